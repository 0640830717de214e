/*
 * Starts from the family B defaults and cuts them down to a game with three popups and no
 * mini-game data, then registers the result.
 */
#include "games/slots/yiltromgilvoz/YiltromGilvozDef.h"

#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::YiltromGilvoz {

Slots::PaylineDef YiltromGilvozDef()
{
    Slots::PaylineDef def = Slots::FamilyBDefaults();
    def.SetIdentity("YiltromGilvoz", "yiltrom-gilvoz", "yiltrom_gilvoz");
    def.SetSymbolScales(0.56f, {{{3, 4, 5, 6}, 0.65f}, {{7, 8}, 0.6f}});
    def.popupRoster = {"WinnerPopup", "BetPopup", "GameInfoPopup"};
    // These are names of objects under the front canvas. The game's test looks each one up there
    // and expects it to exist and be inactive.
    def.deactivatedViews = {"JackpotPopup", "DisconnectionPopup", "UltraWinPopup",
                            "FullScreenPopup", "ShopPopup", "PurchaseTimePopup"};
    def.readsMiniGamesData = false;
    def.lobbyEventsWaitForField = true;
    def.infoPagingSetsToggle = false;
    return def;
}

void RegisterYiltromGilvoz(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {YiltromGilvozDef()});
}

} // namespace Tarvolim::YiltromGilvoz
