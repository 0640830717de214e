/*
 * Checks the easing curves through Evaluate alone, with no engine or tween involved. One sweep
 * holds the listed curves to their common ends, a table compares chosen points with values worked
 * out from the formulas, and two scans look at how far the back curves leave the 0 to 1 range.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace {
// The sweep below covers just the curves listed here, so a curve left out of the list goes
// unchecked by it.
const Ease ALL[] = {Ease::Linear,    Ease::InSine,  Ease::OutSine,   Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
                    Ease::InOutQuad, Ease::OutBack, Ease::OutBounce, Ease::Flash,     Ease::InBack};
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneAndClampsOutsideTheLoop)
{
    for (Ease ease : ALL) {
        SCOPED_TRACE(static_cast<int>(ease));
        // Near zero this comparison leaves practically no tolerance: a curve must give 0 itself,
        // not a small rounding remainder.
        EXPECT_FLOAT_EQ(Evaluate(ease, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(Evaluate(ease, 1.0f), 1.0f);
        EXPECT_FLOAT_EQ(Evaluate(ease, -0.5f), 0.0f);
        EXPECT_FLOAT_EQ(Evaluate(ease, 1.5f), 1.0f);
    }
}

TEST(Ease, HalfwayValuesFollowEachCurvesFormula)
{
    struct Case { Ease ease; float t; float expected; };
    const float pi = 3.14159265f;
    // InOutQuad has a row on either side of its middle: 2 * 0.25 * 0.25 = 0.125, and mirrored 1 -
    // 0.125 = 0.875.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::Flash, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(pi / 4.0f)},
        {Ease::OutSine, 0.5f, std::sin(pi / 4.0f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        // Bounce: the first arc lands on the end at 1 / 2.75, then bounces of 3/4 and 15/16.
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
        {Ease::OutBounce, 1.5f / 2.75f, 0.75f},
        {Ease::OutBounce, 2.25f / 2.75f, 0.9375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f);
    }
}

TEST(Ease, OutBackOvershootsTheEndBeforeSettling)
{
    float highest = 0.0f;
    for (int i = 1; i < 100; ++i) {
        highest = std::max(highest, Evaluate(Ease::OutBack, static_cast<float>(i) / 100.0f));
    }
    EXPECT_GT(highest, 1.05f);
    EXPECT_LT(highest, 1.2f);
}

TEST(Ease, InBackDrawsBackBelowTheStartBeforeRising)
{
    float lowest = 0.0f;
    for (int i = 1; i < 100; ++i) {
        lowest = std::min(lowest, Evaluate(Ease::InBack, static_cast<float>(i) / 100.0f));
    }
    EXPECT_LT(lowest, -0.05f);
    EXPECT_GT(lowest, -0.2f);
    // Worked out: 0.125 * 2.70158 - 0.25 * 1.70158 is about -0.0877, inside the bounds above.
    EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f), 0.5f * 0.5f * 0.5f * 2.70158f - 0.5f * 0.5f * 1.70158f, 1e-4f);
}
