#pragma once

#include "bridge/GameHolderTool.h"
#include "engine/anim/Fwd.h"
#include "engine/core/Event.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Fwd.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tarvolim::Slots {

using WinPopupType = Ondrith::Common::WinPopupType;

// An amount tier: reached by a win of at least `times` the total bet.
struct WinTier {
    WinPopupType type = WinPopupType::BigWin5;
    int times = 0;
};
// 500, 100, 50, 20, 10 and 5 times the bet, highest first.
std::vector<WinTier> DefaultWinTiers();

// An amount in whole entries, cut toward zero and held inside the int range (0 for NaN).
int WholeWinAmount(double amount);

// The big-win popups of one spin, in showing order: five of a kind (the sum of the lines that
// pay five symbols, each line cut to whole entries) when any does, then the first tier the
// total reward reaches, with the reward in whole entries.
struct WinLineSummary {
    int icons = 0;
    double winValue = 0.0;
};
std::vector<std::pair<WinPopupType, int>> QueueWinPopups(const std::vector<WinLineSummary>& lines, double totalReward,
                                                         double totalBet, const std::vector<WinTier>& tiers);

// One in-game win popup of a tier: shown with its amount for `showTime` seconds, then its
// animator's trigger "Hide" plays the closing animation, whose animation event "Hide" closes
// it. Art without any closing animation (no animator, or none with the trigger) would keep it
// on screen for good; such a popup closes when its time is up, and a closing animation that
// never raises its event closes once it has played and a second more.
class TieredWinPopup {
public:
    struct Setup {
        std::string name; // the popup's object under the canvas
        WinPopupType type = WinPopupType::BigWin5;
        std::string sound; // played when shown, stopped when hidden; empty: the popup is silent
        float showTime = 5.0f;
        std::string amountText = "Container/Text_Amount";
    };
    struct Hooks {
        std::function<void(const std::string& sound)> playSound;
        std::function<void(const std::string& sound)> stopSound;
        // The popup has closed (before it hides).
        std::function<void()> closed;
    };

    TieredWinPopup(Setup setup, Hooks hooks);
    ~TieredWinPopup();

    void Init(Engine::Transform& canvas);
    // The amount as a plain integer; none keeps the text shown before.
    void Show(std::optional<int> amount = std::nullopt);
    void Update(float deltaTime);
    void Hide();
    bool IsShown() const;
    const Setup& GetSetup() const { return _setup; }

private:
    void OnAnimationEvent(const std::string& name);
    void ClosePopup();
    float ClosingTime() const;

    Setup _setup;
    Hooks _hooks;
    Engine::Ref<Engine::SceneObject> _selfPage;
    Engine::Ref<Engine::Text> _amountText;
    Engine::Ref<Engine::Animator> _selfAnimator;
    float _currentTime = 0.0f;
    bool _isHide = false;
    // Seconds since the trigger, for art that never raises the closing event.
    float _closingTime = 0.0f;
    Engine::ScopedConnection _animationEvents;
};

// The seven tiers' popups with their object names and sounds: "KindPopup" (FiveOfAKind), then
// "BigWin5Popup" to "UltraWin500Popup" (BigWin).
std::vector<TieredWinPopup::Setup> DefaultWinPopups();

} // namespace Tarvolim::Slots
