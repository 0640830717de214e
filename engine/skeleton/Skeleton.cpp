/*
 * Turns a skeleton's JSON lists into checked SkeletonData, poses a Skeleton from it and plays its
 * animations. Reading goes through SkeletonReader, which resolves names to indices, enforces the
 * limits and hands back either complete data or a refusal. Skeleton, Slot and TrackEntry objects
 * point into that data, which the shared pointers keep alive. In a frame, AnimationState::Update
 * moves the tracks on and raises their notices, Apply writes local bone values and slots,
 * Skeleton::UpdateWorldTransform works out world values, and Regions reads those. Later steps
 * index without checking, relying on the Add methods having refused bad indices and empty
 * timelines.
 */
#include "engine/skeleton/Skeleton.h"

#include "engine/anim/AnimJson.h"
#include "engine/core/Log.h"
#include "engine/json/BoundedJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace Engine {

using Json = nlohmann::json;

namespace {

// A name as error texts quote it: a long one cut short.
std::string Quoted(std::string_view name)
{
    // A name of 70 characters is quoted as its first 64 followed by "...", so a huge name from the
    // file cannot swell the error text.
    constexpr std::size_t SHOWN = 64;
    return "'" + std::string(name.substr(0, SHOWN)) + (name.size() > SHOWN ? "...'" : "'");
}

// A colour as [r, g, b] or [r, g, b, a], each 0..1.
bool ReadColor(const Json& j, const char* key, Color& out)
{
    // A missing key counts as success and leaves `out` as it was, so a caller that requires the
    // colour has to test for the key itself, as the colour timeline does.
    const auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array() || it->size() < 3 || it->size() > 4) return false;
    // Alpha starts at 1, so [0.2, 0.4, 0.6] reads as an opaque colour.
    float parts[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_number()) return false;
        parts[i] = (*it)[i].get<float>();
        // A number too large for a float becomes infinite in the conversion, so the check is made
        // on the float and not on the JSON value.
        if (!std::isfinite(parts[i])) return false;
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

// A key without a "curve", or with one other than the string "stepped", is blended linearly
// towards the next key.
bool Stepped(const Json& key)
{
    const auto curve = key.find("curve");
    return curve != key.end() && curve->is_string() && curve->get_ref<const std::string&>() == "stepped";
}

// Sampling searches by halves and so needs the keys in time order. The sort is stable: keys that
// share a time stay in file order, and the last of them is the one the following stretch starts
// from.
template <class Key>
void SortKeys(std::vector<Key>& keys)
{
    std::stable_sort(keys.begin(), keys.end(), [](const Key& x, const Key& y) { return x.time < y.time; });
}

// Static, because List and ReadSkin keep the returned reference after this call has ended.
const Json& EmptyList()
{
    static const Json empty = Json::array();
    return empty;
}

// Reads one skeleton's lists into its data, each count checked against its limit (and the
// items against what the file has left) before what it counts is read: the first problem
// stops it.
class SkeletonReader {
public:
    // The counts are unsigned, so std::min stops the subtraction from wrapping round: a tally
    // already past its limit leaves 0, not a huge number.
    SkeletonReader(const SkeletonLists& lists, const SkeletonFileTally& file)
        : _lists(lists),
          _slotsLeft(SkeletonLimits::SLOTS_PER_FILE - std::min(file.slots, SkeletonLimits::SLOTS_PER_FILE)),
          _itemsLeft(SkeletonLimits::ITEMS_PER_FILE - std::min(file.items, SkeletonLimits::ITEMS_PER_FILE))
    {}

    // Good for one call, as the result is moved out of the reader. Data built before a failure is
    // not handed over, so a caller gets a whole skeleton or none.
    SkeletonRead Read()
    {
        SkeletonRead read;
        if (ReadAll()) {
            read.data = std::move(_data);
        } else {
            read.refusal = _refusal;
            read.error = std::move(_error);
        }
        return read;
    }

    // What this read has counted so far. ReadSkeletonData adds it to the file's tally once the
    // read has succeeded.
    std::size_t Items() const { return _items; }

private:
    // The order is fixed by the name lookups: slots look up bones, attachments look up slots, and
    // skins and animations look up what is already in `_data`. Moving a list ahead of one it
    // refers to would make good names come out unknown.
    bool ReadAll()
    {
        const Json& bones = List(_lists.bones);
        const Json& slots = List(_lists.slots);
        const Json& attachments = List(_lists.attachments);
        const Json& skins = List(_lists.skins);
        const Json& animations = List(_lists.animations);
        if (!bones.is_array() || !skins.is_array() || !animations.is_array() || !slots.is_array() ||
            !attachments.is_array()) {
            return Malformed("'bones', 'slots', 'attachments', 'skins' and 'animations' must be lists");
        }
        using L = SkeletonLimits;
        if (!Within(bones.size(), L::BONES, "bones") || !Within(slots.size(), L::SLOTS, "slots") ||
            !Within(attachments.size(), L::ATTACHMENTS, "attachments") || !Within(skins.size(), L::SKINS, "skins") ||
            !Within(animations.size(), L::ANIMATIONS, "animations")) {
            return false;
        }
        // Checked apart from the skeleton's own slot limit: a skeleton within its own limit is
        // still refused when earlier ones from the same file have used up the shared allowance.
        if (slots.size() > _slotsLeft) {
            _error = "its skeletons' slots are over the limit of " + std::to_string(L::SLOTS_PER_FILE) +
                     " slots the skeletons of one file may hold together";
            _refusal = SkeletonRefusal::OverFileLimit;
            return false;
        }
        if (!Take(bones.size() + slots.size() + attachments.size() + skins.size() + animations.size())) return false;
        for (const Json& b : bones) {
            if (!ReadBone(b)) return false;
        }
        for (const Json& s : slots) {
            if (!ReadSlot(s)) return false;
        }
        for (const Json& a : attachments) {
            if (!ReadAttachment(a)) return false;
        }
        // Slots are read before attachments, so a slot's setup attachment is at first just a name.
        // Once all attachments are in, each name is turned into an index here, and one that the
        // slot does not own refuses the skeleton.
        for (std::size_t i = 0; i < _data->Slots().size(); ++i) {
            const SlotData& slot = _data->Slots()[i];
            if (!slot.attachment.empty() && !_data->SetSetupAttachment(static_cast<int>(i), slot.attachment)) {
                return Malformed("slot " + Quoted(slot.name) + " shows attachment " + Quoted(slot.attachment) +
                                 ", which it does not have");
            }
        }
        for (const Json& s : skins) {
            if (!ReadSkin(s)) return false;
        }
        for (const Json& a : animations) {
            if (!ReadAnimation(a)) return false;
        }
        return true;
    }

    static const Json& List(const Json* list) { return list ? *list : EmptyList(); }

    // Returns false so that a reader can record the error and fail in a single return, or put the
    // call after `||` behind the step that may fail.
    bool Malformed(std::string error)
    {
        _error = std::move(error);
        _refusal = SkeletonRefusal::Malformed;
        return false;
    }

    // Refuses `count` things of a kind over its limit.
    bool Within(std::size_t count, std::size_t limit, const std::string& what)
    {
        if (count <= limit) return true;
        _error = std::to_string(count) + " " + what + " are over the limit of " + std::to_string(limit) +
                 " a skeleton may hold";
        _refusal = SkeletonRefusal::OverLimit;
        return false;
    }

    // Counts `count` more items against what the file's skeletons may hold together.
    bool Take(std::size_t count)
    {
        // `_items` grows even when the count is refused, which does no harm: a refusal ends the
        // read and its items are not added to the tally.
        _items += count;
        if (_items <= _itemsLeft) return true;
        _error = "its skeletons hold more than the limit of " + std::to_string(SkeletonLimits::ITEMS_PER_FILE) +
                 " items the skeletons of one file may hold together";
        _refusal = SkeletonRefusal::OverFileLimit;
        return false;
    }

    // `count` keys or events more, within the skeleton's limit of them and the file's of items.
    bool TakeKeys(std::size_t count)
    {
        // `_keys` runs over all animations of the skeleton, so many small timelines reach the
        // limit just as one large one would. The same keys also count as items of the file.
        _keys += count;
        return Within(_keys, SkeletonLimits::KEYS, "keys and events in all") && Take(count);
    }

    // j[key], a string no longer than a name may be, into `out`. `missing` says what is wrong
    // when it is not there or no string; without it, the field may be left out (`out` kept).
    // `what` names the name's owner in the error of a name too long.
    bool Name(const Json& j, const char* key, std::string& out, const std::string& what, std::string_view missing = {})
    {
        const auto it = j.find(key);
        if (it == j.end() || !it->is_string()) return missing.empty() || Malformed(std::string(missing));
        // Taken by reference, so that the length is checked before the text is copied.
        const std::string& name = it->get_ref<const std::string&>();
        if (!NameWithin(name, what)) return false;
        out = name;
        return true;
    }

    bool NameWithin(std::string_view name, const std::string& what)
    {
        if (name.size() <= SkeletonLimits::NAME) return true;
        _error = "a name of " + std::to_string(name.size()) + " characters (" + what + " " + Quoted(name) +
                 ") is over the limit of " + std::to_string(SkeletonLimits::NAME) + " a name may hold";
        _refusal = SkeletonRefusal::OverLimit;
        return false;
    }

    // The bone (or slot) a field names, already read: -1 when it names none.
    int BoneNamed(const Json& j, const char* key) const
    {
        // A missing field, a value that is no string and an unknown name all give -1. ReadBone
        // therefore tests for the field first, to tell a root from a bone with a bad parent.
        const auto it = j.find(key);
        return it != j.end() && it->is_string() ? _data->FindBone(it->get_ref<const std::string&>()) : -1;
    }
    int SlotNamed(const Json& j, const char* key) const
    {
        const auto it = j.find(key);
        return it != j.end() && it->is_string() ? _data->FindSlot(it->get_ref<const std::string&>()) : -1;
    }

    bool ReadBone(const Json& b)
    {
        BoneData bone;
        if (!Name(b, "name", bone.name, "bone", "every bone needs a 'name'")) return false;
        // Its parent among the bones before it (this one is not entered yet: it cannot be its own).
        if (b.contains("parent")) {
            // A "parent" that is present but null or not a string is refused; a root has to leave
            // the field out.
            bone.parent = BoneNamed(b, "parent");
            if (bone.parent < 0) {
                return Malformed("bone " + Quoted(bone.name) + ": its parent must be a bone declared before it");
            }
        }
        if (!ReadFiniteNumber(b, "x", bone.x) || !ReadFiniteNumber(b, "y", bone.y) ||
            !ReadFiniteNumber(b, "rotation", bone.rotation) || !ReadFiniteNumber(b, "scaleX", bone.scaleX) ||
            !ReadFiniteNumber(b, "scaleY", bone.scaleY)) {
            return Malformed("bone " + Quoted(bone.name) + ": x, y, rotation and scales must be numbers");
        }
        bone.skinRequired = b.value("skinRequired", false);
        // AddBone takes the bone by value, so its name is gone from here even when the call fails.
        // The copy is for the error text.
        const std::string name = bone.name;
        return _data->AddBone(std::move(bone)) || Malformed("bone " + Quoted(name) + " is declared twice");
    }

    // The attachment's name is stored without being looked up, because no attachment has been read
    // yet; ReadAll resolves it later.
    bool ReadSlot(const Json& sl)
    {
        SlotData slot;
        if (!Name(sl, "name", slot.name, "slot", "every slot needs a 'name'")) return false;
        slot.bone = BoneNamed(sl, "bone");
        if (slot.bone < 0) return Malformed("slot " + Quoted(slot.name) + " needs the 'bone' it is on");
        if (!Name(sl, "attachment", slot.attachment, "attachment of slot " + Quoted(slot.name))) return false;
        if (!ReadColor(sl, "color", slot.color)) {
            return Malformed("slot " + Quoted(slot.name) + ": 'color' must be three or four numbers");
        }
        const std::string name = slot.name;
        return _data->AddSlot(std::move(slot)) || Malformed("slot " + Quoted(name) + " is declared twice");
    }

    bool ReadAttachment(const Json& at)
    {
        RegionAttachmentData a;
        if (!Name(at, "name", a.name, "attachment", "every attachment needs a 'name'")) return false;
        const std::string where = "attachment " + Quoted(a.name);
        a.slot = SlotNamed(at, "slot");
        if (a.slot < 0) return Malformed(where + " needs the 'slot' it belongs to");
        // The picture falls back to the attachment's own name: an attachment "blade" without a
        // "picture" uses the picture "blade".
        a.picture = a.name;
        if (!Name(at, "picture", a.picture, "picture of " + where)) return false;
        // Negative scales are accepted and mirror the region when drawn, while a negative width or
        // height is refused.
        if (!ReadFiniteNumber(at, "x", a.x) || !ReadFiniteNumber(at, "y", a.y) ||
            !ReadFiniteNumber(at, "rotation", a.rotation) || !ReadFiniteNumber(at, "scaleX", a.scaleX) ||
            !ReadFiniteNumber(at, "scaleY", a.scaleY) || !ReadFiniteNumber(at, "width", a.width) ||
            !ReadFiniteNumber(at, "height", a.height) || a.width < 0.0f || a.height < 0.0f) {
            return Malformed(where + ": its place, turn, scales and size must be numbers (sizes 0 or more)");
        }
        // Names are unique within a slot, not across the skeleton: "blade" may belong to two
        // different slots. `where` was built beforehand, so it can still be used after the move.
        return _data->AddAttachment(std::move(a)) || Malformed(where + " is declared twice for its slot");
    }

    bool ReadSkin(const Json& s)
    {
        SkinData skin;
        if (!Name(s, "name", skin.name, "skin", "every skin needs a 'name'")) return false;
        const std::string where = "skin " + Quoted(skin.name);
        const auto listed = s.find("bones");
        const Json& bones = listed != s.end() ? *listed : EmptyList();
        if (!bones.is_array()) return Malformed(where + ": 'bones' must be a list of bone names");
        // Listed bones count as items too, and both checks come before the reserve, so the file
        // cannot ask for more memory than the limits allow.
        if (!Within(bones.size(), SkeletonLimits::BONES_PER_SKIN, "bones listed by " + where) || !Take(bones.size())) {
            return false;
        }
        skin.bones.reserve(bones.size());
        for (const Json& name : bones) {
            // A bone listed twice is stored twice, which is harmless because SetSkin just sets the
            // same flag again.
            const int index = name.is_string() ? _data->FindBone(name.get_ref<const std::string&>()) : -1;
            if (index < 0) return Malformed(where + " names an unknown bone");
            skin.bones.push_back(index);
        }
        // Of two skins alike the first is found; the second adds nothing.
        _data->AddSkin(std::move(skin));
        return true;
    }

    bool ReadAnimation(const Json& a)
    {
        SkeletonAnimationData animation;
        if (!Name(a, "name", animation.name, "animation", "every animation needs a 'name'")) return false;
        const std::string where = "animation " + Quoted(animation.name);
        // Read ahead of everything else in the animation: event times are clamped to the duration
        // and key times are checked against it. With a duration of 0, just keys at time 0 are
        // accepted.
        if (!ReadFiniteNumber(a, "duration", animation.duration) || animation.duration < 0.0f) {
            return Malformed(where + ": 'duration' must be a number of seconds, 0 or more");
        }
        if (const auto events = a.find("events"); events != a.end() && !ReadEvents(*events, animation, where)) {
            return false;
        }
        if (const auto b = a.find("bones"); b != a.end() && !ReadBoneTimelines(*b, animation, where)) return false;
        if (const auto sl = a.find("slots"); sl != a.end() && !ReadSlotTimelines(*sl, animation, where)) return false;
        // Of two animations alike the first is found; the second adds nothing.
        _data->AddAnimation(std::move(animation));
        return true;
    }

    bool ReadEvents(const Json& events, SkeletonAnimationData& animation, const std::string& where)
    {
        if (!events.is_array()) return Malformed(where + ": 'events' must be a list");
        if (!Within(events.size(), SkeletonLimits::EVENTS_PER_ANIMATION, "events in " + where) ||
            !TakeKeys(events.size())) {
            return false;
        }
        animation.events.reserve(events.size());
        for (const Json& e : events) {
            SkeletonEvent event;
            if (!Name(e, "name", event.name, "event of " + where, where + ": every event needs a 'name'")) return false;
            if (!ReadFiniteNumber(e, "time", event.time) || event.time < 0.0f ||
                !ReadFiniteNumber(e, "float", event.floatValue)) {
                return Malformed(where + ": event " + Quoted(event.name) + " has a bad time or value");
            }
            // An event past the end is moved to the end, unlike a key, which is refused there.
            // With a duration of 2, an event at 2.5 is raised at 2; left at 2.5 it would lie
            // outside the range that AdvanceTrack searches.
            event.time = std::min(event.time, animation.duration);
            // A value written with a fraction, even 3.0, is no JSON integer and leaves the event's
            // default in place.
            if (auto i = e.find("int"); i != e.end() && i->is_number_integer()) {
                event.intValue = i->get<int>();
            }
            // Name and string are added up over all events of all animations in the skeleton, so
            // the limit holds for their total, not for a single event.
            std::size_t text = event.name.size();
            const auto str = e.find("string");
            if (str != e.end() && str->is_string()) text += str->get_ref<const std::string&>().size();
            // Counted before the string is copied.
            _eventText += text;
            if (!Within(_eventText, SkeletonLimits::EVENT_TEXT, "characters of event names and strings")) {
                return false;
            }
            if (str != e.end() && str->is_string()) event.stringValue = str->get<std::string>();
            animation.events.push_back(std::move(event));
        }
        // NotifyEvents finds its range by halves and needs this order. Stable, so that events
        // sharing a time are raised in the order the file lists them.
        std::stable_sort(animation.events.begin(), animation.events.end(),
                         [](const auto& x, const auto& y) { return x.time < y.time; });
        return true;
    }

    // The keys of one timeline: a list of objects, each with a time within the animation, no
    // more than a timeline may hold, nor than the skeleton has left.
    bool KeyTimes(const Json& keys, float duration, const std::string& where)
    {
        // An empty list is refused because Sample and Apply read a timeline's first key without
        // checking that there is one.
        if (!keys.is_array() || keys.empty()) return Malformed(where + " must be a list of keys");
        // The timeline itself counts as one item on top of its keys, so a timeline of 3 keys uses
        // up 4 items.
        if (!Within(keys.size(), SkeletonLimits::KEYS_PER_TIMELINE, "keys in one timeline") || !Take(1) ||
            !TakeKeys(keys.size())) {
            return false;
        }
        for (const Json& key : keys) {
            float time = 0.0f;
            if (!key.is_object() || !ReadFiniteNumber(key, "time", time) || time < 0.0f || time > duration) {
                return Malformed(where + " has a key whose time is not within the animation");
            }
        }
        return true;
    }

    // Each entry of an animation's map of bone or slot names (`kind`) to their timelines: the
    // index `find` gives the name, where it is (for errors), and each of its timelines by kind.
    template <class Find, class Each>
    bool ReadTimelineMap(const Json& map, const std::string& kind, const std::string& where, Find find, Each each)
    {
        // The JSON object holds each name once, so within one animation a bone or slot has at most
        // one timeline of each kind. The name's length is checked before it is looked up or
        // quoted.
        if (!map.is_object())
            return Malformed(where + ": '" + kind + "s' must map " + kind + " names to their timelines");
        for (const auto& [name, timelines] : map.items()) {
            if (!NameWithin(name, kind + " of " + where)) return false;
            const int index = find(name);
            const std::string place = where + ", " + kind + " " + Quoted(name);
            if (index < 0 || !timelines.is_object()) {
                return Malformed(place + ": no such " + kind + ", or its timelines are not an object");
            }
            for (const auto& [kindName, keys] : timelines.items()) {
                if (!each(index, place, kindName, keys)) return false;
            }
        }
        return true;
    }

    bool ReadBoneTimelines(const Json& bones, SkeletonAnimationData& animation, const std::string& where)
    {
        return ReadTimelineMap(
            bones, "bone", where, [&](const std::string& name) { return _data->FindBone(name); },
            [&](int bone, const std::string& place, const std::string& kind, const Json& keys) {
                return ReadBoneTimeline(bone, place, kind, keys, animation);
            });
    }

    bool ReadSlotTimelines(const Json& slots, SkeletonAnimationData& animation, const std::string& where)
    {
        return ReadTimelineMap(
            slots, "slot", where, [&](const std::string& name) { return _data->FindSlot(name); },
            [&](int slot, const std::string& place, const std::string& kind, const Json& keys) {
                return ReadSlotTimeline(slot, place, kind, keys, animation);
            });
    }

    bool ReadBoneTimeline(int bone, const std::string& place, const std::string& kindName, const Json& keys,
                          SkeletonAnimationData& animation)
    {
        // The kind is settled before the keys are read, because it decides which fields a key has
        // and what a missing one means.
        BoneTimeline timeline;
        timeline.bone = bone;
        const bool rotate = kindName == "rotate";
        if (rotate) {
            timeline.kind = BoneTimelineKind::Rotate;
        } else if (kindName == "translate") {
            timeline.kind = BoneTimelineKind::Translate;
        } else if (kindName == "scale") {
            timeline.kind = BoneTimelineKind::Scale;
        } else {
            return Malformed(place + ": " + Quoted(kindName) + " is not a bone timeline (rotate, translate, scale)");
        }
        const std::string timelineWhere = place + ": '" + kindName + "'";
        if (!KeyTimes(keys, animation.duration, timelineWhere)) return false;
        // The value that changes nothing: Apply multiplies the setup scale by the key but adds
        // rotations and translations. A scale key with just "x": 2 thus becomes (2, 1), and a
        // translate key with just "x": 2 becomes (2, 0).
        const float none = timeline.kind == BoneTimelineKind::Scale ? 1.0f : 0.0f;
        timeline.keys.reserve(keys.size());
        for (const Json& k : keys) {
            BoneKey key{0.0f, none, none, Stepped(k)};
            bool ok = ReadFiniteNumber(k, "time", key.time);
            // An angle goes into `a` alone; `b` keeps its 0 and is not used for rotations.
            if (rotate) {
                ok = ok && ReadFiniteNumber(k, "angle", key.a);
            } else {
                ok = ok && ReadFiniteNumber(k, "x", key.a) && ReadFiniteNumber(k, "y", key.b);
            }
            if (!ok) return Malformed(timelineWhere + " has a key whose values are not numbers");
            timeline.keys.push_back(key);
        }
        SortKeys(timeline.keys);
        animation.boneTimelines.push_back(std::move(timeline));
        return true;
    }

    bool ReadSlotTimeline(int slot, const std::string& place, const std::string& kindName, const Json& keys,
                          SkeletonAnimationData& animation)
    {
        if (kindName != "attachment" && kindName != "color") {
            return Malformed(place + ": " + Quoted(kindName) + " is not a slot timeline (attachment, color)");
        }
        const std::string timelineWhere = place + ": '" + kindName + "'";
        if (!KeyTimes(keys, animation.duration, timelineWhere)) return false;
        if (kindName == "attachment") {
            AttachmentTimeline timeline{slot, {}};
            timeline.keys.reserve(keys.size());
            for (const Json& k : keys) {
                AttachmentKey key;
                // The result can be ignored here, since KeyTimes has already read the same field
                // of every key and refused a bad one.
                ReadFiniteNumber(k, "time", key.time);
                const auto name = k.find("name");
                // A key with no name, or with null, is accepted and keeps the key's default index.
                // A name the slot does not have refuses the skeleton, and so does a value that is
                // neither null nor a string.
                if (name != k.end() && !name->is_null()) {
                    key.attachment =
                        name->is_string() ? _data->FindAttachmentIndex(slot, name->get_ref<const std::string&>()) : -1;
                    if (key.attachment < 0) {
                        return Malformed(place + ": an attachment key names no attachment of the slot");
                    }
                }
                timeline.keys.push_back(key);
            }
            SortKeys(timeline.keys);
            animation.attachmentTimelines.push_back(std::move(timeline));
            return true;
        }
        SlotColorTimeline timeline{slot, {}};
        timeline.keys.reserve(keys.size());
        for (const Json& k : keys) {
            ColorKey key;
            key.stepped = Stepped(k);
            ReadFiniteNumber(k, "time", key.time);
            // ReadColor accepts a missing colour, so its presence has to be tested separately; a
            // key without one would otherwise blend towards a default.
            if (!k.contains("color") || !ReadColor(k, "color", key.color)) {
                return Malformed(place + ": a colour key needs a 'color' of three or four numbers");
            }
            timeline.keys.push_back(key);
        }
        SortKeys(timeline.keys);
        animation.colorTimelines.push_back(std::move(timeline));
        return true;
    }

    // Held by reference, so the lists and the JSON they point to have to outlive the reader.
    const SkeletonLists& _lists;
    const std::size_t _slotsLeft;
    const std::size_t _itemsLeft;
    // Filled entry by entry and used for lookups while reading. After a refusal it goes away with
    // the reader.
    std::shared_ptr<SkeletonData> _data = std::make_shared<SkeletonData>();
    std::string _error;
    SkeletonRefusal _refusal = SkeletonRefusal::None;
    std::size_t _items = 0;
    std::size_t _keys = 0;
    std::size_t _eventText = 0;
};

// The value of a timeline's keys at `time`: the first key's before it, the last's after.
template <class Key, class Value, class Lerp>
Value Sample(const std::vector<Key>& keys, float time, Value (*value)(const Key&), Lerp lerp)
{
    // Needs at least one key, in time order. Returning here for times up to the first key also
    // guarantees that the search below ends past the first key, so `next - 1` exists.
    if (time <= keys.front().time) return value(keys.front());
    // The first key after `time`, found by halves: a timeline's keys cost their logarithm.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& key) { return t < key.time; });
    if (next == keys.end()) return value(keys.back());
    const Key& from = *(next - 1);
    const Key& to = *next;
    // A stepped key holds its value until the next key's time is reached, then the value jumps.
    if (from.stepped || to.time <= from.time) return value(from);
    // With angles 0 at 1 s and 90 at 3 s, time 1.5 gives (1.5 - 1) / (3 - 1) = 0.25 and an angle
    // of 22.5. Angles are blended as plain numbers, not the short way round: halfway from 350 to
    // 10 is 180.
    return lerp(value(from), value(to), (time - from.time) / (to.time - from.time));
}

// Puts all three kinds of bone key into one shape, so that a single blend serves them; a
// rotation's angle ends up in x.
Vector2 BoneValue(const BoneKey& key) { return {key.a, key.b}; }
Color ColorValue(const ColorKey& key) { return key.color; }

} // namespace

int SkeletonData::Find(const NameIndex& names, std::string_view name)
{
    const auto it = names.find(name);
    return it == names.end() ? -1 : it->second;
}

// `index` is the place the item is about to take, so the call comes before the push_back. An
// existing name keeps its first index and the result is false, which is how duplicates are found.
bool SkeletonData::Enter(NameIndex& names, const std::string& name, std::size_t index)
{
    return names.emplace(name, static_cast<int>(index)).second;
}

// A parent has to be in the list already, so parents precede their children and no bone can be its
// own ancestor. UpdateWorldTransform depends on this. The range is tested before Enter, so a bone
// refused for its parent leaves no name behind.
bool SkeletonData::AddBone(BoneData bone)
{
    if (bone.parent < -1 || bone.parent >= static_cast<int>(_bones.size()) ||
        !Enter(_boneNames, bone.name, _bones.size())) {
        return false;
    }
    _bones.push_back(std::move(bone));
    return true;
}

bool SkeletonData::AddSlot(SlotData slot)
{
    if (slot.bone < 0 || slot.bone >= static_cast<int>(_bones.size()) || !Enter(_slotNames, slot.name, _slots.size())) {
        return false;
    }
    // A new slot cannot have attachments yet, so an index brought in by the caller is dropped;
    // SetSetupAttachment fills it in later.
    slot.attachmentIndex = -1;
    _slots.push_back(std::move(slot));
    return true;
}

bool SkeletonData::AddAttachment(RegionAttachmentData attachment)
{
    // The slot is tested first because `_attachmentNames[...]` creates an entry for a number it
    // does not know. Names are kept per slot, but the index counts through one list shared by all
    // slots.
    if (attachment.slot < 0 || attachment.slot >= static_cast<int>(_slots.size()) ||
        !Enter(_attachmentNames[attachment.slot], attachment.name, _attachments.size())) {
        return false;
    }
    _attachments.push_back(std::move(attachment));
    return true;
}

// Attachment names are entered for existing slots alone, so a successful lookup also proves that
// `slot` is in range. On failure the slot is left unchanged.
bool SkeletonData::SetSetupAttachment(int slot, std::string_view attachment)
{
    const int index = FindAttachmentIndex(slot, attachment);
    if (index < 0) return false;
    _slots[static_cast<std::size_t>(slot)].attachment = std::string(attachment);
    _slots[static_cast<std::size_t>(slot)].attachmentIndex = index;
    return true;
}

bool SkeletonData::AddSkin(SkinData skin)
{
    // SetSkin uses these indices without checking them, so one bad bone refuses the whole skin
    // before its name is entered.
    const auto bad = [&](int bone) { return bone < 0 || bone >= static_cast<int>(_bones.size()); };
    if (std::any_of(skin.bones.begin(), skin.bones.end(), bad) || !Enter(_skinNames, skin.name, _skins.size())) {
        return false;
    }
    _skins.push_back(std::move(skin));
    return true;
}

// Checks what Apply takes for granted: bone and slot indices in range and at least one key in each
// timeline. The attachment indices inside keys are not checked here, as ShowAttachment does that
// itself. The name is entered last, so a refused animation does not occupy it.
bool SkeletonData::AddAnimation(SkeletonAnimationData animation)
{
    const auto within = [](int index, std::size_t size) {
        return index >= 0 && static_cast<std::size_t>(index) < size;
    };
    for (const BoneTimeline& t : animation.boneTimelines) {
        if (!within(t.bone, _bones.size()) || t.keys.empty()) return false;
    }
    for (const AttachmentTimeline& t : animation.attachmentTimelines) {
        if (!within(t.slot, _slots.size()) || t.keys.empty()) return false;
    }
    for (const SlotColorTimeline& t : animation.colorTimelines) {
        if (!within(t.slot, _slots.size()) || t.keys.empty()) return false;
    }
    if (!Enter(_animationNames, animation.name, _animations.size())) return false;
    _animations.push_back(std::move(animation));
    return true;
}

int SkeletonData::FindBone(std::string_view name) const { return Find(_boneNames, name); }

int SkeletonData::FindSlot(std::string_view name) const { return Find(_slotNames, name); }

int SkeletonData::FindAttachmentIndex(int slot, std::string_view name) const
{
    const auto it = _attachmentNames.find(slot);
    return it == _attachmentNames.end() ? -1 : Find(it->second, name);
}

const SkinData* SkeletonData::FindSkin(std::string_view name) const
{
    const int index = Find(_skinNames, name);
    return index >= 0 ? &_skins[static_cast<std::size_t>(index)] : nullptr;
}

// The pointer leads into the list of animations, and adding another may move that list. Track
// entries keep such pointers, so the data should be complete before it is played.
const SkeletonAnimationData* SkeletonData::FindAnimation(std::string_view name) const
{
    const int index = Find(_animationNames, name);
    return index >= 0 ? &_animations[static_cast<std::size_t>(index)] : nullptr;
}

SkeletonRead ReadSkeletonData(const SkeletonLists& lists, SkeletonFileTally& file)
{
    // Counted before anything is read, so a refused skeleton uses up one of the file's places as
    // well.
    ++file.skeletons;
    if (file.skeletons > SkeletonLimits::SKELETONS_PER_FILE) {
        SkeletonRead read;
        read.refusal = SkeletonRefusal::OverFileLimit;
        read.error = "its skeletons are over the limit of " + std::to_string(SkeletonLimits::SKELETONS_PER_FILE) +
                     " skeletons one file may hold";
        return read;
    }
    SkeletonReader reader(lists, file);
    SkeletonRead read = reader.Read();
    // Slots and items are charged for a skeleton that was read in full; a refused one leaves those
    // two counts as they were.
    if (read.data) {
        file.slots += read.data->Slots().size();
        file.items += reader.Items();
    }
    return read;
}

std::shared_ptr<const SkeletonData> ParseSkeletonData(std::string_view bonesJson, std::string_view skinsJson,
                                                      std::string_view animationsJson, std::string& error)
{
    // This form has no slots or attachments; their texts stay empty and are read as empty lists.
    SkeletonJson json;
    json.bones = bonesJson;
    json.skins = skinsJson;
    json.animations = animationsJson;
    return ParseSkeletonData(json, error);
}

std::shared_ptr<const SkeletonData> ParseSkeletonData(const SkeletonJson& json, std::string& error, bool* overLimit)
{
    if (overLimit) *overLimit = false;
    // The order has to match the pointers passed to ReadSkeletonData below, since nothing but the
    // position tells the lists apart.
    const std::string_view texts[] = {json.bones, json.slots, json.attachments, json.skins, json.animations};
    // Room for a few values (a name, a parent, a number) for each item a file may hold, so that
    // the skeleton's own limits below name what is over them; past that the text is refused as
    // it is read.
    JsonBounds bounds;
    bounds.values = 4 * SkeletonLimits::ITEMS_PER_FILE;
    Json parsed[5];
    for (std::size_t i = 0; i < 5; ++i) {
        // Empty text stands for an empty list and is not parsed, as it would not be valid JSON.
        parsed[i] = texts[i].empty() ? Json::array() : ParseBoundedJsonOrDiscarded<Json>(texts[i], bounds);
        if (parsed[i].is_discarded()) {
            error = "'bones', 'slots', 'attachments', 'skins' and 'animations' must be lists";
            return nullptr;
        }
    }
    // A fresh tally, so the limits for a whole file apply here to this one skeleton.
    SkeletonFileTally file;
    SkeletonRead read = ReadSkeletonData({&parsed[0], &parsed[1], &parsed[2], &parsed[3], &parsed[4]}, file);
    // Overwrites the caller's text on success too, so an earlier error does not linger.
    error = std::move(read.error);
    if (overLimit)
        *overLimit = read.refusal == SkeletonRefusal::OverLimit || read.refusal == SkeletonRefusal::OverFileLimit;
    return read.data;
}

// ---- Pose ----

void Bone::SetToSetupPose()
{
    // Resets local values alone. The world values stay as they were until
    // Skeleton::UpdateWorldTransform runs.
    x = _data->x;
    y = _data->y;
    rotation = _data->rotation;
    scaleX = _data->scaleX;
    scaleY = _data->scaleY;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : _data(std::move(data))
{
    // Null data is replaced by an empty skeleton, so the other methods can use `_data` without
    // testing it.
    if (!_data) {
        _data = std::make_shared<SkeletonData>();
    }
    _bones.resize(_data->Bones().size());
    for (std::size_t i = 0; i < _bones.size(); ++i) {
        // Points into the shared data, which `_data` keeps alive for as long as the skeleton holds
        // it.
        _bones[i]._data = &_data->Bones()[i];
        _bones[i]._index = static_cast<int>(i);
        _bones[i].SetToSetupPose();
        // Until a skin is set, bones that need one are inactive, and slots on them are not drawn.
        _bones[i]._active = !_data->Bones()[i].skinRequired;
    }
    _slots.resize(_data->Slots().size());
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        _slots[i]._data = &_data->Slots()[i];
    }
    // Comes after the loop above because it reads each slot's setup values through the `_data`
    // pointer set there.
    SetSlotsToSetupPose();
    UpdateWorldTransform();
}

Slot* Skeleton::FindSlot(std::string_view name)
{
    const int index = _data->FindSlot(name);
    return index >= 0 ? &_slots[static_cast<std::size_t>(index)] : nullptr;
}

// A slot out of range is ignored. An attachment that is -1, out of range or owned by another slot
// hides whatever the slot was showing.
void Skeleton::ShowAttachment(int slot, int attachment)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= _slots.size()) return;
    // Only one of the slot's own attachments.
    const bool known = attachment >= 0 && static_cast<std::size_t>(attachment) < _data->Attachments().size() &&
                       _data->Attachments()[static_cast<std::size_t>(attachment)].slot == slot;
    _slots[static_cast<std::size_t>(slot)]._attachment =
        known ? &_data->Attachments()[static_cast<std::size_t>(attachment)] : nullptr;
}

void Skeleton::SetSlotsToSetupPose()
{
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        _slots[i].color = _slots[i]._data->color;
        ShowAttachment(static_cast<int>(i), _slots[i]._data->attachmentIndex);
    }
}

// Gives the visible regions in slot order. It reads the bones' world values, so after Apply or a
// change to a bone UpdateWorldTransform has to run first, or the regions show the earlier pose.
std::vector<DrawnRegion> Skeleton::Regions() const
{
    std::vector<DrawnRegion> out;
    for (const Slot& slot : _slots) {
        const RegionAttachmentData* a = slot._attachment;
        const Bone& bone = _bones[static_cast<std::size_t>(slot._data->bone)];
        // Skeleton and slot colours multiply: alphas of 0.5 and 0.5 draw at 0.25.
        const Color color{_color.r * slot.color.r, _color.g * slot.color.g, _color.b * slot.color.b,
                          _color.a * slot.color.a};
        // Just the slot's own bone is tested, so an inactive parent does not hide the slots of an
        // active child.
        if (!a || !bone._active || color.a <= 0.0f) continue;
        // The attachment's own axes, scaled by its scales, carried through the bone: their
        // lengths scale it, the first one's direction turns it, and where they have swapped
        // sides (a negative scale on the way) it is mirrored.
        const float r = a->rotation * Mathf::DEG_TO_RAD;
        const Vector2 along = bone.LocalToWorldDirection({std::cos(r) * a->scaleX, std::sin(r) * a->scaleX});
        const Vector2 across = bone.LocalToWorldDirection({-std::sin(r) * a->scaleY, std::cos(r) * a->scaleY});
        DrawnRegion region;
        region.attachment = a;
        region.centre = bone.LocalToWorld({a->x, a->y});
        // Taken from the first axis alone. On an unturned bone, a scaleX of -1 points that axis
        // left, which gives half a turn together with `mirrored`; the two combined amount to a
        // flip from left to right.
        region.rotation = std::atan2(along.y, along.x) * Mathf::RAD_TO_DEG;
        // The cross product of the axes turns negative when exactly one of them has been flipped;
        // two flips cancel out and are a plain half turn.
        region.mirrored = along.x * across.y - along.y * across.x < 0.0f;
        // Lengths are not negative, so the sign of a scale survives only in the rotation and
        // `mirrored`.
        region.scale = {std::hypot(along.x, along.y), std::hypot(across.x, across.y)};
        region.size = {a->width * region.scale.x, a->height * region.scale.y};
        region.color = color;
        out.push_back(region);
    }
    return out;
}

void Skeleton::SetToSetupPose()
{
    SetSlotsToSetupPose();
    SetBonesToSetupPose();
}

Bone* Skeleton::GetBone(int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < _bones.size() ? &_bones[static_cast<std::size_t>(index)]
                                                                         : nullptr;
}

bool Skeleton::SetSkin(std::string_view name)
{
    // A skin called "default" need not exist: asking for it then switches off all bones that
    // require a skin. Another unknown name fails and leaves the current skin as it is, without a
    // warning when the data is marked refused.
    const SkinData* skin = _data->FindSkin(name);
    if (!skin && name != "default") {
        if (_data->refused) return false;
        Log::Warning("Skeleton: skin '{}' could not be found", name);
        return false;
    }
    // Starts afresh from the setup flags, so skins replace each other: bones switched on by the
    // previous skin go off unless the new one lists them too.
    for (Bone& bone : _bones) {
        bone._active = !bone._data->skinRequired;
    }
    if (skin) {
        for (int index : skin->bones) {
            _bones[static_cast<std::size_t>(index)]._active = true;
        }
    }
    return true;
}

// Unlike resetting bones one at a time, this also brings the world values up to date.
void Skeleton::SetBonesToSetupPose()
{
    for (Bone& bone : _bones) {
        bone.SetToSetupPose();
    }
    UpdateWorldTransform();
}

void Skeleton::UpdateWorldTransform()
{
    // Parents come before their children, so one pass in order is enough.
    for (Bone& bone : _bones) {
        // The bone's local turn and scale as a matrix: (la, lc) is where its x axis points, (lb,
        // ld) its y axis. Turned by 90 degrees with scales 2 and 1, the x axis becomes (0, 2) and
        // the y axis (-1, 0).
        const float r = bone.rotation * Mathf::DEG_TO_RAD;
        const float la = std::cos(r) * bone.scaleX;
        const float lb = -std::sin(r) * bone.scaleY;
        const float lc = std::sin(r) * bone.scaleX;
        const float ld = std::cos(r) * bone.scaleY;
        // The skeleton's own scale goes in at the roots alone, and children inherit it through
        // their parents; applying it to them as well would count it twice. A skeleton scaleX of -1
        // flips the whole figure.
        if (bone._data->parent < 0) {
            bone._a = la * scaleX;
            bone._b = lb * scaleX;
            bone._c = lc * scaleY;
            bone._d = ld * scaleY;
            bone._worldX = bone.x * scaleX;
            bone._worldY = bone.y * scaleY;
            continue;
        }
        const Bone& p = _bones[static_cast<std::size_t>(bone._data->parent)];
        // The bone's place is measured along its parent's axes. With a parent at (10, 0) turned by
        // 90 degrees, a child at x = 5 lands at (10, 5).
        bone._worldX = p._a * bone.x + p._b * bone.y + p._worldX;
        bone._worldY = p._c * bone.x + p._d * bone.y + p._worldY;
        // The parent's matrix times the local one, in that order: the child's own turn and scale
        // apply first, then all it inherits.
        bone._a = p._a * la + p._b * lc;
        bone._b = p._a * lb + p._b * ld;
        bone._c = p._c * la + p._d * lc;
        bone._d = p._c * lb + p._d * ld;
    }
}

// ---- Animation state ----

float TrackEntry::AnimationTime() const
{
    const float duration = _animation->duration;
    // Also keeps std::fmod from dividing by 0, which would give a time that is not a number.
    if (duration <= 0.0f) {
        return 0.0f;
    }
    // At a track time of 5 in an animation of 2 seconds, a loop is at 1 and a single run stays at
    // its end, 2. A loop at exactly 2 is back at 0.
    if (_loop) {
        return std::fmod(_trackTime, duration);
    }
    return std::min(_trackTime, duration);
}

// Creates the track when needed, together with the gaps before it: asking for track 3 first makes
// 0 to 3, and the empty ones are skipped by Update and Apply. The upper bound keeps a stray number
// from growing the list without end.
AnimationState::Track* AnimationState::GetTrack(int track)
{
    if (track < 0 || track > 1000) {
        Log::Warning("AnimationState: track {} is out of range", track);
        return nullptr;
    }
    if (static_cast<std::size_t>(track) >= _tracks.size()) {
        _tracks.resize(static_cast<std::size_t>(track) + 1);
    }
    return &_tracks[static_cast<std::size_t>(track)];
}

TrackEntryPtr AnimationState::GetCurrent(int track) const
{
    if (track < 0 || static_cast<std::size_t>(track) >= _tracks.size()) {
        return nullptr;
    }
    return _tracks[static_cast<std::size_t>(track)].current;
}

TrackEntryPtr AnimationState::MakeEntry(int track, std::string_view name, bool loop)
{
    // The entry keeps a plain pointer into `_data`, so it relies on that data staying alive.
    const SkeletonAnimationData* animation = _data ? _data->FindAnimation(name) : nullptr;
    if (!animation) {
        if (!_data || !_data->refused) Log::Warning("AnimationState: animation '{}' could not be found", name);
        return nullptr;
    }
    auto entry = std::make_shared<TrackEntry>();
    entry->_animation = animation;
    entry->_track = track;
    entry->_loop = loop;
    return entry;
}

// Just queues; no handler runs until Drain. The notice shares ownership of the entry, which
// therefore outlives its removal from the track.
void AnimationState::Notify(Kind kind, const TrackEntryPtr& entry, const SkeletonEvent* e)
{
    _notices.push_back({kind, entry, e});
}

// Covers the times after `from` up to and including `to`, so that steps in a row raise an event on
// their border once. With events at 0, 0.5 and 1, a first step from 0 to 0.5 with `withFrom`
// raises two, and the next step to 1 raises the third.
void AnimationState::NotifyEvents(const TrackEntryPtr& entry, float from, float to, bool withFrom)
{
    const std::vector<SkeletonEvent>& events = entry->_animation->events;
    const auto earlier = [](const SkeletonEvent& e, float t) { return e.time < t; };
    const auto later = [](float t, const SkeletonEvent& e) { return t < e.time; };
    auto first = withFrom ? std::lower_bound(events.begin(), events.end(), from, earlier)
                          : std::upper_bound(events.begin(), events.end(), from, later);
    const auto last = std::upper_bound(first, events.end(), to, later);
    for (; first < last; ++first) {
        Notify(Kind::Event, entry, &*first);
    }
}

void AnimationState::EndCurrent(Track& track)
{
    // The End notice is queued before the reset, while the track still has the entry to put in it.
    // An animation that completes is not ended: it stays on its track until replaced or cleared.
    if (track.current) {
        Notify(Kind::End, track.current);
        track.current.reset();
    }
}

// The old entry's End is queued ahead of the new one's Start, and handlers hear them in that
// order.
void AnimationState::SetCurrent(Track& track, TrackEntryPtr entry)
{
    EndCurrent(track);
    track.current = std::move(entry);
    Notify(Kind::Start, track.current);
}

TrackEntryPtr AnimationState::SetAnimation(int trackIndex, std::string_view name, bool loop)
{
    Track* track = GetTrack(trackIndex);
    // The new entry is made before the track is touched, so an unknown name leaves the current
    // animation playing.
    TrackEntryPtr entry = track ? MakeEntry(trackIndex, name, loop) : nullptr;
    if (!entry) {
        return nullptr;
    }
    SetCurrent(*track, entry);
    // Called from outside a handler, this raises Start before SetAnimation returns. Called from
    // within one, it returns at once and the outer Drain delivers the notices later.
    Drain();
    return entry;
}

void AnimationState::ClearTrack(int trackIndex)
{
    if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= _tracks.size()) {
        return;
    }
    Track& track = _tracks[static_cast<std::size_t>(trackIndex)];
    EndCurrent(track);
    Drain();
}

void AnimationState::ClearTracks()
{
    // All End notices are queued before the first handler runs, so no handler can change the
    // tracks during this loop.
    for (Track& track : _tracks) {
        EndCurrent(track);
    }
    Drain();
}

void AnimationState::Update(float seconds)
{
    // A step that is not finite would spoil the track times for good, and time does not run
    // backwards here. A time scale of 0 pauses all tracks.
    if (!std::isfinite(seconds) || seconds <= 0.0f || _timeScale <= 0.0f) {
        return;
    }
    // A handler may add tracks: walk by index.
    for (std::size_t i = 0; i < _tracks.size(); ++i) {
        AdvanceTrack(_tracks[i], seconds * _timeScale);
    }
    Drain();
}

// Writes local bone values and slots, so UpdateWorldTransform has to follow before the pose is
// drawn. Everything starts from the setup pose, which means that changes made to bones or slots by
// hand are lost on each call.
void AnimationState::Apply(Skeleton& skeleton) const
{
    for (Bone& bone : skeleton.Bones()) {
        bone.SetToSetupPose();
    }
    skeleton.SetSlotsToSetupPose();
    // Timelines hold indices that fit their own data alone. A skeleton built from other data is
    // left in its setup pose.
    if (&skeleton.Data() != _data.get()) {
        return;
    }
    const auto lerp2 = [](Vector2 x, Vector2 y, float t) {
        return Vector2{x.x + (y.x - x.x) * t, x.y + (y.y - x.y) * t};
    };
    // Tracks are not blended. Each value is worked out from the setup pose, so where two tracks
    // move the same property the higher one replaces the lower, while a rotation from one and a
    // translation from another both show.
    for (const Track& track : _tracks) {
        if (!track.current) {
            continue;
        }
        const SkeletonAnimationData& animation = *track.current->_animation;
        const float time = track.current->AnimationTime();
        for (const BoneTimeline& timeline : animation.boneTimelines) {
            Bone& bone = skeleton.Bones()[static_cast<std::size_t>(timeline.bone)];
            const BoneData& setup = bone.Data();
            const Vector2 v = Sample(timeline.keys, time, &BoneValue, lerp2);
            switch (timeline.kind) {
            // Keys are offsets from the setup: a setup rotation of 30 with a key of 15 gives 45.
            // For scales they are factors: a setup of 2 with a key of 0.5 gives 1.
            case BoneTimelineKind::Rotate: bone.rotation = setup.rotation + v.x; break;
            case BoneTimelineKind::Translate:
                bone.x = setup.x + v.x;
                bone.y = setup.y + v.y;
                break;
            case BoneTimelineKind::Scale:
                bone.scaleX = setup.scaleX * v.x;
                bone.scaleY = setup.scaleY * v.y;
                break;
            }
        }
        for (const AttachmentTimeline& timeline : animation.attachmentTimelines) {
            if (time < timeline.keys.front().time) {
                continue; // the setup's until the first key
            }
            // The last key at or before `time`.
            const auto after = std::upper_bound(timeline.keys.begin(), timeline.keys.end(), time,
                                                [](float t, const AttachmentKey& key) { return t < key.time; });
            // The test above makes sure that at least one key lies at or before `time`, so `after
            // - 1` exists. Attachments are not blended; the key's choice holds until the next one.
            skeleton.ShowAttachment(timeline.slot, (after - 1)->attachment);
        }
        for (const SlotColorTimeline& timeline : animation.colorTimelines) {
            // The key's colour replaces the slot's setup colour and is not multiplied with it.
            // Before the first key, that key's colour already applies, unlike with attachments.
            skeleton.Slots()[static_cast<std::size_t>(timeline.slot)].color = Sample(
                timeline.keys, time, &ColorValue, [](Color x, Color y, float t) { return Color::Lerp(x, y, t); });
        }
    }
}

void AnimationState::AdvanceTrack(Track& track, float seconds)
{
    const TrackEntryPtr entry = track.current;
    if (!entry || seconds <= 0.0f || entry->_timeScale <= 0.0f) {
        return;
    }
    const float from = entry->_trackTime;
    // The entry's own time scale comes on top of the state's, which Update has already put into
    // `seconds`.
    const float until = from + seconds * entry->_timeScale;
    const float duration = entry->_animation->duration;
    // Events and completions crossed in (from, until]; events at 0 also on the first update.
    // However many passes of a loop the step spans, it raises each event at most once and
    // completes once.
    if (!entry->_loop || duration <= 0.0f) {
        // Both ends are held to the duration: from 0.9 to 1.2 in an animation of 1 second raises
        // events after 0.9 up to 1. On the next step both are 1, so nothing is raised again.
        const float a = std::min(from, duration);
        const float b = std::min(until, duration);
        if (from == 0.0f || b > a) {
            NotifyEvents(entry, a, b, from == 0.0f);
        }
        // True just for the step that reaches the end, because the next one already starts at or
        // past it.
        if (from < duration && until >= duration) {
            Notify(Kind::Complete, entry);
        } else if (duration <= 0.0f && from == 0.0f && until > 0.0f) {
            // An animation without length is complete on its first step. A looping one also comes
            // this way, so it completes once and not on every update.
            Notify(Kind::Complete, entry);
        }
    } else {
        // The place within the current pass: 2.3 in a loop of 1 second is 0.3.
        const float a = from - std::floor(from / duration) * duration;
        const bool withA = from == 0.0f;
        const float span = until - from;
        if (a + span < duration) {
            if (withA || span > 0.0f) {
                NotifyEvents(entry, a, a + span, withA);
            }
        } else {
            // To this pass's end, its completion, then the next pass as far as the step
            // reaches, but not past `a`, where this step's events began.
            NotifyEvents(entry, a, duration, withA);
            Notify(Kind::Complete, entry);
            // With a duration of 1, `a` at 0.75 and a span of 0.5, the rest is 0.25: events after
            // 0.75 up to 1 are raised, then Complete, then events from 0 to 0.25.
            const float rest = span - (duration - a);
            // A step that began at 0 has just gone through the entire pass, so a second round
            // would repeat its events. Otherwise the cap at `a` does that job: a span of 5 from
            // 0.4 raises what lies after 0.4, then 0 to 0.4.
            if (!withA || rest < a) {
                NotifyEvents(entry, 0.0f, std::min(rest, a), true);
            }
        }
    }
    // Stored without wrapping, as AnimationTime folds it into the loop. It is set before Update
    // drains the queue, so handlers already see the new time.
    entry->_trackTime = until;
}

void AnimationState::Drain()
{
    // A handler that sets or clears an animation gets here again. Returning at once keeps the
    // notices in order, since the outer loop still reaches the new ones.
    if (_draining) {
        return;
    }
    _draining = true;
    // A handler may destroy this state. The weak pointer is local and can still be asked
    // afterwards, when no member may be touched any more.
    const std::weak_ptr<int> life = _life;
    // Handlers may add notices (by setting animations): walk by index.
    for (std::size_t i = 0;; ++i) {
        if (life.expired()) {
            return;
        }
        if (i >= _notices.size()) {
            break;
        }
        // A copy, because a handler may add notices and so move the list. It also keeps the entry
        // alive through its handlers, even if the state is destroyed meanwhile.
        const Notice n = _notices[i];
        TrackEntry& entry = *n.entry;
        switch (n.kind) {
        case Kind::Start:
            entry.start.Raise(entry);
            // The entry's handlers run before the state's own, and one of them may have destroyed
            // the state, whose `start` would then be gone.
            if (!life.expired()) {
                start.Raise(entry);
            }
            break;
        case Kind::End:
            entry.end.Raise(entry);
            if (!life.expired()) {
                end.Raise(entry);
            }
            break;
        case Kind::Complete:
            entry.complete.Raise(entry);
            if (!life.expired()) {
                complete.Raise(entry);
            }
            break;
        case Kind::Event:
            entry.event.Raise(entry, *n.skeletonEvent);
            if (!life.expired()) {
                event.Raise(entry, *n.skeletonEvent);
            }
            break;
        }
    }
    if (!life.expired()) {
        // Cleared at the end and not one by one, because the loop above counts on earlier notices
        // staying in place.
        _notices.clear();
        _draining = false;
    }
}

} // namespace Engine
