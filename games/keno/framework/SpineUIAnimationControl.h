#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/skeleton/Fwd.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/templates/Fwd.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvolim::Keno {

// Plays named skeletal animations, by their place in its list, on the skeletal graphic of its
// own object. At creation the first entry starts looping.
//
// Template fields: animations [ { "name": "idle", "loop": true } ], startAnimationAtStart (false).
class SpineUIAnimationControl final : public Engine::ComponentBase<SpineUIAnimationControl> {
public:
    static constexpr const char* TYPE_NAME = "SpineUIAnimationControl";

    // One named animation. An entry named "idle" clears the track before it starts.
    class Animation {
    public:
        Animation(std::string animationName, bool looped) : name(std::move(animationName)), loop(looped) {}
        void Set(Engine::SkeletonAnimation* graphic);
        void Start();
        void Stop();
        void Pause();

        // A pass of an entry that does not loop has ended.
        Engine::Event<> AnimationEndedEvent;
        std::string name;
        bool loop = false;
        bool playing = false;
        bool ended = false;
        bool paused = false;
        float timeTick = 0.0f;

    private:
        void OnCompleted(Engine::TrackEntry& entry);
        void Freeze(bool frozen);

        Engine::Ref<Engine::SkeletonAnimation> _animationObject;
        Engine::TrackEntryPtr _animationTrackEntry;
        Engine::ScopedConnection _completion;
    };

    SpineUIAnimationControl() = default;
    // A copy carries the list, not what plays.
    SpineUIAnimationControl(const SpineUIAnimationControl& other);

    // The first entry with its own loop flag.
    void Play();
    // An index past the list is ignored.
    void Play(int index, bool loop);
    void Stop();
    void Pause();
    void UnPause();

    // The entry at `index`, or nullptr.
    Animation* Entry(int index) const;

    void ReadFields(const Engine::FieldReader& fields) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<std::unique_ptr<Animation>> _animations;
    Animation* _currentAnimation = nullptr;
    bool _startAnimationAtStart = false;
};

// The keno scene components, ObjectScaler under the game's own namespace
// ("Tarvolim.<gameName>.Gameplay.ObjectScaler").
void RegisterKenoComponents(Engine::ComponentRegistry& registry, const std::string& gameName);

} // namespace Tarvolim::Keno
