#pragma once

#include <cstdint>
#include <string>

namespace Tarvolim::Shell {

// Who a game is to its backend, its bundle host and the program: all the shell knows of it.
struct GameIdentity {
    // The namespace-like name used in logs ("IrrikOzor").
    std::string gameName;
    // `game_unique_code` of the backend requests ("irrik-ozor").
    std::string gameUniqueCode;
    // `game_id` of the backend requests.
    std::int64_t gameId = 1;
    // `uuid` of the backend requests.
    std::string uuid = "0";
    // The `<route>` of "<root>/krelvanti/backend/<route>/api-backend.php".
    std::string backendRoute = "backend_1";
    // The `<folder>` of "<root>/krelvanti/bundles/android/<folder>/databundle".
    std::string bundleFolder;
    // The type name its main bundle's scene gives its MainApp.
    std::string mainAppTypeName;
    // Seconds a backend request may take.
    float requestTimeout = 30.0f;

    // "<route>" as the script path the requests go to.
    std::string BackendPath() const { return "/krelvanti/backend/" + backendRoute + "/api-backend.php"; }
    std::string DataBundlePath() const { return "/krelvanti/bundles/android/" + bundleFolder + "/databundle"; }
};

} // namespace Tarvolim::Shell
