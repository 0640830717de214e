#pragma once

// What a seat shows: its two money labels read back as the numbers they were written from, the
// auto toggle's state and its weapons' objects, found under the seat object by their paths.

#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/shell/helpers/RenderHelpers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace Quastrodel::Tuzmerel::Gameplay::Testing {

inline constexpr const char* BALANCE_LABEL = "Container/[UI]/Panel_TwoWalletsBalance/Panel_Entries/Text_BalanceValue";
inline constexpr const char* WIN_BALANCE_LABEL =
    "Container/[UI]/Panel_TwoWalletsBalance/Panel_TotalWin/Text_TotalWinValue";
inline constexpr const char* AUTO_TOGGLE = "Container/[UI]/Panel_WeaponSettings/Toggle_Auto";

// The seat's child at `path`, or null (no seat object, or no such child).
inline Engine::SceneObject* SeatPart(const Player& seat, const char* path)
{
    Engine::SceneObject* object = seat.SelfObject();
    Engine::Transform* found = object ? object->GetTransform().Find(path) : nullptr;
    return found ? &found->GetSceneObject() : nullptr;
}

// The words of a label (a UI text or a text mesh); empty without one.
inline std::string LabelText(const Engine::SceneObject* label)
{
    if (!label) return {};
    if (const auto* text = label->GetComponent<Engine::Text>(); text && !text->text.empty()) return text->text;
    if (const auto* mesh = label->GetComponent<Engine::TextMesh>()) return mesh->text;
    return {};
}

// The whole label as the decimal number it shows; NaN (equal to nothing) when it shows none.
inline double LabelNumber(const Engine::SceneObject* label)
{
    const std::string text = LabelText(label);
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::numeric_limits<double>::quiet_NaN();
    return value;
}

// The shown balance and win balance, in entries.
inline double ShownBalance(const Player& seat) { return LabelNumber(SeatPart(seat, BALANCE_LABEL)); }
inline double ShownWinBalance(const Player& seat) { return LabelNumber(SeatPart(seat, WIN_BALANCE_LABEL)); }

// Whether the seat's auto toggle is drawn on.
inline bool AutoToggleShownOn(const Player& seat)
{
    Engine::SceneObject* toggle = SeatPart(seat, AUTO_TOGGLE);
    const auto* control = toggle ? toggle->GetComponent<Helpers::SpriteRendererToggle>() : nullptr;
    return control && control->isOn;
}

// The object of the seat's weapon drawn under "[Weapons]" by its node name ("Energy", "Cannon").
inline Engine::SceneObject* WeaponObject(const Player& seat, const std::string& node)
{
    return SeatPart(seat, ("Container/[Weapons]/" + node).c_str());
}

} // namespace Quastrodel::Tuzmerel::Gameplay::Testing
