/*
 * Checks the UI widgets by building small scenes, feeding them screen sizes, input or changes from
 * code, and reading back the layout, sprite, tint or click that results. Scenes come either from
 * calls on scene objects or from JSON templates, which go through the same component types.
 * Injected input and new screen sizes are taken up by engine.Step, whose argument is the frame's
 * length in seconds, so a test acts, steps and then expects; an expectation with no step before it
 * shows that the effect is immediate. Tables of cases start each row from fresh objects, while
 * tables of steps run on one scene, each row starting from what the last one left.
 */
#include "UiTestSupport.h"

#include "engine/core/Log.h"
#include "engine/input/testing/Touches.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/render/GlyphWidths.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiTweens.h"
#include "engine/render/testing/LooseSprites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace Engine;
using UiTest::UiFixture;

// The weight blends the logarithms of the two ratios of screen to reference, not the ratios
// themselves: with 2 and 1 at weight 0.5 that gives 2^0.5, about 1.414, where a plain average
// would give 1.5. Weights are held to 0 to 1; otherwise 1.35 would give 2^-0.35, about 0.785.
TEST(CanvasScaler, BlendsWidthAndHeightFitOnALogScale)
{
    struct Case {
        const char* name;
        Vector2 screen;
        float weight;
        float scale;
    };
    // Reference 800 × 600: a 1600 × 600 screen is 2× as wide and 1× as high.
    const Case cases[] = {
        {"weight 0 fits the width", {1600.0f, 600.0f}, 0.0f, 2.0f},
        {"weight 1 fits the height", {1600.0f, 600.0f}, 1.0f, 1.0f},
        {"weight 0.5 is the geometric mean", {1600.0f, 600.0f}, 0.5f, std::sqrt(2.0f)},
        {"a weight above 1 fits the height as 1 does", {1600.0f, 600.0f}, 1.35f, 1.0f},
        {"a negative weight fits the width as 0 does", {1600.0f, 600.0f}, -0.5f, 2.0f},
        {"same aspect: every weight agrees", {1600.0f, 1200.0f}, 0.3436f, 2.0f},
    };
    for (const Case& c : cases) {
        // Every row fails at the same EXPECT line, so the trace is what tells which row it was.
        SCOPED_TRACE(c.name);
        CanvasScaler scaler;
        scaler.referenceResolution = {800.0f, 600.0f};
        scaler.matchWidthOrHeight = c.weight;
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.screen), c.scale, 1e-5f);
    }
}

// Expand keeps the whole reference rectangle on a screen of any aspect; Shrink covers the screen.
TEST(CanvasScaler, ExpandFitsTheReferenceInsideTheScreenAndShrinkCoversIt)
{
    struct Case {
        const char* name;
        Vector2 screen;
        ScreenMatchMode mode;
        float scale;
    };
    // Expand takes the smaller of the two ratios and Shrink the larger. They are 1.21875 and 1 on
    // 2340 × 1080, and 0.533 and 0.711 on 1024 × 768, so the axis that decides changes from one
    // screen to the other.
    const Case cases[] = {
        {"expand on a wider screen fits the height", {2340.0f, 1080.0f}, ScreenMatchMode::Expand, 1.0f},
        {"expand on a narrower screen fits the width", {1024.0f, 768.0f}, ScreenMatchMode::Expand, 1024.0f / 1920.0f},
        {"shrink on a wider screen fits the width", {2340.0f, 1080.0f}, ScreenMatchMode::Shrink, 2340.0f / 1920.0f},
        {"shrink on a narrower screen fits the height", {1024.0f, 768.0f}, ScreenMatchMode::Shrink, 768.0f / 1080.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasScaler scaler;
        scaler.referenceResolution = {1920.0f, 1080.0f};
        // A blend at this weight would give about 1.104 on the wide screen, so a mode that fell
        // back to the weight would show as a wrong scale.
        scaler.matchWidthOrHeight = 0.5f; // not read by either
        scaler.screenMatchMode = c.mode;
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.screen), c.scale, 1e-5f);
    }
}

// The zoom goes into the canvas's transform and its size stays in canvas units: 1600 × 1200 pixels
// at scale 2 leave 800 × 600 units. Both axes have the ratio 2 here, so the scaler's default
// weight makes no difference.
TEST(CanvasScaler, RootCanvasCoversTheScreenAtItsScale)
{
    UiFixture f;
    f.engine.GetPlatform().GetScreen().SetSize(1600, 1200);
    SceneObject& canvas = f.RootCanvas("Canvas");
    CanvasScaler& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.referenceResolution = {800.0f, 600.0f};
    int clicks = 0;
    // 100 canvas units right of centre: 200 pixels at scale 2.
    UiFixture::MakeButton(canvas, "Button", clicks, {100.0f, 0.0f}, {20.0f, 20.0f});
    f.engine.Step(0.016f);
    EXPECT_EQ(canvas.GetTransform().LocalScale(), (Vector3{2.0f, 2.0f, 1.0f}));
    EXPECT_EQ(canvas.GetComponent<RectTransform>()->sizeDelta, (Vector2{800.0f, 600.0f}));
    // Pixels, not canvas units: the screen's centre is (800, 600), and the button spans 980 to
    // 1020 across. With its place left unscaled it would span 890 to 910 and the tap would miss
    // it.
    f.engine.Ui().Tap({1000.0f, 600.0f});
    EXPECT_EQ(clicks, 1);
}

// An anchor is a fraction of the parent, 0 at its left or bottom and 1 at its right or top, while
// positions are measured from the parent's centre. Anchor 0 lies at -400 on a canvas 800 wide and
// at -600 on one 1200 wide, so a rect laid out at -300, 100 units in from it, ends at -500.
TEST(RectAnchors, KeepEachCornersDistanceFromItsAnchorAsTheCanvasChanges)
{
    struct Case {
        const char* name;
        Vector2 min, max;
        Vector2 position, size; // as laid out for the reference 800 × 600
        Vector2 screen;
        // The size changes along an axis only where min and max differ. The bottom bar has x
        // anchors 0 and 1, so its sides follow both edges and 800 becomes 1200; its y anchors are
        // both 0, so it stays 100 high, 50 above the bottom edge at -300.
        Vector2 fittedPosition, fittedSize;
    };
    // Weight 1: the canvas is 600 units high on every screen, 800 wide at 4:3, 1200 at 2:1.
    const Case cases[] = {
        {"the centre: nothing moves",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {-300, 250},
         {100, 50},
         {1200, 600},
         {-300, 250},
         {100, 50}},
        {"the top left corner: follows it",
         {0, 1},
         {0, 1},
         {-300, 250},
         {100, 50},
         {1200, 600},
         {-500, 250},
         {100, 50}},
        {"the right edge on a narrower canvas",
         {1, 0.5f},
         {1, 0.5f},
         {350, 0},
         {100, 50},
         {600, 600},
         {250, 0},
         {100, 50}},
        {"stretched: grows with the canvas", {0, 0}, {1, 1}, {0, 0}, {800, 600}, {1200, 600}, {0, 0}, {1200, 600}},
        {"a bar along the bottom", {0, 0}, {1, 0}, {0, -250}, {800, 100}, {1200, 600}, {0, -250}, {1200, 100}},
        {"a quarter of the way: a quarter of the change",
         {0.25f, 0.5f},
         {0.25f, 0.5f},
         {-200, 0},
         {100, 50},
         {1200, 600},
         {-300, 0},
         {100, 50}},
        {"the reference screen: as laid out",
         {0, 1},
         {0, 1},
         {-300, 250},
         {100, 50},
         {800, 600},
         {-300, 250},
         {100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiFixture f;
        // The screen has its final size before the first step, so the fit cannot come from
        // comparing two frames: it is measured from the canvas at the reference resolution.
        f.engine.GetPlatform().GetScreen().SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        SceneObject& canvas = f.RootCanvas("Canvas");
        CanvasScaler& scaler = canvas.AddComponent<CanvasScaler>();
        scaler.referenceResolution = {800.0f, 600.0f};
        scaler.matchWidthOrHeight = 1.0f;
        SceneObject& child = canvas.CreateChild("Child");
        RectTransform& rect = child.AddComponent<RectTransform>();
        // Size and position go in as laid out for the reference; the step below replaces them with
        // the fitted ones.
        rect.sizeDelta = c.size;
        rect.SetAnchoredPosition(c.position);
        RectAnchors& anchors = child.AddComponent<RectAnchors>();
        anchors.min = c.min;
        anchors.max = c.max;
        f.engine.Step(0.016f);
        EXPECT_NEAR(rect.AnchoredPosition().x, c.fittedPosition.x, 1e-3f);
        EXPECT_NEAR(rect.AnchoredPosition().y, c.fittedPosition.y, 1e-3f);
        EXPECT_NEAR(rect.sizeDelta.x, c.fittedSize.x, 1e-3f);
        EXPECT_NEAR(rect.sizeDelta.y, c.fittedSize.y, 1e-3f);
    }
}

// The key hangs on a corner of the page, and the page itself grows with the canvas, so one step
// has to fit the parent before the child. Fitted first, the key would use the page's old width and
// lag a frame behind.
TEST(RectAnchors, FollowAnAnchoredParentAndKeepWhatWasMovedSinceAcrossResizes)
{
    UiFixture f;
    Screen& screen = f.engine.GetPlatform().GetScreen();
    screen.SetSize(800, 600);
    SceneObject& canvas = f.RootCanvas("Canvas");
    CanvasScaler& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.referenceResolution = {800.0f, 600.0f};
    scaler.matchWidthOrHeight = 1.0f;
    // A page stretched over the canvas, its key in its top right corner.
    SceneObject& page = canvas.CreateChild("Page");
    page.AddComponent<RectTransform>().sizeDelta = {800.0f, 600.0f};
    RectAnchors& stretch = page.AddComponent<RectAnchors>();
    stretch.min = {0.0f, 0.0f};
    stretch.max = {1.0f, 1.0f};
    SceneObject& key = page.CreateChild("Key");
    RectTransform& rect = key.AddComponent<RectTransform>();
    rect.sizeDelta = {100.0f, 50.0f};
    rect.SetAnchoredPosition({350.0f, 275.0f});
    RectAnchors& corner = key.AddComponent<RectAnchors>();
    // Equal anchors make a point, so the key moves but keeps its size. Its centre lies 50 left of
    // the page's right edge at 400 and 25 below its top at 300.
    corner.min = corner.max = {1.0f, 1.0f};
    f.engine.Step(0.016f);
    EXPECT_EQ(rect.AnchoredPosition(), (Vector2{350.0f, 275.0f}));

    screen.SetSize(1200, 600);
    f.engine.Step(0.016f);
    EXPECT_EQ(page.GetComponent<RectTransform>()->sizeDelta, (Vector2{1200.0f, 600.0f}));
    // The page's right edge is now at 600, and 600 - 50 = 550.
    EXPECT_EQ(rect.AnchoredPosition(), (Vector2{550.0f, 275.0f}));
    // Moved 30 units in by the code; the next resize keeps that offset.
    rect.SetAnchoredPosition({520.0f, 275.0f});
    // The key is now 600 - 520 = 80 from the right edge, and a page 1000 wide ends at 500, so it
    // lands at 500 - 80 = 420. Starting again from the first layout would give 450 and lose the
    // move.
    screen.SetSize(1000, 600);
    f.engine.Step(0.016f);
    EXPECT_EQ(rect.AnchoredPosition(), (Vector2{420.0f, 275.0f}));
}

// A template's anchors that are not finite, or whose span or fit would not be (±3.4e38), are
// refused as it is read, said once: the key keeps the centre's anchors and stays on the
// canvas as the screen widens, frame after frame.
TEST(RectAnchors, ATemplatesAnchorsThatAreNotFiniteAreRefusedAsItIsRead)
{
    struct Case {
        const char* anchors;
        bool refused;
        float fittedX; // on the 1200 x 600 screen
    };
    // Equal anchors of 3.4e38 have a span of 0, but multiplied by a canvas 800 wide they overflow
    // a float; ±1e30 is refused although it is finite in itself. The first row shows that ordinary
    // anchors pass: its anchor goes from -400 to -600 and takes the key from 0 to -200.
    const Case cases[] = {
        {R"("min": [0, 1], "max": [0, 1])", false, -200.0f},
        {R"("min": [-3.4e38, 0], "max": [3.4e38, 1])", true, 0.0f},
        {R"("min": [3.4e38, 0.5], "max": [3.4e38, 0.5])", true, 0.0f},
        {R"("min": [-1e30, 0.5], "max": [1e30, 0.5])", true, 0.0f},
        {R"("min": [0, 0], "max": [-1e30, 1])", true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchors);
        UiFixture f;
        Screen& screen = f.engine.GetPlatform().GetScreen();
        // Capturing starts before the load and lasts through all four steps, so the count below
        // would also include a refusal repeated in a later frame.
        LogCapture log;
        auto loaded = f.engine.Templates().LoadObject(
            std::string(R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"},
                {"type": "CanvasScaler", "fields": {"referenceResolution": [800, 600], "matchWidthOrHeight": 1}}],
              "children": [{"name": "Button_Spin", "components": [
                {"type": "RectTransform", "fields": {"size": [100, 50]}},
                {"type": "RectAnchors", "fields": {)") +
                c.anchors + "}}]}]}",
            "hud.json");
        // The load succeeds in the refused rows too: the anchors are logged and dropped, and the
        // rest of the key is kept.
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        SceneObject& canvas = f.engine.Scenes().Place(std::move(loaded).Value());
        const RectTransform& key = *canvas.Child(0)->GetComponent<RectTransform>();
        f.engine.Step(0.016f);
        screen.SetSize(1200, 600);
        // Several frames at one size: a fit that added its change again in each frame would carry
        // the key past -200.
        for (int frame = 0; frame < 3; ++frame) f.engine.Step(0.016f);
        EXPECT_EQ(LogCount(log, LogLevel::Error), c.refused ? 1 : 0) << LogText(log);
        EXPECT_EQ(LogContains(log, "RectAnchors", LogLevel::Error), c.refused) << LogText(log);
        EXPECT_FLOAT_EQ(key.AnchoredPosition().x, c.fittedX);
        EXPECT_FLOAT_EQ(key.AnchoredPosition().y, 0.0f);
        EXPECT_EQ(key.sizeDelta, (Vector2{100.0f, 50.0f}));
    }
}

// The sprite for the key's state is held beside the image's own one, not written over it.
// ActiveSprite gives what is shown and GetSprite what the image was given, so the normal look can
// come back.
TEST(Button, SpriteSwapFollowsThePointer)
{
    UiFixture f;
    // Added by name first, so that FindSprite gives the expectations the very sprites the key
    // should show.
    for (const char* name : {"normal", "lit", "down", "off"}) {
        AddLooseSprite(f.engine.Render(), std::make_shared<Sprite>(name));
    }
    SceneObject* o = f.PlaceTemplate(R"({ "name": "Button", "components": [
        { "type": "RectTransform", "fields": { "size": [100, 100] } }, { "type": "Image", "fields": { "sprite": "normal" } },
        { "type": "Button", "fields": { "transition": "SpriteSwap", "highlightedSprite": "lit", "pressedSprite": "down",
                                        "disabledSprite": "off" } } ] })",
                                     f.RootCanvas("Canvas"));
    // All that follows goes through this pointer, so a template that was not placed has to end the
    // test here.
    ASSERT_NE(o, nullptr);
    Button& button = *o->GetComponent<Button>();
    Image& image = *o->GetComponent<Image>();
    const auto sprite = [&](const char* name) { return f.engine.Render().FindSprite(name); };
    Input& input = f.engine.GetInput();

    EXPECT_EQ(image.ActiveSprite(), sprite("normal"));
    input.InjectPointerPosition(UiFixture::Screen(0, 0));
    f.engine.Step(0.016f);
    EXPECT_EQ(image.ActiveSprite(), sprite("lit"));
    input.InjectMouseButton(0, true);
    f.engine.Step(0.016f);
    EXPECT_EQ(image.ActiveSprite(), sprite("down"));
    input.InjectMouseButton(0, false);
    f.engine.Step(0.016f);
    EXPECT_EQ(image.ActiveSprite(), sprite("lit"));
    // The key reaches 50 units from its centre, so 300 is well outside it.
    input.InjectPointerPosition(UiFixture::Screen(300, 0));
    f.engine.Step(0.016f);
    EXPECT_EQ(image.ActiveSprite(), sprite("normal"));
    // No step follows: switching input off changes the sprite at once, unlike a move of the
    // pointer, which waits for the next frame.
    button.SetInteractable(false);
    EXPECT_EQ(image.ActiveSprite(), sprite("off"));
    EXPECT_EQ(image.GetSprite(), sprite("normal")) << "the image's own sprite is kept";
    button.SetInteractable(true);
    input.InjectPointerPosition(UiFixture::Screen(0, 0));
    f.engine.Step(0.016f);
    EXPECT_EQ(image.ActiveSprite(), sprite("lit")) << "the states' sprites stay with the key";
}

// A key tints by default: its state's colour times its multiplier is multiplied into its
// image's, faded to over 0.1 s of the frame clock: white while normal, 0.96 grey under the
// pointer, 0.78 grey held, 0.78 grey at half alpha while it takes no input (its own flag or a
// canvas group above), white again at once when the key is switched off. A template's colours
// and times are its own.
TEST(Button, AColourTintFollowsTheKeysState)
{
    UiFixture f;
    int clicks = 0;
    SceneObject& canvas = f.RootCanvas("Canvas");
    Button& button = UiFixture::MakeButton(canvas, "Button", clicks);
    Image& image = *button.GetComponent<Image>();
    // Half green shows that the tint is multiplied in and does not replace the image's colour: lit
    // is drawn as 0.5 × 0.96 = 0.48. Alpha stays 1, so the drawn alpha is the tint's own.
    image.color = {1.0f, 0.5f, 1.0f, 1.0f};
    Input& input = f.engine.GetInput();
    // Settles the key in its normal state, so that the first fade starts from white.
    f.engine.Step(0.016f);
    const Color white = Color::White(), lit{0.96f, 0.96f, 0.96f, 1.0f}, held{0.784f, 0.784f, 0.784f, 1.0f};
    const Color off{0.784f, 0.784f, 0.784f, 0.5f};
    struct Step {
        const char* what;
        std::function<void()> act;
        // Length of the single frame run after act. A fade takes 0.1 s, so 0.05 stops it half way,
        // at 0.98 between 1 and 0.96, and another 0.05 finishes it.
        float seconds;
        Color tint;
    };
    // The rows depend on their order. Letting go leads to lit, not white, because the pointer is
    // still over the key; switching input on again leads to white because the pointer has left by
    // then.
    const Step steps[] = {
        {"normal", [] {}, 0.05f, white},
        {"the pointer comes over it: half way", [&] { input.InjectPointerPosition(UiFixture::Screen(0, 0)); }, 0.05f,
         Color::Lerp(white, lit, 0.5f)},
        {"and the rest of the way", [] {}, 0.05f, lit},
        {"held", [&] { input.InjectMouseButton(0, true); }, 0.1f, held},
        {"let go", [&] { input.InjectMouseButton(0, false); }, 0.1f, lit},
        {"the pointer leaves", [&] { input.InjectPointerPosition(UiFixture::Screen(300, 0)); }, 0.1f, white},
        {"its own flag off", [&] { button.SetInteractable(false); }, 0.1f, off},
        {"on again", [&] { button.SetInteractable(true); }, 0.1f, white},
        {"a canvas group above takes no input", [&] { canvas.AddComponent<CanvasGroup>().interactable = false; }, 0.1f,
         off},
        {"the key switched off", [&] { button.SetEnabled(false); }, 0.0f, white},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // The last row's frame lasts 0 s, so no fade can advance in it: white has to come from
        // switching the key off, even though the group above still takes no input.
        f.engine.Step(step.seconds);
        const Color tint = image.TintColor();
        EXPECT_NEAR(tint.r, step.tint.r, 1e-3f);
        EXPECT_NEAR(tint.a, step.tint.a, 1e-3f);
        const Color drawn = image.DrawnColor();
        EXPECT_NEAR(drawn.g, 0.5f * step.tint.g, 1e-3f) << "multiplied into the image's colour";
        EXPECT_NEAR(drawn.a, step.tint.a, 1e-3f);
    }

    // The multiplier applies to alpha as well: [1, 0, 0, 1] times 0.5 gives (0.5, 0, 0, 0.5). With
    // a fade of 0 the tint is in place after a frame of 0 seconds.
    const char* json = R"({ "name": "Key", "components": [
        { "type": "RectTransform", "fields": { "size": [100, 100] } },
        { "type": "Image" },
        { "type": "Button", "fields": { "interactable": false, "disabledColor": [1, 0, 0, 1], "colorMultiplier": 0.5,
                                        "fadeDuration": 0 } } ] })";
    auto loaded = f.engine.Templates().LoadObject(json, "Key.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    SceneObject& key = f.engine.Scenes().Place(std::move(loaded).Value(), &canvas);
    f.engine.Step(0.0f);
    EXPECT_EQ(key.GetComponent<Image>()->TintColor(), (Color{0.5f, 0.0f, 0.0f, 0.5f}));
}

// A key two panels down: its tint and drawn alpha follow the canvas groups above it as their
// switches change, as groups come, go or are switched off, and as the key moves under others.
TEST(Button, AColourTintFollowsTheCanvasGroupsAboveItAsTheyChange)
{
    UiFixture f;
    int clicks = 0;
    SceneObject& canvas = f.RootCanvas("Canvas");
    SceneObject& outer = UiFixture::Panel(canvas, "Outer");
    SceneObject& inner = UiFixture::Panel(outer, "Inner");
    SceneObject& elsewhere = UiFixture::Panel(canvas, "Elsewhere");
    CanvasGroup& outerGroup = outer.AddComponent<CanvasGroup>();
    CanvasGroup& innerGroup = inner.AddComponent<CanvasGroup>();
    CanvasGroup& elsewhereGroup = elsewhere.AddComponent<CanvasGroup>();
    // This group has an alpha of its own, 0.25, so that the drawn alpha tells whether the key
    // follows it or the outer group, which is set to 0.5.
    elsewhereGroup.interactable = false;
    elsewhereGroup.alpha = 0.25f;
    Button& button = UiFixture::MakeButton(inner, "Button", clicks);
    // Without a fade each change is complete after one frame, and the rows can compare settled
    // values.
    button.colors.fadeDuration = 0.0f;
    Image& image = *button.GetComponent<Image>();
    Transform& key = button.GetSceneObject().GetTransform();
    f.engine.Step(0.016f);
    // Alphas of the normal and the disabled tint. Alpha is the channel to compare because the
    // groups' alphas are multiplied into it too.
    const float white = 1.0f, off = 0.5f;
    // Declared outside the table because one row adds the group and the next destroys it; the
    // pointer must not be used after that.
    CanvasGroup* added = nullptr;
    struct Step {
        const char* what;
        std::function<void()> act;
        float tintAlpha;
        float groupsAlpha;
    };
    // A group's interactable picks the tint and its alpha scales what is drawn. With the outer
    // group at 0.5 and taking no input, the key draws at 0.5 × 0.5 = 0.25; under Elsewhere it
    // draws at 0.5 × 0.25 = 0.125. ignoreParentGroups cuts off both effects of the outer group,
    // which gives 1 × 1.
    const Step steps[] = {
        {"as built", [] {}, white, 1.0f},
        {"the outer group's alpha", [&] { outerGroup.alpha = 0.5f; }, white, 0.5f},
        {"the outer group takes no input", [&] { outerGroup.interactable = false; }, off, 0.5f},
        {"the inner group ignores the ones above", [&] { innerGroup.ignoreParentGroups = true; }, white, 1.0f},
        {"it does not any more", [&] { innerGroup.ignoreParentGroups = false; }, off, 0.5f},
        {"the outer group switched off", [&] { outerGroup.SetEnabled(false); }, white, 1.0f},
        {"and on", [&] { outerGroup.SetEnabled(true); }, off, 0.5f},
        {"the outer panel's group takes input again", [&] { outerGroup.interactable = true; }, white, 0.5f},
        {"the key moved under a group that takes none", [&] { key.SetParent(&elsewhere.GetTransform(), false); }, off,
         0.25f},
        {"and back", [&] { key.SetParent(&inner.GetTransform(), false); }, white, 0.5f},
        {"a group on the key itself that takes none",
         [&] {
             added = &button.GetSceneObject().AddComponent<CanvasGroup>();
             added->interactable = false;
         },
         off, 0.5f},
        {"that group destroyed", [&] { Destroy(*added); }, white, 0.5f},
        {"the inner panel moved under the group that takes none",
         [&] { inner.GetTransform().SetParent(&elsewhere.GetTransform(), false); }, off, 0.25f},
        {"that group's panel inactive and active again",
         [&] {
             // Off and on again within one act, so no frame sees the panel inactive; the key must
             // still be under its group afterwards.
             elsewhere.SetActive(false);
             elsewhere.SetActive(true);
         },
         off, 0.25f},
        {"its group takes input", [&] { elsewhereGroup.interactable = true; }, white, 0.25f},
    };
    // The row that moves the inner panel leaves the key's own parent unchanged. The change is
    // further up, so watching the direct parent alone would miss it.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        f.engine.Step(0.016f);
        EXPECT_NEAR(image.TintColor().a, step.tintAlpha, 1e-4f);
        EXPECT_NEAR(image.DrawnColor().a, step.tintAlpha * step.groupsAlpha, 1e-4f);
        // The tint and IsInteractable must agree on whether the key takes input. The exact
        // comparison works because tintAlpha is a copy of white or off, not a computed value.
        EXPECT_EQ(button.IsInteractable(), step.tintAlpha == white);
    }
}

// The groups above an object, kept between asks, follow the hierarchy as it changes; their
// switches are read at every ask.
TEST(CanvasGroup, TheGroupsAboveFollowTheHierarchyAndTheirSwitches)
{
    UiFixture f;
    SceneObject& canvas = f.RootCanvas("Canvas");
    SceneObject& panel = UiFixture::Panel(canvas, "Panel");
    SceneObject& other = UiFixture::Panel(canvas, "Other");
    SceneObject& leaf = UiFixture::Panel(panel, "Leaf");
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    f.engine.Step(0.016f);
    // Asked directly, with no widget between, so that the answers show what it keeps from one ask
    // to the next.
    GroupsAbove above;
    // Repeated asks let it settle on what it keeps, so the switch changed below meets groups that
    // have already been looked up.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(above.AllowInteraction(leaf));
    group.interactable = false;
    EXPECT_FALSE(above.AllowInteraction(leaf)) << "a switch is read at every ask";
    f.engine.Step(0.016f);
    EXPECT_FALSE(above.AllowInteraction(leaf));
    group.interactable = true;
    EXPECT_TRUE(above.AllowInteraction(leaf));
    group.interactable = false;
    // The group's switch is already off when the leaf moves, so only the leaf's new place can turn
    // the answer to true.
    leaf.GetTransform().SetParent(&other.GetTransform(), false);
    EXPECT_TRUE(above.AllowInteraction(leaf)) << "moved out from under the group";
    other.AddComponent<CanvasGroup>().interactable = false;
    EXPECT_FALSE(above.AllowInteraction(leaf)) << "a group added above";
    leaf.GetTransform().SetParent(&panel.GetTransform(), false);
    // The other group takes input again, so the false below can come only from the panel's group;
    // an answer still based on Other would be true.
    other.GetComponent<CanvasGroup>()->interactable = true;
    EXPECT_FALSE(above.AllowInteraction(leaf)) << "back under the switched-off group";
    // Its interactable is still false: a disabled group is passed over whatever its switches say.
    group.SetEnabled(false);
    EXPECT_TRUE(above.AllowInteraction(leaf)) << "a disabled group switches nothing off";
}

// While allowSwitchOff is false, turning one toggle on turns the previous one off, and clicking
// the one that is on changes nothing.
TEST(Toggle, AGroupKeepsOneOn)
{
    UiFixture f;
    std::string cells;
    for (int i = 0; i < 3; ++i) {
        // i * 150 - 150 places the toggles at -150, 0 and 150. They are 100 wide, so they do not
        // overlap and a click meets just one of them.
        cells += std::string(i ? ", " : "") + R"({ "name": "Toggle)" + std::to_string(i) + R"(", "position": [)" +
                 std::to_string(i * 150 - 150) + R"(, 0], "components": [
            { "type": "RectTransform", "fields": { "size": [100, 100] } }, { "type": "Image" },
            { "type": "Toggle", "fields": { "isOn": false, "group": "Toggles" } } ] })";
    }
    SceneObject* row = f.PlaceTemplate(R"({ "name": "Toggles", "components": [
        { "type": "RectTransform", "fields": { "size": [800, 600] } }, { "type": "ToggleGroup" } ],
      "children": [ )" + cells + " ] }",
                                       f.RootCanvas("Canvas"));
    ASSERT_NE(row, nullptr);
    ToggleGroup& group = *row->GetComponent<ToggleGroup>();
    Toggle* toggles[3];
    for (int i = 0; i < 3; ++i) {
        toggles[i] = row->GetTransform().Find("Toggle" + std::to_string(i))->GetSceneObject().GetComponent<Toggle>();
    }
    // All three are loaded as off; the group turns its first one on during this frame.
    f.engine.Step(0.016f);
    EXPECT_TRUE(toggles[0]->IsOn()) << "a group without switch-off starts with one on";

    int changes = 0;
    // Going on adds 10 and going off adds 1, so a total of 1 means that Toggle0 was told once, of
    // going off, and of nothing else.
    toggles[0]->onValueChanged.Add([&](bool on) { changes += on ? 10 : 1; });
    ASSERT_TRUE(f.engine.Ui().Click("Canvas/Toggles/Toggle2").Ok());
    EXPECT_TRUE(toggles[2]->IsOn());
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_EQ(changes, 1);

    ASSERT_TRUE(f.engine.Ui().Click("Canvas/Toggles/Toggle2").Ok());
    EXPECT_TRUE(toggles[2]->IsOn()) << "the one that is on cannot be clicked off";

    // The rule is applied at the click, so it can change while a toggle is on: the click that did
    // nothing before now leaves no toggle on.
    group.allowSwitchOff = true;
    ASSERT_TRUE(f.engine.Ui().Click("Canvas/Toggles/Toggle2").Ok());
    EXPECT_FALSE(group.AnyTogglesOn());
}

TEST(UiTemplates, WidgetsReadTheirFieldsAndCanBeClicked)
{
    UiFixture f;
    // The fillAmount of 2 is above its range and is loaded as 1, whereas the unknown image type in
    // BadFieldValuesFailTheLoad stops the whole load.
    const char* json = R"({
      "name": "LoginPage",
      "components": [ { "type": "RectTransform", "fields": { "size": [800, 600] } } ],
      "children": [
        { "name": "Button_OK", "position": [100, 50],
          "components": [
            { "type": "RectTransform", "fields": { "size": [120, 40] } },
            { "type": "Image", "fields": { "sprite": "ok_normal", "color": [1, 0, 0, 1], "fillAmount": 2 } },
            { "type": "Button", "fields": { "highlightedSprite": "ok_lit", "interactable": true } } ],
          "children": [
            { "name": "Text", "components": [
                { "type": "RectTransform", "fields": { "size": [100, 30] } },
                { "type": "Text", "fields": { "text": "<b>OK</b>", "bestFit": true, "minSize": 8, "maxSize": 30,
                                              "raycastTarget": false } } ] } ] } ]
    })";
    AddLooseSprite(f.engine.Render(), std::make_shared<Sprite>("ok_normal"));
    auto loaded = f.engine.Templates().LoadObject(json, "LoginPage.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    SceneObject& canvas = f.RootCanvas("Canvas");
    SceneObject& page = f.engine.Scenes().Place(std::move(loaded).Value(), &canvas);

    Image& image = *page.GetTransform().Find("Button_OK")->GetSceneObject().GetComponent<Image>();
    ASSERT_NE(image.GetSprite(), nullptr);
    EXPECT_EQ(image.GetSprite(), f.engine.Render().FindSprite("ok_normal"));
    EXPECT_EQ(image.color, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(image.FillAmount(), 1.0f) << "fill is clamped";
    Button& button = *image.GetComponent<Button>();
    // ok_lit was not added above as ok_normal was, yet the key still holds a sprite that carries
    // its name.
    EXPECT_EQ(button.GetSpriteState().highlightedSprite->Name(), "ok_lit");
    Text& text = *page.GetTransform().Find("Button_OK/Text")->GetSceneObject().GetComponent<Text>();
    // The tags do not count as visible text, so the best fit below works with two characters and
    // not with nine.
    EXPECT_EQ(text.VisibleText(), "OK");
    // Two characters at half the font size each fit 100 × 30 up to size 25 (30 × 1.2 > 30).
    EXPECT_EQ(text.DrawnFontSize(), 25);

    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });
    // The path names the label, whose raycastTarget is false, and the click still counts for the
    // key it sits on.
    ASSERT_TRUE(f.engine.Ui().Click("Canvas/LoginPage/Button_OK/Text").Ok());
    EXPECT_EQ(clicks, 1);
}

TEST(UiText, TheLinesAtASizeAreTheLinesAsTheyWrapInTheBox)
{
    // Measured instead of written as numbers, so that the boxes below stay just over and just
    // under the width that fits, even if the glyph widths change.
    const float word = TextWidth("WORDS", 20.0f, false);
    const float both = TextWidth("WORDS WORDS", 20.0f, false);
    // A line is 1.2 font sizes high.
    const Text::LinesRoom one{both, 24.0f, 1}, two{word, 48.0f, 2};
    struct Case {
        const char* name;
        const char* text;
        float boxWidth;
        HorizontalOverflow across;
        // Width of the widest line, height of all lines, and their count. Two lines need 2 × 1.2 ×
        // 20 = 48 although the box is 30 high, and a word too wide for its box keeps its full
        // width: this is the room the text needs, not cut to the box.
        Text::LinesRoom drawn;
    };
    const Case cases[] = {
        {"two words on one line where they fit", "WORDS WORDS", both + 1.0f, HorizontalOverflow::Wrap, one},
        {"the second word wraps where they do not", "WORDS WORDS", both - 1.0f, HorizontalOverflow::Wrap, two},
        {"a break starts a line", "WORDS\nWORDS", both + 1.0f, HorizontalOverflow::Wrap, two},
        {"a line that overflows stays one", "WORDS WORDS", word, HorizontalOverflow::Overflow, one},
        {"a word wider than the box stays on its line",
         "WORDS",
         word - 5.0f,
         HorizontalOverflow::Wrap,
         {word, 24.0f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiFixture f;
        SceneObject& canvas = f.RootCanvas("Canvas");
        Text& text = UiFixture::Panel(canvas, "Text", {}, {c.boxWidth, 30.0f}).AddComponent<Text>();
        text.text = c.text;
        text.fontSize = 20;
        text.horizontalOverflow = c.across;
        // No step has run: the lines are worked out from the text's present fields for the size
        // passed in.
        const Text::LinesRoom room = text.LinesAt(20);
        EXPECT_NEAR(room.width, c.drawn.width, 0.01f);
        EXPECT_NEAR(room.height, c.drawn.height, 0.01f);
        EXPECT_EQ(room.lines, c.drawn.lines);
    }
}

TEST(UiTemplates, BadFieldValuesFailTheLoad)
{
    UiFixture f;
    auto loaded = f.engine.Templates().LoadObject(
        R"({ "name": "X", "components": [ { "type": "Image", "fields": { "type": "Wobbly" } } ] })", "X.json");
    ASSERT_FALSE(loaded.Ok());
    // The message has to contain the rejected value, so that it can be found in the template.
    EXPECT_NE(loaded.ErrorMessage().find("Wobbly"), std::string::npos) << loaded.ErrorMessage();
}

TEST(UiTweens, ColourAndAlphaOfGraphicsAndGroupsFollowTheClock)
{
    UiFixture f;
    SceneObject& canvas = f.RootCanvas("Canvas");
    Image& image = *UiFixture::Picture(canvas, "Image").GetComponent<Image>();
    Text& text = UiFixture::Panel(canvas, "Text").AddComponent<Text>();
    CanvasGroup& group = canvas.AddComponent<CanvasGroup>();
    image.color = Color(1, 0, 0, 1);
    text.color = Color(0, 0, 0, 1);
    group.alpha = 0.0f;
    TweenManager& tweens = f.engine.Tweens();
    // With a linear ease half the time is half the change, which the values of 0.5 below rely on.
    DOColor(tweens, image, Color(1, 0, 0, 0), 1.0f).SetEase(Ease::Linear);
    DOColor(tweens, text, Color(1, 1, 1, 1), 1.0f).SetEase(Ease::Linear);
    DOFade(tweens, group, 1.0f, 0.5f).SetEase(Ease::Linear);

    // Five frames of 0.1 s are half of the two colour tweens and the whole of the group's fade, so
    // the image's effective alpha is its own 0.5 times the group's 1.
    f.engine.StepFrames(5, 0.1f);
    EXPECT_NEAR(image.color.a, 0.5f, 1e-4f);
    EXPECT_EQ(image.color.r, 1.0f);
    EXPECT_NEAR(text.color.g, 0.5f, 1e-4f);
    EXPECT_NEAR(group.alpha, 1.0f, 1e-4f);
    EXPECT_NEAR(image.EffectiveAlpha(), 0.5f, 1e-4f);

    // Tweens are killed by their target, and the count of 1 is the image's colour tween. It stays
    // at 0.5 and does not jump to its end value, while the text's tween runs on to 1.
    EXPECT_EQ(tweens.KillTweens(image), 1);
    f.engine.StepFrames(5, 0.1f);
    EXPECT_NEAR(image.color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(text.color.g, 1.0f, 1e-4f);
}

TEST(UiTemplates, EveryWidgetTypeIsRegisteredUnderItsName)
{
    ::Engine::Runtime engine;
    // Templates give these strings as a component's "type", so renaming one breaks the templates
    // that use it.
    const char* names[] = {
        "RectTransform", "Canvas", "CanvasScaler", "CanvasGroup", "GraphicRaycaster", "Mask", "Image", "Text",
        "Button", "Toggle", "ToggleGroup", "InputField", "Dropdown", "ScrollRect", "LayoutElement",
        "HorizontalLayoutGroup", "VerticalLayoutGroup", "ContentSizeFitter", "SpriteRenderer", "LineRenderer",
        "TextMesh", "SpriteMask", "Camera", "ParticleSystem",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(engine.Components().Has(name));
        // A name can be known without anything behind it, so the component is created as well.
        EXPECT_NE(engine.Components().Create(name), nullptr);
    }
}

// A mouse pointer is still over the key when its button is let go, and the key goes back to lit. A
// lifted finger is over nothing, so the end of the touch must clear the highlight along with the
// press.
TEST(Button, ALiftedFingerLeavesTheButtonUnlit)
{
    UiFixture f;
    // Never expected to show: it is added so that a highlight left behind would appear as this
    // sprite and not as none.
    AddLooseSprite(f.engine.Render(), std::make_shared<Sprite>("lit"));
    AddLooseSprite(f.engine.Render(), std::make_shared<Sprite>("down"));
    SceneObject* o = f.PlaceTemplate(R"({ "name": "Button", "components": [
        { "type": "RectTransform", "fields": { "size": [100, 100] } }, { "type": "Image" },
        { "type": "Button", "fields": { "transition": "SpriteSwap", "highlightedSprite": "lit", "pressedSprite": "down" } } ] })",
                                     f.RootCanvas("Canvas"));
    ASSERT_NE(o, nullptr);
    Button& button = *o->GetComponent<Button>();
    int clicks = 0;
    button.onClick.Add([&clicks] { ++clicks; });
    const SpritePtr down = f.engine.Render().FindSprite("down");
    Input& input = f.engine.GetInput();
    InputTestAccess::InjectTouch(input, 0, TouchPhase::Began, UiFixture::Screen(0, 0));
    f.engine.Step(0.016f);
    EXPECT_EQ(button.GetComponent<Image>()->ActiveSprite(), down);
    // The touch ends where it began, on the key, so it is a click.
    InputTestAccess::InjectTouch(input, 0, TouchPhase::Ended, UiFixture::Screen(0, 0));
    f.engine.Step(0.016f);
    EXPECT_EQ(clicks, 1);
    // The image has no sprite of its own, so null is its normal look here.
    EXPECT_EQ(button.GetComponent<Image>()->ActiveSprite(), nullptr);
}
