/*
 * Runs a seat's firestorm from the server's action to the delayed end after the server's expiry.
 * The action locks the seat and schedules the countdown, whose start time and duration Update
 * turns into the banner's clock each frame. Boosts change the duration or the multiplier while the
 * bonus runs. Reaching zero only stops the clock; ending the bonus is left to the expiry message.
 * Several delayed callbacks and an animation handler point back here or to the effect controller,
 * so Dispose has to cancel them.
 */
#include "games/fish/play/bonuses/FirestormBonus.h"

#include "engine/tween/TweenManager.h"
#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/scene/SceneObject.h"
#include "games/fish/play/bonuses/WeaponBonus.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/seats/Weapon.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/helpers/OnBehaviourHandler.h"
#include "games/fish/shell/net/GameEvent.h"
#include "games/fish/shell/net/ServerMessages.h"

#include <chrono>
#include <cmath>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace {

using Tuzmerel::Helpers::InternalTools;

}

FirestormBonus::FirestormBonus(BonusesController& controller, const Networking::BonusCreateResponseData& data)
    : Bonus(controller, data)
{
    _multiplier = 1;
    _step = 1.0f;
}

FirestormBonus::~FirestormBonus() { FirestormBonus::Dispose(); }

void FirestormBonus::Dispose()
{
    // The countdown callback uses this without checking that the bonus still lives, so it must be
    // killed here. The destructor calls Dispose as well, so these steps have to bear a second run.
    _countdown.Kill();
    _installation.Kill();
    _end.Kill();
    // The relay belongs to the banner and may be gone already, so the handler is removed only if
    // the reference still resolves.
    if (OnBehaviourHandler* relay = _onBehaviourHandler.Get()) relay->OnAnimationStringEvent.Remove(_onBehaviourHandle);
    _onBehaviourHandler.Reset();
    Bonus::Dispose();
}

bool FirestormBonus::IsOwnSeat(int playerId) const { return _player && _player->Id() == playerId; }

double FirestormBonus::Now() const
{
    // The countdown runs on the clock, whatever the game's time scale.
    Engine::Runtime* engine = _vfxController ? _vfxController->GetEngine() : nullptr;
    // Without an engine the time reads 0.
    return engine ? engine->GetTime().RealtimeSinceStartup() : 0.0;
}

void FirestormBonus::GameEventReceivedEventHandler(Engine::Socket*, const GameEvent& gameEvent)
{
    using Networking::ServerGameplayEventType;
    const auto type = gameEvent.ServerType();
    if (type == ServerGameplayEventType::FirestormBonusAction) {
        auto data = Networking::ToGameData<Networking::FirestormBonusActionResponseData>(gameEvent.data);
        // A repeated action must not lock the seat again or restart the countdown while the bonus
        // is active.
        if (!data || data->id != Id || IsActive) return;
        Player* seat = PlayerById(data->playerId);
        if (!seat) return;
        LockSeatForWeaponBonus(*seat, true);
        if (Weapon* weapon = seat->ActiveWeapon()) weapon->SetSelection(false);
        Engine::Runtime* engine = _vfxController ? _vfxController->GetEngine() : nullptr;
        if (engine) {
            // Update does nothing until this callback sets _countdownStart, so the 30 s begin when
            // the delay is over, not at the action.
            _countdown = InternalTools::DoActionDelayed(
                GameTweens(*engine),
                [this] {
                    _startTime = Now();
                    _duration = DURATION;
                    _countdownStart = true;
                },
                COUNTDOWN_DELAY);
            // Captures the controller rather than the bonus, and is scheduled only when an engine
            // was reached through that controller, so the pointer is not null.
            _installation = InternalTools::DoActionDelayed(
                GameTweens(*engine), [vfx = _vfxController] { vfx->PlaySound("DrillInstallationProcess"); }, 1.5f);
        }
        Action(seat);
        // The seat's own new banner shows the full time until the countdown starts.
        if (_vfxController) _vfxController->UpdateCountdownFireStorm(seat->Id(), "30.00");
        Engine::SceneObject* banner = _bonusBannerObject.Get();
        if (auto* relay = banner ? banner->GetComponentInChildren<OnBehaviourHandler>(true) : nullptr) {
            _onBehaviourHandler = relay;
            // The banner's animation sends these strings, which keeps the two sounds in step with
            // the picture.
            _onBehaviourHandle = relay->OnAnimationStringEvent.Add([vfx = _vfxController](const std::string& name) {
                if (name == "Ready") vfx->PlaySound("FirestormReady");
                if (name == "Go") vfx->PlaySound("FirestormGo");
            });
        }
    } else if (type == ServerGameplayEventType::FirestormWeaponBoost) {
        auto data = Networking::ToGameData<Networking::FirestormWeaponBoostResponseData>(gameEvent.data);
        if (data) Boost(*data);
    } else if (type == ServerGameplayEventType::FirestormExpired) {
        auto data = Networking::ToGameData<Networking::FirestormExpiredResponseData>(gameEvent.data);
        // The _expired check keeps a repeated expiry from unlocking the seat twice and restarting
        // the end delay.
        if (data && IsOwnSeat(data->playerId) && !_expired) Expired();
    }
}

void FirestormBonus::Boost(const Networking::FirestormWeaponBoostResponseData& data)
{
    // Another seat's boost, or one after this bonus's expiry, belongs to another firestorm.
    if (!IsOwnSeat(data.playerId) || _expired || !_vfxController) return;
    _vfxController->PlaySound("FirestormBoost");
    Engine::Transform* seat = _player->Transform();
    // The cast drops any fraction for the picture and the multiplier, while a time boost below
    // adds the full amount to the duration.
    const int amount = static_cast<int>(data.boost.amount);
    if (data.boost.type == Networking::WeaponBoostType::time) {
        if (seat) _vfxController->PlayFirestormVisualEffects(false, *seat, _player->IsOnTop(), amount);
        // Update works out the end anew each frame, so a boost of 10 during the countdown turns 30
        // s into 40 s and the clock jumps up at once.
        _duration += data.boost.amount;
    } else {
        if (seat) _vfxController->PlayFirestormVisualEffects(true, *seat, _player->IsOnTop(), 1);
        // Boosts add up rather than multiply: from 1, boosts of 2 and 3 give 3 and then 6.
        _multiplier += amount;
        const Data::GameplayData* gameplay = _vfxController->GameplayData();
        // A multiplier the game data has no picture for keeps the banner's picture.
        if (const auto* sprite = gameplay ? gameplay->GetFirestormSpriteDataByMultiplier(_multiplier) : nullptr)
            _vfxController->UpdateFirestormMultiplierSprite(_player->Id(), sprite->multiplierSprite);
    }
}

void FirestormBonus::Expired()
{
    // Set before the delay, so boosts that arrive during the closing animation are ignored.
    _expired = true;
    // The controls come back at once; only the end of the bonus waits for the animation. _player
    // is not null here because IsOwnSeat has checked it.
    LockSeatForWeaponBonus(*_player, false);
    if (Engine::SceneObject* banner = _bonusBannerObject.Get()) {
        if (auto* animator = banner->GetComponentInChildren<Engine::Animator>(true)) animator->Play("TheEnd");
    }
    Engine::Runtime* engine = _vfxController ? _vfxController->GetEngine() : nullptr;
    // With no engine there is no timer to wait on, so the bonus ends right away.
    if (!engine) {
        ActionEnd();
        return;
    }
    _end = InternalTools::DoActionDelayed(
        GameTweens(*engine),
        [this, life = Life()] {
            // The life token tells whether the bonus still exists when the delay is over.
            if (!life.expired()) ActionEnd();
        },
        END_DELAY);
}

void FirestormBonus::Update()
{
    if (!_countdownStart || !_vfxController || !_player) return;
    Engine::Runtime* engine = _vfxController->GetEngine();
    const double now = Now();
    const double end = _startTime + _duration;
    using Seconds = std::chrono::duration<double>;
    if (now >= end) {
        // Cleared before the last update, so later frames return at the top and the closing call
        // is made once.
        _countdownStart = false;
        _vfxController->UpdateCountdownFireStorm(_player->Id(), Seconds(end - now), true);
        return;
    }
    // Frame time paces the sounds, while the time left comes from the clock. _step starts at 1, so
    // the first tick comes about a second into the countdown.
    _step -= engine ? engine->GetTime().DeltaTime() : 0.0f;
    if (_step <= 0.0f) {
        _step = 1.0f;
        // The whole seconds left, as the remaining time's seconds part counts them.
        const auto left = static_cast<long long>(std::trunc(end - now));
        // With 10.4 s left the value is 10, so the extra sound plays together with the tick.
        if (left == 10 || left == 5) _vfxController->PlaySound("FirestromHarryUp");
        _vfxController->PlaySound("FirestormTimerLastTen");
    }
    _vfxController->UpdateCountdownFireStorm(_player->Id(), Seconds(end - now), false);
}

} // namespace Quastrodel::Tuzmerel::Gameplay
