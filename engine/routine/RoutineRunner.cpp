/*
 * Drives coroutines hosted by components or scene objects, from their first run to the destruction
 * of their frames. Begin puts a coroutine in a reusable slot and resumes it at once; Update then
 * visits the suspended ones in start order, finishes those whose host is gone and resumes those
 * whose wait is over. Finish frees the slot and makes old handles stale. A coroutine that is
 * executing is only marked for stopping, since its frame cannot be destroyed under it.
 */
#include "engine/routine/RoutineRunner.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <string>

namespace Engine {

using Detail::RoutineWaitKind;

struct RoutineRunner::Entry {
    std::uint32_t index = 0;
    // Starts at 1 because a default handle carries 0 and must match no slot.
    std::uint32_t generation = 1;
    bool alive = false;
    // Only an identity to compare in StopHost. A component's address is not its object's, so
    // StopAll on an object leaves routines started on its components running.
    const void* host = nullptr;
    std::weak_ptr<LifeToken> life;
    const SceneObject* object = nullptr;
    // The routine and the nested routines it waits for; the innermost last.
    std::vector<Routine::Handle> stack;
    std::int64_t suspendedFrame = 0;
    double waited = 0.0;
    // Time past the end of the wait just finished, for a seconds wait begun right after.
    double carry = 0.0;
    bool running = false;
    bool stopRequested = false;
};

RoutineRunner::RoutineRunner(const Time& time) : _time(time) {}

RoutineRunner::~RoutineRunner()
{
    for (auto& entry : _entries) {
        for (auto it = entry->stack.rbegin(); it != entry->stack.rend(); ++it) {
            it->destroy();
        }
        entry->stack.clear();
    }
}

RoutineHandle RoutineRunner::Start(Component& host, Routine routine)
{
    return Begin(&host, host.Life(), host.GetSceneObject(), std::move(routine));
}

RoutineHandle RoutineRunner::Start(SceneObject& host, Routine routine)
{
    return Begin(&host, host.Life(), host, std::move(routine));
}

RoutineHandle RoutineRunner::Begin(const void* host, std::weak_ptr<LifeToken> life, const SceneObject& object,
                                   Routine routine)
{
    if (!routine.Valid()) {
        return {};
    }
    // On refusal the by-value routine destroys its coroutine on return; the body has not run,
    // because these coroutines start suspended.
    if (life.expired() || !object.ActiveInHierarchy()) {
        Log::Error("Routine: cannot start a routine on the inactive object \"{}\"", object.Path());
        return {};
    }
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_entries.size());
        _entries.push_back(std::make_unique<Entry>());
        _entries.back()->index = index;
    }
    // Entries are held by pointer, so this reference survives growth of _entries when the routine
    // starts others.
    Entry& entry = *_entries[index];
    entry.alive = true;
    entry.host = host;
    entry.life = std::move(life);
    entry.object = &object;
    entry.stack.push_back(routine.Release());
    _order.push_back(index);
    // Taken before Resume, which may run the routine to its end and raise the generation; the
    // caller then gets a handle that is already stale.
    const RoutineHandle handle{index, entry.generation};
    Resume(entry);
    return handle;
}

RoutineRunner::Entry* RoutineRunner::Find(RoutineHandle handle) const
{
    if (handle.index >= _entries.size()) {
        return nullptr;
    }
    Entry* entry = _entries[handle.index].get();
    // A pending stop already counts as ended, so IsRunning turns false as soon as a running
    // routine stops itself.
    return entry->alive && !entry->stopRequested && entry->generation == handle.generation ? entry : nullptr;
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const
{
    return Find(handle) != nullptr;
}

int RoutineRunner::RunningCount() const
{
    return static_cast<int>(std::count_if(_entries.begin(), _entries.end(),
                                          [](const auto& e) { return e->alive && !e->stopRequested; }));
}

void RoutineRunner::Stop(RoutineHandle handle)
{
    Entry* entry = Find(handle);
    if (!entry) {
        return;
    }
    if (entry->running) {
        entry->stopRequested = true;  // its frame is executing: it goes when it gives control back
        return;
    }
    Finish(*entry);
}

void RoutineRunner::StopHost(const void* host)
{
    for (const auto& entry : _entries) {
        if (entry->alive && entry->host == host) {
            Stop({entry->index, entry->generation});
        }
    }
}

void RoutineRunner::StopAll(const Component& host)
{
    StopHost(&host);
}

void RoutineRunner::StopAll(const SceneObject& host)
{
    StopHost(&host);
}

void RoutineRunner::StopAll()
{
    for (const auto& entry : _entries) {
        if (entry->alive) {
            Stop({entry->index, entry->generation});
        }
    }
}

bool RoutineRunner::HostAlive(const Entry& entry) const
{
    // The life token is tested first: once the host is gone, the object pointer may no longer be
    // read.
    return !entry.life.expired() && entry.object->ActiveInHierarchy();
}

void RoutineRunner::Finish(Entry& entry)
{
    if (!entry.alive) {
        return;
    }
    entry.alive = false;
    // Innermost first. Destroying a frame runs its locals' destructors, which may start or
    // stop other routines; this entry is already out of reach.
    std::vector<Routine::Handle> stack;
    stack.swap(entry.stack);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        it->destroy();
    }
    entry.host = nullptr;
    entry.life.reset();
    entry.object = nullptr;
    entry.running = false;
    entry.stopRequested = false;
    entry.waited = 0.0;
    entry.carry = 0.0;
    ++entry.generation;
    // On wrap-around 0 is skipped, as default handles use it.
    if (entry.generation == 0) {
        entry.generation = 1;
    }
    _order.erase(std::remove(_order.begin(), _order.end(), entry.index), _order.end());
    // Freed last, so a routine started by a destructor above cannot take this slot while it is
    // half cleaned.
    _free.push_back(entry.index);
}

void RoutineRunner::Resume(Entry& entry)
{
    entry.running = true;
    while (!entry.stack.empty()) {
        Routine::Handle top = entry.stack.back();
        auto& promise = top.promise();
        promise.waitKind = RoutineWaitKind::None;
        promise.until = nullptr;
        promise.request = nullptr;
        top.resume();
        if (entry.stopRequested) {
            break;
        }
        // Tested before done(), since a coroutine that threw is also done and its parent would
        // otherwise go on. The error ends the whole stack; an awaiting routine cannot catch it.
        if (promise.error) {
            const std::string host = entry.life.expired() ? std::string("(destroyed)") : entry.object->Path();
            try {
                std::rethrow_exception(promise.error);
            } catch (const std::exception& e) {
                Log::Error("Routine on \"{}\" stopped by an error: {}", host, e.what());
            } catch (...) {
                Log::Error("Routine on \"{}\" stopped by an error", host);
            }
            entry.stopRequested = true;
            break;
        }
        if (top.done()) {
            top.destroy();
            entry.stack.pop_back();
            continue;  // the routine that waited for it goes on at once
        }
        if (promise.waitKind == RoutineWaitKind::Child) {
            entry.stack.push_back(std::exchange(promise.child, {}));
            continue;  // a nested routine runs at once up to its first wait
        }
        entry.suspendedFrame = _time.FrameCount();
        // With frames of 0.375, a 1.0 wait ends at 1.125 and leaves 0.125; a 0.5 wait begun at
        // once starts from that and ends one frame later, at 0.5. Any other kind of wait drops the
        // remainder.
        entry.waited = promise.waitKind == RoutineWaitKind::Seconds ? entry.carry : 0.0;
        entry.carry = 0.0;
        entry.running = false;
        return;
    }
    entry.running = false;
    Finish(entry);
}

bool RoutineRunner::Ready(Entry& entry, double deltaTime)
{
    auto& promise = entry.stack.back().promise();
    switch (promise.waitKind) {
    case RoutineWaitKind::Seconds:
        entry.waited += deltaTime;
        if (entry.waited >= promise.seconds) {
            entry.carry = entry.waited - promise.seconds;
            return true;
        }
        return false;
    case RoutineWaitKind::Until:
        // An empty function counts as met, as calling it would throw.
        return !promise.until || promise.until();
    case RoutineWaitKind::Request:
        return !promise.request || promise.request->IsDone();
    default:
        // A next-frame wait needs no test of its own: Update has already skipped the frame in
        // which it began.
        return true;
    }
}

void RoutineRunner::Update()
{
    const std::int64_t frame = _time.FrameCount();
    const double deltaTime = _time.DeltaTime();
    // A copy: routines may start and stop routines while they run.
    const std::vector<std::uint32_t> order = _order;
    for (std::uint32_t index : order) {
        Entry& entry = *_entries[index];
        // The copied order can name a slot that ended and was reused earlier in this pass; its new
        // suspendedFrame equals frame, so it is left for the next one.
        if (!entry.alive || entry.running || entry.stopRequested || entry.suspendedFrame >= frame) {
            continue;  // ended, or began waiting during this frame
        }
        // Host state is polled only here, so an object switched off and on again between two
        // updates keeps its routines.
        if (!HostAlive(entry)) {
            Finish(entry);
            continue;
        }
        if (Ready(entry, deltaTime)) {
            Resume(entry);
        }
    }
}

} // namespace Engine
