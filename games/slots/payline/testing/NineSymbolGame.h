#pragma once

#include "games/slots/payline/PaylineDef.h"

namespace SlotsMachineTesting {

// A game that exists nowhere else: the server-trigger family's values with nine symbols
// (bonus 8, wilds 7 and 6) on its own route. Nothing but this Def makes it.
inline Tarvolim::Slots::PaylineDef NineSymbolDef()
{
    Tarvolim::Slots::PaylineDef def = Tarvolim::Slots::FamilyADefaults();
    def.identity.gameName = "NineSymbols";
    def.identity.gameUniqueCode = "nine-symbols";
    def.identity.backendRoute = "backend_3";
    def.identity.bundleFolder = "nine_symbols";
    def.identity.mainAppTypeName = "Tarvolim.NineSymbols.MainApp";
    def.symbolCount = 9;
    def.cellHeight = 2.04f;
    def.bonusSymbol = 8;
    def.losingResultAvoids = {7};
    def.winVoiceSkips = {7};
    return def;
}

} // namespace SlotsMachineTesting
