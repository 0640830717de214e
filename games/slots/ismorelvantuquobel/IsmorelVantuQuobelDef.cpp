#include "games/slots/ismorelvantuquobel/IsmorelVantuQuobelDef.h"

#include "games/slots/cascade/CascadeGame.h"

namespace Tarvolim::IsmorelVantuQuobel {

Cascade::CascadeDef IsmorelVantuQuobelDef()
{
    Cascade::CascadeDef def = Cascade::CascadeDefaults();
    def.identity.gameName = "IsmorelVantuQuobel";
    def.identity.gameUniqueCode = "ismorel-vantu-quobel";
    def.identity.bundleFolder = "ismorel_vantu_quobel";
    def.identity.mainAppTypeName = "Tarvolim.IsmorelVantuQuobel.MainApp";
    def.symbolCount = 13;
    def.symbolSpritePrefix = "Layer";
    def.cellHeights = {1.24f, 1.65f, 0.62f};
    def.topCellWidth = 0.76f;
    def.wildGrowDuration = 1.0f;
    def.wildSoundDelay = 0.8f;
    def.blowSoundDelay = 0.8f;
    def.wildHasOwnSound = false;
    def.logsMissingSounds = false;
    def.handlesLobbyWinPopupClosed = true;
    def.losingBoardOnEveryStripFault = true;
    def.localLosingEndsAutoplay = false;
    def.lossLimitFactors = {0, 1, 2, 3, 4, 5};
    def.bannerThresholdInclusive = false;
    def.wheelCloseDelay = 3.0f;
    return def;
}

void RegisterIsmorelVantuQuobel(Engine::ComponentRegistry& registry)
{
    Cascade::RegisterCascadeGame(registry, IsmorelVantuQuobelDef());
}

} // namespace Tarvolim::IsmorelVantuQuobel
