#pragma once

// No screen a player sees shows an object's name: every text a frame drew is the game's own
// words, never the name of what draws it (a text that reads "Image_Background").

#include "app/Session.h"
#include "engine/app/Engine.h"
#include "engine/draw/FrameDrawer.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace Engine {

// A text a screen shows: the words of a text.
struct DrawnText {
    std::string text;
};

} // namespace Engine

namespace Casino::Testing {

// The texts the scenes show as they stand, in hierarchy order: those of the texts on enabled
// canvases and the texts in the world, of active objects, with words, not faded out and not
// scaled to nothing, as the drawer draws them (wherever they are on the screen).
inline std::vector<Engine::DrawnText> ShownTexts(const Engine::SceneManager& scenes)
{
    std::vector<Engine::DrawnText> shown;
    const auto shows = [](const Engine::Component& c) {
        const Engine::Vector3 scale = c.GetTransform().LossyScale();
        return c.Enabled() && scale.x != 0.0f && scale.y != 0.0f;
    };
    const auto visit = [&](const auto& self, const Engine::SceneObject& object, bool inCanvas) -> void {
        if (!object.ActiveSelf()) return;
        if (const auto* canvas = object.GetComponent<Engine::Canvas>()) {
            if (!canvas->Enabled()) return;
            inCanvas = true;
        }
        for (const auto& component : object.Components()) {
            if (!shows(*component)) continue;
            if (const auto* text = dynamic_cast<const Engine::Text*>(component.get()); text && inCanvas) {
                if (!text->text.empty() && text->DrawnColor().a > 0.0f) shown.push_back({text->text.str()});
            } else if (const auto* mesh = dynamic_cast<const Engine::TextMesh*>(component.get()); mesh && !inCanvas) {
                if (!mesh->text.empty() && mesh->color.a > 0.0f) shown.push_back({mesh->text});
            }
        }
        for (std::size_t c = 0; c < object.ChildCount(); ++c) self(self, *object.Child(c), inCanvas);
    };
    for (std::size_t i = 0; i < scenes.SceneCount(); ++i) {
        const Engine::Scene& scene = *scenes.GetSceneAt(i);
        for (std::size_t r = 0; r < scene.RootCount(); ++r) visit(visit, *scene.Root(r), false);
    }
    return shown;
}

// Why `drawn` reads as an object's name rather than the game's words; empty where it does not.
inline std::string ObjectNameReason(const Engine::DrawnText& drawn, const std::set<std::string>& objectNames)
{
    // The scenes' naming: words joined by underscores ("Image_Background", "Text_Caption").
    static const std::regex named("[A-Za-z][A-Za-z0-9]*(_[A-Za-z0-9]+)+");
    if (std::regex_match(drawn.text, named)) return "named as scene objects are";
    const bool hasLowerCase =
        std::any_of(drawn.text.begin(), drawn.text.end(), [](unsigned char c) { return std::islower(c) != 0; });
    if (hasLowerCase && objectNames.contains(drawn.text)) return "the name of an object of the scene";
    return {};
}

// Checks what the session's screen shows as it stands, as drawn last (a screenshot, a compared
// screen), as `screen`.
inline void ExpectNoObjectNames(Session& session, const std::string& screen)
{
    std::set<std::string> objectNames;
    std::vector<const Engine::SceneObject*> open;
    const Engine::SceneManager& scenes = session.GetEngine().Scenes();
    for (std::size_t i = 0; i < scenes.SceneCount(); ++i) {
        const Engine::Scene& scene = *scenes.GetSceneAt(i);
        for (std::size_t r = 0; r < scene.RootCount(); ++r) open.push_back(scene.Root(r));
    }
    while (!open.empty()) {
        const Engine::SceneObject* object = open.back();
        open.pop_back();
        objectNames.insert(object->Name());
        for (std::size_t c = 0; c < object->ChildCount(); ++c) open.push_back(object->Child(c));
    }
    const std::vector<Engine::DrawnText> drawn = ShownTexts(scenes);
    for (const Engine::DrawnText& text : drawn) {
        const std::string reason = ObjectNameReason(text, objectNames);
        if (reason.empty()) continue;
        ADD_FAILURE() << screen << " shows \"" << text.text << "\": " << reason;
    }
}

// Draws the session's screen as it stands and checks it as `screen`.
inline void ExpectNoObjectNamesOnScreen(Session& session, const std::string& screen)
{
    session.GetEngine().Ui().UpdateCanvases();
    ASSERT_TRUE(session.Drawer().Draw()) << screen;
    ExpectNoObjectNames(session, screen);
}

} // namespace Casino::Testing
