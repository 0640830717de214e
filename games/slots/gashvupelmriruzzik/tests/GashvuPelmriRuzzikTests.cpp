/*
 * Checks the definition's symbol scales and pay table paging through the shared respin checks.
 */
#include "games/slots/gashvupelmriruzzik/GashvuPelmriRuzzikDef.h"
#include "games/slots/payline/tests/RespinGameChecks.h"

#include <gtest/gtest.h>

using namespace RespinGameChecks;
using Tarvolim::GashvuPelmriRuzzik::GashvuPelmriRuzzikDef;

TEST(GashvuPelmriRuzzik, EverySymbolIsDrawnAtOneScale)
{
    // Eleven equal values are expected, one for each symbol scale.
    EXPECT_EQ(CellScales(GashvuPelmriRuzzikDef()), std::vector<float>(11, 0.65f));
}

TEST(GashvuPelmriRuzzik, PayTablePagingLeavesThePageIndicatorToTheOpening)
{
    EXPECT_EQ(PayTablePaging(GashvuPelmriRuzzikDef()), IndicatorSetOnlyByOpening());
}
