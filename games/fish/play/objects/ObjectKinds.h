/*
 * Declares the fish and bosses that ObjectsController builds from server messages. Two drawing
 * bases split them: sprite kinds extend IObjectBase and skeleton kinds extend IObjectBaseSpine,
 * while the special kinds are final subclasses that override just the steps in which they differ.
 * The controller picks the class from isSpine and then from the fish name or boss type, and
 * afterwards works through the virtual methods, calling Won and then Kill for a catch. Every kind
 * is handed the shared ObjectsContext by reference, and the fish and boss kinds keep a reference
 * to their data entry as well, so both have to outlive the object.
 */
#pragma once

#include "engine/anim/Animator.h"
#include "games/fish/play/objects/IObjectBase.h"
#include "games/fish/shell/helpers/OnBehaviourHandler.h"

#include <array>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace Data {
// Names are enough here, because the classes below hold these types by reference; a source that
// reads their fields needs GameplayData.h.
struct BossInfo;
struct FishInfo;
struct TurtleInfo;
} // namespace Data

using Networking::IObjectBossCreatedResponseData;
using Networking::IObjectCreatedResponseData;

// A sprite-drawn fish.
class InteractableObject : public IObjectBase {
public:
    InteractableObject(ObjectsContext& context, Engine::Transform* parent, const IObjectCreatedResponseData& data,
                       const Data::FishInfo& fishInfo, bool manual);

    void Update() override;
    void ApplyScale() override;
    void ApplySortingDepth() override;
    void Hit() override;
    void Appear() override;
    void Disappear(std::function<void()> callback) override;
    const Data::FishInfo& FishInfo() const { return _fishInfo; }

protected:
    // Body and shadow from `from` to `to`; `onEnd` when the body's fade ends.
    void FadeBodyAndShadow(float from, float to, float duration, std::function<void()> onEnd);

    // Bound at construction and not copied: it refers to the entry the controller found by type
    // id, so that table has to stay in place while the fish lives.
    const Data::FishInfo& _fishInfo;
    bool _moveForward = false;
};

// A sprite fish that puffs up now and then.
class InteractableObjectPuffer final : public InteractableObject {
public:
    // Chosen for sprite fish whose data name is exactly "Puffer" or "Puffer_Small". The controller
    // tests isSpine first, so a skeletal fish with that name becomes a plain
    // InteractableObjectSpine.
    InteractableObjectPuffer(ObjectsContext& context, Engine::Transform* parent, const IObjectCreatedResponseData& data,
                             const Data::FishInfo& fishInfo, bool manual);
    void Dispose() override;

private:
    void PlayAnimationFlow();
    // Kept in the object so that the sequence can still be reached after the method that built it
    // has returned.
    Engine::Tween _tweenAnimationSequence;
};

// The turtle: its own five-part template.
class InteractableObjectTurtle final : public IObjectBase {
public:
    // The last path, Container/Model, is an ancestor of the other four. The count is part of the
    // type: a sixth path does not compile until the 5 is raised, while a removed one would leave a
    // null pointer at the end.
    static constexpr std::array<const char*, 5> PARTS = {
        "Container/Model/Hand_Right/Model", "Container/Model/Hand_Left/Model", "Container/Model/Foot_Right/Model",
        "Container/Model/Foot_Left/Model", "Container/Model"};
    // Takes no FishInfo, because the controller recognises the turtle by turtleInfo.typeId before
    // it searches the fish table.
    InteractableObjectTurtle(ObjectsContext& context, Engine::Transform* parent, const IObjectCreatedResponseData& data,
                             bool manual);

    void ApplyScale() override;
    void ApplySortingDepth() override;
    void Hit() override;
    void Disappear(std::function<void()> callback) override;

private:
    const Data::TurtleInfo& _turtleInfo;
    std::vector<Engine::Ref<Engine::SpriteRenderer>> _renderers;
    std::vector<Engine::Ref<Tuzmerel::Helpers::ObjectSorting>> _shadowRenderers;
};

// A skeleton-drawn fish.
class InteractableObjectSpine : public IObjectBaseSpine {
public:
    InteractableObjectSpine(ObjectsContext& context, Engine::Transform* parent, const IObjectCreatedResponseData& data,
                            const Data::FishInfo& fishInfo, bool manual, std::vector<int> bones = {});

    void ApplyScale() override;
    void ApplySortingDepth() override;
    void Hit() override;
    void Disappear(std::function<void()> callback) override;
    const Data::FishInfo& FishInfo() const { return _fishInfo; }

protected:
    // The catch of every skeletal fish: its "CATCH" animation and the catch sounds.
    void PlayCatch();

    const Data::FishInfo& _fishInfo;
};

// Chosen for a skeletal fish named "Crab". It is the one kind in this header that overrides
// BonusRegisteredOnObject, and it has its own departure.
class InteractableObjectSpineCrab final : public InteractableObjectSpine {
public:
    InteractableObjectSpineCrab(ObjectsContext& context, Engine::Transform* parent,
                                const IObjectCreatedResponseData& data, const Data::FishInfo& fishInfo, bool manual);
    void BonusRegisteredOnObject(Networking::BonusType type) override;
    void Update() override;
    void Disappear(std::function<void()> callback) override;
    Networking::BonusType ActiveBonusType() const { return _activeBonusType; }

private:
    // Holds FortuneWheel from construction on, so reading that value through ActiveBonusType does
    // not prove that a bonus has been registered.
    Networking::BonusType _activeBonusType = Networking::BonusType::FortuneWheel;
};

// Chosen for a skeletal fish named "KillerWhale"; apart from its departure it shares the behaviour
// of InteractableObjectSpine.
class InteractableObjectSpineKillerWhale final : public InteractableObjectSpine {
public:
    InteractableObjectSpineKillerWhale(ObjectsContext& context, Engine::Transform* parent,
                                       const IObjectCreatedResponseData& data, const Data::FishInfo& fishInfo,
                                       bool manual);
    void Disappear(std::function<void()> callback) override;
};

// Chosen for a skeletal fish named "WhaleKing"; scale and sorting come from
// InteractableObjectSpine, the hit and the departure are its own.
class InteractableObjectSpineWhaleKing final : public InteractableObjectSpine {
public:
    InteractableObjectSpineWhaleKing(ObjectsContext& context, Engine::Transform* parent,
                                     const IObjectCreatedResponseData& data, const Data::FishInfo& fishInfo,
                                     bool manual);
    void Hit() override;
    void Disappear(std::function<void()> callback) override;
};

// A sprite-drawn boss.
class InteractableObjectBoss : public IObjectBase {
public:
    InteractableObjectBoss(ObjectsContext& context, Engine::Transform* parent,
                           const IObjectBossCreatedResponseData& data, const Data::BossInfo& bossInfo, bool manual);
    // ObjectsController::KeyOf asks this when the object is registered and again when it is
    // destroyed, so the answer must stay the same for the object's whole life.
    bool IsBoss() const override { return true; }
    void ApplyScale() override;
    void ApplySortingDepth() override;
    void Hit() override;
    Networking::BossType Type() const { return _type; }

protected:
    const Data::BossInfo& _bossInfo;
    Networking::BossType _type;
};

// Chosen when the boss data is not marked isSpine; the same boss type with isSpine set would be
// built as InteractableObjectBossSpine.
class InteractableObjectBossEmperorCrab final : public InteractableObjectBoss {
public:
    InteractableObjectBossEmperorCrab(ObjectsContext& context, Engine::Transform* parent,
                                      const IObjectBossCreatedResponseData& data, const Data::BossInfo& bossInfo,
                                      bool manual);
    void Appear() override;
    void SetRotation(Engine::Vector3 targetPosition, bool force) override;
    void Kill(int playerId) override;
    void Disappear(std::function<void()> callback) override;
    void Dispose() override;

private:
    void DeathLoopReached();
    Engine::Tween _deathSequence;
    Engine::Vector2 _center;
    bool _deathLoopStarted = false;
};

// A skeleton-drawn boss.
class InteractableObjectBossSpine : public IObjectBaseSpine {
public:
    InteractableObjectBossSpine(ObjectsContext& context, Engine::Transform* parent,
                                const IObjectBossCreatedResponseData& data, const Data::BossInfo& bossInfo, bool manual,
                                std::vector<int> bones = {});
    // Repeated here because this class does not derive from InteractableObjectBoss. Without it a
    // skeletal boss would be registered under a fish key and FindIObjectBoss would miss it.
    bool IsBoss() const override { return true; }
    void ApplyScale() override;
    void ApplySortingDepth() override;
    void Hit() override;
    Networking::BossType Type() const { return _type; }

protected:
    // The kill of the bosses that shake and sound before they go: `sound`, then BigFishDeath2 2 s later.
    void KillWithSound(int playerId, std::string_view sound);

    const Data::BossInfo& _bossInfo;
    Networking::BossType _type;
};

class InteractableObjectBossSpineBuffalo final : public InteractableObjectBossSpine {
public:
    // A scoped enum does not convert to int by itself, so its values need a cast before they can
    // go into the base constructor's list of int bones.
    enum class Bones : int { Main = 6, Head = 21, Rope = 24, FootFront = 19, FootBack = 22, Tail = 18 };
    static constexpr float BODY_EXPLOSION_SCALE = 1.3f;
    InteractableObjectBossSpineBuffalo(ObjectsContext& context, Engine::Transform* parent,
                                       const IObjectBossCreatedResponseData& data, const Data::BossInfo& bossInfo,
                                       bool manual);
    void Kill(int playerId) override;
    void Dispose() override;
    std::vector<Engine::Vector2> GetPosBonesSpawnVFX() const;
    void SetDustActive(bool active);

private:
    void Shake();
    Engine::Ref<Engine::SceneObject> _dustVFXObject;
};

// ObjectsController::OnBossWon singles this type out with a dynamic_cast and marks it for manual
// destruction once Kill has returned.
class InteractableObjectBossSpineMermaid final : public InteractableObjectBossSpine {
public:
    enum class Bones : int { Head = 40, Body = 38, Bone3 = 5, Bone6 = 8, Bone9 = 11, Bone12 = 14 };
    InteractableObjectBossSpineMermaid(ObjectsContext& context, Engine::Transform* parent,
                                       const IObjectBossCreatedResponseData& data, const Data::BossInfo& bossInfo,
                                       bool manual);
    void Update() override;
    void Kill(int playerId) override;
    // Whether the hearts drift (between the art's "StartMove" and "EndMove").
    bool HeartsMoving() const { return _isMove; }

private:
    Engine::Ref<Engine::Animator> _heartsAnimator;
    Engine::Tween _movementSequence;
    Engine::Ref<Tuzmerel::OnBehaviourHandler> _onBehaviourHandler;
    // Declared after _onBehaviourHandler, so it is destroyed before that reference is.
    Engine::ScopedConnection _moveEvents;
    std::vector<Engine::Ref<Engine::SceneObject>> _hearts;
    bool _isMove = false;
};

// Overrides nothing, so what sets it apart from InteractableObjectBossSpine has to come from its
// constructor.
class InteractableObjectBossSpinePhoenix final : public InteractableObjectBossSpine {
public:
    InteractableObjectBossSpinePhoenix(ObjectsContext& context, Engine::Transform* parent,
                                       const IObjectBossCreatedResponseData& data, const Data::BossInfo& bossInfo,
                                       bool manual);
};

class InteractableObjectBossSpineThunderDragon final : public InteractableObjectBossSpine {
public:
    InteractableObjectBossSpineThunderDragon(ObjectsContext& context, Engine::Transform* parent,
                                             const IObjectBossCreatedResponseData& data, const Data::BossInfo& bossInfo,
                                             bool manual);
    void ApplySortingDepth() override;
    void Kill(int playerId) override;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
