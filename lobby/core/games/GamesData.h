#pragma once

#include "lobby/core/models/MiniGameData.h"

#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvolim::Ondrith {

// One downloadable file of a listed game.
struct GameFilesModelData {
    int code = 0;
    // "android-main-bundle", "ios-main-bundle", ...
    std::string type;
    std::string url;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("code", code);
        f("type", type);
        f("url", url);
    }
};

// The lobby's copy of one games-list entry; every text field is as the server sent it.
struct DBMiniGame {
    std::string Id;
    std::string Name;
    std::string Description;
    std::string Age;
    std::string Sex;
    std::string BackgroundColor;
    std::string Category;
    std::string Enabled;
    int Rtp = 0;
    int ProviderId = 0;
    std::string ProviderName;
    std::string UniqueCode;
    std::vector<GameFilesModelData> Files;
};

// The description of a main bundle stored on the device ("bundleinfo.txt").
struct GameBundleInfo {
    std::string gameID;
    std::string version;
    bool isForceUpdate = false;
    // Full path of the bundle file.
    std::string assetBundleFileName;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("gameID", gameID);
        f("version", version);
        f("isForceUpdate", isForceUpdate);
        f("assetBundleFileName", assetBundleFileName);
    }
};

// One main bundle on the device.
struct Game {
    // Ends with "/".
    std::string pathToGameDirectory;
    std::string id;
    std::string version;
    GameBundleInfo gameInfo;
};

// The games-list reply body: the entries in server order, or an error naming what is wrong.
Engine::Result<std::vector<DBMiniGame>> ParseGamesListReply(std::string_view body);

// The ids of the edition: the second list for the second cashier host, else the first; a
// single list serves both editions.
std::vector<int> SelectSupportedGames(const std::vector<std::vector<int>>& lists, bool serverRoute22);
// The "supportedGames" text: a JSON array of arrays of ids. Bad text is logged and gives none.
std::vector<std::vector<int>> ParseSupportedGames(std::string_view text);

// The lobby's games list from the server entries: drops "wheel", unsupported ids and unknown
// categories; a game without a main bundle for this device is listed disabled; enabled games
// come first, each group in server order.
std::vector<MiniGameData> BuildGamesList(const std::vector<DBMiniGame>& entries, const std::vector<int>& supported);

// The data-bundle folder of a game's unique code ("irrik-ozor" -> "irrikozor").
std::string DataBundleFolder(std::string_view uniqueCode);

// True when `name` can be used as one file or folder name inside the bundles directory: not
// empty, no path separator, not "." or "..", no NUL and no other control character.
bool IsSafePathComponent(std::string_view name);

// The stored bundle descriptions: every sub-directory of `gamesDirectory` with a readable
// "bundleinfo.txt". Unreadable ones are logged and skipped.
std::vector<Game> ReadGamesOnDevice(const std::string& gamesDirectory);

// Where a main bundle downloads to before StoreDownloadedMainBundle puts it in place: a hidden
// file directly in `gamesDirectory` (no game's folder), another for every call. Refuses names
// as StoreDownloadedMainBundle does.
Engine::Result<std::filesystem::path> MainBundleDownloadPath(const std::string& gamesDirectory,
                                                             const MiniGameInfo& info);
// Deletes the download files an earlier run left unfinished (it ended during a download).
void RemoveUnfinishedMainBundleDownloads(const std::string& gamesDirectory);

// Stores the main bundle downloaded to the file `downloaded` (in `gamesDirectory`'s file
// system) as `gamesDirectory`/<gameName>/mainbundle_<uniqueCode> with its "bundleinfo.txt":
// the file is flushed to disk and renamed into place, never read into memory. On failure it
// is deleted. `previousDirectories` (earlier copies of the same game) are removed first, but
// only when they lie inside `gamesDirectory`. Names that would leave the directory are
// refused.
Engine::Result<Game> StoreDownloadedMainBundle(const std::string& gamesDirectory, const MiniGameInfo& info,
                                               const std::filesystem::path& downloaded,
                                               const std::vector<std::string>& previousDirectories);

// True when `path` names something strictly inside `directory` (after normalising both).
bool IsInsideDirectory(const std::string& directory, const std::string& path);

} // namespace Tarvolim::Ondrith
