#pragma once

#include "engine/scene/Component.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/templates/Fwd.h"

#include <memory>
#include <optional>
#include <string>

namespace Engine {

// The skeletal animation on a scene object: a skeleton, its animation state, a time
// scale of its own (multiplied with the state's) and the tint. Each frame the state
// advances by the frame's game time × timeScale; 0 freezes it.
//
// Template fields: bones, slots, attachments, skins, animations (see ParseSkeletonData), skin, animationName
// (played looping on track 0 from the start when `loop`), loop (true), timeScale (1),
// unscaledTime (false), color, sortingLayerName ("Default"), sortingOrder (0).
class SkeletonAnimation : public ComponentBase<SkeletonAnimation> {
public:
    SkeletonAnimation();
    SkeletonAnimation(const SkeletonAnimation& other);
    explicit SkeletonAnimation(std::shared_ptr<const SkeletonData> data);

    // Replaces the data and starts again (setup pose, initial skin, starting animation).
    void SetData(std::shared_ptr<const SkeletonData> data);
    void Initialize();

    Skeleton& GetSkeleton() { return *_skeleton; }
    const Skeleton& GetSkeleton() const { return *_skeleton; }
    AnimationState& GetAnimationState() { return *_state; }

    void SetTimeScale(float scale) { _timeScale = scale >= 0.0f ? scale : 0.0f; }
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    // The animation on track 0; setting it plays that animation with Loop().
    std::string AnimationName() const;
    void SetAnimationName(const std::string& name);

    // A bone's position in the scene (its skeleton position carried through this object's
    // transform), after bringing the bones up to date.
    Vector3 BoneWorldPosition(const Bone& bone);
    Vector3 BoneWorldPosition(int boneIndex);

    // Where the drawer sorts it among the world's sprites.
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    Color GetColor() const { return _skeleton->GetColor(); }
    void SetColor(Color color) { _skeleton->SetColor(color); }

    // Advances by `seconds` of game time (Update does this with the frame time), then poses
    // the skeleton by its tracks.
    void Advance(float seconds);
    // Poses the skeleton by the tracks' animations at their current times (Advance does this).
    void Pose();

    void ReadFields(const FieldReader& fields) override;
    void Awake() override;
    void Update() override;

private:
    friend struct SkeletonTestAccess;
    std::shared_ptr<const SkeletonData> _data;
    std::unique_ptr<Skeleton> _skeleton;
    std::unique_ptr<AnimationState> _state;
    std::string _initialSkin;
    std::string _startingAnimation;
    bool _loop = true;
    float _timeScale = 1.0f;
    bool _unscaledTime = false;
    std::optional<Color> _initialColor;
    bool _initialized = false;
};

void RegisterSkeletonComponents(ComponentRegistry& registry);

} // namespace Engine
