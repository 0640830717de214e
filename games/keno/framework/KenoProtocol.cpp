/*
 * Turns account, identity and bet values into JSON request bodies, and the text of the server's
 * answers into checked structures. The builders write their members in a fixed order, except the
 * bet, whose caller passes the list of keys. The readers parse the text, run the values through
 * the helpers of the unnamed namespace or the Shell checks, and return the first problem as an
 * Error, so a caller gets a whole result or none. Object answers are searched without regard to
 * case; the payout list and the pay table are bare lists. Nothing is kept between calls.
 */
#include "games/keno/framework/KenoProtocol.h"

#include "games/shell/AnswerValues.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Tarvolim::Keno {

namespace {

using Engine::JsonValue;
using Engine::Result;

// An empty vector gives an empty JSON list, not null; BetRequest relies on that difference for
// "multipliers".
JsonValue IntArray(const std::vector<int>& values)
{
    JsonValue array = JsonValue::MakeArray();
    for (int v : values) array.Append(v);
    return array;
}

// Both ends belong to the board: 1 and 80 pass, 0 and 81 do not. CheckDrawn needs this answer
// before it may use a number as an index.
bool OnBoard(std::int64_t number) { return number >= MIN_NUMBER && number <= MAX_NUMBER; }

// A whole number that fits `T`; doubles only when they hold a whole value.
template <class T>
std::optional<T> WholeOf(const JsonValue& value)
{
    // Both branches below bring the value to 64 bits first, so one range check at the end serves
    // integers and doubles alike. For T = int, 12 and 12.0 give 12, while 12.5 and 3000000000 give
    // nothing.
    std::int64_t whole = 0;
    if (value.IsInt()) {
        whole = value.AsInt64();
    } else if (value.IsNumber()) {
        const double d = value.AsDouble();
        // The tests come before the cast because converting a double outside the int64 range is
        // undefined behaviour. The limit of 9.0e18 lies a little under 2^63, about 9.22e18, so
        // whatever passes fits. NaN and the infinities drop out at isfinite.
        if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9.0e18) return std::nullopt;
        whole = static_cast<std::int64_t>(d);
    } else {
        return std::nullopt;
    }
    // Compared in 64 bits, before narrowing, since a cast to a smaller T would change an oversized
    // number without notice. For T = int64_t the test lets every value through.
    if (whole < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        whole > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
        return std::nullopt;
    }
    return static_cast<T>(whole);
}

// One bad item refuses the whole list, because leaving it out would shift the items after it, and
// the pay tables are read by position. `what` names the list in the error text. An empty list is a
// valid, empty result.
Result<std::vector<int>> IntList(const JsonValue& value, const char* what)
{
    if (!value.IsArray()) return Engine::Error{std::string(what) + " is not a list"};
    std::vector<int> out;
    for (const JsonValue& item : value.AsArray()) {
        auto number = WholeOf<int>(item);
        if (!number) return Engine::Error{std::string(what) + " holds a value that is not an int"};
        out.push_back(*number);
    }
    return out;
}

// The common first step for answers that must be an object. Valid JSON of another kind, such as a
// list or a bare number, is refused here, so callers can look up members at once.
Result<JsonValue> ParseObject(std::string_view text)
{
    auto parsed = JsonValue::Parse(text);
    if (!parsed) return parsed;
    if (!parsed.Value().IsObject()) return Engine::Error{"the answer is not an object"};
    return parsed;
}

// A balance (see Shell::CheckBalances: a money amount, below 0 taken and shown as 0), or nothing
// for any other value.
std::optional<double> BalanceOf(const JsonValue* value)
{
    // A missing member arrives as a null pointer and gives nothing, so callers may pass the
    // outcome of a lookup straight in.
    if (!value || !value->IsNumber()) return std::nullopt;
    const double d = value->AsDouble();
    // The check's own error text is dropped; each caller reports the failure under the name of the
    // member it was reading.
    if (!Shell::CheckBalances({{"", d}})) return std::nullopt;
    return d;
}

// Drawn numbers: each on the board, none twice.
Result<void> CheckDrawn(const std::vector<int>& numbers, const char* what)
{
    // One slot more than the highest number, so a number is its own index: 80 uses slot 80 of 81,
    // and slot 0 stays unused.
    std::vector<bool> seen(MAX_NUMBER + 1, false);
    for (int n : numbers) {
        // Has to come before the lookup in `seen`: 81 or -1 would index outside the vector.
        if (!OnBoard(n))
            return Engine::Error{std::string(what) + " holds " + std::to_string(n) + ", which is not on the board"};
        if (seen[static_cast<std::size_t>(n)])
            return Engine::Error{std::string(what) + " holds " + std::to_string(n) + " twice"};
        seen[static_cast<std::size_t>(n)] = true;
    }
    return {};
}

} // namespace

JsonValue UserInfoRequest(const KenoAccount& account)
{
    return JsonValue::MakeObject(
        {{"user_id", account.userId}, {"token", account.token}, {"api", "Tarvolim"}, {"requestType", "userInfo"}});
}

JsonValue UserInfoRefreshRequest(const KenoAccount& account)
{
    // Same members as UserInfoRequest, but with requestType ahead of api. The two bodies differ in
    // order alone, so merging the functions would change what one of them sends.
    return JsonValue::MakeObject(
        {{"user_id", account.userId}, {"token", account.token}, {"requestType", "userInfo"}, {"api", "Tarvolim"}});
}

JsonValue GetAvailableBetsRequest(const std::string& uuid, const KenoAccount& account)
{
    return JsonValue::MakeObject({{"uuid", uuid},
                                  {"user_id", account.userId},
                                  {"token", account.token},
                                  {"requestType", "getAvailableBets"},
                                  {"api", "Tarvolim"}});
}

JsonValue GetPayoutTableRequest(const std::string& uuid, const KenoAccount& account)
{
    return JsonValue::MakeObject({{"uuid", uuid},
                                  {"user_id", account.userId},
                                  {"token", account.token},
                                  {"requestType", "getPayoutTable"},
                                  {"api", "Tarvolim"}});
}

// Walks `keys` and sets one member for each name it knows, so the caller decides both which
// members are sent and their order. Names are compared exactly, case included: "betNumbers" is
// filled in, "betnumbers" is skipped without an error.
JsonValue BetRequest(const std::vector<std::string>& keys, const BetIdentity& identity, const KenoAccount& account,
                     const BetModel& model)
{
    JsonValue body = JsonValue::MakeObject();
    for (const std::string& key : keys) {
        if (key == "uuid") {
            // The values come from three places: `identity` for uuid and the game's id and code,
            // `account` for user, token and rtp, and `model` for the bet itself.
            body.Set(key, identity.uuid);
        } else if (key == "user_id") {
            body.Set(key, account.userId);
        } else if (key == "game_id") {
            body.Set(key, identity.gameId);
        } else if (key == "game_unique_code") {
            body.Set(key, identity.gameUniqueCode);
        } else if (key == "token") {
            body.Set(key, account.token);
        } else if (key == "api") {
            body.Set(key, "Tarvolim");
        } else if (key == "requestType") {
            body.Set(key, "bet");
        } else if (key == "rtp") {
            body.Set(key, account.rtp);
        } else if (key == "bet") {
            body.Set(key, model.bet);
        } else if (key == "betNumbers") {
            body.Set(key, IntArray(model.betNumbers));
        } else if (key == "multipliers") {
            // No list is sent as null, an empty list as []. The explicit JsonValue gives both arms
            // of the conditional the same type.
            body.Set(key, model.multipliersList ? IntArray(*model.multipliersList) : JsonValue{nullptr});
        } else if (key == "multiplier") {
            body.Set(key, model.CurrentMultiplier);
        } else if (key == "freeBet") {
            body.Set(key, model.freeBet);
        }
    }
    return body;
}

// The payout list requests need just the uuid out of the identity, and carry neither the game's id
// and code nor the rtp, unlike the calculate requests below.
JsonValue GetWheelOfFortunePayoutsRequest(const std::string& uuid, const KenoAccount& account, int betIndex)
{
    return JsonValue::MakeObject({{"uuid", uuid},
                                  {"user_id", account.userId},
                                  {"token", account.token},
                                  {"requestType", "getWheelOfFortunePayouts"},
                                  {"api", "Tarvolim"},
                                  {"bet", betIndex}});
}

JsonValue GetMinigamePayoutsRequest(const std::string& uuid, const KenoAccount& account, int betIndex)
{
    return JsonValue::MakeObject({{"uuid", uuid},
                                  {"user_id", account.userId},
                                  {"token", account.token},
                                  {"requestType", "getMinigamePayouts"},
                                  {"api", "Tarvolim"},
                                  {"bet", betIndex}});
}

JsonValue CalculateWheelOfFortuneRequest(const BetIdentity& identity, const KenoAccount& account, int multiplier,
                                         int betIndex)
{
    // Takes the whole identity and the rtp, as a bet can, and adds the multiplier. `betIndex` goes
    // out under "bet", the same name BetRequest uses for its index.
    return JsonValue::MakeObject({{"uuid", identity.uuid},
                                  {"user_id", account.userId},
                                  {"token", account.token},
                                  {"game_id", identity.gameId},
                                  {"multiplier", multiplier},
                                  {"requestType", "calculateWheelOfFortune"},
                                  {"api", "Tarvolim"},
                                  {"game_unique_code", identity.gameUniqueCode},
                                  {"rtp", account.rtp},
                                  {"bet", betIndex}});
}

JsonValue CalculateMinigameRequest(const BetIdentity& identity, const KenoAccount& account,
                                   const std::vector<int>& selection, int betIndex)
{
    // The selection is sent as a list even when nothing is picked, in which case it is [].
    return JsonValue::MakeObject({{"uuid", identity.uuid},
                                  {"user_id", account.userId},
                                  {"token", account.token},
                                  {"game_id", identity.gameId},
                                  {"requestType", "calculateMinigame"},
                                  {"api", "Tarvolim"},
                                  {"minigameSelection", IntArray(selection)},
                                  {"game_unique_code", identity.gameUniqueCode},
                                  {"rtp", account.rtp},
                                  {"bet", betIndex}});
}

// Reads the answers to both calculate requests. A member that is missing or null keeps its default
// from BonusAnswer, while one that is present with a wrong type or range refuses the answer. For
// example, {"reward": 50} gives reward 50 and isBonus false, and {"reward": -1} is an error.
Result<BonusAnswer> ReadBonusAnswer(std::string_view text)
{
    auto parsed = ParseObject(text);
    if (!parsed) return Engine::Error{parsed.ErrorMessage()};
    const JsonValue& body = parsed.Value();
    // A refusal carries no result: read as one it would be a spin again the server never gave.
    if (const JsonValue* status = body.FindIgnoreCase("status"); status && status->IsBool() && !status->AsBool()) {
        return Engine::Error{"the server refused it"};
    }
    BonusAnswer answer;
    if (const JsonValue* reward = body.FindIgnoreCase("reward"); reward && !reward->IsNull()) {
        // Goes through WholeOf, so 50.0 is taken as 50 and 50.5 is refused.
        auto value = WholeOf<std::int64_t>(*reward);
        if (!value || *value < 0) return Engine::Error{"reward is not a whole number of entries"};
        answer.reward = *value;
    }
    if (const JsonValue* bonus = body.FindIgnoreCase("isBonus"); bonus && !bonus->IsNull()) {
        if (!bonus->IsBool()) return Engine::Error{"isBonus is not a bool"};
        answer.isBonus = bonus->AsBool();
    }
    if (const JsonValue* win = body.FindIgnoreCase("currentWinBalance"); win && !win->IsNull()) {
        auto value = BalanceOf(win);
        if (!value) return Engine::Error{"currentWinBalance is not a money amount"};
        answer.currentWinBalance = *value;
    }
    return answer;
}

// Has three outcomes a caller must tell apart: an Error for an unusable answer, a success holding
// nothing when there is no user, and a success holding both balances.
Result<std::optional<UserBalances>> ReadUserInfoAnswer(std::string_view text)
{
    auto parsed = ParseObject(text);
    if (!parsed) return Engine::Error{parsed.ErrorMessage()};
    const JsonValue* user = parsed.Value().FindIgnoreCase("user");
    if (!user || user->IsNull()) return std::optional<UserBalances>{};
    if (!user->IsObject()) return Engine::Error{"user is not an object"};
    // Both balances are there: one left out, read as 0, would show what the server does not hold.
    UserBalances balances;
    // BalanceOf gives nothing for a missing or null member too, so this one test covers absent and
    // malformed balances.
    auto value = BalanceOf(user->FindIgnoreCase("balance"));
    if (!value) return Engine::Error{"user.balance is not a money amount"};
    balances.balance = *value;
    value = BalanceOf(user->FindIgnoreCase("win_balance"));
    if (!value) return Engine::Error{"user.win_balance is not a money amount"};
    balances.winBalance = *value;
    return std::optional<UserBalances>{balances};
}

Result<std::vector<int>> ReadBetListAnswer(std::string_view text) { return Shell::ReadBetListText(text); }

// The answer is a bare list, so ParseObject would refuse it. An empty list passes.
Result<std::vector<int>> ReadPayoutListAnswer(std::string_view text)
{
    auto parsed = JsonValue::Parse(text);
    if (!parsed) return Engine::Error{parsed.ErrorMessage()};
    auto list = IntList(parsed.Value(), "the payout list");
    if (!list) return list;
    for (int payout : list.Value()) {
        // Each payout is checked singly, and the first one that fails refuses the list. An int
        // converts to double exactly, so the check sees the very value that is returned.
        if (auto ok = Shell::CheckAmounts({{"a payout", static_cast<double>(payout)}}); !ok) return ok.GetError();
    }
    return list;
}

Result<std::vector<std::vector<int>>> ReadPayoutTableAnswer(std::string_view text)
{
    auto parsed = JsonValue::Parse(text);
    if (!parsed) return Engine::Error{parsed.ErrorMessage()};
    if (!parsed.Value().IsArray()) return Engine::Error{"the pay table is not a list"};
    std::vector<std::vector<int>> table;
    // Rows are appended in the answer's order and none is skipped, which keeps the row number tied
    // to the pick count. Moving the row out is fine because `values` is not used again.
    for (const JsonValue& row : parsed.Value().AsArray()) {
        auto values = IntList(row, "a pay-table row");
        if (!values) return Engine::Error{values.ErrorMessage()};
        for (int pay : values.Value()) {
            if (auto ok = Shell::CheckAmounts({{"a pay", static_cast<double>(pay)}}); !ok) return ok.GetError();
        }
        table.push_back(std::move(values).Value());
    }
    // The page shows row n - 1 for n picks: every pick count the board takes needs its row,
    // with a pay for each number of hits.
    for (int picks = MIN_PICKS; picks <= MAX_PICKS; ++picks) {
        const auto row = static_cast<std::size_t>(picks - 1);
        // The size test stands first so that table[row] is not read past the end.
        if (row >= table.size() || table[row].size() < static_cast<std::size_t>(picks)) {
            return Engine::Error{"the pay table has no full row for " + std::to_string(picks) + " picks"};
        }
    }
    return table;
}

// An answer with Status false is still returned as a model, not as an Error, so the caller must
// look at `status` before using the rest. A missing Status counts as false.
Result<ResponceModel> ReadBetAnswer(std::string_view text)
{
    auto parsed = ParseObject(text);
    if (!parsed) return Engine::Error{parsed.ErrorMessage()};
    const JsonValue* result = parsed.Value().FindIgnoreCase("ResultJson");
    if (!result || !result->IsObject()) return Engine::Error{"the answer has no ResultJson object"};

    ResponceModel model;
    // Read before CurrentBalance, whose absence is an error or not depending on `model.status`.
    if (const JsonValue* status = result->FindIgnoreCase("Status"); status && !status->IsNull()) {
        if (!status->IsBool()) return Engine::Error{"Status is not a bool"};
        model.status = status->AsBool();
    }
    if (const JsonValue* reward = result->FindIgnoreCase("Reward"); reward && !reward->IsNull()) {
        auto value = WholeOf<std::int64_t>(*reward);
        if (!value || *value < 0) return Engine::Error{"Reward is not a whole number from 0"};
        model.payOut = *value;
    }
    if (const JsonValue* balance = result->FindIgnoreCase("CurrentBalance"); balance && !balance->IsNull()) {
        auto value = WholeOf<std::int64_t>(*balance);
        // Two conditions: the number must be whole, as `balance` is an integer, and it must pass
        // as a balance. CurrentWinBalance below needs just the second, so it may have a fraction.
        if (!value || !BalanceOf(balance)) return Engine::Error{"CurrentBalance is not a whole balance"};
        model.balance = *value;
    } else if (model.status) {
        // Read as 0 it would show the player nothing left while the server holds the money.
        return Engine::Error{"a round the answer accepts has no CurrentBalance"};
    }
    if (const JsonValue* win = result->FindIgnoreCase("CurrentWinBalance"); win && !win->IsNull()) {
        auto value = BalanceOf(win);
        if (!value) return Engine::Error{"CurrentWinBalance is not a money amount"};
        model.winBalance = *value;
    }
    if (const JsonValue* numbers = result->FindIgnoreCase("WinNumbers"); numbers && !numbers->IsNull()) {
        // The order of the list is kept, since `winNumbers` stands for the draw in drawing order.
        // A missing or null member leaves it empty.
        auto list = IntList(*numbers, "WinNumbers");
        if (!list) return Engine::Error{list.ErrorMessage()};
        if (auto drawn = CheckDrawn(list.Value(), "WinNumbers"); !drawn) return drawn.GetError();
        model.winNumbers = std::move(list).Value();
    }
    if (const JsonValue* bonus = result->FindIgnoreCase("BonusGameNumbers"); bonus && !bonus->IsNull()) {
        auto list = IntList(*bonus, "BonusGameNumbers");
        if (!list) return Engine::Error{list.ErrorMessage()};
        if (auto drawn = CheckDrawn(list.Value(), "BonusGameNumbers"); !drawn) return drawn.GetError();
        // An empty list sets the optional to an empty vector; a missing or null member leaves it
        // without a value.
        model.bonusGameNumbers = std::move(list).Value();
    }
    // Must stay the last member read: the empty-list case returns the model from inside this
    // block, so anything read further down would be passed over.
    if (const JsonValue* multipliers = result->FindIgnoreCase("Multipliers"); multipliers && !multipliers->IsNull()) {
        // An empty list stands for no cells, as the server writes an empty map.
        if (multipliers->IsArray() && multipliers->Size() == 0) return model;
        if (!multipliers->IsObject()) return Engine::Error{"Multipliers is not an object"};
        for (const Engine::JsonMember& member : multipliers->AsObject()) {
            int cell = 0;
            const char* begin = member.key.data();
            const char* end = begin + member.key.size();
            // from_chars takes no leading space or plus sign and reports overflow through `ec`.
            // Text after the digits shows as ptr != end, so "12a" is refused although 12 was read.
            // "-5" parses and then fails the board check.
            auto [ptr, ec] = std::from_chars(begin, end, cell);
            if (member.key.empty() || ec != std::errc{} || ptr != end) {
                return Engine::Error{"Multipliers has the key '" + member.key + "', which is not a decimal number"};
            }
            if (!OnBoard(cell))
                return Engine::Error{"Multipliers names cell " + member.key + ", which is not on the board"};
            auto id = WholeOf<int>(member.value);
            if (!id) return Engine::Error{"Multipliers." + member.key + " is not an int"};
            // Compares the parsed numbers, not the key texts, because "5" and "05" are different
            // keys for the same cell. At most 80 cells can get in, so a plain scan is enough.
            for (const auto& [seen, unused] : model.multiplierValue) {
                if (seen == cell) return Engine::Error{"Multipliers names cell " + member.key + " twice"};
            }
            model.multiplierValue.emplace_back(cell, *id);
        }
    }
    return model;
}

} // namespace Tarvolim::Keno
