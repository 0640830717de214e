/*
 * Runs the zirwelquamble slot definition through a simulated machine and checks its bonus round
 * from flagged spin to last free game. Most tests go the same way: a spin result with the bonus
 * flag starts a 4 s announcement, a page of prize tiles opens, three equal picks decide the prize,
 * and timed steps then lead to the free games. Time moves only when a rig is stepped, so the steps
 * sit just before and just after each deadline. The lighter rig drives the machine alone, while a
 * second one loads the real page and popup templates to check what is drawn and clickable.
 */
#include "games/slots/payline/tests/FieldViews.h"
#include "games/slots/payline/MachineStrategies.h"
#include "games/slots/payline/PaylineComponents.h"
#include "games/slots/payline/SpinResult.h"
#include "games/slots/payline/TilePickPage.h"
#include "games/slots/payline/testing/HudRig.h"
#include "games/slots/zirwelquamble/ZirwelQuambleDef.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "games/slots/payline/testing/PaylineTestAccess.h"

#include <gtest/gtest.h>

#include <map>

using namespace SlotsMachineTesting;

namespace {

// Reels 0 to 2 show the bonus symbol 12 on the stop line at stop 7.
std::vector<std::vector<int>> Strips()
{
    // Reels 3 and 4 keep the plain strip. The first three get eight entries, so index 7, the stop
    // used by the flagged result, is the last one.
    std::vector<std::vector<int>> strips(5, PlainStrip());
    for (int r = 0; r < 3; ++r) strips[static_cast<std::size_t>(r)] = {0, 1, 2, 3, 4, 5, 0, 12};
    return strips;
}

// Seven bets at indices 0 to 6, shared by both rigs. Tests that need another list pass their own.
const std::vector<int> BETS{10, 20, 30, 40, 50, 100, 150};

MachineRig Rig() { return MachineRig(Strips(), BETS, Tarvolim::zirwelQuamble::zirwelQuambleDef()); }

// The default list places symbol 12 on reels 0 to 2 at strip index 7, which agrees with the stops
// 7, 7, 7. The flag is set whatever the list holds, so a caller can pass two symbols with the
// flag, or set isBonusGame back to 0 afterwards.
SpinResultData Flagged(std::vector<SpinResultWinItem> shells = {{12, 0, 7}, {12, 1, 7}, {12, 2, 7}})
{
    SpinResultData r = MachineRig::Result({7, 7, 7, 3, 3}, 0.0, {}, std::move(shells));
    r.isBonusGame = 1;
    return r;
}

// Stops all five reels at index 3 and does not set the bonus flag, so it serves as the filler
// answer during a free round.
SpinResultData Plain() { return MachineRig::Result({3, 3, 3, 3, 3}); }

// Null when no page is up or the current page is of another type. Callers fetch it anew for each
// use instead of keeping the pointer, because the page goes away when the round starts.
TilePickPage* Page(MachineRig& rig)
{
    return dynamic_cast<TilePickPage*>(PaylineTestAccess::Page(rig.machine->BonusGames()));
}

// The unopened tiles of the running deal that hold `prize`.
std::vector<int> TilesOf(MachineRig& rig, const PickPrize& prize)
{
    // The page must be open here, since it is dereferenced without a check. A tile without a prize
    // yields an empty optional, which equals no prize, so such tiles are left out.
    std::vector<int> tiles;
    for (int t = 0; t < Page(rig)->TileCount(); ++t) {
        if (PaylineTestAccess::TilePrize(*Page(rig), t) == prize && !Page(rig)->TileOpen(t)) tiles.push_back(t);
    }
    return tiles;
}

// The flagged spin, its 4 s announcement and the page; false when it did not open.
bool FlagAndOpen(MachineRig& rig)
{
    if (!rig.SpinTo(Flagged())) return false;
    // Just past the announcement delay of 4 s, so the page is up but hardly any of its own time
    // has run.
    rig.StepSeconds(4.05f);
    return Page(rig) != nullptr;
}

// Picks the three tiles of `prize`.
bool PickThree(MachineRig& rig, const PickPrize& prize)
{
    // The list is taken before the first pick, because opened tiles drop out of TilesOf. Exactly
    // three are required, so this returns false if a tile of the prize was picked earlier.
    const std::vector<int> tiles = TilesOf(rig, prize);
    if (tiles.size() != 3) return false;
    for (int t : tiles) {
        if (!Page(rig)->PickTile(t)) return false;
    }
    return true;
}

} // namespace

// Pins the constants of the definition. The rosters are checked by position as well as content: 27
// sounds make index 26 the last, and the popup names must come in this exact order.
TEST(zirwelQuamble, IdentityAndValues)
{
    const PaylineDef def = Tarvolim::zirwelQuamble::zirwelQuambleDef();
    EXPECT_EQ(def.identity.gameUniqueCode, "zirwel-quamble");
    EXPECT_EQ(def.identity.bundleFolder, "zirwel_quamble");
    EXPECT_EQ(def.identity.mainAppTypeName, "Tarvolim.zirwelQuamble.MainApp");
    EXPECT_EQ(def.identity.BackendPath(), "/krelvanti/backend/backend_2/api-backend.php");
    EXPECT_EQ(def.identity.gameId, 1);
    EXPECT_EQ(def.identity.uuid, "0");
    EXPECT_EQ(def.symbolCount, 13);
    EXPECT_EQ(def.bonusSymbol, 12);
    EXPECT_FLOAT_EQ(def.cellHeight, 1.65f);
    EXPECT_FLOAT_EQ(def.freeSpinAnnouncementDelay, 4.0f);
    EXPECT_TRUE(def.ownWinPopups);
    EXPECT_TRUE(def.frontCanvasMatchByAspect);
    EXPECT_FLOAT_EQ(def.narrowScreenCameraSize, 5.0f) << "a narrow screen's camera shows 5 units";
    EXPECT_FALSE(def.sounds.freeGameMusic) << "the round has no music of its own";
    EXPECT_EQ(def.soundRoster.size(), 27u);
    EXPECT_EQ(def.soundRoster[23], "ChooseBonusItem");
    EXPECT_EQ(def.soundRoster[26], "Coins");
    EXPECT_EQ(def.popupRoster,
              (std::vector<std::string>{"BetPopup", "FullScreenPopup", "GameInfoPopup", "WinnerPopup", "BonusWinPopup",
                                        "KindPopup", "BigWin5Popup", "BigWin10Popup", "SuperWin20Popup",
                                        "MegaWin50Popup", "UltraWin100Popup", "UltraWin500Popup"}));
}

// The index comes from the server's bet list, which can be longer than the level table. Index 5
// gives level 10 and index 6 gives 15, the last entry, so 7 and 9 are held at 15 as well.
TEST(zirwelQuamble, TheLevelTableShowsItsLastLevelForAServerIndexPastItsSevenEntries)
{
    const auto levels = Tarvolim::zirwelQuamble::zirwelQuambleDef().strategies.betLevelPolicy();
    // Ten bets, three more than the level table has, so indices 7 to 9 lie past its end. TopIndex
    // follows this list and gives 9, not 6.
    const std::vector<int> bets{10, 20, 30, 40, 50, 100, 150, 200, 300, 500};
    const std::map<int, int> expected{{0, 1}, {4, 5}, {5, 10}, {6, 15}, {7, 15}, {9, 15}};
    for (const auto& [index, level] : expected) EXPECT_EQ(levels->Level(index, bets), level) << "index " << index;
    EXPECT_EQ(levels->TopIndex(bets.size()), 9) << "the buttons reach the server's whole list";
}

// Follows each prize along the whole timeline. The page starts from 5 games and multiplier 1: a
// free games prize adds to the games (5 + 10 = 15), while the multiplier prize leaves 5 games and
// sets the multiplier to 5.
TEST(zirwelQuamble, TheFirstPrizePickedThreeTimesIsHandedOverWithItsTimes)
{
    struct Case {
        const char* name;
        PickPrize prize;
        int spins;
        int multiplier;
    };
    const Case cases[] = {{"10 free games", FreeGamesPrize(10), 15, 1},
                          {"15 free games", FreeGamesPrize(15), 20, 1},
                          {"20 free games", FreeGamesPrize(20), 25, 1},
                          {"multiplier 5", MultiplierPrize(5), 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineRig rig = Rig();
        AddPickCounters(rig);
        ASSERT_TRUE(rig.SpinTo(Flagged()));
        EXPECT_EQ(rig.machine->FreeSpinsLeft(), -1) << "the flag counts nothing itself";
        // 3.9 s and then 0.15 s more make 4.05 s, so the two checks of the page lie on either side
        // of the 4 s deadline.
        rig.StepSeconds(3.9f);
        EXPECT_EQ(Page(rig), nullptr);
        rig.StepSeconds(0.15f);
        ASSERT_NE(Page(rig), nullptr) << "the page opens 4 s after the spin";
        EXPECT_EQ(Page(rig)->TileCount(), 12);
        EXPECT_EQ(PickCounter(rig, "Panel_Spinleft"), 5);
        EXPECT_EQ(PickCounter(rig, "Panel_Multiplier"), 1);
        EXPECT_EQ(rig.sound.played.back(), "+BonusGamePopupBackground");

        ASSERT_TRUE(PickThree(rig, c.prize));
        EXPECT_TRUE(PaylineTestAccess::Decided(*Page(rig))) << "the third pick of one prize wins";
        // The steps from here add up from the deciding pick: 1.4 and 1.6 s around the counter
        // change, 4.9 and 5.1 s around the hand-over, 8.4 and 8.6 s around the start of the round.
        // Changing one step shifts all the later checks.
        rig.StepSeconds(1.4f);
        EXPECT_EQ(PickCounter(rig, "Panel_Spinleft"), 5) << "the counters wait 1.5 s";
        rig.StepSeconds(0.2f);
        EXPECT_EQ(PickCounter(rig, "Panel_Spinleft"), c.spins);
        EXPECT_EQ(PickCounter(rig, "Panel_Multiplier"), c.multiplier);
        rig.StepSeconds(3.3f);
        EXPECT_EQ(rig.machine->FreeSpinsLeft(), -1) << "the machine learns the prize 5 s after the pick";
        EXPECT_EQ(rig.hud.Count(fmt::format("BonusWinPopup({},{})", c.spins, c.multiplier)), 0);
        rig.StepSeconds(0.2f);
        EXPECT_EQ(rig.machine->FreeSpinsLeft(), c.spins);
        EXPECT_EQ(rig.machine->Multiplier(), c.multiplier);
        EXPECT_EQ(rig.hud.Count(fmt::format("BonusWinPopup({},{})", c.spins, c.multiplier)), 1);
        rig.StepSeconds(3.3f);
        // The one bet so far is the flagged spin itself. The second entry is the first free game.
        EXPECT_EQ(rig.betAmounts.size(), 1u);
        rig.StepSeconds(0.2f);
        ASSERT_EQ(rig.betAmounts.size(), 2u) << "the round starts 8.5 s after the pick";
        EXPECT_EQ(LastFreeGameBanner(rig), "FREE GAME 1 OF " + std::to_string(c.spins));
        EXPECT_EQ(Page(rig), nullptr);
        EXPECT_TRUE(rig.betStates.back().freeSpin);
        EXPECT_EQ(rig.betStates.back().multiplier, c.multiplier);
        const auto starts = rig.sound.Starts();
        EXPECT_EQ(std::count(starts.begin(), starts.end(), "ChooseBonusItem"), 3);
        EXPECT_EQ(std::count(starts.begin(), starts.end(), "FreeGameBackground"), 0);
        const auto& played = rig.sound.played;
        // In the played list a plus marks a start and a minus a stop. The search for the music
        // begins at the page's stop entry, so an earlier start of the same music cannot satisfy
        // it.
        const auto closed = std::find(played.begin(), played.end(), "-BonusGamePopupBackground");
        ASSERT_NE(closed, played.end());
        EXPECT_NE(std::find(closed, played.end(), "+Background"), played.end())
            << "the page's close brings the music back";

        // The flagged spin has already been answered, so counting starts at 1. The first free game
        // is placed but still waits for its answer.
        std::size_t answered = 1;
        PlayUntil(
            rig, answered, [](std::size_t) { return Plain(); }, [&] { return rig.hud.Count("WinnerPopup") > 0; });
        // One paid spin plus the free games, for example 1 + 15 = 16 bets for the 10 games prize.
        // After the round the counter is back at -1, which means no round, and the multiplier at
        // 1.
        EXPECT_EQ(rig.betAmounts.size(), static_cast<std::size_t>(1 + c.spins));
        EXPECT_EQ(rig.machine->FreeSpinsLeft(), -1);
        EXPECT_EQ(rig.machine->Multiplier(), 1);
    }
}

// Four prizes picked twice each is the longest run without a winner: 4 × 2 = 8 picks. The ninth
// must complete a set of three.
TEST(zirwelQuamble, TwoOfEveryPrizeLeaveNoWinnerAndNoTileIsPickedTwiceOrAfterTheWin)
{
    MachineRig rig = Rig();
    ASSERT_TRUE(FlagAndOpen(rig));
    const PickPrize prizes[] = {FreeGamesPrize(10), FreeGamesPrize(15), FreeGamesPrize(20), MultiplierPrize(5)};
    for (const PickPrize& prize : prizes) {
        for (int i = 0; i < 2; ++i) {
            // Looked up again on each pass, since the tile just opened is no longer in the list.
            const std::vector<int> tiles = TilesOf(rig, prize);
            ASSERT_FALSE(tiles.empty());
            ASSERT_TRUE(Page(rig)->PickTile(tiles.front()));
        }
    }
    EXPECT_FALSE(PaylineTestAccess::Decided(*Page(rig))) << "eight picks, two of each prize";
    int opened = -1;
    // Finds the lowest open tile. The loop ends as soon as opened is no longer -1.
    for (int t = 0; t < 12 && opened < 0; ++t) opened = Page(rig)->TileOpen(t) ? t : -1;
    EXPECT_FALSE(Page(rig)->PickTile(opened)) << "a picked tile stays picked";
    ASSERT_TRUE(Page(rig)->PickTile(TilesOf(rig, prizes[2]).front()));
    EXPECT_TRUE(PaylineTestAccess::Decided(*Page(rig))) << "the ninth pick wins its prize";
    // Two of the three tiles of this prize are open, so one closed tile remains and front() has an
    // element. It is refused because the game is decided, not because it was picked before.
    EXPECT_FALSE(Page(rig)->PickTile(TilesOf(rig, prizes[0]).front())) << "no tile after the win";
    rig.StepSeconds(5.1f);
    // The ninth pick was the 20 games prize: 5 + 20 = 25.
    EXPECT_EQ(rig.machine->FreeSpinsLeft(), 25);
}

// A flag inside a running round extends it instead of starting a second pick. The 10 games prize
// gives 15 games, of which three are played before the extra five are added.
TEST(zirwelQuamble, AFlagDuringTheRoundAddsFiveGamesAndOpensNoPage)
{
    MachineRig rig = Rig();
    ASSERT_TRUE(FlagAndOpen(rig));
    ASSERT_TRUE(PickThree(rig, FreeGamesPrize(10)));
    rig.StepSeconds(8.6f);
    ASSERT_EQ(rig.betAmounts.size(), 2u);
    // The third free spin is flagged: 12 were left, 5 more come.
    std::size_t answered = 1;
    // The index passed to the answer function counts all bets from 0, with the flagged spin as 0.
    // Index 3 is therefore the third free game, and four answers have been given once it is done.
    PlayUntil(
        rig, answered, [](std::size_t i) { return i == 3 ? Flagged() : Plain(); },
        [&] { return answered == 4 && !rig.machine->IsSpinning; });
    EXPECT_EQ(rig.machine->FreeSpinsLeft(), 17);
    // Also stops if a page opens, so a wrongly opened page shows up in the next check.
    PlayUntil(
        rig, answered, [](std::size_t) { return Plain(); }, [&] { return rig.betAmounts.size() >= 5 || Page(rig); });
    EXPECT_EQ(Page(rig), nullptr);
    EXPECT_EQ(rig.betAmounts.size(), 5u) << "the round goes on";
    EXPECT_EQ(LastFreeGameBanner(rig), "FREE GAME 4 OF 20") << "12 left and 5 more: a round of 20";
    // Starting a free game takes one off the counter, so the fourth game leaves 17 - 1 = 16.
    EXPECT_EQ(rig.machine->FreeSpinsLeft(), 16);
}

// Both cases list the same two bonus symbols and differ only in the flag. The slowed reels and the
// FireReel sound must therefore follow the flag and not the symbols.
TEST(zirwelQuamble, ReelAnticipationShowsOnlyOnTheSpinWhoseFlagOpensThePick)
{
    struct Case {
        const char* name;
        bool flagged;
    };
    for (const Case c : {Case{"bonus symbols without the flag", false}, Case{"the flag", true}}) {
        SCOPED_TRACE(c.name);
        MachineRig rig = Rig();
        SpinResultData result = Flagged({{12, 0, 7}, {12, 1, 7}});
        result.isBonusGame = c.flagged ? 1 : 0;
        // The spin is started and answered by hand rather than through SpinTo, so that the frames
        // from the answer to the end of the spin can be counted.
        ASSERT_TRUE(rig.machine->Run(true));
        rig.machine->HandleBetResponse(result);
        int frames = 0;
        // The frame limit ends the test with a failed time check if the reels never stop.
        while (rig.machine->IsSpinning && frames < 3600) {
            rig.Step();
            ++frames;
        }
        const float seconds = static_cast<float>(frames) * MachineRig::FRAME;
        const auto starts = rig.sound.Starts();
        const bool fire = std::find(starts.begin(), starts.end(), "FireReel") != starts.end();
        EXPECT_EQ(fire, c.flagged);
        if (c.flagged) {
            // Reels 2 to 4 each wait 2.2 to 2.5 s once reel 1 stands.
            EXPECT_GE(seconds, 1.5f + 3 * 2.2f);
            EXPECT_LE(seconds, 1.5f + 0.15f + 3 * 2.5f + 1.5f);
        } else {
            EXPECT_LT(seconds, 1.5f + 4 * 0.15f + 1.5f);
        }
    }
}

// A free game is under way when Run is called again. Were the call accepted, the counter would
// drop by one or a further bet would be recorded.
TEST(zirwelQuamble, ARunWhileASpinRunsCountsNoFreeGameAndChangesNothing)
{
    MachineRig rig = Rig();
    ASSERT_TRUE(FlagAndOpen(rig));
    ASSERT_TRUE(PickThree(rig, FreeGamesPrize(10)));
    rig.StepSeconds(8.6f);
    ASSERT_TRUE(rig.machine->IsSpinning);
    const int left = rig.machine->FreeSpinsLeft();
    const std::size_t bets = rig.betAmounts.size();
    rig.machine->Run(true);
    EXPECT_EQ(rig.machine->FreeSpinsLeft(), left);
    EXPECT_EQ(rig.betAmounts.size(), bets);
}

// The deal covers twelve tiles, three for each of four prizes. Tiles beyond it must stay without a
// prize, refuse a pick and have a button that cannot be pressed.
TEST(zirwelQuamble, TilesPastThePrizesHoldNothingAndThePagesTimersEndWithIt)
{
    MachineRig rig = Rig();
    // A page of fourteen tiles: two more than the deal.
    Engine::SceneObject& page = rig.frontCanvas->CreateChild(TilePickPage::PAGE);
    Engine::SceneObject& items = page.CreateChild("Panel_Items");
    for (int i = 0; i < 14; ++i) {
        Engine::SceneObject& tile = items.CreateChild(fmt::format("Item_{}", i + 1));
        tile.AddComponent<Engine::RectTransform>();
        tile.AddComponent<Engine::Button>();
    }
    // The page is complete and hidden before the canvas is handed over as the view. The flagged
    // spin then opens this page with its fourteen tiles.
    page.SetActive(false);
    rig.machine->BonusGames().SetView(&rig.frontCanvas->GetTransform());
    ASSERT_TRUE(FlagAndOpen(rig));
    ASSERT_EQ(Page(rig)->TileCount(), 14);
    // Zero-based indices, so these are Item_13 and Item_14.
    for (int t : {12, 13}) {
        EXPECT_EQ(PaylineTestAccess::TilePrize(*Page(rig), t), std::nullopt);
        EXPECT_FALSE(Page(rig)->PickTile(t));
        EXPECT_FALSE(items.GetTransform()
                         .GetChild(static_cast<std::size_t>(t))
                         ->GetSceneObject()
                         .GetComponent<Engine::Button>()
                         ->Interactable());
    }
    ASSERT_TRUE(PickThree(rig, MultiplierPrize(5)));
    // 2 s after the pick the hand-over at 5 s is still to come. The 8 s stepped after the machine
    // is gone pass both that moment and the start of the round at 8.5 s.
    rig.StepSeconds(2.0f);
    // The game goes while the hand-over is pending: nothing of the page fires afterwards.
    rig.machine.reset();
    rig.StepSeconds(8.0f);
    EXPECT_EQ(rig.hud.Count("BonusWinPopup(5,5)"), 0);
}

namespace {

// The game's own pages and popups from its data bundle's templates.
constexpr const char* GAME_TEMPLATES = "tools/standin/bundles/shared/payline/tilepick/prefabs/gameplay/ui/";

// Joins the HUD rig with the real bonus page template, so tests can address tiles, images and
// texts by their object path. The machine is reached through the rig member, and the helpers for
// the plain rig work on it too.
struct PageRig : HudRig {
    PageRig() : HudRig(Tarvolim::zirwelQuamble::zirwelQuambleDef(), GAME_TEMPLATES, Strips(), BETS)
    {
        // The view components are registered before the template is loaded, so that they are known
        // when its objects are built.
        Tarvolim::Slots::RegisterPaylineViewComponents(rig.engine.Components());
        auto loaded =
            rig.engine.Templates().LoadObject(ReadTemplate("bonusgame.json", GAME_TEMPLATES), "bonusgame.json");
        if (!loaded) RigSetupFailed(loaded.ErrorMessage());
        rig.engine.Scenes().Place(std::move(loaded).Value(), canvas);
        // The page starts hidden, as it must only appear once a flagged spin opens it.
        Object("BonusGame")->SetActive(false);
        rig.machine->BonusGames().SetView(&canvas->GetTransform());
    }
    // False also when the object or its image is missing, so a false result alone does not tell a
    // hidden image from a wrong path. Interactable treats a missing button the same way.
    bool Enabled(const std::string& path)
    {
        Engine::SceneObject* o = Object(path);
        auto* image = o ? o->GetComponent<Engine::Image>() : nullptr;
        return image && image->Enabled();
    }
    bool Interactable(const std::string& path)
    {
        Engine::SceneObject* o = Object(path);
        auto* button = o ? o->GetComponent<Engine::Button>() : nullptr;
        return button && button->Interactable();
    }
};

} // namespace

// Checks the visible side of one pick in order: locked tiles, show animation, wobble, face,
// swelling. Only one tile is picked, so nothing is decided and the counters still read 5 and 1 at
// the end.
TEST(zirwelQuamble, TheTilesOpenAfterTheShowAnimationAndAPickedTileShowsItsPrizeAfterItsWobble)
{
    PageRig hud;
    ASSERT_TRUE(FlagAndOpen(hud.rig));
    ASSERT_TRUE(hud.Object("BonusGame")->ActiveSelf());
    EXPECT_FALSE(hud.Interactable("BonusGame/Panel_Items/Item_1")) << "the tiles wait for the show animation";
    hud.StepSeconds(1.1f);
    EXPECT_TRUE(hud.Interactable("BonusGame/Panel_Items/Item_1"));
    // The tiles have grown in.
    hud.StepSeconds(2.2f);
    MachineRig& rig = hud.rig;
    const int tile = TilesOf(rig, MultiplierPrize(5)).front();
    // Tile indices start at 0 and object names at 1, so tile 0 is Item_1.
    const std::string path = "BonusGame/Panel_Items/Item_" + std::to_string(tile + 1);
    ASSERT_TRUE(hud.Click(path));
    EXPECT_TRUE(Page(rig)->TileOpen(tile));
    EXPECT_FALSE(hud.Interactable(path));
    EXPECT_FALSE(hud.Enabled(path + "/Image_Coin_Enabled")) << "the face turns up after the wobble";
    Engine::Transform& picked = hud.Object(path)->GetTransform();
    float most = 0.0f;
    float least = 0.0f;
    // The extremes are gathered frame by frame because the swing ends back at 0, where a check at
    // the end would see nothing of it. The angle is signed here, so the left and right swings
    // appear as 25 and -25.
    for (int frame = 0; frame < 90; ++frame) {
        hud.Step();
        most = std::max(most, picked.LocalEulerAngles().z);
        least = std::min(least, picked.LocalEulerAngles().z);
    }
    EXPECT_NEAR(most, 25.0f, 1.0f) << "the wobble";
    EXPECT_NEAR(least, -25.0f, 1.0f);
    EXPECT_NEAR(picked.LocalEulerAngles().z, 0.0f, 1.0f);
    hud.StepSeconds(0.05f);
    // Index 11 is the last of twelve siblings, and later siblings are drawn over earlier ones. The
    // swelling tile would otherwise be partly covered by its neighbours.
    EXPECT_EQ(picked.GetSiblingIndex(), 11u) << "drawn above the other tiles";
    EXPECT_TRUE(hud.Enabled(path + "/Image_Coin_Enabled"));
    EXPECT_FALSE(hud.Enabled(path + "/Image_Coin"));
    EXPECT_TRUE(hud.Enabled(path + "/Image_pot"));
    // The multiplier prize uses the SuperRound caption, and the FreeSpins caption must stay off.
    EXPECT_TRUE(hud.Enabled(path + "/Panel_Info/Image_SuperRound"));
    EXPECT_FALSE(hud.Enabled(path + "/Panel_Info/Image_FreeSpins"));
    // "5" and "x" on the first two digit images.
    EXPECT_TRUE(hud.Object(path + "/Panel_Info/Panel_TextValue/Image_1")->ActiveSelf());
    EXPECT_FALSE(hud.Object(path + "/Panel_Info/Panel_TextValue/Image_2")->ActiveSelf());
    EXPECT_TRUE(hud.Object(path + "/Panel_Info")->ActiveSelf());
    EXPECT_EQ(hud.Object("BonusGame/Panel_Spinleft/Text_Value")->GetComponent<Engine::Text>()->text, "5");
    EXPECT_EQ(hud.Object("BonusGame/Panel_Multiplier/Text_Value")->GetComponent<Engine::Text>()->text, "1");
    float largest = 0.0f;
    // The scale peaks at 2 and returns to 1 within these frames, so the peak has to be recorded on
    // the way.
    for (int frame = 0; frame < 66; ++frame) {
        hud.Step();
        largest = std::max(largest, picked.LocalScale().x);
    }
    EXPECT_NEAR(largest, 2.0f, 0.05f) << "the uncovered tile swells";
    EXPECT_NEAR(picked.LocalScale().x, 1.0f, 0.05f);
}

TEST(zirwelQuamble, TheTierPopupsCloseThemselvesAfterTwoAndAHalfSecondsWithoutASound)
{
    PageRig hud;
    auto* kind = hud.Popup<TierWinPopup>();
    ASSERT_NE(kind, nullptr);
    // The object paths below use this name, so the lookup by type must have returned this very
    // popup.
    ASSERT_EQ(kind->Name(), "KindPopup");
    // The popups count their time in Update, which this hook calls on each engine frame. Without
    // it the popup would not close by itself.
    hud.rig.engine.AddHook(Engine::FrameStage::Update, [&hud] {
        for (auto& popup : hud.popups) popup->Update();
    });
    const std::size_t sounds = hud.played.size();
    kind->Show(12500);
    EXPECT_EQ(hud.Object("KindPopup/Container/Text_Amount")->GetComponent<Engine::Text>()->text, "12500");
    hud.StepSeconds(2.4f);
    EXPECT_TRUE(hud.Object("KindPopup")->ActiveSelf());
    // The closing animation (0.5 s) ends in "Hide".
    hud.StepSeconds(0.7f);
    EXPECT_FALSE(hud.Object("KindPopup")->ActiveSelf());
    EXPECT_EQ(hud.played.size(), sounds) << "no clip was asked for";
}

// Rounding to the nearest number would give 30, so 29 shows that the fraction is dropped after the
// fee has been added to the bet.
TEST(zirwelQuamble, TheTotalBetIsCutTowardZeroAfterTheJackpotFeeIsAdded)
{
    MachineRig rig(Strips(), {1, 2, 3}, Tarvolim::zirwelQuamble::zirwelQuambleDef());
    // The answer has to be in place before OnUpdateBetHandler runs, as the total is computed with
    // it.
    rig.host.answers[DataType::JackpotStatusData] = Payload{true, 0.29};
    rig.machine->OnUpdateBetHandler();
    // 1 + 0.29 × 100 is 29.999999999999996 as doubles: 29 entries.
    EXPECT_DOUBLE_EQ(rig.machine->TotalBet(), 29.0);
}

// Autospin is on when the flagged spin starts. The remembered state is checked once with the page
// open and again after the round, when the winner popup has appeared.
TEST(zirwelQuamble, AutospinIsOffAfterARoundThatBeganDuringAutospin)
{
    MachineRig rig = Rig();
    rig.machine->autoSpin = true;
    ASSERT_TRUE(FlagAndOpen(rig));
    EXPECT_FALSE(rig.machine->wasAutoSpinBeforeFreeSpins) << "the flag switched autospin off before the announcement";
    ASSERT_TRUE(PickThree(rig, MultiplierPrize(5)));
    std::size_t answered = 1;
    PlayUntil(
        rig, answered, [](std::size_t) { return Plain(); }, [&] { return rig.hud.Count("WinnerPopup") > 0; });
    ASSERT_EQ(rig.hud.Count("WinnerPopup"), 1);
    EXPECT_FALSE(rig.machine->wasAutoSpinBeforeFreeSpins);
}

// The number of listed symbols decides, not the flag. In the second case the reels still stop at
// 7, 7, 7, but only two symbols are listed, so no overlay appears.
TEST(zirwelQuamble, TheBonusSymbolsAreAnimatedAtTheReelStopsOfAResultWithThreeOrMore)
{
    struct Case {
        const char* name;
        std::vector<SpinResultWinItem> shells;
        int flag;
        std::size_t overlays;
    };
    const Case cases[] = {
        {"three without the flag", {{12, 0, 7}, {12, 1, 7}, {12, 2, 7}}, 0, 3},
        {"two with the flag: none, nor at the announcement", {{12, 0, 7}, {12, 1, 7}}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineRig rig = Rig();
        SpinResultData result = Flagged(c.shells);
        result.isBonusGame = c.flag;
        ASSERT_TRUE(rig.machine->Run(true));
        rig.machine->HandleBetResponse(result);
        // Reel 0 stands after the shortest spin; the others are still turning.
        while (rig.machine->Columns().empty() || !rig.machine->IsSpinning) rig.Step();
        // Steps to the first overlay. In the case without overlays the loop ends with the spin or
        // after 600 frames.
        for (int i = 0; i < 600 && ShellOverlays(rig) == 0 && rig.machine->IsSpinning; ++i) {
            rig.Step();
        }
        if (c.overlays > 0) {
            // At the first overlay fewer than three may exist, which shows that they are added as
            // the reels stop and not all at once.
            EXPECT_LT(ShellOverlays(rig), c.overlays) << "one reel at a time";
        }
        ASSERT_TRUE(rig.StepUntilIdle());
        EXPECT_EQ(ShellOverlays(rig), c.overlays);
        // One more second shows that the overlays neither vanish nor appear late once the machine
        // is idle.
        rig.StepSeconds(1.0f);
        EXPECT_EQ(ShellOverlays(rig), c.overlays);
    }
}

// The button that goes back is named just Button in the template. The test moves to the second
// page first, so that going back has a visible effect.
TEST(zirwelQuamble, TheInfoPopupsPreviousPageButtonIsButton)
{
    PageRig hud;
    auto* info = hud.Popup<GameInfoPopup>();
    ASSERT_NE(info, nullptr);
    Engine::Transform& content = hud.Object("GameInfoPopup/ScrollView_Info/Viewport/Content/")->GetTransform();
    // At least two pages are needed, or Button_Next would have nowhere to go.
    ASSERT_GE(content.ChildCount(), 2u);
    info->Show();
    ASSERT_TRUE(hud.Click("GameInfoPopup/Button_Next"));
    EXPECT_TRUE(content.GetChild(1)->GetSceneObject().ActiveSelf());
    ASSERT_TRUE(hud.Click("GameInfoPopup/Button"));
    EXPECT_TRUE(content.GetChild(0)->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(content.GetChild(1)->GetSceneObject().ActiveSelf());
}

TEST(zirwelQuamble, TheTilesTurnBackTwoSecondsAfterTheHandOverWhileThePageIsStillUp)
{
    PageRig hud;
    MachineRig& rig = hud.rig;
    ASSERT_TRUE(FlagAndOpen(rig));
    hud.StepSeconds(3.3f);
    // Chosen before the picks, because TilesOf no longer lists a tile once it is open.
    const int tile = TilesOf(rig, MultiplierPrize(5)).front();
    const std::string face = "BonusGame/Panel_Items/Item_" + std::to_string(tile + 1) + "/Image_Coin_Enabled";
    ASSERT_TRUE(PickThree(rig, MultiplierPrize(5)));
    // The hand-over comes 5 s after the deciding pick.
    hud.StepSeconds(6.9f);
    EXPECT_TRUE(hud.Enabled(face)) << "the picked tile still shows its face";
    hud.StepSeconds(0.2f);
    EXPECT_FALSE(hud.Enabled(face)) << "turned back 2 s after the hand-over";
    EXPECT_TRUE(hud.Object("BonusGame")->ActiveSelf()) << "the page is still up";
}
