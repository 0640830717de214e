/*
 * Checks the widgets that take text or a choice (input fields, dropdowns), the scroll view, the
 * layout groups, access by scene path and the copying of widget trees. Fixtures load a widget from
 * a JSON template, in which components name each other by path, and keep plain pointers into the
 * scene. Tests then act through injected input and stepped frames, through Click, Tap and
 * TypeText, or directly on the component. Layout results are read after a forced rebuild or after
 * a frame. The expected numbers follow from the template's sizes on a screen of 800 by 600 whose
 * centre is the canvas's origin.
 */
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

// A 200 × 200 scroll view with a raycast image, placed under `parent` as a template makes it:
// its ScrollRect has `fields` (JSON members) and finds its content, the child "Content" of
// `contentSize` at `contentPosition`, by path (nullptr where the template does not load).
SceneObject* PlaceScrollView(UiFixture& f, SceneObject& parent, const std::string& fields, Vector2 contentPosition,
                             Vector2 contentSize)
{
    // std::to_string writes a float in fixed notation, 100 as "100.000000", which JSON reads as a
    // number.
    const auto pair = [](Vector2 v) { return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + "]"; };
    // `fields` is pasted in behind a comma and before the closing brace, so it must hold at least
    // one member and end without a comma.
    const std::string json = R"({ "name": "ScrollView", "components": [
        { "type": "RectTransform", "fields": { "size": [200, 200] } }, { "type": "Image" },
        { "type": "ScrollRect", "fields": { "content": "Content", )" +
                             fields + R"( } } ],
      "children": [ { "name": "Content", "position": )" +
                             pair(contentPosition) + R"(,
        "components": [ { "type": "RectTransform", "fields": { "size": )" +
                             pair(contentSize) + R"( } } ] } ] })";
    return f.PlaceTemplate(json, parent);
}

struct FieldFixture : UiFixture {
    InputField* field = nullptr;
    Text* shown = nullptr;
    Text* hint = nullptr;

    // The field as a view template holds it: its text and placeholder named by path.
    FieldFixture()
    {
        // The paths "Text" and "Placeholder" are looked up from the field's own object, so both
        // must be its children under just these names.
        auto loaded = engine.Templates().LoadObject(R"({ "name": "InputField_Password", "components": [
            { "type": "RectTransform", "fields": { "size": [300, 60] } }, { "type": "Image" },
            { "type": "InputField", "fields": { "textComponent": "Text", "placeholder": "Placeholder" } } ],
          "children": [
            { "name": "Text", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
            { "name": "Placeholder", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] } ] })",
                                                    "InputField_Password.json");
        // An EXPECT, since the ASSERT macros return from the function and cannot be used in a
        // constructor. After a failed load the lines below have no object to work on.
        EXPECT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        SceneObject& o = engine.Scenes().Place(std::move(loaded).Value(), &RootCanvas("Canvas"));
        // The scene owns the components; these pointers hold as long as the fixture's engine keeps
        // the placed object.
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
        // 0 means no limit, as the cases with longer texts show.
        int limit;
        const char* typed;
        const char* text;
        // What the Text child reads. It differs from the field's own text only for the masked
        // types, which show one star per character, spaces included.
        const char* shown;
    };
    // Characters are judged one at a time against what was already let in. In "-12a-3" the first
    // minus leads and stays, the letter is dropped, the second minus is no longer leading and is
    // dropped, and the 3 follows: "-123". In "1.2.3" the second point goes but the digit after it
    // stays. The byte case types six bytes for three characters, so a limit of 2 keeps four bytes.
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
        // Type and limit are set before typing, because the filter works on the characters as they
        // enter.
        f.field->contentType = c.type;
        f.field->characterLimit = c.limit;
        f.field->Type(c.typed);
        EXPECT_EQ(f.field->GetText(), c.text);
        // No frame has run since the typing, so the field must pass its text on to the shown Text
        // at once.
        EXPECT_EQ(f.shown->text, c.shown);
    }
}

TEST(InputField, PlaceholderShowsOnlyWhileEmptyAndKeepsItsColour)
{
    FieldFixture f;
    EXPECT_TRUE(f.hint->Enabled());
    // A colour set by the page must survive hiding and showing. The hint is therefore switched
    // through its enabled flag, and a field that faded the colour instead would fail the last
    // check.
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

    // Typed while nothing is selected, the 7 is dropped and not kept for later: the first change
    // recorded below is "42", not "742".
    input.InjectText("7");
    f.engine.Step(0.016f);
    EXPECT_EQ(f.field->GetText(), "") << "not selected yet";

    // The click is what selects the field, and from then on the frame's typed text goes to it.
    ASSERT_TRUE(f.engine.Ui().Click("Canvas/InputField_Password").Ok());
    EXPECT_TRUE(f.field->IsFocused());
    input.InjectText("42");
    f.engine.Step(0.016f);
    // Down and up are queued together, and two frames are run so that both can be taken up before
    // the next key.
    input.InjectKey(KeyCode::Backspace, true);
    input.InjectKey(KeyCode::Backspace, false);
    f.engine.StepFrames(2);
    input.InjectKey(KeyCode::Return, true);
    f.engine.Step(0.016f);
    // The two digits came within one frame and raise one change, not two; the Backspace raises the
    // second with "4" left.
    EXPECT_EQ(changes, (std::vector<std::string>{"42", "4"}));
    // Return hands over the final text once and gives up the focus. It adds no change of its own,
    // nor a newline to the text.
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
    // SetText does notify, but only when the text differs, so two equal calls count as one change.
    EXPECT_EQ(changes, 1);
    f.field->readOnly = true;
    // Were the field not read-only, the "d" would be appended to "ab".
    f.field->Type("d");
    EXPECT_EQ(f.field->GetText(), "ab");
}

// A 100 × 40 dropdown at the centre of a root canvas "Canvas", its list template below it: 90
// high (three rows of 30) in a clamped vertical scroll view, its item a toggle with a check
// mark and a label. A button "Cover" after it on the same canvas lies where the list opens.
struct DropdownFixture : UiFixture {
    static constexpr const char* PATH = "Canvas/Dropdown_CountryCode";
    // This path exists only while the list is open, since "Dropdown List" is made beneath the
    // dropdown at the opening.
    static constexpr const char* CONTENT = "Canvas/Dropdown_CountryCode/Dropdown List/Viewport/Content";

    // Stays null when the template did not load, so the constructor can leave early; a test that
    // checks it first fails cleanly.
    Dropdown* dropdown = nullptr;
    std::vector<int> changes;
    int coverClicks = 0;

    explicit DropdownFixture(const std::vector<std::string>& options = {"+7", "+1", "+44"})
    {
        SceneObject& canvas = RootCanvas("Canvas");
        // The template hangs by its top edge (pivot 1) from y -20, the dropdown's lower edge, and
        // so covers -110 to -20 when fully open. Viewport and content use the same pivot, which
        // makes rows count from the top down: the pattern item's centre at -15 is the middle of
        // the first 30 high row. Check mark and label are no raycast targets, which leaves the
        // item's own image to take the click.
        SceneObject* o = PlaceTemplate(R"({ "name": "Dropdown_CountryCode", "components": [
            { "type": "RectTransform", "fields": { "size": [100, 40] } }, { "type": "Image" },
            { "type": "Dropdown", "fields": { "captionText": "Label", "template": "Template", "itemText": "Item Label" } } ],
          "children": [
            { "name": "Label", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
            { "name": "Template", "active": false, "position": [0, -20, 0], "components": [
                { "type": "RectTransform", "fields": { "size": [100, 90], "pivot": [0.5, 1] } }, { "type": "Image" },
                { "type": "ScrollRect", "fields": { "horizontal": false, "movementType": "Clamped", "inertia": false,
                    "content": "Viewport/Content", "viewport": "Viewport" } } ],
              "children": [ { "name": "Viewport", "components": [
                  { "type": "RectTransform", "fields": { "size": [100, 90], "pivot": [0.5, 1] } }, { "type": "Mask" } ],
                "children": [ { "name": "Content", "components": [
                    { "type": "RectTransform", "fields": { "size": [100, 30], "pivot": [0.5, 1] } } ],
                  "children": [ { "name": "Item", "position": [0, -15, 0], "components": [
                      { "type": "RectTransform", "fields": { "size": [100, 30] } }, { "type": "Image" },
                      { "type": "Toggle", "fields": { "graphic": "Item Checkmark" } } ],
                    "children": [
                      { "name": "Item Checkmark", "components": [ { "type": "RectTransform", "fields": { "size": [10, 30] } },
                          { "type": "Image", "fields": { "raycastTarget": false } } ] },
                      { "name": "Item Label", "components": [ { "type": "RectTransform", "fields": { "size": [100, 30] } },
                          { "type": "Text", "fields": { "raycastTarget": false } } ] } ] } ] } ] } ] } ] })",
                                       canvas);
        // The button covers -150 to 150 across and -180 to -20 down, the whole list and 100 pixels
        // more on either side. A click meant for the list or beside it would count here if it fell
        // through.
        MakeButton(canvas, "Cover", coverClicks, {0.0f, -100.0f}, {300.0f, 160.0f});
        if (!o) return;
        dropdown = o->GetComponent<Dropdown>();
        dropdown->AddOptions(options);
        // The handler is added after the options, so `changes` starts empty whatever filling the
        // list does. It holds `this`, so a fixture must stay where it was built.
        dropdown->onValueChanged.Add([this](int v) { changes.push_back(v); });
        engine.Step(0.016f);
    }

    std::string Caption() { return engine.Ui().ReadText(std::string(PATH) + "/Label").Value(); }
    bool Open() { return engine.Scenes().FindObject(std::string(PATH) + "/Dropdown List") != nullptr; }
    // The items of the open list as a player reads them: "label" for each, "[label]" where marked.
    std::vector<std::string> Items()
    {
        std::vector<std::string> out;
        const SceneObject* content = engine.Scenes().FindObject(CONTENT);
        // A closed list has no content object, and the result is then empty instead of a crash.
        for (std::size_t i = 0; content && i < content->ChildCount(); ++i) {
            const SceneObject& item = *content->Child(i);
            // The tree may hold children a player does not see, such as a switched-off pattern
            // item or an item already destroyed but not yet removed; counting those would give
            // false rows.
            if (!item.ActiveInHierarchy() || item.IsDestroyed()) continue;
            const std::string label = engine.Ui().ReadText(item.Path() + "/Item Label").Value();
            out.push_back(item.GetComponent<Toggle>()->IsOn() ? "[" + label + "]" : label);
        }
        return out;
    }
    // The items are numbered from 0 in the order of the options, so "Item 2" is the third row. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    void ClickItem(int index)
    {
        const std::string item = std::string(CONTENT) + "/Item " + std::to_string(index);
        // The part after << is evaluated only when the assertion fails. The second Click there
        // fetches the error's text and does not press twice in a passing test.
        ASSERT_TRUE(engine.Ui().Click(item).Ok()) << engine.Ui().Click(item).ErrorMessage();
        engine.Step(0.016f);
    }
    void ClickDropdown()
    {
        ASSERT_TRUE(engine.Ui().Click(PATH).Ok());
        engine.Step(0.016f);
    }
};

TEST(Dropdown, OptionsValueAndCaption)
{
    DropdownFixture f;
    ASSERT_NE(f.dropdown, nullptr);
    Dropdown& dropdown = *f.dropdown;
    EXPECT_EQ(f.Caption(), "+7");
    dropdown.SetValueWithoutNotify(1);
    EXPECT_EQ(f.Caption(), "+1");
    // With three options the last index is 2, so 9 is brought down to it and the caption follows.
    dropdown.SetValueWithoutNotify(9);
    EXPECT_EQ(dropdown.Value(), 2) << "clamped to the last option";
    EXPECT_EQ(f.Caption(), "+44");
    EXPECT_TRUE(f.changes.empty()) << "a value set in code raises nothing";

    // The value is 2 at this point, so picking item 0 is a real change and raises the event that
    // the two silent sets above did not.
    f.ClickDropdown();
    f.ClickItem(0);
    EXPECT_FALSE(f.Open());
    EXPECT_EQ(f.Caption(), "+7");
    EXPECT_EQ(f.changes, (std::vector<int>{0}));

    // Without options the value falls back to 0 and the caption to an empty text, again silently:
    // the one recorded change is still the pick.
    dropdown.ClearOptions();
    EXPECT_EQ(f.Caption(), "");
    EXPECT_EQ(dropdown.Value(), 0);
    EXPECT_EQ(f.changes.size(), 1u) << "clearing raises nothing";
}

TEST(Dropdown, AClickShowsAnItemPerOptionAboveThePageAndAClickOnOnePicksIt)
{
    DropdownFixture f;
    f.dropdown->SetValueWithoutNotify(1);
    f.ClickDropdown();
    ASSERT_TRUE(f.Open());
    // The mark must sit on the value set in code before the opening, so the items are compared
    // together with their brackets.
    EXPECT_EQ(f.Items(), (std::vector<std::string>{"+7", "[+1]", "+44"}));
    // The list lies over the button after it on the page: the third row, at screen y 205, is
    // within the button's rectangle and takes the click.
    f.ClickItem(2);
    EXPECT_EQ(f.coverClicks, 0);
    EXPECT_EQ(f.changes, (std::vector<int>{2}));
    EXPECT_EQ(f.dropdown->Value(), 2);
    EXPECT_EQ(f.Caption(), "+44");
    EXPECT_FALSE(f.Open());
    // While the list is open an object "Blocker" on the canvas catches clicks beside it. It must
    // go together with the list, or the page would stay dead to the pointer.
    EXPECT_EQ(f.engine.Scenes().FindObject("Canvas/Blocker"), nullptr);

    // Picking the chosen option again closes the list and raises nothing.
    f.ClickDropdown();
    EXPECT_EQ(f.Items(), (std::vector<std::string>{"+7", "+1", "[+44]"}));
    f.ClickItem(2);
    EXPECT_FALSE(f.Open());
    EXPECT_EQ(f.changes, (std::vector<int>{2}));
}

TEST(Dropdown, AClickBesideTheOpenListClosesItUnchangedAndReachesNothingElse)
{
    struct Case {
        const char* name;
        Vector2 at;
    };
    // The first point is inside the button "Cover", which reaches to 150, but outside the list,
    // which ends at 50. The second would open the list again if the press got through to the
    // dropdown. The third has no widget beneath it at all.
    const Case cases[] = {
        {"on the button under the list's edge", UiFixture::Screen(130.0f, -100.0f)},
        {"on the dropdown itself", UiFixture::Screen(0.0f, 0.0f)},
        {"on nothing", UiFixture::Screen(-350.0f, 250.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropdownFixture f;
        f.ClickDropdown();
        ASSERT_TRUE(f.Open());
        // The pointer is injected directly because Click names a widget and fails when something
        // covers it, which is just the state an open list brings about.
        f.engine.GetInput().InjectPointerPosition(c.at);
        f.engine.GetInput().InjectMouseButton(0, true);
        f.engine.Step(0.016f);
        f.engine.GetInput().InjectMouseButton(0, false);
        f.engine.Step(0.016f);
        EXPECT_FALSE(f.Open());
        EXPECT_EQ(f.engine.Scenes().FindObject("Canvas/Blocker"), nullptr);
        EXPECT_EQ(f.coverClicks, 0);
        EXPECT_TRUE(f.changes.empty());
        EXPECT_EQ(f.Caption(), "+7");
    }
}

TEST(Dropdown, EveryOpeningShowsEachOptionOnce)
{
    DropdownFixture f;
    // Items left from an earlier opening would turn up a second time in the next one, so the same
    // three rows are expected each time.
    for (int opening = 0; opening < 3; ++opening) {
        f.ClickDropdown();
        EXPECT_EQ(f.Items(), (std::vector<std::string>{"[+7]", "+1", "+44"})) << "opening " << opening;
        // A tap in the empty upper left corner closes the list without a pick, so the mark stays
        // on "+7" for the next round.
        f.engine.Ui().Tap(UiFixture::Screen(-350.0f, 250.0f));
        f.engine.Step(0.016f);
    }
    const SceneObject& dropdown = *f.engine.Scenes().FindObject(DropdownFixture::PATH);
    // The list is removed at closing, not just hidden; otherwise the count would be higher than
    // the label and the template.
    EXPECT_EQ(dropdown.ChildCount(), 2u) << "only the caption and the template stay";
}

TEST(Dropdown, NoListOpensWithoutOptionsOrWhileNotInteractable)
{
    struct Case {
        const char* name;
        std::function<void(Dropdown&)> make;
    };
    const Case cases[] = {
        {"no options", [](Dropdown& d) { d.ClearOptions(); }},
        {"not interactable", [](Dropdown& d) { d.SetInteractable(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropdownFixture f;
        c.make(*f.dropdown);
        // A tap goes to whatever is at the point and reports nothing back, whereas Click would
        // fail on the dropdown that is not interactable before the press was tried.
        f.engine.Ui().Tap(UiFixture::Screen(0.0f, 0.0f));
        f.engine.Step(0.016f);
        EXPECT_FALSE(f.Open());
        EXPECT_EQ(f.engine.Scenes().FindObject("Canvas/Blocker"), nullptr);
    }
}

TEST(Dropdown, AShortListShrinksAndALongOneOpensAtTheChosenOption)
{
    // Two rows of 30 need 60, less than the template's 90, so the list shrinks. It shrinks from
    // below: its top stays at 300 - 20 = 280 on the screen.
    DropdownFixture shortList({"+7", "+1"});
    shortList.ClickDropdown();
    const SceneObject* list = shortList.engine.Scenes().FindObject("Canvas/Dropdown_CountryCode/Dropdown List");
    ASSERT_NE(list, nullptr);
    const Rect shown = list->GetComponent<RectTransform>()->WorldRect();
    EXPECT_FLOAT_EQ(shown.y + shown.height, 280.0f) << "its top stays at the dropdown's bottom";
    EXPECT_FLOAT_EQ(shown.height, 60.0f) << "two rows";

    DropdownFixture longList({"+1", "+2", "+3", "+4", "+5", "+6", "+7", "+8"});
    // Eight rows are 240 high in a view of 90, so the content can scroll by 150 at most, five
    // rows. Leading with row 6 would need 180; the clamp to 150 puts row 5 at the top.
    longList.dropdown->SetValueWithoutNotify(6);
    longList.ClickDropdown();
    // The chosen row would lead the view, but the content reaches no further than row 7: rows 5 to
    // 7 are in view and the first is scrolled out of it.
    const std::string content = DropdownFixture::CONTENT;
    // Row 0 still exists, but its centre lies outside the viewport's mask, so the click fails and
    // leaves the list open for the next line.
    EXPECT_FALSE(longList.engine.Ui().Click(content + "/Item 0").Ok());
    longList.ClickItem(5);
    EXPECT_EQ(longList.changes, (std::vector<int>{5}));
}

// The list hangs under the dropdown and vanishes with it, but the blocker sits on the canvas and
// has to be removed separately.
TEST(Dropdown, SwitchingTheDropdownOffClosesItsList)
{
    DropdownFixture f;
    f.ClickDropdown();
    ASSERT_TRUE(f.Open());
    f.engine.Scenes().FindObject(DropdownFixture::PATH)->SetActive(false);
    f.engine.Step(0.016f);
    // The search must include inactive objects: under a switched-off parent the plain search could
    // miss a list that was still there and the check would prove nothing.
    EXPECT_EQ(f.engine.Scenes().FindObjectIncludingInactive("Canvas/Dropdown_CountryCode/Dropdown List"), nullptr);
    EXPECT_EQ(f.engine.Scenes().FindObject("Canvas/Blocker"), nullptr);
    // The same point as in the test of clicks beside the list, where the blocker took the press.
    // Now the button beneath has to count it.
    f.engine.GetInput().InjectPointerPosition(UiFixture::Screen(130.0f, -100.0f));
    f.engine.GetInput().InjectMouseButton(0, true);
    f.engine.Step(0.016f);
    f.engine.GetInput().InjectMouseButton(0, false);
    f.engine.Step(0.016f);
    EXPECT_EQ(f.coverClicks, 1) << "the page takes the pointer again";
}

TEST(ScrollRect, DraggingMovesTheContentAndAButtonInItDoesNotClick)
{
    UiFixture f;
    SceneObject& canvas = f.RootCanvas("Canvas");
    // Content of 400 placed at 100 spans -100 to 300, so its left edge meets the left edge of the
    // 200 wide view. That is the start of the scroll range, position 0.
    SceneObject* view = PlaceScrollView(f, canvas, R"("vertical": false, "inertia": false, "movementType": "Clamped")",
                                        {100.0f, 0.0f}, {400.0f, 200.0f});
    ASSERT_NE(view, nullptr);
    ScrollRect& scroll = *view->GetComponent<ScrollRect>();
    SceneObject& content = view->GetTransform().Find("Content")->GetSceneObject();
    int clicks = 0;
    // Shifted by -100 inside content that stands at 100, the button lies at the view's centre,
    // right under the press.
    UiFixture::MakeButton(content, "Item", clicks, {-100.0f, 0.0f}, {100.0f, 100.0f});
    Input& input = f.engine.GetInput();
    EXPECT_FLOAT_EQ(scroll.NormalizedPosition().x, 0.0f);

    input.InjectPointerPosition(UiFixture::Screen(0, 0));
    input.InjectMouseButton(0, true);
    f.engine.Step(0.016f);
    // The move has 30 pixels of height on purpose, to show that the axis switched off in the
    // template ignores them.
    input.InjectPointerPosition(UiFixture::Screen(-50, 30));
    f.engine.Step(0.016f);
    input.InjectMouseButton(0, false);
    f.engine.Step(0.016f);
    // The drag belongs to the scroll view and not to the pressed button, so the release is no
    // click.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(content.GetComponent<RectTransform>()->AnchoredPosition(), (Vector2{50.0f, 0.0f}))
        << "only the horizontal axis moves";
    // The content is 200 wider than the view, and the drag moved it by 50 of those: 50 / 200 =
    // 0.25.
    EXPECT_FLOAT_EQ(scroll.NormalizedPosition().x, 0.25f);

    input.InjectMouseButton(0, true);
    f.engine.Step(0.016f);
    // Another 450 to the left is far more than the 150 still to go, so the clamp holds the content
    // at its end. The pointer has left the view and the screen by then, yet the drag goes on.
    input.InjectPointerPosition(UiFixture::Screen(-500, 30));
    f.engine.Step(0.016f);
    input.InjectMouseButton(0, false);
    f.engine.Step(0.016f);
    EXPECT_FLOAT_EQ(scroll.NormalizedPosition().x, 1.0f) << "clamped at the far edge";
}

TEST(Layout, AHorizontalGroupLaysOutItsChildrenUntilSwitchedOff)
{
    UiFixture f;
    SceneObject& canvas = f.RootCanvas("Canvas");
    SceneObject& row = UiFixture::Panel(canvas, "Row", {}, {400.0f, 100.0f});
    HorizontalLayoutGroup& group = row.AddComponent<HorizontalLayoutGroup>();
    // The first padding value is the left one. It moves A's left edge from -200 to -190; adding
    // A's 50 and the spacing of 5 puts B's left edge at -135.
    group.padding = {10.0f, 0.0f, 0.0f, 0.0f};
    group.spacing = 5.0f;
    group.childAlignment = TextAnchor::MiddleLeft;
    RectTransform& a = *UiFixture::Panel(row, "A", {}, {50.0f, 20.0f}).GetComponent<RectTransform>();
    RectTransform& skipped = *UiFixture::Panel(row, "Skipped", {7.0f, 7.0f}).GetComponent<RectTransform>();
    // An ignored child keeps its own position and takes neither width nor spacing: B follows A
    // directly although "Skipped" stands between them.
    skipped.GetSceneObject().AddComponent<LayoutElement>().ignoreLayout = true;
    RectTransform& b = *UiFixture::Panel(row, "B", {}, {30.0f, 40.0f}).GetComponent<RectTransform>();

    LayoutRebuilder::ForceRebuildLayoutImmediate(*row.GetComponent<RectTransform>());
    // The row's left edge is at -200; A spans -190..-140, B -135..-105; both centred vertically.
    EXPECT_EQ(a.AnchoredPosition(), (Vector2{-165.0f, 0.0f}));
    EXPECT_EQ(b.AnchoredPosition(), (Vector2{-120.0f, 0.0f}));
    EXPECT_EQ(skipped.AnchoredPosition(), (Vector2{7.0f, 7.0f}));
    // Axis 0 is the horizontal one. The sum holds one spacing for the two children laid out, 95 in
    // all.
    EXPECT_FLOAT_EQ(group.PreferredSize(0), 10.0f + 50.0f + 5.0f + 30.0f);

    group.SetEnabled(false);
    // Moved by hand while the group is off, A must still be there after a frame; once the group is
    // on again, the next frame takes it back without any other change.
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
    // Cells of 100 by 50 fill a board of 300 by 100 with three to a row and two rows, so the
    // fourth cell starts the second row.
    grid.cellSize = {100.0f, 50.0f};
    std::vector<SceneObject*> cells;
    for (const char* name : {"A", "B", "C", "D"}) {
        cells.push_back(&UiFixture::Panel(board, name, {}, {10.0f, 10.0f}));
    }
    SceneObject& a = *cells[0];
    SceneObject& b = *cells[1];
    SceneObject& c = *cells[2];
    // No cell of the grid has its centre at (7, 7), so a cell found there was surely left alone.
    const Vector2 byHand{7.0f, 7.0f};
    // Three cells of 100 x 50 to a row from the board's upper left (-150, 50).
    const auto cellAt = [](int index) {
        // The centre of a place: index 3 gives column 0 and row 1, that is (-100, -25).
        return Vector2{-100.0f + 100.0f * static_cast<float>(index % 3), 25.0f - 50.0f * static_cast<float>(index / 3)};
    };
    // After a frame: the cells in `laidOut` take the grid's places in that order; the others
    // stay where they were put by hand.
    const auto expectLaidOut = [&](const std::vector<SceneObject*>& laidOut, const std::string& what) {
        for (SceneObject* cell : cells) {
            // The cells are all displaced before the frame, so a right position afterwards comes
            // from this frame's layout and is not a leftover of the last one.
            cell->GetComponent<RectTransform>()->SetAnchoredPosition(byHand);
        }
        f.engine.Step(0.016f);
        for (SceneObject* cell : cells) {
            const auto at = std::find(laidOut.begin(), laidOut.end(), cell);
            // A cell's index in `laidOut` is its place in the grid. With B left out, C is at index
            // 1 and must close the gap in the middle of the first row.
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
    // The changes run in order and each starts from the state the one before left behind, so they
    // cannot be reordered. After the entry that destroys `element`, no later one may touch it.
    const Change changes[] = {
        {"an ignoring element added", [] {}, {&a, &c, cells[3]}},
        {"the element switched off", [&] { element.SetEnabled(false); }, cells},
        {"the element switched on", [&] { element.SetEnabled(true); }, {&a, &c, cells[3]}},
        {"the element no longer ignoring", [&] { element.ignoreLayout = false; }, cells},
        {"the element ignoring again", [&] { element.ignoreLayout = true; }, {&a, &c, cells[3]}},
        {"the cell made inactive and active again",
         [&] {
             b.SetActive(false);
             // A frame runs while the cell is inactive, so the grid has really laid out without it
             // before it comes back; the element must then still be respected.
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
             // The element joins a cell that is out of the layout at that time. The grid has to
             // learn of it when the cell becomes active, not when it was added. B, rid of its
             // element, has its place again.
             c.AddComponent<LayoutElement>().ignoreLayout = true;
             f.engine.Step(0.016f);
             c.SetActive(true);
         },
         {&a, &b, cells[3]}},
        {"a cell with an ignoring element moved out and one without brought in",
         [&] {
             c.GetTransform().SetParent(&canvas.GetTransform());
             b.GetTransform().SetParent(&canvas.GetTransform());
             // Coming back, B is appended as the last child, so the order is A, D, B. C now hangs
             // on the canvas and its ignoring element no longer concerns the grid.
             b.GetTransform().SetParent(&board.GetTransform());
         },
         {&a, cells[3], &b}},
    };
    for (const Change& change : changes) {
        // No extra frame is run for the change itself: the single step in expectLaidOut must be
        // enough for the grid to notice it.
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
    // The group sets its texts to their preferred heights, and the fitter on the same object sets
    // the pane to the column's. Both start at 10 and would stay there without these two switches.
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
    // 48 and 12 make 60, so the centred pane runs from 30 down to -30. The date fills 30 to -18
    // with its centre at 6, the body -18 to -30 with its centre at -24.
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
        // Both boxes begin only 10 wide. The group gives the text its preferred width and the
        // fitter gives the line the same, so the width checked later must have come from the
        // measurement.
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
        // The lines are measured at the size actually drawn, which under best fit need not be
        // fontSize.
        const int drawn = t.DrawnFontSize();
        const Text::LinesRoom room = t.LinesAt(drawn);
        return Looks{t.PreferredWidth(), t.PreferredHeight(), drawn, room.width, room.lines};
    };
    // The same settings in a box of the same size, on a text that has measured nothing yet.
    const auto afresh = [&](const Text& t) {
        // The box takes the same sizeDelta because best fit depends on the room; in another box
        // the comparison would not be fair.
        Text& other = UiFixture::Panel(canvas, "Afresh", {}, t.GetRectTransform()->sizeDelta).AddComponent<Text>();
        // Going through a plain std::string hands over the characters alone. Assigning the text
        // object itself could bring its stored measurement along and hide a stale one.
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

    // A few frames let text, group and fitter settle on each other's sizes before the first
    // comparison.
    for (int frame = 0; frame < 5; ++frame) f.engine.Step(0.016f);
    EXPECT_FLOAT_EQ(lineWidth(text), text.PreferredWidth());
    EXPECT_EQ(looks(text), afresh(text));
    // The second line is never touched again; its sizes are kept here to show that changes to the
    // other text do not reach it.
    const Looks stillLooks = looks(still);
    const float stillWidth = lineWidth(still);

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // These changes add up too: the best fit, for instance, works on two lines with the markup
    // shown at size 24.
    const Change changes[] = {
        {"other characters", [&] { text.text = "<b>Welcome</b> back, Ada"; }},
        {"more characters", [&] { text.text += "!"; }},
        {"a second line", [&] { text.text += "\nSee you"; }},
        {"another size", [&] { text.fontSize = 24; }},
        {"markup shown", [&] { text.richText = false; }},
        {"best fit",
         [&] {
             // Both settings belong to one step: the flag turns the fitting on, and the 30 allows
             // sizes above the fixed 24.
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
        // Each change must alter at least one of the values. Without this check a change with no
        // effect would pass the comparison above while testing nothing.
        EXPECT_NE(now, before) << change.what;
        EXPECT_FLOAT_EQ(lineWidth(text), now.width) << change.what;
        EXPECT_EQ(looks(still), stillLooks) << change.what;
        EXPECT_FLOAT_EQ(lineWidth(still), stillWidth) << change.what;
        before = now;
    }
    // The same characters given again (as a line that shows its message anew does) are no change.
    const std::uint64_t stamp = text.text.Stamp();
    const float width = lineWidth(text);
    // The same characters come once as a string, once as a view and once as a C string, because
    // each way of assigning has to notice that nothing changed.
    text.text = std::string(text.text);
    text.text = text.text.view();
    text.text = text.text.str().c_str();
    for (int frame = 0; frame < 3; ++frame) f.engine.Step(0.016f);
    EXPECT_EQ(text.text.Stamp(), stamp) << "the same characters again";
    EXPECT_EQ(looks(text), before);
    EXPECT_FLOAT_EQ(lineWidth(text), width);
    // A copy holds the same characters and their measurement; each goes its own way after.
    Text& copy = *f.engine.Scenes().Instantiate(text.GetSceneObject(), &canvas).GetComponent<Text>();
    // Read before any frame runs, so the copy must have the right sizes from the start.
    EXPECT_EQ(looks(copy), looks(text));
    // If the two texts shared their measurement beyond the copying, this assignment would also
    // change what the original reads in the last checks.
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
    // The type now lets digits in only, so the same typing leaves "12". The field's path would
    // give that text; the path of its Text child gives the stars on display.
    f.field->contentType = ContentType::Pin;
    // TypeText types into the field as it stands, so the old "12ab" is cleared first.
    f.field->SetText("");
    ASSERT_TRUE(f.engine.Ui().TypeText("Canvas/InputField_Password", "12ab").Ok());
    EXPECT_EQ(f.engine.Ui().ReadText("Canvas/InputField_Password/Text").Value(), "**");

    Result<void> missing = f.engine.Ui().TypeText("Canvas/Nope", "1");
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.ErrorMessage().find("no object at 'Canvas/Nope'"), std::string::npos);
    // A click on this child would climb to the field, but TypeText wants the path of the field
    // itself and refuses any other object.
    Result<void> notAField = f.engine.Ui().TypeText("Canvas/InputField_Password/Text", "1");
    ASSERT_FALSE(notAField.Ok());
    EXPECT_NE(notAField.ErrorMessage().find("is no input field"), std::string::npos);
    f.field->SetInteractable(false);
    EXPECT_FALSE(f.engine.Ui().TypeText("Canvas/InputField_Password", "1").Ok());
    // The refused call left the text alone, and the masking did not touch the stored characters.
    EXPECT_EQ(f.field->GetText(), "12");
    EXPECT_FALSE(f.engine.Ui().ReadText("Canvas/Nope").Ok());
}

TEST(UiInstantiate, CopiedWidgetsPointIntoTheirOwnTree)
{
    UiFixture f;
    SceneObject& canvas = f.RootCanvas("Canvas");
    // The toggle names its group by the path "Toggles" from the template's root. Once loaded this
    // is a link between two components of the tree, the kind of link that copying has to redirect.
    SceneObject* placed = f.PlaceTemplate(R"({ "name": "Row", "components": [
        { "type": "RectTransform", "fields": { "size": [800, 600] } } ],
      "children": [
        { "name": "Toggles", "components": [ { "type": "RectTransform", "fields": { "size": [800, 600] } },
                                              { "type": "ToggleGroup", "fields": { "allowSwitchOff": true } } ],
          "children": [ { "name": "Cell", "components": [ { "type": "RectTransform", "fields": { "size": [100, 100] } },
                                                          { "type": "Image" }, { "type": "Toggle", "fields": { "group": "Toggles" } } ] } ] },
        { "name": "Button", "position": [300, 0],
          "components": [ { "type": "RectTransform", "fields": { "size": [100, 100] } }, { "type": "Image" }, { "type": "Button" } ] } ] })",
                                          canvas);
    ASSERT_NE(placed, nullptr);
    SceneObject& original = *placed;
    Button& button = *original.GetTransform().Find("Button")->GetSceneObject().GetComponent<Button>();
    int originalClicks = 0;
    button.onClick.Add([&] { ++originalClicks; });
    // The original is switched off before the copy is made, so the copy starts switched off as
    // well and needs its own SetActive(true).
    original.SetActive(false);

    SceneObject& copy = f.engine.Scenes().Instantiate(original, &canvas);
    copy.SetActive(true);
    Toggle& copiedToggle = *copy.GetTransform().Find("Toggles/Cell")->GetSceneObject().GetComponent<Toggle>();
    Button& copiedButton = *copy.GetTransform().Find("Button")->GetSceneObject().GetComponent<Button>();
    ToggleGroup& copiedGroup = *copy.GetTransform().Find("Toggles")->GetSceneObject().GetComponent<ToggleGroup>();
    // A link copied as it stood would still point at the original's group. The copy's toggle must
    // belong to the group beside it, and likewise the button's target graphic must be its own
    // image.
    EXPECT_EQ(copiedToggle.Group(), &copiedGroup);
    EXPECT_EQ(copiedButton.TargetGraphic(), copiedButton.GetComponent<Image>());
    EXPECT_TRUE(copiedButton.onClick.Empty()) << "handlers stay with the original";
    // Membership has to be right from the other side as well: the copied group lists its own
    // toggle alone, not the original's.
    EXPECT_EQ(copiedGroup.Toggles(), (std::vector<Toggle*>{&copiedToggle}));
    EXPECT_TRUE(copiedGroup.allowSwitchOff);
}

TEST(ScrollRect, AFlingCoastsAndSlowsToAStop)
{
    UiFixture f;
    SceneObject* view =
        PlaceScrollView(f, f.RootCanvas("Canvas"), R"("movementType": "Unrestricted")", {}, {2000.0f, 200.0f});
    ASSERT_NE(view, nullptr);
    RectTransform& content = *view->GetTransform().Find("Content")->GetSceneObject().GetComponent<RectTransform>();
    Input& input = f.engine.GetInput();
    input.InjectPointerPosition(UiFixture::Screen(0, 0));
    input.InjectMouseButton(0, true);
    f.engine.Step(0.02f);
    // 30 pixels within a frame of 0.02 seconds are the 1500 pixels a second expected after the
    // release.
    input.InjectPointerPosition(UiFixture::Screen(-30, 0));
    f.engine.Step(0.02f);
    float last = content.AnchoredPosition().x;
    input.InjectMouseButton(0, false);
    // The content goes on in the very frame of the release, at the full speed of the drag: 1500 *
    // 0.02 = 30. The slowing starts with the next frame.
    f.engine.Step(0.02f);
    float lastStep = last - content.AnchoredPosition().x;
    EXPECT_FLOAT_EQ(lastStep, 30.0f) << "let go, it goes on at the drag's 1500 pixels a second";

    last = content.AnchoredPosition().x;
    int frames = 0;
    // The bound of 1000 frames, 20 seconds of simulated time, ends the loop even when the content
    // never rests; the check after it then fails.
    for (; frames < 1000; ++frames) {
        f.engine.Step(0.02f);
        const float step = last - content.AnchoredPosition().x;
        // Rest means a step of exactly 0. The speed has to be cut off at some point, as one that
        // only shrank by a share each frame would creep on for very long.
        if (step == 0.0f) break;
        EXPECT_GT(step, 0.0f);
        // Strictly smaller than the step before: coasting at constant speed would fail here in the
        // first round.
        EXPECT_LT(step, lastStep);
        lastStep = step;
        last = content.AnchoredPosition().x;
    }
    EXPECT_LT(frames, 1000) << "it comes to rest";
    // The drag and the frame of the release account for 60 pixels, so anything beyond that was
    // covered while slowing down.
    EXPECT_LT(content.AnchoredPosition().x, -60.0f);
}
