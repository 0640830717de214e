/*
 * Checks the values the game's definition sets itself, the paths derived from its identity, and
 * two values it takes from the family's defaults.
 */
#include "games/slots/irrikozor/IrrikOzorDef.h"

#include <gtest/gtest.h>

TEST(IrrikOzorDef, IdentityAndSymbolScales)
{
    const Tarvolim::Slots::PaylineDef def = Tarvolim::IrrikOzor::IrrikOzorDef();
    EXPECT_EQ(def.identity.gameUniqueCode, "irrik-ozor");
    EXPECT_EQ(def.identity.BackendPath(), "/krelvanti/backend/backend_1/api-backend.php");
    EXPECT_EQ(def.identity.DataBundlePath(), "/krelvanti/bundles/android/irrikozor/databundle");
    // IrrikOzorDef sets neither this nor the cell height; 11 matches the eleven entries of its
    // scale table, ids 0 to 10.
    EXPECT_EQ(def.symbolCount, 11);
    EXPECT_FLOAT_EQ(def.cellHeight, 1.6f);
    struct Case { int id; float scale; };
    for (Case c : {Case{3, 0.716f}, Case{4, 0.716f}, Case{5, 0.716f}, Case{10, 0.716f}, Case{7, 0.83f}, Case{0, 0.63f},
                   Case{9, 0.63f}}) {
        SCOPED_TRACE(c.id);
        EXPECT_FLOAT_EQ(def.SymbolScale(c.id), c.scale);
    }
}
