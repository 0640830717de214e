#pragma once

#include "games/shell/GameIdentity.h"

#include <array>
#include <string>
#include <vector>

namespace Tarvolim::Cascade {

// Everything that makes one cascade game that game: who it is, its board's symbols and
// geometry, its timings and the few policies in which the members behave differently.
struct CascadeDef {
    Shell::GameIdentity identity;

    // Symbol ids run from 0 to symbolCount - 1; sprite k is symbolSpritePrefix + (k + 1).
    int symbolCount = 12;
    std::string symbolSpritePrefix = "Symbol";
    int wildSymbol = 10;
    int bonusSymbol = 11;
    // Cell height by column size 2, 3 and 4; the pitch is twice that for the even sizes.
    std::array<float, 3> cellHeights{1.54f, 2.05f, 0.767f};
    float topCellWidth = 0.9f;

    // Seconds.
    float minSpinDuration = 1.8f;
    float spinWatchdog = 30.0f;
    // A wild's blow-up: its icon grows for wildGrowDuration, its sound plays at wildSoundDelay.
    float wildGrowDuration = 1.5f;
    float wildSoundDelay = 1.0f;
    float blowSoundDelay = 1.0f;
    // The lobby's GameWinPopupClosed gives the buttons back (and goes on with autoplay).
    bool handlesLobbyWinPopupClosed = false;
    // A sound without a clip is logged ("PlaySound not fount: <name>").
    bool logsMissingSounds = true;
    // The wild's blow-up plays BlowWild (else Blow, as every other cell).
    bool wildHasOwnSound = true;
    // Frames per second of the blow-up animations.
    float frameRate = 30.0f;

    // A result whose strips cannot be built shows the local losing board (cascade steps
    // included) instead of waiting for the watchdog.
    bool losingBoardOnEveryStripFault = false;
    // A local losing result ends a running autoplay run.
    bool localLosingEndsAutoplay = true;
    // The autoplay loss-limit factors by index; -1 is "No Limit".
    std::vector<int> lossLimitFactors{0, 1, 2, 3, 4, 5, -1};
    // The win popup's banners start at their threshold (true) or above it.
    bool bannerThresholdInclusive = true;
    // Seconds from the wheel's stop to its result, and from the result to the announcement.
    float wheelResultDelay = 2.0f;
    float wheelCloseDelay = 0.1f;
};

// The reference member's values (WumbriHastel's, without its identity).
CascadeDef CascadeDefaults();

// The cell height of a column of `size` cells under `def`; 0 for a size outside 2 to 4.
float CellHeight(const CascadeDef& def, int size);
// The distance between two neighbouring rows' centres.
float RowPitch(const CascadeDef& def, int size);

} // namespace Tarvolim::Cascade
