#pragma once

// No screen a player sees shows an object's name: every text a frame drew is the game's own
// words, never the name of what draws it (a text that reads "Image_Background").

#include "app/Session.h"
#include "engine/app/Engine.h"
#include "engine/draw/FrameDrawer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace Casino::Testing {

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

// Checks what the session's drawer drew last (a screenshot, a compared screen) as `screen`.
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
    const std::vector<Engine::DrawnText> drawn = session.Drawer().DrawnTexts();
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
