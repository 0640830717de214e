// The laser, the drill and the firestorm: from the server's action through the seat's bonus
// weapon (the weapon change there and back) and its shots to the end of the bonus, with the
// seat's controls locked meanwhile; boosts and expiries count only for their own seat.

#include "games/fish/play/bonuses/FirestormBonus.h"
#include "engine/anim/testing/AnimatorTestAccess.h"
#include "games/fish/play/bonuses/testing/WeaponBonusesRig.h"
#include "games/fish/play/seats/Weapons.h"

#include <gtest/gtest.h>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using Networking::BonusType;
using Networking::WeaponType;
using Testing::WeaponBonusesRig;

constexpr const char* INCREASE_BET = "Container/[UI]/Panel_Bets/Panel_Main/Button_IncreaseBet";
constexpr const char* LOCK_ON = "Container/[UI]/Panel_WeaponSettings/Button_LockOnSettings";
constexpr const char* ROCKET_GUN = "Container/[Weapons]/RocketGun";

struct SeatState {
    bool betButtons;
    bool settings;
    bool rocketGun;
};

SeatState StateOf(Testing::SeatRig& seat)
{
    return {seat.ControlAt<Helpers::SpriteRendererButton>(INCREASE_BET).interactable,
            seat.ControlAt<Helpers::SpriteRendererButton>(LOCK_ON).interactable, seat.Shown(ROCKET_GUN)};
}

void ExpectLocked(Testing::SeatRig& seat, bool locked, const char* when)
{
    const SeatState state = StateOf(seat);
    EXPECT_EQ(state.betButtons, !locked) << when;
    EXPECT_EQ(state.settings, !locked) << when;
    EXPECT_EQ(state.rocketGun, !locked) << when;
}

std::string WinBalance(Testing::SeatRig& seat)
{
    return seat.seat->GetTransform()
        .Find("Container/[UI]/Panel_TwoWalletsBalance/Panel_TotalWin/Text_TotalWinValue")
        ->GetSceneObject()
        .GetComponent<Engine::Text>()
        ->text;
}

TEST(LaserBonus, TheSeatsLaserShotEndsTheBonusFourSecondsLaterAndGivesTheControlsBack)
{
    WeaponBonusesRig rig;
    rig.objects.Create(7, Testing::SMALL);
    rig.Create("laser", BonusType::Laser, 7);
    const std::string balance = WinBalance(*rig.effects.local);
    rig.Message("LaserBonusAction", {{"id", "laser"}, {"playerId", 1}});
    Bonus* laser = rig.bonuses.FindBonusById("laser");
    ASSERT_TRUE(laser && laser->IsActive);
    EXPECT_EQ(rig.Played("DrillInstallationProcess"), 1);
    ExpectLocked(*rig.effects.local, true, "after the action");
    ExpectLocked(*rig.effects.other, false, "the other seat");
    // The weapon picture flies from the fish to the seat and goes.
    ASSERT_EQ(rig.effects.Spawned("AtlasBasedImage_BonusBanner").size(), 1u);

    // The server gives the seat its laser; the countdown shoots it after 10 s.
    rig.WeaponChanged(1, WeaponType::Laser);
    rig.Message("LaserShoot", {{"playerId", 3}, {"type", "Laser"}, {"totalWin", 1.0}});
    // That seat's laser draws its own beam, which ends at its frame animation's loop point.
    ASSERT_EQ(rig.effects.Spawned("LaserBeam").size(), 1u);
    rig.effects.Spawned("LaserBeam")[0]
        ->GetComponentInChildren<Helpers::AnimationSequence>(true)
        ->LoopPointReachedEvent.Raise();
    rig.Run(5.0f);
    EXPECT_TRUE(rig.effects.Spawned("LaserBeam").empty());
    EXPECT_TRUE(laser->IsActive) << "another seat's shot ends nothing";
    EXPECT_TRUE(rig.effects.Spawned("AtlasBasedImage_BonusBanner").empty());
    rig.Run(5.1f);
    ASSERT_EQ(rig.effects.local->Sent("WeaponShoot").size(), 1u);
    EXPECT_EQ(rig.effects.local->Sent("WeaponShoot")[0]["weaponType"], "Laser");
    rig.Message("LaserShoot", {{"playerId", 1}, {"type", "Laser"}, {"totalWin", 2.5}});
    // The beam is laid from the shoot point, nine times its template's size.
    ASSERT_EQ(rig.effects.Spawned("LaserBeam").size(), 1u);
    Engine::SceneObject* beam = rig.effects.Spawned("LaserBeam")[0];
    EXPECT_FLOAT_EQ(beam->GetTransform().LocalScale().x, 9.0f);
    beam->GetComponentInChildren<Helpers::AnimationSequence>(true)->LoopPointReachedEvent.Raise();
    rig.Frame();
    EXPECT_TRUE(rig.effects.Spawned("LaserBeam").empty());

    rig.Run(3.9f);
    ExpectLocked(*rig.effects.local, true, "3.9 s after the shot");
    rig.Run(0.2f);
    ExpectLocked(*rig.effects.local, false, "4 s after the shot");
    // Back to the cannon: the bonus's weapon lock ends with the change.
    rig.WeaponChanged(1, WeaponType::Cannon);
    EXPECT_FALSE(rig.effects.local->player->ActiveWeapon()->Locked());
    rig.Server("BonusDisposed", {{"id", "laser"}});
    rig.Run(3.6f);
    EXPECT_EQ(rig.bonuses.FindBonusById("laser"), nullptr);
    // The total reaches the seat through the server's WonAmount, never through the bonus.
    EXPECT_EQ(WinBalance(*rig.effects.local), balance);
}

TEST(LaserBonus, AnActionForAnUnknownSeatLeavesTheBonusWaiting)
{
    WeaponBonusesRig rig;
    rig.objects.Create(7, Testing::SMALL);
    rig.Create("laser", BonusType::Laser, 7);
    rig.Message("LaserBonusAction", {{"id", "laser"}, {"playerId", 2}});
    EXPECT_FALSE(rig.bonuses.FindBonusById("laser")->IsActive);
    EXPECT_TRUE(rig.effects.Spawned("AtlasBasedImage_BonusBanner").empty());
}

TEST(DrillBonus, OnlyTheSeatsOwnDrillEndsTheBonus)
{
    WeaponBonusesRig rig;
    rig.objects.Create(7, Testing::SMALL);
    rig.Create("drill", BonusType::Drill, 7);
    rig.Message("DrillBonusAction", {{"id", "drill"}, {"playerId", 3}});
    Bonus* drill = rig.bonuses.FindBonusById("drill");
    ASSERT_TRUE(drill && drill->IsActive);
    EXPECT_EQ(rig.Played("DrillBonusAppear"), 1);
    ExpectLocked(*rig.effects.other, true, "after the action");
    rig.Run(1.6f);
    EXPECT_EQ(rig.Played("DrillInstallationProcess"), 1);
    rig.WeaponChanged(3, WeaponType::Drill);

    rig.Message("DrillShoot", {{"playerId", 1}, {"type", "Drill"}, {"drillId", "d-1"}, {"totalWin", 9.0}});
    rig.Message("DrillShoot", {{"playerId", 3}, {"type", "Drill"}, {"drillId", "d-3"}, {"totalWin", 4.0}});
    // The banner counts the drill's total over 17.5 s (a score panel from the shot on).
    ASSERT_TRUE(rig.effects.BannerScore("Simple").has_value());
    rig.Run(17.6f);
    EXPECT_EQ(rig.effects.BannerScore("Simple"), "400");

    struct Case {
        const char* name;
        int playerId;
        const char* drillId;
    };
    for (const Case c : {Case{"another seat's drill", 1, "d-3"}, Case{"another drill id", 3, "d-1"}}) {
        rig.Message("DrillDestroyed", {{"playerId", c.playerId}, {"type", "Drill"}, {"drillId", c.drillId}});
        rig.Run(4.0f);
        EXPECT_TRUE(drill->IsActive) << c.name;
        ExpectLocked(*rig.effects.other, true, c.name);
    }
    rig.Message("DrillDestroyed", {{"playerId", 3}, {"type", "Drill"}, {"drillId", "d-3"}});
    EXPECT_EQ(rig.Played("DrillDestructionProcess"), 1);
    ExpectLocked(*rig.effects.other, false, "after its drill");
    rig.WeaponChanged(3, WeaponType::Cannon);
    rig.Run(3.6f);
    EXPECT_FALSE(drill->IsActive);
}

// Two firestorms at once, on seats 1 and 3.
struct TwoFirestorms : WeaponBonusesRig {
    TwoFirestorms()
    {
        objects.Create(7, Testing::SMALL);
        objects.Create(8, Testing::SMALL);
        Create("f1", BonusType::Firestorm, 7);
        Create("f3", BonusType::Firestorm, 8);
        Message("FirestormBonusAction", {{"id", "f1"}, {"playerId", 1}});
        Message("FirestormBonusAction", {{"id", "f3"}, {"playerId", 3}});
        WeaponChanged(1, WeaponType::Firestorm);
        WeaponChanged(3, WeaponType::Firestorm);
    }
    FirestormBonus& Of(const char* id) { return *dynamic_cast<FirestormBonus*>(bonuses.FindBonusById(id)); }
    // A firestorm's banner on the table: seat 1's came first, seat 3's second.
    Engine::SceneObject& Banner(const char* id) const
    {
        const auto banners = effects.Spawned("Firestorm");
        return *banners.at(std::string_view(id) == "f1" ? 0 : 1);
    }
    std::string Countdown(const char* id)
    {
        Engine::Transform* text = Banner(id).GetTransform().Find("Score_Container/CountDown_Text");
        return Testing::EffectsRig::TextOf(text->GetSceneObject());
    }
    void Boost(int playerId, const char* type, double amount)
    {
        Message("FirestormWeaponBoost",
                {{"playerId", playerId}, {"type", "Firestorm"}, {"boost", {{"type", type}, {"amount", amount}}}});
    }
};

TEST(FirestormBonus, EachSeatsBannerCountsItsOwnTimeAndBoosts)
{
    TwoFirestorms rig;
    EXPECT_EQ(rig.Countdown("f1"), "30.00");
    EXPECT_EQ(rig.Countdown("f3"), "30.00");
    ExpectLocked(*rig.effects.local, true, "seat 1");
    ExpectLocked(*rig.effects.other, true, "seat 3");
    rig.Run(4.0f);
    // A time boost of 5 for seat 3: its end moves 5 s later and five time icons fly; seat 1's
    // countdown stays as it was.
    rig.Boost(3, "time", 5.0);
    EXPECT_EQ(rig.Played("FirestormBoost"), 1);
    EXPECT_EQ(rig.effects.Spawned("Firestrom_Time").size(), 5u);
    rig.Run(1.0f);
    EXPECT_NEAR(std::stod(rig.Countdown("f1")), 29.0, 0.02);
    EXPECT_NEAR(std::stod(rig.Countdown("f3")), 34.0, 0.02);
    // A multiplier boost of 1 for seat 1 turns its multiplier to 2 and shows that picture.
    rig.Boost(1, "multiplier", 1.0);
    const auto icon = [&](const char* id) {
        return rig.Banner(id)
            .GetTransform()
            .Find("Score_Container/ActivePanelIcon")
            ->GetSceneObject()
            .GetComponent<Engine::SpriteRenderer>()
            ->GetSprite();
    };
    EXPECT_NE(icon("f1"), nullptr);
    EXPECT_EQ(icon("f3"), nullptr) << "seat 3 keeps its multiplier of 1";

    // Seat 1's expiry ends only seat 1's firestorm, 4 s later.
    rig.Message("FirestormExpired", {{"playerId", 1}});
    ExpectLocked(*rig.effects.local, false, "seat 1 after its expiry");
    ExpectLocked(*rig.effects.other, true, "seat 3 after seat 1's expiry");
    rig.Run(3.9f);
    EXPECT_TRUE(rig.Of("f1").IsActive);
    const std::string counted = rig.Countdown("f1");
    rig.Frame();
    EXPECT_NE(rig.Countdown("f1"), counted) << "the banner's countdown runs on to its own end";
    rig.Run(0.2f - Testing::BonusesRig::FRAME);
    // The firestorm's banner only fades.
    EXPECT_TRUE(rig.Of("f3").IsActive);
    rig.Run(1.2f);
    EXPECT_FALSE(rig.Of("f1").IsActive);
    EXPECT_TRUE(rig.Of("f3").IsActive);
    // A boost after the expiry belongs to no running firestorm of seat 1.
    rig.Boost(1, "time", 3.0);
    EXPECT_EQ(rig.Played("FirestormBoost"), 2);
}

TEST(FirestormBonus, TheHurryUpSoundPlaysAtTenAndFiveSecondsLeftAndTheCountdownEndsOnZero)
{
    TwoFirestorms rig;
    rig.Run(4.0f);
    // The time left on seat 1's banner at each hurry-up sound (both seats tick together).
    std::vector<double> left;
    int hurries = 0;
    for (int frame = 0; frame < 31 * 60; ++frame) {
        rig.Frame();
        const int now = rig.Played("FirestromHarryUp");
        for (; hurries < now; ++hurries) left.push_back(std::stod(rig.Countdown("f1")));
    }
    ASSERT_EQ(left.size(), 4u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_GE(left[i], 10.0) << i;
        EXPECT_LT(left[i], 11.0) << i;
        EXPECT_GE(left[2 + i], 5.0) << i;
        EXPECT_LT(left[2 + i], 6.0) << i;
    }
    // A tick about every second of the 30, the hurry-ups among them.
    const int ticks = rig.Played("FirestormTimerLastTen");
    EXPECT_GE(ticks, 2 * 29);
    EXPECT_LE(ticks, 2 * 30);
    EXPECT_EQ(rig.Countdown("f1"), "00.00");
    rig.Run(0.5f);
    EXPECT_EQ(rig.Countdown("f1"), "00.00") << "the countdown has stopped";
    // The firestorm shoots by itself until its expiry.
    EXPECT_FALSE(rig.effects.local->Sent("WeaponShoot").empty());
}

TEST(FirestormBonus, TheBannersAnimatorFliesInAndFlowsAtTheSeat)
{
    TwoFirestorms rig;
    Engine::SceneObject* banner = &rig.Banner("f1");
    auto& animator = *banner->GetComponent<Engine::Animator>();
    EXPECT_EQ(Engine::AnimatorTestAccess::StateName(animator), "BannerAnimation");
    rig.Run(1.9f);
    EXPECT_EQ(Engine::AnimatorTestAccess::StateName(animator), "BannerAnimation");
    EXPECT_TRUE(banner->GetTransform().Find("Container")->GetSceneObject().ActiveSelf());
    rig.Run(0.2f);
    EXPECT_EQ(Engine::AnimatorTestAccess::StateName(animator), "FlowAnimation");
    EXPECT_FALSE(banner->GetTransform().Find("Container")->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(banner->GetTransform().Find("FlowContainer")->GetSceneObject().ActiveSelf());
}

TEST(FirestormBonus, ABannerAnimationEventPlaysItsSound)
{
    TwoFirestorms rig;
    Engine::AnimationEvent event;
    event.functionName = "OnAnimationEventWithParam";
    event.parameter = Engine::AnimationEventParameter::String;
    for (const char* name : {"Ready", "Go", "Other"}) {
        event.stringParameter = name;
        Engine::SendAnimationEvent(rig.Banner("f1"), event);
    }
    EXPECT_EQ(rig.Played("FirestormReady"), 1);
    EXPECT_EQ(rig.Played("FirestormGo"), 1);
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
