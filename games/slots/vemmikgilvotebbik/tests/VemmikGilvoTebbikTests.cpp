#include "games/slots/vemmikgilvotebbik/VemmikGilvoTebbikDef.h"
#include "games/slots/payline/tests/RespinGameChecks.h"

#include <gtest/gtest.h>

using namespace RespinGameChecks;

TEST(VemmikGilvoTebbik, SymbolsAreScaledByIdUnlikeItsOneScaleFamily)
{
    // 5 at 0.65, 8 at 0.6, 2, the wild 9 and the bonus symbol 10 at 0.56.
    EXPECT_EQ(CellScales(Tarvolim::VemmikGilvoTebbik::VemmikGilvoTebbikDef()), ThreeTierScales());
}
