// The nine-symbol tile-pick games: their values, their picks and what the family shares.
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/ui/Graphics.h"
#include "games/slots/payline/tests/FieldViews.h"
#include "games/slots/ibrondskivva/IbrondSkivvaDef.h"
#include "games/slots/paluvosirrek/PaluvoSirrekDef.h"
#include "games/slots/payline/FeatureModule.h"
#include "games/slots/payline/PaylineComponents.h"
#include "games/slots/payline/SpinResult.h"
#include "games/slots/payline/TilePickPage.h"
#include "games/slots/payline/testing/HudRig.h"
#include "games/slots/zirwelquamble/ZirwelQuambleDef.h"
#include "games/slots/payline/testing/PaylineTestAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace SlotsMachineTesting;

namespace {

// One row for each game, holding the values in which the two differ. The definition is kept as a
// function pointer, so each test builds a fresh one and can change it without affecting another
// test.
struct Game {
    const char* name;
    PaylineDef (*def)();
    const char* code;
    const char* folder;
    float cellHeight;
    // Seconds between the end of the flagged spin and the opening of the pick page.
    float announcement;
    bool matchByAspect;
    PaylineDef::InfoPageButtons infoButtons;
};

// The tests for a single game pick their row by position, 0 for PaluvoSirrek and 1 for
// IbrondSkivva, so the order of the rows matters.
const Game GAMES[] = {
    {"PaluvoSirrek",
     &Tarvolim::PaluvoSirrek::PaluvoSirrekDef,
     "paluvo-sirrek",
     "paluvo_sirrek",
     2.04f,
     4.0f,
     true,
     {"Button_Next", "Button_Prev", false}},
    {"IbrondSkivva",
     &Tarvolim::IbrondSkivva::IbrondSkivvaDef,
     "yeskaro-dunfel",
     "yeskaro_dunfel",
     1.95f,
     1.5f,
     false,
     {"Button_Nxt", "Button", true}},
};

// Reels 0 to 2 show the bonus symbol 8 on the stop line at stop 7.
std::vector<std::vector<int>> Strips()
{
    std::vector<std::vector<int>> strips(5, PlainStrip());
    // Each replaced strip has eight entries, so index 7 is its last one, the bonus symbol. Reels 3
    // and 4 keep the plain strip.
    for (int r = 0; r < 3; ++r) strips[static_cast<std::size_t>(r)] = {0, 1, 2, 3, 4, 5, 0, 8};
    return strips;
}

MachineRig Rig(const Game& g) { return MachineRig(Strips(), {10, 20, 30, 40, 50, 100, 150}, g.def()); }

// Makes a result that stops the first three reels on their bonus symbols. The flag is passed
// separately from the symbols, so a test can show bonus symbols without triggering the feature. A
// flag of 1 opens the pick outside a round and adds games during one.
SpinResultData Shells(int flag, std::vector<SpinResultWinItem> shells = {{8, 0, 7}, {8, 1, 7}, {8, 2, 7}})
{
    SpinResultData r = MachineRig::Result({7, 7, 7, 3, 3}, 0.0, {}, std::move(shells));
    r.isBonusGame = flag;
    return r;
}

// The ordinary answer for spins in which nothing about the bonus is being tested.
SpinResultData Plain() { return MachineRig::Result({3, 3, 3, 3, 3}); }

// Gives null when no page is up, and also when the page is of another type, since the cast then
// fails. The tests use that null to tell whether the pick is open, and ask again each time instead
// of keeping the pointer.
TilePickPage* Page(MachineRig& rig)
{
    return dynamic_cast<TilePickPage*>(PaylineTestAccess::Page(rig.machine->BonusGames()));
}

// Finds a covered tile by its prize, so a test can choose what it wins without relying on the
// order of the tiles. It gives -1 if no covered tile holds the prize, and it needs an open page,
// which it does not check for.
int TileOf(MachineRig& rig, const PickPrize& prize)
{
    for (int t = 0; t < Page(rig)->TileCount(); ++t) {
        if (!Page(rig)->TileOpen(t) && PaylineTestAccess::TilePrize(*Page(rig), t) == prize) return t;
    }
    return -1;
}

// Plays a flagged spin and waits until its announcement is over. The extra 0.05 s steps past the
// moment of opening, so a delay of 4 s is checked at 4.05 s. The result is false if the spin fails
// or no tile-pick page has opened.
bool FlagAndOpen(MachineRig& rig, float announcement)
{
    if (!rig.SpinTo(Shells(1))) return false;
    rig.StepSeconds(announcement + 0.05f);
    return Page(rig) != nullptr;
}

} // namespace

TEST(TilePickGames, IdentityAndValues)
{
    for (const Game& g : GAMES) {
        SCOPED_TRACE(g.name);
        const PaylineDef def = g.def();
        EXPECT_EQ(def.identity.gameUniqueCode, g.code);
        EXPECT_EQ(def.identity.bundleFolder, g.folder);
        // The type name follows the game's name and not its code: IbrondSkivva has the code
        // yeskaro-dunfel but is still registered as Tarvolim.IbrondSkivva.MainApp.
        EXPECT_EQ(def.identity.mainAppTypeName, std::string("Tarvolim.") + g.name + ".MainApp");
        EXPECT_EQ(def.identity.BackendPath(), "/krelvanti/backend/backend_3/api-backend.php");
        EXPECT_EQ(def.identity.gameId, 1);
        EXPECT_EQ(def.symbolCount, 9);
        EXPECT_EQ(def.bonusSymbol, 8);
        EXPECT_FLOAT_EQ(def.cellHeight, g.cellHeight);
        EXPECT_FLOAT_EQ(def.freeSpinAnnouncementDelay, g.announcement);
        EXPECT_EQ(def.frontCanvasMatchByAspect, g.matchByAspect);
        EXPECT_FLOAT_EQ(def.narrowScreenCameraSize, 5.0f) << "a narrow screen's camera shows 5 units";
        EXPECT_EQ(def.infoPageButtons.next, g.infoButtons.next);
        EXPECT_EQ(def.infoPageButtons.previous, g.infoButtons.previous);
        EXPECT_EQ(def.infoPageButtons.logged, g.infoButtons.logged);
        EXPECT_EQ(def.losingResultAvoids, (std::vector<int>{8, 7, 6}));
        EXPECT_TRUE(def.sounds.freeGameMusic);
        EXPECT_FLOAT_EQ(def.timings.winnerPopupCountDelay, 1.0f);
        EXPECT_EQ(def.payTableContainers.size(), 3u);
        // Comparing vectors checks the order as well as the names, so moving an entry of the
        // roster fails this test.
        EXPECT_EQ(def.soundRoster, (std::vector<std::string>{"Background",
                                                             "FreeGameBackground",
                                                             "FreeGameWinnerPopup",
                                                             "Click",
                                                             "Spin",
                                                             "SpinFree",
                                                             "StopSpin",
                                                             "ShowInfoPopup",
                                                             "CloseInfoPopup",
                                                             "Win",
                                                             "WinFrame",
                                                             "WinPopup",
                                                             "StartAutoSpin",
                                                             "StopAutoSpin",
                                                             "FreeSpinsStart",
                                                             "HotFreeSpins_Voice",
                                                             "BonusGamePopupBackground",
                                                             "Bonus1",
                                                             "Bonus2",
                                                             "Bonus3",
                                                             "Coins",
                                                             "FireReel",
                                                             "BonusWin"}));
        // For the popups only the number of entries is checked, not which ones they are.
        EXPECT_EQ(def.popupRoster.size(), 12u);
    }
}

TEST(TilePickGames, TheSoundsThatHoldTheBackgroundOff)
{
    struct Case {
        const char* name;
        PaylineDef (*def)();
        // Only the names a game adds to the common ones. PaluvoSirrek is thus expected to have 5 +
        // 2 = 7 sounds and IbrondSkivva just the common 5.
        std::vector<std::string> winSounds;
    };
    const std::vector<std::string> common = {"Win", "WinPopup", "HotFreeSpins_Voice", "BonusGamePopupBackground",
                                             "BonusWin"};
    const Case cases[] = {
        {"zirwelQuamble", &Tarvolim::zirwelQuamble::zirwelQuambleDef, {"BonusGame"}},
        // The round's music silences the background for the whole round.
        {"PaluvoSirrek", &Tarvolim::PaluvoSirrek::PaluvoSirrekDef, {"FreeGameBackground", "FreeGameWinnerPopup"}},
        // Both loops play through the round.
        {"IbrondSkivva", &Tarvolim::IbrondSkivva::IbrondSkivvaDef, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected = common;
        expected.insert(expected.end(), c.winSounds.begin(), c.winSounds.end());
        std::vector<std::string> actual = c.def().sounds.winSounds;
        // Both lists are sorted because their order does not matter here; a missing, extra or
        // repeated name still makes them differ.
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        EXPECT_EQ(actual, expected);
        for (const std::string& sound : actual) {
            const std::vector<std::string> roster = c.def().soundRoster;
            // A sound named here must also be in the same game's roster, which catches a name that
            // is spelt differently in the two lists.
            EXPECT_NE(std::find(roster.begin(), roster.end(), sound), roster.end()) << sound;
        }
    }
}

TEST(TilePickGames, ReelAnticipationFollowsEveryResultsBonusSymbols)
{
    for (const Game& g : GAMES) {
        for (int flag : {0, 1}) {
            SCOPED_TRACE(std::string(g.name) + (flag ? ": flagged" : ": not flagged"));
            MachineRig rig = Rig(g);
            // Two bonus symbols, on reels 0 and 1, must be enough to start the sound. Running this
            // with flag 0 and flag 1 shows that the symbols decide it and not the flag.
            ASSERT_TRUE(rig.SpinTo(Shells(flag, {{8, 0, 7}, {8, 1, 7}})));
            const auto starts = rig.sound.Starts();
            EXPECT_NE(std::find(starts.begin(), starts.end(), "FireReel"), starts.end());
        }
    }
}

TEST(TilePickGames, TwoBonusSymbolsWithoutTheFlagAreAnimatedAtTheirReelStops)
{
    for (const Game& g : GAMES) {
        SCOPED_TRACE(g.name);
        MachineRig rig = Rig(g);
        ASSERT_TRUE(rig.SpinTo(Shells(0, {{8, 0, 7}, {8, 1, 7}})));
        // One overlay is expected for each bonus symbol in the result, although the flag is 0 and
        // no pick will follow.
        EXPECT_EQ(ShellOverlays(rig), 2u);
        ASSERT_TRUE(rig.machine->Run(true));
        EXPECT_EQ(ShellOverlays(rig), 0u) << "gone when the next spin starts";
    }
}

TEST(TilePickGames, AFlagDuringTheRoundAddsFiveGames)
{
    for (const Game& g : GAMES) {
        SCOPED_TRACE(g.name);
        MachineRig rig = Rig(g);
        ASSERT_TRUE(FlagAndOpen(rig, g.announcement));
        // Whatever the pick, a round starts.
        for (int i = 0; i < 4 && !PaylineTestAccess::Decided(*Page(rig)); ++i) {
            // Takes the first tile that accepts a pick, since PickTile returns false for one that
            // cannot be picked. The outer loop gives up after four passes, so a page that never
            // decides fails the assertion below and does not hang the test.
            for (int t = 0; t < Page(rig)->TileCount(); ++t) {
                if (Page(rig)->PickTile(t)) break;
            }
        }
        ASSERT_TRUE(PaylineTestAccess::Decided(*Page(rig)));
        // Starts at 1 because the flagged spin has already had its answer. PlayUntil counts on
        // from there, and the later conditions read the same variable.
        std::size_t answered = 1;
        PlayUntil(
            rig, answered, [](std::size_t) { return Plain(); }, [&] { return rig.betAmounts.size() == 2; });
        // The first bet was the flagged spin, so the second one is the first free game.
        ASSERT_EQ(rig.betAmounts.size(), 2u);
        // Read while the first free game is still waiting for its answer, so the difference
        // measured below is only what the flag adds.
        const int left = rig.machine->FreeSpinsLeft();
        // The round's first banner: "FREE GAME 1 OF <total>".
        const std::string first = LastFreeGameBanner(rig);
        ASSERT_EQ(first.rfind("FREE GAME 1 OF ", 0), 0u) << first;
        // Cuts off the fixed start of the banner and reads the number after it: "FREE GAME 1 OF
        // 15" gives 15.
        const int total = std::stoi(first.substr(std::string("FREE GAME 1 OF ").size()));
        // Answers the first free game with a flagged result, then waits for the reels to stop
        // before the count is read.
        PlayUntil(
            rig, answered, [](std::size_t) { return Shells(1); },
            [&] { return answered == 2 && !rig.machine->IsSpinning; });
        EXPECT_EQ(rig.machine->FreeSpinsLeft(), left + 5);
        // The wait ends at the third bet or at a newly opened page, so an unwanted second pick is
        // reported at once by the check below.
        PlayUntil(
            rig, answered, [](std::size_t) { return Plain(); },
            [&] { return rig.betAmounts.size() == 3 || Page(rig); });
        EXPECT_EQ(Page(rig), nullptr) << "no new pick";
        ASSERT_EQ(rig.betAmounts.size(), 3u);
        // The banner has to show the larger total too: a round announced as 15 games goes on as
        // "FREE GAME 2 OF 20".
        EXPECT_EQ(LastFreeGameBanner(rig), "FREE GAME 2 OF " + std::to_string(total + 5)) << "the round grew by five";
    }
}

TEST(PaluvoSirrek, TheFirstPickGivesFreeGamesTheSecondAMultiplierAndThePairIsHandedOver)
{
    MachineRig rig = Rig(GAMES[0]);
    AddPickCounters(rig);
    ASSERT_TRUE(FlagAndOpen(rig, 4.0f));
    EXPECT_EQ(Page(rig)->TileCount(), 5);
    EXPECT_EQ(PickCounter(rig, "Panel_Spinleft"), 0);
    EXPECT_EQ(PickCounter(rig, "Panel_Multiplier"), 0);
    // Collected in a set because the test makes no assumption about which tile holds which count.
    std::set<int> games;
    for (int t = 0; t < 5; ++t) games.insert(PaylineTestAccess::TilePrize(*Page(rig), t)->count);
    EXPECT_EQ(games, (std::set<int>{5, 10, 15, 20, 33}));

    const int first = TileOf(rig, FreeGamesPrize(33));
    ASSERT_TRUE(Page(rig)->PickTile(first));
    EXPECT_EQ(PaylineTestAccess::Stage(*Page(rig)), 1);
    EXPECT_EQ(PickCounter(rig, "Panel_Spinleft"), 33) << "the counters follow the pick at once";
    EXPECT_EQ(PickCounter(rig, "Panel_Multiplier"), 0);
    EXPECT_FALSE(Page(rig)->PickTile(first)) << "the first tile is out of play";
    std::set<int> multipliers;
    for (int t = 0; t < 5; ++t) {
        // The tile picked first is skipped, as it takes no part in the second stage.
        if (t != first) multipliers.insert(PaylineTestAccess::TilePrize(*Page(rig), t)->multiplier);
    }
    // A set drops repeated values, so a size of 4 also proves that the four multipliers are all
    // different.
    EXPECT_EQ(multipliers.size(), 4u) << "four multipliers are left to pick";
    int second = -1;
    for (int t = 0; t < 5 && second < 0; ++t) {
        // A std::set is sorted in ascending order, so its last element is the largest multiplier.
        // The loop ends at the first tile that holds it.
        if (t != first && PaylineTestAccess::TilePrize(*Page(rig), t)->multiplier == *multipliers.rbegin()) second = t;
    }
    const int multiplier = *multipliers.rbegin();
    ASSERT_TRUE(Page(rig)->PickTile(second));
    EXPECT_TRUE(PaylineTestAccess::Decided(*Page(rig)));
    EXPECT_EQ(PickCounter(rig, "Panel_Multiplier"), multiplier);
    for (int t = 0; t < 5; ++t) EXPECT_FALSE(Page(rig)->PickTile(t)) << "no third pick";

    // The hand-over at 2 s is caught between two checks, one at 1.9 s and one at 2.1 s.
    rig.StepSeconds(1.9f);
    // A count of -1 means that no round has been set up yet.
    EXPECT_EQ(rig.machine->FreeSpinsLeft(), -1);
    rig.StepSeconds(0.2f);
    EXPECT_EQ(rig.machine->FreeSpinsLeft(), 33) << "the hand-over 2 s after the second pick";
    EXPECT_EQ(rig.machine->Multiplier(), multiplier);
    EXPECT_EQ(rig.hud.Count("BonusWinPopup(33," + std::to_string(multiplier) + ")"), 1);
    // Adds up to 6.9 s since the second pick, just before the round may start; the next step
    // reaches 7.1 s.
    rig.StepSeconds(4.8f);
    EXPECT_EQ(rig.betAmounts.size(), 1u);
    rig.StepSeconds(0.2f);
    ASSERT_EQ(rig.betAmounts.size(), 2u) << "the round starts 7 s after the second pick";
    // The multiplier must travel with the bet itself and not only appear on the counter.
    EXPECT_EQ(rig.betStates.back().multiplier, multiplier);
    const auto starts = rig.sound.Starts();
    EXPECT_NE(std::find(starts.begin(), starts.end(), "FreeGameBackground"), starts.end()) << "the round's music";
    EXPECT_EQ(std::find(starts.begin(), starts.end(), "ChooseBonusItem"), starts.end()) << "a pick is silent";
}

TEST(IbrondSkivva, EachTileAlwaysHoldsItsPrizeAndThePickIsHandedOverHalfASecondLater)
{
    struct Case {
        int tile;
        int spins;
        int multiplier;
    };
    // The rows must stay in tile order, because the loop over the tiles below reads cases[t] for
    // tile t. Tile 3, for example, holds 10 free games at a multiplier of 1.
    const Case cases[] = {{0, 15, 2}, {1, 10, 5}, {2, 5, 10}, {3, 10, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        MachineRig rig = Rig(GAMES[1]);
        AddPickCounters(rig);
        // A flagged spin that pays a line: the lines are cleared before the page opens.
        SpinResultData flagged = Shells(1);
        // The reward and the line have to be set together so that the spin has a winning line on
        // show for the page to clear.
        flagged.totalReward = 5.0;
        flagged.winLines = {{0, 5.0, {{2, 0, 3}, {2, 1, 3}, {2, 2, 3}}}};
        ASSERT_TRUE(rig.SpinTo(flagged));
        // Checks at 1.4 s and again at 1.55 s, on either side of the 1.5 s opening.
        rig.StepSeconds(1.4f);
        EXPECT_EQ(Page(rig), nullptr);
        rig.StepSeconds(0.15f);
        ASSERT_NE(Page(rig), nullptr) << "the page opens 1.5 s after the spin";
        // Covers Lines_0 to Lines_19, all of which must exist and be inactive, and not just the
        // line that paid.
        for (int i = 0; i < 20; ++i) {
            EXPECT_FALSE(
                rig.field->GetTransform().Find("Lines/Lines_" + std::to_string(i))->GetSceneObject().ActiveSelf());
        }
        EXPECT_EQ(Page(rig)->TileCount(), 4);
        // All four tiles are compared in each of the four cases, each time on a new rig, so a
        // shuffled deal would be noticed.
        for (int t = 0; t < 4; ++t) {
            EXPECT_EQ(PaylineTestAccess::TilePrize(*Page(rig), t), BothPrize(cases[t].spins, cases[t].multiplier))
                << "never shuffled";
        }
        ASSERT_TRUE(Page(rig)->PickTile(c.tile));
        EXPECT_EQ(PickCounter(rig, "Panel_Spinleft"), c.spins);
        EXPECT_EQ(PickCounter(rig, "Panel_Multiplier"), c.multiplier);
        for (int t = 0; t < 4; ++t) EXPECT_FALSE(Page(rig)->PickTile(t)) << "one pick only";
        // The checks at 0.45 s and 0.55 s enclose the hand-over at 0.5 s.
        rig.StepSeconds(0.45f);
        EXPECT_EQ(rig.machine->FreeSpinsLeft(), -1);
        rig.StepSeconds(0.1f);
        EXPECT_EQ(rig.machine->FreeSpinsLeft(), c.spins);
        EXPECT_EQ(rig.machine->Multiplier(), c.multiplier);
        EXPECT_EQ(rig.hud.Count(fmt::format("BonusWinPopup({},{})", c.spins, c.multiplier)), 1);
        // Brings the time since the pick to 5.4 s, when no new bet may have gone out; the next
        // step takes it to 5.6 s.
        rig.StepSeconds(4.85f);
        EXPECT_EQ(rig.betAmounts.size(), 1u);
        rig.StepSeconds(0.2f);
        ASSERT_EQ(rig.betAmounts.size(), 2u) << "the round starts 5.5 s after the pick";
        EXPECT_EQ(rig.betStates.back().multiplier, c.multiplier);
    }
}

TEST(TilePickGames, EachGamesHudFromItsBundlesPage)
{
    struct Case {
        const char* name;
        PaylineDef (*def)();
        const char* templates;
        // The start of a path, completed with FreeSpins or Multiplier: "Panel_Left/Label_" leads
        // to Panel_Left/Label_FreeSpins, while "Panel_Header/" leads to Panel_Header/FreeSpins.
        std::string counters;
        const char* spinButtons;
        const char* lobby;
        bool lobbyLogged;
        // True where the multiplier counter stays hidden at 1 and appears only for a larger value.
        bool multiplierAboveOne;
        // Outside a round the counters keep their last values.
        bool countsKept;
    };
    const Case cases[] = {
        {"zirwelQuamble", &Tarvolim::zirwelQuamble::zirwelQuambleDef,
         "tools/standin/bundles/shared/payline/tilepick/prefabs/gameplay/ui/", "Panel_Left/Label_", "Panel_Right/",
         "Button_BackToLobby", false, true, false},
        {"PaluvoSirrek", &Tarvolim::PaluvoSirrek::PaluvoSirrekDef,
         "tools/standin/bundles/paluvo_sirrek/data/prefabs/gameplay/ui/", "Panel_Header/", "Panel_Right/",
         "SettingsMenu/Button_BackToLobby", true, false, false},
        {"IbrondSkivva", &Tarvolim::IbrondSkivva::IbrondSkivvaDef,
         "tools/standin/bundles/yeskaro_dunfel/data/prefabs/gameplay/ui/", "Panel_Left/Label_",
         "Panel_Bottom/LinesBlock/", "SettingsMenu/Button_BackToLobby", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaylineDef def = c.def();
        // Empties the roster of this local copy only; the game's definition function still returns
        // the full list to other tests.
        def.popupRoster.clear();
        HudRig hud(def, c.templates, Strips(), {10, 20, 30});
        const std::string spins = std::string(PAGE) + c.counters + "FreeSpins";
        const std::string multiplier = std::string(PAGE) + c.counters + "Multiplier";
        EXPECT_FALSE(hud.Active(spins));
        EXPECT_FALSE(hud.Active(multiplier));

        // The event carries only the number of free spins, so the multiplier has to be in the
        // feature before the event is raised. That is also why the event is raised again after the
        // change to 5.
        FeatureOf<PickACoinFeature>(hud.rig).SetBonusInfo(10, 1);
        hud.Machine().OnFreeSpinsUpdated.Raise(10);
        EXPECT_TRUE(hud.Active(spins));
        EXPECT_EQ(hud.Text(spins + "/Text_Count"), "10");
        // At a multiplier of 1 the counter is hidden in zirwelQuamble and visible in the other two
        // games.
        EXPECT_EQ(hud.Active(multiplier), !c.multiplierAboveOne) << "a multiplier of 1";
        FeatureOf<PickACoinFeature>(hud.rig).SetBonusInfo(10, 5);
        hud.Machine().OnFreeSpinsUpdated.Raise(10);
        EXPECT_TRUE(hud.Active(multiplier));
        EXPECT_EQ(hud.Text(multiplier + "/Text_Count"), "5");
        hud.Machine().OnFreeSpinsUpdated.Raise(-1);
        EXPECT_FALSE(hud.Active(spins));
        // The counter is hidden by now but its text can still be read: it keeps 10 in IbrondSkivva
        // and takes the raised -1 in the others.
        EXPECT_EQ(hud.Text(spins + "/Text_Count"), c.countsKept ? "10" : "-1");

        // The lobby button and the spin-side buttons where the page has them.
        Engine::LogCapture log;
        // Where the path leads through the settings menu, the lobby button must be out of reach
        // until that menu has been opened.
        if (std::string(c.lobby).starts_with("SettingsMenu/")) {
            EXPECT_FALSE(hud.Active(std::string(PAGE) + c.lobby)) << "reached only through the settings menu";
            ASSERT_TRUE(hud.Click(std::string(PAGE) + "Button_Settings"));
        }
        ASSERT_TRUE(hud.Click(std::string(PAGE) + c.lobby));
        EXPECT_EQ(hud.rig.host.ReportsOf(EventType::LoadLobby).size(), 1u);
        // Works in both directions: the line must appear in PaluvoSirrek and must be absent in the
        // other two. The text has to match the logged message letter for letter.
        EXPECT_EQ(LogContains(log, "looby button click"), c.lobbyLogged);
        // The open menu lies over the spin-side keys.
        if (hud.Active(std::string(PAGE) + "SettingsMenu")) {
            ASSERT_TRUE(hud.Click(std::string(PAGE) + "Button_CloseSettings"));
        }
        ASSERT_TRUE(hud.Click(std::string(PAGE) + c.spinButtons + "Button_StartSpin"));
        // Exactly one bet shows that the spin button was found under this game's own path and is
        // connected.
        EXPECT_EQ(hud.rig.betAmounts.size(), 1u);
    }
}

TEST(TilePickGames, BuiltReelsSetTheLobbysContainerBackToScaleOneButInIbrondSkivva)
{
    struct Case {
        const char* name;
        PaylineDef (*def)();
        // The container's scale after the build: 1 where the game resets it, and 0.5 where it is
        // left as it was.
        float scale;
    };
    const Case cases[] = {{"zirwelQuamble", &Tarvolim::zirwelQuamble::zirwelQuambleDef, 1.0f},
                          {"PaluvoSirrek", &Tarvolim::PaluvoSirrek::PaluvoSirrekDef, 1.0f},
                          {"IbrondSkivva", &Tarvolim::IbrondSkivva::IbrondSkivvaDef, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(ContainerScaleAfterBuild(c.def()), c.scale);
    }
}

// The tiles of every tile-pick game are covered again 2 s after the hand-over of the deciding
// pick, which comes 5 s after it in zirwelQuamble, 2 s in PaluvoSirrek and 0.5 s in IbrondSkivva;
// the page is still up then.
TEST(TilePickGames, TheTilesAreCoveredAgainTwoSecondsAfterTheHandOver)
{
    struct Case {
        const char* name;
        PaylineDef (*def)();
        const char* templates;
        // zirwelQuamble's bonus symbol is 12 and not 8, so this test cannot use Strips() and
        // builds its strips from this value.
        int bonusSymbol;
        float announcement;
        // Seconds from the deciding pick to the hand-over, from which the covering of the tiles is
        // then timed.
        float handOver;
    };
    const Case cases[] = {
        {"zirwelQuamble", &Tarvolim::zirwelQuamble::zirwelQuambleDef,
         "tools/standin/bundles/shared/payline/tilepick/prefabs/gameplay/ui/", 12, 4.0f, 5.0f},
        {"PaluvoSirrek", &Tarvolim::PaluvoSirrek::PaluvoSirrekDef,
         "tools/standin/bundles/paluvo_sirrek/data/prefabs/gameplay/ui/", 8, 4.0f, 2.0f},
        {"IbrondSkivva", &Tarvolim::IbrondSkivva::IbrondSkivvaDef,
         "tools/standin/bundles/yeskaro_dunfel/data/prefabs/gameplay/ui/", 8, 1.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaylineDef def = c.def();
        def.popupRoster.clear();
        std::vector<std::vector<int>> strips(5, PlainStrip());
        for (int r = 0; r < 3; ++r) strips[static_cast<std::size_t>(r)] = {0, 1, 2, 3, 4, 5, 0, c.bonusSymbol};
        HudRig hud(def, c.templates, strips, {10, 20, 30, 40, 50, 100, 150});
        // Registered before the page template is loaded, so that the view components it uses are
        // known to the engine.
        Tarvolim::Slots::RegisterPaylineViewComponents(hud.rig.engine.Components());
        auto page =
            hud.rig.engine.Templates().LoadObject(ReadTemplate("bonusgame.json", c.templates), "bonusgame.json");
        ASSERT_TRUE(page) << page.ErrorMessage();
        hud.rig.engine.Scenes().Place(std::move(page).Value(), hud.canvas);
        // The page starts out hidden, so finding it active later shows that the bonus opened it.
        hud.Object("BonusGame")->SetActive(false);
        // Handed over after the page has been placed under the canvas, so the bonus games get a
        // view that already contains it.
        hud.rig.machine->BonusGames().SetView(&hud.canvas->GetTransform());

        MachineRig& rig = hud.rig;
        const int b = c.bonusSymbol;
        SpinResultData flagged = MachineRig::Result({7, 7, 7, 3, 3}, 0.0, {}, {{b, 0, 7}, {b, 1, 7}, {b, 2, 7}});
        flagged.isBonusGame = 1;
        ASSERT_TRUE(rig.SpinTo(flagged));
        hud.StepSeconds(c.announcement + 0.05f);
        ASSERT_NE(Page(rig), nullptr);
        hud.StepSeconds(3.3f);
        // Tiles in turn until the pick decides.
        int last = -1;
        for (int t = 0; t < Page(rig)->TileCount() && !PaylineTestAccess::Decided(*Page(rig)); ++t) {
            // Ends up holding the deciding tile, since the loop stops as soon as the pick is
            // decided. In zirwelQuamble that takes nine picks at most: eight can hold each of the
            // four prizes twice, and the ninth completes a third. PaluvoSirrek needs two picks and
            // IbrondSkivva one.
            if (!Page(rig)->TileOpen(t) && Page(rig)->PickTile(t)) last = t;
        }
        ASSERT_TRUE(PaylineTestAccess::Decided(*Page(rig)));
        const auto covered = [&] {
            // The tile objects are numbered from 1, so tile 0 is Item_1.
            Engine::SceneObject* cover =
                hud.Object("BonusGame/Panel_Items/Item_" + std::to_string(last + 1) + "/Image_Coin");
            auto* image = cover ? cover->GetComponent<Engine::Image>() : nullptr;
            // Only an enabled image counts as a cover; the object being there is not enough.
            return image && image->Enabled();
        };
        // Stops 0.1 s before the cover is due, and the next step ends 0.1 s after it. For
        // zirwelQuamble, due at 5 + 2 = 7 s, the checks fall at 6.9 s and 7.1 s.
        hud.StepSeconds(c.handOver + 2.0f - 0.1f);
        EXPECT_FALSE(covered()) << "the deciding tile still shows its prize";
        hud.StepSeconds(0.2f);
        EXPECT_TRUE(covered()) << "covered again 2 s after the hand-over";
        EXPECT_TRUE(hud.Object("BonusGame")->ActiveSelf()) << "the page is still up";
    }
}
