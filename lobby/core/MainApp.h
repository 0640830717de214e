#pragma once

#include "lobby/core/LobbyContext.h"

#include "engine/scene/Component.h"
#include "engine/templates/Fwd.h"

#include <string>

namespace Tarvolim::Ondrith {

class LobbyGameHost;

// The lobby's entry object, one live instance on a scene object of the lobby scene. It wipes
// stored data when a new build runs first, creates the service registry on its first frame,
// drives every service once per frame, turns focus and pause into a time scale and an online
// status, and disposes the services when it is destroyed. Needs a LobbyEnvironment module.
class MainApp final : public Engine::ComponentBase<MainApp> {
public:
    static constexpr const char* TYPE_NAME = "Tarvolim.Ondrith.MainApp";

    MainApp() = default;
    // A copy carries none of the live state.
    MainApp(const MainApp& other) : Engine::ComponentBase<MainApp>(other) {}

    // The live instance; nullptr before creation and after destruction.
    static MainApp* Instance() { return _instance; }
    const std::string& AppVersion() const { return _appVersion; }
    const LobbyContext& Context() const { return _context; }
    // The live instance's bridge host; nullptr without one.
    static LobbyGameHost* GameHost() { return _instance ? _instance->_gameHost : nullptr; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    // Deletes every file and folder under the data directory (a failure is logged and the
    // rest go on), clears the bundle cache and every preference.
    void ResetStoredData();
    // Whether the preferences hold a key or the data directory an entry: what an earlier run
    // stored.
    bool HoldsStoredData() const;
    void SetTimeScale(float scale);
    // Only while logged in.
    void ReportOnlineStatus(bool online);
    void InstallGameHost();

    static MainApp* _instance;
    std::string _appVersion;
    LobbyContext _context;
    LobbyEnvironment _fallbackEnvironment;
    LobbyGameHost* _gameHost = nullptr;
};

// Registers the lobby core's scene components under their type names.
void RegisterLobbyCoreComponents(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::Ondrith
