// The mermaid boss's bonus, from the server's message through the art's named animation events
// to its end.

#include "games/fish/play/bonuses/MermaidBonus.h"
#include "games/fish/play/bonuses/testing/BossBonusesRig.h"
#include "games/fish/play/objects/IObjectBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using Networking::BonusType;
using Networking::BossType;
using Testing::BossBonusesRig;
constexpr std::int64_t BOSS = 60;

// The constructor already sends the server's message, so a test's clock starts at the rig's
// creation and each hit count needs its own rig.
struct MermaidRig : BossBonusesRig {
    explicit MermaidRig(int hitCount)
    {
        // Null unless the boss is a spine object; the first test asserts it before asking for a
        // bone's position.
        boss = dynamic_cast<IObjectBaseSpine*>(objects.CreateBoss(BOSS, BossType::Mermaid));
        Create("m", BonusType::MermaidBonus, BOSS, true);
        Server("MermaidBonus", {{"id", "m"},
                                {"playerId", 1},
                                {"iObjectBossId", BOSS},
                                {"hitCount", hitCount},
                                {"hitInterval", 2.0},
                                {"totalWin", 3.0}});
        bonus = bonuses.FindBonusById("m");
    }
    std::string Counter()
    {
        return Testing::EffectsRig::TextOf(*Part("Mermaid", "Container/Panel_Counter/SpriteRendererBasedFont_Count"));
    }
    // The empty path addresses the view itself, where the crabs' events name a part below it.
    bool Event(const char* name) { return NamedEvent("Mermaid", "", name); }

    IObjectBaseSpine* boss = nullptr;
    Bonus* bonus = nullptr;
};

TEST(MermaidBonus, PlaysAPassPerHitWithTheCounterAndEndsOnItsHide)
{
    MermaidRig rig(3);
    ASSERT_TRUE(rig.bonus && rig.bonus->IsActive);
    ASSERT_NE(rig.boss, nullptr);
    Engine::Transform& view = rig.Part("Mermaid")->GetTransform();
    // The emblem starts on the boss's heart bone, scaled to nothing.
    const Engine::Vector3 heart = rig.boss->BoneWorldPosition(MermaidBonus::HEART_BONE);
    EXPECT_FLOAT_EQ(view.Position().x, heart.x);
    EXPECT_FLOAT_EQ(view.LocalScale().x, 0.0f);
    EXPECT_EQ(rig.Counter(), "1");
    // The start sound is due about 1.5 s in: none at 1.45 s, one at 1.55 s.
    rig.Run(1.45f);
    EXPECT_EQ(rig.Played("BossBackgroundStart1"), 0);
    rig.Run(0.1f);
    EXPECT_EQ(rig.Played("BossBackgroundStart1"), 1);
    EXPECT_EQ(rig.levelMusic, std::vector<std::string>{"stop"});
    // Brings the clock to 4.6 s, when the emblem has reached the centre at full size and the first
    // dance has begun.
    rig.Run(3.05f);
    EXPECT_FLOAT_EQ(view.Position().x, 960.0f);
    EXPECT_FLOAT_EQ(view.Position().y, 540.0f);
    EXPECT_FLOAT_EQ(view.LocalScale().x, 1.0f);
    EXPECT_TRUE(rig.Part("Mermaid", "Container/Model")->ActiveSelf());
    EXPECT_EQ(rig.Played("MermaidDance"), 1);
    EXPECT_EQ(rig.State("Mermaid"), "Explosion");

    // A burst ends each pass, and the next dance begins within 3.05 s. The counter reads 2, 3, 3
    // and the dances number 2, 3, 3, as nothing follows the last pass.
    for (int pass = 1; pass <= 3; ++pass) {
        ASSERT_TRUE(rig.Event("HeartBurst"));
        rig.Frame();
        EXPECT_EQ(rig.State("Mermaid"), "Hit");
        EXPECT_EQ(rig.Counter(), std::to_string(pass < 3 ? pass + 1 : 3));
        rig.Run(3.05f);
        EXPECT_EQ(rig.Played("MermaidDance"), pass < 3 ? pass + 1 : 3);
    }
    EXPECT_EQ(rig.Played("BombExplosion1"), 3);
    // Makes 4.05 s since the last burst; Hide comes about 4 s after it.
    rig.Run(1.0f);
    EXPECT_EQ(rig.State("Mermaid"), "Hide");
    // The panel counts 3 pieces, one each 5.5 s from 7.6 s after the message.
    EXPECT_EQ(rig.effects.BannerScore("Simple"), "200");
    // At about 14.8 s the pieces of 7.6 s and 13.1 s are counted, giving 200. The third is due at
    // 18.6 s, and this run goes on to about 19.8 s. The total of 3.0 shows as 300.
    rig.Run(5.0f);
    EXPECT_EQ(rig.effects.BannerScore("Simple"), "300");
    ASSERT_TRUE(rig.Event("Hide"));
    EXPECT_EQ(rig.Played("BossBackgroundFinish1"), 1);
    rig.Frame();
    EXPECT_TRUE(rig.effects.Spawned("Mermaid").empty());
    // The view goes within a frame of the Hide event, but the music's return is checked only after
    // this further half second.
    rig.Run(0.55f);
    EXPECT_EQ(rig.levelMusic.back(), "restore");
    rig.Server("BonusDisposed", {{"id", "m"}});
    rig.Run(3.6f);
    EXPECT_EQ(rig.bonuses.FindBonusById("m"), nullptr);
}

TEST(MermaidBonus, AHitCountOfZeroPlaysOnePassAndTheTotalAtOnce)
{
    for (int hitCount : {0, 1}) {
        MermaidRig rig(hitCount);
        ASSERT_NE(rig.bonus, nullptr);
        // Without hits there are no pieces to wait for, so the whole total stands before any time
        // has run.
        if (hitCount == 0) {
            EXPECT_EQ(rig.effects.BannerScore("Simple"), "300");
        }
        rig.Run(4.6f);
        ASSERT_TRUE(rig.Event("HeartBurst"));
        // Hit still holds at 3.9 s after the burst and has given way to Hide at 4.1 s.
        rig.Run(3.9f);
        EXPECT_EQ(rig.State("Mermaid"), "Hit") << hitCount;
        rig.Run(0.2f);
        EXPECT_EQ(rig.State("Mermaid"), "Hide") << hitCount;
        EXPECT_EQ(rig.Counter(), "1") << hitCount;
        EXPECT_EQ(rig.Played("MermaidDance"), 1) << hitCount;
        ASSERT_TRUE(rig.Event("Hide"));
        rig.Run(3.6f);
        EXPECT_FALSE(rig.bonus->IsActive) << hitCount;
    }
}

TEST(MermaidBonus, EachHeartSpawnReplacesTwelveHeartsTurnedFromTheWorldOrigin)
{
    MermaidRig rig(2);
    rig.Run(4.6f);
    Engine::Transform& panel = rig.Part("Mermaid", "Container/Panel_BigHearts")->GetTransform();
    ASSERT_TRUE(rig.Event("SpawnBigHearts"));
    // An assertion, because the loop dereferences twelve children.
    ASSERT_EQ(panel.ChildCount(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        Engine::Transform& heart = *panel.GetChild(i);
        EXPECT_TRUE(heart.GetSceneObject().ActiveSelf());
        const Engine::Vector3 at = heart.Position();
        const float radius = std::hypot(at.x - 960.0f, at.y - 540.0f);
        // The first six hearts form the inner ring of radius 400 and the rest the outer one of
        // 700, each up to about 50 off, measured from the centre at 960, 540.
        if (i < 6) {
            EXPECT_NEAR(radius, 400.0f, 50.5f) << i;
        } else {
            EXPECT_NEAR(radius, 700.0f, 50.5f) << i;
        }
        // The turn is taken from the world's origin, not the ring's centre: a heart at 1360, 540
        // is turned about 21.7 degrees, where the centre would give 0.
        EXPECT_NEAR(heart.EulerAngles().z, std::atan2(at.y, at.x) * 180.0f / std::numbers::pi_v<float>, 0.01f) << i;
    }
    ASSERT_TRUE(rig.Event("SpawnBigHearts"));
    // Counted after a frame, 12 and not 24 shows that the first set has gone.
    rig.Frame();
    EXPECT_EQ(panel.ChildCount(), 12u);
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
