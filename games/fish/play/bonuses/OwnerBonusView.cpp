/*
 * Attaches a bonus view to the fish that carries it, then sets its place, drawing order and scale.
 * A missing template or transform gives null, while missing fish data still gives a view, left at
 * the template's own scale.
 */
#include "games/fish/play/bonuses/OwnerBonusView.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/objects/IObjectBase.h"
#include "games/fish/play/objects/ObjectKinds.h"
#include "games/fish/shell/helpers/RenderHelpers.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace {

// Gives the object's actual class without its namespaces, for the log:
// "Gameplay::InteractableObjectTurtle" becomes "InteractableObjectTurtle".
std::string ClassName(const IObjectBase& object)
{
    const char* mangled = typeid(object).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
    // the raw name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string out = status == 0 && name ? name.get() : mangled;
    const std::size_t last = out.rfind("::");
    return last == std::string::npos ? out : out.substr(last + 2);
}

} // namespace

Engine::SceneObject* SpawnOwnerBonusView(VFXController& vfx, const Data::VFXInfo* info, IObjectBase& owner,
                                         bool chainScale)
{
    Engine::Transform* parent = owner.Transform();
    if (!info || !parent) return nullptr;
    Engine::SceneObject* view = vfx.SpawnVFXObject(info->prefab, parent);
    if (!view) return nullptr;
    Engine::Transform& t = view->GetTransform();
    // Centred on the owner, keeping the template's own depth.
    t.SetLocalPosition({0.0f, 0.0f, t.LocalPosition().z});
    if (Engine::Transform* model = t.Find("Container/Model")) {
        if (auto* sorting = model->GetSceneObject().GetComponent<Tuzmerel::Helpers::ObjectSorting>()) {
            sorting->sortingOrder = owner.Depth();
            // Shares the owner's order, and the small extra step puts the view just in front of
            // it.
            sorting->subSortingOrder = 0.01f;
        }
    }
    const Data::GameplayData* data = vfx.GameplayData();
    const Data::IObjectInfo* fishInfo = nullptr;
    // Turtles have one shared entry; the other kinds are looked up by type id.
    if (data && dynamic_cast<const InteractableObjectTurtle*>(&owner))
        fishInfo = &data->turtleInfo;
    else if (data)
        fishInfo = data->GetFishInfoByTypeId(owner.TypeId());
    if (!fishInfo) {
        if (chainScale)
            Engine::Log::Info("fish info not found for id: {}; {}", owner.TypeId(), ClassName(owner));
        else
            Engine::Log::Info("fish info not found for id: {}", owner.TypeId());
        return view;
    }
    const float scale = chainScale ? fishInfo->chainBonusScale : fishInfo->vortexObjectBonusScale;
    // Only width and height are scaled; z stays as the template has it.
    t.SetLocalScale({scale, scale, t.LocalScale().z});
    return view;
}

} // namespace Quastrodel::Tuzmerel::Gameplay
