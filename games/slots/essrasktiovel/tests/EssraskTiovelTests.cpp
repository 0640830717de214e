/*
 * Checks what this definition changes in the machine it is built on, by area: request texts, bet
 * buttons, reel spacing, music, popups, log lines and win frames. Most tests build a rig from the
 * definition, feed it chosen results and read back what the rig recorded; a few call the request
 * or text functions directly. The sound tests depend on the order of the record, where "+" marks a
 * start and "-" a stop, so they note its length before a spin and look only at what follows.
 */
#include "games/slots/essrasktiovel/EssraskTiovelDef.h"
#include "games/slots/payline/GamePopups.h"
#include "games/slots/payline/ProtocolRequests.h"
#include "games/slots/payline/tests/FrameByFrameChecks.h"
#include "games/slots/payline/tests/ReelChecks.h"
#include "games/slots/payline/tests/RespinGameChecks.h"

#include "engine/core/Log.h"
#include "games/slots/payline/testing/PaylineTestAccess.h"
#include "engine/core/testing/LogReadout.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace RespinGameChecks;
using namespace FrameByFrameChecks;
using Tarvolim::EssraskTiovel::EssraskTiovelDef;

namespace {

// A reel stop's sounds and the music they may start.
bool IsStopSound(const std::string& played)
{
    // Background is in the list because a stop may start it again; other music and win sounds are
    // left out so that they cannot disturb the compared order.
    for (const char* s : {"+StopSpin", "+Background", "+Bonus1", "+Bonus2", "+Bonus3"}) {
        if (played == s) return true;
    }
    return false;
}

} // namespace

TEST(EssraskTiovelRequests, BetsVersionTwoEndsThreeRequestsAndFollowsTheTokenInTheMultipliers)
{
    // The requests are compared as dumped text, so the place of each key counts as well as its
    // value. The version comes last in the matrix, bet list and bet requests, right after the
    // token in the multipliers request, and is absent from the user info request.
    const PaylineDef def = EssraskTiovelDef();
    const SlotAccount account{"tok", "42", 96};
    EXPECT_EQ(Requests::GetInitialMatrix(def.identity, account).Dump(),
              R"({"requestType":"getInitialMatrix","rtp":96,"betsVersion":2})");
    EXPECT_EQ(Requests::GetAvailableBets(def.identity, account).Dump(),
              R"({"requestType":"getAvailableBets","rtp":96,"betsVersion":2})");
    EXPECT_EQ(
        Requests::GetAvailableBetMultipliers(def.identity, account).Dump(),
        R"({"uuid":"0","user_id":"42","token":"tok","betsVersion":2,"rtp":96,"requestType":"getAvailableBetMultipliers","api":"Tarvolim"})");
    BetRequestState state;
    // The index goes out unchanged as "bet":3.
    state.betIndex = 3;
    EXPECT_EQ(
        Requests::Bet(def.identity, account, state).Dump(),
        R"({"uuid":"0","user_id":"42","game_id":1,"game_unique_code":"essrask-tiovel","bet":3,"token":"tok",)"
        R"("api":"Tarvolim","requestType":"bet","linesCount":20,"multiplier":1,"bonusGameEnabled":true,)"
        R"("resultLine":[-1,-1,-1,-1,-1],"bonusLine":[0,0,0,0,0],"freeSpin":false,"rtp":96,"jackpotStatus":false,)"
        R"("betsVersion":2})");
    EXPECT_EQ(Requests::UserInfo(def.identity, account).Dump(),
              R"({"user_id":"42","token":"tok","requestType":"userInfo","api":"Tarvolim"})");
    EXPECT_EQ(def.identity.BackendPath(), "/krelvanti/backend/backend_1/api-backend.php");
    EXPECT_EQ(def.identity.DataBundlePath(), "/krelvanti/bundles/android/essrask_tiovel/databundle");
}

TEST(EssraskTiovelBets, TheButtonsWrapOverTheWholeBetList)
{
    // Two list lengths show that the wrap follows the list and not a fixed top index. With 6 bets,
    // a press down from index 0 gives index 5 and level 6, since a level is the index plus one,
    // and a press up then gives index 0.
    for (std::size_t count : {6u, 12u}) {
        SCOPED_TRACE(count);
        std::vector<int> bets;
        for (std::size_t i = 1; i <= count; ++i) bets.push_back(static_cast<int>(i) * 10);
        MachineRig rig(std::vector<std::vector<int>>(5, PlainStrip()), bets, EssraskTiovelDef());
        rig.machine->OnDecreaseBetButtonOnClickHandler();
        EXPECT_EQ(rig.machine->currentBetIndex, static_cast<int>(count) - 1) << "down from the first is the last";
        EXPECT_EQ(rig.machine->CurrentBetLevel(), static_cast<int>(count));
        rig.machine->OnAddBetButtonOnClickHandler();
        EXPECT_EQ(rig.machine->currentBetIndex, 0) << "up from the last is the first";
    }
}

TEST(EssraskTiovelReels, ReelsRestOnTheirStopsWithRowsACellOf155Apart)
{
    MachineRig rig(std::vector<std::vector<int>>(5, PlainStrip()), {10, 20, 30}, EssraskTiovelDef());
    // Neighbouring reels have different stops, so a reel that took another's stop would be
    // noticed.
    const std::vector<int> stops{1, 4, 2, 6, 3};
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result(stops)));
    EXPECT_TRUE(AllStopCellsOnTheLine(rig, stops));
    // The stop line is at height 0, so the cells on either side of it lie one cell height away, at
    // 1.55 and -1.55.
    EXPECT_NEAR(rig.StopCellHeight(0, 2), 1.55f, 1e-4f);
    EXPECT_NEAR(rig.StopCellHeight(0, 0), -1.55f, 1e-4f);
}

TEST(EssraskTiovelSound, BackgroundMusicLoopsFromTheStartStopsForARespinAndReturnsWithItsReels)
{
    std::vector<std::vector<int>> strips(5, PlainStrip());
    // Only the first two reels carry the bonus symbol, enough for a re-spin that holds them while
    // the other three turn.
    strips[0] = strips[1] = BonusAtSeven();
    MachineRig rig(strips, {10, 20, 30}, EssraskTiovelDef());
    ASSERT_FALSE(rig.sound.played.empty());
    EXPECT_EQ(rig.sound.played.front(), "+Background");
    EXPECT_TRUE(rig.sound.parameters.front().loop);
    EXPECT_FLOAT_EQ(rig.sound.parameters.front().volume, 0.3f);

    // Returns the stop sounds recorded from the given index on, with the leading sign cut off.
    const auto stopSoundsFrom = [&](std::size_t from) {
        std::vector<std::string> out;
        for (std::size_t i = from; i < rig.sound.played.size(); ++i) {
            const std::string& s = rig.sound.played[i];
            if (IsStopSound(s)) out.push_back(s.substr(1));
        }
        return out;
    };
    // The two bonus reels sound their bonus stops; the others the plain stop, without music.
    std::size_t from = rig.sound.played.size();
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({7, 7, 3, 3, 3})));
    EXPECT_EQ(stopSoundsFrom(from), (std::vector<std::string>{"Bonus1", "Bonus2", "StopSpin", "StopSpin", "StopSpin"}));
    ASSERT_TRUE(rig.machine->BonusFeatureOn());

    from = rig.sound.played.size();
    // The spin above counts as the first answer, so the loop ends once the re-spin has been
    // answered and its reels are at rest.
    std::size_t answered = 1;
    PlayUntil(
        rig, answered,
        [](std::size_t) {
            return MachineRig::Result({7, 7, 3, 3, 3});
        },
        [&] { return answered >= 2 && !rig.machine->IsSpinning; });
    ASSERT_EQ(answered, 2u);
    const std::vector<std::string> respin(rig.sound.played.begin() + static_cast<std::ptrdiff_t>(from),
                                          rig.sound.played.end());
    // The four entries must stand next to each other in this order; the stops come first so that
    // the round's music is not cut off by them.
    const std::vector<std::string> start{"-FreeGameBackground", "-Background", "-BonusGame", "+BonusGame"};
    EXPECT_NE(std::search(respin.begin(), respin.end(), start.begin(), start.end()), respin.end())
        << "the re-spin's start stops the music before its own";
    // The held reels are silent; each re-spun reel's stop starts the music again.
    EXPECT_EQ(stopSoundsFrom(from),
              (std::vector<std::string>{"StopSpin", "Background", "StopSpin", "Background", "StopSpin", "Background"}));
}

TEST(EssraskTiovelSound, AReelStopAfterThreeBonusStopsStartsTheMusicAgain)
{
    // All five reels can show the bonus symbol, so the fourth does so as well. It gets the plain
    // stop, because the bonus sounds end at the third, and like the fifth it brings the background
    // music back.
    std::vector<std::vector<int>> strips(5, BonusAtSeven());
    MachineRig rig(strips, {10, 20, 30}, EssraskTiovelDef());
    const std::size_t from = rig.sound.played.size();
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({7, 7, 7, 7, 3})));
    std::vector<std::string> stops;
    for (std::size_t i = from; i < rig.sound.played.size(); ++i) {
        const std::string& s = rig.sound.played[i];
        if (IsStopSound(s)) stops.push_back(s.substr(1));
    }
    EXPECT_EQ(stops, (std::vector<std::string>{"Bonus1", "Bonus2", "Bonus3", "StopSpin", "Background", "StopSpin",
                                               "Background"}));
}

TEST(EssraskTiovelSound, TheFreeSpinMusicLoopsAtAThirdOfFullVolume)
{
    std::vector<std::vector<int>> strips(5, PlainStrip());
    strips[0] = strips[1] = strips[2] = BonusAtSeven();
    MachineRig rig(strips, {10, 20, 30}, EssraskTiovelDef());
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({7, 7, 7, 3, 3})));
    rig.StepSeconds(2.5f);
    const auto played = std::find(rig.sound.played.begin(), rig.sound.played.end(), "+FreeGameBackground");
    ASSERT_NE(played, rig.sound.played.end());
    // Starts are recorded with their parameters, stops without.
    const auto starts =
        std::count_if(rig.sound.played.begin(), played, [](const std::string& s) { return s[0] == '+'; });
    const MachineSoundParameters& p = rig.sound.parameters[static_cast<std::size_t>(starts)];
    EXPECT_TRUE(p.loop);
    EXPECT_FLOAT_EQ(p.volume, 0.3f);
    EXPECT_FLOAT_EQ(p.time, 2.0f) << "two seconds into the clip at the round's start";
}

TEST(EssraskTiovelInfoPopup, TheReelsStayInViewUnderThePopup)
{
    MachineRig rig(std::vector<std::vector<int>>(5, PlainStrip()), {10, 20, 30}, EssraskTiovelDef());
    // The event is raised directly, as there is no popup in this rig's setup; the definition's
    // reaction to it leaves the reel field active.
    rig.machine->OnGameInfoPopupShown.Raise(true);
    EXPECT_TRUE(rig.field->ActiveSelf());
}

TEST(EssraskTiovelPopups, PayTableProductsOfFractionalMultipliersKeepTheirFraction)
{
    EXPECT_TRUE(EssraskTiovelDef().payTableShowsFractions);
    // A whole product is written without a separator, so 4 × 2.5 gives "10" and not "10.0".
    EXPECT_EQ(FractionText(4 * 2.5, '.'), "10");
    EXPECT_EQ(FractionText(3 * 0.5, '.'), "1.5");
}

TEST(EssraskTiovelHud, EveryBalanceUpdateLogsALine)
{
    HudRig hud(EssraskTiovelDef(), TEMPLATES, HudRig::Strips(), {10, 20, 30});
    // The capture has to exist before the money changes, or the line would be missed.
    Engine::LogCapture log;
    // This flag is what the log line prints as "updateTotal: True".
    hud.page.NeedTotalWinUpdate = true;
    hud.rig.money.ChangeMoney(1300.75, 12.5);
    EXPECT_TRUE(LogContains(log, "money changed: 1300.75, total: 12.5, updateTotal: True", Engine::LogLevel::Debug))
        << LogText(log);
}

TEST(EssraskTiovelWins, APanelsSymbolsAnimateThroughItsBlinkWhileOnlyTheBorderBlinks)
{
    // The two looks differ only in the first flag, the border; the symbol's flags stay the same
    // through the blink.
    const FrameLook lit{true, true, true, false, true};
    const FrameLook borderOff{false, true, true, false, true};
    // Steps at 0, 1, 2 and 3 s, a pause after each, and the single panel's 2 s: 6 s a pass.
    EXPECT_EQ(SinglePanelBlink(EssraskTiovelDef(), {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f}),
              (std::vector<FrameLook>{lit, borderOff, lit, borderOff, borderOff, borderOff, lit, borderOff}));
}

TEST(EssraskTiovelWins, OnlyTheReelCellsAreScaledBySymbolTheFramesKeepTheirTemplatesScale)
{
    EXPECT_EQ(CellScales(EssraskTiovelDef()), ThreeTierScales());
    EXPECT_FLOAT_EQ(FrameIconScale(EssraskTiovelDef()), 1.0f);
}

TEST(EssraskTiovelWins, FramesShowTheirRoundsBackgroundAndTheBonusFrameNeverLights)
{
    std::vector<std::vector<int>> strips(5, PlainStrip());
    strips[0] = strips[1] = BonusAtSeven();
    AnimatedFrameRig rig(EssraskTiovelDef(), strips);
    // Two bonus symbols and a line: the line's frames, then the bonus frame.
    const SpinResultWinInfoItem line{1, 10.0, {{2, 2, 2}, {2, 3, 2}, {2, 4, 2}}};
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({7, 7, 2, 2, 2}, 30.0, {line}, {{10, 0, 7}, {10, 1, 7}})));
    rig.StepSeconds(0.5f);
    const auto& frames = PaylineTestAccess::FrameItems(*rig.machine);
    // Three frames for the line's cells and one for the bonus, which is built last and so is found
    // at the back.
    ASSERT_EQ(frames.size(), 4u);
    const WinnerFrameItem& bonus = *frames.back();
    EXPECT_EQ(bonus.Object()->Name(), "BONUS_WIN_FRAME");
    EXPECT_EQ(LookOf(bonus), FrameLook{});
    // Asks for the border directly, so the dark frame is shown to ignore the call and not merely
    // to be waiting for its turn in the blink.
    frames.back()->ChangeBorderState(true, Engine::Color::White(), 0, true);
    EXPECT_EQ(LookOf(bonus), FrameLook{}) << "lighting the bonus frame changes nothing";
    // The bonus frame is included: it too has the normal background, since the round has not yet
    // started when these frames are built.
    for (const auto& frame : frames) {
        EXPECT_TRUE(RendererOn(*frame->Object(), "Back"));
        EXPECT_FALSE(RendererOn(*frame->Object(), "BackBonusGame"));
    }
    EXPECT_TRUE(LookOf(*frames.front()).border);
    EXPECT_NE(frames.front()->Object()->Name(), "WinFrame_1") << "only the bonus frame has a name of its own";

    // The re-spin's own result builds its frames on the round's background.
    std::size_t answered = 1;
    PlayUntil(
        rig, answered,
        [&](std::size_t) {
            return MachineRig::Result({7, 7, 2, 2, 2}, 10.0, {line});
        },
        [&] { return answered >= 2 && !rig.machine->IsSpinning; });
    ASSERT_EQ(answered, 2u);
    rig.StepSeconds(0.5f);
    // Without this check the loop below would pass with no frames at all.
    ASSERT_FALSE(WinFrameObjects(*rig.machine).empty());
    for (Engine::SceneObject* frame : WinFrameObjects(*rig.machine)) {
        EXPECT_FALSE(RendererOn(*frame, "Back"));
        EXPECT_TRUE(RendererOn(*frame, "BackBonusGame"));
    }
}
