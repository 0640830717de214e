#pragma once

#include "bridge/GameHolderTool.h"
#include "engine/core/Event.h"

#include <functional>
#include <string>

namespace Quastrodel::Tuzmerel {

// The fish game's one way to the lobby's bridge: loading, progress and leaving, the sound
// volume, the account and the server data, and two lobby events turned into its own.
class OndrithConnectionTool {
public:
    enum class EventType : int { ForceDispose = 0, PurchaseSuccess = 1 };
    using Handler = std::function<void(EventType)>;

    OndrithConnectionTool() = delete;

    // Adds `handler`; the lobby's events reach every handler once, however many there are
    // (one translator subscription on the bridge while any handler is subscribed).
    static Engine::EventHandle SubscribeOnOndrithEvent(Handler handler);
    static void UnsubscribeFromOndrithEvent(Engine::EventHandle handle);

    static void LoadLobby();
    static void GameLoaded();
    // The game cannot start, for `why`: the lobby takes it away and says so.
    static void LoadFailed(Tarvolim::Ondrith::Common::GameLoadFailure why);
    // `progress` is a percentage, 0 to 100.
    static void SetGameLoadingProgress(float progress);

    // 0 to 1.
    static float GetSoundVolume();
    static void GetAuthData(std::string& token, std::string& userId);
    static void GetBalanceData(double& balance, double& winBalance);
    static std::string GetBackendRootUrl();
    // The edition value ("ZORLITH_NUBREL" for the second edition).
    static std::string GetBackendType();
    static void SetSoundMode(bool muted);
    // The lobby's win-to-balance popup.
    static void OpenWinToEntries();
};

} // namespace Quastrodel::Tuzmerel
