/*
 * Builds one cascade slot game from the data bundle, steps it each frame and registers such games
 * with the shell. InitGame is the hub: it instantiates the view, fills a CascadeMachineContext
 * with data and callbacks, makes the machine from it, then ties the popups, HUD, board and backend
 * client to that one machine. Play and purchase requests leave the machine through the context's
 * callbacks, and bet changes come back through OnBetChange to the autoplay panel and the backend
 * client. The start and update hooks dereference what InitGame built, so they need it to have
 * succeeded first. DisposeGame cuts the links to the backend client and the event listeners.
 */
#include "games/slots/cascade/CascadeGame.h"

#include "bridge/GameHolderTool.h"
#include "bridge/Payload.h"
#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/assets/Asset.h"
#include "engine/render/Sprite.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/json/JsonValue.h"
#include "engine/json/Number.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "games/shell/GameTweens.h"
#include "games/shell/LoadObjectsController.h"
#include "games/shell/MainApp.h"
#include "games/shell/NetworkController.h"
#include "games/shell/PlayerMoney.h"
#include "games/shell/SoundController.h"
#include "games/slots/cascade/AutoplayPanel.h"
#include "games/slots/cascade/CascadeBoardView.h"
#include "games/slots/cascade/CascadePopups.h"
#include "games/slots/cascade/GameInfoStats.h"
#include "games/slots/cascade/SlotsMachineController.h"
#include "games/slots/cascade/TarvolimApiController.h"
#include "games/slots/common/AnimationSequence.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace Tarvolim::Cascade {

namespace {

constexpr const char* VIEW_TEMPLATE = "prefabs/gameplay/slots";
constexpr const char* LOSING_DATA = "data/losingdata";
constexpr const char* BONUS_PRICES = "data/bonuspricesdata";
constexpr const char* FRONT_CANVAS = "Canvas_Front";
constexpr const char* SLOT_MACHINE = "SlotMachine_Screen_NEW";
// Converted to lower case at the lookup, to match the bundle's asset names; the log shows it as
// written here.
constexpr const char* DIGITS_ATLAS = "Images/SpriteAtlas/Numbers";

// Gives null when there is no network, so each caller tests the result before using it.
TarvolimApiController* ApiOf(Shell::NetworkController* network)
{
    return network ? network->CurrentApiControllerAs<TarvolimApiController>() : nullptr;
}

// Adapts the shell's sound controller to the interface the machine plays through, turning a
// SoundType into a clip name. It keeps only a pointer to the controller, which must therefore
// outlive it.
class MachineSound final : public ICascadeSound {
public:
    MachineSound(Shell::SoundController& sound, Shell::SoundController::ClipSource clips, bool logMissing)
        : _sound(&sound), _clips(std::move(clips)), _logMissing(logMissing)
    {}
    void Play(SoundType sound, bool loop, float time) override
    {
        const std::string_view name = SoundTypeName(sound);
        // The clip is looked up only when missing sounds are to be logged; a missing one is then
        // reported and not played. Without the flag, or without a clip source, the name goes
        // straight to the controller.
        if (_logMissing && _clips && !_clips("sounds/" + Engine::ToLowerAscii(name))) {
            Engine::Log::Warning("PlaySound not fount: {}", name);
            return;
        }
        Shell::SoundController::SoundParameters p;
        p.Loop = loop;
        p.Time = time;
        _sound->PlaySound(name, {}, p);
    }
    void Stop(SoundType sound) override { _sound->StopSound(SoundTypeName(sound)); }

private:
    Shell::SoundController* _sound;
    Shell::SoundController::ClipSource _clips;
    bool _logMissing;
};

// Walks the enum by number from 0 up to and including Coin, so it relies on the values having no
// gaps and on Coin being the last. A sound added after Coin would not be in the roster.
std::vector<std::string> SoundRoster()
{
    std::vector<std::string> roster;
    for (int i = 0; i <= static_cast<int>(SoundType::Coin); ++i) {
        roster.emplace_back(SoundTypeName(static_cast<SoundType>(i)));
    }
    return roster;
}

// A missing atlas is logged and gives an empty map, so the game still starts without the digits.
std::map<std::string, Engine::SpritePtr, std::less<>> DigitGlyphs(Shell::LoadObjectsController& loader)
{
    std::map<std::string, Engine::SpritePtr, std::less<>> glyphs;
    const auto* atlas = loader.GetObjectByPath<Engine::SpriteAtlasAsset>(Engine::ToLowerAscii(DIGITS_ATLAS));
    if (!atlas || !atlas->Atlas()) {
        Engine::Log::Error("the data bundle has no {}; the win popup shows no amount", DIGITS_ATLAS);
        return glyphs;
    }
    // The sprite count bounds the names asked for: an atlas of ten sprites is asked for "0" to
    // "9". The names must run from 0 without a gap for every glyph to be found.
    for (std::size_t c = 0; c < atlas->Atlas()->SpriteCount(); ++c) {
        glyphs[std::to_string(c)] = atlas->Atlas()->GetSprite(std::to_string(c));
    }
    return glyphs;
}

} // namespace

// Text that is no JSON object gives an empty map, while a bad entry costs only itself: {"3": 50,
// "x": 1} yields the single price 50 for size 3.
std::map<int, float> ReadBonusPrices(const std::string& text, const std::string& game)
{
    std::map<int, float> prices;
    auto parsed = Engine::JsonValue::Parse(text);
    if (!parsed || !parsed->IsObject()) {
        Engine::Log::Error("{}: {} is no JSON object", game, BONUS_PRICES);
        return prices;
    }
    for (const auto& member : parsed->AsObject()) {
        const auto key = Engine::ParseInvariantInt64(member.key);
        // A cell size is an int and a price a float: what neither holds is no entry.
        const bool fits = key && *key >= std::numeric_limits<int>::min() && *key <= std::numeric_limits<int>::max() &&
                          member.value.IsNumber() &&
                          std::fabs(member.value.AsDouble()) <= double{std::numeric_limits<float>::max()};
        if (!fits) {
            Engine::Log::Error("{}: {} has an entry \"{}\" that is no cell size and price", game, BONUS_PRICES,
                               member.key);
            continue;
        }
        // Both casts rely on the range test above. Without it a key of 4294967299 would wrap to 3
        // in a 32-bit int, and converting a double beyond float's range would be undefined.
        prices[static_cast<int>(*key)] = static_cast<float>(member.value.AsDouble());
    }
    return prices;
}

// The win popup's digits: the atlas's sprites named 0, 1, ... by their index.
GameController::GameController(const CascadeDef& def, Shell::PlayerController& player)
    : Shell::GameController(def.identity, player), _def(def)
{}

// Dispose is called here, while the members and the DisposeGame override still exist; a virtual
// call from the base destructor would no longer reach this class.
GameController::~GameController() { Dispose(); }

// Fails only without an engine, a loader or the view template. Anything else that is absent is
// logged or skipped, and the game starts without that part.
bool GameController::InitGame()
{
    const Controllers& c = GetControllers();
    if (!c.engine || !c.loader) return false;
    const Engine::SceneObject* view = c.loader->GetTemplateByPath(VIEW_TEMPLATE);
    if (!view) {
        Engine::Log::Error("{}: the data bundle has no {}; the game cannot be built", _def.identity.gameName,
                           VIEW_TEMPLATE);
        return false;
    }
    Engine::SceneObject& root = InstantiateViewRoot(*view);
    // The back canvas takes its match value from the definition, the front one is fixed at 1. A
    // canvas or scaler that is not there is passed over silently.
    for (auto [name, match] : {std::pair{"Canvas_Back", _def.backCanvasMatch}, std::pair{FRONT_CANVAS, 1.0f}}) {
        Engine::Transform* canvas = root.GetTransform().Find(name);
        auto* scaler = canvas ? canvas->GetSceneObject().GetComponent<Engine::CanvasScaler>() : nullptr;
        if (scaler) scaler->matchWidthOrHeight = match;
    }

    // The context is moved into the machine further down, so every field has to be set before that
    // point; this is why the sounds and the HUD page are created ahead of the machine.
    CascadeMachineContext context;
    context.engine = c.engine;
    context.def = &_def;
    context.money = &GetPlayerMoney();
    if (auto text = c.loader->GetTextByPath(LOSING_DATA)) {
        // The board must both parse and fit this game's symbol count before it is used. Otherwise
        // losingData keeps its default.
        if (auto losing = ReadComputeData(*text); losing && ValidateBoard(losing.Value(), _def.symbolCount)) {
            context.losingData = std::move(losing).Value();
        } else {
            Engine::Log::Error("{}: {} is no board the game can show; the start board stands in",
                               _def.identity.gameName, LOSING_DATA);
        }
    } else {
        Engine::Log::Error("{}: the data bundle has no {}; the start board stands in", _def.identity.gameName,
                           LOSING_DATA);
    }
    if (auto text = c.loader->GetTextByPath(BONUS_PRICES)) {
        context.bonusPrices = ReadBonusPrices(*text, _def.identity.gameName);
    } else {
        Engine::Log::Error("{}: the data bundle has no {}", _def.identity.gameName, BONUS_PRICES);
    }
    Shell::LoadObjectsController* loader = c.loader;
    const CascadeDef* def = &_def;
    // The animation that ends a blow-up: the icon's, or with background frames the cell's
    // (a wild's is always its icon's).
    context.blowFrames = [loader, def](int symbol, int size) {
        // Cell folders are named by size, icon folders by symbol id plus one. Symbol 4 in a cell
        // of size 3 reads folder "3/" with background frames and "5/" without them; if 4 is the
        // wild it reads "5/" either way.
        const bool back = !def->backFramesPath.empty() && symbol != def->wildSymbol;
        // The bundle's asset names are lower case.
        const std::string folder = Engine::ToLowerAscii(back ? def->backFramesPath + std::to_string(size) + "/"
                                                             : def->blowFramesPath + std::to_string(symbol + 1) + "/");
        int count = 0;
        // Counts every asset whose name contains the folder, wherever the folder stands in the
        // name. The closing slash keeps folder "1/" from also matching "10/". Each call scans the
        // whole name list.
        for (const std::string& name : loader->AllAssetNames()) {
            if (name.find(folder) != std::string::npos) ++count;
        }
        return count;
    };
    Shell::NetworkController* network = c.network;
    context.play = [network](int totalBet, std::function<void(bool)> callback) {
        if (network) network->Bet(totalBet, std::move(callback));
    };
    // The backend client is looked up when the callback runs, not when it is made, so the request
    // goes to whichever client is current then.
    context.purchase = [network](double price, std::function<void(bool)> callback) {
        if (auto* api = ApiOf(network)) api->Purchase(price, std::move(callback));
    };
    context.playAbandoned = [network] {
        if (auto* api = ApiOf(network)) api->OnSpinAbandoned();
    };
    context.connected = [] {
        using namespace Ondrith::Common;
        const auto status =
            ReadElement<bool>(GameHolderTool::GetDataByType(DataType::ConnectStatus), 0, "ConnectStatus");
        // A status that cannot be read counts as connected, so only an explicit false reports a
        // lost connection.
        return status.value_or(true);
    };
    _soundController =
        std::make_unique<Shell::SoundController>(*c.engine, Shell::SoundController::ClipsOf(*c.loader), SoundRoster());
    // Holds a pointer to the controller made just above, so the two must be created in this order.
    _sound = std::make_unique<MachineSound>(*_soundController, Shell::SoundController::ClipsOf(*c.loader),
                                            _def.logsMissingSounds);
    // The machine reaches the HUD through this; the page binds to the machine once both exist.
    _hud = std::make_unique<GameInterfacePage>();
    context.sound = _sound.get();
    context.hud = _hud.get();
    _machine = std::make_unique<SlotsMachineController>(std::move(context));
    _autoplayPanel = std::make_unique<AutoplayPanel>(*_machine, _def.lossLimitFactors);
    _gameInfoStats = std::make_unique<GameInfoStats>();
    _buyBonusPopup = std::make_unique<BuyBonusPopup>();
    _popups = std::make_unique<MachinePopups>();
    _gameInfoPopup = std::make_unique<GameInfoPopupView>();
    _infoPopup = std::make_unique<InfoPopup>();
    _introPopup = std::make_unique<IntroPopup>();
    // Not among the popups the game sets up: a lost connection is the lobby's to show.
    _disconnectionPopup = std::make_unique<DisconnectionPopup>();
    if (Engine::Transform* canvas = root.GetTransform().Find(FRONT_CANVAS)) {
        // Null when the definition turns click sounds off; the same pointer is passed to each
        // popup set up below. The game info popup also gets the controller itself, whatever this
        // setting is.
        Shell::SoundController* clicks = _def.hud.clickSounds ? _soundController.get() : nullptr;
        _buyBonusPopup->Init(*canvas, _def.popups.buyBonus, *_machine, clicks);
        _popups->Init(*canvas, _def.popups, *_machine, clicks, DigitGlyphs(*c.loader), &Shell::GameTweens(*c.engine));
        _gameInfoPopup->Init(*canvas, _def.popups, *_autoplayPanel, clicks, _soundController.get(),
                             &Shell::GameTweens(*c.engine));
        _introPopup->Init(*canvas, clicks);
        _infoPopup->Init(*canvas, _def.popups.info, clicks);
        CascadeHudContext hud;
        hud.engine = c.engine;
        hud.layout = &_def.hud;
        hud.machine = _machine.get();
        hud.money = &GetPlayerMoney();
        hud.sounds = _soundController.get();
        // These callbacks hold raw pointers to popups owned by this controller, so they may be
        // called only while it keeps those popups. The page itself has existed since before the
        // machine, but receives its layout, money and actions only in Init.
        GameInfoPopupView* info = _gameInfoPopup.get();
        hud.hideInfoPopup = [info] { info->Hide(); };
        hud.showInfoPopup = [info] { info->Show(); };
        hud.showAutoPanel = [info] { info->ShowAutoPanel(); };
        hud.showBuyBonusPopup = [popup = _buyBonusPopup.get()] { popup->Show(); };
        hud.showMessage = [popup = _infoPopup.get()](const std::string& title, const std::string& description) {
            popup->Show(title, description);
        };
        _hud->Init(hud, *canvas);
    } else {
        Engine::Log::Error("{}: the playing field has no {}; the game has no HUD", _def.identity.gameName,
                           FRONT_CANVAS);
    }
    if (Engine::Transform* popup = root.GetTransform().Find(std::string(FRONT_CANVAS) + "/" + _def.popups.gameInfo)) {
        // The request is passed as a function, so the client is looked up when the pay table is
        // fetched. Without a client neither callback is called.
        _gameInfoStats->Init(*popup, [network](std::function<void(const std::string&)> onSuccess,
                                               std::function<void(const std::string&)> onFail) {
            auto* api = ApiOf(network);
            if (!api) return;
            // The client's success callback also delivers raw bytes; only the text is passed on.
            api->GetAvailableBetMultipliers(
                [onSuccess](const std::string& text, const std::vector<std::uint8_t>&) { onSuccess(text); },
                [onFail](const std::string& error) { onFail(error); });
        });
        _gameInfoPopup->SetPayTable(_gameInfoStats.get());
    }
    // Without this object _board stays null, which UpdateGame allows for.
    if (Engine::Transform* slotMachine = root.GetTransform().Find(SLOT_MACHINE)) {
        _board = std::make_unique<CascadeBoardView>(*c.engine, _def, *_machine, slotMachine->GetSceneObject(),
                                                    CascadeBoardAssets::From(*c.loader),
                                                    root.GetComponent<Engine::Animator>());
    } else {
        Engine::Log::Error("{}: the playing field has no {}; the board is not drawn", _def.identity.gameName,
                           SLOT_MACHINE);
    }
    // The panel listens to bet changes whether or not there is a backend client; the client's own
    // listener is a separate connection made below.
    _panelBet = _machine->OnBetChange.Connect(
        [panel = _autoplayPanel.get()](int totalBet) { panel->ChangeBetValue(static_cast<float>(totalBet)); });
    if (TarvolimApiController* api = ApiOf(network)) {
        // Lends the client a raw pointer to the machine, which DisposeGame takes back by setting
        // null.
        api->SetMachine(_machine.get());
        _betChange = _machine->OnBetChange.Connect([api](int totalBet) { api->OnBetChangedEventHandler(totalBet); });
        // A purchase in the lobby or a jackpot win: the balances' next change counts the total win.
        _totalWinUpdate = api->OnNeedTotalWinUpdate.Connect([hud = _hud.get()] { hud->NeedTotalWinUpdate = true; });
    }
    return true;
}

// The HUD takes in the loaded data before it is shown, so its first visible frame already has it.
void GameController::OnGameStarted()
{
    _hud->DataManagerOnDataLoadedUpdate();
    _hud->Show();
}

// The machine steps first so that the board and the HUD, updated after it, work from this frame's
// state. Only _board is tested, because InitGame sets the other objects on every path that returns
// true.
void GameController::UpdateGame()
{
    _machine->Update();
    if (_board) _board->Update();
    _hud->Update();
    _popups->Update(GetControllers().engine->GetTime().DeltaTime());
    _soundController->Update();
}

// The backend client is not owned here and may live on after the machine, so its pointer is
// cleared. The listeners hold raw pointers to the client, the panel and the HUD, and are
// disconnected before those can go away.
void GameController::DisposeGame()
{
    if (auto* api = ApiOf(GetControllers().network)) api->SetMachine(nullptr);
    _betChange.Disconnect();
    _panelBet.Disconnect();
    _totalWinUpdate.Disconnect();
}

// The definition moves into shared storage that both factories capture. The game root keeps only a
// reference to it, so the registration's factories are what keep the definition alive while a game
// runs.
void RegisterCascadeGame(Engine::ComponentRegistry& registry, CascadeDef def)
{
    auto shared = std::make_shared<const CascadeDef>(std::move(def));
    Shell::GameRegistration game;
    game.identity = shared->identity;
    game.makeGameController = [shared](Shell::PlayerController& player) {
        return std::make_unique<GameController>(*shared, player);
    };
    // Makes the client type that ApiOf asks the network controller for; with another type the
    // machine would not be linked to its backend.
    game.makeApiController = [shared](const Shell::BackendSetup& setup) {
        return std::make_unique<TarvolimApiController>(*shared, setup.transport, setup.swap, setup.player, setup.money);
    };
    Shell::RegisterGame(registry, std::move(game));
    // The HUD's badges carry sprite-frame animations.
    registry.Register<Slots::AnimationSequence>(Slots::AnimationSequence::TYPE_NAME);
}

} // namespace Tarvolim::Cascade
