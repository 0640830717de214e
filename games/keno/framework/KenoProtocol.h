#pragma once

#include "engine/core/Result.h"
#include "engine/json/JsonValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tarvolim::Keno {

// The numbers of the board.
constexpr int MIN_NUMBER = 1;
constexpr int MAX_NUMBER = 80;
// The numbers a round may pick.
constexpr int MIN_PICKS = 4;
constexpr int MAX_PICKS = 10;

// One round's bet as the round controller asks for it.
struct BetModel {
    int id = 1;                  // not sent
    int bet = 0;                 // the index into the server's bet list, never the amount
    std::vector<int> betNumbers; // the picks in pick order
    // Ids of the multiplier items still to collect; nothing outside the bonus (sent as null).
    std::optional<std::vector<int>> multipliersList;
    int CurrentMultiplier = 1;
    bool freeBet = false;
};

// Why a round brought no draw: no usable answer came (the transport failed or timed out, the
// server answered with an error status, or its answer could not be read), so the server may
// have booked the round; or the server's answer refused the round.
enum class BetFailure { Lost, Refused };

// One round's result as the server answered it. Balances and the win are whole entries.
struct ResponceModel {
    int id = 0;
    std::int64_t balance = 0;
    double winBalance = 0.0;
    std::int64_t payOut = 0;
    std::vector<int> winNumbers; // the draw, in drawing order
    // The numbers that count as bonus balls when picked; nothing when the answer has none.
    std::optional<std::vector<int>> bonusGameNumbers;
    // Cell number -> multiplier item id, in the answer's order.
    std::vector<std::pair<int, int>> multiplierValue;
    double rtp = 0.0;
    bool status = false;
    std::int64_t current_time = 0;
};

// The account values every request carries.
struct KenoAccount {
    std::string userId;
    std::string token;
    int rtp = 0;
};

// Request bodies, keys in send order.
Engine::JsonValue UserInfoRequest(const KenoAccount& account);
// The refresh after a lobby purchase: requestType before api.
Engine::JsonValue UserInfoRefreshRequest(const KenoAccount& account);
Engine::JsonValue GetAvailableBetsRequest(const std::string& uuid, const KenoAccount& account);
Engine::JsonValue GetPayoutTableRequest(const std::string& uuid, const KenoAccount& account);
// The bet with `keys` in order; a key the bet does not know is left out.
struct BetIdentity {
    std::string uuid;
    std::int64_t gameId = 1;
    std::string gameUniqueCode;
};
Engine::JsonValue BetRequest(const std::vector<std::string>& keys, const BetIdentity& identity,
                             const KenoAccount& account, const BetModel& model);

// The fortune wheel's and the vault's requests. The payout lists go with the bet index.
Engine::JsonValue GetWheelOfFortunePayoutsRequest(const std::string& uuid, const KenoAccount& account, int betIndex);
Engine::JsonValue GetMinigamePayoutsRequest(const std::string& uuid, const KenoAccount& account, int betIndex);
Engine::JsonValue CalculateWheelOfFortuneRequest(const BetIdentity& identity, const KenoAccount& account,
                                                 int multiplier, int betIndex);
// `selection`: the indexes of the picked entries of the vault payout list.
Engine::JsonValue CalculateMinigameRequest(const BetIdentity& identity, const KenoAccount& account,
                                           const std::vector<int>& selection, int betIndex);

// A wheel spin's or a vault's answer: the reward, whether the wheel caught (the vault
// follows) and the server's new win balance. An answer whose `status` is false is refused.
struct BonusAnswer {
    std::int64_t reward = 0;
    bool isBonus = false;
    double currentWinBalance = 0.0;
};
Engine::Result<BonusAnswer> ReadBonusAnswer(std::string_view text);

// The balances of a "userInfo" answer's `user`; nothing when it has none.
struct UserBalances {
    double balance = 0.0;
    double winBalance = 0.0;
};
Engine::Result<std::optional<UserBalances>> ReadUserInfoAnswer(std::string_view text);
// "getAvailableBets": the bet amounts (Shell::ReadBetList: JSON numbers, each a stake).
Engine::Result<std::vector<int>> ReadBetListAnswer(std::string_view text);
// The wheel's and the vault's payout lists: whole numbers from 0.
Engine::Result<std::vector<int>> ReadPayoutListAnswer(std::string_view text);
// "getPayoutTable": row n-1 for n picks, column j-1 the multiple for j hits, each from 0; a
// table without a row of at least n pays for each n from MIN_PICKS to MAX_PICKS is refused.
Engine::Result<std::vector<std::vector<int>>> ReadPayoutTableAnswer(std::string_view text);
// "bet": the round's result. Member names are matched without regard to case. An answer that
// is not of this shape, names a drawn number, bonus number or multiplier cell outside the
// board or twice, a multiplier cell that is not a decimal number, a negative reward or
// balance, or accepts the round without a balance, is refused.
Engine::Result<ResponceModel> ReadBetAnswer(std::string_view text);

} // namespace Tarvolim::Keno
