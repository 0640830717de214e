/*
 * Turns numbers taken from a backend answer into either a success or an error that names the field
 * at fault. The range checks take values already read and hold no state between calls: several
 * hand them to a fresh ValueChecks and return its Outcome, the others compare directly. The JSON
 * checks work a step earlier, on the parsed tree, so that a text or a null is noticed before it
 * becomes a plain number. For bet lists the steps form a chain: text is parsed, its items are read
 * as whole numbers, and the stakes are then judged by CheckBetList.
 */
#include "games/shell/AnswerValues.h"

#include "bridge/Money.h"
#include "bridge/OutsideValues.h"
#include "engine/json/Number.h"
#include "games/shell/BetList.h"

#include <cmath>
#include <limits>
#include <string>

namespace Tarvolim::Shell {

namespace {

std::string Named(std::string_view name) { return std::string(name) + " "; }

} // namespace

// Money, counts and instants go by the rules the lobby's readers keep (bridge/OutsideValues.h).
Engine::Result<void> CheckAmounts(std::initializer_list<std::pair<std::string_view, double>> amounts)
{
    Ondrith::Common::ValueChecks checks;
    for (const auto& [name, amount] : amounts) checks.Money(name, amount);
    return checks.Outcome();
}

Engine::Result<void> CheckBalances(std::initializer_list<std::pair<std::string_view, double>> balances)
{
    Ondrith::Common::ValueChecks checks;
    for (const auto& [name, balance] : balances) checks.Balance(name, balance);
    return checks.Outcome();
}

Engine::Result<void> CheckCount(std::string_view name, std::int64_t count, std::int64_t most)
{
    return Ondrith::Common::ValueChecks().Count(name, count, 0, most).Outcome();
}

Engine::Result<void> CheckIndex(std::string_view name, std::int64_t index, std::size_t size)
{
    // The sign is tested before the cast to unsigned. With size 0 every index is refused.
    if (index < 0 || static_cast<std::uint64_t>(index) >= size) {
        return Engine::MakeError(Named(name) + std::to_string(index) + " is outside a list of " + std::to_string(size));
    }
    return {};
}

Engine::Result<void> CheckMultiplier(std::string_view name, double multiplier, double least)
{
    using Ondrith::Common::ServerValueKind;
    // A NaN compares false with `least`, so the second test alone would let it through; FaultOf
    // has to judge the value too.
    if (Ondrith::Common::FaultOf(ServerValueKind::Multiplier, multiplier) != Ondrith::Common::ValueFault::None ||
        multiplier < least) {
        return Engine::MakeError(Named(name) + Engine::FormatInvariant(multiplier) + " is outside " +
                                 Engine::FormatInvariant(least) + " to " + Engine::FormatInvariant(MAX_MULTIPLIER));
    }
    return {};
}

Engine::Result<void> CheckJackpotWin(int level, double value)
{
    // The value is checked before the shortcut for 0, so a negative value is an error whatever the
    // level.
    if (auto money = CheckAmounts({{"jackpot_won_resp.value", value}}); !money) return money;
    if (value == 0.0) return {};
    // Levels count from 1 and indexes from 0: level 4 gives index 3 and passes, level 5 gives 4
    // and is refused, level 0 gives -1 and is refused. Widening before the subtraction keeps the
    // lowest int from overflowing.
    return CheckIndex("jackpot_won_resp.level - 1", std::int64_t{level} - 1, JACKPOT_LEVELS);
}

Engine::Result<void> CheckInstants(std::initializer_list<std::pair<std::string_view, std::int64_t>> instants)
{
    Ondrith::Common::ValueChecks checks;
    for (const auto& [name, instant] : instants) checks.Instant(name, instant);
    return checks.Outcome();
}

Engine::Result<void> RequireNumbers(const Engine::JsonValue& object, std::initializer_list<std::string_view> keys,
                                    Presence presence, bool exactKeys)
{
    if (!object.IsObject()) return Engine::MakeError("the answer is not an object");
    for (std::string_view key : keys) {
        const Engine::JsonValue* value = exactKeys ? object.Find(key) : object.FindIgnoreCase(key);
        if (!value || value->IsNull()) {
            // `value` is null for a missing key but set for a JSON null, which is how Optional
            // refuses only the latter. NullIsAbsent fails neither test and goes on to the next
            // key.
            if (presence == Presence::Required || (value && presence == Presence::Optional)) {
                return Engine::MakeError(std::string(key) + (value ? " is null" : " is missing"));
            }
            continue;
        }
        if (!value->IsNumber()) return Engine::MakeError(std::string(key) + " is not a number");
    }
    return {};
}

Engine::Result<std::vector<int>> ReadWholeNumbers(const Engine::JsonValue& value, std::string_view what)
{
    if (!value.IsArray()) return Engine::MakeError(std::string(what) + " is not a list");
    std::vector<int> numbers;
    numbers.reserve(value.Size());
    for (const Engine::JsonValue& item : value.AsArray()) {
        const double d = item.IsNumber() ? item.AsDouble() : std::nan("");
        // A number not held as an integer still passes if it has no fraction: 5.0 is taken as 5,
        // while 5.5 and 3e9 are refused. The range must be proven here, because casting a double
        // outside int's range is undefined behaviour.
        const bool whole =
            item.IsInt()
                ? item.AsInt64() >= std::numeric_limits<int>::min() && item.AsInt64() <= std::numeric_limits<int>::max()
                : std::isfinite(d) && std::trunc(d) == d && d >= std::numeric_limits<int>::min() &&
                      d <= std::numeric_limits<int>::max();
        // The first bad item ends the reading, so no partial list is returned. Dumped items are
        // cut to 16 characters to keep the message short.
        if (!whole) {
            return Engine::MakeError(std::string(what) + " holds " +
                                     (item.IsNumber()   ? Engine::FormatInvariant(d)
                                      : item.IsString() ? std::string("a text")
                                                        : item.Dump().substr(0, 16)) +
                                     ", which is not a whole number");
        }
        numbers.push_back(item.IsInt() ? static_cast<int>(item.AsInt64()) : static_cast<int>(d));
    }
    return numbers;
}

Engine::Result<std::vector<int>> ReadBetList(const Engine::JsonValue& value)
{
    auto bets = ReadWholeNumbers(value, "the bet list");
    if (!bets) return bets;
    // Runs only once all items are known to fit an int; its error replaces the list.
    if (auto usable = CheckBetList(bets.Value()); !usable) return usable.GetError();
    return bets;
}

Engine::Result<std::vector<int>> ReadBetListText(std::string_view text)
{
    auto parsed = Engine::JsonValue::Parse(text);
    if (!parsed) return parsed.GetError();
    return ReadBetList(parsed.Value());
}

} // namespace Tarvolim::Shell
