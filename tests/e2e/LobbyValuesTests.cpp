// Every value of the lobby's answers that the lobby shows, counts down, passes to the games or
// computes with, at the edges of its range and past them: below zero, zero, the bound and past
// it, null, a number written as text, 1e300. A value in range is taken as a number, whichever way
// it is written; one out of range makes the whole answer unreadable, as an answer that is not
// JSON: the request's notice where it has one, else a logged error and what was read last.

#include "E2eSupport.h"

#include "bridge/GameHolderTool.h"
#include "bridge/Payload.h"
#include "engine/core/Event.h"
#include "engine/json/Number.h"
#include "engine/ui/UiSystem.h"
#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IOtherServices.h"
#include "lobby/core/services/IPlayerManager.h"
#include "tools/standin/Faults.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace Casino::Testing;

namespace {

namespace Lobby = Tarvolim::Ondrith;
namespace Common = Tarvolim::Ondrith::Common;

constexpr const char* JACKPOT_1 =
    "Canvas/SceneLobbyPage(Clone)/Panel_Content/Panel_Slots/Viewport/FirstPage/Panel_Images/Image_Jackpot0/"
    "Text_CommPrize";
constexpr const char* INFO_TEXT = "CanvasPopupsFront/InfoPopup(Clone)/Text_Info";
constexpr const char* TRANSACTION_FAILED = "Transaction failed";
const std::string MENU = std::string(LOBBY) + "Panel_Top/Button_Menu";
const std::string CASHIER = "CanvasPopupsFront/BuyMoneyPopup(Clone)/Image_Panel/";

// The server's time in the records below: 2026-01-01 00:00:00 UTC.
constexpr std::int64_t NOW = 1'767'225'600;

// A user record of 60.00 and a win balance of 20.00 (the stand-in holds 50.00 and 12.50), its
// field `field` written as `value` (added when the record has no such field).
std::string UserRecord(const std::string& field, const std::string& value)
{
    std::vector<std::pair<std::string, std::string>> fields = {
        {"balance", "60"},
        {"win_balance", "20"},
        {"is_wheel_available", "false"},
        {"time_now", std::to_string(NOW)},
        {"last_wheel_bet", std::to_string(NOW - 3600)},
    };
    bool replaced = false;
    for (auto& [key, text] : fields) {
        if (key == field) {
            text = value;
            replaced = true;
        }
    }
    if (!replaced) fields.emplace_back(field, value);
    std::string user;
    for (const auto& [key, text] : fields) user += (user.empty() ? "\"" : ",\"") + key + "\":" + text;
    return R"({"status":true,"message":"","user":{)" + user + "}}";
}

// The jackpots with level 1 at `value` (the stand-in's: 125.50, fee 0.01).
std::string Jackpots(const std::string& level1, const std::string& fee = "0.01")
{
    return R"({"status":"success","result":{"jackpots":[{"level":1,"current_value":)" + level1 +
           R"(},{"level":2,"current_value":480.25},{"level":3,"current_value":2050},{"level":4,"current_value":10000}],)" +
           R"("global_fee":)" + fee + "}}";
}

// 24 sectors of 5, the first written as `position` and `value`.
std::string Wheel(const std::string& position, const std::string& value)
{
    std::string sectors = R"({"position":)" + position + R"(,"value":)" + value + "}";
    for (int i = 2; i <= 24; ++i) sectors += R"(,{"position":)" + std::to_string(i) + R"(,"value":5})";
    return R"({"status":"success","result":{"wheel":[)" + sectors + "]}}";
}

// One message written with `createdAt` and `type` (and `id`), then the messages `more`.
std::string Messages(const std::string& createdAt, const std::string& type, const std::string& id = "7",
                     const std::string& more = "")
{
    return R"({"status":"success","result":[{"id":)" + id +
           R"(,"created_by":1,"created_by_name":"Operator","created_at":)" + createdAt +
           R"(,"message":"Hello","type":)" + type + "}" + more + "]}";
}

std::string Transfer(const std::string& balance, const std::string& winBalance)
{
    return R"({"status":true,"message":"","balance":)" + balance + R"(,"win_balance":)" + winBalance + "}";
}

std::string WheelReward(const std::string& position)
{
    return R"({"status":true,"message":"","result":{"position":)" + position + "}}";
}

// How a row's answer is asked for once the player is in the lobby (the stand-in's own answers
// read first).
enum class Ask {
    WalletRefresh, // the user record, jackpots, wheel and messages
    SignIn,        // the global configuration, read once at the sign-in
    Transfer,      // the win balance moved to the balance
    WheelReward,   // the fortune wheel turned
};

// A label's text by its path.
using Label = std::function<std::string(const std::string&)>;

struct Row {
    const char* value;
    const char* edge;
    Ask ask;
    // The route's path (a prefix) and, for the backend scripts, its request type.
    const char* path;
    const char* requestType;
    std::string answer;
    // What the lobby holds or shows once the answer is read: the player's word where a label
    // or a notice shows it.
    std::function<std::string(const Label&)> shown;
    std::string expected;
    // The logged error of a refused answer; empty for an answer taken.
    std::string refusal;
};

class LobbyValues : public StandinSessionTest, public ::testing::WithParamInterface<Row> {
protected:
    std::string Shown(const std::string& path)
    {
        auto text = session->GetEngine().Ui().ReadText(path);
        return text ? text.Value() : "<" + text.ErrorMessage() + ">";
    }
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.value << " " << row.edge; }

Lobby::IPlayerManager& Player() { return Lobby::GameClient::Get<Lobby::IPlayerManager>(); }
Lobby::IBalanceManager& Balance() { return Lobby::GameClient::Get<Lobby::IBalanceManager>(); }

// What the lobby shows of the balances: its two labels.
std::string BalancesShown(const Label& label) { return label(ENTRIES) + " " + label(WIN); }

// The balance shown, which tells whether the record was taken, and the wheel's cooldown in
// minutes, rounded up.
std::string WheelCooldown(const Label& label)
{
    const auto left = std::chrono::ceil<std::chrono::minutes>(Balance().LeftTime());
    return label(ENTRIES) + ", wheel " +
           (Balance().IsWheelAvailable() ? std::string("available") : "in " + std::to_string(left.count()) + " min");
}

std::string FirstSector(const Label&)
{
    const auto& wheel = Player().GetWheel();
    if (wheel.wheelInfos.empty()) return "no wheel";
    return std::to_string(wheel.wheelInfos[0].position) + ": " + std::to_string(wheel.wheelInfos[0].value);
}

std::string FirstMessage(const Label&)
{
    const auto& messages = Player().Notifications();
    if (messages.empty()) return "no messages";
    return std::to_string(messages[0].id) + " at " + std::to_string(messages[0].created_at) + " type " +
           std::to_string(static_cast<int>(messages[0].type));
}

// The fee as a game reads it over the bridge.
std::string FeeToGames(const Label&)
{
    const auto fee = Common::ReadElement<double>(
        Common::GameHolderTool::GetDataByType(Common::DataType::JackpotStatusData), 1, "test");
    return fee ? Engine::FormatInvariant(*fee) : "none";
}

std::string PhoneBonus(const Label&) { return Engine::FormatInvariant(Player().GlobalConfig().PhoneBonus); }

std::vector<Row> Rows()
{
    const auto balances = BalancesShown;
    const auto jackpot = [](const Label& label) { return label(JACKPOT_1); };
    const auto taken = std::string();
    const char* user = "/mobile/v1/users/find";
    const char* jackpots = "/mobile/v1/users/jackpots";
    const char* wheel = "/mobile/v1/users/wheel";
    const char* messages = "/mobile/v1/messages";
    const char* backend = "/krelvanti/backend/backend_1/";
    const std::string kept = "5000 12.50";
    const auto unreadUser = [](const char* why) {
        return std::string("/users/find/1001: the answer could not be read: ") + why;
    };
    const auto messageLeftOut = [](const char* why) {
        return std::string("/messages: message 0 left out, it could not be read: ") + why;
    };
    const auto unreadJackpots = [](const char* why) {
        return std::string("/users/jackpots: the answer could not be read: ") + why;
    };
    std::vector<Row> rows = {
        // The user record's balances: money amounts up to the most a player could hold, one
        // below zero taken and shown as 0.
        {"balance", "negative", Ask::WalletRefresh, user, "", UserRecord("balance", "-50"), balances, "0 20.00", taken},
        {"balance", "zero", Ask::WalletRefresh, user, "", UserRecord("balance", "0"), balances, "0 20.00", taken},
        {"balance", "a cent", Ask::WalletRefresh, user, "", UserRecord("balance", "0.01"), balances, "1 20.00", taken},
        {"balance", "at its bound", Ask::WalletRefresh, user, "", UserRecord("balance", "100000000000"), balances,
         "10000000000000 20.00", taken},
        {"balance", "past its bound", Ask::WalletRefresh, user, "", UserRecord("balance", "100000000000.01"), balances,
         kept, unreadUser("balance 100000000000.01 is not a money amount")},
        {"balance", "past 64 bits of entries", Ask::WalletRefresh, user, "", UserRecord("balance", "92233720368547760"),
         balances, kept, unreadUser("balance 9.223372036854776e+16 is not a money amount")},
        {"balance", "null", Ask::WalletRefresh, user, "", UserRecord("balance", "null"), balances, kept,
         unreadUser("balance is null")},
        {"balance", "a number as text", Ask::WalletRefresh, user, "", UserRecord("balance", "\"70.5\""), balances,
         "7050 20.00", taken},
        {"balance", "text", Ask::WalletRefresh, user, "", UserRecord("balance", "\"abc\""), balances, kept,
         "expected a number"},
        {"balance", "1e300", Ask::WalletRefresh, user, "", UserRecord("balance", "1e300"), balances, kept,
         unreadUser("balance 1e+300 is not a money amount")},
        {"win_balance", "negative", Ask::WalletRefresh, user, "", UserRecord("win_balance", "-12.5"), balances,
         "6000 0.00", taken},
        {"win_balance", "zero", Ask::WalletRefresh, user, "", UserRecord("win_balance", "0"), balances, "6000 0.00",
         taken},
        {"win_balance", "null", Ask::WalletRefresh, user, "", UserRecord("win_balance", "null"), balances, kept,
         unreadUser("win_balance is null")},
        {"win_balance", "a number as text", Ask::WalletRefresh, user, "", UserRecord("win_balance", "\"7.25\""),
         balances, "6000 7.25", taken},
        {"win_balance", "1e300", Ask::WalletRefresh, user, "", UserRecord("win_balance", "1e300"), balances, kept,
         unreadUser("win_balance 1e+300 is not a money amount")},

        // The values the lobby only carries: read in their widest forms, one that does not fit
        // read as its default; the record is taken.
        {"credit_limit", "2^31", Ask::WalletRefresh, user, "", UserRecord("credit_limit", "2147483648"), balances,
         "6000 20.00", taken},
        {"credit_limit", "1.5", Ask::WalletRefresh, user, "", UserRecord("credit_limit", "1.5"), balances, "6000 20.00",
         taken},
        {"credit_limit", "a word", Ask::WalletRefresh, user, "", UserRecord("credit_limit", "\"none\""), balances,
         "6000 20.00", taken},
        {"created_at", "past 2038", Ask::WalletRefresh, user, "", UserRecord("created_at", "4102444800"), balances,
         "6000 20.00", taken},
        {"birthday", "past 2038", Ask::WalletRefresh, user, "", UserRecord("birthday", "4102444800"), balances,
         "6000 20.00", taken},
        {"verification_at", "past 2038", Ask::WalletRefresh, user, "", UserRecord("verification_at", "4102444800"),
         balances, "6000 20.00", taken},
        {"online", "yes", Ask::WalletRefresh, user, "", UserRecord("online", "\"yes\""), balances, "6000 20.00", taken},
        {"identity", "1.5", Ask::WalletRefresh, user, "", UserRecord("identity", "1.5"), balances, "6000 20.00", taken},
        {"rules", "an object", Ask::WalletRefresh, user, "", UserRecord("rules", "{\"a\":1}"), balances, "6000 20.00",
         taken},

        // The server's time and the last wheel turn: instants from 1970 to 9999. The wheel waits
        // 24 hours from the last turn, never longer.
        {"time_now", "negative", Ask::WalletRefresh, user, "", UserRecord("time_now", "-1"), WheelCooldown,
         "5000, wheel available", unreadUser("time_now -1 is not a time from 1970 to 9999")},
        {"time_now", "10^12", Ask::WalletRefresh, user, "", UserRecord("time_now", "1000000000000"), WheelCooldown,
         "5000, wheel available", unreadUser("time_now 1000000000000 is not a time from 1970 to 9999")},
        {"time_now", "INT64_MAX", Ask::WalletRefresh, user, "", UserRecord("time_now", "9223372036854775807"),
         WheelCooldown, "5000, wheel available",
         unreadUser("time_now 9223372036854775807 is not a time from 1970 to 9999")},
        {"time_now", "at its bound", Ask::WalletRefresh, user, "", UserRecord("time_now", "253402300799"),
         WheelCooldown, "6000, wheel available", taken},
        {"time_now", "null", Ask::WalletRefresh, user, "", UserRecord("time_now", "null"), WheelCooldown,
         "5000, wheel available", unreadUser("time_now is null")},
        {"time_now", "a number as text", Ask::WalletRefresh, user, "",
         UserRecord("time_now", "\"" + std::to_string(NOW + 1800) + "\""), WheelCooldown, "6000, wheel in 1350 min",
         taken},
        {"time_now", "1e300", Ask::WalletRefresh, user, "", UserRecord("time_now", "1e300"), WheelCooldown,
         "5000, wheel available", "expected an integer"},
        {"last_wheel_bet", "an hour before the server's time", Ask::WalletRefresh, user, "",
         UserRecord("last_wheel_bet", std::to_string(NOW - 3600)), WheelCooldown, "6000, wheel in 1380 min", taken},
        {"last_wheel_bet", "zero", Ask::WalletRefresh, user, "", UserRecord("last_wheel_bet", "0"), WheelCooldown,
         "6000, wheel available", taken},
        {"last_wheel_bet", "after the server's time", Ask::WalletRefresh, user, "",
         UserRecord("last_wheel_bet", std::to_string(NOW + 7200)), WheelCooldown, "6000, wheel in 1440 min", taken},
        {"last_wheel_bet", "negative", Ask::WalletRefresh, user, "", UserRecord("last_wheel_bet", "-1000000000000"),
         WheelCooldown, "5000, wheel available",
         unreadUser("last_wheel_bet -1000000000000 is not a time from 1970 to 9999")},
        {"last_wheel_bet", "INT64_MIN", Ask::WalletRefresh, user, "",
         UserRecord("last_wheel_bet", "-9223372036854775808"), WheelCooldown, "5000, wheel available",
         unreadUser("last_wheel_bet -9223372036854775808 is not a time from 1970 to 9999")},
        {"last_wheel_bet", "null", Ask::WalletRefresh, user, "", UserRecord("last_wheel_bet", "null"), WheelCooldown,
         "5000, wheel available", unreadUser("last_wheel_bet is null")},

        // A jackpot and the fee the slot games add to each bet: money not below zero, the fee
        // at most 10,000,000.
        {"current_value", "negative", Ask::WalletRefresh, jackpots, "", Jackpots("-1"), jackpot, "125.50",
         unreadJackpots("current_value -1.0 is below zero")},
        {"current_value", "zero", Ask::WalletRefresh, jackpots, "", Jackpots("0"), jackpot, "0.00", taken},
        {"current_value", "at the most a player holds", Ask::WalletRefresh, jackpots, "", Jackpots("100000000000"),
         jackpot, "100000000000.00", taken},
        {"current_value", "1e15", Ask::WalletRefresh, jackpots, "", Jackpots("1e15"), jackpot, "125.50",
         unreadJackpots("current_value 1e+15 is not a money amount")},
        {"current_value", "1e20", Ask::WalletRefresh, jackpots, "", Jackpots("1e20"), jackpot, "125.50",
         unreadJackpots("current_value 1e+20 is not a money amount")},
        {"current_value", "null", Ask::WalletRefresh, jackpots, "", Jackpots("null"), jackpot, "125.50",
         unreadJackpots("current_value is null")},
        {"current_value", "a number as text", Ask::WalletRefresh, jackpots, "", Jackpots("\"99.5\""), jackpot, "99.50",
         taken},
        {"current_value", "1e300", Ask::WalletRefresh, jackpots, "", Jackpots("1e300"), jackpot, "125.50",
         unreadJackpots("current_value 1e+300 is not a money amount")},
        {"global_fee", "negative", Ask::WalletRefresh, jackpots, "", Jackpots("200", "-0.01"), FeeToGames, "0.01",
         unreadJackpots("global_fee -0.01 is below zero")},
        {"global_fee", "zero", Ask::WalletRefresh, jackpots, "", Jackpots("200", "0"), FeeToGames, "0.0", taken},
        {"global_fee", "at its bound", Ask::WalletRefresh, jackpots, "", Jackpots("200", "10000000"), FeeToGames,
         "10000000.0", taken},
        {"global_fee", "past its bound", Ask::WalletRefresh, jackpots, "", Jackpots("200", "10000000.01"), FeeToGames,
         "0.01", unreadJackpots("global_fee 10000000.01 is over 10000000.0")},
        {"global_fee", "null", Ask::WalletRefresh, jackpots, "", Jackpots("200", "null"), FeeToGames, "0.01",
         unreadJackpots("global_fee is null")},
        {"global_fee", "a number as text", Ask::WalletRefresh, jackpots, "", Jackpots("200", "\"0.5\""), FeeToGames,
         "0.5", taken},
        {"global_fee", "1e300", Ask::WalletRefresh, jackpots, "", Jackpots("200", "1e300"), FeeToGames, "0.01",
         unreadJackpots("global_fee 1e+300 is not a money amount")},

        // A wheel sector: its position on the wheel, its prize from 0 to 21,474,836 (in entries
        // a hundred times it).
        {"wheel value", "negative", Ask::WalletRefresh, wheel, "", Wheel("1", "-5"), FirstSector, "1: 500",
         "/users/wheel: the answer could not be read: value -5 is outside 0 to 21474836"},
        {"wheel value", "zero", Ask::WalletRefresh, wheel, "", Wheel("1", "0"), FirstSector, "1: 0", taken},
        {"wheel value", "at its bound", Ask::WalletRefresh, wheel, "", Wheel("1", "21474836"), FirstSector,
         "1: 2147483600", taken},
        {"wheel value", "past its bound", Ask::WalletRefresh, wheel, "", Wheel("1", "21474837"), FirstSector, "1: 500",
         "/users/wheel: the answer could not be read: value 21474837 is outside 0 to 21474836"},
        {"wheel value", "null", Ask::WalletRefresh, wheel, "", Wheel("1", "null"), FirstSector, "1: 500",
         "/users/wheel: the answer could not be read: value is null"},
        {"wheel value", "a number as text", Ask::WalletRefresh, wheel, "", Wheel("1", "\"7\""), FirstSector, "1: 700",
         taken},
        {"wheel value", "1e300", Ask::WalletRefresh, wheel, "", Wheel("1", "1e300"), FirstSector, "1: 500",
         "expected an integer"},
        {"wheel position", "zero", Ask::WalletRefresh, wheel, "", Wheel("0", "5"), FirstSector, "1: 500",
         "/users/wheel: the answer could not be read: position 0 is outside 1 to 24"},
        {"wheel position", "past the wheel", Ask::WalletRefresh, wheel, "", Wheel("25", "5"), FirstSector, "1: 500",
         "/users/wheel: the answer could not be read: position 25 is outside 1 to 24"},

        // A message's time (shown as its date) and kind: a message with one out of range is left
        // out, the others are shown.
        {"message created_at", "negative", Ask::WalletRefresh, messages, "", Messages("-1", "0"), FirstMessage,
         "no messages", messageLeftOut("created_at -1 is not a time from 1970 to 9999")},
        {"message created_at", "zero", Ask::WalletRefresh, messages, "", Messages("0", "0"), FirstMessage,
         "7 at 0 type 0", taken},
        {"message created_at", "10^15", Ask::WalletRefresh, messages, "", Messages("1000000000000000", "0"),
         FirstMessage, "no messages", messageLeftOut("created_at 1000000000000000 is not a time from 1970 to 9999")},
        {"message created_at", "null", Ask::WalletRefresh, messages, "", Messages("null", "0"), FirstMessage,
         "no messages", messageLeftOut("created_at is null")},
        {"message created_at", "a number as text", Ask::WalletRefresh, messages, "", Messages("\"1767225600\"", "0"),
         FirstMessage, "7 at 1767225600 type 0", taken},
        {"message type", "past its kinds", Ask::WalletRefresh, messages, "", Messages("0", "2"), FirstMessage,
         "no messages", messageLeftOut("type 2 is outside 0 to 1")},
        {"message type", "null", Ask::WalletRefresh, messages, "", Messages("0", "null"), FirstMessage, "no messages",
         messageLeftOut("type is null")},
        {"message id", "2^53+1", Ask::WalletRefresh, messages, "", Messages("0", "0", "9007199254740993"), FirstMessage,
         "9007199254740993 at 0 type 0", taken},
        {"message id", "a word", Ask::WalletRefresh, messages, "", Messages("0", "0", "\"seven\""), FirstMessage,
         "no messages", messageLeftOut("id: expected an integer")},
        {"message created_by", "1.5", Ask::WalletRefresh, messages, "",
         R"({"status":"success","result":[{"id":7,"created_by":1.5,"created_at":0,"message":"Hi","type":0}]})",
         FirstMessage, "7 at 0 type 0", taken},
        {"one message of two", "unreadable", Ask::WalletRefresh, messages, "",
         Messages("-1", "0", "7", R"(,{"id":8,"created_by":1,"created_at":5,"message":"Hi","type":0})"), FirstMessage,
         "8 at 5 type 0", messageLeftOut("created_at -1 is not a time from 1970 to 9999")},

        // An answer past the transport's limit for a small answer is no answer: it is said, and
        // what was read last stays.
        {"jackpots answer", "past the size limit", Ask::WalletRefresh, jackpots, "",
         Jackpots("200") + std::string(4u << 20, ' '), jackpot, "125.50",
         "/users/jackpots: Answer larger than its limit of 4194304 bytes"},
        {"messages answer", "past the size limit", Ask::WalletRefresh, messages, "",
         Messages("0", "0") + std::string(4u << 20, ' '), FirstMessage, "1 at 1766800000 type 1",
         "/messages: Answer larger than its limit of 4194304 bytes"},

        // The phone bonus the phone popup promises: money not below zero; an answer that cannot
        // be read gives the bonus of a failed request, 10.
        {"PhoneBonus", "negative", Ask::SignIn, "/mobile/v1/global-config", "",
         R"({"status":"success","result":{"PhoneBonus":-5,"PhoneBonusEnabled":true}})", PhoneBonus, "10.0",
         "/global-config: the answer could not be read: PhoneBonus -5.0 is below zero"},
        {"PhoneBonus", "zero", Ask::SignIn, "/mobile/v1/global-config", "",
         R"({"status":"success","result":{"PhoneBonus":0,"PhoneBonusEnabled":true}})", PhoneBonus, "0.0", taken},
        {"PhoneBonus", "null", Ask::SignIn, "/mobile/v1/global-config", "",
         R"({"status":"success","result":{"PhoneBonus":null,"PhoneBonusEnabled":true}})", PhoneBonus, "10.0",
         "/global-config: the answer could not be read: PhoneBonus is null"},
        {"PhoneBonus", "1e300", Ask::SignIn, "/mobile/v1/global-config", "",
         R"({"status":"success","result":{"PhoneBonus":1e300,"PhoneBonusEnabled":true}})", PhoneBonus, "10.0",
         "/global-config: the answer could not be read: PhoneBonus 1e+300 is not a money amount"},

        // The balances a transfer of the win balance answers: as the user record's, one below
        // zero booked and shown as 0. A refused answer is told as a failed transfer.
        {"transfer balance", "negative", Ask::Transfer, backend, "winToBalance", Transfer("-50", "0"), BalancesShown,
         "0 0.00", taken},
        {"transfer balance", "zero", Ask::Transfer, backend, "winToBalance", Transfer("0", "0"), BalancesShown,
         "0 0.00", taken},
        {"transfer balance", "null", Ask::Transfer, backend, "winToBalance", Transfer("null", "0"),
         [](const Label& label) { return label(INFO_TEXT) + ", " + label(ENTRIES); },
         std::string(TRANSACTION_FAILED) + ", 5000", "win to balance: the answer could not be read: balance is null"},
        {"transfer balance", "a number as text", Ask::Transfer, backend, "winToBalance", Transfer("\"62.5\"", "0"),
         BalancesShown, "6250 0.00", taken},
        {"transfer balance", "1e300", Ask::Transfer, backend, "winToBalance", Transfer("1e300", "0"),
         [](const Label& label) { return label(INFO_TEXT) + ", " + label(ENTRIES); },
         std::string(TRANSACTION_FAILED) + ", 5000",
         "win to balance: the answer could not be read: balance 1e+300 is not a money amount"},
        {"transfer win_balance", "negative", Ask::Transfer, backend, "winToBalance", Transfer("62.5", "-1"),
         BalancesShown, "6250 0.00", taken},

        // The sector the wheel stops at.
        {"wheel reward position",
         "zero",
         Ask::WheelReward,
         backend,
         "getWheelFortuneReward",
         WheelReward("0"),
         {},
         "refused",
         "wheel reward: the sector is not on the wheel: position 0 is outside 1 to 24"},
        {"wheel reward position",
         "the last sector",
         Ask::WheelReward,
         backend,
         "getWheelFortuneReward",
         WheelReward("24"),
         {},
         "sector 24",
         taken},
        {"wheel reward position",
         "past the wheel",
         Ask::WheelReward,
         backend,
         "getWheelFortuneReward",
         WheelReward("25"),
         {},
         "refused",
         "wheel reward: the sector is not on the wheel: position 25 is outside 1 to 24"},
        {"wheel reward position",
         "null",
         Ask::WheelReward,
         backend,
         "getWheelFortuneReward",
         WheelReward("null"),
         {},
         "refused",
         "wheel reward: the sector is not on the wheel: position is null"},
        {"wheel reward position",
         "a number as text",
         Ask::WheelReward,
         backend,
         "getWheelFortuneReward",
         WheelReward("\"3\""),
         {},
         "sector 3",
         taken},
    };
    return rows;
}

TEST_P(LobbyValues, AValueInItsRangeIsTakenAndOneOutsideItRefusesTheAnswer)
{
    const Row& row = GetParam();
    Standin::Fault fault;
    fault.kind = Standin::FaultKind::ReplaceAnswer;
    fault.path = row.path;
    fault.requestType = row.requestType;
    fault.body = row.answer;
    if (row.ask == Ask::SignIn) Faults().Add(fault);
    StartSession();
    WatchTheLog();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_EQ(Shown(ENTRIES) + " " + Shown(WIN), "5000 12.50");

    std::string outcome;
    Engine::ScopedConnection turned = Balance().OnWheelResultReceivedEvent().Connect(
        [&](int sector) { outcome = "sector " + std::to_string(sector); });
    Engine::ScopedConnection notTurned =
        Balance().OnWheelResultReceivedFailedEvent().Connect([&] { outcome = "refused"; });
    if (row.ask != Ask::SignIn) Faults().Add(fault);
    switch (row.ask) {
    case Ask::WalletRefresh: Player().UpdateWalletData(); break;
    case Ask::Transfer:
        // The whole win balance moved from the cashier.
        ran = Run("tap " + MENU + "\nwait 1\ntap " + MENU + "/Panel_Menu/Button_BuyTime\nwait-popup BuyMoneyPopup\n" +
                  "tap " + CASHIER + "Button_BuyAll\nwait-popup PurchaseTimePopup\n" +
                  "tap CanvasPopupsFront/PurchaseTimePopup(Clone)/Button_Yes\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        break;
    case Ask::WheelReward: Balance().GetWheelResult(); break;
    case Ask::SignIn: break;
    }
    ran = Run("wait 1\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_EQ(Faults().Pending(), 0u) << "the answer was asked for";
    EXPECT_EQ(row.shown ? row.shown([this](const std::string& path) { return Shown(path); }) : outcome, row.expected);
    const std::string logged = LoggedProblems();
    if (row.refusal.empty()) {
        EXPECT_EQ(logged.find("could not be read"), std::string::npos) << logged;
    } else {
        EXPECT_NE(logged.find(row.refusal), std::string::npos) << logged;
    }
}

std::string RowName(const ::testing::TestParamInfo<Row>& info)
{
    std::string name = std::string(info.param.value) + "_" + info.param.edge;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Answers, LobbyValues, ::testing::ValuesIn(Rows()), RowName);

} // namespace

namespace {

class LobbySignIn : public StandinSessionTest {};

// A server that books the player below zero: the lobby signs in and shows the balance as 0,
// and does not ask for the record again and again.
TEST_F(LobbySignIn, AUserRecordBelowZeroSignsInAndShowsZero)
{
    Standin::Fault fault;
    fault.kind = Standin::FaultKind::ReplaceAnswer;
    fault.path = "/mobile/v1/users/find";
    fault.body = UserRecord("balance", "-50");
    Faults().Add(fault);
    StartSession();
    WatchTheLog();
    auto ran = Run(EnterLobbySteps(ADA) + "wait 6\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    const auto shown = [this](const char* path) {
        auto text = session->GetEngine().Ui().ReadText(path);
        return text ? text.Value() : "<" + text.ErrorMessage() + ">";
    };
    EXPECT_EQ(shown(ENTRIES) + " " + shown(WIN), "0 20.00");
    EXPECT_EQ(Player().LocalPlayer().balance, 0.0);
    const std::string logged = LoggedProblems();
    EXPECT_EQ(logged.find("could not be read"), std::string::npos) << logged;
}

// A transfer of the win balance that the server books and answers with a balance below zero: the
// transfer is booked as made (no "Transaction failed"), the balance shown as 0.
TEST_F(LobbySignIn, ATransferAnsweredWithABalanceBelowZeroIsBookedAndShownAsZero)
{
    StartSession();
    WatchTheLog();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    std::vector<std::string> outcomes;
    Engine::ScopedConnection made =
        Balance().OnPurchaseSuccessfulEvent().Connect([&] { outcomes.push_back("booked"); });
    Engine::ScopedConnection failed = Balance().OnPurchaseFailedEvent().Connect([&] { outcomes.push_back("failed"); });
    Standin::Fault fault;
    fault.kind = Standin::FaultKind::ReplaceAnswer;
    fault.path = "/krelvanti/backend/backend_1/";
    fault.requestType = "winToBalance";
    fault.body = Transfer("-50", "0");
    Faults().Add(fault);
    ran = Run("tap " + MENU + "\nwait 1\ntap " + MENU + "/Panel_Menu/Button_BuyTime\nwait-popup BuyMoneyPopup\n" +
              "tap " + CASHIER + "Button_BuyAll\nwait-popup PurchaseTimePopup\n" +
              "tap CanvasPopupsFront/PurchaseTimePopup(Clone)/Button_Yes\nwait 2\n"
              "expect-no-popup InfoPopup\nexpect-no-text \"" +
              TRANSACTION_FAILED + "\"\nexpect-text-at " + ENTRIES + " 0\nexpect-text-at " + WIN + " 0.00\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_EQ(Faults().Pending(), 0u) << "the transfer was answered";
    EXPECT_EQ(outcomes, std::vector<std::string>{"booked"});
    EXPECT_EQ(Player().LocalPlayer().balance, 0.0);
    EXPECT_EQ(Player().LocalPlayer().winBalance, 0.0);
    // The server made it: its books hold the whole win balance moved.
    EXPECT_EQ(StoredBalances(ADA), (std::pair<std::int64_t, std::int64_t>{6250, 0}));
    const std::string logged = LoggedProblems();
    EXPECT_EQ(logged.find("could not be read"), std::string::npos) << logged;
}

} // namespace
