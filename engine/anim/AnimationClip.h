#pragma once

#include "engine/anim/AnimationEvent.h"

#include <string>
#include <vector>

namespace Engine {

struct AnimationKey {
    float time = 0.0f;
    float value = 0.0f;
};

// A float property of a component on the animated object (or on the child at `path` below it),
// keyed over the clip's time and interpolated linearly between keys; before the first key it
// holds the first value, after the last the last.
struct AnimationCurve {
    std::string path;               // "" = the animated object itself
    std::string property;           // "CanvasGroup.alpha" or "Graphic.alpha" (the graphic's colour alpha)
    std::vector<AnimationKey> keys; // sorted by time, at least one

    float Evaluate(float time) const;
};

// What the runtime knows of a clip: its length in seconds, whether it loops, its events
// (sorted by time, each within 0..length) and its property curves.
struct AnimationClipData {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<AnimationEvent> events;
    std::vector<AnimationCurve> curves;
};

// The play position of one clip. Advancing reports every event whose time is crossed:
// an event at time t fires when the position passes from before t to t or beyond; events
// at 0 fire on the first advance. A looping clip fires its events on every pass.
class ClipPlayback {
public:
    void Start(const AnimationClipData* clip, float startTime = 0.0f);
    void Clear() { _clip = nullptr; }
    bool Active() const { return _clip != nullptr; }
    const AnimationClipData* Clip() const { return _clip; }

    // Appends the events crossed to `fired`, in order.
    void Advance(float seconds, std::vector<AnimationEvent>& fired);

    // Seconds since the start (not wrapped).
    float Elapsed() const { return _elapsed; }
    // The position within the clip: wrapped for a looping clip, held at the end otherwise.
    float ClipTime() const;
    // Elapsed / length: 1 is the end of the first pass (a clip of length 0 is at 1).
    float NormalizedTime() const;
    // A clip that does not loop has reached its end.
    bool Finished() const;

private:
    void FireBetween(float from, float to, bool includeFrom, std::vector<AnimationEvent>& fired) const;

    const AnimationClipData* _clip = nullptr;
    float _elapsed = 0.0f;
    bool _fresh = true;
};

} // namespace Engine
