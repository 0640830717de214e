#pragma once

#include "config/Settings.h"
#include "engine/core/Result.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace Engine {
class Engine;
}

namespace Casino {

class SessionTrace;
class FrameWallClock;

struct SessionOptions {
    Config::Settings settings;
    // Built-in resources folder; empty: the engine's default.
    std::string resources;
    // The data directory (preferences, key file, files/); empty: the user's default.
    std::string dataDirectory;
    int screenWidth = 1920;
    int screenHeight = 1080;
    std::string scene = "Menu";
    // Headless sessions step their own frames of 1/60 s and keep the wall clock with the frame
    // clock. Before each frame they let running transfers finish, waiting at most this many
    // milliseconds of real time, so the frame clock never runs ahead of the servers; a
    // transfer still running then (a held answer) is not waited for again.
    bool headless = false;
    int networkWaitMilliseconds = 2000;
};

// The program's session: the engine with the lobby's scene, the lobby's environment made
// from the settings, and the trace of what the player sees.
class Session {
public:
    static constexpr float FRAME_SECONDS = 1.0f / 60.0f;

    Session(SessionOptions options, std::ostream& traceOut);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Checks that the CA file the settings name can be read and that the data directory can be
    // written, then loads the first scene and runs frames until it is there.
    Engine::Result<void> Start();
    // One frame of FRAME_SECONDS (headless sessions).
    void Frame();
    // Runs in real time while `keepRunning` answers true; answers the exit code.
    int RunRealtime(const std::function<bool()>& keepRunning);

    Engine::Engine& GetEngine() { return *_engine; }
    SessionTrace& Trace() { return *_trace; }
    const SessionOptions& Options() const { return _options; }

private:
    struct Lobby;

    // Lets running transfers end before the next frame (headless only).
    void SettleNetwork();

    SessionOptions _options;
    std::unique_ptr<Engine::Engine> _engine;
    std::unique_ptr<Lobby> _lobby;
    std::unique_ptr<SessionTrace> _trace;
    FrameWallClock* _wallClock = nullptr;
    std::size_t _stuckTransfers = 0;
};

} // namespace Casino
