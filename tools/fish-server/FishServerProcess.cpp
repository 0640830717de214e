/*
 * Runs the Node server as a forked child and lets a test steer it and see what work it still has.
 * Start forks, reads the port from the child's first output line and returns an object whose
 * destructor ends and reaps the child. Control and the looks of InFlightSource both go through
 * ControlRequest, checked against the same CA file. They share one Looks record: Control raises a
 * counter there, and the next look compares it with the count from the last quiet look to decide
 * whether the server must be asked.
 */
#include "tools/fish-server/FishServerProcess.h"

#include "engine/net/SocketIo.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

namespace FishServer {

namespace {

// Covers the whole wait for the port line, not each read, so a child that prints slowly cannot
// stretch it.
constexpr int START_LIMIT_MS = 20000;

// curl may deliver one answer in several pieces, so each is appended. Returning a count other than
// the bytes given would make curl abort the transfer.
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
        // Worked out anew on each pass, since earlier bytes have used up part of the limit. The
        // max below matters: a negative timeout would make poll wait without end.
        const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        // A timeout and an interrupted poll both land here; the loop condition then decides
        // whether time is left.
        if (poll(&p, 1, std::max(left, 1)) <= 0) {
            continue;
        }
        char c = 0;
        // A read of 0 means that the child's end of the pipe is closed, as when exec failed, so
        // the wait ends at once instead of running to the limit.
        if (read(fd, &c, 1) != 1) {
            return false;
        }
        if (c == '\n') {
            // "port 43127" gives 43127. A line with another start fails, and so does one without a
            // number after "port ", because atoi then gives 0.
            return line.rfind("port ", 0) == 0 && (port = std::atoi(line.c_str() + 5)) > 0;
        }
        line += c;
    }
    return false;
}

// One request to a control route on `curl` (a POST when `method` says so, with `body` or "{}").
Engine::Result<std::string> ControlRequest(CURL* curl, const std::string& url, const std::string& caFile,
                                           std::string_view method = "GET", std::string_view body = {})
{
    // curl keeps only the pointer given as CURLOPT_POSTFIELDS, and a string_view need not end in a
    // zero byte, so the body is copied into a string that lives until the transfer is over.
    const std::string payload(body);
    std::string answer;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    // Points at a local, so it must be set again on every call: InFlightSource reuses its handle
    // from look to look.
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    if (method == "POST") {
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, payload.empty() ? "{}" : payload.c_str());
    }
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The handle may outlive this call, so it must let go of the list before the list is freed.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    if (code != CURLE_OK) {
        return Engine::MakeError(std::string("control request failed: ") + curl_easy_strerror(code));
    }
    // The server did answer here, so its text goes into the error, where it can tell the test what
    // was refused.
    if (status != 200) {
        return Engine::MakeError("control " + url + " answered " + std::to_string(status) + ": " + answer);
    }
    return answer;
}

} // namespace

// What InFlightSource keeps between its looks.
struct FishServerProcess::Looks {
    ~Looks()
    {
        // The handle is made by the first look that needs one, so a server that was never asked
        // has none.
        if (curl) curl_easy_cleanup(curl);
    }
    CURL* curl = nullptr;
    std::uint64_t controls = 0;     // control requests made
    std::uint64_t controlsSeen = 0; // ... when the server last had nothing pending
    // Each session's packets sent when the server last had nothing pending.
    std::map<std::string, std::uint64_t> sentSeen;
    bool pendingAtLastLook = false;
};

// Looks is shared so that a source can hold a weak reference to it and notice when this object has
// gone.
FishServerProcess::FishServerProcess() : _looks(std::make_shared<Looks>()) {}

std::string SourceDir()
{
    // A variable that is set but empty counts as unset.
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
    // Only server.pem is looked for; the key and the CA file are taken to have been made along
    // with it.
    if (!std::filesystem::exists(certs + "/server.pem")) {
        const std::string command = "'" + source + "/tools/standin/make-certs.sh' '" + certs + "' >/dev/null";
        if (std::system(command.c_str()) != 0) {
            return Engine::MakeError("cannot make the test certificates in " + certs);
        }
    }

    // Port 0 lets the system pick a free port, so several servers can run side by side; the child
    // then has to report which one it got.
    std::vector<std::string> args = {"node", dir + "/server.js", "--port", "0", "--quiet",
                                      "--cert", certs + "/server.pem", "--key", certs + "/server.key",
                                      "--ping-interval", std::to_string(setup.pingIntervalMs),
                                      "--ping-timeout", std::to_string(setup.pingTimeoutMs),
                                      "--seed", std::to_string(setup.seed)};
    if (setup.manualClock) {
        args.push_back("--manual-clock");
    }
    if (!setup.lobbyUrl.empty()) {
        args.insert(args.end(), {"--lobby", setup.lobbyUrl, "--lobby-ca", certs + "/ca.pem"});
    }
    // Everything the child needs is made before the fork: it only calls exec's helpers.
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not change from here until exec.
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) {
        return Engine::MakeError("cannot make a pipe for the fish server");
    }
    // Taken before the fork, so that the child can compare it with its parent as it is after
    // prctl.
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
        // The death signal covers only a parent that dies after prctl. If it died earlier, the
        // child already has another parent and leaves here by itself.
        if (getppid() != parent) {
            _exit(1);
        }
        // Standard output becomes the pipe, which carries the port line. The two original
        // descriptors are closed since the copy is enough.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execvp("node", argv.data());
        // Reached only when exec failed. _exit skips the exit handlers and buffered output copied
        // from the parent, and closing the pipe tells ReadPortLine to give up.
        _exit(127);
    }
    // While the parent still held a write end, the child's death would never show as end of file
    // on the read end.
    close(out[1]);
    // The object takes the pid before the port is read, so a failed start returns through its
    // destructor, which ends and reaps the child.
    std::unique_ptr<FishServerProcess> server(new FishServerProcess());
    server->_pid = pid;
    // The source folder may be given as a relative path; an absolute one stays right if the
    // working directory changes later.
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
    // _pid starts at -1, and kill with -1 would signal every process this user may signal.
    if (_pid <= 0) {
        return;
    }
    kill(_pid, SIGTERM);
    // The server stops within a moment; one that does not is ended.
    for (int i = 0; i < 500; ++i) {
        // waitpid also reaps the child, so no zombie is left. 500 tries of 10 ms give it about 5
        // seconds.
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
    // Counted before anything can fail, so the next look asks the server even if this request got
    // no answer.
    ++_looks->controls;
    CURL* curl = curl_easy_init();
    if (!curl) {
        return Engine::MakeError("cannot make a request");
    }
    const std::string url = "https://127.0.0.1:" + std::to_string(_port) + "/standin/control/" + std::string(route);
    auto answer = ControlRequest(curl, url, _caFile, method, body);
    curl_easy_cleanup(curl);
    return answer;
}

Engine::NetSettle::Source FishServerProcess::InFlightSource(Engine::SocketIo& sockets)
{
    // The slash after the port matters: without it, a server on port 4312 would also claim the
    // sockets of one on port 43127.
    const std::string prefix = "https://127.0.0.1:" + std::to_string(_port) + "/";
    const std::string url = prefix + "standin/control/backlog";
    const std::string caFile = _caFile;
    // The source holds copies and a weak reference, not this object, so it may be called after the
    // server has gone and then reports nothing. `sockets` is held by reference and must outlive
    // the source.
    std::weak_ptr<Looks> weak = _looks;
    return [weak, &sockets, prefix, url, caFile] {
        Engine::InFlightReport report;
        const auto looks = weak.lock();
        if (!looks) return report;
        std::vector<Engine::SocketFlow> flows;
        bool mayCome = looks->pendingAtLastLook || looks->controls != looks->controlsSeen;
        for (Engine::SocketFlow& flow : sockets.Flows()) {
            if (flow.uri.rfind(prefix, 0) != 0) continue;
            const auto seen = looks->sentSeen.find(flow.sessionId);
            // A settled WebSocket session needs no request: with 7 packets noted at the last quiet
            // look, a count of 7 passes and 8 makes the look ask. A session not noted yet always
            // asks.
            mayCome = mayCome || flow.transport != Engine::SocketTransport::WebSocket || flow.upgrading ||
                      flow.pausing || seen == looks->sentSeen.end() || seen->second != flow.packetsSent;
            flows.push_back(std::move(flow));
        }
        if (!mayCome) return report;
        if (!looks->curl) looks->curl = curl_easy_init();
        // Taken before the request: a control made after this point leaves the two counts unequal,
        // so the next look asks again.
        const std::uint64_t controls = looks->controls;
        auto answer = looks->curl ? ControlRequest(looks->curl, url, caFile)
                                  : Engine::Result<std::string>(Engine::MakeError("cannot make a request"));
        // Parsing without exceptions turns bad text into a discarded value, and a failed request
        // gives null. Neither is an object, so both take the branch below.
        nlohmann::json backlog = answer ? nlohmann::json::parse(answer.Value(), nullptr, false) : nlohmann::json();
        if (!backlog.is_object() || !backlog["connections"].is_array()) {
            // Not knowing counts as pending, and the flag makes the next look ask again even if no
            // packet is sent in between.
            looks->pendingAtLastLook = true;
            report.pending =
                "the fish server's backlog: " + (answer ? "an answer that is no backlog" : answer.ErrorMessage());
            return report;
        }
        std::string pending;
        auto add = [&pending](const std::string& line) { pending += (pending.empty() ? "" : "\n") + line; };
        if (const int delayed = backlog.value("delayed", 0); delayed > 0) {
            add("the fish server: " + std::to_string(delayed) + " slow messages on their timers");
        }
        if (const int wallet = backlog.value("wallet", 0); wallet > 0) {
            add("the fish server: " + std::to_string(wallet) + " calls to the lobby's wallet under way");
        }
        std::map<std::string, const nlohmann::json*> bySid;
        for (const nlohmann::json& c : backlog["connections"]) {
            const std::string sid = c.value("sid", "");
            // Points into backlog, which must stay unchanged while bySid is in use.
            bySid[sid] = &c;
            const bool webSocket = c.value("transport", "") == "websocket";
            const bool writable = c.value("writable", false);
            if (webSocket && (!writable || c.value("unsent", 0) > 0 || c.value("buffered", 0) > 0)) {
                add("the fish server: session " + sid + " has messages to write");
            }
        }
        for (const Engine::SocketFlow& flow : flows) {
            const auto found = bySid.find(flow.sessionId);
            // A session the server has ended: its end is on its way, or has come.
            if (flow.sessionId.empty() || found == bySid.end()) continue;
            const nlohmann::json& c = *found->second;
            // The client has sent the upgrade packet; the server has not yet taken it.
            if (flow.transport == Engine::SocketTransport::WebSocket && c.value("upgrading", false)) {
                add("the fish server has not yet taken the upgrade of session " + flow.sessionId);
            }
            // With 5 packets sent and 3 taken in, the session is pending as "3 of the 5". A
            // missing count reads as 0.
            const auto taken = c.value("packetsReceived", std::uint64_t{0});
            if (taken < flow.packetsSent) {
                add("the fish server has taken in " + std::to_string(taken) + " of the " +
                    std::to_string(flow.packetsSent) + " packets of session " + flow.sessionId);
            }
            // Both sides must agree that the poll is open and idle. It is counted apart from the
            // pending work, because it would otherwise keep an idle connection from ever looking
            // settled.
            if (flow.transport == Engine::SocketTransport::Polling && flow.pollRunning && !flow.pausing &&
                c.value("transport", "") == "polling" && c.value("writable", false)) {
                ++report.heldOpen;
            }
        }
        looks->pendingAtLastLook = !pending.empty();
        // The marks move only on a quiet look; moving them while work is pending would hide
        // packets not yet taken in. Clearing first drops sessions that have ended.
        if (pending.empty()) {
            looks->controlsSeen = controls;
            looks->sentSeen.clear();
            for (const Engine::SocketFlow& flow : flows) looks->sentSeen[flow.sessionId] = flow.packetsSent;
        }
        report.pending = std::move(pending);
        return report;
    };
}

} // namespace FishServer
