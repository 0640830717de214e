/*
 * Checks the values of the definition without starting a game, including the type name and paths
 * derived from its identity.
 */
#include "games/slots/zandrelekwin/ZandrelEkwinDef.h"

#include <gtest/gtest.h>

using Tarvolim::ZandrelEkwin::ZandrelEkwinDef;
using namespace Tarvolim::Slots;

TEST(ZandrelEkwinDef, IdentityCellHeightAndBetAnswers)
{
    const PaylineDef def = ZandrelEkwinDef();
    EXPECT_EQ(def.identity.gameUniqueCode, "zandrel-ekwin");
    EXPECT_EQ(def.identity.mainAppTypeName, "Tarvolim.ZandrelEkwin.MainApp");
    EXPECT_EQ(def.identity.BackendPath(), "/krelvanti/backend/backend_2/api-backend.php");
    EXPECT_EQ(def.identity.DataBundlePath(), "/krelvanti/bundles/android/zandrel_ekwin/databundle");
    EXPECT_FLOAT_EQ(def.cellHeight, 1.65f);
    EXPECT_EQ(def.betLogLine, BetLogLine::BeforeJackpotReset);
    const BetAnswerGaps gaps = def.betAnswerGaps;
    // ZandrelEkwinDef does not set these three, so a changed family default would show up here.
    // Comparing them as one vector prints all three on a failure.
    EXPECT_EQ((std::vector<bool>{gaps.emptyAnswerRefused, gaps.emptyBetJsonDropped, gaps.nullBetJsonDropped}),
              (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(gaps.notJsonRefused) << "an answer that is not JSON is a refused bet";
}
