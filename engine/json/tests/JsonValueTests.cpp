/*
 * Exercises JsonValue by itself: building, parsing, lookup, number kinds and the compact text from
 * Dump. Parsing and dumping are checked against each other, since text that is already compact
 * must come back byte for byte. The error tests also hold messages to a form that gives a place
 * but none of the input.
 */
#include "engine/json/JsonValue.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace Engine;

TEST(JsonValue, WritesCompactTextWithMembersInInsertionOrder)
{
    // Starts as null; the first Set turns it into an object.
    JsonValue body;
    body.Set("userId", "42");
    body.Set("amount", 12.5);
    body.Set("count", 3);
    body.Set("ok", true);
    body.Set("none", nullptr);
    body.Set("list", JsonValue::MakeArray({1, "a", false}));
    body.Set("amount", 7.0);  // replaced where it stands
    EXPECT_EQ(body.Dump(), R"({"userId":"42","amount":7.0,"count":3,"ok":true,"none":null,"list":[1,"a",false]})");
}

TEST(JsonValue, ParsesAndDumpsBackTheSameText)
{
    // Each text is already in Dump's own form, without spaces and with the same escapes, or the
    // comparison would fail. The two long integers are the ends of the signed 64-bit range, and
    // the last entry holds two-, three- and four-byte UTF-8 sequences.
    const char* texts[] = {
        R"({"z":1,"a":{"b":[1,2.5,-3,"x",null,true,false]},"m":{}})",
        R"([])",
        R"("text")",
        R"(-9223372036854775808)",
        R"(9223372036854775807)",
        R"({"e":"\"\\\n\t\u0001"})",
        "{\"u\":\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB0\"}",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        auto parsed = JsonValue::Parse(text);
        ASSERT_TRUE(parsed.Ok()) << parsed.ErrorMessage();
        EXPECT_EQ(parsed->Dump(), text);
    }
}

TEST(JsonValue, ReportsBadTextAsAnError)
{
    // Includes near misses that a lenient parser might take, such as a trailing comma, a leading
    // zero, single quotes and a byte that is not valid UTF-8.
    const char* texts[] = {
        "", "{", R"({"a":})", R"({"a":1,})", "[1 2]", R"({"a":1} x)", "nul", R"("\x")", "01",
        "NaN", "{'a':1}", "\"\xFF\"",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        auto parsed = JsonValue::Parse(text);
        ASSERT_FALSE(parsed.Ok());
        EXPECT_NE(parsed.ErrorMessage().find("JSON parse error"), std::string::npos);
    }
}

TEST(JsonValue, AParseErrorNamesThePlaceAndQuotesNoneOfTheText)
{
    // The parser's own message would quote what it read last: here the start of a token.
    struct Case {
        const char* text;
        const char* where;
    };
    // The faults fall at different points: an unclosed string, a bad escape, a bare word, a raw
    // tab, an overflowing number and letters after digits.
    const Case cases[] = {
        {R"({"JWT":"eyJsecret)", "JSON parse error at byte "},
        {R"({"JWT":"eyJsecret\q"})", "JSON parse error at byte "},
        {R"({"JWT":eyJsecret})", "JSON parse error at byte "},
        {"{\"JWT\":\"eyJsecret\t\"}", "JSON parse error at byte "},
        {R"({"JWT":"eyJsecret", "n":1e999eyJsecret})", "JSON parse error at byte "},
        {R"({"n":12eyJsecret})", "JSON parse error at byte "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = JsonValue::Parse(c.text);
        ASSERT_FALSE(parsed.Ok());
        // rfind from position 0 tests whether the message starts with the expected text.
        EXPECT_EQ(parsed.ErrorMessage().rfind(c.where, 0), 0u) << parsed.ErrorMessage();
        EXPECT_EQ(parsed.ErrorMessage().find("eyJ"), std::string::npos) << parsed.ErrorMessage();
    }
    // What went wrong is still said.
    EXPECT_EQ(JsonValue::Parse(R"({"n":1e999})").ErrorMessage(), "JSON parse error at byte 10: a number out of range");
    EXPECT_NE(JsonValue::Parse(R"({"a":tru})").ErrorMessage().find("syntax error while parsing value - invalid literal"),
              std::string::npos);
}

TEST(JsonValue, RefusesNestingBeyondTheLimitWithoutCrashing)
{
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(JsonValue::Parse(nested(JsonValue::MAX_DEPTH)).Ok());
    EXPECT_FALSE(JsonValue::Parse(nested(JsonValue::MAX_DEPTH + 1)).Ok());
    // Never closed, so the depth limit or the missing brackets may refuse it; what matters is that
    // such depth ends in an error and not a stack overflow.
    EXPECT_FALSE(JsonValue::Parse(std::string(100000, '[')).Ok());
}

TEST(JsonValue, RefusesMoreValuesThanTheLimitCountingContainersAndKeys)
{
    // An array of `count` values is `count` + 1 values; an object's member counts its key too.
    const auto zeros = [](std::size_t count) {
        std::string text = "[";
        for (std::size_t i = 0; i < count; ++i) text += i ? ",0" : "0";
        return text + "]";
    };
    // 262,143 zeros and their array make exactly 262,144 values; one more zero is refused.
    EXPECT_TRUE(JsonValue::Parse(zeros(JsonValue::MAX_VALUES - 1)).Ok());
    EXPECT_EQ(JsonValue::Parse(zeros(JsonValue::MAX_VALUES)).ErrorMessage(),
              "JSON parse error: more than 262144 values");
    // This text costs five values against the limit, one object, two keys and two numbers, yet
    // Size counts its two members.
    EXPECT_EQ(JsonValue::Parse(R"({"a":1,"b":2})").Value().Size(), 2u);
}

// The third member overwrites the 1 where "a" first stood, the same rule that Set follows.
TEST(JsonValue, ARepeatedKeyKeepsItsPlaceAndTakesTheLastValue)
{
    auto parsed = JsonValue::Parse(R"({"a":1,"b":2,"a":3})");
    ASSERT_TRUE(parsed.Ok());
    EXPECT_EQ(parsed->Dump(), R"({"a":3,"b":2})");
}

TEST(JsonValue, FindsKeysExactlyOrIgnoringCase)
{
    auto parsed = JsonValue::Parse(R"({"Level":1,"level":2,"Value":3})");
    ASSERT_TRUE(parsed.Ok());
    const JsonValue& object = parsed.Value();
    EXPECT_EQ(object.Find("level")->AsInt64(), 2);
    EXPECT_EQ(object.Find("value"), nullptr);
    EXPECT_EQ(object.FindIgnoreCase("level")->AsInt64(), 2);  // the exact key wins
    EXPECT_EQ(object.FindIgnoreCase("VALUE")->AsInt64(), 3);
    EXPECT_EQ(object.FindIgnoreCase("missing"), nullptr);
    // Lookup on something that is not an object gives nullptr, not an assertion.
    EXPECT_EQ(JsonValue(5).Find("a"), nullptr);
}

TEST(JsonValue, KeepsNumbersAtTheirKind)
{
    auto parsed = JsonValue::Parse(R"([1, 1.0, 18446744073709551615])");
    ASSERT_TRUE(parsed.Ok());
    const JsonArray& items = parsed->AsArray();
    EXPECT_TRUE(items[0].IsInt());
    // 1.0 is whole but was written with a point, so it stays a double and dumps as "1.0" again.
    EXPECT_EQ(items[1].Kind(), JsonKind::Double);
    // Past the signed 64-bit range only a double holds the value.
    EXPECT_EQ(items[2].Kind(), JsonKind::Double);
    EXPECT_DOUBLE_EQ(items[2].AsDouble(), 18446744073709551615.0);
    // A number beyond the double range is not read; a non-finite double is written as null.
    EXPECT_FALSE(JsonValue::Parse("1e400").Ok());
    EXPECT_EQ(JsonValue(std::numeric_limits<double>::infinity()).Dump(), "null");
}

TEST(JsonValue, WritesControlCharactersEscapedAndInvalidUtf8Replaced)
{
    EXPECT_EQ(JsonValue(std::string("a\x01\x1f\"b")).Dump(), "\"a\\u0001\\u001f\\\"b\"");
    // A stray continuation byte, a truncated sequence and an overlong form each become U+FFFD.
    const std::string text = JsonValue(std::string("x\x80y\xE2\x82z\xC0\xAF")).Dump();
    // Replacement goes byte by byte here: one for the stray byte, two for the cut-off pair and two
    // for the overlong pair, with x, y and z kept.
    EXPECT_EQ(text, "\"x\xEF\xBF\xBDy\xEF\xBF\xBD\xEF\xBF\xBDz\xEF\xBF\xBD\xEF\xBF\xBD\"");
    EXPECT_TRUE(JsonValue::Parse(text).Ok());
}
