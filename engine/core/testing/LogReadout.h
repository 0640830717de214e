#pragma once

#include "engine/core/Log.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace Engine {

// How many messages of exactly `level` the capture holds.
inline int LogCount(const LogCapture& capture, LogLevel level)
{
    const auto& entries = capture.Entries();
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) { return e.level == level; }));
}

// True when some message of at least `minimum` level contains `text`.
inline bool LogContains(const LogCapture& capture, std::string_view text, LogLevel minimum = LogLevel::Debug)
{
    const auto& entries = capture.Entries();
    return std::any_of(entries.begin(), entries.end(), [&](const LogEntry& e) {
        return e.level >= minimum && e.message.find(text) != std::string::npos;
    });
}

// Every message of the capture joined by newlines, for assertion output.
inline std::string LogText(const LogCapture& capture)
{
    std::string out;
    for (const LogEntry& e : capture.Entries()) {
        out += e.message;
        out += '\n';
    }
    return out;
}

} // namespace Engine
