/*
 * Draws small scenes through a FrameDrawer on a 200 x 100 screen and judges the pixels that come
 * back. The fixture builds an engine with one scene; its helpers hang canvases and coloured boxes
 * in it, and its Draw updates the canvases, draws and hands back the picture. Tests then probe
 * single points whose colour follows from the layout, or compare whole frames: with a second
 * drawer's, with a screenshot's file, or with the frame from before a release. The last test needs
 * no engine and sends a tiny picture through PNG and back.
 */
#include "engine/app/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/draw/FrameDrawer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

using namespace Engine;

namespace {

// Alpha is left out, so two pixels that differ only in it compare equal.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Lets a failed EXPECT_EQ print the colours as numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Which channel alone is lit: 'r', 'g', 'b', or '?'.
char Hue(const Rgb& c)
{
    // Brightness does not count, but the other two channels must be exactly 0: (90, 0, 0) is 'r',
    // while (90, 1, 0) and black are both '?'.
    if (c.r > 0 && c.g == 0 && c.b == 0) return 'r';
    if (c.g > 0 && c.r == 0 && c.b == 0) return 'g';
    if (c.b > 0 && c.r == 0 && c.g == 0) return 'b';
    return '?';
}

// The pixel at a screen point (origin bottom left, as the engine counts).
Rgb At(const PixelImage& image, int x, int y)
{
    // Rows are stored top first with four bytes a pixel, so y is turned over: on a 200 x 100 frame
    // the point (5, 5) lies in row 94 and starts at byte (94 * 200 + 5) * 4 = 75220. The point
    // must lie inside the image.
    const std::size_t i = (static_cast<std::size_t>(image.height - 1 - y) * image.width + x) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

class Frames : public ::testing::Test {
protected:
    Frames()
    {
        // The positions probed in the tests rest on this size: the centre is (100, 50), so a box
        // placed at {-60, 0} is centred on pixel x 40.
        engine.GetPlatform().GetScreen().SetSize(200, 100);
        scene = &engine.Scenes().CreateScene("Frame");
    }

    SceneObject& Canvas(const std::string& name, int order)
    {
        SceneObject& o = scene->CreateRoot(name);
        // Inside the fixture the name Canvas means this function, so the component type needs its
        // full name.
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

    PixelImage Draw()
    {
        // Canvases are updated before the drawer runs, so that changes made since the last frame
        // are in the picture.
        engine.Ui().UpdateCanvases();
        // An EXPECT, since the ASSERT macros return without a value and cannot stand in a function
        // that returns one.
        EXPECT_TRUE(drawer.Draw());
        return drawer.Pixels();
    }

    ::Engine::Runtime engine;
    Scene* scene = nullptr;
    // Built from parts of the engine, so it must stay declared after it: members are built in this
    // order and destroyed in reverse.
    FrameDrawer drawer{engine.Scenes(), engine.Render()};
};

const Color RED{1, 0, 0, 1};
const Color BLUE{0, 0, 1, 1};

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
    // (5, 5) lies on the wide red box alone; the other two points are the centres of the green and
    // the blue box, where no red may be left for Hue to name one channel.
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
    // The window spans x 150 to 170 and y 40 to 60. It clips its children while its own blue stays
    // hidden.
    window.GetSceneObject().AddComponent<Mask>().showMaskGraphic = false;
    // Reaches from y 10 to 90, well beyond the window, so (160, 75) would be red if nothing
    // clipped it.
    Image& inside = Box(window.GetSceneObject(), "Inside", {0, 0}, {80, 80}, RED);
    inside.GetSceneObject().AddComponent<Text>(); // an object with a text of its own is not labelled
    const PixelImage frame = Draw();
    const Rgb ground = At(frame, 5, 5);
    const Rgb half = At(frame, 40, 50);
    // Black at alpha 0.5 leaves half of the blue below it, so 255 would become about 127; the 2
    // allows for rounding.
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
    // The bar covers x 50 to 150 and a quarter of it is 25 pixels from the left: 60 is inside that
    // share, while 90 is past it though still within the bar.
    bar.SetFillAmount(0.25f);
    const PixelImage frame = Draw();
    EXPECT_EQ(Hue(At(frame, 60, 50)), 'r');
    EXPECT_EQ(At(frame, 90, 50), (Rgb{0, 0, 0}));
}

TEST_F(Frames, SpritesDrawThroughTheCameraByLayerAndOrder)
{
    SceneObject& eye = scene->CreateRoot("Camera");
    Camera& camera = eye.AddComponent<Camera>();
    camera.isMain = true;
    camera.orthographicSize = 1.0f; // 100 px high: 50 px a unit
    camera.backgroundColor = {0, 0, 0, 1};
    auto add = [&](const std::string& name, float x, int order, const std::string& layer) {
        SceneObject& o = scene->CreateRoot(name);
        o.GetTransform().SetLocalPosition({x, 0, 0});
        auto& sprite = o.AddComponent<SpriteRenderer>();
        sprite.SetSprite(std::make_shared<Sprite>(name, Vector2{100.0f, 100.0f}));
        sprite.sortingOrder = order;
        sprite.sortingLayerName = layer;
        return &sprite;
    };
    // A sprite of 100 pixels is one unit, 50 pixels on this screen. Top covers x 75 to 125; Under,
    // moved by 0.2 units or 10 pixels, covers 85 to 135, so 130 meets only Under.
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

TEST_F(Frames, RichTextColoursItsRunsAndHidesItsTags)
{
    SceneObject& canvas = Canvas("Canvas", 0);
    SceneObject& label = canvas.CreateChild("Label");
    label.AddComponent<RectTransform>().sizeDelta = {200, 100};
    Text& text = label.AddComponent<Text>();
    text.text = "<color=#FF0000>WWWW</color>";
    text.fontSize = 40;
    text.alignment = "MiddleCenter";
    const PixelImage frame = Draw();
    int red = 0, other = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const Rgb c = At(frame, x, y);
            // Glyph edges blend into the black behind them, so a dark red such as (120, 0, 0)
            // counts as neither.
            if (c.r > 200 && c.g < 40 && c.b < 40)
                ++red;
            else if (c.g > 40 || c.b > 40)
                ++other;
        }
    }
    // A lower bound and not an exact count, as the shapes of the glyphs are the font's.
    EXPECT_GT(red, 100);
    EXPECT_EQ(other, 0);
}

// The drawer keeps pictures of texts and leaves pixels that later opaque images cover to
// them; after each change a frame must still be what a drawer that never drew before makes.
TEST_F(Frames, AfterEachChangeAFrameIsWhatAFreshDrawerDraws)
{
    SceneObject& canvas = Canvas("Canvas", 0);
    Image& ground = Box(canvas, "Ground", {0, 0}, {200, 100}, BLUE);
    // Tile spans x 10 to 90 and Cover 40 to 100, so part of the tile lies under an opaque image,
    // while Shade lets what is beneath it show through.
    Image& tile = Box(canvas, "Tile", {-50, 0}, {80, 60}, {0, 1, 0, 1});
    Image& cover = Box(canvas, "Cover", {-30, 10}, {60, 40}, RED);
    Box(canvas, "Shade", {0, -30}, {200, 20}, {0, 0, 0, 0.5f});
    SceneObject& label = canvas.CreateChild("Label");
    label.AddComponent<RectTransform>().sizeDelta = {120, 60};
    label.GetTransform().SetLocalPosition({40, 0, 0});
    Text& text = label.AddComponent<Text>();
    text.text = "<b>12</b>:00";
    text.fontSize = 20;
    text.alignment = "MiddleCenter";

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes pile up: each is applied to the scene as the one before left it, so their order
    // counts. The tile, for one, goes while the cover is already half seen through.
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
             // Moves the cover from x 40 to 100 over to 130 to 190, so the whole tile lies bare
             // again.
             cover.GetSceneObject().GetTransform().SetLocalPosition({60, 30, 0});
         }},
        {"the cover half seen through",
         [&] {
             // No longer opaque, so the pixels beneath it count again.
             cover.color = {1, 0, 0, 0.5f};
         }},
        {"the tile gone", [&] { tile.GetSceneObject().SetActive(false); }},
        {"the ground gone: the background shows", [&] { ground.GetSceneObject().SetActive(false); }},
        {"the ground back over all of it", [&] { ground.GetSceneObject().SetActive(true); }},
        {"the first text again, after long enough for its pictures to go",
         [&] {
             for (int i = 0; i < 300; ++i) {
                 text.text = std::to_string(i);
                 // Drawn and not only assigned, since the drawer's pictures can only age by
                 // frames.
                 Draw();
             }
             text.text = "<b>12</b>:00";
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        const PixelImage drawn = Draw();
        // Shares the scenes and the render system but has no earlier frame to lean on. It runs
        // after Draw, so the canvases are already up to date.
        FrameDrawer fresh(engine.Scenes(), engine.Render());
        ASSERT_TRUE(fresh.Draw());
        // All 80,000 bytes must match, the alpha that At leaves out among them.
        EXPECT_TRUE(drawn.rgba == fresh.Pixels().rgba);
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
    // A file that cannot be opened reads as an empty string, and two of those would compare equal,
    // so emptiness is ruled out first.
    EXPECT_FALSE(bytes(shot).empty());
    EXPECT_TRUE(bytes(shot) == bytes(written));
    // Taking the screenshot must leave the drawn frame untouched.
    EXPECT_TRUE(drawer.Pixels().rgba == frame.rgba);

    drawer.Release();
    EXPECT_EQ(drawer.Pixels().width, 0);
    EXPECT_TRUE(Draw().rgba == frame.rgba);
    // Success is asserted because the first shot still lies at this path and would match just as
    // well.
    ASSERT_TRUE(drawer.Screenshot(shot));
    EXPECT_TRUE(bytes(shot) == bytes(written));
}

TEST(PixelImages, RoundTripThroughPng)
{
    // Two pixels of unequal channels, so that swapped channels or swapped pixels would show.
    PixelImage image{2, 1, {10, 20, 30, 255, 200, 100, 0, 255}};
    const std::string path = ::testing::TempDir() + "round-trip.png";
    ASSERT_TRUE(SavePng(image, path));
    auto loaded = LoadPng(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.Value().width, 2);
    EXPECT_EQ(loaded.Value().rgba, image.rgba);
    // A path without a file gives a failed result, not an empty picture.
    EXPECT_FALSE(LoadPng(path + ".missing"));
}
