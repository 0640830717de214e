#include "bridge/Money.h"
#include "games/keno/framework/KenoFortuneWheel.h"
#include "games/keno/framework/BallAnimationContorller.h"
#include "games/keno/framework/testing/FortuneWheelShown.h"
#include "games/keno/framework/testing/KenoSession.h"
#include "games/keno/framework/testing/KenoGameAccess.h"
#include "games/keno/kenovamrithessik/KenoVamriThessikDef.h"

#include "engine/anim/Animator.h"
#include "engine/anim/testing/AnimatorTestAccess.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"

#include "engine/ui/Layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

using namespace Tarvolim::Keno;
using KenoTesting::KenoSession;
using KenoTesting::VaultValues;
using KenoTesting::WheelAngle;
using KenoTesting::WheelMultiplier;
using KenoTesting::WheelReady;
using KenoTesting::WheelSegments;
using KenoTesting::WheelTurning;
using Tarvolim::KenoVamriThessik::KenoVamriThessikDef;
using Tarvolim::KenoVamriThessik::RegisterKenoVamriThessik;
using Tarvolim::Ondrith::Common::EventType;

// Gives each test a new session of this game and the short cuts to its controller, wheel and
// popups. The lookups go through the session on every call, so nothing here caches a popup or
// controller.
struct VamriThessik : ::testing::Test {
    // Hands the session the same definition and register function that the game exports, so the
    // tests run on the real component set together with the bundle named here.
    VamriThessik() : session("vamri-thessik", KenoVamriThessikDef(), "keno_vamri_thessik", &RegisterKenoVamriThessik) {}

    // A fatal failure in SetUp keeps googletest from running the test body, so a session that did
    // not load fails here with its error text and not later at some missing object. The error is
    // read before the game is started.
    void SetUp() override
    {
        ASSERT_EQ(session.error, "");
        ASSERT_TRUE(session.StartGame());
    }
    UIManager& UI() { return session.Game()->UI(); }
    GamePlayController& Controller() { return session.Controller(); }
    // Looks the popup up and dereferences it, shown or not. Tests use it before the bonus to read
    // the closed state of the safe.
    FortuneWhellPopup& Wheel() { return *UI().GetPopup<FortuneWhellPopup>(); }
    // Waits out the intro. The limit of 60 * 20 turns is 20 s at 60 steps a second, beyond the
    // intro's length: the street takes over at 8.5 s and the page follows 1.5 s after the car
    // stops.
    void EnterGame()
    {
        ASSERT_TRUE(session.RunUntil([&] { return session.Page().IsShown(); }, 60 * 20));
    }
    // Ten picks: three hits pay nothing, so three bonus balls open the wheel at once.
    void TriggerWheel()
    {
        // An assertion that fails in a helper leaves only the helper, so callers test
        // HasFatalFailure() after TriggerWheel() before they touch the wheel.
        EnterGame();
        ASSERT_TRUE(session.Pick({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        // The first list is the draw, the second the bonus balls. Balls 1, 2 and 3 are in both, so
        // all three bonus balls really fall during the round.
        session.Script({KenoSession::DrawWith({1, 2, 3}), {1, 2, 3}, {}, std::nullopt});
        ASSERT_TRUE(session.PlayAndAwaitDraw(session.def.paths.play));
        // The twentieth ball goes at 19 * 0.2 = 3.8 s, and the bonus banner is up right then,
        // without waiting for that ball to land. The extra 0.05 s steps over the frame in which it
        // happens.
        session.Advance(3.8f + 0.05f);
        EXPECT_TRUE(UI().GetPopup<TriggerBonusPopup>()->IsShown());
        EXPECT_FALSE(UI().GetPopup<MaximumWinPopup>()->IsShown());
        // The payout lists are asked for again, for the current bet.
        EXPECT_EQ(session.BodiesOf("getWheelOfFortunePayouts").size(), 2u);
        // The banner has faded out 4.5 s after it came up, and only then does the wheel page show.
        // Its safe and door need about 5 s more before the spin button can be used, hence the
        // separate wait of up to 6 s for WheelReady.
        session.Advance(4.6f);
        ASSERT_TRUE(Wheel().IsShown());
        ASSERT_TRUE(session.RunUntil([&] { return WheelReady(Wheel()); }, 60 * 6));
    }
    // Queues the segments on which the next spins stop, in order. The numbers are positions on the
    // wheel and not its values: with segments 0, 1, 100, 200, 500 and so on, 3 stands for 200, 0
    // for another spin and 1 for the catch.
    void ScriptWheel(std::initializer_list<int> segments)
    {
        session.standin.server->State().With([&](Standin::StateData& d) {
            for (int s : segments) d.scriptedKenoWheel["keno-2"].push_back(s);
        });
    }
    // Returns whether the press reached the button, so a test can also use it to show that the
    // button is out of reach while the wheel turns.
    bool Spin() { return session.ClickIn(Wheel(), "Panel_FortuneWheel/Button_SpinWheel"); }
    // The wheel has stopped on the catch: the vault's sound plays as it opens.
    bool StoppedOnTheCatch() const { return session.SoundPlaying("BreakTheBank"); }

    KenoSession session;
};

TEST_F(VamriThessik, TheIntroLeadsIntoTheGameAndThePayoutListsDoNotHoldTheStartBack)
{
    // The game reports itself loaded exactly once, and does so while the intro page is still the
    // one on show.
    EXPECT_EQ(session.host.ReportsOf(EventType::GameLoaded).size(), 1u);
    EXPECT_TRUE(UI().GetPage<MainPage>()->IsShown());
    std::vector<std::string> types;
    for (const auto& body : session.bodies) types.push_back(body.Find("requestType")->AsString());
    // Guards the range built from the first five entries below. Only the start of the list is
    // compared, so requests after the fifth do not matter here.
    ASSERT_GE(types.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(types.begin(), types.begin() + 5),
              (std::vector<std::string>{"userInfo", "getAvailableBets", "getPayoutTable", "getWheelOfFortunePayouts",
                                        "getMinigamePayouts"}));
    // Eight seconds in, the intro is still running although the requests have long gone out: the
    // page waits for the intro's end.
    session.Advance(8.0f);
    EXPECT_FALSE(session.Page().IsShown());
    EnterGame();
    EXPECT_FALSE(UI().GetPage<MainPage>()->IsShown());
}

TEST_F(VamriThessik, TheIntroScrollsTheRoadHonksOnceAndSlowsTheStreetToTheBank)
{
    auto& intro = *UI().GetPage<MainPage>();
    ASSERT_TRUE(intro.IsShown());
    // Dereferences what Find returns, so each path has to exist in the page's hierarchy. A renamed
    // node ends the test here.
    auto at = [&](const char* path) -> Engine::Transform& { return *intro.Self()->GetTransform().Find(path); };
    Engine::Transform& street = at("SecondScene");
    std::vector<Engine::Transform*> road;
    for (const char* tile : {"FirstScene/BackGround_Road1", "FirstScene/BackGround_Road2",
                             "FirstScene/BackGround_Road3", "FirstScene/BackGround_Road4"}) {
        road.push_back(&at(tile));
    }
    // The road scrolls left at 1000 units a second; a tile that reaches the end jumps back to
    // the start in the same frame (one of the three apart does every 1.2 s).
    bool wrapped = false;
    // Ninety frames are 1.5 s, longer than the 1.2 s between two jumps, so at least one tile must
    // wrap inside the loop.
    for (int frame = 0; frame < 90; ++frame) {
        // Positions are taken before the step and compared after it, tile by tile, so a jump and
        // an ordinary move can be told apart within a single frame.
        std::vector<float> before;
        for (Engine::Transform* tile : road) before.push_back(tile->LocalPosition().x);
        session.engine.Step(1.0f / 60.0f);
        for (std::size_t i = 0; i < road.size(); ++i) {
            // One frame moves a tile 1000 / 60 = 16.7 units, so the slack of 51 lets it overshoot
            // the end by about three frames before the check fails.
            const float x = road[i]->LocalPosition().x;
            // The first tile's place is the end, the fourth's the start.
            EXPECT_GT(x, -1660.0f - 51.0f);
            // The road only moves left, so a larger x can only be the jump. The tile must then
            // stand exactly on the start, with no overshoot carried over.
            if (x > before[i]) {
                wrapped = true;
                EXPECT_FLOAT_EQ(x, 1940.0f);
            } else {
                EXPECT_NEAR(before[i] - x, 1000.0f / 60.0f, 0.5f);
            }
        }
    }
    EXPECT_TRUE(wrapped);
    // The horn as the car comes to the second mark, and only then.
    session.Advance(3.9f - 1.5f);
    // The loop above has used 1.5 s, so the clock stands at 3.9 s here and at 4.6 s after the next
    // advance. The horn has to begin between the two.
    EXPECT_FALSE(session.SoundPlaying("BonusBall"));
    session.Advance(0.7f);
    // The horn plays under the same sound name as a landed bonus ball, which another test listens
    // for. No round has been played here, so it can only be the car.
    EXPECT_TRUE(session.SoundPlaying("BonusBall"));
    // At 8.5 s the street takes over; the road stops and the car passes the mark again in
    // silence.
    session.Advance(8.5f - 4.6f + 0.05f);
    // The clock is at 8.55 s, just after the change to the street. From here the road must not
    // move at all, hence the exact comparison a second later.
    const float stoppedAt = road[0]->LocalPosition().x;
    session.Advance(1.0f);
    EXPECT_FLOAT_EQ(road[0]->LocalPosition().x, stoppedAt);
    EXPECT_FALSE(session.SoundPlaying("BonusBall"));
    // The street slows as it comes near and stops within 350 units of its place.
    float lastStep = 0.0f;
    // The predicate steps the engine itself and reads x on both sides of that step. This makes
    // lastStep the travel of a single frame, whatever steps RunUntil adds between two calls.
    ASSERT_TRUE(session.RunUntil([&] {
        const float x = street.LocalPosition().x;
        session.engine.Step(1.0f / 60.0f);
        lastStep = x - street.LocalPosition().x;
        return std::abs(street.LocalPosition().x) < 350.0f;
    }));
    // Below 10 units a frame is less than 600 units a second, well under the road's 16.7 units a
    // frame. A street that stopped at full speed would fail here.
    EXPECT_LT(lastStep, 10.0f);
    // With the limit of 350 above, this pins the stop to the band from 300 to 350 units: the
    // street halts short of its place and does not run on to 0.
    EXPECT_GT(street.LocalPosition().x, 300.0f);
    const float parked = street.LocalPosition().x;
    auto* wheel = at("BackGround_Limo/Wheel_Rear").GetSceneObject().GetComponent<Engine::Animation>();
    // Stopping the street is not enough to park the car: its wheel animation and the car's own
    // animator have to be off as well, or it would go on driving on the spot.
    EXPECT_FALSE(Engine::AnimatorTestAccess::IsPlaying(*wheel));
    EXPECT_FALSE(at("BackGround_Limo").GetSceneObject().GetComponent<Engine::Animator>()->Enabled());
    // The game follows 1.5 s after the car has stopped.
    session.Advance(1.4f);
    // 1.4 s after the stop is still too early and 1.55 s is past the 1.5 s wait. The street's x is
    // compared exactly, as it must not creep during the pause.
    EXPECT_FALSE(session.Page().IsShown());
    EXPECT_FLOAT_EQ(street.LocalPosition().x, parked);
    session.Advance(0.15f);
    EXPECT_TRUE(session.Page().IsShown());
    EXPECT_FALSE(intro.IsShown());
}

// Follows the first ball, a miss, through its flight and its change to an "X", and then the same
// round through to its win popup.
TEST_F(VamriThessik, BallsLandAfterTwoLegsAndAMissShowsX)
{
    EnterGame();
    ASSERT_TRUE(session.Pick({4, 17, 33, 60}));
    // Ball 80 is not picked and comes first, so the ball watched from 0 s is the miss. The next
    // four are the four picks, which makes the round pay.
    session.Script({KenoSession::DrawWith({80, 4, 17, 33, 60}), {70}, {}, std::nullopt});
    ASSERT_TRUE(session.PlayAndAwaitDraw(session.def.paths.play));
    const Engine::JsonValue bet = session.BodiesOf("bet").back();
    // The count of fields is checked together with the missing freeBet, so a field added to an
    // ordinary bet fails here even if nothing else looks at it.
    EXPECT_EQ(bet.Size(), 12u);
    EXPECT_EQ(bet.Find("freeBet"), nullptr);
    Engine::SceneObject* first = session.Balls().front().Get();
    // The first ball goes at 0 s and lands at 1.5 s. At 1.4 s it must still show its number and at
    // 1.55 s the "X".
    session.Advance(1.4f);
    EXPECT_EQ(session.engine.Ui().ReadText(first->Path()).Value(), "80");
    session.Advance(0.15f);
    EXPECT_EQ(session.engine.Ui().ReadText(first->Path()).Value(), "X");
    // The "X" grows in from a tenth of its size while it turns once.
    Engine::Transform& mark = *first->GetTransform().Find("Text_Value");
    // Read 0.05 s after the landing, when the mark has hardly grown from 0.1. At 0.55 s it must be
    // past 0.4 and visibly turned, and at 1.1 s at its full size.
    EXPECT_LT(mark.LocalScale().x, 0.4f);
    session.Advance(0.5f);
    EXPECT_GT(mark.LocalScale().x, 0.4f);
    EXPECT_GT(std::abs(mark.LocalEulerAngles().z), 10.0f);
    session.Advance(0.55f);
    EXPECT_FLOAT_EQ(mark.LocalScale().x, 1.0f);
    // Four hits of four picks pay 50: drawn 2 s after the last ball, shown 1 s later.
    auto* popup = UI().GetPopup<MaximumWinPopup>();
    // The clock is at 2.6 s, so this goes to 3.8 + 2.0 + 0.05 = 5.85 s: the popup has been drawn
    // but is not yet shown, and its sound waits with it. One more second passes the 6.8 s at which
    // both begin.
    session.Advance(3.8f - 2.6f + 2.0f + 0.05f);
    EXPECT_FALSE(popup->IsShown());
    EXPECT_FALSE(session.SoundPlaying("MaxWin"));
    session.Advance(1.0f);
    EXPECT_TRUE(popup->IsShown());
    EXPECT_TRUE(session.SoundPlaying("MaxWin"));
    EXPECT_EQ(session.TextIn(*popup, session.def.paths.winPopupAmount), "50");
}

TEST_F(VamriThessik, EachBallReportsItsLandingOnceWhenItStandsOnItsCell)
{
    using Tarvolim::Shell::Testing::TIMELINE_FRAME;
    using Tarvolim::Shell::Testing::TIMELINE_NEAR;
    EnterGame();
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    // One round per screen: the canvas scales the page, and with it every world position.
    struct Screen {
        int width;
        int height;
    };
    for (const Screen screen : {Screen{1920, 1080}, Screen{1366, 768}, Screen{2560, 1080}, Screen{1280, 1024}}) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        session.engine.GetPlatform().GetScreen().SetSize(screen.width, screen.height);
        // Six frames at the new size let the page take its new scale before the round starts,
        // since ball and cell positions are compared in world space.
        session.Advance(0.1f);
        // One hit, which pays nothing: no popup holds the next round back.
        session.Script({KenoSession::DrawWith({80, 2}), {}, {}, std::nullopt});
        ASSERT_TRUE(session.PlayAndAwaitDraw(session.def.paths.play));
        // Per ball, in draw order: when it reported its landing (seconds after the answer)
        // and how far it then stood from its cell.
        struct Landing {
            // The time is a reading of t when the event fires, and the distance is measured in
            // that same call, so a ball that reports early is caught away from its cell.
            float at;
            float distance;
        };
        // The callbacks keep the index k and not a pointer to their entry, because the outer
        // vector grows with every new ball and may move its elements.
        std::vector<std::vector<Landing>> landings;
        // Declared after landings, so the connections are dropped first and no callback outlives
        // the vector it writes to.
        std::vector<Engine::ScopedConnection> listening;
        float t = 0.0f;
        const std::vector<int> drawn = KenoSession::DrawWith({80, 2});
        // Connects to the balls that have appeared since the last call. The balls come one by one,
        // so it runs before each step; a ball seen one frame late is still heard, as its landing
        // is 1.5 s away.
        auto listen = [&] {
            const auto& balls = session.Balls();
            while (listening.size() < balls.size()) {
                // Copied into the callback by value, since listening.size() has moved on by the
                // time the ball lands. The ball's place in the draw also gives its cell, through
                // drawn[k].
                const std::size_t k = listening.size();
                Engine::SceneObject* ball = balls[k].Get();
                ASSERT_NE(ball, nullptr);
                auto* landing = ball->GetComponent<BallAnimationContorller>();
                ASSERT_NE(landing, nullptr);
                landings.emplace_back();
                listening.push_back(landing->OnBallInEndPositionEvent.Connect([&, k, ball] {
                    const Engine::Vector3 cell = Controller().Cell(drawn[k])->Object()->GetTransform().Position();
                    landings[k].push_back({t, Engine::Vector3::Distance(ball->GetTransform().Position(), cell)});
                }));
            }
        };
        // The last of 20 balls goes at 3.8 s and lands 1.5 s later; watch well past that.
        for (int frame = 0; t <= 3.8f + 1.5f + 1.0f; ++frame) {
            listen();
            // The assertions in listen only return from the lambda, so the test has to stop itself
            // here.
            ASSERT_FALSE(HasFatalFailure());
            session.engine.Step(TIMELINE_FRAME);
            // Worked out from the frame number and not summed up, so rounding does not build up
            // over the 6.3 s. It is set after the step, so a callback reads the time at which its
            // frame began, and the tolerance covers that.
            t = static_cast<float>(frame + 1) * TIMELINE_FRAME;
        }
        ASSERT_EQ(landings.size(), 20u);
        // Ball 0 is expected at 1.5 s and ball 19 at 3.8 + 1.5 = 5.3 s. The loop has watched for
        // another second after that, so a second report from any ball would show up in the count.
        for (std::size_t k = 0; k < landings.size(); ++k) {
            SCOPED_TRACE("ball " + std::to_string(k));
            ASSERT_EQ(landings[k].size(), 1u);
            // Launched 0.2 s after the one before, it lands 0.5 s + 1 s later, on its cell.
            EXPECT_NEAR(landings[k][0].at, 0.2f * static_cast<float>(k) + 1.5f, TIMELINE_NEAR);
            EXPECT_LT(landings[k][0].distance, 1e-3f);
        }
        // The round ends 2 s + 1 s after the last ball's launch.
        session.Advance(1.0f);
        // The clock is now past 7.3 s and the round ended at 6.8 s, so the next screen size starts
        // from an idle board.
        ASSERT_TRUE(Controller().EndedSpining());
    }
}

// A bundle whose ball template lacks the landing component: each ball says so in the log and
// lands when its flight ends.
TEST(VamriThessikBundle, ABallWithoutItsLandingComponentIsLoggedAndLandsWhenItsFlightEnds)
{
    namespace fs = std::filesystem;
    // The bundle is looked up from the source tree given in the environment, or from the working
    // directory when the variable is not set.
    const char* dir = std::getenv("CASINO_SOURCE_DIR");
    const fs::path sources = fs::path(dir ? dir : ".") / "tools/standin/bundles/keno_vamri_thessik";
    // The process number in the name keeps test runs that go on side by side from sharing one
    // copy.
    const fs::path copy = fs::temp_directory_path() / ("vamri-without-landing-" + std::to_string(::getpid()));
    // Starts from an empty place, so no file of an older copy mixes in. Removing a directory that
    // is not there does nothing.
    fs::remove_all(copy);
    fs::copy(sources, copy, fs::copy_options::recursive);
    const fs::path ball = copy / "data/prefabs/ui/winball.json";
    std::ifstream in(ball);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string landing = "Tarvolim.KenoVamriThessik.BallAnimationContorller";
    const std::size_t at = text.find(landing);
    ASSERT_NE(at, std::string::npos);
    // Swaps one component name for another, so the template stays valid JSON and only the landing
    // component is gone. The stream is a temporary: it is flushed and closed at the end of this
    // statement, before the session reads the file.
    std::ofstream(ball) << text.replace(at, landing.size(), "CanvasGroup");
    Engine::LogCapture log;
    {
        // The session lives in its own block so that it is gone before the copied bundle is
        // deleted. The log capture stands outside the block and was set up first, so it sees the
        // session from its start.
        KenoSession session("vamri-without-landing", KenoVamriThessikDef(), copy.string(), &RegisterKenoVamriThessik);
        ASSERT_EQ(session.error, "");
        ASSERT_TRUE(session.StartGame());
        ASSERT_TRUE(session.RunUntil([&] { return session.Page().IsShown(); }, 60 * 20));
        ASSERT_TRUE(session.Pick({4, 17, 33, 60}));
        session.Script({KenoSession::DrawWith({80, 4}), {}, {}, std::nullopt});
        ASSERT_TRUE(session.PlayAndAwaitDraw(session.def.paths.play));
        Engine::SceneObject* first = session.Balls().front().Get();
        // Shows that the edit took effect; without this the timing checks below could pass on an
        // ordinary ball.
        EXPECT_EQ(first->GetComponent<BallAnimationContorller>(), nullptr);
        EXPECT_TRUE(LogContains(log, "the drawn ball 80 has no BallAnimationContorller", Engine::LogLevel::Error));
        // The same two moments as for a ball with its component: the number at 1.4 s, the "X" at
        // 1.55 s. The missing part costs a log entry but does not change what the player sees.
        session.Advance(1.4f);
        EXPECT_EQ(session.engine.Ui().ReadText(first->Path()).Value(), "80");
        session.Advance(0.15f);
        EXPECT_EQ(session.engine.Ui().ReadText(first->Path()).Value(), "X");
    }
    fs::remove_all(copy);
}

// Separates two moments of a round's end: EndedSpining() turns true first, and OnSpinEndedEvent
// follows a second later and gives the buttons back.
TEST_F(VamriThessik, AFailedRoundUnderAutobetEndsASecondLaterAndAutobetStops)
{
    EnterGame();
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    // The draw lists stay empty because the raw answer in the last place is sent in their stead.
    // The round queued after it must stay unused until autobet is pressed again.
    session.Script({{}, {}, {}, std::string(R"({"resultJson":{"status":false}})")});
    session.Script({KenoSession::DrawWith({50}), {80}, {}, std::nullopt});
    ASSERT_TRUE(session.ClickIn(session.Page(), session.def.paths.autoBet));
    // Waiting for the bet as well matters, since EndedSpining() may already be true before the
    // round has begun.
    ASSERT_TRUE(session.RunUntil([&] { return Controller().EndedSpining() && session.BodiesOf("bet").size() == 1u; }));
    EXPECT_FALSE(Controller().IsAutoSpin());
    Engine::SceneObject& cover = session.Page().FindTransform(session.def.paths.placeholder)->GetSceneObject();
    int ended = 0;
    Engine::ScopedConnection watch = Controller().OnSpinEndedEvent.Connect([&] { ++ended; });
    // At 0.9 s the event has not fired and play is still off; at 1.05 s it has fired exactly once.
    // The connection counts, so a doubled event would fail too.
    session.Advance(0.9f);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(session.Interactable(session.def.paths.play));
    session.Advance(0.15f);
    EXPECT_EQ(ended, 1);
    // Autobet is off: the board is uncovered and play and autobet are back.
    EXPECT_FALSE(cover.ActiveSelf());
    EXPECT_TRUE(session.Interactable(session.def.paths.play));
    EXPECT_TRUE(session.Interactable(session.def.paths.autoBet));
    // Autobet normally bets again a second after the buttons return, so ten quiet seconds show
    // that it has stopped and is not merely waiting.
    session.Advance(10.0f);
    EXPECT_EQ(session.BodiesOf("bet").size(), 1u);
    // Autobet pressed again plays the next round.
    ASSERT_TRUE(session.PlayAndAwaitDraw(session.def.paths.autoBet));
    EXPECT_TRUE(Controller().IsAutoSpin());
}

// Runs the game's fixture once for each failing bet of the shared list, so a case added to that
// list is tested here without a change.
struct VamriThessikFailingBets : VamriThessik, ::testing::WithParamInterface<KenoTesting::FailingBet> {};

TEST_P(VamriThessikFailingBets, UnderAutobetSendNoRoundWithoutAPress)
{
    EnterGame();
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    // The checks themselves sit in the session and take the failure as their argument. This test
    // only brings the game to a board with four picks, from which autobet can be pressed.
    session.ExpectOneBetForEachPressAfterAFailure(GetParam());
}

TEST_P(VamriThessikFailingBets, UnderAutobetSayTheRoundWasNotPlayedAndGoOnWithAPress)
{
    EnterGame();
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    session.ExpectAWordAndAWayOnAfterAFailedAutobetRound(GetParam());
}

// Names each run after its case. Googletest takes only letters, digits and underscores there, and
// the names must differ.
INSTANTIATE_TEST_SUITE_P(VamriThessik, VamriThessikFailingBets, ::testing::ValuesIn(KenoTesting::FailingBets()),
                         [](const auto& param) { return std::string(param.param.name); });

// The round is over 2 s after its last ball and gives the buttons back a second later. A balance
// refresh that answers in that second turns play on: the round it starts is the only one, and
// the second's end neither schedules autobet's next round under it nor gives its buttons back.
TEST_F(VamriThessik, PlayStartedByABalanceRefreshAsAnAutobetRoundEndsIsTheOnlyRound)
{
    EnterGame();
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    // One ball without a hit, then a full draw without one.
    session.Script({{70}, {80}, {}, std::nullopt});
    session.Script({KenoSession::DrawWith({}), {80}, {}, std::nullopt});
    session.Script({KenoSession::DrawWith({}), {80}, {}, std::nullopt});
    ASSERT_TRUE(session.PlayAndAwaitDraw(session.def.paths.autoBet));
    // The first round has a single ball, launched at 0 s, so it is over at 2 s and gives the
    // buttons back at 3 s. The clock is at 2.1 s, inside that second.
    session.Advance(2.0f + 0.1f);
    ASSERT_TRUE(Controller().EndedSpining());
    EXPECT_FALSE(session.Interactable(session.def.paths.play));
    Tarvolim::Ondrith::Common::GameHolderTool::SetGameAction(EventType::PurchaseSuccess);
    // Thirty turns are half a second, so play must come on by about 2.6 s, before the old round's
    // second has run out. A longer limit would also accept the ordinary return of the buttons.
    ASSERT_TRUE(session.RunUntil([&] { return session.Interactable(session.def.paths.play); }, 30));
    ASSERT_TRUE(session.PlayAndAwaitDraw(session.def.paths.play));
    EXPECT_TRUE(Controller().IsAutoSpin());
    // The round's 20 balls go in 3.8 s and it is over 2 s later: until then no other bet goes
    // and play stays off.
    int betDuringTheRound = -1;
    int playDuringTheRound = -1;
    // 342 frames, or 5.7 s, stop 0.1 s before the new round is over at 5.8 s. The old round's
    // second runs out early in this stretch, which is when a stray bet or a button turned on too
    // soon would show.
    for (int frame = 0; frame < static_cast<int>((3.8f + 2.0f - 0.1f) * 60.0f); ++frame) {
        session.engine.Step(1.0f / 60.0f);
        // Keeps the first frame in which the rule is broken, with -1 for none, so a failure tells
        // when it happened and is reported once and not on every later frame.
        if (betDuringTheRound < 0 && session.BodiesOf("bet").size() != 2u) betDuringTheRound = frame;
        if (playDuringTheRound < 0 && session.Interactable(session.def.paths.play)) playDuringTheRound = frame;
    }
    EXPECT_EQ(betDuringTheRound, -1);
    EXPECT_EQ(playDuringTheRound, -1);
    EXPECT_FALSE(Controller().EndedSpining());
    // The 5.7 s of the loop and this 0.2 s pass the 5.8 s at which the new round is over, so it
    // ends on its own time.
    session.Advance(0.2f);
    EXPECT_TRUE(Controller().EndedSpining());
    // Autobet goes on from that round's end: its buttons a second later, the next round 1 s on.
    EXPECT_TRUE(session.RunUntil([&] { return session.BodiesOf("bet").size() == 3u; }, 60 * 3));
}

TEST_F(VamriThessik, BallsNotKeptSlideAwayAfterTheLastHasLanded)
{
    // One draw and the number of balls that should still stand after it, so both outcomes run
    // through the same steps.
    struct Case {
        const char* name;
        std::vector<int> draw;
        std::size_t kept;
    };
    // Four picks: three hits pay, one hit does not.
    const Case cases[] = {
        {"a round without reward: every ball goes", KenoSession::DrawWith({1}), 0},
        {"a paying round: the hits stay", KenoSession::DrawWith({1, 2, 3}), 3},
    };
    EnterGame();
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Script({c.draw, {80}, {}, std::nullopt});
        ASSERT_TRUE(session.PlayAndAwaitDraw(session.def.paths.play));
        auto live = [&] { return session.BallsStanding(); };
        // The last ball goes 3.8 s after the answer and lands 1.5 s later.
        session.Advance(3.8f + 1.5f + 1.05f);
        // At 3.8 + 1.5 + 1.05 = 6.35 s the last ball has landed and nothing has gone yet. The
        // slide starts 1.1 s after that landing, and by 6.65 s only the kept balls may be left.
        EXPECT_EQ(live(), 20u);
        session.Advance(0.3f);
        EXPECT_EQ(live(), c.kept);
        ASSERT_TRUE(session.RunUntil([&] { return Controller().EndedSpining(); }));
        session.Advance(1.5f);
        // Only the paying case draws the popup. It shows a second after the round is over, which
        // the 1.5 s above allow for, and it has to be closed before the board can be used.
        if (auto* popup = UI().GetPopup<MaximumWinPopup>(); popup->IsShown()) {
            ASSERT_TRUE(session.ClickIn(*popup, session.def.paths.winPopupClose));
        }
        // The click is the predicate, so it is tried again until the button takes it. Quick picks
        // and clear then empty the board, and the same four numbers are picked for the next case.
        ASSERT_TRUE(session.RunUntil([&] { return session.ClickIn(session.Page(), session.def.paths.quickPicks); }));
        ASSERT_TRUE(session.ClickIn(session.Page(), session.def.paths.clearCards));
        ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    }
}

TEST_F(VamriThessik, TheBallAreasBorderStaysWhileOldBallsAreCleared)
{
    // Four picks, three hits: the hits stay, so the ball area holds six children and each
    // starter waits 0.8 s before it clears them.
    EnterGame();
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    session.Script({KenoSession::DrawWith({1, 2, 3}), {80}, {}, std::nullopt});
    ASSERT_TRUE(session.PlayAndAwaitDraw(session.def.paths.play));
    ASSERT_TRUE(session.RunUntil([&] { return Controller().EndedSpining() && session.Balls().size() == 20u; }));
    ASSERT_TRUE(session.RunUntil([&] { return UI().GetPopup<MaximumWinPopup>()->IsShown(); }));
    ASSERT_TRUE(session.ClickIn(*UI().GetPopup<MaximumWinPopup>(), session.def.paths.winPopupClose));
    Engine::Transform* border = session.Page().FindTransform("Panel_Down/Interactive_Elements/Border3");
    ASSERT_NE(border, nullptr);
    // Looks every 0.1 s and once more at the end, so a border that is hidden for a moment and then
    // restored still fails. The span of 1 s used below covers the 0.8 s wait and the clearing
    // after it.
    auto shownThrough = [&](float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.1f) {
            if (!border->GetSceneObject().ActiveSelf()) return false;
            session.Advance(0.1f);
        }
        return border->GetSceneObject().ActiveSelf();
    };
    ASSERT_TRUE(session.RunUntil([&] { return session.ClickIn(session.Page(), session.def.paths.quickPicks); }));
    EXPECT_TRUE(shownThrough(1.0f)) << "quick picks";
    ASSERT_TRUE(session.ClickIn(session.Page(), session.def.paths.clearCards));
    EXPECT_TRUE(shownThrough(1.0f)) << "clear";
}

TEST_F(VamriThessik, APickPlaysOneOfFourSoundsAndTakesTheLastRoundsBallsAway)
{
    EnterGame();
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    session.Script({KenoSession::DrawWith({1, 2, 3}), {80}, {}, std::nullopt});
    ASSERT_TRUE(session.PlayAndAwaitDraw(session.def.paths.play));
    ASSERT_TRUE(session.RunUntil([&] { return Controller().EndedSpining() && session.Balls().size() == 20u; }));
    ASSERT_TRUE(session.RunUntil([&] { return UI().GetPopup<MaximumWinPopup>()->IsShown(); }));
    ASSERT_TRUE(session.ClickIn(*UI().GetPopup<MaximumWinPopup>(), session.def.paths.winPopupClose));
    ASSERT_TRUE(
        session.RunUntil([&] { return session.ClickIn(session.Page(), session.def.paths.board + "/Cell_40"); }));
    // Checked with no time in between: the old balls are gone with the pick itself and do not
    // slide away first.
    EXPECT_EQ(session.BallsStanding(), 0u);
    int playing = 0;
    // Each sound that plays adds one. Which of the four it is does not matter, but silence and two
    // at once both fail.
    for (const char* sound : {"Check1", "Check2", "Check3", "Check4"}) playing += session.SoundPlaying(sound);
    EXPECT_EQ(playing, 1);
}

TEST_F(VamriThessik, TheDrumComesInForARoundAndALandedBonusBallLightsAnIcon)
{
    EnterGame();
    GamePage& page = session.Page();
    Engine::Transform& drum = *page.FindTransform("Panel_Down/Lototron");
    // The drum's two places are read from marker nodes of the page, so the test holds when the
    // layout moves them.
    const Engine::Vector3 in = page.FindTransform("Panel_Down/Lototron_Active")->Position();
    const Engine::Vector3 out = page.FindTransform("Panel_Down/Lototron_InActive")->Position();
    // An icon lights by enabling its image, not by activating the object, so the component's flag
    // is what counts.
    auto icon = [&](int n) {
        return page
            .FindTransform("Panel_Right/Panel_BonusTrigger/Image_Header/Image_StarBg" + std::to_string(n) +
                           "/Image_Star")
            ->GetSceneObject()
            .GetComponent<Engine::Image>()
            ->Enabled();
    };
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    // Two bonus balls, the second ball of the draw the first of them.
    session.Script({KenoSession::DrawWith({80, 1, 2}), {1, 2}, {}, std::nullopt});
    ASSERT_TRUE(session.PlayAndAwaitDraw(session.def.paths.play));
    session.Advance(1.05f);
    // At 1.05 s the drum has finished sliding in, well before the first ball lands at 1.5 s.
    EXPECT_NEAR(drum.Position().y, in.y, 0.5f);
    NumberElement& cell = *Controller().Cell(1);
    Engine::SceneObject* bonusBall = session.Balls()[1].Get();
    // Ball 1 goes at 0.2 s and lands at 1.7 s.
    session.Advance(1.7f - 1.05f - 0.1f);
    // The clock is at 1.6 s, 0.1 s before ball 1 lands. Nothing may light at the launch: the icon
    // and the cell's mark both wait for the landing.
    EXPECT_FALSE(icon(1));
    EXPECT_FALSE(KenoSession::MarkShown(cell, "Image_BonusElement"));
    EXPECT_TRUE(bonusBall->ActiveSelf());
    session.Advance(0.2f);
    EXPECT_TRUE(icon(1));
    EXPECT_FALSE(icon(2));
    EXPECT_TRUE(KenoSession::MarkShown(cell, "Image_BonusElement"));
    // On landing the cell's own mark takes the ball's place, so the ball is hidden in the same
    // moment and the two are not drawn over each other.
    EXPECT_FALSE(bonusBall->ActiveSelf());
    EXPECT_TRUE(session.SoundPlaying("BonusBall"));
    // The clock reaches 2.0 s. Ball 2 went at 0.4 s and landed at 1.9 s, so the second icon is
    // lit.
    session.Advance(0.2f);
    EXPECT_TRUE(icon(2));
    // The last ball goes at 3.8 s: the drum slides out over a second; the icons stay.
    session.Advance(3.8f - 2.0f + 1.05f);
    // The clock is at 4.85 s, a second and a little after the last launch, so the drum has left
    // while the last balls are still in the air.
    EXPECT_NEAR(drum.Position().y, out.y, 0.5f);
    session.Advance(1.5f);
    EXPECT_TRUE(icon(1) && icon(2));
    EXPECT_FALSE(icon(3));
}

// Takes the longest way through the bonus: a free second spin, the catch, two bags in the vault,
// the win popup and back to a board that can be played.
TEST_F(VamriThessik, SpinAgainRaisesTheMultiplierAndACatchOpensTheVaultOnce)
{
    // Segment 0 gives another spin and segment 1 is the catch, so two spins are enough for both
    // branches.
    ScriptWheel({0, 1});
    TriggerWheel();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(WheelSegments(Wheel()), (std::vector<int>{0, 1, 100, 200, 500, 1000, 2000, 5000}));
    ASSERT_TRUE(Spin());
    EXPECT_FALSE(Spin()); // hidden while it turns
    ASSERT_TRUE(session.RunUntil([&] { return WheelReady(Wheel()); }, 60 * 30));
    EXPECT_EQ(WheelMultiplier(Wheel()), "x2");
    EXPECT_TRUE(UI().GetPopup<FortuneWeelMultiplierPopup>()->IsShown());
    EXPECT_EQ(session.TextIn(*UI().GetPopup<FortuneWeelMultiplierPopup>(), "Panel2/Text_Value"), "x2");
    ASSERT_TRUE(session.ClickIn(*UI().GetPopup<FortuneWeelMultiplierPopup>(), "Panel2/Button_Close"));
    ASSERT_TRUE(Spin());
    // The raised multiplier has to go out with the next spin, as the server works out the result
    // from what it is sent.
    EXPECT_EQ(session.BodiesOf("calculateWheelOfFortune").back().Find("multiplier")->AsInt64(), 2);
    ASSERT_TRUE(session.RunUntil([&] { return StoppedOnTheCatch(); }, 60 * 30));
    session.Advance(5.1f);
    // Inside the vault the safe and its door come three times closer.
    Engine::Transform& safe = *Wheel().Self()->GetTransform().Find("Panel_Safe");
    // 5.1 s after the stop the vault has not yet moved in, so the scale is still 1. Five seconds
    // later both the safe and its door must stand at 3.
    EXPECT_FLOAT_EQ(safe.LocalScale().x, 1.0f);
    session.Advance(3.0f + 2.0f);
    EXPECT_FLOAT_EQ(safe.LocalScale().x, 3.0f);
    EXPECT_FLOAT_EQ(Wheel().Self()->GetTransform().Find("Panel_VaultDoor")->LocalScale().x, 3.0f);
    // Read before any bag is picked, in the order of the bags, so the expected reward can be
    // worked out from the labels.
    const std::vector<int> values = VaultValues(Wheel());
    ASSERT_TRUE(session.ClickIn(Wheel(), "Panel_Items/Content/Bag_1"));
    ASSERT_TRUE(session.ClickIn(Wheel(), "Panel_Items/Content/Bag_4"));
    const Engine::JsonValue vault = session.BodiesOf("calculateMinigame").back();
    ASSERT_EQ(vault.Find("minigameSelection")->Size(), 2u);
    // The plain sum of the two bags is expected, although the wheel was at x2 when it stopped on
    // the catch.
    const std::int64_t reward = values[1] + values[4];
    ASSERT_TRUE(session.RunUntil([&] { return UI().GetPopup<MaximumWinPopup>()->IsShown(); }, 60 * 20));
    EXPECT_FLOAT_EQ(safe.LocalScale().x, 1.0f);
    EXPECT_EQ(session.TextIn(*UI().GetPopup<MaximumWinPopup>(), session.def.paths.winPopupAmount),
              std::to_string(reward));
    EXPECT_EQ(session.StandinPlayer().winBalance, reward);
    EXPECT_DOUBLE_EQ(KenoTesting::Services(*session.Game()).player->TotalWinMoney(), static_cast<double>(reward));
    ASSERT_TRUE(session.ClickIn(*UI().GetPopup<MaximumWinPopup>(), "Panel2/Button_Close"));
    ASSERT_TRUE(session.RunUntil([&] { return !Wheel().IsShown(); }, 60 * 10));
    // Long enough for a second banner to come up if the result popup were taken for a new bonus.
    // The two wheel requests counted below are the two spins pressed above.
    session.Advance(6.0f);
    // The bonus ran once: its own result popup started no second one.
    EXPECT_FALSE(UI().GetPopup<TriggerBonusPopup>()->IsShown());
    EXPECT_EQ(session.BodiesOf("calculateWheelOfFortune").size(), 2u);
    EXPECT_FALSE(Controller().IsBonusGameStarted());
    EXPECT_TRUE(session.ClickIn(session.Page(), session.def.paths.play));
}

TEST_F(VamriThessik, TheSafeOpensOnTheWheelWithOneTurnedLabelPerSegment)
{
    auto x = [&](const char* path) { return Wheel().Self()->GetTransform().Find(path)->LocalPosition().x; };
    // Read before any round, when the walls and the door stand 1200 units out to the sides. They
    // must already be there, so that they can slide in when the wheel page shows.
    EXPECT_FLOAT_EQ(x("Panel_Safe/Image_Right"), 1200.0f);
    EXPECT_FLOAT_EQ(x("Panel_Safe/Image_Left"), -1200.0f);
    EXPECT_FLOAT_EQ(x("Panel_VaultDoor/Image_Door"), 1200.0f);
    EnterGame();
    ASSERT_TRUE(session.Pick({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    session.Script({KenoSession::DrawWith({1, 2, 3}), {1, 2, 3}, {}, std::nullopt});
    ASSERT_TRUE(session.PlayAndAwaitDraw(session.def.paths.play));
    ASSERT_TRUE(session.RunUntil([&] { return Wheel().IsShown(); }, 60 * 12));
    // The safe shows at once, above the game.
    EXPECT_FLOAT_EQ(Wheel().Self()->GetComponent<Engine::CanvasGroup>()->alpha, 1.0f);
    EXPECT_EQ(Wheel().Self()->GetComponent<Engine::Canvas>()->sortingOrder, 1002);
    auto* door = Wheel()
                     .Self()
                     ->GetTransform()
                     .Find("Panel_VaultDoor/Image_Door")
                     ->GetSceneObject()
                     .GetComponent<Engine::Animator>();
    session.Advance(1.05f);
    // After 1.05 s the walls and the door have reached their places. The left wall ends at -150
    // and not at 0, so the two sides are not mirror images.
    EXPECT_FLOAT_EQ(x("Panel_Safe/Image_Right"), 0.0f);
    EXPECT_FLOAT_EQ(x("Panel_Safe/Image_Left"), -150.0f);
    EXPECT_FLOAT_EQ(x("Panel_VaultDoor/Image_Door"), 0.0f);
    EXPECT_FLOAT_EQ(x("Panel_VaultDoor/BG"), 30.0f);
    // The door's states follow in order: "Open" at 1.05 s, "VaultDoorAnimation" at 2.05 s and
    // "Reverse" at 5.05 s, after which the wheel takes a spin.
    EXPECT_EQ(Engine::AnimatorTestAccess::StateName(*door), "Open");
    session.Advance(1.0f);
    EXPECT_EQ(Engine::AnimatorTestAccess::StateName(*door), "VaultDoorAnimation");
    session.Advance(3.0f);
    EXPECT_EQ(Engine::AnimatorTestAccess::StateName(*door), "Reverse");
    ASSERT_TRUE(WheelReady(Wheel()));
    // Eight labels, each turned a segment further, none with text; the multiplier label hidden.
    Engine::Transform& wheel = *Wheel().Self()->GetTransform().Find("Panel_FortuneWheel/Image_Wheel");
    std::vector<Engine::Transform*> labels;
    for (std::size_t i = 0; i < wheel.ChildCount(); ++i) {
        Engine::Transform* child = wheel.GetChild(i);
        // The labels are found by the start of their name and must be active, which leaves out the
        // template they are made from: it stays on the wheel under the plain name, switched off.
        if (child->GetSceneObject().Name().rfind("WhellElement", 0) == 0 && child->GetSceneObject().ActiveSelf())
            labels.push_back(child);
    }
    ASSERT_EQ(labels.size(), 8u);
    // One segment is 360 / 8 = 45 degrees, so label 2 stands at 260 + 2 * 45 = 350.
    EXPECT_FLOAT_EQ(labels[0]->LocalEulerAngles().z, 260.0f);
    EXPECT_FLOAT_EQ(labels[2]->LocalEulerAngles().z, 350.0f);
    EXPECT_NEAR(labels[2]->LocalPosition().x, 20.0f, 1e-3f);
    EXPECT_NEAR(labels[2]->LocalPosition().y, 420.0f, 1e-3f);
    EXPECT_EQ(session.engine.Ui().ReadText(labels[2]->GetSceneObject().Path()).Value(), "");
    EXPECT_FALSE(wheel.Find("WhellElement")->GetSceneObject().ActiveSelf());
}

TEST_F(VamriThessik, TheNoMoneyPopupIsOrderedAboveWhileShown)
{
    auto& popup = *UI().GetPopup<NoMoneyPopup>();
    auto* canvas = popup.Self()->GetComponent<Engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    UI().DrawPopup<NoMoneyPopup>();
    EXPECT_TRUE(popup.IsShown());
    // The canvas goes up to 1002 while the popup is shown and back to 1001 when it closes. Left at
    // 1002, it would go on being ordered with the pages that are raised above the game.
    EXPECT_EQ(canvas->sortingOrder, 1002);
    ASSERT_TRUE(session.ClickIn(popup, "Panel2/Button_Close"));
    EXPECT_FALSE(popup.IsShown());
    EXPECT_EQ(canvas->sortingOrder, 1001);
}

TEST_F(VamriThessik, ThePointerFrameStepsWithTheWheelInTheColoursOfTheSegmentItFrames)
{
    ScriptWheel({3});
    TriggerWheel();
    ASSERT_FALSE(HasFatalFailure());
    Engine::Transform& frame = *Wheel().Self()->GetTransform().Find("Panel_FortuneWheel/Image_Wheel/Image_WinFrame");
    // Both colours are read anew on every call, since the frame is recoloured at each step.
    auto fill = [&] { return frame.GetSceneObject().GetComponent<Engine::Image>()->color; };
    auto outline = [&] { return frame.Find("Image")->GetSceneObject().GetComponent<Engine::Image>()->color; };
    auto rgb = [](int r, int g, int b) {
        return Engine::Color(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                             static_cast<float>(b) / 255.0f, 1.0f);
    };
    // The frame's steps, each a turn of 45 degrees.
    int steps = 0;
    float at = frame.LocalEulerAngles().z;
    // Makes a predicate that waits for the n-th step counted from the start of the spin. The count
    // and the last angle are shared by all predicates made here, so the waits below carry on from
    // one another and do not start again.
    const auto stepped = [&](int n) {
        return [&, n] {
            const float now = frame.LocalEulerAngles().z;
            if (now != at) {
                // Adding 360 before the remainder handles the wrap: from 315 to 0 gives -315 + 360
                // = 45. If the frame skipped a segment between two looks, the difference would be
                // 90 and fail.
                EXPECT_NEAR(std::fmod(now - at + 360.0f, 360.0f), 45.0f, 1e-3f);
                at = now;
                ++steps;
            }
            return steps >= n;
        };
    };
    ASSERT_TRUE(Spin());
    EXPECT_FLOAT_EQ(at, 0.0f);
    // Segments 0, 1, 100, 200, 500, ...: the first step frames segment 3 (200), the next
    // segment 4 (500).
    ASSERT_TRUE(session.RunUntil(stepped(1), 120));
    // The first step takes the frame to 45 degrees and the second to 90, and at each the two
    // colours must be those of the segment now framed, fill and outline apart.
    EXPECT_FLOAT_EQ(frame.LocalEulerAngles().z, 45.0f);
    EXPECT_TRUE(fill() == rgb(215, 217, 255));
    EXPECT_TRUE(outline() == rgb(66, 106, 255));
    EXPECT_TRUE(session.SoundPlaying("WheelSectorSpin"));
    ASSERT_TRUE(session.RunUntil(stepped(2), 120));
    EXPECT_FLOAT_EQ(frame.LocalEulerAngles().z, 90.0f);
    EXPECT_TRUE(fill() == rgb(233, 245, 255));
    EXPECT_TRUE(outline() == rgb(0, 186, 255));
    // After a whole turn of eight steps the frame starts again from its first step once the
    // wheel has come round: the ninth frames segment 3 again.
    ASSERT_TRUE(session.RunUntil(stepped(8), 600));
    const float turnedAtTheEighth = WheelAngle(Wheel());
    ASSERT_TRUE(session.RunUntil(stepped(9), 600));
    EXPECT_LT(turnedAtTheEighth, 45.0f);
    // The wheel's angle falls as it turns, so it is below 45 at the eighth step and has passed 0
    // to come in again from 360 at the ninth. The ninth step therefore belongs to a new turn.
    EXPECT_GT(WheelAngle(Wheel()), 270.0f);
    EXPECT_TRUE(fill() == rgb(215, 217, 255));
    EXPECT_TRUE(outline() == rgb(66, 106, 255));
}

TEST_F(VamriThessik, ALateWheelAnswerIsAwaitedAndItsCreditedResultShown)
{
    ScriptWheel({3});
    TriggerWheel();
    ASSERT_FALSE(HasFatalFailure());
    Standin::Fault hold;
    hold.kind = Standin::FaultKind::Delay;
    hold.requestType = "calculateWheelOfFortune";
    session.standin.server->Faults().Add(hold);
    ASSERT_TRUE(Spin());
    // Waits until the server really holds the request, so the 20 s below are spent waiting for an
    // answer and not for the request to go out.
    ASSERT_TRUE(session.RunUntil([&] { return session.standin.server->Faults().Held() >= 1; }));
    session.Advance(20.0f);
    // The wheel has no time limit of its own here: it keeps turning and no connection-lost popup
    // cuts in while the answer may still come.
    EXPECT_TRUE(WheelTurning(Wheel()));
    EXPECT_FALSE(UI().GetPopup<ConnectionLostPopup>()->IsShown());
    session.standin.server->Faults().ReleaseDelays();
    ASSERT_TRUE(session.RunUntil([&] { return UI().GetPopup<MaximumWinPopup>()->IsShown(); }, 60 * 30));
    // Segment 3 is worth 200. The late result must be shown and booked once, the same as a prompt
    // one.
    EXPECT_EQ(session.TextIn(*UI().GetPopup<MaximumWinPopup>(), session.def.paths.winPopupAmount), "200");
    EXPECT_EQ(session.StandinPlayer().winBalance, 200);
}

TEST_F(VamriThessik, AnAnswerOnNoSegmentStillShowsTheCreditedResult)
{
    TriggerWheel();
    ASSERT_FALSE(HasFatalFailure());
    Standin::Fault odd;
    odd.requestType = "calculateWheelOfFortune";
    odd.status = 200;
    // The wheel has eight segments, 0 to 7, so index 9 names none. The answer is still a success
    // with a reward of 700 that the server has credited, so that amount has to reach the player.
    odd.body = R"({"isBonus":false,"reward":700,"index":9,"currentBalance":0,"currentWinBalance":700,"status":true})";
    session.standin.server->Faults().Add(odd);
    ASSERT_TRUE(Spin());
    ASSERT_TRUE(session.RunUntil([&] { return UI().GetPopup<MaximumWinPopup>()->IsShown(); }, 60 * 30));
    EXPECT_EQ(session.TextIn(*UI().GetPopup<MaximumWinPopup>(), session.def.paths.winPopupAmount), "700");
    EXPECT_DOUBLE_EQ(KenoTesting::Services(*session.Game()).player->TotalWinMoney(), 700.0);
    EXPECT_FALSE(UI().GetPopup<ConnectionLostPopup>()->IsShown());
}

TEST_F(VamriThessik, TwoBagsOfOneValueNameTwoEntriesOfTheList)
{
    ScriptWheel({1});
    // The list asked for at the trigger holds 100 twice. The start-up asks for the list too
    // and does not wait for it, so the fault is scripted only once that answer is in.
    ASSERT_TRUE(session.RunUntil([&] {
        return std::find(session.timeline.begin(), session.timeline.end(), "answer getMinigamePayouts") !=
               session.timeline.end();
    }));
    Standin::Fault payouts;
    payouts.requestType = "getMinigamePayouts";
    payouts.status = 200;
    // The value 100 stands at positions 1 and 3 of the list, so a selection sent by the first
    // matching value would name position 1 twice.
    payouts.body = "[50,100,300,100,500,150]";
    session.standin.server->Faults().Add(payouts);
    TriggerWheel();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Spin());
    ASSERT_TRUE(session.RunUntil([&] { return StoppedOnTheCatch(); }, 60 * 30));
    session.Advance(5.1f);
    const std::vector<int> values = VaultValues(Wheel());
    // The bags are found by the value they hold, so the test does not depend on the order in which
    // the list is laid out over them.
    std::vector<std::size_t> hundreds;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] == 100) hundreds.push_back(i);
    }
    ASSERT_EQ(hundreds.size(), 2u);
    for (std::size_t bag : hundreds) {
        ASSERT_TRUE(session.ClickIn(Wheel(), "Panel_Items/Content/Bag_" + std::to_string(bag)));
    }
    const Engine::JsonValue vault = session.BodiesOf("calculateMinigame").back();
    // The selection goes out as positions in the list and not as values. The two equal bags have
    // to become two different entries.
    EXPECT_EQ(vault.Find("minigameSelection")->Dump(), "[1,3]");
    // The picked bags shine and show their values; the others are drawn disabled, values hidden.
    for (std::size_t bag = 0; bag < values.size(); ++bag) {
        SCOPED_TRACE(bag);
        Engine::Transform& item =
            *Wheel().Self()->GetTransform().Find("Panel_Items/Content/Bag_" + std::to_string(bag));
        const bool picked = values[bag] == 100;
        EXPECT_EQ(item.Find("Image_Shining")->GetSceneObject().ActiveSelf(), picked);
        EXPECT_EQ(item.Find("Panel_Info")->GetSceneObject().ActiveSelf(), picked);
        EXPECT_EQ(item.Find("Image_Disabled")->GetSceneObject().ActiveSelf(), !picked);
        EXPECT_EQ(Engine::AnimatorTestAccess::StateName(*item.GetSceneObject().GetComponent<Engine::Animator>()),
                  picked ? "BagAnimation" : "Idle");
        // Two picks are the whole choice: afterwards no bag takes a press, picked or not, so a
        // third selection cannot be sent.
        EXPECT_FALSE(session.ClickIn(Wheel(), "Panel_Items/Content/Bag_" + std::to_string(bag)));
    }
}

TEST_F(VamriThessik, AFailedVaultResultLeavesThroughTheConnectionLostPopup)
{
    ScriptWheel({1});
    TriggerWheel();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Spin());
    ASSERT_TRUE(session.RunUntil([&] { return StoppedOnTheCatch(); }, 60 * 30));
    session.Advance(5.1f);
    // Added only once the wheel has stopped on the catch and limited to the vault's request, so
    // the spin before it is answered as usual.
    Standin::Fault failure;
    failure.requestType = "calculateMinigame";
    session.standin.server->Faults().Add(failure);
    ASSERT_TRUE(session.ClickIn(Wheel(), "Panel_Items/Content/Bag_0"));
    ASSERT_TRUE(session.ClickIn(Wheel(), "Panel_Items/Content/Bag_2"));
    ASSERT_TRUE(session.RunUntil([&] { return UI().GetPopup<ConnectionLostPopup>()->IsShown(); }));
    ASSERT_TRUE(session.RunUntil([&] { return !Wheel().IsShown(); }, 60 * 10));
    // The player has to come out of the bonus even without a result, and with nothing added to the
    // winnings.
    EXPECT_FALSE(Controller().IsBonusGameStarted());
    EXPECT_EQ(session.StandinPlayer().winBalance, 0);
}

TEST_F(VamriThessik, TheRulesFindTheirPagesAndTextsUnderTheSecondPanel)
{
    EnterGame();
    ASSERT_TRUE(session.ClickIn(session.Page(), "Panel_Down/Button_Info"));
    auto& info = *UI().GetPopup<GameInfoPopup>();
    ASSERT_TRUE(info.IsShown());
    auto active = [&](const char* path) {
        return info.Self()->GetTransform().Find(path)->GetSceneObject().ActiveSelf();
    };
    EXPECT_TRUE(active("Panel2/ScrollView_Info/Viewport/Content/Page0"));
    EXPECT_FALSE(active("Panel2/ScrollView_Info/Viewport/Content/Page1"));
    // The button sits under the first panel while the pages and texts it turns sit under the
    // second, so both paths have to be right for the page to change.
    ASSERT_TRUE(session.ClickIn(info, "Panel/Button_Next"));
    EXPECT_FALSE(active("Panel2/ScrollView_Info/Viewport/Content/Page0"));
    EXPECT_TRUE(active("Panel2/ScrollView_Info/Viewport/Content/Page1"));
    EXPECT_FALSE(active("Panel2/Panel_Info/Text0"));
    EXPECT_TRUE(active("Panel2/Panel_Info/Text1"));
}

TEST_F(VamriThessik, AutobetKeepsPlayOffAndTheBoardCoveredBetweenRounds)
{
    EnterGame();
    auto* play =
        session.Page().FindTransform("Panel_Down/Button_Play")->GetSceneObject().GetComponent<Engine::Button>();
    Engine::SceneObject& cover = session.Page().FindTransform(session.def.paths.placeholder)->GetSceneObject();
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    session.Script({{70, 71}, {80}, {}, std::nullopt});
    session.Script({{72, 73}, {80}, {}, std::nullopt});
    ASSERT_TRUE(session.PlayAndAwaitDraw("Panel_Down/Button_AutoBet"));
    // The last ball goes at 0.2 s; the buttons come back 3 s later, the next round 1 s after that.
    session.Advance(0.2f + 3.0f + 0.05f);
    // At 3.25 s the round is over and its buttons are back, yet under autobet play stays off and
    // the cover stays on, because the next round starts at 0.2 + 3 + 1 = 4.2 s.
    ASSERT_TRUE(Controller().EndedSpining());
    EXPECT_FALSE(play->IsInteractable());
    EXPECT_TRUE(cover.ActiveSelf());
    // A press does not start a round of its own.
    session.ClickIn(session.Page(), "Panel_Down/Button_Play");
    // Goes to 4.1 s, where a bet would be the press's own, and then to 4.25 s, where autobet's
    // next bet must have gone.
    session.Advance(0.85f);
    EXPECT_EQ(session.BodiesOf("bet").size(), 1u);
    session.Advance(0.15f);
    EXPECT_EQ(session.BodiesOf("bet").size(), 2u);
}

TEST_F(VamriThessik, HitsLateInTheDrawAreCountedAtTheirLaunchSoFiveHitsDrawTheBigWinPopup)
{
    EnterGame();
    ASSERT_TRUE(session.Pick({1, 2, 3, 4, 5}));
    // Fifteen misses, then the five picks: the last ball goes 3.8 s after the answer.
    const std::string answer =
        R"({"betJson":"","resultJson":{"reward":0,"winNumbers":[80,79,78,77,76,75,74,73,72,71,70,69,68,67,66,)"
        R"(1,2,3,4,5],"bonusGameNumbers":[],"multipliers":{},"currentBalance":999,"currentWinBalance":0,)"
        R"("status":true}})";
    // A raw answer is used because the order of the balls is the point: the hits come last, and
    // the reward is 0 although five picks are hit.
    session.Script({{}, {}, {}, answer});
    std::vector<int> levels;
    Engine::ScopedConnection watch =
        Controller().PayOutLevelChangeEvent.Connect([&](int level) { levels.push_back(level); });
    ASSERT_TRUE(session.PlayAndAwaitDraw(session.def.paths.play));
    session.Advance(3.0f + 0.05f);
    // At 3.05 s the sixteenth ball, the first hit, has just gone at 15 * 0.2 = 3.0 s. The level is
    // already 1 while that ball is still on its way.
    EXPECT_EQ(levels.back(), 1);
    session.Advance(0.8f);
    EXPECT_EQ(levels.back(), 5);
    // Each hit moves the level by one and is reported once, starting from 0 as the round begins.
    // Skipped or repeated levels would both fail.
    EXPECT_EQ(levels, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Drawn 2 s after the last ball, shown 1 s later, with the reward of 0.
    auto* popup = UI().GetPopup<BigWinPopup>();
    session.Advance(3.0f);
    // The clock is at 6.85 s, past the 6.8 s of the popup. It is chosen by the hits and not by the
    // money, so it comes up even for a reward of 0.
    ASSERT_TRUE(popup->IsShown());
    EXPECT_EQ(session.TextIn(*popup, session.def.paths.winPopupAmount), "0");
}

TEST_F(VamriThessik, TheNumbersAreColouredPickedYellowFreeWhiteAndADrawnMissViolet)
{
    EnterGame();
    auto text = [&](const NumberElement& e) { return e.Object()->GetComponentInChildren<Engine::Text>(true); };
    auto win = [&](const NumberElement& e) {
        return e.Object()->GetTransform().Find("Image_Win")->GetSceneObject().GetComponent<Engine::Image>();
    };
    const Engine::Color yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    const Engine::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    const Engine::Color violet{30.0f / 255.0f, 250.0f / 255.0f, 180.0f / 255.0f, 1.0f};
    // Compares the three colour parts to within 0.01, about two and a half steps of 255, and
    // leaves alpha out.
    auto near = [](Engine::Color a, Engine::Color b) {
        return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
    };
    ASSERT_TRUE(session.Pick({1, 3, 4, 5}));
    NumberElement& picked = *Controller().Cell(1);
    NumberElement& free = *Controller().Cell(2);
    EXPECT_TRUE(near(text(picked)->color, yellow));
    EXPECT_EQ(text(picked)->fontSize, 70);
    EXPECT_TRUE(win(picked)->Enabled());
    EXPECT_TRUE(win(picked)->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(near(text(free)->color, white));
    EXPECT_EQ(text(free)->fontSize, 60);
    EXPECT_FALSE(win(free)->Enabled());
    // The cells' images keep their own colour (their template's).
    const Engine::Color cell{0.24f, 0.22f, 0.42f, 1.0f};
    EXPECT_TRUE(near(picked.Object()->GetComponent<Engine::Image>()->color, cell));
    EXPECT_TRUE(near(free.Object()->GetComponent<Engine::Image>()->color, cell));
    // Ball 2 is the miss and goes at 0 s; balls 1 and 3 are hits and go at 0.2 s and 0.4 s.
    session.Script({KenoSession::DrawWith({2, 1, 3}), {80}, {}, std::nullopt});
    ASSERT_TRUE(session.PlayAndAwaitDraw(session.def.paths.play));
    // The miss is marked at its launch.
    EXPECT_TRUE(near(text(free)->color, violet));
    EXPECT_TRUE(
        free.Object()->GetTransform().Find("Image_Light")->GetSceneObject().GetComponent<Engine::Image>()->Enabled());
    session.Advance(0.45f);
    // The hit's cell gives its highlight to the ball on its way; the paytable's line is black.
    EXPECT_FALSE(win(picked)->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(win(picked)->Enabled());
    // At 0.45 s both hits have been launched, so the line for two hits is the one marked, long
    // before either ball lands.
    EXPECT_NE(session.TextIn(session.Page(), "Panel_Right/Panel_Pays/Text_HitsValue").find("<color=black>2</color>"),
              std::string::npos);
    Engine::SceneObject& ball = *session.Balls()[1].Get();
    const auto ballWin = [&] {
        return ball.GetTransform().Find("Image_Win")->GetSceneObject().GetComponent<Engine::Image>();
    };
    EXPECT_FALSE(ballWin()->GetSceneObject().ActiveSelf());
    // The clock reaches 1.75 s, just after ball 1 has landed at 0.2 + 1.5 = 1.7 s. From then on
    // the highlight is shown by the ball.
    session.Advance(1.3f);
    EXPECT_TRUE(ballWin()->GetSceneObject().ActiveSelf());
}

TEST_F(VamriThessik, TheBoardsCellsAre106By93OnAnyScreen)
{
    EnterGame();
    // One frame lets the layout run, so that the height read from the last cell below is the one
    // the grid has given it.
    session.engine.Step(1.0f / 60.0f);
    Engine::SceneObject& board = session.Page().FindTransform(session.def.paths.board)->GetSceneObject();
    const Engine::Vector2 cell = board.GetComponent<Engine::GridLayoutGroup>()->cellSize;
    EXPECT_FLOAT_EQ(cell.x, 106.0f);
    EXPECT_FLOAT_EQ(cell.y, 93.0f);
    EXPECT_FLOAT_EQ(Controller().Cell(80)->Object()->GetComponent<Engine::RectTransform>()->Height(), 93.0f);
}

TEST_F(VamriThessik, ARoundUnderAutobetKeepsItsTimeline)
{
    EnterGame();
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    // Three hits of four picks pay 5 at bet 1; autobet plays the next round.
    session.Script({KenoSession::DrawWith({1, 2, 3}), {80}, {}, std::nullopt});
    session.Script({KenoSession::DrawWith({70}), {80}, {}, std::nullopt});
    // Watches a whole autobet round through its popup and the win text. It is made before the
    // round starts, so that it can follow the round from its answer.
    KenoTesting::AutobetRoundTimeline round(session, *UI().GetPopup<MaximumWinPopup>(),
                                            "Panel_Down/Image_Win/Text_Value");
    round.Start();
    ASSERT_FALSE(HasFatalFailure());
    // Seconds after the round's answer.
    const std::vector<KenoSession::Moment> timeline = {
        {"first ball, with the answer", 0.0f, round.Balls(1)},
        {"one ball every 0.2 s", 0.2f, round.Balls(2)},
        {"the eleventh ball", 2.0f, round.Balls(11)},
        {"the last of 20 balls", 3.8f, round.Balls(20)},
        {"the misses slide away 1.1 s after the last landing", 6.6f,
         [&] { return session.Balls().size() == 20u && session.BallsStanding() == 3u; }},
        {"the win popup, drawn 2 s after the last ball, shows 1 s later", 6.8f, round.PopupShown()},
        {"the buttons come back 3 s after the last ball", 6.8f, round.ButtonsBack()},
        {"autobet hides the popup 5 s after that", 11.8f, round.PopupGone()},
        {"the win counter counts for 0.5 s", 12.3f, round.Counted()},
        {"the next bet after the kept balls' 0.8 s", 12.6f, round.NextBet()},
    };
    round.Check(timeline);
}

} // namespace

// One way a wheel spin goes wrong at the stand-in: its fault, and whether the server booked the
// spin behind it.
struct FailingSpin {
    // Also ends the name of the generated test, so it must be unique and made of letters, digits
    // and underscores.
    const char* name;
    Standin::FaultKind kind;
    int status;
    std::string body;
};
// Googletest finds this by its name when it prints a parameter, and a failure then shows the
// case's name and not the bytes of the struct.
void PrintTo(const FailingSpin& failing, std::ostream* out) { *out << failing.name; }

struct VamriThessikFailingSpins : VamriThessik, ::testing::WithParamInterface<FailingSpin> {};

// A spin that brings no answer the wheel can stop on leaves through the connection-lost popup:
// no multiplier page, the safe closes, and the player is back on the board with its keys, the
// balances shown as the server holds them.
TEST_P(VamriThessikFailingSpins, LeaveThroughTheConnectionLostPopupBackToTheBoardWithTheBookedBalances)
{
    ScriptWheel({3});
    TriggerWheel();
    ASSERT_FALSE(HasFatalFailure());
    Standin::Fault fault;
    fault.kind = GetParam().kind;
    fault.status = GetParam().status;
    fault.body = GetParam().body;
    fault.requestType = "calculateWheelOfFortune";
    // High enough that the same fault also meets any repeated request, so no retry can bring a
    // good answer and the spin has to fail.
    fault.count = 1000;
    session.standin.server->Faults().Add(fault);
    auto& lost = *UI().GetPopup<ConnectionLostPopup>();
    ASSERT_TRUE(Spin());
    ASSERT_TRUE(session.RunUntil([&] { return lost.IsShown(); }, 60 * 30));
    EXPECT_FALSE(UI().GetPopup<FortuneWeelMultiplierPopup>()->IsShown());
    EXPECT_FALSE(UI().GetPopup<MaximumWinPopup>()->IsShown());
    session.Advance(0.6f);
    ASSERT_TRUE(session.ClickIn(lost, "Panel2/Button_Close"));
    // The close takes the player out at once: the walls slide away over 1.5 s.
    EXPECT_TRUE(Wheel().IsShown());
    // Read right after the press, while the wall is still closed at 0. After 1.55 s it is back at
    // 1200 and the page has gone, so the game is not uncovered with a jump.
    EXPECT_FLOAT_EQ(Wheel().Self()->GetTransform().Find("Panel_Safe/Image_Right")->LocalPosition().x, 0.0f);
    session.Advance(1.55f);
    EXPECT_FLOAT_EQ(Wheel().Self()->GetTransform().Find("Panel_Safe/Image_Right")->LocalPosition().x, 1200.0f);
    EXPECT_FALSE(lost.IsShown());
    EXPECT_FALSE(Wheel().IsShown());
    EXPECT_TRUE(session.Page().IsShown());
    EXPECT_FALSE(Controller().IsBonusGameStarted());
    EXPECT_TRUE(session.Interactable(session.def.paths.play));
    EXPECT_TRUE(session.Interactable(session.def.paths.autoBet));
    // The balances shown are the books'.
    const Standin::Player books = session.StandinPlayer();
    EXPECT_DOUBLE_EQ(KenoTesting::Services(*session.Game()).player->TotalWinMoney(),
                     static_cast<double>(books.winBalance));
    EXPECT_DOUBLE_EQ(KenoTesting::Services(*session.Game()).player->Money(), static_cast<double>(books.balance));
    EXPECT_EQ(session.TextIn(session.Page(), session.def.paths.win),
              Tarvolim::Ondrith::Common::TwoDecimalMoneyText(static_cast<double>(books.winBalance)));
    // A round plays again.
    ASSERT_TRUE(session.Pick({1}));
    session.Script({KenoSession::DrawWith({50}), {}, {}, std::nullopt});
    EXPECT_TRUE(session.PlayAndAwaitDraw(session.def.paths.play));
}

// In the last case the reward is 4294967296 + 200, that is 2 to the 32nd plus 200, so cutting it
// to 32 bits leaves exactly 200, the value of the segment its index names.
INSTANTIATE_TEST_SUITE_P(
    VamriThessik, VamriThessikFailingSpins,
    ::testing::Values(FailingSpin{"Refused", Standin::FaultKind::HttpStatus, 200, R"({"status":false})"},
                      FailingSpin{"ErrorStatus", Standin::FaultKind::HttpStatus, 500, ""},
                      FailingSpin{"AnswerLostAfterBooking", Standin::FaultKind::LoseAnswer, 200, ""},
                      FailingSpin{"NotJson", Standin::FaultKind::ReplaceAnswer, 200, "<html>Bad gateway</html>"},
                      // A reward whose value by the multiplier is past any whole segment value: read in 32
                      // bits it would name the segment of 200.
                      FailingSpin{"RewardPastAnySegment", Standin::FaultKind::ReplaceAnswer, 200,
                                  R"({"isBonus":false,"reward":4294967496,"index":3,"currentBalance":1000,)"
                                  R"("currentWinBalance":200,"status":true})"}),
    [](const auto& param) { return std::string(param.param.name); });

// The bonus banner fades over the board, but its panel stays opaque: the board's numbers never
// show through its words.
TEST_F(VamriThessik, TheBonusBannersPanelStaysOpaqueWhileTheBannerFades)
{
    EnterGame();
    ASSERT_TRUE(session.Pick({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    session.Script({KenoSession::DrawWith({1, 2, 3}), {1, 2, 3}, {}, std::nullopt});
    ASSERT_TRUE(session.PlayAndAwaitDraw(session.def.paths.play));
    auto& banner = *UI().GetPopup<TriggerBonusPopup>();
    // The banner comes up with the last ball at 3.8 s, within the 6 s allowed. The fade times
    // below count from the moment it is first seen.
    ASSERT_TRUE(session.RunUntil([&] { return banner.IsShown(); }, 60 * 6));
    Engine::SceneObject& panel = banner.Self()->GetTransform().Find("Panel")->GetSceneObject();
    // Fading in until 1 s, fading out from 1.5 s to 4.5 s.
    float now = 0.0f;
    // One look falls in the fade-in and two in the fade-out. Each advance is only the difference
    // to the look before, so 0.5, 2.5 and 3.5 are times on one clock.
    for (float at : {0.5f, 2.5f, 3.5f}) {
        SCOPED_TRACE(at);
        session.Advance(at - now);
        now = at;
        ASSERT_TRUE(banner.IsShown());
        // Shows that the banner is really in a fade at this moment. Without it, the check on the
        // panel's effective alpha would also pass on a banner that does not fade at all.
        EXPECT_LT(banner.Self()->GetComponent<Engine::CanvasGroup>()->alpha, 1.0f);
        EXPECT_FLOAT_EQ(Engine::GroupAlpha(panel), 1.0f);
    }
}
