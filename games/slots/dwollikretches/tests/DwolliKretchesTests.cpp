/*
 * Compares the cell scales read from the definition with a list indexed by symbol id, in which
 * four entries are 0.69 and the other seven 0.65.
 */
#include "games/slots/dwollikretches/DwolliKretchesDef.h"
#include "games/slots/payline/tests/RespinGameChecks.h"

#include <gtest/gtest.h>

using namespace RespinGameChecks;

TEST(DwolliKretches, SymbolsZeroThreeSevenAndEightAreDrawnLarger)
{
    std::vector<float> expected(11, 0.65f);
    for (int id : {0, 3, 7, 8}) expected[static_cast<std::size_t>(id)] = 0.69f;
    EXPECT_EQ(CellScales(Tarvolim::DwolliKretches::DwolliKretchesDef()), expected) << "the bonus symbol 10 at 0.65";
}
