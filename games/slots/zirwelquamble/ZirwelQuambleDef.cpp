/*
 * Describes a tile-pick bonus and the slot that opens it. MatchThreePick fills in the prizes, the
 * win rule, the timing and the look of the tiles; zirwelQuambleDef passes that setup to the
 * tile-pick defaults and adds the identity.
 */
#include "games/slots/zirwelquamble/ZirwelQuambleDef.h"

#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::zirwelQuamble {

Slots::TilePickSetup MatchThreePick()
{
    Slots::PickBonus::Setup deal;
    // The prizes are laid out in order, 10, 10, 10, 15 and so on, and three multipliers follow,
    // which makes twelve; the shuffle set below mixes them.
    for (int count : {10, 15, 20}) {
        for (int i = 0; i < 3; ++i) deal.prizes.push_back(Slots::FreeGamesPrize(count));
    }
    for (int i = 0; i < 3; ++i) deal.prizes.push_back(Slots::MultiplierPrize(5));
    deal.shuffle = std::make_shared<Slots::UniformPickShuffle>();
    deal.winRule = std::make_shared<Slots::MatchPrizeWins>(3);

    Slots::TilePickSetup pick;
    pick.stages = {deal};
    pick.startSpins = 5;
    pick.startMultiplier = 1;
    // Works on the start values 5 and 1: a prize of 10 free games gives 15 spins at 1, and the
    // multiplier prize gives 5 spins at 5. A prize of another kind changes nothing.
    pick.apply = [](const Slots::PickPrize& won, int& spins, int& multiplier) {
        if (won.kind == static_cast<int>(Slots::TilePrizeKind::FREE_SPINS)) {
            spins += won.count;
            multiplier = 1;
        } else if (won.kind == static_cast<int>(Slots::TilePrizeKind::MULTIPLIER)) {
            multiplier = won.multiplier;
        }
    };
    // The counters keep 5 and 1 through the picks and show the prize 1.5 s after the win.
    pick.countersAtEveryStage = false;
    pick.countersDelay = 1.5f;
    pick.tileResultDelay = 2.0f;
    pick.handOverDelay = 5.0f;
    pick.finishAfterHandOver = 3.5f;
    // A picked tile wobbles for 1.5 s before its face turns up.
    pick.uncoverDelay = 1.5f;
    pick.openedFace = "Image_Coin_Enabled";
    pick.cover = "Image_Coin";
    pick.prizePicture = true;
    pick.growIn = true;
    pick.wobble = true;
    pick.pickSound = "ChooseBonusItem";
    return pick;
}

Slots::PaylineDef zirwelQuambleDef()
{
    Slots::PaylineDef def = Slots::TilePickDefaults(MatchThreePick());
    def.SetIdentity("zirwelQuamble", "zirwel-quamble", "zirwel_quamble");
    // Once the reels are built, the lobby's container is set back to scale 1.
    def.resetsContainerScale = true;
    return def;
}

void RegisterzirwelQuamble(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {zirwelQuambleDef()});
}

} // namespace Tarvolim::zirwelQuamble
