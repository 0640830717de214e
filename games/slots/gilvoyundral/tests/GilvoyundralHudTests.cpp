// The prize-wheel games' HUD and popups from their bundles' templates.
#include "games/slots/efrosktolluvamri/EfroskTolluVamriDef.h"
#include "games/slots/gilvoyundral/GilvoyundralDef.h"
#include "games/slots/gilvoyundral/tests/WheelGameRig.h"
#include "games/slots/payline/testing/HudRig.h"

#include <gtest/gtest.h>

using namespace SlotsMachineTesting;
using Tarvolim::EfroskTolluVamri::EfroskTolluVamriDef;
using Tarvolim::Gilvoyundral::GilvoyundralDef;

namespace {

const std::string START = std::string(PAGE) + "Panel_Right/Button_StartSpin";

std::string BundleTemplates(const PaylineDef& def)
{
    return "tools/standin/bundles/" + def.identity.bundleFolder + "/data/prefabs/gameplay/ui/";
}

// The game's Def with the popups whose templates the bundle's folders hold (the rest are the
// base bundle's art, hidden popups in the game).
PaylineDef WithBundlePopups(PaylineDef def)
{
    std::vector<std::string> roster;
    for (const std::string& name : def.popupRoster) {
        std::string file = name;
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!ReadTemplate(file + ".json", BundleTemplates(def)).empty()) roster.push_back(name);
    }
    def.popupRoster = std::move(roster);
    return def;
}

struct WheelHud : HudRig {
    explicit WheelHud(PaylineDef def)
        : HudRig(WithBundlePopups(def), BundleTemplates(def),
                 std::vector<std::vector<int>>(5, WheelTesting::BonusStrip()), {10, 20, 30})
    {
        // The game controller steps its popups after the page.
        rig.engine.AddHook(Engine::FrameStage::Update, [this] {
            for (auto& popup : popups) popup->Update();
        });
    }
    bool PressedSpin(const SpinResultData& result)
    {
        if (!Click(START) || rig.betAmounts.empty()) return false;
        rig.machine->HandleBetResponse(result);
        return rig.StepUntilIdle();
    }
};

} // namespace

TEST(PrizeWheelGamesHud, ABigWinShowsTheGamesOwnSilentPopupsForTwoAndAHalfSecondsEach)
{
    for (PaylineDef def : {GilvoyundralDef(), EfroskTolluVamriDef()}) {
        SCOPED_TRACE(def.identity.gameName);
        WheelHud hud(std::move(def));
        const double bet = hud.Machine().TotalBet();
        // Five of a kind on the first line, and 25 times the bet in all.
        const SpinResultWinInfoItem line{0, 25.0 * bet, {{1, 0, 1}, {1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {1, 4, 1}}};
        ASSERT_TRUE(hud.PressedSpin(MachineRig::Result({1, 1, 1, 1, 1}, 25.0 * bet, {line})));
        for (const char* popup : {"KindPopup", "SuperWin20Popup"}) {
            SCOPED_TRACE(popup);
            ASSERT_TRUE(hud.Active(popup));
            EXPECT_EQ(hud.Text(std::string(popup) + "/Container/Text_Amount"),
                      std::to_string(static_cast<int>(25.0 * bet)));
            hud.StepSeconds(2.4f);
            EXPECT_TRUE(hud.Active(popup));
            // Then the page's closing animation, whose event closes it.
            for (int i = 0; i < 120 && hud.Active(popup); ++i) hud.Step();
            EXPECT_FALSE(hud.Active(popup));
        }
        EXPECT_TRUE(hud.rig.Requests(DataType::GameWinPopup).empty()) << "the lobby's win popups stay shut";
        for (const char* sound : {"fiveofakind", "bigwin"}) {
            EXPECT_EQ(std::count(hud.played.begin(), hud.played.end(), sound), 0) << sound;
        }
    }
}
