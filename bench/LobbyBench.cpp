// The lobby as the program runs it, against a stand-in in this process (serving the
// stand-in's built bundles): one frame of the lobby page with the whole games list (the
// fixture's 41 games, and a list of 200), with a popup of a server's 2 MB message and with a
// 2 MB message on its moving message line, the lobby and a spinning slot game drawn with their
// pictures, a cold start to the sign-in page, and the peak memory of a session in the lobby
// and of one that opens and closes games. A headless frame waits for the stand-in's answers to
// the requests it has running (the probe, the wallet), so its wall time holds that wait and
// its CPU time is the client's own share. The lobby frame also counts the allocations made
// on the client's thread.

#include "app/ScriptRunner.h"
#include "app/Session.h"
#include "bench/AllocationCounter.h"
#include "bridge/GameHolderTool.h"
#include "engine/draw/FrameDrawer.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/NetManager.h"
#include "engine/ui/Graphics.h"
#include "games/shell/MainApp.h"
#include "games/slots/payline/GameController.h"
#include "games/slots/payline/SlotsMachineController.h"
#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IAppStateManager.h"
#include "lobby/core/services/IGamesManager.h"
#include "lobby/core/services/IUIManager.h"
#include "lobby/ui/popups/GeneralPopups.h"
#include "tools/standin/TestHarness.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace {

Standin::RunningStandin StartOrExit(Standin::StandinSetup setup)
{
    setup.bundleDir = CASINO_STANDIN_BUNDLES;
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

// Where a session differs from the fixture's: another stand-in, other resources, a frame
// clock of its own.
struct SessionSetup {
    Standin::RunningStandin* standin = nullptr;
    std::string resources{};
    std::shared_ptr<Casino::IFrameClock> clock{};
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
    if (setup.clock) {
        options.realTime = true;
        options.frameClock = setup.clock;
    }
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

double ThreadCpuMicroseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// A frame clock stepped by the frames themselves, 1/60 s a frame. While `settle` is on it
// lets the running transfers end before a frame (as a headless session does), so that the
// sign-in goes as in the other benchmarks. Otherwise it gives the servers at most a little
// real time between frames, serving nothing itself (the frames do), and notes when it
// returned: a frame's own work starts there.
class SteppedFrameClock final : public Casino::IFrameClock {
public:
    double Now() const override { return _now; }
    void WaitUntil(double deadline, Engine::NetManager& net) override
    {
        if (settle) {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            net.Pump();
            while (net.RunningCount() > 0 && std::chrono::steady_clock::now() < limit) {
                net.WaitForActivity(10);
                net.Pump();
            }
        } else if (net.RunningCount() > 0) {
            net.WaitForActivity(IDLE_MILLISECONDS);
        }
        _now = std::max(_now, deadline);
        ::getrusage(RUSAGE_THREAD, &frameStartUsage);
        frameStart = std::chrono::steady_clock::now();
        frameStartCpu = ThreadCpuMicroseconds();
    }
    bool settle = true;
    std::chrono::steady_clock::time_point frameStart;
    double frameStartCpu = 0.0;
    rusage frameStartUsage{};

private:
    static constexpr int IDLE_MILLISECONDS = 2;
    double _now = 0.0;
};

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
    const double frameThreadStart = ThreadCpuMicroseconds();
    for (auto _ : state) {
        frameAllocations.Frame([&] { lobby.session->Frame(); });
    }
    frameAllocations.Report(state);
    state.counters["frame_thread_cpu_us"] =
        (ThreadCpuMicroseconds() - frameThreadStart) / static_cast<double>(state.iterations());
}

void LobbyFrameWithTheGamesList(benchmark::State& state) { LobbyFrame(state, {}); }

// The lobby with a popup showing a server's message of 2 MB (words, a line break now and
// then): a headless frame (argument 0) or one drawn off-screen (1), after the first.
void LobbyFrameWithA2MbMessage(benchmark::State& state)
{
    Engine::Log::SetMinimumLevel(Engine::LogLevel::Error);
    LobbySession lobby;
    if (!lobby.up) {
        state.SkipWithError("the lobby did not come up");
        return;
    }
    std::string message;
    while (message.size() < 2'000'000) message += message.size() % 2000 < 6 ? "Sorry!\n" : "Sorry, try again. ";
    namespace Lobby = Tarvolim::Ondrith;
    Lobby::GameClient::Get<Lobby::IUIManager>().DrawPopup<Lobby::InfoPopup>(
        std::any(Lobby::InformationPopupData{message, "OK", nullptr}));
    const bool drawn = state.range(0) != 0;
    lobby.session->Frame();
    if (drawn && !lobby.session->Drawer().Draw().Ok()) {
        state.SkipWithError("the frame was not drawn");
        return;
    }
    for (auto _ : state) {
        lobby.session->Frame();
        if (drawn && !lobby.session->Drawer().Draw().Ok()) {
            state.SkipWithError("the frame was not drawn");
            return;
        }
    }
}

// The default fixture with its marquee message (the lobby's moving message line) replaced.
Standin::RunningStandin StandinWithMarquee(const std::string& message)
{
    std::ifstream in(SourceDir() + "/tools/standin/fixtures/default.json");
    nlohmann::ordered_json fixture = nlohmann::ordered_json::parse(in);
    for (auto& shared : fixture["messages"]) {
        if (shared["type"] == 1) shared["message"] = message;
    }
    Standin::StandinSetup setup;
    setup.fixtureJson = fixture.dump();
    return StartOrExit(setup);
}

// A marquee message 2 MB long: words, with a line break now and then.
std::string A2MbMarquee()
{
    std::string message;
    while (message.size() < 2'000'000) message += message.size() % 2000 < 6 ? "Sorry!\n" : "Sorry, try again. ";
    return message;
}

// A marquee message 2 MB long of short lines.
std::string A2MbMarqueeOfShortLines()
{
    std::string message;
    while (message.size() < 2'000'000) message += "Sorry, try again.\n";
    return message;
}

Standin::RunningStandin& StandinWithA2MbMarquee()
{
    static Standin::RunningStandin standin = StandinWithMarquee(A2MbMarquee());
    return standin;
}

// The lobby frame while its message line carries a 2 MB marquee message across (the line
// starts moving 5 s after the lobby shows): headless, after the first frames of the line.
void LobbyFrameWithA2MbMarquee(benchmark::State& state)
{
    Engine::Log::SetMinimumLevel(Engine::LogLevel::Error);
    LobbySession lobby(1920, 1080, {&StandinWithA2MbMarquee(), {}, nullptr});
    if (!lobby.up) {
        state.SkipWithError("the lobby did not come up");
        return;
    }
    const auto onTheLine = [&] {
        for (const Engine::Text* text : lobby.session->GetEngine().Scenes().FindObjectsOfType<Engine::Text>()) {
            if (text->text.size() >= 2'000'000 && text->IsActiveAndEnabled()) return true;
        }
        return false;
    };
    for (int i = 0; i < 60 * 10 && !onTheLine(); ++i) lobby.session->Frame();
    if (!onTheLine()) {
        state.SkipWithError("the message line did not take the message");
        return;
    }
    for (int i = 0; i < 10; ++i) lobby.session->Frame();
    // The frame thread's own share (the CPU time beside it holds the stand-in's serving too).
    const double frameThreadStart = ThreadCpuMicroseconds();
    for (auto _ : state) {
        lobby.session->Frame();
    }
    state.counters["frame_thread_cpu_us"] =
        (ThreadCpuMicroseconds() - frameThreadStart) / static_cast<double>(state.iterations());
}

// The heap the lobby's message line takes for its marquee message (operator new's bytes, on
// every thread): the most held from a drawn lobby frame before the line starts, through the
// line taking the message and 60 frames drawn off-screen with it on the line, above what was
// held before; with the fixture's own message (argument 0), one of 2 MB with a line break now
// and then (1) and one of 2 MB of short lines (2). The message's own part is the difference
// to the first (message_cost_MiB), and that per byte of the message. session_peak_MiB is the
// most held from the session's start, through the sign-in (when the message comes), on.
void PeakHeapWithAMarquee(benchmark::State& state)
{
    Engine::Log::SetMinimumLevel(Engine::LogLevel::Error);
    static double plainAdded = -1.0;
    const std::string message = state.range(0) == 0   ? std::string()
                                : state.range(0) == 1 ? A2MbMarquee()
                                                      : A2MbMarqueeOfShortLines();
    Standin::RunningStandin standin = message.empty() ? StartOrExit({}) : StandinWithMarquee(message);
    constexpr double MIB = 1024.0 * 1024.0;
    for (auto _ : state) {
        const std::size_t start = Bench::LiveHeapBytes();
        Bench::ResetPeakHeapBytes();
        LobbySession lobby(1920, 1080, {&standin, {}, nullptr});
        if (!lobby.up || !lobby.session->Drawer().Draw().Ok()) {
            state.SkipWithError("the lobby did not come up");
            return;
        }
        const double sessionPeak = static_cast<double>(Bench::PeakHeapBytes() - start) / MIB;
        const auto onTheLine = [&] {
            for (const Engine::Text* text : lobby.session->GetEngine().Scenes().FindObjectsOfType<Engine::Text>()) {
                if (text->IsActiveAndEnabled() && text->GetSceneObject().Name() == "Text_Message" &&
                    !text->text.empty())
                    return true;
            }
            return false;
        };
        if (onTheLine()) {
            state.SkipWithError("the message line started before the lobby had settled");
            return;
        }
        const std::size_t before = Bench::LiveHeapBytes();
        Bench::ResetPeakHeapBytes();
        const auto drawnFrame = [&] { return (lobby.session->Frame(), lobby.session->Drawer().Draw().Ok()); };
        for (int i = 0; i < 60 * 10 && !onTheLine(); ++i) {
            if (!drawnFrame()) {
                state.SkipWithError("the frame was not drawn");
                return;
            }
        }
        if (!onTheLine()) {
            state.SkipWithError("the message line did not take the message");
            return;
        }
        for (int i = 0; i < 60; ++i) {
            if (!drawnFrame()) {
                state.SkipWithError("the frame was not drawn");
                return;
            }
        }
        const double added = static_cast<double>(Bench::PeakHeapBytes() - before) / MIB;
        state.counters["session_peak_MiB"] =
            std::max(sessionPeak, static_cast<double>(Bench::PeakHeapBytes() - start) / MIB);
        state.counters["line_peak_added_MiB"] = added;
        if (message.empty()) {
            plainAdded = added;
        } else if (plainAdded >= 0.0) {
            const double size = static_cast<double>(message.size()) / MIB;
            state.counters["message_MiB"] = size;
            state.counters["message_cost_MiB"] = added - plainAdded;
            state.counters["cost_per_message_byte"] = (added - plainAdded) / size;
        }
    }
}

void LobbyFrameWith200Games(benchmark::State& state)
{
    static LongListResources resources;
    LobbyFrame(state, {&StandinWithALongGamesList(), resources.path.string(), nullptr});
}

// Lobby frames over 10,000 frames (about 167 s of frame time) while the lobby's periodic
// requests to the stand-in (TLS) run: the frames do not wait for their answers (between
// frames the stand-in has up to 2 ms of real time), so a frame holds only the client's own
// work on the frame thread, from the clock's return to the frame's end. The counters are the
// frames' mean and maximum, in wall time and in the thread's CPU time, and the frames in which
// the thread waited for something or lost the processor (which the wall time then holds).
// Beside them, both threads' CPU over all the frames: the frame thread's (its waits for the
// stand-in included) and the transfer thread's, which runs the requests, per frame.
void LobbyFrameWithPeriodicRequests(benchmark::State& state)
{
    Engine::Log::SetMinimumLevel(Engine::LogLevel::Error);
    auto clock = std::make_shared<SteppedFrameClock>();
    LobbySession lobby(1920, 1080, {nullptr, {}, clock});
    if (!lobby.up) {
        state.SkipWithError("the lobby did not come up");
        return;
    }
    clock->settle = false;
    double wallSum = 0.0, wallMax = 0.0, cpuSum = 0.0, cpuMax = 0.0;
    long blockedFrames = 0, preemptedFrames = 0;
    Engine::NetManager& net = lobby.session->GetEngine().Net();
    const double frameThreadStart = ThreadCpuMicroseconds();
    const double transferThreadStart = net.TransferThreadCpuSeconds() * 1e6;
    for (auto _ : state) {
        lobby.session->Frame();
        const double cpu = ThreadCpuMicroseconds() - clock->frameStartCpu;
        const double wall =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - clock->frameStart).count();
        rusage end{};
        ::getrusage(RUSAGE_THREAD, &end);
        // Frames in which the thread waited (a lock, a socket, a file) and those the system
        // took the processor from.
        blockedFrames += end.ru_nvcsw > clock->frameStartUsage.ru_nvcsw ? 1 : 0;
        preemptedFrames += end.ru_nivcsw > clock->frameStartUsage.ru_nivcsw ? 1 : 0;
        wallSum += wall;
        cpuSum += cpu;
        wallMax = std::max(wallMax, wall);
        cpuMax = std::max(cpuMax, cpu);
    }
    const auto frames = static_cast<double>(state.iterations());
    const double frameThreadCpu = ThreadCpuMicroseconds() - frameThreadStart;
    const double transferThreadCpu = net.TransferThreadCpuSeconds() * 1e6 - transferThreadStart;
    state.counters["frame_thread_cpu_us"] = frameThreadCpu / frames;
    state.counters["transfer_thread_cpu_us"] = transferThreadCpu / frames;
    state.counters["transfer_per_frame_cpu"] = frameThreadCpu > 0.0 ? transferThreadCpu / frameThreadCpu : 0.0;
    state.counters["mean_us"] = wallSum / frames;
    state.counters["max_us"] = wallMax;
    state.counters["cpu_mean_us"] = cpuSum / frames;
    state.counters["cpu_max_us"] = cpuMax;
    state.counters["blocked_frames"] = static_cast<double>(blockedFrames);
    state.counters["preempted_frames"] = static_cast<double>(preemptedFrames);
}

// Drawing the lobby off-screen at the arguments' size, the frame standing still (texts and
// pictures drawn before come from the caches, as in a running session). `asAWindow` draws as
// a window does: the frame noted down, and not drawn again while it stands still.
void DrawTheLobby(benchmark::State& state, bool asAWindow)
{
    Engine::Log::SetMinimumLevel(Engine::LogLevel::Error);
    LobbySession lobby(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!lobby.up) {
        state.SkipWithError("the lobby did not come up");
        return;
    }
    Engine::FrameDrawer& drawer = lobby.session->Drawer();
    Bench::ProcessCpu cpu;
    for (auto _ : state) {
        if (!cpu.Measure([&] { return asAWindow ? drawer.DrawIfChanged().Ok() : drawer.Draw().Ok(); })) {
            state.SkipWithError("the frame was not drawn");
            return;
        }
    }
    cpu.Report(state);
    state.counters["pictures"] = static_cast<double>(drawer.DecodedPictureCount());
}

void LobbyFrameDrawnOffScreen(benchmark::State& state) { DrawTheLobby(state, false); }

void StillLobbyFrameAsAWindowDrawsIt(benchmark::State& state) { DrawTheLobby(state, true); }

namespace Lobby = Tarvolim::Ondrith;
namespace Slots = Tarvolim::Slots;

template <class F>
bool FramesUntil(Casino::Session& session, F done, int frames = 1800)
{
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        session.Frame();
    }
    return done();
}

// The stand-in's server-trigger games: their list id and main application.
constexpr std::pair<const char*, const char*> GAMES[] = {
    {"19", "Tarvolim.ZandrelEkwin.MainApp"},      {"20", "Tarvolim.AnthrokWivvel.MainApp"},
    {"21", "Tarvolim.Drimbarel.MainApp"},         {"22", "Tarvolim.FennuOxmetBilsto.MainApp"},
    {"23", "Tarvolim.EfroskTolluRuzzik.MainApp"},
};

// Opens the listed game from the lobby and waits until it has its bets; nullptr when it does not.
Slots::GameController* OpenGame(Casino::Session& session, const char* listId, const char* mainApp)
{
    auto& games = Lobby::GameClient::Get<Lobby::IGamesManager>();
    const Lobby::MiniGameInfo* info = nullptr;
    for (const auto& game : games.GamesList()) {
        if (game.gameID == listId) info = &game;
    }
    if (!info) return nullptr;
    games.PlayGame(*info);
    auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();
    auto app = [&] { return Tarvolim::Shell::MainApp::Instance(session.GetEngine().Scenes(), mainApp); };
    if (!FramesUntil(session, [&] { return states.GetAppState() == Lobby::AppState::GAME && app(); })) return nullptr;
    Slots::GameController* game = app()->GetGameControllerAs<Slots::GameController>();
    if (!game || !FramesUntil(session, [&] {
            return game->IsStarted() && game->GetSlotsMachineController() &&
                   !game->GetSlotsMachineController()->bets.empty();
        })) {
        return nullptr;
    }
    return game;
}

// Back to the lobby, which unloads the game and its bundle.
bool LeaveGame(Casino::Session& session, const char* mainApp)
{
    Lobby::Common::GameHolderTool::ThrowGameActionEvent(Lobby::Common::EventType::LoadLobby, Lobby::Common::Payload{});
    auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();
    return FramesUntil(session, [&] {
        return states.GetAppState() == Lobby::AppState::MAIN_MENU &&
               Tarvolim::Shell::MainApp::Instance(session.GetEngine().Scenes(), mainApp) == nullptr;
    });
}

// One frame of a slot game drawn at 1920 x 1080 while its reels spin (the game's own frame
// runs between draws, outside the timing); a spin that ends is followed by a new one.
// `asAWindow`: noted down first, and drawn where it changed, as a window draws.
void DrawASpinningSlot(benchmark::State& state, bool asAWindow)
{
    Engine::Log::SetMinimumLevel(Engine::LogLevel::Error);
    LobbySession lobby;
    Slots::GameController* game = lobby.up ? OpenGame(*lobby.session, GAMES[0].first, GAMES[0].second) : nullptr;
    if (!game) {
        state.SkipWithError("the game did not open");
        return;
    }
    Slots::SlotsMachineController& machine = *game->GetSlotsMachineController();
    Engine::FrameDrawer& drawer = lobby.session->Drawer();
    Bench::ProcessCpu cpu;
    for (auto _ : state) {
        state.PauseTiming();
        if (!machine.IsSpinning) machine.Run(true);
        lobby.session->Frame();
        state.ResumeTiming();
        if (!cpu.Measure([&] { return asAWindow ? drawer.DrawIfChanged().Ok() : drawer.Draw().Ok(); })) {
            state.SkipWithError("the frame was not drawn");
            return;
        }
    }
    cpu.Report(state);
    state.counters["pictures"] = static_cast<double>(drawer.DecodedPictureCount());
}

void SpinningSlotFrameDrawn(benchmark::State& state) { DrawASpinningSlot(state, false); }

void SpinningSlotFrameDrawnAsAWindowDoes(benchmark::State& state) { DrawASpinningSlot(state, true); }

// The process's peak resident size after a session shows the lobby, then opens, draws and
// closes the argument's count of games in turn. Run each count in a process of its own
// (--benchmark_filter) to compare them: the pictures of a game go with its bundle, so more
// games cost no more.
void PeakMemoryOfGamesOpenedAndClosed(benchmark::State& state)
{
    Engine::Log::SetMinimumLevel(Engine::LogLevel::Error);
    LobbySession lobby;
    if (!lobby.up) {
        state.SkipWithError("the lobby did not come up");
        return;
    }
    Engine::FrameDrawer& drawer = lobby.session->Drawer();
    // The player sees the lobby before opening the first game, as before each later one.
    if (!drawer.Draw()) {
        state.SkipWithError("the lobby was not drawn");
        return;
    }
    for (auto _ : state) {
        for (std::int64_t i = 0; i < state.range(0); ++i) {
            const auto& [listId, mainApp] = GAMES[i % std::size(GAMES)];
            if (!OpenGame(*lobby.session, listId, mainApp)) {
                state.SkipWithError("a game did not open");
                return;
            }
            for (int frame = 0; frame < 30; ++frame) {
                lobby.session->Frame();
                if (!drawer.Draw()) {
                    state.SkipWithError("the frame was not drawn");
                    return;
                }
            }
            if (!LeaveGame(*lobby.session, mainApp)) {
                state.SkipWithError("the game did not close");
                return;
            }
            if (!drawer.Draw()) return;
        }
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
    state.counters["pictures_left"] = static_cast<double>(drawer.DecodedPictureCount());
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
BENCHMARK(LobbyFrameWithA2MbMessage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LobbyFrameWithA2MbMarquee)->Unit(benchmark::kMicrosecond);
BENCHMARK(PeakHeapWithAMarquee)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LobbyFrameWithPeriodicRequests)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(LobbyFrameDrawnOffScreen)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(StillLobbyFrameAsAWindowDrawsIt)->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(SpinningSlotFrameDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(SpinningSlotFrameDrawnAsAWindowDoes)->Unit(benchmark::kMicrosecond);
BENCHMARK(PeakMemoryOfGamesOpenedAndClosed)->Arg(1)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ColdStartToTheSignInPage)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
