#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "games/shell/testing/FrameClock.h"
#include "games/slots/cascade/GameInterfacePage.h"
#include "games/slots/cascade/WinRules.h"
#include "games/slots/cascade/testing/CascadeSession.h"
#include "games/slots/ismorelvantuquobel/IsmorelVantuQuobelDef.h"
#include "games/slots/wumbrihastel/WumbriHastelDef.h"
#include "tools/standin/CascadeBackend.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using namespace CascadeTesting;
using Tarvolim::Cascade::CascadeDef;
using Tarvolim::Cascade::ColumnState;
using Tarvolim::Shell::Testing::FrameClock;

// The moments of a spin, in seconds. Each table is the timeline of its game: an autoplay run
// whose spins the stand-in answers at once, on the fixtures' art (blow-up frames of 3 pictures).
struct Timeline {
    // From the spin's start to the first column's stop: the minimum spin time (the answer and its
    // drop-in strips, 0.9 s after it, are in by then).
    float firstStop;
    // One column's stop punch (direction 1.5 down, time 1): out in a twentieth of its time, back
    // past the start and to rest in a tenth each, every leg ending within 0.01 of its point; at
    // 60 frames a second its legs take 3, 7 and 1 frames.
    float columnPunch;
    // From one column's end to the next column's stop, left to right: a random wait.
    float nextStopMin;
    float nextStopMax;
    // From the last column's end to the first win step, or to the spin's end without a win.
    float firstStep;
    // A win step's blow-up: its frames at 30 a second.
    float blowUp;
    // From a step's frames ending to the next step, or to the spin's end after the last: the
    // survivors' 0.5 s slide runs in it.
    float nextStep;
    // The HUD's win counter by the win against the total bet: above `times` x the bet it counts
    // in `seconds` (first row that holds).
    struct Tier {
        int times;
        float seconds;
    };
    std::array<Tier, 6> counter;
    // The win popup (wins above 3 x the bet) counts in the counter's time, then holds its amount
    // for this long.
    float popupHold;
    // From a spin's end without the popup, or from the popup's count ending, to the next spin of
    // the run.
    float nextAutospin;
};

const Timeline WUMBRI_HASTEL{
    .firstStop = 1.8f,
    .columnPunch = 11.0f / 60.0f,
    .nextStopMin = 0.05f,
    .nextStopMax = 0.1f,
    .firstStep = 0.5f,
    .blowUp = 3.0f / 30.0f,
    .nextStep = 0.5f,
    .counter = {{{100, 5.5f}, {50, 4.5f}, {25, 3.5f}, {5, 2.5f}, {3, 1.5f}, {0, 0.5f}}},
    .popupHold = 1.0f,
    .nextAutospin = 0.0f,
};

// The variant's blow-ups end with its cells' background frames (3 pictures as well). Both of a
// column's blocks punch its container side by side, each moving it on from where the other
// left it: out in 2 frames, back past the start in 4, to rest in 1.
const Timeline ISMOREL_VANTU_QUOBEL{
    .firstStop = 1.8f,
    .columnPunch = 7.0f / 60.0f,
    .nextStopMin = 0.05f,
    .nextStopMax = 0.1f,
    .firstStep = 0.5f,
    .blowUp = 3.0f / 30.0f,
    .nextStep = 0.5f,
    .counter = {{{100, 5.5f}, {50, 4.5f}, {25, 3.5f}, {5, 2.5f}, {3, 1.5f}, {0, 0.5f}}},
    .popupHold = 1.0f,
    .nextAutospin = 0.0f,
};

constexpr float NEAR = Tarvolim::Shell::Testing::TIMELINE_NEAR;

const std::vector<int> SIZES{4, 3, 2, 2, 3, 4};

// No wild among a spin's winning cells: every blow-up of it plays its frames alone.
bool WithoutWinningWild(const Standin::CascadeSpin& spin, int wild)
{
    for (const Standin::CascadeBoard& board : spin.boards) {
        for (const auto& win : board.wins) {
            for (auto [column, row] : win.cells) {
                const int id = column == 6
                                   ? board.top[static_cast<std::size_t>(row)]
                                   : board.reels[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
                if (id == wild) return false;
            }
        }
    }
    return true;
}

// What one spin did and when.
struct SpinMoments {
    float start = -1.0f;
    std::array<float, 6> stopBegins{-1, -1, -1, -1, -1, -1};
    std::array<float, 6> stopEnds{-1, -1, -1, -1, -1, -1};
    float appended = -1.0f;
    float resultShown = -1.0f;
    std::vector<float> stepStarts;
    std::vector<float> stepEnds;
    float end = -1.0f;
    double earn = 0.0;
    float counter = -1.0f;
    float counted = -1.0f; // the HUD's win label first shows the spin's win
    float popupShown = -1.0f;
    float popupHidden = -1.0f;
};

float CounterFor(const Timeline& timeline, double earn, int bet)
{
    for (const Timeline::Tier& tier : timeline.counter) {
        if (earn > static_cast<double>(tier.times) * bet) return tier.seconds;
    }
    return 0.0f;
}

void PlaysItsTimeline(CascadeDef def, const Standin::CascadeGameData& game, const Timeline& timeline)
{
    CascadeSession session("timeline" + def.identity.gameName, def);
    ASSERT_TRUE(session.StartGame()) << session.error;
    auto& machine = *session.Machine();
    const int bet = machine.TotalBet();
    const auto losing = FindCascadeStops(
        game, SIZES, bet, [](const Standin::CascadeSpin& s) { return s.reward == 0 && !s.scatterBonus; });
    // A win for the popup, over two win steps at least.
    const auto winning = FindCascadeStops(game, SIZES, bet, [&](const Standin::CascadeSpin& s) {
        return s.reward > 3 * bet && !s.scatterBonus && s.boards.size() >= 3 && WithoutWinningWild(s, game.wildSymbol);
    });
    ASSERT_FALSE(losing.empty());
    ASSERT_FALSE(winning.empty());
    for (const auto& stops : {losing, winning, losing}) {
        Standin::ScriptedSpin spin;
        spin.stops = stops;
        spin.sizes = SIZES;
        session.Script(spin);
    }
    const auto winSteps = [&] {
        const auto spin = Standin::ComputeCascadeSpin(game, winning, SIZES, bet, 1);
        std::size_t steps = 0;
        for (const auto& board : spin.boards) steps += board.wins.empty() ? 0u : 1u;
        return steps;
    }();

    FrameClock clock(session.engine);
    const float& now = clock.Now();
    std::vector<SpinMoments> spins;
    const auto current = [&]() -> SpinMoments& { return spins.back(); };
    auto started = machine.OnSpinRunEvent.Connect([&] {
        spins.emplace_back();
        spins.back().start = now;
    });
    auto stopping = machine.OnColumnStopping.Connect(
        [&](int column) { current().stopBegins[static_cast<std::size_t>(column)] = now; });
    auto appended = machine.OnItemsAppended.Connect([&] { current().appended = now; });
    auto shown = machine.OnResultShown.Connect([&] { current().resultShown = now; });
    auto blown = machine.OnCellBlown.Connect([&](int, int) {
        if (current().stepStarts.size() == current().stepEnds.size()) current().stepStarts.push_back(now);
    });
    auto slid = machine.OnStepSlide.Connect([&] { current().stepEnds.push_back(now); });
    auto done = machine.OnSpinDone.Connect([&](double earn, float counter) {
        current().end = now;
        current().earn = earn;
        current().counter = counter;
    });
    Engine::SceneObject* page = session.FrontObject(def.hud.page);
    Engine::Transform* winLabel = page ? page->GetTransform().Find(def.hud.win) : nullptr;
    ASSERT_NE(winLabel, nullptr);
    Engine::Text* winText = winLabel->GetSceneObject().GetComponent<Engine::Text>();
    ASSERT_NE(winText, nullptr);

    ASSERT_TRUE(machine.StartAutoSpins(3, Tarvolim::Cascade::NO_LOSS_LIMIT, 1.0e9f));
    bool popup = false;
    std::size_t popupOwner = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        clock.Step();
        if (spins.empty()) continue;
        SpinMoments& spin = current();
        for (int c = 0; c < 6; ++c) {
            auto& end = spin.stopEnds[static_cast<std::size_t>(c)];
            if (end < 0 && machine.StateOf(c) == ColumnState::Stopped) end = now;
        }
        // The counter of a win runs on into the next spin of the run.
        for (SpinMoments& each : spins) {
            if (each.end >= 0 && each.earn > 0 && each.counted < 0 &&
                winText->text == std::to_string(static_cast<long long>(each.earn))) {
                each.counted = now;
            }
        }
        // The popup opens at a spin's end and closes during the next spin.
        if (machine.IsWinnerPopupShown() != popup) {
            popup = !popup;
            if (popup) popupOwner = spins.size() - 1;
            (popup ? spins[popupOwner].popupShown : spins[popupOwner].popupHidden) = now;
        }
        if (spins.size() == 3 && spin.end >= 0 && !machine.AutoSpin() && !popup) break;
    }
    ASSERT_EQ(spins.size(), 3u);
    EXPECT_EQ(session.BodiesOf("play").size(), 3u);

    for (std::size_t k = 0; k < spins.size(); ++k) {
        const SpinMoments& spin = spins[k];
        SCOPED_TRACE(def.identity.gameName + " spin " + std::to_string(k + 1));
        ASSERT_GE(spin.appended, 0.0f);
        ASSERT_LE(spin.appended - spin.start, timeline.firstStop) << "the stand-in answered late";
        EXPECT_NEAR(spin.stopBegins[0] - spin.start, timeline.firstStop, NEAR);
        for (std::size_t c = 0; c < 6; ++c) {
            SCOPED_TRACE("column " + std::to_string(c));
            ASSERT_GE(spin.stopBegins[c], 0.0f);
            ASSERT_GE(spin.stopEnds[c], 0.0f);
            EXPECT_NEAR(spin.stopEnds[c] - spin.stopBegins[c], timeline.columnPunch, NEAR);
            if (c == 0) continue;
            // Left to right, each after the previous one has ended.
            const float gap = spin.stopBegins[c] - spin.stopEnds[c - 1];
            EXPECT_GE(gap, timeline.nextStopMin - NEAR);
            EXPECT_LE(gap, timeline.nextStopMax + NEAR);
        }
        EXPECT_NEAR(spin.resultShown, spin.stopEnds[5], NEAR);
        const bool wins = k == 1;
        ASSERT_EQ(spin.stepStarts.size(), wins ? winSteps : 0u);
        ASSERT_EQ(spin.stepEnds.size(), spin.stepStarts.size());
        float last = spin.stopEnds[5] + timeline.firstStep;
        for (std::size_t s = 0; s < spin.stepStarts.size(); ++s) {
            SCOPED_TRACE("step " + std::to_string(s + 1));
            EXPECT_NEAR(spin.stepStarts[s], last, NEAR);
            EXPECT_NEAR(spin.stepEnds[s] - spin.stepStarts[s], timeline.blowUp, NEAR);
            last = spin.stepEnds[s] + timeline.nextStep;
        }
        EXPECT_NEAR(spin.end, last, NEAR);
        EXPECT_FLOAT_EQ(spin.counter, CounterFor(timeline, spin.earn, bet));
        if (!wins) {
            // A spin without a win: start to end in about 3.8 s.
            const float minimum =
                timeline.firstStop + 6 * timeline.columnPunch + 5 * timeline.nextStopMin + timeline.firstStep;
            const float maximum =
                timeline.firstStop + 6 * timeline.columnPunch + 5 * timeline.nextStopMax + timeline.firstStep;
            EXPECT_GE(spin.end - spin.start, minimum - NEAR);
            EXPECT_LE(spin.end - spin.start, maximum + NEAR);
            EXPECT_LT(spin.popupShown, 0.0f);
            if (k + 1 < spins.size()) {
                EXPECT_NEAR(spins[k + 1].start - spin.end, timeline.nextAutospin, NEAR);
            }
            continue;
        }
        EXPECT_NEAR(spin.counted - spin.end, spin.counter, NEAR);
        EXPECT_NEAR(spin.popupShown, spin.end, NEAR);
        EXPECT_NEAR(spins[k + 1].start - spin.end, spin.counter + timeline.nextAutospin, NEAR);
        EXPECT_NEAR(spin.popupHidden - spin.end, spin.counter + timeline.popupHold, NEAR);
    }
}

TEST(CascadeSpinTimeline, WumbriHastelPlaysItsTimeline)
{
    PlaysItsTimeline(Tarvolim::WumbriHastel::WumbriHastelDef(), Standin::WumbriHastelBackendData(), WUMBRI_HASTEL);
}

TEST(CascadeSpinTimeline, IsmorelVantuQuobelPlaysItsTimeline)
{
    PlaysItsTimeline(Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef(), Standin::IsmorelVantuQuobelBackendData(),
                     ISMOREL_VANTU_QUOBEL);
}

} // namespace
