/*
 * Drives LoadObjectsController through whole loads, with a local HTTP server and a real engine
 * runtime behind it. A bundle built in memory is served with its manifest, the fake host hands out
 * the server's address, and Init starts the load. RunFrames then steps the engine and the loader
 * until one of two event counters moves. The tests read the outcome from those counters, the
 * captured log, the reported progress and the asset lookups. Failures are provoked by changing the
 * status, the text or the timing of the server's answers.
 */
#include "bridge/testing/FakeGameHost.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/net/NetManager.h"
#include "engine/app/testing/SettledFrames.h"
#include "engine/net/tests/TestServer.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/draw/FrameDrawer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "games/shell/LoadObjectsController.h"
#include "games/shell/tests/BundleHost.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>

using namespace Tarvolim::Shell;
using namespace Tarvolim::Ondrith::Common;

namespace {

constexpr const char* BUNDLE_PATH = "/krelvanti/bundles/android/testslot/databundle";

// A 4 x 4 picture, all red.
std::vector<std::uint8_t> RedPng()
{
    // 4 x 4 pixels of 4 bytes each make the 64 bytes, all zero at first.
    Engine::PixelImage red{4, 4, std::vector<std::uint8_t>(64)};
    // Steps one pixel at a time and sets red and alpha; green and blue stay 0, so each pixel reads
    // 255, 0, 0, 255.
    for (std::size_t i = 0; i < red.rgba.size(); i += 4) red.rgba[i] = 255, red.rgba[i + 3] = 255;
    auto png = Engine::EncodePng(red);
    return png.Ok() ? png.Value() : std::vector<std::uint8_t>{};
}

// The names overlap on purpose: "sounds/win" begins "sounds/winframe", and "player" begins
// "player_top". Lookups by part of a name and by the whole name therefore give different results,
// which the lookup tests depend on.
std::string MakeBundle()
{
    Engine::AssetBundleWriter writer;
    // A panel that names its picture, as the game's views do.
    writer.AddAsset("images/seal.png", Engine::AssetType::Sprite, RedPng());
    // The Image names its sprite "seal", without the folder or extension of "images/seal.png";
    // FindSprite uses the same short name.
    writer.AddAsset("prefabs/gameplay/sealpanel.json", Engine::AssetType::Template,
                    std::string_view(R"({ "name": "SealPanel", "components": [
                        { "type": "RectTransform", "fields": { "size": [100, 100] } },
                        { "type": "Image", "fields": { "sprite": "seal" } } ] })"));
    writer.AddAsset("data/layersdata", Engine::AssetType::Text, std::string_view(R"({"data":[]})"));
    writer.AddAsset("data/minigamesdata", Engine::AssetType::Text, std::string_view("[]"));
    writer.AddAsset("sounds/win", Engine::AssetType::Text, std::string_view("w"));
    writer.AddAsset("sounds/winframe", Engine::AssetType::Text, std::string_view("wf"));
    // The longer name goes in before the shorter one; the exact lookup test expects a partial
    // lookup of "prefabs/gameplay/player" to return this template.
    writer.AddAsset("prefabs/gameplay/player_top.json", Engine::AssetType::Template,
                    std::string_view(R"({"name": "Player_Top"})"));
    writer.AddAsset("prefabs/gameplay/player.json", Engine::AssetType::Template,
                    std::string_view(R"({"name": "Player"})"));
    auto bytes = writer.Build();
    return std::string(bytes.Value().begin(), bytes.Value().end());
}

// Owns everything one load needs. Declaration order matters: bundles is built from the engine and
// cacheDir, so both stand before it, and the loader comes after all that it is given.
struct Fixture {
    // Fills the answers by position: the nullptr is the manifest gate, and the bundle gate, left
    // out, keeps its null default.
    explicit Fixture(int manifestStatus = 200, bool manifestMarker = true, int bundleStatus = 200,
                     std::function<std::string(std::string)> editManifest = nullptr)
        : Fixture(ShellTesting::BundleHostAnswers{manifestStatus, manifestMarker, bundleStatus, nullptr,
                                                  std::move(editManifest)})
    {}
    explicit Fixture(ShellTesting::BundleHostAnswers answers)
        : cacheDir(ShellTesting::FreshCacheDir("shell-loader")), bundles(engine.Net(), engine.Templates(), cacheDir)
    {
        // Routes are registered before the server starts, and the host's answer is set after that
        // because it carries the server's address. Both are in place before the loader is made.
        ShellTesting::ServeBundle(server, BUNDLE_PATH, MakeBundle(), std::move(answers));
        server.Start();
        host.answers[DataType::ServerData] = Payload{server.Url(""), "ZORLITH_QUOLT"};
        loader = std::make_unique<LoadObjectsController>(BUNDLE_PATH, engine.Net(), bundles, &engine.Render());
        loader->BundlesDataLoadedEvent.Add([this] { ++loaded; });
        loader->BundlesDataLoadedFailedEvent.Add([this] { ++failed; });
    }
    ~Fixture()
    {
        // The loader is destroyed while the engine and bundles it was given are still alive, and
        // the cache folder is removed after it.
        loader.reset();
        std::filesystem::remove_all(cacheDir);
    }
    // Frames until the loader is loaded or stops, at most `frames` (each waits for the
    // server's answers first).
    void RunFrames(int frames = 400)
    {
        // Either event ends the loop at once. After a Dispose neither comes, so all the frames are
        // run, which lets a test show that nothing more happens.
        for (int i = 0; i < frames && loaded == 0 && failed == 0; ++i) {
            // The engine steps first, so the loader's Update sees what that frame brought in.
            engine.Step(1.0f / 60.0f);
            loader->Update();
        }
    }
    // Takes the first payload value of each progress report, in the order they were sent. It must
    // hold a float, since the result of As is dereferenced unchecked.
    std::vector<float> Progress() const
    {
        std::vector<float> out;
        for (const auto& r : host.ReportsOf(EventType::GameLoadingProgress))
            out.push_back(*r.payload->at(0).As<float>());
        return out;
    }

    Engine::Testing::TestServer server;
    FakeGameHost host;
    Engine::Runtime engine;
    Engine::Testing::SettledFrames settled{engine};
    std::filesystem::path cacheDir;
    Engine::AssetBundleLoader bundles;
    std::unique_ptr<LoadObjectsController> loader;
    int loaded = 0;
    int failed = 0;
};

} // namespace

TEST(LoadObjectsController, LoadsThroughTheManifestHashAndServesLookupsByPath)
{
    Fixture f;
    EXPECT_EQ(f.loader->GetTextByPath("data/layersdata"), std::nullopt); // nothing before the load
    f.loader->Init();
    // Init itself reports 0, before any frame has run.
    EXPECT_EQ(f.Progress(), std::vector<float>{0.0f});
    f.RunFrames();
    ASSERT_EQ(f.loaded, 1);
    EXPECT_EQ(f.loader->GetTextByPath("data/layersdata"), std::optional<std::string>(R"({"data":[]})"));
    // A path inside several names: the first from the single lookup, all from the array one.
    EXPECT_EQ(f.loader->GetTextByPath("sounds/win"), std::optional<std::string>("w"));
    // "sounds/win" is part of both "sounds/win" and "sounds/winframe", hence two.
    EXPECT_EQ(f.loader->GetObjectsByPath<Engine::TextAsset>("sounds/win").size(), 2u);
    EXPECT_EQ(f.loader->GetTextByPath("Sounds/win"), std::nullopt); // case-sensitive
    for (float p : f.Progress()) {
        EXPECT_GE(p, 0.0f);
        // The small margin lets a report of exactly 100 pass the strict comparison.
        EXPECT_LT(p, 100.0f + 1e-3f);
    }
    // Whole once loaded, whatever fraction was told last.
    EXPECT_EQ(f.Progress().back(), 100.0f);
}

TEST(LoadObjectsController, ExactLookupsTakeTheWholeNameWithOrWithoutAnExtension)
{
    struct Case {
        const char* name;
        const char* path;
        bool named;
    };
    // After the path, a name may end or go on with a single non-empty extension. So
    // "sounds/win.wav" matches, while "sounds/win.wav.bak" has two extensions and "sounds/win." an
    // empty one. An empty path names nothing.
    const Case cases[] = {
        {"sounds/win", "sounds/win", true},
        {"sounds/win.wav", "sounds/win", true},
        {"sounds/winframe/slotitem_layer3.wav", "sounds/win", false},
        {"sounds/winpopup.ogg", "sounds/win", false},
        {"sounds/win.wav.bak", "sounds/win", false},
        {"sounds/win.", "sounds/win", false},
        {"sounds/win", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsAssetNamed(c.name, c.path), c.named);
    }
    Fixture f;
    f.loader->Init();
    f.RunFrames();
    ASSERT_EQ(f.loaded, 1);
    const auto* win = f.loader->GetObjectByExactPath<Engine::TextAsset>("sounds/win");
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->Text(), "w");
    const auto* frame = f.loader->GetObjectByExactPath<Engine::TextAsset>("sounds/winframe");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Text(), "wf");
    // "sounds/wi" begins both sound names, yet it is the whole name of neither.
    EXPECT_EQ(f.loader->GetObjectByExactPath<Engine::TextAsset>("sounds/wi"), nullptr);

    // A template whose name begins another's is found by its own name, whatever the order.
    EXPECT_EQ(f.loader->GetTemplateByPath("prefabs/gameplay/player")->Name(), "Player_Top");
    const auto* player = f.loader->GetTemplateByExactPath("prefabs/gameplay/player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Name(), "Player");
    EXPECT_EQ(f.loader->GetTemplateByExactPath("prefabs/gameplay/player_top")->Name(), "Player_Top");
}

TEST(LoadObjectsController, ATemplateNamingTheBundlesSpriteDrawsItsPictureUntilTheBundleIsDisposed)
{
    Fixture f;
    // The screen has the panel's own size, 100 by 100, so the middle pixel is one the panel should
    // cover.
    f.engine.GetPlatform().GetScreen().SetSize(100, 100);
    Engine::SceneObject& canvas = f.engine.Scenes().CreateScene("Field").CreateRoot("Canvas");
    canvas.AddComponent<Engine::Canvas>();
    Engine::FrameDrawer drawer(f.engine.Scenes(), f.engine.Render());
    auto centre = [&] {
        // Canvases are brought up to date before drawing, so each call shows the scene as it now
        // stands, including a sprite lost since the last one.
        f.engine.Ui().UpdateCanvases();
        EXPECT_TRUE(drawer.Draw());
        const Engine::PixelImage frame = drawer.Pixels();
        // Row 50, column 50 of a frame 100 pixels wide, at 4 bytes a pixel: the offset is 5050 * 4
        // = 20200.
        const std::uint8_t* p = frame.rgba.data() + (50u * 100u + 50u) * 4u;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const std::array<int, 3> red{255, 0, 0};

    f.loader->Init();
    f.RunFrames();
    ASSERT_EQ(f.loaded, 1);
    const Engine::SceneObject* panel = f.loader->GetTemplateByExactPath("prefabs/gameplay/sealpanel");
    ASSERT_NE(panel, nullptr);
    f.engine.Scenes().Instantiate(*panel, &canvas);
    EXPECT_EQ(centre(), red);
    EXPECT_EQ(drawer.DecodedPictureCount(), 1u);

    // Disposed: the name has no picture any more, what named it shows none, the texture is gone.
    f.loader->Dispose();
    EXPECT_EQ(f.engine.Render().FindSprite("seal"), nullptr);
    // Only the loss of red is checked; which colour appears instead is left open.
    EXPECT_NE(centre(), red);
    EXPECT_EQ(drawer.DecodedPictureCount(), 0u);
}

TEST(LoadObjectsController, AnUnreachableManifestStillLoadsTheBundle)
{
    Engine::LogCapture log;
    // Only the manifest answers 404; the bundle is still served with 200. The load succeeds and
    // yet leaves an error in the log.
    Fixture f(404);
    f.loader->Init();
    f.RunFrames();
    EXPECT_EQ(f.loaded, 1);
    EXPECT_TRUE(LogContains(log, "Downloading File Failed! url: " + f.server.Url(BUNDLE_PATH) + ".manifest \n error:",
                            Engine::LogLevel::Error));
}

TEST(LoadObjectsController, ABadManifestOrBundleEndsTheLoadWithItsLogLineAndTheFailure)
{
    {
        Engine::LogCapture log;
        // The manifest arrives with status 200 but its text lacks the marker, so it is the content
        // that ends the load, unlike a missing manifest, which does not.
        Fixture f(200, false);
        f.loader->Init();
        f.RunFrames(60);
        EXPECT_EQ(f.failed, 1);
        EXPECT_EQ(f.loaded, 0);
        EXPECT_TRUE(LogContains(log, "Manifest doesn't contain string 'ManifestFileVersion': "));
    }
    {
        // Cut before its hash: no bundle can be asked for by it.
        Engine::LogCapture log;
        // Keeps the text before the first "Hash:", so the marker check passes and the load ends at
        // the hash instead.
        Fixture f(200, true, 200, [](std::string manifest) { return manifest.substr(0, manifest.find("Hash:")); });
        f.loader->Init();
        f.RunFrames(60);
        EXPECT_EQ(f.failed, 1);
        EXPECT_EQ(f.loaded, 0);
        EXPECT_TRUE(LogContains(log, "Invalid hash:00000000000000000000000000000000", Engine::LogLevel::Error));
    }
    {
        Engine::LogCapture log;
        // A 404 for the manifest alone would not end the load, so the failure counted here comes
        // from the bundle's 500.
        Fixture f(404, true, 500);
        f.loader->Init();
        f.RunFrames();
        EXPECT_EQ(f.failed, 1);
        EXPECT_EQ(f.loaded, 0);
        // The bundle's log line has no space after "url:", while the manifest's has one; the
        // expected texts must keep that difference.
        EXPECT_TRUE(LogContains(log, "Downloading File Failed! url:" + f.server.Url(BUNDLE_PATH) + " error:"));
    }
}

TEST(LoadObjectsController, ABundleLongerThanItsManifestAnnouncesIsNotLoaded)
{
    Engine::LogCapture log;
    Fixture f(200, true, 200, [](std::string manifest) {
        // Reads the true size so that the exact "Size: N" text can be found and replaced. The
        // bundle is served whole, so its body exceeds the announced 100 bytes.
        const std::string size = "Size: " + std::to_string(*Engine::ReadManifestSize(manifest));
        return manifest.replace(manifest.find(size), size.size(), "Size: 100");
    });
    f.loader->Init();
    f.RunFrames();
    EXPECT_EQ(f.failed, 1);
    EXPECT_EQ(f.loaded, 0);
    EXPECT_TRUE(LogContains(log, "Answer larger than its limit of 100 bytes"))
        << "the manifest's size bounds the download";
}

TEST(LoadObjectsController, AManifestTheServerHoldsEndsAtTheBundlesStallLimitAndTheBundleStillLoads)
{
    Engine::LogCapture log;
    // Declared before the fixture, because the server's handler keeps a pointer to it and must be
    // gone first.
    Engine::Testing::Gate held;
    ShellTesting::BundleHostAnswers answers;
    answers.manifestGate = &held;
    Fixture f(std::move(answers));
    // Declared after the fixture: opened before its server stops.
    struct OpenAtEnd {
        Engine::Testing::Gate& gate;
        ~OpenAtEnd() { gate.Open(); }
    } openAtEnd{held};
    // Tells the settled frames which request is being held; otherwise each frame would wait for an
    // answer that cannot come.
    f.settled.AddSource(Engine::Testing::HeldBy({&held}));
    // A file download's stall limit: 30 seconds without data.
    const float stall = 30.0f;
    f.loader->Init();
    // Frames of a second of the clock; the manifest's request is held all along.
    for (float t = 1.0f; t < stall; t += 1.0f) {
        f.engine.Step(1.0f);
        f.loader->Update();
    }
    EXPECT_EQ(f.loaded + f.failed, 0);
    EXPECT_FALSE(LogContains(log, "Downloading File Failed! url: " + f.server.Url(BUNDLE_PATH) + ".manifest"));
    // The thirtieth second reaches the limit, and the manifest's failure is logged in this frame.
    f.engine.Step(1.0f);
    f.loader->Update();
    EXPECT_TRUE(LogContains(log,
                            "Downloading File Failed! url: " + f.server.Url(BUNDLE_PATH) +
                                ".manifest \n error:Transfer stalled: no data for 30 seconds",
                            Engine::LogLevel::Error));
    // The gate is still closed here, so the bundle loads without the manifest ever being answered.
    f.RunFrames();
    EXPECT_EQ(f.loaded, 1) << "fetched without a version, as when the manifest is missing";
}

TEST(LoadObjectsController, DisposeStopsTheLoadWithoutFurtherEvents)
{
    Fixture f;
    f.loader->Init();
    f.loader->Dispose();
    // Neither counter is expected to move, so all 30 frames run, time enough for a load still
    // going to show itself. The Dispose after them checks that a second call does no harm.
    f.RunFrames(30);
    f.loader->Dispose();
    EXPECT_EQ(f.loaded + f.failed, 0);
    // The single report is the 0 that Init sent.
    EXPECT_EQ(f.Progress().size(), 1u);
}
