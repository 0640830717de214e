#pragma once

// The effect and bonus controllers of play.
#include "games/fish/play/bonuses/BonusesController.h"
#include "games/fish/play/bonuses/ChainBonus.h"
#include "games/fish/play/effects/VFXController.h"
