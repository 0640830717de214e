/*
 * Tests the money bound, the error of the list check, and both text forms through tables of
 * amounts and expected results. The cases sit at the edges: just past the bound, infinities and
 * NaN, numbers that tend to print with an exponent, and decimals whose nearest double lies on the
 * other side of a half.
 */
#include "bridge/Money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Tarvolim::Ondrith::Common;

namespace {

// The largest double below 2^63.
constexpr double LARGEST_ENTRIES = 9223372036854774784.0;

TEST(MoneyAmount, AFiniteAmountOfAtMostTheEntriesAPlayerCouldHoldIsReadable)
{
    struct Case {
        double amount;
        double unit;
        bool readable;
    };
    // Doubles near 1e13 are about 0.002 apart, so adding 0.01 really does give a larger number. In
    // server money the bound is 1e13 / 100 = 1e11, and 1e11 + 0.01 comes to about 1e13 + 1
    // entries.
    const Case cases[] = {
        {0.0, IN_ENTRIES, true},
        {0.01, IN_ENTRIES, true},
        {-25.5, IN_ENTRIES, true},
        {MAX_HELD_ENTRIES, IN_ENTRIES, true},
        {-MAX_HELD_ENTRIES, IN_ENTRIES, true},
        {MAX_HELD_ENTRIES + 0.01, IN_ENTRIES, false},
        {-MAX_HELD_ENTRIES - 0.01, IN_ENTRIES, false},
        {1e15, IN_ENTRIES, false},
        {9223372036854775808.0, IN_ENTRIES, false},
        {1e308, IN_ENTRIES, false},
        {1e11, IN_SERVER_MONEY, true},
        {1e11 + 0.01, IN_SERVER_MONEY, false},
        {92233720368547760.0, IN_SERVER_MONEY, false},
        {1e308, IN_SERVER_MONEY, false},
        {std::numeric_limits<double>::infinity(), IN_ENTRIES, false},
        {-std::numeric_limits<double>::infinity(), IN_ENTRIES, false},
        {std::nan(""), IN_ENTRIES, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " at " << c.unit);
        EXPECT_EQ(IsMoneyAmount(c.amount, c.unit), c.readable);
    }
}

TEST(MoneyAmount, CheckNamesTheFirstAmountThatIsNot)
{
    EXPECT_TRUE(CheckMoney({{"balance", 10.0}, {"win_balance", 0.5}}).Ok());
    // Two amounts are bad here, and the error must name only the earlier one.
    auto checked = CheckMoney({{"balance", 10.0}, {"win_balance", 1e308}, {"rew", std::nan("")}});
    ASSERT_FALSE(checked.Ok());
    EXPECT_EQ(checked.ErrorMessage(), "win_balance 1e+308 is not a money amount");
    // The unit applies to the whole list: 1e17 × 100 is 1e19 entries, over the bound.
    EXPECT_FALSE(CheckMoney({{"balance", 1e17}}, IN_SERVER_MONEY).Ok());
}

TEST(MoneyAmount, PlainTextIsExactAndNeverAnExponent)
{
    struct Case {
        double amount;
        const char* text;
    };
    // 16777217 is 2^24 + 1, which a float cannot hold, so a detour through float would show as
    // 16777216. The larger values check that all digits are written out where a general format
    // might switch to an exponent.
    const Case cases[] = {
        {0.0, "0"},
        {0.01, "0.01"},
        {12.5, "12.5"},
        {-2.5, "-2.5"},
        {1e7 + 0.01, "10000000.01"},
        {16777217.0, "16777217"},
        {1e15, "1000000000000000"},
        {1e16, "10000000000000000"},
        {LARGEST_ENTRIES, "9223372036854774784"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlainMoneyText(c.amount), c.text);
    }
}

TEST(MoneyAmount, TwoDecimalTextRoundsTheWrittenAmountWithHalvesAwayFromZero)
{
    struct Case {
        double amount;
        const char* text;
    };
    // The double nearest 1.005 lies slightly below it, so rounding the binary value would give
    // "1.00"; rounding the digits "1.005" gives "1.01". The sum 0.1 + 0.2 prints as
    // 0.30000000000000004, whose third decimal is 0, so it stays at "0.30". For -0.004 all the
    // kept digits are zero and the minus is dropped.
    const Case cases[] = {
        // Amounts of two decimals or fewer show as they are.
        {0.0, "0.00"},
        {3.0, "3.00"},
        {0.1, "0.10"},
        {12.8, "12.80"},
        {1234.5, "1234.50"},
        {1250.0, "1250.00"},
        {0.01, "0.01"},
        {0.29, "0.29"},
        {100.07, "100.07"},
        {1e7 + 0.01, "10000000.01"},
        {-2.5, "-2.50"},
        // A third decimal of 5 goes up, whichever side of it the nearest double lies.
        {100.035, "100.04"},
        {100.015, "100.02"},
        {100.025, "100.03"},
        {1.005, "1.01"},
        {0.125, "0.13"},
        {2.675, "2.68"},
        {-0.125, "-0.13"},
        // Below a half stays, a carry runs through the nines.
        {100.0349, "100.03"},
        {0.004, "0.00"},
        {-0.004, "0.00"},
        {9.995, "10.00"},
        {99.999, "100.00"},
        {0.1 + 0.2, "0.30"},
        {LARGEST_ENTRIES, "9223372036854774784.00"},
        {std::numeric_limits<double>::infinity(), "0.00"},
        {std::nan(""), "0.00"},
    };
    for (const Case& c : cases) {
        // The trace shows the digits that get rounded, so a failing case can be followed by hand.
        SCOPED_TRACE(testing::Message() << PlainMoneyText(c.amount));
        EXPECT_EQ(TwoDecimalMoneyText(c.amount), c.text);
    }
}

} // namespace
