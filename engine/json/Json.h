#pragma once

// Wire models: a model lists its fields once, and both the writer and the readers use that list.
//
//     struct JackpotModelData {
//         int level = 0;
//         double current_value = 0.0;
//         template <class Fields>
//         void JsonFields(Fields& f) { f("level", level); f("current_value", current_value); }
//     };
//
// Field types: bool, integers, float, double, std::string, enums, JsonValue (any value),
// std::optional<T> (empty when the key is absent or null), std::vector<T> and nested models.
// Engine::Lenient<T> is a field the program only carries (it neither shows, stakes, counts down
// nor computes with it): a value that does not fit T leaves T's default and a logged warning,
// and the rest of the text is read on. Give T the widest form the field's values take.
// An enum is written as its number, or as its member name when the options ask for names and
// the enum declares them with a function found by argument-dependent lookup:
//
//     enum class WeaponType { Cannon = 0, Laser = 3 };
//     inline std::span<const Engine::JsonEnumName<WeaponType>> JsonEnumNames(WeaponType)
//     {
//         static constexpr Engine::JsonEnumName<WeaponType> NAMES[] = {
//             {WeaponType::Cannon, "Cannon"}, {WeaponType::Laser, "Laser"}};
//         return NAMES;
//     }

#include "engine/json/JsonValue.h"
#include "engine/json/Number.h"

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

template <class E>
struct JsonEnumName {
    E value;
    std::string_view name;
};

// How a reader matches JSON keys to field names.
enum class JsonKeys {
    IgnoreCase,  // ASCII case ignored; a key that equals another field exactly goes to that field
    Exact,       // case-sensitive, for formats that need it
};

enum class JsonEnums { Numbers, Names };

struct JsonWriteOptions {
    JsonEnums enums = JsonEnums::Numbers;
};

// A field the program only carries; see above.
template <class T>
struct Lenient {
    using value_type = T;
    T value{};

    Lenient() = default;
    Lenient(T initial) : value(std::move(initial)) {}
    Lenient& operator=(T other)
    {
        value = std::move(other);
        return *this;
    }
    operator const T&() const { return value; }
    bool operator==(const Lenient&) const = default;
};

namespace JsonDetail {

template <class T>
struct IsLenient : std::false_type {};
template <class T>
struct IsLenient<Lenient<T>> : std::true_type {};

// Logs that the carried field at `path` was read as its default.
void WarnLenient(std::string_view path, std::string_view why);

struct FieldProbe {
    template <class T>
    void operator()(std::string_view, T&) {}
};

template <class T>
concept Model = requires(T& model, FieldProbe& probe) { model.JsonFields(probe); };

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E value) {
    { JsonEnumNames(value) };
};

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};

// The path of the value being read, for error texts such as "result.jackpots[2].level".
struct ReadContext {
    JsonKeys keys = JsonKeys::IgnoreCase;
    std::string path;
    // False for texts that may carry a secret: errors then say where, never what.
    bool quoteTexts = true;

    Error Fail(std::string_view what) const
    {
        return MakeError((path.empty() ? std::string("JSON") : path) + ": " + std::string(what));
    }
    // A text read, as an error names it.
    std::string TextOf(const std::string& text) const { return quoteTexts ? "the text \"" + text + "\"" : "a text"; }
};

inline std::string_view KindName(const JsonValue& value)
{
    switch (value.Kind()) {
    case JsonKind::Null: return "null";
    case JsonKind::Bool: return "a bool";
    case JsonKind::Int:
    case JsonKind::Double: return "a number";
    case JsonKind::String: return "a string";
    case JsonKind::Array: return "an array";
    case JsonKind::Object: return "an object";
    }
    return "a value";
}

template <class T>
Result<void> ReadValue(const JsonValue& value, T& out, ReadContext& context);

template <std::integral I>
Result<void> ReadInteger(const JsonValue& value, I& out, ReadContext& context)
{
    std::optional<std::int64_t> number;
    if (value.IsInt()) {
        number = value.AsInt64();
    } else if (value.Kind() == JsonKind::Double) {
        const double d = value.AsDouble();
        if (std::trunc(d) != d || !(d >= -9.2233720368547758e18 && d < 9.2233720368547758e18)) {
            return context.Fail("expected an integer, got " + FormatInvariant(d));
        }
        number = static_cast<std::int64_t>(d);
    } else if (value.IsString()) {
        number = ParseInvariantInt64(value.AsString());
        if (!number) return context.Fail("expected an integer, got " + context.TextOf(value.AsString()));
    } else if (value.IsBool()) {
        number = value.AsBool() ? 1 : 0;
    } else {
        return context.Fail("expected an integer, got " + std::string(KindName(value)));
    }
    if constexpr (std::is_unsigned_v<I>) {
        if (*number < 0 || static_cast<std::uint64_t>(*number) > std::numeric_limits<I>::max()) {
            return context.Fail("integer " + std::to_string(*number) + " out of range");
        }
    } else {
        if (*number < std::numeric_limits<I>::min() || *number > std::numeric_limits<I>::max()) {
            return context.Fail("integer " + std::to_string(*number) + " out of range");
        }
    }
    out = static_cast<I>(*number);
    return {};
}

template <std::floating_point F>
Result<void> ReadFloating(const JsonValue& value, F& out, ReadContext& context)
{
    std::optional<double> number;
    if (value.IsNumber()) {
        number = value.AsDouble();
    } else if (value.IsString()) {
        number = ParseInvariantDouble(value.AsString());
        if (!number) return context.Fail("expected a number, got " + context.TextOf(value.AsString()));
    } else {
        return context.Fail("expected a number, got " + std::string(KindName(value)));
    }
    if (std::fabs(*number) > static_cast<double>(std::numeric_limits<F>::max())) {
        return context.Fail("number " + FormatInvariant(*number) + " out of range");
    }
    out = static_cast<F>(*number);
    return {};
}

inline Result<void> ReadBool(const JsonValue& value, bool& out, ReadContext& context)
{
    if (value.IsBool()) {
        out = value.AsBool();
    } else if (value.IsInt()) {
        out = value.AsInt64() != 0;
    } else if (value.IsString() && EqualsIgnoreAsciiCase(value.AsString(), "true")) {
        out = true;
    } else if (value.IsString() && EqualsIgnoreAsciiCase(value.AsString(), "false")) {
        out = false;
    } else {
        return context.Fail("expected a bool, got " + std::string(KindName(value)));
    }
    return {};
}

inline Result<void> ReadString(const JsonValue& value, std::string& out, ReadContext& context)
{
    switch (value.Kind()) {
    case JsonKind::Null: out.clear(); return {};
    case JsonKind::String: out = value.AsString(); return {};
    case JsonKind::Bool:
    case JsonKind::Int:
    case JsonKind::Double: out = value.Dump(); return {};
    default: return context.Fail("expected a string, got " + std::string(KindName(value)));
    }
}

template <class E>
Result<void> ReadEnum(const JsonValue& value, E& out, ReadContext& context)
{
    std::underlying_type_t<E> number{};
    if (value.IsString()) {
        const std::string& text = value.AsString();
        if constexpr (NamedEnum<E>) {
            // An exact member name first, then one that differs only in ASCII case.
            for (const auto& entry : JsonEnumNames(E{})) {
                if (entry.name == text) {
                    out = entry.value;
                    return {};
                }
            }
            for (const auto& entry : JsonEnumNames(E{})) {
                if (EqualsIgnoreAsciiCase(entry.name, text)) {
                    out = entry.value;
                    return {};
                }
            }
        }
        const std::optional<std::int64_t> parsed = ParseInvariantInt64(text);
        if (!parsed) {
            return context.Fail(context.quoteTexts ? "\"" + text + "\" is not a member name"
                                                   : "the text is not a member name");
        }
        if (auto read = ReadInteger(JsonValue(*parsed), number, context); !read) return read;
    } else if (auto read = ReadInteger(value, number, context); !read) {
        return read;
    }
    out = static_cast<E>(number);
    return {};
}

// Every field name of a model, for the rule that an exact key belongs to its own field.
struct NameCollector {
    std::vector<std::string_view> names;
    template <class T>
    void operator()(std::string_view name, T&) { names.push_back(name); }
};

// The member that feeds field `name`: the last one in the text whose key matches.
inline const JsonValue* FindMember(const JsonObject& members, std::string_view name, JsonKeys keys,
                                   const std::vector<std::string_view>& fieldNames)
{
    const JsonValue* found = nullptr;
    for (const JsonMember& member : members) {
        if (member.key == name) {
            found = &member.value;
        } else if (keys == JsonKeys::IgnoreCase && EqualsIgnoreAsciiCase(member.key, name)) {
            bool ownField = false;
            for (std::string_view other : fieldNames) {
                if (other == member.key) ownField = true;
            }
            if (!ownField) found = &member.value;
        }
    }
    return found;
}

struct FieldReader {
    const JsonObject& members;
    const std::vector<std::string_view>& fieldNames;
    ReadContext& context;
    Result<void> status;

    template <class T>
    void operator()(std::string_view name, T& field)
    {
        if (!status) return;
        const JsonValue* value = FindMember(members, name, context.keys, fieldNames);
        if (!value) return;
        const std::size_t pathLength = context.path.size();
        if (!context.path.empty()) context.path.push_back('.');
        context.path.append(name);
        status = ReadValue(*value, field, context);
        context.path.resize(pathLength);
    }
};

template <Model T>
Result<void> ReadModel(const JsonValue& value, T& out, ReadContext& context)
{
    if (value.IsNull()) {
        out = T{};
        return {};
    }
    if (!value.IsObject()) {
        return context.Fail("expected an object, got " + std::string(KindName(value)));
    }
    NameCollector collector;
    out.JsonFields(collector);
    FieldReader reader{value.AsObject(), collector.names, context, {}};
    out.JsonFields(reader);
    return reader.status;
}

template <class T>
Result<void> ReadValue(const JsonValue& value, T& out, ReadContext& context)
{
    if constexpr (std::is_same_v<T, JsonValue>) {
        out = value;
        return {};
    } else if constexpr (IsLenient<T>::value) {
        typename T::value_type inner = out.value;
        if (auto read = ReadValue(value, inner, context); !read) {
            // The field keeps the default it holds.
            WarnLenient(context.path, read.ErrorMessage());
            return {};
        }
        out.value = std::move(inner);
        return {};
    } else if constexpr (IsOptional<T>::value) {
        if (value.IsNull()) {
            out.reset();
            return {};
        }
        typename T::value_type inner{};
        if (auto read = ReadValue(value, inner, context); !read) return read;
        out = std::move(inner);
        return {};
    } else if constexpr (Model<T>) {
        return ReadModel(value, out, context);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return ReadString(value, out, context);
    } else if constexpr (IsVector<T>::value) {
        if (value.IsNull()) {
            out.clear();
            return {};
        }
        if (!value.IsArray()) {
            return context.Fail("expected an array, got " + std::string(KindName(value)));
        }
        T items;
        items.reserve(value.Size());
        const std::size_t pathLength = context.path.size();
        for (const JsonValue& item : value.AsArray()) {
            context.path += "[" + std::to_string(items.size()) + "]";
            typename T::value_type element{};
            auto read = ReadValue(item, element, context);
            context.path.resize(pathLength);
            if (!read) return read;
            items.push_back(std::move(element));
        }
        out = std::move(items);
        return {};
    } else {
        // Scalars: a null leaves the field as it was.
        if (value.IsNull()) return {};
        if constexpr (std::is_same_v<T, bool>) {
            return ReadBool(value, out, context);
        } else if constexpr (std::is_enum_v<T>) {
            return ReadEnum(value, out, context);
        } else if constexpr (std::is_floating_point_v<T>) {
            return ReadFloating(value, out, context);
        } else if constexpr (std::is_integral_v<T>) {
            return ReadInteger(value, out, context);
        } else {
            static_assert(sizeof(T) == 0, "type cannot be read from JSON: give it JsonFields");
        }
    }
}

template <class T>
JsonValue WriteValue(const T& value, const JsonWriteOptions& options);

struct FieldWriter {
    JsonValue& object;
    const JsonWriteOptions& options;

    template <class T>
    void operator()(std::string_view name, const T& field) { object.Set(name, WriteValue(field, options)); }
};

template <class T>
JsonValue WriteValue(const T& value, const JsonWriteOptions& options)
{
    if constexpr (std::is_same_v<T, JsonValue>) {
        return value;
    } else if constexpr (IsLenient<T>::value) {
        return WriteValue(value.value, options);
    } else if constexpr (IsOptional<T>::value) {
        return value ? WriteValue(*value, options) : JsonValue();
    } else if constexpr (Model<T>) {
        JsonValue object{JsonObject{}};
        FieldWriter writer{object, options};
        // Writing only reads the fields; JsonFields is declared once, without const.
        const_cast<T&>(value).JsonFields(writer);
        return object;
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        return JsonValue(std::string(value));
    } else if constexpr (IsVector<T>::value) {
        JsonValue array{JsonArray{}};
        for (const auto& item : value) array.Append(WriteValue(item, options));
        return array;
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (NamedEnum<T>) {
            if (options.enums == JsonEnums::Names) {
                for (const auto& entry : JsonEnumNames(T{})) {
                    if (entry.value == value) return JsonValue(entry.name);
                }
            }
        }
        return JsonValue(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_null_pointer_v<T>) {
        return JsonValue(value);
    } else {
        static_assert(sizeof(T) == 0, "type cannot be written as JSON: give it JsonFields");
    }
}

} // namespace JsonDetail

namespace Json {

// A model (or any field type) as a JsonValue, fields in declaration order.
template <class T>
JsonValue ToValue(const T& value, const JsonWriteOptions& options = {})
{
    return JsonDetail::WriteValue(value, options);
}

// Compact JSON text of a model or any field type.
template <class T>
std::string Write(const T& value, const JsonWriteOptions& options = {})
{
    return ToValue(value, options).Dump();
}

// Reads `value` into `out`. Keys that `out` does not declare are ignored; fields whose keys are
// missing keep what they hold. On an error `out` may be partly filled.
template <class T>
Result<void> ReadInto(const JsonValue& value, T& out, JsonKeys keys = JsonKeys::IgnoreCase)
{
    JsonDetail::ReadContext context{keys, {}};
    return JsonDetail::ReadValue(value, out, context);
}

// A new T (fields at their defaults) read from `value`.
template <class T>
Result<T> FromValue(const JsonValue& value, JsonKeys keys = JsonKeys::IgnoreCase)
{
    T out{};
    if (auto read = ReadInto(value, out, keys); !read) return read.GetError();
    return out;
}

// Parses `text` and reads it as a T, matching keys without regard to case.
template <class T>
Result<T> Read(std::string_view text, JsonKeys keys = JsonKeys::IgnoreCase)
{
    auto parsed = JsonValue::Parse(text);
    if (!parsed) return parsed.GetError();
    return FromValue<T>(parsed.Value(), keys);
}

// As Read, for answers that carry a secret (a login token): the errors name where the text
// went wrong and never quote what it holds.
template <class T>
Result<T> ReadSecret(std::string_view text)
{
    auto parsed = JsonValue::Parse(text);
    if (!parsed) return parsed.GetError();
    T out{};
    JsonDetail::ReadContext context{JsonKeys::IgnoreCase, {}, false};
    if (auto read = JsonDetail::ReadValue(parsed.Value(), out, context); !read) return read.GetError();
    return out;
}

// Parses `text` and reads it as a T with case-sensitive keys.
template <class T>
Result<T> ReadExact(std::string_view text)
{
    return Read<T>(text, JsonKeys::Exact);
}

} // namespace Json

} // namespace Engine
