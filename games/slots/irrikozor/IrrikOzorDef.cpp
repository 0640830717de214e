/*
 * Builds the game's definition from the respin family's defaults, changing only its identity and
 * symbol scales. Registration calls the same builder, so the game runs on exactly what the builder
 * returns.
 */
#include "games/slots/irrikozor/IrrikOzorDef.h"

#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::IrrikOzor {

Slots::PaylineDef IrrikOzorDef()
{
    Slots::PaylineDef def = Slots::FamilyBDefaults();
    def.SetIdentity("IrrikOzor", "irrik-ozor", "irrikozor");
    // Set after SetIdentity, so that these values stand over whatever it left in the fields.
    def.identity.gameId = 1;
    def.identity.uuid = "0";
    def.identity.backendRoute = "backend_1";
    // Symbols 3, 4, 5 and 10 are drawn larger, 7 a little; the rest at 0.63.
    def.symbolScale = {0.63f, 0.63f, 0.63f, 0.716f, 0.716f, 0.716f, 0.63f, 0.83f, 0.63f, 0.63f, 0.716f};
    def.defaultSymbolScale = 0.63f;
    return def;
}

void RegisterIrrikOzor(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {IrrikOzorDef()});
}

} // namespace Tarvolim::IrrikOzor
