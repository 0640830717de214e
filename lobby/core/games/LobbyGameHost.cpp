#include "lobby/core/games/LobbyGameHost.h"

#include "lobby/core/Constants.h"
#include "lobby/core/models/PopupData.h"
#include "lobby/core/network/ServerConfiguration.h"
#include "lobby/core/services/IAppStateManager.h"
#include "lobby/core/services/IGamesManager.h"
#include "lobby/core/services/INetworkManager.h"
#include "lobby/core/services/IPlayerManager.h"
#include "lobby/core/services/ISoundManager.h"
#include "lobby/core/services/IUIManager.h"

#include "bridge/OutsideValues.h"

#include "engine/app/Engine.h"
#include "engine/assets/AssetBundle.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenManager.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace Tarvolim::Ondrith {

// Popups of the lobby's interface library that the bridge shows.
class JackpotResultPopup;
class ChangeSoundLevelPopup;
class PurchasesPopup;
class BigWin5Popup;
class BigWin10Popup;
class KindPopup;
class MegaWin50Popup;
class SuperWin20Popup;
class UltraWin100Popup;
class UltraWin500Popup;

using Common::DataType;
using Common::EventType;
using Common::OptionalPayload;
using Common::Payload;
using Common::ReadElement;

namespace {

ViewType WinPopupView(Common::WinPopupType type)
{
    switch (type) {
    case Common::WinPopupType::BigWin5: return ViewType::Of<BigWin5Popup>();
    case Common::WinPopupType::BigWin10: return ViewType::Of<BigWin10Popup>();
    case Common::WinPopupType::Kind: return ViewType::Of<KindPopup>();
    case Common::WinPopupType::MegaWin50: return ViewType::Of<MegaWin50Popup>();
    case Common::WinPopupType::SuperWin20: return ViewType::Of<SuperWin20Popup>();
    case Common::WinPopupType::UltraWin100: return ViewType::Of<UltraWin100Popup>();
    case Common::WinPopupType::UltraWin500: return ViewType::Of<UltraWin500Popup>();
    }
    return ViewType::Of<BigWin5Popup>();
}

} // namespace

LobbyGameHost::LobbyGameHost(LobbyGameHostServices services) : _s(services), _generation(std::make_shared<int>(0)) {}

LobbyGameHost::~LobbyGameHost()
{
    if (_loadedGameAssetBundle) _loadedGameAssetBundle->Unload(true);
}

void LobbyGameHost::OnGameActionEvent(EventType eventType, const OptionalPayload& payload)
{
    switch (eventType) {
    case EventType::LoadLobby: LoadLobby(); break;
    case EventType::GameLoaded: {
        OnGameLoadedHandler();
        const MiniGameData* game = _s.games->CurrentMiniGameData();
        if (!game) {
            Engine::Log::Warning("GameLoaded without a current game; ignored");
            break;
        }
        if (game->miniGameInfo.category != GameCategory::FISH) _s.appState->ChangeAppState(AppState::GAME);
        break;
    }
    case EventType::GameLoadingFailed: {
        // The cause the game reports picks the notice; a report without one is taken as the
        // server's.
        const auto reported = payload && !payload->empty()
                                  ? ReadElement<Common::GameLoadFailure>(payload, 0, "GameLoadingFailed")
                                  : std::nullopt;
        const Common::GameLoadFailure why = reported.value_or(Common::GameLoadFailure::Connection);
        const MiniGameData* game = _s.games->CurrentMiniGameData();
        const bool running = _s.games->IsGameStarted() || _s.games->IsPlayingGame();
        if (running) HideGamePopups();
        if (game && game->miniGameInfo.category != GameCategory::FISH) {
            // A slot or keno game that cannot start: the player stays signed in and in the lobby.
            if (_s.appState->GetAppState() == AppState::GAME) {
                // It had reported itself loaded: leaving GAME ends it and shows the lobby, under
                // the notice drawn first (the lobby page then holds back its own offers).
                GameLoadingFailed(true);
                TellGameNotStarted(why);
                _s.appState->ChangeAppState(AppState::MAIN_MENU);
            } else {
                AbortGameLoad();
                TellGameNotStarted(why);
            }
            break;
        }
        // The game cannot go on: it is dropped and ended as a cancelled load is, or the lobby
        // would keep it loaded and ignore every tile until the next run.
        if (running) {
            GameLoadingFailed(true);
            _s.games->EndOfGame();
        }
        _s.player->SetIsPlayerLoggined(false);
        _s.appState->ChangeAppState(AppState::LOG_IN);
        _s.ui->HidePopup<LoadingPopup>();
        // Signed out, the player reads why over the sign-in page.
        if (running) TellGameNotStarted(why);
        break;
    }
    case EventType::GameLoadingProgress: {
        const auto percent = ReadElement<float>(payload, 0, "GameLoadingProgress");
        if (!percent || !std::isfinite(*percent)) break;
        // Nearest int, a half to the even neighbour.
        const double rounded = std::nearbyint(static_cast<double>(*percent));
        if (rounded < -2147483648.0 || rounded > 2147483647.0) break;
        _s.games->ThrowGameLoadingProgressEvent(static_cast<int>(rounded));
        break;
    }
    case EventType::Jackpot: {
        // The whole array is the popup's data: [int level, double amount]. The game waits for
        // JackpotPopupClosed, so a win that cannot be shown is answered at once.
        const auto level = ReadElement<std::int32_t>(payload, 0, "Jackpot");
        if (!level || !ReadElement<double>(payload, 1, "Jackpot")) {
            Common::GameHolderTool::SetGameAction(EventType::JackpotPopupClosed);
            break;
        }
        if (*level < 1 || *level > Constants::JACKPOT_LEVELS_COUNT) {
            Engine::Log::Error("Jackpot: level {} is none of the lobby's jackpots; ignored", *level);
            Common::GameHolderTool::SetGameAction(EventType::JackpotPopupClosed);
            break;
        }
        if (const auto won =
                Common::ValueChecks().Money("the amount", ReadElement<double>(payload, 1, "Jackpot")).Outcome();
            !won) {
            Engine::Log::Error("Jackpot: {}; ignored", won.ErrorMessage());
            Common::GameHolderTool::SetGameAction(EventType::JackpotPopupClosed);
            break;
        }
        _s.ui->HidePopup<JackpotResultPopup>();
        _s.ui->DrawPopup<JackpotResultPopup>(*payload, false);
        break;
    }
    default: break;
    }
}

OptionalPayload LobbyGameHost::GetDataByType(DataType dataType)
{
    switch (dataType) {
    case DataType::Sound: return Payload{_s.sound->GetSoundVolume()};
    case DataType::AccountData: {
        const MiniGameData* game = _s.games->CurrentMiniGameData();
        const int rtp = game ? game->miniGameInfo.rtp : 0;
        const Player& local = _s.player->LocalPlayer();
        return Payload{_s.player->Token(), std::to_string(local.UserId), rtp, local.balance, local.winBalance};
    }
    case DataType::ConnectStatus: return Payload{_s.network->IsConnected()};
    case DataType::JackpotStatusData: return Payload{_s.player->JackpotStatus(), _s.player->GetJackpotData().globalFee};
    case DataType::ServerData:
        return Payload{_s.server->GetServerRoot(),
                       std::string(_s.server->ServerRoute22() ? "ZORLITH_NUBREL" : "ZORLITH_QUOLT")};
    default: return std::nullopt;
    }
}

void LobbyGameHost::SetDataByType(DataType dataType, const OptionalPayload& payload)
{
    switch (dataType) {
    case DataType::Sound:
        // Only the two-element form [bool muted, string tag] sets the volume first.
        if (payload && payload->size() >= 2 && (*payload)[1].As<std::string>() && (*payload)[0].As<bool>()) {
            _s.sound->SetSoundVolume(*(*payload)[0].As<bool>() ? 1.0f : 0.8f);
        }
        _s.ui->DrawPopup<ChangeSoundLevelPopup>({}, false);
        break;
    case DataType::UpdateJackpot: _s.games->UpdateJackpot(payload); break;
    case DataType::PurchasesPopup: _s.ui->DrawPopup<PurchasesPopup>({}, false); break;
    case DataType::GameWinPopup: {
        const auto type = ReadElement<Common::WinPopupType>(payload, 0, "GameWinPopup");
        const auto amount = ReadElement<std::int32_t>(payload, 1, "GameWinPopup");
        if (!type || !amount) break;
        const int value = static_cast<int>(*type);
        if (value < 0 || value > 6) break;
        if (const auto won = Common::ValueChecks().Count("the win", *amount, 0, INT32_MAX).Outcome(); !won) {
            Engine::Log::Error("GameWinPopup: {}; not shown", won.ErrorMessage());
            break;
        }
        _s.ui->DrawPopup(WinPopupView(*type), *amount, false);
        break;
    }
    case DataType::GameInfoPopup: {
        const auto kind = ReadElement<Common::GameInfoType>(payload, 0, "GameInfoPopup");
        const auto text = ReadElement<std::string>(payload, 1, "GameInfoPopup");
        if (!kind || !text) break;
        GameInformationPopupData data;
        data.description = *text;
        data.raycastBlock = false;
        data.isLoginFailed = false;
        data.gameInfoType = *kind;
        _s.ui->DrawPopup<GameInfoPopup>(data, false);
        break;
    }
    case DataType::CloseGameInfoPopup:
        // While the connection is lost the banner is the lobby's countdown, not the game's: it
        // stays until the server is back, whatever the game's spins end in.
        if (_s.network && !_s.network->IsConnected()) break;
        _s.ui->HidePopup<GameInfoPopup>();
        break;
    case DataType::SpinStatus: {
        const auto spinning = ReadElement<bool>(payload, 0, "SpinStatus");
        if (spinning) _s.player->UpdateGameSpinStatus(*spinning);
        break;
    }
    default: break;
    }
}

bool LobbyGameHost::LoadGameFromBundle(std::unique_ptr<Engine::AssetBundle> bundle)
{
    if (!bundle) return false;
    const std::vector<std::string> scenePaths = bundle->GetAllScenePaths();
    if (scenePaths.empty()) {
        Engine::Log::Error("The game's main bundle has no scene; nothing is loaded");
        bundle->Unload(true);
        return false;
    }
    Engine::SceneManager& sceneManager = _s.engine->Scenes();
    _loadedGameAssetBundle = std::move(bundle);
    _loadedGameSceneName = scenePaths.front();
    _loadedGameAssetBundle->RegisterScenes(sceneManager);
    _loadedGameAssetBundle->RegisterSprites(_s.engine->Render());

    auto operation = sceneManager.LoadSceneAsync(_loadedGameSceneName, Engine::LoadSceneMode::Additive);
    _pendingLoad = operation;
    std::weak_ptr<int> generation = _generation;
    const int expected = *_generation;
    const std::string path = _loadedGameSceneName;
    operation->completed.Add([this, generation, expected, path](Engine::AsyncOperation& op) {
        auto alive = generation.lock();
        if (!alive) return;
        if (*alive != expected) {
            // The game was dropped while its scene was loading: take the scene away now.
            if (op.Succeeded()) _s.engine->Scenes().UnloadSceneAsync(path);
            return;
        }
        _pendingLoad.reset();
        if (!op.Succeeded()) {
            Engine::Log::Error("The game scene {} cannot be loaded: {}", path, op.ErrorMessage());
            // Nothing of it is loaded to take away.
            _loadedGameSceneName.clear();
            AbortGameLoad();
            TellGameNotStarted(Common::GameLoadFailure::GameData);
            return;
        }
        Engine::SceneManager& scenes = _s.engine->Scenes();
        if (Engine::Scene* scene = scenes.GetSceneByPath(path)) scenes.SetActiveScene(*scene);
        const Engine::SceneObject* lobbyListener = _s.sound ? _s.sound->Listener() : nullptr;
        for (Engine::AudioListener* listener : scenes.FindObjectsOfType<Engine::AudioListener>(true)) {
            if (&listener->GetSceneObject() != lobbyListener) scenes.Destroy(*listener);
        }
    });
    return true;
}

void LobbyGameHost::DropGame(bool changeState)
{
    ++*_generation;
    _s.engine->Tweens().KillAll(Engine::KillMode::Stop);
    if (_loadedGameAssetBundle) {
        _loadedGameAssetBundle->Unload(true);
        _loadedGameAssetBundle.reset();
    }
    auto backToLobby = [this, changeState] {
        Engine::SceneManager& scenes = _s.engine->Scenes();
        if (Engine::Scene* menu = scenes.GetSceneByName(LOBBY_SCENE)) scenes.SetActiveScene(*menu);
        if (changeState) _s.appState->ChangeAppState(AppState::MAIN_MENU);
    };
    if (_loadedGameSceneName.empty()) {
        if (changeState) backToLobby();
        return;
    }
    const std::string name = std::exchange(_loadedGameSceneName, std::string());
    if (_pendingLoad && !_pendingLoad->IsDone()) {
        // The load's completion unloads the scene; the lobby scene never stopped being active.
        _pendingLoad.reset();
        if (changeState) backToLobby();
        return;
    }
    _pendingLoad.reset();
    auto operation = _s.engine->Scenes().UnloadSceneAsync(name);
    std::weak_ptr<int> generation = _generation;
    const int expected = *_generation;
    operation->completed.Add([generation, expected, backToLobby](Engine::AsyncOperation&) {
        auto alive = generation.lock();
        if (!alive || *alive != expected) return;
        backToLobby();
    });
}

void LobbyGameHost::LoadLobby() { DropGame(true); }

void LobbyGameHost::GameLoadingFailed(bool sendGameAction)
{
    if (sendGameAction) Common::GameHolderTool::SetGameAction(EventType::ForceDispose);
    DropGame(false);
}

void LobbyGameHost::AbortGameLoad()
{
    GameLoadingFailed(true);
    _s.games->EndOfGame();
    _s.ui->HidePopup<LoadingPopup>();
}

void LobbyGameHost::TellGameNotStarted(Common::GameLoadFailure why)
{
    const char* text =
        why == Common::GameLoadFailure::GameData ? Constants::GAME_NOT_LOADED_MESSAGE : Constants::DISCONNECTED_MESSAGE;
    // Over whatever else shows: the player reads it first.
    _s.ui->DrawPopup<InfoPopup>(InformationPopupData{text, "OK", nullptr}, true);
}

void LobbyGameHost::HideGamePopups()
{
    for (const ViewType popup :
         {ViewType::Of<PurchasesPopup>(), ViewType::Of<ChangeSoundLevelPopup>(), ViewType::Of<GameInfoPopup>(),
          ViewType::Of<JackpotResultPopup>(), ViewType::Of<BigWin5Popup>(), ViewType::Of<BigWin10Popup>(),
          ViewType::Of<KindPopup>(), ViewType::Of<MegaWin50Popup>(), ViewType::Of<SuperWin20Popup>(),
          ViewType::Of<UltraWin100Popup>(), ViewType::Of<UltraWin500Popup>()}) {
        _s.ui->HidePopup(popup);
    }
}

void LobbyGameHost::OnGameLoadedHandler() { CheckForChangedScreenSize(); }

void LobbyGameHost::CheckForChangedScreenSize()
{
    const MiniGameData* game = _s.games->CurrentMiniGameData();
    if (!game || game->miniGameInfo.category != GameCategory::SLOTS) return;
    Engine::SceneManager& scenes = _s.engine->Scenes();
    Engine::SceneObject* root = scenes.FindObject("Slots(Clone)");
    if (!root) {
        Engine::Log::Warning("Slot game root \"Slots(Clone)\" not found; the screen fit is skipped");
        return;
    }
    Engine::Transform& rootTransform = root->GetTransform();
    Engine::Camera* camera = nullptr;
    if (Engine::Transform* cameraObject = rootTransform.Find("Camera")) {
        camera = cameraObject->GetSceneObject().GetComponent<Engine::Camera>();
    }
    Engine::SceneObject* container = scenes.FindObject("UIContainer");
    if (!container) container = &scenes.Place(std::make_unique<Engine::SceneObject>("UIContainer"));
    Engine::Transform* back = rootTransform.Find("Canvas_Back");
    Engine::Transform* front = rootTransform.Find("Canvas_Front");
    Engine::Transform& containerTransform = container->GetTransform();
    if (containerTransform.Parent() != &rootTransform) {
        containerTransform.SetParent(&rootTransform, true);
        if (back) back->SetParent(&containerTransform, true);
        if (front) front->SetParent(&containerTransform, true);
    }
    const Engine::Screen& screen = _s.engine->GetPlatform().GetScreen();
    if (screen.Height() <= 0) return;
    const float aspect = static_cast<float>(screen.Width()) / static_cast<float>(screen.Height());
    const SlotScreenFit fit = ComputeSlotScreenFit(aspect);
    containerTransform.SetLocalScale({fit.scale, fit.scale, fit.scale});
    if (camera) camera->orthographicSize = fit.orthographicSize;
}

SlotScreenFit ComputeSlotScreenFit(float a)
{
    using Engine::Mathf::Clamp;
    using Engine::Mathf::Clamp01;
    const float t = (2.0f - a) / 0.751f;
    const float base = Clamp((1.0f - Clamp01(t)) * 0.28255f + 0.71745f, 0.71745f, 1.0f);
    const float c = Clamp01((1.8f - Clamp(a, 1.249f, 1.8f)) / 0.551f);
    float s = base;
    if (a >= 1.8f) {
        s = 1.0f;
    } else if (a > 1.6f) {
        s = Clamp(((1.8f - a) / -0.2f + 1.0f) * 0.135f + 0.865f, 0.865f, 1.0f);
    } else if (a > 1.55f) {
        s = Clamp((1.0f - Clamp01(t)) * 0.27f + 0.73f, 0.73f, 1.0f);
    }
    return {s, (1.0f - c) * -1.48f + 5.68f};
}

} // namespace Tarvolim::Ondrith
