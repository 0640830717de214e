#pragma once

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/effects/BonusVFXInfo.h"

namespace Quastrodel::Tuzmerel::Gameplay {

class IObjectBase;
class VFXController;

// The view a bonus shows on the fish that carries it: the kind's effect template on the
// owner, drawn just above it and scaled by the fish kind's scale for that bonus (the chain's
// or the vortex's). Null without the template.
Engine::SceneObject* SpawnOwnerBonusView(VFXController& vfx, const Data::VFXInfo* info, IObjectBase& owner,
                                         bool chainScale);

} // namespace Quastrodel::Tuzmerel::Gameplay
