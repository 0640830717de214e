/*
 * Holds the non-template half of the JSON support: access to and editing of a JsonValue tree, its
 * text output, and the parser that builds one. Parse runs nlohmann's event parser into a Builder,
 * which grows the tree in place and stops at the first error or limit. Dump walks a tree the other
 * way and appends to a single string. Objects keep their members in insertion order and are
 * searched linearly, except during parsing, where each open object has an index of its keys.
 */
#include "engine/json/JsonValue.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/json/Number.h"

#include <nlohmann/json.hpp>

#include <cassert>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>

namespace Engine {

JsonValue::JsonValue(float value) : _data(static_cast<double>(value))
{
    // Widening 0.1f directly gives 0.10000000149011612. Going through its decimal text, such as
    // "0.1", stores the double nearest to that text instead. NaN, infinities and text that does
    // not parse keep the widened value.
    if (std::isfinite(value)) {
        if (auto shortest = ParseInvariantDouble(FormatInvariant(value))) _data = *shortest;
    }
}

JsonValue::JsonValue(JsonArray value) : _data(std::move(value)) {}
JsonValue::JsonValue(JsonObject value) : _data(std::move(value)) {}

JsonValue JsonValue::MakeArray(std::initializer_list<JsonValue> items)
{
    return JsonValue(JsonArray(items));
}

JsonValue JsonValue::MakeObject(std::initializer_list<JsonMember> members)
{
    JsonValue object{JsonObject{}};
    for (const JsonMember& member : members) {
        // Going through Set means a repeated key keeps its first place and takes the later value.
        object.Set(member.key, member.value);
    }
    return object;
}

bool JsonValue::AsBool() const
{
    // The kind must be checked before any of these accessors is called. Where asserts are compiled
    // out, std::get throws std::bad_variant_access on a mismatch.
    assert(IsBool());
    return std::get<bool>(_data);
}

std::int64_t JsonValue::AsInt64() const
{
    assert(IsInt());
    return std::get<std::int64_t>(_data);
}

double JsonValue::AsDouble() const
{
    assert(IsNumber());
    // An integer is accepted too, but beyond 2^53 it may be rounded: 9007199254740993 becomes
    // 9007199254740992.
    if (IsInt()) return static_cast<double>(std::get<std::int64_t>(_data));
    return std::get<double>(_data);
}

const std::string& JsonValue::AsString() const
{
    assert(IsString());
    return std::get<std::string>(_data);
}

const JsonArray& JsonValue::AsArray() const
{
    assert(IsArray());
    return std::get<JsonArray>(_data);
}

JsonArray& JsonValue::AsArray()
{
    assert(IsArray());
    return std::get<JsonArray>(_data);
}

const JsonObject& JsonValue::AsObject() const
{
    assert(IsObject());
    return std::get<JsonObject>(_data);
}

JsonObject& JsonValue::AsObject()
{
    assert(IsObject());
    return std::get<JsonObject>(_data);
}

const JsonValue* JsonValue::Find(std::string_view key) const
{
    // Asking a value that is not an object is allowed and finds nothing, unlike AsObject, which
    // requires one.
    if (!IsObject()) return nullptr;
    for (const JsonMember& member : AsObject()) {
        if (member.key == key) return &member.value;
    }
    return nullptr;
}

const JsonValue* JsonValue::FindIgnoreCase(std::string_view key) const
{
    // The exact key wins wherever it stands. With members "Level" and "level", asking for "level"
    // gives the second, while "LEVEL" matches neither exactly and gives the first.
    if (const JsonValue* exact = Find(key)) return exact;
    if (!IsObject()) return nullptr;
    for (const JsonMember& member : AsObject()) {
        if (EqualsIgnoreAsciiCase(member.key, key)) return &member.value;
    }
    return nullptr;
}

JsonValue& JsonValue::Set(std::string_view key, JsonValue value)
{
    // A null value becomes an object on its first Set; any other kind must already be an object.
    // The new value is taken by value, so it may be a copy of part of this same tree.
    if (IsNull()) _data = JsonObject{};
    JsonObject& members = AsObject();
    for (JsonMember& member : members) {
        if (member.key == key) {
            member.value = std::move(value);
            return member.value;
        }
    }
    members.push_back(JsonMember{std::string(key), std::move(value)});
    // The reference is for immediate use: adding another member later may move this one.
    return members.back().value;
}

JsonValue& JsonValue::Append(JsonValue value)
{
    // As in Set, null turns into an empty container first, here an array.
    if (IsNull()) _data = JsonArray{};
    JsonArray& items = AsArray();
    items.push_back(std::move(value));
    return items.back();
}

std::size_t JsonValue::Size() const
{
    if (IsArray()) return AsArray().size();
    if (IsObject()) return AsObject().size();
    return 0;
}

// The stored kind counts as well as the content, so the integer 1 and the double 1.0 are unequal,
// and a NaN is unequal even to itself. Objects compare member by member in order.
bool operator==(const JsonValue& a, const JsonValue& b) { return a._data == b._data; }
bool operator==(const JsonMember& a, const JsonMember& b) { return a.key == b.key && a.value == b.value; }

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        // Only A to Z are folded. Bytes of non-ASCII characters must match exactly, so the result
        // does not depend on the locale.
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

namespace {

// Length of the valid UTF-8 sequence at `i`, or 0 when the bytes there are not one.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    // Bounds for the second byte only; later bytes always range from 0x80 to 0xBF. For example, ED
    // A0 80 fails because A0 is above the 0x9F allowed after ED.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;       // no overlong forms
        if (lead == 0xED) high = 0x9F;      // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;      // nothing above U+10FFFF
    } else {
        // Stray continuation bytes, C0 and C1 (which could only start overlong forms) and F5
        // upwards cannot lead a sequence.
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, and this check keeps the loop below
    // inside the view.
    if (i + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char c = byte(i + k);
        const unsigned char min = k == 1 ? low : 0x80;
        const unsigned char max = k == 1 ? high : 0xBF;
        if (c < min || c > max) return 0;
    }
    return length;
}

void DumpString(std::string_view s, std::string& out)
{
    static const char HEX[] = "0123456789abcdef";
    out.push_back('"');
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const std::size_t length = Utf8SequenceLength(s, i);
            if (length == 0) {
                // U+FFFD stands in for one bad byte, and reading resumes at the very next one. A
                // lone E2 followed by "A" therefore gives U+FFFD and then "A", and the output
                // stays valid UTF-8.
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(s.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out.push_back(HEX[c >> 4]);
                out.push_back(HEX[c & 15]);
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
        ++i;
    }
    out.push_back('"');
}

void DumpValue(const JsonValue& value, std::string& out)
{
    switch (value.Kind()) {
    case JsonKind::Null: out += "null"; break;
    case JsonKind::Bool: out += value.AsBool() ? "true" : "false"; break;
    case JsonKind::Int: out += std::to_string(value.AsInt64()); break;
    case JsonKind::Double: {
        const double d = value.AsDouble();
        // JSON has no NaN or infinity, so these are written as null, which the scalar readers in
        // Json.h take as "leave the field as it was".
        out += std::isfinite(d) ? FormatInvariant(d) : "null";
        break;
    }
    case JsonKind::String: DumpString(value.AsString(), out); break;
    case JsonKind::Array: {
        out.push_back('[');
        bool first = true;
        for (const JsonValue& item : value.AsArray()) {
            if (!first) out.push_back(',');
            first = false;
            DumpValue(item, out);
        }
        out.push_back(']');
        break;
    }
    case JsonKind::Object: {
        out.push_back('{');
        bool first = true;
        for (const JsonMember& member : value.AsObject()) {
            if (!first) out.push_back(',');
            first = false;
            DumpString(member.key, out);
            out.push_back(':');
            DumpValue(member.value, out);
        }
        out.push_back('}');
        break;
    }
    }
}

// What went wrong, without any of the text: the parser's own message quotes what it last read
// ("last read: '...'"), and the text may be an answer that carries a secret (a login token).
std::string ParseFailureReason(const nlohmann::detail::exception& exception)
{
    // The library's message for a number such as 1e999 quotes that number, so a fixed phrase
    // replaces it.
    if (dynamic_cast<const nlohmann::detail::out_of_range*>(&exception)) return "a number out of range";
    if (!dynamic_cast<const nlohmann::detail::parse_error*>(&exception)) return "unreadable text";
    // "[json.exception.parse_error.101] parse error at line 1, column 9: syntax error while
    // parsing object - invalid literal; last read: '...'; expected ..."
    std::string what = exception.what();
    // Cut the excerpt first, so the searches below cannot match punctuation inside quoted input.
    // The example above ends up as "syntax error while parsing object - invalid literal".
    if (const std::size_t excerpt = what.find("; last read"); excerpt != std::string::npos) what.erase(excerpt);
    if (const std::size_t column = what.find(", column "); column != std::string::npos) {
        if (const std::size_t reason = what.find(": ", column); reason != std::string::npos) {
            return what.substr(reason + 2);
        }
    }
    return "malformed text";
}

// Builds a JsonValue straight from the parser's events, so no second tree is made and the
// nesting depth is bounded before anything deep is built.
class Builder : public nlohmann::json_sax<nlohmann::json> {
public:
    JsonValue root;
    std::string error;
    std::optional<std::size_t> errorPosition;  // bytes read when the parser gave up

    // Each event handler returns false to make the parser stop, and sax_parse then returns false
    // as well.
    bool null() override { return Add(JsonValue()) != nullptr; }
    bool boolean(bool value) override { return Add(JsonValue(value)) != nullptr; }
    bool number_integer(number_integer_t value) override { return Add(JsonValue(value)) != nullptr; }
    bool number_unsigned(number_unsigned_t value) override { return Add(JsonValue(value)) != nullptr; }
    bool number_float(number_float_t value, const string_t&) override { return Add(JsonValue(value)) != nullptr; }
    bool string(string_t& value) override { return Add(JsonValue(std::move(value))) != nullptr; }
    bool binary(binary_t&) override
    {
        error = "binary values are not JSON";
        return false;
    }
    bool start_object(std::size_t) override { return Open(JsonValue(JsonObject{})); }
    bool key(string_t& value) override
    {
        if (!Count()) return false;
        // Held until the member's value arrives. When that value is a container, Add uses the key
        // before the container's own keys overwrite it.
        _key = std::move(value);
        return true;
    }
    bool end_object() override
    {
        // The finished container already sits in its parent, so only its bookkeeping is dropped.
        _stack.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return Open(JsonValue(JsonArray{})); }
    bool end_array() override
    {
        _stack.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& exception) override
    {
        error = ParseFailureReason(exception);
        // Set only for errors the parser itself reports; a stop at the depth or value limit leaves
        // it empty.
        errorPosition = position;
        return false;
    }

private:
    struct OpenContainer {
        // Points into the tree under root. It stays valid because only the innermost open
        // container grows, so no ancestor's storage moves while a child is open.
        JsonValue* value;
        std::unordered_map<std::string, std::size_t> keys;  // member positions of an object
    };

    JsonValue* Add(JsonValue value)
    {
        if (!Count()) return nullptr;
        if (_stack.empty()) {
            root = std::move(value);
            return &root;
        }
        OpenContainer& parent = _stack.back();
        if (!parent.value->IsObject()) return &parent.value->Append(std::move(value));
        // A repeated key keeps its first place and takes the later value.
        JsonObject& members = parent.value->AsObject();
        // The map copies the key, which leaves _key free to be moved into the member. For
        // {"a":1,"b":2,"a":3}, the second "a" finds position 0 and the result is a:3, b:2.
        auto [it, added] = parent.keys.try_emplace(_key, members.size());
        if (added) {
            members.push_back(JsonMember{std::move(_key), std::move(value)});
        } else {
            members[it->second].value = std::move(value);
        }
        return &members[it->second].value;
    }

    bool Open(JsonValue container)
    {
        // Checked before Add, so a container past the limit is never created. Exactly MAX_DEPTH
        // nested containers are accepted.
        if (static_cast<int>(_stack.size()) >= JsonValue::MAX_DEPTH) {
            error = "nesting deeper than " + std::to_string(JsonValue::MAX_DEPTH) + " levels";
            return false;
        }
        JsonValue* added = Add(std::move(container));
        if (!added) return false;
        _stack.push_back(OpenContainer{added, {}});
        return true;
    }

    bool Count()
    {
        // Keys and containers count as well as plain values: {"a":1} uses three. This bounds the
        // tree's size, including repeated keys that replace earlier members.
        if (++_values <= JsonValue::MAX_VALUES) return true;
        error = "more than " + std::to_string(JsonValue::MAX_VALUES) + " values";
        return false;
    }

    std::vector<OpenContainer> _stack;
    std::string _key;
    std::size_t _values = 0;
};

} // namespace

Result<JsonValue> JsonValue::Parse(std::string_view text)
{
    Builder builder;
    bool ok = false;
    try {
        // Syntax errors arrive through Builder::parse_error rather than as exceptions. Text left
        // over after the first complete value is an error too.
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception&) {
        // Its message might quote the text as the parser's do.
        return MakeError("JSON parse error: the text cannot be read");
    }
    if (!ok) {
        const std::string where =
            builder.errorPosition ? " at byte " + std::to_string(*builder.errorPosition) : std::string();
        return MakeError("JSON parse error" + where + ": " + (builder.error.empty() ? "invalid text" : builder.error));
    }
    // root is a member, not a local variable, so without std::move the whole tree would be copied.
    return std::move(builder.root);
}

std::string JsonValue::Dump() const
{
    std::string out;
    DumpValue(*this, out);
    return out;
}

void JsonDetail::WarnLenient(std::string_view path, std::string_view why)
{
    // The path is empty when the carried value is the whole text, so "JSON" stands in, as in
    // ReadContext::Fail.
    Log::Warning("{}: a carried value that does not fit its field, read as its default: {}",
                 path.empty() ? std::string_view("JSON") : path, why);
}

} // namespace Engine
