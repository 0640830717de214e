#pragma once

#include "lobby/ui/UIElements.h"

#include "engine/ui/Fwd.h"

#include <array>
#include <chrono>
#include <string>

namespace Tarvolim::Ondrith {

// Two decimals, no group separators.
std::string JackpotValueText(double value);

// The jackpot panel over a running slot game: the four jackpot values counted up from zero
// when the game starts, the global fee, the opt-in keys, and the countdown of the game's
// jackpot activation, while which the masks over the values are lifted (the right-hand
// ones only from a total bet of 60 and 90).
//
// Data: true (the game started: opted in, count-up from zero), or [double seconds, int total
// bet] (a countdown; [0.0, 0] before each bet).
class JackpotPopup final : public ViewBase, public IUIPopup {
public:
    static constexpr float TimeForWinCounter = 1.5f;
    // Farther than this from the anchor, the countdown re-anchors on its own value: a jump
    // of the local clock is ignored.
    static constexpr float MAX_ANCHOR_SECONDS = 40.0f;

    using ViewBase::ViewBase;
    void Init() override;
    void Build() override;
    void Show() override;
    void Show(const std::any& data) override;
    // Zeroes the countdown and its text; the anchor stays.
    void Hide() override;
    void Update() override;
    void Dispose() override {}
    void SetMainPriority() override {}

private:
    void UpdateCommPrizeButtonState(bool active);
    void UpdateTimer();
    void UpdateCounter();
    void JackpotsDataReceivedEventHandler();
    void PlayerLogoutedEventHandler();
    void GameSpinStatusUpdatedEventHandler(bool spinning);
    void SetOptedIn(bool optedIn);

    Engine::SceneObject* _leftTopMask = nullptr;
    Engine::SceneObject* _leftBottomMask = nullptr;
    Engine::SceneObject* _rightTopMask = nullptr;
    Engine::SceneObject* _rightBottomMask = nullptr;
    Engine::Text* _winnerText = nullptr;
    Engine::Text* _luckyWinnerText = nullptr;
    Engine::Text* _commPrizeText = nullptr;
    Engine::Text* _grandCommPrizeText = nullptr;
    Engine::Button* _commPrizeButton = nullptr;
    Engine::Text* _timerText = nullptr;
    Engine::Image* _commPrizeGreenStateImage = nullptr;
    Engine::Button* _activateInfoButton = nullptr;
    Engine::Text* _globalFeeText = nullptr;
    std::array<Engine::Text*, 4> _currentJackpotTexts{};
    std::array<double, 4> _currentJackpots{};
    bool _jackpotsValueCounter = false;
    int _countFinished = 0;
    bool _isUpdateTimer = false;
    double _cooldownTime = 0.0;
    double _lastUpdateCooldownTime = 0.0;
    std::chrono::milliseconds _localLastUpdateTime{0};
    std::chrono::milliseconds _currentDeltaTime{0};
    int _leftTime = 0;
    int _totalBet = 0;
};

// A jackpot won in a slot game, with its looped sound, until OK; OK tells the game it may go
// on. Data: [int level, double amount].
class JackpotResultPopup final : public ViewBase, public IUIPopup {
public:
    // "You won\n<level name>\njackpot"; unknown levels are named as level 1.
    static std::string TitleText(int level);

    using ViewBase::ViewBase;
    void Build() override;
    void Show() override;
    void Show(const std::any& data) override;
    // Also silences the jackpot sound.
    void Hide() override;
    void Update() override {}
    void Dispose() override {}
    void SetMainPriority() override {}

private:
    void OkButtonOnClickHandler();

    Engine::Text* _titleText = nullptr;
    Engine::Text* _amountText = nullptr;
};

} // namespace Tarvolim::Ondrith
