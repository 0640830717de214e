/*
 * Draws a frame-time readout over the game. Each update moves the smoothed time towards the newest
 * frame, builds the canvas and its text if there is no label yet, then rewrites the text, size and
 * position, so a changed screen size is followed at once. Without a platform module the screen
 * counts as 0 by 0.
 */
#include "games/fish/shell/app/FPSDisplay.h"

#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"

#include <fmt/format.h>

#include <cmath>
#include <memory>

namespace Quastrodel::Tuzmerel {

namespace {
// Over every other canvas of the game.
constexpr int OVERLAY_SORTING_ORDER = 32767;
} // namespace

std::string FPSDisplay::Label(float deltaTime)
{
    // Rounded to tenths: 0.0167 s gives "16.7 ms (60 fps)", as 1 / 0.0167 is about 59.9.
    const double ms = std::round(static_cast<double>(deltaTime) * 1000.0 * 10.0) / 10.0;
    // A zero time, as before any clock has fed it, must not reach the division below.
    if (deltaTime <= 0.0f) return fmt::format("{:.1f} ms (\u221e fps)", ms);
    return fmt::format("{:.1f} ms ({:.0f} fps)", ms, std::round(1.0 / static_cast<double>(deltaTime)));
}

void FPSDisplay::Update()
{
    const auto* clock = GetModule<Engine::Time>();
    // It starts at 0, so steady 20 ms frames read 2 ms, then 3.8 ms, and climb towards 20.
    if (clock) deltaTime += (clock->UnscaledDeltaTime() - deltaTime) * SMOOTHING;

    const auto* platform = GetModule<Engine::Platform>();
    const int width = platform ? platform->GetScreen().Width() : 0;
    const int height = platform ? platform->GetScreen().Height() : 0;
    const int line = LineHeight(height);
    if (!_label.Get()) {
        auto* scenes = GetSceneManager();
        // Nothing has been created at this point, so the next update simply tries again.
        if (!scenes) return;
        auto& overlay = scenes->Place(std::make_unique<Engine::SceneObject>("[FPSDisplay]"), &GetSceneObject());
        overlay.AddComponent<Engine::Canvas>().sortingOrder = OVERLAY_SORTING_ORDER;
        auto& labelObject = scenes->Place(std::make_unique<Engine::SceneObject>("Label"), &overlay);
        auto& rect = labelObject.AddComponent<Engine::RectTransform>();
        rect.pivot = {0.0f, 0.0f};
        auto& text = labelObject.AddComponent<Engine::Text>();
        text.alignment = "UpperLeft";
        text.color = Engine::Color::White();
        text.raycastTarget = false;
        _label = &text;
    }
    Engine::Text& text = *_label.Get();
    text.text = Label(deltaTime);
    text.fontSize = line;
    // The root canvas sits at the screen's centre; the line's top lies two lines above the
    // bottom edge, so its bottom lies one line above it.
    auto* rect = text.GetComponent<Engine::RectTransform>();
    rect->SetSizeDelta({static_cast<float>(width), static_cast<float>(line)});
    // On a 1920 by 1080 screen the line is 21 high and its lower left corner goes to (-960, -519),
    // with the bottom edge at -540.
    rect->SetAnchoredPosition(
        {-0.5f * static_cast<float>(width), static_cast<float>(line) - 0.5f * static_cast<float>(height)});
}

} // namespace Quastrodel::Tuzmerel
