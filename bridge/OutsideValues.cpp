/*
 * Runs a chain of checks over one answer's values and keeps the text of the first refusal. Each
 * check returns the same object, so the later ones still run but cannot replace that text. The
 * money checks share one path through FaultOf, while Count compares against the caller's own
 * limits. Outcome ends the chain by turning the kept text, if there is one, into an error.
 */
#include "bridge/OutsideValues.h"

#include "engine/json/Number.h"

namespace Tarvolim::Ondrith::Common {

void ValueChecks::Refuse(std::string_view name, const std::string& why)
{
    if (!_refused) _refused = std::string(name) + " " + why;
}

ValueChecks& ValueChecks::Amount(ServerValueKind kind, std::string_view name, const std::optional<double>& amount,
                                 double entriesPerUnit)
{
    // The null test has to come first, since the switch below dereferences the optional.
    if (!amount) {
        Refuse(name, "is null");
        return *this;
    }
    switch (FaultOf(kind, *amount, entriesPerUnit)) {
    case ValueFault::None: break;
    case ValueFault::NotMoney: Refuse(name, Engine::FormatInvariant(*amount) + " is not a money amount"); break;
    case ValueFault::BelowZero: Refuse(name, Engine::FormatInvariant(*amount) + " is below zero"); break;
    case ValueFault::OverBound:
    case ValueFault::OutOfRange:
        // The limit is given in the answer's own unit. A fee of 20,000,000 at 100 entries per unit
        // is a money amount (2e9 entries) but is over 1e9 / 100 = 10,000,000.
        Refuse(name, Engine::FormatInvariant(*amount) + " is over " +
                         Engine::FormatInvariant(RangeIn(kind, entriesPerUnit).max));
        break;
    }
    return *this;
}

ValueChecks& ValueChecks::Balance(std::string_view name, const std::optional<double>& amount, double entriesPerUnit)
{
    // The range of a balance reaches as far below 0 as above it, so -5 passes, and -2e13 entries
    // is refused as no money amount rather than as below zero.
    return Amount(ServerValueKind::Balance, name, amount, entriesPerUnit);
}

ValueChecks& ValueChecks::Money(std::string_view name, const std::optional<double>& amount, double entriesPerUnit)
{
    return Amount(ServerValueKind::Money, name, amount, entriesPerUnit);
}

ValueChecks& ValueChecks::JackpotFee(std::string_view name, const std::optional<double>& amount, double entriesPerUnit)
{
    return Amount(ServerValueKind::JackpotFee, name, amount, entriesPerUnit);
}

ValueChecks& ValueChecks::Count(std::string_view name, const std::optional<std::int64_t>& value, std::int64_t low,
                                std::int64_t high)
{
    if (!value) {
        Refuse(name, "is null");
    } else if (*value < low || *value > high) {
        Refuse(name, std::to_string(*value) + " is outside " + std::to_string(low) + " to " + std::to_string(high));
    }
    return *this;
}

ValueChecks& ValueChecks::Instant(std::string_view name, const std::optional<std::int64_t>& seconds)
{
    if (!seconds) {
        Refuse(name, "is null");
    } else if (FaultOf(ServerValueKind::Instant, static_cast<double>(*seconds)) != ValueFault::None) {
        Refuse(name, std::to_string(*seconds) + " is not a time from 1970 to 9999");
    }
    return *this;
}

ValueChecks& ValueChecks::Countdown(std::string_view name, const std::optional<double>& seconds)
{
    if (!seconds) {
        Refuse(name, "is null");
    } else if (FaultOf(ServerValueKind::Countdown, *seconds) != ValueFault::None) {
        Refuse(name, Engine::FormatInvariant(*seconds) + " seconds are outside 0 to " +
                         Engine::FormatInvariant(RangeOf(ServerValueKind::Countdown).max));
    }
    return *this;
}

Engine::Result<void> ValueChecks::Outcome() const
{
    // Nothing is cleared here, so asking again gives the same result. A chain without checks
    // succeeds.
    if (_refused) return Engine::MakeError(*_refused);
    return {};
}

} // namespace Tarvolim::Ondrith::Common
