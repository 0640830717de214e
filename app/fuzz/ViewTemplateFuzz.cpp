// Feeds arbitrary text to the template loader as a view template or a scene, with every
// component type the program registers (the engine's: canvas, texts, images, buttons, sprites,
// animator and clip animation, skeleton, physics bodies and colliders, particles, sound; the
// lobby's, the payline and cascade games', the keno games' and the fish game's view components).
// A template that loads is placed in a
// running scene, copied, played for a few frames (its components wake, start and update on
// their data) and destroyed. Whatever the input: a value or an error that names the source,
// no sanitizer report.
#include "games/fish/shell/app/FishGame.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/keno/framework/KenoDef.h"
#include "games/keno/framework/SpineUIAnimationControl.h"
#include "games/keno/kenourbazzquelm/KenoUrbazzQuelmDef.h"
#include "games/keno/kenovamrithessik/KenoVamriThessikDef.h"
#include "games/slots/common/AnimationSequence.h"
#include "games/slots/drevixpaluvo/DrevixPaluvoDef.h"
#include "games/slots/ismorelvantuquobel/IsmorelVantuQuobelDef.h"
#include "games/slots/irrikozor/IrrikOzorDef.h"
#include "games/slots/payline/PaylineComponents.h"
#include "games/slots/wumbrihastel/WumbriHastelDef.h"
#include "lobby/core/MainApp.h"
#include "lobby/ui/LobbyUiComponents.h"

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

// The entry objects' types: their scenes load, but nothing here starts the lobby or a game.
class EntryStandIn final : public Engine::ComponentBase<EntryStandIn> {};

class Harness {
public:
    Harness()
    {
        Engine::ComponentRegistry& registry = _engine.Components();
        Tarvolim::Ondrith::RegisterLobbyUiComponents(registry);
        Tarvolim::Slots::RegisterPaylineViewComponents(registry);
        registry.Register<Tarvolim::Slots::AnimationSequence>(Tarvolim::Slots::AnimationSequence::TYPE_NAME);
        for (const Tarvolim::Keno::KenoDef& keno :
             {Tarvolim::Keno::KenoDefaults(), Tarvolim::KenoUrbazzQuelm::KenoUrbazzQuelmDef(),
              Tarvolim::KenoVamriThessik::KenoVamriThessikDef()}) {
            Tarvolim::Keno::RegisterKenoComponents(registry, keno.identity.gameName);
        }
        Quastrodel::Tuzmerel::Helpers::RegisterRenderHelpers(registry);
        registry.Register<EntryStandIn>(Tarvolim::Ondrith::MainApp::TYPE_NAME);
        for (const std::string& entry : {Tarvolim::IrrikOzor::IrrikOzorDef().identity.mainAppTypeName,
                                         Tarvolim::DrevixPaluvo::DrevixPaluvoDef().identity.mainAppTypeName,
                                         Tarvolim::WumbriHastel::WumbriHastelDef().identity.mainAppTypeName,
                                         Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef().identity.mainAppTypeName,
                                         Tarvolim::Keno::KenoDefaults().identity.mainAppTypeName,
                                         Tarvolim::KenoUrbazzQuelm::KenoUrbazzQuelmDef().identity.mainAppTypeName,
                                         Tarvolim::KenoVamriThessik::KenoVamriThessikDef().identity.mainAppTypeName,
                                         std::string(Quastrodel::Tuzmerel::FishGame{}.mainAppTypeName)}) {
            registry.Register<EntryStandIn>(entry);
        }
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
        auto object = loader.LoadObject(text, "fuzz.json");
        if (!object) {
            if (object.ErrorMessage().rfind("fuzz.json", 0) != 0) std::abort();
            return;
        }
        Engine::SceneManager& scenes = _engine.Scenes();
        // Held by handle: a template may destroy itself (an AutoDestroy of time 0) in any frame.
        const Engine::Ref<Engine::SceneObject> placed = scenes.Place(std::move(object).Value());
        const Engine::Ref<Engine::SceneObject> copy =
            placed ? scenes.Instantiate(*placed) : Engine::Ref<Engine::SceneObject>();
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
