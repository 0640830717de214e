/*
 * Presents two bonus pages that award free spins with a multiplier: a wheel the player turns and a
 * choice among fixed offers. Open stores the context, finds the page under the front canvas and
 * connects its buttons, while PrizeWheel and PickBonus decide the prize. The result leaves through
 * the context's done callback, from the wheel's run event or straight from the chosen button.
 * Views are kept as Refs and checked at each use, so absent art is skipped. Close disconnects the
 * buttons and hides the page.
 */
#include "games/slots/payline/FeaturePages.h"

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "games/slots/payline/SlotsMachineController.h"
#include "games/slots/payline/ViewLookup.h"

namespace Tarvolim::Slots {

namespace {

// Does nothing for an empty Ref or an object without an Animator, so callers can pass the result
// of FindPart unchecked.
void PlayState(const Engine::Ref<Engine::SceneObject>& object, std::string_view state)
{
    if (Engine::SceneObject* o = object.Get()) {
        if (auto* animator = o->GetComponent<Engine::Animator>()) animator->Play(state);
    }
}

void SetShown(const Engine::Ref<Engine::SceneObject>& object, bool shown)
{
    if (Engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

// A view of the page that a game's art may leave out: an empty path names none.
Engine::Ref<Engine::SceneObject> FindPart(const Engine::SceneObject& page, const std::string& path,
                                          const std::string& owner)
{
    return path.empty() ? Engine::Ref<Engine::SceneObject>{} : FindInView<Engine::SceneObject>(page, path, owner);
}

// Without a canvas this logs an error and returns an empty Ref. Callers must be ready for that:
// the wheel page then plays unseen.
Engine::Ref<Engine::SceneObject> FindPage(const BonusPageContext& context, const std::string& name)
{
    if (!context.view) {
        Engine::Log::Error("bonus page {}: no front canvas", name);
        return {};
    }
    return FindInView<Engine::SceneObject>(context.view->GetSceneObject(), name, "bonus page");
}

} // namespace

// ---- PrizeWheelPage ----

PrizeWheelPage::PrizeWheelPage(PrizeWheelPageSetup setup) : _setup(std::move(setup)) {}

// The group exists only once Open has run. Killing it stops delayed actions that would call into a
// wheel or page being destroyed.
PrizeWheelPage::~PrizeWheelPage()
{
    if (_tweens) _tweens->Kill();
}

void PrizeWheelPage::Open(const BonusPageContext& context)
{
    _context = context;
    SlotsMachineController& machine = *_context.machine;
    _tweens = std::make_unique<Engine::TweenGroup>(machine.MachineTweens());
    // The delay function keeps this plain pointer, so the group has to live as long as the wheel
    // may schedule through it. The page owns both.
    Engine::TweenGroup* tweens = _tweens.get();
    const WheelDelay delay = [tweens](float seconds, std::function<void()> action) {
        Engine::Tween sequence = tweens->Sequence();
        sequence.AppendInterval(seconds);
        sequence.AppendCallback(std::move(action));
    };
    PrizeWheelEvents events;
    events.tick = [this] { _context.machine->PlaySound("WheelTick"); };
    // A zero step does not advance the wheel, it only redraws the resting angle.
    events.rest = [this](const WheelSector&) { Step(0.0f); };
    events.result = [this](const WheelSector&, const WheelPrize& prize) {
        if (Engine::SceneObject* page = _page.Get()) PlayState(FindPart(*page, _setup.avatar, _setup.page), "Smile");
        SetShown(_winHighlight, true);
        PlayState(_winHighlight, "WinWheelAnimation");
        WriteCounters(prize, false);
        // With turns left the button returns and no popup opens. Only the last turn, at 0 left,
        // may show the win popup.
        if (prize.spinsLeft > 0) {
            // Another turn: the start button is back for it.
            if (Engine::Button* button = _startButton.Get()) {
                button->GetSceneObject().SetActive(true);
                button->SetInteractable(true);
            }
        } else if (_setup.showsBonusWinPopup) {
            const int spins = prize.freeSpins;
            const int multiplier = HandOverMultiplier(prize.multiplier);
            _context.machine->Hud([spins, multiplier](ISlotMachineHud& h) { h.ShowBonusWinPopup(spins, multiplier); });
        }
        if (ISlotReactions* reactions = _context.machine->Reactions()) reactions->OnWheelResult();
    };
    events.handOver = [this](const WheelPrize& prize) { HandOver(prize); };
    // This alone passes the prize on. The handOver event only changes what is seen and heard.
    events.run = [this](const WheelPrize& prize) {
        if (_context.done) _context.done(BonusResult{prize.freeSpins, prize.multiplier});
    };
    _wheel = std::make_unique<PrizeWheel>(_setup.wheelParams,
                                          std::make_unique<ClientDrawOutcome>(machine.GetEngine().Random()),
                                          std::move(events), delay);
    // The round begins before the page is looked up, because the branch without a page starts the
    // wheel at once.
    _wheel->BeginRound(_setup.start);

    _page = FindPage(_context, _setup.page);
    Engine::SceneObject* page = _page.Get();
    if (!page) {
        // Without its page the wheel still draws and hands over its prize.
        Engine::Log::Error("{}: the prize wheel plays without its page", machine.Def().identity.gameName);
        // Without a page there is no start button to wait for.
        _wheel->Start();
        return;
    }
    // The hidden objects are remembered so that ShowField can bring the same ones back in HandOver
    // and Close. Names that are not found are left out.
    for (const std::string& name : _setup.hiddenViews) {
        if (Engine::Transform* view = _context.view->Find(name)) _hidden.emplace_back(&view->GetSceneObject());
    }
    if (Engine::SceneObject* field = machine.SlotMachineObject()) _hidden.emplace_back(field);
    _wheelObject = FindInView<Engine::SceneObject>(*page, _setup.wheel, _setup.page);
    _winHighlight = FindPart(*page, _setup.winHighlight, _setup.page);
    _startButton = FindInView<Engine::Button>(*page, _setup.startButton, _setup.page);
    const auto counter = [page, this](const std::string& path) {
        return path.empty() ? Engine::Ref<Engine::Text>{} : FindInView<Engine::Text>(*page, path, _setup.page);
    };
    _multiplierText = counter(_setup.counters.multiplier);
    _freeSpinsText = counter(_setup.counters.freeSpins);
    _spinsLeftText = counter(_setup.counters.spinsLeft);
    WriteCounters(_setup.start, true);
    if (Engine::Button* button = _startButton.Get()) {
        _subscriptions.push_back(button->onClick.Connect([this] { SpinButtonOnClickHandler(); }));
        button->SetInteractable(true);
        button->GetSceneObject().SetActive(true);
    }
    ShowField(false);
    page->SetActive(true);
    page->GetTransform().SetAsLastSibling();
    PlayState(_wheelObject, "WheelInShowAnimation");
    const Engine::Ref<Engine::SceneObject> sparks = FindPart(*page, _setup.sparks, _setup.page);
    // Runs in the page's own group, so the destructor cancels it. The Ref is captured by value and
    // checked again when the delay ends.
    Engine::Tween later = _tweens->Sequence();
    later.AppendInterval(_setup.sparksDelay);
    later.AppendCallback([sparks] { PlayState(sparks, "WheelSparksAnimation"); });
    // Stays hidden until a result event shows it.
    SetShown(_winHighlight, false);
    machine.StopSound("Background");
    machine.PlaySound("BonusGamePopupBackground", {true, 1.0f, 0.0f});
}

// A press is ignored while the wheel turns. The button then stays hidden until a result leaves
// another turn.
void PrizeWheelPage::SpinButtonOnClickHandler()
{
    if (!_wheel || _wheel->IsSpinning()) return;
    if (Engine::Button* button = _startButton.Get()) {
        button->SetInteractable(false);
        button->GetSceneObject().SetActive(false);
    }
    _wheel->Start();
    // Read after Start, so the counters show whatever Start has changed in the prize.
    if (_setup.countersOnPress) WriteCounters(_wheel->Prize(), false);
}

// The opening values pass the multiplier through HandOverMultiplier, later ones show it as it is.
// A counter with no text is skipped.
void PrizeWheelPage::WriteCounters(const WheelPrize& prize, bool opening)
{
    const auto write = [](const Engine::Ref<Engine::Text>& text, int value) {
        if (Engine::Text* t = text.Get()) t->text = std::to_string(value);
    };
    write(_multiplierText, opening ? HandOverMultiplier(prize.multiplier) : prize.multiplier);
    write(_freeSpinsText, prize.freeSpins);
    write(_spinsLeftText, prize.spinsLeft);
}

// The wheel's clock setting lets either this or FixedUpdate advance it, never both, so time is not
// counted twice. Before Open there is no wheel and nothing happens.
void PrizeWheelPage::Update(float deltaTime)
{
    if (_wheel && _wheel->Params().clock == WheelClock::PerFrame) Step(deltaTime);
}

void PrizeWheelPage::FixedUpdate(float step)
{
    if (_wheel && _wheel->Params().clock == WheelClock::PerPhysicsStep) Step(step);
}

// Needs an existing wheel: Update and FixedUpdate check for it, and the rest event comes from the
// wheel itself.
void PrizeWheelPage::Step(float deltaTime)
{
    // The wheel turns only while its page shows (a page that is missing does not hold it up).
    const Engine::SceneObject* page = _page.Get();
    if (page && !page->ActiveInHierarchy()) return;
    if (deltaTime > 0.0f) _wheel->Step(deltaTime);
    ShowAngle();
}

// Only z follows the wheel. The other two angles are read back and kept.
void PrizeWheelPage::ShowAngle()
{
    if (Engine::SceneObject* wheel = _wheelObject.Get()) {
        Engine::Vector3 angles = wheel->GetTransform().LocalEulerAngles();
        angles.z = _wheel->Angle();
        wheel->GetTransform().SetLocalEulerAngles(angles);
    }
}

void PrizeWheelPage::ShowField(bool shown)
{
    for (auto& view : _hidden) SetShown(view, shown);
}

// The field returns before the page goes, and the bonus music gives way to the configured track.
void PrizeWheelPage::HandOver(const WheelPrize&)
{
    ShowField(true);
    SetShown(_page, false);
    _wheel->ResetMove();
    // Drawn directly because Step returns early once the page is hidden, which would leave the old
    // angle on the wheel.
    ShowAngle();
    SlotsMachineController& machine = *_context.machine;
    machine.StopSound("BonusGamePopupBackground");
    machine.StopSound("Background");
    machine.PlaySound(_setup.handOverMusic, {true, 1.0f, 0.0f});
}

// May follow HandOver, since showing the field and hiding the page a second time changes nothing.
void PrizeWheelPage::Close()
{
    _subscriptions.clear();
    ShowField(true);
    SetShown(_page, false);
}

// ---- FreeSpinChoicePage ----

namespace {
// Prizes are dealt in the order of the offers, so a button's index is also its prize's index. With
// offers of 10 spins at 3 and 5 spins at 6, index 1 wins 5 at 6.
PickBonus::Setup ChoiceDeal(const FreeSpinChoiceSetup& setup)
{
    PickBonus::Setup deal;
    for (const auto& offer : setup.offers) deal.prizes.push_back({0, offer.freeSpins, offer.multiplier});
    // The offers stand in their places, and the first pick is the choice.
    deal.shuffle = std::make_shared<FixedPickOrder>();
    deal.winRule = std::make_shared<FirstPickWins>();
    return deal;
}
} // namespace

// ChoiceDeal reads the member _setup, as the parameter has already been moved from. This needs
// _setup to be declared before _pick in the class.
FreeSpinChoicePage::FreeSpinChoicePage(FreeSpinChoiceSetup setup) : _setup(std::move(setup)), _pick(ChoiceDeal(_setup))
{}

FreeSpinChoicePage::~FreeSpinChoicePage() = default;

void FreeSpinChoicePage::Open(const BonusPageContext& context)
{
    _context = context;
    SlotsMachineController& machine = *_context.machine;
    // Dealt before the buttons are connected, with one place per offer, so each index they send
    // has a prize behind it.
    _pick.Deal(static_cast<int>(_setup.offers.size()), machine.GetEngine().Random());
    _page = FindPage(_context, _setup.page);
    if (Engine::SceneObject* page = _page.Get()) {
        for (std::size_t i = 0; i < _setup.offers.size(); ++i) {
            const auto button = FindInView<Engine::Button>(*page, _setup.offers[i].button, _setup.page);
            if (Engine::Button* b = button.Get()) {
                const int index = static_cast<int>(i);
                _subscriptions.push_back(b->onClick.Connect([this, index] { SetButtonValue(index); }));
            }
        }
        page->SetActive(true);
        page->GetTransform().SetAsLastSibling();
    }
    machine.PlaySound("MessagePopup");
    machine.StopSound("Background");
    machine.PlaySound("DevilSpinPopup", {true, 1.0f, 0.0f});
}

// A press that Pick refuses, or that leaves no winner, changes nothing and the page stays open.
void FreeSpinChoicePage::SetButtonValue(int index)
{
    if (!_pick.Pick(index) || !_pick.Won()) return;
    SetShown(_page, false);
    SlotsMachineController& machine = *_context.machine;
    for (const char* sound : {"DevilSpinPopup", "BonusGamePopupBackground", "Background"}) machine.StopSound(sound);
    machine.PlaySound("FreeSpinBG", {true, 1.0f, 0.0f});
    const PickPrize& won = *_pick.Won();
    // Called last, when the page is hidden and the music switched, so whatever it starts finds the
    // choice already put away.
    if (_context.done) _context.done(BonusResult{won.count, won.multiplier});
}

// Dropping the subscriptions cuts the buttons off from SetButtonValue, and the next Open connects
// them again.
void FreeSpinChoicePage::Close()
{
    _subscriptions.clear();
    SetShown(_page, false);
}

} // namespace Tarvolim::Slots
