#include "engine/tween/PunchPath.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Engine;

namespace {

// Steps a path of direction (1, 0, 0) and time 2 from the origin (out to 2 at 20 per second,
// back to -0.1 and then to 0 at 10 per second) in frames of 0.025 s until it ends; the x of
// every frame.
std::vector<float> Walk(float outNear, float backNear)
{
    PunchPath path({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 2.0f);
    Vector3 position;
    std::vector<float> xs;
    for (int frame = 0; frame < 100; ++frame) {
        const bool ended = path.Step(position, 0.025f, outNear, backNear);
        xs.push_back(position.x);
        if (ended) break;
    }
    return xs;
}

void ExpectXs(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "frame " << i;
    }
}

} // namespace

TEST(PunchPath, GoesOutThenBackPastTheStartThenToRestAtTheSpeedsItsTimeSets)
{
    ExpectXs(Walk(0.001f, 0.001f), {0.5f, 1.0f, 1.5f, 2.0f, 1.75f, 1.5f, 1.25f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, -0.1f,
                                0.0f});
}

TEST(PunchPath, ALegEndsOnceWithinItsNearnessAndTheWayOutSnapsOntoItsEnd)
{
    // Out: 0.5 short of 2 is near enough, so the third frame lands on 2. Back: 0 is near
    // enough to -0.1, and already near enough to rest.
    ExpectXs(Walk(0.6f, 0.3f), {0.5f, 1.0f, 2.0f, 1.75f, 1.5f, 1.25f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f});
}

TEST(PunchPath, MoveTowardsStopsOnTheTargetAndNeverPassesIt)
{
    struct Case { Vector3 from; Vector3 to; float step; Vector3 expected; };
    const Case cases[] = {
        {{0, 0, 0}, {3, 4, 0}, 1.0f, {0.6f, 0.8f, 0}},
        {{0, 0, 0}, {3, 4, 0}, 5.0f, {3, 4, 0}},
        {{0, 0, 0}, {3, 4, 0}, 9.0f, {3, 4, 0}},
        {{1, 1, 1}, {1, 1, 1}, 0.0f, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        const Vector3 moved = PunchPath::MoveTowards(c.from, c.to, c.step);
        EXPECT_NEAR(moved.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(moved.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(moved.z, c.expected.z, 1e-5f);
    }
}
