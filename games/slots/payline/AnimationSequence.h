#pragma once

// The sprite-frame animation moved to the slot frameworks' shared pieces.
#include "games/slots/common/AnimationSequence.h"
