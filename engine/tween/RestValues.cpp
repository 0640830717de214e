/*
 * Keeps one counted record per transform and property, so that overlapping offset effects agree on
 * the rest value. Hold creates or joins a record, Release leaves it, and both look it up through
 * Find, which first throws out records of destroyed objects.
 */
#include "engine/tween/RestValues.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace Engine {

RestValues::Entry* RestValues::Find(const Transform& transform, Property property)
{
    // A record whose object is gone can only be a stale one: the address may be reused.
    std::erase_if(_entries, [](const Entry& e) { return e.life.expired(); });
    for (Entry& e : _entries) {
        if (e.transform == &transform && e.property == property) {
            return &e;
        }
    }
    return nullptr;
}

Vector3 RestValues::Hold(Transform& transform, Property property)
{
    // A second effect gets the recorded rest, not the current value, which the first effect may
    // have moved.
    if (Entry* e = Find(transform, property)) {
        ++e->holders;
        return e->rest;
    }
    const Vector3 rest = Read(transform, property);
    _entries.push_back({&transform, transform.GetSceneObject().Life(), property, rest, 1});
    return rest;
}

bool RestValues::Release(const Transform& transform, Property property)
{
    // With no record there is nothing left to hold, so the caller counts as the last holder.
    Entry* e = Find(transform, property);
    if (!e) {
        return true;
    }
    if (--e->holders > 0) {
        return false;
    }
    // Find returned a pointer into the vector, so its distance from data() is the index to erase.
    _entries.erase(_entries.begin() + (e - _entries.data()));
    return true;
}

Vector3 RestValues::Read(const Transform& transform, Property property)
{
    switch (property) {
    case Property::LocalScale: return transform.LocalScale();
    case Property::LocalRotation: return transform.LocalEulerAngles();
    default: return transform.LocalPosition();
    }
}

void RestValues::Write(Transform& transform, Property property, Vector3 value)
{
    switch (property) {
    case Property::LocalScale: transform.SetLocalScale(value); break;
    case Property::LocalRotation: transform.SetLocalEulerAngles(value); break;
    default: transform.SetLocalPosition(value); break;
    }
}

} // namespace Engine
