#pragma once

#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "engine/draw/Fwd.h"
#include "engine/input/Fwd.h"
#include "engine/render/Fwd.h"
#include "engine/scene/Fwd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// Pixels in rows from the top, four bytes (r, g, b, a) each.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

Result<void> SavePng(const PixelImage& image, const std::string& path);
Result<PixelImage> LoadPng(const std::string& path);
// The picture as the bytes of a PNG file.
Result<std::vector<std::uint8_t>> EncodePng(const PixelImage& image);

// A picture that stands for the art of `name`: the name's colour, a darker border and the
// name written across it, as large as fits.
Result<PixelImage> DrawNamedPicture(const std::string& name, int width, int height);

// The font every text is drawn with (and its bold face), so that frames look the same on
// every machine.
inline constexpr const char* DEFAULT_FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* DEFAULT_BOLD_FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Draws what the scene graph shows, off-screen, at the render module's screen size: the
// sprite renderers and world texts through the main camera (by sorting layer, then sorting
// order), then the canvases by their sorting order, each in hierarchy order, clipped by
// their masks. It reads the scenes on every Draw and keeps nothing of them but cached
// pictures of texts and the decoded images of sprites.
//
// A sprite draws from its image (PNG or JPEG), decoded the first time it is drawn and kept
// as a texture until the asset that owns the image is gone: images by their type (simple,
// optionally keeping the sprite's aspect; sliced by the sprite's border; tiled; filled by
// method, origin, amount and direction), sprite renderers at their position, rotation,
// scale and flips; each tinted by its colour, images faded by their canvas groups. A part
// of a picture drawn scaled and blended (or tinted) at one size frame after frame, as the
// reels' symbols are, is kept at that size too, and drawn from there with the same pixels. An
// image without a sprite draws as a rectangle of its colour (its share of it where it is
// filled); a sprite renderer without one draws nothing. A sprite whose picture cannot be shown
// (it has no image, or its image does not decode or finds no room in its bundle's budget;
// each logged once) draws as its image's colour on a canvas, and as nothing in a sprite
// renderer or a particle system. Each graphic's colour is multiplied by
// the tint its selectable gives it. No name of an object or sprite is ever drawn.
class FrameDrawer {
public:
    FrameDrawer(SceneManager& scenes, RenderSystem& render);
    ~FrameDrawer();
    FrameDrawer(const FrameDrawer&) = delete;
    FrameDrawer& operator=(const FrameDrawer&) = delete;

    // Draws the current frame. Fails when the surface or the font cannot be made.
    Result<void> Draw();
    // Draws the current frame where it would show anything else than the frame this drew last
    // (nothing drawn since): false where that frame stands, as a still screen's does. Each
    // frame is noted down (what each item draws, from what and where): as it is drawn while
    // frames change, and, from a frame that showed what the one before did, before it is, so
    // that a still screen costs the noting alone from its second frame on.
    Result<bool> DrawIfChanged();
    // The latest frame drawn.
    PixelImage Pixels() const;
    // Draws the frame and writes it as a PNG file.
    Result<void> Screenshot(const std::string& path);
    // Lets go of the frame, the pictures of texts and the fonts until the next Draw makes
    // them again: for a drawer that draws now and then (screenshots) rather than every frame.
    void Release();
    // Screenshot, then Release, keeping nothing of the frame: the pictures of each text also
    // go as soon as it is drawn, so that the texts of a frame are never all held at once.
    Result<void> ScreenshotAndRelease(const std::string& path);
    // Sprite images decoded and kept (those that did not decode included).
    std::size_t DecodedPictureCount() const;
    // Copies of parts of pictures onto the frame that the last frame drawn made: the work of
    // its sprites, images and particles.
    std::uint64_t PictureCopiesDrawn() const;

    // How many threads draw a frame's bands of rows (0: as many as the processor has, at most
    // a few, or CASINO_DRAW_THREADS where set; 1: the drawing thread alone). The frame is the
    // same on any number.
    void SetDrawThreads(int count);

    // Sorting layers back to front; a layer not listed draws with "Default".
    std::vector<std::string> sortingLayers{"Background", "Default", "Foreground"};

private:
    friend class GameWindow;
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// A window on the display showing the drawer's frames, its mouse and keys fed to `input`
// in screen coordinates (origin bottom left).
class GameWindow {
public:
    GameWindow(FrameDrawer& drawer, Input& input);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    Result<void> Open(const std::string& title, int width, int height);
    // Feeds the window's pending events to the input module; false once it is closed.
    bool PumpEvents();
    // Draws the frame and shows it.
    Result<void> Present();
    // How many frames a second the display shows (once open; DEFAULT_FRAMES_PER_SECOND where
    // it cannot say): the most a real-time loop presents.
    int FramesPerSecond() const;

    static constexpr int DEFAULT_FRAMES_PER_SECOND = 60;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine
