#pragma once

#include "engine/json/JsonValue.h"
#include "games/shell/GameAccount.h"
#include "games/slots/payline/PaylineDef.h"

#include <array>
#include <string>
#include <vector>

namespace Tarvolim::Slots {

using SlotAccount = Shell::GameAccount;

// What the machine holds when a bet is sent.
struct BetRequestState {
    int betIndex = 0;
    int linesCount = 20;
    int multiplier = 1;
    // Per reel: the stop index of a held reel (-1 for a spinning one), and 1 for a held reel.
    std::vector<int> resultLine{-1, -1, -1, -1, -1};
    std::vector<int> bonusLine{0, 0, 0, 0, 0};
    bool freeSpin = false;
    bool jackpotStatus = false;
    // The last free spin of a round that has won nothing so far (sent by the games that ask).
    bool zeroWinInFreeSpins = false;
};

// The backend's request bodies, with the keys of the game's request profile in its order.
// `api` is always "Tarvolim".
namespace Requests {
Engine::JsonValue UserInfo(const SlotIdentity& identity, const SlotAccount& account);
Engine::JsonValue GetInitialMatrix(const SlotIdentity& identity, const SlotAccount& account);
Engine::JsonValue GetAvailableBets(const SlotIdentity& identity, const SlotAccount& account);
Engine::JsonValue Bet(const SlotIdentity& identity, const SlotAccount& account, const BetRequestState& state);
Engine::JsonValue GetAvailableBetMultipliers(const SlotIdentity& identity, const SlotAccount& account);
} // namespace Requests

} // namespace Tarvolim::Slots
