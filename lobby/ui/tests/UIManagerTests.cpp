/*
 * Checks how the interface manager fits its canvases to the screen, swaps pages, stacks popups and
 * builds views on demand. Most tests start the lobby with the fixture's fake services, act through
 * the manager or raise a service event, then look up scene objects by path. Resizes and stacking
 * take effect during a frame, so such tests step the engine before they look. Showing, building
 * and drawing are told apart: a view may exist while hidden, and a shown popup may be transparent
 * and deaf to taps.
 */
#include "LobbyUiTestSupport.h"

#include "lobby/core/services/IAppStateManager.h"
#include "lobby/ui/pages/AutorizationPage.h"
#include "lobby/ui/pages/PrivacyPolicyPage.h"
#include "lobby/ui/pages/SceneLobbyPage.h"
#include "lobby/ui/popups/CashierPopups.h"
#include "lobby/ui/popups/GeneralPopups.h"
#include "lobby/ui/popups/InboxPopups.h"

#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::Testing;

namespace {

TEST(CanvasMatchWeight, FollowsTheAspectRatio)
{
    struct Case {
        int width, height;
        float weight;
    } cases[] = {
        {1024, 768, 0.3436f}, {1280, 800, 0.5f},  {1920, 1200, 0.5f}, {1680, 1000, 0.62f},
        {1920, 1080, 0.7667f}, {1000, 1000, 0.5077f}, {2160, 1080, 1.1f}, {2340, 1080, 1.35f},
    };
    for (const Case& c : cases) {
        // The table is rounded to four decimals, hence the tolerance.
        EXPECT_NEAR(CanvasMatchWeight(static_cast<float>(c.width), static_cast<float>(c.height)), c.weight, 1e-4f)
            << c.width << "x" << c.height;
    }
}

class UIManagerTest : public LobbyUiFixture {
protected:
    void SetUp() override { Start(); }
    // The named canvas must carry a CanvasScaler, as the component is dereferenced directly.
    float Weight(const std::string& canvas)
    {
        return Find(canvas).GetComponent<Engine::CanvasScaler>()->matchWidthOrHeight;
    }
    // Setting the size alone changes nothing on the canvases; the frame that follows lets the
    // manager notice it.
    void Resize(int width, int height)
    {
        engine.GetPlatform().GetScreen().SetSize(width, height);
        engine.Step(1.0f / 60.0f);
    }
    bool Warning() { return Shown(std::string(FRONT) + "ScreenResolutionPopup(Clone)"); }
};

TEST_F(UIManagerTest, TheFirstFrameFitsAllThreeCanvasesAndAResizeFitsThemAgain)
{
    for (const char* canvas : {"Canvas", "CanvasPopupsBack", "CanvasPopupsFront"}) {
        // No resize has happened yet, so this is the weight of the fixture's own screen, equal to
        // the 1920x1080 row of the table above.
        EXPECT_NEAR(Weight(canvas), 0.7667f, 1e-4f) << canvas;
    }
    Resize(2340, 1080);
    for (const char* canvas : {"Canvas", "CanvasPopupsBack", "CanvasPopupsFront"}) {
        EXPECT_NEAR(Weight(canvas), 1.35f, 1e-4f) << canvas;
    }
}

TEST_F(UIManagerTest, TheResolutionWarningShowsBelowAspect1249AndStaysInFront)
{
    EXPECT_FALSE(Warning());
    // The limit itself still counts as wide enough: 1249/1000 is 1.249 and stays quiet, while
    // 12489/10000 is 1.2489 and warns. The large second size is there to get so close with whole
    // pixels.
    Resize(1249, 1000);
    EXPECT_FALSE(Warning()) << "1.249 is wide enough";
    Resize(12489, 10000);
    EXPECT_TRUE(Warning());
    // Another popup drawn over it: the warning moves back in front on the next frame.
    uiManager->DrawPopup<GameInfoPopup>(std::any(GameInformationPopupData{"x"}), true);
    engine.Step(1.0f / 60.0f);
    Engine::Transform& front = Find("CanvasPopupsFront").GetTransform();
    // The last sibling is drawn on top. Addresses are compared, so it must be the very same object
    // and not just one of the same name.
    EXPECT_EQ(&front.GetChild(front.ChildCount() - 1)->GetSceneObject(), &Find(std::string(FRONT) + "ScreenResolutionPopup(Clone)"));
    Resize(1920, 1080);
    EXPECT_FALSE(Warning());
}

TEST_F(UIManagerTest, AResizeDuringAGameAsksTheBridgeToRefitTheGame)
{
    Resize(1280, 800);
    // The first resize happens in the lobby and must not reach the bridge, so the single call
    // counted below belongs to the resize during the game.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "bridge.CheckForChangedScreenSize"), 0);
    GameClient::Get<IAppStateManager>().SetAppState(AppState::GAME);
    Resize(1920, 1080);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "bridge.CheckForChangedScreenSize"), 1);
}

TEST_F(UIManagerTest, PagesAreFoundByTypeAndTheCurrentOneIsReplaced)
{
    EXPECT_EQ(uiManager->CurrentPage(), uiManager->Page<AutorizationPage>());
    uiManager->SetPage<PrivacyPolicyPage>();
    EXPECT_FALSE(Shown(LOGIN));
    EXPECT_TRUE(Shown(PRIVACY));
    uiManager->HidePage<PrivacyPolicyPage>();
    // Hiding the current page leaves no current page; the one before it does not come back by
    // itself.
    EXPECT_EQ(uiManager->CurrentPage(), nullptr);
    EXPECT_FALSE(Shown(PRIVACY));
    uiManager->SetPage<AutorizationPage>();
    EXPECT_TRUE(Shown(LOGIN));
    // Setting the current page again runs its show again: the later banner.
    uiManager->SetPage<AutorizationPage>();
    EXPECT_TRUE(Shown(LOGIN));
    EXPECT_EQ(TextOf(std::string(FRONT) + "GameInfoPopup(Clone)/Panel_GameInfo/Text_CurrentAction"), "LOGGED OFF");
}

// The lost connection's countdown lies where the transfer question has its words and keys: while
// it stands the question stays open but draws nothing and takes no tap, drawn before the banner
// or after it; however the banner goes, the question is drawn again with its keys as they were.
// The banner's other lines (a game's free games, the sign-in page's) veil nothing.
TEST_F(UIManagerTest, APopupUnderTheLostConnectionsBannerGivesWayWhileItStandsAndComesBackAsItWas)
{
    const std::string question = std::string(FRONT) + "PurchaseTimePopup(Clone)";
    // Alpha is read through the groups above the button, because Shown stays true for a popup that
    // is open but veiled.
    const auto drawn = [&] { return Engine::GroupAlpha(Find(question + "/Button_Yes")) > 0.99f; };
    const auto takesTaps = [&] {
        return Find(question + "/Button_Yes").GetComponent<Engine::Button>()->IsInteractable();
    };
    const auto banner = [&](Common::GameInfoType kind) {
        uiManager->DrawPopup<GameInfoPopup>(std::any(GameInformationPopupData{
            "THE CONNECTION TO THE SERVER HAS BEEN LOST\nRECONNECT IN 10", true, false, kind, true}));
    };
    struct Case {
        const char* name;
        bool questionFirst;
        std::function<void()> bannerGoes;
    };
    // The last two cases do not hide the banner but draw it again with other data. The veil must
    // therefore follow what the banner says and not merely whether it is open.
    const std::vector<Case> cases = {
        {"drawn before, the banner hidden", true, [&] { uiManager->HidePopup<GameInfoPopup>(); }},
        {"drawn after, the banner hidden", false, [&] { uiManager->HidePopup<GameInfoPopup>(); }},
        {"the banner turned to the free games", true, [&] { banner(Common::GameInfoType::FreeSpin); }},
        {"the banner turned to the sign-in line", true,
         [&] { uiManager->DrawPopup<GameInfoPopup>(std::any(GameInformationPopupData{"CONNECTED TO SERVER"})); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The question is drawn exactly once per pass, before or after the banner, so the veil has
        // to work on a popup already open and on one that opens under it.
        if (c.questionFirst) uiManager->DrawPopup<PurchaseTimePopup>();
        banner(Common::GameInfoType::Default);
        if (!c.questionFirst) uiManager->DrawPopup<PurchaseTimePopup>();
        engine.Step(1.0f / 60.0f);
        EXPECT_TRUE(Shown(question)) << "the banner closed the question";
        EXPECT_FALSE(drawn());
        EXPECT_FALSE(takesTaps());
        c.bannerGoes();
        engine.Step(1.0f / 60.0f);
        EXPECT_TRUE(Shown(question));
        EXPECT_TRUE(drawn());
        EXPECT_TRUE(takesTaps());
        // Both popups are closed, so the next pass starts without a question or a banner left from
        // this one.
        uiManager->HidePopup<PurchaseTimePopup>();
        uiManager->HidePopup<GameInfoPopup>();
    }
    // A free-games banner veils nothing; a sign-out takes the banner and the veil with it.
    banner(Common::GameInfoType::FreeSpin);
    uiManager->DrawPopup<PurchaseTimePopup>();
    // From here on no frames are stepped: veiling and unveiling must already hold when the draw
    // call returns.
    EXPECT_TRUE(drawn());
    banner(Common::GameInfoType::Default);
    EXPECT_FALSE(drawn());
    // If the veil outlived the banner, the question drawn next would stay invisible and
    // untappable.
    uiManager->HideSessionPopups();
    uiManager->DrawPopup<PurchaseTimePopup>();
    EXPECT_TRUE(drawn());
    EXPECT_TRUE(takesTaps());
}

TEST_F(UIManagerTest, AViewIsBuiltWhenFirstNeededAndStacksWhereItWasRegistered)
{
    // Inactive objects are included, so this tells a view that was built and hidden from one that
    // was not built, which Shown cannot do.
    auto built = [this](const std::string& path) {
        return engine.Scenes().FindObjectIncludingInactive(path) != nullptr;
    };
    EXPECT_TRUE(built("Canvas/LoginPage(Clone)"));
    EXPECT_FALSE(built("Canvas/SceneLobbyPage(Clone)")) << "the lobby page waits until it is needed";
    EXPECT_FALSE(built(std::string(FRONT) + "InboxPopup(Clone)"));
    uiManager->HidePopup<InboxPopup>();
    EXPECT_FALSE(built(std::string(FRONT) + "InboxPopup(Clone)")) << "hiding a view never built builds nothing";

    // Built after a popup registered later than itself, a popup still stacks below that one.
    uiManager->DrawPopup<BlockerPopup>();
    uiManager->DrawPopup<InfoPopup>(std::any(InformationPopupData{"x", "OK", nullptr}));
    ASSERT_TRUE(Shown(std::string(FRONT) + "InfoPopup(Clone)"));
    ASSERT_TRUE(Shown(std::string(FRONT) + "BlockerPopup(Clone)"));
    // A lower sibling index is drawn underneath. The info popup is built second yet must come
    // first, so the order follows registration and not building.
    EXPECT_LT(Find(std::string(FRONT) + "InfoPopup(Clone)").GetTransform().GetSiblingIndex(),
              Find(std::string(FRONT) + "BlockerPopup(Clone)").GetTransform().GetSiblingIndex());

    // Handed out by type, a view is built.
    ASSERT_NE(uiManager->Popup<InboxPopup>(), nullptr);
    EXPECT_TRUE(built(std::string(FRONT) + "InboxPopup(Clone)"));
    // Asking for a view by type builds it but must not open it.
    EXPECT_FALSE(Shown(std::string(FRONT) + "InboxPopup(Clone)"));
}

TEST_F(UIManagerTest, AServerEventReachesAPageThatWasNeverShown)
{
    MiniGameInfo game;
    game.gameID = "82";
    game.gameName = "Game 82";
    game.Enabled = true;
    games->games = {game};
    games->supported = {82};
    // Raised while the lobby page does not exist yet. The tile found later shows that the list was
    // not lost with the event.
    games->listUpdated.Raise();
    engine.StepFrames(3);
    uiManager->SetPage<SceneLobbyPage>(false);
    ASSERT_TRUE(Shown("Canvas/SceneLobbyPage(Clone)"));
    ASSERT_EQ(LobbyTiles().size(), 1u);
    EXPECT_EQ(TileName(*LobbyTiles()[0]), "Game 82");
}

TEST_F(UIManagerTest, AnEventAfterTheManagerIsDisposedBuildsNothing)
{
    // Raising the event afterwards must neither reach the disposed manager nor bring the lobby
    // page into being.
    uiManager->Dispose();
    games->listUpdated.Raise();
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(engine.Scenes().FindObjectIncludingInactive("Canvas/SceneLobbyPage(Clone)"), nullptr);
}

TEST_F(UIManagerTest, AViewThatIsNotRegisteredIsAnErrorInTheLogAndNothingElse)
{
    // Declared without a body, which is enough because the manager's templates need just the
    // type's identity.
    class Unknown;
    Engine::LogCapture log;
    uiManager->DrawPopup<Unknown>();
    uiManager->SetPage<Unknown>();
    uiManager->HidePopup<Unknown>();
    // Three calls give two errors, so one of them passes without an error entry. The login page
    // still showing means a failed SetPage does not take the current page away.
    EXPECT_EQ(LogCount(log, Engine::LogLevel::Error), 2);
    EXPECT_TRUE(Shown(LOGIN));
}

} // namespace
