#pragma once

#include "engine/core/Result.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Engine {

class JsonValue;
struct JsonMember;
using JsonArray = std::vector<JsonValue>;
// Members in insertion order: an ordered dictionary of string keys.
using JsonObject = std::vector<JsonMember>;

enum class JsonKind { Null, Bool, Int, Double, String, Array, Object };

// One JSON value: null, a bool, a 64-bit integer, a double, a string, an array or an object
// whose members keep their order. Parsed text and models become JsonValues; Dump writes
// compact text (no spaces, members in order, numbers in invariant form).
class JsonValue {
public:
    JsonValue() = default;
    JsonValue(std::nullptr_t);
    JsonValue(bool value);
    template <std::integral I>
        requires(!std::same_as<I, bool> && !std::same_as<I, char>)
    JsonValue(I value);
    JsonValue(double value);
    // Kept as the double nearest to the float's shortest text, so 0.1f is written "0.1".
    JsonValue(float value);
    JsonValue(std::string value);
    JsonValue(std::string_view value);
    JsonValue(const char* value);
    JsonValue(JsonArray value);
    JsonValue(JsonObject value);

    static JsonValue MakeArray(std::initializer_list<JsonValue> items = {});
    static JsonValue MakeObject(std::initializer_list<JsonMember> members = {});

    // Parses one JSON text (nothing but white space may follow it). Nesting deeper than
    // MAX_DEPTH, or more than MAX_VALUES values (containers and keys count as one each), is
    // refused as soon as the parser reaches it, before anything past the bound is built.
    static Result<JsonValue> Parse(std::string_view text);
    static constexpr int MAX_DEPTH = 256;
    static constexpr std::size_t MAX_VALUES = 262'144;

    JsonKind Kind() const { return static_cast<JsonKind>(_data.index()); }
    bool IsNull() const { return Kind() == JsonKind::Null; }
    bool IsBool() const { return Kind() == JsonKind::Bool; }
    bool IsInt() const { return Kind() == JsonKind::Int; }
    bool IsNumber() const { return Kind() == JsonKind::Int || Kind() == JsonKind::Double; }
    bool IsString() const { return Kind() == JsonKind::String; }
    bool IsArray() const { return Kind() == JsonKind::Array; }
    bool IsObject() const { return Kind() == JsonKind::Object; }

    // Accessors assert the kind (an integer reads as a double too).
    bool AsBool() const;
    std::int64_t AsInt64() const;
    double AsDouble() const;
    const std::string& AsString() const;
    const JsonArray& AsArray() const;
    JsonArray& AsArray();
    const JsonObject& AsObject() const;
    JsonObject& AsObject();

    // Object members. Find matches the key exactly; FindIgnoreCase prefers an exact match and
    // otherwise takes the first key equal to it without regard to ASCII case. nullptr when absent
    // or when this is not an object.
    const JsonValue* Find(std::string_view key) const;
    const JsonValue* FindIgnoreCase(std::string_view key) const;
    // Replaces the value of an existing key in place, or appends the key at the end.
    // A null value becomes an empty object first.
    JsonValue& Set(std::string_view key, JsonValue value);
    // Appends to an array; a null value becomes an empty array first.
    JsonValue& Append(JsonValue value);
    // Members of an object or items of an array; 0 for anything else.
    std::size_t Size() const;

    // Compact JSON text. Non-finite doubles are written as null; invalid UTF-8 in strings is
    // replaced by U+FFFD so that the text always parses again.
    std::string Dump() const;

    friend bool operator==(const JsonValue& a, const JsonValue& b);

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, JsonArray, JsonObject> _data;
};

struct JsonMember {
    std::string key;
    JsonValue value;
};

bool operator==(const JsonMember& a, const JsonMember& b);

// Defined here, where JsonMember is complete, because they instantiate the value's storage.
inline JsonValue::JsonValue(std::nullptr_t) {}
inline JsonValue::JsonValue(bool value) : _data(value) {}
inline JsonValue::JsonValue(double value) : _data(value) {}
inline JsonValue::JsonValue(std::string value) : _data(std::move(value)) {}
inline JsonValue::JsonValue(std::string_view value) : _data(std::string(value)) {}
inline JsonValue::JsonValue(const char* value) : _data(std::string(value)) {}

template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>)
JsonValue::JsonValue(I value)
{
    if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(std::int64_t)) {
        // Beyond the 64-bit signed range only a double can carry the value.
        if (value > static_cast<std::uint64_t>(INT64_MAX)) {
            _data = static_cast<double>(value);
            return;
        }
    }
    _data = static_cast<std::int64_t>(value);
}

// ASCII case-insensitive equality, the rule by which model keys meet field names.
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);

} // namespace Engine
