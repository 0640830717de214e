#include "games/slots/payline/ProtocolRequests.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace Tarvolim::Slots::Requests {
namespace {

constexpr const char* API = "Tarvolim";

Engine::JsonValue IntArray(const std::vector<int>& values)
{
    Engine::JsonValue array = Engine::JsonValue::MakeArray();
    for (int v : values) {
        array.Append(v);
    }
    return array;
}

// The body of `keys`: each key's fixed value, or the value `values` holds for its name.
Engine::JsonValue Body(const RequestKeys& keys, std::initializer_list<std::pair<const char*, Engine::JsonValue>> values,
                       const char* request)
{
    Engine::JsonValue body = Engine::JsonValue::MakeObject();
    for (const RequestKey& key : keys) {
        if (key.fixed) {
            body.Set(key.name, *key.fixed);
            continue;
        }
        const auto value = std::find_if(values.begin(), values.end(), [&key](const auto& v) { return key.name == v.first; });
        if (value == values.end()) {
            Engine::Log::Error("{}: the request has no value for key {}; it is left out", request, key.name);
            continue;
        }
        body.Set(key.name, value->second);
    }
    return body;
}

} // namespace

Engine::JsonValue UserInfo(const SlotIdentity& identity, const SlotAccount& account)
{
    return Body(identity.requests.userInfo,
                {{"user_id", account.userId}, {"token", account.token}, {"requestType", "userInfo"}, {"api", API}},
                "userInfo");
}

Engine::JsonValue GetInitialMatrix(const SlotIdentity& identity, const SlotAccount& account)
{
    return Body(identity.requests.getInitialMatrix, {{"requestType", "getInitialMatrix"}, {"rtp", account.rtp}},
                "getInitialMatrix");
}

Engine::JsonValue GetAvailableBets(const SlotIdentity& identity, const SlotAccount& account)
{
    return Body(identity.requests.getAvailableBets, {{"requestType", "getAvailableBets"}, {"rtp", account.rtp}},
                "getAvailableBets");
}

Engine::JsonValue Bet(const SlotIdentity& identity, const SlotAccount& account, const BetRequestState& state)
{
    return Body(identity.requests.bet,
                {{"uuid", identity.uuid},
                 {"user_id", account.userId},
                 {"game_id", identity.gameId},
                 {"game_unique_code", identity.gameUniqueCode},
                 {"bet", state.betIndex},
                 {"token", account.token},
                 {"api", API},
                 {"requestType", "bet"},
                 {"linesCount", state.linesCount},
                 {"multiplier", state.multiplier},
                 {"bonusGameEnabled", true},
                 {"resultLine", IntArray(state.resultLine)},
                 {"bonusLine", IntArray(state.bonusLine)},
                 {"freeSpin", state.freeSpin},
                 {"rtp", account.rtp},
                 {"jackpotStatus", state.jackpotStatus}},
                "bet");
}

Engine::JsonValue GetAvailableBetMultipliers(const SlotIdentity& identity, const SlotAccount& account)
{
    return Body(identity.requests.getAvailableBetMultipliers,
                {{"uuid", identity.uuid},
                 {"user_id", account.userId},
                 {"token", account.token},
                 {"requestType", "getAvailableBetMultipliers"},
                 {"api", API}},
                "getAvailableBetMultipliers");
}

namespace {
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

RequestProfile ServerTriggerRequestProfile()
{
    RequestProfile profile = RespinRequestProfile();
    profile.bet = Requests::Keys({"uuid", "user_id", "game_id", "game_unique_code", "bet", "token", "api", "requestType",
                                  "linesCount", "multiplier", "bonusGameEnabled"});
    profile.bet.push_back({"resultLine", Engine::JsonValue{nullptr}});
    for (const char* name : {"freeSpin", "rtp", "jackpotStatus"}) profile.bet.push_back({name, std::nullopt});
    return profile;
}

} // namespace Tarvolim::Slots
