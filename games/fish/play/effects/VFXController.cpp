/*
 * Spawns the effects seen on the playing field and carries them to their end. Registered effects
 * sit in one owning list that Update ticks; a finished one moves to a second list and is freed
 * when the next Update begins. Other effects are plain scene objects, moved and removed by tweens
 * and delayed actions that hold Refs, because the object or the seat may be gone when they fire.
 * Templates, sounds, level and weapon come through the context, so Init goes first, and the
 * general parent is known from the gameplay start event on. Firestorm counters are kept per player
 * id.
 */
#include "games/fish/play/effects/VFXController.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/data/SpriteFrames.h"
#include "games/fish/play/bonuses/Bonus.h"
#include "games/fish/play/effects/BombHammerVFX.h"
#include "games/fish/play/effects/BuffaloBonusVFX.h"
#include "games/fish/play/effects/ShamrockBonusVFX.h"
#include "games/fish/play/effects/BossDeathVFX.h"
#include "games/fish/play/effects/ChainBonusVFX.h"
#include "games/fish/play/effects/LaserBonusVFX.h"
#include "games/fish/play/effects/VortexBonusVFX.h"
#include "games/fish/play/field/GameplayController.h"
#include "games/fish/play/field/LevelController.h"
#include "games/fish/play/objects/IObjectBase.h"
#include "games/fish/play/objects/ObjectKinds.h"
#include "games/fish/play/objects/Math.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/play/seats/PlayerController.h"
#include "games/fish/play/seats/Weapon.h"
#include "games/fish/shell/app/GameClient.h"
#include "games/fish/shell/app/GameplayManager.h"
#include "games/fish/shell/app/Services.h"
#include "games/fish/shell/app/TestHelper.h"
#include "games/fish/shell/helpers/AnimationSequence.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/helpers/OnBehaviourHandler.h"
#include "games/fish/shell/helpers/SpriteTexts.h"
#include "games/fish/shell/helpers/UpdatePass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include <fmt/format.h>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace {

using Tuzmerel::Helpers::InternalTools;
using Tuzmerel::Helpers::ObjectSorting;
using Tuzmerel::Helpers::SpriteRendererBasedText;

// Type id of a fish for which ShowFishWinNumber shows neither a number nor coins.
constexpr int NO_NUMBER_FISH = 30;
// Type id of a fish that, when set up as a big fish, gets its win number but no coin burst with
// it.
constexpr int WHALE_KING = 24;

// Takes null, so the result of a Ref can be handed in directly; null comes back both for a missing
// object and for one without the text component.
SpriteRendererBasedText* TextOf(Engine::SceneObject* object)
{
    return object ? object->GetComponent<SpriteRendererBasedText>() : nullptr;
}

// The default decimal text of an amount: no trailing zeros, no exponent for everyday totals.
std::string DecimalText(double value)
{
    std::ostringstream out;
    // The stream's default of 6 digits would turn 1234567 into 1.23457e+06; with 15 it stays
    // 1234567, and 12.50 comes out as 12.5. The length of this text sets the spacing in
    // SpawnRocketTotalWinObject, so an exponent would also upset the layout.
    out.precision(15);
    out << value;
    return out.str();
}

} // namespace

VFXController::VFXController() = default;
VFXController::~VFXController() = default;

// Builds the context from the running game's services and hands it to the other Init. The hooks
// capture the controllers by reference, so those must live as long as this controller uses its
// context. They look things up at each call, not here, so a change of level, weapon or local
// player is followed without another Init.
void VFXController::Init()
{
    auto& gameplay = GameClient::Get<GameplayManager>();
    auto& field = gameplay.GetController<GameplayController>();
    auto& levels = gameplay.GetController<LevelController>();
    auto& players = gameplay.GetController<PlayerController>();
    auto& loader = GameClient::Get<LoadObjectsManager>();
    auto& sounds = GameClient::Get<SoundManager>();

    EffectsContext context;
    context.engine = GameClient::Instance().Context().engine;
    context.data = gameplay.GameplayData();
    context.templateByPath = [&loader](std::string_view path) { return loader.GetTemplateByPath(path); };
    context.gameSize = [&field] { return field.GameSize(); };
    context.isGameplayStarted = [&gameplay] { return gameplay.IsGameplayStarted(); };
    // Gives null while there is no gameplay object; GameplayStartedEventHandler asks for it when
    // the game starts, not during Init.
    context.generalParent = [&field]() -> Engine::Transform* {
        Engine::SceneObject* object = field.GameplayObject();
        return object ? object->GetTransform().Find(GENERAL_PARENT) : nullptr;
    };
    context.localWeapon = [&players]() -> const Weapon* {
        Player* local = players.GetLocalPlayer();
        return local ? local->ActiveWeapon() : nullptr;
    };
    context.levelTransform = [&levels]() -> Engine::Transform* {
        Level* level = levels.CurrentLevel();
        Engine::SceneObject* object = level ? level->SelfObject() : nullptr;
        return object ? &object->GetTransform() : nullptr;
    };
    context.playSound = [&sounds](std::string_view type) { sounds.PlaySound(type); };
    context.stopSound = [&sounds](std::string_view type) { sounds.StopSound(type); };
    context.stopLevelMusic = [&levels] {
        if (Level* level = levels.CurrentLevel()) level->StopAllBackgroundsMusic();
    };
    context.restoreLevelMusic = [&levels] {
        if (Level* level = levels.CurrentLevel()) level->SetMusicByLevelId();
    };
    // Returns its own copy of the table, and an empty one while there is no game configuration, so
    // the caller needs no check for a missing config.
    context.wheelMultipliers = [&field] {
        const auto& config = field.GameConfig();
        return config ? config->bonuses.wheelOfFortuneInfo.multipliers : std::vector<std::vector<int>>{};
    };
    // The general parent is resolved by this handler alone; before the event comes, effects
    // spawned without a parent of their own get none.
    gameplay.GameplayStartedEvent.Add([this] { GameplayStartedEventHandler(); });
    Init(std::move(context));
}

// Can be called directly with hand-made hooks. Effects still running are destroyed along with the
// list and do not go through Dispose. A hook may be left empty: the methods here test each one
// before calling it.
void VFXController::Init(EffectsContext context)
{
    _context = std::move(context);
    _vfxes.clear();
    _smallWinTextItems.clear();
}

// Null before gameplay has started and again once the parent object is destroyed. Callers pass the
// result on as it is, and a null parent makes SpawnVFXObject create the object without one.
Engine::Transform* VFXController::GeneralParent() const
{
    Engine::SceneObject* parent = _parentOfGeneralVFX.Get();
    return parent ? &parent->GetTransform() : nullptr;
}

void VFXController::GameplayStartedEventHandler()
{
    // The parent is looked up once per start and then kept as a Ref, so a game started again with
    // a new gameplay object gets its new parent here.
    Engine::Transform* parent = _context.generalParent ? _context.generalParent() : nullptr;
    _parentOfGeneralVFX = parent ? &parent->GetSceneObject() : nullptr;
}

void VFXController::Update()
{
    // Frees the effects that ended since the previous pass. They could not be freed when they
    // ended, because the finished event is raised from inside the effect's own method. This comes
    // before the check below, so they are let go even while gameplay is not running.
    _finished.clear();
    // A context without this hook counts as started. While gameplay is stopped, effects and small
    // win numbers stand still, and faders of destroyed objects stay in their list.
    if (_context.isGameplayStarted && !_context.isGameplayStarted()) return;
    // An effect may finish (and leave the list) during the pass.
    Tuzmerel::Helpers::UpdateStillListed(_vfxes, _pass, [](VFXBase& vfx) { vfx.Update(); });
    const float dt = _context.engine ? _context.engine->GetTime().DeltaTime() : 0.0f;
    for (const auto& item : _smallWinTextItems) item->Update(dt);
    // A number that has stopped or is gone has nothing more to do.
    std::erase_if(_smallWinTextItems, [](const auto& item) { return item->Ended(); });
    // A fader lives as long as its object: once the Ref gives null the entry goes, and with it any
    // pointer SpriteFader returned for it.
    std::erase_if(_faders, [](const auto& entry) { return !entry.first.Get(); });
}

void VFXController::ResetAll()
{
    // The list is emptied before anything is disposed. Should Dispose lead to a finished event,
    // VFXFinishedEvent finds nothing to move and the loop below keeps walking a vector that nobody
    // else changes.
    std::vector<std::unique_ptr<VFXBase>> registered = std::move(_vfxes);
    _vfxes.clear();
    for (auto& vfx : registered) vfx->Dispose(true);
    // Parked, not freed, because the reset may have been set off from a callback of one of these
    // very effects. The next Update frees them.
    for (auto& vfx : registered) _finished.push_back(std::move(vfx));
    _firestormBanners.clear();
    // Drops the helper of the current banner; the banner itself is a scene object and is not
    // destroyed here.
    _bannerAnimationHelpre.reset();
    _faders.clear();
}

// Takes ownership and subscribes to the end of the effect. The returned pointer stays good until
// the Update after the effect finishes, or the one after ResetAll, so a caller should not keep it
// past the finished event.
VFXBase* VFXController::RegisterVFX(std::unique_ptr<VFXBase> vfx)
{
    VFXBase* raw = vfx.get();
    raw->VFXFinishedEvent.Add([this](VFXBase* finished) { VFXFinishedEvent(finished); });
    _vfxes.push_back(std::move(vfx));
    return raw;
}

// Moves the effect from the live list to the finished one without destroying it, since its own
// code is still on the call stack. An effect that is not listed, because it was already moved or
// because ResetAll took the list, is ignored.
void VFXController::VFXFinishedEvent(VFXBase* vfx)
{
    const auto found = std::find_if(_vfxes.begin(), _vfxes.end(), [vfx](const auto& e) { return e.get() == vfx; });
    if (found == _vfxes.end()) return;
    _finished.push_back(std::move(*found));
    _vfxes.erase(found);
}

void VFXController::PlaySound(std::string_view type) const
{
    if (_context.playSound) _context.playSound(type);
}

void VFXController::StopSound(std::string_view type) const
{
    if (_context.stopSound) _context.stopSound(type);
}

// ---- creation

Engine::SceneObject* VFXController::SpawnVFXObject(std::string_view path, Engine::Transform* parent)
{
    // The template is found by path through the context. A missing one is logged and gives null,
    // which the callers here treat as an effect that simply does not show.
    const Engine::SceneObject* original = _context.templateByPath ? _context.templateByPath(path) : nullptr;
    if (!original) {
        Engine::Log::Error("effect template not found: {}", path);
        return nullptr;
    }
    return SpawnVFXObject(*original, parent);
}

// The new object belongs to the scene. The returned pointer is for setting it up at once; whatever
// runs later should hold a Ref instead.
Engine::SceneObject* VFXController::SpawnVFXObject(const Engine::SceneObject& original, Engine::Transform* parent)
{
    if (!_context.engine) return nullptr;
    return &_context.engine->Scenes().Instantiate(original, parent ? &parent->GetSceneObject() : nullptr);
}

// Without a parent of its own the object goes under the general parent. The position is set after
// the object has its parent, so it overrides where the template would have stood.
Engine::SceneObject* VFXController::SpawnAt(std::string_view path, Engine::Transform* parent, Engine::Vector3 position)
{
    Engine::SceneObject* object = SpawnVFXObject(path, parent ? parent : GeneralParent());
    if (object) object->GetTransform().SetPosition(position);
    return object;
}

// Holds a Ref through the wait, so an object that something else destroys earlier is left alone
// when the time comes.
void VFXController::DestroyLater(Engine::SceneObject& object, float seconds)
{
    if (!_context.engine) return;
    InternalTools::DoActionDelayed(
        GameTweens(*_context.engine),
        [ref = Engine::Ref<Engine::SceneObject>(object)] {
            if (Engine::SceneObject* o = ref.Get()) Engine::Destroy(*o);
        },
        seconds);
}

// Ties the object's life to its sprite animation: it goes when the sequence first reaches its loop
// point. An object without a sequence is left as it is, and its removal is then up to whoever
// spawned it.
void VFXController::DestroyAtLoopPoint(Engine::SceneObject& object)
{
    auto* sequence = object.GetComponentInChildren<Tuzmerel::Helpers::AnimationSequence>(true);
    if (!sequence) return;
    sequence->LoopPointReachedEvent.Add([ref = Engine::Ref<Engine::SceneObject>(object)] {
        // The event may come again before the Ref goes null, so an object already destroyed is
        // skipped.
        if (Engine::SceneObject* o = ref.Get(); o && !o->IsDestroyed()) Engine::Destroy(*o);
    });
}

// ---- numbers

Engine::SceneObject* VFXController::Show3DNumber(std::int64_t number, std::string_view fontType,
                                                 Engine::Vector3 worldPosition, float duration, bool countAnimation,
                                                 ObjectSorting::SortingLayer sortingLayer, unsigned layer)
{
    // Shows a number in the font set named by `fontType`. A `duration` above 0 removes it by
    // itself; 0 or less, as the banners pass with -1, leaves it standing until it is destroyed
    // with the object it was put on. Null means that no number was shown.
    const Data::DynamicTextPrefabs* font = _context.data ? _context.data->GetFontInfoByType(fontType) : nullptr;
    if (!font) {
        Engine::Log::Error("number font not found: {}", fontType);
        return nullptr;
    }
    Engine::SceneObject* object = SpawnVFXObject(font->dynamicTextPrefabs, GeneralParent());
    SpriteRendererBasedText* text = TextOf(object);
    // A font prefab without the text component is of no use here, so the object just spawned is
    // destroyed instead of being left empty on the field.
    if (!text) {
        if (object) Engine::Destroy(*object);
        return nullptr;
    }
    object->GetTransform().SetPosition(worldPosition);
    text->size = font->charactersScaleModificator;
    text->sortingLayer = sortingLayer;
    text->layer = layer;
    // Starts the countdown to removal. It is called at once for a still number, but handed to
    // SetText as the completion of a counting one, so the counting time is not taken out of
    // `duration`: with a duration of 1 a still number lasts 1 s, a counting one about 2.5 s.
    const auto complete = [this, ref = Engine::Ref<Engine::SceneObject>(object), duration, countAnimation] {
        if (duration <= 0.0f || !_context.engine) return;
        InternalTools::DoActionDelayed(
            GameTweens(*_context.engine),
            [this, ref, countAnimation] {
                Engine::SceneObject* o = ref.Get();
                if (!o) return;
                // The closing sound goes with the removal of a counted number, not with the end of
                // its counting, and is left out if the number is already gone.
                if (countAnimation) PlaySound("CoinsCountFinish");
                Engine::Destroy(*o);
            },
            duration);
    };
    if (!countAnimation) {
        complete();
        text->SetText(number, false);
    } else {
        // Counts up from 0 over 1.5 s.
        text->SetText(number, true, complete, 1.5f, 0);
    }
    return object;
}

// Big fish get a registered effect, which is returned so that the caller can move it along. Small
// fish get a drifting number that the controller runs on its own, and the result is null although
// a number is shown; null therefore does not mean that nothing happened.
BigFishWinNumberVFX* VFXController::ShowFishWinNumber(std::int64_t number, Engine::Vector3 worldPosition,
                                                      Player* player, int fishId, int, const std::string& scoreType)
{
    const Data::FishSettings* settings = _context.data ? _context.data->GetFishSettingsByTypeId(fishId) : nullptr;
    if (!settings || settings->typeId == NO_NUMBER_FISH) return nullptr;
    if (settings->isBigFish) {
        auto* vfx = Register<BigFishWinNumberVFX>(GeneralParent(), number, worldPosition);
        if (settings->typeId != WHALE_KING) PlayCoinBurst(worldPosition, false, "Prefabs/Gameplay/VFX/CoinBurst");
        return vfx;
    }
    // The field's size bounds where a small number may stand; 1920 by 1080 is used when the
    // context has no size hook.
    const Engine::Vector2 size = _context.gameSize ? _context.gameSize() : Engine::Vector2{1920.0f, 1080.0f};
    Engine::Vector3 at = worldPosition;
    // A number less than 100 from an edge is moved to 200 from it. With a width of 1920, x = 50
    // becomes 200 and x = 1850 becomes 1720, while x = 150 stays where it is. Height is handled
    // the same way below.
    if (at.x < 100.0f)
        at.x = 200.0f;
    else if (at.x > size.x - 100.0f)
        at.x = size.x - 200.0f;
    if (at.y < 100.0f)
        at.y = 200.0f;
    else if (at.y > size.y - 100.0f)
        at.y = size.y - 200.0f;
    const bool local = player && player->IsLocal();
    // The local player's wins use a font of their own. The number removes itself after 1 s, which
    // is longer than the 0.8 s SmallWinTextItem needs for its drift.
    Engine::SceneObject* object = Show3DNumber(number, local ? "FishWinNumbers" : "SilverNumbers", at, 1.0f, false,
                                               ObjectSorting::SortingLayer::Layer5, 10);
    if (!object) return nullptr;
    if (_context.engine) {
        Engine::Transform& transform = object->GetTransform();
        // A pop in size over half a second: up to 1.5 in 0.2 s, back to 1 in 0.3 s, with the depth
        // scale kept.
        GameTweens(*_context.engine)
            .Sequence()
            .Append(GameTweens(*_context.engine).DOScale(transform, {1.5f, 1.5f, transform.LocalScale().z}, 0.2f))
            .Append(GameTweens(*_context.engine).DOScale(transform, {1.0f, 1.0f, transform.LocalScale().z}, 0.3f))
            .SetTarget(transform);
    }
    float angle = 0.0f;
    const Weapon* weapon = player ? player->ActiveWeapon() : nullptr;
    // A plain win from a cannon or firestorm gun drifts along the direction the gun points at this
    // moment. A win with a score type, or from another weapon or no known player, drifts in a
    // random direction.
    if (scoreType.empty() && weapon &&
        (weapon->Type() == Networking::WeaponType::Cannon || weapon->Type() == Networking::WeaponType::Firestorm)) {
        angle = weapon->Rotation().z;
    } else if (_context.engine) {
        angle = _context.engine->Random().Range(0.0f, 360.0f);
    }
    // The drift's end lies 100 from the corrected position, not from where the fish was.
    const Engine::Vector2 target = Helpers::Math::GetPolarPosition({at.x, at.y}, angle, 100.0f, true, false);
    // The item refers to the number through a Ref but keeps the player as a plain pointer, so the
    // player has to outlive the drift. Update drops the item once it has ended.
    _smallWinTextItems.push_back(std::make_unique<SmallWinTextItem>(*object, target, player, fishId, *this));
    return nullptr;
}

// ---- registered effects

VFXBase* VFXController::PlayBonusVFX(Networking::BonusType type, const Data::VFXInfo* info,
                                     std::function<void()> completeCallback, Engine::Transform* parent,
                                     const std::any& data, Player* player)
{
    // The usual parent for the cases below. The laser is the exception: it gets the caller's
    // parent, even if null, and the general parent as two separate arguments.
    Engine::Transform* at = parent ? parent : GeneralParent();
    std::unique_ptr<VFXBase> vfx;
    switch (type) {
    case Networking::BonusType::Hammer: vfx = std::make_unique<HammerBonusVFX>(*this, info, at); break;
    case Networking::BonusType::BuffaloBonus: vfx = std::make_unique<BuffaloBonusVFX>(*this, info, at); break;
    case Networking::BonusType::ShamrockBonus: vfx = std::make_unique<ShamrockBonusVFX>(*this, info, at); break;
    case Networking::BonusType::Bomb: {
        // The pointer form of any_cast gives null for empty data or another type and does not
        // throw. A bomb without points still plays, with an empty list.
        const auto* points = std::any_cast<std::vector<Engine::Vector2>>(&data);
        vfx = std::make_unique<BombBonusVFX>(*this, info, at, points ? *points : std::vector<Engine::Vector2>{});
        break;
    }
    case Networking::BonusType::Laser:
        vfx = std::make_unique<LaserBonusVFX>(*this, info, parent, GeneralParent());
        break;
    case Networking::BonusType::Vortex:
        // The targets are passed as a pointer into the caller's `data`, so it is good only as long
        // as that object lives; data of another type arrives as null.
        vfx = std::make_unique<VortexBonusVFX>(*this, info, at, std::any_cast<VortexBonusVFX::Targets>(&data), player);
        break;
    case Networking::BonusType::Chain: {
        const auto* link = std::any_cast<ChainData>(&data);
        // A chain cannot be drawn without its link data, so nothing is created and the completion
        // callback is not called.
        if (!link) return nullptr;
        vfx = std::make_unique<ChainBonusVFX>(*this, info, at, *link);
        break;
    }
    // Bonus types without an effect here give null and do not run the completion callback, unlike
    // PlayBossDeathVFX. A caller waiting for the callback must check the result.
    default: return nullptr;
    }
    if (completeCallback) {
        // The effect is still alive while the callback runs, since finished effects are only freed
        // by a later Update.
        vfx->VFXFinishedEvent.Add([callback = std::move(completeCallback)](VFXBase*) { callback(); });
    }
    return RegisterVFX(std::move(vfx));
}

// Shakes the whole level by moving the root transform of the current one, so whatever hangs under
// it moves along.
VFXBase* VFXController::ShakeScreen(float duration, Engine::Vector3 radius)
{
    Engine::Transform* level = _context.levelTransform ? _context.levelTransform() : nullptr;
    return ShakeTransforms(duration, radius, {level});
}

VFXBase* VFXController::ShakeTransforms(float duration, Engine::Vector3 radius,
                                        const std::vector<Engine::Transform*>& transforms)
{
    // An interval of 2 gives a new random offset on every third frame, about 20 a second at 60
    // frames a second. The shake restores its targets itself, so no callback is needed for that.
    return Register<ShakeTransformsVFX>(transforms, duration, radius, std::function<void()>{}, 2, 0);
}

// At most one blink started here runs per skeleton. A second call during a blink returns the
// running one and does not restart it, so a quick series of hits neither stacks tints nor holds
// the target red.
VFXBase* VFXController::PlayBlinkVFX(Engine::SkeletonAnimation& animation)
{
    for (const auto& vfx : _vfxes) {
        if (auto* blink = dynamic_cast<BlinkObjectVFX*>(vfx.get()); blink && blink->Target() == &animation)
            return blink;
    }
    return Register<BlinkObjectVFX>(ColorTarget(animation));
}

VFXBase* VFXController::PlayBlinkVFX(Engine::SpriteRenderer& renderer)
{
    // Targets are compared by address. Finished blinks have already left this list, so a call
    // after the end of one starts a new blink.
    for (const auto& vfx : _vfxes) {
        if (auto* blink = dynamic_cast<BlinkObjectVFX*>(vfx.get()); blink && blink->Target() == &renderer) return blink;
    }
    return Register<BlinkObjectVFX>(ColorTarget(renderer));
}

// Fades are not matched against running ones as blinks are: each call registers another, and a
// fade already running on the same target is not stopped.
VFXBase* VFXController::PlayFadeVFX(Engine::SkeletonAnimation& animation, float startValue, float endValue,
                                    float duration)
{
    return Register<FadeObjectVFX>(ColorTarget(animation), startValue, endValue, duration);
}

VFXBase* VFXController::PlayFadeVFX(Engine::SpriteRenderer& renderer, float startValue, float endValue, float duration)
{
    return Register<FadeObjectVFX>(ColorTarget(renderer), startValue, endValue, duration);
}

// Plays the death show of a boss that has one and calls `callback` when it ends. For other bosses,
// and for a null one, the callback runs before this method returns and the result is null, so the
// caller's next step comes either way.
VFXBase* VFXController::PlayBossDeathVFX(IObjectBase* boss, Engine::Transform* parent, std::function<void()> callback)
{
    std::optional<Networking::BossType> type;
    // The type is read through both boss classes, as `boss` is only known by its base. If neither
    // fits, `type` stays empty and compares unequal to each boss type below.
    if (auto* sprite = dynamic_cast<InteractableObjectBoss*>(boss)) type = sprite->Type();
    if (auto* spine = dynamic_cast<InteractableObjectBossSpine*>(boss)) type = spine->Type();
    auto* skeleton = dynamic_cast<IObjectBaseSpine*>(boss);
    Engine::Transform* at = parent ? parent : GeneralParent();
    std::unique_ptr<VFXBase> show;
    if (skeleton && type == Networking::BossType::ThunderDragon)
        show = std::make_unique<ThunderDragonDemonstrationOfDeathBossSpineVFX>(*this, *skeleton, at);
    else if (skeleton && type == Networking::BossType::Phoenix)
        show = std::make_unique<PhoenixDemonstrationOfDeathBossSpineVFX>(*this, *skeleton, at);
    if (!show) {
        if (callback) callback();
        return nullptr;
    }
    VFXBase* raw = RegisterVFX(std::move(show));
    if (callback) raw->VFXFinishedEvent.Add([callback = std::move(callback)](VFXBase*) { callback(); });
    return raw;
}

// ---- banners and totals

void VFXController::PlayEndBonusAnimation(Player* player, Engine::SceneObject* bannerObject,
                                          std::function<void()> action)
{
    // The action is handed on in both cases: at once when there is no banner or engine, else after
    // 3.5 s. That delay does not depend on the banner, so the action still comes if the banner is
    // destroyed meanwhile.
    if (!bannerObject || !_context.engine) {
        if (action) action();
        return;
    }
    Engine::Transform& transform = bannerObject->GetTransform();
    // The banner slides towards the middle of the field: 70 down for a seat at the top, 70 up for
    // one at the bottom. The slide takes 1 s, and the rest of the 3.5 s is a pause.
    const float offset = player && player->IsOnTop() ? -70.0f : 70.0f;
    GameTweens(*_context.engine).DOMoveY(transform, transform.Position().y + offset, 1.0f).SetTarget(transform);
    InternalTools::DoActionDelayed(GameTweens(*_context.engine), std::move(action), 3.5f);
}

// Builds a bonus banner in a fixed order: spawn, score panel, animation helper, parent, bet
// number. Null means that the bonus has no data, no banner path or no template, and in those cases
// nothing has been changed yet.
Engine::SceneObject* VFXController::PlayBonusBannerEffectAnimation(Networking::BonusType bonusType,
                                                                   Engine::Vector3 bonusOwnerPosition, Player* owner,
                                                                   bool isHaveActiveScorePanel, bool isMultiplierBonus)
{
    using BonusType = Networking::BonusType;
    const Data::BonusInfo* info = _context.data ? _context.data->GetBonusInfoByType(bonusType) : nullptr;
    if (!info) return nullptr;
    // Four bonuses have a banner art of their own for the powered-up form. A multiplier banner
    // takes the simple art even for these: MermaidBonus with `isMultiplierBonus` set uses
    // bannerPrefabSimple.
    const bool powerUp =
        !isMultiplierBonus && (bonusType == BonusType::PhoenixBonus || bonusType == BonusType::ThunderDragonBonus ||
                               bonusType == BonusType::MermaidBonus || bonusType == BonusType::EmperorCrabsBonus);
    const std::string& path = powerUp ? info->bannerPrefabPowerUp : info->bannerPrefabSimple;
    if (path.empty()) return nullptr;
    const Engine::SceneObject* original = _context.templateByPath ? _context.templateByPath(path) : nullptr;
    if (!original) return nullptr;
    Engine::SceneObject* banner = SpawnVFXObject(*original, nullptr);
    if (!banner) return nullptr;
    Engine::Transform* textPivot = banner->GetTransform().Find("Container/Text_Pivot");
    if (isHaveActiveScorePanel && owner) {
        Engine::Transform* score = banner->GetTransform().Find("Score_Container");
        if (score) {
            // The score panel is part of the banner but stands at the seat, so it is moved to the
            // player's own pivot apart from the rest.
            if (Engine::Transform* pivot = owner->WinScorePivot()) score->SetPosition(pivot->Position());
        }
        // Makes this panel the seat's current one; without a Score_Container in the template the
        // seat's entry is set to null. Only a firestorm resets the running total.
        SetScoreBanner(owner->Id(), score ? &score->GetSceneObject() : nullptr, bonusType == BonusType::Firestorm);
    }
    // There is one helper for the whole controller, so a new banner takes the place of the
    // previous banner's helper.
    _bannerAnimationHelpre = BannerAnimationHelper::Create(*this, banner, bonusType, owner, info, isMultiplierBonus,
                                                           bonusOwnerPosition, isHaveActiveScorePanel);
    // Done before the bet is placed, because the code below reads the pivot's position, which has
    // to be that of the banner under its final parent.
    if (Engine::Transform* parent = GeneralParent()) banner->GetTransform().SetParent(parent, true);
    if (!isMultiplierBonus && owner) {
        const Engine::Vector3 at = textPivot ? textPivot->Position() : banner->GetTransform().Position();
        // The bet has no time limit of its own. Put on the plate below, it moves with the banner
        // and goes when the banner is destroyed.
        Engine::SceneObject* bet =
            Show3DNumber(Helpers::Math::TruncatedEntries(owner->GetBetValue()), "SilverNumbersForBanners", at, -1.0f,
                         false, ObjectSorting::SortingLayer::Layer2, 7);
        if (bet) {
            if (SpriteRendererBasedText* text = TextOf(bet)) text->isCentering = true;
            if (textPivot) PutOnPlate(*bet, *textPivot);
        }
    } else if (textPivot) {
        // A multiplier's banner carries no bet: the place for it (its tag) stays hidden.
        textPivot->GetSceneObject().SetActive(false);
    }
    return banner;
}

// Shows the weapon won: it hops up, sinks, flies to the owner's seat and shrinks away, about 3.8 s
// in all. The object is returned at once, while the tweens are still to run.
Engine::SceneObject* VFXController::PlayWeaponPreviewEffectAnimation(Bonus& bonus, Player* owner, bool isDestroy)
{
    const Data::BonusInfo* info = _context.data ? _context.data->GetBonusInfoByType(bonus.Type) : nullptr;
    if (!info) {
        Test::TestHelper::Log("Bonus info not found " + std::string(Networking::EnumName(bonus.Type)) +
                                  " to spawn bonus banner",
                              Common::Enumerators::LoggingLevelType::Error);
        return nullptr;
    }
    IObjectBase* from = bonus.Owner();
    // A bonus without an owning object starts from the origin.
    Engine::SceneObject* preview = SpawnAt("Prefabs/Gameplay/VFX/AtlasBasedImage_BonusBanner", nullptr,
                                           from ? from->WorldPosition() : Engine::Vector3{});
    if (!preview || !_context.engine) return preview;
    Engine::Transform& t = preview->GetTransform();
    t.SetLocalScale({info->weaponScale, info->weaponScale, info->weaponScale});
    if (Engine::Transform* model = t.Find("Container/Model")) {
        // The prefab is shared by all weapons, so its picture is put in here by sprite name.
        if (auto* renderer = model->GetSceneObject().GetComponent<Engine::SpriteRenderer>())
            renderer->SetSprite(_context.engine->Render().SpriteByName(info->weaponPreview));
    }
    auto& tweens = GameTweens(*_context.engine);
    const Engine::Vector3 start = t.Position();
    const Engine::Ref<Engine::SceneObject> ref(preview);
    const Engine::Ref<Engine::SceneObject> seat(owner ? owner->SelfObject() : nullptr);
    // Both heights are measured from the start, not from each other: from y = 500 the preview
    // rises to 650 and then sinks to 400.
    tweens.Sequence()
        .Append(tweens.DOMoveY(t, start.y + 150.0f, 0.5f))
        .Append(tweens.DOMoveY(t, start.y - 100.0f, 0.8f))
        .AppendCallback([this, ref, seat, isDestroy] {
            // The second half is built here and not appended above, because its goal depends on
            // where the seat is now. If the seat is gone, the preview stays where it is and
            // shrinks there.
            Engine::SceneObject* o = ref.Get();
            if (!o) return;
            auto& later = GameTweens(*_context.engine);
            Engine::Transform& moving = o->GetTransform();
            // Where the seat is at that moment, 100 above it.
            Engine::Vector3 to = moving.Position();
            if (Engine::SceneObject* s = seat.Get())
                to = s->GetTransform().Position() + Engine::Vector3{0.0f, 100.0f, 0.0f};
            later.Sequence()
                .Append(later.DOMove(moving, to, 1.5f))
                .Append(later.DOScale(moving, 0.0f, 1.0f))
                .AppendCallback([ref, isDestroy] {
                    // With `isDestroy` off, the object stays in the scene at scale 0 and the
                    // caller has to remove it.
                    if (Engine::SceneObject* gone = ref.Get(); gone && isDestroy) Engine::Destroy(*gone);
                })
                .SetTarget(moving);
        })
        .SetTarget(t);
    return preview;
}

// Spawns the banner under no parent, leaves it up for 6 s, fades its picture over 0.5 s and then
// destroys it, 6.5 s after it came.
void VFXController::PlayWhaleKingBanner(Player* player)
{
    const Data::BonusInfo* info =
        _context.data ? _context.data->GetBonusInfoByType(Networking::BonusType::Whale) : nullptr;
    Engine::SceneObject* banner =
        SpawnVFXObject("Prefabs/Gameplay/VFX/Bonuses/Simple/AtlasBasedImage_WhaleBonus", nullptr);
    if (!banner || !_context.engine) return;
    _bannerAnimationHelpre =
        BannerAnimationHelper::Create(*this, banner, Networking::BonusType::Whale, player, info, false, {}, false);
    const Engine::Ref<Engine::SceneObject> ref(banner);
    InternalTools::DoActionDelayed(
        GameTweens(*_context.engine),
        [this, ref] {
            Engine::SceneObject* o = ref.Get();
            Engine::Transform* model = o ? o->GetTransform().Find("Container/Model") : nullptr;
            auto* renderer = model ? model->GetSceneObject().GetComponent<Engine::SpriteRenderer>() : nullptr;
            // Without a picture there is nothing to fade, so the banner is destroyed straight
            // away.
            if (!renderer) {
                if (o) Engine::Destroy(*o);
                return;
            }
            // The tween reads and writes the colour through Refs, as the banner may go during the
            // fade; the getter then answers white so that the tween still has a value to work
            // with.
            GameTweens(*_context.engine)
                .DOFade([ref = Engine::Ref<Engine::SpriteRenderer>(
                             *renderer)] { return ref.Get() ? ref->color : Engine::Color::White(); },
                        [ref = Engine::Ref<Engine::SpriteRenderer>(*renderer)](Engine::Color c) {
                            if (Engine::SpriteRenderer* r = ref.Get()) r->color = c;
                        },
                        0.0f, 0.5f)
                .OnComplete([ref] {
                    if (Engine::SceneObject* gone = ref.Get()) Engine::Destroy(*gone);
                });
        },
        6.0f);
}

void VFXController::BonusBannerDisappear(Engine::SceneObject* banerObject)
{
    if (banerObject) Engine::Destroy(*banerObject);
}

// The controller owns the fader and the caller borrows it. Each one is allocated separately, so
// adding more does not move it, but it is freed by the first Update pass after its object is gone
// and by ResetAll; the pointer must not be used after that.
Tuzmerel::Helpers::AlphaColorControl* VFXController::SpriteFader(Engine::SceneObject& object, int steps)
{
    if (!_context.engine) return nullptr;
    _faders.emplace_back(object, std::make_unique<Tuzmerel::Helpers::AlphaColorControl>(
                                     GameTweens(*_context.engine), object, false,
                                     Tuzmerel::Helpers::ColorCollection::SpriteRenderersOnly, steps));
    return _faders.back().second.get();
}

// Without an object or an engine there is no fader and nothing happens, so the object stays.
// Otherwise it is destroyed once the fade reports its end.
void VFXController::FadeOutAndDestroy(Engine::SceneObject* object)
{
    Tuzmerel::Helpers::AlphaColorControl* fader = object ? SpriteFader(*object, 10) : nullptr;
    if (!fader) return;
    fader->Hide([this, ref = Engine::Ref<Engine::SceneObject>(object)] { BonusBannerDisappear(ref.Get()); });
}

void VFXController::SpawnTotalWinObject(Player* owner, double totalWin, std::optional<double> multiplier)
{
    // A multiplier of 0 or less divides nothing: the total is shown as it is.
    if (multiplier && *multiplier <= 0.0) multiplier.reset();
    // The plaque takes its place from the seat's bonus banner, and from the origin when there is
    // none.
    Engine::Transform* banner = owner ? owner->BonusBannerTransform() : nullptr;
    Engine::SceneObject* plaque = SpawnVFXObject("Prefabs/Gameplay/VFX/AtlasBasedImage_WonAfterBonus", GeneralParent());
    if (!plaque || !_context.engine) return;
    Engine::Transform& transform = plaque->GetTransform();
    Engine::Vector3 at = banner ? banner->Position() : Engine::Vector3{};
    // For a seat at the top the plaque hangs 120 below the banner.
    if (owner && owner->IsOnTop()) at = {at.x, at.y - 120.0f, 0.0f};
    transform.SetPosition(at);
    // The amount shown first is the win before the multiplier. A total of 1000 with a multiplier
    // of 5 counts from 0 to 200, and after 3.5 s goes on from 200 to 1000.
    const double first = totalWin / (multiplier ? *multiplier : 1.0);
    Engine::Transform* pivot = transform.Find("Container/Text_Pivot");
    Engine::SceneObject* number =
        Show3DNumber(Helpers::Math::TruncatedEntries(first), "ScoreWinNumbers", pivot ? pivot->Position() : at, -1.0f,
                     true, ObjectSorting::SortingLayer::Layer5, 10);
    if (number && pivot) PutOnPlate(*number, *pivot);
    if (Engine::Transform* model = transform.Find("Container/Model")) {
        const Engine::Vector3 m = model->Position();
        // Shifts the picture 140 to the left, while the number stays on its pivot.
        model->SetPosition({m.x - 140.0f, m.y, 0.0f});
    }
    auto& tweens = GameTweens(*_context.engine);
    // Without a multiplier above 1 the first count is the last, and no second one is set up. With
    // one, the first count of 1.5 s is done well before the second begins at 3.5 s.
    if (multiplier && *multiplier > 1.0) {
        InternalTools::DoActionDelayed(
            tweens,
            [ref = Engine::Ref<Engine::SceneObject>(number), first, totalWin] {
                if (SpriteRendererBasedText* text = TextOf(ref.Get()))
                    text->SetText(Helpers::Math::TruncatedEntries(totalWin), true, {}, 1.5f,
                                  Helpers::Math::TruncatedEntries(first));
            },
            3.5f);
    }
    // Sways up and down by 40 without end. With endless loops and auto kill off it never stops by
    // itself, so the last delayed action below has to kill it.
    Engine::Tween loop = tweens.DOMoveY(transform, transform.Position().y + 40.0f, 1.0f)
                             .SetEase(Engine::Ease::Linear)
                             .SetLoops(-1, Engine::LoopType::Yoyo)
                             .SetAutoKill(false)
                             .SetTarget(transform);
    // Shared by the two delayed actions, so the later one can free the fader for both. It is kept
    // out of the controller's own list, so neither Update nor ResetAll frees it.
    auto fader = std::make_shared<std::unique_ptr<Tuzmerel::Helpers::AlphaColorControl>>(
        std::make_unique<Tuzmerel::Helpers::AlphaColorControl>(
            tweens, *plaque, false, Tuzmerel::Helpers::ColorCollection::SpriteRenderersOnly, 10));
    const Engine::Ref<Engine::SceneObject> ref(plaque);
    InternalTools::DoActionDelayed(
        tweens,
        [ref, fader] {
            if (ref.Get() && *fader) (*fader)->Hide();
        },
        8.0f);
    // Comes 0.3 s after the fade out has begun. The sway and the fader both work on the plaque, so
    // they are ended before it is destroyed.
    InternalTools::DoActionDelayed(
        tweens,
        [ref, fader, loop] {
            loop.Kill();
            fader->reset();
            if (Engine::SceneObject* o = ref.Get()) Engine::Destroy(*o);
        },
        8.3f);
}

void VFXController::SpawnRocketTotalWinObject(Player* owner, double totalWin)
{
    PlaySound("FirestormTitle1");
    Engine::Transform* banner = owner ? owner->BonusBannerTransform() : nullptr;
    const Engine::Vector3 anchor = banner ? banner->Position() : Engine::Vector3{};
    // The plaque stands 50 below the banner for any seat, unlike SpawnTotalWinObject, which lowers
    // it for top seats alone.
    Engine::SceneObject* plaque =
        SpawnAt("Prefabs/Gameplay/VFX/AtlasBasedImage_WonAfterRockets", nullptr, {anchor.x, anchor.y - 50.0f, 0.0f});
    if (!plaque || !_context.engine) return;
    Engine::Transform& transform = plaque->GetTransform();
    Engine::Transform* pivot = transform.Find("Container/Text_Pivot");
    Engine::SceneObject* number = Show3DNumber(Helpers::Math::TruncatedEntries(totalWin), "ScoreWinNumbers",
                                               pivot ? pivot->Position() : transform.Position(), -1.0f, false,
                                               ObjectSorting::SortingLayer::Layer5, 12);
    if (number) {
        if (pivot) PutOnPlate(*number, *pivot);
        if (SpriteRendererBasedText* text = TextOf(number)) text->isCentering = true;
    }
    auto& tweens = GameTweens(*_context.engine);
    // Created after the number has been put on the plate, so the number is already part of the
    // plaque when the fader is set up.
    Tuzmerel::Helpers::AlphaColorControl* fader = SpriteFader(*plaque, 10);
    // Counts the characters of the amount, the decimal point included, to choose how far apart the
    // two end pieces go: 7 gives 56, 1500 gives 205, 12.5 also gives 205, and six characters or
    // more give 280.
    const std::size_t n = DecimalText(totalWin).size();
    const float d = n == 1 ? 56.0f : n == 2 ? 112.0f : n == 3 ? 152.0f : n == 4 ? 205.0f : n == 5 ? 240.0f : 280.0f;
    // Model_0 goes left and Model_1 right by the same distance, so the plaque widens evenly around
    // the number.
    for (const auto& [path, sign] : {std::pair{"Container/Model_0", -1.0f}, std::pair{"Container/Model_1", 1.0f}}) {
        if (Engine::Transform* model = transform.Find(path)) {
            const Engine::Vector3 m = model->Position();
            model->SetPosition({m.x + sign * d, m.y, 0.0f});
        }
    }
    if (!fader) return;
    // Starts invisible, fades in at 0.5 s and begins to fade out at 3 s; the plaque is destroyed
    // when that fade reports its end.
    fader->HideAbruptly();
    const Engine::Ref<Engine::SceneObject> ref(plaque);
    InternalTools::DoActionDelayed(
        tweens,
        [ref, fader] {
            if (ref.Get()) fader->Show();
        },
        0.5f);
    InternalTools::DoActionDelayed(
        tweens,
        [ref, fader] {
            if (!ref.Get()) return;
            fader->Hide([ref] {
                if (Engine::SceneObject* o = ref.Get()) Engine::Destroy(*o);
            });
        },
        3.0f);
}

// ---- firestorm

void VFXController::SetScoreBanner(int playerId, Engine::SceneObject* scoreContainer, bool isFirestorm)
{
    // Any banner with a score panel takes the seat's score container over; only a firestorm
    // banner brings a countdown and a running total of its own, so another bonus the seat
    // opens meanwhile leaves its firestorm's counting on.
    FirestormBanner& banner = _firestormBanners[playerId];
    // Clears both running totals and the old references, so a new firestorm counts from 0 and not
    // from where the seat's last one ended.
    if (isFirestorm) banner = {};
    banner.winScoreBanner = scoreContainer;
    if (!scoreContainer || !isFirestorm) return;
    Engine::Transform& container = scoreContainer->GetTransform();
    if (Engine::Transform* pivot = container.Find("Text_Pivot")) {
        // Starts the running total at 0 with no time limit. UpdateBonusWinValue later writes into
        // this same text, so the entry keeps a Ref to it.
        Engine::SceneObject* text = Show3DNumber(0, "WinValueBonusAction", pivot->Position(), -1.0f, false,
                                                 ObjectSorting::SortingLayer::Layer2, 8);
        if (text) {
            PutOnPlate(*text, *pivot);
            banner.activeBonusScoreBasedText = text;
        }
    }
    // The countdown text is part of the banner's template, so it is only looked up here;
    // ShowCountdown writes to it.
    if (Engine::Transform* countdown = container.Find("CountDown_Text"))
        banner.firestormCountdownTimer = &countdown->GetSceneObject();
}

// Does nothing for a seat without an entry, or when the countdown has gone with its banner. The
// search adds no entry, as indexing the map would.
void VFXController::ShowCountdown(int playerId, const std::string& text)
{
    auto found = _firestormBanners.find(playerId);
    if (found == _firestormBanners.end()) return;
    if (SpriteRendererBasedText* countdown = TextOf(found->second.firestormCountdownTimer.Get()))
        countdown->SetText(text);
}

void VFXController::UpdateCountdownFireStorm(int playerId, std::chrono::duration<double> time, bool theEnd)
{
    // The seconds part of the time and its hundredths.
    const double total = std::max(0.0, time.count());
    // The small addition makes up for binary rounding: 0.29 s times 100 is 28.999999999999996,
    // which would otherwise be cut to 28.
    const auto hundredths = static_cast<long long>(std::floor(total * 100.0 + 1e-6));
    // Whole minutes are dropped: 75.5 s shows as 15.50. Both parts thus have at most two digits,
    // and the text fits its buffer easily.
    const long long seconds = (hundredths / 100) % 60;
    char text[16];
    std::snprintf(text, sizeof text, "%02lld.%02lld", seconds, hundredths % 100);
    ShowCountdown(playerId, text);
    // The end shows zero whatever time was passed in, so a last update that comes slightly early
    // leaves no remainder standing.
    if (theEnd) ShowCountdown(playerId, "00.00");
}

void VFXController::UpdateCountdownFireStorm(int playerId, const std::string&) { ShowCountdown(playerId, "30.00"); }

// Despite its name, `totalWin` is one more win to add, not the sum so far. Calls with 50 and then
// 30 leave a total of 80, and the second one counts from 50 to 80.
void VFXController::UpdateBonusWinValue(int playerId, double totalWin, double, float duration, bool isCounterAnimatio)
{
    // Indexing creates the seat's entry if needed, so wins are added up even while no text is
    // there to show them.
    FirestormBanner& banner = _firestormBanners[playerId];
    banner.currentFirestormWin += totalWin;
    if (SpriteRendererBasedText* text = TextOf(banner.activeBonusScoreBasedText.Get())) {
        text->SetText(Helpers::Math::TruncatedEntries(banner.currentFirestormWin), isCounterAnimatio, {}, duration,
                      Helpers::Math::TruncatedEntries(banner.tempFirestormWin));
    }
    // Remembers what is now shown as the starting point of the next count. It has to come after
    // SetText, which still needs the previous value.
    banner.tempFirestormWin = banner.currentFirestormWin;
}

void VFXController::UpdateFirestormMultiplierSprite(int playerId, const std::string& sprite)
{
    // Each step may be missing, from the seat's entry to the icon's renderer; the picture is then
    // left unchanged.
    auto found = _firestormBanners.find(playerId);
    Engine::SceneObject* banner = found == _firestormBanners.end() ? nullptr : found->second.winScoreBanner.Get();
    Engine::Transform* icon = banner ? banner->GetTransform().Find("ActivePanelIcon") : nullptr;
    auto* renderer = icon ? icon->GetSceneObject().GetComponent<Engine::SpriteRenderer>() : nullptr;
    if (renderer && _context.engine) renderer->SetSprite(_context.engine->Render().SpriteByName(sprite));
}

void VFXController::PlayFirestormVisualEffects(bool isMultiplier, Engine::Transform& playerPos, bool playerIsOnTop,
                                               int amount)
{
    if (!_context.engine) return;
    // The icons reach the seat long after this call, so the seat is held by Ref and not through
    // `playerPos`.
    const Engine::Ref<Engine::SceneObject> seat(playerPos.GetSceneObject());
    for (int i = 0; i < amount; ++i) {
        // The icons stand in a row, 25 apart, starting at the seat's x, at one of two fixed
        // heights depending on the side the seat is on.
        const Engine::Vector3 start{playerPos.Position().x + 25.0f * static_cast<float>(i),
                                    playerIsOnTop ? 650.0f : 500.0f, 0.0f};
        Engine::SceneObject* icon =
            SpawnAt(isMultiplier ? "Prefabs/UI/UIObjects/Firestrom_Multiplier" : "Prefabs/UI/UIObjects/Firestrom_Time",
                    nullptr, start);
        if (!icon) continue;
        InternalTools::DoActionDelayed(
            GameTweens(*_context.engine),
            [this, ref = Engine::Ref<Engine::SceneObject>(icon), seat, start] {
                Engine::SceneObject* o = ref.Get();
                if (!o) return;
                auto& tweens = GameTweens(*_context.engine);
                Engine::Transform& t = o->GetTransform();
                // The icon already stands at `start`, so this move serves as a pause of 1 s before
                // the flight to the seat.
                tweens.DOMove(t, start, 1.0f).SetTarget(t).OnComplete([this, ref, seat] {
                    Engine::SceneObject* flying = ref.Get();
                    if (!flying) return;
                    Engine::Transform& moving = flying->GetTransform();
                    // The seat's place is read when the flight begins. With the seat gone the icon
                    // stays put for that second and is then destroyed as usual.
                    const Engine::Vector3 to = seat.Get() ? seat->GetTransform().Position() : moving.Position();
                    GameTweens(*_context.engine).DOMove(moving, to, 1.0f).SetTarget(moving).OnComplete([ref] {
                        if (Engine::SceneObject* gone = ref.Get()) Engine::Destroy(*gone);
                    });
                });
            },
            0.1f * static_cast<float>(i));
    }
}

// ---- coins and hits

void VFXController::PlayHitEffectAnimation(Engine::Vector2 worldPosition, bool rocketEffect, bool, float effectScale)
{
    const Weapon* weapon = _context.localWeapon ? _context.localWeapon() : nullptr;
    // Empty when there is no local weapon, and then neither weapon test below holds; a rocket hit
    // still flashes.
    const auto type = weapon ? std::optional(weapon->Type()) : std::nullopt;
    const auto flash = [&](const char* path) {
        Engine::SceneObject* hit = SpawnVFXObject(path, GeneralParent());
        if (!hit) return;
        hit->GetTransform().SetLocalScale({effectScale, effectScale, effectScale});
        hit->GetTransform().SetPosition({worldPosition.x, worldPosition.y, 0.0f});
        DestroyAtLoopPoint(*hit);
    };
    // The two tests are independent: a rocket hit while the local weapon is the firestorm gun
    // shows both flashes, and another weapon without a rocket shows none.
    if (type == Networking::WeaponType::Cannon || rocketEffect) flash("Prefabs/Gameplay/VFX/HitEffect");
    if (type == Networking::WeaponType::Firestorm) flash("Prefabs/Gameplay/VFX/FirestormHitEffect");
}

// Returns the burst's animation so that the caller can follow it. With `destroyManually` the
// caller must also remove the burst; otherwise it goes at its loop point, and the pointer should
// not be kept beyond that. Null can also mean a burst without a sequence.
Tuzmerel::Helpers::AnimationSequence* VFXController::PlayCoinBurst(Engine::Vector3 worldPosition, bool destroyManually,
                                                                   std::string_view prefabPath)
{
    Engine::SceneObject* burst = SpawnAt(prefabPath, nullptr, worldPosition);
    if (!burst) return nullptr;
    if (!destroyManually) DestroyAtLoopPoint(*burst);
    return burst->GetComponentInChildren<Tuzmerel::Helpers::AnimationSequence>(true);
}

Tuzmerel::Helpers::AnimationSequence* VFXController::PlayShamrockCoinBurst(Engine::Vector3 worldPosition,
                                                                           bool destroyManually)
{
    return PlayCoinBurst(worldPosition, destroyManually, "Prefabs/Gameplay/VFX/CoinBurstShamrockCatch");
}

void VFXController::PlayCoinAnimation(Engine::Vector3 worldPosition, Engine::Transform& player)
{
    Engine::SceneObject* coin = SpawnAt("Prefabs/Gameplay/VFX/CoinPrefab", nullptr, worldPosition);
    if (!coin || !_context.engine) return;
    auto& tweens = GameTweens(*_context.engine);
    Engine::Transform& t = coin->GetTransform();
    const Engine::Ref<Engine::SceneObject> ref(coin), seat(player.GetSceneObject());
    // The coin jumps 156 up in 0.3 s, drops back with a bounce in 0.4 s and then flies to the seat
    // in 0.4 s, 1.1 s altogether.
    tweens.Sequence()
        .Append(tweens.DOMoveY(t, worldPosition.y + 156.0f, 0.3f))
        .Append(tweens.DOMoveY(t, worldPosition.y, 0.4f).SetEase(Engine::Ease::OutBounce))
        .AppendCallback([this, ref, seat] {
            Engine::SceneObject* o = ref.Get();
            if (!o) return;
            Engine::Transform& moving = o->GetTransform();
            // Read after the bounce, so the coin heads for where the seat is then; without a seat
            // it ends where it landed.
            const Engine::Vector3 to = seat.Get() ? seat->GetTransform().Position() : moving.Position();
            GameTweens(*_context.engine).DOMove(moving, to, 0.4f).SetTarget(moving).OnComplete([ref] {
                if (Engine::SceneObject* gone = ref.Get()) Engine::Destroy(*gone);
            });
        })
        .SetTarget(t);
}

void VFXController::CoinFountain(Engine::Vector3 worldPosition, Engine::Transform* player, int coinCount)
{
    // The sound plays even when there is no player to send coins to.
    PlaySound("MediumCoinsAnimation");
    if (!player || !_context.engine) return;
    const Engine::Ref<Engine::SceneObject> seat(player->GetSceneObject());
    for (int i = 1; i <= coinCount; ++i) {
        // Each coin's place, within 72 to either side, is drawn now and not when the coin appears.
        // A count of 0 or less gives no coins.
        const float x = _context.engine->Random().Range(worldPosition.x - 72.0f, worldPosition.x + 72.0f);
        InternalTools::DoActionDelayed(
            GameTweens(*_context.engine),
            [this, seat, from = Engine::Vector3{x, worldPosition.y, worldPosition.z}] {
                // The coins start 0.1 s apart, the first after 0.1 s: ten coins take 1 s to
                // appear, and the last arrives about 2.1 s after the call. Coins due after the
                // seat has gone are left out.
                if (Engine::SceneObject* s = seat.Get()) PlayCoinAnimation(from, s->GetTransform());
            },
            0.1f * static_cast<float>(i));
    }
}

// ---- fixed templates

void VFXController::PlayBossCoinBurst(Engine::Vector3 worldPosition)
{
    // Removed after a fixed 4 s and not at a loop point, so it does not depend on a sequence in
    // the prefab.
    if (Engine::SceneObject* burst = SpawnAt("Prefabs/Gameplay/VFX/BossCoinBurst", nullptr, worldPosition))
        DestroyLater(*burst, 4.0f);
}

void VFXController::WhaleKingDeathAnimation(Engine::Vector3 worldPosition)
{
    if (Engine::SceneObject* burst = SpawnAt("Prefabs/Gameplay/VFX/WhaleKingCoinBurstVFX", nullptr, worldPosition))
        DestroyAtLoopPoint(*burst);
}

Engine::SceneObject* VFXController::PlayBossExplosionVFX(Engine::Vector3 position, Engine::Transform* parent)
{
    Engine::SceneObject* explosion = SpawnAt("Prefabs/Gameplay/Bonuses/Phoenix/BossCoinExplo", parent, position);
    // The explosion's art ends it with its own animation event.
    if (auto* relay = explosion ? explosion->GetComponentInChildren<OnBehaviourHandler>(true) : nullptr) {
        // Without such a relay in the prefab nothing here removes the explosion, and the returned
        // object is the caller's to destroy.
        relay->OnAnimationsEvent.Add([ref = Engine::Ref<Engine::SceneObject>(explosion)] {
            if (Engine::SceneObject* o = ref.Get(); o && !o->IsDestroyed()) Engine::Destroy(*o);
        });
    }
    return explosion;
}

void VFXController::PlayShamrockFlowersVFX(Engine::Vector3 position, Engine::Transform* parent)
{
    SpawnAt("Prefabs/Gameplay/VFX/FlowerVFX", parent, position);
}

void VFXController::PlayShamrockBurstFlowersVFX(Engine::Vector3 position)
{
    SpawnAt("Prefabs/Gameplay/VFX/FlowerBurstVFX", nullptr, position);
}

void VFXController::PlayShamrockCastVFX(Engine::Vector3 position)
{
    SpawnAt("Prefabs/Gameplay/VFX/ShamrockCastCircleVFX", nullptr, position);
}

Engine::SceneObject* VFXController::PlayShamrockSmokeVFX(Engine::Vector3 position, Engine::Transform* parent)
{
    // Nothing here ends the smoke, so the object is returned for the caller to remove.
    return SpawnAt("Prefabs/Gameplay/VFX/SmokeVFX", parent, position);
}

Engine::SceneObject* VFXController::PlayBuffaloSmokeVFX(Engine::Vector3 position)
{
    return SpawnAt("Prefabs/Gameplay/VFX/SmokeVFXBuffalo", nullptr, position);
}

// Plays any set of sprite frames on one common prefab, so an effect made of frames alone needs no
// template of its own.
Engine::SceneObject* VFXController::SpawnEffectAnimation(const Data::SpriteAnimationInfo& info,
                                                         Engine::Vector3 position, Engine::Vector3 eulerAngles,
                                                         Engine::Vector3 scale, unsigned sortingOrder, bool isDestroy)
{
    Engine::SceneObject* effect = SpawnAt("Prefabs/Gameplay/VFX/AtlasBasedImage_Effect", nullptr, position);
    if (!effect || !_context.engine) return effect;
    Engine::Transform& t = effect->GetTransform();
    t.SetEulerAngles(eulerAngles);
    t.SetLocalScale(scale);
    Engine::Transform* model = t.Find("Container/Model");
    auto* sequence = model ? model->GetSceneObject().GetComponent<Tuzmerel::Helpers::AnimationSequence>() : nullptr;
    if (sequence) {
        Data::PlaySpriteFrames(*_context.engine, *sequence, info);
        // Applies only when the model has a sequence, since the loop point is what ends the
        // effect. With `isDestroy` off the caller removes it.
        if (isDestroy) DestroyAtLoopPoint(*effect);
    }
    // An order of 0 means that the prefab's own sorting is kept, so 0 cannot be asked for as a
    // real order.
    if (sortingOrder != 0 && model) {
        if (auto* sorting = model->GetSceneObject().GetComponent<ObjectSorting>()) sorting->sortingOrder = sortingOrder;
    }
    return effect;
}

void VFXController::PlayShamrockMoneyRainVFX()
{
    Engine::SceneObject* rain = SpawnVFXObject("Prefabs/Gameplay/VFX/MoneyRainVFX", GeneralParent());
    if (!rain) return;
    // The depth of the template is kept and only x and y are set. At y = 1663 the rain starts well
    // above a field 1080 high.
    const float z = rain->GetTransform().Position().z;
    rain->GetTransform().SetPosition({1000.0f, 1663.0f, z});
}

} // namespace Quastrodel::Tuzmerel::Gameplay
