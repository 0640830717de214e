/*
 * Plays skeletal animation on a scene object by holding shared, read-only skeleton data beside a
 * skeleton and an animation state of its own. Fields read from a file only set the data and
 * starting values; Initialize, run from Awake or SetData, turns them into a live skeleton. After
 * that each Update passes the frame's time to Advance, which moves the state on and then poses the
 * bones. Skeleton and state must be built on the same data, so Initialize checks both whenever the
 * data may have changed.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/ComponentRegistry.h"

#include <cmath>
#include <string_view>

namespace Engine {

namespace {

// What the skeletons of one file count together against the file's limits.
constexpr std::string_view SKELETONS = "skeletons";
constexpr std::string_view SLOTS = "skeleton slots";
constexpr std::string_view ITEMS = "skeleton items";

} // namespace

SkeletonAnimation::SkeletonAnimation() : SkeletonAnimation(std::make_shared<SkeletonData>()) {}

// Null data becomes an empty set, so _data can be dereferenced without a check everywhere else.
SkeletonAnimation::SkeletonAnimation(std::shared_ptr<const SkeletonData> data)
    : _data(data ? std::move(data) : std::make_shared<SkeletonData>()), _skeleton(std::make_unique<Skeleton>(_data)),
      _state(std::make_unique<AnimationState>(_data))
{}

// The copy shares the data but gets a fresh skeleton and state: playing tracks, their times and
// the current pose stay with the source. _skeleton and _state are built from _data, so _data must
// stay declared before them in the class.
SkeletonAnimation::SkeletonAnimation(const SkeletonAnimation& other)
    : ComponentBase(other), _data(other._data), _skeleton(std::make_unique<Skeleton>(_data)),
      _state(std::make_unique<AnimationState>(_data)), _initialSkin(other._initialSkin),
      _startingAnimation(other._startingAnimation), _loop(other._loop), _timeScale(other._timeScale),
      _unscaledTime(other._unscaledTime), _initialColor(other._initialColor)
{
    sortingLayerName = other.sortingLayerName;
    sortingOrder = other.sortingOrder;
}

void SkeletonAnimation::SetData(std::shared_ptr<const SkeletonData> data)
{
    _data = data ? std::move(data) : std::make_shared<SkeletonData>();
    Initialize();
}

void SkeletonAnimation::Initialize()
{
    _initialized = true;
    // Bones and listeners held by callers stay valid unless the data itself changed.
    if (&_skeleton->Data() != _data.get()) {
        _skeleton = std::make_unique<Skeleton>(_data);
    }
    if (_state->Data() != _data) {
        _state = std::make_unique<AnimationState>(_data);
    } else {
        // Clears the tracks above 0 too, since only track 0 is started again below.
        _state->ClearTracks();
    }
    if (!_initialSkin.empty()) {
        _skeleton->SetSkin(_initialSkin);
    }
    if (_initialColor) {
        _skeleton->SetColor(*_initialColor);
    }
    _skeleton->SetToSetupPose();
    if (!_startingAnimation.empty()) {
        _state->SetAnimation(0, _startingAnimation, _loop);
    }
    Pose();
}

void SkeletonAnimation::Pose()
{
    // Apply starts from the setup pose, so bone values set by hand last only until the next call.
    // It leaves skeleton-space positions stale, hence the second step.
    _state->Apply(*_skeleton);
    _skeleton->UpdateWorldTransform();
}

std::string SkeletonAnimation::AnimationName() const
{
    const TrackEntryPtr current = _state->GetCurrent(0);
    return current ? current->AnimationName() : std::string();
}

// Replaces only what track 0 plays: the starting animation is unchanged, so a later Initialize
// goes back to that one. Bones move at the next pose, not here.
void SkeletonAnimation::SetAnimationName(const std::string& name)
{
    if (name.empty()) {
        _state->ClearTrack(0);
        return;
    }
    _state->SetAnimation(0, name, _loop);
}

Vector3 SkeletonAnimation::BoneWorldPosition(const Bone& bone)
{
    // Picks up local changes made since the last pose. The bone must belong to this skeleton, or
    // its position is not refreshed. With the object at (10, 0), unturned and unscaled, a bone at
    // (2, 1) gives (12, 1, 0).
    _skeleton->UpdateWorldTransform();
    return GetTransform().TransformPoint({bone.WorldX(), bone.WorldY(), 0.0f});
}

Vector3 SkeletonAnimation::BoneWorldPosition(int boneIndex)
{
    const Bone* bone = _skeleton->GetBone(boneIndex);
    return bone ? BoneWorldPosition(*bone) : GetTransform().Position();
}

void SkeletonAnimation::Advance(float seconds)
{
    // Time never runs backwards, and a paused frame returns before posing, so bones set by hand
    // keep their values. A _timeScale of 0 does not stop here: the skeleton is still posed again.
    if (!std::isfinite(seconds) || seconds <= 0.0f) {
        return;
    }
    const std::weak_ptr<LifeToken> life = Life();
    _state->Update(seconds * _timeScale);
    // A handler may have destroyed this component.
    if (!life.expired()) {
        Pose();
    }
}

void SkeletonAnimation::ReadFields(const FieldReader& fields)
{
    const SkeletonLists lists{fields.Tree("bones"), fields.Tree("slots"), fields.Tree("attachments"),
                              fields.Tree("skins"), fields.Tree("animations")};
    // One list is enough to replace the data whole; with none, the current data stays.
    if (lists.bones || lists.slots || lists.attachments || lists.skins || lists.animations) {
        // Read from the file's own tree, counted with the file's other skeletons.
        const SkeletonFileTally before{fields.FileCount(SKELETONS), fields.FileCount(SLOTS), fields.FileCount(ITEMS)};
        SkeletonFileTally file = before;
        SkeletonRead read = ReadSkeletonData(lists, file);
        // Only the difference is added, as `file` started from the earlier total: 40 slots before
        // and 45 after adds 5. This comes before the refusal checks so that refused skeletons
        // count too.
        fields.AddToFileCount(SKELETONS, file.skeletons - before.skeletons);
        fields.AddToFileCount(SLOTS, file.slots - before.slots);
        fields.AddToFileCount(ITEMS, file.items - before.items);
        if (read.refusal == SkeletonRefusal::Malformed || read.refusal == SkeletonRefusal::OverFileLimit) {
            fields.Fail("SkeletonAnimation: " + read.error);
            return;
        }
        if (!read.data) {
            // Too much to hold: the rest of the file loads, this skeleton draws nothing.
            const std::string where = fields.Where();
            Log::Error("SkeletonAnimation{}{}: refused, it draws nothing: {}", where.empty() ? "" : " of ", where,
                       read.error);
            auto refused = std::make_shared<SkeletonData>();
            refused->refused = true;
            read.data = std::move(refused);
        }
        _data = std::move(read.data);
    }
    _initialSkin = fields.String("skin", _initialSkin);
    _startingAnimation = fields.String("animationName", _startingAnimation);
    _loop = fields.Bool("loop", _loop);
    const float timeScale = fields.Float("timeScale", _timeScale);
    // A bad value is reported and the old scale kept, while the remaining fields are still read.
    if (!std::isfinite(timeScale) || timeScale < 0.0f) {
        fields.Fail("SkeletonAnimation: 'timeScale' must be 0 or more");
    } else {
        _timeScale = timeScale;
    }
    _unscaledTime = fields.Bool("unscaledTime", _unscaledTime);
    sortingLayerName = fields.String("sortingLayerName", sortingLayerName);
    sortingOrder = fields.Int("sortingOrder", sortingOrder);
    if (fields.Has("color")) {
        _initialColor = fields.Colour("color");
    }
    // A refused skeleton's skin and animation are names of the data refused: not checked.
    if (!_data->refused && !_initialSkin.empty() && _initialSkin != "default" && !_data->FindSkin(_initialSkin)) {
        fields.Fail("SkeletonAnimation: skin '" + _initialSkin + "' is not declared");
    }
    if (!_data->refused && !_startingAnimation.empty() && !_data->FindAnimation(_startingAnimation)) {
        fields.Fail("SkeletonAnimation: animation '" + _startingAnimation + "' is not declared");
    }
    // Skeleton and state still hold the earlier data at this point; clearing the flag makes the
    // next Awake rebuild them.
    _initialized = false;
}

void SkeletonAnimation::Awake()
{
    if (!_initialized) {
        Initialize();
    }
}

void SkeletonAnimation::Update()
{
    // Without a Time module the skeleton stays in its last pose.
    if (const Time* time = GetModule<Time>()) {
        Advance(_unscaledTime ? time->UnscaledDeltaTime() : time->DeltaTime());
    }
}

void RegisterSkeletonComponents(ComponentRegistry& registry)
{
    registry.Register<SkeletonAnimation>("SkeletonAnimation");
}

} // namespace Engine
