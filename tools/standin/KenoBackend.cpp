/*
 * Plays the server side of keno: it turns a backend request into a JSON answer and keeps the
 * balances and bonus state that go with it. Handle sorts requests by type; the fixed tables are
 * answered straight from the game data, while the rest find the player by token inside
 * StandinState::With. A bet can open the player's bonus. In a game without a wheel, free bets use
 * that bonus up; in one with a wheel, Wheel either pays and closes it or opens the vault, which
 * Vault then pays and closes. Scripted rounds and wheel segments, queued by route, go before
 * random ones.
 */
#include "tools/standin/KenoBackend.h"

#include "tools/standin/Routes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <map>
#include <random>
#include <set>

namespace Standin {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

BackendAnswer Answer(const ordered_json& body) { return BackendAnswer{200, body.dump(), "application/json"}; }

// A refused bet as the keno client reads it: a result without status.
BackendAnswer RefusedBet(const std::string& message)
{
    ordered_json j;
    j["BetJson"] = "";
    j["ResultJson"] = {{"Status", false}, {"Message", message}};
    StandinLog("keno: bet refused: " + message);
    return Answer(j);
}

// Null stands for both an unknown token and a user_id that belongs to someone else, so callers
// refuse the two alike. The id is compared only when it is sent as a string; a missing one or one
// of another JSON type is passed over.
Player* RequestPlayer(const json& body, StateData& data)
{
    Player* p = data.FindByToken(body.value("token", std::string()));
    if (!p) return nullptr;
    auto userId = body.find("user_id");
    if (userId != body.end() && userId->is_string() && userId->get<std::string>() != std::to_string(p->userId)) {
        return nullptr;
    }
    return p;
}

class KenoBackend {
public:
    KenoBackend(StandinState& state, KenoGameData game) : _state(&state), _game(std::move(game)) {}

    std::optional<BackendAnswer> Handle(const BackendRequest& request)
    {
        const std::string& type = request.requestType;
        // The bonus requests belong to games with a wheel. For a game without one they get
        // nullopt, the same as an unknown type, rather than a refusal.
        const bool bonusRequest = type == "getWheelOfFortunePayouts" || type == "getMinigamePayouts" ||
                                  type == "calculateWheelOfFortune" || type == "calculateMinigame";
        if (type != "userInfo" && type != "getAvailableBets" && type != "getPayoutTable" && type != "bet" &&
            !(bonusRequest && !_game.wheel.empty())) {
            return std::nullopt;
        }
        // With exceptions turned off, a parse failure gives a discarded value, which is not an
        // object, so malformed text also ends in nullopt.
        const json body = json::parse(request.json, nullptr, false);
        if (!body.is_object()) return std::nullopt;
        // Two games share the "keno" route, so a bet is claimed by its game code. The table
        // requests below carry no such check and need no valid token.
        if (type == "bet" && body.value("game_unique_code", std::string()) != _game.gameUniqueCode) return std::nullopt;
        if (type == "getAvailableBets") return Answer(ordered_json(_game.bets));
        if (type == "getPayoutTable") return Answer(ordered_json(_game.payTable));
        if (type == "getWheelOfFortunePayouts") return Answer(ordered_json(_game.wheel));
        if (type == "getMinigamePayouts") return Answer(ordered_json(_game.vault));
        // Bet, Wheel and Vault run only inside this call, and so do all reads and writes of the
        // two bonus maps.
        return _state->With([&](StateData& data) -> BackendAnswer {
            Player* p = RequestPlayer(body, data);
            if (!p) return type == "bet" ? RefusedBet("Invalid token") : BackendRefusal("Invalid token");
            if (type == "userInfo") {
                ordered_json j;
                // As doubles, whole amounts are written with a decimal point: 250 becomes 250.0.
                j["user"] = {{"balance", static_cast<double>(p->balance)},
                             {"win_balance", static_cast<double>(p->winBalance)},
                             {"message", ""}};
                return Answer(j);
            }
            if (type == "calculateWheelOfFortune") return Wheel(body, data, *p);
            if (type == "calculateMinigame") return Vault(body, *p);
            if (auto mismatch = KeyOrderMismatch(request.json)) return RefusedBet(*mismatch);
            return Bet(body, data, *p);
        });
    }

private:
    // The client writes the bet's keys in one fixed order, which the stand-in holds it to.
    std::optional<std::string> KeyOrderMismatch(const std::string& text) const
    {
        // Parsed a second time because the plain json type sorts its keys; ordered_json keeps them
        // as they were sent.
        const ordered_json body = ordered_json::parse(text, nullptr, false);
        if (!body.is_object()) return std::string("the body is not a JSON object");
        std::vector<std::string> seen;
        for (const auto& item : body.items()) seen.push_back(item.key());
        // The whole lists are compared, so a missing or an extra key is refused just as a swapped
        // pair is.
        if (seen == _game.betKeys) return std::nullopt;
        std::string list;
        for (const std::string& key : seen) list += (list.empty() ? "" : ", ") + key;
        return "bet keys " + list + " are not in the expected order";
    }

    BackendAnswer Bet(const json& body, StateData& data, Player& p)
    {
        const int betIndex = body.value("bet", -1);
        // A bet without an index falls back to -1 and is refused here, before the index is used on
        // the bet list.
        if (betIndex < 0 || betIndex >= static_cast<int>(_game.bets.size())) return RefusedBet("Invalid bet index");
        std::vector<int> picks;
        const json numbers = body.value("betNumbers", json::array());
        if (!numbers.is_array()) return RefusedBet("betNumbers is not a list");
        for (const json& n : numbers) {
            if (!n.is_number_integer() || n.get<int>() < 1 || n.get<int>() > 80) return RefusedBet("Invalid pick");
            picks.push_back(n.get<int>());
        }
        // The set drops duplicates, so 5, 5, 7, 9 gives three against four picks and is refused.
        // The upper limit of 10 also keeps the pay table row below in range.
        if (std::set<int>(picks.begin(), picks.end()).size() != picks.size() || picks.size() < 4 || picks.size() > 10) {
            return RefusedBet("Pick 4 to 10 different numbers");
        }
        const bool free = body.value("freeBet", false);
        const int multiplier = body.value("multiplier", 1);
        if (multiplier < 1 || multiplier > 100) return RefusedBet("Invalid multiplier");
        std::vector<int> items;
        if (auto m = body.find("multipliers"); m != body.end() && m->is_array()) {
            for (const json& id : *m) {
                if (id.is_number_integer()) items.push_back(id.get<int>());
            }
        }
        // The first access creates the player's flag as false. The reference stays valid to the
        // end of the method, since a std::map does not move its elements.
        bool& bonusOpen = _bonusOpen[p.userId];
        // A game with a wheel takes no free bets at all; its bonus is played through Wheel and
        // Vault.
        if (free && (!bonusOpen || !_game.wheel.empty())) return RefusedBet("No free round is due");
        const Entries amount = _game.bets[static_cast<std::size_t>(betIndex)];
        if (!free && p.balance < amount) return RefusedBet("Not enough money");

        // Taken from the queue only after the checks above have passed, so a refused bet does not
        // use up a scripted round. Whatever a scripted round leaves empty is filled in below,
        // unless it brings a complete answer of its own.
        ScriptedKenoRound round;
        if (auto queued = data.scriptedKenoRounds.find(_game.route);
            queued != data.scriptedKenoRounds.end() && !queued->second.empty()) {
            round = std::move(queued->second.front());
            queued->second.pop_front();
        }
        if (!round.answerJson && round.draw.empty()) round.draw = Draw(data.random, _game.drawSize);
        if (!round.answerJson && round.bonusNumbers.empty() && !round.draw.empty()) {
            // Bonus numbers are picked from the draw itself, so a random one is also a drawn
            // number. The min keeps resize from padding a short scripted draw with zeros.
            std::vector<int> pool = round.draw;
            std::shuffle(pool.begin(), pool.end(), data.random);
            pool.resize(std::min<std::size_t>(pool.size(), static_cast<std::size_t>(_game.bonusNumbers)));
            round.bonusNumbers = pool;
        }
        // Gives each multiplier id the client sent a board cell of its own. A taken cell moves on
        // to the next, wrapping from 80 to 1.
        if (free && round.multipliers.empty() && !items.empty()) {
            std::uniform_int_distribution<int> cell(1, 80);
            std::set<int> used;
            for (int id : items) {
                int c = cell(data.random);
                while (used.count(c)) c = c % 80 + 1;
                used.insert(c);
                round.multipliers.emplace_back(c, id);
            }
        }
        // The stake is taken before a scripted answer is returned, so such a round still costs the
        // player, but it pays no win and leaves the bonus flag alone.
        if (!free) p.balance -= amount;
        if (round.answerJson) return BackendAnswer{200, *round.answerJson, "application/json"};

        int hits = 0;
        int bonusHits = 0;
        for (int n : round.draw) {
            if (std::find(picks.begin(), picks.end(), n) == picks.end()) continue;
            ++hits;
            if (std::find(round.bonusNumbers.begin(), round.bonusNumbers.end(), n) != round.bonusNumbers.end()) {
                ++bonusHits;
            }
        }
        const auto& row = _game.payTable[picks.size() - 1];
        // Column j-1 holds the multiple for j hits, so zero hits must be caught before indexing.
        // With 4 picks, 3 hits, a bet of 10 and multiplier 2, the row 0, 1, 5, 50 gives 5 * 10 * 2
        // = 100. A free round pays by the same amount although it cost nothing.
        const Entries reward = hits > 0 && hits <= static_cast<int>(row.size())
                                   ? row[static_cast<std::size_t>(hits - 1)] * amount * multiplier
                                   : 0;
        p.winBalance += reward;
        // The free round without items to collect is the bonus's last.
        if (free && items.empty()) bonusOpen = false;
        // Comes after the closing line, so a last free round that hits three bonus numbers opens
        // the bonus again.
        if (bonusHits >= 3) bonusOpen = true;

        ordered_json cells = ordered_json::object();
        for (const auto& [cell, id] : round.multipliers) cells[std::to_string(cell)] = id;
        ordered_json j;
        j["BetJson"] = "";
        j["ResultJson"] = {{"Reward", reward},
                           {"WinNumbers", round.draw},
                           {"BonusGameNumbers", round.bonusNumbers},
                           {"Multipliers", cells},
                           {"CurrentBalance", p.balance},
                           {"CurrentWinBalance", static_cast<double>(p.winBalance)},
                           {"Status", true}};
        return Answer(j);
    }

    // Needs an open bonus and no open vault, so after a catch the player must finish the vault
    // before spinning again. A segment of value 0 changes neither flag nor balance, which leaves
    // the next spin due.
    BackendAnswer Wheel(const json& body, StateData& data, Player& p)
    {
        if (!_bonusOpen[p.userId] || _vaultOpen[p.userId]) return BackendRefusal("No wheel is due");
        const int multiplier = body.value("multiplier", 1);
        if (multiplier < 1 || multiplier > 100) return BackendRefusal("Invalid multiplier");
        int segment = 0;
        if (auto queued = data.scriptedKenoWheel.find(_game.route);
            queued != data.scriptedKenoWheel.end() && !queued->second.empty()) {
            segment = queued->second.front();
            queued->second.pop_front();
        } else {
            segment = std::uniform_int_distribution<int>(0, static_cast<int>(_game.wheel.size()) - 1)(data.random);
        }
        // A scripted segment can lie outside the wheel. It has left the queue by now, but the
        // refusal keeps flags and balances as they were.
        if (segment < 0 || segment >= static_cast<int>(_game.wheel.size())) return BackendRefusal("Invalid segment");
        const int value = _game.wheel[static_cast<std::size_t>(segment)];
        Entries reward = 0;
        const bool caught = value == 1;
        if (caught) {
            _vaultOpen[p.userId] = true;
        } else if (value > 1) {
            // Segment 3 of the "keno-2" wheel holds 200, so with multiplier 2 it pays 400 to the
            // win balance.
            reward = static_cast<Entries>(value) * multiplier;
            p.winBalance += reward;
            _bonusOpen[p.userId] = false;
        }
        ordered_json j;
        j["isBonus"] = caught;
        j["reward"] = reward;
        j["index"] = segment;
        j["currentBalance"] = static_cast<double>(p.balance);
        j["currentWinBalance"] = static_cast<double>(p.winBalance);
        j["status"] = true;
        return Answer(j);
    }

    // Pays the sum of two different vault entries, without a multiplier: indexes 1 and 4 of the
    // "keno-2" vault give 100 + 300 = 400. Nothing is changed until the whole selection has
    // passed, so after a refusal the vault is still open for another try.
    BackendAnswer Vault(const json& body, Player& p)
    {
        if (!_vaultOpen[p.userId]) return BackendRefusal("No vault is open");
        const json selection = body.value("minigameSelection", json::array());
        std::set<int> picked;
        Entries reward = 0;
        for (const json& index : selection) {
            if (!index.is_number_integer()) return BackendRefusal("Invalid selection");
            const int i = index.get<int>();
            // insert reports false for an index already picked, which refuses the same entry
            // chosen twice.
            if (i < 0 || i >= static_cast<int>(_game.vault.size()) || !picked.insert(i).second) {
                return BackendRefusal("Invalid selection");
            }
            reward += _game.vault[static_cast<std::size_t>(i)];
        }
        if (picked.size() != 2) return BackendRefusal("Pick two");
        p.winBalance += reward;
        _vaultOpen[p.userId] = false;
        _bonusOpen[p.userId] = false;
        ordered_json j;
        j["reward"] = reward;
        j["currentBalance"] = p.balance;
        j["currentWinBalance"] = static_cast<double>(p.winBalance);
        j["status"] = true;
        return Answer(j);
    }

    // Shuffles the numbers 1 to 80 and keeps the first `count`, so they are distinct without a
    // check for repeats, and in no sorted order.
    static std::vector<int> Draw(std::mt19937_64& random, int count)
    {
        std::vector<int> board(80);
        for (int i = 0; i < 80; ++i) board[static_cast<std::size_t>(i)] = i + 1;
        std::shuffle(board.begin(), board.end(), random);
        board.resize(static_cast<std::size_t>(std::clamp(count, 1, 80)));
        return board;
    }

    StandinState* _state;
    KenoGameData _game;
    // Both maps go by user id and live in this backend, not in StateData, so a bonus won in one
    // game opens nothing in another.
    std::map<std::int64_t, bool> _bonusOpen;
    std::map<std::int64_t, bool> _vaultOpen;
};

} // namespace

std::vector<int> KenoBets() { return {1, 2, 4, 10, 25, 50}; }

std::vector<std::vector<int>> KenoPayTable()
{
    // Row n has n columns, so a hit count never runs past its row. Bet uses the rows from four
    // picks up; getPayoutTable sends them all.
    return {
        {3},
        {1, 9},
        {0, 2, 16},
        {0, 1, 5, 50},
        {0, 0, 3, 15, 250},
        {0, 0, 2, 5, 50, 1000},
        {0, 0, 1, 2, 15, 100, 2000},
        {0, 0, 0, 2, 10, 50, 500, 5000},
        {0, 0, 0, 1, 5, 25, 200, 2000, 7500},
        {0, 0, 0, 0, 3, 15, 100, 500, 2500, 10000},
    };
}

std::vector<KenoGameData> KenoGames()
{
    KenoGameData keno;
    keno.route = "keno";
    keno.gameUniqueCode = "keno";
    keno.bets = KenoBets();
    keno.payTable = KenoPayTable();
    keno.betKeys = {"uuid", "user_id", "game_id",    "game_unique_code", "token",      "api",    "requestType",
                    "rtp",  "bet",     "betNumbers", "multipliers",      "multiplier", "freeBet"};
    // A copy that keeps the route, so both games draw from the same queue of scripted rounds.
    KenoGameData urbazzQuelm = keno;
    urbazzQuelm.gameUniqueCode = "urbazz-quelm";
    KenoGameData vamriThessik = keno;
    vamriThessik.route = "keno-2";
    vamriThessik.gameUniqueCode = "keno-vamri-thessik";
    vamriThessik.betKeys = {"uuid", "user_id",     "game_id", "game_unique_code", "rtp",         "token",
                            "api",  "requestType", "bet",     "betNumbers",       "multipliers", "multiplier"};
    vamriThessik.wheel = {0, 1, 100, 200, 500, 1000, 2000, 5000};
    vamriThessik.vault = {50, 100, 150, 200, 300, 500};
    return {keno, urbazzQuelm, vamriThessik};
}

BackendHandler MakeKenoBackendHandler(StandinState& state, KenoGameData game)
{
    // Shared so that copies of the returned handler work on one backend and see the same bonus
    // flags.
    auto backend = std::make_shared<KenoBackend>(state, std::move(game));
    return [backend](const BackendRequest& request) { return backend->Handle(request); };
}

} // namespace Standin
