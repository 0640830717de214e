/*
 * Queues raw key, pointer, touch and text events and turns them into the state of one frame. The
 * Inject methods only append to _pending; Apply clears what lasts a single frame, replays the
 * queue in order until a key or finger would change twice, and leaves the rest queued for the next
 * call. Mouse buttons travel as keys with codes from MOUSE_BASE up, so one path serves both.
 * PressColliders runs last and sends the frame's left button changes to the handlers of the picked
 * object.
 */
#include "engine/input/Input.h"

#include "engine/scene/SceneManager.h"

#include <algorithm>

namespace Engine {

void Input::InjectKey(int key, bool down)
{
    Pending e;
    e.kind = Pending::Kind::Key;
    e.code = key;
    e.down = down;
    _pending.push_back(std::move(e));
}

void Input::InjectMouseButton(int button, bool down)
{
    InjectKey(MouseCode(button), down);
}

void Input::InjectPointerPosition(Vector2 screen)
{
    Pending e;
    e.kind = Pending::Kind::Pointer;
    e.position = screen;
    _pending.push_back(std::move(e));
}

void Input::InjectText(std::string_view text)
{
    Pending e;
    e.kind = Pending::Kind::Text;
    e.text = std::string(text);
    _pending.push_back(std::move(e));
}

void Input::Apply()
{
    _down.clear();
    _up.clear();
    _inputString.clear();
    // An ended finger stays listed for one frame so that its last phase can be read, and goes
    // here. The others start the frame still, with no movement.
    std::erase_if(_touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : _touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }

    // Each key and finger changes at most once per frame; a second change waits for the next
    // frame, and everything injected after it waits too, so the order is kept.
    std::set<int> changedKeys;
    std::set<int> changedFingers;
    // Counts the consumed events. A break leaves the event at `used` in the queue: for down, up of
    // one key, the first Apply consumes one event and the next Apply the other.
    std::size_t used = 0;
    for (; used < _pending.size(); ++used) {
        const Pending& e = _pending[used];
        if (e.kind == Pending::Kind::Key) {
            if (changedKeys.count(e.code)) {
                break;
            }
            // Even a button event that changes nothing marks the mouse as placed; a keyboard code
            // lies below MOUSE_BASE and does not.
            _mousePlaced = _mousePlaced || e.code >= MOUSE_BASE;
            // A down of a held key or an up of a free one is consumed without entering
            // changedKeys, so it does not make later events wait.
            if (e.down && !_held.count(e.code)) {
                _held.insert(e.code);
                _down.insert(e.code);
                changedKeys.insert(e.code);
            } else if (!e.down && _held.count(e.code)) {
                _held.erase(e.code);
                _up.insert(e.code);
                changedKeys.insert(e.code);
            }
        } else if (e.kind == Pending::Kind::Pointer) {
            // Positions have no limit per frame: the last one applied wins, and PressColliders
            // picks with it.
            _pointer = e.position;
            _mousePlaced = true;
        } else if (e.kind == Pending::Kind::Touch) {
            // Moves never make the queue wait; they add up within the frame. Only a begin, end or
            // cancel counts as the finger's change.
            const bool isMove = e.phase == TouchPhase::Moved || e.phase == TouchPhase::Stationary;
            if (changedFingers.count(e.code) && !isMove) {
                break;
            }
            if (!isMove) {
                changedFingers.insert(e.code);
            }
            ApplyTouch(e);
        } else {
            _inputString += e.text;
        }
    }
    _pending.erase(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(used));

    // Comes after the queue is trimmed, so handlers see the complete frame and an event they
    // inject waits for the next Apply.
    PressColliders();
}

void Input::ApplyTouch(const Pending& e)
{
    auto it = std::find_if(_touches.begin(), _touches.end(), [&](const Touch& t) { return t.fingerId == e.code; });
    if (e.phase == TouchPhase::Began) {
        if (it != _touches.end()) {
            return;  // already down: a duplicate begin changes nothing
        }
        Touch t;
        t.fingerId = e.code;
        t.position = e.position;
        t.phase = TouchPhase::Began;
        _touches.push_back(t);
        return;
    }
    if (it == _touches.end()) {
        return;  // moves and ends of a finger that is not down are dropped
    }
    // Several moves in a frame sum up: from x 100 through 105 to 110 gives a delta of 10.
    it->deltaPosition = it->deltaPosition + (e.position - it->position);
    it->position = e.position;
    if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) {
        it->phase = e.phase;
    } else if (it->phase != TouchPhase::Began) {
        // A finger that began this frame keeps Began even if it also moved. One that moved away
        // and back has a zero sum and stays Stationary.
        it->phase = it->deltaPosition == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
    }
}

SceneObject* Input::PickCollider(Vector2 worldPoint) const
{
    if (!_scenes) {
        return nullptr;
    }
    SceneObject* best = nullptr;
    float bestZ = 0.0f;
    for (IPointerCollider* collider : _scenes->FindObjectsOfType<IPointerCollider>()) {
        auto* component = dynamic_cast<Component*>(collider);
        if (!component || !component->IsActiveAndEnabled() || !collider->OverlapPoint(worldPoint)) {
            continue;
        }
        const float z = component->GetTransform().Position().z;
        if (!best || z < bestZ) {
            best = &component->GetSceneObject();
            bestZ = z;
        }
    }
    return best;
}

namespace {
// Tests each handler right before its call, so one that an earlier handler disabled is passed
// over.
template <class Fn>
void SendToHandlers(SceneObject& object, Fn fn)
{
    for (IMouseHandler* handler : object.GetComponents<IMouseHandler>()) {
        auto* component = dynamic_cast<Component*>(handler);
        if (component && component->IsActiveAndEnabled()) {
            fn(*handler);
        }
    }
}
} // namespace

void Input::PressColliders()
{
    if (!_scenes) {
        return;
    }
    if (GetMouseButtonDown(0)) {
        // A press over nothing stores an empty Ref, so the later release reaches no handler.
        _pressedCollider = Ref<SceneObject>(PickCollider(ScreenToWorld(_pointer)));
        if (SceneObject* pressed = _pressedCollider.Get()) {
            SendToHandlers(*pressed, [](IMouseHandler& h) { h.OnMouseDown(); });
        }
    }
    if (GetMouseButtonUp(0)) {
        Ref<SceneObject> pressed = _pressedCollider;
        _pressedCollider.Reset();
        if (SceneObject* object = pressed.Get()) {
            SendToHandlers(*object, [](IMouseHandler& h) { h.OnMouseUp(); });
            // Read again because OnMouseUp may have destroyed the object. Without the first test,
            // a lost object and an empty pick would both be null and compare equal.
            if (pressed.Get() && PickCollider(ScreenToWorld(_pointer)) == pressed.Get()) {
                SendToHandlers(*pressed.Get(), [](IMouseHandler& h) { h.OnMouseUpAsButton(); });
            }
        }
    }
}

} // namespace Engine
