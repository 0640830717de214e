#pragma once

#include "config/Settings.h"
#include "engine/core/Result.h"
#include "engine/net/NetSettle.h"
#include "tools/standin/StandinServer.h"

#include <memory>
#include <string>

namespace Standin {

// What StartStandin needs; empty values take the source tree's defaults.
struct StandinSetup {
    std::string sourceDir{};     // default: $CASINO_SOURCE_DIR, else the working folder
    std::string settingsFile{};  // default: <sourceDir>/config/settings.json
    std::string fixtureJson{};   // default: the text of <sourceDir>/tools/standin/fixtures/default.json
    std::string bundleDir{};     // default: none (tests put files in with PutBundleFile)
    bool plainListener = true;
    int keepAliveSeconds = 5;    // ServerOptions::keepAliveSeconds
    bool statesKeepAlive = true; // ServerOptions::statesKeepAlive
    std::int64_t now = -1;     // the stand-in's clock in Unix seconds; -1: the system clock
};

struct RunningStandin {
    std::unique_ptr<StandinServer> server;
    // The settings file's values with both cashier hosts, the root ports and the CA file
    // pointing at this server: what a client under test is configured with.
    Config::Settings clientSettings;
};

// Starts a stand-in on free loopback ports for tests and tools, with the source tree's test
// certificates (made when a fresh checkout has none).
Engine::Result<RunningStandin> StartStandin(const StandinSetup& setup = {});

// For NetSettle: the requests `server` holds (delay faults) are held open on purpose while the
// client still waits on them.
inline Engine::NetSettle::Source HeldAnswersOf(StandinServer& server)
{
    return [&server] {
        Engine::InFlightReport report;
        report.held = server.Faults().StillHeld();
        return report;
    };
}

// As HeldAnswersOf, for the stand-in running now; nothing while none runs.
inline Engine::NetSettle::Source HeldAnswers(const RunningStandin& standin)
{
    return [&standin] { return standin.server ? HeldAnswersOf(*standin.server)() : Engine::InFlightReport{}; };
}

} // namespace Standin
