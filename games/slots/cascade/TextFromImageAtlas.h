#pragma once

#include "engine/render/Fwd.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Fwd.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvolim::Cascade {

// Draws a text as a row of glyph images: one child image per character (named by its index)
// under its object, placed by the object's row layout (one centred in the middle is added
// when the object has none).
class TextFromImageAtlas {
public:
    explicit TextFromImageAtlas(Engine::SceneObject& object);

    // The glyph of each one-character text.
    void LoadImageAtlas(std::map<std::string, Engine::SpritePtr, std::less<>> glyphs);
    // One image per character, reusing the images already made; a character without a glyph
    // shows an empty image.
    void SetText(std::string_view text);
    void DestroyText();
    // The glyphs' names in the order shown.
    std::vector<std::string> ShownGlyphs() const;

private:
    Engine::Ref<Engine::SceneObject> _object;
    std::map<std::string, Engine::SpritePtr, std::less<>> _glyphs;
    std::vector<Engine::Ref<Engine::Image>> _images;
};

} // namespace Tarvolim::Cascade
