#pragma once

#include "lobby/core/Enumerators.h"
#include "lobby/core/services/IService.h"

#include "engine/core/Fwd.h"
#include "engine/tween/Fwd.h"
#include "engine/tween/Tween.h"

#include <chrono>
#include <functional>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tarvolim::Ondrith::Helpers {

// A moment in the device's local time.
struct LocalDateTime {
    std::chrono::system_clock::time_point instant;
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Small utilities shared by the lobby's services and views.
class InternalTools {
public:
    InternalTools() = delete;

    // A sequence that waits `delay` seconds of scaled game time and then runs `callback`; it
    // starts at once and dies with the other tweens of `tweens` when they are killed. A null
    // callback schedules nothing and gives a handle that addresses nothing.
    static Engine::Tween DoActionDelayed(Engine::TweenFactory& tweens, std::function<void()> callback, float delay);

    // Seconds since 1970-01-01 00:00:00 UTC (fractions kept to the millisecond) in local time.
    static LocalDateTime UnixTimeStampToDateTime(double seconds);
    // The clock of the lobby's elapsed-time checks.
    static std::chrono::milliseconds Now(const Engine::IWallClock& clock);
    // The text cut into groups of `groupLength` characters joined with "-" ("0123456789" with
    // 2: "01-23-45-67-89"); a shorter last group stays. A length below 1 leaves the text as it is.
    static std::string Hyphenate(std::string_view text, int groupLength);
    // After trimming and removing spaces, hyphens and parentheses: "+" and 5 to 15 digits.
    static bool IsPhoneValid(std::string_view phone);
    // Operator-message HTML in the rich-text renderer's tags: <font color size> becomes <size>
    // and <color>, "&nbsp;" a space, empty style attributes of <i>, <u> and <b> go; other tags
    // stay. A <font> without a later "</font>" is closed at the end of the text, a stray
    // "</font>" before it is dropped, an unterminated "<font" is cut off, and a size that is
    // not a number is ignored: the text never makes the conversion fail.
    static std::string HTMLToRichText(std::string html);

    // The member of T with exactly that name; a LobbyError for any other text.
    template <class T>
    static T GetEnumFromString(std::string_view name)
    {
        if (std::optional<T> value = Common::ParseEnumerator<T>(name)) {
            return *value;
        }
        throw LobbyError("\"" + std::string(name) + "\" is not a member of the enumeration");
    }
};

} // namespace Tarvolim::Ondrith::Helpers
