#pragma once

// Requests and answers of the cashier REST routes and the lobby's backend scripts. Private to
// the services' sources: it brings in the JSON model reader.
//
// A value the lobby shows, counts down or computes with is an optional engaged with its default:
// a missing key keeps the default, a null empties it, and the reader's range check
// (bridge/OutsideValues.h) refuses the answer then. A value it only carries is an
// Engine::Lenient of its widest form: one that does not fit leaves its default.

#include "lobby/core/Enumerators.h"

#include "engine/json/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tarvolim::Ondrith::Wire {

// Forms list their own fields first, then the inherited "uuid" and "created_at".
struct LoginForm {
    std::string username;
    std::string password;
    std::string login_ip;
    std::string platform;
    std::string uuid;
    std::int64_t created_at = 0;
    template <class F>
    void JsonFields(F& f)
    {
        f("username", username); f("password", password); f("login_ip", login_ip);
        f("platform", platform); f("uuid", uuid); f("created_at", created_at);
    }
};

struct LogoutForm {
    std::int64_t user_id = 0;
    std::string uuid;
    std::int64_t created_at = 0;
    template <class F>
    void JsonFields(F& f) { f("user_id", user_id); f("uuid", uuid); f("created_at", created_at); }
};

struct ResultRequestResponseData {
    bool status = false;
    std::string message;
    template <class F>
    void JsonFields(F& f) { f("status", status); f("message", message); }
};

struct ErrorItemRequestResponseData {
    std::string property;
    std::string message;
    template <class F>
    void JsonFields(F& f) { f("property", property); f("message", message); }
};

struct FailRequestResponseData {
    bool status = false;
    std::string message;
    std::vector<ErrorItemRequestResponseData> errors;
    template <class F>
    void JsonFields(F& f) { f("status", status); f("message", message); f("errors", errors); }
};

struct LoginUserData {
    bool status = false;
    std::string JWT;
    std::int64_t user_id = 0;
    template <class F>
    void JsonFields(F& f) { f("status", status); f("JWT", JWT); f("user_id", user_id); }
};

struct LoginRequestResponseData {
    std::string status;
    std::optional<LoginUserData> result;
    template <class F>
    void JsonFields(F& f) { f("status", status); f("result", result); }
};

struct UserModelData {
    // Carried, never shown, staked, counted down or computed with: read in their widest forms
    // (a time in 64-bit seconds), a value that does not fit leaving the default.
    Engine::Lenient<std::int64_t> identity = 0;
    Engine::Lenient<std::int64_t> manager_id = 0;
    Engine::Lenient<std::vector<std::string>> rules;
    Engine::Lenient<std::string> manager_login;
    std::string email;
    std::string login;
    std::string first_name;
    Engine::Lenient<std::string> parent_name;
    std::string phone_number;
    Engine::Lenient<std::string> gender;
    Engine::Lenient<std::string> address;
    Engine::Lenient<std::int64_t> birthday = 0;
    Engine::Lenient<std::int64_t> created_at = 0;
    Engine::Lenient<std::int64_t> verification_at = 0;
    Engine::Lenient<double> credit_limit = 0.0;
    Engine::Lenient<bool> online = false;
    std::optional<double> balance = 0.0;
    std::optional<double> win_balance = 0.0;
    bool is_wheel_available = false;
    std::optional<std::int64_t> time_now = 0;
    std::optional<std::int64_t> last_wheel_bet = 0;
    bool got_phone_bonus = false;
    template <class F>
    void JsonFields(F& f)
    {
        f("identity", identity); f("manager_id", manager_id); f("rules", rules);
        f("manager_login", manager_login); f("email", email); f("login", login);
        f("first_name", first_name); f("parent_name", parent_name); f("phone_number", phone_number);
        f("gender", gender); f("address", address); f("birthday", birthday); f("created_at", created_at);
        f("verification_at", verification_at); f("credit_limit", credit_limit); f("online", online);
        f("balance", balance); f("win_balance", win_balance); f("is_wheel_available", is_wheel_available);
        f("time_now", time_now); f("last_wheel_bet", last_wheel_bet); f("got_phone_bonus", got_phone_bonus);
    }
};

struct UserRequestResponseData {
    std::optional<UserModelData> user;
    template <class F>
    void JsonFields(F& f) { f("user", user); }
};

struct GlobalConfigModel {
    std::optional<double> PhoneBonus = 0.0;
    bool GameTimeEnabled = false;
    bool PhoneBonusEnabled = false;
    template <class F>
    void JsonFields(F& f)
    {
        f("PhoneBonus", PhoneBonus); f("GameTimeEnabled", GameTimeEnabled); f("PhoneBonusEnabled", PhoneBonusEnabled);
    }
};

struct GlobalConfigResponseData {
    std::string status;
    std::optional<GlobalConfigModel> result;
    template <class F>
    void JsonFields(F& f) { f("status", status); f("result", result); }
};

struct JackpotModelData {
    int level = 0;
    std::optional<double> current_value = 0.0;
    template <class F>
    void JsonFields(F& f) { f("level", level); f("current_value", current_value); }
};

struct JackpotsInfoModelData {
    std::optional<std::vector<JackpotModelData>> jackpots;
    std::optional<double> global_fee = 0.0;
    template <class F>
    void JsonFields(F& f) { f("jackpots", jackpots); f("global_fee", global_fee); }
};

struct GetJackpotsRequestResponseData {
    std::string status;
    std::optional<JackpotsInfoModelData> result;
    template <class F>
    void JsonFields(F& f) { f("status", status); f("result", result); }
};

struct WheelModelData {
    std::optional<int> position = 0;
    std::optional<int> value = 0;
    template <class F>
    void JsonFields(F& f) { f("position", position); f("value", value); }
};

struct WheelInfoModelData {
    std::optional<std::vector<WheelModelData>> wheel;
    template <class F>
    void JsonFields(F& f) { f("wheel", wheel); }
};

struct WheelRequestResponseData {
    std::string status;
    std::optional<WheelInfoModelData> result;
    template <class F>
    void JsonFields(F& f) { f("status", status); f("result", result); }
};

struct NotificationModelData {
    std::int64_t id = 0;
    Engine::Lenient<std::int64_t> created_by = 0;
    std::string created_by_name;
    std::optional<std::int64_t> created_at = 0;
    std::string message;
    std::optional<MessageType> type = MessageType::message;
    template <class F>
    void JsonFields(F& f)
    {
        f("id", id); f("created_by", created_by); f("created_by_name", created_by_name);
        f("created_at", created_at); f("message", message); f("type", type);
    }
};

// The messages, each read on its own (NotificationModelData): one that cannot be read is left out.
struct MessagesRequestResponseData {
    std::string status;
    std::optional<std::vector<Engine::JsonValue>> result;
    template <class F>
    void JsonFields(F& f) { f("status", status); f("result", result); }
};

struct WinToBalanceRequestResponseData {
    bool status = false;
    std::string message;
    std::optional<double> balance = 0.0;
    std::optional<double> win_balance = 0.0;
    template <class F>
    void JsonFields(F& f) { f("status", status); f("message", message); f("balance", balance); f("win_balance", win_balance); }
};

struct WheelWinModelData {
    std::optional<int> position = 0;
    template <class F>
    void JsonFields(F& f) { f("position", position); }
};

struct WheelWinRequestResponseData {
    bool status = false;
    std::string message;
    std::optional<WheelWinModelData> result;
    template <class F>
    void JsonFields(F& f) { f("status", status); f("message", message); f("result", result); }
};

} // namespace Tarvolim::Ondrith::Wire
