// The drawing backend's front: each call goes to a drawer (or window) of the media module,
// made the first time something is drawn.
#include "engine/media/MediaModule.h"
#include "engine/draw/FrameDrawer.h"

namespace Engine {

// State behind the front's FrameDrawer. `drawer` stays null until Drawer() first succeeds, and
// `api` is set just before it, so a non-null `drawer` means that `api` can be used. The scenes and
// the render system are held by reference and must outlive this object.
struct FrameDrawer::Impl {
    SceneManager& scenes;
    RenderSystem& render;
    const MediaModuleApi* api = nullptr;
    FrameDrawer* drawer = nullptr; // the module's
    int drawThreads = 0;           // given to the module's drawer once it is made

    Impl(SceneManager& s, RenderSystem& r) : scenes(s), render(r) {}
    ~Impl()
    {
        // The module allocated the drawer, so the module deletes it.
        if (drawer) api->deleteDrawer(drawer);
    }
    // A copy would hold the same `drawer` and delete it a second time.
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // The module's drawer, drawing the front's sorting layers; an error without the module.
    Result<FrameDrawer*> Drawer(const std::vector<std::string>& layers)
    {
        // A failure leaves `drawer` null, so the next call comes here again; OpenMediaModule keeps
        // its first result, so that repeats the error without another search.
        if (!drawer) {
            auto module = OpenMediaModule();
            if (!module) return MakeError("cannot draw: " + module.ErrorMessage());
            api = module.Value();
            drawer = api->newDrawer(scenes, render);
            // Zero stands for "no count given" and leaves the module's drawer at its own default.
            if (drawThreads != 0) api->setDrawThreads(*drawer, drawThreads);
        }
        // The layers are compared first so that an unchanged list is not copied on every frame.
        if (drawer->sortingLayers != layers) drawer->sortingLayers = layers;
        return drawer;
    }
};

FrameDrawer::FrameDrawer(SceneManager& scenes, RenderSystem& render) : _impl(std::make_unique<Impl>(scenes, render)) {}

FrameDrawer::~FrameDrawer() = default;

Result<void> FrameDrawer::Draw()
{
    // The layers are passed on each call because callers may change `sortingLayers` between
    // frames.
    auto drawer = _impl->Drawer(sortingLayers);
    if (!drawer) return drawer.GetError();
    return _impl->api->draw(*drawer.Value());
}

Result<bool> FrameDrawer::DrawIfChanged()
{
    auto drawer = _impl->Drawer(sortingLayers);
    if (!drawer) return drawer.GetError();
    return _impl->api->drawIfChanged(*drawer.Value());
}

// Only looks at what exists: before the first drawing it gives an empty image and does not open
// the module.
PixelImage FrameDrawer::Pixels() const { return _impl->drawer ? _impl->api->pixels(*_impl->drawer) : PixelImage{}; }

Result<void> FrameDrawer::Screenshot(const std::string& path)
{
    auto drawer = _impl->Drawer(sortingLayers);
    if (!drawer) return drawer.GetError();
    return _impl->api->screenshot(*drawer.Value(), path);
}

void FrameDrawer::Release()
{
    // With no drawer there is nothing to release, and opening the module just for that would be
    // wasted.
    if (_impl->drawer) _impl->api->release(*_impl->drawer);
}

Result<void> FrameDrawer::ScreenshotAndRelease(const std::string& path)
{
    auto drawer = _impl->Drawer(sortingLayers);
    if (!drawer) return drawer.GetError();
    return _impl->api->screenshotAndRelease(*drawer.Value(), path);
}

std::size_t FrameDrawer::DecodedPictureCount() const
{
    return _impl->drawer ? _impl->api->decodedPictureCount(*_impl->drawer) : 0;
}

std::uint64_t FrameDrawer::PictureCopiesDrawn() const
{
    return _impl->drawer ? _impl->api->pictureCopiesDrawn(*_impl->drawer) : 0;
}

void FrameDrawer::SetDrawThreads(int count)
{
    // The count is kept even when there is no drawer yet: SetDrawThreads(4) before the first Draw
    // stores 4, and Drawer() hands it over once the module's drawer is made.
    _impl->drawThreads = count;
    if (_impl->drawer) _impl->api->setDrawThreads(*_impl->drawer, count);
}

// State behind the front's GameWindow. `drawer` is the front's drawer, not the module's; Open and
// Present reach the module's one through it, so it must outlive their use.
struct GameWindow::Impl {
    FrameDrawer& drawer;
    Input& input;
    const MediaModuleApi* api = nullptr;
    GameWindow* window = nullptr; // the module's, once opened

    Impl(FrameDrawer& d, Input& i) : drawer(d), input(i) {}
    ~Impl()
    {
        if (window) api->deleteWindow(window);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
};

GameWindow::GameWindow(FrameDrawer& drawer, Input& input) : _impl(std::make_unique<Impl>(drawer, input)) {}

GameWindow::~GameWindow() = default;

Result<void> GameWindow::Open(const std::string& title, int width, int height)
{
    if (_impl->window) return MakeError("the window is open already");
    // Makes the module's drawer if nothing was drawn yet, so that the window and the front's
    // drawer share one. It also fills the `api` copied below, which the destructor needs for
    // deleteWindow.
    auto drawer = _impl->drawer._impl->Drawer(_impl->drawer.sortingLayers);
    if (!drawer) return drawer.GetError();
    _impl->api = _impl->drawer._impl->api;
    _impl->window = _impl->api->newWindow(*drawer.Value(), _impl->input);
    return _impl->api->openWindow(*_impl->window, title, width, height);
}

// False as long as no window has been made.
bool GameWindow::PumpEvents() { return _impl->window && _impl->api->pumpEvents(*_impl->window); }

Result<void> GameWindow::Present()
{
    if (!_impl->window) return MakeError("the window is not open");
    // The layers as the front's drawer has them now.
    if (auto drawer = _impl->drawer._impl->Drawer(_impl->drawer.sortingLayers); !drawer) return drawer.GetError();
    return _impl->api->present(*_impl->window);
}

int GameWindow::FramesPerSecond() const
{
    return _impl->window ? _impl->api->framesPerSecond(*_impl->window) : DEFAULT_FRAMES_PER_SECOND;
}

Result<void> SavePng(const PixelImage& image, const std::string& path)
{
    // The picture helpers need no drawer, so they go straight to the module's table.
    auto module = OpenMediaModule();
    if (!module) return MakeError("cannot write " + path + ": " + module.ErrorMessage());
    return module.Value()->savePng(image, path);
}

Result<PixelImage> LoadPng(const std::string& path)
{
    auto module = OpenMediaModule();
    if (!module) return MakeError("cannot read " + path + ": " + module.ErrorMessage());
    return module.Value()->loadPng(path);
}

Result<std::vector<std::uint8_t>> EncodePng(const PixelImage& image)
{
    auto module = OpenMediaModule();
    if (!module) return MakeError("cannot encode a picture: " + module.ErrorMessage());
    return module.Value()->encodePng(image);
}

Result<PixelImage> DrawNamedPicture(const std::string& name, int width, int height)
{
    auto module = OpenMediaModule();
    if (!module) return MakeError("cannot draw the picture of " + name + ": " + module.ErrorMessage());
    return module.Value()->drawNamedPicture(name, width, height);
}

} // namespace Engine
