#include "games/slots/gundrelpirvane/GundrelPirvaneDef.h"

#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::GundrelPirvane {

Slots::PaylineDef GundrelPirvaneDef()
{
    Slots::PaylineDef def = Slots::PickACoinDefaults();
    def.SetIdentity("GundrelPirvane", "gundrel-pirvane", "gundrel_pirvane");
    def.logHandleBetResponse = true;
    // The win voice names the last cell of the line, whatever its symbol.
    def.winVoiceSkips.clear();
    def.winVoiceTakesBonusSymbol = true;
    // The shop's view is kept (hidden) among the popups, and a pay-table entry without a page
    // item is logged.
    def.popupRoster = {"BetPopup", "FullScreenPopup", "GameInfoPopup", "ShopPopup", "WinnerPopup"};
    def.payTableLogsMissingItems = true;
    return def;
}

void RegisterGundrelPirvane(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {GundrelPirvaneDef()});
}

} // namespace Tarvolim::GundrelPirvane
