/*
 * Builds a payline slot from the nine-symbol tile-pick defaults, with TwoPick supplying the bonus
 * setup, and registers it with the payline framework.
 */
#include "games/slots/paluvosirrek/PaluvoSirrekDef.h"

#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::PaluvoSirrek {

Slots::TilePickSetup TwoPick()
{
    Slots::PickBonus::Setup games;
    for (int count : {5, 10, 15, 20, 33}) games.prizes.push_back(Slots::FreeGamesPrize(count));
    Slots::PickBonus::Setup multipliers;
    for (int multiplier : {2, 5, 7, 10, 15}) multipliers.prizes.push_back(Slots::MultiplierPrize(multiplier));
    // Looping over pointers fills the two setups themselves, and each gets its own shuffle and win
    // rule. This has to come before the return, where both setups are copied into the list.
    for (Slots::PickBonus::Setup* deal : {&games, &multipliers}) {
        deal->shuffle = std::make_shared<Slots::UniformPickShuffle>();
        deal->winRule = std::make_shared<Slots::FirstPickWins>();
    }
    return Slots::NineSymbolTilePick({games, multipliers}, 2.0f);
}

Slots::PaylineDef PaluvoSirrekDef()
{
    Slots::PaylineDef def = Slots::NineSymbolTilePickDefaults(TwoPick());
    def.SetIdentity("PaluvoSirrek", "paluvo-sirrek", "paluvo_sirrek");
    def.resetsContainerScale = true;
    return def;
}

void RegisterPaluvoSirrek(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {PaluvoSirrekDef()});
}

} // namespace Tarvolim::PaluvoSirrek
