// The thunder dragon boss's bonus, from the server's message through the waves and the
// multipliers of its seat to the text's flight and the bonus's end.

#include "engine/core/testing/LogReadout.h"
#include "games/fish/play/bonuses/ThunderDragonBonus.h"
#include "engine/skeleton/testing/SkeletonTestAccess.h"
#include "games/fish/play/bonuses/testing/BossBonusesRig.h"
#include "games/fish/play/effects/BossBonusVFX.h"
#include "games/fish/play/effects/ThunderDragonBonusVFX.h"
#include "games/fish/play/objects/IObjectBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using Networking::BonusType;
using Networking::BossType;
using Testing::BossBonusesRig;
// The tests share this id between the boss and the bonus; the action uses it too unless a test
// passes another id to make the boss lookup fail.
constexpr std::int64_t BOSS = 70;

// Brings a test to the point just after the server's action: boss, bonus and message are in place
// when the constructor returns, but the view still waits for the boss to go.
struct DragonRig : BossBonusesRig {
    explicit DragonRig(int hitCount, std::int64_t actionBoss = BOSS)
    {
        // The boss has to exist before the bonus is created, because a bonus naming an unknown
        // boss or one of another type is not kept.
        boss = objects.CreateBoss(BOSS, BossType::ThunderDragon);
        Create("td", BonusType::ThunderDragonBonus, BOSS, true);
        // Null if the bonus was refused, so tests check it before use.
        bonus = dynamic_cast<ThunderDragonBonus*>(bonuses.FindBonusById("td"));
        // The waves hang on hitInterval: with 3 hits 2 s apart they come 1, 3 and 5 s after the
        // medal, and the closing wave follows at 5.5 s.
        Server("ThunderDragonBonus", {{"id", "td"},
                                      {"playerId", 1},
                                      {"iObjectBossId", actionBoss},
                                      {"hitCount", hitCount},
                                      {"hitInterval", 2.0},
                                      {"totalWin", 5.0}});
    }
    // The boss gone and the view's first event: the medal arrives 1 s later.
    void MedalArrives()
    {
        // The view stays hidden until the boss is gone, so this comes before the animation event.
        // A failed ASSERT here leaves this helper alone: the calling test goes on without the
        // second of running.
        boss->Destroy();
        ASSERT_TRUE(AnimationEvent("ThunderDragon", ""));
        Run(1.0f);
    }
    // Dereferences the view's text, so call it only while the view is spawned.
    std::string Text() { return Testing::EffectsRig::TextOf(*Part("ThunderDragon", "Centre/Text_TimerNumber")); }
    // The message names a seat and not a bonus; the bonus has to tell by playerId whether it is
    // meant.
    void Multiplier(int playerId, double multiplier)
    {
        Server("PowerupMultiplier", {{"playerId", playerId}, {"multiplier", multiplier}});
    }

    // Not to be used after MedalArrives, which destroys the boss.
    IObjectBase* boss = nullptr;
    ThunderDragonBonus* bonus = nullptr;
};

TEST(ThunderDragonBonus, SendsAWavePerHitShowsItsSeatsMultipliersAndFliesTheTextToTheSeat)
{
    DragonRig rig(3);
    ASSERT_TRUE(rig.bonus && rig.bonus->IsActive);
    EXPECT_EQ(rig.Played("Roar2"), 1);
    ASSERT_NE(rig.Part("ThunderDragon"), nullptr);
    EXPECT_FALSE(rig.Part("ThunderDragon")->ActiveSelf());
    // Another seat's multiplier, or one before the medal, changes nothing of this seat's.
    rig.Multiplier(3, 7.0);
    EXPECT_EQ(rig.Played("PowerUpBossHits7"), 0);
    EXPECT_NE(rig.Text(), "07");
    rig.MedalArrives();
    EXPECT_TRUE(rig.Part("ThunderDragon")->ActiveSelf());
    EXPECT_EQ(rig.Played("BossBackgroundStart3"), 1);
    EXPECT_EQ(rig.levelMusic, std::vector<std::string>{"stop"});
    EXPECT_TRUE(rig.Part("ThunderDragon", "LightningThunderDragon")->ActiveSelf());
    ASSERT_TRUE(rig.AnimationEvent("ThunderDragon", "LightningThunderDragon"));
    EXPECT_FALSE(rig.Part("ThunderDragon", "LightningThunderDragon")->ActiveSelf());

    // Waves of 2, 2 and 3 dragons at 1, 3 and 5 s; the last of 4 at 5.5 s.
    rig.Run(1.05f);
    // Time counts from the medal's arrival, and the extra 0.05 s puts the check just past the 1 s
    // mark.
    EXPECT_EQ(rig.effects.Spawned("SmallDragon").size(), 2u);
    rig.Multiplier(1, 3.7);
    // The fraction is dropped and a "0" put in front: 3.7 gives "03".
    EXPECT_EQ(rig.Text(), "03");
    EXPECT_EQ(rig.Played("PowerUpBossHits3"), 1);
    rig.Multiplier(3, 8.0);
    // With the medal shown, seat 3's message can be ignored only for its seat, which the earlier
    // check before the medal could not tell apart.
    EXPECT_EQ(rig.Text(), "03");
    rig.Run(2.0f);
    EXPECT_EQ(rig.effects.Spawned("SmallDragon").size(), 4u);
    rig.Run(2.0f);
    EXPECT_EQ(rig.effects.Spawned("SmallDragon").size(), 7u);
    // The multiplier's own message gave the first play and the waves up to the third hit one more;
    // the closing wave adds another.
    EXPECT_EQ(rig.Played("PowerUpBossHits3"), 2);
    rig.Run(0.5f);
    EXPECT_EQ(rig.effects.Spawned("SmallDragon").size(), 11u);
    EXPECT_EQ(rig.Played("PowerUpBossHits3"), 3);
    // Each dragon from the middle of the field, turned to its pattern, its skeleton three times as fast.
    Engine::Transform& dragon = rig.effects.Spawned("SmallDragon")[0]->GetTransform();
    EXPECT_FLOAT_EQ(dragon.Position().x, 960.0f);
    EXPECT_FLOAT_EQ(dragon.Position().y, 540.0f);
    // The first wave's pattern is 0 and 180 degrees, and this is its first dragon.
    EXPECT_FLOAT_EQ(dragon.EulerAngles().z, 0.0f);
    EXPECT_FLOAT_EQ(dragon.LocalScale().x, 2.0f);
    auto* skeleton = dragon.Find("Container/Model/Spine")->GetSceneObject().GetComponent<Engine::SkeletonAnimation>();
    EXPECT_FLOAT_EQ(Engine::SkeletonTestAccess::TimeScale(*skeleton), 3.0f);
    // The finale one interval after the last hit's wave: fireworks for 4 s.
    rig.Run(1.45f);
    // The last hit's wave at 5 s plus the 2 s interval makes 7 s. The steps so far add up to 7.0
    // s, so the finale is checked just before and just after its moment.
    EXPECT_EQ(rig.Played("FinalExplosionThunderDragon"), 0);
    rig.Run(0.1f);
    EXPECT_EQ(rig.Played("FinalExplosionThunderDragon"), 1);
    EXPECT_FALSE(rig.Part("ThunderDragon", "Centre/Medal")->ActiveSelf());
    rig.Run(0.5f);
    EXPECT_GE(rig.effects.Spawned("Fireworks").size(), 3u);
    // The text flies to the seat's banner point in 3 s; then the show ends.
    rig.Run(3.4f);
    const Engine::Vector3 banner = rig.effects.local->player->BonusBannerTransform()->Position();
    const auto away = [&] {
        const Engine::Vector3 at = rig.Part("ThunderDragon", "Centre/Text_TimerNumber")->GetTransform().Position();
        return std::hypot(at.x - banner.x, at.y - banner.y);
    };
    const float before = away();
    rig.Run(2.9f);
    // away() reads the text inside the view, which vanishes when the flight ends, so the view must
    // still be there 2.9 s into the 3 s.
    ASSERT_NE(rig.Part("ThunderDragon"), nullptr);
    EXPECT_LT(away(), before / 10.0f);
    rig.Run(0.3f);
    EXPECT_TRUE(rig.effects.Spawned("ThunderDragon").empty());
    EXPECT_TRUE(rig.effects.Spawned("Fireworks").empty());
    EXPECT_EQ(rig.levelMusic.back(), "restore");
    rig.Run(0.35f);
    EXPECT_EQ(rig.Played("BonusFinish"), 1);
    rig.Server("BonusDisposed", {{"id", "td"}});
    rig.Run(3.6f);
    // Looked up by id, since rig.bonus must not be followed once the bonus is removed.
    EXPECT_EQ(rig.bonuses.FindBonusById("td"), nullptr);
}

TEST(ThunderDragonBonus, TheLastWaveShowsTheMultiplierWithItsSound)
{
    struct Case {
        double multiplier; // < 0: none sent
        const char* text;
        const char* sound;
    };
    // The "0" is a prefix and not padding to two digits: 12.7 shows "012". With no multiplier sent
    // the text is "00"; both cases use the sound numbered 1.
    for (const Case c : {Case{-1.0, "00", "PowerUpBossHits1"}, Case{12.7, "012", "PowerUpBossHits1"},
                         Case{9.0, "09", "PowerUpBossHits9"}}) {
        DragonRig rig(1);
        rig.MedalArrives();
        if (c.multiplier >= 0.0) rig.Multiplier(1, c.multiplier);
        // A single hit has its wave at 1 s and the closing wave at 1.5 s, so 1.6 s covers both.
        rig.Run(1.6f);
        EXPECT_EQ(rig.Text(), c.text) << c.multiplier;
        EXPECT_GE(rig.Played(c.sound), 2) << c.multiplier;
    }
}

// Multiplier steps closer together than their 1-s shakes: the field shakes through them and is
// back exactly where it rested once the bonus has ended.
TEST(ThunderDragonBonus, MultiplierStepsInQuickSuccessionLeaveTheFieldAtRest)
{
    DragonRig rig(3);
    Engine::Transform& field = rig.effects.level->GetTransform();
    // Resting at the origin lets the last check compare exactly, so even a small leftover offset
    // fails.
    field.SetPosition({0.0f, 0.0f, 0.0f});
    rig.MedalArrives();
    bool shaken = false;
    for (double multiplier : {2.0, 3.0, 5.0, 8.0}) {
        rig.Multiplier(1, multiplier);
        // Nine frames of 1/20 s and nine of 1/60 s make 0.6 s, so the next step arrives while the
        // previous 1 s shake is still running, at an uneven frame rate.
        for (int frame = 0; frame < 18; ++frame) {
            rig.Frame(frame % 2 ? 1.0f / 20.0f : 1.0f / 60.0f);
            shaken = shaken || field.Position() != Engine::Vector3{};
        }
    }
    EXPECT_TRUE(shaken);
    // The show takes about 14 s from the medal; 2.4 s have passed, so 15 s more goes beyond its
    // end.
    rig.Run(15.0f);
    EXPECT_TRUE(rig.effects.Spawned("ThunderDragon").empty());
    EXPECT_EQ(field.Position(), Engine::Vector3{});
}

TEST(ThunderDragonBonus, AnActionWhoseBossIsGoneSkipsTheShowAndEnds)
{
    // Capturing starts before the rig is built, because the rig's constructor sends the message
    // that logs the error.
    Engine::LogCapture log;
    DragonRig rig(3, 999);
    EXPECT_TRUE(LogContains(log, "boss 999 not found", Engine::LogLevel::Error)) << LogText(log);
    ASSERT_NE(rig.bonus, nullptr);
    EXPECT_TRUE(rig.effects.Spawned("ThunderDragon").empty());
    rig.Multiplier(1, 3.0);
    rig.Run(3.6f);
    // The bonus ends by itself here: no BonusDisposed was sent.
    EXPECT_FALSE(rig.bonus->IsActive);
}

TEST(ThunderDragonBonus, OnlyAThunderDragonBossGetsTheDragonsBonus)
{
    BossBonusesRig rig;
    rig.objects.CreateBoss(1, BossType::Phoenix);
    // Two refusals: boss 1 exists but is a phoenix, and boss 99 does not exist.
    rig.Create("x", BonusType::ThunderDragonBonus, 1, true);
    rig.Create("y", BonusType::ThunderDragonBonus, 99, true);
    EXPECT_TRUE(rig.bonuses.Bonuses().empty());
}

TEST(ThunderDragonBonus, WavesUseTheirPatternsAndTheLastPatternBeyond)
{
    // Patterns 4 and 5 repeat the fourth list. The sizes 2, 2 and 3 are the dragon counts of a
    // three-hit show's waves.
    const std::vector<std::vector<float>> expected = {{0, 180}, {90, 270}, {180, 220, 0}, {320, 220, 90, 270}};
    for (int pattern = 0; pattern < 6; ++pattern)
        EXPECT_EQ(ThunderDragonBonusVFX::WaveRotations(pattern), expected[std::min(pattern, 3)]) << pattern;
    EXPECT_EQ(ThunderDragonBonusVFX::LastWaveRotations(), (std::vector<float>{180, 220, 0, 90}));
}

TEST(RhombicDemonstration, WalksTheDiamondsCornersInTurn)
{
    Engine::SceneObject text("Text");
    text.GetTransform().SetPosition({500, 300, 0});
    RhombicDemonstration walk(text.GetTransform(), 40, 170);
    // Each corner lies 40 from the start at (500, 300), in the order up, left, down, right and up
    // again; the first leg leaves from the centre.
    const Engine::Vector2 corners[] = {{500, 340}, {460, 300}, {500, 260}, {540, 300}, {500, 340}};
    for (const Engine::Vector2 corner : corners) {
        // The cap keeps a walk that misses a corner from looping forever; the checks below then
        // fail. The walk must stop on the corner itself, as a step past it would not match within
        // 0.01.
        for (int i = 0; i < 200; ++i) {
            const Engine::Vector3 at = text.GetTransform().Position();
            if (std::abs(at.x - corner.x) < 0.01f && std::abs(at.y - corner.y) < 0.01f) break;
            walk.Move(1.0f / 60.0f);
        }
        EXPECT_NEAR(text.GetTransform().Position().x, corner.x, 0.01f);
        EXPECT_NEAR(text.GetTransform().Position().y, corner.y, 0.01f);
        walk.Move(1.0f / 60.0f);
    }
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
