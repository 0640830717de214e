#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/platform/Platform.h"
#include "engine/platform/testing/ScreenRecord.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "games/shell/PlayerMoney.h"
#include "games/shell/SoundController.h"
#include "games/slots/cascade/CascadePopups.h"
#include "games/slots/cascade/GameInterfacePage.h"
#include "games/slots/cascade/testing/CascadeSession.h"
#include "games/slots/ismorelvantuquobel/IsmorelVantuQuobelDef.h"
#include "games/slots/wumbrihastel/WumbriHastelDef.h"
#include "tools/standin/CascadeBackend.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

using namespace CascadeTesting;
using Tarvolim::Cascade::CascadeDef;

// The search for stops and the scripted spins share these sizes. Stops found for one set of sizes
// say nothing about the reward under another, so a test that changes them on one side has to
// change them on the other too.
const std::vector<int> SIZES{4, 3, 2, 2, 3, 4};

// Searches the backend data of one game for stops whose outcome satisfies the predicate, and the
// tests use the result for both members. The bet matters when the predicate compares the reward
// with a multiple of the bet: such callers pass the machine's own bet. Where the reward is just
// tested for zero or above zero, the default is kept.
template <class F>
std::vector<int> FindStops(F wanted, int bet = 10)
{
    return FindCascadeStops(Standin::WumbriHastelBackendData(), SIZES, bet, wanted);
}

// The data bundle with a click clip, so that a click shows among the playing sounds.
void AddClickClip(const fs::path& data)
{
    // An output stream does not create missing folders, so the folder has to exist before the two
    // files are written.
    fs::create_directories(data / "sounds");
    std::ofstream(data / "sounds/click.wav") << "RIFF....";
    std::ofstream(data / "sounds/click.wav.meta") << R"({"length":5})";
}

// A root transform plus the layout names used to address what lies below it. The root need not be
// the HUD page: tests also build one over the canvas or over a popup, and then the paths are
// relative to that root. The layout is held by reference, so the definition it came from must
// outlive this object.
struct Hud {
    Engine::Transform* page;
    const Tarvolim::Cascade::CascadeHudLayout& layout;

    Engine::SceneObject* Object(const std::string& path) const
    {
        // The lookup goes through the root pointer unchecked, so a root that may be null has to be
        // asserted before this is called. A path that leads nowhere gives null.
        Engine::Transform* t = page->Find(path);
        return t ? &t->GetSceneObject() : nullptr;
    }
    std::string Text(const std::string& path) const
    {
        Engine::SceneObject* o = Object(path);
        Engine::Text* text = o ? o->GetComponent<Engine::Text>() : nullptr;
        // A missing object or a missing text component yields a marker holding the path, so a
        // failed comparison prints which label was not found instead of crashing.
        return text ? text->text.str() : "<missing " + path + ">";
    }
    // A player's press: nothing happens on a button that is off.
    bool Press(const std::string& path) const
    {
        Engine::SceneObject* o = Object(path);
        Engine::Button* button = o ? o->GetComponent<Engine::Button>() : nullptr;
        // The active check covers the parents too, so a button inside a closed menu or popup is
        // refused although the button itself is switched on. Tests rely on the false result to
        // prove that a press is not possible at that moment.
        if (!button || !button->IsInteractable() || !o->ActiveInHierarchy()) return false;
        button->onClick.Raise();
        return true;
    }
};

Hud HudOf(CascadeSession& session)
{
    // The page is found anew from the session's definition. The result carries a null root when
    // the page is missing, and its layout points into the session, so it must not be kept longer
    // than the session.
    Engine::SceneObject* page = session.FrontObject(session.def.hud.page);
    return Hud{page ? &page->GetTransform() : nullptr, session.def.hud};
}

// One game under test. The name goes into the failure trace and the session's name, and the last
// field says whether a button press is expected to start the click sound.
struct Member {
    const char* name;
    CascadeDef def;
    bool clicks;
};

std::vector<Member> Members()
{
    return {{"wumbri", Tarvolim::WumbriHastel::WumbriHastelDef(), true},
            {"ismorel", Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef(), false}};
}

TEST(CascadeHud, TheBetButtonsChangeTheBetLabelAndOnlyTheReferenceMemberClicks)
{
    for (const Member& m : Members()) {
        SCOPED_TRACE(m.name);
        // The click clip has to be in the data before the session loads it. Without the clip, a
        // missing click sound would prove nothing about the second game.
        CascadeSession session(std::string("bet-") + m.name, m.def, AddClickClip);
        ASSERT_TRUE(session.StartGame()) << session.error;
        const Hud hud = HudOf(session);
        ASSERT_NE(hud.page, nullptr);
        auto& machine = *session.Machine();
        EXPECT_TRUE(hud.page->GetSceneObject().ActiveSelf());
        EXPECT_EQ(hud.Text(hud.layout.bet), std::to_string(machine.TotalBet()));
        EXPECT_EQ(hud.Text(hud.layout.balance), fmt::format("{}", session.Money().Money()));
        EXPECT_EQ(hud.Text(hud.layout.totalWin), fmt::format("{:.2f}", session.Money().TotalWinMoney()));

        // The plus button moves from the first bet to the second and the minus button moves back.
        // The label is compared with both the bet list and the machine's total, so a label that
        // changes without the machine fails as well.
        ASSERT_TRUE(hud.Press(hud.layout.betPlus));
        EXPECT_EQ(hud.Text(hud.layout.bet), std::to_string(machine.Bets()[1]));
        EXPECT_EQ(hud.Text(hud.layout.bet), std::to_string(machine.TotalBet()));
        EXPECT_EQ(session.Sound("Click") != nullptr, m.clicks);
        ASSERT_TRUE(hud.Press(hud.layout.betMinus));
        EXPECT_EQ(hud.Text(hud.layout.bet), std::to_string(machine.Bets()[0]));
    }
}

TEST(CascadeHud, ASpinFromTheButtonCountsTheWinAndTheTotalWinAndIgnoresASecondPress)
{
    // Scatter bonuses are excluded so that the win leads to plain counting and not to a bonus
    // round. The default bet is enough here because the reward is only tested for being above
    // zero.
    const std::vector<int> stops =
        FindStops([](const Standin::CascadeSpin& s) { return s.reward > 0 && !s.scatterBonus; });
    ASSERT_FALSE(stops.empty());
    for (const Member& m : Members()) {
        SCOPED_TRACE(m.name);
        CascadeSession session(std::string("spin-") + m.name, m.def);
        ASSERT_TRUE(session.StartGame()) << session.error;
        const Hud hud = HudOf(session);
        auto& machine = *session.Machine();
        Standin::ScriptedSpin spin;
        spin.stops = stops;
        spin.sizes = SIZES;
        // Queued before the press, because the press starts the spin at once.
        session.Script(spin);
        // A label that is no number: the total win counts from the last stored total instead.
        hud.Object(hud.layout.totalWin)->GetComponent<Engine::Text>()->text = "-";

        ASSERT_TRUE(hud.Press(hud.layout.spin));
        ASSERT_TRUE(machine.IsSpinning());
        // The win label is back at zero as soon as the spin starts. The wait further down depends
        // on this: a label different from "0" then means that this spin's win has begun to count.
        EXPECT_EQ(hud.Text(hud.layout.win), "0");
        // The spin button is off while the reels run. The press is refused here, and the single
        // "play" request checked at the end shows that the backend saw one spin.
        EXPECT_FALSE(hud.Press(hud.layout.spin));
        // The win may bring up the winner popup, so the end of the reels alone is not enough: the
        // counters are looked at once that popup is gone as well.
        ASSERT_TRUE(session.RunUntil([&] { return machine.EndedSpinning() && !machine.IsWinnerPopupShown(); }));
        ASSERT_TRUE(session.RunUntil([&] { return hud.Text(hud.layout.win) != "0"; }));
        // Long enough for every counter run.
        for (int i = 0; i < 60 * 12; ++i) session.engine.Step(FRAME);
        EXPECT_EQ(session.BodiesOf("play").size(), 1u);
        // The label shows whole money, so the fraction is cut off before comparing. The total win
        // below keeps two decimals.
        EXPECT_EQ(hud.Text(hud.layout.win), fmt::format("{}", static_cast<long long>(machine.AccumulatedMoney())));
        EXPECT_EQ(hud.Text(hud.layout.totalWin), fmt::format("{:.2f}", session.Money().TotalWinMoney()));
        EXPECT_EQ(hud.Text(hud.layout.balance), fmt::format("{}", session.Money().Money()));
    }
}

TEST(CascadePopups, TheBonusPriceShowsTheFloatsOwnDigitsNeverAnExponent)
{
    // The text is the shortest one that reads back as the same float. The float nearest to 1e13 is
    // really 9999999827968, and 0.1f is slightly above 0.1, so printing the exact value or going
    // through a double's digits would give other texts than these rows.
    const struct {
        float price;
        const char* text;
    } rows[] = {{100.0f, "100"}, {0.1f, "0.1"}, {2.5f, "2.5"}, {1e13f, "10000000000000"}};
    for (const auto& row : rows) EXPECT_EQ(Tarvolim::Cascade::BonusPriceText(row.price), row.text) << row.price;
}

TEST(CascadePopups, TheBuyPopupTheWheelAndTheAnnouncementShowTheMachinesStateAndDriveItByTheirButtons)
{
    // Losing stops without a scatter bonus keep the reels from opening popups of their own, so
    // what opens below comes from the purchase.
    const std::vector<int> losing =
        FindStops([](const Standin::CascadeSpin& s) { return s.reward == 0 && !s.scatterBonus; });
    for (const Member& m : Members()) {
        SCOPED_TRACE(m.name);
        CascadeSession session(std::string("popups-") + m.name, m.def);
        ASSERT_TRUE(session.StartGame()) << session.error;
        auto& machine = *session.Machine();
        Standin::ScriptedSpin spin;
        spin.stops = losing;
        spin.sizes = SIZES;
        // One script is queued per spin. Filling the queue up front covers the spins the machine
        // starts by itself after the purchase and in the free spins, where the test has no chance
        // to script between them.
        for (int i = 0; i < 60; ++i) session.Script(spin);
        const Hud hud = HudOf(session);
        // The popups are siblings of the HUD page under its parent, so their paths are resolved
        // from the parent, while HUD buttons are resolved from the page.
        Engine::Transform& canvas = *hud.page->Parent();
        const Hud front{&canvas, hud.layout};
        const Tarvolim::Cascade::CascadePopupLayout& names = m.def.popups;
        const std::string buy = names.buyBonus + "/Container/Panel_Main/Panel_Price/";
        const std::string wheelPopup = names.bonusWheel + "/";
        const std::string bonusWin = names.bonusWin + "/";

        ASSERT_TRUE(hud.Press(hud.layout.buyBonus));
        EXPECT_EQ(front.Text(buy + "Panel_PriceValue/Text_Price"), fmt::format("{}", machine.CurrentBonusGamePrice()));
        // Cancelling closes the popup without asking the backend for anything. The popup is then
        // opened a second time, and the one "bet" request counted later belongs to the start
        // button alone.
        ASSERT_TRUE(front.Press(buy + "Button_Cancel"));
        EXPECT_FALSE(front.Object(names.buyBonus)->ActiveSelf());
        EXPECT_TRUE(session.BodiesOf("bet").empty());
        ASSERT_TRUE(hud.Press(hud.layout.buyBonus));
        ASSERT_TRUE(front.Press(buy + "Button_Start"));
        // The purchase has to be answered and played out before the wheel opens, so this waits on
        // the popup itself and not on a fixed number of frames.
        ASSERT_TRUE(session.RunUntil([&] { return front.Object(names.bonusWheel)->ActiveSelf(); }));
        EXPECT_EQ(session.BodiesOf("bet").size(), 1u);
        const std::string start = wheelPopup + names.wheelStartPanel;
        EXPECT_TRUE(front.Object(start)->ActiveSelf());
        EXPECT_EQ(front.Text(start + "/Text_Freespins"), "8");
        // The wheel shows behind the start panel only in the member; its spin button (and the
        // member's banner) come with the OK.
        EXPECT_EQ(front.Object(wheelPopup + "Panel_BonusGame")->ActiveSelf(), !names.wheelHiddenBehindStartPanel);
        // The spin button is refused until the start panel has been confirmed. Were it active
        // earlier, the wheel could turn behind the open panel.
        EXPECT_FALSE(front.Press(wheelPopup + names.wheelSpinButton));
        if (!names.wheelBanner.empty()) {
            EXPECT_FALSE(front.Object(wheelPopup + names.wheelBanner)->ActiveSelf());
        }
        // The reference's glow pulses down to a tenth and back in 1.4 s each way.
        if (!names.wheelGlow.empty()) {
            const Engine::Image* glow = front.Object(wheelPopup + names.wheelGlow)->GetComponent<Engine::Image>();
            // 84 frames are 1.4 s at 60 frames a second, one way of the pulse. Alpha falls by 0.9
            // in that time, about 0.011 a frame on average, so the tolerance of 0.03 forgives a
            // shift of nearly three frames.
            for (int i = 0; i < 84; ++i) session.engine.Step(FRAME);
            EXPECT_NEAR(glow->color.a, 0.1f, 0.03f);
            for (int i = 0; i < 84; ++i) session.engine.Step(FRAME);
            EXPECT_NEAR(glow->color.a, 1.0f, 0.03f);
        }
        ASSERT_TRUE(front.Press(start + "/Button_Ok"));
        session.engine.Step(FRAME);
        EXPECT_FALSE(front.Object(start)->ActiveSelf());
        if (!names.wheelBanner.empty()) {
            EXPECT_TRUE(front.Object(wheelPopup + names.wheelBanner)->ActiveSelf());
        }
        // The first press is accepted and the second, one frame later, is refused. This keeps one
        // purchase from turning the wheel twice.
        ASSERT_TRUE(front.Press(wheelPopup + names.wheelSpinButton));
        session.engine.Step(FRAME);
        EXPECT_FALSE(front.Press(wheelPopup + names.wheelSpinButton)) << "one spin per opening";
        // The wheel object turns with the wheel.
        Engine::Transform& wheel = *canvas.Find(wheelPopup + "Panel_BonusGame/Wheel_Mask/Image_Wheel");
        for (int i = 0; i < 30; ++i) session.engine.Step(FRAME);
        // Guards the comparison after it: if the wheel had not moved, both angles would be zero
        // and would agree without the object following the machine.
        EXPECT_NE(machine.Wheel().Angle(), 0.0f);
        EXPECT_FLOAT_EQ(wheel.LocalEulerAngles().z, machine.Wheel().Angle());
        ASSERT_TRUE(session.RunUntil([&] { return front.Object(names.bonusWin)->ActiveSelf(); }));
        EXPECT_FALSE(front.Object(names.bonusWheel)->ActiveSelf());
        // The two games write the same numbers in different texts. With a multiplier of 3, the
        // plain form reads "3X", while the other wraps "3x" in a colour tag inside a sentence. The
        // comparison is literal, so the tags and the double spaces count.
        if (names.bonusWinPlainTexts) {
            EXPECT_EQ(front.Text(bonusWin + "Container/Text_Freespins"), std::to_string(machine.FreeSpinsLeft()));
            EXPECT_EQ(front.Text(bonusWin + "Container/Text_Multiplier"), std::to_string(machine.Multiplier()) + "X");
        } else {
            EXPECT_EQ(front.Text(bonusWin + "Container/Text_Freespins"),
                      fmt::format("<color=#83DA85>{}</color>   Freespin", machine.FreeSpinsLeft()));
            EXPECT_EQ(front.Text(bonusWin + "Container/Text_Multiplier"),
                      fmt::format("with  <color=#FF8D8D>{}x</color>  multipler", machine.Multiplier()));
        }
        ASSERT_TRUE(front.Press(bonusWin + "Container/Button_StartSpin"));
        session.engine.Step(FRAME);
        EXPECT_FALSE(front.Object(names.bonusWin)->ActiveSelf());
        // Closing the popup has to leave the machine in its free spins and the HUD's panel for
        // them open. Checking both shows that the button drove the machine and did not merely hide
        // the popup.
        EXPECT_TRUE(machine.FreeSpin());
        EXPECT_TRUE(hud.Object(hud.layout.freeSpinsPanel)->ActiveSelf());
    }
}

TEST(CascadePopups, TheWinPopupShowsTheAmountAndTheMachinesBannerWhileTheMachineShowsIt)
{
    for (const Member& m : Members()) {
        SCOPED_TRACE(m.name);
        CascadeSession session(std::string("winner-") + m.name, m.def);
        ASSERT_TRUE(session.StartGame()) << session.error;
        auto& machine = *session.Machine();
        const int bet = machine.Bets()[0];
        // The reward has to be large enough for the winner popup. The search uses the machine's
        // first bet, so that the multiple means the same on both sides: with a bet of 10 the
        // reward must be above 60.
        const std::vector<int> stops =
            FindStops([bet](const Standin::CascadeSpin& s) { return !s.scatterBonus && s.reward > 6 * bet; }, bet);
        ASSERT_FALSE(stops.empty());
        Standin::ScriptedSpin spin;
        spin.stops = stops;
        spin.sizes = SIZES;
        session.Script(spin);
        const Hud hud = HudOf(session);
        const Hud front{hud.page->Parent(), hud.layout};
        const std::string winner = m.def.popups.winner;
        const std::pair<Tarvolim::Cascade::WinBanner, std::string> banners[] = {
            {Tarvolim::Cascade::WinBanner::BigWin, winner + "/Container/BigWin"},
            {Tarvolim::Cascade::WinBanner::SuperWin, winner + "/Container/SuperWin"},
            {Tarvolim::Cascade::WinBanner::MegaWin, winner + "/Container/MegaWin"},
            {Tarvolim::Cascade::WinBanner::EpicWin, winner + "/Container/EpicWin"}};

        // The amount as the popup's digit images show it.
        const auto digits = [&] {
            std::string shown;
            const Engine::Transform& amount = front.Object(winner + "/Container/Text_Amount")->GetTransform();
            for (std::size_t i = 0; i < amount.ChildCount(); ++i) {
                const Engine::SceneObject& digit = amount.GetChild(i)->GetSceneObject();
                const auto* image = digit.GetComponent<Engine::Image>();
                if (!digit.IsDestroyed() && image && image->GetSprite()) shown += image->GetSprite()->Name();
            }
            return shown;
        };

        // Taken before the spin so that the check afterwards can demand exactly one more request.
        // Looking at the full-screen state alone would miss a popup that asks repeatedly.
        const int fullScreenAsked = Engine::ScreenRecord::FullScreenRequests(session.engine.GetPlatform().GetScreen());
        ASSERT_TRUE(hud.Press(hud.layout.spin));
        ASSERT_TRUE(session.RunUntil([&] { return front.Object(winner)->ActiveSelf(); }));
        EXPECT_TRUE(machine.IsWinnerPopupShown());
        EXPECT_EQ(Engine::ScreenRecord::FullScreenRequests(session.engine.GetPlatform().GetScreen()),
                  fullScreenAsked + 1);
        EXPECT_TRUE(Engine::ScreenRecord::FullScreen(session.engine.GetPlatform().GetScreen()));
        // Read while the popup is open, so that the amount compared with the digits and the banner
        // rule is the one this opening was given.
        const double earned = machine.WinnerPopupAmount();
        const std::string amount = std::to_string(static_cast<long long>(earned));
        const auto* particles =
            front.Object(winner + "/" + m.def.popups.winnerParticles)->GetComponent<Engine::ParticleSystem>();
        ASSERT_NE(particles, nullptr);
        // The digits count up from 0 to the amount.
        session.engine.Step(FRAME);
        // After one frame the count may have as many digits as the final amount but no more, and
        // must not have reached it. For an amount of 125, up to three digits pass as long as they
        // are not "125".
        EXPECT_LT(digits().size(), amount.size() + 1);
        EXPECT_NE(digits(), amount);
        // Each banner as it comes up: when, and how large then.
        struct Raised {
            Tarvolim::Cascade::WinBanner banner;
            float at;
            float scale;
        };
        std::vector<Raised> raised;
        // Remembers what was on at the last look, so that a banner is recorded once, when it turns
        // from off to on, and not again for the frames it stays up.
        std::vector<bool> wasShown(std::size(banners), false);
        // One frame has already been stepped since the popup opened, so the clock starts there and
        // not at zero.
        float now = FRAME;
        bool counted = false;
        // The condition doubles as an observer: each evaluation adds one frame to the clock, notes
        // whether the full amount has been seen, and records newly raised banners. Moving these
        // steps out of the wait would lose what happens between opening and closing.
        ASSERT_TRUE(session.RunUntil([&] {
            now += FRAME;
            // Latched, because the digits are gone once the popup closes and could not be checked
            // after the wait.
            counted = counted || digits() == amount;
            for (std::size_t k = 0; k < std::size(banners); ++k) {
                const Engine::SceneObject* object = front.Object(banners[k].second);
                if (object->ActiveSelf() && !wasShown[k]) {
                    // The scale is kept from the moment of raising, since the banner grows from
                    // then on and a later reading would not show how it started.
                    raised.push_back({banners[k].first, now, object->GetTransform().LocalScale().x});
                }
                wasShown[k] = object->ActiveSelf();
            }
            // The popup can close during the very step just taken, so the particles may have
            // stopped when it is no longer active.
            EXPECT_TRUE(particles->IsPlaying() || !front.Object(winner)->ActiveSelf());
            return !front.Object(winner)->ActiveSelf();
        }));
        EXPECT_TRUE(counted);
        EXPECT_FALSE(machine.IsWinnerPopupShown());
        EXPECT_FALSE(particles->IsPlaying());
        EXPECT_EQ(digits(), "");
        // The reference raises the amount's banner a second after opening; the member raises
        // every banner the count passes, one after the other, the amount's last.
        const auto last =
            Tarvolim::Cascade::BannerFor(earned, machine.WinnerPopupBet(), m.def.bannerThresholdInclusive);
        ASSERT_FALSE(raised.empty());
        EXPECT_EQ(raised.back().banner, last);
        for (const Raised& r : raised) EXPECT_LT(r.scale, 0.1f) << "a banner grows from nothing";
        if (m.def.popups.bannersFollowTheCount) {
            for (std::size_t k = 0; k < raised.size(); ++k) {
                // Banner values count from 1 in the order they are raised. If the amount's banner
                // has the value 3, the recorded list must be 1, 2, 3: a skipped or repeated banner
                // shifts the list and fails.
                EXPECT_EQ(static_cast<int>(raised[k].banner), static_cast<int>(k) + 1) << k;
            }
        } else {
            ASSERT_EQ(raised.size(), 1u);
            // The clock moves in whole frames and its start is known to about a frame, so two and
            // a half frames of slack are allowed around the second.
            EXPECT_NEAR(raised[0].at, 1.0f, 2.5f * FRAME);
        }
        for (std::size_t k = 0; k < std::size(banners); ++k) EXPECT_FALSE(wasShown[k]);
    }
}

TEST(CascadePopups, TheInformationPopupsTabsShowOnePanelAndItsPagesWrapBothWays)
{
    for (const Member& m : Members()) {
        SCOPED_TRACE(m.name);
        CascadeSession session(std::string("info-") + m.name, m.def);
        ASSERT_TRUE(session.StartGame()) << session.error;
        const Hud hud = HudOf(session);
        // Rooted at the popup, so the paths below are relative to it. The root is null if the
        // popup is missing from the scene, hence the check before it is used.
        const Hud popup{hud.page->Parent()->Find(m.def.popups.gameInfo), hud.layout};
        ASSERT_NE(popup.page, nullptr);
        EXPECT_FALSE(popup.page->GetSceneObject().ActiveSelf());
        const std::vector<std::string> panels{"ScrollView_Info", "ScrollView_Help", "Panel_Auto", "Panel_Options"};
        // Returns the names of the open panels instead of a yes or no, so that two panels open at
        // once fail the comparison just as none does.
        auto shownPanels = [&] {
            std::vector<std::string> shown;
            for (const std::string& p : panels) {
                if (popup.Object(p)->ActiveSelf()) shown.push_back(p);
            }
            return shown;
        };
        // Joins the names of the pages shown, so both pages at once would read
        // "Image_Info1Image_Info2" and match neither expectation.
        auto shownPage = [&] {
            std::string shown;
            for (const char* p : {"Image_Info1", "Image_Info2"}) {
                if (popup.Object(std::string("ScrollView_Info/Viewport/Content/") + p)->ActiveSelf()) shown += p;
            }
            return shown;
        };

        // The information button lives inside the settings menu and cannot be pressed while the
        // menu is closed. Opening the popup closes the menu again.
        ASSERT_TRUE(hud.Press(hud.layout.settings));
        ASSERT_TRUE(hud.Press(hud.layout.settingsMenu + "/Button_Info"));
        EXPECT_TRUE(popup.page->GetSceneObject().ActiveSelf());
        EXPECT_FALSE(hud.Object(hud.layout.settingsMenu)->ActiveSelf());
        EXPECT_EQ(shownPanels(), std::vector<std::string>{"ScrollView_Info"});
        EXPECT_EQ(shownPage(), "Image_Info1");
        // There are two pages. Going back from the first lands on the second, and going forward
        // from the second lands on the first, so these two presses cover the wrap in both
        // directions.
        ASSERT_TRUE(popup.Press("ScrollView_Info/Button_Prev"));
        EXPECT_EQ(shownPage(), "Image_Info2");
        ASSERT_TRUE(popup.Press("ScrollView_Info/Button_Next"));
        EXPECT_EQ(shownPage(), "Image_Info1");

        // The marker of the page shown is on, and only it.
        const auto markerOn = [&](int page) {
            const std::string marker = "ScrollView_Info/TogglesGroup/Toggle_" + std::to_string(page);
            return popup.Object(marker)->GetComponent<Engine::Toggle>()->IsOn();
        };
        ASSERT_TRUE(popup.Press("ScrollView_Info/Button_Next"));
        EXPECT_TRUE(markerOn(2));
        EXPECT_FALSE(markerOn(1));
        ASSERT_TRUE(popup.Press("ScrollView_Info/Button_Next"));
        EXPECT_TRUE(markerOn(1));
        EXPECT_FALSE(markerOn(2));

        // The open tab looks pressed, the others as their disabled state.
        const std::string tab = m.def.popups.gameInfoTabs + "/";
        // The looks are collected in this order, and the expected list in the loop below is built
        // in the same order.
        const std::string tabButtons[] = {tab + "Button_Pays", tab + "Button_Help", tab + "Button_Auto",
                                          tab + "Button_Options"};
        const auto tabLooks = [&] {
            std::vector<std::string> looks;
            for (const std::string& each : tabButtons) {
                const auto sprite = popup.Object(each)->GetComponent<Engine::Image>()->GetSprite();
                looks.push_back(sprite ? sprite->Name() : "");
            }
            return looks;
        };
        // The pays tab comes last because its panel is already open. Put first, its press would
        // change nothing and the check would pass without the button working.
        const std::pair<std::string, const char*> tabs[] = {{tab + "Button_Help", "ScrollView_Help"},
                                                            {tab + "Button_Options", "Panel_Options"},
                                                            {tab + "Button_Auto", "Panel_Auto"},
                                                            {tab + "Button_Pays", "ScrollView_Info"}};
        for (const auto& [button, panel] : tabs) {
            ASSERT_TRUE(popup.Press(button)) << button;
            EXPECT_EQ(shownPanels(), std::vector<std::string>{panel}) << button;
            std::vector<std::string> expected;
            // The bundle's pictures, whose names the bundle keeps in lower case.
            for (const std::string& each : tabButtons)
                expected.push_back(each == button ? "tab_pressed" : "tab_normal");
            EXPECT_EQ(tabLooks(), expected) << button;
        }

        // The options' toggles mute and unmute the game.
        ASSERT_TRUE(popup.Press(tab + "Button_Options"));
        // The background loop plays from the start: it shows the game's mute.
        const Engine::AudioSource* background = session.Sound("Background");
        ASSERT_NE(background, nullptr);
        const auto toggle = [&](const char* name) {
            return popup.Object(std::string("Panel_Options/Panel_Sounds/") + name)->GetComponent<Engine::Toggle>();
        };
        // The volume must be above zero first, or the zero after muting would prove nothing.
        EXPECT_GT(background->EffectiveVolume(), 0.0f);
        // The toggles are switched directly, since the press helper looks for a button component.
        // Both mute and unmute are done by turning a toggle on: there is one for each state.
        toggle("Toggle_SoundOff")->SetIsOn(true);
        EXPECT_FLOAT_EQ(background->EffectiveVolume(), 0.0f);
        toggle("Toggle_SoundOn")->SetIsOn(true);
        EXPECT_GT(background->EffectiveVolume(), 0.0f);

        // Starting autoplay without a number of spins flashes the spins text red and back.
        ASSERT_TRUE(popup.Press(tab + "Button_Auto"));
        const std::string spinsText =
            "Panel_Auto/Panel_NumberSpins/" + m.def.popups.autoplayRow + "/Text_AutoSpinsValue";
        Engine::Text* spins = popup.Object(spinsText)->GetComponent<Engine::Text>();
        ASSERT_TRUE(popup.Press("Panel_Auto/Button_Start"));
        // The start is refused, so the popup stays open and the flash can be seen.
        EXPECT_TRUE(popup.page->GetSceneObject().ActiveSelf());
        // Tracks how close the text came to pure red. Red stays at 1, so the larger of green and
        // blue tells the distance: white gives 1 and pure red gives 0. The smallest value seen
        // over the flash is kept, because the text is white again at the end.
        float reddest = 1.0f;
        for (int i = 0; i < static_cast<int>(0.5f / FRAME); ++i) {
            session.engine.Step(FRAME);
            EXPECT_FLOAT_EQ(spins->color.r, 1.0f);
            reddest = std::min(reddest, std::max(spins->color.g, spins->color.b));
        }
        EXPECT_LT(reddest, 0.01f);
        EXPECT_EQ(spins->color, Engine::Color::White());

        ASSERT_TRUE(popup.Press(tab + "Button_Close"));
        EXPECT_FALSE(popup.page->GetSceneObject().ActiveSelf());
        // Closing resets the looks of the tabs, so no tab still appears pressed while the popup is
        // closed.
        for (const std::string& look : tabLooks()) EXPECT_EQ(look, "tab_normal");
    }
}

} // namespace

namespace {

TEST(CascadeHud, CountersHeldForTheLobbysFiveOfAKindPopupLogAndCountWhenStartedByHand)
{
    CascadeSession session("manual", Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef());
    ASSERT_TRUE(session.StartGame()) << session.error;
    auto& machine = *session.Machine();
    const int bet = machine.Bets()[0];
    // A small win, at most three times the bet: with a bet of 10, rewards from above 0 to 30 fit.
    // The search uses the machine's first bet for the same reason as the winner popup's search
    // does.
    const std::vector<int> stops = FindStops(
        [bet](const Standin::CascadeSpin& s) { return !s.scatterBonus && s.reward > 0 && s.reward <= 3 * bet; }, bet);
    ASSERT_FALSE(stops.empty());
    Standin::ScriptedSpin spin;
    spin.stops = stops;
    spin.sizes = SIZES;
    session.Script(spin);
    ASSERT_TRUE(session.SpinToEnd());
    // The game never asks the lobby for its five-of-a-kind popup, so nothing holds the counters.
    EXPECT_FALSE(machine.IsFiveOfAKindOpen());
    // Gives the game's own counters time to finish. If they were still running, they and the ones
    // started by hand below would write to the same label.
    session.engine.StepFrames(static_cast<int>(4.0f / FRAME), FRAME);
    const Hud hud = HudOf(session);
    const auto won = static_cast<long long>(machine.AccumulatedMoney());
    // The check that the label is below the win shortly after the restart needs a win above zero.
    ASSERT_GT(won, 0);
    EXPECT_EQ(hud.Text(hud.layout.win), std::to_string(won));

    // Nothing in the game starts them by hand (the lobby's popup is never asked for): a HUD of
    // the test's own over the game's page does, stepped as the game steps its own.
    Tarvolim::Cascade::CascadeHudContext context;
    // The context holds plain pointers into the session. The page is declared after the session
    // and is therefore destroyed first, which keeps these pointers valid for as long as the page
    // lives.
    context.engine = &session.engine;
    context.layout = &session.def.hud;
    context.machine = &machine;
    context.money = &session.Money();
    Tarvolim::Cascade::GameInterfacePage page;
    page.Init(context, *hud.page->Parent());
    page.Show();
    // The engine does not know this second page, so its update has to be called by hand after each
    // engine step. Stepping the engine alone would leave its counters standing still.
    const auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            session.engine.Step(FRAME);
            page.Update();
        }
    };
    // The capture has to exist before the counters start, because the lines looked for are written
    // during the call.
    Engine::LogCapture log;
    page.StartCountersManually();
    const std::string accumulated = fmt::format("{}", machine.AccumulatedMoney());
    EXPECT_TRUE(LogContains(log, "AccumulatedMoney: " + accumulated)) << LogText(log);
    EXPECT_TRUE(LogContains(log, "_prevTotalWin: ")) << LogText(log);
    step(3);
    // Three frames into a run of 1.5 s the label must still be below the win, which shows that the
    // count began again and the old number was not simply left standing.
    EXPECT_LT(std::stoll(hud.Text(hud.layout.win)), won);
    // Up over 1.5 s, then (this member) back to 0 into the total win, then the win again.
    step(static_cast<int>(3.2f / FRAME));
    EXPECT_EQ(hud.Text(hud.layout.win), std::to_string(won));
}

} // namespace

namespace {

TEST(CascadePopups, TheDisconnectionPopupIsMadeButNeverOpensAndItsOkOnlyLogs)
{
    using namespace Tarvolim::Ondrith::Common;
    CascadeSession session("disconnection", Tarvolim::WumbriHastel::WumbriHastelDef());
    ASSERT_TRUE(session.StartGame()) << session.error;
    const Hud hud = HudOf(session);
    const Hud front{hud.page->Parent(), hud.layout};
    Engine::SceneObject* view = front.Object("DisconnectionPopup");
    ASSERT_NE(view, nullptr);
    Engine::Button* ok = front.Object("DisconnectionPopup/Button_Ok")->GetComponent<Engine::Button>();
    ASSERT_NE(ok, nullptr);

    // A spin while the lobby has no connection waits for it; the popup stays closed.
    session.host.answers[DataType::ConnectStatus] = Payload{false};
    ASSERT_TRUE(session.Machine()->Run(true));
    session.engine.StepFrames(static_cast<int>(3.0f / FRAME), FRAME);
    EXPECT_TRUE(session.Machine()->IsSpinning());
    EXPECT_FALSE(view->ActiveSelf());
    {
        // The game's popup was never set up: its OK button does nothing of the popup's.
        Engine::LogCapture log;
        // Raised on the button directly. The popup is closed, so the press helper would refuse and
        // the handler, if there were one, would not be reached.
        ok->onClick.Raise();
        EXPECT_FALSE(LogContains(log, "Button1 click"));
    }

    // Set up by hand it opens on top, and its OK button only logs.
    Tarvolim::Cascade::DisconnectionPopup popup;
    // Connects this popup object to the view that is already in the scene, and that is what gives
    // the OK button its handler.
    popup.Init(*hud.page->Parent());
    popup.Show();
    EXPECT_TRUE(view->ActiveSelf());
    // An index one below the child count is the last place among the siblings, which is drawn on
    // top.
    EXPECT_EQ(view->GetTransform().GetSiblingIndex() + 1, hud.page->Parent()->ChildCount());
    Engine::LogCapture log;
    ASSERT_TRUE(front.Press("DisconnectionPopup/Button_Ok"));
    EXPECT_TRUE(LogContains(log, "Button1 click"));
    // The button logs and leaves the popup open. Closing it takes the explicit call below.
    EXPECT_TRUE(view->ActiveSelf());
    popup.Hide();
    EXPECT_FALSE(view->ActiveSelf());
}

// A player's press on the button at `path` under the front canvas; false when it is missing,
// hidden or off.
bool Press(CascadeSession& session, const std::string& path)
{
    // The path starts at the canvas here, so a HUD button needs the page's name in front of it,
    // while popup buttons start with the popup's own name.
    Engine::SceneObject* o = session.FrontObject(path);
    Engine::Button* button = o ? o->GetComponent<Engine::Button>() : nullptr;
    if (!button || !button->IsInteractable() || !o->ActiveInHierarchy()) return false;
    button->onClick.Raise();
    return true;
}

TEST(CascadePopups, ASecondMessageReplacesTheOpenOnesTextsAndOneOkClosesIt)
{
    for (const Member& m : Members()) {
        SCOPED_TRACE(m.name);
        CascadeSession session(std::string("message-") + m.name, m.def, AddClickClip);
        ASSERT_TRUE(session.StartGame()) << session.error;
        EXPECT_FALSE(session.ShownMessage().has_value()) << "the template has the popup closed";
        auto& machine = *session.Machine();

        // The buy-bonus popup's start with a balance below the price.
        session.Money().SetMoney(machine.CurrentBonusGamePrice() - 1.0, 0.0);
        const std::string buy = m.def.popups.buyBonus + "/Container/Panel_Main/Panel_Price/";
        const std::string buyKey = m.def.hud.page + "/" + m.def.hud.buyBonus;
        ASSERT_TRUE(Press(session, buyKey));
        ASSERT_TRUE(Press(session, buy + "Button_Start"));
        EXPECT_EQ(session.ShownMessage(), (CascadeSession::Message{"Buy Bonus", "Insufficient funds"}));
        EXPECT_TRUE(session.BodiesOf("bet").empty());
        Engine::SceneObject* popup = session.FrontObject(m.def.popups.info);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetTransform().GetSiblingIndex(), popup->GetTransform().Parent()->ChildCount() - 1);

        // Something drawn over it afterwards stays over it when the next message comes: autoplay
        // stopping on its loss limit after one losing spin.
        ASSERT_TRUE(Press(session, buyKey));
        // Read after the buy popup has moved, because moving a sibling to the end can shift the
        // indexes of the others. Taken earlier, the number might no longer be the message's place.
        const std::size_t place = popup->GetTransform().GetSiblingIndex();
        Engine::SceneObject* buyPopup = session.FrontObject(m.def.popups.buyBonus);
        ASSERT_TRUE(buyPopup->ActiveSelf());
        Standin::ScriptedSpin losing;
        losing.stops = FindStops([](const Standin::CascadeSpin& s) { return s.reward == 0 && !s.scatterBonus; });
        losing.sizes = SIZES;
        // Three losing spins are queued for three requested ones, so a stop that came too late
        // would show as further "play" requests instead of running out of script.
        for (int i = 0; i < 3; ++i) session.Script(losing);
        // The loss limit equals one total bet, so a single losing spin reaches it. The limit for a
        // single win is far out of reach, which leaves the loss as the reason to stop.
        ASSERT_TRUE(machine.StartAutoSpins(3, static_cast<float>(machine.TotalBet()), 1e9f));
        ASSERT_TRUE(session.RunUntil([&] { return !machine.AutoSpin() && machine.EndedSpinning(); }));
        EXPECT_EQ(session.BodiesOf("play").size(), 1u);
        EXPECT_EQ(
            session.ShownMessage(),
            (CascadeSession::Message{"Auto play information", "Auto play has stopped due to:\n- loss limit reached"}));
        // The second message reuses the open popup and does not bring it to the front. If it did,
        // it would cover the buy popup opened after it.
        EXPECT_EQ(popup->GetTransform().GetSiblingIndex(), place);
        EXPECT_GT(buyPopup->GetTransform().GetSiblingIndex(), place);
        ASSERT_TRUE(Press(session, buy + "Button_Cancel"));
        EXPECT_FALSE(buyPopup->ActiveSelf());

        // Two messages were shown but one OK is enough: the second replaced the first and nothing
        // was queued behind it.
        ASSERT_TRUE(Press(session, m.def.popups.info + "/Button_Ok"));
        EXPECT_FALSE(session.ShownMessage().has_value());
        EXPECT_EQ(session.Sound("Click") != nullptr, m.clicks);
    }
}

// The data bundle with the intro authored shown.
void IntroShown(const fs::path& data)
{
    const fs::path file = data / "prefabs/gameplay/ui/intropopup.json";
    std::stringstream text;
    // The input stream is a temporary and is closed at the end of this statement. That matters
    // because the next one opens the same file for writing and empties it, so the text must
    // already be in memory.
    text << std::ifstream(file).rdbuf();
    // Replaces the first match and leaves later ones alone, so objects further down the file keep
    // their own state. If nothing matched, the file would be written back unchanged and the test
    // would fail on the intro being hidden.
    std::ofstream(file) << std::regex_replace(text.str(), std::regex(R"("active": false)"), R"("active": true)",
                                              std::regex_constants::format_first_only);
}

TEST(CascadePopups, TheIntroCoversTheGameFromTheStartUntilContinueOnlyWhenAuthoredShown)
{
    for (const Member& m : Members()) {
        SCOPED_TRACE(m.name);
        {
            // In a scope of its own, so that this session and its engine are gone before the next
            // one is built with the unchanged data.
            CascadeSession session(std::string("intro-") + m.name, m.def, IntroShown);
            ASSERT_TRUE(session.StartGame()) << session.error;
            Engine::SceneObject* intro = session.FrontObject("IntroPopup");
            ASSERT_NE(intro, nullptr);
            EXPECT_TRUE(intro->ActiveInHierarchy());
            ASSERT_TRUE(Press(session, "IntroPopup/Button_Continue"));
            EXPECT_FALSE(intro->ActiveSelf());
            // A whole spin is played to show that the intro stays closed during normal play and
            // not just right after the press.
            ASSERT_TRUE(session.SpinToEnd());
            EXPECT_FALSE(intro->ActiveSelf()) << "nothing opens it again";
        }
        CascadeSession session(std::string("nointro-") + m.name, m.def);
        ASSERT_TRUE(session.StartGame()) << session.error;
        ASSERT_NE(session.FrontObject("IntroPopup"), nullptr);
        EXPECT_FALSE(session.FrontObject("IntroPopup")->ActiveSelf());
    }
}

} // namespace

namespace {

TEST(CascadePopups, OpeningTheInformationPopupWritesTheServersPayTableAndAFailedAskingIsAskedAgain)
{
    // One row per way the first request can go. The last field is the number of pay table requests
    // expected by the end: one when it was answered, two when the first failed and the opening
    // popup had to ask again.
    struct Case {
        const char* name;
        bool firstAskingFails;
        std::size_t askings;
    };
    const Case cases[] = {{"answered", false, 1u}, {"failed first", true, 2u}};
    for (const Member& m : Members())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(m.name) + ": " + c.name);
            // The row's index goes into the session's name, giving for example "paytable-wumbri0",
            // as the row names themselves contain spaces.
            CascadeSession session(std::string("paytable-") + m.name + std::to_string(&c - cases), m.def);
            ASSERT_TRUE(session.error.empty()) << session.error;
            if (c.firstAskingFails) {
                // Added before the game starts, because the game sends its first pay table request
                // without the popup being opened. Later, that request would already have been
                // answered.
                Standin::Fault fault;
                fault.kind = Standin::FaultKind::HttpStatus;
                fault.requestType = "getAvailableElements";
                session.standin.server->Faults().Add(fault);
            }
            ASSERT_TRUE(session.StartGame()) << session.error;
            ASSERT_TRUE(session.RunUntil([&] { return !session.BodiesOf("getAvailableElements").empty(); }));
            // The wait above ends when the request has arrived at the backend. These frames give
            // the answer, or the failure, time to get back to the game.
            session.engine.StepFrames(30);
            const Hud hud = HudOf(session);
            const Hud popup{hud.page->Parent()->Find(m.def.popups.gameInfo), hud.layout};
            ASSERT_NE(popup.page, nullptr);
            const std::string label = "ScrollView_Info/Viewport/Content/Image_Info1/Layer1Value/5";
            // Even with the answer already there, the label keeps its authored text. This shows
            // that the values are written on opening and not on arrival.
            EXPECT_EQ(popup.Text(label), "0"); // as authored until the popup opens

            ASSERT_TRUE(hud.Press(hud.layout.settings));
            ASSERT_TRUE(hud.Press(hud.layout.settingsMenu + "/Button_Info"));
            // The stand-in pays symbol 0 with 2 per tenth of the bet and count.
            ASSERT_TRUE(session.RunUntil([&] { return popup.Text(label) == "0.2"; }, 600));
            EXPECT_EQ(popup.Text("ScrollView_Info/Viewport/Content/Image_Info1/Layer1Value/7"), "0.6");
            // Counted after the labels are right, so it also proves that opening the popup does
            // not ask again when the table is already known.
            EXPECT_EQ(session.BodiesOf("getAvailableElements").size(), c.askings);
        }
}

TEST(CascadePopups, ThePopupsOwnAutoTabSetsOnlyTheSpinsAgainAndKeepsTheLimitsChosen)
{
    for (const Member& m : Members()) {
        SCOPED_TRACE(m.name);
        CascadeSession session(std::string("autotab-") + m.name, m.def);
        ASSERT_TRUE(session.StartGame()) << session.error;
        const Hud hud = HudOf(session);
        const Hud popup{hud.page->Parent()->Find(m.def.popups.gameInfo), hud.layout};
        ASSERT_NE(popup.page, nullptr);
        const int bet = session.Machine()->TotalBet();
        const std::string row = "/" + m.def.popups.autoplayRow + "/";
        const std::string spins = "Panel_Auto/Panel_NumberSpins" + row;
        const std::string loss = "Panel_Auto/Panel_LossLimit" + row;
        const std::string single = "Panel_Auto/Panel_SingleWinLimit" + row;

        ASSERT_TRUE(hud.Press(hud.layout.autoplay));
        // The spins are set first because the loss limit reads "0" as long as no number of spins
        // is chosen. Two presses give 10, in steps of 5.
        ASSERT_TRUE(popup.Press(spins + "Button_Increase"));
        ASSERT_TRUE(popup.Press(spins + "Button_Increase"));
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(popup.Press(loss + "Button_Increase"));
        ASSERT_TRUE(popup.Press(single + "Button_Increase"));
        EXPECT_EQ(popup.Text(spins + "Text_AutoSpinsValue"), "10");
        // With a total bet of 10, three presses give a loss limit of 60 and one press gives a
        // single win limit of 5000. Both texts scale with the bet.
        EXPECT_EQ(popup.Text(loss + "Text_LossLimitValue"), std::to_string(bet * 3 * 2));
        EXPECT_EQ(popup.Text(single + "Text_SingleWinLimit"), std::to_string(bet * 500));

        // The tab: spins not set, the loss limit's choice counts as nothing without spins, the
        // single win as chosen.
        ASSERT_TRUE(popup.Press(m.def.popups.gameInfoTabs + "/Button_Auto"));
        EXPECT_EQ(popup.Text(spins + "Text_AutoSpinsValue"), "Please Set");
        EXPECT_EQ(popup.Text(loss + "Text_LossLimitValue"), "0");
        EXPECT_EQ(popup.Text(single + "Text_SingleWinLimit"), std::to_string(bet * 500));
        ASSERT_TRUE(popup.Press(spins + "Button_Increase"));
        // The first step from the unset state gives 5. With spins chosen again, the loss limit
        // text changes from "0" to asking for a choice, which shows that it depends on the spins.
        EXPECT_EQ(popup.Text(spins + "Text_AutoSpinsValue"), "5");
        EXPECT_EQ(popup.Text(loss + "Text_LossLimitValue"), "Please Set");

        // The HUD's autoplay button sets everything again.
        ASSERT_TRUE(popup.Press(m.def.popups.gameInfoTabs + "/Button_Close"));
        ASSERT_TRUE(hud.Press(hud.layout.autoplay));
        // Back at 100 times the bet, the value before the one press above raised it to 500 times.
        // The tab inside the popup left that choice standing, while this button resets it.
        EXPECT_EQ(popup.Text(single + "Text_SingleWinLimit"), std::to_string(bet * 100));
    }
}

// A balance change alone, with no spin tried, shows the no-balance panel exactly while the balance
// does not cover the total bet, and each change that leaves it shown asks the lobby to close its
// banner.
TEST(CascadeHud, ABalanceChangeShowsTheNoBalancePanelExactlyWhileTheBetIsNotCoveredAndClosesTheLobbysBanner)
{
    using Tarvolim::Ondrith::Common::DataType;
    for (const Member& m : Members()) {
        SCOPED_TRACE(m.name);
        CascadeSession session(std::string("nobalance-") + m.name, m.def);
        ASSERT_TRUE(session.StartGame()) << session.error;
        const Hud hud = HudOf(session);
        auto& machine = *session.Machine();
        const auto noBalance = [&] { return hud.Object(hud.layout.noBalance)->ActiveInHierarchy(); };
        const auto closes = [&] { return session.host.RequestsOf(DataType::CloseGameInfoPopup).size(); };
        ASSERT_NE(hud.Object(hud.layout.noBalance), nullptr);
        EXPECT_FALSE(noBalance());
        // Starting the game may already have sent such requests, so the steps count from here.
        const std::size_t before = closes();
        const double bet = machine.TotalBet();
        // The first step uses the bet minus one and the second half the bet rounded down. A bet
        // above 1 keeps the first above zero and both below the bet.
        ASSERT_GT(bet, 1.0);

        struct Step {
            const char* name;
            double balance;
            bool shown;
            std::size_t closesSoFar; // banner closings asked for since the first step
        };
        // For a total bet of 10 the balances are 9, 5, 10, 0 and 100. The panel shows for 9, 5 and
        // 0, and an equal balance counts as covered. The closings go up at just those three steps:
        // 1, 2, 2, 3, 3. The second step matters because the panel is already open there and the
        // lobby is asked again all the same.
        const Step steps[] = {
            {"below the bet", bet - 1.0, true, 1},   {"still below it, asked again", std::floor(bet / 2.0), true, 2},
            {"exactly the bet", bet, false, 2},      {"nothing at all", 0.0, true, 3},
            {"above the bet", bet * 10.0, false, 3},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            session.Money().SetMoney(s.balance, 0.0);
            EXPECT_EQ(hud.Text(hud.layout.balance), fmt::format("{}", static_cast<long long>(s.balance)));
            // Checked before a frame is stepped, so the panel has to follow the balance change
            // itself. The repeat after one frame catches an update that would turn it back.
            EXPECT_EQ(noBalance(), s.shown);
            EXPECT_EQ(closes() - before, s.closesSoFar);
            session.engine.Step(FRAME);
            EXPECT_EQ(noBalance(), s.shown) << "a frame later";
        }
        EXPECT_FALSE(machine.IsSpinning());
        EXPECT_TRUE(session.BodiesOf("play").empty()) << "no spin was tried";
    }
}

TEST(CascadeHud, APurchaseInTheLobbyOrAJackpotWinCountsTheTotalWinToTheServersValue)
{
    struct Case {
        const char* name;
        bool jackpot;
    };
    const Case cases[] = {{"purchase", false}, {"jackpot", true}};
    // The reels lose, so a jackpot spin adds nothing of its own and the change of the total win
    // can be put down to the server's value.
    const std::vector<int> losing =
        FindStops([](const Standin::CascadeSpin& s) { return s.reward == 0 && !s.scatterBonus; });
    for (const Member& m : Members())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(m.name) + ": " + c.name);
            CascadeSession session(std::string("totalwin-") + m.name + c.name, m.def);
            ASSERT_TRUE(session.StartGame()) << session.error;
            const Hud hud = HudOf(session);
            const std::string before = hud.Text(hud.layout.totalWin);
            // Changes the player's record on the backend behind the game's back. The game can
            // learn of it only by asking, which the purchase event or the jackpot has to bring
            // about.
            session.standin.server->State().With(
                [](Standin::StateData& d) { d.FindByCode("11000001")->winBalance += 700; });
            if (c.jackpot) {
                Standin::ScriptedSpin spin;
                spin.stops = losing;
                spin.sizes = SIZES;
                spin.jackpotWon = Standin::Jackpot{2, 350};
                session.Script(spin);
                // The spin has to end before the jackpot's effect on the total is waited for. The
                // purchase case needs no spin: raising the event is enough.
                ASSERT_TRUE(session.SpinToEnd());
            } else {
                Tarvolim::Ondrith::Common::GameHolderTool::SetGameAction(
                    Tarvolim::Ondrith::Common::EventType::PurchaseSuccess);
            }
            // Waits for the stored money, not for the label. The label counts towards that value
            // afterwards, so it gets four more seconds before it is read.
            ASSERT_TRUE(session.RunUntil([&] {
                return session.Money().TotalWinMoney() == static_cast<double>(session.StandinPlayer().winBalance);
            }));
            for (int i = 0; i < 60 * 4; ++i) session.engine.Step(FRAME);
            // Proves that the label moved. Without this, a label that already matched would pass
            // without any counting.
            EXPECT_NE(hud.Text(hud.layout.totalWin), before);
            EXPECT_EQ(hud.Text(hud.layout.totalWin), fmt::format("{:.2f}", session.Money().TotalWinMoney()));
        }
}

} // namespace

// The settings menu shows one sound key: the sound key while the game plays sound, the muted key
// while the lobby's volume (read back after each press) is 0.
TEST(CascadeHud, TheSettingsMenuShowsTheSoundKeyOrTheMutedKeyAsTheLobbysVolumeSays)
{
    for (const Member& m : Members()) {
        SCOPED_TRACE(m.name);
        CascadeSession session(std::string("sound-keys-") + m.name, m.def);
        ASSERT_TRUE(session.StartGame()) << session.error;
        const Hud hud = HudOf(session);
        ASSERT_NE(hud.page, nullptr);
        const std::string sound = hud.layout.settingsMenu + "/Button_Sound";
        const std::string muted = hud.layout.settingsMenu + "/Button_SoundMuted";
        using namespace Tarvolim::Ondrith::Common;
        // Reads the key's own flag and not that of its parents, so it works before the settings
        // menu has been opened.
        const auto shows = [&](const std::string& path) { return hud.Object(path)->ActiveSelf(); };
        EXPECT_TRUE(shows(sound));
        EXPECT_FALSE(shows(muted));
        // Set before the press, because the game reads the lobby's volume back right after it and
        // shows the key by that answer, not by which key was pressed.
        session.host.answers[DataType::Sound] = Payload{0.0f};
        // The keys sit inside the settings menu and cannot be pressed while it is closed. The menu
        // stays open after the sound key, so the muted key below needs no second opening.
        ASSERT_TRUE(hud.Press(hud.layout.settings));
        ASSERT_TRUE(hud.Press(sound));
        EXPECT_FALSE(shows(sound));
        EXPECT_TRUE(shows(muted));
        // A volume above zero brings the sound key back. The two keys are checked as a pair each
        // time, so showing both or neither fails.
        session.host.answers[DataType::Sound] = Payload{0.2f};
        ASSERT_TRUE(hud.Press(muted));
        EXPECT_TRUE(shows(sound));
        EXPECT_FALSE(shows(muted));
    }
}
