#pragma once

#include "engine/core/Result.h"
#include "engine/net/NetSettle.h"

#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace FishServer {

struct FishServerSetup {
    // Engine.IO heartbeat of the server, in milliseconds.
    int pingIntervalMs = 25000;
    int pingTimeoutMs = 20000;
    // The table clock reads 0 and moves only through Control("POST", "clock", {"advance": s}).
    bool manualClock = false;
    unsigned seed = 1;
    // The lobby stand-in ("https://127.0.0.1:<port>") whose wallet the players' money is, read
    // and changed through its wallet route; empty: each player plays with the fixture's copy.
    std::string lobbyUrl{};
};

// The Node stand-in (tools/fish-server/server.js) as a child process on a free loopback port,
// with the source tree's test certificates. Stopped (SIGTERM) when this object goes.
class FishServerProcess {
public:
    static Engine::Result<std::unique_ptr<FishServerProcess>> Start(const FishServerSetup& setup = {});
    ~FishServerProcess();
    FishServerProcess(const FishServerProcess&) = delete;
    FishServerProcess& operator=(const FishServerProcess&) = delete;

    int Port() const { return _port; }
    // "https://127.0.0.1:<port>/socket.io/".
    std::string Uri() const;
    // The CA file that the server's certificate chains to.
    const std::string& CaFile() const { return _caFile; }
    // The Node process (for measuring its CPU time).
    pid_t Pid() const { return _pid; }

    // A control route (GET or POST under /standin/control/, JSON body): the answer's text, or
    // an error for a transport failure or a status other than 200.
    Engine::Result<std::string> Control(std::string_view method, std::string_view route, std::string_view body = {});

    // For NetSettle, so that a test's frames wait for this server: what it has still to take in
    // from the managers of `sockets` connected to it (their packets sent and not yet taken in),
    // what it has still to write to them (a message waiting for the previous write, a slow
    // message's timer, an upgrade under way), and the long-polls it holds with nothing to send.
    // It asks the server only when something may be on its way: a packet sent, a control
    // request made, a long-poll or an upgrade, or something pending at the last look.
    Engine::NetSettle::Source InFlightSource(Engine::SocketIo& sockets);

private:
    struct Looks;
    FishServerProcess();

    pid_t _pid = -1;
    int _port = 0;
    std::string _caFile;
    std::shared_ptr<Looks> _looks;
};

// The source tree (CASINO_SOURCE_DIR, else the folder this was built from).
std::string SourceDir();

} // namespace FishServer
