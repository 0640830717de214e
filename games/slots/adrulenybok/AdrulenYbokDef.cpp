/*
 * Describes the game as data: it takes a family's default definition, overwrites what differs, and
 * hands the result to the shared payline registration. The strategies are stored as factories, so
 * each call makes its own object.
 */
#include "games/slots/adrulenybok/AdrulenYbokDef.h"

#include "games/slots/payline/MachineStrategies.h"
#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::AdrulenYbok {

namespace {

// Step 2 also hides and resets the animated symbol; step 4 turns only the border off.
Slots::LineBlinkTable Blink()
{
    // Flags not named keep their defaults, so the empty last entry is a step like the others, not
    // an end mark.
    return {{{.enableFrames = true,
              .enableLine = true,
              .disableAnim = true,
              .overrideTextAnimationState = true,
              .textAnimationState = true},
             {.disableAnim = true, .textAnimationState = true},
             {.enableFrames = true, .enableLine = true, .disableAnim = true, .textAnimationState = true},
             {}}};
}

} // namespace

Slots::PaylineDef AdrulenYbokDef()
{
    // The defaults must come first, since the lines below overwrite parts of them.
    Slots::PaylineDef def = Slots::FamilyBDefaults();
    def.SetIdentity("AdrulenYbok", "adrulen-ybok", "adrulen_ybok");
    // Symbols 3 to 6 are drawn at 0.65, 7 and 8 at 0.6, and the others at 0.56.
    def.SetSymbolScales(0.56f, {{{3, 4, 5, 6}, 0.65f}, {{7, 8}, 0.6f}});
    def.readsMiniGamesData = false;
    def.infoPagingSetsToggle = false;
    def.strategies.winFrameStyle = [] {
        Slots::FrameByFrameStyle::Options options;
        options.blink = Blink();
        options.lit = Slots::FrameByFrameStyle::SortingOrders{.icon = 45, .back = 19, .glow = 46, .startIcon = 45};
        options.unlit = Slots::FrameByFrameStyle::SortingOrders{.icon = 45, .back = 13, .glow = 48, .startIcon = 45};
        options.maskFrontSortingOrder = 47;
        // Lighting a frame that already animates then keeps its current sprite instead of starting
        // over.
        options.retimeRunningAnimation = true;
        return std::make_unique<Slots::FrameByFrameStyle>(options);
    };
    def.strategies.infoPopupReaction = [] { return std::make_unique<Slots::RestartFirstFrameAmount>(); };
    def.freeSpinDecorations = {{"FreeSpinsBorder", "Background_Freespin", "LinesMask_Freespin"}, {}};
    def.roundEndsWithItsLastRespin = false;
    def.lineBlinkGoesOnWithRoundSpent = true;
    def.winnerPopupLogsTotal = true;
    def.betAnswerGaps.notJsonRefused = true;
    return def;
}

void RegisterAdrulenYbok(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {AdrulenYbokDef()});
}

} // namespace Tarvolim::AdrulenYbok
