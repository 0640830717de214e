// The media module's entry: the table through which the fronts reach the drawing backend and
// the sound device built into this module.
#include "engine/audio/device/AudioDevice.h"
#include "engine/media/MediaModule.h"
#include "engine/draw/FrameDrawer.h"

// extern "C" keeps the name unmangled and the default visibility exports it, so that dlsym can
// find it by the text in MEDIA_MODULE_ENTRY.
extern "C" __attribute__((visibility("default"))) const Engine::MediaModuleApi* CasinoMediaModule()
{
    using namespace Engine;
    // Filled once, on the first call, and static, so the pointer handed out stays valid while the
    // module is loaded.
    static const MediaModuleApi api = [] {
        MediaModuleApi table;
        // This is the number the module was built with; the opening program compares it with its
        // own before it uses any other entry.
        table.revision = MEDIA_MODULE_REVISION;
        // FrameDrawer here is the module's own class, not the front of the same name. Lambdas
        // without captures convert to the table's plain function pointers.
        table.newDrawer = [](SceneManager& scenes, RenderSystem& render) { return new FrameDrawer(scenes, render); };
        table.deleteDrawer = [](FrameDrawer* drawer) { delete drawer; };
        table.draw = [](FrameDrawer& drawer) { return drawer.Draw(); };
        table.drawIfChanged = [](FrameDrawer& drawer) { return drawer.DrawIfChanged(); };
        table.pixels = [](const FrameDrawer& drawer) { return drawer.Pixels(); };
        table.screenshot = [](FrameDrawer& drawer, const std::string& path) { return drawer.Screenshot(path); };
        table.release = [](FrameDrawer& drawer) { drawer.Release(); };
        table.decodedPictureCount = [](const FrameDrawer& drawer) { return drawer.DecodedPictureCount(); };
        table.screenshotAndRelease = [](FrameDrawer& drawer, const std::string& path) {
            return drawer.ScreenshotAndRelease(path);
        };
        table.setDrawThreads = [](FrameDrawer& drawer, int count) { drawer.SetDrawThreads(count); };
        table.pictureCopiesDrawn = [](const FrameDrawer& drawer) { return drawer.PictureCopiesDrawn(); };
        table.newWindow = [](FrameDrawer& drawer, Input& input) { return new GameWindow(drawer, input); };
        table.deleteWindow = [](GameWindow* window) { delete window; };
        table.openWindow = [](GameWindow& window, const std::string& title, int width, int height) {
            return window.Open(title, width, height);
        };
        table.pumpEvents = [](GameWindow& window) { return window.PumpEvents(); };
        table.present = [](GameWindow& window) { return window.Present(); };
        table.framesPerSecond = [](const GameWindow& window) { return window.FramesPerSecond(); };
        // SavePng must bind to the module's definition: the front's would call this entry again
        // and never end. The same goes for the other free functions below.
        table.savePng = [](const PixelImage& image, const std::string& path) { return SavePng(image, path); };
        table.loadPng = [](const std::string& path) { return LoadPng(path); };
        table.encodePng = [](const PixelImage& image) { return EncodePng(image); };
        table.drawNamedPicture = [](const std::string& name, int width, int height) {
            return DrawNamedPicture(name, width, height);
        };
        table.openAudioDevice = [] { return OpenAudioDevice(); };
        return table;
    }();
    return &api;
}
