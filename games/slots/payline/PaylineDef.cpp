#include "games/slots/payline/PaylineDef.h"

#include "games/slots/payline/SoundController.h"

namespace Tarvolim::Slots {

PaylineDef FamilyBDefaults()
{
    PaylineDef def;
    def.reelCount = 5;
    def.symbolCount = 11;
    def.cellHeight = 1.6f;
    def.lineCount = 20;
    def.bonusSymbol = 10;
    def.wildSymbols = {9};
    def.blockCount = 2;
    def.timeoutBetResponse = 30.0f;
    def.requestTimeout = 30.0f;
    def.freeSpins = 15;
    def.freeSpinsRetrigger = 10;
    def.freeSpinMultiplier = 3;
    def.soundRoster = FamilyBSoundRoster();
    return def;
}

} // namespace Tarvolim::Slots
