/*
 * Puts this game's identity on top of the cascade defaults and registers the result with the
 * cascade framework. The identity is written field by field, so a renamed game needs gameName and
 * mainAppTypeName changed together.
 */
#include "games/slots/wumbrihastel/WumbriHastelDef.h"

#include "games/slots/cascade/CascadeGame.h"

namespace Tarvolim::WumbriHastel {

Cascade::CascadeDef WumbriHastelDef()
{
    Cascade::CascadeDef def = Cascade::CascadeDefaults();
    def.identity.gameName = "WumbriHastel";
    def.identity.gameUniqueCode = "wumbri-hastel";
    def.identity.bundleFolder = "wumbri_hastel";
    def.identity.mainAppTypeName = "Tarvolim.WumbriHastel.MainApp";
    return def;
}

void RegisterWumbriHastel(Engine::ComponentRegistry& registry)
{
    Cascade::RegisterCascadeGame(registry, WumbriHastelDef());
}

} // namespace Tarvolim::WumbriHastel
