#pragma once

#include <any>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

namespace Tarvolim::Ondrith {

// Values handed to a timer's handler unchanged at every call.
using TimerParameters = std::vector<std::any>;

// A timer callback with an identity. Built from an object and one of its methods, two
// handlers are equal when they name the same method of the same object (so a handler built
// afresh stops the timer added earlier). Built from a plain callable, a handler equals only
// its own copies.
class TimerHandler {
public:
    using Function = std::function<void(const TimerParameters&)>;

    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, TimerHandler> && std::is_invocable_v<F&, const TimerParameters&>)
    TimerHandler(F function) : _function(std::move(function)), _id(++NextId())
    {
    }

    template <class T>
    TimerHandler(T* object, void (T::*method)(const TimerParameters&))
        : _function([object, method](const TimerParameters& p) { (object->*method)(p); }), _object(object)
    {
        static_assert(sizeof(method) <= sizeof(_method));
        std::memcpy(_method, &method, sizeof(method));
        _methodSize = sizeof(method);
    }

    void operator()(const TimerParameters& parameters) const { _function(parameters); }

    bool operator==(const TimerHandler& o) const
    {
        if (_object || o._object) {
            return _object == o._object && _methodSize == o._methodSize &&
                   std::memcmp(_method, o._method, _methodSize) == 0;
        }
        return _id == o._id;
    }

private:
    static std::uint64_t& NextId()
    {
        static std::uint64_t next = 0;
        return next;
    }

    Function _function;
    const void* _object = nullptr;
    unsigned char _method[2 * sizeof(void*)] = {};
    std::size_t _methodSize = 0;
    std::uint64_t _id = 0;
};

// Repeating and one-shot callbacks on the scaled frame clock.
class ITimerManager {
public:
    virtual ~ITimerManager() = default;
    // Removes every timer whose handler equals `handler`; none matching changes nothing.
    virtual void StopTimer(const TimerHandler& handler) = 0;
    // A new timer that calls `handler` once `time` seconds have gone by (strictly), again
    // every `time` seconds when `loop`. No duplicate check.
    virtual void AddTimer(TimerHandler handler, TimerParameters parameters, float time, bool loop) = 0;
};

} // namespace Tarvolim::Ondrith
