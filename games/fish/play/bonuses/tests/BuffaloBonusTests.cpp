// The buffalo rope bonus, from the server's catch through the boss's timed animations and their
// "kick" events, the seat's taps and the relayed pulls, to its end.

#include "games/fish/play/bonuses/BuffaloBonus.h"
#include "engine/skeleton/testing/SkeletonTestAccess.h"
#include "games/fish/play/bonuses/testing/RopeRig.h"
#include "games/fish/play/objects/ObjectKinds.h"
#include "games/fish/play/seats/Weapon.h"
#include "games/fish/play/testing/SeatView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using Networking::BossType;
using Testing::RopeRig;

struct BuffaloRig : RopeRig {
    BuffaloRig()
    {
        boss = dynamic_cast<InteractableObjectBossSpineBuffalo*>(CreateBoss(BossType::Buffalo));
        if (boss && boss->SkeletonAnimation()) {
            started = boss->SkeletonAnimation()->GetAnimationState().start.Connect(
                [this](Engine::TrackEntry& e) { animations.push_back(e.AnimationName().substr(8)); });
        }
    }
    BuffaloBonus* Bonus() const { return dynamic_cast<BuffaloBonus*>(rig.bonuses.FindBonusById("rope")); }
    // Frames until `done` holds, at most `seconds`; whether it came.
    bool RunUntil(const std::function<bool()>& done, float seconds = 10.0f)
    {
        for (float t = 0.0f; t < seconds; t += Testing::BonusesRig::FRAME) {
            if (done()) return true;
            rig.Frame();
        }
        return done();
    }
    // The boss's animations started so far of the name.
    int Started(const char* name) const
    {
        return static_cast<int>(std::count(animations.begin(), animations.end(), name));
    }
    // Tied: the boss shakes its head for the first time.
    bool Attached() const { return Started("ShakeHead") > 0; }
    // The bonus has ended: the level's music is back.
    bool Ended() const { return music.size() == 2u && music.back(); }
    std::string Text(const char* path) const
    {
        Engine::SceneObject* part = Part("Buffalo", path);
        return part ? Testing::EffectsRig::TextOf(*part) : "<none>";
    }
    Engine::Vector3 BossAt() const { return boss->Transform()->Position(); }

    InteractableObjectBossSpineBuffalo* boss = nullptr;
    std::vector<std::string> animations;
    Engine::ScopedConnection started;
};

TEST(BuffaloBonus, NormalHitsJumpLeftRightLeftThenTheBuffaloEscapes)
{
    BuffaloRig rig;
    ASSERT_NE(rig.boss, nullptr);
    Player& local = *rig.rig.effects.local->player;
    local.ActiveWeapon()->SetAutoMode(true);
    rig.Catch("BuffaloBonus", 1, 3, 0, 1.5, 4.5);
    BuffaloBonus* bonus = rig.Bonus();
    ASSERT_NE(bonus, nullptr);
    // Frozen, the banner at the seat with its bet, the seat's weapon taken.
    EXPECT_EQ(Engine::SkeletonTestAccess::TimeScale(rig.boss->SkeletonAnimation()->GetAnimationState()), 0.0f);
    ASSERT_NE(rig.View("Buffalo"), nullptr);
    EXPECT_TRUE(rig.Part("Buffalo", "Tap_Preview")->ActiveSelf());
    EXPECT_EQ(rig.Text("Banner/Image_BetBackground/Text_Number"), "10");
    EXPECT_FLOAT_EQ(rig.Part("Buffalo", "Banner")->GetTransform().Position().x, 800.0f);
    EXPECT_TRUE(local.ActiveWeapon()->Locked());
    EXPECT_FALSE(local.ActiveWeapon()->AutoMode());
    EXPECT_EQ(rig.taps.size(), 1u);
    EXPECT_EQ(rig.music, std::vector<bool>{false});
    EXPECT_EQ(rig.Played("BuffaloCatchBG"), 1);

    // The lasso flies 0.344 s later and lands when its animation ends.
    rig.rig.Run(0.3f);
    EXPECT_FALSE(rig.Part("Buffalo", "Rope")->ActiveSelf());
    rig.rig.Run(0.1f);
    EXPECT_TRUE(rig.Part("Buffalo", "Rope")->ActiveSelf());
    EXPECT_EQ(rig.Played("BuffaloCatch"), 1);
    EXPECT_FALSE(rig.Attached());
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Attached(); }, 0.6f));
    EXPECT_TRUE(rig.Part("Buffalo", "Rope_Line")->ActiveSelf());

    const float xs[] = {660.0f, 1260.0f, 660.0f};
    for (int jump = 0; jump < 3; ++jump) {
        // Each jump ends in a shake of the head.
        ASSERT_TRUE(rig.RunUntil([&] { return rig.Started("ShakeHead") == jump + 2; })) << jump;
        EXPECT_FLOAT_EQ(rig.BossAt().x, xs[jump]) << jump;
        EXPECT_FLOAT_EQ(rig.BossAt().y, 740.0f) << jump;
    }
    EXPECT_EQ(rig.Played("BuffaloStomp"), 6);
    EXPECT_EQ(rig.Played("BuffaloExplosionRoar"), 3);

    // No madness: the buffalo escapes; the rope tears 0.8 s later; at the escape's end the gold total.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.animations.back() == "Escape"; }));
    EXPECT_EQ(rig.Started("Jump"), 3);
    EXPECT_EQ(rig.Played("BuffaloGettingAway"), 1);
    rig.rig.Run(0.5f);
    EXPECT_TRUE(rig.Part("Buffalo", "Banner/Image_Plate/Text_NumberGold")->ActiveSelf());
    EXPECT_EQ(rig.Text("Banner/Image_Plate/Text_NumberGold"), "450");
    EXPECT_EQ(rig.Played("BuffaloWinEscaped"), 1);
    EXPECT_TRUE(rig.Part("Buffalo", "Panel_GettingAway")->ActiveSelf());
    EXPECT_TRUE(rig.Part("Buffalo", "Banner/BasicWin")->ActiveSelf());
    rig.rig.Run(0.4f);
    EXPECT_FALSE(rig.Part("Buffalo", "Rope_Line")->ActiveSelf());

    // It runs 2000 to the side and the bonus ends: the seat gets its weapon back.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Ended(); }, 3.0f));
    EXPECT_FALSE(local.ActiveWeapon()->Locked());
    EXPECT_TRUE(local.ActiveWeapon()->AutoMode());
    EXPECT_TRUE(rig.taps.empty());
    EXPECT_EQ(rig.music, (std::vector<bool>{false, true}));
    EXPECT_TRUE(rig.backgroundEvents.empty()) << "only the shamrock lights the level up";
    EXPECT_EQ(rig.rig.objects.controller.FindIObjectBoss(RopeRig::BOSS_ID), nullptr);
    EXPECT_FALSE(bonus->IsActive);
    rig.rig.Run(2.1f);
    EXPECT_EQ(rig.View("Buffalo"), nullptr);
    rig.rig.Server("BonusDisposed", {{"id", "rope"}});
    EXPECT_EQ(rig.rig.bonuses.FindBonusById("rope"), nullptr);
    // The balance is the server's to credit.
    EXPECT_DOUBLE_EQ(Testing::ShownWinBalance(local), 0.0);
}

TEST(BuffaloBonus, MadnessLoopsOnceTwiceThenTheBuffaloIsCaughtAtTheSeat)
{
    BuffaloRig rig;
    rig.Catch("BuffaloBonus", 1, 0, 3, 1.0, 3.0);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Played("BuffaloMadnessStart") == 1; }));
    EXPECT_FALSE(rig.Part("Buffalo", "Tap_Preview")->ActiveSelf());
    EXPECT_TRUE(rig.Part("Buffalo", "Panel_Madness")->ActiveSelf());
    ASSERT_TRUE(rig.RunUntil([&] { return rig.animations.back() == "Catch"; }, 12.0f));
    const std::vector<std::string> expected = {"ShakeHead",   "MadnessLoop", "MadnessJump", "MadnessLoop",
                                               "MadnessJump", "MadnessLoop", "MadnessLoop", "MadnessJump",
                                               "MadnessJump", "Catch"};
    EXPECT_EQ(std::vector<std::string>(rig.animations.end() - 10, rig.animations.end()), expected);
    // Each madness jump counted on the smash counter; the last shows the gold total.
    EXPECT_EQ(rig.Text("SmashCounter/Text_Smash"), "4");
    EXPECT_EQ(rig.Text("Banner/Image_Plate/Text_NumberGold"), "300");
    EXPECT_EQ(rig.Played("BuffaloWin"), 1);
    // Dragged to the banner point in 2.5 s, faded in 1 s, ended 5 s later.
    rig.rig.Run(2.6f);
    const Engine::Vector3 banner = rig.rig.effects.local->player->BonusBannerTransform()->Position();
    EXPECT_FLOAT_EQ(rig.BossAt().x, banner.x);
    EXPECT_FLOAT_EQ(rig.BossAt().y, banner.y);
    EXPECT_EQ(rig.Played("FinalMadnessBuffalo"), 1);
    EXPECT_TRUE(rig.Part("Buffalo", "Banner/BigWin")->ActiveSelf());
    rig.rig.Run(5.7f);
    EXPECT_FALSE(rig.Ended());
    rig.rig.Run(0.5f);
    EXPECT_TRUE(rig.Ended());
}

TEST(BuffaloBonus, TheGoldTotalShowsEveryWholeEntryOfTheServersTotal)
{
    // The server's total in its money and the entries (times 100) of the banner's gold text.
    struct Case {
        double totalWin;
        const char* shown;
    };
    const Case cases[] = {
        {167772.17, "16777217"},
        {21474836.48, "2147483648"},
        {100000000000.0, "10000000000000"}, // the most a player could hold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        BuffaloRig rig;
        rig.Catch("BuffaloBonus", 1, 0, 3, 1.0, c.totalWin);
        ASSERT_TRUE(rig.RunUntil([&] { return rig.Played("BuffaloMadnessStart") == 1; }));
        ASSERT_TRUE(rig.RunUntil([&] { return rig.animations.back() == "Catch"; }, 12.0f));
        EXPECT_EQ(rig.Text("Banner/Image_Plate/Text_NumberGold"), c.shown);
    }
}

TEST(BuffaloBonus, TheBannerShowsTheSeatsWholeBetBeyondThe32BitRange)
{
    // The seat's bet in the server's money and the whole entries (times 100) the banner shows.
    struct Case {
        double bet;
        const char* shown;
    };
    const Case cases[] = {
        {0.125, "12"},
        {30000000.0, "3000000000"},
        {10000000000000.0, "1000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        BuffaloRig rig;
        Testing::SeatRig& seat = *rig.rig.effects.local;
        seat.config.gameServerTypes.front().bets = {c.bet};
        seat.player->RefreshConfigData();
        rig.Catch("BuffaloBonus", 1, 3, 0, 1.5, 4.5);
        ASSERT_NE(rig.View("Buffalo"), nullptr);
        EXPECT_EQ(rig.Text("Banner/Image_BetBackground/Text_Number"), c.shown);
    }
}

TEST(BuffaloBonus, TapsPullAfterTheRopeIsTiedOncePerSecond)
{
    struct Case {
        int normalHits;
        bool moves;
    };
    for (const Case c : {Case{3, true}, Case{1, false}}) {
        BuffaloRig rig;
        rig.Catch("BuffaloBonus", 1, c.normalHits, 0, 1.0, 1.0);
        rig.Tap();
        EXPECT_EQ(rig.Sent("PowerupInteract"), 0) << c.normalHits;
        ASSERT_TRUE(rig.RunUntil([&] { return rig.Attached(); }));
        // The first second's cooldown outlasts the lasso.
        rig.Tap();
        EXPECT_EQ(rig.Sent("PowerupInteract"), 0) << c.normalHits;
        rig.rig.Run(0.2f);
        const Engine::Vector3 before = rig.BossAt();
        rig.Tap();
        ASSERT_EQ(rig.Sent("PowerupInteract"), 1) << c.normalHits;
        EXPECT_TRUE(rig.sent[0]["data"].empty());
        rig.rig.Frame();
        rig.Tap();
        EXPECT_EQ(rig.Sent("PowerupInteract"), 1) << c.normalHits;
        rig.rig.Run(0.25f);
        // Towards the banner point (below the centre): y falls.
        EXPECT_EQ(rig.BossAt().y < before.y - 1.0f, c.moves) << c.normalHits;
        EXPECT_EQ(rig.rig.effects.Spawned("SmokeVFXBuffalo").empty(), !c.moves) << c.normalHits;
        // A pull a second: not yet at 0.93 s, then again.
        rig.rig.Run(0.65f);
        rig.Tap();
        EXPECT_EQ(rig.Sent("PowerupInteract"), 1) << c.normalHits;
        rig.rig.Run(0.15f);
        rig.Tap();
        EXPECT_EQ(rig.Sent("PowerupInteract"), 2) << c.normalHits;
    }
}

TEST(BuffaloBonus, OnlyItsOwnSeatsRelayedPullsAreReplayed)
{
    BuffaloRig rig;
    rig.Catch("BuffaloBonus", 3, 3, 0, 1.0, 3.0);
    BuffaloBonus* bonus = rig.Bonus();
    // Another seat's bonus: no tap handler, no weapon taken.
    EXPECT_TRUE(rig.taps.empty());
    EXPECT_FALSE(rig.Part("Buffalo", "Tap_Preview")->ActiveSelf());
    EXPECT_FLOAT_EQ(rig.Part("Buffalo", "Banner")->GetTransform().LocalEulerAngles().z, 180.0f);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Attached(); }));
    rig.rig.Run(0.5f);
    // A pull lights the rope up.
    const auto pulled = [&](int seat) {
        rig.rig.Server("PowerupInteract", {{"playerId", seat}});
        return rig.Part("Buffalo", "Rope_Line/Lightning")->ActiveSelf();
    };
    for (const int seat : {1, 2}) EXPECT_FALSE(pulled(seat)) << seat;
    EXPECT_TRUE(pulled(3));
    EXPECT_EQ(rig.Sent("PowerupInteract"), 0);
    // Messages of another bonus id or that do not convert change nothing: three jumps, then the escape.
    rig.rig.Server("BuffaloBonus", {{"id", "other"}, {"playerId", 1}, {"hitCountNormal", 1}});
    rig.rig.Server("BuffaloBonus", {{"id", 7}});
    EXPECT_EQ(bonus->GetPlayer()->Id(), 3);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.animations.back() == "Escape"; }, 30.0f));
    EXPECT_EQ(rig.Started("Jump"), 3);
}

TEST(BuffaloBonus, OnAMirroredFieldTheJumpsLieBelowTheCentreAndTheRunGoesTheOtherWay)
{
    for (const bool mirrored : {false, true}) {
        BuffaloRig rig;
        rig.mirrored = mirrored;
        rig.rig.bonuses.RemoveBonuses({rig.Bonus()});
        rig.rig.Create("rope2", Networking::BonusType::BuffaloBonus, RopeRig::BOSS_ID, true);
        rig.rig.Server("BuffaloBonus", {{"id", "rope2"},
                                        {"playerId", 1},
                                        {"hitCountNormal", 1},
                                        {"hitCountMadness", 0},
                                        {"winPerHit", 1.0},
                                        {"totalWin", 1.0}});
        ASSERT_NE(dynamic_cast<BuffaloBonus*>(rig.rig.bonuses.FindBonusById("rope2")), nullptr);
        // The one jump ends in a shake of the head.
        const int shakes = rig.Started("ShakeHead");
        ASSERT_TRUE(rig.RunUntil([&] { return rig.Started("ShakeHead") == shakes + 2; })) << mirrored;
        EXPECT_FLOAT_EQ(rig.BossAt().y, mirrored ? 340.0f : 740.0f);
        ASSERT_TRUE(rig.RunUntil([&] { return rig.animations.back() == "Run"; })) << mirrored;
        const float x = rig.BossAt().x;
        rig.rig.Run(1.5f);
        EXPECT_EQ(rig.BossAt().x > x, !mirrored) << mirrored;
    }
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
