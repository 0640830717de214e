#pragma once

#include <optional>
#include <string_view>

namespace Tarvolim::Ondrith::Common {

// The lobby's shared enumerations. Values travel to files, the server and the games as ints.
class Enumerators {
public:
    Enumerators() = delete;

    enum class AppState : int { NONE = 0, LOG_IN = 1, MAIN_MENU = 2, GAME = 3 };

    enum class GameCategory : int { SLOTS = 0, KENO = 1, FISH = 2, EMPTY = 3 };

    enum class RequestResult : int { ERROR = 0, SUCCESS = 1 };

    enum class MiniGameStatus : int { DEFAULT = 0, NEW = 1, HOT = 2 };

    enum class MessageType : int { message = 0, marquee = 1 };

    // A kind's clips are the audio clips under "Sounds/<NAME>/".
    enum class SoundType : int {
        BACKGROUND = 0,
        CLICK = 1,
        TAP = 2,
        SWIPE = 3,
        CASHIER = 4,
        WHEELCLICK = 5,
        WHEELOPEN = 6,
        WHEELWIN = 7,
        WHEELBACKGROUND = 8,
        JACKPOT = 9,
        OTHER = 10,
    };
    static constexpr int SOUND_TYPE_COUNT = 11;

    enum class CacheDataType : int { USER_LOCAL_DATA = 0, ADDITIONAL_LOCAL_DATA = 1 };
};

// Member names as written above ("LOG_IN", "WHEELBACKGROUND").
const char* ToString(Enumerators::AppState value);
const char* ToString(Enumerators::GameCategory value);
const char* ToString(Enumerators::MiniGameStatus value);
const char* ToString(Enumerators::MessageType value);
const char* ToString(Enumerators::SoundType value);
const char* ToString(Enumerators::CacheDataType value);

// Number of members (values run from 0).
template <class T> constexpr int EnumeratorCount();
template <> constexpr int EnumeratorCount<Enumerators::AppState>() { return 4; }
template <>
constexpr int EnumeratorCount<Enumerators::GameCategory>()
{
    return 4;
}
template <> constexpr int EnumeratorCount<Enumerators::MiniGameStatus>() { return 3; }
template <> constexpr int EnumeratorCount<Enumerators::MessageType>() { return 2; }
template <> constexpr int EnumeratorCount<Enumerators::SoundType>() { return Enumerators::SOUND_TYPE_COUNT; }
template <> constexpr int EnumeratorCount<Enumerators::CacheDataType>() { return 2; }

// The member with exactly that name (case-sensitive), or nothing.
template <class T>
std::optional<T> ParseEnumerator(std::string_view name)
{
    for (int i = 0; i < EnumeratorCount<T>(); ++i) {
        if (name == ToString(static_cast<T>(i))) {
            return static_cast<T>(i);
        }
    }
    return std::nullopt;
}

} // namespace Tarvolim::Ondrith::Common

namespace Tarvolim::Ondrith {
using AppState = Common::Enumerators::AppState;
using GameCategory = Common::Enumerators::GameCategory;
using RequestResult = Common::Enumerators::RequestResult;
using MiniGameStatus = Common::Enumerators::MiniGameStatus;
using MessageType = Common::Enumerators::MessageType;
using SoundType = Common::Enumerators::SoundType;
using CacheDataType = Common::Enumerators::CacheDataType;
} // namespace Tarvolim::Ondrith
