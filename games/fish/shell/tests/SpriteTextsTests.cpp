// Numbers drawn from glyph sprites, and buttons and toggles of sprite renderers.

#include "engine/app/Engine.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "games/fish/shell/helpers/SpriteTexts.h"
#include "games/fish/shell/testing/GlyphsShown.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Quastrodel::Tuzmerel::Helpers {
namespace {

struct TextField {
    TextField()
    {
        // The scene owns the object and the object its component, so `text` is a plain pointer
        // that lives as long as the engine. The engine is a member and therefore already built
        // when this body runs.
        auto& object = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("BetText"));
        text = &object.AddComponent<SpriteRendererBasedText>();
    }
    // The glyphs drawn under the text's object, and their pictures.
    std::vector<Engine::SpriteRenderer*> Glyphs() const
    {
        return Tuzmerel::Testing::GlyphsShown<Engine::SpriteRenderer>(text->GetSceneObject());
    }
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> out;
        // A glyph without a picture gives an empty name and keeps its place, so the list also
        // shows how many glyphs are drawn.
        for (const Engine::SpriteRenderer* glyph : Glyphs()) out.push_back(glyph->SpriteName());
        return out;
    }
    Engine::Runtime engine;
    SpriteRendererBasedText* text = nullptr;
};

TEST(SpriteRendererBasedText, AFullStopAndACommaStandInForEachOther)
{
    struct Case {
        const char* name;
        std::vector<SpriteRendererBasedText::SpriteBasedChar> font;
        std::vector<std::string> shown;
    };
    // Each font is tried with both spellings. With a dot only, "1,5" still shows one, dot, five.
    // With neither sign the glyph is drawn without a picture, so three glyphs remain and the
    // digits do not close up.
    const Case cases[] = {
        {"a full stop only", {{'1', "one"}, {'5', "five"}, {'.', "dot"}}, {"one", "dot", "five"}},
        {"a comma only", {{'1', "one"}, {'5', "five"}, {',', "comma"}}, {"one", "comma", "five"}},
        {"neither: an empty glyph", {{'1', "one"}, {'5', "five"}}, {"one", "", "five"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* value : {"1,5", "1.5"}) {
            // A new field for each spelling, so that no glyphs of the previous text are counted.
            TextField f;
            f.text->chars = c.font;
            f.text->SetText(value);
            EXPECT_EQ(f.Shown(), c.shown) << value;
        }
    }
}

TEST(SpriteRendererBasedText, GlyphsFollowEachOtherOrSitCentredOnTheNode)
{
    TextField f;
    f.text->chars = {{'1', "one"}, {'2', "two"}};
    f.text->horizontalOffset = 2.0f;
    f.text->SetText("12");
    ASSERT_EQ(f.Glyphs().size(), 2u);
    // The widths are set by hand because the positions follow from them, and they differ so that
    // the glyph whose width is used can be told.
    f.Glyphs()[0]->size = {10.0f, 10.0f};
    f.Glyphs()[1]->size = {30.0f, 10.0f};
    // Glyphs are placed during a frame, so the new sizes take effect only with this step. The
    // second glyph then starts at 10 + 2 = 12: the first one's width and the offset.
    f.engine.Step(1.0f / 30.0f);
    auto x = [&](int i) { return f.Glyphs()[i]->GetSceneObject().GetTransform().LocalPosition().x; };
    EXPECT_FLOAT_EQ(x(0), 0.0f);
    EXPECT_FLOAT_EQ(x(1), 12.0f);
    EXPECT_EQ(f.Glyphs()[1]->GetSceneObject().Name(), "Char_2");

    // With the offset at 0 only the widths count. The last glyph is 30 wide, so the two sit at -15
    // and 15 around the node.
    f.text->isCentering = true;
    f.text->horizontalOffset = 0.0f;
    f.engine.Step(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(x(0), -15.0f) << "half the last glyph's width to each side";
    EXPECT_FLOAT_EQ(x(1), 15.0f);
}

TEST(SpriteRendererBasedText, ACountShowsEachNewNumberAndCallsBackOnceAtTheEnd)
{
    TextField f;
    int calls = 0;
    std::vector<std::string> seen;
    // Counts from 0 to 10 in two seconds. The start is shown by the call itself, before any frame.
    f.text->SetText(
        10, true, [&] { ++calls; }, 2.0f, 0);
    EXPECT_EQ(f.text->text, "0");
    // 70 frames last about 2.33 s. The ten or so after the end would reveal a callback that is
    // repeated.
    for (int i = 0; i < 70; ++i) {
        f.engine.Step(1.0f / 30.0f);
        // Only changes are kept, so a number that stands for several frames enters once. From 0 to
        // 10 there are at most eleven of them.
        if (seen.empty() || seen.back() != f.text->text) seen.push_back(f.text->text);
    }
    EXPECT_EQ(f.text->text, "10");
    EXPECT_EQ(calls, 1);
    EXPECT_LE(seen.size(), 11u);
    EXPECT_EQ(seen.front(), "0");

    TextField g;
    g.text->SetText("x");
    int done = 0;
    // The count starts from the shown text and not from the 99 passed as its start; "x" is no
    // number and gives 0.
    g.text->SetText(
        5, true, [&] { ++done; }, 0.5f, 99, false, true);
    EXPECT_EQ(g.text->text, "0") << "a shown text that is no number counts from 0";
    // 30 frames are one second, twice the length of this count.
    g.engine.StepFrames(30, 1.0f / 30.0f);
    EXPECT_EQ(g.text->text, "5");
    EXPECT_EQ(done, 1);
}

TEST(SpriteRendererBasedText, ACountOfAnyTwo64BitNumbersMovesOneWayAndEndsOnItsTarget)
{
    struct Case {
        std::int64_t from, to;
        const char *shownFrom, *shownTo;
    };
    // Each case breaks a narrower way of counting. 2147483648 is one more than a signed 32-bit
    // number holds, and 9007199254740993 is 2^53 + 1, which a double cannot represent. In the last
    // two the distance itself does not fit a signed 64-bit number. The lowest value is written as
    // a subtraction because its digits alone are too large for a signed literal.
    const Case cases[] = {
        {0, 2147483648, "0", "2147483648"},
        {2147483648, 2147483649, "2147483648", "2147483649"},
        {0, 9007199254740993, "0", "9007199254740993"},
        {-5, 9223372036854775807, "-5", "9223372036854775807"},
        {9223372036854775807, -9223372036854775807 - 1, "9223372036854775807", "-9223372036854775808"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownTo);
        TextField f;
        // The callback is empty here, so the end of the count must cope with having nothing to
        // call.
        f.text->SetText(c.to, true, {}, 1.0f, c.from);
        EXPECT_EQ(f.text->text, c.shownFrom);
        // Each shown number lies between the two and never turns back.
        std::int64_t last = c.from;
        for (int i = 0; i < 40; ++i) {
            f.engine.Step(1.0f / 30.0f);
            // stoll throws on a text that is no number or leaves the range, so a count that
            // overflowed into such a text would end the test here.
            const std::int64_t shown = std::stoll(f.text->text);
            if (c.to >= c.from) {
                EXPECT_GE(shown, last);
                EXPECT_LE(shown, c.to);
            } else {
                EXPECT_LE(shown, last);
                EXPECT_GE(shown, c.to);
            }
            last = shown;
        }
        EXPECT_EQ(f.text->text, c.shownTo);
        // Without counting, the target stands at once and no step is needed.
        f.text->SetText(c.to, false);
        EXPECT_EQ(f.text->text, c.shownTo) << "shown at once";
    }
}

TEST(SpriteRendererBasedText, CleanWithAllStopsTheCountWithoutItsCallback)
{
    TextField f;
    int calls = 0;
    f.text->SetText(
        100, true, [&] { ++calls; }, 1.0f);
    f.text->Clean(true);
    // Two seconds, twice the length of the count: one that still ran would have reached its end
    // and called back.
    f.engine.StepFrames(60, 1.0f / 30.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(f.Glyphs().empty());
}

TEST(SpriteRendererButton, ClicksOnTheReleaseOfAPressThatBeganOnIt)
{
    Engine::Runtime engine;
    auto& object = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Button"));
    auto& renderer = object.AddComponent<Engine::SpriteRenderer>();
    auto& button = object.AddComponent<SpriteRendererButton>();
    // The three colours differ in red (1, 0.5 and 0.2), so checking that one channel tells the
    // states apart.
    button.states = {{"down", "up", "", Engine::Color::White(), {0.5f, 0.5f, 0.5f, 1.0f}, {0.2f, 0.2f, 0.2f, 1.0f}}};
    int clicks = 0;
    button.ClickEvent.Add([&] { ++clicks; });
    button.OnMouseUp();
    EXPECT_EQ(clicks, 0) << "a release without a press";
    button.OnMouseDown();
    // Press and release change only the button's state; the picture and colour are looked at after
    // a step. The click is different: it is raised within OnMouseUp, as the check right after it
    // shows.
    engine.Step(1.0f / 30.0f);
    EXPECT_EQ(renderer.SpriteName(), "down");
    EXPECT_FLOAT_EQ(renderer.color.r, 0.5f);
    button.OnMouseUp();
    EXPECT_EQ(clicks, 1);
    engine.Step(1.0f / 30.0f);
    EXPECT_EQ(renderer.SpriteName(), "up");
    button.interactable = false;
    button.OnMouseDown();
    button.OnMouseUp();
    engine.Step(1.0f / 30.0f);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(renderer.color.r, 0.2f);
}

TEST(SpriteRendererToggle, AWrittenValueIsReportedOnceOnTheNextFrameAndAForcedOneNever)
{
    Engine::Runtime engine;
    auto& object = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Toggle"));
    auto& renderer = object.AddComponent<Engine::SpriteRenderer>();
    auto& toggle = object.AddComponent<SpriteRendererToggle>();
    toggle.states = {{"", "off", "on", "", Engine::Color::White(), Engine::Color::White(), {0.2f, 0.2f, 0.2f, 1.0f}}};
    std::vector<bool> reported;
    toggle.OnValueChangedEvent.Add([&](bool on) { reported.push_back(on); });
    // A plain field is written, so nothing can be reported at this moment. The toggle notices the
    // change in its next frame, and the second step shows that it does so once.
    toggle.isOn = true;
    EXPECT_TRUE(reported.empty());
    engine.Step(1.0f / 30.0f);
    engine.Step(1.0f / 30.0f);
    EXPECT_EQ(reported, std::vector<bool>{true});
    EXPECT_EQ(renderer.SpriteName(), "on");
    toggle.ForceSetIsOn(false);
    engine.Step(1.0f / 30.0f);
    EXPECT_EQ(reported, std::vector<bool>{true});
    // The forced false was silent, so this click turns the toggle from off to on. It is reported
    // within OnMouseUp, without a step, which gives the second true.
    toggle.OnMouseDown();
    toggle.OnMouseUp();
    EXPECT_EQ(reported, (std::vector<bool>{true, true}));
    toggle.interactable = false;
    toggle.OnMouseDown();
    toggle.OnMouseUp();
    engine.Step(1.0f / 30.0f);
    // Still two: the disabled click added nothing, and the step did not report the earlier click
    // again.
    EXPECT_EQ(reported.size(), 2u);
    EXPECT_FLOAT_EQ(renderer.color.r, 0.2f);
    EXPECT_EQ(renderer.SpriteName(), "on") << "disabled: the sprite of its value";
}

TEST(ImageBasedText, OneImageAGlyphPlacedByTheLayoutGroupAndReplacedAtOnce)
{
    Engine::Runtime engine;
    auto& canvas = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Canvas"));
    canvas.AddComponent<Engine::Canvas>();
    auto& line = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Win"), &canvas);
    line.AddComponent<Engine::RectTransform>().SetSizeDelta({600.0f, 100.0f});
    line.AddComponent<Engine::HorizontalLayoutGroup>();
    auto& text = line.AddComponent<ImageBasedText>();
    // The font has a full stop but no comma. SpriteRendererBasedText would draw the dot for "1,2";
    // this class leaves the image without a sprite.
    text.chars = {{'1', "one"}, {'2', "two"}, {'.', "dot"}};
    text.horizontalOffset = 5.0f;
    text.size = {40.0f, 60.0f};

    text.SetText("1,2");
    const auto glyphs = [&] { return Tuzmerel::Testing::GlyphsShown<Engine::Image>(line); };
    ASSERT_EQ(glyphs().size(), 3u);
    std::vector<std::string> names, sprites;
    for (const Engine::Image* glyph : glyphs()) {
        names.push_back(glyph->GetSceneObject().Name());
        const Engine::SpritePtr shown = glyph->GetSprite();
        // The comma's image has no sprite, so the pointer is checked before its name is read.
        sprites.push_back(shown ? shown->Name() : "");
        EXPECT_TRUE(glyph->preserveAspect);
        const auto* element = glyph->GetComponent<Engine::LayoutElement>();
        EXPECT_FLOAT_EQ(element->preferredWidth, 40.0f);
        EXPECT_FLOAT_EQ(element->minHeight, 60.0f);
        EXPECT_EQ(glyph->GetComponent<Engine::RectTransform>()->sizeDelta, (Engine::Vector2{40.0f, 60.0f}));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Char_1", "Char_,", "Char_2"}));
    EXPECT_EQ(sprites, (std::vector<std::string>{"one", "", "two"})) << "no stand-in between comma and full stop here";

    engine.Step(0.1f);
    // The text's offset is handed to the layout group as its spacing, so neighbours stand 40 + 5 =
    // 45 apart. The distance is compared and not the places, which also depend on how the group
    // aligns its line.
    EXPECT_FLOAT_EQ(line.GetComponent<Engine::HorizontalLayoutGroup>()->spacing, 5.0f);
    const float first = glyphs()[0]->GetTransform().LocalPosition().x;
    const float second = glyphs()[1]->GetTransform().LocalPosition().x;
    EXPECT_FLOAT_EQ(second - first, 45.0f);

    text.SetText("");
    EXPECT_TRUE(glyphs().empty());
    // Children that stayed until the end of the frame would still take part in the layout, next to
    // the glyphs of a text set in the same frame.
    EXPECT_EQ(line.GetTransform().ChildCount(), 0u) << "gone at once, not at the end of the frame";
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Helpers
