#pragma once

// Runs of the respin family's machine, HUD and start-up that its games differ in, played on a
// game's own Def; each game's tests say what that game's machine does in them.

#include "engine/ui/Selectable.h"
#include "games/slots/payline/testing/GameSession.h"
#include "games/slots/payline/testing/HudRig.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace RespinGameChecks {

using namespace SlotsMachineTesting;

// Reels whose stop 7 shows the bonus symbol on the stop line.
inline std::vector<int> BonusAtSeven() { return {0, 1, 2, 3, 4, 5, 6, 10}; }
// Three symbols 2 on line 0, paying `amount`: ten total bets are a big win.
inline SpinResultWinInfoItem PayingLine(double amount) { return {0, amount, {{2, 0, 2}, {2, 1, 2}, {2, 2, 2}}}; }

// The local scale each symbol id's reel cells are built at, by id.
inline std::vector<float> CellScales(const PaylineDef& def)
{
    std::vector<int> strip;
    for (int id = 0; id < def.symbolCount; ++id) strip.push_back(id);
    MachineRig rig(std::vector<std::vector<int>>(5, strip), {10}, def);
    std::vector<float> scales;
    for (int id = 0; id < def.symbolCount; ++id) {
        scales.push_back(rig.machine->Columns()[0][static_cast<std::size_t>(id)]->selfTransform()->LocalScale().x);
    }
    return scales;
}

// The scales most respin games draw their eleven symbols at: ids 3 to 6 at 0.65, 7 and 8 at
// 0.6, the others at 0.56.
inline std::vector<float> ThreeTierScales()
{
    std::vector<float> scales(11, 0.56f);
    for (int id : {3, 4, 5, 6}) scales[static_cast<std::size_t>(id)] = 0.65f;
    for (int id : {7, 8}) scales[static_cast<std::size_t>(id)] = 0.6f;
    return scales;
}

// The numbers of the pay table's page toggles that are on after it opens, after one press of
// its previous-page button, and after it is closed and opened again.
struct PagingToggles {
    std::vector<int> opened;
    std::vector<int> paged;
    std::vector<int> reopened;
    bool operator==(const PagingToggles&) const = default;
};
// Paging back from the first page shows the last, but only opening the popup moves the
// indicator: on at the first page, still there after paging, at the third after reopening.
inline PagingToggles IndicatorSetOnlyByOpening() { return {{1}, {1}, {3}}; }
inline PagingToggles PayTablePaging(const PaylineDef& def)
{
    HudRig hud(def, TEMPLATES, HudRig::Strips(), {10, 20, 30});
    GameInfoPopup& info = *hud.Popup<GameInfoPopup>();
    const auto on = [&] {
        std::vector<int> numbers;
        for (int n = 1; n <= 3; ++n) {
            Engine::SceneObject* toggle = hud.Object("GameInfoPopup/CurrentScreen_Panel/Toggle_" + std::to_string(n));
            if (toggle && toggle->GetComponent<Engine::Toggle>()->IsOn()) numbers.push_back(n);
        }
        return numbers;
    };
    PagingToggles toggles;
    info.Show();
    hud.Step();
    toggles.opened = on();
    hud.Click("GameInfoPopup/Button_Prev");
    toggles.paged = on();
    info.Hide();
    info.Show();
    hud.Step();
    toggles.reopened = on();
    return toggles;
}

// The machine's accumulated win each time it opens the free-spin total popup.
struct TotalPopupWatch : ISlotMachineHud {
    void ShowWinnerPopup() override { shownWith.push_back(machine->AccumulatedMoney()); }
    SlotsMachineController* machine = nullptr;
    std::vector<double> shownWith;
};

// What the total popup of a round shows, and what the HUD counts once it is up, when each of
// its fifteen free spins wins 2 without a win line, the last one too.
struct RoundTotal {
    std::vector<double> popup;
    double counted = 0.0;
};
inline RoundTotal TotalOfARoundWithoutWinLines(const PaylineDef& def)
{
    std::vector<std::vector<int>> strips(5, PlainStrip());
    strips[0] = strips[1] = strips[2] = BonusAtSeven();
    MachineRig rig(strips, {10, 20, 30}, def);
    TotalPopupWatch watch;
    watch.machine = rig.machine.get();
    rig.hud.forward = &watch;
    RoundTotal total;
    if (!rig.SpinTo(MachineRig::Result({7, 7, 7, 3, 3}))) return total;
    std::size_t answered = 1;
    PlayUntil(
        rig, answered,
        [](std::size_t) {
            return MachineRig::Result({3, 3, 3, 3, 3}, 2.0);
        },
        [&] { return !watch.shownWith.empty(); });
    // The popup's own count runs to the accumulated win 1.5 s after it opens.
    rig.StepSeconds(2.0f);
    total.popup = watch.shownWith;
    total.counted = rig.machine->AccumulatedMoney();
    rig.hud.forward = nullptr;
    return total;
}

// The bet of the spin the player starts after a free-spin round whose last spin opened a
// big-win popup, once that popup has closed and ended the round.
inline BetRequestState BetAfterARoundEndsOnAPopup(const PaylineDef& def)
{
    std::vector<std::vector<int>> strips(5, PlainStrip());
    strips[0] = strips[1] = strips[2] = BonusAtSeven();
    MachineRig rig(strips, {10, 20, 30}, def);
    EXPECT_TRUE(rig.SpinTo(MachineRig::Result({7, 7, 7, 3, 3})));
    std::size_t answered = 1;
    PlayUntil(
        rig, answered,
        [&](std::size_t) {
            return rig.machine->FreeSpinsLeft() == 0 ? MachineRig::Result({2, 2, 2, 2, 2}, 100.0, {PayingLine(100.0)})
                                                     : MachineRig::Result({3, 3, 3, 3, 3});
        },
        [&] { return !rig.Requests(DataType::GameWinPopup).empty() && !rig.machine->IsSpinning; });
    EXPECT_EQ(rig.machine->FreeSpinsLeft(), 0) << "the round ends when the popup closes";
    rig.machine->OnGameAction(EventType::GameWinPopupClosed);
    EXPECT_EQ(rig.machine->FreeSpinsLeft(), -1);
    rig.StepSeconds(1.0f);
    EXPECT_TRUE(rig.machine->Run(true));
    return rig.betStates.back();
}

// The bet of the spin the player starts after a bonus re-spin whose result opened a big-win
// popup, once that popup has closed.
inline BetRequestState BetAfterARespinEndsOnAPopup(const PaylineDef& def)
{
    std::vector<std::vector<int>> strips(5, PlainStrip());
    strips[0] = strips[1] = BonusAtSeven();
    MachineRig rig(strips, {10, 20, 30}, def);
    EXPECT_TRUE(rig.SpinTo(MachineRig::Result({7, 7, 3, 3, 3})));
    EXPECT_TRUE(rig.machine->BonusFeatureOn()) << "two bonus reels arm the re-spin";
    std::size_t answered = 1;
    PlayUntil(
        rig, answered, [](std::size_t) { return MachineRig::Result({7, 7, 2, 2, 2}, 100.0, {PayingLine(100.0)}); },
        [&] { return !rig.Requests(DataType::GameWinPopup).empty() && !rig.machine->IsSpinning; });
    EXPECT_TRUE(rig.betStates.back().freeSpin) << "the re-spin itself is free";
    rig.machine->OnGameAction(EventType::GameWinPopupClosed);
    rig.StepSeconds(1.0f);
    EXPECT_TRUE(rig.machine->Run(true));
    return rig.betStates.back();
}

// A stand-in session of the game of `def`, registered by `registerGame`, built from the bundle
// sources of `folder` (changed by `alter`, when given).
inline GameSessionSetup SessionOf(PaylineDef def, std::function<void(Engine::ComponentRegistry&)> registerGame,
                                  std::string folder, std::function<void(const fs::path&)> alter = {})
{
    GameSessionSetup setup;
    setup.def = std::move(def);
    setup.registerGame = std::move(registerGame);
    setup.bundleSources = std::move(folder);
    setup.alterData = std::move(alter);
    return setup;
}

// The userInfo requests a game has sent after the lobby's purchase, popup, reconnection and
// bet notices reached it while its data bundle was still held back; ForceDispose then still
// releases it.
inline std::ptrdiff_t UserInfosAfterNoticesBeforeTheField(GameSession& s)
{
    Standin::Fault hold;
    hold.kind = Standin::FaultKind::Delay;
    hold.path = s.DataBundlePath() + ".manifest";
    s.standin.server->Faults().Add(hold);
    EXPECT_TRUE(s.LoadGameScene()) << s.error;
    EXPECT_TRUE(s.RunUntil([&] { return s.IndexOf("answer getInitialMatrix") >= 0; }));
    for (EventType e : {EventType::PurchaseSuccess, EventType::GameWinPopupClosed, EventType::JackpotPopupClosed,
                        EventType::Reconnected, EventType::UpdateBet}) {
        GameHolderTool::SetGameAction(e);
    }
    s.engine.StepFrames(3);
    const std::ptrdiff_t userInfos = std::count(s.timeline.begin(), s.timeline.end(), "sent userInfo");
    GameHolderTool::SetGameAction(EventType::ForceDispose);
    EXPECT_TRUE(GameHolderTool::GameActionEvent().Empty()) << "ForceDispose still reaches the game";
    return userInfos;
}

} // namespace RespinGameChecks
