#include "app/Session.h"

#include "app/CompiledGames.h"
#include "app/SessionTrace.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/assets/Resources.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/net/NetManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/draw/FrameDrawer.h"
#include "engine/ui/UiSystem.h"
#include "engine/storage/Files.h"
#include "engine/storage/Storage.h"
#include "games/fish/shell/app/FishGame.h"
#include "games/shell/GameEnvironment.h"
#include "lobby/core/LobbyContext.h"
#include "lobby/core/LobbySettings.h"
#include "lobby/core/MainApp.h"
#include "lobby/ui/LobbyUiComponents.h"
#include "lobby/core/network/ServerConfiguration.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <sstream>
#include <thread>

namespace Casino {

namespace Ondrith = Tarvolim::Ondrith;

// The wall clock of a headless session: the system time at the start plus the frame time
// stepped since, so that the lobby's elapsed-time checks agree with its timers.
class FrameWallClock final : public Engine::IWallClock {
public:
    FrameWallClock()
        : _start(std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count())
    {
    }
    std::int64_t NowUnixMilliseconds() const override
    {
        return _start + static_cast<std::int64_t>(std::llround(_seconds * 1000.0));
    }
    void Advance(double seconds) { _seconds += seconds; }

private:
    std::int64_t _start;
    double _seconds = 0.0;
};

namespace {

// The system's steady clock; between frames it serves the transfers while it waits.
class SteadyFrameClock final : public IFrameClock {
public:
    double Now() const override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void WaitUntil(double deadline, Engine::NetManager& net) override
    {
        for (double left = deadline - Now(); left > 0.0; left = deadline - Now()) {
            if (net.RunningCount() == 0) {
                std::this_thread::sleep_for(std::chrono::duration<double>(left));
                continue;
            }
            net.WaitForActivity(static_cast<int>(std::ceil(left * 1000.0)));
            net.Pump();
        }
    }
};

// What a session cannot run without, checked before anything runs: the CA file the settings
// name (without it no TLS connection opens, and the lobby would only count down), and a data
// directory to write in (without it nothing stored would outlast the run). A data directory
// that is ours but full (the disk, or the user's quota) is no reason to end: `full` is set, and
// the session runs on with what it can store.
Engine::Result<void> CheckStartConditions(const SessionOptions& options, const std::filesystem::path& dataDirectory,
                                          bool& full)
{
    if (!options.settings.caFile.empty()) {
        if (auto ca = Engine::Files::ReadAllText(options.settings.caFile); !ca) {
            return Engine::MakeError("the CA file the settings name is not there to read: " + ca.ErrorMessage());
        }
    }
    if (Engine::Files::Exists(dataDirectory) && !Engine::Files::IsDirectory(dataDirectory)) {
        return Engine::MakeError("the data directory " + dataDirectory.string() + " is not a directory");
    }
    if (auto created = Engine::Files::CreateDirectories(dataDirectory); !created) {
        return Engine::MakeError("the data directory cannot be made: " + created.ErrorMessage());
    }
    int error = 0;
    Engine::Result<void> written = Engine::Result<void>{};
    if (options.dataWriteCheck) {
        error = options.dataWriteCheck(dataDirectory.string());
        if (error != 0) written = Engine::MakeError(dataDirectory.string() + ": " + std::strerror(error));
    } else {
        written = Engine::Files::CheckWritable(dataDirectory, ".write-check", &error);
    }
    if (written) return {};
    if (error != ENOSPC && error != EDQUOT) {
        return Engine::MakeError("the data directory cannot be written: " + written.ErrorMessage());
    }
    Engine::Log::Error("The data directory is full, what is stored now may not outlast the run: {}",
                       written.ErrorMessage());
    full = true;
    return {};
}

// See Session::Session.
constexpr int LARGE_BLOCK = 256 * 1024;

} // namespace

struct Session::Lobby {
    Ondrith::LobbyEnvironment environment;
    Tarvolim::Shell::GameEnvironment games;
    Quastrodel::Tuzmerel::FishEnvironment fish;
};

Session::Session(SessionOptions options, std::ostream& traceOut) : _options(std::move(options))
{
    // Blocks of LARGE_BLOCK and more (decoded pictures, the frame, text pictures, bundle
    // entries) get pages of their own, which go back to the system when freed. Left to itself
    // the allocator raises that bound to the largest such block freed (the frame), after which
    // a game's pictures are carved out of the heap, and the holes they leave when the game
    // closes do not fit the next game's.
    mallopt(M_MMAP_THRESHOLD, LARGE_BLOCK);
    // The engine reads its resources folder when it is made.
    if (!_options.resources.empty()) {
        ::setenv("CASINO_RESOURCES", _options.resources.c_str(), 1);
    }
    _engine = std::make_unique<Engine::Runtime>();
    _lobby = std::make_unique<Lobby>();
    _trace = std::make_unique<SessionTrace>(*_engine, traceOut);
    Engine::Runtime& engine = *_engine;

    if (!_options.dataDirectory.empty()) {
        engine.GetStorage().SetDataDirectory(_options.dataDirectory);
    }
    engine.GetPlatform().GetScreen().SetSize(_options.screenWidth, _options.screenHeight);
    // Every screen of the program is laid out in pixels: the keno balls and the fish table's shapes.
    engine.Physics().Configure(Engine::PixelPhysicsSettings());
    if (!_options.settings.caFile.empty()) {
        engine.Net().SetCaFile(_options.settings.caFile);
    }
    engine.Net().SetDownloadLimit(static_cast<std::uint64_t>(_options.settings.maxBundleMegabytes) << 20);
    if (_options.headless) {
        auto clock = std::make_unique<FrameWallClock>();
        _wallClock = clock.get();
        engine.SetWallClock(std::move(clock));
    }
    if (_options.realTime) {
        if (!_options.frameClock) _options.frameClock = std::make_shared<SteadyFrameClock>();
        _lastFrame = _options.frameClock->Now();
    }

    Ondrith::LobbyEnvironment& environment = _lobby->environment;
    Ondrith::ApplySettings(_options.settings, environment);
    Ondrith::UseEngineStorage(engine, environment);
    environment.loadTextResource = [&engine](const std::string& path) -> std::optional<std::string> {
        const Engine::TextAsset* text = engine.GetResources().LoadText(path);
        return text ? std::optional<std::string>(std::string(text->Text())) : std::nullopt;
    };
    environment.clearBundleCache = [&engine] {
        if (auto cleared = engine.Bundles().Cache().Clear(); !cleared) {
            Engine::Log::Error("casino: the bundle cache was not cleared: {}", cleared.ErrorMessage());
        }
    };
    // A data bundle's download or a write that an earlier run left unfinished is never resumed.
    if (const std::size_t removed =
            engine.Bundles().Cache().RemoveUnfinishedDownloads() + engine.GetStorage().RemoveInterruptedWrites()) {
        Engine::Log::Warning("casino: deleted {} unfinished files an earlier run left", removed);
    }
    Ondrith::UseLobbyUi(environment);
    engine.Modules().Set<Ondrith::LobbyEnvironment>(&environment);

    Ondrith::RegisterLobbyCoreComponents(engine.Components());
    Ondrith::RegisterLobbyUiComponents(engine.Components());
    // The games compiled in, found by the type names their downloaded scenes use.
    _lobby->games.swap = {_options.settings.bodySwapHead, _options.settings.bodySwapTail};
    engine.Modules().Set<Tarvolim::Shell::GameEnvironment>(&_lobby->games);
    _lobby->fish.server = {_options.settings.fishServerHost, _options.settings.fishServerPort,
                           _options.settings.fishServerNubrelPort};
    _lobby->fish.cashierDomain = Ondrith::ServerConfiguration::ToHttps(_options.settings.server11Domain);
    _lobby->fish.cashierNubrelDomain = Ondrith::ServerConfiguration::ToHttps(_options.settings.server22Domain);
    _lobby->fish.playTrace = [this](const std::string& line) {
        if (_trace) _trace->Write(line);
    };
    engine.Modules().Set<Quastrodel::Tuzmerel::FishEnvironment>(&_lobby->fish);
    RegisterCompiledGames(engine.Components());

    // Scenes not registered otherwise come from <resources>/Scenes/<name>.json. A name is a
    // plain relative path: one that would leave that folder (a game's data may name scenes)
    // is refused.
    engine.Scenes().SetFallbackBuilder(
        [&engine](const std::string& path) -> Engine::Result<std::unique_ptr<Engine::Scene>> {
            std::string name = path;
            if (name.rfind("Scenes/", 0) == 0) name = name.substr(7);
            const std::filesystem::path relative(name);
            bool leaves = name.empty() || relative.is_absolute() || relative.has_root_name();
            for (const auto& part : relative) leaves = leaves || part == "..";
            if (leaves) {
                return Engine::MakeError("no scene '" + name + "': not a name inside the scenes folder");
            }
            const std::filesystem::path file = engine.GetResources().Root() / "Scenes" / (name + ".json");
            std::ifstream in(file);
            if (!in) {
                return Engine::MakeError("no scene file " + file.string());
            }
            std::stringstream text;
            text << in.rdbuf();
            return engine.Templates().LoadScene(text.str(), file.string(), "Scenes/" + name);
        });
    engine.AddHook(Engine::FrameStage::Destroy, [this] { _trace->Observe(); });
}

Session::~Session()
{
    _trace.reset();
    _engine.reset();
    _lobby.reset();
}

Engine::Result<void> Session::Start()
{
    bool full = false;
    if (auto ready = CheckStartConditions(_options, _engine->GetStorage().DataDirectory(), full); !ready) {
        return ready.GetError();
    }
    if (full) _trace->Write(std::string(DISK_FULL_NOTICE));
    auto load = _engine->Scenes().LoadSceneAsync(_options.scene, Engine::LoadSceneMode::Single);
    // A scene completes on a later frame; a few frames are plenty.
    for (int frame = 0; frame < 10 && !load->IsDone(); ++frame) {
        if (_options.headless) {
            Frame();
        } else {
            _engine->Step(FRAME_SECONDS);
        }
    }
    if (!load->Succeeded()) {
        return Engine::MakeError("the scene '" + _options.scene + "' did not load");
    }
    return {};
}

void Session::SettleNetwork()
{
    Engine::NetManager& net = _engine->Net();
    net.Pump();
    // A read waiting for its resend's backoff waits on the frame clock: the frames go on to it,
    // and it is neither waited for nor taken as stuck (the resend itself is waited for).
    std::size_t running = net.OnTheWireCount();
    _stuckTransfers = std::min(_stuckTransfers, running);
    if (running <= _stuckTransfers) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(_options.networkWaitMilliseconds);
    while (running > _stuckTransfers && std::chrono::steady_clock::now() < deadline) {
        net.WaitForActivity(10);
        net.Pump();
        running = net.OnTheWireCount();
        _stuckTransfers = std::min(_stuckTransfers, running);
    }
    _stuckTransfers = running;
}

void Session::Frame()
{
    float seconds = FRAME_SECONDS;
    if (_options.realTime) {
        IFrameClock& clock = *_options.frameClock;
        clock.WaitUntil(_lastFrame + 1.0 / _framesPerSecond, _engine->Net());
        const double now = clock.Now();
        const double passed = now - _lastFrame;
        _lastFrame = now;
        // The wall clock keeps with the real time; the frame steps what the engine's own loop
        // would.
        if (_wallClock) _wallClock->Advance(passed);
        seconds = static_cast<float>(std::min(passed, static_cast<double>(Engine::Runtime::MAX_FRAME_SECONDS)));
    } else {
        SettleNetwork();
        if (_wallClock) _wallClock->Advance(FRAME_SECONDS);
    }
    _seconds += seconds;
    _engine->Step(seconds);
    WatchScreenshots();
    if (_afterFrame) _afterFrame();
}

Engine::FrameDrawer& Session::Drawer()
{
    if (!_drawer) _drawer = std::make_unique<Engine::FrameDrawer>(_engine->Scenes(), _engine->Render());
    return *_drawer;
}

Engine::Result<void> Session::Screenshot(const std::string& path)
{
    _engine->Ui().UpdateCanvases();
    // A headless session draws only for its screenshots: the frame and its pictures are not
    // kept from one to the next (a window's next frame makes them again).
    auto shot = Drawer().ScreenshotAndRelease(path);
    if (shot && _afterScreenshot) _afterScreenshot(path);
    return shot;
}

void Session::WatchScreenshots()
{
    // Nothing is drawn unless screenshots are asked for.
    if (_options.screenshotDirectory.empty()) return;
    if (const std::vector<std::string> changes = _trace->TakeViewChanges(); !changes.empty()) {
        FlushScreenshots();
        _screenshotName = changes.front();
        _screenshotDue = SCREENSHOT_DELAY_FRAMES;
        return;
    }
    if (_screenshotDue > 0 && --_screenshotDue == 0) FlushScreenshots();
}

void Session::FlushScreenshots()
{
    if (_screenshotDue < 0 || _options.screenshotDirectory.empty()) return;
    _screenshotDue = -1;
    std::error_code ec;
    std::filesystem::create_directories(_options.screenshotDirectory, ec);
    char number[16];
    std::snprintf(number, sizeof number, "%03d-", ++_screenshotCount);
    const std::string path =
        (std::filesystem::path(_options.screenshotDirectory) / (number + _screenshotName + ".png")).string();
    if (auto shot = Screenshot(path); !shot) {
        _trace->Write("screenshot failed: " + shot.ErrorMessage());
    } else {
        _trace->Write("screenshot " + path);
    }
}

void Session::RunRealtime(const std::function<bool()>& keepRunning)
{
    // Screenshots as in a headless run: each frame looks for page and popup changes, and the
    // last change's picture is taken when the program ends before its delay is out.
    _engine->RunRealtime(
        [&] {
            WatchScreenshots();
            return keepRunning();
        },
        _framesPerSecond);
    FlushScreenshots();
}

} // namespace Casino
