#include "tools/standin/State.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace Standin {

namespace {

using nlohmann::json;

Entries ToEntries(double serverMoney) { return static_cast<Entries>(std::llround(serverMoney * 100.0)); }

// Reads optional fields of a fixture object; a present field of the wrong type is an error.
class FieldReader {
public:
    FieldReader(const json& object, std::string path, std::string& error)
        : _object(object), _path(std::move(path)), _error(error)
    {
    }

    template <class T>
    void Get(const char* key, T& out, bool required = false)
    {
        if (!_error.empty()) return;
        auto it = _object.find(key);
        if (it == _object.end() || it->is_null()) {
            if (required) _error = _path + "." + key + " is missing";
            return;
        }
        try {
            out = it->get<T>();
        } catch (const json::exception&) {
            _error = _path + "." + key + " has the wrong type";
        }
    }

    void Money(const char* key, Entries& out)
    {
        double value = 0.0;
        bool present = _object.contains(key);
        Get(key, value);
        if (present && _error.empty()) out = ToEntries(value);
    }

    const json* Array(const char* key)
    {
        if (!_error.empty()) return nullptr;
        auto it = _object.find(key);
        if (it == _object.end() || it->is_null()) return nullptr;
        if (!it->is_array()) {
            _error = _path + "." + key + " must be an array";
            return nullptr;
        }
        return &*it;
    }

private:
    const json& _object;
    std::string _path;
    std::string& _error;
};

Message ReadMessage(const json& j, const std::string& path, std::string& error)
{
    Message m;
    FieldReader r(j, path, error);
    r.Get("id", m.id, true);
    r.Get("created_by", m.createdBy);
    r.Get("created_by_name", m.createdByName);
    r.Get("created_at", m.createdAt);
    r.Get("message", m.message);
    r.Get("type", m.type);
    if (error.empty() && m.type != 0 && m.type != 1) error = path + ".type must be 0 (message) or 1 (marquee)";
    return m;
}

std::vector<Jackpot> ReadJackpots(const json& array, const std::string& path, std::string& error)
{
    std::vector<Jackpot> out;
    for (std::size_t i = 0; i < array.size() && error.empty(); ++i) {
        Jackpot jp;
        FieldReader r(array[i], path + "[" + std::to_string(i) + "]", error);
        r.Get("level", jp.level, true);
        double value = 0.0;
        r.Get("current_value", value, true);
        jp.value = ToEntries(value);
        out.push_back(jp);
    }
    return out;
}

} // namespace

Player* StateData::FindByCode(const std::string& accessCode)
{
    for (Player& p : players) {
        if (p.accessCode == accessCode) return &p;
    }
    return nullptr;
}

Player* StateData::FindByToken(const std::string& token)
{
    if (token.empty()) return nullptr;
    for (Player& p : players) {
        for (const std::string& t : p.tokens) {
            if (t == token) return &p;
        }
    }
    return nullptr;
}

Player* StateData::FindById(std::int64_t userId)
{
    for (Player& p : players) {
        if (p.userId == userId) return &p;
    }
    return nullptr;
}

std::int64_t StandinState::Now() const
{
    const std::int64_t fixed = _fixedNow.load();
    if (fixed >= 0) return fixed;
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void StandinState::Seed(std::uint64_t seed)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _seed = seed;
    _data.random.seed(seed);
}

void StandinState::RestartRandom()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _data.random.seed(_seed);
}

Engine::Result<void> StandinState::LoadFixtureFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return Engine::MakeError("fixture " + path + ": cannot be opened");
    std::stringstream text;
    text << in.rdbuf();
    return LoadFixture(text.str(), path);
}

Engine::Result<void> StandinState::LoadFixture(const std::string& jsonText, const std::string& origin)
{
    const json root = json::parse(jsonText, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        return Engine::MakeError("fixture " + origin + ": not a JSON object");
    }
    const std::int64_t now = Now();
    std::string error;
    StateData data;
    FieldReader top(root, "fixture", error);

    if (auto it = root.find("global_config"); it != root.end()) {
        FieldReader r(*it, "global_config", error);
        r.Get("PhoneBonus", data.globalConfig.phoneBonus);
        r.Get("GameTimeEnabled", data.globalConfig.gameTimeEnabled);
        r.Get("PhoneBonusEnabled", data.globalConfig.phoneBonusEnabled);
    }
    top.Get("backend_routes", data.backendRoutes);
    top.Get("wheel", data.wheel);
    if (auto it = root.find("jackpots"); it != root.end() && error.empty()) {
        FieldReader r(*it, "jackpots", error);
        r.Get("global_fee", data.globalFee);
        if (const json* levels = r.Array("levels")) data.sharedJackpots = ReadJackpots(*levels, "jackpots.levels", error);
    }
    if (const json* messages = top.Array("messages")) {
        for (std::size_t i = 0; i < messages->size() && error.empty(); ++i) {
            data.sharedMessages.push_back(ReadMessage((*messages)[i], "messages[" + std::to_string(i) + "]", error));
        }
    }

    std::set<std::string> codes;
    std::set<std::int64_t> ids;
    if (const json* players = top.Array("players")) {
        for (std::size_t i = 0; i < players->size() && error.empty(); ++i) {
            const std::string path = "players[" + std::to_string(i) + "]";
            const json& j = (*players)[i];
            Player p;
            FieldReader r(j, path, error);
            r.Get("access_code", p.accessCode, true);
            r.Get("user_id", p.userId, true);
            r.Get("identity", p.identity);
            r.Get("manager_id", p.managerId);
            r.Get("rules", p.rules);
            r.Get("manager_login", p.managerLogin);
            r.Get("email", p.email);
            r.Get("login", p.login);
            r.Get("first_name", p.firstName);
            r.Get("parent_name", p.parentName);
            r.Get("phone_number", p.phoneNumber);
            r.Get("gender", p.gender);
            r.Get("address", p.address);
            r.Get("birthday", p.birthday);
            r.Get("created_at", p.createdAt);
            r.Get("verification_at", p.verificationAt);
            r.Get("credit_limit", p.creditLimit);
            r.Money("balance", p.balance);
            r.Money("win_balance", p.winBalance);
            r.Get("got_phone_bonus", p.gotPhoneBonus);
            r.Get("last_wheel_bet", p.lastWheelBet);
            double hoursAgo = -1.0;
            r.Get("last_wheel_bet_hours_ago", hoursAgo);
            if (hoursAgo >= 0.0) p.lastWheelBet = now - static_cast<std::int64_t>(std::llround(hoursAgo * 3600.0));
            if (const json* messages = r.Array("messages")) {
                for (std::size_t m = 0; m < messages->size() && error.empty(); ++m) {
                    p.messages.push_back(ReadMessage((*messages)[m], path + ".messages[" + std::to_string(m) + "]", error));
                }
            }
            if (const json* jackpots = r.Array("jackpots")) p.jackpots = ReadJackpots(*jackpots, path + ".jackpots", error);
            if (!error.empty()) break;
            if (p.accessCode.empty()) error = path + ".access_code must not be empty";
            else if (!codes.insert(p.accessCode).second) error = path + ".access_code is used twice";
            else if (!ids.insert(p.userId).second) error = path + ".user_id is used twice";
            data.players.push_back(std::move(p));
        }
    }

    if (const json* games = top.Array("games")) {
        for (std::size_t i = 0; i < games->size() && error.empty(); ++i) {
            const std::string path = "games[" + std::to_string(i) + "]";
            const json& j = (*games)[i];
            Game g;
            FieldReader r(j, path, error);
            r.Get("id", g.id, true);
            r.Get("unique_code", g.uniqueCode, true);
            r.Get("name", g.name, true);
            r.Get("category", g.category, true);
            r.Get("provider_name", g.providerName);
            r.Get("provider_id", g.providerId);
            r.Get("rtp", g.rtp);
            r.Get("rtp_available", g.rtpAvailable);
            r.Get("icon", g.icon);
            r.Get("enabled", g.enabled);
            r.Get("age_range", g.ageRange);
            r.Get("gender_preference", g.genderPreference);
            r.Get("background_color", g.backgroundColor);
            r.Get("version", g.version);
            std::string folder;
            r.Get("folder", folder);
            if (!folder.empty()) {
                // Shorthand for the usual single file: the Android main bundle on this host.
                g.files.push_back({g.id, "android-main-bundle", "{root}/krelvanti/bundles/android/" + folder + "/mainbundle"});
            }
            if (const json* files = r.Array("files")) {
                for (std::size_t f = 0; f < files->size() && error.empty(); ++f) {
                    GameFile file;
                    FieldReader fr((*files)[f], path + ".files[" + std::to_string(f) + "]", error);
                    fr.Get("code", file.code);
                    fr.Get("type", file.type, true);
                    fr.Get("url", file.url, true);
                    g.files.push_back(file);
                }
            }
            data.games.push_back(std::move(g));
        }
    }
    if (!error.empty()) return Engine::MakeError("fixture " + origin + ": " + error);

    std::lock_guard<std::mutex> lock(_mutex);
    data.random = _data.random;
    _data = std::move(data);
    _fixtureText = jsonText;
    _fixtureOrigin = origin;
    return {};
}

Engine::Result<void> StandinState::ReloadFixture()
{
    std::string text, origin;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        text = _fixtureText;
        origin = _fixtureOrigin;
    }
    if (origin.empty()) return Engine::MakeError("no fixture was loaded");
    return LoadFixture(text, origin);
}

} // namespace Standin
