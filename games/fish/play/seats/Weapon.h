#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tween.h"
#include "games/fish/shell/net/ClientMessages.h"
#include "games/fish/shell/net/Enums.h"
#include "games/fish/shell/net/ServerMessages.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {

struct GameEvent;
class Player;
struct PlayContext;

// A projectile the server reports; the client draws it where the reports say.
class Bullet {
public:
    // A new object under `parent` (none: the bullet has no object).
    Bullet(const PlayContext& context, Engine::Transform* parent, std::string id);
    virtual ~Bullet();
    Bullet(const Bullet&) = delete;
    Bullet& operator=(const Bullet&) = delete;

    const std::string& Id() const { return _id; }
    bool IsAlive() const { return _isAlive; }
    Engine::SceneObject* Object() const { return _selfObject.Get(); }
    // Once: the bullet dies and its object goes.
    virtual void Dispose();
    virtual void Update() {}
    // A bullet that no message ended and that has gone on its own: past the field's edge, or
    // its life over. Its weapon lets it go.
    virtual bool HasLeft() const { return false; }
    // A position report in the server's frame (y down).
    virtual void SetTargetPosition(Engine::Vector2 position, Engine::Vector2 direction)
    {
        (void)position, (void)direction;
    }

protected:
    // Plays the frames of the weapon's animation record `name` on the bullet's sprite; with
    // `loop` given, in place of the record's own looping.
    void PlayAnimation(Networking::WeaponType weapon, std::string_view name, std::optional<bool> loop = std::nullopt);
    // The bullet's sprite ("Container/Model" of the common sprite template), or null.
    Engine::SceneObject* Model() const { return _model.Get(); }

    const PlayContext& _context;
    std::string _id;
    bool _isAlive = true;
    Engine::Ref<Engine::SceneObject> _selfObject;
    Engine::Ref<Engine::SceneObject> _model;
};

// A cannon or firestorm bullet: it flies straight along the last reported direction and
// eases onto each new report, jumping there when it is more than `jump` units away.
class CannonBullet : public Bullet {
public:
    static constexpr float JUMP_DISTANCE = 3.0f;
    static constexpr float EASE_FACTOR = 25.0f;
    // A reported bullet leaves once no report has named it for this long, or once it has
    // flown on for a second of its speed past the field's edge: the server has long ended
    // or turned it by then, and a bullet whose end went missing does not stay for good.
    static constexpr float LIFE_WITHOUT_REPORT = 5.0f;
    static constexpr float SECONDS_PAST_THE_EDGE = 1.0f;

    // Drawn with the cannon's "CannonBulletIdle", or with the firestorm's "FirestormBulletIdle".
    CannonBullet(const PlayContext& context, Engine::Transform* parent, std::string id, float speed,
                 Networking::WeaponType weapon = Networking::WeaponType::Cannon);
    void Update() override;
    bool HasLeft() const override;
    void SetTargetPosition(Engine::Vector2 position, Engine::Vector2 direction) override;

private:
    Engine::Vector3 _targetPosition;
    Engine::Vector3 _targetRotation;
    Engine::Vector2 _movementDirection;
    float _movementSpeed;
    bool _isStartUpdate = false;
    float _sinceReport = 0.0f;
};

// The common part of a seat's weapons: aiming, the local player's shot intents with their
// rate limit, the one-frame-late WeaponShoot, shot ends and rotation reports. A weapon acts
// only on the server messages of its own seat.
class Weapon {
public:
    using WeaponType = Networking::WeaponType;
    static constexpr float DELAY_TO_SYNC_ROTATION = 0.2f;

    Weapon(Player& player, const PlayContext& context, std::string weaponName, WeaponType type);
    virtual ~Weapon();
    Weapon(const Weapon&) = delete;
    Weapon& operator=(const Weapon&) = delete;

    WeaponType Type() const { return _type; }
    Player& GetPlayer() const { return *_player; }
    bool AutoMode() const { return _autoMode; }
    bool Freeze() const { return _freeze; }
    bool Locked() const { return _locked; }
    bool InAction() const { return _inAction; }
    bool IsCooldown() const { return _actionCooldown > 0.0f; }
    // The turning part's local angles, in degrees.
    Engine::Vector3 Rotation() const;
    // The shoot point in the unmirrored field's frame, and the point 100 units ahead of it.
    Engine::Vector2 ShootPosition() const;
    Engine::Vector2 ShootTargetPosition() const;

    virtual void Update();
    virtual void SetSelection(bool status);
    // The weapon's "Shoot" frames while shooting, else its "Idle" frames (when it has them).
    virtual void SetAnimationState(bool shooting);
    virtual void Dispose();
    // Input handlers anew: the local seat's weapons register theirs.
    virtual void Refresh();
    virtual void SyncWeapon(const Networking::SyncWeaponsResponseData::WeaponInfo& info) { (void)info; }
    virtual void SetLockedWeaponByBonus(bool status) { _locked = status; }
    virtual void SetAutoMode(bool status);
    // An aim angle in degrees, clamped to the seat's half of the field; with force applied at once.
    virtual void SetRotation(float angle, bool force);
    virtual void Disconnect() {}
    // Aims at a play-field point.
    void SetRotation(Engine::Vector3 aim, bool force);
    void SetFreeze(bool status) { _freeze = status; }
    void SetLocked(bool status) { _locked = status; }

    // The input handlers, public so that a test can press for the player.
    virtual void OnInputDownEventHandler();
    virtual void OnInputEventHandler();
    virtual void OnInputUpEventHandler();

    // The clamped aim angle the seat's rules give `angle`, in degrees.
    static float ClampAngle(float angle, bool onTop);
    // The local angle (0 to 360) as rotation reports carry it.
    static float ReportedAngle(float localAngle);

protected:
    virtual void HandleRotation();
    virtual void GameEventReceivedEventHandler(const GameEvent& event) { (void)event; }
    virtual bool IsCanAction() { return true; }
    virtual void Action(bool manual) { (void)manual; }
    virtual void SyncWeaponRotation();

    bool IsLocal() const;
    bool IsActiveWeapon() const;
    bool IsOwnSeat(int playerId) const;
    // Starts a shot: the seat's money check, the weapon's own check, then one frame later the
    // WeaponShoot with the positions of that frame.
    void WeaponActionStarted(Networking::WeaponShootGEData data, bool targetIsStart, bool targetIsPointer);
    void WeaponActionEnded();
    void ResetInput();
    // Binds "Weapon_Pivot" and its shoot point under the weapon object.
    void BindContainer();
    void TickCooldown();
    Engine::Transform* DynamicObjects() const;
    Engine::Vector2 FieldSize() const;

    Player* _player;
    const PlayContext& _context;
    WeaponType _type;
    Engine::Ref<Engine::SceneObject> _selfObject;
    Engine::Ref<Engine::SceneObject> _weaponContainer;
    Engine::Ref<Engine::SceneObject> _weaponShootPoint;
    float _targetRotation = 0.0f;
    float _cooldownValue = 0.2f;
    float _actionCooldown = 0.0f;
    bool _inAction = false;
    bool _forceSyncRotation = false;
    float _timeToSyncWeaponRotation = 0.0f;
    int _mouseHandlerId = -1;
    bool _isManualShoot = false;
    bool _autoMode = false;
    bool _freeze = false;
    bool _locked = false;
    Engine::EventHandle _eventsHandle;
    Engine::Tween _pendingShot;
};

// The main weapon: one bullet per shot, at most one shot per 0.2 s and 30 own bullets in flight.
class Cannon : public Weapon {
public:
    static constexpr std::size_t GameplayMaxBulletsAmountInPlayForEachPlayer = 30;

    Cannon(Player& player, const PlayContext& context);
    ~Cannon() override;

    void Update() override;
    void SyncWeapon(const Networking::SyncWeaponsResponseData::WeaponInfo& info) override;
    // The magazine turns only while the cannon shoots.
    void SetAnimationState(bool shooting) override;
    Bullet* FindBulletById(const std::string& id) const;

protected:
    bool IsCanAction() override;
    void Action(bool manual) override;
    void GameEventReceivedEventHandler(const GameEvent& event) override;
    // A bullet the server destroyed: gone with its impact sound; an unknown id is logged.
    void DestroyBullet(const std::string& id);
    // A new bullet of this weapon, not yet placed.
    virtual std::unique_ptr<Bullet> NewBullet(const std::string& id);
    // A new bullet at the shoot point, turned as the seat's active weapon aims.
    std::unique_ptr<Bullet> NewPlacedBullet(const std::string& id);

    std::vector<std::unique_ptr<Bullet>> _bullets;

private:
    // The ids of the bullets the server ended last: a report that comes after the end (a
    // bounce and the end in one tick) makes no bullet again.
    static constexpr std::size_t REMEMBERED_ENDS = 64;
    bool HasEnded(const std::string& id) const;
    std::deque<std::string> _endedBullets;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
