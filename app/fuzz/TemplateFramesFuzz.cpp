// Feeds arbitrary text to the template loader as a view template, with every component type the
// program registers and its physics at the program's scale, and plays a template that loads
// as the program would show it: placed in a running scene before a camera, stepped and drawn
// for a few frames on a small screen (64 x 48), then destroyed. Sprites named "Pixel" (one
// pixel) and "Cells" (8 x 6) have pictures, so that images, tiles, sprites and particles are
// drawn from them; any other sprite draws as its tile. A hang or a bomb in the scene, the
// physics or the drawing shows as a time-out or a sanitizer report.
//
// Every pair of colliders may touch, so the physics of a pile costs the square of its
// colliders each step: a template with more than MAX_STEPPED_COLLIDERS is placed and destroyed
// at once, unstepped, so that no one input takes more than a small part of the fuzz step's
// time limit, on a busy machine too.
#include "app/fuzz/ProgramComponents.h"

#include "engine/app/Engine.h"
#include "engine/draw/FrameDrawer.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/render/testing/LooseSprites.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t MAX_STEPPED_COLLIDERS = 32;

// A sprite of `width` x `height` pixels, each a colour of its own, opaque but for its corners.
Engine::SpritePtr PictureSprite(const std::string& name, int width, int height,
                                std::vector<std::shared_ptr<const Engine::SpriteImage>>& owners)
{
    Engine::PixelImage picture{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        const int x = i % width, y = i / width;
        const bool corner = width > 1 && (x == 0 || x == width - 1) && (y == 0 || y == height - 1);
        picture.rgba.insert(picture.rgba.end(),
                            {static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(50 * y),
                             static_cast<std::uint8_t>(200 - 20 * x), static_cast<std::uint8_t>(corner ? 0 : 255)});
    }
    auto png = Engine::EncodePng(picture);
    if (!png) std::abort();
    owners.push_back(std::make_shared<const Engine::SpriteImage>(Engine::SpriteImage{name, std::move(png).Value()}));
    return std::make_shared<const Engine::Sprite>(
        name, Engine::Vector2{static_cast<float>(width), static_cast<float>(height)}, 100.0f,
        Engine::Vector2{0.5f, 0.5f}, Engine::SpriteArt{owners.back(), {}, {}});
}

class Harness {
public:
    Harness()
    {
        Fuzzing::SetUpAsTheProgram(_engine);
        _engine.GetPlatform().GetScreen().SetSize(64, 48);
        AddLooseSprite(_engine.Render(), PictureSprite("Pixel", 1, 1, _pictures));
        AddLooseSprite(_engine.Render(), PictureSprite("Cells", 8, 6, _pictures));
        _scene = &_engine.Scenes().CreateScene("Fuzz");
        _engine.Scenes().SetActiveScene(*_scene);
        Engine::SceneObject& camera = _scene->CreateRoot("Camera");
        camera.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
        Engine::Camera& view = camera.AddComponent<Engine::Camera>();
        view.isMain = true;
        view.orthographicSize = 2.4f;
        _drawer.SetDrawThreads(1);
    }

    void Run(std::string_view text)
    {
        // Held by handle: a template may destroy itself in any frame.
        const Engine::Ref<Engine::SceneObject> placed = Fuzzing::PlaceTemplate(_engine, text);
        if (!placed) return;
        if (placed->GetComponentsInChildren<Engine::Collider2D>(true).size() > MAX_STEPPED_COLLIDERS) {
            _engine.Scenes().DestroyImmediate(*placed);
            return;
        }
        for (int frame = 0; frame < 3; ++frame) {
            _engine.Step(1.0f / 30.0f);
            if (!_drawer.Draw()) std::abort();
        }
        if (placed) _engine.Scenes().Destroy(*placed);
        _engine.Step(1.0f / 30.0f);
    }

private:
    ::Engine::Runtime _engine;
    std::vector<std::shared_ptr<const Engine::SpriteImage>> _pictures;
    Engine::FrameDrawer _drawer{_engine.Scenes(), _engine.Render()};
    Engine::Scene* _scene = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Harness* harness = new Harness();
    harness->Run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
