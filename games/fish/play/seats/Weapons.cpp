/*
 * Implements the bonus and beam weapons of a seat: the energy beam, the one-shot laser and drill,
 * the rapid Firestorm gun and the rocket gun, with the drill and rocket projectiles. Player input,
 * automatic fire or a timeout leads to Action, which hands shot data to WeaponActionStarted; the
 * server's answers come back through GameEventReceivedEventHandler, which drops events of other
 * seats and then sets the target, beam or projectile. Update moves things along each frame by the
 * engine's delta time. Scene nodes and many PlayContext callbacks are optional and are tested
 * before use. Delayed actions and tweens capture raw this pointers, so their owners kill them
 * before going away.
 */
#include "games/fish/play/seats/Weapons.h"

#include "engine/app/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/objects/Math.h"
#include "games/fish/play/seats/PlayContext.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/shell/app/TestHelper.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/helpers/RenderHelpers.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Quastrodel::Tuzmerel::Gameplay {

using Common::Enumerators::LoggingLevelType;
using Networking::ServerGameplayEventType;
using Test::TestHelper;

namespace {
// Gives 0 without an engine, so countdowns and movement stand still instead of reading a missing
// clock.
float DeltaTime(const PlayContext& context) { return context.engine ? context.engine->GetTime().DeltaTime() : 0.0f; }
} // namespace

// --- Energy ---

Energy::Energy(Player& player, const PlayContext& context) : Weapon(player, context, "Energy", WeaponType::Energy)
{
    _cooldownValue = 0.4f;
    // A seat without the energy object or its preview node still works: _targetPreview stays empty
    // and the methods that draw the preview return early.
    if (Engine::SceneObject* object = _selfObject.Get()) {
        if (Engine::Transform* preview = object->GetTransform().Find("PreviewMask/Target_Preview"))
            _targetPreview = preview->GetSceneObject().GetComponent<Engine::SpriteRenderer>();
    }
    SetBeam(false);
    SetSelection(false);
}

Energy::~Energy() = default;

// Hiding the beam also forgets the bone aimed at, so the next aim starts its search from the first
// bone. Showing it leaves the bone alone.
void Energy::SetBeam(bool shown)
{
    _beamShown = shown;
    if (!shown) _targetBone = -1;
    if (Engine::SceneObject* object = _selfObject.Get()) {
        if (Engine::Transform* beam = object->GetTransform().Find("Beam")) beam->GetSceneObject().SetActive(shown);
    }
}

// Picks the point the beam aims at and remembers its bone in _targetBone, so the beam doesn't hop
// between bones every frame. A target without bones is aimed at by its own position. Without an
// isOutsideView callback every bone counts as inside.
Engine::Vector3 Energy::RefreshTargetPosition(const ShootTarget& target)
{
    if (target.bones.empty()) return target.position;
    const auto outside = [this](Engine::Vector3 at) {
        return _context.isOutsideView && _context.isOutsideView(at.XY());
    };
    // The bone aimed at is kept while it stays in the field; otherwise the first bone in it.
    if (_targetBone < 0 || _targetBone >= static_cast<int>(target.bones.size()) ||
        outside(target.bones[static_cast<std::size_t>(_targetBone)])) {
        // Bone 0 is the fallback when no bone is in the field. The point returned then lies
        // outside, which is what makes Update hide the beam.
        _targetBone = 0;
        for (std::size_t i = 0; i < target.bones.size(); ++i) {
            if (!outside(target.bones[i])) {
                _targetBone = static_cast<int>(i);
                break;
            }
        }
    }
    return target.bones[static_cast<std::size_t>(_targetBone)];
}

// Rotates the beam and stretches its line from the beam's origin to the aim point, both in world
// coordinates.
void Energy::TurnBeamTo(Engine::Vector3 aim)
{
    Engine::SceneObject* object = _selfObject.Get();
    Engine::Transform* beam = object ? object->GetTransform().Find("Beam") : nullptr;
    if (!beam) return;
    const Engine::Vector3 from = beam->Position();
    const float dx = aim.x - from.x;
    const float dy = aim.y - from.y;
    // The art points up at angle 0, hence the 90 degrees taken off: an aim straight above gives 90
    // - 90 = 0, one straight to the right gives 0 - 90 = -90. A seat at the top is turned by half
    // a circle, which the extra 180 makes up for.
    float angle = std::atan2(dy, dx) * 180.0f / std::numbers::pi_v<float> - 90.0f;
    if (_player->IsOnTop()) angle += 180.0f;
    Engine::Vector3 angles = beam->LocalEulerAngles();
    angles.z = angle;
    beam->SetLocalEulerAngles(angles);
    // The line's art spans a 2.6th of the field's height unscaled.
    if (Engine::Transform* line = beam->Find("Line")) {
        // Only the length changes. With a field 1080 high, a target 540 away gives 540 / (1080 /
        // 2.6) = 1.3.
        Engine::Vector3 scale = line->LocalScale();
        scale.y = std::sqrt(dx * dx + dy * dy) / (FieldSize().y / 2.6f);
        line->SetLocalScale(scale);
    }
}

void Energy::Update()
{
    // Ticks before the early return, so the cooldown runs down even while the weapon is inactive
    // or locked.
    TickCooldown();
    if (!IsActiveWeapon() || _locked) return;
    // Automatic fire pauses while the pointer is down and, after a tap in auto mode, until
    // _isManualAutoShoot is cleared by an answer.
    if (!_isManualShoot && _autoMode && !_isManualAutoShoot) Action(false);
    // The target is looked up anew by its ids each frame, so no reference to a fish is kept that
    // could outlive it. RefreshTargetPosition runs in the condition below, even while the beam is
    // hidden.
    if (_currentTarget) {
        const Held held = *_currentTarget;
        const auto target = _context.FindTarget(held.objectId, held.layerId, held.isBoss);
        if (!target) {
            // The held fish died.
            EnergyShootEnd();
        } else if (const Engine::Vector3 aim = RefreshTargetPosition(*target);
                   _beamShown && _context.isOutsideView && _context.isOutsideView(aim.XY())) {
            // Out of the field: the beam hides and its sound stops; the fish stays held.
            SetBeam(false);
            _context.StopSound("EnergyShoot");
        } else if (_beamShown) {
            TurnBeamTo(aim);
            // Counts down only while the beam is shown, so a hidden beam reports no hits. The
            // delay restarts from its full value, and one frame reports at most one hit however
            // long it lasted.
            _hitTargetDelay -= DeltaTime(_context);
            if (_hitTargetDelay <= 0.0f) {
                _hitTargetDelay = HIT_TARGET_DELAY;
                // Other players' beams are drawn here too, but hits are reported for the local
                // seat alone.
                if (IsLocal() && _context.hitTarget) _context.hitTarget(held.objectId, held.layerId, held.isBoss);
            }
        }
    }
    TargetPreviewAnimation(_currentTarget.has_value());
}

void Energy::Dispose()
{
    Weapon::Dispose();
    _context.StopSound("EnergyShoot");
}

// The additional kind survives this: EnergyShootEnd marks it to be asked for again.
void Energy::Disconnect() { EnergyShootEnd(); }

// Builds the request entry for the kind chosen by a tap. _additionalTarget must not be null;
// Action checks that before calling.
Networking::WeaponShootGEData::Target Energy::GetAdditionalTarget() const
{
    Networking::WeaponShootGEData::Target target = LockOnShootTarget(*_additionalTarget);
    target.bonus = _additionalTargetBonusType;
    target.isAdditional = true;
    return target;
}

// Works out whether the shot may move to another fish and whether to shoot at all, then passes the
// request on. The beam isn't touched here: it appears when the server's EnergyShoot arrives.
void Energy::Action(bool manual)
{
    if (IsCooldown()) return;
    const auto lockOn =
        _context.lockOnTargets ? _context.lockOnTargets() : std::vector<Networking::WeaponShootGEData::Target>{};
    const bool a = _autoMode;
    const std::size_t n = lockOn.size();
    const bool at = _additionalTarget != nullptr;
    // In auto mode with lock-on kinds, each shot asks for a fresh choice, except while the first
    // fish chosen by a tap is held. When that fish ends, EnergyShootEnd clears
    // _isFirstAdditionalTarget and sets _isUpdateAdditionalTarget, so the next shot asks again.
    // Without lock-on kinds, that update flag alone causes the request.
    const bool wantNew = (a && n >= 1 && !(at && _isFirstAdditionalTarget)) || _isUpdateAdditionalTarget;
    bool changeTarget = false;
    if (wantNew && !_isManualAutoShoot)
        changeTarget = true;
    else if (_stayOnLastTarget)
        changeTarget = false;
    else if (_isManualAutoShoot)
        changeTarget = true;
    else
        changeTarget = !a;

    // Auto mode needs a lock-on kind, an additional kind or a pending tap; with none of them the
    // shot is dropped below. With auto mode off, a held pointer is enough.
    if (a && n >= 1)
        _isShooting = true;
    else if (at)
        _isShooting = true;
    else if (_isManualShoot && !a)
        _isShooting = true;
    else
        _isShooting = _isManualAutoShoot;

    Networking::WeaponShootGEData data;
    // The list is set but empty, so that dereferencing data.targets below is valid. It stays empty
    // for manual shots and taps.
    data.targets = std::vector<Networking::WeaponShootGEData::Target>{};
    data.autoShoot = a;
    data.manualShoot = manual;
    data.changeTarget = changeTarget;
    data.lockOnLastTarget = _stayOnLastTarget;
    // Only an automatic change of target names the wanted kinds. With two lock-on kinds and one
    // additional kind the list has three entries, the additional one last.
    if (changeTarget && !_isManualShoot && !_isManualAutoShoot && a) {
        *data.targets = lockOn;
        if (at) data.targets->push_back(GetAdditionalTarget());
    }
    if (!_isShooting) return;
    if (a)
        WeaponActionStarted(std::move(data), true, _isManualAutoShoot);
    else
        WeaponActionStarted(std::move(data), false, true);
}

// Starts a manual shot. Clearing _stayOnLastTarget makes changeTarget true for this first shot;
// once the server answers, the flag is set again, so shots repeated by holding the pointer stay on
// the same fish.
void Energy::OnInputDownEventHandler()
{
    if ((_context.isPointerOverUI && _context.isPointerOverUI()) || !IsActiveWeapon() || _locked) return;
    _isManualShoot = true;
    _stayOnLastTarget = false;
    if (_autoMode) {
        // A tap in auto mode must not wait out the cooldown left by the last automatic shot. With
        // auto mode off the cooldown still holds.
        _actionCooldown = 0.0f;
        _isManualAutoShoot = true;
    }
    Action(true);
}

// Repeats the shot while the pointer is held, but not before an EnergyShoot or sync answer has set
// _isPossibleToActionInPressing. Releasing the pointer clears that flag again.
void Energy::OnInputEventHandler()
{
    if ((_context.isPointerOverUI && _context.isPointerOverUI()) || !IsActiveWeapon() || _locked ||
        !_isPossibleToActionInPressing)
        return;
    Action(true);
}

// With auto mode off, release ends the action and its sound. In auto mode it just clears the
// cooldown, so that automatic fire can go on at once.
void Energy::OnInputUpEventHandler()
{
    if (!IsActiveWeapon()) return;
    if (_isManualShoot) {
        if (_autoMode) {
            _actionCooldown = 0.0f;
        } else {
            _context.StopSound("EnergyShoot");
            WeaponActionEnded();
        }
    }
    _isPossibleToActionInPressing = false;
    _isManualShoot = false;
}

// Makes target the held fish, or holds none when it is empty, and updates the preview and the
// additional kind to match. found carries the live fish's bonuses and may be empty; the kind's
// settings are then used.
void Energy::SetTarget(const std::optional<Held>& target, const std::optional<ShootTarget>& found)
{
    const auto sameFish = [](const std::optional<Held>& a, const std::optional<Held>& b) {
        return a && b && a->objectId == b->objectId && a->layerId == b->layerId && a->isBoss == b->isBoss;
    };
    // Nothing new to hold: none before and after, the fish already held, or the one already kept
    // as additional. Clearing _isManualAutoShoot still matters, since Update holds back automatic
    // fire while it is set.
    if ((!target && !_currentTarget) || sameFish(target, _currentTarget) ||
        sameFish(target, _currentAdditionalTarget)) {
        _isManualAutoShoot = false;
        return;
    }
    _currentTarget = target;
    // A bone index belongs to one fish, so it can't carry over to the next.
    _targetBone = -1;
    // Letting go dims the last preview sprite instead of removing it, and leaves the additional
    // kind as it is.
    if (!target) {
        SetLastTargetSprite(true);
        return;
    }
    const Data::GameplayData* data = _context.Data();
    const Data::FishSettings* kind = data ? data->GetFishSettingsByTypeId(target->typeId) : nullptr;
    Networking::BonusType bonus{};
    // The bonus on the live fish wins over the one in its kind's settings.
    if (found && found->firstBonus)
        bonus = *found->firstBonus;
    else if (kind)
        bonus = kind->bonusType;

    // A crab shows the kind of the bonus it wears; a vortex or chain fish the bonus's kind.
    const Data::FishSettings* preview = kind;
    if (found && found->crabBonus)
        preview = data ? data->GetFishSettingsByBonusType(*found->crabBonus) : nullptr;
    else if (bonus == Networking::BonusType::Vortex || bonus == Networking::BonusType::Chain)
        preview = data ? data->GetFishSettingsByBonusType(bonus) : nullptr;
    // When no settings are found for the preview, the sprite already shown stays.
    if (Engine::SpriteRenderer* renderer = _targetPreview.Get(); renderer && preview)
        renderer->SetSpriteName(preview->lockOnPreviewSprite);

    if (_isManualAutoShoot) {
        // The fish that answers a tap in auto mode.
        _additionalTarget = kind;
        _additionalTargetBonusType = bonus;
        _currentAdditionalTarget = target;
        _isManualAutoShoot = false;
        _isFirstAdditionalTarget = true;
    }
    // Evaluated at this moment, since the player's lock-on choice can differ from the one used
    // when the shot was sent.
    const bool lockOn = _context.lockOnTargets && !_context.lockOnTargets().empty();
    if (_additionalTarget && lockOn) {
        // With lock-on kinds chosen, the additional kind is kept if the new fish has the same type
        // or bonus, or if either of them is a boss. Otherwise the shot has moved on to another
        // kind and the tapped one is dropped. Right after a tap both kinds are equal, so it always
        // stays.
        const bool stays = (kind && _additionalTarget->typeId == kind->typeId) || _additionalTarget->isBoss ||
                           (kind && kind->isBoss) || bonus == _additionalTargetBonusType;
        if (!stays) {
            _additionalTarget = nullptr;
            _currentAdditionalTarget.reset();
            _isUpdateAdditionalTarget = false;
        }
    }
}

// Half opacity marks a target no longer held, full opacity one that is. The scale goes back to 1
// so that TargetPreviewAnimation can grow it again.
void Energy::SetLastTargetSprite(bool isLast)
{
    Engine::SpriteRenderer* renderer = _targetPreview.Get();
    if (!renderer) return;
    renderer->color.a = isLast ? 0.5f : 1.0f;
    renderer->GetSceneObject().GetTransform().SetLocalScale(Engine::Vector3::One());
}

// Eases the preview towards 1.3 while a fish is held and back to 1 otherwise. Each frame covers a
// share of what is left: at 0.016 s that is 16 percent, so 1.0 becomes 1.048. Within 0.01 of the
// goal it stops, and the share is capped at 1 so a long frame can't overshoot.
void Energy::TargetPreviewAnimation(bool isPreviewActive)
{
    Engine::SpriteRenderer* renderer = _targetPreview.Get();
    if (!renderer) return;
    Engine::Transform& transform = renderer->GetSceneObject().GetTransform();
    const float wanted = isPreviewActive ? 1.3f : 1.0f;
    const Engine::Vector3 scale = transform.LocalScale();
    if (std::fabs(scale.x - wanted) <= 0.01f) return;
    transform.SetLocalScale(
        Engine::Vector3::Lerp(scale, Engine::Vector3::One() * wanted, std::min(1.0f, DeltaTime(_context) * 10.0f)));
}

void Energy::ClearPreview()
{
    if (Engine::SpriteRenderer* renderer = _targetPreview.Get()) renderer->SetSpriteName({});
}

// Leaves _oldTarget alone, which SetAutoMode relies on to bring the kind back later.
void Energy::ForgetAdditionalTarget()
{
    _isUpdateAdditionalTarget = false;
    _additionalTarget = nullptr;
    _currentAdditionalTarget.reset();
}

// Ends the shot on this side: sound, beam and held fish go, and both manual flags are cleared. The
// additional kind stays.
void Energy::EnergyShootEnd()
{
    _context.StopSound("EnergyShoot");
    SetBeam(false);
    SetTarget(std::nullopt, std::nullopt);
    // Asks for another fish of the additional kind with the next shot. Callers that want the kind
    // gone must call ForgetAdditionalTarget afterwards, since this sets the flag which that
    // clears.
    if (_additionalTarget) {
        _isUpdateAdditionalTarget = true;
        _isFirstAdditionalTarget = false;
    }
    _isManualAutoShoot = false;
    _isManualShoot = false;
}

void Energy::SetAutoMode(bool status)
{
    Weapon::SetAutoMode(status);
    if (status) {
        // Brings back the kind saved when auto mode went off under a lock, and marks it so that
        // the next shot asks for such a fish.
        if (_oldTarget) {
            _additionalTarget = _oldTarget;
            _isUpdateAdditionalTarget = true;
            _oldTarget = nullptr;
        }
        return;
    }
    // A bonus that locks the weapon keeps the tapped kind for when auto mode comes back.
    if (_locked)
        _oldTarget = _additionalTarget;
    else
        ClearPreview();
    // The order matters: the kind has been saved above before it is forgotten here, and
    // ForgetAdditionalTarget comes after EnergyShootEnd to undo the update flag set there.
    EnergyShootEnd();
    ForgetAdditionalTarget();
    _isManualAutoShoot = false;
}

// Locking drops the shot but keeps _additionalTarget, so that a SetAutoMode(false) made while
// locked can save it. Unlocking just clears the flag; nothing resumes by itself.
void Energy::SetLockedWeaponByBonus(bool status)
{
    _locked = status;
    if (!status) return;
    _context.StopSound("EnergyShoot");
    SetBeam(false);
    SetTarget(std::nullopt, std::nullopt);
    // Unlike EnergyShootEnd, which sets this flag when there is an additional kind, a lock leaves
    // no request waiting.
    _isUpdateAdditionalTarget = false;
    _isManualAutoShoot = false;
    _isManualShoot = false;
}

// Applies the server's view of the beam. A shot and a sync message take the same path, but the bet
// and the account request belong to real shots only.
void Energy::GameEventReceivedEventHandler(const GameEvent& event)
{
    const auto type = event.ServerType();
    if (type == ServerGameplayEventType::LevelChanged) {
        // The old level's fish are gone, so neither the held fish, the additional kind nor the
        // preview may carry over.
        EnergyShootEnd();
        ForgetAdditionalTarget();
        ClearPreview();
        return;
    }
    if (type == ServerGameplayEventType::EnergyShoot || type == ServerGameplayEventType::EnergyWeaponSyncTarget) {
        auto data = Networking::ToGameData<Networking::EnergyShootResponseData>(event.data);
        // The seat can't be read from a message that fails to parse, so IsOwnSeat can't filter
        // here; being the local weapon is the test instead.
        if (!data) {
            if (IsLocal() && type == ServerGameplayEventType::EnergyShoot) _context.AskAccountAgain();
            return;
        }
        if (!IsOwnSeat(data->playerId)) return;
        // A shot that names no fish is no shot the server played: it holds nothing and costs
        // nothing.
        if (!data->objectId) {
            TestHelper::Log("EnergyShoot names no fish: nothing is held or charged", LoggingLevelType::Warning);
            if (IsLocal() && type == ServerGameplayEventType::EnergyShoot) _context.AskAccountAgain();
            return;
        }
        _isPossibleToActionInPressing = true;
        // The bet comes before the lookup, so a shot at a fish that isn't found here is still
        // charged.
        if (type == ServerGameplayEventType::EnergyShoot) _player->Bet();
        const std::int64_t objectId = *data->objectId;
        const auto found = _context.FindTarget(objectId, data->layerId, data->isBoss);
        SetLastTargetSprite(false);
        // The previously held target isn't cleared in this case; just its beam and sound stop.
        if (!found) {
            _context.StopSound("EnergyShoot");
            SetBeam(false);
            TestHelper::Log(fmt::format("EnergyShoot: IObject {} + {} + {} not found for Energy weapon target",
                                        objectId, data->layerId, data->isBoss),
                            LoggingLevelType::Warning);
            return;
        }
        _stayOnLastTarget = true;
        // A boss is held under layer 0 whatever layer the message gives, so repeated messages
        // about one boss compare as the same fish in SetTarget.
        SetTarget(Held{objectId, data->isBoss ? 0 : data->layerId, data->isBoss, found->typeId}, found);
        _context.PlaySound("EnergyShoot");
        SetBeam(true);
        // The answer has arrived, so the request for another fish of the additional kind is met.
        _isUpdateAdditionalTarget = false;
    } else if (type == ServerGameplayEventType::EnergyShootEnded) {
        auto data = Networking::ToGameData<Networking::EnergyShootEndedResponseData>(event.data);
        if (data && IsOwnSeat(data->playerId)) EnergyShootEnd();
    } else if (type == ServerGameplayEventType::EnergyShootEmpty) {
        // The tap hit nothing. Clearing the flag lets automatic fire go on; a fish already held
        // stays held.
        auto data = Networking::ToGameData<Networking::EnergyShootEndedResponseData>(event.data);
        if (data && IsOwnSeat(data->playerId)) _isManualAutoShoot = false;
    }
}

// --- DrillBullet ---

DrillBullet::DrillBullet(const PlayContext& context, Engine::Transform* parent, std::string id)
    : Bullet(context, parent, std::move(id))
{
    const Networking::GameConfig* config = context.Config();
    if (config) {
        _movementSpeed =
            static_cast<float>(config->weapons.drillForcePower * config->weapons.drillEndForcePowerMultiplier);
    }
    // The drill is drawn at 400 times its unit size. SpawnTrail scales its effects from this
    // value.
    if (Engine::SceneObject* object = _selfObject.Get())
        object->GetTransform().SetLocalScale(Engine::Vector3::One() * 400.0f);
    // Sets the order on both components where they exist. The shadow gets one less than the model
    // and so lies under it.
    const auto sortAt = [](Engine::SceneObject* part, unsigned order) {
        if (!part) return;
        if (auto* sorting = part->GetComponent<Tuzmerel::Helpers::ObjectSorting>()) sorting->sortingOrder = order;
        if (auto* renderer = part->GetComponent<Engine::SpriteRenderer>())
            renderer->sortingOrder = static_cast<int>(order);
    };
    if (Engine::SceneObject* model = Model()) {
        sortAt(model, SORTING_ORDER);
        Engine::Transform* shadow = model->GetTransform().Find("Model_Shadow");
        sortAt(shadow ? &shadow->GetSceneObject() : nullptr, SORTING_ORDER - 1);
    }
    PlayAnimation(Networking::WeaponType::Drill, "Effe");
    context.PlaySound("DrillFly");
    // Without the config or an engine there is no timed final spin; the drill flies on until it is
    // disposed.
    if (!config || !context.engine) return;
    // The spin starts when the trigger percentage of the duration is left. With 20 percent and 10
    // seconds, the delay is (1 - 0.2) * 10 = 8 seconds.
    const float delay = (1.0f - static_cast<float>(config->weapons.drillEndForceTriggerPercent) / 100.0f) *
                        static_cast<float>(config->bonuses.drillBonusDuration);
    // The action captures this, so Dispose has to kill it before the drill is gone.
    _finalSpin = Tuzmerel::Helpers::InternalTools::DoActionDelayed(
        GameTweens(*context.engine),
        [this] {
            _context.PlaySound("DrillDestructionProcess");
            PlayAnimation(Networking::WeaponType::Drill, "Explo");
            _isCustomRotate = true;
        },
        delay);
}

// A drill dropped without Dispose still explodes and stops its sound. The call is qualified
// because virtual dispatch no longer reaches further derived classes in a destructor.
DrillBullet::~DrillBullet() { DrillBullet::Dispose(); }

// Moves the goal along the last reported direction and lets the drawn drill chase it, so flight
// looks smooth between server reports. In the final spin the goal stops advancing and only the
// rotation goes on.
void DrillBullet::Update()
{
    if (!_isAlive) return;
    Engine::SceneObject* object = _selfObject.Get();
    if (!object) return;
    const float dt = DeltaTime(_context);
    Engine::Transform& transform = object->GetTransform();
    // Covers a share of the gap each frame: 32 percent at 0.016 s, the whole gap from 0.05 s on.
    transform.SetLocalPosition(
        Engine::Vector3::Lerp(transform.LocalPosition(), _targetPosition, std::min(1.0f, dt * 20.0f)));
    if (!_isCustomRotate) {
        transform.SetLocalEulerAngles(
            Engine::Vector3::Lerp(transform.LocalEulerAngles(), _targetRotation, std::min(1.0f, dt * 25.0f)));
        _targetPosition.x += _movementDirection.x * _movementSpeed * dt;
        // Directions come with y pointing down while local positions have y pointing up, hence the
        // minus: a direction of (0, -1) moves the drill up.
        _targetPosition.y -= _movementDirection.y * _movementSpeed * dt;
        // The trail: a flash every 0.1 s and a flame every 0.01 s, behind the drill as it turns.
        _spawnVFXDelay += dt;
        if (_spawnVFXDelay >= HIT_INTERVAL) {
            SpawnTrail("Hit", SORTING_ORDER + 1);
            _spawnVFXDelay = 0.0f;
        }
        // The timers restart from 0, so a frame spawns at most one of each. At 60 frames a second,
        // a frame is longer than the flame's interval, which gives one flame per frame.
        _spawnFireDelay += dt;
        if (_spawnFireDelay >= FIRE_TAIL_INTERVAL) {
            SpawnTrail("FireTail", SORTING_ORDER - 1);
            _spawnFireDelay = 0.0f;
        }
    } else {
        Engine::Vector3 angles = transform.EulerAngles();
        angles.z += SPIN_DEGREES_PER_SECOND * dt;
        transform.SetEulerAngles(angles);
    }
}

// Puts a new drill at a world position without easing. direction has y pointing down, as in the
// server's reports.
void DrillBullet::Place(Engine::Vector3 world, Engine::Vector2 direction)
{
    Engine::SceneObject* object = _selfObject.Get();
    if (!object) return;
    object->GetTransform().SetPosition(world);
    // Read back after the world position is set, because the goal is kept in local coordinates.
    _targetPosition = object->GetTransform().LocalPosition();
    _movementDirection = direction;
    SetRotation(direction);
    object->GetTransform().SetLocalEulerAngles(_targetRotation);
}

// Takes a server report, already mirrored by the caller if needed, as the new goal and direction.
void DrillBullet::SetTargetPosition(Engine::Vector2 position, Engine::Vector2 direction)
{
    if (!_isAlive) return;
    _movementDirection = direction;
    const float height = _context.Config() ? _context.Config()->gameSize.y : 1080.0f;
    // Flips y to point up: with a height of 1080, a reported y of 200 becomes 880.
    _targetPosition = {position.x, height - position.y, 0.0f};
    Engine::SceneObject* object = _selfObject.Get();
    if (object) {
        const Engine::Vector3 at = object->GetTransform().LocalPosition();
        // Small differences are left to Update to smooth out; a gap beyond JUMP_DISTANCE is
        // crossed at once.
        if (Engine::Vector3::Distance(at, _targetPosition) > JUMP_DISTANCE)
            object->GetTransform().SetLocalPosition(_targetPosition);
    }
    SetRotation(direction);
    // The final spin owns the rotation, so a report must not reset it.
    if (object && !_isCustomRotate) object->GetTransform().SetLocalEulerAngles(_targetRotation);
}

// Turns a y-down direction into the drill's angle: up (0, -1) gives 90 - 90 = 0 and right (1, 0)
// gives -90.
void DrillBullet::SetRotation(Engine::Vector2 direction)
{
    const Engine::Vector3 angles{0.0f, 0.0f,
                                 std::atan2(-direction.y, direction.x) * 180.0f / std::numbers::pi_v<float> - 90.0f};
    // A turn of 90 degrees or more is a bounce the server reported.
    if (_hasRotation && std::fabs(angles.z - _targetRotation.z) >= 90.0f) {
        _context.PlaySound("DrillBound");
        Shake();
    }
    _targetRotation = angles;
    _hasRotation = true;
}

// Ends the drill with its explosion. The check on _isAlive makes further calls do nothing, which
// the destructor depends on.
void DrillBullet::Dispose()
{
    if (!_isAlive) return;
    _finalSpin.Kill();
    _context.PlaySound("DrillExplode");
    Shake();
    // The burst needs the object's position, so it is spawned before Bullet::Dispose.
    if (Engine::SceneObject* object = _selfObject.Get())
        SpawnEffect("Burst", object->GetTransform().Position(), {}, Engine::Vector3::One() * BURST_SCALE, 0);
    _context.StopSound("DrillFly");
    Bullet::Dispose();
}

void DrillBullet::Shake() const
{
    if (_context.shakeScreen) _context.shakeScreen(SHAKE_SECONDS, {0.0f, SHAKE_RADIUS, 0.0f});
}

void DrillBullet::SpawnTrail(std::string_view animation, unsigned sortingOrder) const
{
    Engine::SceneObject* object = _selfObject.Get();
    if (!object) return;
    const Engine::Transform& transform = object->GetTransform();
    SpawnEffect(animation, transform.Position(), transform.EulerAngles(), transform.LocalScale() * TRAIL_SCALE,
                sortingOrder);
}

// Looks the animation up in the drill's weapon data. If the data, the record or the callback is
// missing, no effect appears and nothing is logged.
void DrillBullet::SpawnEffect(std::string_view animation, Engine::Vector3 position, Engine::Vector3 eulerAngles,
                              Engine::Vector3 scale, unsigned sortingOrder) const
{
    const Data::GameplayData* data = _context.Data();
    const Data::WeaponInfo* drill = data ? data->GetWeaponInfoByType(Networking::WeaponType::Drill) : nullptr;
    const Data::AnimationInfo* record = drill ? drill->GetAnimationByName(animation) : nullptr;
    if (record && _context.spawnEffectAnimation)
        _context.spawnEffectAnimation(record->spriteAnimation, position, eulerAngles, scale, sortingOrder);
}

// --- Laser and drill ---

OneShotWeapon::OneShotWeapon(Player& player, const PlayContext& context, std::string weaponName, WeaponType type,
                             std::string shootSound, bool hasAimLine)
    : Weapon(player, context, std::move(weaponName), type), _shootSound(std::move(shootSound))
{
    // Each part is optional. The aim line is looked up only for weapons that have one, so for the
    // others _aimObject stays empty.
    if (Engine::SceneObject* object = _selfObject.Get()) {
        Engine::Transform& self = object->GetTransform();
        if (Engine::Transform* timer = self.Find("Timer")) _timeObject = &timer->GetSceneObject();
        if (Engine::Transform* number = self.Find("Timer/Text_TimerNumber"))
            _timerText = number->GetSceneObject().GetComponent<Tuzmerel::Helpers::SpriteRendererBasedText>();
        if (Engine::Transform* aim = hasAimLine ? self.Find("Weapon_Pivot/Laser") : nullptr)
            _aimObject = &aim->GetSceneObject();
    }
    SetPreShootingStatus(false);
}

void OneShotWeapon::SetPreShootingStatus(bool status)
{
    if (Engine::SceneObject* timer = _timeObject.Get()) timer->SetActive(status);
    if (Engine::SceneObject* aim = _aimObject.Get()) aim->SetActive(status);
    Tuzmerel::Helpers::SpriteRendererBasedText* text = _timerText.Get();
    if (!text) return;
    if (status) {
        // The seconds left, counted down to the automatic shot.
        const int seconds = static_cast<int>(TIME_TO_AUTO_FIRE);
        text->SetText(0, true, {}, TIME_TO_AUTO_FIRE, seconds);
    } else {
        text->Clean(true);
        text->SetText(std::string());
    }
}

// Selecting arms the weapon for one shot: the full countdown starts and _shooted is cleared. The
// timer and aim line are shown to the local player only.
void OneShotWeapon::SetSelection(bool status)
{
    Weapon::SetSelection(status);
    _forceSyncRotation = status;
    if (!status) return;
    _timeToAutoFire = TIME_TO_AUTO_FIRE;
    _shooted = false;
    SetPreShootingStatus(IsLocal());
}

void OneShotWeapon::Update()
{
    Weapon::Update();
    if (!IsLocal() || !IsActiveWeapon()) return;
    // Aiming follows the pointer until the shot; afterwards the direction stays as fired.
    if (_context.pointerPosition && !_shooted) SetRotation(Engine::Vector3(_context.pointerPosition()), false);
    if (_shooted) return;
    _timeToAutoFire -= DeltaTime(_context);
    if (_timeToAutoFire <= 0.0f) {
        // Plays a press and then a release, since OnInputUpEventHandler fires only while
        // _isManualShoot is set. If no shot results, _shooted stays false and the next frame tries
        // again.
        OnInputDownEventHandler();
        OnInputUpEventHandler();
    }
}

// The shot leaves on release, so the player can aim with the pointer held down.
void OneShotWeapon::OnInputUpEventHandler()
{
    if (!IsActiveWeapon() || _shooted || !_isManualShoot) return;
    _isManualShoot = false;
    Action(true);
}

void OneShotWeapon::Action(bool manual)
{
    (void)manual;
    // The local shot shows at once, without waiting for the server's answer.
    ProccessShoot();
    // WeaponShootEnded leaves at once, the WeaponShoot one frame later.
    WeaponActionStarted(Networking::WeaponShootGEData{}, false, false);
    WeaponActionEnded();
}

// Runs once per selection. The local player reaches it from Action and, for the laser, again when
// the server's event arrives; _shooted turns the second call into nothing.
void OneShotWeapon::ProccessShoot()
{
    if (_shooted) return;
    _context.PlaySound(_shootSound);
    SetFreeze(true);
    SetPreShootingStatus(false);
    _shooted = true;
    _timeToAutoFire = TIME_TO_AUTO_FIRE;
}

Laser::Laser(Player& player, const PlayContext& context)
    : OneShotWeapon(player, context, "Laser", WeaponType::Laser, "LaserBonusShoot", true)
{
    SetSelection(false);
}

void Laser::GameEventReceivedEventHandler(const GameEvent& event)
{
    if (event.ServerType() != ServerGameplayEventType::LaserShoot) return;
    auto data = Networking::ToGameData<Networking::LaserShootResponseData>(event.data);
    if (!data || !IsOwnSeat(data->playerId)) return;
    // Plays the sound and freeze for seats whose shot wasn't started here; for the local shot it
    // returns at once.
    ProccessShoot();
    // The beam itself waits for the server's event, for the local player too. The callback gets
    // null when there is no shoot point.
    if (_context.playLaserBeam)
        _context.playLaserBeam(_weaponShootPoint.Get() ? &_weaponShootPoint->GetTransform() : nullptr);
}

DrillOMatic::DrillOMatic(Player& player, const PlayContext& context)
    : OneShotWeapon(player, context, "DrillOMatic", WeaponType::Drill, "DrillShoot", false)
{
    SetSelection(false);
}

DrillOMatic::~DrillOMatic() = default;

void DrillOMatic::Update()
{
    OneShotWeapon::Update();
    // The drill flies on after the weapon is deselected, so it is updated whether or not the
    // weapon is active.
    if (_bullet) _bullet->Update();
}

void DrillOMatic::GameEventReceivedEventHandler(const GameEvent& event)
{
    const auto type = event.ServerType();
    if (type == ServerGameplayEventType::DrillShoot) {
        auto data = Networking::ToGameData<Networking::DrillShootResponseData>(event.data);
        if (!data || !IsOwnSeat(data->playerId)) return;
        // A repeated event for the drill already in flight must not start it anew.
        if (_bullet && _bullet->Id() == data->drillId) {
            TestHelper::Log("DrillShoot oi:" + data->drillId + " already exists", LoggingLevelType::Error);
            return;
        }
        _shooted = true;
        auto drill = std::make_unique<DrillBullet>(_context, DynamicObjects(), data->drillId);
        // Off from the shoot point along the aim until the first report.
        Engine::SceneObject* point = _weaponShootPoint.Get() ? _weaponShootPoint.Get() : _player->SelfObject();
        Engine::SceneObject* pivot = _weaponContainer.Get();
        if (point) {
            const Engine::Vector3 from = pivot ? pivot->GetTransform().Position() : point->GetTransform().Position();
            const Engine::Vector3 to = point->GetTransform().Position();
            Engine::Vector2 aim = (to - from).XY();
            const float length = aim.Magnitude();
            // Without a pivot, or with the pivot exactly on the shoot point, the length is 0 and
            // the drill starts straight up, which also avoids a division by zero.
            aim = length > 0.0f ? aim / length : Engine::Vector2(0.0f, 1.0f);
            // Place expects y pointing down: a gun aimed up has aim (0, 1), is passed as (0, -1)
            // and gives the drill angle 0.
            drill->Place(to, {aim.x, -aim.y});
        }
        _bullet = std::move(drill);
        SetSelection(false);
    } else if (type == ServerGameplayEventType::DrillDestroyed) {
        auto data = Networking::ToGameData<Networking::DrillDestroyedResponseData>(event.data);
        if (!data || !IsOwnSeat(data->playerId) || !_bullet) return;
        // Plays the explosion here; the destructor run by the reset then finds the drill already
        // ended.
        _bullet->Dispose();
        _bullet.reset();
    }
}

// Brings the drill in line with a periodic report, creating it if this side has none with that id,
// for instance when the DrillShoot event was not seen.
void DrillOMatic::SyncWeapon(const Networking::SyncWeaponsResponseData::WeaponInfo& info)
{
    // A report without a drill id leaves any current drill flying; DrillDestroyed is what ends it.
    if (info.drill.id.empty()) return;
    if (!_bullet || _bullet->Id() != info.drill.id) {
        _bullet = std::make_unique<DrillBullet>(_context, DynamicObjects(), info.drill.id);
    }
    Engine::Vector2 position(info.drill.position.x, info.drill.position.y);
    Engine::Vector2 direction(info.drill.direction.x, info.drill.direction.y);
    // A mirrored view is turned by half a circle. On a 1920 by 1080 field, (100, 200) becomes
    // (1820, 880) and the direction changes sign on both axes.
    if (_context.IsMirror()) {
        const Engine::Vector2 size = FieldSize();
        position = {size.x - position.x, size.y - position.y};
        direction = {-direction.x, -direction.y};
    }
    _bullet->SetTargetPosition(position, direction);
}

// --- Firestorm ---

Firestorm::Firestorm(Player& player, const PlayContext& context) : Cannon(player, context)
{
    // The Cannon constructor has already run, so its type, cooldown and scene object are replaced
    // here.
    _type = WeaponType::Firestorm;
    _cooldownValue = 0.1f;
    // Cleared first, so a seat without a Firestorm node ends up with no object rather than the one
    // set by the base class.
    _selfObject = nullptr;
    if (Engine::Transform* seat = player.Transform()) {
        if (Engine::Transform* found = seat->Find("Container/[Weapons]/Firestorm"))
            _selfObject = &found->GetSceneObject();
    }
    // Has to follow the change of _selfObject, so that the container belongs to the Firestorm
    // object.
    BindContainer();
    SetSelection(false);
}

void Firestorm::SetSelection(bool status)
{
    Weapon::SetSelection(status);
    // Selecting the weapon opens fire without any press. Deselecting leaves the flag set, but
    // Update also asks for the weapon to be active.
    if (status) _isShooting = true;
}

void Firestorm::Update()
{
    // Bullets of every seat fly on here, even when the weapon is no longer selected.
    for (auto& bullet : _bullets) bullet->Update();
    if (IsLocal() && IsActiveWeapon()) {
        if (_context.pointerPosition) SetRotation(Engine::Vector3(_context.pointerPosition()), false);
        if (_isShooting) Action(false);
    }
    Weapon::Update();
}

void Firestorm::GameEventReceivedEventHandler(const GameEvent& event)
{
    const auto type = event.ServerType();
    if (type == ServerGameplayEventType::FirestormShoot) {
        auto data = Networking::ToGameData<Networking::FirestormShootResponseData>(event.data);
        if (!data || !IsOwnSeat(data->playerId)) return;
        // Bullet ids must be unique in the list, because bullets are found and destroyed by id.
        if (FindBulletById(data->bulletId)) {
            TestHelper::Log("FirestormShoot oi:" + data->bulletId + " already exists", LoggingLevelType::Error);
            return;
        }
        _bullets.push_back(NewPlacedBullet(data->bulletId));
    } else if (type == ServerGameplayEventType::FirestormBulletDestroyed) {
        auto data = Networking::ToGameData<Networking::FirestormBulletDestroyedResponseData>(event.data);
        if (data && IsOwnSeat(data->playerId)) DestroyBullet(data->bulletId);
    } else if (type == ServerGameplayEventType::FirestormExpired) {
        auto data = Networking::ToGameData<Networking::FirestormExpiredResponseData>(event.data);
        // Expiry stops new shots only; bullets in flight go on until their own destroyed events.
        if (data && IsOwnSeat(data->playerId)) _isShooting = false;
    }
}

std::unique_ptr<Bullet> Firestorm::NewBullet(const std::string& id)
{
    // Without a config the speed is 0.
    const float speed = _context.Config() ? static_cast<float>(_context.Config()->weapons.firestormForcePower) : 0.0f;
    return std::make_unique<CannonBullet>(_context, DynamicObjects(), id, speed, Networking::WeaponType::Firestorm);
}

// --- Rocket gun ---

namespace {
// The rocket's flight: its animation's frames over its frame rate (none without a record).
float RocketFlightTime(const PlayContext& context)
{
    const Data::GameplayData* data = context.Data();
    const Data::WeaponInfo* gun = data ? data->GetWeaponInfoByType(Networking::WeaponType::RocketGun) : nullptr;
    const Data::AnimationInfo* fly = gun ? gun->GetAnimationByName("RocketFly") : nullptr;
    // A frame rate of 0 or less can't be divided by, so it counts as a missing record and the
    // flight takes no time.
    if (!fly || fly->spriteAnimation.frameRate <= 0) {
        TestHelper::Log("no \"RocketFly\" animation for the rocket gun", LoggingLevelType::Warning);
        return 0.0f;
    }
    // 30 frames at 20 a second give 1.5 seconds, so the move lasts as long as one run of the
    // animation.
    return static_cast<float>(fly->spriteAnimation.sprites.size()) / static_cast<float>(fly->spriteAnimation.frameRate);
}
} // namespace

Rocket::Rocket(const PlayContext& context, Engine::Transform* parent, std::string id, std::int64_t objectId,
               std::int64_t layerId, Engine::Vector3 targetPosition)
    : Bullet(context, parent, std::move(id)), _objectId(objectId), _layerId(layerId), _targetPosition(targetPosition),
      _flightTime(RocketFlightTime(context))
{
    if (Engine::SceneObject* model = Model()) {
        if (auto* sorting = model->GetComponent<Tuzmerel::Helpers::ObjectSorting>())
            sorting->sortingLayer = Tuzmerel::Helpers::ObjectSorting::SortingLayer::Layer3;
    }
    PlayAnimation(Networking::WeaponType::RocketGun, "RocketFly", false);
    Engine::SceneObject* object = _selfObject.Get();
    // Without an object or engine no sequence is built, so TargetReachedEvent is never raised for
    // this rocket.
    if (!object || !context.engine) return;
    object->GetTransform().SetLocalScale(Engine::Vector3::One());
    Engine::TweenFactory& tweens = GameTweens(*context.engine);
    _rocketMovementSequence = tweens.Sequence();
    // Waits, flies to the position fixed at launch while turning towards it, then reports arrival.
    // The fish isn't followed if it moves. The callbacks capture this, so the sequence must be
    // killed before the rocket is freed.
    _rocketMovementSequence.AppendInterval(WAIT)
        .Append(tweens.DOMove(object->GetTransform(), _targetPosition, _flightTime).OnUpdate([this] {
            RotateOnTarget(false);
        }))
        .AppendCallback([this] {
            // The fish it won waits for the rocket to end it.
            if (_context.destroyRocketTarget) _context.destroyRocketTarget(_objectId, _layerId);
            TargetReachedEvent.Raise(*this);
        });
    _rocketMovementSequence.Play();
}

Rocket::~Rocket() { _rocketMovementSequence.Kill(); }

// Turns the rocket towards its target, at once with force, otherwise by easing along the shorter
// way round.
void Rocket::RotateOnTarget(bool force)
{
    Engine::SceneObject* object = _selfObject.Get();
    if (!object) return;
    Engine::Transform& transform = object->GetTransform();
    const Engine::Vector3 at = transform.Position();
    Engine::Vector2 d = (_targetPosition - at).XY();
    const float length = d.Magnitude();
    // This close to the target the direction is no longer meaningful and would make the rocket
    // twitch, so the last angle is kept.
    if (length <= 1.0f) return;
    d = d / length;
    // The art points up at 0. A target straight above gives -90 - 90 - 180 = -360, a full turn and
    // so 0; one to the right gives 90 after wrapping and -90 after the sign change.
    const float a =
        -Helpers::Math::WrapDegrees(std::atan2(-d.y, d.x) * 180.0f / std::numbers::pi_v<float> - 90.0f - 180.0f);
    Engine::Vector3 angles = transform.EulerAngles();
    angles.z = force ? a : Helpers::Math::LerpAngle(angles.z, a, DeltaTime(_context) * 10.0f);
    transform.SetEulerAngles(angles);
}

void Rocket::Dispose()
{
    if (!_isAlive) return;
    _rocketMovementSequence.Kill();
    _context.PlaySound("CannonImpact");
    Bullet::Dispose();
}

RocketGun::RocketGun(Player& player, const PlayContext& context)
    : Weapon(player, context, "RocketGun", WeaponType::RocketGun)
{
    SetSelection(true);
}

RocketGun::~RocketGun()
{
    // Pending launches capture this and would otherwise run on a destroyed gun.
    for (auto& pending : _pending) pending.Kill();
}

void RocketGun::Update()
{
    // Frees the rockets that arrived since the last update. By now their sequences and events have
    // returned, so nothing is still running inside them.
    _reached.clear();
    Weapon::Update();
    for (auto& rocket : _rockets) rocket->Update();
}

void RocketGun::GameEventReceivedEventHandler(const GameEvent& event)
{
    if (event.ServerType() != ServerGameplayEventType::RocketGunShoot) return;
    auto data = Networking::ToGameData<Networking::RocketGunShootResponseData>(event.data);
    if (!data || !IsOwnSeat(data->playerId)) return;
    // Launches that have run or been killed are dropped here, so the list doesn't grow with each
    // salvo.
    std::erase_if(_pending, [](const Engine::Tween& pending) { return !pending.IsActive(); });
    for (std::size_t i = 0; i < data->rockets.size(); ++i) {
        const auto& rocket = data->rockets[i];
        // A caught fish stays on the table, disposed or not, until its rocket ends it.
        if (!_context.FindRegisteredTarget(rocket.objectId, rocket.layerId, false)) {
            TestHelper::Log("RocketGunShoot IObject not found", LoggingLevelType::Warning);
            continue;
        }
        if (!_context.engine) continue;
        // Rocket i starts i times ROCKET_STAGGER later, so the first has no delay. A skipped
        // rocket still uses up its place. The ids are captured by value because data is gone when
        // the action runs.
        _pending.push_back(Tuzmerel::Helpers::InternalTools::DoActionDelayed(
            GameTweens(*_context.engine),
            [this, objectId = rocket.objectId, layerId = rocket.layerId, id = rocket.id] {
                CreateRocket(objectId, layerId, id);
            },
            static_cast<float>(i) * ROCKET_STAGGER));
    }
}

void RocketGun::CreateRocket(std::int64_t objectId, std::int64_t layerId, const std::string& id)
{
    // Looked up again, since the fish may have left the table during the delay.
    const auto target = _context.FindRegisteredTarget(objectId, layerId, false);
    if (!target) {
        TestHelper::Log(fmt::format("RocketGunShoot IObject LId{}; OId{} was destroyed.", layerId, objectId),
                        LoggingLevelType::Warning);
        return;
    }
    Engine::Transform* parent = nullptr;
    if (Engine::SceneObject* object = _selfObject.Get()) parent = object->GetTransform().Find("[Rockets]");
    if (!parent) parent = DynamicObjects();
    auto rocket = std::make_unique<Rocket>(_context, parent, id, objectId, layerId, target->position);
    // The rocket lives on the heap, so it keeps its address when _rockets grows or its pointer
    // moves to _reached.
    rocket->TargetReachedEvent.Add([this](Rocket& reached) { TargetReachedEventHandler(reached); });
    _context.PlaySound("DrillShoot");
    _rockets.push_back(std::move(rocket));
}

// Called from within the rocket's own sequence, so it must not destroy the rocket.
void RocketGun::TargetReachedEventHandler(Rocket& rocket)
{
    auto found = std::find_if(_rockets.begin(), _rockets.end(), [&](const auto& r) { return r.get() == &rocket; });
    if (found == _rockets.end()) return;
    // The effect reads the rocket's position, so it comes before Dispose.
    if (_context.playRocketHitEffect) {
        Engine::SceneObject* object = rocket.Object();
        _context.playRocketHitEffect(object ? object->GetTransform().Position() : Engine::Vector3{}, 256.0f);
    }
    // Freed at the next update: its own sequence and event are still running.
    _reached.push_back(std::move(*found));
    // The pointer was moved out above, so erasing the empty slot destroys nothing. found is
    // invalid from here on, which is why the rocket is reached through _reached.
    _rockets.erase(found);
    _reached.back()->Dispose();
}

} // namespace Quastrodel::Tuzmerel::Gameplay
