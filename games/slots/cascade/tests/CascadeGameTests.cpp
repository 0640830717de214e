#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/FindChild.h"
#include "games/slots/cascade/CascadeBoardView.h"
#include "games/slots/cascade/GameInterfacePage.h"
#include "games/slots/common/AnimationSequence.h"
#include "games/slots/cascade/testing/CascadeSession.h"
#include "games/slots/wumbrihastel/WumbriHastelDef.h"
#include "games/slots/ismorelvantuquobel/IsmorelVantuQuobelDef.h"
#include "tools/standin/CascadeBackend.h"

#include <gtest/gtest.h>

namespace {

using namespace CascadeTesting;
using Tarvolim::Cascade::CascadeDef;
using Tarvolim::Ondrith::Common::DataType;
using Tarvolim::Ondrith::Common::EventType;
using Tarvolim::Ondrith::Common::Payload;

const std::vector<int> SIZES{4, 3, 2, 2, 3, 4};

// The first stops (a fixed walk over the strips) whose spin satisfies `wanted`.
template <class F>
std::vector<int> FindStops(F wanted, const std::vector<int>& sizes = SIZES,
                           const Standin::CascadeGameData& game = Standin::WumbriHastelBackendData())
{
    for (int i = 0; i < 200000; ++i) {
        std::vector<int> stops;
        for (std::size_t s = 0; s < game.strips.size(); ++s) {
            stops.push_back((i * (7 + 3 * static_cast<int>(s)) + i / (5 + static_cast<int>(s))) %
                            static_cast<int>(game.strips[s].size()));
        }
        if (wanted(Standin::ComputeCascadeSpin(game, stops, sizes, 10, 1))) return stops;
    }
    return {};
}

Standin::ScriptedSpin Scripted(std::vector<int> stops)
{
    Standin::ScriptedSpin spin;
    spin.stops = std::move(stops);
    spin.sizes = SIZES;
    return spin;
}

bool Losing(const Standin::CascadeSpin& s) { return s.reward == 0 && !s.scatterBonus; }

TEST(CascadeGame, ASpinPlaysEveryCascadeStepAndEndsOnTheServersLastBoardAndBalances)
{
    CascadeSession session("steps", Tarvolim::WumbriHastel::WumbriHastelDef());
    ASSERT_TRUE(session.StartGame()) << session.error;
    const std::vector<int> stops =
        FindStops([](const Standin::CascadeSpin& s) { return s.boards.size() >= 3 && !s.scatterBonus; });
    ASSERT_FALSE(stops.empty());
    const Standin::CascadeSpin expected =
        Standin::ComputeCascadeSpin(Standin::WumbriHastelBackendData(), stops, SIZES, session.Machine()->Bets()[0], 1);
    session.Script(Scripted(stops));

    ASSERT_TRUE(session.SpinToEnd());
    auto& machine = *session.Machine();
    EXPECT_EQ(machine.PlayedWinSteps(), expected.boards.size() - 1);
    EXPECT_EQ(machine.VisibleColumns(), expected.boards.back().reels);
    EXPECT_EQ(machine.VisibleTopReel(), expected.boards.back().top);
    const Standin::Player player = session.StandinPlayer();
    EXPECT_EQ(session.Money().Money(), static_cast<double>(player.balance));
    EXPECT_EQ(session.Money().TotalWinMoney(), static_cast<double>(player.winBalance));
    EXPECT_DOUBLE_EQ(machine.AccumulatedMoney(), expected.reward);
}

TEST(CascadeGame, ThePlayRequestCarriesItsKeysInOrderAndTheUserIdAsANumber)
{
    CascadeSession session("keys", Tarvolim::WumbriHastel::WumbriHastelDef());
    ASSERT_TRUE(session.StartGame()) << session.error;
    session.Script(Scripted(FindStops(Losing)));
    ASSERT_TRUE(session.SpinToEnd());
    const auto plays = session.BodiesOf("play");
    ASSERT_EQ(plays.size(), 1u);
    std::vector<std::string> keys;
    for (const auto& member : plays[0].AsObject()) keys.push_back(member.key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"request_type", "bet", "free_spin", "multiplier", "jackpot_enabled", "uuid",
                                        "game_id", "game_unique_code", "created_at", "token", "user_id"}));
    EXPECT_TRUE(plays[0].Find("user_id")->IsInt());
    EXPECT_EQ(plays[0].Find("user_id")->AsInt64(), session.UserId());
    EXPECT_EQ(plays[0].Find("game_unique_code")->AsString(), "wumbri-hastel");
    // The bet list's arrival changed the bet: the first play resets the lobby's jackpot panel.
    const auto resets = session.host.RequestsOf(DataType::UpdateJackpot);
    ASSERT_FALSE(resets.empty());
    EXPECT_EQ(resets.front().payload, (Payload{false}));
}

TEST(CascadeGame, WithoutAConnectionTheSpinSendsOnePlayOnReconnectedAndAlwaysHasAWatchdog)
{
    CascadeSession session("offline", Tarvolim::WumbriHastel::WumbriHastelDef());
    ASSERT_TRUE(session.StartGame()) << session.error;
    session.Script(Scripted(FindStops(Losing)));
    session.host.answers[DataType::ConnectStatus] = Payload{false};
    auto& machine = *session.Machine();
    ASSERT_TRUE(machine.Run(true));
    session.engine.StepFrames(30);
    EXPECT_TRUE(session.BodiesOf("play").empty());

    Tarvolim::Ondrith::Common::GameHolderTool::SetGameAction(EventType::Reconnected);
    Tarvolim::Ondrith::Common::GameHolderTool::SetGameAction(EventType::Reconnected);
    ASSERT_TRUE(session.RunUntil([&] { return machine.EndedSpinning(); }));
    EXPECT_EQ(session.BodiesOf("play").size(), 1u);

    // A spin that never regains its connection ends by its watchdog with the local losing board.
    ASSERT_TRUE(machine.Run(true));
    const double balance = session.Money().Money();
    for (int i = 0; i < 31 * 60; ++i) session.engine.Step(FRAME);
    ASSERT_TRUE(session.RunUntil([&] { return machine.EndedSpinning(); }));
    EXPECT_EQ(session.BodiesOf("play").size(), 1u);
    EXPECT_EQ(session.Money().Money(), balance);
    EXPECT_EQ(machine.VisibleColumns()[0], (std::vector<int>{3, 8, 7, 5}));
}

TEST(CascadeGame, AutoplayStopsByEachOfItsLimits)
{
    struct Case {
        const char* name;
        int spins;
        float lossFactor; // times the total bet; NO_LOSS_LIMIT for none
        bool winning;     // the scripted spins win (else they lose)
        float singleWinFactor;
        int expectedPlays;
        const char* notice;
    };
    const Case cases[] = {
        {"the spins run out", 3, Tarvolim::Cascade::NO_LOSS_LIMIT, false, 1000.0f, 3, nullptr},
        {"the loss budget is used up", 10, 2.0f, false, 1000.0f, 2,
         "Auto play has stopped due to:\n- loss limit reached"},
        {"a single win that opens the win popup reaches the limit", 10, Tarvolim::Cascade::NO_LOSS_LIMIT, true, 1.0f, 1,
         "Auto play has stopped due to:\n- single win limit reached"},
    };
    const std::vector<int> losing = FindStops(Losing);
    const std::vector<int> winning =
        FindStops([](const Standin::CascadeSpin& s) { return s.reward > 4 * 10 && !s.scatterBonus; });
    // Both members test the limits before the win popup decision, so a limit also ends a run
    // whose last win opens the popup.
    const CascadeDef defs[] = {Tarvolim::WumbriHastel::WumbriHastelDef(),
                               Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef()};
    for (const CascadeDef& def : defs)
        for (const Case& c : cases) {
            SCOPED_TRACE(def.identity.gameName + ": " + c.name);
            CascadeSession session(std::string("autoplay") + def.identity.gameName + std::to_string(&c - cases), def);
            ASSERT_TRUE(session.StartGame()) << session.error;
            for (int i = 0; i < 12; ++i) session.Script(Scripted(c.winning ? winning : losing));
            auto& machine = *session.Machine();
            const float bet = static_cast<float>(machine.TotalBet());
            const float loss = c.lossFactor == Tarvolim::Cascade::NO_LOSS_LIMIT ? c.lossFactor : c.lossFactor * bet;
            ASSERT_TRUE(machine.StartAutoSpins(c.spins, loss, c.singleWinFactor * bet));
            bool sawPopup = false;
            ASSERT_TRUE(session.RunUntil([&] {
                sawPopup = sawPopup || machine.IsWinnerPopupShown();
                return !machine.AutoSpin() && machine.EndedSpinning() && !machine.IsWinnerPopupShown();
            }));
            EXPECT_EQ(sawPopup, c.winning);
            session.engine.StepFrames(120);
            EXPECT_EQ(session.BodiesOf("play").size(), static_cast<std::size_t>(c.expectedPlays));
            const auto& notices = session.Game().Notices();
            if (c.notice) {
                ASSERT_EQ(notices.size(), 1u);
                EXPECT_EQ(notices[0].title, "Auto play information");
                EXPECT_EQ(notices[0].description, c.notice);
            } else {
                EXPECT_TRUE(notices.empty());
            }
        }
}

TEST(CascadeGame, ARefusedPlayShowsTheLosingBoardAndOnlyTheReferenceEndsAutoplayThen)
{
    struct Case {
        CascadeDef def;
        bool autoplayAfter;
    };
    const Case cases[] = {{Tarvolim::WumbriHastel::WumbriHastelDef(), false},
                          {Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def.identity.gameName);
        CascadeSession session("refused" + c.def.identity.gameName, c.def);
        ASSERT_TRUE(session.StartGame()) << session.error;
        Standin::ScriptedSpin refused;
        refused.refuse = true;
        session.Script(refused);
        for (int i = 0; i < 4; ++i) session.Script(Scripted(FindStops(Losing)));
        auto& machine = *session.Machine();
        const double balance = session.Money().Money();
        std::vector<int> shown;
        double balanceShown = -1.0;
        bool autoplayAfter = false;
        auto done = machine.OnSpinDone.Connect([&](double, float) {
            if (!shown.empty()) return;
            shown = machine.VisibleColumns()[0];
            balanceShown = session.Money().Money();
            autoplayAfter = machine.AutoSpin();
        });
        ASSERT_TRUE(machine.StartAutoSpins(5, Tarvolim::Cascade::NO_LOSS_LIMIT, 100000.0f));
        ASSERT_TRUE(session.RunUntil([&] { return !shown.empty(); }));
        EXPECT_EQ(shown, (std::vector<int>{3, 8, 7, 5}));
        EXPECT_EQ(balanceShown, balance);
        EXPECT_EQ(autoplayAfter, c.autoplayAfter);
    }
}

TEST(CascadeGame, ABoughtBonusTurnsTheWheelAndPlaysItsFreeSpinsAtItsMultiplier)
{
    CascadeSession session("bought", Tarvolim::WumbriHastel::WumbriHastelDef());
    ASSERT_TRUE(session.StartGame()) << session.error;
    auto& machine = *session.Machine();
    const float price = machine.CurrentBonusGamePrice();
    EXPECT_FLOAT_EQ(price, static_cast<float>(machine.Bets()[0]) * 50.0f);
    for (int i = 0; i < 60; ++i) session.Script(Scripted(FindStops(Losing)));
    const double before = session.Money().Money();
    ASSERT_TRUE(machine.BuyBonusGame());
    ASSERT_TRUE(session.RunUntil([&] { return machine.IsBonusWheelOpen(); }));
    EXPECT_EQ(machine.FreeSpinsLeft(), 8);
    EXPECT_EQ(session.Money().Money(), before - price);
    const auto buys = session.BodiesOf("bet");
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0].Find("bet")->Kind(), Engine::JsonKind::Double);
    EXPECT_DOUBLE_EQ(buys[0].Find("bet")->AsDouble(), price);
    EXPECT_TRUE(machine.IsWheelStartPanelShown());
    machine.BonusWheelOk();
    ASSERT_TRUE(machine.BonusWheelSpin());
    ASSERT_TRUE(session.RunUntil([&] { return machine.IsBonusWinPopupShown(); }));
    const int spins = machine.FreeSpinsLeft();
    const int multiplier = machine.Multiplier();
    EXPECT_EQ(spins, machine.Wheel().Prize().freeSpins);
    EXPECT_GE(spins, 8);
    machine.RunBonusGame();
    ASSERT_TRUE(session.RunUntil([&] { return machine.FreeSpinsLeft() == -1 && machine.EndedSpinning(); }, 60000));
    const auto plays = session.BodiesOf("play");
    ASSERT_EQ(plays.size(), static_cast<std::size_t>(spins));
    for (const auto& play : plays) {
        EXPECT_TRUE(play.Find("free_spin")->AsBool());
        EXPECT_EQ(play.Find("multiplier")->AsInt64(), multiplier);
    }
    EXPECT_FALSE(machine.AutoSpin());
    EXPECT_EQ(machine.Multiplier(), 1);
    EXPECT_EQ(session.Money().Money(), static_cast<double>(session.StandinPlayer().balance));
}

TEST(CascadeGame, PriceDropCoinsLowerOnlyTheCurrentBetsPriceAndNeverBelowNothing)
{
    CascadeSession session("coins", Tarvolim::WumbriHastel::WumbriHastelDef());
    ASSERT_TRUE(session.StartGame()) << session.error;
    auto& machine = *session.Machine();
    const float full = machine.CurrentBonusGamePrice();
    machine.OnCoinArrived(4);
    const float lowered = full - 1.0f * static_cast<float>(machine.Bets()[0]);
    EXPECT_FLOAT_EQ(machine.CurrentBonusGamePrice(), lowered);
    machine.OnAddBetButtonOnClickHandler();
    EXPECT_FLOAT_EQ(machine.CurrentBonusGamePrice(), static_cast<float>(machine.Bets()[1]) * 50.0f);
    machine.OnDecreaseBetButtonOnClickHandler();
    EXPECT_FLOAT_EQ(machine.CurrentBonusGamePrice(), lowered);
    for (int i = 0; i < 200; ++i) machine.OnCoinArrived(4);
    EXPECT_FLOAT_EQ(machine.CurrentBonusGamePrice(), 0.0f);
    machine.OnCoinArrived(7); // no price for that size: unchanged
    EXPECT_FLOAT_EQ(machine.CurrentBonusGamePrice(), 0.0f);
}

TEST(CascadeGame, AWinStepWithoutBlowUpPicturesStillEndsTheSpin)
{
    CascadeSession session("noframes", Tarvolim::WumbriHastel::WumbriHastelDef(),
                           [](const fs::path& data) { fs::remove_all(data / "images/animations"); });
    ASSERT_TRUE(session.StartGame()) << session.error;
    session.Script(
        Scripted(FindStops([](const Standin::CascadeSpin& s) { return s.boards.size() >= 2 && !s.scatterBonus; })));
    ASSERT_TRUE(session.SpinToEnd());
    EXPECT_GE(session.Machine()->PlayedWinSteps(), 1u);
}

// What the board's scene objects show of one column (or the top reel): the icons of the result's
// cells inside the window, from the top down (from the left), and whether each sits on its row.
struct ShownCells {
    std::vector<std::string> icons;
    bool onRows = true;
};

ShownCells Shown(const CascadeDef& def, const Engine::Transform& slots, int size, bool topReel)
{
    const float pitch = topReel ? 2.0f * def.topCellWidth : Tarvolim::Cascade::RowPitch(def, size);
    const float first = topReel ? -3.0f * def.topCellWidth : Tarvolim::Cascade::CascadeBoardView::BottomRow(def, size);
    const float half = pitch * static_cast<float>(size) * 0.5f;
    std::vector<std::pair<float, std::string>> cells;
    for (std::size_t b = 0; b < slots.ChildCount(); ++b) {
        const Engine::Transform& block = *slots.GetChild(b);
        for (std::size_t i = 0; i < block.ChildCount(); ++i) {
            const Engine::SceneObject& cell = block.GetChild(i)->GetSceneObject();
            const auto* back = cell.GetComponent<Engine::SpriteRenderer>();
            const Engine::Transform* icon = cell.GetTransform().Find("Icon");
            if (!back || back->sortingOrder < 10 || !icon || !cell.ActiveSelf() || cell.IsDestroyed()) continue;
            const Engine::Vector3 at = block.LocalPosition() + cell.GetTransform().LocalPosition();
            const float along = topReel ? at.x : at.y;
            if (std::abs(along) >= half) continue;
            const auto sprite = icon->GetSceneObject().GetComponent<Engine::SpriteRenderer>()->GetSprite();
            cells.emplace_back(along, sprite ? sprite->Name() : "");
        }
    }
    std::sort(cells.begin(), cells.end(),
              [topReel](const auto& a, const auto& b) { return topReel ? a.first < b.first : a.first > b.first; });
    ShownCells shown;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        shown.icons.push_back(cells[k].second);
        const float row =
            topReel ? first + pitch * static_cast<float>(k) : first + pitch * static_cast<float>(cells.size() - 1 - k);
        if (std::abs(cells[k].first - row) > 0.01f) shown.onRows = false;
    }
    return shown;
}

std::vector<std::string> Icons(const CascadeDef& def, const std::vector<int>& symbols)
{
    std::vector<std::string> out;
    for (int id : symbols) out.push_back(def.symbolSpritePrefix + std::to_string(id + 1));
    return out;
}

TEST(CascadeGame, TheBoardsCellsShowTheServersBoardsOnTheirRowsThroughoutACascade)
{
    struct Case {
        CascadeDef def;
        Standin::CascadeGameData data;
    };
    const std::vector<Case> cases{
        {Tarvolim::WumbriHastel::WumbriHastelDef(), Standin::WumbriHastelBackendData()},
        {Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef(), Standin::IsmorelVantuQuobelBackendData()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def.identity.gameName);
        CascadeSession session("board", c.def);
        ASSERT_TRUE(session.StartGame()) << session.error;
        auto& machine = *session.Machine();
        const std::vector<int> stops = FindStops(
            [](const Standin::CascadeSpin& s) { return s.boards.size() >= 3 && !s.scatterBonus; }, SIZES, c.data);
        ASSERT_FALSE(stops.empty());
        const Standin::CascadeSpin expected = Standin::ComputeCascadeSpin(c.data, stops, SIZES, machine.Bets()[0], 1);
        session.Script(Scripted(stops));
        Engine::Transform* field = session.Game().ViewRoot()->GetTransform().Find("SlotMachine_Screen_NEW");
        ASSERT_NE(field, nullptr);
        const auto slots = [&](int k) { return field->Find("SlotsColumn_" + std::to_string(k) + "/Slots"); };
        // The line games' number dots are numbered and dark; every line object hides with the spin.
        const Engine::Transform* dot = field->Find("Lines/Dots/dot_3");
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->Find("Text")->GetSceneObject().GetComponent<Engine::TextMesh>()->text, "3");
        EXPECT_FALSE(dot->Find("Glow")->GetSceneObject().ActiveSelf());

        // Every column has stopped on the result board when the result shows.
        bool checked = false;
        Engine::ScopedConnection shown = machine.OnResultShown.Connect([&] {
            checked = true;
            for (int k = 0; k < 6; ++k) {
                const ShownCells cells = Shown(c.def, *slots(k), SIZES[static_cast<std::size_t>(k)], false);
                EXPECT_EQ(cells.icons, Icons(c.def, expected.boards.front().reels[static_cast<std::size_t>(k)]))
                    << "column " << k;
                EXPECT_TRUE(cells.onRows) << "column " << k;
            }
        });
        ASSERT_TRUE(session.SpinToEnd());
        EXPECT_TRUE(checked);
        session.engine.StepFrames(40);

        // After the last step the survivors and the dropped-in symbols fill the rows.
        for (int k = 0; k < 6; ++k) {
            const ShownCells cells = Shown(c.def, *slots(k), SIZES[static_cast<std::size_t>(k)], false);
            EXPECT_EQ(cells.icons, Icons(c.def, expected.boards.back().reels[static_cast<std::size_t>(k)]))
                << "column " << k;
            EXPECT_TRUE(cells.onRows) << "column " << k;
        }
        const ShownCells top = Shown(c.def, *slots(6), 4, true);
        EXPECT_EQ(top.icons, Icons(c.def, expected.boards.back().top));
        EXPECT_TRUE(top.onRows);
        EXPECT_EQ(field->Find("[WinnerFrames]")->ChildCount(), 0u);
        EXPECT_FALSE(field->Find("Lines/Dots")->GetSceneObject().ActiveSelf());
        EXPECT_FALSE(field->Find("Lines/Lines_0")->GetSceneObject().ActiveSelf());
    }
}

TEST(CascadeGame, TheFreeSpinBadgesAnimateThroughABoughtRoundWhereTheArtHasThem)
{
    CascadeSession session("badges", Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef());
    ASSERT_TRUE(session.StartGame()) << session.error;
    auto& machine = *session.Machine();
    const std::vector<int> losing = FindStops(Losing, SIZES, Standin::IsmorelVantuQuobelBackendData());
    for (int i = 0; i < 60; ++i) session.Script(Scripted(losing));
    Engine::SceneObject* hud = session.Game().GetGameInterfacePage()->Page();
    ASSERT_NE(hud, nullptr);
    const auto badge = [&](const char* path) {
        return Engine::FindChild<Tarvolim::Slots::AnimationSequence>(*hud, path);
    };
    auto* freeSpins = badge("Panel_Right/FreeSpins/FreeSpinsAnimation");
    auto* multiplier = badge("Panel_Right/Multiplayer/MultiplierAnimation");
    ASSERT_NE(freeSpins, nullptr);
    ASSERT_NE(multiplier, nullptr);
    EXPECT_FALSE(freeSpins->IsPlaying());

    ASSERT_TRUE(machine.BuyBonusGame());
    ASSERT_TRUE(session.RunUntil([&] { return machine.IsBonusWheelOpen(); }));
    machine.BonusWheelOk();
    ASSERT_TRUE(machine.BonusWheelSpin());
    ASSERT_TRUE(session.RunUntil([&] { return machine.IsBonusWinPopupShown(); }));
    machine.RunBonusGame();
    for (auto* animation : {freeSpins, multiplier}) {
        EXPECT_TRUE(animation->IsPlaying());
        EXPECT_TRUE(animation->loop);
        EXPECT_FLOAT_EQ(animation->framesPerSecond, 13.0f);
    }
    ASSERT_TRUE(session.RunUntil([&] { return machine.FreeSpinsLeft() == -1 && machine.EndedSpinning(); }, 60000));
    EXPECT_FALSE(freeSpins->IsPlaying());
    EXPECT_FALSE(multiplier->IsPlaying());
}

} // namespace
