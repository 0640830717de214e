#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Fwd.h"
#include "engine/tween/Tween.h"
#include "games/fish/shell/app/GameplayManager.h"
#include "games/fish/shell/net/ClientMessages.h"
#include "games/fish/shell/net/GameConfig.h"
#include "games/fish/shell/net/GameEvent.h"
#include "games/fish/shell/net/RequestAgain.h"
#include "games/fish/shell/net/ServerMessages.h"

#include <optional>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {

class NetworkController;
class PlayerController;
class VFXController;
class BonusesController;
class LevelController;
class ObjectsController;
class Player;
namespace Data {
struct FishSettings;
}

// A seat's total win after a bonus or a rocket: its banner unless `dontShow` (the rocket
// plaque also for 0), and for the local seat the credit 3 s later unless `add` is false. The
// pending credit dies with the game's tweens.
Engine::Tween ShowWonAmount(const Networking::WonAmountResponseData& data, Player& seat, VFXController& vfx,
                            Engine::TweenFactory& tweens);

// The centre of play: builds the play field when play starts and destroys it when it stops,
// opens and closes the game-server connection, joins the chosen room on every "connect", keeps
// the table configuration and shows the disconnection popup when the connection is lost.
class GameplayController final : public IGameplayController, public ILockOnTargets {
public:
    // How long a join may go unanswered by a seat: the connection's own open time-out.
    static constexpr float JOIN_TIMEOUT_SECONDS = 20.0f;

    void Init() override;
    void Update() override {}
    void Dispose() override {}
    void ResetAll() override {}

    void StartGameplay() override;
    void StopGameplay() override;
    void SetRoomType(Common::Enumerators::GameRoomType roomType) override { _gameRoomType = roomType; }
    // Turns the field's "[Layers]" by 180 degrees (or back) and renumbers the seats.
    void MirrorGameplay();

    // The play field is 1920 by 1080 with y up.
    static constexpr float FIELD_WIDTH = 1920.0f;
    static constexpr float FIELD_HEIGHT = 1080.0f;

    Common::Enumerators::GameRoomType GameRoomType() const { return _gameRoomType; }
    // The last usable configuration, or nothing before the first.
    const std::optional<Networking::GameConfig>& GameConfig() const { return _gameConfig; }
    // The play field, its camera and its "ViewContainer"; null outside play.
    Engine::SceneObject* GameplayObject() const { return _gameplayObject.Get(); }
    Engine::Camera* GameplayCamera() const { return _gameplayCamera.Get(); }
    Engine::SceneObject* ViewContainer() const { return _viewContainer.Get(); }
    // True while the field is shown turned by 180 degrees (the local seat was placed on top).
    bool IsMirrorGameplay() const { return _isMirrorGameplay; }

    // The configuration's game size; the play field's size before the first configuration.
    Engine::Vector2 GameSize() const;
    // Whether a position lies outside the game size; the border is inside. With conversion,
    // y is first turned into the server's frame and clamped into the game area, so only x can
    // then report outside.
    bool IsPositionIsOutSideGameplayView(Engine::Vector2 position, bool convertToServerCoordinates) const;

    // The fish kinds the lock-on popup chose for the beam, in the order they were added; no
    // duplicates.
    std::vector<const LockOnFishSettings*> LockOnTargets() const override;
    void ClearLockOnTargets() override { _lockOnTargets.clear(); }
    void AddLockOnTarget(const Data::FishSettings& fishSettings);
    // Only a record of the gameplay data's fish kinds is added; another is logged and dropped.
    void AddLockOnTarget(const LockOnFishSettings& settings) override;
    void RemoveLockOnTarget(const Data::FishSettings& fishSettings);
    // The gameplay data's fish kinds; none before the data bundle has loaded.
    std::vector<const LockOnFishSettings*> LockOnFishKinds() const override;
    // The local seat's; nothing while there is none.
    void SetLocalAutoMode(bool autoMode, bool updateToggle) override;
    void SetLocalLockOnButtonActive(bool active) override;
    // The lock-on kinds as shot intents name them: a fish by its type id, a boss by its name.
    std::vector<Networking::WeaponShootGEData::Target> LockOnShootTargets() const;

    // Raised each time a configuration from the server has been stored.
    Engine::Event<> GameConfigUpdatedEvent;

private:
    void OnGameEvent(const GameEvent& event);
    void OnGetConfig(const GameEvent& event);
    // The join went out: without a seat of its own by the open time-out the connection counts
    // as lost.
    void WaitForSeat();
    void OnRefreshState(const Networking::RefreshStateResponseData& state);

    NetworkController* _networkController = nullptr;
    PlayerController* _playerController = nullptr;
    LevelController* _levelController = nullptr;
    ObjectsController* _objectsController = nullptr;
    VFXController* _vfxController = nullptr;
    BonusesController* _bonusesController = nullptr;
    Engine::Ref<Engine::SceneObject> _gameplayObject;
    Engine::Ref<Engine::Camera> _gameplayCamera;
    Engine::Ref<Engine::SceneObject> _viewContainer;
    Common::Enumerators::GameRoomType _gameRoomType = Common::Enumerators::GameRoomType::Small;
    std::optional<Networking::GameConfig> _gameConfig;
    bool _isMirrorGameplay = false;
    std::vector<const Data::FishSettings*> _lockOnTargets;
    RequestAgain _configAgain;
    // The start failure went out for configurations that could not be used.
    bool _configFailed = false;
    Engine::Tween _joinTimeout;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
