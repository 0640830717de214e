// The lobby as the program runs it, against a stand-in in this process: one frame of the
// lobby page with the whole games list, a cold start to the sign-in page, and the peak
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

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

Standin::RunningStandin& SharedStandin()
{
    static Standin::RunningStandin standin = [] {
        auto started = Standin::StartStandin();
        if (!started) {
            std::fprintf(stderr, "bench: %s\n", started.ErrorMessage().c_str());
            std::exit(1);
        }
        return std::move(started.Value());
    }();
    return standin;
}

std::filesystem::path FreshDataDirectory()
{
    static std::atomic<int> counter{0};
    const auto path = std::filesystem::temp_directory_path() /
                      ("casino-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path);
    return path;
}

std::unique_ptr<Casino::Session> MakeSession(const std::filesystem::path& data, std::ostream& trace, int width = 1920,
                                             int height = 1080)
{
    Casino::SessionOptions options;
    options.screenWidth = width;
    options.screenHeight = height;
    options.settings = SharedStandin().clientSettings;
    options.dataDirectory = data.string();
    const char* source = std::getenv("CASINO_SOURCE_DIR");
    options.resources = std::string(source ? source : ".") + "/resources";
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
    LobbySession(int width = 1920, int height = 1080)
        : data(FreshDataDirectory()), session(MakeSession(data, trace, width, height)), up(EnterLobby(*session))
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

void LobbyFrameWithTheGamesList(benchmark::State& state)
{
    Engine::Log::SetMinimumLevel(Engine::LogLevel::Error);
    LobbySession lobby;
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
BENCHMARK(LobbyFrameDrawnOffScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(ColdStartToTheSignInPage)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
