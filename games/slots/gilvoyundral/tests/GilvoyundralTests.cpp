/*
 * Plays the prize-wheel game from start to end on a simulated machine: plain settings, bet
 * selection, the trigger, the wheel's stop and prize, the free-game round, the anticipation effect
 * and the shell overlays. Most tests build a WheelGameRig, feed it chosen reel stops and wheel
 * draws, and step time to just before and just after a deadline. Where the sister game behaves
 * differently, a case table runs both definitions through the same steps. Each case gets a new
 * rig, so no round, bet or sound carries over.
 */
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "games/slots/payline/tests/FieldViews.h"
#include "games/slots/efrosktolluvamri/EfroskTolluVamriDef.h"
#include "games/slots/gilvoyundral/GilvoyundralDef.h"
#include "games/slots/gilvoyundral/tests/WheelGameRig.h"

#include <gtest/gtest.h>

using namespace SlotsMachineTesting;
using Tarvolim::Gilvoyundral::GilvoyundralDef;

TEST(Gilvoyundral, IdentityTimingsAndWheelSectors)
{
    const Tarvolim::Slots::PaylineDef def = GilvoyundralDef();
    EXPECT_EQ(def.identity.gameUniqueCode, "gilvo-yundral");
    EXPECT_EQ(def.identity.mainAppTypeName, "Tarvolim.Gilvoyundral.MainApp");
    EXPECT_EQ(def.identity.BackendPath(), "/krelvanti/backend/backend_1/api-backend.php");
    EXPECT_EQ(def.identity.DataBundlePath(), "/krelvanti/bundles/android/gilvo_yundral/databundle");
    EXPECT_EQ(def.lineCount, 20);
    // Ids 0 to 10 all have the same scale, since the definition lists no exceptions.
    for (int id = 0; id < 11; ++id) EXPECT_FLOAT_EQ(def.SymbolScale(id), 0.65f);
    EXPECT_FLOAT_EQ(def.timings.minSpinDuration, 1.5f);
    EXPECT_FLOAT_EQ(def.timings.stopButtonCredit, 0.75f);
    const auto wheel = Tarvolim::Gilvoyundral::GilvoyundralWheel();
    ASSERT_EQ(wheel.sectors.size(), 6u);
    // Sector i must sit at 60·i, so sector 4 is at 240 degrees; the stop test relies on the same
    // rule.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(wheel.sectors[i].angle, 60.0f * static_cast<float>(i));
    // The sounds that hold the background off; the bonus-win sound is none of them here.
    EXPECT_EQ(def.sounds.winSounds,
              (std::vector<std::string>{"Win", "BonusGame", "WinPopup", "BonusGamePopupBackground",
                                        "HotFreeSpins_Voice", "BonusMatchMusic"}));
}

TEST(Gilvoyundral, TheTopBetIndexStaysInsideAShortServerList)
{
    WheelGameRig g(GilvoyundralDef());
    // Four bets give the indices 0 to 3. Stepping down lands on 3, the last, and stepping up from
    // there wraps to 0.
    g.rig.machine->SetBets({10, 20, 30, 40});
    g.rig.machine->OnDecreaseBetButtonOnClickHandler();
    EXPECT_EQ(g.rig.machine->currentBetIndex, 3);
    g.rig.machine->OnAddBetButtonOnClickHandler();
    EXPECT_EQ(g.rig.machine->currentBetIndex, 0);
    ASSERT_TRUE(g.rig.machine->Run(true));
    // A spin after the wrap shows that the index picks a real bet: the amount sent equals the
    // total the machine reports.
    EXPECT_DOUBLE_EQ(g.rig.betAmounts.back(), g.rig.machine->TotalBet());
}

TEST(Gilvoyundral, ThreeBonusReelsOpenTheWheelTwoStartNothing)
{
    // Only the number of bonus reels counts, not their position: reels 0, 2 and 4 open the wheel
    // as well as all five do.
    struct Case {
        std::vector<int> stops;
        bool opens;
    };
    // Reel windows: stop 5 one bonus symbol, stop 9 two (no bonus reel), stop 1 none.
    const Case cases[] = {
        {{5, 5, 1, 1, 1}, false}, {{5, 5, 9, 1, 1}, false}, {{5, 1, 5, 1, 5}, true}, {{5, 5, 5, 5, 5}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.stops));
        WheelGameRig g(GilvoyundralDef());
        // Autospin on: a trigger switches it off (else it would play on by itself).
        g.rig.machine->autoSpin = c.opens;
        ASSERT_TRUE(g.rig.SpinTo(MachineRig::Result(c.stops)));
        if (!c.opens) {
            // 3 s is longer than the 2 s a real trigger needs, so a wheel that opened late would
            // be seen.
            g.rig.StepSeconds(3.0f);
            EXPECT_FALSE(g.Shown("BonusGame"));
            // Minus one stands for no round, as opposed to zero games left in one.
            EXPECT_EQ(g.rig.machine->FreeSpinsLeft(), -1);
            continue;
        }
        EXPECT_FALSE(g.rig.machine->autoSpin);
        const auto status = g.rig.Requests(Tarvolim::Ondrith::Common::DataType::SpinStatus);
        ASSERT_FALSE(status.empty());
        EXPECT_EQ(status.back().payload, OptionalPayload(Payload{true}));
        const auto starts = g.rig.sound.Starts();
        EXPECT_NE(std::find(starts.begin(), starts.end(), "BonusMatchMusic"), starts.end());
        // 1.9 s and then 0.15 s make 2.05 s, so the two checks stand on either side of the 2 s
        // before the page opens.
        g.rig.StepSeconds(1.9f);
        EXPECT_FALSE(g.Shown("BonusGame"));
        EXPECT_FALSE(g.rig.machine->Run(true)) << "no spin while the wheel is on its way";
        g.rig.StepSeconds(0.15f);
        ASSERT_TRUE(g.Shown("BonusGame"));
        EXPECT_FALSE(g.Shown("GameInterfacePage"));
        EXPECT_FALSE(g.rig.field->ActiveSelf());
        // The counters read multiplier, free games and turns left.
        EXPECT_EQ(g.Counters(), "1/5/1");
        g.rig.StepSeconds(10.0f);
        EXPECT_EQ(g.Angle(), 0.0f) << "the wheel never turns by itself";
        // The triggering spin's bet is still the only one, so no free game starts before the wheel
        // is played.
        EXPECT_EQ(g.rig.betAmounts.size(), 1u);
    }
}

TEST(Gilvoyundral, TheWheelStopsOnTheDrawnSectorAndItsPrizePlaysTheRound)
{
    struct Case {
        int sector;
        int spins, multiplier;
    };
    // Sector 1 gives one more turn; the second draw is then sector 0.
    const Case cases[] = {{0, 10, 8}, {1, 10, 8}, {2, 5, 15}, {3, 30, 3}, {4, 30, 2}, {5, 20, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sector);
        // The list holds the wheel's draws in order; the second is used only in the case where
        // sector 1 grants another turn.
        WheelGameRig g(GilvoyundralDef(), {c.sector, 0});
        ASSERT_TRUE(g.rig.SpinTo(WheelGameRig::BonusReels(3)));
        g.rig.StepSeconds(2.1f);
        ASSERT_TRUE(g.Shown("BonusGame"));
        g.Press();
        EXPECT_FALSE(g.StartShown());
        // Pressing uses up the turn at once, before the wheel has stopped; the prize counters keep
        // their starting values.
        EXPECT_EQ(g.Counters(), "1/5/0");
        ASSERT_TRUE(g.StepUntilRest());
        EXPECT_FLOAT_EQ(g.Angle(), 60.0f * static_cast<float>(c.sector));
        // Just past the 1 s result delay, when the prize is applied.
        g.rig.StepSeconds(1.05f);
        if (c.sector == 1) {
            // One more turn, from where the wheel stands.
            EXPECT_EQ(g.Counters(), "1/5/1");
            ASSERT_TRUE(g.StartShown());
            g.Press();
            ASSERT_TRUE(g.StepUntilRest());
            // The second draw is sector 0, so the wheel goes on from 60 degrees and ends at 0.
            EXPECT_FLOAT_EQ(g.Angle(), 0.0f);
            g.rig.StepSeconds(1.05f);
        }
        EXPECT_EQ(g.Counters(), std::to_string(c.multiplier) + "/" + std::to_string(c.spins) + "/0");
        EXPECT_EQ(
            g.rig.hud.Count("BonusWinPopup(" + std::to_string(c.spins) + "," + std::to_string(c.multiplier) + ")"), 1);
        // 1.05 + 3.9 = 4.95 s after rest the page is still up; the next 0.15 s pass the 5 s made
        // by the 1 s and 4 s delays.
        g.rig.StepSeconds(3.9f);
        EXPECT_TRUE(g.Shown("BonusGame"));
        g.rig.StepSeconds(0.15f);
        EXPECT_FALSE(g.Shown("BonusGame"));
        EXPECT_TRUE(g.rig.field->ActiveSelf());
        EXPECT_EQ(g.Angle(), 0.0f);
        // The trigger's bet and the first free game's, which starts without a press once the page
        // closes.
        ASSERT_EQ(g.rig.betStates.size(), 2u);
        EXPECT_TRUE(g.rig.betStates.back().freeSpin);
        EXPECT_EQ(g.rig.betStates.back().multiplier, c.multiplier);
        // That first game is already taken off: a prize of 10 leaves 9.
        EXPECT_EQ(g.rig.machine->FreeSpinsLeft(), c.spins - 1);
        EXPECT_TRUE(g.Feature().bonusGame);
    }
}

TEST(Gilvoyundral, ARetriggerAddsFiveGamesAndTheRoundEndsWithItsTotal)
{
    // Sector 2 gives 5 free games at 15 times, the figures behind the counts below.
    WheelGameRig g(GilvoyundralDef(), {2});
    // The round's border, background and line mask show exactly while it has games left.
    const auto decorations = [&] {
        std::vector<bool> shown;
        for (const char* name : {"FreeSpinsBorder", "Background_Freespin", "LinesMask_Freespin"})
            shown.push_back(g.rig.field->GetTransform().Find(name)->GetSceneObject().ActiveSelf());
        return shown;
    };
    EXPECT_EQ(decorations(), (std::vector<bool>{false, false, false}));
    ASSERT_TRUE(g.rig.SpinTo(WheelGameRig::BonusReels(3)));
    g.rig.StepSeconds(2.1f);
    g.Press();
    ASSERT_TRUE(g.StepUntilRest());
    // Passes the result delay of 1 s and the hand-over delay of 4 s, so the first free game's bet
    // is out.
    g.rig.StepSeconds(5.1f);
    ASSERT_EQ(g.rig.betStates.size(), 2u);
    // The trigger's bet has been answered, so PlayUntil goes on from the bet at index 1.
    std::size_t answered = 1;
    bool shownInRound = false;
    // The third free game shows three bonus reels again: five more, no wheel.
    const float spent = PlayUntil(
        g.rig, answered,
        [](std::size_t i) {
            // Bet 0 is the trigger, so index 3 is the third free game.
            return i == 3 ? WheelGameRig::BonusReels(3) : MachineRig::Result({1, 1, 1, 1, 1});
        },
        [&] {
            // Checked while games are left, because the decorations are gone again once the round
            // has ended.
            if (g.rig.machine->FreeSpinsLeft() > 0 && decorations() == std::vector<bool>{true, true, true})
                shownInRound = true;
            return g.rig.hud.Count("WinnerPopup") > 0;
        });
    EXPECT_LT(spent, 300.0f);
    EXPECT_TRUE(shownInRound);
    EXPECT_FALSE(g.Shown("BonusGame"));
    // One triggering bet, five games won on the wheel and five from the retrigger.
    EXPECT_EQ(g.rig.betStates.size(), 1u + 10u);
    // Starts at 1 to skip the trigger, which was an ordinary paid spin without the round's
    // multiplier.
    for (std::size_t i = 1; i < g.rig.betStates.size(); ++i) {
        EXPECT_TRUE(g.rig.betStates[i].freeSpin);
        EXPECT_EQ(g.rig.betStates[i].multiplier, 15);
    }
    std::vector<std::string> banners;
    for (const auto& r : g.rig.Requests(Tarvolim::Ondrith::Common::DataType::GameInfoPopup))
        banners.push_back(PayloadText(r, 1));
    ASSERT_EQ(banners.size(), 10u);
    EXPECT_EQ(banners[0], "FREE GAME 1 OF 5");
    // The third game's retrigger raises the total from 5 to 10, so the fourth banner is the first
    // to show it.
    EXPECT_EQ(banners[3], "FREE GAME 4 OF 10");
    EXPECT_EQ(banners[9], "FREE GAME 10 OF 10");
    EXPECT_EQ(g.rig.machine->FreeSpinsLeft(), -1);
    EXPECT_EQ(g.rig.machine->Multiplier(), 1);
    EXPECT_FALSE(g.rig.machine->freeSpin);
    EXPECT_EQ(decorations(), (std::vector<bool>{false, false, false}));
}

TEST(Gilvoyundral, TwoStoppedReelsWithShellsLightTheMovingReelsUntilTheLastStop)
{
    struct Case {
        Tarvolim::Slots::PaylineDef def;
        // Fire borders after the second stop, by reel.
        std::vector<bool> fire;
    };
    // Reels 0 and 1 have stopped. The first game lights every reel still moving, the other only
    // the next one to stop.
    Case cases[] = {{GilvoyundralDef(), {false, false, true, true, true}},
                    {Tarvolim::EfroskTolluVamri::EfroskTolluVamriDef(), {false, false, true, false, false}}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.def.identity.gameName);
        WheelGameRig g(std::move(c.def));
        ReelStops stops(*g.rig.machine);
        ASSERT_TRUE(g.rig.machine->Run(true));
        // The middle value of each shell is its reel, so the shells lie on reels 0 and 1, the two
        // that stop first.
        g.rig.machine->HandleBetResponse(MachineRig::Result({5, 5, 1, 1, 1}, 0.0, {}, {{10, 0, 5}, {10, 1, 5}}));
        // Until two reels have stopped.
        for (int i = 0; i < 600 && !stops.Stopped(1); ++i) g.rig.Step();
        // One more step lets the effect react to the second stop before it is read.
        g.rig.Step();
        for (std::size_t r = 0; r < 5; ++r) {
            EXPECT_EQ(ReelOnFire(g.rig, static_cast<int>(r)), c.fire[r]) << r;
            // Shading marks the stopped reels, the opposite of the fire in the first game.
            EXPECT_EQ(ReelShaded(g.rig, static_cast<int>(r)), r < 2) << r;
        }
        const auto starts = g.rig.sound.Starts();
        EXPECT_NE(std::find(starts.begin(), starts.end(), "FireReel"), starts.end());
        // The next stop waits at least 2.2 s.
        g.rig.StepSeconds(2.1f);
        // 2.1 s is just short of the shortest gap of 2.2 s, so reel 2 must still be moving.
        EXPECT_FALSE(stops.Stopped(2));
        ASSERT_TRUE(g.rig.StepUntilIdle());
        for (int r = 0; r < 5; ++r) {
            EXPECT_FALSE(ReelOnFire(g.rig, r)) << r;
            EXPECT_FALSE(ReelShaded(g.rig, r)) << r;
        }
        // The fire sound ends and the background loop is back.
        const auto& played = g.rig.sound.played;
        // Searched from the newest entry back, so the range from rbegin to fireOff holds just what
        // was played after the fire last ended.
        const auto fireOff = std::find(played.rbegin(), played.rend(), "-FireReel");
        ASSERT_NE(fireOff, played.rend());
        EXPECT_NE(std::find(played.rbegin(), fireOff, "+Background"), fireOff);
        // A fire sound in that range would mean that it was started again after its end.
        EXPECT_EQ(std::find(played.rbegin(), fireOff, "+FireReel"), fireOff);
        // Neither cuts a loop of its kind that still plays.
        const auto all = g.rig.sound.Starts();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i] == "FireReel" || all[i] == "Background") {
                // The parameters are read by the same index as the starts, so entry i describes
                // start i.
                EXPECT_FALSE(g.rig.sound.parameters[i].replace) << all[i];
            }
        }
    }
}

TEST(Gilvoyundral, SettledReelsCoverTheirShellsWhenTheResultListsTwoOrMore)
{
    using Shells = std::vector<SpinResultWinItem>;
    WheelGameRig g(GilvoyundralDef());
    // A shell counts as covered when its own sprite is switched off, with the overlay drawn in its
    // place.
    const auto covered = [&](int reel) {
        return !g.rig.machine->GetNearestSlotItemById(reel, 5)->spriteRenderer()->Enabled();
    };
    // One shell: no overlay.
    ASSERT_TRUE(g.rig.SpinTo(MachineRig::Result({5, 1, 1, 1, 1}, 0.0, {}, Shells{{10, 0, 5}})));
    EXPECT_EQ(ShellOverlays(g.rig), 0u);
    // With a single shell the symbol keeps its own picture.
    EXPECT_FALSE(covered(0));

    // Two shells: each reel's is covered as that reel settles.
    ReelStops stops(*g.rig.machine);
    ASSERT_TRUE(g.rig.machine->Run(true));
    g.rig.machine->HandleBetResponse(MachineRig::Result({5, 5, 1, 1, 1}, 0.0, {}, Shells{{10, 0, 5}, {10, 1, 5}}));
    // Stops as soon as reel 0 has settled, to catch the moment when one shell is covered and the
    // other is not.
    for (int i = 0; i < 600 && !stops.Stopped(0); ++i) g.rig.Step();
    EXPECT_EQ(ShellOverlays(g.rig), 1u);
    EXPECT_TRUE(covered(0));
    // Reel 1 has not settled, so its shell stays uncovered although the result already lists two.
    EXPECT_FALSE(covered(1));
    ASSERT_TRUE(g.rig.StepUntilIdle());
    EXPECT_EQ(ShellOverlays(g.rig), 2u);
    EXPECT_TRUE(covered(1));

    // The next reel start takes them off.
    ASSERT_TRUE(g.rig.machine->Run(true));
    // Starting the reels must remove the overlays and also give the symbols their sprites back,
    // otherwise the cells would spin by empty.
    EXPECT_EQ(ShellOverlays(g.rig), 0u);
    EXPECT_FALSE(covered(0));
    EXPECT_FALSE(covered(1));
}

TEST(Gilvoyundral, TheWheelTakesTheOverlaysOffAndTheOtherGameKeepsThemUnderIt)
{
    using Shells = std::vector<SpinResultWinItem>;
    struct Case {
        Tarvolim::Slots::PaylineDef def;
        std::size_t underWheel;
    };
    // The last value is the number of overlays left once the wheel page is open: none in the first
    // game, all three in the other.
    Case cases[] = {{GilvoyundralDef(), 0u}, {Tarvolim::EfroskTolluVamri::EfroskTolluVamriDef(), 3u}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.def.identity.gameName);
        WheelGameRig g(std::move(c.def), {0}, 12);
        ASSERT_TRUE(
            g.rig.SpinTo(MachineRig::Result({5, 5, 5, 1, 1}, 0.0, {}, Shells{{10, 0, 5}, {10, 1, 5}, {10, 2, 5}})));
        // Checked before the wheel opens, so a later zero means that overlays were removed, not
        // that they were never made.
        EXPECT_EQ(ShellOverlays(g.rig), 3u);
        // Past the 2 s between the trigger and the page.
        g.rig.StepSeconds(2.1f);
        ASSERT_TRUE(g.Shown("BonusGame"));
        EXPECT_EQ(ShellOverlays(g.rig), c.underWheel);
    }
}

TEST(Gilvoyundral, BuiltReelsSetTheLobbysContainerBackToScaleOneInTheFirstGameOnly)
{
    struct Case {
        Tarvolim::Slots::PaylineDef def;
        float scale;
    };
    // 0.5 is the container's scale when nothing resets it; the first game's definition asks for
    // the reset and so ends at 1.
    Case cases[] = {{GilvoyundralDef(), 1.0f}, {Tarvolim::EfroskTolluVamri::EfroskTolluVamriDef(), 0.5f}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.def.identity.gameName);
        EXPECT_FLOAT_EQ(ContainerScaleAfterBuild(std::move(c.def), WheelTesting::BonusStrip()), c.scale);
    }
}

TEST(Gilvoyundral, OnlyEfroskTolluVamriLogsTheLocalLosingResult)
{
    struct Case {
        const char* name;
        // A pointer to the function that builds the definition, so the table holds no definitions
        // and each case makes its own.
        Tarvolim::Slots::PaylineDef (*def)();
        bool logged;
    };
    const Case cases[] = {{"Gilvoyundral", &GilvoyundralDef, false},
                          {"EfroskTolluVamri", &Tarvolim::EfroskTolluVamri::EfroskTolluVamriDef, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WheelGameRig g(c.def());
        // Created after the rig, so the log holds the spin's lines and not those of the setup.
        Engine::LogCapture log;
        ASSERT_TRUE(g.rig.machine->Run(true));
        ASSERT_FALSE(g.rig.betCallbacks.empty());
        // Reports the bet as failed, which makes the machine fall back to a losing result of its
        // own.
        g.rig.betCallbacks.back()(false);
        ASSERT_TRUE(g.rig.StepUntilIdle());
        EXPECT_TRUE(g.rig.machine->LastSpinResult().has_value()) << "the local result ends the spin either way";
        // The setting changes the log line alone; the check above holds for both games.
        EXPECT_EQ(LogContains(log, "SetLosingBetResponse: "), c.logged);
    }
}
