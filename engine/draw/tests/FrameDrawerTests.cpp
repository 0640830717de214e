#include "bench/HeapCounter.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/render/RenderSystem.h"
#include "engine/draw/FrameDrawer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "engine/templates/TemplateLoader.h"
#include "engine/ui/UiSystem.h"
#include "engine/render/testing/LooseSprites.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>

using namespace Engine;

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Which channel alone is lit: 'r', 'g', 'b', or '?'.
char Hue(const Rgb& c)
{
    if (c.r > 0 && c.g == 0 && c.b == 0) return 'r';
    if (c.g > 0 && c.r == 0 && c.b == 0) return 'g';
    if (c.b > 0 && c.r == 0 && c.g == 0) return 'b';
    return '?';
}

// The heap that `work` leaves taken (bytes; negative when it gives back more than it takes).
template <class Work>
std::ptrdiff_t HeapKeptBy(Work&& work)
{
    const std::size_t before = Bench::LiveHeapBytes();
    work();
    return static_cast<std::ptrdiff_t>(Bench::LiveHeapBytes()) - static_cast<std::ptrdiff_t>(before);
}

// SDL's heap: the pixels of every surface and texture, the pictures of words among them. Its
// allocations are counted from the start, before SDL's first one (SDL takes its memory
// functions only then).
std::atomic<std::ptrdiff_t> sdlHeapBytes{0};
constexpr std::size_t SDL_HEADER = 16; // the size of each block, kept in front of it

void* SdlMalloc(std::size_t size)
{
    auto* block = static_cast<unsigned char*>(std::malloc(size + SDL_HEADER));
    if (!block) return nullptr;
    std::memcpy(block, &size, sizeof size);
    sdlHeapBytes += static_cast<std::ptrdiff_t>(size);
    return block + SDL_HEADER;
}

void* SdlCalloc(std::size_t count, std::size_t size)
{
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    void* memory = SdlMalloc(count * size);
    if (memory) std::memset(memory, 0, count * size);
    return memory;
}

void SdlFree(void* memory)
{
    if (!memory) return;
    unsigned char* block = static_cast<unsigned char*>(memory) - SDL_HEADER;
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    sdlHeapBytes -= static_cast<std::ptrdiff_t>(size);
    std::free(block);
}

void* SdlRealloc(void* memory, std::size_t size)
{
    if (!memory) return SdlMalloc(size);
    unsigned char* block = static_cast<unsigned char*>(memory) - SDL_HEADER;
    std::size_t old = 0;
    std::memcpy(&old, block, sizeof old);
    auto* moved = static_cast<unsigned char*>(std::realloc(block, size + SDL_HEADER));
    if (!moved) return nullptr;
    std::memcpy(moved, &size, sizeof size);
    sdlHeapBytes += static_cast<std::ptrdiff_t>(size) - static_cast<std::ptrdiff_t>(old);
    return moved + SDL_HEADER;
}

const bool sdlHeapCounted = SDL_SetMemoryFunctions(SdlMalloc, SdlCalloc, SdlRealloc, SdlFree) == 0;

// SDL's heap that `work` leaves taken (bytes).
template <class Work>
std::ptrdiff_t SdlHeapKeptBy(Work&& work)
{
    EXPECT_TRUE(sdlHeapCounted) << SDL_GetError();
    const std::ptrdiff_t before = sdlHeapBytes;
    work();
    return sdlHeapBytes - before;
}

// The pixel at a screen point (origin bottom left, as the engine counts).
Rgb At(const PixelImage& image, int x, int y)
{
    const std::size_t i = (static_cast<std::size_t>(image.height - 1 - y) * image.width + x) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

class Frames : public ::testing::Test {
protected:
    Frames()
    {
        engine.GetPlatform().GetScreen().SetSize(200, 100);
        scene = &engine.Scenes().CreateScene("Frame");
    }

    // The scene's main camera, orthographic size 1: the 100 px high screen is 2 units, 50 px a unit.
    Camera& MainCamera()
    {
        Camera& camera = scene->CreateRoot("Camera").AddComponent<Camera>();
        camera.isMain = true;
        camera.orthographicSize = 1.0f;
        return camera;
    }

    SceneObject& Canvas(const std::string& name, int order)
    {
        SceneObject& o = scene->CreateRoot(name);
        o.AddComponent<::Engine::Canvas>().sortingOrder = order;
        return o;
    }

    Image& Box(SceneObject& parent, const std::string& name, Vector2 at, Vector2 size, Color color)
    {
        SceneObject& o = parent.CreateChild(name);
        auto& rect = o.AddComponent<RectTransform>();
        rect.sizeDelta = size;
        o.GetTransform().SetLocalPosition({at.x, at.y, 0.0f});
        Image& image = o.AddComponent<Image>();
        image.color = color;
        return image;
    }

    // A text of `words` centred in a box of `size` at `at`.
    Text& Label(SceneObject& parent, const std::string& name, Vector2 at, Vector2 size, const std::string& words,
                int fontSize)
    {
        SceneObject& o = parent.CreateChild(name);
        o.AddComponent<RectTransform>().sizeDelta = size;
        o.GetTransform().SetLocalPosition({at.x, at.y, 0.0f});
        Text& text = o.AddComponent<Text>();
        text.text = words;
        text.fontSize = fontSize;
        text.alignment = "MiddleCenter";
        return text;
    }

    // The bundle `writer` makes, loaded (nullptr, failing the test, where it does not load).
    std::unique_ptr<AssetBundle> BundleOf(AssetBundleWriter& writer)
    {
        auto bytes = writer.Build();
        if (!bytes.Ok()) {
            ADD_FAILURE() << bytes.ErrorMessage();
            return nullptr;
        }
        auto loaded = AssetBundle::LoadFromMemory(bytes.Value(), engine.Templates());
        if (!loaded.Ok()) {
            ADD_FAILURE() << loaded.ErrorMessage();
            return nullptr;
        }
        return std::move(loaded).Value();
    }

    // A sprite of `size` pixels drawn from a white picture (tinted by its renderer's colour).
    SpritePtr WhiteSprite(const std::string& name, Vector2 size)
    {
        PixelImage white{4, 4, std::vector<std::uint8_t>(64, 255)};
        auto png = EncodePng(white);
        EXPECT_TRUE(png.Ok());
        whites.push_back(std::make_shared<const SpriteImage>(
            SpriteImage{name, png.Ok() ? png.Value() : std::vector<std::uint8_t>{}}));
        return std::make_shared<const Sprite>(name, size, 100.0f, Vector2{0.5f, 0.5f},
                                              SpriteArt{whites.back(), std::nullopt, {}});
    }

    PixelImage Draw()
    {
        engine.Ui().UpdateCanvases();
        EXPECT_TRUE(drawer.Draw());
        return drawer.Pixels();
    }

    // The frame a drawer that has drawn nothing before draws of the scene as it is now.
    PixelImage FreshFrame()
    {
        FrameDrawer fresh(engine.Scenes(), engine.Render());
        EXPECT_TRUE(fresh.Draw());
        return fresh.Pixels();
    }

    ::Engine::Runtime engine;
    Scene* scene = nullptr;
    FrameDrawer drawer{engine.Scenes(), engine.Render()};
    std::vector<std::shared_ptr<const SpriteImage>> whites; // the white sprites' pictures
};

const Color RED{1, 0, 0, 1};
const Color BLUE{0, 0, 1, 1};

// A picture of four quarters, `width` x `height`: red top left, green top right, blue bottom
// left, white bottom right.
PixelImage Quarters(int width, int height)
{
    PixelImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height) * 4)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            const Rgb c =
                !bottom ? (right ? Rgb{0, 255, 0} : Rgb{255, 0, 0}) : (right ? Rgb{255, 255, 255} : Rgb{0, 0, 255});
            std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            p[0] = static_cast<std::uint8_t>(c.r), p[1] = static_cast<std::uint8_t>(c.g);
            p[2] = static_cast<std::uint8_t>(c.b), p[3] = 255;
        }
    }
    return image;
}

// A sprite drawn from `bytes`, which `owner` keeps.
SpritePtr SpriteOf(std::shared_ptr<const SpriteImage>& owner, std::vector<std::uint8_t> bytes, Vector2 size,
                   std::optional<PixelRect> rect = {}, SpriteBorder border = {})
{
    owner = std::make_shared<const SpriteImage>(SpriteImage{"quarters", std::move(bytes)});
    return std::make_shared<const Sprite>("quarters", size, 100.0f, Vector2{0.5f, 0.5f},
                                          SpriteArt{owner, rect, border});
}

std::vector<std::uint8_t> QuartersPng(int width, int height)
{
    auto png = EncodePng(Quarters(width, height));
    EXPECT_TRUE(png.Ok());
    return png.Ok() ? png.Value() : std::vector<std::uint8_t>{};
}

// A picture whose every column has a colour of its own, and whose pixels are in turn opaque,
// seen through by `alpha` and clear (all opaque where `alpha` is 255): a pixel taken from a
// neighbouring column, or blended otherwise, shows.
std::vector<std::uint8_t> StripesPng(int width, int height, std::uint8_t alpha)
{
    PixelImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height) * 4)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            p[0] = static_cast<std::uint8_t>(40 + 5 * x), p[1] = static_cast<std::uint8_t>(255 - 3 * x);
            p[2] = static_cast<std::uint8_t>(x * 37);
            const int turn = (x + y) % 3;
            p[3] = alpha == 255 || turn == 0 ? 255 : turn == 1 ? alpha : 0;
        }
    }
    auto png = EncodePng(image);
    EXPECT_TRUE(png.Ok());
    return png.Ok() ? png.Value() : std::vector<std::uint8_t>{};
}

// An 8 x 6 picture whose every pixel has a colour of its own, opaque inside, seen through at
// its top and right edges and clear at its corners.
std::vector<std::uint8_t> CellsPng()
{
    PixelImage cells{8, 6, {}};
    for (int i = 0; i < 48; ++i) {
        const int x = i % 8, y = i / 8;
        const bool corner = (x == 0 || x == 7) && (y == 0 || y == 5);
        const auto alpha = static_cast<std::uint8_t>(corner ? 0 : y == 0 || x == 7 ? 100 : 255);
        cells.rgba.insert(cells.rgba.end(), {static_cast<std::uint8_t>(30 * x), static_cast<std::uint8_t>(40 * y),
                                             static_cast<std::uint8_t>(200 - 20 * x), alpha});
    }
    auto png = EncodePng(cells);
    EXPECT_TRUE(png.Ok());
    return png.Ok() ? png.Value() : std::vector<std::uint8_t>{};
}

// A grey progressive JPEG of `side` x `side` pixels whose every scan is the same few bytes: one
// run of empty blocks over the whole picture, which a decoder still goes through block by block.
std::vector<std::uint8_t> ProgressiveJpegOfEmptyScans(int side, int scans)
{
    const auto hi = static_cast<std::uint8_t>(side >> 8), lo = static_cast<std::uint8_t>(side);
    std::vector<std::uint8_t> out{0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    out.insert(out.end(), 64, 1);
    out.insert(out.end(), {0xFF, 0xC2, 0x00, 0x0B, 8, hi, lo, hi, lo, 1, 1, 0x11, 0});
    // One code, "0", for a run of 2^14 + the next 14 bits of empty blocks.
    out.insert(out.end(), {0xFF, 0xC4, 0x00, 0x14, 0x10, 1});
    out.insert(out.end(), 15, 0);
    out.push_back(0xE0);
    // Each run: "0", then 14 bits "10101010101010" (27306 blocks), as many as cover the picture.
    const int blocks = (side / 8) * (side / 8);
    std::vector<bool> bits;
    for (int covered = 0; covered < blocks; covered += (1 << 14) + 0x2AAA) {
        bits.push_back(false);
        for (int i = 0; i < 14; ++i) bits.push_back(i % 2 == 0);
    }
    while (bits.size() % 8 != 0) bits.push_back(true);
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < bits.size(); i += 8) {
        std::uint8_t byte = 0;
        for (std::size_t b = 0; b < 8; ++b) byte = static_cast<std::uint8_t>(byte << 1 | (bits[i + b] ? 1 : 0));
        data.push_back(byte);
    }
    for (int i = 0; i < scans; ++i) {
        out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x08, 1, 1, 0x00, 1, 63, 0x00});
        out.insert(out.end(), data.begin(), data.end());
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

} // namespace

TEST_F(Frames, CanvasesDrawByTheirOrderAndLaterSiblingsOnTop)
{
    // The front canvas comes first in the hierarchy but its order puts it on top.
    SceneObject& front = Canvas("Front", 5);
    SceneObject& back = Canvas("Back", 0);
    Box(back, "Wide", {0, 0}, {200, 100}, RED);
    Box(back, "Later", {-60, 0}, {40, 40}, {0, 1, 0, 1});
    Box(front, "Blue", {60, 0}, {40, 40}, BLUE);
    const PixelImage frame = Draw();
    ASSERT_EQ(frame.width, 200);
    ASSERT_EQ(frame.height, 100);
    EXPECT_EQ(Hue(At(frame, 5, 5)), 'r');
    EXPECT_EQ(Hue(At(frame, 40, 50)), 'g');
    EXPECT_EQ(Hue(At(frame, 160, 50)), 'b');
}

TEST_F(Frames, AlphaBlendsAndMasksClipTheirChildren)
{
    SceneObject& canvas = Canvas("Canvas", 0);
    Box(canvas, "Ground", {0, 0}, {200, 100}, BLUE);
    Box(canvas, "Half", {-60, 0}, {40, 40}, {0, 0, 0, 0.5f});
    Image& window = Box(canvas, "Window", {60, 0}, {20, 20}, BLUE);
    window.GetSceneObject().AddComponent<Mask>().showMaskGraphic = false;
    Box(window.GetSceneObject(), "Inside", {0, 0}, {80, 80}, RED);
    const PixelImage frame = Draw();
    const Rgb ground = At(frame, 5, 5);
    const Rgb half = At(frame, 40, 50);
    EXPECT_NEAR(half.b, ground.b / 2, 2);
    EXPECT_EQ(Hue(At(frame, 160, 50)), 'r'); // inside the mask
    EXPECT_EQ(At(frame, 160, 75), ground);   // clipped away
}

TEST_F(Frames, AFilledImageShowsItsShare)
{
    SceneObject& canvas = Canvas("Canvas", 0);
    Image& bar = Box(canvas, "Bar", {0, 0}, {100, 20}, RED);
    bar.type = ImageType::Filled;
    bar.fillMethod = FillMethod::Horizontal;
    bar.SetFillAmount(0.25f);
    const PixelImage frame = Draw();
    EXPECT_EQ(Hue(At(frame, 60, 50)), 'r');
    EXPECT_EQ(At(frame, 90, 50), (Rgb{0, 0, 0}));
}

TEST_F(Frames, SpritesDrawThroughTheCameraByLayerAndOrder)
{
    Camera& camera = MainCamera();
    camera.backgroundColor = {0, 0, 0, 1};
    auto add = [&](const std::string& name, float x, int order, const std::string& layer) {
        SceneObject& o = scene->CreateRoot(name);
        o.GetTransform().SetLocalPosition({x, 0, 0});
        auto& sprite = o.AddComponent<SpriteRenderer>();
        sprite.SetSprite(WhiteSprite(name, {100.0f, 100.0f}));
        sprite.sortingOrder = order;
        sprite.sortingLayerName = layer;
        return &sprite;
    };
    SpriteRenderer* top = add("Top", 0.0f, -10, "Foreground");
    SpriteRenderer* under = add("Under", 0.2f, 50, "Default");
    top->color = RED;
    under->color = BLUE;
    const PixelImage frame = Draw();
    // Both cover the centre; the foreground layer wins over any order in the default one.
    EXPECT_EQ(Hue(At(frame, 100, 50)), 'r');
    EXPECT_EQ(At(frame, 5, 5), (Rgb{0, 0, 0})); // outside both: the camera's background
    EXPECT_EQ(Hue(At(frame, 130, 50)), 'b');    // only the lower one reaches here
}

// Within one sorting layer and order the nearer of two sprites is drawn over the farther (the camera
// looks along +z), whichever comes first in the hierarchy; at the same depth the later one is.
TEST_F(Frames, SpritesOfOneLayerAndOrderDrawTheNearerOverTheFarther)
{
    struct Case {
        const char* what;
        float firstZ;
        float secondZ;
        char both; // the hue where both are: the first is red, the second blue
    };
    const Case cases[] = {
        {"the first nearer", 10.0f, 4950.0f, 'r'},
        {"the second nearer", 4950.0f, 10.0f, 'b'},
        {"the first in front of the camera's own depth", -5.0f, 0.0f, 'r'},
        {"the same depth", 100.0f, 100.0f, 'b'},
    };
    Camera& camera = MainCamera();
    camera.backgroundColor = {0, 0, 0, 1};
    camera.GetSceneObject().GetTransform().SetPosition({0, 0, -10});
    auto add = [&](const std::string& name, float x, Color color) {
        SceneObject& o = scene->CreateRoot(name);
        auto& sprite = o.AddComponent<SpriteRenderer>();
        sprite.SetSprite(WhiteSprite(name, {100.0f, 100.0f}));
        sprite.color = color;
        o.GetTransform().SetLocalPosition({x, 0, 0});
        return &o;
    };
    SceneObject* first = add("First", 0.0f, RED);
    SceneObject* second = add("Second", 0.2f, BLUE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        first->GetTransform().SetLocalPosition({0.0f, 0.0f, c.firstZ});
        second->GetTransform().SetLocalPosition({0.2f, 0.0f, c.secondZ});
        const PixelImage frame = Draw();
        EXPECT_EQ(Hue(At(frame, 100, 50)), c.both) << At(frame, 100, 50);
        EXPECT_EQ(Hue(At(frame, 80, 50)), 'r'); // only the first reaches here
    }
}

// A canvas in front of the camera lies on its plane: within its layer and order, a sprite nearer
// the camera is drawn over it and one beyond the plane under it.
TEST_F(Frames, ACanvasInFrontOfTheCameraIsSortedByItsPlaneWithTheSprites)
{
    Camera& camera = MainCamera();
    camera.backgroundColor = {0, 0, 0, 1};
    camera.GetTransform().SetPosition({0, 0, -10});
    SceneObject& reel = scene->CreateRoot("Reel");
    auto& sprite = reel.AddComponent<SpriteRenderer>();
    sprite.SetSprite(WhiteSprite("Reel", {100.0f, 100.0f}));
    sprite.color = BLUE;
    SceneObject& canvasObject = Canvas("Canvas", 0);
    canvasObject.AddComponent<RectTransform>();
    auto& canvas = *canvasObject.GetComponent<::Engine::Canvas>();
    canvas.renderMode = CanvasRenderMode::ScreenSpaceCamera;
    canvas.planeDistance = 20.0f; // its plane at z 10
    Box(canvasObject, "Wide", {0, 0}, {200, 100}, RED);
    reel.GetTransform().SetPosition({0, 0, 0});
    EXPECT_EQ(Hue(At(Draw(), 100, 50)), 'b') << "the sprite nearer than the plane";
    reel.GetTransform().SetPosition({0, 0, 30});
    EXPECT_EQ(Hue(At(Draw(), 100, 50)), 'r') << "the sprite beyond the plane";
}

// A camera that keeps its aspect draws the world inside its box only; the bars beside it show the
// background, and a canvas over the screen draws over them too.
TEST_F(Frames, TheWorldShowsInsideTheCamerasBoxAndTheScreensCanvasesOverItsBars)
{
    Camera& camera = MainCamera();
    camera.backgroundColor = {0, 0, 0, 1};
    camera.fixedAspect = 1.0f; // 100 by 100 pixels in the middle of the 200 by 100 screen
    SceneObject& wide = scene->CreateRoot("Wide");
    auto& sprite = wide.AddComponent<SpriteRenderer>();
    sprite.SetSprite(WhiteSprite("Wide", {400.0f, 100.0f})); // as wide as the screen, a unit high
    sprite.color = RED;
    SceneObject& canvas = Canvas("Canvas", 0);
    Box(canvas, "Bar", {-80.0f, 0.0f}, {30.0f, 30.0f}, BLUE); // in the left bar
    const PixelImage frame = Draw();
    EXPECT_EQ(Hue(At(frame, 100, 50)), 'r');
    EXPECT_EQ(Hue(At(frame, 55, 50)), 'r');
    EXPECT_EQ(At(frame, 45, 50), (Rgb{0, 0, 0})) << "the world stops at the box";
    EXPECT_EQ(At(frame, 190, 50), (Rgb{0, 0, 0}));
    EXPECT_EQ(Hue(At(frame, 20, 50)), 'b') << "a canvas over the screen is not held to the box";
}

TEST_F(Frames, RichTextColoursItsRunsAndHidesItsTags)
{
    SceneObject& canvas = Canvas("Canvas", 0);
    Label(canvas, "Label", {0, 0}, {200, 100}, "<color=#FF0000>WWWW</color>", 40);
    const PixelImage frame = Draw();
    int red = 0, other = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const Rgb c = At(frame, x, y);
            if (c.r > 200 && c.g < 40 && c.b < 40)
                ++red;
            else if (c.g > 40 || c.b > 40)
                ++other;
        }
    }
    EXPECT_GT(red, 100);
    EXPECT_EQ(other, 0);
}

// The drawer keeps pictures of texts and leaves pixels that later opaque images cover to
// them; after each change a frame must still be what a drawer that never drew before makes.
TEST_F(Frames, AfterEachChangeAFrameIsWhatAFreshDrawerDraws)
{
    SceneObject& canvas = Canvas("Canvas", 0);
    Image& ground = Box(canvas, "Ground", {0, 0}, {200, 100}, BLUE);
    Image& tile = Box(canvas, "Tile", {-50, 0}, {80, 60}, {0, 1, 0, 1});
    Image& cover = Box(canvas, "Cover", {-30, 10}, {60, 40}, RED);
    Box(canvas, "Shade", {0, -30}, {200, 20}, {0, 0, 0, 0.5f});
    Text& text = Label(canvas, "Label", {40, 0}, {120, 60}, "<b>12</b>:00", 20);
    SceneObject& label = text.GetSceneObject();

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"as built", [] {}},
        {"the text's words", [&] { text.text = "<b>12</b>:01 and more words than fit on one line"; }},
        {"the text's colour",
         [&] {
             text.color = {1, 1, 0, 1};
         }},
        {"the text's size and alignment", [&] { text.fontSize = 14, text.alignment = "UpperLeft"; }},
        {"the text's box",
         [&] {
             label.GetComponent<RectTransform>()->sizeDelta = {60, 90};
         }},
        {"the cover moved off the tile",
         [&] {
             cover.GetSceneObject().GetTransform().SetLocalPosition({60, 30, 0});
         }},
        {"the cover half seen through",
         [&] {
             cover.color = {1, 0, 0, 0.5f};
         }},
        {"the tile gone", [&] { tile.GetSceneObject().SetActive(false); }},
        {"the ground gone: the background shows", [&] { ground.GetSceneObject().SetActive(false); }},
        {"the ground back over all of it", [&] { ground.GetSceneObject().SetActive(true); }},
        {"the first text again, after long enough for its pictures to go",
         [&] {
             for (int i = 0; i < 300; ++i) {
                 text.text = std::to_string(i);
                 Draw();
             }
             text.text = "<b>12</b>:00";
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        const PixelImage drawn = Draw();
        EXPECT_TRUE(drawn.rgba == FreshFrame().rgba);
    }
}

// A window's frame is drawn only where it would show something else than the frame it shows:
// after each change it is what a fresh drawer draws, and a frame with nothing changed (or
// changed and changed back) is not drawn again; once it stands, it is drawn at most once more.
TEST_F(Frames, AFrameIsDrawnAgainOnlyWhereItWouldShowSomethingElse)
{
    Camera& camera = MainCamera();
    camera.backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    std::shared_ptr<const SpriteImage> owner, other;
    auto& fish = scene->CreateRoot("Fish").AddComponent<SpriteRenderer>();
    fish.SetSprite(SpriteOf(owner, CellsPng(), {8, 6}));
    fish.GetTransform().SetLocalScale({4, 4, 1});
    fish.GetTransform().SetLocalEulerAngles({0, 0, 30});
    auto& line = scene->CreateRoot("Line").AddComponent<LineRenderer>();
    line.positions = {{-1.5f, -0.8f, 0}, {1.5f, -0.6f, 0}};
    line.startWidth = line.endWidth = 0.1f;
    line.startColor = line.endColor = RED;
    SceneObject& canvas = Canvas("Canvas", 0);
    Image& window = Box(canvas, "Window", {60, 20}, {50, 40}, BLUE);
    window.GetSceneObject().AddComponent<Mask>().showMaskGraphic = false;
    Image& inside = Box(window.GetSceneObject(), "Inside", {0, 0}, {80, 80}, {0, 1, 0, 0.5f});
    Image& timer = Box(canvas, "Timer", {-70, 25}, {30, 30}, RED);
    timer.type = ImageType::Filled;
    timer.fillMethod = FillMethod::Radial360;
    timer.SetFillAmount(0.3f);
    Text& text = Label(canvas, "Label", {-40, -30}, {100, 30}, "12:00", 16);

    struct Change {
        const char* what;
        std::function<void()> apply;
        bool drawn;
    };
    const Change changes[] = {
        {"the first frame", [] {}, true},
        {"nothing", [] {}, false},
        {"the world stepped with nothing moving", [&] { engine.Step(0.02f); }, false},
        {"the fish moved by a pixel",
         [&] {
             fish.GetTransform().SetLocalPosition({0.02f, 0, 0});
         },
         true},
        {"the fish turned",
         [&] {
             fish.GetTransform().SetLocalEulerAngles({0, 0, 31});
         },
         true},
        {"the fish tinted",
         [&] {
             fish.color = {1, 1, 1, 0.5f};
         },
         true},
        {"the fish mirrored", [&] { fish.flipX = true; }, true},
        {"the text's words", [&] { text.text = "12:01"; }, true},
        {"the text changed and back before the frame",
         [&] {
             text.text = "12:02";
             text.text = "12:01";
         },
         false},
        {"the image seen through the mask",
         [&] {
             inside.color = {0, 1, 0, 0.75f};
         },
         true},
        {"the mask moved",
         [&] {
             window.GetTransform().SetLocalPosition({62, 20, 0});
         },
         true},
        {"the timer's share", [&] { timer.SetFillAmount(0.35f); }, true},
        {"the line's end", [&] { line.positions[1].y = -0.5f; }, true},
        {"the camera's background",
         [&] {
             camera.backgroundColor = {0.3f, 0.2f, 0.1f, 1};
         },
         true},
        {"the fish swimming, frame after frame",
         [&] {
             for (int i = 1; i <= 3; ++i) {
                 fish.GetTransform().SetLocalPosition({0.02f + 0.03f * static_cast<float>(i), 0, 0});
                 const Result<bool> drawn = drawer.DrawIfChanged();
                 ASSERT_TRUE(drawn);
                 EXPECT_TRUE(drawn.Value());
                 EXPECT_TRUE(drawer.Pixels().rgba == FreshFrame().rgba) << "frame " << i;
             }
             fish.GetTransform().SetLocalPosition({0.2f, 0, 0});
         },
         true},
        {"the fish's picture gone, another where it was",
         [&] {
             fish.SetSprite(SpriteOf(other, StripesPng(8, 6, 255), {8, 6}));
             owner.reset();
         },
         true},
        {"nothing, after a new picture", [] {}, false},
        {"a frame drawn the other way between", [&] { ASSERT_TRUE(drawer.Draw()); }, true},
        {"the screen's size", [&] { engine.GetPlatform().GetScreen().SetSize(240, 100); }, true},
        {"nothing at the new size", [] {}, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        engine.Ui().UpdateCanvases();
        const Result<bool> drawn = drawer.DrawIfChanged();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn.Value(), change.drawn);
        const PixelImage fresh = FreshFrame();
        EXPECT_TRUE(drawer.Pixels().rgba == fresh.rgba);
        int again = 0;
        while (drawer.DrawIfChanged().Value()) ASSERT_LE(++again, 1) << "the frame stands and is drawn again";
        EXPECT_TRUE(drawer.Pixels().rgba == fresh.rgba);
    }
}

// A screenshot is written from the drawing surface itself; its file must be byte for byte what
// writing the frame's pixels gives, and after the drawer lets go of everything the next frame
// must be drawn as before.
TEST_F(Frames, AScreenshotIsTheFrameAndAReleasedDrawerDrawsItAgain)
{
    SceneObject& canvas = Canvas("Canvas", 0);
    Box(canvas, "Ground", {0, 0}, {200, 100}, BLUE);
    Box(canvas, "Half", {-60, 0}, {40, 40}, {0, 1, 0, 0.5f});
    SceneObject& label = canvas.CreateChild("Label");
    label.AddComponent<RectTransform>().sizeDelta = {120, 60};
    Text& text = label.AddComponent<Text>();
    text.text = "<b>12</b>:00";
    text.fontSize = 30;
    const PixelImage frame = Draw();
    const std::string written = ::testing::TempDir() + "frame-pixels.png";
    const std::string shot = ::testing::TempDir() + "frame-screenshot.png";
    ASSERT_TRUE(SavePng(frame, written));
    ASSERT_TRUE(drawer.Screenshot(shot));
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_FALSE(bytes(shot).empty());
    EXPECT_TRUE(bytes(shot) == bytes(written));
    EXPECT_TRUE(drawer.Pixels().rgba == frame.rgba);

    drawer.Release();
    EXPECT_EQ(drawer.Pixels().width, 0);
    EXPECT_TRUE(Draw().rgba == frame.rgba);
    ASSERT_TRUE(drawer.Screenshot(shot));
    EXPECT_TRUE(bytes(shot) == bytes(written));
}

// A screenshot that keeps nothing (each text's pictures go as soon as it is drawn, everything
// else once it is written) is the same file as one taken by a drawer that keeps its pictures,
// the same word in several texts included; and so is the next one.
TEST_F(Frames, AScreenshotThatKeepsNothingIsTheSameFileAgainAndAgain)
{
    SceneObject& canvas = Canvas("Canvas", 0);
    Box(canvas, "Ground", {0, 0}, {200, 100}, BLUE);
    Box(canvas, "Tile", {60, -25}, {70, 40}, {1, 1, 1, 1});
    const auto label = [&](const char* name, Vector2 at, const char* words, int size) {
        SceneObject& o = canvas.CreateChild(name);
        o.AddComponent<RectTransform>().sizeDelta = {120, 40};
        o.GetTransform().SetLocalPosition({at.x, at.y, 0.0f});
        Text& text = o.AddComponent<Text>();
        text.text = words;
        text.fontSize = size;
    };
    label("Top", {-30, 25}, "<b>WIN</b> 12.50", 20);
    label("Bottom", {-30, -25}, "WIN <color=#ff0000>WIN</color>", 24);
    engine.Ui().UpdateCanvases();
    const std::string kept = ::testing::TempDir() + "kept-screenshot.png";
    const std::string once = ::testing::TempDir() + "once-screenshot.png";
    FrameDrawer keeping(engine.Scenes(), engine.Render());
    ASSERT_TRUE(keeping.Screenshot(kept));
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    ASSERT_FALSE(bytes(kept).empty());
    for (int shot = 0; shot < 2; ++shot) {
        SCOPED_TRACE(shot);
        ASSERT_TRUE(drawer.ScreenshotAndRelease(once));
        EXPECT_TRUE(bytes(once) == bytes(kept));
        EXPECT_EQ(drawer.Pixels().width, 0);
        EXPECT_EQ(drawer.DecodedPictureCount(), 0u);
    }
}

// What each kind of image shows of a picture of four quarters, over a black ground: points
// of the 200 x 100 screen (origin bottom left) and the colour each must have.
TEST_F(Frames, ImagesShowTheirSpritesPicturesAsTheirTypeLaysThemOut)
{
    struct Probe {
        int x, y;
        Rgb color;
    };
    const Rgb R{255, 0, 0}, G{0, 255, 0}, B{0, 0, 255}, W{255, 255, 255}, K{0, 0, 0};
    struct Case {
        const char* what;
        std::function<void(Image&)> set;
        std::optional<PixelRect> rect;
        SpriteBorder border;
        std::vector<Probe> probes;
    };
    // The image covers x 50..150, y 0..100 of the screen.
    const Case cases[] = {
        {"simple: the whole picture stretched over the rectangle",
         [](Image&) {},
         {},
         {},
         {{55, 95, R}, {145, 95, G}, {55, 5, B}, {145, 5, W}, {45, 50, K}}},
        {"simple keeping the aspect of a 2:1 picture: centred, bars above and below",
         [](Image& i) { i.preserveAspect = true; },
         {},
         {},
         {{55, 70, R}, {145, 30, W}, {100, 80, K}, {100, 20, K}}},
        {"an atlas rectangle: only the sprite's own part of the image",
         [](Image&) {},
         PixelRect{40, 0, 40, 20},
         {},
         {{55, 95, G}, {145, 5, G}}},
        {"tinted and half seen through",
         [](Image& i) {
             i.color = {1, 1, 1, 0.5f};
         },
         {},
         {},
         {{145, 5, {128, 128, 128}}}},
        {"sliced: corners keep their pixels, the rest stretches",
         [](Image& i) { i.type = ImageType::Sliced; },
         {},
         SpriteBorder{10, 10, 10, 10},
         {{52, 98, R}, {148, 98, G}, {52, 2, B}, {148, 2, W}, {70, 55, R}, {130, 45, W}}},
        {"tiled: the picture at its own size from the bottom left",
         [](Image& i) { i.type = ImageType::Tiled; },
         {},
         {},
         {{52, 2, B}, {52, 38, R}, {52, 42, B}, {92, 2, W}, {132, 2, B}, {142, 98, B}}},
        {"filled horizontally from the right, a quarter",
         [](Image& i) {
             i.type = ImageType::Filled, i.fillMethod = FillMethod::Horizontal, i.fillOrigin = 1,
             i.SetFillAmount(0.25f);
         },
         {},
         {},
         {{145, 95, G}, {145, 5, W}, {120, 50, K}}},
        {"filled vertically from the bottom, half",
         [](Image& i) { i.type = ImageType::Filled, i.fillMethod = FillMethod::Vertical, i.SetFillAmount(0.5f); },
         {},
         {},
         {{55, 5, B}, {145, 45, W}, {55, 55, K}}},
        {"filled radially from the top, clockwise, half: the right half",
         [](Image& i) { i.type = ImageType::Filled, i.SetFillAmount(0.5f), i.fillOrigin = 2; },
         {},
         {},
         {{145, 95, G}, {145, 5, W}, {55, 95, K}, {55, 5, K}}},
        {"filled radially from the top, counter-clockwise, a quarter: the top left",
         [](Image& i) {
             i.type = ImageType::Filled, i.SetFillAmount(0.25f), i.fillOrigin = 2, i.fillClockwise = false;
         },
         {},
         {},
         {{55, 95, R}, {145, 95, K}, {55, 5, K}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& root = scene->CreateRoot("Canvas");
        root.AddComponent<::Engine::Canvas>();
        SceneObject& o = root.CreateChild("Picture");
        o.AddComponent<RectTransform>().sizeDelta = {100, 100};
        Image& image = o.AddComponent<Image>();
        std::shared_ptr<const SpriteImage> owner;
        image.SetSprite(SpriteOf(owner, QuartersPng(80, 40), {80, 40}, c.rect, c.border));
        c.set(image);
        const PixelImage frame = Draw();
        for (const Probe& p : c.probes) {
            const Rgb got = At(frame, p.x, p.y);
            EXPECT_TRUE(std::abs(got.r - p.color.r) <= 2 && std::abs(got.g - p.color.g) <= 2 &&
                        std::abs(got.b - p.color.b) <= 2)
                << "at (" << p.x << ", " << p.y << "): " << got << ", not " << p.color;
        }
        root.SetActive(false);
    }
}

// A tiled or sliced image far larger than the screen is cut to the screen before its tiles are
// walked: a frame of a 5-px picture tiled over 200,000 px, or a rectangle past what a pixel
// count holds, shows the same tiles where the screen is as a small one would.
TEST_F(Frames, AHugeTiledOrSlicedImageIsCutToTheScreenBeforeItsTiles)
{
    const Rgb R{255, 0, 0}, G{0, 255, 0}, B{0, 0, 255}, W{255, 255, 255};
    struct Case {
        const char* what;
        ImageType type;
        float size;
        std::vector<std::tuple<int, int, Rgb>> probes; // x, y from the screen's top left, colour
    };
    // Tiles lie on multiples of 5 both ways (the rectangle's edges are): each tile's top left
    // two columns red above blue, the rest green above white. A sliced one shows its centre,
    // white, stretched over the screen.
    const std::vector<std::tuple<int, int, Rgb>> tiles{{0, 0, R},    {4, 4, W},    {2, 0, G},    {0, 2, B},
                                                       {195, 95, R}, {199, 99, W}, {101, 52, B}, {103, 51, G}};
    const Case cases[] = {
        {"tiled, 200,000 px", ImageType::Tiled, 200000.0f, tiles},
        {"tiled, 10^12 px", ImageType::Tiled, 1e12f, tiles},
        {"sliced, 200,000 px", ImageType::Sliced, 200000.0f, {{0, 0, W}, {100, 50, W}, {199, 99, W}}},
        {"sliced, 10^12 px", ImageType::Sliced, 1e12f, {{0, 0, W}, {100, 50, W}, {199, 99, W}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& canvas = Canvas("Canvas", 0);
        Image& image = Box(canvas, "Floor", {0, 0}, {c.size, c.size}, {1, 1, 1, 1});
        image.type = c.type;
        std::shared_ptr<const SpriteImage> owner;
        image.SetSprite(SpriteOf(owner, QuartersPng(5, 5), {5, 5}, {}, SpriteBorder{2, 2, 2, 2}));
        const PixelImage frame = Draw();
        for (const auto& [x, y, colour] : c.probes) {
            EXPECT_EQ(At(frame, x, 99 - y), colour) << "at (" << x << ", " << y << ")";
        }
        Destroy(canvas);
        engine.Step(0.0f);
    }
}

TEST_F(Frames, SpriteRenderersTurnAndFlipTheirPicturesAboutTheirPivot)
{
    MainCamera();
    std::shared_ptr<const SpriteImage> owner;
    SpritePtr art = SpriteOf(owner, QuartersPng(40, 40), {80, 80}); // 0.8 units: 40 px
    SceneObject& o = scene->CreateRoot("Quarters");
    auto& sprite = o.AddComponent<SpriteRenderer>();
    sprite.SetSprite(art);
    struct Case {
        const char* what;
        float degrees;
        bool flipX;
        Rgb topLeft, bottomRight;
    };
    const Case cases[] = {
        {"as drawn", 0.0f, false, {255, 0, 0}, {255, 255, 255}},
        {"a quarter turn counter-clockwise: the top right comes to the top left",
         90.0f,
         false,
         {0, 255, 0},
         {0, 0, 255}},
        {"flipped left to right", 0.0f, true, {0, 255, 0}, {0, 0, 255}},
        {"half a turn", 180.0f, false, {255, 255, 255}, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        o.GetTransform().SetLocalEulerAngles({0, 0, c.degrees});
        sprite.flipX = c.flipX;
        const PixelImage frame = Draw();
        EXPECT_EQ(At(frame, 85, 65), c.topLeft);
        EXPECT_EQ(At(frame, 115, 35), c.bottomRight);
        EXPECT_EQ(At(frame, 75, 50), (Rgb{0, 0, 0}));
    }
}

// A picture of 4 x 2 pixels, each a colour of its own (none black), turned and mirrored: every
// pixel of the frame shows the picture's pixel its centre comes from, or the background.
TEST_F(Frames, ATurnedPictureShowsEachOfItsPixelsWhereItsTurnTakesIt)
{
    MainCamera();
    PixelImage cells{4, 2, {}};
    for (int i = 0; i < 8; ++i) {
        cells.rgba.insert(cells.rgba.end(),
                          {static_cast<std::uint8_t>(30 + 30 * i), static_cast<std::uint8_t>(i % 2 ? 200 : 60),
                           static_cast<std::uint8_t>(i < 4 ? 250 : 10), 255});
    }
    auto png = EncodePng(cells);
    ASSERT_TRUE(png.Ok());
    std::shared_ptr<const SpriteImage> owner;
    SceneObject& o = scene->CreateRoot("Cells");
    auto& sprite = o.AddComponent<SpriteRenderer>();
    sprite.SetSprite(SpriteOf(owner, png.Value(), {4, 2}));
    o.GetTransform().SetLocalScale({20, 20, 1}); // 4 x 2 pixels of 0.01 units: 40 x 20 px
    auto cell = [&](int col, int row) {
        const std::uint8_t* p = cells.rgba.data() + (static_cast<std::size_t>(row) * 4 + col) * 4;
        return Rgb{p[0], p[1], p[2]};
    };
    // What the frame's pixel (x, y from the top left) shows when the picture, centred on the
    // screen's centre, turns counter-clockwise by `degrees`; nullopt near a cell's edge.
    auto expected = [&](int x, int y, double degrees, bool flipX, bool flipY, bool nearEdges) -> std::optional<Rgb> {
        const double a = degrees * 3.14159265358979323846 / 180.0;
        const double dx = x + 0.5 - 100.0, dy = 50.0 - (y + 0.5); // up is positive
        double u = dx * std::cos(a) + dy * std::sin(a), v = -dx * std::sin(a) + dy * std::cos(a);
        if (flipX) u = -u;
        if (flipY) v = -v;
        const double col = (u + 20.0) / 10.0, row = (10.0 - v) / 10.0;
        const double edge = nearEdges ? 0.0 : 0.1;
        const auto near = [&](double t) { return std::fabs(t - std::round(t)) < edge; };
        if (near(col) || near(row)) return std::nullopt;
        if (col < 0 || col >= 4 || row < 0 || row >= 2) return Rgb{0, 0, 0};
        return cell(static_cast<int>(col), static_cast<int>(row));
    };
    struct Case {
        float degrees;
        bool flipX, flipY;
    };
    const Case cases[] = {{0, false, true},    {90, false, false}, {-90, true, false}, {180, false, false},
                          {180, true, true},   {270, false, true}, {45, false, false}, {45, true, false},
                          {-30, false, false}, {135, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees" << (c.flipX ? ", flipped across" : "")
                                        << (c.flipY ? ", flipped up and down" : ""));
        o.GetTransform().SetLocalEulerAngles({0, 0, c.degrees});
        sprite.flipX = c.flipX;
        sprite.flipY = c.flipY;
        const PixelImage frame = Draw();
        // Quarter turns land on whole pixels: every pixel is exact. Other turns: every pixel
        // whose centre is not within a tenth of a pixel of a cell's edge.
        const bool quarter = std::fmod(c.degrees, 90.0f) == 0.0f;
        int wrong = 0, shown = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x) {
                const auto want = expected(x, y, c.degrees, c.flipX, c.flipY, quarter);
                if (!want) continue;
                const Rgb got = At(frame, x, 99 - y);
                wrong += got != *want;
                shown += *want != Rgb{0, 0, 0};
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(shown, 400);
    }
}

// A turned picture reaching past the screen's edges and cut by a sprite mask shows only the part
// inside both.
TEST_F(Frames, ATurnedPictureIsCutAtTheScreenAndItsMask)
{
    MainCamera();
    std::shared_ptr<const SpriteImage> owner;
    SceneObject& o = scene->CreateRoot("Quarters");
    auto& sprite = o.AddComponent<SpriteRenderer>();
    sprite.SetSprite(SpriteOf(owner, QuartersPng(40, 40), {80, 80}));
    o.GetTransform().SetLocalScale({6, 6, 1}); // 240 px across, turned past every edge
    o.GetTransform().SetLocalEulerAngles({0, 0, 45});
    const PixelImage whole = Draw();
    // Turned by 45 degrees counter-clockwise: the top right (green) quarter points up, the top
    // left (red) one left.
    EXPECT_EQ(At(whole, 100, 99), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(whole, 100, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(At(whole, 0, 50), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(whole, 199, 50), (Rgb{255, 255, 255}));
    // A mask a unit across, its centre 30 px right of the screen's: x 105..155, y 25..75.
    SceneObject& m = scene->CreateRoot("Mask");
    m.AddComponent<SpriteMask>();
    m.GetTransform().SetLocalPosition({0.6f, 0, 0});
    sprite.maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    const PixelImage cut = Draw();
    int wrong = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            const bool inside = x >= 105 && x < 155 && y >= 25 && y < 75;
            wrong += At(cut, x, y) != (inside ? At(whole, x, y) : Rgb{0, 0, 0});
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Turned pictures over a background, overlapping one another across the frame (over more than
// one band of rows), see-through, tinted, mirrored, and one drawn by the renderer between them:
// the frame is the one drawn with each picture cut to a mask over the whole screen (a clip of
// its own for every picture). That the queue shows what each copy drawn at once shows is
// SurfaceQueue's test, which flushes after every item.
TEST_F(Frames, TurnedPicturesDrawnTogetherShowWhatEachDrawnAloneShows)
{
    MainCamera().backgroundColor = {0.2f, 0.4f, 0.6f, 1.0f};
    std::shared_ptr<const SpriteImage> owner;
    const SpritePtr art = SpriteOf(owner, CellsPng(), {8, 6});
    struct Case {
        float x, y, degrees, scale;
        bool flipX, flipY;
        float alpha;
    };
    const Case cases[] = {{0.0f, 0.0f, 10, 30, false, false, 1},   {-1.4f, 0.5f, 30, 8, false, false, 1},
                          {-1.0f, 0.1f, 75, 9, true, false, 1},    {-0.6f, -0.4f, -20, 7, false, true, 1},
                          {-0.2f, 0.3f, 0, 10, false, false, 1},   {0.1f, -0.1f, 200, 12, true, true, 1},
                          {0.5f, 0.6f, 45, 6, false, false, 0.5f}, {0.8f, -0.5f, 135, 9, false, false, 1},
                          {1.2f, 0.0f, -60, 11, true, false, 1}};
    std::vector<SpriteRenderer*> sprites;
    int order = 0;
    for (const Case& c : cases) {
        SceneObject& o = scene->CreateRoot("Cells" + std::to_string(order));
        o.GetTransform().SetLocalPosition({c.x, c.y, 0});
        o.GetTransform().SetLocalEulerAngles({0, 0, c.degrees});
        o.GetTransform().SetLocalScale({c.scale, c.scale, 1});
        auto& sprite = o.AddComponent<SpriteRenderer>();
        sprite.SetSprite(art);
        sprite.sortingOrder = order++;
        sprite.flipX = c.flipX;
        sprite.flipY = c.flipY;
        sprite.color.a = c.alpha;
        sprites.push_back(&sprite);
    }
    const PixelImage together = Draw();
    SceneObject& m = scene->CreateRoot("Mask");
    m.AddComponent<SpriteMask>();
    m.GetTransform().SetLocalScale({10, 10, 1});
    for (SpriteRenderer* sprite : sprites) sprite->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    const PixelImage alone = Draw();
    ASSERT_EQ(together.rgba.size(), alone.rgba.size());
    int wrong = 0, background = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            wrong += At(together, x, y) != At(alone, x, y);
            background += At(together, x, y) == At(together, 0, 0);
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_LT(background, 200 * 100 / 2) << "the pictures cover most of the frame";
}

// A frame of many turned pictures, overlapping across every band of rows, see-through,
// tinted, faded and mirrored, with the renderer's own copies and kept copies of upright ones
// between them, some cut by a mask: drawn on several threads it is, pixel for pixel, the
// frame drawn on one.
TEST_F(Frames, AFrameDrawnOnSeveralThreadsIsTheFrameDrawnOnOne)
{
    // Tall, for many bands: 480 px a unit.
    engine.GetPlatform().GetScreen().SetSize(320, 960);
    Camera& camera = MainCamera();
    std::shared_ptr<const SpriteImage> owner;
    const SpritePtr art = SpriteOf(owner, CellsPng(), {8, 6});
    // A mask of 0.4 units by 1.2 (192 x 576 px), left of the screen's centre.
    SceneObject& mask = scene->CreateRoot("Mask");
    mask.AddComponent<SpriteMask>();
    mask.GetTransform().SetLocalPosition({-0.1f, 0.1f, 0});
    mask.GetTransform().SetLocalScale({0.4f, 1.2f, 1});
    for (int i = 0; i < 120; ++i) {
        SceneObject& o = scene->CreateRoot("Cells" + std::to_string(i));
        const float x = -0.33f + 0.0055f * static_cast<float>(i), y = std::sin(0.7f * static_cast<float>(i)) * 0.9f;
        o.GetTransform().SetLocalPosition({x, y, 0});
        // Every 10th a quarter turn (the renderer's copy), every 10th from the 5th upright and
        // unflipped (a kept copy from the second frame on), the others at angles of their own.
        const bool upright = i % 10 == 5;
        const float degrees = upright ? 0.0f : i % 10 == 0 ? 90.0f : 37.0f * static_cast<float>(i);
        o.GetTransform().SetLocalEulerAngles({0, 0, degrees});
        const float scale = 1.0f + static_cast<float>(i % 7) * 0.7f;
        o.GetTransform().SetLocalScale({scale, scale, 1});
        auto& sprite = o.AddComponent<SpriteRenderer>();
        sprite.SetSprite(art);
        sprite.sortingOrder = i;
        sprite.flipX = !upright && i % 3 == 1;
        sprite.flipY = !upright && i % 4 == 2;
        sprite.color = i % 5 == 0 ? Color{1, 0.5f, 0.25f, 1} : Color{1, 1, 1, i % 6 == 0 ? 0.5f : 1.0f};
        if (i % 8 == 3) sprite.maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    }
    // Each drawer draws a frame on another background first: a row left undrawn would show it.
    const auto drawOn = [&](int threads) {
        FrameDrawer fresh{engine.Scenes(), engine.Render()};
        fresh.SetDrawThreads(threads);
        camera.backgroundColor = {0.9f, 0.1f, 0.3f, 1.0f};
        EXPECT_TRUE(fresh.Draw());
        camera.backgroundColor = {0.2f, 0.4f, 0.6f, 1.0f};
        // The upright ones' copies are kept from this second frame on: five sizes at least,
        // each at least the smallest's 1.7 x 38.4 x 28.8 px (65 x 48).
        const std::ptrdiff_t kept = HeapKeptBy([&] { EXPECT_TRUE(fresh.Draw()); });
        EXPECT_GE(kept, 5 * 65 * 48 * 4);
        return fresh.Pixels();
    };
    const PixelImage one = drawOn(1);
    for (const int threads : {2, 3, 4}) {
        const PixelImage several = drawOn(threads);
        ASSERT_EQ(several.width, one.width);
        ASSERT_EQ(several.height, one.height);
        EXPECT_TRUE(several.rgba == one.rgba) << threads << " threads";
    }
    int background = 0;
    for (int y = 0; y < 960; ++y) {
        for (int x = 0; x < 320; ++x) background += At(one, x, y) == At(one, 0, 0);
    }
    EXPECT_LT(background, 320 * 960 * 3 / 4) << "the pictures cover much of the frame";
}

// A 4 x 4 picture, opaque green.
std::vector<std::uint8_t> GreenPng()
{
    PixelImage green{4, 4, std::vector<std::uint8_t>(64, 0)};
    for (std::size_t i = 0; i < green.rgba.size(); i += 4) green.rgba[i + 1] = 255, green.rgba[i + 3] = 255;
    auto png = EncodePng(green);
    return png.Ok() ? png.Value() : std::vector<std::uint8_t>{};
}

// Tiles so small that the screen holds thousands of them (a 1-pixel picture's, a 3 x 2 one's)
// are drawn from a block of them: a few hundred copies, every pixel where its tile puts it.
TEST_F(Frames, ATiledImageOfTinyTilesIsDrawnFromABlockOfThemPixelForPixel)
{
    engine.GetPlatform().GetScreen().SetSize(320, 200);
    const Rgb R{255, 0, 0}, G{0, 255, 0}, B{0, 0, 255}, W{255, 255, 255}, Y{255, 255, 0}, C{0, 255, 255};
    struct Case {
        const char* what;
        int width, height;
        std::vector<Rgb> rows; // from the top, left to right
    };
    const Case cases[] = {
        {"one pixel", 1, 1, {Y}},
        {"3 x 2", 3, 2, {R, G, B, W, Y, C}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelImage picture{c.width, c.height, {}};
        for (const Rgb& p : c.rows)
            picture.rgba.insert(picture.rgba.end(), {static_cast<std::uint8_t>(p.r), static_cast<std::uint8_t>(p.g),
                                                     static_cast<std::uint8_t>(p.b), 255});
        auto png = EncodePng(picture);
        ASSERT_TRUE(png.Ok());
        SceneObject& canvas = Canvas("Canvas", 0);
        Image& image = Box(canvas, "Floor", {0, 0}, {320, 200}, {1, 1, 1, 1});
        image.type = ImageType::Tiled;
        std::shared_ptr<const SpriteImage> owner;
        image.SetSprite(
            SpriteOf(owner, std::move(png).Value(), {static_cast<float>(c.width), static_cast<float>(c.height)}));
        const PixelImage frame = Draw();
        EXPECT_LE(drawer.PictureCopiesDrawn(), 64u);
        int wrong = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                // Tiles from the bottom left: the screen's bottom row is the picture's last.
                const int column = x % c.width, row = c.height - 1 - y % c.height;
                const Rgb want = c.rows[static_cast<std::size_t>(row * c.width + column)];
                if (At(frame, x, y) != want && wrong++ < 5)
                    ADD_FAILURE() << "at (" << x << ", " << y << "): " << At(frame, x, y) << ", not " << want;
            }
        }
        EXPECT_EQ(wrong, 0);
        Destroy(canvas);
        engine.Step(0.0f);
    }
}

// Ten thousand particles, each twelve units wide (six times the screen): the frame draws
// eight screens' worth of them, says so once, and ends; a dozen such systems draw no more
// between them than one does, the budget being the frame's.
TEST_F(Frames, ParticlesCoveringTheScreenThousandsOfTimesOverAreCutAtTheFramesBudget)
{
    MainCamera();
    std::shared_ptr<const SpriteImage> owner;
    std::vector<std::uint8_t> png = GreenPng();
    ASSERT_FALSE(png.empty());
    const SpritePtr spark = SpriteOf(owner, std::move(png), {4, 4});
    for (const int systems : {1, 12}) {
        SCOPED_TRACE(systems);
        FrameDrawer fresh(engine.Scenes(), engine.Render());
        std::vector<SceneObject*> made;
        for (int i = 0; i < systems; ++i) {
            made.push_back(&scene->CreateRoot("Sparks"));
            auto& system = made.back()->AddComponent<ParticleSystem>();
            system.duration = 5.0f;
            system.startLifetime = 5.0f;
            system.rateOverTime = ParticleSystem::MAX_RATE;
            system.maxParticles = ParticleSystem::MAX_PARTICLES;
            system.startSpeed = 0.0f;
            system.startSize = 12.0f;
            system.SetSprite(spark);
            system.Play();
        }
        engine.Step(1.0f);
        std::vector<ParticleSystem::Particle> alive;
        made.front()->GetComponent<ParticleSystem>()->GetParticles(alive);
        ASSERT_EQ(alive.size(), static_cast<std::size_t>(ParticleSystem::MAX_PARTICLES));
        LogCapture log;
        for (int frame = 0; frame < 2; ++frame) {
            ASSERT_TRUE(fresh.Draw());
            const PixelImage drawn = fresh.Pixels();
            EXPECT_EQ(At(drawn, 100, 50), (Rgb{0, 255, 0}));
            EXPECT_LE(drawn.width, 200);
            EXPECT_LE(fresh.PictureCopiesDrawn(), 9u);
        }
        EXPECT_EQ(LogCount(log, LogLevel::Error), 1) << LogText(log);
        EXPECT_TRUE(LogContains(log, "Sparks", LogLevel::Error)) << LogText(log);
        for (SceneObject* o : made) Destroy(*o);
        engine.Step(0.0f);
    }
}

// A particle is as many pixels wide on the screen as its size says, whatever a world unit is:
// a pixel (the fish table's world) or fifty.
TEST_F(Frames, ParticlesAreTheirSizeOnTheScreenWhateverTheWorldsScale)
{
    struct Case {
        float orthographicSize; // half the screen's height, in units
        float size;             // units: 30 px wide in each
    };
    const Case cases[] = {{50.0f, 30.0f}, {1.0f, 0.6f}};
    Camera& camera = MainCamera();
    std::shared_ptr<const SpriteImage> owner;
    std::vector<std::uint8_t> png = GreenPng();
    ASSERT_FALSE(png.empty());
    auto& system = scene->CreateRoot("Spark").AddComponent<ParticleSystem>();
    system.SetSprite(SpriteOf(owner, std::move(png), {4, 4}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orthographicSize);
        camera.orthographicSize = c.orthographicSize;
        system.Stop();
        system.duration = 1.0f;
        system.loop = false;
        system.startLifetime = 5.0f;
        system.rateOverTime = 1.0f;
        system.startSpeed = 0.0f;
        system.startSize = c.size;
        system.Play();
        engine.Step(0.5f);
        LogCapture log;
        const PixelImage frame = Draw();
        EXPECT_EQ(At(frame, 100 + 13, 50), (Rgb{0, 255, 0}));
        EXPECT_EQ(At(frame, 100 - 13, 50 + 13), (Rgb{0, 255, 0}));
        EXPECT_EQ(At(frame, 100 + 17, 50), (Rgb{0, 0, 0}));
        EXPECT_EQ(LogCount(log, LogLevel::Error), 0) << LogText(log);
    }
}

TEST_F(Frames, ParticlesFlyOutFromTheirSystemAsItsSprite)
{
    MainCamera();
    std::shared_ptr<const SpriteImage> owner;
    std::vector<std::uint8_t> png = GreenPng();
    ASSERT_FALSE(png.empty());
    SceneObject& o = scene->CreateRoot("Sparks");
    auto& system = o.AddComponent<ParticleSystem>();
    system.duration = 1.0f;
    system.loop = false;
    system.startLifetime = 1.5f;
    system.rateOverTime = 2.0f;
    system.startSpeed = 1.0f;
    system.startSize = 0.2f; // 10 px
    system.SetSprite(SpriteOf(owner, std::move(png), {4, 4}));
    system.Play();
    engine.Step(0.5f);
    engine.Step(0.5f);

    // Born at 0 and 0.5 s: the first a unit out along its direction (to the right), the
    // second half a unit out, turned by the golden angle.
    std::vector<ParticleSystem::Particle> alive;
    system.GetParticles(alive);
    ASSERT_EQ(alive.size(), 2u);
    EXPECT_NEAR(alive[0].position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(alive[0].position.y, 0.0f, 1e-4f);
    EXPECT_NEAR(std::hypot(alive[1].position.x, alive[1].position.y), 0.5f, 1e-4f);
    PixelImage frame = Draw();
    EXPECT_EQ(At(frame, 150, 50), (Rgb{0, 255, 0}));
    const int x1 = 100 + static_cast<int>(std::lround(alive[1].position.x * 50.0f));
    const int y1 = 50 + static_cast<int>(std::lround(alive[1].position.y * 50.0f));
    EXPECT_EQ(At(frame, x1, y1), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(frame, 100, 50), (Rgb{0, 0, 0})); // no birth after the duration

    // Past the last one's lifetime the run is over and nothing shows.
    engine.Step(1.0f);
    system.GetParticles(alive);
    EXPECT_TRUE(alive.empty());
    frame = Draw();
    EXPECT_EQ(At(frame, 150, 50), (Rgb{0, 0, 0}));
}

// A PNG file of `rows` (each row's bytes as the colour type lays them out), written by hand so
// that pictures of every colour type can be made: colour type 2 (r, g, b), 3 (an index into
// `palette`, see-through as `transparency` says) or 6 (r, g, b, a); the image data uncompressed.
std::vector<std::uint8_t> HandMadePng(int width, int height, int colorType, const std::vector<std::uint8_t>& rows,
                                      const std::vector<std::uint8_t>& palette = {},
                                      const std::vector<std::uint8_t>& transparency = {})
{
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto u32 = [](std::vector<std::uint8_t>& to, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) to.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    const auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        u32(out, static_cast<std::uint32_t>(data.size()));
        std::vector<std::uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        std::uint32_t crc = 0xFFFFFFFFu;
        for (const std::uint8_t byte : body) {
            crc ^= byte;
            for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        out.insert(out.end(), body.begin(), body.end());
        u32(out, crc ^ 0xFFFFFFFFu);
    };
    std::vector<std::uint8_t> header;
    u32(header, static_cast<std::uint32_t>(width));
    u32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, static_cast<std::uint8_t>(colorType), 0, 0, 0});
    chunk("IHDR", header);
    if (!palette.empty()) chunk("PLTE", palette);
    if (!transparency.empty()) chunk("tRNS", transparency);
    // Each row after a filter byte of 0, in stored deflate blocks of a row each.
    const std::size_t rowBytes = rows.size() / static_cast<std::size_t>(height);
    std::vector<std::uint8_t> data{0x78, 0x01};
    std::uint32_t a = 1, b = 0;
    for (int y = 0; y < height; ++y) {
        std::vector<std::uint8_t> row{0};
        row.insert(row.end(), rows.begin() + static_cast<std::ptrdiff_t>(y * rowBytes),
                   rows.begin() + static_cast<std::ptrdiff_t>((y + 1) * rowBytes));
        const auto length = static_cast<std::uint16_t>(row.size());
        data.insert(data.end(), {static_cast<std::uint8_t>(y + 1 == height), static_cast<std::uint8_t>(length),
                                 static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(~length),
                                 static_cast<std::uint8_t>(~length >> 8)});
        data.insert(data.end(), row.begin(), row.end());
        for (const std::uint8_t byte : row) {
            a = (a + byte) % 65521u;
            b = (b + a) % 65521u;
        }
    }
    u32(data, (b << 16) | a);
    chunk("IDAT", data);
    chunk("IEND", {});
    return out;
}

// Pictures of each colour type, taller than the rows a picture is converted in at a time, show
// every pixel as it is, drawn one to one: opaque ones cover what is below, and a see-through
// pixel in their last rows lets it show.
TEST_F(Frames, APictureOfEachColourTypeShowsEveryPixelAsItIs)
{
    constexpr int W = 20, H = 76;
    constexpr int HOLE_X = 3, HOLE_Y = 70; // from the picture's top left
    const auto colour = [](int x, int y) { return Rgb{(x * 12 + 1) % 256, (y * 3 + 2) % 256, (x * 7 + y * 5) % 256}; };
    const auto paletteIndex = [](int x, int y) { return 1 + (x + y * W) % 255; };
    const auto paletteColour = [](int i) { return Rgb{i * 3 % 256, 255 - i, i * 7 % 256}; };
    struct Case {
        const char* what;
        std::function<std::vector<std::uint8_t>()> png;
        bool hole;
        std::function<Rgb(int, int)> expected;
    };
    const std::vector<Case> cases{
        {"r, g, b",
         [&] {
             std::vector<std::uint8_t> rows;
             for (int y = 0; y < H; ++y)
                 for (int x = 0; x < W; ++x) {
                     const Rgb c = colour(x, y);
                     rows.insert(rows.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                              static_cast<std::uint8_t>(c.b)});
                 }
             return HandMadePng(W, H, 2, rows);
         },
         false, colour},
        {"r, g, b, a",
         [&] {
             std::vector<std::uint8_t> rows;
             for (int y = 0; y < H; ++y)
                 for (int x = 0; x < W; ++x) {
                     const Rgb c = colour(x, y);
                     const std::uint8_t alpha = x == HOLE_X && y == HOLE_Y ? 0 : 255;
                     rows.insert(rows.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                              static_cast<std::uint8_t>(c.b), alpha});
                 }
             return HandMadePng(W, H, 6, rows);
         },
         true, colour},
        {"palette with a see-through entry",
         [&] {
             std::vector<std::uint8_t> rows, palette;
             for (int i = 0; i < 256; ++i) {
                 const Rgb c = paletteColour(i);
                 palette.insert(palette.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                                static_cast<std::uint8_t>(c.b)});
             }
             for (int y = 0; y < H; ++y)
                 for (int x = 0; x < W; ++x)
                     rows.push_back(static_cast<std::uint8_t>(x == HOLE_X && y == HOLE_Y ? 0 : paletteIndex(x, y)));
             return HandMadePng(W, H, 3, rows, palette, {0});
         },
         true, [&](int x, int y) { return paletteColour(paletteIndex(x, y)); }},
    };
    SceneObject& canvas = Canvas("Canvas", 0);
    Box(canvas, "Below", {0, 0}, {200, 100}, RED);
    Image& shown = Box(canvas, "Picture", {0, 0}, {W, H}, {1, 1, 1, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<const SpriteImage> owner;
        shown.SetSprite(SpriteOf(owner, c.png(), {W, H}));
        const PixelImage frame = Draw();
        EXPECT_EQ(drawer.DecodedPictureCount(), 1u);
        // The picture's top left pixel is the screen's (90, 87), origin bottom left.
        int wrong = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const Rgb got = At(frame, 90 + x, 87 - y);
                if (c.hole && x == HOLE_X && y == HOLE_Y) {
                    EXPECT_EQ(Hue(got), 'r') << got; // what is below shows through
                    continue;
                }
                const Rgb want = c.expected(x, y);
                if (got != want && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": " << got << " not " << want;
            }
        }
        EXPECT_EQ(wrong, 0);
        shown.SetSprite(nullptr);
    }
}

TEST_F(Frames, APictureIsDecodedOnceAndFreedWithItsBundle)
{

    AssetBundleWriter writer;
    writer.AddAsset("images/quarters.png", AssetType::Sprite, QuartersPng(40, 40));
    writer.AddAsset("images/broken.png", AssetType::Sprite, std::string_view("not a picture"));
    std::unique_ptr<AssetBundle> bundle = BundleOf(writer);
    ASSERT_TRUE(bundle);
    SceneObject& canvas = Canvas("Canvas", 0);
    Image& good = Box(canvas, "Good", {-50, 0}, {100, 100}, {1, 1, 1, 1});
    Image& broken = Box(canvas, "Broken", {50, 0}, {100, 100}, RED);
    good.SetSprite(bundle->LoadAsset<SpriteAsset>("quarters")->GetSprite());
    broken.SetSprite(bundle->LoadAsset<SpriteAsset>("broken")->GetSprite());

    LogCapture log;
    PixelImage frame = Draw();
    Draw();
    EXPECT_EQ(At(frame, 5, 95), (Rgb{255, 0, 0}));   // the picture's top left quarter
    EXPECT_EQ(At(frame, 110, 10), (Rgb{255, 0, 0})); // its colour in place of the picture
    EXPECT_EQ(drawer.DecodedPictureCount(), 2u);
    int errors = 0;
    for (const LogEntry& e : log.Entries())
        errors += e.level == LogLevel::Error && e.message.find("broken") != std::string::npos;
    EXPECT_EQ(errors, 1) << LogText(log);

    // Unloaded with its assets: the textures go, and the images show their colours.
    bundle->Unload(true);
    frame = Draw();
    EXPECT_EQ(drawer.DecodedPictureCount(), 0u);
    EXPECT_EQ(At(frame, 5, 95), (Rgb{255, 255, 255}));
    bundle.reset();
    frame = Draw();
    EXPECT_EQ(drawer.DecodedPictureCount(), 0u);
}

// The hostile pictures that the picture decode fuzz program starts from (and a JPEG of empty
// scans): each is refused by its own header before a decoder sees it, said once, and drawn as
// its image's colour; the small good ones beside them decode.
TEST_F(Frames, APictureWhoseHeaderClaimsTooMuchIsRefusedOnceAndDrawnAsItsColour)
{
    const std::string seeds = "engine/draw/fuzz/seeds/fuzz_picture_decode/";
    struct Case {
        const char* file; // among the seeds, or made by `made`
        bool decodes;
        const char* reason;
        std::function<std::vector<std::uint8_t>()> made = {};
    };
    const Case cases[] = {
        {"png-chunk-claims-2g.png", false, "past the end of the file"},
        {"png-60000-square.png", false, "60000 x 60000"},
        {"jpeg-65500-square.jpg", false, "65500 x 65500"},
        {"png-16384-square-zero.png", false, "16384 x 16384"},
        // Within the size limits, under a megabyte, and a minute's decoding.
        {"a 4096 x 4096 progressive JPEG of 30000 scans of 29 bytes", false, "scans",
         [] { return ProgressiveJpegOfEmptyScans(4096, 30000); }},
        {"small.png", true, ""},
        {"small.jpg", true, ""},
        {"a 64 x 64 progressive JPEG of 10 scans", true, "", [] { return ProgressiveJpegOfEmptyScans(64, 10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::uint8_t> bytes;
        if (c.made) {
            bytes = c.made();
        } else {
            std::ifstream in(seeds + c.file, std::ios::binary);
            ASSERT_TRUE(in) << seeds + c.file;
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        SceneObject& canvas = Canvas("Canvas", 0);
        Image& image = Box(canvas, "Art", {0, 0}, {200, 100}, {1, 1, 1, 1});
        // The picture's own budget, holding what it decodes to.
        const auto budget = std::make_shared<PictureBudget>();
        const auto owner = std::make_shared<const SpriteImage>(SpriteImage{"quarters", std::move(bytes), budget});
        image.SetSprite(std::make_shared<const Sprite>("quarters", Vector2{16, 8}, 100.0f, Vector2{0.5f, 0.5f},
                                                       SpriteArt{owner, std::nullopt, {}}));
        LogCapture log;
        Draw();
        const PixelImage frame = Draw();
        // Said once, also where the drawer lets go of its pictures between frames (screenshots).
        drawer.Release();
        Draw();
        EXPECT_EQ(LogCount(log, LogLevel::Error), c.decodes ? 0 : 1) << LogText(log);
        if (!c.decodes) {
            EXPECT_TRUE(LogContains(log, c.reason, LogLevel::Error)) << LogText(log);
            EXPECT_TRUE(LogContains(log, "quarters", LogLevel::Error)) << "the picture is named: " << LogText(log);
            // The image's colour, edge to edge.
            for (const auto& [x, y] : {std::pair{30, 50}, std::pair{170, 50}, std::pair{0, 0}, std::pair{199, 99}})
                EXPECT_EQ(At(frame, x, y), (Rgb{255, 255, 255}));
        } else if (!c.made) {
            EXPECT_NE(At(frame, 1, 50), At(frame, 198, 50)) << "the picture's own colours";
        } else {
            EXPECT_EQ(At(frame, 1, 50), At(frame, 198, 50)) << "a grey picture";
            EXPECT_EQ(budget->Held(), 64u * 64u * 4u);
        }
        Destroy(canvas);
        engine.Step(0.0f);
    }
}

// A bundle of sixty pictures of the largest size, each a couple of kilobytes of PNG, decodes as
// many of them as its budget holds; the others are not decoded, each said once and drawn as its
// image's colour. What the budget held is free again once the bundle's pictures go.
TEST_F(Frames, ABundleDecodesNoMorePicturesThanItsBudgetHolds)
{
    const int side = 4096;
    std::vector<std::uint8_t> clear = [&] {
        auto png = EncodePng(PixelImage{side, side, std::vector<std::uint8_t>(std::size_t{side} * side * 4)});
        EXPECT_TRUE(png.Ok());
        return png.Ok() ? png.Value() : std::vector<std::uint8_t>{};
    }();
    EXPECT_LT(clear.size(), 200'000u);
    AssetBundleWriter writer;
    const int count = 60;
    for (int i = 0; i < count; ++i)
        writer.AddAsset("images/clear" + std::to_string(i) + ".png", AssetType::Sprite, clear);
    std::unique_ptr<AssetBundle> bundle = BundleOf(writer);
    ASSERT_TRUE(bundle);
    SceneObject& canvas = Canvas("Canvas", 0);
    for (int i = 0; i < count; ++i) {
        // Ten across, six down, each 20 x 16 px.
        Image& image = Box(canvas, "Clear" + std::to_string(i),
                           {-90.0f + 20.0f * static_cast<float>(i % 10), 40.0f - 16.0f * static_cast<float>(i / 10)},
                           {20, 16}, {1, 1, 1, 1});
        image.SetSprite(bundle->LoadAsset<SpriteAsset>("clear" + std::to_string(i))->GetSprite());
    }

    LogCapture log;
    Draw();
    const PixelImage frame = Draw();
    const std::size_t picture = std::size_t{side} * side * 4;
    const std::size_t fit = PictureBudget::DEFAULT_BYTES / picture;
    EXPECT_EQ(fit, 8u);
    EXPECT_EQ(LogCount(log, LogLevel::Error), count - static_cast<int>(fit)) << LogText(log);
    EXPECT_TRUE(LogContains(log, "clear59", LogLevel::Error)) << LogText(log);
    EXPECT_TRUE(LogContains(log, "shows as its colour", LogLevel::Error)) << LogText(log);
    // The decoded ones show what is below them (the clear pictures), the others their colour.
    EXPECT_EQ(At(frame, 10, 92), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(frame, 190, 8), (Rgb{255, 255, 255}));
    const std::shared_ptr<PictureBudget> budget = bundle->LoadAsset<SpriteAsset>("clear0")->Image()->budget;
    ASSERT_TRUE(budget);
    EXPECT_EQ(budget->Held(), fit * picture);

    bundle->Unload(true);
    Draw();
    EXPECT_EQ(drawer.DecodedPictureCount(), 0u);
    EXPECT_EQ(budget->Held(), 0u);
}

// When a bundle's pictures go (a game closed), the pictures of the texts that the next frame
// does not show go with them, while what it shows is drawn as a fresh drawer draws it.
TEST_F(Frames, TextsNoLongerShownGoWithAClosedBundlesPictures)
{
    AssetBundleWriter writer;
    writer.AddAsset("images/quarters.png", AssetType::Sprite, QuartersPng(40, 40));
    std::unique_ptr<AssetBundle> bundle = BundleOf(writer);
    ASSERT_TRUE(bundle);
    SceneObject& canvas = Canvas("Canvas", 0);
    const auto label = [&](const char* name, Vector2 at, const char* words) -> SceneObject& {
        SceneObject& o = canvas.CreateChild(name);
        o.AddComponent<RectTransform>().sizeDelta = {90, 30};
        o.GetTransform().SetLocalPosition({at.x, at.y, 0.0f});
        Text& text = o.AddComponent<Text>();
        text.text = words;
        text.fontSize = 20;
        return o;
    };
    SceneObject& game = canvas.CreateChild("Game");
    Image& machine = Box(game, "Machine", {-50, 0}, {100, 100}, {1, 1, 1, 1});
    machine.SetSprite(bundle->LoadAsset<SpriteAsset>("quarters")->GetSprite());
    label("Balance", {50, 25}, "5000");
    SceneObject& win = label("Win", {50, -25}, "BIG");
    Draw();
    EXPECT_EQ(drawer.DecodedPictureCount(), 1u);

    // The game closes: its objects and its bundle go.
    game.SetActive(false);
    win.SetActive(false);
    bundle.reset();
    PixelImage frame;
    const std::ptrdiff_t closing = SdlHeapKeptBy([&] { frame = Draw(); });
    EXPECT_EQ(drawer.DecodedPictureCount(), 0u);
    EXPECT_TRUE(frame.rgba == FreshFrame().rgba);
    EXPECT_TRUE(Draw().rgba == frame.rgba);
    // The balance, still shown, is drawn from the picture it had; the win's went, so that
    // showing it again makes it anew.
    EXPECT_EQ(SdlHeapKeptBy([&] { Draw(); }), 0);
    win.SetActive(true);
    const std::ptrdiff_t shownAgain = SdlHeapKeptBy([&] { Draw(); });
    EXPECT_GT(shownAgain, 0);
    EXPECT_LE(closing, -(40 * 40 * 4 + shownAgain));
}

TEST_F(Frames, ATemplatesSpriteNameDrawsItsBundlesPictureWhileTheBundleIsLoaded)
{
    // A panel showing "quarters" by name, and a bundle of it with that picture.
    constexpr std::string_view PANEL = R"({ "name": "Panel", "components": [
        { "type": "RectTransform", "fields": { "size": [100, 100] } },
        { "type": "Image", "fields": { "sprite": "quarters" } } ] })";
    AssetBundleWriter first;
    first.AddAsset("images/quarters.png", AssetType::Sprite, QuartersPng(40, 40));
    first.AddAsset("prefabs/panel.json", AssetType::Template, PANEL);
    // A later bundle with its own "quarters": all green.
    PixelImage green{4, 4, std::vector<std::uint8_t>(64)};
    for (std::size_t i = 0; i < green.rgba.size(); i += 4) green.rgba[i + 1] = 255, green.rgba[i + 3] = 255;
    auto greenPng = EncodePng(green);
    ASSERT_TRUE(greenPng.Ok());
    AssetBundleWriter second;
    second.AddAsset("art/Quarters.png", AssetType::Sprite, greenPng.Value());
    std::vector<std::unique_ptr<AssetBundle>> bundles;
    for (AssetBundleWriter* writer : {&first, &second}) {
        bundles.push_back(BundleOf(*writer));
        ASSERT_TRUE(bundles.back());
    }
    const SceneObject* panel = bundles[0]->LoadTemplate("panel");
    ASSERT_NE(panel, nullptr);
    SceneObject& canvas = Canvas("Canvas", 0);
    auto show = [&](float x) {
        SceneObject& copy = engine.Scenes().Instantiate(*panel, &canvas);
        copy.GetTransform().SetLocalPosition({x, 0.0f, 0.0f});
    };

    // Not registered, the name has no picture: the panel's colour (later panels draw over it).
    show(-50.0f);
    PixelImage frame = Draw();
    EXPECT_NE(At(frame, 5, 95), (Rgb{255, 0, 0}));

    bundles[0]->RegisterSprites(engine.Render());
    show(-50.0f);
    frame = Draw();
    EXPECT_EQ(At(frame, 5, 95), (Rgb{255, 0, 0})); // the picture's top left quarter
    EXPECT_EQ(At(frame, 95, 5), (Rgb{255, 255, 255}));
    const SpritePtr firstQuarters = bundles[0]->LoadAsset<SpriteAsset>("quarters")->GetSprite();
    EXPECT_EQ(engine.Render().FindSprite("quarters"), firstQuarters);

    // The later bundle's sprite of that name wins while it is registered.
    bundles[1]->RegisterSprites(engine.Render());
    show(50.0f);
    frame = Draw();
    EXPECT_EQ(At(frame, 5, 95), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(frame, 105, 95), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(frame, 195, 5), (Rgb{0, 255, 0}));
    bundles[1]->Unload(true);
    EXPECT_EQ(engine.Render().FindSprite("quarters"), firstQuarters);

    // Unloaded, the name is unknown again and nothing shows the picture.
    bundles[0]->Unload(true);
    EXPECT_EQ(engine.Render().FindSprite("quarters"), nullptr);
    EXPECT_EQ(engine.Render().SpriteByName("quarters")->Picture(), nullptr);
    frame = Draw();
    EXPECT_NE(At(frame, 5, 95), (Rgb{255, 0, 0}));
    EXPECT_EQ(drawer.DecodedPictureCount(), 0u);
}

TEST(PixelImages, NamedPicturesAreTheNamesColourWithABorderAndTheName)
{
    auto picture = DrawNamedPicture("Symbol_7", 120, 60);
    ASSERT_TRUE(picture.Ok()) << picture.ErrorMessage();
    const PixelImage& p = picture.Value();
    ASSERT_EQ(p.width, 120);
    ASSERT_EQ(p.height, 60);
    auto at = [&](int x, int y) {
        const std::uint8_t* c = p.rgba.data() + (static_cast<std::size_t>(y) * 120 + x) * 4;
        return Rgb{c[0], c[1], c[2]};
    };
    const Rgb edge = at(0, 0), fill = at(6, 6);
    EXPECT_NE(edge, fill);
    EXPECT_NEAR(edge.r, fill.r / 2, 2);
    int letters = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) letters += at(x, y).r > 240 && at(x, y).g > 240 && at(x, y).b > 240;
    EXPECT_GT(letters, 20);
    EXPECT_FALSE(DrawNamedPicture("x", 0, 10).Ok());
}

TEST(PixelImages, NamedPicturesAreOpaqueEverywhereTheLettersIncluded)
{
    for (const auto& [name, w, h] : {std::tuple{"Symbol_7", 120, 60}, std::tuple{"Wild", 64, 64},
                                     std::tuple{"Fish_Shark", 300, 90}, std::tuple{"no letters", 10, 10}}) {
        auto picture = DrawNamedPicture(name, w, h);
        ASSERT_TRUE(picture.Ok()) << picture.ErrorMessage();
        int seeThrough = 0;
        for (std::size_t i = 3; i < picture.Value().rgba.size(); i += 4) seeThrough += picture.Value().rgba[i] != 255;
        EXPECT_EQ(seeThrough, 0) << name;
    }
}

TEST(PixelImages, RoundTripThroughPng)
{
    PixelImage image{2, 1, {10, 20, 30, 255, 200, 100, 0, 255}};
    const std::string path = ::testing::TempDir() + "round-trip.png";
    ASSERT_TRUE(SavePng(image, path));
    auto loaded = LoadPng(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.Value().width, 2);
    EXPECT_EQ(loaded.Value().rgba, image.rgba);
    EXPECT_FALSE(LoadPng(path + ".missing"));
}

// Pictures drawn scaled (blended, tinted or opaque) at the same size frame after frame are kept
// at that size; what is drawn from there is what a fresh drawer draws from the picture itself.
TEST_F(Frames, PicturesDrawnScaledAgainAndAgainLookAsTheyDidTheFirstTime)
{
    MainCamera().backgroundColor = {0.2f, 0.4f, 0.6f, 1.0f};
    struct Case {
        const char* what;
        std::uint8_t alpha;
        std::function<SceneObject&(SpritePtr art)> build;
    };
    const auto image = [&](Vector2 at, Vector2 size, Color color, ImageType type) {
        return [=, this](SpritePtr art) -> SceneObject& {
            SceneObject& root = Canvas("Canvas", 0);
            Image& picture = Box(root, "Picture", at, size, color);
            picture.SetSprite(art);
            picture.type = type;
            return root;
        };
    };
    const Case cases[] = {
        {"an image stretched over a larger rectangle", 128, image({-13, 4}, {57, 43}, {1, 1, 1, 1}, ImageType::Simple)},
        {"an image tinted and faded, shrunk", 90,
         image({20, -10}, {29, 17}, {1, 0.5f, 0.25f, 0.6f}, ImageType::Simple)},
        {"an opaque picture tinted", 255, image({0, 0}, {83, 61}, {0.5f, 1, 0.75f, 1}, ImageType::Simple)},
        {"an opaque picture stretched", 255, image({-20, 5}, {70, 50}, {1, 1, 1, 1}, ImageType::Simple)},
        {"an opaque picture shrunk", 255, image({10, 0}, {31, 23}, {1, 1, 1, 1}, ImageType::Simple)},
        {"a sliced image: its edges and centre stretch", 200,
         image({5, 5}, {150, 70}, {1, 1, 1, 1}, ImageType::Sliced)},
        {"a sprite renderer scaled between pixels, part of it past the screen's edge", 160,
         [&](SpritePtr art) -> SceneObject& {
             SceneObject& o = scene->CreateRoot("Sprite");
             o.GetTransform().SetLocalPosition({-1.7f, 0.13f, 0});
             o.GetTransform().SetLocalScale({1.37f, 1.61f, 1});
             o.AddComponent<SpriteRenderer>().SetSprite(art);
             return o;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<const SpriteImage> owner;
        SceneObject& root = c.build(SpriteOf(owner, StripesPng(40, 30, c.alpha), {40, 30}, {}, {7, 5, 9, 6}));
        FrameDrawer fresh(engine.Scenes(), engine.Render());
        engine.Ui().UpdateCanvases();
        ASSERT_TRUE(fresh.Draw());
        const PixelImage first = fresh.Pixels();
        // The first frame lets go of the last case's copies (its picture went); from the
        // second on a copy is kept, at least the size of the smallest here (29 x 17 px).
        EXPECT_TRUE(Draw().rgba == first.rgba) << "frame 0";
        const std::ptrdiff_t kept = HeapKeptBy([&] {
            for (int frame = 1; frame < 3; ++frame) EXPECT_TRUE(Draw().rgba == first.rgba) << "frame " << frame;
        });
        EXPECT_GE(kept, 29 * 17 * 4);
        root.SetActive(false);
    }
}

// A kept copy cut by a mask shows the very pixels it shows uncut: it does not shift by a
// pixel as it slides under the mask's edge.
TEST_F(Frames, AScaledPictureSlidingUnderAMasksEdgeKeepsItsPixels)
{
    SceneObject& canvas = Canvas("Canvas", 0);
    Box(canvas, "Ground", {0, 0}, {200, 100}, BLUE);
    Image& window = Box(canvas, "Window", {0, 0}, {120, 80}, BLUE);
    window.GetSceneObject().AddComponent<Mask>().showMaskGraphic = false;
    // The window spans x 40..160 of the screen; the picture x 60..117.
    Image& picture = Box(window.GetSceneObject(), "Picture", {-11.5f, 0}, {57, 43}, {1, 1, 1, 1});
    for (const std::uint8_t alpha : {std::uint8_t{128}, std::uint8_t{255}}) {
        std::shared_ptr<const SpriteImage> owner;
        picture.GetSceneObject().GetTransform().SetLocalPosition({-11.5f, 0, 0});
        picture.SetSprite(SpriteOf(owner, StripesPng(40, 30, alpha), {40, 30}));
        Draw();
        const PixelImage whole = Draw();
        for (int shift : {1, 7, 20, 33, 50}) {
            SCOPED_TRACE(testing::Message() << "alpha " << int{alpha} << ", shift " << shift);
            picture.GetSceneObject().GetTransform().SetLocalPosition({-11.5f - static_cast<float>(shift), 0, 0});
            const PixelImage cut = Draw();
            int differing = 0;
            for (int y = 30; y < 70; ++y) {
                for (int x = 40; x < 117 - shift; ++x) differing += At(cut, x, y) != At(whole, x + shift, y);
            }
            EXPECT_EQ(differing, 0);
            EXPECT_EQ(At(cut, 39, 50), At(whole, 5, 5)); // nothing past the edge
        }
    }
}

TEST_F(Frames, AScaledCopyIsKeptOnlyWhileFramesDrawItAtOneSize)
{
    MainCamera();
    std::shared_ptr<const SpriteImage> owner;
    SceneObject& o = scene->CreateRoot("Sprite");
    auto& sprite = o.AddComponent<SpriteRenderer>();
    sprite.SetSprite(SpriteOf(owner, StripesPng(40, 30, 128), {40, 30}));

    // The copy at the last size, 1.9 x 1.5 of 20 x 15 px: 38 x 22 px of 4 bytes, and per row
    // the columns that let what is below show.
    const std::ptrdiff_t copy = 38 * 22 * 4 + 22 * 2 * static_cast<std::ptrdiff_t>(sizeof(int));
    const auto grown = [&](int frame) {
        o.GetTransform().SetLocalScale({1.0f + 0.1f * static_cast<float>(frame), 1.5f, 1});
        Draw();
    };

    // Growing frame by frame (after a first frame, which makes the drawer's own buffers):
    // nothing is kept.
    grown(0);
    EXPECT_LT(HeapKeptBy([&] {
                  for (int frame = 1; frame < 10; ++frame) grown(frame);
              }),
              copy / 2);
    // At one size: kept from its second frame on.
    EXPECT_GE(HeapKeptBy([&] { Draw(); }), copy);
    // Not drawn for long enough: let go.
    o.SetActive(false);
    EXPECT_LE(HeapKeptBy([&] {
                  for (int frame = 0; frame < 300; ++frame) Draw();
              }),
              -copy);
    o.SetActive(true);
    EXPECT_GE(HeapKeptBy([&] {
                  Draw();
                  Draw();
              }),
              copy);
    EXPECT_LE(HeapKeptBy([&] { drawer.Release(); }), -copy);
}

// A game's background on a canvas in front of the camera lies behind its reels (sprites of a
// later sorting layer), while a canvas over the screen covers them; the bundle's template
// says which canvas is which.
TEST_F(Frames, ABackCanvasInFrontOfTheCameraIsDrawnBehindTheReels)
{
    const char* slots = R"({"name":"Slots","children":[
        {"name":"Camera","components":[{"type":"Camera",
            "fields":{"main":true,"orthographicSize":1,"backgroundColor":[0,0,0,1]}}]},
        {"name":"Canvas_Back","components":[{"type":"Canvas",
            "fields":{"renderMode":"ScreenSpaceCamera","planeDistance":10,"sortingLayer":"Background"}}],
         "children":[{"name":"Image_Background","components":[{"type":"RectTransform","fields":{"size":[200,100]}},
            {"type":"Image","fields":{"color":[1,0,0,1]}}]}]},
        {"name":"Reel","components":[{"type":"SpriteRenderer","fields":{"color":[0,0,1,1]}}]},
        {"name":"Canvas_Front","components":[{"type":"Canvas"}],
         "children":[{"name":"Spin","position":[60,0,0],"components":[
            {"type":"RectTransform","fields":{"size":[40,40]}},{"type":"Image","fields":{"color":[0,1,0,1]}}]}]}]})";
    AssetBundleWriter writer;
    writer.AddAsset("prefabs/gameplay/slots.json", AssetType::Template, std::string_view(slots));
    auto bytes = writer.Build();
    ASSERT_TRUE(bytes.Ok());
    auto loaded = AssetBundle::LoadFromMemory(bytes.Value(), engine.Templates());
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    const SceneObject* prototype = loaded.Value()->LoadTemplate("slots");
    ASSERT_NE(prototype, nullptr);
    SceneObject& game = engine.Scenes().Instantiate(*prototype);

    const auto* back = game.GetTransform().Find("Canvas_Back")->GetSceneObject().GetComponent<::Engine::Canvas>();
    EXPECT_EQ(back->renderMode, CanvasRenderMode::ScreenSpaceCamera);
    EXPECT_EQ(back->planeDistance, 10.0f);
    EXPECT_EQ(back->sortingLayerName, "Background");
    const auto* front = game.GetTransform().Find("Canvas_Front")->GetSceneObject().GetComponent<::Engine::Canvas>();
    EXPECT_EQ(front->renderMode, CanvasRenderMode::ScreenSpaceOverlay); // where the template names none

    auto* reel = game.GetTransform().Find("Reel")->GetSceneObject().GetComponent<SpriteRenderer>();
    reel->SetSprite(WhiteSprite("Reel", {100.0f, 100.0f})); // a unit: 50 px
    const PixelImage frame = Draw();
    // The reel (75 to 125 across) over the background, the
    // background beside it, the front canvas's button (140 to 180) over both.
    EXPECT_EQ(Hue(At(frame, 80, 68)), 'b') << At(frame, 80, 68);
    EXPECT_EQ(Hue(At(frame, 10, 85)), 'r') << At(frame, 10, 85);
    EXPECT_EQ(Hue(At(frame, 143, 67)), 'g') << At(frame, 143, 67);

    const auto bad = engine.Templates().LoadObject(
        R"({"name":"C","components":[{"type":"Canvas","fields":{"renderMode":"Sideways"}}]})", "c.json");
    ASSERT_FALSE(bad.Ok());
    EXPECT_NE(bad.ErrorMessage().find("renderMode must be one of ScreenSpaceOverlay"), std::string::npos)
        << bad.ErrorMessage();
}

// Where each render mode puts a full-screen red canvas against a blue sprite in the default
// layer at order 0: its sorting layer and order count in front of the camera and in the world,
// never over the screen; without a camera every canvas is over the screen.
TEST_F(Frames, ACanvasIsSortedWithTheSpritesUnlessItIsOverTheScreen)
{
    struct Case {
        const char* what;
        CanvasRenderMode mode;
        const char* layer;
        int order;
        char both; // the hue where both are
    };
    const Case cases[] = {
        {"over the screen, in a layer behind", CanvasRenderMode::ScreenSpaceOverlay, "Background", -5, 'r'},
        {"in front of the camera, a layer behind", CanvasRenderMode::ScreenSpaceCamera, "Background", 5, 'b'},
        {"in front of the camera, a layer in front", CanvasRenderMode::ScreenSpaceCamera, "Foreground", -5, 'r'},
        {"in front of the camera, a lower order", CanvasRenderMode::ScreenSpaceCamera, "Default", -1, 'b'},
        {"in front of the camera, a higher order", CanvasRenderMode::ScreenSpaceCamera, "Default", 1, 'r'},
        {"in the world, a layer behind", CanvasRenderMode::WorldSpace, "Background", 0, 'b'},
        {"in the world, a layer in front", CanvasRenderMode::WorldSpace, "Foreground", 0, 'r'},
    };
    Camera& camera = MainCamera();
    camera.backgroundColor = {0, 0, 0, 1};
    SceneObject& canvasObject = Canvas("Canvas", 0);
    canvasObject.AddComponent<RectTransform>();
    auto& canvas = *canvasObject.GetComponent<::Engine::Canvas>();
    // 200 x 100: the whole screen over it, and more than the camera's 4 x 2 units in the world.
    Box(canvasObject, "Wide", {0, 0}, {200, 100}, RED);
    SceneObject& reel = scene->CreateRoot("Reel");
    auto& sprite = reel.AddComponent<SpriteRenderer>();
    sprite.SetSprite(WhiteSprite("Reel", {100.0f, 100.0f}));
    sprite.color = BLUE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        canvas.renderMode = c.mode;
        canvas.sortingLayerName = c.layer;
        canvas.sortingOrder = c.order;
        canvasObject.GetTransform().SetPosition({0, 0, 0});
        canvasObject.GetTransform().SetLocalScale({1, 1, 1});
        const PixelImage frame = Draw();
        // Where both are (the sprite is 75 to 125 across), and
        // beside the sprite.
        EXPECT_EQ(Hue(At(frame, 80, 68)), c.both) << At(frame, 80, 68);
        EXPECT_EQ(Hue(At(frame, 10, 85)), 'r') << At(frame, 10, 85);
    }
    // Without a camera, nothing of the world shows and the canvas is over the screen.
    camera.GetSceneObject().SetActive(false);
    canvas.renderMode = CanvasRenderMode::ScreenSpaceCamera;
    canvas.sortingLayerName = "Background";
    EXPECT_EQ(Hue(At(Draw(), 80, 68)), 'r');
}

// The inked pixels of a frame (any channel above 128), in screen coordinates (origin bottom
// left): left, bottom, right, top; left > right where nothing is inked.
std::tuple<int, int, int, int> Ink(const PixelImage& frame)
{
    int left = frame.width, bottom = frame.height, right = -1, top = -1;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const Rgb c = At(frame, x, y);
            if (std::max({c.r, c.g, c.b}) <= 128) continue;
            left = std::min(left, x), right = std::max(right, x);
            bottom = std::min(bottom, y), top = std::max(top, y);
        }
    }
    return {left, bottom, right, top};
}

// A text mesh's line is its font size (0: the font's own) x its character size / 10 units
// high, and its anchor's point of the text sits on its position: here the screen's centre,
// (100, 50), at 50 px a unit.
TEST_F(Frames, ATextMeshTakesItsSizeAndAnchorAsAuthored)
{
    struct Case {
        const char* what;
        int fontSize;
        float characterSize;
        const char* anchor;
        int linePixels; // fontSize x characterSize / 10 x 50
        char across;    // where the ink lies across the point: 'r' right of it, 'l' left, 'c' on it
        char up;        // 'b' below it, 'a' above, 'c' on it
    };
    const Case cases[] = {
        {"the font's own size, from the upper left", 0, 0.5f, "UpperLeft", 40, 'r', 'b'},
        {"an authored size, from the upper left", 40, 0.1f, "UpperLeft", 20, 'r', 'b'},
        {"from the lower right", 40, 0.2f, "LowerRight", 40, 'l', 'a'},
        {"from the middle", 40, 0.2f, "MiddleCenter", 40, 'c', 'c'},
    };
    MainCamera().backgroundColor = {0, 0, 0, 1};
    auto& mesh = scene->CreateRoot("Number").AddComponent<TextMesh>();
    mesh.text = "H";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mesh.fontSize = c.fontSize;
        mesh.characterSize = c.characterSize;
        mesh.anchor = c.anchor;
        const auto [left, bottom, right, top] = Ink(Draw());
        ASSERT_LE(left, right);
        // A capital of the font is 0.73 of its size high.
        EXPECT_NEAR(top - bottom + 1, 0.73 * c.linePixels, 2.0);
        const int middleX = (left + right) / 2, middleY = (bottom + top) / 2;
        const int quarter = c.linePixels / 4, half = c.linePixels / 2;
        const bool across = c.across == 'r'   ? left >= 100 && left <= 100 + quarter
                            : c.across == 'l' ? right < 100 && right >= 100 - quarter
                                              : std::abs(middleX - 100) <= 2;
        const bool up = c.up == 'b'   ? top < 50 && top >= 50 - half
                        : c.up == 'a' ? bottom >= 50 && bottom <= 50 + half
                                      : std::abs(middleY - 50) <= c.linePixels / 5;
        EXPECT_TRUE(across && up) << "ink " << left << ", " << bottom << " to " << right << ", " << top;
    }
    const auto bad = engine.Templates().LoadObject(
        R"({"name":"T","components":[{"type":"TextMesh","fields":{"anchor":"Centre"}}]})", "t.json");
    EXPECT_FALSE(bad.Ok());
}

// A text given the width the layout measures it at is drawn in that width on one line, and a
// text that best fit sizes to a box wraps there as the drawing does: its lines stay inside it.
TEST_F(Frames, ATextAtItsPreferredWidthIsDrawnOnOneLineThatFillsIt)
{
    struct Case {
        const char* text;
        int fontSize;
    };
    const Case cases[] = {
        {"Welcome! New games every week.", 32},
        {"<b>Bonus weekend</b>: double entries on every wheel!", 24},
        {"Jackpot 10000.00 <size=40>WON</size> today", 20},
        {"Wide words: WWW MMM mmm", 28},
    };
    engine.GetPlatform().GetScreen().SetSize(1200, 100);
    SceneObject& canvas = Canvas("Canvas", 0);
    SceneObject& label = canvas.CreateChild("Line");
    auto& rect = label.AddComponent<RectTransform>();
    rect.pivot = {0.0f, 0.5f};
    label.GetTransform().SetLocalPosition({-600.0f, 0.0f, 0.0f});
    Text& text = label.AddComponent<Text>();
    text.alignment = "MiddleLeft";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        text.text = c.text;
        text.fontSize = c.fontSize;
        const float width = text.PreferredWidth();
        rect.sizeDelta = {width, 100.0f};
        const auto [left, top, right, bottom] = Ink(Draw());
        ASSERT_LE(left, right);
        EXPECT_LT(bottom - top + 1, 60) << "one line, not two";
        EXPECT_LE(right, static_cast<int>(width) + 1);
        EXPECT_GE(right, static_cast<int>(width) - c.fontSize / 2) << "the line fills its measured width";
    }
    // Best fit in a box that holds two lines at the largest size: both lines inside the box.
    text.text = "CLEAR CARDS";
    text.fontSize = 40;
    text.resizeTextForBestFit = true;
    text.resizeTextMinSize = 10;
    text.resizeTextMaxSize = 40;
    rect.sizeDelta = {140.0f, 80.0f};
    const auto [left, top, right, bottom] = Ink(Draw());
    EXPECT_GT(text.DrawnFontSize(), 20) << "wrapped rather than shrunk to one line";
    EXPECT_LE(right, 141);
    EXPECT_GE(top, 10);
    EXPECT_LE(bottom, 90);
    EXPECT_GT(bottom - top, text.DrawnFontSize()) << "two lines";
}

// Images, texts and masks of a canvas turn with their transforms, about their pivots, and a
// turned item is culled by where it turns to. A quarter turn (90 degrees, counterclockwise)
// of the quarters picture puts its red top left at the bottom left.
TEST_F(Frames, CanvasItemsAreDrawnTurnedAsTheirTransformsSay)
{
    std::shared_ptr<const SpriteImage> owner;
    SceneObject& canvas = Canvas("Canvas", 0);
    Box(canvas, "Ground", {0, 0}, {200, 100}, {0, 0, 0, 1});
    const auto turn = [](Image& image, float degrees) { image.GetTransform().SetLocalEulerAngles({0, 0, degrees}); };
    const auto lone = [&](Image& shown) {
        for (std::size_t i = 1; i < canvas.ChildCount(); ++i) canvas.Child(i)->SetActive(false);
        shown.GetSceneObject().SetActive(true);
    };

    // The picture, 40 x 40 at the centre (100, 50).
    Image& picture = Box(canvas, "Picture", {0, 0}, {40, 40}, {1, 1, 1, 1});
    picture.SetSprite(SpriteOf(owner, QuartersPng(40, 40), {40, 40}));
    turn(picture, 90);
    lone(picture);
    PixelImage frame = Draw();
    EXPECT_EQ(At(frame, 90, 60), (Rgb{0, 255, 0}));      // top left: what was top right
    EXPECT_EQ(At(frame, 90, 40), (Rgb{255, 0, 0}));      // bottom left: what was top left
    EXPECT_EQ(At(frame, 110, 40), (Rgb{0, 0, 255}));     // bottom right: what was bottom left
    EXPECT_EQ(At(frame, 110, 60), (Rgb{255, 255, 255})); // top right: what was bottom right

    // A bar 60 wide and 10 high stands 10 wide and 60 high.
    Image& bar = Box(canvas, "Bar", {0, 0}, {60, 10}, RED);
    turn(bar, 90);
    lone(bar);
    frame = Draw();
    EXPECT_EQ(Hue(At(frame, 100, 75)), 'r');
    EXPECT_EQ(At(frame, 125, 50), (Rgb{0, 0, 0}));

    // A text of a line stands on end.
    SceneObject& label = Label(canvas, "Label", {0, 0}, {100, 30}, "WWWW", 20).GetSceneObject();
    label.GetTransform().SetLocalEulerAngles({0, 0, 90});
    for (std::size_t i = 1; i < canvas.ChildCount(); ++i) canvas.Child(i)->SetActive(false);
    label.SetActive(true);
    {
        const auto [left, bottom, right, top] = Ink(Draw());
        EXPECT_GT(top - bottom, 2 * (right - left)) << left << ", " << bottom << " to " << right << ", " << top;
    }
    label.SetActive(false);

    // A square mask turned by 45 degrees clips to its diamond: 42 px from the centre along the
    // axes, not to the square's corners.
    Image& window = Box(canvas, "Window", {0, 0}, {60, 60}, BLUE);
    window.GetSceneObject().AddComponent<Mask>().showMaskGraphic = false;
    Image& inside = Box(window.GetSceneObject(), "Inside", {0, 0}, {200, 100}, RED);
    inside.GetSceneObject().AddComponent<Text>();
    turn(window, 45);
    lone(window);
    frame = Draw();
    EXPECT_EQ(Hue(At(frame, 100, 50)), 'r');
    EXPECT_EQ(Hue(At(frame, 138, 50)), 'r');       // past the square's side, inside the diamond
    EXPECT_EQ(At(frame, 127, 77), (Rgb{0, 0, 0})); // the square's corner, outside the diamond
    window.GetSceneObject().SetActive(false);

    // Under an opaque cover 40 x 20 drawn after it, a bar 36 x 8 hides while upright, and turned
    // on end shows above and below the cover.
    Image& under = Box(canvas, "Under", {0, 0}, {36, 8}, RED);
    under.GetSceneObject().AddComponent<Text>();
    Image& cover = Box(canvas, "Cover", {0, 0}, {40, 20}, BLUE);
    cover.GetSceneObject().AddComponent<Text>();
    turn(under, 90);
    lone(under);
    cover.GetSceneObject().SetActive(true);
    frame = Draw();
    EXPECT_EQ(Hue(At(frame, 100, 50)), 'b');
    EXPECT_EQ(Hue(At(frame, 100, 65)), 'r');
    EXPECT_EQ(Hue(At(frame, 100, 35)), 'r');
}

// A line is a band as wide as its width (units, from its start's to its end's), coloured from
// its start's colour to its end's, drawn in its sorting order among the sprites; at 50 px a
// unit, a line along the screen's middle from x = -1.5 to 1.5 units (25 to 175 px).
TEST_F(Frames, ALineIsDrawnAtItsWidthInItsColoursAndOrder)
{
    MainCamera().backgroundColor = {0, 0, 0, 1};
    auto& line = scene->CreateRoot("Line").AddComponent<LineRenderer>();
    line.positions = {{-1.5f, 0, 0}, {1.5f, 0, 0}};
    line.startWidth = line.endWidth = 0.4f; // 20 px
    line.startColor = line.endColor = RED;
    PixelImage frame = Draw();
    EXPECT_EQ(Hue(At(frame, 100, 57)), 'r');
    EXPECT_EQ(At(frame, 100, 63), (Rgb{0, 0, 0}));

    line.endWidth = 0.1f; // 5 px at the end
    line.endColor = BLUE;
    frame = Draw();
    const Rgb start = At(frame, 30, 56), end = At(frame, 170, 50);
    EXPECT_TRUE(start.r > 200 && start.b < 40) << start;
    EXPECT_TRUE(end.b > 200 && end.r < 40) << end;
    EXPECT_EQ(At(frame, 170, 56), (Rgb{0, 0, 0}));

    // A sprite of order 1 (75 to 125 across) over the line of order 0, under one of order 2.
    line.endWidth = 0.4f;
    line.endColor = RED;
    auto& sprite = scene->CreateRoot("Box").AddComponent<SpriteRenderer>();
    sprite.SetSprite(WhiteSprite("Box", {100.0f, 100.0f}));
    sprite.color = BLUE;
    sprite.sortingOrder = 1;
    EXPECT_EQ(Hue(At(Draw(), 78, 52)), 'b');
    line.sortingOrder = 2;
    EXPECT_EQ(Hue(At(Draw(), 78, 52)), 'r');
}

// A text of one word of 200 KB, as a server's answer may give, is never drawn as one picture:
// it is broken at its box between its characters (said once), and only the parts that the
// screen shows get pictures, each no wider than the box (or than a line may be drawn).
TEST_F(Frames, AWordWiderThanItsBoxIsBrokenAndOnlyWhatShowsIsDrawn)
{
    struct Case {
        const char* what;
        Vector2 box;
        bool world; // a text mesh, in its box as wide as no line needs
        int widest; // of a word's picture, pixels
    };
    const Case cases[] = {
        {"in a popup's box", {180, 60}, false, 180 + 20},
        {"in a box far wider than the screen", {100000, 60}, false, 4096 + 20},
        {"in the world", {}, true, 4096 + 20},
    };
    MainCamera().backgroundColor = {0, 0, 0, 1};
    char last = 'a';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Another text each time: each is said once.
        std::string word(200'000, 'W');
        word.back() = last++;
        SceneObject& canvas = c.world ? scene->CreateRoot("World") : Canvas("Canvas", 0);
        if (c.world) {
            auto& mesh = canvas.AddComponent<TextMesh>();
            mesh.text = word;
            mesh.fontSize = 40;
            mesh.characterSize = 0.2f;
            mesh.anchor = "MiddleCenter";
        } else {
            Label(canvas, "Message", {0, 0}, c.box, word, 20);
        }
        LogCapture log;
        PixelImage frame;
        const std::ptrdiff_t pictures = SdlHeapKeptBy([&] {
            for (int i = 0; i < 3; ++i) frame = Draw();
        });
        EXPECT_EQ(LogCount(log, LogLevel::Warning), 1) << LogText(log);
        EXPECT_TRUE(LogContains(log, "200000 characters", LogLevel::Warning)) << LogText(log);
        EXPECT_EQ(LogCount(log, LogLevel::Error), 0) << LogText(log);
        // A screenful of lines at most, each picture no wider than its line may be (beside the
        // frame's own surface, made by the first draw).
        EXPECT_LE(pictures, 12 * c.widest * 60 * 4 + 2 * 200 * 100 * 4);
        // The screen shows the word's characters, left and right in the box.
        const auto [left, bottom, right, top] = Ink(frame);
        EXPECT_LE(left, c.box.x >= 200 || c.world ? 2 : 100 - 90 + 4);
        EXPECT_GE(right, c.box.x >= 200 || c.world ? 197 : 100 + 90 - 4);
        Destroy(canvas);
        engine.Step(0.0f);
        Draw();
    }
}

// A server's message of 2 MB in a popup's box of 180 x 40 (the screen's middle, 20 px from its
// top and bottom edges) keeps to its box: its lines stop at the box's height, the layout holding
// those lines alone. A run of blanks, 2 MB of them, lays out as the one blank it widens.
TEST_F(Frames, AServersLongMessageKeepsToItsBox)
{
    struct Case {
        const char* what;
        std::string text;
        std::size_t words; // placed, at most
    };
    std::string message;
    while (message.size() < 2'000'000) message += "word ";
    const Case cases[] = {
        {"words", message, 2 * 4},
        {"one word", std::string(2'000'000, 'W'), 2},
        {"blanks", "A" + std::string(2'000'000, ' ') + "B", 2},
    };
    MainCamera().backgroundColor = {0, 0, 0, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& canvas = Canvas("Canvas", 0);
        Text& label = Label(canvas, "Message", {0, 0}, {180, 40}, "", 16);
        label.alignment = "UpperLeft";
        engine.Ui().UpdateCanvases();
        FrameDrawer fresh(engine.Scenes(), engine.Render());
        ASSERT_TRUE(fresh.Draw()); // the frame's own pictures, before the message
        label.text = c.text;
        engine.Ui().UpdateCanvases();
        std::ptrdiff_t pictures = 0;
        const std::ptrdiff_t kept = HeapKeptBy([&] { pictures = SdlHeapKeptBy([&] { EXPECT_TRUE(fresh.Draw()); }); });
        const auto [left, bottom, right, top] = Ink(fresh.Pixels());
        ASSERT_LE(left, right);
        EXPECT_GE(bottom, 20) << "no line below the box";
        EXPECT_LE(top, 80);
        // The layout, known by the label's stamp, holds no copy of the message and its lines
        // alone (a few words, where all of them would take megabytes); their pictures are
        // as wide as the box at most.
        EXPECT_LT(kept, static_cast<std::ptrdiff_t>(256 * 1024 + c.words * 1024));
        EXPECT_LE(pictures, std::ptrdiff_t{2} * 200 * 40 * 4);
        Destroy(canvas);
        engine.Step(0.0f);
    }
}

// A long label's layout, known by its stamp, goes when its characters change (to as many
// others) and comes back when they are the first ones again.
TEST_F(Frames, ALongLabelIsLaidOutAgainWhenItsTextChanges)
{
    MainCamera().backgroundColor = {0, 0, 0, 1};
    const std::string wide(2'000'000, 'W');
    const std::string narrow = "I" + std::string(wide.size() - 1, ' ');
    SceneObject& canvas = Canvas("Canvas", 0);
    // First as many blanks, drawn before the heap is read: the frame's own pictures, the label's
    // characters and the frame's list of the texts it drew each hold their room already.
    Text& text = Label(canvas, "Message", {0, 0}, {180, 40}, std::string(wide.size(), ' '), 16);
    text.alignment = "UpperLeft";
    engine.Ui().UpdateCanvases();
    FrameDrawer fresh(engine.Scenes(), engine.Render());
    ASSERT_TRUE(fresh.Draw());
    const auto rightOfInk = [&](const std::string& characters) {
        text.text = characters;
        engine.Ui().UpdateCanvases();
        EXPECT_TRUE(fresh.Draw());
        const auto [left, bottom, right, top] = Ink(fresh.Pixels());
        return right;
    };
    int wideRight = 0, narrowRight = 0;
    const std::ptrdiff_t kept = HeapKeptBy([&] {
        wideRight = rightOfInk(wide);
        narrowRight = rightOfInk(narrow);
    });
    EXPECT_GT(wideRight, narrowRight + 50);
    EXPECT_EQ(rightOfInk(wide), wideRight);
    // Neither layout keeps a copy of its 2 MB of characters.
    EXPECT_LT(kept, 256 * 1024);
    Destroy(canvas);
    engine.Step(0.0f);
}

// Across, a text's lines wrap at its box or run on past it (cut at the widest a line is drawn);
// down, they stop at its height or run on past it (to the highest a text is laid out).
TEST_F(Frames, ATextsOverflowSaysWhereItsLinesGo)
{
    struct Case {
        HorizontalOverflow across;
        VerticalOverflow down;
        bool pastTheBottom, pastTheRight;
        std::size_t words; // placed, at most
    };
    const Case cases[] = {
        {HorizontalOverflow::Wrap, VerticalOverflow::Truncate, false, false, 2 * 4},
        {HorizontalOverflow::Wrap, VerticalOverflow::Overflow, true, false, 4096 / 18 * 4},
        {HorizontalOverflow::Overflow, VerticalOverflow::Truncate, false, true, 2 * (4096 / 40 + 1)},
        {HorizontalOverflow::Overflow, VerticalOverflow::Overflow, true, true, 4096 / 18 * (4096 / 40 + 1)},
    };
    std::string message;
    while (message.size() < 2'000'000) message += message.size() % 1000 == 0 ? "word\n" : "word ";
    MainCamera().backgroundColor = {0, 0, 0, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.across) * 2 + static_cast<int>(c.down));
        SceneObject& canvas = Canvas("Canvas", 0);
        Text& text = Label(canvas, "Message", {0, 0}, {180, 40}, message, 16);
        text.alignment = "UpperLeft";
        text.horizontalOverflow = c.across;
        text.verticalOverflow = c.down;
        LogCapture log;
        engine.Ui().UpdateCanvases();
        FrameDrawer fresh(engine.Scenes(), engine.Render());
        const std::ptrdiff_t kept = HeapKeptBy([&] { ASSERT_TRUE(fresh.Draw()); });
        const auto [left, bottom, right, top] = Ink(fresh.Pixels());
        ASSERT_LE(left, right);
        EXPECT_EQ(bottom < 20, c.pastTheBottom);
        EXPECT_EQ(right > 190, c.pastTheRight);
        // The layout holds the words its lines place (a placed word's room at most a few hundred
        // bytes), where all of them would take tens of megabytes.
        EXPECT_LT(kept, static_cast<std::ptrdiff_t>(256 * 1024 + c.words * 256));
        EXPECT_EQ(LogCount(log, LogLevel::Error), 0) << LogText(log);
        Destroy(canvas);
        engine.Step(0.0f);
    }
    const auto bad = engine.Templates().LoadObject(
        R"({"name":"T","components":[{"type":"Text","fields":{"verticalOverflow":"Wrap"}}]})", "t.json");
    EXPECT_FALSE(bad.Ok());
}

// A popup that grows from nothing holds its texts at a scale of 0 in its first frame, and a
// panel may fold flat one way: such a text shows nothing, is no text of the frame and says
// nothing of its words being wider than its box.
TEST_F(Frames, ATextScaledToNothingShowsNothingAndSaysNothing)
{
    MainCamera().backgroundColor = {0, 0, 0, 1};
    const PixelImage empty = Draw();
    for (const Vector3 scale : {Vector3{0, 0, 1}, Vector3{0, 1, 1}, Vector3{1, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << "scaled " << scale.x << " by " << scale.y);
        SceneObject& canvas = Canvas("Canvas", 0);
        SceneObject& popup = canvas.CreateChild("Container");
        popup.AddComponent<RectTransform>().sizeDelta = {180, 80};
        popup.GetTransform().SetLocalScale(scale);
        Label(popup, "Text_Title", {0, 20}, {160, 30}, "FREE GAMES WON", 20);
        Label(popup, "Text_Amount", {0, -20}, {160, 30}, "20", 20);
        LogCapture log;
        const PixelImage frame = Draw();
        EXPECT_EQ(LogCount(log, LogLevel::Warning), 0) << LogText(log);
        EXPECT_EQ(Ink(frame), Ink(empty));
        // Grown to its size, the popup shows its texts.
        popup.GetTransform().SetLocalScale({1, 1, 1});
        EXPECT_NE(Ink(Draw()), Ink(empty));
        EXPECT_EQ(LogCount(log, LogLevel::Warning), 0) << LogText(log);
        Destroy(canvas);
        engine.Step(0.0f);
    }
}

// A key's tint is multiplied into its graphics' colours as they are drawn: a key that takes
// no input shows 0.78 grey at half alpha.
TEST_F(Frames, AKeyThatTakesNoInputIsDrawnTinted)
{
    SceneObject& canvas = Canvas("Canvas", 0);
    Image& key = Box(canvas, "Button_Spin", {0, 0}, {100, 50}, {1, 1, 1, 1});
    Button& button = key.GetSceneObject().AddComponent<Button>();
    engine.Step(0.016f);
    EXPECT_EQ(At(Draw(), 60, 30), (Rgb{255, 255, 255}));
    button.SetInteractable(false);
    engine.Step(0.2f);
    EXPECT_EQ(At(Draw(), 60, 30), (Rgb{100, 100, 100})); // 200 at half alpha over black
}

// Where no picture shows, the colour does: an image without a sprite is a rectangle of its
// colour (its share of it where it is filled), written over by nothing; an image whose sprite
// has no picture shows the same, said once however often it is drawn; a sprite renderer
// without a sprite, or with one that has no picture, draws nothing.
TEST_F(Frames, WhereNoPictureShowsTheColourDoes)
{
    const Rgb sky{0, 128, 255};
    const Rgb none{0, 0, 0};
    const auto whole = [&](int, int) { return true; };
    struct Case {
        const char* name;
        std::function<void(SceneObject& canvas)> make;
        std::function<bool(int x, int y)> coloured; // where the 100 x 50 box at the centre shows `sky`
        const char* said = nullptr;                 // the warning, once
    };
    const Case cases[] = {
        {"an image without a sprite",
         [&](SceneObject& canvas) {
             Box(canvas, "Image_Veil", {0, 0}, {100, 50}, {0, 0.5f, 1, 1});
         },
         whole},
        {"an image whose sprite has no picture",
         [&](SceneObject& canvas) {
             Box(canvas, "Image_Dot", {0, 0}, {100, 50}, {0, 0.5f, 1, 1})
                 .SetSprite(engine.Render().SpriteByName("dot_on"));
         },
         whole, "dot_on"},
        {"filled from the right by half",
         [&](SceneObject& canvas) {
             Image& image = Box(canvas, "Image_Bar", {0, 0}, {100, 50}, {0, 0.5f, 1, 1});
             image.type = ImageType::Filled;
             image.fillMethod = FillMethod::Horizontal;
             image.fillOrigin = 1;
             image.SetFillAmount(0.5f);
         },
         [](int x, int) { return x >= 100; }},
        {"a quarter swept clockwise from the top",
         [&](SceneObject& canvas) {
             Image& image = Box(canvas, "Image_Timer", {0, 0}, {100, 50}, {0, 0.5f, 1, 1});
             image.type = ImageType::Filled;
             image.fillMethod = FillMethod::Radial360;
             image.fillOrigin = 2;
             image.SetFillAmount(0.25f);
         },
         [](int x, int y) { return x >= 100 && y >= 50; }},
        {"sprite renderers without a picture to show",
         [&](SceneObject&) {
             MainCamera().backgroundColor = {0, 0, 0, 1};
             scene->CreateRoot("Fish").AddComponent<SpriteRenderer>().color = {0, 0.5f, 1, 1};
             auto& named = scene->CreateRoot("Shell").AddComponent<SpriteRenderer>();
             named.SetSprite(std::make_shared<Sprite>("shell", Vector2{100.0f, 100.0f}));
             named.color = {0, 0.5f, 1, 1};
         },
         [](int, int) { return false; }, "shell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& canvas = Canvas("Canvas", 0);
        c.make(canvas);
        LogCapture log;
        Draw();
        drawer.Release();
        const PixelImage frame = Draw();
        EXPECT_EQ(LogCount(log, LogLevel::Warning), c.said ? 1 : 0) << LogText(log);
        if (c.said) {
            EXPECT_TRUE(LogContains(log, c.said, LogLevel::Warning)) << LogText(log);
        }
        int wrong = 0;
        for (int y = 27; y < 73; y += 2) {
            for (int x = 52; x < 148; x += 2) {
                if (std::abs(x - 100) < 3 || std::abs(y - 50) < 3) continue; // a share's edges
                const Rgb want = c.coloured(x, y) ? sky : none;
                if (At(frame, x, y) != want && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": " << At(frame, x, y) << " not " << want;
            }
        }
        EXPECT_EQ(wrong, 0);
        while (scene->RootCount() > 0) {
            Destroy(*scene->Root(0));
            engine.Step(0.0f);
        }
    }
}

namespace {

// A bone on the root 0.4 along, turning a quarter counter-clockwise over a second; its slot
// shows the quarters picture `size` units square, centred on the bone.
std::shared_ptr<const SkeletonData> TurningArm(float x, float size)
{
    std::string error;
    const std::string bones =
        R"([ { "name": "root" }, { "name": "arm", "parent": "root", "x": )" + std::to_string(x) + " } ]";
    const std::string attachments = R"([ { "slot": "arm", "name": "quarters", "width": )" + std::to_string(size) +
                                    R"(, "height": )" + std::to_string(size) + " } ]";
    auto data =
        ParseSkeletonData({bones, R"([ { "name": "arm", "bone": "arm", "attachment": "quarters" } ])", attachments, "",
                           R"([ { "name": "turn", "duration": 1, "bones": { "arm": { "rotate": [
                                        { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] } } } ])"},
                          error);
    EXPECT_NE(data, nullptr) << error;
    return data;
}

} // namespace

TEST_F(Frames, ASkeletonsSlotsShowTheirPicturesWhereTheirBonesPutThemInTheWorldAndOnACanvas)
{
    MainCamera();
    std::shared_ptr<const SpriteImage> owner;
    AddLooseSprite(engine.Render(), SpriteOf(owner, QuartersPng(40, 40), {40, 40}));
    struct Case {
        const char* what;
        bool onCanvas;
        float time;
        Vector3 scale;
        int x; // the picture's centre on the screen
        Rgb topLeft, bottomRight;
    };
    // In the world 0.4 units right of the centre at 50 px a unit: the picture's centre at
    // (120, 50), 40 px wide; on the canvas 20 px right of the object at (-70, 0), so at (50, 50).
    // A negative scale of the object mirrors the bone's place and the picture with it.
    const Case cases[] = {
        {"in the world, as drawn", false, 0.0f, {1, 1, 1}, 120, {255, 0, 0}, {255, 255, 255}},
        {"in the world, turned a quarter by its bone", false, 1.0f, {1, 1, 1}, 120, {0, 255, 0}, {0, 0, 255}},
        {"on a canvas, as drawn", true, 0.0f, {1, 1, 1}, 50, {255, 0, 0}, {255, 255, 255}},
        {"on a canvas, turned", true, 1.0f, {1, 1, 1}, 50, {0, 255, 0}, {0, 0, 255}},
        {"mirrored up side down", false, 0.0f, {1, -1, 1}, 120, {0, 0, 255}, {0, 255, 0}},
        {"mirrored left to right, the bone on the left", false, 0.0f, {-1, 1, 1}, 80, {0, 255, 0}, {0, 0, 255}},
        {"mirrored up side down, the bone's quarter turn clockwise",
         false,
         1.0f,
         {1, -1, 1},
         120,
         {255, 0, 0},
         {255, 255, 255}},
        {"on a canvas, mirrored up side down", true, 0.0f, {1, -1, 1}, 50, {0, 0, 255}, {0, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& o = c.onCanvas ? Canvas("Canvas", 0).CreateChild("Avatar") : scene->CreateRoot("Boss");
        if (c.onCanvas) {
            o.AddComponent<RectTransform>().sizeDelta = {40, 40};
            o.GetTransform().SetLocalPosition({-70, 0, 0});
        }
        o.GetTransform().SetLocalScale(c.scale);
        auto& skeleton = o.AddComponent<SkeletonAnimation>();
        skeleton.SetData(c.onCanvas ? TurningArm(20, 40) : TurningArm(0.4f, 0.8f));
        skeleton.GetAnimationState().SetAnimation(0, "turn", false);
        skeleton.Advance(c.time > 0.0f ? c.time : 1e-6f);
        const int x = c.x;
        const PixelImage frame = Draw();
        EXPECT_EQ(At(frame, x - 15, 65), c.topLeft);
        EXPECT_EQ(At(frame, x + 15, 35), c.bottomRight);
        EXPECT_EQ(At(frame, x - 25, 50), (Rgb{0, 0, 0})) << "nothing outside its picture";
        engine.Scenes().DestroyImmediate(c.onCanvas ? o.GetTransform().Parent()->GetSceneObject() : o);
    }
}

// A bone's negative scale, and an attachment's, mirror the picture as they mirror what hangs
// from the bone.
TEST_F(Frames, ANegativeScaleOfABoneOrOfAnAttachmentMirrorsItsPicture)
{
    MainCamera();
    std::shared_ptr<const SpriteImage> owner;
    AddLooseSprite(engine.Render(), SpriteOf(owner, QuartersPng(40, 40), {40, 40}));
    struct Case {
        const char* what;
        const char* boneScales;
        const char* attachmentScales;
        Rgb topLeft, bottomRight;
    };
    const Case cases[] = {
        {"as drawn", "", "", {255, 0, 0}, {255, 255, 255}},
        {"the bone mirrored left to right", R"(, "scaleX": -1)", "", {0, 255, 0}, {0, 0, 255}},
        {"the attachment mirrored up side down", "", R"(, "scaleY": -1)", {0, 0, 255}, {0, 255, 0}},
        {"both: turned half round", R"(, "scaleX": -1)", R"(, "scaleY": -1)", {255, 255, 255}, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto data =
            ParseSkeletonData({std::string(R"([ { "name": "root" }, { "name": "arm", "parent": "root", "x": 0.4)") +
                                   c.boneScales + " } ]",
                               R"([ { "name": "arm", "bone": "arm", "attachment": "quarters" } ])",
                               std::string(R"([ { "slot": "arm", "name": "quarters", "width": 0.8, "height": 0.8)") +
                                   c.attachmentScales + " } ]",
                               "", ""},
                              error);
        ASSERT_NE(data, nullptr) << error;
        SceneObject& o = scene->CreateRoot("Boss");
        o.AddComponent<SkeletonAnimation>().SetData(data);
        const PixelImage frame = Draw();
        EXPECT_EQ(At(frame, 120 - 15, 65), c.topLeft);
        EXPECT_EQ(At(frame, 120 + 15, 35), c.bottomRight);
        engine.Scenes().DestroyImmediate(o);
    }
}

// An attachment whose picture is no sprite draws nothing and is logged once, not each frame;
// the attachments beside it draw.
TEST_F(Frames, AnAttachmentWithoutItsPictureIsLoggedOnceAndTheRestDraws)
{
    MainCamera();
    std::shared_ptr<const SpriteImage> owner;
    AddLooseSprite(engine.Render(), SpriteOf(owner, QuartersPng(40, 40), {40, 40}));
    std::string error;
    const auto data = ParseSkeletonData(
        {R"([ { "name": "root" } ])",
         R"([ { "name": "back", "bone": "root", "attachment": "cape" }, { "name": "front", "bone": "root", "attachment": "quarters" } ])",
         R"([ { "slot": "back", "name": "cape", "picture": "images/avatar/girl_cape", "width": 2, "height": 2 },
              { "slot": "front", "name": "quarters", "width": 0.8, "height": 0.8 } ])",
         "", ""},
        error);
    ASSERT_NE(data, nullptr) << error;
    auto& skeleton = scene->CreateRoot("Avatar").AddComponent<SkeletonAnimation>();
    skeleton.SetData(data);
    LogCapture log;
    PixelImage frame;
    for (int i = 0; i < 3; ++i) frame = Draw();
    EXPECT_EQ(LogCount(log, LogLevel::Error), 1) << LogText(log);
    EXPECT_TRUE(LogContains(log, "attachment 'cape' is not drawn, its picture 'images/avatar/girl_cape' is no sprite",
                            LogLevel::Error))
        << LogText(log);
    EXPECT_EQ(At(frame, 100 - 15, 65), (Rgb{255, 0, 0})) << "the attachment beside it draws";
}
