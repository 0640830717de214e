/*
 * Plays a wheel of up to three drums, spun one after another from the outside in. The wheel's
 * intro event moves it to the player's banner, StartWheel fades it in, and the title's event
 * starts the first drum. StartBrum picks the sector at once, Update runs the timers, StopSpinning
 * turns the drum to that sector, and EndRotation brings control to StopBrum, which goes on to the
 * next drum or to Win. SetWinResult must come before the first drum starts, because its number
 * decides each stop. Delays and fades share one tween group, so StopTweens halts them together.
 */
#include "games/fish/play/effects/FortuneWheelVFX.h"

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/objects/Math.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/helpers/OnBehaviourHandler.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/fish/shell/helpers/SpriteTexts.h"

#include <string>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace {

using Tuzmerel::Helpers::AlphaColorControl;
using Tuzmerel::Helpers::ColorCollection;
using Tuzmerel::Helpers::InternalTools;

constexpr int MAX_SECTORS = 8;
// Outermost first. The position in this list also picks the drum's list of multipliers, and BODIES
// follows the same order so the pointer moves inwards with the drums.
constexpr const char* DRUMS[] = {"Wheelobj/WheelBase/Circle_Out", "Wheelobj/WheelBase/Circle_Mid",
                                 "Wheelobj/WheelBase/Circle_In"};
constexpr const char* BODIES[] = {"Pointer_Body_Out", "Pointer_Body_Mid", "Pointer_Body_In"};

template <class T>
T* ComponentOf(Engine::SceneObject* object)
{
    return object ? object->GetComponent<T>() : nullptr;
}

void Trigger(Engine::SceneObject* object, const char* trigger)
{
    if (auto* animator = ComponentOf<Engine::Animator>(object)) animator->SetTrigger(trigger);
}

void Fade(std::unique_ptr<AlphaColorControl>& fader, bool isOn, bool isFast)
{
    if (!fader) return;
    if (isFast)
        isOn ? fader->ShowAbruptly() : fader->HideAbruptly();
    else
        isOn ? fader->Show() : fader->Hide();
}

} // namespace

// ---- pointer

FortuneWheelBonusVFX::Pointer::Pointer(Engine::TweenFactory& tweens, Engine::Transform& pointer)
{
    // A body that is not found still takes its place in the list, so the indexes keep matching the
    // drums.
    for (const char* body : BODIES) _pointers.emplace_back(FindUnder(&pointer.GetSceneObject(), body));
    _pointerHead = FindUnder(&pointer.GetSceneObject(), "Pointer_Head");
    _pointerHeadFire = FindUnder(&pointer.GetSceneObject(), "Pointer_Head/Pointer_HeadFire");
    _alphaColorSelfObj =
        std::make_unique<AlphaColorControl>(tweens, pointer.GetSceneObject(), true, ColorCollection::All, 10);
    SetPointHend(false);
    ActivationCurrentPoint();
}

// Detaches the handler, which captures `this` while the scene object it is attached to may live
// on.
FortuneWheelBonusVFX::Pointer::~Pointer() { ChangePointer(nullptr); }

// The fire lies under the head in the scene, so just the head's renderer is turned off; hiding the
// whole head would hide the fire too.
void FortuneWheelBonusVFX::Pointer::SetPointHend(bool isFire)
{
    ShowObject(_pointerHead.Get(), true);
    if (Engine::SceneObject* head = _pointerHead.Get()) {
        if (auto* renderer = head->GetComponent<Engine::SpriteRenderer>()) renderer->SetEnabled(!isFire);
    }
    ShowObject(_pointerHeadFire.Get(), isFire);
}

// Stays on the last body once it is reached.
void FortuneWheelBonusVFX::Pointer::NextPoint()
{
    if (_currentPoint >= static_cast<int>(_pointers.size()) - 1) return;
    ++_currentPoint;
    ActivationCurrentPoint();
}

void FortuneWheelBonusVFX::Pointer::ActivationCurrentPoint()
{
    for (std::size_t i = 0; i < _pointers.size(); ++i)
        ShowObject(_pointers[i].Get(), static_cast<int>(i) == _currentPoint);
    ChangePointer(_pointers.empty() ? nullptr : _pointers[static_cast<std::size_t>(_currentPoint)].Get());
}

// The old body's handler is removed before the references change, so one body at a time can call
// InvokeCallback. A null body just detaches.
void FortuneWheelBonusVFX::Pointer::ChangePointer(Engine::SceneObject* body)
{
    if (OnBehaviourHandler* previous = _onBehaviourPoint.Get()) previous->OnAnimationsEvent.Remove(_pointHandle);
    _pointHandle = {};
    _animatorPoint = ComponentOf<Engine::Animator>(body);
    _onBehaviourPoint = ComponentOf<OnBehaviourHandler>(body);
    if (OnBehaviourHandler* handler = _onBehaviourPoint.Get())
        _pointHandle = handler->OnAnimationsEvent.Add([this] { InvokeCallback(); });
}

// The callback waits for the body's animation event, and a new call replaces one that is still
// waiting.
void FortuneWheelBonusVFX::Pointer::StartPointAnimations(std::function<void()> callback)
{
    _callback = std::move(callback);
    if (Engine::Animator* animator = _animatorPoint.Get()) animator->SetTrigger("Select");
}

void FortuneWheelBonusVFX::Pointer::InvokeCallback()
{
    // Taken out before the call, so it runs once and may itself store a new callback.
    if (auto callback = std::exchange(_callback, {})) callback();
}

void FortuneWheelBonusVFX::Pointer::SetShown(bool shown, bool isFast) { Fade(_alphaColorSelfObj, shown, isFast); }

// ---- sectors

FortuneWheelBonusVFX::Odds::Odds(Engine::TweenFactory& tweens, Engine::Transform& sector)
    : _tweens(&tweens), _self(sector.GetSceneObject()), _base(FindUnder(&sector.GetSceneObject(), "OddsBase")),
      _arrow(FindUnder(&sector.GetSceneObject(), "OddsArrow")),
      _textOdds(FindUnder(&sector.GetSceneObject(), "OddsText"))
{
    // The base is the mark of the chosen sector: hidden here, shown by Drop once the drum has
    // stopped.
    ShowObject(_base.Get(), false);
}

FortuneWheelBonusVFX::Odds::~Odds() = default;
FortuneWheelBonusVFX::Odds::Odds(Odds&&) noexcept = default;
FortuneWheelBonusVFX::Odds& FortuneWheelBonusVFX::Odds::operator=(Odds&&) noexcept = default;

void FortuneWheelBonusVFX::Odds::SetText(int number)
{
    _numberOdds = number;
    ShowObject(_arrow.Get(), false);
    ShowObject(_textOdds.Get(), true);
    if (auto* text = ComponentOf<Engine::TextMesh>(_textOdds.Get())) text->text = std::to_string(number);
}

void FortuneWheelBonusVFX::Odds::ClearText()
{
    // -1 stands for no number; CheckOdds reports such a sector as not being a win.
    _numberOdds = -1;
    ShowObject(_arrow.Get(), false);
    if (auto* text = ComponentOf<Engine::TextMesh>(_textOdds.Get())) text->text.clear();
}

void FortuneWheelBonusVFX::Odds::SetActiveStatus(bool isOn, bool isFast)
{
    Engine::SceneObject* self = _self.Get();
    if (!self) return;
    // The fader is built on first use and kept, so later calls work on the same one.
    if (!_alphaColorOdds)
        _alphaColorOdds = std::make_unique<AlphaColorControl>(*_tweens, *self, false, ColorCollection::All, 10);
    Fade(_alphaColorOdds, isOn, isFast);
}

void FortuneWheelBonusVFX::Odds::Drop() { ShowObject(_base.Get(), true); }

// ---- drums

FortuneWheelBonusVFX::Brum::Brum(Engine::TweenFactory& tweens, Engine::IRandom& random, Engine::Transform& drum,
                                 Pointer& pointer)
    : _tweens(tweens), _random(random), _self(drum.GetSceneObject()), _pointer(pointer)
{
    // _oddsArrow and _select point into this vector. It is filled completely before any such
    // pointer is taken and must not grow afterwards.
    _odds.reserve(MAX_SECTORS);
    for (int i = 0; i < MAX_SECTORS; ++i) {
        Engine::Transform* sector = drum.Find("Odds_" + std::to_string(i));
        // Sectors are numbered from 0 without gaps: the first missing one ends the search.
        if (!sector) break;
        _odds.emplace_back(tweens, *sector);
    }
    const int count = static_cast<int>(_odds.size());
    for (int i = 0; i < count; ++i) {
        // Whole-number division: 8 sectors are 45 degrees apart, so sector 3 sits at 135, while 7
        // would be 51 apart. An empty drum skips the loop and never divides by zero.
        _odds[static_cast<std::size_t>(i)].SectionAngle = static_cast<float>(360 / count * i);
        // Sectors 1, 3, 5 and 7 are arrows, leading on to the next drum; the even ones carry the
        // multipliers.
        if (i % 2 == 1) _oddsArrow.push_back(&_odds[static_cast<std::size_t>(i)]);
    }
}

Engine::Transform* FortuneWheelBonusVFX::Brum::Transform() const
{
    Engine::SceneObject* self = _self.Get();
    return self ? &self->GetTransform() : nullptr;
}

// Fills the even sectors in order. With 8 sectors the list {10, 20} gives 10, 20, 20, 20; an empty
// list clears all four.
void FortuneWheelBonusVFX::Brum::SetMultipliers(const std::vector<int>& values)
{
    std::size_t index = 0;
    for (std::size_t i = 0; i < _odds.size(); i += 2) {
        if (values.empty()) {
            _odds[i].ClearText();
            continue;
        }
        _odds[i].SetText(values[index]);
        // A shorter list repeats its last value.
        if (index + 1 < values.size()) ++index;
    }
}

void FortuneWheelBonusVFX::Brum::SetActiveStatusOdds(bool isOn, bool isFast)
{
    for (Odds& odds : _odds) odds.SetActiveStatus(isOn, isFast);
}

// Does nothing while the stopping tween runs, as both would write the same angle.
void FortuneWheelBonusVFX::Brum::Turn(float degrees) const
{
    Engine::Transform* t = Transform();
    if (!t || _rotation.IsActive()) return;
    Engine::Vector3 angles = t->LocalEulerAngles();
    angles.z -= degrees;
    t->SetLocalEulerAngles(angles);
}

void FortuneWheelBonusVFX::Brum::Update(float deltaTime)
{
    if (winDemonstration) Turn(GetSpeed() * deltaTime);
    if (!_isStoped) Turn(GetSpeed() * deltaTime);
}

// More than a getter: while _isStoped is set, each call brakes the drum further, so the slowdown
// depends on the number of calls and not on time. With a brake force of 0.1 a speed of 100 becomes
// 90, then 81. At 0.05 or below it snaps to 0, clears the flag and marks the chosen sector.
float FortuneWheelBonusVFX::Brum::GetSpeed()
{
    if (!_isStoped) return _speedRotation;
    _speedRotation = Engine::Mathf::Lerp(_speedRotation, 0.0f, _brakeForce);
    if (_speedRotation <= 0.05f) {
        _isStoped = false;
        _speedRotation = 0.0f;
        if (_select) _select->Drop();
    }
    return _speedRotation;
}

// Goes with the wheel being turned upside down in RollOver: each stop angle shifts by half a turn,
// so 270 becomes 450 and then 90. An angle of exactly 360 is kept, which is the same direction as
// 0.
void FortuneWheelBonusVFX::Brum::Roll()
{
    for (Odds& odds : _odds) {
        odds.SectionAngle += 180.0f;
        if (odds.SectionAngle > 360.0f) odds.SectionAngle -= 360.0f;
    }
}

// Chooses where the drum will stop and tells whether that is the win. The first sector with the
// number is taken; without one a random arrow is taken, and StopBrum then goes on to the next
// drum.
bool FortuneWheelBonusVFX::Brum::CheckOdds(int number)
{
    _select = nullptr;
    for (Odds& odds : _odds) {
        if (odds.NumberOdds() == number) {
            _select = &odds;
            break;
        }
    }
    if (!_select && !_oddsArrow.empty()) {
        const int last = static_cast<int>(_oddsArrow.size()) - 1;
        _select = _oddsArrow[static_cast<std::size_t>(_random.Range(0, last + 1))];
    }
    // A drum without arrows stops where its first sector is.
    if (!_select && !_odds.empty()) _select = &_odds.front();
    return _select && _select->NumberOdds() != -1;
}

void FortuneWheelBonusVFX::Brum::RotateWheel()
{
    Engine::Transform* t = Transform();
    if (!t) return;
    // 720 looks the same as 0 but gives the tween a long way down: a sector at 135 is reached
    // after 585 degrees, one at 0 after two full turns. The drum leaves its spinning angle at once
    // for this start.
    t->SetLocalEulerAngles({0.0f, 0.0f, 720.0f});
    const float to = _select ? _select->SectionAngle : 0.0f;
    _rotation.Kill();
    _rotation = _tweens.DOLocalRotate(*t, {0.0f, 0.0f, to}, STOP_SECONDS, Engine::RotateMode::FastBeyond360)
                    .SetEase(Engine::Ease::OutQuad)
                    .SetTarget(*t)
                    .OnComplete([this] {
                        // The pointer's animation has to start before EndRotation is raised,
                        // because StopBrum may answer that event by moving the pointer to the next
                        // body.
                        _pointer.StartPointAnimations([this] { StopedBrum(); });
                        _speedRotation = 0.0f;
                        _isStoped = false;
                        if (_select) _select->Drop();
                        EndRotation.Raise();
                    });
}

// ---- the wheel

FortuneWheelBonusVFX::FortuneWheelBonusVFX(VFXController& controller, const Data::VFXInfo* info,
                                           Engine::Transform* parent, Engine::Vector3 fishPosition, Player* player,
                                           const std::vector<std::vector<int>>& multipliers)
    : VFXBase(controller, info, parent), _player(player)
{
    Engine::Runtime* engine = controller.GetEngine();
    Engine::SceneObject* self = _selfObject.Get();
    if (!engine || !self) {
        // Without its art nothing would end the wheel: it ends on the next frame.
        Engine::Log::Error("fortune wheel without its view");
        EndAfter(false, 0.0f);
        return;
    }
    _tweens = NewGameTweenGroup(*engine);
    if (Engine::SceneObject* pointer = Child("Wheelobj/Pointer"))
        _pointer = std::make_unique<Pointer>(*_tweens, pointer->GetTransform());
    // Each drum needs the pointer, so without one no drum is built and StartBrum goes straight to
    // Win. A drum whose art is absent is skipped, and the others still take the list of their own
    // position.
    for (std::size_t i = 0; i < std::size(DRUMS) && _pointer; ++i) {
        Engine::SceneObject* drum = Child(DRUMS[i]);
        if (!drum) continue;
        auto brum = std::make_unique<Brum>(*_tweens, engine->Random(), drum->GetTransform(), *_pointer);
        // A configuration with fewer lists than drums leaves the others without values.
        brum->SetMultipliers(i < multipliers.size() ? multipliers[i] : std::vector<int>{});
        // The sectors start hidden and are faded in by StartWheel.
        brum->SetActiveStatusOdds(false, true);
        _brum.push_back(std::move(brum));
    }
    if (Engine::SceneObject* ingot = Child("Wheelobj/WheelBase/Ingot"))
        _alphaColorIngot = std::make_unique<AlphaColorControl>(*_tweens, *ingot, true, ColorCollection::All, 10);
    ShowObject(Child("Tap_Preview"), false);
    self->GetTransform().SetPosition(fishPosition);
    Subscribe(ComponentOf<OnBehaviourHandler>(Child("Wheelobj")), [this] {
        // The intro's event: the wheel flies to its seat, then opens.
        if (std::exchange(_moved, true) || !_selfObject) return;
        // Without a player or a banner the target is the wheel's own position, so the one-second
        // move still runs and still opens the wheel.
        Engine::Transform* banner = _player ? _player->BonusBannerTransform() : nullptr;
        const Engine::Vector3 at = _selfObject->GetTransform().Position();
        const Engine::Vector3 to = banner ? banner->Position() : at;
        MoveSecqence(_selfObject->GetTransform(), {to.x, to.y, at.z}, 1.0f, [this] { StartWheel(); });
    });
    Subscribe(ComponentOf<OnBehaviourHandler>(Child("MaxAwardTitle")), [this] {
        // The flag makes a repeated animation event harmless; a second StartBrum would attach
        // another EndRotation handler.
        if (std::exchange(_started, true)) return;
        StartBrum();
        ShowObject(Child("MaxAwardTitle"), false);
        if (Engine::SceneObject* tap = Child("Tap_Preview")) {
            const Engine::Vector2 size = _vfxController->Context().gameSize ? _vfxController->Context().gameSize()
                                                                            : Engine::Vector2{1920.0f, 1080.0f};
            Engine::Transform& t = tap->GetTransform();
            t.SetPosition({size.x / 2.0f, size.y / 2.0f, t.Position().z});
        }
    });
    Subscribe(ComponentOf<OnBehaviourHandler>(Child("Wheelobj/WheelBase/Ingot")), [this] { IngotEvent(); });
}

FortuneWheelBonusVFX::~FortuneWheelBonusVFX()
{
    // First of all, so that no delayed action runs while the members it uses are being taken down.
    StopTweens();
    // The handlers sit on scene objects that may outlive this effect, and their actions capture
    // `this`.
    for (auto& [handler, handle] : _handles) {
        if (OnBehaviourHandler* h = handler.Get()) h->OnAnimationsEvent.Remove(handle);
    }
    // The drums and the pointer hold faders of this group: they go first.
    _brum.clear();
    _pointer.reset();
    _alphaColorIngot.reset();
    _alphaColorSelf.reset();
}

void FortuneWheelBonusVFX::Subscribe(OnBehaviourHandler* handler, std::function<void()> action)
{
    // The handler is kept as a reference next to its handle, so the destructor can tell whether it
    // still exists.
    if (handler) _handles.emplace_back(handler, handler->OnAnimationsEvent.Add(std::move(action)));
}

void FortuneWheelBonusVFX::StopTweens()
{
    if (_tweens) _tweens->Kill();
}

// The argument is ignored and the base is always told to force. Clearing the flags leaves Update
// with nothing to do if it is called again.
void FortuneWheelBonusVFX::Dispose(bool)
{
    StopTweens();
    _isBrumUpdate = _isTotalWinRot = _isTimer = false;
    VFXBase::Dispose(true);
}

// Shows the wheel upside down. The ingot lies under it and is set upright after the wheel has
// turned, otherwise it would be turned along. The drums' angles shift too, so RotateWheel still
// stops at the right sector.
void FortuneWheelBonusVFX::RollOver()
{
    if (Engine::SceneObject* wheel = Child("Wheelobj")) {
        Engine::Transform& t = wheel->GetTransform();
        const Engine::Vector3 angles = t.LocalEulerAngles();
        t.SetLocalEulerAngles({angles.x, angles.y, 180.0f});
    }
    if (Engine::SceneObject* ingot = Child("Wheelobj/WheelBase/Ingot")) ingot->GetTransform().SetEulerAngles({});
    for (auto& brum : _brum) brum->Roll();
}

void FortuneWheelBonusVFX::SetWinResult(int number, double totalWin)
{
    _winNamber = number;
    _totalWin = totalWin;
}

void FortuneWheelBonusVFX::MoveSecqence(Engine::Transform& object, Engine::Vector3 target, float time,
                                        std::function<void()> action)
{
    // A move still under way is dropped together with its action.
    _sequenceMove.Kill();
    _sequenceMove =
        _tweens->Sequence()
            .Append(
                _tweens->DOMove(object, {target.x, target.y, object.Position().z}, time).SetEase(Engine::Ease::Flash))
            .AppendCallback([action = std::move(action)] {
                if (action) action();
            })
            .SetTarget(object);
}

void FortuneWheelBonusVFX::StartWheel()
{
    for (auto& brum : _brum) brum->SetActiveStatusOdds(true, false);
    if (_alphaColorIngot) {
        _alphaColorIngot->Show([this] {
            ShowObject(Child("MaxAwardTitle"), true);
            _vfxController->PlaySound("WheelMaxWin");
        });
    }
    if (_pointer) _pointer->SetShown(true, false);
}

void FortuneWheelBonusVFX::StartBrum()
{
    // With no drum to spin the result is shown at once.
    if (_brum.empty()) {
        Win();
        return;
    }
    _isDrumSlows = false;
    _isBrumUpdate = true;
    _vfxController->PlaySound("WheelSpin1");
    // Replaces the handle left from the previous drum. StopSpinning kills it, so a drum stopped
    // within 1.8 seconds does not play the second sound late.
    _sequenceSound.Kill();
    _sequenceSound = InternalTools::DoActionDelayed(
        *_tweens, [this] { _vfxController->PlaySound("WheelSpin2"); }, 1.8f);
    _isTimer = true;
    Brum& brum = *_brum[static_cast<std::size_t>(_currentBrum)];
    // The outcome is settled as the spin starts; the countdown just decides when the drum is
    // brought to rest.
    _isGainIsAchieved = brum.CheckOdds(_winNamber);
    _endRotationHandle = brum.EndRotation.Add([this] { StopBrum(); });
    ShowObject(Child("Tap_Preview"), _player && _player->IsLocal());
}

void FortuneWheelBonusVFX::Update()
{
    Engine::Runtime* engine = _vfxController->GetEngine();
    const float dt = engine ? engine->GetTime().DeltaTime() : 0.0f;
    if (_isBrumUpdate && !_brum.empty()) _brum[static_cast<std::size_t>(_currentBrum)]->Update(dt);
    if (_isTotalWinRot) {
        for (auto& brum : _brum) brum->Update(dt);
    }
    // Two timers in a row while a drum spins: first the wait before the countdown, then the
    // countdown itself, which ends in StopSpinning. StartBrum switches them on for each drum.
    if (!_isTimer) return;
    if (!_isStartTimer) {
        _timeActivationTimer -= dt;
        if (_timeActivationTimer <= 0.0f) {
            // Set again for the next drum, which therefore waits one second before its countdown.
            _timeActivationTimer = 1.0f;
            SetPreShootingStatus(true);
        }
        return;
    }
    _timerToStopRoll -= dt;
    if (_timerToStopRoll <= 0.0f) {
        _isStartTimer = false;
        StopSpinning();
    }
}

void FortuneWheelBonusVFX::SetPreShootingStatus(bool on)
{
    // The countdown is shown to the local player alone, but the timer state below is set for
    // everyone, so other players' wheels stop by themselves as well.
    if (_player && _player->IsLocal()) ShowObject(Child("Timer"), on);
    auto* text = ComponentOf<Tuzmerel::Helpers::SpriteRendererBasedText>(Child("Timer/Text_TimerNumber"));
    _isStartTimer = on;
    _timerToStopRoll = on ? COUNTDOWN_SECONDS : 0.0f;
    if (!text) return;
    // The countdown shows 5 to 0 over twice the time the drum is given.
    if (on)
        text->SetText(0, true, {}, 10.0f, 5, false, false);
    else
        text->Clean(true);
}

void FortuneWheelBonusVFX::StopSpinning()
{
    if (_brum.empty()) return;
    _isDrumSlows = true;
    // Ends the countdown however the stop came about, so Update cannot ask for a second one.
    _isTimer = false;
    SetPreShootingStatus(false);
    ShowObject(Child("Tap_Preview"), false);
    _sequenceSound.Kill();
    _vfxController->StopSound("WheelSpin1");
    _vfxController->StopSound("WheelSpin2");
    _vfxController->PlaySound("WheelStop");
    _vfxController->PlaySound("WheelPress");
    if (auto* particles = ComponentOf<Engine::ParticleSystem>(Child("ClikFBX"))) particles->Play();
    // From here the tween turns the drum; its completion raises EndRotation and leads to StopBrum.
    _brum[static_cast<std::size_t>(_currentBrum)]->RotateWheel();
}

void FortuneWheelBonusVFX::StopBrum()
{
    Brum& brum = *_brum[static_cast<std::size_t>(_currentBrum)];
    // Removed before anything else: StartBrum attaches a fresh handler to whichever drum comes
    // next.
    brum.EndRotation.Remove(_endRotationHandle);
    _endRotationHandle = {};
    _vfxController->StopSound("WheelStop");
    _vfxController->PlaySound("WheelValue");
    _isBrumUpdate = false;
    // The last drum ends the game even without a match. If the number is on the middle drum, the
    // outer one stops on an arrow, the middle one is spun and wins, and the inner one is never
    // started.
    if (_isGainIsAchieved || _currentBrum >= static_cast<int>(_brum.size()) - 1) {
        Win();
        return;
    }
    // The index moves first, because StartBrum works on the drum it names.
    NextBrrum();
    StartBrum();
    if (_pointer) _pointer->NextPoint();
}

// The checks read the drum being left: the outer one makes the frame glow, the middle one sets the
// pointer's head on fire. The index goes up last for that reason.
void FortuneWheelBonusVFX::NextBrrum()
{
    if (_currentBrum == 0) Trigger(Child("Wheelobj/WheelBase/Frame"), "Glow");
    if (_currentBrum == 1 && _pointer) _pointer->SetPointHend(true);
    ++_currentBrum;
}

// An ordinary win shows its number and starts the ending together. The top prize leaves both to
// the ingot's animation events.
void FortuneWheelBonusVFX::Win()
{
    if (_winNamber != GRAND_PRIZE) {
        ShowWin();
        EndBonus();
        return;
    }
    _vfxController->PlaySound("WheelGrandPrize");
    ShowObject(Child("Wheelobj/WheelBase/Sparks"), true);
    Trigger(Child("Wheelobj/WheelBase/Ingot"), "BigWin");
    // Opens the count in IngotEvent, where the first event shows the win and the second spins all
    // the drums and starts the ending.
    _ingotEvents = 0;
}

void FortuneWheelBonusVFX::IngotEvent()
{
    // Counted only once the top prize's ingot show has begun.
    if (_ingotEvents < 0) return;
    ++_ingotEvents;
    if (_ingotEvents == 1) {
        ShowWin();
    } else if (_ingotEvents == 2) {
        _isTotalWinRot = true;
        for (std::size_t i = 0; i < _brum.size(); ++i) {
            // Neighbouring drums get opposite values: true for the first and third, false for the
            // second.
            _brum[i]->VictoriousSpin(i % 2 == 0);
            _brum[i]->winDemonstration = true;
        }
        EndBonus();
    }
}

void FortuneWheelBonusVFX::ShowWin()
{
    // The flag keeps the win from being shown, and the player from being credited, more than once.
    if (std::exchange(_winShown, true) || !_selfObject) return;
    const auto entries = Helpers::Math::ToEntries(_totalWin, true);
    Engine::Transform& self = _selfObject->GetTransform();
    Engine::SceneObject* number =
        _vfxController->Show3DNumber(entries, "BigFishWinNumbers", self.Position(), 100.0f, true,
                                     Tuzmerel::Helpers::ObjectSorting::SortingLayer::Layer7, 10);
    if (number) {
        PutOnPlate(*number, self);
        if (auto* text = number->GetComponent<Tuzmerel::Helpers::SpriteRendererBasedText>()) text->isCentering = true;
    }
    InternalTools::DoActionDelayed(
        *_tweens,
        [this, ref = Engine::Ref<Engine::SceneObject>(number), entries] {
            if (ref.Get()) _vfxController->FadeOutAndDestroy(ref.Get());
            // The player is credited when the number starts to fade, and also if the number was
            // not made or has already gone.
            if (_player) _player->Won(static_cast<double>(entries));
        },
        1.5f);
}

void FortuneWheelBonusVFX::EndBonus()
{
    // An ordinary win starts this delay together with ShowWin's 1.5 seconds, so the wheel begins
    // to fade 1.5 seconds after the player has been credited.
    InternalTools::DoActionDelayed(
        *_tweens,
        [this] {
            _vfxController->PlaySound("BonusFinish");
            Engine::SceneObject* self = _selfObject.Get();
            // With the view already gone there is nothing to fade, and the effect ends directly.
            if (!self) {
                EndNow();
                return;
            }
            // Kept as a member because the fade has to last beyond this call, until it ends the
            // effect.
            _alphaColorSelf = std::make_unique<AlphaColorControl>(*_tweens, *self, false, ColorCollection::All, 15);
            _alphaColorSelf->Hide([this] { EndNow(); });
        },
        3.0f);
}

} // namespace Quastrodel::Tuzmerel::Gameplay
