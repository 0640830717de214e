#pragma once

#include "engine/render/Renderers.h"
#include "games/fish/play/seats/PlayContext.h"
#include "games/fish/play/seats/Weapon.h"
#include "games/fish/shell/helpers/SpriteTexts.h"

#include <cstdint>
#include <optional>

namespace Quastrodel::Tuzmerel::Gameplay {

// The beam weapon: it holds one fish at a time, chosen by the server from the player's intents
// (where the player pointed, which kinds to lock on, whether to stay on the last target). At
// most one intent per 0.4 s.
class Energy : public Weapon {
public:
    // Seconds between the held fish's hit reactions.
    static constexpr float HIT_TARGET_DELAY = 0.2f;

    Energy(Player& player, const PlayContext& context);
    ~Energy() override;

    void Update() override;
    void Dispose() override;
    void SetLockedWeaponByBonus(bool status) override;
    void SetAutoMode(bool status) override;
    void SetRotation(float angle, bool force) override { (void)angle, (void)force; }
    void Disconnect() override;
    void OnInputDownEventHandler() override;
    void OnInputEventHandler() override;
    void OnInputUpEventHandler() override;

    // The held fish (object id, layer id, boss flag), if any.
    struct Held {
        std::int64_t objectId = 0;
        std::int64_t layerId = 0;
        bool isBoss = false;
        int typeId = 0;
        bool operator==(const Held&) const = default;
    };
    void EnergyShootEnd();

protected:
    void HandleRotation() override {}
    void SyncWeaponRotation() override {}
    void Action(bool manual) override;
    void GameEventReceivedEventHandler(const GameEvent& event) override;

private:
    void SetTarget(const std::optional<Held>& target, const std::optional<ShootTarget>& found);
    Networking::WeaponShootGEData::Target GetAdditionalTarget() const;
    void SetBeam(bool shown);
    // Where the beam aims on the held fish: its position, or for a skeletal fish one of its bones.
    Engine::Vector3 RefreshTargetPosition(const ShootTarget& target);
    // Turns the beam towards `aim` and stretches its line to reach it.
    void TurnBeamTo(Engine::Vector3 aim);
    // Half transparent for the last fish held, opaque for a new one.
    void SetLastTargetSprite(bool isLast);
    // Grows the picture towards 1.3 while a fish is held, back to 1 otherwise.
    void TargetPreviewAnimation(bool isPreviewActive);
    void ClearPreview();
    void ForgetAdditionalTarget();

    std::optional<Held> _currentTarget;
    std::optional<Held> _currentAdditionalTarget;
    const Data::FishSettings* _additionalTarget = nullptr;
    const Data::FishSettings* _oldTarget = nullptr;
    Networking::BonusType _additionalTargetBonusType{};
    Engine::Ref<Engine::SpriteRenderer> _targetPreview;
    bool _isPossibleToActionInPressing = false;
    bool _stayOnLastTarget = false;
    bool _isManualAutoShoot = false;
    bool _isShooting = false;
    bool _isUpdateAdditionalTarget = false;
    bool _isFirstAdditionalTarget = false;
    bool _beamShown = false;
    float _hitTargetDelay = 0.0f;
    // The bone aimed at on a skeletal fish (an index into its bones), or -1.
    int _targetBone = -1;
};

// The drill in flight: eased onto each report (jumping beyond 200 units), turning with its
// direction (a turn of 90 degrees or more is a bounce), and spinning for its last part of the
// bonus time.
class DrillBullet : public Bullet {
public:
    static constexpr float JUMP_DISTANCE = 200.0f;
    static constexpr float SPIN_DEGREES_PER_SECOND = 300.0f;
    static constexpr unsigned SORTING_ORDER = 50;
    static constexpr float HIT_INTERVAL = 0.1f;
    static constexpr float FIRE_TAIL_INTERVAL = 0.01f;
    static constexpr float TRAIL_SCALE = 0.8f;
    static constexpr float BURST_SCALE = 500.0f;
    static constexpr float SHAKE_SECONDS = 0.2f;
    static constexpr float SHAKE_RADIUS = 5.0f;

    DrillBullet(const PlayContext& context, Engine::Transform* parent, std::string id);
    ~DrillBullet() override;
    void Update() override;
    void SetTargetPosition(Engine::Vector2 position, Engine::Vector2 direction) override;
    // The burst: the drill explodes and goes.
    void Dispose() override;

    // Where the drill starts before its first report: a world position and a direction in the
    // server's frame (y down).
    void Place(Engine::Vector3 world, Engine::Vector2 direction);
    Engine::Vector3 TargetPosition() const { return _targetPosition; }

private:
    void SetRotation(Engine::Vector2 direction);
    void Shake() const;
    // One of the drill's animations where the drill is, turned and scaled as it is.
    void SpawnTrail(std::string_view animation, unsigned sortingOrder) const;
    void SpawnEffect(std::string_view animation, Engine::Vector3 position, Engine::Vector3 eulerAngles,
                     Engine::Vector3 scale, unsigned sortingOrder) const;

    Engine::Vector3 _targetPosition;
    Engine::Vector3 _targetRotation;
    bool _hasRotation = false;
    Engine::Vector2 _movementDirection;
    float _movementSpeed = 0.0f;
    float _spawnVFXDelay = 0.0f;
    float _spawnFireDelay = 0.0f;
    bool _isCustomRotate = false;
    Engine::Tween _finalSpin;
};

// The laser and the drill: one shot each per selection, released by the player or by the end
// of a 10 s countdown, aimed at the pointer until then.
class OneShotWeapon : public Weapon {
public:
    static constexpr float TIME_TO_AUTO_FIRE = 10.0f;

    // The laser also has an aiming line, shown with its countdown.
    OneShotWeapon(Player& player, const PlayContext& context, std::string weaponName, WeaponType type,
                  std::string shootSound, bool hasAimLine);

    void Update() override;
    void SetSelection(bool status) override;
    void OnInputDownEventHandler() override { _isManualShoot = true; }
    void OnInputEventHandler() override {}
    void OnInputUpEventHandler() override;

    bool Shooted() const { return _shooted; }
    float TimeToAutoFire() const { return _timeToAutoFire; }

protected:
    void Action(bool manual) override;
    // Once per selection: the sound, the aim frozen, the countdown reset.
    void ProccessShoot();
    void SetPreShootingStatus(bool status);

    std::string _shootSound;
    Engine::Ref<Engine::SceneObject> _timeObject;
    Engine::Ref<Tuzmerel::Helpers::SpriteRendererBasedText> _timerText;
    Engine::Ref<Engine::SceneObject> _aimObject;
    float _timeToAutoFire = TIME_TO_AUTO_FIRE;
    bool _shooted = false;
};

class Laser : public OneShotWeapon {
public:
    Laser(Player& player, const PlayContext& context);

protected:
    void GameEventReceivedEventHandler(const GameEvent& event) override;
};

class DrillOMatic : public OneShotWeapon {
public:
    DrillOMatic(Player& player, const PlayContext& context);
    ~DrillOMatic() override;

    void Update() override;
    void SyncWeapon(const Networking::SyncWeaponsResponseData::WeaponInfo& info) override;
    Bullet* Drill() const { return _bullet.get(); }

protected:
    void GameEventReceivedEventHandler(const GameEvent& event) override;

private:
    std::unique_ptr<Bullet> _bullet;
};

// Shoots by itself every 0.1 s from its selection until the server's FirestormExpired.
class Firestorm : public Cannon {
public:
    Firestorm(Player& player, const PlayContext& context);

    void Update() override;
    void SetSelection(bool status) override;
    // It shoots by itself: a press, a hold or a release does nothing.
    void OnInputDownEventHandler() override {}
    void OnInputEventHandler() override {}
    void OnInputUpEventHandler() override {}
    bool IsShooting() const { return _isShooting; }

protected:
    bool IsCanAction() override { return true; }
    void GameEventReceivedEventHandler(const GameEvent& event) override;
    std::unique_ptr<Bullet> NewBullet(const std::string& id) override;

private:
    bool _isShooting = false;
};

// A rocket of the rocket gun: it waits, then flies to where its fish was when it was made, for
// the length of its "RocketFly" animation, and ends the fish there.
class Rocket : public Bullet {
public:
    static constexpr float WAIT = 0.5f;

    Rocket(const PlayContext& context, Engine::Transform* parent, std::string id, std::int64_t objectId,
           std::int64_t layerId, Engine::Vector3 targetPosition);
    ~Rocket() override;
    void Dispose() override;
    // Turns the rocket towards its target: at once with `force`, else eased.
    void RotateOnTarget(bool force);

    // Raised once when the rocket is at its target.
    Engine::Event<Rocket&> TargetReachedEvent;

private:
    std::int64_t _objectId;
    std::int64_t _layerId;
    Engine::Vector3 _targetPosition;
    float _flightTime = 0.0f;
    Engine::Tween _rocketMovementSequence;
};

// Never shoots on input: its rockets come from the server's RocketGunShoot, 0.4 s apart.
class RocketGun : public Weapon {
public:
    static constexpr float ROCKET_STAGGER = 0.4f;

    RocketGun(Player& player, const PlayContext& context);
    ~RocketGun() override;

    void Update() override;
    void OnInputDownEventHandler() override {}
    void OnInputEventHandler() override {}
    void OnInputUpEventHandler() override {}

protected:
    void GameEventReceivedEventHandler(const GameEvent& event) override;

private:
    void CreateRocket(std::int64_t objectId, std::int64_t layerId, const std::string& id);
    void TargetReachedEventHandler(Rocket& rocket);

    std::vector<std::unique_ptr<Rocket>> _rockets;
    std::vector<std::unique_ptr<Rocket>> _reached;
    std::vector<Engine::Tween> _pending;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
