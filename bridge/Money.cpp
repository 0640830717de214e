#include "bridge/Money.h"

#include "engine/json/Number.h"

#include <array>
#include <charconv>
#include <cmath>

namespace Tarvolim::Ondrith::Common {

namespace {
// 2^63: the first whole count a signed 64-bit integer cannot hold.
constexpr double ENTRIES_LIMIT = 9223372036854775808.0;
} // namespace

bool IsMoneyAmount(double amount, double entriesPerUnit)
{
    const double entries = amount * entriesPerUnit;
    return std::isfinite(amount) && std::isfinite(entries) && std::fabs(entries) < ENTRIES_LIMIT;
}

Engine::Result<void> CheckMoney(std::initializer_list<std::pair<std::string_view, double>> amounts,
                                double entriesPerUnit)
{
    for (const auto& [name, amount] : amounts) {
        if (!IsMoneyAmount(amount, entriesPerUnit)) {
            return Engine::MakeError(std::string(name) + " " + Engine::FormatInvariant(amount) +
                                     " is not a money amount");
        }
    }
    return {};
}

std::string PlainMoneyText(double amount)
{
    if (!std::isfinite(amount)) return Engine::FormatInvariant(amount);
    // Fixed notation of the largest double needs 309 digits and a sign.
    std::array<char, 400> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), amount, std::chars_format::fixed);
    if (error != std::errc{}) return Engine::FormatInvariant(amount);
    return std::string(text.data(), end);
}

} // namespace Tarvolim::Ondrith::Common
