/*
 * Owns the bonuses on the table and moves them from creation to removal. Init gathers what they
 * need from the other controllers into one context, through which each bonus reaches effects,
 * seats, input and the network. A BonusCreate message builds a bonus, ties it to its fish or boss
 * and announces it; a BonusDisposed message removes it, or only flags it while it is playing.
 * Removal through RemoveBonuses or ResetAll has two stages: the bonus is disposed and unlisted at
 * once, but freed at the next Update, since the request may come from the bonus itself.
 */
#include "games/fish/play/bonuses/BonusesController.h"

#include "games/fish/play/bonuses/BombHammerBonus.h"
#include "games/fish/play/bonuses/BuffaloBonus.h"
#include "games/fish/play/bonuses/ShamrockBonus.h"
#include "games/fish/play/bonuses/MermaidBonus.h"
#include "games/fish/play/bonuses/PhoenixBonus.h"
#include "games/fish/play/bonuses/ThunderDragonBonus.h"
#include "games/fish/play/bonuses/BossMultiplierBonus.h"
#include "games/fish/play/bonuses/FortuneWheelBonus.h"
#include "games/fish/play/bonuses/ChainBonus.h"
#include "games/fish/play/bonuses/DrillBonus.h"
#include "games/fish/play/bonuses/FirestormBonus.h"
#include "games/fish/play/bonuses/LaserBonus.h"
#include "games/fish/play/bonuses/VortexBonus.h"

#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/field/GameplayController.h"
#include "games/fish/play/field/LevelBackgrounds.h"
#include "games/fish/play/field/LevelController.h"
#include "games/fish/shell/app/Services.h"
#include "games/fish/play/objects/IObjectBase.h"
#include "games/fish/play/objects/ObjectsController.h"
#include "games/fish/play/seats/PlayerController.h"
#include "games/fish/shell/app/GameClient.h"
#include "games/fish/shell/app/GameplayManager.h"
#include "games/fish/shell/app/Services.h"
#include "games/fish/shell/app/TestHelper.h"
#include "games/fish/shell/net/ClientMessages.h"
#include "games/fish/shell/net/GameEvent.h"
#include "games/fish/shell/net/NetworkController.h"
#include "games/fish/shell/helpers/UpdatePass.h"

#include <algorithm>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace {

using BonusType = Networking::BonusType;
using Common::Enumerators::LoggingLevelType;
using Test::TestHelper;

// The bonus class of a kind, or null for a kind that has none.
std::unique_ptr<Bonus> MakeBonus(BonusesController& controller, const Networking::BonusCreateResponseData& data)
{
    switch (data.type) {
    case BonusType::Hammer: return std::make_unique<HammerBonus>(controller, data);
    case BonusType::Bomb: return std::make_unique<BombBonus>(controller, data);
    case BonusType::BossKillAll: return std::make_unique<BossKillAllBonus>(controller, data);
    case BonusType::CrocodileBonus: return std::make_unique<CrocodileBonus>(controller, data);
    // This kind is the banner-only class that listens for the ThunderDragonBonus message, while
    // the kind named ThunderDragonBonus is built by its own function below.
    case BonusType::FireDragonBonus: return std::make_unique<FireDragonBonus>(controller, data);
    case BonusType::BuffaloBonus: return std::make_unique<BuffaloBonus>(controller, data);
    case BonusType::ShamrockBonus: return std::make_unique<ShamrockBonus>(controller, data);
    case BonusType::PhoenixBonus: return std::make_unique<PhoenixBonus>(controller, data);
    case BonusType::MermaidBonus: return std::make_unique<MermaidBonus>(controller, data);
    case BonusType::ThunderDragonBonus: return MakeThunderDragonKindBonus(controller, data);
    case BonusType::FortuneWheel: return std::make_unique<FortuneWheelBonus>(controller, data);
    case BonusType::BossFortuneWheel: return std::make_unique<BossMultiplierBonus>(controller, data);
    case BonusType::Laser: return std::make_unique<LaserBonus>(controller, data);
    case BonusType::Drill: return std::make_unique<DrillBonus>(controller, data);
    case BonusType::Firestorm: return std::make_unique<FirestormBonus>(controller, data);
    case BonusType::Vortex: return std::make_unique<VortexBonus>(controller, data);
    case BonusType::Chain: return std::make_unique<ChainBonus>(controller, data);
    // CreateBonus passes this null on without logging, so a kind added to the enum but not here
    // simply never appears.
    default: return nullptr;
    }
}

} // namespace

BonusesController::BonusesController() = default;
BonusesController::~BonusesController() = default;

void BonusesController::Init()
{
    // The lambdas below capture these references, which name the controllers themselves. They stay
    // valid after Init returns, as long as the controllers outlive the context.
    auto& gameplay = GameClient::Get<GameplayManager>();
    auto& network = gameplay.GetController<NetworkController>();
    auto& objects = gameplay.GetController<ObjectsController>();
    auto& players = gameplay.GetController<PlayerController>();
    BonusesContext context;
    context.engine = GameClient::Instance().Context().engine;
    context.vfx = &gameplay.GetController<VFXController>();
    context.events = &network.GameEventReceivedEvent;
    context.findObject = [&objects](std::int64_t id, std::int64_t layer) { return objects.FindIObject(id, layer); };
    context.findBoss = [&objects](std::int64_t id) -> IObjectBase* { return objects.FindIObjectBoss(id); };
    context.playerById = [&players](int id) { return players.GetPlayerById(id); };
    context.isGameplayStarted = [&gameplay] { return gameplay.IsGameplayStarted(); };
    auto& field = gameplay.GetController<GameplayController>();
    auto& levels = gameplay.GetController<LevelController>();
    context.send = [&network](std::string_view type, const std::string& json) { network.SendMessage(type, json); };
    // The handle returned here is the one unregisterTap takes back; Bonus stores it between the
    // two calls and reads a negative value as no registration.
    context.registerTap = [](std::function<void()> press) {
        return GameClient::Get<InputManager>().RegisterInputHandler(InputManager::InputType::Mouse, 0, {},
                                                                    std::move(press), {});
    };
    context.unregisterTap = [](int handle) { GameClient::Get<InputManager>().UnregisterInputHandler(handle); };
    context.isMirrorGameplay = [&field] { return field.IsMirrorGameplay(); };
    // The level is asked for at each call because it changes during play; with no current level
    // the request is dropped.
    context.levelMusic = [&levels](bool levelOwn) {
        Level* level = levels.CurrentLevel();
        if (!level) return;
        if (levelOwn)
            level->SetMusicByLevelId();
        else
            level->StopAllBackgroundsMusic();
    };
    context.levelBackgroundEvent = [&levels](bool on) {
        Level* level = levels.CurrentLevel();
        if (!level) return;
        if (on)
            level->AnimationBackground().PlayEvent();
        else
            level->AnimationBackground().StopEvent();
    };
    context.sendFortuneWheelPressed = [&network] {
        network.SendGameplayMessage(ClientGameplayEvent<Networking::FortuneWheelPressedGEData>{
            Networking::ClientGameplayEventType::FortuneWheelPressed, {}});
    };
    // Hooked here and not in the overload, so a context filled by hand does not get its list
    // cleared when gameplay starts.
    gameplay.GameplayStartedEvent.Add([this] { GameplayStartedEventHandler(); });
    Init(std::move(context));
}

void BonusesController::Init(BonusesContext context)
{
    // The handle belongs to the old event source, so it is removed before _context is replaced.
    // Afterwards that source could no longer be reached, and it would go on calling this
    // controller.
    if (_context.events && _eventsHandle.Valid()) _context.events->Remove(_eventsHandle);
    _context = std::move(context);
    _bonuses.clear();
    if (_context.events) {
        _eventsHandle = _context.events->Add(
            [this](Engine::Socket* socket, const GameEvent& e) { GameEventReceivedEventHandler(socket, e); });
    }
}

void BonusesController::Update()
{
    // No bonus method from an earlier removal is still running here, so the removed ones can be
    // freed. This precedes the gameplay check so that they are freed even while gameplay is
    // stopped.
    _removed.clear();
    // A context without this function counts as started, and its bonuses are updated.
    if (_context.isGameplayStarted && !_context.isGameplayStarted()) return;
    // A bonus may be removed (and leave the list) during the pass.
    Tuzmerel::Helpers::UpdateStillListed(_bonuses, _pass, [](Bonus& bonus) { bonus.Update(); });
}

void BonusesController::ResetAll()
{
    // The list is emptied before any Dispose runs, so a bonus that calls back into the controller
    // while closing finds nothing to remove a second time.
    std::vector<std::unique_ptr<Bonus>> bonuses = std::move(_bonuses);
    _bonuses.clear();
    for (auto& bonus : bonuses) bonus->Dispose();
    // Kept until the next Update, as in RemoveBonuses, in case the reset was triggered from inside
    // a bonus.
    for (auto& bonus : bonuses) _removed.push_back(std::move(bonus));
}

std::vector<Bonus*> BonusesController::Bonuses() const
{
    // The result is a snapshot: adding or removing bonuses does not disturb a loop over it, but
    // its pointers are not owning and should not be kept past the next Update.
    std::vector<Bonus*> out;
    out.reserve(_bonuses.size());
    for (const auto& bonus : _bonuses) out.push_back(bonus.get());
    return out;
}

void BonusesController::GameEventReceivedEventHandler(Engine::Socket*, const GameEvent& gameEvent)
{
    const auto type = gameEvent.ServerType();
    if (type == Networking::ServerGameplayEventType::BonusCreate) {
        auto data = Networking::ToGameData<Networking::BonusCreateResponseData>(gameEvent.data);
        if (!data) return;
        // Checked here as well as in CreateBonus, so the log tells a repeated message from a
        // repeated direct call.
        if (FindBonusById(data->id)) {
            TestHelper::Log("BonusCreate Bonus oi:" + data->id + " already exists", LoggingLevelType::Error);
            return;
        }
        CreateBonus(*data);
    } else if (type == Networking::ServerGameplayEventType::BonusDisposed) {
        auto data = Networking::ToGameData<Networking::BonusDisposedResponseData>(gameEvent.data);
        if (!data) return;
        Bonus* bonus = FindBonusById(data->id);
        if (!bonus) {
            TestHelper::Log("BonusDisposed Bonus oi:" + data->id + " not found", LoggingLevelType::Error);
            return;
        }
        // An active bonus still has its show and banner running. The flag is read when it ends, in
        // FinishBanner or BonusEndAnimation, which then call RemoveBonuses themselves.
        if (bonus->IsActive)
            bonus->ReadyToBeDisposed = true;
        else
            RemoveBonuses({bonus});
    }
}

Bonus* BonusesController::CreateBonus(const Networking::BonusCreateResponseData& data)
{
    // The table state names the bonuses again: an id is kept once.
    if (FindBonusById(data.id)) {
        TestHelper::Log("CreateBonus Bonus oi:" + data.id + " already exists", LoggingLevelType::Error);
        return nullptr;
    }
    // Built before the owner is looked up because the constructor works out which object id
    // applies, and the lookup below reads it from the bonus.
    std::unique_ptr<Bonus> bonus = MakeBonus(*this, data);
    if (!bonus) return nullptr;
    IObjectBase* owner = nullptr;
    // A boss is found by its id alone, while a fish needs its layer as well.
    if (bonus->BossBonus)
        owner = _context.findBoss ? _context.findBoss(bonus->ObjectId) : nullptr;
    else
        owner = _context.findObject ? _context.findObject(bonus->ObjectId, bonus->LayerId) : nullptr;
    if (!owner) {
        TestHelper::Log("Cannot find owner for bonus type: " + std::string(Networking::EnumName(data.type)) +
                            " id: " + data.id,
                        LoggingLevelType::Error);
        // The constructor has already subscribed the bonus to the server's messages, so it is
        // disposed before the unique_ptr frees it.
        bonus->Dispose();
        return nullptr;
    }
    bonus->SetOwner(owner);
    // Added once per bonus, so an owner carrying two bonuses calls OwnerDisposed twice. The first
    // call removes its inactive bonuses and the second finds none left.
    owner->DisposedEvent.Add([this](IObjectBase& o) { OwnerDisposed(o); });
    Bonus* raw = bonus.get();
    _bonuses.push_back(std::move(bonus));
    // Raised only after the bonus is listed and has its owner, so a listener can already find it
    // by id or by type.
    BonusCreatedEvent.Raise(raw, owner);
    return raw;
}

Bonus* BonusesController::FindBonusById(std::string_view id) const
{
    // Bonuses waiting to be freed are no longer in this list, so an id can be used again as soon
    // as its bonus is removed.
    for (const auto& bonus : _bonuses) {
        if (bonus->Id == id) return bonus.get();
    }
    return nullptr;
}

void BonusesController::RemoveBonuses(const std::vector<Bonus*>& bonuses)
{
    for (Bonus* bonus : bonuses) {
        // Pointers are compared without being followed, so one that has already left the list is
        // skipped, and the same bonus given twice is disposed once.
        const auto found =
            std::find_if(_bonuses.begin(), _bonuses.end(), [bonus](const auto& b) { return b.get() == bonus; });
        if (!bonus || found == _bonuses.end()) continue;
        // Taken out of the list before Dispose, so a nested removal cannot find it again and the
        // iterator is not used after the list may have changed.
        std::unique_ptr<Bonus> owned = std::move(*found);
        _bonuses.erase(found);
        owned->Dispose();
        // FinishBanner passes its own bonus in here; freeing it now would destroy the object whose
        // method is still running.
        _removed.push_back(std::move(owned));
    }
}

void BonusesController::OwnerDisposed(IObjectBase& owner)
{
    // Collected first because RemoveBonuses erases from the very list this loop walks.
    std::vector<Bonus*> inactive;
    for (const auto& bonus : _bonuses) {
        // Owner answers only while the owner's life token holds, so this match relies on
        // DisposedEvent being raised before the token expires. Active bonuses stay and play to
        // their end without an owner.
        if (bonus->Owner() == &owner && !bonus->IsActive) inactive.push_back(bonus.get());
    }
    RemoveBonuses(inactive);
}

} // namespace Quastrodel::Tuzmerel::Gameplay
