/*
 * Forward declarations that let headers name the scene types without including their definitions.
 */
#pragma once

namespace Engine {
class Component;
class FieldReader;
class Scene;
class SceneManager;
class SceneObject;
class Transform;
class CloneMap;
struct LifeToken;
template <class T>
class Ref;
class ComponentType;
class AsyncOperation;
} // namespace Engine
