/*
 * Drives the real UI manager's popups over the lobby scene and checks what a player would see. A
 * test draws a popup with its data wrapped in std::any, then reads or taps widgets by scene path.
 * Game events are played by raising progress or ending a game on the games fake, and their effects
 * are read back from the fixture's calls list. The last fixture uses the assembled manager and
 * games service, so there the loading popup is driven through the game bridge.
 */
#include "LobbyUiTestSupport.h"

#include "lobby/core/games/GamesManager.h"
#include "lobby/ui/popups/GeneralPopups.h"

#include "bridge/GameHolderTool.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::Testing;

namespace {

// The loaded part is the size times the percent, to two places and without trailing zeros: 37% of
// 12.5 is 4.625 and reads 4.63, 50% of 3 reads 1.5mb/3mb. At 100 both progress lines go and only
// the heading stays.
TEST(LoadingPopupText, ShowsThePercentAndTheLoadedPartOfTheSize)
{
    struct Case {
        int progress;
        double size;
        std::string expected;
    } cases[] = {
        {37, 12.5, "<size=74>Please wait</size>\nDownloading updates... 37%\n4.63mb/12.5mb"},
        {0, 12.5, "<size=74>Please wait</size>\nDownloading updates... 0%\n0mb/12.5mb"},
        {50, 3.0, "<size=74>Please wait</size>\nDownloading updates... 50%\n1.5mb/3mb"},
        {99, 10.0, "<size=74>Please wait</size>\nDownloading updates... 99%\n9.9mb/10mb"},
        {100, 12.5, "<size=74>Please wait</size>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadingPopup::ProgressText(c.progress, c.size), c.expected) << c.progress;
    }
}

class PopupTest : public LobbyUiFixture {
protected:
    void SetUp() override { Start(); }
    const std::string loading = std::string(FRONT) + "LoadingPopup(Clone)";
    // Built from loading, which must stay declared above it: members are initialised in
    // declaration order.
    const std::string cancel = loading + "/Image_Background/Image_Background/Button_Cancel";
    const std::string info = std::string(FRONT) + "InfoPopup(Clone)";
    const std::string banner = std::string(FRONT) + "GameInfoPopup(Clone)";
};

TEST_F(PopupTest, TheLoadingPopupFollowsAGameDownloadUntilItIsHidden)
{
    // The bool asks for the cancel key. Drawn this way the popup opens with the checking text and
    // follows the progress raised on games.
    uiManager->DrawPopup<LoadingPopup>(std::any(true));
    EXPECT_TRUE(Shown(cancel));
    EXPECT_EQ(TextOf(loading + "/Text_Content"), "<size=74>Please wait</size>\nChecking for updates...");
    games->progress.Raise(37, 12.5);
    EXPECT_EQ(TextOf(loading + "/Text_Content"),
              "<size=74>Please wait</size>\nDownloading updates... 37%\n4.63mb/12.5mb");
    // Drawn plain while still up: the cancel key stays.
    uiManager->DrawPopup<LoadingPopup>(std::any(false));
    EXPECT_TRUE(Shown(cancel));
    uiManager->HidePopup<LoadingPopup>();
    EXPECT_FALSE(Shown(loading));
    // Raised while the popup is hidden. If it were still listening, the next plain draw could show
    // 80% and 10mb/12.5mb instead of the bare heading.
    games->progress.Raise(80, 12.5);
    uiManager->DrawPopup<LoadingPopup>(std::any(false));
    EXPECT_EQ(TextOf(loading + "/Text_Content"), "<size=74>Please wait</size>") << "no longer listening";
    EXPECT_FALSE(Shown(cancel));
}

TEST_F(PopupTest, CancellingADownloadDisposesTheGameAndHidesThePopup)
{
    uiManager->DrawPopup<LoadingPopup>(std::any(true));
    Click(cancel);
    EXPECT_FALSE(Shown(loading));
    ASSERT_GE(calls.size(), 2u);
    // The second search starts where this one ends, so the order counts: the game must be ended
    // after the bridge hears of the failed loading. Other calls may stand between.
    auto failed = std::find(calls.begin(), calls.end(), "bridge.GameLoadingFailed true");
    ASSERT_NE(failed, calls.end());
    EXPECT_NE(std::find(failed, calls.end(), "games.EndOfGame"), calls.end());
}

TEST_F(PopupTest, TheInfoPopupShownWithoutDataRepeatsItsLastMessageAndAction)
{
    // The popup keeps its action after it is hidden, so this local, captured by reference, has to
    // outlive each later tap: 1 after the first, 2 after the repeat.
    int ran = 0;
    uiManager->DrawPopup<InfoPopup>(std::any(InformationPopupData{"Saved", "FINE", [&ran] { ++ran; }}));
    EXPECT_EQ(TextOf(info + "/Text_Info"), "Saved");
    EXPECT_EQ(TextOf(info + "/Button_Ok/Text"), "FINE");
    Click(info + "/Button_Ok");
    EXPECT_FALSE(Shown(info));
    EXPECT_EQ(ran, 1);
    uiManager->DrawPopup<InfoPopup>();
    EXPECT_EQ(TextOf(info + "/Text_Info"), "Saved");
    Click(info + "/Button_Ok");
    EXPECT_EQ(ran, 2);

    // A null action is allowed and replaces the stored one together with the words, so the next
    // two taps leave the count at 2.
    uiManager->DrawPopup<InfoPopup>(std::any(InformationPopupData{"Transaction failed", "OK", nullptr}));
    Click(info + "/Button_Ok");
    uiManager->DrawPopup<InfoPopup>();
    EXPECT_EQ(TextOf(info + "/Text_Info"), "Transaction failed");
    Click(info + "/Button_Ok");
    EXPECT_EQ(ran, 2);
}

// A notice drawn while another stands waits its turn: the one the player sees keeps its words and
// its key's action (a list asked again, a sign-out), and each comes in the order drawn; the same
// words drawn twice come once.
TEST_F(PopupTest, ANoticeDrawnOverAnotherWaitsItsTurnAndEachKeepsItsAction)
{
    std::vector<std::string> ran;
    auto notice = [&](const char* words) {
        // The action outlives this call, so it copies the words pointer, which refers to a string
        // literal, and takes only ran by reference.
        uiManager->DrawPopup<InfoPopup>(
            std::any(InformationPopupData{words, "OK", [&ran, words] { ran.emplace_back(words); }}));
    };
    notice("Client has disconnected from server");
    notice("The balance could not be read.");
    notice("The balance could not be read.");
    notice("Transaction failed");
    // Four notices were drawn but three come up, as the repeated words were already waiting. Each
    // tap runs the action of the notice on screen and makes room for the next, so the last entry
    // of ran must match the words just read.
    for (const char* words :
         {"Client has disconnected from server", "The balance could not be read.", "Transaction failed"}) {
        ASSERT_TRUE(Shown(info));
        EXPECT_EQ(TextOf(info + "/Text_Info"), words);
        Click(info + "/Button_Ok");
        ASSERT_FALSE(ran.empty());
        EXPECT_EQ(ran.back(), words);
    }
    EXPECT_FALSE(Shown(info));
    EXPECT_EQ(ran.size(), 3u);
    // A login's end forgets what waited.
    notice("Client has disconnected from server");
    notice("Transaction failed");
    // Drops both the notice on screen and the one waiting behind it. The notice drawn next is
    // therefore alone, and a single tap leaves nothing shown.
    uiManager->HideSessionPopups();
    notice("The balance could not be read.");
    Click(info + "/Button_Ok");
    EXPECT_FALSE(Shown(info));
}

TEST_F(PopupTest, TheInfoPopupStaysInItsPlaceUnlessDrawnWithTheMainPriority)
{
    uiManager->DrawPopup<InfoPopup>(std::any(InformationPopupData{"Transaction failed", "OK", nullptr}));
    Engine::Transform& popup = Find(info).GetTransform();
    const std::size_t last = popup.Parent()->ChildCount() - 1;
    const std::size_t own = popup.GetSiblingIndex();
    // Without this the index check at the end would prove nothing: a popup that already stood last
    // would pass without being moved.
    ASSERT_LT(own, last) << "popups made after it stand over it";
    Click(info + "/Button_Ok");
    uiManager->DrawPopup<InfoPopup>(
        std::any(InformationPopupData{"Client has disconnected from server", "OK", nullptr}), true);
    EXPECT_EQ(popup.GetSiblingIndex(), last) << "over every other popup of its canvas";
    EXPECT_TRUE(Shown(info));
}

TEST_F(PopupTest, TheBannerShowsTheKindsPanelAndTheVersions)
{
    // The kind picks the panel: FreeSpin uses Panel_FreeGame, while the data below, which names no
    // kind, uses Panel_GameInfo. There the third value swaps the action text for the login-failed
    // panel.
    uiManager->DrawPopup<GameInfoPopup>(
        std::any(GameInformationPopupData{"FREE GAMES 3", false, false, Common::GameInfoType::FreeSpin}));
    EXPECT_FALSE(Shown(banner + "/Panel_GameInfo"));
    EXPECT_TRUE(Shown(banner + "/Panel_FreeGame"));
    EXPECT_EQ(TextOf(banner + "/Panel_FreeGame/Text_CurrentAction"), "FREE GAMES 3");
    uiManager->DrawPopup<GameInfoPopup>(std::any(GameInformationPopupData{"Bad code", false, true}));
    EXPECT_TRUE(Shown(banner + "/Panel_GameInfo/Panel_LoginFailed"));
    EXPECT_FALSE(Shown(banner + "/Panel_GameInfo/Text_CurrentAction"));
    EXPECT_FALSE(Shown(banner + "/Panel_FreeGame"));
    EXPECT_EQ(TextOf(banner + "/Panel_GameInfo/Text_ClientVersion"), "Client Version: 1.0.0");
    EXPECT_EQ(TextOf(banner + "/Panel_GameInfo/Text_ProtocolVersion"), "Protocol Version: 1.0.0");
    // Data of another type only shows the banner as it was.
    uiManager->DrawPopup<GameInfoPopup>(std::any(42));
    EXPECT_TRUE(Shown(banner + "/Panel_GameInfo/Panel_LoginFailed"));
}

TEST_F(PopupTest, AGamesFreeGamesBannerEndsWithTheGameAndTheLobbysOwnBannersStay)
{
    struct Case {
        GameInformationPopupData data;
        bool staysShown;
    } cases[] = {
        {{"FREE GAME 3 OF 15", false, false, Common::GameInfoType::FreeSpin}, false},
        {{"THE CONNECTION TO THE SERVER HAS BEEN LOST\nRECONNECT IN 7", false, false, Common::GameInfoType::Default},
         true},
        {{"Bad code", false, true, Common::GameInfoType::Default}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.description);
        uiManager->DrawPopup<GameInfoPopup>(std::any(c.data));
        ASSERT_TRUE(Shown(banner));
        games->EndOfGame();
        EXPECT_EQ(Shown(banner), c.staysShown);
        // Puts away the banners that stayed, so the next case and the check after the loop start
        // with none up.
        uiManager->HidePopup<GameInfoPopup>();
    }
    // A game that ends with no banner up shows none.
    games->EndOfGame();
    EXPECT_FALSE(Shown(banner));
}

TEST_F(PopupTest, ABlockingBannerOrTheBlockerTakesTheKeysUnderIt)
{
    // CanClick makes a real tap, so each true answer also presses the 1 key; nothing here reads
    // the field.
    const std::string key = std::string(KEYPAD) + "Button_1";
    uiManager->DrawPopup<GameInfoPopup>(std::any(GameInformationPopupData{"WAIT", true}));
    EXPECT_FALSE(CanClick(key));
    uiManager->DrawPopup<GameInfoPopup>(std::any(GameInformationPopupData{"WAIT", false}));
    EXPECT_TRUE(CanClick(key));
    uiManager->DrawPopup<BlockerPopup>();
    EXPECT_FALSE(CanClick(key));
    uiManager->HidePopup<BlockerPopup>();
    EXPECT_TRUE(CanClick(key));
}

// The lobby as the program assembles it: the interface library's manager through
// UseLobbyUi and the registry's own games service with its bridge host.
class AssembledLobbyTest : public LobbyUiFixture {
protected:
    AssembledLobbyTest()
    {
        // Takes the place of the UI manager registered by the base constructor, so it has to run
        // before SetUp loads the scene and the services are created.
        UseLobbyUi(environment);
        environment.services.Set<IGamesManager>(
            [](const LobbyContext& c) { return std::make_unique<GamesManager>(c); });
        bridge = Common::GameHolderTool::GameActionEvent().Connect([this](Common::EventType e) { heard.push_back(e); });
    }
    void SetUp() override
    {
        // Start does not fit here: it asserts uiManager, which the fixture's own factory fills
        // through Keep, and that factory has been replaced. The pointer is fetched from the
        // running client instead.
        engine.Scenes().LoadSceneAsync("Scenes/Menu", Engine::LoadSceneMode::Single);
        engine.StepFrames(3);
        uiManager = dynamic_cast<UIManager*>(&GameClient::Get<IUIManager>());
        ASSERT_NE(uiManager, nullptr);
    }
    const std::string loading = std::string(FRONT) + "LoadingPopup(Clone)";
    std::vector<Common::EventType> heard;
    // Declared after heard and so destroyed before it: the handler writes to that vector.
    Engine::ScopedConnection bridge;
};

TEST_F(AssembledLobbyTest, AGamesProgressReachesTheLoadingPopupAndItsCancelDisposesTheGame)
{
    uiManager->DrawPopup<LoadingPopup>(std::any(true));
    Common::GameHolderTool::ThrowGameActionEvent(Common::EventType::GameLoadingProgress, Common::Payload{37.4f});
    EXPECT_EQ(TextOf(loading + "/Text_Content"), "<size=74>Please wait</size>\nDownloading updates... 37%\n0mb/0mb")
        << "no game started: the size is unknown";
    Click(loading + "/Image_Background/Image_Background/Button_Cancel");
    // The whole list is compared: the progress thrown above is not heard on this event, and the
    // cancel key sends ForceDispose once.
    EXPECT_EQ(heard, std::vector<Common::EventType>{Common::EventType::ForceDispose});
    EXPECT_NE(std::find(calls.begin(), calls.end(), "bridge.GameLoadingFailed true"), calls.end());
    EXPECT_FALSE(Shown(loading));
}

} // namespace
