#pragma once

#include "engine/audio/AudioOutput.h"
#include "engine/core/Result.h"
#include "engine/draw/Fwd.h"
#include "engine/input/Fwd.h"
#include "engine/render/Fwd.h"
#include "engine/scene/Fwd.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// The drawing backend (FrameDrawer, GameWindow, the PNG helpers) and the sound device are the
// only code of the program that speaks to SDL. They are built into one module, opened the
// first time something is drawn, a picture is read or written, a window opens or the sound
// device is asked for, so that a run that needs none of them never maps SDL and the display,
// sound and picture libraries under it. The classes the rest of the program sees are fronts
// that hand every call to the module's objects through this table.
struct MediaModuleApi {
    int revision = 0;

    FrameDrawer* (*newDrawer)(SceneManager& scenes, RenderSystem& render) = nullptr;
    void (*deleteDrawer)(FrameDrawer* drawer) = nullptr;
    Result<void> (*draw)(FrameDrawer& drawer) = nullptr;
    Result<bool> (*drawIfChanged)(FrameDrawer& drawer) = nullptr;
    PixelImage (*pixels)(const FrameDrawer& drawer) = nullptr;
    Result<void> (*screenshot)(FrameDrawer& drawer, const std::string& path) = nullptr;
    void (*release)(FrameDrawer& drawer) = nullptr;
    std::size_t (*decodedPictureCount)(const FrameDrawer& drawer) = nullptr;
    Result<void> (*screenshotAndRelease)(FrameDrawer& drawer, const std::string& path) = nullptr;
    void (*setDrawThreads)(FrameDrawer& drawer, int count) = nullptr;
    std::uint64_t (*pictureCopiesDrawn)(const FrameDrawer& drawer) = nullptr;

    GameWindow* (*newWindow)(FrameDrawer& drawer, Input& input) = nullptr;
    void (*deleteWindow)(GameWindow* window) = nullptr;
    Result<void> (*openWindow)(GameWindow& window, const std::string& title, int width, int height) = nullptr;
    bool (*pumpEvents)(GameWindow& window) = nullptr;
    Result<void> (*present)(GameWindow& window) = nullptr;
    int (*framesPerSecond)(const GameWindow& window) = nullptr;

    Result<void> (*savePng)(const PixelImage& image, const std::string& path) = nullptr;
    Result<PixelImage> (*loadPng)(const std::string& path) = nullptr;
    Result<std::vector<std::uint8_t>> (*encodePng)(const PixelImage& image) = nullptr;
    Result<PixelImage> (*drawNamedPicture)(const std::string& name, int width, int height) = nullptr;

    Result<std::unique_ptr<IAudioOutput>> (*openAudioDevice)() = nullptr;
};

// Raised whenever the table changes, so that a module left over from another build is refused
// rather than called through the wrong entries.
inline constexpr int MEDIA_MODULE_REVISION = 14;
// The module's one exported function: `extern "C" const MediaModuleApi* CasinoMediaModule()`.
inline constexpr const char* MEDIA_MODULE_ENTRY = "CasinoMediaModule";
// The module's file name.
inline constexpr const char* MEDIA_MODULE_FILE = "casino_media.so";
// Names the module's file where it is elsewhere (a test, or a program moved without it).
inline constexpr const char* MEDIA_MODULE_VARIABLE = "CASINO_MEDIA_MODULE";

// The module's table, opening the module the first time. It is looked for where
// CASINO_MEDIA_MODULE says when that is set (an absolute path only), else in the real folder of
// the library (or program) holding this code, then where the build put it; never in the
// current directory. The error, when it cannot be found or opened, is logged
// once and given to every caller: the program then goes on without drawing and without sound.
// The module stays open until the program ends.
Result<const MediaModuleApi*> OpenMediaModule();

// Whether the module is open (for tests and diagnostics; opens nothing).
bool MediaModuleIsOpen();

} // namespace Engine
