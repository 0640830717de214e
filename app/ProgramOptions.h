#pragma once

#include "engine/core/Log.h"
#include "engine/core/Result.h"

#include <optional>
#include <string>
#include <vector>

namespace Casino {

struct ProgramOptions {
    std::string settings;       // --settings; empty: $CASINO_SETTINGS, else the default file
    std::string dataDirectory;  // --data-dir; empty: the user's data directory
    std::string resources;      // --resources; empty: the default folder
    std::string scene = "Menu";
    int screenWidth = 1920;
    int screenHeight = 1080;
    std::string script;         // --script FILE: headless, by the steps in FILE
    int frames = -1;            // --frames N: headless for N frames; -1: real time
    int networkWaitMilliseconds = 2000;
    bool realTime = false;      // --real-time: a script's frames follow the wall clock
    std::string screenshots;    // --screenshots DIR: one at every page or popup change
    bool window = false;        // --window: a window on the display, in real time (a script too)
    bool sound = false;         // --sound: play sound through the audio device (a window always does)
    // --log-level error|warning|info|debug: the least a console log line is; unset: error
    // headless, info otherwise.
    std::optional<Engine::LogLevel> logLevel;
    bool help = false;
};

// Reads the command line (without the program name).
Engine::Result<ProgramOptions> ParseProgramOptions(const std::vector<std::string>& args);

// What --help prints.
std::string HelpText();

} // namespace Casino
