/*
 * Plays a cascade slot game as its backend would, with answers in JSON. Handle picks out the
 * requests for its game, finds the player inside the state's With callback and passes on to a
 * purchase or a play. A play checks the request, takes the stake or a free spin, gets stops and
 * sizes from a script or at random, and gives them to ComputeCascadeSpin, which uses no randomness
 * itself. WriteComputeData then writes the resulting boards. Purchases and bonus wins open a round
 * that later free spins draw on.
 */
#include "tools/standin/CascadeBackend.h"

#include "tools/standin/PaylineBackend.h"
#include "tools/standin/Routes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <random>

namespace Standin {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The main columns use strips 0 to 5, so a full set of stops has COLUMNS + 1 entries, the last for
// the top reel.
constexpr std::size_t COLUMNS = 6;
constexpr std::size_t TOP = 6; // the top reel's strip and place in a cell
constexpr int TOP_CELLS = 4;
// Bounds the cascade, which strips full of wins could otherwise keep going without end.
constexpr int MAX_STEPS = 64;

// C++ keeps the sign in a remainder, hence the second step: with length 32, index -1 gives 31 and
// 33 gives 1.
int Wrap(int index, int length) { return ((index % length) + length) % length; }

ordered_json Envelope(ordered_json data)
{
    ordered_json j;
    j["status"] = true;
    j["data"] = std::move(data);
    return j;
}

// Refusals go out with status 200 as well; they show in the JSON only.
BackendAnswer Answer(const ordered_json& body) { return BackendAnswer{200, body.dump(), "application/json"}; }

// The token decides who plays. A user_id may be absent, but one that is present must be an integer
// and match. The pointer leads into the state data, so it is for use inside the With callback.
Player* RequestPlayer(const json& body, StateData& data)
{
    Player* p = data.FindByToken(body.value("token", std::string()));
    if (!p) return nullptr;
    auto userId = body.find("user_id");
    if (userId != body.end() && (!userId->is_number_integer() || userId->get<std::int64_t>() != p->userId))
        return nullptr;
    return p;
}

// One column being played: its cells bottom first and where its strip goes on.
struct Feed {
    std::vector<int> cells;
    // Counts on past the end of the strip; Wrap brings it back into range at each read.
    int next = 0;
};

// Boards list a column from the top down, so the cells {3, 7, 1} become the reel {1, 7, 3}. The
// top reel keeps its order.
CascadeBoard BoardOf(const std::vector<Feed>& columns, const Feed& top)
{
    CascadeBoard board;
    for (const Feed& f : columns) board.reels.emplace_back(f.cells.rbegin(), f.cells.rend());
    board.top = top.cells;
    return board;
}

// A symbol wins by its count anywhere on the board, not along lines. Only symbols listed in pays
// can win, at most once per board, and the wins are added to `board` itself.
void FindWins(const CascadeGameData& game, CascadeBoard& board, int betAmount, int multiplier)
{
    for (const auto& [symbol, pay] : game.pays) {
        std::vector<std::pair<int, int>> cells;
        bool own = false;
        for (std::size_t c = 0; c < board.reels.size(); ++c) {
            for (std::size_t r = 0; r < board.reels[c].size(); ++r) {
                const int id = board.reels[c][r];
                // A wild counts towards every paying symbol, so one wild cell can belong to
                // several wins of the same board.
                if (id == symbol || id == game.wildSymbol) cells.emplace_back(static_cast<int>(c), static_cast<int>(r));
                own = own || id == symbol;
            }
        }
        for (std::size_t k = 0; k < board.top.size(); ++k) {
            const int id = board.top[k];
            // Top reel cells are stored with column number TOP and their place as the row; the
            // removal step and WriteComputeData both tell them apart by that number.
            if (id == symbol || id == game.wildSymbol) cells.emplace_back(static_cast<int>(TOP), static_cast<int>(k));
            own = own || id == symbol;
        }
        const int count = static_cast<int>(cells.size());
        // Wilds alone never make a win: at least one cell must hold the symbol itself.
        if (!own || count < game.minCount) continue;
        // Pays are in tenths of the bet and grow with each cell over the minimum. Pay 3, one cell
        // over, bet 20 and multiplier 2 give 3 * 2 * 20 / 10 * 2 = 24. The division is in whole
        // numbers and comes before the multiplier.
        const int reward = pay * (count - game.minCount + 1) * betAmount / 10 * multiplier;
        board.wins.push_back({symbol, reward, std::move(cells)});
    }
}

} // namespace

// The same arguments always give the same boards, which is what lets a script fix a spin. Needs
// COLUMNS + 1 stops, COLUMNS sizes and a non-empty strip for each reel.
CascadeSpin ComputeCascadeSpin(const CascadeGameData& game, const std::vector<int>& stops,
                               const std::vector<int>& sizes, int betAmount, int multiplier)
{
    CascadeSpin spin;
    spin.sizes = sizes;
    std::vector<Feed> columns(COLUMNS);
    const auto fill = [&](Feed& f, std::size_t strip, int count) {
        const auto& s = game.strips[strip];
        // New cells go on the end, which is the top of a column. On the first 32-long strip, stop
        // 30 with size 3 reads places 30, 31 and 0, that is {1, 7, 0}. If the 7 is removed, the 0
        // falls onto the 1 and place 1 is read next.
        while (static_cast<int>(f.cells.size()) < count) {
            f.cells.push_back(s[static_cast<std::size_t>(Wrap(f.next, static_cast<int>(s.size())))]);
            ++f.next;
        }
    };
    for (std::size_t c = 0; c < COLUMNS; ++c) {
        columns[c].next = stops[c];
        fill(columns[c], c, sizes[c]);
    }
    Feed top;
    top.next = stops[TOP];
    fill(top, TOP, TOP_CELLS);
    for (int step = 0; step < MAX_STEPS; ++step) {
        CascadeBoard board = BoardOf(columns, top);
        FindWins(game, board, betAmount, multiplier);
        const bool won = !board.wins.empty();
        // The bonus is judged on the first board alone; bonus symbols that fall in later do not
        // count.
        if (step == 0) {
            int bonus = 0;
            for (const auto& column : board.reels)
                bonus += static_cast<int>(std::count(column.begin(), column.end(), game.bonusSymbol));
            bonus += static_cast<int>(std::count(board.top.begin(), board.top.end(), game.bonusSymbol));
            spin.scatterBonus = bonus >= game.bonusCount;
        }
        for (const auto& w : board.wins) spin.reward += w.reward;
        // Remove every winning cell, then let the survivors fall and refill from the strips.
        std::vector<std::vector<bool>> gone(COLUMNS);
        for (std::size_t c = 0; c < COLUMNS; ++c) gone[c].assign(columns[c].cells.size(), false);
        std::vector<bool> topGone(top.cells.size(), false);
        for (const auto& w : board.wins) {
            for (const auto& [c, r] : w.cells) {
                if (c == static_cast<int>(TOP)) {
                    topGone[static_cast<std::size_t>(r)] = true;
                } else {
                    // Rows count from the top; the feed lies bottom first.
                    const auto& cells = columns[static_cast<std::size_t>(c)].cells;
                    // In a column of 4, row 0 is cell 3 and row 3 is cell 0.
                    gone[static_cast<std::size_t>(c)][cells.size() - 1 - static_cast<std::size_t>(r)] = true;
                }
            }
        }
        // The move empties the local board, so its wins must be marked and `won` set before this.
        // The board without wins is stored too, so there is always at least one.
        spin.boards.push_back(std::move(board));
        if (!won) break;
        for (std::size_t c = 0; c < COLUMNS; ++c) {
            std::vector<int> kept;
            for (std::size_t i = 0; i < columns[c].cells.size(); ++i) {
                if (!gone[c][i]) kept.push_back(columns[c].cells[i]);
            }
            columns[c].cells = std::move(kept);
            // Each column is filled back to its first size; sizes never change during a spin.
            fill(columns[c], c, sizes[c]);
        }
        std::vector<int> keptTop;
        for (std::size_t i = 0; i < top.cells.size(); ++i) {
            if (!topGone[i]) keptTop.push_back(top.cells[i]);
        }
        // Survivors of the top reel close up towards the front and new cells join at the end.
        top.cells = std::move(keptTop);
        fill(top, TOP, TOP_CELLS);
    }
    return spin;
}

// The first board becomes reelsData and the later ones its respins, so spin must hold at least one
// board. freeSpins and multiplier describe the round that a bonus opens, not the spin being
// written.
std::string WriteComputeData(const CascadeSpin& spin, bool freeSpin, int freeSpins, int multiplier)
{
    const auto boardJson = [&](const CascadeBoard& b) {
        ordered_json j;
        j["size"] = spin.sizes;
        j["reels"] = b.reels;
        j["additionalReel"] = b.top;
        ordered_json lines = ordered_json::array();
        for (const auto& w : b.wins) {
            ordered_json cells = ordered_json::array();
            for (const auto& [c, r] : w.cells) {
                const bool top = c == static_cast<int>(TOP);
                const int id = top ? b.top[static_cast<std::size_t>(r)]
                                   : b.reels[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
                // A top reel cell lies sideways: the stored pair (6, 2) is written as column 2,
                // row 0, type 1, while (3, 1) stays column 3, row 1, type 0.
                cells.push_back({{"column", top ? r : c}, {"row", top ? 0 : r}, {"id", id}, {"type", top ? 1 : 0}});
            }
            lines.push_back({{"line", cells}, {"reward", w.reward}});
        }
        j["lines"] = lines;
        // Stays 1 in a free spin too, because FindWins has already multiplied the line rewards.
        j["multiplier"] = 1;
        return j;
    };
    ordered_json reels = boardJson(spin.boards.front());
    ordered_json respins = ordered_json::array();
    for (std::size_t i = 1; i < spin.boards.size(); ++i) respins.push_back(boardJson(spin.boards[i]));
    reels["respins"] = respins;
    ordered_json j;
    j["compute_result"] = {{"reelsData", reels},
                           {"bonusGamesData",
                            {{"scatterBonus", spin.scatterBonus && !freeSpin},
                             {"freeSpins", spin.scatterBonus && !freeSpin ? freeSpins : 0},
                             {"multiplier", spin.scatterBonus && !freeSpin ? multiplier : 0}}}};
    j["reward"] = spin.reward;
    return j.dump();
}

namespace {

// Keeps the open free-spin round of each player between requests. Its rounds are read and changed
// only inside the state's With callback.
class CascadeBackend {
public:
    CascadeBackend(StandinState& state, CascadeGameData game) : _state(&state), _game(std::move(game)) {}

    // Answers nothing when the request is of another type, is not a JSON object or belongs to
    // another game. A request that is its own but breaks a rule gets an answer that says so.
    std::optional<BackendAnswer> Handle(const BackendRequest& request)
    {
        const std::string& type = request.requestType;
        if (type != "userInfo" && type != "getAvailableBets" && type != "play" && type != "bet" &&
            type != "getAvailableElements") {
            return std::nullopt;
        }
        const json body = json::parse(request.json, nullptr, false);
        if (!body.is_object() || !body.contains("request_type")) return std::nullopt;
        if (auto code = body.find("game_unique_code"); code != body.end() && *code != _game.gameUniqueCode)
            return std::nullopt;
        // The other types may leave the game code out, but anything that takes money must name the
        // game.
        if ((type == "play" || type == "bet") && !body.contains("game_unique_code")) return std::nullopt;
        // Bets and elements are the same for all players, so they are answered without looking at
        // the token.
        if (type == "getAvailableBets") return Answer(Envelope(_game.bets));
        if (type == "getAvailableElements") return Answer(Elements());
        // Read once and passed down, so all times in one answer agree.
        const std::int64_t now = _state->Now();
        return _state->With([&](StateData& data) -> BackendAnswer {
            Player* p = RequestPlayer(body, data);
            if (!p) return BackendRefusal("Invalid token");
            if (type == "userInfo") {
                ordered_json user = {{"balance", static_cast<double>(p->balance)},
                                     {"win_balance", static_cast<double>(p->winBalance)},
                                     {"message", ""}};
                return Answer(Envelope({{"user", user}}));
            }
            if (type == "bet") return Purchase(request.json, body, *p, now);
            return Play(request.json, body, data, *p, now);
        });
    }

private:
    // spinsLeft falls by one with each free spin. multiplierMax is the highest multiplier a free
    // spin may ask for, not one that is applied by itself.
    struct Round {
        int spinsLeft = 0;
        int multiplierMax = 1;
    };

    ordered_json Elements() const
    {
        ordered_json items = ordered_json::array();
        for (const auto& [symbol, pay] : _game.pays) {
            ordered_json rewards = ordered_json::array();
            for (int count = _game.minCount; count < _game.minCount + 3; ++count) {
                // The same scale as in FindWins, for a bet of 1: pay 3 gives 0.3, 0.6 and 0.9 for
                // the first three counts.
                rewards.push_back({{"amount", count}, {"reward", pay * (count - _game.minCount + 1) / 10.0}});
            }
            items.push_back({{"rewards", rewards}, {"id", symbol}, {"type", "Simple"}});
        }
        return {{"status", true}, {"data", items}};
    }

    // Copies the balances as they are now, so it must be called after the money has moved.
    static ordered_json Outcome(const Player& p, bool status, std::int64_t now)
    {
        ordered_json j;
        j["balance"] = static_cast<double>(p.balance);
        j["win_balance"] = static_cast<double>(p.winBalance);
        j["status"] = status;
        j["jackpot_activation_time"] = now;
        j["current_time"] = now;
        return j;
    }

    // The outer status stays true and only the inner one is false. The reason goes to the log, not
    // to the client.
    BackendAnswer Refused(const Player& p, std::int64_t now, const std::string& why)
    {
        StandinLog("cascade " + _game.gameUniqueCode + ": refused: " + why);
        return Answer(Envelope(Outcome(p, false, now)));
    }

    BackendAnswer Purchase(const std::string& text, const json& body, Player& p, std::int64_t now)
    {
        // Checked on the raw text because the parsed `json` sorts its keys and no longer knows
        // their order.
        if (auto wrong = KeyOrderMismatch(text, {"request_type", "bet", "uuid", "game_id", "game_unique_code",
                                                 "created_at", "token", "user_id"})) {
            return Refused(p, now, *wrong);
        }
        const json& price = body["bet"];
        // The client lowers the price with coins the server never sees: any price from 0 up
        // to the highest list price is taken.
        const double highest = _game.bets.empty() ? 0.0 : _game.bets.back() * 50.0;
        if (!price.is_number() || price.get<double>() < 0.0 || price.get<double>() > highest) {
            return Refused(p, now, "price out of range");
        }
        // Balances are whole numbers, so a price such as 99.5 is rounded to 100 before it is
        // compared and taken.
        const auto stake = static_cast<Entries>(std::llround(price.get<double>()));
        if (stake > p.balance) return Refused(p, now, "balance below the price");
        // OpenRound overwrites the player's round, so buying now would lose the spins left. This
        // must come before the balance is touched.
        if (_rounds[p.userId].spinsLeft > 0) return Refused(p, now, "a round is open");
        p.balance -= stake;
        OpenRound(p.userId, 8, 1);
        return Answer(Envelope(Outcome(p, true, now)));
    }

    void OpenRound(std::int64_t userId, int spins, int multiplier)
    {
        // The wheel's highest results are added on top, so these are upper limits: a free spin may
        // use any multiplier from 1 up to the sum.
        _rounds[userId] = {spins + _game.wheelSpinsMax, multiplier + _game.wheelMultiplierMax};
    }

    BackendAnswer Play(const std::string& text, const json& body, StateData& data, Player& p, std::int64_t now)
    {
        if (auto wrong =
                KeyOrderMismatch(text, {"request_type", "bet", "free_spin", "multiplier", "jackpot_enabled", "uuid",
                                        "game_id", "game_unique_code", "created_at", "token", "user_id"})) {
            return Refused(p, now, *wrong);
        }
        std::optional<ScriptedSpin> script;
        // The script is taken off the queue before the checks below, so a play they refuse has
        // used up its script as well. A wrong key order returns earlier and leaves the queue
        // alone.
        if (auto it = data.scriptedSpins.find(_game.route); it != data.scriptedSpins.end() && !it->second.empty()) {
            script = std::move(it->second.front());
            it->second.pop_front();
        }
        if (script && script->refuse) return Refused(p, now, "scripted");
        // Here "bet" is a place in the list of bets, not an amount as in Purchase: with the bets
        // listed below, 2 means 50.
        const json& index = body["bet"];
        const json& multiplierJson = body["multiplier"];
        const bool freeSpin = body["free_spin"].is_boolean() && body["free_spin"].get<bool>();
        if (!index.is_number_integer() || index.get<int>() < 0 ||
            index.get<int>() >= static_cast<int>(_game.bets.size())) {
            return Refused(p, now, "no such bet index");
        }
        if (!multiplierJson.is_number_integer()) return Refused(p, now, "multiplier");
        const int multiplier = multiplierJson.get<int>();
        // A player without an entry gets one with no spins left, so a free spin is refused until a
        // round has been opened.
        Round& round = _rounds[p.userId];
        if (freeSpin) {
            if (round.spinsLeft <= 0) return Refused(p, now, "no free-spin round open");
            if (multiplier < 1 || multiplier > round.multiplierMax) return Refused(p, now, "multiplier");
        } else if (multiplier != 1) {
            return Refused(p, now, "multiplier outside a round");
        }
        const int betAmount = _game.bets[static_cast<std::size_t>(index.get<int>())];
        // All refusals lie before the balance or the spin count changes, so a refused play costs
        // neither. A free spin uses up a spin instead of a stake.
        if (!freeSpin) {
            const bool jackpot = body["jackpot_enabled"].is_boolean() && body["jackpot_enabled"].get<bool>();
            const Entries stake = StakeFor(betAmount, jackpot, data.globalFee);
            if (stake > p.balance) return Refused(p, now, "balance below the stake");
            p.balance -= stake;
        } else {
            --round.spinsLeft;
        }
        // Scripted sizes count only when there are exactly six; otherwise each column gets 2 to 4
        // cells at random.
        std::vector<int> sizes = script && script->sizes.size() == COLUMNS ? script->sizes : std::vector<int>{};
        if (sizes.empty()) {
            for (std::size_t c = 0; c < COLUMNS; ++c)
                sizes.push_back(std::uniform_int_distribution<int>(2, 4)(data.random));
        }
        std::vector<int> stops = script && script->stops.size() == COLUMNS + 1 ? script->stops : std::vector<int>{};
        if (stops.empty()) {
            for (const auto& strip : _game.strips) {
                // Both ends of the distribution are included, hence the length less one. One stop
                // is drawn for each strip, the top reel's included.
                stops.push_back(std::uniform_int_distribution<int>(0, static_cast<int>(strip.size()) - 1)(data.random));
            }
        }
        const CascadeSpin spin = ComputeCascadeSpin(_game, stops, sizes, betAmount, freeSpin ? multiplier : 1);
        // Stakes leave balance, but wins go to winBalance.
        p.winBalance += spin.reward;
        // Only a paid spin opens a round. The test must match the one in WriteComputeData, or the
        // client would be told of a round that does not exist here.
        if (spin.scatterBonus && !freeSpin) OpenRound(p.userId, _game.freeSpins, _game.freeSpinMultiplier);
        if (script && script->jackpotWon) p.winBalance += script->jackpotWon->value;
        // Built after the win and any jackpot are added, so the answer shows the balances with
        // both.
        ordered_json outcome = Outcome(p, true, now);
        // A scripted matrix replaces only what is shown to the client; the reward credited above
        // still comes from the computed spin.
        outcome["compute_data"] = ordered_json::parse(
            script && script->matrixJson ? *script->matrixJson
                                         : WriteComputeData(spin, freeSpin, _game.freeSpins, _game.freeSpinMultiplier),
            nullptr, false);
        if (script && script->jackpotWon) {
            outcome["jackpot_won_resp"] = {{"level", script->jackpotWon->level},
                                           {"value", static_cast<double>(script->jackpotWon->value)}};
        }
        return Answer(Envelope(outcome));
    }

    // Not owned: the state must outlive each copy of the handler.
    StandinState* _state;
    CascadeGameData _game;
    std::map<std::int64_t, Round> _rounds;
};

} // namespace

BackendHandler MakeCascadeBackendHandler(StandinState& state, CascadeGameData game)
{
    // Copies of the returned handler share this one backend, and with it the open rounds.
    auto backend = std::make_shared<CascadeBackend>(state, std::move(game));
    return [backend](const BackendRequest& request) { return backend->Handle(request); };
}

CascadeGameData WumbriHastelBackendData()
{
    CascadeGameData g;
    g.gameUniqueCode = "wumbri-hastel";
    // One strip per main column in order, then the top reel's. The symbols 10 and 11 have no entry
    // in pays, so they make no win of their own.
    g.strips = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 10, 2, 3, 4, 11, 5, 6, 7, 0, 8, 1, 2, 3, 9, 4, 5, 0, 6, 1, 7},
        {1, 0, 2, 4, 3, 6, 5, 8, 7, 9, 11, 0, 2, 1, 3, 10, 4, 6, 5, 7, 0, 8, 2, 1, 9, 3, 5, 4, 6, 0, 8, 7},
        {2, 0, 1, 3, 5, 4, 11, 6, 8, 7, 9, 0, 2, 1, 4, 3, 5, 6, 10, 7, 8, 0, 1, 2, 3, 4, 9, 5, 6, 7, 8, 0},
        {3, 4, 0, 1, 2, 11, 5, 6, 7, 8, 0, 9, 1, 2, 3, 4, 5, 10, 6, 7, 8, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0},
        {4, 3, 2, 1, 0, 8, 7, 6, 11, 5, 4, 3, 2, 1, 9, 0, 8, 7, 6, 5, 4, 10, 3, 2, 1, 0, 8, 7, 6, 5, 4, 3},
        {5, 6, 0, 2, 1, 7, 4, 3, 9, 8, 0, 10, 1, 5, 2, 6, 3, 11, 4, 7, 0, 8, 1, 2, 9, 3, 5, 6, 4, 0, 7, 1},
        {0, 2, 4, 6, 8, 1, 3, 5, 7, 9, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 2, 4, 11, 6, 8, 1, 3, 5, 7, 9},
    };
    g.bets = {10, 20, 50, 100, 200, 500};
    // Each pair is a symbol and its pay in tenths of the bet at the minimum count: symbol 9 pays
    // 15, so a bet of 100 gives 150.
    g.pays = {{0, 2}, {1, 2}, {2, 3}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 8}, {8, 10}, {9, 15}};
    return g;
}

// Starts from the game above, so a change to its strips, bets or pays changes this one too.
CascadeGameData IsmorelVantuQuobelBackendData()
{
    CascadeGameData g = WumbriHastelBackendData();
    g.gameUniqueCode = "ismorel-vantu-quobel";
    g.symbolCount = 13;
    return g;
}

} // namespace Standin
