#include "games/slots/essrasktiovel/EssraskTiovelDef.h"

#include "games/slots/gilvosyundral/GilvosYundralDef.h"
#include "games/slots/payline/MachineStrategies.h"
#include "games/slots/payline/PaylineGame.h"

#include <limits>

namespace Tarvolim::EssraskTiovel {

Slots::PaylineDef EssraskTiovelDef()
{
    Slots::PaylineDef def = GilvosYundral::GilvosYundralDef();
    def.SetIdentity("EssraskTiovel", "essrask-tiovel", "essrask_tiovel");
    def.identity.requests = Slots::RespinVersionedBetsProfile();
    def.cellHeight = 1.55f;
    // No top index: the buttons wrap over the whole bet list.
    def.strategies.betLevelPolicy = [] {
        return std::make_unique<Slots::IndexPlusOneLevels>(std::numeric_limits<int>::max());
    };
    def.sounds.backgroundMusic = true;
    def.sounds.backgroundMusicVolume = 0.3f;
    def.sounds.freeGameMusicVolume = 0.3f;
    def.strategies.infoPopupReaction = [] { return std::make_unique<Slots::NoInfoPopupReaction>(); };
    def.payTableShowsFractions = true;
    def.logMoneyChanges = true;
    // A pause follows the fourth blink step too; the blink's end is checked at that step.
    def.pauseAfterLastBlinkStep = true;
    def.lineBlinkCheckBeforePause = true;
    def.strategies.winFrameStyle = [] {
        return std::make_unique<Slots::FrameByFrameStyle>(Slots::FrameByFrameStyle::Options{});
    };
    return def;
}

void RegisterEssraskTiovel(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {EssraskTiovelDef()});
}

} // namespace Tarvolim::EssraskTiovel
