#pragma once

#include "engine/core/Result.h"
#include "engine/json/Json.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvolim::Cascade {

// The kind of a winning cell: a cell of a column, or one of the top reel.
enum class ColumnType { normal = 0, additional = 1 };
std::span<const Engine::JsonEnumName<ColumnType>> JsonEnumNames(ColumnType);

// One winning cell. For a column cell `column` is the column 0 to 5 and `row` counts from the
// top; for a top-reel cell `column` is the place 0 to 3 from the left and `row` is unused.
struct LineModel {
    int column = 0;
    int row = 0;
    int id = 0;
    ColumnType type = ColumnType::normal;
    friend bool operator==(const LineModel&, const LineModel&) = default;
    template <class F>
    void JsonFields(F& f)
    {
        f("column", column);
        f("row", row);
        f("id", id);
        f("type", type);
    }
};

struct Lines {
    std::vector<LineModel> line;
    int reward = 0;
    template <class F>
    void JsonFields(F& f)
    {
        f("line", line);
        f("reward", reward);
    }
};

// One board: a spin's result or one cascade step. Columns are listed from the top row down,
// the top reel from the left.
struct ReelsData {
    std::vector<int> size;
    std::vector<std::vector<int>> reels;
    std::vector<int> additionalReel;
    std::optional<std::vector<Lines>> lines;
    std::vector<ReelsData> respins;
    // Not read by the client: carried leniently.
    Engine::Lenient<int> multiplier = 1;
    template <class F>
    void JsonFields(F& f)
    {
        f("size", size);
        f("reels", reels);
        f("additionalReel", additionalReel);
        f("lines", lines);
        f("respins", respins);
        f("multiplier", multiplier);
    }
};

struct BonusGameData {
    bool scatterBonus = false;
    int freeSpins = 0;
    int multiplier = 0;
    template <class F>
    void JsonFields(F& f)
    {
        f("scatterBonus", scatterBonus);
        f("freeSpins", freeSpins);
        f("multiplier", multiplier);
    }
};

struct ComputeResult {
    ReelsData reelsData;
    BonusGameData bonusGamesData;
    template <class F>
    void JsonFields(F& f)
    {
        f("reelsData", reelsData);
        f("bonusGamesData", bonusGamesData);
    }
};

// A spin's result as the machine plays it; also the format of the local losing result.
struct ComputeData {
    ComputeResult compute_result;
    int reward = 0;
    double balance = 0.0;
    double winBalance = 0.0;
    // Whether the answer carried a board (compute_result.reelsData.reels).
    bool hasBoard = false;
    template <class F>
    void JsonFields(F& f)
    {
        f("compute_result", compute_result);
        f("reward", reward);
        f("balance", balance);
        f("winBalance", winBalance);
    }
};

struct JackpotResponse {
    int level = 0;
    double value = 0.0;
    template <class F>
    void JsonFields(F& f)
    {
        f("level", level);
        f("value", value);
    }
};

// The play and the buy-bonus answer. The top-level balances are copied into the result, and
// an answer without `status` is successful unless its balance is negative.
struct BetResponseModel {
    double balance = 0.0;
    double win_balance = 0.0;
    std::optional<ComputeData> compute_data;
    bool status = false;
    std::int64_t jackpot_activation_time = 0;
    std::int64_t current_time = 0;
    std::optional<JackpotResponse> jackpot_won_resp;
};

struct User {
    double balance = 0.0;
    double win_balance = 0.0;
    std::string message;
    template <class F>
    void JsonFields(F& f)
    {
        f("balance", balance);
        f("win_balance", win_balance);
        f("message", message);
    }
};

struct PlayerResponseModel {
    std::optional<User> user;
    template <class F>
    void JsonFields(F& f)
    {
        f("user", user);
    }
};

struct GameInfoStatsRewardItem {
    int amount = 0;
    float reward = 0.0f;
    template <class F>
    void JsonFields(F& f)
    {
        f("amount", amount);
        f("reward", reward);
    }
};

struct GameInfoStatsItem {
    std::optional<std::vector<GameInfoStatsRewardItem>> rewards;
    int id = 0;
    std::string type;
    template <class F>
    void JsonFields(F& f)
    {
        f("rewards", rewards);
        f("id", id);
        f("type", type);
    }
};

// The envelope's `data` as a JSON value, or an error when the answer is no envelope or has no
// `data`. A `data` that is JSON null comes back as null.
Engine::Result<Engine::JsonValue> ReadEnvelopeData(std::string_view text);

// Reads the envelope, then its `data` as T (the text of a string `data`, or the value itself).
template <class T>
Engine::Result<T> ParseJson(std::string_view text)
{
    auto data = ReadEnvelopeData(text);
    if (!data) return data.GetError();
    if (data->IsString()) return Engine::Json::Read<T>(data->AsString());
    return Engine::Json::FromValue<T>(data.Value());
}

// "getAvailableBets": the bet list in the envelope's `data`, JSON numbers only, every amount a
// stake (Shell::ReadBetList).
Engine::Result<std::vector<int>> ReadBetListAnswer(std::string_view text);
// "userInfo": the balances JSON numbers and money from 0 (Shell::CheckAmounts).
Engine::Result<PlayerResponseModel> ReadUserInfoAnswer(std::string_view text);
// The pay table of "getAvailableElements": every symbol count from 0 to 30 (the cells of the
// board) and every reward a multiple of the bet from 0 to Shell::MAX_MULTIPLIER.
Engine::Result<void> CheckPayTable(const std::vector<GameInfoStatsItem>& items);

// The play or buy-bonus answer, read in two passes. A `data` that is null gives an empty
// model (status false) without an error.
Engine::Result<BetResponseModel> ReadBetResponse(std::string_view text);

// A ComputeData from its own JSON (the local losing result of the data bundle).
Engine::Result<ComputeData> ReadComputeData(std::string_view text);

// Whether every board of `data` (the result and its steps) is one the machine can show: six
// columns of 2 to 4 cells matching their sizes, four top-reel cells and symbol ids below
// `symbolCount`; and whether its values are in range: the reward and each line's reward money
// from 0 (a board's own multiplier is not read), the free spins a count to
// Shell::MAX_FREE_SPINS and their multiplier 0 to Shell::MAX_MULTIPLIER. The error names the
// first fault.
Engine::Result<void> ValidateBoard(const ComputeData& data, int symbolCount);

} // namespace Tarvolim::Cascade
