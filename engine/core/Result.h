/*
 * Carries the outcome of an operation that can fail: the value or the Error, with a separate form
 * for operations that have no value to give. Callers test Ok() (or the object itself) first and
 * only then read Value() or GetError(); the asserts hold them to that order. Both forms are
 * nodiscard, so the compiler warns when a returned outcome is ignored.
 */
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace Engine {

// A failure that comes from the world (a file, the network, server data).
struct Error {
    std::string message;
};

// Either a value or an Error. Our own broken preconditions are asserts, not Results.
template <class T>
class [[nodiscard]] Result {
public:
    // Both constructors are implicit, so a function can simply return a T or a MakeError(...).
    Result(T value) : _state(std::move(value)) {}
    Result(Error error) : _state(std::move(error)) {}

    bool Ok() const { return _state.index() == 0; }
    explicit operator bool() const { return Ok(); }

    T& Value() &
    {
        assert(Ok() && "Result::Value on an error");
        return std::get<0>(_state);
    }
    const T& Value() const&
    {
        assert(Ok() && "Result::Value on an error");
        return std::get<0>(_state);
    }
    // Chosen for a temporary or moved Result, so the value can be moved out instead of copied. The
    // reference is good only while that Result lives.
    T&& Value() &&
    {
        assert(Ok() && "Result::Value on an error");
        return std::get<0>(std::move(_state));
    }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }

    const Error& GetError() const
    {
        assert(!Ok() && "Result::GetError on a value");
        return std::get<1>(_state);
    }
    const std::string& ErrorMessage() const { return GetError().message; }

private:
    // The order matters: Ok(), Value() and GetError() go by index, 0 for the value and 1 for the
    // error.
    std::variant<T, Error> _state;
};

template <>
class [[nodiscard]] Result<void> {
public:
    // Success is the default state, so `return {};` reports it.
    Result() = default;
    Result(Error error) : _error(std::move(error)), _ok(false) {}

    bool Ok() const { return _ok; }
    explicit operator bool() const { return _ok; }
    const Error& GetError() const
    {
        assert(!_ok && "Result::GetError on a value");
        return _error;
    }
    const std::string& ErrorMessage() const { return GetError().message; }

private:
    Error _error;
    bool _ok = true;
};

inline Error MakeError(std::string message) { return Error{std::move(message)}; }

} // namespace Engine
