/*
 * Plays a boss bonus show as a chain of handoffs between animation events, tweens and the frame
 * update. The constructor starts the boss's death show and subscribes Rise; Rise leads to
 * Explosion, and that to StormStart. From then on Update launches small phoenixes, shakes the
 * screen and steps the shown counter towards the count set from outside. LastExplosion stops the
 * launches and queues the closing flight, which ends in FadeOut and disposal. The tween callbacks
 * and Update talk to each other through flags such as _isAddHits and _isHits.
 */
#include "games/fish/play/effects/PhoenixBonusVFX.h"

#include "engine/app/Engine.h"
#include "engine/core/Clock.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/effects/BonusVFXInfo.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/objects/IObjectBase.h"
#include "games/fish/shell/helpers/OnBehaviourHandler.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/fish/shell/helpers/SpriteTexts.h"
#include "games/fish/shell/net/NetworkVector2.h"
#include "games/fish/shell/helpers/InternalTools.h"

#include <algorithm>
#include <string>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace {

Engine::Vector3 Lerp(Engine::Vector3 from, Engine::Vector3 to, float t)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t};
}

} // namespace

PhoenixBonusVFX::PhoenixBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent,
                                 IObjectBase& boss)
    : BossBonusVFXBase(controller, info, parent),
      _smallPhoenix(BonusVFXInfo(&controller, Networking::BonusType::PhoenixBonus, Data::VFXInfo::VFXType::Impact))
{
    // The scale found here is the rest size that each counter pulse grows from and returns to;
    // without the part it stays at one.
    if (Engine::SceneObject* hits = Part("Hits")) _sizeCentr = hits->GetTransform().LocalScale();
    ShowPart("", false);
    // Connected before the death show starts, so a destroyed event raised during that call is not
    // missed.
    Keep(boss.DestroyedEvent.Connect([this](IObjectBase&) {
        _vfxController->PlaySound("FeatherAppearance");
        ShowPart("", true);
    }));
    const Engine::Vector2 at = StartBossDeathShow(controller, boss, ViewParent());
    if (Engine::SceneObject* centre = Part("Centr")) centre->GetTransform().SetPosition({at.x, at.y, 0.0f});
    _riseSubscription = OnEvent("", [this] { Rise(); });
}

PhoenixBonusVFX::~PhoenixBonusVFX()
{
    // The big phoenix is spawned beside the view, not under it, so it has to be destroyed
    // separately.
    if (Engine::SceneObject* big = _phoenixBig.Get()) Engine::Destroy(*big);
}

// Spawned objects get the view's parent as their own, which keeps them out of the view's scale and
// movement. Null once the view object is gone.
Engine::Transform* PhoenixBonusVFX::ViewParent() const
{
    Engine::SceneObject* self = _selfObject.Get();
    return self ? self->GetTransform().Parent() : nullptr;
}

void PhoenixBonusVFX::Rise()
{
    // Rise runs once: it gives up its own subscription and puts Explosion on the same event, so
    // the next one moves the show on.
    Drop(_riseSubscription);
    OnEvent("", [this] { Explosion(); });
    Engine::SceneObject* centre = Part("Centr");
    Engine::TweenFactory* tweens = Tweens();
    if (!centre || !tweens) return;
    Engine::Transform& t = centre->GetTransform();
    _sequenceMove.Kill();
    _sequenceMove = tweens->Sequence()
                        .Append(tweens->DOMove(t, _Transform()->Position(), 1.0f))
                        .AppendCallback([this] {
                            // The trigger waits for the end of the one-second move, so the rise
                            // plays with the core already at the view's position.
                            _vfxController->PlaySound("CannonShoot");
                            SetTrigger("", "Rise");
                        })
                        .SetTarget(t);
}

void PhoenixBonusVFX::Explosion()
{
    ShowPart("Centr", false);
    ShowPart("PhoenixExplo", true);
    _vfxController->PlaySound("MassiveExplosion");
    // This handler stays subscribed, so it also hides the part after LastExplosion has shown it a
    // second time.
    OnEvent("PhoenixExplo", [this] { ShowPart("PhoenixExplo", false); });
    // The handler needs its own subscription id to drop itself, but the id exists only after
    // OnEvent returns; the shared value lets it be filled in afterwards. Dropping it keeps the
    // second explosion from starting another storm.
    auto subscription = std::make_shared<std::size_t>(0);
    *subscription = OnEvent("PhoenixExplo", [this, subscription] {
        Drop(*subscription);
        StormStart();
    });
}

void PhoenixBonusVFX::StormStart()
{
    SetTrigger("", "Hits");
    ShowPart("Fire", true);
    _isCreatePhoenixes = true;
    StopLevelMusic();
    // LastExplosion stops this sound by the same name, so the two strings must match.
    _vfxController->PlaySound("BossBackgroundStart4");
}

void PhoenixBonusVFX::Update()
{
    if (Ended()) return;
    const float dt = FrameTime();
    if (_isCreatePhoenixes) {
        // Each timer counts the frame's time before it is read, and the next wait runs from when
        // the last was due: the storm keeps its rhythm in seconds whatever the frames' lengths.
        _timerCreation -= dt;
        // The timer starts at zero, so the first phoenix leaves on the first frame of the storm.
        if (_timerCreation <= 0.0f) {
            LaunchPhoenix();
            Engine::IRandom* random = Random();
            // With 0.04 s left and a frame of 0.1 s the timer reaches -0.06, and a draw of 0.3
            // leaves 0.24. The floor at zero drops any larger debt, so a long frame launches one
            // phoenix, not a burst.
            _timerCreation = std::max(_timerCreation + (random ? random->Range(0.1f, 0.5f) : 0.3f), 0.0f);
        }
        _timerShake -= dt;
        if (_timerShake <= 0.0f) {
            _vfxController->ShakeScreen(1.0f, {7.0f, 7.0f, 0.0f});
            _timerShake = std::max(_timerShake + 1.0f, 0.0f);
        }
    }
    // The shown number climbs one at a time: if the count jumps from 3 to 8, five steps follow. A
    // lower count never takes it back.
    if (_numberOfHits < _currentNumberOfHits && _isAddHits) CountStep(!_isLastExplosion);
    if (Engine::SceneObject* hits = Part("Hits")) {
        Engine::Transform& t = hits->GetTransform();
        const Engine::Vector3 goal = _isHits ? _sizeCentr * _factorScaleHit : _sizeCentr;
        const Engine::Vector3 scale = Lerp(t.LocalScale(), goal, _speedScaleHit * dt);
        t.SetLocalScale({scale.x, scale.y, 0.0f});
    }
}

// Adds one to the counter and closes _isAddHits for two intervals, 0.12 s, before the next step
// may start. With `pulse` the text grows during the first interval; without it _isHits is left
// alone, so that FinalPulse can hold it.
void PhoenixBonusVFX::CountStep(bool pulse)
{
    _sequenceHits.Kill();
    _vfxController->PlaySound("PhoenixScoreCount1");
    ShowPart("Hits", true);
    ++_numberOfHits;
    if (Engine::SceneObject* text = Part("Hits/Text_TimerNumber")) {
        if (auto* font = text->GetComponentInChildren<Tuzmerel::Helpers::SpriteRendererBasedText>(true))
            font->SetText(std::to_string(_numberOfHits));
    }
    Engine::TweenFactory* tweens = Tweens();
    // Without tweens the gate stays open and the counter steps once per frame.
    if (!tweens) return;
    Engine::Tween sequence = tweens->Sequence();
    if (pulse) {
        _isHits = true;
        _isAddHits = false;
        sequence.AppendInterval(COUNT_STEP).AppendCallback([this] { _isHits = false; });
    } else {
        _isAddHits = false;
        sequence.AppendInterval(COUNT_STEP);
    }
    _sequenceHits = sequence.AppendInterval(COUNT_STEP).AppendCallback([this] { _isAddHits = true; });
}

void PhoenixBonusVFX::LaunchPhoenix()
{
    Engine::Runtime* engine = _vfxController->GetEngine();
    if (!_smallPhoenix || !engine) return;
    Engine::SceneObject* phoenix = _vfxController->SpawnVFXObject(_smallPhoenix->prefab, ViewParent());
    if (!phoenix) return;
    const Engine::Vector2 size = GameSize();
    Engine::IRandom& random = engine->Random();
    const float r = random.Range(0.5f, 2.0f);
    const float y = random.Range(0.0f, size.y);
    Engine::Transform& t = phoenix->GetTransform();
    // Starts between 50 and 200 units left of the field; with the random duration this gives each
    // phoenix its own speed.
    t.SetPosition({-100.0f * r, y, t.Position().z});
    const float duration = random.Range(0.7f, 1.3f);
    // Each small phoenix flies on its own and goes when it has crossed.
    auto& tweens = GameTweens(*engine);
    // The callback captures a checked reference and not this effect, so it does not depend on the
    // effect still existing.
    tweens.Sequence()
        .Append(tweens.DOMoveX(t, size.x + 100.0f, duration).SetEase(Engine::Ease::Flash))
        .AppendCallback([ref = Engine::Ref<Engine::SceneObject>(*phoenix)] {
            if (Engine::SceneObject* object = ref.Get()) Engine::Destroy(*object);
        })
        .SetTarget(t);
}

// For a field 1080 high, a point of (-400, 300) is placed at (400, 780).
void PhoenixBonusVFX::CreateExplosions(const std::vector<Networking::NetworkVector2>& positions)
{
    const Engine::Vector2 size = GameSize();
    for (const auto& position : positions) {
        Engine::SceneObject* explosion = _vfxController->SpawnVFXObject(SMALL_EXPLOSION, ViewParent());
        if (!explosion) continue;
        // The explosions' points come mirrored in x: x is negated as well as y turned.
        explosion->GetTransform().SetPosition({-position.x, size.y - position.y, 0.0f});
        if (auto* relay = explosion->GetComponent<OnBehaviourHandler>()) {
            relay->OnAnimationsEvent.Add([ref = Engine::Ref<Engine::SceneObject>(*explosion)] {
                if (Engine::SceneObject* object = ref.Get()) Engine::Destroy(*object);
            });
        }
    }
}

void PhoenixBonusVFX::LastExplosion()
{
    // A repeated call kills the running finale and replaces its big phoenix, so two never play
    // together.
    _sequencePhoenixBig.Kill();
    _isLastExplosion = true;
    _isCreatePhoenixes = false;
    _factorScaleHit = 1.5f;
    Engine::TweenFactory* tweens = Tweens();
    if (!tweens || !_selfObject.Get()) return;
    if (Engine::SceneObject* old = _phoenixBig.Get()) Engine::Destroy(*old);
    Engine::SceneObject* big = _vfxController->SpawnVFXObject(BIG_PHOENIX, ViewParent());
    _phoenixBig = big;
    Engine::Tween sequence = tweens->Sequence();
    // Without the big phoenix the sequence holds no moves, and its callbacks follow each other
    // without the two three-second flights.
    if (big) {
        Engine::Transform& t = big->GetTransform();
        t.SetPosition({0.0f, _Transform()->Position().y + 150.0f, t.Position().z});
        sequence.Append(tweens->DOMoveX(t, 3000.0f, 3.0f).SetEase(Engine::Ease::Flash));
    }
    sequence.AppendCallback([this] {
        ShowPart("PhoenixExplo", true);
        if (Engine::SceneObject* bigPhoenix = _phoenixBig.Get()) {
            if (auto* skeleton = bigPhoenix->GetComponentInChildren<Engine::SkeletonAnimation>(true))
                skeleton->SetTimeScale(1.5f);
        }
        _vfxController->PlaySound("PhoenixAttack1");
        _vfxController->StopSound("BossBackgroundStart4");
        _vfxController->PlaySound("BossBackgroundFinish4");
        OnNamedEvent("PhoenixExplo", [this](const std::string&) { FinalPulse(); });
    });
    if (big) sequence.Append(tweens->DOMoveX(big->GetTransform(), 5200.0f, 3.0f).SetEase(Engine::Ease::Flash));
    _sequencePhoenixBig = sequence.AppendCallback([this] { FadeOut(); });
}

void PhoenixBonusVFX::FinalPulse()
{
    _isHits = true;
    Later(0.4f, [this] {
        _isHits = false;
        _speedScaleHit *= 0.125f;
    });
    Later(1.0f, [this] { _vfxController->PlaySound("BonusFinish"); });
}

void PhoenixBonusVFX::FadeOut()
{
    Engine::TweenFactory* tweens = Tweens();
    Engine::SceneObject* hits = Part("Hits");
    ShowPart("Fire", false);
    if (Engine::SceneObject* big = _phoenixBig.Get()) Engine::Destroy(*big);
    _phoenixBig.Reset();
    if (!tweens || !hits) {
        Dispose(false);
        return;
    }
    // Held in a member so that the fader outlives this call; the effect is disposed only when the
    // fade reports its end.
    _alphaColorHits = std::make_unique<Tuzmerel::Helpers::AlphaColorControl>(
        *tweens, *hits, false, Tuzmerel::Helpers::ColorCollection::All, 10);
    _alphaColorHits->Hide([this] { Dispose(false); });
}

void PhoenixBonusVFX::Dispose(bool force) { EndAfter(force, 3.5f); }

} // namespace Quastrodel::Tuzmerel::Gameplay
