/*
 * Plays the mermaid bonus as a chain of passes driven by named events from the view's animation.
 * The constructor leaves the view at zero scale and schedules Action, which grows it, moves it to
 * the middle of the game area and starts the first pass. Each heart burst then schedules either
 * another pass or the hiding, and the hide event disposes of the effect. Event handlers only set
 * flags for the drift of the mermaids and for the counter text; Update carries both out.
 */
#include "games/fish/play/effects/MermaidBonusVFX.h"

#include "engine/app/Engine.h"
#include "engine/core/Clock.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/fish/shell/helpers/SpriteTexts.h"

#include <cmath>
#include <numbers>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace {

constexpr const char* COUNTER = "Container/Panel_Counter/SpriteRendererBasedFont_Count";

// Looks the skeletons up afresh on each call, so no pointers are kept between frames. A null
// parent gives an empty list, and the callers' loops then do nothing.
std::vector<Engine::SkeletonAnimation*> Mermaids(Engine::SceneObject* models)
{
    std::vector<Engine::SkeletonAnimation*> found;
    if (models) models->GetComponentsInChildren<Engine::SkeletonAnimation>(found, true);
    return found;
}

} // namespace

// The hit count is raised to at least 1, since one pass is played in any case.
MermaidBonusVFX::MermaidBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent,
                                 Player* player, int hitCount, Engine::Vector3 targetPosition)
    : BossBonusVFXBase(controller, info, parent), _player(player), _hitCount(hitCount < 1 ? 1 : hitCount)
{
    if (Engine::SceneObject* counter = Part(COUNTER)) {
        if (auto* text = counter->GetComponent<Tuzmerel::Helpers::SpriteRendererBasedText>()) {
            text->size = 1.0f;
            text->sortingLayer = Tuzmerel::Helpers::ObjectSorting::SortingLayer::Layer8;
            text->SetText("1");
        }
    }
    ShowPart("Container/Item_BigHeart", false);
    ShowPart("Container/Model", false);
    if (Engine::Transform* self = _Transform()) {
        // The template's scale has to be read before it is zeroed, as Action grows the view back
        // to it.
        _defaultScale = self->LocalScale();
        self->SetLocalScale({0.0f, 0.0f, 0.0f});
        self->SetPosition(targetPosition);
    }
    _movementSequece = Later(START_DELAY, [this] { Action(); });
    OnNamedEvent("", [this](const std::string& name) { NamedEvent(name); });
}

void MermaidBonusVFX::Action()
{
    StopLevelMusic();
    _vfxController->PlaySound("BossBackgroundStart1");
    // Counts from 1, matching the "1" the constructor put on the counter: it is the number of the
    // pass being played, not of the bursts finished.
    _currentHitCount = 1;
    Engine::TweenFactory* tweens = Tweens();
    Engine::Transform* self = _Transform();
    if (!tweens || !self) return;
    const Engine::Vector2 size = GameSize();
    _movementSequece.Kill();
    // Growing takes seconds 0 to 2 and the move seconds 1 to 3, so they overlap for one second.
    // The model stays hidden until the closing callback shows it and starts the first pass.
    _movementSequece = tweens->Sequence()
                           .Append(tweens->DOScale(*self, _defaultScale, 2.0f))
                           .Insert(1.0f, tweens->DOMove(*self, {size.x / 2.0f, size.y / 2.0f, 0.0f}, 2.0f))
                           .AppendCallback([this] {
                               ShowPart("Container/Model", true);
                               StartPass();
                           })
                           .SetTarget(*self);
}

void MermaidBonusVFX::StartPass()
{
    _vfxController->PlaySound("MermaidDance");
    _isMoveAwayFromScreen = false;
    for (Engine::SkeletonAnimation* mermaid : Mermaids(Part("Container/Model"))) {
        Engine::Transform& t = mermaid->GetSceneObject().GetTransform();
        // Undoes the drift of the previous pass, which Update added to the local x and y; z is
        // left alone to keep the depth.
        t.SetLocalPosition({0.0f, 0.0f, t.LocalPosition().z});
        mermaid->GetAnimationState().SetAnimation(0, "ATK", false);
        mermaid->SetTimeScale(0.5f);
    }
    SetTrigger("", "Explosion");
}

void MermaidBonusVFX::NamedEvent(const std::string& name)
{
    if (name == "HeartBurst") {
        _vfxController->PlaySound("BombExplosion1");
        SetTrigger("", "Hit");
        _vfxController->ShakeScreen(2.0f, {0.0f, 5.0f, 0.0f});
        // With a hit count of 3, the bursts at counts 1 and 2 each schedule another pass and raise
        // the count, and the burst at 3 schedules the hiding, which makes three passes.
        if (_currentHitCount >= _hitCount) {
            Later(HIDE_DELAY, [this] { SetTrigger("", "Hide"); });
        } else {
            Later(NEXT_PASS_DELAY, [this] { StartPass(); });
            ++_currentHitCount;
            // The counter moves on to the coming pass at the next Update, without waiting for
            // NEXT_PASS_DELAY.
            _isUpdateCounterText = true;
        }
    } else if (name == "SpawnBigHearts") {
        SpawnBigHearts();
    } else if (name == "MoveAway") {
        _isMoveAwayFromScreen = true;
    } else if (name == "Hide") {
        Dispose(false);
    }
}

// The hearts of the last pass are destroyed before the parts are checked, so old ones go even when
// new ones can't be placed.
void MermaidBonusVFX::SpawnBigHearts()
{
    for (auto& heart : _bigHeartItems) {
        if (Engine::SceneObject* object = heart.Get()) Engine::Destroy(*object);
    }
    _bigHeartItems.clear();
    Engine::SceneObject* heart = Part("Container/Item_BigHeart");
    Engine::SceneObject* container = Part("Container/Panel_BigHearts");
    Engine::IRandom* random = Random();
    Engine::Transform* self = _Transform();
    if (!heart || !container || !random || !self) return;
    const Engine::Vector3 centre = self->Position();
    const auto place = [&](float degrees, float radius) {
        // A random offset of up to 50 either way keeps the rings uneven: the inner hearts lie
        // about 350 to 450 from the centre, the outer ones about 650 to 750.
        const float r = radius + static_cast<float>(random->Range(-50, 50));
        const float a = degrees * std::numbers::pi_v<float> / 180.0f;
        const Engine::Vector3 at{centre.x + r * std::cos(a), centre.y + r * std::sin(a), 0.0f};
        Engine::SceneObject* item = _vfxController->SpawnVFXObject(*heart, &container->GetTransform());
        if (!item) return;
        // The constructor hid the template heart, so what is spawned from it is switched on here.
        item->SetActive(true);
        item->GetTransform().SetPosition(at);
        // Each heart is turned by its point's angle as seen from the world's origin.
        item->GetTransform().SetEulerAngles({0.0f, 0.0f, std::atan2(at.y, at.x) * 180.0f / std::numbers::pi_v<float>});
        _bigHeartItems.emplace_back(*item);
    };
    // Six hearts per ring, 60 degrees apart. The outer ring starts at 25 degrees, so its hearts
    // (25, 85, 145 and so on) fall between the inner ones (0, 60, 120).
    for (int i = 0; i < 6; ++i) place(60.0f * static_cast<float>(i), 400.0f);
    for (int i = 0; i < 6; ++i) place(25.0f + 60.0f * static_cast<float>(i), 700.0f);
}

void MermaidBonusVFX::Update()
{
    if (Ended()) return;
    if (_isMoveAwayFromScreen) {
        const float step = FrameTime() * _speedMoveAway;
        for (Engine::SkeletonAnimation* mermaid : Mermaids(Part("Container/Model"))) {
            Engine::Transform& t = mermaid->GetSceneObject().GetTransform();
            // Each mermaid drifts along the direction its own z angle gives: at 90 degrees a step
            // of 10 adds 10 to y and leaves x as it was.
            const float a = t.EulerAngles().z * std::numbers::pi_v<float> / 180.0f;
            const Engine::Vector3 at = t.LocalPosition();
            t.SetLocalPosition({at.x + std::cos(a) * step, at.y + std::sin(a) * step, at.z});
        }
    }
    if (_isUpdateCounterText) {
        _isUpdateCounterText = false;
        if (Engine::SceneObject* counter = Part(COUNTER)) {
            if (auto* text = counter->GetComponent<Tuzmerel::Helpers::SpriteRendererBasedText>())
                text->SetText(std::to_string(_currentHitCount));
        }
    }
}

void MermaidBonusVFX::Dispose(bool force)
{
    // A second call returns here, so the finishing sound and the delayed music change happen once
    // at most.
    if (Ended()) return;
    if (!force) {
        _vfxController->PlaySound("BossBackgroundFinish1");
        if (Engine::Runtime* engine = _vfxController->GetEngine()) {
            // The delay runs on the game's tweens and captures the controller instead of this,
            // because the effect may be gone when the half second is over. The controller must
            // still exist then. A forced end skips this block.
            Tuzmerel::Helpers::InternalTools::DoActionDelayed(
                GameTweens(*engine),
                [vfx = _vfxController] {
                    vfx->StopSound("BossBackgroundStart1");
                    if (const auto& music = vfx->Context().restoreLevelMusic) music();
                },
                0.5f);
        }
    }
    EndOrTakeDown(force);
}

} // namespace Quastrodel::Tuzmerel::Gameplay
