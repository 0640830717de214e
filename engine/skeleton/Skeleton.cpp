#include "engine/skeleton/Skeleton.h"

#include "engine/anim/AnimJson.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace Engine {

using Json = nlohmann::json;

namespace {

// A track takes at most this many queued entries in one update.
constexpr int MAX_SWITCHES_PER_UPDATE = 16;

Json ParseList(std::string_view text)
{
    return text.empty() ? Json::array() : Json::parse(text, nullptr, false);
}

// A colour as [r, g, b] or [r, g, b, a], each 0..1.
bool ReadColor(const Json& j, const char* key, Color& out)
{
    const auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array() || it->size() < 3 || it->size() > 4) return false;
    float parts[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_number()) return false;
        parts[i] = (*it)[i].get<float>();
        if (!std::isfinite(parts[i])) return false;
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

// Refuses `count` things of a kind over its limit.
bool WithinLimit(std::size_t count, std::size_t limit, const std::string& what, std::string& error, bool& overLimit)
{
    if (count <= limit) return true;
    error =
        std::to_string(count) + " " + what + " are over the limit of " + std::to_string(limit) + " a skeleton may hold";
    overLimit = true;
    return false;
}

bool Stepped(const Json& key) { return key.value("curve", std::string()) == "stepped"; }

// The keys of one timeline: a list of objects, each with a time within the animation, no more
// than a timeline may hold.
bool KeyTimes(const Json& keys, float duration, std::string& why, bool& overLimit)
{
    if (!keys.is_array() || keys.empty()) {
        why = "must be a list of keys";
        return false;
    }
    if (!WithinLimit(keys.size(), SkeletonLimits::KEYS_PER_TIMELINE, "keys in one timeline", why, overLimit)) {
        return false;
    }
    for (const Json& key : keys) {
        float time = 0.0f;
        if (!key.is_object() || !ReadFiniteNumber(key, "time", time) || time < 0.0f || time > duration) {
            why = "has a key whose time is not within the animation";
            return false;
        }
    }
    return true;
}

template <class Key>
void SortKeys(std::vector<Key>& keys)
{
    std::stable_sort(keys.begin(), keys.end(), [](const Key& x, const Key& y) { return x.time < y.time; });
}

bool ParseBoneTimelines(const Json& bones, const SkeletonData& data, SkeletonAnimationData& animation,
                        std::string& error, bool& overLimit)
{
    if (!bones.is_object()) {
        error = "animation '" + animation.name + "': 'bones' must map bone names to their timelines";
        return false;
    }
    for (const auto& [boneName, timelines] : bones.items()) {
        const int bone = data.FindBone(boneName);
        const std::string where = "animation '" + animation.name + "', bone '" + boneName + "'";
        if (bone < 0 || !timelines.is_object()) {
            error = where + ": no such bone, or its timelines are not an object";
            return false;
        }
        for (const auto& [kindName, keys] : timelines.items()) {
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
                error = where + ": '" + kindName + "' is not a bone timeline (rotate, translate, scale)";
                return false;
            }
            std::string why;
            if (!KeyTimes(keys, animation.duration, why, overLimit)) {
                error = where + ": '" + kindName + "' " + why;
                return false;
            }
            const float none = timeline.kind == BoneTimelineKind::Scale ? 1.0f : 0.0f;
            for (const Json& k : keys) {
                BoneKey key{0.0f, none, none, Stepped(k)};
                bool ok = ReadFiniteNumber(k, "time", key.time);
                if (rotate) {
                    ok = ok && ReadFiniteNumber(k, "angle", key.a);
                } else {
                    ok = ok && ReadFiniteNumber(k, "x", key.a) && ReadFiniteNumber(k, "y", key.b);
                }
                if (!ok) {
                    error = where + ": '" + kindName + "' has a key whose values are not numbers";
                    return false;
                }
                timeline.keys.push_back(key);
            }
            SortKeys(timeline.keys);
            animation.boneTimelines.push_back(std::move(timeline));
        }
    }
    return true;
}

bool ParseSlotTimelines(const Json& slots, const SkeletonData& data, SkeletonAnimationData& animation,
                        std::string& error, bool& overLimit)
{
    if (!slots.is_object()) {
        error = "animation '" + animation.name + "': 'slots' must map slot names to their timelines";
        return false;
    }
    for (const auto& [slotName, timelines] : slots.items()) {
        const int slot = data.FindSlot(slotName);
        const std::string where = "animation '" + animation.name + "', slot '" + slotName + "'";
        if (slot < 0 || !timelines.is_object()) {
            error = where + ": no such slot, or its timelines are not an object";
            return false;
        }
        for (const auto& [kindName, keys] : timelines.items()) {
            std::string why;
            if (kindName != "attachment" && kindName != "color") {
                error = where + ": '" + kindName + "' is not a slot timeline (attachment, color)";
                return false;
            }
            if (!KeyTimes(keys, animation.duration, why, overLimit)) {
                error = where + ": '" + kindName + "' " + why;
                return false;
            }
            if (kindName == "attachment") {
                AttachmentTimeline timeline{slot, {}};
                for (const Json& k : keys) {
                    AttachmentKey key;
                    ReadFiniteNumber(k, "time", key.time);
                    const auto name = k.find("name");
                    if (name != k.end() && !name->is_null()) {
                        key.attachment =
                            name->is_string() ? data.FindAttachmentIndex(slot, name->get<std::string>()) : -1;
                        if (key.attachment < 0) {
                            error = where + ": an attachment key names no attachment of the slot";
                            return false;
                        }
                    }
                    timeline.keys.push_back(std::move(key));
                }
                SortKeys(timeline.keys);
                animation.attachmentTimelines.push_back(std::move(timeline));
            } else {
                SlotColorTimeline timeline{slot, {}};
                for (const Json& k : keys) {
                    ColorKey key;
                    key.stepped = Stepped(k);
                    ReadFiniteNumber(k, "time", key.time);
                    if (!k.contains("color") || !ReadColor(k, "color", key.color)) {
                        error = where + ": a colour key needs a 'color' of three or four numbers";
                        return false;
                    }
                    timeline.keys.push_back(key);
                }
                SortKeys(timeline.keys);
                animation.colorTimelines.push_back(std::move(timeline));
            }
        }
    }
    return true;
}

// The value of a timeline's keys at `time`: the first key's before it, the last's after.
template <class Key, class Value, class Lerp>
Value Sample(const std::vector<Key>& keys, float time, Value (*value)(const Key&), Lerp lerp)
{
    if (time <= keys.front().time) return value(keys.front());
    // The first key after `time`, found by halves: a timeline's keys cost their logarithm.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& key) { return t < key.time; });
    if (next == keys.end()) return value(keys.back());
    const Key& from = *(next - 1);
    const Key& to = *next;
    if (from.stepped || to.time <= from.time) return value(from);
    return lerp(value(from), value(to), (time - from.time) / (to.time - from.time));
}

Vector2 BoneValue(const BoneKey& key) { return {key.a, key.b}; }

std::shared_ptr<SkeletonData> ReadSkeletonData(const SkeletonJson& json, std::string& error, bool& overLimit);
Color ColorValue(const ColorKey& key) { return key.color; }

} // namespace

namespace {

// The index of the item of `list` by that name (of two alike the first), from its table when
// every item of the list was entered there.
template <class Table, class Item>
int Lookup(const Table& table, const std::vector<Item>& list, std::string_view name)
{
    if (table.entered == list.size()) {
        const auto it = table.names.find(name);
        return it == table.names.end() ? -1 : it->second;
    }
    const auto it = std::find_if(list.begin(), list.end(), [&](const Item& item) { return item.name == name; });
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

} // namespace

int SkeletonData::FindBone(std::string_view name) const
{
    _lookups.fetch_add(1, std::memory_order_relaxed);
    return Lookup(_bones, bones, name);
}

int SkeletonData::FindSlot(std::string_view name) const
{
    _lookups.fetch_add(1, std::memory_order_relaxed);
    return Lookup(_slots, slots, name);
}

int SkeletonData::FindAttachmentIndex(int slot, std::string_view name) const
{
    _lookups.fetch_add(1, std::memory_order_relaxed);
    if (_attachmentsEntered != attachments.size()) {
        const auto it = std::find_if(attachments.begin(), attachments.end(),
                                     [&](const RegionAttachmentData& a) { return a.slot == slot && a.name == name; });
        return it == attachments.end() ? -1 : static_cast<int>(it - attachments.begin());
    }
    const auto it = _attachments.find(slot);
    if (it == _attachments.end()) return -1;
    const auto found = it->second.find(name);
    return found == it->second.end() ? -1 : found->second;
}

const RegionAttachmentData* SkeletonData::FindAttachment(int slot, std::string_view name) const
{
    const int index = FindAttachmentIndex(slot, name);
    return index >= 0 ? &attachments[static_cast<std::size_t>(index)] : nullptr;
}

const SkinData* SkeletonData::FindSkin(std::string_view name) const
{
    _lookups.fetch_add(1, std::memory_order_relaxed);
    const int index = Lookup(_skins, skins, name);
    return index >= 0 ? &skins[static_cast<std::size_t>(index)] : nullptr;
}

const SkeletonAnimationData* SkeletonData::FindAnimation(std::string_view name) const
{
    _lookups.fetch_add(1, std::memory_order_relaxed);
    const int index = Lookup(_animations, animations, name);
    return index >= 0 ? &animations[static_cast<std::size_t>(index)] : nullptr;
}

std::shared_ptr<const SkeletonData> ParseSkeletonData(std::string_view bonesJson, std::string_view skinsJson,
                                                     std::string_view animationsJson, std::string& error)
{
    SkeletonJson json;
    json.bones = bonesJson;
    json.skins = skinsJson;
    json.animations = animationsJson;
    return ParseSkeletonData(json, error);
}

std::shared_ptr<const SkeletonData> ParseSkeletonData(const SkeletonJson& json, std::string& error, bool* overLimit)
{
    bool over = false;
    auto data = ReadSkeletonData(json, error, over);
    if (overLimit) *overLimit = over;
    return data;
}

namespace {

std::shared_ptr<SkeletonData> ReadSkeletonData(const SkeletonJson& json, std::string& error, bool& overLimit)
{
    auto data = std::make_shared<SkeletonData>();
    const auto within = [&](std::size_t count, std::size_t limit, const std::string& what) {
        return WithinLimit(count, limit, what, error, overLimit);
    };
    const Json bones = ParseList(json.bones);
    const Json slots = ParseList(json.slots);
    const Json attachments = ParseList(json.attachments);
    const Json skins = ParseList(json.skins);
    const Json animations = ParseList(json.animations);
    if (!bones.is_array() || !skins.is_array() || !animations.is_array() || !slots.is_array() ||
        !attachments.is_array()) {
        error = "'bones', 'slots', 'attachments', 'skins' and 'animations' must be lists";
        return nullptr;
    }
    if (!within(bones.size(), SkeletonLimits::BONES, "bones") ||
        !within(slots.size(), SkeletonLimits::SLOTS, "slots") ||
        !within(attachments.size(), SkeletonLimits::ATTACHMENTS, "attachments") ||
        !within(skins.size(), SkeletonLimits::SKINS, "skins") ||
        !within(animations.size(), SkeletonLimits::ANIMATIONS, "animations")) {
        return nullptr;
    }
    for (const Json& b : bones) {
        BoneData bone;
        if (!b.is_object() || !b.contains("name") || !b["name"].is_string()) {
            error = "every bone needs a 'name'";
            return nullptr;
        }
        bone.name = b["name"].get<std::string>();
        // Its parent among the bones before it (this one is not entered yet: it cannot be its own).
        if (auto p = b.find("parent"); p != b.end()) {
            bone.parent = p->is_string() ? data->FindBone(p->get<std::string>()) : -1;
            if (bone.parent < 0) {
                error = "bone '" + bone.name + "': its parent must be a bone declared before it";
                return nullptr;
            }
        }
        if (!data->AddBone(bone.name, static_cast<int>(data->bones.size()))) {
            error = "bone '" + bone.name + "' is declared twice";
            return nullptr;
        }
        if (!ReadFiniteNumber(b, "x", bone.x) || !ReadFiniteNumber(b, "y", bone.y) || !ReadFiniteNumber(b, "rotation", bone.rotation) ||
            !ReadFiniteNumber(b, "scaleX", bone.scaleX) || !ReadFiniteNumber(b, "scaleY", bone.scaleY)) {
            error = "bone '" + bone.name + "': x, y, rotation and scales must be numbers";
            return nullptr;
        }
        bone.skinRequired = b.value("skinRequired", false);
        data->bones.push_back(std::move(bone));
    }
    for (const Json& sl : slots) {
        SlotData slot;
        if (!sl.is_object() || !sl.contains("name") || !sl["name"].is_string()) {
            error = "every slot needs a 'name'";
            return nullptr;
        }
        slot.name = sl["name"].get<std::string>();
        if (!data->AddSlot(slot.name, static_cast<int>(data->slots.size()))) {
            error = "slot '" + slot.name + "' is declared twice";
            return nullptr;
        }
        const auto bone = sl.find("bone");
        slot.bone = bone != sl.end() && bone->is_string() ? data->FindBone(bone->get<std::string>()) : -1;
        if (slot.bone < 0) {
            error = "slot '" + slot.name + "' needs the 'bone' it is on";
            return nullptr;
        }
        if (const auto a = sl.find("attachment"); a != sl.end() && a->is_string()) {
            slot.attachment = a->get<std::string>();
        }
        if (!ReadColor(sl, "color", slot.color)) {
            error = "slot '" + slot.name + "': 'color' must be three or four numbers";
            return nullptr;
        }
        data->slots.push_back(std::move(slot));
    }
    for (const Json& at : attachments) {
        RegionAttachmentData a;
        if (!at.is_object() || !at.contains("name") || !at["name"].is_string()) {
            error = "every attachment needs a 'name'";
            return nullptr;
        }
        a.name = at["name"].get<std::string>();
        const auto slot = at.find("slot");
        a.slot = slot != at.end() && slot->is_string() ? data->FindSlot(slot->get<std::string>()) : -1;
        if (a.slot < 0) {
            error = "attachment '" + a.name + "' needs the 'slot' it belongs to";
            return nullptr;
        }
        if (!data->AddAttachment(a.slot, a.name, static_cast<int>(data->attachments.size()))) {
            error = "attachment '" + a.name + "' is declared twice for its slot";
            return nullptr;
        }
        a.picture = at.value("picture", a.name);
        if (!ReadFiniteNumber(at, "x", a.x) || !ReadFiniteNumber(at, "y", a.y) ||
            !ReadFiniteNumber(at, "rotation", a.rotation) || !ReadFiniteNumber(at, "scaleX", a.scaleX) ||
            !ReadFiniteNumber(at, "scaleY", a.scaleY) || !ReadFiniteNumber(at, "width", a.width) ||
            !ReadFiniteNumber(at, "height", a.height) || a.width < 0.0f || a.height < 0.0f) {
            error = "attachment '" + a.name + "': its place, turn, scales and size must be numbers (sizes 0 or more)";
            return nullptr;
        }
        data->attachments.push_back(std::move(a));
    }
    for (std::size_t i = 0; i < data->slots.size(); ++i) {
        SlotData& slot = data->slots[i];
        if (slot.attachment.empty()) continue;
        slot.attachmentIndex = data->FindAttachmentIndex(static_cast<int>(i), slot.attachment);
        if (slot.attachmentIndex < 0) {
            error = "slot '" + slot.name + "' shows attachment '" + slot.attachment + "', which it does not have";
            return nullptr;
        }
    }
    for (const Json& s : skins) {
        SkinData skin;
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
            error = "every skin needs a 'name'";
            return nullptr;
        }
        skin.name = s["name"].get<std::string>();
        data->AddSkin(skin.name, static_cast<int>(data->skins.size()));
        for (const Json& name : s.value("bones", Json::array())) {
            const int index = name.is_string() ? data->FindBone(name.get<std::string>()) : -1;
            if (index < 0) {
                error = "skin '" + skin.name + "' names an unknown bone";
                return nullptr;
            }
            skin.bones.push_back(index);
        }
        data->skins.push_back(std::move(skin));
    }
    std::size_t eventText = 0;
    for (const Json& a : animations) {
        SkeletonAnimationData animation;
        if (!a.is_object() || !a.contains("name") || !a["name"].is_string()) {
            error = "every animation needs a 'name'";
            return nullptr;
        }
        animation.name = a["name"].get<std::string>();
        if (!ReadFiniteNumber(a, "duration", animation.duration) || animation.duration < 0.0f) {
            error = "animation '" + animation.name + "': 'duration' must be a number of seconds, 0 or more";
            return nullptr;
        }
        const Json events = a.value("events", Json::array());
        if (!within(events.size(), SkeletonLimits::EVENTS_PER_ANIMATION,
                    "events in animation '" + animation.name + "'")) {
            return nullptr;
        }
        for (const Json& e : events) {
            SkeletonEvent event;
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
                error = "animation '" + animation.name + "': every event needs a 'name'";
                return nullptr;
            }
            event.name = e["name"].get<std::string>();
            if (!ReadFiniteNumber(e, "time", event.time) || event.time < 0.0f || !ReadFiniteNumber(e, "float", event.floatValue)) {
                error = "animation '" + animation.name + "': event '" + event.name + "' has a bad time or value";
                return nullptr;
            }
            event.time = std::min(event.time, animation.duration);
            if (auto i = e.find("int"); i != e.end() && i->is_number_integer()) {
                event.intValue = i->get<int>();
            }
            if (auto str = e.find("string"); str != e.end() && str->is_string()) {
                event.stringValue = str->get<std::string>();
            }
            eventText += event.name.size() + event.stringValue.size();
            if (!within(eventText, SkeletonLimits::EVENT_TEXT, "characters of event names and strings")) {
                return nullptr;
            }
            animation.events.push_back(std::move(event));
        }
        std::stable_sort(animation.events.begin(), animation.events.end(),
                         [](const auto& x, const auto& y) { return x.time < y.time; });
        if (const auto b = a.find("bones");
            b != a.end() && !ParseBoneTimelines(*b, *data, animation, error, overLimit)) {
            return nullptr;
        }
        if (const auto sl = a.find("slots");
            sl != a.end() && !ParseSlotTimelines(*sl, *data, animation, error, overLimit)) {
            return nullptr;
        }
        data->AddAnimation(animation.name, static_cast<int>(data->animations.size()));
        data->animations.push_back(std::move(animation));
    }
    return data;
}

} // namespace

// ---- Pose ----

float Bone::WorldRotation() const { return std::atan2(_c, _a) * Mathf::RAD_TO_DEG; }

void Bone::SetToSetupPose()
{
    x = _data->x;
    y = _data->y;
    rotation = _data->rotation;
    scaleX = _data->scaleX;
    scaleY = _data->scaleY;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : _data(std::move(data))
{
    if (!_data) {
        _data = std::make_shared<SkeletonData>();
    }
    _bones.resize(_data->bones.size());
    for (std::size_t i = 0; i < _bones.size(); ++i) {
        _bones[i]._data = &_data->bones[i];
        _bones[i]._index = static_cast<int>(i);
        _bones[i].SetToSetupPose();
        _bones[i]._active = !_data->bones[i].skinRequired;
    }
    _slots.resize(_data->slots.size());
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        _slots[i]._data = &_data->slots[i];
    }
    SetSlotsToSetupPose();
    UpdateWorldTransform();
}

Slot* Skeleton::FindSlot(std::string_view name)
{
    const int index = _data->FindSlot(name);
    return index >= 0 ? &_slots[static_cast<std::size_t>(index)] : nullptr;
}

bool Skeleton::SetAttachment(std::string_view slotName, std::string_view attachment)
{
    const int index = _data->FindSlot(slotName);
    const int found = index >= 0 && !attachment.empty() ? _data->FindAttachmentIndex(index, attachment) : -1;
    if (index < 0 || (found < 0 && !attachment.empty())) {
        if (!_data->refused) Log::Warning("Skeleton: slot '{}' has no attachment '{}'", slotName, attachment);
        return false;
    }
    ShowAttachment(index, found);
    return true;
}

void Skeleton::ShowAttachment(int slot, int attachment)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= _slots.size()) return;
    // Only one of the slot's own attachments.
    const bool known = attachment >= 0 && static_cast<std::size_t>(attachment) < _data->attachments.size() &&
                       _data->attachments[static_cast<std::size_t>(attachment)].slot == slot;
    _slots[static_cast<std::size_t>(slot)]._attachment =
        known ? &_data->attachments[static_cast<std::size_t>(attachment)] : nullptr;
}

void Skeleton::SetSlotsToSetupPose()
{
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        _slots[i].color = _slots[i]._data->color;
        ShowAttachment(static_cast<int>(i), _slots[i]._data->attachmentIndex);
    }
}

std::vector<DrawnRegion> Skeleton::Regions() const
{
    std::vector<DrawnRegion> out;
    for (const Slot& slot : _slots) {
        const RegionAttachmentData* a = slot._attachment;
        const Bone& bone = _bones[static_cast<std::size_t>(slot._data->bone)];
        const Color color{_color.r * slot.color.r, _color.g * slot.color.g, _color.b * slot.color.b,
                          _color.a * slot.color.a};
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
        region.rotation = std::atan2(along.y, along.x) * Mathf::RAD_TO_DEG;
        region.mirrored = along.x * across.y - along.y * across.x < 0.0f;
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

Bone* Skeleton::FindBone(std::string_view name)
{
    const int index = _data->FindBone(name);
    return index >= 0 ? &_bones[static_cast<std::size_t>(index)] : nullptr;
}

Bone* Skeleton::GetBone(int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < _bones.size() ? &_bones[static_cast<std::size_t>(index)]
                                                                          : nullptr;
}

bool Skeleton::SetSkin(std::string_view name)
{
    const SkinData* skin = _data->FindSkin(name);
    if (!skin && name != "default") {
        if (_data->refused) return false;
        Log::Warning("Skeleton: skin '{}' could not be found", name);
        return false;
    }
    _skin = std::string(name);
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
        const float r = bone.rotation * Mathf::DEG_TO_RAD;
        const float la = std::cos(r) * bone.scaleX;
        const float lb = -std::sin(r) * bone.scaleY;
        const float lc = std::sin(r) * bone.scaleX;
        const float ld = std::cos(r) * bone.scaleY;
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
        bone._worldX = p._a * bone.x + p._b * bone.y + p._worldX;
        bone._worldY = p._c * bone.x + p._d * bone.y + p._worldY;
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
    if (duration <= 0.0f) {
        return 0.0f;
    }
    if (_loop) {
        return std::fmod(_trackTime, duration);
    }
    return std::min(_trackTime, duration);
}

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

void AnimationState::Notify(Kind kind, const TrackEntryPtr& entry, const SkeletonEvent* e)
{
    _notices.push_back({kind, entry, e});
}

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
    if (track.current) {
        track.current->_ended = true;
        Notify(Kind::End, track.current);
        track.current.reset();
    }
}

void AnimationState::SetCurrent(Track& track, TrackEntryPtr entry)
{
    EndCurrent(track);
    track.current = std::move(entry);
    Notify(Kind::Start, track.current);
}

TrackEntryPtr AnimationState::SetAnimation(int trackIndex, std::string_view name, bool loop)
{
    Track* track = GetTrack(trackIndex);
    TrackEntryPtr entry = track ? MakeEntry(trackIndex, name, loop) : nullptr;
    if (!entry) {
        return nullptr;
    }
    track->queue.clear();
    SetCurrent(*track, entry);
    Drain();
    return entry;
}

TrackEntryPtr AnimationState::AddAnimation(int trackIndex, std::string_view name, bool loop, float delay)
{
    Track* track = GetTrack(trackIndex);
    TrackEntryPtr entry = track ? MakeEntry(trackIndex, name, loop) : nullptr;
    if (!entry) {
        return nullptr;
    }
    if (!std::isfinite(delay)) {
        delay = 0.0f;
    }
    const TrackEntryPtr previous = !track->queue.empty() ? track->queue.back() : track->current;
    if (!previous) {
        entry->_delay = std::max(0.0f, delay);
        SetCurrent(*track, entry);
        Drain();
        return entry;
    }
    if (delay <= 0.0f) {
        const float duration = previous->_animation->duration;
        float passEnd = duration;
        if (previous->_loop && duration > 0.0f) {
            // The end of the pass after the one now playing (a queued entry has not started).
            passEnd = duration * (1.0f + std::floor(previous->_trackTime / duration));
        }
        delay = std::max(0.0f, passEnd + delay);
    }
    entry->_delay = delay;
    track->queue.push_back(entry);
    return entry;
}

void AnimationState::ClearTrack(int trackIndex)
{
    if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= _tracks.size()) {
        return;
    }
    Track& track = _tracks[static_cast<std::size_t>(trackIndex)];
    track.queue.clear();
    EndCurrent(track);
    Drain();
}

void AnimationState::ClearTracks()
{
    for (Track& track : _tracks) {
        track.queue.clear();
        EndCurrent(track);
    }
    Drain();
}

void AnimationState::Update(float seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0.0f || _timeScale <= 0.0f) {
        return;
    }
    // A handler may add tracks: walk by index.
    for (std::size_t i = 0; i < _tracks.size(); ++i) {
        AdvanceTrack(_tracks[i], seconds * _timeScale);
    }
    Drain();
}

void AnimationState::Apply(Skeleton& skeleton) const
{
    for (Bone& bone : skeleton.Bones()) {
        bone.SetToSetupPose();
    }
    skeleton.SetSlotsToSetupPose();
    if (&skeleton.Data() != _data.get()) {
        return;
    }
    const auto lerp2 = [](Vector2 x, Vector2 y, float t) {
        return Vector2{x.x + (y.x - x.x) * t, x.y + (y.y - x.y) * t};
    };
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
            skeleton.ShowAttachment(timeline.slot, (after - 1)->attachment);
        }
        for (const SlotColorTimeline& timeline : animation.colorTimelines) {
            skeleton.Slots()[static_cast<std::size_t>(timeline.slot)].color = Sample(
                timeline.keys, time, &ColorValue, [](Color x, Color y, float t) { return Color::Lerp(x, y, t); });
        }
    }
}

void AnimationState::AdvanceTrack(Track& track, float seconds)
{
    for (int switches = 0; track.current && seconds > 0.0f && switches <= MAX_SWITCHES_PER_UPDATE; ++switches) {
        TrackEntryPtr entry = track.current;
        if (entry->_timeScale <= 0.0f) {
            return;
        }
        float delta = seconds * entry->_timeScale;
        // A delayed entry that is already current waits out its delay first.
        if (entry->_delay > 0.0f) {
            if (entry->_delay >= delta) {
                entry->_delay -= delta;
                return;
            }
            delta -= entry->_delay;
            entry->_delay = 0.0f;
        }
        // Where the next queued entry takes over, in this entry's time.
        const TrackEntryPtr next = track.queue.empty() ? nullptr : track.queue.front();
        float until = entry->_trackTime + delta;
        bool switching = false;
        if (next && next->_delay <= until) {
            until = std::max(entry->_trackTime, next->_delay);
            switching = true;
        }
        const float from = entry->_trackTime;
        const float duration = entry->_animation->duration;
        // Events and completions crossed in (from, until]; events at 0 also on the first update.
        // However many passes of a loop the step spans, it raises each event at most once and
        // completes once.
        if (!entry->_loop || duration <= 0.0f) {
            const float a = std::min(from, duration);
            const float b = std::min(until, duration);
            if (from == 0.0f || b > a) {
                NotifyEvents(entry, a, b, from == 0.0f);
            }
            if (from < duration && until >= duration) {
                Notify(Kind::Complete, entry);
            } else if (duration <= 0.0f && from == 0.0f && until > 0.0f) {
                Notify(Kind::Complete, entry);
            }
        } else {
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
                const float rest = span - (duration - a);
                if (!withA || rest < a) {
                    NotifyEvents(entry, 0.0f, std::min(rest, a), true);
                }
            }
        }
        entry->_trackTime = until;
        if (!switching) {
            return;
        }
        // Time left over passes to the next entry, in the state's seconds.
        seconds = (delta - (until - from)) / entry->_timeScale;
        track.queue.pop_front();
        next->_delay = 0.0f;
        SetCurrent(track, next);
    }
}

void AnimationState::Drain()
{
    if (_draining) {
        return;
    }
    _draining = true;
    const std::weak_ptr<int> life = _life;
    // Handlers may add notices (by setting animations): walk by index.
    for (std::size_t i = 0;; ++i) {
        if (life.expired()) {
            return;
        }
        if (i >= _notices.size()) {
            break;
        }
        const Notice n = _notices[i];
        TrackEntry& entry = *n.entry;
        switch (n.kind) {
        case Kind::Start:
            entry.start.Raise(entry);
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
        _notices.clear();
        _draining = false;
    }
}

} // namespace Engine
