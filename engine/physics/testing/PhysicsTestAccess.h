#pragma once

// A body's velocity and whether the world has it awake, for the tests of the sleep rule: a body
// at rest and one asleep lie equally still, and only the world knows which it is.

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

namespace Engine {

struct PhysicsTestAccess {
    static bool IsAwake(const Rigidbody2D& rigidbody)
    {
        const b2Body* body = Body(rigidbody);
        return body && body->IsAwake();
    }
    // Scene units per second; zero for a body not in a world.
    static Vector2 Velocity(const Rigidbody2D& rigidbody)
    {
        const b2Body* body = Body(rigidbody);
        if (!body) return {};
        const b2Vec2 v = body->GetLinearVelocity();
        return Vector2{v.x, v.y} * UnitsPerMeter(rigidbody);
    }
    // Only for a body in a world.
    static void SetVelocity(Rigidbody2D& rigidbody, Vector2 velocity)
    {
        if (b2Body* body = Body(rigidbody)) {
            const Vector2 v = velocity / UnitsPerMeter(rigidbody);
            body->SetLinearVelocity(b2Vec2(v.x, v.y));
        }
    }

private:
    static b2Body* Body(const Rigidbody2D& rigidbody) { return static_cast<b2Body*>(rigidbody._body); }
    static float UnitsPerMeter(const Rigidbody2D& rigidbody)
    {
        return rigidbody._world ? rigidbody._world->Settings().unitsPerMeter : 1.0f;
    }
};

} // namespace Engine
