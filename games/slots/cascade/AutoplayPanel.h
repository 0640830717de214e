#pragma once

#include <string>
#include <vector>

namespace Tarvolim::Cascade {

class SlotsMachineController;

// The autoplay panel of the game information popup: the number of spins, the loss limit and
// the single-win limit chosen by index, shown as their texts, and the start of the run.
class AutoplayPanel {
public:
    // What the start button did.
    enum class StartResult { FlashSpins, FlashSingleWin, FlashLossLimit, Started, Refused, NoBalance };

    // `lossLimitFactors` as the game's Def has them; the machine outlives the panel.
    AutoplayPanel(SlotsMachineController& machine, std::vector<int> lossLimitFactors);

    // Opened from the HUD: spins and loss limit not set, single win at 100 times the total bet.
    void ShowAutoPanel();
    // The popup's own auto tab: the spins are not set again, the limits stay at their choices
    // (a loss limit counts as nothing until spins are chosen).
    void ShowAutoTab();
    // The HUD's bet changed: both limits follow it.
    void ChangeBetValue(float totalBet);

    void IncreaseSpins();
    void DecreaseSpins();
    // While the spins are not set these only flash the spins text (returned true).
    bool IncreaseLossLimit();
    bool DecreaseLossLimit();
    void IncreaseSingleWin();
    void DecreaseSingleWin();
    StartResult StartAutoSpinHandler();

    const std::string& SpinsText() const { return _spinsText; }
    const std::string& LossLimitText() const { return _lossLimitText; }
    const std::string& SingleWinText() const { return _singleWinText; }
    float LossLimit() const { return _loseLimit; }
    float SingleWinLimit() const { return _singelWinLimit; }

private:
    void SetSpins(int index);
    void SetLossLimit(int index);
    void SetSingleWin(int index);

    SlotsMachineController* _machine;
    std::vector<int> _lossLimitFactors;
    int _currentIndexNumberSpin = 0;
    int _currentIndexLossLimit = 0;
    int _currentIndexSingleWin = 2;
    int _spinsNumber = 0;
    float _loseLimit = 0.0f;
    float _singelWinLimit = 0.0f;
    float _currentBet = 0.0f;
    std::string _spinsText;
    std::string _lossLimitText;
    std::string _singleWinText;
};

} // namespace Tarvolim::Cascade
