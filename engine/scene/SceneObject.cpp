/*
 * Keeps each object's cached flags and its manager's component lists in step with the object tree,
 * and does the transform arithmetic and cloning on that tree. SetActive, AdoptChild and SetParent
 * work in two stages: Restate recomputes the flags over the subtree and moves components in or out
 * of the lists, then RefreshActivation calls Awake, OnEnable and OnDisable where the state has
 * changed. A parent owns its children and a scene owns its roots, so a move takes the object out
 * of one owner's list and puts it into another. World values are worked out by walking the parent
 * chain; only the world depth is kept.
 */
#include "engine/scene/SceneObject.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Engine {

// ---- Component ---------------------------------------------------------------------

Component::Component() : _life(std::make_shared<LifeToken>()) {}

// A copy gets a life token of its own, so weak references to the original do not follow it. The
// owner and the callback flags are not taken over either: a clone is added and woken like a new
// component.
Component::Component(const Component& other) : _life(std::make_shared<LifeToken>()), _enabled(other._enabled) {}

Component::~Component()
{
    // Components leave the scene's lists before they go; this is a last safeguard.
    if (_owner) {
        if (SceneManager* manager = _owner->GetSceneManager()) {
            manager->Forget(*this);
        }
    }
}

// Needs an owner, which AddComponent sets, so it cannot be used from a component's constructor.
Transform& Component::GetTransform() const { return _owner->GetTransform(); }

SceneManager* Component::GetSceneManager() const { return _owner ? _owner->GetSceneManager() : nullptr; }

// Null while the component has no owner or the owner has no scene, so callers must test the
// result.
const ModuleRegistry* Component::FindModules() const
{
    SceneManager* manager = GetSceneManager();
    return manager ? &manager->Modules() : nullptr;
}

// Reads no destroy flag itself, unlike _running, which also turns false once the object or an
// ancestor is marked for destruction.
bool Component::IsActiveAndEnabled() const
{
    return _enabled && _owner && _owner->IsLive() && _owner->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled)
{
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    if (!_owner) {
        return;
    }
    // The lists change before the callbacks below, so OnEnable and OnDisable see them up to date.
    // On an object that is not running there is nothing to change: RestateTree gathers the enabled
    // components when it starts to run.
    if (_owner->_running) {
        SceneManager& manager = *_owner->GetSceneManager();
        if (enabled) {
            manager.Join(*this);
        } else {
            manager.Leave(*this);
        }
    }
    _owner->RefreshComponents();
}

// ---- SceneObject -------------------------------------------------------------------

SceneObject::SceneObject(std::string name)
    : _name(std::move(name)), _transform(*this), _life(std::make_shared<LifeToken>())
{
}

SceneObject::~SceneObject()
{
    // Children first, so that their references expire before ours.
    _children.clear();
    // Cleared in the body, while the other members still exist, because a component's destructor
    // goes through _owner to reach the manager.
    _components.clear();
}

void SceneObject::SetActive(bool active)
{
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    // Flags and lists are settled for the whole subtree before the first callback runs, so a
    // callback never meets a half-updated tree.
    Restate();
    RefreshActivation();
}

bool SceneObject::IsLive() const { return _scene && _scene->_loaded; }

// With `rejoin` set, objects that already run are treated as if they had just started. This is for
// moves, where the caller has already taken the subtree out of the lists and it must come back at
// its new place.
void SceneObject::Restate(bool rejoin)
{
    const bool parentActive = !_parent || _parent->_activeInHierarchy;
    const bool parentDestroyed = _parent && _parent->_destroyedInHierarchy;
    SceneManager* manager = GetSceneManager();
    // The same test as `running` in RestateTree, made early: the subtree has to leave the lists
    // while its old flags still tell what is listed.
    if (!rejoin && _running) {
        const bool stillRunning = _activeSelf && parentActive && !_pendingDestroy && !parentDestroyed && IsLive();
        if (!stillRunning) {
            manager->RemoveSubtree(*this);
        }
    }
    // Without a manager the flags are still recomputed, but there are no lists to join.
    std::vector<Component*>* joined = manager ? &manager->_joining : nullptr;
    if (joined) {
        joined->clear();
    }
    RestateTree(parentActive, parentDestroyed, rejoin, joined);
    if (joined && !joined->empty()) {
        manager->InsertJoined();
    }
}

void SceneObject::RestateTree(bool parentActive, bool parentDestroyed, bool rejoin, std::vector<Component*>* joined)
{
    const bool active = _activeSelf && parentActive;
    const bool destroyed = _pendingDestroy || parentDestroyed;
    const bool running = active && !destroyed && IsLive();
    // The state below depends only on these: unchanged here, unchanged below.
    if (!rejoin && active == _activeInHierarchy && destroyed == _destroyedInHierarchy && running == _running) {
        return;
    }
    // An object that runs before and after counts as starting only on a rejoin; otherwise its
    // components would be gathered while still in the lists.
    const bool starts = running && (rejoin || !_running);
    _activeInHierarchy = active;
    _destroyedInHierarchy = destroyed;
    _running = running;
    if (!running || starts) {
        _trackedHere = 0; // out of the lists, or about to join them again
    }
    // An object adds its own components before its children add theirs, which gives the hierarchy
    // order InsertJoined expects. A null _life marks a component whose destroy callbacks have run,
    // and that one must not be listed again.
    if (starts && joined) {
        for (const auto& c : _components) {
            if (c->_enabled && c->_life) {
                joined->push_back(c.get());
            }
        }
    }
    for (const auto& child : _children) {
        child->RestateTree(active, destroyed, rejoin, joined);
    }
}

SceneManager* SceneObject::GetSceneManager() const { return _scene ? _scene->_manager : nullptr; }

Component& SceneObject::AddComponent(std::unique_ptr<Component> component)
{
    assert(component && "AddComponent with no component");
    component->_owner = this;
    // Numbers grow in the order of adding.
    component->_seq = _nextComponentSeq++;
    Component& ref = *component;
    _components.push_back(std::move(component));
    // Joins the lists before RefreshComponents calls Awake and OnEnable, the same order as in
    // SetEnabled.
    if (_running && ref._enabled) {
        GetSceneManager()->Join(ref);
    }
    RefreshComponents();
    return ref;
}

SceneObject& SceneObject::CreateChild(std::string name)
{
    return AdoptChild(std::make_unique<SceneObject>(std::move(name)));
}

SceneObject& SceneObject::AdoptChild(std::unique_ptr<SceneObject> child)
{
    // Taken before the pointer is moved away; the object itself stays where it is in memory, so
    // the reference holds.
    SceneObject& ref = *child;
    child->_parent = this;
    // A depth kept before the adoption was worked out without this parent.
    child->_transform.DepthChanged();
    _children.push_back(std::move(child));
    ref.SetSceneRecursive(_scene);
    // Places in the order come before Restate, which puts the components into lists sorted by
    // hierarchy.
    if (ref.IsLive()) {
        ref.GetSceneManager()->AssignOrder(ref);
    }
    ref.Restate(true);
    ref.RefreshActivation();
    return ref;
}

std::string SceneObject::Path() const
{
    // Built from the leaf up: "hand", then "arm/hand", then "root/arm/hand".
    std::string path = _name;
    for (const SceneObject* o = _parent; o; o = o->_parent) {
        path = o->_name + "/" + path;
    }
    return path;
}

void SceneObject::RefreshActivation()
{
    // False means a callback destroyed this object, so _children must not be touched any more.
    if (!RefreshComponents()) {
        return;
    }
    // Index loop: a callback may add children.
    for (std::size_t i = 0; i < _children.size(); ++i) {
        _children[i]->RefreshActivation();
    }
}

// Compares the wanted state with what each component was last told, so calling it again without a
// change does nothing. Awake needs only a running object, even for a disabled component; OnEnable
// needs the component enabled as well. Returns false when the object died in a callback.
bool SceneObject::RefreshComponents()
{
    const bool live = _running;
    // Index loop: a callback may add components.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->_pendingDestroy) {
            continue;
        }
        // A weak copy of the token, held on the stack, can still be asked after a callback has
        // destroyed this object.
        std::weak_ptr<LifeToken> alive = _life;
        if (live && !c->_awoken) {
            // Set before the call: an Awake that adds a component comes back into this function
            // and would otherwise be called twice.
            c->_awoken = true;
            c->Awake();
            if (alive.expired()) {
                return false;
            }
        }
        // Read after Awake, so a component that switches itself off there gets no OnEnable.
        const bool shouldBeEnabled = live && c->_enabled;
        if (shouldBeEnabled && !c->_enableCalled) {
            c->_enableCalled = true;
            c->OnEnable();
        } else if (!shouldBeEnabled && c->_enableCalled) {
            c->_enableCalled = false;
            c->OnDisable();
        }
        if (alive.expired()) {
            return false;
        }
    }
    return true;
}

// Changes only the pointers; places, flags and lists are left to the caller.
void SceneObject::SetSceneRecursive(Scene* scene)
{
    _scene = scene;
    for (auto& child : _children) {
        child->SetSceneRecursive(scene);
    }
}

// Runs depth first, children before their parent. OnDisable comes before OnDestroy, and each is
// called only if its counterpart was: a component that never woke gets no OnDestroy.
void SceneObject::RunDestroyCallbacks()
{
    for (std::size_t i = 0; i < _children.size(); ++i) {
        _children[i]->RunDestroyCallbacks();
    }
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->_enableCalled) {
            c->_enableCalled = false;
            c->OnDisable();
        }
        if (c->_awoken) {
            c->_awoken = false;
            c->OnDestroy();
        }
        // Weak references expire here, though the component's memory is still there.
        c->_life.reset();
        if (SceneManager* manager = GetSceneManager()) {
            manager->Forget(*c);
        }
    }
    // Last of all, once every component has had its callbacks; RefreshComponents watches this
    // token.
    _life.reset();
}

std::vector<std::unique_ptr<SceneObject>>& SceneObject::SiblingList()
{
    if (_parent) {
        return _parent->_children;
    }
    assert(_scene && "a root object without a scene has no siblings");
    return _scene->_roots;
}

// Hands ownership to the caller, or null when the object has neither parent nor scene. Dropping
// the result destroys the object.
std::unique_ptr<SceneObject> SceneObject::DetachFromOwner()
{
    if (!_parent && !_scene) {
        return nullptr;
    }
    auto& list = SiblingList();
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    assert(it != list.end());
    std::unique_ptr<SceneObject> self = std::move(*it);
    list.erase(it);
    // Cleared only after SiblingList has used it. _scene keeps its value, and SetParent compares
    // it with the target scene afterwards.
    _parent = nullptr;
    _transform.DepthChanged();
    return self;
}

// ---- Transform ---------------------------------------------------------------------

namespace {

// Counterclockwise for positive degrees: (1, 0) turned by 90 becomes (0, 1). Zero degrees returns
// the input exactly, without the trigonometry.
Vector3 RotateZ(Vector3 v, float degrees)
{
    if (degrees == 0.0f) {
        return v;
    }
    const float r = degrees * Mathf::DEG_TO_RAD;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// An axis scaled to zero cannot be undone; it gives 0 here rather than infinity or NaN, which
// would spread through later positions.
float SafeDivide(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

} // namespace

Transform* Transform::Parent() const { return _owner->_parent ? &_owner->_parent->_transform : nullptr; }

Transform& Transform::Root()
{
    Transform* t = this;
    while (Transform* p = t->Parent()) {
        t = p;
    }
    return *t;
}

// Scales, turns, then moves, and passes the result up to the parent. With scale 2, a turn of 90
// and position (5, 0, 0), the point (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then (5, 2, 0).
Vector3 Transform::TransformPoint(Vector3 local) const
{
    Vector3 p = RotateZ(Vector3::Scale(local, _localScale), _localEuler.z) + _localPosition;
    if (const Transform* parent = Parent()) {
        return parent->TransformPoint(p);
    }
    return p;
}

// Undoes TransformPoint from the root down, each step reversed: (5, 2, 0) in the example there
// goes to (0, 2, 0), (2, 0, 0) and back to (1, 0, 0).
Vector3 Transform::InverseTransformPoint(Vector3 world) const
{
    Vector3 inParent = world;
    if (const Transform* parent = Parent()) {
        inParent = parent->InverseTransformPoint(world);
    }
    Vector3 p = RotateZ(inParent - _localPosition, -_localEuler.z);
    return {SafeDivide(p.x, _localScale.x), SafeDivide(p.y, _localScale.y), SafeDivide(p.z, _localScale.z)};
}

// Starts in the parent's space, since an object's own scale and turn do not move its origin.
Vector3 Transform::Position() const
{
    if (const Transform* parent = Parent()) {
        return parent->TransformPoint(_localPosition);
    }
    return _localPosition;
}

void Transform::SetPosition(Vector3 world)
{
    if (const Transform* parent = Parent()) {
        SetLocalPosition(parent->InverseTransformPoint(world));
    } else {
        SetLocalPosition(world);
    }
}

float Transform::KeepWorldDepth() const
{
    const Transform* parent = Parent();
    if (parent) {
        // Keeps the parent's first, so that a kept depth always sits under kept depths.
        parent->WorldDepth();
    }
    // The z of Position(): turns about z leave it as it is, so only the scaling and moving of
    // z along the chain, in the same order.
    float z = _localPosition.z;
    // For example, a local z of 3 under a parent with z scale 2 and z position 10 gives 3 * 2 + 10
    // = 16.
    for (const Transform* t = parent; t; t = t->Parent()) {
        z = z * t->_localScale.z + t->_localPosition.z;
    }
    _worldDepth = z;
    _depthKept = true;
    return z;
}

// Can stop at the first transform without a kept depth: depths are kept parent first, so nothing
// below it has one either. Keeping a depth under an unkept parent would break this and leave stale
// values.
void Transform::DepthChanged()
{
    if (!_depthKept) {
        return;
    }
    _depthKept = false;
    for (const auto& child : _owner->_children) {
        child->_transform.DepthChanged();
    }
}

Vector3 Transform::LossyScale() const
{
    if (const Transform* parent = Parent()) {
        return Vector3::Scale(parent->LossyScale(), _localScale);
    }
    return _localScale;
}

void Transform::PositionAndLossyScale(Vector3& position, Vector3& scale) const
{
    // The same arithmetic in the same order as Position() and LossyScale(), so the results
    // agree to the bit: positions fold upward, scales multiply from the root down.
    constexpr std::size_t MAX_CHAIN = 64;
    const Transform* chain[MAX_CHAIN];
    std::size_t count = 0;
    position = _localPosition;
    for (const Transform* t = Parent(); t; t = t->Parent()) {
        position = RotateZ(Vector3::Scale(position, t->_localScale), t->_localEuler.z) + t->_localPosition;
        // Reached at the 65th ancestor: the array is full, so the recursive functions do the work
        // instead.
        if (count == MAX_CHAIN) {
            position = Position();
            scale = LossyScale();
            return;
        }
        chain[count++] = t;
    }
    if (count == 0) {
        scale = _localScale;
        return;
    }
    // The last entry is the root. With three ancestors the loop then takes entries 1 and 0, the
    // direct parent being 0, and the own scale comes last.
    scale = chain[count - 1]->_localScale;
    for (std::size_t i = count - 1; i-- > 0;) {
        scale = Vector3::Scale(scale, chain[i]->_localScale);
    }
    scale = Vector3::Scale(scale, _localScale);
}

// Angles are added up the chain and not wrapped, so 270 under 180 reads 450. All three axes are
// summed, though TransformPoint turns only about z.
Vector3 Transform::EulerAngles() const
{
    if (const Transform* parent = Parent()) {
        return parent->EulerAngles() + _localEuler;
    }
    return _localEuler;
}

void Transform::SetEulerAngles(Vector3 worldDegrees)
{
    // Under a parent at 30 degrees, a world angle of 90 is stored as 60.
    if (const Transform* parent = Parent()) {
        _localEuler = worldDegrees - parent->EulerAngles();
    } else {
        _localEuler = worldDegrees;
    }
}

// A transform counts as a child of itself, which also lets SetParent refuse to put an object under
// itself.
bool Transform::IsChildOf(const Transform& ancestor) const
{
    for (const Transform* t = this; t; t = t->Parent()) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

// A null parent makes the object a root of the scene it is in. It becomes the last sibling at its
// new place.
void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    SceneObject& self = *_owner;
    // A cycle would make every walk up the parents endless.
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("SetParent: '{}' cannot be moved under its own descendant '{}'", self.Path(),
                   parent->_owner->Path());
        return;
    }
    Scene* targetScene = parent ? parent->_owner->_scene : self._scene;
    if (!parent && !targetScene) {
        Log::Error("SetParent: '{}' has no scene to become a root of", self.Path());
        return;
    }

    // Read before the detach, while the old parent chain still gives them.
    const Vector3 worldPos = Position();
    const Vector3 worldEuler = EulerAngles();
    const Vector3 worldScale = LossyScale();

    // Its components leave the lists while their places are known; they come back at the new one.
    if (self._running) {
        self.GetSceneManager()->RemoveSubtree(self);
    }
    if (SceneManager* manager = self.GetSceneManager()) {
        ++manager->_hierarchyGeneration;
    }
    std::unique_ptr<SceneObject> owned = self.DetachFromOwner();
    assert(owned && "SetParent on an object nobody owns");
    if (parent) {
        owned->_parent = parent->_owner;
        parent->_owner->_children.push_back(std::move(owned));
    } else {
        targetScene->_roots.push_back(std::move(owned));
    }
    if (self._scene != targetScene) {
        self.SetSceneRecursive(targetScene);
    }
    if (self.IsLive()) {
        self.GetSceneManager()->AssignOrder(self);
    }
    self.Restate(true);

    // Local values are solved against the new parent: a world scale of 4 under a parent scale of 2
    // becomes 2. Otherwise the local values stay and the object shifts with its new parent.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetEulerAngles(worldEuler);
        const Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
        SetLocalScale({SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                       SafeDivide(worldScale.z, parentScale.z)});
    }
    // Comes last, so that callbacks find the object at its final position.
    self.RefreshActivation();
}

std::size_t Transform::ChildCount() const { return _owner->_children.size(); }

Transform* Transform::GetChild(std::size_t index) const
{
    SceneObject* child = _owner->Child(index);
    return child ? &child->_transform : nullptr;
}

std::size_t Transform::GetSiblingIndex() const
{
    if (!_owner->_parent && !_owner->_scene) {
        return 0;
    }
    auto& list = _owner->SiblingList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == _owner) {
            return i;
        }
    }
    return 0;
}

// The index is the final position, and one past the end means last. Moving A to 2 in A, B, C, D
// removes it first, leaving B, C, D, and then gives B, C, A, D.
void Transform::SetSiblingIndex(std::size_t index)
{
    if (!_owner->_parent && !_owner->_scene) {
        return;
    }
    auto& list = _owner->SiblingList();
    const std::size_t from = GetSiblingIndex();
    if (index >= list.size()) {
        index = list.size() - 1;
    }
    if (index == from) {
        return;
    }
    SceneObject& object = *_owner;
    if (object._running) {
        object.GetSceneManager()->RemoveSubtree(object);
    }
    std::unique_ptr<SceneObject> self = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
    // New places first, then the rejoin. No activation pass is needed, as the parent, and with it
    // the active state, is the same.
    if (object.IsLive()) {
        object.GetSceneManager()->AssignOrder(object);
        object.Restate(true);
    }
}

void Transform::SetAsLastSibling()
{
    if (!_owner->_parent && !_owner->_scene) {
        return;
    }
    // The list holds at least this object, so the subtraction cannot wrap.
    SetSiblingIndex(_owner->SiblingList().size() - 1);
}

// Follows direct children one name at a time, taking the first match among equal names, active or
// not. Empty parts are skipped, so "a//b" finds the same as "a/b", and an empty path gives this
// transform.
Transform* Transform::Find(std::string_view path) const
{
    const SceneObject* current = _owner;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty()) {
            continue;
        }
        const SceneObject* next = nullptr;
        for (const auto& child : current->_children) {
            if (child->_name == name) {
                next = child.get();
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
    }
    return current == _owner ? const_cast<Transform*>(this) : const_cast<Transform*>(&current->_transform);
}

// ---- Cloning -----------------------------------------------------------------------

SceneObject* CloneMap::Find(const SceneObject* original) const
{
    // A linear search; null means the original is not part of what was copied.
    for (const auto& [from, to] : _objects) {
        if (from == original) {
            return to;
        }
    }
    return nullptr;
}

Component* CloneMap::Find(const Component* original) const
{
    for (const auto& [from, to] : _components) {
        if (from == original) {
            return to;
        }
    }
    return nullptr;
}

namespace {

// Builds the copy outside any scene, so nothing in it runs and neither AddComponent nor AdoptChild
// wakes a component. Each pair goes into the map for Remap to use.
std::unique_ptr<SceneObject> CloneInto(const SceneObject& original, CloneMap& map)
{
    auto copy = std::make_unique<SceneObject>(original.Name());
    copy->SetActive(original.ActiveSelf());
    const Transform& from = original.GetTransform();
    Transform& to = copy->GetTransform();
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalScale(from.LocalScale());
    to.SetLocalEulerAngles(from.LocalEulerAngles());
    map.Add(&original, copy.get());
    for (const auto& component : original.Components()) {
        std::unique_ptr<Component> c = component->Clone();
        // A component that cannot be copied is left out and logged; the rest of the object is
        // still cloned.
        if (!c) {
            Log::Error("Instantiate: a component of '{}' cannot be copied", original.Path());
            continue;
        }
        map.Add(component.get(), c.get());
        copy->AddComponent(std::move(c));
    }
    for (std::size_t i = 0; i < original.ChildCount(); ++i) {
        copy->AdoptChild(CloneInto(*original.Child(i), map));
    }
    return copy;
}

// Needs the complete map: a component may refer to an object that is cloned after it, such as a
// later sibling.
void Remap(SceneObject& object, const CloneMap& map)
{
    for (const auto& c : object.Components()) {
        c->RemapReferences(map);
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        Remap(*object.Child(i), map);
    }
}

} // namespace

// The copy comes back detached and asleep, under the original's name; its components wake once it
// is active in a loaded scene.
std::unique_ptr<SceneObject> CloneObject(const SceneObject& original)
{
    CloneMap map;
    std::unique_ptr<SceneObject> copy = CloneInto(original, map);
    Remap(*copy, map);
    return copy;
}

} // namespace Engine
