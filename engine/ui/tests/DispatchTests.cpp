/*
 * Steps the engine with injected mouse and touch input and checks which widget hears a press,
 * drag, hover or click. The helpers Press, MoveTo and Release set the input and then run one
 * frame, because the pointer is dispatched inside the frame; a gesture is Press, an optional
 * MoveTo, then Release. Probe components append one letter per notification to a log, so a single
 * string comparison checks both which events came and their order. The UiClick tests call Click
 * with a scene path instead, which presses and releases at once without a frame. Points from
 * UiFixture::Screen are measured from the screen's centre.
 */
#include "UiTestSupport.h"

#include "engine/input/Input.h"
#include "engine/input/testing/Touches.h"
#include "engine/ui/EventData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Engine;
using UiTest::UiFixture;

namespace {

// Records the drag notifications of its object.
class DragProbe : public ComponentBase<DragProbe>, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData&) override { log += "B"; }
    // Summing the deltas lets a test compare them with the pointer's whole way, so movement lost
    // at the start of a drag would show even when the letters are right.
    void OnDrag(PointerEventData& data) override { log += "D"; dragged = dragged + data.delta; }
    void OnEndDrag(PointerEventData&) override { log += "E"; }
    std::string log;
    Vector2 dragged;
};

// A button that also handles its own drags, as a swipeable tile does.
class SwipeButton : public Extends<SwipeButton, Button>, public IBeginDragHandler, public IEndDragHandler {
public:
    // The class handles the begin and the end but not the moves between them, so a drag on it
    // leaves no "D" in its log.
    void OnBeginDrag(PointerEventData&) override { log += "B"; }
    void OnEndDrag(PointerEventData&) override { log += "E"; }
    void OnPointerClick(PointerEventData& data) override
    {
        log += "C";
        // Passing the event on to Button is what raises onClick; without it the log would show "C"
        // while the click handlers stayed silent.
        Button::OnPointerClick(data);
    }
    std::string log;
};

// Records the pointer entering ("+") and leaving ("-") its object.
class HoverProbe : public ComponentBase<HoverProbe>, public IPointerEnterHandler, public IPointerExitHandler {
public:
    void OnPointerEnter(PointerEventData&) override { log += "+"; }
    void OnPointerExit(PointerEventData&) override { log += "-"; }
    std::string log;
};

// Button and position change in the same frame, so the press is judged at `at` and not at the
// place the pointer came from.
void Press(UiFixture& f, Vector2 at)
{
    f.engine.GetInput().InjectPointerPosition(at);
    f.engine.GetInput().InjectMouseButton(0, true);
    f.engine.Step(0.016f);
}

void MoveTo(UiFixture& f, Vector2 at)
{
    f.engine.GetInput().InjectPointerPosition(at);
    f.engine.Step(0.016f);
}

// The pointer moves and lets go within one frame. Releasing far from the press therefore needs no
// MoveTo before it, and the target under `at` in that frame decides about the click.
void Release(UiFixture& f, Vector2 at)
{
    f.engine.GetInput().InjectPointerPosition(at);
    f.engine.GetInput().InjectMouseButton(0, false);
    f.engine.Step(0.016f);
}

} // namespace

// Each case puts two buttons under the screen's centre and clicks there once. The counters tell
// which one took the click: 0 and 1 for the upper, 1 and 0 for the lower, 0 and 0 when something
// swallowed it or nothing was hit.
TEST(UiDispatch, PointerReachesTheTopmostTargetByCanvasOrderThenSiblingOrder)
{
    struct Case {
        const char* name;
        // Builds the case's tree and ties the two counters to its buttons. A case with only one
        // button leaves the other counter at 0.
        std::function<void(UiFixture&, int& lower, int& upper)> build;
        int lowerClicks;
        int upperClicks;
    };
    const Case cases[] = {
        {"a later sibling lies on top",
         [](UiFixture& f, int& lower, int& upper) {
             SceneObject& canvas = f.RootCanvas("Canvas");
             UiFixture::MakeButton(canvas, "Lower", lower);
             UiFixture::MakeButton(canvas, "Upper", upper);
         },
         0, 1},
        {"a higher sorting order beats a later canvas",
         [](UiFixture& f, int& lower, int& upper) {
             // The front canvas is made first, so hierarchy order alone would put it underneath;
             // only the 5 against the 0 lifts it.
             SceneObject& front = f.RootCanvas("Front", 5);
             SceneObject& back = f.RootCanvas("Back", 0);
             UiFixture::MakeButton(front, "Upper", upper);
             UiFixture::MakeButton(back, "Lower", lower);
         },
         0, 1},
        {"equal sorting orders: the later canvas is on top",
         [](UiFixture& f, int& lower, int& upper) {
             // With 3 on both canvases the sorting order decides nothing and the place in the
             // hierarchy does: B comes after A.
             UiFixture::MakeButton(f.RootCanvas("A", 3), "Lower", lower);
             UiFixture::MakeButton(f.RootCanvas("B", 3), "Upper", upper);
         },
         0, 1},
        {"a nested canvas that overrides sorting rises above a later sibling",
         [](UiFixture& f, int& lower, int& upper) {
             SceneObject& canvas = f.RootCanvas("Canvas");
             SceneObject& page = UiFixture::Panel(canvas, "Page");
             Canvas& own = page.AddComponent<Canvas>();
             // The page stands before "Lower" among the canvas's children and would lie under it;
             // the override lets its own 50 count instead of the root's order.
             own.overrideSorting = true;
             own.sortingOrder = 50;
             // A graphic takes input through the canvas it belongs to, here the nested one, so the
             // root canvas's raycaster does not serve this button.
             page.AddComponent<GraphicRaycaster>();
             UiFixture::MakeButton(page, "Upper", upper);
             UiFixture::MakeButton(canvas, "Lower", lower);
         },
         0, 1},
        {"a nested canvas without override draws in its parent's order",
         [](UiFixture& f, int& lower, int& upper) {
             SceneObject& canvas = f.RootCanvas("Canvas");
             SceneObject& page = UiFixture::Panel(canvas, "Page");
             // The 50 has no effect while overrideSorting is off. The page sorts with its root
             // canvas, and the later sibling wins as in the first case.
             page.AddComponent<Canvas>().sortingOrder = 50;
             page.AddComponent<GraphicRaycaster>();
             UiFixture::MakeButton(page, "Lower", lower);
             UiFixture::MakeButton(canvas, "Upper", upper);
         },
         0, 1},
        {"a canvas group that does not block lets the pointer through",
         [](UiFixture& f, int& lower, int& upper) {
             SceneObject& canvas = f.RootCanvas("Canvas");
             UiFixture::MakeButton(canvas, "Lower", lower);
             SceneObject& overlay = UiFixture::Panel(canvas, "Overlay");
             // "Upper" is still the last in the hierarchy, but the group above it takes it out of
             // the raycast, so the same press lands on "Lower".
             overlay.AddComponent<CanvasGroup>().blocksRaycasts = false;
             UiFixture::MakeButton(overlay, "Upper", upper);
         },
         1, 0},
        {"a blocking image above takes the press",
         [](UiFixture& f, int& lower, int& upper) {
             SceneObject& canvas = f.RootCanvas("Canvas");
             UiFixture::MakeButton(canvas, "Lower", lower);
             // The picture fills the 800 by 600 screen and handles no events. Events climb from
             // the target to its parents, never sideways to a covered sibling, so the button
             // beneath hears nothing.
             UiFixture::Picture(canvas, "Blocker", {}, {800.0f, 600.0f});
             (void)upper;
         },
         0, 0},
        {"an image that is no raycast target does not block",
         [](UiFixture& f, int& lower, int& upper) {
             SceneObject& canvas = f.RootCanvas("Canvas");
             UiFixture::MakeButton(canvas, "Lower", lower);
             // Only the flag differs from the blocking case: the image still lies above the button
             // but is left out of the raycast.
             UiFixture::Picture(canvas, "Decoration").GetComponent<Image>()->raycastTarget = false;
             (void)upper;
         },
         1, 0},
        {"a canvas group that is not interactable still blocks, and its button does not click",
         [](UiFixture& f, int& lower, int& upper) {
             SceneObject& canvas = f.RootCanvas("Canvas");
             UiFixture::MakeButton(canvas, "Lower", lower);
             SceneObject& popup = UiFixture::Panel(canvas, "Popup");
             // Interactable and blocksRaycasts are separate switches. With only the first off,
             // "Upper" remains the target and keeps the press from "Lower", yet its own click is
             // refused, so both counters stay 0.
             popup.AddComponent<CanvasGroup>().interactable = false;
             UiFixture::MakeButton(popup, "Upper", upper);
         },
         0, 0},
        {"a canvas without a raycaster takes no input",
         [](UiFixture& f, int& lower, int& upper) {
             // The last argument leaves the GraphicRaycaster off the canvas; the button itself is
             // no different from those in the other cases.
             UiFixture::MakeButton(f.RootCanvas("Canvas", 0, false), "Upper", upper);
             (void)lower;
         },
         0, 0},
        {"a sibling moved to the front lies under the others",
         [](UiFixture& f, int& lower, int& upper) {
             SceneObject& canvas = f.RootCanvas("Canvas");
             UiFixture::MakeButton(canvas, "Upper", upper);
             // "Lower" is made second and would be on top; moving it to first place must change
             // the pointer's order too, so an order remembered from creation would fail here.
             UiFixture::MakeButton(canvas, "Lower", lower).GetTransform().SetAsFirstSibling();
         },
         0, 1},
        {"a button moved onto a later canvas lies above the first canvas",
         [](UiFixture& f, int& lower, int& upper) {
             SceneObject& first = f.RootCanvas("First");
             SceneObject& second = f.RootCanvas("Second");
             Button& moved = UiFixture::MakeButton(first, "Upper", upper);
             UiFixture::MakeButton(first, "Lower", lower);
             // The button leaves the first canvas after it was made there, so the order must come
             // from the canvas it hangs under now.
             moved.GetTransform().SetParent(&second.GetTransform(), false);
         },
         0, 1},
        {"a switched-off canvas takes nothing below it",
         [](UiFixture& f, int& lower, int& upper) {
             SceneObject& canvas = f.RootCanvas("Canvas");
             UiFixture::MakeButton(canvas, "Lower", lower);
             SceneObject& page = UiFixture::Panel(canvas, "Page");
             // The canvas is off while its object stays active and has a raycaster. Its button is
             // the last in the hierarchy, but the press passes through to "Lower".
             page.AddComponent<Canvas>().SetEnabled(false);
             page.AddComponent<GraphicRaycaster>();
             UiFixture::MakeButton(page, "Upper", upper);
         },
         1, 0},
        {"a mask clips its children",
         [](UiFixture& f, int& lower, int& upper) {
             SceneObject& canvas = f.RootCanvas("Canvas");
             UiFixture::MakeButton(canvas, "Lower", lower);
             // The viewport spans 275 to 325 across, while its button is shifted back by 300 to
             // the centre. The press is inside the button but outside the mask, so it falls to
             // "Lower".
             SceneObject& viewport = UiFixture::Panel(canvas, "Viewport", {300.0f, 0.0f}, {50.0f, 50.0f});
             viewport.AddComponent<Mask>();
             UiFixture::MakeButton(viewport, "Upper", upper, {-300.0f, 0.0f});
         },
         1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case keeps canvases and pointer state of one case from reaching
        // the next.
        UiFixture f;
        int lower = 0;
        int upper = 0;
        c.build(f, lower, upper);
        Press(f, UiFixture::Screen(0, 0));
        Release(f, UiFixture::Screen(0, 0));
        EXPECT_EQ(lower, c.lowerClicks);
        EXPECT_EQ(upper, c.upperClicks);
    }
}

TEST(UiDispatch, ClickNeedsPressAndReleaseOnTheSameWidget)
{
    UiFixture f;
    SceneObject& canvas = f.RootCanvas("Canvas");
    int left = 0;
    int right = 0;
    UiFixture::MakeButton(canvas, "Left", left, {-100.0f, 0.0f});
    UiFixture::MakeButton(canvas, "Right", right, {100.0f, 0.0f});

    Press(f, UiFixture::Screen(-100, 0));
    EXPECT_EQ(left, 0) << "no click before the release";
    // Pressed on the left and released on the right, neither button clicks: not the one that was
    // pressed, nor the one under the release.
    Release(f, UiFixture::Screen(100, 0));
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);

    Press(f, UiFixture::Screen(-100, 0));
    // The way is 30 across and 20 up, about 36 pixels, well past the threshold of 10. With no
    // object to take a drag the press stays a press, and the click survives.
    MoveTo(f, UiFixture::Screen(-70, 20));  // still on the button, no drag handler anywhere
    Release(f, UiFixture::Screen(-70, 20));
    EXPECT_EQ(left, 1);
}

// The threshold counts as reached at exactly 10 pixels: 9 still clicks, 10 drags. Once the list
// drags, the button under the press loses its click, because the dragged object is not the pressed
// one.
TEST(UiDispatch, MovingPastTheDragThresholdTurnsAPressIntoADrag)
{
    struct Case {
        const char* name;
        float move;
        int clicks;
        const char* dragLog;
    };
    const Case cases[] = {
        {"below the threshold it stays a click", 9.0f, 1, ""},
        {"at the threshold the parent's drag takes over", 10.0f, 0, "BDE"},
        {"far past it the parent drags by the whole move", 40.0f, 0, "BDE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiFixture f;
        SceneObject& canvas = f.RootCanvas("Canvas");
        SceneObject& list = UiFixture::Panel(canvas, "List", {}, {400.0f, 400.0f});
        // The probe sits on the list and the press lands on the button inside it, so the drag has
        // to be found by climbing from the target to its parents.
        DragProbe& probe = list.AddComponent<DragProbe>();
        int clicks = 0;
        UiFixture::MakeButton(list, "Item", clicks);

        Press(f, UiFixture::Screen(0, 0));
        // The whole move comes in one frame, which is why the expected log holds a single "D"; the
        // release at the same point adds no other.
        MoveTo(f, UiFixture::Screen(c.move, 0));
        Release(f, UiFixture::Screen(c.move, 0));
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(probe.log, c.dragLog);
        if (c.clicks == 0) {
            // The drag reports the movement since the press, not since the threshold was passed: a
            // move of 40 must add up to 40, not to 30.
            EXPECT_FLOAT_EQ(probe.dragged.x, c.move);
        }
    }
}

TEST(UiDispatch, AButtonThatDragsItselfStillHearsTheClickBeforeTheDragEnds)
{
    UiFixture f;
    SceneObject& canvas = f.RootCanvas("Canvas");
    // At 300 wide the tile reaches 150 to either side, so the release at 60 is still on it.
    SceneObject& tile = UiFixture::Picture(canvas, "Tile", {}, {300.0f, 300.0f});
    SwipeButton& button = tile.AddComponent<SwipeButton>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });

    Press(f, UiFixture::Screen(0, 0));
    MoveTo(f, UiFixture::Screen(60, 0));
    Release(f, UiFixture::Screen(60, 0));
    // Pressed and dragged object are the same here, so the click is kept, and it is told before
    // the end of the drag.
    EXPECT_EQ(button.log, "BCE");
    EXPECT_EQ(clicks, 1);
}

TEST(UiDispatch, TouchesDriveThePointerLikeTheMouse)
{
    UiFixture f;
    int clicks = 0;
    UiFixture::MakeButton(f.RootCanvas("Canvas"), "Button", clicks);
    Input& input = f.engine.GetInput();
    InputTestAccess::InjectTouch(input, 0, TouchPhase::Began, UiFixture::Screen(0, 0));
    // The touch begins and ends before any frame has run. The first step takes up only the
    // beginning and the second the end, so a tap shorter than a frame is not lost.
    InputTestAccess::InjectTouch(input, 0, TouchPhase::Ended, UiFixture::Screen(0, 0));
    f.engine.Step(0.016f);
    EXPECT_EQ(clicks, 0);
    f.engine.Step(0.016f);
    EXPECT_EQ(clicks, 1);
}

TEST(UiDispatch, PointerOverUiIsReported)
{
    UiFixture f;
    SceneObject& canvas = f.RootCanvas("Canvas");
    UiFixture::Picture(canvas, "Panel", {}, {100.0f, 100.0f});
    MoveTo(f, UiFixture::Screen(0, 0));
    EXPECT_TRUE(f.engine.Ui().IsPointerOverGameObject());
    // The picture reaches 50 to either side of the centre, so 200 is clear of it and nothing else
    // is there to hit.
    MoveTo(f, UiFixture::Screen(200, 0));
    EXPECT_FALSE(f.engine.Ui().IsPointerOverGameObject());
}

TEST(UiDispatch, OnlyAPointerOnTheScreenHoversAndAStillOneFollowsTheWidgetsUnderIt)
{
    UiFixture f;
    SceneObject& canvas = f.RootCanvas("Canvas");
    // Over the screen's origin, where a pointer that was never placed would be.
    SceneObject& panel = UiFixture::Picture(canvas, "Panel", {-400.0f, -300.0f});
    HoverProbe& probe = panel.AddComponent<HoverProbe>();
    // The panel lies at the screen's (0, 0). A pointer position assumed to be zero before any
    // input came would enter it in these frames.
    f.engine.StepFrames(3);
    EXPECT_EQ(probe.log, "") << "no pointer on the screen: nothing is hovered";

    MoveTo(f, UiFixture::Screen(200, 0));
    EXPECT_EQ(probe.log, "");
    // The pointer stays where it is while the panel moves under it and away again.
    panel.GetTransform().SetLocalPosition({200.0f, 0.0f, 0.0f});
    // Nothing is injected before this step, so the "+" can only come from looking again under a
    // pointer that did not move.
    f.engine.Step(0.016f);
    EXPECT_EQ(probe.log, "+");
    f.engine.Step(0.016f);
    EXPECT_EQ(probe.log, "+") << "entered once";
    // The pointer is still at 200 and the panel now at -200, so the leaving too is caused by the
    // panel's move alone.
    panel.GetTransform().SetLocalPosition({-200.0f, 0.0f, 0.0f});
    f.engine.Step(0.016f);
    EXPECT_EQ(probe.log, "+-");
}

TEST(UiClick, PressesTheWidgetAtAScenePath)
{
    UiFixture f;
    SceneObject& canvas = f.RootCanvas("Canvas");
    SceneObject& page = UiFixture::Panel(canvas, "LoginPage", {}, {800.0f, 600.0f});
    int clicks = 0;
    UiFixture::MakeButton(page, "Button_OK", clicks, {200.0f, -150.0f});

    // The button is away from the centre and no pointer was placed, so Click has to work out the
    // point from the widget; the count is right without a step.
    Result<void> result = f.engine.Ui().Click("Canvas/LoginPage/Button_OK");
    ASSERT_TRUE(result.Ok()) << result.ErrorMessage();
    EXPECT_EQ(clicks, 1);
}

// Each case spoils one condition of a page that would otherwise click, then checks both the
// message and that the button's counter stayed at 0.
TEST(UiClick, FailsClearlyAndClicksNothing)
{
    struct Case {
        const char* name;
        const char* path;
        std::function<void(UiFixture&, SceneObject& page, Button& ok)> arrange;
        // Part of the message is enough, as the check searches for it; this leaves the wording
        // around it free.
        const char* message;
    };
    const char* okPath = "Canvas/LoginPage/Button_OK";
    const Case cases[] = {
        {"missing path", "Canvas/LoginPage/Button_Nope", [](UiFixture&, SceneObject&, Button&) {}, "Click: no object at 'Canvas/LoginPage/Button_Nope'"},
        {"inactive page", okPath, [](UiFixture&, SceneObject& page, Button&) { page.SetActive(false); }, "is inactive"},
        {"button not interactable", okPath, [](UiFixture&, SceneObject&, Button& ok) { ok.SetInteractable(false); },
         "is not interactable"},
        {"canvas group switches input off", okPath, [](UiFixture&, SceneObject& page, Button&) {
             // The button's own switch stays on; the group on the page above it is what forbids
             // the click.
             page.AddComponent<CanvasGroup>().interactable = false;
         }, "is not interactable"},
        {"covered by a popup", okPath, [](UiFixture& f, SceneObject&, Button&) {
             // The popup's canvas has order 10 and its picture fills the screen, so it takes the
             // tap; the message names the covering object by its path.
             UiFixture::Picture(f.RootCanvas("CanvasPopupsFront", 10), "Blocker", {}, {800.0f, 600.0f});
         }, "is covered by 'CanvasPopupsFront/Blocker'"},
        {"nothing takes the pointer", okPath, [](UiFixture&, SceneObject&, Button& ok) {
             // The button's image is its only graphic. With that out of the raycast, a tap at the
             // centre finds nothing at all, which is reported differently from being covered.
             ok.GetComponent<Image>()->raycastTarget = false;
         }, "reaches no raycast target"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiFixture f;
        SceneObject& canvas = f.RootCanvas("Canvas");
        SceneObject& page = UiFixture::Panel(canvas, "LoginPage", {}, {800.0f, 600.0f});
        int clicks = 0;
        Button& button = UiFixture::MakeButton(page, "Button_OK", clicks);
        c.arrange(f, page, button);
        // No frame runs between the arrangement and this call, so Click must judge the tree as it
        // stands now.
        Result<void> result = f.engine.Ui().Click(c.path);
        ASSERT_FALSE(result.Ok());
        EXPECT_NE(result.ErrorMessage().find(c.message), std::string::npos) << result.ErrorMessage();
        EXPECT_EQ(clicks, 0);
    }
}

TEST(UiClick, AChildOfAButtonPressesTheButton)
{
    UiFixture f;
    int clicks = 0;
    Button& ok = UiFixture::MakeButton(f.RootCanvas("Canvas"), "Button_OK", clicks);
    // The picture is a raycast target of its own on top of the button but handles no click, so the
    // press climbs to its parent. Click accepts that as reaching the named child.
    UiFixture::Picture(ok.GetSceneObject(), "Text", {}, {50.0f, 20.0f});
    ASSERT_TRUE(f.engine.Ui().Click("Canvas/Button_OK/Text").Ok());
    EXPECT_EQ(clicks, 1);
}
