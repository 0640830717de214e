#include "engine/draw/DrawerImpl.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

namespace Engine {

namespace {

// SDL's key to the input module's code; 0 for keys it does not know.
int KeyFromSdl(SDL_Keycode key)
{
    switch (key) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    default: break;
    }
    if (key >= SDLK_0 && key <= SDLK_9) return KeyCode::Alpha0 + (key - SDLK_0);
    if (key >= SDLK_a && key <= SDLK_z) return KeyCode::A + (key - SDLK_a);
    if (key >= SDLK_F1 && key <= SDLK_F12) return KeyCode::F1 + (key - SDLK_F1);
    return 0;
}

// The display's frames a second where the window shows, or 60 where it cannot say.
int DisplayRate(SDL_Window* window)
{
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return GameWindow::DEFAULT_FRAMES_PER_SECOND;
}

// The frame onto the window's own pixels. A window of the frame's layout (four bytes with the
// alpha, or nothing, in the high one) takes its rows as they are, made opaque; any other goes
// through SDL's converting copy.
void ShowFrame(SDL_Surface& frame, SDL_Surface& window)
{
    const Uint32 format = window.format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) {
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetSurfaceBlendMode(&frame, &mode);
        SDL_SetSurfaceBlendMode(&frame, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(&frame, nullptr, &window, nullptr);
        SDL_SetSurfaceBlendMode(&frame, mode);
        return;
    }
    if (SDL_MUSTLOCK(&window) && SDL_LockSurface(&window) != 0) return;
    const int width = std::min(frame.w, window.w), height = std::min(frame.h, window.h);
    for (int y = 0; y < height; ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(frame.pixels) +
                                                                  static_cast<std::ptrdiff_t>(y) * frame.pitch);
        auto* onto = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(window.pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * window.pitch);
        for (int x = 0; x < width; ++x) onto[x] = from[x] | 0xff000000u;
    }
    if (SDL_MUSTLOCK(&window)) SDL_UnlockSurface(&window);
}

} // namespace

struct GameWindow::Impl {
    FrameDrawer& drawer;
    Input& input;
    SDL_Window* window = nullptr;
    bool video = false;
    int height = 0;
    int framesPerSecond = DEFAULT_FRAMES_PER_SECOND;
    // The window's pixels are to be shown again though the frame has not changed (the window
    // was uncovered, or has not shown a frame yet).
    bool exposed = true;

    Impl(FrameDrawer& d, Input& i) : drawer(d), input(i) {}
    ~Impl()
    {
        // The window's pixels go with it.
        drawer._impl->DrawOn({});
        if (window) SDL_DestroyWindow(window);
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    Vector2 Screen(int x, int y) const { return {static_cast<float>(x), static_cast<float>(height - y)}; }
};

GameWindow::GameWindow(FrameDrawer& drawer, Input& input) : _impl(std::make_unique<Impl>(drawer, input)) {}
GameWindow::~GameWindow() = default;

Result<void> GameWindow::Open(const std::string& title, int width, int height)
{
    // Frames are drawn in memory and copied to the window as they are: the window's own
    // pixels do, without a graphics-card renderer (whose probe loads the GL drivers).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return MakeError(std::string("cannot reach a display: ") + SDL_GetError());
    _impl->video = true;
    _impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    if (!_impl->window) return MakeError(std::string("cannot open a window: ") + SDL_GetError());
    _impl->height = height;
    _impl->framesPerSecond = DisplayRate(_impl->window);
    SDL_StartTextInput();
    return {};
}

bool GameWindow::PumpEvents()
{
    bool open = _impl->window != nullptr;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT: open = false; break;
        case SDL_MOUSEMOTION: _impl->input.InjectPointerPosition(_impl->Screen(event.motion.x, event.motion.y)); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = event.button.button == SDL_BUTTON_LEFT    ? 0
                               : event.button.button == SDL_BUTTON_RIGHT ? 1
                                                                         : 2;
            _impl->input.InjectPointerPosition(_impl->Screen(event.button.x, event.button.y));
            _impl->input.InjectMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat == 0) {
                if (const int key = KeyFromSdl(event.key.keysym.sym))
                    _impl->input.InjectKey(key, event.type == SDL_KEYDOWN);
            }
            break;
        case SDL_TEXTINPUT: _impl->input.InjectText(event.text.text); break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                _impl->framesPerSecond = DisplayRate(_impl->window);
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) _impl->exposed = true;
            break;
        default: break;
        }
    }
    return open;
}

int GameWindow::FramesPerSecond() const { return _impl->framesPerSecond; }

Result<void> GameWindow::Present()
{
    if (!_impl->window) return MakeError("the window is not open");
    // The window's pixels are kept by SDL from frame to frame, made again (the old ones freed)
    // only here, when the window's size has changed. Where they are of the frame's layout
    // (four bytes x, r, g, b: the alpha unseen) the frame is drawn straight on them; else on the
    // drawer's own surface, and copied.
    FrameDrawer::Impl& drawer = *_impl->drawer._impl;
    SDL_Surface* target = SDL_GetWindowSurface(_impl->window);
    const bool direct = target && target->format->format == SDL_PIXELFORMAT_RGB888 && !SDL_MUSTLOCK(target);
    drawer.DrawOn(direct ? FrameDrawer::Impl::Target{target->pixels, target->w, target->h, target->pitch}
                         : FrameDrawer::Impl::Target{});
    if (!target) return MakeError(std::string("cannot draw in the window: ") + SDL_GetError());
    // A frame that shows what the last one did is neither drawn nor shown again: a still
    // screen costs the noting down of its items alone.
    const Result<bool> drawn = _impl->drawer.DrawIfChanged();
    if (!drawn) return drawn.GetError();
    if (!drawn.Value() && !_impl->exposed) return {};
    _impl->exposed = false;
    if (drawer.drawingOn.pixels != target->pixels) ShowFrame(*drawer.surface.Sdl(), *target);
    if (SDL_UpdateWindowSurface(_impl->window) != 0)
        return MakeError(std::string("cannot show the frame: ") + SDL_GetError());
    return {};
}

void FrameDrawer::Impl::DrawOn(const Target& pixels)
{
    if (pixels == target) return;
    target = pixels;
    // Never drawn on again: the next Draw makes the surface anew.
    if (drawingOn.pixels) DropSurface();
    drawingOn = {};
}

} // namespace Engine
