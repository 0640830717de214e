#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tween.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/shell/helpers/AnimationSequence.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/fish/play/objects/ObjectsContext.h"
#include "games/fish/shell/net/Enums.h"
#include "games/fish/shell/net/NetworkVector2.h"
#include "games/fish/shell/net/ServerMessages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {

class Bonus;

namespace Data {
struct AnimationInfo;
struct SpriteAnimationInfo;
} // namespace Data

// A scene object drawn by a frame-by-frame sprite animation, with a shadow.
class SpriteAnimatedTransform {
public:
    // The atlas template every sprite-drawn object is made from.
    static constexpr const char* ATLAS_TEMPLATE = "Prefabs/Gameplay/Targets/AtlasBasedImage";

    // With `init`, instantiates the atlas template under `parent` and binds its body and shadow.
    SpriteAnimatedTransform(ObjectsContext& context, Engine::Transform* parent, bool init);
    virtual ~SpriteAnimatedTransform();
    SpriteAnimatedTransform(const SpriteAnimatedTransform&) = delete;
    SpriteAnimatedTransform& operator=(const SpriteAnimatedTransform&) = delete;

    Engine::SceneObject* SelfObject() const { return _selfObject.Get(); }
    Engine::Transform* Transform() const;
    Engine::SpriteRenderer* SpriteRenderer() const { return _spriteRenderer.Get(); }
    Engine::SpriteRenderer* ShadowSpriteRenderer() const { return _shadowSpriteRenderer.Get(); }
    Tuzmerel::Helpers::ObjectSorting* Sorting() const { return _objectSorting.Get(); }
    Tuzmerel::Helpers::ObjectSorting* ShadowSorting() const { return _shadowObjectSorting.Get(); }

    void PlaySpriteAnimation(const Data::SpriteAnimationInfo& info);
    void PlaySpriteAnimation(const Data::AnimationInfo& info);
    void SetShadow(bool status);
    void SetShadowStatus(bool status);
    void DeinitializeSpriteAnimatedTransform() { _initialized = false; }

protected:
    // Binds "Container/Model" (frames, body, draw order) and its "Model_Shadow" on `object`.
    void BindSpriteObject(Engine::SceneObject& object);
    void SetSelfObject(Engine::SceneObject* object) { _selfObject = object; }
    void SetSorting(Tuzmerel::Helpers::ObjectSorting* sorting) { _objectSorting = sorting; }
    Tuzmerel::Helpers::AnimationSequence* Sequence() const { return _animationSequence.Get(); }

    ObjectsContext& _context;

private:
    Engine::Ref<Engine::SceneObject> _selfObject;
    Engine::Ref<Engine::SpriteRenderer> _spriteRenderer;
    Engine::Ref<Engine::SpriteRenderer> _shadowSpriteRenderer;
    Engine::Ref<Tuzmerel::Helpers::AnimationSequence> _animationSequence;
    Engine::Ref<Tuzmerel::Helpers::ObjectSorting> _objectSorting;
    Engine::Ref<Tuzmerel::Helpers::ObjectSorting> _shadowObjectSorting;
    bool _hasShadow = true;
    bool _initialized = false;
};

// Every fish and boss: identity, life flags, hit, kill, catch, disposal, destruction and the
// walk along the server's path. Fish are told from bosses by class (see IsBoss).
class IObjectBase : public SpriteAnimatedTransform {
public:
    // The time grid of straight path moves, in seconds.
    static constexpr float _TickTime = 0.031f;

    IObjectBase(ObjectsContext& context, Engine::Transform* parent, bool initSpriteAnimator);
    ~IObjectBase() override;

    // Raised once, by Destroy.
    Engine::Event<IObjectBase&> DestroyedEvent;
    // Raised once when the object leaves play (its inactive bonuses go with it).
    Engine::Event<IObjectBase&> DisposedEvent;

    virtual bool IsBoss() const { return false; }

    virtual void Update() {}
    virtual void Dispose();
    virtual void ApplyScale() {}
    virtual void ApplySortingDepth() {}
    virtual void Hit();
    // `playerId`: the seat that caught it.
    virtual void Kill(int playerId);
    virtual void RefreshObject(const Networking::RefreshStateResponseData::ObjectInfo& objectInfo);
    virtual void RefreshObject(const Networking::RefreshStateResponseData::BossInfo& bossInfo);
    virtual void Appear() {}
    // The base runs the callback at once.
    virtual void Disappear(std::function<void()> callback);
    virtual void MoveByTemplate();
    virtual void SetRotation(Engine::Vector3 targetPosition, bool force);
    // Keeps a new bonus when this object is its owner.
    virtual void BonusCreatedEventHandler(Bonus* bonus, IObjectBase* owner);
    virtual void BonusRegisteredOnObject(Networking::BonusType) {}

    void Won() { _hasBeenWon = true; }
    void SetDestroyManually() { _destroyManually = true; }
    void Destroy();
    void StopAllMovements();
    void DoMovementKeyframe(const std::vector<Networking::MovementTemplate::Keyframe>& keyframes, int index,
                            float time);
    Engine::Vector2 GetKeyframePosition(int index) const;
    void ConvertRotationToPhaserRotation(Engine::Vector2 targetPosition, bool force);

    bool DestroyManually() const { return _destroyManually; }
    bool WasKilled() const { return _wasKilled; }
    bool WasDestroyed() const { return _wasDestroyed; }
    int TypeId() const { return _typeId; }
    std::int64_t ObjectId() const { return _objectId; }
    std::int64_t LayerId() const { return _layerId; }
    bool IsAlive() const { return _isAlive; }
    unsigned Depth() const { return _depth; }
    bool HasBeenWon() const { return _hasBeenWon; }
    // Expires when the object is freed; for callbacks that may outlive it.
    std::weak_ptr<int> Life() const { return _life; }
    Engine::Vector3 WorldPosition() const;
    // The bonuses the server put on this object until it left play, in creation order; a
    // bonus the bonus controller has removed since is left out.
    std::vector<Bonus*> Bonuses() const;
    // The kind of the first bonus put on it (kept after that bonus is gone), if any.
    std::optional<Networking::BonusType> FirstBonusType() const;

protected:
    // Fish identity from a creation message.
    void SetIdentity(std::int64_t objectId, std::int64_t layerId, int typeId, Networking::MovementTemplate path);
    void SetWasKilled() { _wasKilled = true; }
    void SetDepth(unsigned depth) { _depth = depth; }
    // Whether the death sequence takes this fish as a big fish, and so destroys it; a caught
    // fish it does not take must end by its own disappearance.
    bool EndsInDeathSequence() const;
    float FrameTime() const;
    // Every tween and timer of this object; killed when it is freed.
    Engine::TweenGroup& Tweens() { return *_tweens; }
    // Fades a sprite renderer's alpha; `onComplete` runs when it ends.
    Engine::Tween FadeSprite(Engine::SpriteRenderer& renderer, float from, float to, float duration,
                             std::function<void()> onComplete = {});

private:
    void RunStraight(const std::vector<Networking::MovementTemplate::Keyframe>& keyframes, int index, float time);
    void RunCircle(const std::vector<Networking::MovementTemplate::Keyframe>& keyframes, int index);
    void Resume(Engine::Vector2 serverPosition, int index, double time);

    // The keyframe being run, as its tween's callbacks read it (they capture only the object,
    // which keeps them small enough to be copied each frame without allocating).
    struct MovementLeg {
        int index = 0;
        Engine::Vector2 to{};
        bool nextIsCircle = false;
        Engine::Vector2 nextStart{};
        Engine::Vector2 centre{};
        Networking::MovementTemplate::Radius radius;
        float angle = 0.0f;
        float targetAngle = 0.0f;
        bool faceCentre = false;
    };
    void StraightUpdate();
    void CircleUpdate();
    void LegCompleted();

    struct AttachedBonus {
        Bonus* bonus = nullptr;
        std::weak_ptr<int> life;
        Networking::BonusType type{};
    };

    MovementLeg _leg;
    std::vector<AttachedBonus> _bonuses;
    Engine::ScopedConnection _bonusCreated;
    std::unique_ptr<Engine::TweenGroup> _tweens;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
    Networking::MovementTemplate _movementTemplate;
    bool _hasTemplate = false;
    bool _keyframesRefreshed = false;
    int _movementTemplateKeyframeIndex = 0;
    Engine::Tween _movementTween;
    Engine::Tween _movementCircleTween;
    bool _destroyManually = false;
    bool _wasKilled = false;
    bool _wasDestroyed = false;
    int _typeId = 0;
    std::int64_t _objectId = 0;
    std::int64_t _layerId = 0;
    bool _isAlive = true;
    unsigned _depth = 0;
    bool _hasBeenWon = false;

    friend class InteractableObjectBoss;
    friend class InteractableObjectBossSpine;
};

// A fish or boss drawn by a skeleton from its record's template.
class IObjectBaseSpine : public IObjectBase {
public:
    // The skeleton under the template.
    static constexpr const char* SKELETON_PATH = "Container/Model/Spine_Animator";

    // `bones`: the skeleton indices the kind collects, in order; the first is the root bone.
    IObjectBaseSpine(ObjectsContext& context, const std::string& templatePath, Engine::Transform* parent,
                     std::vector<int> bones);

    Engine::Event<const std::string&, const std::string&> AnimationGotEventEvent;
    Engine::Event<const std::string&> AnimationStartEvent;
    Engine::Event<const std::string&> AnimationEndEvent;
    Engine::Event<const std::string&> AnimationCompleteEvent;

    Engine::SkeletonAnimation* SkeletonAnimation() const { return _skeleton.Get(); }
    void Hit() override;
    void Appear() override;
    // Collects the kind's bones anew.
    void FillBones() { _bones = _boneIndices; }

    void PlayAnimation(const Data::AnimationInfo* animation);
    void SetSkin(const std::string& skin);
    void SetSpineTimeScale(float timeScale);
    const std::vector<int>& GetBones() const { return _bones; }
    // The first collected bone, or -1.
    int GetRootBone() const { return _bones.empty() ? -1 : _bones.front(); }
    // World positions; the skeleton's origin without a skeleton or bone.
    Engine::Vector3 BoneWorldPosition(int boneIndex) const;
    // The collected bone nearest to `target`, or the root bone (-1 without bones).
    int GetClosestBoneTo(Engine::Vector3 target) const;
    // The collected bone farthest from `target` (with `isInsideGameView`, among those inside
    // the game area), or the root bone (-1 without bones).
    int GetFarBoneTo(Engine::Vector3 target, bool isInsideGameView) const;
    // The first collected bone inside the game area, else the root bone (-1 without bones):
    // where the energy beam aims.
    int GetBoneInGameView() const;
    Engine::Vector3 SpineWorldPosition() const;
    // Fades the skeleton's tint alpha.
    Engine::Tween FadeSkeleton(float from, float to, float duration, std::function<void()> onComplete = {});

private:
    bool IsActiveBone(int index) const;
    bool IsInsideGameView(int index) const;

    Engine::Ref<Engine::SkeletonAnimation> _skeleton;
    std::vector<int> _boneIndices;
    std::vector<int> _bones;
    std::vector<Engine::ScopedConnection> _relays;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
