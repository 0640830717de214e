#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"

#include <memory>
#include <vector>

namespace Engine {

// Where a transform rests while effects that only offset it (shakes, punches) move it. The
// first effect on a transform's property records the value it finds; one that starts while
// another still runs shares that record instead of taking the moved value for the rest, so
// however such effects overlap, each one that ends puts the property back at the same rest.
class RestValues {
public:
    enum class Property { LocalPosition, LocalScale, LocalRotation };

    // One more effect offsets `property` of `transform`: the rest it returns to (the value now,
    // when no other effect holds it).
    Vector3 Hold(Transform& transform, Property property);
    // That effect has ended (or gone): returns whether it was the last to hold the rest, which
    // is then forgotten. Only for a transform that still lives: the record of one that is gone
    // is dropped by itself, and its address may be another transform's by then.
    bool Release(const Transform& transform, Property property);
    // The property's value now (local position, scale or Euler angles).
    static Vector3 Read(const Transform& transform, Property property);
    static void Write(Transform& transform, Property property, Vector3 value);

private:
    struct Entry {
        const Transform* transform;
        std::weak_ptr<LifeToken> life;
        Property property;
        Vector3 rest;
        int holders;
    };
    Entry* Find(const Transform& transform, Property property);
    std::vector<Entry> _entries;
};

} // namespace Engine
