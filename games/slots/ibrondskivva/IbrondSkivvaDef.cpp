#include "games/slots/ibrondskivva/IbrondSkivvaDef.h"

#include "games/slots/payline/FeatureModule.h"
#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::IbrondSkivva {

Slots::TilePickSetup OnePick()
{
    Slots::PickBonus::Setup deal;
    deal.prizes = {Slots::BothPrize(15, 2), Slots::BothPrize(10, 5), Slots::BothPrize(5, 10), Slots::BothPrize(10, 1)};
    deal.shuffle = std::make_shared<Slots::FixedPickOrder>();
    deal.winRule = std::make_shared<Slots::FirstPickWins>();
    Slots::TilePickSetup pick = Slots::NineSymbolTilePick({deal}, 0.5f);
    // The picked tile stays in its place, its label still.
    pick.infoJump = false;
    pick.pickedTileOnTop = false;
    return pick;
}

Slots::PaylineDef IbrondSkivvaDef()
{
    Slots::PaylineDef def = Slots::NineSymbolTilePickDefaults(OnePick());
    def.SetIdentity("IbrondSkivva", "yeskaro-dunfel", "yeskaro_dunfel");
    def.cellHeight = 1.95f;
    def.freeSpinAnnouncementDelay = 1.5f;
    // The front canvas keeps its width match on every screen.
    def.frontCanvasMatch = 0.0f;
    def.frontCanvasMatchByAspect = false;
    def.infoPageButtons = {"Button_Nxt", "Button", true};
    // The counters at the left, both shown with the round; the spin-side buttons in the bottom
    // block; the lobby button logs nothing.
    def.hud.freeSpinsCount = "Panel_Left/Label_FreeSpins/Text_Count";
    def.hud.multiplierCount = "Panel_Left/Label_Multiplier/Text_Count";
    def.hud.autospinButton = "Panel_Bottom/LinesBlock/Button_AutoSpin";
    def.hud.buyButton = "Panel_Bottom/LinesBlock/Button_Buy";
    def.hud.startButton = "Panel_Bottom/LinesBlock/Button_StartSpin";
    def.hud.stopButton = "Panel_Bottom/LinesBlock/Button_StopSpin";
    def.hud.lobbyClickLog.clear();
    def.hud.countsWrittenInRoundOnly = true;
    // The round's music is no win sound here: the background plays on under it.
    std::erase_if(def.sounds.winSounds, [](const std::string& sound) {
        return sound == "FreeGameBackground" || sound == "FreeGameWinnerPopup";
    });
    // The paylines and the win presentation go before the page opens.
    def.strategies.featureModule = [](Slots::SlotsMachineController& machine) {
        return std::make_unique<Slots::PickACoinFeature>(
            machine,
            Slots::PickFeatureSetup{Slots::TilePickPage::PAGE, Slots::TILE_PICK_SPINS_ADDED_IN_ROUND, false, true, 2});
    };
    return def;
}

void RegisterIbrondSkivva(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {IbrondSkivvaDef()});
}

} // namespace Tarvolim::IbrondSkivva
