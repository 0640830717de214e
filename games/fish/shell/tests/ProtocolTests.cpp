// The fish protocol's types: points and paths, envelopes both ways, and the conversion of a
// message's data into its class.

#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "games/fish/shell/net/BonusMessages.h"
#include "games/fish/shell/net/ClientMessages.h"
#include "games/fish/shell/net/GameConfig.h"
#include "games/fish/shell/net/GameEvent.h"
#include "games/fish/shell/net/ServerMessages.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using namespace Networking;

// A text that does not parse fails the test and gives an empty value, so the caller goes on
// without reading the value of a failed result.
Engine::JsonValue Parse(std::string_view text)
{
    auto parsed = Engine::JsonValue::Parse(text);
    EXPECT_TRUE(parsed) << text;
    return parsed ? parsed.Value() : Engine::JsonValue();
}

TEST(NetworkVector2, ClientBuiltPointsKeepTwoDecimalsWithHalvesToEven)
{
    struct Case {
        double x, y;
        float wantX, wantY;
    };
    // 0.125 and 0.375 are exact in binary, so they are true halves: 12.5 hundredths go to the even
    // 12 and 37.5 to the even 38. Rounding halves up would give 0.13 for the first. 200.004 simply
    // loses its last digit.
    const Case cases[] = {
        {0.125, 0.375, 0.12f, 0.38f},
        {12.345678, 200.004, 12.35f, 200.0f},
        {-0.005, 1919.995, -0.0f, 1920.0f},
    };
    for (const Case& c : cases) {
        const NetworkVector2 v(c.x, c.y);
        // The float comparison takes -0 and 0 as equal, so the sign of the rounded -0.005 is not
        // pinned here.
        EXPECT_FLOAT_EQ(v.x, c.wantX) << c.x;
        EXPECT_FLOAT_EQ(v.y, c.wantY) << c.y;
    }
}

TEST(NetworkVector2, ReadPointsAreTakenAsTheyCome)
{
    // The same 0.125 that the constructor turns into 0.12 stays 0.125 when read, so reading does
    // not pass through the rounding of client-built points.
    auto v = ToGameData<NetworkVector2>(Parse(R"({"x": 0.125, "y": 3.14159})"));
    ASSERT_TRUE(v);
    EXPECT_FLOAT_EQ(v->x, 0.125f);
    EXPECT_FLOAT_EQ(v->y, 3.14159f);
}

TEST(MovementTemplate, RefreshKeyframesTurnsServerPathsIntoClientOnes)
{
    // The two keyframes use the two forms a path may come in: a short one with x, y and t and no
    // type, and a full one with startPoint, toPosition and time.
    auto path = ToGameData<MovementTemplate>(Parse(R"({"keyframes": [
        {"x": 12.345678, "y": 200.004, "t": 1.5},
        {"type": "Circle", "startPoint": {"x": 900, "y": 100}, "toPosition": {"x": 950, "y": 300}, "time": 4,
         "radius": {"from": 10, "to": 80}, "circleCount": 1.5}]})"));
    ASSERT_TRUE(path);
    // The height turns the y axis over: 1080 - 300 = 780 for the circle's target and 1080 - 100 =
    // 980 for its start. The short form is also moved into toPosition and time and rounded to two
    // decimals, so x 12.345678 becomes 12.35 and y 200.004 ends at 880.
    path->RefreshKeyframes(1080.0f);
    const MovementTemplate::Keyframe& linear = path->keyframes[0];
    EXPECT_FLOAT_EQ(linear.toPosition.x, 12.35f);
    EXPECT_FLOAT_EQ(linear.toPosition.y, 880.0f);
    EXPECT_FLOAT_EQ(linear.time, 1.5f);
    // A start point that did not come counts as y 0, and the turn makes 1080 of it.
    EXPECT_FLOAT_EQ(linear.startPoint.y, 1080.0f) << "a linear keyframe without a start point";
    const MovementTemplate::Keyframe& circle = path->keyframes[1];
    EXPECT_FLOAT_EQ(circle.toPosition.x, 950.0f);
    EXPECT_FLOAT_EQ(circle.toPosition.y, 780.0f);
    EXPECT_FLOAT_EQ(circle.startPoint.x, 900.0f);
    EXPECT_FLOAT_EQ(circle.startPoint.y, 980.0f);
    EXPECT_FLOAT_EQ(circle.time, 4.0f);
    // Position gives the start point here, 980, and not the target's 780.
    EXPECT_FLOAT_EQ(circle.Position().y, 980.0f) << "a circle keyframe moves by its centre";
}

TEST(ClientGameplayEvent, EnvelopesCarryNamesAndEmptyObjects)
{
    struct Case {
        const char* name;
        std::string text;
        const char* want;
    };
    // Only the two points and the weapon are set. The other fields keep their defaults, so the
    // expected text also pins how an unset field is written: null for customEvent and targets,
    // false for the flags.
    WeaponShootGEData shot;
    shot.startPosition = NetworkVector2(960.0, 20.0);
    shot.targetPosition = NetworkVector2(100.5, 700.25);
    shot.weaponType = WeaponType::Cannon;
    // Whole texts are compared, so the order of the keys, the missing spaces and the form of
    // numbers all count. An index is written as 2, but a coordinate of 960 as 960.0. A message
    // without fields still carries an empty data object.
    const Case cases[] = {
        {"a bet by index",
         WriteGameplayMessage(ClientGameplayEvent<SetPlayerBetGEData>{ClientGameplayEventType::SetPlayerBet, {2}}),
         R"({"type":"SetPlayerBet","data":{"index":2}})"},
        {"a message without fields",
         WriteGameplayMessage(
             ClientGameplayEvent<WeaponShootEndedGEData>{ClientGameplayEventType::WeaponShootEnded, {}}),
         R"({"type":"WeaponShootEnded","data":{}})"},
        {"the seat's player info",
         WriteGameplayMessage(
             ClientGameplayEvent<SetPlayerInfoData>{ClientGameplayEventType::SetPlayerInfo, {"1001", "tok", {}}}),
         R"({"type":"SetPlayerInfo","data":{"userId":"1001","accessToken":"tok","position":{"x":0.0,"y":0.0}}})"},
        {"a cannon shot: unset fields are null, enumerations names",
         WriteGameplayMessage(ClientGameplayEvent<WeaponShootGEData>{ClientGameplayEventType::WeaponShoot, shot}),
         R"({"type":"WeaponShoot","data":{"startPosition":{"x":960.0,"y":20.0},"targetPosition":{"x":100.5,"y":700.25},)"
         R"("customEvent":null,"forceShoot":false,"targets":null,"lockOnLastTarget":false,"autoShoot":false,)"
         R"("manualShoot":false,"changeTarget":false,"weaponType":"Cannon"}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.want);
    }
}

TEST(GameEvent, EnvelopesThatCannotBeReadAreRefusedWithoutQuotingThem)
{
    struct Case {
        const char* name;
        const char* text;
        bool ok;
    };
    // Refused texts that hold the token show whether an error message quotes its input: one is cut
    // off in the middle of a string, the other lacks its type. 1e400 is well-formed JSON text, but
    // a double ends near 1.8e308, so the whole envelope is refused for it.
    const Case cases[] = {
        {"an envelope", R"({"type":"LevelChanged","data":{"levelId":2}})", true},
        {"an envelope without data", R"({"type":"LevelIntroEnded"})", true},
        {"keys in another case", R"({"Type":"LevelChanged","DATA":{"levelId":2}})", true},
        {"no JSON", R"({"type":"secret-token-123)", false},
        {"an array", R"(["LevelChanged", {}])", false},
        {"no type", R"({"data":{"secret":"secret-token-123"}})", false},
        {"a number for the type", R"({"type":7,"data":{}})", false},
        {"a number beyond a double", R"({"type":"WonAmount","data":{"playerId":1,"totalWin":1e400}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto event = ParseGameEvent(c.text);
        EXPECT_EQ(static_cast<bool>(event), c.ok);
        // An error message exists only for a refused envelope, so the search is limited to those.
        if (!event) {
            EXPECT_EQ(event.ErrorMessage().find("secret-token-123"), std::string::npos);
        }
    }
    auto event = ParseGameEvent(R"({"type":"LevelChanged","data":{"levelId":2}})");
    ASSERT_TRUE(event);
    EXPECT_EQ(event.Value().ServerType(), ServerGameplayEventType::LevelChanged);
    // Case is ignored for the envelope's keys but not for the type's value. An unknown type is no
    // parse error; it only shows when ServerType is asked and gives nothing.
    EXPECT_FALSE((GameEvent{"levelChanged", {}}.ServerType())) << "a type is its exact member name";
    EXPECT_FALSE((GameEvent{"NoSuchServerMessage", {}}.ServerType()));
}

TEST(ServerGameplayEventType, EveryMemberHasItsValue)
{
    struct Case {
        ServerGameplayEventType type;
        const char* name;
        int value;
    };
    // The samples include the first and the last member. A member inserted or removed in between
    // would shift the numbers after it, and 82 for EmperorCrabsBonus would no longer hold.
    const Case cases[] = {
        {ServerGameplayEventType::IObjectCreated, "IObjectCreated", 0},
        {ServerGameplayEventType::GetConfig, "GetConfig", 7},
        {ServerGameplayEventType::GetAccountInfo, "GetAccountInfo", 44},
        {ServerGameplayEventType::LevelChanged, "LevelChanged", 67},
        {ServerGameplayEventType::EmperorCrabsBonus, "EmperorCrabsBonus", 82},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EnumFromName<ServerGameplayEventType>(c.name), c.type);
        EXPECT_EQ(static_cast<int>(c.type), c.value) << c.name;
    }
    // The value passed only selects the enumeration. 83 names fit the numbers 0 to 82.
    EXPECT_EQ(JsonEnumNames(ServerGameplayEventType{}).size(), 83u);
}

TEST(ToGameData, KeysIgnoreCaseUnknownKeysAreDroppedAndEnumerationsReadByName)
{
    // Two keys are written in another case, "extra" belongs to no field, and wonAmount is left
    // out, so one message covers the three rules.
    auto won = ToGameData<IObjectWonResponseData>(
        Parse(R"({"OBJECTID": 41, "layerid": 2, "playerId": 1, "multiplier": 5, "extra": {"a": 1}})"));
    ASSERT_TRUE(won);
    EXPECT_EQ(won->objectId, 41);
    EXPECT_EQ(won->layerId, 2);
    EXPECT_FALSE(won->wonAmount) << "a missing optional stays empty";
    EXPECT_FALSE(won->dontAddWin);

    auto changed = ToGameData<WeaponChangedResponseData>(Parse(R"({"playerId": 2, "weaponType": "Energy"})"));
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->weaponType, WeaponType::Energy);
}

TEST(ToGameData, DataThatDoesNotFitGivesNothingAndIsNoError)
{
    struct Case {
        const char* name;
        const char* data;
    };
    // The mismatch sits at a different depth in each case: the data as a whole, a field's kind,
    // and a name that is no member of its enumeration. Each gives an empty result, not an object
    // filled in part.
    const Case cases[] = {
        {"a text where an object is expected", R"("secret-token-123")"},
        {"a text where a number is expected", R"({"playerId": "secret-token-123"})"},
        {"no member name", R"({"weaponType": "secret-token-123"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that a line logged by one is not blamed on the next.
        Engine::LogCapture log;
        EXPECT_FALSE(ToGameData<WeaponChangedResponseData>(Parse(c.data)));
        // The failure is a debug note, which the game's logger drops.
        EXPECT_FALSE(LogContains(log, "Parse data Error")) << LogText(log);
        EXPECT_FALSE(LogContains(log, "secret-token-123")) << LogText(log);
    }
}

TEST(GameConfig, BetsAreUsableOnlyWhenEveryRoomStakesPositiveAmountsInRange)
{
    // NaN compares false with every number, so a check that only looked for bets below or above a
    // limit would let it through.
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    // Both limits are met from two sides: MAX_BET passes and its double does not, MAX_BETS entries
    // pass and one more does not. One bad room spoils the configuration, as {0.1} next to an empty
    // room shows.
    const struct {
        const char* name;
        std::vector<std::vector<double>> rooms;
        bool usable;
    } cases[] = {
        {"the stand-in's lists", {{0.1, 0.2, 0.5}, {1, 2, 5}, {10, 20, 50}}, true},
        {"the largest bet", {{MAX_BET}}, true},
        {"no room", {}, false},
        {"a room without bets", {{0.1}, {}}, false},
        {"a bet of nothing", {{0.0, 0.1}}, false},
        {"a negative bet", {{-1.0, 0.2}}, false},
        {"a bet beyond any stake", {{MAX_BET * 2}}, false},
        {"a bet that is no number", {{nan}}, false},
        {"as many bets as a room may list", {std::vector<double>(MAX_BETS, 0.1)}, true},
        {"more bets than a room may list", {std::vector<double>(MAX_BETS + 1, 0.1)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameConfig config;
        // The field's size is set so that the bets alone decide the result.
        config.gameSize = NetworkVector2(1920.0, 1080.0);
        // Every room gets the same type name, so a repeated type is no reason for refusal: the
        // first case has three such rooms and is usable.
        for (const auto& bets : c.rooms) config.gameServerTypes.push_back({"Small", bets});
        EXPECT_EQ(CheckBets(config).Ok(), c.usable);
    }
    // Its single bet is a good one, so only the missing size can be what refuses it.
    GameConfig noField;
    noField.gameServerTypes.push_back({"Small", {0.1}});
    EXPECT_FALSE(CheckBets(noField).Ok()) << "a configuration without its field's size";
}

TEST(ToGameData, TheAccountRecordNeverKeepsAPassword)
{
    Engine::LogCapture log;
    auto account = ToGameData<GetAccountInfoResponseData>(Parse(
        R"({"status": true, "data": {"id": 7, "login": "pat", "password": "hunter2", "balance": 12.5, "win_balance": 3.25}})"));
    ASSERT_TRUE(account);
    EXPECT_TRUE(account->status);
    EXPECT_DOUBLE_EQ(account->data.balance, 12.5);
    EXPECT_DOUBLE_EQ(account->data.win_balance, 3.25);
    // The record is written back to JSON to see what it holds. The key is searched as well as the
    // value, since a field that was kept but emptied would still show its name.
    EXPECT_EQ(Engine::Json::Write(*account).find("hunter2"), std::string::npos);
    EXPECT_EQ(Engine::Json::Write(*account).find("password"), std::string::npos);
}

TEST(ToGameData, BonusMessagesNameTheirFishAsTheyTravel)
{
    // The data carries both objectId and iObjectId with different numbers. Each class takes the
    // key it declares and drops the other as unknown, so a mix-up of the two names would show as
    // 11 in place of 22.
    const char* data =
        R"({"playerId": 1, "id": "b7", "layerId": 3, "objectId": 11, "iObjectId": 22, "type": "Hammer"})";
    auto hammer = ToGameData<HammerBonusActionResponseData>(Parse(data));
    auto wheel = ToGameData<FortuneWheelBonusActionResponseData>(Parse(data));
    ASSERT_TRUE(hammer && wheel);
    EXPECT_EQ(hammer->objectId, 11);
    EXPECT_EQ(wheel->iObjectId, 22);

    // One text is read as both classes. Its type names EmperorCrabsBonus, yet the thunder class
    // reads it too: the class asked for decides, not the type field.
    const char* dragon = R"({"playerId": 2, "id": "b9", "iObjectBossId": 5, "type": "EmperorCrabsBonus", "hitCount": 4,
                             "hitInterval": 0.5, "totalWin": 80})";
    auto crabs = ToGameData<EmperorCrabsBonusResponseData>(Parse(dragon));
    auto thunder = ToGameData<ThunderDragonBonusResponseData>(Parse(dragon));
    ASSERT_TRUE(crabs && thunder);
    // Equal JSON from both means that they read and write the same fields in the same order.
    EXPECT_EQ(Engine::Json::Write(*crabs), Engine::Json::Write(*thunder));
    EXPECT_EQ(crabs->type, BonusType::EmperorCrabsBonus);

    // explosionPoints is left out, and a missing list reads as an empty one. A hit count of 0 is
    // valid.
    auto bomb = ToGameData<BombBonusActionResponseData>(Parse(R"({"id": "b1", "hitCount": 0, "totalWin": 0})"));
    ASSERT_TRUE(bomb);
    EXPECT_TRUE(bomb->explosionPoints.empty());
}

// Reads `data` with its money field at `amount` (JSON number text) as T: whether it was read.
template <class T>
bool ReadsWith(const std::string& data, const std::string& amount)
{
    // The template text is shared by all amounts, so the exchange is made in a copy. It must
    // contain AMOUNT: otherwise find gives npos and replace throws.
    std::string text = data;
    text.replace(text.find("AMOUNT"), 6, amount);
    return static_cast<bool>(ToGameData<T>(Parse(text)));
}

// (A money field inside a record of a list leaves that record out: ValueRulesTests.cpp.)
TEST(ToGameData, AMoneyFieldBeyondWhatTheTableCanShowMakesItsMessageUnreadable)
{
    struct Message {
        const char* field;
        // Each ReadsWith instance has this same signature whatever its class, which is what allows
        // readers of different classes to stand in one table.
        bool (*reads)(const std::string&, const std::string&);
        const char* data;
    };
    // One row for each money field, not for each class: FortuneWheelBossBonusResultResponseData
    // stands here twice, for wonAmount and for bet. The other fields of a row fit their class, so
    // the amount alone decides whether it is read.
    const Message messages[] = {
        {"wonAmount", ReadsWith<IObjectWonResponseData>, R"({"objectId": 1, "playerId": 1, "wonAmount": AMOUNT})"},
        {"wonAmount", ReadsWith<IObjectBossWonResponseData>, R"({"objectId": 1, "playerId": 1, "wonAmount": AMOUNT})"},
        {"totalWin", ReadsWith<WonAmountResponseData>, R"({"playerId": 1, "totalWin": AMOUNT})"},
        {"totalWin", ReadsWith<LaserShootResponseData>, R"({"playerId": 1, "totalWin": AMOUNT})"},
        {"totalWin", ReadsWith<DrillShootResponseData>, R"({"playerId": 1, "totalWin": AMOUNT})"},
        {"totalWin", ReadsWith<FortuneWheelBonusResultResponseData>, R"({"id": "w", "totalWin": AMOUNT})"},
        {"totalWin", ReadsWith<BombBonusActionResponseData>, R"({"id": "b", "hitCount": 1, "totalWin": AMOUNT})"},
        {"totalWin", ReadsWith<PhoenixBonusActionResponseData>, R"({"id": "p", "totalWin": AMOUNT})"},
        {"totalWin", ReadsWith<ThunderDragonBonusResponseData>, R"({"id": "t", "totalWin": AMOUNT})"},
        {"totalWin", ReadsWith<EmperorCrabsBonusResponseData>, R"({"id": "e", "totalWin": AMOUNT})"},
        {"winPerHit", ReadsWith<BuffaloBonusResponseData>, R"({"id": "b", "winPerHit": AMOUNT})"},
        {"totalWin", ReadsWith<ShamrockBonusResponseData>, R"({"id": "s", "totalWin": AMOUNT})"},
        {"wonAmount", ReadsWith<FortuneWheelBossBonusResultResponseData>, R"({"id": "m", "wonAmount": AMOUNT})"},
        {"bet", ReadsWith<FortuneWheelBossBonusResultResponseData>, R"({"id": "m", "bet": AMOUNT})"},
    };
    // The bound itself is included: 100000000000 is read and one hundredth more is refused, as is
    // one hundredth below zero. Even 1e308 is a finite double, so it passes the JSON parser and
    // has to be stopped by the conversion.
    struct Amount {
        const char* text;
        bool readable;
    };
    // 100000000000 is the most entries a player could hold (10^13), 92233720368547758.08 is 2^63
    // entries.
    const Amount amounts[] = {
        {"1e308", false},       {"-1e308", false},        {"92233720368547758.08", false}, {"1e15", false},
        {"100000000000", true}, {"99999999999.99", true}, {"100000000000.01", false},      {"-0.01", false},
    };
    // Every field meets every amount: 14 rows by 8 amounts make 112 readings.
    for (const Message& m : messages) {
        for (const Amount& a : amounts) {
            SCOPED_TRACE(std::string(m.data) + " with " + a.text);
            Engine::LogCapture log;
            EXPECT_EQ(m.reads(m.data, a.text), a.readable);
            // A refused amount is logged as an error that names its field, and an accepted one
            // leaves no such line. Data of the wrong kind is treated more quietly, with a debug
            // note only.
            EXPECT_EQ(LogContains(log, std::string(m.field) + ": ", Engine::LogLevel::Error), !a.readable)
                << LogText(log);
        }
    }
}

TEST(GameConfig, ReadsTheFieldSizeAndTheRoomsBetsAndCarriesTheRest)
{
    // Most of the configuration is left out and one key is declared nowhere. Neither keeps the
    // rest from being read.
    auto config = ToGameData<GameConfig>(Parse(R"({
        "gameSize": {"x": 1920, "y": 1080},
        "gameServerTypes": [{"type": "Small", "bets": [0.01, 0.02]}, {"type": "Large", "bets": [1, 2, 5]}],
        "weapons": {"bulletForcePower": 900, "rocketGunRockets": {"min": 2, "max": 4}},
        "bonuses": {"wheelOfFortuneInfo": {"multipliers": [[2, 3], [5, 10, 20]]}},
        "template_targets": {"TPose": {"offset": {"x": 1, "y": 2}, "vector": [[0, 1]]}},
        "notDeclaredHere": [1, 2, 3]})"));
    ASSERT_TRUE(config);
    EXPECT_FLOAT_EQ(config->gameSize.y, 1080.0f);
    // Fatal, because the next lines index into the list.
    ASSERT_EQ(config->gameServerTypes.size(), 2u);
    EXPECT_EQ(config->gameServerTypes[1].type, "Large");
    EXPECT_DOUBLE_EQ(config->gameServerTypes[1].bets[2], 5.0);
    EXPECT_EQ(config->weapons.bulletForcePower, 900);
    EXPECT_EQ(config->weapons.rocketGunRockets.max, 4);
    // The rows of multipliers differ in length, so the third entry exists only in the second row.
    EXPECT_EQ(config->bonuses.wheelOfFortuneInfo.multipliers[1][2], 20);
    EXPECT_FLOAT_EQ(config->template_targets.TPose.offset.y, 2.0f);
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
