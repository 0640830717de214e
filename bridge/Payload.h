#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace Tarvolim::Ondrith::Common {

enum class ValueKind { Bool, Int, Long, Float, Double, String };

// One element of a bridge payload: a bool, a 32-bit int, a 64-bit long, a float, a double
// or a string. An enum travels as its int value.
class Value {
public:
    Value(bool v) : _v(v) {}
    Value(std::int32_t v) : _v(v) {}
    Value(std::int64_t v) : _v(v) {}
    Value(float v) : _v(v) {}
    Value(double v) : _v(v) {}
    Value(std::string v) : _v(std::move(v)) {}
    Value(const char* v) : _v(std::string(v)) {}
    template <class E>
        requires std::is_enum_v<E>
    Value(E e) : _v(static_cast<std::int32_t>(e))
    {
    }

    ValueKind Kind() const { return static_cast<ValueKind>(_v.index()); }

    // The element when it has exactly type T (bool, std::int32_t, std::int64_t, float,
    // double, std::string), or nullptr.
    template <class T>
    const T* As() const
    {
        return std::get_if<T>(&_v);
    }

    // Readable form for logs and traces.
    std::string ToString() const;
    bool operator==(const Value&) const = default;

private:
    std::variant<bool, std::int32_t, std::int64_t, float, double, std::string> _v;
};

// A payload is an array of values; "null" (no array at all) is std::nullopt.
using Payload = std::vector<Value>;
using OptionalPayload = std::optional<Payload>;

const char* KindName(ValueKind kind);
std::string ToString(const OptionalPayload& payload);

// Reads element `index` as T. A missing element or one of another type is logged (with
// `context`, e.g. "GameWinPopup") and read as nothing: the caller ignores the payload.
// Enums are read from 32-bit ints.
template <class T>
std::optional<T> ReadElement(const OptionalPayload& payload, std::size_t index, std::string_view context);

} // namespace Tarvolim::Ondrith::Common

#include "bridge/PayloadRead.inl"
