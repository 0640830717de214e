/*
 * Builds and runs the playing field of a payline game from its definition and the data bundle.
 * InitGame instantiates the view template, finds the two canvases and hands over to Initialize,
 * which builds the sounds, the machine, the HUD, the reactions and the popups in that order,
 * because later parts take pointers to earlier ones. The parts meet through context structs of
 * pointers and callbacks, and this controller owns the objects behind them. A false return from
 * either step means an essential part was not found and the game is not built. Once running,
 * UpdateGame steps the parts each frame, and DisposeGame cuts the backend client loose from the
 * machine.
 */
#include "games/slots/payline/GameController.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "games/shell/LoadObjectsController.h"
#include "games/shell/NetworkController.h"
#include "games/shell/PlayerMoney.h"
#include "games/shell/SoundController.h"
#include "games/slots/payline/GameInterfacePage.h"
#include "games/slots/payline/GamePopups.h"
#include "games/slots/payline/SlotsMachineController.h"
#include "games/slots/payline/SoundType.h"
#include "games/slots/payline/TarvolimApiController.h"

namespace Tarvolim::Slots {

namespace {

constexpr const char* VIEW_TEMPLATE = "prefabs/gameplay/slots";
constexpr const char* MINI_GAMES_DATA = "data/minigamesdata";
constexpr const char* CANVAS_BACK = "Canvas_Back";
constexpr const char* CAMERA = "Camera";
constexpr const char* CANVAS_FRONT = "Canvas_Front";
constexpr const char* SLOT_MACHINE = "SlotMachine_Screen_NEW";

// The machine's sounds through the game's sound controller.
class MachineSound final : public ISlotMachineSound {
public:
    // Borrows the controller. GameController declares its sound controller ahead of this adapter,
    // so members are destroyed in the order that keeps the pointer valid.
    explicit MachineSound(Shell::SoundController& sound) : _sound(&sound) {}
    void PlaySound(std::string_view sound, const MachineSoundParameters& p) override
    {
        Shell::SoundController::SoundParameters parameters;
        parameters.Loop = p.loop;
        parameters.Volume = p.volume;
        parameters.Time = p.time;
        _sound->PlaySound(sound, {}, parameters, p.replace);
    }
    void StopSound(std::string_view sound) override { _sound->StopSound(sound); }
    void PlaySubSoundUnlessPlaying(std::string_view sound, std::string_view subName) override
    {
        // Passes no parameters and a fixed false in the place where PlaySound hands on
        // `p.replace`, so a sub-sound never asks to replace one.
        _sound->PlaySound(sound, subName, std::nullopt, false, false);
    }

private:
    Shell::SoundController* _sound;
};

// The backend client of the game, or nullptr.
TarvolimApiController* ApiOf(Shell::NetworkController* network)
{
    // Folds "no network" and "no client" into one null pointer, so callers test a single thing.
    // Callbacks that hold the network ask again on each call instead of keeping a client.
    return network ? network->CurrentApiControllerAs<TarvolimApiController>() : nullptr;
}

} // namespace

GameController::GameController(const PaylineGameDescription& description, Shell::PlayerController& player)
    : Shell::GameController(description.def.identity, player), _description(description), _def(description.def)
{
}

// The field goes before its parts, as the shell's disposal does it.
GameController::~GameController() { Dispose(); }

// Fails on a missing or unreadable text, and logs which of the two it was. The states are touched
// only after the whole text has been read.
bool GameController::LoadMiniGameData()
{
    auto text = GetControllers().loader->GetTextByPath(MINI_GAMES_DATA);
    if (!text) {
        Engine::Log::Error("{}: the data bundle has no {}", _def.identity.gameName, MINI_GAMES_DATA);
        return false;
    }
    auto states = ReadMiniGameStates(*text);
    if (!states) {
        Engine::Log::Error("{}: {} cannot be read: {}", _def.identity.gameName, MINI_GAMES_DATA, states.ErrorMessage());
        return false;
    }
    // Entries overwrite the defaults set by InitGame one by one; a mini game the data does not
    // name stays false.
    for (const auto& [type, active] : states.Value()) _miniGameStates[type] = active;
    return true;
}

bool GameController::InitGame()
{
    // Both games start as inactive, so a game whose definition skips the data still has an entry
    // for each.
    _miniGameStates = {{MiniGameType::BONUS_GAME, false}, {MiniGameType::DOUBLE_MONEY, false}};
    if (_def.readsMiniGamesData && !LoadMiniGameData()) return false;
    const Engine::SceneObject* view = GetControllers().loader->GetTemplateByPath(VIEW_TEMPLATE);
    if (!view) {
        Engine::Log::Error("{}: the data bundle has no {}; the game cannot be built", _def.identity.gameName, VIEW_TEMPLATE);
        return false;
    }
    Engine::SceneObject& root = InstantiateViewRoot(*view);
    Engine::Transform* back = root.GetTransform().Find(CANVAS_BACK);
    Engine::Transform* front = root.GetTransform().Find(CANVAS_FRONT);
    if (!back || !front) {
        Engine::Log::Error("{}: the playing field has no {} or {}", _def.identity.gameName, CANVAS_BACK, CANVAS_FRONT);
        return false;
    }
    _backCanvas = &back->GetSceneObject();
    _frontCanvas = &front->GetSceneObject();
    // The back canvas fits the width, the front one as the game says.
    if (auto* scaler = _backCanvas->GetComponent<Engine::CanvasScaler>()) scaler->matchWidthOrHeight = 0.0f;
    // A first value only: Initialize replaces it by the screen's aspect when the definition asks
    // for that.
    if (auto* scaler = _frontCanvas->GetComponent<Engine::CanvasScaler>())
        scaler->matchWidthOrHeight = _def.frontCanvasMatch;
    if (_def.narrowScreenCameraSize > 0.0f && GetControllers().engine) {
        const Engine::Screen& screen = GetControllers().engine->GetPlatform().GetScreen();
        Engine::Transform* cameraObject = root.GetTransform().Find(CAMERA);
        auto* camera = cameraObject ? cameraObject->GetSceneObject().GetComponent<Engine::Camera>() : nullptr;
        // Narrow means a ratio of 1.5 or less: 1024x768 gives 1.33 and takes the special camera
        // size, 1920x1080 gives 1.78 and keeps the template's. The height test comes first so that
        // a zero height never divides.
        const bool narrow =
            screen.Height() > 0 && static_cast<float>(screen.Width()) / static_cast<float>(screen.Height()) <= 1.5f;
        if (camera && narrow) camera->orthographicSize = _def.narrowScreenCameraSize;
    }
    return Initialize(root);
}

bool GameController::Initialize(Engine::SceneObject&)
{
    const Controllers& c = GetControllers();
    if (!c.engine) return false;
    // The sound controller comes before the machine and the HUD since both are handed a way to
    // play through it. A definition without its own roster takes the family B one.
    _soundController = std::make_unique<Shell::SoundController>(
        *c.engine, Shell::SoundController::ClipsOf(*c.loader),
        _def.soundRoster.empty() ? FamilyBSoundRoster() : _def.soundRoster);
    if (!_def.sounds.winSounds.empty()) _soundController->SetBackgroundRule("Background", _def.sounds.winSounds);
    _machineSound = std::make_unique<MachineSound>(*_soundController);
    // The search covers inactive objects too, so a machine that is switched off in the template is
    // still found.
    Engine::SceneObject* machine = c.scenes->FindObjectIncludingInactive(SLOT_MACHINE);
    if (!machine) {
        Engine::Log::Error("{}: the playing field has no {}; the game cannot be built", _def.identity.gameName, SLOT_MACHINE);
        return false;
    }

    SlotsMachineContext context;
    context.engine = c.engine;
    context.slotMachine = machine;
    context.frontCanvas = _frontCanvas.Get();
    context.def = _def;
    context.money = &GetPlayerMoney();
    Shell::NetworkController* network = c.network;
    // The bet is sent as a whole number; the cast drops any fraction, so 12.9 would go out as 12.
    context.bet = [network](double totalBet, std::function<void(bool)> callback) {
        if (network) network->Bet(static_cast<int>(totalBet), std::move(callback));
    };
    context.betAbandoned = [network] {
        if (auto* api = ApiOf(network)) api->OnSpinAbandoned();
    };
    context.sound = _machineSound.get();
    context.assets = SlotsMachineAssets::From(*c.loader);
    // The HUD and the machine need each other. The HUD is therefore created empty here so the
    // machine can hold its pointer, and gets its own context through Init once the machine exists.
    _gameInterfacePage = std::make_unique<GameInterfacePage>();
    context.hud = _gameInterfacePage.get();
    _slotsMachineController = std::make_unique<SlotsMachineController>(std::move(context));
    SlotsMachineController& slots = *_slotsMachineController;
    TarvolimApiController* api = ApiOf(network);
    if (api) {
        api->SetMachine(&slots);
        slots.OnBetChange.Add([api](int totalBet) { api->OnBetChangedEventHandler(static_cast<double>(totalBet)); });
        // Only raises a flag. The HUD starts the count at the next money change, when the new
        // total has arrived, and then lowers the flag.
        _totalWinUpdate = api->OnNeedTotalWinUpdate.Connect([this] {
            if (_gameInterfacePage) _gameInterfacePage->NeedTotalWinUpdate = true;
        });
        // Here the total is rewritten at once, without a count.
        _balancesRefreshed = api->OnBalancesRefreshedAfterLostBet.Connect([this] {
            if (_gameInterfacePage) _gameInterfacePage->ShowTotalWin();
        });
    }

    Engine::Transform& front = _frontCanvas->GetTransform();
    GameInterfaceContext hud;
    hud.engine = c.engine;
    hud.machine = &slots;
    hud.money = &GetPlayerMoney();
    hud.sounds = _soundController.get();
    // These callbacks search the popup list when they are called, not now: the popups are built
    // further down, after the HUD.
    hud.showBetPopup = [this] { ShowPopup<BetPopup>(); };
    hud.showGameInfoPopup = [this] { ShowPopup<GameInfoPopup>(); };
    // Whichever kind of total popup the game has.
    hud.showWinnerPopup = [this] {
        for (const auto& popup : _popups) {
            if (popup->Name() == "WinnerPopup") popup->Show();
        }
    };
    hud.showBonusWinPopup = [this](int freeSpins, int multiplier) {
        if (auto* popup = GetPopup<BonusWinPopup>()) popup->Show(freeSpins, multiplier);
    };
    hud.showWinPopup = [this](WinPopupType type, int amount) { ShowTierWinPopup(_popups, type, amount); };
    _gameInterfacePage->Init(hud, front);
    if (_def.reactions) {
        ReactionContext reactions;
        reactions.machine = &slots;
        reactions.frontCanvas = _frontCanvas.Get();
        reactions.backCanvas = _backCanvas.Get();
        Engine::Transform* page = front.Find("GameInterfacePage");
        reactions.hudPage = page ? &page->GetSceneObject() : nullptr;
        // Owned here and lent to the machine. The member is declared before the machine, so it is
        // destroyed after it.
        _reactions = _def.reactions(reactions);
        slots.SetReactions(_reactions.get());
    }

    PopupContext popups;
    popups.engine = c.engine;
    popups.machine = &slots;
    popups.hud = _gameInterfacePage.get();
    popups.sounds = _soundController.get();
    popups.requestPayTable = [network](std::function<void(const std::string&)> onSuccess,
                                       std::function<void(const std::string&)> onFail) {
        auto* client = ApiOf(network);
        if (!client) return;
        // The raw bytes of the reply are dropped, and each callback is tested first because a
        // popup may pass an empty one.
        client->GetAvailableBetMultipliers(
            [onSuccess](const std::string& text, const std::vector<std::uint8_t>&) {
                if (onSuccess) onSuccess(text);
            },
            [onFail](const std::string& error) {
                if (onFail) onFail(error);
            });
    };
    // The popups take the initialised HUD and machine, so they are made after both. All of them
    // are created before the first Init runs.
    _popups = MakePopups(_def.popupRoster, _def.popupFactories, popups);
    for (auto& popup : _popups) popup->Init(front);
    slots.BonusGames().SetView(&front);
    DeactivateViews(front, _def.deactivatedViews);
    // Overrides the fixed match that InitGame wrote, now from the real screen size.
    if (_def.frontCanvasMatchByAspect) {
        if (auto* scaler = _frontCanvas->GetComponent<Engine::CanvasScaler>()) {
            const Engine::Screen& screen = c.engine->GetPlatform().GetScreen();
            scaler->matchWidthOrHeight = FrontCanvasMatch(screen.Width(), screen.Height());
        }
    }

    // The HUD hid itself at the end of its Init; it appears here, with the whole field built.
    _gameInterfacePage->Show();
    return true;
}

float FrontCanvasMatch(int width, int height)
{
    // 2400x1080 is 2.22 and gives 1, 1920x1080 is 1.78 and gives 0. A height of 0 also gives 0
    // instead of dividing.
    return height > 0 && static_cast<float>(width) / static_cast<float>(height) >= 2.0f ? 1.0f : 0.0f;
}

void GameController::OnGameStarted()
{
    // Fills in the balance, bet and total win, which Init left unwritten.
    _gameInterfacePage->DataManagerOnDataLoadedUpdate();
    if (!_def.startMusic.empty() && _soundController) {
        Shell::SoundController::SoundParameters looped;
        looped.Loop = true;
        _soundController->PlaySound(_def.startMusic, {}, looped);
    }
}

void GameController::UpdateGame()
{
    // The HUD steps before the machine, so a count that the machine's update starts gets its first
    // step in the next frame.
    _gameInterfacePage->Update();
    _slotsMachineController->Update();
    _soundController->Update();
    for (auto& popup : _popups) popup->Update();
}

void GameController::DisposeGame()
{
    // Undoes the SetMachine of Initialize, so the client holds no pointer to a machine about to be
    // destroyed.
    if (auto* api = ApiOf(GetControllers().network)) api->SetMachine(nullptr);
    _totalWinUpdate.Disconnect();
}

} // namespace Tarvolim::Slots
