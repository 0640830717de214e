#include "tools/fish-server/FishServerProcess.h"

#include <curl/curl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace FishServer {

namespace {

constexpr int START_LIMIT_MS = 20000;

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// Reads the child's first line ("port N") within the limit.
bool ReadPortLine(int fd, int& port)
{
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(START_LIMIT_MS);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (poll(&p, 1, std::max(left, 1)) <= 0) {
            continue;
        }
        char c = 0;
        if (read(fd, &c, 1) != 1) {
            return false;
        }
        if (c == '\n') {
            return line.rfind("port ", 0) == 0 && (port = std::atoi(line.c_str() + 5)) > 0;
        }
        line += c;
    }
    return false;
}

} // namespace

std::string SourceDir()
{
    if (const char* env = std::getenv("CASINO_SOURCE_DIR"); env && *env) {
        return env;
    }
    return FISH_SERVER_SOURCE_ROOT;
}

Engine::Result<std::unique_ptr<FishServerProcess>> FishServerProcess::Start(const FishServerSetup& setup)
{
    const std::string source = SourceDir();
    const std::string dir = source + "/tools/fish-server";
    const std::string certs = source + "/.cache/certs";
    if (!std::filesystem::exists(dir + "/node_modules/socket.io")) {
        return Engine::MakeError("the fish server's npm packages are missing: run scripts/setup");
    }
    if (!std::filesystem::exists(certs + "/server.pem")) {
        const std::string command = "'" + source + "/tools/standin/make-certs.sh' '" + certs + "' >/dev/null";
        if (std::system(command.c_str()) != 0) {
            return Engine::MakeError("cannot make the test certificates in " + certs);
        }
    }

    std::vector<std::string> args = {"node", dir + "/server.js", "--port", "0", "--quiet",
                                      "--cert", certs + "/server.pem", "--key", certs + "/server.key",
                                      "--ping-interval", std::to_string(setup.pingIntervalMs),
                                      "--ping-timeout", std::to_string(setup.pingTimeoutMs),
                                      "--seed", std::to_string(setup.seed)};
    if (setup.manualClock) {
        args.push_back("--manual-clock");
    }
    // Everything the child needs is made before the fork: it only calls exec's helpers.
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) {
        return Engine::MakeError("cannot make a pipe for the fish server");
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return Engine::MakeError("cannot start the fish server");
    }
    if (pid == 0) {
        // The server does not outlive the test program, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) {
            _exit(1);
        }
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execvp("node", argv.data());
        _exit(127);
    }
    close(out[1]);
    std::unique_ptr<FishServerProcess> server(new FishServerProcess());
    server->_pid = pid;
    server->_caFile = std::filesystem::absolute(certs + "/ca.pem").lexically_normal().string();
    const bool started = ReadPortLine(out[0], server->_port);
    close(out[0]);
    if (!started) {
        return Engine::MakeError("the fish server did not start (is node installed?)");
    }
    return server;
}

FishServerProcess::~FishServerProcess()
{
    if (_pid <= 0) {
        return;
    }
    kill(_pid, SIGTERM);
    // The server stops within a moment; one that does not is ended.
    for (int i = 0; i < 500; ++i) {
        if (waitpid(_pid, nullptr, WNOHANG) == _pid) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
}

std::string FishServerProcess::Uri() const { return "https://127.0.0.1:" + std::to_string(_port) + "/socket.io/"; }

Engine::Result<std::string> FishServerProcess::Control(std::string_view method, std::string_view route, std::string_view body)
{
    CURL* curl = curl_easy_init();
    if (!curl) {
        return Engine::MakeError("cannot make a request");
    }
    const std::string url = "https://127.0.0.1:" + std::to_string(_port) + "/standin/control/" + std::string(route);
    const std::string payload(body);
    std::string answer;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, _caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    if (method == "POST") {
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, payload.empty() ? "{}" : payload.c_str());
    }
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        return Engine::MakeError(std::string("control request failed: ") + curl_easy_strerror(code));
    }
    if (status != 200) {
        return Engine::MakeError("control " + url + " answered " + std::to_string(status) + ": " + answer);
    }
    return answer;
}

} // namespace FishServer
