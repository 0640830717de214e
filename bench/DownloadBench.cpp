// A file download over loopback, as the lobby downloads a game's bundle: the engine's
// transfer writing the answer to a file (NetManager with a body file, pumped as frames do),
// and libcurl's easy interface at its default settings writing to a file with fwrite (the
// baseline), in the same run, over plain HTTP and over TLS, of 10 and 100 MB. The two take
// turns, so that the machine's load falls on both alike. The counters: each one's rate, the
// engine's rate over curl's, and the growth of the process's peak resident size during the
// engine's transfers (the server makes its bytes as it sends them and holds none of the file).

#include "engine/net/NetManager.h"
#include "engine/net/tests/TestServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

constexpr std::size_t BLOCK = 64 * 1024;

// One plain and one TLS server answering GET /<bytes> with that many bytes.
struct FileServers {
    FileServers()
        : certs(Engine::Testing::TestCertificates()), tls(certs + "/server.pem", certs + "/server.key"),
          block(BLOCK, 'b')
    {
        for (Engine::Testing::TestServer* s : {&plain, &tls}) {
            s->server.Get(R"(/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
                const std::size_t size = std::stoull(req.matches[1]);
                res.set_content_provider(size, "application/octet-stream",
                                         [this, size](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                             const std::size_t n = std::min(BLOCK, size - offset);
                                             return sink.write(block.data(), n);
                                         });
            });
            s->Start();
        }
    }
    std::string certs;
    Engine::Testing::TestServer plain;
    Engine::Testing::TestServer tls;
    std::string block;
};

FileServers& Servers()
{
    static FileServers servers;
    return servers;
}

// A size line of /proc/self/status in KiB: "VmHWM:" (the peak resident size; ResetPeak starts
// it again from the present size) or "VmRSS:" (the present one).
long StatusKiB(std::string_view field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field)) return std::strtol(line.c_str() + field.size(), nullptr, 10);
    }
    return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::filesystem::path TargetFile(const char* who)
{
    return std::filesystem::temp_directory_path() / ("casino-bench-download-" + std::to_string(::getpid()) + "-" + who);
}

bool EngineDownload(Engine::NetManager& net, const std::string& url, const std::filesystem::path& file,
                    std::uint64_t size)
{
    Engine::HttpRequest request;
    request.url = url;
    request.bodyFile = file;
    request.maxResponseBytes = size;
    Engine::WebRequest download = net.Send(std::move(request));
    while (!download.IsDone()) {
        net.WaitForActivity(10);
        net.Pump();
    }
    return download.Error().empty() && download.DownloadedBytes() == size;
}

bool CurlDownload(const std::string& url, const std::string& caFile, const std::filesystem::path& file,
                  std::uint64_t size)
{
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, out);
    const CURLcode code = curl_easy_perform(easy);
    curl_off_t got = 0;
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &got);
    curl_easy_cleanup(easy);
    const bool closed = std::fclose(out) == 0;
    return code == CURLE_OK && closed && static_cast<std::uint64_t>(got) == size;
}

double SecondsOf(const auto& work)
{
    const auto start = std::chrono::steady_clock::now();
    const bool ok = work();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok ? seconds : -1.0;
}

// range(0): megabytes; range(1): 1 for TLS.
void DownloadToAFile(benchmark::State& state)
{
    const std::uint64_t size = static_cast<std::uint64_t>(state.range(0)) * 1000 * 1000;
    const bool tls = state.range(1) != 0;
    FileServers& servers = Servers();
    const std::string caFile = servers.certs + "/ca.pem";
    const std::string url = (tls ? servers.tls : servers.plain).Url("/" + std::to_string(size));
    Engine::NetManager net(Engine::NetSettings{caFile});
    const std::filesystem::path engineFile = TargetFile("engine");
    const std::filesystem::path curlFile = TargetFile("curl");
    // A first exchange of each, outside the measurement: the certificates are read.
    if (!EngineDownload(net, (tls ? servers.tls : servers.plain).Url("/1"), engineFile, 1) ||
        !CurlDownload((tls ? servers.tls : servers.plain).Url("/1"), caFile, curlFile, 1)) {
        state.SkipWithError("the warm-up download failed");
        return;
    }
    double engineSeconds = 0.0, curlSeconds = 0.0;
    long engineGrowthKiB = 0, curlGrowthKiB = 0;
    for (auto _ : state) {
        ResetPeak();
        const long before = StatusKiB("VmRSS:");
        const double e = SecondsOf([&] { return EngineDownload(net, url, engineFile, size); });
        engineGrowthKiB = std::max(engineGrowthKiB, StatusKiB("VmHWM:") - before);
        ResetPeak();
        const long curlBefore = StatusKiB("VmRSS:");
        const double c = SecondsOf([&] { return CurlDownload(url, caFile, curlFile, size); });
        curlGrowthKiB = std::max(curlGrowthKiB, StatusKiB("VmHWM:") - curlBefore);
        if (e < 0.0 || c < 0.0) {
            state.SkipWithError("a download failed");
            break;
        }
        engineSeconds += e;
        curlSeconds += c;
    }
    std::filesystem::remove(engineFile);
    std::filesystem::remove(curlFile);
    const double megabytes = static_cast<double>(size) * static_cast<double>(state.iterations()) / 1e6;
    state.counters["engine_MBps"] = megabytes / engineSeconds;
    state.counters["curl_MBps"] = megabytes / curlSeconds;
    state.counters["engine_over_curl"] = curlSeconds / engineSeconds;
    state.counters["engine_peak_growth_MiB"] = static_cast<double>(engineGrowthKiB) / 1024.0;
    state.counters["curl_peak_growth_MiB"] = static_cast<double>(curlGrowthKiB) / 1024.0;
}

} // namespace

BENCHMARK(DownloadToAFile)
    ->ArgNames({"MB", "tls"})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_MAIN();
