#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Debug, Info, Warning, Error };

// The engine's log. Messages go to spdlog's console sink and to every live LogCapture.
// Never pass a secret (token, access code, password, key) to it.
namespace Log {
void Write(LogLevel level, std::string_view message);
void SetMinimumLevel(LogLevel level);
// With false, messages reach only the live LogCaptures, never the console (fuzz runs).
void SetConsoleOutput(bool enabled);

// How much of a text from outside (a server's message or packet) a log line quotes.
inline constexpr std::size_t EXCERPT_LIMIT = 300;
// `text` when it is at most `limit` bytes; otherwise its start (cut before a UTF-8 sequence)
// and how many bytes were left out.
std::string Excerpt(std::string_view text, std::size_t limit = EXCERPT_LIMIT);

template <class... Args>
void Debug(fmt::format_string<Args...> format, Args&&... args)
{
    Write(LogLevel::Debug, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Info(fmt::format_string<Args...> format, Args&&... args)
{
    Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args)
{
    Write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... args)
{
    Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
}
} // namespace Log

struct LogEntry {
    LogLevel level;
    std::string message;
};

// Records every message written while it lives (for tests and the script driver's trace).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return _entries; }
    void Clear() { _entries.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogEntry> _entries;
};

} // namespace Engine
