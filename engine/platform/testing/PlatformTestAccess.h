#pragma once

#include "engine/platform/Platform.h"

namespace Engine {

// Plays the operating system's focus and pause reports, which no device raises here.
struct PlatformTestAccess {
    static void RaiseFocus(Platform& platform, bool hasFocus)
    {
        if (platform._host.setFocus) platform._host.setFocus(hasFocus);
    }
    static void RaisePause(Platform& platform, bool paused)
    {
        if (platform._host.setPause) platform._host.setPause(paused);
    }
};

} // namespace Engine
