#pragma once

#include "lobby/core/Enumerators.h"
#include "lobby/core/services/IService.h"

#include "engine/core/Assert.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Fwd.h"

#include <any>
#include <string>
#include <string_view>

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

// A lobby page: created once by the UI manager, then only shown and hidden.
class IUIElement {
public:
    virtual ~IUIElement() = default;
    virtual void Init() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Update() = 0;
    virtual void Dispose() = 0;
};

// A lobby popup. Show(data) gets what the drawer passed; Show() is used when it passed nothing.
class IUIPopup {
public:
    virtual ~IUIPopup() = default;
    virtual void Init() = 0;
    virtual void Show() = 0;
    virtual void Show(const std::any& data) = 0;
    virtual void Hide() = 0;
    virtual void Update() = 0;
    virtual void Dispose() = 0;
    // Brings the popup in front of the rest of its canvas, where the popup does that.
    virtual void SetMainPriority() = 0;
};

// What pages and popups share: their view object, made from a built-in template under one of
// the UI manager's canvases, and lookups of its children by path.
class ViewBase {
public:
    explicit ViewBase(UIManager& manager) : _manager(manager) {}

protected:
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
    bool IsShown() const;

    UIManager& _manager;

private:
    Engine::SceneObject* _view = nullptr;
};

} // namespace Tarvolim::Ondrith
