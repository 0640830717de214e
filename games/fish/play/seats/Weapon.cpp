/*
 * Turns the local player's pointer input into shot and rotation messages, and the server's answers
 * into bullets on the field. Pressing or auto mode only requests a shot; the cannon's bullet and
 * its charge come when CannonShoot returns with an id. Position reports then steer the bullet,
 * which flies on by itself between them until BulletDestroyed or its own HasLeft ends it. Messages
 * count y downwards while the scene counts it upwards, and a mirrored view is also turned half
 * round, so positions are converted on the way in and out. Weapons and bullets keep the
 * PlayContext by reference, so it must outlive them.
 */
#include "games/fish/play/seats/Weapon.h"

#include "engine/app/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/data/SpriteFrames.h"
#include "games/fish/play/seats/PlayContext.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/shell/app/TestHelper.h"
#include "games/fish/shell/helpers/AnimationSequence.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/net/NetworkController.h"

#include <cmath>
#include <numbers>

namespace Quastrodel::Tuzmerel::Gameplay {

using Common::Enumerators::LoggingLevelType;
using Networking::ClientGameplayEventType;
using Networking::ServerGameplayEventType;
using Test::TestHelper;

namespace {
// The common sprite template every bullet is drawn from.
constexpr const char* SPRITE_TEMPLATE = "Prefabs/Gameplay/Targets/AtlasBasedImage";
// Multiplying by this turns radians into degrees; ShootTargetPosition divides by it to go the
// other way.
constexpr float RAD_TO_DEG = 180.0f / std::numbers::pi_v<float>;

// Without an engine no time passes: cooldowns, report timers and bullet flight all stand still.
float DeltaTime(const PlayContext& context) { return context.engine ? context.engine->GetTime().DeltaTime() : 0.0f; }

// A null root gives null, as a path that is not found does, so callers can pass the result of
// Get() straight in and test only once.
Engine::SceneObject* Child(Engine::SceneObject* root, const std::string& path)
{
    Engine::Transform* found = root ? root->GetTransform().Find(path) : nullptr;
    return found ? &found->GetSceneObject() : nullptr;
}

Helpers::AnimationSequence* Frames(Engine::SceneObject* object)
{
    return object ? object->GetComponent<Helpers::AnimationSequence>() : nullptr;
}

// Stops the frames and plays the record's sprites (with `loop` in place of its own looping).
void PlayFrames(const PlayContext& context, Helpers::AnimationSequence& frames, const Data::SpriteAnimationInfo& info,
                std::optional<bool> loop)
{
    if (context.engine) Data::PlaySpriteFrames(*context.engine, frames, info, loop);
}
} // namespace

// --- Bullet ---

Bullet::Bullet(const PlayContext& context, Engine::Transform* parent, std::string id)
    : _context(context), _id(std::move(id))
{
    // With no parent or engine the bullet stays without an object but still counts as alive. Its
    // id, its flight and its end work as usual, because the later steps test the object before
    // using it.
    if (!parent || !context.engine) return;
    const Engine::SceneObject* sprite = context.templateByPath ? context.templateByPath(SPRITE_TEMPLATE) : nullptr;
    if (!sprite) {
        // Without the template an empty object stands in, so the bullet can still be placed, moved
        // and destroyed. It has no model, so PlayAnimation finds no frames and does nothing.
        _selfObject = &context.engine->Scenes().Place(std::make_unique<Engine::SceneObject>("Bullet_" + _id),
                                                      &parent->GetSceneObject());
        return;
    }
    Engine::SceneObject& object = context.engine->Scenes().Instantiate(*sprite, &parent->GetSceneObject());
    _selfObject = &object;
    _model = Child(&object, "Container/Model");
    // Bullets have no shadow.
    if (Engine::SceneObject* shadow = Child(&object, "Container/Model/Model_Shadow")) shadow->SetActive(false);
}

void Bullet::PlayAnimation(Networking::WeaponType weapon, std::string_view name, std::optional<bool> loop)
{
    auto* frames = Frames(_model.Get());
    const Data::GameplayData* data = _context.Data();
    const Data::WeaponInfo* info = data ? data->GetWeaponInfoByType(weapon) : nullptr;
    const Data::AnimationInfo* animation = info ? info->GetAnimationByName(name) : nullptr;
    if (frames && animation) PlayFrames(_context, *frames, animation->spriteAnimation, loop);
}

// A virtual call made here would not reach an override in a derived class, so the call names
// Bullet's own Dispose. After an earlier Dispose it returns at once.
Bullet::~Bullet() { Bullet::Dispose(); }

void Bullet::Dispose()
{
    if (!_isAlive) return;
    _isAlive = false;
    if (Engine::SceneObject* object = _selfObject.Get()) Engine::Destroy(*object);
    _selfObject.Reset();
}

CannonBullet::CannonBullet(const PlayContext& context, Engine::Transform* parent, std::string id, float speed,
                           Networking::WeaponType weapon)
    : Bullet(context, parent, std::move(id)), _movementSpeed(speed)
{
    if (weapon == Networking::WeaponType::Firestorm) {
        // The base constructor has already bound the object and its model, so both the scale and
        // the first animation can be set here. The negative y scale flips the sprite vertically.
        if (Engine::SceneObject* object = _selfObject.Get())
            object->GetTransform().SetLocalScale({156.0f, -156.0f, 156.0f});
        PlayAnimation(weapon, "FirestormBulletIdle");
    } else {
        PlayAnimation(weapon, "CannonBulletIdle");
    }
}

void CannonBullet::SetTargetPosition(Engine::Vector2 position, Engine::Vector2 direction)
{
    if (!_isAlive) return;
    _movementDirection = direction;
    const float height = _context.Config() ? _context.Config()->gameSize.y : 1080.0f;
    // The report counts y from the top and the scene from the bottom: in a field 1080 high, a
    // reported y of 200 becomes 880.
    _targetPosition = {position.x, height - position.y, 0.0f};
    // The sprite points up at angle 0, hence the 90 taken off. A reported direction of (0, -1),
    // which is up when y counts down, gives atan2(1, 0) = 90 degrees and so a rotation of 0; (1,
    // 0) gives -90.
    _targetRotation = {0.0f, 0.0f, std::atan2(-direction.y, direction.x) * RAD_TO_DEG - 90.0f};
    if (Engine::SceneObject* object = _selfObject.Get()) {
        Engine::Transform& transform = object->GetTransform();
        const Engine::Vector3 at = transform.LocalPosition();
        // Small errors of up to 3 units are left for Update to ease away. The rotation below is
        // set at once in both cases.
        if ((Engine::Vector2(at.x, at.y) - Engine::Vector2(_targetPosition.x, _targetPosition.y)).Magnitude() >
            JUMP_DISTANCE)
            transform.SetLocalPosition(_targetPosition);
        transform.SetLocalEulerAngles(_targetRotation);
    }
    // The first report starts the flight, and every report restarts the silence timer that HasLeft
    // reads.
    _isStartUpdate = true;
    _sinceReport = 0.0f;
}

bool CannonBullet::HasLeft() const
{
    // Until its first report a bullet neither moves nor ages, so a freshly drawn shot is not
    // dropped while it waits for one.
    if (!_isStartUpdate) return false;
    if (_sinceReport > LIFE_WITHOUT_REPORT) return true;
    Engine::Vector2 size{1920.0f, 1080.0f};
    if (const Networking::GameConfig* config = _context.Config()) size = {config->gameSize.x, config->gameSize.y};
    // The margin is the distance flown in one second: at speed 800 the bullet may go 800 units
    // past any edge. A negative speed counts as 0, so the margin never shrinks into the field.
    const float margin = std::max(_movementSpeed, 0.0f) * SECONDS_PAST_THE_EDGE;
    return _targetPosition.x < -margin || _targetPosition.y < -margin || _targetPosition.x > size.x + margin ||
           _targetPosition.y > size.y + margin;
}

void CannonBullet::Update()
{
    if (!_isAlive || !_isStartUpdate) return;
    const float dt = DeltaTime(_context);
    if (Engine::SceneObject* object = _selfObject.Get()) {
        Engine::Transform& transform = object->GetTransform();
        // The share of the gap closed this frame: 0.4 for a frame of 0.016 s, and all of it from
        // 0.04 s on. The cap at 1 keeps a long frame from overshooting the target.
        const float t = std::min(1.0f, dt * EASE_FACTOR);
        transform.SetLocalEulerAngles(Engine::Vector3::Lerp(transform.LocalEulerAngles(), _targetRotation, t));
        transform.SetLocalPosition(Engine::Vector3::Lerp(transform.LocalPosition(), _targetPosition, t));
    }
    // The target moves on along the last direction even when the bullet has no object, so HasLeft
    // can still end it. Subtracting in y is needed because the direction counts y downwards while
    // the target is already in the scene's frame.
    _targetPosition.x += _movementDirection.x * _movementSpeed * dt;
    _targetPosition.y -= _movementDirection.y * _movementSpeed * dt;
    _sinceReport += dt;
}

// --- Weapon ---

Weapon::Weapon(Player& player, const PlayContext& context, std::string weaponName, WeaponType type)
    : _player(&player), _context(context), _type(type)
{
    // This must come before BindContainer, which looks for the pivot and the shoot point under
    // this object.
    _selfObject = Child(player.SelfObject(), "Container/[Weapons]/" + weaponName);
    if (context.events) {
        // The handler captures this, so it has to be removed before the weapon goes; Dispose does
        // that with the stored handle.
        _eventsHandle =
            context.events->Add([this](Engine::Socket*, const GameEvent& e) { GameEventReceivedEventHandler(e); });
    }
    BindContainer();
}

Weapon::~Weapon() { Weapon::Dispose(); }

void Weapon::BindContainer()
{
    _weaponContainer = Child(_selfObject.Get(), "Weapon_Pivot");
    _weaponShootPoint = Child(_selfObject.Get(), "Weapon_Pivot/ShootPivot");
}

// Cuts every callback that captured this weapon: the event handler, the input handlers and the
// delayed shot. The handle and the input id are cleared as they are released, so the destructor
// can run this again after an explicit call.
void Weapon::Dispose()
{
    if (_context.events && _eventsHandle.Valid()) _context.events->Remove(_eventsHandle);
    _eventsHandle = {};
    ResetInput();
    _pendingShot.Kill();
}

bool Weapon::IsLocal() const { return _player->IsLocal(); }
bool Weapon::IsActiveWeapon() const { return _player->ActiveWeapon() == this; }
bool Weapon::IsOwnSeat(int playerId) const { return _player->Id() == playerId; }

Engine::Vector2 Weapon::FieldSize() const
{
    const Networking::GameConfig* config = _context.Config();
    return config ? Engine::Vector2(config->gameSize.x, config->gameSize.y) : Engine::Vector2(1920.0f, 1080.0f);
}

Engine::Transform* Weapon::DynamicObjects() const
{
    return _context.dynamicObjects ? _context.dynamicObjects() : nullptr;
}

Engine::Vector3 Weapon::Rotation() const
{
    Engine::SceneObject* container = _weaponContainer.Get();
    return container ? container->GetTransform().LocalEulerAngles() : Engine::Vector3{0.0f, 0.0f, _targetRotation};
}

// Falls back from the shoot point to the pivot, then to the seat's object, then to the origin. In
// a mirrored 1920 by 1080 field, a point at (100, 200) becomes (1820, 880). The result still
// counts y upwards; the sender flips it.
Engine::Vector2 Weapon::ShootPosition() const
{
    Engine::SceneObject* point = _weaponShootPoint.Get();
    if (!point) point = _weaponContainer.Get();
    if (!point) point = _player->SelfObject();
    const Engine::Vector3 at = point ? point->GetTransform().Position() : Engine::Vector3{};
    const Engine::Vector2 size = FieldSize();
    return _context.IsMirror() ? Engine::Vector2(size.x - at.x, size.y - at.y) : Engine::Vector2(at.x, at.y);
}

Engine::Vector2 Weapon::ShootTargetPosition() const
{
    Engine::SceneObject* point = _weaponShootPoint.Get();
    if (!point) point = _weaponContainer.Get();
    if (!point) point = _player->SelfObject();
    const Engine::Vector3 at = point ? point->GetTransform().Position() : Engine::Vector3{};
    // Angle 0 points up, hence the 90, and a top seat faces the other way, hence the further 180.
    // A local angle of 0 gives 90 degrees, so the target lies 100 units above the shoot point; on
    // a top seat it gives 270 and lies 100 below.
    const float degrees = Rotation().z + 90.0f + (_player->IsOnTop() ? 180.0f : 0.0f);
    const float radians = degrees / RAD_TO_DEG;
    Engine::Vector2 target(at.x + 100.0f * std::cos(radians), at.y + 100.0f * std::sin(radians));
    const Engine::Vector2 size = FieldSize();
    if (_context.IsMirror()) target = {size.x - target.x, size.y - target.y};
    return target;
}

void Weapon::TickCooldown()
{
    if (IsLocal() && _actionCooldown > 0.0f) _actionCooldown -= DeltaTime(_context);
}

// The order matters: the turn is applied before it is reported, and the cooldown runs down before
// the automatic shot, so auto mode can fire in the very frame the cooldown ends.
void Weapon::Update()
{
    HandleRotation();
    SyncWeaponRotation();
    TickCooldown();
    if (!_isManualShoot && _autoMode) Action(false);
}

// Selecting also clears any freeze or lock left from before. Deselecting freezes the weapon, so
// aim changes are ignored and no rotation is reported until it is selected again.
void Weapon::SetSelection(bool status)
{
    if (Engine::SceneObject* object = _selfObject.Get()) object->SetActive(status);
    if (status) {
        _freeze = false;
        _locked = false;
        SetAnimationState(false);
        if (Engine::SceneObject* object = _selfObject.Get(); object && _context.engine) {
            // A short pop on selection: the weapon starts at 1.2 times its size and shrinks to
            // normal in 0.3 s.
            object->GetTransform().SetLocalScale(Engine::Vector3::One() * 1.2f);
            GameTweens(*_context.engine).DOScale(object->GetTransform(), 1.0f, 0.3f);
        }
    } else {
        _freeze = true;
        if (auto* frames = Frames(Child(_selfObject.Get(), "Weapon_Pivot/Weapon"))) frames->Stop(true);
    }
}

void Weapon::SetAnimationState(bool shooting)
{
    auto* frames = Frames(Child(_selfObject.Get(), "Weapon_Pivot/Weapon"));
    const Data::GameplayData* data = _context.Data();
    const Data::WeaponInfo* info = data ? data->GetWeaponInfoByType(_type) : nullptr;
    const Data::AnimationInfo* animation = info ? info->GetAnimationByName(shooting ? "Shoot" : "Idle") : nullptr;
    if (frames && animation) PlayFrames(_context, *frames, animation->spriteAnimation, std::nullopt);
}

void Weapon::ResetInput()
{
    if (_mouseHandlerId != -1 && _context.unregisterInput) _context.unregisterInput(_mouseHandlerId);
    _mouseHandlerId = -1;
}

// The old handlers go first, so repeated calls never leave two sets registered. A seat that is not
// local ends up with none.
void Weapon::Refresh()
{
    ResetInput();
    if (!IsLocal() || !_context.registerInput) return;
    _mouseHandlerId = _context.registerInput([this] { OnInputDownEventHandler(); }, [this] { OnInputEventHandler(); },
                                             [this] { OnInputUpEventHandler(); });
}

// Switching on fires at once unless a shooting action is already running; switching off ends a
// running action, which also tells the server. Repeating the same value while nothing has changed
// sends no second end.
void Weapon::SetAutoMode(bool status)
{
    _autoMode = status;
    if (status && !_inAction)
        Action(true);
    else if (!status && _inAction)
        WeaponActionEnded();
}

float Weapon::ClampAngle(float angle, bool onTop)
{
    if (!onTop) {
        // Aiming at a point below the seat gives angles down to -270 here, and this brings the
        // left side back to the left limit: -260 becomes 440 and is clamped to 60. An angle of
        // -170 skips this step and is clamped to -60, the right limit.
        if (angle >= 180.0f || angle <= -180.0f) angle = 180.0f - angle;
        return std::clamp(angle, -60.0f, 60.0f);
    }
    // A top seat's middle is -180, so angles given around 0 are turned half round first: 0 becomes
    // -180 and 30 becomes -150.
    if (angle >= -90.0f && angle <= 90.0f) angle -= 180.0f;
    if (angle <= -300.0f) angle = -120.0f;
    return std::clamp(angle, -240.0f, -120.0f);
}

// Brings an angle into the range above -300 up to 60, which holds the limits of both seat sides
// without a jump between them: 300 is sent as -60, 240 as -120, and 60 stays 60.
float Weapon::ReportedAngle(float localAngle)
{
    float a = std::fmod(localAngle, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a > 60.0f ? a - 360.0f : a;
}

// Without force the clamped angle is only stored, and the next Update turns the weapon to it.
void Weapon::SetRotation(float angle, bool force)
{
    if (_freeze) return;
    _targetRotation = ClampAngle(angle, _player->IsOnTop());
    if (force) HandleRotation();
}

void Weapon::SetRotation(Engine::Vector3 aim, bool force)
{
    if (_freeze) return;
    Engine::SceneObject* container = _weaponContainer.Get();
    if (!container) container = _player->SelfObject();
    const Engine::Vector3 from = container ? container->GetTransform().Position() : Engine::Vector3{};
    // Takes 90 off because angle 0 points up: a target straight above gives 90 - 90 = 0, and one
    // diagonally up to the right gives 45 - 90 = -45.
    SetRotation(std::atan2(aim.y - from.y, aim.x - from.x) * RAD_TO_DEG - 90.0f, force);
}

void Weapon::HandleRotation()
{
    if (_freeze) return;
    // This sets the world angle, while Rotation reads the local one, so the two differ wherever a
    // parent object is turned.
    if (Engine::SceneObject* container = _weaponContainer.Get())
        container->GetTransform().SetEulerAngles({0.0f, 0.0f, _targetRotation});
}

// Reports go out only while the weapon is shooting or the report is forced. The timer starts only
// on sending, so the first report after a quiet spell goes without delay. With frames of 0.1 s, a
// report is followed by two waiting frames and the next goes on the third.
void Weapon::SyncWeaponRotation()
{
    if (!IsLocal()) return;
    if (_timeToSyncWeaponRotation > 0.0f) {
        _timeToSyncWeaponRotation -= DeltaTime(_context);
        return;
    }
    if (!(IsActiveWeapon() && (_inAction || _forceSyncRotation)) || _freeze) return;
    const float a = ReportedAngle(Rotation().z);
    _context.Send(ClientGameplayEventType::SyncWeaponRotation,
                  Networking::SyncWeaponRotationGEData{_player->Id(), Networking::NetworkVector2(a, 0.0)});
    _timeToSyncWeaponRotation = DELAY_TO_SYNC_ROTATION;
}

void Weapon::OnInputDownEventHandler()
{
    if ((_context.isPointerOverUI && _context.isPointerOverUI()) || !IsActiveWeapon() || _autoMode || _locked) return;
    if (_context.pointerPosition) SetRotation(Engine::Vector3(_context.pointerPosition()), true);
    Action(true);
}

// Unlike the press handler, this one does not stop for auto mode, so the pointer can still steer
// the weapon then. It asks for a shot on each call and leaves the rate to the cooldown check in
// Action.
void Weapon::OnInputEventHandler()
{
    if ((_context.isPointerOverUI && _context.isPointerOverUI()) || !IsActiveWeapon() || _locked) return;
    if (_context.pointerPosition) SetRotation(Engine::Vector3(_context.pointerPosition()), true);
    Action(true);
}

void Weapon::OnInputUpEventHandler()
{
    // Testing for a running action keeps a release from ending a shot that never started. In auto
    // mode a release ends nothing; SetAutoMode(false) does.
    if (IsActiveWeapon() && !_autoMode && !_locked && _inAction) WeaponActionEnded();
}

void Weapon::WeaponActionStarted(Networking::WeaponShootGEData data, bool targetIsStart, bool targetIsPointer)
{
    if (!IsLocal()) return;
    const bool mainWeapon = _type == WeaponType::Cannon || _type == WeaponType::Energy;
    // The money check can stop only the Cannon and Energy types; other weapons go on whatever it
    // answers.
    if (!_player->IsCanBet(true) && mainWeapon) return;
    if (!IsCanAction() || !IsActiveWeapon()) return;
    _inAction = true;
    SetAnimationState(true);
    // The cooldown starts with the request, not with the server's answer, so a slow reply does not
    // let more requests through.
    _actionCooldown = _cooldownValue;
    if (!_context.engine) return;
    // The message is completed one frame later, from the shoot point, aim and pointer of that frame.
    _pendingShot = Helpers::InternalTools::DoActionDelayed(
        GameTweens(*_context.engine),
        [this, data, targetIsStart, targetIsPointer]() mutable {
            // Works on its own copy of the message, which is why the lambda is mutable. The start
            // y is flipped for the server: 200 in a field 1080 high is sent as 880.
            const Engine::Vector2 size = FieldSize();
            const Engine::Vector2 start = ShootPosition();
            data.startPosition = Networking::NetworkVector2(start.x, size.y - start.y);
            if (targetIsStart) {
                data.targetPosition = data.startPosition;
            } else {
                const Engine::Vector2 target = ShootTargetPosition();
                data.targetPosition = Networking::NetworkVector2(target.x, size.y - target.y);
            }
            data.weaponType = _type;
            // Comes last, so the pointer wins over both targets above. It is mirrored here
            // because, unlike the shoot points, it comes in unmirrored: (100, 200) is flipped to
            // (100, 880) and then, in a mirrored 1920 by 1080 field, turned to (1820, 200).
            if (targetIsPointer && _context.pointerPosition) {
                const Engine::Vector2 pointer = _context.pointerPosition();
                Engine::Vector2 target(pointer.x, size.y - pointer.y);
                if (_context.IsMirror()) target = {size.x - target.x, size.y - target.y};
                data.targetPosition = Networking::NetworkVector2(target.x, target.y);
            }
            _context.Send(ClientGameplayEventType::WeaponShoot, data);
        },
        DeltaTime(_context));
}

// The end is sent only for an active weapon that was shooting, so a second call sends nothing. The
// action flag is cleared even when the weapon is no longer the active one.
void Weapon::WeaponActionEnded()
{
    if (!IsLocal()) return;
    if (IsActiveWeapon() && _inAction) {
        _context.Send(ClientGameplayEventType::WeaponShootEnded, Networking::WeaponShootEndedGEData{});
        SetAnimationState(false);
    }
    _inAction = false;
}

// --- Cannon ---

Cannon::Cannon(Player& player, const PlayContext& context) : Weapon(player, context, "Cannon", WeaponType::Cannon)
{
    // A cannon starts hidden and frozen, and ignores aiming until it is selected.
    SetSelection(false);
}

Cannon::~Cannon() = default;

Bullet* Cannon::FindBulletById(const std::string& id) const
{
    for (const auto& bullet : _bullets) {
        if (bullet->Id() == id) return bullet.get();
    }
    return nullptr;
}

void Cannon::Update()
{
    Weapon::Update();
    for (auto& bullet : _bullets) bullet->Update();
    // Runs after the bullets have moved, so it judges this frame's positions. A bullet dropped
    // here is not added to the ended ids, so a later report that names it draws it again.
    std::erase_if(_bullets, [](const std::unique_ptr<Bullet>& bullet) {
        if (!bullet->HasLeft()) return false;
        bullet->Dispose();
        return true;
    });
    // In auto mode the cannon follows the pointer without any press. This comes after the base
    // Update and without force, so the turn shows in the next frame.
    if (IsLocal() && IsActiveWeapon() && _autoMode && _context.pointerPosition)
        SetRotation(Engine::Vector3(_context.pointerPosition()), false);
}

bool Cannon::IsCanAction()
{
    // Counts the bullets on the field, not requests still on their way: with 29 a shot may start,
    // with 30 the popup is drawn and the shot is refused.
    if (_bullets.size() < GameplayMaxBulletsAmountInPlayForEachPlayer) return true;
    _context.DrawPopup(SeatPopup::BulletLimit);
    return false;
}

void Cannon::Action(bool manual)
{
    (void)manual;
    // WeaponActionStarted does not test the cooldown itself, so this check is what holds held
    // input and auto mode to one request per 0.2 s.
    if (IsCooldown()) return;
    WeaponActionStarted(Networking::WeaponShootGEData{}, false, false);
}

void Cannon::GameEventReceivedEventHandler(const GameEvent& event)
{
    const auto type = event.ServerType();
    if (type == ServerGameplayEventType::CannonShoot) {
        auto data = Networking::ToGameData<Networking::CannonShootResponseData>(event.data);
        if (!data) {
            // An unreadable message does not tell whose shot it was, so the local seat asks in
            // case it was its own.
            if (IsLocal()) _context.AskAccountAgain();
            return;
        }
        if (!IsOwnSeat(data->playerId)) return;
        // A shot that names no bullet is no shot the server played: nothing flies, nothing is
        // charged.
        if (data->bulletId.empty()) {
            TestHelper::Log("CannonShoot names no bullet: nothing is drawn or charged", LoggingLevelType::Warning);
            if (IsLocal()) _context.AskAccountAgain();
            return;
        }
        // A repeated id is the same shot: it is neither drawn nor charged twice.
        if (FindBulletById(data->bulletId)) {
            TestHelper::Log("CannonShoot oi:" + data->bulletId + " already exists", LoggingLevelType::Warning);
            return;
        }
        _player->Bet();
        _bullets.push_back(NewPlacedBullet(data->bulletId));
        _context.PlaySound("CannonShoot");
    } else if (type == ServerGameplayEventType::BulletDestroyed) {
        // An unreadable end is ignored: its bullet goes later through HasLeft.
        auto data = Networking::ToGameData<Networking::BulletDestroyedResponseData>(event.data);
        if (data && IsOwnSeat(data->playerId)) DestroyBullet(data->bulletId);
    }
}

void Cannon::SetAnimationState(bool shooting)
{
    Weapon::SetAnimationState(shooting);
    if (auto* magazine = Frames(Child(_selfObject.Get(), "SpriteRenderer_BulletsMagazine"))) {
        if (shooting)
            magazine->UnPause();
        else
            magazine->Pause();
    }
}

std::unique_ptr<Bullet> Cannon::NewPlacedBullet(const std::string& id)
{
    auto bullet = NewBullet(id);
    if (Engine::SceneObject* object = bullet->Object()) {
        Engine::SceneObject* point = _weaponShootPoint.Get() ? _weaponShootPoint.Get() : _player->SelfObject();
        if (point) object->GetTransform().SetPosition(point->GetTransform().Position());
        // The shot is turned as the active weapon aims, which need not be this one when the
        // message arrives. The bullet then stands here until its first position report.
        Engine::Vector3 angles = _player->ActiveWeapon() ? _player->ActiveWeapon()->Rotation() : Rotation();
        if (_player->IsOnTop()) angles.z -= 180.0f;
        object->GetTransform().SetLocalEulerAngles(angles);
    }
    return bullet;
}

std::unique_ptr<Bullet> Cannon::NewBullet(const std::string& id)
{
    // Without a config the speed is 0, so the bullet moves only when a report places it and has no
    // margin past the edge.
    const float speed = _context.Config() ? static_cast<float>(_context.Config()->weapons.bulletForcePower) : 0.0f;
    return std::make_unique<CannonBullet>(_context, DynamicObjects(), id, speed);
}

// The id must not be a reference to the bullet's own Id(), since it is read again after the bullet
// has been erased. Once 64 ends are remembered, each new one pushes out the oldest.
void Cannon::DestroyBullet(const std::string& id)
{
    auto found = std::find_if(_bullets.begin(), _bullets.end(), [&](const auto& bullet) { return bullet->Id() == id; });
    if (found == _bullets.end()) {
        TestHelper::Log("Bullet Destroyed oi:" + id + " not found", LoggingLevelType::Error);
        return;
    }
    (*found)->Dispose();
    _context.PlaySound("CannonImpact");
    _bullets.erase(found);
    _endedBullets.push_back(id);
    if (_endedBullets.size() > REMEMBERED_ENDS) _endedBullets.pop_front();
}

bool Cannon::HasEnded(const std::string& id) const
{
    return std::find(_endedBullets.begin(), _endedBullets.end(), id) != _endedBullets.end();
}

// A report for an unknown id draws the bullet without charging for it; only CannonShoot calls Bet.
// Bullets the report leaves out are untouched and age towards their own end.
void Cannon::SyncWeapon(const Networking::SyncWeaponsResponseData::WeaponInfo& info)
{
    const Engine::Vector2 size = FieldSize();
    for (const auto& report : info.objects) {
        Bullet* bullet = FindBulletById(report.id);
        if (!bullet) {
            if (HasEnded(report.id)) continue;
            _bullets.push_back(NewBullet(report.id));
            bullet = _bullets.back().get();
        }
        Engine::Vector2 position(report.position.x, report.position.y);
        Engine::Vector2 direction(report.direction.x, report.direction.y);
        if (_context.IsMirror()) {
            // Mirroring turns the position about the field's centre and reverses the direction: in
            // a 1920 by 1080 field, (100, 200) heading (1, 0) becomes (1820, 880) heading (-1, 0).
            // SetTargetPosition then flips y, so both must still count downwards here.
            position = {size.x - position.x, size.y - position.y};
            direction = {-direction.x, -direction.y};
        }
        bullet->SetTargetPosition(position, direction);
    }
}

} // namespace Quastrodel::Tuzmerel::Gameplay
