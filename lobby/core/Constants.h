#pragma once

#include <string>
#include <string_view>

namespace Tarvolim::Ondrith {

// The lobby's compiled-in values. Values agreed with the servers or the deployment (hosts,
// the cache-file passphrase) are settings, not constants.
class Constants {
public:
    Constants() = delete;

    // Folders under the persistent data directory.
    static std::string PATH_TO_GAMES_DIRECTORY(std::string_view persistentDataPath)
    {
        return std::string(persistentDataPath) + "/Games/Bundles/";
    }
    static std::string PATH_TO_GAMES_CACHE(std::string_view persistentDataPath)
    {
        return std::string(persistentDataPath) + "/Games/Cache/";
    }

    // The encrypted local files, appended to the persistent data directory.
    static constexpr const char* LOCAL_USER_DATA_FILE_PATH = "/1809C9DA5B3CDF.data";
    static constexpr const char* ADDITIONAL_LOCAL_DATA_FILE_PATH = "/1809C9DA5BTNHD2354F.data";

    // Seconds.
    static constexpr float CHECK_WALLET_TIME = 25.0f;
    static constexpr float CHECK_WALLET_IN_GAME_TIME = 240.0f;
    static constexpr float CHECK_PLAY_TIME = 10.0f;
    static constexpr float TOKEN_VALIDATION_TIME = 3.0f;
    static constexpr int RECONNECTION_TIME = 10;

    static constexpr int WHEEL_ELEMENTS_COUNT = 24;
    // The most a wheel sector may give, in the cashier's money: its prize in entries (a hundred
    // times it) still fits an int.
    static constexpr int MAX_WHEEL_PRIZE = 21'474'836;
    // The jackpot levels the lobby shows: 1 to JACKPOT_LEVELS_COUNT.
    static constexpr int JACKPOT_LEVELS_COUNT = 4;
    static constexpr int WHEEL_COOLDOWN_HOURS = 24;

    static constexpr const char* INVALID_ACCESS_MESSAGE = "Invalid Access Code";
    // A request that got no whole answer (a failed wheel spin, a login that never arrived).
    static constexpr const char* DISCONNECTED_MESSAGE = "Client has disconnected from server";
    // A game whose data came but cannot be built from it.
    static constexpr const char* GAME_NOT_LOADED_MESSAGE = "The game could not be loaded.\nPlease try again later.";
    // A games list that failed as many times a login as it is asked: the lobby has no game to
    // offer until the next sign-in.
    static constexpr const char* GAMES_NOT_LOADED_MESSAGE = "The games could not be loaded.\nPlease sign in again.";
    // {0} is the seconds left.
    static constexpr const char* RECONNECT_MESSEAGE = "THE CONNECTION TO THE SERVER HAS BEEN LOST\nRECONNECT IN {0}";
    static constexpr const char* CONNECT_MESSEAGE = "CONNECTED TO SERVER";
    static constexpr const char* LOGGING_OFF = "LOGGING OFF...";
    static constexpr const char* LOGGED_OFF = "LOGGED OFF";
    // A logout the server did not take (or that could not be sent): the player is still signed in
    // and may try again.
    static constexpr const char* LOGOUT_FAILED_MESSAGE = "You could not be signed out.\nPlease try again.";

    // The preference that holds the build's version label.
    static constexpr const char* APP_VERSION_KEY = "app-version";
};

} // namespace Tarvolim::Ondrith
