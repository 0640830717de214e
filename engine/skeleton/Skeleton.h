#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine {

// What one skeleton's data may hold, each well above what a game's art holds (the largest
// skeleton shipped has 63 bones, 5 slots, 7 animations and names of 11 characters). Data over
// any of these is refused whole at load: the skeleton it was meant for draws nothing. A
// skeleton at every limit at once still draws in a frame's share of the time.
struct SkeletonLimits {
    static constexpr std::size_t BONES = 512;
    // Each slot draws a picture a frame: what a skeleton costs to draw.
    static constexpr std::size_t SLOTS = 256;
    static constexpr std::size_t ATTACHMENTS = 1024;
    static constexpr std::size_t SKINS = 64;
    // Bones one skin lists.
    static constexpr std::size_t BONES_PER_SKIN = BONES;
    static constexpr std::size_t ANIMATIONS = 256;
    static constexpr std::size_t KEYS_PER_TIMELINE = 4096;
    // The keys of every timeline and the events of every animation together.
    static constexpr std::size_t KEYS = 32768;
    static constexpr std::size_t EVENTS_PER_ANIMATION = 1000;
    // Characters of every event's name and string together, over all animations.
    static constexpr std::size_t EVENT_TEXT = 256 * 1024;
    // Characters of one name: a bone's, slot's, attachment's, picture's, skin's, animation's or
    // event's.
    static constexpr std::size_t NAME = 256;

    // What the skeletons of one template or scene file may hold together: how many there are,
    // their slots (so that a page of skeletons draws in a frame's share too), and their items
    // (each bone, slot, attachment, skin, bone a skin lists, animation, timeline, key and event
    // counted once). A file over these is refused whole.
    static constexpr std::size_t SKELETONS_PER_FILE = 64;
    static constexpr std::size_t SLOTS_PER_FILE = 2 * SLOTS;
    static constexpr std::size_t ITEMS_PER_FILE = 256 * 1024;
};

// ---- Data (shared by every skeleton made from it) ----

struct BoneData {
    std::string name;
    int parent = -1; // index of an earlier bone, -1 for a root
    float x = 0.0f, y = 0.0f;
    float rotation = 0.0f; // degrees
    float scaleX = 1.0f, scaleY = 1.0f;
    bool skinRequired = false; // active only while the skin lists it
};

struct SkinData {
    std::string name;
    std::vector<int> bones; // bones this skin makes active
};

struct SkeletonEvent {
    std::string name;
    float time = 0.0f;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

// A place in the draw order, on a bone, showing one of its attachments (or none).
struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;   // the setup pose's; empty: none
    int attachmentIndex = -1; // of that attachment in SkeletonData::attachments; -1: none
    Color color = Color::White();
};

// A picture placed on its slot's bone: its centre at (x, y) of the bone, turned and scaled
// there, `width` x `height` units before its scale (0: the picture's own size).
struct RegionAttachmentData {
    int slot = 0;
    std::string name;
    std::string picture; // the sprite's name; the attachment's name when not given
    float x = 0.0f, y = 0.0f;
    float rotation = 0.0f; // degrees
    float scaleX = 1.0f, scaleY = 1.0f;
    float width = 0.0f, height = 0.0f;
};

// A key of a bone's rotate (a: degrees added to the setup rotation), translate (a, b: added
// to the setup position) or scale (a, b: the setup scales multiplied by) timeline. From a
// stepped key the value holds until the next key; from any other it runs in a straight line
// to the next.
struct BoneKey {
    float time = 0.0f;
    float a = 0.0f, b = 0.0f;
    bool stepped = false;
};

enum class BoneTimelineKind { Rotate, Translate, Scale };

struct BoneTimeline {
    int bone = 0;
    BoneTimelineKind kind = BoneTimelineKind::Rotate;
    std::vector<BoneKey> keys; // sorted by time
};

// From its time on, the slot shows the attachment of that index in SkeletonData::attachments
// (-1: none).
struct AttachmentKey {
    float time = 0.0f;
    int attachment = -1;
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<AttachmentKey> keys; // sorted by time
};

struct ColorKey {
    float time = 0.0f;
    Color color;
    bool stepped = false;
};

struct SlotColorTimeline {
    int slot = 0;
    std::vector<ColorKey> keys; // sorted by time
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0.0f;
    std::vector<SkeletonEvent> events; // sorted by time, each within 0..duration
    std::vector<BoneTimeline> boneTimelines;
    std::vector<AttachmentTimeline> attachmentTimelines;
    std::vector<SlotColorTimeline> colorTimelines;
};

// Every list's items are entered under their names as they are added, so that a name is found
// in constant time; the lists are read-only otherwise.
struct SkeletonData {
public:
    const std::vector<BoneData>& Bones() const { return _bones; }
    const std::vector<SlotData>& Slots() const { return _slots; } // in draw order, back to front
    const std::vector<RegionAttachmentData>& Attachments() const { return _attachments; }
    // Data put in place of some that was refused at load (already logged): it holds nothing,
    // and asking it for names it lacks is not logged again.
    bool refused = false;

    // Adds an item at the end of its list; false, and nothing added, when its name is taken
    // already (an attachment's by another of its slot's). A bone's parent must come before it,
    // a slot's bone, an attachment's slot, a skin's bones and a timeline's bone or slot must be
    // there already: false, and nothing added, otherwise. A slot's attachment is found by
    // SetSetupAttachment once its attachments are there.
    bool AddBone(BoneData bone);
    bool AddSlot(SlotData slot);
    bool AddAttachment(RegionAttachmentData attachment);
    bool AddSkin(SkinData skin);
    bool AddAnimation(SkeletonAnimationData animation);
    // Shows the slot's attachment of that name in the setup pose; false when it has none so named.
    bool SetSetupAttachment(int slot, std::string_view attachment);

    // By name, in constant time; -1 or nullptr for a name not there.
    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    int FindAttachmentIndex(int slot, std::string_view name) const;
    const SkinData* FindSkin(std::string_view name) const;
    const SkeletonAnimationData* FindAnimation(std::string_view name) const;

private:
    friend struct SkeletonTestAccess;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    using NameIndex = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;
    static int Find(const NameIndex& names, std::string_view name);
    static bool Enter(NameIndex& names, const std::string& name, std::size_t index);

    std::vector<BoneData> _bones;
    std::vector<SlotData> _slots;
    std::vector<RegionAttachmentData> _attachments;
    std::vector<SkinData> _skins;
    std::vector<SkeletonAnimationData> _animations;
    NameIndex _boneNames, _slotNames, _skinNames, _animationNames;
    // Attachments by their slot and name: one table per slot that has attachments.
    std::unordered_map<int, NameIndex> _attachmentNames;
};

// Reads skeleton data from the JSON of its lists; on failure returns nullptr and says why in
// `error`. Missing lists are empty.
//   bones:       [ { "name", "parent", "x", "y", "rotation", "scaleX", "scaleY", "skinRequired" } ]
//   slots:       [ { "name", "bone", "attachment", "color": [r, g, b, a] } ]  (draw order)
//   attachments: [ { "slot", "name", "picture", "x", "y", "rotation", "scaleX", "scaleY", "width", "height" } ]
//   skins:       [ { "name", "bones": [ names ] } ]
//   animations:  [ { "name", "duration", "events": [ { "name", "time", "int", "float", "string" } ],
//                    "bones": { bone: { "rotate": [ { "time", "angle", "curve" } ],
//                                       "translate" / "scale": [ { "time", "x", "y", "curve" } ] } },
//                    "slots": { slot: { "attachment": [ { "time", "name" } ],
//                                       "color": [ { "time", "color", "curve" } ] } } } ]
// A key's "curve": "stepped" holds its value until the next key; keys are in seconds, 0 to
// the animation's duration. Each count is checked against its limit before the items it
// counts are read.
struct SkeletonLists {
    const nlohmann::json *bones = nullptr, *slots = nullptr, *attachments = nullptr, *skins = nullptr,
                         *animations = nullptr;
};

// Why data was not read.
enum class SkeletonRefusal {
    None,
    Malformed,     // not skeleton data: the file it is in is unreadable
    OverLimit,     // over one of SkeletonLimits' limits of one skeleton: it alone is refused
    OverFileLimit, // over what the skeletons of its file may hold together: the file is refused
};

struct SkeletonRead {
    std::shared_ptr<const SkeletonData> data; // nullptr when refused
    SkeletonRefusal refusal = SkeletonRefusal::None;
    std::string error;
};

// What the skeletons of one file have held so far, against SkeletonLimits' limits of a file.
struct SkeletonFileTally {
    std::size_t skeletons = 0;
    std::size_t slots = 0;
    std::size_t items = 0;
};

// Reads one skeleton of a file, counting it into the file's tally (a refused one counts as one
// skeleton holding nothing).
SkeletonRead ReadSkeletonData(const SkeletonLists& lists, SkeletonFileTally& file);

// The same from the lists' JSON texts (empty texts are empty lists), as a skeleton of a file
// of its own.
struct SkeletonJson {
    std::string_view bones, slots, attachments, skins, animations;
};
// Data over one of SkeletonLimits is refused too, with `overLimit` (when given) set.
std::shared_ptr<const SkeletonData> ParseSkeletonData(const SkeletonJson& json, std::string& error,
                                                      bool* overLimit = nullptr);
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
    // A point of the bone's own space in skeleton space.
    Vector2 LocalToWorld(Vector2 p) const { return {_a * p.x + _b * p.y + _worldX, _c * p.x + _d * p.y + _worldY}; }
    // A direction of the bone's own space in skeleton space (not moved by the bone's position).
    Vector2 LocalToWorldDirection(Vector2 d) const { return {_a * d.x + _b * d.y, _c * d.x + _d * d.y}; }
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

// A slot in its current pose: the attachment it shows and its colour.
class Slot {
public:
    const SlotData& Data() const { return *_data; }
    const std::string& Name() const { return _data->name; }
    int BoneIndex() const { return _data->bone; }
    Color color = Color::White();

private:
    friend class Skeleton;
    const SlotData* _data = nullptr;
    const RegionAttachmentData* _attachment = nullptr;
};

// Where a slot's attachment is drawn, in skeleton space: the picture's centre, its turn
// (degrees, counter-clockwise), whether it is mirrored and its size in units, and the colour it
// is tinted with. A mirrored picture is turned up side down about its own x axis before it is
// turned by `rotation`; a negative scale of a bone or of the attachment mirrors it.
struct DrawnRegion {
    const RegionAttachmentData* attachment = nullptr;
    Vector2 centre;
    float rotation = 0.0f;
    bool mirrored = false;
    // Of the attachment's width and height; where those are 0, the factors of the picture's
    // own size instead.
    Vector2 size;
    Vector2 scale;
    Color color;
};

// Bones and slots in their current pose, the skin and the tint.
class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *_data; }
    std::vector<Bone>& Bones() { return _bones; }
    const std::vector<Bone>& Bones() const { return _bones; }
    // nullptr for an index out of range.
    Bone* GetBone(int index);

    std::vector<Slot>& Slots() { return _slots; }
    const std::vector<Slot>& Slots() const { return _slots; }
    Slot* FindSlot(std::string_view name);
    // Shows an attachment by indices (of Slots() and of the data's attachments; -1: none), as timelines
    // hold them. A slot out of range is ignored; an attachment out of range or of another slot
    // shows none.
    void ShowAttachment(int slot, int attachment);
    // What the slots show, in draw order, as of the last UpdateWorldTransform: only slots that
    // show an attachment on an active bone, in a colour that is not clear.
    std::vector<DrawnRegion> Regions() const;

    // Unknown names log a warning and keep the current skin.
    bool SetSkin(std::string_view name);

    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }

    float scaleX = 1.0f, scaleY = 1.0f;

    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    // Recomputes every bone's skeleton-space position from the local poses.
    void UpdateWorldTransform();

private:
    std::shared_ptr<const SkeletonData> _data;
    std::vector<Bone> _bones;
    std::vector<Slot> _slots;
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
    // The delay still to wait before it starts.
    float Duration() const { return _animation->duration; }
    // Time within the current pass.
    float AnimationTime() const;
    bool IsComplete() const { return _trackTime >= _animation->duration; }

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
};

using TrackEntryPtr = std::shared_ptr<TrackEntry>;

// Tracks of animations over time. Each track plays one entry. An animation that does not loop
// completes once and holds its end. A time scale of 0 (the state's or an entry's) freezes the
// track: no time passes, nothing fires. Notifications run after the state has changed; a
// handler may set or clear tracks.
class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {}
    const std::shared_ptr<const SkeletonData>& Data() const { return _data; }

    void SetTimeScale(float scale) { _timeScale = scale >= 0.0f ? scale : 0.0f; }

    // Replaces the track's animation (the old one ends).
    // Unknown names log a warning and return nullptr, leaving the track as it was.
    TrackEntryPtr SetAnimation(int track, std::string_view name, bool loop);
    void ClearTrack(int track);
    void ClearTracks();
    // The playing entry of a track, or nullptr.
    TrackEntryPtr GetCurrent(int track) const;
    int TrackCount() const { return static_cast<int>(_tracks.size()); }

    void Update(float seconds);
    // Poses the skeleton: the setup pose, then each track's animation at its time, a later
    // track over an earlier one. The world transform is left to the caller.
    void Apply(Skeleton& skeleton) const;

    Event<TrackEntry&> start;
    Event<TrackEntry&> end;
    Event<TrackEntry&> complete;
    Event<TrackEntry&, const SkeletonEvent&> event;

private:
    friend struct SkeletonTestAccess;
    enum class Kind { Start, End, Complete, Event };
    struct Notice {
        Kind kind;
        TrackEntryPtr entry;
        const SkeletonEvent* skeletonEvent; // of _data, which outlives the notice
    };
    struct Track {
        TrackEntryPtr current;
    };
    Track* GetTrack(int track);
    TrackEntryPtr MakeEntry(int track, std::string_view name, bool loop);
    void SetCurrent(Track& track, TrackEntryPtr entry);
    void EndCurrent(Track& track);
    void AdvanceTrack(Track& track, float seconds);
    void Notify(Kind kind, const TrackEntryPtr& entry, const SkeletonEvent* e = nullptr);
    // The entry's events with times in [from, to] (from excluded unless `withFrom`), in order.
    void NotifyEvents(const TrackEntryPtr& entry, float from, float to, bool withFrom);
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
