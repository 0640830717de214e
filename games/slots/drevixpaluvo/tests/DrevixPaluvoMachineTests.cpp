/*
 * Runs whole spins and free-spin rounds on a machine built from DrevixPaluvoDef, without the HUD
 * page. A spin leaves its bet in rig.betAmounts and rig.betStates, the test supplies the server's
 * result, and stepping the rig plays out reels, win panels and announcements. The outcome is read
 * from the machine and from the rig's records of lobby requests, HUD calls and sounds. Most timing
 * checks step to just before a moment and then just past it, so a changed delay fails on one side
 * or the other.
 */
#include "games/slots/drevixpaluvo/DrevixPaluvoDef.h"
#include "games/slots/drevixpaluvo/tests/DrevixPaluvoRig.h"
#include "games/slots/payline/AnimationSequence.h"
#include "games/slots/payline/tests/FieldViews.h"
#include "games/slots/payline/testing/PaylineTestAccess.h"
#include "games/slots/common/testing/AnimationSequenceTestAccess.h"

#include <gtest/gtest.h>

using namespace SlotsMachineTesting;
using Tarvolim::DrevixPaluvo::DrevixPaluvoDef;
using Tarvolim::DrevixPaluvo::Testing::Flagged;
using Tarvolim::DrevixPaluvo::Testing::Strips;

namespace {

// The machine starts at the first bet, 10 by default, and the big-win popup opens from five total
// bets. Rewards in the tests are chosen around that limit of 50.
MachineRig DrevixRig(std::vector<int> bets = {10, 20, 30, 40, 50, 100, 150})
{
    return MachineRig(Strips(), std::move(bets), DrevixPaluvoDef());
}

std::string PayloadText(const FakeGameHost::Request& r, std::size_t i)
{
    // An element that can't be read as text becomes an empty string, so a payload of the wrong
    // shape fails the comparison with the expected banner.
    auto text = ReadElement<std::string>(r.payload, i, "test");
    return text ? *text : std::string();
}

} // namespace

TEST(DrevixPaluvoFreeSpins, TheServerFlagAnnouncesTenSpinsAtMultiplierTwoAndEndsWithTheTotal)
{
    MachineRig rig = DrevixRig();
    // Three bonus symbols with the flag; their scatter amount is the spin's only win.
    ASSERT_TRUE(rig.SpinTo(Flagged({{12, 0, 7}, {12, 1, 7}, {12, 2, 7}}, 20.0)));
    // The round's size shows on its banners, "FREE GAME 1 OF 10" on (checked below).
    EXPECT_EQ(rig.machine->FreeSpinsLeft(), 10);
    EXPECT_EQ(rig.machine->Multiplier(), 2);
    EXPECT_TRUE(rig.machine->BonusFeatureOn());
    EXPECT_TRUE(rig.machine->IsStartingFreeSpins());
    // One overlay for each of the three bonus symbols. They must be gone once the round begins,
    // which is checked after the announcement.
    EXPECT_EQ(ShellOverlays(rig), 3u);
    const auto starts = rig.sound.Starts();
    EXPECT_EQ(std::count(starts.begin(), starts.end(), "HotFreeSpins_Voice"), 1);
    ASSERT_FALSE(rig.Requests(DataType::SpinStatus).empty());
    EXPECT_EQ(rig.Requests(DataType::SpinStatus).back().payload, OptionalPayload(Payload{true}));

    // The announcement holds the round for 4 s, whatever autospin wants meanwhile.
    rig.StepSeconds(3.9f);
    EXPECT_EQ(rig.betAmounts.size(), 1u);
    rig.StepSeconds(0.2f);
    ASSERT_EQ(rig.betAmounts.size(), 2u);
    EXPECT_TRUE(rig.machine->Feature().FreeSpinLookOn());
    EXPECT_EQ(ShellOverlays(rig), 0u);

    // The flagged spin already has its answer, so the index passed to the callback is 1 for the
    // first free spin. Rewards are added to the total as received; the multiplier of 2 goes out in
    // the requests and isn't applied a second time here.
    std::size_t answered = 1;
    // Free spin k wins k entries, without win lines.
    PlayUntil(rig, answered, [](std::size_t i) { return MachineRig::Result({3, 3, 3, 3, 3}, static_cast<double>(i)); },
              [&] { return rig.hud.Count("WinnerPopup") > 0; });
    // One paid spin and ten free ones. The loop below begins at index 1 to leave out the paid one.
    ASSERT_EQ(rig.betStates.size(), 11u);
    for (std::size_t i = 1; i < rig.betStates.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rig.betStates[i].multiplier, 2);
        EXPECT_TRUE(rig.betStates[i].freeSpin);
    }
    std::vector<std::string> banners;
    // Element 1 of the payload is the banner's text.
    for (const auto& r : rig.Requests(DataType::GameInfoPopup)) banners.push_back(PayloadText(r, 1));
    ASSERT_EQ(banners.size(), 10u);
    EXPECT_EQ(banners.front(), "FREE GAME 1 OF 10");
    EXPECT_EQ(banners.back(), "FREE GAME 10 OF 10");
    EXPECT_EQ(rig.Requests(DataType::CloseGameInfoPopup).size(), 1u);
    EXPECT_EQ(rig.hud.Count("AfterFreeSpins"), 1);
    // The total: the trigger spin's 20 and the round's 1 + 2 + ... + 10.
    EXPECT_DOUBLE_EQ(rig.machine->AccumulatedMoney(), 20.0 + 55.0);
    // Back to the value for no round. Zero would not do, as that is what the round's last spin
    // shows.
    EXPECT_EQ(rig.machine->FreeSpinsLeft(), -1);
    EXPECT_EQ(rig.machine->Multiplier(), 1);
    EXPECT_FALSE(rig.machine->FreeSpin());
    EXPECT_FALSE(rig.machine->BonusFeatureOn());
    EXPECT_FALSE(rig.machine->autoSpin);
    const auto sounds = rig.sound.played;
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "+FreeGameBackground"), sounds.end());
    // The minus entry has to be the last in the sound log, so anything played after it fails here.
    EXPECT_EQ(sounds.back(), "-FreeGameBackground");
    rig.StepSeconds(10.0f);
    EXPECT_EQ(rig.betAmounts.size(), 11u) << "nothing runs after the round";
}

TEST(DrevixPaluvoFreeSpins, AFlagDuringTheRoundAddsItsSpinsAndOneOutsideTheTableStartsNothing)
{
    {
        MachineRig rig = DrevixRig();
        ASSERT_TRUE(rig.SpinTo(Flagged({{12, 0, 7}, {12, 1, 7}}, 0.0)));  // five spins
        std::size_t answered = 1;
        // The third free spin is flagged again with four bonus symbols: 2 left + 20.
        PlayUntil(rig, answered,
                  [](std::size_t i) {
                      // The five spins fall to 4, 3 and 2 as the first three start, so the flag on
                      // the third finds 2 left and 2 + 20 = 22.
                      return i == 3 ? Flagged({{12, 0, 7}, {12, 1, 7}, {12, 2, 7}, {12, 3, 2}}, 0.0)
                                    : MachineRig::Result({3, 3, 3, 3, 3});
                  },
                  [&] { return answered == 4 && !rig.machine->IsSpinning; });
        EXPECT_EQ(rig.machine->FreeSpinsLeft(), 22);
        const auto starts = rig.sound.Starts();
        EXPECT_EQ(std::count(starts.begin(), starts.end(), "HotFreeSpins_Voice"), 2) << "the grown round is announced anew";
        // The grown round waits for its new announcement before the fourth free spin may start.
        EXPECT_TRUE(rig.machine->IsStartingFreeSpins());
        // The next free spin's banner counts the grown round.
        PlayUntil(
            rig, answered,
            [](std::size_t) {
                return MachineRig::Result({3, 3, 3, 3, 3});
            },
            [&] { return rig.betAmounts.size() == 5; });
        ASSERT_EQ(rig.betAmounts.size(), 5u);
        // The banner's numbering begins again with the new total, although three free spins have
        // been played.
        EXPECT_EQ(LastFreeGameBanner(rig), "FREE GAME 1 OF 22");
    }
    {
        // A second result for the same spin replaces the first without adding its spins again.
        MachineRig rig = DrevixRig();
        // The spin is started by hand because both results have to arrive before the reels stop;
        // SpinTo plays a spin with just one.
        ASSERT_TRUE(rig.machine->Run(true));
        rig.machine->HandleBetResponse(Flagged({{12, 0, 7}, {12, 1, 7}, {12, 2, 7}}, 0.0));
        rig.machine->HandleBetResponse(Flagged({{12, 0, 7}, {12, 1, 7}, {12, 2, 7}}, 0.0));
        ASSERT_TRUE(rig.StepUntilIdle());
        // Adding the grant twice would give 20.
        EXPECT_EQ(rig.machine->FreeSpinsLeft(), 10);
    }
    {
        MachineRig rig = DrevixRig();
        ASSERT_TRUE(rig.SpinTo(Flagged({{12, 0, 7}}, 0.0)));
        EXPECT_EQ(rig.machine->FreeSpinsLeft(), -1);
        EXPECT_FALSE(rig.machine->BonusFeatureOn()) << "no round is left flagged without spins";
        // One bonus symbol grants nothing, so the machine must behave as after a plain spin. A
        // bonus flag left up without spins would send autospin down the free-spin path.
        rig.machine->autoSpin = true;
        rig.machine->AddAutospinToSequence();
        EXPECT_EQ(rig.betAmounts.size(), 2u) << "autospin still plays";
        EXPECT_TRUE(rig.Requests(DataType::GameInfoPopup).empty()) << "no banner of 0 of 0";
    }
}

TEST(DrevixPaluvoBets, TheButtonsWrapOverTheServersListAndTheLevelTableHoldsItsLastLevel)
{
    // Twelve bets, more than the level table covers, so wrapping over the list and holding the
    // last level can be told apart.
    MachineRig rig = DrevixRig({10, 20, 30, 40, 50, 100, 150, 200, 250, 300, 400, 500});
    struct Case { const char* name; int from; bool up; int index; int level; };
    const Case cases[] = {
        {"up past the ninth index goes on", 9, true, 10, 15},
        {"past the table a higher bet keeps the last level", 6, true, 7, 15},
        {"up from the last goes to the first", 11, true, 0, 1},
        {"down from the first goes to the last", 0, false, 11, 15},
        {"the sixth level is 10", 4, true, 5, 10},
        {"the seventh level is 15", 5, true, 6, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets its own starting index, so the rows don't depend on one another.
        rig.machine->currentBetIndex = c.from;
        if (c.up) rig.machine->OnAddBetButtonOnClickHandler();
        else rig.machine->OnDecreaseBetButtonOnClickHandler();
        EXPECT_EQ(rig.machine->currentBetIndex, c.index);
        EXPECT_EQ(rig.machine->CurrentBetLevel(), c.level);
        // The amount comes from the server's list even where the level no longer rises.
        EXPECT_EQ(rig.machine->TotalBet(), rig.machine->bets[static_cast<std::size_t>(c.index)]);
    }
}

TEST(DrevixPaluvoReels, EveryCopyPunchesTheReelAndTwoBonusReelsHoldTheNextStop)
{
    MachineRig rig = DrevixRig();
    ASSERT_TRUE(rig.machine->Run(true));
    // Bonus symbols on reels 0 and 1: the third reel waits 1 to 1.2 s after the second.
    rig.machine->HandleBetResponse(MachineRig::Result({7, 7, 3, 3, 3}, 0.0, {}, {{12, 0, 7}, {12, 1, 7}}));
    const ReelStops stops(*rig.machine);
    // Minus one means not yet stopped, which lets the loop below record the first stop of each
    // reel and no later frame.
    std::vector<float> stoppedAt(5, -1.0f);
    float lowest = 0.0f;
    float t = 0.0f;
    // The limit of 20 s ends the loop if the reels never stop, and the assertion after it reports
    // that.
    while (t < 20.0f && rig.machine->IsSpinning) {
        rig.Step();
        t += MachineRig::FRAME;
        // The punch lasts a fraction of a second, so the lowest point is gathered over all frames
        // instead of being read at the end.
        lowest = std::min(lowest, ReelContainer(rig, 0)->LocalPosition().y);
        // The last reel's stop ends the spin in the same frame, which sets the reels back.
        for (std::size_t k = 0; k < 5; ++k) {
            if (stoppedAt[k] < 0.0f && (stops.Stopped(static_cast<int>(k)) || !rig.machine->IsSpinning)) {
                stoppedAt[k] = t;
            }
        }
    }
    ASSERT_FALSE(rig.machine->IsSpinning);
    EXPECT_NEAR(lowest, -1.5f, 0.05f) << "the punch goes 1.5 units down";
    // Each gap is the drawn pause plus the next reel's punch (about 0.16 s for a punch of 1 s).
    struct Case { std::size_t reel; float low; float high; };
    // Reel 1 follows at the short pause because just one bonus reel has stopped by then. From reel
    // 2 on, two have stopped and every later gap is long, although no further bonus symbol
    // appears.
    for (Case c : {Case{1, 0.1f, 0.15f}, Case{2, 1.0f, 1.2f}, Case{3, 1.0f, 1.2f}, Case{4, 1.0f, 1.2f}}) {
        SCOPED_TRACE(c.reel);
        const float gap = stoppedAt[c.reel] - stoppedAt[c.reel - 1];
        // The margins take in the punch of about 0.16 s and the rounding to whole frames. For reel
        // 1 that allows 0.1 + 0.1 = 0.2 s up to 0.15 + 0.25 = 0.4 s.
        EXPECT_GE(gap, c.low + 0.1f);
        EXPECT_LE(gap, c.high + 0.25f);
    }
}

TEST(DrevixPaluvoReels, AStopPressPunchesShallowerForThreeTimesAsLong)
{
    MachineRig rig = DrevixRig();
    ASSERT_TRUE(rig.machine->Run(true));
    rig.machine->HandleBetResponse(MachineRig::Result({3, 3, 3, 3, 3}));
    // Pressed with the result already in hand, before any frame has been stepped.
    rig.machine->StopSpin();
    float lowest = 0.0f;
    for (int i = 0; i < 1200 && rig.machine->IsSpinning; ++i) {
        rig.Step();
        lowest = std::min(lowest, ReelContainer(rig, 0)->LocalPosition().y);
    }
    ASSERT_FALSE(rig.machine->IsSpinning);
    // Half the depth of an unhurried stop, which goes 1.5 units down.
    EXPECT_NEAR(lowest, -0.75f, 0.05f);
}

TEST(DrevixPaluvoWins, TheBonusPanelComesFirstFromThreeBonusSymbolsAndAPanelBlinksFourSeconds)
{
    // A win line is written as its number, its win and its cells, and a cell as symbol id, reel
    // and position.
    const SpinResultWinInfoItem lineA{0, 15.0, {{3, 0, 3}, {3, 1, 3}, {3, 2, 3}}};
    const SpinResultWinInfoItem lineB{1, 5.0, {{4, 0, 4}, {4, 1, 4}, {4, 2, 4}}};
    struct Case { std::size_t shells; std::vector<int> panels; };
    const Case cases[] = {
        {3, {-1, 1, 2}},  // the bonus panel (win 40 - 20) before the lines
        {2, {1, 2}},      // two bonus symbols give no bonus panel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shells);
        MachineRig rig = DrevixRig();
        std::vector<SpinResultWinItem> shells{{12, 3, 1}, {12, 4, 1}, {12, 2, 1}};
        // Shortening the list to two drops the symbol on reel 2 and leaves the rest of the result
        // as it was.
        shells.resize(c.shells);
        ASSERT_TRUE(rig.SpinTo(MachineRig::Result({3, 3, 3, 3, 3}, 40.0, {lineA, lineB}, shells)));
        std::vector<int> panels;
        for (const auto& p : PaylineTestAccess::WinItems(*rig.machine)) panels.push_back(p->lineNumber);
        EXPECT_EQ(panels, c.panels);
        if (c.shells == 3) {
            // No amount is sent for the bonus symbols themselves: their panel gets what the lines
            // leave of the reward, 40 - (15 + 5) = 20.
            EXPECT_DOUBLE_EQ(PaylineTestAccess::WinItems(*rig.machine)[0]->winValue, 20.0);
        }
    }
    // One winning line with autospin on: the next spin starts when its blink of four steps
    // and their four pauses is over.
    MachineRig rig = DrevixRig();
    rig.machine->autoSpin = true;
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({3, 3, 3, 3, 3}, 15.0, {lineA})));
    // Four steps with their pauses last 4 s. At 3.9 s the next spin must still wait, and at 4.1 s
    // it must have started.
    rig.StepSeconds(3.9f);
    EXPECT_EQ(rig.betAmounts.size(), 1u);
    rig.StepSeconds(0.2f);
    EXPECT_EQ(rig.betAmounts.size(), 2u);
}

TEST(DrevixPaluvoWins, EachPanelsWinSoundPlaysAtTheEndOfItsBlinkByItsLastPayingSymbol)
{
    MachineRig rig = DrevixRig();
    const SpinResultWinInfoItem lineA{0, 15.0, {{3, 0, 3}, {3, 1, 3}, {3, 2, 3}}};
    // The first wild at the end of the line does not name the sound.
    const SpinResultWinInfoItem lineB{1, 5.0, {{4, 0, 4}, {4, 1, 4}, {11, 2, 4}}};
    rig.StepSeconds(5.0f);  // past the lines' first hiding after the start, which resets the count
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({3, 3, 3, 3, 3}, 20.0, {lineA, lineB})));
    // Keeps just the win sounds, as the log also holds those of the spin. A fresh list is built at
    // each call.
    const auto winSounds = [&] {
        std::vector<std::string> out;
        for (const auto& s : rig.sound.Starts()) {
            if (s.rfind("WinFrame", 0) == 0) out.push_back(s);
        }
        return out;
    };
    // The steps come at 0, 1, 2 and 3 s, and the sound belongs to the fourth. At 2.9 s the log
    // must still be empty.
    rig.StepSeconds(2.9f);
    EXPECT_TRUE(winSounds().empty());
    rig.StepSeconds(0.2f);  // the first panel's fourth step
    EXPECT_EQ(winSounds(), std::vector<std::string>{"WinFrame/SlotItem_Layer4"});
    rig.StepSeconds(5.0f);  // the second panel's fourth step, 5 s later
    // Symbol id 4 gives Layer5. Line B ends on the wild 11, so the sound is taken from the paying
    // symbol before it.
    EXPECT_EQ(winSounds(), (std::vector<std::string>{"WinFrame/SlotItem_Layer4", "WinFrame/SlotItem_Layer5"}));
}

TEST(DrevixPaluvoSpin, AJackpotWinStopsAutospinAndHoldsNothing)
{
    MachineRig rig = DrevixRig();
    rig.machine->autoSpin = true;
    ASSERT_TRUE(rig.machine->Run(true));
    rig.machine->SetJackpotResultOpen();
    EXPECT_EQ(rig.hud.Count("StopAutospins"), 1);
    // The flag stays down, so nothing has to close a jackpot popup before play can go on.
    EXPECT_FALSE(rig.machine->isJackpotResultOpen);
}

namespace {

// Looks up a part by its path below root. The part has to exist, because the result is a
// reference; a wrong path is printed by the expectation.
Engine::SceneObject& Child(Engine::SceneObject& root, std::string_view path)
{
    Engine::Transform* t = root.GetTransform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t->GetSceneObject();
}

// The frame template's parts as the bundle has them: an animated icon, a glow and the
// round's background.
void AnimatedFrameTemplate(MachineRig& rig)
{
    Child(*rig.frameTemplate, "MaskIcon/IconAnim").AddComponent<Tarvolim::Slots::AnimationSequence>();
    Child(*rig.frameTemplate, "MaskIcon").CreateChild("GlowMask").CreateChild("Glow").AddComponent<Engine::SpriteRenderer>();
    rig.frameTemplate->CreateChild("BackBonusGame").AddComponent<Engine::SpriteRenderer>();
}

// Takes the reel and position of a winning cell and gives null when no frame covers it, so callers
// test the pointer before using what it shows.
WinnerFrameItem* FrameOn(MachineRig& rig, int column, int posNum)
{
    return rig.machine->GetFrame(column, posNum);
}

Tarvolim::Slots::AnimationSequence* Animation(WinnerFrameItem& frame)
{
    return Child(*frame.Object(), "MaskIcon/IconAnim").GetComponent<Tarvolim::Slots::AnimationSequence>();
}

int Sorting(WinnerFrameItem& frame, std::string_view path)
{
    return Child(*frame.Object(), path).GetComponent<Engine::SpriteRenderer>()->sortingOrder;
}

// Reads the renderer's own switch and not whether the object is active. The tests check the two
// apart, because a border can be hidden while its frame stays in view.
bool Enabled(WinnerFrameItem& frame, std::string_view path)
{
    return Child(*frame.Object(), path).GetComponent<Engine::SpriteRenderer>()->Enabled();
}

} // namespace

TEST(DrevixPaluvoReels, SymbolsAndFrameIconsKeepTheirTemplatesScale)
{
    // Built without strips, so the template's scale can be changed before SetSlotMachineMatrix
    // creates the cells from it.
    MachineRig rig({}, {10, 20, 30}, DrevixPaluvoDef());
    // Three different scales, none of them 1, so a part that is reset or takes another part's
    // scale is noticed.
    rig.itemTemplate->GetTransform().SetLocalScale({0.9f, 0.9f, 0.9f});
    Child(*rig.frameTemplate, "MaskIcon/Icon").GetTransform().SetLocalScale({0.8f, 0.8f, 0.8f});
    Child(*rig.frameTemplate, "MaskIcon/IconAnim").GetTransform().SetLocalScale({0.7f, 0.7f, 0.7f});
    rig.machine->SetSlotMachineMatrix(Strips());
    for (const auto& reel : rig.machine->Columns()) {
        for (const auto& cell : reel) EXPECT_FLOAT_EQ(cell->selfTransform()->LocalScale().x, 0.9f);
    }
    const SpinResultWinInfoItem line{0, 15.0, {{3, 0, 3}, {3, 1, 3}, {3, 2, 3}}};
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({3, 3, 3, 3, 3}, 15.0, {line})));
    WinnerFrameItem* frame = FrameOn(rig, 0, 3);
    ASSERT_NE(frame, nullptr);
    EXPECT_FLOAT_EQ(Child(*frame->Object(), "MaskIcon/Icon").GetTransform().LocalScale().x, 0.8f);
    EXPECT_FLOAT_EQ(Child(*frame->Object(), "MaskIcon/IconAnim").GetTransform().LocalScale().x, 0.7f);
}

TEST(DrevixPaluvoWins, AFramePlaysItsSymbolsAnimationAtTwelveFramesASecondWhileItsBorderIsOn)
{
    MachineRig rig = DrevixRig();
    AnimatedFrameTemplate(rig);
    const SpinResultWinInfoItem lineA{0, 15.0, {{3, 0, 3}, {3, 1, 3}, {3, 2, 3}}};
    // The two lines share reel 2 but at different positions, so no cell belongs to both panels.
    const SpinResultWinInfoItem lineB{1, 5.0, {{4, 3, 4}, {4, 4, 4}, {4, 2, 4}}};
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({3, 3, 3, 3, 3}, 20.0, {lineA, lineB})));
    WinnerFrameItem& a = *FrameOn(rig, 0, 3);
    WinnerFrameItem& b = *FrameOn(rig, 3, 4);
    // Just inside the first step, which starts when the spin ends.
    rig.StepSeconds(0.1f);

    // Panel A's first step: border on in front, the symbol's animation looping at 12 a second.
    ASSERT_TRUE(AnimationSequenceTestAccess::IsPlaying(*Animation(a)));
    EXPECT_FLOAT_EQ(Animation(a)->framesPerSecond, 12.0f);
    EXPECT_TRUE(Animation(a)->loop);
    EXPECT_TRUE(Enabled(a, "Frame"));
    EXPECT_TRUE(a.IsActive);
    // The panel being shown is lifted as a whole: background 19, icon 20, glow 21. Waiting frames
    // keep 13, 14 and 17, which puts even their glow behind the shown panel's background.
    EXPECT_EQ(Sorting(a, "MaskIcon/Icon"), 20);
    EXPECT_EQ(Sorting(a, "MaskIcon/IconAnim"), 20);
    EXPECT_EQ(Sorting(a, "Back"), 19);
    EXPECT_EQ(Sorting(a, "MaskIcon/GlowMask/Glow"), 21);
    const std::string shownFirst = Child(*a.Object(), "MaskIcon/IconAnim").GetComponent<Engine::SpriteRenderer>()->SpriteName();
    // One animation frame at 12 a second, so the sprite must have changed by exactly the time a
    // slower rate would still show the first.
    rig.StepSeconds(1.0f / 12.0f);
    EXPECT_NE(Child(*a.Object(), "MaskIcon/IconAnim").GetComponent<Engine::SpriteRenderer>()->SpriteName(), shownFirst);
    EXPECT_FALSE(AnimationSequenceTestAccess::IsPlaying(*Animation(b))) << "panel B's frames wait behind";
    EXPECT_EQ(Sorting(b, "MaskIcon/IconAnim"), 14);
    EXPECT_EQ(Sorting(b, "Back"), 13);
    EXPECT_EQ(Sorting(b, "MaskIcon/GlowMask/Glow"), 17);

    // The second step hides only the border; the animation plays on.
    rig.StepSeconds(0.95f);
    // About 1.13 s have passed, 0.1 + 0.08 + 0.95, so the step change at 1 s is just over.
    EXPECT_FALSE(Enabled(a, "Frame"));
    EXPECT_TRUE(AnimationSequenceTestAccess::IsPlaying(*Animation(a)));
    EXPECT_TRUE(Child(*a.Object(), "MaskIcon/IconAnim").ActiveSelf());

    // Panel B's turn, 5 s after A's: A is switched off with its animation stopped and reset.
    rig.StepSeconds(3.95f);
    // About 5.08 s have passed. Panel A's blink of 4 s and the pause after it are over.
    EXPECT_TRUE(AnimationSequenceTestAccess::IsPlaying(*Animation(b)));
    EXPECT_FALSE(AnimationSequenceTestAccess::IsPlaying(*Animation(a)));
    // Going back to frame 0 makes the animation begin from its start when the panel's turn comes
    // round again.
    EXPECT_EQ(Animation(a)->CurrentFrame(), 0);
    EXPECT_FALSE(Child(*a.Object(), "MaskIcon/IconAnim").ActiveSelf());
    EXPECT_EQ(Sorting(a, "MaskIcon/IconAnim"), 14);
    EXPECT_EQ(Sorting(b, "MaskIcon/IconAnim"), 20);
}

TEST(DrevixPaluvoWins, TheTriggerSpinsLineFramesKeepThePlainBackgroundAndTheRoundsShowItsOwn)
{
    MachineRig rig = DrevixRig();
    AnimatedFrameTemplate(rig);
    const SpinResultWinInfoItem line{3, 40.0, {{3, 3, 3}, {3, 4, 3}, {3, 2, 3}}};
    // Below five total bets, so no big-win popup holds the round back.
    SpinResultData trigger = Flagged({{12, 0, 7}, {12, 1, 7}, {12, 2, 7}}, 45.0);
    // The first three reels stop on the bonus symbols and the last two on the line's symbol, so
    // one result carries both a grant and a line win.
    trigger.resultMatrix = {7, 7, 7, 3, 3};
    trigger.winLines = {line};
    ASSERT_TRUE(rig.SpinTo(trigger));
    WinnerFrameItem* lineFrame = FrameOn(rig, 3, 3);
    ASSERT_NE(lineFrame, nullptr);
    // The round has been granted but not begun, so its line frames must not yet look like free
    // spins.
    EXPECT_FALSE(Enabled(*lineFrame, "BackBonusGame"));
    EXPECT_TRUE(Enabled(*lineFrame, "Back"));
    // The bonus frame follows the server's flag.
    WinnerFrameItem& bonus = *PaylineTestAccess::FrameItems(*rig.machine).front();
    // The bonus panel comes before the lines, so its frames are first in the list.
    ASSERT_TRUE(bonus.isBonusElement);
    EXPECT_TRUE(Enabled(bonus, "BackBonusGame"));
    EXPECT_FALSE(Enabled(bonus, "Back"));

    // The round's first free spin wins the same line: its frames show the round's background.
    rig.StepSeconds(4.1f);
    ASSERT_EQ(rig.betAmounts.size(), 2u);
    // The machine has started this free spin itself, so the test just supplies the answer. SpinTo
    // would try to start another.
    rig.machine->HandleBetResponse(MachineRig::Result({3, 3, 3, 3, 3}, 40.0, {line}));
    ASSERT_TRUE(rig.StepUntilIdle());
    // Fetched again after the new result instead of keeping the pointer from the trigger spin.
    lineFrame = FrameOn(rig, 3, 3);
    ASSERT_NE(lineFrame, nullptr);
    EXPECT_TRUE(Enabled(*lineFrame, "BackBonusGame"));
    EXPECT_FALSE(Enabled(*lineFrame, "Back"));
}

TEST(DrevixPaluvoWins, AFrameSwitchedOffLeavesTheView)
{
    MachineRig rig = DrevixRig();
    AnimatedFrameTemplate(rig);
    const SpinResultWinInfoItem line{0, 15.0, {{3, 0, 3}, {3, 1, 3}, {3, 2, 3}}};
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({3, 3, 3, 3, 3}, 15.0, {line})));
    rig.StepSeconds(0.1f);
    WinnerFrameItem& frame = *FrameOn(rig, 0, 3);
    // The frame must be in view first, or the checks after the stop would prove nothing.
    ASSERT_TRUE(frame.Object()->ActiveSelf());
    // What autospin does before its next spin: the win frames' animations stop.
    rig.machine->AddAutospinToSequence();
    EXPECT_FALSE(frame.Object()->ActiveSelf());
    // The frame's own flag has to fall together with its object, as both are used to tell whether
    // it is showing.
    EXPECT_FALSE(frame.IsActive);
}

TEST(DrevixPaluvoPopups, TheInfoPopupLeavesTheMachineInView)
{
    struct Case { const char* name; PaylineDef def; bool hiddenWhileShown; };
    const Case cases[] = {
        {"this game's machine does not react", DrevixPaluvoDef(), false},
        {"the respin family's reels hide", FamilyBDefaults(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both games run on the same five plain strips, so their definitions alone account for the
        // difference.
        MachineRig rig(std::vector<std::vector<int>>(5, PlainStrip()), {10, 20}, c.def);
        rig.machine->OnGameInfoPopupShown.Raise(true);
        EXPECT_EQ(!rig.field->ActiveSelf(), c.hiddenWhileShown);
        // Closing the popup must leave the reels visible in both cases, whether or not opening it
        // hid them.
        rig.machine->OnGameInfoPopupShown.Raise(false);
        EXPECT_TRUE(rig.field->ActiveSelf());
    }
}

TEST(DrevixPaluvoFreeSpins, NoSpinStartsBetweenTheFlagAndTheRoundsFirstFreeSpin)
{
    MachineRig rig = DrevixRig();
    // The flagged spin wins 5 total bets, so the lobby's big-win popup opens over it.
    ASSERT_TRUE(rig.SpinTo(Flagged({{12, 0, 7}, {12, 1, 7}, {12, 2, 7}}, 50.0)));
    ASSERT_EQ(rig.Requests(DataType::GameWinPopup).size(), 1u);
    // Asks the question and then tries the act: SpinMayStart has to report the lock, and Run has
    // to refuse even when called without asking.
    EXPECT_FALSE(rig.machine->SpinMayStart());
    EXPECT_FALSE(rig.machine->Run(true)) << "no paid spin while the popup is open";
    rig.machine->OnGameAction(EventType::GameWinPopupClosed);
    ASSERT_TRUE(rig.machine->IsStartingFreeSpins());
    // Halfway through the announcement. With the 2.1 s further down, 4.1 s pass after the popup
    // closes, just beyond the 4 s wait, so the refused press must not have delayed the round.
    rig.StepSeconds(2.0f);
    EXPECT_FALSE(rig.machine->SpinMayStart());
    EXPECT_FALSE(rig.machine->Run(true)) << "a press during the announcement starts nothing";
    EXPECT_EQ(rig.betAmounts.size(), 1u);
    rig.StepSeconds(2.1f);
    ASSERT_EQ(rig.betAmounts.size(), 2u) << "the round starts on time";
    EXPECT_TRUE(rig.betStates.back().freeSpin);
    EXPECT_EQ(rig.betStates.back().multiplier, 2);
    // The lock ends with the first free spin, so the player can press for the following ones.
    EXPECT_TRUE(rig.machine->SpinMayStart());
}
