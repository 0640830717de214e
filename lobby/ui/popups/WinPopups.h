#pragma once

#include "lobby/ui/UIElements.h"

#include "engine/anim/Fwd.h"
#include "engine/ui/Fwd.h"

#include <string>

namespace Tarvolim::Ondrith {

class OnBehaviourHandler;

// A big-win celebration over a running slot game, drawn through the bridge with the amount.
// It shows the amount with the blocker under it, sets its animator's "Hide" trigger 2.5 s
// later and, when the closing animation reports "Hide", hides the blocker, tells the game
// GameWinPopupClosed and hides itself. The seven kinds differ only in their template.
class BigWinPopupBase : public ViewBase, public IUIPopup {
public:
    static constexpr float MAX_TIME = 2.5f;

    BigWinPopupBase(UIManager& manager, std::string templatePath);

    void Build() override;
    void Show() override;
    // The data is the amount (a 32-bit int), shown in plain decimal digits.
    void Show(const std::any& data) override;
    // Hides the view only: neither the blocker nor the game hears of it.
    void Hide() override;
    void Update() override;
    void Dispose() override {}
    void SetMainPriority() override {}

private:
    void OnAnimationStringEventHandler(const std::string& value);
    void ClosePopup();

    std::string _templatePath;
    Engine::Text* _amountText = nullptr;
    Engine::Animator* _selfAnimator = nullptr;
    float _currentTime = 0.0f;
    float _maxTime = MAX_TIME;
    bool _isHide = false;
};

class BigWin5Popup final : public BigWinPopupBase {
public:
    explicit BigWin5Popup(UIManager& manager) : BigWinPopupBase(manager, "Prefabs/UI/Popups/BigWin5Popup") {}
};

class BigWin10Popup final : public BigWinPopupBase {
public:
    explicit BigWin10Popup(UIManager& manager) : BigWinPopupBase(manager, "Prefabs/UI/Popups/BigWin10Popup") {}
};

class KindPopup final : public BigWinPopupBase {
public:
    explicit KindPopup(UIManager& manager) : BigWinPopupBase(manager, "Prefabs/UI/Popups/KindPopup") {}
};

class MegaWin50Popup final : public BigWinPopupBase {
public:
    explicit MegaWin50Popup(UIManager& manager) : BigWinPopupBase(manager, "Prefabs/UI/Popups/MegaWin50Popup") {}
};

class SuperWin20Popup final : public BigWinPopupBase {
public:
    explicit SuperWin20Popup(UIManager& manager) : BigWinPopupBase(manager, "Prefabs/UI/Popups/SuperWin20Popup") {}
};

class UltraWin100Popup final : public BigWinPopupBase {
public:
    explicit UltraWin100Popup(UIManager& manager) : BigWinPopupBase(manager, "Prefabs/UI/Popups/UltraWin100Popup")
    {
    }
};

class UltraWin500Popup final : public BigWinPopupBase {
public:
    explicit UltraWin500Popup(UIManager& manager) : BigWinPopupBase(manager, "Prefabs/UI/Popups/UltraWin500Popup")
    {
    }
};

} // namespace Tarvolim::Ondrith
