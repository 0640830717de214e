/*
 * Forward declarations that let headers name physics types without their definitions.
 */
#pragma once

namespace Engine {
class Rigidbody2D;
class ITriggerReceiver2D;
class Collider2D;
class BoxCollider2D;
class CircleCollider2D;
class EdgeCollider2D;
struct PhysicsSettings;
class PhysicsWorld;
} // namespace Engine
