#pragma once

// What the program has asked of the screen: full-screen mode and the sleep setting, which the
// operating system is left to act on.

#include "engine/platform/Platform.h"

namespace Engine {

struct ScreenRecord {
    // Full-screen as last asked for.
    static bool FullScreen(const Screen& screen) { return screen._fullScreen; }
    // How many times full-screen mode (or leaving it) was asked for.
    static int FullScreenRequests(const Screen& screen) { return screen._fullScreenRequests; }
    static int SleepTimeout(const Screen& screen) { return screen._sleepTimeout; }
};

} // namespace Engine
