// The bomb and the hammer, from the server's action message through the art's animation
// events to the bonus's end.

#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "games/fish/play/bonuses/testing/BonusesRig.h"
#include "games/fish/play/effects/VFXController.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using Networking::BonusType;
using Testing::BonusesRig;

// Counts whole-name matches in the rig's list of sounds, so repeats add up over a test: three
// explosions give 3.
int Played(const BonusesRig& rig, const char* sound)
{
    return static_cast<int>(std::count(rig.effects.sounds.begin(), rig.effects.sounds.end(), sound));
}

// Starting from an explicit array keeps an empty list an empty JSON array; a default json value
// would be null.
nlohmann::json Points(std::initializer_list<std::pair<float, float>> points)
{
    nlohmann::json out = nlohmann::json::array();
    for (auto [x, y] : points) out.push_back({{"x", x}, {"y", y}});
    return out;
}

TEST(BombBonus, TheCrabExplodesAtEachServerPointAndTheBonusEnds)
{
    BonusesRig rig;
    rig.objects.Create(7, Testing::SMALL);
    rig.Create("bomb", BonusType::Bomb, 7);
    // This action names a bonus that was never created. It must not start the waiting bomb, so no
    // bomb view may appear yet.
    rig.Server("BombBonusAction",
               {{"id", "other"}, {"playerId", 1}, {"hitCount", 1}, {"explosionPoints", Points({{1, 1}})}});
    EXPECT_TRUE(rig.effects.Spawned("Bomb").empty());
    rig.Server("BombBonusAction", {{"id", "bomb"},
                                   {"playerId", 1},
                                   {"hitCount", 3},
                                   {"totalWin", 3.0},
                                   {"explosionPoints", Points({{100, 100}, {500, 500}, {900, 200}})}});
    Bonus* bomb = rig.bonuses.FindBonusById("bomb");
    ASSERT_TRUE(bomb && bomb->IsActive);
    const auto views = rig.effects.Spawned("Bomb");
    ASSERT_EQ(views.size(), 1u);
    Engine::Transform& view = views[0]->GetTransform();
    const auto counter = [&] { return Testing::EffectsRig::TextOf(view.Find("MoveObj/Counter")->GetSceneObject()); };
    EXPECT_EQ(counter(), "1");

    // The server's y runs the other way: the expected height is 1080 minus the sent y while x is
    // kept. So 100 becomes 980, 500 becomes 580 and 200 becomes 880.
    const Engine::Vector3 expected[] = {{100, 980, 0}, {500, 580, 0}, {900, 880, 0}};
    for (int i = 0; i < 3; ++i) {
        // The first point needs the longer wait of 1.6 s; each further one is reached within 0.6 s
        // of the explosion before it. The counter already reads "1" before the first move, so it
        // first changes at the second point.
        rig.Run(i == 0 ? 1.6f : 0.6f);
        const Engine::Vector3 at = view.Find("MoveObj")->Position();
        EXPECT_FLOAT_EQ(at.x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(at.y, expected[i].y) << i;
        EXPECT_EQ(counter(), std::to_string(i + 1));
        EXPECT_TRUE(view.Find("Range")->GetSceneObject().ActiveSelf());
        // The explosion hangs on the art's event rather than on time, so the test has to send it
        // at each point before the bomb moves on.
        ASSERT_TRUE(rig.AnimationEvent("Bomb", "Range"));
        EXPECT_TRUE(view.Find("Explo")->GetSceneObject().ActiveSelf());
    }
    EXPECT_EQ(Played(rig, "BombExplosion1"), 3);
    EXPECT_FALSE(view.Find("MoveObj")->GetSceneObject().ActiveSelf());
    // The disposal arrives while the effect is still running and must not cut it short.
    rig.Server("BonusDisposed", {{"id", "bomb"}});
    // Runs of 1.9 s and then 0.2 s bracket the view's end, which must fall about 2 s after the
    // last explosion.
    rig.Run(1.9f);
    EXPECT_EQ(rig.effects.Spawned("Bomb").size(), 1u);
    rig.Run(0.2f);
    EXPECT_TRUE(rig.effects.Spawned("Bomb").empty());
    EXPECT_EQ(Played(rig, "BombBonusFinish"), 1);
    // The banner's end follows: 3.5 s, then the disposed bonus goes.
    rig.Run(3.6f);
    EXPECT_EQ(rig.bonuses.FindBonusById("bomb"), nullptr);
}

TEST(BombBonus, HitCountsBeyondThePointsOrOfZeroEndTheEffect)
{
    struct Case {
        int hitCount;
        int explosions;
    };
    // Explosions stop at the smaller of the count and the points: a count of 5 with two points
    // gives 2, and a count of 0 gives none.
    for (const Case c : {Case{5, 2}, Case{0, 0}}) {
        BonusesRig rig;
        rig.objects.Create(7, Testing::SMALL);
        rig.Create("bomb", BonusType::Bomb, 7);
        rig.Server("BombBonusAction", {{"id", "bomb"},
                                       {"playerId", 1},
                                       {"hitCount", c.hitCount},
                                       {"totalWin", 2.0},
                                       {"explosionPoints", Points({{100, 100}, {500, 500}})}});
        rig.Run(1.6f);
        for (int i = 0; i < c.explosions; ++i) {
            ASSERT_TRUE(rig.AnimationEvent("Bomb", "Range")) << c.hitCount;
            rig.Run(0.6f);
        }
        EXPECT_EQ(Played(rig, "BombExplosion1"), c.explosions) << c.hitCount;
        rig.Run(2.1f);
        EXPECT_TRUE(rig.effects.Spawned("Bomb").empty()) << c.hitCount;
        Bonus* bomb = rig.bonuses.FindBonusById("bomb");
        ASSERT_NE(bomb, nullptr);
        // With no hits to count through, the banner shows the whole win straight away, in
        // hundredths: 2.0 reads "200".
        if (c.hitCount < 1) {
            EXPECT_EQ(rig.effects.BannerScore("Simple"), "200") << c.hitCount;
        }
        // No disposal is sent here, so the ended bonus stays in the controller and the pointer can
        // still be read; it has merely become inactive.
        rig.Run(3.6f);
        EXPECT_FALSE(bomb->IsActive) << c.hitCount;
    }

    // A count below zero is no count: the action is refused and the bomb waits for its end.
    BonusesRig rig;
    rig.objects.Create(7, Testing::SMALL);
    rig.Create("bomb", BonusType::Bomb, 7);
    Engine::LogCapture log;
    rig.Server("BombBonusAction", {{"id", "bomb"},
                                   {"playerId", 1},
                                   {"hitCount", -1},
                                   {"totalWin", 2.0},
                                   {"explosionPoints", Points({{100, 100}, {500, 500}})}});
    EXPECT_TRUE(LogContains(log, "hitCount: -1 is outside 0 to 1000", Engine::LogLevel::Error)) << LogText(log);
    // Four seconds is well past the 1.6 s after which an accepted action is ready to explode, so
    // silence here shows that nothing was started.
    rig.Run(4.0f);
    EXPECT_EQ(Played(rig, "BombExplosion1"), 0);
    Bonus* bomb = rig.bonuses.FindBonusById("bomb");
    ASSERT_NE(bomb, nullptr);
    // An absent score, as opposed to "0", shows that the refused action did not set up the
    // banner's panel either.
    EXPECT_FALSE(rig.effects.BannerScore("Simple").has_value());
}

TEST(HammerBonus, StrikesASecondAfterItsActionAndEndsOnItsExplosion)
{
    BonusesRig rig;
    rig.objects.Create(7, Testing::SMALL);
    rig.Create("h", BonusType::Hammer, 7);
    rig.Server("HammerBonusAction", {{"id", "h"}, {"playerId", 3}});
    EXPECT_EQ(Played(rig, "HammerCatch"), 1);
    // The hammer must be absent at 0.9 s and present at 1.1 s, which pins the strike's delay to
    // about one second. The catch sound is the exception and plays with the action itself.
    rig.Run(0.9f);
    EXPECT_TRUE(rig.effects.Spawned("Hammer").empty());
    rig.Run(0.2f);
    Bonus* hammer = rig.bonuses.FindBonusById("h");
    ASSERT_TRUE(hammer && hammer->IsActive);
    EXPECT_EQ(hammer->GetPlayer()->Id(), 3);
    EXPECT_EQ(Played(rig, "HammerLightningsAppear"), 1);
    ASSERT_EQ(rig.effects.Spawned("Hammer").size(), 1u);
    Engine::Transform& view = rig.effects.Spawned("Hammer")[0]->GetTransform();
    EXPECT_FALSE(view.Find("Lightnings/LightningsCentr/L1")->GetSceneObject().ActiveSelf());

    // First hammer event: the lightnings gather; the centre ones flash in turn after the fade.
    ASSERT_TRUE(rig.AnimationEvent("Hammer", "HammerAnimations"));
    EXPECT_EQ(Played(rig, "HammerLightnings"), 1);
    rig.Run(1.45f);
    EXPECT_TRUE(view.Find("Lightnings/LightningsCentr/L1")->GetSceneObject().ActiveSelf());
    // Second: the strike. Third: the wave shakes the screen.
    ASSERT_TRUE(rig.AnimationEvent("Hammer", "HammerAnimations"));
    EXPECT_EQ(Played(rig, "HammerHit"), 1);
    // The count is taken just before the third event, so the check sees exactly the one effect
    // that this event adds, whatever else is already running.
    const std::size_t before = rig.effects.vfx.VFXes().size();
    ASSERT_TRUE(rig.AnimationEvent("Hammer", "HammerAnimations"));
    EXPECT_EQ(rig.effects.vfx.VFXes().size(), before + 1);
    EXPECT_EQ(Played(rig, "HammerHitWave"), 1);
    rig.Run(0.8f);
    EXPECT_EQ(Played(rig, "HammerHitEnd"), 1);
    EXPECT_FALSE(
        view.Find("HammerAnimations/HammerImg")->GetSceneObject().GetComponent<Engine::SpriteRenderer>()->Enabled());

    // The effect's end comes from a different part's event, the explosion inside the hammer image,
    // and not from a fourth hammer event.
    ASSERT_TRUE(rig.AnimationEvent("Hammer", "HammerAnimations/HammerImg/Explo"));
    rig.Run(1.1f);
    EXPECT_TRUE(rig.effects.Spawned("Hammer").empty());
    EXPECT_EQ(Played(rig, "BonusFinish"), 1);
    // The server never disposes this bonus, so it outlives its banner and can still be asked
    // whether it is active.
    rig.Run(3.6f);
    EXPECT_FALSE(hammer->IsActive);
}

TEST(HammerBonus, AStopEndsTheEffectAtOnce)
{
    BonusesRig rig;
    rig.objects.Create(7, Testing::SMALL);
    rig.Create("h", BonusType::Hammer, 7);
    rig.Server("HammerBonusAction", {{"id", "h"}, {"playerId", 1}});
    // The stop has to hit a hammer that is already on stage, so the run goes past the one second
    // delay first.
    rig.Run(1.1f);
    ASSERT_EQ(rig.effects.Spawned("Hammer").size(), 1u);
    // Tweens are killed first, so none is still running when the effects and then the bonuses are
    // reset. One more frame passes before the checks.
    rig.objects.engine.Tweens().KillAll();
    rig.effects.vfx.ResetAll();
    rig.bonuses.ResetAll();
    rig.Frame();
    EXPECT_TRUE(rig.effects.Spawned("Hammer").empty());
    EXPECT_TRUE(rig.bonuses.Bonuses().empty());
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
