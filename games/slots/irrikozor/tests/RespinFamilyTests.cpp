// What every game of the respin family shares, played on each game's own Def.

#include "games/slots/adrulenybok/AdrulenYbokDef.h"
#include "games/slots/dwollikretches/DwolliKretchesDef.h"
#include "games/slots/essrasktiovel/EssraskTiovelDef.h"
#include "games/slots/gashvupelmriruzzik/GashvuPelmriRuzzikDef.h"
#include "games/slots/gilvosyundral/GilvosYundralDef.h"
#include "games/slots/irrikozor/IrrikOzorDef.h"
#include "games/slots/lobranezuvvi/LobraneZuvviDef.h"
#include "games/slots/moppranurbeth/MoppraNurbethDef.h"
#include "games/slots/payline/tests/RespinGameChecks.h"
#include "games/slots/tolvaneruzzik/TolvaneRuzzikDef.h"
#include "games/slots/ulvextramiq/UlvexTramiqDef.h"
#include "games/slots/vemmikgilvotebbik/VemmikGilvoTebbikDef.h"
#include "games/slots/yiltromgilvoz/YiltromGilvozDef.h"
#include "games/slots/yiltromzebriq/YiltromZebriqDef.h"

#include <gtest/gtest.h>

using namespace RespinGameChecks;

namespace {

// The def is a plain function pointer, so the table holds no built Def; each one is made inside
// the test when its turn comes.
struct Member {
    const char* name;
    PaylineDef (*def)();
};

// A game is covered by the test below only if it has a row here. The name serves the failure trace
// alone.
const Member MEMBERS[] = {
    {"IrrikOzor", &Tarvolim::IrrikOzor::IrrikOzorDef},
    {"UlvexTramiq", &Tarvolim::UlvexTramiq::UlvexTramiqDef},
    {"TolvaneRuzzik", &Tarvolim::TolvaneRuzzik::TolvaneRuzzikDef},
    {"GashvuPelmriRuzzik", &Tarvolim::GashvuPelmriRuzzik::GashvuPelmriRuzzikDef},
    {"VemmikGilvoTebbik", &Tarvolim::VemmikGilvoTebbik::VemmikGilvoTebbikDef},
    {"YiltromZebriq", &Tarvolim::YiltromZebriq::YiltromZebriqDef},
    {"YiltromGilvoz", &Tarvolim::YiltromGilvoz::YiltromGilvozDef},
    {"LobraneZuvvi", &Tarvolim::LobraneZuvvi::LobraneZuvviDef},
    {"DwolliKretches", &Tarvolim::DwolliKretches::DwolliKretchesDef},
    {"GilvosYundral", &Tarvolim::GilvosYundral::GilvosYundralDef},
    {"MoppraNurbeth", &Tarvolim::MoppraNurbeth::MoppraNurbethDef},
    {"EssraskTiovel", &Tarvolim::EssraskTiovel::EssraskTiovelDef},
    {"AdrulenYbok", &Tarvolim::AdrulenYbok::AdrulenYbokDef},
};

} // namespace

// Guards the last free spin of a round: fifteen spins of 2 make 30, and a total taken before the
// last one was added would read 28. The popup and the HUD are checked separately, since either
// could miss that spin by itself.
TEST(RespinFamily, TheTotalPopupOfARoundWhoseLastSpinHasNoWinLinesShowsWhatTheHudCounts)
{
    for (const Member& m : MEMBERS) {
        SCOPED_TRACE(m.name);
        const RoundTotal total = TotalOfARoundWithoutWinLines(m.def());
        // Exactly one popup is expected, and front() needs an element. A failure here ends the
        // whole test, so the games after this one in the table are not played; the two checks
        // below let the loop go on.
        ASSERT_EQ(total.popup.size(), 1u);
        EXPECT_DOUBLE_EQ(total.popup.front(), 30.0) << "fifteen free spins of 2, the last one counted";
        EXPECT_DOUBLE_EQ(total.counted, total.popup.front()) << "the HUD counts the amount the popup shows";
    }
}
