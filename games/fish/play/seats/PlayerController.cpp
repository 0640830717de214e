/*
 * Builds the four seats of the play field, turns server game events into calls on them, and
 * supplies the function table through which seats and weapons reach the rest of the client. Init
 * looks up the controllers, subscribes, fills the table and computes the seat positions.
 * OnGameplayStarted then creates the seats, and Update drives them while the game is started.
 * Incoming events find their seat by its current id, which changes when the field is mirrored. The
 * local seat is set by the registration answer, and account requests go through one shared path.
 * ResetAll retires the seats, and Dispose frees the retired ones.
 */
#include "games/fish/play/seats/PlayerController.h"

#include "engine/app/Engine.h"
#include "engine/scene/Transform.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/field/EffectControllers.h"
#include "games/fish/play/field/GameplayController.h"
#include "games/fish/play/field/HUDController.h"
#include "games/fish/play/objects/ObjectKinds.h"
#include "games/fish/play/objects/ObjectsController.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/play/seats/Weapon.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/shell/app/OndrithConnectionTool.h"
#include "games/fish/shell/app/Popups.h"
#include "games/fish/shell/app/Services.h"
#include "games/fish/shell/app/TestHelper.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/shell/net/ClientMessages.h"
#include "games/fish/shell/net/NetworkController.h"
#include "games/fish/shell/net/ServerMessages.h"
#include "games/fish/shell/helpers/InternalTools.h"

#include <algorithm>

namespace Quastrodel::Tuzmerel::Gameplay {

using Common::Enumerators::LoggingLevelType;
using Networking::ServerGameplayEventType;
using Test::TestHelper;

namespace {
// The seat templates of the data bundle: a seat at the bottom and one on top.
constexpr const char* SEAT_TEMPLATE = "Prefabs/Gameplay/Player";
constexpr const char* SEAT_ON_TOP_TEMPLATE = "Prefabs/Gameplay/Player_Top";
} // namespace

PlayerController::PlayerController() = default;
// Dispose may already have run by the time the destructor repeats it: the cleared handle and the
// emptied list leave the second run nothing to do.
PlayerController::~PlayerController() { Dispose(); }

void PlayerController::Init()
{
    // Both controller pointers are fetched before anything else: BuildContext takes the address of
    // the network controller's event, and BuildPositions asks the gameplay controller whether the
    // field is mirrored.
    auto& gameplay = GameClient::Get<GameplayManager>();
    _gameplayController = &gameplay.GetController<GameplayController>();
    _networkController = &gameplay.GetController<NetworkController>();
    _networkController->GameEventReceivedEvent.Add([this](Engine::Socket*, const GameEvent& e) { OnGameEvent(e); });
    gameplay.GameplayStartedEvent.Add([this] { OnGameplayStarted(); });
    // A configuration may arrive before the seats exist; the loop then runs over an empty list,
    // and seats built later have to read the configuration themselves.
    _gameplayController->GameConfigUpdatedEvent.Add([this] {
        for (const auto& player : _players) player->RefreshConfigData();
    });
    BuildContext();
    _ondrithHandle = OndrithConnectionTool::SubscribeOnOndrithEvent([this](OndrithConnectionTool::EventType type) {
        if (type == OndrithConnectionTool::EventType::PurchaseSuccess) RefreshAccountInfo();
    });
    BuildPositions();
    // A seat is built from these as it is taken: a table without them cannot be played.
    auto& loader = GameClient::Get<LoadObjectsManager>();
    // Checked here, at load, because OnGameplayStarted would otherwise find out too late: there a
    // missing template yields a seat without a view and a log entry.
    for (const char* seat : {SEAT_TEMPLATE, SEAT_ON_TOP_TEMPLATE}) {
        if (!loader.GetTemplateByExactPath(seat)) gameplay.GameCannotBeBuilt(std::string("its seat ") + seat);
    }
}

// Each Player keeps a reference to _context, not a copy, so the table must stay in place and
// outlive the seats, the retired ones included. Several entries capture controllers by reference,
// so those controllers must outlive any call through the table as well.
void PlayerController::BuildContext()
{
    auto& client = GameClient::Instance();
    _context.engine = client.Context().engine;
    _context.events = &_networkController->GameEventReceivedEvent;
    _context.send = [this](std::string_view type, const std::string& json) {
        _networkController->SendMessage(type, json);
    };
    _context.isMirrorGameplay = [this] { return _gameplayController->IsMirrorGameplay(); };
    // Null until a configuration exists. The answer is looked up on each call, so a seat sees a
    // new configuration without the table being rebuilt.
    _context.gameConfig = [this]() -> const Networking::GameConfig* {
        const auto& config = _gameplayController->GameConfig();
        return config ? &*config : nullptr;
    };
    _context.roomType = [this] { return _gameplayController->GameRoomType(); };
    _context.isPlayerOnTop = [this](int id) { return IsPlayerOnTop(id); };
    _context.templateByPath = [](std::string_view path) {
        return GameClient::Get<LoadObjectsManager>().GetTemplateByPath(path);
    };
    // Searched again on each call, so nothing is kept from an earlier view container; null when
    // there is no container or it has no such child.
    _context.dynamicObjects = [this]() -> Engine::Transform* {
        Engine::SceneObject* view = _gameplayController->ViewContainer();
        return view ? view->GetTransform().Find("[DynamicObjects]") : nullptr;
    };
    // LockOnPopup is the fallback for every value not named here, so a new SeatPopup value needs
    // its own branch or it opens that popup.
    _context.drawPopup = [](SeatPopup popup) {
        auto& ui = GameClient::Get<UIManager>();
        if (popup == SeatPopup::BulletLimit)
            ui.DrawPopup<BulletLimitPopup>();
        else if (popup == SeatPopup::NotEnoughMoney)
            ui.DrawPopup<NotEnoughMoneyPopup>();
        else
            ui.DrawPopup<LockOnPopup>();
    };
    _context.playSound = [](std::string_view type) { GameClient::Get<SoundManager>().PlaySound(type); };
    _context.stopSound = [](std::string_view type) { GameClient::Get<SoundManager>().StopSound(type); };
    // Seats pass down, hold, up, while the input manager is given up, down, hold. All three have
    // the same type, so a mix-up would compile and fire the wrong callback.
    _context.registerInput = [](std::function<void()> down, std::function<void()> hold, std::function<void()> up) {
        return GameClient::Get<InputManager>().RegisterInputHandler(InputManager::InputType::Mouse, 0, std::move(up),
                                                                    std::move(down), std::move(hold));
    };
    _context.unregisterInput = [](int handle) { GameClient::Get<InputManager>().UnregisterInputHandler(handle); };
    _context.loadLobby = [] { OndrithConnectionTool::LoadLobby(); };
    _context.askAccountAgain = [this] { AskAccountAgain(); };
    _context.showBetNumber = [](int number, std::string_view font, Engine::Vector3 at) {
        return GameClient::Get<GameplayManager>().GetController<VFXController>().Show3DNumber(
            number, font, at, -1.0f, false, Tuzmerel::Helpers::ObjectSorting::SortingLayer::Layer2, 25);
    };
    _context.playLaserBeam = [](Engine::Transform* origin) {
        auto& gameplay = GameClient::Get<GameplayManager>();
        // Without gameplay data or a laser entry the effect info is null, and the call is still
        // made with that null.
        const Data::BonusInfo* info = gameplay.GameplayData()
                                          ? gameplay.GameplayData()->GetBonusInfoByType(Networking::BonusType::Laser)
                                          : nullptr;
        gameplay.GetController<VFXController>().PlayBonusVFX(
            Networking::BonusType::Laser, info ? info->GetVFXInfoByType(Data::VFXInfo::VFXType::Default) : nullptr, {},
            origin, {}, nullptr);
    };
    auto& objects = GameClient::Get<GameplayManager>().GetController<ObjectsController>();
    // Copies what a weapon needs into a ShootTarget instead of handing out the object, so the
    // caller holds no pointer to something that may be destroyed. The values are a snapshot: a
    // moving target has to be looked up again. An unknown object gives nullopt, and one without a
    // transform gives the zero position. A boss is found by its object id alone, others by object
    // id and layer.
    _context.findTarget = [&objects](std::int64_t objectId, std::int64_t layerId,
                                     bool isBoss) -> std::optional<ShootTarget> {
        IObjectBase* found = isBoss ? objects.FindIObjectBoss(objectId) : objects.FindIObject(objectId, layerId);
        if (!found) return std::nullopt;
        Engine::Transform* transform = found->Transform();
        ShootTarget target;
        target.position = transform ? transform->Position() : Engine::Vector3{};
        target.typeId = found->TypeId();
        target.isAlive = found->IsAlive();
        target.firstBonus = found->FirstBonusType();
        // Bones are filled in for spine objects alone; for others the list stays empty and
        // position is what there is to aim at.
        if (const auto* spine = dynamic_cast<const IObjectBaseSpine*>(found)) {
            for (int bone : spine->GetBones()) target.bones.push_back(spine->BoneWorldPosition(bone));
        }
        if (const auto* crab = dynamic_cast<const InteractableObjectSpineCrab*>(found))
            target.crabBonus = crab->ActiveBonusType();
        return target;
    };
    _context.destroyRocketTarget = [&objects](std::int64_t objectId, std::int64_t layerId) {
        IObjectBase* found = objects.FindIObject(objectId, layerId);
        // An object that does not report DestroyManually is left alone here.
        if (found && found->DestroyManually()) found->Destroy();
    };
    auto& vfx = GameClient::Get<GameplayManager>().GetController<VFXController>();
    _context.playRocketHitEffect = [&vfx](Engine::Vector3 at, float scale) {
        vfx.PlayHitEffectAnimation({at.x, at.y}, true, false, scale);
    };
    _context.shakeScreen = [&vfx](float duration, Engine::Vector3 radius) { vfx.ShakeScreen(duration, radius); };
    _context.spawnEffectAnimation = [&vfx](const Data::SpriteAnimationInfo& info, Engine::Vector3 position,
                                           Engine::Vector3 eulerAngles, Engine::Vector3 scale, unsigned sortingOrder) {
        vfx.SpawnEffectAnimation(info, position, eulerAngles, scale, sortingOrder, true);
    };
    _context.hitTarget = [&objects](std::int64_t objectId, std::int64_t layerId, bool isBoss) {
        IObjectBase* found = isBoss ? objects.FindIObjectBoss(objectId) : objects.FindIObject(objectId, layerId);
        // A shot can land after its target has died or left the field; both cases are skipped, so
        // a dead object gets no further hit.
        if (found && found->IsAlive()) found->Hit();
    };
    _context.isOutsideView = [this](Engine::Vector2 position) {
        return _gameplayController->IsPositionIsOutSideGameplayView(position, true);
    };
    _context.gameplayData = [] { return GameClient::Get<GameplayManager>().GameplayData(); };
    _context.lockOnTargets = [this] { return _gameplayController->LockOnShootTargets(); };
    auto& hud = GameClient::Get<GameplayManager>().GetController<HUDController>();
    // With no pointer the result is the zero vector, which a caller cannot tell from a real
    // pointer at that position.
    _context.pointerPosition = [&hud] {
        return hud.GetPointer() ? hud.GetPointer()->PointerPosition() : Engine::Vector2{};
    };
    _context.isPointerOverUI = [&hud] { return hud.IsPointerOverUI(); };
}

void PlayerController::Update()
{
    if (!GameClient::Get<GameplayManager>().IsGameplayStarted()) return;
    // The index loop reads the size again on each pass. If a seat's update leads to ResetAll, the
    // list is emptied and the loop ends, where an iterator would be left dangling.
    for (std::size_t i = 0; i < _players.size(); ++i) _players[i]->Update();
    // The request waits until no booked win is still on its way to the local seat, and until there
    // is a local seat at all.
    if (_accountWanted && _localPlayer && !_localPlayer->HasCreditOnItsWay()) {
        // Cleared before the request, so a refused one is logged once and not retried on each
        // frame.
        _accountWanted = false;
        if (!_accountAgain.Request(GameTweens(*GameClient::Instance().Context().engine), [this] { SendAccountInfo(); }))
            TestHelper::Log("the account is not asked again: the requests asked again are spent",
                            LoggingLevelType::Warning);
    }
}

// Sets a flag and leaves the sending to Update, so several failed messages within one frame lead
// to a single request.
void PlayerController::AskAccountAgain()
{
    TestHelper::Log("a money message could not be taken; the account is asked again", LoggingLevelType::Warning);
    _accountWanted = true;
}

void PlayerController::SendAccountInfo()
{
    _networkController->SendGameplayMessage(ClientGameplayEvent<Networking::GetAccountInfoGEData>{
        Networking::ClientGameplayEventType::GetAccountInfo, {true}});
}

// Pairs each of the four fixed screen positions with the seat id that stands there. Unmirrored,
// seat 2 is at (1400, 1080), on top; mirrored, it is at (500, 0), at the bottom, and seat 0 takes
// (1400, 1080). The positions stay fixed and the ids move. Without a gameplay controller the field
// counts as unmirrored.
void PlayerController::BuildPositions()
{
    const bool mirrored = _gameplayController && _gameplayController->IsMirrorGameplay();
    const int ids[] = {0, 1, 2, 3};
    const int mirroredIds[] = {2, 3, 0, 1};
    const std::pair<float, float> positions[] = {
        {500.0f, 0.0f}, {1400.0f, 0.0f}, {1400.0f, 1080.0f}, {500.0f, 1080.0f}};
    _playersPositions.clear();
    for (int i = 0; i < MaxPlayers; ++i)
        _playersPositions.emplace_back(mirrored ? mirroredIds[i] : ids[i], positions[i]);
}

// Answers from the current table, so the result for an id flips once BuildPositions has run for a
// mirrored field. Height 0 is the bottom row, anything above it the top; an unknown id counts as
// bottom.
bool PlayerController::IsPlayerOnTop(int playerId) const
{
    for (const auto& [id, position] : _playersPositions) {
        if (id == playerId) return position.second > 0.0f;
    }
    return false;
}

void PlayerController::OnGameplayStarted()
{
    Engine::SceneObject* view = _gameplayController->ViewContainer();
    Engine::Transform* parent = view ? view->GetTransform().Find("[Players]") : nullptr;
    // Without the parent no seat is created; later events then find no seat for their id and are
    // dropped.
    if (!parent) {
        TestHelper::Log("the play field has no \"ViewContainer/[Players]\"", LoggingLevelType::Error);
        return;
    }
    auto& loader = GameClient::Get<LoadObjectsManager>();
    // Going by id rather than by position makes _players run 0 to 3, so on an unmirrored field
    // _players[i] stands at the i-th position, the pairing MirrorPlayers works with.
    for (int id = 0; id < MaxPlayers; ++id) {
        for (const auto& [seat, position] : _playersPositions) {
            if (seat != id) continue;
            const bool onTop = position.second > 0.0f;
            const Engine::SceneObject* seatTemplate =
                loader.GetTemplateByExactPath(onTop ? SEAT_ON_TOP_TEMPLATE : SEAT_TEMPLATE);
            Engine::SceneObject* object = nullptr;
            if (seatTemplate) {
                object = &_context.engine->Scenes().Instantiate(*seatTemplate, &parent->GetSceneObject());
                object->GetTransform().SetLocalPosition({position.first, position.second, 0.0f});
            } else {
                TestHelper::Log("no seat template in the data bundle", LoggingLevelType::Error);
            }
            // The seat is added even when its object is null, so server messages for this id still
            // find a Player.
            _players.push_back(std::make_unique<Player>(id, object, onTop, _context));
        }
    }
}

// Seat objects keep their places and take new ids. For seats created unmirrored, the one at (500,
// 0) goes from id 0 to id 2. The table must be rebuilt first, since both the new id and its row
// are read from it.
void PlayerController::MirrorPlayers()
{
    BuildPositions();
    for (std::size_t i = 0; i < _players.size() && i < _playersPositions.size(); ++i) {
        const int id = _playersPositions[i].first;
        _players[i]->ForceChangeId(id, IsPlayerOnTop(id));
    }
}

// The pointer is owned by _players and null for an unknown id, so each caller checks it. After
// mirroring, the same id names a different Player.
Player* PlayerController::GetPlayerById(int id) const
{
    for (const auto& player : _players) {
        if (player->Id() == id) return player.get();
    }
    return nullptr;
}

// Sends at once, without the wait for credits on their way or the retry accounting of
// _accountAgain.
void PlayerController::RefreshAccountInfo()
{
    if (!_localPlayer) return;
    SendAccountInfo();
}

void PlayerController::OnGameEvent(const GameEvent& event)
{
    const auto type = event.ServerType();
    if (type == ServerGameplayEventType::PlayerRegister) {
        auto data = Networking::ToGameData<Networking::PlayerRegisterResponseData>(event.data);
        const auto& account = GameClient::Get<NetworkManager>();
        // Registrations of other users are ignored; just the one carrying this account's user id
        // makes a seat local.
        if (!data || data->userId != account.UserId()) return;
        // The local player is to sit at the bottom, so a seat on top turns the field. This comes
        // before the lookup because renumbering changes which Player answers to the id.
        if (IsPlayerOnTop(data->playerId)) _gameplayController->MirrorGameplay();
        Player* seat = GetPlayerById(data->playerId);
        if (!seat) return;
        seat->MarkAsLocal(account.Balance(), account.WinBalance());
        seat->Connect();
        _localPlayer = seat;
        _networkController->SendGameplayMessage(ClientGameplayEvent<Networking::SetPlayerInfoData>{
            Networking::ClientGameplayEventType::SetPlayerInfo, {account.UserId(), account.Token(), {}}});
        seat->SetUser(account.Balance(), account.WinBalance());
        GameClient::Get<UIManager>().HidePopup<ConnectingPopup>();
    } else if (type == ServerGameplayEventType::PlayerJoined) {
        auto data = Networking::ToGameData<std::vector<Networking::PlayerJoinedResponseData>>(event.data);
        if (!data) return;
        for (const auto& joined : *data) {
            if (Player* seat = GetPlayerById(joined.playerId)) {
                seat->Connect();
                seat->SetBet(joined.betIndex);
            }
        }
    } else if (type == ServerGameplayEventType::PlayerDisconnected) {
        auto data = Networking::ToGameData<std::vector<int>>(event.data, Networking::ValueKind::Seat);
        if (!data) return;
        for (const auto& player : _players) {
            // The list names the seats still taken, not those that left: [0, 2] disconnects seats
            // 1 and 3, and an empty list disconnects all of them.
            if (std::find(data->begin(), data->end(), player->Id()) == data->end()) player->Disconnect(false);
        }
    } else if (type == ServerGameplayEventType::SetPlayerBet) {
        auto data = Networking::ToGameData<Networking::SetPlayerBetResponseData>(event.data);
        if (!data) return;
        if (Player* seat = GetPlayerById(data->playerId)) {
            seat->SetBet(data->betIndex);
            seat->PlayMaxBetEffect();
        }
    } else if (type == ServerGameplayEventType::SyncWeaponRotation) {
        auto data = Networking::ToGameData<Networking::SyncWeaponRotationResponseData>(event.data);
        if (!data) return;
        for (const auto& weapon : data->weapons) {
            Player* seat = GetPlayerById(weapon.playerId);
            // The local weapon is skipped, so a rotation coming back from the server cannot pull
            // it away from the player's own aim.
            if (seat && !seat->IsLocal() && seat->ActiveWeapon())
                seat->ActiveWeapon()->SetRotation(weapon.rotation.x, false);
        }
    } else if (type == ServerGameplayEventType::SyncWeapons) {
        auto data = Networking::ToGameData<Networking::SyncWeaponsResponseData>(event.data);
        Player* seat = data ? GetPlayerById(data->playerId) : nullptr;
        if (!seat) return;
        for (const auto& info : data->weapons) {
            if (Weapon* weapon = seat->GetWeapon(info.weaponType)) weapon->SyncWeapon(info);
        }
    } else if (type == ServerGameplayEventType::WeaponChanged) {
        auto data = Networking::ToGameData<Networking::WeaponChangedResponseData>(event.data);
        if (!data) return;
        if (Player* seat = GetPlayerById(data->playerId)) seat->SetWeapon(data->weaponType);
    } else if (type == ServerGameplayEventType::GetAccountInfo) {
        auto data = Networking::ToGameData<Networking::GetAccountInfoResponseData>(event.data);
        if (!data) {
            TestHelper::Log("Account Info data is null. Requested Account Info again.", LoggingLevelType::Error);
            // An unreadable answer asks again through _accountAgain, which can refuse once its
            // requests are spent, so a run of bad answers does not loop forever.
            _accountAgain.Request(GameTweens(*GameClient::Instance().Context().engine), [this] { SendAccountInfo(); });
            return;
        }
        // Any readable answer resets the retry accounting, even one whose status is a failure;
        // that one is logged and not asked again.
        _accountAgain.Reset();
        if (!data->status) {
            TestHelper::Log("Account Info data status is failed.", LoggingLevelType::Error);
            return;
        }
        // The books hold the wins still on their way to the seat: those come with their credit.
        if (_localPlayer) {
            _localPlayer->SetUser(data->data.balance, data->data.win_balance);
            // SetUser has just shown the full win balance, which includes wins whose credit is
            // still to come. With 12.50 booked and 300 entries on their way, 1250 - 300 = 950 is
            // shown, and the credit later brings it to 1250; without this the 300 would count
            // twice. The clamp to 0 matters because ChangeBalance ignores a negative value, which
            // would leave the full amount on show.
            const double shown = Player::Entries(data->data.win_balance) - _localPlayer->CreditsOnTheirWay();
            if (_localPlayer->CreditsOnTheirWay() > 0.0) _localPlayer->ChangeBalance(std::max(0.0, shown), true);
        }
    }
}

void PlayerController::ResetAll()
{
    for (auto& player : _players) player->Dispose();
    // The disposed seats are kept rather than destroyed, so a reset reached from inside a seat's
    // own call does not delete that seat under it. They go at the next ResetAll or in Dispose.
    _stoppedPlayers = std::move(_players);
    _players.clear();
    // A raw pointer into the retired seats; null makes Update and the account handling skip the
    // local player until the next registration.
    _localPlayer = nullptr;
    // Cancelled together with the flag below, so a request wanted by the finished game is not
    // carried into the next one.
    _accountAgain.Cancel();
    _accountWanted = false;
}

void PlayerController::Dispose()
{
    if (_ondrithHandle.Valid()) OndrithConnectionTool::UnsubscribeFromOndrithEvent(_ondrithHandle);
    _ondrithHandle = {};
    _stoppedPlayers.clear();
}

} // namespace Quastrodel::Tuzmerel::Gameplay
