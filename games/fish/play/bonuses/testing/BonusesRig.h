/*
 * Ties a BonusesController to the objects and effects rigs through a BonusesContext made of
 * pointers and lambdas. The constructor fills the bonus records, templates and seat pivots first,
 * then binds the controller and tells it that gameplay has started. A test then sends messages
 * with Server or Create, moves time with Frame or Run, and looks at the spawned effects, the taps
 * and the press count.
 */
#pragma once

// The bonus controller with the objects and the effects on one hand-stepped engine; the
// server's messages are raised by hand, seats 1 (local, bottom) and 3 (top) take part.

#include "games/fish/play/bonuses/BonusesController.h"
#include "games/fish/shell/helpers/OnBehaviourHandler.h"
#include "games/fish/play/effects/testing/EffectsRig.h"
#include "games/fish/play/objects/testing/ObjectsRig.h"
#include "games/fish/shell/net/GameEvent.h"
#include "games/fish/shell/net/NetworkController.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>

namespace Quastrodel::Tuzmerel::Gameplay::Testing {

// The context's lambdas capture this rig's address, so it must stay where it was built; a copy
// would still answer from the old one.
struct BonusesRig {
    static constexpr float FRAME = 1.0f / 60.0f;
    static constexpr float SIMPLE_Y = 300.0f;
    static constexpr float TOP_SIMPLE_Y = 800.0f;
    static constexpr float POWER_UP_Y = 400.0f;
    static constexpr const char* BOMB = "Prefabs/Bonuses/Bomb";
    static constexpr const char* HAMMER = "Prefabs/Bonuses/Hammer";
    // The seats' banner points.
    static constexpr float BOTTOM_BANNER_Y = 120.0f;
    // 960 is 120 below 1080, as the bottom banner's 120 is 120 above 0; the constructor's pivots
    // use the same distance.
    static constexpr float TOP_BANNER_Y = 960.0f;

    BonusesRig()
    {
        // Only the bomb and the hammer get a view of their own here; the other kinds have just the
        // banner data. The effects go into `info` before the push, because the list keeps a copy.
        for (auto type :
             {Networking::BonusType::BossKillAll, Networking::BonusType::CrocodileBonus,
              Networking::BonusType::FireDragonBonus, Networking::BonusType::Bomb, Networking::BonusType::Hammer,
              Networking::BonusType::ThunderDragonBonus, Networking::BonusType::Vortex}) {
            Data::BonusInfo info = BannerInfo(type);
            if (type == Networking::BonusType::Bomb) info.effects.push_back({Data::VFXInfo::VFXType::Default, BOMB});
            if (type == Networking::BonusType::Hammer)
                info.effects.push_back({Data::VFXInfo::VFXType::Default, HAMMER});
            effects.data.bonuses.push_back(info);
        }
        BuildBombAndHammer();
        effects.Template("Prefabs/Banners/Simple",
                         {"Container/Text_Pivot", "Container/Model", "Score_Container/Text_Pivot"});
        effects.templates["Prefabs/Banners/Simple"]
            ->GetTransform()
            .Find("Container/Model")
            ->GetSceneObject()
            .AddComponent<Engine::SpriteRenderer>();

        // Each seat's banner point lies 120 above (or, on top, below) the seat.
        for (SeatRig* seat : {effects.local.get(), effects.other.get()}) {
            Engine::Transform* container = seat->seat->GetTransform().Find("Container");
            Engine::SceneObject& pivot = seat->Add(container->GetSceneObject(), "BonusBanner_Pivot");
            pivot.GetTransform().SetLocalPosition({0.0f, seat->player->IsOnTop() ? -120.0f : 120.0f, 0.0f});
        }

        BonusesContext context;
        context.engine = &objects.engine;
        context.vfx = &effects.vfx;
        context.events = &events;
        context.findObject = [this](std::int64_t id, std::int64_t layer) {
            return objects.controller.FindIObject(id, layer);
        };
        context.findBoss = [this](std::int64_t id) -> IObjectBase* { return objects.controller.FindIObjectBoss(id); };
        // Ids other than 1 and 3 give null, which lets a test play the case of a seat that isn't
        // there.
        context.playerById = [this](int id) -> Player* {
            if (id == 1) return effects.local->player.get();
            if (id == 3) return effects.other->player.get();
            return nullptr;
        };
        context.isGameplayStarted = [] { return true; };
        // Handles count up from 0 and are not used again, so a late unregister can't remove a
        // newer tap. Erasing a handle that is already gone does nothing.
        context.registerTap = [this](std::function<void()> press) {
            taps[nextTap] = std::move(press);
            return nextTap++;
        };
        context.unregisterTap = [this](int handle) { taps.erase(handle); };
        context.sendFortuneWheelPressed = [this] { ++wheelPresses; };
        bonuses.Init(std::move(context));
        bonuses.GameplayStartedEventHandler();
    }

    // A bonus kind's record with the banners' template and offsets.
    static Data::BonusInfo BannerInfo(Networking::BonusType type)
    {
        // The power-up heights mirror each other in 1080: 400 for a bottom seat gives 1080 - 400 =
        // 680 for a top one. The simple heights are set apart, 300 and 800, so a test can tell the
        // four cases from one another.
        Data::BonusInfo info;
        info.bonusType = type;
        info.bannerPrefabSimple = "Prefabs/Banners/Simple";
        info.bannerPrefabPowerUp = "Prefabs/Banners/Simple";
        info.bottomBannerYoffsetPowerUp = POWER_UP_Y;
        info.topBannerYoffsetPowerUp = 1080.0f - POWER_UP_Y;
        info.bottomBannerYoffsetSimle = SIMPLE_Y;
        info.topBannerYoffsetSimle = TOP_SIMPLE_Y;
        return info;
    }

    // The bomb's crab with its counter, range ring and explosion; the hammer with its relays.
    void BuildBombAndHammer()
    {
        // The template has to be built before the Find calls below, whose results are dereferenced
        // without a check.
        effects.Template(BOMB, {"MoveObj/Crab", "MoveObj/Counter", "Range", "Explo"});
        Engine::Transform& bomb = effects.templates[BOMB]->GetTransform();
        bomb.Find("MoveObj/Counter")->GetSceneObject().AddComponent<Tuzmerel::Helpers::SpriteRendererBasedText>();
        bomb.Find("Range")->GetSceneObject().AddComponent<OnBehaviourHandler>();
        bomb.Find("Explo")->GetSceneObject().AddComponent<OnBehaviourHandler>();
        effects.Template(HAMMER, {"HammerCracks/Model", "Lightnings/LightningsCentr/L1",
                                  "Lightnings/LightningsCentr/L2", "HammerAnimations/HammerImg/Explo", "HammerHit"});
        Engine::Transform& hammer = effects.templates[HAMMER]->GetTransform();
        for (const char* path : {"Lightnings/LightningsCentr/L1", "Lightnings/LightningsCentr/L2"})
            hammer.Find(path)->GetSceneObject().AddComponent<Tuzmerel::Helpers::AnimationSequence>();
        hammer.Find("HammerCracks/Model")->GetSceneObject().AddComponent<Engine::SpriteRenderer>();
        hammer.Find("HammerAnimations")->GetSceneObject().AddComponent<OnBehaviourHandler>();
        hammer.Find("HammerAnimations/HammerImg")->GetSceneObject().AddComponent<Engine::SpriteRenderer>();
        hammer.Find("HammerAnimations/HammerImg/Explo")->GetSceneObject().AddComponent<OnBehaviourHandler>();
    }
    // An animation event of the part at `path` of the first live effect copy named `name`.
    bool AnimationEvent(const std::string& name, const char* path)
    {
        // False when no copy is live, when the copy lacks the part, or when the send reports that
        // nothing took the event, so a test can assert on the result.
        const auto spawned = effects.Spawned(name);
        if (spawned.empty()) return false;
        Engine::Transform* part = spawned[0]->GetTransform().Find(path);
        if (!part) return false;
        Engine::AnimationEvent event;
        event.functionName = "OnAnimationEvent";
        return Engine::SendAnimationEvent(part->GetSceneObject(), event) > 0;
    }

    void Server(const char* type, const nlohmann::json& data)
    {
        // The data is written out as text and parsed again to turn the test library's JSON into
        // the engine's own type. The event is raised with a null socket.
        GameEvent event{type, Engine::JsonValue::Parse(data.dump()).Value()};
        events.Raise(nullptr, event);
    }
    void Create(const std::string& id, Networking::BonusType type, std::int64_t objectId, bool isBoss = false)
    {
        // One of the two object ids is 0: objectId 7 goes out as iObjectId 7 and iObjectBossId 0,
        // and with `isBoss` the other way round.
        Server("BonusCreate", {{"id", id},
                               {"type", std::string(Networking::EnumName(type))},
                               {"iObjectId", isBoss ? 0 : objectId},
                               {"iObjectBossId", isBoss ? objectId : 0},
                               {"layerId", 0},
                               {"isBoss", isBoss}});
    }

    void Frame(float dt = FRAME)
    {
        // The bonuses go last, so they see the objects and effects as this frame left them.
        objects.Frame(dt);
        effects.vfx.Update();
        bonuses.Update();
    }
    void Run(float seconds)
    {
        // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number doesn't
        // lose one: 0.5 s is 30 frames. Less than half a frame runs nothing, as 0.005 s gives 0.3
        // + 0.5, cut to 0.
        const int frames = static_cast<int>(seconds / FRAME + 0.5f);
        for (int i = 0; i < frames; ++i) Frame();
    }

    ObjectsRig objects;
    // Takes the address of the engine in `objects`, so `objects` must stay declared above it.
    EffectsRig effects{&objects.engine};
    GameEventReceived events;
    // Declared after the objects, effects and events that its context points to, so it is
    // destroyed before them.
    BonusesController bonuses;
    // The registered taps by handle, and the press messages sent.
    std::map<int, std::function<void()>> taps;
    int nextTap = 0;
    int wheelPresses = 0;
};

} // namespace Quastrodel::Tuzmerel::Gameplay::Testing
