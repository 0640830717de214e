/*
 * Connects games and lobby through two process-wide objects: a host pointer that takes the games'
 * calls, and an event that carries the lobby's notices back. The calls are forwarded directly,
 * with nothing queued, so a report made before a host is installed is logged and dropped.
 */
#include "bridge/GameHolderTool.h"

#include "engine/core/Log.h"

namespace Tarvolim::Ondrith::Common {
namespace {

// Returns a reference to the pointer, so that InstallHost can assign through it.
IGameHost*& InstalledHost()
{
    // Not owned: nothing here deletes the host, so whoever installed it must remove it before
    // destroying it.
    static IGameHost* host = nullptr;
    return host;
}

} // namespace

const char* ToString(EventType type)
{
    // Without a default case, compilers can warn about an enumerator left out; a value outside the
    // enum falls through to "?".
    switch (type) {
    case EventType::LoadLobby: return "LoadLobby";
    case EventType::GameLoaded: return "GameLoaded";
    case EventType::GameLoadingFailed: return "GameLoadingFailed";
    case EventType::GameLoadingProgress: return "GameLoadingProgress";
    case EventType::Jackpot: return "Jackpot";
    case EventType::PurchaseSuccess: return "PurchaseSuccess";
    case EventType::GameWinPopupClosed: return "GameWinPopupClosed";
    case EventType::JackpotPopupClosed: return "JackpotPopupClosed";
    case EventType::Reconnected: return "Reconnected";
    case EventType::UpdateBet: return "UpdateBet";
    case EventType::ForceDispose: return "ForceDispose";
    }
    return "?";
}

const char* ToString(DataType type)
{
    switch (type) {
    case DataType::Sound: return "Sound";
    case DataType::AccountData: return "AccountData";
    case DataType::UpdateJackpot: return "UpdateJackpot";
    case DataType::PurchasesPopup: return "PurchasesPopup";
    case DataType::GameWinPopup: return "GameWinPopup";
    case DataType::GameInfoPopup: return "GameInfoPopup";
    case DataType::CloseGameInfoPopup: return "CloseGameInfoPopup";
    case DataType::ConnectStatus: return "ConnectStatus";
    case DataType::JackpotStatusData: return "JackpotStatusData";
    case DataType::SpinStatus: return "SpinStatus";
    case DataType::ServerData: return "ServerData";
    }
    return "?";
}

// Replaces the previous host; there is only one at a time.
void GameHolderTool::InstallHost(IGameHost* host) { InstalledHost() = host; }

IGameHost* GameHolderTool::Host() { return InstalledHost(); }

void GameHolderTool::ThrowGameActionEvent(EventType eventType, const OptionalPayload& payload)
{
    const int value = static_cast<int>(eventType);
    // Depends on the enum's numbering: Jackpot (4) is the last that passes, while UpdateBet (9)
    // returns without even a log line.
    if (value < 0 || value > 4) {
        return;
    }
    if (IGameHost* host = InstalledHost()) {
        host->OnGameActionEvent(eventType, payload);
    } else {
        Engine::Log::Warning("GameHolderTool: {} reported with no lobby installed", ToString(eventType));
    }
}

OptionalPayload GameHolderTool::GetDataByType(DataType dataType)
{
    IGameHost* host = InstalledHost();
    // Null can mean no host or a type the host does not answer; the caller cannot tell which.
    return host ? host->GetDataByType(dataType) : std::nullopt;
}

bool GameHolderTool::SetDataByType(DataType dataType, const OptionalPayload& payload)
{
    if (IGameHost* host = InstalledHost()) {
        host->SetDataByType(dataType, payload);
    }
    // The answer depends on the type alone, so Sound gives true even with no host installed. It
    // does not confirm that the lobby acted.
    return dataType == DataType::Sound || dataType == DataType::UpdateJackpot || dataType == DataType::PurchasesPopup;
}

Engine::Event<EventType>& GameHolderTool::GameActionEvent()
{
    // Created on first use and shared by all callers, so handlers stay attached until they are
    // removed.
    static Engine::Event<EventType> event;
    return event;
}

void GameHolderTool::SetGameAction(EventType eventType)
{
    Engine::Event<EventType>& event = GameActionEvent();
    if (!event.Empty()) {
        event.Raise(eventType);
    }
}

} // namespace Tarvolim::Ondrith::Common
