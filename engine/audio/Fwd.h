#pragma once

namespace Engine {
class AudioClip;
class AudioSource;
class AudioListener;
class AudioMixer;
} // namespace Engine
