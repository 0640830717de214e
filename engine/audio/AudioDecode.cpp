/*
 * Turns the bytes of WAV and Ogg Vorbis files into float samples, either whole through DecodeAudio
 * or frame by frame through AudioStream, and writes samples out as WAV. The first bytes tell the
 * kind; WAV chunks are parsed here, while Ogg goes through vorbisfile, which reads from memory by
 * callbacks. Whole decoding and streaming share ReadWavLayout and OggFormat, so both agree on
 * format and length. Samples come out interleaved within -1..1, with those that are not finite
 * replaced by 0 and counted. A stream borrows its bytes, which must outlive it.
 */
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

// Puts the bytes together lowest first, whatever the machine's byte order: 44 AC 00 00 gives
// 44100. The caller must know that four bytes lie at `at`.
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
           (std::uint32_t{b[at + 3]} << 24);
}

std::uint16_t Le16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// The view points into b and its 4 bytes are not checked against the end.
std::string_view Tag(std::span<const std::uint8_t> b, std::size_t at)
{
    return {reinterpret_cast<const char*>(b.data()) + at, 4};
}

// The size test comes first because Tag would otherwise read past a short file.
bool IsWav(std::span<const std::uint8_t> b) { return b.size() >= 12 && Tag(b, 0) == "RIFF" && Tag(b, 8) == "WAVE"; }

bool IsOgg(std::span<const std::uint8_t> b) { return b.size() >= 4 && Tag(b, 0) == "OggS"; }

// A decoded sample as the mixer takes it: within -1..1, and 0 for one that is no number or
// infinite (std::clamp would let a NaN through), counted in `notFinite`.
float Finite(float v, std::size_t& notFinite)
{
    if (!std::isfinite(v)) {
        ++notFinite;
        return 0.0f;
    }
    return std::clamp(v, -1.0f, 1.0f);
}

constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t FORMAT_FLOAT = 3;
constexpr std::uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

// Divides whole numbers by half their range, so the lowest value gives -1 and the highest just
// under 1: in 16 bits, -32768 becomes -1 and 32767 about 0.99997. Only the formats ReadWavLayout
// accepts may come here, which is why the default case can take 32 bits for granted.
float ReadSample(std::span<const std::uint8_t> b, std::size_t at, int bits, bool isFloat, std::size_t& notFinite)
{
    if (isFloat) {
        float v = 0.0f;
        // Copied rather than cast, since a sample may lie at an address not aligned for a float.
        std::memcpy(&v, b.data() + at, sizeof v);
        return Finite(v, notFinite);
    }
    switch (bits) {
    // 8-bit WAV samples are unsigned with silence at 128, unlike the wider ones: 0 gives -1 and
    // 255 gives 127/128.
    case 8: return static_cast<float>(static_cast<int>(b[at]) - 128) / 128.0f;
    case 16: return static_cast<float>(static_cast<std::int16_t>(Le16(b, at))) / 32768.0f;
    case 24: {
        const std::uint32_t raw =
            std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16);
        // Moves bit 23 up to the sign bit and shifts back, which spreads the sign: FF FF FF
        // becomes FFFFFF00 and then -1. Without this, negative samples would read as large
        // positive ones.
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

    // Frames divides by this, so it must not be 0. ReadWavLayout returns a layout only after it
    // has checked the channels and bits.
    std::size_t FrameBytes() const { return static_cast<std::size_t>(channels) * static_cast<std::size_t>(bits / 8); }
    // The whole frames the file holds.
    std::size_t Frames() const { return dataBytes / FrameBytes(); }
};

// Walks the chunks, each a 4-byte tag, a 4-byte size and a body, starting after the 12 bytes of
// the RIFF header. It returns at the first data chunk, so the format must have come before it and
// whatever follows is not looked at.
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
            // The cap of 1048576 keeps a 32-bit rate within the range of int.
            layout.rate = static_cast<int>(std::min<std::uint32_t>(Le32(b, body + 4), 1u << 20));
            layout.bits = Le16(b, body + 14);
            // An extensible header keeps the real format code in the first two bytes of its
            // sub-format, 24 bytes into the body. If the chunk is too short for that, the
            // extensible code stays and the data chunk is refused as unsupported.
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
            // The subtraction cannot wrap: the loop condition has shown that the 8 header bytes,
            // and so body, lie within the file.
            layout.dataBytes = std::min(size, b.size() - body);
            return layout;
        }
        // Chunks start at even offsets, so an odd size is followed by a padding byte: a body of 5
        // bytes takes up 6.
        const std::size_t next = body + size + (size & 1u);
        // Catches a sum that wrapped where size_t has 32 bits; going back would make the walk
        // endless.
        if (next <= at) {
            break;
        }
        at = next;
    }
    return MakeError("WAV without a data chunk");
}

Result<AudioSamples> DecodeWav(std::span<const std::uint8_t> b, std::size_t maxSamples, DecodeNotes& notes)
{
    auto read = ReadWavLayout(b);
    if (!read.Ok()) {
        return read.GetError();
    }
    const WavLayout& layout = read.Value();
    const auto channels = static_cast<std::size_t>(layout.channels);
    // Rounds the limit down to whole frames: room for 5 stereo samples gives 2 frames, never half
    // a frame.
    const std::size_t frames = std::min(layout.Frames(), maxSamples / channels);
    notes.cut = frames < layout.Frames();
    AudioSamples out{layout.rate, layout.channels, {}};
    out.samples.resize(frames * channels);
    const std::size_t sampleBytes = static_cast<std::size_t>(layout.bits / 8);
    // WAV data is interleaved just like the output, so one running index serves both.
    for (std::size_t i = 0; i < out.samples.size(); ++i) {
        out.samples[i] = ReadSample(b, layout.data + i * sampleBytes, layout.bits, layout.isFloat, notes.notFinite);
    }
    return out;
}

// vorbisfile reads the clip from memory through these.
struct MemoryReader {
    // `at` never goes beyond bytes.size(); both ReadMemory and SeekMemory keep to this, and the
    // subtraction in ReadMemory depends on it.
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

std::size_t ReadMemory(void* into, std::size_t size, std::size_t count, void* source)
{
    auto& reader = *static_cast<MemoryReader*>(source);
    if (size == 0) {
        return 0;
    }
    // Gives whole items only, as fread does: with 10 bytes left and items of 4, it copies 2 items
    // and moves on by 8. At the end it returns 0.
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
    // The end itself is a valid target, because vorbisfile seeks there to learn the size. A
    // refused seek leaves the position as it was.
    if (to < 0 || to > size) {
        return -1;
    }
    reader.at = static_cast<std::size_t>(to);
    return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->at); }

// Opens the stream for reading from its start; false when it is no Ogg Vorbis stream.
bool OpenOgg(MemoryReader& reader, OggVorbis_File& file)
{
    // There is no close callback, since the bytes belong to the caller. vorbisfile keeps the
    // address of the reader, so the reader must neither move nor go before the file is cleared.
    // After true the caller owes an ov_clear, after false none.
    const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) {
        return false;
    }
    // vorbisfile leaves a chained stream at the start of its second link: back to the first.
    if (ov_streams(&file) > 1 && ov_pcm_seek(&file, 0) != 0) {
        ov_clear(&file);
        return false;
    }
    return true;
}

// The sound of an open Ogg Vorbis stream: its links while they keep the first one's format. A
// chained stream may go on in another channel count or rate; the clip ends before that.
Result<AudioFormat> OggFormat(OggVorbis_File& file)
{
    const vorbis_info* first = ov_info(&file, 0);
    if (!first || first->channels < 1 || first->channels > MAX_CHANNELS || first->rate < 1 || first->rate > (1 << 20)) {
        return MakeError("Ogg Vorbis stream without a usable format");
    }
    // Frames add up link by link: links of 1000 and 500 frames in one format give 1500, and a
    // third at another rate ends the count there and sets formatChanges.
    AudioFormat format{static_cast<int>(first->rate), first->channels, 0, false};
    const long links = ov_streams(&file);
    for (long link = 0; link < links; ++link) {
        const vorbis_info* info = ov_info(&file, static_cast<int>(link));
        if (!info || info->channels != first->channels || info->rate != first->rate) {
            format.formatChanges = true;
            break;
        }
        const ogg_int64_t frames = ov_pcm_total(&file, static_cast<int>(link));
        if (frames < 0) {
            return MakeError("Ogg Vorbis stream of unknown length");
        }
        format.frames += static_cast<std::size_t>(frames);
    }
    return format;
}

// Whether the block vorbisfile just gave, of link `section`, is still in the clip's format.
bool SameFormat(OggVorbis_File& file, int section, const AudioFormat& format)
{
    const vorbis_info* now = ov_info(&file, section);
    return now && now->channels == format.channels && now->rate == format.sampleRate;
}

float WavLength(std::span<const std::uint8_t> b)
{
    auto layout = ReadWavLayout(b);
    if (!layout.Ok()) {
        return 0.0f;
    }
    return static_cast<float>(static_cast<double>(layout->Frames()) / layout->rate);
}

// Once OpenOgg has succeeded, every way out must pass ov_clear, or the decoder's memory leaks.
Result<AudioSamples> DecodeOgg(std::span<const std::uint8_t> b, std::size_t maxSamples, DecodeNotes& notes)
{
    MemoryReader reader{b, 0};
    OggVorbis_File file;
    if (!OpenOgg(reader, file)) {
        return MakeError("not an Ogg Vorbis stream");
    }
    auto read = OggFormat(file);
    if (!read.Ok()) {
        ov_clear(&file);
        return read.GetError();
    }
    const AudioFormat& format = read.Value();
    notes.formatChanges = format.formatChanges;
    AudioSamples out{format.sampleRate, format.channels, {}};
    const auto channels = static_cast<std::size_t>(format.channels);
    const std::size_t maxFrames = maxSamples / channels;
    // What the clip holds is known: decoding stops there, and reads nothing of what follows.
    const std::size_t wanted = std::min(format.frames, maxFrames);
    notes.cut = format.frames > maxFrames;
    out.samples.reserve(wanted * channels);
    int section = 0;
    while (out.Frames() < wanted) {
        float** pcm = nullptr;
        const long frames = ov_read_float(&file, &pcm, 4096, &section);
        // An early end or a change of format keeps what was decoded so far, whereas damage, tested
        // next, fails the whole clip. SameFormat is asked only after a block was really delivered.
        if (frames == 0 || (frames > 0 && !SameFormat(file, section, format))) {
            break;
        }
        if (frames < 0) {
            ov_clear(&file);
            return MakeError("damaged Ogg Vorbis stream");
        }
        // A block may reach past the wanted end: with 4800 of 5000 frames held and 1024 delivered,
        // 200 are taken.
        const std::size_t take = std::min(static_cast<std::size_t>(frames), wanted - out.Frames());
        for (std::size_t f = 0; f < take; ++f) {
            for (std::size_t c = 0; c < channels; ++c) {
                // vorbisfile gives one array per channel, valid until its next read; this weaves
                // them into frames.
                out.samples.push_back(Finite(pcm[c][f], notes.notFinite));
            }
        }
    }
    // The loop can end short of the reserved size, and the clip may be held for a long time.
    out.samples.shrink_to_fit();
    ov_clear(&file);
    return out;
}

} // namespace

Result<AudioSamples> DecodeAudio(std::span<const std::uint8_t> bytes, std::size_t maxSamples, DecodeNotes* notes)
{
    DecodeNotes ignored;
    DecodeNotes& found = notes ? *notes : ignored;
    // Clears what an earlier call left in the caller's notes, so that the decoders can simply
    // count upwards.
    found = {};
    if (IsWav(bytes)) {
        return DecodeWav(bytes, maxSamples, found);
    }
    if (IsOgg(bytes)) {
        return DecodeOgg(bytes, maxSamples, found);
    }
    return MakeError("neither WAV nor Ogg Vorbis");
}

Result<AudioFormat> ReadAudioFormat(std::span<const std::uint8_t> bytes)
{
    if (IsWav(bytes)) {
        auto layout = ReadWavLayout(bytes);
        if (!layout.Ok()) {
            return layout.GetError();
        }
        return AudioFormat{layout->rate, layout->channels, layout->Frames(), false};
    }
    if (!IsOgg(bytes)) {
        return MakeError("neither WAV nor Ogg Vorbis");
    }
    MemoryReader reader{bytes, 0};
    OggVorbis_File file;
    if (!OpenOgg(reader, file)) {
        return MakeError("not an Ogg Vorbis stream");
    }
    auto format = OggFormat(file);
    // The format holds plain values rather than pointers into the decoder, so it stays usable
    // after this.
    ov_clear(&file);
    return format;
}

// Writes 16-bit PCM behind a header of 44 bytes, whatever format the samples first came from.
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
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 make 36.
    u32(36 + dataBytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(FORMAT_PCM);
    u16(channels);
    u32(rate);
    // Bytes per second, then bytes per frame: stereo at 44100 Hz gives 176400 and 4.
    u32(rate * channels * 2);
    u16(channels * 2);
    u16(16);
    text("data");
    u32(dataBytes);
    for (const float sample : samples.samples) {
        // NaN has to go before the rounding, as lround has no defined result for it.
        const float clamped = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
        // Scales by 32767 because 1.0 times 32768 would not fit 16 bits. ReadSample divides by
        // 32768, so 1.0 comes back as about 0.99997.
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clamped * 32767.0f))));
    }
    return out;
}

float EncodedAudioLength(std::span<const std::uint8_t> bytes)
{
    if (IsWav(bytes)) {
        return WavLength(bytes);
    }
    auto format = ReadAudioFormat(bytes);
    return format.Ok() ? static_cast<float>(format->Seconds()) : 0.0f;
}

// The decoder of a stream and the reader it reads its bytes through.
struct AudioStream::Ogg {
    MemoryReader reader;
    OggVorbis_File file{};
    // Set only after OpenOgg succeeded, so that the destructor never clears a file that was not
    // opened.
    bool open = false;
    std::size_t next = 0; // the frame the decoder gives next

    ~Ogg()
    {
        if (open) {
            ov_clear(&file);
        }
    }
};

namespace {

// How far ahead of the decoder a frame is still reached by decoding what lies between rather
// than by seeking: a second at 44100 Hz.
constexpr std::size_t DECODE_THROUGH_FRAMES = 44100;
// The most frames asked for at once; vorbisfile may deliver fewer.
constexpr int BLOCK_FRAMES = 4096;

} // namespace

// Defined here, where Ogg is a complete type, because destroying the pointer to it needs that.
AudioStream::~AudioStream() = default;

// Reads the format first, which checks the file, and then sets up for the kind. An Ogg file is
// therefore opened twice: briefly for its format, then again for the decoder that the stream
// keeps.
Result<std::unique_ptr<AudioStream>> AudioStream::Open(std::span<const std::uint8_t> bytes)
{
    auto format = ReadAudioFormat(bytes);
    if (!format.Ok()) {
        return format.GetError();
    }
    std::unique_ptr<AudioStream> stream(new AudioStream());
    stream->_bytes = bytes;
    stream->_format = format.Value();
    stream->_end = stream->_format.frames;
    if (IsWav(bytes)) {
        // Value needs no test here: ReadAudioFormat has already read this same layout
        // successfully.
        const WavLayout layout = ReadWavLayout(bytes).Value();
        stream->_wavData = layout.data;
        stream->_wavBits = layout.bits;
        stream->_wavFloat = layout.isFloat;
        // A WAV stream holds a single frame at a time, as any frame can be read directly from the
        // bytes.
        stream->_block.resize(static_cast<std::size_t>(layout.channels));
        return stream;
    }
    stream->_ogg = std::make_unique<Ogg>();
    // The reader gets its final place on the heap before OpenOgg takes its address, so the stream
    // itself may change owner freely.
    stream->_ogg->reader = MemoryReader{bytes, 0};
    if (!OpenOgg(stream->_ogg->reader, stream->_ogg->file)) {
        return MakeError("not an Ogg Vorbis stream");
    }
    stream->_ogg->open = true;
    return stream;
}

// Gives one sample per channel, or nullptr from the end on. The result points into _block, which a
// later call may overwrite, so use or copy it before asking for another frame.
const float* AudioStream::Frame(std::size_t index)
{
    if (index >= _end) {
        return nullptr;
    }
    const auto channels = static_cast<std::size_t>(_format.channels);
    if (_ogg) {
        return OggFrame(index);
    }
    const std::size_t sampleBytes = static_cast<std::size_t>(_wavBits / 8);
    // In 16-bit stereo a frame has 4 bytes, so frame 10 starts 40 bytes into the data.
    const std::size_t at = _wavData + index * channels * sampleBytes;
    for (std::size_t c = 0; c < channels; ++c) {
        // Each read counts, so a bad sample that is read twice adds 2 to _notFinite.
        _block[c] = ReadSample(_bytes, at + c * sampleBytes, _wavBits, _wavFloat, _notFinite);
    }
    return _block.data();
}

// Answers from the block in hand where it can; otherwise it decodes onwards until a block holds
// the frame, after a seek if the frame lies behind the decoder or far ahead.
const float* AudioStream::OggFrame(std::size_t index)
{
    const auto channels = static_cast<std::size_t>(_format.channels);
    if (index >= _blockStart && index < _blockStart + _blockFrames) {
        return &_block[(index - _blockStart) * channels];
    }
    Ogg& ogg = *_ogg;
    // With next at 10000, frame 50000 is reached by decoding, while 60000 lies beyond 54100 and is
    // sought, as is an earlier frame that has left the block.
    if (index < ogg.next || index > ogg.next + DECODE_THROUGH_FRAMES) {
        if (ov_pcm_seek(&ogg.file, static_cast<ogg_int64_t>(index)) != 0) {
            _damaged = true;
            // Makes every later Frame return nullptr at once instead of trying the broken file
            // again.
            _end = 0;
            return nullptr;
        }
        ogg.next = index;
        // The old block no longer joins on to what is decoded next, so none of it may be carried
        // over.
        _blockFrames = 0;
    }
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long frames = ov_read_float(&ogg.file, &pcm, BLOCK_FRAMES, &section);
        if (frames <= 0 || !SameFormat(ogg.file, section, _format)) {
            // The stream ends before its headers said, or is damaged here: silent from here on.
            _damaged = frames < 0 || ogg.next < _format.frames;
            // Lowers the end to where decoding stopped; frames before it can still be asked for.
            _end = std::min(_end, ogg.next);
            _blockFrames = 0;
            return nullptr;
        }
        const auto count = static_cast<std::size_t>(frames);
        // The whole block lies before the wanted frame and is dropped. The stored block then no
        // longer ends at next, so its last frame is not kept below.
        if (index >= ogg.next + count) {
            ogg.next += count;
            continue;
        }
        // The last frame of the block before stays in front: the mixer reads each frame with
        // the one after it, and may come back to it.
        const std::size_t kept = _blockFrames > 0 && _blockStart + _blockFrames == ogg.next ? 1 : 0;
        if (kept > 0) {
            // Has to come before the resize, which could cut off the last frame when the new block
            // is shorter.
            std::copy_n(_block.end() - static_cast<std::ptrdiff_t>(channels), channels, _block.begin());
        }
        _block.resize((kept + count) * channels);
        for (std::size_t f = 0; f < count; ++f) {
            for (std::size_t c = 0; c < channels; ++c) {
                _block[(kept + f) * channels + c] = Finite(pcm[c][f], _notFinite);
            }
        }
        // With next at 1024, one frame kept and 1024 delivered, the block starts at 1023, holds
        // 1025 frames and leaves next at 2048.
        _blockStart = ogg.next - kept;
        _blockFrames = kept + count;
        ogg.next += count;
        return &_block[(index - _blockStart) * channels];
    }
}

} // namespace Engine
