#include "lobby/core/services/IAppStateManager.h"

#include "LobbyTestSupport.h"

#include <gtest/gtest.h>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::Testing;

namespace {

class AppStates : public LobbyFixture {
protected:
    AppStates()
    {
        GameClient::Create(LobbyContext{&engine, nullptr, &environment}).InitServices();
        states = &GameClient::Get<IAppStateManager>();
    }
    // Changes the state and answers the calls its entry action made.
    CallLog Enter(AppState state)
    {
        calls.clear();
        states->ChangeAppState(state);
        return calls;
    }
    void StartGame(GameCategory category)
    {
        MiniGameData game;
        game.miniGameInfo.category = category;
        games->current = game;
        games->isGameStarted = true;
    }

    IAppStateManager* states = nullptr;
};

const std::string LOBBY_MUSIC = "sound.Play BACKGROUND 128 0.4 loop=true playlist=false drop=true";

} // namespace

TEST_F(AppStates, StartsInNoneAndEachStateRunsItsEntryAction)
{
    EXPECT_EQ(states->GetAppState(), AppState::NONE);
    EXPECT_EQ(Enter(AppState::LOG_IN), (CallLog{"data.StartLoadCache", "ui.SetPage AutorizationPage"}));
    EXPECT_EQ(Enter(AppState::MAIN_MENU), (CallLog{"ui.SetPage SceneLobbyPage", "ui.HidePopup LoadingPopup", LOBBY_MUSIC}));
    StartGame(GameCategory::SLOTS);
    EXPECT_EQ(Enter(AppState::GAME), (CallLog{"sound.Stop BACKGROUND 0", "ui.HidePage SceneLobbyPage",
                                              "ui.HidePopup LoadingPopup", "ui.DrawPopup JackpotPopup"}));
    EXPECT_TRUE(std::any_cast<bool>(ui->lastPopupData));
    EXPECT_EQ(states->GetAppState(), AppState::GAME);
}

TEST_F(AppStates, EnteringTheCurrentStateDoesNothing)
{
    Enter(AppState::LOG_IN);
    EXPECT_EQ(Enter(AppState::LOG_IN), CallLog{});
    Enter(AppState::MAIN_MENU);
    EXPECT_EQ(Enter(AppState::MAIN_MENU), CallLog{});
}

TEST_F(AppStates, OnlyLeavingGameForMainMenuEndsTheGameAndBeforeThePageShows)
{
    Enter(AppState::LOG_IN);
    StartGame(GameCategory::SLOTS);
    EXPECT_EQ(Enter(AppState::MAIN_MENU).front(), "ui.SetPage SceneLobbyPage");
    Enter(AppState::GAME);
    EXPECT_EQ(Enter(AppState::MAIN_MENU),
              (CallLog{"games.EndOfGame", "ui.SetPage SceneLobbyPage", "ui.HidePopup LoadingPopup", LOBBY_MUSIC}));
    EXPECT_EQ(Enter(AppState::LOG_IN), (CallLog{"data.StartLoadCache", "ui.SetPage AutorizationPage"}));
}

TEST_F(AppStates, OnlyASlotGameGetsTheJackpotPanel)
{
    for (GameCategory category : {GameCategory::KENO, GameCategory::FISH}) {
        Enter(AppState::MAIN_MENU);
        StartGame(category);
        const CallLog entered = Enter(AppState::GAME);
        EXPECT_EQ(std::count(entered.begin(), entered.end(), "ui.DrawPopup JackpotPopup"), 0);
        Enter(AppState::LOG_IN);
    }
}

TEST_F(AppStates, LeavingGameForLogInKeepsTheMusicOff)
{
    Enter(AppState::MAIN_MENU);
    StartGame(GameCategory::SLOTS);
    Enter(AppState::GAME);
    const CallLog entered = Enter(AppState::LOG_IN);
    EXPECT_EQ(entered, (CallLog{"data.StartLoadCache", "ui.SetPage AutorizationPage"}));
}

TEST_F(AppStates, NoneIsStoredAndThenRefused)
{
    Enter(AppState::LOG_IN);
    try {
        states->ChangeAppState(AppState::NONE);
        FAIL() << "no error";
    } catch (const LobbyError& e) {
        EXPECT_STREQ(e.what(), "Not Implemented NONE state!");
    }
    EXPECT_EQ(states->GetAppState(), AppState::NONE);
}
