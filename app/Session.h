#pragma once

#include "config/Settings.h"
#include "engine/core/Result.h"
#include "engine/draw/Fwd.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace Engine {
class Runtime;
class NetManager;
}

namespace Casino {

class SessionTrace;
class FrameWallClock;

// The clock a real-time session paces its frames by. Tests step it by hand.
class IFrameClock {
public:
    virtual ~IFrameClock() = default;
    // Seconds on a monotonic clock.
    virtual double Now() const = 0;
    // Returns once Now() has reached `deadline`, serving `net`'s transfers meanwhile.
    virtual void WaitUntil(double deadline, Engine::NetManager& net) = 0;
};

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
    // Headless sessions whose frames follow `frameClock` (empty: the system's steady clock)
    // rather than the transfers: at most 60 frames a second (SetFramesPerSecond), each stepping the time that
    // passed since the one before (at most Engine::MAX_FRAME_SECONDS), and nothing waits for a
    // transfer. Time-outs then come when a player's would.
    bool realTime = false;
    std::shared_ptr<IFrameClock> frameClock;
    // When set, a screenshot goes into this folder at every page or popup change, once the
    // change has held for SCREENSHOT_DELAY_FRAMES (or at once when the next one comes).
    std::string screenshotDirectory;
    // The data directory's write check; empty: a file made, written and deleted there. It
    // answers 0, or the system's error number of the failure (ENOSPC for a full disk).
    std::function<int(const std::string& dataDirectory)> dataWriteCheck;
};

// The program's session: the engine with the lobby's scene, the lobby's environment made
// from the settings, and the trace of what the player sees.
class Session {
public:
    static constexpr float FRAME_SECONDS = 1.0f / 60.0f;
    // Frames a page or popup change waits for its opening animation before its screenshot.
    static constexpr int SCREENSHOT_DELAY_FRAMES = 30;
    // The trace's word to the player when the data directory is full at the start.
    static constexpr std::string_view DISK_FULL_NOTICE =
        "notice: the disk is full; the game goes on, but what changes now may not be kept";

    Session(SessionOptions options, std::ostream& traceOut);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Checks that the CA file the settings name can be read and that the data directory can be
    // written (a full one is logged and said in the trace, and the session runs on), then loads the first scene and runs frames until it is there.
    Engine::Result<void> Start();
    // One frame (headless sessions): FRAME_SECONDS, or in real time what the clock says.
    void Frame();
    // Runs after each Frame (a window shows it and takes its mouse and keys); none by default.
    void SetAfterFrame(std::function<void()> afterFrame) { _afterFrame = std::move(afterFrame); }
    // The frame time stepped so far.
    double Seconds() const { return _seconds; }
    // Runs in real time while `keepRunning` answers true.
    void RunRealtime(const std::function<bool()>& keepRunning);
    // The most frames a second in real time (RunRealtime, and Frame with `realTime`): a
    // window's display rate; 60 until set.
    void SetFramesPerSecond(int framesPerSecond) { _framesPerSecond = framesPerSecond > 0 ? framesPerSecond : 60; }

    // Draws the screen as it stands and writes it as a PNG file.
    Engine::Result<void> Screenshot(const std::string& path);
    // Runs after each screenshot is written, with its file; Drawer() still tells what it drew
    // (its texts). None by default.
    void SetAfterScreenshot(std::function<void(const std::string& path)> after) { _afterScreenshot = std::move(after); }
    // Takes the screenshot of a change still waiting for its delay.
    void FlushScreenshots();
    // The drawer of the session's frames, made on first use.
    Engine::FrameDrawer& Drawer();

    Engine::Runtime& GetEngine() { return *_engine; }
    SessionTrace& Trace() { return *_trace; }
    const SessionOptions& Options() const { return _options; }

private:
    struct Lobby;

    // Lets running transfers end before the next frame (headless only).
    void SettleNetwork();
    // Schedules and takes the screenshots of page and popup changes.
    void WatchScreenshots();

    SessionOptions _options;
    std::unique_ptr<Engine::Runtime> _engine;
    std::unique_ptr<Lobby> _lobby;
    std::unique_ptr<SessionTrace> _trace;
    FrameWallClock* _wallClock = nullptr;
    std::size_t _stuckTransfers = 0;
    double _seconds = 0.0;
    double _lastFrame = 0.0;  // real time: the frame clock's reading at the latest frame
    int _framesPerSecond = 60;
    std::unique_ptr<Engine::FrameDrawer> _drawer;
    int _screenshotCount = 0;
    int _screenshotDue = -1; // frames until the pending screenshot; -1: none pending
    std::string _screenshotName;
    std::function<void()> _afterFrame;
    std::function<void(const std::string&)> _afterScreenshot;
};

} // namespace Casino
