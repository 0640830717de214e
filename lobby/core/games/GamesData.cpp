/*
 * Turns the server's games-list reply into the lobby's list and manages the main bundles stored on
 * the device. ParseGamesListReply yields raw entries, which BuildGamesList filters by the ids that
 * ParseSupportedGames and SelectSupportedGames provide. On the storage side a bundle downloads to
 * a path from MainBundleDownloadPath, StoreDownloadedMainBundle moves it into the game's folder
 * and writes its info file, and ReadGamesOnDevice finds it again through that file. Names and
 * paths are tested before they are used to build, open or delete anything under the games
 * directory.
 */
#include "lobby/core/games/GamesData.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/json/Number.h"
#include "engine/storage/Files.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>

namespace Tarvolim::Ondrith {

namespace fs = std::filesystem;

namespace {

// A bundle's info file names its file, code and hash; a longer one is not read whole.
constexpr std::size_t MAX_BUNDLE_INFO_BYTES = 64 * 1024;

// One game of the list. The fields the lobby only carries (to the game or nowhere) are read
// leniently: a value that does not fit leaves the default, and the game is kept.
struct GameModelData {
    // The fields without Lenient are the ones the list is built from. A value of the wrong type in
    // one of them fails the read of this game, and ParseGamesListReply leaves the game out.
    int id = 0;
    std::string unique_code;
    Engine::Lenient<std::string> provider_name;
    Engine::Lenient<int> provider_id = 0;
    std::string name;
    Engine::Lenient<int> rtp = 0;
    Engine::Lenient<std::vector<int>> rtp_available;
    std::string category;
    Engine::Lenient<std::string> icon;
    bool enabled = false;
    Engine::Lenient<std::string> age_range;
    Engine::Lenient<int> gender_preference = 0;
    Engine::Lenient<std::string> background_color;
    Engine::Lenient<std::string> version;
    std::vector<GameFilesModelData> files;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("id", id);
        f("unique_code", unique_code);
        f("provider_name", provider_name);
        f("provider_id", provider_id);
        f("name", name);
        f("rtp", rtp);
        f("rtp_available", rtp_available);
        f("category", category);
        f("icon", icon);
        f("enabled", enabled);
        f("age_range", age_range);
        f("gender_preference", gender_preference);
        f("background_color", background_color);
        f("version", version);
        f("files", files);
    }
};

// The games, each read on its own: one that cannot be read is left out.
struct GetGamesRequestResponseData {
    std::string status;
    // Kept as raw JSON so that the outer read cannot fail on the contents of one game. Reading
    // straight into GameModelData here would let a single bad entry reject the whole reply.
    std::vector<Engine::JsonValue> result;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("status", status);
        f("result", result);
    }
};

std::string Lower(std::string_view text)
{
    std::string out(text);
    // tolower is undefined for negative values other than EOF, and a plain char above 0x7f can be
    // negative, hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool EndsWith(std::string_view text, std::string_view tail)
{
    // The length test must come first: with a tail longer than the text the unsigned subtraction
    // would wrap and substr would throw.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, since an empty text is found at every position; the
// calls below pass one character.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

// Narrows a 64-bit result with a range test instead of a silent wrap: 3000000000 is above
// INT32_MAX and gives nullopt.
std::optional<int> ParseInt(std::string_view text)
{
    const std::optional<std::int64_t> value = Engine::ParseInvariantInt64(text);
    if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
    return static_cast<int>(*value);
}

// The first file of the type wins. An empty result means the game lists no such file, which
// BuildGamesList uses to disable a game without an Android bundle.
std::string FileUrl(const DBMiniGame& entry, std::string_view type)
{
    for (const GameFilesModelData& file : entry.Files) {
        if (file.type == type) return file.url;
    }
    return {};
}

} // namespace

Engine::Result<std::vector<DBMiniGame>> ParseGamesListReply(std::string_view body)
{
    auto reply = Engine::Json::Read<GetGamesRequestResponseData>(body);
    // Only a body that fails as a whole ends here; trouble inside one game is handled in the loop.
    if (!reply) return reply.GetError();
    std::vector<DBMiniGame> out;
    out.reserve(reply.Value().result.size());
    const std::vector<Engine::JsonValue>& games = reply.Value().result;
    for (std::size_t index = 0; index < games.size(); ++index) {
        auto read = Engine::Json::FromValue<GameModelData>(games[index]);
        if (!read) {
            // The index is the position in the server's array, counting the games that were left
            // out before it.
            Engine::Log::Error("games list: game {} left out, it could not be read: {}", index, read.ErrorMessage());
            continue;
        }
        const GameModelData& game = read.Value();
        DBMiniGame entry;
        // The number becomes text because gameID is a string throughout the lobby. BuildGamesList
        // parses it back to compare it with the supported ids.
        entry.Id = std::to_string(game.id);
        entry.Category = game.category;
        entry.Name = game.name;
        entry.BackgroundColor = game.background_color;
        entry.Sex = std::to_string(game.gender_preference);
        entry.Age = game.age_range;
        // BuildGamesList lowers this text and compares it with "true", so the two spellings have
        // to stay in step.
        entry.Enabled = game.enabled ? "True" : "False";
        entry.Description = game.version;
        entry.Rtp = game.rtp;
        entry.ProviderId = game.provider_id;
        entry.ProviderName = game.provider_name;
        entry.UniqueCode = game.unique_code;
        entry.Files = game.files;
        out.push_back(std::move(entry));
    }
    return out;
}

std::vector<int> SelectSupportedGames(const std::vector<std::vector<int>>& lists, bool serverRoute22)
{
    // Lists after the second are ignored. With [[1, 2], [3]] the flag selects [3], and without it
    // [1, 2] is used. No list at all gives no ids, and then BuildGamesList drops every game.
    if (lists.size() >= 2) return serverRoute22 ? lists[1] : lists[0];
    if (lists.size() == 1) return lists[0];
    return {};
}

std::vector<std::vector<int>> ParseSupportedGames(std::string_view text)
{
    auto lists = Engine::Json::Read<std::vector<std::vector<int>>>(text);
    if (!lists) {
        Engine::Log::Error("supportedGames: {}", lists.ErrorMessage());
        return {};
    }
    return lists.Value();
}

// Filters first and converts after, so nothing is built for a game that is dropped. An entry needs
// an id in `supported` and one of three categories, whose case does not matter; "wheel" is matched
// exactly.
std::vector<MiniGameData> BuildGamesList(const std::vector<DBMiniGame>& entries, const std::vector<int>& supported)
{
    std::vector<MiniGameData> list;
    for (const DBMiniGame& entry : entries) {
        if (entry.UniqueCode == "wheel") continue;
        const std::optional<int> id = ParseInt(entry.Id);
        // An id that does not parse is treated like an unsupported one: the entry is dropped
        // without a log line.
        if (!id || std::find(supported.begin(), supported.end(), *id) == supported.end()) continue;
        const std::string category = Lower(entry.Category);
        // Left unset on purpose of the chain below: each branch either assigns it or skips the
        // entry.
        GameCategory kind;
        if (category == "slots") {
            kind = GameCategory::SLOTS;
        } else if (category == "keno") {
            kind = GameCategory::KENO;
        } else if (category == "fish") {
            kind = GameCategory::FISH;
        } else {
            continue;
        }

        MiniGameInfo info;
        // A resource path rather than a web address: GamesManager::LoadIcon passes it to the icon
        // loader.
        info.gameIconURL = "Images/GamesIcons/" + entry.UniqueCode;
        info.isIconLoaded = true;
        info.gameName = entry.Name;
        info.gameID = entry.Id;
        info.Enabled = Lower(entry.Enabled) == "true";
        info.category = kind;
        info.androidBundleFileURL = FileUrl(entry, "android-main-bundle");
        info.iosBundleFileURL = FileUrl(entry, "ios-main-bundle");
        info.webglBundleFileURL = FileUrl(entry, "webgl-main-bundle");
        info.windowsBundleFileURL = FileUrl(entry, "windows-main-bundle");
        info.macBundleFileURL = FileUrl(entry, "mac-main-bundle");
        info.rtp = entry.Rtp;
        info.provider_id = entry.ProviderId;
        info.provider_name = entry.ProviderName;
        info.unique_code = entry.UniqueCode;
        // The lobby downloads the Android main bundle.
        if (info.androidBundleFileURL.empty()) info.Enabled = false;
        list.push_back(MiniGameData{std::move(info)});
    }
    // The sort has to be stable to keep the server order inside each group: A disabled, B enabled,
    // C enabled becomes B, C, A.
    std::stable_sort(list.begin(), list.end(), [](const MiniGameData& a, const MiniGameData& b) {
        return a.miniGameInfo.Enabled && !b.miniGameInfo.Enabled;
    });
    return list;
}

// The replacements run before the suffix tests, because the suffixes are spelled with underscores.
// A match replaces the whole name, including whatever precedes the suffix. A code without a
// special case only has its characters replaced, so "a&b-c" gives "aandb_c".
std::string DataBundleFolder(std::string_view uniqueCode)
{
    std::string folder = ReplaceAll(ReplaceAll(std::string(uniqueCode), "-", "_"), "&", "and");
    if (EndsWith(folder, "dwolli_kretche")) return "dwollikretches";
    if (EndsWith(folder, "irrik_ozor")) return "irrikozor";
    if (EndsWith(folder, "urbazz_quelm")) return "keno_urbazz_quelm";
    return folder;
}

bool IsSafePathComponent(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        // Compared as unsigned, so bytes of non-ASCII UTF-8 names, such as 0xC3, do not turn
        // negative and count as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

// Works on the text of the paths alone, so neither has to exist. Against "/d/Games", the path
// "/d/Games/a/../../x" normalises to "/d/x", whose relative form "../x" is refused, while
// "/d/Games/Foo/" is accepted.
bool IsInsideDirectory(const std::string& directory, const std::string& path)
{
    const fs::path base = fs::path(directory).lexically_normal();
    const fs::path target = fs::path(path).lexically_normal();
    const fs::path relative = target.lexically_relative(base);
    // Empty means no relative path can be formed, for example between an absolute and a relative
    // path. "." is the directory itself; accepting it would let a recursive delete take all games
    // at once.
    if (relative.empty() || relative == ".") return false;
    for (const fs::path& part : relative) {
        if (part == "..") return false;
    }
    return relative.is_relative();
}

// A folder counts as a game only through its info file, which names the bundle to open. A missing
// games directory gives an empty list, and one bad folder does not stop the others.
std::vector<Game> ReadGamesOnDevice(const std::string& gamesDirectory)
{
    std::vector<Game> games;
    std::error_code ec;
    if (!fs::is_directory(gamesDirectory, ec)) return games;
    std::vector<fs::path> folders;
    for (const auto& item : fs::directory_iterator(gamesDirectory, ec)) {
        if (item.is_directory(ec)) folders.push_back(item.path());
    }
    // directory_iterator has no specified order. Sorting makes the result repeatable, which
    // matters when two folders carry the same id and a lookup takes the first.
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
        const fs::path infoFile = folder / "bundleinfo.txt";
        if (!fs::is_regular_file(infoFile, ec)) continue;
        const auto text = Engine::Files::ReadAllText(infoFile, MAX_BUNDLE_INFO_BYTES);
        // A failed file read is turned into the same Result type as a failed parse, so one branch
        // below reports both.
        auto info =
            text ? Engine::Json::Read<GameBundleInfo>(text.Value()) : Engine::Result<GameBundleInfo>(text.GetError());
        if (!info) {
            Engine::Log::Error("Bundle info {} cannot be read: {}", infoFile.string(), info.ErrorMessage());
            continue;
        }
        // The path comes from the stored text and not from the folder just visited, so it is
        // tested against the directory in use now. A file written for another location fails here
        // too.
        if (!IsInsideDirectory(gamesDirectory, info.Value().assetBundleFileName)) {
            // Only a downloaded file is opened as a game: this one is downloaded again.
            Engine::Log::Error("Bundle info {} names {}, which is not in the games directory; ignored",
                               infoFile.string(), info.Value().assetBundleFileName);
            continue;
        }
        Game game;
        game.pathToGameDirectory = folder.string() + "/";
        game.id = info.Value().gameID;
        game.version = info.Value().version;
        game.gameInfo = info.Value();
        games.push_back(std::move(game));
    }
    return games;
}

namespace {

// The file name of the game's main bundle; an error when a name would leave the directory.
Engine::Result<std::string> MainBundleFileName(const MiniGameInfo& info)
{
    if (!IsSafePathComponent(info.gameName)) {
        return Engine::MakeError("game name '" + info.gameName + "' cannot be a folder name");
    }
    std::string fileName = "mainbundle_" + info.unique_code;
    // The empty code needs its own test, since "mainbundle_" alone would pass as a valid
    // component.
    if (info.unique_code.empty() || !IsSafePathComponent(fileName)) {
        return Engine::MakeError("unique code '" + info.unique_code + "' cannot be a file name");
    }
    return fileName;
}

// Stores the main bundle, `write` putting its bytes in place as the given file.
Engine::Result<Game> StoreMainBundleWith(const std::string& gamesDirectory, const MiniGameInfo& info,
                                         const std::vector<std::string>& previousDirectories,
                                         const std::function<Engine::Result<void>(const fs::path&)>& write)
{
    auto fileName = MainBundleFileName(info);
    if (!fileName) return fileName.GetError();
    const fs::path directory = fs::path(gamesDirectory) / info.gameName;
    const std::string directoryText = directory.string() + "/";

    std::error_code ec;
    for (const std::string& previous : previousDirectories) {
        // The target folder is kept, so its old bundle stays until the new one replaces it.
        // Normalising keeps a trailing slash, and "/g/Foo" and "/g/Foo/" compare as different, so
        // pathToGameDirectory must go on ending with "/".
        if (fs::path(previous).lexically_normal() == fs::path(directoryText).lexically_normal()) continue;
        if (!IsInsideDirectory(gamesDirectory, previous)) {
            Engine::Log::Error("Not deleting {}: it is outside the games directory", previous);
            continue;
        }
        fs::remove_all(previous, ec);
        // A copy that cannot be deleted is only logged; it does not stop the new bundle from being
        // stored.
        if (ec) Engine::Log::Error("Cannot delete {}: {}", previous, ec.message());
    }
    fs::create_directories(directory, ec);
    if (ec) return Engine::MakeError("cannot create " + directory.string() + ": " + ec.message());

    const fs::path bundleFile = directory / fileName.Value();
    // Each file is written beside, flushed to disk and renamed: a crash or a power loss leaves
    // the old file or the new one, never a part.
    if (auto written = write(bundleFile); !written) {
        return written.GetError();
    }

    Game game;
    game.pathToGameDirectory = directoryText;
    game.id = info.gameID;
    game.version = "1.0";
    // The path is stored in full, and ReadGamesOnDevice checks it against the games directory on
    // the next read.
    game.gameInfo.assetBundleFileName = bundleFile.string();
    game.gameInfo.gameID = info.gameID;
    game.gameInfo.version = "1.0";
    game.gameInfo.isForceUpdate = false;

    const std::string infoText = Engine::Json::Write(game.gameInfo);
    if (auto written = Engine::Files::WriteAllText(directory / "bundleinfo.txt", infoText); !written) {
        // The bundle is usable in this run; it is only downloaded again at the next start.
        Engine::Log::Error("Bundle info not stored: {}", written.ErrorMessage());
    }
    return game;
}

} // namespace

namespace {
// Shared by the function that makes download names and the one that cleans them up; together with
// the leading dot it marks a file as a download.
constexpr std::string_view MAIN_BUNDLE_DOWNLOAD_SUFFIX = ".download";
} // namespace

// For the name "Foo" and the code "foo" the first call of a run gives
// ".Foo.mainbundle_foo.1.download". Lying outside the game folders, the file survives the removal
// of earlier copies, which happens before it is moved into place.
Engine::Result<fs::path> MainBundleDownloadPath(const std::string& gamesDirectory, const MiniGameInfo& info)
{
    auto fileName = MainBundleFileName(info);
    if (!fileName) return fileName.GetError();
    // A name of its own for every download: a second download of the same game (after a
    // cancelled launch) never writes into the first one's file.
    static std::atomic<std::uint64_t> downloads{0};
    return fs::path(gamesDirectory) / ("." + info.gameName + "." + fileName.Value() + "." +
                                       std::to_string(++downloads) + std::string(MAIN_BUNDLE_DOWNLOAD_SUFFIX));
}

// Matches by name alone and cannot tell a running download from an abandoned one, so it must run
// while no download is under way. A missing directory is an empty loop.
void RemoveUnfinishedMainBundleDownloads(const std::string& gamesDirectory)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(gamesDirectory, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") && name.ends_with(MAIN_BUNDLE_DOWNLOAD_SUFFIX) && entry.is_regular_file(ec)) {
            std::error_code ignored;
            fs::remove(entry.path(), ignored);
        }
    }
}

Engine::Result<Game> StoreDownloadedMainBundle(const std::string& gamesDirectory, const MiniGameInfo& info,
                                               const fs::path& downloaded,
                                               const std::vector<std::string>& previousDirectories)
{
    auto stored = StoreMainBundleWith(gamesDirectory, info, previousDirectories, [&](const fs::path& bundleFile) {
        return Engine::Files::MoveIntoPlace(downloaded, bundleFile);
    });
    // Reached for a refused name as well as for a failed move. An info file that could not be
    // written is no failure here, because StoreMainBundleWith still returns the game.
    if (!stored) {
        std::error_code ignored;
        fs::remove(downloaded, ignored);
    }
    return stored;
}

} // namespace Tarvolim::Ondrith
