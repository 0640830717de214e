/*
 * Turns server messages into fish and bosses on the field and carries hits, wins and destruction
 * to them. Init wires the game's services into one ObjectsContext, and the start of play supplies
 * the parent transform; from then on GameEventReceivedEventHandler decodes each message and
 * creates, finds or disposes the object it names. The owning table, the update list and the
 * per-layer counts describe the same objects and change together in Register and
 * IObjectDestroyedEventHandler. A destroyed object leaves them at once but stays in memory until
 * the next Update, so code still running on it keeps a valid pointer. Wins of the local seat are
 * credited here too, for fish after a delay and for bosses at once.
 */
#include "games/fish/play/objects/ObjectsController.h"

#include "engine/app/Engine.h"
#include "engine/scene/Transform.h"
#include "games/fish/play/bonuses/PhoenixBonus.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/field/EffectControllers.h"
#include "games/fish/play/field/GameplayController.h"
#include "games/fish/play/objects/Math.h"
#include "games/fish/play/objects/ObjectKinds.h"
#include "games/fish/play/objects/InteractableObjectBossShamrock.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/play/seats/PlayerController.h"
#include "games/fish/shell/app/GameplayManager.h"
#include "games/fish/shell/app/Services.h"
#include "games/fish/shell/app/TestHelper.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/net/NetworkController.h"
#include "games/fish/shell/helpers/UpdatePass.h"

#include <algorithm>
#include <fmt/format.h>

namespace Quastrodel::Tuzmerel::Gameplay {

using Common::Enumerators::LoggingLevelType;
using Helpers::Math;
using Networking::ServerGameplayEventType;
using Networking::ToGameData;
using Test::TestHelper;
using Tuzmerel::Helpers::InternalTools;

namespace {

void Verbose(const std::string& text) { TestHelper::Log(text, LoggingLevelType::Verbose); }

// The seats of the running game.
class PlayerSeats final : public IObjectsSeats {
public:
    // The seat is looked up by id on each call and no Player pointer is kept, so an unknown id
    // turns a call into a no-op, false or null.
    explicit PlayerSeats(PlayerController& players) : _players(players) {}
    bool IsLocal(int playerId) const override
    {
        const Player* player = _players.GetPlayerById(playerId);
        return player && player->IsLocal();
    }
    void Won(int playerId, double entries) override
    {
        if (Player* player = _players.GetPlayerById(playerId)) player->Won(entries);
    }
    void CreditOnItsWay(int playerId, double entries, bool arrived) override
    {
        if (Player* player = _players.GetPlayerById(playerId)) player->CreditOnItsWay(entries, arrived);
    }
    void MoneyMessageRefused() override { _players.AskAccountAgain(); }
    Engine::Transform* FishDeathPivot(int playerId) const override
    {
        const Player* player = _players.GetPlayerById(playerId);
        Engine::SceneObject* pivot = player ? player->FishDeathPivotObject() : nullptr;
        // A seat without a pivot falls back to its own transform. With no player at all SeatObject
        // finds none either, and the result is null.
        return pivot ? &pivot->GetTransform() : SeatObject(playerId);
    }
    Engine::Transform* SeatObject(int playerId) const override
    {
        const Player* player = _players.GetPlayerById(playerId);
        return player ? player->Transform() : nullptr;
    }
    Player* Get(int playerId) const { return _players.GetPlayerById(playerId); }

private:
    PlayerController& _players;
};

// A big fish's number while the effect controller shows it; forgets it when it finishes.
class WinNumber final : public IWinNumberEffect {
public:
    // Watches an effect that the effect controller owns. The handler captures this, so the object
    // has to stay at one address, which make_shared gives it.
    explicit WinNumber(BigFishWinNumberVFX& effect) : _effect(&effect)
    {
        _finished = effect.VFXFinishedEvent.Connect([this](VFXBase*) { _effect = nullptr; });
    }
    void UpdatePosition(Engine::Vector3 world) override
    {
        if (_effect) _effect->UpdatePosition(world);
    }
    void Dispose(bool force) override
    {
        // The pointer is cleared before the call, so a finished event raised from inside Dispose,
        // or a second Dispose, finds nothing left to act on.
        if (BigFishWinNumberVFX* effect = std::exchange(_effect, nullptr)) effect->Dispose(force);
    }

private:
    BigFishWinNumberVFX* _effect;
    Engine::ScopedConnection _finished;
};

// The effect controller's operations as the objects call them.
ObjectsEffects EffectsOf(VFXController& vfx, const PlayerSeats& seats)
{
    // The lambdas below keep references to vfx and some to seats, so both must outlive every copy
    // of the returned effects.
    ObjectsEffects effects;
    effects.playHitEffect = [&vfx](Engine::Vector3 at, float scale) {
        vfx.PlayHitEffectAnimation({at.x, at.y}, false, false, scale);
    };
    effects.playBlink = [&vfx](Engine::SpriteRenderer& target) { vfx.PlayBlinkVFX(target); };
    effects.playSkeletonBlink = [&vfx](Engine::SkeletonAnimation& target) { vfx.PlayBlinkVFX(target); };
    effects.showFishWinNumber = [&vfx, &seats](std::int64_t number, Engine::Vector3 at, int playerId, int typeId,
                                               int coins,
                                               std::string_view scoreType) -> std::shared_ptr<IWinNumberEffect> {
        BigFishWinNumberVFX* effect =
            vfx.ShowFishWinNumber(number, at, seats.Get(playerId), typeId, coins, std::string(scoreType));
        // When no effect was shown the caller gets an empty pointer rather than a wrapper around
        // nothing.
        return effect ? std::make_shared<WinNumber>(*effect) : nullptr;
    };
    effects.updateBonusWinValue = [&vfx](int playerId, double value, double from, float duration) {
        vfx.UpdateBonusWinValue(playerId, value, from, duration, true);
    };
    effects.playBossCoinBurst = [&vfx](Engine::Vector3 at) { vfx.PlayBossCoinBurst(at); };
    effects.playWhaleKingBanner = [&vfx, &seats](int playerId) { vfx.PlayWhaleKingBanner(seats.Get(playerId)); };
    effects.whaleKingDeathAnimation = [&vfx](Engine::Vector3 at) { vfx.WhaleKingDeathAnimation(at); };
    effects.coinFountain = [&vfx](Engine::Vector3 from, Engine::Transform& seat, int coins) {
        vfx.CoinFountain(from, &seat, coins);
    };
    effects.shakeScreen = [&vfx](float duration, Engine::Vector3 radius, std::function<void()> onEnd) {
        if (VFXBase* shake = vfx.ShakeScreen(duration, radius)) {
            // A std::function may be copied, so the callback sits behind a shared pointer that all
            // copies of the handler have in common. It is taken out before it runs; a second
            // finished event then finds it empty, as does the event when onEnd was empty from the
            // start.
            shake->VFXFinishedEvent.Add([once = std::make_shared<std::function<void()>>(std::move(onEnd))](VFXBase*) {
                if (auto run = std::exchange(*once, {})) run();
            });
        }
    };
    effects.playBossExplosion = [&vfx](Engine::Vector3 at) {
        Engine::SceneObject* explosion = vfx.PlayBossExplosionVFX(at, nullptr);
        // A missing explosion, or one without an ObjectSorting component, skips the sorting and is
        // returned as it is.
        if (auto* sorting = explosion ? explosion->GetComponent<Tuzmerel::Helpers::ObjectSorting>() : nullptr) {
            sorting->sortingLayer = Tuzmerel::Helpers::ObjectSorting::SortingLayer::Layer1;
            sorting->sortingOrder = 10;
            sorting->subSortingOrder = 0.7f;
        }
        return explosion;
    };
    effects.playShamrockFlowers = [&vfx](Engine::Vector3 at, Engine::Transform* parent) {
        vfx.PlayShamrockFlowersVFX(at, parent);
    };
    return effects;
}

} // namespace

ObjectsController::ObjectsController() = default;
// Refusals counted since the last Update would otherwise be lost with the controller.
ObjectsController::~ObjectsController() { ReportRefusals(); }

// Collects what the objects need from the game's services and passes it to the other overload,
// which itself looks up no service. Call it once: the event handlers are added without keeping a
// handle, so a second call would deliver each message twice.
void ObjectsController::Init()
{
    auto& gameplay = GameClient::Get<GameplayManager>();
    auto& field = gameplay.GetController<GameplayController>();
    auto& network = gameplay.GetController<NetworkController>();
    auto seats = std::make_unique<PlayerSeats>(gameplay.GetController<PlayerController>());
    auto& vfx = gameplay.GetController<VFXController>();
    auto& bonuses = gameplay.GetController<BonusesController>();
    auto& loader = GameClient::Get<LoadObjectsManager>();
    auto& sounds = GameClient::Get<SoundManager>();

    ObjectsContext context;
    context.engine = GameClient::Instance().Context().engine;
    context.data = gameplay.GameplayData();
    context.seats = seats.get();
    context.effects = EffectsOf(vfx, *seats);
    context.bonusCreated = &bonuses.BonusCreatedEvent;
    context.phoenixHits = [&bonuses](int hits) {
        // A hit count that arrives when no phoenix bonus is found is dropped.
        if (PhoenixBonus* phoenix = bonuses.FindBonusByType<PhoenixBonus>(true)) phoenix->AddHit(hits);
    };
    context.hasChainBonus = [&bonuses](const IObjectBase& o) {
        return bonuses.IsHasBonusWithTypeOnIObject<ChainBonus>(&o);
    };
    // Moving the unique_ptr leaves the PlayerSeats where it is, so context.seats and the
    // references held by the effect lambdas stay valid.
    _ownSeats = std::move(seats);
    context.templateByPath = [&loader](std::string_view path) { return loader.GetTemplateByPath(path); };
    context.gameSize = [&field] { return field.GameSize(); };
    context.isMirrorGameplay = [&field] { return field.IsMirrorGameplay(); };
    context.isInsideGameView = [&field](Engine::Vector3 at) {
        // The field answers whether a position is outside, while the context asks whether it is
        // inside, hence the negation.
        return !field.IsPositionIsOutSideGameplayView({at.x, at.y}, true);
    };
    context.isGameplayStarted = [&gameplay] { return gameplay.IsGameplayStarted(); };
    context.playSound = [&sounds](std::string_view type) { sounds.PlaySound(type); };
    context.stopSound = [&sounds](std::string_view type) { sounds.StopSound(type); };
    network.GameEventReceivedEvent.Add(
        [this](Engine::Socket*, const GameEvent& e) { GameEventReceivedEventHandler(e); });
    gameplay.GameplayStartedEvent.Add([this] { GameplayStartedEventHandler(); });
    // Passed as a function because the layers are looked up when play starts; the result is null
    // if the field has no gameplay object at that moment.
    Init(std::move(context), [&field]() -> Engine::Transform* {
        Engine::SceneObject* object = field.GameplayObject();
        return object ? object->GetTransform().Find("ViewContainer/[Layers]") : nullptr;
    });
}

void ObjectsController::Init(ObjectsContext context, std::function<Engine::Transform*()> layers)
{
    _context = std::move(context);
    // Has to follow the move above, which would overwrite it; a value supplied by the caller is
    // replaced.
    _context.objectsInLayer = [this](std::int64_t layer) { return GetIObjectsAmountInLayer(layer); };
    _layers = std::move(layers);
    _iObjects.clear();
    _owned.clear();
    _inLayer.clear();
    // Built last, so that it receives the finished _context, objectsInLayer included.
    _deathHelper = std::make_unique<IObjectsDeathHelper>(_context);
}

// Objects take this transform as their parent at creation, so one made before play starts would be
// given null.
void ObjectsController::GameplayStartedEventHandler() { _parentOfIObjects = _layers ? _layers() : nullptr; }

// Objects move first and the running deaths follow. An empty isGameplayStarted counts as started.
void ObjectsController::Update()
{
    ReportRefusals();
    // Here the objects destroyed since the last call are really freed. It comes before the check
    // for running play, so they are released even while play is stopped.
    _destroyed.clear();
    if (_context.isGameplayStarted && !_context.isGameplayStarted()) return;
    // An object may be destroyed (and leave the registry) during the pass.
    Tuzmerel::Helpers::UpdateStillListed(_iObjects, _pass, [](IObjectBase& object) { object.Update(); });
    _deathHelper->Update();
}

void ObjectsController::ResetAll()
{
    // Reported before the table is emptied, since the message quotes the table's size.
    ReportRefusals();
    // A copy, because an object that raises DestroyedEvent in Dispose is erased from _iObjects,
    // which would invalidate a loop over the list itself. The copied pointers stay valid, as a
    // destroyed object is parked in _destroyed and not freed.
    const std::vector<IObjectBase*> registered = _iObjects;
    for (IObjectBase* object : registered) object->Dispose();
    _iObjects.clear();
    // Play has stopped and the field is gone: no death goes on, and no object is kept.
    _deathHelper->Reset();
    // Objects still in the table after the loop are parked like the others and freed by the next
    // Update.
    for (auto& [key, owned] : _owned) _destroyed.push_back(std::move(owned));
    _owned.clear();
    _inLayer.clear();
    _parentOfIObjects = nullptr;
}

// The flag keeps fish and bosses apart, and bosses ignore their layer because boss messages are
// looked up by object id alone. In layer 3, fish 7 has the key {false, 3, 7} and boss 7 the key
// {true, 0, 7}. The parts must not change while the object is registered, or its entry could not
// be found again.
ObjectsController::Key ObjectsController::KeyOf(const IObjectBase& object)
{
    return object.IsBoss() ? Key{true, 0, object.ObjectId()} : Key{false, object.LayerId(), object.ObjectId()};
}

// Tells whether one more object fits and counts the attempt as refused if not. Objects waiting in
// _destroyed have left _owned and take up no room.
bool ObjectsController::HasRoom(std::int64_t objectId, std::int64_t layerId)
{
    if (_owned.size() < _maxObjects) return true;
    // Just the first refusal is put into words, so a flood of creations costs one log line. With a
    // full table and three attempts in a frame, the first is named and _refused ends at 3.
    if (_refused++ == 0) _firstRefused = fmt::format("IObjectBase li:{0} oi:{1}", layerId, objectId);
    return false;
}

void ObjectsController::ReportRefusals()
{
    if (_refused == 0) return;
    TestHelper::Log(fmt::format("{0} not made ({1} in all this frame): the table already holds {2} objects",
                                _firstRefused, _refused, _owned.size()),
                    LoggingLevelType::Error);
    // Starts the next count; the early return above keeps frames without refusals silent.
    _refused = 0;
}

// Takes ownership, books the object in the table, the layer count and the update list, and returns
// a borrowed pointer. The key must be free: assigning over an existing entry would delete that
// object while _iObjects still pointed at it. Both create methods check this first.
IObjectBase* ObjectsController::Register(std::unique_ptr<IObjectBase> object)
{
    IObjectBase* raw = object.get();
    raw->DestroyedEvent.Add([this](IObjectBase& o) { IObjectDestroyedEventHandler(o); });
    _owned[KeyOf(*raw)] = std::move(object);
    // Counts bosses under their real layer too, although their key says 0.
    ++_inLayer[raw->LayerId()];
    _iObjects.push_back(raw);
    return raw;
}

// Undoes what Register did. It is called by the object itself, so the object must survive the call
// and is handed to _destroyed instead of being deleted.
void ObjectsController::IObjectDestroyedEventHandler(IObjectBase& iObject)
{
    const auto owned = _owned.find(KeyOf(iObject));
    // Comparing addresses covers more than a missing key. If fish 5 of layer 2 is destroyed and
    // created anew in the same frame, a repeated event from the old one finds the new one under
    // the same key and must leave it alone.
    if (owned == _owned.end() || owned->second.get() != &iObject) return;
    std::erase(_iObjects, &iObject);
    const auto layer = _inLayer.find(iObject.LayerId());
    // A layer whose count falls from 1 to 0 loses its entry, so the map does not grow with every
    // layer id seen; a missing entry reads as 0.
    if (layer != _inLayer.end() && --layer->second <= 0) _inLayer.erase(layer);
    _destroyed.push_back(std::move(owned->second));
    _owned.erase(owned);
}

// Builds the fish a message describes and registers it. The result is null for a duplicate, a full
// table or an unknown type, and nothing is registered then.
IObjectBase* ObjectsController::IObjectCreate(const Networking::IObjectCreatedResponseData& data, bool manual)
{
    // Comes before HasRoom, so that a duplicate is not reported as a refusal for lack of room.
    if (FindIObject(data.objectId, data.layerId)) {
        Verbose(fmt::format("IObjectBase li:{0} oi:{1} already exists", data.layerId, data.objectId));
        return nullptr;
    }
    if (!HasRoom(data.objectId, data.layerId)) return nullptr;
    const Data::GameplayData* gameplayData = _context.data;
    if (!gameplayData) {
        TestHelper::Log("fish not found " + std::to_string(data.typeId), LoggingLevelType::Error);
        return nullptr;
    }
    // Tested before the fish table is searched, because the turtle is described by turtleInfo and
    // its class takes no FishInfo.
    if (data.typeId == gameplayData->turtleInfo.typeId) {
        return Register(std::make_unique<InteractableObjectTurtle>(_context, _parentOfIObjects, data, manual));
    }
    const Data::FishInfo* info = gameplayData->GetFishInfoByTypeId(data.typeId);
    if (!info) {
        TestHelper::Log("fish not found " + std::to_string(data.typeId), LoggingLevelType::Error);
        return nullptr;
    }
    std::unique_ptr<IObjectBase> object;
    // The drawing kind decides first and the name second. Names must match exactly; any other name
    // gets the general class of its branch.
    if (info->isSpine) {
        if (info->name == "Crab") {
            object = std::make_unique<InteractableObjectSpineCrab>(_context, _parentOfIObjects, data, *info, manual);
        } else if (info->name == "KillerWhale") {
            object =
                std::make_unique<InteractableObjectSpineKillerWhale>(_context, _parentOfIObjects, data, *info, manual);
        } else if (info->name == "WhaleKing") {
            object =
                std::make_unique<InteractableObjectSpineWhaleKing>(_context, _parentOfIObjects, data, *info, manual);
        } else {
            object = std::make_unique<InteractableObjectSpine>(_context, _parentOfIObjects, data, *info, manual);
        }
    } else if (info->name == "Puffer" || info->name == "Puffer_Small") {
        object = std::make_unique<InteractableObjectPuffer>(_context, _parentOfIObjects, data, *info, manual);
    } else {
        object = std::make_unique<InteractableObject>(_context, _parentOfIObjects, data, *info, manual);
    }
    return Register(std::move(object));
}

// The boss counterpart of IObjectCreate, with the same null results. The message's type finds the
// data entry, and that entry's isSpine and bossType then choose the class.
IObjectBase* ObjectsController::IObjectBossCreate(const Networking::IObjectBossCreatedResponseData& data, bool manual)
{
    using Networking::BossType;
    if (FindIObjectBoss(data.objectId)) {
        Verbose(fmt::format("InteractableObjectBoss oi:{0} already exists", data.objectId));
        return nullptr;
    }
    // The 0 serves the refusal text alone, in the place of a layer.
    if (!HasRoom(data.objectId, 0)) return nullptr;
    const Data::BossInfo* info = _context.data ? _context.data->GetBossInfoByType(data.type) : nullptr;
    if (!info) {
        TestHelper::Log("boss not found " + std::string(Networking::EnumName(data.type)), LoggingLevelType::Error);
        return nullptr;
    }
    Engine::Transform* parent = _parentOfIObjects;
    std::unique_ptr<IObjectBase> object;
    if (info->isSpine) {
        switch (info->bossType) {
        case BossType::Mermaid:
            object = std::make_unique<InteractableObjectBossSpineMermaid>(_context, parent, data, *info, manual);
            break;
        case BossType::Phoenix:
            object = std::make_unique<InteractableObjectBossSpinePhoenix>(_context, parent, data, *info, manual);
            break;
        case BossType::ThunderDragon:
            object = std::make_unique<InteractableObjectBossSpineThunderDragon>(_context, parent, data, *info, manual);
            break;
        case BossType::Buffalo:
            object = std::make_unique<InteractableObjectBossSpineBuffalo>(_context, parent, data, *info, manual);
            break;
        default: object = std::make_unique<InteractableObjectBossSpine>(_context, parent, data, *info, manual); break;
        }
    } else if (info->bossType == BossType::EmperorCrab) {
        object = std::make_unique<InteractableObjectBossEmperorCrab>(_context, parent, data, *info, manual);
    } else if (info->bossType == BossType::Shamrock) {
        object = std::make_unique<InteractableObjectBossShamrock>(_context, parent, data, *info, manual);
    } else {
        object = std::make_unique<InteractableObjectBoss>(_context, parent, data, *info, manual);
    }
    return Register(std::move(object));
}

// The false in the key means that a boss is not found here, even with matching ids. A destroyed
// object is no longer found either, though its memory lasts until the next Update.
IObjectBase* ObjectsController::FindIObject(std::int64_t objectId, std::int64_t layerId) const
{
    const auto found = _owned.find(Key{false, layerId, objectId});
    return found == _owned.end() ? nullptr : found->second.get();
}

// The 0 has to match the layer that KeyOf gives to bosses.
IObjectBase* ObjectsController::FindIObjectBoss(std::int64_t objectId) const
{
    const auto found = _owned.find(Key{true, 0, objectId});
    return found == _owned.end() ? nullptr : found->second.get();
}

int ObjectsController::GetIObjectsAmountInLayer(std::int64_t layer) const
{
    const auto found = _inLayer.find(layer);
    return found == _inLayer.end() ? 0 : found->second;
}

// Sends each decoded message to its handler. A message of unknown type is ignored, and so is a
// payload that cannot be decoded, except for wins: there money may have moved, so the seats are
// told to read the account again.
void ObjectsController::GameEventReceivedEventHandler(const GameEvent& gameEvent)
{
    const auto type = gameEvent.ServerType();
    if (!type) return;
    switch (*type) {
    case ServerGameplayEventType::IObjectCreated:
        if (auto data = ToGameData<Networking::IObjectCreatedResponseData>(gameEvent.data)) IObjectCreate(*data, false);
        break;
    case ServerGameplayEventType::IObjectDestroyed:
        if (auto data = ToGameData<Networking::IObjectDestroyedResponseData>(gameEvent.data)) {
            if (IObjectBase* fish = FindIObject(data->objectId, data->layerId)) {
                fish->Dispose();
            } else {
                Verbose(fmt::format("IObjectBase li:{0} oi:{1} not found", data->layerId, data->objectId));
            }
        }
        break;
    case ServerGameplayEventType::IObjectHit:
        if (auto data = ToGameData<Networking::IObjectHitResponseData>(gameEvent.data)) {
            IObjectBase* fish = FindIObject(data->objectId, data->layerId);
            if (!fish) Verbose(fmt::format("IObjectBase oi:{0} li:{1} not found", data->objectId, data->layerId));
            // Called even when the fish was not found; OnHit accepts null.
            OnHit(fish, data->playerId, data->hitSource);
        }
        break;
    case ServerGameplayEventType::IObjectWon:
        if (auto data = ToGameData<Networking::IObjectWonResponseData>(gameEvent.data))
            OnWon(*data);
        else if (_context.seats)
            _context.seats->MoneyMessageRefused();
        break;
    case ServerGameplayEventType::IObjectBossCreated:
        if (auto data = ToGameData<Networking::IObjectBossCreatedResponseData>(gameEvent.data))
            IObjectBossCreate(*data, false);
        break;
    case ServerGameplayEventType::IObjectBossDestroyed:
        if (auto data = ToGameData<Networking::IObjectBossDestroyedResponseData>(gameEvent.data)) {
            if (IObjectBase* boss = FindIObjectBoss(data->objectId)) {
                boss->Dispose();
            } else {
                Verbose(fmt::format("InteractableObjectBoss oi:{0} not found", data->objectId));
            }
        }
        break;
    case ServerGameplayEventType::IObjectBossHit:
        if (auto data = ToGameData<Networking::IObjectBossHitResponseData>(gameEvent.data)) {
            IObjectBase* boss = FindIObjectBoss(data->objectId);
            if (!boss) Verbose(fmt::format("IObjectBase oi:{0} not found", data->objectId));
            OnHit(boss, data->playerId, data->hitSource);
        }
        break;
    case ServerGameplayEventType::IObjectBossWon:
        if (auto data = ToGameData<Networking::IObjectBossWonResponseData>(gameEvent.data))
            OnBossWon(*data);
        else if (_context.seats)
            _context.seats->MoneyMessageRefused();
        break;
    case ServerGameplayEventType::BossSpecialAction:
        if (auto data = ToGameData<Networking::BossSpecialActionResponseData>(gameEvent.data)) {
            if (!FindIObjectBoss(data->objectId)) {
                TestHelper::Log(fmt::format("IObjectBase oi:{0} not found", data->objectId), LoggingLevelType::Error);
            }
        }
        break;
    default: break;
    }
}

void ObjectsController::OnHit(IObjectBase* object, int playerId, const std::string& hitSource)
{
    // Shots of other seats cause no hit reaction here.
    if (!object || !_context.seats || !_context.seats->IsLocal(playerId)) return;
    if (hitSource == "Cannon" || hitSource == "Firestorm") object->Hit();
}

// Shows the number at the fish's position at the time of the call. With stored null the handle is
// dropped: the effect goes on under its controller, but nobody can move or dispose it through the
// handle any more.
void ObjectsController::ShowWinNumber(IObjectBase& fish, int playerId, double wonAmount, const std::string& scoreType,
                                      std::shared_ptr<IWinNumberEffect>* stored)
{
    if (!_context.effects.showFishWinNumber) return;
    auto effect = _context.effects.showFishWinNumber(Math::ToEntries(wonAmount, true), fish.WorldPosition(), playerId,
                                                     fish.TypeId(), 20, scoreType);
    if (stored) *stored = std::move(effect);
}

// Marks and kills the fish, shows the bonus values, books the credit and then hands the fish to
// the death sequence. The credit comes before the early returns, so it does not depend on who ends
// the fish.
void ObjectsController::OnWon(const Networking::IObjectWonResponseData& data)
{
    IObjectBase* fish = FindIObject(data.objectId, data.layerId);
    if (!fish) {
        Verbose(fmt::format("IObjectBase oi:{0} li:{1} not found", data.objectId, data.layerId));
        return;
    }
    // Stops a repeated message from crediting the same catch twice.
    if (fish->HasBeenWon()) {
        Verbose(fmt::format("trying to won IObjectBase oi:{0} li:{1} which has been won already", data.objectId,
                            data.layerId));
        return;
    }
    // A catch whose seat is unknown is still shown; only the seat-bound steps need the seat.
    const bool local = _context.seats && _context.seats->IsLocal(data.playerId);
    fish->Won();
    fish->Kill(data.playerId);

    if (data.deathSource == "Rocket") {
        // The rocket that reaches the fish destroys it; its number comes later.
        fish->SetDestroyManually();
        if (data.wonAmount) {
            // The raw pointer cannot tell whether the fish still exists, so its Life token travels
            // along and is tested when the delay is over.
            InternalTools::DoActionDelayed(
                GameTweens(*_context.engine),
                [this, life = fish->Life(), fish, playerId = data.playerId, amount = *data.wonAmount,
                 scoreType = data.scoreType] {
                    // A fish the rocket has already freed shows no number.
                    if (!life.expired()) ShowWinNumber(*fish, playerId, amount, scoreType, nullptr);
                },
                ROCKET_NUMBER_DELAY);
        }
    }
    if (data.scoreType == "PhoenixBonus" && data.phoenixHitsCounter && _context.phoenixHits) {
        _context.phoenixHits(*data.phoenixHitsCounter);
    } else if (data.scoreType == "Firestorm" && data.wonAmount && _context.effects.updateBonusWinValue) {
        // The amount is scaled by 100 and counted up from 0 in half a second: a win of 2.5 is
        // passed on as 250. This happens for any seat, not just the local one.
        _context.effects.updateBonusWinValue(data.playerId, *data.wonAmount * 100.0, 0.0, 0.5f);
    }

    // A message without dontAddWin is credited, as a missing flag counts as false.
    if (data.wonAmount && local && !data.dontAddWin.value_or(false)) {
        const Data::FishInfo* info = _context.data ? _context.data->GetFishInfoByTypeId(fish->TypeId()) : nullptr;
        // No FishInfo is taken to mean the turtle, which is described outside the fish table.
        const float delay = !info ? TURTLE_CREDIT_DELAY : (info->isBigFish ? BIG_FISH_CREDIT_DELAY : CREDIT_DELAY);
        // Worked out once, so that the announcement, its settlement and the win itself all use the
        // same figure.
        const double entries = static_cast<double>(Math::ToEntries(*data.wonAmount, true));
        // Credited even when the fish is gone by then.
        _context.seats->CreditOnItsWay(data.playerId, entries, false);
        // Captures the seats and plain values but not the fish, so the credit does not depend on
        // it. The tweens come from _context.engine, which therefore must be set before a win
        // arrives.
        InternalTools::DoActionDelayed(
            GameTweens(*_context.engine),
            [seats = _context.seats, playerId = data.playerId, entries] {
                // The pending amount is settled before Won adds it to the balance, so it is not
                // counted in both at once.
                seats->CreditOnItsWay(playerId, entries, true);
                seats->Won(playerId, entries);
            },
            delay);
    }
    // Whoever marked the fish ends it, as with the rocket above; neither a number nor the death
    // sequence is started here.
    if (fish->DestroyManually()) return;

    std::shared_ptr<IWinNumberEffect> number;
    if (data.wonAmount) ShowWinNumber(*fish, data.playerId, *data.wonAmount, data.scoreType, &number);
    // The chain bonus ends the fish itself, so it must not enter the death sequence too. The
    // number has been shown by now, and just its handle is let go.
    if (_context.hasChainBonus && _context.hasChainBonus(*fish)) return;
    // The number's handle goes along with the fish; it is what allows the number to be moved or
    // disposed later.
    _deathHelper->AddFishToSequence(data.playerId, *fish, std::move(number));
}

// Unlike a fish, a boss gets no number and no death sequence from here, and a local win is
// credited at once, so there is no pending amount to announce.
void ObjectsController::OnBossWon(const Networking::IObjectBossWonResponseData& data)
{
    IObjectBase* boss = FindIObjectBoss(data.objectId);
    if (!boss) {
        Verbose(fmt::format("IObjectBase oi:{0} not found", data.objectId));
        return;
    }
    // Won below has to run before a repeated message arrives, since this test is what keeps the
    // win from being credited twice.
    if (boss->HasBeenWon()) {
        Verbose(fmt::format("trying to boss won IObjectBase oi:{0} which has been won already", data.objectId));
        return;
    }
    boss->Won();
    boss->Kill(data.playerId);
    // The cast gives null for the other bosses, which keep their setting. The mark is set after
    // Kill, so code inside Kill still sees the earlier value.
    if (dynamic_cast<InteractableObjectBossSpineMermaid*>(boss)) boss->SetDestroyManually();
    if (data.wonAmount && _context.seats && _context.seats->IsLocal(data.playerId) &&
        !data.dontAddWin.value_or(false)) {
        _context.seats->Won(data.playerId, static_cast<double>(Math::ToEntries(*data.wonAmount, true)));
    }
}

} // namespace Quastrodel::Tuzmerel::Gameplay
