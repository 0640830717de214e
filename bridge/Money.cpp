/*
 * Bounds money amounts and prints them. The bound test turns an amount into entries, and the list
 * check runs it over named amounts until one fails. The two-decimal text is rounded on the decimal
 * digits that the plain text yields, not on the binary value. Nothing is kept between calls.
 */
#include "bridge/Money.h"

#include "engine/json/Number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace Tarvolim::Ondrith::Common {

bool IsMoneyAmount(double amount, double entriesPerUnit)
{
    const double entries = amount * entriesPerUnit;
    // The product is tested too, because a finite amount can overflow in it: 1e308 × 100 is
    // infinite.
    return std::isfinite(amount) && std::isfinite(entries) && std::fabs(entries) <= MAX_HELD_ENTRIES;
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
    // to_chars writes no terminating zero, so the length comes from the end pointer.
    return std::string(text.data(), end);
}

std::string TwoDecimalMoneyText(double amount)
{
    if (!std::isfinite(amount)) return "0.00";
    // Rounding the magnitude treats both signs alike; the minus is put back at the end.
    const std::string plain = PlainMoneyText(std::fabs(amount));
    const std::size_t point = plain.find('.');
    std::string whole = plain.substr(0, point);
    std::string cents = point == std::string::npos ? std::string() : plain.substr(point + 1);
    // The third decimal alone decides, and it must be read before the resize cuts it off. "0349"
    // has a 4 there and stays down.
    const bool up = cents.size() > 2 && cents[2] >= '5';
    cents.resize(2, '0');
    std::string digits = whole + cents;
    // For 9.995 the digits "999" become "000" and then "1000", which reads "10.00".
    if (up) {
        // Carry from the last cent leftwards; a carry past the first digit adds one.
        std::size_t k = digits.size();
        while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
        if (k == 0) {
            digits.insert(digits.begin(), '1');
        } else {
            ++digits[k - 1];
        }
    }
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string text = (amount < 0.0 && !zero) ? "-" : "";
    text += digits.substr(0, digits.size() - 2);
    text += '.';
    text += digits.substr(digits.size() - 2);
    return text;
}

} // namespace Tarvolim::Ondrith::Common
