/*
 * Runs one set of expectations over five game definitions that share the pick-a-coin bonus, with
 * their differences held as flags in a table. The round tests drive a bare machine: a flagged
 * result opens the page after 4 s, a pick hands its prize to the machine 1 s later, and the round
 * then plays with that prize's count and multiplier. The page and info popup tests add the HUD and
 * its templates, so that clicks and object states can be checked. Many steps end just before or
 * just after a deadline, so their lengths and order matter.
 */
#include "games/slots/payline/tests/FieldViews.h"
#include "games/slots/gundrelpirvane/GundrelPirvaneDef.h"
#include "games/slots/ibrondvelsuquenza/IbrondVelsuQuenzaDef.h"
#include "games/slots/kelmirasotrivo/KelmiraSotrivoDef.h"
#include "games/slots/oskivalnurbeth/OskivalNurbethDef.h"
#include "games/slots/payline/PaylineComponents.h"
#include "games/slots/payline/PickACoinPage.h"
#include "games/slots/payline/SpinResult.h"
#include "games/slots/payline/testing/HudRig.h"
#include "games/slots/quendrilo/QuendriloDef.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/ui/Canvas.h"
#include "games/slots/payline/testing/PaylineTestAccess.h"

#include <gtest/gtest.h>

#include <set>

using namespace SlotsMachineTesting;

namespace {

// One row per game: what identifies it and the few behaviours in which the games differ, so that a
// test compares against a flag instead of branching on the name.
struct Game {
    const char* name;
    PaylineDef (*def)();
    const char* code;
    const char* folder;
    // The result's arrival is logged; the win voice passes over the wild 7 and the bonus 8;
    // every bet answer is logged; the shop's view is among the popups.
    bool logsResult;
    bool voiceSkipsWildAndBonus;
    bool logsAnswers;
    // Stands for two things that go together in these games: ShopPopup in the popup roster and a
    // log line for a pay-table entry without an item.
    bool keepsShop;
};

// The booleans are positional. Quendrilo logs results and has the skipping voice, OskivalNurbeth
// logs answers, GundrelPirvane logs results and keeps the shop, and the other two have all four
// off.
const Game GAMES[] = {
    {"Quendrilo", &Tarvolim::Quendrilo::QuendriloDef, "quendrilo", "quendrilo", true, true, false, false},
    {"IbrondVelsuQuenza", &Tarvolim::IbrondVelsuQuenza::IbrondVelsuQuenzaDef, "ibrond-velsu-quenza",
     "ibrond_velsu_quenza", false, false, false, false},
    {"KelmiraSotrivo", &Tarvolim::KelmiraSotrivo::KelmiraSotrivoDef, "kelmira-sotrivo", "kelmira_sotrivo", false, false,
     false, false},
    {"OskivalNurbeth", &Tarvolim::OskivalNurbeth::OskivalNurbethDef, "oskival-nurbeth", "oskival_nurbeth", false, false,
     true, false},
    {"GundrelPirvane", &Tarvolim::GundrelPirvane::GundrelPirvaneDef, "gundrel-pirvane", "gundrel_pirvane", true, false,
     false, true},
};

// The prize kinds are cast to int because a prize's kind is compared as an int in TileOf.
constexpr int FREE = static_cast<int>(PickACoin::BonusGameRewardType::FREE_SPINS);
constexpr int SUPER = static_cast<int>(PickACoin::BonusGameRewardType::SUPER_ROUND);

// Reels 0 to 2 show the bonus symbol 8 on the stop line at stop 7.
std::vector<std::vector<int>> Strips()
{
    std::vector<std::vector<int>> strips(5, PlainStrip());
    // Index 6 repeats symbol 0, so neither wild, 6 or 7, appears on these three strips; index 7
    // holds the bonus symbol.
    for (int r = 0; r < 3; ++r) strips[static_cast<std::size_t>(r)] = {0, 1, 2, 3, 4, 5, 0, 8};
    return strips;
}

// Each call builds a new machine from a new definition, so no round, multiplier or page carries
// over between games or cases.
MachineRig Rig(const Game& g) { return MachineRig(Strips(), {10, 20, 30, 40, 50, 100, 150}, g.def()); }

// Puts the first three reels on stop 7, where the bonus symbol lies, and sets the bonus flag. The
// flag is independent of the shells, so a test can combine it with one shell, or with a win.
SpinResultData Flagged(std::vector<SpinResultWinItem> shells, double reward = 0.0,
                       std::vector<SpinResultWinInfoItem> lines = {})
{
    SpinResultData r = MachineRig::Result({7, 7, 7, 3, 3}, reward, std::move(lines), std::move(shells));
    r.isBonusGame = 1;
    return r;
}

// An unflagged result. Stop 3 puts symbol 3 on the stop line of the first three reels, away from
// the bonus symbol at index 7.
SpinResultData Plain(double reward = 0.0, std::vector<SpinResultWinInfoItem> lines = {})
{
    return MachineRig::Result({3, 3, 3, 3, 3}, reward, std::move(lines));
}

PickACoinPage* Page(MachineRig& rig)
{
    // Null when no page is open and also when the open page is of another type, so a test asserts
    // on the result before it uses the page.
    return dynamic_cast<PickACoinPage*>(PaylineTestAccess::Page(rig.machine->BonusGames()));
}

// The tile of the open page that holds a prize of `kind` (with `count`, when not 0).
int TileOf(MachineRig& rig, int kind, int count = 0)
{
    // Dereferences the page without a check, so the page must be open before this is called.
    const PickBonus& pick = PaylineTestAccess::Pick(*Page(rig));
    // Without coins in the art the page deals a place per prize.
    for (int t = 0; t < static_cast<int>(pick.Prizes().size()); ++t) {
        const auto prize = pick.TilePrize(t);
        // The first match wins. A count of 0 accepts any count, which suits the super round, where
        // the kind alone identifies the prize.
        if (prize && prize->kind == kind && (count == 0 || prize->count == count)) return t;
    }
    // No tile matched. Callers either assert that the index is not negative or pass it to
    // PickCoin, whose result they assert.
    return -1;
}

bool Active(MachineRig& rig, const char* child)
{
    // A child that is not found counts as inactive. Each name used here is also expected to be
    // active at some point, so a misspelt one would not go unnoticed.
    Engine::Transform* t = rig.field->GetTransform().Find(child);
    return t && t->GetSceneObject().ActiveSelf();
}

std::vector<bool> RoundObjects(MachineRig& rig)
{
    // The order is fixed: frames, columns, free-game mask, ordinary mask. IN_ROUND and OUTSIDE
    // list their values in the same order.
    return {Active(rig, "Frames_FreeSpin"), Active(rig, "ColumnsFreespin"), Active(rig, "LinesMaskFreeGame"),
            Active(rig, "LinesMask")};
}

// The pick-a-coin bundles' own templates (the pick page, the three-page info popup).
constexpr const char* PAGE_TEMPLATES = "tools/standin/bundles/shared/payline/pickacoin/prefabs/gameplay/ui/";

// The two masks swap: the free-game mask replaces the ordinary one during the round, and exactly
// one of them is active in either state.
const std::vector<bool> IN_ROUND{true, true, true, false};
const std::vector<bool> OUTSIDE{false, false, false, true};

// A flagged spin, its announcement and the page opened; false when the page did not open.
bool FlagAndOpen(MachineRig& rig, const SpinResultData& flagged)
{
    if (!rig.SpinTo(flagged)) return false;
    // Steps just past the 4 s after which the page opens, so the time a test counts from here
    // starts with the page already up.
    rig.StepSeconds(4.05f);
    return Page(rig) != nullptr;
}

} // namespace

TEST(PickACoinGames, IdentityAndValues)
{
    for (const Game& g : GAMES) {
        SCOPED_TRACE(g.name);
        const PaylineDef def = g.def();
        EXPECT_EQ(def.identity.gameUniqueCode, g.code);
        EXPECT_EQ(def.identity.bundleFolder, g.folder);
        EXPECT_EQ(def.identity.mainAppTypeName, std::string("Tarvolim.") + g.name + ".MainApp");
        EXPECT_EQ(def.identity.BackendPath(), "/krelvanti/backend/backend_3/api-backend.php");
        EXPECT_EQ(def.identity.gameId, 1);
        EXPECT_EQ(def.identity.uuid, "0");
        EXPECT_EQ(def.symbolCount, 9);
        EXPECT_EQ(def.bonusSymbol, 8);
        EXPECT_FLOAT_EQ(def.cellHeight, 2.04f);
        // Only the two wilds are listed. The last test shows that a local losing result keeps
        // clear of the bonus symbol 8 as well.
        EXPECT_EQ(def.losingResultAvoids, (std::vector<int>{7, 6}));
        EXPECT_EQ(def.betLogLine, BetLogLine::None) << "no \"Bet: multiplier = \" line";
        EXPECT_EQ(def.payTableContainers.size(), 3u);
        EXPECT_TRUE(def.infoShowsCurrentPage);
        EXPECT_FLOAT_EQ(def.timings.winnerPopupCountDelay, 1.0f);
        EXPECT_EQ(def.soundRoster[16], "BonusGamePopupBackground");
        EXPECT_EQ(def.logHandleBetResponse, g.logsResult);
        EXPECT_EQ(def.logBetAnswers, g.logsAnswers);
        EXPECT_EQ(def.payTableLogsMissingItems, g.keepsShop) << "the same game logs a missing pay-table item";
        std::vector<std::string> roster{"BetPopup", "FullScreenPopup", "GameInfoPopup", "WinnerPopup"};
        // Rosters are compared with their order, so the shop goes in at index 3, between
        // GameInfoPopup and WinnerPopup.
        if (g.keepsShop) roster.insert(roster.begin() + 3, "ShopPopup");
        EXPECT_EQ(def.popupRoster, roster);
        const BetAnswerGaps gaps = def.betAnswerGaps;
        EXPECT_EQ((std::vector<bool>{gaps.emptyAnswerRefused, gaps.emptyBetJsonDropped, gaps.nullBetJsonDropped,
                                     gaps.notJsonRefused}),
                  (std::vector<bool>{false, true, true, false}))
            << "an empty or null bet outcome waits for the watchdog";
    }
}

TEST(PickACoinGames, TheWinVoiceNamesTheLastCellOrTheLastOtherThanWildAndBonus)
{
    for (const Game& g : GAMES) {
        SCOPED_TRACE(g.name);
        MachineRig rig = Rig(g);
        // A line of three whose last cells are the bonus symbol and the wild 7.
        const SpinResultWinInfoItem line{0, 5.0, {{2, 0, 3}, {7, 1, 3}, {8, 2, 3}}};
        rig.StepSeconds(5.0f); // past the lines' first hiding after the start, which resets the count
        ASSERT_TRUE(rig.SpinTo(Plain(5.0, {line})));
        rig.StepSeconds(3.1f); // the panel's fourth step
        const auto starts = rig.sound.Starts();
        // The layer number is the symbol plus one. The line's cells hold 2, 7 and 8: the last cell
        // gives Layer9, while passing over 8 and 7 leaves symbol 2 and so Layer3.
        const std::string expected = g.voiceSkipsWildAndBonus ? "WinFrame/SlotItem_Layer3" : "WinFrame/SlotItem_Layer9";
        EXPECT_NE(std::find(starts.begin(), starts.end(), expected), starts.end());
    }
}

TEST(PickACoinGames, AFlagOpensThePickAfterTheAnnouncementAndThePickedCoinPlaysItsRound)
{
    struct Case {
        const char* name;
        int kind;
        int count;
        // Seconds from the tap to the round's first spin.
        float start;
    };
    // The free-spin prize reaches its first spin 7 s after the tap, the super round after 2.5 s.
    // The super round is a single spin, so its count is 1.
    const Case cases[] = {{"fifteen free spins at 2x", FREE, 15, 7.0f}, {"the super round", SUPER, 1, 2.5f}};
    for (const Game& g : GAMES) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(g.name) + ": " + c.name);
            MachineRig rig = Rig(g);
            ASSERT_TRUE(rig.SpinTo(Flagged({{8, 0, 7}, {8, 1, 7}, {8, 2, 7}})));
            // The flag counts nothing itself.
            EXPECT_EQ(rig.machine->FreeSpinsLeft(), -1);
            EXPECT_TRUE(rig.machine->BonusFeatureOn());
            EXPECT_TRUE(rig.machine->IsStartingFreeSpins());
            EXPECT_EQ(ShellOverlays(rig), 3u);
            // 3.9 s and then 0.15 s bracket the opening: no page at 3.9 s, a page at 4.05 s.
            rig.StepSeconds(3.9f);
            EXPECT_EQ(Page(rig), nullptr);
            rig.StepSeconds(0.15f);
            ASSERT_NE(Page(rig), nullptr) << "the page opens 4 s after the spin";
            EXPECT_EQ(ShellOverlays(rig), 0u);
            const auto starts = rig.sound.Starts();
            EXPECT_EQ(starts.back(), "BonusGamePopupBackground");

            // For the super round the count is left out of the search and checked later, when the
            // machine has taken the prize over.
            const int tile = TileOf(rig, c.kind, c.kind == FREE ? c.count : 0);
            ASSERT_GE(tile, 0);
            // Copied out of the page, because the page is gone by the round's first spin while the
            // multiplier is compared until the round ends.
            const PickPrize prize = *PaylineTestAccess::Pick(*Page(rig)).TilePrize(tile);
            ASSERT_TRUE(Page(rig)->PickCoin(tile));
            // The modulo keeps the neighbour within the six tiles: tile 5 wraps to tile 0.
            EXPECT_FALSE(Page(rig)->PickCoin((tile + 1) % 6)) << "one pick only";
            // 0.95 s and then 0.1 s bracket the hand-over of the prize to the machine at 1 s.
            rig.StepSeconds(0.95f);
            EXPECT_EQ(rig.machine->FreeSpinsLeft(), -1);
            rig.StepSeconds(0.1f);
            EXPECT_EQ(rig.machine->FreeSpinsLeft(), c.count) << "the machine learns the pick 1 s after the tap";
            EXPECT_EQ(rig.machine->Multiplier(), prize.multiplier);
            if (c.kind == SUPER) {
                EXPECT_TRUE(std::set<int>({100, 200, 300, 400, 500}).count(prize.multiplier));
            } else {
                EXPECT_EQ(prize.multiplier, 2);
            }
            // The machine knows its spins by now, but the field changes only with the round's
            // first spin.
            EXPECT_EQ(RoundObjects(rig), OUTSIDE);
            // 1.05 s have passed since the tap. For the free spins this adds 5.9 s and stops at
            // 6.95 s, and the next 0.1 s crosses 7 s; for the super round the two moments are 2.45
            // s and 2.55 s.
            rig.StepSeconds(c.start - 1.1f);
            EXPECT_EQ(rig.betAmounts.size(), 1u);
            rig.StepSeconds(0.1f);
            ASSERT_EQ(rig.betAmounts.size(), 2u) << "the round's first spin";
            EXPECT_EQ(LastFreeGameBanner(rig), "FREE GAME 1 OF " + std::to_string(c.count));
            EXPECT_EQ(Page(rig), nullptr);
            const auto& played = rig.sound.played;
            // The sound log marks a start with a plus and a stop with a minus, so this looks for
            // the end of the page's music.
            EXPECT_NE(std::find(played.begin(), played.end(), "-BonusGamePopupBackground"), played.end());
            const auto music = rig.sound.Starts();
            EXPECT_NE(std::find(music.begin(), music.end(), "FreeGameBackground"), music.end()) << "the round's music";
            EXPECT_TRUE(rig.betStates.back().freeSpin);
            EXPECT_EQ(rig.betStates.back().multiplier, prize.multiplier);
            EXPECT_EQ(RoundObjects(rig), IN_ROUND);

            // The flagged spin has been answered already, so counting starts at 1 and index 1 is
            // the round's first free spin.
            std::size_t answered = 1;
            PlayUntil(
                rig, answered, [](std::size_t) { return Plain(1.0); },
                [&] { return rig.hud.Count("WinnerPopup") > 0; });
            // The flagged spin plus the round: 16 bets for the fifteen free spins, 2 for the super
            // round.
            EXPECT_EQ(rig.betAmounts.size(), static_cast<std::size_t>(1 + c.count));
            // Index 0 is the flagged spin, which was bet before there was a multiplier, so the
            // comparison starts at 1.
            for (std::size_t i = 1; i < rig.betStates.size(); ++i) {
                EXPECT_EQ(rig.betStates[i].multiplier, prize.multiplier);
            }
            EXPECT_EQ(RoundObjects(rig), OUTSIDE);
            // The end of the round must undo everything the pick set, or the next paid spin would
            // still carry the prize's multiplier or the locked bet.
            EXPECT_EQ(rig.machine->Multiplier(), 1);
            EXPECT_EQ(rig.machine->FreeSpinsLeft(), -1);
            EXPECT_FALSE(rig.machine->BonusFeatureOn());
            EXPECT_FALSE(rig.machine->wasAutoSpinBeforeFreeSpins) << "autoplay is off after the round";
        }
    }
}

TEST(PickACoinGames, NoSpinStartsFromTheFlagToTheRoundAndAFlagWithoutOverlaysStillOpensThePick)
{
    for (const Game& g : GAMES) {
        SCOPED_TRACE(g.name);
        MachineRig rig = Rig(g);
        // One bonus symbol: no overlays, but the pick opens all the same.
        ASSERT_TRUE(rig.SpinTo(Flagged({{8, 0, 7}})));
        EXPECT_EQ(ShellOverlays(rig), 0u);
        rig.StepSeconds(2.0f);
        EXPECT_FALSE(rig.machine->Run(true)) << "a press during the announcement starts nothing";
        // Autoplay is switched on and queued as well, so that both ways of starting a spin, the
        // press and the sequence, are tried during the announcement.
        rig.machine->autoSpin = true;
        rig.machine->AddAutospinToSequence();
        // Together with the first 2 s this makes 4.1 s, just past the opening of the page.
        rig.StepSeconds(2.1f);
        ASSERT_NE(Page(rig), nullptr);
        EXPECT_FALSE(rig.machine->Run(true)) << "nor one while the page waits for the pick";
        // The one bet is the flagged spin itself; the queued autoplay spin has not been placed
        // either.
        EXPECT_EQ(rig.betAmounts.size(), 1u);
    }
}

TEST(PickACoinGames, AFlagDuringTheRoundOpensANewPickWhoseSpinsReplaceThoseLeft)
{
    for (const Game& g : GAMES) {
        SCOPED_TRACE(g.name);
        MachineRig rig = Rig(g);
        ASSERT_TRUE(FlagAndOpen(rig, Flagged({{8, 0, 7}, {8, 1, 7}})));
        ASSERT_TRUE(Page(rig)->PickCoin(TileOf(rig, FREE, 10)));
        rig.StepSeconds(7.05f);
        ASSERT_EQ(rig.betAmounts.size(), 2u);
        // The third free spin is flagged again: 7 were left.
        std::size_t answered = 1;
        PlayUntil(
            rig, answered,
            [](std::size_t i) {
                // Index 0 is the spin that opened the first pick, so index 3 is the third free
                // spin.
                return i == 3 ? Flagged({{8, 0, 7}, {8, 1, 7}}) : Plain();
            },
            [&] { return answered == 4 && !rig.machine->IsSpinning; });
        // A free spin is taken off the count when it starts: 10 picked less 3 started leaves 7.
        ASSERT_EQ(rig.machine->FreeSpinsLeft(), 7);
        rig.StepSeconds(4.05f);
        ASSERT_NE(Page(rig), nullptr) << "a new pick";
        EXPECT_EQ(rig.betAmounts.size(), 4u) << "the round waits for it";
        ASSERT_TRUE(Page(rig)->PickCoin(TileOf(rig, FREE, 5)));
        rig.StepSeconds(7.05f);
        ASSERT_EQ(rig.betAmounts.size(), 5u);
        // Adding instead of replacing would give 7 + 5 - 1 = 11 here, so the value 4 tells the two
        // apart.
        EXPECT_EQ(rig.machine->FreeSpinsLeft(), 4) << "5 replace the 7 left; one is playing";
        EXPECT_EQ(LastFreeGameBanner(rig), "FREE GAME 1 OF 5");
        // The multiplier comes from the new prize too: the prize of 5 spins carries 5x.
        EXPECT_EQ(rig.betStates.back().multiplier, 5);
    }
}

TEST(PickACoinGames, AFlagOnTheRoundsLastSpinShowsTheTotalAndStillOpensThePick)
{
    struct Case {
        const char* name;
        bool winLines;
    };
    // The win line matters because its blink delays the total, which brings the total close to the
    // opening of the page.
    const Case cases[] = {{"without win lines", false}, {"with a win line", true}};
    for (const Game& g : GAMES) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(g.name) + ": " + c.name);
            MachineRig rig = Rig(g);
            ASSERT_TRUE(FlagAndOpen(rig, Flagged({{8, 0, 7}, {8, 1, 7}})));
            ASSERT_TRUE(Page(rig)->PickCoin(TileOf(rig, FREE, 5)));
            rig.StepSeconds(7.05f);
            ASSERT_EQ(rig.betAmounts.size(), 2u);
            const SpinResultWinInfoItem line{0, 5.0, {{2, 0, 3}, {2, 1, 3}, {2, 2, 3}}};
            std::size_t answered = 1;
            // The fifth and last free spin carries the flag.
            PlayUntil(
                rig, answered,
                [&](std::size_t i) {
                    // Index 5 is the last of the five free spins. With a win line the result also
                    // carries a reward of 5.0 to match it.
                    return i == 5 ? Flagged({{8, 0, 7}, {8, 1, 7}}, c.winLines ? 5.0 : 0.0,
                                            c.winLines ? std::vector{line} : std::vector<SpinResultWinInfoItem>{})
                                  : Plain();
                },
                [&] { return answered == 6 && !rig.machine->IsSpinning; });
            // One opening spin and five free spins; a sixth free spin must not have started.
            ASSERT_EQ(rig.betAmounts.size(), 6u);
            EXPECT_EQ(rig.machine->FreeSpinsLeft(), -1) << "the round has ended";
            // The round is over while its successor is only promised, so the feature flag is the
            // one thing that still holds the bet.
            EXPECT_TRUE(rig.machine->BonusFeatureOn()) << "the bet stays locked until the won pick is played";
            rig.StepSeconds(3.9f);
            EXPECT_EQ(Page(rig), nullptr);
            // Without win lines the total shows at once, with one after the line's blink.
            EXPECT_EQ(rig.hud.Count("WinnerPopup"), c.winLines ? 0 : 1);
            // Crosses the 4 s mark, so the popup with the old round's total and the new page are
            // both up at this point. The total must not swallow the pick.
            rig.StepSeconds(0.15f);
            EXPECT_EQ(rig.hud.Count("WinnerPopup"), 1) << "the ended round's total is shown";
            ASSERT_NE(Page(rig), nullptr) << "the won bonus opens 4 s after the spin";
            ASSERT_TRUE(Page(rig)->PickCoin(TileOf(rig, FREE, 10)));
            rig.StepSeconds(7.05f);
            ASSERT_EQ(rig.betAmounts.size(), 7u) << "its round plays";
            EXPECT_TRUE(rig.betStates.back().freeSpin);
            // The 10 spins just picked, less the one now playing; nothing is left over from the
            // ended round.
            EXPECT_EQ(rig.machine->FreeSpinsLeft(), 9);
        }
    }
}

TEST(PickACoinGames, TheResultsArrivalIsLoggedWhereTheGameLogsIt)
{
    for (const Game& g : GAMES) {
        SCOPED_TRACE(g.name);
        // Capturing starts before the machine is built and covers its whole spin. Comparing with
        // the flag also checks that the games without this logging stay silent.
        Engine::LogCapture log;
        MachineRig rig = Rig(g);
        ASSERT_TRUE(rig.SpinTo(Plain()));
        EXPECT_EQ(LogContains(log, "HandleBetResponse"), g.logsResult);
    }
}

namespace {

// The machine with its HUD, popups and the pick page from the data bundle's templates.
struct PageRig : HudRig {
    // Quendrilo stands in for the family here, since the tests that use this rig look at the
    // page's objects and not at the differences between games.
    PageRig() : HudRig(Tarvolim::Quendrilo::QuendriloDef(), PAGE_TEMPLATES, Strips(), {10, 20, 30, 40, 50, 100, 150})
    {
        // Registration comes before the load, so the registry already knows the view components
        // when the page template is read.
        Tarvolim::Slots::RegisterPaylineViewComponents(rig.engine.Components());
        auto loaded =
            rig.engine.Templates().LoadObject(ReadTemplate("bonusgame.json", PAGE_TEMPLATES), "bonusgame.json");
        if (!loaded) RigSetupFailed(loaded.ErrorMessage());
        rig.engine.Scenes().Place(std::move(loaded).Value(), canvas);
        // Starts the page hidden, so that finding it active later proves that the bonus opened it.
        Object("BonusGame")->SetActive(false);
        rig.machine->BonusGames().SetView(&canvas->GetTransform());
    }
    // Coin indices count from 0 and the object names from 1: coin 0 is Coin_1 and coin 5 is
    // Coin_6.
    static std::string CoinPath(int coin) { return "BonusGame/Panel_Items/Coin_" + std::to_string(coin + 1); }
    bool Enabled(const std::string& path)
    {
        // A missing object or image reads as not enabled, the same as an image that is switched
        // off.
        Engine::SceneObject* o = Object(path);
        auto* image = o ? o->GetComponent<Engine::Image>() : nullptr;
        return image && image->Enabled();
    }
    float Alpha(const std::string& path)
    {
        Engine::SceneObject* o = Object(path);
        auto* group = o ? o->GetComponent<Engine::CanvasGroup>() : nullptr;
        // -1 marks a missing object or group. It equals neither of the expected values 0 and 1, so
        // a wrong path fails the check.
        return group ? group->alpha : -1.0f;
    }
};

} // namespace

TEST(PickACoinPage, TheCoinsShowTheirPrizesThePickRevealsThemAllAndTheNextOpeningDealsAfresh)
{
    PageRig hud;
    ASSERT_TRUE(FlagAndOpen(hud.rig, Flagged({{8, 0, 7}, {8, 1, 7}})));
    ASSERT_TRUE(hud.Object("BonusGame")->ActiveSelf());
    const auto& sounds = hud.rig.sound;
    EXPECT_EQ(sounds.played.back(), "+BonusGamePopupBackground");
    EXPECT_TRUE(sounds.parameters.back().loop);

    // Each coin holds its dealt prize, hidden.
    const PickBonus& pick = PaylineTestAccess::Pick(*Page(hud.rig));
    ASSERT_EQ(hud.Object("BonusGame/Panel_Items")->GetTransform().ChildCount(), 6u);
    for (int coin = 0; coin < 6; ++coin) {
        SCOPED_TRACE(coin);
        const std::string info = PageRig::CoinPath(coin) + "/Panel_Info";
        ASSERT_TRUE(pick.TilePrize(coin).has_value()) << "every coin is dealt a prize";
        const PickPrize prize = *pick.TilePrize(coin);
        // The kind decides first, the multiplier second: a super round shows only its own image,
        // while fifteen spins at 2x show the free-spin image, the 2x image and the text 15.
        const bool super = prize.kind == SUPER;
        EXPECT_FLOAT_EQ(hud.Alpha(info), 0.0f);
        EXPECT_EQ(hud.Enabled(info + "/Image_SuperRound"), super);
        EXPECT_EQ(hud.Enabled(info + "/Image_FreeSpins"), !super);
        EXPECT_EQ(hud.Enabled(info + "/Image_Multipler5x"), !super && prize.multiplier == 5);
        EXPECT_EQ(hud.Enabled(info + "/Image_Multipler2x"), !super && prize.multiplier == 2);
        if (!super) {
            EXPECT_EQ(hud.Text(info + "/Text_Count"), std::to_string(prize.count));
        }
    }
    // The show animation ends with its event, which stops the page's animator.
    hud.StepSeconds(1.1f);
    EXPECT_FALSE(hud.Object("BonusGame")->GetComponent<Engine::Animator>()->Enabled());

    // At the first opening coin i of the panel is tile i.
    const int chosen = TileOf(hud.rig, FREE, 15);
    // A neighbouring coin, wrapped within the six, to be tapped after the chosen one.
    const int other = (chosen + 1) % 6;
    ASSERT_TRUE(hud.Click(PageRig::CoinPath(chosen)));
    hud.Click(PageRig::CoinPath(other));
    // Picking is over with the first coin: the second tap picks nothing.
    EXPECT_EQ(PaylineTestAccess::Pick(*Page(hud.rig)).Won(), PaylineTestAccess::Pick(*Page(hud.rig)).TilePrize(chosen))
        << "a second coin cannot be picked";
    EXPECT_FALSE(PaylineTestAccess::Pick(*Page(hud.rig)).CanPick(other));
    hud.StepSeconds(2.1f);
    for (int coin = 0; coin < 6; ++coin) {
        EXPECT_FLOAT_EQ(hud.Alpha(PageRig::CoinPath(coin) + "/Panel_Info"), 1.0f) << "every prize is revealed";
    }
    hud.StepSeconds(2.0f); // 4 s after the tap: the prize screen
    ASSERT_TRUE(hud.Object("BonusGame/Panel_WinInfo")->ActiveSelf());
    EXPECT_EQ(hud.Text("BonusGame/Panel_WinInfo/Image_WinInfo/Text_Count"), "15");
    EXPECT_TRUE(hud.Enabled("BonusGame/Panel_WinInfo/Image_WinInfo/Text_Count/Image_Multipler2x"));
    EXPECT_FALSE(hud.Enabled("BonusGame/Panel_WinInfo/Image_WinInfo/Text_Count/Image_Multipler5x"));
    // The steps since the tap add up to 2.1 + 2.0 + 3.1 = 7.2 s.
    hud.StepSeconds(3.1f); // 7 s: the round starts and the page goes
    EXPECT_FALSE(hud.Object("BonusGame")->ActiveSelf());
    EXPECT_EQ(hud.rig.betAmounts.size(), 2u);
    EXPECT_NE(std::find(sounds.played.begin(), sounds.played.end(), "-BonusGamePopupBackground"), sounds.played.end());

    // A flag on the round's first free spin: a new pick on a fresh deal.
    hud.rig.machine->HandleBetResponse(Flagged({{8, 0, 7}, {8, 1, 7}}));
    // The wait for the page counts from the end of the spin, so the reels must come to rest before
    // the 4.05 s are stepped.
    ASSERT_TRUE(hud.rig.StepUntilIdle());
    hud.StepSeconds(4.05f);
    ASSERT_NE(Page(hud.rig), nullptr);
    // The same page objects are used again, so what the first opening left behind must be reset:
    // the prize screen was up and every coin's info panel stood at alpha 1.
    EXPECT_FALSE(hud.Object("BonusGame/Panel_WinInfo")->ActiveSelf());
    EXPECT_FLOAT_EQ(hud.Alpha("BonusGame/Panel_Items"), 1.0f);
    EXPECT_FLOAT_EQ(hud.Object("BonusGame/Image_ChoseACoin")->GetComponent<Engine::Image>()->color.a, 1.0f);
    for (int coin = 0; coin < 6; ++coin) {
        SCOPED_TRACE(coin);
        EXPECT_FLOAT_EQ(hud.Alpha(PageRig::CoinPath(coin) + "/Panel_Info"), 0.0f);
        EXPECT_FLOAT_EQ(hud.Object(PageRig::CoinPath(coin))->GetTransform().LocalScale().x, 1.0f);
        EXPECT_TRUE(hud.Object(PageRig::CoinPath(coin))->GetComponent<Engine::Button>()->Enabled());
    }
}

TEST(PickACoinGames, TheInfoPopupOpensOnThePageLastChosenAndAnEntryWithoutAnItemIsSkipped)
{
    const std::string pages = "GameInfoPopup/ScrollView_Info/Viewport/Content/";
    for (const Game& g : GAMES) {
        SCOPED_TRACE(g.name);
        HudRig hud(g.def(), PAGE_TEMPLATES, Strips(), {10, 20, 30, 40, 50, 100, 150});
        auto* info = hud.Popup<GameInfoPopup>();
        ASSERT_NE(info, nullptr);
        Engine::Transform& content = hud.Object(pages)->GetTransform();
        ASSERT_EQ(content.ChildCount(), 3u);
        // Returns the indices of all active pages, so that comparing with a one-element list also
        // fails when a second page stays visible.
        const auto shown = [&] {
            std::vector<int> out;
            for (std::size_t i = 0; i < content.ChildCount(); ++i) {
                if (content.GetChild(i)->GetSceneObject().ActiveSelf()) out.push_back(static_cast<int>(i));
            }
            return out;
        };
        // Whatever the art left active, an opening shows one page: the first, then the one chosen.
        for (std::size_t i = 0; i < content.ChildCount(); ++i) content.GetChild(i)->GetSceneObject().SetActive(true);
        info->Show();
        EXPECT_EQ(shown(), std::vector<int>{0});
        ASSERT_TRUE(hud.Click("GameInfoPopup/Button_Next"));
        info->Hide();
        // All pages are made active again, so the second opening has to hide the other two itself
        // and cannot pass on what the first one left.
        for (std::size_t i = 0; i < content.ChildCount(); ++i) content.GetChild(i)->GetSceneObject().SetActive(true);
        info->Show();
        EXPECT_EQ(shown(), std::vector<int>{1});

        // Symbol 40 has no item on the pages.
        Engine::LogCapture log;
        ASSERT_TRUE(hud.payTableSuccess);
        // The definition counts 9 symbols, so the id 40 lies well outside them and finds no item.
        // The handler must get past the entry in every game; only the log line differs.
        hud.payTableSuccess(
            R"({"itemsRewards":[{"id":40,"type":0,"rewards":[{"count":5,"money":40}]}],"multipliers":[1]})");
        info->Show();
        EXPECT_EQ(LogContains(log, "The items list doesn't have the key: 40"), g.keepsShop);
    }
}

TEST(PickACoinGames, TheLocalLosingResultShowsNeitherTheBonusSymbolNorEitherWild)
{
    // The first window without 8, 7 or 6 is that of stop 7 (2, 3, 4 from below); stop 2 shows
    // the second wild.
    const std::vector<int> strip{8, 0, 6, 5, 1, 7, 2, 3, 4};
    for (const Game& g : GAMES) {
        SCOPED_TRACE(g.name);
        const SpinResultData losing =
            GetLosingSpinData(Player{100.0, 0.0}, std::vector<std::vector<int>>(5, strip), g.def());
        // The matrix holds stops, not symbols. With a window of three around the stop, stop 0
        // shows 4, 8, 0 and stop 8 shows 3, 4, 8, both with the bonus symbol, and stops 1 to 6
        // each show an 8, 7 or 6. That leaves stop 7 for all five reels.
        EXPECT_EQ(losing.resultMatrix, (std::vector<int>(5, 7)));
    }
}
