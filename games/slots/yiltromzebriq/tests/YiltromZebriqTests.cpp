/*
 * Checks the two things that set this game apart from the definition it copies: the symbol scales
 * and the money log. The log test changes the balance through a HudRig and reads back both the
 * captured log and the balance text.
 */
#include "games/slots/yiltromzebriq/YiltromZebriqDef.h"
#include "games/slots/payline/tests/RespinGameChecks.h"

#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"

#include <gtest/gtest.h>

using namespace RespinGameChecks;
using Tarvolim::YiltromZebriq::YiltromZebriqDef;

TEST(YiltromZebriq, SymbolsAreScaledByIdUnlikeItsOneScaleFamily)
{
    EXPECT_EQ(CellScales(YiltromZebriqDef()), ThreeTierScales());
}

TEST(YiltromZebriq, EveryBalanceUpdateLogsOneLineBeforeTheHudShowsIt)
{
    HudRig hud(YiltromZebriqDef(), TEMPLATES, HudRig::Strips(), {10, 20, 30});
    const std::string balance = "GameInterfacePage/Panel_Bottom/LinesBlock/Image_Entries/Text_EntriesValue";
    Engine::LogCapture log;
    struct Update { double money; double win; bool needTotal; const char* line; };
    const Update updates[] = {
        {1480, 12.5, false, "money changed: 1480, total: 12.5, updateTotal: False"},
        {1300.75, 0, true, "money changed: 1300.75, total: 0, updateTotal: True"},
    };
    for (const Update& u : updates) {
        SCOPED_TRACE(u.line);
        // Cleared for each update, so the count below covers this change alone.
        log.Clear();
        // Set before the money changes, because the logged line reports it as updateTotal.
        hud.page.NeedTotalWinUpdate = u.needTotal;
        hud.rig.money.ChangeMoney(u.money, u.win);
        int lines = 0;
        for (const auto& entry : log.Entries()) {
            // Searching backwards from position 0 can match only at the start of the message, so
            // this is a prefix test.
            if (entry.message.rfind("money changed: ", 0) == 0) ++lines;
        }
        EXPECT_EQ(lines, 1);
        EXPECT_TRUE(LogContains(log, u.line, Engine::LogLevel::Debug)) << LogText(log);
        // The HUD drops the fraction that the log keeps: 1300.75 is logged in full and shown as
        // 1300.
        EXPECT_EQ(hud.Text(balance), std::to_string(static_cast<int>(u.money)));
    }
}
