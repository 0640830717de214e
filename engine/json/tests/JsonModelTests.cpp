/*
 * Pins down how JSON text becomes typed models and how models are written back. The read tests
 * cover key matching, scalar conversions, nulls, error paths and secret-bearing text; the write
 * tests compare exact output, so field order and number form are part of the contract. Most tests
 * are independent of each other and use the shared test models, and the last one declares its own
 * model to exercise lenient fields. Error messages are compared word for word in many places, so
 * rewording one breaks tests here.
 */
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/json/tests/TestModels.h"

#include <gtest/gtest.h>

using namespace Engine;

using namespace Engine::TestModels;

// Three spellings differ from the field names in case alone, and "extra" matches no field and must
// be skipped without an error.
TEST(JsonModelReader, MatchesKeysWithoutRegardToCaseAndKeepsDefaultsForMissingKeys)
{
    auto read = Json::Read<NotificationModel>(R"({"ID":7,"Created_By_Name":"ops","extra":[1,2],"TYPE":"marquee"})");
    ASSERT_TRUE(read.Ok()) << read.ErrorMessage();
    EXPECT_EQ(read->id, 7);
    EXPECT_EQ(read->created_by_name, "ops");
    EXPECT_EQ(read->created_at, 0);      // missing: default
    EXPECT_TRUE(read->isNew);            // missing: non-zero default kept
    EXPECT_EQ(read->type, MessageType::marquee);
}

// The number may also arrive as text: "1" and 1 both select marquee. A name that matches no member
// is an error that quotes the name, not a fall back to the default.
TEST(JsonModelReader, ReadsEnumsAsNamesOrNumbers)
{
    struct Case { const char* text; MessageType expected; };
    const Case cases[] = {
        {R"({"type":"marquee"})", MessageType::marquee},
        {R"({"type":"MARQUEE"})", MessageType::marquee},
        {R"({"type":1})", MessageType::marquee},
        {R"({"type":"1"})", MessageType::marquee},
        {R"({"type":0})", MessageType::message},
        {R"({"type":null})", MessageType::message},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto read = Json::Read<NotificationModel>(c.text);
        ASSERT_TRUE(read.Ok()) << read.ErrorMessage();
        EXPECT_EQ(read->type, c.expected);
    }
    auto unknown = Json::Read<NotificationModel>(R"({"type":"banner"})");
    ASSERT_FALSE(unknown.Ok());
    EXPECT_EQ(unknown.ErrorMessage(), "type: \"banner\" is not a member name");
}

TEST(JsonModelReader, ReadsNestedModelsArraysAndAbsentOrNullObjects)
{
    // The second jackpot uses other key cases and an integer for a double field, so both rules are
    // shown to hold inside nested arrays as well.
    auto read = Json::Read<GetJackpotsRequestResponseData>(
        R"({"status":"ok","result":{"jackpots":[{"level":1,"current_value":150.5},{"Level":2,"CURRENT_VALUE":7}],"global_fee":0.02}})");
    ASSERT_TRUE(read.Ok()) << read.ErrorMessage();
    ASSERT_TRUE(read->result.has_value());
    ASSERT_EQ(read->result->jackpots.size(), 2u);
    EXPECT_EQ(read->result->jackpots[0].level, 1);
    EXPECT_DOUBLE_EQ(read->result->jackpots[0].current_value, 150.5);
    EXPECT_EQ(read->result->jackpots[1].level, 2);
    EXPECT_DOUBLE_EQ(read->result->jackpots[1].current_value, 7.0);
    EXPECT_DOUBLE_EQ(read->result->global_fee, 0.02);

    // A missing key and an explicit null must be indistinguishable to the caller: both leave the
    // optional empty.
    for (const char* text : {R"({"status":"ok"})", R"({"status":"ok","result":null})"}) {
        SCOPED_TRACE(text);
        auto empty = Json::Read<GetJackpotsRequestResponseData>(text);
        ASSERT_TRUE(empty.Ok());
        EXPECT_FALSE(empty->result.has_value());
    }
}

TEST(JsonModelReader, NamesThePathOfAWrongValue)
{
    struct Case { const char* text; const char* error; };
    // A path joins field names with dots and adds zero-based indexes, so the second jackpot is
    // jackpots[1]; a fault at the root is reported as "JSON". 2.5 fails because it is not whole,
    // and 3000000000 because it exceeds the 32-bit maximum of 2147483647.
    const Case cases[] = {
        {R"({"result":{"jackpots":[{"level":1},{"level":"high"}]}})",
         "result.jackpots[1].level: expected an integer, got the text \"high\""},
        {R"({"result":{"jackpots":{"level":1}}})", "result.jackpots: expected an array, got an object"},
        {R"({"result":[1]})", "result: expected an object, got an array"},
        {R"([1])", "JSON: expected an object, got an array"},
        {R"({"result":{"jackpots":[{"level":2.5}]}})", "result.jackpots[0].level: expected an integer, got 2.5"},
        {R"({"result":{"jackpots":[{"level":3000000000}]}})", "result.jackpots[0].level: integer 3000000000 out of range"},
        {R"({"status":{"a":1}})", "status: expected a string, got an object"},
        {R"({"result":{"global_fee":true}})", "result.global_fee: expected a number, got a bool"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto read = Json::Read<GetJackpotsRequestResponseData>(c.text);
        ASSERT_FALSE(read.Ok());
        EXPECT_EQ(read.ErrorMessage(), c.error);
    }
}

// Conversions are allowed where no information is lost: quoted digits and 3.0 read as integers,
// and a number reads as text. Values outside the field's range are refused rather than wrapped or
// clamped.
TEST(JsonModelReader, ConvertsScalarsTheWayServersSendThem)
{
    // 9007199254740993 is 2^53 + 1; a detour through a double would round it to 9007199254740992.
    auto read = Json::Read<Counters>(R"({"small":"200","normal":3.0,"wide":9007199254740993,"plain":1})");
    ASSERT_TRUE(read.Ok()) << read.ErrorMessage();
    EXPECT_EQ(read->small, 200);
    EXPECT_EQ(read->normal, 3);
    EXPECT_EQ(read->wide, 9007199254740993);  // beyond a double's exact range, kept exactly
    EXPECT_EQ(read->plain, Plain::One);

    // 200 was taken above while 256 and -1 are refused, which fixes the field's range at 0 to 255.
    EXPECT_FALSE(Json::Read<Counters>(R"({"small":256})").Ok());
    EXPECT_FALSE(Json::Read<NetworkVector2>(R"({"x":1e39})").Ok());  // beyond a float
    EXPECT_FALSE(Json::Read<Counters>(R"({"small":-1})").Ok());
    // An enum without names reads only numbers.
    EXPECT_FALSE(Json::Read<Counters>(R"({"plain":"One"})").Ok());

    // The text "False" must turn isNew off; the field defaults to true, so a skipped key would be
    // noticed.
    auto strings = Json::Read<NotificationModel>(R"({"created_by_name":12,"isNew":"False"})");
    ASSERT_TRUE(strings.Ok()) << strings.ErrorMessage();
    EXPECT_EQ(strings->created_by_name, "12");
    EXPECT_FALSE(strings->isNew);
}

// ReadInto works on a model that already holds values, which is what separates "left alone" from
// "reset to the default": id stays 5, while the name goes from "before" to empty.
TEST(JsonModelReader, NullLeavesScalarsAndEmptiesStringsListsAndOptionals)
{
    NotificationModel model;
    model.id = 5;
    model.created_by_name = "before";
    auto applied = Json::ReadInto(JsonValue::Parse(R"({"id":null,"created_by_name":null})").Value(), model);
    ASSERT_TRUE(applied.Ok());
    EXPECT_EQ(model.id, 5);
    EXPECT_EQ(model.created_by_name, "");
}

TEST(JsonModelReader, AKeyThatEqualsAFieldExactlyGoesToThatField)
{
    // The model has fields that differ only in case, and "Value" comes first in the text. Taking
    // the first field that matches without regard to case could put 2 into the wrong one.
    auto read = Json::Read<TwoCases>(R"({"Value":2,"value":1})");
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read->value, 1);
    EXPECT_EQ(read->Value, 2);
    // Two spellings of one field: the later one in the text wins.
    auto repeated = Json::Read<JackpotModelData>(R"({"level":1,"LEVEL":2})");
    ASSERT_TRUE(repeated.Ok());
    EXPECT_EQ(repeated->level, 2);
}

// ReadSecret accepts what Read accepts, but its errors give the path and the expected kind without
// the offending text, so they can be logged without leaking a token.
TEST(JsonModelReader, AnAnswerWithASecretIsReadWithErrorsThatQuoteNoText)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // The last text is 20 bytes long and ends inside a string, so the fault is placed at byte 21,
    // one past the end.
    const Case cases[] = {
        {R"({"result":{"jackpots":[{"level":"eyJsecret"}]}})",
         "result.jackpots[0].level: expected an integer, got a text"},
        {R"({"result":{"global_fee":"eyJsecret"}})", "result.global_fee: expected a number, got a text"},
        {R"({"status":"eyJsecret)",
         "JSON parse error at byte 21: syntax error while parsing value - invalid string: missing closing quote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto read = Json::ReadSecret<GetJackpotsRequestResponseData>(c.text);
        ASSERT_FALSE(read.Ok());
        EXPECT_EQ(read.ErrorMessage(), c.error);
    }
    // Read quotes an unknown enum name in its message; here the name must be left out.
    EXPECT_EQ(Json::ReadSecret<NotificationModel>(R"({"type":"eyJsecret"})").ErrorMessage(),
              "type: the text is not a member name");
    auto good = Json::ReadSecret<NotificationModel>(R"({"ID":7,"TYPE":"marquee"})");
    ASSERT_TRUE(good.Ok()) << good.ErrorMessage();
    EXPECT_EQ(good->id, 7);
    EXPECT_EQ(good->type, MessageType::marquee);
}

TEST(JsonModelReader, ReportsTextThatIsNotJson)
{
    auto read = Json::Read<JackpotModelData>(R"({"level":1)");
    ASSERT_FALSE(read.Ok());
    EXPECT_NE(read.ErrorMessage().find("JSON parse error"), std::string::npos);
}

// ReadExact treats a key in another case like any unknown key: it is skipped, not refused, and the
// field keeps its default.
TEST(JsonExactReader, MatchesOnlyKeysWithTheSameCase)
{
    auto read = Json::ReadExact<SpinResultOptimizedModel>(
        R"({"status":true,"IsBonusGame":1,"curBal":1500.5,"results":"1,2,3","other":0})");
    ASSERT_TRUE(read.Ok()) << read.ErrorMessage();
    EXPECT_TRUE(read->status);
    EXPECT_EQ(read->isBonusGame, 0);  // "IsBonusGame" is another key
    EXPECT_DOUBLE_EQ(read->curBal, 1500.5);
    EXPECT_EQ(read->results, "1,2,3");

    // The same key does reach the field through Read, so the 0 above comes from exact matching and
    // not from the value.
    auto lenient = Json::Read<SpinResultOptimizedModel>(R"({"IsBonusGame":1})");
    ASSERT_TRUE(lenient.Ok());
    EXPECT_EQ(lenient->isBonusGame, 1);
}

// Every field is written, defaults included, and a whole double keeps its ".0", so money stays
// recognisable as a double.
TEST(JsonModelWriter, WritesFieldsInDeclarationOrderCompactly)
{
    EXPECT_EQ(Json::Write(AdditionalLocalData{}),
              R"({"wasLogined":false,"isMusicMuted":false,"showHotspots":false,"LastUnlockedEpisodeIndex":0})");
    EXPECT_EQ(Json::Write(UserLocalData{}), R"({"login":"","money":10000.0,"isMute":false})");
}

TEST(JsonModelWriter, WritesEnumsAsNumbersOrNamesAndEmptyOptionalsAsNull)
{
    WeaponShootData shot;
    // -0.1f has no exact binary form; writing its double expansion would give a long tail of
    // digits instead of -0.1.
    shot.startPosition = {1.5f, -0.1f};
    shot.weaponType = WeaponType::Laser;
    EXPECT_EQ(Json::Write(shot),
              R"({"startPosition":{"x":1.5,"y":-0.1},"customEvent":null,"targets":null,"weaponType":3,"typedId":null})");

    // An optional that holds an empty list is written as [], distinct from the null of an optional
    // that holds nothing.
    shot.targets = std::vector<int>{};
    shot.typedId = "Mermaid";
    EXPECT_EQ(Json::Write(shot, {.enums = JsonEnums::Names}),
              R"({"startPosition":{"x":1.5,"y":-0.1},"customEvent":null,"targets":[],"weaponType":"Laser","typedId":"Mermaid"})");

    // A value without a declared name falls back to its number.
    shot.weaponType = static_cast<WeaponType>(9);
    EXPECT_NE(Json::Write(shot, {.enums = JsonEnums::Names}).find(R"("weaponType":9)"), std::string::npos);
}

// Values are compared with exact equality on purpose: 1.0 / 3.0 and 1e20 must survive the text
// without losing a bit.
TEST(JsonModelWriter, WhatIsWrittenReadsBackEqual)
{
    GetJackpotsRequestResponseData answer;
    answer.status = "ok \"quoted\"\n";
    // The quotes and the newline force escaping on the way out and unescaping on the way in.
    answer.result = JackpotsInfoModelData{{{1, 0.1}, {4, 1e20}}, 1.0 / 3.0};
    const std::string text = Json::Write(answer);
    auto back = Json::Read<GetJackpotsRequestResponseData>(text);
    ASSERT_TRUE(back.Ok()) << back.ErrorMessage();
    EXPECT_EQ(back->status, answer.status);
    ASSERT_TRUE(back->result.has_value());
    ASSERT_EQ(back->result->jackpots.size(), 2u);
    EXPECT_EQ(back->result->jackpots[1].current_value, 1e20);
    EXPECT_EQ(back->result->global_fee, 1.0 / 3.0);
    // Writing the copy again also covers what the checks above leave out, such as the first
    // jackpot.
    EXPECT_EQ(Json::Write(back.Value()), text);
}

// A field of type JsonValue holds its part of the text untyped, so a caller can look at "type"
// first and then choose the model for "data".
TEST(JsonModelReader, KeepsAnyValueFieldForALaterTypedRead)
{
    auto envelope = Json::Read<Envelope>(R"({"type":"Shoot","data":{"WEAPONTYPE":"netomatic","startPosition":{"x":2,"y":3}}})");
    ASSERT_TRUE(envelope.Ok()) << envelope.ErrorMessage();
    // Key spelling and member order are kept as received; case is ignored later, when FromValue
    // matches WEAPONTYPE to its field.
    EXPECT_EQ(envelope->data.Dump(), R"({"WEAPONTYPE":"netomatic","startPosition":{"x":2,"y":3}})");
    auto shot = Json::FromValue<WeaponShootData>(envelope->data);
    ASSERT_TRUE(shot.Ok()) << shot.ErrorMessage();
    EXPECT_EQ(shot->weaponType, WeaponType::NetOMatic);
    EXPECT_FLOAT_EQ(shot->startPosition.y, 3.0f);
}

// The root may be a list as well as a model.
TEST(JsonModelReader, ReadsTopLevelArraysOfModels)
{
    auto read = Json::Read<std::vector<JackpotModelData>>(R"([{"level":1},{"level":2}])");
    ASSERT_TRUE(read.Ok());
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ(read.Value()[1].level, 2);
}

namespace {

// Three lenient fields beside one strict field. The lenient defaults are non-zero or true, so a
// default that was kept cannot be mistaken for a zeroed value.
struct CarriedFields {
    Engine::Lenient<std::int64_t> since = 7;
    Engine::Lenient<double> limit = 1.0;
    Engine::Lenient<bool> online = true;
    int id = 0;
    template <class F>
    void JsonFields(F& f)
    {
        // The order of these calls is the order in which the fields are written, which the last
        // check of the test below relies on.
        f("since", since);
        f("limit", limit);
        f("online", online);
        f("id", id);
    }
};

} // namespace

// A carried field takes what fits it and keeps its default, with a warning, for what does not;
// the other fields are read as ever.
TEST(JsonModelReader, ACarriedFieldThatDoesNotFitKeepsItsDefaultAndTheRecordIsRead)
{
    struct Case {
        const char* text;
        std::int64_t since;
        double limit;
        bool online;
        bool warned;
    };
    // 4102444800 needs more than 32 bits, and 2147483648 is integer text read into a double. A
    // null keeps the default without a warning, unlike a value of the wrong kind or a fraction for
    // an integer. Each row carries id 3, which must be read even after a lenient field was
    // refused.
    const Case cases[] = {
        {R"({"since":4102444800,"limit":2147483648,"online":false,"id":3})", 4102444800, 2147483648.0, false, false},
        {R"({"since":1,"limit":1.5,"id":3})", 1, 1.5, true, false},
        {R"({"since":1.5,"id":3})", 7, 1.0, true, true},
        {R"({"limit":"lots","id":3})", 7, 1.0, true, true},
        {R"({"online":"yes","id":3})", 7, 1.0, true, true},
        {R"({"since":[1],"id":3})", 7, 1.0, true, true},
        {R"({"since":null,"limit":null,"online":null,"id":3})", 7, 1.0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Created anew for each case and before the read, so a warning is matched to the text that
        // caused it.
        LogCapture capture;
        auto read = Json::Read<CarriedFields>(c.text);
        ASSERT_TRUE(read) << read.ErrorMessage();
        EXPECT_EQ(read->since.value, c.since);
        EXPECT_EQ(read->limit.value, c.limit);
        EXPECT_EQ(read->online.value, c.online);
        EXPECT_EQ(read->id, 3);
        EXPECT_EQ(LogContains(capture, "read as its default", LogLevel::Warning), c.warned) << LogText(capture);
    }
    // A field read strictly still refuses the record.
    EXPECT_FALSE(Json::Read<CarriedFields>(R"({"since":1.5,"id":"three"})"));
    // The wrapper must not show in the output: since appears as a bare 7, and the comma follows
    // because other fields come after it.
    EXPECT_NE(Json::Write(CarriedFields{}).find(R"("since":7,)"), std::string::npos) << "written as its value";
}
