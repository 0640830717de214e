#include "games/slots/payline/SlotsMachineController.h"

#include "games/slots/payline/MachineStrategies.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarvolim::Slots {

using Ondrith::Common::DataType;
using Ondrith::Common::GameHolderTool;
using Ondrith::Common::ReadElement;

namespace {
// Entries in one unit of the lobby's money.
constexpr double ENTRIES_PER_UNIT = 100.0;
// A fee beyond any bet level is not a fee.
constexpr double MAX_FEE_ENTRIES = 1e9;

// The charged total: the bet plus the jackpot fee in entries, added as doubles and cut toward
// zero, as the backend charges it. So a fee of 0.29 on a bet of 1 gives 29 (the sum is
// 29.999999999999996). A fee that is not a positive amount in range adds nothing.
long long TotalWithFee(int bet, double globalFee)
{
    if (!std::isfinite(globalFee) || globalFee <= 0.0) return bet;
    const double fee = globalFee * ENTRIES_PER_UNIT;
    if (fee > MAX_FEE_ENTRIES) {
        Engine::Log::Error("jackpot fee {} is out of range; no fee is added", globalFee);
        return bet;
    }
    return static_cast<long long>(std::trunc(static_cast<double>(bet) + fee));
}
} // namespace

int SlotsMachineController::BetAt(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= bets.size()) return 0;
    return bets[static_cast<std::size_t>(index)];
}

void SlotsMachineController::SetBets(const std::vector<int>& data)
{
    bets = data;
    if (bets.empty()) {
        Engine::Log::Error("{}: the bet list is empty", _context.def.identity.gameName);
    } else if (currentBetIndex >= static_cast<int>(bets.size())) {
        currentBetIndex = static_cast<int>(bets.size()) - 1;
    }
    OnUpdateBetHandler();
}

void SlotsMachineController::OnUpdateBetHandler()
{
    const auto payload = GameHolderTool::GetDataByType(DataType::JackpotStatusData);
    if (auto status = ReadElement<bool>(payload, 0, "JackpotStatusData")) _jackpotStatus = *status;
    if (auto fee = ReadElement<double>(payload, 1, "JackpotStatusData")) _globalFee = *fee;
    UpdateTotalBet();
}

void SlotsMachineController::UpdateTotalBet()
{
    // Before the bet levels arrive there is no bet to compute.
    if (bets.empty()) return;
    const long long amount = _jackpotStatus ? TotalWithFee(BetAt(currentBetIndex), _globalFee) : BetAt(currentBetIndex);
    _totalBet = static_cast<int>(std::min<long long>(amount, std::numeric_limits<int>::max()));
    OnBetChange.Raise(_totalBet);
}

void SlotsMachineController::OnAddBetButtonOnClickHandler()
{
    if (bets.empty()) return;
    const int top = _betLevels->TopIndex(bets.size());
    currentBetIndex = currentBetIndex + 1 > top ? 0 : currentBetIndex + 1;
    UpdateTotalBet();
}

void SlotsMachineController::OnDecreaseBetButtonOnClickHandler()
{
    if (bets.empty()) return;
    const int top = _betLevels->TopIndex(bets.size());
    currentBetIndex = currentBetIndex - 1 < 0 ? top : std::min(currentBetIndex - 1, top);
    UpdateTotalBet();
}

bool SlotsMachineController::SetLowerBet()
{
    if (bets.empty()) return false;
    const int top = _betLevels->TopIndex(bets.size());
    for (std::size_t step = 0; step <= bets.size(); ++step) {
        if (currentBetIndex <= 0) {
            currentBetIndex = 0;
            return false;
        }
        currentBetIndex = std::min(currentBetIndex - 1, top);
        UpdateTotalBet();
        if (HasPlayerEnoughMoneyToBet()) return true;
    }
    return false;
}

bool SlotsMachineController::HasPlayerEnoughMoneyToBet() const
{
    const double money = _context.money ? _context.money->Money() : 0.0;
    return money >= static_cast<double>(_totalBet) || freeSpin;
}

} // namespace Tarvolim::Slots
