#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// ---- Data (shared by every skeleton made from it) ----

struct BoneData {
    std::string name;
    int parent = -1;  // index of an earlier bone, -1 for a root
    float x = 0.0f, y = 0.0f;
    float rotation = 0.0f;  // degrees
    float scaleX = 1.0f, scaleY = 1.0f;
    bool skinRequired = false;  // active only while the skin lists it
};

struct SkinData {
    std::string name;
    std::vector<int> bones;  // bones this skin makes active
};

struct SkeletonEvent {
    std::string name;
    float time = 0.0f;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0.0f;
    std::vector<SkeletonEvent> events;  // sorted by time, each within 0..duration
};

struct SkeletonData {
    std::vector<BoneData> bones;
    std::vector<SkinData> skins;
    std::vector<SkeletonAnimationData> animations;

    int FindBone(std::string_view name) const;
    const SkinData* FindSkin(std::string_view name) const;
    const SkeletonAnimationData* FindAnimation(std::string_view name) const;
};

// Reads skeleton data from the JSON of its three lists; on failure returns nullptr and
// says why in `error`.
//   bones:      [ { "name", "parent", "x", "y", "rotation", "scaleX", "scaleY", "skinRequired" } ]
//   skins:      [ { "name", "bones": [ names ] } ]
//   animations: [ { "name", "duration", "events": [ { "name", "time", "int", "float", "string" } ] } ]
std::shared_ptr<const SkeletonData> ParseSkeletonData(std::string_view bonesJson, std::string_view skinsJson,
                                                     std::string_view animationsJson, std::string& error);

// ---- Pose ----

class Bone {
public:
    const BoneData& Data() const { return *_data; }
    const std::string& Name() const { return _data->name; }
    int Index() const { return _index; }
    int ParentIndex() const { return _data->parent; }

    // The local pose (starts at the setup pose).
    float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f;

    // Skeleton-space results of the last UpdateWorldTransform.
    float WorldX() const { return _worldX; }
    float WorldY() const { return _worldY; }
    float WorldRotation() const;
    bool Active() const { return _active; }

    void SetToSetupPose();

private:
    friend class Skeleton;
    const BoneData* _data = nullptr;
    int _index = 0;
    float _a = 1.0f, _b = 0.0f, _c = 0.0f, _d = 1.0f;
    float _worldX = 0.0f, _worldY = 0.0f;
    bool _active = true;
};

// Bones in their current pose, the skin and the tint.
class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *_data; }
    std::vector<Bone>& Bones() { return _bones; }
    const std::vector<Bone>& Bones() const { return _bones; }
    Bone* FindBone(std::string_view name);
    // nullptr for an index out of range.
    Bone* GetBone(int index);

    const std::string& SkinName() const { return _skin; }
    // Unknown names log a warning and keep the current skin.
    bool SetSkin(std::string_view name);

    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }

    float scaleX = 1.0f, scaleY = 1.0f;

    void SetToSetupPose() { SetBonesToSetupPose(); }
    void SetBonesToSetupPose();
    // Recomputes every bone's skeleton-space position from the local poses.
    void UpdateWorldTransform();

private:
    std::shared_ptr<const SkeletonData> _data;
    std::vector<Bone> _bones;
    std::string _skin;
    Color _color = Color::White();
};

// ---- Animation state ----

class AnimationState;

// One animation on a track. Shared: holding it keeps it readable after it has ended.
class TrackEntry {
public:
    const std::string& AnimationName() const { return _animation->name; }
    int TrackIndex() const { return _track; }
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale >= 0.0f ? scale : 0.0f; }
    // Seconds played (not wrapped); the delay still to wait before it starts.
    float TrackTime() const { return _trackTime; }
    float Delay() const { return _delay; }
    float Duration() const { return _animation->duration; }
    // Time within the current pass.
    float AnimationTime() const;
    bool IsComplete() const { return _trackTime >= _animation->duration; }
    bool Ended() const { return _ended; }

    // This entry's own notifications, raised before the state's.
    Event<TrackEntry&> start;
    Event<TrackEntry&> end;
    Event<TrackEntry&> complete;
    Event<TrackEntry&, const SkeletonEvent&> event;

private:
    friend class AnimationState;
    const SkeletonAnimationData* _animation = nullptr;
    int _track = 0;
    bool _loop = false;
    float _timeScale = 1.0f;
    float _trackTime = 0.0f;
    float _delay = 0.0f;
    bool _ended = false;
};

using TrackEntryPtr = std::shared_ptr<TrackEntry>;

// Tracks of animations over time. Each track plays one entry and may queue more; a
// queued entry starts when the one before has played its delay, taking the time left
// over. An animation that does not loop completes once and holds its end. A time scale
// of 0 (the state's or an entry's) freezes the track: no time passes, nothing fires.
// Notifications run after the state has changed; a handler may set or clear tracks.
class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {}
    const std::shared_ptr<const SkeletonData>& Data() const { return _data; }

    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale >= 0.0f ? scale : 0.0f; }

    // Replaces the track's animation (the old one ends; what was queued is dropped).
    // Unknown names log a warning and return nullptr, leaving the track as it was.
    TrackEntryPtr SetAnimation(int track, std::string_view name, bool loop);
    // Queues an animation after the track's last one. delay > 0: seconds after the previous
    // entry starts; delay <= 0: at the previous entry's end (its next loop end when it loops)
    // plus delay. On an empty track it starts now, after `delay` when positive.
    TrackEntryPtr AddAnimation(int track, std::string_view name, bool loop, float delay);
    void ClearTrack(int track);
    void ClearTracks();
    // The playing entry of a track, or nullptr.
    TrackEntryPtr GetCurrent(int track) const;
    int TrackCount() const { return static_cast<int>(_tracks.size()); }

    void Update(float seconds);

    Event<TrackEntry&> start;
    Event<TrackEntry&> end;
    Event<TrackEntry&> complete;
    Event<TrackEntry&, const SkeletonEvent&> event;

private:
    enum class Kind { Start, End, Complete, Event };
    struct Notice {
        Kind kind;
        TrackEntryPtr entry;
        SkeletonEvent skeletonEvent;
    };
    struct Track {
        TrackEntryPtr current;
        std::deque<TrackEntryPtr> queue;
    };
    Track* GetTrack(int track);
    TrackEntryPtr MakeEntry(int track, std::string_view name, bool loop);
    void SetCurrent(Track& track, TrackEntryPtr entry);
    void EndCurrent(Track& track);
    void AdvanceTrack(Track& track, float seconds);
    void Notify(Kind kind, const TrackEntryPtr& entry, const SkeletonEvent* e = nullptr);
    void Drain();

    std::shared_ptr<const SkeletonData> _data;
    std::vector<Track> _tracks;
    std::vector<Notice> _notices;
    float _timeScale = 1.0f;
    bool _draining = false;
    // Expires with the state, so that a handler may destroy the state's owner.
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

} // namespace Engine
