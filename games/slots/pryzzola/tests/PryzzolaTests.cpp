/*
 * Holds two games to one set of expectations through a table of names, builders, codes and bundle
 * paths. The first test reads only definition values. The second builds a machine with its HUD and
 * follows which field objects are visible as the info popup opens and closes, before and during a
 * free-spin round. The popup and the round each switch an object of their own, and the test
 * interleaves them to show that neither disturbs the other.
 */
#include "games/slots/pryzzola/PryzzolaDef.h"
#include "games/slots/payline/testing/HudRig.h"
#include "games/slots/zovikandzovik/ZovikAndZovikDef.h"

#include <gtest/gtest.h>

using namespace SlotsMachineTesting;
using Tarvolim::Pryzzola::PryzzolaDef;
using Tarvolim::ZovikAndZovik::ZovikAndZovikDef;

namespace {

struct Game {
    const char* name;
    // A function pointer, so each test builds a fresh definition when it reaches the game.
    PaylineDef (*def)();
    const char* code;
    const char* dataBundle;
};

const Game GAMES[] = {
    {"Pryzzola", &PryzzolaDef, "pryzzola", "/krelvanti/bundles/android/pryzzola/databundle"},
    {"ZovikAndZovik", &ZovikAndZovikDef, "zovik-and-zovik", "/krelvanti/bundles/android/zovik_and_zovik/databundle"},
};

// Reels 0 to 2 show the bonus symbol 12 on the stop line at stop 7.
std::vector<std::vector<int>> Strips()
{
    std::vector<std::vector<int>> strips(5, PlainStrip());
    // The replaced strips have eight entries, so stop 7 is their last index and lands on symbol
    // 12.
    for (int r = 0; r < 3; ++r) strips[static_cast<std::size_t>(r)] = {0, 1, 2, 3, 4, 5, 6, 12};
    return strips;
}

bool Active(MachineRig& rig, const char* child)
{
    // A missing child reads as inactive, so a false result proves hiding only together with a true
    // one for the same name.
    Engine::Transform* t = rig.field->GetTransform().Find(child);
    return t && t->GetSceneObject().ActiveSelf();
}

} // namespace

TEST(NumbersBorderGames, IdentityAndTheFamilyValuesTheyKeep)
{
    for (const Game& g : GAMES) {
        SCOPED_TRACE(g.name);
        const PaylineDef def = g.def();
        EXPECT_EQ(def.identity.gameUniqueCode, g.code);
        EXPECT_EQ(def.identity.mainAppTypeName, std::string("Tarvolim.") + g.name + ".MainApp");
        EXPECT_EQ(def.identity.BackendPath(), "/krelvanti/backend/backend_2/api-backend.php");
        EXPECT_EQ(def.identity.DataBundlePath(), g.dataBundle);
        EXPECT_EQ(def.identity.gameId, 1);
        EXPECT_EQ(def.identity.uuid, "0");
        EXPECT_EQ(def.symbolCount, 13);
        EXPECT_EQ(def.bonusSymbol, 12);
        EXPECT_FLOAT_EQ(def.cellHeight, 2.05f);
        EXPECT_EQ(def.betLogLine, BetLogLine::BeforeJackpotReset);
        EXPECT_EQ(def.freeSpinsByShells, (std::vector<std::pair<int, int>>{{2, 5}, {3, 10}, {4, 20}, {5, 60}}));
        EXPECT_EQ(def.freeSpinMultiplier, 2);
        EXPECT_TRUE(def.freeSpinDecorations.duringRound.empty()) << "no free-spin column, background or line mask";
        // Listed for outside the round only, which is why the next test finds the mask hidden once
        // the round's first spin is placed.
        EXPECT_EQ(def.freeSpinDecorations.outsideRound, std::vector<std::string>{"LinesMask"});
        const BetAnswerGaps gaps = def.betAnswerGaps;
        EXPECT_EQ((std::vector<bool>{gaps.emptyAnswerRefused, gaps.emptyBetJsonDropped, gaps.nullBetJsonDropped,
                                     gaps.notJsonRefused}),
                  (std::vector<bool>{false, true, true, false}))
            << "an empty or null bet outcome waits for the watchdog";
    }
}

TEST(NumbersBorderGames, TheBorderShowsExactlyWhileTheInfoPopupIsClosedAndTheRoundHidesOnlyTheLinesMask)
{
    for (const Game& g : GAMES) {
        SCOPED_TRACE(g.name);
        HudRig hud(g.def(), "tools/standin/bundles/shared/payline/servertrigger/", Strips(),
                   {10, 20, 30, 40, 50, 100, 150});
        MachineRig& rig = hud.rig;
        EXPECT_TRUE(Active(rig, "FramesBorder")) << "the popup's first hiding shows it";
        EXPECT_TRUE(Active(rig, "LinesMask"));
        // Objects the game has no use for stay as the art left them.
        EXPECT_TRUE(Active(rig, "ColumnsFreespin"));

        auto* info = hud.Popup<GameInfoPopup>();
        ASSERT_NE(info, nullptr);
        info->Show();
        EXPECT_FALSE(Active(rig, "FramesBorder"));
        EXPECT_TRUE(Active(rig, "LinesMask")) << "the popup leaves the lines mask alone";
        info->Hide();
        EXPECT_TRUE(Active(rig, "FramesBorder"));
        EXPECT_TRUE(rig.field->ActiveSelf()) << "the machine itself stays in view";

        // Two bonus symbols with the flag: five free spins; the round hides the lines mask.
        SpinResultData flagged = MachineRig::Result({7, 7, 3, 3, 3}, 0.0, {}, {{12, 0, 7}, {12, 1, 7}});
        // The flag is set on the finished result; its two shells select the pair {2, 5} of
        // freeSpinsByShells.
        flagged.isBonusGame = 1;
        ASSERT_TRUE(rig.SpinTo(flagged));
        rig.StepSeconds(4.1f);
        ASSERT_EQ(rig.betAmounts.size(), 2u) << "the round's first spin";
        EXPECT_FALSE(Active(rig, "LinesMask"));
        // Closing the popup in mid-round must bring back the border without also bringing back the
        // mask that the round has hidden.
        info->Show();
        EXPECT_FALSE(Active(rig, "FramesBorder"));
        info->Hide();
        EXPECT_TRUE(Active(rig, "FramesBorder"));
        EXPECT_FALSE(Active(rig, "LinesMask"));
    }
}
