// The phoenix boss's bonus, from the server's action through the art's animation events and the
// spawn messages to its end.

#include "engine/core/testing/LogReadout.h"
#include "games/fish/play/bonuses/PhoenixBonus.h"
#include "games/fish/play/bonuses/testing/BossBonusesRig.h"
#include "games/fish/play/effects/PhoenixBonusVFX.h"
#include "games/fish/play/objects/IObjectBase.h"

#include <gtest/gtest.h>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using Networking::BonusType;
using Networking::BossType;
using Testing::BossBonusesRig;
constexpr std::int64_t BOSS = 50;

nlohmann::json Action(const char* id = "ph", std::int64_t boss = BOSS)
{
    return {{"id", id}, {"playerId", 1}, {"iObjectBossId", boss}, {"totalWin", 10.0}};
}

std::string Hits(BossBonusesRig& rig)
{
    return Testing::EffectsRig::TextOf(*rig.Part("Phoenix", "Hits/Text_TimerNumber"));
}

// The boss, its bonus, the action and the boss gone: the view is shown.
PhoenixBonus* Started(BossBonusesRig& rig)
{
    IObjectBase* boss = rig.objects.CreateBoss(BOSS, BossType::Phoenix);
    rig.Create("ph", BonusType::PhoenixBonus, BOSS, true);
    rig.Server("PhoenixBonusAction", Action());
    boss->Destroy();
    rig.Frame();
    return dynamic_cast<PhoenixBonus*>(rig.bonuses.FindBonusById("ph"));
}

TEST(PhoenixBonus, RisesExplodesStormsCountsAndEndsOnTheBigSpawn)
{
    BossBonusesRig rig;
    IObjectBase* boss = rig.objects.CreateBoss(BOSS, BossType::Phoenix);
    rig.Create("ph", BonusType::PhoenixBonus, BOSS, true);
    // Spawn messages before the action change nothing.
    rig.Server("PhoenixBonusSmallSpawn", {{"spawnPositions", {{{"x", 1}, {"y", 1}}}}});
    rig.Server("PhoenixBonusBigSpawn", {{"position", {{"x", 1}, {"y", 1}}}});
    EXPECT_TRUE(rig.effects.Spawned("PhoenixSmallExplo").empty());
    EXPECT_TRUE(rig.effects.Spawned("PhenixBig").empty());

    rig.Server("PhoenixBonusAction", Action());
    auto* phoenix = dynamic_cast<PhoenixBonus*>(rig.bonuses.FindBonusById("ph"));
    ASSERT_TRUE(phoenix && phoenix->IsActive);
    EXPECT_EQ(rig.bonuses.FindBonusByType<PhoenixBonus>(true), phoenix);
    EXPECT_EQ(rig.Played("PhoenixDeath"), 1);
    Engine::SceneObject* view = rig.Part("Phoenix");
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->ActiveSelf());
    // The core starts on the boss's show point, its first bone.
    auto* spine = dynamic_cast<IObjectBaseSpine*>(boss);
    ASSERT_NE(spine, nullptr);
    const Engine::Vector3 bone = spine->BoneWorldPosition(spine->GetRootBone());
    EXPECT_FLOAT_EQ(rig.Part("Phoenix", "Centr")->GetTransform().Position().x, bone.x);
    boss->Destroy();
    EXPECT_TRUE(view->ActiveSelf());
    EXPECT_EQ(rig.Played("FeatherAppearance"), 1);

    // Rise: the core moves to the view in 1 s, then "Rise".
    ASSERT_TRUE(rig.AnimationEvent("Phoenix", ""));
    rig.Run(1.05f);
    EXPECT_EQ(rig.State("Phoenix"), "Rise");
    EXPECT_EQ(rig.Played("CannonShoot"), 1);
    // Explosion, then the storm on "PhoenixExplo"'s first event.
    ASSERT_TRUE(rig.AnimationEvent("Phoenix", ""));
    EXPECT_FALSE(rig.Part("Phoenix", "Centr")->ActiveSelf());
    EXPECT_TRUE(rig.Part("Phoenix", "PhoenixExplo")->ActiveSelf());
    EXPECT_EQ(rig.Played("MassiveExplosion"), 1);
    ASSERT_TRUE(rig.AnimationEvent("Phoenix", "PhoenixExplo"));
    EXPECT_FALSE(rig.Part("Phoenix", "PhoenixExplo")->ActiveSelf());
    EXPECT_TRUE(rig.Part("Phoenix", "Fire")->ActiveSelf());
    EXPECT_EQ(rig.Played("BossBackgroundStart4"), 1);
    EXPECT_EQ(rig.levelMusic, std::vector<std::string>{"stop"});
    rig.Frame();
    EXPECT_EQ(rig.State("Phoenix"), "Hits");
    rig.Run(1.0f);
    EXPECT_FALSE(rig.effects.Spawned("SmallPhoenix").empty());

    // A count of 5 in one message climbs 1 to 5, one step each 0.12 s, with pulses.
    phoenix->AddHit(5);
    const Engine::Vector3 size = rig.Part("Phoenix", "Hits")->GetTransform().LocalScale();
    rig.Frame();
    EXPECT_EQ(Hits(rig), "1");
    rig.Frame();
    EXPECT_GT(rig.Part("Phoenix", "Hits")->GetTransform().LocalScale().x, size.x);
    rig.Run(0.12f);
    EXPECT_EQ(Hits(rig), "2");
    rig.Run(0.5f);
    EXPECT_EQ(Hits(rig), "5");
    EXPECT_EQ(rig.Played("PhoenixScoreCount1"), 5);

    // The small explosions keep the server's mirrored x: (300, 200) lands at (-300, 880).
    rig.Server("PhoenixBonusSmallSpawn", {{"spawnPositions", {{{"x", 300}, {"y", 200}}}}});
    const auto explosions = rig.effects.Spawned("PhoenixSmallExplo");
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_FLOAT_EQ(explosions[0]->GetTransform().Position().x, -300.0f);
    EXPECT_FLOAT_EQ(explosions[0]->GetTransform().Position().y, 880.0f);
    ASSERT_TRUE(rig.AnimationEvent("PhoenixSmallExplo", ""));
    rig.Frame();
    EXPECT_TRUE(rig.effects.Spawned("PhoenixSmallExplo").empty());

    // The storm goes on; the panel counts from 7 s after the action.
    rig.Run(5.0f);
    rig.Server("PhoenixBonusBigSpawn", {{"position", {{"x", 0}, {"y", 0}}}});
    ASSERT_EQ(rig.effects.Spawned("PhenixBig").size(), 1u);
    rig.Run(1.0f);
    // Counts after the big spawn still climb, without pulses.
    phoenix->AddHit(6);
    rig.Run(0.2f);
    EXPECT_EQ(Hits(rig), "6");
    rig.Run(2.0f);
    EXPECT_EQ(rig.Played("PhoenixAttack1"), 1);
    EXPECT_EQ(rig.Played("BossBackgroundFinish4"), 1);
    ASSERT_TRUE(rig.NamedEvent("Phoenix", "PhoenixExplo", "Explode"));
    rig.Run(1.1f);
    EXPECT_EQ(rig.Played("BonusFinish"), 1);
    // 4 s after the big spawn the panel shows the whole total.
    EXPECT_EQ(rig.effects.BannerScore("Simple"), "1000");
    rig.Run(2.0f);
    EXPECT_TRUE(rig.effects.Spawned("PhenixBig").empty());
    EXPECT_FALSE(rig.Part("Phoenix", "Fire")->ActiveSelf());
    // 1 s of fade and 3.5 s more: the effect ends and the level's music returns.
    rig.Run(4.4f);
    EXPECT_TRUE(rig.effects.Spawned("Phoenix").empty());
    EXPECT_EQ(rig.levelMusic.back(), "restore");
    rig.Server("BonusDisposed", {{"id", "ph"}});
    rig.Run(3.6f);
    EXPECT_EQ(rig.bonuses.FindBonusById("ph"), nullptr);
}

TEST(PhoenixBonus, AnActionWhoseBossIsGoneSkipsTheShowAndEnds)
{
    BossBonusesRig rig;
    rig.objects.CreateBoss(BOSS, BossType::Phoenix);
    rig.Create("ph", BonusType::PhoenixBonus, BOSS, true);
    Engine::LogCapture log;
    rig.Server("PhoenixBonusAction", Action("ph", 999));
    EXPECT_TRUE(LogContains(log, "boss 999 not found", Engine::LogLevel::Error)) << LogText(log);
    EXPECT_TRUE(rig.effects.Spawned("Phoenix").empty());
    Bonus* phoenix = rig.bonuses.FindBonusById("ph");
    ASSERT_NE(phoenix, nullptr);
    EXPECT_EQ(rig.effects.Spawned("Simple").size(), 1u) << "the seat's banner";
    // The messages of a show that never ran do nothing.
    rig.Server("PhoenixBonusBigSpawn", {{"position", {{"x", 0}, {"y", 0}}}});
    EXPECT_TRUE(rig.effects.Spawned("PhenixBig").empty());
    rig.Server("BonusDisposed", {{"id", "ph"}});
    rig.Run(3.6f);
    EXPECT_EQ(rig.bonuses.FindBonusById("ph"), nullptr);
}

TEST(PhoenixBonus, AStopEndsTheShowAtOnce)
{
    BossBonusesRig rig;
    ASSERT_NE(Started(rig), nullptr);
    ASSERT_EQ(rig.effects.Spawned("Phoenix").size(), 1u);
    rig.objects.engine.Tweens().KillAll();
    rig.effects.vfx.ResetAll();
    rig.bonuses.ResetAll();
    rig.Frame();
    EXPECT_TRUE(rig.effects.Spawned("Phoenix").empty());
    EXPECT_TRUE(rig.bonuses.Bonuses().empty());
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
