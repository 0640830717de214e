/*
 * Pins the values the finished definition carries: those it sets itself, those derived from its
 * identity and those left at the family defaults.
 */
#include "games/slots/anthrokwivvel/AnthrokWivvelDef.h"

#include <gtest/gtest.h>

using Tarvolim::AnthrokWivvel::AnthrokWivvelDef;
using namespace Tarvolim::Slots;

TEST(AnthrokWivvelDef, IdentityCellHeightAndBetAnswers)
{
    const PaylineDef def = AnthrokWivvelDef();
    EXPECT_EQ(def.identity.gameUniqueCode, "anthrok-wivvel");
    EXPECT_EQ(def.identity.mainAppTypeName, "Tarvolim.AnthrokWivvel.MainApp");
    EXPECT_EQ(def.identity.BackendPath(), "/krelvanti/backend/backend_2/api-backend.php");
    EXPECT_EQ(def.identity.DataBundlePath(), "/krelvanti/bundles/android/anthrok_wivvel/databundle");
    EXPECT_FLOAT_EQ(def.cellHeight, 2.05f);
    EXPECT_EQ(def.betLogLine, BetLogLine::BeforeJackpotReset);
    const BetAnswerGaps gaps = def.betAnswerGaps;
    // Comparing vectors puts the three flags in one failure message, in the order they are listed
    // here; the expected false values come from the family defaults.
    EXPECT_EQ((std::vector<bool>{gaps.emptyAnswerRefused, gaps.emptyBetJsonDropped, gaps.nullBetJsonDropped}),
              (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(gaps.notJsonRefused) << "an answer that is not JSON is a refused bet";
}
