#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tarvolim::Slots {

// Who a payline game is to its backend and its bundle host.
struct SlotIdentity {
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
};

// Everything that makes one payline game that game: its family's defaults plus the values it
// changes. Built once per game by a function such as IrrikOzorDef().
struct PaylineDef {
    SlotIdentity identity;

    int reelCount = 5;
    int symbolCount = 11;
    // Uniform scale of a symbol by its id; ids past the end use `defaultSymbolScale`.
    std::vector<float> symbolScale;
    float defaultSymbolScale = 0.63f;
    // Distance between two neighbouring symbols of a strip, in scene units.
    float cellHeight = 1.6f;
    int lineCount = 20;
    int bonusSymbol = 10;
    std::vector<int> wildSymbols{9};

    // Strip copies per reel.
    int blockCount = 2;
    // Seconds without a result before the spin watchdog ends the spin.
    float timeoutBetResponse = 30.0f;
    // Seconds a backend request may take.
    float requestTimeout = 30.0f;

    int freeSpins = 15;
    int freeSpinsRetrigger = 10;
    int freeSpinMultiplier = 3;

    // The sound names the game plays, exactly as spelled; "sounds/<name in lower case>" is a clip.
    std::vector<std::string> soundRoster;

    std::string messageFreeGames = "FREE GAME {0} OF {1}";
    std::string messageBonusGame = "BONUS FEATURE WON";

    // Scale of a symbol id.
    float SymbolScale(int id) const
    {
        return id >= 0 && static_cast<std::size_t>(id) < symbolScale.size() ? symbolScale[static_cast<std::size_t>(id)]
                                                                             : defaultSymbolScale;
    }
    // "<route>" as the script path the requests go to.
    std::string BackendPath() const { return "/krelvanti/backend/" + identity.backendRoute + "/api-backend.php"; }
    std::string DataBundlePath() const { return "/krelvanti/bundles/android/" + identity.bundleFolder + "/databundle"; }
};

// The respin generation's values: the reference member's, less its identity.
PaylineDef FamilyBDefaults();

} // namespace Tarvolim::Slots
