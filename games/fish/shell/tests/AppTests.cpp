// The fish game's side of the bridge and its service registry.

#include "bridge/testing/FakeGameHost.h"
#include "games/fish/shell/app/GameClient.h"
#include "games/fish/shell/app/OndrithConnectionTool.h"
#include "games/fish/shell/app/Services.h"
#include "games/fish/shell/app/UIManager.h"

#include <gtest/gtest.h>

namespace Quastrodel::Tuzmerel {
namespace {

namespace Common = Tarvolim::Ondrith::Common;
using Common::GameHolderTool;

TEST(OndrithConnectionTool, EachLobbyEventReachesEachHandlerOnce)
{
    Common::FakeGameHost host;
    std::vector<std::string> calls;
    const auto app = OndrithConnectionTool::SubscribeOnOndrithEvent([&](OndrithConnectionTool::EventType type) {
        calls.push_back(type == OndrithConnectionTool::EventType::PurchaseSuccess ? "app purchase" : "app dispose");
    });
    const auto player = OndrithConnectionTool::SubscribeOnOndrithEvent([&](OndrithConnectionTool::EventType type) {
        calls.push_back(type == OndrithConnectionTool::EventType::PurchaseSuccess ? "player purchase"
                                                                                  : "player dispose");
    });
    GameHolderTool::SetGameAction(Common::EventType::PurchaseSuccess);
    for (auto other : {Common::EventType::GameWinPopupClosed, Common::EventType::JackpotPopupClosed,
                       Common::EventType::Reconnected, Common::EventType::UpdateBet}) {
        GameHolderTool::SetGameAction(other);
    }
    GameHolderTool::SetGameAction(Common::EventType::ForceDispose);
    EXPECT_EQ(calls, (std::vector<std::string>{"app purchase", "player purchase", "app dispose", "player dispose"}));

    calls.clear();
    OndrithConnectionTool::UnsubscribeFromOndrithEvent(player);
    GameHolderTool::SetGameAction(Common::EventType::PurchaseSuccess);
    EXPECT_EQ(calls, (std::vector<std::string>{"app purchase"}));
    OndrithConnectionTool::UnsubscribeFromOndrithEvent(app);
    OndrithConnectionTool::UnsubscribeFromOndrithEvent(app);
    calls.clear();
    GameHolderTool::SetGameAction(Common::EventType::PurchaseSuccess);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(GameHolderTool::GameActionEvent().Count(), 0u) << "no translator is left on the bridge";
}

TEST(OndrithConnectionTool, ReportsAndRequestsCarryTheLobbysSlots)
{
    Common::FakeGameHost host;
    host.answers[Common::DataType::AccountData] =
        Common::Payload{std::string("tok"), std::string("1001"), 95, 50.0, 12.5};
    host.answers[Common::DataType::ServerData] =
        Common::Payload{std::string("https://cashier:446"), std::string("ZORLITH_NUBREL")};
    host.answers[Common::DataType::Sound] = Common::Payload{0.6f};
    std::string token, userId;
    double balance = 0, win = 0;
    OndrithConnectionTool::GetAuthData(token, userId);
    OndrithConnectionTool::GetBalanceData(balance, win);
    EXPECT_EQ(token, "tok");
    EXPECT_EQ(userId, "1001");
    EXPECT_DOUBLE_EQ(balance, 50.0);
    EXPECT_DOUBLE_EQ(win, 12.5);
    EXPECT_EQ(OndrithConnectionTool::GetBackendRootUrl(), "https://cashier:446");
    EXPECT_EQ(OndrithConnectionTool::GetBackendType(), "ZORLITH_NUBREL");
    EXPECT_FLOAT_EQ(OndrithConnectionTool::GetSoundVolume(), 0.6f);

    OndrithConnectionTool::SetGameLoadingProgress(37.5f);
    OndrithConnectionTool::SetSoundMode(true);
    OndrithConnectionTool::OpenWinToEntries();
    OndrithConnectionTool::LoadLobby();
    const auto progress = host.ReportsOf(Common::EventType::GameLoadingProgress);
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].payload, (Common::OptionalPayload{Common::Payload{37.5f}}));
    const auto sound = host.RequestsOf(Common::DataType::Sound);
    ASSERT_EQ(sound.size(), 1u);
    EXPECT_EQ(sound[0].payload, (Common::OptionalPayload{Common::Payload{true, std::string("zorlith")}}));
    ASSERT_EQ(host.RequestsOf(Common::DataType::PurchasesPopup).size(), 1u);
    EXPECT_FALSE(host.RequestsOf(Common::DataType::PurchasesPopup)[0].payload);
    EXPECT_EQ(host.ReportsOf(Common::EventType::LoadLobby).size(), 1u);
}

TEST(GameClient, AServiceThatIsNotRunningIsAFaultOfTheProgram)
{
    try {
        GameClient::Get<UIManager>();
        FAIL() << "no registry runs";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("fish game is not running"), std::string::npos);
    }
}

} // namespace
} // namespace Quastrodel::Tuzmerel
