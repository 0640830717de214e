/*
 * Implements a list of callbacks that may be changed while it is being called. Event passes its
 * calls to a shared State, which keeps the slots in subscription order. ScopedConnection holds
 * that State weakly, so it neither keeps the event alive nor depends on it being there. A slot
 * removed during a raise is only marked, and the outermost raise erases marked slots when it ends.
 * Nothing here takes a lock, so calls on one event must not overlap across threads.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

// Identifies one subscription of one event. 0 is never a live handle.
struct EventHandle {
    std::uint64_t id = 0;
    bool Valid() const { return id != 0; }
    bool operator==(const EventHandle&) const = default;
};

namespace Detail {

// Identity of an object+method subscription, so that removing the same pair finds it.
struct MethodKey {
    const void* object = nullptr;
    // Holds the raw bytes of a member function pointer, whose size depends on the compiler and the
    // class. Storing bytes lets one key type serve every class.
    unsigned char method[2 * sizeof(void*)] = {};
    std::size_t size = 0;

    bool operator==(const MethodKey& o) const
    {
        // Size is compared first, so memcmp reads just the bytes that were copied in. Handlers
        // added without a method have size 0, while MakeMethodKey sets a size above 0, so looking
        // up a method never finds a plain handler.
        return object == o.object && size == o.size && std::memcmp(method, o.method, size) == 0;
    }
    bool Empty() const { return object == nullptr; }
};

template <class M>
MethodKey MakeMethodKey(const void* object, M method)
{
    // Guards the memcpy below: a member pointer larger than the buffer fails to compile instead of
    // writing past it.
    static_assert(sizeof(M) <= sizeof(MethodKey::method), "member pointer too large");
    MethodKey key;
    key.object = object;
    key.size = sizeof(M);
    std::memcpy(key.method, &method, sizeof(M));
    return key;
}

// Free of the event's argument types, so that ScopedConnection can be one plain class for every
// Event<...>.
class EventStateBase {
public:
    virtual ~EventStateBase() = default;
    virtual bool RemoveHandle(EventHandle handle) = 0;
};

} // namespace Detail

// A subscription that ends when this object goes (or on Disconnect). Safe when the
// event itself is gone first.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(std::weak_ptr<Detail::EventStateBase> state, EventHandle handle)
        : _state(std::move(state)), _handle(handle) {}
    // The handle is a plain number that a move leaves in place, so it is cleared by hand to leave
    // the source unconnected.
    ScopedConnection(ScopedConnection&& o) noexcept : _state(std::move(o._state)), _handle(o._handle) { o._handle = {}; }
    ScopedConnection& operator=(ScopedConnection&& o) noexcept
    {
        // Without this check, moving a connection onto itself would end its own subscription.
        if (this != &o) {
            // Ends the subscription held until now; overwriting it would leave that handler in its
            // event with no owner.
            Disconnect();
            _state = std::move(o._state);
            _handle = o._handle;
            o._handle = {};
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { Disconnect(); }

    void Disconnect()
    {
        // lock() gives null once the event's state is gone, and then there is nothing to remove.
        // Otherwise it keeps the state alive during the removal.
        if (auto state = _state.lock()) {
            state->RemoveHandle(_handle);
        }
        _state.reset();
        _handle = {};
    }
    bool Connected() const { return !_state.expired() && _handle.Valid(); }

private:
    std::weak_ptr<Detail::EventStateBase> _state;
    EventHandle _handle;
};

// A multicast event. Handlers run in subscription order. During a Raise a handler may add
// or remove handlers (also itself) or raise the event again: a handler added during a
// raise first runs at the next raise; one removed before its turn does not run.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // The state is made here and copying is deleted, so `_state` is never null and the methods use
    // it unchecked.
    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventHandle Add(Handler handler) { return _state->Add(std::move(handler), {}); }

    template <class T>
    EventHandle Add(T* object, void (T::*method)(Args...))
    {
        // The lambda keeps a bare pointer and does not own the object. The object must outlive the
        // subscription or be removed from the event first.
        return _state->Add([object, method](Args... args) { (object->*method)(args...); },
                           Detail::MakeMethodKey(object, method));
    }

    // A subscription that ends with the returned connection.
    ScopedConnection Connect(Handler handler)
    {
        EventHandle h = Add(std::move(handler));
        return ScopedConnection(std::weak_ptr<Detail::EventStateBase>(_state), h);
    }

    bool Remove(EventHandle handle) { return _state->RemoveHandle(handle); }

    // Removes the first subscription of this object+method pair.
    template <class T>
    bool Remove(T* object, void (T::*method)(Args...))
    {
        return _state->RemoveKey(Detail::MakeMethodKey(object, method));
    }

    template <class T>
    bool Contains(T* object, void (T::*method)(Args...)) const
    {
        return _state->ContainsKey(Detail::MakeMethodKey(object, method));
    }

    EventHandle operator+=(Handler handler) { return Add(std::move(handler)); }

    void Raise(Args... args) const
    {
        // Hold the state: a handler may destroy the object that owns this event.
        std::shared_ptr<State> keep = _state;
        keep->Raise(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

    std::size_t Count() const { return _state->LiveCount(); }
    bool Empty() const { return Count() == 0; }
    void Clear() { _state->Clear(); }

private:
    struct Slot {
        std::uint64_t id;
        // Shared so that a raise can hold on to the callable while it runs, whatever happens to
        // the slot.
        std::shared_ptr<Handler> handler;
        Detail::MethodKey key;
        bool removed = false;
    };

    class State final : public Detail::EventStateBase {
    public:
        EventHandle Add(Handler handler, Detail::MethodKey key)
        {
            // Ids start at 1, rise by one and are not reused, so an old handle cannot match a
            // later subscription and slots stay sorted by id.
            Slot slot{++_nextId, std::make_shared<Handler>(std::move(handler)), key, false};
            _slots.push_back(std::move(slot));
            return EventHandle{_nextId};
        }

        bool RemoveHandle(EventHandle handle) override
        {
            if (!handle.Valid()) {
                return false;
            }
            for (Slot& s : _slots) {
                if (!s.removed && s.id == handle.id) {
                    // Return straight after this: outside a raise MarkRemoved erases from
                    // `_slots`, which invalidates the loop's iterators and `s`.
                    MarkRemoved(s);
                    return true;
                }
            }
            return false;
        }

        bool RemoveKey(const Detail::MethodKey& key)
        {
            for (Slot& s : _slots) {
                if (!s.removed && s.key == key) {
                    MarkRemoved(s);
                    return true;
                }
            }
            return false;
        }

        bool ContainsKey(const Detail::MethodKey& key) const
        {
            return std::any_of(_slots.begin(), _slots.end(),
                               [&](const Slot& s) { return !s.removed && s.key == key; });
        }

        void Raise(Args... args)
        {
            ++_depth;
            // Marks the newest handler this raise may call. With ids 1 to 3, a handler that adds
            // number 4 does not see it run in this pass, but a raise nested after that takes 4 as
            // its limit and runs it.
            const std::uint64_t lastId = _nextId;
            // Index loop: handlers may append to _slots while we run.
            for (std::size_t i = 0; i < _slots.size(); ++i) {
                if (_slots[i].removed || _slots[i].id > lastId) {
                    continue;
                }
                // This copy keeps the callable alive and in place while it runs, even if it adds
                // handlers and the vector moves its slots. The arguments are passed on without
                // being moved, so each handler gets them intact.
                std::shared_ptr<Handler> handler = _slots[i].handler;
                (*handler)(args...);
            }
            --_depth;
            // Only the outermost raise erases. Doing it in a nested one would shift the slots
            // under the outer loop's index, and handlers would be skipped.
            if (_depth == 0 && _dirty) {
                _slots.erase(std::remove_if(_slots.begin(), _slots.end(), [](const Slot& s) { return s.removed; }),
                             _slots.end());
                _dirty = false;
            }
        }

        std::size_t LiveCount() const
        {
            // The vector's size would be too high during a raise, when removed slots are still in
            // it.
            return static_cast<std::size_t>(
                std::count_if(_slots.begin(), _slots.end(), [](const Slot& s) { return !s.removed; }));
        }

        void Clear()
        {
            if (_depth == 0) {
                _slots.clear();
                return;
            }
            // A raise is walking the slots, so they are marked and not erased; handlers whose turn
            // has not come are skipped.
            for (Slot& s : _slots) {
                s.removed = true;
            }
            _dirty = true;
        }

    private:
        void MarkRemoved(Slot& s)
        {
            s.removed = true;
            if (_depth == 0) {
                _slots.erase(std::remove_if(_slots.begin(), _slots.end(), [](const Slot& x) { return x.removed; }),
                             _slots.end());
            } else {
                _dirty = true;
            }
        }

        std::vector<Slot> _slots;
        std::uint64_t _nextId = 0;
        // How many raises are running, one inside another; slots may be erased only at 0.
        int _depth = 0;
        // True while marked slots wait for the outermost raise to erase them.
        bool _dirty = false;
    };

    std::shared_ptr<State> _state;
};

} // namespace Engine
