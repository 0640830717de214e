#pragma once

#include "engine/json/JsonValue.h"
#include "games/shell/GameAccount.h"
#include "games/slots/payline/PaylineDef.h"

#include <array>
#include <string>

namespace Tarvolim::Slots {

using SlotAccount = Shell::GameAccount;

// What the machine holds when a bet is sent.
struct BetRequestState {
    int betIndex = 0;
    int linesCount = 20;
    int multiplier = 1;
    std::array<int, 5> resultLine{-1, -1, -1, -1, -1};
    std::array<int, 5> bonusLine{0, 0, 0, 0, 0};
    bool freeSpin = false;
    bool jackpotStatus = false;
};

// The backend's request bodies, keys in send order. `api` is always "Tarvolim".
namespace Requests {
Engine::JsonValue UserInfo(const SlotAccount& account);
Engine::JsonValue GetInitialMatrix(const SlotAccount& account);
Engine::JsonValue GetAvailableBets(const SlotAccount& account);
Engine::JsonValue Bet(const SlotIdentity& identity, const SlotAccount& account, const BetRequestState& state);
Engine::JsonValue GetAvailableBetMultipliers(const SlotIdentity& identity, const SlotAccount& account);
} // namespace Requests

} // namespace Tarvolim::Slots
