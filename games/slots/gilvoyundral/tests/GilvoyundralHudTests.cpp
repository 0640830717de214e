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

// Ends in a slash because the template's file name is appended directly.
std::string BundleTemplates(const PaylineDef& def)
{
    return "tools/standin/bundles/" + def.identity.bundleFolder + "/data/prefabs/gameplay/ui/";
}

// The game's Def with the popups whose templates the bundle's folders hold (the rest are the
// base bundle's art, hidden popups in the game).
PaylineDef WithBundlePopups(PaylineDef def)
{
    // A popup stays when its lower-case name has a non-empty template, so KindPopup needs
    // kindpopup.json. The roster's order is kept.
    std::vector<std::string> roster;
    for (const std::string& name : def.popupRoster) {
        std::string file = name;
        // Taken as unsigned char because tolower is undefined for negative char values.
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!ReadTemplate(file + ".json", BundleTemplates(def)).empty()) roster.push_back(name);
    }
    def.popupRoster = std::move(roster);
    return def;
}

// The HUD rig loaded with a game's own bundle templates and with reel strips that can stop on
// bonus symbols.
struct WheelHud : HudRig {
    // The definition is copied into WithBundlePopups, not moved: BundleTemplates reads the same
    // object, and the order in which arguments are evaluated is not fixed.
    explicit WheelHud(PaylineDef def)
        : HudRig(WithBundlePopups(def), BundleTemplates(def),
                 std::vector<std::vector<int>>(5, WheelTesting::BonusStrip()), {10, 20, 30})
    {
        // The game controller steps its popups after the page.
        rig.engine.AddHook(Engine::FrameStage::Update, [this] {
            // The hook holds this object's address, so a WheelHud must stay where it was built
            // while its engine steps.
            for (auto& popup : popups) popup->Update();
        });
    }
    // Plays one spin through the real start button and answers its bet at once. False means that
    // the click did not land, that no bet was sent or that the machine did not come to rest;
    // callers assert on it, since later checks would mean nothing.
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
        // The trace reads the name before the definition is moved into the rig; the loop variable
        // is a copy, so moving from it is allowed.
        SCOPED_TRACE(def.identity.gameName);
        WheelHud hud(std::move(def));
        const double bet = hud.Machine().TotalBet();
        // Five of a kind on the first line, and 25 times the bet in all.
        const SpinResultWinInfoItem line{0, 25.0 * bet, {{1, 0, 1}, {1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {1, 4, 1}}};
        ASSERT_TRUE(hud.PressedSpin(MachineRig::Result({1, 1, 1, 1, 1}, 25.0 * bet, {line})));
        // The popups come one after the other: five of a kind first, then the tier for 20 times
        // the bet, which 25 times reaches while 50 is out of reach.
        for (const char* popup : {"KindPopup", "SuperWin20Popup"}) {
            SCOPED_TRACE(popup);
            ASSERT_TRUE(hud.Active(popup));
            // Both popups show the whole win of 25 times the bet, written without decimals.
            EXPECT_EQ(hud.Text(std::string(popup) + "/Container/Text_Amount"),
                      std::to_string(static_cast<int>(25.0 * bet)));
            // 2.4 s is just under the 2.5 s show time, so the popup must still be open.
            hud.StepSeconds(2.4f);
            EXPECT_TRUE(hud.Active(popup));
            // Then the page's closing animation, whose event closes it.
            for (int i = 0; i < 120 && hud.Active(popup); ++i) hud.Step();
            // The loop above gives up after 120 steps, so a popup that never closes fails here
            // instead of hanging the test.
            EXPECT_FALSE(hud.Active(popup));
        }
        EXPECT_TRUE(hud.rig.Requests(DataType::GameWinPopup).empty()) << "the lobby's win popups stay shut";
        for (const char* sound : {"fiveofakind", "bigwin"}) {
            EXPECT_EQ(std::count(hud.played.begin(), hud.played.end(), sound), 0) << sound;
        }
    }
}

TEST(PrizeWheelGamesHud, TheLobbyButtonIsInTheSettingsMenu)
{
    for (PaylineDef def : {GilvoyundralDef(), EfroskTolluVamriDef()}) {
        SCOPED_TRACE(def.identity.gameName);
        WheelHud hud(std::move(def));
        // Hidden while the menu is shut, so the click further down can succeed only because the
        // settings button opened the menu.
        EXPECT_FALSE(hud.Active(std::string(PAGE) + "SettingsMenu/Button_BackToLobby"));
        ASSERT_TRUE(hud.Click(std::string(PAGE) + "Button_Settings"));
        ASSERT_TRUE(hud.Click(std::string(PAGE) + "SettingsMenu/Button_BackToLobby"));
        EXPECT_EQ(hud.rig.host.ReportsOf(EventType::LoadLobby).size(), 1u);
    }
}

TEST(PrizeWheelGamesHud, TheRoundsCountersAndPanelsReplaceTheTitleDuringARound)
{
    struct Case {
        PaylineDef def;
        std::string counters;
    };
    // The two games keep their counters under different parents, while the title and the
    // free-games panel share one path.
    Case cases[] = {{GilvoyundralDef(), "Panel_Header/"}, {EfroskTolluVamriDef(), "Panel_Left/"}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.def.identity.gameName);
        WheelHud hud(std::move(c.def));
        const std::string spins = std::string(PAGE) + c.counters + "FreeSpins";
        const std::string multiplier = std::string(PAGE) + c.counters + "Multiplier";
        const std::string title = std::string(PAGE) + "Panel_Header/Panel_SlotName";
        const std::string panel = std::string(PAGE) + "Panel_Freegames";
        EXPECT_TRUE(hud.Active(title));
        for (const std::string& path : {spins, multiplier, panel}) EXPECT_FALSE(hud.Active(path)) << path;

        // Sets 10 games at 8 times directly on the feature, which tests the HUD without playing
        // the wheel.
        FeatureOf<BonusReelWheelFeature>(hud.rig).SetBonusInfo(10, 8);
        EXPECT_FALSE(hud.Active(title));
        for (const std::string& path : {spins, multiplier, panel}) EXPECT_TRUE(hud.Active(path)) << path;
        EXPECT_EQ(hud.Text(spins + "/Text_Count"), "10");
        EXPECT_EQ(hud.Text(multiplier + "/Text_Count"), "8");

        // The round's last game: its total reads "0.00".
        hud.Object(panel + "/Panel_totalwin/Text_spinleft_value")->GetComponent<Engine::Text>()->text = "12.00";
        // Zero left means that the last game is being played, so the round is still on. The text
        // was set to 12.00 beforehand so that 0.00 can only come from this event.
        hud.Machine().OnFreeSpinsUpdated.Raise(0);
        EXPECT_EQ(hud.Text(panel + "/Panel_totalwin/Text_spinleft_value"), "0.00");
        // Minus one means no round at all; this value, not zero, brings the title back and hides
        // the round's objects.
        hud.Machine().OnFreeSpinsUpdated.Raise(-1);
        EXPECT_TRUE(hud.Active(title));
        for (const std::string& path : {spins, multiplier, panel}) EXPECT_FALSE(hud.Active(path)) << path;
    }
}

TEST(PrizeWheelGamesHud, TheCountersPlayTheCoinsSoundUntilTheyEnd)
{
    WheelHud hud(GilvoyundralDef());
    const SpinResultWinInfoItem line{0, 12.0, {{1, 0, 1}, {1, 1, 1}, {1, 2, 1}}};
    ASSERT_TRUE(hud.PressedSpin(MachineRig::Result({1, 1, 1, 1, 1}, 12.0, {line})));
    // Looked up straight after the spin, while the win is still being counted up.
    EXPECT_NE(hud.sounds->Find("Coins"), nullptr);
    hud.StepSeconds(1.2f);
    // After 1.2 s the count has ended: the sound is gone and the text below shows the full 12.
    EXPECT_EQ(hud.sounds->Find("Coins"), nullptr);
    EXPECT_EQ(hud.Text(std::string(PAGE) + "Panel_Bottom/LinesBlock/Image_Win/Text_WinVaue"), "12");
}

TEST(PrizeWheelGamesHud, OnlyTheFirstGamesPageHasAnInteractableSwitchOfItsOwn)
{
    struct Case {
        PaylineDef def;
        bool ownSwitch;
    };
    Case cases[] = {{GilvoyundralDef(), true}, {EfroskTolluVamriDef(), false}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.def.identity.gameName);
        WheelHud hud(std::move(c.def));
        Engine::SceneObject* page = hud.Object("GameInterfacePage");
        ASSERT_NE(page, nullptr);
        // The component's presence is what differs: the first game's page has a CanvasGroup, the
        // other's has none.
        EXPECT_EQ(page->GetComponent<Engine::CanvasGroup>() != nullptr, c.ownSwitch);
        // Called for both games, so it must also cope with a page that has no group to switch.
        hud.page.SetInteractability(false);
        if (auto* group = page->GetComponent<Engine::CanvasGroup>()) {
            EXPECT_FALSE(group->interactable);
        }
        // The buttons answer as before when the page has no switch.
        EXPECT_EQ(hud.Click(std::string(PAGE) + "Button_Settings"), !c.ownSwitch);
    }
}

TEST(PrizeWheelGamesHud, ThePreviousInfoPageButtonHasEachGamesName)
{
    for (PaylineDef def : {GilvoyundralDef(), EfroskTolluVamriDef()}) {
        SCOPED_TRACE(def.identity.gameName);
        // Read before the definition is moved into the rig, which leaves its strings unspecified.
        const std::string previous = "GameInfoPopup/" + def.infoPageButtons.previous;
        WheelHud hud(std::move(def));
        GameInfoPopup& info = *hud.Popup<GameInfoPopup>();
        info.Show();
        hud.Step();
        // The popup opens on page 1, so going back one page has to wrap round to page 3.
        ASSERT_TRUE(hud.Click(previous));
        EXPECT_TRUE(hud.Active("GameInfoPopup/ScrollView_Info/Viewport/Content/Page_3"))
            << "from the first page to the last";
        EXPECT_FALSE(hud.Active("GameInfoPopup/ScrollView_Info/Viewport/Content/Page_1"));
    }
}
