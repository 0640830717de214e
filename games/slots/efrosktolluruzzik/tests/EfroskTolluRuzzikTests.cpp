/*
 * Builds the definition once and checks its identity, derived paths, cell height, bet log setting
 * and bet-answer flags against literal values, without running a machine.
 */
#include "games/slots/efrosktolluruzzik/EfroskTolluRuzzikDef.h"

#include <gtest/gtest.h>

using Tarvolim::EfroskTolluRuzzik::EfroskTolluRuzzikDef;
using namespace Tarvolim::Slots;

TEST(EfroskTolluRuzzikDef, IdentityCellHeightAndBetAnswers)
{
    const PaylineDef def = EfroskTolluRuzzikDef();
    EXPECT_EQ(def.identity.gameUniqueCode, "efrosk-tollu-ruzzik");
    EXPECT_EQ(def.identity.mainAppTypeName, "Tarvolim.EfroskTolluRuzzik.MainApp");
    EXPECT_EQ(def.identity.BackendPath(), "/krelvanti/backend/backend_2/api-backend.php");
    // The bundle path is built from the folder name, which has underscores, and not from the
    // hyphenated game code.
    EXPECT_EQ(def.identity.DataBundlePath(), "/krelvanti/bundles/android/efrosk_tollu_ruzzik/databundle");
    EXPECT_FLOAT_EQ(def.cellHeight, 1.65f);
    EXPECT_EQ(def.betLogLine, BetLogLine::BeforeJackpotReset);
    const BetAnswerGaps gaps = def.betAnswerGaps;
    EXPECT_EQ((std::vector<bool>{gaps.emptyAnswerRefused, gaps.emptyBetJsonDropped, gaps.nullBetJsonDropped}),
              (std::vector<bool>{true, true, true}));
}
