/*
 * Sends each message to every live capture and then, if the console is on and the level is high
 * enough, to an spdlog logger on stderr. The settings, the capture list and the logger are
 * function-local statics, made on first use, so logging also works while other files' globals are
 * being built.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>

namespace Engine {
namespace {

std::vector<LogCapture*>& Captures()
{
    static std::vector<LogCapture*> captures;
    return captures;
}

LogLevel& MinimumLevel()
{
    static LogLevel level = [] {
        // Read once, on first use. Any non-empty value counts, even "0"; a later SetMinimumLevel
        // call replaces the result.
        const char* quiet = std::getenv("CASINO_LOG_QUIET");
        return quiet && *quiet ? LogLevel::Error : LogLevel::Info;
    }();
    return level;
}

bool& ConsoleOutput()
{
    static bool enabled = true;
    return enabled;
}

spdlog::logger& Logger()
{
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        auto created = std::make_shared<spdlog::logger>("engine", sink);
        created->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        // The logger itself lets everything through, which leaves Write's level check as the one
        // filter.
        created->set_level(spdlog::level::trace);
        return created;
    }();
    return *logger;
}

spdlog::level::level_enum ToSpd(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

} // namespace

void Log::SetMinimumLevel(LogLevel level) { MinimumLevel() = level; }

void Log::SetConsoleOutput(bool enabled) { ConsoleOutput() = enabled; }

std::string Log::Excerpt(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit) return std::string(text);
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to the start of
    // one. For the bytes 61 C3 A9 62 and limit 2, the cut goes from 2 to 1 and the text reads
    // "a... (3 more bytes)".
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return fmt::format("{}... ({} more bytes)", text.substr(0, cut), text.size() - cut);
}

void Log::Write(LogLevel level, std::string_view message)
{
    // Captures come before the level check, so they also record messages the console leaves out.
    for (LogCapture* capture : Captures()) {
        capture->_entries.push_back({level, std::string(message)});
    }
    if (ConsoleOutput() && level >= MinimumLevel()) {
        // The message goes in as an argument, so braces in it are not read as a format.
        Logger().log(ToSpd(level), "{}", message);
    }
}

LogCapture::LogCapture() { Captures().push_back(this); }

LogCapture::~LogCapture()
{
    auto& captures = Captures();
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

} // namespace Engine
