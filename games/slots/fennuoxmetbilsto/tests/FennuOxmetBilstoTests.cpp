/*
 * Checks a slot definition in two ways: first as plain data, then by playing it on a simulated
 * machine. The first test compares the identity, the paths derived from it and the bet settings
 * with fixed values. The second plays a winning spin, counts the hidden symbols under the win
 * frames, drives one frame by hand and then spins again. Part finds objects by path for that
 * second test.
 */
#include "games/slots/fennuoxmetbilsto/FennuOxmetBilstoDef.h"
#include "games/slots/payline/AnimationSequence.h"
#include "games/slots/payline/Reels.h"
#include "games/slots/payline/testing/SlotsMachineRig.h"
#include "games/slots/common/testing/AnimationSequenceTestAccess.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Tarvolim::FennuOxmetBilsto::FennuOxmetBilstoDef;
using namespace Tarvolim::Slots;
using namespace SlotsMachineTesting;

TEST(FennuOxmetBilstoDef, IdentityCellHeightAndBetAnswers)
{
    const PaylineDef def = FennuOxmetBilstoDef();
    EXPECT_EQ(def.identity.gameUniqueCode, "fennu-oxmet-bilsto");
    EXPECT_EQ(def.identity.mainAppTypeName, "Tarvolim.FennuOxmetBilsto.MainApp");
    EXPECT_EQ(def.identity.BackendPath(), "/krelvanti/backend/backend_2/api-backend.php");
    EXPECT_EQ(def.identity.DataBundlePath(), "/krelvanti/bundles/android/fennu_oxmet_bilsto/databundle");
    EXPECT_FLOAT_EQ(def.cellHeight, 2.0f);
    EXPECT_EQ(def.betLogLine, BetLogLine::AfterJackpotReset);
    const BetAnswerGaps gaps = def.betAnswerGaps;
    // Compared as one list, so a failure prints all three flags together.
    EXPECT_EQ((std::vector<bool>{gaps.emptyAnswerRefused, gaps.emptyBetJsonDropped, gaps.nullBetJsonDropped}),
              (std::vector<bool>{true, true, true}));
}

namespace {

// Throws on a missing path instead of returning null, so the failure names the path and nothing
// below dereferences a null object.
Engine::SceneObject& Part(Engine::SceneObject& root, std::string_view path)
{
    Engine::Transform* part = root.GetTransform().Find(path);
    if (!part) throw std::runtime_error(std::string(path) + " is not in the frame");
    return part->GetSceneObject();
}

} // namespace

TEST(FennuOxmetBilstoWins, AWinFrameHidesTheSymbolItCoversUntilThePresentationIsReset)
{
    MachineRig rig(std::vector<std::vector<int>>(5, PlainStrip()), {10, 20, 30}, FennuOxmetBilstoDef());
    // Put on the template before the spin, because the frame read below is expected to carry it.
    Part(*rig.frameTemplate, "MaskIcon/IconAnim").AddComponent<AnimationSequence>();
    const SpinResultWinInfoItem line{0, 15.0, {{3, 0, 3}, {3, 1, 3}, {3, 2, 3}}};
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({3, 3, 3, 3, 3}, 15.0, {line})));
    rig.StepSeconds(0.1f);
    // Counts items switched off by their own flag, over the column's whole item list.
    const auto covered = [&](int column) {
        int hidden = 0;
        for (const auto& item : rig.machine->Columns()[static_cast<std::size_t>(column)]) {
            if (!item->selfTransform()->GetSceneObject().ActiveSelf()) ++hidden;
        }
        return hidden;
    };
    WinnerFrameItem& frame = *rig.machine->GetFrame(0, 3);
    for (int column : {0, 1, 2}) EXPECT_EQ(covered(column), 1) << column;
    // Column 3 also stops at 3 but has no cell in the winning line, so it shows that only covered
    // symbols are hidden.
    EXPECT_EQ(covered(3), 0);

    // Dimmed and switched off, the frame still shows its symbol's picture, from the back orders.
    frame.ChangeBorderState(false, Engine::Color::White(), 0, true);
    EXPECT_TRUE(Part(*frame.Object(), "MaskIcon/IconAnim").ActiveSelf());
    EXPECT_EQ(Part(*frame.Object(), "MaskIcon/IconAnim").GetComponent<Engine::SpriteRenderer>()->sortingOrder, 14);
    frame.ChangeBorderState(true, Engine::Color::White(), 0, false);
    frame.ChangeBorderState(false, Engine::Color::White(), 0, false);
    EXPECT_EQ(Part(*frame.Object(), "Back").GetComponent<Engine::SpriteRenderer>()->sortingOrder, 13);
    EXPECT_TRUE(AnimationSequenceTestAccess::IsPlaying(
        *Part(*frame.Object(), "MaskIcon/IconAnim").GetComponent<AnimationSequence>()))
        << "only a step that restarts the animation stops it";

    // The next spin resets the presentation: the reels show their own symbols again.
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({1, 1, 1, 1, 1})));
    // This result has no win line, so columns 0 to 2 must fall from one hidden symbol to none.
    for (int column : {0, 1, 2, 3}) EXPECT_EQ(covered(column), 0) << column;
}
