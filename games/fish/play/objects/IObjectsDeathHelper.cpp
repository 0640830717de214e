/*
 * Plays out the death of caught fish: the helper owns one entry per dying fish and ticks the
 * entries, and an entry animates its fish through phases held in _isStart, _isEnd and one shared
 * timer. An entry ends through Dispose, whose event makes the helper take it off the list and
 * restack the big fish that remain. Released entries stay allocated until the next Update, so code
 * still running inside one keeps a valid object.
 */
#include "games/fish/play/objects/IObjectsDeathHelper.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/objects/IObjectBase.h"
#include "games/fish/play/objects/Math.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/helpers/UpdatePass.h"

#include <algorithm>
#include <cmath>

namespace Quastrodel::Tuzmerel::Gameplay {

using DeathIObjectBase = IObjectsDeathHelper::DeathIObjectBase;

const Data::FishSettings* IObjectsDeathHelper::GetFishSettingsById(int fishId) const
{
    return _context.data ? _context.data->GetFishSettingsByTypeId(fishId) : nullptr;
}

void IObjectsDeathHelper::AddFishToSequence(int playerId, IObjectBase& iObject,
                                            std::shared_ptr<IWinNumberEffect> scoreVFX)
{
    const Data::FishSettings* settings = GetFishSettingsById(iObject.TypeId());
    // Unknown ids, the crab and bosses get no entry, so nothing here moves or destroys them.
    if (!settings || settings->typeId == _crabID || settings->isBoss) return;
    // The index is the number of big fish before this one: with two already stacked, the third
    // gets 2. The entry keeps a reference to the settings, so that record must outlive it.
    auto entry =
        std::make_unique<DeathIObjectBase>(*this, playerId, iObject, std::move(scoreVFX), *settings, _deathFishesCount);
    entry->OnDeathReleaseEvent.Add([this](DeathIObjectBase& e) { OnDeathReleaseEventHandler(e); });
    _deathIObjects.push_back(std::move(entry));
    if (settings->isBigFish) ++_deathFishesCount;
}

void IObjectsDeathHelper::Update()
{
    // Emptied before the pass, because an entry released during the pass must exist until its own
    // Update returns.
    _released.clear();
    // An entry may release itself (and leave the list) during its update.
    Tuzmerel::Helpers::UpdateStillListed(_deathIObjects, _pass, [](DeathIObjectBase& entry) { entry.Update(); });
}

void IObjectsDeathHelper::Reset()
{
    for (auto& entry : _deathIObjects) {
        entry->Detach();
        // Moved aside rather than freed, so an entry whose Update is still on the stack stays
        // valid. Dispose is not called, so no number is closed and no coins fly.
        _released.push_back(std::move(entry));
    }
    _deathIObjects.clear();
    _deathFishesCount = 0;
}

void IObjectsDeathHelper::OnDeathReleaseEventHandler(DeathIObjectBase& deathIObject)
{
    const auto found = std::find_if(_deathIObjects.begin(), _deathIObjects.end(),
                                    [&](const auto& e) { return e.get() == &deathIObject; });
    if (found == _deathIObjects.end()) {
        Engine::Log::Warning("deathIObject not found in list!");
        return;
    }
    const bool wasBig = deathIObject.IsBigFish();
    // Only ownership moves; deathIObject still refers to a living entry, which Dispose goes on
    // using after the event.
    _released.push_back(std::move(*found));
    _deathIObjects.erase(found);
    if (!wasBig) return;
    --_deathFishesCount;
    // The list keeps the order of arrival, so gaps close downwards: when index 0 of 0, 1, 2
    // leaves, the others become 0 and 1 and their offsets drop from 70 and 140 to 0 and 70.
    int index = 0;
    for (auto& entry : _deathIObjects) {
        if (entry->IsBigFish()) entry->UpdateIndex(index++);
    }
}

// ---- one entry

DeathIObjectBase::DeathIObjectBase(IObjectsDeathHelper& owner, int playerId, IObjectBase& iObject,
                                   std::shared_ptr<IWinNumberEffect> scoreVFX, const Data::FishSettings& fishSettings,
                                   int index)
    : _owner(owner), _iObject(&iObject), _scoreVFX(std::move(scoreVFX)), _playerId(playerId), _index(index),
      _fishSettings(fishSettings)
{
    Engine::Transform* transform = iObject.Transform();
    _startScale = transform ? transform->LocalScale() : Engine::Vector3::One();
    const ObjectsContext& context = owner._context;
    if (iObject.TypeId() == _whaleKingID) {
        _whaliKingIsAlive = true;
        if (context.effects.playBossCoinBurst) context.effects.playBossCoinBurst(iObject.WorldPosition());
        if (context.effects.playWhaleKingBanner && context.engine) {
            // The delayed call captures a copy of the effect and the seat id, not this entry,
            // which may be gone half a second later.
            Tuzmerel::Helpers::InternalTools::DoActionDelayed(
                GameTweens(*context.engine),
                [banner = context.effects.playWhaleKingBanner, playerId] { banner(playerId); }, 0.5f);
        }
    }
    // Small fish skip the wait: _isStart is set at once and the next update already shrinks them.
    // Big fish begin with both flags false.
    if (!IsBigFish()) {
        if (transform) transform->SetLocalEulerAngles({});
        _isStart = true;
    }
    // The handler captures this, so the subscription must end before the entry does; the
    // destructor sees to that.
    _destroyedHandle = iObject.DestroyedEvent.Add([this](IObjectBase& obj) { DestroyedEventHandler(obj); });
    SetTargetPosition();
}

DeathIObjectBase::~DeathIObjectBase() { Unsubscribe(); }

bool DeathIObjectBase::IsBigFish() const { return _fishSettings.isBigFish; }

void DeathIObjectBase::Unsubscribe()
{
    // Needs the fish pointer, so it has to run before _iObject is cleared. Resetting the handle
    // makes a second call do nothing.
    if (_iObject && _destroyedHandle.Valid()) _iObject->DestroyedEvent.Remove(_destroyedHandle);
    _destroyedHandle = {};
}

void DeathIObjectBase::Detach()
{
    Unsubscribe();
    _iObject = nullptr;
}

void DeathIObjectBase::SetTargetPosition()
{
    IObjectsSeats* seats = _owner._context.seats;
    Engine::Transform* pivot = seats ? seats->FishDeathPivot(_playerId) : nullptr;
    if (!pivot) {
        // A catch by a seat that is not (or no longer) at the table: the fish rests where it is.
        _targetPosition = _iObject ? _iObject->WorldPosition() : _targetPosition;
        return;
    }
    // Index 2 rests 2 * 70 = 140 units along y from the pivot.
    _targetPosition =
        pivot->Position() + Engine::Vector3{0.0f, _deathFishPositionOffset * static_cast<float>(_index), 0.0f};
}

// A resting fish that is now more than 0.1 from its new target flies again, and the rest time it
// has gathered is kept.
void DeathIObjectBase::UpdateIndex(int index)
{
    _index = index;
    SetTargetPosition();
}

void DeathIObjectBase::Update()
{
    if (!_iObject || !_iObject->SelfObject()) return;
    Engine::Transform& transform = *_iObject->Transform();
    const float dt = _owner._context.engine->GetTime().DeltaTime();
    const bool whaleKing = _iObject->TypeId() == _whaleKingID;
    // Both flags false is the wait, _isStart the flight and rest (or the small fish's shrink),
    // _isEnd the final shrink of a big fish.
    if (_isStart) {
        if (IsBigFish()) {
            const Engine::Vector3 position = transform.Position();
            const float distance = Engine::Vector3::Distance(position, _targetPosition);
            // With dt 0.02 and 800 units left the fraction is 0.01, a step of 8 units; with 4
            // units left it clamps to 1 and the fish lands on the target.
            if (distance > 0.1f) {
                // 400 units a second, never past the target.
                transform.SetPosition(
                    Engine::Vector3::Lerp(position, _targetPosition, Engine::Mathf::Clamp01(dt / (distance / 400.0f))));
                if (_scoreVFX) _scoreVFX->UpdatePosition(transform.Position());
                if (_whaliKingIsAlive && _maxSpawnCount > 0) {
                    // The timer starts at 0, so the first burst comes on the first moving frame,
                    // then one per 0.4 s of flight, six at most.
                    _timeToSpawnCoinBurst -= dt;
                    if (_timeToSpawnCoinBurst <= 0.0f) {
                        _timeToSpawnCoinBurst = 0.4f;
                        --_maxSpawnCount;
                        if (const auto& burst = _owner._context.effects.whaleKingDeathAnimation)
                            burst(transform.Position());
                    }
                }
            } else {
                _currentTime += dt;
                if (_currentTime >= _timeToReleaseDeath) {
                    _isStart = false;
                    _isEnd = true;
                }
            }
        } else {
            // Each frame scales by 1 - dt / 6, which over 3 s leaves about 61% of the starting
            // size, not half.
            const Engine::Vector3 scale = transform.LocalScale();
            transform.SetLocalScale(
                Engine::Vector3::Lerp(scale, scale * 0.5f, Engine::Mathf::Clamp01(dt / _timeToReleaseDeath)));
            _currentTime += dt;
            if (_currentTime >= _timeToReleaseDeath) {
                Dispose();
                return;
            }
        }
        Engine::Vector3 euler = transform.LocalEulerAngles();
        // Ordinary big fish ease towards 90 degrees and settle; small fish and the whale king keep
        // spinning.
        if (IsBigFish() && !whaleKing) {
            euler.z = Helpers::Math::LerpAngle(euler.z, 90.0f, 4.0f * dt);
        } else {
            euler.z -= _fishDeathRotationSpeed * dt;
        }
        transform.SetLocalEulerAngles(euler);
    } else if (!_isEnd) {
        _currentTime += dt;
        if (_currentTime >= _delayBeforeStartMovement) {
            // The same timer next measures the rest at the target, so it must restart from zero.
            _currentTime = 0.0f;
            _isStart = true;
            if (whaleKing) transform.SetLocalEulerAngles({});
        }
    } else {
        // The shrink slows as it nears zero and would not reach it, so it ends at a tenth of the
        // starting scale, after about 1.15 s.
        transform.SetLocalScale(Engine::Vector3::Lerp(transform.LocalScale(), {}, Engine::Mathf::Clamp01(2.0f * dt)));
        Engine::Vector3 euler = transform.LocalEulerAngles();
        euler.z -= _fishDeathRotationSpeed * dt;
        transform.SetLocalEulerAngles(euler);
        if (transform.LocalScale().x <= 0.1f * _startScale.x) {
            _isEnd = false;
            Dispose();
        }
    }
}

void DeathIObjectBase::Dispose()
{
    // Dispose can be reached from the timers and from the fish's destruction; the flag lets the
    // release happen once.
    if (_released) return;
    _released = true;
    OnDeathReleaseEvent.Raise(*this);
    // Must come before Destroy, or the fish's destroyed event could call back into this entry.
    Unsubscribe();
    _whaliKingIsAlive = false;
    // A small fish's entry stops here; destroying the fish, closing the number and the fountain
    // are for big fish.
    if (!IsBigFish()) return;
    if (IObjectBase* fish = std::exchange(_iObject, nullptr)) fish->Destroy();
    if (_scoreVFX) _scoreVFX->Dispose(true);
    IObjectsSeats* seats = _owner._context.seats;
    Engine::Transform* seat = seats ? seats->SeatObject(_playerId) : nullptr;
    if (seat && _owner._context.effects.coinFountain) _owner._context.effects.coinFountain(_targetPosition, *seat, 20);
}

// With the pointer already cleared, Dispose skips Destroy, but a big fish still closes its number
// and plays its fountain from the target position.
void DeathIObjectBase::DestroyedEventHandler(IObjectBase&)
{
    // A fish destroyed by any other path ends its entry; it is gone, so nothing is destroyed.
    Detach();
    Dispose();
}

} // namespace Quastrodel::Tuzmerel::Gameplay
