/*
 * Runs tweens of transforms, colours and plain values in a real Runtime and reads the results back
 * after stepping it by fixed times. Making a tween only registers it; the values move during Step,
 * so the tests make the tween, step, then compare with a position on its curve. The shake tests
 * also check what is left behind at the end, and the last tests check that a tween lets go of a
 * target that is destroyed or whose tweens are killed.
 */
#include "engine/app/Engine.h"
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;

namespace {

// The members are initialised in the order they are declared, and the references all lead back to
// the engine, so it has to stay first.
class PropertyTweenTest : public ::testing::Test {
protected:
    ::Engine::Runtime engine;
    TweenManager& tweens = engine.Tweens();
    SceneObject& object = engine.Scenes().CreateScene("S").CreateRoot("O");
    Transform& t = object.GetTransform();
};

// Compares by component with a tolerance, for values that went through easing or angle conversion;
// tests that need the exact position compare the vectors directly.
void ExpectNear(Vector3 actual, Vector3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

} // namespace

TEST_F(PropertyTweenTest, TransformTweensReachTheirEndValuesThroughTheirEase)
{
    // One row: make starts the tween, read picks the property it should change, and half and end
    // are the values expected after 0.5 s and 1 s.
    struct Case { const char* name; std::function<Tween(TweenManager&, Transform&)> make; std::function<Vector3(Transform&)> read; Vector3 half; Vector3 end; };
    const Case cases[] = {
        {"local move, default ease",
         [](TweenManager& m, Transform& x) {
             // No ease is set, so this row pins the default one: at half time it has covered three
             // quarters of the way, 3 of 4 and 6 of 8, where a linear tween would be at 2 and 4.
             return m.DOLocalMove(x, {4, 8, 0}, 1.0f);
         },
         [](Transform& x) { return x.LocalPosition(); },
         {3, 6, 0},
         {4, 8, 0}},
        {"world move",
         [](TweenManager& m, Transform& x) {
             return m.DOMove(x, {2, 2, 2}, 1.0f).SetEase(Ease::Linear);
         },
         [](Transform& x) { return x.Position(); },
         {1, 1, 1},
         {2, 2, 2}},
        {"world move y only",
         [](TweenManager& m, Transform& x) { return m.DOMoveY(x, 2, 1.0f).SetEase(Ease::Linear); },
         [](Transform& x) { return x.Position(); },
         {0, 1, 0},
         {0, 2, 0}},
        {"uniform scale",
         [](TweenManager& m, Transform& x) { return m.DOScale(x, 3.0f, 1.0f).SetEase(Ease::Linear); },
         [](Transform& x) { return x.LocalScale(); },
         {2, 2, 2},
         {3, 3, 3}},
        {"rotation the short way",
         [](TweenManager& m, Transform& x) {
             // From 0 the short way to 350 is 10 degrees backwards, so the angle reads -5 at half
             // time and -10 at the end, not 175 and 350.
             return m.DOLocalRotate(x, {0, 0, 350}, 1.0f).SetEase(Ease::Linear);
         },
         [](Transform& x) { return x.LocalEulerAngles(); },
         {0, 0, -5},
         {0, 0, -10}},
        {"rotation past 360",
         [](TweenManager& m, Transform& x) {
             // In this mode the angle is taken as written: two whole turns, with one of them done
             // at half time, and the angle read back is not wrapped to 0.
             return m.DOLocalRotate(x, {0, 0, 720}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
         },
         [](Transform& x) { return x.LocalEulerAngles(); },
         {0, 0, 360},
         {0, 0, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::Engine::Runtime e;
        // A new engine and object for this row, so that it starts from the default transform and
        // no earlier row's tween is running.
        Transform& x = e.Scenes().CreateScene("S").CreateRoot("O").GetTransform();
        c.make(e.Tweens(), x);
        e.Step(0.5f);
        ExpectNear(c.read(x), c.half);
        e.Step(0.5f);
        ExpectNear(c.read(x), c.end);
    }
}

TEST_F(PropertyTweenTest, AWholeWayRotationTurnsBackFromSevenHundredTwentyToItsEndAngle)
{
    t.SetLocalEulerAngles({0, 0, 720});
    // The angle runs down by 675 degrees: 720 - 675 / 2 = 382.5 after 3 of the 6 seconds. Taking
    // the short way, or wrapping the start to 0, would miss that value.
    tweens.DORotate(t, {0, 0, 45}, 6.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    engine.Step(3.0f);
    EXPECT_NEAR(t.EulerAngles().z, 382.5f, 1e-3f);
    engine.Step(3.0f);
    EXPECT_NEAR(t.EulerAngles().z, 45.0f, 1e-3f);
}

TEST_F(PropertyTweenTest, AxisTweensOfOneTransformRunSideBySide)
{
    // Both tweens write the same local position, so each must change its own axis and keep the
    // other. After 1 s x has arrived at 2 while y is half way to 4; after that y goes on and x
    // must stay.
    tweens.DOLocalMoveX(t, 2.0f, 1.0f).SetEase(Ease::Linear);
    tweens.DOLocalMoveY(t, 4.0f, 2.0f).SetEase(Ease::Linear);
    engine.Step(1.0f);
    ExpectNear(t.LocalPosition(), {2, 2, 0});
    engine.Step(1.0f);
    ExpectNear(t.LocalPosition(), {2, 4, 0});
}

TEST_F(PropertyTweenTest, AShakeStaysWithinItsStrengthAndEndsAtItsStart)
{
    t.SetLocalPosition({100, 100, 0});
    tweens.DOShakePosition(t, 1.5f, {5, 5, 0});
    bool moved = false;
    // 89 frames of 1/60 s make about 1.483 s, just short of the 1.5 s shake, so the bounds are
    // checked only while it runs. The two frames after the loop carry it past its end.
    for (int i = 0; i < 89; ++i) {
        engine.Step(1.0f / 60.0f);
        const Vector3 offset = t.LocalPosition() - Vector3(100, 100, 0);
        EXPECT_LE(std::fabs(offset.x), 5.0f + 1e-4f);
        EXPECT_LE(std::fabs(offset.y), 5.0f + 1e-4f);
        // A strength of 0 on an axis must leave that axis where it was.
        EXPECT_FLOAT_EQ(offset.z, 0.0f);
        // Without this a shake that never moved the object would pass the bounds and the end check
        // alike.
        moved = moved || offset.Magnitude() > 0.5f;
    }
    EXPECT_TRUE(moved);
    engine.StepFrames(2, 1.0f / 60.0f);
    ExpectNear(t.LocalPosition(), {100, 100, 0});
}

// Shakes of one transform that overlap share its rest: whichever starts second does not take
// the position the first has moved it to for its start, and whichever ends last leaves it
// exactly where it rested, also when one is killed midway.
TEST_F(PropertyTweenTest, OverlappingShakesEndExactlyAtTheRest)
{
    // One shake of a case: when it starts and how long it lasts, in seconds, and whether it is
    // killed half way instead of ending by itself.
    struct Effect {
        float at, duration;
        bool killedAtHalf = false;
    };
    struct Case {
        const char* name;
        std::vector<Effect> effects;
    };
    // The effects of a case must be listed by start time, because the loop below starts them
    // strictly in list order.
    const Case cases[] = {
        {"a second shake begun midway ends last", {{0.0f, 1.0f}, {0.4f, 1.0f}}},
        {"a second shake begun midway ends first", {{0.0f, 1.5f}, {0.3f, 0.5f}}},
        {"three shakes", {{0.0f, 1.0f}, {0.2f, 1.0f}, {0.5f, 1.0f}}},
        {"a shake killed midway under another", {{0.0f, 1.0f, true}, {0.3f, 1.0f}}},
    };
    const Vector3 rest{100.5f, -33.25f, 7.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.SetLocalPosition(rest);
        std::vector<Tween> made(c.effects.size());
        // How many effects have been started, which is also the index of the next one. It keeps an
        // effect from being started twice, and lets several start in one frame.
        std::size_t started = 0;
        bool moved = false;
        double now = 0.0;
        // 3 s is well past the end of the longest case, which is 0.5 + 1.0 = 1.5 s.
        for (int frame = 0; now < 3.0; ++frame) {
            for (std::size_t i = 0; i < c.effects.size(); ++i) {
                const Effect& e = c.effects[i];
                if (i == started && e.at <= now) {
                    made[i] = tweens.DOShakePosition(t, e.duration, {5, 5, 0});
                    ++started;
                }
                // This holds on all later frames too, so Kill is called again on a handle whose
                // tween is already gone; that does nothing.
                if (e.killedAtHalf && i < started && now >= e.at + e.duration / 2.0f) made[i].Kill();
            }
            // Short and long frames alternate, so starts, kills and ends fall at uneven points of
            // the shakes.
            engine.Step(frame % 2 == 0 ? 1.0f / 60.0f : 1.0f / 20.0f);
            now += frame % 2 == 0 ? 1.0 / 60.0 : 1.0 / 20.0;
            moved = moved || t.LocalPosition() != rest;
        }
        EXPECT_TRUE(moved);
        // Compared exactly, not with ExpectNear: a rest rebuilt by adding and subtracting offsets
        // could be off by a rounding error and would fail here.
        EXPECT_EQ(t.LocalPosition(), rest);
        // The rest is forgotten with the last of them: a shake begun after the position has
        // been moved by hand rests where it was moved to.
        const Vector3 moving{-4.0f, 2.5f, 1.0f};
        t.SetLocalPosition(moving);
        tweens.DOShakePosition(t, 0.5f, {5, 5, 0});
        // 60 frames make 1 s, twice the length of this shake.
        engine.StepFrames(60, 1.0f / 60.0f);
        EXPECT_EQ(t.LocalPosition(), moving);
    }
}

TEST_F(PropertyTweenTest, ShakesRepeatWithTheSameSeed)
{
    // Plays the first 0.33 s of a shake in an engine of its own and returns x, which is the
    // shake's offset because the object starts at 0.
    auto run = [](std::uint64_t seed) {
        ::Engine::Runtime e;
        // The seeded source goes in before the shake is made, so that whatever the shake draws
        // comes from it.
        e.SetRandom(std::make_unique<SeededRandom>(seed));
        Transform& x = e.Scenes().CreateScene("S").CreateRoot("O").GetTransform();
        e.Tweens().DOShakePosition(x, 1.0f, {15, 15, 0});
        e.Step(0.33f);
        return x.LocalPosition().x;
    };
    EXPECT_FLOAT_EQ(run(3), run(3));
    // A different seed must give a different shake; otherwise the line above would also hold for a
    // shake that ignored the seed.
    EXPECT_NE(run(3), run(4));
}

TEST_F(PropertyTweenTest, GenericColourFadeVolumeAndValueTweens)
{
    Color color = Color::White();
    float volume = 1.0f;
    float value = 0.0f;
    // The colour tween and the fade write the same variable in the same update. The fade is made
    // second and so runs second: it reads the colour just written and replaces only alpha. At 0.5
    // s the first writes (0.5, 0.5, 0.5, 1) and the second turns its alpha into 0.5.
    tweens.DOColor([&] { return color; }, [&](Color c) { color = c; }, Color(0, 0, 0, 1), 1.0f).SetEase(Ease::Linear);
    tweens.DOFade([&] { return color; }, [&](Color c) { color = c; }, 0.0f, 1.0f).SetEase(Ease::Linear);
    // This one lasts 2 s, so after 0.5 s a quarter of the way is done: 1 - 0.25 = 0.75.
    tweens.DOFloat([&] { return volume; }, [&](float v) { volume = v; }, 0.0f, 2.0f).SetEase(Ease::Linear);
    tweens.DOValue(10.0f, 20.0f, 1.0f, [&](float v) { value = v; }).SetEase(Ease::Linear);
    engine.Step(0.5f);
    EXPECT_FLOAT_EQ(color.r, 0.5f) << "the fade keeps the colour tween's channels";
    EXPECT_FLOAT_EQ(color.a, 0.5f) << "the colour tween's alpha (1) is replaced by the fade";
    EXPECT_FLOAT_EQ(volume, 0.75f);
    EXPECT_FLOAT_EQ(value, 15.0f);
    engine.Step(0.5f);
    EXPECT_EQ(color, Color(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(value, 20.0f);
}

TEST_F(PropertyTweenTest, ATweenWhoseTargetIsDestroyedStopsSilently)
{
    SceneObject& doomed = object.CreateChild("Doomed");
    bool completed = false;
    Tween move = tweens.DOLocalMoveX(doomed.GetTransform(), 5.0f, 1.0f).OnComplete([&] { completed = true; });
    // The tween is under way before its target goes, so this covers a running tween, not one that
    // has yet to start.
    engine.Step(0.25f);
    Destroy(doomed);
    // 2 s more, well past the 1 s the tween would have taken, so a completion that still came
    // would be seen.
    engine.StepFrames(8, 0.25f);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(completed);
}

// A sequence's later leg whose object is gone before the leg starts reads nothing of it (a
// world move reads the object's position as it starts). The freed transform a world move
// would read shows only in the sanitizer build; the last leg, a value targeted at the same
// object, counts every read and write it makes once the object is gone, in any build.
TEST_F(PropertyTweenTest, ASequencesLegWhoseTargetIsDestroyedBeforeItStartsReadsNothingOfIt)
{
    SceneObject& doomed = object.CreateChild("Doomed");
    // Tells whether the object is gone without touching the object itself, so the two functions
    // below can ask at any time.
    const std::weak_ptr<LifeToken> life = doomed.Life();
    int touchedAfterItsEnd = 0;
    bool ended = false;
    Tween legs = tweens.Sequence()
                     .Append(tweens.DOMove(doomed.GetTransform(), {1, 1, 0}, 0.5f))
                     .Append(tweens.DOMove(doomed.GetTransform(), {2, 0, 0}, 0.5f))
                     .Append(tweens
                                 .DOFloat(
                                     [&] {
                                         if (life.expired()) ++touchedAfterItsEnd;
                                         return 0.0f;
                                     },
                                     [&](float) {
                                         if (life.expired()) ++touchedAfterItsEnd;
                                     },
                                     1.0f, 0.5f)
                                 .SetTarget(doomed))
                     .AppendCallback([&] { ended = true; });
    // After these two steps the sequence is 0.125 s in: the first leg is running, while the
    // others, due at 0.5 s and 1 s, have not started.
    engine.Step(0.0f);
    engine.Step(0.125f);
    Destroy(doomed);
    engine.StepFrames(8, 0.25f);
    // The count below means something only if the object really is gone; if it were still alive,
    // the count would stay 0 whatever the legs did.
    ASSERT_TRUE(life.expired());
    EXPECT_EQ(touchedAfterItsEnd, 0) << "a leg started on an object that is gone";
    EXPECT_TRUE(ended) << "the sequence itself runs on";
    EXPECT_FALSE(legs.IsActive());
}

TEST_F(PropertyTweenTest, AGenericTweenDiesWithTheComponentItIsTargetedAt)
{
    // A minimal component, there to give the tween something to be targeted at.
    struct Holder : ComponentBase<Holder> {
        float alpha = 1.0f;
    };
    Holder& holder = object.CreateChild("H").AddComponent<Holder>();
    // Written only by the tween's setter, so it still being 1 at the end shows that the setter
    // never wrote a lower value.
    float seen = 1.0f;
    // DOFloat is given just two functions and cannot tell whose value they change; SetTarget is
    // what lets KillTweens find the tween by its component.
    Tween fade = tweens.DOFloat([&] { return holder.alpha; }, [&](float a) { holder.alpha = a; seen = a; }, 0.0f, 1.0f)
                     .SetTarget(holder);
    EXPECT_EQ(tweens.KillTweens(holder), 1);
    EXPECT_FALSE(fade.IsActive());
    engine.Step(0.5f);
    EXPECT_FLOAT_EQ(seen, 1.0f);
}
