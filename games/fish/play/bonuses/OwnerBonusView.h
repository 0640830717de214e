#pragma once

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "games/fish/play/data/GameplayData.h"

namespace Quastrodel::Tuzmerel::Gameplay {

class IObjectBase;
class VFXController;

// The effect record of that kind in the bonus kind's content, or null.
const Data::VFXInfo* BonusVFXInfo(const VFXController* vfx, Networking::BonusType type, Data::VFXInfo::VFXType kind);

// The view a bonus shows on the fish that carries it: the kind's effect template on the
// owner, drawn just above it and scaled by the fish kind's scale for that bonus (the chain's
// or the vortex's). Null without the template.
Engine::SceneObject* SpawnOwnerBonusView(VFXController& vfx, const Data::VFXInfo* info, IObjectBase& owner,
                                         bool chainScale);

} // namespace Quastrodel::Tuzmerel::Gameplay
