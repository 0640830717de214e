/*
 * Keeps the play position of a clip, works out which events each step crosses and what a curve is
 * worth at a time, and hands events to an object's components. Start sets the position, and
 * Advance moves it and collects copies of the crossed events without delivering them; the owner
 * does that later through SendAnimationEvent. The playback holds a bare pointer to its clip, so
 * the clip must outlive it or be replaced by another Start or Clear.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Ref.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// However long a frame is, a looping clip fires at most this many passes of events in it.
constexpr int MAX_PASSES_PER_ADVANCE = 64;

} // namespace

// The component list is copied into refs first, so a component added during delivery does not get
// this event. A ref that yields null fails the cast and is not counted.
int SendAnimationEvent(SceneObject& object, const AnimationEvent& event)
{
    // A receiver may add or destroy components while we deliver.
    std::vector<Ref<Component>> components;
    for (const auto& c : object.Components()) {
        components.emplace_back(c.get());
    }
    int count = 0;
    for (const Ref<Component>& ref : components) {
        if (auto* receiver = dynamic_cast<IAnimationEventReceiver*>(ref.Get())) {
            receiver->ReceiveAnimationEvent(event);
            ++count;
        }
    }
    return count;
}

void ClipPlayback::Start(const AnimationClipData* clip, float startTime)
{
    _clip = clip;
    // Starting past 0 is not fresh, so events at or before the start time are passed over in the
    // first pass.
    _fresh = !(startTime > 0.0f);
    _elapsed = std::isfinite(startTime) && startTime > 0.0f ? startTime : 0.0f;
}

float ClipPlayback::NormalizedTime() const
{
    if (!_clip) {
        return 0.0f;
    }
    // Not wrapped for loops: 5 seconds into a clip of length 2 is 2.5, so an exit time above 1 can
    // wait for several passes.
    return _clip->length > 0.0f ? _elapsed / _clip->length : 1.0f;
}

float ClipPlayback::ClipTime() const
{
    if (!_clip || !(_clip->length > 0.0f)) {
        return 0.0f;
    }
    if (_clip->loop) {
        return std::fmod(_elapsed, _clip->length);
    }
    return std::min(_elapsed, _clip->length);
}

float AnimationCurve::Evaluate(float time) const
{
    if (keys.empty()) {
        return 0.0f;
    }
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    // Finds the first key later than `time` and blends from the one before it: between keys (0, 0)
    // and (2, 10), time 0.5 gives 0 + 10 * 0.25 = 2.5.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const AnimationKey& b = keys[i];
        if (time < b.time) {
            const AnimationKey& a = keys[i - 1];
            const float span = b.time - a.time;
            return span > 0.0f ? a.value + (b.value - a.value) * ((time - a.time) / span) : b.value;
        }
    }
    return keys.back().value;
}

bool ClipPlayback::Finished() const { return _clip && !_clip->loop && _elapsed >= _clip->length; }

// The start is left out unless `includeFrom` is set and the end is counted, so an event exactly on
// the border of two steps fires once, in the earlier one.
void ClipPlayback::FireBetween(float from, float to, bool includeFrom, std::vector<AnimationEvent>& fired) const
{
    for (const AnimationEvent& e : _clip->events) {
        if ((includeFrom ? e.time >= from : e.time > from) && e.time <= to) {
            fired.push_back(e);
        }
    }
}

void ClipPlayback::Advance(float seconds, std::vector<AnimationEvent>& fired)
{
    if (!_clip) {
        return;
    }
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        seconds = 0.0f;
    }
    const float length = _clip->length;
    const float before = _elapsed;
    const bool fresh = _fresh;
    _fresh = false;
    _elapsed += seconds;
    if (!_clip->loop || length <= 0.0f) {
        // Events only within the first (only) pass.
        const float from = std::min(before, length);
        const float to = std::min(_elapsed, length);
        if (fresh || to > from) {
            FireBetween(from, to, fresh, fired);
        }
        return;
    }
    // A looping clip: walk the passes that this advance touches.
    const float startPass = std::floor(before / length);
    float from = before - startPass * length;
    float remaining = seconds;
    bool includeFrom = fresh;
    // With length 1, a step of 0.5 from 0.75 fires the events in (0.75, 1], then those at 0, then
    // those in (0, 0.25]. If the pass limit is hit, later events are dropped, but _elapsed has
    // already moved by the full step.
    for (int pass = 0; pass < MAX_PASSES_PER_ADVANCE; ++pass) {
        const float to = from + remaining;
        if (to < length) {
            if (includeFrom || to > from) {
                FireBetween(from, to, includeFrom, fired);
            }
            return;
        }
        FireBetween(from, length, includeFrom, fired);
        remaining -= length - from;
        from = 0.0f;
        includeFrom = false;
        // The next pass begins: its events at 0 fire now, also when the frame ends exactly here.
        for (const AnimationEvent& e : _clip->events) {
            if (e.time == 0.0f) {
                fired.push_back(e);
            }
        }
        if (remaining <= 0.0f) {
            return;
        }
    }
}

} // namespace Engine
