/*
 * Plays a boss's multiplier win from a single result message. The handler stores the bet,
 * multiplier, win and seat, then starts the boss's death effect, whose completion calls Action.
 * Action shows a banner and counter that match the boss's kind, and the counter's completion calls
 * ActionEnd. That waits CREDIT_DELAY, credits the seat and only then runs the base end. Since the
 * boss may vanish at any of these steps, its position is saved early and its pointer is used only
 * while its life token holds.
 */
#include "games/fish/play/bonuses/BossMultiplierBonus.h"

#include "engine/app/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/bonuses/BonusesController.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/effects/BonusVFXInfo.h"
#include "games/fish/play/effects/BossMultiplierVFX.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/objects/IObjectBase.h"
#include "games/fish/play/objects/Math.h"
#include "games/fish/play/objects/ObjectKinds.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/net/GameEvent.h"

#include <optional>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace {

using Networking::BonusType;
using Networking::BossType;

std::optional<BossType> BossTypeOf(IObjectBase* boss)
{
    // Bosses come in two classes that each have their own Type, so both are tried. A null boss
    // fails both casts and gives no type.
    if (auto* sprite = dynamic_cast<InteractableObjectBoss*>(boss)) return sprite->Type();
    if (auto* spine = dynamic_cast<InteractableObjectBossSpine*>(boss)) return spine->Type();
    return std::nullopt;
}

// The banner and counter of the boss's own kind, and its sound.
std::pair<BonusType, const char*> BonusOfBoss(std::optional<BossType> boss)
{
    // An unknown boss is taken as Buffalo, which has no case of its own and so gets the
    // BossFortuneWheel banner without a sound.
    switch (boss.value_or(BossType::Buffalo)) {
    case BossType::Mermaid: return {BonusType::MermaidBonus, "MermaidCatch"};
    case BossType::Phoenix: return {BonusType::PhoenixBonus, "PhoenixDeath2"};
    case BossType::EmperorCrab: return {BonusType::EmperorCrabsBonus, nullptr};
    case BossType::ThunderDragon: return {BonusType::ThunderDragonBonus, nullptr};
    default: return {BonusType::BossFortuneWheel, nullptr};
    }
}

} // namespace

void BossMultiplierBonus::SetOwner(IObjectBase* owner)
{
    Bonus::SetOwner(owner);
    // Saved while the boss is surely there, for the banner and as the counter's fallback place.
    // Clearing the owner keeps the last position.
    if (owner) _ownerPosition = owner->WorldPosition();
}

void BossMultiplierBonus::GameEventReceivedEventHandler(Engine::Socket*, const GameEvent& gameEvent)
{
    if (gameEvent.ServerType() != Networking::ServerGameplayEventType::FortuneWheelBossBonusResult) return;
    auto data = Networking::ToGameData<Networking::FortuneWheelBossBonusResultResponseData>(gameEvent.data);
    // One result per bonus.
    if (!data || data->id != Id || _resulted || !_vfxController) return;
    // Set before the death effect starts, so a repeated result that arrives while it plays is
    // dropped and cannot credit the win twice.
    _resulted = true;
    // The bet is converted to entries now, but the win stays as received until ActionEnd converts
    // it.
    _bet = Helpers::Math::ToEntries(data->bet, true);
    _multiplier = data->multiplier;
    _wonAmount = data->wonAmount;
    _seat = PlayerById(data->playerId);
    const auto& find = _bonusesController.Context().findBoss;
    _bossIObject = find ? find(data->iObjectBossId) : nullptr;
    _bossLife = _bossIObject ? _bossIObject->Life() : std::weak_ptr<int>{};
    // The boss may be null here if it has already left the table; Action still follows from the
    // completion.
    _vfxController->PlayBossDeathVFX(_bossIObject, nullptr, [this, life = Life()] {
        if (!life.expired()) Action(_seat);
    });
}

void BossMultiplierBonus::Action(Player* player)
{
    // The base Action is not called: it would pick the banner by the bonus's own type and place it
    // at the seat, while this one goes by the boss and its position.
    IsActive = true;
    IObjectBase* boss = _bossLife.expired() ? nullptr : _bossIObject;
    // The boss named by the result comes first, then the bonus's owner if that is still there.
    const std::optional<BossType> bossType = BossTypeOf(boss ? boss : Owner());
    const auto [bannerType, sound] = BonusOfBoss(bossType);
    if (sound) _vfxController->PlaySound(sound);
    _bonusBannerObject =
        _vfxController->PlayBonusBannerEffectAnimation(bannerType, _ownerPosition, player, false, true);
    BossMultiplierData data;
    data.player = player;
    data.bet = _bet;
    data.multiplier = _multiplier;
    data.bossType = bossType.value_or(BossType::Buffalo);
    // A boss already gone leaves the counter where it was won.
    data.bossPosition = boss ? boss->WorldPosition() : _ownerPosition;
    _vfxController->PlayBonusVFX<BossMultiplierBonusVFX>(
        EndOnce(), BonusVFXInfo(_vfxController, bannerType, Data::VFXInfo::VFXType::BossMultiplier), data);
}

void BossMultiplierBonus::ActionEnd()
{
    Engine::Runtime* engine = _vfxController ? _vfxController->GetEngine() : nullptr;
    // This captures a bare this, so it may run only directly or behind the life check in the
    // delayed step.
    const auto credit = [this] {
        if (Player* seat = _seat) {
            seat->Won(static_cast<double>(Helpers::Math::ToEntries(_wonAmount, true)));
            Engine::Transform* from = seat->BonusMultiplierTransform();
            _vfxController->CoinFountain(from ? from->Position() : Engine::Vector3{}, seat->Transform(), 20);
        }
        // The bonus stays active until this call, so a BonusDisposed during the delay only flags
        // it and the credit still happens.
        Bonus::ActionEnd();
    };
    // Without an engine there is no tween manager to time the delay, so the seat is credited at
    // once.
    if (!engine) {
        credit();
        return;
    }
    Tuzmerel::Helpers::InternalTools::DoActionDelayed(
        GameTweens(*engine),
        [credit, life = Life()] {
            if (!life.expired()) credit();
        },
        CREDIT_DELAY);
}

} // namespace Quastrodel::Tuzmerel::Gameplay
