/*
 * Runs whole headless sessions on the Boot scene and checks how their time passes and how they
 * start when the data directory refuses writes. SteppedClock replaces the real clock, so a test
 * can make frames slow without waiting. BootSession ties a session to its own data directory, its
 * trace and a frame counter, and plays scripts through ScriptRunner. The tests call Start first,
 * note the counters and then run a script, so that only the script's frames and time are measured.
 */
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/Session.h"
#include "engine/app/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

using namespace Casino;

namespace {

// A clock that moves only when the session waits on it; each frame's work takes `frameCost`
// of it (a slow transfer, a slow machine).
class SteppedClock final : public IFrameClock {
public:
    explicit SteppedClock(double frameCost) : _frameCost(frameCost) {}
    double Now() const override { return now; }
    // The later of two moments wins: the end of the frame's work or the deadline. From 1000 with a
    // deadline of 1000.01, a cost of 0 lands on 1000.01, while a cost of 0.1 overruns it and lands
    // on 1000.1.
    void WaitUntil(double deadline, Engine::NetManager&) override { now = std::max(now + _frameCost, deadline); }

    // Starts away from zero, so code that took the clock's reading for elapsed time would show up.
    // It is public because the tests compare readings.
    double now = 1000.0;

private:
    double _frameCost;
};

// A headless session of the bare boot scene, with its frames counted.
struct BootSession {
    // A null clock is passed by the test that does not run in real time, and an empty write check
    // by those that do not fake a disk error.
    BootSession(bool realTime, std::shared_ptr<SteppedClock> clock,
                std::function<int(const std::string&)> dataWriteCheck = {})
    {
        const char* source = std::getenv("CASINO_SOURCE_DIR");
        // The process id keeps test processes running side by side apart, and the counter keeps
        // apart the sessions of one process.
        dataDirectory = std::filesystem::temp_directory_path() /
                        ("casino-session-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        SessionOptions options;
        options.resources = std::string(source ? source : ".") + "/resources";
        options.dataDirectory = dataDirectory.string();
        options.scene = "Boot";
        options.headless = true;
        options.realTime = realTime;
        options.frameClock = std::move(clock);
        options.dataWriteCheck = std::move(dataWriteCheck);
        session = std::make_unique<Session>(std::move(options), trace);
        // The hook holds this object's address, so a BootSession has to stay where it was built.
        session->GetEngine().AddHook(Engine::FrameStage::Update, [this] { ++frames; });
    }
    ~BootSession()
    {
        // The session goes first, while the trace and the frame counter it refers to still exist
        // and before its directory is removed.
        session.reset();
        // With an error code, remove_all reports a failure instead of throwing, which would end
        // the program from inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dataDirectory, ignored);
    }
    Engine::Result<void> Run(const std::string& script)
    {
        auto steps = ParseScript(script, "t");
        // A script that does not parse comes back as an ordinary failed run, so the caller's check
        // of the result covers both.
        if (!steps) return steps.GetError();
        return ScriptRunner(*session).Run(steps.Value());
    }

    static inline int counter = 0;
    std::filesystem::path dataDirectory;
    std::ostringstream trace;
    std::unique_ptr<Session> session;
    int frames = 0;
};

} // namespace

TEST(RealTimeSession, AScriptsWaitsLastAsLongOnTheWallClockHoweverLongTheFramesTake)
{
    struct Case {
        const char* name;
        bool realTime;
        double frameCost;
        int frames;
        double clockSeconds;  // -1: the clock is not read
        int framesPerSecond;  // the display's, as a window says it
    };
    // Each case waits one second of session time. With a cost of 0.1 a frame steps 0.1, so 10
    // frames fill it, whatever the display shows. With a cost of 1.0 a frame counts only 0.25, so
    // 4 frames are needed and the clock moves 4 seconds. Without real time the display's 30 is
    // ignored and 60 frames of a sixtieth are played.
    const Case cases[] = {
        {"frames as fast as wanted", true, 0.0, 60, 1.0, 60},
        {"a display of 30 frames a second gets no more", true, 0.0, 30, 1.0, 30},
        {"nor one of 144 more than it shows", true, 0.0, 144, 1.0, 144},
        {"slow frames step more time each", true, 0.1, 10, 1.0, 144},
        // A frame longer than the engine's loop steps counts as that long, as a player's does.
        {"a stall counts at most a quarter second", true, 1.0, 4, 4.0, 60},
        {"without real time every frame is a sixtieth", false, 0.1, 60, -1, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clock = std::make_shared<SteppedClock>(c.frameCost);
        BootSession boot(c.realTime, clock);
        boot.session->SetFramesPerSecond(c.framesPerSecond);
        ASSERT_TRUE(boot.session->Start().Ok()) << boot.trace.str();
        // Read after Start, so that frames and time spent on starting are left out of the
        // differences.
        const int framesBefore = boot.frames;
        const double clockBefore = clock->now;
        const double secondsBefore = boot.session->Seconds();
        const std::int64_t wallBefore = boot.session->GetEngine().WallClock().NowUnixMilliseconds();
        auto ran = boot.Run("wait 1\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage();
        EXPECT_EQ(boot.frames - framesBefore, c.frames);
        // The session's own time advances by one second in each case; only the frames and the
        // clock seconds behind it differ.
        EXPECT_NEAR(boot.session->Seconds() - secondsBefore, 1.0, 1e-6);
        if (c.clockSeconds >= 0) {
            EXPECT_NEAR(clock->now - clockBefore, c.clockSeconds, 1e-6);
            // The lobby's wall clock keeps with the real time.
            EXPECT_NEAR(static_cast<double>(boot.session->GetEngine().WallClock().NowUnixMilliseconds() - wallBefore),
                        c.clockSeconds * 1000.0, 1.0);
        } else {
            // Exact equality is right here: without real time the session never waits on the
            // clock, so nothing moves it.
            EXPECT_EQ(clock->now, clockBefore);
        }
    }
}

TEST(RealTimeSession, AWaitsLimitIsWallClockTime)
{
    // At 0.2 a frame stays under the quarter second that a frame may count for, so session time
    // and the clock agree and the limit of 2 is reached after 10 frames.
    auto clock = std::make_shared<SteppedClock>(0.2);
    BootSession boot(true, clock);
    ASSERT_TRUE(boot.session->Start().Ok()) << boot.trace.str();
    const double clockBefore = clock->now;
    auto ran = boot.Run("wait-text \"never shown\" within 2\n");
    ASSERT_FALSE(ran.Ok());
    EXPECT_NE(ran.ErrorMessage().find("the text did not appear"), std::string::npos) << ran.ErrorMessage();
    EXPECT_NEAR(clock->now - clockBefore, 2.0, 1e-6);
}

TEST(SessionStart, AFullDataDirectoryIsSaidAndTheSessionRunsOnWhileOneClosedToWritingEndsTheStart)
{
    struct Case {
        const char* name;
        int error;   // the write check's answer
        bool runsOn; // the session starts and its frames go on
    };
    const Case cases[] = {
        {"a full disk", ENOSPC, true},
        {"a full quota", EDQUOT, true},
        {"no right to write", EACCES, false},
        {"a read-only file system", EROFS, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The check returns an errno value in place of a real write, so no disk has to be filled.
        // It refers to the case by reference, which holds because the session ends with each turn
        // of the loop.
        BootSession boot(false, nullptr, [&c](const std::string&) { return c.error; });
        // What the directory already holds stays.
        std::filesystem::create_directories(boot.dataDirectory);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the session starts.
        std::ofstream(boot.dataDirectory / "kept") << "kept";
        auto started = boot.session->Start();
        // Copied before the script runs, so the notice and the error looked for below must come
        // from the start itself.
        const std::string trace = boot.trace.str();
        EXPECT_TRUE(std::filesystem::exists(boot.dataDirectory / "kept"));
        if (!c.runsOn) {
            ASSERT_FALSE(started.Ok()) << trace;
            EXPECT_NE(started.ErrorMessage().find("the data directory cannot be written"), std::string::npos)
                << started.ErrorMessage();
            EXPECT_EQ(trace.find(Session::DISK_FULL_NOTICE), std::string::npos) << trace;
            continue;
        }
        ASSERT_TRUE(started.Ok()) << started.ErrorMessage();
        EXPECT_NE(trace.find(Session::DISK_FULL_NOTICE), std::string::npos) << trace;
        EXPECT_NE(trace.find("error: The data directory is full"), std::string::npos) << trace;
        EXPECT_NE(trace.find(std::strerror(c.error)), std::string::npos) << trace;
        const int framesBefore = boot.frames;
        ASSERT_TRUE(boot.Run("wait 1\n").Ok());
        // Shows that the session really goes on: without real time, one second is 60 frames of a
        // sixtieth.
        EXPECT_EQ(boot.frames - framesBefore, 60);
    }
}
