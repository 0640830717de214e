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

// A timer callback with an identity: an object and one of its methods. Two handlers are equal
// when they name the same method of the same object (so a handler built afresh stops the timer
// added earlier).
class TimerHandler {
public:
    using Function = std::function<void(const TimerParameters&)>;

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
        return _object == o._object && _methodSize == o._methodSize &&
               std::memcmp(_method, o._method, _methodSize) == 0;
    }

private:
    Function _function;
    const void* _object = nullptr;
    unsigned char _method[2 * sizeof(void*)] = {};
    std::size_t _methodSize = 0;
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
