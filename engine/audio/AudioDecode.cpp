#include "engine/audio/AudioDecode.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace Engine {

namespace {

// The most channels a clip may have: a file that claims more is damaged.
constexpr int MAX_CHANNELS = 8;

std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
           (std::uint32_t{b[at + 3]} << 24);
}

std::uint16_t Le16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::string_view Tag(std::span<const std::uint8_t> b, std::size_t at)
{
    return {reinterpret_cast<const char*>(b.data()) + at, 4};
}

bool IsWav(std::span<const std::uint8_t> b) { return b.size() >= 12 && Tag(b, 0) == "RIFF" && Tag(b, 8) == "WAVE"; }

bool IsOgg(std::span<const std::uint8_t> b) { return b.size() >= 4 && Tag(b, 0) == "OggS"; }

constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t FORMAT_FLOAT = 3;
constexpr std::uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

float ReadSample(std::span<const std::uint8_t> b, std::size_t at, int bits, bool isFloat)
{
    if (isFloat) {
        float v = 0.0f;
        std::memcpy(&v, b.data() + at, sizeof v);
        return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
    switch (bits) {
    case 8: return static_cast<float>(static_cast<int>(b[at]) - 128) / 128.0f;
    case 16: return static_cast<float>(static_cast<std::int16_t>(Le16(b, at))) / 32768.0f;
    case 24: {
        const std::uint32_t raw =
            std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16);
        const std::int32_t v = static_cast<std::int32_t>(raw << 8) >> 8;
        return static_cast<float>(v) / 8388608.0f;
    }
    default: return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(Le32(b, at))) / 2147483648.0);
    }
}

// A WAV's sample format and where its sound lies, read from its chunks.
struct WavLayout {
    bool isFloat = false;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::size_t data = 0;      // where the samples begin
    std::size_t dataBytes = 0; // of them within the file

    std::size_t FrameBytes() const { return static_cast<std::size_t>(channels) * static_cast<std::size_t>(bits / 8); }
    // The whole frames the file holds.
    std::size_t Frames() const { return dataBytes / FrameBytes(); }
};

Result<WavLayout> ReadWavLayout(std::span<const std::uint8_t> b)
{
    std::uint16_t format = 0;
    WavLayout layout;
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string_view id = Tag(b, at);
        const std::size_t size = Le32(b, at + 4);
        const std::size_t body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= b.size()) {
            format = Le16(b, body);
            layout.channels = Le16(b, body + 2);
            layout.rate = static_cast<int>(std::min<std::uint32_t>(Le32(b, body + 4), 1u << 20));
            layout.bits = Le16(b, body + 14);
            if (format == FORMAT_EXTENSIBLE && size >= 40 && body + 26 <= b.size()) {
                format = Le16(b, body + 24);
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                return MakeError("WAV data comes before its format");
            }
            const int bits = layout.bits;
            layout.isFloat = format == FORMAT_FLOAT && bits == 32;
            if (!(format == FORMAT_PCM && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !layout.isFloat) {
                return MakeError("WAV format " + std::to_string(format) + " with " + std::to_string(bits) +
                                 " bits is not supported");
            }
            if (layout.channels < 1 || layout.channels > MAX_CHANNELS || layout.rate < 1) {
                return MakeError("WAV with " + std::to_string(layout.channels) + " channels at " +
                                 std::to_string(layout.rate) + " Hz");
            }
            // A data size larger than the file (a writer that never came back to fix it) reads
            // what is there.
            layout.data = body;
            layout.dataBytes = std::min(size, b.size() - body);
            return layout;
        }
        const std::size_t next = body + size + (size & 1u);
        if (next <= at) {
            break;
        }
        at = next;
    }
    return MakeError("WAV without a data chunk");
}

Result<AudioSamples> DecodeWav(std::span<const std::uint8_t> b, std::size_t maxSamples, bool* cut)
{
    auto read = ReadWavLayout(b);
    if (!read.Ok()) {
        return read.GetError();
    }
    const WavLayout& layout = read.Value();
    const auto channels = static_cast<std::size_t>(layout.channels);
    const std::size_t frames = std::min(layout.Frames(), maxSamples / channels);
    if (cut) {
        *cut = frames < layout.Frames();
    }
    AudioSamples out{layout.rate, layout.channels, {}};
    out.samples.resize(frames * channels);
    const std::size_t sampleBytes = static_cast<std::size_t>(layout.bits / 8);
    for (std::size_t i = 0; i < out.samples.size(); ++i) {
        out.samples[i] = ReadSample(b, layout.data + i * sampleBytes, layout.bits, layout.isFloat);
    }
    return out;
}

// vorbisfile reads the clip from memory through these.
struct MemoryReader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

std::size_t ReadMemory(void* into, std::size_t size, std::size_t count, void* source)
{
    auto& reader = *static_cast<MemoryReader*>(source);
    if (size == 0) {
        return 0;
    }
    const std::size_t items = std::min(count, (reader.bytes.size() - reader.at) / size);
    std::memcpy(into, reader.bytes.data() + reader.at, items * size);
    reader.at += items * size;
    return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence)
{
    auto& reader = *static_cast<MemoryReader*>(source);
    const auto size = static_cast<ogg_int64_t>(reader.bytes.size());
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) {
        base = static_cast<ogg_int64_t>(reader.at);
    } else if (whence == SEEK_END) {
        base = size;
    }
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > size) {
        return -1;
    }
    reader.at = static_cast<std::size_t>(to);
    return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->at); }

// Opens the stream for reading; false when it is no Ogg Vorbis stream.
bool OpenOgg(MemoryReader& reader, OggVorbis_File& file)
{
    const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    return ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) == 0;
}

float WavLength(std::span<const std::uint8_t> b)
{
    auto layout = ReadWavLayout(b);
    if (!layout.Ok()) {
        return 0.0f;
    }
    const std::size_t frames =
        std::min(layout->Frames(), MAX_CLIP_SAMPLES / static_cast<std::size_t>(layout->channels));
    return static_cast<float>(static_cast<double>(frames) / layout->rate);
}

Result<AudioSamples> DecodeOgg(std::span<const std::uint8_t> b, std::size_t maxSamples, bool* cut)
{
    MemoryReader reader{b, 0};
    OggVorbis_File file;
    if (!OpenOgg(reader, file)) {
        return MakeError("not an Ogg Vorbis stream");
    }
    const vorbis_info* info = ov_info(&file, -1);
    if (!info || info->channels < 1 || info->channels > MAX_CHANNELS || info->rate < 1) {
        ov_clear(&file);
        return MakeError("Ogg Vorbis stream without a usable format");
    }
    AudioSamples out{static_cast<int>(info->rate), info->channels, {}};
    const auto channels = static_cast<std::size_t>(info->channels);
    const std::size_t maxFrames = maxSamples / channels;
    if (const ogg_int64_t declared = ov_pcm_total(&file, -1); declared > 0) {
        out.samples.reserve(std::min(static_cast<std::size_t>(declared), maxFrames) * channels);
    }
    bool more = false;
    int section = 0;
    while (!more) {
        float** pcm = nullptr;
        const long frames = ov_read_float(&file, &pcm, 4096, &section);
        if (frames == 0) {
            break;
        }
        if (frames < 0) {
            ov_clear(&file);
            return MakeError("damaged Ogg Vorbis stream");
        }
        // A chained stream may change its format; the clip keeps the first section's.
        const vorbis_info* now = ov_info(&file, section);
        if (!now || now->channels != out.channels) {
            continue;
        }
        // At the limit the rest of the stream is left unread.
        const std::size_t room = maxFrames - out.Frames();
        const std::size_t take = std::min(static_cast<std::size_t>(frames), room);
        more = take < static_cast<std::size_t>(frames);
        for (std::size_t f = 0; f < take; ++f) {
            for (std::size_t c = 0; c < channels; ++c) {
                out.samples.push_back(std::clamp(pcm[c][f], -1.0f, 1.0f));
            }
        }
    }
    if (cut) {
        *cut = more;
    }
    out.samples.shrink_to_fit();
    ov_clear(&file);
    return out;
}

} // namespace

Result<AudioSamples> DecodeAudio(std::span<const std::uint8_t> bytes, std::size_t maxSamples, bool* cut)
{
    if (cut) {
        *cut = false;
    }
    if (IsWav(bytes)) {
        return DecodeWav(bytes, maxSamples, cut);
    }
    if (IsOgg(bytes)) {
        return DecodeOgg(bytes, maxSamples, cut);
    }
    return MakeError("neither WAV nor Ogg Vorbis");
}

std::vector<std::uint8_t> EncodeWav(const AudioSamples& samples)
{
    const auto channels = static_cast<std::uint32_t>(std::max(samples.channels, 1));
    const auto rate = static_cast<std::uint32_t>(std::max(samples.sampleRate, 1));
    const auto dataBytes = static_cast<std::uint32_t>(samples.samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    const auto text = [&out](std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); };
    const auto u32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const auto u16 = [&out](std::uint32_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    text("RIFF");
    u32(36 + dataBytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(FORMAT_PCM);
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(channels * 2);
    u16(16);
    text("data");
    u32(dataBytes);
    for (const float sample : samples.samples) {
        const float clamped = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clamped * 32767.0f))));
    }
    return out;
}

float EncodedAudioLength(std::span<const std::uint8_t> bytes)
{
    if (IsWav(bytes)) {
        return WavLength(bytes);
    }
    if (!IsOgg(bytes)) {
        return 0.0f;
    }
    MemoryReader reader{bytes, 0};
    OggVorbis_File file;
    if (!OpenOgg(reader, file)) {
        return 0.0f;
    }
    const double seconds = ov_time_total(&file, -1);
    const vorbis_info* info = ov_info(&file, -1);
    const int channels = info ? info->channels : 0;
    const long rate = info ? info->rate : 0;
    ov_clear(&file);
    if (channels < 1 || channels > MAX_CHANNELS || rate < 1 || !(seconds > 0.0) || !std::isfinite(seconds)) {
        return 0.0f;
    }
    // No longer than what decoding keeps.
    const double most =
        static_cast<double>(MAX_CLIP_SAMPLES / static_cast<std::size_t>(channels)) / static_cast<double>(rate);
    return static_cast<float>(std::min(seconds, most));
}

} // namespace Engine
