#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IAppStateManager.h"
#include "lobby/core/services/ILoadObjectsManager.h"
#include "lobby/core/services/ILocalizationManager.h"
#include "lobby/core/services/INetworkManager.h"
#include "lobby/core/services/IOtherServices.h"
#include "lobby/core/services/IShopManager.h"
#include "lobby/core/services/ITimerManager.h"
#include "lobby/core/services/PlaceholderServices.h"
#include "lobby/core/services/TimerManager.h"

#include "LobbyTestSupport.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::Testing;

namespace {

class IFirst {
public:
    virtual ~IFirst() = default;
};
class ISecond {
public:
    virtual ~ISecond() = default;
};
class IThird {
public:
    virtual ~IThird() = default;
};

// Records its passes; optionally fails in one of them.
template <class Interface>
class Step final : public IService, public Interface {
public:
    Step(std::string name, CallLog& log, std::string failIn = {}) : _name(std::move(name)), _log(log), _failIn(failIn) {}
    void Init() override { Run("Init"); }
    void Update() override { Run("Update"); }
    void Dispose() override { Run("Dispose"); }

private:
    void Run(const std::string& pass)
    {
        _log.push_back(pass + " " + _name);
        if (pass == _failIn) throw LobbyError(_name + " failed");
    }
    std::string _name;
    CallLog& _log;
    std::string _failIn;
};

// Records that Interface's slot asks for its replacement, and gives none.
template <class Interface>
void AskFor(LobbyEnvironment& environment, CallLog& made, const char* name)
{
    environment.services.Set<Interface>([&made, name](const LobbyContext&) -> std::unique_ptr<IService> {
        made.push_back(name);
        return nullptr;
    });
}

class ThreeServices final : public ServiceLocatorBase {
public:
    ThreeServices(CallLog& log, std::string secondFailsIn = {})
    {
        AddService<IFirst>(std::make_unique<Step<IFirst>>("first", log));
        AddService<ISecond>(std::make_unique<Step<ISecond>>("second", log, secondFailsIn));
        AddService<IThird>(std::make_unique<Step<IThird>>("third", log));
    }
};

} // namespace

TEST(ServiceLocatorBase, EveryPassRunsInRegistrationOrder)
{
    CallLog log;
    ThreeServices services(log);
    services.InitServices();
    services.Update();
    services.Dispose();
    EXPECT_EQ(log, (CallLog{"Init first", "Init second", "Init third", "Update first", "Update second",
                            "Update third", "Dispose first", "Dispose second", "Dispose third"}));
}

TEST(ServiceLocatorBase, AnErrorEndsThePassAndTheNextPassRunsEveryServiceAgain)
{
    CallLog log;
    ThreeServices services(log, "Update");
    EXPECT_THROW(services.Update(), LobbyError);
    EXPECT_EQ(log, (CallLog{"Update first", "Update second"}));
    log.clear();
    EXPECT_THROW(services.Update(), LobbyError);
    EXPECT_EQ(log, (CallLog{"Update first", "Update second"}));
}

TEST(ServiceLocatorBase, FindsAServiceByItsInterface)
{
    CallLog log;
    ThreeServices services(log);
    EXPECT_NE(dynamic_cast<Step<ISecond>*>(&services.GetService<ISecond>()), nullptr);
}

TEST(ServiceLocatorBase, AMissingServiceNamesTheFullInterfaceType)
{
    CallLog log;
    ThreeServices services(log);
    try {
        services.GetService<IPlayerManager>();
        FAIL() << "no error";
    } catch (const LobbyError& e) {
        EXPECT_STREQ(e.what(), "Service Tarvolim.Ondrith.IPlayerManager is not registered!");
    }
}

TEST(ServiceLocatorBase, AServiceThatDoesNotImplementItsInterfaceIsRefused)
{
    ServiceLocatorBase services;
    try {
        services.AddService<IPlayerManager>(std::make_unique<ShopManager>());
        FAIL() << "no error";
    } catch (const LobbyError& e) {
        EXPECT_STREQ(e.what(), "Service ShopManager have not implemented interface: Tarvolim.Ondrith.IPlayerManager");
    }
    EXPECT_THROW(services.GetService<IPlayerManager>(), LobbyError) << "nothing was registered";
}

TEST(ServiceLocatorBase, ASecondRegistrationUnderOneInterfaceIsRefused)
{
    CallLog log;
    ServiceLocatorBase services;
    auto first = std::make_unique<Step<IFirst>>("first", log);
    const Step<IFirst>* kept = first.get();
    services.AddService<IFirst>(std::move(first));
    EXPECT_THROW(services.AddService<IFirst>(std::make_unique<Step<IFirst>>("second", log)), LobbyError);
    EXPECT_EQ(&services.GetService<IFirst>(), kept);
    services.Update();
    EXPECT_EQ(log, (CallLog{"Update first"})) << "the refused service is not run";
}

TEST(GameClient, RegistersTheFifteenServicesInTheirFixedOrder)
{
    Engine::Runtime engine;
    CallLog made;
    LobbyEnvironment environment;
    // Each slot asks for its replacement as it is registered; none is given, so the defaults
    // are made.
    AskFor<ILocalizationManager>(environment, made, "localization");
    AskFor<ITimerManager>(environment, made, "timers");
    AskFor<IAppStateManager>(environment, made, "states");
    AskFor<ILoadObjectsManager>(environment, made, "resources");
    AskFor<IDataManager>(environment, made, "data");
    AskFor<ISoundManager>(environment, made, "sound");
    AskFor<INetworkManager>(environment, made, "network");
    AskFor<IExternalResourcesManager>(environment, made, "external resources");
    AskFor<IGamesManager>(environment, made, "games");
    AskFor<INotificationManager>(environment, made, "notifications");
    AskFor<IPlayerManager>(environment, made, "player");
    AskFor<IUIManager>(environment, made, "ui");
    AskFor<IShopManager>(environment, made, "shop");
    AskFor<IBalanceManager>(environment, made, "balance");
    AskFor<IPushNotificationsManager>(environment, made, "push");
    GameClient client(LobbyContext{&engine, nullptr, &environment});
    EXPECT_EQ(made,
              (CallLog{"localization", "timers", "states", "resources", "data", "sound", "network",
                       "external resources", "games", "notifications", "player", "ui", "shop", "balance", "push"}));
    EXPECT_NE(dynamic_cast<TimerManager*>(&client.GetService<ITimerManager>()), nullptr);
    EXPECT_NE(dynamic_cast<PlaceholderUIManager*>(&client.GetService<IUIManager>()), nullptr);
    EXPECT_NE(dynamic_cast<ShopManager*>(&client.GetService<IShopManager>()), nullptr);
}

TEST(GameClient, GetWithoutARegistryNamesTheMissingService)
{
    ASSERT_FALSE(GameClient::HasInstance());
    try {
        GameClient::Get<IPlayerManager>();
        FAIL() << "no error";
    } catch (const LobbyError& e) {
        EXPECT_STREQ(e.what(), "Service Tarvolim.Ondrith.IPlayerManager is not registered!");
    }
}

TEST(GameClient, ReplacementsTakeTheirSlotAndDisposeForgetsTheRegistry)
{
    Engine::Runtime engine;
    CallLog log;
    LobbyEnvironment environment;
    environment.services.Set<IPlayerManager>(
        [&log](const LobbyContext&) { return std::make_unique<FakePlayerManager>(log); });
    GameClient& client = GameClient::Create(LobbyContext{&engine, nullptr, &environment});
    EXPECT_EQ(&GameClient::Create(LobbyContext{&engine, nullptr, &environment}), &client);
    EXPECT_NE(dynamic_cast<FakePlayerManager*>(&GameClient::Get<IPlayerManager>()), nullptr);
    client.InitServices();
    GameClient::Get<IAppStateManager>().ChangeAppState(AppState::LOG_IN);
    EXPECT_EQ(GameClient::Get<IAppStateManager>().GetAppState(), AppState::LOG_IN);
    GameClient::DisposeInstance();
    EXPECT_EQ(log, (CallLog{"player.Dispose"}));
    EXPECT_FALSE(GameClient::HasInstance());
}

TEST(LocalizationManager, TranslatesNothing)
{
    LocalizationManager localization;
    localization.Init();
    EXPECT_EQ(localization.CurrentLanguage(), Engine::SystemLanguage::English);
    EXPECT_EQ(localization.GetTranslation("Invalid Access Code"), "Invalid Access Code");
    localization.SetLanguage(Engine::SystemLanguage::German);
    EXPECT_EQ(localization.CurrentLanguage(), Engine::SystemLanguage::German);
}
