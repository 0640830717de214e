// Every value of the fish server's messages that the client shows, stakes, counts down or
// computes with, read at the edges of its kind's range and past them: taken inside, refused
// outside with an error that names the field. A value inside a record of a list leaves only that
// record out; a path's keyframe is part of its fish, which it leaves out whole.

#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "games/fish/shell/net/BonusMessages.h"
#include "games/fish/shell/net/GameConfig.h"
#include "games/fish/shell/net/GameEvent.h"
#include "games/fish/shell/net/ServerMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using namespace Networking;

// The edges of each kind as the table holds them, as JSON number texts: the lowest and the
// highest taken, the nearest refused beyond each; and whether 0 and -1 are taken.
struct KindEdges {
    // The key EdgesOf searches by. A kind used in a row but absent from EDGES fails the test there
    // instead of being skipped.
    ValueKind kind;
    // The four edges are text, not numbers, because With pastes them straight into JSON. The
    // digits then reach the parser exactly as written, so 100000000000.01 is not rounded or put in
    // exponent form on the way.
    const char* lowest;
    const char* highest;
    // How far the refused value lies from the edge differs by kind. Seat goes from 0 to -1, Money
    // from 0 to -0.01, Bet from 0.01 to 0.009 and FieldSize from 1 to 0.5.
    const char* below;
    const char* past;
    // The defaults fit a range that starts at 0. Bet and FieldSize start above 0 and set this to
    // false, so for them the zero probe is a refused value.
    bool zeroTaken = true;
    // True only where the range reaches below -1: Balance, Coordinate, Degrees and Turns. Such an
    // entry must also spell out zeroTaken, because the two flags are set by position.
    bool negativeTaken = false;
};

// 100000000000 is the most entries a player could hold (10^13), in the server's unit. A balance
// below 0 is taken: the seat shows it as 0.
constexpr KindEdges EDGES[] = {
    {ValueKind::Money, "0", "100000000000", "-0.01", "100000000000.01"},
    {ValueKind::Balance, "-100000000000", "100000000000", "-100000000000.01", "100000000000.01", true, true},
    {ValueKind::Seat, "0", "3", "-1", "4"},
    {ValueKind::BetIndex, "0", "99", "-1", "100"},
    {ValueKind::Index, "0", "10000", "-1", "10001"},
    {ValueKind::Count, "0", "1000", "-1", "1001"},
    {ValueKind::Seconds, "0", "3600", "-1", "3601"},
    {ValueKind::Multiplier, "0", "10000", "-1", "10001"},
    {ValueKind::Coordinate, "-100000", "100000", "-100001", "100001", true, true},
    {ValueKind::Degrees, "-3600", "3600", "-3601", "3601", true, true},
    {ValueKind::Turns, "-100", "100", "-101", "101", true, true},
    {ValueKind::Speed, "0", "100000", "-1", "100001"},
    {ValueKind::Percent, "0", "100", "-1", "101"},
    {ValueKind::Bet, "0.01", "1000000", "0.009", "1000000.01", false},
    {ValueKind::FieldSize, "1", "100000", "0.5", "100001", false},
};

// Finds the entry by a linear search. The returned reference stays valid for the whole run because
// EDGES has static storage, so callers may hold it.
const KindEdges& EdgesOf(ValueKind kind)
{
    for (const KindEdges& edges : EDGES) {
        if (edges.kind == kind) return edges;
    }
    // ADD_FAILURE marks the test failed but does not leave the function, so something must still
    // be returned. The first entry stands in, and the failures that may follow from its edges are
    // secondary to this one.
    ADD_FAILURE() << "no edges for a kind";
    return EDGES[0];
}

// Turns test text into a JSON value. A typo in a row's text shows up here, with the text printed,
// and is not mistaken for the reader refusing a value.
Engine::JsonValue Parse(const std::string& text)
{
    auto parsed = Engine::JsonValue::Parse(text);
    EXPECT_TRUE(parsed) << text;
    // EXPECT_TRUE does not stop the test, so the result is checked again before Value() is called.
    // Text that fails to parse becomes a default JsonValue and the run goes on to the next probe.
    return parsed ? parsed.Value() : Engine::JsonValue();
}

// Whether the message was read (for a value inside a record: with the record).
using Taken = bool (*)(const Engine::JsonValue&);

// For a value whose refusal refuses the whole message. It has the signature of Taken, so Read<T>
// can be stored in a row as a plain function pointer.
template <class T>
bool Read(const Engine::JsonValue& data)
{
    return ToGameData<T>(data).has_value();
}

// For a value inside a record of a list. List is a pointer to the member that holds the list, so
// one template serves weapons, players, bosses and the point lists alike.
template <class T, auto List>
bool WithRecord(const Engine::JsonValue& data)
{
    auto read = ToGameData<T>(data);
    // A refused record leaves the message itself read, so has_value alone would say taken. The
    // list must be looked at too, and the row's data may hold just one record in it, since a
    // second one would keep the list from being empty.
    return read && !((*read).*List).empty();
}

// A plain int carries no kind of its own, so Seat is passed along with the data. One id out of
// range refuses the whole list: [0, 4] must give no value, not a list of just 0.
bool SeatIds(const Engine::JsonValue& data) { return ToGameData<std::vector<int>>(data, ValueKind::Seat).has_value(); }

// Here the message is itself the list, so there is no member for WithRecord to point to. With one
// record sent, size 1 means it was kept and size 0 that it was left out.
bool JoinedSeat(const Engine::JsonValue& data)
{
    auto read = ToGameData<std::vector<PlayerJoinedResponseData>>(data);
    return read && read->size() == 1;
}

// The value sits two lists deep, in a bullet of a weapon. Each size is checked before its [0] is
// used, so the chain stops at the first list found empty.
bool WeaponBullet(const Engine::JsonValue& data)
{
    auto read = ToGameData<SyncWeaponsResponseData>(data);
    // Gives false whether only the bullet was left out or its weapon with it. The row asks that
    // the bad position be gone and does not fix at which level.
    return read && read->weapons.size() == 1 && read->weapons[0].objects.size() == 1;
}

// Goes through the player's own weapons message to reach its list, hence the doubled name. The
// player may remain without the weapon, so checking players alone would not show a refused
// totalWin.
bool RefreshedWeapon(const Engine::JsonValue& data)
{
    auto read = ToGameData<RefreshStateResponseData>(data);
    return read && read->players.size() == 1 && read->players[0].weapons.weapons.size() == 1;
}

// A fish is counted inside its layer. A bad keyframe in its path must also end here with no fish,
// because the path is refused whole and takes its fish with it.
bool RefreshedFish(const Engine::JsonValue& data)
{
    auto read = ToGameData<RefreshStateResponseData>(data);
    return read && read->layers.size() == 1 && read->layers[0].objects.size() == 1;
}

// The boss may stay while its collider goes, so the collider list is what decides. The rows for
// values of the boss itself use WithRecord on bosses instead.
bool RefreshedCollider(const Engine::JsonValue& data)
{
    auto read = ToGameData<RefreshStateResponseData>(data);
    return read && read->bosses.size() == 1 && read->bosses[0].colliders.size() == 1;
}

// A configuration the table plays with: read, and its bets and field usable.
bool Playable(const Engine::JsonValue& data)
{
    auto read = ToGameData<GameConfig>(data);
    // Both steps must pass: the reading first, then CheckBets on the result. The order matters, as
    // *read may only be used once read is known to hold a value.
    return read && CheckBets(*read).Ok();
}

// A configuration with VALUE at one place (the rest as the stand-in sends it).
std::string Config(const std::string& gameSizeX, const std::string& bet, const std::string& weapons,
                   const std::string& bonuses)
{
    // weapons and bonuses are the inner text of their JSON objects, so an empty string gives {}.
    // The fixed second bet 0.02 keeps the bet list from being empty whatever the first one is.
    // With the first at its highest, 1000000, the list falls from 1000000 to 0.02 and must still
    // be playable.
    return R"({"gameSize": {"x": )" + gameSizeX + R"(, "y": 1080}, "gameServerTypes": [{"type": "Small", "bets": [)" +
           bet + R"(, 0.02]}], "weapons": {)" + weapons + R"(}, "bonuses": {)" + bonuses + "}}";
}

// One value under test. The test fills it with each probe in turn and compares what taken returns
// with what the edges of kind, or nullable for null, call for.
struct ValueRow {
    // Used only to label a failure. The reader is chosen by taken, so this text has no effect on
    // what is read.
    const char* message;
    // The field as the error names it.
    const char* field;
    // Picks the entry of EDGES and with it the expected results. It has to match the kind the
    // reader applies to this field, or the edge probes disagree.
    ValueKind kind;
    Taken taken;
    // The data, VALUE in place of the value.
    std::string data;
    // A nullable field: null leaves it empty, which is taken.
    bool nullable = false;
};

// A valid keyframe that fills index 0 of every test path. The one under test is then at index 1,
// which shows that the error counts the place in the list and does not just print 0.
const char* const LINEAR = R"({"x": 1, "y": 2, "t": 1})";

// Builds the list text: for a keyframe K the result is [LINEAR, K]. This is why the rows name
// keyframes[1] in their field.
std::string Keyframes(const std::string& keyframe) { return std::string("[") + LINEAR + ", " + keyframe + "]"; }

// A fish whose path's second keyframe is `keyframe`.
std::string Path(const std::string& keyframe)
{
    // The same shape serves both forms of keyframe in the rows, the one with x, y and t and the
    // one with type Circle. The objectId is the only other key sent.
    return R"({"objectId": 1, "movementTemplate": {"keyframes": )" + Keyframes(keyframe) + "}}";
}

// The messages that name a seat: each read with its seat alone.
const std::pair<const char*, Taken> SEAT_MESSAGES[] = {
    {"PlayerRegister", Read<PlayerRegisterResponseData>},
    {"SetPlayerBet", Read<SetPlayerBetResponseData>},
    {"WeaponChanged", Read<WeaponChangedResponseData>},
    {"SyncWeapons", Read<SyncWeaponsResponseData>},
    {"CannonShoot", Read<CannonShootResponseData>},
    {"BulletDestroyed", Read<BulletDestroyedResponseData>},
    {"FirestormShoot", Read<FirestormShootResponseData>},
    {"FirestormBulletDestroyed", Read<FirestormBulletDestroyedResponseData>},
    {"LaserShoot", Read<LaserShootResponseData>},
    {"EnergyShoot", Read<EnergyShootResponseData>},
    {"EnergyShootEnded", Read<EnergyShootEndedResponseData>},
    {"DrillShoot", Read<DrillShootResponseData>},
    {"DrillDestroyed", Read<DrillDestroyedResponseData>},
    {"RocketGunShoot", Read<RocketGunShootResponseData>},
    {"FirestormWeaponBoost", Read<FirestormWeaponBoostResponseData>},
    {"FirestormExpired", Read<FirestormExpiredResponseData>},
    {"WonAmount", Read<WonAmountResponseData>},
    {"HammerBonusAction", Read<HammerBonusActionResponseData>},
    {"LaserBonusAction", Read<LaserBonusActionResponseData>},
    {"DrillBonusAction", Read<DrillBonusActionResponseData>},
    {"FortuneWheelBonusAction", Read<FortuneWheelBonusActionResponseData>},
    {"FirestormBonusAction", Read<FirestormBonusActionResponseData>},
    {"FortuneWheelBonusResult", Read<FortuneWheelBonusResultResponseData>},
    {"BombBonusAction", Read<BombBonusActionResponseData>},
    {"VortexBonusAction", Read<VortexBonusActionResponseData>},
    {"KillAllBossBonusAction", Read<KillAllBossBonusActionResponseData>},
    {"CrocodileBonus", Read<CrocodileBonusResponseData>},
    {"FortuneWheelBossBonusAction", Read<FortuneWheelBossBonusActionResponseData>},
    {"PhoenixBonusAction", Read<PhoenixBonusActionResponseData>},
    {"MermaidBonus", Read<MermaidBonusResponseData>},
    {"ThunderDragonBonus", Read<ThunderDragonBonusResponseData>},
    {"EmperorCrabsBonus", Read<EmperorCrabsBonusResponseData>},
    {"BuffaloBonus", Read<BuffaloBonusResponseData>},
    {"ShamrockBonus", Read<ShamrockBonusResponseData>},
    {"FortuneWheelBossBonusResult", Read<FortuneWheelBossBonusResultResponseData>},
    {"ChainBonusAction", Read<ChainBonusActionResponseData>},
    {"PowerupMultiplier", Read<PowerupMultiplierResponseData>},
    {"PowerupInteract", Read<PowerupInteractResponseData>},
    {"FortuneWheelPressed", Read<FortuneWheelPressedResponseData>},
    {"IObjectHit", Read<IObjectHitResponseData>},
    {"IObjectWon", Read<IObjectWonResponseData>},
    {"IObjectBossHit", Read<IObjectBossHitResponseData>},
    {"IObjectBossWon", Read<IObjectBossWonResponseData>},
};

// The values read with their field alone: message, field, kind, reader.
struct LoneValue {
    // As in ValueRow, this only labels a failure.
    const char* message;
    // Serves twice, as the JSON key and as the path expected in the error. That holds only for
    // keys at the top level of a message; a nested value such as boost.amount needs its own entry
    // in Rows.
    const char* field;
    ValueKind kind;
    Taken taken;
};
// Each entry is sent with no other key, not even playerId, so the reader must accept a message
// that lacks the rest. A nullable field does not belong here: Rows gives these entries nullable =
// false, so null would be expected to be refused. That is why wonAmount of IObjectWon is listed in
// Rows.
const LoneValue LONE_VALUES[] = {
    {"LevelChanged", "levelId", ValueKind::Index, Read<LevelChangedResponseData>},
    {"PhoenixBonusAction", "totalWin", ValueKind::Money, Read<PhoenixBonusActionResponseData>},
    {"ThunderDragonBonus", "hitCount", ValueKind::Count, Read<ThunderDragonBonusResponseData>},
    {"ThunderDragonBonus", "hitInterval", ValueKind::Seconds, Read<ThunderDragonBonusResponseData>},
    {"ThunderDragonBonus", "totalWin", ValueKind::Money, Read<ThunderDragonBonusResponseData>},
    {"EmperorCrabsBonus", "hitCount", ValueKind::Count, Read<EmperorCrabsBonusResponseData>},
    {"EmperorCrabsBonus", "hitInterval", ValueKind::Seconds, Read<EmperorCrabsBonusResponseData>},
    {"EmperorCrabsBonus", "totalWin", ValueKind::Money, Read<EmperorCrabsBonusResponseData>},
    {"BuffaloBonus", "hitCountNormal", ValueKind::Count, Read<BuffaloBonusResponseData>},
    {"BuffaloBonus", "hitCountMadness", ValueKind::Count, Read<BuffaloBonusResponseData>},
    {"BuffaloBonus", "winPerHit", ValueKind::Money, Read<BuffaloBonusResponseData>},
    {"BuffaloBonus", "totalWin", ValueKind::Money, Read<BuffaloBonusResponseData>},
    {"ShamrockBonus", "hitCountNormal", ValueKind::Count, Read<ShamrockBonusResponseData>},
    {"ShamrockBonus", "hitCountMadness", ValueKind::Count, Read<ShamrockBonusResponseData>},
    {"ShamrockBonus", "winPerHit", ValueKind::Money, Read<ShamrockBonusResponseData>},
    {"ShamrockBonus", "totalWin", ValueKind::Money, Read<ShamrockBonusResponseData>},
    {"SetPlayerBet", "betIndex", ValueKind::BetIndex, Read<SetPlayerBetResponseData>},
    {"LaserShoot", "totalWin", ValueKind::Money, Read<LaserShootResponseData>},
    {"DrillShoot", "totalWin", ValueKind::Money, Read<DrillShootResponseData>},
    {"IObjectWon", "multiplier", ValueKind::Multiplier, Read<IObjectWonResponseData>},
    {"IObjectBossWon", "multiplier", ValueKind::Multiplier, Read<IObjectBossWonResponseData>},
    {"WonAmount", "totalWin", ValueKind::Money, Read<WonAmountResponseData>},
    {"RefreshState", "currentBackgroundId", ValueKind::Index, Read<RefreshStateResponseData>},
    {"RefreshState", "backgroundProgress", ValueKind::Seconds, Read<RefreshStateResponseData>},
    {"FortuneWheelBonusResult", "selectedValue", ValueKind::Multiplier, Read<FortuneWheelBonusResultResponseData>},
    {"FortuneWheelBonusResult", "totalWin", ValueKind::Money, Read<FortuneWheelBonusResultResponseData>},
    {"BombBonusAction", "hitCount", ValueKind::Count, Read<BombBonusActionResponseData>},
    {"BombBonusAction", "totalWin", ValueKind::Money, Read<BombBonusActionResponseData>},
    {"MermaidBonus", "hitCount", ValueKind::Count, Read<MermaidBonusResponseData>},
    {"MermaidBonus", "hitInterval", ValueKind::Seconds, Read<MermaidBonusResponseData>},
    {"MermaidBonus", "totalWin", ValueKind::Money, Read<WonAmountResponseData>},
    {"FortuneWheelBossBonusResult", "wonAmount", ValueKind::Money, Read<FortuneWheelBossBonusResultResponseData>},
    {"FortuneWheelBossBonusResult", "bet", ValueKind::Money, Read<FortuneWheelBossBonusResultResponseData>},
    {"FortuneWheelBossBonusResult", "multiplier", ValueKind::Multiplier, Read<FortuneWheelBossBonusResultResponseData>},
    {"ChainBonusAction", "hitCount", ValueKind::Count, Read<ChainBonusActionResponseData>},
    {"PowerupMultiplier", "multiplier", ValueKind::Multiplier, Read<PowerupMultiplierResponseData>},
};

// Gives the full table, built on the first call and kept for the run. The hand-written rows come
// first, then one for each seat message, then one for each lone value.
const std::vector<ValueRow>& Rows()
{
    // In each row VALUE must stand exactly once in the data, at the place that field names. If the
    // two drift apart, the value is still refused but the error names another path, and the check
    // for the name fails.
    static const std::vector<ValueRow> rows = {
        // Seats and bets.
        {"PlayerJoined", "[0].playerId", ValueKind::Seat, JoinedSeat, R"([{"playerId": VALUE, "betIndex": 0}])"},
        {"PlayerJoined", "[0].betIndex", ValueKind::BetIndex, JoinedSeat, R"([{"playerId": 1, "betIndex": VALUE}])"},
        {"PlayerDisconnected", "[1]", ValueKind::Seat, SeatIds, "[0, VALUE]"},
        {"GetAccountInfo", "data.balance", ValueKind::Balance, Read<GetAccountInfoResponseData>,
         R"({"status": true, "data": {"balance": VALUE, "win_balance": 1}})"},
        {"GetAccountInfo", "data.win_balance", ValueKind::Balance, Read<GetAccountInfoResponseData>,
         R"({"status": true, "data": {"balance": 1, "win_balance": VALUE}})"},
        // Weapons.
        {"SyncWeaponRotation", "weapons[0].playerId", ValueKind::Seat,
         WithRecord<SyncWeaponRotationResponseData, &SyncWeaponRotationResponseData::weapons>,
         R"({"weapons": [{"playerId": VALUE, "rotation": {"x": 10, "y": 0}}]})"},
        {"SyncWeaponRotation", "weapons[0].rotation.x", ValueKind::Degrees,
         WithRecord<SyncWeaponRotationResponseData, &SyncWeaponRotationResponseData::weapons>,
         R"({"weapons": [{"playerId": 1, "rotation": {"x": VALUE, "y": 0}}]})"},
        {"SyncWeapons", "weapons[0].totalWin", ValueKind::Money,
         WithRecord<SyncWeaponsResponseData, &SyncWeaponsResponseData::weapons>,
         R"({"playerId": 1, "weapons": [{"weaponType": "Cannon", "totalWin": VALUE}]})"},
        {"SyncWeapons", "weapons[0].multiplier", ValueKind::Multiplier,
         WithRecord<SyncWeaponsResponseData, &SyncWeaponsResponseData::weapons>,
         R"({"playerId": 1, "weapons": [{"weaponType": "Cannon", "multiplier": VALUE}]})"},
        {"SyncWeapons", "weapons[0].objects[0].position.x", ValueKind::Coordinate, WeaponBullet,
         R"({"playerId": 1, "weapons": [{"objects": [{"id": "b", "position": {"x": VALUE, "y": 5}}]}]})"},
        {"SyncWeapons", "weapons[0].drill.direction.y", ValueKind::Coordinate,
         WithRecord<SyncWeaponsResponseData, &SyncWeaponsResponseData::weapons>,
         R"({"playerId": 1, "weapons": [{"drill": {"id": "d", "direction": {"x": 0, "y": VALUE}}}]})"},
        {"FirestormWeaponBoost", "boost.amount", ValueKind::Count, Read<FirestormWeaponBoostResponseData>,
         R"({"playerId": 1, "boost": {"type": "multiplier", "amount": VALUE}})"},
        // Fish, bosses and their paths: a path's keyframe is part of the path.
        {"IObjectCreated", "movementTemplate.keyframes[1].x", ValueKind::Coordinate, Read<IObjectCreatedResponseData>,
         Path(R"({"x": VALUE, "y": 2, "t": 1})")},
        {"IObjectCreated", "movementTemplate.keyframes[1].y", ValueKind::Coordinate, Read<IObjectCreatedResponseData>,
         Path(R"({"x": 1, "y": VALUE, "t": 1})")},
        {"IObjectCreated", "movementTemplate.keyframes[1].t", ValueKind::Seconds, Read<IObjectCreatedResponseData>,
         Path(R"({"x": 1, "y": 2, "t": VALUE})")},
        {"IObjectCreated", "movementTemplate.keyframes[1].time", ValueKind::Seconds, Read<IObjectCreatedResponseData>,
         Path(R"({"type": "Circle", "time": VALUE})")},
        {"IObjectCreated", "movementTemplate.keyframes[1].circleTime", ValueKind::Seconds,
         Read<IObjectCreatedResponseData>, Path(R"({"type": "Circle", "time": 2, "circleTime": VALUE})")},
        {"IObjectCreated", "movementTemplate.keyframes[1].circleCount", ValueKind::Turns,
         Read<IObjectCreatedResponseData>, Path(R"({"type": "Circle", "time": 2, "circleCount": VALUE})")},
        {"IObjectCreated", "movementTemplate.keyframes[1].startAngle", ValueKind::Degrees,
         Read<IObjectCreatedResponseData>, Path(R"({"type": "Circle", "time": 2, "startAngle": VALUE})"), true},
        {"IObjectCreated", "movementTemplate.keyframes[1].angleOffset", ValueKind::Degrees,
         Read<IObjectCreatedResponseData>, Path(R"({"type": "Circle", "time": 2, "angleOffset": VALUE})")},
        {"IObjectCreated", "movementTemplate.keyframes[1].radius.to", ValueKind::Coordinate,
         Read<IObjectCreatedResponseData>,
         Path(R"({"type": "Circle", "time": 2, "radius": {"from": 10, "to": VALUE}})")},
        {"IObjectCreated", "movementTemplate.keyframes[1].startPoint.x", ValueKind::Coordinate,
         Read<IObjectCreatedResponseData>,
         Path(R"({"type": "Circle", "time": 2, "startPoint": {"x": VALUE, "y": 5}})")},
        {"IObjectCreated", "movementTemplate.keyframes[1].toPosition.y", ValueKind::Coordinate,
         Read<IObjectCreatedResponseData>,
         Path(R"({"type": "Circle", "time": 2, "toPosition": {"x": 5, "y": VALUE}})")},
        {"IObjectWon", "wonAmount", ValueKind::Money, Read<IObjectWonResponseData>,
         R"({"objectId": 1, "playerId": 1, "wonAmount": VALUE})", true},
        {"IObjectWon", "phoenixHitsCounter", ValueKind::Count, Read<IObjectWonResponseData>,
         R"({"objectId": 1, "playerId": 1, "scoreType": "PhoenixBonus", "phoenixHitsCounter": VALUE})", true},
        {"IObjectBossCreated", "movementTemplate.keyframes[1].t", ValueKind::Seconds,
         Read<IObjectBossCreatedResponseData>,
         R"({"objectId": 1, "type": "Mermaid", "movementTemplate": {"keyframes": )" +
             Keyframes(R"({"x": 1, "y": 2, "t": VALUE})") + "}}"},
        {"IObjectBossWon", "wonAmount", ValueKind::Money, Read<IObjectBossWonResponseData>,
         R"({"objectId": 1, "playerId": 1, "wonAmount": VALUE})", true},
        // Levels, wins and the table state.
        {"WonAmount", "multiplier", ValueKind::Multiplier, Read<WonAmountResponseData>,
         R"({"playerId": 1, "totalWin": 1, "multiplier": VALUE})", true},
        {"RefreshState", "players[0].playerId", ValueKind::Seat,
         WithRecord<RefreshStateResponseData, &RefreshStateResponseData::players>,
         R"({"players": [{"playerId": VALUE, "weaponType": "Cannon"}]})"},
        {"RefreshState", "players[0].weaponRotation.x", ValueKind::Degrees,
         WithRecord<RefreshStateResponseData, &RefreshStateResponseData::players>,
         R"({"players": [{"playerId": 1, "weaponRotation": {"x": VALUE, "y": 0}}]})"},
        {"RefreshState", "players[0].weapons.weapons[0].totalWin", ValueKind::Money, RefreshedWeapon,
         R"({"players": [{"playerId": 1, "weapons": {"playerId": 1, "weapons": [{"totalWin": VALUE}]}}]})"},
        {"RefreshState", "layers[0].objects[0].movementTemplateKeyframeIndex", ValueKind::Index, RefreshedFish,
         R"({"layers": [{"id": 1, "objects": [{"objectId": 2, "movementTemplateKeyframeIndex": VALUE}]}]})"},
        {"RefreshState", "layers[0].objects[0].movementTemplateKeyframeTime", ValueKind::Seconds, RefreshedFish,
         R"({"layers": [{"id": 1, "objects": [{"objectId": 2, "movementTemplateKeyframeTime": VALUE}]}]})"},
        {"RefreshState", "layers[0].objects[0].position.y", ValueKind::Coordinate, RefreshedFish,
         R"({"layers": [{"id": 1, "objects": [{"objectId": 2, "position": {"x": 1, "y": VALUE}}]}]})"},
        {"RefreshState", "layers[0].objects[0].movementTemplate.keyframes[1].t", ValueKind::Seconds, RefreshedFish,
         R"({"layers": [{"id": 1, "objects": [{"objectId": 2, "movementTemplate": {"keyframes": )" +
             Keyframes(R"({"x": 1, "y": 2, "t": VALUE})") + "}}]}]}"},
        {"RefreshState", "bosses[0].movementTemplateKeyframeIndex", ValueKind::Index,
         WithRecord<RefreshStateResponseData, &RefreshStateResponseData::bosses>,
         R"({"bosses": [{"objectId": 1, "typeId": "Mermaid", "movementTemplateKeyframeIndex": VALUE}]})"},
        {"RefreshState", "bosses[0].colliders[0].radius", ValueKind::Coordinate, RefreshedCollider,
         R"({"bosses": [{"objectId": 1, "colliders": [{"x": 1, "y": 2, "radius": VALUE}]}]})"},
        // Bonuses.
        {"BombBonusAction", "explosionPoints[0].x", ValueKind::Coordinate,
         WithRecord<BombBonusActionResponseData, &BombBonusActionResponseData::explosionPoints>,
         R"({"playerId": 1, "id": "b", "hitCount": 1, "explosionPoints": [{"x": VALUE, "y": 2}]})"},
        {"PhoenixBonusSmallSpawn", "spawnPositions[0].y", ValueKind::Coordinate,
         WithRecord<PhoenixBonusSmallSpawnResponseData, &PhoenixBonusSmallSpawnResponseData::spawnPositions>,
         R"({"spawnPositions": [{"x": 1, "y": VALUE}]})"},
        {"PhoenixBonusBigSpawn", "position.x", ValueKind::Coordinate, Read<PhoenixBonusBigSpawnResponseData>,
         R"({"position": {"x": VALUE, "y": 2}})"},
        // The table configuration's values that the client reads.
        {"GetConfig", "gameSize.x", ValueKind::FieldSize, Playable, Config("VALUE", "0.01", "", "")},
        {"GetConfig", "gameServerTypes[0].bets[0]", ValueKind::Bet, Playable, Config("1920", "VALUE", "", "")},
        {"GetConfig", "weapons.bulletForcePower", ValueKind::Speed, Playable,
         Config("1920", "0.01", R"("bulletForcePower": VALUE)", "")},
        {"GetConfig", "weapons.firestormForcePower", ValueKind::Speed, Playable,
         Config("1920", "0.01", R"("firestormForcePower": VALUE)", "")},
        {"GetConfig", "weapons.drillForcePower", ValueKind::Speed, Playable,
         Config("1920", "0.01", R"("drillForcePower": VALUE)", "")},
        {"GetConfig", "weapons.drillEndForcePowerMultiplier", ValueKind::Multiplier, Playable,
         Config("1920", "0.01", R"("drillEndForcePowerMultiplier": VALUE)", "")},
        {"GetConfig", "weapons.drillEndForceTriggerPercent", ValueKind::Percent, Playable,
         Config("1920", "0.01", R"("drillEndForceTriggerPercent": VALUE)", "")},
        {"GetConfig", "bonuses.drillBonusDuration", ValueKind::Seconds, Playable,
         Config("1920", "0.01", "", R"("drillBonusDuration": VALUE)")},
        {"GetConfig", "bonuses.wheelOfFortuneInfo.multipliers[1][0]", ValueKind::Multiplier, Playable,
         Config("1920", "0.01", "", R"("wheelOfFortuneInfo": {"multipliers": [[2, 3], [VALUE]]})")},
    };
    // The lambda runs once, right here, and needs no capture because rows is static. It must stay
    // below rows, which it copies.
    static const std::vector<ValueRow> all = [] {
        // rows is const, so the generated rows are added to a copy.
        std::vector<ValueRow> table = rows;
        // Each pair becomes a row with {"playerId": VALUE} as its whole data. A new message with a
        // seat needs only a line in SEAT_MESSAGES.
        for (const auto& [message, taken] : SEAT_MESSAGES)
            table.push_back({message, "playerId", ValueKind::Seat, taken, R"({"playerId": VALUE})"});
        // Here the key is put together from the field. For betIndex the data is {"betIndex":
        // VALUE}, and the error is expected to start its path with the same name.
        for (const LoneValue& value : LONE_VALUES)
            table.push_back({value.message, value.field, value.kind, value.taken,
                             std::string(R"({")") + value.field + R"(": VALUE})"});
        return table;
    }();
    return all;
}

// Puts a probe into a row's data: With("[0, VALUE]", "4") gives [0, 4]. The value goes in as raw
// JSON, so null stays a null, and a probe meant as text has to bring its own quotes.
std::string With(const std::string& data, const std::string& value)
{
    std::string text = data;
    // The 5 is the length of the word VALUE. Only the first occurrence is replaced, and data
    // without the word makes replace throw std::out_of_range, as find then returns npos.
    text.replace(text.find("VALUE"), 5, value);
    return text;
}

TEST(ValueRules, EveryValueIsTakenInsideItsKindsRangeAndRefusedOutsideWithAnErrorNamingIt)
{
    // Runs nine probes for every row. The checks are EXPECTs, so one wrong value does not hide the
    // results of those after it.
    for (const ValueRow& row : Rows()) {
        const KindEdges& edges = EdgesOf(row.kind);
        struct Probe {
            std::string name;
            std::string value;
            bool taken;
        };
        // For a Seat this means 0 and 3 are taken, while -1, 4, null, "1" and 1e300 are refused.
        // Zero and -1 repeat an edge for some kinds and add a case for others: for a Bet, 0 lies
        // under the lowest 0.01, and for Degrees both fall well inside the range.
        const Probe probes[] = {
            {"its lowest", edges.lowest, true},
            {"its highest", edges.highest, true},
            {"below its range", edges.below, false},
            {"past its bound", edges.past, false},
            {"zero", "0", edges.zeroTaken},
            {"negative", "-1", edges.negativeTaken},
            {"null", "null", row.nullable},
            {"a number as text", "\"1\"", false},
            {"1e300", "1e300", false},
        };
        for (const Probe& probe : probes) {
            // All rows fail at the same source lines, so the trace tells which one it was, for
            // example: SetPlayerBet betIndex past its bound (100). It lasts until the end of this
            // probe.
            SCOPED_TRACE(std::string(row.message) + " " + row.field + " " + probe.name + " (" + probe.value + ")");
            // Parsed before the capture is made, so the log checked below holds what the reader
            // writes and not what parsing might.
            const Engine::JsonValue data = Parse(With(row.data, probe.value));
            // A new capture for each probe, so an error logged for one value cannot count for the
            // next.
            Engine::LogCapture log;
            // This call does the reading and so fills the log. It must come before the checks on
            // the log.
            EXPECT_EQ(row.taken(data), probe.taken);
            // The colon closes the field's name. Without it keyframes[1].t would also be found in
            // an error about keyframes[1].time.
            const bool named = LogContains(log, std::string(row.field) + ": ", Engine::LogLevel::Error);
            // Checks both directions: a refused value must be named, and a taken one must not be.
            EXPECT_EQ(named, !probe.taken) << LogText(log);
            if (probe.taken) {
                // A taken value must log no error at all, not even one about another field, which
                // also shows that the rest of the row's data is acceptable. For a refused value
                // the number of errors is left open.
                EXPECT_EQ(LogCount(log, Engine::LogLevel::Error), 0) << LogText(log);
            }
        }
    }
}

// A record left out leaves the others of its list and the rest of the message as they came.
TEST(ValueRules, ARecordOutOfRangeLeavesItsListWithoutItAndTheRestRead)
{
    // One capture serves both halves of the test. The text looked for below belongs to the first
    // message and is checked before the second is read.
    Engine::LogCapture log;
    auto joined = ToGameData<std::vector<PlayerJoinedResponseData>>(
        Parse(R"([{"playerId": 0, "betIndex": 2}, {"playerId": 9, "betIndex": 1}, {"playerId": 2, "betIndex": 3}])"));
    // An ASSERT, since the lines below dereference the result and would be undefined without a
    // value.
    ASSERT_TRUE(joined);
    ASSERT_EQ(joined->size(), 2u);
    EXPECT_EQ((*joined)[0].betIndex, 2);
    // The record sent third is now second. Its seat and bet index are both checked, to show that
    // it moved up whole and took nothing over from the record left out.
    EXPECT_EQ((*joined)[1].playerId, 2);
    EXPECT_EQ((*joined)[1].betIndex, 3);
    // The index in the error is the record's place in the list as sent. It says [1] for the seat
    // 9, though after the reading [1] holds seat 2.
    EXPECT_TRUE(LogContains(log, "Message record left out: [1].playerId: 9 is outside 0 to 3", Engine::LogLevel::Error))
        << LogText(log);

    // The first fish has keyframe index -1, under the lowest 0 of an Index, and the second is
    // good. Only the fish may go: its layer, the other fish and the background id have to stay.
    auto state = ToGameData<RefreshStateResponseData>(Parse(R"({"currentBackgroundId": 2, "layers": [{"id": 1,
        "objects": [{"objectId": 5, "movementTemplateKeyframeIndex": -1}, {"objectId": 6, "typeId": 3}]}]})"));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->currentBackgroundId, 2);
    ASSERT_EQ(state->layers.size(), 1u);
    ASSERT_EQ(state->layers[0].objects.size(), 1u);
    // The id tells which of the two was kept; the size alone would also fit if the wrong one had
    // been left out.
    EXPECT_EQ(state->layers[0].objects[0].objectId, 6);
    EXPECT_EQ(state->layers[0].objects[0].typeId, 3);
}

// A key left out keeps its field's default, as the reader has it; a value not read is carried
// whatever it holds.
TEST(ValueRules, AbsentKeysAndValuesTheClientDoesNotReadPassAsTheyCame)
{
    // Neither totalWin nor multiplier is sent. An absent key is not the same as null: in the rows
    // above, null for totalWin is refused.
    EXPECT_TRUE(ToGameData<WonAmountResponseData>(Parse(R"({"playerId": 1})")));
    // -5 would be refused as a Multiplier, whose lowest is 0. This key has no range applied, so
    // the message is read.
    EXPECT_TRUE(ToGameData<IObjectCreatedResponseData>(Parse(R"({"objectId": 1, "movementSpeedMultiplier": -5})")));
    EXPECT_TRUE(ToGameData<SyncWeaponsResponseData>(Parse(R"({"playerId": 1, "weapons": [{"timeLeft": -1e300}]})")));
    // Covers a negative number and a number sent as text, which a checked field would refuse. The
    // data has no bets, so it goes through ToGameData alone and not through Playable.
    EXPECT_TRUE(ToGameData<GameConfig>(Parse(
        R"({"gameSize": {"x": 1920, "y": 1080}, "targets": [{"id": 1, "catchChance": -3, "countInPlay": "2"}]})")));
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
