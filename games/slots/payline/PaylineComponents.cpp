/*
 * Ties three scene component classes to their TYPE_NAME strings in the registry it is given; a new
 * component of this kind needs its include and a Register line here.
 */
#include "games/slots/payline/PaylineComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "games/slots/payline/AnimationSequence.h"
#include "games/slots/payline/OnBehaviourHandler.h"
#include "games/slots/payline/PunchEffect.h"

namespace Tarvolim::Slots {

void RegisterPaylineViewComponents(Engine::ComponentRegistry& registry)
{
    registry.Register<AnimationSequence>(AnimationSequence::TYPE_NAME);
    registry.Register<PunchEffect>(PunchEffect::TYPE_NAME);
    registry.Register<OnBehaviourHandler>(OnBehaviourHandler::TYPE_NAME);
}

} // namespace Tarvolim::Slots
