/*
 * Wraps a BonusesRig, adds the two rope bonuses' records, views and bosses, and binds the bonus
 * controller again with callbacks that record what it asks for. A test usually calls CreateBoss,
 * then Catch with the same bonus id, then steps `rig` and calls Tap. It checks the result in
 * `sent`, `music`, `backgroundEvents` and the spawned views. The animation lengths are set here,
 * so a test can work out on which frame a step should end.
 */
#pragma once

// The bonus rig with what the rope bonuses need: their effect templates with a lasso and an
// earthquake that play timed animations, the buffalo's skeleton with its named animations and
// "kick" events, the seats' banner points, the local seat's taps and the messages sent.

#include "engine/skeleton/SkeletonAnimation.h"
#include "games/fish/play/bonuses/testing/BonusesRig.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay::Testing {

// Holds the base rig as a member instead of deriving from it, so that the recorders can be
// declared ahead of it and outlive it.
struct RopeRig {
    static constexpr const char* BUFFALO_VFX = "Prefabs/Bonuses/Buffalo";
    static constexpr const char* BUFFALO = "Prefabs/Gameplay/Targets/Buffalo";
    static constexpr const char* SHAMROCK_VFX = "Prefabs/Bonuses/Shamrock";
    static constexpr const char* FLOWER = "Prefabs/Bonuses/ShamrockFlower";
    // At the rig's 1/60 s step the lasso's animations take 30 frames and the quake's 18.
    static constexpr float LASSO_SECONDS = 0.5f;
    static constexpr float QUAKE_SECONDS = 0.3f;
    static constexpr std::int64_t BOSS_ID = 900;

    // Name, skeleton name, length and the times of its "kick" events.
    struct Animation {
        const char* name;
        float duration;
        std::vector<float> kicks;
    };
    // Used twice: for the skeleton's animations and for the boss record that names them, so the
    // two can't drift apart. The kick times are seconds from the animation's start and lie within
    // its length, as 0.3 and 0.6 do in the 0.8 s jump.
    static std::vector<Animation> BuffaloAnimations()
    {
        // A jump outlasts its 0.7 s move; the last madness jump outlasts the 0.9 s to the catch.
        return {{"ShakeHead", 0.5f, {}}, {"Jump", 0.8f, {0.3f, 0.6f}}, {"Escape", 0.5f, {}},
                {"Run", 0.5f, {0.1f}},   {"MadnessLoop", 0.4f, {}},    {"MadnessJump", 1.0f, {0.2f, 0.4f}},
                {"Catch", 0.5f, {}}};
    }

    RopeRig()
    {
        Data::BonusInfo info;
        info.bonusType = Networking::BonusType::BuffaloBonus;
        info.effects.push_back({Data::VFXInfo::VFXType::Default, BUFFALO_VFX});
        rig.effects.data.bonuses.push_back(info);
        BuildRopeView(BUFFALO_VFX, "Lightning");
        // Only the buffalo's quake gets a skeleton. BuildRopeView has to run first, since it
        // creates the "Earthquake" part found here.
        rig.effects.templates[BUFFALO_VFX]
            ->GetTransform()
            .Find("Earthquake")
            ->GetSceneObject()
            .AddComponent<Engine::SkeletonAnimation>(
                Skeleton({{"animation", QUAKE_SECONDS, {}}, {"animation2", QUAKE_SECONDS, {}}}));
        rig.effects.Template("Prefabs/Gameplay/VFX/SmokeVFXBuffalo", {"Model"});
        BuildBuffalo();
        BuildShamrock();

        for (SeatRig* seat : {rig.effects.local.get(), rig.effects.other.get()}) {
            Engine::Transform* container = seat->seat->GetTransform().Find("Container");
            Engine::SceneObject& pivot = seat->Add(container->GetSceneObject(), "AdditionalUI_Pivot");
            // The point lies 300 to the right of the seat's container and 60 towards the middle of
            // the field: up for a bottom seat, down for a top one.
            pivot.GetTransform().SetLocalPosition({300.0f, seat->player->IsOnTop() ? -60.0f : 60.0f, 0.0f});
        }

        // Starts from a copy of the context already bound, so the engine, the lookups and the
        // seats stay; only the callbacks set below differ.
        BonusesContext context = rig.bonuses.Context();
        context.send = [this](std::string_view, const std::string& json) {
            // Parsed at once, so a test can look at fields instead of text. The separate first
            // argument is dropped, and Sent reads the type from the message itself.
            sent.push_back(nlohmann::json::parse(json));
        };
        // Taps now land in this rig's own map. The inner rig's map gets no new ones after the
        // second Init, so tests must press through Tap here.
        context.registerTap = [this](std::function<void()> press) {
            taps[nextTap] = std::move(press);
            return nextTap++;
        };
        context.unregisterTap = [this](int handle) { taps.erase(handle); };
        // Reads the flag on each call, so a test can change `mirrored` after the rig is built.
        context.isMirrorGameplay = [this] { return mirrored; };
        context.levelMusic = [this](bool levelOwn) { music.push_back(levelOwn); };
        context.levelBackgroundEvent = [this](bool on) { backgroundEvents.push_back(on); };
        // Bound again with these: the controller lets go of its first binding.
        rig.bonuses.Init(std::move(context));
        rig.bonuses.GameplayStartedEventHandler();
    }

    static std::shared_ptr<Engine::SkeletonData> Skeleton(const std::vector<Animation>& animations,
                                                          const std::string& prefix = "")
    {
        auto skeleton = std::make_shared<Engine::SkeletonData>();
        // Bone i lies 10 i units right of the skeleton's origin.
        skeleton->AddBone({"root"});
        // Bones 1 to 29 all hang straight from the root, so their offsets don't add up: bone 5
        // lies at 50, where a chain would put it at 10 + 20 + 30 + 40 + 50 = 150.
        for (int i = 1; i < 30; ++i) {
            Engine::BoneData bone;
            bone.name = "bone" + std::to_string(i);
            bone.parent = 0;
            bone.x = 10.0f * static_cast<float>(i);
            skeleton->AddBone(bone);
        }
        for (const Animation& a : animations) {
            Engine::SkeletonAnimationData data;
            // The prefix makes the skeleton's name differ from the game's: "Jump" becomes
            // "buffalo_Jump". The lasso and the quake use their names as they are.
            data.name = prefix + a.name;
            data.duration = a.duration;
            for (float t : a.kicks) {
                Engine::SkeletonEvent kick;
                kick.name = "kick";
                kick.time = t;
                data.events.push_back(kick);
            }
            skeleton->AddAnimation(data);
        }
        return skeleton;
    }

    // The parts both rope views find by path; the lasso plays "rope" and "ropebroke".
    void BuildRopeView(const char* path, const char* light)
    {
        // The two views differ in the name of the light under "Rope_Line", so it is passed in:
        // "Lightning" for the buffalo, "RopeLight" for the shamrock.
        rig.effects.Template(path,
                             {"Tap_Preview", "Panel_GettingAway", "Panel_Madness", "SmashCounter/Text_Smash",
                              "Banner/BigWin", "Banner/BasicWin", "Banner/Image_BetBackground/Text_Number",
                              "Banner/Image_Plate/Text_Number", "Banner/Image_Plate/Text_NumberGold",
                              "Rope/Pivot/Model", "Rope_Line/Rope", std::string("Rope_Line/") + light, "Earthquake"});
        Engine::Transform& view = rig.effects.templates[path]->GetTransform();
        for (const char* text : {"SmashCounter/Text_Smash", "Banner/Image_BetBackground/Text_Number",
                                 "Banner/Image_Plate/Text_Number", "Banner/Image_Plate/Text_NumberGold"})
            view.Find(text)->GetSceneObject().AddComponent<Tuzmerel::Helpers::SpriteRendererBasedText>();
        view.Find("Panel_Madness")->GetSceneObject().AddComponent<OnBehaviourHandler>();
        // What the art shows only when asked.
        for (const char* hidden :
             {"Panel_GettingAway", "Panel_Madness", "SmashCounter", "Banner/BigWin", "Banner/BasicWin"})
            view.Find(hidden)->GetSceneObject().SetActive(false);
        view.Find("Rope/Pivot/Model")
            ->GetSceneObject()
            .AddComponent<Engine::SkeletonAnimation>(
                Skeleton({{"rope", LASSO_SECONDS, {}}, {"ropebroke", LASSO_SECONDS, {}}}));
        for (std::string part : {std::string("Rope_Line/Rope"), std::string("Rope_Line/") + light})
            view.Find(part)->GetSceneObject().AddComponent<Engine::SpriteRenderer>();
    }

    void BuildBuffalo()
    {
        // Built by hand because it goes into the objects rig's templates, under the path that the
        // boss record names below.
        auto buffalo = std::make_unique<Engine::SceneObject>("Buffalo");
        Engine::SceneObject& animator =
            buffalo->CreateChild("Container").CreateChild("Model").CreateChild("Spine_Animator");
        animator.CreateChild("Dust");
        animator.AddComponent<Engine::SkeletonAnimation>(Skeleton(BuffaloAnimations(), "buffalo_"));
        animator.AddComponent<Tuzmerel::Helpers::ObjectSorting>();
        // Hands the finished object over; the pointer here is empty from now on.
        rig.objects.templates[BUFFALO] = std::move(buffalo);
        for (Data::BossInfo& boss : rig.objects.data.bosses) {
            if (boss.bossType != Networking::BossType::Buffalo) continue;
            boss.spineBasedPrefab = BUFFALO;
            for (const Animation& a : BuffaloAnimations()) {
                Data::AnimationInfo animation;
                animation.name = a.name;
                // The record keeps both names, so "Jump" asked for by the game leads to
                // "buffalo_Jump" in the skeleton.
                animation.spineAnimationName = std::string("buffalo_") + a.name;
                boss.animations.push_back(animation);
            }
            // The effects data gets its own copy of the boss, so this must come after the prefab
            // and the animations are filled in.
            rig.effects.data.bosses.push_back(boss);
        }
    }

    // The shamrock's view with its money bag and circle rainbow; its rainbows end on "RainbowEnd".
    void BuildShamrock()
    {
        Data::BonusInfo info;
        info.bonusType = Networking::BonusType::ShamrockBonus;
        info.effects.push_back({Data::VFXInfo::VFXType::Default, SHAMROCK_VFX});
        info.effects.push_back({Data::VFXInfo::VFXType::Impact, FLOWER});
        rig.effects.data.bonuses.push_back(info);
        BuildRopeView(SHAMROCK_VFX, "RopeLight");
        Engine::Transform& view = rig.effects.templates[SHAMROCK_VFX]->GetTransform();
        // Walks each path and creates only the parts that are missing. "SmashCounter" already
        // exists from BuildRopeView and is reused; a second child of that name would leave the new
        // images apart from the counter's text.
        for (const char* path : {"MoneyBag/Pivot/Pot", "CircleRainbow/FlowerShamrock",
                                 "SmashCounter/Image_Background_S", "SmashCounter/Image_Background"}) {
            Engine::SceneObject* at = &view.GetSceneObject();
            std::string rest = path;
            while (!rest.empty()) {
                // "MoneyBag/Pivot/Pot" is cut into "MoneyBag", "Pivot" and "Pot". On the last part
                // find gives npos, so substr takes the whole rest and `rest` becomes empty, which
                // ends the loop.
                const std::size_t cut = rest.find('/');
                const std::string name = rest.substr(0, cut);
                Engine::Transform* found = at->GetTransform().Find(name);
                at = found ? &found->GetSceneObject() : &at->CreateChild(name);
                rest = cut == std::string::npos ? "" : rest.substr(cut + 1);
            }
        }
        view.Find("CircleRainbow")->GetSceneObject().AddComponent<OnBehaviourHandler>();
        // Starts hidden, so a test can see when the show turns it on.
        view.Find("CircleRainbow")->GetSceneObject().SetActive(false);
        view.Find("MoneyBag/Pivot/Pot")->GetSceneObject().AddComponent<Tuzmerel::Helpers::ObjectSorting>();
        view.Find("MoneyBag/Pivot/Pot")->SetLocalPosition({0.0f, 20.0f, 0.0f});
        rig.effects.Template("Prefabs/Gameplay/VFX/RainbowVFX", {"Model"});
        rig.effects.templates["Prefabs/Gameplay/VFX/RainbowVFX"]->AddComponent<OnBehaviourHandler>();
        rig.effects.Template(FLOWER, {"Model"});
        // These effects need only exist to be spawned, so one child is enough and they get no
        // relay.
        for (const char* path : {"Prefabs/Gameplay/VFX/SmokeVFX", "Prefabs/Gameplay/VFX/FlowerBurstVFX",
                                 "Prefabs/Gameplay/VFX/BossCoinBurst", "Prefabs/Gameplay/VFX/MoneyRainVFX",
                                 "Prefabs/Gameplay/VFX/CoinBurstShamrockCatch",
                                 "Prefabs/Gameplay/VFX/ShamrockCastCircleVFX", "Prefabs/Gameplay/VFX/FlowerVFX"})
            rig.effects.Template(path, {"Model"});
        for (Data::BossInfo& boss : rig.objects.data.bosses) {
            if (boss.bossType != Networking::BossType::Shamrock) continue;
            // Must come before the push below, since the effects data receives a copy.
            Testing::AddShamrockAnimations(boss);
            rig.effects.data.bosses.push_back(boss);
        }
    }

    // The boss standing at the field's centre.
    IObjectBase* CreateBoss(Networking::BossType type, std::int64_t id = BOSS_ID, const std::string& bonusId = "rope")
    {
        Networking::IObjectBossCreatedResponseData data;
        data.objectId = id;
        data.type = type;
        // The boss is made before its bonus is announced, so that findBoss can already answer. A
        // null result skips the placing, but the bonus message is still sent and null is returned.
        IObjectBase* boss = rig.objects.controller.IObjectBossCreate(data, true);
        if (boss && boss->Transform()) boss->Transform()->SetPosition({960.0f, 540.0f, 0.0f});
        rig.Create(bonusId,
                   type == Networking::BossType::Buffalo ? Networking::BonusType::BuffaloBonus
                                                         : Networking::BonusType::ShamrockBonus,
                   BOSS_ID, true);
        return boss;
    }
    // The server's catch: the bonus starts for `playerId`.
    void Catch(const char* message, int playerId, int normal, int madness, double winPerHit, double totalWin,
               const std::string& id = "rope")
    {
        // The default id matches the one in CreateBoss, so the two calls meet without naming it.
        // The numbers go out as given: nothing checks that `totalWin` fits the hits and
        // `winPerHit`, so the test must choose figures that agree.
        rig.Server(message, {{"id", id},
                             {"playerId", playerId},
                             {"iObjectBossId", BOSS_ID},
                             {"hitCountNormal", normal},
                             {"hitCountMadness", madness},
                             {"winPerHit", winPerHit},
                             {"totalWin", totalWin}});
    }
    void Tap()
    {
        // A press may register or unregister taps, which would upset a loop over the map itself.
        // Working on a copy also means that a tap removed by an earlier press is still called this
        // time.
        auto copy = taps;
        for (auto& [handle, press] : copy) press();
    }
    int Sent(const char* type) const
    {
        int n = 0;
        // Each match adds 1, as the comparison gives a bool. Every message must have a "type" key,
        // because operator[] on a const JSON object can't add a missing one.
        for (const auto& message : sent) n += message["type"] == type;
        return n;
    }
    int Played(const char* sound) const
    {
        return static_cast<int>(std::count(rig.effects.sounds.begin(), rig.effects.sounds.end(), sound));
    }
    Engine::SceneObject* View(const char* name) const
    {
        // With several copies of an effect alive this gives the first; null means that none is.
        const auto spawned = rig.effects.Spawned(name);
        return spawned.empty() ? nullptr : spawned[0];
    }
    Engine::SceneObject* Part(const char* name, const char* path) const
    {
        Engine::SceneObject* view = View(name);
        // A missing view and a missing part both give null, so a test that must tell them apart
        // should check View first.
        Engine::Transform* found = view ? view->GetTransform().Find(path) : nullptr;
        return found ? &found->GetSceneObject() : nullptr;
    }

    bool mirrored = false;
    std::map<int, std::function<void()>> taps;
    int nextTap = 0;
    std::vector<nlohmann::json> sent;
    // Each value is the `levelOwn` flag of one levelMusic call, in order.
    std::vector<bool> music;
    // The level background's event look: on (true) and off (false), in order.
    std::vector<bool> backgroundEvents;
    // Last: its bonuses go first, while what they call still exists.
    BonusesRig rig;
};

} // namespace Quastrodel::Tuzmerel::Gameplay::Testing
