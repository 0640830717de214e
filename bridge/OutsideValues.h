#pragma once

// The checks of the values a server sends, by their kinds (bridge/ValueKinds.h): a reader checks
// every value it shows, stakes, counts down or computes with where it reads it, and refuses the
// whole answer, as one it cannot read, when one of them is out of its kind's range. A value the answer
// writes as null is out of every range: the reader's field holds nullopt then (see ValueChecks).
//
//     const auto checked = Common::ValueChecks()
//                              .Money("balance", user.balance, Common::IN_SERVER_MONEY)
//                              .Instant("time_now", user.time_now)
//                              .Outcome();

#include "bridge/Money.h"
#include "bridge/ValueKinds.h"

#include "engine/core/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tarvolim::Ondrith::Common {

// The checks of one answer's values, in the order they are made; Outcome() names the first value
// out of its range. Each takes the field as the wire model holds it: an optional engaged with
// its default, so that a missing key keeps the default and a null empties it.
class ValueChecks {
public:
    // A balance the player holds: a money amount (IsMoneyAmount); one below 0 is taken, and its
    // reader shows it as 0.
    ValueChecks& Balance(std::string_view name, const std::optional<double>& amount,
                         double entriesPerUnit = IN_ENTRIES);
    // Money the player may win or is given (a win, a jackpot, a bonus): a money amount not below
    // zero.
    ValueChecks& Money(std::string_view name, const std::optional<double>& amount, double entriesPerUnit = IN_ENTRIES);
    // The fee a slot game adds to each bet: money up to MAX_JACKPOT_FEE_ENTRIES.
    ValueChecks& JackpotFee(std::string_view name, const std::optional<double>& amount,
                            double entriesPerUnit = IN_ENTRIES);
    // A whole count or index within low .. high.
    ValueChecks& Count(std::string_view name, const std::optional<std::int64_t>& value, std::int64_t low,
                       std::int64_t high);
    // An instant in Unix seconds within 0 .. MAX_INSTANT_SECONDS.
    ValueChecks& Instant(std::string_view name, const std::optional<std::int64_t>& seconds);
    // A countdown in seconds within 0 .. MAX_COUNTDOWN_SECONDS.
    ValueChecks& Countdown(std::string_view name, const std::optional<double>& seconds);

    Engine::Result<void> Outcome() const;

private:
    void Refuse(std::string_view name, const std::string& why);
    ValueChecks& Amount(ServerValueKind kind, std::string_view name, const std::optional<double>& amount,
                        double entriesPerUnit);

    std::optional<std::string> _refused;
};

} // namespace Tarvolim::Ondrith::Common
