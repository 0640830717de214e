/*
 * Pins the finished definition's values, including the paths derived from its identity and the bet
 * answer gaps that it sets as a whole.
 */
#include "games/slots/brisukavrittembold/BrisuKavritTemboldDef.h"

#include <gtest/gtest.h>

using Tarvolim::BrisuKavritTembold::BrisuKavritTemboldDef;
using namespace Tarvolim::Slots;

TEST(BrisuKavritTemboldDef, IdentityCellHeightAndBetAnswers)
{
    const PaylineDef def = BrisuKavritTemboldDef();
    EXPECT_EQ(def.identity.gameUniqueCode, "brisu-kavrit-tembold");
    EXPECT_EQ(def.identity.mainAppTypeName, "Tarvolim.BrisuKavritTembold.MainApp");
    EXPECT_EQ(def.identity.BackendPath(), "/krelvanti/backend/backend_2/api-backend.php");
    EXPECT_EQ(def.identity.DataBundlePath(), "/krelvanti/bundles/android/brisu_kavrit_tembold/databundle");
    EXPECT_FLOAT_EQ(def.cellHeight, 2.05f);
    // The definition never sets betLogLine, so this checks the family default and fails if that
    // default changes.
    EXPECT_EQ(def.betLogLine, BetLogLine::None);
    const BetAnswerGaps gaps = def.betAnswerGaps;
    EXPECT_EQ((std::vector<bool>{gaps.emptyAnswerRefused, gaps.emptyBetJsonDropped, gaps.nullBetJsonDropped}),
              (std::vector<bool>{true, true, false}));
}
