#include "engine/audio/device/AudioDevice.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string_view>

namespace Engine {

namespace {

constexpr int SAMPLE_RATE = 44100;
constexpr int CHANNELS = 2;
constexpr Uint16 DEVICE_FRAMES = 1024;
// A device for a person holds at most this much sound ahead of what it plays; beyond it the
// oldest goes, so that sound keeps up with the picture.
constexpr std::size_t MAX_QUEUED_SAMPLES = SAMPLE_RATE / 2 * CHANNELS;
// How long closing the disk writer waits for it to write what is left.
constexpr auto DRAIN_LIMIT = std::chrono::seconds(30);

class SdlAudioOutput : public IAudioOutput {
public:
    SdlAudioOutput() = default;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    ~SdlAudioOutput() override
    {
        if (_device == 0) {
            return;
        }
        {
            std::unique_lock lock(_mutex);
            if (_lockstep) {
                // The last pull takes what is left, less than a device buffer, and pads it.
                _finishing = true;
                _pending.notify_all();
                if (!_drained.wait_for(lock, DRAIN_LIMIT, [this] { return _queue.empty(); })) {
                    Log::Error("Audio: the sound writer did not take the last {} samples in time", _queue.size());
                }
            }
            _closing = true;
        }
        _pending.notify_all();
        SDL_CloseAudioDevice(_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    Result<void> Open()
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return MakeError(std::string("no audio: ") + SDL_GetError());
        }
        SDL_AudioSpec wanted{};
        wanted.freq = SAMPLE_RATE;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = CHANNELS;
        wanted.samples = DEVICE_FRAMES;
        wanted.callback = &SdlAudioOutput::Pull;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // SDL converts to whatever the device takes; the callback always sees this format.
        _device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (_device == 0) {
            const std::string error = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return MakeError("no audio device: " + error);
        }
        const char* driver = SDL_GetCurrentAudioDriver();
        _lockstep = driver && std::string_view(driver) == "disk";
        Log::Info("Audio: {} at {} Hz through '{}'{}", CHANNELS == 2 ? "stereo" : "mono", SAMPLE_RATE,
                  driver ? driver : "?", _lockstep ? ", every rendered frame written" : "");
        SDL_PauseAudioDevice(_device, 0);
        return {};
    }

    int SampleRate() const override { return SAMPLE_RATE; }

    void Write(std::span<const float> stereo) override
    {
        {
            std::lock_guard lock(_mutex);
            _queue.insert(_queue.end(), stereo.begin(), stereo.end());
            if (!_lockstep && _queue.size() > MAX_QUEUED_SAMPLES) {
                const std::size_t excess = (_queue.size() - MAX_QUEUED_SAMPLES) / CHANNELS * CHANNELS;
                _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(excess));
            }
        }
        _pending.notify_all();
    }

private:
    // SDL's audio thread asks for `length` bytes of float samples.
    static void Pull(void* self, Uint8* stream, int length)
    {
        static_cast<SdlAudioOutput*>(self)->Fill(reinterpret_cast<float*>(stream),
                                                 static_cast<std::size_t>(length) / sizeof(float));
    }

    void Fill(float* out, std::size_t wanted)
    {
        std::unique_lock lock(_mutex);
        std::size_t take = 0;
        if (_lockstep) {
            _pending.wait(lock, [&] { return _closing || _finishing || _queue.size() >= wanted; });
            take = std::min(wanted, _queue.size());
        } else {
            // After a gap, wait for a little more than one pull before playing again, so that
            // frames that come unevenly do not cut the sound into pieces.
            if (!_flowing && _queue.size() >= wanted * 2) {
                _flowing = true;
            }
            take = _flowing ? std::min(wanted, _queue.size()) : 0;
            if (take < wanted) {
                _flowing = false;
            }
        }
        std::copy_n(_queue.begin(), take, out);
        _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(take));
        std::fill(out + take, out + wanted, 0.0f);
        if (_queue.empty()) {
            _drained.notify_all();
        }
    }

    SDL_AudioDeviceID _device = 0;
    bool _lockstep = false;
    std::mutex _mutex;
    std::condition_variable _pending;
    std::condition_variable _drained;
    std::deque<float> _queue;
    bool _closing = false;
    bool _finishing = false;
    bool _flowing = false;
};

} // namespace

Result<std::unique_ptr<IAudioOutput>> OpenAudioDevice()
{
    auto output = std::make_unique<SdlAudioOutput>();
    if (auto opened = output->Open(); !opened) {
        return opened.GetError();
    }
    return std::unique_ptr<IAudioOutput>(std::move(output));
}

} // namespace Engine
