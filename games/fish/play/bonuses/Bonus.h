#pragma once

#include "engine/app/Fwd.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/net/Fwd.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "games/fish/play/effects/BannerAnimationHelper.h"
#include "games/fish/shell/app/Interfaces.h"
#include "games/fish/shell/net/BonusMessages.h"
#include "games/fish/shell/net/Enums.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quastrodel::Tuzmerel::Helpers {
class AlphaColorControl;
}

namespace Quastrodel::Tuzmerel::Gameplay {

struct GameEvent;
class GameEventReceived;
class BonusesController;
class IObjectBase;
class Player;
class VFXController;

// What the bonuses work with; the running game fills it in Init, tests by hand.
struct BonusesContext {
    Engine::Runtime* engine = nullptr;
    VFXController* vfx = nullptr;
    // The server's gameplay messages, offered once per frame.
    GameEventReceived* events = nullptr;
    std::function<IObjectBase*(std::int64_t objectId, std::int64_t layerId)> findObject;
    std::function<IObjectBase*(std::int64_t objectId)> findBoss;
    std::function<Player*(int playerId)> playerById;
    std::function<bool()> isGameplayStarted;
    // The rope bonuses: client messages out (event type, JSON text), the local seat's taps
    // (a press handler in, its handle out), the field's turn and the shown level's music
    // (its background loops stopped, or its own music back).
    std::function<void(std::string_view eventType, const std::string& json)> send;
    std::function<int(std::function<void()> press)> registerTap;
    std::function<void(int handle)> unregisterTap;
    std::function<bool()> isMirrorGameplay;
    std::function<void(bool levelOwn)> levelMusic;
    // The shown level's animated background: its event look switched on or off.
    std::function<void(bool on)> levelBackgroundEvent;
    // The fortune wheel's press message to the server.
    std::function<void()> sendFortuneWheelPressed;
};

// A bonus the server put on a fish or a boss: it waits there, plays out for the seat that wins
// it, shows that seat's banner and ends. Each bonus reads every server message and keeps to
// its own (by its id, or as its class says).
class Bonus {
public:
    Bonus(BonusesController& controller, const Networking::BonusCreateResponseData& data);
    virtual ~Bonus();
    Bonus(const Bonus&) = delete;
    Bonus& operator=(const Bonus&) = delete;

    virtual void SetOwner(IObjectBase* owner);
    virtual void Update() {}
    // Stops reading the server's messages; subclasses release their effects first.
    virtual void Dispose();
    virtual void UpdateCurrentScore(double totalWin, bool force);
    // The banner's running score, counted as the bonus's kind counts it (`totalWin` in money).
    virtual void ActiveScoreSettings(double totalWin, int hitCount);
    // The bonus starts playing for the seat.
    virtual void Action(Player* player);
    virtual void ActionEnd();
    virtual void GameEventReceivedEventHandler(Engine::Socket* socket, const GameEvent& gameEvent)
    {
        (void)socket, (void)gameEvent;
    }

    const std::string Id;
    std::int64_t ObjectId = 0;
    std::int64_t LayerId = 0;
    bool BossBonus = false;
    bool IsActive = false;
    Networking::BonusType Type{};
    // The fish or boss carrying it, or null once that is gone.
    IObjectBase* Owner() const;
    Player* GetPlayer() const { return _player; }
    bool ReadyToBeDisposed = false;
    bool IsDisposed() const { return _disposed; }
    // Expires with the bonus, for steps that may outlive it.
    std::weak_ptr<int> Life() const { return _life; }

protected:
    void BonusEndAnimation(bool isMultiplierBonus);
    // The end of the banner: inactive, the banner faded out and destroyed, and the bonus
    // removed when the server has disposed it meanwhile.
    void FinishBanner();
    Player* PlayerById(int playerId) const;
    // The bonus's ActionEnd as an effect's completion: nothing once the bonus is gone.
    std::function<void()> EndOnce();
    // The boss a boss bonus's action names; null (logged) when it is not on the table.
    IObjectBase* BossOfAction(std::int64_t bossId) const;
    // A boss bonus whose show cannot run: the seat's banner is shown and the bonus ends.
    void EndWithoutEffect(Player* player);
    // The local seat's taps go to `press` (never once the bonus is gone) until ReleaseTaps; a
    // second call keeps the first handler.
    void TakeTaps(std::function<void()> press);
    void ReleaseTaps();

    BonusesController& _bonusesController;
    VFXController* _vfxController;
    Engine::Ref<Engine::SceneObject> _bonusBannerObject;
    std::optional<ActiveScorePanel> _activeScorePanel;
    Player* _player = nullptr;
    bool _haveActiveScorePanel = false;

private:
    IObjectBase* _owner = nullptr;
    std::weak_ptr<int> _ownerLife;
    Engine::EventHandle _eventsHandle;
    bool _disposed = false;
    int _tapHandle = -1;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

// A bonus that only shows its seat's banner when its action message comes: `Message` with the
// bonus's id, the seat in `playerId`.
template <Networking::ServerGameplayEventType Message>
class BannerOnlyBonus : public Bonus {
public:
    using Bonus::Bonus;
    void GameEventReceivedEventHandler(Engine::Socket* socket, const GameEvent& gameEvent) override;
};

using BossKillAllBonus = BannerOnlyBonus<Networking::ServerGameplayEventType::KillAllBossBonusAction>;
using CrocodileBonus = BannerOnlyBonus<Networking::ServerGameplayEventType::CrocodileBonus>;
using FireDragonBonus = BannerOnlyBonus<Networking::ServerGameplayEventType::ThunderDragonBonus>;

} // namespace Quastrodel::Tuzmerel::Gameplay
