#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace Engine {

// Something a routine can wait for that completes on its own, such as a web request.
// Polled once per frame on the main thread until IsDone() is true.
class IAsyncRequest {
public:
    virtual ~IAsyncRequest() = default;
    virtual bool IsDone() const = 0;
};

namespace Detail {
enum class RoutineWaitKind { None, NextFrame, Seconds, Until, Request, Child };
} // namespace Detail

// A resumable routine: a C++20 coroutine returning Routine, started on a host through
// RoutineRunner::Start. Inside it:
//
//     co_await NextFrame();              // the next frame
//     co_await WaitForSeconds(1.5f);     // scaled seconds; stands still at time scale 0
//     co_await WaitUntil([&] { return ready; });
//     co_await WaitFor(request);         // an IAsyncRequest, until IsDone()
//     co_await OtherRoutine();           // runs it to its end, then continues
//
// A wait always resumes on a later frame, never inside the frame it began. Write routines
// as member functions or free functions taking what they need by reference; a capturing
// lambda that is itself the coroutine dangles once the lambda object goes.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        Detail::RoutineWaitKind waitKind = Detail::RoutineWaitKind::None;
        double seconds = 0.0;
        std::function<bool()> until;
        const IAsyncRequest* request = nullptr;
        Handle child;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept
    {
        if (this != &o) {
            Reset();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    // Hands the coroutine over (to the runner).
    Handle Release() { return std::exchange(_handle, {}); }

    // co_await on a routine inside another runs it as a nested step.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        void await_suspend(Handle parent) noexcept
        {
            parent.promise().waitKind = Detail::RoutineWaitKind::Child;
            parent.promise().child = child;
        }
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

private:
    explicit Routine(Handle handle) : _handle(handle) {}
    void Reset()
    {
        if (_handle) {
            _handle.destroy();
            _handle = {};
        }
    }

    Handle _handle;
};

namespace Detail {
struct RoutineWait {
    RoutineWaitKind kind;
    double seconds = 0.0;
    std::function<bool()> until;
    const IAsyncRequest* request = nullptr;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h)
    {
        auto& p = h.promise();
        p.waitKind = kind;
        p.seconds = seconds;
        p.until = std::move(until);
        p.request = request;
    }
    void await_resume() const noexcept {}
};
} // namespace Detail

// Resumes at the next frame's routine stage.
inline Detail::RoutineWait NextFrame() { return {Detail::RoutineWaitKind::NextFrame, 0.0, {}, nullptr}; }
// Resumes once `seconds` of scaled frame time have passed (at the first frame at or past
// it). Time past the mark counts towards a wait begun right after, so consecutive waits
// add up exactly.
inline Detail::RoutineWait WaitForSeconds(float seconds)
{
    return {Detail::RoutineWaitKind::Seconds, seconds > 0.0f ? seconds : 0.0, {}, nullptr};
}
// Resumes at the first later frame on which `condition` returns true.
inline Detail::RoutineWait WaitUntil(std::function<bool()> condition)
{
    return {Detail::RoutineWaitKind::Until, 0.0, std::move(condition), nullptr};
}
// Resumes at the first later frame on which the request is done. The request must outlive
// the wait (a local of the routine does).
inline Detail::RoutineWait WaitFor(const IAsyncRequest& request)
{
    return {Detail::RoutineWaitKind::Request, 0.0, {}, &request};
}

} // namespace Engine
