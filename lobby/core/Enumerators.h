#pragma once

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
const char* ToString(Enumerators::AppState state);
const char* ToString(Enumerators::SoundType type);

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
