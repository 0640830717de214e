#pragma once

#include "engine/core/Event.h"
#include "engine/scene/SceneObject.h"

#include <memory>
#include <string>
#include <string_view>

namespace Engine {

// An Event that a copied widget (Instantiate) starts without handlers: the handlers belong
// to whoever subscribed to the original.
template <class... Args>
class WidgetEvent : public Event<Args...> {
public:
    WidgetEvent() = default;
    WidgetEvent(const WidgetEvent&) : Event<Args...>() {}
    WidgetEvent& operator=(const WidgetEvent&) { return *this; }
};

// Base for a component that extends another concrete component and must copy as itself:
// `class NoDragScrollRect : public Extends<NoDragScrollRect, ScrollRect>`.
template <class T, class Base>
class Extends : public Base {
public:
    std::unique_ptr<Component> Clone() const override
    {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }

protected:
    FrameCallbacks OverriddenCallbacks() const override { return OverriddenCallbacksOf<T>(*this); }
};

// The object a scene file names by path from a component: "" is the component's own object;
// otherwise the path is looked up below the object, then below each ancestor in turn, so a
// template keeps working wherever it is placed.
SceneObject* FindNear(const SceneObject& from, std::string_view path);

// A component reference that a scene file gives as a path (see FindNear), resolved when it
// is first read; or one set in code. Without a path it falls back to a component of that
// type on the owner's own object when `selfByDefault`.
template <class T>
class PathRef {
public:
    explicit PathRef(bool selfByDefault = false) : _selfByDefault(selfByDefault) {}

    T* Get(const Component& owner) const
    {
        if (T* cached = _ref.Get()) {
            return cached;
        }
        if (_set) {
            return nullptr;  // set in code to something that is gone (or to nothing)
        }
        SceneObject* object = nullptr;
        if (!_path.empty()) {
            object = FindNear(owner.GetSceneObject(), _path);
        } else if (_selfByDefault) {
            object = &owner.GetSceneObject();
        }
        T* found = object ? object->GetComponent<T>() : nullptr;
        _ref = Ref<T>(found);
        return found;
    }
    void Set(T* target)
    {
        _ref = Ref<T>(target);
        _set = true;
    }
    void SetPath(std::string path)
    {
        _path = std::move(path);
        _ref.Reset();
        _set = false;
    }
    // After Instantiate: a reference set in code into the copied tree points at the copy; a
    // path is resolved again in the copy.
    void Remap(const CloneMap& map)
    {
        if (_set) {
            map.Remap(_ref);
        } else {
            _ref.Reset();
        }
    }

private:
    std::string _path;
    mutable Ref<T> _ref;
    bool _set = false;
    bool _selfByDefault;
};

// UTF-8 helpers for text fields: lengths and limits count characters, not bytes.
namespace Utf8 {
std::size_t Length(std::string_view text);
// The first `count` characters.
std::string Left(std::string_view text, std::size_t count);
// Drops the last character (no-op on empty text).
void PopBack(std::string& text);
// Splits into characters (each a UTF-8 sequence).
std::vector<std::string> Characters(std::string_view text);
} // namespace Utf8

} // namespace Engine
