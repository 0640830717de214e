/*
 * Answers two lobby requests, moving winnings to the balance and spinning the fortune wheel, and
 * supplies the plain refusal that the keno backend uses too. The handler passes over other request
 * types, checks the order of the body's keys, then runs the matching function on the shared state.
 * Balances are held in hundredths of the amounts the client reads and writes.
 */
#include "tools/standin/Routes.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>

namespace Standin {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

constexpr std::int64_t WHEEL_COOLDOWN_SECONDS = 24 * 3600;

BackendAnswer Answer(const ordered_json& body) { return BackendAnswer{200, body.dump(), "application/json"}; }

BackendAnswer Refusal(const std::string& message) { return BackendRefusal(message); }

// A positive decimal amount written as text ("5", "12.5"); nothing for anything else.
std::optional<Entries> ParseAmount(const std::string& text)
{
    if (text.empty() || text.size() > 32) return std::nullopt;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == '.')) return std::nullopt;
    }
    char* end = nullptr;
    // The character check has already ruled out signs, exponents and words such as "inf". Text
    // like "1.2.3" gets through it, but strtod stops after "1.2", so the end pointer gives it
    // away.
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value) || value <= 0.0 || value > 1e12) return std::nullopt;
    // Rounded, not cut off: 0.29 * 100 comes out just under 29 as a double. "12.5" becomes 1250
    // entries, while "0.001" rounds to 0 and is refused next.
    const auto entries = static_cast<Entries>(std::llround(value * 100.0));
    if (entries <= 0) return std::nullopt;
    return entries;
}

BackendAnswer WinToBalance(const json& body, StateData& data)
{
    const std::string token = body.value("token", std::string());
    Player* p = data.FindByToken(token);
    if (!p) return Refusal("Invalid token");
    auto userId = body.find("user_id");
    // Compared only when sent as an integer; a missing id or one of another type is let through.
    if (userId != body.end() && userId->is_number_integer() && userId->get<std::int64_t>() != p->userId) {
        return Refusal("user_id does not belong to this token");
    }
    auto id = body.find("id");
    if (id == body.end() || !id->is_string()) return Refusal("id must be an amount or \"all\"");
    Entries amount = 0;
    if (id->get<std::string>() == "all") {
        amount = p->winBalance;
        if (amount <= 0) return Refusal("The win balance is empty");
    } else {
        auto parsed = ParseAmount(id->get<std::string>());
        if (!parsed) return Refusal("id must be an amount or \"all\"");
        if (*parsed > p->winBalance) return Refusal("The win balance is too low");
        amount = *parsed;
    }
    // Reached only with an amount above zero and no larger than the win balance, so that balance
    // cannot go negative and the sum of the two stays the same.
    p->winBalance -= amount;
    p->balance += amount;
    ordered_json j;
    j["status"] = true;
    j["message"] = "";
    j["balance"] = static_cast<double>(p->balance) / 100.0;
    j["win_balance"] = static_cast<double>(p->winBalance) / 100.0;
    return Answer(j);
}

BackendAnswer WheelReward(const json& body, StateData& data, std::int64_t now)
{
    Player* p = data.FindByToken(body.value("token", std::string()));
    if (!p) return Refusal("Invalid token");
    if (data.wheel.empty()) return Refusal("The wheel is off");
    if (now - p->lastWheelBet < WHEEL_COOLDOWN_SECONDS) return Refusal("The wheel is not available yet");
    const int sectors = static_cast<int>(data.wheel.size());
    int position = 0;
    // Position 0 means none chosen yet. Scripted positions outside 1 to the number of sectors are
    // dropped until one fits or the queue is empty.
    while (!data.nextWheelPositions.empty() && position == 0) {
        const int scripted = data.nextWheelPositions.front();
        data.nextWheelPositions.pop_front();
        if (scripted >= 1 && scripted <= sectors) position = scripted;
    }
    if (position == 0) position = std::uniform_int_distribution<int>(1, sectors)(data.random);
    // Positions count from 1, the list from 0. Sector values are whole units, so a sector of 5
    // adds 500 entries.
    p->balance += static_cast<Entries>(data.wheel[static_cast<std::size_t>(position - 1)]) * 100;
    // Set only on a paid spin, so a refused one does not restart the cooldown.
    p->lastWheelBet = now;
    ordered_json j;
    j["status"] = true;
    j["message"] = "";
    j["result"] = {{"position", position}};
    return Answer(j);
}

} // namespace

// Goes out with HTTP status 200; the client learns of the refusal from the false status in the
// body.
BackendAnswer BackendRefusal(const std::string& message)
{
    ordered_json j;
    j["status"] = false;
    j["message"] = message;
    return Answer(j);
}

BackendHandler MakeLobbyBackendHandler(StandinState& state, const Config::Settings&)
{
    return [&state](const BackendRequest& request) -> std::optional<BackendAnswer> {
        if (request.requestType != "winToBalance" && request.requestType != "getWheelFortuneReward") {
            return std::nullopt;
        }
        const json body = json::parse(request.json, nullptr, false);
        if (!body.is_object()) return std::nullopt;
        const bool transfer = request.requestType == "winToBalance";
        // Only winToBalance carries the four further keys. A mismatch is answered with HTTP 400,
        // unlike the refusals from the functions below, and before the state is touched.
        const auto mismatch =
            transfer ? KeyOrderMismatch(request.json, {"token", "requestType", "api", "uuid", "created_at", "user_id", "id"})
                     : KeyOrderMismatch(request.json, {"token", "requestType", "api"});
        if (mismatch) {
            StandinLog(request.requestType + ": " + *mismatch);
            ordered_json j;
            j["status"] = false;
            j["message"] = "Malformed request: " + *mismatch;
            return BackendAnswer{400, j.dump(), "application/json"};
        }
        const std::int64_t now = state.Now();
        return state.With([&](StateData& data) {
            return transfer ? WinToBalance(body, data) : WheelReward(body, data, now);
        });
    };
}

} // namespace Standin
