#pragma once

// The program's session against a stand-in on free loopback ports, and the scripts that
// sign a player in.

#include "app/Session.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetBundle.h"
#include "engine/app/testing/SettledFrames.h"
#include "engine/core/Log.h"
#include "engine/core/Result.h"
#include "tools/standin/TestHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace Casino::Testing {

inline constexpr const char* ADA = "11000001";  // balance 50.00, win balance 12.50 in the fixture
inline constexpr const char* LOBBY = "Canvas/SceneLobbyPage(Clone)/";
inline constexpr const char* ENTRIES = "Canvas/SceneLobbyPage(Clone)/Panel_Bottom/Text_EntriesValue";
inline constexpr const char* WIN = "Canvas/SceneLobbyPage(Clone)/Panel_Bottom/Text_TotalWinValue";
inline constexpr const char* RECONNECT_TEXT = "THE CONNECTION TO THE SERVER HAS BEEN LOST\nRECONNECT IN ";

// Irrik Ozor's tile is on the lobby's second screen.
inline constexpr const char* OPEN_IRRIK_OZOR = "tap Canvas/SceneLobbyPage(Clone)/Panel_Bottom/Button_RightArrow\n"
                                               "wait 1\n"
                                               "tap-text \"Irrik Ozor\"\n";
// A game still waiting for its data stays behind the loading popup; the player cancels the load
// and is back in the lobby.
inline constexpr const char* CANCEL_THE_HIDDEN_GAME = "wait 5\n"
                                                      "expect-popup LoadingPopup\n"
                                                      "tap-text \"CANCEL\"\n"
                                                      "wait-no-popup LoadingPopup within 2\n"
                                                      "expect-page SceneLobbyPage\n";

// Script lines: the code field emptied, the code typed on the keypad and OK.
std::string SignInSteps(const std::string& accessCode);
// Sign-in, the privacy page accepted, the lobby with the player's balances.
std::string EnterLobbySteps(const std::string& accessCode);

// A bet or balance the games hold in double entries, as the whole count the stand-in books:
// the test fails on a value with a fraction or beyond 2^53, which no count holds exactly.
std::int64_t WholeEntries(double entries);

// The certificates of the source tree's stand-ins (a front's own, before the stand-in's port).
std::string SourceCertificates();
// The client's cashier hosts and TLS root port go to `port` (a front before the stand-in).
void SendThroughFront(Config::Settings& settings, int port);
// Entries as the lobby shows the win balance: the count in hundredths with two decimals ("12.50").
std::string MoneyText(std::int64_t entries);
// The captured warnings of animators, one a line; empty when there were none.
std::string AnimatorWarnings(const Engine::LogCapture& log);
// The data bundle the stand-in serves for a game's bundle folder, built with the tests; null,
// with a failed expectation, when it does not load.
std::unique_ptr<Engine::AssetBundle> StandinDataBundle(const Engine::Runtime& engine, const std::string& folder);

// A fresh data directory, removed again at the end.
class TempDirectory {
public:
    explicit TempDirectory(const std::string& prefix);
    ~TempDirectory();
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// The stand-in lives longer than the session, so that it stops after the client's
// connections have closed.
class StandinSessionTest : public ::testing::Test {
protected:
    StandinSessionTest();
    ~StandinSessionTest() override;

    // A headless session against the stand-in, started (the sign-in page is up). Its frames
    // wait for what is in flight to the stand-ins (SettledFrames).
    void StartSession();
    // From here on the log is kept and, once the session runs, a frame a second is drawn, so
    // that whatever shows a sprite without its picture (or a text, font or asset the frame cannot
    // find) says so; LoggedProblems() tells what was said.
    void WatchTheLog();
    // Each warning and error logged since WatchTheLog(), one a line, but the trace the payline
    // games write of their free-spin rounds ("SetBonusInfo", "RunBonusGame" and the round's
    // flag after it); empty when there were none.
    std::string LoggedProblems() const;
    // The sources of what is in flight beyond the stand-in's held answers (another server's).
    virtual void AddSettleSources(Engine::Testing::SettledFrames&) {}
    // Frames until `done` holds, for what real time brings rather than the frames (a game's
    // bundles, scene and first answers, which a loaded machine gives later, or a request the
    // client sends again once a real-time limit has passed): as many frames as that takes.
    // Only a hang ends the wait unmet, after `seconds` of real time.
    template <class F>
    bool FramesUntilItComes(F done, double seconds = HANG_SECONDS)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) return done();
            session->Frame();
        }
        return true;
    }
    static constexpr double HANG_SECONDS = 180.0;
    // Runs script text on the session; the error names the failed step.
    Engine::Result<void> Run(const std::string& script);
    // The player's balance and win balance as the stand-in keeps them, in entries.
    std::pair<std::int64_t, std::int64_t> StoredBalances(const std::string& accessCode);
    Standin::FaultScript& Faults() { return standin.server->Faults(); }
    // Every connection to the stand-in closes unanswered, until the faults are cleared: the
    // lobby's next probe fails and its countdown starts.
    void LoseTheServer()
    {
        Standin::Fault lost;
        lost.kind = Standin::FaultKind::DropConnection;
        lost.count = 1'000'000;
        Faults().Add(lost);
    }
    std::string TraceText() const { return trace.str(); }
    // The shipped settings with the cashier hosts, root ports and trusted CA of this
    // stand-in, written into `folder`; the file's path.
    std::string WriteProgramSettings(const std::filesystem::path& folder) const;

    Standin::RunningStandin standin;
    std::unique_ptr<Engine::LogCapture> watchedLog;
    TempDirectory data{"casino-e2e"};
    std::ostringstream trace;
    std::unique_ptr<Session> session;
    std::unique_ptr<Engine::Testing::SettledFrames> settled; // goes before the session
    // Where the session's screenshots go (set before StartSession); empty: none are taken.
    std::string screenshotDirectory;
    // The session's screen in pixels (set before StartSession).
    int screenWidth = 1920;
    int screenHeight = 1080;
};

} // namespace Casino::Testing
