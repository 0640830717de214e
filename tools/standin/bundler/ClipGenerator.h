#pragma once

#include "engine/assets/Asset.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Standin {

// The sound a stand-in clip makes: a tone (start and end equal) or a chirp from `startHz` to
// `endHz`, chosen by the clip's short name in lower case ("sounds/Click.wav" -> "click").
struct ClipVoice {
    double startHz = 0.0;
    double endHz = 0.0;
};
ClipVoice StandInClipVoice(std::string_view clipPath);

constexpr int STAND_IN_CLIP_RATE = 8000;
constexpr float STAND_IN_CLIP_MAX_SECONDS = 0.5f;
constexpr float STAND_IN_CLIP_DEFAULT_SECONDS = 0.4f;
constexpr float STAND_IN_CLIP_LEVEL = 0.5f;

// The voice of `clipPath`, `seconds` long, as a 16-bit mono WAV at STAND_IN_CLIP_RATE, rising
// in and falling out over 10 ms; silence follows it up to `fileSeconds` when that is longer.
std::vector<std::uint8_t> GeneratedClip(std::string_view clipPath, float seconds, float fileSeconds = 0.0f);

// The bytes a bundle holds for the clip file `clipPath`: the file as it is when it decodes;
// a placeholder (an empty or unreadable file, the sources' usual) becomes its generated voice,
// a 16-bit mono WAV of the voice for as long as its meta says but at most
// STAND_IN_CLIP_MAX_SECONDS (STAND_IN_CLIP_DEFAULT_SECONDS without one), rising in and falling
// out over 10 ms. The file holds the meta's whole length, silent past the voice, since a clip
// is no longer than its file holds.
std::string StandInClip(std::string_view clipPath, std::string bytes, const Engine::AssetMeta& meta);

} // namespace Standin
