#pragma once

// Text from outside the program (a server's event, a bundle's index or tables, a settings file)
// parsed into the JSON library's own tree within bounds: how deep it nests, how many values it
// holds, how long one string or key is. Reading stops at the first value past a bound, so
// nothing deeper or larger than the bounds is ever built, and every later walk of the tree
// (a copy, a dump) recurses no deeper than the bound on nesting.
//
// Include only where the JSON library is linked already.

#include "engine/core/Result.h"
#include "engine/json/JsonValue.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace Engine {

struct JsonBounds {
    int depth = JsonValue::MAX_DEPTH;
    // Every value, container and key counts as one.
    std::size_t values = JsonValue::MAX_VALUES;
    // One string or key; by default only the text's length bounds it.
    std::size_t stringBytes = std::numeric_limits<std::size_t>::max();
    // Every number within a float's range, for formats whose numbers are all read as floats.
    bool floatNumbers = false;
};

namespace JsonDetail {

// Builds the tree as the library's own builder does, and stops at the first value past a bound.
template <class Json>
class BoundedTreeBuilder {
public:
    using number_integer_t = typename Json::number_integer_t;
    using number_unsigned_t = typename Json::number_unsigned_t;
    using number_float_t = typename Json::number_float_t;
    using string_t = typename Json::string_t;
    using binary_t = typename Json::binary_t;

    BoundedTreeBuilder(Json& root, const JsonBounds& bounds) : _tree(root, false), _bounds(bounds) {}

    const std::string& Problem() const { return _problem; }

    bool null() { return Count() && _tree.null(); }
    bool boolean(bool value) { return Count() && _tree.boolean(value); }
    bool number_integer(number_integer_t value) { return Count() && _tree.number_integer(value); }
    bool number_unsigned(number_unsigned_t value) { return Count() && _tree.number_unsigned(value); }
    bool number_float(number_float_t value, const string_t& text)
    {
        if (_bounds.floatNumbers && !(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max()))) {
            return Stop("a number that no float holds");
        }
        return Count() && _tree.number_float(value, text);
    }
    bool string(string_t& value) { return Text(value) && _tree.string(value); }
    bool binary(binary_t&) { return Stop("binary values are not JSON"); }
    bool start_object(std::size_t size) { return Open() && _tree.start_object(size); }
    bool key(string_t& value) { return Text(value) && _tree.key(value); }
    bool end_object()
    {
        --_open;
        return _tree.end_object();
    }
    bool start_array(std::size_t size) { return Open() && _tree.start_array(size); }
    bool end_array()
    {
        --_open;
        return _tree.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error)
    {
        return _tree.parse_error(position, token, error);
    }

private:
    bool Count()
    {
        if (++_values > _bounds.values) {
            return Stop("more than " + std::to_string(_bounds.values) + " values");
        }
        return true;
    }
    bool Text(const string_t& value)
    {
        if (value.size() > _bounds.stringBytes) {
            return Stop("a string longer than " + std::to_string(_bounds.stringBytes) + " bytes");
        }
        return Count();
    }
    bool Open()
    {
        if (_open >= _bounds.depth) {
            return Stop("nesting deeper than " + std::to_string(_bounds.depth) + " levels");
        }
        ++_open;
        return Count();
    }
    bool Stop(std::string problem)
    {
        _problem = std::move(problem);
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> _tree;
    const JsonBounds& _bounds;
    int _open = 0;
    std::size_t _values = 0;
    std::string _problem;
};

} // namespace JsonDetail

// The tree of `text`, or why it cannot be read: "nesting deeper than 256 levels", "more than
// 262144 values", "a string longer than 64 bytes", "a number that no float holds", "malformed
// JSON". The error quotes none of the text.
template <class Json>
Result<Json> ParseBoundedJson(std::string_view text, const JsonBounds& bounds = {})
{
    Json parsed;
    JsonDetail::BoundedTreeBuilder<Json> builder(parsed, bounds);
    bool read = false;
    try {
        read = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception&) {
        read = false;
    }
    if (!builder.Problem().empty()) return MakeError(builder.Problem());
    if (!read || parsed.is_discarded()) return MakeError("malformed JSON");
    return parsed;
}

// As ParseBoundedJson, in the library's own form for a text it cannot read: a discarded value.
template <class Json>
Json ParseBoundedJsonOrDiscarded(std::string_view text, const JsonBounds& bounds = {})
{
    auto parsed = ParseBoundedJson<Json>(text, bounds);
    if (!parsed.Ok()) return Json(Json::value_t::discarded);
    return std::move(parsed).Value();
}

} // namespace Engine
