// The sound device's front: the device is the media module's.
#include "engine/audio/device/AudioDevice.h"
#include "engine/media/MediaModule.h"

namespace Engine {

Result<std::unique_ptr<IAudioOutput>> OpenAudioDevice()
{
    auto module = OpenMediaModule();
    if (!module) return MakeError("cannot open the sound device: " + module.ErrorMessage());
    return module.Value()->openAudioDevice();
}

} // namespace Engine
