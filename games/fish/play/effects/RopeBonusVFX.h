#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/tween/Tween.h"
#include "games/fish/play/effects/VFXBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class SpriteRenderer;
}

namespace Quastrodel::Tuzmerel::Helpers {
class RendererGroup;
class SpriteRendererBasedText;
} // namespace Quastrodel::Tuzmerel::Helpers

namespace Quastrodel::Tuzmerel::Gameplay {

class Player;

// The view both rope bonuses share: the tap hint, the panels, the smash counter, the seat's
// banner with its bet and running win, and the lasso with the rope from the seat to the boss.
class RopeBonusVFX : public VFXBase {
public:
    // The lasso thrown at the boss and the rope stretched from the seat to it.
    class Rope {
    public:
        struct Settings {
            // The rope's light sprite under the line.
            const char* lightName = "Lightning";
            // Seconds the light shows; 0: until its frame animation's loop point.
            float lightSeconds = 0.37f;
            // How far the lasso's skeleton drops while it is thrown.
            float catchDrop = 0.0f;
        };
        Rope(VFXController& controller, Engine::SceneObject* lasso, Engine::SceneObject* line, Settings settings);
        Rope(const Rope&) = delete;
        Rope& operator=(const Rope&) = delete;

        void Update();
        // Where the rope's far end lies each frame; empty: no target.
        void SetTarget(std::function<std::optional<Engine::Vector3>()> target) { _target = std::move(target); }
        void SetPosition(Engine::Vector3 position);
        // Plays the lasso's animation once; `callback` when it ends (at once without the art).
        void Animate(const std::string& name, std::function<void()> callback);
        void SetLight(bool shown);
        Engine::Vector3 TargetPosition() const { return _targetPosition; }
        bool Catching() const { return _catching; }

    private:
        void AnimationEnded(const std::string& name);

        VFXController& _controller;
        Settings _settings;
        Engine::Ref<Engine::SceneObject> _selfObject, _lineObject;
        Engine::Ref<Engine::SpriteRenderer> _line, _light;
        std::function<std::optional<Engine::Vector3>()> _target;
        Engine::Vector3 _targetPosition{};
        bool _catching = false;
        float _lightTimer = 0.0f;
        std::function<void()> _callback;
        Engine::ScopedConnection _complete, _lightLoop;
    };

    // Where the shown win object and the banner move for a seat on top.
    struct TopSeatOffsets {
        float bigObjectY, basicObjectY, bigBannerY, basicBannerY;
    };

    RopeBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent, Rope::Settings rope,
                 TopSeatOffsets offsets);
    ~RopeBonusVFX() override;

    void Update() override;
    void SetTapHint(bool shown);
    // The banner at the seat, turned for a seat on top, with the seat's bet in whole entries.
    void SetBanner(Engine::Vector3 position, bool isOnTop, bool state, std::int64_t betValue);
    // A plain value adds to the running win, counted up over 1.5 s; a gold value shows at once.
    void RefreshBannerWonValue(std::int64_t value, bool isGold);
    virtual void RefreshSmashCounter(int value);
    void SetSmashCounter(bool shown);
    // Fades the smash counter out in ten steps.
    void HideSmashCounter();
    void SetGettingAway(bool shown);
    virtual void SetWinObject(bool state, bool bigWin, Player* player);
    // Throws the lasso from `position` at the target; `callback` when the lasso has landed.
    void RopeCatch(std::function<std::optional<Engine::Vector3>()> target, Engine::Vector3 position,
                   std::function<void()> callback);
    // The seat end of the rope.
    void AttachTheRope(Engine::Vector3 position);
    void RopeBroke(std::function<void()> callback);
    void LightTheRope();
    // Fades the banner out over `duration` (its animators stopped, and with `stopParticles` its
    // first particle system); `callback` once at the end.
    void FadeBanner(float duration, std::function<void()> callback, bool stopParticles = false);

    Rope& GetRope() { return *_rope; }
    std::int64_t ShownWin() const { return _valueTextBaner; }

protected:
    static Tuzmerel::Helpers::SpriteRendererBasedText* TextAt(Engine::SceneObject* root, const char* path);
    // The madness panel hides itself on its "MadnessAnimationEnd" event and calls this.
    void OnMadnessPanelEnd(std::function<void()> callback) { _madnessEndCallback = std::move(callback); }

private:
    TopSeatOffsets _offsets;
    std::unique_ptr<Rope> _rope;
    std::unique_ptr<Tuzmerel::Helpers::RendererGroup> _bannerRendererGroup;
    std::function<void()> _fadeBannerCallback;
    std::function<void()> _madnessEndCallback;
    std::vector<Engine::ScopedConnection> _connections;
    Engine::Tween _bannerMove;
    std::int64_t _valueTextBaner = 0;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
