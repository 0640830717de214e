/*
 * Checks the limits of the bounded parser on nesting, value count, string length and float range,
 * with nlohmann::json as the value type. Generated texts sit exactly on a bound or one step beyond
 * it, and ErrorOf reduces each parse to its message so that one table can hold accepted and
 * refused texts.
 */
#include "engine/json/BoundedJson.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

using Engine::JsonBounds;
using Engine::JsonValue;
using Json = nlohmann::json;

// `levels` arrays one inside the other: "[[[]]]" holds three levels and three values.
std::string Nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// One array of `count` - 1 zeros: `count` values with the array itself.
std::string Values(std::size_t count)
{
    // Starts at 1 because the array is itself a value: a count of 3 gives "[0,0]".
    std::string text = "[";
    for (std::size_t i = 1; i < count; ++i) text += i > 1 ? ",0" : "0";
    return text + "]";
}

// Returns an empty string for a text that was taken, so a refusal with an empty message would look
// like success.
std::string ErrorOf(std::string_view text, const JsonBounds& bounds = {})
{
    const auto parsed = Engine::ParseBoundedJson<Json>(text, bounds);
    return parsed.Ok() ? std::string() : parsed.ErrorMessage();
}

TEST(BoundedJson, TakesWhatLiesAtEachBoundAndRefusesOneStepPastIt)
{
    JsonBounds shortStrings;
    shortStrings.stringBytes = 8;
    JsonBounds floats;
    floats.floatNumbers = true;
    struct Case {
        const char* name;
        std::string text;
        JsonBounds bounds;
        // Empty when taken.
        std::string error;
    };
    // In the object cases the object and its key use up two values, so an inner array of 262,142
    // values brings the total to exactly 262,144.
    const Case cases[] = {
        {"256 levels", Nested(JsonValue::MAX_DEPTH), {}, ""},
        {"257 levels", Nested(JsonValue::MAX_DEPTH + 1), {}, "nesting deeper than 256 levels"},
        {"a million levels", Nested(1'000'000), {}, "nesting deeper than 256 levels"},
        {"262,144 values", Values(JsonValue::MAX_VALUES), {}, ""},
        {"262,145 values", Values(JsonValue::MAX_VALUES + 1), {}, "more than 262144 values"},
        // The object and its key count as one value each.
        {"an object at the bound", R"({"k":)" + Values(JsonValue::MAX_VALUES - 2) + "}", {}, ""},
        {"an object a value past it",
         R"({"k":)" + Values(JsonValue::MAX_VALUES - 1) + "}",
         {},
         "more than 262144 values"},
        {"a string at its bound", R"(["12345678"])", shortStrings, ""},
        {"a string a byte past it", R"(["123456789"])", shortStrings, "a string longer than 8 bytes"},
        {"a key a byte past it", R"({"123456789":0})", shortStrings, "a string longer than 8 bytes"},
        {"no string bound by default", "[\"" + std::string(1'000'000, 's') + "\"]", {}, ""},
        {"the largest float", "[3.4028234e38,-3.4028234e38]", floats, ""},
        {"past the largest float", "[3.5e38]", floats, "a number that no float holds"},
        {"any double without the float bound", "[1e300]", {}, ""},
        {"malformed", "[1,", {}, "malformed JSON"},
        {"past any double", "[1e999]", {}, "malformed JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf(c.text, c.bounds), c.error);
    }
}

// Nesting of 300 passes the 256-level bound and must give a discarded value, while a text within
// the bounds must equal what the library's own parse returns.
TEST(BoundedJson, AnUnreadableTextIsADiscardedValueInTheLibrarysOwnForm)
{
    EXPECT_TRUE(Engine::ParseBoundedJsonOrDiscarded<Json>(Nested(300)).is_discarded());
    EXPECT_EQ(Engine::ParseBoundedJsonOrDiscarded<Json>(R"({"a":[1,2]})"), Json::parse(R"({"a":[1,2]})"));
}

} // namespace
