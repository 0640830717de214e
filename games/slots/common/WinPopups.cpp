/*
 * Chooses which win popups a spin earns and runs each popup from showing to closing.
 * QueueWinPopups turns line wins and the total reward into an ordered list of types and amounts. A
 * TieredWinPopup finds its scene objects in Init, counts down in Update after Show, then triggers
 * the closing animation and waits for its event or a time limit. Both ways out go through
 * ClosePopup, which reports the closing and then hides the page.
 */
#include "games/slots/common/WinPopups.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarvolim::Slots {

std::vector<WinTier> DefaultWinTiers()
{
    return {{WinPopupType::UltraWin500, 500}, {WinPopupType::UltraWin100, 100}, {WinPopupType::MegaWin50, 50},
            {WinPopupType::SuperWin20, 20},   {WinPopupType::BigWin10, 10},     {WinPopupType::BigWin5, 5}};
}

int WholeWinAmount(double amount)
{
    // NaN and out-of-range values are dealt with before the cast, because converting them to int
    // is undefined. In range, 2.9 gives 2 and -2.9 gives -2.
    if (std::isnan(amount)) return 0;
    const double t = std::trunc(amount);
    if (t >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (t <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(t);
}

std::vector<std::pair<WinPopupType, int>> QueueWinPopups(const std::vector<WinLineSummary>& lines, double totalReward,
                                                         double totalBet, const std::vector<WinTier>& tiers)
{
    std::vector<std::pair<WinPopupType, int>> queue;
    long long kindSum = 0;
    bool kind = false;
    for (const WinLineSummary& line : lines) {
        if (line.icons != 5) continue;
        kind = true;
        // Each line is cut before adding, so 12.7 and 8.6 make 20, not 21. The sum is formed in
        // long long and clamped after each line, so it cannot overflow and fits the int cast
        // below.
        kindSum = std::clamp<long long>(kindSum + WholeWinAmount(line.winValue), std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max());
    }
    if (kind) queue.emplace_back(WinPopupType::Kind, static_cast<int>(kindSum));
    // Without this test a zero bet would let a zero reward reach the first tier.
    if (totalReward > 0.0) {
        for (const WinTier& tier : tiers) {
            // The first match ends the search, so tiers must come highest first. A reward of 130
            // on a bet of 2 misses 1000 and 200 but reaches 100, which gives MegaWin50; a reward
            // of 9 reaches none of the default tiers.
            if (totalReward >= totalBet * static_cast<double>(tier.times)) {
                queue.emplace_back(tier.type, WholeWinAmount(totalReward));
                break;
            }
        }
    }
    return queue;
}

std::vector<TieredWinPopup::Setup> DefaultWinPopups()
{
    std::vector<TieredWinPopup::Setup> popups{{"KindPopup", WinPopupType::Kind, "FiveOfAKind"}};
    const std::pair<const char*, WinPopupType> tiers[] = {
        {"BigWin5Popup", WinPopupType::BigWin5},         {"BigWin10Popup", WinPopupType::BigWin10},
        {"SuperWin20Popup", WinPopupType::SuperWin20},   {"MegaWin50Popup", WinPopupType::MegaWin50},
        {"UltraWin100Popup", WinPopupType::UltraWin100}, {"UltraWin500Popup", WinPopupType::UltraWin500}};
    // Show time and text path are left at the Setup defaults.
    for (const auto& [name, type] : tiers) popups.push_back({name, type, "BigWin"});
    return popups;
}

TieredWinPopup::TieredWinPopup(Setup setup, Hooks hooks) : _setup(std::move(setup)), _hooks(std::move(hooks)) {}

TieredWinPopup::~TieredWinPopup() = default;

void TieredWinPopup::Init(Engine::Transform& canvas)
{
    // If the object is not found, _selfPage stays empty and a later Show reports the popup as
    // closed at once.
    Engine::Transform* page = canvas.Find(_setup.name);
    if (!page) {
        Engine::Log::Error("{}: the popup is missing from the game template", _setup.name);
        return;
    }
    Engine::SceneObject& object = page->GetSceneObject();
    _selfPage = Engine::Ref<Engine::SceneObject>(&object);
    if (Engine::Transform* text = page->Find(_setup.amountText)) {
        _amountText = Engine::Ref<Engine::Text>(text->GetSceneObject().GetComponent<Engine::Text>());
    }
    if (auto* animator = object.GetComponent<Engine::Animator>()) {
        _selfAnimator = Engine::Ref<Engine::Animator>(animator);
        // The handler captures this, so the popup must stay at the same address while the
        // connection lives.
        _animationEvents = animator->eventFired.Connect([this](const Engine::AnimationEvent& event) {
            if (event.parameter == Engine::AnimationEventParameter::String) OnAnimationEvent(event.stringParameter);
        });
    }
    object.SetActive(false);
}

void TieredWinPopup::Show(std::optional<int> amount)
{
    Engine::SceneObject* page = _selfPage.Get();
    if (!page) {
        // Nothing to show: the spin's presentation goes on at once.
        if (_hooks.closed) _hooks.closed();
        return;
    }
    if (amount) {
        if (Engine::Text* text = _amountText.Get()) text->text = std::to_string(*amount);
    }
    page->SetActive(true);
    page->GetTransform().SetAsLastSibling();
    // Resets the closing state too, so a popup shown again while closing starts its full time
    // afresh.
    _isHide = false;
    _currentTime = _setup.showTime;
    _closingTime = 0.0f;
    if (_hooks.playSound && !_setup.sound.empty()) _hooks.playSound(_setup.sound);
}

bool TieredWinPopup::IsShown() const
{
    const Engine::SceneObject* page = _selfPage.Get();
    return page && page->ActiveInHierarchy();
}

void TieredWinPopup::Update(float deltaTime)
{
    if (!IsShown()) return;
    // Second stage: the trigger has been set and only the animation's event or the time limit can
    // end it from here.
    if (_isHide) {
        _closingTime += deltaTime;
        if (_closingTime >= ClosingTime()) {
            Engine::Log::Warning("{}: no closing event from the art; closed after its animation", _setup.name);
            ClosePopup();
        }
        return;
    }
    if (_currentTime > 0.0f) _currentTime -= deltaTime;
    // Tested after the subtraction, so the closing starts in the same update that uses up the
    // time.
    if (_currentTime > 0.0f) return;
    // Set before the trigger, because OnAnimationEvent ignores the closing event until this is
    // true.
    _isHide = true;
    Engine::Animator* animator = _selfAnimator.Get();
    const Engine::AnimatorControllerData* controller = animator ? animator->Controller() : nullptr;
    if (!controller || controller->FindParameter("Hide") < 0) {
        ClosePopup();
        return;
    }
    animator->SetTrigger("Hide");
}

float TieredWinPopup::ClosingTime() const
{
    // The longest state of the art, played once, then a second: never before a closing
    // animation that raises its event has ended.
    float longest = 0.0f;
    const Engine::Animator* animator = _selfAnimator.Get();
    if (const Engine::AnimatorControllerData* controller = animator ? animator->Controller() : nullptr) {
        for (const Engine::AnimatorState& state : controller->states) {
            // A clip of 2 seconds at speed 0.5 takes 4, giving a limit of 5. Zero or negative
            // speeds count as 1, which avoids a division by zero or a negative length.
            const float speed = state.speed > 0.0f ? state.speed : 1.0f;
            longest = std::max(longest, state.clip.length / speed);
        }
    }
    return longest + 1.0f;
}

void TieredWinPopup::OnAnimationEvent(const std::string& name)
{
    // An event that arrives during the show time or after hiding is ignored, so the closing is not
    // reported early or twice.
    if (name == "Hide" && _isHide && IsShown()) ClosePopup();
}

void TieredWinPopup::ClosePopup()
{
    // Called while the page is still active and the sound not yet stopped; the handler runs to its
    // end before the popup hides.
    if (_hooks.closed) _hooks.closed();
    Hide();
}

// Called directly, this ends the popup without the closed hook, so whoever waits for that hook is
// not told.
void TieredWinPopup::Hide()
{
    if (Engine::SceneObject* page = _selfPage.Get()) page->SetActive(false);
    _isHide = false;
    if (_hooks.stopSound && !_setup.sound.empty()) _hooks.stopSound(_setup.sound);
}

} // namespace Tarvolim::Slots
