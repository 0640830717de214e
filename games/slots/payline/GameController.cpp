#include "games/slots/payline/GameController.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "games/slots/payline/GameInterfacePage.h"
#include "games/slots/payline/GamePopups.h"
#include "games/slots/payline/LoadObjectsController.h"
#include "games/slots/payline/NetworkController.h"
#include "games/slots/payline/PlayerMoney.h"
#include "games/slots/payline/SlotsMachineController.h"
#include "games/slots/payline/SoundController.h"
#include "games/slots/payline/TarvolimApiController.h"

namespace Tarvolim::Slots {

namespace {

constexpr const char* VIEW_TEMPLATE = "prefabs/gameplay/slots";
constexpr const char* MINI_GAMES_DATA = "data/minigamesdata";
constexpr const char* CANVAS_BACK = "Canvas_Back";
constexpr const char* CANVAS_FRONT = "Canvas_Front";
constexpr const char* SLOT_MACHINE = "SlotMachine_Screen_NEW";

// The machine's sounds through the game's sound controller.
class MachineSound final : public ISlotMachineSound {
public:
    explicit MachineSound(SoundController& sound) : _sound(&sound) {}
    void PlaySound(std::string_view sound, const MachineSoundParameters& p) override
    {
        SoundController::SoundParameters parameters;
        parameters.Loop = p.loop;
        parameters.Volume = p.volume;
        parameters.Time = p.time;
        _sound->PlaySound(sound, {}, parameters);
    }
    void StopSound(std::string_view sound) override { _sound->StopSound(sound); }
    void PlaySubSoundUnlessPlaying(std::string_view sound, std::string_view subName) override
    {
        _sound->PlaySound(sound, subName, std::nullopt, false, false);
    }

private:
    SoundController* _sound;
};

} // namespace

GameController::GameController(const PaylineDef& def, PlayerController& player)
    : _def(def), _playerMoney(std::make_unique<PlayerMoney>(player))
{
}

GameController::~GameController()
{
    if (_c.network && _gameDataHandle.Valid()) _c.network->OnGameDataLoadedEvent.Remove(_gameDataHandle);
    if (_c.loader && _bundleHandle.Valid()) _c.loader->BundlesDataLoadedEvent.Remove(_bundleHandle);
    Dispose();
}

void GameController::Init(const Controllers& controllers)
{
    _c = controllers;
    if (_c.network) {
        _gameDataHandle = _c.network->OnGameDataLoadedEvent.Add(this, &GameController::OnGameDataLoadedEventHandler);
    }
    if (_c.loader) {
        _bundleHandle = _c.loader->BundlesDataLoadedEvent.Add(this, &GameController::OnBundleLoadedEventHandler);
    }
}

void GameController::OnBundleLoadedEventHandler()
{
    InitGame();
    isBundleLoaded = true;
    if (isUserDataLoaded && isInited) {
        StartGame();
    } else if (Engine::SceneObject* root = _viewRoot.Get()) {
        // Until the start data comes, or for good when the field could not be built.
        root->SetActive(false);
    }
}

void GameController::OnGameDataLoadedEventHandler()
{
    isUserDataLoaded = true;
    if (isBundleLoaded) {
        StartGame();
    }
}

bool GameController::LoadMiniGameData()
{
    _miniGameStates = {{MiniGameType::BONUS_GAME, false}, {MiniGameType::DOUBLE_MONEY, false}};
    auto text = _c.loader->GetTextByPath(MINI_GAMES_DATA);
    if (!text) {
        Engine::Log::Error("{}: the data bundle has no {}", _def.identity.gameName, MINI_GAMES_DATA);
        return false;
    }
    auto states = ReadMiniGameStates(*text);
    if (!states) {
        Engine::Log::Error("{}: {} cannot be read: {}", _def.identity.gameName, MINI_GAMES_DATA, states.ErrorMessage());
        return false;
    }
    for (const auto& [type, active] : states.Value()) _miniGameStates[type] = active;
    return true;
}

void GameController::InitGame()
{
    if (!_c.loader || !_c.scenes || _viewRoot) return;
    if (!LoadMiniGameData()) return;
    const Engine::SceneObject* view = _c.loader->GetTemplateByPath(VIEW_TEMPLATE);
    if (!view) {
        Engine::Log::Error("{}: the data bundle has no {}; the game cannot be built", _def.identity.gameName, VIEW_TEMPLATE);
        return;
    }
    Engine::SceneObject& root = _c.scenes->Instantiate(*view);
    _viewRoot = &root;
    Engine::Transform* back = root.GetTransform().Find(CANVAS_BACK);
    Engine::Transform* front = root.GetTransform().Find(CANVAS_FRONT);
    if (!back || !front) {
        Engine::Log::Error("{}: the playing field has no {} or {}", _def.identity.gameName, CANVAS_BACK, CANVAS_FRONT);
        return;
    }
    _backCanvas = &back->GetSceneObject();
    _frontCanvas = &front->GetSceneObject();
    // The back canvas fits the width, the front one the height.
    if (auto* scaler = _backCanvas->GetComponent<Engine::CanvasScaler>()) scaler->matchWidthOrHeight = 0.0f;
    if (auto* scaler = _frontCanvas->GetComponent<Engine::CanvasScaler>()) scaler->matchWidthOrHeight = 1.0f;
    Initialize(root);
}

void GameController::Initialize(Engine::SceneObject&)
{
    if (!_c.engine) return;
    _soundController = std::make_unique<SoundController>(
        *_c.engine, SoundController::ClipsOf(*_c.loader),
        _def.soundRoster.empty() ? FamilyBSoundRoster() : _def.soundRoster);
    _machineSound = std::make_unique<MachineSound>(*_soundController);
    Engine::SceneObject* machine = _c.scenes->FindObjectIncludingInactive(SLOT_MACHINE);
    if (!machine) {
        Engine::Log::Error("{}: the playing field has no {}; the game cannot be built", _def.identity.gameName, SLOT_MACHINE);
        return;
    }
    _slotMachineObject = machine;

    SlotsMachineContext context;
    context.engine = _c.engine;
    context.slotMachine = machine;
    context.def = _def;
    context.money = _playerMoney.get();
    NetworkController* network = _c.network;
    context.bet = [network](double totalBet, std::function<void(bool)> callback) {
        if (network) network->Bet(static_cast<int>(totalBet), std::move(callback));
    };
    context.betAbandoned = [network] {
        if (auto* api = network ? network->CurrentApiController() : nullptr) api->OnSpinAbandoned();
    };
    context.sound = _machineSound.get();
    context.assets = SlotsMachineAssets::From(*_c.loader);
    _gameInterfacePage = std::make_unique<GameInterfacePage>();
    context.hud = _gameInterfacePage.get();
    _slotsMachineController = std::make_unique<SlotsMachineController>(std::move(context));
    SlotsMachineController& slots = *_slotsMachineController;
    TarvolimApiController* api = network ? network->CurrentApiController() : nullptr;
    if (api) {
        api->SetMachine(&slots);
        slots.OnBetChange.Add([api](int totalBet) { api->OnBetChangedEventHandler(static_cast<double>(totalBet)); });
        _totalWinUpdate = api->OnNeedTotalWinUpdate.Connect([this] {
            if (_gameInterfacePage) _gameInterfacePage->NeedTotalWinUpdate = true;
        });
    }

    Engine::Transform& front = _frontCanvas->GetTransform();
    GameInterfaceContext hud;
    hud.engine = _c.engine;
    hud.machine = &slots;
    hud.money = _playerMoney.get();
    hud.sounds = _soundController.get();
    hud.showBetPopup = [this] { ShowPopup<BetPopup>(); };
    hud.showGameInfoPopup = [this] { ShowPopup<GameInfoPopup>(); };
    hud.showWinnerPopup = [this] { ShowPopup<WinnerPopup>(); };
    _gameInterfacePage->Init(hud, front);

    PopupContext popups;
    popups.engine = _c.engine;
    popups.machine = &slots;
    popups.hud = _gameInterfacePage.get();
    popups.sounds = _soundController.get();
    popups.requestPayTable = [network](std::function<void(const std::string&)> onSuccess,
                                       std::function<void(const std::string&)> onFail) {
        auto* client = network ? network->CurrentApiController() : nullptr;
        if (!client) return;
        client->GetAvailableBetMultipliers(
            [onSuccess](const std::string& text, const std::vector<std::uint8_t>&) {
                if (onSuccess) onSuccess(text);
            },
            [onFail](const std::string& error) {
                if (onFail) onFail(error);
            });
    };
    _popups = MakePopups(_def.popupRoster, _def.popupFactories, popups);
    for (auto& popup : _popups) popup->Init(front);

    _gameInterfacePage->Show();
    isInited = true;
}

void GameController::StartGame()
{
    if (_started || !isInited) return;
    _started = true;
    if (Engine::SceneObject* root = _viewRoot.Get()) root->SetActive(true);
    _gameInterfacePage->DataManagerOnDataLoadedUpdate();
    OnGameStartedEvent.Raise();
}

void GameController::Update()
{
    if (!isInited) return;
    _gameInterfacePage->Update();
    _slotsMachineController->Update();
    _soundController->Update();
    for (auto& popup : _popups) popup->Update();
}

void GameController::Dispose()
{
    isInited = false;
    if (_c.network) {
        if (auto* api = _c.network->CurrentApiController()) api->SetMachine(nullptr);
    }
    _totalWinUpdate.Disconnect();
    if (Engine::SceneObject* root = _viewRoot.Get()) {
        Engine::Destroy(*root);
    }
    _viewRoot.Reset();
}

} // namespace Tarvolim::Slots
