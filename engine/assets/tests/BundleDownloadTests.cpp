/*
 * Runs bundle requests against a local HTTP server and checks what ends up in the request, in the
 * cache folder and in the log. A request moves forward while the test pumps the NetManager, so a
 * test can stop halfway through a transfer and look at the state. The server thread and the test
 * thread share the served bytes under a mutex, a hit counter that tells a download from a cache
 * hit, and a gate that holds back the second half of a body. The last tests use BundleCache on its
 * own, or through the engine, without a server.
 */
#include "engine/app/Engine.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/assets/Manifest.h"
#include "engine/assets/tests/TempDir.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/net/NetManager.h"
#include "engine/net/tests/TestServer.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/Files.h"
#include "engine/storage/Storage.h"
#include "engine/templates/TemplateLoader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>

using namespace Engine;

namespace {

// Puts bytes into the cache as a finished download of that version goes there.
Result<std::filesystem::path> StoreAsDownloaded(BundleCache& cache, std::string_view url, const Hash128& hash,
                                                std::span<const std::uint8_t> bytes)
{
    auto part = cache.DownloadPathFor(url, hash);
    if (!part.Ok()) return part.GetError();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before StoreDownloaded gets its path. An ofstream makes no folders, so the one for the
    // download must exist once DownloadPathFor has returned.
    std::ofstream(part.Value(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return cache.StoreDownloaded(url, hash, part.Value());
}

// Builds a bundle with a single text asset, which the tests load back as "version" to see which
// download they got. A failed build is recorded with EXPECT, since ASSERT cannot be used in a
// function that returns a value, and the caller then gets an empty string.
std::string BundleBytes(const std::string& text)
{
    AssetBundleWriter w;
    w.AddAsset("assets/data/version.txt", AssetType::Text, std::string_view(text));
    auto bytes = w.Build();
    EXPECT_TRUE(bytes.Ok());
    return bytes.Ok() ? std::string(bytes.Value().begin(), bytes.Value().end()) : std::string();
}

// The route handler captures this and runs on the server's threads, so it may touch the members
// until the server has stopped. TearDown stops it while they all still exist.
class BundleDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& s = server.server;
        // One request per connection: the server closes it after the answer instead of keeping it
        // alive for the next one.
        s.set_keep_alive_max_count(1);
        s.Get("/databundle", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            std::lock_guard lock(mutex);
            if (half) {
                // Half of the bundle, then the rest once the test opens the gate.
                const std::string body = served;
                // The provider runs after the handler has returned and released the mutex. It
                // therefore works on its own copy of the body, and a later Serve() cannot change a
                // response that is under way.
                res.set_content_provider(body.size(), "application/octet-stream",
                                         [this, body](size_t offset, size_t, httplib::DataSink& sink) {
                                             // httplib calls the provider again with the offset
                                             // reached so far until the announced size is sent.
                                             // For 301 bytes the first call writes 150, and the
                                             // second, at offset 150, waits at the gate and writes
                                             // the other 151.
                                             if (offset == 0) {
                                                 return sink.write(body.data(), body.size() / 2);
                                             }
                                             gate.Wait();
                                             return sink.write(body.data() + offset, body.size() - offset);
                                         });
                return;
            }
            res.set_content(served, "application/octet-stream");
        });
        server.Start();
    }
    void TearDown() override
    {
        // The gate opens before the stop because a server thread may still be waiting at it, as
        // after the abort test, which never opens it. Stopping waits for those threads, so the
        // other order could hang.
        gate.Open();
        server.Stop();
    }

    void Serve(const std::string& bytes, bool inHalves = false)
    {
        // The handler reads both values under the same mutex, so it never pairs new bytes with the
        // old mode.
        std::lock_guard lock(mutex);
        served = bytes;
        half = inHalves;
    }

    // Pumps frames until done; records the progress seen on each frame.
    std::vector<float> Finish(AssetBundleRequest& request)
    {
        std::vector<float> progress;
        // The round limit turns a stuck download into a failed expectation instead of a hang.
        // Progress is taken before each pump, so the final value is not in the list, and a request
        // that is already done gives an empty list.
        for (int i = 0; i < 1000 && !request.IsDone(); ++i) {
            progress.push_back(request.Progress());
            net.Pump();
            net.WaitForActivity(10);
        }
        EXPECT_TRUE(request.IsDone());
        return progress;
    }

    std::string Url() const { return server.Url("/databundle"); }

    Testing::Gate gate;
    Testing::TestServer server;
    std::mutex mutex;
    std::string served;
    bool half = false;
    // Atomic because the handler raises it on a server thread, before taking the mutex, while the
    // test thread reads it without a lock.
    std::atomic<int> hits{0};

    Testing::TempDir cacheDir;
    ComponentRegistry registry;
    TemplateLoader templates{registry};
    NetManager net;
    // Declared after net and templates because it is built from them: members are constructed in
    // this order and destroyed in reverse, so the loader goes first.
    AssetBundleLoader loader{net, templates, cacheDir.Path() / "bundles"};
};

} // namespace

TEST_F(BundleDownloadTest, DownloadsOnceAndThenLoadsFromTheCache)
{
    const std::string v1 = BundleBytes("one");
    Serve(v1);
    const Hash128 hash = ContentHash(v1);

    auto first = loader.Request(Url(), hash);
    // Nothing has been pumped yet, so a request that needs the network cannot be done here.
    EXPECT_FALSE(first->IsDone());
    Finish(*first);
    ASSERT_TRUE(first->Succeeded()) << first->Error();
    EXPECT_EQ(first->TakeBundle()->LoadText("version").Value(), "one");
    EXPECT_TRUE(loader.Cache().IsCached(Url(), hash));
    EXPECT_EQ(hits, 1);

    auto second = loader.Request(Url(), hash);
    // There is no Finish() before this check: a cache hit has to be complete when Request()
    // returns.
    ASSERT_TRUE(second->IsDone());
    ASSERT_TRUE(second->Succeeded()) << second->Error();
    EXPECT_EQ(second->Progress(), 1.0f);
    EXPECT_EQ(second->TakeBundle()->LoadText("version").Value(), "one");
    EXPECT_EQ(hits, 1) << "a cached bundle is not downloaded again";
}

TEST_F(BundleDownloadTest, ProgressMovesFrameByFrame)
{
    const std::string v1 = BundleBytes(std::string(20000, 'p'));
    Serve(v1, true);
    auto request = loader.Request(Url(), ContentHash(v1));
    // The gate keeps the transfer at its half, so the loop ends on a state that cannot run on to
    // completion. For an odd size the integer half lies just under 0.5, for example 150 / 301 =
    // 0.498, which is why the check below allows 0.01.
    for (int i = 0; i < 1000 && request->Progress() < 0.5f; ++i) {
        net.Pump();
        net.WaitForActivity(10);
    }
    EXPECT_FALSE(request->IsDone());
    EXPECT_NEAR(request->Progress(), 0.5f, 0.01f);
    gate.Open();
    const std::vector<float> seen = Finish(*request);
    // Sorted values mean that progress never steps back between frames.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->Progress(), 1.0f);
}

TEST_F(BundleDownloadTest, AVersionedDownloadGoesToTheCacheFolderAsItArrives)
{
    const std::string v1 = BundleBytes(std::string(20000, 'p'));
    Serve(v1, true);
    const Hash128 hash = ContentHash(v1);
    auto request = loader.Request(Url(), hash);
    // Asking for the path during the download gives the very file the running request writes to.
    const std::filesystem::path part = loader.Cache().DownloadPathFor(Url(), hash).Value();
    for (int i = 0; i < 1000 && request->Progress() < 0.5f; ++i) {
        net.Pump();
        net.WaitForActivity(10);
    }
    ASSERT_FALSE(request->IsDone());
    // The exact size shows that received bytes reach the file as they come and do not wait in
    // memory for the end of the transfer.
    EXPECT_EQ(std::filesystem::file_size(part), v1.size() / 2) << "the first half is on disk already";
    gate.Open();
    Finish(*request);
    ASSERT_TRUE(request->Succeeded()) << request->Error();
    // After success the partial file is gone and the whole bundle stands under its final name.
    EXPECT_FALSE(std::filesystem::exists(part));
    EXPECT_EQ(std::filesystem::file_size(loader.Cache().PathFor(Url(), hash)), v1.size());
}

TEST_F(BundleDownloadTest, ADownloadLongerThanItsAnnouncedSizeOrTheLimitFails)
{
    const std::string v1 = BundleBytes("sized");
    Serve(v1);
    const Hash128 hash = ContentHash(v1);
    // The smaller of the announced size and the download limit is what counts, and a body of
    // exactly that size still passes. Each failing case has an effective limit of v1.size() - 1,
    // so one error text fits all three.
    struct Case { const char* name; std::optional<std::uint64_t> announced; std::uint64_t limit; bool ok; };
    const Case cases[] = {
        {"as announced", v1.size(), NetSettings::DEFAULT_DOWNLOAD_LIMIT, true},
        {"one byte more than announced", v1.size() - 1, NetSettings::DEFAULT_DOWNLOAD_LIMIT, false},
        {"nothing announced, within the limit", std::nullopt, v1.size(), true},
        {"nothing announced, past the limit", std::nullopt, v1.size() - 1, false},
        {"announced more than the limit", v1.size(), v1.size() - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use the same URL and hash. Without clearing, the bundle stored by the first
        // case would answer the later ones from the cache, and no limit would be tested.
        ASSERT_TRUE(loader.Cache().Clear().Ok());
        net.SetDownloadLimit(c.limit);
        LogCapture log;
        auto request = loader.Request(Url(), hash, c.announced);
        Finish(*request);
        EXPECT_EQ(request->Succeeded(), c.ok) << request->Error();
        EXPECT_EQ(loader.Cache().IsCached(Url(), hash), c.ok);
        if (!c.ok) {
            EXPECT_NE(request->Error().find("limit of " + std::to_string(v1.size() - 1)), std::string::npos)
                << request->Error();
            // A refused download must not leave its partial file behind.
            EXPECT_FALSE(std::filesystem::exists(loader.Cache().DownloadPathFor(Url(), hash).Value()));
        }
    }
}

TEST_F(BundleDownloadTest, TheManifestsVersionKeysTheCacheWhateverValueItIs)
{
    // A version of the server's own numbering, no hash of the bytes.
    const Hash128 version = Hash128::Parse("0000000000000000000000000000002a");
    // The content hash of these bytes is not the version above, yet the request succeeds and the
    // bundle is stored under that version: it serves as a key and is not compared with the
    // content.
    Serve(BundleBytes("good"));
    auto first = loader.Request(Url(), version);
    Finish(*first);
    ASSERT_TRUE(first->Succeeded()) << first->Error();
    EXPECT_TRUE(loader.Cache().IsCached(Url(), version));

    auto again = loader.Request(Url(), version);
    ASSERT_TRUE(again->Succeeded()) << again->Error();
    EXPECT_EQ(again->TakeBundle()->LoadText("version").Value(), "good");
    EXPECT_EQ(hits, 1) << "from the cache";
}

TEST_F(BundleDownloadTest, ABrokenDownloadOfANewerVersionKeepsTheGoodCopy)
{
    const Hash128 older = Hash128::Parse("0123456789abcdef0123456789abcdef");
    const Hash128 newer = Hash128::Parse("fedcba9876543210fedcba9876543210");
    Serve(BundleBytes("good"));
    auto first = loader.Request(Url(), older);
    Finish(*first);
    ASSERT_TRUE(first->Succeeded()) << first->Error();

    const std::string next = BundleBytes("next");
    // A zip file ends with the record that locates its directory, so losing the last 10 bytes
    // makes the archive unreadable. The response itself is complete, with a matching length, so
    // the failure comes from opening the bundle and not from the transport.
    Serve(next.substr(0, next.size() - 10));
    LogCapture log;
    auto broken = loader.Request(Url(), newer);
    Finish(*broken);
    EXPECT_FALSE(broken->Succeeded());
    EXPECT_EQ(broken->TakeBundle(), nullptr);
    // Storing a version drops the older one of the same URL, so the broken bytes have to be
    // refused before they are stored, or the good copy would be lost with them.
    EXPECT_FALSE(loader.Cache().IsCached(Url(), newer));

    const int before = hits;
    auto again = loader.Request(Url(), older);
    ASSERT_TRUE(again->Succeeded()) << again->Error();
    EXPECT_EQ(again->TakeBundle()->LoadText("version").Value(), "good");
    EXPECT_EQ(hits, before) << "from the cache";
}

TEST_F(BundleDownloadTest, CorruptOrTruncatedDownloadsAreRefused)
{
    const std::string good = BundleBytes("good");
    struct Case { const char* name; std::string bytes; };
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"not a zip", std::string("garbage that is not an archive")},
        {"empty", std::string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Serve(c.bytes);
        // Even with the hash of exactly these bytes, they are not a bundle.
        const Hash128 hash = ContentHash(c.bytes);
        LogCapture log;
        auto request = loader.Request(Url(), hash);
        Finish(*request);
        EXPECT_FALSE(request->Succeeded());
        EXPECT_FALSE(request->Error().empty());
        EXPECT_FALSE(loader.Cache().IsCached(Url(), hash));

        // The all-zero hash takes the path without the cache, which has to refuse the same bytes
        // too.
        auto unversioned = loader.Request(Url(), Hash128{});
        Finish(*unversioned);
        EXPECT_FALSE(unversioned->Succeeded());
    }
}

TEST_F(BundleDownloadTest, HttpErrorIsAFailureWithTheTransportText)
{
    // The server has no route for this path and answers 404 itself. The request reports the status
    // line as its error.
    auto request = loader.Request(server.Url("/missing"), Hash128::Parse("0123456789abcdef0123456789abcdef"));
    Finish(*request);
    EXPECT_FALSE(request->Succeeded());
    EXPECT_EQ(request->Error(), "HTTP/1.1 404 Not Found");
}

TEST_F(BundleDownloadTest, AllZeroHashDownloadsEveryTimeWithoutCaching)
{
    Serve(BundleBytes("plain"));
    for (int round = 1; round <= 2; ++round) {
        auto request = loader.Request(Url(), Hash128{});
        Finish(*request);
        ASSERT_TRUE(request->Succeeded()) << request->Error();
        EXPECT_EQ(hits, round);
    }
    // The folder may be missing or merely empty. The existence test comes first because is_empty
    // throws for a path that does not exist.
    EXPECT_FALSE(std::filesystem::exists(loader.Cache().Directory()) &&
                 !std::filesystem::is_empty(loader.Cache().Directory()));
}

TEST_F(BundleDownloadTest, DamagedCachedCopyIsFetchedAgain)
{
    const std::string v1 = BundleBytes("one");
    Serve(v1);
    const Hash128 hash = ContentHash(v1);
    auto first = loader.Request(Url(), hash);
    Finish(*first);
    ASSERT_TRUE(first->Succeeded());
    // The bundle was never taken, so the request still owns it. Dropping it first means that the
    // file is not overwritten beneath an open bundle.
    first.reset();
    // Truncating leaves just these seven bytes, which are no archive. The cached copy then fails
    // on opening, and the request falls back to a second download within the same call sequence.
    std::ofstream(loader.Cache().PathFor(Url(), hash), std::ios::binary | std::ios::trunc) << "damaged";

    LogCapture log;
    auto second = loader.Request(Url(), hash);
    Finish(*second);
    ASSERT_TRUE(second->Succeeded()) << second->Error();
    EXPECT_EQ(hits, 2);
}

namespace {

// Damages the stored data of one entry of a zip file and leaves its directory intact: the
// archive still opens and lists its entries; only reading that entry fails.
void DamageEntryData(const std::filesystem::path& path, const std::string& entry)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The local header: 30 fixed bytes, the name (its length at 26), an extra field (length at 28).
    const std::size_t name = bytes.find(entry);
    ASSERT_NE(name, std::string::npos);
    const std::size_t header = name - 30;
    ASSERT_EQ(bytes.substr(header, 4), std::string("PK\x03\x04"));
    // Zip fields are little-endian: the bytes 1D 00 give 29, the length of
    // "files/assets/data/version.txt".
    auto u16 = [&](std::size_t at) { return std::size_t(std::uint8_t(bytes[at])) | std::size_t(std::uint8_t(bytes[at + 1])) << 8; };
    const std::size_t data = name + u16(header + 26) + u16(header + 28);
    // Inverting one byte keeps the file size and every offset, so the directory stays valid while
    // the entry no longer matches its stored checksum.
    bytes[data] = static_cast<char>(~bytes[data]);
    file.clear();
    // Reading and writing share one file position, which now stands at the end. Without the seek
    // the bytes would be appended.
    file.seekp(0);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST_F(BundleDownloadTest, ACachedBundleWhoseAssetFailsToReadIsDownloadedAgainAtItsNextOpening)
{
    const std::string v1 = BundleBytes("one");
    Serve(v1);
    const Hash128 hash = Hash128::Parse("0123456789abcdef0123456789abcdef");
    auto first = loader.Request(Url(), hash);
    Finish(*first);
    ASSERT_TRUE(first->Succeeded()) << first->Error();
    first.reset();
    DamageEntryData(loader.Cache().PathFor(Url(), hash), "files/assets/data/version.txt");

    LogCapture log;
    auto damaged = loader.Request(Url(), hash);
    // Opening reads the directory and not the entry data, so the damage goes unnoticed here and
    // the request counts as a cache hit.
    ASSERT_TRUE(damaged->Succeeded()) << "its directory still reads: " << damaged->Error();
    EXPECT_EQ(hits, 1) << "from the cache";
    EXPECT_FALSE(damaged->TakeBundle()->LoadText("version").Ok());
    // The failed read itself takes the version out of the cache, so the next request downloads it
    // without anyone clearing anything.
    EXPECT_FALSE(loader.Cache().IsCached(Url(), hash));
    EXPECT_TRUE(LogContains(log, "is downloaded again at its next opening", LogLevel::Warning));
    damaged.reset();

    auto next = loader.Request(Url(), hash);
    Finish(*next);
    ASSERT_TRUE(next->Succeeded()) << next->Error();
    EXPECT_EQ(hits, 2) << "downloaded";
    auto text = next->TakeBundle()->LoadText("version");
    ASSERT_TRUE(text.Ok()) << text.ErrorMessage();
    EXPECT_EQ(text.Value(), "one");
    EXPECT_EQ(hits, 2);
}

TEST_F(BundleDownloadTest, ACachedBundleWhoseTemplateOrSceneTheParserRefusesIsDownloadedAgain)
{
    AssetBundleWriter w;
    // Both JSON texts break off in the middle, but their zip entries are intact. Reading them
    // works and the parser is what fails, unlike the damaged entry in the test before.
    w.AddAsset("prefabs/broken.json", AssetType::Template, std::string_view(R"({"name": "Broken", "children": [)"));
    w.AddScene("Scenes/Broken", R"({"roots": [{"name": )");
    const auto built = w.Build();
    ASSERT_TRUE(built.Ok()) << built.ErrorMessage();
    Serve(std::string(built.Value().begin(), built.Value().end()));
    struct Case {
        const char* name;
        // Returns whether the asset opened; both cases expect false.
        std::function<bool(AssetBundle&)> opens;
    };
    const Case cases[] = {
        {"a template", [](AssetBundle& b) { return b.LoadTemplate("broken") != nullptr; }},
        {"a scene",
         [](AssetBundle& b) {
             SceneManager scenes;
             b.RegisterScenes(scenes);
             // The load is only queued here; ProcessSceneOperations() carries it out, so the
             // result can be read afterwards.
             auto op = scenes.LoadSceneAsync("Scenes/Broken");
             scenes.ProcessSceneOperations();
             // The scene manager is a local that ends with this lambda, while the bundle lives on
             // in the test. Unloading here happens while the manager it registered its scenes with
             // still exists.
             b.Unload(false);
             return op->Succeeded();
         }},
    };
    const Hash128 hash = Hash128::Parse("00112233445566778899aabbccddeeff");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second round has to download again, because the failure in the first one removed the
        // cached copy.
        auto downloaded = loader.Request(Url(), hash);
        Finish(*downloaded);
        ASSERT_TRUE(downloaded->Succeeded()) << downloaded->Error();
        downloaded.reset();

        auto cached = loader.Request(Url(), hash);
        ASSERT_TRUE(cached->Succeeded()) << "done at once, from the cache: " << cached->Error();
        std::unique_ptr<AssetBundle> bundle = cached->TakeBundle();
        LogCapture log;
        EXPECT_FALSE(c.opens(*bundle));
        EXPECT_FALSE(loader.Cache().IsCached(Url(), hash));
        EXPECT_TRUE(LogContains(log, "is downloaded again at its next opening", LogLevel::Warning)) << LogText(log);
    }
    // One download per case: the request for the cached copy adds no hit in either round.
    EXPECT_EQ(hits, 2);
}

TEST_F(BundleDownloadTest, ClearEmptiesTheCacheAndANewVersionReplacesTheOld)
{
    const std::string v1 = BundleBytes("one");
    const std::string v2 = BundleBytes("two");
    auto store = [&](const std::string& b) {
        return StoreAsDownloaded(loader.Cache(), Url(), ContentHash(b),
                                 std::span(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()));
    };
    // Both versions go under one URL, so the second store has to push out the first.
    ASSERT_TRUE(store(v1).Ok());
    ASSERT_TRUE(store(v2).Ok());
    EXPECT_FALSE(loader.Cache().IsCached(Url(), ContentHash(v1)));
    EXPECT_TRUE(loader.Cache().IsCached(Url(), ContentHash(v2)));

    // This file lies inside the cache's own folder. Clear() removes what the cache stored and must
    // leave foreign files alone.
    cacheDir.Write("bundles/notes.txt", "not the cache's");
    ASSERT_TRUE(loader.Cache().Clear().Ok());
    EXPECT_FALSE(loader.Cache().IsCached(Url(), ContentHash(v2)));
    EXPECT_TRUE(std::filesystem::exists(cacheDir.Path() / "bundles/notes.txt"));
}

TEST_F(BundleDownloadTest, AbortAndDestroyStopTheDownload)
{
    const std::string v1 = BundleBytes(std::string(20000, 'p'));
    Serve(v1, true);
    auto request = loader.Request(Url(), ContentHash(v1));
    // One pump gets the transfer going. The gate stays shut in this test, so the download cannot
    // finish before it is aborted.
    net.Pump();
    request->Abort();
    // Abort() takes effect at once: the request is done and no transfer is running, without
    // another pump.
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Error(), "Request aborted");
    EXPECT_EQ(net.RunningCount(), 0u);

    auto other = loader.Request(Url(), ContentHash(v1));
    net.Pump();
    // Destroying a request that is still running must end its transfer just as Abort() does.
    other.reset();
    EXPECT_EQ(net.RunningCount(), 0u);
}

TEST(BundleCache, ADownloadAnEarlierRunLeftUnfinishedIsSweptAndNothingElse)
{
    Testing::TempDir dir;
    BundleCache cache(dir.Path());
    AssetBundleWriter w;
    w.AddAsset("x.txt", AssetType::Text, std::string_view("x"));
    auto bytes = w.Build();
    ASSERT_TRUE(bytes.Ok());
    const Hash128 kept = ContentHash(bytes.Value());
    ASSERT_TRUE(StoreAsDownloaded(cache, "http://h/b", kept, bytes.Value()).Ok());
    auto part = cache.DownloadPathFor("http://h/b", ContentHash("a version never asked for again"));
    ASSERT_TRUE(part.Ok());
    // TempDir::Write is given paths relative to its folder, hence the conversion.
    dir.Write(std::filesystem::relative(part.Value(), dir.Path()).string(), "half a bundle");
    dir.Write("notes/answer.part", "not the cache's");
    // The folder named by the URL's hash is one the cache uses itself, so the sweep has to judge
    // the file name too. The files under notes/ have fitting names in a foreign folder, so the
    // name alone is not enough either.
    dir.Write(ContentHash("http://h/b").ToString() + "/readme.txt", "not a download");
    // A store killed between writing and renaming.
    const std::filesystem::path store = Files::TemporaryPathFor(cache.PathFor("http://h/b", kept), 9001);
    dir.Write(std::filesystem::relative(store, dir.Path()).string(), "a whole bundle never renamed");
    dir.Write("notes/x.bundle.tmp-5", "not the cache's");

    // The two are the partial download and the store that was never renamed.
    EXPECT_EQ(cache.RemoveUnfinishedDownloads(), 2u);
    EXPECT_FALSE(std::filesystem::exists(part.Value()));
    EXPECT_FALSE(std::filesystem::exists(store));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "notes/x.bundle.tmp-5"));
    EXPECT_TRUE(cache.IsCached("http://h/b", kept));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "notes/answer.part"));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / ContentHash("http://h/b").ToString() / "readme.txt"));
    // A cache folder that does not exist counts as nothing to sweep, not as an error.
    EXPECT_EQ(BundleCache(dir.Path() / "none").RemoveUnfinishedDownloads(), 0u);
}

TEST(BundleCache, FollowsADirectoryThatChanges)
{
    Testing::TempDir dir;
    std::filesystem::path current = dir.Path() / "a";
    // The cache gets a callable instead of a fixed path and has to ask it again on later calls. It
    // captures current by reference, so assigning to that variable moves the cache.
    BundleCache cache([&] { return current; });
    AssetBundleWriter w;
    w.AddAsset("x.txt", AssetType::Text, std::string_view("x"));
    auto bytes = w.Build();
    ASSERT_TRUE(bytes.Ok());
    const Hash128 hash = ContentHash(bytes.Value());
    ASSERT_TRUE(StoreAsDownloaded(cache, "http://h/b", hash, bytes.Value()).Ok());
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "a"));
    current = dir.Path() / "b";
    // Nothing is carried over to the new directory, and the copy in the old one is found again
    // after switching back.
    EXPECT_FALSE(cache.IsCached("http://h/b", hash));
    current = dir.Path() / "a";
    EXPECT_TRUE(cache.IsCached("http://h/b", hash));
}

TEST(BundleCache, TheEngineKeepsItBesideTheStoredFiles)
{
    Testing::TempDir dir;
    ::Engine::Runtime engine;
    // The data directory is set after the engine was constructed, so the cache must not have fixed
    // its location at construction.
    engine.GetStorage().SetDataDirectory(dir.Path());
    EXPECT_EQ(engine.Bundles().Cache().Directory(), dir.Path() / "bundlecache");
    EXPECT_EQ(engine.Modules().Find<AssetBundleLoader>(), &engine.Bundles());
}
