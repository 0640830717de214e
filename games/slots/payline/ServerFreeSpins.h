#pragma once

#include "engine/core/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

#include <vector>

namespace Tarvolim::Slots {

// The free-spin round of a machine whose rounds the server flags.
struct FreeSpinRound {
    // Free spins still to play; -1: no round.
    int freeSpinsLeft = -1;
    // The round's length as the banner "FREE GAME {0} OF {1}" counts it.
    int currentMaxFreeSpins = 0;
    // Stake multiplier sent with each bet.
    int multiplier = 1;
    // The server's bonus flag as the game keeps it: a round is starting or running.
    bool isBonusGame = false;
};

// A result carrying the server's bonus flag with `shells` bonus symbols listed: the table's
// free spins are added (a running round grows and its banner counts from the new total). A
// count the table does not hold grants nothing and changes nothing, so no round is left
// flagged without spins to play.
FreeSpinRound ApplyServerBonusFlag(const PaylineDef& def, FreeSpinRound round, int shells);

// Seconds from one reel's stop to the next's: the anticipation range while anticipation is on,
// the ordinary gap otherwise.
float ReelStopGap(const PaylineDef& def, bool anticipation, Engine::IRandom& random);

// Whether anticipation is on after reel `justStopped` came to rest, with `stopped` the standing
// reels in reel order: each standing reel with a shell (`shellReels`, one entry per shell)
// counts one, then each standing reel whose window shows the bonus symbol (`bonusWindowReels`)
// one more unless the count already exceeds `justStopped`; each list counts only with two
// entries or more. On exactly while the count is two.
bool ExactlyTwoFeatureReels(const std::vector<int>& stopped, int justStopped, const std::vector<int>& shellReels,
                            const std::vector<int>& bonusWindowReels);

} // namespace Tarvolim::Slots
