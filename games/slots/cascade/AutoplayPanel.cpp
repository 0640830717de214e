/*
 * Keeps the autoplay choices as indexes, turns each into a limit and its text, and hands the
 * values to the machine at the start. The loss limit rests on the spins and the bet, the
 * single-win limit on the bet alone, so a new bet recomputes both. Spins have to be chosen first,
 * because choosing them clears the loss limit.
 */
#include "games/slots/cascade/AutoplayPanel.h"

#include "games/slots/cascade/SlotsMachineController.h"
#include "games/slots/cascade/WinRules.h"

#include <charconv>

namespace Tarvolim::Cascade {

namespace {

constexpr const char* EMPTY_TEXT = "Please Set";
constexpr const char* NO_LIMIT_TEXT = "No Limit";
constexpr int LAST_SINGLE_WIN = 4;

// The shortest text that reads back as the value ("600", "37.5").
std::string General(float value)
{
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

} // namespace

AutoplayPanel::AutoplayPanel(SlotsMachineController& machine, std::vector<int> lossLimitFactors)
    : _machine(&machine), _lossLimitFactors(std::move(lossLimitFactors))
{
    ShowAutoPanel();
}

void AutoplayPanel::ShowAutoPanel()
{
    _currentBet = static_cast<float>(_machine->TotalBet());
    SetSpins(0);
    SetLossLimit(0);
    SetSingleWin(2);
}

void AutoplayPanel::ShowAutoTab()
{
    // Spins go first because the loss limit is worked out from the spin index. SetSpins(0) returns
    // early, so the loss-limit index chosen before survives to the next line.
    SetSpins(0);
    SetLossLimit(_currentIndexLossLimit);
    SetSingleWin(_currentIndexSingleWin);
}

void AutoplayPanel::ChangeBetValue(float totalBet)
{
    _currentBet = totalBet;
    SetLossLimit(_currentIndexLossLimit);
    SetSingleWin(_currentIndexSingleWin);
}

void AutoplayPanel::SetSpins(int index)
{
    _currentIndexNumberSpin = index;
    if (index == 0) {
        _spinsNumber = 0;
        _spinsText = EMPTY_TEXT;
        return;
    }
    // Index 0 means not set and has returned above, so the table is read from index 1 on.
    _spinsNumber = AUTO_SPINS[static_cast<std::size_t>(index)];
    _spinsText = std::to_string(_spinsNumber);
    // Another number of spins asks for the loss limit again.
    SetLossLimit(0);
}

void AutoplayPanel::SetLossLimit(int index)
{
    _currentIndexLossLimit = index;
    _loseLimit = LossLimitFor(index, _currentIndexNumberSpin, _currentBet, _lossLimitFactors);
    // The index is tested before the value, so an unset choice shows the prompt whatever limit was
    // computed.
    if (index == 0) {
        _lossLimitText = EMPTY_TEXT;
    } else if (_loseLimit == NO_LOSS_LIMIT) {
        _lossLimitText = NO_LIMIT_TEXT;
    } else {
        _lossLimitText = General(_loseLimit);
    }
}

void AutoplayPanel::SetSingleWin(int index)
{
    _currentIndexSingleWin = index;
    _singelWinLimit = SingleWinLimitFor(index, _currentBet);
    _singleWinText = General(_singelWinLimit);
}

void AutoplayPanel::IncreaseSpins()
{
    if (_currentIndexNumberSpin < static_cast<int>(AUTO_SPINS.size()) - 1) SetSpins(_currentIndexNumberSpin + 1);
}

void AutoplayPanel::DecreaseSpins()
{
    // Stops at 1, so stepping down cannot bring back the unset state once spins are chosen.
    if (_currentIndexNumberSpin > 1) SetSpins(_currentIndexNumberSpin - 1);
}

bool AutoplayPanel::IncreaseLossLimit()
{
    if (_currentIndexNumberSpin == 0) return true;
    // The cast to int matters for an empty factor list: the bound becomes -1 and the index stays
    // put, where an unsigned size would wrap round.
    if (_currentIndexLossLimit < static_cast<int>(_lossLimitFactors.size()) - 1)
        SetLossLimit(_currentIndexLossLimit + 1);
    return false;
}

bool AutoplayPanel::DecreaseLossLimit()
{
    if (_currentIndexNumberSpin == 0) return true;
    if (_currentIndexLossLimit > 1) SetLossLimit(_currentIndexLossLimit - 1);
    return false;
}

void AutoplayPanel::IncreaseSingleWin()
{
    if (_currentIndexSingleWin < LAST_SINGLE_WIN) SetSingleWin(_currentIndexSingleWin + 1);
}

void AutoplayPanel::DecreaseSingleWin()
{
    if (_currentIndexSingleWin > 0) SetSingleWin(_currentIndexSingleWin - 1);
}

AutoplayPanel::StartResult AutoplayPanel::StartAutoSpinHandler()
{
    // The first unset value decides what flashes: spins, then the single win, then the loss limit.
    // The balance is looked at only when all three are set.
    if (_spinsNumber == 0) return StartResult::FlashSpins;
    if (_singelWinLimit == 0.0f) return StartResult::FlashSingleWin;
    if (_loseLimit == 0.0f) return StartResult::FlashLossLimit;
    if (!_machine->HasPlayerEnoughMoneyToBet()) {
        _machine->StartAutoSpins(_spinsNumber, _loseLimit, _singelWinLimit); // shows the no-balance panel
        return StartResult::NoBalance;
    }
    return _machine->StartAutoSpins(_spinsNumber, _loseLimit, _singelWinLimit) ? StartResult::Started
                                                                               : StartResult::Refused;
}

} // namespace Tarvolim::Cascade
