#pragma once

// The manager's record of one tween: what every advance reads, its callbacks and, for a
// sequence, its items. Only the manager's code (and test support) includes this.

#include "engine/tween/TweenManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

namespace Detail {
// A node index that stands for none (no parent, no child).
inline constexpr std::uint32_t NO_TWEEN_NODE = 0xFFFFFFFFu;
} // namespace Detail

struct TweenManager::Item {
    double start = 0.0;
    std::uint32_t child = Detail::NO_TWEEN_NODE;
    std::uint32_t childGeneration = 0;
    std::function<void()> callback;
};

// The fields every advance reads come first, in the node's first cache lines (the callbacks and
// sequence items that only some tweens have come after them).
struct alignas(64) TweenManager::Node {
    std::uint32_t generation = 1;
    std::uint32_t parent = Detail::NO_TWEEN_NODE;
    int loops = 1;
    int completedLoops = 0;
    bool alive = false;
    bool isSequence = false;
    bool playing = true;
    bool started = false;
    bool complete = false;
    bool entered = false;    // the current loop's start has been played
    bool completing = false; // a Complete() in progress: stop at the end of the current loop
    bool independent = false;
    bool autoKill = true;
    LoopType loopType = LoopType::Restart;
    Ease ease = DEFAULT_EASE;
    double duration = 0.0; // one loop
    double delay = 0.0;
    double time = 0.0; // seconds played, delay included
    std::int64_t createdFrame = 0;
    std::unique_ptr<Detail::TweenDriver> driver;
    TweenTarget target;
    std::function<void()> onUpdate;

    std::uint32_t index = 0;
    std::uint32_t group = 0;
    std::function<void()> onStart;
    std::function<void()> onComplete;
    std::vector<Item> items;
    double lastStart = 0.0;

    bool IsRoot() const { return parent == Detail::NO_TWEEN_NODE; }
    // Loops as played: endless loops inside a sequence count once.
    int EffectiveLoops() const { return (loops < 0 && !IsRoot()) ? 1 : loops; }
};

} // namespace Engine
