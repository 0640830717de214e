#pragma once

#include "games/fish/play/data/GameplayData.h"
#include "games/fish/shell/net/Enums.h"

namespace Quastrodel::Tuzmerel::Gameplay {

class VFXController;

// The effect record of that kind in the bonus kind's content, or null (also without a
// controller or content).
const Data::VFXInfo* BonusVFXInfo(const VFXController* vfx, Networking::BonusType type,
                                  Data::VFXInfo::VFXType kind = Data::VFXInfo::VFXType::Default);

} // namespace Quastrodel::Tuzmerel::Gameplay
