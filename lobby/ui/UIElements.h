#pragma once

#include "lobby/core/Enumerators.h"
#include "lobby/core/services/IService.h"

#include "engine/core/Assert.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Fwd.h"

#include <any>
#include <string>
#include <string_view>
#include <utility>

namespace Tarvolim::Ondrith {

class UIManager;

// A key sound of the lobby: priority 128, volume 1, not looped.
void PlayKeySound(SoundType type);

// The built-in view template at `path`; a missing template is a broken build: it throws.
const Engine::SceneObject& ViewTemplate(UIManager& manager, std::string_view path);
// A new copy of the view template at `path` under `parent`; throws as ViewTemplate does.
Engine::SceneObject& InstantiateView(UIManager& manager, std::string_view path, Engine::SceneObject& parent);
// The child at `path` below `root` of a built-in view; a missing child is a broken build (the
// template and the code disagree): it is logged with the view path and the program ends.
Engine::SceneObject& ViewChild(Engine::SceneObject& root, std::string_view path);
// The `T` of the child at `path` below `root`; a missing child or component ends the program
// as ViewChild does.
template <class T>
T& ViewChildComponent(Engine::SceneObject& root, std::string_view path)
{
    T* component = ViewChild(root, path).GetComponent<T>();
    Engine::Expect(component != nullptr, "View child {}/{} lacks a needed component", root.Name(), path);
    return *component;
}

// A lobby page: created once by the UI manager, then only shown and hidden. Init runs when the
// manager starts and wires only what must be in place from then on (the services' events); the
// view object itself is built the first time the page is needed (see ViewBase).
class IUIElement {
public:
    virtual ~IUIElement() = default;
    virtual void Init() {}
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Update() = 0;
    virtual void Dispose() = 0;
};

// A lobby popup. Show(data) gets what the drawer passed; Show() is used when it passed nothing.
// Init and the view's build are split as for pages.
class IUIPopup {
public:
    virtual ~IUIPopup() = default;
    virtual void Init() {}
    virtual void Show() = 0;
    virtual void Show(const std::any& data) = 0;
    virtual void Hide() = 0;
    virtual void Update() = 0;
    virtual void Dispose() = 0;
    // Brings the popup in front of the rest of its canvas, where the popup does that.
    virtual void SetMainPriority() = 0;
    // A login ended: what it gave the popup to show or do is forgotten (the popup is hidden).
    virtual void ForgetSession() {}
};

// What pages and popups share: their view object, made from a built-in template under one of
// the UI manager's canvases, and lookups of its children by path.
//
// The view object is built on first need, not when the manager starts: when the manager shows
// the view or hands it out by type, or when a handler that Init wired through WhenBuilt runs.
// Until then the view is hidden, as a view is right after it is built, so hiding or updating
// it has nothing to do. Its place among the canvas's children is held from the start, so
// views stack in the order they were registered however late each is built.
class ViewBase {
public:
    explicit ViewBase(UIManager& manager) : _manager(manager) {}
    virtual ~ViewBase() = default;
    ViewBase(const ViewBase&) = delete;
    ViewBase& operator=(const ViewBase&) = delete;

    // Builds the view unless it is built. False when it cannot be built (its template missing
    // or not the one the code expects): that is logged once and the view stays left out.
    bool EnsureBuilt();
    bool IsBuilt() const { return _state == BuildState::Built; }
    bool IsLeftOut() const { return _state == BuildState::LeftOut; }
    // Built and its view object active.
    bool IsShown() const;
    // Holds the view's place at the end of `canvas`'s children until the view is built there.
    void ReserveSlot(Engine::SceneObject& canvas);
    // Gives the held place up (the view is left out before it was ever built).
    void DropSlot();
    // The manager is disposed: a view not built by then is never built (an event that comes
    // later finds it left out).
    void Retire();
    // Veiled, a built view draws nothing and its keys take no tap, but it keeps its place, its
    // state and its hold on the taps that reach it (what lies under it stays out of reach).
    // Unveiled, it is drawn and answers as before. A view not built has nothing to veil.
    void SetVeiled(bool veiled);
    bool IsVeiled() const;

protected:
    // Makes the view object (CreateView) and wires its widgets; runs once, from EnsureBuilt.
    virtual void Build() = 0;
    // `handler` for an event wired at Init: the view is built before it runs, and a view that
    // cannot be built ignores the event.
    template <class F>
    auto WhenBuilt(F handler)
    {
        return [this, handler](auto&&... args) {
            if (EnsureBuilt()) handler(std::forward<decltype(args)>(args)...);
        };
    }

    // Instantiates the template under `canvas` and keeps it as the view object. A missing
    // template is a broken build: it throws.
    Engine::SceneObject& CreateView(std::string_view templatePath, Engine::SceneObject& canvas);
    Engine::SceneObject& View() const { return *_view; }
    // The child at `path` below the view object; a missing child throws (the template and
    // the code disagree).
    Engine::SceneObject& Child(std::string_view path) const;
    template <class T>
    T& ChildComponent(std::string_view path) const
    {
        return ViewChildComponent<T>(*_view, path);
    }
    Engine::Button& ChildButton(std::string_view path) const;
    // Active and the last child of its canvas.
    void RaiseView();

    UIManager& _manager;

private:
    enum class BuildState { NotBuilt, Building, Built, LeftOut };

    Engine::SceneObject* _view = nullptr;
    Engine::SceneObject* _slot = nullptr;
    // Its own group on the view object, made on the first veil; the view's own groups and fades
    // are left as they are.
    Engine::CanvasGroup* _veil = nullptr;
    BuildState _state = BuildState::NotBuilt;
};

} // namespace Tarvolim::Ondrith
