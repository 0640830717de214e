#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tarvolim::Slots {

// Answers of the payline backend, read with keys matched without regard to case. Money is in
// entries.

struct PlayerResponseUser {
    double balance = 0.0;
    double win_balance = 0.0;
    std::string message;
    template <class F>
    void JsonFields(F& f) { f("balance", balance); f("win_balance", win_balance); f("message", message); }
};

// userInfo.
struct PlayerResponseModel {
    std::optional<PlayerResponseUser> user;
    template <class F>
    void JsonFields(F& f) { f("user", user); }
};

struct JackpotResponse {
    int level = 0;
    double value = 0.0;
    template <class F>
    void JsonFields(F& f) { f("level", level); f("value", value); }
};

// The bet outcome, carried as JSON text in `betJson`. A balance the answer does not carry
// (absent or null) is empty.
struct BetResponseModel {
    std::string id;
    std::optional<double> balance;
    std::optional<double> win_balance;
    double rtp = 0.0;
    bool status = false;
    std::int64_t jackpot_activation_time = 0;
    std::int64_t current_time = 0;
    std::optional<JackpotResponse> jackpot_won_resp;
    template <class F>
    void JsonFields(F& f)
    {
        f("id", id); f("balance", balance); f("win_balance", win_balance); f("rtp", rtp); f("status", status);
        f("jackpot_activation_time", jackpot_activation_time); f("current_time", current_time);
        f("jackpot_won_resp", jackpot_won_resp);
    }
};

// The bet answer: two JSON texts.
struct SlotBackendResponseModel {
    std::string matrixJson;
    std::string betJson;
    template <class F>
    void JsonFields(F& f) { f("matrixJson", matrixJson); f("betJson", betJson); }
};

struct GameInfoStatsRewardItem {
    int count = 0;
    int money = 0;
    template <class F>
    void JsonFields(F& f) { f("count", count); f("money", money); }
};

struct GameInfoStatsItem {
    std::vector<GameInfoStatsRewardItem> rewards;
    int id = 0;
    int type = 0;
    template <class F>
    void JsonFields(F& f) { f("rewards", rewards); f("id", id); f("type", type); }
};

// getAvailableBetMultipliers: the pay table the info popup shows.
struct GameInfoStatsModel {
    std::vector<GameInfoStatsItem> itemsRewards;
    // One per bet index; some backends send fractions.
    std::vector<double> multipliers;
    template <class F>
    void JsonFields(F& f) { f("itemsRewards", itemsRewards); f("multipliers", multipliers); }
};

} // namespace Tarvolim::Slots
