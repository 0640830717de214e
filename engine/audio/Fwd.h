/*
 * Lets headers refer to audio types without including their definitions.
 */
#pragma once

namespace Engine {
class AudioClip;
class AudioSource;
class AudioListener;
class AudioMixer;
class IAudioOutput;
struct AudioSamples;
} // namespace Engine
