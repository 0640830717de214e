#pragma once

#include "engine/core/Result.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace Standin {

// Money is kept in entries (server money times 100) so that sums stay exact; the cashier
// routes answer server money (entries / 100), the per-game backends answer entries.
using Entries = std::int64_t;

struct Message {
    int id = 0;
    int createdBy = 0;
    std::string createdByName;
    std::int64_t createdAt = 0;  // Unix seconds
    std::string message;         // operator HTML
    int type = 0;                // 0 inbox message, 1 marquee text
};

struct Jackpot {
    int level = 0;
    Entries value = 0;
};

struct Player {
    // Sign-in and identity.
    std::string accessCode;
    std::int64_t userId = 0;
    std::vector<std::string> tokens;  // live login tokens

    // The user record as the cashier answers it.
    std::int64_t identity = 0;
    std::int64_t managerId = 0;
    std::vector<std::string> rules;
    std::string managerLogin, email, login, firstName, parentName, phoneNumber, gender, address;
    std::int64_t birthday = 0, createdAt = 0, verificationAt = 0, creditLimit = 0;
    bool online = false;
    Entries balance = 0;
    Entries winBalance = 0;
    std::int64_t lastWheelBet = 0;  // Unix seconds of the last wheel turn
    bool gotPhoneBonus = false;

    // What the player's client has reported.
    bool jackpotStatus = false;
    std::int64_t playSeconds = 0;

    std::vector<Message> messages;
    std::vector<Jackpot> jackpots;  // empty: the shared jackpots
};

struct GameFile {
    int code = 0;
    std::string type;  // "android-main-bundle", ...
    std::string url;   // "{root}" stands for "https://<the host the request reached>"
};

struct Game {
    int id = 0;
    std::string uniqueCode, providerName, name, category, icon, ageRange, backgroundColor, version;
    int providerId = 0;
    int rtp = 0;
    std::vector<int> rtpAvailable;
    bool enabled = true;
    int genderPreference = 0;
    std::vector<GameFile> files;
};

struct GlobalConfig {
    double phoneBonus = 10.0;  // server money
    bool gameTimeEnabled = false;
    bool phoneBonusEnabled = true;
};

struct SentText {
    std::string phone;
    std::string message;
};

struct Registration {
    std::string mailFrom, comment, name, phone;
};

// The answer a test or the control route has set up for the next bet of a payline route.
struct ScriptedSpin {
    std::vector<int> stops;             // stop index per reel; empty: drawn as usual
    bool refuse = false;                // the bet outcome says status false
    std::optional<Jackpot> jackpotWon;  // the outcome carries this jackpot win
    std::optional<std::string> matrixJson;  // sent as it stands instead of the computed result
    std::vector<int> sizes;                 // cascade games: the column sizes; empty: drawn as usual
    // Server flags the result carries, on the games that send them (1: raised).
    int isBonusGame = 0;
    int isScatterBonus = 0;
};

// The next round of a keno route as a test sets it up: the draw with its bonus numbers and
// multiplier cells (the pay still follows the pay table), or an answer sent as it stands.
struct ScriptedKenoRound {
    std::vector<int> draw;                        // empty: drawn as usual
    std::vector<int> bonusNumbers;                // empty: drawn among the draw
    std::vector<std::pair<int, int>> multipliers; // cell -> item id; empty: at random
    std::optional<std::string> answerJson;
};

// A wallet change the fish stand-in has made, kept by its id so that one sent again (after
// an answer that was lost) is answered as before and not applied twice.
struct WalletChange {
    int status = 200;
    std::string answer;
};

// A request as it reached the stand-in (its whole body read), before any scripted fault.
struct ReceivedRequest {
    std::string method;
    std::string path;
    std::string body;
};

// Everything the stand-in keeps; guarded by StandinState's lock.
struct StateData {
    std::vector<Player> players;
    std::vector<Game> games;
    std::vector<Message> sharedMessages;  // shown to every player before their own
    std::vector<Jackpot> sharedJackpots;
    double globalFee = 0.0;
    std::vector<int> wheel;                                 // 24 sector values, server money
    std::map<std::string, std::string> backendRoutes;       // access-code prefix -> "server11", "server22" or a URL
    GlobalConfig globalConfig;
    std::vector<SentText> sentTexts;
    std::vector<Registration> registrations;
    std::deque<int> nextWheelPositions;  // scripted wheel outcomes, 1 to 24
    std::map<std::string, std::deque<ScriptedSpin>> scriptedSpins;  // by backend route, next first
    std::mt19937_64 random{1};
    std::map<std::string, std::deque<ScriptedKenoRound>> scriptedKenoRounds; // by backend route, next first
    std::map<std::string, std::deque<int>> scriptedKenoWheel;                // wheel segment indexes, next first
    std::map<std::string, WalletChange> walletChanges;                       // by change id
    std::deque<std::string> walletChangeOrder;                               // their ids, oldest first (the oldest go)
    std::deque<ReceivedRequest> received; // in the order they reached the server, oldest first (the oldest go)

    Player* FindByCode(const std::string& accessCode);
    Player* FindByToken(const std::string& token);
    Player* FindById(std::int64_t userId);
};

// The stand-in's players, games and answers' data, shared by the server threads and tests.
class StandinState {
public:
    StandinState() = default;

    // Replaces everything with the fixture (format in tools/standin/README.md).
    // Relative times in it ("last_wheel_bet_hours_ago") count back from Now().
    Engine::Result<void> LoadFixture(const std::string& jsonText, const std::string& origin);
    Engine::Result<void> LoadFixtureFile(const std::string& path);
    // Loads the last fixture again: every player, balance and token back to its start.
    Engine::Result<void> ReloadFixture();

    template <class F>
    auto With(F&& f)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return f(_data);
    }

    // Unix seconds of the stand-in's clock: the system clock unless a test has set it.
    std::int64_t Now() const;
    void SetNow(std::int64_t unixSeconds) { _fixedNow = unixSeconds; }
    void UseSystemClock() { _fixedNow = -1; }

    // Seeds the random outcomes; RestartRandom starts their sequence again from that seed.
    void Seed(std::uint64_t seed);
    void RestartRandom();

private:
    std::mutex _mutex;
    StateData _data;
    std::string _fixtureText;
    std::string _fixtureOrigin;
    std::atomic<std::int64_t> _fixedNow{-1};
    std::uint64_t _seed = 1;
};

} // namespace Standin
