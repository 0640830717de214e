#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Fwd.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Engine {

// Position, scale and rotation of a scene object relative to its parent, and access to
// the hierarchy. Rotation is 2D about z (degrees, not wrapped); x and y angles are kept
// and added along the chain but do not turn positions.
//
// The world depth (Position().z) is kept between changes: a 2D scene moves its objects in x
// and y every frame and sorts them by z, which changes seldom. A change of a local z or z
// scale, or of the parent, marks the depth of this transform and every descendant as stale;
// the next WorldDepth() works it out again, to the bit as Position().z would.
class Transform {
public:
    explicit Transform(SceneObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& GetSceneObject() const { return *_owner; }

    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 position)
    {
        if (_depthKept && !SameBits(position.z, _localPosition.z)) DepthChanged();
        _localPosition = position;
    }
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 scale)
    {
        if (_depthKept && !SameBits(scale.z, _localScale.z)) DepthChanged();
        _localScale = scale;
    }
    Vector3 LocalEulerAngles() const { return _localEuler; }
    void SetLocalEulerAngles(Vector3 degrees) { _localEuler = degrees; }

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    // Position().z, to the bit; kept until a z, a z scale or a parent above it changes.
    float WorldDepth() const { return _depthKept ? _worldDepth : KeepWorldDepth(); }
    Vector3 LossyScale() const;
    // Position() and LossyScale() together, in one walk up the chain.
    void PositionAndLossyScale(Vector3& position, Vector3& scale) const;
    Vector3 EulerAngles() const;
    void SetEulerAngles(Vector3 worldDegrees);

    // Local point to world, and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* Parent() const;
    Transform& Root();
    // Moves this object under `parent` (nullptr: a root of its scene), appended as the
    // last child. With worldPositionStays the world position, rotation and scale are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    bool IsChildOf(const Transform& ancestor) const;

    std::size_t ChildCount() const;
    Transform* GetChild(std::size_t index) const;
    // Index among the parent's children (or among the scene's roots).
    std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by "a/b/c" path of child names (first match at each step), or nullptr.
    Transform* Find(std::string_view path) const;

private:
    friend class SceneObject;
    friend class Scene;

    static bool SameBits(float a, float b)
    {
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    }
    // Marks the kept depth of this transform and of its descendants as stale. A transform
    // whose depth is stale has every descendant's stale too (a depth is kept only once its
    // parent's is), so the walk stops there.
    void DepthChanged();
    // Works out the world depth, keeping the parent's first, and keeps it.
    float KeepWorldDepth() const;

    SceneObject* _owner;
    Vector3 _localPosition;
    Vector3 _localScale = Vector3::One();
    Vector3 _localEuler;
    mutable float _worldDepth = 0.0f;
    mutable bool _depthKept = false;
};

} // namespace Engine
