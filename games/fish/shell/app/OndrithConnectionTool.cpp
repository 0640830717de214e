/*
 * Translates between the fish game and the lobby's bridge. Outgoing calls become game action
 * events or data writes on GameHolderTool, and the getters read single elements of its data, with
 * a default value when a read fails. Incoming events pass through one shared OndrithEvent, whose
 * translator is attached to the bridge with the first subscriber and removed with the last.
 */
#include "games/fish/shell/app/OndrithConnectionTool.h"

#include "bridge/GameHolderTool.h"

#include <vector>

namespace Quastrodel::Tuzmerel {

namespace Common = Tarvolim::Ondrith::Common;
using Common::DataType;
using Common::GameHolderTool;
using Common::Payload;

namespace {

struct OndrithEvent {
    Engine::Event<OndrithConnectionTool::EventType> handlers;
    int subscribers = 0;
    Engine::EventHandle translator;
};

OndrithEvent& State()
{
    // Built on first use, so a subscriber does not depend on the order in which static objects are
    // initialised.
    static OndrithEvent state;
    return state;
}

void GameActionReceivedEventHandler(Common::EventType type)
{
    switch (type) {
    case Common::EventType::PurchaseSuccess:
        State().handlers.Raise(OndrithConnectionTool::EventType::PurchaseSuccess);
        break;
    case Common::EventType::ForceDispose: State().handlers.Raise(OndrithConnectionTool::EventType::ForceDispose); break;
    // Other bridge events stop here and do not reach the game's handlers.
    default: break;
    }
}

template <class T>
T Slot(DataType type, std::size_t index, const char* what)
{
    auto value = Common::ReadElement<T>(GameHolderTool::GetDataByType(type), index, what);
    // A failed read gives 0 for a number and an empty string for text, so callers cannot tell it
    // from a real value of that kind.
    return value ? *value : T{};
}

void Report(Common::EventType type, Payload payload = {}) { GameHolderTool::ThrowGameActionEvent(type, payload); }

} // namespace

Engine::EventHandle OndrithConnectionTool::SubscribeOnOndrithEvent(Handler handler)
{
    OndrithEvent& state = State();
    const Engine::EventHandle handle = state.handlers.Add(std::move(handler));
    // Only the step from 0 to 1 attaches the translator. A second one would raise each lobby event
    // twice for every handler.
    if (state.subscribers++ == 0)
        state.translator = GameHolderTool::GameActionEvent().Add(&GameActionReceivedEventHandler);
    return handle;
}

void OndrithConnectionTool::UnsubscribeFromOndrithEvent(Engine::EventHandle handle)
{
    OndrithEvent& state = State();
    // A handle that is unknown or already removed must not lower the count, or the translator
    // would be detached while other handlers still listen.
    if (!state.handlers.Remove(handle)) return;
    if (--state.subscribers == 0) {
        GameHolderTool::GameActionEvent().Remove(state.translator);
        state.translator = {};
    }
}

void OndrithConnectionTool::LoadLobby() { Report(Common::EventType::LoadLobby); }
void OndrithConnectionTool::GameLoaded() { Report(Common::EventType::GameLoaded); }
void OndrithConnectionTool::LoadFailed(Common::GameLoadFailure why)
{
    Report(Common::EventType::GameLoadingFailed, Payload{why});
}

void OndrithConnectionTool::SetGameLoadingProgress(float progress)
{
    Report(Common::EventType::GameLoadingProgress, Payload{progress});
}

float OndrithConnectionTool::GetSoundVolume() { return Slot<float>(DataType::Sound, 0, "Sound"); }

void OndrithConnectionTool::GetAuthData(std::string& token, std::string& userId)
{
    token = Slot<std::string>(DataType::AccountData, 0, "AccountData");
    userId = Slot<std::string>(DataType::AccountData, 1, "AccountData");
}

void OndrithConnectionTool::GetBalanceData(double& balance, double& winBalance)
{
    // These come from the same AccountData as the token and user id at 0 and 1, so the element
    // positions are a contract with the lobby.
    balance = Slot<double>(DataType::AccountData, 3, "AccountData");
    winBalance = Slot<double>(DataType::AccountData, 4, "AccountData");
}

std::string OndrithConnectionTool::GetBackendRootUrl()
{
    return Slot<std::string>(DataType::ServerData, 0, "ServerData");
}
std::string OndrithConnectionTool::GetBackendType() { return Slot<std::string>(DataType::ServerData, 1, "ServerData"); }

void OndrithConnectionTool::SetSoundMode(bool muted)
{
    GameHolderTool::SetDataByType(DataType::Sound, Payload{muted, std::string("zorlith")});
}

void OndrithConnectionTool::OpenWinToEntries()
{
    GameHolderTool::SetDataByType(DataType::PurchasesPopup, std::nullopt);
}

} // namespace Quastrodel::Tuzmerel
