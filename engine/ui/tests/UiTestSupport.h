#pragma once

#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/templates/TemplateLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace UiTest {

using namespace Engine;

// An 800 × 600 screen with one scene; root canvases sit at the screen centre at scale 1,
// so a widget at local (x, y) under a root canvas is at screen (400 + x, 300 + y).
struct UiFixture {
    ::Engine::Runtime engine;
    Scene& scene;

    UiFixture() : scene(engine.Scenes().CreateScene("Main"))
    {
        engine.GetPlatform().GetScreen().SetSize(800, 600);
    }

    SceneObject& RootCanvas(const std::string& name, int sortingOrder = 0, bool raycaster = true)
    {
        SceneObject& o = scene.CreateRoot(name);
        o.AddComponent<Canvas>().sortingOrder = sortingOrder;
        if (raycaster) {
            o.AddComponent<GraphicRaycaster>();
        }
        return o;
    }

    static SceneObject& Panel(SceneObject& parent, const std::string& name, Vector2 position = {},
                              Vector2 size = {100.0f, 100.0f})
    {
        SceneObject& o = parent.CreateChild(name);
        o.GetTransform().SetLocalPosition(position);
        o.AddComponent<RectTransform>().sizeDelta = size;
        return o;
    }

    // A panel with a raycast image.
    static SceneObject& Picture(SceneObject& parent, const std::string& name, Vector2 position = {},
                                Vector2 size = {100.0f, 100.0f})
    {
        SceneObject& o = Panel(parent, name, position, size);
        o.AddComponent<Image>();
        return o;
    }

    // A picture with a button that counts its clicks.
    static Button& MakeButton(SceneObject& parent, const std::string& name, int& clicks, Vector2 position = {},
                              Vector2 size = {100.0f, 100.0f})
    {
        SceneObject& o = Picture(parent, name, position, size);
        Button& b = o.AddComponent<Button>();
        b.onClick.Add([&clicks] { ++clicks; });
        return b;
    }

    // The object a template (JSON) makes, placed under `parent` as a page's is: its widgets find
    // what their fields name by path. Fails the test and gives nullptr where it does not load.
    SceneObject* PlaceTemplate(std::string_view json, SceneObject& parent)
    {
        auto loaded = engine.Templates().LoadObject(json, "Test.json");
        if (!loaded.Ok()) {
            ADD_FAILURE() << loaded.ErrorMessage();
            return nullptr;
        }
        return &engine.Scenes().Place(std::move(loaded).Value(), &parent);
    }

    static Vector2 Screen(float x, float y) { return {400.0f + x, 300.0f + y}; }
};

} // namespace UiTest
