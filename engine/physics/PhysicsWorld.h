#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/physics/Fwd.h"

#include <memory>
#include <vector>

namespace Engine {

struct PhysicsSettings {
    Vector2 gravity{0.0f, -9.81f};   // scene units / s²
    float fixedStep = 0.02f;         // seconds of game time per physics step
    int maxStepsPerFrame = 8;        // a long frame runs at most this many steps
    // Scene units per simulation metre. Worlds laid out in pixels set this (say to 100) so
    // that the solver works at the sizes and speeds it is tuned for.
    float unitsPerMeter = 1.0f;
    int velocityIterations = 8;
    // Passes of the position solver a step at most; it stops as soon as every contact is within
    // its tolerance. Bodies fall asleep only once they are: a row of balls pressed together by
    // those thrown into it takes more than three passes a step to be pushed apart in time.
    int positionIterations = 8;
    // Bodies that have lain still this long (seconds of game time), together with every body
    // they touch, fall asleep. The solver's own wait, half a second, leaves a pile that has come
    // to rest stepped for that long to no effect: its bodies move by less than a hundredth of a
    // scene unit a step when laid out in pixels.
    float stillBeforeSleep = 0.1f;
};

PhysicsSettings DefaultPhysicsSettings();
// The defaults for a world laid out in pixels (canvases of 1920 x 1080): 100 scene units to
// the metre, so that a body may move a screen's width in well under a second (the solver moves
// a body at most 2 metres a step) and pixel-sized shapes are the sizes the solver is tuned for.
PhysicsSettings PixelPhysicsSettings();

// The 2D physics world: rigid bodies, colliders and triggers, stepped with a fixed step
// from the game's scaled time (time scale 0 stops it). Queries see the objects where they
// are now: they bring moved colliders up to date first.
class PhysicsWorld {
public:
    explicit PhysicsWorld(PhysicsSettings settings = DefaultPhysicsSettings());
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const PhysicsSettings& Settings() const { return _settings; }
    // New settings, allowed only while no body or collider is in the world.
    bool Configure(PhysicsSettings settings);
    Vector2 Gravity() const { return _settings.gravity; }
    void SetGravity(Vector2 gravity);

    // A frame of `seconds` game time: as many fixed steps as fit (leftover time carries to
    // the next frame), then the trigger reports.
    void Advance(float seconds);
    // One fixed step regardless of the clock: fixedUpdate, the simulation, then the
    // trigger reports.
    void Step();

    // Raised at the start of every fixed step (the physics-step callback of components:
    // subscribe with a ScopedConnection that ends with the subscriber).
    Event<> fixedUpdate;

    // The colliders containing the point, front first (smaller world z first; equal z: the
    // one enabled last first). Triggers count.
    std::vector<Collider2D*> OverlapPointAll(Vector2 point);
    Collider2D* OverlapPoint(Vector2 point);

    // Brings bodies and shapes up to date with their objects (called before steps and
    // queries).
    void SyncTransforms();

    std::size_t BodyCount() const;

    // Called by the components.
    void Add(Rigidbody2D& body);
    void Remove(Rigidbody2D& body);
    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);

private:
    struct Impl;
    void Dispatch();
    // Puts to sleep each group of touching bodies that have all lain still long enough.
    void SleepStillGroups();
    static PhysicsSettings Sanitised(PhysicsSettings settings);
    PhysicsSettings _settings;
    std::unique_ptr<Impl> _impl;
    float _accumulator = 0.0f;
};

} // namespace Engine
