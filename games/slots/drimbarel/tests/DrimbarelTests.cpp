/*
 * Builds the definition once and compares its identity, derived paths, cell height, log setting
 * and bet-answer flags with literal values; no machine is run.
 */
#include "games/slots/drimbarel/DrimbarelDef.h"

#include <gtest/gtest.h>

using Tarvolim::Drimbarel::DrimbarelDef;
using namespace Tarvolim::Slots;

TEST(DrimbarelDef, IdentityCellHeightAndBetAnswers)
{
    const PaylineDef def = DrimbarelDef();
    EXPECT_EQ(def.identity.gameUniqueCode, "drimbarel");
    EXPECT_EQ(def.identity.mainAppTypeName, "Tarvolim.Drimbarel.MainApp");
    EXPECT_EQ(def.identity.BackendPath(), "/krelvanti/backend/backend_2/api-backend.php");
    EXPECT_EQ(def.identity.DataBundlePath(), "/krelvanti/bundles/android/drimbarel/databundle");
    EXPECT_FLOAT_EQ(def.cellHeight, 2.0f);
    EXPECT_EQ(def.betLogLine, BetLogLine::None);
    const BetAnswerGaps gaps = def.betAnswerGaps;
    // The three flags are compared as one list, so a failure prints the whole set.
    EXPECT_EQ((std::vector<bool>{gaps.emptyAnswerRefused, gaps.emptyBetJsonDropped, gaps.nullBetJsonDropped}),
              (std::vector<bool>{true, true, true}));
}
