/*
 * Checks the definition's own values first, then plays whole bonus rounds on a rig: a paid spin
 * lands three bonus reels, the wheel page opens, a press turns the wheel, and after it rests the
 * prize is handed over to the first free game. The steps must follow that order, because each one
 * waits for the state the step before it leaves. Time is stepped by hand, with steps chosen to
 * fall just before or just after the wheel's delays.
 */
#include "games/slots/efrosktolluvamri/EfroskTolluVamriDef.h"
#include "games/slots/gilvoyundral/tests/WheelGameRig.h"

#include <gtest/gtest.h>

using namespace SlotsMachineTesting;
using Tarvolim::EfroskTolluVamri::EfroskTolluVamriDef;

TEST(EfroskTolluVamri, IdentityScalesAndItsOwnSoundsAndPopups)
{
    const Tarvolim::Slots::PaylineDef def = EfroskTolluVamriDef();
    EXPECT_EQ(def.identity.gameUniqueCode, "efrosk-ruzzik");
    EXPECT_EQ(def.identity.mainAppTypeName, "Tarvolim.EfroskTolluVamri.MainApp");
    EXPECT_EQ(def.identity.BackendPath(), "/krelvanti/backend/backend_1/api-backend.php");
    EXPECT_EQ(def.identity.DataBundlePath(), "/krelvanti/bundles/android/efrosk_ruzzik/databundle");
    for (int id = 0; id < 11; ++id) EXPECT_FLOAT_EQ(def.SymbolScale(id), 0.55f);
    // The definition keeps the first 20 inherited sounds and appends four, so the order from index
    // 20 on is its own.
    ASSERT_EQ(def.soundRoster.size(), 24u);
    EXPECT_EQ(std::vector<std::string>(def.soundRoster.begin() + 20, def.soundRoster.end()),
              (std::vector<std::string>{"BonusMusic", "Coins", "FireReel", "BonusWin"}));
    EXPECT_EQ(std::count(def.popupRoster.begin(), def.popupRoster.end(), "UltraWinPopup"), 0);
    // Its bonus-win sound holds the background off as the wins do.
    for (const char* sound : {"Win", "BonusMusic", "BonusWin", "BonusGamePopupBackground"})
        EXPECT_EQ(std::count(def.sounds.winSounds.begin(), def.sounds.winSounds.end(), sound), 1) << sound;
    // FireReel is in the roster but not among the win sounds, so being loaded does not make a
    // sound hold the background off.
    EXPECT_EQ(std::count(def.sounds.winSounds.begin(), def.sounds.winSounds.end(), "FireReel"), 0);
    EXPECT_EQ(std::count(def.popupRoster.begin(), def.popupRoster.end(), "BonusWinPopup"), 1);
}

TEST(EfroskTolluVamri, TheOneTurnStopsOnTheDrawnSectorAndAddsToFiveGamesAtMultiplierZero)
{
    // Each row is worked out from the start of 5 games at multiplier 0. Sector 1 adds 20 games,
    // giving 25 at 0; sector 2 adds 5 to the multiplier, giving 5 games at 5. The angle is 360 −
    // 30·i + 90 brought under 360, so sector 0 rests at 90 and sector 4 at 330.
    struct Case {
        int sector;
        float angle;
        int spins, multiplier;
    };
    // The multiplier counter reads 0 after a free-games sector while 1 is handed over.
    const Case cases[] = {{0, 90, 5, 2},   {1, 60, 25, 0},  {2, 30, 5, 5},    {3, 0, 38, 0},
                          {4, 330, 15, 0}, {5, 300, 10, 0}, {6, 270, 5, 2},   {7, 240, 25, 0},
                          {8, 210, 5, 5},  {9, 180, 38, 0}, {10, 150, 15, 0}, {11, 120, 10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sector);
        WheelGameRig g(EfroskTolluVamriDef(), {c.sector}, 12, "Panel_Weel/Image_Weel");
        ASSERT_TRUE(g.rig.SpinTo(WheelGameRig::BonusReels(3)));
        // Read before time is stepped on to the open page, so the music must have started by the
        // end of the triggering spin.
        const auto starts = g.rig.sound.Starts();
        EXPECT_NE(std::find(starts.begin(), starts.end(), "BonusMusic"), starts.end());
        g.rig.StepSeconds(2.1f);
        ASSERT_TRUE(g.Shown("BonusGame"));
        // The counters read multiplier/free games/turns left.
        EXPECT_EQ(g.Counters(), "1/5/1");
        g.Press();
        EXPECT_EQ(g.Counters(), "1/5/1") << "the press leaves the counters";
        ASSERT_TRUE(g.StepUntilRest());
        EXPECT_FLOAT_EQ(g.Angle(), c.angle);
        // The result delay is 1 s from rest, so 1.05 s is just past it: the prize is added and the
        // turn used up.
        g.rig.StepSeconds(1.05f);
        EXPECT_EQ(g.Counters(), std::to_string(c.multiplier) + "/" + std::to_string(c.spins) + "/0");
        EXPECT_FALSE(g.StartShown()) << "one turn only";
        // A multiplier of 0 would pay nothing, so it is played as 1, while the counter above still
        // reads 0.
        const int played = c.multiplier == 0 ? 1 : c.multiplier;
        EXPECT_EQ(g.rig.hud.Count("BonusWinPopup(" + std::to_string(c.spins) + "," + std::to_string(played) + ")"), 1);
        // The hand-over comes 5 s after the result, 6 s from rest. At 1.05 + 4.9 = 5.95 s the page
        // is still up; 0.15 s later it is gone.
        g.rig.StepSeconds(4.9f);
        EXPECT_TRUE(g.Shown("BonusGame"));
        g.rig.StepSeconds(0.15f);
        EXPECT_FALSE(g.Shown("BonusGame"));
        // The two bets are the paid spin and the first free game, which has already been taken off
        // the count checked below.
        ASSERT_EQ(g.rig.betStates.size(), 2u);
        EXPECT_TRUE(g.rig.betStates.back().freeSpin);
        EXPECT_EQ(g.rig.betStates.back().multiplier, played);
        EXPECT_EQ(g.rig.machine->FreeSpinsLeft(), c.spins - 1);
    }
}

TEST(EfroskTolluVamri, PaidSpinsLoopTheSpinSoundAtHalfVolumeAndFreeGamesPlayNone)
{
    WheelGameRig g(EfroskTolluVamriDef(), {5}, 12, "Panel_Weel/Image_Weel");
    ASSERT_TRUE(g.rig.machine->Run(true));
    ASSERT_FALSE(g.rig.sound.parameters.empty());
    const auto starts = g.rig.sound.Starts();
    ASSERT_EQ(starts.back(), "Spin");
    const auto& spin = g.rig.sound.parameters.back();
    EXPECT_TRUE(spin.loop);
    EXPECT_FLOAT_EQ(spin.volume, 0.5f);
    EXPECT_FLOAT_EQ(spin.time, 0.3f);
    // The answer is held back until here, so the checks above see the spin sound as it was
    // started, before any result.
    g.rig.machine->HandleBetResponse(WheelGameRig::BonusReels(3));
    ASSERT_TRUE(g.rig.StepUntilIdle());
    g.rig.StepSeconds(2.1f);
    g.Press();
    ASSERT_TRUE(g.StepUntilRest());
    // Marks where the free round begins in the list of starts; the paid spin's own "Spin" lies
    // before it and must not be counted.
    const std::size_t before = g.rig.sound.Starts().size();
    // Just past the 1 s result delay and the 5 s hand-over, so the first free game has been bet.
    g.rig.StepSeconds(6.1f);
    ASSERT_EQ(g.rig.betStates.size(), 2u);
    const auto after = g.rig.sound.Starts();
    EXPECT_EQ(std::count(after.begin() + static_cast<std::ptrdiff_t>(before), after.end(), "Spin"), 0);
}
