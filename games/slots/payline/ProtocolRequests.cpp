#include "games/slots/payline/ProtocolRequests.h"

namespace Tarvolim::Slots::Requests {
namespace {

constexpr const char* API = "Tarvolim";

template <std::size_t N>
Engine::JsonValue IntArray(const std::array<int, N>& values)
{
    Engine::JsonValue array = Engine::JsonValue::MakeArray();
    for (int v : values) {
        array.Append(v);
    }
    return array;
}

} // namespace

Engine::JsonValue UserInfo(const SlotAccount& account)
{
    return Engine::JsonValue::MakeObject({
        {"user_id", account.userId},
        {"token", account.token},
        {"requestType", "userInfo"},
        {"api", API},
    });
}

Engine::JsonValue GetInitialMatrix(const SlotAccount& account)
{
    return Engine::JsonValue::MakeObject({{"requestType", "getInitialMatrix"}, {"rtp", account.rtp}});
}

Engine::JsonValue GetAvailableBets(const SlotAccount& account)
{
    return Engine::JsonValue::MakeObject({{"requestType", "getAvailableBets"}, {"rtp", account.rtp}});
}

Engine::JsonValue Bet(const SlotIdentity& identity, const SlotAccount& account, const BetRequestState& state)
{
    Engine::JsonValue bet = Engine::JsonValue::MakeObject({
        {"uuid", identity.uuid},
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
    });
    if (identity.betRequestKeys == BetRequestKeys::ServerTrigger) {
        bet.Set("resultLine", Engine::JsonValue{});
    } else {
        bet.Set("resultLine", IntArray(state.resultLine));
        bet.Set("bonusLine", IntArray(state.bonusLine));
    }
    bet.Set("freeSpin", state.freeSpin);
    bet.Set("rtp", account.rtp);
    bet.Set("jackpotStatus", state.jackpotStatus);
    return bet;
}

Engine::JsonValue GetAvailableBetMultipliers(const SlotIdentity& identity, const SlotAccount& account)
{
    return Engine::JsonValue::MakeObject({
        {"uuid", identity.uuid},
        {"user_id", account.userId},
        {"token", account.token},
        {"requestType", "getAvailableBetMultipliers"},
        {"api", API},
    });
}

} // namespace Tarvolim::Slots::Requests
