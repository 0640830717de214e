#include "games/slots/payline/tests/GameViews.h"
#include "bridge/GameHolderTool.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiSystem.h"
#include "games/shell/PlayerMoney.h"
#include "games/shell/testing/FrameClock.h"
#include "games/slots/drevixpaluvo/DrevixPaluvoDef.h"
#include "games/slots/irrikozor/IrrikOzorDef.h"
#include "games/slots/payline/Reels.h"
#include "games/slots/payline/SlotsMachineController.h"
#include "games/slots/payline/testing/GameSession.h"
#include "games/slots/payline/tests/FieldViews.h"
#include "games/slots/plitchkavriteznor/PlitchKavritEznorDef.h"
#include "tools/standin/PaylineBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace SlotsMachineTesting;
using namespace Tarvolim::Ondrith::Common;
using Tarvolim::Shell::Testing::FrameClock;
using Tarvolim::Shell::Testing::TIMELINE_FRAME;
using Tarvolim::Shell::Testing::TIMELINE_NEAR;
using Tarvolim::Slots::SlotsMachineController;

// The moments of a spin, in seconds. Each table is the timeline of its game: an autospin run
// whose spins the stand-in answers at once (a losing spin, a win on several lines, a big win
// with its popup, a losing spin), then one spin of the player's on the same lines, whose lines
// blink on without autospin.
struct Timeline {
    // From the spin's start to the first reel's stop: the minimum spin time (the answer is in
    // by then).
    float firstStop;
    // A reel's stop bounce, from its jump onto the stop to its rest: the punch of the reel's
    // strip container (out in a twentieth of its time, back past the start and to rest in a
    // tenth each, every leg ending within 0.01 of its point); at 60 frames a second its legs
    // take 3, 7 and 1 frames.
    float reelPunch;
    // From one reel's rest to the next reel's stop, left to right: a random wait.
    float nextStopMin;
    float nextStopMax;
    // From the last reel's rest to the evaluation when a winning spin's coins turn in view;
    // without coins the evaluation comes with the last reel's rest.
    float coinFlip;
    // From the evaluation to the line blink sequence (and to the autospin step of a spin
    // without win lines).
    float linesStart;
    // A panel's blink: its line on, off, on and off again at these times from its start (a
    // line that goes off and on at one moment stays on).
    std::array<float, 4> lineSteps;
    // A panel's blink, to the end-of-blink check that goes on with autospin outside a round.
    float panelBlink;
    // The pause after each panel's blink when a spin has several, and when it has one.
    float panelGap;
    float singlePanelGap;
    // The HUD's win counter: the win counts up in this time, then, as it counts back down, the
    // total win counts up to the new win balance in as long again.
    float counter;
    // The big-win popup (a win of 5 x the total bet or more) opens at the evaluation: the
    // game's own, which closes after this stay, or the lobby's, which the test closes after it
    // as the lobby would (its 2.5 s count and a closing animation of 0.5 s). Its lines blink
    // meanwhile without autospin, and the next autospin starts as it closes.
    bool ownWinPopup;
    float popupStay;
};

// The respin family's reference: stops no sooner than 1.5 s, a bounce of (0, -0.5, 0) at time
// 1, 0.1 to 0.15 s to the next reel, lines on the next tween update, four blink steps a second
// apart, a second between panels (two after a single one), the next autospin after the first
// panel's blink, a 0.5 s counter.
const Timeline IRRIK_OZOR{
    .firstStop = 1.5f,
    .reelPunch = 11.0f / 60.0f,
    .nextStopMin = 0.1f,
    .nextStopMax = 0.15f,
    .coinFlip = 0.0f,
    .linesStart = 0.0f,
    .lineSteps = {0.0f, 1.0f, 2.0f, 3.0f},
    .panelBlink = 3.0f,
    .panelGap = 1.0f,
    .singlePanelGap = 2.0f,
    .counter = 0.5f,
    .ownWinPopup = false,
    .popupStay = 3.0f,
};

// The server-trigger family's reference: both strip copies punch the container with
// (0, -1.5, 0) at time 1, each with its own bounce, side by side, each moving it on from where
// the other left it (out in 2 frames, back past the start in 4, to rest in 1), and the reel rests
// when both have; a blink pauses a second after its last step as well, so the next autospin
// follows 4 s into the lines.
const Timeline DREVIX_PALUVO{
    .firstStop = 1.5f,
    .reelPunch = 7.0f / 60.0f,
    .nextStopMin = 0.1f,
    .nextStopMax = 0.15f,
    .coinFlip = 0.0f,
    .linesStart = 0.0f,
    .lineSteps = {0.0f, 1.0f, 2.0f, 3.0f},
    .panelBlink = 4.0f,
    .panelGap = 1.0f,
    .singlePanelGap = 2.0f,
    .counter = 0.5f,
    .ownWinPopup = false,
    .popupStay = 3.0f,
};

// The bonus-game family's reference (on the respin family): stops no sooner than 1.0 s, a
// winning spin's coins turn for 2 s before the evaluation, the lines (and the autospin step)
// wait 1.2 s, panels blink one after another without a pause, the counter takes 1 s, and its
// own win popup stays 5 s, then plays its closing animation (0.5 s in the stand-in's art).
const Timeline PLITCH_KAVRIT_EZNOR{
    .firstStop = 1.0f,
    .reelPunch = 11.0f / 60.0f,
    .nextStopMin = 0.1f,
    .nextStopMax = 0.15f,
    .coinFlip = 2.0f,
    .linesStart = 1.2f,
    .lineSteps = {0.0f, 1.0f, 2.0f, 3.0f},
    .panelBlink = 3.0f,
    .panelGap = 0.0f,
    .singlePanelGap = 0.0f,
    .counter = 1.0f,
    .ownWinPopup = true,
    .popupStay = 5.5f,
};

constexpr float NEAR = TIMELINE_NEAR;
constexpr int REELS = 5;

const char* const TIER_POPUPS[] = {"BigWin5Popup",    "BigWin10Popup",    "KindPopup",       "MegaWin50Popup",
                                   "SuperWin20Popup", "UltraWin100Popup", "UltraWin500Popup"};

// What one spin did and when.
struct SpinMoments {
    float start = -1.0f;
    std::array<float, REELS> stopBegins{-1, -1, -1, -1, -1};
    std::array<float, REELS> stopEnds{-1, -1, -1, -1, -1};
    bool coinsTurned = false;
    float end = -1.0f;
    double earn = 0.0;
    std::string totalAfter; // the win balance after the spin, as the HUD writes it
    float counted = -1.0f;  // the win text first shows the spin's win
    float totalCounted = -1.0f;
    std::vector<std::vector<float>> lineOns; // per panel, each time its line came on or went off
    float popupShown = -1.0f;
    float popupHidden = -1.0f;
};

struct TimelineGame {
    GameSessionSetup setup;
    Standin::PaylineGameData backend;
    // Symbols kept out of view, so that no feature, flag or anticipation comes in.
    std::vector<int> keptOut;
    Timeline timeline;
    // Sets up the built reels before the run.
    std::function<void(SlotsMachineController&)> prepare;
};

TimelineGame IrrikOzorGame()
{
    GameSessionSetup setup;
    setup.def = Tarvolim::IrrikOzor::IrrikOzorDef();
    setup.registerGame = &Tarvolim::IrrikOzor::RegisterIrrikOzor;
    setup.bundleSources = "irrikozor";
    return {setup, Standin::IrrikOzorBackendData(), {10}, IRRIK_OZOR, {}};
}

TimelineGame DrevixPaluvoGame()
{
    GameSessionSetup setup;
    setup.def = Tarvolim::DrevixPaluvo::DrevixPaluvoDef();
    setup.registerGame = &Tarvolim::DrevixPaluvo::RegisterDrevixPaluvo;
    setup.bundleSources = "drevix_paluvo";
    return {setup, Standin::DrevixPaluvoBackendData(), {12}, DREVIX_PALUVO, {}};
}

TimelineGame PlitchKavritEznorGame()
{
    GameSessionSetup setup;
    setup.def = Tarvolim::PlitchKavritEznor::PlitchKavritEznorDef();
    setup.registerGame = &Tarvolim::PlitchKavritEznor::RegisterPlitchKavritEznor;
    setup.bundleSources = "kavrit_plitch_eznor";
    // Every symbol that may carry a coin carries one, so that a winning spin's coins turn.
    const auto coins = [](SlotsMachineController& machine) {
        const std::vector<int>& coinless = machine.Def().coinlessSymbols;
        for (const auto& column : machine.Columns()) {
            for (const auto& item : column) {
                if (std::find(coinless.begin(), coinless.end(), item->number) == coinless.end()) item->SetCoin(true);
            }
        }
    };
    return {setup, Standin::PlitchKavritEznorBackendData(), {9, 10}, PLITCH_KAVRIT_EZNOR, coins};
}

double RewardOf(const std::vector<Standin::PaylineWinLine>& lines)
{
    double sum = 0.0;
    for (const auto& line : lines) sum += line.winValue;
    return sum;
}

std::string TwoDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

void PlaysItsTimeline(TimelineGame game)
{
    const Timeline& timeline = game.timeline;
    const std::string name = game.setup.def.identity.gameName;
    GameSession session("timeline-" + name, game.setup);
    ASSERT_TRUE(session.StartGame()) << session.error;
    SlotsMachineController& machine = *session.Game().GetSlotsMachineController();
    const double bet = machine.TotalBet();
    ASSERT_EQ(bet, game.backend.bets[0]);
    if (game.prepare) game.prepare(machine);

    const auto keptOut = [&](const std::vector<int>& stops) {
        for (std::size_t r = 0; r < stops.size(); ++r) {
            for (int symbol : Standin::WindowOf(game.backend.strips[r], stops[r])) {
                if (std::find(game.keptOut.begin(), game.keptOut.end(), symbol) != game.keptOut.end()) return false;
            }
        }
        return true;
    };
    const auto noFiveOfAKind = [](const std::vector<Standin::PaylineWinLine>& lines) {
        return std::none_of(lines.begin(), lines.end(), [](const auto& l) { return l.icons.size() == 5; });
    };
    const std::vector<int> losing =
        FindPaylineStops(game.backend, [&](const std::vector<int>& stops, const auto& lines) {
            return lines.empty() && keptOut(stops);
        });
    const std::vector<int> severalLines =
        FindPaylineStops(game.backend, [&](const std::vector<int>& stops, const auto& l) {
            return l.size() >= 2 && RewardOf(l) < 5 * bet && noFiveOfAKind(l) && keptOut(stops);
        });
    const std::vector<int> big = FindPaylineStops(game.backend, [&](const std::vector<int>& stops, const auto& l) {
        return RewardOf(l) >= 5 * bet && noFiveOfAKind(l) && keptOut(stops);
    });
    ASSERT_FALSE(losing.empty());
    ASSERT_FALSE(severalLines.empty());
    ASSERT_FALSE(big.empty());
    const std::vector<std::vector<int>> script{losing, severalLines, big, losing, severalLines};
    for (const auto& stops : script) {
        Standin::ScriptedSpin spin;
        spin.stops = stops;
        session.Script(spin);
    }
    const auto linesOf = [&](std::size_t k) { return Standin::ComputeWinLines(game.backend, script[k], 0, 1); };

    FrameClock clock(session.engine);
    std::vector<SpinMoments> spins;
    const auto current = [&]() -> SpinMoments& { return spins.back(); };
    // Each reel's first strip copy: a plain stop puts it on its stop, where it then stays.
    std::array<Engine::Transform*, REELS> copies{};
    for (std::size_t c = 0; c < REELS; ++c) {
        copies[c] =
            machine.SlotMachineObject()->GetTransform().Find("SlotsColumn_" + std::to_string(c) + "/Slots/Block_0");
        ASSERT_NE(copies[c], nullptr);
    }
    std::array<float, REELS> lastY{};
    std::array<bool, REELS> ranDown{};
    auto started = machine.OnSpinRunEvent.Connect([&] {
        spins.emplace_back();
        spins.back().start = clock.Now();
        for (std::size_t c = 0; c < REELS; ++c) {
            lastY[c] = copies[c]->LocalPosition().y;
            ranDown[c] = false;
        }
    });
    auto stopped = machine.OnReelStopped.Connect([&](int reel) {
        current().stopEnds[static_cast<std::size_t>(reel)] = clock.Now();
        const auto& result = machine.LastSpinResult();
        if (reel + 1 < REELS || !result || result->totalReward <= 0.0) return;
        // A winning spin's coins turn when the copy that carries one rests in view.
        for (int coinReel = 0; coinReel < REELS; ++coinReel) {
            for (const auto& item : machine.Columns()[static_cast<std::size_t>(coinReel)]) {
                if (SlotsMachineTesting::CoinShownOver(*item->selfObject.Get()) &&
                    machine.GetNearestSlotItemById(coinReel, item->posNum) == item.get()) {
                    current().coinsTurned = true;
                }
            }
        }
    });
    auto done = machine.OnSpinDone.Connect([&](double earn) {
        current().end = clock.Now();
        current().earn = earn;
        current().totalAfter = TwoDecimals(session.Game().GetPlayerMoney().TotalWinMoney());
    });
    const std::string page = "Slots(Clone)/Canvas_Front/GameInterfacePage/";
    const auto text = [&](const std::string& path) {
        auto read = session.engine.Ui().ReadText(page + path);
        return read.Ok() ? read.Value() : std::string("<missing>");
    };
    const std::string winText = game.setup.def.hud.winText;
    const std::string totalText = "Panel_Bottom/LinesBlock/Image_TotalWin/Text_TotalWinValue";
    const Tarvolim::Slots::HudLayout& hud = game.setup.def.hud;
    Engine::SceneObject* front = FrontCanvasOf(session.Game());
    ASSERT_NE(front, nullptr);
    const auto ownPopupShown = [&] {
        for (const char* popup : TIER_POPUPS) {
            Engine::Transform* found = front->GetTransform().Find(popup);
            if (found && found->GetSceneObject().ActiveInHierarchy()) return true;
        }
        return false;
    };

    ASSERT_TRUE(session.engine.Ui().Click(page + hud.autospinButton).Ok());
    bool popup = false;
    std::size_t popupOwner = 0;
    bool played = false;
    float before = clock.Now();
    for (int frame = 0; frame < 60 * 90; ++frame) {
        clock.Step();
        const float previous = before;
        const float now = before = clock.Now();
        if (spins.empty()) continue;
        // The big-win popup opens at a spin's end; the lobby's is closed here as the lobby would,
        // ahead of the frame's other looks (its closing ends the presentation).
        if (timeline.ownWinPopup) {
            if (ownPopupShown() != popup) {
                popup = !popup;
                if (popup) popupOwner = spins.size() - 1;
                (popup ? spins[popupOwner].popupShown : spins[popupOwner].popupHidden) = now;
            }
        } else if (!popup && session.host.RequestsOf(DataType::GameWinPopup).size() == 1) {
            popup = true;
            popupOwner = spins.size() - 1;
            spins[popupOwner].popupShown = now;
        } else if (popup && spins[popupOwner].popupHidden < 0 &&
                   now - spins[popupOwner].popupShown >= timeline.popupStay - 0.5f * TIMELINE_FRAME) {
            spins[popupOwner].popupHidden = now;
            GameHolderTool::SetGameAction(EventType::GameWinPopupClosed);
        }
        SpinMoments& spin = current();
        // A copy that has run down and then stands was stopped in the frame before.
        for (std::size_t c = 0; c < REELS; ++c) {
            const float y = copies[c]->LocalPosition().y;
            if (y < lastY[c]) ranDown[c] = true;
            if (spin.stopBegins[c] < 0 && ranDown[c] && y == lastY[c]) spin.stopBegins[c] = previous;
            lastY[c] = y;
        }
        // The lines of the evaluated spin (its panels in the result's order, no bonus panel in
        // these scripts), each time one comes on or goes off.
        if (spin.end >= 0) {
            const auto lines = linesOf(spins.size() - 1);
            spin.lineOns.resize(lines.size());
            for (std::size_t p = 0; p < lines.size(); ++p) {
                const Engine::Transform* shown = machine.SlotMachineObject()->GetTransform().Find(
                    "Lines/Lines_" + std::to_string(lines[p].lineIndex));
                const Engine::SceneObject* line = shown ? &shown->GetSceneObject() : nullptr;
                const bool on = line && line->ActiveSelf();
                auto& ons = spin.lineOns[p];
                const bool wasOn = !ons.empty() && ons.size() % 2 == 1;
                if (on != wasOn) ons.push_back(now);
            }
        }
        // The counters of a win run on into the next spin of the run.
        for (SpinMoments& each : spins) {
            if (each.end < 0 || each.earn <= 0) continue;
            if (each.counted < 0 && text(winText) == std::to_string(static_cast<long long>(each.earn)))
                each.counted = now;
            if (each.totalCounted < 0 && text(totalText) == each.totalAfter) each.totalCounted = now;
        }
        // The run ends with its fourth spin; the player then spins once more.
        if (spins.size() == 4 && machine.autoSpin) {
            const auto clicked = session.engine.Ui().Click(page + hud.autospinButton);
            ASSERT_TRUE(clicked.Ok()) << clicked.ErrorMessage();
            EXPECT_FALSE(machine.autoSpin);
        }
        if (spins.size() == 4 && spin.end >= 0 && !played && now - spin.end >= 1.0f) {
            played = true;
            const auto clicked = session.engine.Ui().Click(page + hud.startButton);
            EXPECT_TRUE(clicked.Ok()) << clicked.ErrorMessage();
            if (!clicked.Ok()) break;
            continue;
        }
        // The player's spin: its lines blink through one pass and come round again.
        if (spins.size() == 5 && spin.end >= 0 && !spin.lineOns.empty() && spin.lineOns[0].size() >= 5) break;
    }
    ASSERT_EQ(spins.size(), 5u);
    EXPECT_EQ(session.BodiesOf("bet").size(), 5u);

    for (std::size_t k = 0; k < spins.size(); ++k) {
        const SpinMoments& spin = spins[k];
        SCOPED_TRACE(name + " spin " + std::to_string(k + 1));
        const auto expected = linesOf(k);
        EXPECT_DOUBLE_EQ(spin.earn, RewardOf(expected));
        EXPECT_NEAR(spin.stopBegins[0] - spin.start, timeline.firstStop, NEAR);
        for (std::size_t c = 0; c < REELS; ++c) {
            SCOPED_TRACE("reel " + std::to_string(c));
            ASSERT_GE(spin.stopBegins[c], 0.0f);
            ASSERT_GE(spin.stopEnds[c], 0.0f);
            EXPECT_NEAR(spin.stopEnds[c] - spin.stopBegins[c], timeline.reelPunch, NEAR);
            if (c == 0) continue;
            // Left to right, each after the previous one has come to rest.
            const float gap = spin.stopBegins[c] - spin.stopEnds[c - 1];
            EXPECT_GE(gap, timeline.nextStopMin - NEAR);
            EXPECT_LE(gap, timeline.nextStopMax + NEAR);
        }
        const bool wins = !expected.empty();
        if (timeline.coinFlip > 0.0f) {
            EXPECT_EQ(spin.coinsTurned, wins);
        }
        const float coins = spin.coinsTurned ? timeline.coinFlip : 0.0f;
        EXPECT_NEAR(spin.end, spin.stopEnds[REELS - 1] + coins, NEAR);
        const bool bigWin = spin.earn >= 5 * bet;
        EXPECT_EQ(spin.popupShown >= 0, bigWin);
        const float linesFrom = spin.end + timeline.linesStart;
        const bool hasNext = k + 1 < spins.size();
        if (!wins) {
            EXPECT_TRUE(spin.lineOns.empty());
            // The autospin step of a spin without lines; the run's last spin has none.
            if (hasNext && k + 1 < 4) {
                EXPECT_NEAR(spins[k + 1].start, linesFrom, NEAR);
            }
            continue;
        }
        ASSERT_EQ(spin.lineOns.size(), expected.size());
        // Each panel blinks its line in turn, pass after pass.
        const float gap = expected.size() == 1 ? timeline.singlePanelGap : timeline.panelGap;
        const float period = timeline.panelBlink + gap;
        // Under autospin the first panel's blink ends the presentation (a popup's closing
        // does, with the popup); the player's spin blinks every panel and starts over.
        const float until = k == 4 ? spin.lineOns[0].back() + 1.0f : (bigWin ? spin.popupHidden : spins[k + 1].start);
        for (std::size_t p = 0; p < expected.size(); ++p) {
            SCOPED_TRACE("panel " + std::to_string(p + 1));
            std::vector<float> wanted;
            for (int pass = 0; pass < 3; ++pass) {
                const float at =
                    linesFrom +
                    (static_cast<float>(pass) * static_cast<float>(expected.size()) + static_cast<float>(p)) * period;
                for (float step : timeline.lineSteps) {
                    const float toggle = at + step;
                    if (!wanted.empty() && std::abs(wanted.back() - toggle) < 0.5f * TIMELINE_FRAME) {
                        wanted.pop_back();
                    } else {
                        wanted.push_back(toggle);
                    }
                }
            }
            while (!wanted.empty() && wanted.back() >= until - NEAR) wanted.pop_back();
            const std::vector<float>& seen = spin.lineOns[p];
            ASSERT_EQ(seen.size(), wanted.size());
            for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], wanted[i], NEAR);
        }
        EXPECT_NEAR(spin.counted - spin.end, timeline.counter, NEAR);
        EXPECT_NEAR(spin.totalCounted - spin.end, 2.0f * timeline.counter, NEAR);
        if (bigWin) {
            EXPECT_NEAR(spin.popupShown, spin.end, NEAR);
            EXPECT_NEAR(spin.popupHidden - spin.popupShown, timeline.popupStay, NEAR);
            ASSERT_TRUE(hasNext);
            EXPECT_NEAR(spins[k + 1].start, spin.popupHidden, NEAR);
        } else if (k < 4) {
            // The next autospin after the first panel's blink.
            EXPECT_NEAR(spins[k + 1].start, linesFrom + timeline.panelBlink, NEAR);
        }
    }
}

TEST(PaylineSpinTimeline, IrrikOzorPlaysItsTimeline) { PlaysItsTimeline(IrrikOzorGame()); }

TEST(PaylineSpinTimeline, DrevixPaluvoPlaysItsTimeline) { PlaysItsTimeline(DrevixPaluvoGame()); }

TEST(PaylineSpinTimeline, PlitchKavritEznorPlaysItsTimeline) { PlaysItsTimeline(PlitchKavritEznorGame()); }

} // namespace
