#include "games/keno/framework/testing/KenoSession.h"
#include "games/keno/kenourbazzquelm/KenoUrbazzQuelmDef.h"

#include "engine/anim/Animator.h"
#include "engine/anim/testing/AnimatorTestAccess.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Canvas.h"

#include "engine/ui/Layout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Tarvolim::Keno;
using KenoTesting::KenoSession;
using Tarvolim::KenoUrbazzQuelm::KenoUrbazzQuelmDef;
using Tarvolim::KenoUrbazzQuelm::RegisterKenoUrbazzQuelm;
using Tarvolim::Ondrith::Common::EventType;

// The current multiplier over the multiplier panel.
constexpr const char* MULTIPLIER = "Panel_Right/Panel_Multipliers/Image_Header/Text_CurrentValue";

// Gives each test its own session, started and ready for picks. The helpers reach through the
// session for the page, the controller and the avatar, so they may be used only after SetUp has
// succeeded.
struct UrbazzQuelm : ::testing::Test {
    UrbazzQuelm() : session("urbazz-quelm", KenoUrbazzQuelmDef(), "keno_urbazz_quelm", &RegisterKenoUrbazzQuelm) {}

    // A fatal assertion here keeps the test body from running, so the tests can dereference the
    // page and the game without checking them first.
    void SetUp() override
    {
        ASSERT_EQ(session.error, "");
        ASSERT_TRUE(session.StartGame());
    }
    const KenoPagePaths& Paths() const { return session.def.paths; }
    UIManager& UI() { return session.Game()->UI(); }
    // The animator sits on the Animation_Root child, not on the avatar node itself. The lookup is
    // not checked: a wrong path crashes the test instead of failing an expectation.
    Engine::Animator& AvatarAnimator()
    {
        return *session.Page()
                    .FindTransform(Paths().avatar + "/Animation_Root")
                    ->GetSceneObject()
                    .GetComponent<Engine::Animator>();
    }
    GamePlayController& Controller() { return session.Controller(); }
    // The smallest and largest scale `part` takes over the next `frames` frames.
    std::pair<float, float> ScaleRange(const Engine::Transform& part, int frames)
    {
        // Starting from the current scale means the range includes the value before the first
        // step. Only x is read, so the parts measured are taken to scale evenly. At 60 steps a
        // second, 200 frames cover about 3.3 s.
        float smallest = part.LocalScale().x;
        float largest = smallest;
        for (int frame = 0; frame < frames; ++frame) {
            session.engine.Step(1.0f / 60.0f);
            smallest = std::min(smallest, part.LocalScale().x);
            largest = std::max(largest, part.LocalScale().x);
        }
        return {smallest, largest};
    }
    // A round's answer as the server words it, with its reward on the win balance.
    static std::string Answer(int reward, const std::string& winNumbers, const std::string& bonusNumbers)
    {
        // The two number lists are pasted in as they are, so callers must pass JSON array text
        // such as "[1,70]". The reward appears twice, as the result and as the win balance. The
        // length of winNumbers decides how many balls fly, and so when the round ends.
        return R"({"betJson":"","resultJson":{"reward":)" + std::to_string(reward) + R"(,"winNumbers":)" + winNumbers +
               R"(,"bonusGameNumbers":)" + bonusNumbers +
               R"(,"multipliers":{},"currentBalance":999,"currentWinBalance":)" + std::to_string(reward) +
               R"(,"status":true}})";
    }

    KenoSession session;
};

// Covers the missing start page: the game page is already shown after SetUp, and asking for
// MainPage gives null.
TEST_F(UrbazzQuelm, GoesStraightIntoTheGameWithItsOneAvatar)
{
    EXPECT_EQ(session.host.ReportsOf(EventType::GameLoaded).size(), 1u);
    EXPECT_EQ(UI().GetPage<MainPage>(), nullptr);
    EXPECT_TRUE(session.Page().IsShown());
    // The one avatar shows.
    Engine::Transform* avatar = session.Page().FindTransform(Paths().avatar);
    ASSERT_NE(avatar, nullptr);
    EXPECT_TRUE(avatar->GetSceneObject().ActiveInHierarchy());
    EXPECT_EQ(session.TextIn(session.Page(), Paths().balance), "1000");
    // The exit button asks before leaving.
    ASSERT_TRUE(session.ClickIn(session.Page(), Paths().exit));
    EXPECT_TRUE(UI().GetPopup<ExitGamePopup>()->IsShown());
}

// Walks along one round with 20 balls, 0.2 s apart. The first ball is 17 and goes with the answer,
// so its cell should be marked about 1 s later.
TEST_F(UrbazzQuelm, BallsFlyToTheirCellsWhichAreMarkedASecondAfterTheLaunch)
{
    ASSERT_TRUE(session.Pick({4, 17, 33, 60}));
    session.Script({KenoSession::DrawWith({17, 4, 33, 60}), {80}, {}, std::nullopt});
    // Starts at -1 so that the 0 expected after the draw begins cannot be just the initial value.
    int hits = -1;
    const Engine::ScopedConnection watch = session.WatchHits(hits);
    ASSERT_TRUE(session.PlayAndAwaitDraw(Paths().play));
    const KenoDef& def = session.def;
    NumberElement* cell = Controller().Cell(17);
    EXPECT_TRUE(session.CellColor(17) == def.colors.picked);
    EXPECT_EQ(hits, 0);
    Engine::SceneObject* ball = session.Balls().front().Get();
    EXPECT_FLOAT_EQ(ball->GetTransform().LocalScale().x, 0.4f);
    session.Advance(1.0f);
    EXPECT_TRUE(session.CellColor(17) == def.colors.hit);
    // The fifth ball, a miss, went at 0.8 s: its cell is not marked yet.
    EXPECT_TRUE(session.CellColor(80) == def.colors.free);
    // This brings the clock to 1.25 s, when the first ball should have landed.
    session.Advance(0.25f);
    // The ball has reached its cell and grown to its size.
    const Engine::Vector3 at = ball->GetTransform().Position();
    const Engine::Vector3 target = cell->Object()->GetTransform().Position();
    EXPECT_NEAR(at.x, target.x, 0.5f);
    EXPECT_NEAR(at.y, target.y, 0.5f);
    EXPECT_FLOAT_EQ(ball->GetTransform().LocalScale().x, 1.0f);
    // The last ball goes 3.8 s after the answer: the win popup comes 1.1 s and the round's end
    // 1.4 s after it.
    session.Advance(3.8f - 1.25f + 1.05f);
    // The clock stands at 4.85 s, just short of the popup's 4.9 s.
    EXPECT_FALSE(UI().GetPopup<MaximumWinPopup>()->IsShown());
    session.Advance(0.1f);
    EXPECT_TRUE(UI().GetPopup<MaximumWinPopup>()->IsShown());
    // Four hits out of four picks pay 50 at bet 1, well over the 10 times that the maximum popup
    // needs.
    EXPECT_EQ(session.TextIn(*UI().GetPopup<MaximumWinPopup>(), Paths().winPopupAmount), "50");
    EXPECT_FALSE(Controller().EndedSpining());
    // Moves from 4.95 s to 5.25 s, past the round's end at 5.2 s.
    session.Advance(0.3f);
    EXPECT_TRUE(Controller().EndedSpining());
    EXPECT_TRUE(session.CellColor(80) == def.colors.miss);
}

// Plays three rounds in one session with rewards on either side of the limits: 7 stays below 8,
// while 8 and 10 land exactly on them.
TEST_F(UrbazzQuelm, TheWinPopupFollowsTheAmountOverTheBet)
{
    struct Case {
        const char* name;
        int reward;
        bool youHaveWon, bigWin, maximumWin;
    };
    const Case cases[] = {
        {"below 8 times the bet", 7, true, false, false},
        {"from 8 times", 8, false, true, false},
        {"from 10 times", 10, false, false, true},
    };
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The win balance stays at 5 in all three cases while the reward changes, so the popup
        // chosen has to come from the reward.
        const std::string answer = R"({"betJson":"","resultJson":{"reward":)" + std::to_string(c.reward) +
                                   R"(,"winNumbers":[1,70],"bonusGameNumbers":[],"multipliers":{},)"
                                   R"("currentBalance":999,"currentWinBalance":5,"status":true}})";
        session.Script({{}, {}, {}, answer});
        ASSERT_TRUE(session.PlayAndAwaitDraw(Paths().play));
        // Two numbers put the last ball at 0.2 s. The popup follows 1.1 s later, and the extra
        // 0.05 s steps past it.
        session.Advance(0.2f + 1.15f);
        EXPECT_EQ(UI().GetPopup<YouHaveWonPopup>()->IsShown(), c.youHaveWon);
        EXPECT_EQ(UI().GetPopup<BigWinPopup>()->IsShown(), c.bigWin);
        EXPECT_EQ(UI().GetPopup<MaximumWinPopup>()->IsShown(), c.maximumWin);
        // Closes whichever popup came up, so that the next case does not find it still open.
        for (KenoView* popup : std::initializer_list<KenoView*>{
                 UI().GetPopup<YouHaveWonPopup>(), UI().GetPopup<BigWinPopup>(), UI().GetPopup<MaximumWinPopup>()}) {
            if (popup->IsShown()) {
                ASSERT_TRUE(session.ClickIn(*popup, Paths().winPopupClose));
            }
        }
        // The popup closes before the round is over, so the next press of play has to wait for the
        // end.
        ASSERT_TRUE(session.RunUntil([&] { return Controller().EndedSpining(); }));
    }
}

// Goes through a whole bonus: a paid round that triggers it, three item choices, two free rounds
// and the closing popups. The multiplier text must outlive the last round and reset only when that
// round's popup is closed.
TEST_F(UrbazzQuelm, TheMultiplierStaysAfterTheBonusUntilTheLastRoundsPopupIsClosed)
{
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    // Three bonus numbers among the drawn ones trigger the bonus, and the three hits also bring a
    // win popup that has to be closed first. The second script puts the three items on balls 10,
    // 20 and 30, for the free round to collect.
    session.Script({KenoSession::DrawWith({1, 2, 3}), {1, 2, 3}, {}, std::nullopt});
    session.Script({KenoSession::DrawWith({10, 20, 30}), {80}, {{10, 0}, {20, 1}, {30, 2}}, std::nullopt});
    session.Script({KenoSession::DrawWith({1, 2}), {80}, {}, std::nullopt});
    ASSERT_TRUE(session.PlayAndAwaitDraw(Paths().play));
    ASSERT_TRUE(session.RunUntil([&] { return UI().GetPopup<YouHaveWonPopup>()->IsShown(); }));
    ASSERT_TRUE(session.ClickIn(*UI().GetPopup<YouHaveWonPopup>(), Paths().winPopupClose));
    // Covers the whole banner, 2.5 s of loop and then its end, after which the choice popup is
    // open.
    session.Advance(4.05f);
    auto* choice = UI().GetPopup<BonusGamePopup>();
    ASSERT_TRUE(choice->IsShown());
    for (const char* item : {"Panel_Items/Item_0", "Panel_Items/Item_1", "Panel_Items/Item_2"}) {
        ASSERT_TRUE(session.ClickIn(*choice, item));
    }
    int expected = 1;
    // Works out the expected multiplier with the game's own function, starting from 1 and taking
    // the items in the order in which the balls collect them. The items' values are read from the
    // popup, so the test does not depend on particular ones.
    for (int id : {0, 1, 2}) expected = RaiseMultiplier(expected, choice->BonusGameElementsList()[id]->Multiplier());
    // Two free rounds: the one that collects the three items and the last, which pays 1 × 1 × the multiplier.
    ASSERT_TRUE(session.RunUntil([&] { return session.BodiesOf("bet").size() == 3u; }, 1500));
    // Bet 0 is the paid round and bet 1 the collecting one, so index 2 is the last free round,
    // which must carry the raised multiplier.
    EXPECT_EQ(session.BodiesOf("bet")[2].Find("multiplier")->AsInt64(), expected);
    // The last round pays the multiplier at bet 1: the popup follows that amount over the bet.
    KenoView* last = nullptr;
    // Which popup comes depends on the multiplier found above, so the test asks the same rule as
    // the game. If it says None, the pointer stays null and the assertion below stops the test
    // before it is used.
    switch (ChooseWinPopup(WinPopupRule::ByAmount, 2, expected, 1)) {
    case WinPopupKind::YouHaveWon: last = UI().GetPopup<YouHaveWonPopup>(); break;
    case WinPopupKind::BigWin: last = UI().GetPopup<BigWinPopup>(); break;
    case WinPopupKind::MaximumWin: last = UI().GetPopup<MaximumWinPopup>(); break;
    case WinPopupKind::None: break;
    }
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(session.RunUntil([&] { return last->IsShown(); }, 600));
    EXPECT_FALSE(Controller().IsBonusGame() && Controller().IsAutoSpin());
    EXPECT_EQ(session.TextIn(session.Page(), MULTIPLIER), "x" + std::to_string(expected));
    // No time passes between this click and the checks after it: the reset to x1 and the winner
    // popup have to come from the click itself.
    ASSERT_TRUE(session.ClickIn(*last, Paths().winPopupClose));
    EXPECT_EQ(session.TextIn(session.Page(), MULTIPLIER), "x1");
    auto* winner = UI().GetPopup<WinnerPopup>();
    ASSERT_TRUE(winner->IsShown());
    // The 2 counts the free rounds only; the paid round that triggered the bonus is left out.
    EXPECT_EQ(session.TextIn(*winner, "Panel/Panel_Info/Text_WinValue"),
              std::to_string(expected) + "<color=#FFE354> IN </color>2<color=#FFE354> GAMES</color>");
    // Its panel grows in over a second; closing it plays its own sound.
    Engine::Transform& panel = *winner->Self()->GetTransform().Find("Panel");
    EXPECT_LT(panel.LocalScale().x, 0.9f);
    session.Advance(1.05f);
    EXPECT_FLOAT_EQ(panel.LocalScale().x, 1.0f);
    ASSERT_TRUE(session.ClickIn(*winner, "Panel/Button_Close"));
    EXPECT_TRUE(session.SoundPlaying("CloseWinnerPopup"));
}

// Its bonus against a server that loses every free round's answer after the first: each one
// is followed by the server's balances, play and exit come back, and only play sends the next.
TEST_F(UrbazzQuelm, ABonusWhoseFreeRoundsLoseTheirAnswersSendsOneForEachPressOfPlay)
{
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    session.Script({KenoSession::DrawWith({1, 2, 3}), {1, 2, 3}, {}, std::nullopt});
    // A free round with no hits that collects one item, so the bonus still has rounds to play when
    // the answers begin to fail.
    session.Script({KenoSession::DrawWith({}), {80}, {{5, 0}}, std::nullopt});
    ASSERT_TRUE(session.PlayAndAwaitDraw(Paths().play));
    ASSERT_TRUE(session.RunUntil([&] { return UI().GetPopup<YouHaveWonPopup>()->IsShown(); }));
    ASSERT_TRUE(session.ClickIn(*UI().GetPopup<YouHaveWonPopup>(), Paths().winPopupClose));
    session.Advance(4.05f);
    auto* choice = UI().GetPopup<BonusGamePopup>();
    ASSERT_TRUE(choice->IsShown());
    for (const char* item : {"Panel_Items/Item_0", "Panel_Items/Item_1", "Panel_Items/Item_2"}) {
        ASSERT_TRUE(session.ClickIn(*choice, item));
    }
    // Waits for the answers to the paid round and the first free round before adding the fault.
    // Added earlier, the fault could swallow one of those answers and the bonus would not get this
    // far.
    ASSERT_TRUE(session.RunUntil(
        [&] { return std::count(session.timeline.begin(), session.timeline.end(), "answer bet") == 2; }, 1500));
    Standin::Fault lose;
    lose.kind = Standin::FaultKind::LoseAnswer;
    lose.requestType = "bet";
    // Far more than the bets sent below, so the fault cannot run out during the test.
    lose.count = 100;
    session.standin.server->Faults().Add(lose);
    const auto interactable = [&](const std::string& path) {
        return session.Page().FindTransform(path)->GetSceneObject().GetComponent<Engine::Button>()->IsInteractable();
    };
    ASSERT_TRUE(session.RunUntil([&] { return session.BodiesOf("bet").size() == 3u; }, 60 * 20));
    // Press 0 checks the state after the first lost answer, before play is clicked at all. Each
    // pass then expects 3 + press bets, clicks once and waits for one more. The loop leaves at
    // press 3, after three clicks and six bets in total.
    for (std::size_t press = 0;; ++press) {
        SCOPED_TRACE("after press " + std::to_string(press));
        ASSERT_TRUE(session.RunUntil([&] { return interactable(Paths().play); }, 60 * 3));
        EXPECT_TRUE(interactable(Paths().exit));
        EXPECT_FALSE(interactable(Paths().autoBet));
        // Ten idle seconds give a bet sent without a press time to show up in the count on the
        // next line.
        session.Advance(10.0f);
        EXPECT_EQ(session.BodiesOf("bet").size(), 3u + press);
        if (press == 3) break;
        ASSERT_TRUE(session.ClickIn(session.Page(), Paths().play));
        ASSERT_TRUE(session.RunUntil([&] { return session.BodiesOf("bet").size() == 4u + press; }, 60 * 3));
    }
    // The lost answers must not end the bonus.
    EXPECT_TRUE(Controller().IsBonusGame());
}

TEST_F(UrbazzQuelm, TheBonusBannerLoopsItsSoundThenPlaysItsEnd)
{
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    // Three bonus balls without a win: the banner comes at once.
    session.Script({{}, {}, {}, Answer(0, "[1,2,3]", "[1,2,3]")});
    ASSERT_TRUE(session.PlayAndAwaitDraw(Paths().play));
    auto* banner = UI().GetPopup<TriggerBonusPopup>();
    ASSERT_TRUE(session.RunUntil([&] { return banner->IsShown(); }, 120));
    EXPECT_TRUE(session.SoundPlaying("BonusGameTriggerStart"));
    EXPECT_EQ(session.SoundVolume("BonusGameTriggerStart"), 0.5f);
    // The looping clip gives way to the end clip 2.5 s after the banner appears; the checks stand
    // at 2.45 s and 2.55 s.
    session.Advance(2.45f);
    EXPECT_TRUE(session.SoundPlaying("BonusGameTriggerStart"));
    EXPECT_FALSE(session.SoundPlaying("BonusGameTriggerEnd"));
    session.Advance(0.1f);
    EXPECT_FALSE(session.SoundPlaying("BonusGameTriggerStart"));
    EXPECT_TRUE(session.SoundPlaying("BonusGameTriggerEnd"));
    session.Advance(1.5f);
    EXPECT_FALSE(banner->IsShown());
    EXPECT_TRUE(UI().GetPopup<BonusGamePopup>()->IsShown());
}

// A reward of 8 at bet 1 opens the big win popup, so that popup's pair of looping sounds is the
// one checked.
TEST_F(UrbazzQuelm, AWinPopupGrowsInPulsesItsAmountAndLoopsItsSoundsUntilClosed)
{
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    session.Script({{}, {}, {}, Answer(8, "[1,70]", "[]")});
    ASSERT_TRUE(session.PlayAndAwaitDraw(Paths().play));
    auto& popup = *UI().GetPopup<BigWinPopup>();
    ASSERT_TRUE(session.RunUntil([&] { return popup.IsShown(); }, 180));
    EXPECT_TRUE(session.SoundPlaying("BigWinCounterStart"));
    EXPECT_TRUE(session.SoundPlaying("BigWinStart"));
    Engine::Transform& container = *popup.Self()->GetTransform().Find("Container");
    Engine::Transform& amount = *popup.Self()->GetTransform().Find("Container/Text_MaxWinValue");
    // Read straight after the popup appears, while the container is still small and the amount is
    // near its largest.
    EXPECT_LT(container.LocalScale().x, 0.6f);
    EXPECT_GT(amount.LocalScale().x, 1.1f);
    session.Advance(1.0f);
    EXPECT_FLOAT_EQ(container.LocalScale().x, 1.0f);
    // The amount shrinks towards half size and comes back, without end.
    const auto [smallest, largest] = ScaleRange(amount, 200);
    EXPECT_LT(smallest, 0.6f);
    EXPECT_GT(largest, 1.1f);
    ASSERT_TRUE(session.ClickIn(popup, Paths().winPopupClose));
    // The popup has to be gone without any time passing, and both loops must stop with it.
    EXPECT_FALSE(popup.IsShown());
    EXPECT_TRUE(session.SoundPlaying("Click"));
    EXPECT_FALSE(session.SoundPlaying("BigWinCounterStart"));
    EXPECT_FALSE(session.SoundPlaying("BigWinStart"));
}

// Ball 1 is both a drawn number and a bonus number, and it goes with the answer. Its star is due 1
// s later, so the checks fall at 0.9 s and 1.05 s.
TEST_F(UrbazzQuelm, ABonusBallsStarComesASecondLaterAndSwaysWithoutEnd)
{
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    session.Script({KenoSession::DrawWith({1}), {1}, {}, std::nullopt});
    ASSERT_TRUE(session.PlayAndAwaitDraw(Paths().play));
    NumberElement& cell = *Controller().Cell(1);
    Engine::Transform& star = *cell.Object()->GetTransform().Find("Image_BonusElement/Image_Star");
    EXPECT_FALSE(KenoSession::MarkShown(cell, "Image_BonusElement"));
    EXPECT_FLOAT_EQ(star.LocalScale().x, 1.2f);
    session.Advance(0.9f);
    EXPECT_FALSE(KenoSession::MarkShown(cell, "Image_BonusElement"));
    session.Advance(0.15f);
    EXPECT_TRUE(KenoSession::MarkShown(cell, "Image_BonusElement"));
    // The 150 frames are 2.5 s, in which the star must come near both ends of its sway, 1 and 1.2.
    const auto [smallest, largest] = ScaleRange(star, 150);
    EXPECT_LT(smallest, 1.02f);
    EXPECT_GT(largest, 1.18f);
}

TEST_F(UrbazzQuelm, TheNoMoneyPopupShowsAtOnceAndClosesWithAClick)
{
    auto& popup = *UI().GetPopup<NoMoneyPopup>();
    // Drawn directly, without a failed bet. No time passes before the checks, so an alpha of 1
    // shows that popupsFadeIn is off for this popup.
    UI().DrawPopup<NoMoneyPopup>();
    ASSERT_TRUE(popup.IsShown());
    auto* group = popup.Self()->GetComponent<Engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    ASSERT_TRUE(session.ClickIn(popup, "Panel2/Button_Close"));
    EXPECT_FALSE(popup.IsShown());
    EXPECT_TRUE(session.SoundPlaying("Click"));
}

TEST_F(UrbazzQuelm, ButtonsThatCannotBePressedAreDrawnFaded)
{
    // Returns -1 when the node or its CanvasGroup is missing. No expected alpha has that value, so
    // a wrong path fails the comparison instead of crashing.
    auto alpha = [&](const std::string& path) {
        auto* found = session.Page().FindTransform(path);
        auto* group = found ? found->GetSceneObject().GetComponent<Engine::CanvasGroup>() : nullptr;
        return group ? group->alpha : -1.0f;
    };
    // Nothing is picked yet, so neither play nor autobet can be pressed.
    EXPECT_FLOAT_EQ(alpha(Paths().play), 0.7f);
    EXPECT_FLOAT_EQ(alpha(Paths().autoBet), 0.7f);
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(alpha(Paths().play), 1.0f);
    EXPECT_FLOAT_EQ(alpha(Paths().autoBet), 1.0f);
    EXPECT_FLOAT_EQ(alpha(Paths().quickPicks), 1.0f);
    session.Script({KenoSession::DrawWith({70}), {80}, {}, std::nullopt});
    ASSERT_TRUE(session.PlayAndAwaitDraw(Paths().play));
    // A round runs: the general buttons and play are off.
    for (const std::string* path : {&Paths().play, &Paths().quickPicks, &Paths().clearCards, &Paths().exit,
                                    &Paths().buy, &Paths().increase, &Paths().decrease}) {
        SCOPED_TRACE(*path);
        EXPECT_FLOAT_EQ(alpha(*path), 0.7f);
    }
}

// Compares the prompt with its colour tags, since TextIn gives back the markup as well as the
// words.
TEST_F(UrbazzQuelm, TheInfoLinePromptsInWhiteAndTheMultiplierStartsAtX1)
{
    // Read before any pick: the game start writes the prompt last.
    EXPECT_EQ(session.TextIn(session.Page(), Paths().infoText),
              "Click Numbers To <color=#ffffff>Pick</color> Or <color=#ffffff>Remove</color>");
    EXPECT_EQ(session.TextIn(session.Page(), "Panel_Right/Panel_Multipliers/Image_Header/Text_CurrentValue"), "x1");
}

// Plays three wins of rising size and then a loss in one session, reading the animator's state
// between the steps. It ties together the state names, the voices and the delays from the
// definition.
TEST_F(UrbazzQuelm, TheAvatarPlaysItsStatesWithItsVoicesAndGoesBackToIdle)
{
    Engine::Animator& animator = AvatarAnimator();
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    EXPECT_EQ(Engine::AnimatorTestAccess::StateName(animator), "ManIdeal");
    struct Case {
        const char* name;
        int reward;
        const char* state;
        const char* voice;
    };
    // Bet 1: below 8 a win, from 8 a big win, from 10 the biggest.
    const Case cases[] = {
        {"a win", 5, "ManHappy", "BigWin_Boy"},
        {"a big win", 8, "ManHappyJump", "Win_Boy1"},
        {"the biggest win", 12, "ManVeryHappy", "Win_Boy2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Script({{}, {}, {}, Answer(c.reward, "[1,70]", "[]")});
        ASSERT_TRUE(session.PlayAndAwaitDraw(Paths().play));
        // The answer fires; the last ball (0.2 s) sends it to idle 0.2 s later.
        session.Advance(0.15f);
        EXPECT_EQ(Engine::AnimatorTestAccess::StateName(animator), "ManFire");
        session.Advance(0.35f);
        EXPECT_EQ(Engine::AnimatorTestAccess::StateName(animator), "ManIdeal");
        // The win reaction comes with the popup, 1.1 s after the last ball.
        session.Advance(0.2f + 1.1f - 0.5f + 0.05f);
        EXPECT_EQ(Engine::AnimatorTestAccess::StateName(animator), c.state);
        EXPECT_TRUE(session.SoundPlaying(c.voice));
        // The reaction began at 1.3 s and the clock now stands at 4.85 s with the state still
        // held; 0.15 s later it must be back to idle.
        session.Advance(3.5f);
        EXPECT_EQ(Engine::AnimatorTestAccess::StateName(animator), c.state);
        session.Advance(0.15f);
        EXPECT_EQ(Engine::AnimatorTestAccess::StateName(animator), "ManIdeal");
        for (KenoView* popup : std::initializer_list<KenoView*>{
                 UI().GetPopup<YouHaveWonPopup>(), UI().GetPopup<BigWinPopup>(), UI().GetPopup<MaximumWinPopup>()}) {
            if (popup->IsShown()) {
                ASSERT_TRUE(session.ClickIn(*popup, Paths().winPopupClose));
            }
        }
    }
    // A loss: a sad state 1.3 s after the last ball with the lose sound and a voice, idle 2.8 s after it.
    session.Script({{}, {}, {}, Answer(0, "[70,71]", "[]")});
    ASSERT_TRUE(session.PlayAndAwaitDraw(Paths().play));
    // The two-number answer puts its last ball at 0.2 s and the reaction at 1.5 s, so 1.55 s is
    // just past it.
    session.Advance(0.2f + 1.3f + 0.05f);
    // Either sad state may come, so the one seen is kept and the later check compares against it.
    const std::string sad = Engine::AnimatorTestAccess::StateName(animator);
    EXPECT_TRUE(sad == "ManVerySad" || sad == "ManSad") << sad;
    EXPECT_TRUE(session.SoundPlaying("Lose"));
    EXPECT_EQ(session.SoundVolume("Lose"), 0.3f);
    EXPECT_TRUE(session.SoundPlaying("Lose_Boy1") || session.SoundPlaying("Lose_Boy2"));
    // Stops at 2.95 s; the return to idle is due at 3.0 s, which the next step crosses.
    session.Advance(2.8f - 1.3f - 0.1f);
    EXPECT_EQ(Engine::AnimatorTestAccess::StateName(animator), sad);
    session.Advance(0.1f);
    EXPECT_EQ(Engine::AnimatorTestAccess::StateName(animator), "ManIdeal");
}

// Checks two ways back to idle that do not wait for the state's own time. Both are read directly
// after the action, with no Advance between.
TEST_F(UrbazzQuelm, ClosingAWinPopupAndClearingTheBoardSendTheAvatarToIdle)
{
    Engine::Animator& animator = AvatarAnimator();
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    session.Script({{}, {}, {}, Answer(5, "[1,70]", "[]")});
    ASSERT_TRUE(session.PlayAndAwaitDraw(Paths().play));
    auto& popup = *UI().GetPopup<YouHaveWonPopup>();
    ASSERT_TRUE(session.RunUntil([&] { return popup.IsShown(); }, 120));
    EXPECT_EQ(Engine::AnimatorTestAccess::StateName(animator), "ManHappy");
    ASSERT_TRUE(session.ClickIn(popup, Paths().winPopupClose));
    EXPECT_EQ(Engine::AnimatorTestAccess::StateName(animator), "ManIdeal");
    // The fire state of the next answer, then a clear.
    session.Script({{}, {}, {}, Answer(0, "[70,71]", "[]")});
    // Closing the popup does not end the round, so the second press has to wait for it.
    ASSERT_TRUE(session.RunUntil([&] { return Controller().EndedSpining(); }));
    ASSERT_TRUE(session.PlayAndAwaitDraw(Paths().play));
    session.Advance(0.15f);
    // An assertion, because the idle state expected after the clear would prove nothing if the
    // avatar were idle already.
    ASSERT_EQ(Engine::AnimatorTestAccess::StateName(animator), "ManFire");
    Controller().ClearAllNumberValues();
    EXPECT_EQ(Engine::AnimatorTestAccess::StateName(animator), "ManIdeal");
}

TEST_F(UrbazzQuelm, AutobetKeepsPlayOffBetweenRoundsAndItsContinuationSendsTheAvatarToIdle)
{
    Engine::Animator& animator = AvatarAnimator();
    auto* play = session.Page().FindTransform(Paths().play)->GetSceneObject().GetComponent<Engine::Button>();
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    // One ball each: the ball area stays small enough for the next round to start at once.
    session.Script({{}, {}, {}, Answer(0, "[70]", "[]")});
    session.Script({{}, {}, {}, Answer(0, "[72]", "[]")});
    ASSERT_TRUE(session.PlayAndAwaitDraw(Paths().autoBet));
    // The round ends 1.4 s after its only ball; the continuation is due 2 s after that ball.
    session.Advance(1.4f + 0.05f);
    ASSERT_TRUE(Controller().EndedSpining());
    EXPECT_FALSE(play->IsInteractable());
    // A press does not start a round of its own: the pending one comes as autobet schedules it.
    session.ClickIn(session.Page(), Paths().play);
    // Takes the clock to 1.9 s, 0.1 s before the continuation. One bet at this point shows that
    // the press on play sent nothing.
    session.Advance(2.0f - 1.45f - 0.1f);
    ASSERT_EQ(session.BodiesOf("bet").size(), 1u);
    const std::string sad = Engine::AnimatorTestAccess::StateName(animator);
    ASSERT_TRUE(sad == "ManVerySad" || sad == "ManSad") << sad;
    session.Advance(0.15f);
    EXPECT_EQ(session.BodiesOf("bet").size(), 2u);
    EXPECT_EQ(Engine::AnimatorTestAccess::StateName(animator), "ManIdeal");
}

// A win popup closed under autobet before its round is over starts the next round at once; the
// first round's end, still due, does not end that one.
TEST_F(UrbazzQuelm, AWinPopupClosedUnderAutobetStartsTheNextRoundWhichTheFirstsEndDoesNotEnd)
{
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    session.Script({{}, {}, {}, Answer(5, "[1,2,3]", "[]")});
    session.Script({{}, {}, {}, Answer(0, "[70,71,72,73,74]", "[]")});
    ASSERT_TRUE(session.PlayAndAwaitDraw(Paths().autoBet));
    // The last ball goes at 0.4 s, its popup 1.1 s later and the round is over 0.3 s after that.
    auto* popup = UI().GetPopup<YouHaveWonPopup>();
    ASSERT_TRUE(session.RunUntil([&] { return popup->IsShown(); }, 100));
    // Makes sure the round really is unfinished. Its end is due at 1.8 s and the popup came at 1.5
    // s, so about 0.3 s is left for the stale end to fall in the second round.
    ASSERT_FALSE(Controller().EndedSpining());
    ASSERT_TRUE(session.ClickIn(*popup, Paths().winPopupClose));
    ASSERT_TRUE(session.RunUntil([&] { return session.BodiesOf("bet").size() == 2u; }, 60));
    // The first ball flies with the answer, so waiting for it sets the zero point for the times
    // below.
    ASSERT_TRUE(session.RunUntil([&] { return session.Balls().size() == 1u; }, 60));
    // Five balls: the second round is over 0.8 + 1.4 s after its answer.
    session.Advance(2.1f);
    // Five balls put this round's end at 2.2 s; the checks stand at 2.1 s and 2.3 s. If the first
    // round's end had counted here, the round would already be over.
    EXPECT_FALSE(Controller().EndedSpining());
    session.Advance(0.2f);
    EXPECT_TRUE(Controller().EndedSpining());
}

// Adds a failing bet as the parameter to the usual fixture, so the session is set up the same way
// and each failure runs as its own test.
struct UrbazzQuelmFailingBets : UrbazzQuelm, ::testing::WithParamInterface<KenoTesting::FailingBet> {};

// The sequence lives in the shared session helper, which takes the failure. The picks are made
// here because a bet needs them.
TEST_P(UrbazzQuelmFailingBets, UnderAutobetSendNoRoundWithoutAPress)
{
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    session.ExpectOneBetForEachPressAfterAFailure(GetParam());
}

TEST_P(UrbazzQuelmFailingBets, UnderAutobetSayTheRoundWasNotPlayedAndGoOnWithAPress)
{
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    session.ExpectAWordAndAWayOnAfterAFailedAutobetRound(GetParam());
}

// Names each run after its failure, so those names have to be unique and made of letters, digits
// or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(UrbazzQuelm, UrbazzQuelmFailingBets, ::testing::ValuesIn(KenoTesting::FailingBets()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(UrbazzQuelm, TheBoardsCellsAreItsSizeOver10Point79And8Point81)
{
    // One frame lets the layout run before the sizes are read.
    session.engine.Step(1.0f / 60.0f);
    Engine::SceneObject& board = session.Page().FindTransform(Paths().board)->GetSceneObject();
    const Engine::Vector2 cell = board.GetComponent<Engine::GridLayoutGroup>()->cellSize;
    const Engine::Vector2 size = board.GetComponent<Engine::RectTransform>()->sizeDelta;
    EXPECT_FLOAT_EQ(cell.x, size.x / 10.79f);
    EXPECT_FLOAT_EQ(cell.y, size.y / 8.81f);
    // The cell's own rectangle is checked as well as the grid's setting, to show that the layout
    // has been applied.
    EXPECT_FLOAT_EQ(Controller().Cell(1)->Object()->GetComponent<Engine::RectTransform>()->Width(), cell.x);
}

// Checks a complete autobet round of 20 balls against a single table of times, from the first ball
// to the next bet.
TEST_F(UrbazzQuelm, ARoundUnderAutobetKeepsItsTimeline)
{
    ASSERT_TRUE(session.Pick({1, 2, 3, 4}));
    // Three hits of four picks pay 5 at bet 1; autobet plays the next round.
    session.Script({KenoSession::DrawWith({1, 2, 3}), {80}, {}, std::nullopt});
    session.Script({KenoSession::DrawWith({70}), {80}, {}, std::nullopt});
    KenoTesting::AutobetRoundTimeline round(session, *UI().GetPopup<YouHaveWonPopup>(), Paths().win);
    round.Start();
    // A fatal assertion inside Start returns from Start alone, so the test has to stop here
    // itself.
    ASSERT_FALSE(HasFatalFailure());
    // Seconds after the round's answer.
    const std::vector<KenoSession::Moment> timeline = {
        {"first ball, with the answer", 0.0f, round.Balls(1)},
        {"one ball every 0.2 s", 0.2f, round.Balls(2)},
        {"the eleventh ball", 2.0f, round.Balls(11)},
        {"the last of 20 balls", 3.8f, round.Balls(20)},
        {"the win popup 1.1 s after the last ball", 4.9f, round.PopupShown()},
        {"the round ends 1.4 s after the last ball", 5.2f, round.ButtonsBack()},
        {"autobet hides the popup 5 s after the last ball of a win", 8.8f, round.PopupGone()},
        {"the win counter counts for 0.5 s", 9.3f, round.Counted()},
        {"the next bet after the old balls' 0.8 s", 9.6f, round.NextBet()},
    };
    // The times build on each other. Ball n goes at 0.2 × (n − 1) s, so ball 11 is at 2.0 s and
    // ball 20 at 3.8 s. The popup goes at 3.8 + 5 = 8.8 s, and from there the counter needs 0.5 s
    // and the next bet 0.8 s, giving 9.3 s and 9.6 s.
    round.Check(timeline);
}

} // namespace
