// Paths on the 0.031 s grid, circle keyframes, facing and the money helpers.

#include "games/fish/play/objects/Math.h"
#include "games/fish/play/objects/testing/ObjectsRig.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using Helpers::Math;
using Keyframe = Networking::MovementTemplate::Keyframe;
using Testing::ObjectsRig;

// A bare object on the rig's layer container, its path given by hand.
class PathObject final : public IObjectBase {
public:
    // The keyframes are taken by value and moved into the path, so each test can pass a braced
    // list. The object becomes a child of the given parent, and the tests read its position in
    // that parent's space.
    PathObject(ObjectsContext& context, Engine::SceneObject& parent, std::vector<Keyframe> keyframes)
        : IObjectBase(context, &parent.GetTransform(), false)
    {
        SetSelfObject(&parent.CreateChild("PathObject"));
        Networking::MovementTemplate path;
        path.keyframes = std::move(keyframes);
        SetIdentity(1, 0, 0, std::move(path));
    }
};

// A straight keyframe in server coordinates; the type keeps its default. The time is how long the
// leg leading to this keyframe lasts, not a time since the start of the path: times 0, 1.0 and
// 0.31 make a last leg of 0.31 s.
Keyframe Linear(double x, double y, double t)
{
    Keyframe k;
    k.x = x;
    k.y = y;
    k.t = t;
    return k;
}

// Here x and y are the centre of the circle in server coordinates. Radius and start angle stay
// unset, so a test that needs a definite start angle must set it on the result.
Keyframe Circle(double x, double y, float time, double count)
{
    Keyframe k;
    k.type = "Circle";
    k.startPoint = Networking::NetworkVector2(x, y);
    k.time = time;
    k.circleCount = count;
    return k;
}

// The result is in client coordinates, where y is 1080 minus the server's y.
Engine::Vector3 Position(PathObject& o) { return o.Transform()->LocalPosition(); }

// Durations round up to whole 0.031 s ticks: 0.5 / 0.031 is about 16.1, so 17 ticks or 0.527 s. A
// resumed move rounds what is left: 2.5 - 1.0 = 1.5 s gives 49 ticks, 1.519 s.
TEST(PathMovement, StraightMovesLastAWholeNumberOfTicksRoundedUp)
{
    struct Case {
        const char* name;
        double keyframeTime;
        float elapsed; // -1: from the start
        float expected;
    };
    const Case cases[] = {
        {"0.5 s is 17 ticks", 0.5, -1.0f, 0.527f},
        {"one tick is exactly one tick", 0.031, -1.0f, 0.031f},
        {"1.0 s is 33 ticks", 1.0, -1.0f, 1.023f},
        {"resumed 1.0 s into 2.5 s: 49 ticks", 2.5, 1.0f, 1.519f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectsRig rig;
        // Server (100, 280) and (1100, 280) on a 1080-high field are client y 800.
        PathObject fish(rig.context, *rig.layers, {Linear(100, 280, 0), Linear(1100, 280, c.keyframeTime)});
        if (c.elapsed < 0.0f) {
            fish.MoveByTemplate();
        } else {
            // The resumed case enters through the refresh path. The reported position is still x
            // 100, so the remaining time covers the full 1000 units and the half-way check at 600
            // holds for this case too.
            Networking::RefreshStateResponseData::ObjectInfo info;
            info.position = Networking::NetworkVector2(100, 280);
            info.movementTemplateKeyframeIndex = 1;
            info.movementTemplateKeyframeTime = c.elapsed;
            fish.RefreshObject(info);
        }
        EXPECT_FLOAT_EQ(Position(fish).y, 800.0f);
        rig.engine.Step(c.expected / 2.0f);
        EXPECT_NEAR(Position(fish).x, 600.0f, 1.0f) << "linear: half way at half the time";
        // This stops half a millisecond before the expected end, and the 1 ms step below lands
        // half a millisecond after it. Together they pin the end of the move far more tightly than
        // one tick.
        rig.engine.Step(c.expected / 2.0f - 0.0005f);
        EXPECT_LT(Position(fish).x, 1100.0f) << "still moving just before the last tick ends";
        rig.engine.Step(0.001f);
        EXPECT_FLOAT_EQ(Position(fish).x, 1100.0f);
        rig.engine.Step(1.0f);
        EXPECT_FLOAT_EQ(Position(fish).x, 1100.0f) << "the path ended with its last keyframe";
        EXPECT_FLOAT_EQ(Position(fish).y, 800.0f);
    }
}

// With a time scale of zero the move must still finish. 0.31 s is exactly ten ticks, and the 1 ms
// margin is less than a tick, so a count that rounding pushed to eleven (0.341 s) would fail as
// well.
TEST(PathMovement, StraightMovesIgnoreTheTimeScale)
{
    ObjectsRig rig;
    PathObject fish(rig.context, *rig.layers, {Linear(0, 540, 0), Linear(310, 540, 0.31)});
    rig.engine.GetTime().SetTimeScale(0.0f);
    fish.MoveByTemplate();
    rig.engine.Step(0.31f + 0.001f);
    EXPECT_FLOAT_EQ(Position(fish).x, 310.0f);
}

// 1.5 s into a 1.0 s keyframe puts the object on that keyframe's end, x 100, before any step is
// run. The surplus 0.5 s is not carried over: it would have used up the 0.31 s leg and shown x 200
// here.
TEST(PathMovement, AnElapsedTimeBeyondTheKeyframeStartsTheNextAtOnce)
{
    ObjectsRig rig;
    PathObject fish(rig.context, *rig.layers, {Linear(0, 540, 0), Linear(100, 540, 1.0), Linear(200, 540, 0.31)});
    Networking::RefreshStateResponseData::ObjectInfo info;
    info.position = Networking::NetworkVector2(50, 540);
    info.movementTemplateKeyframeIndex = 1;
    info.movementTemplateKeyframeTime = 1.5;
    fish.RefreshObject(info);
    EXPECT_FLOAT_EQ(Position(fish).x, 100.0f);
    // On the third keyframe: 100 units in its 0.31 s (ten ticks), then no further.
    rig.engine.Step(0.31f + 0.001f);
    EXPECT_FLOAT_EQ(Position(fish).x, 200.0f);
    rig.engine.Step(1.0f);
    EXPECT_FLOAT_EQ(Position(fish).x, 200.0f);
}

// An empty path leaves the position as it was set by hand. A single keyframe gives a place but no
// leg to travel: server (300, 80) becomes client (300, 1000) and the object stays there.
TEST(PathMovement, ShortTemplatesLeaveTheObjectStanding)
{
    ObjectsRig rig;
    PathObject none(rig.context, *rig.layers, {});
    none.Transform()->SetLocalPosition({5, 6, 0});
    none.MoveByTemplate();
    EXPECT_FLOAT_EQ(Position(none).x, 5.0f);
    PathObject one(rig.context, *rig.layers, {Linear(300, 80, 0)});
    one.MoveByTemplate();
    rig.engine.Step(1.0f);
    EXPECT_FLOAT_EQ(Position(one).x, 300.0f);
    EXPECT_FLOAT_EQ(Position(one).y, 1000.0f);
    rig.engine.Step(1.0f);
    EXPECT_FLOAT_EQ(Position(one).x, 300.0f) << "standing";
    EXPECT_FLOAT_EQ(Position(one).y, 1000.0f);
}

TEST(PathMovement, CircleKeyframesRunTheirAngleAroundTheCentre)
{
    // Starting at angle 0 on a circle of radius 100 round (500, 500) (server y 580): the
    // point at angle a is (500 + 100 cos a, 500 - 100 sin a), followed with a short lag.
    struct Case {
        const char* name;
        float time;
        double count;
        // Seconds the circle is expected to run. It differs from the time above in the last case,
        // where a zero time falls back to 1 s.
        float endsAt;
        Engine::Vector2 finalPoint;
    };
    const Case cases[] = {
        {"two turns in 4 s end where they began", 4.0f, 2.0, 4.0f, {600, 500}},
        {"half a turn", 2.0f, 0.5, 2.0f, {400, 500}},
        {"a quarter turn", 2.0f, 0.25, 2.0f, {500, 400}},
        {"no count is one turn, no time is 1 s", 0.0f, 0.0, 1.0f, {600, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectsRig rig;
        Keyframe circle = Circle(500, 580, c.time, c.count);
        // Angle 0 puts the start at (600, 500), the same point as the first keyframe. The angle
        // then grows by 360 degrees times the count: a count of 0.25 ends at 90 degrees, which is
        // (500, 400) because client y falls as the sine rises.
        circle.startAngle = 0.0f;
        PathObject fish(rig.context, *rig.layers, {Linear(600, 580, 0), circle, Linear(600, 580, 10)});
        fish.MoveByTemplate();
        // Adding 0.5 before the cast rounds to the nearest frame count. The loop below runs one
        // frame fewer, which leaves the last one for the longer step.
        const int frames = static_cast<int>(c.endsAt / ObjectsRig::FRAME + 0.5f);
        for (int i = 0; i + 1 < frames; ++i) rig.engine.Step(ObjectsRig::FRAME);
        // The last frame runs a little long so that rounding cannot leave the circle unfinished.
        const Engine::Vector3 before = Position(fish);
        EXPECT_NEAR(std::hypot(before.x - 500.0f, before.y - 500.0f), 100.0f, 20.0f)
            << "the circle runs for its whole time";
        rig.engine.Step(ObjectsRig::FRAME + 0.002f);
        const Engine::Vector3 p = Position(fish);
        // The wide tolerance allows for the follower's lag behind the exact point on the circle.
        EXPECT_NEAR(p.x, c.finalPoint.x, 20.0f);
        EXPECT_NEAR(p.y, c.finalPoint.y, 20.0f);
        // Then the straight keyframe: to (600, 500) in its 10 s.
        for (int i = 0; i < static_cast<int>(10.5f / ObjectsRig::FRAME); ++i) rig.engine.Step(ObjectsRig::FRAME);
        // The straight leg of 10 s rounds up to 323 ticks, 10.013 s, so the 10.5 s stepped above
        // is enough to complete it.
        EXPECT_NEAR(Position(fish).x, 600.0f, 1.0f);
        EXPECT_NEAR(Position(fish).y, 500.0f, 1.0f);
    }
}

TEST(PathMovement, ACircleWithoutRadiusOrStartAngleCirclesItsStartPointAt100)
{
    ObjectsRig rig;
    PathObject fish(rig.context, *rig.layers, {Linear(600, 580, 0), Circle(500, 580, 4.0f, 2.0)});
    fish.MoveByTemplate();
    rig.engine.Step(0.5f); // the lagging follower has caught up with the circle
    for (int i = 0; i < 180; ++i) {
        rig.engine.Step(ObjectsRig::FRAME);
        const Engine::Vector3 p = Position(fish);
        // The assertion ends the test at the first bad frame, so a broken path does not report a
        // failure for every frame after it.
        ASSERT_NEAR(std::hypot(p.x - 500.0f, p.y - 500.0f), 100.0f, 3.0f) << "frame " << i;
    }
}

// The rotation is the direction to the target plus 90 degrees. From (100, 100), a target at (200,
// 100) lies at 0 degrees and gives 90; one at (0, 100) lies at 180 and gives 270, which wraps to
// -90.
TEST(PathMovement, FacingTurnsTowardItsTargetPlusAQuarter)
{
    ObjectsRig rig;
    PathObject fish(rig.context, *rig.layers, {});
    fish.Transform()->SetLocalPosition({100, 100, 0});
    struct Case {
        Engine::Vector3 target;
        float rotation;
    };
    for (const Case& c : {Case{{200, 100, 0}, 90.0f}, Case{{100, 0, 0}, 0.0f}, Case{{0, 100, 0}, -90.0f}}) {
        fish.SetRotation(c.target, true);
        EXPECT_NEAR(Math::WrapDegrees(fish.Transform()->LocalEulerAngles().z), c.rotation, 1e-3f);
    }
    // The last case left the object at -90, while the near target lies in the direction that would
    // give 90, so an unwanted turn could not go unnoticed.
    const float before = fish.Transform()->LocalEulerAngles().z;
    fish.SetRotation({100.5f, 100, 0}, false);
    EXPECT_FLOAT_EQ(fish.Transform()->LocalEulerAngles().z, before) << "half a unit away is too close to turn";
}

// The angle helpers as written on the library's fmod: the quick paths must give the same bits.
float FmodWrapDegrees(float angle) { return std::fmod(std::fmod(angle + 180.0f, 360.0f) + 360.0f, 360.0f) - 180.0f; }

float FmodShortestBetween(float angle1, float angle2)
{
    const float d = angle2 - angle1;
    // A difference of negative zero, as from 0.0 to -0.0, returns positive zero here. The formula
    // below would keep the minus sign, and the comparison is by bits.
    if (d == 0.0f) return 0.0f;
    return d - std::floor((d + 180.0f) / 360.0f) * 360.0f;
}

// The difference is brought into the range above -180 up to and including 180, so an exact half
// turn goes the positive way. The result is not wrapped: from 350 to 10 at t 0.5 gives 360.
float FmodLerpAngle(float from, float to, float t)
{
    float delta = std::fmod(to - from, 360.0f);
    if (delta < 0.0f) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    return from + delta * Engine::Mathf::Clamp01(t);
}

// Every float within a thousand steps of each turn boundary and of the half turns, a sweep over
// five turns either way, and the values of no size, no end or no number.
std::vector<float> AngleSamples()
{
    std::vector<float> samples;
    for (float edge : {-1080.0f, -720.0f, -540.0f, -360.0f, -180.0f, 0.0f, 180.0f, 360.0f, 540.0f, 720.0f, 1080.0f}) {
        float below = edge, above = edge;
        for (int i = 0; i < 1000; ++i) {
            samples.push_back(below);
            samples.push_back(above);
            // Each pass moves to the neighbouring representable float, so the spacing follows the
            // size of the edge; around zero the samples are denormals.
            below = std::nextafter(below, -std::numeric_limits<float>::infinity());
            above = std::nextafter(above, std::numeric_limits<float>::infinity());
        }
    }
    for (float v = -1800.0f; v <= 1800.0f; v += 0.173f) samples.push_back(v);
    for (float v : {-0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(), 1e-30f, 1e30f,
                    -1e30f, std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        samples.push_back(v);
    }
    return samples;
}

// Any two NaNs count as equal whatever their payload, since infinite inputs to fmod give NaN.
// Positive and negative zero count as different, which a plain == would miss.
bool SameBits(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

TEST(Math, AngleHelpersGiveTheLibraryFmodsBits)
{
    const std::vector<float> samples = AngleSamples();
    int mismatches = 0;
    const auto expectSame = [&](float got, float want, const char* what, float x, float y) {
        // The counter rises only when the bits differ. The first ten mismatches are printed and
        // later ones just counted, so a broken helper does not flood the log; the check at the end
        // still fails with the total.
        if (SameBits(got, want) || ++mismatches > 10) return;
        ADD_FAILURE() << what << "(" << x << ", " << y << ") gives " << got << " instead of " << want;
    };
    for (float x : samples) {
        expectSame(Math::Mod360(x), std::fmod(x, 360.0f), "Mod360", x, 360.0f);
        // WrapDegrees takes one argument; the trailing zero only fills the second place in the
        // message.
        expectSame(Math::WrapDegrees(x), FmodWrapDegrees(x), "WrapDegrees", x, 0.0f);
    }
    for (float from :
         {-725.5f, -360.0f, -179.99998f, -90.0f, -0.0f, 0.0f, 0.25f, 90.0f, 179.99998f, 180.0f, 359.5f, 721.0f}) {
        for (float to : samples) {
            expectSame(Math::ShortestBetween(from, to), FmodShortestBetween(from, to), "ShortestBetween", from, to);
            expectSame(Math::LerpAngle(from, to, 0.0417f), FmodLerpAngle(from, to, 0.0417f), "LerpAngle", from, to);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Math, MoneyAndAngles)
{
    EXPECT_EQ(Math::ToEntries(0.125, true), 12) << "0.125 rounds to 0.12, halves to even";
    EXPECT_EQ(Math::ToEntries(2.5, false), 250);
    EXPECT_DOUBLE_EQ(Math::GetWonAmount(2.5, false), 2.5);
    // The flag decides the scale here: 2.5 stays 2.5 without it and becomes 250 with it. ToEntries
    // above multiplies by a hundred in both cases.
    EXPECT_DOUBLE_EQ(Math::GetWonAmount(2.5, true), 250.0);
    EXPECT_EQ(Math::ToEntries(1.234, true), 123);
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold; going through float would
    // give 16777216.
    EXPECT_EQ(Math::ToEntries(167772.17, true), 16777217) << "above 2^24 entries no whole entry is lost";
    // This result does not fit in 32 bits, so the count has to be carried in a wider integer.
    EXPECT_EQ(Math::ToEntries(98765432.11, true), 9876543211);
    EXPECT_FLOAT_EQ(Math::WrapDegrees(190.0f), -170.0f);
    // The wrapped range includes -180 and excludes 180.
    EXPECT_FLOAT_EQ(Math::WrapDegrees(180.0f), -180.0f);
    EXPECT_FLOAT_EQ(Math::ShortestBetween(170.0f, -170.0f), 20.0f);
    EXPECT_FLOAT_EQ(Math::ShortestBetween(10.0f, 10.0f), 0.0f);
    // At 90 degrees the point is 5 units from the centre towards smaller y, so (10, 10) gives (10,
    // 5). The checks use a tolerance because the cosine of 90 degrees is not exactly zero in
    // floating point.
    const Engine::Vector2 p = Math::GetPolarPosition({10, 10}, 90.0f, 5.0f, false, true);
    EXPECT_NEAR(p.x, 10.0f, 1e-4f);
    EXPECT_NEAR(p.y, 5.0f, 1e-4f);
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
