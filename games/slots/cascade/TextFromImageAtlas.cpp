/*
 * Shows a string as a row of child images, one per character, looked up in a glyph map.
 * LoadImageAtlas supplies the map and SetText then matches the children to the text, creating,
 * reusing or destroying them. The object and images are held through references that can become
 * empty, so they are checked before use.
 */
#include "games/slots/cascade/TextFromImageAtlas.h"

#include "engine/render/Sprite.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"

namespace Tarvolim::Cascade {

TextFromImageAtlas::TextFromImageAtlas(Engine::SceneObject& object) : _object(&object)
{
    // A layout group of any kind is kept as it is.
    if (!object.GetComponent<Engine::LayoutGroup>()) {
        object.AddComponent<Engine::HorizontalLayoutGroup>().childAlignment = Engine::TextAnchor::MiddleCenter;
    }
}

// Images already shown keep their sprites until the next SetText.
void TextFromImageAtlas::LoadImageAtlas(std::map<std::string, Engine::SpritePtr, std::less<>> glyphs)
{
    _glyphs = std::move(glyphs);
}

void TextFromImageAtlas::SetText(std::string_view text)
{
    Engine::SceneObject* object = _object.Get();
    if (!object) return;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An empty entry means its image is gone, so a new child fills the same slot.
        if (_images.size() <= i || !_images[i]) {
            Engine::SceneObject& child = object->CreateChild(std::to_string(i));
            child.GetTransform().SetLocalScale(Engine::Vector3::One());
            if (!child.GetComponent<Engine::RectTransform>()) child.AddComponent<Engine::RectTransform>();
            Engine::Ref<Engine::Image> image(&child.AddComponent<Engine::Image>());
            if (_images.size() <= i) {
                _images.push_back(image);
            } else {
                _images[i] = image;
            }
        }
        auto glyph = _glyphs.find(text.substr(i, 1));
        _images[i]->SetSprite(glyph == _glyphs.end() ? nullptr : glyph->second);
    }
    // Going from "1250" to "75" reuses the first two images and destroys the last two.
    while (_images.size() > text.size()) {
        if (Engine::Image* image = _images.back().Get()) Engine::Destroy(image->GetSceneObject());
        _images.pop_back();
    }
}

void TextFromImageAtlas::DestroyText() { SetText({}); }

std::vector<std::string> TextFromImageAtlas::ShownGlyphs() const
{
    std::vector<std::string> out;
    for (const auto& image : _images) {
        const Engine::SpritePtr sprite = image ? image->GetSprite() : nullptr;
        out.push_back(sprite ? sprite->Name() : "");
    }
    return out;
}

} // namespace Tarvolim::Cascade
