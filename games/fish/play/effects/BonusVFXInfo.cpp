/*
 * Follows the chain from controller to gameplay data to the bonus kind's content to its effect
 * record, and yields null at the first missing link.
 */
#include "games/fish/play/effects/BonusVFXInfo.h"

#include "games/fish/play/effects/VFXController.h"

namespace Quastrodel::Tuzmerel::Gameplay {

const Data::VFXInfo* BonusVFXInfo(const VFXController* vfx, Networking::BonusType type, Data::VFXInfo::VFXType kind)
{
    const Data::GameplayData* data = vfx ? vfx->GameplayData() : nullptr;
    const Data::BonusInfo* info = data ? data->GetBonusInfoByType(type) : nullptr;
    return info ? info->GetVFXInfoByType(kind) : nullptr;
}

} // namespace Quastrodel::Tuzmerel::Gameplay
