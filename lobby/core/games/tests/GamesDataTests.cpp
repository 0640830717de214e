/*
 * Follows a game from the server's reply to the device: the reply is parsed, filtered and ordered
 * against the supported ids, the unique code is mapped to a server folder, and a finished download
 * is stored so that ReadGamesOnDevice finds it again. The list and mapping tests work mostly on
 * values in memory, while the storage tests write real files below a TempDir. Entry, Store and
 * IrrikOzorInfo build the inputs, and the tables name their rows through SCOPED_TRACE so that a
 * failure tells which case broke.
 */
#include "lobby/core/games/GamesData.h"

#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Tarvolim::Ondrith;
namespace fs = std::filesystem;

namespace {

DBMiniGame Entry(std::string id, std::string code, std::string category, bool enabled = true, bool withBundle = true)
{
    DBMiniGame e;
    e.Id = std::move(id);
    e.UniqueCode = code;
    e.Name = "Game " + code;
    e.Category = std::move(category);
    // Text and not a boolean, in the same spelling the reply parser produces for a JSON true or
    // false.
    e.Enabled = enabled ? "True" : "False";
    // Without this file the game has no Android bundle, and the list then treats it as disabled.
    if (withBundle) e.Files.push_back({1, "android-main-bundle", "http://h/" + code});
    return e;
}

// Keeps the list's order, so one comparison checks both content and sorting.
std::vector<std::string> Codes(const std::vector<MiniGameData>& list)
{
    std::vector<std::string> out;
    for (const auto& g : list) out.push_back(g.miniGameInfo.unique_code);
    return out;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TempDir {
public:
    TempDir()
    {
        // The test's name keeps directories apart. It comes from the running test, so a TempDir
        // can be created only inside one; outside, current_test_info() is null.
        _path = fs::temp_directory_path() /
                ("games-data-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_path);
        fs::create_directories(_path / "Games" / "Bundles");
    }
    ~TempDir() { fs::remove_all(_path); }
    // Ends in a slash: the tests append names to it directly, and the stored paths are compared
    // with strings built that way.
    std::string Bundles() const { return (_path / "Games" / "Bundles").string() + "/"; }
    fs::path Root() const { return _path; }

private:
    fs::path _path;
};

// A finished download of `bytes` put in place as the lobby stores one.
Engine::Result<Game> Store(const TempDir& dir, const MiniGameInfo& info, std::string_view bytes,
                           const std::vector<std::string>& previousDirectories = {})
{
    const fs::path downloaded = fs::path(dir.Bundles()) / ".finished.download";
    // The stream is a temporary that closes at the end of this statement, so all bytes are on disk
    // before the store moves on to the file. Truncating removes what a refused store may have
    // left.
    std::ofstream(downloaded, std::ios::binary | std::ios::trunc) << bytes;
    return StoreDownloadedMainBundle(dir.Bundles(), info, downloaded, previousDirectories);
}

MiniGameInfo IrrikOzorInfo()
{
    MiniGameInfo info;
    info.gameName = "Irrik Ozor";
    info.gameID = "1";
    info.unique_code = "irrik-ozor";
    return info;
}

} // namespace

TEST(GamesList, FiltersEntries)
{
    struct Case {
        const char* name;
        DBMiniGame entry;
        bool listed;
    };
    // The rows show where case matters: the dropped code "wheel" is matched exactly, so "Wheel"
    // stays, while categories are accepted in any case. An id that is no number counts as
    // unsupported and raises no failure.
    const Case cases[] = {
        {"supported slots", Entry("1", "a", "slots"), true},
        {"unique code wheel dropped", Entry("1", "wheel", "slots"), false},
        {"other case of wheel kept", Entry("1", "Wheel", "slots"), true},
        {"unsupported id", Entry("99", "a", "slots"), false},
        {"id that is not a number", Entry("x1", "a", "slots"), false},
        {"keno upper case", Entry("1", "a", "KENO"), true},
        {"fish mixed case", Entry("1", "a", "FiSh"), true},
        {"unknown category", Entry("1", "a", "poker"), false},
        {"empty category", Entry("1", "a", ""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildGamesList({c.entry}, {1, 2}).size(), c.listed ? 1u : 0u);
    }
}

TEST(GamesList, CopiesFieldsAndParsesCategory)
{
    DBMiniGame e = Entry("2", "irrik-ozor", "Keno");
    e.Rtp = 97;
    e.ProviderId = 4;
    e.ProviderName = "P";
    // The iOS file is put ahead of the Android one, so the addresses can come out right only if
    // files are chosen by type and not by position.
    e.Files.insert(e.Files.begin(), {3, "ios-main-bundle", "http://h/ios"});
    const auto list = BuildGamesList({e}, {2});
    ASSERT_EQ(list.size(), 1u);
    const MiniGameInfo& info = list[0].miniGameInfo;
    EXPECT_EQ(info.gameID, "2");
    EXPECT_EQ(info.gameName, "Game irrik-ozor");
    EXPECT_EQ(info.category, GameCategory::KENO);
    EXPECT_TRUE(info.Enabled);
    EXPECT_EQ(info.androidBundleFileURL, "http://h/irrik-ozor");
    EXPECT_EQ(info.iosBundleFileURL, "http://h/ios");
    // Built from the unique code as a path into the built-in resources; the server's entry carries
    // no such value.
    EXPECT_EQ(info.gameIconURL, "Images/GamesIcons/irrik-ozor");
    EXPECT_EQ(info.rtp, 97);
    EXPECT_EQ(info.provider_id, 4);
    EXPECT_EQ(info.provider_name, "P");
}

TEST(GamesList, DisabledGamesFollowEnabledOnesInServerOrder)
{
    // Game 1 is switched off by the server, and game 2 is enabled but has no Android bundle, so
    // both go to the end. Within each group the order of the reply stays: 3, 4, then 1, 2.
    const auto list = BuildGamesList(
        {Entry("1", "off", "slots", false), Entry("2", "nobundle", "slots", true, false), Entry("3", "b", "slots"),
         Entry("4", "a", "keno")},
        {1, 2, 3, 4});
    EXPECT_EQ(Codes(list), (std::vector<std::string>{"b", "a", "off", "nobundle"}));
    EXPECT_FALSE(list[3].miniGameInfo.Enabled);
}

TEST(GamesList, SupportedIdsFollowTheEdition)
{
    struct Case {
        const char* name;
        std::vector<std::vector<int>> lists;
        bool route22;
        std::vector<int> expected;
    };
    // The second edition takes the second list, but falls back to the first when there is only
    // one. With no list at all, nothing is supported.
    const Case cases[] = {
        {"first edition", {{1, 2}, {3}}, false, {1, 2}},
        {"second edition", {{1, 2}, {3}}, true, {3}},
        {"one list serves both", {{5}}, true, {5}},
        {"no list", {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SelectSupportedGames(c.lists, c.route22), c.expected);
    }
}

TEST(GamesList, BuiltInSupportedGamesParse)
{
    // Needs CASINO_SOURCE_DIR in the environment, naming the directory that contains resources.
    const std::string text = ReadAll(fs::path(std::getenv("CASINO_SOURCE_DIR")) / "resources" / "supportedGames.txt");
    const auto lists = ParseSupportedGames(text);
    // One list for each edition, matching the selection tested above.
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].size(), 41u);
    Engine::LogCapture capture;
    // Text that breaks off yields no lists at all, not the part read so far, and by the selection
    // rule that means no supported games.
    EXPECT_TRUE(ParseSupportedGames("[[1,").empty());
}

TEST(GamesList, ParsesReplyKeysWithoutCase)
{
    // The outer keys come in mixed case and the fields in lower case. The second game has only an
    // id and a flag, so absent fields must not cost it its place.
    const auto list = ParseGamesListReply(
        R"({"Status":"ok","RESULT":[{"id":7,"unique_code":"x","name":"X","category":"slots","enabled":true,)"
        R"("gender_preference":1,"age_range":"18+","version":"2.0","rtp":95,"files":[{"code":7,"type":"android-main-bundle","url":"u"}]},)"
        R"({"id":8,"enabled":false}]})");
    ASSERT_TRUE(list) << list.ErrorMessage();
    ASSERT_EQ(list.Value().size(), 2u);
    const DBMiniGame& e = list.Value()[0];
    // The numeric id becomes text, as does the gender value below, and version ends up in
    // Description.
    EXPECT_EQ(e.Id, "7");
    EXPECT_EQ(e.Enabled, "True");
    EXPECT_EQ(e.Sex, "1");
    EXPECT_EQ(e.Description, "2.0");
    ASSERT_EQ(e.Files.size(), 1u);
    EXPECT_EQ(e.Files[0].url, "u");
    EXPECT_EQ(list.Value()[1].Enabled, "False");
    // Here the reply as a whole is unusable, so the result is a failure and not an empty list.
    EXPECT_FALSE(ParseGamesListReply("not json"));
}

// A value the lobby only carries is read leniently and keeps its game; a game that cannot be
// read is left out with a logged error, and the others are kept.
TEST(GamesList, AGameThatCannotBeReadIsLeftOutAndTheOthersKept)
{
    struct Row {
        const char* name;
        const char* game;
        // The ids kept, and the rtp of the row's game when it is kept.
        std::vector<std::string> kept;
        int rtp;
        const char* logged;
    };
    // Fields the lobby merely carries fall back to a default: 95.5 does not fit a whole rtp and
    // reads as 0. The id and the file list are needed to use a game, so a wrong value there drops
    // it. The provider id of 2147483648 is one more than a signed 32-bit integer can hold.
    const Row rows[] = {
        {"rtp 95", R"({"id":8,"rtp":95})", {"7", "8", "9"}, 95, ""},
        {"rtp 95.5", R"({"id":8,"rtp":95.5})", {"7", "8", "9"}, 0, "rtp: a carried value"},
        {"rtp a word", R"({"id":8,"rtp":"high"})", {"7", "8", "9"}, 0, "rtp"},
        {"rtp_available with a fraction", R"({"id":8,"rtp_available":[95.5]})", {"7", "8", "9"}, 0, "rtp_available"},
        {"provider_id 2^31", R"({"id":8,"provider_id":2147483648})", {"7", "8", "9"}, 0, "provider_id"},
        {"gender_preference a word", R"({"id":8,"gender_preference":"any"})", {"7", "8", "9"}, 0, "gender"},
        {"version an object", R"({"id":8,"version":{"major":2}})", {"7", "8", "9"}, 0, "version"},
        {"id a word", R"({"id":"eight"})", {"7", "9"}, 0, "game 1 left out"},
        {"id 1.5", R"({"id":1.5})", {"7", "9"}, 0, "game 1 left out"},
        {"files not a list", R"({"id":8,"files":{"url":"u"}})", {"7", "9"}, 0, "game 1 left out"},
        {"not an object", R"(8)", {"7", "9"}, 0, "game 1 left out"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Engine::LogCapture capture;
        // The row's game sits between two good ones, at index 1 counted from 0, which is the
        // number in "game 1 left out". Damage on either side would show in games 7 and 9.
        const auto list = ParseGamesListReply(std::string(R"({"status":"ok","result":[{"id":7,"rtp":96},)") + row.game +
                                              R"(,{"id":9,"rtp":97}]})");
        ASSERT_TRUE(list) << list.ErrorMessage();
        std::vector<std::string> ids;
        for (const DBMiniGame& entry : list.Value()) ids.push_back(entry.Id);
        EXPECT_EQ(ids, row.kept);
        // With three ids kept, index 1 is the row's game; with two it would be game 9, whose rtp
        // is checked below.
        if (ids.size() == 3u) {
            EXPECT_EQ(list.Value()[1].Rtp, row.rtp);
        }
        EXPECT_EQ(list.Value().front().Rtp, 96);
        EXPECT_EQ(list.Value().back().Rtp, 97);
        // A row with an empty text makes no claim about the log.
        if (*row.logged) {
            EXPECT_TRUE(LogContains(capture, row.logged)) << LogText(capture);
        }
    }
}

TEST(DataBundleFolder, MapsUniqueCodes)
{
    struct Case {
        const char* code;
        const char* folder;
    };
    // The general rule turns dashes into underscores and the ampersand into "and", as in the first
    // row. Some codes have a folder of their own that the rule would not give: irrik-ozor becomes
    // irrikozor and not irrik_ozor, and big-irrik-ozor shares that folder.
    const Case cases[] = {
        {"essrask-tiovel", "essrask_tiovel"},
        {"irrik-ozor", "irrikozor"},
        {"dwolli-kretche", "dwollikretches"},
        {"urbazz-quelm", "keno_urbazz_quelm"},
        {"gilvos-&-yundral", "gilvos_and_yundral"},
        {"keno", "keno"},
        {"big-irrik-ozor", "irrikozor"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(DataBundleFolder(c.code), c.folder);
    }
}

TEST(BundleStorage, NamesThatLeaveTheDirectoryAreRefused)
{
    struct Case {
        const char* name;
        bool safe;
    };
    // A backslash is refused like a slash, and so is a control character. "..a" passes because
    // only the exact names "." and ".." have a meaning to the file system.
    const Case cases[] = {{"Irrik Ozor", true}, {"..", false}, {".", false}, {"", false},
                          {"a/b", false},       {"a\\b", false}, {"..a", true}, {"a\n", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsSafePathComponent(c.name), c.safe);
    }
    EXPECT_TRUE(IsInsideDirectory("/d/Games/Bundles/", "/d/Games/Bundles/x/"));
    // The games directory does not count as inside itself. If it did, a path naming it could pass
    // as a single game's folder and stand for every stored game.
    EXPECT_FALSE(IsInsideDirectory("/d/Games/Bundles/", "/d/Games/Bundles/"));
    // A comparison of the leading text alone would accept this path, so the dots must be resolved
    // first.
    EXPECT_FALSE(IsInsideDirectory("/d/Games/Bundles/", "/d/Games/Bundles/../other/"));
    EXPECT_FALSE(IsInsideDirectory("/d/Games/Bundles/", "/etc/"));

    TempDir dir;
    MiniGameInfo info;
    info.gameID = "1";
    info.unique_code = "ok";
    for (const char* name : {"..", "../x", "a/b"}) {
        info.gameName = name;
        Engine::LogCapture capture;
        EXPECT_FALSE(Store(dir, info, "\x01\x02")) << name;
    }
    info.gameName = "G";
    // The unique code becomes part of the file name, so it is checked just as the folder name is;
    // the game name is valid this time.
    info.unique_code = "../../x";
    EXPECT_FALSE(Store(dir, info, "\x01\x02"));
    EXPECT_FALSE(fs::exists(dir.Root() / "x"));
}

TEST(BundleStorage, StoresBundleAndInfoThatIsFoundAgain)
{
    TempDir dir;
    const MiniGameInfo info = IrrikOzorInfo();
    auto stored = Store(dir, info, "abc");
    ASSERT_TRUE(stored) << stored.ErrorMessage();
    // This layout is what a later start relies on: a folder with the game's name, holding the
    // bundle under its unique code next to bundleinfo.txt.
    const fs::path file = fs::path(dir.Bundles()) / "Irrik Ozor" / "mainbundle_irrik-ozor";
    EXPECT_EQ(ReadAll(file), "abc");
    EXPECT_EQ(stored.Value().gameInfo.assetBundleFileName, file.string());
    EXPECT_EQ(stored.Value().pathToGameDirectory, dir.Bundles() + "Irrik Ozor/");

    const auto device = ReadGamesOnDevice(dir.Bundles());
    ASSERT_EQ(device.size(), 1u);
    EXPECT_EQ(device[0].id, "1");
    EXPECT_EQ(device[0].gameInfo.assetBundleFileName, file.string());
    // The test supplied neither a version nor an update flag; these are the values a stored game
    // comes back with.
    EXPECT_EQ(device[0].gameInfo.version, "1.0");
    EXPECT_FALSE(device[0].gameInfo.isForceUpdate);
    EXPECT_EQ(device[0].pathToGameDirectory, dir.Bundles() + "Irrik Ozor/");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator{}), 2);
}

TEST(BundleStorage, AStoreWritesNothingThroughAFileLeftAtATemporaryName)
{
    TempDir dir;
    const MiniGameInfo info = IrrikOzorInfo();
    const fs::path folder = fs::path(dir.Bundles()) / "Irrik Ozor";
    fs::create_directories(folder);
    std::ofstream(dir.Root() / "elsewhere") << "untouched";
    // Opening these names for writing would follow the links and overwrite elsewhere. The store
    // must replace whatever it finds at its temporary names and still succeed, both for the bundle
    // and for its info file.
    fs::create_symlink(dir.Root() / "elsewhere", folder / "mainbundle_irrik-ozor.download");
    fs::create_symlink(dir.Root() / "elsewhere", folder / "bundleinfo.txt.download");
    ASSERT_TRUE(Store(dir, info, "abc"));
    EXPECT_EQ(ReadAll(dir.Root() / "elsewhere"), "untouched");
    EXPECT_EQ(ReadAll(folder / "mainbundle_irrik-ozor"), "abc");
    ASSERT_EQ(ReadGamesOnDevice(dir.Bundles()).size(), 1u);
}

TEST(BundleStorage, SecondDownloadReplacesTheEarlierCopyInsideOnly)
{
    TempDir dir;
    MiniGameInfo info;
    info.gameName = "Old Name";
    info.gameID = "1";
    info.unique_code = "c";
    ASSERT_TRUE(Store(dir, info, "1"));
    const fs::path outside = dir.Root() / "keep";
    fs::create_directories(outside);

    // The folder follows the name, so a renamed game is stored beside its old copy. Unless the old
    // folder goes, the device would list id 1 twice.
    info.gameName = "New Name";
    Engine::LogCapture capture;
    // The second path leads from Games/Bundles two steps up to keep, which exists, so only the
    // check of the location protects it. Ignoring that path does not make the store fail.
    auto second = Store(dir, info, "2", {dir.Bundles() + "Old Name/", dir.Bundles() + "../../keep/"});
    ASSERT_TRUE(second);
    EXPECT_FALSE(fs::exists(fs::path(dir.Bundles()) / "Old Name"));
    EXPECT_TRUE(fs::exists(outside));
    const auto device = ReadGamesOnDevice(dir.Bundles());
    ASSERT_EQ(device.size(), 1u);
    EXPECT_EQ(ReadAll(device[0].gameInfo.assetBundleFileName), "2");
}

TEST(BundleStorage, InfoThatNamesAFileOutsideTheGamesDirectoryIsSkipped)
{
    TempDir dir;
    // The file really exists, so an info that points to it is skipped because of where it lies and
    // not because it is missing.
    std::ofstream(dir.Root() / "elsewhere") << "not a bundle of this lobby";
    struct Case {
        const char* name;
        std::string file;
        bool kept;
    };
    // The relative name is refused although a file of that name would belong in the Game folder:
    // only full paths below the games directory count. The last row is kept although its bundle
    // was never written, so reading the list does not prove that the bundle file exists.
    const Case cases[] = {
        {"a file outside", (dir.Root() / "elsewhere").string(), false},
        {"a way out through ..", dir.Bundles() + "Game/../../elsewhere", false},
        {"a relative name", "mainbundle_game", false},
        {"the games directory itself", dir.Bundles(), false},
        {"a file of the game's own folder", dir.Bundles() + "Game/mainbundle_game", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(fs::path(dir.Bundles()) / "Game");
        GameBundleInfo info;
        info.gameID = "1";
        info.version = "1.0";
        info.assetBundleFileName = c.file;
        // All rows use the same folder, so each one overwrites the info of the row before.
        std::ofstream(fs::path(dir.Bundles()) / "Game" / "bundleinfo.txt", std::ios::trunc)
            << Engine::Json::Write(info);
        Engine::LogCapture capture;
        EXPECT_EQ(ReadGamesOnDevice(dir.Bundles()).size(), c.kept ? 1u : 0u);
        // The error is expected exactly when the game is skipped, so a kept game must not log it.
        EXPECT_EQ(LogContains(capture, "which is not in the games directory", Engine::LogLevel::Error), !c.kept);
    }
}

TEST(BundleStorage, UnreadableInfoIsSkipped)
{
    TempDir dir;
    fs::create_directories(fs::path(dir.Bundles()) / "Broken");
    std::ofstream(fs::path(dir.Bundles()) / "Broken" / "bundleinfo.txt") << "{not json";
    // A folder without an info file is passed over just like one whose info cannot be parsed.
    fs::create_directories(fs::path(dir.Bundles()) / "NoInfo");
    Engine::LogCapture capture;
    EXPECT_TRUE(ReadGamesOnDevice(dir.Bundles()).empty());
    // A games directory that does not exist gives an empty list and no exception, as on a device
    // that has never stored a game.
    EXPECT_TRUE(ReadGamesOnDevice(dir.Bundles() + "missing/").empty());
}
