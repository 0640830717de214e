#pragma once

// What a source was set to play with where the sound itself does not tell (a clip's name, the
// priority the mixer only reads once voices run short, the spatial blend), for tests.

#include "engine/audio/Audio.h"

#include <string>

namespace Engine {

struct AudioTestAccess {
    static const std::string& ClipName(const AudioClip& clip) { return clip._name; }
    static int Priority(const AudioSource& source) { return source._priority; }
    static float SpatialBlend(const AudioSource& source) { return source._spatialBlend; }
};

} // namespace Engine
