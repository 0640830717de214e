// Feeds arbitrary text to the template loader as a view template or a scene, with every
// component type the program registers (the engine's: canvas, texts, images, buttons, sprites,
// animator and clip animation, skeleton, physics bodies and colliders, particles, sound; the
// lobby's, the payline and cascade games', the keno games' and the fish game's view components),
// its physics at the program's scale. A template that loads is placed in a
// running scene, copied, played for a few frames (its components wake, start and update on
// their data) and destroyed. Whatever the input: a value or an error that names the source,
// no sanitizer report.
#include "app/fuzz/ProgramComponents.h"

#include "engine/app/Engine.h"
#include "engine/core/fuzz/FuzzInput.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

class Harness {
public:
    Harness()
    {
        Fuzzing::SetUpAsTheProgram(_engine);
        _scene = &_engine.Scenes().CreateScene("Fuzz");
        _engine.Scenes().SetActiveScene(*_scene);
    }

    void Run(std::string_view text)
    {
        const Engine::TemplateLoader& loader = _engine.Templates();
        // Read as what it looks like (a scene lists its "objects"), so that one input is parsed once.
        if (text.find("\"objects\"") != std::string_view::npos) {
            auto scene = loader.LoadScene(text, "fuzz.json", "Scenes/Fuzz");
            if (!scene && scene.ErrorMessage().rfind("fuzz.json", 0) != 0) std::abort();
            return;
        }
        // Held by handle: a template may destroy itself (an AutoDestroy of time 0) in any frame.
        const Engine::Ref<Engine::SceneObject> placed = Fuzzing::PlaceTemplate(_engine, text);
        if (!placed) return;
        Engine::SceneManager& scenes = _engine.Scenes();
        const Engine::Ref<Engine::SceneObject> copy = scenes.Instantiate(*placed);
        _engine.StepFrames(3, 1.0f / 30.0f);
        for (const Engine::Ref<Engine::SceneObject>& held : {placed, copy}) {
            if (held) scenes.Destroy(*held);
        }
        _engine.Step(1.0f / 30.0f);
    }

private:
    ::Engine::Runtime _engine;
    Engine::Scene* _scene = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Harness* harness = new Harness();
    harness->Run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
