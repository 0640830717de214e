/*
 * Builds the node tree of a seat under an engine's scenes, then a Player on top of it whose
 * PlayContext is made of lambdas that read and write this struct's fields. A test changes the
 * fields (fish, pointer, config flags) to shape what the player is told, and reads the recording
 * vectors to see what it did. Server raises an event into the bus the context points to, Frame
 * runs the player and then the engine, and Sent picks recorded messages by type. Widgets are
 * reached by node path, so the names built here must match those in SeatView.h.
 */
#pragma once

// One seat of a fish room on a hand-made 1920 by 1080 field, with hand-made server messages;
// the frame clock is stepped by hand and every client message is recorded.

#include "engine/app/Engine.h"
#include "engine/json/Json.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "games/fish/play/seats/PlayContext.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/play/testing/SeatView.h"
#include "games/fish/shell/helpers/AnimationSequence.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/fish/shell/helpers/SpriteTexts.h"
#include "games/fish/shell/net/NetworkController.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay::Testing {

// One seat on a 1920 by 1080 field, its weapon nodes made by hand; on an engine of its own, or
// on `shared` (several seats, or seats beside the objects).
struct SeatRig {
    static constexpr float FRAME = 1.0f / 60.0f;

    // With `shared` null the rig makes and owns its engine, otherwise it only borrows one that
    // must outlive it. The context's lambdas capture `this`, so the rig must stay at one address
    // while its player lives.
    explicit SeatRig(int id = 0, bool onTop = false, bool mirror = false, Engine::Runtime* shared = nullptr)
        : ownEngine(shared ? nullptr : std::make_unique<Engine::Runtime>()), engine(shared ? *shared : *ownEngine),
          mirrored(mirror)
    {
        config.gameSize = Networking::NetworkVector2(1920.0, 1080.0);
        config.weapons.bulletForcePower = 600;
        Networking::GameConfig::GameServerType small;
        small.type = "Small";
        small.bets = {0.1, 0.2, 0.5, 1.0, 2.0};
        config.gameServerTypes.push_back(small);

        // The engine's scenes own these nodes and the rig keeps plain pointers to them. Each rig
        // places its own field, so rigs on a shared engine don't see one another's shots in
        // Flying.
        field = &engine.Scenes().Place(std::make_unique<Engine::SceneObject>("[DynamicObjects]"));
        seat = &engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Player"));
        // The seat stands at the field's bottom edge (y 0) or top edge (y 1080). Mirroring is a
        // separate flag, so either edge can be combined with it.
        seat->GetTransform().SetLocalPosition({500.0f, onTop ? 1080.0f : 0.0f, 0.0f});
        Engine::SceneObject& container = Add(*seat, "Container");
        Engine::SceneObject& ui = Add(container, "[UI]");
        Engine::SceneObject& betsPanel = Add(ui, "Panel_Bets");
        Add(betsPanel, "Text_BetValuePivot");
        Engine::SceneObject& bets = Add(betsPanel, "Panel_Main");
        for (const char* name : {"Button_IncreaseBet", "Button_DecreaseBet"})
            Add(bets, name).AddComponent<Helpers::SpriteRendererButton>();
        Engine::SceneObject& settings = Add(ui, "Panel_WeaponSettings");
        Engine::SceneObject& autoToggle = Add(settings, "Toggle_Auto");
        autoToggle.AddComponent<Helpers::SpriteRendererToggle>();
        Add(autoToggle, "Sprite_Effect");
        Add(settings, "Panel_AutoCannonEffect");
        Add(settings, "Button_LockOnSettings").AddComponent<Helpers::SpriteRendererButton>();
        Engine::SceneObject& wallets = Add(ui, "Panel_TwoWalletsBalance");
        // Nested Add calls return the innermost node: this one ends up at the path SeatView.h
        // keeps as BALANCE_LABEL, the next at WIN_BALANCE_LABEL.
        Add(Add(wallets, "Panel_Entries"), "Text_BalanceValue").AddComponent<Engine::Text>();
        Add(Add(wallets, "Panel_TotalWin"), "Text_TotalWinValue").AddComponent<Engine::Text>();
        Engine::SceneObject& weapons = Add(container, "[Weapons]");
        for (const char* name : {"Cannon", "Energy", "Laser", "Firestorm", "RocketGun", "DrillOMatic"}) {
            Engine::SceneObject& weapon = Add(weapons, name);
            Engine::SceneObject& pivot = Add(weapon, "Weapon_Pivot");
            Add(pivot, "ShootPivot").GetTransform().SetLocalPosition({0.0f, 50.0f, 0.0f});
            Add(pivot, "Weapon").AddComponent<Helpers::AnimationSequence>();
            // `name` is a char pointer, so it is wrapped in a string_view to compare the text
            // rather than the addresses.
            if (std::string_view(name) == "Cannon")
                Add(weapon, "SpriteRenderer_BulletsMagazine").AddComponent<Helpers::AnimationSequence>();
            if (std::string_view(name) == "Laser" || std::string_view(name) == "DrillOMatic")
                Add(Add(weapon, "Timer"), "Text_TimerNumber").AddComponent<Helpers::SpriteRendererBasedText>();
            if (std::string_view(name) == "Laser") Add(Add(Add(pivot, "Laser"), "aim"), "Target");
            if (std::string_view(name) == "Energy") {
                Add(Add(weapon, "Beam"), "Line");
                Add(Add(weapon, "PreviewMask"), "Target_Preview").AddComponent<Engine::SpriteRenderer>();
            }
        }

        // The common sprite template bullets are drawn from.
        sprite = std::make_unique<Engine::SceneObject>("AtlasBasedImage");
        // The template is never placed in a scene; the rig owns it and the context only lends out
        // a pointer.
        Engine::SceneObject& model = sprite->CreateChild("Container").CreateChild("Model");
        model.AddComponent<Engine::SpriteRenderer>();
        model.AddComponent<Helpers::AnimationSequence>();
        model.AddComponent<Helpers::ObjectSorting>();
        model.CreateChild("Model_Shadow").AddComponent<Engine::SpriteRenderer>();
        // Any other path gives null, and so does this one while withSprites is false. The flag is
        // read at each call, so it can be switched between shots.
        context.templateByPath = [this](std::string_view path) -> const Engine::SceneObject* {
            return withSprites && path == "Prefabs/Gameplay/Targets/AtlasBasedImage" ? sprite.get() : nullptr;
        };
        context.engine = &engine;
        context.events = &events;
        // The type argument is dropped because Sent reads the type from the message itself. Text
        // that isn't valid JSON throws here.
        context.send = [this](std::string_view, const std::string& json) {
            sent.push_back(nlohmann::json::parse(json));
        };
        context.isMirrorGameplay = [this] { return mirrored; };
        // Clearing hasConfig makes the config null from the next call on. It is still true while
        // the constructor makes the player.
        context.gameConfig = [this]() -> const Networking::GameConfig* { return hasConfig ? &config : nullptr; };
        context.roomType = [] { return Common::Enumerators::GameRoomType::Small; };
        context.pointerPosition = [this] { return pointer; };
        context.isPointerOverUI = [this] { return overUI; };
        context.dynamicObjects = [this] { return &field->GetTransform(); };
        context.drawPopup = [this](SeatPopup popup) { popups.push_back(popup); };
        context.findTarget = [this](std::int64_t objectId, std::int64_t layerId,
                                    bool isBoss) -> std::optional<ShootTarget> {
            // A boss is looked up under layer -1 whatever layer is asked for: object 7 on layer 3
            // as a boss finds only the key {7, -1}, so a test must insert it that way.
            auto found = fish.find({objectId, isBoss ? -1 : layerId});
            if (found == fish.end()) return std::nullopt;
            ShootTarget target;
            target.position = targetPosition;
            target.typeId = found->second;
            // A disposed fish is still found, but as not alive; a fish missing from the map gives
            // no target at all.
            target.isAlive = !disposed.contains(found->first);
            if (auto skeleton = bones.find(found->first); skeleton != bones.end()) target.bones = skeleton->second;
            if (auto bonus = firstBonus.find(found->first); bonus != firstBonus.end())
                target.firstBonus = bonus->second;
            if (auto bonus = crabBonus.find(found->first); bonus != crabBonus.end()) target.crabBonus = bonus->second;
            return target;
        };
        context.lockOnTargets = [this] { return lockOn; };
        context.gameplayData = [this] { return &data; };
        // Only records the call: the fish stays in the map, and findTarget still finds it until
        // the test removes it.
        context.destroyRocketTarget = [this](std::int64_t objectId, std::int64_t layerId) {
            destroyed.push_back({objectId, layerId});
        };
        context.playRocketHitEffect = [this](Engine::Vector3 at, float) { rocketHits.push_back(at); };
        context.hitTarget = [this](std::int64_t objectId, std::int64_t, bool) { hits.push_back(objectId); };
        // Only x counts, with both edges inside: x 1920 is in view at any height, x 1921 is not.
        context.isOutsideView = [](Engine::Vector2 position) { return position.x < 0.0f || position.x > 1920.0f; };
        context.loadLobby = [this] { ++lobby; };
        context.showBetNumber = [this](int number, std::string_view font, Engine::Vector3 at) {
            return showBetNumber ? showBetNumber(number, font, at) : nullptr;
        };
        // Made last, once the nodes stand and every callback of the context is set.
        player = std::make_unique<Player>(id, seat, onTop, context);
    }

    // The path is relative to the seat and must name an existing node, as the result of Find is
    // used unchecked.
    bool Shown(const char* path) const { return seat->GetTransform().Find(path)->GetSceneObject().ActiveSelf(); }
    // The seat's two money labels as numbers (NaN while they show none).
    double ShownBalance() const { return Testing::ShownBalance(*player); }
    double ShownWinBalance() const { return Testing::ShownWinBalance(*player); }
    // The energy weapon's beam, and the scale its lock-on picture is drawn at (1.3 while it holds a fish).
    bool BeamShown() const { return Shown("Container/[Weapons]/Energy/Beam"); }
    float PreviewScale() const
    {
        return seat->GetTransform().Find("Container/[Weapons]/Energy/PreviewMask/Target_Preview")->LocalScale().x;
    }
    // What flies over the field: bullets, drills and rockets, in the order they were made.
    std::vector<Engine::SceneObject*> Flying() const
    {
        std::vector<Engine::SceneObject*> out;
        for (std::size_t i = 0; i < field->GetTransform().ChildCount(); ++i) {
            Engine::SceneObject& shot = field->GetTransform().GetChild(i)->GetSceneObject();
            // A destroyed shot can still be listed among the field's children, so it is left out
            // here.
            if (!shot.IsDestroyed()) out.push_back(&shot);
        }
        return out;
    }
    // Both the node and a component of type T must exist at the path.
    template <class T>
    T& ControlAt(const char* path)
    {
        return *seat->GetTransform().Find(path)->GetSceneObject().GetComponent<T>();
    }

    Engine::SceneObject& Add(Engine::SceneObject& parent, const char* name)
    {
        return engine.Scenes().Place(std::make_unique<Engine::SceneObject>(name), &parent);
    }

    // The local, connected seat with its bet list and a balance in entries.
    void SeatLocally(double balanceEntries = 10000.0)
    {
        // The balance comes last, so the amount given is the one written after the seat is local,
        // connected and configured.
        player->MarkAsLocal(0.0, 0.0);
        player->Connect();
        player->RefreshConfigData();
        player->ChangeBalance(balanceEntries, false);
    }

    // The payload goes through text because events carry the engine's own JSON type, not
    // nlohmann's.
    void Server(const char* type, const nlohmann::json& payload)
    {
        GameEvent event{type, Engine::JsonValue::Parse(payload.dump()).Value()};
        events.Raise(nullptr, event);
    }

    // The player updates before the clock moves, so the time in `dt` is first seen by the next
    // Frame's update. On a shared engine each rig's Frame steps the same clock: two rigs calling
    // it once each advance it by twice `dt`.
    void Frame(float dt = FRAME)
    {
        player->Update();
        engine.Step(dt);
    }
    // At the default step, 30 frames pass half a second; zero or fewer do nothing.
    void Frames(int n, float dt = FRAME)
    {
        for (int i = 0; i < n; ++i) Frame(dt);
    }

    // Copies of the "data" parts in the order sent. The messages are const here, so a missing key
    // isn't inserted: each recorded message needs both "type" and "data".
    std::vector<nlohmann::json> Sent(const char* type) const
    {
        std::vector<nlohmann::json> out;
        for (const auto& message : sent) {
            if (message["type"] == type) out.push_back(message["data"]);
        }
        return out;
    }

    // Declared before `engine`, which is bound to it during construction, and destroyed after the
    // members below that use it.
    std::unique_ptr<Engine::Runtime> ownEngine;
    Engine::Runtime& engine;
    GameEventReceived events;
    Networking::GameConfig config;
    bool hasConfig = true;
    bool mirrored = false;
    bool overUI = false;
    Engine::Vector2 pointer{500.0f, 600.0f};
    // Shared by all fish: findTarget reports this position whichever one is asked for.
    Engine::Vector3 targetPosition{960.0f, 540.0f, 0.0f};
    // Live fish by (object id, layer id; -1 for a boss): their type ids, and the bonuses they carry.
    std::map<std::pair<std::int64_t, std::int64_t>, int> fish;
    std::map<std::pair<std::int64_t, std::int64_t>, Networking::BonusType> firstBonus;
    std::map<std::pair<std::int64_t, std::int64_t>, Networking::BonusType> crabBonus;
    // Fish the server has disposed (still on the table).
    std::set<std::pair<std::int64_t, std::int64_t>> disposed;
    // Uses the same keys as `fish`; a fish without an entry keeps the target's default bones.
    std::map<std::pair<std::int64_t, std::int64_t>, std::vector<Engine::Vector3>> bones;
    std::vector<std::pair<std::int64_t, std::int64_t>> destroyed;
    std::vector<Engine::Vector3> rocketHits;
    Data::GameplayData data;
    std::unique_ptr<Engine::SceneObject> sprite;
    bool withSprites = true;
    std::vector<Networking::WeaponShootGEData::Target> lockOn;
    std::vector<nlohmann::json> sent;
    std::vector<SeatPopup> popups;
    std::vector<std::int64_t> hits;
    int lobby = 0;
    Engine::SceneObject* field = nullptr;
    Engine::SceneObject* seat = nullptr;
    PlayContext context;
    // The seat's bet numbers, when a test shows them.
    std::function<Engine::SceneObject*(int, std::string_view, Engine::Vector3)> showBetNumber;
    // Declared last so that it is destroyed first, while the context, the events and the engine it
    // was given still exist.
    std::unique_ptr<Player> player;
};

} // namespace Quastrodel::Tuzmerel::Gameplay::Testing
