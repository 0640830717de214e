#pragma once

#include "engine/audio/AudioOutput.h"
#include "engine/core/Result.h"

#include <memory>

namespace Engine {

// The program's sound device: plays what the mixer renders (AudioMixer::SetOutput) through
// the system's audio output, 44100 stereo frames a second.
//
// A device that plays for a person takes the frames as they come and fills a gap with
// silence. SDL's disk writer (SDL_AUDIODRIVER=disk) is no clock: it writes exactly what the
// mixer rendered, in order, with nothing dropped or padded between frames, and closing waits
// until all of it is written; set SDL_DISKAUDIODELAY=0 so that it does not pace itself. The
// writer writes whole buffers of 1024 frames: a few silent ones may come first, written while
// the device starts, and the last one is padded with silence.
//
// An error when no device opens (no sound system); the program then goes on silent.
Result<std::unique_ptr<IAudioOutput>> OpenAudioDevice();

} // namespace Engine
