#include "UiTestSupport.h"

#include "engine/input/KeyCode.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

using namespace Engine;
using UiTest::UiFixture;

namespace {

struct FieldFixture : UiFixture {
    InputField* field = nullptr;
    Text* shown = nullptr;
    Text* hint = nullptr;

    // The field as a view template holds it: its text and placeholder named by path.
    FieldFixture()
    {
        auto loaded = engine.Templates().LoadObject(R"({ "name": "InputField_Password", "components": [
            { "type": "RectTransform", "fields": { "size": [300, 60] } }, { "type": "Image" },
            { "type": "InputField", "fields": { "textComponent": "Text", "placeholder": "Placeholder" } } ],
          "children": [
            { "name": "Text", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
            { "name": "Placeholder", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] } ] })",
                                                    "InputField_Password.json");
        EXPECT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        SceneObject& o = engine.Scenes().Place(std::move(loaded).Value(), &RootCanvas("Canvas"));
        field = o.GetComponent<InputField>();
        shown = o.GetTransform().Find("Text")->GetSceneObject().GetComponent<Text>();
        hint = o.GetTransform().Find("Placeholder")->GetSceneObject().GetComponent<Text>();
    }
};

} // namespace

TEST(InputField, TypedTextPassesTheContentTypeAndTheLimit)
{
    struct Case {
        const char* name;
        ContentType type;
        int limit;
        const char* typed;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"standard takes anything", ContentType::Standard, 0, "a b_1!", "a b_1!", "a b_1!"},
        {"the limit cuts", ContentType::Standard, 3, "abcdef", "abc", "abc"},
        {"the limit counts characters, not bytes", ContentType::Standard, 2, "\xD0\x94\xD0\xB0\xD0\x9D",
         "\xD0\x94\xD0\xB0", "\xD0\x94\xD0\xB0"},
        {"integers: digits and a leading minus", ContentType::IntegerNumber, 0, "-12a-3", "-123", "-123"},
        {"decimals: one point", ContentType::DecimalNumber, 0, "1.2.3", "1.23", "1.23"},
        {"pins: digits, shown masked", ContentType::Pin, 0, "12ab34", "1234", "****"},
        {"passwords: anything, shown masked", ContentType::Password, 0, "pa ss", "pa ss", "*****"},
        {"alphanumeric: letters and digits", ContentType::Alphanumeric, 0, "a b_1", "ab1", "ab1"},
        {"e-mail: no spaces", ContentType::EmailAddress, 0, "a b@c.d", "ab@c.d", "ab@c.d"},
        {"newlines never enter", ContentType::Standard, 0, "a\nb", "ab", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldFixture f;
        f.field->contentType = c.type;
        f.field->characterLimit = c.limit;
        f.field->Type(c.typed);
        EXPECT_EQ(f.field->GetText(), c.text);
        EXPECT_EQ(f.shown->text, c.shown);
    }
}

TEST(InputField, PlaceholderShowsOnlyWhileEmptyAndKeepsItsColour)
{
    FieldFixture f;
    EXPECT_TRUE(f.hint->Enabled());
    f.hint->color = Color(1, 0, 0, 1);
    f.field->SetText("12-34");
    EXPECT_FALSE(f.hint->Enabled());
    f.field->SetText("");
    EXPECT_TRUE(f.hint->Enabled());
    EXPECT_EQ(f.hint->color, Color(1, 0, 0, 1));
}

TEST(InputField, KeyboardEditsTheSelectedFieldAndReturnEndsTheEdit)
{
    FieldFixture f;
    std::vector<std::string> changes;
    std::vector<std::string> ends;
    f.field->onValueChanged.Add([&](const std::string& t) { changes.push_back(t); });
    f.field->onEndEdit.Add([&](const std::string& t) { ends.push_back(t); });
    Input& input = f.engine.GetInput();

    input.InjectText("7");
    f.engine.Step(0.016f);
    EXPECT_EQ(f.field->GetText(), "") << "not selected yet";

    ASSERT_TRUE(f.engine.Ui().Click("Canvas/InputField_Password").Ok());
    EXPECT_TRUE(f.field->IsFocused());
    input.InjectText("42");
    f.engine.Step(0.016f);
    input.InjectKey(KeyCode::Backspace, true);
    input.InjectKey(KeyCode::Backspace, false);
    f.engine.StepFrames(2);
    input.InjectKey(KeyCode::Return, true);
    f.engine.Step(0.016f);
    EXPECT_EQ(changes, (std::vector<std::string>{"42", "4"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"4"}));
    EXPECT_FALSE(f.field->IsFocused());
}

TEST(InputField, SettingTheSameTextRaisesNothingAndReadOnlyIgnoresTyping)
{
    FieldFixture f;
    int changes = 0;
    f.field->onValueChanged.Add([&](const std::string&) { ++changes; });
    f.field->SetText("ab");
    f.field->SetText("ab");
    EXPECT_EQ(changes, 1);
    f.field->readOnly = true;
    f.field->Type("d");
    EXPECT_EQ(f.field->GetText(), "ab");
}

TEST(Dropdown, OptionsValueAndCaption)
{
    UiFixture f;
    SceneObject& o = UiFixture::Picture(f.RootCanvas("Canvas"), "Dropdown_CountryCode");
    Dropdown& dropdown = o.AddComponent<Dropdown>();
    Text& caption = UiFixture::Panel(o, "Label").AddComponent<Text>();
    dropdown.SetCaptionText(&caption);
    std::vector<int> changes;
    dropdown.onValueChanged.Add([&](int v) { changes.push_back(v); });

    dropdown.AddOptions(std::vector<std::string>{"+7", "+1", "+44"});
    EXPECT_EQ(caption.text, "+7");
    dropdown.SetValue(1);
    EXPECT_EQ(caption.text, "+1");
    dropdown.SetValue(9);
    EXPECT_EQ(dropdown.Value(), 2) << "clamped to the last option";
    dropdown.SetValue(2);

    ASSERT_TRUE(f.engine.Ui().Click("Canvas/Dropdown_CountryCode").Ok());
    EXPECT_TRUE(dropdown.IsExpanded());
    dropdown.Select(0);
    EXPECT_FALSE(dropdown.IsExpanded());
    EXPECT_EQ(caption.text, "+7");
    EXPECT_EQ(changes, (std::vector<int>{1, 2, 0}));

    dropdown.ClearOptions();
    EXPECT_EQ(caption.text, "");
    EXPECT_EQ(dropdown.Value(), 0);
    EXPECT_EQ(changes.size(), 3u) << "clearing raises nothing";
}

TEST(ScrollRect, DraggingMovesTheContentAndAButtonInItDoesNotClick)
{
    UiFixture f;
    SceneObject& canvas = f.RootCanvas("Canvas");
    SceneObject& view = UiFixture::Picture(canvas, "ScrollView", {}, {200.0f, 200.0f});
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    scroll.vertical = false;
    scroll.inertia = false;
    scroll.movementType = MovementType::Clamped;
    SceneObject& content = UiFixture::Panel(view, "Content", {100.0f, 0.0f}, {400.0f, 200.0f});
    scroll.SetContent(content.GetComponent<RectTransform>());
    int clicks = 0;
    UiFixture::MakeButton(content, "Item", clicks, {-100.0f, 0.0f}, {100.0f, 100.0f});
    Input& input = f.engine.GetInput();
    EXPECT_FLOAT_EQ(scroll.NormalizedPosition().x, 0.0f);

    input.InjectPointerPosition(UiFixture::Screen(0, 0));
    input.InjectMouseButton(0, true);
    f.engine.Step(0.016f);
    input.InjectPointerPosition(UiFixture::Screen(-50, 30));
    f.engine.Step(0.016f);
    input.InjectMouseButton(0, false);
    f.engine.Step(0.016f);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(content.GetComponent<RectTransform>()->AnchoredPosition(), (Vector2{50.0f, 0.0f}))
        << "only the horizontal axis moves";
    EXPECT_FLOAT_EQ(scroll.NormalizedPosition().x, 0.25f);

    input.InjectMouseButton(0, true);
    f.engine.Step(0.016f);
    input.InjectPointerPosition(UiFixture::Screen(-500, 30));
    f.engine.Step(0.016f);
    input.InjectMouseButton(0, false);
    f.engine.Step(0.016f);
    EXPECT_FLOAT_EQ(scroll.NormalizedPosition().x, 1.0f) << "clamped at the far edge";

    scroll.SetNormalizedPosition({0.5f, 0.0f});
    EXPECT_EQ(content.GetComponent<RectTransform>()->AnchoredPosition(), (Vector2{0.0f, 0.0f}));
}

TEST(Layout, AHorizontalGroupLaysOutItsChildrenUntilSwitchedOff)
{
    UiFixture f;
    SceneObject& canvas = f.RootCanvas("Canvas");
    SceneObject& row = UiFixture::Panel(canvas, "Row", {}, {400.0f, 100.0f});
    HorizontalLayoutGroup& group = row.AddComponent<HorizontalLayoutGroup>();
    group.padding = {10.0f, 0.0f, 0.0f, 0.0f};
    group.spacing = 5.0f;
    group.childAlignment = TextAnchor::MiddleLeft;
    RectTransform& a = *UiFixture::Panel(row, "A", {}, {50.0f, 20.0f}).GetComponent<RectTransform>();
    RectTransform& skipped = *UiFixture::Panel(row, "Skipped", {7.0f, 7.0f}).GetComponent<RectTransform>();
    skipped.GetSceneObject().AddComponent<LayoutElement>().ignoreLayout = true;
    RectTransform& b = *UiFixture::Panel(row, "B", {}, {30.0f, 40.0f}).GetComponent<RectTransform>();

    LayoutRebuilder::ForceRebuildLayoutImmediate(*row.GetComponent<RectTransform>());
    // The row's left edge is at -200; A spans -190..-140, B -135..-105; both centred vertically.
    EXPECT_EQ(a.AnchoredPosition(), (Vector2{-165.0f, 0.0f}));
    EXPECT_EQ(b.AnchoredPosition(), (Vector2{-120.0f, 0.0f}));
    EXPECT_EQ(skipped.AnchoredPosition(), (Vector2{7.0f, 7.0f}));
    EXPECT_FLOAT_EQ(group.PreferredSize(0), 10.0f + 50.0f + 5.0f + 30.0f);

    group.SetEnabled(false);
    a.SetAnchoredPosition({300.0f, 0.0f});
    f.engine.Step(0.016f);
    EXPECT_EQ(a.AnchoredPosition(), (Vector2{300.0f, 0.0f})) << "a switched-off layout lets children move";
    group.SetEnabled(true);
    f.engine.Step(0.016f);
    EXPECT_EQ(a.AnchoredPosition(), (Vector2{-165.0f, 0.0f}));
}

// The grid leaves out the cells whose layout element ignores layout, found again every frame
// however the element comes, goes, switches or changes its mind.
TEST(Layout, AGridFollowsItsCellsLayoutElementsFrameByFrame)
{
    UiFixture f;
    SceneObject& canvas = f.RootCanvas("Canvas");
    SceneObject& board = UiFixture::Panel(canvas, "Board", {}, {300.0f, 100.0f});
    GridLayoutGroup& grid = board.AddComponent<GridLayoutGroup>();
    grid.cellSize = {100.0f, 50.0f};
    std::vector<SceneObject*> cells;
    for (const char* name : {"A", "B", "C", "D"}) {
        cells.push_back(&UiFixture::Panel(board, name, {}, {10.0f, 10.0f}));
    }
    SceneObject& a = *cells[0];
    SceneObject& b = *cells[1];
    SceneObject& c = *cells[2];
    const Vector2 byHand{7.0f, 7.0f};
    // Three cells of 100 x 50 to a row from the board's upper left (-150, 50).
    const auto cellAt = [](int index) {
        return Vector2{-100.0f + 100.0f * static_cast<float>(index % 3), 25.0f - 50.0f * static_cast<float>(index / 3)};
    };
    // After a frame: the cells in `laidOut` take the grid's places in that order; the others
    // stay where they were put by hand.
    const auto expectLaidOut = [&](const std::vector<SceneObject*>& laidOut, const std::string& what) {
        for (SceneObject* cell : cells) {
            cell->GetComponent<RectTransform>()->SetAnchoredPosition(byHand);
        }
        f.engine.Step(0.016f);
        for (SceneObject* cell : cells) {
            const auto at = std::find(laidOut.begin(), laidOut.end(), cell);
            const Vector2 expected = at == laidOut.end() ? byHand : cellAt(static_cast<int>(at - laidOut.begin()));
            EXPECT_EQ(cell->GetComponent<RectTransform>()->AnchoredPosition(), expected)
                << what << ": " << cell->Name();
        }
    };

    expectLaidOut(cells, "no layout elements");
    LayoutElement& element = b.AddComponent<LayoutElement>();
    element.ignoreLayout = true;
    struct Change {
        const char* what;
        std::function<void()> make;
        std::vector<SceneObject*> laidOut;
    };
    const Change changes[] = {
        {"an ignoring element added", [] {}, {&a, &c, cells[3]}},
        {"the element switched off", [&] { element.SetEnabled(false); }, cells},
        {"the element switched on", [&] { element.SetEnabled(true); }, {&a, &c, cells[3]}},
        {"the element no longer ignoring", [&] { element.ignoreLayout = false; }, cells},
        {"the element ignoring again", [&] { element.ignoreLayout = true; }, {&a, &c, cells[3]}},
        {"the cell made inactive and active again",
         [&] {
             b.SetActive(false);
             f.engine.Step(0.016f);
             b.SetActive(true);
         },
         {&a, &c, cells[3]}},
        {"the element destroyed",
         [&] {
             f.engine.Scenes().Destroy(element);
             f.engine.Step(0.016f);
         },
         cells},
        {"an ignoring element added to an inactive cell, then made active",
         [&] {
             c.SetActive(false);
             c.AddComponent<LayoutElement>().ignoreLayout = true;
             f.engine.Step(0.016f);
             c.SetActive(true);
         },
         {&a, &b, cells[3]}},
        {"a cell with an ignoring element moved out and one without brought in",
         [&] {
             c.GetTransform().SetParent(&canvas.GetTransform());
             b.GetTransform().SetParent(&canvas.GetTransform());
             b.GetTransform().SetParent(&board.GetTransform());
         },
         {&a, cells[3], &b}},
    };
    for (const Change& change : changes) {
        change.make();
        expectLaidOut(change.laidOut, change.what);
    }
}

TEST(Layout, AVerticalGroupFitsItsTextsWhenRebuilt)
{
    UiFixture f;
    SceneObject& canvas = f.RootCanvas("Canvas");
    SceneObject& pane = UiFixture::Panel(canvas, "Pane", {}, {200.0f, 10.0f});
    VerticalLayoutGroup& column = pane.AddComponent<VerticalLayoutGroup>();
    column.childControlHeight = true;
    pane.AddComponent<ContentSizeFitter>().verticalFit = FitMode::PreferredSize;
    Text& date = UiFixture::Panel(pane, "Text_Date", {}, {200.0f, 10.0f}).AddComponent<Text>();
    date.fontSize = 20;
    date.text = "one\ntwo";
    Text& body = UiFixture::Panel(pane, "Text_Body", {}, {200.0f, 10.0f}).AddComponent<Text>();
    body.fontSize = 10;
    body.text = "x";

    LayoutRebuilder::ForceRebuildLayoutImmediate(*pane.GetComponent<RectTransform>());
    // Two lines of 20 (48 high) and one of 10 (12 high), stacked from the top.
    EXPECT_FLOAT_EQ(date.GetRectTransform()->Height(), 48.0f);
    EXPECT_FLOAT_EQ(pane.GetComponent<RectTransform>()->Height(), 60.0f);
    EXPECT_EQ(date.GetRectTransform()->AnchoredPosition(), (Vector2{0.0f, 6.0f}));
    EXPECT_EQ(body.GetRectTransform()->AnchoredPosition(), (Vector2{0.0f, -24.0f}));
}

// A line as wide as its text, as a moving message line is: after each change of its characters,
// markup switch, size or best fit, the line is as wide as the text now is, and the text's sizes
// and drawn lines are what the same text measures afresh; a text that did not change keeps its
// own. (What measuring costs, once per change rather than per frame: bench/EngineBench.cpp.)
TEST(Layout, ATextsSizesAndLinesFollowEachChange)
{
    UiFixture f;
    SceneObject& canvas = f.RootCanvas("Canvas");
    const auto fittedLine = [&](const char* name, const char* words) -> Text& {
        SceneObject& line = UiFixture::Panel(canvas, name, {}, {10.0f, 30.0f});
        line.AddComponent<HorizontalLayoutGroup>().childControlWidth = true;
        line.AddComponent<ContentSizeFitter>().horizontalFit = FitMode::PreferredSize;
        Text& text = UiFixture::Panel(line, "Text", {}, {10.0f, 30.0f}).AddComponent<Text>();
        text.fontSize = 20;
        text.text = words;
        return text;
    };
    Text& text = fittedLine("Line", "<b>Welcome</b> back");
    Text& still = fittedLine("Still", "<b>Good</b> luck");
    const auto lineWidth = [](const Text& t) {
        return t.GetSceneObject().Parent()->GetComponent<RectTransform>()->Width();
    };

    // What a text reads: its sizes, the size it is drawn at and its lines as drawn.
    struct Looks {
        float width, height;
        int drawnSize;
        float linesWidth;
        std::size_t lines;
        bool operator==(const Looks&) const = default;
    };
    const auto looks = [](const Text& t) {
        const int drawn = t.DrawnFontSize();
        const Text::LinesRoom room = t.LinesAt(drawn);
        return Looks{t.PreferredWidth(), t.PreferredHeight(), drawn, room.width, room.lines};
    };
    // The same settings in a box of the same size, on a text that has measured nothing yet.
    const auto afresh = [&](const Text& t) {
        Text& other = UiFixture::Panel(canvas, "Afresh", {}, t.GetRectTransform()->sizeDelta).AddComponent<Text>();
        other.text = std::string(t.text);
        other.fontSize = t.fontSize;
        other.richText = t.richText;
        other.resizeTextForBestFit = t.resizeTextForBestFit;
        other.resizeTextMinSize = t.resizeTextMinSize;
        other.resizeTextMaxSize = t.resizeTextMaxSize;
        const Looks fresh = looks(other);
        Destroy(other.GetSceneObject());
        return fresh;
    };

    for (int frame = 0; frame < 5; ++frame) f.engine.Step(0.016f);
    EXPECT_FLOAT_EQ(lineWidth(text), text.PreferredWidth());
    EXPECT_EQ(looks(text), afresh(text));
    const Looks stillLooks = looks(still);
    const float stillWidth = lineWidth(still);

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"other characters", [&] { text.text = "<b>Welcome</b> back, Ada"; }},
        {"more characters", [&] { text.text += "!"; }},
        {"a second line", [&] { text.text += "\nSee you"; }},
        {"another size", [&] { text.fontSize = 24; }},
        {"markup shown", [&] { text.richText = false; }},
        {"best fit",
         [&] {
             text.resizeTextForBestFit = true;
             text.resizeTextMaxSize = 30;
         }},
        {"a taller box to fit", [&] { text.GetRectTransform()->sizeDelta.y = 60.0f; }},
    };
    Looks before = looks(text);
    for (const Change& change : changes) {
        change.make();
        for (int frame = 0; frame < 3; ++frame) f.engine.Step(0.016f);
        const Looks now = looks(text);
        EXPECT_EQ(now, afresh(text)) << change.what;
        EXPECT_NE(now, before) << change.what;
        EXPECT_FLOAT_EQ(lineWidth(text), now.width) << change.what;
        EXPECT_EQ(looks(still), stillLooks) << change.what;
        EXPECT_FLOAT_EQ(lineWidth(still), stillWidth) << change.what;
        before = now;
    }
    // The same characters given again (as a line that shows its message anew does) are no change.
    const std::uint64_t stamp = text.text.Stamp();
    const float width = lineWidth(text);
    text.text = std::string(text.text);
    text.text = text.text.view();
    text.text = text.text.str().c_str();
    for (int frame = 0; frame < 3; ++frame) f.engine.Step(0.016f);
    EXPECT_EQ(text.text.Stamp(), stamp) << "the same characters again";
    EXPECT_EQ(looks(text), before);
    EXPECT_FLOAT_EQ(lineWidth(text), width);
    // A copy holds the same characters and their measurement; each goes its own way after.
    Text& copy = *f.engine.Scenes().Instantiate(text.GetSceneObject(), &canvas).GetComponent<Text>();
    EXPECT_EQ(looks(copy), looks(text));
    copy.text = "x";
    EXPECT_EQ(looks(copy), afresh(copy));
    EXPECT_LT(copy.PreferredWidth(), text.PreferredWidth());
    f.engine.Step(0.016f);
    EXPECT_EQ(looks(text), before);
    EXPECT_FLOAT_EQ(lineWidth(text), text.PreferredWidth());
}

TEST(UiScript, TypeTextAndReadTextByPath)
{
    FieldFixture f;
    ASSERT_TRUE(f.engine.Ui().TypeText("Canvas/InputField_Password", "12ab").Ok());
    EXPECT_EQ(f.engine.Ui().ReadText("Canvas/InputField_Password").Value(), "12ab");
    f.field->contentType = ContentType::Pin;
    f.field->SetText("");
    ASSERT_TRUE(f.engine.Ui().TypeText("Canvas/InputField_Password", "12ab").Ok());
    EXPECT_EQ(f.engine.Ui().ReadText("Canvas/InputField_Password/Text").Value(), "**");

    Result<void> missing = f.engine.Ui().TypeText("Canvas/Nope", "1");
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.ErrorMessage().find("no object at 'Canvas/Nope'"), std::string::npos);
    Result<void> notAField = f.engine.Ui().TypeText("Canvas/InputField_Password/Text", "1");
    ASSERT_FALSE(notAField.Ok());
    EXPECT_NE(notAField.ErrorMessage().find("is no input field"), std::string::npos);
    f.field->SetInteractable(false);
    EXPECT_FALSE(f.engine.Ui().TypeText("Canvas/InputField_Password", "1").Ok());
    EXPECT_EQ(f.field->GetText(), "12");
    EXPECT_FALSE(f.engine.Ui().ReadText("Canvas/Nope").Ok());
}

TEST(UiInstantiate, CopiedWidgetsPointIntoTheirOwnTree)
{
    UiFixture f;
    SceneObject& canvas = f.RootCanvas("Canvas");
    SceneObject& original = UiFixture::Panel(canvas, "Row", {}, {800.0f, 600.0f});
    ToggleGroup& group = original.AddComponent<ToggleGroup>();
    group.allowSwitchOff = true;
    SceneObject& cell = UiFixture::Picture(original, "Cell");
    Toggle& toggle = cell.AddComponent<Toggle>();
    toggle.SetGroup(&group);
    Button& button = UiFixture::Picture(original, "Button", {300.0f, 0.0f}).AddComponent<Button>();
    int originalClicks = 0;
    button.onClick.Add([&] { ++originalClicks; });
    original.SetActive(false);

    SceneObject& copy = f.engine.Scenes().Instantiate(original, &canvas);
    copy.SetActive(true);
    Toggle& copiedToggle = *copy.GetTransform().Find("Cell")->GetSceneObject().GetComponent<Toggle>();
    Button& copiedButton = *copy.GetTransform().Find("Button")->GetSceneObject().GetComponent<Button>();
    EXPECT_EQ(copiedToggle.Group(), copy.GetComponent<ToggleGroup>());
    EXPECT_EQ(copiedButton.TargetGraphic(), copiedButton.GetComponent<Image>());
    EXPECT_TRUE(copiedButton.onClick.Empty()) << "handlers stay with the original";
    EXPECT_EQ(copy.GetComponent<ToggleGroup>()->Toggles(), (std::vector<Toggle*>{&copiedToggle}));
    EXPECT_TRUE(copy.GetComponent<ToggleGroup>()->allowSwitchOff);
}

TEST(ScrollRect, AFlingCoastsAndSlowsToAStop)
{
    UiFixture f;
    SceneObject& canvas = f.RootCanvas("Canvas");
    SceneObject& view = UiFixture::Picture(canvas, "ScrollView", {}, {200.0f, 200.0f});
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    scroll.movementType = MovementType::Unrestricted;
    RectTransform& content = *UiFixture::Panel(view, "Content", {}, {2000.0f, 200.0f}).GetComponent<RectTransform>();
    scroll.SetContent(&content);
    Input& input = f.engine.GetInput();
    input.InjectPointerPosition(UiFixture::Screen(0, 0));
    input.InjectMouseButton(0, true);
    f.engine.Step(0.02f);
    input.InjectPointerPosition(UiFixture::Screen(-30, 0));
    f.engine.Step(0.02f);
    EXPECT_FLOAT_EQ(scroll.Velocity().x, -1500.0f);
    input.InjectMouseButton(0, false);
    f.engine.Step(0.02f);

    float last = content.AnchoredPosition().x;
    float lastStep = 1e9f;
    int frames = 0;
    while (scroll.Velocity().x != 0.0f && frames < 1000) {
        f.engine.Step(0.02f);
        const float step = last - content.AnchoredPosition().x;
        EXPECT_GT(step, 0.0f);
        EXPECT_LT(step, lastStep);
        lastStep = step;
        last = content.AnchoredPosition().x;
        ++frames;
    }
    EXPECT_LT(frames, 1000) << "it comes to rest";
    EXPECT_LT(content.AnchoredPosition().x, -30.0f);
}
