/*
 * Turns the backend's answers and the bundle's local losing result into checked models. An answer
 * goes through ReadEnvelopeData to its `data`, which may be JSON or a string holding JSON, then
 * into a model, and then through range checks. Some checks go back to the raw JSON, because a
 * filled model cannot tell an absent member from one equal to its default. Errors are returned as
 * results, and the first one ends the read. ReadBetResponse and ReadComputeData do not check the
 * board itself; a caller must run ValidateBoard before showing one.
 */
#include "games/slots/cascade/CascadeModels.h"

#include "bridge/Money.h"
#include "games/shell/AnswerValues.h"

#include <array>

namespace Tarvolim::Cascade {

namespace {

constexpr std::array<Engine::JsonEnumName<ColumnType>, 2> COLUMN_TYPE_NAMES{{
    {ColumnType::normal, "normal"},
    {ColumnType::additional, "additional"},
}};

constexpr std::size_t COLUMNS = 6;
constexpr std::size_t TOP_CELLS = 4;

// Gives null for a value that is no object, so a nested path can be followed step by step without
// checking each value's kind. Keys match in any letter case.
const Engine::JsonValue* Member(const Engine::JsonValue& object, std::string_view key)
{
    return object.IsObject() ? object.FindIgnoreCase(key) : nullptr;
}

// `data` as a value: the text of a string `data` parsed, an object or array as it stands.
Engine::Result<Engine::JsonValue> DataValue(const Engine::JsonValue& data)
{
    // Only one level is unwrapped: a string whose text is itself a JSON string comes back as a
    // string.
    if (!data.IsString()) return data;
    return Engine::JsonValue::Parse(data.AsString());
}

// An absent member is a success and leaves `out` as it was, so the model's default stands; a
// member that is present but cannot be read as T is an error.
template <class T>
Engine::Result<void> ReadMember(const Engine::JsonValue& object, std::string_view key, T& out)
{
    const Engine::JsonValue* value = Member(object, key);
    if (!value) return {};
    return Engine::Json::ReadInto(*value, out);
}

// Looks at this board's own lines only; ValidateBoard calls it again for each cascade step. A
// board without lines passes.
Engine::Result<void> CheckBoardValues(const ReelsData& board, const std::string& where)
{
    if (board.lines) {
        for (const Lines& line : *board.lines) {
            if (auto ok = Shell::CheckAmounts({{where + " line reward", static_cast<double>(line.reward)}}); !ok) {
                return ok;
            }
        }
    }
    return {};
}

// `sizes` must already hold six entries, since it is indexed without a check. ValidateBoard passes
// the result board's sizes for every step too, so a step has to keep the shape of the first board.
Engine::Result<void> ValidateOne(const ReelsData& board, const std::vector<int>& sizes, int symbolCount,
                                 const std::string& where)
{
    if (board.reels.size() != COLUMNS) return Engine::MakeError(where + ": not six columns");
    if (board.additionalReel.size() != TOP_CELLS) return Engine::MakeError(where + ": the top reel has not four cells");
    for (std::size_t c = 0; c < COLUMNS; ++c) {
        if (board.reels[c].size() != static_cast<std::size_t>(sizes[c])) {
            return Engine::MakeError(where + ": column " + std::to_string(c) + " does not hold its size");
        }
    }
    // Ids count from 0, so a symbolCount of 12 accepts 0 to 11.
    const auto valid = [symbolCount](int id) { return id >= 0 && id < symbolCount; };
    for (const auto& column : board.reels) {
        for (int id : column) {
            if (!valid(id)) return Engine::MakeError(where + ": symbol id " + std::to_string(id) + " out of range");
        }
    }
    for (int id : board.additionalReel) {
        if (!valid(id)) return Engine::MakeError(where + ": symbol id " + std::to_string(id) + " out of range");
    }
    return {};
}

} // namespace

// The argument only selects the overload by type. The span refers to a static array and stays
// valid after the call.
std::span<const Engine::JsonEnumName<ColumnType>> JsonEnumNames(ColumnType) { return COLUMN_TYPE_NAMES; }

Engine::Result<Engine::JsonValue> ReadEnvelopeData(std::string_view text)
{
    auto parsed = Engine::JsonValue::Parse(text);
    if (!parsed) return parsed.GetError();
    const Engine::JsonValue* data = Member(parsed.Value(), "data");
    if (!data) return Engine::MakeError("the answer has no data");
    // Returned by value, because `data` points into `parsed`, which ends with this function.
    return *data;
}

Engine::Result<std::vector<int>> ReadBetListAnswer(std::string_view text)
{
    auto envelopeData = ReadEnvelopeData(text);
    if (!envelopeData) return envelopeData.GetError();
    auto data = DataValue(envelopeData.Value());
    if (!data) return data.GetError();
    return Shell::ReadBetList(data.Value());
}

Engine::Result<PlayerResponseModel> ReadUserInfoAnswer(std::string_view text)
{
    auto envelopeData = ReadEnvelopeData(text);
    if (!envelopeData) return envelopeData.GetError();
    auto data = DataValue(envelopeData.Value());
    if (!data) return data.GetError();
    auto model = Engine::Json::FromValue<PlayerResponseModel>(data.Value());
    // An answer without a user is returned as a success with no balance checks, so callers must
    // test `user` before reading it.
    if (!model || !model->user) return model;
    if (const Engine::JsonValue* user = Member(data.Value(), "user")) {
        // Checked on the raw JSON: in the model a missing balance would be 0.0, the same as a real
        // balance of zero.
        if (auto numbers = Shell::RequireNumbers(*user, {"balance", "win_balance"}, Shell::Presence::Required);
            !numbers) {
            return numbers.GetError();
        }
    }
    if (auto money =
            Shell::CheckBalances({{"balance", model->user->balance}, {"win_balance", model->user->win_balance}});
        !money) {
        return money.GetError();
    }
    return model;
}

// Stops at the first value out of range; an item without rewards passes.
Engine::Result<void> CheckPayTable(const std::vector<GameInfoStatsItem>& items)
{
    for (const GameInfoStatsItem& item : items) {
        if (!item.rewards) continue;
        for (const GameInfoStatsRewardItem& reward : *item.rewards) {
            if (auto ok = Shell::CheckCount("a reward's symbol count", reward.amount, 30); !ok) return ok;
            if (auto ok = Shell::CheckMultiplier("a reward", reward.reward, 0.0); !ok) return ok;
        }
    }
    return {};
}

Engine::Result<BetResponseModel> ReadBetResponse(std::string_view text)
{
    auto envelopeData = ReadEnvelopeData(text);
    if (!envelopeData) return envelopeData.GetError();
    // Returned before the object test below, which would otherwise turn a null into an error.
    if (envelopeData->IsNull()) return BetResponseModel{};
    auto data = DataValue(envelopeData.Value());
    if (!data) return data.GetError();
    const Engine::JsonValue& value = data.Value();
    if (!value.IsObject()) return Engine::MakeError("the bet answer is not an object");

    BetResponseModel model;
    // At this point the balances may be absent, since a refusal need not carry them. They become
    // required further down, once the status is known.
    if (auto numbers = Shell::RequireNumbers(value, {"balance", "win_balance"}, Shell::Presence::Optional); !numbers)
        return numbers.GetError();
    if (auto r = ReadMember(value, "balance", model.balance); !r) return r.GetError();
    if (auto r = ReadMember(value, "win_balance", model.win_balance); !r) return r.GetError();
    if (auto r = ReadMember(value, "compute_data", model.compute_data); !r) return r.GetError();
    if (auto r = ReadMember(value, "jackpot_activation_time", model.jackpot_activation_time); !r) return r.GetError();
    if (auto r = ReadMember(value, "current_time", model.current_time); !r) return r.GetError();
    if (auto r = ReadMember(value, "jackpot_won_resp", model.jackpot_won_resp); !r) return r.GetError();
    // Applies to refusals as well, because it runs before the status is known. A missing jackpot
    // counts as 0.0.
    if (auto money = Ondrith::Common::CheckMoney(
            {{"balance", model.balance},
             {"win_balance", model.win_balance},
             {"jackpot_won_resp.value", model.jackpot_won_resp ? model.jackpot_won_resp->value : 0.0}});
        !money) {
        return money.GetError();
    }
    // What the constructor does with its arguments, then the answer's own status decides.
    if (model.compute_data) {
        // Overwrites whatever balances the result's own JSON held, so the machine sees the
        // top-level ones.
        model.compute_data->balance = model.balance;
        model.compute_data->winBalance = model.win_balance;
        const Engine::JsonValue* compute = Member(value, "compute_data");
        if (auto numbers = compute ? Shell::RequireNumbers(*compute, {"reward"}, Shell::Presence::Optional)
                                   : Engine::Result<void>();
            !numbers) {
            return numbers.GetError();
        }
        const Engine::JsonValue* result = compute ? Member(*compute, "compute_result") : nullptr;
        const Engine::JsonValue* reels = result ? Member(*result, "reelsData") : nullptr;
        const Engine::JsonValue* board = reels ? Member(*reels, "reels") : nullptr;
        // Records presence, which the parsed vector cannot show: "reels": [] gives true, while a
        // missing or null `reels` gives false, though both could leave the vector empty.
        model.compute_data->hasBoard = board && board->IsArray();
    }
    // The balance sets a default that an explicit status then replaces, so the order matters. A
    // balance of 12.5 without a status is accepted, and with "status": false it is refused. With
    // neither member the balance is 0.0 and the status true, and the required check below then
    // returns an error.
    model.status = model.balance >= 0.0;
    if (auto r = ReadMember(value, "status", model.status); !r) return r.GetError();
    // A play the answer accepts carries balances to show; a refusal's are not read.
    if (model.status) {
        if (auto numbers = Shell::RequireNumbers(value, {"balance", "win_balance"}, Shell::Presence::Required);
            !numbers) {
            return numbers.GetError();
        }
        if (auto money = Shell::CheckBalances({{"balance", model.balance}, {"win_balance", model.win_balance}});
            !money) {
            return money.GetError();
        }
        // An answer without a jackpot is checked as level 0 with value 0.0, so one call covers
        // both cases.
        const JackpotResponse jackpot = model.jackpot_won_resp.value_or(JackpotResponse{});
        if (auto won = Shell::CheckJackpotWin(jackpot.level, jackpot.value); !won) return won.GetError();
    }
    return model;
}

// The text is the result itself, with no envelope around it. hasBoard follows the same rule as in
// ReadBetResponse, so both sources can be treated alike.
Engine::Result<ComputeData> ReadComputeData(std::string_view text)
{
    auto parsed = Engine::JsonValue::Parse(text);
    if (!parsed) return parsed.GetError();
    auto data = Engine::Json::FromValue<ComputeData>(parsed.Value());
    if (!data) return data;
    const Engine::JsonValue* result = Member(parsed.Value(), "compute_result");
    const Engine::JsonValue* reels = result ? Member(*result, "reelsData") : nullptr;
    const Engine::JsonValue* board = reels ? Member(*reels, "reels") : nullptr;
    data->hasBoard = board && board->IsArray();
    return data;
}

Engine::Result<void> ValidateBoard(const ComputeData& data, int symbolCount)
{
    const ReelsData& r = data.compute_result.reelsData;
    // Has to come first: ValidateOne indexes these sizes by column for the result board and for
    // each step.
    if (r.size.size() != COLUMNS) return Engine::MakeError("the result has not six column sizes");
    for (int s : r.size) {
        if (s < 2 || s > 4) return Engine::MakeError("column size " + std::to_string(s) + " is not 2 to 4");
    }
    if (auto ok = ValidateOne(r, r.size, symbolCount, "the result board"); !ok) return ok;
    if (auto ok = CheckBoardValues(r, "the result board's"); !ok) return ok;
    for (std::size_t i = 0; i < r.respins.size(); ++i) {
        // Steps are numbered from 1 in errors, so respins[0] is reported as "cascade step 1".
        const std::string step = "cascade step " + std::to_string(i + 1);
        if (auto ok = ValidateOne(r.respins[i], r.size, symbolCount, step); !ok) return ok;
        if (auto ok = CheckBoardValues(r.respins[i], step + "'s"); !ok) return ok;
    }
    const BonusGameData& bonus = data.compute_result.bonusGamesData;
    if (auto ok = Shell::CheckAmounts({{"reward", static_cast<double>(data.reward)}}); !ok) return ok;
    if (auto ok = Shell::CheckCount("freeSpins", bonus.freeSpins, Shell::MAX_FREE_SPINS); !ok) return ok;
    return Shell::CheckMultiplier("the free spins' multiplier", bonus.multiplier, 0.0);
}

} // namespace Tarvolim::Cascade
