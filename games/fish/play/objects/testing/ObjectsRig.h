/*
 * Wires a real ObjectsController to a hand-stepped engine, so that a test can create fish or feed
 * server messages and read back what the controller asked for. The table data comes from MakeData,
 * while the rig's constructor builds the scene, the seats and the templates, fills an
 * ObjectsContext with recording hooks and starts play. From then on Frame or Run moves time, and
 * Create, CreateBoss and Send act on the controller at once. Template paths and skin names link
 * the data records to the templates, so the two must be changed together.
 */
#pragma once

// A table of fish and bosses without a server or a data bundle, for tests and benchmarks: the
// engine stepped by hand, the atlas and skeleton templates built in code, seats and effects that
// record what they get.

#include "engine/app/Engine.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/objects/InteractableObjectBossShamrock.h"
#include "games/fish/play/objects/ObjectsController.h"
#include "games/fish/shell/helpers/AnimationSequence.h"
#include "games/fish/shell/helpers/RenderHelpers.h"

#include <map>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay::Testing {

class RecordingSeats final : public IObjectsSeats {
public:
    // Seat ids run from 1 to 4, 400 units apart. Seat 2 stands at (800, 100) within the field and
    // its pivot 150 above it, at (800, 250). The scene objects hang under the field, and the maps
    // borrow their addresses.
    explicit RecordingSeats(Engine::SceneObject& field)
    {
        for (int id = 1; id <= 4; ++id) {
            Engine::SceneObject& seat = field.CreateChild("Seat" + std::to_string(id));
            seat.GetTransform().SetLocalPosition({400.0f * static_cast<float>(id), 100.0f, 0.0f});
            Engine::SceneObject& pivot = seat.CreateChild("FishDeathPivot");
            pivot.GetTransform().SetLocalPosition({0.0f, 150.0f, 0.0f});
            seats[id] = &seat;
            pivots[id] = &pivot;
        }
    }
    bool IsLocal(int playerId) const override { return playerId == localId; }
    // Keeps the calls apart instead of summing them, so a test can tell one credit from two and
    // see their order.
    void Won(int playerId, double entries) override { credits.push_back({playerId, entries}); }
    Engine::Transform* FishDeathPivot(int playerId) const override
    {
        // A lookup by find adds nothing to the map, and an id outside 1 to 4 gives null.
        auto found = pivots.find(playerId);
        return found == pivots.end() ? nullptr : &found->second->GetTransform();
    }
    Engine::Transform* SeatObject(int playerId) const override
    {
        auto found = seats.find(playerId);
        return found == seats.end() ? nullptr : &found->second->GetTransform();
    }

    // Which player counts as local is read at each call, so a test may change it in the middle of
    // play.
    int localId = 1;
    std::vector<std::pair<int, double>> credits;
    std::map<int, Engine::SceneObject*> seats;
    std::map<int, Engine::SceneObject*> pivots;
};

// One request for a win number. The hook's last two arguments, an int and a text, are not kept.
struct ShownNumber {
    std::int64_t number;
    Engine::Vector3 position;
    int playerId;
    int typeId;
};

// Shared between whoever asked for the number and the rig's list, so a test can still read it
// after the asker has let go.
class RecordingNumber final : public IWinNumberEffect {
public:
    void UpdatePosition(Engine::Vector3 world) override { position = world; }
    void Dispose(bool) override { disposed = true; }
    // Stays at zero until the first UpdatePosition. The place where the number was first asked for
    // is in ShownNumber instead.
    Engine::Vector3 position{};
    bool disposed = false;
};

// Type ids of the records below.
enum FishType : int {
    // The values are keys that must differ from one another and from the boss ids 100 to 105
    // below. The enum is unscoped, so they pass as the plain int that Create takes.
    SMALL = 1,
    BIG = 2,
    PUFFER = 3,
    SPINE = 4,
    KILLER_WHALE = 5,
    CRAB = 30,
    WHALE_KING = 24,
    TURTLE = 40,
    BIG_SPINE = 6,
};

// Returned by value, so a test can alter records or add some before handing the result to
// ObjectsRig.
inline Data::GameplayData MakeData()
{
    Data::GameplayData data;
    // Adds two records under one type id, the info and the settings, and gives both the same big
    // flag so that they cannot disagree.
    const auto fish = [&](const char* name, int typeId, bool spine, bool big) {
        Data::FishInfo info;
        info.name = name;
        info.typeId = typeId;
        info.isSpine = spine;
        info.isBigFish = big;
        info.scale = 1.0f;
        info.sortingDepth = 10;
        // Must equal the key under which BuildTemplates stores the skeleton template. It is set
        // for sprite fish too, whose isSpine stays false.
        info.spineBasedPrefab = "Prefabs/Gameplay/Targets/Spine";
        // The second name of each pair is a skin that BuildTemplates adds to the skeleton. A name
        // changed in one place must change in the other.
        info.spineSkins = {{"Default", "skin_default"}, {"Bomb", "skin_bomb"}, {"Hammer", "skin_hammer"}};
        data.fishes.push_back(info);
        Data::FishSettings settings;
        settings.typeId = typeId;
        settings.isBigFish = big;
        data.fishSettings.push_back(settings);
    };
    fish("Small", SMALL, false, false);
    fish("Big", BIG, false, true);
    fish("Puffer", PUFFER, false, false);
    fish("Spine", SPINE, true, false);
    fish("KillerWhale", KILLER_WHALE, true, false);
    fish("Crab", CRAB, true, false);
    fish("WhaleKing", WHALE_KING, true, false);
    fish("BigSpine", BIG_SPINE, true, true);
    // The turtle has a record of its own and goes through neither the fish list nor the fish
    // settings.
    data.turtleInfo.typeId = TURTLE;
    data.turtleInfo.prefab = "Prefabs/Gameplay/Targets/Turtle";
    data.turtleInfo.sortingDepth = 5;
    // Leaves the animation list empty. A test that needs the Shamrock's adds them with
    // AddShamrockAnimations before the data goes to the rig.
    const auto boss = [&](Networking::BossType type, bool spine, int typeId) {
        Data::BossInfo info;
        info.name = std::string(Networking::EnumName(type));
        info.bossType = type;
        info.isSpine = spine;
        info.typeId = typeId;
        info.sortingDepth = 50;
        info.spineBasedPrefab = "Prefabs/Gameplay/Targets/Spine";
        data.bosses.push_back(info);
    };
    boss(Networking::BossType::Mermaid, true, 100);
    boss(Networking::BossType::Phoenix, true, 101);
    boss(Networking::BossType::EmperorCrab, false, 102);
    boss(Networking::BossType::ThunderDragon, true, 103);
    boss(Networking::BossType::Buffalo, true, 104);
    boss(Networking::BossType::Shamrock, false, 105);
    return data;
}

// The Shamrock's sprite animations, frames at 10 a second: each lasts 0.5 s but the turn, which
// outlasts its 0.5 s stomp, the pull, whose three outlast the 3 s tap window, and
// "Shamrock-SpellEnd", whose length the caller chooses.
inline void AddShamrockAnimations(Data::BossInfo& boss, float spellEnd = 0.5f)
{
    using A = InteractableObjectBossShamrock::AnimationType;
    for (const char* name : {A::Walk, A::Catch, A::CatchStandUp, A::FallBack, A::FallFrontLeft, A::FallFrontRight,
                             A::Pull, A::PullOneHand, A::PullFinish, A::StandUp, A::RunLeft, A::RunRight, A::RunCenter,
                             A::Turn, A::SpellStart, A::SpellLoop, A::SpellEnd, A::SpellTurn, A::Victory}) {
        // As a string, the name is compared by its text below, not by the address of its
        // characters.
        const std::string key = name;
        const float seconds = key == A::SpellEnd ? spellEnd : key == A::Turn ? 0.8f : key == A::Pull ? 1.1f : 0.5f;
        Data::AnimationInfo animation;
        animation.name = name;
        animation.spriteAnimation.frameRate = 10;
        animation.spriteAnimation.loop = key == A::Walk;
        // Adding a half rounds the count to the nearest frame, and the inclusive bound adds one
        // sprite more than there are steps. For 0.5 s that is 0 to 5, six sprites with five steps
        // of 0.1 s between them; a pull of 1.1 s gets twelve, and three pulls take 3.3 s.
        for (int i = 0; i <= static_cast<int>(seconds * 10.0f + 0.5f); ++i)
            animation.spriteAnimation.sprites.push_back("f" + std::to_string(i));
        // Appends without looking for earlier entries, so a second call on the same boss would
        // list each name twice.
        boss.animations.push_back(animation);
    }
}

// The hooks capture this rig's address and the context points at its members, so the rig has to
// stay where it was built.
class ObjectsRig {
public:
    static constexpr float FRAME = 1.0f / 60.0f;

    explicit ObjectsRig(Data::GameplayData gameplayData = MakeData()) : data(std::move(gameplayData))
    {
        // The engine's scenes take ownership of the container; field and layers are borrowed
        // pointers into it.
        field = &engine.Scenes().Place(std::make_unique<Engine::SceneObject>("ViewContainer"));
        layers = &field->CreateChild("[Layers]");
        seats = std::make_unique<RecordingSeats>(*field);
        BuildTemplates();

        context.engine = &engine;
        context.data = &data;
        context.seats = seats.get();
        // Looks the path up at the time of the call, so a template put into the map later is found
        // too. An unknown path gives null.
        context.templateByPath = [this](std::string_view path) -> const Engine::SceneObject* {
            auto found = templates.find(std::string(path));
            return found == templates.end() ? nullptr : found->second.get();
        };
        context.isGameplayStarted = [] { return true; };
        // Copies the text, since a view need not outlive the call.
        context.playSound = [this](std::string_view s) { sounds.emplace_back(s); };
        context.effects.playHitEffect = [this](Engine::Vector3, float) { ++hitEffects; };
        // Sprite and skeleton blinks go into the same list, which keeps their order relative to
        // each other.
        context.effects.playBlink = [this](Engine::SpriteRenderer& target) {
            blinks.push_back(&target.GetSceneObject());
        };
        context.effects.playSkeletonBlink = [this](Engine::SkeletonAnimation& target) {
            blinks.push_back(&target.GetSceneObject());
        };
        // Each call adds one entry to both lists, so numbers[i] and numberEffects[i] describe the
        // same number.
        context.effects.showFishWinNumber = [this](std::int64_t number, Engine::Vector3 at, int playerId, int typeId,
                                                   int, std::string_view) -> std::shared_ptr<IWinNumberEffect> {
            numbers.push_back({number, at, playerId, typeId});
            auto effect = std::make_shared<RecordingNumber>();
            numberEffects.push_back(effect);
            return effect;
        };
        // The end callback is stored and not run, so whatever waits for the shake stays pending
        // until the test calls it, however many frames pass.
        context.effects.shakeScreen = [this](float, Engine::Vector3, std::function<void()> onEnd) {
            shakes.push_back(std::move(onEnd));
        };
        // Counts the calls that bring coins, not the coins: calls with 10, 0 and 5 leave the count
        // at 2.
        context.effects.coinFountain = [this](Engine::Vector3, Engine::Transform&, int coins) {
            fountains += coins > 0;
        };
        // As the controller gives it to what it makes.
        context.objectsInLayer = [this](std::int64_t layer) { return controller.GetIObjectsAmountInLayer(layer); };
        // Comes last because Init takes the context by value: a hook set after this reaches the
        // controller only through another Start.
        Start();
    }

    // Hands the controller the context anew (a test that changes a hook calls it before it makes
    // any object: the controller starts with an empty table).
    void Start()
    {
        // Init precedes the start of play because the function given here supplies the parent for
        // the objects, and it is asked when play starts.
        controller.Init(context, [this] { return &layers->GetTransform(); });
        controller.GameplayStartedEventHandler();
    }

    void Frame(float dt = FRAME)
    {
        // The engine steps first, so the controller's update works on the scene as it stands after
        // this frame's step.
        engine.Step(dt);
        controller.Update();
    }
    // Steps whole frames until `seconds` have passed.
    void Run(float seconds, float dt = FRAME)
    {
        // Rounds to the nearest whole frame, so a quotient just under 30 still gives 30 frames for
        // half a second. Less than half a frame runs nothing, and dt must be above zero.
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) Frame(dt);
    }

    // A server message as the network controller offers it; text that is no message throws.
    void Send(const std::string& json)
    {
        auto parsed = Engine::JsonValue::Parse(json);
        // Parse failure is tested first, as the lookups need a parsed value. Throwing makes a
        // mistyped message fail the test instead of passing as one the controller ignored.
        if (!parsed || !parsed->Find("type") || !parsed->Find("data"))
            throw std::invalid_argument("no message: " + json);
        GameEvent event;
        event.type = parsed->Find("type")->AsString();
        event.data = *parsed->Find("data");
        controller.GameEventReceivedEventHandler(event);
    }

    // A fish on a two-keyframe straight path, or standing still with `still`.
    IObjectBase* Create(std::int64_t objectId, int typeId, std::int64_t layerId = 0)
    {
        Networking::IObjectCreatedResponseData created;
        created.objectId = objectId;
        created.layerId = layerId;
        created.typeId = typeId;
        // Both keyframes must exist before they are indexed. The path runs from x 100 to x 1800 at
        // a constant y of 540, and the first keyframe keeps its default t.
        created.movementTemplate.keyframes.resize(2);
        created.movementTemplate.keyframes[0].x = 100;
        created.movementTemplate.keyframes[0].y = 540;
        created.movementTemplate.keyframes[1].x = 1800;
        created.movementTemplate.keyframes[1].y = 540;
        created.movementTemplate.keyframes[1].t = 60;
        // The controller owns the object, so the caller must not delete it or use the pointer once
        // the object has been freed.
        return controller.IObjectCreate(created, false);
    }
    IObjectBase* CreateBoss(std::int64_t objectId, Networking::BossType type)
    {
        Networking::IObjectBossCreatedResponseData created;
        created.objectId = objectId;
        created.type = type;
        return controller.IObjectBossCreate(created, false);
    }

    bool Registered(const IObjectBase* object) const
    {
        // Compares addresses and never reads through the argument. A new object may be given a
        // freed one's address, so ask before creating more.
        for (const IObjectBase* o : controller.IObjects()) {
            if (o == object) return true;
        }
        return false;
    }

    // Members are destroyed in reverse order, so the controller goes before the context,
    // templates, seats, data and engine that it was given. Keep it declared after them.
    Engine::Runtime engine;
    Data::GameplayData data;
    Engine::SceneObject* field = nullptr;
    Engine::SceneObject* layers = nullptr;
    std::unique_ptr<RecordingSeats> seats;
    std::map<std::string, std::unique_ptr<Engine::SceneObject>> templates;
    // What the controller is given at Start; objects a test makes by hand take it too.
    ObjectsContext context;
    ObjectsController controller;
    std::vector<std::string> sounds;
    std::vector<ShownNumber> numbers;
    std::vector<std::shared_ptr<RecordingNumber>> numberEffects;
    // The end of each screen shake asked for, to be run by the test.
    std::vector<std::function<void()>> shakes;
    int hitEffects = 0;
    // The objects each blink was asked of, in order.
    std::vector<Engine::SceneObject*> blinks;
    int fountains = 0;

private:
    // Builds a sprite with its animation and sorting, and a shadow child that has no animation of
    // its own. Returns the model so that further parts can be hung beneath it.
    static Engine::SceneObject& SpriteModel(Engine::SceneObject& parent, const std::string& name)
    {
        Engine::SceneObject& model = parent.CreateChild(name);
        model.AddComponent<Engine::SpriteRenderer>();
        model.AddComponent<Tuzmerel::Helpers::AnimationSequence>();
        model.AddComponent<Tuzmerel::Helpers::ObjectSorting>();
        Engine::SceneObject& shadow = model.CreateChild("Model_Shadow");
        shadow.AddComponent<Engine::SpriteRenderer>();
        shadow.AddComponent<Tuzmerel::Helpers::ObjectSorting>();
        return model;
    }

    // The templates are held by the map and not placed in the engine's scenes; the controller gets
    // them as const objects through templateByPath.
    void BuildTemplates()
    {
        auto atlas = std::make_unique<Engine::SceneObject>("AtlasBasedImage");
        SpriteModel(atlas->CreateChild("Container"), "Model");
        templates[SpriteAnimatedTransform::ATLAS_TEMPLATE] = std::move(atlas);

        auto spine = std::make_unique<Engine::SceneObject>("Spine");
        Engine::SceneObject& animator =
            spine->CreateChild("Container").CreateChild("Model").CreateChild("Spine_Animator");
        auto skeleton = std::make_shared<Engine::SkeletonData>();
        // Bone i lies 10 i units right of the skeleton's origin.
        skeleton->AddBone({"root"});
        // The root goes in first because parent 0 refers to it by index. Bones 1 to 59 hang
        // directly from it, so bone 12 lies at x 120 and not at a sum along a chain.
        for (int i = 1; i < 60; ++i) {
            Engine::BoneData bone;
            bone.name = "bone" + std::to_string(i);
            bone.parent = 0;
            bone.x = 10.0f * static_cast<float>(i);
            skeleton->AddBone(bone);
        }
        // Each skin shows a bone of its own: "<skin>_mark", active only while it is worn.
        for (const char* skin : {"skin_default", "skin_bomb", "skin_hammer"}) {
            Engine::BoneData mark;
            mark.name = std::string(skin) + "_mark";
            mark.parent = 0;
            mark.skinRequired = true;
            skeleton->AddBone(mark);
            // The bone must already be in the skeleton, since the skin refers to it by what
            // FindBone returns.
            skeleton->AddSkin({skin, {skeleton->FindBone(mark.name)}});
        }
        // Moves the pointer away, so bones and skins have to be added before this line.
        animator.AddComponent<Engine::SkeletonAnimation>(std::move(skeleton));
        animator.AddComponent<Tuzmerel::Helpers::ObjectSorting>();
        templates["Prefabs/Gameplay/Targets/Spine"] = std::move(spine);

        auto turtle = std::make_unique<Engine::SceneObject>("Turtle");
        Engine::SceneObject& body = SpriteModel(turtle->CreateChild("Container"), "Model");
        // Each limb gets a model of its own under the body's, for example
        // Container/Model/Hand_Left/Model, which makes five models with five shadows.
        for (const char* part : {"Hand_Right", "Hand_Left", "Foot_Right", "Foot_Left"})
            SpriteModel(body.CreateChild(part), "Model");
        templates["Prefabs/Gameplay/Targets/Turtle"] = std::move(turtle);
    }
};

} // namespace Quastrodel::Tuzmerel::Gameplay::Testing
