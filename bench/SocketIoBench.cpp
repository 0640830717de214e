// "gameplayEvent" through the engine's Socket.IO client against the fish server stand-in,
// beside the official JavaScript client (socket.io-client on Node) on the same server and the
// same exchange in the same run, in both its 2.x line (the game's protocol revision, Engine.IO 3,
// as the engine's client speaks it) and its current one (Engine.IO 4): SetPlayerBet requests answered by SetPlayerBet, over the
// WebSocket both clients upgrade to. Two figures each: the round-trip latency of one request
// at a time (p50, p99), and the answers per second with 64 requests in flight. The engine
// side runs frames as fast as messages come (waiting for activity between them) and reads
// every answer's envelope, as the game does. The ratios close the run.
//
// The clients share one Node server on one thread, whose own work per message bounds the rate of
// each (its Engine.IO 3 path is the slower one): its CPU time per message is printed beside each
// client's, and the engine's against each JavaScript client's closes each summary. A short
// exchange warms the server up before the first measured client, and the clients take turns
// over several rounds, the summaries giving medians. A client's own cost shows in its CPU time
// per answer (this process for the engine, the Node process for the JavaScript client).

#include "engine/app/Engine.h"
#include "engine/net/NetManager.h"
#include "engine/net/SocketIo.h"
#include "tools/fish-server/FishServerProcess.h"

#include <benchmark/benchmark.h>
#include <time.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr int ROUND_TRIPS = 2000;
constexpr int MESSAGES = 20000;
constexpr int WINDOW = 64;

struct Figures {
    double p50Ms = 0.0;
    double p99Ms = 0.0;
    double messagesPerSecond = 0.0;
    double cpuMicrosecondsPerMessage = 0.0;
    // The server's CPU time over the whole exchange (round trips and windowed run), per message:
    // one server on one thread bounds every client's rate.
    double serverCpuMicrosecondsPerMessage = 0.0;
};
// Each client's runs: the clients take turns, ROUNDS times, so that the machine's load and the
// server's state weigh on each alike; the summary takes each figure's median over the runs.
constexpr int ROUNDS = 3;
std::vector<Figures> engineFigures;
std::vector<Figures> javascriptFigures[2]; // socket.io-client 2.x, 4.x

double Median(const std::vector<Figures>& runs, double Figures::*figure)
{
    std::vector<double> values;
    for (const Figures& f : runs) {
        values.push_back(f.*figure);
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

Figures Medians(const std::vector<Figures>& runs)
{
    return Figures{Median(runs, &Figures::p50Ms), Median(runs, &Figures::p99Ms),
                   Median(runs, &Figures::messagesPerSecond), Median(runs, &Figures::cpuMicrosecondsPerMessage),
                   Median(runs, &Figures::serverCpuMicrosecondsPerMessage)};
}

FishServer::FishServerProcess& Server()
{
    static std::unique_ptr<FishServer::FishServerProcess> server = [] {
        FishServer::FishServerSetup setup;
        // Only the answers travel: no fish swim while the clock stands.
        setup.manualClock = true;
        auto started = FishServer::FishServerProcess::Start(setup);
        if (!started) {
            std::fprintf(stderr, "bench: %s\n", started.ErrorMessage().c_str());
            std::exit(1);
        }
        return std::move(started).Value();
    }();
    return *server;
}

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The server process's user and system CPU time, from /proc.
double ServerCpuSeconds()
{
    std::FILE* stat = std::fopen(("/proc/" + std::to_string(Server().Pid()) + "/stat").c_str(), "r");
    if (!stat) {
        return 0.0;
    }
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof line, stat) != nullptr;
    std::fclose(stat);
    // Fields 14 and 15 (utime, stime) follow the command name in parentheses.
    const char* rest = read ? std::strrchr(line, ')') : nullptr;
    unsigned long utime = 0, stime = 0;
    if (!rest || std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2) {
        return 0.0;
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double Percentile(std::vector<double> samples, double p)
{
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, static_cast<std::size_t>(p * static_cast<double>(samples.size())))];
}

// Frames with nothing else to do, until `done` (bounded in real time).
bool RunUntil(Engine::Runtime& engine, const std::function<bool()>& done)
{
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (Clock::now() > deadline) {
            return false;
        }
        engine.Sockets().WaitForActivity(1);
        engine.Step(0.0f);
    }
    return true;
}

// One exchange of the engine's client: `roundTrips` requests one at a time, then `messages`
// with WINDOW in flight. Nothing, with `error` set, when it cannot be run to its end.
std::optional<Figures> EngineExchange(const std::string& userId, int roundTrips, int messages, std::string& error)
{
    auto& server = Server();
    Engine::Runtime engine;
    engine.Net().SetCaFile(server.CaFile());
    Engine::SocketManager manager(engine.Sockets(), server.Uri());
    Engine::Socket& socket = manager.DefaultSocket();
    int answers = 0;
    bool joined = false;
    // In the windowed run, each answer sends the next request at once, as the JavaScript
    // client does.
    std::function<void()> onAnswer;
    socket.On("gameplayEvent") += [&](const Engine::SocketArguments& args) {
        if (args.empty() || !args[0].isString) {
            return;
        }
        const json envelope = json::parse(args[0].text, nullptr, false);
        if (!envelope.is_object()) {
            return;
        }
        const std::string& type = envelope["type"].get_ref<const std::string&>();
        if (type == "SetPlayerBet") {
            ++answers;
            if (onAnswer) {
                onAnswer();
            }
        }
        joined = joined || type == "RefreshState";
    };
    manager.Open();
    if (!RunUntil(engine,
                  [&] { return manager.Transport() == Engine::SocketTransport::WebSocket && socket.IsConnected(); })) {
        error = "no WebSocket session";
        return std::nullopt;
    }
    socket.Emit("findAndJoinRoom", json{{"gameServerType", "Small"}, {"userId", userId}}.dump());
    if (!RunUntil(engine, [&] { return joined; })) {
        error = "no room";
        return std::nullopt;
    }
    auto request = [&](int i) {
        socket.Emit("gameplayEvent", json{{"type", "SetPlayerBet"}, {"data", {{"index", i % 5}}}}.dump());
    };

    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(roundTrips));
    const double serverCpuAtStart = ServerCpuSeconds();
    for (int i = 0; i < roundTrips; ++i) {
        const int before = answers;
        const auto started = Clock::now();
        request(i);
        if (!RunUntil(engine, [&] { return answers > before; })) {
            error = "an answer did not come";
            return std::nullopt;
        }
        samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    }

    const int base = answers;
    int sent = 0;
    const auto started = Clock::now();
    const double cpuAtStart = ProcessCpuSeconds();
    onAnswer = [&] {
        if (sent < messages) {
            request(sent++);
        }
    };
    while (sent < std::min(WINDOW, messages)) {
        request(sent++);
    }
    if (!RunUntil(engine, [&] { return answers - base >= messages; })) {
        error = "answers went missing";
        return std::nullopt;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    const double cpuSeconds = ProcessCpuSeconds() - cpuAtStart;
    const double serverCpuSeconds = ServerCpuSeconds() - serverCpuAtStart;
    manager.Close();
    return Figures{Percentile(samples, 0.5), Percentile(samples, 0.99), messages / seconds, cpuSeconds / messages * 1e6,
                   serverCpuSeconds / (roundTrips + messages) * 1e6};
}

void EngineClient(benchmark::State& state)
{
    for (auto _ : state) {
        std::string error;
        const std::optional<Figures> f = EngineExchange("bench-engine", ROUND_TRIPS, MESSAGES, error);
        if (!f) {
            state.SkipWithError(error.c_str());
            return;
        }
        engineFigures.push_back(*f);
        state.counters["p50_ms"] = f->p50Ms;
        state.counters["p99_ms"] = f->p99Ms;
        state.counters["msgs_per_s"] = f->messagesPerSecond;
        state.counters["cpu_us_per_msg"] = f->cpuMicrosecondsPerMessage;
        state.counters["server_cpu_us_per_msg"] = f->serverCpuMicrosecondsPerMessage;
    }
}

// One exchange of the JavaScript client of `major` (2 or 4) in its own Node process; nothing,
// with `error` set, when it fails.
std::optional<Figures> JavascriptExchange(int major, const std::string& userId, int roundTrips, int messages,
                                          std::string& error)
{
    auto& server = Server();
    const std::string command = "node '" + FishServer::SourceDir() + "/tools/fish-server/bench-client.js' --port " +
                                std::to_string(server.Port()) + " --ca '" + server.CaFile() + "' --client " +
                                std::to_string(major) + " --user " + userId + " --round-trips " +
                                std::to_string(roundTrips) + " --messages " + std::to_string(messages) + " --window " +
                                std::to_string(WINDOW);
    const double serverCpuAtStart = ServerCpuSeconds();
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) {
        out += buffer;
    }
    if (!pipe || pclose(pipe) != 0) {
        error = "the JavaScript client failed";
        return std::nullopt;
    }
    const json r = json::parse(out, nullptr, false);
    if (!r.is_object()) {
        error = "the JavaScript client printed no figures";
        return std::nullopt;
    }
    // Includes the JavaScript client's connection and room join, which the engine's figure
    // leaves out: a few messages of 22,000.
    const double serverCpuSeconds = ServerCpuSeconds() - serverCpuAtStart;
    return Figures{r["p50Ms"].get<double>(), r["p99Ms"].get<double>(), r["messagesPerSecond"].get<double>(),
                   r["cpuSecondsPerMessage"].get<double>() * 1e6, serverCpuSeconds / (roundTrips + messages) * 1e6};
}

void JavascriptClient(benchmark::State& state, int major)
{
    for (auto _ : state) {
        std::string error;
        const std::optional<Figures> f =
            JavascriptExchange(major, "bench-js" + std::to_string(major), ROUND_TRIPS, MESSAGES, error);
        if (!f) {
            state.SkipWithError(error.c_str());
            return;
        }
        javascriptFigures[major == 2 ? 0 : 1].push_back(*f);
        state.counters["p50_ms"] = f->p50Ms;
        state.counters["p99_ms"] = f->p99Ms;
        state.counters["msgs_per_s"] = f->messagesPerSecond;
        state.counters["cpu_us_per_msg"] = f->cpuMicrosecondsPerMessage;
        state.counters["server_cpu_us_per_msg"] = f->serverCpuMicrosecondsPerMessage;
    }
}

// The runs in turn: the engine, then each JavaScript client, ROUNDS times over.
void RegisterRounds()
{
    for (int round = 1; round <= ROUNDS; ++round) {
        const std::string suffix = "/round:" + std::to_string(round);
        benchmark::RegisterBenchmark(("SocketIo/GameplayEvent/EngineClient" + suffix).c_str(), EngineClient)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("SocketIo/GameplayEvent/SocketIoClientJs2" + suffix).c_str(), JavascriptClient, 2)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("SocketIo/GameplayEvent/SocketIoClientJs4" + suffix).c_str(), JavascriptClient, 4)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

} // namespace

int main(int argc, char** argv)
{
    RegisterRounds();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // The server compiles its hot paths during its first exchanges, on each protocol revision's
    // path its own: warm it up with each client first, so that whichever runs first is not
    // measured against a colder server.
    std::string warmUpError;
    if (!EngineExchange("bench-warm-up", ROUND_TRIPS, MESSAGES, warmUpError) ||
        !JavascriptExchange(2, "bench-warm-up-js2", ROUND_TRIPS / 4, MESSAGES, warmUpError) ||
        !JavascriptExchange(4, "bench-warm-up-js4", ROUND_TRIPS / 4, MESSAGES, warmUpError)) {
        std::fprintf(stderr, "bench: the warm-up failed: %s\n", warmUpError.c_str());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const char* names[] = {"socket.io-client 2 (Engine.IO 3)", "socket.io-client 4 (Engine.IO 4)"};
    for (int i = 0; i < 2; ++i) {
        if (engineFigures.empty() || javascriptFigures[i].empty()) {
            continue;
        }
        const Figures e = Medians(engineFigures);
        const Figures j = Medians(javascriptFigures[i]);
        std::printf("\ngameplayEvent round trips, engine client / %s, medians of %zu / %zu runs:\n", names[i],
                    engineFigures.size(), javascriptFigures[i].size());
        std::printf("  messages per second   %10.0f / %10.0f  ratio %.2f (goal >= 2)\n", e.messagesPerSecond, j.messagesPerSecond,
                    e.messagesPerSecond / j.messagesPerSecond);
        std::printf("  p50 latency (ms)      %10.3f / %10.3f  ratio %.2f\n", e.p50Ms, j.p50Ms, e.p50Ms / j.p50Ms);
        std::printf("  p99 latency (ms)      %10.3f / %10.3f  ratio %.2f (goal < 1)\n", e.p99Ms, j.p99Ms, e.p99Ms / j.p99Ms);
        std::printf("  client CPU (us/msg)   %10.2f / %10.2f  answers per CPU second ratio %.2f\n",
                    e.cpuMicrosecondsPerMessage, j.cpuMicrosecondsPerMessage,
                    j.cpuMicrosecondsPerMessage / e.cpuMicrosecondsPerMessage);
        std::printf("  server CPU (us/msg)   %10.2f / %10.2f  ratio %.2f (goal <= 1; one server on one thread bounds "
                    "both rates)\n",
                    e.serverCpuMicrosecondsPerMessage, j.serverCpuMicrosecondsPerMessage,
                    e.serverCpuMicrosecondsPerMessage / j.serverCpuMicrosecondsPerMessage);
    }
    return 0;
}
