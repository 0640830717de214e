/*
 * Checks numbers in both directions: FormatInvariant and JsonValue::Dump write them as text, and
 * ParseInvariantDouble and ParseInvariantInt64 read text back. Tables pin the exact spelling and
 * the refused input, while random bit patterns test the round trip. One test swaps the
 * process-wide locale, so it has to restore the old one for whatever runs after it.
 */
#include "engine/json/JsonValue.h"
#include "engine/json/Number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <random>

using namespace Engine;

TEST(FormatInvariant, WritesTheShortestRoundTripText)
{
    struct Case { double value; const char* text; };
    // The rows next to each other mark where the notation changes: 0.00001 stays plain but
    // 0.000001 becomes 1e-06, and 999999999999999.0 stays plain but 1e15 becomes 1e+15. Whole
    // numbers carry .0 only in plain notation.
    const Case cases[] = {
        {10000.0, "10000.0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {0.0, "0.0"},
        {1.0 / 3.0, "0.3333333333333333"},
        {123456789.125, "123456789.125"},
        {0.00001, "0.00001"},
        {0.000001, "1e-06"},
        {999999999999999.0, "999999999999999.0"},
        {1e15, "1e+15"},
        {1e20, "1e+20"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatInvariant(c.value), c.text);
    }
}

TEST(FormatInvariant, WritesFloatsAtFloatPrecision)
{
    // Widened to double, 0.1f would need 0.10000000149011612 to read back, so the short text shows
    // that the float's own precision is used.
    EXPECT_EQ(FormatInvariant(0.1f), "0.1");
    EXPECT_EQ(FormatInvariant(1.55f), "1.55");
    EXPECT_EQ(FormatInvariant(3.0f), "3.0");
    // The same float kept in a JsonValue is written the same way.
    EXPECT_EQ(JsonValue(0.1f).Dump(), "0.1");
    // JSON has no NaN or infinity, so Dump writes null where FormatInvariant writes a word.
    EXPECT_EQ(JsonValue(std::numeric_limits<float>::quiet_NaN()).Dump(), "null");
    EXPECT_EQ(JsonValue(-std::numeric_limits<float>::infinity()).Dump(), "null");
}

TEST(FormatInvariant, EveryDoubleReadsBackExactly)
{
    std::mt19937_64 random(12345);
    for (int i = 0; i < 2000; ++i) {
        std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        // A NaN is unequal even to itself, so the comparison below could not hold for it.
        if (!std::isfinite(value)) continue;
        const std::string text = FormatInvariant(value);
        auto back = ParseInvariantDouble(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, value) << text;
    }
}

namespace {
// A stream using this facet would write 1234567 as 1.234.567 and 1234.5 as 1.234,5.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};
} // namespace

TEST(FormatInvariant, IgnoresTheGlobalLocale)
{
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    EXPECT_EQ(FormatInvariant(1234.5), "1234.5");
    EXPECT_EQ(JsonValue::MakeObject({{"v", 1234.5}, {"n", 1234567}}).Dump(), R"({"v":1234.5,"n":1234567})");
    EXPECT_EQ(ParseInvariantDouble("1234.5"), 1234.5);
    std::locale::global(previous);
}

TEST(ParseInvariantDouble, AcceptsPlainDecimalTextOnly)
{
    struct Case { const char* text; std::optional<double> value; };
    // Blanks are accepted around a number but not within it, and 1e400, beyond a double's range,
    // gives no value instead of infinity.
    const Case cases[] = {
        {"12.5", 12.5}, {" 7 ", 7.0}, {"-0.25", -0.25}, {"+3", 3.0}, {"1e3", 1000.0},
        {".5", 0.5}, {"5.", 5.0}, {"2.5E-1", 0.25},
        {"", std::nullopt}, {"1,5", std::nullopt}, {"abc", std::nullopt}, {"1e", std::nullopt},
        {"inf", std::nullopt}, {"nan", std::nullopt}, {"0x10", std::nullopt}, {"--1", std::nullopt},
        {"+-1", std::nullopt}, {"1e400", std::nullopt}, {"12 5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseInvariantDouble(c.text), c.value);
    }
}

TEST(ParseInvariantInt64, AcceptsDecimalIntegersIn64Bits)
{
    struct Case { const char* text; std::optional<std::int64_t> value; };
    // One past INT64_MAX must be refused, not wrapped to INT64_MIN.
    const Case cases[] = {
        {"42", 42}, {" -7", -7}, {"+5", 5}, {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN}, {"9223372036854775808", std::nullopt},
        {"1.0", std::nullopt}, {"", std::nullopt}, {"+-1", std::nullopt}, {"12a", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseInvariantInt64(c.text), c.value);
    }
}
