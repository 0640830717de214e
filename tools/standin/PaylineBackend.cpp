/*
 * Answers a slot game's requests with JSON: its start-up tables, a player's balances and the
 * results of bets. A backend holds one game's tables and gives no answer to a request that belongs
 * to another game on the same route. A bet is checked first, then its stops are scripted, held or
 * drawn, ComputeWinLines prices them, flags and free-spin counts are updated, and the balances
 * move last. Players, scripted spins and the random source live in the shared StandinState, while
 * bet ids and free-spin claims stay with the game's own backend. The functions at the end build
 * the game tables and list them in an order that matters.
 */
#include "tools/standin/PaylineBackend.h"

#include "tools/standin/Routes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace Standin {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Ceiling for a bet's multiplier; MostMultiplier raises it when a pick prize goes higher.
constexpr int MAX_MULTIPLIER = 100;
constexpr int ZERO_WIN_DRAWS = 64;

// Takes ordered_json because that type writes keys in the order they were set, where plain json
// would sort them by name.
BackendAnswer Answer(const ordered_json& body) { return BackendAnswer{200, body.dump(), "application/json"}; }

BackendAnswer Refusal(const std::string& message) { return BackendRefusal(message); }

// The second remainder is for negative indexes, since % keeps the sign of its left operand: -1 on
// a strip of 32 gives -1, then 31, then 31. The length must not be zero.
int Wrap(int index, int length) { return ((index % length) + length) % length; }

bool IsWild(const PaylineGameData& game, int symbol)
{
    for (int w : game.wildSymbols) {
        if (w == symbol) return true;
    }
    return false;
}

// The count must match a table entry exactly. A run of 2 pays 0 when the table starts at 3, and a
// symbol without a row also pays 0.
int PayOf(const PaylineGameData& game, int symbol, int count)
{
    auto it = game.pays.find(symbol);
    if (it == game.pays.end()) return 0;
    auto pay = it->second.find(count);
    return pay == it->second.end() ? 0 : pay->second;
}

// Shortest text that reads back as the same double ("25", "2.5").
std::string Number(double value)
{
    // The shortest form of a double is far below 64 characters, so the fallback text is not
    // expected in practice.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string CellText(const PaylineCell& c)
{
    return std::to_string(c.num) + "," + std::to_string(c.col) + "," + std::to_string(c.pos);
}

// The request's integer array of `size` entries (`size` times `fill` when absent or null), or
// nothing when it has another shape.
std::optional<std::vector<int>> IntArray(const json& body, const char* key, std::size_t size, int fill)
{
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) return std::vector<int>(size, fill);
    if (!it->is_array() || it->size() != size) return std::nullopt;
    std::vector<int> out;
    for (const json& v : *it) {
        if (!v.is_number_integer()) return std::nullopt;
        out.push_back(v.get<int>());
    }
    return out;
}

// An absent key, a null and a value of the wrong type all give nothing, so callers can either
// refuse or use value_or. The bool case has to be tested before the integral one, because bool is
// an integral type too and would otherwise be asked to be a JSON number.
template <class T>
std::optional<T> Field(const json& body, const char* key)
{
    auto it = body.find(key);
    if (it == body.end()) return std::nullopt;
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) return std::nullopt;
    } else if constexpr (std::is_integral_v<T>) {
        if (!it->is_number_integer()) return std::nullopt;
    } else {
        if (!it->is_string()) return std::nullopt;
    }
    return it->get<T>();
}

// The player the request's token belongs to; a user_id that is not that player's refuses it.
Player* RequestPlayer(const json& body, StateData& data)
{
    // The token decides who the player is; user_id can only contradict it. A request without
    // user_id is accepted on the token alone.
    Player* p = data.FindByToken(body.value("token", std::string()));
    if (!p) return nullptr;
    auto userId = body.find("user_id");
    if (userId != body.end()) {
        if (userId->is_string() && userId->get<std::string>() != std::to_string(p->userId)) return nullptr;
        if (userId->is_number_integer() && userId->get<std::int64_t>() != p->userId) return nullptr;
    }
    return p;
}

// One game's request handling together with what it remembers between bets. The per-player maps
// and the bet counter are changed only inside callbacks passed to StandinState::With, and new code
// that uses them should stay there as well.
class PaylineBackend {
public:
    PaylineBackend(StandinState& state, PaylineGameData game) : _state(&state), _game(std::move(game)) {}

    // Returning nothing means the request is not this game's, while a refusal is a real answer.
    // The order counts: type, JSON shape, game code and pinned keys settle ownership before
    // anything is refused.
    std::optional<BackendAnswer> Handle(const BackendRequest& request)
    {
        const std::string& type = request.requestType;
        if (type != "userInfo" && type != "getInitialMatrix" && type != "getAvailableBets" && type != "bet" &&
            type != "getAvailableBetMultipliers") {
            return std::nullopt;
        }
        // With the last argument false a parse error gives a discarded value instead of an
        // exception. That value is not an object, so broken JSON ends at the next check.
        const json body = json::parse(request.json, nullptr, false);
        if (!body.is_object()) return std::nullopt;
        // A route serves several games: a bet names its game, other requests carry the keys
        // their game pins.
        if (auto code = body.find("game_unique_code"); code != body.end() && *code != _game.gameUniqueCode) {
            return std::nullopt;
        }
        // A game with pinned keys leaves a start-up request without them to the games that pin
        // none. Bets skip this test because they carry a game code, so a bet that lacks the key
        // goes on to be refused by MisplacedKey.
        if (type != "bet" && !_game.pinnedKeys.empty() && !CarriesAPinnedKey(body, type)) return std::nullopt;
        if (auto misplaced = MisplacedKey(request.json, type)) {
            // A refused bet is answered in the shape of a bet result with the player's balances,
            // so the player has to be looked up first. The other request types get the plain
            // refusal.
            if (type != "bet") return Refusal(*misplaced);
            const std::int64_t now = _state->Now();
            return _state->With([&](StateData& data) {
                Player* p = RequestPlayer(body, data);
                if (!p) return Refusal("Invalid token");
                return RefusedBet(*p, now, Field<int>(body, "rtp").value_or(0), *misplaced);
            });
        }
        // The reel strips and the bet amounts are the same for all players, so these two answers
        // are given without looking at the token.
        if (type == "getInitialMatrix") return Answer(ordered_json(_game.strips));
        if (type == "getAvailableBets") return Answer(ordered_json(_game.bets));
        const std::int64_t now = _state->Now();
        return _state->With([&](StateData& data) {
            Player* p = RequestPlayer(body, data);
            if (!p) return Refusal("Invalid token");
            if (type == "userInfo") return UserInfo(*p);
            if (type == "getAvailableBetMultipliers") return Multipliers();
            return Bet(body, data, *p, now);
        });
    }

private:
    bool CarriesAPinnedKey(const json& body, const std::string& type) const
    {
        for (const PaylineGameData::PinnedKey& pin : _game.pinnedKeys) {
            if (pin.requestType == type && body.contains(pin.key)) return true;
        }
        return false;
    }

    // Why the request's pinned keys are wrong, or nothing when they are right.
    std::optional<std::string> MisplacedKey(const std::string& text, const std::string& type) const
    {
        // The text is parsed a second time because the plain json object in Handle sorts its keys
        // and has lost their places. Handle has already made sure that the text is a JSON object.
        const ordered_json body = ordered_json::parse(text, nullptr, false);
        for (const PaylineGameData::PinnedKey& pin : _game.pinnedKeys) {
            if (pin.requestType != type) continue;
            std::size_t position = 0;
            bool found = false;
            for (auto it = body.begin(); it != body.end(); ++it, ++position) {
                if (it.key() != pin.key) continue;
                found = true;
                // Places count from 0, so a pin at place 16 must be the seventeenth key of the
                // request. The type is tested before the value is read, since get<int> throws on a
                // string.
                if (position != pin.position || !it->is_number_integer() || it->get<int>() != pin.value) {
                    return pin.key + " is not " + std::to_string(pin.value) + " at place " + std::to_string(pin.position);
                }
            }
            if (!found) return pin.key + " is missing";
        }
        return std::nullopt;
    }

    BackendAnswer UserInfo(const Player& p) const
    {
        ordered_json j;
        // The casts to double make the balances JSON floats: 500 is written as 500.0.
        j["user"] = {{"balance", static_cast<double>(p.balance)},
                     {"win_balance", static_cast<double>(p.winBalance)},
                     {"message", ""}};
        return Answer(j);
    }

    // Turns the pay table into one item per symbol. A symbol 0 that pays 5 for a run of 3 gives a
    // reward with count 3 and money 5 under id 0. The multipliers go out as a plain list, indexed
    // like the bets.
    BackendAnswer Multipliers() const
    {
        ordered_json items = ordered_json::array();
        for (const auto& [symbol, rows] : _game.pays) {
            ordered_json rewards = ordered_json::array();
            for (const auto& [count, money] : rows) rewards.push_back({{"count", count}, {"money", money}});
            items.push_back({{"rewards", rewards}, {"id", symbol}, {"type", 0}});
        }
        ordered_json j;
        j["itemsRewards"] = items;
        j["multipliers"] = _game.multipliers;
        return Answer(j);
    }

    // Reads the player's balances at the moment of the call, so the caller decides by its order of
    // steps whether a stake or a win is already in them. The jackpot key is left out when there is
    // none.
    static ordered_json Outcome(const Player& p, bool status, std::int64_t now, const std::optional<Jackpot>& jackpot,
                                int rtp, std::int64_t betId)
    {
        ordered_json j;
        j["id"] = std::to_string(betId);
        j["balance"] = static_cast<double>(p.balance);
        j["win_balance"] = static_cast<double>(p.winBalance);
        j["rtp"] = rtp;
        j["status"] = status;
        j["jackpot_activation_time"] = now;
        j["current_time"] = now;
        if (jackpot) j["jackpot_won_resp"] = {{"level", jackpot->level}, {"value", static_cast<double>(jackpot->value)}};
        return j;
    }

    // Moves no balance. The client sees status false and an empty matrixJson, while the reason
    // goes to the log alone. A refusal uses up a bet id like a played bet, and betJson is JSON
    // text inside the JSON answer.
    BackendAnswer RefusedBet(const Player& p, std::int64_t now, int rtp, const std::string& why)
    {
        StandinLog("payline " + _game.route + ": bet refused: " + why);
        ordered_json j;
        j["matrixJson"] = "";
        j["betJson"] = Outcome(p, false, now, std::nullopt, rtp, ++_betCount).dump();
        return Answer(j);
    }

    // Plays one bet. All the refusals come before the stake is taken, so a refused bet costs the
    // player nothing; a new check therefore belongs above the line that subtracts the stake.
    BackendAnswer Bet(const json& body, StateData& data, Player& p, std::int64_t now)
    {
        const int reels = static_cast<int>(_game.strips.size());
        const int rtp = Field<int>(body, "rtp").value_or(0);
        std::optional<ScriptedSpin> script;
        // Scripted spins queue up per route, not per game. The front one is taken off before the
        // bet is checked, so it is used up even when the bet is then refused.
        if (auto it = data.scriptedSpins.find(_game.route); it != data.scriptedSpins.end() && !it->second.empty()) {
            script = std::move(it->second.front());
            it->second.pop_front();
        }
        if (script && script->refuse) return RefusedBet(p, now, rtp, "scripted");
        // Handle lets a bet without a game code through, and this is where it is refused: an empty
        // optional never equals a string.
        if (Field<std::string>(body, "game_unique_code") != _game.gameUniqueCode) {
            return RefusedBet(p, now, rtp, "no such game_unique_code on this route");
        }

        const auto betIndex = Field<int>(body, "bet");
        const auto lines = Field<int>(body, "linesCount");
        const auto multiplier = Field<int>(body, "multiplier");
        const auto freeSpin = Field<bool>(body, "freeSpin");
        // The defaults work together: without bonusLine no reel is held, and without resultLine a
        // held reel finds -1, which the range check below refuses.
        const auto resultLine = IntArray(body, "resultLine", static_cast<std::size_t>(reels), -1);
        const auto bonusLine = IntArray(body, "bonusLine", static_cast<std::size_t>(reels), 0);
        if (!betIndex || *betIndex < 0 || *betIndex >= static_cast<int>(_game.bets.size())) {
            return RefusedBet(p, now, rtp, "no such bet index");
        }
        if (!lines || *lines < 1 || *lines > static_cast<int>(_game.lines.size())) {
            return RefusedBet(p, now, rtp, "linesCount out of range");
        }
        if (!multiplier || *multiplier < 1 || *multiplier > MostMultiplier()) {
            return RefusedBet(p, now, rtp, "multiplier out of range");
        }
        if (!resultLine || !bonusLine) return RefusedBet(p, now, rtp, "resultLine and bonusLine need one entry per reel");
        const bool serverFreeSpins = !_game.freeSpinsByShells.empty();
        if (_game.pickBonus) {
            // This call also records the claim as a spin of the round, so it must run once per
            // bet.
            if (auto refused = CheckPickClaim(p.userId, freeSpin.value_or(false), *multiplier)) {
                return RefusedBet(p, now, rtp, *refused);
            }
        }
        // Looking up an unknown player creates a count of 0, so a player with no flagged round is
        // refused here.
        if (_game.freeGamesPerFlag > 0 && freeSpin.value_or(false) && _flaggedRounds[p.userId] <= 0) {
            return RefusedBet(p, now, rtp, "a free game claimed outside a flagged round");
        }
        if (serverFreeSpins) {
            // The free spins are the server's own: a client cannot claim one or raise its pay.
            const bool free = freeSpin.value_or(false);
            if (free && _freeSpinsLeft[p.userId] <= 0) return RefusedBet(p, now, rtp, "no free spins left");
            // The multiplier has to be exactly the game's own: freeSpinMultiplier on a free spin
            // and 1 on a paid one.
            if (*multiplier != (free ? _game.freeSpinMultiplier : 1)) return RefusedBet(p, now, rtp, "multiplier");
        }

        Entries stake = 0;
        if (!freeSpin.value_or(false)) {
            // The stake depends on the bet index, the jackpot option and the fee. Neither
            // linesCount nor held reels change it.
            stake = StakeFor(_game.bets[static_cast<std::size_t>(*betIndex)],
                             Field<bool>(body, "jackpotStatus").value_or(false), data.globalFee);
            if (stake > p.balance) return RefusedBet(p, now, rtp, "balance below the stake");
        }

        PaylineSpin spin;
        spin.betIndex = *betIndex;
        spin.multiplier = *multiplier;
        spin.freeSpin = freeSpin.value_or(false);
        // Scripted stops replace both the held reels and the random draw. A script without stops
        // still leaves the reels to the branch below, so it can set flags or a jackpot on a random
        // spin.
        if (script && !script->stops.empty()) {
            if (static_cast<int>(script->stops.size()) != reels) return RefusedBet(p, now, rtp, "scripted stops");
            spin.stops = script->stops;
        } else {
            for (int r = 0; r < reels; ++r) {
                const int length = static_cast<int>(_game.strips[static_cast<std::size_t>(r)].size());
                const int held = (*resultLine)[static_cast<std::size_t>(r)];
                if ((*bonusLine)[static_cast<std::size_t>(r)] == 1) {
                    if (held < 0 || held >= length) return RefusedBet(p, now, rtp, "held reel without a stop index");
                    spin.stops.push_back(held);
                } else {
                    // Both bounds are inclusive, hence length - 1.
                    spin.stops.push_back(std::uniform_int_distribution<int>(0, length - 1)(data.random));
                }
            }
        }
        // Scripted stops may lie outside the strip: on 32 entries 33 becomes 1 and -1 becomes 31.
        // Held and drawn stops are in range already and stay as they are.
        for (int r = 0; r < reels; ++r) {
            spin.stops[static_cast<std::size_t>(r)] =
                Wrap(spin.stops[static_cast<std::size_t>(r)], static_cast<int>(_game.strips[static_cast<std::size_t>(r)].size()));
        }
        spin.winLines = PaidLines(spin, *lines);
        // When the request sets this flag on a free spin, a draw without a win is replaced by a
        // new one until a line pays. Scripted stops are exempt, so a scripted loss stays a loss.
        if (_game.zeroWinRule && spin.freeSpin && Field<bool>(body, "zeroWinInFreeSpins").value_or(false) &&
            !(script && !script->stops.empty())) {
            // A bounded number of draws: a table without any win keeps the last one.
            for (int draw = 0; draw < ZERO_WIN_DRAWS && spin.winLines.empty(); ++draw) {
                for (int r = 0; r < reels; ++r) {
                    const int length = static_cast<int>(_game.strips[static_cast<std::size_t>(r)].size());
                    spin.stops[static_cast<std::size_t>(r)] =
                        std::uniform_int_distribution<int>(0, length - 1)(data.random);
                }
                spin.winLines = PaidLines(spin, *lines);
            }
        }
        for (const PaylineWinLine& l : spin.winLines) spin.reward += l.winValue;
        for (int r = 0; r < reels; ++r) {
            const auto& strip = _game.strips[static_cast<std::size_t>(r)];
            const int stop = spin.stops[static_cast<std::size_t>(r)];
            // Looks at the stop and its two neighbours. With the bonus symbol at index 11 of a
            // strip, the stops 10, 11 and 12 show it, and the shell records index 11 each time.
            // The flags below rest on this list, so it has to be complete first.
            for (int row = -1; row <= 1; ++row) {
                const int pos = Wrap(stop + row, static_cast<int>(strip.size()));
                if (strip[static_cast<std::size_t>(pos)] == _game.bonusSymbol) spin.shells.push_back({_game.bonusSymbol, r, pos});
            }
        }
        if (serverFreeSpins) FlagFreeSpins(spin, p.userId);
        if (_game.pickBonus && static_cast<int>(spin.shells.size()) >= _game.pickBonus->flagShells) {
            spin.isBonusGame = 1;
            // A paid spin has already had its old round cleared by CheckPickClaim, so the flag set
            // here survives until the next bet. During a free spin the flag extends the running
            // round if the game adds spins, and otherwise starts a new one.
            PickRound& round = _pickRounds[p.userId];
            if (spin.freeSpin && _game.pickBonus->spinsAddedInRound > 0) {
                round.extraSpins += _game.pickBonus->spinsAddedInRound;
            } else {
                round = PickRound{true, 0, 0, 0};
            }
        }
        if (script && script->isBonusGame == 1) spin.isBonusGame = 1;
        // Games that send the scatter flag carry it in every result, as 0 without a script. For
        // other games it stays unset, and WriteSpinResult leaves the key out unless the reel count
        // below sets it.
        if (_game.sendsScatterFlag) spin.isScatterBonus = script ? script->isScatterBonus : 0;
        // A scripted spin skips this count, so its stops cannot raise a flag here that the script
        // did not ask for.
        if (!script && _game.featureFlagReels > 0) {
            if (ReelsShowing(spin, _game.scatterSymbol) >= _game.featureFlagReels) spin.isScatterBonus = 1;
            if (ReelsShowing(spin, _game.bonusSymbol) >= _game.featureFlagReels) spin.isBonusGame = 1;
        }
        if (_game.freeGamesPerFlag > 0) {
            // Runs after all flags are set. A free spin uses one game, a paid spin drops what was
            // left, and a flag adds a new batch: with 10 per flag, a flagged free game at 4 left
            // ends at 13. The earlier refusal keeps the count from going below zero.
            int& left = _flaggedRounds[p.userId];
            left = spin.freeSpin ? left - 1 : 0;
            if (spin.isBonusGame == 1 || spin.isScatterBonus.value_or(0) == 1) left += _game.freeGamesPerFlag;
        }

        // The bet outcome shows the stake taken; the spin result also the win, which the
        // game shows when the reels stop.
        p.balance -= stake;
        // With a balance of 1000, a stake of 50 and a win of 25, this shows 950 and the old win
        // balance, while the spin result written below shows 950 and 25 more.
        ordered_json outcome = Outcome(p, true, now, script ? script->jackpotWon : std::nullopt, rtp, ++_betCount);
        // Wins go to the win balance and stakes come out of the balance. The reward is rounded to
        // a whole amount, halves away from zero.
        p.winBalance += static_cast<Entries>(std::llround(spin.reward));
        if (script && script->jackpotWon) p.winBalance += script->jackpotWon->value;
        ordered_json j;
        // A scripted matrixJson is sent as it stands, but the balances have still moved by the
        // spin computed here.
        j["matrixJson"] = script && script->matrixJson
                              ? *script->matrixJson
                              : WriteSpinResult(spin, static_cast<double>(p.balance), static_cast<double>(p.winBalance));
        j["betJson"] = outcome.dump();
        return Answer(j);
    }

    // How many reels show `symbol` in their window at the spin's stops.
    int ReelsShowing(const PaylineSpin& spin, int symbol) const
    {
        // Counts reels, not symbols: a reel that shows the symbol twice adds one.
        int reels = 0;
        for (std::size_t r = 0; r < _game.strips.size(); ++r) {
            const auto window = WindowOf(_game.strips[r], spin.stops[r]);
            if (std::find(window.begin(), window.end(), symbol) != window.end()) ++reels;
        }
        return reels;
    }

    // The win lines of the spin's stops, of the lines the player bet on.
    std::vector<PaylineWinLine> PaidLines(const PaylineSpin& spin, int lines) const
    {
        // All the game's lines are priced first, then those from index `lines` on are dropped. A
        // bet on 5 lines keeps the indexes 0 to 4.
        std::vector<PaylineWinLine> paid = ComputeWinLines(_game, spin.stops, spin.betIndex, spin.multiplier);
        std::erase_if(paid, [&](const PaylineWinLine& l) { return l.lineIndex >= lines; });
        return paid;
    }

    // A free spin uses one of the player's; a result whose bonus symbols the table holds
    // carries the flag, grants its spins and pays its scatter amount.
    void FlagFreeSpins(PaylineSpin& spin, std::int64_t userId)
    {
        // Bet has refused a free spin with none left, so the decrement cannot take the count below
        // zero. Spins won by this result are added afterwards.
        int& left = _freeSpinsLeft[userId];
        if (spin.freeSpin) --left;
        const int shells = static_cast<int>(spin.shells.size());
        if (auto pay = _game.shellPays.find(shells); pay != _game.shellPays.end()) {
            // The scatter amount scales with the bet amount itself, not with the line multiplier:
            // a pay of 2 at a bet of 50 with multiplier 3 adds 300.
            spin.reward += static_cast<double>(pay->second) * _game.bets[static_cast<std::size_t>(spin.betIndex)] *
                           spin.multiplier;
        }
        for (const auto& [count, spins] : _game.freeSpinsByShells) {
            if (count == shells) {
                spin.isBonusGame = 1;
                left += spins;
            }
        }
    }

    // The highest multiplier a bet may name: the pick prizes' highest where the client draws
    // them.
    int MostMultiplier() const
    {
        // Prizes can raise the limit but not lower it: a prize of 250 allows 250, while a highest
        // prize of 20 leaves 100. CheckPickClaim then refuses the values that no prize gives.
        int most = MAX_MULTIPLIER;
        if (_game.pickBonus) {
            for (const auto& prize : _game.pickBonus->prizes) most = std::max(most, prize.multiplier);
        }
        return most;
    }

    // What a player may claim after a pick the backend did not see.
    struct PickRound {
        // Set when a result carries the bonus flag, cleared by the next accepted paid spin.
        bool flagged = false;
        int multiplier = 0; // 0: no spin claimed yet since the flag
        int spins = 0;
        int extraSpins = 0; // added by flags during the round
    };

    // Why a bet's claim of free spins or a multiplier is refused; none when it may be played.
    std::optional<std::string> CheckPickClaim(std::int64_t userId, bool freeSpin, int multiplier)
    {
        // Bet calls this only for games with a pickBonus, which the dereference below relies on.
        // State changes only on the paths that accept the claim.
        PickRound& round = _pickRounds[userId];
        if (!freeSpin) {
            if (multiplier != 1) return "a multiplier without a free spin";
            // A paid spin ends whatever was left of a claim.
            round = PickRound{};
            return std::nullopt;
        }
        if (!round.flagged) return "a free spin claimed without a flagged result";
        const auto& prizes = _game.pickBonus->prizes;
        // Several prizes may share a multiplier, and the one drawn is not known here, so the one
        // with the most spins sets the limit. Zero also stands for no match.
        int most = 0;
        for (const auto& prize : prizes) {
            if (prize.multiplier == multiplier) most = std::max(most, prize.mostSpins);
        }
        if (most == 0) return "a multiplier no prize gives";
        // The first accepted claim fixes the multiplier for the rest of the round.
        if (round.multiplier != 0 && round.multiplier != multiplier) return "the multiplier changed during the round";
        // With a prize of 10 spins and 5 added during the round, the fifteenth claim passes and
        // the sixteenth is refused.
        if (round.spins + 1 > most + round.extraSpins) return "more free spins than a prize gives";
        round.multiplier = multiplier;
        ++round.spins;
        return std::nullopt;
    }

    StandinState* _state;
    PaylineGameData _game;
    std::map<std::int64_t, PickRound> _pickRounds; // by player id, pick-bonus games only
    // Source of the bet ids, raised before use, so the first is 1. Each game's backend counts for
    // itself, so two games can give out the same id.
    std::int64_t _betCount = 0;
    std::map<std::int64_t, int> _freeSpinsLeft;  // by player id, server-flagged games only
    std::map<std::int64_t, int> _flaggedRounds;  // free games left by player id, tracked rounds only
};

} // namespace

// The stop is the second entry of the window: stop 0 on a strip of 32 starts it with the indexes
// 31, 0 and 1. The strip must not be empty, because its length is the divisor in Wrap.
std::array<int, WINDOW_ROWS> WindowOf(const std::vector<int>& strip, int stop)
{
    const int length = static_cast<int>(strip.size());
    std::array<int, WINDOW_ROWS> window{};
    for (int row = 0; row < WINDOW_ROWS; ++row) {
        window[static_cast<std::size_t>(row)] = strip[static_cast<std::size_t>(Wrap(stop + row - 1, length))];
    }
    return window;
}

// Prices every line of the game from the leftmost reel. A line holds one row offset per reel, and
// the symbol at stop plus offset is its cell there. Results come in rising line order, and lines
// without a pay are left out.
std::vector<PaylineWinLine> ComputeWinLines(const PaylineGameData& game, const std::vector<int>& stops, int betIndex,
                                            int multiplier)
{
    std::vector<PaylineWinLine> out;
    const int reels = static_cast<int>(std::min(stops.size(), game.strips.size()));
    // The multiplier table runs parallel to the bets: in the respin tables the bet of 100 at index
    // 5 has multiplier 10. An index outside the table counts as 1.
    const int lineMultiplier =
        betIndex >= 0 && betIndex < static_cast<int>(game.multipliers.size()) ? game.multipliers[static_cast<std::size_t>(betIndex)] : 1;
    for (std::size_t index = 0; index < game.lines.size(); ++index) {
        const std::vector<int>& rows = game.lines[index];
        std::vector<PaylineCell> cells;
        for (int r = 0; r < reels && r < static_cast<int>(rows.size()); ++r) {
            const auto& strip = game.strips[static_cast<std::size_t>(r)];
            const int pos = Wrap(stops[static_cast<std::size_t>(r)] + rows[static_cast<std::size_t>(r)], static_cast<int>(strip.size()));
            cells.push_back({strip[static_cast<std::size_t>(pos)], r, pos});
        }
        // The empty test has to come first, since front() on an empty vector is undefined.
        if (cells.empty() || cells.front().num == game.bonusSymbol) continue;
        // The run of a paying symbol with wilds standing in, and the run of wilds alone.
        int lead = -1;
        // The first symbol that is not wild leads the line. If all cells are wild, lead stays -1
        // and the wilds' own pay alone decides.
        for (const PaylineCell& c : cells) {
            if (!IsWild(game, c.num)) {
                lead = c.num;
                break;
            }
        }
        int run = 0;
        while (run < static_cast<int>(cells.size()) &&
               (cells[static_cast<std::size_t>(run)].num == lead || IsWild(game, cells[static_cast<std::size_t>(run)].num))) {
            ++run;
        }
        int wildRun = 0;
        while (wildRun < static_cast<int>(cells.size()) && IsWild(game, cells[static_cast<std::size_t>(wildRun)].num)) ++wildRun;
        // Both readings of a line are priced and the better one counts. With the respin pays, 9 9
        // 9 0 0 is five 0s for 25 or three wilds for 100, so it pays 100 and lists three cells.
        const int leadPay = lead == game.bonusSymbol || lead < 0 ? 0 : PayOf(game, lead, run);
        const int wildPay = wildRun > 0 ? PayOf(game, cells.front().num, wildRun) : 0;
        const int pay = std::max(leadPay, wildPay);
        if (pay <= 0) continue;
        // On equal pay the symbol's run is taken. It is never the shorter of the two, because it
        // passes over the same leading wilds.
        const int count = leadPay >= wildPay ? run : wildRun;
        PaylineWinLine line;
        line.lineIndex = static_cast<int>(index);
        line.winValue = static_cast<double>(pay) * lineMultiplier * multiplier;
        line.icons.assign(cells.begin(), cells.begin() + count);
        out.push_back(std::move(line));
    }
    return out;
}

// The fee is scaled by 100 before it is added, and any fraction is cut off. A bet of 50 with a fee
// of 0.25 costs 75, and with 0.125 it costs 62.
Entries StakeFor(int betAmount, bool jackpotStatus, double globalFee)
{
    double amount = betAmount;
    if (jackpotStatus) amount += globalFee * 100.0;
    return static_cast<Entries>(std::trunc(amount));
}

std::string WriteSpinResult(const PaylineSpin& spin, double balance, double winBalance)
{
    std::string results;
    for (std::size_t i = 0; i < spin.stops.size(); ++i) results += (i ? "," : "") + std::to_string(spin.stops[i]);
    std::string lines;
    for (std::size_t i = 0; i < spin.winLines.size(); ++i) {
        const PaylineWinLine& l = spin.winLines[i];
        lines += (i ? "|" : "") + std::to_string(l.lineIndex) + ";" + Number(l.winValue) + ";";
        for (std::size_t c = 0; c < l.icons.size(); ++c) lines += (c ? "_" : "") + CellText(l.icons[c]);
    }
    std::string shells;
    for (std::size_t i = 0; i < spin.shells.size(); ++i) shells += (i ? "|" : "") + CellText(spin.shells[i]);
    ordered_json j;
    j["status"] = true;
    j["isBonusGame"] = spin.isBonusGame;
    if (spin.isScatterBonus) j["isScatterBonus"] = *spin.isScatterBonus;
    j["curBal"] = balance;
    j["curWinBal"] = winBalance;
    j["rew"] = spin.reward;
    j["results"] = results;
    j["winLines"] = lines;
    j["shells"] = shells;
    return j.dump();
}

// Copies of the handler share one backend through the shared_ptr, and with it the bet ids and
// claims. The backend keeps a pointer to `state`, which must outlive the handler.
BackendHandler MakePaylineBackendHandler(StandinState& state, PaylineGameData game)
{
    auto backend = std::make_shared<PaylineBackend>(state, std::move(game));
    return [backend](const BackendRequest& request) { return backend->Handle(request); };
}

// Checks that games sharing a route agree on the tables sent for start-up requests, which may not
// name a game. The first game without pins on a route is the reference for the later ones. Lines
// are not compared because those answers do not contain them. An empty result means agreement.
std::vector<std::string> RouteDisagreements(const std::vector<PaylineGameData>& games)
{
    std::vector<std::string> out;
    std::map<std::string, const PaylineGameData*> first;
    for (const PaylineGameData& game : games) {
        if (!game.pinnedKeys.empty()) continue;  // it answers only the requests that carry its keys
        auto [it, added] = first.emplace(game.route, &game);
        if (added) continue;
        const PaylineGameData& reference = *it->second;
        if (game.strips != reference.strips || game.bets != reference.bets || game.pays != reference.pays ||
            game.multipliers != reference.multipliers) {
            out.push_back(game.gameUniqueCode + " differs from " + reference.gameUniqueCode + " on " + game.route);
        }
    }
    return out;
}

// Offsets are relative to the stop, one per reel, with -1 the strip entry before it. The order is
// part of the rules: linesCount plays that many from the front, and the index here is sent back as
// the line's number.
std::vector<std::vector<int>> TwentyLines()
{
    return {
        {0, 0, 0, 0, 0},     {1, 1, 1, 1, 1},     {-1, -1, -1, -1, -1}, {1, 0, -1, 0, 1},  {-1, 0, 1, 0, -1},
        {1, 1, 0, -1, -1},   {-1, -1, 0, 1, 1},   {0, 1, 1, 1, 0},      {0, -1, -1, -1, 0}, {1, 0, 0, 0, 1},
        {-1, 0, 0, 0, -1},   {0, 1, 0, 1, 0},     {0, -1, 0, -1, 0},    {1, 0, 1, 0, 1},   {-1, 0, -1, 0, -1},
        {0, 0, 1, 0, 0},     {0, 0, -1, 0, 0},    {1, 1, -1, 1, 1},     {-1, -1, 1, -1, -1}, {1, -1, 1, -1, 1},
    };
}

PaylineGameData IrrikOzorBackendData() { return RespinBackendData("irrik-ozor"); }

// Shares the respin tables and adds pins. In a pin the place comes before the value, so 16, 2 asks
// for the value 2 at place 16.
PaylineGameData EssraskTiovelBackendData()
{
    PaylineGameData g = RespinBackendData("essrask-tiovel");
    // Its requests are versioned: "betsVersion" 2 last in the start-up requests and the bet,
    // after the token in getAvailableBetMultipliers.
    g.pinnedKeys = {{"getInitialMatrix", "betsVersion", 2, 2},
                    {"getAvailableBets", "betsVersion", 2, 2},
                    {"getAvailableBetMultipliers", "betsVersion", 3, 2},
                    {"bet", "betsVersion", 16, 2}};
    return g;
}

// Builds the tables shared by the respin games, so a change here reaches all the games made from
// it. They also share one route, where RouteDisagreements expects the tables to be equal.
PaylineGameData RespinBackendData(std::string gameUniqueCode)
{
    PaylineGameData g;
    g.route = "backend_1";
    g.gameUniqueCode = std::move(gameUniqueCode);
    g.gameId = 1;
    // Symbols 0 to 8 pay, 9 is the wild, 10 the bonus symbol (shells).
    g.strips = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 10, 2, 3, 4, 9, 5, 6, 7, 0, 8, 1, 2, 3, 10, 4, 5, 6, 0, 1, 7, 8},
        {1, 2, 0, 4, 3, 6, 5, 8, 7, 10, 0, 2, 1, 3, 9, 4, 6, 5, 7, 0, 8, 2, 1, 10, 3, 5, 4, 6, 8, 7, 0, 1},
        {2, 0, 1, 3, 5, 4, 10, 6, 8, 7, 9, 0, 2, 1, 4, 3, 5, 6, 10, 7, 8, 0, 1, 2, 3, 4, 9, 5, 6, 7, 8, 0},
        {3, 4, 0, 1, 2, 10, 5, 6, 7, 8, 0, 9, 1, 2, 3, 4, 5, 10, 6, 7, 8, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0},
        {4, 3, 2, 1, 0, 8, 7, 6, 10, 5, 4, 3, 2, 1, 9, 0, 8, 7, 6, 5, 4, 10, 3, 2, 1, 0, 8, 7, 6, 5, 4, 3},
    };
    g.lines = TwentyLines();
    // Keyed by symbol, then by run length. The bonus symbol 10 has no row, so it cannot pay on a
    // line.
    g.pays = {
        {0, {{3, 5}, {4, 10}, {5, 25}}},   {1, {{3, 5}, {4, 10}, {5, 25}}},   {2, {{3, 5}, {4, 15}, {5, 30}}},
        {3, {{3, 10}, {4, 20}, {5, 40}}},  {4, {{3, 10}, {4, 25}, {5, 50}}},  {5, {{3, 15}, {4, 30}, {5, 75}}},
        {6, {{3, 20}, {4, 40}, {5, 100}}}, {7, {{3, 25}, {4, 50}, {5, 150}}}, {8, {{3, 50}, {4, 100}, {5, 250}}},
        {9, {{3, 100}, {4, 250}, {5, 1000}}},
    };
    // Bets and multipliers are matched by index, 10 with 1 up to 500 with 50, so an entry added to
    // one list needs its partner in the other.
    g.bets = {10, 20, 30, 40, 50, 100, 200, 300, 400, 500};
    g.multipliers = {1, 2, 3, 4, 5, 10, 20, 30, 40, 50};
    g.wildSymbols = {9};
    g.bonusSymbol = 10;
    return g;
}

std::vector<PaylineGameData> PaylineGames()
{
    // A game that pins keys comes before the others of its route, which answer the requests
    // that name no game.
    std::vector<PaylineGameData> games{EssraskTiovelBackendData(), IrrikOzorBackendData()};
    for (PaylineGameData& g : ServerTriggerMemberBackends()) games.push_back(std::move(g));
    games.push_back(DrevixPaluvoBackendData());
    for (PaylineGameData& g : PickACoinBackends()) games.push_back(std::move(g));
    // The respin games that play IrrikOzor's reels, lines and pays on its route, by game code.
    for (const char* code : {"ulvex-tramiq", "tolvane-ruzzik", "gashvu-pelmri-ruzzik", "vemmik-gilvo-tebbik",
                             "yiltrom-zebriq", "yiltrom-gilvoz", "lobrane-zuvvi", "dwolli-kretche", "gilvos-&-yundral",
                             "moppra-nurbeth"}) {
        games.push_back(RespinBackendData(code));
    }
    games.push_back(RespinBackendData("adrulen-ybok"));
    games.push_back(PlitchKavritEznorBackendData());
    // The prize-wheel games play IrrikOzor's reels, lines and pays on its route.
    for (const char* code : {"gilvo-yundral", "efrosk-ruzzik"}) games.push_back(RespinBackendData(code));
    for (PaylineGameData& g : TilePickBackends()) games.push_back(std::move(g));
    return games;
}

} // namespace Standin
