#pragma once

#include "games/fish/play/effects/RopeBonusVFX.h"

#include <functional>
#include <memory>
#include <string>

namespace Quastrodel::Tuzmerel::Gameplay {

class ShakeTransformsVFX;

// The buffalo rope bonus's view: the rope parts it shares with the shamrock's, the stomps'
// earthquake, the madness panel and the boss's shake.
class BuffaloBonusVFX final : public RopeBonusVFX {
public:
    // The stomp's ground wave: an animation that hides itself when it ends.
    class Earthquake {
    public:
        explicit Earthquake(Engine::SceneObject* object) : _selfObject(object) {}
        void SetActive(bool active);
        void SetScale(float scale);
        void SetPosition(Engine::Vector3 position);
        void Animate(const std::string& name, std::function<void()> callback);

    private:
        Engine::Ref<Engine::SceneObject> _selfObject;
        std::function<void()> _callback;
        Engine::ScopedConnection _complete;
    };

    BuffaloBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent);
    ~BuffaloBonusVFX() override;

    void Update() override;
    void SetEarthquake(Engine::Vector3 position, bool isMadness, float scale, std::function<void()> callback);
    // Shakes the boss (replacing a running shake); `callback` when it ends.
    void ShakeBoss(float duration, Engine::Vector3 radius, Engine::Transform& transform,
                   std::function<void()> callback);
    void SetBuffaloMadness(bool shown);
    void ActiveLightningRope() { LightTheRope(); }

private:
    Earthquake _earthquake;
    std::unique_ptr<ShakeTransformsVFX> _shakeTransforms;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
