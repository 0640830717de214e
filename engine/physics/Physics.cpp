/*
 * Keeps the physics components' settings in scene units and degrees and converts them for box2d,
 * which works in metres and radians. Enabling hands a component to the PhysicsWorld module;
 * disabling or destroying it takes it out again. Forces and spin given before the b2Body exists
 * wait as pending values until RefreshBody applies them. Collider setters mark the shape dirty,
 * and AttachedRigidbody has the world sync before it answers. Copies take the settings but neither
 * the world link nor pending motion.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/json/BoundedJson.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/ComponentRegistry.h"

#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

b2Body* AsBody(void* p) { return static_cast<b2Body*>(p); }
bool Finite(float v) { return std::isfinite(v); }
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Without a world the factor is 1, so dividing by it changes nothing.
float UnitsPerMeter(const PhysicsWorld* world) { return world ? world->Settings().unitsPerMeter : 1.0f; }

Vector2 ReadVector2(const FieldReader& fields, std::string_view name, Vector2 fallback)
{
    if (!fields.Has(name)) {
        return fallback;
    }
    const Vector3 v = fields.Vec3(name, {fallback.x, fallback.y, 0.0f});
    return {v.x, v.y};
}

} // namespace

// ---- Rigidbody2D ----

Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : ComponentBase(other), _bodyType(other._bodyType), _mass(other._mass), _gravityScale(other._gravityScale),
      _linearDrag(other._linearDrag), _angularDrag(other._angularDrag), _fixedRotation(other._fixedRotation),
      _bullet(other._bullet)
{
}

Rigidbody2D::~Rigidbody2D()
{
    if (_world) {
        _world->Remove(*this);
    }
}

void Rigidbody2D::SetGravityScale(float scale)
{
    if (!Finite(scale)) {
        return;
    }
    _gravityScale = scale;
    if (b2Body* body = AsBody(_body)) {
        body->SetGravityScale(scale);
        // box2d does not wake a body when its gravity scale changes, so one asleep would keep
        // hanging where it was.
        body->SetAwake(true);
    }
}

void Rigidbody2D::SetLinearDrag(float drag)
{
    if (!Finite(drag)) {
        return;
    }
    _linearDrag = std::max(0.0f, drag);
    if (b2Body* body = AsBody(_body)) {
        body->SetLinearDamping(_linearDrag);
    }
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    if (!Finite(drag)) {
        return;
    }
    _angularDrag = std::max(0.0f, drag);
    if (b2Body* body = AsBody(_body)) {
        body->SetAngularDamping(_angularDrag);
    }
}

void Rigidbody2D::SetFixedRotation(bool fixed)
{
    _fixedRotation = fixed;
    if (b2Body* body = AsBody(_body)) {
        body->SetFixedRotation(fixed);
        // box2d's SetFixedRotation recomputes the mass from the shapes' densities, which drops the
        // mass set here. RefreshBody puts _mass back.
        RefreshBody();
    }
}

float Rigidbody2D::AngularVelocity() const
{
    if (const b2Body* body = AsBody(_body)) {
        return body->GetAngularVelocity() * Mathf::RAD_TO_DEG;
    }
    return _pendingAngularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    if (!Finite(degreesPerSecond)) {
        return;
    }
    if (b2Body* body = AsBody(_body)) {
        body->SetAngularVelocity(degreesPerSecond * Mathf::DEG_TO_RAD);
    } else {
        _pendingAngularVelocity = degreesPerSecond;
    }
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode)
{
    if (!Finite(force)) {
        return;
    }
    b2Body* body = AsBody(_body);
    if (!body) {
        // Remembered until the body exists: a force over one step is an impulse of force × step.
        const float step = mode == ForceMode2D::Impulse ? 1.0f : DefaultPhysicsSettings().fixedStep;
        // Kept in scene units, since RefreshBody divides by unitsPerMeter later. Calls add up:
        // with a step of 0.02, forces of 10 and 5 leave an impulse of 0.3.
        _pendingImpulse = _pendingImpulse + force * step;
        return;
    }
    // Only the length in the unit needs converting, as mass is in kilograms on both sides: at 100
    // units per metre, 500 becomes 5.
    const Vector2 f = force / UnitsPerMeter(_world);
    if (mode == ForceMode2D::Impulse) {
        body->ApplyLinearImpulseToCenter(b2Vec2(f.x, f.y), true);
    } else {
        body->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
    }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode)
{
    if (!Finite(torque)) {
        return;
    }
    b2Body* body = AsBody(_body);
    if (!body) {
        const float step = mode == ForceMode2D::Impulse ? 1.0f : DefaultPhysicsSettings().fixedStep;
        _pendingAngularImpulse += torque * step;
        return;
    }
    // Torque is in scene units² × kg / s²; the solver's lengths are in metres.
    const float upm = UnitsPerMeter(_world);
    const float t = torque / (upm * upm);
    if (mode == ForceMode2D::Impulse) {
        body->ApplyAngularImpulse(t, true);
    } else {
        body->ApplyTorque(t, true);
    }
}

void Rigidbody2D::WakeUp()
{
    if (b2Body* body = AsBody(_body)) {
        body->SetAwake(true);
    }
}

// Can run again on a live body: the mass is worked out afresh and pending values are cleared once
// used, so no push counts twice. Mass comes first because an impulse changes the velocity by
// impulse / mass.
void Rigidbody2D::RefreshBody()
{
    b2Body* body = AsBody(_body);
    if (!body) {
        return;
    }
    if (body->GetType() == b2_dynamicBody) {
        // Goes back to the mass, centre and inertia of the shapes. Without it the values set by an
        // earlier call would be read and a changed shape would not count.
        body->ResetMassData();
        b2MassData data;
        body->GetMassData(&data);
        // The mass is the body's, whatever its shapes' areas; inertia scales with it.
        const float ratio = data.mass > 0.0f ? _mass / data.mass : 0.0f;
        // Shapes that give mass 4 and inertia 2, with _mass 1, have ratio 0.25 and end with
        // inertia 0.5. Shapes without mass give nothing to scale, so the inertia is 0 and torque
        // does not turn the body.
        data.I = data.mass > 0.0f ? data.I * ratio : 0.0f;
        data.mass = _mass;
        // The solver takes the inertia about the centre as I - m·|c|² and stops the program when a
        // turning body has none left; a body whose inertia is lost to rounding does not turn.
        const float central = data.I - data.mass * b2Dot(data.center, data.center);
        // With inertia 5, mass 2 and the centre at (1, 0), central is 5 - 2 = 3 and passes. The
        // negated test also catches NaN, and an inertia of exactly 0 passes without a log.
        if (!std::isfinite(data.I) || (data.I > 0.0f && !(central > 0.0f))) {
            Log::Error("Rigidbody2D on '{}': its mass and shapes give it no inertia; it does not turn",
                       GetSceneObject().Path());
            data.I = 0.0f;
        }
        body->SetMassData(&data);
    }
    const float upm = UnitsPerMeter(_world);
    if (_pendingAngularVelocity != 0.0f) {
        // Set before the angular impulse below, which adds to the spin; the other way round, this
        // would overwrite it.
        body->SetAngularVelocity(_pendingAngularVelocity * Mathf::DEG_TO_RAD);
        _pendingAngularVelocity = 0.0f;
    }
    if (!(_pendingImpulse == Vector2{})) {
        const Vector2 i = _pendingImpulse / upm;
        body->ApplyLinearImpulseToCenter(b2Vec2(i.x, i.y), true);
        _pendingImpulse = {};
    }
    if (_pendingAngularImpulse != 0.0f) {
        body->ApplyAngularImpulse(_pendingAngularImpulse / (upm * upm), true);
        _pendingAngularImpulse = 0.0f;
    }
}

void Rigidbody2D::ReadFields(const FieldReader& fields)
{
    const std::string type = fields.String("bodyType", "Dynamic");
    if (type == "Dynamic") {
        _bodyType = RigidbodyType2D::Dynamic;
    } else if (type == "Kinematic") {
        _bodyType = RigidbodyType2D::Kinematic;
    } else if (type == "Static") {
        _bodyType = RigidbodyType2D::Static;
    } else {
        fields.Fail("field 'bodyType' must be \"Dynamic\", \"Kinematic\" or \"Static\"");
    }
    const float mass = fields.Float("mass", _mass);
    // NaN and infinity fail here too. 0.00005 is accepted but raised to the 0.0001 floor.
    if (!Finite(mass) || mass <= 0.0f) {
        fields.Fail("field 'mass' must be above 0");
    } else {
        _mass = std::max(mass, 0.0001f);
    }
    SetGravityScale(fields.Float("gravityScale", _gravityScale));
    SetLinearDrag(fields.Float("linearDrag", _linearDrag));
    SetAngularDrag(fields.Float("angularDrag", _angularDrag));
    _fixedRotation = fields.Bool("fixedRotation", _fixedRotation);
    _bullet = fields.Bool("bullet", _bullet);
}

void Rigidbody2D::OnEnable()
{
    // The guard keeps a second enable from adding the body twice. With no PhysicsWorld module the
    // component stays out and its setters go on storing values.
    if (!_world) {
        if (PhysicsWorld* world = GetModule<PhysicsWorld>()) {
            world->Add(*this);
        }
    }
}

void Rigidbody2D::OnDisable()
{
    if (_world) {
        _world->Remove(*this);
    }
}

// ---- Collider2D ----

Collider2D::Collider2D(const Collider2D& other)
    : Component(other), _isTrigger(other._isTrigger), _offset(other._offset), _friction(other._friction),
      _bounciness(other._bounciness), _density(other._density)
{
}

Collider2D::~Collider2D()
{
    if (_world) {
        _world->Remove(*this);
    }
}

void Collider2D::Changed() { _dirty = true; }

void Collider2D::SetTrigger(bool trigger)
{
    _isTrigger = trigger;
    Changed();
}

void Collider2D::SetOffset(Vector2 offset)
{
    if (Finite(offset)) {
        _offset = offset;
        Changed();
    }
}

void Collider2D::SetFriction(float friction)
{
    if (Finite(friction)) {
        // box2d mixes friction as the square root of the product of both values, so a negative one
        // could give NaN.
        _friction = std::max(0.0f, friction);
        Changed();
    }
}

void Collider2D::SetBounciness(float bounciness)
{
    if (Finite(bounciness)) {
        // Above 1 a bounce would add speed, so 1.5 is stored as 1.
        _bounciness = std::clamp(bounciness, 0.0f, 1.0f);
        Changed();
    }
}

// Shapes are made lazily: bring this one up to date before answering.
Rigidbody2D* Collider2D::AttachedRigidbody() const
{
    if (_world && _dirty) {
        _world->SyncTransforms();
    }
    return _attachedTo;
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const
{
    if (!_world) {
        return false;
    }
    for (Collider2D* c : _world->OverlapPointAll(worldPoint)) {
        if (c == this) {
            return true;
        }
    }
    return false;
}

void Collider2D::ReadCommonFields(const FieldReader& fields)
{
    _isTrigger = fields.Bool("isTrigger", _isTrigger);
    _offset = ReadVector2(fields, "offset", _offset);
    SetFriction(fields.Float("friction", _friction));
    SetBounciness(fields.Float("bounciness", _bounciness));
    const float density = fields.Float("density", _density);
    // 0 is allowed. RefreshBody scales the total to the body's own mass, so density only weighs
    // one shape against another, shifting the centre and the inertia.
    if (!Finite(density) || density < 0.0f) {
        fields.Fail("field 'density' must be 0 or more");
    } else {
        _density = density;
    }
}

void Collider2D::ReadFields(const FieldReader& fields) { ReadCommonFields(fields); }

void Collider2D::OnEnable()
{
    if (!_world) {
        if (PhysicsWorld* world = GetModule<PhysicsWorld>()) {
            world->Add(*this);
        }
    }
}

void Collider2D::OnDisable()
{
    if (_world) {
        _world->Remove(*this);
    }
}

void BoxCollider2D::ReadFields(const FieldReader& fields)
{
    ReadCommonFields(fields);
    const Vector2 size = ReadVector2(fields, "size", _size);
    // A missing size falls back to the current one and passes; [2, 0] fails and _size stays,
    // though the common fields are already taken over.
    if (!Finite(size) || size.x <= 0.0f || size.y <= 0.0f) {
        fields.Fail("field 'size' must be a width and a height above 0");
        return;
    }
    _size = size;
}

void CircleCollider2D::SetRadius(float radius)
{
    if (Finite(radius)) {
        _radius = std::fabs(radius);
        Changed();
    }
}

void CircleCollider2D::ReadFields(const FieldReader& fields)
{
    ReadCommonFields(fields);
    const float radius = fields.Float("radius", _radius);
    if (!Finite(radius) || radius <= 0.0f) {
        fields.Fail("field 'radius' must be above 0");
        return;
    }
    _radius = radius;
}

void EdgeCollider2D::SetPoints(std::vector<Vector2> points)
{
    // Takes out only the bad points and keeps the order of the rest: three points with one NaN in
    // the middle become a line between the outer two.
    std::erase_if(points, [](Vector2 p) { return !Finite(p); });
    _points = std::move(points);
    Changed();
}

void EdgeCollider2D::ReadFields(const FieldReader& fields)
{
    ReadCommonFields(fields);
    if (!fields.Has("points")) {
        return;
    }
    const nlohmann::json j = ParseBoundedJsonOrDiscarded<nlohmann::json>(fields.RawJson("points"));
    std::vector<Vector2> points;
    bool valid = j.is_array() && j.size() >= 2;
    // The first bad entry ends the loop. Points gather in a local list, so for [[0, 0], [1]] the
    // second entry fails and _points stays untouched.
    for (std::size_t i = 0; valid && i < j.size(); ++i) {
        const nlohmann::json& p = j[i];
        valid = p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number();
        if (valid) {
            points.push_back({p[0].get<float>(), p[1].get<float>()});
        }
    }
    if (!valid) {
        fields.Fail("field 'points' must be a list of at least two points [x, y]");
        return;
    }
    SetPoints(std::move(points));
}

// Collider2D has no entry, as it is the base the three shapes share.
void RegisterPhysicsComponents(ComponentRegistry& registry)
{
    registry.Register<Rigidbody2D>("Rigidbody2D");
    registry.Register<BoxCollider2D>("BoxCollider2D");
    registry.Register<CircleCollider2D>("CircleCollider2D");
    registry.Register<EdgeCollider2D>("EdgeCollider2D");
}

} // namespace Engine
