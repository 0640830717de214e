#pragma once

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/physics/Fwd.h"
#include "engine/scene/Component.h"
#include "engine/templates/Fwd.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Collider2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

// A body moved by the physics world. It drives its object's world position (x, y) and
// rotation about z after every physics step; moving the object by hand moves the body.
// Colliders on the object and its children belong to it.
// Template fields: bodyType ("Dynamic", "Kinematic", "Static"), mass, gravityScale,
// linearDrag, angularDrag, fixedRotation, bullet.
// A bullet meets other moving bodies continuously, never only where a step lands it, while a
// step carries it further than half its narrowest width; slower, it is stepped as any other
// body is, and at rest it falls asleep like one.
class Rigidbody2D : public ComponentBase<Rigidbody2D> {
public:
    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& other);
    ~Rigidbody2D() override;

    RigidbodyType2D BodyType() const { return _bodyType; }
    void SetGravityScale(float scale);
    float LinearDrag() const { return _linearDrag; }
    void SetLinearDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool FixedRotation() const { return _fixedRotation; }
    void SetFixedRotation(bool fixed);

    // Degrees per second.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    // Force (scene units × kg / s², applied over the next step) or impulse (changes the
    // velocity at once by impulse / mass), at the centre of mass. Wakes the body.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    void WakeUp();

    void ReadFields(const FieldReader& fields) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsTestAccess;
    // Applies the mass and what was set before the body existed.
    void RefreshBody();

    PhysicsWorld* _world = nullptr;
    void* _body = nullptr;  // the world's body, owned by the world
    RigidbodyType2D _bodyType = RigidbodyType2D::Dynamic;
    float _mass = 1.0f; // kilograms, whatever the colliders' sizes; at least 0.0001
    float _gravityScale = 1.0f;
    float _linearDrag = 0.0f;
    float _angularDrag = 0.05f;
    bool _fixedRotation = false;
    bool _bullet = false;
    bool _awakeBeforeStep = false; // awake when the world's last step began
    float _stillFor = 0.0f;        // seconds it has lain still, awake
    std::uint64_t _groupSearch = 0; // the last search for still groups that reached it
    // Set before the body exists; applied when it is made.
    float _pendingAngularVelocity = 0.0f;
    Vector2 _pendingImpulse;
    float _pendingAngularImpulse = 0.0f;
    // Where this body last put its object, to notice moves by hand.
    Vector3 _syncedPosition;
    float _syncedAngle = 0.0f;
};

// Components that want to hear their object's triggers implement this. Called after the
// physics step, on the objects of both colliders; two solid colliders that touch report nothing.
class ITriggerReceiver2D {
public:
    virtual ~ITriggerReceiver2D() = default;
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    // After every step in which the two were already touching before it.
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
};

// A shape on an object. It belongs to the nearest enabled Rigidbody2D on its object or
// above; without one it is static. Sizes are in the object's local units and follow its
// world scale. A trigger reports overlaps and does not push.
// Common template fields: isTrigger, offset [x, y], friction, bounciness, density.
class Collider2D : public Component, public IPointerCollider {
public:
    Collider2D() = default;
    Collider2D(const Collider2D& other);
    ~Collider2D() override;

    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);
    Vector2 Offset() const { return _offset; }
    void SetOffset(Vector2 offset);
    float Friction() const { return _friction; }
    void SetFriction(float friction);
    float Bounciness() const { return _bounciness; }
    void SetBounciness(float bounciness);

    // The body it belongs to, or nullptr when static.
    Rigidbody2D* AttachedRigidbody() const;
    // True when `worldPoint` lies inside the shape (edges never contain points). Also what
    // makes the collider pressable with the pointer.
    bool OverlapPoint(Vector2 worldPoint) const override;

    void ReadFields(const FieldReader& fields) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Marks the shape for rebuilding at the next sync.
    void Changed();
    void ReadCommonFields(const FieldReader& fields);

private:
    friend class PhysicsWorld;
    PhysicsWorld* _world = nullptr;
    void* _fixture = nullptr;     // owned by the world
    void* _ownBody = nullptr;     // static body of a collider without a Rigidbody2D
    Rigidbody2D* _attachedTo = nullptr;
    Vector3 _builtScale;
    bool _dirty = true;
    bool _shapeFaultLogged = false; // a refused or unusable shape is logged once per collider
    bool _isTrigger = false;
    Vector2 _offset;
    float _friction = 0.4f;
    float _bounciness = 0.0f;
    float _density = 1.0f;
};

// Template fields: size [w, h] (default 1 × 1).
class BoxCollider2D : public Collider2D {
public:
    std::unique_ptr<Component> Clone() const override { return std::make_unique<BoxCollider2D>(*this); }
    Vector2 Size() const { return _size; }
    void ReadFields(const FieldReader& fields) override;

private:
    Vector2 _size{1.0f, 1.0f};
};

// Template fields: radius (default 0.5).
class CircleCollider2D : public Collider2D {
public:
    std::unique_ptr<Component> Clone() const override { return std::make_unique<CircleCollider2D>(*this); }
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    void ReadFields(const FieldReader& fields) override;

private:
    float _radius = 0.5f;
};

// A line through points (local units), for walls and floors.
// Template fields: points [[x, y], ...] (default a unit line along x).
class EdgeCollider2D : public Collider2D {
public:
    std::unique_ptr<Component> Clone() const override { return std::make_unique<EdgeCollider2D>(*this); }
    const std::vector<Vector2>& Points() const { return _points; }
    void SetPoints(std::vector<Vector2> points);
    void ReadFields(const FieldReader& fields) override;

private:
    std::vector<Vector2> _points{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

void RegisterPhysicsComponents(ComponentRegistry& registry);

} // namespace Engine
