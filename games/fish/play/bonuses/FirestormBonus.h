#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "games/fish/play/bonuses/Bonus.h"
#include "games/fish/shell/net/ServerMessages.h"

namespace Quastrodel::Tuzmerel {
class OnBehaviourHandler;
}

namespace Quastrodel::Tuzmerel::Gameplay {

// The firestorm: its action gives the seat the firestorm with the seat's controls locked; the
// seat's banner counts down 30 s (plus the time boosts) from 4 s after the action and shows the
// multiplier boosts; 4 s after the server's expiry the bonus ends. Boosts and the expiry count
// only for the bonus's own seat.
class FirestormBonus final : public Bonus {
public:
    static constexpr double DURATION = 30.0;
    static constexpr float COUNTDOWN_DELAY = 4.0f;
    static constexpr float END_DELAY = 4.0f;

    FirestormBonus(BonusesController& controller, const Networking::BonusCreateResponseData& data);
    ~FirestormBonus() override;
    void Update() override;
    void Dispose() override;
    void GameEventReceivedEventHandler(Engine::Socket* socket, const GameEvent& gameEvent) override;

private:
    double Now() const;
    bool IsOwnSeat(int playerId) const;
    void Boost(const Networking::FirestormWeaponBoostResponseData& data);
    void Expired();

    bool _countdownStart = false;
    bool _expired = false;
    double _startTime = 0.0;
    double _duration = DURATION;
    float _step = 1.0f;
    int _multiplier = 1;
    Engine::Ref<OnBehaviourHandler> _onBehaviourHandler;
    Engine::EventHandle _onBehaviourHandle;
    Engine::Tween _countdown, _installation, _end;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
