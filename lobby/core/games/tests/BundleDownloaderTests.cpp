/*
 * Checks how a main bundle is requested, stored and found again, using a network double that
 * answers inside the request call, so no test has to wait or pump frames. A fixture test sets the
 * shared network answer and the game info first, then calls Download, which builds a fresh
 * BundleDownloader over a temporary games directory. Results are checked on disk through ReadAll
 * and ReadGamesOnDevice as well as through the returned Game. The rewriting of the request address
 * is tested apart, as a plain function.
 */
#include "lobby/core/games/BundleDownloader.h"

#include "lobby/core/network/Requests.h"
#include "lobby/core/services/INetworkManager.h"

#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Tarvolim::Ondrith;
namespace fs = std::filesystem;

namespace {

// Answers every download at once with the scripted result.
class ScriptedNetwork final : public INetworkManager {
public:
    bool IsConnected() const override { return true; }
    void CleanRequests() override {}
    bool IsInternetConnectionAvailable() const override { return true; }
    // The result callback runs before this function returns, which lets callers capture locals by
    // reference. The progress callback is never called.
    void SendGetRequestAsync(const std::string& url, std::function<void(float)>,
                             std::function<void(RequestResult, const std::vector<std::uint8_t>&)> result) override
    {
        urls.push_back(url);
        // An error delivers an empty body even while bytes still holds the data of an earlier
        // success.
        result(answer, answer == RequestResult::SUCCESS ? bytes : std::vector<std::uint8_t>{});
    }
    void SendWWWRequest(std::shared_ptr<IRequest>, const Engine::HttpHeaders&) override {}
    void SendWWWRequest(std::shared_ptr<IRequest>, const std::string&, bool, const Engine::HttpHeaders&) override {}
    int GetResponseStatusCode(const IRequest&) const override { return 0; }
    void StartControlInternetConnection(std::function<void(bool)>) override {}
    void StopControlInternetConnection() override {}

    RequestResult answer = RequestResult::SUCCESS;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> urls;
};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MainBundleDownload : public ::testing::Test {
protected:
    MainBundleDownload()
    {
        // The process id keeps test programs running side by side apart. Tests within one process
        // share the path, so the constructor empties it before use.
        root = fs::temp_directory_path() / ("bundle-download-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Games" / "Bundles");
        info.gameName = "Irrik Ozor";
        info.gameID = "1";
        info.unique_code = "irrik-ozor";
        info.androidBundleFileURL = "http://127.0.0.1:81/krelvanti/bundles/android/irrikozor/mainbundle";
    }
    ~MainBundleDownload() override { fs::remove_all(root); }
    std::string Bundles() const { return (root / "Games" / "Bundles").string() + "/"; }

    // Passes previous on as the directories of copies already stored; a test fills it from
    // pathToGameDirectory of an earlier result.
    std::optional<Game> Download(std::vector<std::string> previous = {})
    {
        BundleDownloader downloader(network, Bundles());
        std::vector<RequestResult> results;
        std::optional<Game> stored;
        downloader.DownloadGame(info, std::move(previous), nullptr, [&](RequestResult r, const std::optional<Game>& g) {
            results.push_back(r);
            stored = g;
        });
        // A download reports exactly once, on failure as on success. The optional stays empty when
        // nothing was stored.
        EXPECT_EQ(results.size(), 1u);
        return stored;
    }

    fs::path root;
    ScriptedNetwork network;
    MiniGameInfo info;
};

} // namespace

TEST(BundleRequestUrl, UpgradesPlainUrlsWithTls)
{
    EXPECT_EQ(BundleRequestUrl("http://h/a?next=http://x", true), "https://h/a?next=https://x");
    EXPECT_EQ(BundleRequestUrl("http://h/a", false), "http://h/a");
    // An address that already starts with https is left whole, even with a plain http address in
    // its query; in the first case both are upgraded.
    EXPECT_EQ(BundleRequestUrl("https://h/a?http://x", true), "https://h/a?http://x");
    EXPECT_EQ(BundleRequestUrl("HTTP://h/a", true), "https://h/a") << "the scheme in any case";
    EXPECT_EQ(BundleRequestUrl("Http://h/a?next=hTTp://x", true), "https://h/a?next=https://x");
}

TEST_F(MainBundleDownload, StoresTheBundleFoundAgainAtTheNextStart)
{
    network.bytes = {'m', 'b'};
    const auto game = Download();
    ASSERT_TRUE(game);
    // The info holds a plain http address, so this also shows the upgrade at work: only the scheme
    // changes, port and path stay, and one request is sent.
    EXPECT_EQ(network.urls, std::vector<std::string>{"https://127.0.0.1:81/krelvanti/bundles/android/irrikozor/mainbundle"});
    EXPECT_EQ(ReadAll(game->gameInfo.assetBundleFileName), "mb");
    // ReadGamesOnDevice gets nothing but the directory, as at a new start, so the game must be
    // recoverable from the files alone.
    const auto device = ReadGamesOnDevice(Bundles());
    ASSERT_EQ(device.size(), 1u);
    EXPECT_EQ(device[0].id, "1");
}

TEST_F(MainBundleDownload, AFailedDownloadKeepsTheGoodBundle)
{
    network.bytes = {'o', 'k'};
    const auto first = Download();
    ASSERT_TRUE(first);
    network.answer = RequestResult::ERROR;
    Engine::LogCapture capture;
    // The good copy is named as the previous one here. Removing it before the new bytes are in
    // place would leave the player with no bundle, and the next two checks would fail.
    EXPECT_FALSE(Download({first->pathToGameDirectory}));
    EXPECT_EQ(ReadAll(first->gameInfo.assetBundleFileName), "ok");
    EXPECT_EQ(ReadGamesOnDevice(Bundles()).size(), 1u);
}

TEST_F(MainBundleDownload, AServerNameThatLeavesTheDirectoryIsRefused)
{
    network.bytes = {'x'};
    // Seen from Games/Bundles, two steps up lead to the fixture's root, which is why root/escape
    // is the path checked below. The transfer itself succeeds; it is the storing that refuses the
    // name.
    info.gameName = "../../escape";
    Engine::LogCapture capture;
    EXPECT_FALSE(Download());
    EXPECT_FALSE(fs::exists(root / "escape"));
    EXPECT_TRUE(LogContains(capture, "not stored"));
}

TEST_F(MainBundleDownload, ADownloadAnEarlierRunLeftUnfinishedIsDeleted)
{
    const fs::path unfinished = fs::path(Bundles()) / ".Irrik Ozor.mainbundle_irrik-ozor.3.download";
    const fs::path other = fs::path(Bundles()) / "notes.download";
    std::ofstream(unfinished) << "part";
    std::ofstream(other) << "kept";
    // Construction alone does the clean-up; no download is started. The leading dot and the game
    // and bundle names set the first file apart from notes.download, which shares only the ending.
    BundleDownloader downloader(network, Bundles());
    EXPECT_FALSE(fs::exists(unfinished));
    EXPECT_TRUE(fs::exists(other)) << "only the downloader's own files go";
}
