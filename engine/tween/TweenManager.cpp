/*
 * Stores the tweens as nodes and moves them through time. Update gives playing root tweens the
 * frame's time, Advance splits it into loops, and RenderLoop turns a loop position into a driver
 * call or, for a sequence, into a MoveChildren pass that advances the children. Handles reach
 * nodes through Find, which rejects outdated generations. Callbacks run in the middle of this and
 * may make or kill tweens, so advancing needs a Guard: killed nodes keep their memory until the
 * outermost Guard ends, and code that goes on using a node after a callback tests Alive first.
 */
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenNode.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
constexpr std::uint32_t NONE = Detail::NO_TWEEN_NODE;
// The length of an endless tween; clamping a time to it changes nothing.
constexpr double INFINITE_TIME = std::numeric_limits<double>::infinity();
} // namespace

// ---------------------------------------------------------------------------------------
// Targets

TweenTarget::TweenTarget(const Transform& transform)
    : _address(&transform), _life(transform.GetSceneObject().Life()), _hasLife(true) {}

// The transform's address stands for the object, which makes a target built from either one
// compare equal.
TweenTarget::TweenTarget(const SceneObject& object)
    : _address(&object.GetTransform()), _life(object.Life()), _hasLife(true) {}

// A component is a target of its own: killing by its scene object's target doesn't match it,
// although it expires by its own life token.
TweenTarget::TweenTarget(const Component& component)
    : _address(&component), _life(component.Life()), _hasLife(true) {}

TweenTarget TweenTarget::Address(const void* address)
{
    TweenTarget target;
    target._address = address;
    return target;
}

// ---------------------------------------------------------------------------------------
// Nodes

class TweenManager::Guard {
public:
    // Guards nest, since a callback may call Kill and open another one. Only the last to close
    // flushes.
    explicit Guard(TweenManager& manager) : _manager(manager) { ++_manager._depth; }
    ~Guard()
    {
        if (--_manager._depth == 0) {
            _manager.FlushReleases();
        }
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    TweenManager& _manager;
};

// ---------------------------------------------------------------------------------------
// Manager

TweenManager::TweenManager(const Time& time) : TweenFactory(this, 0), _time(time) {}

TweenManager::~TweenManager() = default;

void TweenManager::SetRandomSource(std::function<IRandom&()> source)
{
    _randomSource = std::move(source);
}

IRandom& TweenManager::Random()
{
    // The source is asked on each call, so it may hand out a different generator over time. The
    // manager's own one is made on first need and then kept.
    if (_randomSource) {
        return _randomSource();
    }
    if (!_ownRandom) {
        _ownRandom = std::make_unique<SeededRandom>();
    }
    return *_ownRandom;
}

Tween TweenManager::Create(std::unique_ptr<Detail::TweenDriver> driver, float duration, TweenTarget target,
                           std::uint32_t group, bool isSequence)
{
    std::uint32_t index;
    // Freed slots are reused before the list grows. Nodes are allocated one by one, so a Node
    // reference stays valid when a callback creates tweens and _nodes is reallocated.
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_nodes.size());
        _nodes.push_back(std::make_unique<Node>());
    }
    Node& node = *_nodes[index];
    node.index = index;
    node.alive = true;
    node.isSequence = isSequence;
    node.group = group;
    // A negative duration becomes 0, which Advance plays as a single instant.
    node.duration = duration > 0.0f ? duration : 0.0;
    node.ease = isSequence ? Ease::Linear : DEFAULT_EASE;
    node.target = std::move(target);
    node.createdFrame = _time.FrameCount();
    node.driver = std::move(driver);
    _active.push_back(index);
    // The generation was raised when the slot was last released, so handles to its former tween
    // don't match this one.
    return Tween(this, index, node.generation);
}

bool TweenManager::Alive(const Node& node, std::uint32_t generation) const
{
    return node.alive && node.generation == generation;
}

TweenManager::Node* TweenManager::Find(const Tween& tween) const
{
    // The manager is compared first because an index means nothing in another manager's list.
    if (tween._manager != this || tween._index >= _nodes.size()) {
        return nullptr;
    }
    Node* node = _nodes[tween._index].get();
    return Alive(*node, tween._generation) ? node : nullptr;
}

TweenManager::Node* TweenManager::FindRoot(const Tween& tween) const
{
    Node* node = Find(tween);
    // A tween inside a sequence is not a root, which is how Play and Kill on its own handle come
    // to do nothing.
    return node && node->IsRoot() ? node : nullptr;
}

void TweenManager::Call(Node& node, std::function<void()> Node::*callback)
{
    // A copy: the callback may replace itself or kill its tween.
    if (std::function<void()> f = node.*callback) {
        f();
    }
}

void TweenManager::Update()
{
    // While this is held, _active is not compacted, so the indices below `count` stay in place
    // even when callbacks kill tweens.
    Guard guard(*this);
    const std::int64_t frame = _time.FrameCount();
    const double scaled = _time.DeltaTime();
    const double unscaled = _time.UnscaledDeltaTime();
    // Tweens made during this pass are behind the walk: they first advance next update.
    const std::size_t count = _active.size();
    for (std::size_t i = 0; i < count; ++i) {
        Node& node = *_nodes[_active[i]];
        if (!node.alive || !node.IsRoot() || !node.playing || node.complete) {
            continue;
        }
        // Killed directly and not advanced, so no callback runs for a destroyed target.
        if (node.target.Expired()) {
            KillNode(node);
            continue;
        }
        // Made during this frame: its time starts now, not at the previous frame.
        const double dt = node.createdFrame == frame ? 0.0 : (node.independent ? unscaled : scaled);
        // A step of 0 still has an effect on a new tween without a delay: it starts and shows its
        // first instant in the frame it was made.
        Advance(node, node.time + dt);
    }
}

double TweenManager::TotalLength(const Node& node) const
{
    const int loops = node.EffectiveLoops();
    if (loops < 0) {
        return INFINITE_TIME;
    }
    // The delay counts once, not per loop: a delay of 0.5 and 3 loops of 2 seconds give 6.5.
    return node.delay + node.duration * loops;
}

void TweenManager::Advance(Node& node, double newTime)
{
    const std::uint32_t generation = node.generation;
    const double total = TotalLength(node);
    newTime = std::clamp(newTime, 0.0, total);
    const double oldTime = node.time;
    // Nothing to do when the time stands still, except for a tween that hasn't started and has no
    // delay left: it must go on to its start even at time 0.
    if (newTime == oldTime && (node.started || newTime < node.delay)) {
        return;
    }
    node.time = newTime;
    const double d = node.duration;
    const double p1 = newTime - node.delay;

    if (newTime < oldTime) {
        // Backwards: only a tween inside a sequence that plays back (yo-yo) goes here.
        if (!node.started) {
            return;
        }
        // Only the loop that is moved into is rendered. With 1-second loops, going from 1.6 back
        // to 0.4 picks loop 0 and plays it from its end at 1 to 0.4. Being inside a loop again
        // also makes the tween incomplete, so a later forward pass can finish it once more.
        const double p0 = std::max(oldTime - node.delay, 0.0);
        const double to = std::max(p1, 0.0);
        const int loops = std::max(node.EffectiveLoops(), 1);
        int loop = d > 0.0 ? static_cast<int>(std::floor(to / d)) : 0;
        // Keeps the index on an existing loop if the division rounds up at the very end.
        loop = std::min(loop, loops - 1);
        const double loopStart = loop * d;
        node.completedLoops = loop;
        node.entered = true;
        node.complete = false;
        RenderLoop(node, loop, std::min(p0 - loopStart, d), to - loopStart, false);
        return;
    }

    if (p1 < 0.0) {
        return;  // still in its delay
    }
    if (!node.started) {
        // Set before any callback and not cleared by Rewind, so Begin and on-start run once even
        // if a sequence replays this tween.
        node.started = true;
        // A tween in a sequence may start after its target is gone: it reads nothing of it.
        if (node.driver && !node.target.Expired()) {
            node.driver->Begin();
        }
        // Begin has already read the start value, so a change on-start makes to the property
        // doesn't alter where the tween starts from.
        Call(node, &Node::onStart);
        if (!Alive(node, generation)) {
            return;
        }
    }
    const int loops = node.EffectiveLoops();
    if (d <= 0.0) {
        // No length: one instant loop, whatever the loop count.
        node.entered = true;
        // RenderLoop takes a length of 0 as progress 1, so the value jumps straight to its end.
        RenderLoop(node, 0, 0.0, 0.0, true);
        if (!Alive(node, generation)) {
            return;
        }
        node.completedLoops = 1;
        node.complete = true;
        Call(node, &Node::onComplete);
        // Only roots kill themselves. A finished child stays alive because its sequence may loop
        // or play back over it.
        if (Alive(node, generation) && node.IsRoot() && node.autoKill) {
            KillNode(node);
        }
        return;
    }
    const double p0 = std::max(oldTime - node.delay, 0.0);
    // Each pass plays the part of one loop that the move covers. With 1-second loops, going from
    // 0.8 to 2.3 renders 0.8 to 1 in loop 0, all of loop 1 and then 0 to 0.3 in loop 2, so a long
    // frame skips no loop.
    for (;;) {
        const int loop = node.completedLoops;
        const double loopStart = loop * d;
        const double loopEnd = loopStart + d;
        const bool entering = !node.entered;
        node.entered = true;
        RenderLoop(node, loop, std::max(p0, loopStart) - loopStart, std::min(p1, loopEnd) - loopStart, entering);
        if (!Alive(node, generation)) {
            return;
        }
        if (p1 < loopEnd) {
            return;
        }
        node.completedLoops = loop + 1;
        node.entered = false;
        // `completing` ends an endless tween at the loop boundary that CompleteNode has aimed for.
        if ((loops >= 0 && node.completedLoops >= loops) || node.completing) {
            node.complete = true;
            Call(node, &Node::onComplete);
            if (Alive(node, generation) && node.IsRoot() && node.autoKill) {
                KillNode(node);
            }
            return;
        }
        // Exactly at the boundary the next loop's start is played now (its callbacks at 0
        // are due); past it, the leftover time goes into the next loop.
    }
}

void TweenManager::RenderLoop(Node& node, int loop, double from, double to, bool enteringLoop)
{
    const std::uint32_t generation = node.generation;
    const double d = node.duration;
    // Odd loops of a yo-yo are mirrored: in a 2-second loop, moving from 0.5 to 1 shows 1.5 to 1.
    // The mirroring comes before the ease, so the way back retraces the same curve.
    const bool backwards = node.loopType == LoopType::Yoyo && (loop % 2) == 1;
    const double visualFrom = backwards ? d - from : from;
    const double visualTo = backwards ? d - to : to;

    if (!node.isSequence) {
        if (node.driver && !node.target.Expired()) {
            const float progress = d > 0.0 ? static_cast<float>(visualTo / d) : 1.0f;
            const int increment = node.loopType == LoopType::Incremental ? loop : 0;
            node.driver->Apply(Evaluate(node.ease, progress), increment);
        }
    } else {
        // A sequence that restarts must put its children back first, or they would still be at
        // their ends. A yo-yo needs no rewind, as it plays them backwards.
        if (enteringLoop && loop > 0 && node.loopType != LoopType::Yoyo) {
            Rewind(node);
        }
        auto eased = [&](double t) {
            // Linear times skip the trip through float, which could shift them slightly off the
            // item times they are compared with. Otherwise the ease bends the timeline: with
            // InQuad over 4 seconds, time 2 becomes 0.25 * 4 = 1.
            if (node.ease == Ease::Linear || d <= 0.0) {
                return t;
            }
            return static_cast<double>(Evaluate(node.ease, static_cast<float>(t / d))) * d;
        };
        // Callbacks at the loop's first instant are due when the loop is entered, except
        // on a yo-yo turn, where the previous loop has just run them.
        const bool includeStart = enteringLoop && (loop == 0 || node.loopType != LoopType::Yoyo);
        MoveChildren(node, eased(visualFrom), eased(visualTo), includeStart);
        if (!Alive(node, generation)) {
            return;
        }
    }
    if (node.onUpdate) {
        Call(node, &Node::onUpdate);
    }
}

void TweenManager::MoveChildren(Node& node, double from, double to, bool includeStart)
{
    const std::uint32_t generation = node.generation;
    const bool forward = to >= from;
    // No distance means nothing is passed, unless the loop is just being entered and items at its
    // first instant are due.
    if (from == to && !includeStart) {
        return;
    }
    // The instants in this move where something happens, in the order they are passed.
    if (_instantsDepth == _instants.size()) {
        _instants.push_back(std::make_unique<std::vector<double>>());
    }
    // A nested sequence comes back into this function while the outer list is still being read, so
    // each depth has its own list. The lists are allocated separately, so this reference survives
    // growth of _instants.
    std::vector<double>& events = *_instants[_instantsDepth++];
    events.clear();
    // Gives the list back on each way out, including the early return after a callback has killed
    // the sequence.
    struct Release {
        std::size_t& depth;
        ~Release() { --depth; }
    } release{_instantsDepth};
    auto consider = [&](double t) {
        // The starting instant is excluded and the destination included, in both directions. A
        // callback at 1 therefore runs in a move from 0 to 1 but not again in the next one from 1
        // to 2.
        const bool inRange = forward ? ((t > from || (includeStart && t == from)) && t <= to) : (t >= to && t < from);
        if (inRange) {
            events.push_back(t);
        }
    };
    for (const Item& item : node.items) {
        consider(item.start);
        if (item.child != NONE) {
            const Node& child = *_nodes[item.child];
            if (Alive(child, item.childGeneration)) {
                // The child's end counts as an instant too, so it finishes before anything later
                // on the timeline begins.
                consider(item.start + TotalLength(child));
            }
        }
    }
    if (forward) {
        std::sort(events.begin(), events.end());
    } else {
        std::sort(events.begin(), events.end(), std::greater<double>());
    }
    // Without this, two items at the same time would yield two equal instants, and callbacks there
    // would run twice.
    events.erase(std::unique(events.begin(), events.end()), events.end());
    // The destination is visited even if nothing happens there, so running children reach it. A
    // move from 0 to 3 past a callback at 1 stops at 1 and then at 3.
    if (events.empty() || events.back() != to) {
        events.push_back(to);
    }

    for (double t : events) {
        // Items at one instant are handled in the order they were added. The list can't grow here,
        // because BuildableSequence refuses a sequence that has started.
        for (std::size_t i = 0; i < node.items.size(); ++i) {
            const Item& item = node.items[i];
            if (item.child != NONE) {
                Node& child = *_nodes[item.child];
                if (!Alive(child, item.childGeneration)) {
                    continue;
                }
                const double local = t - item.start;
                // A child that has started is still advanced with a negative time: Advance clamps
                // it to 0, which puts it back at its start when the sequence plays backwards past
                // it.
                if (local < 0.0 && !child.started) {
                    continue;  // not reached yet
                }
                Advance(child, local);
            } else if (item.start == t && item.callback) {
                std::function<void()> callback = item.callback;
                callback();
            }
            if (!Alive(node, generation)) {
                return;
            }
        }
    }
}

void TweenManager::Rewind(Node& node)
{
    // Last added goes first, so that when several children move one property the earliest has the
    // final say. After moves from 0 to 1 and from 1 to 2, the property is set to 1 and then to 0.
    for (std::size_t i = node.items.size(); i-- > 0;) {
        const Item& item = node.items[i];
        if (item.child == NONE) {
            continue;
        }
        Node& child = *_nodes[item.child];
        if (!Alive(child, item.childGeneration) || !child.started) {
            continue;
        }
        if (child.isSequence) {
            Rewind(child);
        } else if (child.driver && !child.target.Expired()) {
            child.driver->Apply(Evaluate(child.ease, 0.0f), 0);
        }
        // `started` is left set: the start values read in the first loop are reused and on-start
        // doesn't run again.
        child.time = 0.0;
        child.completedLoops = 0;
        child.entered = false;
        child.complete = false;
    }
}

void TweenManager::CompleteNode(Node& node)
{
    if (node.complete) {
        return;
    }
    const std::uint32_t generation = node.generation;
    node.playing = true;
    if (node.loops < 0) {
        node.completing = true;
        // Picks the loop to finish: the current one or, if the next hasn't been entered, the one
        // just ended. With 2-second loops and 3 done, the target is the delay plus 8 seconds.
        const int loop = node.entered || node.completedLoops == 0 ? node.completedLoops : node.completedLoops - 1;
        Advance(node, node.delay + node.duration * (loop + 1));
        if (Alive(node, generation)) {
            node.completing = false;
        }
        if (Alive(node, generation) && !node.complete) {
            // A zero-length endless tween: Advance had nothing to play.
            node.complete = true;
            Call(node, &Node::onComplete);
            if (Alive(node, generation) && node.autoKill) {
                KillNode(node);
            }
        }
        return;
    }
    // A finite tween simply runs through the rest of its time, so callbacks still due run in their
    // normal order.
    Advance(node, TotalLength(node));
}

void TweenManager::KillNode(Node& node)
{
    if (!node.alive) {
        return;
    }
    // Cleared before anything else, so handles go dead at once, even for code running inside one
    // of this tween's callbacks.
    node.alive = false;
    _activeDirty = true;
    // Children belong to their sequence and end with it.
    for (const Item& item : node.items) {
        if (item.child != NONE && Alive(*_nodes[item.child], item.childGeneration)) {
            KillNode(*_nodes[item.child]);
        }
    }
    _pendingRelease.push_back(node.index);
    if (_depth == 0) {
        FlushReleases();
    }
}

void TweenManager::FlushReleases()
{
    if (_activeDirty) {
        // Indices must leave _active before their slots can be reused; a leftover one would list
        // the new tween twice and advance it twice per update. Tweens that have joined a sequence
        // go too, since their parent advances them.
        _active.erase(std::remove_if(_active.begin(), _active.end(),
                                     [&](std::uint32_t i) { return !_nodes[i]->alive || !_nodes[i]->IsRoot(); }),
                      _active.end());
        _activeDirty = false;
    }
    // Releasing resets callbacks, which must not run while one of them is executing: the
    // guard's depth keeps this until the outermost call returns.
    std::vector<std::uint32_t> pending;
    // Releasing destroys drivers and captured objects, whose destructors may kill more tweens.
    // Those land in a fresh list and don't disturb this walk.
    pending.swap(_pendingRelease);
    for (std::uint32_t index : pending) {
        Release(index);
    }
}

void TweenManager::Release(std::uint32_t index)
{
    Node& node = *_nodes[index];
    const std::uint32_t generation = node.generation + 1;
    // The assignment destroys the old driver and callbacks, and this is the point where a shake
    // gives up its hold on the rest value.
    node = Node();
    node.index = index;
    // On wrap-around 0 is skipped, as it is the generation of a default handle.
    node.generation = generation == 0 ? 1 : generation;
    _free.push_back(index);
}

void TweenManager::AddItem(Node& sequence, double start, Node* child, std::function<void()> callback)
{
    Item item;
    item.start = start;
    double length = 0.0;
    if (child) {
        item.child = child->index;
        item.childGeneration = child->generation;
        // Having a parent makes the child a non-root, so Update passes over it from now on, even
        // before the next flush takes it out of _active.
        child->parent = sequence.index;
        _activeDirty = true;
        // The length is measured here once. A delay or loop count set on the child afterwards
        // doesn't lengthen the sequence.
        length = TotalLength(*child);
    } else {
        item.callback = std::move(callback);
    }
    sequence.items.push_back(std::move(item));
    // An item that ends inside the sequence leaves its length alone: with 2 seconds so far, 0.5
    // seconds inserted at 1 keeps 2, while 3 seconds inserted at 1 makes 4.
    sequence.duration = std::max(sequence.duration, start + length);
}

// ---------------------------------------------------------------------------------------
// Queries and bulk kills

bool TweenManager::InGroup(std::uint32_t nodeGroup, std::uint32_t group) const
{
    // Climbs from the tween's group through its parents, so a parent group also covers its
    // descendants' tweens. Group 0, used by the manager itself, ends the climb and belongs to no
    // group.
    for (std::uint32_t g = nodeGroup; g != 0;) {
        if (g == group) {
            return true;
        }
        auto it = _groupParents.find(g);
        g = it == _groupParents.end() ? 0 : it->second;
    }
    return false;
}

std::vector<Tween> TweenManager::Collect(const std::function<bool(const Node&)>& match) const
{
    std::vector<Tween> matches;
    for (std::uint32_t index : _active) {
        const Node& node = *_nodes[index];
        if (node.alive && node.IsRoot() && match(node)) {
            matches.push_back(Tween(const_cast<TweenManager*>(this), index, node.generation));
        }
    }
    return matches;
}

int TweenManager::KillMatching(const std::function<bool(const Node&)>& match, KillMode how)
{
    Guard guard(*this);
    // Collected first: killing runs callbacks, which may make or kill other tweens.
    const std::vector<Tween> matches = Collect(match);
    for (const Tween& tween : matches) {
        // Going through the handle makes this a no-op for a tween that an earlier callback in this
        // loop has already ended; the returned count still includes it.
        tween.Kill(how);
    }
    return static_cast<int>(matches.size());
}

int TweenManager::KillTweens(TweenTarget target, KillMode how)
{
    // Tweens without a target share the null address, so an empty target would otherwise match
    // them all.
    if (target.Empty()) {
        return 0;
    }
    return KillMatching([&](const Node& node) { return node.target == target; }, how);
}

int TweenManager::KillAll(KillMode how)
{
    return KillMatching([](const Node&) { return true; }, how);
}

int TweenManager::KillGroup(std::uint32_t group, KillMode how)
{
    return KillMatching([&](const Node& node) { return InGroup(node.group, group); }, how);
}

std::uint32_t TweenManager::NewGroup(std::uint32_t parent)
{
    const std::uint32_t group = _nextGroup++;
    _groupParents[group] = parent;
    return group;
}

void TweenManager::EndGroup(std::uint32_t group)
{
    // This reaches tweens of child groups too, and no callbacks run.
    KillGroup(group, KillMode::Stop);
    _groupParents.erase(group);
}

// ---------------------------------------------------------------------------------------
// Handle

Tween Tween::SetEase(Ease ease) const
{
    if (auto* node = _manager ? _manager->Find(*this) : nullptr) {
        node->ease = ease;
    }
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const
{
    if (auto* node = _manager ? _manager->Find(*this) : nullptr) {
        // Any negative count means endless and 0 is raised to 1, so a tween plays at least once.
        node->loops = loops < 0 ? -1 : std::max(loops, 1);
        node->loopType = type;
    }
    return *this;
}

Tween Tween::SetDelay(float seconds) const
{
    if (auto* node = _manager ? _manager->Find(*this) : nullptr) {
        node->delay = seconds > 0.0f ? seconds : 0.0;
    }
    return *this;
}

Tween Tween::SetTarget(TweenTarget target) const
{
    if (auto* node = _manager ? _manager->Find(*this) : nullptr) {
        node->target = std::move(target);
    }
    return *this;
}

Tween Tween::SetTimeScaleIndependent(bool independent) const
{
    if (auto* node = _manager ? _manager->Find(*this) : nullptr) {
        node->independent = independent;
    }
    return *this;
}

Tween Tween::SetAutoKill(bool autoKill) const
{
    if (auto* node = _manager ? _manager->Find(*this) : nullptr) {
        node->autoKill = autoKill;
    }
    return *this;
}

// Generates the callback setters, which differ only in the member they fill. A tween has one
// callback of each kind, so setting it again replaces the former.
#define CASINO_TWEEN_CALLBACK_SETTER(Name, member)                      \
    Tween Tween::Name(std::function<void()> callback) const            \
    {                                                                  \
        if (auto* node = _manager ? _manager->Find(*this) : nullptr) { \
            node->member = std::move(callback);                        \
        }                                                              \
        return *this;                                                  \
    }
CASINO_TWEEN_CALLBACK_SETTER(OnStart, onStart)
CASINO_TWEEN_CALLBACK_SETTER(OnUpdate, onUpdate)
CASINO_TWEEN_CALLBACK_SETTER(OnComplete, onComplete)
#undef CASINO_TWEEN_CALLBACK_SETTER

TweenManager::Node* TweenManager::BuildableSequence(const Tween& sequence, const char* what) const
{
    // Requiring a root also refuses a sequence already inside another, whose length the outer one
    // has counted.
    Node* node = FindRoot(sequence);
    if (!node || !node->isSequence) {
        Log::Error("Tween: {} on a handle that is not a live sequence", what);
        return nullptr;
    }
    if (node->started) {
        Log::Error("Tween: {} on a sequence that has already started", what);
        return nullptr;
    }
    return node;
}

void TweenManager::AddChild(const Tween& sequence, const Tween& tween, const char* what, Placement placement,
                            double at)
{
    Node* node = BuildableSequence(sequence, what);
    if (!node) {
        return;
    }
    Node* child = FindRoot(tween);
    // Both tweens must be roots, which rules out cycles: a sequence that contains this one would
    // have made it a non-root. A started child is refused because its time no longer begins at 0.
    if (!child || child == node || child->started) {
        Log::Error("Tween: {} of a tween that is gone, started or already in a sequence", what);
        return;
    }
    // Appending 1 second to an empty sequence places it at 0. Joining 2 seconds then also starts
    // at 0 and stretches the length to 2, so the next append starts at 2.
    switch (placement) {
    case Placement::End:
        at = node->duration;
        node->lastStart = at;
        break;
    case Placement::WithLast:
        at = node->lastStart;
        break;
    case Placement::At:
        at = std::max(at, 0.0);
        node->lastStart = at;
        break;
    }
    AddItem(*node, at, child, {});
}

Tween Tween::Append(Tween tween) const
{
    if (_manager) {
        _manager->AddChild(*this, tween, "Append", TweenManager::Placement::End, 0.0);
    }
    return *this;
}

Tween Tween::Join(Tween tween) const
{
    if (_manager) {
        _manager->AddChild(*this, tween, "Join", TweenManager::Placement::WithLast, 0.0);
    }
    return *this;
}

Tween Tween::Insert(float atSeconds, Tween tween) const
{
    if (_manager) {
        _manager->AddChild(*this, tween, "Insert", TweenManager::Placement::At, atSeconds);
    }
    return *this;
}

Tween Tween::AppendInterval(float seconds) const
{
    TweenManager::Node* sequence = _manager ? _manager->BuildableSequence(*this, "AppendInterval") : nullptr;
    if (sequence && seconds > 0.0f) {
        // Only the length grows. A Join after the interval still lines up with the last tween, not
        // with the end of the gap.
        sequence->duration += seconds;
    }
    return *this;
}

Tween Tween::AppendCallback(std::function<void()> callback) const
{
    TweenManager::Node* sequence = _manager ? _manager->BuildableSequence(*this, "AppendCallback") : nullptr;
    if (sequence) {
        // The callback takes no time, so a tween appended next starts at the same instant, but
        // after the callback because it was added later.
        _manager->AddItem(*sequence, sequence->duration, nullptr, std::move(callback));
    }
    return *this;
}

Tween Tween::InsertCallback(float atSeconds, std::function<void()> callback) const
{
    TweenManager::Node* sequence = _manager ? _manager->BuildableSequence(*this, "InsertCallback") : nullptr;
    if (sequence) {
        // A time past the end extends the sequence: at 3 seconds in a 1-second sequence, the
        // length becomes 3.
        _manager->AddItem(*sequence, atSeconds > 0.0f ? atSeconds : 0.0, nullptr, std::move(callback));
    }
    return *this;
}

void Tween::Play() const
{
    if (auto* node = _manager ? _manager->FindRoot(*this) : nullptr) {
        node->playing = true;
    }
}

void Tween::Kill(KillMode how) const
{
    auto* node = _manager ? _manager->FindRoot(*this) : nullptr;
    if (!node) {
        return;
    }
    // Keeps the node's memory valid while completion runs callbacks, and delays its release until
    // this call is done.
    TweenManager::Guard guard(*_manager);
    if (how == KillMode::Complete) {
        _manager->CompleteNode(*node);
        // Looked up again because completion may have ended the tween, through auto-kill or a
        // callback.
        node = _manager->FindRoot(*this);
        if (!node) {
            return;
        }
    }
    _manager->KillNode(*node);
}

bool Tween::IsActive() const
{
    // Uses Find, not FindRoot, so a tween inside a live sequence counts as active too.
    return _manager && _manager->Find(*this) != nullptr;
}

// ---------------------------------------------------------------------------------------
// Groups

TweenGroup::TweenGroup(TweenManager& manager) : TweenFactory(&manager, manager.NewGroup(0)) {}

TweenGroup::TweenGroup(TweenGroup& parent) : TweenFactory(parent._manager, parent._manager->NewGroup(parent._group)) {}

TweenGroup::~TweenGroup()
{
    // The group's tweens stop where they are when it goes. The manager must still exist at this
    // point.
    _manager->EndGroup(_group);
}

// The group itself remains, so new tweens can be made in it afterwards.
int TweenGroup::Kill(KillMode how) { return _manager->KillGroup(_group, how); }

} // namespace Engine
