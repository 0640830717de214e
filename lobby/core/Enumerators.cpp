#include "lobby/core/Enumerators.h"

namespace Tarvolim::Ondrith::Common {

const char* ToString(Enumerators::AppState value)
{
    switch (value) {
    case Enumerators::AppState::NONE: return "NONE";
    case Enumerators::AppState::LOG_IN: return "LOG_IN";
    case Enumerators::AppState::MAIN_MENU: return "MAIN_MENU";
    case Enumerators::AppState::GAME: return "GAME";
    }
    return "UNKNOWN";
}

const char* ToString(Enumerators::GameCategory value)
{
    switch (value) {
    case Enumerators::GameCategory::SLOTS: return "SLOTS";
    case Enumerators::GameCategory::KENO: return "KENO";
    case Enumerators::GameCategory::FISH: return "FISH";
    case Enumerators::GameCategory::EMPTY: return "EMPTY";
    }
    return "UNKNOWN";
}

const char* ToString(Enumerators::MiniGameStatus value)
{
    switch (value) {
    case Enumerators::MiniGameStatus::DEFAULT: return "DEFAULT";
    case Enumerators::MiniGameStatus::NEW: return "NEW";
    case Enumerators::MiniGameStatus::HOT: return "HOT";
    }
    return "UNKNOWN";
}

const char* ToString(Enumerators::MessageType value)
{
    return value == Enumerators::MessageType::message ? "message" : value == Enumerators::MessageType::marquee ? "marquee" : "UNKNOWN";
}

const char* ToString(Enumerators::CacheDataType value)
{
    switch (value) {
    case Enumerators::CacheDataType::USER_LOCAL_DATA: return "USER_LOCAL_DATA";
    case Enumerators::CacheDataType::ADDITIONAL_LOCAL_DATA: return "ADDITIONAL_LOCAL_DATA";
    }
    return "UNKNOWN";
}

const char* ToString(Enumerators::SoundType value)
{
    switch (value) {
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
