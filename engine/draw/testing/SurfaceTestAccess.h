#pragma once

// Turns off the surface's working out of turned rows four at a time, so that a test can compare
// its pixels with those of the rows worked out one at a time.

#include "engine/draw/Surface.h"

namespace Engine::Drawing {

struct SurfaceTestAccess {
    static void SetRowsFourAtATime(Surface& surface, bool on) { surface._rowsFourAtATime = on; }
};

} // namespace Engine::Drawing
