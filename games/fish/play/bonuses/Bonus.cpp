/*
 * Carries the life cycle shared by the bonuses. The constructor subscribes to the server's
 * messages, a subclass's handler calls Action to mark the bonus active and show the banner, and
 * ActiveScoreSettings may then start a count on that banner. ActionEnd leads through
 * BonusEndAnimation to the point where the bonus turns inactive and, if the server disposed it
 * meanwhile, asks the controller to remove it. Callbacks that may come late carry the token from
 * Life, which expires when the object is freed.
 */
#include "games/fish/play/bonuses/Bonus.h"

#include "engine/app/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "games/fish/play/bonuses/BonusesController.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/objects/IObjectBase.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/fish/shell/helpers/SpriteTexts.h"
#include "games/fish/shell/app/TestHelper.h"
#include "games/fish/shell/net/GameEvent.h"
#include "games/fish/shell/net/NetworkController.h"

namespace Quastrodel::Tuzmerel::Gameplay {

namespace {

using BonusType = Networking::BonusType;
using Tuzmerel::Helpers::InternalTools;

} // namespace

Bonus::Bonus(BonusesController& controller, const Networking::BonusCreateResponseData& data)
    : Id(data.id), ObjectId(data.isBoss ? data.iObjectBossId : data.iObjectId), LayerId(data.layerId),
      BossBonus(data.isBoss), Type(data.type), _bonusesController(controller), _vfxController(controller.Context().vfx)
{
    // The handler holds a bare this, so Dispose has to take it off before the bonus is freed. The
    // call inside is virtual and reaches the subclass's handler.
    if (GameEventReceived* events = controller.Context().events) {
        _eventsHandle = events->Add(
            [this](Engine::Socket* socket, const GameEvent& e) { GameEventReceivedEventHandler(socket, e); });
    }
}

// Subclass overrides are out of reach in a base destructor, so their effects have to be released
// by an earlier virtual Dispose. After that call the _disposed flag makes this one do nothing.
Bonus::~Bonus() { Bonus::Dispose(); }

void Bonus::SetOwner(IObjectBase* owner)
{
    // The raw pointer is paired with the owner's life token, and Owner returns it only while that
    // token holds.
    _owner = owner;
    _ownerLife = owner ? owner->Life() : std::weak_ptr<int>{};
}

IObjectBase* Bonus::Owner() const { return _ownerLife.expired() ? nullptr : _owner; }

Player* Bonus::PlayerById(int playerId) const
{
    const auto& find = _bonusesController.Context().playerById;
    return find ? find(playerId) : nullptr;
}

std::function<void()> Bonus::EndOnce()
{
    // The token is captured beside this because an effect can complete after the bonus is freed.
    // It tests existence, not disposal: a disposed bonus still passes until the controller frees
    // it.
    return [this, life = Life()] {
        if (!life.expired()) ActionEnd();
    };
}

void Bonus::TakeTaps(std::function<void()> press)
{
    const auto& registerTap = _bonusesController.Context().registerTap;
    // A _tapHandle of 0 or more means a handler is registered, and -1 means none.
    if (!registerTap || _tapHandle >= 0) return;
    _tapHandle = registerTap([press = std::move(press), life = Life()] {
        if (!life.expired()) press();
    });
}

void Bonus::ReleaseTaps()
{
    if (_tapHandle < 0) return;
    if (const auto& unregister = _bonusesController.Context().unregisterTap) unregister(_tapHandle);
    _tapHandle = -1;
}

IObjectBase* Bonus::BossOfAction(std::int64_t bossId) const
{
    const auto& find = _bonusesController.Context().findBoss;
    IObjectBase* boss = find ? find(bossId) : nullptr;
    if (!boss)
        Test::TestHelper::Log(std::string(Networking::EnumName(Type)) + " Bonus oi:" + Id + " boss " +
                                  std::to_string(bossId) + " not found; its show is skipped",
                              Common::Enumerators::LoggingLevelType::Error);
    return boss;
}

// Both calls are virtual, so a subclass's own Action and ActionEnd run here, not just the base
// steps.
void Bonus::EndWithoutEffect(Player* player)
{
    Action(player);
    ActionEnd();
}

void Bonus::Dispose()
{
    if (_disposed) return;
    // Set before the unsubscribing so that a repeated call returns at once.
    _disposed = true;
    if (GameEventReceived* events = _bonusesController.Context().events; events && _eventsHandle.Valid())
        events->Remove(_eventsHandle);
    _eventsHandle = {};
}

void Bonus::UpdateCurrentScore(double totalWin, bool force)
{
    // Does nothing until ActiveScoreSettings has made a panel. The value is passed on unscaled,
    // whereas ActiveScoreSettings multiplies by 100 first.
    if (_activeScorePanel) _activeScorePanel->UpdateActiveScore(totalWin, 0.0, force ? 0.0f : 1.0f, force);
}

void Bonus::Action(Player* player)
{
    // These are set before the early return below, so a bonus without effects or a known seat
    // still counts as active. A BonusDisposed that arrives now is only noted until the bonus ends.
    _player = player;
    IsActive = true;
    _haveActiveScorePanel = Type == BonusType::Bomb || Type == BonusType::Drill || Type == BonusType::PhoenixBonus ||
                            Type == BonusType::MermaidBonus || Type == BonusType::Firestorm;
    if (!_vfxController || !player) return;
    Engine::Transform* point = player->BonusBannerTransform();
    _bonusBannerObject = _vfxController->PlayBonusBannerEffectAnimation(
        Type, point ? point->Position() : Engine::Vector3{}, player, _haveActiveScorePanel, false);
}

void Bonus::ActiveScoreSettings(double totalWin, int hitCount)
{
    // The pivot belongs to the banner made by Action; if that banner is missing or already
    // destroyed, no score is shown.
    Engine::SceneObject* banner = _bonusBannerObject.Get();
    Engine::Transform* pivot = banner ? banner->GetTransform().Find("Score_Container/Text_Pivot") : nullptr;
    if (!_vfxController || !pivot) return;
    Engine::SceneObject* number =
        _vfxController->Show3DNumber(0, "WinValueBonusAction", pivot->Position(), -1.0f, false,
                                     Tuzmerel::Helpers::ObjectSorting::SortingLayer::Layer2, 8);
    if (!number) return;
    _activeScorePanel.emplace(*_vfxController, number->GetComponent<Tuzmerel::Helpers::SpriteRendererBasedText>(), 0.0);
    PutOnPlate(*number, *pivot);
    Engine::Runtime* engine = _vfxController->GetEngine();
    if (!engine) return;
    // Money becomes entries at 100 to one: a win of 12.5 is 1250.
    const double entries = totalWin * 100.0;
    const auto later = [engine](float delay, std::function<void()> step) {
        InternalTools::DoActionDelayed(GameTweens(*engine), std::move(step), delay);
    };
    const auto pieces = [&](float delay, float spacing) {
        // A count below one hit has no pieces: the total is shown at once.
        if (hitCount < 1) {
            _activeScorePanel->UpdateActiveScore(entries, 0.0, 0.0f, false);
            return;
        }
        // The step owns a copy of the panel and never touches the bonus, so it needs no life
        // token. The guard above keeps the division off zero: a win of 3 over 4 hits is 300
        // entries, 75 a piece.
        later(delay, [panel = *_activeScorePanel, totalWin, hitCount, entries, spacing]() mutable {
            panel.RecursionForPieceOfScore(totalWin, hitCount, entries / hitCount, true, 0.0, 0.0f, spacing);
        });
    };
    switch (Type) {
    case BonusType::Bomb: pieces(3.3f, 2.0f); break;
    case BonusType::MermaidBonus: pieces(7.6f, 5.5f); break;
    case BonusType::Drill: _activeScorePanel->UpdateActiveScore(entries, 0.0, 17.5f, true); break;
    case BonusType::PhoenixBonus:
        // Counts only to 60 percent of the win, so 1000 entries stop at 600. The captured panel is
        // const in this lambda, hence the local copy.
        later(7.0f, [panel = *_activeScorePanel, entries] {
            ActiveScorePanel copy = panel;
            copy.UpdateActiveScore(entries * 0.6, 0.0, 26.0f, true);
        });
        break;
    // No count starts for the other kinds; their panel stays as made until UpdateCurrentScore
    // drives it.
    default: break;
    }
}

void Bonus::ActionEnd()
{
    // Which kind skips the end animation depends on the carrier: on a boss only BossFortuneWheel
    // does, on a fish only Firestorm.
    BonusEndAnimation(BossBonus ? Type == BonusType::BossFortuneWheel : Type == BonusType::Firestorm);
}

void Bonus::FinishBanner()
{
    IsActive = false;
    // The effect controller keeps the banner's fader while the banner lives: the bonus may go first.
    if (_vfxController) _vfxController->FadeOutAndDestroy(_bonusBannerObject.Get());
    // The controller disposes the bonus here but keeps the object until its next Update, so
    // returning through this method is still valid.
    if (ReadyToBeDisposed) _bonusesController.RemoveBonuses({this});
}

void Bonus::BonusEndAnimation(bool isMultiplierBonus)
{
    if (isMultiplierBonus) {
        FinishBanner();
        return;
    }
    // These kinds only change state here; their banner is neither animated nor faded by this
    // method.
    if (Type == BonusType::FortuneWheel || Type == BonusType::BuffaloBonus || Type == BonusType::ShamrockBonus) {
        IsActive = false;
        if (ReadyToBeDisposed) _bonusesController.RemoveBonuses({this});
        return;
    }
    Engine::SceneObject* banner = _bonusBannerObject.Get();
    Engine::Transform* container = banner ? banner->GetTransform().Find("Container") : nullptr;
    // With no effects controller there is no animation to report completion, and the bonus would
    // stay active forever unless it finished here.
    if (!_vfxController) {
        FinishBanner();
        return;
    }
    // A bonus the server disposed while its banner was moving is gone by the end: the banner still fades.
    _vfxController->PlayEndBonusAnimation(
        _player, container ? &container->GetSceneObject() : nullptr,
        [this, life = std::weak_ptr<int>(_life), effects = _vfxController, banner = _bonusBannerObject] {
            // The else branch may not read members of a freed bonus, which is why the effects
            // controller and the banner are captured on their own.
            if (!life.expired())
                FinishBanner();
            else
                effects->FadeOutAndDestroy(banner.Get());
        });
}

template <Networking::ServerGameplayEventType Message>
void BannerOnlyBonus<Message>::GameEventReceivedEventHandler(Engine::Socket*, const GameEvent& gameEvent)
{
    // Whatever Message is, its data is read in the KillAllBossBonusAction layout, so a new message
    // used with this template must carry the same id and playerId fields.
    if (gameEvent.ServerType() != Message) return;
    auto data = Networking::ToGameData<Networking::KillAllBossBonusActionResponseData>(gameEvent.data);
    if (!data || data->id != Id) return;
    Action(PlayerById(data->playerId));
    ActionEnd();
}

// The handler's body is visible only in this source, so each message type used with the template
// needs an instantiation here or linking fails.
template class BannerOnlyBonus<Networking::ServerGameplayEventType::KillAllBossBonusAction>;
template class BannerOnlyBonus<Networking::ServerGameplayEventType::CrocodileBonus>;
template class BannerOnlyBonus<Networking::ServerGameplayEventType::ThunderDragonBonus>;

} // namespace Quastrodel::Tuzmerel::Gameplay
