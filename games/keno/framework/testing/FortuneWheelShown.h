#pragma once

// What the keno fortune wheel shows: its parts, segments, angle, pointer frame and the vault's
// bags, read from its scene objects.

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "games/keno/framework/KenoFortuneWheel.h"

#include <cmath>
#include <string>
#include <vector>

namespace KenoTesting {

inline Engine::Transform* WheelPart(const Tarvolim::Keno::FortuneWhellPopup& wheel, const std::string& path)
{
    return wheel.Self() ? wheel.Self()->GetTransform().Find(path) : nullptr;
}

// Whether the wheel's part at `path` shows.
inline bool WheelShows(const Tarvolim::Keno::FortuneWhellPopup& wheel, const std::string& path)
{
    Engine::Transform* part = WheelPart(wheel, path);
    return part && part->GetSceneObject().ActiveInHierarchy();
}

// The wheel waits for a spin: it shows with its spin button.
inline bool WheelReady(const Tarvolim::Keno::FortuneWhellPopup& wheel)
{
    return WheelShows(wheel, "Panel_FortuneWheel") && WheelShows(wheel, "Panel_FortuneWheel/Button_SpinWheel");
}

// The wheel turns: it shows without its spin button.
inline bool WheelTurning(const Tarvolim::Keno::FortuneWhellPopup& wheel)
{
    return WheelShows(wheel, "Panel_FortuneWheel") && !WheelShows(wheel, "Panel_FortuneWheel/Button_SpinWheel");
}

// The wheel's turn in degrees.
inline float WheelAngle(const Tarvolim::Keno::FortuneWhellPopup& wheel)
{
    Engine::Transform* turned = WheelPart(wheel, "Panel_FortuneWheel/Image_Wheel");
    return turned ? turned->LocalEulerAngles().z : -1.0f;
}

// The multiplier label over the wheel: its text while it shows, else "".
inline std::string WheelMultiplier(const Tarvolim::Keno::FortuneWhellPopup& wheel)
{
    const char* path = "Panel_FortuneWheel/Image_Wheel/WhellElement";
    Engine::Transform* label = WheelPart(wheel, path);
    const auto* text =
        label && WheelShows(wheel, path) ? label->GetSceneObject().GetComponent<Engine::Text>() : nullptr;
    return text ? text->text.str() : std::string();
}

// The value of the art each segment slot shows, in slot order: 0 for spin again, 1 for the
// catch, else the value; -1 for a slot that shows none.
inline std::vector<int> WheelSegments(const Tarvolim::Keno::FortuneWhellPopup& wheel)
{
    std::vector<int> values;
    Engine::Transform* slots = WheelPart(wheel, "Panel_FortuneWheel/Image_Wheel/Segments");
    for (std::size_t i = 0; slots && i < slots->ChildCount(); ++i) {
        Engine::Transform* slot = slots->GetChild(i);
        int value = -1;
        for (std::size_t c = 0; c < slot->ChildCount(); ++c) {
            const Engine::SceneObject& art = slot->GetChild(c)->GetSceneObject();
            if (!art.ActiveSelf()) continue;
            const std::string& name = art.Name();
            value = name == "Segment_spin" ? 0 : name == "Segment_catch" ? 1 : std::stoi(name.substr(8)) * 100;
        }
        values.push_back(value);
    }
    return values;
}

// The values the vault's bags hold (each shows its own once picked), in child order.
inline std::vector<int> VaultValues(const Tarvolim::Keno::FortuneWhellPopup& wheel)
{
    std::vector<int> values;
    Engine::Transform* bags = WheelPart(wheel, "Panel_Items/Content");
    for (std::size_t i = 0; bags && i < bags->ChildCount(); ++i) {
        Engine::Transform* info = bags->GetChild(i)->Find("Panel_Info");
        const auto* text = info ? info->GetSceneObject().GetComponentInChildren<Engine::Text>(true) : nullptr;
        values.push_back(text && !text->text.str().empty() ? std::stoi(text->text.str()) : -1);
    }
    return values;
}

} // namespace KenoTesting
