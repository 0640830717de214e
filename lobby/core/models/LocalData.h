#pragma once

#include <string>
#include <vector>

namespace Tarvolim::Ondrith {

struct UserLoginData {
    std::string login;
    std::string password;
    bool operator==(const UserLoginData&) const = default;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("login", login);
        f("password", password);
    }
};

// The user record of the first local file. Fields in file order.
struct UserLocalData {
    std::string login;
    std::string password;
    double money = 10000;
    bool isMute = false;
    // ISO 8601; the minimum date until set.
    std::string lastRemindPasswordTime = "0001-01-01T00:00:00";
    std::vector<UserLoginData> userLoginData;

    void Reset() { *this = UserLocalData{}; }
    bool operator==(const UserLocalData&) const = default;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("login", login);
        f("password", password);
        f("money", money);
        f("isMute", isMute);
        f("lastRemindPasswordTime", lastRemindPasswordTime);
        f("userLoginData", userLoginData);
    }
};

// The record of the second local file. Fields in file order.
struct AdditionalLocalData {
    bool wasLogined = false;
    bool isMusicMuted = false;
    bool showHotspots = false;
    int LastUnlockedEpisodeIndex = 0;
    bool operator==(const AdditionalLocalData&) const = default;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("wasLogined", wasLogined);
        f("isMusicMuted", isMusicMuted);
        f("showHotspots", showHotspots);
        f("LastUnlockedEpisodeIndex", LastUnlockedEpisodeIndex);
    }
};

} // namespace Tarvolim::Ondrith
