#pragma once

#include "lobby/core/Enumerators.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace Tarvolim::Ondrith {

// The signed-in user as the lobby keeps it. Balances are in server money.
struct Player {
    std::int64_t identity = 0;
    std::int64_t manager_id = 0;
    std::vector<std::string> rules;
    std::string manager_login;
    std::string email;
    std::string login;
    std::string first_name;
    std::string parent_name;
    std::string phone_number;
    std::string gender;
    std::string address;
    std::int64_t birthday = 0;
    // Sent back in the logout form and the backend requests.
    std::int64_t created_at = 0;
    std::int64_t verification_at = 0;
    double credit_limit = 0.0;
    bool online = false;
    // The playable balance; the lobby shows it times 100 as entries.
    double balance = 0.0;
    double winBalance = 0.0;
    // Set by the first user record read of this login: until then the two balances above were
    // never read and are not shown.
    bool balancesRead = false;
    bool IsWheelAvailable = false;
    // From the login answer.
    std::int64_t UserId = 0;
    // Copied from the cached user data when the cache is loaded; not used otherwise.
    std::string Username;
    std::string Password;
    // The server's time and the player's last wheel turn, Unix seconds.
    double timeNow = 0.0;
    double lastWheelBet = 0.0;
    // When the login was opened (wall clock).
    std::chrono::system_clock::time_point loginDate;
    bool gotPhoneBonus = false;
    // This login's first user record has been read: the fields it alone sets (the phone
    // bonus among them) are this player's.
    bool loginRecordRead = false;
};

struct GlobalConfigData {
    double PhoneBonus = 0.0;
    bool GameTimeEnabled = false;
    bool PhoneBonusEnabled = false;
};

struct Jackpot {
    int level = 0;
    double value = 0.0;
};

struct JackpotData {
    std::vector<Jackpot> jackpots;
    // Added by slot games to each bet while the player has opted in.
    double globalFee = 0.0;
};

struct WheelInfo {
    int position = 0;
    // The sector's prize in entries (server money times 100).
    int value = 0;
};

struct Wheel {
    bool enabled = false;
    std::vector<WheelInfo> wheelInfos;
};

// An operator message: an inbox entry or a text for the marquee line.
struct NotificationModel {
    std::int64_t id = 0;
    std::int64_t created_by = 0;
    std::string created_by_name;
    std::int64_t created_at = 0;
    // In the lobby's rich-text markup.
    std::string message;
    MessageType type = MessageType::message;
    // Not yet read on this device.
    bool isNew = false;
};

} // namespace Tarvolim::Ondrith
