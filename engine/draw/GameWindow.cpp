#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/draw/FrameDrawer.h"

#include <SDL.h>

#include <cstring>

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

} // namespace

struct GameWindow::Impl {
    FrameDrawer& drawer;
    Input& input;
    SDL_Window* window = nullptr;
    bool video = false;
    int height = 0;

    Impl(FrameDrawer& d, Input& i) : drawer(d), input(i) {}
    ~Impl()
    {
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
        default: break;
        }
    }
    return open;
}

Result<void> GameWindow::Present()
{
    if (!_impl->window) return MakeError("the window is not open");
    if (auto drawn = _impl->drawer.Draw(); !drawn) return drawn;
    SDL_Surface* target = SDL_GetWindowSurface(_impl->window);
    if (!target) return MakeError(std::string("cannot draw in the window: ") + SDL_GetError());
    const PixelImage frame = _impl->drawer.Pixels();
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(frame.rgba.data()), frame.width, frame.height, 32,
                                           frame.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!source) return MakeError(std::string("cannot wrap the frame: ") + SDL_GetError());
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(_impl->window);
    return {};
}

} // namespace Engine
