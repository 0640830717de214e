/*
 * Runs the stomp wave, the madness panel and the boss's shake on top of what RopeBonusVFX does. A
 * stomp goes through SetEarthquake, which wakes the wave's object, places it and hands over to
 * Earthquake::Animate; the end of that animation hides the object again and runs the caller's
 * callback. The shake is stepped from Update, so it advances with the view's frames.
 */
#include "games/fish/play/effects/BuffaloBonusVFX.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "games/fish/play/effects/VFXController.h"

namespace Quastrodel::Tuzmerel::Gameplay {

// ---- earthquake

void BuffaloBonusVFX::Earthquake::SetActive(bool active)
{
    if (Engine::SceneObject* self = _selfObject.Get()) self->SetActive(active);
}

void BuffaloBonusVFX::Earthquake::SetScale(float scale)
{
    if (Engine::SceneObject* self = _selfObject.Get()) self->GetTransform().SetLocalScale({scale, scale, scale});
}

void BuffaloBonusVFX::Earthquake::SetPosition(Engine::Vector3 position)
{
    if (Engine::SceneObject* self = _selfObject.Get()) self->GetTransform().SetPosition(position);
}

// A call while a wave is still running replaces it: the old callback is overwritten without being
// run and the old completion is disconnected.
void BuffaloBonusVFX::Earthquake::Animate(const std::string& name, std::function<void()> callback)
{
    _callback = std::move(callback);
    _complete.Disconnect();
    Engine::SceneObject* self = _selfObject.Get();
    auto* skeleton = self ? self->GetComponentInChildren<Engine::SkeletonAnimation>(true) : nullptr;
    const auto ended = [this] {
        _complete.Disconnect();
        SetActive(false);
        // The callback leaves the member before it runs, so one that starts the next wave can
        // store its own.
        if (auto done = std::move(_callback)) done();
    };
    Engine::TrackEntryPtr entry = skeleton ? skeleton->GetAnimationState().SetAnimation(0, name, false) : nullptr;
    // Without the art the wave is over at once.
    if (!entry) {
        ended();
        return;
    }
    _complete = entry->complete.Connect([ended](Engine::TrackEntry&) { ended(); });
}

// ---- the view

BuffaloBonusVFX::BuffaloBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent)
    : RopeBonusVFX(controller, info, parent, Rope::Settings{"Lightning", 0.37f, 0.0f},
                   TopSeatOffsets{-100.0f, 180.0f, -188.0f, -180.0f}),
      _earthquake(Child("Earthquake"))
{
    _earthquake.SetActive(false);
}

// Defined here because the header only forward-declares ShakeTransformsVFX, whose full type
// unique_ptr needs to delete it.
BuffaloBonusVFX::~BuffaloBonusVFX() = default;

void BuffaloBonusVFX::Update()
{
    RopeBonusVFX::Update();
    if (_shakeTransforms) _shakeTransforms->Update();
}

void BuffaloBonusVFX::SetEarthquake(Engine::Vector3 position, bool isMadness, float scale,
                                    std::function<void()> callback)
{
    // Activation comes first because without a skeleton Animate hides the object and runs the
    // callback before this method returns.
    _earthquake.SetActive(true);
    _earthquake.SetScale(scale);
    _earthquake.SetPosition(position);
    _vfxController->PlaySound("BuffaloStomp");
    _earthquake.Animate(isMadness ? "animation" : "animation2", std::move(callback));
}

void BuffaloBonusVFX::ShakeBoss(float duration, Engine::Vector3 radius, Engine::Transform& transform,
                                std::function<void()> callback)
{
    if (_shakeTransforms) _shakeTransforms->Stop();
    _shakeTransforms = std::make_unique<ShakeTransformsVFX>(
        *_vfxController, std::vector<Engine::Transform*>{&transform}, duration, radius, std::move(callback), 2, 0);
}

void BuffaloBonusVFX::SetBuffaloMadness(bool shown)
{
    if (Engine::SceneObject* panel = Child("Panel_Madness")) panel->SetActive(shown);
}

} // namespace Quastrodel::Tuzmerel::Gameplay
