/*
 * Gives clips that cannot be decoded an audible replacement: StandInClip keeps decodable bytes and
 * otherwise has GeneratedClip synthesise a WAV, whose pitch StandInClipVoice derives from a hash
 * of the clip's name. The same name and length therefore always give the same samples.
 */
#include "tools/standin/bundler/ClipGenerator.h"

#include "engine/audio/AudioDecode.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>

namespace Standin {

namespace {

constexpr double LOWEST_HZ = 330.0;
// The hash picks a step from 0 to 24, which spans two octaves: 330 Hz up to 1320 Hz.
constexpr int SEMITONES = 25;
constexpr double EDGE_SECONDS = 0.01;

std::uint32_t Fnv1a(std::string_view text)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        // Lower-casing first gives names that differ only in case the same voice.
        hash ^= static_cast<std::uint8_t>(std::tolower(static_cast<unsigned char>(c)));
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

ClipVoice StandInClipVoice(std::string_view clipPath)
{
    const std::uint32_t hash = Fnv1a(Engine::AssetShortName(clipPath));
    // Twelve steps double the frequency, so step 12 gives 660 Hz.
    const double start = LOWEST_HZ * std::pow(2.0, static_cast<double>(hash % SEMITONES) / 12.0);
    // Every other name chirps up a fifth.
    const bool chirp = ((hash >> 16) & 1u) != 0;
    return {start, chirp ? start * 1.5 : start};
}

std::vector<std::uint8_t> GeneratedClip(std::string_view clipPath, float seconds, float fileSeconds)
{
    const auto frames = static_cast<std::size_t>(std::lround(std::max(seconds, 0.0f) * STAND_IN_CLIP_RATE));
    const auto fileFrames = static_cast<std::size_t>(std::lround(std::max(fileSeconds, 0.0f) * STAND_IN_CLIP_RATE));
    const ClipVoice voice = StandInClipVoice(clipPath);
    Engine::AudioSamples samples{STAND_IN_CLIP_RATE, 1, std::vector<float>(frames)};
    const double duration = static_cast<double>(frames) / STAND_IN_CLIP_RATE;
    // With no frames the loop is skipped, so the zero duration never divides.
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / STAND_IN_CLIP_RATE;
        // The phase of a linear sweep: the integral of its frequency.
        const double phase =
            2.0 * std::numbers::pi * (voice.startHz * t + (voice.endHz - voice.startHz) * t * t / (2.0 * duration));
        // Fades both ends linearly to avoid clicks: at 0.005 s the factor is 0.5.
        const double edge = std::min({1.0, t / EDGE_SECONDS, (duration - t) / EDGE_SECONDS});
        samples.samples[i] = static_cast<float>(STAND_IN_CLIP_LEVEL * edge * std::sin(phase));
    }
    // Pads with silence up to the file's length, and never shortens the tone.
    samples.samples.resize(std::max(frames, fileFrames), 0.0f);
    return Engine::EncodeWav(samples);
}

std::string StandInClip(std::string_view clipPath, std::string bytes, const Engine::AssetMeta& meta)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (Engine::DecodeAudio(std::span<const std::uint8_t>(data, bytes.size())).Ok()) {
        return bytes;
    }
    const float seconds =
        meta.length > 0.0f ? std::min(meta.length, STAND_IN_CLIP_MAX_SECONDS) : STAND_IN_CLIP_DEFAULT_SECONDS;
    // The tone is capped, but the full meta length is passed on, so the clip still lasts as long
    // as declared.
    const std::vector<std::uint8_t> wav = GeneratedClip(clipPath, seconds, meta.length);
    return {wav.begin(), wav.end()};
}

} // namespace Standin
