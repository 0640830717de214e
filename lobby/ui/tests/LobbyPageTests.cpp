/*
 * Tests the lobby page as a signed-in player sees it: game tiles, page turns, swipes, downloads,
 * logout, balances, jackpots, the inbox badge and the menu. SetUp walks through the keypad and the
 * privacy page, so each LobbyPageTest starts on the lobby. The tests then change the services'
 * data, raise the matching event and read the scene, stepping the engine where the page needs
 * frames. SetGames does this for the tile list, and the helpers after it read page positions or
 * inject pointer input.
 */
#include "LobbyUiTestSupport.h"

#include "lobby/core/services/IAppStateManager.h"
#include "lobby/ui/pages/SceneLobbyPage.h"
#include "lobby/ui/popups/GeneralPopups.h"

#include "engine/input/Input.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::Testing;

namespace {

// Entries are the balance times 100 cut towards zero: 12.345 gives 1234 and -1.239 gives -123.
TEST(LobbyTexts, EntriesTruncateTheWinBalanceHasTwoDecimalsTheLoginTimeIsTwelveHour)
{
    EXPECT_EQ(LobbyTexts::Entries(12.345), "1234");
    EXPECT_EQ(LobbyTexts::Entries(0.29), "28") << "0.29 * 100 is just below 29";
    EXPECT_EQ(LobbyTexts::Entries(-1.239), "-123");
    EXPECT_EQ(LobbyTexts::WinBalance(3), "3.00");
    EXPECT_EQ(LobbyTexts::WinBalance(1234.5), "1234.50");
    // Values such as 100.035 have no exact binary form, so plain two-decimal formatting could fall
    // to either side.
    EXPECT_EQ(LobbyTexts::WinBalance(100.035), "100.04") << "a third decimal of 5 goes up";
    EXPECT_EQ(LobbyTexts::WinBalance(100.015), "100.02");
    EXPECT_EQ(LobbyTexts::LoginTime(14, 5, 9), "02:05:09");
    // Midnight and noon both show 12, while 14 shows 02.
    EXPECT_EQ(LobbyTexts::LoginTime(0, 0, 0), "12:00:00");
    EXPECT_EQ(LobbyTexts::LoginTime(12, 30, 0), "12:30:00");
}

const std::string LOBBY = "Canvas/SceneLobbyPage(Clone)/";

class LobbyPageTest : public LobbyUiFixture {
protected:
    void SetUp() override
    {
        Start();
        // Through the keypad and the privacy page, as a player comes in.
        Click(std::string(KEYPAD) + "Button_1");
        Click(std::string(KEYPAD) + "Button_OK");
        player->logined.Raise();
        engine.Step(1.0f / 60.0f);
        Click(std::string(PRIVACY) + "Panel_Bottom/Button_Ok");
    }

    static MiniGameInfo Game(int id, bool enabled = true, GameCategory category = GameCategory::SLOTS)
    {
        MiniGameInfo info;
        // The id must be numeric text, since SetGames parses it with std::stoi, which throws when
        // it finds no number.
        info.gameID = std::to_string(id);
        info.gameName = "Game " + std::to_string(id);
        info.Enabled = enabled;
        info.category = category;
        return info;
    }
    void SetGames(std::vector<MiniGameInfo> list)
    {
        games->games = std::move(list);
        // Supported ids are only added, so those of earlier calls stay; a test that needs an
        // unsupported game assigns the list itself.
        for (const auto& g : games->games) games->supported.push_back(std::stoi(g.gameID));
        games->listUpdated.Raise();
        // Gives the page a few frames to take in the new list before tiles are read.
        engine.StepFrames(3);
    }
    void SetGames(int count)
    {
        std::vector<MiniGameInfo> list;
        // Ids count down from 82, so 22 games are 82 to 61.
        for (int i = 0; i < count; ++i) list.push_back(Game(82 - i));
        SetGames(list);
    }
    void Settle() { engine.StepFrames(90); }
    bool ArrowsInteractable()
    {
        return Find(LOBBY + "Panel_Bottom/Button_RightArrow").GetComponent<Engine::Button>()->Interactable() &&
               Find(LOBBY + "Panel_Bottom/Button_LeftArrow").GetComponent<Engine::Button>()->Interactable();
    }
    std::vector<float> PageXs()
    {
        std::vector<float> xs;
        for (const Engine::SceneObject* p : LobbyPages()) xs.push_back(p->GetTransform().LocalPosition().x);
        return xs;
    }
    // No page moves over the next frame.
    bool PagesStandStill()
    {
        // The check itself moves time on by one frame. The floats are compared exactly, so even a
        // tiny movement counts.
        const std::vector<float> before = PageXs();
        engine.Step(1.0f / 60.0f);
        return PageXs() == before;
    }
    // The page whose rest position is the viewport's centre.
    int VisiblePage()
    {
        // Pages count from 1; 0 means that none is within half a unit of the centre, as in the
        // middle of a turn.
        auto xs = PageXs();
        for (std::size_t i = 0; i < xs.size(); ++i) {
            if (std::fabs(xs[i]) < 0.5f) return static_cast<int>(i) + 1;
        }
        return 0;
    }
    Engine::Vector2 TileCentre(std::size_t index)
    {
        return LobbyTiles().at(index)->GetComponent<Engine::RectTransform>()->WorldCenter();
    }
    // A press at `from`, one move of `dx` pixels and a release there.
    void Swipe(Engine::Vector2 from, float dx)
    {
        // Press, move and release each get a frame of their own, so the UI sees three separate
        // states. A negative dx moves left and leads to the next page.
        Engine::Input& input = engine.GetInput();
        input.InjectPointerPosition(from);
        input.InjectMouseButton(0, true);
        engine.Step(1.0f / 60.0f);
        input.InjectPointerPosition({from.x + dx, from.y});
        engine.Step(1.0f / 60.0f);
        input.InjectMouseButton(0, false);
        engine.Step(1.0f / 60.0f);
    }
    int Count(const std::string& call) { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

TEST_F(LobbyPageTest, TilesFollowTheDisplayOrderWithTheirMarks)
{
    ASSERT_TRUE(Shown(LOBBY));
    // The list is handed over out of order. The display order isn't numeric either: 3 and 5 stand
    // between 37 and 32, and 90 comes last.
    SetGames({Game(32), Game(3), Game(37), Game(90), Game(82), Game(38, true, GameCategory::KENO),
              Game(5, true, GameCategory::FISH)});
    std::vector<std::string> order;
    for (const Engine::SceneObject* tile : LobbyTiles()) order.push_back(TileName(*tile));
    EXPECT_EQ(order,
              (std::vector<std::string>{"Game 82", "Game 38", "Game 37", "Game 3", "Game 5", "Game 32", "Game 90"}));
    auto shown = [&](std::size_t i, const char* child) {
        return LobbyTiles().at(i)->GetTransform().Find(child)->GetSceneObject().ActiveSelf();
    };
    EXPECT_TRUE(shown(0, "Image_New"));
    EXPECT_FALSE(shown(0, "Image_Hot"));
    EXPECT_TRUE(shown(1, "Image_New"));
    EXPECT_TRUE(shown(1, "Image_KenoLabel"));
    EXPECT_FALSE(shown(2, "Image_New"));
    EXPECT_FALSE(shown(2, "Image_Hot"));
    EXPECT_TRUE(shown(3, "Image_Hot"));
    EXPECT_FALSE(shown(3, "Image_New"));
    EXPECT_TRUE(shown(4, "Image_FishLabel"));
    EXPECT_FALSE(shown(5, "Image_New"));
    EXPECT_FALSE(shown(5, "Image_Hot"));
}

TEST_F(LobbyPageTest, ATileShowsItsGamesNameAndIcon)
{
    MiniGameInfo game = Game(82);
    game.gameLogo = std::make_shared<Engine::Sprite>("irrik-ozor");
    SetGames({game});
    Engine::Transform& tile = LobbyTiles().at(0)->GetTransform();
    EXPECT_EQ(tile.Find("Text_AppName")->GetSceneObject().GetComponent<Engine::Text>()->text, "Game 82");
    EXPECT_EQ(tile.Find("Image_AppImage")->GetSceneObject().GetComponent<Engine::Image>()->GetSprite(), game.gameLogo);
}

TEST_F(LobbyPageTest, NineTilesFillTheFirstPageAndTwelveEachFurtherPage)
{
    struct Case {
        // 9 + 12 = 21 still fits two pages and 22 needs a third. No games still leave one page,
        // and because that case follows 22 it also shows that old tiles and pages are removed.
        int games, pages;
    } cases[] = {{9, 1}, {10, 2}, {21, 2}, {22, 3}, {0, 1}};
    for (const Case& c : cases) {
        SetGames(c.games);
        EXPECT_EQ(LobbyPages().size(), static_cast<std::size_t>(c.pages)) << c.games;
        EXPECT_EQ(LobbyTiles().size(), static_cast<std::size_t>(c.games)) << c.games;
        EXPECT_EQ(ArrowsInteractable(), c.pages > 1) << c.games;
    }
}

TEST_F(LobbyPageTest, PagesTurnAsARing)
{
    SetGames(22);
    const std::vector<float> rest = PageXs();
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_NEAR(rest[1] - rest[0], 1867.3f, 0.01f);
    EXPECT_NEAR(rest[2] - rest[1], 1867.3f, 0.01f);
    EXPECT_EQ(VisiblePage(), 1);
    // Two turns reach the last page and the third comes back to the first.
    for (int expected : {2, 3, 1}) {
        Click(LOBBY + "Panel_Bottom/Button_RightArrow");
        EXPECT_FALSE(ArrowsInteractable()) << "during the turn";
        Settle();
        EXPECT_TRUE(PagesStandStill());
        EXPECT_TRUE(ArrowsInteractable());
        EXPECT_EQ(VisiblePage(), expected);
        // Side by side in ring order, one pitch apart.
        auto xs = PageXs();
        // Sorted because a page carried to the other end of the ring breaks the list's order by x.
        std::sort(xs.begin(), xs.end());
        EXPECT_NEAR(xs[1] - xs[0], 1867.3f, 0.05f);
        EXPECT_NEAR(xs[2] - xs[1], 1867.3f, 0.05f);
    }
    EXPECT_EQ(Count("sound.Play SWIPE 128 1 loop=false playlist=false drop=false"), 3);
    Click(LOBBY + "Panel_Bottom/Button_LeftArrow");
    Settle();
    EXPECT_EQ(VisiblePage(), 3);
}

TEST_F(LobbyPageTest, AShortSwipeIsATapAndALongerOneTurnsThePage)
{
    SetGames(22);
    // A move of 100 is still a tap and starts the game; 101 turns the page.
    Swipe(TileCentre(0), -100.0f);
    EXPECT_EQ(Count("games.PlayGame"), 1);
    EXPECT_TRUE(Shown(std::string(FRONT) + "LoadingPopup(Clone)/Image_Background/Image_Background/Button_Cancel"));
    uiManager->HidePopup<LoadingPopup>();
    Swipe(TileCentre(0), -101.0f);
    EXPECT_EQ(Count("games.PlayGame"), 1);
    EXPECT_FALSE(PagesStandStill());
    // A swipe during the turn is ignored.
    Swipe(TileCentre(1), 300.0f);
    Settle();
    EXPECT_EQ(VisiblePage(), 2);
    // Tile 9 is the first of page two, since page one holds tiles 0 to 8. A move to the right goes
    // back.
    Swipe(TileCentre(9), 150.0f);
    Settle();
    EXPECT_EQ(VisiblePage(), 1);
}

TEST_F(LobbyPageTest, ATileTapOpensTheGameBehindALoadingPopupThatFollowsTheDownload)
{
    SetGames({Game(82), Game(81, false), Game(80)});
    // SetGames has added all three ids, so the list is replaced to leave 80 out and the event
    // raised again. Game 81 is supported but disabled; both show Image_ComingSoon and ignore taps.
    games->supported = {82, 81};
    games->listUpdated.Raise();
    engine.StepFrames(3);
    EXPECT_TRUE(LobbyTiles().at(1)->GetTransform().Find("Image_ComingSoon")->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(LobbyTiles().at(2)->GetTransform().Find("Image_ComingSoon")->GetSceneObject().ActiveSelf())
        << "not a supported id";
    engine.Ui().Tap(TileCentre(2));
    engine.Ui().Tap(TileCentre(1));
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(Count("games.PlayGame"), 0);
    EXPECT_FALSE(Shown(std::string(FRONT) + "LoadingPopup(Clone)"));

    engine.Ui().Tap(TileCentre(0));
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(Count("games.PlayGame"), 1);
    // 37 % of 12.5 is 4.625, shown as 4.63. At 100 the progress lines go and only the wait text
    // stays.
    games->progress.Raise(37, 12.5);
    EXPECT_EQ(TextOf(std::string(FRONT) + "LoadingPopup(Clone)/Text_Content"),
              "<size=74>Please wait</size>\nDownloading updates... 37%\n4.63mb/12.5mb");
    games->progress.Raise(100, 12.5);
    EXPECT_EQ(TextOf(std::string(FRONT) + "LoadingPopup(Clone)/Text_Content"), "<size=74>Please wait</size>");
}

TEST_F(LobbyPageTest, TheLogoutKeySignsOutBackToTheKeypad)
{
    Click(LOBBY + "Panel_Bottom/Button_Logout");
    EXPECT_EQ(Count("player.Logout"), 1);
    EXPECT_EQ(TextOf(std::string(FRONT) + "GameInfoPopup(Clone)/Panel_GameInfo/Text_CurrentAction"), "LOGGING OFF...");
    // The click only asks the player service to log out; the test then plays the rest with the
    // event and the state change.
    player->logouted.Raise();
    GameClient::Get<IAppStateManager>().ChangeAppState(AppState::LOG_IN);
    engine.Step(1.0f / 60.0f);
    EXPECT_FALSE(Shown(LOBBY));
    EXPECT_TRUE(Shown(LOGIN));
    EXPECT_EQ(TextOf(std::string(FRONT) + "GameInfoPopup(Clone)/Panel_GameInfo/Text_CurrentAction"), "LOGGED OFF");
    EXPECT_FALSE(Shown(std::string(FRONT) + "LoadingPopup(Clone)"));
}

TEST_F(LobbyPageTest, TheBalancesTheLoginTimeAndTheJackpotsFollowThePlayersData)
{
    player->localPlayer.balance = 0.29;
    player->localPlayer.winBalance = 1234.5;
    player->localPlayer.balancesRead = true;
    // The fields hold local time, with tm_year counted from 1900 and tm_mon from 0. With tm_isdst
    // at -1 mktime works out daylight saving itself, so 14:05:09 is expected as 02:05:09 whatever
    // the machine's time zone.
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 27;
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_sec = 9;
    local.tm_isdst = -1;
    player->localPlayer.loginDate = std::chrono::system_clock::from_time_t(std::mktime(&local));
    player->UserDataUpdated();
    EXPECT_EQ(TextOf(LOBBY + "Panel_Bottom/Text_EntriesValue"), "28");
    EXPECT_EQ(TextOf(LOBBY + "Panel_Bottom/Text_TotalWinValue"), "1234.50");
    EXPECT_EQ(TextOf(LOBBY + "Panel_Bottom/Button_Logout/Text_LogoutTimer"), "02:05:09");

    // Image_Jackpot0 to Image_Jackpot3 show levels 1 to 4; the fifth jackpot has no item among
    // them.
    player->jackpots.jackpots = {{1, 10.5}, {2, 200}, {3, 3000.125}, {4, 0}, {5, 99}};
    player->JackpotsDataReceivedEvent().Raise();
    const std::string items = LOBBY + "Panel_Content/Panel_Slots/Viewport/FirstPage/Panel_Images/";
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) shown.push_back(TextOf(items + "Image_Jackpot" + std::to_string(i) + "/Text_CommPrize"));
    EXPECT_EQ(shown[0], "10.50");
    EXPECT_EQ(shown[1], "200.00");
    EXPECT_EQ(shown[3], "0.00");
    // Matched by level, not by place: the only entry is level 2, so it goes to Image_Jackpot1.
    player->jackpots.jackpots = {{2, 7}};
    player->JackpotsDataReceivedEvent().Raise();
    EXPECT_EQ(TextOf(items + "Image_Jackpot0/Text_CommPrize"), "10.50") << "an item without a jackpot keeps its text";
    EXPECT_EQ(TextOf(items + "Image_Jackpot1/Text_CommPrize"), "7.00");
}

TEST_F(LobbyPageTest, TheInboxBadgeShowsTheUnreadCount)
{
    const std::string badge = LOBBY + "Panel_Top/Button_Inbox/Image_New";
    player->NotificationsUpdatedEvent().Raise(3);
    EXPECT_TRUE(Shown(badge));
    EXPECT_EQ(TextOf(badge + "/Text_Amount"), "3");
    // Zero hides the badge, yet its text is still written, so no old number stays behind.
    player->NotificationsUpdatedEvent().Raise(0);
    EXPECT_FALSE(Shown(badge));
    EXPECT_EQ(TextOf(badge + "/Text_Amount"), "0");
}

TEST_F(LobbyPageTest, TheMenuKeyOpensAndClosesTheMenu)
{
    const std::string menuPanel = LOBBY + "Panel_Top/Button_Menu/Panel_Menu";
    EXPECT_FALSE(Shown(menuPanel));
    // The same key opens and closes, so the second click must still reach it with the menu open.
    Click(LOBBY + "Panel_Top/Button_Menu");
    EXPECT_TRUE(Shown(menuPanel));
    EXPECT_TRUE(Shown(menuPanel + "/Button_Sound/Image_DotOn")) << "the volume is not 0";
    Click(LOBBY + "Panel_Top/Button_Menu");
    EXPECT_FALSE(Shown(menuPanel));
}

} // namespace
