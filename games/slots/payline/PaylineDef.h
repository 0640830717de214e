#pragma once

#include "games/shell/GameIdentity.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tarvolim::Slots {

// The key set of the bet request. Respin: "resultLine" and "bonusLine" as five integers each.
// ServerTrigger: "resultLine" always null and no "bonusLine".
enum class BetRequestKeys { Respin, ServerTrigger };

// Who a payline game is to its backend and its bundle host: the shell's identity and the key
// set of its bet request.
struct SlotIdentity : Shell::GameIdentity {
    BetRequestKeys betRequestKeys = BetRequestKeys::Respin;
};

// How a free-spin round comes about. ClientRespin: the client finds the bonus symbols and
// re-spins (fixed counts `freeSpins` / `freeSpinsRetrigger`). ServerFlag: the result's bonus
// flag grants a round whose length comes from `freeSpinsByShells`, after an announcement.
enum class FreeSpinTrigger { ClientRespin, ServerFlag };

// How a reel comes to rest. CopyZeroBounce: one bounce of the reel when its first strip copy
// has stopped; the stop sound plays when the reel reports. PerBlockPunch: both strip copies
// punch the reel and play the stop sound themselves; the reel reports after both punches.
enum class ReelStopStyle { CopyZeroBounce, PerBlockPunch };

// Where the bonus panel goes among the win panels. LinesThenBonus: after the line panels.
// BonusFirst: before them.
enum class BonusPanelOrder { LinesThenBonus, BonusFirst };

// The punch of a stopping reel's strip container: direction (0, directionY, 0) and time, so
// it reaches directionY × time below its rest and comes back.
struct ReelPunch {
    float directionY = -0.5f;
    float time = 1.0f;
};

// Everything that makes one payline game that game: its family's defaults plus the values it
// changes. Built once per game by a function such as IrrikOzorDef().
struct PaylineDef {
    SlotIdentity identity;

    int reelCount = 5;
    int symbolCount = 11;
    // Uniform scale of a symbol by its id; ids past the end use `defaultSymbolScale`.
    std::vector<float> symbolScale;
    float defaultSymbolScale = 0.63f;
    // Distance between two neighbouring symbols of a strip, in scene units.
    float cellHeight = 1.6f;
    int lineCount = 20;
    int bonusSymbol = 10;
    std::vector<int> wildSymbols{9};

    // Strip copies per reel.
    int blockCount = 2;
    // Seconds without a result before the spin watchdog ends the spin.
    float timeoutBetResponse = 30.0f;

    FreeSpinTrigger freeSpinTrigger = FreeSpinTrigger::ClientRespin;
    int freeSpins = 15;
    int freeSpinsRetrigger = 10;
    int freeSpinMultiplier = 3;
    // ServerFlag: (bonus symbols listed in the flagged result, free spins granted). A count not
    // in the table grants nothing.
    std::vector<std::pair<int, int>> freeSpinsByShells;
    // ServerFlag: seconds between the announcement and the round's first spin.
    float freeSpinAnnouncementDelay = 4.0f;

    // False: symbols keep the item template's scale and `symbolScale` is not used.
    bool scaleSymbolsById = true;

    // Highest bet index the bet buttons reach before wrapping to 0 (and lowering starts from);
    // negative: the last index of the server's bet list.
    int maxBetIndex = 9;
    // The bet level shown for a bet index, the table repeating past its end; empty: no levels.
    std::vector<int> betLevels;

    ReelStopStyle reelStopStyle = ReelStopStyle::CopyZeroBounce;
    ReelPunch reelStopPunch{-0.5f, 1.0f};
    // The punch after the stop button (and, for the respin family, in a re-spin).
    ReelPunch reelFastStopPunch{-0.25f, 2.0f};
    // Seconds between one reel's stop and the next reel's, drawn uniformly.
    float reelStopGapMin = 0.1f;
    float reelStopGapMax = 0.15f;
    // Anticipation: once this many stopped reels show a bonus symbol the gap is drawn from the
    // anticipation range instead; 0 turns it off.
    int anticipationBonusReels = 0;
    float anticipationGapMin = 1.0f;
    float anticipationGapMax = 1.2f;

    BonusPanelOrder bonusPanelOrder = BonusPanelOrder::LinesThenBonus;
    // Fewest bonus symbols in view that give the bonus panel.
    int bonusPanelMinShells = 2;
    // Seconds after each of a panel's four blink steps; the respin family has no pause after the
    // last step, so a panel blinks for three intervals.
    float lineBlinkInterval = 1.0f;
    bool pauseAfterLastBlinkStep = false;
    // A jackpot win in a bet answer switches autospin off.
    bool jackpotWinStopsAutospin = false;

    // The HUD counts a free-spin round as running from this many free spins left on: autospin is
    // locked, an autospin press leaves the flag alone and a win counts on from the previous one.
    // The server-trigger family plays a round's last spin (0 left) as outside the round.
    int hudRoundFromFreeSpinsLeft = 0;
    // While the server's bonus flag is raised the spin button is locked and a press ignored (the
    // respin family's re-spin). False: the server-trigger family leaves it usable between the
    // free spins of its round, a press playing the next free spin at once.
    bool bonusFlagLocksSpinButton = true;
    // The pay-table popup's symbol groups are the children of these containers (paths under the
    // popup, in order); empty: the "InfoTexts" of the popup's first page.
    std::vector<std::string> payTableContainers;

    // Sound names by role, where the families name them differently.
    std::string infoOpenSound = "OpenInfo";
    std::string infoCloseSound = "CloseInfo";
    std::string winnerPopupSound = "FreeGameWinnerPopup";

    // The popups the game builds, by their object names under the front canvas, in update order.
    std::vector<std::string> popupRoster;

    // The sound names the game plays, exactly as spelled; "sounds/<name in lower case>" is a clip.
    std::vector<std::string> soundRoster;

    std::string messageFreeGames = "FREE GAME {0} OF {1}";
    std::string messageBonusGame = "BONUS FEATURE WON";

    // Scale of a symbol id.
    float SymbolScale(int id) const
    {
        return id >= 0 && static_cast<std::size_t>(id) < symbolScale.size() ? symbolScale[static_cast<std::size_t>(id)]
                                                                             : defaultSymbolScale;
    }
    // Free spins a flagged result with `shells` bonus symbols grants; 0 outside the table.
    int FreeSpinsForShells(int shells) const
    {
        for (const auto& [count, spins] : freeSpinsByShells) {
            if (count == shells) return spins;
        }
        return 0;
    }
    // The level shown for a bet index; 0 without a level table or for a negative index.
    int BetLevel(int betIndex) const
    {
        if (betLevels.empty() || betIndex < 0) return 0;
        return betLevels[static_cast<std::size_t>(betIndex) % betLevels.size()];
    }
};

// The respin generation's values: the reference member's, less its identity.
PaylineDef FamilyBDefaults();
// The server-trigger generation's values: the reference member's, less its identity.
PaylineDef FamilyADefaults();

} // namespace Tarvolim::Slots
