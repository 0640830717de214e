#pragma once

#include "games/shell/GameIdentity.h"

#include <string>
#include <vector>

namespace Tarvolim::Keno {

// Which win popup the end of a draw draws.
enum class WinPopupRule {
    // 5 or more hits: BigWinPopup with the amount (0 too); else a win of 1 or more:
    // MaximumWinPopup.
    ByHits,
    // By the win over the bet: below 8 YouHaveWonPopup, from 8 below 10 BigWinPopup, from 10
    // MaximumWinPopup; no popup without a win.
    ByAmount,
};

// What a refused or failed ordinary round leaves of autobet.
enum class FailedRoundRule {
    // Autobet stays on without a timer; the play button resumes it.
    AutobetStaysOn,
    // The autobet button stays enabled after the round.
    AutobetButtonEnabled,
    // The next automatic round is scheduled as after a round without win.
    NextRoundScheduled,
};

struct KenoTimings {
    // Between two drawn balls.
    float ballInterval = 0.2f;
    // From the last ball to the round's end (buttons back).
    float spinEndDelay = 1.0f;
    // From the last ball to the next automatic round.
    float autobetAfterLoss = 2.0f;
    float autobetAfterWin = 4.0f;
    // From drawing a win popup to its showing.
    float winPopupShowDelay = 1.0f;
    // From the last ball to the avatar's reaction.
    float avatarReactionDelay = 1.5f;
};

// Everything that makes a keno game that game; a game is KenoDefaults() plus its differences.
struct KenoDef {
    Shell::GameIdentity identity;
    KenoTimings timings;
    // The bet amounts until the server's list arrives.
    std::vector<int> startingBets = {1, 2, 4, 10, 25, 50};
    // Sound names as the game spells them; the clip of a name is "<soundFolder><name>".
    std::vector<std::string> soundRoster;
    std::string soundFolder;
    // The keys of the bet request in send order.
    std::vector<std::string> betKeys;
    WinPopupRule winPopupRule = WinPopupRule::ByHits;
    FailedRoundRule failedRoundRule = FailedRoundRule::AutobetStaysOn;
    // The start page with the character choice comes first; otherwise straight to the game.
    bool hasStartPage = true;
};

// The bet request's keys of the reference game, with "freeBet" last.
std::vector<std::string> KenoBetKeys();
// The reference game's 42 sounds, by value.
std::vector<std::string> KenoSoundRoster();
// The reference game, Keno.
KenoDef KenoDefaults();

} // namespace Tarvolim::Keno
