#pragma once

#include "bridge/Payload.h"
#include "engine/core/Event.h"

namespace Tarvolim::Ondrith::Common {

// Values 0 to 4 travel from a game to the lobby, 5 to 10 from the lobby to the games.
enum class EventType : int {
    LoadLobby = 0,
    GameLoaded = 1,
    GameLoadingFailed = 2,
    GameLoadingProgress = 3,
    Jackpot = 4,
    PurchaseSuccess = 5,
    GameWinPopupClosed = 6,
    JackpotPopupClosed = 7,
    Reconnected = 8,
    UpdateBet = 9,
    ForceDispose = 10,
};

enum class DataType : int {
    Sound = 0,
    AccountData = 1,
    UpdateJackpot = 2,
    PurchasesPopup = 3,
    GameWinPopup = 4,
    GameInfoPopup = 5,
    CloseGameInfoPopup = 6,
    ConnectStatus = 7,
    JackpotStatusData = 8,
    SpinStatus = 9,
    ServerData = 10,
};

// In declaration order, not in size order.
enum class WinPopupType : int {
    BigWin5 = 0,
    BigWin10 = 1,
    Kind = 2,
    MegaWin50 = 3,
    SuperWin20 = 4,
    UltraWin100 = 5,
    UltraWin500 = 6,
};

enum class GameInfoType : int { Default = 0, FreeSpin = 1 };

// Why a slot or keno game cannot start: the one element of its GameLoadingFailed report.
enum class GameLoadFailure : int {
    // A start-up request or the data bundle did not come whole, or was refused.
    Connection = 0,
    // The data came, but the game cannot be built from it.
    GameData = 1,
};

const char* ToString(EventType type);
const char* ToString(DataType type);

// The lobby's side of the bridge. The lobby installs one when it starts; tests of a game
// install a fake that records every call.
class IGameHost {
public:
    virtual ~IGameHost() = default;
    // A game's report (only 0 to 4 arrive here).
    virtual void OnGameActionEvent(EventType eventType, const OptionalPayload& payload) = 0;
    virtual OptionalPayload GetDataByType(DataType dataType) = 0;
    // The reaction to a request; GameHolderTool gives the caller its fixed answer.
    virtual void SetDataByType(DataType dataType, const OptionalPayload& payload) = 0;
};

// The only contract between the lobby and the games it loads. Static members only.
class GameHolderTool {
public:
    GameHolderTool() = delete;

    // Game to lobby. Values outside 0 to 4 are ignored.
    static void ThrowGameActionEvent(EventType eventType, const OptionalPayload& payload = Payload{});
    // A new payload built from the lobby's state, or null for a type that has no read form
    // (and when no lobby is installed).
    static OptionalPayload GetDataByType(DataType dataType);
    // True for Sound, UpdateJackpot and PurchasesPopup; false for every other type.
    static bool SetDataByType(DataType dataType, const OptionalPayload& payload = std::nullopt);

    // Lobby-to-game notices; each game adds one handler while it runs and removes it when
    // it disposes.
    static Engine::Event<EventType>& GameActionEvent();
    // Lobby only: raises GameActionEvent when it has at least one handler.
    static void SetGameAction(EventType eventType);

    // Lobby only: the implementation behind the game calls. Pass nullptr to remove it.
    static void InstallHost(IGameHost* host);
    static IGameHost* Host();
};

} // namespace Tarvolim::Ondrith::Common
