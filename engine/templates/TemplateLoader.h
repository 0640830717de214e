#pragma once

#include "engine/core/Result.h"
#include "engine/scene/Scene.h"
#include "engine/templates/ComponentRegistry.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

// Reads the scene and template format: JSON trees of objects.
//
//   object:    { "name": "Button_OK", "active": true,
//                "position": [x, y, z], "scale": [x, y, z], "rotation": z | [x, y, z],
//                "components": [ { "type": "Image", "enabled": true, "fields": { ... } } ],
//                "children": [ object, ... ] }
//   template:  an object
//   scene:     { "scene": "Menu", "objects": [ object, ... ] }
//
// Every failure names the source and the object path: "Menu.json: Canvas/Panel: unknown
// component type 'Foo'".
class TemplateLoader {
public:
    explicit TemplateLoader(const ComponentRegistry& registry) : _registry(&registry) {}

    // The most text a template or scene may be, well above any game's largest page: a longer
    // one is refused before it is parsed.
    static constexpr std::size_t MAX_TEXT_BYTES = 4 * 1024 * 1024;
    // The most values (each value, container and key) a template or scene may hold: four times
    // what any other reader of outside data takes, room for the skeletons one page may hold at
    // their limits. A page of more is refused before it is built.
    static constexpr std::size_t MAX_VALUES = 4 * 262'144;

    // A detached object tree (not in any scene; its components have not run).
    Result<std::unique_ptr<SceneObject>> LoadObject(std::string_view json, std::string_view sourceName) const;
    // A scene, not yet loaded, for SceneManager's builders.
    Result<std::unique_ptr<Scene>> LoadScene(std::string_view json, std::string_view sourceName,
                                             const std::string& scenePath) const;

private:
    const ComponentRegistry* _registry;
};

} // namespace Engine
