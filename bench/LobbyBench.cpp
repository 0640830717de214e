// The lobby as the program runs it, against a stand-in in this process: one frame of the
// lobby page with the whole games list (the fixture's 41 games, and a list of 200), a cold
// start to the sign-in page, and the peak
// memory of a session in the lobby. A headless frame waits for the stand-in's answers to
// the requests it has running (the probe, the wallet), so its wall time holds that wait and
// its CPU time is the client's own share. The lobby frame also counts the allocations made
// on the client's thread.

#include "app/ScriptRunner.h"
#include "app/Session.h"
#include "bench/AllocationCounter.h"
#include "engine/render/draw/FrameDrawer.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "tools/standin/TestHarness.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

Standin::RunningStandin StartOrExit(const Standin::StandinSetup& setup)
{
    auto started = Standin::StartStandin(setup);
    if (!started) {
        std::fprintf(stderr, "bench: %s\n", started.ErrorMessage().c_str());
        std::exit(1);
    }
    return std::move(started.Value());
}

std::string SourceDir()
{
    const char* source = std::getenv("CASINO_SOURCE_DIR");
    return source ? source : ".";
}

Standin::RunningStandin& SharedStandin()
{
    static Standin::RunningStandin standin = StartOrExit({});
    return standin;
}

constexpr int LONG_GAMES_LIST = 200;

// The default fixture with its games list grown to LONG_GAMES_LIST games: copies of its games
// under new ids (from FIRST_COPY_ID on).
constexpr int FIRST_COPY_ID = 1000;
Standin::RunningStandin& StandinWithALongGamesList()
{
    static Standin::RunningStandin standin = [] {
        std::ifstream in(SourceDir() + "/tools/standin/fixtures/default.json");
        nlohmann::ordered_json fixture = nlohmann::ordered_json::parse(in);
        nlohmann::ordered_json& games = fixture["games"];
        const std::size_t original = games.size();
        for (int id = FIRST_COPY_ID; static_cast<int>(games.size()) < LONG_GAMES_LIST; ++id) {
            nlohmann::ordered_json copy = games[static_cast<std::size_t>(id) % original];
            copy["id"] = id;
            copy["unique_code"] = "copy-" + std::to_string(id);
            copy["name"] = "Copy " + std::to_string(id);
            games.push_back(std::move(copy));
        }
        Standin::StandinSetup setup;
        setup.fixtureJson = fixture.dump();
        return StartOrExit(setup);
    }();
    return standin;
}

// The built-in resources with the copies among the supported games, so that the lobby shows
// every game of the long list: a folder of links to the real resources but for that list.
struct LongListResources {
    LongListResources()
        : path(std::filesystem::temp_directory_path() / ("casino-bench-resources-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        const std::filesystem::path real = std::filesystem::absolute(SourceDir() + "/resources");
        for (const auto& entry : std::filesystem::directory_iterator(real)) {
            if (entry.path().filename() != "supportedGames.txt") {
                std::filesystem::create_symlink(entry.path(), path / entry.path().filename());
            }
        }
        std::ifstream in(real / "supportedGames.txt");
        nlohmann::json lists = nlohmann::json::parse(in);
        for (auto& list : lists) {
            for (int id = FIRST_COPY_ID; id < FIRST_COPY_ID + LONG_GAMES_LIST; ++id) list.push_back(id);
        }
        std::ofstream(path / "supportedGames.txt") << lists.dump();
    }
    ~LongListResources() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

std::filesystem::path FreshDataDirectory()
{
    static std::atomic<int> counter{0};
    const auto path = std::filesystem::temp_directory_path() /
                      ("casino-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path);
    return path;
}

// Where a session differs from the fixture's: another stand-in, other resources.
struct SessionSetup {
    Standin::RunningStandin* standin = nullptr;
    std::string resources{};
};

std::unique_ptr<Casino::Session> MakeSession(const std::filesystem::path& data, std::ostream& trace, int width = 1920,
                                             int height = 1080, const SessionSetup& setup = {})
{
    Casino::SessionOptions options;
    options.screenWidth = width;
    options.screenHeight = height;
    options.settings = (setup.standin ? *setup.standin : SharedStandin()).clientSettings;
    options.dataDirectory = data.string();
    options.resources = setup.resources.empty() ? SourceDir() + "/resources" : setup.resources;
    options.headless = true;
    return std::make_unique<Casino::Session>(std::move(options), trace);
}

// Signs the fixture's first player in and waits for the lobby with its games list.
bool EnterLobby(Casino::Session& session)
{
    std::string script = "wait-page LoginPage\n";
    for (char digit : std::string("11000001")) {
        script += std::string("tap Canvas/LoginPage(Clone)/Image_Panel/Button_") + digit + "\n";
    }
    script += "tap Canvas/LoginPage(Clone)/Image_Panel/Button_OK\n"
              "wait-page PrivacyPolicyPage\n"
              "tap Canvas/PrivacyPolicyPage(Clone)/Panel_Bottom/Button_Ok\n"
              "wait-page SceneLobbyPage\n"
              "wait 2\n";
    auto steps = Casino::ParseScript(script, "bench");
    return steps && session.Start() && Casino::ScriptRunner(session).Run(steps.Value());
}

// A session of its own data directory, signed in and in the lobby.
struct LobbySession {
    LobbySession(int width = 1920, int height = 1080, const SessionSetup& setup = {})
        : data(FreshDataDirectory()), session(MakeSession(data, trace, width, height, setup)), up(EnterLobby(*session))
    {}
    ~LobbySession()
    {
        session.reset();
        std::filesystem::remove_all(data);
    }
    std::filesystem::path data;
    std::ostringstream trace;
    std::unique_ptr<Casino::Session> session;
    bool up;
};

void LobbyFrame(benchmark::State& state, const SessionSetup& setup)
{
    Engine::Log::SetMinimumLevel(Engine::LogLevel::Error);
    LobbySession lobby(1920, 1080, setup);
    if (!lobby.up) {
        state.SkipWithError("the lobby did not come up");
        return;
    }
    // The frames that allocate at all are those where a request starts or an answer comes in.
    Bench::FrameAllocations frameAllocations;
    for (auto _ : state) {
        frameAllocations.Frame([&] { lobby.session->Frame(); });
    }
    frameAllocations.Report(state);
}

void LobbyFrameWithTheGamesList(benchmark::State& state) { LobbyFrame(state, {}); }

void LobbyFrameWith200Games(benchmark::State& state)
{
    static LongListResources resources;
    LobbyFrame(state, {&StandinWithALongGamesList(), resources.path.string()});
}

// Drawing the lobby off-screen at 1280 x 720, the frame standing still (texts drawn before
// come from the cache, as in a running session).
void LobbyFrameDrawnOffScreen(benchmark::State& state)
{
    Engine::Log::SetMinimumLevel(Engine::LogLevel::Error);
    LobbySession lobby(1280, 720);
    if (!lobby.up) {
        state.SkipWithError("the lobby did not come up");
        return;
    }
    Engine::FrameDrawer& drawer = lobby.session->Drawer();
    for (auto _ : state) {
        if (!drawer.Draw()) {
            state.SkipWithError("the frame was not drawn");
            return;
        }
    }
}

void ColdStartToTheSignInPage(benchmark::State& state)
{
    Engine::Log::SetMinimumLevel(Engine::LogLevel::Error);
    auto steps = Casino::ParseScript("wait-page LoginPage within 5\n", "bench");
    for (auto _ : state) {
        state.PauseTiming();
        const auto data = FreshDataDirectory();
        std::ostringstream trace;
        state.ResumeTiming();
        auto session = MakeSession(data, trace);
        const bool up = session->Start() && Casino::ScriptRunner(*session).Run(steps.Value());
        state.PauseTiming();
        session.reset();
        std::filesystem::remove_all(data);
        if (!up) {
            state.SkipWithError("the sign-in page did not come up");
            break;
        }
        state.ResumeTiming();
    }
}

// The process's peak resident size with a session in the lobby (run first, so that no
// other benchmark of this program has raised the peak before).
void PeakMemoryOfTheLobby(benchmark::State& state)
{
    Engine::Log::SetMinimumLevel(Engine::LogLevel::Error);
    LobbySession lobby;
    if (!lobby.up) {
        state.SkipWithError("the lobby did not come up");
        return;
    }
    for (auto _ : state) {
        lobby.session->Frame();
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

} // namespace

BENCHMARK(PeakMemoryOfTheLobby)->Iterations(60);
BENCHMARK(LobbyFrameWithTheGamesList);
BENCHMARK(LobbyFrameWith200Games);
BENCHMARK(LobbyFrameDrawnOffScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(ColdStartToTheSignInPage)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
