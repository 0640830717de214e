#pragma once

#include "engine/core/Fwd.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Fwd.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

// A started routine, by a small id with a generation: once the routine has ended or been
// stopped, Stop is a safe no-op and IsRunning is false. A default handle addresses nothing.
struct RoutineHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool operator==(const RoutineHandle&) const = default;
};

// Runs routines hosted by scene objects (the engine's Routines stage, once per frame).
// A routine runs at once up to its first wait, then continues in later frames when its
// wait is over. It stops when it returns, when it is stopped, when its host (the component
// or object it was started on) is destroyed, or when the host's object is deactivated.
// An exception leaving a routine is logged and stops it.
class RoutineRunner {
public:
    explicit RoutineRunner(const Time& time);
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // On an inactive object the routine does not start (an error is logged) and the
    // returned handle addresses nothing.
    RoutineHandle Start(Component& host, Routine routine);
    RoutineHandle Start(SceneObject& host, Routine routine);
    // Stops the routine with its nested ones; a routine may stop itself (it ends at its next
    // wait, when its code gives control back).
    void Stop(RoutineHandle handle);
    // Stops every routine started on this host.
    void StopAll(const Component& host);
    void StopAll(const SceneObject& host);
    // Stops every routine.
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    int RunningCount() const;

    // Once per frame.
    void Update();

private:
    struct Entry;

    RoutineHandle Begin(const void* host, std::weak_ptr<LifeToken> life, const SceneObject& object, Routine routine);
    Entry* Find(RoutineHandle handle) const;
    bool HostAlive(const Entry& entry) const;
    bool Ready(Entry& entry, double deltaTime);
    void Resume(Entry& entry);
    void Finish(Entry& entry);
    void StopHost(const void* host);

    const Time& _time;
    std::vector<std::unique_ptr<Entry>> _entries;
    std::vector<std::uint32_t> _free;
    // Running routines in start order.
    std::vector<std::uint32_t> _order;
};

} // namespace Engine
