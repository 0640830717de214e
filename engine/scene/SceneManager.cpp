/*
 * Owns the loaded scenes, carries out queued loads, unloads and destructions, and delivers the
 * per-frame callbacks. Running components sit in lists by callback, by not having started and by
 * tracked type, sorted by a place number that follows the hierarchy. The methods that change a
 * list call BeforeChange first, so that a Pass walking it goes on with a copy. AssignOrder fits
 * new objects between their neighbours' places, and Renumber spreads all places when a gap is too
 * small. Objects need their places before their components are listed, because the lists are
 * searched by place.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace Engine {

SceneManager::SceneManager()
{
    // Never moved: callers hold on to a list while they walk it.
    _lists.reserve(MAX_LISTS);
}

SceneManager::~SceneManager()
{
    // Components see OnDisable/OnDestroy while every scene still exists.
    for (auto& scene : _scenes) {
        for (auto& root : scene->_roots) {
            root->RunDestroyCallbacks();
        }
    }
    _scenes.clear();
}

// Registering a path again replaces its builder. The builder runs only when a load of the scene is
// processed.
void SceneManager::RegisterScene(const std::string& path, std::function<Result<std::unique_ptr<Scene>>()> build)
{
    _registered[path] = std::move(build);
}

// Scenes already loaded stay. A queued load looks its path up when it is processed, so it no
// longer finds this builder.
void SceneManager::UnregisterScene(const std::string& path) { _registered.erase(path); }

// Only queues the request; ProcessSceneOperations does the work. The caller and the queue share
// the operation, through which an unknown scene or a failed build is reported later.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& pathOrName, LoadSceneMode mode)
{
    auto op = std::make_shared<AsyncOperation>();
    _pending.push_back({true, pathOrName, mode, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& pathOrName)
{
    auto op = std::make_shared<AsyncOperation>();
    // The mode only fills the field here, as CompleteUnload does not read it.
    _pending.push_back({false, pathOrName, LoadSceneMode::Additive, op});
    return op;
}

// The scene is loaded at once, without the queue and without raising sceneLoaded. Paths are not
// checked for duplicates; a look-up by path then gives the scene that was added first.
Scene& SceneManager::CreateScene(const std::string& path)
{
    auto scene = std::make_unique<Scene>(path);
    scene->_manager = this;
    scene->_loaded = true;
    Scene& ref = *scene;
    _scenes.push_back(std::move(scene));
    if (!_active) {
        _active = &ref;
        activeSceneChanged.Raise(nullptr, &ref);
    }
    return ref;
}

// Returns true without raising the event when the scene is active already. A scene that is not
// loaded, or belongs to another manager, is refused and the active one stays.
bool SceneManager::SetActiveScene(Scene& scene)
{
    if (!scene._loaded || scene._manager != this) {
        Log::Error("SetActiveScene: scene '{}' is not loaded", scene.Path());
        return false;
    }
    if (_active != &scene) {
        Scene* previous = _active;
        _active = &scene;
        activeSceneChanged.Raise(previous, &scene);
    }
    return true;
}

// Names need not be unique: with "Scenes/Menu" and "Extra/Menu" both loaded, "Menu" gives
// whichever comes first in _scenes.
Scene* SceneManager::GetSceneByName(std::string_view name) const
{
    for (const auto& scene : _scenes) {
        if (scene->Name() == name) {
            return scene.get();
        }
    }
    return nullptr;
}

Scene* SceneManager::GetSceneByPath(std::string_view path) const
{
    for (const auto& scene : _scenes) {
        if (scene->Path() == path) {
            return scene.get();
        }
    }
    return nullptr;
}

namespace {

SceneObject* FindIn(const Scene& scene, std::string_view nameOrPath, bool includeInactive);

// Searches depth first, a parent before its children. An inactive object ends the search of its
// whole subtree, so testing ActiveSelf at each level amounts to testing the whole chain of
// parents. An object waiting to be destroyed cannot match itself, but its children are still
// searched.
SceneObject* FindByName(SceneObject& object, std::string_view name, bool includeInactive)
{
    if (!includeInactive && !object.ActiveSelf()) {
        return nullptr;
    }
    if (object.Name() == name && !object.IsDestroyed()) {
        return &object;
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        if (SceneObject* found = FindByName(*object.Child(i), name, includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

SceneObject* FindIn(const Scene& scene, std::string_view nameOrPath, bool includeInactive)
{
    // With a slash, the first segment names a root and the rest is a path below it:
    // "Menu/Panel/Title" looks for "Panel/Title" under each root named "Menu". Without one, the
    // name may be at any depth.
    const std::size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        std::string_view rootName = nameOrPath.substr(0, slash);
        for (std::size_t i = 0; i < scene.RootCount(); ++i) {
            SceneObject* root = scene.Root(i);
            if (root->Name() != rootName) {
                continue;
            }
            Transform* t = root->GetTransform().Find(nameOrPath.substr(slash + 1));
            // The path look-up does not go through FindByName, so the activity of the whole chain
            // is tested here on the object found. If it fails, the next root of the same name is
            // tried.
            if (t && (includeInactive || t->GetSceneObject().ActiveInHierarchy()) &&
                !t->GetSceneObject().IsDestroyed()) {
                return &t->GetSceneObject();
            }
        }
        return nullptr;
    }
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        if (SceneObject* found = FindByName(*scene.Root(i), nameOrPath, includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

// Searches the scenes in their order in _scenes, with no preference for the active one.
SceneObject* SceneManager::FindObject(std::string_view nameOrPath) const
{
    for (const auto& scene : _scenes) {
        if (SceneObject* found = FindIn(*scene, nameOrPath, false)) {
            return found;
        }
    }
    return nullptr;
}

SceneObject* SceneManager::FindObjectIncludingInactive(std::string_view nameOrPath) const
{
    for (const auto& scene : _scenes) {
        if (SceneObject* found = FindIn(*scene, nameOrPath, true)) {
            return found;
        }
    }
    return nullptr;
}

// A parent decides the scene. Without one the object becomes a root of the active scene, and if
// there is none, CreateScene makes "Untitled", which becomes active because nothing else was.
SceneObject& SceneManager::Place(std::unique_ptr<SceneObject> object, SceneObject* parent)
{
    if (parent) {
        return parent->AdoptChild(std::move(object));
    }
    Scene* scene = _active;
    if (!scene) {
        scene = &CreateScene("Untitled");
    }
    return scene->AddRoot(std::move(object));
}

SceneObject& SceneManager::Instantiate(const SceneObject& original, SceneObject* parent)
{
    std::unique_ptr<SceneObject> copy = CloneObject(original);
    // Named before Place, so the copy has its final name by the time it is attached and activated.
    // Copying a copy adds the suffix again: "Box(Clone)(Clone)".
    copy->SetName(original.Name() + "(Clone)");
    return Place(std::move(copy), parent);
}

// Marks the object now and leaves the freeing to RunDestroyed; a second call does nothing. The
// life token is queued with the pointer so that RunDestroyed can tell when the object has already
// gone, for instance along with its parent.
void SceneManager::Destroy(SceneObject& object)
{
    if (object._pendingDestroy) {
        return;
    }
    object._pendingDestroy = true;
    object.Restate();
    _destroyQueue.emplace_back(&object, object.Life());
}

void SceneManager::Destroy(Component& component)
{
    if (component._pendingDestroy) {
        return;
    }
    component._pendingDestroy = true;
    // Out of the tracked lists at once; its callbacks still run until the end of the frame.
    Leave(component, static_cast<std::uint16_t>(~((1u << CALLBACK_LISTS) - 1u)));
    _componentDestroyQueue.emplace_back(&component, component.Life());
}

// Runs the destroy callbacks while the object is still attached, then takes it from its owner.
// Unlike Destroy, this leaves pointers to the object invalid on return.
void SceneManager::DestroyImmediate(SceneObject& object)
{
    object.RunDestroyCallbacks();
    std::unique_ptr<SceneObject> owned = object.DetachFromOwner();
    // `owned` frees the subtree here.
}

void SceneManager::RunDestroyed()
{
    // Destroy callbacks may destroy more; keep going until the queues are empty.
    while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
        // The queue is moved out before the walk, so a Destroy made from a callback goes into the
        // emptied member and waits for the next turn of the outer loop, not into the vector being
        // walked.
        auto components = std::move(_componentDestroyQueue);
        _componentDestroyQueue.clear();
        for (auto& [component, life] : components) {
            if (life.expired()) {
                continue;
            }
            SceneObject& owner = component->GetSceneObject();
            // Each flag is cleared before its callback, so the callback is not repeated if the
            // same component is reached again meanwhile. OnDisable is paired with an earlier
            // enable and OnDestroy with an earlier Awake.
            if (component->_enableCalled) {
                component->_enableCalled = false;
                component->OnDisable();
            }
            if (component->_awoken) {
                component->_awoken = false;
                component->OnDestroy();
            }
            // Has to come before the erase: the lists and the copies held by passes contain plain
            // pointers, which would outlive the component.
            Forget(*component);
            auto& list = owner._components;
            auto it = std::find_if(list.begin(), list.end(), [target = component](const auto& p) { return p.get() == target; });
            if (it != list.end()) {
                list.erase(it);
            }
        }
        auto objects = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (auto& [object, life] : objects) {
            if (!life.expired()) {
                DestroyImmediate(*object);
            }
        }
    }
}

// ---- The lists ---------------------------------------------------------------------

namespace {

std::uint16_t ListBit(std::size_t list) { return static_cast<std::uint16_t>(1u << list); }

// Following the last child down gives the object that comes last in hierarchy order, so its place
// is the highest in the subtree. RemoveSubtree and AssignOrder rely on this.
SceneObject& LastDescendant(SceneObject& object)
{
    SceneObject* o = &object;
    while (o->ChildCount() > 0) {
        o = o->Child(o->ChildCount() - 1);
    }
    return *o;
}

// Index of `object` in `list`, looked for from the back (where new objects go).
std::size_t IndexIn(const std::vector<std::unique_ptr<SceneObject>>& list, const SceneObject& object)
{
    for (std::size_t i = list.size(); i-- > 0;) {
        if (list[i].get() == &object) {
            return i;
        }
    }
    assert(false && "an object is missing from its parent's children");
    return 0;
}

// Counts the object itself and its inactive descendants too, since each of them takes a place.
std::size_t CountObjects(const SceneObject& object)
{
    std::size_t count = 1;
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        count += CountObjects(*object.Child(i));
    }
    return count;
}

// Places between neighbours 2^40 apart leave room for a long run of objects added at one
// spot before the places have to be spread again.
constexpr std::uint64_t SPACING = std::uint64_t{1} << 40;
// Caps how much of a gap one addition uses. Objects added one after another before the same
// neighbour would halve a 2^40 gap each time and use it up in about 40 additions; in steps of 2^20
// it lasts for about a million.
constexpr std::uint64_t MAX_STEP = std::uint64_t{1} << 20;

} // namespace

// A walk over one list that survives changes to it. It reads the list in place until BeforeChange
// points it to a copy, and its size stays as it was at the start. Passes nest as a stack, because
// the destructor only lowers _passDepth: the last one opened has to be the first to end.
class SceneManager::Pass {
public:
    Pass(SceneManager& manager, ListId list) : _manager(manager)
    {
        // States are kept by depth and reused, so their copy buffers keep their capacity from
        // frame to frame. They are held by pointer, so an outer pass's _state stays valid when
        // this vector grows.
        if (manager._passes.size() <= manager._passDepth) {
            manager._passes.push_back(std::make_unique<PassState>());
        }
        _state = manager._passes[manager._passDepth++].get();
        _state->list = list;
        _state->copied = false;
        _state->copy.clear();
        _state->entries = manager._lists[list].data();
        _size = manager._lists[list].size();
    }
    ~Pass() { --_manager._passDepth; }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    std::size_t Size() const { return _size; }
    // nullptr where a component went during the pass.
    Component* At(std::size_t index) const { return _state->entries[index]; }
    // While its list is unchanged, every entry is a member still, so runnable.
    bool Runnable(std::size_t index, Component*& component) const
    {
        component = At(index);
        if (!_state->copied) {
            assert(SceneManager::Runnable(*component) && "a listed component that cannot run");
            return true;
        }
        return component && SceneManager::Runnable(*component);
    }
    // Runnable and started. A listed component that has not started is in START too, so with
    // START empty as the walk began (`allStarted`) every member of an unchanged list has
    // started, and the component's own flag (often on a cache line of its own) is not read.
    bool RunnableStarted(std::size_t index, Component*& component, bool allStarted) const
    {
        component = At(index);
        if (!_state->copied) {
            assert(SceneManager::Runnable(*component) && "a listed component that cannot run");
            assert((!allStarted || component->_started) && "a listed component that has not started, not in START");
            return allStarted || component->_started;
        }
        return component && SceneManager::Runnable(*component) && component->_started;
    }

private:
    SceneManager& _manager;
    PassState* _state;
    std::size_t _size;
};

// Hierarchy order of two listed components: their objects' places, then the order they were
// added to the object.
struct SceneManager::Order {
    static std::uint64_t Of(const Component* c) { return c->_owner->_order; }
    bool operator()(const Component* a, const Component* b) const
    {
        const std::uint64_t ao = Of(a);
        const std::uint64_t bo = Of(b);
        return ao != bo ? ao < bo : a->_seq < b->_seq;
    }
};

// The condition for being listed at all. Pass asserts it for an unchanged list and tests it again
// once the list has been copied, as members may have been turned off since.
bool SceneManager::Runnable(const Component& c) { return c._enabled && c._owner->_running; }

// Gives a component type its own list, after the callback lists. A second call with the same key
// does nothing. The number of lists is bounded because _lists must not reallocate and each list
// needs a bit in the 16-bit _listed.
void SceneManager::Track(TypeKey key, bool (*is)(Component&))
{
    for (const TrackedType& tracked : _tracked) {
        if (tracked.key == key) {
            return;
        }
    }
    assert(_lists.size() < MAX_LISTS && "too many tracked component types");
    _tracked.push_back({key, is});
    _lists.emplace_back();
    ++_hierarchyGeneration;
    // What is running already joins at once.
    const std::size_t list = _lists.size() - 1;
    // Visits scenes, roots, components and children in hierarchy order, so appending leaves the
    // list sorted without a search. An object that is not running ends the walk of its subtree.
    struct Walk {
        SceneManager& manager;
        std::size_t list;
        void Visit(SceneObject& o)
        {
            if (!o._running) {
                return;
            }
            for (const auto& c : o._components) {
                if (c->_enabled && c->_life && manager.Belongs(list, *c)) {
                    manager._lists[list].push_back(c.get());
                    c->_listed |= ListBit(list);
                    o._trackedHere |= ListBit(list);
                }
            }
            for (const auto& child : o._children) {
                Visit(*child);
            }
        }
    } walk{*this, list};
    for (const auto& scene : _scenes) {
        for (const auto& root : scene->_roots) {
            walk.Visit(*root);
        }
    }
}

// The bits of _listed that stand for tracked types, that is, all above the callback lists. With
// five callback lists this would be 0xFFE0.
std::uint16_t SceneManager::TrackedBits() { return static_cast<std::uint16_t>(~((1u << CALLBACK_LISTS) - 1u)); }

// Tracked lists follow the callback lists in the order of the Track calls, so entry i of _tracked
// has list CALLBACK_LISTS + i. The type must have been given to Track before.
std::size_t SceneManager::TrackedList(TypeKey key) const
{
    for (std::size_t i = 0; i < _tracked.size(); ++i) {
        if (_tracked[i].key == key) {
            return CALLBACK_LISTS + i;
        }
    }
    assert(false && "components of this type are not tracked");
    return START;
}

// Tells which lists a component should be in, not whether it can run. START has to be tested
// first, as the other callback lists use their index directly as the FrameCallback value. A
// component waiting to be destroyed keeps its callbacks but counts no longer as a tracked one.
bool SceneManager::Belongs(std::size_t list, Component& component) const
{
    if (list == START) {
        return !component._started;
    }
    if (list < CALLBACK_LISTS) {
        return (component.Type().Callbacks() & CallbackBit(static_cast<FrameCallback>(list))) != 0;
    }
    return !component._pendingDestroy && _tracked[list - CALLBACK_LISTS].is(component);
}

// Must be called before a list is altered, while its contents are still intact. Each pass reading
// the list in place gets its own copy, made at the first change only; later changes find `copied`
// set. Changes to tracked lists also raise _hierarchyGeneration.
void SceneManager::BeforeChange(std::size_t list)
{
    if (list >= CALLBACK_LISTS) {
        ++_hierarchyGeneration;
    }
    for (std::size_t depth = 0; depth < _passDepth; ++depth) {
        PassState& pass = *_passes[depth];
        if (!pass.copied && pass.list == list) {
            pass.copy.assign(_lists[list].begin(), _lists[list].end());
            pass.entries = pass.copy.data();
            pass.copied = true;
        }
    }
}

// Adds a component to the lists it belongs to and is not yet in, so repeated calls do no harm.
// Runnable is not tested here; the caller must join only components that can run, as passes assert
// it.
void SceneManager::Join(Component& component)
{
    if (!component._life) {
        return; // its destroy callbacks have run
    }
    for (std::size_t list = 0; list < _lists.size(); ++list) {
        if ((component._listed & ListBit(list)) || !Belongs(list, component)) {
            continue;
        }
        BeforeChange(list);
        auto& members = _lists[list];
        // Keeps the list sorted by place, then by _seq. With (5,0), (5,1), (9,0) listed, a
        // component at (5,2) goes in before (9,0).
        members.insert(std::lower_bound(members.begin(), members.end(), &component, Order{}), &component);
        component._listed |= ListBit(list);
    }
    component._owner->_trackedHere |= static_cast<std::uint16_t>(component._listed & TrackedBits());
}

// Takes a component out of those of its lists that are set in the mask `lists`. The loop ends as
// soon as no bit of the mask is left in _listed.
void SceneManager::Leave(Component& component, std::uint16_t lists)
{
    const bool tracked = (component._listed & lists & TrackedBits()) != 0;
    for (std::size_t list = 0; list < _lists.size() && (component._listed & lists); ++list) {
        if (!(component._listed & lists & ListBit(list))) {
            continue;
        }
        BeforeChange(list);
        auto& members = _lists[list];
        auto it = std::lower_bound(members.begin(), members.end(), &component, Order{});
        if (it == members.end() || *it != &component) {
            // Its object is no longer where it was listed (a last-moment removal): search.
            it = std::find(members.begin(), members.end(), &component);
        }
        if (it != members.end()) {
            members.erase(it);
        }
        component._listed &= static_cast<std::uint16_t>(~ListBit(list));
    }
    // The object's bits are rebuilt from all its components, not just cleared, because another
    // component of the same object may still be in the same tracked list.
    if (tracked) {
        std::uint16_t here = 0;
        for (const auto& c : component._owner->_components) {
            if (c) { // (one may be on its way out of the vector)
                here |= c->_listed;
            }
        }
        component._owner->_trackedHere = here & TrackedBits();
    }
}

// To be called before a component is freed. Leave is not enough: a pass working on a copy still
// has the pointer, so it is overwritten with null, which the pass skips. The copy keeps its
// length, so the indexes of the walk stay right.
void SceneManager::Forget(Component& component)
{
    Leave(component);
    // A pass that still reads its list does not hold the component (it has just left, or was
    // never in it).
    for (std::size_t depth = 0; depth < _passDepth; ++depth) {
        PassState& pass = *_passes[depth];
        if (pass.copied) {
            std::replace(pass.copy.begin(), pass.copy.end(), &component, static_cast<Component*>(nullptr));
        }
    }
}

void SceneManager::RemoveSubtree(SceneObject& object)
{
    // A subtree's places are one unbroken range, so are its components in every list.
    const std::uint64_t first = object._order;
    const std::uint64_t last = LastDescendant(object)._order;
    for (std::size_t list = 0; list < _lists.size(); ++list) {
        auto& members = _lists[list];
        auto from = std::lower_bound(members.begin(), members.end(), first,
                                     [](const Component* c, std::uint64_t order) { return Order::Of(c) < order; });
        auto to = std::upper_bound(from, members.end(), last,
                                   [](std::uint64_t order, const Component* c) { return order < Order::Of(c); });
        if (from == to) {
            continue;
        }
        for (auto it = from; it != to; ++it) {
            (*it)->_listed &= static_cast<std::uint16_t>(~ListBit(list));
        }
        // The bounds are kept as an index and a count, and BeforeChange comes before the erase so
        // that running passes copy the full list.
        const std::ptrdiff_t at = from - members.begin();
        const std::ptrdiff_t count = to - from;
        BeforeChange(list);
        members.erase(members.begin() + at, members.begin() + at + count);
    }
}

// Lists the components collected in _joining, which must be in hierarchy order and come from one
// subtree. One search for the first then places the whole run, in place of an insertion for each
// component as in Join.
void SceneManager::InsertJoined()
{
    for (std::size_t list = 0; list < _lists.size(); ++list) {
        _filtered.clear();
        for (Component* c : _joining) {
            if (Belongs(list, *c)) {
                _filtered.push_back(c);
            }
        }
        if (_filtered.empty()) {
            continue;
        }
        // One subtree that had nothing listed: its components go in together at one place.
        BeforeChange(list);
        auto& members = _lists[list];
        auto at = std::lower_bound(members.begin(), members.end(), _filtered.front(), Order{});
        assert((at == members.end() || Order{}(_filtered.back(), *at)) && "joining components overlap listed ones");
        members.insert(at, _filtered.begin(), _filtered.end());
        for (Component* c : _filtered) {
            c->_listed |= ListBit(list);
            if (list >= CALLBACK_LISTS) {
                c->_owner->_trackedHere |= ListBit(list);
            }
        }
    }
    _joining.clear();
}

// ---- Places in hierarchy order -------------------------------------------------------

SceneObject* SceneManager::LastBefore(const Scene& scene) const
{
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](const auto& p) { return p.get() == &scene; });
    while (it != _scenes.begin()) {
        --it;
        if ((*it)->_loaded && !(*it)->_roots.empty()) {
            return &LastDescendant(*(*it)->_roots.back());
        }
    }
    return nullptr;
}

// Scenes without roots, and those not loaded, are passed over because they have no places to
// offer.
SceneObject* SceneManager::FirstAfter(const Scene& scene) const
{
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](const auto& p) { return p.get() == &scene; });
    if (it == _scenes.end()) {
        return nullptr;
    }
    for (++it; it != _scenes.end(); ++it) {
        if ((*it)->_loaded && !(*it)->_roots.empty()) {
            return (*it)->_roots.front().get();
        }
    }
    return nullptr;
}

// The object must already be among its siblings. For the first child the neighbour before is the
// parent, for a later one the last descendant of the previous sibling, and for a first root the
// end of the nearest earlier scene that has roots.
void SceneManager::AssignOrder(SceneObject& object)
{
    // The neighbours in hierarchy order: what comes just before the subtree and just after.
    SceneObject* before = nullptr;
    const auto& siblings = object.SiblingList();
    const std::size_t index = IndexIn(siblings, object);
    if (index > 0) {
        before = &LastDescendant(*siblings[index - 1]);
    } else if (object._parent) {
        before = object._parent;
    } else {
        before = LastBefore(*object._scene);
    }
    SceneObject* after = nullptr;
    // The neighbour after is the next sibling of the object or, failing that, of its nearest
    // ancestor that has one. Past the last root it is the first root of a later scene.
    for (SceneObject* o = &object; o && !after; o = o->_parent) {
        const auto& list = o->SiblingList();
        const std::size_t at = o == &object ? index : IndexIn(list, *o);
        if (at + 1 < list.size()) {
            after = list[at + 1].get();
        } else if (!o->_parent) {
            after = FirstAfter(*o->_scene);
        }
    }
    SceneObject* const roots[] = {&object};
    AssignOrder(roots, 1, before, after);
}

// All roots are numbered as one run, so the gap between the neighbouring scenes is shared by the
// whole scene.
void SceneManager::AssignOrder(Scene& scene)
{
    std::vector<SceneObject*> roots;
    roots.reserve(scene._roots.size());
    for (const auto& root : scene._roots) {
        roots.push_back(root.get());
    }
    AssignOrder(roots.data(), roots.size(), LastBefore(scene), FirstAfter(scene));
}

void SceneManager::AssignOrder(SceneObject* const* roots, std::size_t count, SceneObject* before, SceneObject* after)
{
    std::size_t objects = 0;
    for (std::size_t i = 0; i < count; ++i) {
        objects += CountObjects(*roots[i]);
    }
    // Without a neighbour the range is open to 0 or to the largest 64-bit value. There must be
    // more room than objects, or the step would round down to 0 and places would repeat. Renumber
    // then covers the new objects as well, since they are already in the tree.
    const std::uint64_t low = before ? before->_order : 0;
    const std::uint64_t high = after ? after->_order : std::numeric_limits<std::uint64_t>::max();
    if (high <= low || high - low <= objects) {
        Renumber();
        return;
    }
    // Dividing by one more than the count keeps the last place below `high`. For 4 objects between
    // 100 and 110 the step is 10 / 5 = 2, giving 102, 104, 106 and 108.
    const std::uint64_t step = std::min<std::uint64_t>((high - low) / (objects + 1), MAX_STEP);
    std::uint64_t next = low;
    for (std::size_t i = 0; i < count; ++i) {
        Number(*roots[i], next, step);
    }
}

// Numbers a parent before its children and siblings in order. `next` is carried through the
// recursion, so a subtree takes one unbroken range, which RemoveSubtree needs.
void SceneManager::Number(SceneObject& object, std::uint64_t& next, std::uint64_t step)
{
    next += step;
    object._order = next;
    for (const auto& child : object._children) {
        Number(*child, next, step);
    }
}

// Gives every object in a loaded scene a new place in the same hierarchy order. Relative order
// does not change, so the sorted lists remain valid and are not touched.
void SceneManager::Renumber()
{
    std::size_t objects = 0;
    for (const auto& scene : _scenes) {
        if (scene->_loaded) {
            for (const auto& root : scene->_roots) {
                objects += CountObjects(*root);
            }
        }
    }
    // Three objects get 1, 2 and 3 times 2^40. The second bound takes over only near 2^24 objects,
    // where steps of 2^40 would overflow 64 bits.
    const std::uint64_t step =
        std::min<std::uint64_t>(SPACING, std::numeric_limits<std::uint64_t>::max() / (objects + 2));
    std::uint64_t next = 0;
    for (const auto& scene : _scenes) {
        if (scene->_loaded) {
            for (const auto& root : scene->_roots) {
                Number(*root, next, step);
            }
        }
    }
}

// ---- Frame passes --------------------------------------------------------------------

void SceneManager::RunUpdate()
{
    // What is listed now: a component added during the pass waits for the next frame.
    Pass updating(*this, UPDATE);
    {
        Pass starting(*this, START);
        Component* c = nullptr;
        for (std::size_t i = 0; i < starting.Size(); ++i) {
            if (starting.Runnable(i, c) && !c->_started) {
                // Set before the call, so that a walk begun from inside Start does not start the
                // component again.
                c->_started = true;
                c->Start();
            }
        }
    }
    // Started components are dropped in one sweep, after the starting pass has closed and needs no
    // copy. Those that joined during the pass, or were skipped because they could not run, have
    // not started and stay.
    if (!_lists[START].empty()) {
        BeforeChange(START);
        std::erase_if(_lists[START], [](Component* c) {
            if (!c->_started) {
                return false;
            }
            c->_listed &= static_cast<std::uint16_t>(~ListBit(START));
            return true;
        });
    }
    // False when some component is still waiting. One may be skipped above while turned off, then
    // be turned on by a later Start: it is in the updating pass but has not started, so its flag
    // has to be read.
    const bool allStarted = _lists[START].empty();
    Component* c = nullptr;
    for (std::size_t i = 0; i < updating.Size(); ++i) {
        if (updating.RunnableStarted(i, c, allStarted)) {
            c->Update();
        }
    }
}

void SceneManager::RunLateUpdate()
{
    Pass pass(*this, LATE_UPDATE);
    // Reading this once is enough: a component that joins LATE_UPDATE during the walk makes the
    // pass switch to its copy, and from then on each component's own flag is tested.
    const bool allStarted = _lists[START].empty();
    Component* c = nullptr;
    for (std::size_t i = 0; i < pass.Size(); ++i) {
        if (pass.RunnableStarted(i, c, allStarted)) {
            c->LateUpdate();
        }
    }
}

// Tests Runnable without the started flag, so a component can receive this before its Start.
// BroadcastPause does the same.
void SceneManager::BroadcastFocus(bool hasFocus)
{
    Pass pass(*this, FOCUS);
    Component* c = nullptr;
    for (std::size_t i = 0; i < pass.Size(); ++i) {
        if (pass.Runnable(i, c)) {
            c->OnApplicationFocus(hasFocus);
        }
    }
}

void SceneManager::BroadcastPause(bool paused)
{
    Pass pass(*this, PAUSE);
    Component* c = nullptr;
    for (std::size_t i = 0; i < pass.Size(); ++i) {
        if (pass.Runnable(i, c)) {
            c->OnApplicationPause(paused);
        }
    }
}

// Tries the exact path, then the name, then the fallback, so a registered builder wins over the
// fallback.
Result<std::unique_ptr<Scene>> SceneManager::BuildScene(const std::string& pathOrName)
{
    auto it = _registered.find(pathOrName);
    if (it == _registered.end()) {
        // By name: the last path segment without extension.
        for (auto candidate = _registered.begin(); candidate != _registered.end(); ++candidate) {
            // A temporary Scene applies the constructor's own naming rule, so "Scenes/Menu" is
            // found by "Menu". If several paths share the name, the first in the map's order is
            // taken.
            if (Scene(candidate->first).Name() == pathOrName) {
                it = candidate;
                break;
            }
        }
    }
    if (it != _registered.end()) {
        return it->second();
    }
    if (_fallback) {
        return _fallback(pathOrName);
    }
    return MakeError("scene '" + pathOrName + "' is not known");
}

// The result is stored before the event, so listeners already see the operation as done. An empty
// error stands for success.
void SceneManager::Complete(AsyncOperation& op, std::string error)
{
    op._done = true;
    op._error = std::move(error);
    op.completed.Raise(op);
}

void SceneManager::CompleteLoad(PendingOperation& op)
{
    // Built before anything is unloaded, so a failed Single load leaves the current scenes as they
    // were.
    Result<std::unique_ptr<Scene>> built = BuildScene(op.target);
    if (!built.Ok()) {
        Log::Error("Loading scene '{}' failed: {}", op.target, built.ErrorMessage());
        Complete(*op.operation, built.ErrorMessage());
        return;
    }
    std::unique_ptr<Scene> scene = std::move(built).Value();
    if (op.mode == LoadSceneMode::Single) {
        // Removes the newest first. With A, B and C loaded and C active, removing C makes A
        // active, then B goes, then A, which leaves no active scene.
        while (!_scenes.empty()) {
            RemoveScene(*_scenes.back());
        }
    }
    scene->_manager = this;
    Scene& ref = *scene;
    for (auto& root : ref._roots) {
        root->SetSceneRecursive(&ref);
    }
    // AssignOrder finds the neighbours through the scene's position in _scenes, and Renumber
    // counts only loaded scenes, so both this and the flag have to come first.
    _scenes.push_back(std::move(scene));
    ref._loaded = true;
    AssignOrder(ref);
    for (const auto& root : ref._roots) {
        root->Restate(true);
    }
    // Walked by index with the size read each time, so the loop stays valid if roots are added
    // while one is being activated.
    for (std::size_t i = 0; i < ref._roots.size(); ++i) {
        ref._roots[i]->RefreshActivation();
    }
    // An additive load takes over only when no scene is active; a Single load always does.
    if (!_active || op.mode == LoadSceneMode::Single) {
        SetActiveScene(ref);
    }
    sceneLoaded.Raise(ref, op.mode);
    Complete(*op.operation, {});
}

void SceneManager::RemoveScene(Scene& scene)
{
    // The callbacks run while the scene is still listed and marked as loaded, so components can
    // still reach it through the manager.
    for (auto& root : scene._roots) {
        root->RunDestroyCallbacks();
    }
    scene._loaded = false;
    // Copied because sceneUnloaded is raised after the scene has been freed, when `scene` no
    // longer refers to anything.
    const std::string path = scene.Path();
    const bool wasActive = _active == &scene;
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](const auto& p) { return p.get() == &scene; });
    std::unique_ptr<Scene> owned = std::move(*it);
    _scenes.erase(it);
    if (wasActive) {
        // Cleared first, so activeSceneChanged reports nullptr as the previous scene, not the one
        // being removed.
        _active = nullptr;
        if (!_scenes.empty()) {
            SetActiveScene(*_scenes.front());
        }
    }
    owned.reset();
    sceneUnloaded.Raise(path);
}

// The target is looked up now and not when the unload was requested, so a scene whose load was
// queued earlier in the same batch can be unloaded. A path match wins over a name match.
void SceneManager::CompleteUnload(PendingOperation& op)
{
    Scene* scene = GetSceneByPath(op.target);
    if (!scene) {
        scene = GetSceneByName(op.target);
    }
    if (!scene) {
        Log::Error("Unloading scene '{}' failed: it is not loaded", op.target);
        Complete(*op.operation, "scene '" + op.target + "' is not loaded");
        return;
    }
    RemoveScene(*scene);
    Complete(*op.operation, {});
}

void SceneManager::ProcessSceneOperations()
{
    // Operations started while these complete wait for the next frame.
    auto pending = std::move(_pending);
    _pending.clear();
    // Runs in the order of the requests, so a later one sees the scenes as the earlier ones left
    // them.
    for (auto& op : pending) {
        if (op.load) {
            CompleteLoad(op);
        } else {
            CompleteUnload(op);
        }
    }
}

// Finds the manager through the object's scene. Outside a scene there is no queue to put it in, so
// the call logs an error and the object stays as it is.
void Destroy(SceneObject& object)
{
    if (SceneManager* manager = object.GetSceneManager()) {
        manager->Destroy(object);
    } else {
        Log::Error("Destroy: '{}' is not in a scene", object.Path());
    }
}

void Destroy(Component& component)
{
    if (SceneManager* manager = component.GetSceneManager()) {
        manager->Destroy(component);
    } else {
        Log::Error("Destroy: a component of '{}' is not in a scene", component.GetSceneObject().Path());
    }
}

} // namespace Engine
