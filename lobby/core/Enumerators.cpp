#include "lobby/core/Enumerators.h"

namespace Tarvolim::Ondrith::Common {

const char* ToString(Enumerators::AppState state)
{
    switch (state) {
    case Enumerators::AppState::NONE: return "NONE";
    case Enumerators::AppState::LOG_IN: return "LOG_IN";
    case Enumerators::AppState::MAIN_MENU: return "MAIN_MENU";
    case Enumerators::AppState::GAME: return "GAME";
    }
    return "UNKNOWN";
}

const char* ToString(Enumerators::SoundType type)
{
    switch (type) {
    case Enumerators::SoundType::BACKGROUND: return "BACKGROUND";
    case Enumerators::SoundType::CLICK: return "CLICK";
    case Enumerators::SoundType::TAP: return "TAP";
    case Enumerators::SoundType::SWIPE: return "SWIPE";
    case Enumerators::SoundType::CASHIER: return "CASHIER";
    case Enumerators::SoundType::WHEELCLICK: return "WHEELCLICK";
    case Enumerators::SoundType::WHEELOPEN: return "WHEELOPEN";
    case Enumerators::SoundType::WHEELWIN: return "WHEELWIN";
    case Enumerators::SoundType::WHEELBACKGROUND: return "WHEELBACKGROUND";
    case Enumerators::SoundType::JACKPOT: return "JACKPOT";
    case Enumerators::SoundType::OTHER: return "OTHER";
    }
    return "UNKNOWN";
}

} // namespace Tarvolim::Ondrith::Common
