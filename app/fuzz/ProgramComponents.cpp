/*
 * Prepares an engine to load the program's templates and scenes without running its games, and
 * loads template text into it. SetUpAsTheProgram fills the component registry, and has to run
 * before PlaceTemplate if a template is to use those component types. Entry objects get an empty
 * component under their real type names, so they resolve on loading but start nothing.
 */
#include "app/fuzz/ProgramComponents.h"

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
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"

#include <cstdlib>
#include <string>

namespace Fuzzing {

namespace {

// Adds no behaviour to its base; the single class is registered under many names, one for each
// entry type.
class EntryStandIn final : public Engine::ComponentBase<EntryStandIn> {};

} // namespace

void SetUpAsTheProgram(Engine::Runtime& engine)
{
    Engine::ComponentRegistry& registry = engine.Components();
    Tarvolim::Ondrith::RegisterLobbyUiComponents(registry);
    Tarvolim::Slots::RegisterPaylineViewComponents(registry);
    registry.Register<Tarvolim::Slots::AnimationSequence>(Tarvolim::Slots::AnimationSequence::TYPE_NAME);
    for (const Tarvolim::Keno::KenoDef& keno :
         {Tarvolim::Keno::KenoDefaults(), Tarvolim::KenoUrbazzQuelm::KenoUrbazzQuelmDef(),
          Tarvolim::KenoVamriThessik::KenoVamriThessikDef()}) {
        // Each keno game registers under its own game name, so the shared defaults and the two
        // variants each need their own call.
        Tarvolim::Keno::RegisterKenoComponents(registry, keno.identity.gameName);
    }
    Quastrodel::Tuzmerel::Helpers::RegisterRenderHelpers(registry);
    registry.Register<EntryStandIn>(Tarvolim::Ondrith::MainApp::TYPE_NAME);
    // The list holds its own copies of the names, so they outlive the temporary definitions they
    // are read from.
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
    // As the program has it: its screens are laid out in pixels.
    engine.Physics().Configure(Engine::PixelPhysicsSettings());
}

// Returns a handle, not a plain pointer, so a caller can test whether the object still exists
// after frames have run.
Engine::Ref<Engine::SceneObject> PlaceTemplate(Engine::Runtime& engine, std::string_view text)
{
    auto object = engine.Templates().LoadObject(text, "fuzz.json");
    if (!object) {
        // The source name given to LoadObject must open the message; finding it further along is
        // not enough.
        if (object.ErrorMessage().rfind("fuzz.json", 0) != 0) std::abort();
        return {};
    }
    // The loaded object is moved out of the result, so the scene takes it over and `object` must
    // not be used afterwards.
    return engine.Scenes().Place(std::move(object).Value());
}

} // namespace Fuzzing
