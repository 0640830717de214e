#pragma once

#include "engine/app/Fwd.h"
#include "engine/core/Math.h"
#include "engine/render/Fwd.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tween.h"

#include <memory>
#include <vector>

namespace Quastrodel::Tuzmerel::Helpers {
class AlphaColorControl;
class AnimationSequence;
} // namespace Quastrodel::Tuzmerel::Helpers

namespace Quastrodel::Tuzmerel::Gameplay {

// What moves behind a level's fish. Every operation does nothing unless the kind says so.
class IAnimationBackground {
public:
    virtual ~IAnimationBackground() = default;
    virtual void Play() {}
    virtual void Stop() {}
    virtual void Update() {}
    virtual void Dispose() {}
    // The special background effect some bonuses switch on and off.
    virtual void PlayEvent() {}
    virtual void StopEvent() {}
};

// A Shamrock level: lights and portals that a bonus switches on (fading in, then the portals
// turn and the lights change between white and green) and off again.
class AnimationBackgroundDisco final : public IAnimationBackground {
public:
    static constexpr float SpeedForAnimation = 12.0f;

    AnimationBackgroundDisco(Engine::Runtime& engine, Engine::Transform& level);
    ~AnimationBackgroundDisco() override;
    void PlayEvent() override;
    void StopEvent() override;

private:
    // One step of the lights' alpha and the portals' opening towards `shown` (0 or 1).
    void StepTowards(float shown);
    bool LightsAt(float alpha) const;
    bool PortalsAt(float scale) const;
    void StartColourCycle();

    Engine::Runtime& _engine;
    std::vector<Engine::Ref<Engine::SpriteRenderer>> _light;
    std::vector<Engine::Ref<Helpers::AnimationSequence>> _portalInDoor;
    Engine::Tween _discoSequence;
    Engine::Tween _lightSequence;
};

// A Buffalo level: a strip of tiles that slides sideways for ever, one tile every `timeStep`
// seconds, each lead tile going to the far end (flipped) as the strip passes it.
class AnimationBackgroundPosition final : public IAnimationBackground {
public:
    // `progress`: a fraction of one full pass over all tiles to start from.
    AnimationBackgroundPosition(Engine::Runtime& engine, Engine::Transform& level, float progress, float timeStep,
                                bool isFlip, bool mirrored);
    void Play() override { _isPlay = true; }
    void Stop() override { _isPlay = false; }
    void Update() override;
    void Dispose() override { _isPlay = false; }

    int LastLeadNumber() const { return _lastLeadNumber; }

private:
    void MoveLeadToEnd();
    void MoveStrip(float distance);

    Engine::Runtime& _engine;
    Engine::Ref<Engine::SceneObject> _background;
    std::vector<Engine::Ref<Engine::SpriteRenderer>> _backgrounds;
    Engine::Vector2 _direction;
    Engine::Vector2 _nextPosBackground;
    float _stepBackground = 0.0f;
    float _speedMoveBackground = 0.0f;
    bool _isFlip = false;
    bool _isPlay = false;
    int _lastLeadNumber = 0;
};

// Any other level: a stone platform that may sink at the start and pulses while the level shows.
class AnimationBackgroundSize final : public IAnimationBackground {
public:
    AnimationBackgroundSize(Engine::Runtime& engine, Engine::Transform& level, bool isStoneDown);
    ~AnimationBackgroundSize() override;
    void Play() override;
    void Stop() override { _platformSequence.Kill(); }
    void Dispose() override { _platformSequence.Kill(); }

private:
    Engine::Runtime& _engine;
    Engine::Ref<Engine::SceneObject> _stonePlatform;
    Engine::Tween _platformSequence;
};

// The short animated title a level plays when the server announces a level change.
class IBossBanner {
public:
    virtual ~IBossBanner() = default;
    virtual void Play() = 0;
};

// A banner that slides in from the right, swings four times and slides out to the left:
// 6.5 s from activation to deactivation.
class BossBannerСommon final : public IBossBanner {
public:
    BossBannerСommon(Engine::Runtime& engine, Engine::SceneObject& banner);
    ~BossBannerСommon() override;
    void Play() override;

private:
    void Show();
    void SlideOut();

    Engine::Runtime& _engine;
    Engine::Ref<Engine::SceneObject> _selfObject;
    Engine::Vector3 _center;
    Engine::Tween _moveSequence;
    Engine::Tween _showSequence;
};

// The Shamrock level's banner: "Lucky" drops in, "Grubvane" and "Pot" pop up under a fading-in
// "Rainbow", the title swells, then all of it fades and shrinks away: 4.86 s.
class BossBannerShamrock final : public IBossBanner {
public:
    BossBannerShamrock(Engine::Runtime& engine, Engine::SceneObject& banner);
    ~BossBannerShamrock() override;
    void Play() override;

private:
    struct Node {
        Engine::Ref<Engine::SceneObject> object;
        std::unique_ptr<Helpers::AlphaColorControl> alpha;
        Engine::Vector3 scale;
    };
    Node Bind(Engine::SceneObject& banner, const char* name, bool hidden);
    // To `scale` in `duration`, to 1.5 times it in half that and back in half that.
    void Pop(Node& node, Engine::Vector3 scale, float duration);
    void ScaleTo(Node& node, Engine::Vector3 scale, float duration);

    Engine::Runtime& _engine;
    Engine::Ref<Engine::SceneObject> _selfObject;
    Node _luckyBorder;
    Node _grubvaneBorder;
    Node _rainbowBorder;
    Node _potBorder;
    Engine::Tween _bannerSequence;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
