/*
 * Extends the base rig once its constructor has already bound the bonus controller: it binds the
 * effects controller again to record music calls, then adds the boss bonuses' records and
 * templates. Tests push a show along with AnimationEvent and NamedEvent, which reach the relays
 * put on the templates here. They read the outcome through State, Part, Played and levelMusic. The
 * helpers that add components work on templates, so what they add is meant for the copies spawned
 * later.
 */
#pragma once

// The bonus rig with the boss bonuses' data and art: each effect view has the parts its show
// looks for, a relay for the art's animation events and an animator whose state names the
// last trigger set; the bosses are those of the objects rig.

#include "engine/anim/AnimationEvent.h"
#include "engine/anim/Animator.h"
#include "engine/anim/testing/AnimatorTestAccess.h"
#include "engine/core/Log.h"
#include "engine/render/Renderers.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "games/fish/play/bonuses/testing/BonusesRig.h"
#include "games/fish/shell/helpers/AnimationSequence.h"
#include "games/fish/shell/helpers/SpriteTexts.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay::Testing {

// The music lambdas capture this rig's address, so like its base it must not be copied or moved
// once built.
struct BossBonusesRig : BonusesRig {
    static constexpr const char* PHOENIX = "Prefabs/Bonuses/Phoenix";
    static constexpr const char* SMALL_PHOENIX = "Prefabs/Bonuses/SmallPhoenix";
    static constexpr const char* MERMAID = "Prefabs/Bonuses/Mermaid";
    static constexpr const char* DRAGON = "Prefabs/Bonuses/ThunderDragon";
    static constexpr const char* SMALL_DRAGON = "Prefabs/Bonuses/SmallDragon";
    static constexpr const char* CRABS = "Prefabs/Bonuses/EmperorCrabs";
    static constexpr const char* FIREWORKS = "Prefabs/Gameplay/Bonuses/ThunderDragon/Fireworks";

    BossBonusesRig()
    {
        // The effects controller is bound a second time with its own context plus the two music
        // callbacks, and so gameplay is started for it again.
        effects.vfx.Init(WithLevelMusic(effects.vfx.Context()));
        effects.vfx.GameplayStartedEventHandler();
        AddBonus(Networking::BonusType::PhoenixBonus, PHOENIX, SMALL_PHOENIX);
        AddBonus(Networking::BonusType::MermaidBonus, MERMAID, nullptr);
        AddBonus(Networking::BonusType::EmperorCrabsBonus, CRABS, nullptr);
        // The base constructor has already pushed a record for this kind with its banner data. It
        // is extended in place, by reference, since AddBonus would push a second record of the
        // same type.
        for (auto& info : effects.data.bonuses) {
            if (info.bonusType == Networking::BonusType::ThunderDragonBonus) {
                info.effects.push_back({Data::VFXInfo::VFXType::Default, DRAGON});
                info.effects.push_back({Data::VFXInfo::VFXType::Impact, SMALL_DRAGON});
            }
        }
        effects.Template(PHOENIX, {"Centr", "Hits/Text_TimerNumber", "Fire", "PhoenixExplo"});
        // View dereferences the template it looks up, so the Template call for a path must come
        // before the View call.
        Engine::Transform& phoenix = View(PHOENIX);
        Relay(phoenix.GetSceneObject());
        // The view's root gets both a relay and an animator, so a test can send it events and also
        // read which trigger its show set last.
        Triggers(phoenix.GetSceneObject(), {"Rise", "Hits"});
        Relay(phoenix.Find("PhoenixExplo")->GetSceneObject());
        Text(phoenix.Find("Hits/Text_TimerNumber")->GetSceneObject());
        effects.Template(SMALL_PHOENIX, {"Model"});
        effects.Template("Prefabs/Gameplay/Bonuses/Phoenix/PhenixBig", {"Model"});
        effects.Template("Prefabs/Gameplay/Bonuses/Phoenix/PhoenixSmallExplo", {"Model"});
        Relay(View("Prefabs/Gameplay/Bonuses/Phoenix/PhoenixSmallExplo").GetSceneObject());

        effects.Template(MERMAID, {"Container/Model/Mermaid1", "Container/Model/Mermaid2",
                                   "Container/Panel_Counter/SpriteRendererBasedFont_Count", "Container/Panel_BigHearts",
                                   "Container/Item_BigHeart"});
        Engine::Transform& mermaid = View(MERMAID);
        Relay(mermaid.GetSceneObject());
        Triggers(mermaid.GetSceneObject(), {"Explosion", "Hit", "Hide"});
        Text(mermaid.Find("Container/Panel_Counter/SpriteRendererBasedFont_Count")->GetSceneObject());
        // Both models need their own skeleton with "ATK", because each component is added to one
        // object only.
        for (const char* model : {"Container/Model/Mermaid1", "Container/Model/Mermaid2"})
            Skeleton(mermaid.Find(model)->GetSceneObject(), {"ATK"});

        effects.Template(DRAGON, {"Centre/Medal", "Centre/Text_TimerNumber", "LightningThunderDragon"});
        Engine::Transform& dragon = View(DRAGON);
        Relay(dragon.GetSceneObject());
        Relay(dragon.Find("LightningThunderDragon")->GetSceneObject());
        Text(dragon.Find("Centre/Text_TimerNumber")->GetSceneObject());
        effects.Template(SMALL_DRAGON, {"Container/Model/Spine"});
        View(SMALL_DRAGON).GetSceneObject().AddComponent<Tuzmerel::Helpers::ObjectSorting>();
        Engine::SceneObject& spine = View(SMALL_DRAGON).Find("Container/Model/Spine")->GetSceneObject();
        // An empty list still gives a valid skeleton with a root bone, only without animations to
        // play.
        Skeleton(spine, {});
        spine.AddComponent<Tuzmerel::Helpers::ObjectSorting>();
        effects.Template(FIREWORKS, {"Model"});
        Relay(View(FIREWORKS).GetSceneObject());

        effects.Template(CRABS,
                         {"SpriteRendererBasedFont_Count", "Container/Model_Crab_Right", "Container/Model_Crab_Left",
                          "Container/Model_Icon", "Container/Model_Lighting", "Container/Model_GlowEffect"});
        Engine::Transform& crabs = View(CRABS);
        Relay(crabs.GetSceneObject());
        Triggers(crabs.GetSceneObject(), {"Show", "StartBurst", "Burst"});
        Text(crabs.Find("SpriteRendererBasedFont_Count")->GetSceneObject());
        // Each crab has a relay and an animator of its own beside those of the view's root, so
        // State and NamedEvent must be given the crab's path to reach it; an empty path means the
        // root.
        for (const char* crab : {"Container/Model_Crab_Right", "Container/Model_Crab_Left"}) {
            Relay(crabs.Find(crab)->GetSceneObject());
            Triggers(crabs.Find(crab)->GetSceneObject(), {"Attack", "Hide", "Show"}, true);
        }
        crabs.Find("Container/Model_Icon")->GetSceneObject().AddComponent<Engine::SpriteRenderer>();
        for (const char* sequence : {"Container/Model_Lighting", "Container/Model_GlowEffect"}) {
            Engine::SceneObject& object = crabs.Find(sequence)->GetSceneObject();
            object.AddComponent<Engine::SpriteRenderer>();
            // Two frames are the fewest with which a sequence can change its picture.
            auto& frames = object.AddComponent<Tuzmerel::Helpers::AnimationSequence>();
            frames.LoadFrames({std::make_shared<Engine::Sprite>("f0"), std::make_shared<Engine::Sprite>("f1")}, false);
        }
    }

    // Takes the context by value and returns the changed copy, so the other callbacks stay as they
    // were. The two new ones only note their calls in order: a show that stops and then restores
    // the music leaves "stop", "restore".
    EffectsContext WithLevelMusic(EffectsContext context)
    {
        context.stopLevelMusic = [this] { levelMusic.push_back("stop"); };
        context.restoreLevelMusic = [this] { levelMusic.push_back("restore"); };
        return context;
    }

    void AddBonus(Networking::BonusType type, const char* view, const char* impact)
    {
        Data::BonusInfo info = BannerInfo(type);
        info.effects.push_back({Data::VFXInfo::VFXType::Default, view});
        // A null `impact` leaves the record with its default view alone, as for the mermaid and
        // the crabs.
        if (impact) info.effects.push_back({Data::VFXInfo::VFXType::Impact, impact});
        effects.data.bonuses.push_back(info);
    }

    Engine::Transform& View(const char* path) { return effects.templates[path]->GetTransform(); }
    static void Relay(Engine::SceneObject& object) { object.AddComponent<OnBehaviourHandler>(); }
    static void Text(Engine::SceneObject& object) { object.AddComponent<Tuzmerel::Helpers::SpriteRendererBasedText>(); }
    // An animator whose state is named after the last trigger set ("Idle" before any); with
    // `index`, it also has the crabs' "Index" parameter.
    static void Triggers(Engine::SceneObject& object, const std::vector<std::string>& triggers, bool index = false)
    {
        auto data = std::make_shared<Engine::AnimatorControllerData>();
        Engine::AnimatorState idle;
        idle.clip.name = "Idle";
        idle.clip.length = 1.0f;
        idle.clip.loop = true;
        // Idle goes in first and so has index 0; each trigger's state comes after it.
        data->states.push_back(idle);
        for (const std::string& trigger : triggers) {
            // Parameter and state are both pushed before the transition, which refers to them by
            // last index. For {"Rise", "Hits"} the states are Idle 0, Rise 1, Hits 2 and the
            // parameters Rise 0, Hits 1, so the "Hits" transition leads to state 2 on parameter 1.
            data->parameters.push_back({trigger, Engine::AnimatorParameterType::Trigger, 0.0f});
            Engine::AnimatorState state;
            state.clip.name = trigger;
            state.clip.length = 1.0f;
            // The state loops and has no transition out by time, so its name can still be read
            // long after the trigger was set.
            state.clip.loop = true;
            data->states.push_back(state);
            Engine::AnimatorTransition to;
            to.to = data->states.size() - 1;
            to.conditions.push_back({data->parameters.size() - 1, Engine::AnimatorConditionMode::If, 0.0f});
            // Lets a trigger set twice in a row enter its state again.
            to.canTransitionToSelf = true;
            data->anyStateTransitions.push_back(to);
        }
        // Added last, so the trigger parameters keep the same indices with or without it; for a
        // crab it is parameter 3.
        if (index) data->parameters.push_back({"Index", Engine::AnimatorParameterType::Float, 0.0f});
        object.AddComponent<Engine::Animator>(data);
    }
    static void Skeleton(Engine::SceneObject& object, const std::vector<std::string>& animations)
    {
        auto skeleton = std::make_shared<Engine::SkeletonData>();
        skeleton->AddBone({"root"});
        for (const std::string& name : animations) {
            Engine::SkeletonAnimationData animation;
            animation.name = name;
            // All animations made here last 2 s, which is 120 frames of the rig's step.
            animation.duration = 2.0f;
            skeleton->AddAnimation(animation);
        }
        object.AddComponent<Engine::SkeletonAnimation>(std::move(skeleton));
    }

    // The animator state of the part at `path` of the first live copy of `name`.
    std::string State(const std::string& name, const char* path = "")
    {
        Engine::SceneObject* part = Part(name, path);
        auto* animator = part ? part->GetComponent<Engine::Animator>() : nullptr;
        return animator ? Engine::AnimatorTestAccess::StateName(*animator) : "<none>";
    }
    Engine::SceneObject* Part(const std::string& name, const char* path = "")
    {
        // Looks at the first live copy only. An empty path means the view's root, which is why
        // State can be called with a name alone. The pointer is good only while that copy lives,
        // so ask again after stepping frames.
        const auto spawned = effects.Spawned(name);
        if (spawned.empty()) return nullptr;
        if (!*path) return spawned[0];
        Engine::Transform* part = spawned[0]->GetTransform().Find(path);
        return part ? &part->GetSceneObject() : nullptr;
    }
    // A named animation event ("OnAnimationEventWithParam") of the part at `path`.
    bool NamedEvent(const std::string& name, const char* path, const std::string& eventName)
    {
        Engine::SceneObject* part = Part(name, path);
        if (!part) return false;
        Engine::AnimationEvent event;
        event.functionName = "OnAnimationEventWithParam";
        // The parameter's kind must be set along with the string, as it tells which of the event's
        // values is meant.
        event.parameter = Engine::AnimationEventParameter::String;
        event.stringParameter = eventName;
        return Engine::SendAnimationEvent(*part, event) > 0;
    }
    int Played(const char* sound) const
    {
        // Counts the whole list of sounds, so a test that wants only the new ones must compare
        // with an earlier count.
        return static_cast<int>(std::count(effects.sounds.begin(), effects.sounds.end(), sound));
    }

    // The music calls in order, as "stop" and "restore"; nothing here clears them.
    std::vector<std::string> levelMusic;
};

} // namespace Quastrodel::Tuzmerel::Gameplay::Testing
