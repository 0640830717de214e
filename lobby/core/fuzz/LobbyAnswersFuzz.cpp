// Feeds arbitrary text to the lobby as the cashier's and the help backend's answers, through
// its real services (network, player, balance, games) and the engine's transport, answered in
// process. The lobby is signed in once with well-formed answers; then, by the input's length
// modulo 4, the input answers
//   0, 1  every request of a new sign-in (backend route, login, and what a login then asks
//         for: global config, user record, jackpots, wheel, messages, games list); with 1 the
//         login is refused with status 400,
//   2     what a signed-in lobby asks for (user record, jackpots, wheel, messages, wheel
//         reward, win to balance),
//   3     a logout (the lobby then signs in again with well-formed answers).
// It is also read as the "supportedGames" text for the games list. Whatever the input: no
// sanitizer report, no escaped exception; the wheel is offered only with all its sectors, a
// wheel reward names a sector of the wheel, and a logout always ends the login. Each input ends
// with the lobby at rest (what it left to come answered well), so that memory an input leaves
// is a leak the per-input check reports.
#include "lobby/core/MainApp.h"
#include "lobby/core/games/GamesData.h"
#include "lobby/core/network/NetworkManager.h"
#include "lobby/core/network/ServerConfiguration.h"
#include "lobby/core/network/testing/NetworkManagerTestAccess.h"
#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IOtherServices.h"
#include "lobby/core/services/IPlayerManager.h"
#include "lobby/core/services/IShopManager.h"
#include "lobby/core/services/PlaceholderServices.h"
#include "lobby/core/services/TimerManager.h"
#include "lobby/core/services/testing/TimerManagerTestAccess.h"

#include "engine/app/Engine.h"
#include "engine/core/tests/ManualWallClock.h"
#include "engine/core/fuzz/FuzzInput.h"
#include "engine/net/NetManager.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>

using namespace Tarvolim::Ondrith;

namespace {

namespace fs = std::filesystem;

constexpr const char* ACCESS_CODE = "11000001";
constexpr int WHEEL_SECTORS = 24;

class MemoryPreferences final : public IPreferences {
public:
    std::string GetString(const std::string& key) const override
    {
        auto it = _values.find(key);
        return it == _values.end() ? std::string() : it->second;
    }
    void SetString(const std::string& key, const std::string& value) override { _values[key] = value; }
    void DeleteAll() override { _values.clear(); }
    void Save() override {}

private:
    std::map<std::string, std::string> _values;
};

std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The answers of a well-formed sign-in, from the fixtures beside this source.
struct WellFormed {
    std::string route = "http://127.0.0.1:47446";
    std::string login = ReadFile(fs::path(CASINO_LOBBY_ANSWERS) / "login.json");
    std::string games = ReadFile(fs::path(CASINO_LOBBY_ANSWERS) / "games.json");
};

class Harness {
public:
    Harness()
    {
        _environment.server.server11Domain = "http://127.0.0.1:47446";
        _environment.server.server22Domain = "http://localhost:47446";
        _environment.server.sslPort = 47446;
        _environment.server.bodySwapHead = 6;
        _environment.server.bodySwapTail = 3;
        _environment.persistentDataPath = _data.Path().string();
        _environment.cacheFiles.passphrase = "fuzz";
        _environment.preferences = &_preferences;
        _environment.loginPassword = "4829163";
        _environment.loadTextResource = [](const std::string& path) -> std::optional<std::string> {
            if (path == "appVersion") return std::string("1.0.0");
            return std::nullopt;
        };
        _environment.services.Set<IUIManager>(
            [](const LobbyContext&) { return std::make_unique<PlaceholderUIManager>(); });
        // The shop slot keeps its own service; its context shows the registry's server settings.
        _environment.services.Set<IShopManager>([this](const LobbyContext& context) -> std::unique_ptr<IService> {
            _server = context.server;
            return nullptr;
        });
        _engine.Modules().Set<LobbyEnvironment>(&_environment);
        // The wall clock stands still: no play-time report or token check falls due.
        _engine.SetWallClock(std::make_unique<Engine::ManualWallClock>(1'750'000'000'000));
        _engine.Net().SetNetworkProbe([] { return true; });
        _engine.Net().SetResponder([this](const Engine::HttpRequest& request) { return Answer(request); });
        _engine.Scenes().CreateScene("Menu").CreateRoot("MainApp").AddComponent<MainApp>();
        _engine.Step(0.01f);
        Settle();
        if (auto entries = ParseGamesListReply(_wellFormed.games)) _gamesList = entries.Value();
        SignInWellFormed();
        _quietTimers = std::numeric_limits<std::size_t>::max();
        Quiesce();
        _engine.Step(0.01f);
        _quietTimers = TimerManagerTestAccess::TimerCount(Timers());
    }

    void Run(const std::string& text)
    {
        _input = text;
        // The answer to the backend route may have moved the lobby to another domain.
        *_server = ServerConfiguration(_environment.server);
        IPlayerManager& player = GameClient::Get<IPlayerManager>();
        IBalanceManager& balance = GameClient::Get<IBalanceManager>();
        switch (text.size() % 4) {
        case 0:
        case 1:
            _fromInput = Answers::SignIn;
            _loginStatus = text.size() % 4 == 1 ? 400 : 200;
            player.LoginUser(ACCESS_CODE);
            Settle();
            break;
        case 2: {
            _fromInput = Answers::SignedIn;
            int rewardSector = 0;
            Engine::ScopedConnection reward =
                balance.OnWheelResultReceivedEvent().Connect([&](int sector) { rewardSector = sector; });
            player.UpdateWalletData();
            balance.GetWheelResult();
            balance.WinToBalance("1");
            Settle();
            if (!player.Notifications().empty()) player.ViewNotification(player.Notifications().front().id);
            if (rewardSector != 0 && (rewardSector < 1 || rewardSector > WHEEL_SECTORS)) std::abort();
            break;
        }
        default:
            _fromInput = Answers::SignedIn;
            player.Logout();
            Settle();
            if (player.IsPlayerLoggined()) std::abort();
            break;
        }
        if (player.GetWheel().enabled && player.GetWheel().wheelInfos.size() != WHEEL_SECTORS) std::abort();
        if (!player.IsPlayerLoggined()) SignInWellFormed();
        Quiesce();

        const std::vector<int> supported = SelectSupportedGames(ParseSupportedGames(text), false);
        (void)BuildGamesList(_gamesList, supported);
    }

private:
    // Which requests the input answers; the others get well-formed answers.
    enum class Answers { None, SignIn, SignedIn };

    std::optional<Engine::CannedAnswer> Answer(const Engine::HttpRequest& request)
    {
        const std::string& url = request.url;
        const bool route = url.find("help-backend") != std::string::npos;
        const bool login = url.ends_with("/mobile/v1/login");
        if (_fromInput == Answers::SignIn || (_fromInput == Answers::SignedIn && !route && !login)) {
            return Engine::CannedAnswer{login ? _loginStatus : 200, _input, {}};
        }
        if (route) return Engine::CannedAnswer{200, _wellFormed.route, {}};
        if (login) return Engine::CannedAnswer{200, _wellFormed.login, {}};
        return Engine::CannedAnswer{200, "{}", {}};
    }

    void SignInWellFormed()
    {
        _fromInput = Answers::None;
        _loginStatus = 200;
        GameClient::Get<IPlayerManager>().LoginUser(ACCESS_CODE);
        Settle();
        if (!GameClient::Get<IPlayerManager>().IsPlayerLoggined()) std::abort();
    }

    const TimerManager& Timers() const { return static_cast<const TimerManager&>(GameClient::Get<ITimerManager>()); }

    // Ends an input with the lobby as every input finds it: what the input left to come (a
    // retry of a record it spoilt, a connectivity probe under way, a timer that has run) is
    // answered well and done, so that no memory the input made is kept into the next one and
    // the per-input leak check holds.
    void Quiesce()
    {
        _fromInput = Answers::None;
        _loginStatus = 200;
        auto& network = static_cast<NetworkManager&>(GameClient::Get<INetworkManager>());
        for (int frame = 0; frame < 200 && (TimerManagerTestAccess::TimerCount(Timers()) > _quietTimers ||
                                            NetworkManagerTestAccess::Checker(network).IsProbing() ||
                                            NetworkManagerTestAccess::PendingRequestCount(network) > 0 ||
                                            _engine.Net().RunningCount() > 0);
             ++frame) {
            _engine.Step(0.6f);
        }
    }

    // Frames until every queued request has been answered and handed over, including those
    // the answers send; requests are looked at every half second.
    void Settle()
    {
        const auto& network = static_cast<const NetworkManager&>(GameClient::Get<INetworkManager>());
        for (int frame = 0; frame < 200 && (NetworkManagerTestAccess::PendingRequestCount(network) > 0 ||
                                            _engine.Net().RunningCount() > 0);
             ++frame) {
            _engine.Step(0.6f);
        }
        if (NetworkManagerTestAccess::PendingRequestCount(network) > 0) std::abort();
    }

    ServerConfiguration* _server = nullptr;
    Engine::Fuzz::ScratchFolder _data{"lobby"};
    MemoryPreferences _preferences;
    LobbyEnvironment _environment;
    WellFormed _wellFormed;
    std::vector<DBMiniGame> _gamesList;
    std::string _input;
    Answers _fromInput = Answers::None;
    long _loginStatus = 200;
    // The timers of a signed-in lobby at rest (those that repeat).
    std::size_t _quietTimers = 0;
    Engine::Runtime _engine;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Made once: the lobby's registry is one per process, and building it is the slow part.
    static Harness* harness = new Harness();
    harness->Run(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
