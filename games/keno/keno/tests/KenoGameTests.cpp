#include "games/keno/framework/testing/KenoSession.h"
#include "games/keno/framework/testing/KenoGameAccess.h"
#include "games/keno/keno/KenoRegistration.h"

#include "engine/anim/Animator.h"
#include "engine/anim/testing/AnimatorTestAccess.h"
#include "engine/physics/Physics.h"
#include "engine/render/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

namespace {

using namespace Tarvolim::Keno;
using KenoTesting::KenoSession;
using Tarvolim::Ondrith::Common::EventType;

struct KenoGame : ::testing::Test {
    explicit KenoGame(const char* name = "keno") : session(name, KenoDefaults(), "keno", &RegisterKeno) {}

    void SetUp() override
    {
        ASSERT_EQ(session.error, "");
        ASSERT_TRUE(session.StartGame());
    }

    bool ClickIn(const KenoView& view, const std::string& path) { return session.ClickIn(view, path); }
    std::string TextIn(const KenoView& view, const std::string& path) { return session.TextIn(view, path); }
    GamePage& Page() { return session.Page(); }
    GamePlayController& Controller() { return session.Controller(); }
    UIManager& UI() { return session.Game()->UI(); }

    void EnterGame(const char* character = "Boy")
    {
        ASSERT_TRUE(ClickIn(*UI().GetPage<MainPage>(), std::string("Button_") + character));
        ASSERT_TRUE(Page().IsShown());
    }
    void Pick(std::initializer_list<int> numbers) { ASSERT_TRUE(session.Pick(numbers)); }
    bool PlayAndAwaitDraw(const char* button = "Panel_Down/Button_Play") { return session.PlayAndAwaitDraw(button); }
    static std::vector<int> DrawWith(std::vector<int> first) { return KenoSession::DrawWith(std::move(first)); }

    KenoSession session;
};

TEST_F(KenoGame, StartsOnTheStartPageAndTellsTheLobbyOnce)
{
    EXPECT_EQ(session.host.ReportsOf(EventType::GameLoaded).size(), 1u);
    EXPECT_TRUE(UI().GetPage<MainPage>()->IsShown());
    EXPECT_TRUE(UI().GetPopup<BackgroundPopup>()->IsShown());
    EXPECT_FALSE(Page().IsShown());
    // The three start-up requests, in order.
    ASSERT_GE(session.bodies.size(), 3u);
    EXPECT_EQ(session.bodies[0].Find("requestType")->AsString(), "userInfo");
    EXPECT_EQ(session.bodies[1].Find("requestType")->AsString(), "getAvailableBets");
    EXPECT_EQ(session.bodies[2].Find("requestType")->AsString(), "getPayoutTable");
    EnterGame("Girl");
    // The chosen avatar shows, the other one does not.
    const auto avatarShown = [&](const char* character) {
        Engine::Transform* avatar = Page().FindTransform(session.def.paths.avatarPrefix + character);
        return avatar && avatar->GetSceneObject().ActiveInHierarchy();
    };
    EXPECT_TRUE(avatarShown("Girl"));
    EXPECT_FALSE(avatarShown("Boy"));
    EXPECT_FALSE(UI().GetPage<MainPage>()->IsShown());
    EXPECT_EQ(TextIn(Page(), "Panel_Down/Image_Balance/Text_Value"), "1000");
    EXPECT_EQ(TextIn(Page(), "Panel_Down/Image_Win/Text_Value"), "0.00");
}

// A bet list or pay table answered with nothing the game can use ends the load as a failed
// request does: the lobby is told once, and never that the game has loaded.
TEST(KenoStart, AnUnusableBetListOrPayTableEndsTheLoad)
{
    struct Case {
        const char* requestType;
        Standin::FaultKind kind;
        const char* body;
    };
    const Case cases[] = {
        {"getAvailableBets", Standin::FaultKind::MalformedBody, ""},
        {"getAvailableBets", Standin::FaultKind::ReplaceAnswer, "[]"},
        {"getPayoutTable", Standin::FaultKind::MalformedBody, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.requestType) + " answered " + Standin::FaultKindName(c.kind) + " " + c.body);
        KenoSession session("keno-unusable-" + std::to_string(++n), KenoDefaults(), "keno", &RegisterKeno);
        ASSERT_EQ(session.error, "");
        Standin::Fault fault;
        fault.kind = c.kind;
        fault.requestType = c.requestType;
        fault.body = c.body;
        session.standin.server->Faults().Add(fault);
        ASSERT_TRUE(session.LoadGameScene());
        EXPECT_TRUE(
            session.RunUntil([&] { return !session.host.ReportsOf(EventType::GameLoadingFailed).empty(); }, 60 * 5));
        session.Advance(2.0f);
        EXPECT_EQ(session.host.ReportsOf(EventType::GameLoadingFailed).size(), 1u);
        EXPECT_TRUE(session.host.ReportsOf(EventType::GameLoaded).empty());
        EXPECT_EQ(session.standin.server->Faults().Pending(), 0u);
    }
}

TEST_F(KenoGame, PlayNeedsFourPicksAndAnEleventhPickIsRefused)
{
    EnterGame();
    Pick({1, 2, 3});
    EXPECT_FALSE(ClickIn(Page(), "Panel_Down/Button_Play"));
    EXPECT_EQ(TextIn(Page(), "Panel_Right/Panel_Pays/Text_HitsValue"), "");
    Pick({4});
    EXPECT_EQ(TextIn(Page(), "Panel_Down/Image_InfoText/Text_Value"), GamePage::PickPrompt());
    // Four picks pay from two hits on: 1, 5 and 50 times the bet.
    EXPECT_EQ(TextIn(Page(), "Panel_Right/Panel_Pays/Text_HitsValue"), "2\n3\n4\n");
    EXPECT_EQ(TextIn(Page(), "Panel_Right/Panel_Pays/Text_PaysValue"), "1\n5\n50\n");
    Pick({5, 6, 7, 8, 9, 10, 11});
    EXPECT_EQ(Controller().GetChosenElementsCount(), 10);
    EXPECT_FALSE(Controller().Cell(11)->GetChosenValue());
    EXPECT_EQ(Controller().PickedNumbers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(KenoGame, ARoundDrawsBallByBallToItsWinPopupAndTheStandInsBalance)
{
    EnterGame();
    Pick({17, 4, 60, 33});
    ASSERT_TRUE(ClickIn(Page(), "Panel_Down/Image_PlayAmount/Button_Increase"));
    ASSERT_TRUE(ClickIn(Page(), "Panel_Down/Image_PlayAmount/Button_Increase"));
    ASSERT_TRUE(ClickIn(Page(), "Panel_Down/Image_PlayAmount/Button_Increase"));
    ASSERT_EQ(Controller().Bet(), 10);
    session.Script({DrawWith({4, 17, 33, 60}), {80}, {}, std::nullopt});
    int hits = -1;
    const Engine::ScopedConnection watch = session.WatchHits(hits);
    ASSERT_TRUE(PlayAndAwaitDraw());
    const Engine::JsonValue bet = session.BodiesOf("bet").back();
    EXPECT_EQ(bet.Find("bet")->AsInt64(), 3);
    EXPECT_EQ(bet.Find("betNumbers")->Dump(), "[17,4,60,33]");
    EXPECT_TRUE(bet.Find("multipliers")->IsNull());
    EXPECT_EQ(bet.Find("multiplier")->AsInt64(), 1);
    EXPECT_FALSE(bet.Find("freeBet")->AsBool());
    // The first ball comes with the answer, then one every 0.2 s.
    EXPECT_EQ(session.Balls().size(), 1u);
    session.Advance(0.2f);
    EXPECT_EQ(session.Balls().size(), 2u);
    session.Advance(3.6f);
    EXPECT_EQ(session.Balls().size(), 20u);
    EXPECT_EQ(hits, 4);
    EXPECT_FALSE(Controller().EndedSpining());
    // Four hits of four picks at 10: 500, on the win balance; the stake left the balance.
    auto* popup = UI().GetPopup<MaximumWinPopup>();
    EXPECT_FALSE(popup->IsShown());
    session.Advance(1.05f);
    EXPECT_TRUE(Controller().EndedSpining());
    EXPECT_TRUE(popup->IsShown());
    EXPECT_EQ(TextIn(*popup, "Panel2/Text_MaxWinValue"), "500");
    EXPECT_FALSE(UI().GetPopup<BigWinPopup>()->IsShown());
    const Standin::Player player = session.StandinPlayer();
    EXPECT_EQ(player.balance, 990);
    EXPECT_EQ(player.winBalance, 500);
    EXPECT_EQ(TextIn(Page(), "Panel_Down/Image_Balance/Text_Value"), "990");
    ASSERT_TRUE(ClickIn(*popup, "Panel2/Button_Close"));
    session.Advance(0.6f);
    EXPECT_EQ(TextIn(Page(), "Panel_Down/Image_Win/Text_Value"), "500.00");
    EXPECT_TRUE(session.CellColor(17) == KenoDefaults().colors.hit);
}

TEST_F(KenoGame, AnUnaffordableBetIsLoweredOrPlayShowsTheNoMoneyPopup)
{
    struct Case {
        const char* name;
        Standin::Entries balance;
        int betIndexAfter;
        bool noMoney;
    };
    const Case cases[] = {
        {"a lower level is affordable", 5, 2, false},
        {"no level is affordable", 0, 0, true},
    };
    EnterGame();
    Pick({1, 2, 3, 4});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bet 10 (index 3), then the balance drops below it.
        while (Controller().CurrentBetIndex() < 3)
            ASSERT_TRUE(ClickIn(Page(), "Panel_Down/Image_PlayAmount/Button_Increase"));
        session.SetStandinBalance(c.balance);
        Controller().UpdateMoney(static_cast<double>(c.balance), 0.0);
        session.Script({DrawWith({50}), {80}, {}, std::nullopt});
        const std::size_t before = session.BodiesOf("bet").size();
        ClickIn(Page(), "Panel_Down/Button_Play");
        EXPECT_EQ(Controller().CurrentBetIndex(), c.betIndexAfter);
        EXPECT_EQ(UI().GetPopup<NoMoneyPopup>()->IsShown(), c.noMoney);
        if (c.noMoney) {
            EXPECT_EQ(session.BodiesOf("bet").size(), before);
        } else {
            ASSERT_TRUE(session.RunUntil([&] { return Controller().EndedSpining() && session.Balls().size() == 20u; }));
            EXPECT_EQ(session.BodiesOf("bet").back().Find("bet")->AsInt64(), 2);
            ASSERT_TRUE(session.RunUntil([&] { return Controller().EndedSpining(); }));
            session.Advance(1.1f);
        }
    }
}

TEST_F(KenoGame, TheRulesPagesWrapBothWays)
{
    EnterGame();
    ASSERT_TRUE(ClickIn(Page(), "Panel_Down/Button_Info"));
    auto& info = *UI().GetPopup<GameInfoPopup>();
    EXPECT_EQ(TextIn(info, "Panel/Text _Subtitle"), "Rules");
    ASSERT_TRUE(ClickIn(info, "Panel/Button_Prev"));
    EXPECT_EQ(TextIn(info, "Panel/Text _Subtitle"), "Bonus Beach Bar");
    ASSERT_TRUE(ClickIn(info, "Panel/Button_Next"));
    EXPECT_EQ(TextIn(info, "Panel/Text _Subtitle"), "Rules");
}

TEST_F(KenoGame, FiveHitsDrawTheBigWinPopupEvenWithoutAWin)
{
    EnterGame();
    Pick({1, 2, 3, 4, 5});
    const std::string answer =
        R"({"BetJson":"","ResultJson":{"Reward":0,"WinNumbers":[1,2,3,4,5,70,71],"BonusGameNumbers":[],)"
        R"("Multipliers":{},"CurrentBalance":999,"CurrentWinBalance":0,"Status":true}})";
    session.Script({{}, {}, {}, answer});
    ASSERT_TRUE(PlayAndAwaitDraw());
    session.Advance(1.2f + 1.05f);
    auto* popup = UI().GetPopup<BigWinPopup>();
    EXPECT_TRUE(popup->IsShown());
    EXPECT_EQ(TextIn(*popup, "Panel2/Text_MaxWinValue"), "0");
    EXPECT_FALSE(UI().GetPopup<MaximumWinPopup>()->IsShown());
}

TEST_F(KenoGame, AutobetStartsTheNextRoundTwoSecondsAfterALosingDraw)
{
    EnterGame();
    Pick({1, 2, 3, 4});
    session.Script({DrawWith({50}), {80}, {}, std::nullopt});
    session.Script({DrawWith({51}), {80}, {}, std::nullopt});
    ASSERT_TRUE(PlayAndAwaitDraw("Panel_Down/Button_AutoBet"));
    ASSERT_TRUE(Controller().IsAutoSpin());
    session.Advance(3.8f);
    ASSERT_EQ(session.Balls().size(), 20u);
    session.Advance(1.9f);
    EXPECT_EQ(session.BodiesOf("bet").size(), 1u);
    // The ball area is full, so the next round waits 0.8 s before it clears the old balls.
    session.Advance(0.2f + 0.8f);
    EXPECT_TRUE(session.RunUntil([&] { return session.BodiesOf("bet").size() == 2u; }, 120));
    EXPECT_TRUE(session.RunUntil([&] { return KenoTesting::Services(*session.Game()).player->Money() == 998.0; }));
    EXPECT_EQ(session.StandinPlayer().balance, 998);
}

TEST_F(KenoGame, AFailedRoundUnderAutobetLeavesAutobetOnAndPlayResumesIt)
{
    EnterGame();
    Pick({1, 2, 3, 4});
    session.Script({{}, {}, {}, std::string(R"({"ResultJson":{"Status":false}})")});
    ASSERT_TRUE(ClickIn(Page(), "Panel_Down/Button_AutoBet"));
    ASSERT_TRUE(session.RunUntil([&] { return Controller().EndedSpining() && session.BodiesOf("bet").size() == 1u; }));
    EXPECT_TRUE(Controller().IsAutoSpin());
    session.Advance(5.0f);
    EXPECT_EQ(session.BodiesOf("bet").size(), 1u);
    session.Script({DrawWith({50}), {80}, {}, std::nullopt});
    EXPECT_TRUE(PlayAndAwaitDraw());
}

// Autobet switched off after a round's end and before its next round is due gives play back; a
// press then plays the only round, and the pending one does not come beside it.
TEST_F(KenoGame, PlayWhileAutobetsSwitchedOffRoundIsPendingPlaysTheOnlyRound)
{
    EnterGame();
    Pick({1, 2, 3, 4});
    session.Script({DrawWith({50}), {80}, {}, std::nullopt});
    session.Script({DrawWith({51}), {80}, {}, std::nullopt});
    session.Script({DrawWith({52}), {80}, {}, std::nullopt});
    ASSERT_TRUE(PlayAndAwaitDraw("Panel_Down/Button_AutoBet"));
    // The last ball at 3.8 s, the round's end 1 s later, the next round due 2 s after the ball.
    session.Advance(3.8f + 1.0f + 0.1f);
    ASSERT_TRUE(Controller().EndedSpining());
    ASSERT_TRUE(ClickIn(Page(), "Panel_Down/Button_AutoBet"));
    ASSERT_FALSE(Controller().IsAutoSpin());
    ASSERT_TRUE(ClickIn(Page(), "Panel_Down/Button_Play"));
    session.Advance(3.0f);
    EXPECT_EQ(session.BodiesOf("bet").size(), 2u);
    session.Advance(10.0f);
    EXPECT_EQ(session.BodiesOf("bet").size(), 2u);
    EXPECT_TRUE(Controller().EndedSpining());
}

struct KenoFailingBets : KenoGame, ::testing::WithParamInterface<KenoTesting::FailingBet> {};

TEST_P(KenoFailingBets, UnderAutobetSendNoRoundWithoutAPress)
{
    EnterGame();
    Pick({1, 2, 3, 4});
    session.ExpectOneBetForEachPressAfterAFailure(GetParam());
}

TEST_P(KenoFailingBets, UnderAutobetSayTheRoundWasNotPlayedAndGoOnWithAPress)
{
    EnterGame();
    Pick({1, 2, 3, 4});
    session.ExpectAWordAndAWayOnAfterAFailedAutobetRound(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Keno, KenoFailingBets, ::testing::ValuesIn(KenoTesting::FailingBets()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(KenoGame, SwitchingAutobetOffAfterAFailedRoundGivesTheButtonsBack)
{
    EnterGame();
    Pick({1, 2, 3, 4});
    session.Script({{}, {}, {}, std::string(R"({"ResultJson":{"Status":false}})")});
    ASSERT_TRUE(ClickIn(Page(), "Panel_Down/Button_AutoBet"));
    ASSERT_TRUE(session.RunUntil([&] { return Controller().EndedSpining() && session.BodiesOf("bet").size() == 1u; }));
    // Autobet is still on, so the general buttons stay locked until it is switched off.
    EXPECT_FALSE(ClickIn(Page(), "Panel_Down/Button_QuickPicks"));
    ASSERT_TRUE(ClickIn(Page(), "Panel_Down/Button_AutoBet"));
    EXPECT_FALSE(Controller().IsAutoSpin());
    EXPECT_TRUE(ClickIn(Page(), "Panel_Down/Button_QuickPicks"));
    EXPECT_EQ(Controller().GetChosenElementsCount(), 10);
}

// A lobby that notes, when it is told to come back, whether the game is already gone.
struct ExitProbe final : Tarvolim::Ondrith::Common::IGameHost {
    explicit ExitProbe(KenoSession& rig) : session(&rig) {}
    void OnGameActionEvent(EventType eventType, const Tarvolim::Ondrith::Common::OptionalPayload& payload) override
    {
        if (eventType != EventType::LoadLobby) return;
        ++loadLobby;
        const Tarvolim::Keno::KenoGame* game = session->Game();
        gameDisposedFirst = game && !game->Controller() && game->UI().GetPopup<ExitGamePopup>() != nullptr;
        emptyPayload = payload && payload->empty();
    }
    Tarvolim::Ondrith::Common::OptionalPayload GetDataByType(Tarvolim::Ondrith::Common::DataType type) override
    {
        return session->host.GetDataByType(type);
    }
    void SetDataByType(Tarvolim::Ondrith::Common::DataType type,
                       const Tarvolim::Ondrith::Common::OptionalPayload& payload) override
    {
        session->host.SetDataByType(type, payload);
    }
    KenoSession* session;
    int loadLobby = 0;
    bool gameDisposedFirst = false;
    bool emptyPayload = false;
};

TEST_F(KenoGame, TheCrabsWalkInAndTheirEntranceStartsTheirOwnAnimation)
{
    auto& backdrop = *UI().GetPopup<BackgroundPopup>();
    auto animator = [&](const std::string& path) {
        Engine::Transform* found = backdrop.Self()->GetTransform().Find(path);
        return found ? found->GetSceneObject().GetComponent<Engine::Animator>() : nullptr;
    };
    const std::pair<const char*, const char*> crabs[] = {{"Crab_1", "Up"}, {"Crab_2", "Left"}, {"Crab_3", "Right"}};
    session.Advance(1.1f);
    for (const auto& [crab, way] : crabs) {
        SCOPED_TRACE(crab);
        ASSERT_NE(animator(crab), nullptr);
        EXPECT_EQ(Engine::AnimatorTestAccess::StateName(*animator(crab)), std::string("Enter") + way);
        EXPECT_EQ(Engine::AnimatorTestAccess::StateName(*animator(std::string(crab) + "/Image_Crab")),
                  std::string("Idle") + way);
    }
    // Back on the start page the entrances play again.
    EnterGame();
    ASSERT_TRUE(ClickIn(Page(), "Panel_Down/Button_Exit"));
    ASSERT_TRUE(UI().GetPage<MainPage>()->IsShown());
    session.Advance(0.5f);
    for (const auto& [crab, way] : crabs) {
        SCOPED_TRACE(crab);
        EXPECT_EQ(Engine::AnimatorTestAccess::StateName(*animator(crab)), std::string("Enter") + way);
        EXPECT_LT(Engine::AnimatorTestAccess::NormalizedTime(*animator(crab)), 0.9f);
    }
}

TEST_F(KenoGame, TheAvatarReturnsToIdleAfterALoseOrWinButKeepsTheBigWinPose)
{
    EnterGame("Girl");
    ASSERT_TRUE(ClickIn(Page(), "Panel_Down/Button_Exit"));
    ASSERT_TRUE(ClickIn(*UI().GetPage<MainPage>(), "Button_Boy"));
    auto* girl = Page().FindTransform("BackGround_Avatar/Avatar_Girl");
    auto* boy = Page().FindTransform("BackGround_Avatar/Avatar_Boy");
    ASSERT_TRUE(girl && boy);
    EXPECT_FALSE(girl->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(boy->GetSceneObject().ActiveSelf());
    auto* skeleton = Page()
                         .FindTransform("BackGround_Avatar/Avatar_Boy/Animation_Root")
                         ->GetSceneObject()
                         .GetComponent<Engine::SkeletonAnimation>();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->AnimationName(), "idle");
    // A round without a hit: the lose reaction 1.5 s after the last ball, with a boy's voice.
    Pick({1, 2, 3, 4});
    session.Script({DrawWith({50}), {80}, {}, std::nullopt});
    ASSERT_TRUE(PlayAndAwaitDraw());
    session.Advance(3.8f + 1.5f + 0.05f);
    EXPECT_EQ(skeleton->AnimationName(), "lose");
    EXPECT_TRUE(session.SoundPlaying("Lose_Boy1") || session.SoundPlaying("Lose_Boy2"));
    EXPECT_FALSE(session.SoundPlaying("Lose_Girl1") || session.SoundPlaying("Lose_Girl2"));
    session.Advance(1.5f);
    EXPECT_EQ(skeleton->AnimationName(), "idle");

    struct Case {
        const char* name;
        void (GamePage::*react)();
        const char* animation;
        const char* after;
    };
    const Case cases[] = {
        {"win", &GamePage::PlayWinAvatarAnimation, "win", "idle"},
        {"big win", &GamePage::PlayBigWinAvatarAnimation, "bigwin", "bigwin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (Page().*c.react)();
        session.Advance(0.1f);
        EXPECT_EQ(skeleton->AnimationName(), c.animation);
        session.Advance(3.0f);
        EXPECT_EQ(skeleton->AnimationName(), c.after);
    }
}

TEST_F(KenoGame, AMultiplierItemSitsLeftOfItsCellByItsPicture)
{
    EnterGame();
    NumberElement& cell = *Controller().Cell(7);
    auto* own = cell.Object()->GetComponent<Engine::Image>();
    ASSERT_NE(own, nullptr);
    const std::pair<const char*, float> cases[] = {
        {"fridge_off", -4.8f}, {"shell_off", -15.0f}, {"rum_off", -11.5f}, {"bottle_off", 0.0f}};
    for (const auto& [sprite, x] : cases) {
        SCOPED_TRACE(sprite);
        own->SetSprite(std::make_shared<Engine::Sprite>(sprite));
        cell.SetMutiplierImage(own);
        EXPECT_TRUE(KenoSession::MarkShown(cell, "Image_Multiplier"));
        const Engine::Vector3 at = cell.Object()->GetTransform().Find("Image_Multiplier")->LocalPosition();
        EXPECT_FLOAT_EQ(at.x, x);
        EXPECT_FLOAT_EQ(at.y, 0.0f);
    }
}

TEST_F(KenoGame, TheExitQuestionOpensAndNoClosesItWithTheBundlesSounds)
{
    ASSERT_TRUE(ClickIn(*UI().GetPage<MainPage>(), "Button_Exit"));
    EXPECT_TRUE(session.SoundPlaying("MenuOpen"));
    EXPECT_FALSE(session.SoundPlaying("MenuClose"));
    auto& question = *UI().GetPopup<ExitGamePopup>();
    ASSERT_TRUE(ClickIn(question, "Panel/Button_No"));
    EXPECT_FALSE(question.IsShown());
    EXPECT_TRUE(session.SoundPlaying("MenuClose"));
    EXPECT_TRUE(session.host.ReportsOf(EventType::LoadLobby).empty());
}

TEST_F(KenoGame, YesOnTheExitQuestionEndsTheGameBeforeTheLobbyIsTold)
{
    using Tarvolim::Ondrith::Common::GameHolderTool;
    ASSERT_TRUE(ClickIn(*UI().GetPage<MainPage>(), "Button_Exit"));
    auto& question = *UI().GetPopup<ExitGamePopup>();
    ASSERT_TRUE(question.IsShown());
    ExitProbe probe(session);
    GameHolderTool::InstallHost(&probe);
    const bool clicked = ClickIn(question, "Panel/Button_Yes");
    GameHolderTool::InstallHost(&session.host);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(probe.loadLobby, 1);
    EXPECT_TRUE(probe.gameDisposedFirst);
    EXPECT_TRUE(probe.emptyPayload);
    // The application object goes with the frame.
    session.engine.Step(1.0f / 60.0f);
    EXPECT_EQ(session.App(), nullptr);
}

TEST_F(KenoGame, TheHostEndsWithItsSceneSoTheNextLoadStarts)
{
    // The lobby unloads a running game without ForceDispose (a rejected token).
    ASSERT_TRUE(session.UnloadGameScene());
    EXPECT_EQ(session.App(), nullptr);
    ASSERT_TRUE(session.StartGame());
    EXPECT_EQ(session.host.ReportsOf(EventType::GameLoaded).size(), 2u);
}

} // namespace

namespace {

struct KenoBonus : KenoGame {
    KenoBonus() : KenoGame("keno-bonus") {}

    // The values of the items the multiplier panel shows as still to be collected, in order.
    std::vector<std::string> ItemsToCollect()
    {
        std::vector<std::string> left;
        Engine::Transform* content = Page().FindTransform("Panel_Right/Panel_Multipliers/Content");
        for (std::size_t i = 0; content && content->GetSceneObject().ActiveInHierarchy() && i < content->ChildCount();
             ++i) {
            Engine::Transform* item = content->GetChild(i);
            Engine::Transform* hit = item->Find("Text_Hit");
            if (!item->GetSceneObject().ActiveSelf() || (hit && hit->GetSceneObject().ActiveSelf())) continue;
            Engine::Transform* value = item->Find("Text_Multiplier");
            const auto* text = value ? value->GetSceneObject().GetComponent<Engine::Text>() : nullptr;
            left.push_back(text ? text->text.str() : "<missing>");
        }
        return left;
    }
    static std::vector<std::string> Shown(std::initializer_list<int> multipliers)
    {
        std::vector<std::string> texts;
        for (int m : multipliers) texts.push_back("x" + std::to_string(m));
        return texts;
    }

    // Plays a paying round with three bonus balls, closes its win popup, picks the first
    // three items and runs until the first free round has been sent. The stand-in's balance
    // is 1 before that round, so the free rounds are played with no money left.
    void TriggerBonusAndPickThree(std::vector<Standin::ScriptedKenoRound> freeRounds)
    {
        EnterGame();
        Pick({1, 2, 3, 4});
        session.SetStandinBalance(1);
        session.Script({DrawWith({1, 2, 3}), {1, 2, 3}, {}, std::nullopt});
        for (Standin::ScriptedKenoRound& round : freeRounds) session.Script(std::move(round));
        ASSERT_TRUE(PlayAndAwaitDraw());
        session.Advance(3.8f + 1.05f);
        ASSERT_TRUE(Controller().IsBonusGameStarted());
        auto* win = UI().GetPopup<MaximumWinPopup>();
        ASSERT_TRUE(win->IsShown());
        EXPECT_FALSE(UI().GetPopup<TriggerBonusPopup>()->IsShown());
        ASSERT_TRUE(ClickIn(*win, "Panel2/Button_Close"));
        EXPECT_TRUE(UI().GetPopup<TriggerBonusPopup>()->IsShown());
        session.Advance(4.05f);
        auto* choice = UI().GetPopup<BonusGamePopup>();
        ASSERT_TRUE(choice->IsShown());
        for (const char* item : {"Panel_Items/Item_4", "Panel_Items/Item_0", "Panel_Items/Item_7"}) {
            ASSERT_TRUE(ClickIn(*choice, item));
        }
        EXPECT_TRUE(Controller().IsBonusGame());
        for (int id : {4, 0, 7})
            values.push_back(choice->BonusGameElementsList()[static_cast<std::size_t>(id)]->Multiplier());
        EXPECT_EQ(ItemsToCollect(), Shown({values[0], values[1], values[2]}));
        session.Advance(1.05f);
        EXPECT_FALSE(choice->IsShown());
        EXPECT_TRUE(UI().GetPopup<StartedBonusGamePopup>()->IsShown());
        EXPECT_EQ(session.BodiesOf("bet").size(), 1u);
        session.Advance(6.0f + 0.85f);
        ASSERT_TRUE(session.RunUntil([&] { return session.BodiesOf("bet").size() == 2u; }, 60));
    }

    // Runs until the first free round's answer is in; the next `count` bets are then answered
    // `kind` (with `body`).
    void SpoilTheFreeRoundsAfterTheFirst(Standin::FaultKind kind, int count = 1, std::string body = "")
    {
        ASSERT_TRUE(session.RunUntil(
            [&] { return std::count(session.timeline.begin(), session.timeline.end(), "answer bet") == 2; }));
        Standin::Fault spoil;
        spoil.kind = kind;
        spoil.requestType = "bet";
        spoil.count = count;
        spoil.body = std::move(body);
        session.standin.server->Faults().Add(spoil);
    }

    std::vector<int> values;
};

TEST_F(KenoBonus, ThreeItemsCollectedInTheFirstRoundPlayExactlyTwoFreeRoundsWithoutMoney)
{
    TriggerBonusAndPickThree({{DrawWith({10, 20, 30}), {80}, {{10, 4}, {20, 0}, {30, 7}}, std::nullopt},
                              {DrawWith({1, 2}), {80}, {}, std::nullopt}});
    ASSERT_FALSE(HasFatalFailure());
    const Engine::JsonValue first = session.BodiesOf("bet")[1];
    EXPECT_TRUE(first.Find("freeBet")->AsBool());
    EXPECT_EQ(first.Find("multipliers")->Dump(), "[4,0,7]");
    EXPECT_EQ(first.Find("multiplier")->AsInt64(), 1);
    ASSERT_TRUE(session.RunUntil([&] { return session.Balls().size() == 20u; }));
    int expected = 1;
    for (int v : values) expected = RaiseMultiplier(expected, v);
    EXPECT_TRUE(ItemsToCollect().empty());
    EXPECT_EQ(TextIn(Page(), "Panel_Right/Panel_Multipliers/Image_Header/Text_CurrentValue"),
              "x" + std::to_string(expected));
    // The last round sends the raised multiplier and nothing left to collect.
    ASSERT_TRUE(session.RunUntil([&] { return session.BodiesOf("bet").size() == 3u; }, 600));
    ASSERT_EQ(session.BodiesOf("bet").size(), 3u);
    const Engine::JsonValue last = session.BodiesOf("bet")[2];
    EXPECT_TRUE(last.Find("multipliers")->IsNull());
    EXPECT_EQ(last.Find("multiplier")->AsInt64(), expected);
    // Two hits of four picks pay 1 × the bet × the multiplier.
    ASSERT_TRUE(session.RunUntil([&] { return UI().GetPopup<MaximumWinPopup>()->IsShown(); }, 600));
    EXPECT_FALSE(Controller().IsAutoSpin());
    ASSERT_TRUE(ClickIn(*UI().GetPopup<MaximumWinPopup>(), "Panel2/Button_Close"));
    auto* winner = UI().GetPopup<WinnerPopup>();
    ASSERT_TRUE(winner->IsShown());
    EXPECT_EQ(TextIn(*winner, "Panel/Panel_Info/Text_WinValue"),
              std::to_string(expected) + "<color=yellow> in </color>2<color=yellow> games</color>");
    EXPECT_FALSE(Controller().IsBonusGame());
    const Standin::Player player = session.StandinPlayer();
    EXPECT_EQ(player.balance, 0);
    EXPECT_EQ(player.winBalance, 5 + expected);
    ASSERT_TRUE(ClickIn(*winner, "Panel/Button_Close"));
    EXPECT_EQ(TextIn(Page(), "Panel_Right/Panel_Multipliers/Image_Header/Text_CurrentValue"), "x1");
}

// A free round the server refuses ends without a draw and waits for the player's play.
TEST_F(KenoBonus, ARefusedFreeRoundEndsWithoutADrawAndWaitsForPlay)
{
    TriggerBonusAndPickThree({{DrawWith({10}), {80}, {{10, 4}}, std::nullopt},
                              {{}, {}, {}, std::string(R"({"ResultJson":{"Status":false}})")},
                              {DrawWith({20, 30}), {80}, {{20, 0}, {30, 7}}, std::nullopt}});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(session.RunUntil(
        [&] { return std::count(session.timeline.begin(), session.timeline.end(), "answer bet") == 2; }));
    const std::size_t failed = 3;
    ASSERT_TRUE(session.RunUntil([&] { return session.BodiesOf("bet").size() == failed; }, 60 * 20));
    const Engine::JsonValue first = session.BodiesOf("bet")[1];
    ASSERT_TRUE(
        session.RunUntil([&] { return Controller().EndedSpining() && Controller().FreeRoundFailed(); }, 60 * 40));
    // Nothing more is sent however long the player waits; the bonus keeps the round.
    session.Advance(10.0f);
    EXPECT_EQ(session.BodiesOf("bet").size(), failed);
    EXPECT_TRUE(Controller().IsBonusGame());
    EXPECT_TRUE(Controller().IsAutoSpin());
    EXPECT_EQ(ItemsToCollect(), Shown({values[1], values[2]}));
    EXPECT_FALSE(UI().GetPopup<WinnerPopup>()->IsShown());
    const auto interactable = [&](const char* path) {
        return Page().FindTransform(path)->GetSceneObject().GetComponent<Engine::Button>()->IsInteractable();
    };
    // The player can only play the same round again or leave: the picks, the bet and autobet
    // stay as the bonus has them, also after a balance refresh.
    const auto onlyPlayAndExit = [&] {
        EXPECT_TRUE(interactable("Panel_Down/Button_Exit"));
        EXPECT_TRUE(interactable("Panel_Down/Button_Play"));
        for (const char* off : {"Panel_Down/Button_AutoBet", "Panel_Down/Button_QuickPicks",
                                "Panel_Down/Button_ClearCards", "Panel_Down/Image_PlayAmount/Button_Increase"}) {
            EXPECT_FALSE(interactable(off)) << off;
        }
    };
    onlyPlayAndExit();
    const std::size_t refreshes = session.BodiesOf("userInfo").size();
    Tarvolim::Ondrith::Common::GameHolderTool::SetGameAction(EventType::PurchaseSuccess);
    ASSERT_TRUE(session.RunUntil([&] { return session.BodiesOf("userInfo").size() > refreshes; }, 60 * 3));
    session.Advance(1.0f);
    onlyPlayAndExit();
    // Play asks for the same free round again, and the bonus goes on from its answer.
    ASSERT_TRUE(ClickIn(Page(), "Panel_Down/Button_Play"));
    ASSERT_TRUE(session.RunUntil([&] { return session.BodiesOf("bet").size() == failed + 1; }, 60 * 3));
    const Engine::JsonValue again = session.BodiesOf("bet")[failed];
    EXPECT_TRUE(again.Find("freeBet")->AsBool());
    EXPECT_EQ(again.Find("multipliers")->Dump(), "[0,7]");
    EXPECT_EQ(again.Find("multiplier")->AsInt64(), values[0]);
    EXPECT_EQ(again.Find("betNumbers")->Dump(), first.Find("betNumbers")->Dump()) << "the same picks";
    // The round runs as the bonus's own rounds do: nothing can stop the bonus or change its picks.
    for (const char* off : {"Panel_Down/Button_Exit", "Panel_Down/Button_Play", "Panel_Down/Button_AutoBet",
                            "Panel_Down/Button_QuickPicks", "Panel_Down/Button_ClearCards"}) {
        EXPECT_FALSE(interactable(off)) << off;
    }
    EXPECT_FALSE(ClickIn(Page(), "Panel_Down/Button_AutoBet"));
    EXPECT_TRUE(Controller().IsAutoSpin());
    ASSERT_TRUE(session.RunUntil([&] { return ItemsToCollect().empty(); }, 60 * 10));
    EXPECT_FALSE(Controller().FreeRoundFailed());
    // The last round follows on its own.
    ASSERT_TRUE(session.RunUntil([&] { return session.BodiesOf("bet").size() == failed + 2; }, 60 * 20));
    EXPECT_TRUE(session.BodiesOf("bet")[failed + 1].Find("multipliers")->IsNull());
}

// The second free round gets no usable answer. In the item story the first round pays 1 and
// collects nothing, the lost one pays 5, the next collects all three and the last pays nothing;
// in the last-round story the first collects all three and the lost one is the last, paying 5
// times the raised multiplier; in the refused story the round after the lost one is refused.
// Unless the lost round was the last, the bonus goes on when the player presses play.
enum class LostStory { ItemRound, LastRound, ThenRefused };

struct LostFreeRound {
    const char* name;
    Standin::FaultKind kind; // how the second free round's answer goes
    std::string body;
    LostStory story;
    bool booked; // whether the server plays the lost round
};

void PrintTo(const LostFreeRound& c, std::ostream* out) { *out << c.name; }

struct KenoBonusLostAnswer : KenoBonus, ::testing::WithParamInterface<LostFreeRound> {};

TEST_P(KenoBonusLostAnswer, IsNeverAskedForAgainAndTheBonusGoesOnFromTheServersBalancesAtPlay)
{
    const LostFreeRound& c = GetParam();
    using Standin::ScriptedKenoRound;
    const ScriptedKenoRound paysOne{DrawWith({1, 2}), {80}, {{5, 4}}, std::nullopt};
    const ScriptedKenoRound paysFive{DrawWith({1, 2, 3}), {80}, {{5, 4}}, std::nullopt};
    const ScriptedKenoRound collectsAll{DrawWith({10, 20, 30}), {80}, {{10, 4}, {20, 0}, {30, 7}}, std::nullopt};
    std::vector<ScriptedKenoRound> rounds;
    switch (c.story) {
    case LostStory::ItemRound: rounds = {paysOne, paysFive, collectsAll, {DrawWith({}), {80}, {}, std::nullopt}}; break;
    case LostStory::LastRound: rounds = {collectsAll, {DrawWith({1, 2, 3}), {80}, {}, std::nullopt}}; break;
    case LostStory::ThenRefused:
        rounds = {paysOne, paysFive, {{}, {}, {}, std::string(R"({"ResultJson":{"Status":false}})")}};
        break;
    }
    TriggerBonusAndPickThree(rounds);
    ASSERT_FALSE(HasFatalFailure());
    int full = 1;
    for (int v : values) full = RaiseMultiplier(full, v);
    SpoilTheFreeRoundsAfterTheFirst(c.kind, 1, c.body);
    ASSERT_FALSE(HasFatalFailure());
    Standin::FaultScript& faults = session.standin.server->Faults();
    // The server's balances are held, to see what the bonus does meanwhile.
    Standin::Fault hold;
    hold.kind = Standin::FaultKind::Delay;
    hold.requestType = "userInfo";
    faults.Add(hold);
    ASSERT_TRUE(
        session.RunUntil([&] { return session.BodiesOf("bet").size() == 3u && Controller().EndedSpining(); }, 60 * 20));
    const Engine::JsonValue lost = session.BodiesOf("bet")[2];
    EXPECT_TRUE(lost.Find("freeBet")->AsBool());
    // The balances the server holds are asked for; the round is not, however long it takes.
    ASSERT_TRUE(session.RunUntil([&] { return faults.Held() == 1u; }, 60 * 3));
    session.Advance(10.0f);
    EXPECT_EQ(session.BodiesOf("bet").size(), 3u);
    EXPECT_TRUE(Controller().IsBonusGame());
    EXPECT_FALSE(UI().GetPopup<WinnerPopup>()->IsShown());
    const auto interactable = [&](const char* path) {
        return Page().FindTransform(path)->GetSceneObject().GetComponent<Engine::Button>()->IsInteractable();
    };
    EXPECT_TRUE(interactable("Panel_Down/Button_Exit"));
    for (const char* off : {"Panel_Down/Button_Play", "Panel_Down/Button_AutoBet", "Panel_Down/Button_QuickPicks",
                            "Panel_Down/Button_ClearCards", "Panel_Down/Image_PlayAmount/Button_Increase"}) {
        EXPECT_FALSE(interactable(off)) << off;
    }
    faults.ReleaseDelays();
    if (c.story != LostStory::LastRound) {
        // With the balances in, play and exit come back; the next free round waits for play.
        ASSERT_TRUE(session.RunUntil([&] { return interactable("Panel_Down/Button_Play"); }, 60 * 3));
        EXPECT_TRUE(interactable("Panel_Down/Button_Exit"));
        EXPECT_FALSE(interactable("Panel_Down/Button_AutoBet"));
        session.Advance(10.0f);
        EXPECT_EQ(session.BodiesOf("bet").size(), 3u);
        ASSERT_TRUE(ClickIn(Page(), "Panel_Down/Button_Play"));
    }

    // The result: what the server paid, over the rounds it played.
    std::int64_t total = 6;
    int games = 4;
    std::size_t freeBets = c.booked ? 4 : 5;
    if (c.story == LostStory::LastRound) {
        total = 5 * full;
        games = 2;
        freeBets = 2;
        EXPECT_TRUE(lost.Find("multipliers")->IsNull());
        EXPECT_EQ(lost.Find("multiplier")->AsInt64(), full);
    } else if (c.story == LostStory::ThenRefused) {
        games = 2;
        freeBets = 3;
    }
    auto* winner = UI().GetPopup<WinnerPopup>();
    ASSERT_TRUE(session.RunUntil([&] { return winner->IsShown(); }, 60 * 60));
    EXPECT_EQ(TextIn(*winner, "Panel/Panel_Info/Text_WinValue"), std::to_string(total) + "<color=yellow> in </color>" +
                                                                     std::to_string(games) +
                                                                     "<color=yellow> games</color>");
    EXPECT_FALSE(Controller().IsBonusGame());
    EXPECT_EQ(session.StandinPlayer().winBalance, 5 + total);
    if (c.story == LostStory::ItemRound) {
        // The bonus reached its multiplier and ended as it does: the round after the one that
        // collected the last item was its last.
        EXPECT_EQ(session.BodiesOf("bet").back().Find("multiplier")->AsInt64(), full);
        EXPECT_TRUE(session.BodiesOf("bet").back().Find("multipliers")->IsNull());
    }
    session.Advance(10.0f);
    EXPECT_EQ(session.BodiesOf("bet").size(), 1 + freeBets);
    ASSERT_TRUE(ClickIn(*winner, "Panel/Button_Close"));
    EXPECT_EQ(TextIn(Page(), "Panel_Right/Panel_Multipliers/Image_Header/Text_CurrentValue"), "x1");
    EXPECT_TRUE(interactable("Panel_Down/Button_Exit"));
}

using Standin::FaultKind;
INSTANTIATE_TEST_SUITE_P(
    Keno, KenoBonusLostAnswer,
    ::testing::Values(
        LostFreeRound{"ItemRoundErrorStatusAfterBooking", FaultKind::BookedStatus, "", LostStory::ItemRound, true},
        LostFreeRound{"ItemRoundNotJsonAfterBooking", FaultKind::ReplaceAnswer, "<html>Bad gateway</html>",
                      LostStory::ItemRound, true},
        LostFreeRound{"ItemRoundDroppedUnbooked", FaultKind::DropConnection, "", LostStory::ItemRound, false},
        LostFreeRound{"LastRoundErrorStatusAfterBooking", FaultKind::BookedStatus, "", LostStory::LastRound, true},
        LostFreeRound{"LastRoundNotJsonAfterBooking", FaultKind::ReplaceAnswer, "<html>Bad gateway</html>",
                      LostStory::LastRound, true},
        LostFreeRound{"RefusedAfterALostRound", FaultKind::BookedStatus, "", LostStory::ThenRefused, true}),
    [](const auto& param) { return std::string(param.param.name); });

bool Interactable(GamePage& page, const char* path)
{
    return page.FindTransform(path)->GetSceneObject().GetComponent<Engine::Button>()->IsInteractable();
}

// Every free round after the first loses its answer: booked and then the connection closes, or
// reset before the server reads it. No free round goes without a press of play, and each press
// sends one.
struct KenoBonusEveryAnswerLost : KenoBonus, ::testing::WithParamInterface<FaultKind> {};

TEST_P(KenoBonusEveryAnswerLost, SendsOneFreeRoundForEachPressOfPlayAndNoneByItself)
{
    TriggerBonusAndPickThree({{DrawWith({1, 2}), {80}, {{5, 4}}, std::nullopt}});
    ASSERT_FALSE(HasFatalFailure());
    SpoilTheFreeRoundsAfterTheFirst(GetParam(), 1000);
    ASSERT_FALSE(HasFatalFailure());
    const std::size_t userInfos = session.BodiesOf("userInfo").size();
    // The next free round follows the first by itself, as the bonus's rounds do.
    ASSERT_TRUE(session.RunUntil([&] { return session.BodiesOf("bet").size() == 3u; }, 60 * 20));
    for (std::size_t press = 0;; ++press) {
        SCOPED_TRACE("after press " + std::to_string(press));
        // The server's balances come, then play and exit; nothing goes by itself.
        ASSERT_TRUE(session.RunUntil([&] { return Interactable(Page(), "Panel_Down/Button_Play"); }, 60 * 3));
        EXPECT_TRUE(Interactable(Page(), "Panel_Down/Button_Exit"));
        EXPECT_FALSE(Interactable(Page(), "Panel_Down/Button_AutoBet"));
        EXPECT_EQ(session.BodiesOf("userInfo").size(), userInfos + press + 1) << "one refresh a lost round";
        session.Advance(press == 0 ? 30.0f : 3.0f);
        EXPECT_EQ(session.BodiesOf("bet").size(), 3u + press);
        if (press == 10) break;
        ASSERT_TRUE(ClickIn(Page(), "Panel_Down/Button_Play"));
        EXPECT_FALSE(Interactable(Page(), "Panel_Down/Button_Play"));
        ASSERT_TRUE(session.RunUntil([&] { return session.BodiesOf("bet").size() == 4u + press; }, 60 * 3));
        EXPECT_TRUE(session.BodiesOf("bet").back().Find("freeBet")->AsBool());
    }
    EXPECT_TRUE(Controller().IsBonusGame());
    EXPECT_FALSE(UI().GetPopup<WinnerPopup>()->IsShown());
}

INSTANTIATE_TEST_SUITE_P(Keno, KenoBonusEveryAnswerLost,
                         ::testing::Values(FaultKind::LoseAnswer, FaultKind::DropConnection),
                         [](const auto& param) { return std::string(Standin::FaultKindName(param.param)); });

// The refresh after a lost free round fails twice, then answers: it is asked again 3 s after
// each failure, always with the refresh's keys in their order, and the bonus goes on to its
// result at the player's play.
struct FailingRefresh {
    const char* name;
    FaultKind kind;
    std::string body;
};

void PrintTo(const FailingRefresh& c, std::ostream* out) { *out << c.name; }

struct KenoBonusRefreshFails : KenoBonus, ::testing::WithParamInterface<FailingRefresh> {};

TEST_P(KenoBonusRefreshFails, IsAskedAgainAFewSecondsApartAndTheBonusGoesOnToItsResult)
{
    const FailingRefresh& c = GetParam();
    TriggerBonusAndPickThree({{DrawWith({1, 2}), {80}, {{5, 4}}, std::nullopt},
                              {DrawWith({1, 2, 3}), {80}, {{5, 4}}, std::nullopt},
                              {DrawWith({10, 20, 30}), {80}, {{10, 4}, {20, 0}, {30, 7}}, std::nullopt},
                              {DrawWith({}), {80}, {}, std::nullopt}});
    ASSERT_FALSE(HasFatalFailure());
    SpoilTheFreeRoundsAfterTheFirst(FaultKind::BookedStatus);
    ASSERT_FALSE(HasFatalFailure());
    Standin::FaultScript& faults = session.standin.server->Faults();
    Standin::Fault refresh;
    refresh.kind = c.kind;
    refresh.requestType = "userInfo";
    refresh.body = c.body;
    refresh.count = 2;
    faults.Add(refresh);
    std::vector<float> failures;
    float now = 0.0f;
    Engine::ScopedConnection failed =
        KenoTesting::Services(*session.Game()).network->OnBalancesRefreshFailedEvent.Connect([&] {
            failures.push_back(now);
        });
    ASSERT_TRUE(session.RunUntil([&] { return Controller().WaitsForBalances(); }, 60 * 20));
    const std::size_t before = session.BodiesOf("userInfo").size() - 1;
    // The time of each ask, from the frame the loss came in.
    std::vector<float> asks{0.0f};
    for (int frame = 0; now < 12.0f; ++frame) {
        EXPECT_FALSE(Interactable(Page(), "Panel_Down/Button_Play") && asks.size() < 3) << "at " << now;
        EXPECT_TRUE(Interactable(Page(), "Panel_Down/Button_Exit")) << "at " << now;
        session.engine.Step(Tarvolim::Shell::Testing::TIMELINE_FRAME);
        now = static_cast<float>(frame + 1) * Tarvolim::Shell::Testing::TIMELINE_FRAME;
        while (session.BodiesOf("userInfo").size() > before + asks.size()) asks.push_back(now);
    }
    ASSERT_EQ(failures.size(), 2u);
    ASSERT_EQ(asks.size(), 3u);
    for (std::size_t k = 1; k < asks.size(); ++k) {
        SCOPED_TRACE("ask " + std::to_string(k + 1));
        EXPECT_NEAR(asks[k], failures[k - 1] + BALANCE_ASK_INTERVAL, Tarvolim::Shell::Testing::TIMELINE_NEAR);
    }
    const std::vector<Engine::JsonValue> bodies = session.BodiesOf("userInfo");
    for (std::size_t i = before; i < bodies.size(); ++i) {
        std::vector<std::string> keys;
        for (const auto& member : bodies[i].AsObject()) keys.push_back(member.key);
        EXPECT_EQ(keys, (std::vector<std::string>{"user_id", "token", "requestType", "api"}));
    }
    // The balances are in: play and exit, and no round without play.
    EXPECT_TRUE(Interactable(Page(), "Panel_Down/Button_Play"));
    EXPECT_EQ(session.BodiesOf("bet").size(), 3u);
    ASSERT_TRUE(ClickIn(Page(), "Panel_Down/Button_Play"));
    auto* winner = UI().GetPopup<WinnerPopup>();
    ASSERT_TRUE(session.RunUntil([&] { return winner->IsShown(); }, 60 * 60));
    // What the server paid (1, the lost round's 5, nothing, nothing) over the four it played.
    EXPECT_EQ(TextIn(*winner, "Panel/Panel_Info/Text_WinValue"),
              "6<color=yellow> in </color>4<color=yellow> games</color>");
    EXPECT_EQ(session.BodiesOf("bet").size(), 5u);
    EXPECT_EQ(session.BodiesOf("userInfo").size(), before + 3);
}

INSTANTIATE_TEST_SUITE_P(Keno, KenoBonusRefreshFails,
                         ::testing::Values(FailingRefresh{"ErrorStatus", FaultKind::HttpStatus, ""},
                                           FailingRefresh{
                                               "WinBalanceBeyondMoney", FaultKind::ReplaceAnswer,
                                               R"({"user":{"balance":1,"win_balance":1e300,"message":""}})"}),
                         [](const auto& param) { return std::string(param.param.name); });

// A refresh that keeps failing is asked a bounded number of times by itself; then each press
// of play asks once more, and never sends a round before the balances are in.
TEST_F(KenoBonus, ARefreshThatKeepsFailingIsAskedAtEachPressOfPlayAfterItsLastAsk)
{
    TriggerBonusAndPickThree({{DrawWith({1, 2}), {80}, {{5, 4}}, std::nullopt}});
    ASSERT_FALSE(HasFatalFailure());
    SpoilTheFreeRoundsAfterTheFirst(FaultKind::LoseAnswer);
    ASSERT_FALSE(HasFatalFailure());
    Standin::FaultScript& faults = session.standin.server->Faults();
    Standin::Fault refresh;
    refresh.requestType = "userInfo";
    refresh.count = 1000;
    faults.Add(refresh);
    ASSERT_TRUE(session.RunUntil([&] { return Controller().WaitsForBalances(); }, 60 * 20));
    const std::size_t before = session.BodiesOf("userInfo").size() - 1;
    session.Advance(60.0f);
    EXPECT_EQ(session.BodiesOf("userInfo").size(), before + BALANCE_ASKS_AFTER_FAILED_FREE_ROUND);
    EXPECT_TRUE(Interactable(Page(), "Panel_Down/Button_Play"));
    EXPECT_TRUE(Interactable(Page(), "Panel_Down/Button_Exit"));
    for (int press = 1; press <= 3; ++press) {
        ASSERT_TRUE(ClickIn(Page(), "Panel_Down/Button_Play"));
        EXPECT_FALSE(Interactable(Page(), "Panel_Down/Button_Play"));
        ASSERT_TRUE(session.RunUntil([&] { return Interactable(Page(), "Panel_Down/Button_Play"); }, 60 * 3));
        session.Advance(10.0f);
        EXPECT_EQ(session.BodiesOf("userInfo").size(), before + BALANCE_ASKS_AFTER_FAILED_FREE_ROUND + press);
    }
    EXPECT_EQ(session.BodiesOf("bet").size(), 3u);
    // Once the refresh answers, play sends the next free round.
    faults.Clear();
    ASSERT_TRUE(ClickIn(Page(), "Panel_Down/Button_Play"));
    ASSERT_TRUE(session.RunUntil([&] { return Controller().FreeRoundFailed(); }, 60 * 3));
    EXPECT_FALSE(Controller().WaitsForBalances());
    EXPECT_EQ(session.BodiesOf("bet").size(), 3u);
    ASSERT_TRUE(ClickIn(Page(), "Panel_Down/Button_Play"));
    ASSERT_TRUE(session.RunUntil([&] { return session.BodiesOf("bet").size() == 4u; }, 60 * 3));
}

} // namespace

namespace {

TEST_F(KenoGame, APurchaseInTheLobbyRefreshesTheBalances)
{
    EnterGame();
    session.SetStandinBalance(1500, 7);
    Tarvolim::Ondrith::Common::GameHolderTool::SetGameAction(EventType::PurchaseSuccess);
    ASSERT_TRUE(session.RunUntil([&] { return TextIn(Page(), "Panel_Down/Image_Balance/Text_Value") == "1500"; }));
    EXPECT_EQ(TextIn(Page(), "Panel_Down/Image_Win/Text_Value"), "7.00");
    const Engine::JsonValue refresh = session.BodiesOf("userInfo").back();
    std::vector<std::string> keys;
    for (const auto& member : refresh.AsObject()) keys.push_back(member.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"user_id", "token", "requestType", "api"}));
}

TEST_F(KenoGame, TheBoardHasTenColumnsAndEightRowsOfItsOwnSize)
{
    Engine::SceneObject& board = Page().FindTransform("Panel_Game/Panel_Numbers")->GetSceneObject();
    const Engine::Vector2 cell = board.GetComponent<Engine::GridLayoutGroup>()->cellSize;
    const Engine::Vector2 size = board.GetComponent<Engine::RectTransform>()->sizeDelta;
    EXPECT_FLOAT_EQ(cell.x, size.x / 10.0f);
    EXPECT_FLOAT_EQ(cell.y, size.y * 0.125f);
    // Cell 11 starts the second row.
    const Engine::Vector3 first = Controller().Cell(1)->Object()->GetTransform().LocalPosition();
    const Engine::Vector3 eleventh = Controller().Cell(11)->Object()->GetTransform().LocalPosition();
    EXPECT_FLOAT_EQ(eleventh.x, first.x);
    EXPECT_FLOAT_EQ(first.y - eleventh.y, cell.y);
}

// The balls are thrown from the spawn point at the tray's left end and roll to its right wall:
// once the draw is out they lie in one row on the tray's floor, the first drawn at the wall.
TEST_F(KenoGame, TheDrawnBallsComeToRestInOneRowOnTheTrayInDrawOrder)
{
    EnterGame();
    Pick({5, 15, 25, 35});
    session.Script({DrawWith({5, 15, 70}), {}, {}, std::nullopt});
    ASSERT_TRUE(PlayAndAwaitDraw());
    session.Advance(3.8f + 1.0f);
    ASSERT_EQ(session.Balls().size(), 20u);
    const auto edge = [&](const char* border, float side) {
        Engine::Transform* t = Page().FindTransform(std::string("Interactive_Elements/") + border);
        const Engine::Vector2 size = t->GetSceneObject().GetComponent<Engine::BoxCollider2D>()->Size();
        return side > 0 ? t->Position().x - size.x / 2 : t->Position().y + size.y / 2;
    };
    const float wall = edge("Border2", 1.0f);
    const float left = edge("Border1", 1.0f);
    const float floor = edge("Border3", -1.0f);
    // At rest: each ball moves less than a unit a second over the next half second.
    std::vector<Engine::Vector3> before;
    for (const auto& ball : session.Balls()) before.push_back(ball.Get()->GetTransform().Position());
    session.Advance(0.5f);
    ASSERT_EQ(session.Balls().size(), before.size());
    float previous = wall;
    for (std::size_t i = 0; i < before.size(); ++i) {
        Engine::SceneObject& object = *session.Balls()[i].Get();
        SCOPED_TRACE(object.Name());
        const float r = object.GetComponent<Engine::CircleCollider2D>()->Radius();
        const Engine::Vector3 at = object.GetTransform().Position();
        EXPECT_LT((at - before[i]).Magnitude(), 0.5f);
        // On the floor, left of the one drawn before it (or of the wall), touching it.
        EXPECT_NEAR(at.y - r, floor, 2.0f);
        EXPECT_NEAR(previous - at.x, previous == wall ? r : 2.0f * r, 2.0f);
        EXPECT_GT(at.x - r, left);
        previous = at.x;
    }
}

// What takes the last round's balls off the tray: a key pressed once the round has ended, or
// autobet's own next round (no key).
struct BallClearer {
    const char* name;
    const char* key;
    bool sendsBet;
};

void PrintTo(const BallClearer& c, std::ostream* out) { *out << c.name; }

struct KenoBallsStayInTheTray : KenoGame, ::testing::WithParamInterface<BallClearer> {};

// Once the draw is out its balls lie asleep on the tray's floor. Whatever clears them waits
// 0.8 s before it does, and until then every ball lies wholly inside the tray's box, on every
// frame: none drops out across the hint or the keys below. Autobet's next round is due 2 s
// after the last ball; the keys are pressed at that moment too.
TEST_P(KenoBallsStayInTheTray, UntilTheyAreCleared)
{
    const BallClearer& c = GetParam();
    EnterGame();
    Pick({5, 15, 25, 35});
    // One hit of four pays nothing: no win popup covers the page.
    session.Script({DrawWith({5}), {}, {}, std::nullopt});
    session.Script({DrawWith({5}), {}, {}, std::nullopt});
    ASSERT_TRUE(PlayAndAwaitDraw(c.key ? "Panel_Down/Button_Play" : "Panel_Down/Button_AutoBet"));
    ASSERT_TRUE(session.RunUntil([&] { return session.Balls().size() == 20u; }));
    std::vector<Engine::Ref<Engine::SceneObject>> balls;
    for (const auto& ball : session.Balls()) balls.emplace_back(ball.Get());
    const Engine::Rect tray = Page()
                                  .FindTransform("Interactive_Elements")
                                  ->GetSceneObject()
                                  .GetComponent<Engine::RectTransform>()
                                  ->WorldRect();
    const auto inside = [&](const Engine::Rect& r) {
        return r.x >= tray.x && r.y >= tray.y && r.x + r.width <= tray.x + tray.width &&
               r.y + r.height <= tray.y + tray.height;
    };
    const auto left = [&] {
        return std::count_if(balls.begin(), balls.end(), [](const auto& ball) { return ball.Get() != nullptr; });
    };
    // Seconds after the last ball's launch.
    constexpr float roundEnd = 1.0f;
    constexpr float cleared = 2.0f + DELAY_FOR_CLEANING_BALLS;
    const std::size_t betsBefore = session.BodiesOf("bet").size();
    float gone = -1.0f;
    // Where each ball lay on the frame before: a ball asleep does not move by the least amount.
    std::vector<Engine::Vector3> lastAt(balls.size());
    for (int frame = 0; gone < 0.0f && frame < 600; ++frame) {
        const float t = static_cast<float>(frame) * Tarvolim::Shell::Testing::TIMELINE_FRAME;
        if (left() == 0) {
            gone = t;
            break;
        }
        if (c.key && frame == static_cast<int>(2.0f / Tarvolim::Shell::Testing::TIMELINE_FRAME + 0.5f)) {
            ASSERT_TRUE(Controller().EndedSpining());
            for (std::size_t i = 0; i < balls.size(); ++i) {
                EXPECT_EQ(balls[i]->GetTransform().Position(), lastAt[i]) << balls[i]->Path();
            }
            ASSERT_TRUE(ClickIn(Page(), c.key));
        }
        if (t >= roundEnd) {
            ASSERT_EQ(left(), 20) << "at " << t << " s";
            for (const auto& ball : balls) {
                const Engine::Rect at = ball->GetComponent<Engine::RectTransform>()->WorldRect();
                ASSERT_TRUE(inside(at)) << ball->Path() << " at " << t << " s: " << at.x << ", " << at.y;
            }
        }
        for (std::size_t i = 0; i < balls.size(); ++i) {
            if (balls[i].Get()) lastAt[i] = balls[i]->GetTransform().Position();
        }
        session.engine.Step(Tarvolim::Shell::Testing::TIMELINE_FRAME);
    }
    EXPECT_NEAR(gone, cleared, Tarvolim::Shell::Testing::TIMELINE_NEAR);
    EXPECT_EQ(session.BodiesOf("bet").size(), betsBefore + (c.sendsBet ? 1u : 0u));
}

INSTANTIATE_TEST_SUITE_P(Keno, KenoBallsStayInTheTray,
                         ::testing::Values(BallClearer{"AutobetsNextRound", nullptr, true},
                                           BallClearer{"Play", "Panel_Down/Button_Play", true},
                                           BallClearer{"AutoBet", "Panel_Down/Button_AutoBet", true},
                                           BallClearer{"QuickPicks", "Panel_Down/Button_QuickPicks", false},
                                           BallClearer{"Clear", "Panel_Down/Button_ClearCards", false}),
                         [](const auto& param) { return std::string(param.param.name); });

// CLEAR CARDS while the last round's balls lie on the tray clears the picks with the balls
// (0.8 s later); a number tapped in the meantime is the player's new pick and stays.
TEST_F(KenoGame, ANumberTappedWhileTheClearWaitsForTheBallsStaysPicked)
{
    struct Case {
        const char* name;
        std::vector<int> picks;
        std::vector<int> tapped; // 0.2 s after the press
        std::vector<int> pickedAfterTheTaps;
        std::vector<int> pickedAfterTheClear;
    };
    const Case cases[] = {
        {"no tap: every pick goes with the balls", {5, 15, 25, 35}, {}, {5, 15, 25, 35}, {}},
        {"a new number stays", {5, 15, 25, 35}, {40, 41}, {5, 15, 25, 35, 40, 41}, {40, 41}},
        {"a pick tapped off and on again stays", {5, 15, 25, 35}, {15, 15}, {5, 25, 35, 15}, {15}},
        {"ten picks give way to the new one at once", {5, 15, 25, 35, 45, 55, 6, 16, 26, 36}, {40}, {40}, {40}},
    };
    EnterGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ClickIn(Page(), "Panel_Down/Button_ClearCards"));
        session.Advance(1.0f);
        ASSERT_EQ(Controller().GetChosenElementsCount(), 0);
        for (int n : c.picks) Pick({n});
        // One hit pays nothing: no win popup covers the page.
        session.Script({DrawWith({5}), {}, {}, std::nullopt});
        ASSERT_TRUE(PlayAndAwaitDraw());
        ASSERT_TRUE(session.RunUntil([&] { return Controller().EndedSpining(); }));
        ASSERT_EQ(session.Balls().size(), 20u);
        ASSERT_TRUE(ClickIn(Page(), "Panel_Down/Button_ClearCards"));
        session.Advance(0.2f);
        for (int n : c.tapped) Pick({n});
        EXPECT_EQ(Controller().PickedNumbers(), c.pickedAfterTheTaps);
        session.Advance(0.8f);
        EXPECT_EQ(session.BallsStanding(), 0u);
        EXPECT_EQ(Controller().PickedNumbers(), c.pickedAfterTheClear);
        for (int n = 1; n <= 80; ++n) {
            const bool picked =
                std::find(c.pickedAfterTheClear.begin(), c.pickedAfterTheClear.end(), n) != c.pickedAfterTheClear.end();
            EXPECT_EQ(Controller().Cell(n)->GetChosenValue(), picked) << n;
        }
    }
}

TEST_F(KenoGame, ARoundUnderAutobetKeepsItsTimeline)
{
    EnterGame();
    Pick({1, 2, 3, 4});
    // Three hits of four picks pay 5 at bet 1; autobet plays the next round.
    session.Script({DrawWith({1, 2, 3}), {80}, {}, std::nullopt});
    session.Script({DrawWith({70}), {80}, {}, std::nullopt});
    KenoTesting::AutobetRoundTimeline round(session, *UI().GetPopup<MaximumWinPopup>(),
                                            "Panel_Down/Image_Win/Text_Value");
    round.Start();
    ASSERT_FALSE(HasFatalFailure());
    // Seconds after the round's answer.
    const std::vector<KenoSession::Moment> timeline = {
        {"first ball, with the answer", 0.0f, round.Balls(1)},
        {"one ball every 0.2 s", 0.2f, round.Balls(2)},
        {"the eleventh ball", 2.0f, round.Balls(11)},
        {"the last of 20 balls", 3.8f, round.Balls(20)},
        {"the win popup, drawn at the last ball, shows 1 s later", 4.8f, round.PopupShown()},
        {"the round ends 1 s after the last ball", 4.8f, round.ButtonsBack()},
        {"autobet hides the popup 4 s after the last ball of a win", 7.8f, round.PopupGone()},
        {"the win counter counts for 0.5 s", 8.3f, round.Counted()},
        {"the next bet after the old balls' 0.8 s", 8.6f, round.NextBet()},
    };
    round.Check(timeline);
}

} // namespace
