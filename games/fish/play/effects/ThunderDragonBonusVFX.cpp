/*
 * Runs the show in stages switched by flags. The constructor starts the boss's death show and
 * waits for an event; MoveMedal then brings the medal in and turns on `_isSpawnDragons`, which
 * lets Update count down to each wave. When the waves are used up, Finale swaps that flag for
 * `_isDemonstrationWin`, and Update then moves the text and sets off fireworks until a delayed
 * step flies the text to the seat and disposes of the show. SetHits has to come before the first
 * wave is due, as a hit count of 0 leads straight to Finale.
 */
#include "games/fish/play/effects/ThunderDragonBonusVFX.h"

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
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/helpers/OnBehaviourHandler.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/fish/shell/helpers/SpriteTexts.h"

#include <algorithm>
#include <map>
#include <string>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace {

using SortingLayer = Tuzmerel::Helpers::ObjectSorting::SortingLayer;
constexpr const char* TEXT = "Centre/Text_TimerNumber";
constexpr float ROTATIONS[] = {90.0f, 270.0f, 0.0f, 180.0f, 220.0f, 320.0f, 140.0f};

// Turns indices into ROTATIONS into degrees: {3, 4, 2} gives 180, 220 and 0. Indices are not
// checked and must lie in 0 to 6.
std::vector<float> Rotations(std::initializer_list<int> indices)
{
    std::vector<float> out;
    for (int index : indices) out.push_back(ROTATIONS[index]);
    return out;
}

} // namespace

// The number of angles is also the number of dragons in the wave. Update passes the count of waves
// already sent, so the first four waves differ and later ones repeat the four-dragon pattern; a
// negative pattern counts as 0.
std::vector<float> ThunderDragonBonusVFX::WaveRotations(int pattern)
{
    switch (pattern < 0 ? 0 : pattern) {
    case 0: return Rotations({2, 3});
    case 1: return Rotations({0, 1});
    case 2: return Rotations({3, 4, 2});
    default: return Rotations({5, 4, 0, 1});
    }
}

std::vector<float> ThunderDragonBonusVFX::LastWaveRotations() { return Rotations({3, 4, 2, 0}); }

ThunderDragonBonusVFX::ThunderDragonBonusVFX(VFXController& controller, const Data::VFXInfo* info,
                                             Engine::Transform* parent, IObjectBase& boss, Player* player)
    : BossBonusVFXBase(controller, info, parent), _player(player),
      _smallDragon(BonusVFXInfo(&controller, Networking::BonusType::ThunderDragonBonus, Data::VFXInfo::VFXType::Impact))
{
    // The scale found here is the rest size that Update eases back to after each pulse.
    if (Engine::SceneObject* centre = Part("Centre")) _sizeCentr = centre->GetTransform().LocalScale();
    ShowPart("", false);
    ShowPart("LightningThunderDragon", false);
    Keep(boss.DestroyedEvent.Connect([this](IObjectBase&) { ShowPart("", true); }));
    OnEvent("LightningThunderDragon", [this] { ShowPart("LightningThunderDragon", false); });
    // The first wave comes 1 s after spawning is switched on, whatever interval SetHits gave.
    _hitTimerInterval = 1.0f;
    const Engine::Vector2 at = StartBossDeathShow(controller, boss, ViewParent());
    if (Engine::SceneObject* medal = Part("Centre/Medal")) {
        Engine::Transform& t = medal->GetTransform();
        // Only x and y come from the death show; the medal keeps its own depth.
        t.SetPosition({at.x, at.y, t.Position().z});
    }
    // The id is kept so that MoveMedal can drop the subscription the first time it runs.
    _medalSubscription = OnEvent("", [this] { MoveMedal(); });
    if (Engine::SceneObject* text = Part(TEXT)) _demonstrationText.emplace(text->GetTransform(), 40.0f, 170.0f);
}

// Fireworks hang under the view's parent, so destroying the view would leave them behind.
// `_fireworks` also lists the idle ones waiting in `_pullObject`.
ThunderDragonBonusVFX::~ThunderDragonBonusVFX()
{
    // The fireworks go with the show.
    for (auto& firework : _fireworks) {
        if (Engine::SceneObject* object = firework.Get()) Engine::Destroy(*object);
    }
}

Engine::Transform* ThunderDragonBonusVFX::ViewParent() const
{
    Engine::SceneObject* self = _selfObject.Get();
    return self ? self->GetTransform().Parent() : nullptr;
}

void ThunderDragonBonusVFX::MoveMedal()
{
    // Dropped first, so a repeat of the event cannot start the move and the music again.
    Drop(_medalSubscription);
    StopLevelMusic();
    _vfxController->PlaySound("BossBackgroundStart3");
    Later(7.0f, [this] { _vfxController->PlaySound("BossBackgroundFinish3"); });
    Engine::SceneObject* medal = Part("Centre/Medal");
    Engine::TweenFactory* tweens = Tweens();
    if (!medal || !tweens) return;
    Engine::Transform& t = medal->GetTransform();
    const Engine::Vector3 to = _Transform()->Position();
    _sequenceMove.Kill();
    _sequenceMove = tweens->Sequence()
                        .Append(tweens->DOMove(t, {to.x, to.y, t.Position().z}, 1.0f).SetEase(Engine::Ease::Flash))
                        .AppendCallback([this] {
                            ShowPart("LightningThunderDragon", true);
                            PulseMedal();
                            // Waves start only once the medal has arrived, because Update leaves
                            // the wave timer alone until this flag is set.
                            _isSpawnDragons = true;
                        })
                        .SetTarget(t);
}

// Only raises a flag for 0.2 s; the growing and shrinking is done by Update. The old sequence is
// killed first, or its pending step would clear the flag early and cut the new pulse short.
// Without tweens the flag stays down, as nothing would lower it again.
void ThunderDragonBonusVFX::PulseMedal()
{
    Engine::TweenFactory* tweens = Tweens();
    if (!tweens) return;
    _sequenceMultiplier.Kill();
    _isMultiplier = true;
    _sequenceMultiplier =
        tweens->Sequence().AppendInterval(0.2f).AppendCallback([this] { _isMultiplier = false; }).AppendInterval(0.2f);
}

void ThunderDragonBonusVFX::RecordOfMultiplier(int number)
{
    _vfxController->ShakeScreen(1.0f, {15.0f, 15.0f, 0.0f});
    // Stored before ShowMultiplier, which reads the number for both the sound and the text.
    _numberOfMultiplier = number;
    ShowMultiplier();
}

void ThunderDragonBonusVFX::ShowMultiplier()
{
    _vfxController->PlaySound(PowerUpBossHitsSound(_numberOfMultiplier));
    if (Engine::SceneObject* text = Part(TEXT)) {
        // A zero is put in front of the number, so 5 reads "05".
        if (auto* font = text->GetComponent<Tuzmerel::Helpers::SpriteRendererBasedText>())
            font->SetText("0" + std::to_string(_numberOfMultiplier));
    }
    PulseMedal();
}

void ThunderDragonBonusVFX::Update()
{
    if (Ended()) return;
    const float dt = FrameTime();
    if (_isSpawnDragons) {
        _hitTimerInterval -= dt;
        if (_hitTimerInterval <= 0.0f) {
            // Checked before a wave is sent, so the last wave also gets a full interval before the
            // finale. With 2 hits and an interval of 3 s, waves come at 1 s and 4 s, the extra one
            // at 4.5 s and the finale at 7 s.
            if (_hitCurrent >= _hitCount) {
                Finale();
                return;
            }
            _hitTimerInterval = _hitInterval;
            SpawnDragons(WaveRotations(_hitCurrent));
            ++_hitCurrent;
            // The last counted wave is followed by one more after LAST_WAVE_DELAY. The stored
            // multiplier is shown again with both, which repeats the shake, sound and pulse.
            if (_hitCurrent >= _hitCount) {
                RecordOfMultiplier(_numberOfMultiplier);
                Later(LAST_WAVE_DELAY, [this] {
                    SpawnDragons(LastWaveRotations());
                    RecordOfMultiplier(_numberOfMultiplier);
                });
            }
        }
    }
    if (_isDemonstrationWin) {
        if (_demonstrationText) _demonstrationText->Move(dt);
        // Each burst draws the wait until the next one, and the countdown starts on the following
        // frame.
        if (_timerExplo <= 0.0f) {
            if (Engine::IRandom* random = Random()) {
                _timerExplo = random->Range(0.1f, 0.2f);
                const Engine::Vector2 size = GameSize();
                const int count = random->Range(3, 7);
                for (int i = 0; i < count; ++i) {
                    const float x = random->Range(0.0f, size.x);
                    CreatingInPos({x, random->Range(0.0f, size.y)});
                }
            }
        } else {
            _timerExplo -= dt;
        }
    }
    if (Engine::SceneObject* centre = Part("Centre")) {
        Engine::Transform& t = centre->GetTransform();
        const Engine::Vector3 goal =
            _isMultiplier ? Engine::Vector3{1.5f * _sizeCentr.x, 1.5f * _sizeCentr.y, 1.0f} : _sizeCentr;
        // Covers a share of the remaining gap each frame: at dt 0.02 the share is 0.2, so a scale
        // going from 1 to 1.5 reads 1.1 and then 1.18. The cap at 1 keeps a frame longer than 0.1
        // s from overshooting the goal.
        const float k = std::min(1.0f, 10.0f * dt);
        const Engine::Vector3 s = t.LocalScale();
        t.SetLocalScale({s.x + (goal.x - s.x) * k, s.y + (goal.y - s.y) * k, s.z + (goal.z - s.z) * k});
    }
}

void ThunderDragonBonusVFX::Finale()
{
    _isDemonstrationWin = true;
    // Cleared so that Update does not come back here on the next frame.
    _isSpawnDragons = false;
    ShowPart("LightningThunderDragon", true);
    // The multiplier text sits beside the medal under "Centre", not inside it, so it stays visible
    // for the flight to the seat.
    ShowPart("Centre/Medal", false);
    _vfxController->PlaySound("FinalExplosionThunderDragon");
    Later(FINALE_SECONDS, [this] {
        _isDemonstrationWin = false;
        Engine::SceneObject* text = Part(TEXT);
        Engine::TweenFactory* tweens = Tweens();
        // If the text cannot fly, the show is disposed of right away, so it ends on either path.
        if (!text || !tweens || !_player) {
            Dispose(true);
            return;
        }
        _sequenceMove.Kill();
        _sequenceMove = FlyTextToSeat(*tweens, *text, *_player, [this] { Dispose(true); });
    });
}

// Sends one dragon per angle. They all start from the same point and differ only in their turn;
// one that fails to spawn is skipped and the rest still go.
void ThunderDragonBonusVFX::SpawnDragons(const std::vector<float>& rotations)
{
    Engine::Runtime* engine = _vfxController->GetEngine();
    if (!_smallDragon || !engine) return;
    for (const float angle : rotations) {
        Engine::SceneObject* dragon = _vfxController->SpawnVFXObject(_smallDragon->prefab, ViewParent());
        if (!dragon) continue;
        if (auto* sorting = dragon->GetComponentInChildren<Tuzmerel::Helpers::ObjectSorting>(true))
            sorting->sortingLayer = SortingLayer::Layer5;
        Engine::Transform& t = dragon->GetTransform();
        t.SetEulerAngles({0.0f, 0.0f, angle});
        t.SetPosition({960.0f, 540.0f, 0.0f});
        t.SetLocalScale(t.LocalScale() * 2.0f);
        // The model's skeleton is the first skeleton object directly under "Container/Model".
        Engine::Transform* model = t.Find("Container/Model");
        for (std::size_t i = 0; model && i < model->ChildCount(); ++i) {
            Engine::SceneObject& child = model->GetChild(i)->GetSceneObject();
            auto* skeleton = child.GetComponent<Engine::SkeletonAnimation>();
            if (!skeleton) continue;
            // Only the first skeleton found is sped up, reset to scale 1 and put on its own layer;
            // the break leaves its siblings as they are.
            skeleton->SetTimeScale(3.0f);
            child.GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
            if (auto* sorting = child.GetComponent<Tuzmerel::Helpers::ObjectSorting>())
                sorting->sortingLayer = SortingLayer::Layer4;
            break;
        }
        // Each dragon goes on its own once it has crossed.
        Tuzmerel::Helpers::InternalTools::DoActionDelayed(
            GameTweens(*engine),
            [ref = Engine::Ref<Engine::SceneObject>(*dragon)] {
                // Holds a ref and not `this`, so it works even after the show has gone, and does
                // nothing if the dragon went first.
                if (Engine::SceneObject* object = ref.Get()) Engine::Destroy(*object);
            },
            DRAGON_SECONDS);
    }
}

void ThunderDragonBonusVFX::CreatingInPos(Engine::Vector2 position)
{
    Engine::SceneObject* firework = nullptr;
    // Takes the firework that has been idle longest and passes over refs whose object is gone; a
    // new one is spawned only when the pool runs out.
    while (!firework && !_pullObject.empty()) {
        firework = _pullObject.front().Get();
        _pullObject.pop_front();
    }
    if (firework) {
        firework->SetActive(true);
    } else {
        firework = _vfxController->SpawnVFXObject(FIREWORKS, ViewParent());
        if (!firework) return;
        _fireworks.emplace_back(*firework);
        if (OnBehaviourHandler* relay = firework->GetComponent<OnBehaviourHandler>()) {
            // Hooked up once, when the firework is made. A reused one keeps this handler, which
            // hides it and returns it to the pool each time its event fires.
            OnEvent(*relay, [this, ref = Engine::Ref<Engine::SceneObject>(*firework)] {
                Engine::SceneObject* object = ref.Get();
                if (!object) return;
                object->SetActive(false);
                _pullObject.push_back(ref);
            });
        }
    }
    firework->GetTransform().SetPosition({position.x, position.y, 0.0f});
}

// Ends the show at once whatever `force` says. The view itself is destroyed on the way by EndNow.
void ThunderDragonBonusVFX::Dispose(bool) { EndAfter(true, 0.0f); }

} // namespace Quastrodel::Tuzmerel::Gameplay
