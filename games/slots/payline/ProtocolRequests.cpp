/*
 * Builds the JSON bodies sent to the payline backend, and the key lists that shape them. A request
 * function offers a value for the names it knows, while Body walks the game's key list, so that
 * list decides which keys go out and in what order. The profile functions at the end make the
 * lists for three kinds of game, two of them by changing a copy of the first. A name added to a
 * list also needs a value, fixed in the list or offered by the request function.
 */
#include "games/slots/payline/ProtocolRequests.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace Tarvolim::Slots::Requests {
namespace {

constexpr const char* API = "Tarvolim";

// An empty vector gives an empty array, not a missing key; the order of the reels is kept.
Engine::JsonValue IntArray(const std::vector<int>& values)
{
    Engine::JsonValue array = Engine::JsonValue::MakeArray();
    for (int v : values) {
        array.Append(v);
    }
    return array;
}

// The body of `keys`: each key's fixed value, or the value `valueOf` makes for its name (none
// for a name the request does not know). Only the values the profile asks for are made.
template <class ValueOf>
Engine::JsonValue Body(const RequestKeys& keys, ValueOf valueOf, const char* request)
{
    Engine::JsonValue body = Engine::JsonValue::MakeObject();
    for (const RequestKey& key : keys) {
        // This tests whether a fixed value is present, not what it holds: a fixed JSON null counts
        // as present and is sent as null. A fixed value also wins over the one valueOf would make
        // for the same name.
        if (key.fixed) {
            body.Set(key.name, *key.fixed);
            continue;
        }
        // The name is passed as a view so that the == tests in the lambdas compare text.
        std::optional<Engine::JsonValue> value = valueOf(std::string_view(key.name));
        if (!value) {
            Engine::Log::Error("{}: the request has no value for key {}; it is left out", request, key.name);
            continue;
        }
        body.Set(key.name, std::move(*value));
    }
    return body;
}

using Value = std::optional<Engine::JsonValue>;

} // namespace

Engine::JsonValue UserInfo(const SlotIdentity& identity, const SlotAccount& account)
{
    // The lambdas name their return type because their branches return strings, numbers, booleans
    // and nullopt, from which no single type could be deduced.
    return Body(
        identity.requests.userInfo,
        [&](std::string_view key) -> Value {
            if (key == "user_id") return account.userId;
            if (key == "token") return account.token;
            if (key == "requestType") return "userInfo";
            if (key == "api") return API;
            return std::nullopt;
        },
        "userInfo");
}

Engine::JsonValue GetInitialMatrix(const SlotIdentity& identity, const SlotAccount& account)
{
    return Body(
        identity.requests.getInitialMatrix,
        [&](std::string_view key) -> Value {
            if (key == "requestType") return "getInitialMatrix";
            if (key == "rtp") return account.rtp;
            return std::nullopt;
        },
        "getInitialMatrix");
}

Engine::JsonValue GetAvailableBets(const SlotIdentity& identity, const SlotAccount& account)
{
    return Body(
        identity.requests.getAvailableBets,
        [&](std::string_view key) -> Value {
            if (key == "requestType") return "getAvailableBets";
            if (key == "rtp") return account.rtp;
            return std::nullopt;
        },
        "getAvailableBets");
}

Engine::JsonValue Bet(const SlotIdentity& identity, const SlotAccount& account, const BetRequestState& state)
{
    return Body(
        identity.requests.bet,
        [&](std::string_view key) -> Value {
            if (key == "uuid") return identity.uuid;
            if (key == "user_id") return account.userId;
            if (key == "game_id") return identity.gameId;
            if (key == "game_unique_code") return identity.gameUniqueCode;
            if (key == "bet") return state.betIndex;
            if (key == "token") return account.token;
            if (key == "api") return API;
            if (key == "requestType") return "bet";
            if (key == "linesCount") return state.linesCount;
            if (key == "multiplier") return state.multiplier;
            // Constant for the whole request, whatever the machine's state; a profile can still
            // replace it with a fixed value.
            if (key == "bonusGameEnabled") return true;
            // With the third reel held at stop 7, resultLine is [-1,-1,7,-1,-1] and bonusLine is
            // [0,0,1,0,0].
            if (key == "resultLine") return IntArray(state.resultLine);
            if (key == "bonusLine") return IntArray(state.bonusLine);
            if (key == "freeSpin") return state.freeSpin;
            if (key == "rtp") return account.rtp;
            if (key == "jackpotStatus") return state.jackpotStatus;
            // None of the three profiles below lists this key, so it is sent just for a profile
            // that adds it.
            if (key == "zeroWinInFreeSpins") return state.zeroWinInFreeSpins;
            return std::nullopt;
        },
        "bet");
}

Engine::JsonValue GetAvailableBetMultipliers(const SlotIdentity& identity, const SlotAccount& account)
{
    return Body(
        identity.requests.getAvailableBetMultipliers,
        [&](std::string_view key) -> Value {
            if (key == "uuid") return identity.uuid;
            if (key == "user_id") return account.userId;
            if (key == "token") return account.token;
            if (key == "requestType") return "getAvailableBetMultipliers";
            if (key == "api") return API;
            // The respin profile does not ask for rtp here, but the versioned one does. A value
            // offered but not asked for costs nothing, as Body never requests it.
            if (key == "rtp") return account.rtp;
            return std::nullopt;
        },
        "getAvailableBetMultipliers");
}

namespace {
// Makes keys without a fixed value, so Body asks the request function for them. The unnamed
// namespace is nested in Requests, which is why the profile functions below reach it as
// Requests::Keys.
RequestKeys Keys(std::initializer_list<const char*> names)
{
    RequestKeys keys;
    for (const char* name : names) keys.push_back({name, std::nullopt});
    return keys;
}
} // namespace

} // namespace Tarvolim::Slots::Requests

namespace Tarvolim::Slots {

RequestProfile RespinRequestProfile()
{
    RequestProfile profile;
    profile.userInfo = Requests::Keys({"user_id", "token", "requestType", "api"});
    profile.getInitialMatrix = Requests::Keys({"requestType", "rtp"});
    profile.getAvailableBets = Requests::Keys({"requestType", "rtp"});
    profile.bet = Requests::Keys({"uuid", "user_id", "game_id", "game_unique_code", "bet", "token", "api", "requestType",
                                  "linesCount", "multiplier", "bonusGameEnabled", "resultLine", "bonusLine", "freeSpin",
                                  "rtp", "jackpotStatus"});
    profile.getAvailableBetMultipliers = Requests::Keys({"uuid", "user_id", "token", "requestType", "api"});
    return profile;
}

RequestProfile RespinVersionedBetsProfile()
{
    RequestProfile profile = RespinRequestProfile();
    const RequestKey version{"betsVersion", Engine::JsonValue{2}};
    // The loop goes over pointers so that the profile's own lists grow, not copies of them. The
    // version lands at the end of these three.
    for (RequestKeys* keys : {&profile.getInitialMatrix, &profile.getAvailableBets, &profile.bet})
        keys->push_back(version);
    // Here the version stands in the middle, after token and before rtp, so the list is built anew
    // instead of being appended to.
    profile.getAvailableBetMultipliers = Requests::Keys({"uuid", "user_id", "token"});
    profile.getAvailableBetMultipliers.push_back(version);
    for (const char* name : {"rtp", "requestType", "api"})
        profile.getAvailableBetMultipliers.push_back({name, std::nullopt});
    return profile;
}

RequestProfile ServerTriggerRequestProfile()
{
    RequestProfile profile = RespinRequestProfile();
    profile.bet = Requests::Keys({"uuid", "user_id", "game_id", "game_unique_code", "bet", "token", "api", "requestType",
                                  "linesCount", "multiplier", "bonusGameEnabled"});
    // The fixed null takes the place of the held stops: state.resultLine is not read for this
    // profile, and bonusLine is not sent at all. The list is rebuilt above to keep resultLine
    // between bonusGameEnabled and freeSpin.
    profile.bet.push_back({"resultLine", Engine::JsonValue{nullptr}});
    for (const char* name : {"freeSpin", "rtp", "jackpotStatus"}) profile.bet.push_back({name, std::nullopt});
    return profile;
}

} // namespace Tarvolim::Slots
