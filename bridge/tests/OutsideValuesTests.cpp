/*
 * Runs one table of small checks against ValueChecks and compares each outcome's text with the
 * refusal that the row expects. A row's function feeds a fresh ValueChecks one value, or a chain
 * of three in the last row, and the loop then asks for Outcome(). An empty expected text stands
 * for success, so one string comparison covers both taken and refused values. Many rows sit in
 * pairs, one on a bound and one just past it, so a shifted limit or a changed message fails the
 * row that names it.
 */
#include "bridge/OutsideValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

using namespace Tarvolim::Ondrith::Common;

namespace {

// The edges of each kind of value: what is taken, and the refusal that names the value.
TEST(OutsideValues, EachKindTakesItsRangeAndNamesTheFirstValueOutsideIt)
{
    struct Case {
        const char* name;
        // One row's lambda captures `inf`, which a plain function pointer could not hold.
        std::function<void(ValueChecks&)> check;
        // Empty when taken.
        const char* error;
    };
    // A const double that is not constexpr needs a capture to be read inside a lambda, so the
    // infinite row copies it in.
    const double inf = std::numeric_limits<double>::infinity();
    // Near 1e11 neighbouring doubles are about 0.000015 apart, so adding 0.01 gives a distinct
    // value that still prints as 100000000000.01. Counted in hundredths, 92233720368547760.0 would
    // be 9223372036854776000, just over the largest signed 64-bit integer. The thirty days are 30
    // * 86400 = 2592000 seconds. NaN compares false with every number, so a test of the form
    // "below 0 or above the bound" would let it through; its row demands a refusal. In the last
    // row `a` is taken, `b` is refused, and the bad `c` goes unmentioned.
    const Case cases[] = {
        {"money zero", [](ValueChecks& c) { c.Money("win", 0.0); }, ""},
        {"money a cent", [](ValueChecks& c) { c.Money("win", 0.01, IN_SERVER_MONEY); }, ""},
        {"money at the most a player holds", [](ValueChecks& c) { c.Money("win", 1e11, IN_SERVER_MONEY); }, ""},
        {"money past the most a player holds", [](ValueChecks& c) { c.Money("win", 1e11 + 0.01, IN_SERVER_MONEY); },
         "win 100000000000.01 is not a money amount"},
        {"money past 64 bits of entries", [](ValueChecks& c) { c.Money("win", 92233720368547760.0, IN_SERVER_MONEY); },
         "win 9.223372036854776e+16 is not a money amount"},
        {"money 1e300", [](ValueChecks& c) { c.Money("win", 1e300); }, "win 1e+300 is not a money amount"},
        {"money infinite", [inf](ValueChecks& c) { c.Money("win", inf); }, "win Infinity is not a money amount"},
        {"money below zero", [](ValueChecks& c) { c.Money("win", -0.01); }, "win -0.01 is below zero"},
        {"money null", [](ValueChecks& c) { c.Money("win", std::nullopt); }, "win is null"},
        {"balance zero", [](ValueChecks& c) { c.Balance("balance", 0.0, IN_SERVER_MONEY); }, ""},
        {"balance below zero", [](ValueChecks& c) { c.Balance("balance", -50.0, IN_SERVER_MONEY); }, ""},
        {"balance at the least a player holds", [](ValueChecks& c) { c.Balance("balance", -1e11, IN_SERVER_MONEY); },
         ""},
        {"balance past the least a player holds",
         [](ValueChecks& c) { c.Balance("balance", -1e11 - 0.01, IN_SERVER_MONEY); },
         "balance -100000000000.01 is not a money amount"},
        {"balance at the most a player holds", [](ValueChecks& c) { c.Balance("balance", 1e11, IN_SERVER_MONEY); }, ""},
        {"balance past the most a player holds",
         [](ValueChecks& c) { c.Balance("balance", 1e11 + 0.01, IN_SERVER_MONEY); },
         "balance 100000000000.01 is not a money amount"},
        {"balance 1e300", [](ValueChecks& c) { c.Balance("balance", -1e300); },
         "balance -1e+300 is not a money amount"},
        {"balance null", [](ValueChecks& c) { c.Balance("balance", std::nullopt); }, "balance is null"},
        {"fee at its bound", [](ValueChecks& c) { c.JackpotFee("fee", 1e7, IN_SERVER_MONEY); }, ""},
        {"fee past its bound", [](ValueChecks& c) { c.JackpotFee("fee", 1e7 + 0.01, IN_SERVER_MONEY); },
         "fee 10000000.01 is over 10000000.0"},
        {"fee below zero", [](ValueChecks& c) { c.JackpotFee("fee", -0.01, IN_SERVER_MONEY); },
         "fee -0.01 is below zero"},
        {"count at its low edge", [](ValueChecks& c) { c.Count("position", 1, 1, 24); }, ""},
        {"count at its high edge", [](ValueChecks& c) { c.Count("position", 24, 1, 24); }, ""},
        {"count below", [](ValueChecks& c) { c.Count("position", 0, 1, 24); }, "position 0 is outside 1 to 24"},
        {"count above", [](ValueChecks& c) { c.Count("position", 25, 1, 24); }, "position 25 is outside 1 to 24"},
        {"count null", [](ValueChecks& c) { c.Count("position", std::nullopt, 1, 24); }, "position is null"},
        {"instant zero", [](ValueChecks& c) { c.Instant("time_now", 0); }, ""},
        {"instant at its bound", [](ValueChecks& c) { c.Instant("time_now", MAX_INSTANT_SECONDS); }, ""},
        {"instant past its bound", [](ValueChecks& c) { c.Instant("time_now", MAX_INSTANT_SECONDS + 1); },
         "time_now 253402300800 is not a time from 1970 to 9999"},
        {"instant below zero", [](ValueChecks& c) { c.Instant("time_now", -1); },
         "time_now -1 is not a time from 1970 to 9999"},
        {"instant the least", [](ValueChecks& c) { c.Instant("time_now", std::numeric_limits<std::int64_t>::min()); },
         "time_now -9223372036854775808 is not a time from 1970 to 9999"},
        {"instant null", [](ValueChecks& c) { c.Instant("time_now", std::nullopt); }, "time_now is null"},
        {"countdown zero", [](ValueChecks& c) { c.Countdown("countdown", 0.0); }, ""},
        {"countdown of thirty days", [](ValueChecks& c) { c.Countdown("countdown", 2'592'000.0); }, ""},
        {"countdown past thirty days", [](ValueChecks& c) { c.Countdown("countdown", 2'592'000.5); },
         "countdown 2592000.5 seconds are outside 0 to 2592000.0"},
        {"countdown below zero", [](ValueChecks& c) { c.Countdown("countdown", -1.0); },
         "countdown -1.0 seconds are outside 0 to 2592000.0"},
        {"countdown not a number", [](ValueChecks& c) { c.Countdown("countdown", std::nan("")); },
         "countdown NaN seconds are outside 0 to 2592000.0"},
        {"the first of several", [](ValueChecks& c) { c.Money("a", 1.0).Money("b", -1.0).Count("c", 99, 0, 1); },
         "b -1.0 is below zero"},
    };
    for (const Case& c : cases) {
        // All rows share the comparison below, so without this trace a failure would not say which
        // row it came from.
        SCOPED_TRACE(c.name);
        // A refusal outlasts the calls chained after it, so an instance shared between rows would
        // carry one row's refusal into the next.
        ValueChecks checks;
        c.check(checks);
        const auto outcome = checks.Outcome();
        // The message is read only from a failed outcome; a taken value is turned into the empty
        // string that its row holds. EXPECT lets the remaining rows run after a mismatch.
        EXPECT_EQ(outcome.Ok() ? std::string() : outcome.ErrorMessage(), c.error);
    }
}

} // namespace
