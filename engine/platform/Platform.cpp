/*
 * Applies size and full-screen requests to the screen, telling sizeChanged handlers only about
 * accepted sizes that differ from the current one.
 */
#include "engine/platform/Platform.h"

#include "engine/core/Log.h"

namespace Engine {

void Screen::SetSize(int width, int height)
{
    if (width < 1 || height < 1) {
        Log::Warning("Screen size {}x{} refused", width, height);
        return;
    }
    if (width == _width && height == _height) {
        return;
    }
    // Both fields are set before the event, so a handler that reads the screen sees the new size.
    _width = width;
    _height = height;
    sizeChanged.Raise(width, height);
}

void Screen::SetFullScreen(bool fullScreen)
{
    ++_fullScreenRequests;
    _fullScreen = fullScreen;
}

} // namespace Engine
