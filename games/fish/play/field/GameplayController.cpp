/*
 * Runs a session of play, from opening the game-server connection to destroying the field. Init
 * must run first, since it looks up the other controllers and subscribes to the network events
 * that the rest depends on. A successful connect leads to a room join and a timed wait for a local
 * seat. Incoming game events are then sorted into table configuration, full state snapshots and
 * win amounts, and handed on to the level, object, bonus, seat and effect controllers. The lock-on
 * list, the mirror flag and the last usable configuration are kept here for others to query.
 */
#include "games/fish/play/field/GameplayController.h"

#include "engine/app/Engine.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/field/EffectControllers.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/field/LevelController.h"
#include "games/fish/play/objects/ObjectsController.h"
#include "games/fish/play/seats/PlayContext.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/play/seats/PlayerController.h"
#include "games/fish/play/seats/Weapon.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/app/OndrithConnectionTool.h"
#include "games/fish/shell/app/Popups.h"
#include "games/fish/shell/app/Services.h"
#include "games/fish/shell/app/TestHelper.h"
#include "games/fish/shell/net/ClientMessages.h"
#include "games/fish/shell/net/NetworkController.h"

#include <algorithm>

namespace Quastrodel::Tuzmerel::Gameplay {

using Common::Enumerators::LoggingLevelType;
using Networking::ServerGameplayEventType;
using Test::TestHelper;

namespace {
// Dereferences the context's engine pointer directly, so the context must already hold an engine
// when a method that uses this runs.
Engine::Runtime& GetEngine() { return *GameClient::Instance().Context().engine; }
} // namespace

void GameplayController::Init()
{
    auto& gameplay = GameClient::Get<GameplayManager>();
    _networkController = &gameplay.GetController<NetworkController>();
    _playerController = &gameplay.GetController<PlayerController>();
    _levelController = &gameplay.GetController<LevelController>();
    _objectsController = &gameplay.GetController<ObjectsController>();
    _vfxController = &gameplay.GetController<VFXController>();
    _bonusesController = &gameplay.GetController<BonusesController>();
    _networkController->ConnectedEvent.Add([this] {
        // The room type is read when the connection opens, not when play starts, so SetRoomType
        // has to be called before that moment to affect the join.
        const std::string room(Networking::EnumName(_gameRoomType));
        _networkController->JoinRoom(room, GameClient::Get<NetworkManager>().UserId());
        WaitForSeat();
    });
    _networkController->DisconnectedEvent.Add([this] {
        // Once the connection is gone the wait for a seat has no purpose, and its timer must not
        // act on a later connection.
        _joinTimeout.Kill();
        GameClient::Get<UIManager>().DrawPopup<DisconectionPopup>();
    });
    _networkController->GameEventReceivedEvent.Add([this](Engine::Socket*, const GameEvent& e) { OnGameEvent(e); });
}

void GameplayController::WaitForSeat()
{
    // A repeated connect starts the full 20 seconds anew; a timer left from an earlier join could
    // otherwise cut the new one short.
    _joinTimeout.Kill();
    _joinTimeout = Helpers::InternalTools::DoActionDelayed(
        GameTweens(GetEngine()),
        [this] {
            // A seat's arrival doesn't stop the timer. The test is made only on expiry, so a join
            // that succeeded, or a connection already closed, makes the callback do nothing.
            if (_playerController->GetLocalPlayer() || !_networkController->IsConnected()) return;
            // A join answered with silence, or without a seat of its own, ends as a lost
            // connection does: the disconnection popup, whose buttons return to the lobby.
            TestHelper::Log("the game server gave no seat for the join", LoggingLevelType::Warning);
            _networkController->ForceDisconnect();
        },
        JOIN_TIMEOUT_SECONDS);
}

void GameplayController::StartGameplay()
{
    _networkController->Connect();
    const Engine::SceneObject* view =
        GameClient::Get<LoadObjectsManager>().GetTemplateByPath("Prefabs/Gameplay/Gameplay");
    if (!view) {
        TestHelper::Log("no play field \"Prefabs/Gameplay/Gameplay\" in the data bundle", LoggingLevelType::Error);
        return;
    }
    Engine::SceneObject& field = GetEngine().Scenes().Instantiate(*view);
    _gameplayObject = &field;
    Engine::Transform* camera = field.GetTransform().Find("Camera_Gameplay");
    // A prefab without the named child leaves a null reference instead of failing, so users of the
    // camera and the container have to test for null.
    _gameplayCamera = camera ? camera->GetSceneObject().GetComponent<Engine::Camera>() : nullptr;
    Engine::Transform* container = field.GetTransform().Find("ViewContainer");
    _viewContainer = container ? &container->GetSceneObject() : nullptr;
    // Lock-on choices from an earlier game are dropped here, because StopGameplay leaves the list
    // as it is.
    _lockOnTargets.clear();
}

void GameplayController::AddLockOnTarget(const Data::FishSettings& fishSettings)
{
    // Kinds are compared by address, not by content. The list stores bare pointers, so the records
    // must stay in place for as long as they are listed.
    if (std::find(_lockOnTargets.begin(), _lockOnTargets.end(), &fishSettings) == _lockOnTargets.end())
        _lockOnTargets.push_back(&fishSettings);
}

void GameplayController::AddLockOnTarget(const LockOnFishSettings& settings)
{
    if (const Data::GameplayData* data = GameClient::Get<GameplayManager>().GameplayData()) {
        for (const Data::FishSettings& kind : data->fishSettings) {
            // The address comparison finds the full record behind the base-type reference. Passing
            // that record on selects the other overload, which does the duplicate check, so this
            // is not a recursion.
            if (&kind == &settings) {
                AddLockOnTarget(kind);
                return;
            }
        }
    }
    TestHelper::Log("AddLockOnTarget: not a fish kind of the gameplay data", LoggingLevelType::Error);
}

std::vector<const LockOnFishSettings*> GameplayController::LockOnTargets() const
{
    // Builds a new vector, converting each pointer to its base type; changing the result doesn't
    // alter the stored list.
    return {_lockOnTargets.begin(), _lockOnTargets.end()};
}

std::vector<const LockOnFishSettings*> GameplayController::LockOnFishKinds() const
{
    std::vector<const LockOnFishSettings*> kinds;
    if (const Data::GameplayData* data = GameClient::Get<GameplayManager>().GameplayData()) {
        for (const Data::FishSettings& kind : data->fishSettings) kinds.push_back(&kind);
    }
    return kinds;
}

void GameplayController::SetLocalAutoMode(bool autoMode, bool updateToggle)
{
    if (Player* local = _playerController->GetLocalPlayer()) local->SetAutoMode(autoMode, updateToggle);
}

void GameplayController::SetLocalLockOnButtonActive(bool active)
{
    if (Player* local = _playerController->GetLocalPlayer()) local->SetLockOnButtonActive(active);
}

void GameplayController::RemoveLockOnTarget(const Data::FishSettings& fishSettings)
{
    std::erase(_lockOnTargets, &fishSettings);
}

std::vector<Networking::WeaponShootGEData::Target> GameplayController::LockOnShootTargets() const
{
    std::vector<Networking::WeaponShootGEData::Target> targets;
    for (const Data::FishSettings* kind : _lockOnTargets) targets.push_back(LockOnShootTarget(*kind));
    return targets;
}

void GameplayController::StopGameplay()
{
    // Tweens are killed before the field is destroyed because their callbacks hold references into
    // play, such as the seat captured by a pending win credit.
    GetEngine().Tweens().KillAll();
    _networkController->Disconnect();
    if (Engine::SceneObject* field = _gameplayObject.Get()) Engine::Destroy(*field);
    _gameplayObject.Reset();
    _gameplayCamera.Reset();
    _viewContainer.Reset();
}

Engine::Vector2 GameplayController::GameSize() const
{
    if (!_gameConfig) return {FIELD_WIDTH, FIELD_HEIGHT};
    return {_gameConfig->gameSize.x, _gameConfig->gameSize.y};
}

bool GameplayController::IsPositionIsOutSideGameplayView(Engine::Vector2 position,
                                                         bool convertToServerCoordinates) const
{
    const Engine::Vector2 size = GameSize();
    // The flip is size.y - y, limited to 0..size.y. With a height of 1080, y = 300 becomes 780,
    // while y = 1200 gives -120 and is clamped to 0, which counts as inside.
    if (convertToServerCoordinates) position.y = std::clamp(size.y - position.y, 0.0f, size.y);
    return position.x < 0.0f || position.y < 0.0f || position.x > size.x || position.y > size.y;
}

void GameplayController::MirrorGameplay()
{
    _isMirrorGameplay = !_isMirrorGameplay;
    if (Engine::SceneObject* view = _viewContainer.Get()) {
        if (Engine::Transform* layers = view->GetTransform().Find("[Layers]")) {
            // The half turn about the local origin sends (x, y) to (-x, -y), and the shift by the
            // field size brings it back into view. For example, (100, 200) ends up at (1820, 880).
            // Rotation and position must therefore change together.
            layers->SetLocalEulerAngles({0.0f, 0.0f, _isMirrorGameplay ? 180.0f : 0.0f});
            layers->SetLocalPosition(_isMirrorGameplay ? Engine::Vector3{1920.0f, 1080.0f, 0.0f} : Engine::Vector3{});
        }
    }
    // The seats are renumbered even when there is no view to turn, which keeps them in step with
    // the flag.
    _playerController->MirrorPlayers();
}

Engine::Tween ShowWonAmount(const Networking::WonAmountResponseData& data, Player& seat, VFXController& vfx,
                            Engine::TweenFactory& tweens)
{
    const double entries = Player::Entries(data.totalWin);
    // An absent `dontShow` counts as false. It hides only the banner; the credit below is decided
    // separately.
    if (!data.dontShow.value_or(false)) {
        if (data.source == "Rocket")
            vfx.SpawnRocketTotalWinObject(&seat, entries);
        else if (entries != 0.0)
            vfx.SpawnTotalWinObject(&seat, entries, data.multiplier);
    }
    // An absent `add` counts as true. Remote seats, and wins not to be added, return an empty
    // tween because nothing is pending.
    if (!seat.IsLocal() || !data.add.value_or(true)) return {};
    // The amount is announced as under way at once and settled by the matching call with true in
    // the callback, just before Won. Both calls must pass the same amount.
    seat.CreditOnItsWay(entries, false);
    return Helpers::InternalTools::DoActionDelayed(
        tweens,
        [&seat, entries] {
            // The seat is captured by reference, so it must outlive the 3 seconds or the tween
            // must be killed first.
            seat.CreditOnItsWay(entries, true);
            seat.Won(entries);
        },
        3.0f);
}

void GameplayController::OnGameEvent(const GameEvent& event)
{
    const auto type = event.ServerType();
    if (type == ServerGameplayEventType::GetConfig) {
        OnGetConfig(event);
    } else if (type == ServerGameplayEventType::RefreshState) {
        if (auto state = Networking::ToGameData<Networking::RefreshStateResponseData>(event.data))
            OnRefreshState(*state);
    } else if (type == ServerGameplayEventType::WonAmount) {
        auto data = Networking::ToGameData<Networking::WonAmountResponseData>(event.data);
        // An unreadable win message leaves the amount unknown, so the account is requested again
        // instead. A readable one for a seat that isn't found is ignored.
        if (!data) _playerController->AskAccountAgain();
        Player* seat = data ? _playerController->GetPlayerById(data->playerId) : nullptr;
        if (seat) ShowWonAmount(*data, *seat, *_vfxController, GameTweens(GetEngine()));
    }
}

void GameplayController::OnRefreshState(const Networking::RefreshStateResponseData& state)
{
    // The snapshot is applied in order: level, seats, layer objects, then bosses. Seats that
    // aren't found are skipped without stopping the rest.
    _levelController->SetLevel(state.currentBackgroundId, static_cast<float>(state.backgroundProgress));
    for (const auto& info : state.players) {
        Player* seat = _playerController->GetPlayerById(info.playerId);
        if (!seat) continue;
        // The weapon is chosen before the rotation is applied, since ActiveWeapon is asked for
        // only afterwards and the angle has to reach the newly chosen one.
        seat->SetWeapon(info.weaponType);
        if (Weapon* weapon = seat->ActiveWeapon()) weapon->SetRotation(info.weaponRotation.x, false);
        for (const auto& record : info.weapons.weapons) seat->RefreshWeapon(record);
    }
    for (const auto& layer : state.layers) {
        for (const auto& record : layer.objects) {
            Networking::IObjectCreatedResponseData created;
            created.objectId = record.objectId;
            created.typeId = record.typeId;
            created.movementTemplate = record.movementTemplate;
            created.layerId = layer.id;
            // An object that exists already, or whose kind is unknown, is left as it is.
            IObjectBase* object = _objectsController->IObjectCreate(created, true);
            if (!object) continue;
            object->RefreshObject(record);
            // The bonus is created after its object because it refers to that object by id. A name
            // that matches no bonus type means none is created, and objects skipped above get no
            // bonus here either.
            if (auto bonus = Networking::EnumFromName<Networking::BonusType>(record.currentBonus)) {
                Networking::BonusCreateResponseData data;
                data.id = record.currentBonusId;
                data.iObjectId = record.objectId;
                data.layerId = layer.id;
                data.type = *bonus;
                data.isBoss = false;
                _bonusesController->CreateBonus(data);
            }
        }
    }
    for (const auto& record : state.bosses) {
        auto type = Networking::EnumFromName<Networking::BossType>(record.typeId);
        // A boss whose type name isn't recognised can't be created, so the record is passed over
        // along with its bonus.
        if (!type) continue;
        Networking::IObjectBossCreatedResponseData created;
        created.objectId = record.objectId;
        created.movementTemplate = record.movementTemplate;
        created.type = *type;
        IObjectBase* boss = _objectsController->IObjectBossCreate(created, true);
        if (!boss) continue;
        boss->RefreshObject(record);
        if (auto bonus = Networking::EnumFromName<Networking::BonusType>(record.currentBonus)) {
            Networking::BonusCreateResponseData data;
            data.id = record.currentBonusId;
            // Boss bonuses carry the boss id field and the isBoss flag instead of the object id
            // and layer id used for ordinary objects.
            data.iObjectBossId = record.objectId;
            data.type = *bonus;
            data.isBoss = true;
            _bonusesController->CreateBonus(data);
        }
    }
}

void GameplayController::OnGetConfig(const GameEvent& event)
{
    auto config = Networking::ToGameData<Networking::GameConfig>(event.data);
    // Bets are checked only when the message could be read. Otherwise a default result stands in,
    // and the test on `config` is what rejects the message.
    const auto bets = config ? Networking::CheckBets(*config) : Engine::Result<void>();
    if (!config || !bets) {
        // A server that keeps sending unusable configurations is asked again a few times, with
        // a pause between, not once per message without end.
        if (!config) {
            TestHelper::Log("Config data is null. Requested Config again.", LoggingLevelType::Debug);
        } else {
            TestHelper::Log("Config refused: " + bets.ErrorMessage() + ". Requested Config again.",
                            LoggingLevelType::Error);
        }
        const bool asked = _configAgain.Request(GameTweens(GetEngine()), [this] {
            _networkController->SendGameplayMessage(
                ClientGameplayEvent<Networking::GetConfigGEData>{Networking::ClientGameplayEventType::GetConfig, {}});
        });
        // Asked in vain: without a configuration there is no table to play at, and the player
        // is told so as for any game that cannot start.
        if (!asked && !_gameConfig && !_configFailed && _configAgain.InARow() >= RequestAgain::MAX_IN_A_ROW) {
            // Reached only when no request went out, no configuration was ever stored and the
            // limit of requests in a row is used up. The flag keeps later bad messages from
            // reporting the failure again. With an earlier configuration stored, play simply goes
            // on with that one.
            _configFailed = true;
            // The reason depends on the last message: one that was read but refused for its bets
            // reports game data, an unreadable one reports the connection.
            OndrithConnectionTool::LoadFailed(config ? Tarvolim::Ondrith::Common::GameLoadFailure::GameData
                                                     : Tarvolim::Ondrith::Common::GameLoadFailure::Connection);
        }
        return;
    }
    // A usable configuration ends the run of failures, so a later bad one starts counting afresh.
    _configAgain.Reset();
    _gameConfig = std::move(config);
    // Raised after the configuration is stored, so listeners that call GameConfig or GameSize
    // already get the new values.
    GameConfigUpdatedEvent.Raise();
}

} // namespace Quastrodel::Tuzmerel::Gameplay
