// The shamrock rope bonus, from the server's catch through the boss's states, the seat's taps,
// the server's hits and the relayed pulls, to its end; driven by the ends of the boss's sprite
// animations and the view's animation events.

#include "games/fish/play/bonuses/RopeBonus.h"
#include "games/fish/play/bonuses/ShamrockBonus.h"
#include "games/fish/play/bonuses/testing/RopeRig.h"
#include "games/fish/play/effects/RopeBonusVFX.h"
#include "games/fish/play/objects/InteractableObjectBossShamrock.h"
#include "games/fish/play/seats/Weapon.h"
#include "games/fish/play/testing/SeatView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using Networking::BossType;
using Testing::RopeRig;

struct ShamrockRig : RopeRig {
    ShamrockRig() { boss = dynamic_cast<InteractableObjectBossShamrock*>(CreateBoss(BossType::Shamrock)); }
    ShamrockBonus* Bonus(const char* id = "rope") const
    {
        return dynamic_cast<ShamrockBonus*>(rig.bonuses.FindBonusById(id));
    }
    bool RunUntil(const std::function<bool()>& done, float seconds = 10.0f)
    {
        for (float t = 0.0f; t < seconds; t += Testing::BonusesRig::FRAME) {
            if (done()) return true;
            rig.Frame();
        }
        return done();
    }
    std::string State() const { return boss->CurrentState() ? boss->CurrentState()->name : ""; }
    std::string Text(const char* path) const
    {
        Engine::SceneObject* part = Part("Shamrock", path);
        return part ? Testing::EffectsRig::TextOf(*part) : "<none>";
    }
    bool Shown(const char* path) const
    {
        Engine::SceneObject* part = Part("Shamrock", path);
        return part && part->ActiveSelf();
    }
    // The rope is tied once the lasso has landed: its line shows.
    bool Tied() const { return Shown("Rope_Line"); }
    // The bonus has ended: the level's music is back.
    bool Ended() const { return music.size() == 2u && music.back(); }
    // The rainbows a hit or a pull leaves on the `index`-th shamrock view (in the order they came).
    int Rainbows(std::size_t index) const
    {
        const auto views = rig.effects.Spawned("Shamrock");
        if (index >= views.size()) return -1;
        int count = 0;
        const Engine::Transform& view = views[index]->GetTransform();
        for (std::size_t i = 0; i < view.ChildCount(); ++i) {
            const Engine::SceneObject& child = view.GetChild(i)->GetSceneObject();
            count += child.Name() == "RainbowVFX(Clone)" && !child.IsDestroyed();
        }
        return count;
    }
    void Hit(const nlohmann::json& data = nlohmann::json::object()) { rig.Server("PowerupInteractHit", data); }
    void MadnessPanelEnds()
    {
        Engine::AnimationEvent event;
        event.functionName = "OnAnimationEventWithParam";
        event.parameter = Engine::AnimationEventParameter::String;
        event.stringParameter = "MadnessAnimationEnd";
        Engine::SendAnimationEvent(*Part("Shamrock", "Panel_Madness"), event);
    }

    InteractableObjectBossShamrock* boss = nullptr;
};

TEST(ShamrockBonus, TheLastNormalHitWithoutMadnessLetsTheShamrockEscape)
{
    ShamrockRig s;
    ASSERT_NE(s.boss, nullptr);
    Player& local = *s.rig.effects.local->player;
    s.Catch("ShamrockBonus", 1, 2, 0, 1.0, 2.0);
    ShamrockBonus* bonus = s.Bonus();
    ASSERT_NE(bonus, nullptr);
    ASSERT_NE(s.View("Shamrock"), nullptr);
    EXPECT_EQ(s.boss->bonusObject, bonus);
    EXPECT_EQ(s.State(), "CatchToRun");
    EXPECT_LT(s.boss->Transform()->LocalScale().x, 0.0f);
    EXPECT_TRUE(s.Shown("Tap_Preview"));
    EXPECT_EQ(s.Text("Banner/Image_BetBackground/Text_Number"), "10");
    EXPECT_TRUE(local.ActiveWeapon()->Locked());
    EXPECT_EQ(s.Played("ShamrockCatchBG"), 1);
    EXPECT_EQ(s.backgroundEvents, std::vector<bool>{true}) << "the level lights up for the catch";

    // The lasso 1.344 s after the catch; the rope is tied when it lands.
    s.rig.Run(1.3f);
    EXPECT_FALSE(s.Shown("Rope"));
    s.rig.Run(0.1f);
    EXPECT_TRUE(s.Shown("Rope"));
    ASSERT_TRUE(s.RunUntil([&] { return s.Tied(); }, 0.6f));

    s.Hit();
    EXPECT_EQ(s.Rainbows(0), 1) << "a hit counted";
    EXPECT_EQ(s.Played("ShamrockEscape"), 0);
    EXPECT_NE(s.State().rfind("Escape", 0), 0u) << "one hit left: no escape yet";
    s.Hit();
    EXPECT_EQ(s.Rainbows(0), 2);
    const std::string escape = s.State();
    EXPECT_TRUE(escape == "EscapeLeft" || escape == "EscapeRight") << escape;
    // The results come when the catch animation ends, not before.
    EXPECT_FALSE(s.Shown("Panel_GettingAway"));
    s.rig.Run(0.55f);
    EXPECT_TRUE(s.Shown("Panel_GettingAway"));
    EXPECT_TRUE(s.Shown("Banner/Image_Plate/Text_NumberGold"));
    EXPECT_EQ(s.Text("Banner/Image_Plate/Text_NumberGold"), "200");
    EXPECT_EQ(s.Played("BuffaloWinEscaped"), 1);
    EXPECT_TRUE(s.Shown("Banner/BasicWin"));
    s.rig.Run(0.85f);
    EXPECT_FALSE(s.Shown("Tap_Preview"));

    // It leaves the field in 2 s, fades 1 s, and the bonus ends.
    ASSERT_TRUE(s.RunUntil([&] { return s.Ended(); }, 3.0f));
    EXPECT_FALSE(local.ActiveWeapon()->Locked());
    EXPECT_TRUE(s.taps.empty());
    EXPECT_EQ(s.music, (std::vector<bool>{false, true}));
    EXPECT_EQ(s.backgroundEvents, (std::vector<bool>{true, false}));
    EXPECT_EQ(s.rig.objects.controller.FindIObjectBoss(RopeRig::BOSS_ID), nullptr);
    EXPECT_EQ(s.View("Shamrock"), nullptr);
    s.rig.Server("BonusDisposed", {{"id", "rope"}});
    EXPECT_EQ(s.rig.bonuses.FindBonusById("rope"), nullptr);
    EXPECT_DOUBLE_EQ(Testing::ShownWinBalance(local), 0.0);
}

TEST(ShamrockBonus, EveryThirdAcceptedPullWaitsLonger)
{
    ShamrockRig s;
    s.Catch("ShamrockBonus", 1, 5, 0, 1.0, 5.0);
    ASSERT_TRUE(s.RunUntil([&] { return s.Tied(); }));
    const float waits[] = {1.0f, 1.0f, 1.6f, 1.0f};
    for (int pull = 0; pull < 4; ++pull) {
        s.Tap();
        ASSERT_EQ(s.Sent("PowerupInteract"), pull + 1) << pull;
        // A tap in the cooldown flashes the rope's light and sends nothing.
        s.rig.Run(0.5f);
        s.Tap();
        EXPECT_TRUE(s.Shown("Rope_Line/RopeLight"));
        EXPECT_EQ(s.Sent("PowerupInteract"), pull + 1) << pull;
        // Nor does one just before the wait is over.
        s.rig.Run(waits[pull] - 0.5f - 0.05f);
        s.Tap();
        EXPECT_EQ(s.Sent("PowerupInteract"), pull + 1) << pull;
        s.rig.Run(0.1f);
    }
    EXPECT_FALSE(s.rig.effects.Spawned("SmokeVFX").empty());
    EXPECT_NE(s.Part("Shamrock", "RainbowVFX(Clone)"), nullptr);
}

TEST(ShamrockBonus, ATapInTheRightToLeftRunFallsForwardRightAnyOtherLeftOrBack)
{
    ShamrockRig s;
    s.Catch("ShamrockBonus", 1, 5, 0, 1.0, 5.0);
    // Tied after the first second's cooldown.
    ASSERT_TRUE(s.RunUntil([&] { return s.Tied(); }));
    ASSERT_EQ(s.State(), "CatchToRun");
    s.Tap();
    ASSERT_EQ(s.Sent("PowerupInteract"), 1);
    EXPECT_TRUE(s.State() == "FallFrontLeft" || s.State() == "FallBackLeft") << s.State();
    // The next pull a second later, in the run from right to left.
    float since = 0.0f;
    ASSERT_TRUE(s.RunUntil([&] {
        since += Testing::BonusesRig::FRAME;
        return s.State() == "RunRightToLeft" && since > 1.0f + Testing::BonusesRig::FRAME;
    }));
    s.Tap();
    ASSERT_EQ(s.Sent("PowerupInteract"), 2);
    EXPECT_EQ(s.State(), "FallFrontRight");
}

TEST(ShamrockBonus, MadnessThrowsThePotAndEachSpellCountsAMadnessHitUntilVictory)
{
    ShamrockRig s;
    s.Catch("ShamrockBonus", 1, 1, 2, 1.0, 3.0);
    ASSERT_TRUE(s.RunUntil([&] { return s.Tied(); }));
    s.Hit();
    EXPECT_EQ(s.State(), "Pull") << "the madness starts";
    // No tap within 3 s: the bag is thrown.
    s.rig.Run(2.9f);
    EXPECT_EQ(s.State(), "Pull");
    s.rig.Run(0.2f);
    EXPECT_EQ(s.State(), "ThrowBag");
    s.rig.Run(0.55f);
    EXPECT_EQ(s.Played("ShamrocksTreat"), 1);
    EXPECT_TRUE(s.Shown("MoneyBag"));
    EXPECT_TRUE(s.Shown("Panel_Madness"));
    EXPECT_FALSE(s.Shown("Tap_Preview"));
    // The pot reaches the seat after 2.5 s and the rope tears.
    s.rig.Run(2.6f);
    EXPECT_FALSE(s.Shown("Rope_Line"));
    // Taps no longer count.
    s.Tap();
    EXPECT_EQ(s.Sent("PowerupInteract"), 0);

    s.MadnessPanelEnds();
    EXPECT_FALSE(s.Shown("Panel_Madness"));
    EXPECT_EQ(s.State(), "StandUpAndSpell");
    // Stand up 1 s, then a spell: its hit 0.3 s into its last animation, 2.3 s in.
    s.rig.Run(1.0f + 2.2f);
    EXPECT_NE(s.Text("SmashCounter/Text_Smash"), "1") << "no madness hit yet";
    s.rig.Run(0.2f);
    EXPECT_EQ(s.Text("SmashCounter/Text_Smash"), "1");
    EXPECT_TRUE(s.Shown("SmashCounter/Image_Background"));
    EXPECT_NE(s.State(), "Victory");
    ASSERT_TRUE(s.RunUntil([&] { return s.Text("SmashCounter/Text_Smash") == "2"; }, 2.6f));
    EXPECT_EQ(s.State(), "Victory");
    EXPECT_EQ(s.Played("Congratz"), 1);
    EXPECT_EQ(s.Text("Banner/Image_Plate/Text_NumberGold"), "300");
    EXPECT_TRUE(s.Shown("Banner/BigWin"));
    // 3 s of celebration, 1 s of fading, and the end.
    s.rig.Run(3.9f);
    EXPECT_FALSE(s.Ended());
    ASSERT_TRUE(s.RunUntil([&] { return s.Ended(); }, 0.5f));
    EXPECT_EQ(s.View("Shamrock"), nullptr);
}

TEST(ShamrockBonus, ATapInTheMadnessStartPullsWithOneHand)
{
    ShamrockRig s;
    s.Catch("ShamrockBonus", 1, 1, 2, 1.0, 3.0);
    ASSERT_TRUE(s.RunUntil([&] { return s.Tied(); }));
    s.Hit();
    s.rig.Run(1.0f);
    s.Tap();
    EXPECT_EQ(s.Sent("PowerupInteract"), 1);
    EXPECT_EQ(s.State(), "PullOneHand");
    s.rig.Run(1.5f);
    s.Tap();
    EXPECT_EQ(s.Sent("PowerupInteract"), 1);
}

TEST(ShamrockBonus, HitsAndRelayedPullsReachOnlyTheirOwnSeatsShamrock)
{
    ShamrockRig s;
    s.CreateBoss(BossType::Shamrock, RopeRig::BOSS_ID + 1, "rope2");
    s.Catch("ShamrockBonus", 1, 5, 0, 1.0, 5.0);
    s.Catch("ShamrockBonus", 3, 5, 0, 1.0, 5.0, "rope2");
    ShamrockBonus* mine = s.Bonus();
    ShamrockBonus* theirs = s.Bonus("rope2");
    ASSERT_TRUE(mine && theirs);
    // Both tied (each view's rope line shows), after the first second's cooldown.
    const auto tied = [&](std::size_t index) {
        const auto views = s.rig.effects.Spawned("Shamrock");
        const Engine::Transform* line = index < views.size() ? views[index]->GetTransform().Find("Rope_Line") : nullptr;
        return line && line->GetSceneObject().ActiveSelf();
    };
    ASSERT_TRUE(s.RunUntil([&] { return tied(0) && tied(1); }));
    ASSERT_EQ(s.Rainbows(0), 0);
    ASSERT_EQ(s.Rainbows(1), 0);

    s.Hit({{"playerId", 3}});
    EXPECT_EQ(s.Rainbows(0), 0);
    EXPECT_EQ(s.Rainbows(1), 1);
    // A hit that names no seat is counted once, by the first running shamrock.
    s.Hit();
    EXPECT_EQ(s.Rainbows(0), 1);
    EXPECT_EQ(s.Rainbows(1), 1);

    // A pull relayed for a seat pulls that seat's shamrock alone.
    for (const int seat : {1, 2}) {
        s.rig.Server("PowerupInteract", {{"playerId", seat}});
        EXPECT_EQ(s.Rainbows(0), 1) << seat;
        EXPECT_EQ(s.Rainbows(1), 1) << seat;
    }
    s.rig.Server("PowerupInteract", {{"playerId", 3}});
    EXPECT_EQ(s.Rainbows(1), 2);
    EXPECT_EQ(s.Rainbows(0), 1);
    // Its cooldown: a second relay at once pulls nothing.
    s.rig.Server("PowerupInteract", {{"playerId", 3}});
    EXPECT_EQ(s.Rainbows(1), 2);
    // A relayed pull is not sent again.
    EXPECT_EQ(s.Sent("PowerupInteract"), 0);
}

// A rope bonus whose seat stops playing it (its player no longer pulls, or has left) cannot go
// on: once the server has ended it (BonusDisposed) it runs 10 s more, then shows the seat's total
// in gold and ends, its boss gone with it. Both rope bosses.
TEST(RopeBonus, OneWhoseSeatStopsPlayingEndsTenSecondsAfterTheServersEnd)
{
    struct Kind {
        BossType boss;
        const char* message;
        const char* view;
    };
    for (const Kind kind :
         {Kind{BossType::Shamrock, "ShamrockBonus", "Shamrock"}, Kind{BossType::Buffalo, "BuffaloBonus", "Buffalo"}}) {
        SCOPED_TRACE(kind.message);
        RopeRig r;
        ASSERT_NE(r.CreateBoss(kind.boss), nullptr);
        r.Catch(kind.message, 3, 2, 1, 1.0, 3.0);
        ASSERT_NE(dynamic_cast<RopeBonus*>(r.rig.bonuses.FindBonusById("rope")), nullptr);
        ASSERT_NE(r.View(kind.view), nullptr);
        r.rig.Run(5.0f);
        r.rig.Server("BonusDisposed", {{"id", "rope"}});
        r.rig.Run(RopeBonus::END_AFTER_THE_SERVER - 0.1f);
        Engine::SceneObject* gold = r.Part(kind.view, "Banner/Image_Plate/Text_NumberGold");
        ASSERT_NE(gold, nullptr);
        // Not ended yet: the level's music waits for it.
        ASSERT_EQ(r.music, std::vector<bool>{false}) << "it waits for its seat";
        r.rig.Run(0.2f);
        EXPECT_EQ(Testing::EffectsRig::TextOf(*gold), "300");
        r.rig.Run(4.0f);
        EXPECT_EQ(r.rig.bonuses.FindBonusById("rope"), nullptr);
        EXPECT_EQ(r.rig.objects.controller.FindIObjectBoss(RopeRig::BOSS_ID), nullptr);
        EXPECT_EQ(r.View(kind.view), nullptr);
    }
}

TEST(RopeBonusVFX, ATopSeatsBannerTurnsItsWinMovesAndPlainWinsCountUpBeforeTheGold)
{
    struct Case {
        Networking::BonusType type;
        const char* view;
        float basicObjectY, basicBannerY;
    };
    for (const Case c : {Case{Networking::BonusType::ShamrockBonus, "Shamrock", 200.0f, -100.0f},
                         Case{Networking::BonusType::BuffaloBonus, "Buffalo", 180.0f, -180.0f}}) {
        RopeRig s;
        const Data::BonusInfo* info = s.rig.effects.data.GetBonusInfoByType(c.type);
        auto* vfx = dynamic_cast<RopeBonusVFX*>(s.rig.effects.vfx.PlayBonusVFX(
            c.type, info->GetVFXInfoByType(Data::VFXInfo::VFXType::Default), {}, nullptr, {}, nullptr));
        ASSERT_NE(vfx, nullptr) << c.view;
        vfx->SetBanner({300.0f, 900.0f, 0.0f}, true, true, 20);
        Engine::SceneObject* banner = s.Part(c.view, "Banner");
        EXPECT_FLOAT_EQ(banner->GetTransform().LocalEulerAngles().z, 180.0f) << c.view;
        EXPECT_FLOAT_EQ(s.Part(c.view, "Banner/Image_Plate/Text_Number")->GetTransform().LocalEulerAngles().z, 180.0f);
        EXPECT_EQ(Testing::EffectsRig::TextOf(*s.Part(c.view, "Banner/Image_BetBackground/Text_Number")), "20");

        const char* plain = "Banner/Image_Plate/Text_Number";
        for (const char* shown : {"150", "300", "450"}) {
            vfx->RefreshBannerWonValue(150, false);
            s.rig.Run(1.6f);
            EXPECT_EQ(Testing::EffectsRig::TextOf(*s.Part(c.view, plain)), shown) << c.view;
        }
        vfx->RefreshBannerWonValue(450, true);
        EXPECT_FALSE(s.Part(c.view, plain)->ActiveSelf());
        EXPECT_EQ(Testing::EffectsRig::TextOf(*s.Part(c.view, "Banner/Image_Plate/Text_NumberGold")), "450");

        vfx->SetWinObject(true, false, s.rig.effects.other->player.get());
        Engine::SceneObject* basic = s.Part(c.view, "Banner/BasicWin");
        EXPECT_TRUE(basic->ActiveSelf());
        EXPECT_FLOAT_EQ(basic->GetTransform().LocalPosition().y, c.basicObjectY) << c.view;
        EXPECT_FLOAT_EQ(basic->GetTransform().LocalEulerAngles().z, 180.0f);
        s.rig.Run(1.1f);
        EXPECT_FLOAT_EQ(banner->GetTransform().LocalPosition().y, 900.0f + c.basicBannerY) << c.view;
    }
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
