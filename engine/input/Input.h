#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A scene component whose 2D shape can be pressed with the pointer. Colliders (physics or
// plain hit areas) implement it next to Component; the input module picks the one under
// the pointer.
class IPointerCollider {
public:
    virtual ~IPointerCollider() = default;
    // True when the world point lies inside the shape.
    virtual bool OverlapPoint(Vector2 worldPoint) const = 0;
};

// Receives presses on a collider of its own object. A release goes to the object that was
// pressed, wherever the pointer is then; OnMouseUpAsButton only when it is still over it.
class IMouseHandler {
public:
    virtual ~IMouseHandler() = default;
    virtual void OnMouseDown() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseUpAsButton() {}
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, origin bottom left
    Vector2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

// Mouse, keyboard and touch state of the current frame. The loop or a test injects raw
// events at any time (touches only a test does: engine/input/testing/Touches.h); Apply (at
// FrameStage::Input) makes them this frame's state. A key that goes down and up before one
// Apply is seen down for one frame and up the next, so no press is lost. Positions are screen
// pixels with the origin at the bottom left.
class Input {
public:
    explicit Input(SceneManager* scenes = nullptr) : _scenes(scenes) {}

    // ---- injection
    void InjectKey(int key, bool down);
    void InjectMouseButton(int button, bool down);
    void InjectPointerPosition(Vector2 screen);
    // Text typed by the keyboard (UTF-8), delivered in this frame's InputString.
    void InjectText(std::string_view text);

    // Turns the injected events into this frame's state, then presses and releases colliders.
    void Apply();

    // ---- queries (this frame)
    bool GetKey(int key) const { return _held.count(key) != 0; }
    bool GetKeyDown(int key) const { return _down.count(key) != 0; }
    bool GetKeyUp(int key) const { return _up.count(key) != 0; }
    bool AnyKeyDown() const { return !_down.empty(); }
    // Mouse buttons: 0 left, 1 right, 2 middle.
    bool GetMouseButton(int button) const { return GetKey(MouseCode(button)); }
    bool GetMouseButtonDown(int button) const { return GetKeyDown(MouseCode(button)); }
    bool GetMouseButtonUp(int button) const { return GetKeyUp(MouseCode(button)); }
    Vector2 MousePosition() const { return _pointer; }
    // A pointer is on the screen: a finger is down, or a mouse position or button has been
    // applied (a window's mouse, a script's press). A headless run has none until then.
    bool HasPointer() const { return _mousePlaced || !_touches.empty(); }
    int TouchCount() const { return static_cast<int>(_touches.size()); }
    // The touch at `index` (0 <= index < TouchCount()).
    const Touch& GetTouch(int index) const { return _touches[static_cast<std::size_t>(index)]; }
    const std::string& InputString() const { return _inputString; }

    // Picking colliders needs the screen point in world space (the main camera's view).
    // Without a converter the screen point is used as it is.
    void SetScreenToWorld(std::function<Vector2(Vector2)> convert) { _screenToWorld = std::move(convert); }
    Vector2 ScreenToWorld(Vector2 screen) const { return _screenToWorld ? _screenToWorld(screen) : screen; }
    // The collider's object under a world point: of all colliders that contain it, the one
    // with the smallest world z (nearest the viewer), the earlier in scene order on a tie.
    SceneObject* PickCollider(Vector2 worldPoint) const;

private:
    friend struct InputTestAccess;

    struct Pending {
        enum class Kind { Key, Pointer, Touch, Text };
        Kind kind = Kind::Key;
        int code = 0;
        bool down = false;
        Vector2 position;
        TouchPhase phase = TouchPhase::Began;
        std::string text;
    };
    static int MouseCode(int button) { return MOUSE_BASE + button; }
    static constexpr int MOUSE_BASE = 1 << 20;

    void ApplyTouch(const Pending& event);
    void PressColliders();

    SceneManager* _scenes;
    std::vector<Pending> _pending;
    std::set<int> _held;
    std::set<int> _down;
    std::set<int> _up;
    Vector2 _pointer;
    bool _mousePlaced = false;
    std::vector<Touch> _touches;
    std::string _inputString;
    std::function<Vector2(Vector2)> _screenToWorld;
    Ref<SceneObject> _pressedCollider;
};

} // namespace Engine
