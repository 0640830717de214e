// The stand-in servers as a program, for the demo and for trying the client by hand.
#include "config/Settings.h"
#include "tools/standin/StandinServer.h"

#include <climits>
#include <csignal>
#include <pthread.h>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

struct Options {
    std::string settings;
    std::string fixture;
    std::string certs;
    std::string bundles;
    int port = 0;
    int httpPort = -1;
    std::uint64_t seed = 1;
    int keepAlive = 5;
    bool statesKeepAlive = true;
    int shorterAfter = -1;
    int shorterKeepAlive = 0;
    int lateCloseMilliseconds = 0;
    bool bareFin = false;
    int earlyCloseAfter = -1;
};

void PrintHelp()
{
    std::cout << "usage: standin [--port N] [--http-port N] [--settings FILE] [--fixture FILE]\n"
                 "               [--certs DIR] [--bundles DIR] [--seed N] [--keep-alive S]\n"
                 "               [--no-keep-alive-header] [--keep-alive-after T:S] [--late-close MS]\n"
                 "               [--bare-fin] [--close-early-after T]\n"
                 "  --port N       TLS port on 127.0.0.1 (default 0: a free port)\n"
                 "  --http-port N  also serve plain HTTP on this port (0: a free port; default: none)\n"
                 "  --settings F   settings file (default: $CASINO_SETTINGS, else config/settings.json)\n"
                 "  --fixture F    players and games (default: tools/standin/fixtures/default.json)\n"
                 "  --certs DIR    folder with server.pem and server.key (default: .cache/certs)\n"
                 "  --bundles DIR  folder of <bundle folder>/databundle, .manifest and mainbundle\n"
                 "                 (default: the bundles the build made from tools/standin/bundles)\n"
                 "  --seed N       seed of the random outcomes (default 1)\n"
                 "  --keep-alive S how long an idle connection stays open, in seconds (default 5)\n"
                 "  --no-keep-alive-header  keep idle connections as long, but say nothing of it (no\n"
                 "                 \"Keep-Alive\" header in the answers)\n"
                 "  --keep-alive-after T:S  from T seconds after the start keep idle connections S\n"
                 "                 seconds, whatever the answers say (a front before the server)\n"
                 "  --late-close MS an idle connection's close reaches the client MS milliseconds after\n"
                 "                 the server gave it up; a request that comes meanwhile is reset\n"
                 "  --bare-fin     end idle connections without a TLS close_notify\n"
                 "  --close-early-after T  from T seconds after the start, close the first kept\n"
                 "                 connection to stand idle half a second, once\n"
                 "Prints \"tls-port N\" (and \"http-port N\") once listening; stops on SIGINT or SIGTERM.\n";
}

bool ParseInt(const char* text, long long min, long long max, long long& out)
{
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (!*text || *end || v < min || v > max) return false;
    out = v;
    return true;
}

// "T:S" of --keep-alive-after.
bool ParseShorterKeepAlive(const std::string& value, Options& o)
{
    const std::size_t colon = value.find(':');
    long long after = 0;
    long long seconds = 0;
    if (colon == std::string::npos || !ParseInt(value.substr(0, colon).c_str(), 0, 86400, after) ||
        !ParseInt(value.substr(colon + 1).c_str(), 1, 3600, seconds)) {
        return false;
    }
    o.shorterAfter = static_cast<int>(after);
    o.shorterKeepAlive = static_cast<int>(seconds);
    return true;
}

bool Parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            std::exit(0);
        }
        if (arg == "--no-keep-alive-header") {
            o.statesKeepAlive = false;
            continue;
        }
        if (arg == "--bare-fin") {
            o.bareFin = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::cerr << "standin: " << arg << " needs a value\n";
            return false;
        }
        const char* value = argv[++i];
        long long n = 0;
        if (arg == "--settings") o.settings = value;
        else if (arg == "--fixture") o.fixture = value;
        else if (arg == "--certs") o.certs = value;
        else if (arg == "--bundles") o.bundles = value;
        else if (arg == "--port" && ParseInt(value, 0, 65535, n)) o.port = static_cast<int>(n);
        else if (arg == "--http-port" && ParseInt(value, 0, 65535, n)) o.httpPort = static_cast<int>(n);
        else if (arg == "--seed" && ParseInt(value, 0, LLONG_MAX, n)) o.seed = static_cast<std::uint64_t>(n);
        else if (arg == "--keep-alive" && ParseInt(value, 1, 3600, n))
            o.keepAlive = static_cast<int>(n);
        else if (arg == "--late-close" && ParseInt(value, 0, 60000, n))
            o.lateCloseMilliseconds = static_cast<int>(n);
        else if (arg == "--close-early-after" && ParseInt(value, 0, 86400, n))
            o.earlyCloseAfter = static_cast<int>(n);
        else if (arg == "--keep-alive-after" && ParseShorterKeepAlive(value, o))
            continue;
        else {
            std::cerr << "standin: bad argument " << arg << " " << value << "\n";
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!Parse(argc, argv, o)) {
        PrintHelp();
        return 2;
    }
    auto settings = Config::LoadSettings(Config::ResolveSettingsPath(o.settings, "config/settings.json"));
    if (!settings) {
        std::cerr << "standin: " << settings.ErrorMessage() << "\n";
        return 1;
    }

    // Signals are taken by sigwait below, so block them before the server threads start.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    Standin::ServerOptions options;
    options.settings = settings.Value();
    const std::string certs = o.certs.empty() ? std::string(".cache/certs") : o.certs;
    options.certFile = certs + "/server.pem";
    options.keyFile = certs + "/server.key";
    options.tlsPort = o.port;
    options.plainPort = o.httpPort;
    options.bundleDir = o.bundles.empty() ? std::string(STANDIN_DEFAULT_BUNDLES) : o.bundles;
    options.seed = o.seed;
    options.keepAliveSeconds = o.keepAlive;
    options.statesKeepAlive = o.statesKeepAlive;
    options.shorterKeepAliveAfter = static_cast<double>(o.shorterAfter);
    options.shorterKeepAliveSeconds = static_cast<double>(o.shorterKeepAlive);
    options.lateCloseSeconds = static_cast<double>(o.lateCloseMilliseconds) / 1000.0;
    options.bareFin = o.bareFin;
    options.earlyCloseAfter = static_cast<double>(o.earlyCloseAfter);

    Standin::StandinServer server(options);
    auto loaded = server.State().LoadFixtureFile(o.fixture.empty() ? "tools/standin/fixtures/default.json" : o.fixture);
    if (!loaded) {
        std::cerr << "standin: " << loaded.ErrorMessage() << "\n";
        return 1;
    }
    if (auto started = server.Start(); !started) {
        std::cerr << "standin: " << started.ErrorMessage() << "\n";
        return 1;
    }
    std::cout << "tls-port " << server.TlsPort() << "\n";
    if (server.PlainPort() > 0) std::cout << "http-port " << server.PlainPort() << "\n";
    std::cout.flush();

    int received = 0;
    sigwait(&signals, &received);
    server.Stop();
    std::cerr << "standin: " << server.TlsConnectionsAccepted() << " TLS connections accepted\n";
    return 0;
}
