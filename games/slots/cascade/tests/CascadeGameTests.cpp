#include "engine/anim/Animator.h"
#include "engine/anim/testing/AnimatorTestAccess.h"
#include "engine/core/Clock.h"
#include "engine/core/Text.h"
#include "engine/render/Renderers.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/FindChild.h"
#include "engine/ui/Canvas.h"
#include "games/slots/cascade/GameInterfacePage.h"
#include "games/slots/common/AnimationSequence.h"
#include "games/slots/cascade/testing/CascadeSession.h"
#include "games/slots/wumbrihastel/WumbriHastelDef.h"
#include "games/slots/ismorelvantuquobel/IsmorelVantuQuobelDef.h"
#include "tools/standin/CascadeBackend.h"
#include "games/slots/common/testing/AnimationSequenceTestAccess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace {

using namespace CascadeTesting;
using Tarvolim::Cascade::CascadeDef;
using Tarvolim::Ondrith::Common::DataType;
using Tarvolim::Ondrith::Common::EventType;
using Tarvolim::Ondrith::Common::Payload;

// Cells per column for the six reels; the top reel is not in the list and has four cells of its
// own. Stops found for one set of sizes describe another spin under different sizes, so the search
// and the script must use the same set.
const std::vector<int> SIZES{4, 3, 2, 2, 3, 4};

// The first stops (a fixed walk over the strips) whose spin satisfies `wanted`.
template <class F>
std::vector<int> FindStops(F wanted, const std::vector<int>& sizes = SIZES,
                           const Standin::CascadeGameData& game = Standin::WumbriHastelBackendData())
{
    // The search spins at a bet of 10, so a condition on `reward` has to be written against 10. A
    // test that needs exact amounts computes the found spin again at the machine's own bet.
    return FindCascadeStops(game, sizes, 10, wanted);
}

// Fills in the default sizes. Whoever searched with other sizes has to overwrite `sizes`
// afterwards, as PlayLosingResultWithSizes does.
Standin::ScriptedSpin Scripted(std::vector<int> stops)
{
    Standin::ScriptedSpin spin;
    spin.stops = std::move(stops);
    spin.sizes = SIZES;
    return spin;
}

// Both conditions are needed: a spin can pay nothing and still bring the scatter bonus, which
// would lead into a bonus round instead of a plain end.
bool Losing(const Standin::CascadeSpin& s) { return s.reward == 0 && !s.scatterBonus; }

TEST(CascadeGame, ASpinPlaysEveryCascadeStepAndEndsOnTheServersLastBoardAndBalances)
{
    CascadeSession session("steps", Tarvolim::WumbriHastel::WumbriHastelDef());
    ASSERT_TRUE(session.StartGame()) << session.error;
    // Three boards mean at least two cascade steps, so the test also covers going from one step
    // into the next and not just a single win.
    const std::vector<int> stops =
        FindStops([](const Standin::CascadeSpin& s) { return s.boards.size() >= 3 && !s.scatterBonus; });
    ASSERT_FALSE(stops.empty());
    const Standin::CascadeSpin expected =
        Standin::ComputeCascadeSpin(Standin::WumbriHastelBackendData(), stops, SIZES, session.Machine()->Bets()[0], 1);
    session.Script(Scripted(stops));
    auto& machine = *session.Machine();
    std::size_t slides = 0;
    auto slid = machine.OnStepSlide.Connect([&] { ++slides; });

    ASSERT_TRUE(session.SpinToEnd());
    // A slide leads from one board to the next, so three boards give two slides.
    EXPECT_EQ(slides, expected.boards.size() - 1);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(session.ShownColumn(static_cast<int>(k)).icons, Icons(session.def, expected.boards.back().reels[k]))
            << "column " << k;
    }
    EXPECT_EQ(session.ShownColumn(6).icons, Icons(session.def, expected.boards.back().top));
    const Standin::Player player = session.StandinPlayer();
    // The server's player is the measure here: the client has to end on the balances the backend
    // holds after the play.
    EXPECT_EQ(session.Money().Money(), static_cast<double>(player.balance));
    EXPECT_EQ(session.Money().TotalWinMoney(), static_cast<double>(player.winBalance));
    EXPECT_DOUBLE_EQ(machine.AccumulatedMoney(), expected.reward);
}

TEST(CascadeGame, ThePlayRequestCarriesItsKeysInOrderAndTheUserIdAsANumber)
{
    CascadeSession session("keys", Tarvolim::WumbriHastel::WumbriHastelDef());
    ASSERT_TRUE(session.StartGame()) << session.error;
    session.Script(Scripted(FindStops(Losing)));
    ASSERT_TRUE(session.SpinToEnd());
    const auto plays = session.BodiesOf("play");
    ASSERT_EQ(plays.size(), 1u);
    // The keys are collected in the order the object holds them, so one comparison of lists
    // catches a missing, an extra and a moved key.
    std::vector<std::string> keys;
    for (const auto& member : plays[0].AsObject()) keys.push_back(member.key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"request_type", "bet", "free_spin", "multiplier", "jackpot_enabled", "uuid",
                                        "game_id", "game_unique_code", "created_at", "token", "user_id"}));
    EXPECT_TRUE(plays[0].Find("user_id")->IsInt());
    EXPECT_EQ(plays[0].Find("user_id")->AsInt64(), session.UserId());
    EXPECT_EQ(plays[0].Find("game_unique_code")->AsString(), "wumbri-hastel");
    // The bet list's arrival changed the bet: the first play resets the lobby's jackpot panel.
    const auto resets = session.host.RequestsOf(DataType::UpdateJackpot);
    ASSERT_FALSE(resets.empty());
    EXPECT_EQ(resets.front().payload, (Payload{false}));
}

TEST(CascadeGame, WithoutAConnectionTheSpinSendsOnePlayAsTheGameSaysAndAlwaysHasAWatchdog)
{
    struct Case {
        CascadeDef def;
        // The play goes out at the spin's start (else on the lobby's Reconnected).
        bool playsAtOnce;
    };
    const Case cases[] = {{Tarvolim::WumbriHastel::WumbriHastelDef(), false},
                          {Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def.identity.gameName);
        CascadeSession session("offline" + c.def.identity.gameName, c.def);
        ASSERT_TRUE(session.StartGame()) << session.error;
        session.Script(Scripted(FindStops(Losing)));
        // The connection is dropped after the game has started, so loading and the bet list still
        // work and only the spin meets the lost connection.
        session.host.answers[DataType::ConnectStatus] = Payload{false};
        auto& machine = *session.Machine();
        ASSERT_TRUE(machine.Run(true));
        if (c.playsAtOnce) {
            ASSERT_TRUE(session.RunUntil([&] { return machine.EndedSpinning(); }));
            EXPECT_EQ(session.BodiesOf("play").size(), 1u);
        } else {
            // Half a second of frames, in which the reference must not send anything while it
            // waits for the lobby.
            session.engine.StepFrames(30);
            EXPECT_TRUE(session.BodiesOf("play").empty());
        }

        // The event is raised twice on purpose, and one play in total is still expected. For the
        // reference the first event sends the waiting play and the second must not repeat it; for
        // the variant, whose spin has already ended, neither may send anything.
        Tarvolim::Ondrith::Common::GameHolderTool::SetGameAction(EventType::Reconnected);
        Tarvolim::Ondrith::Common::GameHolderTool::SetGameAction(EventType::Reconnected);
        ASSERT_TRUE(session.RunUntil([&] { return machine.EndedSpinning(); }));
        EXPECT_EQ(session.BodiesOf("play").size(), 1u);

        // A spin whose play never gets an answer ends by its watchdog with the local losing board.
        Standin::Fault lost;
        lost.kind = Standin::FaultKind::Delay;
        lost.requestType = "play";
        session.standin.server->Faults().Add(lost);
        ASSERT_TRUE(machine.Run(true));
        // Read after the spin has started, so the comparison below covers the wait and the
        // watchdog's ending: a spin without an answer must not change the money.
        const double balance = session.Money().Money();
        // 31 seconds of game time at 60 frames a second, to carry the spin past its watchdog.
        for (int i = 0; i < 31 * 60; ++i) session.engine.Step(FRAME);
        ASSERT_TRUE(session.RunUntil([&] { return machine.EndedSpinning(); }));
        // The count runs over the whole session. The connection is still reported as lost, so the
        // reference's second spin sends nothing and the total stays 1, while the variant sends a
        // second play whose answer is held back.
        EXPECT_EQ(session.BodiesOf("play").size(), c.playsAtOnce ? 2u : 1u);
        EXPECT_EQ(session.Money().Money(), balance);
        // The numbers are symbol ids counted from 0, and `Icons` adds one for the sprite name, so
        // id 3 is looked for as the picture numbered 4.
        EXPECT_EQ(session.ShownColumn(0).icons, Icons(c.def, {3, 8, 7, 5}));
        session.standin.server->Faults().ReleaseDelays();
    }
}

TEST(CascadeGame, AutoplayStopsByEachOfItsLimitsTestedBeforeOrAfterTheWinPopupAsTheGameSays)
{
    constexpr const char* LOSS = "Auto play has stopped due to:\n- loss limit reached";
    constexpr const char* SINGLE_WIN = "Auto play has stopped due to:\n- single win limit reached";
    // How a run ended in one game: the plays it sent and its notice (none without).
    struct Outcome {
        int plays;
        const char* notice;
    };
    struct Case {
        const char* name;
        int spins;
        float lossFactor; // times the total bet; NO_LOSS_LIMIT for none
        bool firstWins;   // the first spin wins enough for the win popup (the others lose)
        float singleWinFactor;
        // The reference tests the limits before the popup decision: a limit also ends a run
        // whose last win opens the popup. The variant tests them after it: a spin that opens
        // the popup is not tested (its win stays out of the loss budget) and the popup goes on.
        Outcome reference;
        Outcome variant;
    };
    // In the loss case the budget is two bets and each losing spin uses one, so the run stops
    // after 2 of its 10 plays. In the fourth case the reference credits the win of the first spin,
    // so the budget outlasts both plays; the variant leaves that win out, and the two stakes use
    // the budget up. In the last case the variant does not test the spin that opens the popup, so
    // a run of 1 sends a second play.
    const Case cases[] = {
        {"the spins run out", 3, Tarvolim::Cascade::NO_LOSS_LIMIT, false, 1000.0f, {3, nullptr}, {3, nullptr}},
        {"the loss budget is used up", 10, 2.0f, false, 1000.0f, {2, LOSS}, {2, LOSS}},
        {"a win that opens the popup reaches the single-win limit",
         10,
         Tarvolim::Cascade::NO_LOSS_LIMIT,
         true,
         1.0f,
         {1, SINGLE_WIN},
         {10, nullptr}},
        {"a win that opens the popup goes into the loss budget", 2, 2.0f, true, 1000.0f, {2, nullptr}, {2, LOSS}},
        {"the last counted spin opens the popup",
         1,
         Tarvolim::Cascade::NO_LOSS_LIMIT,
         true,
         1000.0f,
         {1, nullptr},
         {2, nullptr}},
    };
    const std::vector<int> losing = FindStops(Losing);
    // More than four times the bet of 10 used by the search, which is enough for the win popup to
    // open. The scatter bonus is excluded so that no bonus round breaks into the autoplay run.
    const std::vector<int> winning =
        FindStops([](const Standin::CascadeSpin& s) { return s.reward > 4 * 10 && !s.scatterBonus; });
    const CascadeDef defs[] = {Tarvolim::WumbriHastel::WumbriHastelDef(),
                               Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef()};
    for (const CascadeDef& def : defs)
        for (const Case& c : cases) {
            SCOPED_TRACE(def.identity.gameName + ": " + c.name);
            // The game is told apart by the address of its definition, which works only because
            // the loop takes the array's elements by reference. The case's index in the session
            // name below relies on the same thing.
            const Outcome& expected = &def == &defs[0] ? c.reference : c.variant;
            CascadeSession session(std::string("autoplay") + def.identity.gameName + std::to_string(&c - cases), def);
            ASSERT_TRUE(session.StartGame()) << session.error;
            session.Script(Scripted(c.firstWins ? winning : losing));
            // One spin before these and twelve here make 13 scripted results, more than the
            // longest expected run of 10 plays, so a run that goes on too long still meets known
            // results.
            for (int i = 0; i < 12; ++i) session.Script(Scripted(losing));
            auto& machine = *session.Machine();
            const float bet = static_cast<float>(machine.TotalBet());
            // NO_LOSS_LIMIT is a marker and not an amount, so it is passed on as it is; multiplied
            // by the bet it would no longer be recognised.
            const float loss = c.lossFactor == Tarvolim::Cascade::NO_LOSS_LIMIT ? c.lossFactor : c.lossFactor * bet;
            ASSERT_TRUE(machine.StartAutoSpins(c.spins, loss, c.singleWinFactor * bet));
            bool sawPopup = false;
            ASSERT_TRUE(session.RunUntil(
                [&] {
                    // The popup has closed again by the time the run is over, so its appearance
                    // has to be noted while the frames go by.
                    sawPopup = sawPopup || machine.IsWinnerPopupShown();
                    // Autoplay may already be off while the last spin still turns or its popup is
                    // still open, so all three conditions have to hold before the run counts as
                    // finished.
                    return !machine.AutoSpin() && machine.EndedSpinning() && !machine.IsWinnerPopupShown();
                },
                60 * 120));
            EXPECT_EQ(sawPopup, c.firstWins);
            // Two more seconds, so that a play sent after the supposed end would still be counted,
            // and a late notice would be seen.
            session.engine.StepFrames(120);
            EXPECT_EQ(session.BodiesOf("play").size(), static_cast<std::size_t>(expected.plays));
            const auto message = session.ShownMessage();
            if (expected.notice) {
                ASSERT_TRUE(message.has_value());
                EXPECT_EQ(message->title, "Auto play information");
                EXPECT_EQ(message->description, expected.notice);
            } else {
                EXPECT_FALSE(message.has_value());
            }
        }
}

TEST(CascadeGame, ARefusedPlayShowsTheLosingBoardAndOnlyTheReferenceEndsAutoplayThen)
{
    struct Case {
        CascadeDef def;
        bool autoplayAfter;
    };
    const Case cases[] = {{Tarvolim::WumbriHastel::WumbriHastelDef(), false},
                          {Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def.identity.gameName);
        CascadeSession session("refused" + c.def.identity.gameName, c.def);
        ASSERT_TRUE(session.StartGame()) << session.error;
        Standin::ScriptedSpin refused;
        refused.refuse = true;
        session.Script(refused);
        // Together with the refused play these cover the five spins of the run, since the variant
        // carries on after the refusal.
        for (int i = 0; i < 4; ++i) session.Script(Scripted(FindStops(Losing)));
        auto& machine = *session.Machine();
        const double balance = session.Money().Money();
        std::vector<std::string> shown;
        double balanceShown = -1.0;
        bool autoplayAfter = false;
        auto done = machine.OnSpinDone.Connect([&](double, float) {
            // Only the first finished spin is recorded. The variant goes on spinning, and its
            // later results would otherwise overwrite the state after the refused play.
            if (!shown.empty()) return;
            shown = session.ShownColumn(0).icons;
            balanceShown = session.Money().Money();
            // Read inside the signal, at the moment the refused spin is done, because this is
            // where the two games differ; later the run's own end would switch autoplay off in
            // both.
            autoplayAfter = machine.AutoSpin();
        });
        ASSERT_TRUE(machine.StartAutoSpins(5, Tarvolim::Cascade::NO_LOSS_LIMIT, 100000.0f));
        ASSERT_TRUE(session.RunUntil([&] { return !shown.empty(); }));
        EXPECT_EQ(shown, Icons(c.def, {3, 8, 7, 5}));
        EXPECT_EQ(balanceShown, balance);
        EXPECT_EQ(autoplayAfter, c.autoplayAfter);
    }
}

TEST(CascadeGame, ABoughtBonusTurnsTheWheelAndPlaysItsFreeSpinsAtItsMultiplier)
{
    CascadeSession session("bought", Tarvolim::WumbriHastel::WumbriHastelDef());
    ASSERT_TRUE(session.StartGame()) << session.error;
    auto& machine = *session.Machine();
    const float price = machine.CurrentBonusGamePrice();
    EXPECT_FLOAT_EQ(price, static_cast<float>(machine.Bets()[0]) * 50.0f);
    // The wheel's draw is left free here, so the length of the round is not known beforehand.
    // Sixty losing results leave room even for 33 extra spins on top of the first 8, which make
    // 41.
    for (int i = 0; i < 60; ++i) session.Script(Scripted(FindStops(Losing)));
    const double before = session.Money().Money();
    ASSERT_TRUE(machine.BuyBonusGame());
    ASSERT_TRUE(session.RunUntil([&] { return machine.IsBonusWheelOpen(); }));
    EXPECT_EQ(machine.FreeSpinsLeft(), 8);
    // The price is gone from the balance as soon as the wheel opens, before any free spin is
    // played.
    EXPECT_EQ(session.Money().Money(), before - price);
    const auto buys = session.BodiesOf("bet");
    ASSERT_EQ(buys.size(), 1u);
    // The purchase sends its price as a floating-point number even when it is whole, so the kind
    // of the JSON value is tested as well as the amount.
    EXPECT_EQ(buys[0].Find("bet")->Kind(), Engine::JsonKind::Double);
    EXPECT_DOUBLE_EQ(buys[0].Find("bet")->AsDouble(), price);
    EXPECT_TRUE(machine.IsWheelStartPanelShown());
    // The wheel opens behind its start panel, which is confirmed first; the spin is asked for
    // after that.
    machine.BonusWheelOk();
    ASSERT_TRUE(machine.BonusWheelSpin());
    ASSERT_TRUE(session.RunUntil([&] { return machine.IsBonusWinPopupShown(); }));
    const int spins = machine.FreeSpinsLeft();
    const int multiplier = machine.Multiplier();
    EXPECT_EQ(spins, machine.Wheel().Prize().freeSpins);
    EXPECT_GE(spins, 8);
    // The field's free-game line mask stands in for the ordinary one while the round plays.
    Engine::Transform& field = *session.Field()->GetTransform().Find("SlotMachine_Screen_NEW");
    const auto masks = [&] {
        return std::pair{field.Find("LinesMask")->GetSceneObject().ActiveSelf(),
                         field.Find("LinesMaskFreeGame")->GetSceneObject().ActiveSelf()};
    };
    // The win popup alone changes nothing: the ordinary mask stays until the round is started, and
    // the swap is looked at one frame after the call.
    EXPECT_EQ(masks(), std::pair(true, false));
    machine.RunBonusGame();
    session.engine.Step(FRAME);
    EXPECT_EQ(masks(), std::pair(false, true));
    // The count falls to -1 when the round is over; at 0 the last free spin may still be running,
    // so the test also waits for that spin's end. The limit of 60000 frames, 1000 seconds of game
    // time, leaves room for a whole round.
    ASSERT_TRUE(session.RunUntil([&] { return machine.FreeSpinsLeft() == -1 && machine.EndedSpinning(); }, 60000));
    session.engine.Step(FRAME);
    EXPECT_EQ(masks(), std::pair(true, false));
    const auto plays = session.BodiesOf("play");
    // One play per free spin won, each marked as free and carrying the multiplier read before the
    // round began, since the machine's own is back at 1 afterwards.
    ASSERT_EQ(plays.size(), static_cast<std::size_t>(spins));
    for (const auto& play : plays) {
        EXPECT_TRUE(play.Find("free_spin")->AsBool());
        EXPECT_EQ(play.Find("multiplier")->AsInt64(), multiplier);
    }
    EXPECT_FALSE(machine.AutoSpin());
    EXPECT_EQ(machine.Multiplier(), 1);
    EXPECT_EQ(session.Money().Money(), static_cast<double>(session.StandinPlayer().balance));
}

TEST(CascadeGame, PriceDropCoinsLowerOnlyTheCurrentBetsPriceAndNeverBelowNothing)
{
    CascadeSession session("coins", Tarvolim::WumbriHastel::WumbriHastelDef());
    ASSERT_TRUE(session.StartGame()) << session.error;
    auto& machine = *session.Machine();
    const float full = machine.CurrentBonusGamePrice();
    machine.OnCoinArrived(4);
    // A coin of size 4 takes off one bet, so the price falls from 50 to 49 times the bet.
    const float lowered = full - 1.0f * static_cast<float>(machine.Bets()[0]);
    EXPECT_FLOAT_EQ(machine.CurrentBonusGamePrice(), lowered);
    machine.OnAddBetButtonOnClickHandler();
    // The second bet still costs its full 50 times, and going back brings the lowered price again:
    // reductions are kept per bet and survive a change of bet.
    EXPECT_FLOAT_EQ(machine.CurrentBonusGamePrice(), static_cast<float>(machine.Bets()[1]) * 50.0f);
    machine.OnDecreaseBetButtonOnClickHandler();
    EXPECT_FLOAT_EQ(machine.CurrentBonusGamePrice(), lowered);
    // 200 coins would take off 200 bets where only 49 are left, so the price has to stop at zero.
    for (int i = 0; i < 200; ++i) machine.OnCoinArrived(4);
    EXPECT_FLOAT_EQ(machine.CurrentBonusGamePrice(), 0.0f);
    machine.OnCoinArrived(7); // no price for that size: unchanged
    EXPECT_FLOAT_EQ(machine.CurrentBonusGamePrice(), 0.0f);
}

TEST(CascadeGame, AWinStepWithoutBlowUpPicturesStillEndsTheSpin)
{
    // With the whole animations folder removed, a blown symbol has no frames whose end could
    // finish the step. The spin must still slide on to its next board and come to its end.
    CascadeSession session("noframes", Tarvolim::WumbriHastel::WumbriHastelDef(),
                           [](const fs::path& data) { fs::remove_all(data / "images/animations"); });
    ASSERT_TRUE(session.StartGame()) << session.error;
    session.Script(
        Scripted(FindStops([](const Standin::CascadeSpin& s) { return s.boards.size() >= 2 && !s.scatterBonus; })));
    std::size_t slides = 0;
    auto slid = session.Machine()->OnStepSlide.Connect([&] { ++slides; });
    ASSERT_TRUE(session.SpinToEnd());
    EXPECT_GE(slides, 1u);
}

// Both members with their stand-in backends.
struct MemberData {
    // The two members have their own strips, so stops found in one member's data mean nothing for
    // the other. The definition and its backend data therefore travel together.
    CascadeDef def;
    Standin::CascadeGameData data;
};
std::vector<MemberData> MembersWithBackends()
{
    return {{Tarvolim::WumbriHastel::WumbriHastelDef(), Standin::WumbriHastelBackendData()},
            {Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef(), Standin::IsmorelVantuQuobelBackendData()}};
}

// The playing field with both canvases fitting half the width and half the height.
void HalfwayCanvases(const fs::path& data)
{
    const fs::path file = data / "prefabs/gameplay/slots.json";
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    // The reading stream above is a temporary that closes at the end of its statement. That order
    // matters, because opening the same file for writing empties it. The value 0.5 is neither of
    // the two the pattern replaces, so a canvas the game does not set itself shows up in the test.
    std::ofstream(file) << std::regex_replace(text.str(), std::regex(R"("matchWidthOrHeight": [01])"),
                                              R"("matchWidthOrHeight": 0.5)");
}

TEST(CascadeGame, TheCanvasesFitTheScreenAsTheMemberSays)
{
    for (const MemberData& c : MembersWithBackends()) {
        SCOPED_TRACE(c.def.identity.gameName);
        CascadeSession session("canvases" + c.def.identity.gameName, c.def, HalfwayCanvases);
        ASSERT_TRUE(session.StartGame()) << session.error;
        const auto match = [&](const char* canvas) {
            Engine::Transform* t = session.Field()->GetTransform().Find(canvas);
            return t->GetSceneObject().GetComponent<Engine::CanvasScaler>()->matchWidthOrHeight;
        };
        // The back canvas follows the member's definition, while the front one is expected at 1 in
        // both games.
        EXPECT_EQ(match("Canvas_Back"), c.def.backCanvasMatch);
        EXPECT_EQ(match("Canvas_Front"), 1.0f);
    }
}

TEST(CascadeGame, TheStartScreenPutsTheFieldsCanvasContainerBackToItsOwnSize)
{
    CascadeSession session("container", Tarvolim::WumbriHastel::WumbriHastelDef(), [](const fs::path& data) {
        const fs::path file = data / "prefabs/gameplay/slots.json";
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        // Puts an extra object, scaled to half, in front of the first one named "Camera". `$&`
        // writes the matched text back after it, and format_first_only keeps later cameras from
        // getting a container too. At a scale of 0.5 the container fails the check unless the
        // start screen resets it.
        std::ofstream(file) << std::regex_replace(text.str(), std::regex(R"(\{\s*"name": "Camera")"),
                                                  R"({"name": "UIContainer", "scale": [0.5, 0.5, 0.5]}, $&)",
                                                  std::regex_constants::format_first_only);
    });
    ASSERT_TRUE(session.StartGame()) << session.error;
    session.engine.Step(FRAME);
    Engine::Transform* container = session.Field()->GetTransform().Find("UIContainer");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->LocalScale(), Engine::Vector3::One());
}

// Every draw the client makes gives its lowest value: every cascade step launches a coin, from
// its first blow-up frame.
class LowestRandom final : public Engine::IRandom {
public:
    int Range(int minInclusive, int) override { return minInclusive; }
    float Range(float minInclusive, float) override { return minInclusive; }
};

// The number of win steps of `spin` with a wild among their winning cells.
int StepsWithAWinningWild(const Standin::CascadeSpin& spin, int wild)
{
    int steps = 0;
    for (const Standin::CascadeBoard& board : spin.boards) {
        bool found = false;
        for (const auto& win : board.wins)
            for (const auto& [column, row] : win.cells) {
                // Column 6 stands for the top reel, which is stored apart from the six reels, so
                // its cells are looked up in `top` by row.
                const int id = column == 6
                                   ? board.top[static_cast<std::size_t>(row)]
                                   : board.reels[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
                found = found || id == wild;
            }
        // A board counts once however many wilds win on it, because the field shakes once per step
        // and not once per wild.
        steps += found ? 1 : 0;
    }
    return steps;
}

// The data bundle with cell background frames that outlast a wild's blow-up (1.5 s at 30 a
// second), so that a wild frame is not the step's last to end.
void LongBackFrames(const fs::path& data)
{
    const fs::path root = data / "images/animations/gameplay/winnerframe";
    for (int size = 2; size <= 4 && fs::exists(root); ++size) {
        const std::string name = "backanim" + std::to_string(size);
        const fs::path folder = root / name;
        // Adds frames 3 to 44 to the frames 0 to 2, which makes 45 frames, or 1.5 seconds at 30 a
        // second. copy_file throws when its target exists, so a source that already had a frame 3
        // would end the test here instead of passing with other lengths.
        for (int k = 3; k < 45; ++k) {
            const std::string frame = name + "_" + std::to_string(k) + ".png";
            fs::copy_file(folder / (name + "_0.png"), folder / frame);
            fs::copy_file(folder / (name + "_0.png.meta"), folder / (frame + ".meta"));
        }
    }
}

// The data bundle with four blow-up frames per symbol, named so that their order by name differs
// from their order by number: x_1, x_2, x_9, x_10.
void NumberedBlowUpFrames(const fs::path& data)
{
    // The folders are collected first and changed afterwards, since adding and removing files
    // while the iterator walks the same tree could upset the walk.
    std::vector<fs::path> folders;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        const std::string parent = Engine::ToLowerAscii(entry.path().parent_path().filename().string());
        if (entry.is_directory() && parent == "winnerframe" && entry.path().filename().string().rfind("symbol", 0) == 0)
            folders.push_back(entry.path());
    }
    for (const fs::path& folder : folders) {
        const std::string name = folder.filename().string();
        const fs::path first = folder / (name + "_0.png");
        if (!fs::exists(first)) continue;
        // Sorted by plain name these would run x_1, x_10, x_2, x_9, so a game that skips the
        // length rule shows x_10 second.
        for (const char* frame : {"x_1", "x_2", "x_9", "x_10"}) {
            fs::copy_file(first, folder / (std::string(frame) + ".png"));
            fs::copy_file(first.string() + ".meta", folder / (std::string(frame) + ".png.meta"));
        }
        // Removes the numbered originals up to the first gap, so that the four new names are what
        // remains to be played. It runs after the copies, which need frame 0 as their source.
        for (int k = 0; fs::exists(folder / (name + "_" + std::to_string(k) + ".png")); ++k) {
            fs::remove(folder / (name + "_" + std::to_string(k) + ".png"));
            fs::remove(folder / (name + "_" + std::to_string(k) + ".png.meta"));
        }
    }
}

// A blown symbol plays its frames in the order of their numbers: by the length of their names,
// then by name, so that "x_10" comes after "x_9".
TEST(CascadeGame, ABlownSymbolPlaysItsFramesInTheOrderOfTheirNumbers)
{
    CascadeSession session("frame-order", Tarvolim::WumbriHastel::WumbriHastelDef(), NumberedBlowUpFrames);
    ASSERT_TRUE(session.StartGame()) << session.error;
    const std::vector<int> stops =
        FindStops([](const Standin::CascadeSpin& s) { return s.boards.size() >= 2 && !s.scatterBonus; });
    ASSERT_FALSE(stops.empty());
    session.Script(Scripted(stops));
    Engine::Transform& frames = *session.Field()->GetTransform().Find("SlotMachine_Screen_NEW/[WinnerFrames]");
    Engine::Ref<Engine::SceneObject> followed;
    std::vector<std::string> shown;
    ASSERT_TRUE(session.Machine()->Run(true));
    ASSERT_TRUE(session.RunUntil([&] {
        // Takes the first live winner frame and stays with it. Several symbols blow up side by
        // side, and mixing their sprites would make the recorded order meaningless.
        for (std::size_t i = 0; i < frames.ChildCount() && !followed; ++i) {
            Engine::SceneObject& frame = frames.GetChild(i)->GetSceneObject();
            if (!frame.IsDestroyed()) followed = Engine::Ref(&frame);
        }
        if (followed && !followed->IsDestroyed()) {
            const Engine::Transform* icon = followed->GetTransform().Find("Icon");
            const auto* renderer = icon ? icon->GetSceneObject().GetComponent<Engine::SpriteRenderer>() : nullptr;
            const auto sprite = renderer ? renderer->GetSprite() : nullptr;
            const std::string name = sprite ? sprite->Name() : "";
            // A sprite stays up for several engine frames, so a name is recorded only when it
            // differs from the last one.
            if (shown.empty() || shown.back() != name) shown.push_back(name);
        }
        return session.Machine()->EndedSpinning();
    }));
    ASSERT_GE(shown.size(), 4u);
    // Only the first four names are compared, which leaves open what the icon shows once its
    // frames have run through.
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 4),
              (std::vector<std::string>{"x_1", "x_2", "x_9", "x_10"}));
}

TEST(CascadeGame, BlowUpsShakeTheFieldForAWildDropTheirEffectAndLaunchASpinningCoin)
{
    for (const MemberData& c : MembersWithBackends()) {
        SCOPED_TRACE(c.def.identity.gameName);
        CascadeSession session("effects" + c.def.identity.gameName, c.def, LongBackFrames);
        // Set before the game starts, so the draws made while it loads are fixed too.
        session.engine.SetRandom(std::make_unique<LowestRandom>());
        ASSERT_TRUE(session.StartGame()) << session.error;
        const int bet = session.Machine()->Bets()[0];
        const std::vector<int> stops = FindStops(
            [&](const Standin::CascadeSpin& s) {
                // 10 is the wild's symbol id counted from 0. The winning wild may be in any step,
                // so the test below waits for it across the whole spin.
                return !s.scatterBonus && s.boards.size() >= 2 && StepsWithAWinningWild(s, 10) > 0;
            },
            SIZES, c.data);
        ASSERT_FALSE(stops.empty());
        const Standin::CascadeSpin expected = Standin::ComputeCascadeSpin(c.data, stops, SIZES, bet, 1);
        session.Script(Scripted(stops));

        Engine::SceneObject& root = *session.Field();
        Engine::Transform& frames = *root.GetTransform().Find("SlotMachine_Screen_NEW/[WinnerFrames]");
        Engine::Transform& coins = *root.GetTransform().Find("SlotMachine_Screen_NEW/[Coins]");
        const auto* field = root.GetComponent<Engine::Animator>();
        ASSERT_NE(field, nullptr);
        // The wild's blast effect: the reference's particles under its icon, the member's "Vfx".
        const std::string effect = c.def.wildShakes ? "Icon/Particles" : "Vfx";

        // Time is summed frame by frame alongside the engine, and -1 marks an event not seen yet.
        // Each event is noted on the frame after which it is visible, which is why the checks
        // below allow about two frames of difference.
        float now = 0.0f;
        float wildAt = -1.0f, effectGoneAt = -1.0f, coinAt = -1.0f, coinSpinsAt = -1.0f, coinGoneAt = -1.0f;
        std::vector<float> shakes;
        bool shaking = false, frameStayed = false;
        Engine::Ref<Engine::SceneObject> wild, coin;
        std::vector<std::pair<std::string, float>> coinSprites; // each sprite the coin shows, from when
        ASSERT_TRUE(session.Machine()->Run(true));
        // The condition serves as a probe that runs once per frame: it notes what has changed and
        // returns only whether the spin has ended.
        ASSERT_TRUE(session.RunUntil([&] {
            now += FRAME;
            // The first wild frame and the first coin, followed until they are gone.
            for (std::size_t i = 0; i < frames.ChildCount() && wildAt < 0.0f; ++i) {
                Engine::SceneObject& frame = frames.GetChild(i)->GetSceneObject();
                // A wild's frame is recognised by its effect child, which the frames of other
                // symbols lack.
                if (!frame.IsDestroyed() && frame.GetTransform().Find(effect)) wild = Engine::Ref(&frame), wildAt = now;
            }
            if (wildAt >= 0.0f && effectGoneAt < 0.0f && wild) {
                const Engine::Transform* blast = wild->GetTransform().Find(effect);
                // The effect counts as gone when it is removed, destroyed or switched off, since
                // the two games end it in different ways. Whether the frame around it is still
                // there is noted at the same moment.
                if (!blast || blast->GetSceneObject().IsDestroyed() || !blast->GetSceneObject().ActiveSelf()) {
                    effectGoneAt = now;
                    frameStayed = !wild->IsDestroyed();
                }
            }
            for (std::size_t i = 0; i < coins.ChildCount() && coinAt < 0.0f; ++i) {
                Engine::SceneObject& launched = coins.GetChild(i)->GetSceneObject();
                if (launched.IsDestroyed()) continue;
                coin = Engine::Ref(&launched);
                coinAt = now;
                EXPECT_NEAR(launched.GetTransform().LocalScale().x, 0.0f, 0.05f) << "it grows from nothing";
            }
            if (coinAt >= 0.0f && coinGoneAt < 0.0f) {
                if (coin && !coin->IsDestroyed()) {
                    const auto sprite = coin->GetTransform()
                                            .Find("Icon")
                                            ->GetSceneObject()
                                            .GetComponent<Engine::SpriteRenderer>()
                                            ->GetSprite();
                    const std::string name = sprite ? sprite->Name() : "";
                    // A coin shows no sprite while it grows, so the first entry has an empty name
                    // and the real pictures begin at index 1. The time of the first real one is
                    // when the coin starts to spin.
                    if (coinSprites.empty() || coinSprites.back().first != name) {
                        coinSprites.emplace_back(name, now);
                        if (!name.empty() && coinSpinsAt < 0.0f) coinSpinsAt = now;
                    }
                } else {
                    coinGoneAt = now;
                }
            }
            const bool inShake = Engine::AnimatorTestAccess::StateName(*field) == "Shake";
            // Counts the frame on which the state is entered, so a shake lasting many frames is
            // one entry.
            if (inShake && !shaking) shakes.push_back(now);
            shaking = inShake;
            return session.Machine()->EndedSpinning();
        }));

        ASSERT_GE(wildAt, 0.0f) << "a wild blew up";
        // The blast effect goes with the wild's own frames, after it has grown.
        const float grown = wildAt + c.def.wildGrowDuration;
        if (c.def.wildShakes) {
            EXPECT_NEAR(effectGoneAt, grown, 2.5f * FRAME) << "the particles stop when the wild bursts";
        } else {
            // The effect goes three animation frames after the wild has grown, so at 30 frames a
            // second that would be a tenth of a second later.
            EXPECT_NEAR(effectGoneAt, grown + 3.0f / c.def.frameRate, 2.5f * FRAME) << "three frames of the wild";
            EXPECT_TRUE(frameStayed) << "the frame itself stays until the step ends";
        }
        // Only the reference shakes its field, once for every step with a wild, when the wild's
        // sound plays.
        if (c.def.wildShakes) {
            ASSERT_EQ(shakes.size(), static_cast<std::size_t>(StepsWithAWinningWild(expected, 10)));
            EXPECT_NEAR(shakes.front(), wildAt + c.def.wildSoundDelay, 2.5f * FRAME);
        } else {
            EXPECT_TRUE(shakes.empty());
        }
        // The coin grows for a second, then spins on its frames at ten a second while it flies,
        // and is gone on arrival.
        ASSERT_GE(coinAt, 0.0f) << "every step launches a coin";
        EXPECT_NEAR(coinSpinsAt, coinAt + 1.0f, 2.5f * FRAME);
        // Six entries are the empty one and five pictures. With four pictures in the set, the
        // indices 1 to 5 read coin_0, coin_1, coin_2, coin_3 and coin_0 again, which also proves
        // that the animation loops.
        ASSERT_GE(coinSprites.size(), 6u);
        // The frames are the bundle's pictures, whose names the bundle keeps in lower case.
        for (std::size_t k = 1; k < 6; ++k) {
            EXPECT_EQ(coinSprites[k].first, "coin_" + std::to_string((k - 1) % 4)) << k;
            EXPECT_NEAR(coinSprites[k].second, coinSpinsAt + 0.1f * static_cast<float>(k - 1), 1.5f * FRAME) << k;
        }
        // One second of growing and one of flight.
        EXPECT_NEAR(coinGoneAt, coinAt + 2.0f, 2.5f * FRAME);
    }
}

TEST(CascadeGame, ACoinWithoutAPriceForItsCellSizeStaysWhereItLandedAndLowersNothing)
{
    // An empty object replaces the price table, so no cell size has a price and the arriving coin
    // finds nothing to take off.
    CascadeSession session("unpriced", Tarvolim::WumbriHastel::WumbriHastelDef(),
                           [](const fs::path& data) { std::ofstream(data / "data/bonuspricesdata.json") << "{}"; });
    session.engine.SetRandom(std::make_unique<LowestRandom>());
    ASSERT_TRUE(session.StartGame()) << session.error;
    session.Script(
        Scripted(FindStops([](const Standin::CascadeSpin& s) { return s.boards.size() >= 2 && !s.scatterBonus; })));
    const float price = session.Machine()->CurrentBonusGamePrice();
    ASSERT_TRUE(session.SpinToEnd());
    // Three seconds are more than the two a coin needs to grow and fly, so a coin still present
    // afterwards has landed and stayed.
    session.engine.StepFrames(180);
    Engine::Transform& coins = *session.Field()->GetTransform().Find("SlotMachine_Screen_NEW/[Coins]");
    ASSERT_GE(coins.ChildCount(), 1u);
    const Engine::Vector3 at = coins.GetChild(0)->Position();
    EXPECT_NEAR(at.x, -4.537556f, 0.001f);
    EXPECT_NEAR(at.y, -2.478f, 0.001f);
    EXPECT_FLOAT_EQ(session.Machine()->CurrentBonusGamePrice(), price);
}

TEST(CascadeGame, TheBoardsCellsShowTheServersBoardsOnTheirRowsThroughoutACascade)
{
    for (const MemberData& c : MembersWithBackends()) {
        SCOPED_TRACE(c.def.identity.gameName);
        CascadeSession session("board", c.def);
        ASSERT_TRUE(session.StartGame()) << session.error;
        auto& machine = *session.Machine();
        const std::vector<int> stops = FindStops(
            [](const Standin::CascadeSpin& s) { return s.boards.size() >= 3 && !s.scatterBonus; }, SIZES, c.data);
        ASSERT_FALSE(stops.empty());
        const Standin::CascadeSpin expected = Standin::ComputeCascadeSpin(c.data, stops, SIZES, machine.Bets()[0], 1);
        session.Script(Scripted(stops));
        Engine::Transform* field = session.Field()->GetTransform().Find("SlotMachine_Screen_NEW");
        ASSERT_NE(field, nullptr);
        const auto slots = [&](int k) { return field->Find("SlotsColumn_" + std::to_string(k) + "/Slots"); };
        // The line games' number dots are numbered and dark; every line object hides with the spin.
        const Engine::Transform* dot = field->Find("Lines/Dots/dot_3");
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->Find("Text")->GetSceneObject().GetComponent<Engine::TextMesh>()->text, "3");
        EXPECT_FALSE(dot->Find("Glow")->GetSceneObject().ActiveSelf());

        // Every column has stopped on the result board when the result shows.
        bool checked = false;
        // The flag guards against a signal that never fires, which would skip the checks inside
        // the handler and let the test pass without them.
        Engine::ScopedConnection shown = machine.OnResultShown.Connect([&] {
            checked = true;
            for (int k = 0; k < 6; ++k) {
                const ShownCells cells = Shown(c.def, *slots(k), SIZES[static_cast<std::size_t>(k)], false);
                // At this moment no step has been played, so the board is compared with the first
                // of the server's boards; after the spin the last one is used.
                EXPECT_EQ(cells.icons, Icons(c.def, expected.boards.front().reels[static_cast<std::size_t>(k)]))
                    << "column " << k;
                EXPECT_TRUE(cells.onRows) << "column " << k;
            }
        });
        ASSERT_TRUE(session.SpinToEnd());
        EXPECT_TRUE(checked);
        // Two thirds of a second for the last cells to settle, because `onRows` accepts an offset
        // of no more than 0.01 from the row.
        session.engine.StepFrames(40);

        // After the last step the survivors and the dropped-in symbols fill the rows.
        for (int k = 0; k < 6; ++k) {
            const ShownCells cells = Shown(c.def, *slots(k), SIZES[static_cast<std::size_t>(k)], false);
            EXPECT_EQ(cells.icons, Icons(c.def, expected.boards.back().reels[static_cast<std::size_t>(k)]))
                << "column " << k;
            EXPECT_TRUE(cells.onRows) << "column " << k;
        }
        const ShownCells top = Shown(c.def, *slots(6), 4, true);
        EXPECT_EQ(top.icons, Icons(c.def, expected.boards.back().top));
        EXPECT_TRUE(top.onRows);
        EXPECT_EQ(field->Find("[WinnerFrames]")->ChildCount(), 0u);
        EXPECT_FALSE(field->Find("Lines/Dots")->GetSceneObject().ActiveSelf());
        EXPECT_FALSE(field->Find("Lines/Lines_0")->GetSceneObject().ActiveSelf());
    }
}

TEST(CascadeGame, TheFreeSpinBadgesAnimateThroughABoughtRoundWhereTheArtHasThem)
{
    CascadeSession session("badges", Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef());
    ASSERT_TRUE(session.StartGame()) << session.error;
    auto& machine = *session.Machine();
    // Searched on this member's own strips; the default data of `FindStops` belongs to the other
    // game.
    const std::vector<int> losing = FindStops(Losing, SIZES, Standin::IsmorelVantuQuobelBackendData());
    for (int i = 0; i < 60; ++i) session.Script(Scripted(losing));
    Engine::SceneObject* hud = session.FrontObject(session.def.hud.page);
    ASSERT_NE(hud, nullptr);
    const auto badge = [&](const char* path) {
        return Engine::FindChild<Tarvolim::Slots::AnimationSequence>(*hud, path);
    };
    auto* freeSpins = badge("Panel_Right/FreeSpins/FreeSpinsAnimation");
    auto* multiplier = badge("Panel_Right/Multiplayer/MultiplierAnimation");
    ASSERT_NE(freeSpins, nullptr);
    ASSERT_NE(multiplier, nullptr);
    EXPECT_FALSE(Tarvolim::Slots::AnimationSequenceTestAccess::IsPlaying(*freeSpins));

    ASSERT_TRUE(machine.BuyBonusGame());
    ASSERT_TRUE(session.RunUntil([&] { return machine.IsBonusWheelOpen(); }));
    machine.BonusWheelOk();
    ASSERT_TRUE(machine.BonusWheelSpin());
    ASSERT_TRUE(session.RunUntil([&] { return machine.IsBonusWinPopupShown(); }));
    machine.RunBonusGame();
    for (auto* animation : {freeSpins, multiplier}) {
        // No frame is stepped between starting the round and these checks, so the badges have to
        // be set playing within the call itself.
        EXPECT_TRUE(Tarvolim::Slots::AnimationSequenceTestAccess::IsPlaying(*animation));
        EXPECT_TRUE(animation->loop);
        EXPECT_FLOAT_EQ(animation->framesPerSecond, 13.0f);
    }
    ASSERT_TRUE(session.RunUntil([&] { return machine.FreeSpinsLeft() == -1 && machine.EndedSpinning(); }, 60000));
    EXPECT_FALSE(Tarvolim::Slots::AnimationSequenceTestAccess::IsPlaying(*freeSpins));
    EXPECT_FALSE(Tarvolim::Slots::AnimationSequenceTestAccess::IsPlaying(*multiplier));
}

// The height of a block of the start screen's 30 cells in column `column`.
float StartBlockSize(const CascadeDef& def, int column)
{
    // The pitch depends on how many cells the column shows, so blocks of the same 30 cells differ
    // in height from column to column.
    return 30.0f * Tarvolim::Cascade::RowPitch(def, SIZES[static_cast<std::size_t>(column)]);
}

// Starts the game and plays one losing result whose columns have `sizes` cells; per column, the
// most cells one of its strip blocks holds when the result shows.
std::vector<std::size_t> PlayLosingResultWithSizes(CascadeSession& session, const MemberData& c,
                                                   const std::vector<int>& sizes)
{
    std::vector<std::size_t> held;
    // The function returns a value, and gtest's ASSERT macros work only in functions returning
    // void. It therefore uses EXPECT and leaves early with an empty list, which the callers catch
    // by asserting six entries.
    EXPECT_TRUE(session.StartGame()) << session.error;
    if (!session.Machine()) return held;
    Standin::ScriptedSpin spin = Scripted(FindStops(Losing, sizes, c.data));
    EXPECT_FALSE(spin.stops.empty());
    // The script has to carry the sizes the stops were searched with, or the losing spin could
    // turn into another result.
    spin.sizes = sizes;
    session.Script(spin);
    Engine::ScopedConnection shown = session.Machine()->OnResultShown.Connect([&] {
        for (int k = 0; k < 6; ++k) {
            std::size_t most = 0;
            for (int b = 0; b < 2; ++b) {
                const Engine::SceneObject* block =
                    session.BoardObject("SlotsColumn_" + std::to_string(k) + "/Slots/Block_" + std::to_string(b));
                if (!block) continue;
                std::size_t cells = 0;
                const Engine::Transform& t = block->GetTransform();
                for (std::size_t i = 0; i < t.ChildCount(); ++i) {
                    const Engine::SceneObject& cell = t.GetChild(i)->GetSceneObject();
                    if (cell.ActiveSelf() && !cell.IsDestroyed()) ++cells;
                }
                // The larger of the two counts is kept because the result's cells are put on one
                // block only: with 3 result cells one block holds 33 and the other 30.
                most = std::max(most, cells);
            }
            held.push_back(most);
        }
    });
    EXPECT_TRUE(session.SpinToEnd());
    EXPECT_EQ(session.Machine()->CurrentSizes(), sizes);
    return held;
}

// Runs a spin whose play gets no answer (the variant sends its play without a connection too,
// and it is held): the columns keep falling, and every strip block wraps a few times, each at its
// own start height and jumping up by both start heights.
void ExpectBlocksFallAtTheirStartSizes(CascadeSession& session, const CascadeDef& def, const std::function<bool()>& run)
{
    auto& machine = *session.Machine();
    // Two measures keep the answer away: the reference does not send its play without a
    // connection, and the variant, which sends it anyway, has it held by the fault below.
    session.host.answers[DataType::ConnectStatus] = Payload{false};
    Standin::Fault held;
    held.kind = Standin::FaultKind::Delay;
    held.requestType = "play";
    session.standin.server->Faults().Add(held);
    std::vector<Engine::Transform*> blocks;
    for (int k = 0; k < 6; ++k) {
        for (int b = 0; b < 2; ++b) {
            Engine::SceneObject* block =
                session.BoardObject("SlotsColumn_" + std::to_string(k) + "/Slots/Block_" + std::to_string(b));
            ASSERT_NE(block, nullptr) << k << " " << b;
            // The blocks are stored two per column, so index 7 belongs to column 3; the loop below
            // gets the column back as `i / 2`.
            blocks.push_back(&block->GetTransform());
        }
    }
    ASSERT_TRUE(run());
    std::vector<float> before(blocks.size());
    // How far each block fell in its last frame without a wrap: it falls at a steady speed.
    std::vector<float> fell(blocks.size(), 0.0f);
    std::vector<int> wraps(blocks.size(), 0);
    // The start heights are read after `run` has returned, so movement during its own waiting is
    // not taken for a fall or a wrap.
    for (std::size_t i = 0; i < blocks.size(); ++i) before[i] = blocks[i]->LocalPosition().y;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        session.engine.Step(FRAME);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const float y = blocks[i]->LocalPosition().y;
            const int column = static_cast<int>(i / 2);
            const float start = StartBlockSize(def, column);
            // A block otherwise only falls, so a rise of more than one start height in a single
            // frame can only be the jump back to the top.
            if (y > before[i] + start) {
                ++wraps[i];
                // It passed its own start height's threshold this frame, not earlier or later,
                // and jumped up by exactly both blocks' start heights.
                EXPECT_GT(before[i], -(start + 4.96f)) << "block " << i;
                EXPECT_LE(y - 2.0f * start, -(start + 4.96f) + 0.001f) << "block " << i;
                // The frame of a wrap contains both a fall and the jump, so the fall of the last
                // ordinary frame is added back. With a start height of 20 and a fall of 0.5, a
                // block at -24.8 would reach -25.3, past the limit of -24.96, and lands at 14.7.
                // The rise of 39.5 plus 0.5 gives the 40 of two blocks.
                EXPECT_NEAR(y - before[i] + fell[i], 2.0f * start, 0.01f) << "block " << i;
            } else {
                fell[i] = before[i] - y;
            }
            before[i] = y;
        }
    }
    EXPECT_EQ(machine.StateOf(0), Tarvolim::Cascade::ColumnState::EndMove);
    // Without at least one wrap per block the checks inside the loop would never have run for it.
    for (std::size_t i = 0; i < blocks.size(); ++i) EXPECT_GE(wraps[i], 1) << "block " << i;
    session.standin.server->Faults().ReleaseDelays();
}

// The result's cells sit on one of a column's strip blocks, over its start cells; the bonus wheel's
// round falls on blocks back at their start sizes.
TEST(CascadeGame, TheBonusWheelsRoundFallsOnStripBlocksBackAtTheirStartSizes)
{
    for (const MemberData& c : MembersWithBackends()) {
        SCOPED_TRACE(c.def.identity.gameName);
        CascadeSession session("wheelshells" + c.def.identity.gameName, c.def);
        // Each column gets a size other than its start size, so a block that kept the result's
        // pitch would wrap at a visibly wrong height.
        const std::vector<std::size_t> held = PlayLosingResultWithSizes(session, c, {3, 2, 4, 3, 4, 2});
        ASSERT_EQ(held.size(), 6u);
        EXPECT_EQ(held[0], 30u + 3u);
        auto& machine = *session.Machine();

        ASSERT_TRUE(machine.BuyBonusGame());
        ASSERT_TRUE(session.RunUntil([&] { return machine.IsBonusWheelOpen(); }));
        machine.BonusWheelOk();
        ASSERT_TRUE(machine.BonusWheelSpin());
        ASSERT_TRUE(session.RunUntil([&] { return machine.IsBonusWinPopupShown(); }));
        // The purchase and the wheel need the server, so the connection is cut only now, with the
        // win popup open. The callback then starts the round and waits up to ten seconds of game
        // time for its first spin to begin.
        ExpectBlocksFallAtTheirStartSizes(session, c.def, [&] {
            machine.RunBonusGame();
            return session.RunUntil([&] { return machine.IsSpinning(); }, 600);
        });
    }
}

// After a result whose columns had other sizes, the next spin's blocks all fall at their start
// sizes: each wraps at its own start height and jumps up by both start heights.
TEST(CascadeGame, EveryStripBlockFallsAtItsStartSizeOnTheSpinAfterAResult)
{
    for (const MemberData& c : MembersWithBackends()) {
        SCOPED_TRACE(c.def.identity.gameName);
        CascadeSession session("shells" + c.def.identity.gameName, c.def);
        // Again no column keeps its start size, and the sizes differ from those of the wheel's
        // test.
        const std::vector<int> sizes{2, 4, 3, 4, 2, 3};
        const std::vector<std::size_t> held = PlayLosingResultWithSizes(session, c, sizes);
        ASSERT_EQ(held.size(), 6u);
        for (std::size_t k = 0; k < 6; ++k) {
            EXPECT_EQ(held[k], 30u + static_cast<std::size_t>(sizes[k])) << "the result's cells sit on a block " << k;
        }
        auto& machine = *session.Machine();
        // An ordinary spin goes through the same check as the bonus round, since either way of
        // starting has to bring the blocks back to their start sizes.
        ExpectBlocksFallAtTheirStartSizes(session, c.def, [&] { return machine.Run(true); });
    }
}

} // namespace
