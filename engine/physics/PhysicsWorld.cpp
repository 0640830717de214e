#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

namespace Engine {

namespace {

// Shapes smaller than this (in simulation metres) are refused: the solver cannot use them.
constexpr float MIN_EXTENT = 0.5f * b2_linearSlop;
// The range the solver's single-precision arithmetic handles, in simulation metres: half-sizes
// and radii up to MAX_EXTENT, every shape within MAX_REACH of the world's origin, densities up to
// MAX_DENSITY. A shape with mass on a body lies within MAX_SPREAD times its own half-size of the
// body's origin: farther, the body's inertia is lost to rounding, and the solver stops the
// program on a turning body without inertia.
constexpr float MAX_EXTENT = 1e4f;
constexpr float MAX_REACH = 1e5f;
constexpr float MAX_DENSITY = 1e6f;
constexpr float MAX_SPREAD = 100.0f;

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

b2Body* AsBody(void* p) { return static_cast<b2Body*>(p); }
b2Fixture* AsFixture(void* p) { return static_cast<b2Fixture*>(p); }
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

Vector2 Rotate(Vector2 v, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

b2BodyType ToB2(RigidbodyType2D type)
{
    switch (type) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    case RigidbodyType2D::Dynamic: break;
    }
    return b2_dynamicBody;
}

enum class ContactPhase { Begin, Stay, End };

// Two colliders that touch, the lower address first.
using ColliderPair = std::pair<Collider2D*, Collider2D*>;
ColliderPair Ordered(Collider2D* a, Collider2D* b) { return a < b ? ColliderPair(a, b) : ColliderPair(b, a); }
// How many shape pairs of two colliders touch, and the step in which the first began to.
struct PairTouch {
    int contacts = 0;
    std::uint64_t since = 0;
};

// Of a pair one of which is a trigger.
struct ContactEvent {
    Ref<Collider2D> a;
    Ref<Collider2D> b;
    ContactPhase phase;
};

// Half the narrowest width of the body's solid shapes (simulation metres).
float SmallestHalfSize(const b2Body& body)
{
    float smallest = b2_maxFloat;
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor()) {
            continue;
        }
        const b2Shape* shape = f->GetShape();
        float half = shape->m_radius;
        if (shape->GetType() == b2Shape::e_polygon) {
            const auto* polygon = static_cast<const b2PolygonShape*>(shape);
            float inner = b2_maxFloat;
            for (int32 i = 0; i < polygon->m_count; ++i) {
                inner = std::min(inner, b2Dot(polygon->m_normals[i], polygon->m_vertices[i] - polygon->m_centroid));
            }
            half += inner;
        }
        smallest = std::min(smallest, half);
    }
    return smallest;
}

} // namespace

PhysicsSettings DefaultPhysicsSettings() { return PhysicsSettings{}; }

PhysicsSettings PixelPhysicsSettings()
{
    PhysicsSettings settings;
    settings.unitsPerMeter = 100.0f;
    return settings;
}

struct PhysicsWorld::Impl final : b2ContactListener {
    explicit Impl(const PhysicsSettings& s) : settings(&s), world(b2Vec2(0.0f, 0.0f))
    {
        world.SetContactListener(this);
    }
    ~Impl() override { world.SetContactListener(nullptr); }

    const PhysicsSettings* settings;
    b2World world;
    std::vector<Rigidbody2D*> bodies;
    std::vector<Collider2D*> colliders; // in the order they were enabled
    std::map<ColliderPair, PairTouch> touching;
    std::vector<ContactEvent> events;     // reported since the last dispatch
    std::vector<ContactEvent> delivering; // kept between dispatches for its room
    std::vector<Ref<Component>> receivers; // likewise, for the components of a receiving object
    std::uint64_t step = 0;               // steps begun
    std::vector<b2Body*> group;           // room for SleepStillGroups, kept between steps
    std::uint64_t groupSearches = 0;

    float Upm() const { return settings->unitsPerMeter; }
    b2Vec2 ToWorld(Vector2 v) const { return b2Vec2(v.x / Upm(), v.y / Upm()); }
    Vector2 FromWorld(b2Vec2 v) const { return {v.x * Upm(), v.y * Upm()}; }

    void Report(b2Contact* contact, bool begin)
    {
        Collider2D* a = ColliderOf(contact->GetFixtureA());
        Collider2D* b = ColliderOf(contact->GetFixtureB());
        if (!a || !b || a == b) {
            return;
        }
        // One report per pair of colliders, however many shapes each has.
        const ColliderPair key = Ordered(a, b);
        const auto found = touching.try_emplace(key).first;
        PairTouch& touch = found->second;
        touch.contacts += begin ? 1 : -1;
        if (begin ? touch.contacts != 1 : touch.contacts != 0) {
            if (touch.contacts <= 0) {
                touching.erase(found);
            }
            return;
        }
        if (begin) {
            touch.since = step;
        } else {
            touching.erase(found);
        }
        if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) {
            events.push_back({Ref<Collider2D>(a), Ref<Collider2D>(b), begin ? ContactPhase::Begin : ContactPhase::End});
        }
    }

    void BeginContact(b2Contact* contact) override { Report(contact, true); }
    void EndContact(b2Contact* contact) override { Report(contact, false); }
};

PhysicsSettings PhysicsWorld::Sanitised(PhysicsSettings settings)
{
    if (!(settings.unitsPerMeter > 0.0f) || !std::isfinite(settings.unitsPerMeter)) {
        settings.unitsPerMeter = 1.0f;
    }
    if (!(settings.fixedStep > 0.0f) || !std::isfinite(settings.fixedStep)) {
        settings.fixedStep = 0.02f;
    }
    if (!Finite(settings.gravity)) {
        settings.gravity = DefaultPhysicsSettings().gravity;
    }
    if (!(settings.stillBeforeSleep >= 0.0f) || !std::isfinite(settings.stillBeforeSleep)) {
        settings.stillBeforeSleep = DefaultPhysicsSettings().stillBeforeSleep;
    }
    settings.maxStepsPerFrame = std::max(1, settings.maxStepsPerFrame);
    settings.velocityIterations = std::max(1, settings.velocityIterations);
    settings.positionIterations = std::max(1, settings.positionIterations);
    return settings;
}

PhysicsWorld::PhysicsWorld(PhysicsSettings settings) : _settings(Sanitised(settings))
{
    _impl = std::make_unique<Impl>(_settings);
    SetGravity(_settings.gravity);
}

bool PhysicsWorld::Configure(PhysicsSettings settings)
{
    if (!_impl->bodies.empty() || !_impl->colliders.empty()) {
        Log::Warning("Physics settings cannot change while the world holds bodies or colliders");
        return false;
    }
    _settings = Sanitised(settings);
    _accumulator = 0.0f;
    SetGravity(_settings.gravity);
    return true;
}

PhysicsWorld::~PhysicsWorld()
{
    // Components that outlive the world must not reach into it.
    for (Rigidbody2D* body : _impl->bodies) {
        body->_world = nullptr;
        body->_body = nullptr;
    }
    for (Collider2D* collider : _impl->colliders) {
        collider->_world = nullptr;
        collider->_fixture = nullptr;
        collider->_ownBody = nullptr;
        collider->_attachedTo = nullptr;
    }
}

void PhysicsWorld::SetGravity(Vector2 gravity)
{
    if (!Finite(gravity)) {
        return;
    }
    _settings.gravity = gravity;
    _impl->world.SetGravity(_impl->ToWorld(gravity));
}

std::size_t PhysicsWorld::BodyCount() const { return static_cast<std::size_t>(_impl->world.GetBodyCount()); }

void PhysicsWorld::Advance(float seconds)
{
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        return;
    }
    _accumulator += seconds;
    int steps = 0;
    // A small tolerance keeps frames that are exact multiples of the step from drifting.
    while (_accumulator >= _settings.fixedStep * 0.9999f && steps < _settings.maxStepsPerFrame) {
        Step();
        _accumulator -= _settings.fixedStep;
        ++steps;
    }
    if (_accumulator < 0.0f) {
        _accumulator = 0.0f;
    }
    // A stalled frame is not made up later in a burst.
    if (_accumulator > _settings.fixedStep) {
        _accumulator = _settings.fixedStep;
    }
}

void PhysicsWorld::Step()
{
    fixedUpdate.Raise();
    SyncTransforms();
    // Bodies asleep before and after the step have not moved: their objects are left alone.
    // A bullet is swept only while a step carries it further than half its own smallest size:
    // slower, a step cannot take it past anything as large as itself, and what it runs into is
    // pushed back out on the side it came from. The solver sweeps bodies that already overlap a
    // little (as a row of balls does that others were thrown into) from the step's start again
    // at every step and wakes everything they touch, so a pile of bullets at rest would never
    // fall asleep, and one that moves slowly costs many sweeps a step.
    for (Rigidbody2D* rb : _impl->bodies) {
        b2Body* body = AsBody(rb->_body);
        rb->_awakeBeforeStep = body->IsAwake();
        if (rb->_bullet) {
            const float travel = body->GetLinearVelocity().Length() * _settings.fixedStep;
            body->SetBullet(travel > SmallestHalfSize(*body));
        }
    }
    ++_impl->step;
    // An empty world has nothing to step (Box2D would still time the step with the system clock).
    if (_impl->world.GetBodyCount() > 0) {
        _impl->world.Step(_settings.fixedStep, _settings.velocityIterations, _settings.positionIterations);
    }
    for (Rigidbody2D* rb : _impl->bodies) {
        b2Body* body = AsBody(rb->_body);
        // A body that slept through the step has not moved.
        if (!body || body->GetType() == b2_staticBody || !(body->IsAwake() || rb->_awakeBeforeStep)) {
            continue;
        }
        Transform& t = rb->GetTransform();
        const Vector2 p = _impl->FromWorld(body->GetPosition());
        // The depth stays: the kept one is the world position's z to the bit.
        t.SetPosition({p.x, p.y, t.WorldDepth()});
        // Remember what the transform reads back, so that only moves by hand count.
        rb->_syncedPosition = t.Position();
        // The turn of the objects above is worked out once, for the setting and the reading
        // back, with the arithmetic of EulerAngles and SetEulerAngles.
        const float angle = body->GetAngle() * Mathf::RAD_TO_DEG;
        if (const Transform* parent = t.Parent()) {
            const Vector3 above = parent->EulerAngles();
            if (!rb->_fixedRotation) {
                const Vector3 euler = above + t.LocalEulerAngles();
                t.SetLocalEulerAngles(Vector3{euler.x, euler.y, angle} - above);
            }
            rb->_syncedAngle = (above + t.LocalEulerAngles()).z;
        } else {
            if (!rb->_fixedRotation) {
                const Vector3 euler = t.LocalEulerAngles();
                t.SetLocalEulerAngles({euler.x, euler.y, angle});
            }
            rb->_syncedAngle = t.LocalEulerAngles().z;
        }
    }
    SleepStillGroups();
    Dispatch();
}

namespace {

Rigidbody2D* RigidbodyOf(b2Body* body) { return reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer); }

// Still by the solver's own measure, that it puts bodies to sleep by.
bool LiesStill(const b2Body& body)
{
    constexpr float linear = b2_linearSleepTolerance * b2_linearSleepTolerance;
    constexpr float angular = b2_angularSleepTolerance * b2_angularSleepTolerance;
    return b2Dot(body.GetLinearVelocity(), body.GetLinearVelocity()) <= linear &&
           body.GetAngularVelocity() * body.GetAngularVelocity() <= angular;
}

// The contact's shapes overlap no more than the solver leaves them when it calls their positions
// solved.
bool PushedApart(b2Contact& contact)
{
    b2WorldManifold manifold;
    contact.GetWorldManifold(&manifold);
    for (int32 i = 0; i < contact.GetManifold()->pointCount; ++i) {
        if (manifold.separations[i] < -3.0f * b2_linearSlop) {
            return false;
        }
    }
    return true;
}

} // namespace

void PhysicsWorld::SleepStillGroups()
{
    Impl& impl = *_impl;
    for (Rigidbody2D* rb : impl.bodies) {
        b2Body* body = AsBody(rb->_body);
        const bool still = body->GetType() != b2_staticBody && body->IsAwake() && LiesStill(*body);
        rb->_stillFor = still ? rb->_stillFor + _settings.fixedStep : 0.0f;
    }
    // A group is the bodies that touch one another (not through static ones, as the solver's
    // islands go): it sleeps only when every one of them has lain still long enough, for a body
    // woken by a touch wakes all it touches.
    const float wanted = _settings.stillBeforeSleep * 0.9999f;
    const std::uint64_t searchedBefore = impl.groupSearches;
    for (Rigidbody2D* seed : impl.bodies) {
        // A body that a search of this step has reached is in a group already settled.
        if (seed->_stillFor < wanted || seed->_groupSearch > searchedBefore) {
            continue;
        }
        const std::uint64_t search = ++impl.groupSearches;
        std::vector<b2Body*>& group = impl.group;
        group.clear();
        group.push_back(AsBody(seed->_body));
        seed->_groupSearch = search;
        bool still = true;
        for (std::size_t i = 0; i < group.size() && still; ++i) {
            b2Body* body = group[i];
            const Rigidbody2D* rb = RigidbodyOf(body);
            still = rb && rb->_stillFor >= wanted && body->IsSleepingAllowed();
            for (b2ContactEdge* edge = body->GetContactList(); edge && still; edge = edge->next) {
                b2Contact* contact = edge->contact;
                b2Body* other = edge->other;
                if (!contact->IsTouching() || !contact->IsEnabled() || contact->GetFixtureA()->IsSensor() ||
                    contact->GetFixtureB()->IsSensor()) {
                    continue;
                }
                // As the solver does, only once its contacts are pushed apart within its tolerance.
                still = PushedApart(*contact);
                if (!still || other->GetType() == b2_staticBody) {
                    continue;
                }
                Rigidbody2D* otherRb = RigidbodyOf(other);
                if (otherRb && otherRb->_groupSearch == search) {
                    continue;
                }
                if (otherRb) {
                    otherRb->_groupSearch = search;
                }
                group.push_back(other);
            }
            // A joint ties bodies as a touch does; this world makes none, so a body with one is
            // left to the solver.
            still = still && body->GetJointList() == nullptr;
        }
        if (!still) {
            continue;
        }
        for (b2Body* body : group) {
            body->SetAwake(false);
            RigidbodyOf(body)->_stillFor = 0.0f;
        }
    }
}

namespace {

// Hands one contact report to the receivers on the collider's object and on its body's.
// `receivers` is room for the list of an object's components, kept by the caller.
void Deliver(const ContactEvent& e, Collider2D& self, Collider2D& other, std::vector<Ref<Component>>& receivers)
{
    SceneObject* targets[2] = {&self.GetSceneObject(), nullptr};
    std::size_t targetCount = 1;
    if (Rigidbody2D* rb = self.AttachedRigidbody(); rb && &rb->GetSceneObject() != targets[0]) {
        targets[targetCount++] = &rb->GetSceneObject();
    }
    const auto receives = [](const std::unique_ptr<Component>& c) { return c->As<ITriggerReceiver2D>() != nullptr; };
    for (std::size_t t = 0; t < targetCount; ++t) {
        const auto& components = targets[t]->Components();
        // Most objects that touch (a pile of balls) have no receiver of the report at all.
        if (std::none_of(components.begin(), components.end(), receives)) {
            continue;
        }
        // A receiver may add or destroy components and objects while we deliver.
        receivers.clear();
        for (const auto& c : components) {
            receivers.emplace_back(c.get());
        }
        for (const Ref<Component>& ref : receivers) {
            Component* c = ref.Get();
            if (!c || !e.a.Get() || !e.b.Get()) {
                continue;
            }
            if (auto* r = c->As<ITriggerReceiver2D>()) {
                switch (e.phase) {
                case ContactPhase::Begin: r->OnTriggerEnter2D(other); break;
                case ContactPhase::Stay: r->OnTriggerStay2D(other); break;
                case ContactPhase::End: r->OnTriggerExit2D(other); break;
                }
            }
        }
    }
    receivers.clear();
}

} // namespace

void PhysicsWorld::Dispatch()
{
    Impl& impl = *_impl;
    // The reports go out from a list of their own (receivers may cause new ones), and both lists
    // keep their room from step to step.
    std::vector<ContactEvent> events = std::move(impl.delivering);
    events.clear();
    events.swap(impl.events);
    // Triggers that were already touching before this step and still are: one stay each.
    for (const auto& [pair, touch] : impl.touching) {
        if (touch.since != impl.step && (pair.first->IsTrigger() || pair.second->IsTrigger())) {
            events.push_back({Ref<Collider2D>(pair.first), Ref<Collider2D>(pair.second), ContactPhase::Stay});
        }
    }
    // A receiver that steps the world again delivers from lists of its own.
    std::vector<Ref<Component>> receivers = std::move(impl.receivers);
    for (const ContactEvent& e : events) {
        Collider2D* a = e.a.Get();
        Collider2D* b = e.b.Get();
        if (!a || !b) {
            continue;
        }
        Deliver(e, *a, *b, receivers);
        if (e.a.Get() && e.b.Get()) {
            Deliver(e, *b, *a, receivers);
        }
    }
    events.clear();
    impl.delivering = std::move(events);
    impl.receivers = std::move(receivers);
}

void PhysicsWorld::Add(Rigidbody2D& rb)
{
    if (std::find(_impl->bodies.begin(), _impl->bodies.end(), &rb) != _impl->bodies.end()) {
        return;
    }
    Transform& t = rb.GetTransform();
    const Vector3 p = t.Position();
    const float angle = t.EulerAngles().z;
    if (!Finite(p) || !std::isfinite(angle)) {
        Log::Error("Rigidbody2D on '{}': position is not a number; no body made", rb.GetSceneObject().Path());
        return;
    }
    b2BodyDef def;
    def.type = ToB2(rb._bodyType);
    def.position = _impl->ToWorld({p.x, p.y});
    def.angle = angle * Mathf::DEG_TO_RAD;
    def.gravityScale = rb._gravityScale;
    def.linearDamping = rb._linearDrag;
    def.angularDamping = rb._angularDrag;
    def.fixedRotation = rb._fixedRotation;
    def.bullet = rb._bullet;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb._body = _impl->world.CreateBody(&def);
    rb._world = this;
    rb._syncedPosition = p;
    rb._syncedAngle = angle;
    _impl->bodies.push_back(&rb);
    // Colliders below it may belong to it now: the sync finds their new owner and rebuilds
    // only those.
    SyncTransforms();
    rb.RefreshBody();
}

void PhysicsWorld::Remove(Rigidbody2D& rb)
{
    auto it = std::find(_impl->bodies.begin(), _impl->bodies.end(), &rb);
    if (it == _impl->bodies.end()) {
        rb._world = nullptr;
        rb._body = nullptr;
        return;
    }
    for (Collider2D* c : _impl->colliders) {
        if (c->_attachedTo == &rb) {
            // Its shapes go with the body; it is rebuilt on another body at the next sync.
            c->_fixture = nullptr;
            c->_attachedTo = nullptr;
            c->_dirty = true;
        }
    }
    _impl->world.DestroyBody(AsBody(rb._body));
    rb._body = nullptr;
    rb._world = nullptr;
    _impl->bodies.erase(it);
}

void PhysicsWorld::Add(Collider2D& collider)
{
    if (std::find(_impl->colliders.begin(), _impl->colliders.end(), &collider) != _impl->colliders.end()) {
        return;
    }
    collider._world = this;
    collider._dirty = true;
    // Its shape is made at the next step or query, so that adding many is not quadratic.
    _impl->colliders.push_back(&collider);
}

namespace {

void DestroyShapes(b2World& world, Collider2D& c, void*& fixture, void*& ownBody, Rigidbody2D*& attachedTo)
{
    (void)c;
    if (ownBody) {
        world.DestroyBody(AsBody(ownBody)); // its shapes go with it
        ownBody = nullptr;
    } else if (fixture) {
        // Every shape of the collider is on the same body; walk it to find them all.
        b2Body* body = AsFixture(fixture)->GetBody();
        for (b2Fixture* f = body->GetFixtureList(); f;) {
            b2Fixture* next = f->GetNext();
            if (ColliderOf(f) == &c) {
                body->DestroyFixture(f);
            }
            f = next;
        }
    }
    fixture = nullptr;
    attachedTo = nullptr;
}

} // namespace

void PhysicsWorld::Remove(Collider2D& collider)
{
    auto it = std::find(_impl->colliders.begin(), _impl->colliders.end(), &collider);
    if (it != _impl->colliders.end()) {
        Rigidbody2D* was = collider._attachedTo;
        DestroyShapes(_impl->world, collider, collider._fixture, collider._ownBody, collider._attachedTo);
        _impl->colliders.erase(it);
        if (was && was->_body) {
            was->RefreshBody();
        }
    }
    collider._world = nullptr;
}

void PhysicsWorld::SyncTransforms()
{
    Impl& impl = *_impl;
    for (Rigidbody2D* rb : impl.bodies) {
        b2Body* body = AsBody(rb->_body);
        const Transform& t = rb->GetTransform();
        const Vector3 p = t.Position();
        const float angle = t.EulerAngles().z;
        if (!Finite(p) || !std::isfinite(angle)) {
            continue;
        }
        const float tolerance = 1e-4f * std::max(1.0f, impl.Upm());
        if (std::fabs(p.x - rb->_syncedPosition.x) > tolerance || std::fabs(p.y - rb->_syncedPosition.y) > tolerance ||
            std::fabs(angle - rb->_syncedAngle) > 1e-3f) {
            body->SetTransform(impl.ToWorld({p.x, p.y}), angle * Mathf::DEG_TO_RAD);
            body->SetAwake(true);
            rb->_syncedPosition = p;
            rb->_syncedAngle = angle;
        }
    }

    std::vector<Rigidbody2D*> massChanged;
    for (Collider2D* c : impl.colliders) {
        // The nearest simulated body on the object or above.
        Rigidbody2D* owner = nullptr;
        if (!impl.bodies.empty()) {
            for (SceneObject* o = &c->GetSceneObject(); o && !owner; o = o->Parent()) {
                for (const auto& component : o->Components()) {
                    auto* rb = component->As<Rigidbody2D>();
                    if (rb && rb->_body) {
                        owner = rb;
                        break;
                    }
                }
            }
        }
        const Transform& t = c->GetTransform();
        // A shape on a body follows the body by itself: it is rebuilt only when its owner or its
        // scale changes, so its place and turn are not needed to tell. (The scale is the one
        // PositionAndLossyScale gives, to the bit; one built was finite.)
        if (!c->_dirty && !c->_ownBody && owner == c->_attachedTo && t.LossyScale() == c->_builtScale) {
            continue;
        }
        Vector3 position;
        Vector3 scale;
        t.PositionAndLossyScale(position, scale);
        const float angle = t.EulerAngles().z;
        if (!Finite(scale) || !Finite(position) || !std::isfinite(angle)) {
            continue;
        }
        // A shape that could not be made (too small) is tried again only when something changes.
        bool rebuild = c->_dirty || owner != c->_attachedTo || !(scale == c->_builtScale);
        if (!rebuild && c->_ownBody) {
            // A static collider that was moved follows its object.
            b2Body* own = AsBody(c->_ownBody);
            const Vector2 at = impl.FromWorld(own->GetPosition());
            if (std::fabs(at.x - position.x) > 1e-4f || std::fabs(at.y - position.y) > 1e-4f ||
                std::fabs(own->GetAngle() * Mathf::RAD_TO_DEG - angle) > 1e-3f) {
                own->SetTransform(impl.ToWorld({position.x, position.y}), angle * Mathf::DEG_TO_RAD);
            }
        }
        if (!rebuild) {
            continue;
        }
        Rigidbody2D* previous = c->_attachedTo;
        DestroyShapes(impl.world, *c, c->_fixture, c->_ownBody, c->_attachedTo);
        if (previous && previous->_body) {
            massChanged.push_back(previous);
        }
        c->_dirty = false;
        c->_builtScale = scale;

        b2Body* body = nullptr;
        Vector2 origin; // the shape's frame in body space (metres)
        float originAngle = 0.0f;
        if (owner) {
            body = AsBody(owner->_body);
            if (&owner->GetSceneObject() != &c->GetSceneObject()) {
                const float bodyAngle = body->GetAngle();
                const Vector2 rel{position.x - owner->_syncedPosition.x, position.y - owner->_syncedPosition.y};
                origin = Rotate(rel, -bodyAngle) / impl.Upm();
                originAngle = angle * Mathf::DEG_TO_RAD - bodyAngle;
            }
        } else {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = impl.ToWorld({position.x, position.y});
            def.angle = angle * Mathf::DEG_TO_RAD;
            body = impl.world.CreateBody(&def);
            c->_ownBody = body;
        }

        b2FixtureDef fd;
        fd.density = c->_density;
        fd.friction = c->_friction;
        fd.restitution = c->_bounciness;
        fd.isSensor = c->_isTrigger;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
        const Vector2 s{std::fabs(scale.x) / impl.Upm(), std::fabs(scale.y) / impl.Upm()};
        const Vector2 offset = origin + Rotate({c->_offset.x * s.x, c->_offset.y * s.y}, originAngle);
        // Checked before anything reaches the solver: its own checks stop the program.
        const b2Vec2 at = body->GetPosition();
        const auto fault = [&](Vector2 centre, float extent, bool massive) -> const char* {
            if (!std::isfinite(c->_density) || c->_density < 0.0f || c->_density > MAX_DENSITY) {
                return "its density is out of range";
            }
            if (!Finite(centre) || !std::isfinite(extent)) {
                return "its size or place is not a number";
            }
            if (extent > MAX_EXTENT) {
                return "it is too large";
            }
            if (std::fabs(at.x) + std::fabs(centre.x) + extent > MAX_REACH ||
                std::fabs(at.y) + std::fabs(centre.y) + extent > MAX_REACH) {
                return "it lies too far from the origin";
            }
            if (massive && owner && c->_density > 0.0f && centre.Magnitude() > MAX_SPREAD * extent) {
                return "it lies too far from its body for its size";
            }
            return nullptr;
        };
        const char* refused = nullptr;
        std::vector<b2Fixture*> made;
        if (auto* box = dynamic_cast<BoxCollider2D*>(c)) {
            const float hx = box->Size().x * s.x * 0.5f;
            const float hy = box->Size().y * s.y * 0.5f;
            if (hx >= MIN_EXTENT && hy >= MIN_EXTENT && !(refused = fault(offset, std::max(hx, hy), true))) {
                b2PolygonShape shape;
                shape.SetAsBox(hx, hy, b2Vec2(offset.x, offset.y), originAngle);
                fd.shape = &shape;
                made.push_back(body->CreateFixture(&fd));
            }
        } else if (auto* circle = dynamic_cast<CircleCollider2D*>(c)) {
            const float r = circle->Radius() * std::max(s.x, s.y);
            if (r >= MIN_EXTENT && !(refused = fault(offset, r, true))) {
                b2CircleShape shape;
                shape.m_p = b2Vec2(offset.x, offset.y);
                shape.m_radius = r;
                fd.shape = &shape;
                made.push_back(body->CreateFixture(&fd));
            }
        } else if (auto* edge = dynamic_cast<EdgeCollider2D*>(c)) {
            std::vector<b2Vec2> points;
            for (Vector2 p : edge->Points()) {
                const Vector2 q = offset + Rotate({p.x * s.x, p.y * s.y}, originAngle);
                // Segments have no mass; each end is checked as a point.
                refused = fault(q, 0.0f, false);
                if (refused) {
                    break;
                }
                const b2Vec2 v(q.x, q.y);
                if (points.empty() || b2DistanceSquared(points.back(), v) > b2_linearSlop * b2_linearSlop) {
                    points.push_back(v);
                }
            }
            // Two-sided segments: a floor stops what falls on it from either side.
            for (std::size_t i = 1; !refused && i < points.size(); ++i) {
                b2EdgeShape shape;
                shape.SetTwoSided(points[i - 1], points[i]);
                fd.shape = &shape;
                made.push_back(body->CreateFixture(&fd));
            }
        }
        const bool firstFault = !c->_shapeFaultLogged && (refused || made.empty());
        if (refused && firstFault) {
            Log::Error("{} on '{}' is refused: {}", "Collider2D", c->GetSceneObject().Path(), refused);
        }
        c->_attachedTo = owner;
        if (made.empty()) {
            if (!refused && firstFault) {
                Log::Warning("{} on '{}' has no usable shape (too small or too few points)", "Collider2D",
                             c->GetSceneObject().Path());
            }
            c->_shapeFaultLogged = true;
            continue;
        }
        c->_fixture = made.front();
        if (owner) {
            massChanged.push_back(owner);
        }
    }
    for (Rigidbody2D* rb : massChanged) {
        rb->RefreshBody();
    }
}

namespace {

class PointCollector final : public b2QueryCallback {
public:
    explicit PointCollector(b2Vec2 p) : _p(p) {}
    bool ReportFixture(b2Fixture* fixture) override
    {
        if (fixture->TestPoint(_p)) {
            Collider2D* c = ColliderOf(fixture);
            if (c && std::find(found.begin(), found.end(), c) == found.end()) {
                found.push_back(c);
            }
        }
        return true;
    }
    std::vector<Collider2D*> found;

private:
    b2Vec2 _p;
};

} // namespace

std::vector<Collider2D*> PhysicsWorld::OverlapPointAll(Vector2 point)
{
    if (!Finite(point)) {
        return {};
    }
    SyncTransforms();
    const b2Vec2 p = _impl->ToWorld(point);
    PointCollector collector(p);
    b2AABB box;
    box.lowerBound = p - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = p + b2Vec2(b2_linearSlop, b2_linearSlop);
    _impl->world.QueryAABB(&collector, box);
    std::vector<std::pair<Collider2D*, std::size_t>> ordered;
    for (Collider2D* c : collector.found) {
        auto it = std::find(_impl->colliders.begin(), _impl->colliders.end(), c);
        ordered.emplace_back(c, static_cast<std::size_t>(it - _impl->colliders.begin()));
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& x, const auto& y) {
        const float zx = x.first->GetTransform().Position().z;
        const float zy = y.first->GetTransform().Position().z;
        if (zx != zy) {
            return zx < zy;
        }
        return x.second > y.second;
    });
    std::vector<Collider2D*> out;
    for (const auto& [c, index] : ordered) {
        out.push_back(c);
    }
    return out;
}

Collider2D* PhysicsWorld::OverlapPoint(Vector2 point)
{
    std::vector<Collider2D*> all = OverlapPointAll(point);
    return all.empty() ? nullptr : all.front();
}

} // namespace Engine
