#pragma once

// The ranges of the values a server sends, one rule per kind of value: a reader checks every
// value it shows, stakes, counts down or computes with where it reads it, and refuses the whole
// answer, as one it cannot read, when one of them is out of its range. A value the answer
// writes as null is out of every range: the reader's field holds nullopt then (see ValueChecks).
//
//     const auto checked = Common::ValueChecks()
//                              .Money("balance", user.balance, Common::IN_SERVER_MONEY)
//                              .Instant("time_now", user.time_now)
//                              .Outcome();

#include "bridge/Money.h"

#include "engine/core/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tarvolim::Ondrith::Common {

// The last second an instant may name: 9999-12-31 23:59:59 UTC, in Unix seconds. Two instants
// within 0 .. MAX_INSTANT_SECONDS are subtracted, and their difference held in milliseconds,
// without overflow.
inline constexpr std::int64_t MAX_INSTANT_SECONDS = 253'402'300'799;

// The longest countdown a server may start (the jackpot's activation): thirty days.
inline constexpr double MAX_COUNTDOWN_SECONDS = 30.0 * 24 * 60 * 60;

// The most jackpot fee a slot game adds to one bet, in the cashier's money (a billion entries).
inline constexpr double MAX_JACKPOT_FEE = 1e7;

// The checks of one answer's values, in the order they are made; Outcome() names the first value
// out of its range. Each takes the field as the wire model holds it: an optional engaged with
// its default, so that a missing key keeps the default and a null empties it.
class ValueChecks {
public:
    // Money the player holds, may win or is given (a balance, a win, a jackpot, a bonus): a
    // money amount (IsMoneyAmount) not below zero, and at most `most` when given.
    ValueChecks& Money(std::string_view name, const std::optional<double>& amount, double entriesPerUnit = IN_ENTRIES,
                       std::optional<double> most = std::nullopt);
    // A whole count or index within low .. high.
    ValueChecks& Count(std::string_view name, const std::optional<std::int64_t>& value, std::int64_t low,
                       std::int64_t high);
    // An instant in Unix seconds within 0 .. MAX_INSTANT_SECONDS.
    ValueChecks& Instant(std::string_view name, const std::optional<std::int64_t>& seconds);
    // A span of seconds within 0 .. most.
    ValueChecks& Duration(std::string_view name, const std::optional<double>& seconds, double most);

    Engine::Result<void> Outcome() const;

private:
    void Refuse(std::string_view name, const std::string& why);

    std::optional<std::string> _refused;
};

} // namespace Tarvolim::Ondrith::Common
