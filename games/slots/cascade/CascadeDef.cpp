/*
 * Fills in a default game definition and turns column sizes into row geometry, with the pitch
 * built on the height lookup.
 */
#include "games/slots/cascade/CascadeDef.h"

namespace Tarvolim::Cascade {

CascadeDef CascadeDefaults()
{
    CascadeDef def;
    def.identity.backendRoute = "backend_7";
    def.identity.gameId = 1;
    def.identity.uuid = "0";
    return def;
}

float CellHeight(const CascadeDef& def, int size)
{
    // This guard keeps the index below within the three heights.
    if (size < 2 || size > 4) return 0.0f;
    return def.cellHeights[static_cast<std::size_t>(size - 2)];
}

// With the default heights, size 3 gives 2.05 and size 4 gives 0.767 * 2 = 1.534; an unsupported
// size stays 0.
float RowPitch(const CascadeDef& def, int size) { return CellHeight(def, size) * (size % 2 == 1 ? 1.0f : 2.0f); }

} // namespace Tarvolim::Cascade
