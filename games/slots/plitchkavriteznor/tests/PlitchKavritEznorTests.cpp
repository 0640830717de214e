/*
 * Tests the game's definition and its avatar by driving a machine frame by frame and reading back
 * bets, sounds, scene objects and animator states. GameRig gives the machine hand-built wheel and
 * choice pages, GameHud adds the HUD from its prefabs, and CoinRig uses strips that hold both
 * feature symbols and items that carry coins. A test usually sends a spin with SpinTo, or with Run
 * followed by HandleBetResponse, then steps time and checks just before and just after a delay
 * from the definition. FixedRandom makes the draws repeatable, which lets a test choose the
 * wheel's sector.
 */
#include "games/slots/payline/tests/FieldViews.h"
#include "games/slots/plitchkavriteznor/PlitchKavritEznorDef.h"

#include "engine/anim/Animator.h"
#include "engine/anim/testing/AnimatorTestAccess.h"
#include "games/slots/plitchkavriteznor/AngelDevilAvatar.h"

#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "games/slots/payline/ProtocolRequests.h"
#include "games/slots/payline/ScatterBonusFeature.h"
#include "games/slots/payline/ServerFreeSpins.h"
#include "games/slots/payline/testing/HudRig.h"
#include "games/slots/payline/testing/SlotsMachineRig.h"
#include "games/slots/payline/testing/PaylineTestAccess.h"
#include "games/slots/payline/tests/GameViews.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace SlotsMachineTesting;
using Tarvolim::PlitchKavritEznor::PlitchKavritEznorDef;

namespace {

// Always the same draw: the wheel's sector, and the start of every reel.
class FixedRandom final : public Engine::IRandom {
public:
    explicit FixedRandom(int value) : _value(value) {}
    // Adds the value to the minimum and holds the sum below the exclusive maximum: a value of 4
    // gives 4 over 0 to 5 but 2 over 0 to 3. An empty range returns its minimum, so the clamp
    // can't go under it.
    int Range(int minInclusive, int maxExclusive) override
    {
        return maxExclusive > minInclusive ? std::min(minInclusive + _value, maxExclusive - 1) : minInclusive;
    }
    float Range(float minInclusive, float) override { return minInclusive; }

private:
    int _value;
};

// Walks down the slash-separated names and creates each child that isn't there yet. It therefore
// builds pages as well as finding objects in them, and a misspelt path yields a new object instead
// of a null. An empty path returns root itself.
Engine::SceneObject& Path(Engine::SceneObject& root, std::string_view path)
{
    Engine::SceneObject* at = &root;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string name(path.substr(0, slash));
        Engine::Transform* child = at->GetTransform().Find(name);
        at = child ? &child->GetSceneObject() : &at->CreateChild(name);
        // Without a slash this was the last name. The case needs its own branch because npos + 1
        // wraps to 0, and the same name would then be looked up for ever.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return *at;
}

// The game's machine with its wheel page and its choice page on the front canvas.
struct GameRig {
    // The sector is the fixed draw, so 0 to 4 picks one of the wheel's five sectors in the
    // definition's order: 0 gives 3 spins at multiplier 30, 2 gives 10 at 8 and 4 gives 30 at 2.
    // Both pages are built before the first spin and start hidden, so a test can tell when the
    // feature opens them.
    explicit GameRig(int sector = 0)
        : rig(std::vector<std::vector<int>>(5, PlainStrip()), {10, 20, 30}, PlitchKavritEznorDef())
    {
        rig.engine.SetRandom(std::make_unique<FixedRandom>(sector));
        Engine::SceneObject& wheel = rig.frontCanvas->CreateChild("BonusGame");
        for (const char* path : {"Panel_Weel/Image_BG/Image_Weel", "Panel_Weel/Image_BG/Image_Sparks",
                                 "Image_WheelWinAnimation", "Avatar"}) {
            Path(wheel, path);
        }
        Path(wheel, "Button_TouchToSpin").AddComponent<Engine::Button>();
        wheel.SetActive(false);
        Engine::SceneObject& choice = rig.frontCanvas->CreateChild("FreeSpinsPopup");
        for (const char* spins : {"30", "20", "10", "5"}) {
            Path(choice, std::string("Container/Button_Layout/Button_") + spins).AddComponent<Engine::Button>();
        }
        choice.SetActive(false);
        rig.frontCanvas->CreateChild("GameInterfacePage");
    }

    Tarvolim::Slots::ScatterBonusFeature& Feature() { return FeatureOf<Tarvolim::Slots::ScatterBonusFeature>(rig); }
    Engine::SceneObject& Object(std::string_view path) { return Path(*rig.frontCanvas, path); }
    void Click(std::string_view path)
    {
        Engine::Button* button = Object(path).GetComponent<Engine::Button>();
        // A fatal assertion returns from Click alone. The test is marked as failed, but the caller
        // goes on with its next line.
        ASSERT_NE(button, nullptr) << path;
        button->onClick.Raise();
    }
    bool Shown(std::string_view path) { return Object(path).ActiveSelf(); }

    static SpinResultData Flagged(bool scatter, bool bonus, double reward = 0.0)
    {
        SpinResultData r = MachineRig::Result({3, 3, 3, 3, 3}, reward);
        r.isScatterBonus = scatter ? 1 : 0;
        r.isBonusGame = bonus ? 1 : 0;
        return r;
    }

    // A bonus-flagged spin, the wheel turned, and the series' first free game sent.
    bool StartWheelSeries()
    {
        if (!rig.SpinTo(Flagged(false, true))) return false;
        // The introduction takes 2 s and the wheel opens 3.2 s after it, so 5.3 s leaves 0.1 s to
        // spare before the button is pressed.
        rig.StepSeconds(5.3f);
        Click("BonusGame/Button_TouchToSpin");
        // Long enough for the turn of at least 2 s, the way to the sector, the holds of 0.5 s and
        // 2.8 s, and the 1 s before the first free game.
        rig.StepSeconds(12.0f);
        // The two bets are the flagged spin and the first free game. That free game is still
        // unanswered on return, so the caller has to answer it, with HandleBetResponse or through
        // PlaySeries.
        return rig.betStates.size() == 2u;
    }

    // Answers every free game with `result(i)` until the series' total popup is shown.
    template <class Result>
    void PlaySeries(Result result)
    {
        // The newest bet is still waiting for its answer, so all but one count as answered. After
        // StartWheelSeries two bets are out and the count begins at 1.
        std::size_t answered = rig.betAmounts.size() - 1;
        PlayUntil(rig, answered, result, [&] { return rig.hud.Count("WinnerPopup") > 0; });
    }

    MachineRig rig;
};

// The game's HUD from its bundle's page, with the popups the tests look at.
struct GameHud : HudRig {
    GameHud()
        : HudRig(Def(), "tools/standin/bundles/kavrit_plitch_eznor/data/prefabs/gameplay/ui/", Strips(), {10, 20, 30})
    {}
    // Static because the base class is constructed from it, before there is a GameHud to call it
    // on.
    static Tarvolim::Slots::PaylineDef Def()
    {
        Tarvolim::Slots::PaylineDef def = PlitchKavritEznorDef();
        def.popupRoster = {"WinnerPopup", "BetPopup", "GameInfoPopup"};
        return def;
    }
};

} // namespace

TEST(PlitchKavritEznor, IdentityLinesAndTheBetsZeroWinKey)
{
    const Tarvolim::Slots::PaylineDef def = PlitchKavritEznorDef();
    EXPECT_EQ(def.identity.gameUniqueCode, "kavrit-plitch-eznor");
    EXPECT_EQ(def.identity.mainAppTypeName, "Tarvolim.PlitchKavritEznor.MainApp");
    EXPECT_EQ(def.identity.BackendPath(), "/krelvanti/backend/backend_8/api-backend.php");
    EXPECT_EQ(def.identity.DataBundlePath(), "/krelvanti/bundles/android/kavrit_plitch_eznor/databundle");
    EXPECT_EQ(def.lineCount, 30);
    // Ids 0 to 10 take in the scatter 9 and the bonus symbol 10, so this also shows that neither
    // has a scale of its own.
    for (int id = 0; id < 11; ++id) EXPECT_FLOAT_EQ(def.SymbolScale(id), 0.65f);
    EXPECT_TRUE(def.payTableShowsFractions) << "the pay multipliers are floats: 62.5, not 62";
    Tarvolim::Slots::BetRequestState state;
    state.zeroWinInFreeSpins = true;
    // The key that the definition adds comes after the request's usual fields, which is why the
    // checks look at the last entry. Its value is taken from the request state.
    const Engine::JsonValue body = Tarvolim::Slots::Requests::Bet(def.identity, {}, state);
    ASSERT_TRUE(body.IsObject());
    EXPECT_EQ(body.AsObject().back().key, "zeroWinInFreeSpins");
    EXPECT_TRUE(body.AsObject().back().value.AsBool());
}

// Follows a scatter result from its flag through the pick to the end of the series. Button_5 gives
// 5 spins at multiplier 10: the first is sent right after the click, which leaves 4, and the
// series ends with 1 + 5 = 6 bets.
TEST(PlitchKavritEznor, ScatterFlagOpensTheChoiceWhosePickPlaysItsFreeGames)
{
    struct Case {
        const char* button;
        int spins, multiplier;
    };
    for (const Case c : {Case{"Button_5", 5, 10}, Case{"Button_30", 30, 2}}) {
        SCOPED_TRACE(c.button);
        GameRig g;
        // Switched on so that the check below can see the flag switch it off.
        g.rig.machine->autoSpin = true;
        // Both flags: a scatter result only.
        ASSERT_TRUE(g.rig.SpinTo(GameRig::Flagged(true, true)));
        EXPECT_TRUE(g.Feature().isScatterGame);
        EXPECT_FALSE(g.Feature().isBonusGame);
        EXPECT_FALSE(g.rig.machine->autoSpin);
        EXPECT_TRUE(g.Feature().isDevilSpins);
        const auto starts = g.rig.sound.Starts();
        EXPECT_NE(std::find(starts.begin(), starts.end(), "BonusMatchMusic"), starts.end());
        // The introduction's 2 s, then 2.2 s to the choice; no spin meanwhile.
        g.rig.StepSeconds(4.1f);
        EXPECT_FALSE(g.Shown("FreeSpinsPopup"));
        // A pending choice has to refuse a new spin. If Run went through here, an ordinary bet
        // would be sent between the scatter result and the pick.
        EXPECT_FALSE(g.rig.machine->Run(true));
        g.rig.StepSeconds(0.15f);
        ASSERT_TRUE(g.Shown("FreeSpinsPopup"));
        EXPECT_EQ(g.rig.betAmounts.size(), 1u);
        g.Click(std::string("FreeSpinsPopup/Container/Button_Layout/") + c.button);
        g.rig.Step(2);
        EXPECT_FALSE(g.Shown("FreeSpinsPopup"));
        ASSERT_EQ(g.rig.betStates.size(), 2u);
        EXPECT_TRUE(g.rig.betStates.back().freeSpin);
        EXPECT_EQ(g.rig.betStates.back().multiplier, c.multiplier);
        EXPECT_EQ(g.rig.machine->FreeSpinsLeft(), c.spins - 1);
        g.PlaySeries([](std::size_t) { return MachineRig::Result({3, 3, 3, 3, 3}, 2.0); });
        EXPECT_EQ(g.rig.betStates.size(), static_cast<std::size_t>(1 + c.spins));
        // -1 stands for no series at all. 0 would be a series that is at its last game, so the two
        // must not be mixed up.
        EXPECT_EQ(g.rig.machine->FreeSpinsLeft(), -1);
        EXPECT_FALSE(g.rig.machine->freeSpin);
        EXPECT_FALSE(g.Feature().isScatterGameActive);
    }
}

// Follows a bonus result through the wheel to its first free game. The five sectors lie 72 degrees
// apart and their angles fall as the index rises, so sector 4 rests at 360 - 4 * 72 = 72 degrees
// and not at 288.
TEST(PlitchKavritEznor, BonusFlagTurnsTheWheelAndItsSectorPlaysTheAngelFreeGames)
{
    struct Case {
        int sector;
        int spins, multiplier;
        float restAngle;
    };
    for (const Case c : {Case{0, 3, 30, 0.0f}, Case{4, 30, 2, 72.0f}}) {
        SCOPED_TRACE(c.sector);
        GameRig g(c.sector);
        ASSERT_TRUE(g.rig.SpinTo(GameRig::Flagged(false, true)));
        EXPECT_TRUE(g.Feature().isBonusGame);
        EXPECT_TRUE(g.Feature().isAngelSpins);
        // 2 s introduction, 3.2 s to the wheel.
        g.rig.StepSeconds(5.1f);
        EXPECT_FALSE(g.Shown("BonusGame"));
        g.rig.StepSeconds(0.15f);
        ASSERT_TRUE(g.Shown("BonusGame"));
        // While the wheel is open, both the HUD page and the reels are hidden; the field has to be
        // back once the prize has been shown.
        EXPECT_FALSE(g.Shown("GameInterfacePage"));
        EXPECT_FALSE(g.rig.field->ActiveSelf());
        EXPECT_TRUE(g.Feature().IsFadeForAngel);
        g.Click("BonusGame/Button_TouchToSpin");
        // At least 2 s of turning, then at most two turns at 10 degrees a frame before it rests.
        g.rig.StepSeconds(2.0f);
        EXPECT_TRUE(g.Shown("BonusGame"));
        g.rig.Step(72);
        // Compared exactly, because the wheel snaps onto its sector's angle once it is within 5
        // degrees. A wheel that simply stopped after a step of 10 degrees would miss 72.
        EXPECT_EQ(g.Object("BonusGame/Panel_Weel/Image_BG/Image_Weel").GetTransform().LocalEulerAngles().z,
                  c.restAngle);
        // The rest is held 0.5 s, the prize 2.8 s; then the field is back.
        g.rig.StepSeconds(3.3f);
        EXPECT_FALSE(g.Shown("BonusGame"));
        EXPECT_TRUE(g.rig.field->ActiveSelf());
        EXPECT_EQ(g.rig.betStates.size(), 1u);
        g.rig.StepSeconds(1.05f);
        ASSERT_EQ(g.rig.betStates.size(), 2u) << "the first angel free game starts 1 s after the hand-over";
        EXPECT_TRUE(g.rig.betStates.back().freeSpin);
        EXPECT_EQ(g.rig.betStates.back().multiplier, c.multiplier);
        EXPECT_EQ(g.rig.machine->FreeSpinsLeft(), c.spins - 1);
    }
}

TEST(PlitchKavritEznor, LastFreeGameOfASeriesWithoutWinsTellsTheServer)
{
    GameRig g(2); // ten free games at multiplier 8
    ASSERT_TRUE(g.StartWheelSeries());
    // No answer pays anything. A win in any of the ten games would make the series one with a win,
    // and the last bet would have nothing to tell.
    g.PlaySeries([](std::size_t) { return MachineRig::Result({3, 3, 3, 3, 3}); });
    ASSERT_EQ(g.rig.betStates.size(), 11u);
    // Entry 0 is the spin that brought the wheel, so free game n sits at index n. Only the tenth
    // request may carry the flag, while the multiplier goes with each of them.
    for (std::size_t game = 1; game <= 10; ++game) {
        SCOPED_TRACE(game);
        EXPECT_EQ(g.rig.betStates[game].zeroWinInFreeSpins, game == 10);
        EXPECT_EQ(g.rig.betStates[game].multiplier, 8);
    }
    EXPECT_FALSE(g.rig.machine->Feature().InFreeSpinRound());
    // The flag has to be down again after the series, or the next bets would carry it as well.
    EXPECT_FALSE(g.Feature().zeroWinInFreeSpins);
}

// The definition empties its free-game message, so a full series must go by without one request
// for the lobby's info popup. The four bets are the trigger and the three free games, which proves
// that the series was really played out.
TEST(PlitchKavritEznor, TheFreeGamesRaiseNoLobbyBannerThatWouldOutlastTheSeries)
{
    GameRig g(0); // three free games
    ASSERT_TRUE(g.StartWheelSeries());
    g.PlaySeries([](std::size_t) { return MachineRig::Result({3, 3, 3, 3, 3}); });
    ASSERT_EQ(g.rig.betStates.size(), 4u);
    EXPECT_TRUE(g.rig.Requests(DataType::GameInfoPopup).empty());
}

// A prize adds to a series that still has games left and otherwise becomes the series. With 3
// games left at multiplier 2, a prize of 10 at 5 gives 13 games at 7. With none left the old
// multiplier is dropped too, so 20 at 4 stays 4 and does not become 6.
TEST(PlitchKavritEznor, APrizeDuringASeriesAddsItsSpinsAndMultiplier)
{
    struct Case {
        const char* name;
        int leftBefore;
        int spins, multiplier;
        int left, total;
    };
    const Case cases[] = {
        {"a running series grows", 3, 10, 5, 13, 7},
        {"no series: the prize is the series", -1, 10, 5, 10, 5},
        {"a series at its last game is replaced", 0, 20, 4, 20, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRig g;
        // The first call sets up the series that the prize then meets. A value of -1 skips it and
        // leaves the machine without a series, which differs from a series with 0 games left.
        if (c.leftBefore >= 0) g.Feature().SetBonusInfo(c.leftBefore, 2);
        g.Feature().SetBonusInfo(c.spins, c.multiplier);
        EXPECT_EQ(g.rig.machine->FreeSpinsLeft(), c.left);
        EXPECT_EQ(g.rig.machine->Multiplier(), c.total);
    }
}

// Answers the wheel's three free games one by one, because the scatter flag has to come with the
// second and the third. On the second it only waits, since games are left. On the third the
// wheel's series ends, and the waiting flag makes the next spin free.
TEST(PlitchKavritEznor, AScatterFlagDuringTheWheelsSeriesWaitsOneSpinRunsAtATimeAndTheLastKeepsTheNextSpinFree)
{
    GameRig g(0); // three free games at multiplier 30
    ASSERT_TRUE(g.StartWheelSeries());
    g.rig.machine->HandleBetResponse(MachineRig::Result({3, 3, 3, 3, 3}));
    // Waits for the machine to send the second free game by itself. The limit of 600 frames turns
    // a machine that never does so into a failed assertion instead of an endless loop.
    for (int i = 0; i < 600 && g.rig.betStates.size() < 3; ++i) g.rig.Step();
    ASSERT_EQ(g.rig.betStates.size(), 3u);
    // The second free game brings a scatter flag: the series plays on, 0.7 s later.
    g.rig.machine->HandleBetResponse(GameRig::Flagged(true, false));
    ASSERT_TRUE(g.rig.StepUntilIdle());
    EXPECT_TRUE(g.Feature().isScatterGame);
    EXPECT_TRUE(g.Feature().isBonusGameActive);
    // The player starts the next spin first; the delayed start finds it running.
    ASSERT_TRUE(g.rig.machine->Run(true));
    ASSERT_EQ(g.rig.betStates.size(), 4u);
    g.rig.StepSeconds(0.5f);
    g.rig.machine->HandleBetResponse(GameRig::Flagged(true, false));
    // Together with the 0.5 s before the answer this passes the 0.7 s of the delayed start. It has
    // come due while the player's spin was running and must not have sent a fifth bet.
    g.rig.StepSeconds(0.5f);
    EXPECT_EQ(g.rig.betStates.size(), 4u);
    ASSERT_TRUE(g.rig.StepUntilIdle());
    // The last free game carried the scatter flag: the series is over, the next spin is free.
    EXPECT_EQ(g.rig.machine->FreeSpinsLeft(), -1);
    EXPECT_FALSE(g.Feature().isBonusGameActive);
    EXPECT_TRUE(g.rig.machine->freeSpin);
    // One total for the wheel's series. The scatter flag that is still waiting opens none of its
    // own.
    EXPECT_EQ(g.rig.hud.Count("WinnerPopup"), 1);
}

TEST(PlitchKavritEznor, BigWinsOpenTheGamesOwnPopupsOneAfterAnotherAndLateInTheWheelsSeries)
{
    // Five of a kind on one line paying 250 at a total bet of 10: the kind, then 20 times.
    const std::vector<SpinResultWinItem> five{{1, 0, 3}, {1, 1, 3}, {1, 2, 3}, {1, 3, 3}, {1, 4, 3}};
    // 250 at a bet of 10 is 25 times the bet, which is above the 20 times of SuperWin20 and below
    // the 50 times of the next tier.
    SpinResultData big = MachineRig::Result({3, 3, 3, 3, 3}, 250.0, {{0, 250.0, five}});
    // The HUD records each win popup as a text made of its type number and its amount, so the
    // tests count exact strings.
    const std::string kind = fmt::format("WinPopup({},250)", static_cast<int>(WinPopupType::Kind));
    const std::string tier = fmt::format("WinPopup({},250)", static_cast<int>(WinPopupType::SuperWin20));
    {
        GameRig g;
        ASSERT_TRUE(g.rig.SpinTo(big));
        EXPECT_EQ(g.rig.hud.Count(kind), 1);
        EXPECT_EQ(g.rig.hud.Count(tier), 0) << "one popup at a time";
        // The second popup is held back until the first reports that it has closed, so the test
        // has to send that report itself.
        g.rig.machine->OnFiveOfAKindPopupClosed();
        EXPECT_EQ(g.rig.hud.Count(tier), 1);
        EXPECT_TRUE(g.rig.Requests(DataType::GameWinPopup).empty()) << "never the lobby's popups";
    }
    {
        // Sector 4 brings thirty free games, so the series is still far from its end while the
        // popup's 2 s run.
        GameRig g(4);
        ASSERT_TRUE(g.StartWheelSeries());
        g.rig.machine->HandleBetResponse(big);
        ASSERT_TRUE(g.rig.StepUntilIdle());
        EXPECT_EQ(g.rig.hud.Count(kind), 0) << "the first popup of a wheel's free game waits 2 s";
        g.rig.StepSeconds(2.05f);
        EXPECT_EQ(g.rig.hud.Count(kind), 1);
    }
}

namespace {

// An animator whose states are entered by the trigger of the same name.
std::shared_ptr<Engine::AnimatorControllerData> StatesByTrigger(std::initializer_list<const char*> names)
{
    auto controller = std::make_shared<Engine::AnimatorControllerData>();
    controller->states.push_back({{"Idle", 1.0f, true, {}, {}}, 1.0f, {}});
    // Idle takes state 0 and has no trigger, so the states run one ahead of the parameters: the
    // first name is parameter 0 and state 1. Both indices are read from the list sizes right after
    // the push, and the order of these lines matters for that.
    for (const char* name : names) {
        controller->parameters.push_back({name, Engine::AnimatorParameterType::Trigger});
        controller->states.push_back({{name, 1.0f, true, {}, {}}, 1.0f, {}});
        Engine::AnimatorTransition to;
        to.to = controller->states.size() - 1;
        to.conditions = {{controller->parameters.size() - 1, Engine::AnimatorConditionMode::If}};
        // Lets a trigger enter its state again while that state is already the current one.
        to.canTransitionToSelf = true;
        controller->anyStateTransitions.push_back(to);
    }
    return controller;
}

} // namespace

// One avatar goes through all the rows, so their order is part of the test: the loss flag is
// carried from row to row. The loss after the small win gives Fly because the first loss still
// counts, and the loss after the bigger win gives Sad because that win has cleared it.
TEST(PlitchKavritEznor, TheAngelAndTheDevilReactToEachSpin)
{
    GameRig g;
    Engine::SceneObject& page = g.Object("GameInterfacePage");
    // The devil is played by state name and the angel by trigger. This controller uses one name
    // for both, so either way the state's name can be read back.
    auto& devil = page.CreateChild("Avatar").AddComponent<Engine::Animator>(
        StatesByTrigger({"AvatarIdleAnimation", "AvatarHappyJumpAnimation", "AvatarExcitedAnimation",
                         "AvatarNoAnimation", "AvatarBonusGameStartAnimation"}));
    auto& angel = page.CreateChild("AvatarAngel")
                      .AddComponent<Engine::Animator>(
                          StatesByTrigger({"RegularWin", "GuitarPlay", "Happy", "VeryHappy", "Sad", "Fly"}));
    // The fade popup isn't built in this rig, so the avatar also has to work through its delayed
    // fades without that object.
    Tarvolim::Slots::ReactionContext context;
    context.machine = g.rig.machine.get();
    context.frontCanvas = g.rig.frontCanvas;
    context.hudPage = &page;
    Tarvolim::PlitchKavritEznor::AngelDevilAvatar avatar(context);
    EXPECT_TRUE(devil.GetSceneObject().ActiveSelf());
    EXPECT_FALSE(angel.GetSceneObject().ActiveSelf());

    struct Case {
        const char* name;
        double earn;
        int shells;
        bool angelSpins, bonusPending;
        const char* devil; // the devil's state after the spin, or none
        const char* angel; // the angel's state after the spin, or none
    };
    const Case cases[] = {
        {"a loss with three shells", 0, 3, false, false, "AvatarHappyJumpAnimation", nullptr},
        {"a loss with two", 0, 2, false, false, "AvatarNoAnimation", nullptr},
        {"a win", 20, 0, false, false, "AvatarExcitedAnimation", nullptr},
        {"a win with the bonus flag waiting", 20, 0, false, true, "AvatarBonusGameStartAnimation", nullptr},
        {"the angel's first loss", 0, 0, true, false, nullptr, "Sad"},
        {"a small win keeps the count", 10, 0, true, false, nullptr, "RegularWin"},
        {"the second loss", 0, 0, true, false, nullptr, "Fly"},
        {"a third loss starts again", 0, 0, true, false, nullptr, "Sad"},
        {"exactly five times the bet", 50, 0, true, false, nullptr, "RegularWin"},
        {"above five times", 51, 0, true, false, nullptr, "GuitarPlay"},
        {"a loss after a bigger win is a first loss", 0, 0, true, false, nullptr, "Sad"},
        {"above twenty times", 201, 0, true, false, nullptr, "Happy"},
        {"above a hundred times", 1001, 0, true, false, nullptr, "VeryHappy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tarvolim::Slots::SpinReaction spin;
        spin.earn = c.earn;
        spin.totalBet = 10;
        spin.shells = c.shells;
        spin.angelSpins = c.angelSpins;
        // Set along with angelSpins, which keeps the devil's reaction to wins out of the angel's
        // rows.
        spin.wheelSeries = c.angelSpins;
        spin.bonusFlagPending = c.bonusPending;
        // The angel reacts on its own screen.
        if (c.angelSpins) avatar.HideDevilAndShowAngel();
        avatar.OnSpinStart(c.angelSpins);
        avatar.OnEvaluated(spin);
        // One frame lets the animators act on the trigger or the played state before the names are
        // read.
        g.rig.Step();
        if (c.devil) {
            EXPECT_EQ(Engine::AnimatorTestAccess::StateName(devil), c.devil);
        }
        if (c.angel) {
            EXPECT_EQ(Engine::AnimatorTestAccess::StateName(angel), c.angel);
        }
    }
    // The wheel's prize swaps to the angel's screen; the total popup's end swaps back 1 s later.
    avatar.HideAngelAndShowDevil();
    avatar.OnWheelResult();
    EXPECT_FALSE(devil.GetSceneObject().ActiveSelf());
    EXPECT_TRUE(angel.GetSceneObject().ActiveSelf());
    avatar.OnWinnerPopupClosed(true);
    g.rig.StepSeconds(0.9f);
    EXPECT_TRUE(angel.GetSceneObject().ActiveSelf());
    g.rig.StepSeconds(0.2f);
    EXPECT_TRUE(devil.GetSceneObject().ActiveSelf());
    EXPECT_FALSE(angel.GetSceneObject().ActiveSelf());
}

// The fade needs both conditions: the series must be the wheel's, and the total must open after
// the lines. Each of the other two rows takes one condition away and expects the popup to stay
// hidden throughout.
TEST(PlitchKavritEznor, TheAngelsEndFadeComesOnlyWithTheWheelsTotalOpenedAfterItsLines)
{
    struct Case {
        const char* name;
        // The wheel's series, else the choice's.
        bool wheel;
        // The series' free games pay a line, so the total opens after its blink.
        bool lines;
        bool fades;
    };
    const Case cases[] = {
        {"the wheel's total after the lines fades", true, true, true},
        {"the wheel's total opened at once does not", true, false, false},
        {"the choice's total after the lines does not", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRig g; // the wheel's three free games
        // Has to exist before the avatar does, since the avatar's constructor looks it up once and
        // hides it.
        Engine::SceneObject& fade = g.rig.frontCanvas->CreateChild("FadePopup");
        Tarvolim::Slots::ReactionContext context;
        context.machine = g.rig.machine.get();
        context.frontCanvas = g.rig.frontCanvas;
        context.hudPage = &g.Object("GameInterfacePage");
        Tarvolim::PlitchKavritEznor::AngelDevilAvatar avatar(context);
        // From here on the machine calls the avatar itself, so the test also covers when each
        // handler is called and with which arguments.
        g.rig.machine->SetReactions(&avatar);
        if (c.wheel) {
            ASSERT_TRUE(g.StartWheelSeries());
        } else {
            ASSERT_TRUE(g.rig.SpinTo(GameRig::Flagged(true, false)));
            g.rig.StepSeconds(4.25f);
            g.Click("FreeSpinsPopup/Container/Button_Layout/Button_5");
            g.rig.Step(2);
        }
        const SpinResultWinInfoItem line{0, 5.0, {{3, 0, 3}, {3, 1, 3}, {3, 2, 3}}};
        g.PlaySeries([&](std::size_t) {
            return c.lines ? MachineRig::Result({3, 3, 3, 3, 3}, 5.0, {line}) : MachineRig::Result({3, 3, 3, 3, 3});
        });
        ASSERT_EQ(g.rig.hud.Count("WinnerPopup"), 1);
        // From the total's opening: 4 s, then the fade for 5 s.
        g.rig.StepSeconds(3.9f);
        EXPECT_FALSE(fade.ActiveSelf());
        g.rig.StepSeconds(0.2f);
        EXPECT_EQ(fade.ActiveSelf(), c.fades);
        g.rig.StepSeconds(4.8f);
        EXPECT_EQ(fade.ActiveSelf(), c.fades);
        g.rig.StepSeconds(0.2f);
        EXPECT_FALSE(fade.ActiveSelf());
        // The avatar is declared after the rig and so is destroyed first. The machine has to let
        // go of its pointer before that, or it would be left pointing at a dead object.
        g.rig.machine->SetReactions(nullptr);
    }
}

// Reel 3 needs one reel with the symbol before it and reel 4 needs two, because otherwise three
// can't be reached any more. With the bonus symbol on reels 3 and 4 only, reel 3 finds none and
// reel 4 finds one, so both stay silent.
TEST(PlitchKavritEznor, FeatureSymbolsSoundOnlyWhileThreeCanStillBeReached)
{
    struct Case {
        const char* name;
        std::vector<std::array<int, 3>> windows; // reels 0 to 4, centre first
        std::vector<std::vector<std::string>> sounds;
    };
    const std::array<int, 3> none{0, 1, 2};
    const std::array<int, 3> scatter{9, 1, 2};
    const std::array<int, 3> bonus{0, 10, 2};
    const Case cases[] = {
        {"a scatter on reels 0 and 4 only: reel 4 finds one before it, fewer than two",
         {scatter, none, none, none, scatter},
         {{"ScatterSymbol"}, {}, {}, {}, {}}},
        {"two before reel 4 let it sound",
         {scatter, none, scatter, none, scatter},
         {{"ScatterSymbol"}, {}, {"ScatterSymbol"}, {}, {"ScatterSymbol"}}},
        {"reel 3 wants one before it", {none, none, none, bonus, bonus}, {{}, {}, {}, {}, {}}},
        {"both kinds on one reel",
         {none, {9, 10, 2}, none, none, none},
         {{}, {"ScatterSymbol", "BonusSymbol"}, {}, {}, {}}},
    };
    const std::vector<Tarvolim::Slots::FeatureStopSound> sounds = PlitchKavritEznorDef().featureStopSounds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to start empty in each case and then live across its five reels: the call for one
        // reel reads what the calls for the reels before it have left here. The reels must
        // therefore be asked in order.
        std::vector<int> counts;
        for (int reel = 0; reel < 5; ++reel) {
            EXPECT_EQ(
                Tarvolim::Slots::FeatureStopSounds(reel, c.windows[static_cast<std::size_t>(reel)], counts, sounds),
                c.sounds[static_cast<std::size_t>(reel)])
                << "reel " << reel;
        }
    }
}

// The definition's limit is five times the bet and is itself left out: at a bet of 10, a win of 49
// plays the sound and a win of 50 does not. A win of 10 in the wheel's series is far below the
// limit and still stays silent.
TEST(PlitchKavritEznor, TheWinSoundIsForWinsBelowFiveTimesTheBetOutsideTheWheelsSeries)
{
    const auto winSounds = [](const MachineRig& rig) {
        const auto starts = rig.sound.Starts();
        return std::count(starts.begin(), starts.end(), "Win");
    };
    struct Case {
        const char* name;
        double reward;
        long sounds;
    };
    for (const Case c : {Case{"below five times", 49.0, 1}, Case{"exactly five times", 50.0, 0}}) {
        SCOPED_TRACE(c.name);
        GameRig g;
        ASSERT_TRUE(g.rig.SpinTo(MachineRig::Result({3, 3, 3, 3, 3}, c.reward)));
        EXPECT_EQ(winSounds(g.rig), c.sounds);
    }
    GameRig g(4);
    ASSERT_TRUE(g.StartWheelSeries());
    int evaluated = 0;
    // Tells when the spin has been evaluated. Without waiting for that, a count of zero could
    // simply mean that the sound had not had its turn yet.
    g.rig.machine->OnSpinDone.Add([&](double) { ++evaluated; });
    g.rig.machine->HandleBetResponse(MachineRig::Result({3, 3, 3, 3, 3}, 10.0));
    for (int i = 0; i < 600 && evaluated == 0; ++i) g.rig.Step();
    ASSERT_EQ(evaluated, 1);
    EXPECT_EQ(winSounds(g.rig), 0);
}

namespace {

// The game's machine on strips with a scatter and a bonus symbol, its items carrying the coin
// overlay and an animator; every draw gives a coin (the float draws are their lowest).
struct CoinRig {
    // The machine starts without strips. The draws are fixed and the item template gets its coin
    // and animator first; only then is the matrix set, so that the reels' items have both.
    CoinRig() : rig({}, {10, 20, 30}, PlitchKavritEznorDef())
    {
        rig.engine.SetRandom(std::make_unique<FixedRandom>(0));
        rig.itemTemplate->CreateChild("Sprite_Coin").AddComponent<Engine::SpriteRenderer>();
        // "Coin" turns the coin; the turn is long, so a turned coin is still in it.
        auto controller = std::make_shared<Engine::AnimatorControllerData>();
        controller->parameters = {{"Active", Engine::AnimatorParameterType::Bool},
                                  {"Coin", Engine::AnimatorParameterType::Trigger}};
        Engine::AnimatorState idle;
        idle.clip = {"Idle", 1.0f, true, {}, {}};
        // The first 1 is the target state and the second is the index of the Coin parameter. Both
        // depend on the order in which the two lists here are filled.
        idle.transitions.push_back({1, {{1, Engine::AnimatorConditionMode::If}}});
        Engine::AnimatorState coin;
        coin.clip = {"Coin", 60.0f, false, {}, {}};
        controller->states = {idle, coin};
        rig.itemTemplate->AddComponent<Engine::Animator>(controller);
        rig.machine->SetSlotMachineMatrix(std::vector<std::vector<int>>(5, Strip()));
    }
    // Stops are positions and not symbols. The two agree for 0 to 3, but position 4 holds symbol 9
    // and position 5 holds symbol 10; from 6 on they agree again.
    static std::vector<int> Strip() { return {0, 1, 2, 3, 9, 10, 6, 7}; }

    // Steps until the machine has seen every reel stand.
    void StepUntilReelsStand()
    {
        // Gives up after 600 frames, so reels that never stand lead to failed checks in the caller
        // and not to a hang.
        for (int i = 0; i < 600 && !stops.AllStopped(); ++i) rig.Step();
        rig.Step();
    }
    static bool Turned(const Tarvolim::Slots::SlotsItem& item)
    {
        const auto* animator = item.selfObject.Get()->GetComponent<Engine::Animator>();
        return animator && Engine::AnimatorTestAccess::StateName(*animator) == "Coin";
    }
    long Played(std::string_view sound) const
    {
        const auto starts = rig.sound.Starts();
        return std::count(starts.begin(), starts.end(), std::string(sound));
    }

    MachineRig rig;
    // Initialised from the rig's machine, so it has to stay below the rig in this struct.
    ReelStops stops{*rig.machine};
};

} // namespace

// The rig's draws would give a coin to each symbol, so an item without one can only owe that to
// the definition's list of coinless symbols.
TEST(PlitchKavritEznor, EverySymbolButTheScatterAndTheBonusMayCarryACoin)
{
    CoinRig g;
    for (const auto& reel : g.rig.machine->Columns()) {
        for (const auto& item : reel) EXPECT_EQ(item->isCoin, item->number != 9 && item->number != 10) << item->number;
    }
}

TEST(PlitchKavritEznor, AWinningSpinsCoinsInViewTurnBackAndTheSpinIsEvaluatedTwoSecondsLater)
{
    CoinRig g;
    ASSERT_TRUE(g.rig.machine->Run(true));
    // Stop 1 shows cells 0, 1 and 2 on every reel.
    g.rig.machine->HandleBetResponse(MachineRig::Result({1, 1, 1, 1, 1}, 40.0));
    g.StepUntilReelsStand();
    // All reels stand and the spin is still open: the turning coins hold back its evaluation for 2
    // s.
    ASSERT_TRUE(g.rig.machine->IsSpinning);
    // The coins were laid over the copies nearest the centre as the stop began, one over each
    // of the three cells in view of every reel; those that came to rest in view turn, the
    // others never show.
    std::vector<std::pair<int, Tarvolim::Slots::SlotsItem*>> coins;
    for (int reel = 0; reel < 5; ++reel) {
        for (const auto& item : g.rig.machine->Columns()[static_cast<std::size_t>(reel)]) {
            if (CoinShownOver(*item->selfObject.Get())) coins.emplace_back(reel, item.get());
        }
    }
    EXPECT_EQ(coins.size(), 15u);
    int turned = 0;
    for (const auto& [reel, item] : coins) {
        // A cell can have several copies on its reel. The item counts as in view when it is the
        // very copy that the machine finds nearest the centre for this cell; a coin over another
        // copy has to stay unturned.
        const bool inView = g.rig.machine->GetNearestSlotItemById(reel, item->posNum) == item;
        EXPECT_FALSE(item->spriteRenderer()->Enabled());
        EXPECT_EQ(CoinRig::Turned(*item), inView) << reel << "/" << item->posNum;
        EXPECT_GE(item->posNum, 0);
        EXPECT_LE(item->posNum, 2);
        turned += inView ? 1 : 0;
    }
    // The loop above would also pass if no coin had come to rest in view, so at least one has to
    // have turned.
    EXPECT_GT(turned, 0);
    for (int reel = 0; reel < 5; ++reel) {
        for (const auto& item : g.rig.machine->Columns()[static_cast<std::size_t>(reel)]) {
            const bool inView = g.rig.machine->GetNearestSlotItemById(reel, item->posNum) == item.get();
            // Cells above 2 lie outside the window of stop 1, so not even their nearest copy may
            // turn a coin.
            if (!inView || item->posNum > 2) {
                EXPECT_FALSE(CoinRig::Turned(*item)) << reel << "/" << item->posNum;
            }
        }
    }
    // One sound for all the coins together, not one for each.
    EXPECT_EQ(g.Played("CoinFlip"), 1);
    // The coin's animation ends: its symbol shows again under it.
    ASSERT_FALSE(coins.empty());
    Tarvolim::Slots::SlotsItem* first = coins.front().second;
    // The end event is fired by hand, because the rig's coin clip lasts 60 s and would not end
    // within the test.
    Engine::AnimationEvent end;
    end.functionName = "OnAnimationEvent";
    end.parameter = Engine::AnimationEventParameter::String;
    end.stringParameter = "end";
    first->selfObject.Get()->GetComponent<Engine::Animator>()->FireEvent(end);
    EXPECT_TRUE(first->spriteRenderer()->Enabled());

    g.rig.StepSeconds(1.95f);
    EXPECT_TRUE(g.rig.machine->IsSpinning);
    g.rig.StepSeconds(0.1f);
    EXPECT_FALSE(g.rig.machine->IsSpinning);
    // Only the first coin got its end event. Evaluating the spin must therefore clear the coins of
    // all the others and show their symbols again.
    for (const auto& [reel, item] : coins) {
        EXPECT_FALSE(CoinShownOver(*item->selfObject.Get()));
        EXPECT_TRUE(item->spriteRenderer()->Enabled());
    }
}

// A loss and a win in the angel's free games both go without the turning coins. The 2 s wait has
// to go with them, or each such spin would stand still for nothing.
TEST(PlitchKavritEznor, ALossAndTheWheelsFreeGamesShowNoCoins)
{
    struct Case {
        const char* name;
        double reward;
        bool angelSpins;
    };
    for (const Case c : {Case{"a loss", 0.0, false}, Case{"a win in the wheel's free games", 40.0, true}}) {
        SCOPED_TRACE(c.name);
        CoinRig g;
        // Set directly on the feature, which puts the machine into the wheel's free games without
        // having to turn the wheel.
        FeatureOf<Tarvolim::Slots::ScatterBonusFeature>(g.rig).isAngelSpins = c.angelSpins;
        ASSERT_TRUE(g.rig.machine->Run(true));
        g.rig.machine->HandleBetResponse(MachineRig::Result({1, 1, 1, 1, 1}, c.reward));
        g.StepUntilReelsStand();
        // Evaluated as soon as the last reel stands.
        EXPECT_FALSE(g.rig.machine->IsSpinning);
        EXPECT_EQ(g.Played("CoinFlip"), 0);
        for (const auto& reel : g.rig.machine->Columns()) {
            for (const auto& item : reel)
                EXPECT_FALSE(CoinRig::Turned(*item) || CoinShownOver(*item->selfObject.Get()));
        }
    }
}

TEST(PlitchKavritEznor, AnticipationCountsShellReelsThenBonusWindowsAndIsOnExactlyAtTwo)
{
    using Tarvolim::Slots::ExactlyTwoFeatureReels;
    struct Case {
        const char* name;
        std::vector<int> shells, windows;
        // On after reel 0, 1, .. 4 has stopped (reels stop in order).
        std::vector<bool> on;
    };
    // Shells on reels 0, 2 and 4 bring the count to 1, 1, 2, 2 and 3 over the five stops, so the
    // rule holds after reels 2 and 3 and ends with the third shell.
    const Case cases[] = {
        {"shells on reels 0, 2 and 4: from reel 2 until the third", {0, 2, 4}, {}, {false, false, true, true, false}},
        {"the bonus symbol on reels 1 and 3 only", {}, {1, 3}, {false, false, false, true, true}},
        {"one feature reel never", {2}, {2}, {false, false, false, false, false}},
        // A reel in both lists counts twice until the count passes the reel's index.
        {"both lists naming reels 2 and 3", {2, 3}, {2, 3}, {false, false, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> stopped;
        // The list of stopped reels grows by one before each question, so the answer after reel 2
        // is worked out from reels 0, 1 and 2.
        for (int reel = 0; reel < 5; ++reel) {
            stopped.push_back(reel);
            EXPECT_EQ(ExactlyTwoFeatureReels(stopped, reel, c.shells, c.windows), c.on[static_cast<std::size_t>(reel)])
                << "after reel " << reel;
        }
    }
}

// Follows one spin through the whole anticipation: it starts when reel 2 stands, goes on past reel
// 3 and ends with the third feature reel. The spin is played both outside free games and in the
// devil's, which differ only in what happens to the music at the end.
TEST(PlitchKavritEznor, TwoStandingShellReelsShadeThemAndSetTheMovingOnesOnFireThreeSecondsAStop)
{
    for (const bool devilSpins : {false, true}) {
        SCOPED_TRACE(devilSpins ? "in the devil's free games" : "outside free games");
        GameRig g;
        g.Feature().isDevilSpins = devilSpins;
        const ReelStops stops(*g.rig.machine);
        // A reel's copy has been stopped: its stop cell (3) is on the line.
        const auto stopIssued = [&](int reel) { return std::fabs(g.rig.StopCellHeight(reel, 3)) < 1e-3f; };
        const auto shadeAlpha = [&](std::size_t reel) {
            Engine::SceneObject& shade =
                g.rig.field->GetTransform().Find(fmt::format("SlotsColumn_{}/shadow", reel))->GetSceneObject();
            // A hidden shade gives -1, so it can't be taken for one that is shown at an alpha of
            // 0.
            return shade.ActiveSelf() ? shade.GetComponent<Engine::SpriteRenderer>()->color.a : -1.0f;
        };
        for (int reel = 0; reel < 5; ++reel) {
            Engine::SceneObject& shade =
                g.rig.field->GetTransform().Find(fmt::format("SlotsColumn_{}/shadow", reel))->GetSceneObject();
            // Added before the spin starts, because shadeAlpha reads the renderer's colour without
            // checking that there is one.
            shade.AddComponent<Engine::SpriteRenderer>();
        }
        ASSERT_TRUE(g.rig.machine->Run(true));
        // The last list puts symbol 9 on reels 0, 2 and 4. Two feature reels stand once reel 2 has
        // stopped, and the third comes only with reel 4.
        g.rig.machine->HandleBetResponse(
            MachineRig::Result({3, 3, 3, 3, 3}, 0.0, {}, {{9, 0, 3}, {9, 2, 3}, {9, 4, 3}}));
        for (int i = 0; i < 600 && !stops.Stopped(2); ++i) g.rig.Step();
        for (std::size_t r = 0; r < 5; ++r) {
            EXPECT_EQ(ReelOnFire(g.rig, static_cast<int>(r)), r > 2) << r;
            EXPECT_EQ(ReelShaded(g.rig, static_cast<int>(r)), r <= 2) << r;
        }
        const auto starts = g.rig.sound.Starts();
        EXPECT_EQ(starts.back(), "HotReel");
        // The shades fade in to 0.6 over half a second.
        g.rig.StepSeconds(0.25f);
        EXPECT_GT(shadeAlpha(0), 0.0f);
        EXPECT_LT(shadeAlpha(0), 0.6f);
        g.rig.StepSeconds(0.3f);
        EXPECT_FLOAT_EQ(shadeAlpha(0), 0.6f);
        // Reel 3 stops 3.2 s after reel 2 stood, and anticipation goes on with two.
        g.rig.StepSeconds(3.1f - 0.55f);
        EXPECT_FALSE(stopIssued(3));
        g.rig.StepSeconds(0.15f);
        EXPECT_TRUE(stopIssued(3));
        for (int i = 0; i < 600 && !stops.Stopped(3); ++i) g.rig.Step();
        EXPECT_FALSE(ReelOnFire(g.rig, 3));
        EXPECT_TRUE(ReelOnFire(g.rig, 4));
        // Reel 3 has changed sides: it now stands, so its fire is out and it is shaded like the
        // others, while reel 4 keeps burning.
        EXPECT_TRUE(ReelShaded(g.rig, 3));
        // The gap starts afresh for each stop, so reel 4 must still be turning 3.1 s after reel 3
        // stood.
        g.rig.StepSeconds(3.1f);
        EXPECT_FALSE(stopIssued(4));
        ASSERT_TRUE(g.rig.StepUntilIdle());
        // The third shell reel ends it: the shades fade out, the sound stops, the music is
        // back unless the free games hold it.
        g.rig.StepSeconds(0.6f);
        for (std::size_t r = 0; r < 5; ++r) {
            EXPECT_FALSE(ReelOnFire(g.rig, static_cast<int>(r))) << r;
            EXPECT_FALSE(ReelShaded(g.rig, static_cast<int>(r))) << r;
        }
        const auto& played = g.rig.sound.played;
        // The log writes a start with a plus and a stop with a minus. Searching from the back
        // finds the last stop of HotReel, and the check after it makes sure that no later start
        // follows.
        const auto hotOff = std::find(played.rbegin(), played.rend(), "-HotReel");
        ASSERT_NE(hotOff, played.rend());
        EXPECT_EQ(std::find(played.rbegin(), hotOff, "+HotReel"), hotOff);
        // The range ends at HotReel's stop, so only entries logged after it are searched. The
        // Background music that was playing earlier in the spin can't satisfy this check.
        const auto music = std::find(played.rbegin(), hotOff, devilSpins ? "-Background" : "+Background");
        ASSERT_NE(music, hotOff);
        if (!devilSpins) {
            // The parameters hold one entry for each start, so the starts up to the music's own
            // are counted. The base of the reverse iterator lies just behind the found entry,
            // which takes the music itself into the count, and its parameters are at that number
            // minus one.
            const std::size_t at = static_cast<std::size_t>(
                std::count_if(played.begin(), music.base(), [](const std::string& s) { return s[0] == '+'; }));
            EXPECT_FALSE(g.rig.sound.parameters[at - 1].replace);
            EXPECT_TRUE(g.rig.sound.parameters[at - 1].loop);
        }
    }
}

// Symbol 9 is on reel 1 alone, so the count of feature reels never gets to two and the
// anticipation must not begin.
TEST(PlitchKavritEznor, OneFeatureReelKeepsTheReelsFollowingEachOther)
{
    GameRig g;
    ASSERT_TRUE(g.rig.machine->Run(true));
    g.rig.machine->HandleBetResponse(MachineRig::Result({3, 3, 3, 3, 3}, 0.0, {}, {{9, 1, 3}}));
    float t = 0.0f;
    // Looks at each frame of the spin, because a reel that burned only briefly would be missed by
    // a check at the end. The limit of 60 s ends the loop if the spin never does.
    for (; t < 60.0f && g.rig.machine->IsSpinning; t += MachineRig::FRAME) {
        g.rig.Step();
        for (int r = 0; r < 5; ++r) {
            EXPECT_FALSE(ReelOnFire(g.rig, r)) << r;
            EXPECT_FALSE(ReelShaded(g.rig, r)) << r;
        }
    }
    EXPECT_FALSE(g.rig.machine->IsSpinning);
    const auto starts = g.rig.sound.Starts();
    EXPECT_EQ(std::find(starts.begin(), starts.end(), "HotReel"), starts.end());
}

TEST(PlitchKavritEznor, APendingFlagFramesEverySymbolOfItsKindInViewAndNoShellPanelIsShown)
{
    struct Case {
        const char* name;
        bool scatter, bonus;
        // The framed symbol; -1: none.
        int framed;
    };
    const Case cases[] = {{"the scatter flag frames the scatters", true, false, 9},
                          {"the bonus flag frames the bonus symbols", false, true, 10},
                          {"both flags are a scatter result", true, true, 9},
                          {"no flag frames nothing", false, false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoinRig g;
        // Stop 5 shows 9, 10 and 6 on every reel; the shells would give the bonus panel.
        SpinResultData result = MachineRig::Result({5, 5, 5, 5, 5}, 0.0, {}, {{10, 0, 5}, {10, 1, 5}, {10, 2, 5}});
        result.isScatterBonus = c.scatter ? 1 : 0;
        result.isBonusGame = c.bonus ? 1 : 0;
        ASSERT_TRUE(g.rig.SpinTo(result));
        // Three bonus symbols are listed as shells and still give no win item, whichever flag is
        // set.
        EXPECT_TRUE(PaylineTestAccess::WinItems(*g.rig.machine).empty());
        const auto& frames = PaylineTestAccess::FrameItems(*g.rig.machine);
        // Each of the five reels shows one 9 and one 10, so a framed kind gives five frames and a
        // result without a flag gives none.
        ASSERT_EQ(frames.size(), c.framed < 0 ? 0u : 5u);
        // Without win lines they stay on.
        g.rig.StepSeconds(1.5f);
        for (const auto& frame : frames) {
            EXPECT_EQ(frame->number, c.framed);
            EXPECT_EQ(frame->index, 1);
            EXPECT_TRUE(FrameBorderShown(*frame->Object()));
            // The animated icon is drawn smaller for the scatter (0.9) and the bonus symbol (0.7).
            const Engine::Transform* icon = frame->Object()->GetTransform().Find("MaskIcon/IconAnim");
            ASSERT_NE(icon, nullptr);
            const float scale = c.framed == 9 ? 0.9f : 0.7f;
            EXPECT_FLOAT_EQ(icon->LocalScale().x, scale);
            EXPECT_FLOAT_EQ(icon->LocalScale().y, scale);
        }
    }
}

TEST(PlitchKavritEznor, FeatureFramesBlinkWithTheFirstWinLine)
{
    CoinRig g;
    SpinResultWinInfoItem line;
    line.lineIndex = 0;
    line.winValue = 5.0;
    line.winnersIcons = {{6, 0, 6}, {6, 1, 6}, {6, 2, 6}};
    SpinResultData result = MachineRig::Result({5, 5, 5, 5, 5}, 5.0, {line});
    result.isScatterBonus = 1;
    ASSERT_TRUE(g.rig.SpinTo(result));
    const auto& frames = PaylineTestAccess::FrameItems(*g.rig.machine);
    ASSERT_EQ(std::count_if(frames.begin(), frames.end(), [](const auto& f) { return f->number == 9; }), 5);
    // The blink starts 1.2 s after the reels stop; through two passes the scatters' frames
    // go on and off with the line's.
    g.rig.StepSeconds(1.2f);
    bool seenOn = false, seenOff = false;
    // 24 steps of 0.25 s look at 6 s of blinking, four times a second.
    for (int i = 0; i < 24; ++i) {
        g.rig.StepSeconds(0.25f);
        // The first frame is the measure for all the others, so the next check makes sure that it
        // belongs to the line's symbol 6 and not to a scatter.
        const bool lineShown = FrameBorderShown(*frames.front()->Object());
        ASSERT_EQ(frames.front()->number, 6);
        for (const auto& frame : frames)
            EXPECT_EQ(FrameBorderShown(*frame->Object()), lineShown) << frame->number << " at " << i;
        (lineShown ? seenOn : seenOff) = true;
    }
    // Frames that never changed would agree with each other as well, so both states must have been
    // seen.
    EXPECT_TRUE(seenOn);
    EXPECT_TRUE(seenOff);
}

// Checks one delay of 1.2 s from both sides, 1.15 s and 1.25 s after the stop, for the two things
// that wait for it. With a win line the line itself is watched, without one the next bet.
TEST(PlitchKavritEznor, TheLinesAndTheAutospinStepStartOnePointTwoSecondsAfterTheReelsStop)
{
    struct Case {
        const char* name;
        bool winLine;
        // Seconds after the reels stopped.
        float at;
        // The line is shown (with a win line), the next spin has started (without one).
        bool started;
    };
    const Case cases[] = {{"no line yet just before", true, 1.15f, false},
                          {"the line shows once the time is crossed", true, 1.25f, true},
                          {"no autospin yet just before", false, 1.15f, false},
                          {"the autospin step runs once the time is crossed", false, 1.25f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoinRig g;
        g.rig.machine->autoSpin = true;
        std::vector<SpinResultWinInfoItem> lines;
        if (c.winLine) lines.push_back({0, 5.0, {{6, 0, 6}, {6, 1, 6}, {6, 2, 6}}});
        ASSERT_TRUE(g.rig.SpinTo(MachineRig::Result({3, 3, 3, 3, 3}, c.winLine ? 5.0 : 0.0, lines)));
        g.rig.StepSeconds(c.at);
        if (c.winLine) {
            const Engine::Transform* shown = g.rig.field->GetTransform().Find("Lines/Lines_0");
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->GetSceneObject().ActiveSelf(), c.started);
        } else {
            // Without a line the autospin step shows itself only by sending a bet, so a second bet
            // means that it has run.
            EXPECT_EQ(g.rig.betAmounts.size(), c.started ? 2u : 1u);
        }
    }
}

TEST(PlitchKavritEznor, TheSeriesTotalClosesByItsArtAndGivesPlayBackWithAutospinOffAndTheMusicBack)
{
    GameHud hud;
    ASSERT_TRUE(hud.Click(std::string(PAGE) + "Panel_Right/Button_StartSpin"));
    const SpinResultWinInfoItem line{3, 250.9, {{2, 0, 2}, {2, 1, 2}, {2, 2, 2}}};
    hud.Machine().HandleBetResponse(MachineRig::Result({2, 2, 2, 2, 2}, 250.9, {line}, {}, 990.0, 250.9));
    ASSERT_TRUE(hud.rig.StepUntilIdle());
    hud.StepSeconds(1.2f);
    // Builds the end of a series by hand: the free-game music loops, the background music is off
    // and autospin is on. Closing the popup has to undo all three.
    Tarvolim::Shell::SoundController::SoundParameters loop;
    loop.Loop = true;
    hud.sounds->PlaySound("FreeSpinBG", {}, loop);
    hud.sounds->StopSound("Background");
    hud.Machine().autoSpin = true;

    Tarvolim::Slots::IPopup* popup = nullptr;
    for (auto& p : hud.popups) {
        if (p->Name() == "WinnerPopup") popup = p.get();
    }
    // The name doesn't tell which factory made the popup, but its type does. The definition puts
    // its own factory ahead of the framework's, which uses the same name.
    ASSERT_NE(dynamic_cast<Tarvolim::Slots::AnimatedWinnerPopup*>(popup), nullptr);
    // The game steps its popups once a frame.
    hud.rig.engine.AddHook(Engine::FrameStage::Update, [popup] { popup->Update(); });
    popup->Show();
    EXPECT_TRUE(hud.Active("WinnerPopup"));
    // 250.9 reads as 250: the fraction is cut off, since rounding would give 251.
    EXPECT_EQ(hud.Text("WinnerPopup/Container/Text_Amount"), "250");
    EXPECT_EQ(hud.played.back(), "freegamewinnerpopup");
    EXPECT_EQ(hud.sounds->Find("FreeSpinBG"), nullptr);
    const auto* animator = hud.Object("WinnerPopup")->GetComponent<Engine::Animator>();
    ASSERT_NE(animator, nullptr);
    // Shown for 5 s, then the closing animation, whose end gives play back.
    hud.StepSeconds(4.95f);
    EXPECT_NE(Engine::AnimatorTestAccess::StateName(*animator), "Hide");
    hud.StepSeconds(0.1f);
    EXPECT_EQ(Engine::AnimatorTestAccess::StateName(*animator), "Hide");
    EXPECT_TRUE(hud.Active("WinnerPopup"));
    // Autospin is still on while the closing animation plays. It goes off, and play is given back,
    // only when that animation has ended and the popup is hidden.
    EXPECT_TRUE(hud.Machine().autoSpin);
    hud.StepSeconds(0.5f);
    EXPECT_FALSE(hud.Active("WinnerPopup"));
    EXPECT_FALSE(hud.Machine().autoSpin);
    EXPECT_EQ(hud.Machine().FreeSpinsMoney(), 0.0);
    const auto* music = hud.sounds->Find("Background");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->Parameters.Loop);
    EXPECT_FLOAT_EQ(music->Parameters.Volume, 1.0f);
    EXPECT_TRUE(hud.Interactable(std::string(PAGE) + "Panel_Right/Button_StartSpin"));
}

TEST(PlitchKavritEznor, TheReelsAndTheirWinFramesStayInViewUnderTheInfoPopup)
{
    GameRig g;
    const SpinResultWinInfoItem line{0, 20.0, {{3, 0, 3}, {3, 1, 3}, {3, 2, 3}}};
    ASSERT_TRUE(g.rig.SpinTo(MachineRig::Result({3, 3, 3, 3, 3}, 20.0, {line})));
    const std::vector<Engine::SceneObject*> frames = WinFrameObjects(*g.rig.machine);
    // Without this the loop at the end would pass on an empty list of frames.
    ASSERT_FALSE(frames.empty());
    // Raises the machine's own event, so its reaction is tested without a real info popup.
    g.rig.machine->OnGameInfoPopupShown.Raise(true);
    g.rig.Step();
    EXPECT_TRUE(g.rig.field->ActiveSelf());
    // Asks for the state in the hierarchy, because a hidden parent would take the frames out of
    // view while they themselves stayed active.
    for (Engine::SceneObject* frame : frames) EXPECT_TRUE(frame->ActiveInHierarchy());
}

// The three pages form a ring: one step back from page 1 leads to page 3, and one step on from
// there leads to page 1 again.
TEST(PlitchKavritEznor, TheInfoPopupsPagesTurnAsARingFromItsButtonAndButtonNext)
{
    GameHud hud;
    Tarvolim::Slots::GameInfoPopup& info = *hud.Popup<Tarvolim::Slots::GameInfoPopup>();
    info.Show();
    hud.Step();
    const std::string pages = "GameInfoPopup/ScrollView_Info/Viewport/Content/Page_";
    // The previous-page button is the popup's child "Button": before the first page, the last.
    ASSERT_TRUE(hud.Click("GameInfoPopup/Button"));
    EXPECT_TRUE(hud.Active(pages + "3"));
    EXPECT_FALSE(hud.Active(pages + "1"));
    EXPECT_FALSE(hud.Active(pages + "2"));
    ASSERT_TRUE(hud.Click("GameInfoPopup/Button_Next"));
    EXPECT_TRUE(hud.Active(pages + "1"));
    EXPECT_FALSE(hud.Active(pages + "2"));
    EXPECT_FALSE(hud.Active(pages + "3"));
}

TEST(PlitchKavritEznor, AFlaggedSpinsWinCountsIntoTheTotalAndOnlyAPendingFlagRefusesTheBuyButton)
{
    GameHud hud;
    const std::string total = std::string(PAGE) + "Panel_Bottom/LinesBlock/Image_TotalWin/Text_TotalWinValue";
    const std::string buy = std::string(PAGE) + "Button_Buy";
    auto& feature = FeatureOf<Tarvolim::Slots::ScatterBonusFeature>(hud.rig);
    ASSERT_TRUE(hud.Click(std::string(PAGE) + "Panel_Right/Button_StartSpin"));
    SpinResultData flagged = MachineRig::Result({3, 3, 3, 3, 3}, 20.0, {}, {}, 990.0, 20.0);
    flagged.isBonusGame = 1;
    hud.Machine().HandleBetResponse(flagged);
    ASSERT_TRUE(hud.rig.StepUntilIdle());
    ASSERT_TRUE(feature.isBonusGame);
    // The pending wheel refuses the buy button; its running series does not.
    hud.page.SetGeneralButtonsInteractablity(true);
    hud.Click(buy);
    EXPECT_TRUE(hud.rig.Requests(DataType::PurchasesPopup).empty());
    // The win counts up in 1 s, then on into the total in another.
    hud.StepSeconds(2.2f);
    EXPECT_EQ(hud.Text(total), "20.00") << "the wheel's trigger spin adds its win to the total";
    // Goes from a pending wheel to its running series by changing the flags alone, without turning
    // the wheel.
    feature.isBonusGame = false;
    feature.isBonusGameActive = true;
    hud.page.SetGeneralButtonsInteractablity(true);
    ASSERT_TRUE(hud.Click(buy));
    EXPECT_EQ(hud.rig.Requests(DataType::PurchasesPopup).size(), 1u) << "the cashier opens during the series";
}

TEST(PlitchKavritEznor, TheFreeGamesCountersAndPanelReplaceTheTitleDuringASeries)
{
    GameHud hud;
    const std::string header = std::string(PAGE) + "Panel_Header/";
    const std::string title = header + "Panel_SlotName";
    const std::string panel = std::string(PAGE) + "Panel_Freegames";
    const std::string total = panel + "/Panel_totalwin/Text_spinleft_value";
    const std::string round[] = {header + "FreeSpins", header + "Multiplier", panel};
    EXPECT_TRUE(hud.Active(title));
    for (const std::string& path : round) EXPECT_FALSE(hud.Active(path)) << path;

    // Setting the prize is enough to bring the series' header up; no spin is needed for it.
    FeatureOf<Tarvolim::Slots::ScatterBonusFeature>(hud.rig).SetBonusInfo(10, 8);
    EXPECT_FALSE(hud.Active(title));
    for (const std::string& path : round) EXPECT_TRUE(hud.Active(path)) << path;
    EXPECT_EQ(hud.Text(header + "FreeSpins/Text_Count"), "10");
    EXPECT_EQ(hud.Text(header + "Multiplier/Text_Count"), "8");

    // The series' last game: its total reads "0.00".
    ASSERT_NE(hud.Object(total), nullptr);
    // Writes a value first. The 0.00 below is then known to be a reset and not just the text that
    // was there from the start.
    hud.Object(total)->GetComponent<Engine::Text>()->text = "12.00";
    hud.Machine().OnFreeSpinsUpdated.Raise(0);
    EXPECT_EQ(hud.Text(total), "0.00");
    // 0 still belongs to the series, so the title comes back only with -1.
    hud.Machine().OnFreeSpinsUpdated.Raise(-1);
    EXPECT_TRUE(hud.Active(title));
    for (const std::string& path : round) EXPECT_FALSE(hud.Active(path)) << path;
}

TEST(PlitchKavritEznor, TheFreeSpinBackgroundAndLineMaskAreHiddenOnceBuiltAndStaySoThroughASeries)
{
    GameRig g(0);
    const auto shown = [&] {
        std::vector<bool> on;
        for (const char* name : {"Background_Freespin", "LinesMask_Freespin"})
            on.push_back(g.rig.field->GetTransform().Find(name)->GetSceneObject().ActiveSelf());
        return on;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{false, false}));
    ASSERT_TRUE(g.StartWheelSeries());
    // The trigger spin is answered and the first free game is waiting. PlayUntil raises this count
    // with each answer, so 2 means that the first free game has been answered too.
    std::size_t answered = 1;
    PlayUntil(
        g.rig, answered,
        [](std::size_t) {
            return MachineRig::Result({3, 3, 3, 3, 3});
        },
        [&] { return answered == 2 && !g.rig.machine->IsSpinning; });
    EXPECT_EQ(shown(), (std::vector<bool>{false, false}));
}

// The time runs from the building of the rig, so nothing may step it before the first check. 2.4 s
// is still within the definition's 2.5 s and 2.55 s is past it.
TEST(PlitchKavritEznor, TheLinesShownAtStartHideAfterTwoAndAHalfSeconds)
{
    GameRig g;
    Engine::Transform* line = g.rig.field->GetTransform().Find("Lines/Lines_1");
    ASSERT_NE(line, nullptr);
    g.rig.StepSeconds(2.4f);
    EXPECT_TRUE(line->GetSceneObject().ActiveSelf());
    g.rig.StepSeconds(0.15f);
    EXPECT_FALSE(line->GetSceneObject().ActiveSelf());
}

TEST(PlitchKavritEznor, TheWinCountsUpInItsOwnTextInASecondAndOnIntoTheTotalInAnother)
{
    GameHud hud;
    const std::string win = std::string(PAGE) + "Panel_Bottom/LinesBlock/Image_Win/Text_WinValue";
    const std::string total = std::string(PAGE) + "Panel_Bottom/LinesBlock/Image_TotalWin/Text_TotalWinValue";
    ASSERT_TRUE(hud.Click(std::string(PAGE) + "Panel_Right/Button_StartSpin"));
    hud.Machine().HandleBetResponse(MachineRig::Result({3, 3, 3, 3, 3}, 20.0, {}, {}, 990.0, 20.0));
    ASSERT_TRUE(hud.rig.StepUntilIdle());
    // -1 means not seen yet. Each moment is written only while it is still negative, so it keeps
    // the first frame on which its condition held.
    float upAt = -1.0f;
    float totalAt = -1.0f;
    // The coins sound with the counts: from the count's start to the total's end.
    float coinsFrom = -1.0f;
    float coinsUntil = -1.0f;
    // The sound may have begun on the frame that left the machine idle. That counts as time 0, and
    // the loop must not put a later time over it.
    if (hud.sounds->Find("Coins")) coinsFrom = 0.0f;
    for (float t = 0.0f; t < 3.0f; t += MachineRig::FRAME) {
        hud.Step();
        if (upAt < 0.0f && hud.Text(win) == "20") upAt = t;
        if (totalAt < 0.0f && hud.Text(total) == "20.00") totalAt = t;
        const bool coins = hud.sounds->Find("Coins") != nullptr;
        if (coins && coinsFrom < 0.0f) coinsFrom = t;
        if (!coins && coinsFrom >= 0.0f && coinsUntil < 0.0f) coinsUntil = t;
    }
    EXPECT_NEAR(upAt, 1.0f, 2 * MachineRig::FRAME) << "the win text counts up in 1 s";
    EXPECT_NEAR(totalAt, 2.0f, 2 * MachineRig::FRAME) << "then the total in another";
    EXPECT_EQ(coinsFrom, 0.0f) << "the coins sound starts with the count";
    EXPECT_NEAR(coinsUntil, totalAt, 2 * MachineRig::FRAME) << "and stops as the total's count ends";
}

TEST(PlitchKavritEznor, AutospinPressedWhileTheReelsTurnStaysOffAndTheAutospinAndInfoButtonsClick)
{
    GameHud hud;
    const std::string autospin = std::string(PAGE) + "Panel_Right/Button_AutoSpin";
    const auto clicks = [&] { return std::count(hud.played.begin(), hud.played.end(), "click"); };
    const auto autospinSounds = [&] {
        return std::count(hud.played.begin(), hud.played.end(), "startautospin") +
               std::count(hud.played.begin(), hud.played.end(), "stopautospin");
    };
    ASSERT_TRUE(hud.Click(std::string(PAGE) + "Panel_Right/Button_StartSpin"));
    hud.played.clear();
    // Enabled by hand, so that the press gets through although the reels are turning.
    hud.page.SetAutospinInteractability(true);
    ASSERT_TRUE(hud.Click(autospin));
    EXPECT_FALSE(hud.Machine().autoSpin) << "switched on during a spin, it goes off again";
    // Switching on and being switched off again each click once, hence two.
    EXPECT_EQ(clicks(), 2);
    hud.Machine().HandleBetResponse(MachineRig::Result({1, 2, 3, 4, 5}));
    ASSERT_TRUE(hud.rig.StepUntilIdle());
    // Lets the steps that follow a spin run out, so that the next press finds the machine idle.
    hud.StepSeconds(3.0f);
    hud.played.clear();
    hud.page.SetAutospinInteractability(true);
    ASSERT_TRUE(hud.Click(autospin));
    EXPECT_TRUE(hud.Machine().autoSpin) << "idle, it starts autospin";
    EXPECT_TRUE(hud.Machine().IsSpinning);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(autospinSounds(), 0);
    EXPECT_EQ(GameHud::Def().infoOpenSound, "Click");
    EXPECT_EQ(GameHud::Def().infoCloseSound, "Click");
}

TEST(PlitchKavritEznor, TheInfoButtonAndTheInfoPopupsButtonsEachClickAfterTheirAction)
{
    GameHud hud;
    ASSERT_NE(hud.Popup<Tarvolim::Slots::GameInfoPopup>(), nullptr);
    // The info button lies in the settings menu, which has to be opened before the first case can
    // press it.
    ASSERT_TRUE(hud.Click(std::string(PAGE) + "Button_Settings"));
    struct Case {
        std::string button;
        bool shownAfter;
    };
    const Case cases[] = {
        {std::string(PAGE) + "SettingsMenu/Button_Info", true},
        {"GameInfoPopup/Button_Next", true},
        {"GameInfoPopup/Button", true},
        {"GameInfoPopup/Button_Back", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Emptied before each press, so that the exact comparison below sees only what this one
        // button has played.
        hud.played.clear();
        ASSERT_TRUE(hud.Click(c.button));
        hud.Step();
        EXPECT_EQ(hud.played, (std::vector<std::string>{"click"})) << "the click and no info sound of its own";
        EXPECT_EQ(hud.Object("GameInfoPopup")->ActiveSelf(), c.shownAfter);
    }
}

// The bet's index picks the multiplier, and the pay is multiplied by it: 125 * 0.5 shows as 62.5,
// while 40 * 0.5 shows as 20 without a decimal part.
TEST(PlitchKavritEznor, ThePayTableShowsTheBetsMultiplierTimesThePayWithItsFraction)
{
    const std::string row = "GameInfoPopup/ScrollView_Info/Viewport/Content/Page_1/InfoTexts/Layer1/";
    struct Case {
        int betIndex;
        std::string five;
        std::string three;
    };
    // The multipliers 0.5, 1 and 2 of the bet indices; a five pays 125, a three 40.
    const Case cases[] = {{0, "62.5", "20"}, {1, "125", "40"}, {2, "250", "80"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.betIndex);
        GameHud hud;
        ASSERT_TRUE(hud.payTableSuccess);
        // Hands the server's answer straight to the stored callback. Symbol 0 pays 125 for five
        // and 40 for three, and the list of multipliers is in the order of the bet indices.
        hud.payTableSuccess(R"({"itemsRewards":[{"id":0,"type":0,"rewards":[{"count":5,"money":125},)"
                            R"({"count":3,"money":40}]}],"multipliers":[0.5,1,2]})");
        // The index is set before the popup is shown, because the texts are read right after Show
        // without another step.
        hud.Machine().currentBetIndex = c.betIndex;
        hud.Popup<Tarvolim::Slots::GameInfoPopup>()->Show();
        EXPECT_EQ(hud.Text(row + "5"), c.five);
        EXPECT_EQ(hud.Text(row + "3"), c.three);
    }
}

TEST(PlitchKavritEznor, BuiltReelsSetTheLobbysContainerBackToScaleOne)
{
    EXPECT_FLOAT_EQ(ContainerScaleAfterBuild(PlitchKavritEznorDef()), 1.0f);
}
