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
// However long an update is, a looping animation reports at most this many passes.
constexpr int MAX_PASSES_PER_UPDATE = 64;

Json ParseList(std::string_view text)
{
    return text.empty() ? Json::array() : Json::parse(text, nullptr, false);
}

} // namespace

int SkeletonData::FindBone(std::string_view name) const
{
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const SkinData* SkeletonData::FindSkin(std::string_view name) const
{
    for (const SkinData& s : skins) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

const SkeletonAnimationData* SkeletonData::FindAnimation(std::string_view name) const
{
    for (const SkeletonAnimationData& a : animations) {
        if (a.name == name) {
            return &a;
        }
    }
    return nullptr;
}

std::shared_ptr<const SkeletonData> ParseSkeletonData(std::string_view bonesJson, std::string_view skinsJson,
                                                     std::string_view animationsJson, std::string& error)
{
    auto data = std::make_shared<SkeletonData>();
    const Json bones = ParseList(bonesJson);
    const Json skins = ParseList(skinsJson);
    const Json animations = ParseList(animationsJson);
    if (!bones.is_array() || !skins.is_array() || !animations.is_array()) {
        error = "'bones', 'skins' and 'animations' must be lists";
        return nullptr;
    }
    for (const Json& b : bones) {
        BoneData bone;
        if (!b.is_object() || !b.contains("name") || !b["name"].is_string()) {
            error = "every bone needs a 'name'";
            return nullptr;
        }
        bone.name = b["name"].get<std::string>();
        if (data->FindBone(bone.name) >= 0) {
            error = "bone '" + bone.name + "' is declared twice";
            return nullptr;
        }
        if (auto p = b.find("parent"); p != b.end()) {
            bone.parent = p->is_string() ? data->FindBone(p->get<std::string>()) : -1;
            if (bone.parent < 0) {
                error = "bone '" + bone.name + "': its parent must be a bone declared before it";
                return nullptr;
            }
        }
        if (!ReadFiniteNumber(b, "x", bone.x) || !ReadFiniteNumber(b, "y", bone.y) || !ReadFiniteNumber(b, "rotation", bone.rotation) ||
            !ReadFiniteNumber(b, "scaleX", bone.scaleX) || !ReadFiniteNumber(b, "scaleY", bone.scaleY)) {
            error = "bone '" + bone.name + "': x, y, rotation and scales must be numbers";
            return nullptr;
        }
        bone.skinRequired = b.value("skinRequired", false);
        data->bones.push_back(std::move(bone));
    }
    for (const Json& s : skins) {
        SkinData skin;
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
            error = "every skin needs a 'name'";
            return nullptr;
        }
        skin.name = s["name"].get<std::string>();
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
        for (const Json& e : a.value("events", Json::array())) {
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
            animation.events.push_back(std::move(event));
        }
        std::stable_sort(animation.events.begin(), animation.events.end(),
                         [](const auto& x, const auto& y) { return x.time < y.time; });
        data->animations.push_back(std::move(animation));
    }
    return data;
}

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
    UpdateWorldTransform();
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
        Log::Warning("AnimationState: animation '{}' could not be found", name);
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
    _notices.push_back({kind, entry, e ? *e : SkeletonEvent{}});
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
        auto fireEvents = [&](float a, float b, bool includeA) {
            for (const SkeletonEvent& e : entry->_animation->events) {
                if ((includeA ? e.time >= a : e.time > a) && e.time <= b) {
                    Notify(Kind::Event, entry, &e);
                }
            }
        };
        if (!entry->_loop || duration <= 0.0f) {
            const float a = std::min(from, duration);
            const float b = std::min(until, duration);
            if (from == 0.0f || b > a) {
                fireEvents(a, b, from == 0.0f);
            }
            if (from < duration && until >= duration) {
                Notify(Kind::Complete, entry);
            } else if (duration <= 0.0f && from == 0.0f && until > 0.0f) {
                Notify(Kind::Complete, entry);
            }
        } else {
            float passStart = std::floor(from / duration) * duration;
            float a = from - passStart;
            bool includeA = from == 0.0f;
            float left = until - from;
            for (int pass = 0; pass < MAX_PASSES_PER_UPDATE; ++pass) {
                if (a + left < duration) {
                    if (includeA || left > 0.0f) {
                        fireEvents(a, a + left, includeA);
                    }
                    break;
                }
                fireEvents(a, duration, includeA);
                Notify(Kind::Complete, entry);
                left -= duration - a;
                a = 0.0f;
                includeA = false;
                for (const SkeletonEvent& e : entry->_animation->events) {
                    if (e.time == 0.0f) {
                        Notify(Kind::Event, entry, &e);
                    }
                }
                if (left <= 0.0f) {
                    break;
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
            entry.event.Raise(entry, n.skeletonEvent);
            if (!life.expired()) {
                event.Raise(entry, n.skeletonEvent);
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
