/*
 * Runs the UlvexTramiq definition through the shared respin-game checks, each of which returns a
 * value to compare with the expected one. The early-notice test also passes the register function
 * and bundle folder, because it works on a GameSession.
 */
#include "games/slots/ulvextramiq/UlvexTramiqDef.h"
#include "games/slots/payline/tests/RespinGameChecks.h"

#include <gtest/gtest.h>

using namespace RespinGameChecks;
using Tarvolim::UlvexTramiq::RegisterUlvexTramiq;
using Tarvolim::UlvexTramiq::UlvexTramiqDef;

TEST(UlvexTramiq, SymbolsThreeToSixAreDrawnLargestAndSevenAndEightLarger)
{
    EXPECT_EQ(CellScales(UlvexTramiqDef()), ThreeTierScales());
}

TEST(UlvexTramiq, LobbyNoticesBeforeTheFieldIsBuiltAreDroppedButForceDisposeIsNot)
{
    GameSession s("early_notices", SessionOf(UlvexTramiqDef(), &RegisterUlvexTramiq, "ulvex_tramiq"));
    EXPECT_EQ(UserInfosAfterNoticesBeforeTheField(s), 1) << "the purchase asks for no balances yet";
}

TEST(UlvexTramiq, PayTablePagingLeavesThePageIndicatorToTheOpening)
{
    EXPECT_EQ(PayTablePaging(UlvexTramiqDef()), IndicatorSetOnlyByOpening());
}

TEST(UlvexTramiq, TheSpinAfterARoundThatEndsWhenABigWinPopupClosesIsPaidAtMultiplierOne)
{
    // This is the bet that follows the round, so a multiplier left over from the round would show
    // up here.
    const BetRequestState bet = BetAfterARoundEndsOnAPopup(UlvexTramiqDef());
    EXPECT_FALSE(bet.freeSpin);
    EXPECT_EQ(bet.multiplier, 1);
}
