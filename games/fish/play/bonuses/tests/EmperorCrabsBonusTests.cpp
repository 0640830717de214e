// The emperor crabs' bonus, from the server's message through the crabs' named animation events
// and their seat's multipliers to the text's flight and the bonus's end.

#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "games/fish/play/bonuses/EmperorCrabsBonus.h"
#include "games/fish/play/bonuses/testing/BossBonusesRig.h"
#include "games/fish/play/effects/EmperorCrabsBonusVFX.h"
#include "games/fish/play/objects/IObjectBase.h"

#include <gtest/gtest.h>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using Networking::BonusType;
using Networking::BossType;
using Testing::BossBonusesRig;
constexpr std::int64_t BOSS = 80;
constexpr const char* RIGHT = "Container/Model_Crab_Right";
constexpr const char* LEFT = "Container/Model_Crab_Left";

// Creating the rig only places the boss and its waiting bonus. The show begins with the
// EmperorCrabsBonus message, so a test can send a multiplier or remove a template before it.
struct CrabsRig : BossBonusesRig {
    CrabsRig()
    {
        boss = objects.CreateBoss(BOSS, BossType::EmperorCrab);
        // The server names the dragon's kind; on the crab it is the crabs' bonus.
        Create("ec", BonusType::ThunderDragonBonus, BOSS, true);
        // The cast gives null for a bonus of another class, so the first test asserts the pointer
        // before it reads Type through it.
        bonus = dynamic_cast<EmperorCrabsBonus*>(bonuses.FindBonusById("ec"));
    }
    // Leaves the right crab in its Show state, waiting for ShowEnd. Player 1 is the local seat;
    // the top-seat test passes 3. It reads no part of the view, so it also serves the test that
    // has none.
    void Start(int hitCount, int playerId = 1)
    {
        Server("EmperorCrabsBonus", {{"id", "ec"},
                                     {"playerId", playerId},
                                     {"iObjectBossId", BOSS},
                                     {"hitCount", hitCount},
                                     {"hitInterval", 1.0}});
        // 1.5 s, the glow's two frames, then 2 s of gathering: the crabs arrive.
        Run(1.6f);
        // 1.6 s and 2.1 s make 3.7 s, a little past the 3.5 s and two frames the arrival takes.
        Run(2.1f);
    }
    bool Crab(const char* crab, const char* event) { return NamedEvent("EmperorCrabs", crab, event); }
    // Needs the show on the field, since the part is dereferenced directly.
    std::string Text() { return Testing::EffectsRig::TextOf(*Part("EmperorCrabs", "SpriteRendererBasedFont_Count")); }
    // Takes a double so that tests can also send fractions, negatives and huge values.
    void Multiplier(int playerId, double multiplier)
    {
        Server("PowerupMultiplier", {{"playerId", playerId}, {"multiplier", multiplier}});
    }

    IObjectBase* boss = nullptr;
    EmperorCrabsBonus* bonus = nullptr;
};

TEST(EmperorCrabsBonus, CrabsAttackInTurnTheLastTogetherAndTheTextFliesToTheSeat)
{
    CrabsRig rig;
    ASSERT_NE(rig.bonus, nullptr);
    EXPECT_EQ(rig.bonus->Type, BonusType::EmperorCrabsBonus);
    // Sent before the show exists: the text still starts at x1 below, so an earlier multiplier is
    // not carried into it.
    rig.Multiplier(1, 4.0);
    rig.Server("EmperorCrabsBonus",
               {{"id", "ec"}, {"playerId", 1}, {"iObjectBossId", BOSS}, {"hitCount", 3}, {"hitInterval", 1.0}});
    ASSERT_TRUE(rig.bonus->IsActive);
    Engine::SceneObject* view = rig.Part("EmperorCrabs");
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->GetTransform().Position().x, 960.0f);
    // The icon starts at the boss's x while the view itself stands at 960. By the crabs' arrival
    // it has moved to its parent's origin, local x 0.
    EXPECT_FLOAT_EQ(rig.Part("EmperorCrabs", "Container/Model_Icon")->GetTransform().Position().x,
                    rig.boss->WorldPosition().x);
    EXPECT_EQ(rig.Text(), "x1");
    EXPECT_FALSE(rig.Part("EmperorCrabs", "SpriteRendererBasedFont_Count")->ActiveSelf());
    rig.Run(1.6f);
    EXPECT_EQ(rig.State("EmperorCrabs"), "Show");
    rig.Run(2.1f);
    EXPECT_EQ(rig.Played("BossBackgroundStart2"), 1);
    EXPECT_EQ(rig.levelMusic, std::vector<std::string>{"stop"});
    EXPECT_EQ(rig.State("EmperorCrabs", RIGHT), "Show");
    EXPECT_EQ(rig.State("EmperorCrabs", LEFT), "Idle");
    EXPECT_TRUE(rig.Part("EmperorCrabs", "SpriteRendererBasedFont_Count")->ActiveSelf());
    EXPECT_FLOAT_EQ(rig.Part("EmperorCrabs", "Container/Model_Icon")->GetTransform().LocalPosition().x, 0.0f);

    // The right crab attacks first.
    ASSERT_TRUE(rig.Crab(RIGHT, "ShowEnd"));
    // The event alone is not enough for the next state to be read: the tests run a frame before
    // they check it.
    rig.Frame();
    EXPECT_EQ(rig.State("EmperorCrabs", RIGHT), "Attack");
    ASSERT_TRUE(rig.Crab(RIGHT, "AttackStart"));
    // The scale, unlike the state, is read straight after the event: 1.4 from AttackStart, back to
    // 1 at AttackEnd.
    EXPECT_FLOAT_EQ(rig.Part("EmperorCrabs", RIGHT)->GetTransform().LocalScale().x, 1.4f);
    ASSERT_TRUE(rig.Crab(RIGHT, "AttackEnd"));
    EXPECT_FLOAT_EQ(rig.Part("EmperorCrabs", RIGHT)->GetTransform().LocalScale().x, 1.0f);
    rig.Frame();
    // Three hits are shared out as right, left, then both. The right crab therefore hides after
    // the first while the left one comes in for the second.
    EXPECT_EQ(rig.State("EmperorCrabs", RIGHT), "Hide");
    EXPECT_EQ(rig.State("EmperorCrabs", LEFT), "Show");
    // Its own seat's multiplier counts; another seat's does not.
    rig.Multiplier(1, 2.0);
    EXPECT_EQ(rig.Text(), "x2");
    EXPECT_EQ(rig.Played("PowerUpBossHits2"), 1);
    rig.Multiplier(3, 5.0);
    // Still x2: seat 3's 5 must not reach the show of seat 1.
    EXPECT_EQ(rig.Text(), "x2");
    // The left crab's attack; it stays for the last, which both crabs make.
    ASSERT_TRUE(rig.Crab(LEFT, "ShowEnd"));
    ASSERT_TRUE(rig.Crab(LEFT, "AttackEnd"));
    rig.Frame();
    // The left crab has ended the second attack but does not go to Hide as the right one did,
    // because the last attack needs it.
    EXPECT_EQ(rig.State("EmperorCrabs", LEFT), "Attack");
    EXPECT_EQ(rig.State("EmperorCrabs", RIGHT), "Show");
    rig.Multiplier(1, 3.0);
    // The sound follows the newest value and not a product: 2 and then 3 plays number 3, not 6.
    EXPECT_EQ(rig.Played("PowerUpBossHits3"), 1);
    ASSERT_TRUE(rig.Crab(RIGHT, "ShowEnd"));
    // The joint attack waits for the right crab's ShowEnd; the left crab needs no event of its
    // own.
    rig.Frame();
    EXPECT_EQ(rig.State("EmperorCrabs", RIGHT), "Attack");
    EXPECT_EQ(rig.State("EmperorCrabs", LEFT), "Attack");
    ASSERT_TRUE(rig.Crab(RIGHT, "AttackEnd"));
    // With no attack left the burst's sound is the ninth.
    ASSERT_TRUE(rig.NamedEvent("EmperorCrabs", "", "HalfBurst"));
    EXPECT_EQ(rig.Played("PowerUpBossHits9"), 1);

    ASSERT_TRUE(rig.Crab(LEFT, "HideEnd"));
    ASSERT_TRUE(rig.Crab(RIGHT, "HideEnd"));
    EXPECT_FALSE(rig.Part("EmperorCrabs", "Container/Model_Icon")->ActiveSelf());
    rig.Run(4.0f);
    // The target is read while the text is still on its way, to compare with the text's place just
    // before the end.
    const Engine::Vector3 banner = rig.effects.local->player->BonusBannerTransform()->Position();
    // 4.0 and 2.95 make 6.95 s after the crabs have hidden. The text is then almost at the banner,
    // hence the tolerance of 15, and 0.1 s later the view is gone.
    rig.Run(2.95f);
    const Engine::Vector3 at = rig.Part("EmperorCrabs", "SpriteRendererBasedFont_Count")->GetTransform().Position();
    EXPECT_NEAR(at.x, banner.x, 15.0f);
    EXPECT_NEAR(at.y, banner.y, 15.0f);
    rig.Run(0.1f);
    EXPECT_TRUE(rig.effects.Spawned("EmperorCrabs").empty());
    EXPECT_EQ(rig.Played("BossBackgroundFinish2"), 1);
    EXPECT_EQ(rig.levelMusic.back(), "restore");
    // The show's end does not remove the bonus from the list here; that is checked only after the
    // server's BonusDisposed and a further 3.6 s.
    rig.Server("BonusDisposed", {{"id", "ec"}});
    rig.Run(3.6f);
    EXPECT_EQ(rig.bonuses.FindBonusById("ec"), nullptr);
}

TEST(EmperorCrabsBonus, OneAttackOrNoneIsMadeByBothCrabsAndEnds)
{
    // A count of 0 must play just like 1: one joint attack, no turns.
    for (int hitCount : {1, 0}) {
        CrabsRig rig;
        rig.Start(hitCount);
        ASSERT_TRUE(rig.Crab(RIGHT, "ShowEnd"));
        rig.Frame();
        EXPECT_EQ(rig.State("EmperorCrabs", RIGHT), "Attack") << hitCount;
        EXPECT_EQ(rig.State("EmperorCrabs", LEFT), "Attack") << hitCount;
        ASSERT_TRUE(rig.Crab(RIGHT, "AttackEnd"));
        // The right crab's HideEnd is enough to finish the show; the left crab sends none here.
        ASSERT_TRUE(rig.Crab(RIGHT, "HideEnd"));
        rig.Run(7.1f);
        EXPECT_TRUE(rig.effects.Spawned("EmperorCrabs").empty()) << hitCount;
        // BonusDisposed is not sent in this test, as the bonus is still read through its pointer
        // afterwards.
        rig.Run(3.6f);
        EXPECT_FALSE(rig.bonus->IsActive) << hitCount;
    }
}

TEST(EmperorCrabsBonus, ForASeatOnTopTheTextLands120BelowItsBannerPoint)
{
    CrabsRig rig;
    rig.Start(1, 3);
    ASSERT_TRUE(rig.Crab(RIGHT, "ShowEnd"));
    ASSERT_TRUE(rig.Crab(RIGHT, "AttackEnd"));
    ASSERT_TRUE(rig.Crab(RIGHT, "HideEnd"));
    rig.Run(4.0f);
    const Engine::Vector3 banner = rig.effects.other->player->BonusBannerTransform()->Position();
    // 6.98 s after HideEnd, just short of the view's removal, so the text can still be found.
    rig.Run(2.98f);
    const Engine::Vector3 at = rig.Part("EmperorCrabs", "SpriteRendererBasedFont_Count")->GetTransform().Position();
    EXPECT_NEAR(at.x, banner.x, 15.0f);
    // Lower on the field is a smaller y. The tolerance of 15 is far under 120, so landing on the
    // banner point itself would fail.
    EXPECT_NEAR(at.y, banner.y - 120.0f, 15.0f);
}

TEST(EmperorCrabsBonus, AMultiplierWithoutItsOwnSoundPlaysTheFirst)
{
    for (double multiplier : {12.0, 0.0}) {
        // A new rig for each value lets the count of played sounds start from zero.
        CrabsRig rig;
        rig.Start(3);
        rig.Multiplier(1, multiplier);
        EXPECT_EQ(rig.Played("PowerUpBossHits1"), 1) << multiplier;
    }
    // A multiplier no wheel holds is refused as it is read: no sound at all.
    for (double multiplier : {-3.0, 1e30}) {
        CrabsRig rig;
        rig.Start(3);
        // Capturing starts after the show has begun, so the error found can only come from the
        // multiplier.
        Engine::LogCapture log;
        rig.Multiplier(1, multiplier);
        EXPECT_EQ(rig.Played("PowerUpBossHits1"), 0) << multiplier;
        EXPECT_TRUE(LogContains(log, "multiplier: ", Engine::LogLevel::Error)) << LogText(log);
    }
    CrabsRig rig;
    rig.Start(3);
    // The fraction is cut off, not rounded: 12.9 shows x12, not x13.
    rig.Multiplier(1, 12.9);
    EXPECT_EQ(rig.Text(), "x12");
}

TEST(EmperorCrabsBonus, AStopTakesTheShowDownAndLaterMultipliersFindNone)
{
    CrabsRig rig;
    rig.Start(3);
    // Only the effects are stopped here. The bonus still exists when the next multiplier arrives,
    // and it must cope without a show.
    rig.effects.vfx.ResetAll();
    rig.Frame();
    EXPECT_TRUE(rig.effects.Spawned("EmperorCrabs").empty());
    rig.Multiplier(1, 2.0);
    EXPECT_EQ(rig.Played("PowerUpBossHits2"), 0);
    rig.bonuses.ResetAll();
    rig.Frame();
    EXPECT_TRUE(rig.bonuses.Bonuses().empty());
}

TEST(EmperorCrabsBonus, AShowWithoutItsViewEndsAtOnce)
{
    CrabsRig rig;
    // The template has to go before Start, which is when the view would be made from it.
    rig.effects.templates.erase(BossBonusesRig::CRABS);
    Engine::LogCapture log;
    rig.Start(3);
    EXPECT_TRUE(LogContains(log, "has no view", Engine::LogLevel::Warning)) << LogText(log);
    rig.Run(3.6f);
    EXPECT_FALSE(rig.bonus->IsActive);
    // The effect itself must leave the controller's list too, even though it never had a view.
    EXPECT_TRUE(rig.effects.vfx.VFXes().empty());
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
