/*
 * Shared base for lobby tests: a real engine and a real MainApp run over recording fakes for the
 * interface, sound, data, games and player services. The fixture stores factories in its
 * LobbyEnvironment, and the fakes come into being when the registry calls them, so the pointers to
 * them stay null until the first frame after AddMainApp. The fakes write into one CallLog, which
 * lets a test check the order of calls across services. Tests steer the answers through the fakes'
 * public fields and events.
 */
#pragma once

#include "engine/app/testing/SettledFrames.h"
#include "lobby/core/LobbyContext.h"
#include "lobby/core/MainApp.h"
#include "lobby/core/models/PopupData.h"
#include "lobby/core/network/NetworkManager.h"
#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IDataManager.h"
#include "lobby/core/services/IGamesManager.h"
#include "lobby/core/services/IOtherServices.h"
#include "lobby/core/services/IPlayerManager.h"
#include "lobby/core/services/IShopManager.h"
#include "lobby/core/services/ISoundManager.h"
#include "lobby/core/services/IUIManager.h"
#include "lobby/core/services/PlaceholderServices.h"
#include "lobby/core/services/testing/GameClientTestAccess.h"

#include "engine/app/Engine.h"
#include "engine/net/NetManager.h"

#include <fmt/format.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace Tarvolim::Ondrith::Testing {

// A folder under the system's temporary folder that no other test process uses (the same
// tests may run from several checkouts at once).
inline std::filesystem::path UniqueTempDir(const std::string& name)
{
    return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
}

// An empty directory of its own for the running test, removed with the object.
struct TestDataDirectory {
    // The folder name holds the name of the running test, so the object has to be created while a
    // test is running: outside one, current_test_info() is null.
    explicit TestDataDirectory(const std::string& prefix)
        : path(UniqueTempDir(prefix + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        // A process id can come round again, so a folder left by an earlier run is cleared first.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TestDataDirectory()
    {
        std::error_code ignored;
        // The overload with an error code does not throw on a file error, as an exception leaving
        // a destructor would end the program.
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

// Every call the fakes see, in order ("ui.SetPage AutorizationPage").
using CallLog = std::vector<std::string>;

// Preferences held in a map. A write can be read back at once, and Save just counts its calls, so
// a test can check that the code under test asked for saving.
class FakePreferences final : public IPreferences {
public:
    std::string GetString(const std::string& key) const override
    {
        // A missing key and a stored empty string both read as "". IsEmpty and KeysStartingWith
        // can tell them apart.
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    }
    void SetString(const std::string& key, const std::string& value) override { values[key] = value; }
    void DeleteAll() override { values.clear(); }
    void Save() override { ++saves; }
    std::string ReadFailure() const override { return failure; }
    bool IsEmpty() const override { return values.empty(); }
    std::vector<std::string> KeysStartingWith(const std::string& prefix) const override
    {
        std::vector<std::string> keys;
        for (const auto& entry : values) {
            // Searching backwards from position 0 can match at the start alone, so this is a
            // prefix test that does not scan the whole key. An empty prefix matches all keys, and
            // the result comes in sorted order.
            if (entry.first.rfind(prefix, 0) == 0) keys.push_back(entry.first);
        }
        return keys;
    }
    void DeleteKeys(const std::vector<std::string>& keys) override
    {
        for (const std::string& key : keys) values.erase(key);
    }

    std::map<std::string, std::string> values;
    int saves = 0;
    // The text ReadFailure hands out. It is empty by default, and a test fills it to act out a
    // failed read.
    std::string failure;
};

// The size in megabytes the loading popup shows beside a game's loading progress, as the
// game's next progress report brings it.
inline double ShownBundleMegabytes(IGamesManager& games)
{
    // Stays -1 when no report arrives during the call below. FakeGamesManager does nothing in
    // ThrowGameLoadingProgressEvent, so this helper needs a games manager that really raises the
    // event.
    double shown = -1.0;
    // The connection ends with this function, which it must, because the handler writes to a local
    // variable.
    const Engine::ScopedConnection watch =
        games.OnLoadingProgressChangedEvent().Connect([&](int, double megabytes) { shown = megabytes; });
    games.ThrowGameLoadingProgressEvent(50);
    return shown;
}

// A view not listed here is logged as "?", so a test that checks calls for another page or popup
// needs a line for it first.
inline std::string ViewName(ViewType view)
{
    if (view == ViewType::Of<AutorizationPage>()) return "AutorizationPage";
    if (view == ViewType::Of<SceneLobbyPage>()) return "SceneLobbyPage";
    if (view == ViewType::Of<LoadingPopup>()) return "LoadingPopup";
    if (view == ViewType::Of<JackpotPopup>()) return "JackpotPopup";
    if (view == ViewType::Of<GameInfoPopup>()) return "GameInfoPopup";
    if (view == ViewType::Of<InfoPopup>()) return "InfoPopup";
    return "?";
}

// Shows nothing and logs each request as text, with a flag added when it is set, for example
// "ui.SetPage SceneLobbyPage hideAll" or "ui.DrawPopup InfoPopup main".
class RecordingUIManager final : public EmptyService, public IUIManager {
public:
    explicit RecordingUIManager(CallLog& log) : _log(log) {}
    void SetPage(ViewType page, bool hideAll) override
    {
        _log.push_back("ui.SetPage " + ViewName(page) + (hideAll ? " hideAll" : ""));
    }
    void HidePage(ViewType page) override { _log.push_back("ui.HidePage " + ViewName(page)); }
    void DrawPopup(ViewType popup, const std::any& data, bool setMainPriority) override
    {
        // Holds the data of the newest popup, whatever its kind. ReconnectBanner relies on this
        // belonging to the last "ui.DrawPopup" entry in the log.
        lastPopupData = data;
        _log.push_back("ui.DrawPopup " + ViewName(popup) + (setMainPriority ? " main" : ""));
    }
    void HidePopup(ViewType popup) override { _log.push_back("ui.HidePopup " + ViewName(popup)); }
    void HideSessionPopups() override { _log.push_back("ui.HideSessionPopups"); }

    std::any lastPopupData;

private:
    CallLog& _log;
};

// Logs what would be played, flags included, and makes no sound. SetSoundVolume has no effect
// here: the volume reads 1 whatever was set.
class RecordingSoundManager final : public EmptyService, public ISoundManager {
public:
    explicit RecordingSoundManager(CallLog& log) : _log(log) {}
    Engine::SceneObject* Listener() const override { return nullptr; }
    int PlaySound(SoundType type, int priority, float volume, Engine::Transform*,
                  const PlaySoundOptions& options) override
    {
        _log.push_back(fmt::format("sound.Play {} {} {} loop={} playlist={} drop={}", Common::ToString(type), priority,
                                   volume, options.isLoop, options.isPlaylist, options.dropOldBackgroundMusic));
        // All sounds share the id 1, so a "sound.Stop" entry is told apart by its sound type, not
        // by its id.
        return 1;
    }
    void SetSoundVolume(float) override {}
    float GetSoundVolume() const override { return 1.0f; }
    void StopPlaying(SoundType type, int id) override
    {
        _log.push_back(fmt::format("sound.Stop {} {}", Common::ToString(type), id));
    }

private:
    CallLog& _log;
};

// Keeps both data records in memory. StartLoadCache is logged but does not raise
// OnCachedDataLoaded, so a test that waits for loaded data has to raise that event itself.
class RecordingDataManager final : public EmptyService, public IDataManager {
public:
    explicit RecordingDataManager(CallLog& log) : _log(log) {}
    Engine::Event<>& OnCachedDataLoaded() override { return _loaded; }
    UserLocalData& CachedUserLocalData() override { return _user; }
    void SetCachedUserLocalData(UserLocalData data) override { _user = std::move(data); }
    AdditionalLocalData& AdditionalUserLocalData() override { return _additional; }
    void SetAdditionalUserLocalData(AdditionalLocalData data) override { _additional = data; }
    void StartLoadCache() override { _log.push_back("data.StartLoadCache"); }
    void SaveAllCache() override { _log.push_back("data.SaveAllCache"); }

private:
    CallLog& _log;
    Engine::Event<> _loaded;
    UserLocalData _user;
    AdditionalLocalData _additional;
};

// The public fields are the state the lobby sees. PlayGame leaves a log entry and changes nothing,
// so a test sets current, isGameStarted and isPlayingGame by hand to act out a running game.
class FakeGamesManager final : public EmptyService, public IGamesManager {
public:
    explicit FakeGamesManager(CallLog& log) : _log(log) {}
    // The pointer leads into the optional itself, so it must not be used after EndOfGame has
    // emptied it.
    const MiniGameData* CurrentMiniGameData() const override { return current ? &*current : nullptr; }
    bool IsGameStarted() const override { return isGameStarted; }
    void SetIsGameStarted(bool value) override { isGameStarted = value; }
    // The state is cleared before the event goes out, so a listener that asks the manager already
    // finds no game running.
    void EndOfGame() override
    {
        _log.push_back("games.EndOfGame");
        isGameStarted = false;
        isPlayingGame = false;
        current.reset();
        onGameEnded.Raise();
    }
    bool IsPlayingGame() const override { return isPlayingGame; }
    Engine::Event<>& OnGameEndedEvent() override { return onGameEnded; }
    void InitializeGamesList() override { _log.push_back("games.InitializeGamesList"); }
    const std::vector<MiniGameInfo>& GamesList() const override { return games; }
    const std::vector<int>& SupportedGames() const override { return supported; }
    void PlayGame(const MiniGameInfo&) override { _log.push_back("games.PlayGame"); }
    Engine::Event<>& OnGameListUpdateEvent() override { return listUpdated; }
    Engine::Event<int, double>& OnLoadingProgressChangedEvent() override { return progress; }
    // Reports nothing. A test that needs loading progress raises the progress event directly.
    void ThrowGameLoadingProgressEvent(int) override {}
    void UpdateJackpot(const Common::OptionalPayload&) override {}

    std::optional<MiniGameData> current;
    bool isGameStarted = false;
    bool isPlayingGame = false;
    Engine::Event<> onGameEnded;
    std::vector<MiniGameInfo> games;
    std::vector<int> supported;
    Engine::Event<> listUpdated;
    Engine::Event<int, double> progress;

private:
    CallLog& _log;
};

// Requests are recorded but do not change what the getters answer. Logout, for example, leaves
// loggedIn as it was and raises nothing: the test plays the server's part by setting the fields
// and raising logined, loginFailed or logouted.
class FakePlayerManager final : public EmptyService, public IPlayerManager {
public:
    explicit FakePlayerManager(CallLog& log) : _log(log) {}
    bool IsPlayerLoggined() const override { return loggedIn; }
    void SetIsPlayerLoggined(bool value) override { loggedIn = value; }
    void SetOnlineStatus(bool online) override { _log.push_back(online ? "player.Online true" : "player.Online false"); }
    void Dispose() override { _log.push_back("player.Dispose"); }
    Engine::Event<>& PlayerLogoutedEvent() override { return logouted; }
    Engine::Event<>& PersonalDataReceivedEvent() override { return _personalData; }
    Engine::Event<>& JackpotsDataReceivedEvent() override { return jackpotsReceived; }
    Engine::Event<>& WheelDataReceivedEvent() override { return wheelReceived; }
    Engine::Event<>& UserLoginedEvent() override { return logined; }
    // This event and PersonalDataReceiveFailedEvent are the same object, so raising one reaches
    // the listeners of both. PhoneRegisterEvent and SendSMSEvent share one in the same way.
    Engine::Event<const std::string&>& UserLogoutFailedEvent() override { return _text; }
    Engine::Event<const std::string&>& PersonalDataReceiveFailedEvent() override { return _text; }
    Engine::Event<const std::string&>& UserLoginFailedEvent() override { return loginFailed; }
    Engine::Event<bool>& GameSpinStatusUpdated() override { return spinStatusUpdated; }
    Engine::Event<int>& NotificationsUpdatedEvent() override { return _count; }
    Engine::Event<bool, const std::string&>& PhoneRegisterEvent() override { return _answer; }
    Engine::Event<bool, const std::string&>& SendSMSEvent() override { return _answer; }
    const std::string& Token() const override { return token; }
    Player& LocalPlayer() override { return localPlayer; }
    const JackpotData& GetJackpotData() const override { return jackpots; }
    const Wheel& GetWheel() const override { return wheel; }
    bool JackpotStatus() const override { return jackpotStatus; }
    // Stays false whatever UpdateGameSpinStatus was given. The requested states are collected in
    // spins.
    bool GameSpinStatus() const override { return false; }
    const std::vector<NotificationModel>& Notifications() const override { return notifications; }
    const GlobalConfigData& GlobalConfig() const override { return globalConfig; }
    void Logout() override { _log.push_back("player.Logout"); }
    void LoginUser(const std::string& code) override { _log.push_back("player.LoginUser " + code); }
    void UpdateWalletData() override { _log.push_back("player.UpdateWalletData"); }
    // Answers false before it returns, and an empty callback is accepted. Both overloads leave the
    // same log entry, so the log does not show which one was called.
    void UpdateWalletData(std::function<void(bool)> onUserRecord) override
    {
        _log.push_back("player.UpdateWalletData");
        if (onUserRecord) onUserRecord(false);
    }
    void UserDataUpdated() override { _personalData.Raise(); }
    // The request goes into its own list and JackpotStatus does not follow it. A test changes
    // jackpotStatus to move the answer.
    void UpdateJackpotStatus(bool state) override { jackpotStatusUpdates.push_back(state); }
    void UpdateGameSpinStatus(bool state) override { spins.push_back(state); }
    void ViewNotification(std::int64_t) override {}
    void SendPhone(const std::string&) override {}
    void SendSMS(const std::string&, const std::string&) override {}

    bool loggedIn = false;
    Player localPlayer;
    std::vector<NotificationModel> notifications;
    GlobalConfigData globalConfig;
    Engine::Event<> logouted;
    Engine::Event<> logined;
    Engine::Event<const std::string&> loginFailed;
    // Not an empty string, so code that checks the token for emptiness sees one even before a
    // login.
    std::string token = "Empty token";
    JackpotData jackpots;
    bool jackpotStatus = false;
    std::vector<bool> spins;
    std::vector<bool> jackpotStatusUpdates;
    Engine::Event<> jackpotsReceived;
    Engine::Event<> wheelReceived;
    Engine::Event<bool> spinStatusUpdated;
    Wheel wheel;

private:
    CallLog& _log;
    Engine::Event<> _personalData;
    Engine::Event<const std::string&> _text;
    Engine::Event<int> _count;
    Engine::Event<bool, const std::string&> _answer;
};

// An engine with a lobby environment whose UI, sound, data, games and player services are
// recording fakes. The fakes are reachable once the registry exists.
class LobbyFixture : public ::testing::Test {
protected:
    // Fills in the environment and starts nothing. The lambdas hold this and run later, so a test
    // can still change preferences, appVersion or a service slot before it adds the entry object.
    LobbyFixture()
    {
        environment.preferences = &preferences;
        // "appVersion" is the one text resource that exists here. The member is read when the call
        // comes, so a version set by the test beforehand is the one returned.
        environment.loadTextResource = [this](const std::string& path) -> std::optional<std::string> {
            if (path == "appVersion") return appVersion;
            return std::nullopt;
        };
        environment.clearBundleCache = [this] { calls.push_back("bundles.Clear"); };
        auto& s = environment.services;
        s.Set<IUIManager>([this](const LobbyContext&) { return Keep(ui, std::make_unique<RecordingUIManager>(calls)); });
        s.Set<ISoundManager>(
            [this](const LobbyContext&) { return Keep(sound, std::make_unique<RecordingSoundManager>(calls)); });
        s.Set<IDataManager>(
            [this](const LobbyContext&) { return Keep(data, std::make_unique<RecordingDataManager>(calls)); });
        s.Set<IGamesManager>(
            [this](const LobbyContext&) { return Keep(games, std::make_unique<FakeGamesManager>(calls)); });
        s.Set<IPlayerManager>(
            [this](const LobbyContext&) { return Keep(player, std::make_unique<FakePlayerManager>(calls)); });
        // The shop slot keeps its own service; its context shows the registry's server settings.
        s.Set<IShopManager>([this](const LobbyContext& context) -> std::unique_ptr<IService> {
            // The factory is used for the context it receives: it picks up the server settings and
            // makes no service. Server() dereferences this pointer and so must not be called
            // before the registry exists.
            server = context.server;
            return nullptr;
        });
        // The engine gets the address and not a copy, so the environment is declared before the
        // engine and outlives it.
        engine.Modules().Set<LobbyEnvironment>(&environment);
    }

    // The registry's server settings, once it exists.
    ServerConfiguration& Server() { return *server; }
    // The reconnection countdown the lost-connection banner shows now ("10" ... "0"), or ""
    // when none is up: read from the interface's last popup calls.
    std::string ReconnectBanner() const
    {
        // Walks the log from its end, so the newest popup call decides. If a hide of this popup or
        // of the session popups comes first, no banner is up.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (*it == "ui.HidePopup GameInfoPopup" || *it == "ui.HideSessionPopups") return "";
            // Entries from other services, page changes and hides of other popups say nothing
            // about the banner and are passed over.
            if (!it->starts_with("ui.DrawPopup ")) continue;
            // The pointer form of any_cast gives null for data of another type instead of
            // throwing. ui is set by now, since a logged draw call can only come from that fake.
            const auto* shown = std::any_cast<GameInformationPopupData>(&ui->lastPopupData);
            // A newer popup of another kind ends the search, because lastPopupData then no longer
            // holds the banner's data.
            if (!it->starts_with("ui.DrawPopup GameInfoPopup") || !shown) return "";
            const std::string& text = shown->description;
            const std::size_t at = text.rfind("RECONNECT IN ");
            // 13 is the length of "RECONNECT IN " with its last space, so a text ending in
            // "RECONNECT IN 10" gives "10". An information popup without these words gives "".
            return at == std::string::npos ? "" : text.substr(at + 13);
        }
        return "";
    }

    // A lobby scene with the entry object; its first frame has not run yet.
    MainApp& AddMainApp(const std::string& name = "MainApp")
    {
        // The scene is made on the first call, and later calls add further roots to it.
        if (!menu) menu = &engine.Scenes().CreateScene("Menu");
        return menu->CreateRoot(name).AddComponent<MainApp>();
    }
    // Starts the lobby on the network service the registry made: the registry exists and the
    // first probe is out.
    NetworkManager& StartNetwork()
    {
        AddMainApp();
        engine.Step(0.01f);
        // The cast is unchecked and holds because this fixture leaves the network slot alone. A
        // test that puts its own INetworkManager there must not use this method.
        return static_cast<NetworkManager&>(GameClient::Get<INetworkManager>());
    }
    // Real I/O, not time: waits until the engine request has ended.
    void WaitUntilDone(const IRequest& request)
    {
        // Up to 400 waits of 25 ms bound this at about 10 seconds. The engine is not stepped, so
        // lobby timers do not move while the request finishes.
        for (int i = 0; i < 400 && !request.WWW().IsDone(); ++i) {
            engine.Net().WaitForActivity(25);
            engine.Net().Pump();
        }
        // A failure here leaves this method but not the calling test, which goes on unless it
        // checks HasFatalFailure.
        ASSERT_TRUE(request.WWW().IsDone());
    }

    template <class T>
    static std::unique_ptr<IService> Keep(T*& slot, std::unique_ptr<T> service)
    {
        // The address is noted before ownership goes to the caller. The slot does not own the
        // fake: it is valid as long as the registry keeps the service, and a factory that runs
        // again points it at the new one.
        slot = service.get();
        return service;
    }

    // Destroyed last: a registry the test left behind is dropped.
    struct RegistryGuard {
        ~RegistryGuard() { GameClientTestAccess::ForgetInstance(); }
    } registryGuard;
    FakePreferences preferences;
    LobbyEnvironment environment;
    std::string appVersion = "1.0.0";
    CallLog calls;
    // Null until the registry has run the factory, as are the other fake pointers below.
    RecordingUIManager* ui = nullptr;
    RecordingSoundManager* sound = nullptr;
    RecordingDataManager* data = nullptr;
    FakeGamesManager* games = nullptr;
    FakePlayerManager* player = nullptr;
    ServerConfiguration* server = nullptr;
    // Declared last so that it goes first: the entry object's teardown still sees the fakes.
    Engine::Runtime engine;
    // Every frame waits for what is in flight (the fixtures with a server add what it holds).
    Engine::Testing::SettledFrames settled{engine};
    // The scene belongs to the engine. Null here means that AddMainApp has not been called yet.
    Engine::Scene* menu = nullptr;
};

} // namespace Tarvolim::Ondrith::Testing
