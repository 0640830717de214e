/*
 * Plays a timed win celebration and tells the game when it is over. Show arms a timer and draws
 * the blocker, Update starts the closing once the time is up, and ClosePopup finishes it, either
 * from the animation's event or directly when the template cannot animate. ClosePopup is the one
 * place here that notifies the game, so each closing path has to reach it.
 */
#include "lobby/ui/popups/WinPopups.h"

#include "lobby/ui/UIManager.h"
#include "lobby/ui/helpers/OnBehaviourHandler.h"
#include "lobby/ui/popups/GeneralPopups.h"

#include "bridge/GameHolderTool.h"

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphics.h"

#include <cstdint>
#include <utility>

namespace Tarvolim::Ondrith {

namespace {
// Names both the animator trigger and the event value the animation sends back, so the templates
// must use the same word for the two.
constexpr const char* HIDE = "Hide";
} // namespace

BigWinPopupBase::BigWinPopupBase(UIManager& manager, std::string templatePath)
    : ViewBase(manager), _templatePath(std::move(templatePath))
{
}

void BigWinPopupBase::Build()
{
    Engine::SceneObject& view = CreateView(_templatePath, _manager.CanvasPopupsBack());
    _selfAnimator = view.GetComponent<Engine::Animator>();
    _amountText = &ChildComponent<Engine::Text>("Container/Text_Amount");
    if (auto* relay = view.GetComponent<OnBehaviourHandler>()) {
        relay->OnAnimationStringEvent.Add([this](const std::string& value) { OnAnimationStringEventHandler(value); });
    } else {
        Engine::Log::Warning("{}: no event relay; the popup closes when its time is up", view.Name());
    }
    Hide();
}

void BigWinPopupBase::Show(const std::any& data)
{
    // The cast matches the exact type only: a 64-bit or floating-point amount is not converted but
    // logged, and the previous text stays. Empty data keeps the text without a warning.
    if (const auto* amount = std::any_cast<std::int32_t>(&data)) {
        _amountText->text = std::to_string(*amount);
    } else if (data.has_value()) {
        Engine::Log::Warning("{}: the amount is not an int; the text stays", View().Name());
    }
    Show();
}

void BigWinPopupBase::Show()
{
    View().SetActive(true);
    // Clears the mark of an earlier closing; otherwise Update would return at once and the popup
    // would never close again.
    _isHide = false;
    _currentTime = _maxTime;
    _manager.DrawPopup<BlockerPopup>({}, false);
}

void BigWinPopupBase::Update()
{
    if (!View().ActiveInHierarchy() || _isHide) {
        return;
    }
    if (_currentTime > 0.0f) {
        // The frame that uses up the time still returns: 0.010 s left minus a 0.016 s frame gives
        // -0.006, and the closing starts on the next update.
        _currentTime -= _manager.GetEngine().GetTime().DeltaTime();
        return;
    }
    // Set before closing starts, so the trigger fires once and the updates during the closing
    // animation do nothing.
    _isHide = true;
    // A template without the closing animation would keep the game waiting for ever.
    const bool animated = _selfAnimator && _selfAnimator->Controller() &&
                          _selfAnimator->Controller()->FindParameter(HIDE) >= 0 &&
                          View().GetComponent<OnBehaviourHandler>();
    if (animated) {
        _selfAnimator->SetTrigger(HIDE);
    } else {
        ClosePopup();
    }
}

void BigWinPopupBase::OnAnimationStringEventHandler(const std::string& value)
{
    if (value == HIDE) {
        ClosePopup();
    }
}

void BigWinPopupBase::ClosePopup()
{
    _manager.HidePopup<BlockerPopup>();
    Common::GameHolderTool::SetGameAction(Common::EventType::GameWinPopupClosed);
    Hide();
}

void BigWinPopupBase::Hide()
{
    View().SetActive(false);
}

} // namespace Tarvolim::Ondrith
