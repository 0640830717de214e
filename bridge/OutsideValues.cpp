#include "bridge/OutsideValues.h"

#include "engine/json/Number.h"

#include <cmath>

namespace Tarvolim::Ondrith::Common {

void ValueChecks::Refuse(std::string_view name, const std::string& why)
{
    if (!_refused) _refused = std::string(name) + " " + why;
}

ValueChecks& ValueChecks::Money(std::string_view name, const std::optional<double>& amount, double entriesPerUnit,
                                std::optional<double> most)
{
    if (!amount) {
        Refuse(name, "is null");
    } else if (!IsMoneyAmount(*amount, entriesPerUnit)) {
        Refuse(name, Engine::FormatInvariant(*amount) + " is not a money amount");
    } else if (*amount < 0.0) {
        Refuse(name, Engine::FormatInvariant(*amount) + " is below zero");
    } else if (most && *amount > *most) {
        Refuse(name, Engine::FormatInvariant(*amount) + " is over " + Engine::FormatInvariant(*most));
    }
    return *this;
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
    } else if (*seconds < 0 || *seconds > MAX_INSTANT_SECONDS) {
        Refuse(name, std::to_string(*seconds) + " is not a time from 1970 to 9999");
    }
    return *this;
}

ValueChecks& ValueChecks::Duration(std::string_view name, const std::optional<double>& seconds, double most)
{
    if (!seconds) {
        Refuse(name, "is null");
    } else if (!(*seconds >= 0.0 && *seconds <= most)) {
        Refuse(name, Engine::FormatInvariant(*seconds) + " seconds are outside 0 to " + Engine::FormatInvariant(most));
    }
    return *this;
}

Engine::Result<void> ValueChecks::Outcome() const
{
    if (_refused) return Engine::MakeError(*_refused);
    return {};
}

} // namespace Tarvolim::Ondrith::Common
