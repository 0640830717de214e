// The framework's seams: a game that differs only in values, and a feature that opens a bonus
// page through the machine's bonus-game host.
#include "games/slots/payline/testing/NineSymbolGame.h"
#include "games/slots/payline/testing/SlotsMachineRig.h"

#include <gtest/gtest.h>

using namespace SlotsMachineTesting;

namespace {

// Symbol 8 sits only on reels 0 to 2 and symbol 7 only on reels 3 and 4, each at index 7; indexes
// 0 to 6 are the same on all five reels.
std::vector<std::vector<int>> NineSymbolStrips()
{
    std::vector<std::vector<int>> strips(5, {0, 1, 2, 3, 4, 5, 6, 7});
    for (int r = 0; r < 3; ++r) strips[static_cast<std::size_t>(r)] = {0, 1, 2, 3, 4, 5, 6, 8};
    return strips;
}

} // namespace

TEST(PaylineFramework, AGameThatDiffersOnlyInValuesPlaysItsServersRound)
{
    MachineRig rig(NineSymbolStrips(), {10, 20, 30}, NineSymbolDef());
    EXPECT_EQ(rig.machine->Def().identity.BackendPath(), "/krelvanti/backend/backend_3/api-backend.php");
    ASSERT_EQ(rig.machine->Columns().size(), 5u);
    // The first list gives stops, not symbols: index 7 of the first three strips holds symbol 8,
    // and index 3 holds symbol 3 on any reel. The cells that follow read symbol, reel, stop, so
    // {8, 1, 7} is the 8 on reel 1 and must agree with the strips.
    SpinResultData flagged = MachineRig::Result({7, 7, 7, 3, 3}, 0.0, {}, {{8, 0, 7}, {8, 1, 7}, {8, 2, 7}});
    flagged.isBonusGame = 1;
    ASSERT_TRUE(rig.SpinTo(flagged));
    EXPECT_EQ(rig.machine->FreeSpinsLeft(), 10);
    EXPECT_EQ(rig.machine->Multiplier(), 2);
    rig.StepSeconds(4.1f);
    // Two bets by now: the flagged spin's own and the round's first free spin.
    ASSERT_EQ(rig.betAmounts.size(), 2u) << "the round starts after its announcement";
    // Starts at 1 because SpinTo has already answered the flagged spin's bet.
    std::size_t answered = 1;
    PlayUntil(rig, answered, [](std::size_t) { return MachineRig::Result({3, 3, 3, 3, 3}, 1.0); },
              [&] { return rig.hud.Count("WinnerPopup") > 0; });
    // One flagged spin plus ten free spins.
    EXPECT_EQ(rig.betAmounts.size(), 11u);
    // Ten free spins at 1.0 each. The multiplier of 2 is not applied again to the amounts the
    // result carries.
    EXPECT_DOUBLE_EQ(rig.machine->AccumulatedMoney(), 10.0);
    // The local losing result keeps this game's own bonus symbol and first wild out of view.
    ASSERT_TRUE(rig.machine->Run(true));
    // Answers the bet that Run has just placed with a failure.
    rig.betCallbacks.back()(false);
    ASSERT_TRUE(rig.StepUntilIdle());
    const auto windows = rig.machine->GetNearResultMatrix();
    ASSERT_EQ(windows.size(), 5u);
    for (std::size_t reel = 0; reel < 5; ++reel) {
        ASSERT_EQ(windows[reel].size(), 3u);
        // Both ids matter: given the strips, 8 could turn up only on reels 0 to 2 and 7 only on
        // reels 3 and 4.
        for (int id : windows[reel]) EXPECT_TRUE(id != 8 && id != 7) << "reel " << reel;
    }
}

namespace {

// A pick game stand-in: counts its updates and is done after `steps` fixed steps.
struct PickPage final : IBonusPage {
    // Kept outside the page, so the test can still read the counts once the page has closed.
    struct Seen {
        int frames = 0;
        int steps = 0;
        bool closed = false;
    };
    PickPage(Seen& seen, int stepsToPlay, BonusResult result) : _seen(seen), _stepsToPlay(stepsToPlay), _result(result) {}
    // The context is copied because its done callback is needed later, from FixedUpdate.
    void Open(const BonusPageContext& context) override { _context = context; }
    void Update(float) override { ++_seen.frames; }
    void FixedUpdate(float) override
    {
        // The equality test reports the result once, on the exact step; a later step would not
        // match. The count is raised first, so a page set to zero steps would never finish.
        if (++_seen.steps == _stepsToPlay) _context.done(_result);
    }
    void Close() override { _seen.closed = true; }

    Seen& _seen;
    int _stepsToPlay;
    BonusResult _result;
    BonusPageContext _context;
};

// A feature whose flagged result opens the pick page; the page's result starts the round.
class PickFeature final : public IFeatureModule {
public:
    explicit PickFeature(SlotsMachineController& machine) : _m(machine) {}
    // An open page holds back the next spin, which is why Run returns false until the page is
    // done.
    bool SpinMayStart() const override { return !_m.BonusGames().IsOpen(); }
    bool BonusFeatureOn() const override { return _m.BonusGames().IsOpen(); }
    bool InFreeSpinRound() const override { return _m.FreeSpinsLeft() >= 1; }
    bool FreeSpinLookOn() const override { return false; }
    bool FrameBonusBackground(bool) const override { return false; }
    void AfterSpin(bool) override
    {
        const auto& last = _m.LastSpinResult();
        // No result yet, or one without the flag, leaves the pages closed.
        if (!last || last->isBonusGame != 1) return;
        // The callback captures this feature, so the feature must outlive the open page. It just
        // records what the page hands back.
        _m.BonusGames().Open("Pick", [this](const BonusResult& result) { results.push_back(result); });
    }
    std::vector<BonusResult> results;

private:
    SlotsMachineController& _m;
};

} // namespace

TEST(BonusGameHost, AFeatureOpensABonusPageThatHandsBackFreeSpins)
{
    // Declared before the rig, so it is destroyed after it: the page factory and the page both
    // hold a reference to it.
    PickPage::Seen seen;
    PaylineDef def = FamilyADefaults();
    def.strategies.featureModule = [](SlotsMachineController& m) { return std::make_unique<PickFeature>(m); };
    // Done after 25 fixed steps of 0.02 s: half a second of game time.
    def.bonusPages = {{"Pick", [&seen] { return std::make_unique<PickPage>(seen, 25, BonusResult{7, 3}); }}};
    MachineRig rig(std::vector<std::vector<int>>(5, PlainStrip()), {10, 20}, def);
    SpinResultData flagged = MachineRig::Result({3, 3, 3, 3, 3});
    flagged.isBonusGame = 1;
    ASSERT_TRUE(rig.SpinTo(flagged));
    auto& feature = FeatureOf<PickFeature>(rig);
    ASSERT_TRUE(rig.machine->BonusGames().IsOpen());
    EXPECT_FALSE(rig.machine->Run(true)) << "no spin while the page is open";

    // 0.4 s is 20 steps of 0.02 s, five short of the 25 the page needs.
    rig.StepSeconds(0.4f);
    EXPECT_TRUE(feature.results.empty());
    EXPECT_EQ(seen.steps, 20) << "one fixed step per 0.02 s of game time";
    EXPECT_GE(seen.frames, 24);
    // 0.6 s in total would be 30 steps, so a count that stays at 25 shows that stepping ended with
    // the result.
    rig.StepSeconds(0.2f);
    ASSERT_EQ(feature.results.size(), 1u);
    EXPECT_EQ(feature.results[0].freeSpins, 7);
    EXPECT_EQ(feature.results[0].multiplier, 3);
    EXPECT_TRUE(seen.closed);
    EXPECT_EQ(seen.steps, 25) << "a page that is done gets no more steps";
    EXPECT_FALSE(rig.machine->BonusGames().IsOpen());
    EXPECT_TRUE(rig.machine->Run(true));
    // Only "Pick" is registered in the Def, so opening any other name is refused.
    EXPECT_FALSE(rig.machine->BonusGames().Open("Unknown", [](const BonusResult&) {}));
}
