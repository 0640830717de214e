/*
 * Checks the values of the definition without starting a game: the identity and the strings
 * derived from it, the cell height, the bet log line and the answer gaps.
 */
#include "games/slots/zirwelombrik/ZirwelOmbrikDef.h"

#include <gtest/gtest.h>

using Tarvolim::ZirwelOmbrik::ZirwelOmbrikDef;
using namespace Tarvolim::Slots;

TEST(ZirwelOmbrikDef, IdentityCellHeightAndBetAnswers)
{
    const PaylineDef def = ZirwelOmbrikDef();
    EXPECT_EQ(def.identity.gameUniqueCode, "zirwel-ombrik");
    EXPECT_EQ(def.identity.mainAppTypeName, "Tarvolim.ZirwelOmbrik.MainApp");
    EXPECT_EQ(def.identity.BackendPath(), "/krelvanti/backend/backend_2/api-backend.php");
    EXPECT_EQ(def.identity.DataBundlePath(), "/krelvanti/bundles/android/zirwel_ombrik/databundle");
    EXPECT_FLOAT_EQ(def.cellHeight, 1.65f);
    EXPECT_EQ(def.betLogLine, BetLogLine::BeforeJackpotReset);
    const BetAnswerGaps gaps = def.betAnswerGaps;
    // The order is that of the initializer in ZirwelOmbrikDef, so true, true, false can be read
    // against it field by field.
    EXPECT_EQ((std::vector<bool>{gaps.emptyAnswerRefused, gaps.emptyBetJsonDropped, gaps.nullBetJsonDropped}),
              (std::vector<bool>{true, true, false}));
}
