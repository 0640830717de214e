// Every screen fits the screens the lobby allows: at 4:3, 16:9 and 19.5:9 each key a player
// can press lies on the screen, takes a tap at its centre and shares its press area with no
// other key; a slot's keys stay clear of the line numbers beside its reels.

#include "games/slots/payline/tests/GameViews.h"
#include "CascadeStops.h"
#include "SlotGameTest.h"

#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "engine/scene/Scene.h"
#include "lobby/core/Constants.h"
#include "lobby/core/models/PopupData.h"
#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IUIManager.h"
#include "lobby/ui/pages/SceneLobbyPage.h"
#include "lobby/ui/popups/CashierPopups.h"
#include "lobby/ui/popups/FortuneWheelPopups.h"
#include "lobby/ui/popups/GeneralPopups.h"
#include "lobby/ui/popups/InboxPopups.h"
#include "lobby/ui/popups/JackpotPopups.h"
#include "lobby/ui/popups/PhoneBonusPopups.h"
#include "lobby/ui/popups/SoundLevelPopup.h"
#include "lobby/ui/popups/WinPopups.h"
#include "bridge/Money.h"
#include "games/slots/common/MoneyDisplay.h"
#include "games/keno/framework/GamePlayController.h"
#include "games/keno/framework/KenoDef.h"
#include "games/keno/framework/KenoFortuneWheel.h"
#include "games/keno/framework/testing/BallsShown.h"
#include "games/keno/framework/testing/FortuneWheelShown.h"
#include "games/keno/framework/testing/KenoGameAccess.h"
#include "games/keno/framework/KenoGame.h"
#include "games/keno/framework/KenoPages.h"
#include "games/keno/framework/KenoPopups.h"
#include "games/slots/cascade/BonusWheel.h"
#include "games/slots/cascade/CascadeGame.h"
#include "games/slots/cascade/CascadePopups.h"
#include "games/slots/cascade/SlotsMachineController.h"
#include "games/slots/common/WinPopups.h"
#include "tools/standin/CascadeBackend.h"
#include "tools/standin/Faults.h"
#include "tools/standin/State.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Casino::Testing;

namespace {

enum class Kind { Lobby, Payline, IbrondSkivva, Cascade, Keno, KenoVamriThessik, KenoUrbazzQuelm };

struct LayoutCase {
    Kind kind;
    int width;
    int height;
};

std::string CaseName(const ::testing::TestParamInfo<LayoutCase>& info)
{
    static constexpr const char* KINDS[] = {"Lobby", "Payline",          "IbrondSkivva",   "Cascade",
                                            "Keno",  "KenoVamriThessik", "KenoUrbazzQuelm"};
    return std::string(KINDS[static_cast<int>(info.param.kind)]) + "At" + std::to_string(info.param.width) + "x" +
           std::to_string(info.param.height);
}

Engine::Rect Intersection(const Engine::Rect& a, const Engine::Rect& b)
{
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

std::string Describe(const Engine::Rect& r)
{
    std::ostringstream out;
    out << "(" << r.x << ", " << r.y << ") " << r.width << "x" << r.height;
    return out.str();
}

bool Within(const Engine::SceneObject* object, const Engine::SceneObject& ancestor)
{
    for (; object; object = object->Parent()) {
        if (object == &ancestor) return true;
    }
    return false;
}

// Shown at all: active, its graphic enabled and visible, under no canvas group that fades it out.
bool Shown(const Engine::Graphic& graphic)
{
    const Engine::SceneObject& object = graphic.GetSceneObject();
    if (!object.ActiveInHierarchy() || !graphic.Enabled() || graphic.color.a < 0.02f) return false;
    for (const Engine::SceneObject* o = &object; o; o = o->Parent()) {
        const auto* group = o->GetComponent<Engine::CanvasGroup>();
        if (group && group->Enabled() && group->alpha < 0.02f) return false;
        if (group && group->ignoreParentGroups) break;
    }
    return true;
}

// Inside a key (or a key itself): a text there is the key's label.
bool InAKey(const Engine::SceneObject& object)
{
    for (const Engine::SceneObject* o = &object; o; o = o->Parent()) {
        const auto* key = o->GetComponent<Engine::Selectable>();
        if (key && key->Enabled()) return true;
    }
    return false;
}

// What of `area` (the object's rectangle) the masks above the object leave in view.
Engine::Rect Unmasked(const Engine::SceneObject& object, Engine::Rect area)
{
    for (const Engine::SceneObject* o = object.Parent(); o; o = o->Parent()) {
        const auto* mask = o->GetComponent<Engine::Mask>();
        const auto* clip = o->GetComponent<Engine::RectTransform>();
        if (mask && mask->Enabled() && clip) area = Intersection(area, clip->WorldRect());
    }
    return area;
}

// The sorting order of the canvas an object draws on: higher orders draw over lower ones.
int SortingOrderOf(const Engine::SceneObject& object)
{
    for (const Engine::SceneObject* o = &object; o; o = o->Parent()) {
        const auto* canvas = o->GetComponent<Engine::Canvas>();
        if (canvas && canvas->Enabled()) return DrawingOrderOf(*canvas);
    }
    return 0;
}

// Whether `a` draws after (over) `b`: on a canvas of a higher order, or on the same order below
// `b` or after it among the children of their nearest common parent.
bool DrawnAfter(const Engine::SceneObject& a, const Engine::SceneObject& b)
{
    const int orderA = SortingOrderOf(a), orderB = SortingOrderOf(b);
    if (orderA != orderB) return orderA > orderB;
    const auto chain = [](const Engine::SceneObject& object) {
        std::vector<const Engine::SceneObject*> up;
        for (const Engine::SceneObject* o = &object; o; o = o->Parent()) up.push_back(o);
        std::reverse(up.begin(), up.end());
        return up;
    };
    const auto upA = chain(a), upB = chain(b);
    if (upA.front() != upB.front()) return false; // other scenes' roots: no order known
    std::size_t k = 0;
    while (k < upA.size() && k < upB.size() && upA[k] == upB[k]) ++k;
    if (k == upA.size()) return false; // `a` holds `b`: drawn before it
    if (k == upB.size()) return true;  // `a` lies inside `b`
    return upA[k]->GetTransform().GetSiblingIndex() > upB[k]->GetTransform().GetSiblingIndex();
}

// A key as the player meets it: its rectangle inside the masks above it.
struct Key {
    Engine::SceneObject* object;
    Engine::Rect area;
};

// What a screen offers a player: its keys and a slot's line numbers.
class LayoutProbe : public SlotGameTest {
protected:
    // The keys a tap could reach: active, interactable selectables (buttons, toggles, fields) that a raycast at their centre
    // meets (under no canvas group that lets the pointer through, not masked away). With `offeredOnly` off, every key
    // shown, greyed out or covered as well.
    std::vector<Key> Keys(bool offeredOnly = true)
    {
        Engine::Runtime& engine = session->GetEngine();
        engine.Ui().UpdateCanvases();
        std::vector<Key> keys;
        for (Engine::Selectable* button : engine.Scenes().FindObjectsOfType<Engine::Selectable>()) {
            Engine::SceneObject& object = button->GetSceneObject();
            const auto* rect = object.GetComponent<Engine::RectTransform>();
            if (!button->Enabled() || (offeredOnly && !button->IsInteractable()) || !rect) continue;
            const Engine::Rect area = Unmasked(object, rect->WorldRect());
            if (area.width < 1.0f || area.height < 1.0f) continue; // masked away (another page)
            if (!offeredOnly) {
                keys.push_back({&object, area});
                continue;
            }
            const Engine::Vector2 centre{area.x + area.width * 0.5f, area.y + area.height * 0.5f};
            const auto hits = engine.Ui().RaycastAll(centre);
            if (std::none_of(hits.begin(), hits.end(), [&](const auto& h) { return Within(h.object, object); })) {
                continue; // no tap reaches it anyway
            }
            keys.push_back({&object, area});
        }
        return keys;
    }

    // Every key `edge` pixels or more inside the screen (a key on the screen's edge reads as cut;
    // a negative edge allows for the rounding of the scales), taking a tap at its centre, and
    // sharing no area with another key (but the keys inside it).
    void ExpectKeysClear(const std::vector<Key>& keys, const Engine::Rect& screen, float edge)
    {
        Engine::Runtime& engine = session->GetEngine();
        for (const Key& key : keys) {
            EXPECT_TRUE(key.area.x >= edge && key.area.y >= edge &&
                        key.area.x + key.area.width <= screen.width - edge &&
                        key.area.y + key.area.height <= screen.height - edge)
                << key.object->Path() << " at " << Describe(key.area) << " is cut by the screen's edge";
            const Engine::Vector2 centre{key.area.x + key.area.width * 0.5f, key.area.y + key.area.height * 0.5f};
            const auto hits = engine.Ui().RaycastAll(centre);
            EXPECT_TRUE(!hits.empty() && Within(hits.front().object, *key.object))
                << key.object->Path() << " is covered at its centre by "
                << (hits.empty() ? "" : hits.front().object->Path());
        }
        for (std::size_t i = 0; i < keys.size(); ++i) {
            for (std::size_t j = i + 1; j < keys.size(); ++j) {
                const Key& a = keys[i];
                const Key& b = keys[j];
                if (Within(a.object, *b.object) || Within(b.object, *a.object)) continue; // a key inside a key
                const Engine::Rect shared = Intersection(a.area, b.area);
                EXPECT_FALSE(shared.width > 0.5f && shared.height > 0.5f)
                    << a.object->Path() << " " << Describe(a.area) << " and " << b.object->Path() << " "
                    << Describe(b.area) << " share " << Describe(shared);
            }
        }
    }

    // None of `keys` (keys, or other rectangles on the screen) over one of the slot's line numbers;
    // `count` of them found when given.
    void ExpectKeysClearOfTheLineNumbers(const std::vector<Key>& keys, std::optional<std::size_t> count)
    {
        const std::vector<Key> numbers = LineNumbers();
        if (count) {
            EXPECT_EQ(numbers.size(), *count);
        }
        ExpectNoneOver(keys, numbers, "the line number");
    }

    // None of `keys` over one of `shown` (`what` names them in the failures).
    static void ExpectNoneOver(const std::vector<Key>& keys, const std::vector<Key>& shown, const char* what)
    {
        for (const Key& key : keys) {
            for (const Key& under : shown) {
                const Engine::Rect shared = Intersection(key.area, under.area);
                EXPECT_FALSE(shared.width > 0.5f && shared.height > 0.5f)
                    << key.object->Path() << " " << Describe(key.area) << " lies over " << what << " "
                    << under.object->Path() << " " << Describe(under.area);
            }
        }
    }

    // The screen rectangle of the words a text draws, where its alignment puts them in its rectangle.
    static Engine::Rect DrawnRect(const Engine::Text& text)
    {
        const auto* rect = text.GetSceneObject().GetComponent<Engine::RectTransform>();
        const Engine::Rect box = rect->WorldRect();
        const float scale = rect->Width() > 0 ? box.width / rect->Width() : 1.0f;
        const int size = text.DrawnFontSize();
        const float w = std::min(box.width, text.PreferredWidth(size) * scale);
        const float h = std::min(box.height, text.PreferredHeight(size) * scale);
        const std::string& a = text.alignment;
        const bool left = a.find("Left") != std::string::npos, right = a.find("Right") != std::string::npos;
        const bool upper = a.rfind("Upper", 0) == 0, lower = a.rfind("Lower", 0) == 0;
        // y runs up the screen: the upper alignment keeps to the box's top.
        const float x = left ? box.x : right ? box.x + box.width - w : box.x + (box.width - w) * 0.5f;
        const float y = upper ? box.y + box.height - h : lower ? box.y : box.y + (box.height - h) * 0.5f;
        return {x, y, w, h};
    }

    // The texts shown below `scope` (the whole screen when none) that show a figure and lie
    // in no key: the amounts, counts and pay values a key must leave in view.
    std::vector<Key> Numbers(const Engine::SceneObject* scope)
    {
        Engine::Runtime& engine = session->GetEngine();
        std::vector<Key> numbers;
        for (Engine::Text* text : engine.Scenes().FindObjectsOfType<Engine::Text>()) {
            Engine::SceneObject& object = text->GetSceneObject();
            if (scope && !Within(&object, *scope)) continue;
            if (!Shown(*text)) continue;
            const std::string shown = text->VisibleText();
            if (std::none_of(shown.begin(), shown.end(), [](unsigned char c) { return std::isdigit(c); })) continue;
            if (!InAKey(object)) numbers.push_back({&object, DrawnRect(*text)});
        }
        return numbers;
    }

    // No key over one of the figures shown below `scope`.
    void ExpectKeysClearOfTheNumbers(const std::vector<Key>& keys, const Engine::SceneObject* scope)
    {
        ExpectNoneOver(keys, Numbers(scope), "the figure");
    }

    // No caption over a figure: of the texts shown in no key (a key's label is its key's), none
    // draws its words over those of another that shows a figure. A text that an opaque picture
    // drawn after it covers whole is not shown (the jackpot bar under a banner), and two stand
    // apart where the upper one lies on a picture of its own that hides the lower (a picked coin
    // over its neighbours). With a popup open, its texts are taken together and the screen's
    // under it together (its panel lies between them).
    void ExpectTextsClearOfTheNumbers(const Engine::SceneObject* popup)
    {
        Engine::Runtime& engine = session->GetEngine();
        const auto clipped = [](const Engine::SceneObject& object, Engine::Rect area) {
            for (const Engine::SceneObject* o = object.Parent(); o; o = o->Parent()) {
                const auto* mask = o->GetComponent<Engine::Mask>();
                const auto* clip = o->GetComponent<Engine::RectTransform>();
                if (mask && mask->Enabled() && clip) area = Intersection(area, clip->WorldRect());
            }
            return area;
        };
        // The pictures drawn, and how opaque: one hides what it covers when it is all but as opaque
        // as that (a page fading out fades its pictures and texts alike).
        struct Cover {
            const Engine::SceneObject* object;
            Engine::Rect area;
            float alpha;
        };
        std::vector<Cover> covers;
        for (Engine::Image* image : engine.Scenes().FindObjectsOfType<Engine::Image>()) {
            const auto* rect = image->GetSceneObject().GetComponent<Engine::RectTransform>();
            if (!rect || !Shown(*image)) continue;
            covers.push_back(
                {&image->GetSceneObject(), clipped(image->GetSceneObject(), rect->WorldRect()), image->DrawnColor().a});
        }
        const auto hides = [&](const Cover& cover, const Engine::SceneObject& under, const Engine::Rect& area) {
            const Engine::Rect over = Intersection(cover.area, area);
            return over.width >= area.width - 0.5f && over.height >= area.height - 0.5f &&
                   cover.alpha >= 0.9f * under.GetComponent<Engine::Text>()->DrawnColor().a &&
                   DrawnAfter(*cover.object, under);
        };
        std::vector<Key> texts;
        for (Engine::Text* text : engine.Scenes().FindObjectsOfType<Engine::Text>()) {
            Engine::SceneObject& object = text->GetSceneObject();
            if (!Shown(*text) || text->VisibleText().empty() || InAKey(object)) continue;
            const Engine::Rect area = clipped(object, DrawnRect(*text));
            if (area.width < 1.0f || area.height < 1.0f) continue;
            const bool covered = std::any_of(covers.begin(), covers.end(),
                                             [&](const Cover& cover) { return hides(cover, object, area); });
            if (!covered) texts.push_back({&object, area});
        }
        for (const Key& figure : texts) {
            const std::string shown = figure.object->GetComponent<Engine::Text>()->VisibleText();
            if (std::none_of(shown.begin(), shown.end(), [](unsigned char c) { return std::isdigit(c); })) continue;
            for (const Key& caption : texts) {
                if (caption.object == figure.object) continue;
                if (popup && Within(caption.object, *popup) != Within(figure.object, *popup)) continue;
                // Lines are taken as 1.2 font sizes high: two that only touch share their leading.
                const Engine::Rect shared = Intersection(caption.area, figure.area);
                if (shared.width <= 1.0f ||
                    shared.height <= 0.25f * std::min(caption.area.height, figure.area.height)) {
                    continue;
                }
                // The upper of the two on a picture of its own that hides the lower where they meet.
                const bool captionUpper = DrawnAfter(*caption.object, *figure.object);
                const Engine::SceneObject& upper = captionUpper ? *caption.object : *figure.object;
                const Engine::SceneObject& lower = captionUpper ? *figure.object : *caption.object;
                const bool apart = std::any_of(covers.begin(), covers.end(), [&](const Cover& cover) {
                    return hides(cover, lower, shared) && DrawnAfter(upper, *cover.object);
                });
                EXPECT_TRUE(apart) << "\"" << caption.object->GetComponent<Engine::Text>()->VisibleText() << "\" "
                                   << caption.object->Path() << " " << Describe(caption.area)
                                   << " lies over the figure \"" << shown << "\" " << figure.object->Path() << " "
                                   << Describe(figure.area);
            }
        }
    }

    // Each key's label drawn inside its key, in the lines it is written in where the key has the
    // room for them; a key's only label, given the key's rectangle, stands in its middle (a
    // caption in a corner reads as misplaced).
    void ExpectLabelsInsideTheirKeys(const std::vector<Key>& keys)
    {
        for (const Key& key : keys) {
            std::vector<Engine::Text*> labels;
            for (Engine::Text* text : key.object->GetComponentsInChildren<Engine::Text>()) {
                if (Shown(*text) && !text->VisibleText().empty()) labels.push_back(text);
            }
            for (const Engine::Text* label : labels) {
                // A line is taken as 1.2 font sizes high: its letters keep a tenth of it free above and below.
                const Engine::Rect drawn = DrawnRect(*label);
                const float leading = 0.1f * drawn.height + 1.0f;
                EXPECT_TRUE(drawn.x >= key.area.x - 1.0f && drawn.y >= key.area.y - leading &&
                            drawn.x + drawn.width <= key.area.x + key.area.width + 1.0f &&
                            drawn.y + drawn.height <= key.area.y + key.area.height + leading)
                    << "the label \"" << label->VisibleText() << "\" " << Describe(drawn) << " of "
                    << key.object->Path() << " " << Describe(key.area) << " passes its key";
                // Drawn in the lines it is written in where its key has the room: a caption whose
                // words wrap in a box narrower than its key reads as two.
                const std::string written = label->VisibleText();
                const std::size_t lines =
                    1 + static_cast<std::size_t>(std::count(written.begin(), written.end(), '\n'));
                const auto* box = label->GetSceneObject().GetComponent<Engine::RectTransform>();
                const float scale = box->Width() > 0 ? box->WorldRect().width / box->Width() : 1.0f;
                const bool room = label->PreferredWidth(label->DrawnFontSize()) * scale <= key.area.width;
                EXPECT_TRUE(!room || label->LinesAt(label->DrawnFontSize()).lines <= lines)
                    << "the label \"" << written << "\" of " << key.object->Path() << " wraps in its key";
            }
            if (labels.size() != 1) continue;
            const auto* box = labels.front()->GetSceneObject().GetComponent<Engine::RectTransform>();
            const Engine::Rect area = box->WorldRect();
            if (std::abs(area.width - key.area.width) > 0.2f * key.area.width ||
                std::abs(area.height - key.area.height) > 0.2f * key.area.height ||
                std::abs(area.x + area.width * 0.5f - key.area.x - key.area.width * 0.5f) > 0.1f * key.area.width ||
                std::abs(area.y + area.height * 0.5f - key.area.y - key.area.height * 0.5f) > 0.1f * key.area.height) {
                continue; // a label that keeps a part of the key
            }
            const Engine::Rect drawn = DrawnRect(*labels.front());
            const float dx = drawn.x + drawn.width * 0.5f - (key.area.x + key.area.width * 0.5f);
            float dy = drawn.y + drawn.height * 0.5f - (key.area.y + key.area.height * 0.5f);
            // A label set above or below the key's middle on purpose.
            const std::string& alignment = labels.front()->alignment;
            if (alignment == "UpperCenter" || alignment == "LowerCenter") dy = 0.0f;
            EXPECT_TRUE(std::abs(dx) <= 0.1f * key.area.width && std::abs(dy) <= 0.1f * key.area.height)
                << "the label \"" << labels.front()->VisibleText() << "\" " << Describe(drawn) << " of "
                << key.object->Path() << " " << Describe(key.area) << " stands off its middle";
        }
    }

    // Every text shown (below `scope`, the whole screen when none) drawn whole inside its box:
    // wrapped as it is drawn, at the size it is drawn at, its widest line fits the box's width
    // and its lines its height. A text that does not fit is cut (the lines past the box's foot
    // are not drawn) or runs over what lies beside it. A lone line is taken by its letters (a
    // tenth of the line's 1.2 font sizes free above and below them), more lines by the room
    // they stack in, as the drawing keeps the lines that fit whole.
    void ExpectTextsInsideTheirBoxes(const Engine::SceneObject* scope = nullptr)
    {
        Engine::Runtime& engine = session->GetEngine();
        engine.Ui().UpdateCanvases();
        for (Engine::Text* text : engine.Scenes().FindObjectsOfType<Engine::Text>()) {
            Engine::SceneObject& object = text->GetSceneObject();
            if ((scope && !Within(&object, *scope)) || !Shown(*text) || text->VisibleText().empty()) continue;
            const auto* rect = object.GetComponent<Engine::RectTransform>();
            if (!rect) continue;
            const Engine::Rect area = Unmasked(object, rect->WorldRect());
            if (area.width < 1.0f || area.height < 1.0f) continue; // masked away, or scaled to nothing
            const Engine::Text::LinesRoom room = text->LinesAt(text->DrawnFontSize());
            const float size = static_cast<float>(text->DrawnFontSize());
            // The drawing gives a line half a pixel a character and a pixel more before it wraps.
            const float across = rect->Width() * (1.0f + 0.5f / size) + 1.0f;
            const float down = room.lines == 1 ? size : room.height;
            EXPECT_TRUE(room.width <= across && down <= rect->Height() + 0.5f)
                << object.Path() << " \"" << text->VisibleText() << "\" takes " << room.width << "x" << room.height
                << " (" << room.lines << " lines at size " << size << ") in its box of " << rect->Width() << "x"
                << rect->Height() << ": it is drawn cut";
        }
    }

    // Every picture that stands for something (an item, a prize, a symbol, a coin) drawn with its
    // picture, not as a plain square: an image shown without a picture draws a rectangle of its
    // colour, which is a panel's face where it holds what is drawn on it or is large (a third of
    // the screen's height across or more), a veil or a backdrop where it is as wide or as high as
    // the screen, a line, a bar or a field where it is long and thin, a key's face (a check box's
    // box and mark too); a small one about square that holds nothing stands where a picture is
    // missing. (An image that names a picture the bundles do not have is drawn with a stand-in of
    // that name, not without a picture.)
    void ExpectNoPictureMissing(const Engine::Rect& screen)
    {
        Engine::Runtime& engine = session->GetEngine();
        engine.Ui().UpdateCanvases();
        std::vector<const Engine::Graphic*> faces;
        for (const Engine::Selectable* key : engine.Scenes().FindObjectsOfType<Engine::Selectable>()) {
            if (key->TargetGraphic()) faces.push_back(key->TargetGraphic());
            // A check box: its check mark and the boxes it stands in.
            const auto* toggle = dynamic_cast<const Engine::Toggle*>(key);
            const Engine::Graphic* check = toggle ? toggle->CheckGraphic() : nullptr;
            for (const Engine::SceneObject* o = check ? &check->GetSceneObject() : nullptr;
                 o && Within(o, key->GetSceneObject()); o = o->Parent()) {
                if (const auto* box = o->GetComponent<Engine::Image>()) faces.push_back(box);
            }
        }
        const auto drawsOnIt = [](const Engine::SceneObject& object) {
            for (const Engine::Graphic* graphic : object.GetComponentsInChildren<Engine::Graphic>()) {
                if (&graphic->GetSceneObject() == &object || !Shown(*graphic)) continue;
                const auto* text = dynamic_cast<const Engine::Text*>(graphic);
                if (!text || !text->VisibleText().empty()) return true;
            }
            return false;
        };
        for (Engine::Image* image : engine.Scenes().FindObjectsOfType<Engine::Image>()) {
            Engine::SceneObject& object = image->GetSceneObject();
            const auto* rect = object.GetComponent<Engine::RectTransform>();
            if (!rect || !Shown(*image) || image->ActiveSprite()) continue;
            // A mask's own shape that it does not draw.
            const auto* mask = object.GetComponent<Engine::Mask>();
            if (mask && mask->Enabled() && !mask->showMaskGraphic) continue;
            const Engine::Rect area = Unmasked(object, rect->WorldRect());
            if (area.width < 1.0f || area.height < 1.0f) continue;
            const Engine::Rect whole = rect->WorldRect();
            const bool backdrop = whole.width >= screen.width - 1.0f || whole.height >= screen.height - 1.0f;
            // An item's picture is small beside the screen: a larger rectangle is a panel.
            const bool small = whole.width <= screen.height / 3.0f && whole.height <= screen.height / 3.0f;
            const bool square = whole.width <= 2.0f * whole.height && whole.height <= 2.0f * whole.width;
            const bool face = std::find(faces.begin(), faces.end(), image) != faces.end();
            if (backdrop || !small || !square || face || image->DrawnColor().a < 0.5f || drawsOnIt(object)) continue;
            ADD_FAILURE() << object.Path() << " at " << Describe(area)
                          << " is drawn as a plain square: the picture it stands for is missing";
        }
    }

    // The lobby's banner of a lost connection (and of its other notices).
    static constexpr const char* LOST_CONNECTION_BANNER = "CanvasPopupsFront/GameInfoPopup(Clone)/Panel_GameInfo";

    // The screen rectangles of the slot's line numbers (the texts of its "Dots").
    std::vector<Key> LineNumbers()
    {
        Engine::Runtime& engine = session->GetEngine();
        Engine::Camera* camera = nullptr;
        if (Engine::SceneObject* eye = engine.Scenes().FindObject("Slots(Clone)/Camera")) {
            camera = eye->GetComponent<Engine::Camera>();
        }
        std::vector<Key> numbers;
        if (!camera) return numbers;
        const Engine::Vector2 screen{static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
        for (Engine::TextMesh* text : engine.Scenes().FindObjectsOfType<Engine::TextMesh>()) {
            Engine::SceneObject& object = text->GetSceneObject();
            const Engine::SceneObject* dot = object.Parent();
            if (!dot || !dot->Parent() || dot->Parent()->Name() != "Dots") continue;
            // Centred, one line high, two digits at most (each about 0.6 of the line wide).
            const float line = static_cast<float>(text->DrawnFontSize()) * text->characterSize / 10.0f;
            const Engine::Vector3 centre = object.GetTransform().Position();
            const Engine::Vector3 low =
                camera->WorldToScreenPoint(centre - Engine::Vector3{0.6f * line, 0.5f * line, 0}, screen);
            const Engine::Vector3 high =
                camera->WorldToScreenPoint(centre + Engine::Vector3{0.6f * line, 0.5f * line, 0}, screen);
            numbers.push_back({&object, {low.x, low.y, high.x - low.x, high.y - low.y}});
        }
        return numbers;
    }
};

class LayoutTest : public LayoutProbe, public ::testing::WithParamInterface<LayoutCase> {
protected:
    // The screen of the case's kind, opened at the case's size; false when it does not open.
    bool Open()
    {
        screenWidth = GetParam().width;
        screenHeight = GetParam().height;
        if (GetParam().kind == Kind::IbrondSkivva) ServeBundles("yeskaro_dunfel");
        StartSession();
        auto ran = Run(EnterLobbySteps(ADA) + "wait 1\n");
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        if (!ran.Ok() || !ClosePhoneBonusOffer().Ok()) return false;
        switch (GetParam().kind) {
        case Kind::Lobby: return true;
        case Kind::Payline: return OpenGame("1", "Tarvolim.IrrikOzor.MainApp") != nullptr && Run("wait 1\n").Ok();
        // Its front canvas keeps the width match on every screen.
        case Kind::IbrondSkivva:
            return OpenGame("38", "Tarvolim.IbrondSkivva.MainApp") != nullptr && Run("wait 1\n").Ok();
        case Kind::Cascade:
            return TapTile("Wumbri Hastel").Ok() && FramesUntilItComes([&] {
                       Shell::MainApp* app = Game("Tarvolim.WumbriHastel.MainApp");
                       auto* game = app ? app->GetGameControllerAs<Tarvolim::Cascade::GameController>() : nullptr;
                       return game && game->IsStarted() && game->GetSlotsMachineController() &&
                              game->GetSlotsMachineController()->IsBoardBuilt();
                   }) &&
                   Run("wait 1\n").Ok();
        case Kind::Keno: {
            // Past the choice of a player to the game's own page.
            Tarvolim::Keno::KenoGame* game = TapKenoTile("Keno", "Tarvolim.Keno.MainApp");
            return game && Run("tap " + game->UI().GetPage<Tarvolim::Keno::MainPage>()->Self()->Path() +
                               "/Button_Girl\nwait 1\n")
                               .Ok();
        }
        case Kind::KenoVamriThessik: {
            // The intro drives to the bank, then the game page comes.
            Tarvolim::Keno::KenoGame* game = TapKenoTile("Keno Vamri Thessik", "Tarvolim.KenoVamriThessik.MainApp");
            return game && FramesUntilItComes([&] { return game->Page()->IsShown(); }) && Run("wait 1\n").Ok();
        }
        case Kind::KenoUrbazzQuelm:
            return TapKenoTile("Keno Urbazz Quelm", "Tarvolim.KenoUrbazzQuelm.MainApp") && Run("wait 1\n").Ok();
        }
        return false;
    }
};

TEST_P(LayoutTest, EveryKeyIsOnTheScreenReachableAndClearOfTheOthers)
{
    ASSERT_TRUE(Open()) << TraceText();
    const LayoutCase c = GetParam();
    const Engine::Rect screen{0, 0, static_cast<float>(c.width), static_cast<float>(c.height)};
    // To look at: each case's screen into the folder that CASINO_LAYOUT_SCREENS names.
    if (const char* folder = std::getenv("CASINO_LAYOUT_SCREENS")) {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        auto shot = session->Screenshot(std::string(folder) + "/" + name.substr(name.rfind('/') + 1) + ".png");
        EXPECT_TRUE(shot.Ok()) << shot.ErrorMessage();
    }
    const std::vector<Key> keys = Keys();
    EXPECT_GE(keys.size(), 4u) << "too few keys found to say anything";
    // Half a pixel for the rounding of the scales.
    ExpectKeysClear(keys, screen, -0.5f);
    ExpectTextsInsideTheirBoxes();
    ExpectNoPictureMissing(screen);
    if (c.kind != Kind::Payline && c.kind != Kind::IbrondSkivva) return;
    ExpectKeysClearOfTheLineNumbers(keys, 20u);
}

// 4:3 at two sizes (the narrowest the lobby fits without its warning is a little narrower),
// 16:9 and 19.5:9.
constexpr int SIZES[][2] = {{1024, 768}, {1440, 1080}, {1920, 1080}, {2340, 1080}};

std::vector<LayoutCase> Cases()
{
    std::vector<LayoutCase> cases;
    for (Kind kind : {Kind::Lobby, Kind::Payline, Kind::IbrondSkivva, Kind::Cascade, Kind::Keno, Kind::KenoVamriThessik,
                      Kind::KenoUrbazzQuelm}) {
        for (const auto& size : SIZES) cases.push_back({kind, size[0], size[1]});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest, ::testing::ValuesIn(Cases()), CaseName);

// The lobby's banner of a lost connection, over the lobby and over a running game, on each
// screen the lobby allows, as its countdown goes: both its lines drawn whole in its panel, the
// panel on the screen; over a game clear of the jackpot bar and of the game's keys (they stay
// in play under it).
struct LostConnectionCase {
    bool overAGame;
    int width;
    int height;
};

inline void PrintTo(const LostConnectionCase& c, std::ostream* out)
{
    *out << (c.overAGame ? "over a game" : "over the lobby") << " at " << c.width << "x" << c.height;
}

std::string LostConnectionName(const ::testing::TestParamInfo<LostConnectionCase>& info)
{
    return std::string(info.param.overAGame ? "OverAGame" : "OverTheLobby") + "At" + std::to_string(info.param.width) +
           "x" + std::to_string(info.param.height);
}

class LostConnectionTest : public LayoutProbe, public ::testing::WithParamInterface<LostConnectionCase> {
protected:
    // The lobby at the case's size, its offer closed, and the case's game open over it.
    void OpenTheScreen()
    {
        const LostConnectionCase& c = GetParam();
        screenWidth = c.width;
        screenHeight = c.height;
        StartSession();
        auto ran = Run(EnterLobbySteps(ADA) + "wait 1\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(ClosePhoneBonusOffer().Ok());
        if (c.overAGame) {
            ASSERT_NE(OpenGame("1", "Tarvolim.IrrikOzor.MainApp"), nullptr) << TraceText();
            ASSERT_TRUE(Run("wait 1\n").Ok());
        }
    }
};

TEST_P(LostConnectionTest, TheBannerShowsItsCountdownWhole)
{
    const LostConnectionCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenTheScreen());
    const std::vector<Key> gameKeys = Keys();
    LoseTheServer();
    Engine::Runtime& engine = session->GetEngine();
    const Engine::Rect screen{0, 0, static_cast<float>(c.width), static_cast<float>(c.height)};
    for (int left : {10, 9}) {
        SCOPED_TRACE("RECONNECT IN " + std::to_string(left));
        auto ran = Run(std::string("wait-text \"") + "RECONNECT IN " + std::to_string(left) + "\" within 3\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        engine.Ui().UpdateCanvases();
        if (const char* folder = std::getenv("CASINO_LAYOUT_SCREENS")) {
            const std::string name = LostConnectionName({c, 0}) + "-" + std::to_string(left) + ".png";
            EXPECT_TRUE(session->Screenshot(std::string(folder) + "/" + name).Ok());
        }
        Engine::SceneObject* panel = engine.Scenes().FindObject(LOST_CONNECTION_BANNER);
        ASSERT_NE(panel, nullptr);
        Engine::SceneObject* words =
            engine.Scenes().FindObject(std::string(LOST_CONNECTION_BANNER) + "/Text_CurrentAction");
        ASSERT_NE(words, nullptr);
        auto& text = *words->GetComponent<Engine::Text>();
        EXPECT_EQ(text.text.str(), std::string(RECONNECT_TEXT) + std::to_string(left));
        EXPECT_EQ(text.LinesAt(text.DrawnFontSize()).lines, 2u);
        ExpectTextsInsideTheirBoxes(panel);
        // Its words inside its panel, the panel whole on the screen.
        const Engine::Rect area = panel->GetComponent<Engine::RectTransform>()->WorldRect();
        const Engine::Rect drawn = DrawnRect(text);
        EXPECT_EQ(Describe(Intersection(drawn, area)), Describe(drawn)) << "the words pass the panel";
        EXPECT_EQ(Describe(Intersection(area, screen)), Describe(area)) << "the panel is cut by the screen's edge";
        if (!c.overAGame) continue;
        Engine::SceneObject* bar = engine.Scenes().FindObject("CanvasPopupsBack/JackpotPopup(Clone)/Container");
        ASSERT_NE(bar, nullptr) << "no jackpot bar over the game";
        const std::vector<Key> banner{{panel, area}};
        ExpectNoneOver(banner, {{bar, bar->GetComponent<Engine::RectTransform>()->WorldRect()}}, "the jackpot bar");
        ExpectNoneOver(banner, gameKeys, "the key");
    }
}

// The lost connection's banner with each popup that may be open as the connection goes (drawn
// before it) or come over it, over the lobby and over a game, at each screen the lobby allows:
// of the two, the one drawn above lies with no opaque picture or words over the other's words,
// and the texts of both, and of what else stands on the popup canvases (the message line, the
// jackpot bar over a game), are drawn inside their boxes. The popups whose titles, values or
// keys lie where the banner's strip does give way to it: they stay open but show nothing and
// their keys take no tap while it stands, and once it goes they are drawn again as they were.
TEST_P(LostConnectionTest, NoPopupAndTheBannerLieOverEachOthersWords)
{
    using namespace Tarvolim::Ondrith;
    const LostConnectionCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenTheScreen());
    enum class Over { Both, Lobby, Game };
    struct Drawn {
        const char* name;
        ViewType popup;
        const char* view; // its view's name, less "(Clone)"
        std::any data;
        bool mainPriority = false;
        bool givesWay = false;
        Over over = Over::Both;
    };
    const auto notice = [](const char* words) { return std::any(InformationPopupData{words, "OK", nullptr}); };
    const std::any won = std::any(std::int32_t{125000});
    const std::vector<Drawn> popups = {
        {"a notice of a failed start, over every popup", ViewType::Of<InfoPopup>(), "InfoPopup",
         notice(Constants::GAME_NOT_LOADED_MESSAGE), true},
        {"a failed wheel turn", ViewType::Of<InfoPopup>(), "InfoPopup", notice(Constants::DISCONNECTED_MESSAGE)},
        {"a failed games list", ViewType::Of<InfoPopup>(), "InfoPopup", notice(Constants::GAMES_NOT_LOADED_MESSAGE)},
        {"a failed transfer", ViewType::Of<InfoPopup>(), "InfoPopup", notice("Transaction failed")},
        {"a failed logout", ViewType::Of<InfoPopup>(), "InfoPopup", notice(Constants::LOGOUT_FAILED_MESSAGE)},
        {"an unread balance", ViewType::Of<InfoPopup>(), "InfoPopup",
         notice("The balance could not be read.\nTrying again...")},
        {"the please-wait notice", ViewType::Of<LoadingPopup>(), "LoadingPopup", std::any(false)},
        {"a game's download", ViewType::Of<LoadingPopup>(), "LoadingPopup", std::any(true)},
        {"the sound level", ViewType::Of<ChangeSoundLevelPopup>(), "ChangeSoundLevelPopup", {}},
        {"the cashier", ViewType::Of<BuyMoneyPopup>(), "BuyMoneyPopup", {}, false, true, Over::Lobby},
        {"the cashier of a game", ViewType::Of<PurchasesPopup>(), "PurchasesPopup", {}, false, true, Over::Game},
        {"the transfer question", ViewType::Of<PurchaseTimePopup>(), "PurchaseTimePopup", {}, false, true},
        {"a jackpot won", ViewType::Of<JackpotResultPopup>(), "JackpotResultPopup",
         std::any(Common::Payload{std::int32_t{2}, 12500.5}), false, true},
        {"the inbox", ViewType::Of<InboxPopup>(), "InboxPopup", {}, false, true, Over::Lobby},
        {"the phone bonus", ViewType::Of<PhoneBonusPopup>(), "PhoneBonusPopup", {}, false, true, Over::Lobby},
        {"the registration", ViewType::Of<RegistrationPopup>(), "RegistrationPopup", {}, false, true, Over::Lobby},
        {"a big win", ViewType::Of<BigWin5Popup>(), "BigWin5Popup", won, false, true, Over::Game},
        {"a bigger win", ViewType::Of<BigWin10Popup>(), "BigWin10Popup", won, false, true, Over::Game},
        {"a super win", ViewType::Of<SuperWin20Popup>(), "SuperWin20Popup", won, false, true, Over::Game},
        {"a mega win", ViewType::Of<MegaWin50Popup>(), "MegaWin50Popup", won, false, true, Over::Game},
        {"an ultra win", ViewType::Of<UltraWin100Popup>(), "UltraWin100Popup", won, false, true, Over::Game},
        {"the largest win", ViewType::Of<UltraWin500Popup>(), "UltraWin500Popup", won, false, true, Over::Game},
        {"a win of a kind", ViewType::Of<KindPopup>(), "KindPopup", won, false, true, Over::Game},
        // Last: the wheel takes the lobby page away.
        {"the wheel's win", ViewType::Of<FortunaWheelWinPopup>(), "FortunaWheelWinPopup",
         std::any(std::string("25,000")), false, true, Over::Lobby},
        {"the wheel", ViewType::Of<FortuneWhellPopup>(), "FortuneWhellPopup", {}, false, true, Over::Lobby},
    };

    IUIManager& ui = GameClient::Get<IUIManager>();
    Engine::Runtime& engine = session->GetEngine();
    const auto rootOf = [&](const char* path) { return engine.Scenes().FindObject(path); };
    // The words a view shows, and what it draws that hides what lies under it: its words and its
    // pictures that are all but opaque.
    const auto words = [&](const Engine::SceneObject& view) {
        std::vector<Key> out;
        for (Engine::Text* text : view.GetComponentsInChildren<Engine::Text>()) {
            if (!Shown(*text) || text->VisibleText().empty()) continue;
            const Engine::Rect area = Unmasked(text->GetSceneObject(), DrawnRect(*text));
            if (area.width >= 1.0f && area.height >= 1.0f) out.push_back({&text->GetSceneObject(), area});
        }
        return out;
    };
    const auto faces = [&](const Engine::SceneObject& view) {
        std::vector<Key> out = words(view);
        for (Engine::Image* image : view.GetComponentsInChildren<Engine::Image>()) {
            const auto* rect = image->GetSceneObject().GetComponent<Engine::RectTransform>();
            if (!rect || !Shown(*image) || image->DrawnColor().a < 0.9f) continue;
            const Engine::Rect area = Unmasked(image->GetSceneObject(), rect->WorldRect());
            if (area.width >= 1.0f && area.height >= 1.0f) out.push_back({&image->GetSceneObject(), area});
        }
        return out;
    };
    // What of a popup a player meets: each text's words as drawn and each key's readiness.
    const auto stateOf = [&](const Engine::SceneObject& view) {
        std::vector<std::string> out;
        for (Engine::Text* text : view.GetComponentsInChildren<Engine::Text>()) {
            out.push_back(text->GetSceneObject().Path() + (Shown(*text) ? " shows " : " hidden ") +
                          std::string(text->VisibleText()));
        }
        for (Engine::Selectable* key : view.GetComponentsInChildren<Engine::Selectable>()) {
            out.push_back(key->GetSceneObject().Path() + (key->IsInteractable() ? " takes taps" : " takes none"));
        }
        return out;
    };
    const std::string bannerPath = "CanvasPopupsFront/GameInfoPopup(Clone)";
    for (const Drawn& drawn : popups) {
        if (drawn.over == (c.overAGame ? Over::Lobby : Over::Game)) continue;
        SCOPED_TRACE(drawn.name);
        ui.DrawPopup(drawn.popup, drawn.data, drawn.mainPriority);
        engine.Step(1.0f / 60.0f);
        engine.Ui().UpdateCanvases();
        Engine::SceneObject* open = nullptr;
        for (const char* canvas : {"CanvasPopupsFront", "CanvasPopupsBack"}) {
            Engine::SceneObject* root = rootOf(canvas);
            ASSERT_NE(root, nullptr);
            for (std::size_t i = 0; i < root->ChildCount() && !open; ++i) {
                if (root->Child(i)->ActiveInHierarchy() &&
                    root->Child(i)->Name() == std::string(drawn.view) + "(Clone)") {
                    open = root->Child(i);
                }
            }
        }
        ASSERT_NE(open, nullptr) << "the popup is not open";
        const std::vector<std::string> before = stateOf(*open);
        ui.DrawPopup<GameInfoPopup>(std::any(GameInformationPopupData{std::string(RECONNECT_TEXT) + "10", !c.overAGame,
                                                                      false, Common::GameInfoType::Default, true}));
        engine.Ui().UpdateCanvases();
        Engine::SceneObject* banner = rootOf(bannerPath.c_str());
        ASSERT_NE(banner, nullptr);
        ASSERT_TRUE(banner->ActiveInHierarchy());
        EXPECT_TRUE(open->ActiveInHierarchy()) << "the banner closed the popup";
        if (drawn.givesWay) {
            EXPECT_TRUE(words(*open).empty()) << "the popup shows words under the banner";
            for (const Engine::Selectable* key : open->GetComponentsInChildren<Engine::Selectable>()) {
                EXPECT_FALSE(key->IsInteractable()) << key->GetSceneObject().Path() << " takes taps unseen";
            }
        } else {
            EXPECT_FALSE(words(*open).empty()) << "the popup gave way to the banner";
        }
        std::vector<Engine::SceneObject*> standing;
        for (const char* canvas : {"CanvasPopupsFront", "CanvasPopupsBack"}) {
            Engine::SceneObject* root = rootOf(canvas);
            for (std::size_t i = 0; i < root->ChildCount(); ++i) {
                Engine::SceneObject* view = root->Child(i);
                if (view != banner && view->ActiveInHierarchy()) standing.push_back(view);
            }
        }
        ExpectTextsInsideTheirBoxes(banner);
        for (Engine::SceneObject* view : standing) {
            SCOPED_TRACE(view->Path());
            ExpectTextsInsideTheirBoxes(view);
            const bool viewAbove = DrawnAfter(*view, *banner);
            const Engine::SceneObject& upper = viewAbove ? *view : *banner;
            const Engine::SceneObject& lower = viewAbove ? *banner : *view;
            ExpectNoneOver(faces(upper), words(lower), "the words");
        }
        if (const char* folder = std::getenv("CASINO_LAYOUT_SCREENS")) {
            const std::string name =
                LostConnectionName({c, 0}) + "-with-" + std::to_string(&drawn - popups.data()) + ".png";
            EXPECT_TRUE(session->Screenshot(std::string(folder) + "/" + name).Ok());
        }
        // The server is back: the banner goes and the popup is drawn again as it was.
        ui.HidePopup<GameInfoPopup>();
        engine.Ui().UpdateCanvases();
        EXPECT_EQ(stateOf(*open), before);
        if (const char* folder = std::getenv("CASINO_LAYOUT_SCREENS")) {
            const std::string name =
                LostConnectionName({c, 0}) + "-after-" + std::to_string(&drawn - popups.data()) + ".png";
            EXPECT_TRUE(session->Screenshot(std::string(folder) + "/" + name).Ok());
        }
        ui.HidePopup(drawn.popup);
        engine.Step(1.0f / 60.0f);
    }
}

// The connection goes while the transfer question is open: the question stays open under the
// countdown, drawn with nothing and taking no tap, and once a probe finds the server again the
// banner goes and the question is drawn with its words and keys as they were.
TEST_P(LostConnectionTest, APopupUnderTheBannerComesBackAsItWasOnceTheServerIsBack)
{
    using namespace Tarvolim::Ondrith;
    ASSERT_NO_FATAL_FAILURE(OpenTheScreen());
    Engine::Runtime& engine = session->GetEngine();
    GameClient::Get<IUIManager>().DrawPopup<PurchaseTimePopup>();
    engine.Step(1.0f / 60.0f);
    Engine::SceneObject* question = engine.Scenes().FindObject("CanvasPopupsFront/PurchaseTimePopup(Clone)");
    ASSERT_NE(question, nullptr);
    const auto seen = [&] {
        std::vector<std::string> out;
        for (Engine::Text* text : question->GetComponentsInChildren<Engine::Text>()) {
            if (Shown(*text)) out.push_back(text->GetSceneObject().Path() + ": " + std::string(text->VisibleText()));
        }
        for (Engine::Selectable* key : question->GetComponentsInChildren<Engine::Selectable>()) {
            if (key->IsInteractable()) out.push_back(key->GetSceneObject().Path() + " takes taps");
        }
        return out;
    };
    const std::vector<std::string> before = seen();
    ASSERT_FALSE(before.empty());
    LoseTheServer();
    auto ran = Run("wait-text \"RECONNECT IN 10\" within 3\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_TRUE(question->ActiveInHierarchy()) << "the banner closed the question";
    EXPECT_TRUE(seen().empty()) << "the question is drawn under the banner";
    Faults().Clear();
    Engine::SceneObject* banner = engine.Scenes().FindObject(LOST_CONNECTION_BANNER);
    // A probe each second of the countdown: the server is found within its 10 seconds.
    for (int second = 0; second < 12 && banner && banner->ActiveInHierarchy(); ++second) {
        ASSERT_TRUE(Run("wait 1\n").Ok());
    }
    ASSERT_FALSE(banner && banner->ActiveInHierarchy()) << "the banner stays with the server back";
    EXPECT_EQ(seen(), before);
}

std::vector<LostConnectionCase> LostConnectionCases()
{
    std::vector<LostConnectionCase> cases;
    for (bool overAGame : {false, true}) {
        for (const auto& size : {std::pair{1024, 768}, std::pair{1920, 1080}, std::pair{2340, 1080}}) {
            cases.push_back({overAGame, size.first, size.second});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Screens, LostConnectionTest, ::testing::ValuesIn(LostConnectionCases()), LostConnectionName);

// The largest amount each money label may show, on each screen the lobby allows: drawn on one
// line inside its box. The readers refuse an amount past MAX_HELD_ENTRIES (an answer with
// 2^53 + 1 entries leaves the last read amount shown), so the largest shown is that bound.
struct LargestAmountCase {
    int width;
    int height;
};

std::string LargestAmountName(const ::testing::TestParamInfo<LargestAmountCase>& info)
{
    return "At" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

class LargestAmountTest : public LayoutProbe, public ::testing::WithParamInterface<LargestAmountCase> {
protected:
    struct Row {
        const char* label; // the end of the label's path
        std::string text;  // its largest amount as its page writes it
    };

    // The lobby at the case's size, its offer closed.
    bool OpenLobby()
    {
        screenWidth = GetParam().width;
        screenHeight = GetParam().height;
        StartSession();
        auto ran = Run(EnterLobbySteps(ADA) + "wait 1\n");
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        return ran.Ok() && ClosePhoneBonusOffer().Ok();
    }

    // Each row's label, showing its text, drawn on one line inside its box.
    void ExpectOnOneLineInTheirBoxes(const std::vector<Row>& rows)
    {
        Engine::Runtime& engine = session->GetEngine();
        for (const Row& row : rows) {
            SCOPED_TRACE(row.label);
            std::vector<Engine::Text*> labels;
            for (Engine::Text* text : engine.Scenes().FindObjectsOfType<Engine::Text>()) {
                if (text->GetSceneObject().Path().ends_with(row.label)) labels.push_back(text);
            }
            ASSERT_FALSE(labels.empty());
            for (Engine::Text* label : labels) {
                label->text = row.text;
                engine.Ui().UpdateCanvases();
                EXPECT_EQ(label->LinesAt(label->DrawnFontSize()).lines, 1u);
                ExpectTextsInsideTheirBoxes(&label->GetSceneObject());
            }
        }
    }
};

namespace HeldMoney = Tarvolim::Ondrith::Common;

TEST_P(LargestAmountTest, EveryLobbyAmountShowsOnOneLineInItsBox)
{
    ASSERT_TRUE(OpenLobby());
    // The most money a player may hold, in the lobby's units (entries are a hundredth of it).
    const double most = HeldMoney::MAX_HELD_ENTRIES / HeldMoney::IN_SERVER_MONEY;
    const std::vector<Row> rows{
        {"Panel_Bottom/Text_EntriesValue", Tarvolim::Ondrith::LobbyTexts::Entries(most)},
        {"Panel_Bottom/Text_TotalWinValue", Tarvolim::Ondrith::LobbyTexts::WinBalance(most)},
        {"/Text_CommPrize", HeldMoney::TwoDecimalMoneyText(most)},
    };
    EXPECT_EQ(rows[0].text, "10000000000000");
    EXPECT_EQ(rows[1].text, "100000000000.00");
    ExpectOnOneLineInTheirBoxes(rows);
}

TEST_P(LargestAmountTest, EveryPaylineHudAmountShowsOnOneLineInItsBox)
{
    ASSERT_TRUE(OpenLobby());
    ASSERT_NE(OpenGame("1", "Tarvolim.IrrikOzor.MainApp"), nullptr) << TraceText();
    ASSERT_TRUE(Run("wait 1\n").Ok());
    const double most = HeldMoney::MAX_HELD_ENTRIES; // the games count in entries
    const std::string whole = fmt::format("{}", Tarvolim::Slots::WholeForDisplay(most));
    ExpectOnOneLineInTheirBoxes({
        {"LinesBlock/Image_Entries/Text_EntriesValue", whole},
        {"LinesBlock/Image_Win/Text_WinVaue", whole},
        {"LinesBlock/Image_TotalWin/Text_TotalWinValue", HeldMoney::TwoDecimalMoneyText(most)},
    });
}

TEST_P(LargestAmountTest, EveryCascadeHudAmountShowsOnOneLineInItsBox)
{
    ASSERT_TRUE(OpenLobby());
    ASSERT_TRUE(TapTile("Wumbri Hastel").Ok());
    ASSERT_TRUE(FramesUntilItComes([&] {
        Shell::MainApp* app = Game("Tarvolim.WumbriHastel.MainApp");
        auto* game = app ? app->GetGameControllerAs<Tarvolim::Cascade::GameController>() : nullptr;
        return game && game->IsStarted() && game->GetSlotsMachineController() &&
               game->GetSlotsMachineController()->IsBoardBuilt();
    }));
    ASSERT_TRUE(Run("wait 1\n").Ok());
    const double most = HeldMoney::MAX_HELD_ENTRIES;
    ExpectOnOneLineInTheirBoxes({
        {"Label_Entries/Text_EntriesValue", HeldMoney::PlainMoneyText(most)},
        {"Label_Win/Text_WinValue", fmt::format("{}", Tarvolim::Slots::WholeForDisplay(most, true))},
        {"Label_TotalWin/Text_TotalWinValue", HeldMoney::TwoDecimalMoneyText(most)},
    });
}

TEST_P(LargestAmountTest, EveryKenoAmountShowsOnOneLineInItsBox)
{
    ASSERT_TRUE(OpenLobby());
    Tarvolim::Keno::KenoGame* game = TapKenoTile("Keno", "Tarvolim.Keno.MainApp");
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(
        Run("tap " + game->UI().GetPage<Tarvolim::Keno::MainPage>()->Self()->Path() + "/Button_Girl\nwait 1\n").Ok());
    const double most = HeldMoney::MAX_HELD_ENTRIES;
    ExpectOnOneLineInTheirBoxes({
        {"Panel_Down/Image_Balance/Text_Value", HeldMoney::PlainMoneyText(most)},
        {"Panel_Down/Image_Win/Text_Value", HeldMoney::TwoDecimalMoneyText(most)},
    });
}

INSTANTIATE_TEST_SUITE_P(Screens, LargestAmountTest,
                         ::testing::Values(LargestAmountCase{1024, 768}, LargestAmountCase{1920, 1080},
                                           LargestAmountCase{2340, 1080}),
                         LargestAmountName);

// The sign-in page with each of its notices and each of its banners at once, on each screen the
// lobby allows: the notice's words and key whole in view (no banner over them) and the banner's
// words clear of the notice's panel, each text inside its box.
class SignInNoticesTest : public LayoutProbe, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(SignInNoticesTest, NoBannerLiesOverANoticesWords)
{
    using namespace Tarvolim::Ondrith;
    screenWidth = GetParam().first;
    screenHeight = GetParam().second;
    StartSession();
    auto ran = Run("wait-page LoginPage\nwait 1\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    struct Banner {
        const char* text;
        bool loginFailed;
    };
    const Banner banners[] = {
        {"LOGGED OFF", false},
        {"LOGGING OFF...", false},
        {Constants::CONNECT_MESSEAGE, false},
        {Constants::INVALID_ACCESS_MESSAGE, true},
        {Constants::DISCONNECTED_MESSAGE, true},
        {"THE CONNECTION TO THE SERVER HAS BEEN LOST\nRECONNECT IN 10", false},
    };
    // A refused login token draws the notice without data: the template's own words.
    const char* notices[] = {"Something went wrong. Please sign in again.", Constants::DISCONNECTED_MESSAGE,
                             Constants::GAMES_NOT_LOADED_MESSAGE, Constants::GAME_NOT_LOADED_MESSAGE,
                             "Transaction failed"};
    IUIManager& ui = GameClient::Get<IUIManager>();
    Engine::Runtime& engine = session->GetEngine();
    const std::string bannerPath = LOST_CONNECTION_BANNER;
    const std::string noticePath = "CanvasPopupsFront/InfoPopup(Clone)";
    for (const Banner& banner : banners) {
        for (const char* notice : notices) {
            SCOPED_TRACE(std::string(banner.text) + " over \"" + notice + "\"");
            // In the order a refused token draws them: the notice, then the page's banner.
            ui.DrawPopup<InfoPopup>(std::any(InformationPopupData{notice, "OK", nullptr}));
            ui.DrawPopup<GameInfoPopup>(std::any(
                GameInformationPopupData{banner.text, false, banner.loginFailed, Common::GameInfoType::Default}));
            engine.Step(1.0f / 60.0f);
            engine.Ui().UpdateCanvases();
            Engine::SceneObject* panel = engine.Scenes().FindObject(bannerPath);
            Engine::SceneObject* words = engine.Scenes().FindObject(noticePath + "/Text_Info");
            Engine::SceneObject* key = engine.Scenes().FindObject(noticePath + "/Button_Ok");
            Engine::SceneObject* back = engine.Scenes().FindObject(noticePath + "/Image_Background");
            ASSERT_TRUE(panel && words && key && back);
            const Engine::Rect bannerArea = panel->GetComponent<Engine::RectTransform>()->WorldRect();
            const Engine::Text& said = *words->GetComponent<Engine::Text>();
            const std::vector<Key> noticeWords{{words, DrawnRect(said)},
                                               {key, key->GetComponent<Engine::RectTransform>()->WorldRect()}};
            ExpectNoneOver({{panel, bannerArea}}, noticeWords, "the notice's");
            const std::string line = banner.loginFailed ? "/Panel_LoginFailed/Text_InvalidCode" : "/Text_CurrentAction";
            Engine::SceneObject* bannerWords = engine.Scenes().FindObject(bannerPath + line);
            ASSERT_NE(bannerWords, nullptr);
            ExpectNoneOver({{back, back->GetComponent<Engine::RectTransform>()->WorldRect()}},
                           {{bannerWords, DrawnRect(*bannerWords->GetComponent<Engine::Text>())}}, "the banner's");
            ExpectTextsInsideTheirBoxes(panel);
            ExpectTextsInsideTheirBoxes(engine.Scenes().FindObject(noticePath));
            if (const char* folder = std::getenv("CASINO_LAYOUT_SCREENS")) {
                const std::string name = "SignIn" + std::to_string(screenWidth) + "x" + std::to_string(screenHeight) +
                                         "-" + std::to_string(&banner - banners) + "-" +
                                         std::to_string(&notice - notices) + ".png";
                EXPECT_TRUE(session->Screenshot(std::string(folder) + "/" + name).Ok());
            }
            ui.HidePopup<InfoPopup>();
            ui.HidePopup<GameInfoPopup>();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SignInNoticesTest,
                         ::testing::Values(std::make_pair(1024, 768), std::make_pair(1920, 1080),
                                           std::make_pair(2340, 1080)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& param) {
                             return "At" + std::to_string(param.param.first) + "x" + std::to_string(param.param.second);
                         });

} // namespace

// Every slot and keno game on each screen the lobby allows, once it has opened, with each screen
// a player opens from it (the settings menu, the bet panel, every page and tab of the game
// information or the rules), and again while it spins (a keno round's balls in the air): the
// reels' area, its frame included, clear of the lobby's jackpot bar over a slot game and of its
// keys; every key inside the screen, clear of its edge, reachable and clear of the other keys, of
// the line numbers and of the figures shown; every key's label inside it (a lone one in its
// middle); every page on a panel with something to read, the pay table's groups beside their
// symbols; every panel and every text wholly on the screen or wholly off it. One session opens a run of games in
// turn from the lobby.
namespace {

enum class Family { Payline, Cascade, Keno };

struct ListedScreen {
    const char* listId;
    const char* mainApp;
    Family family;
};

constexpr ListedScreen EVERY_GAME[] = {
    {"1", "Tarvolim.IrrikOzor.MainApp", Family::Payline},
    {"2", "Tarvolim.DrevixPaluvo.MainApp", Family::Payline},
    {"3", "Tarvolim.WumbriHastel.MainApp", Family::Cascade},
    {"4", "Tarvolim.PlitchKavritEznor.MainApp", Family::Payline},
    {"5", "Tarvolim.Keno.MainApp", Family::Keno},
    {"7", "Tarvolim.UlvexTramiq.MainApp", Family::Payline},
    {"8", "Tarvolim.TolvaneRuzzik.MainApp", Family::Payline},
    {"9", "Tarvolim.GashvuPelmriRuzzik.MainApp", Family::Payline},
    {"10", "Tarvolim.VemmikGilvoTebbik.MainApp", Family::Payline},
    {"11", "Tarvolim.YiltromZebriq.MainApp", Family::Payline},
    {"12", "Tarvolim.YiltromGilvoz.MainApp", Family::Payline},
    {"13", "Tarvolim.LobraneZuvvi.MainApp", Family::Payline},
    {"14", "Tarvolim.DwolliKretches.MainApp", Family::Payline},
    {"15", "Tarvolim.GilvosYundral.MainApp", Family::Payline},
    {"16", "Tarvolim.MoppraNurbeth.MainApp", Family::Payline},
    {"17", "Tarvolim.EssraskTiovel.MainApp", Family::Payline},
    {"18", "Tarvolim.AdrulenYbok.MainApp", Family::Payline},
    {"19", "Tarvolim.ZandrelEkwin.MainApp", Family::Payline},
    {"20", "Tarvolim.AnthrokWivvel.MainApp", Family::Payline},
    {"21", "Tarvolim.Drimbarel.MainApp", Family::Payline},
    {"22", "Tarvolim.FennuOxmetBilsto.MainApp", Family::Payline},
    {"23", "Tarvolim.EfroskTolluRuzzik.MainApp", Family::Payline},
    {"24", "Tarvolim.BrisuKavritTembold.MainApp", Family::Payline},
    {"25", "Tarvolim.ZirwelOmbrik.MainApp", Family::Payline},
    {"26", "Tarvolim.GorvashYavro.MainApp", Family::Payline},
    {"27", "Tarvolim.Pryzzola.MainApp", Family::Payline},
    {"28", "Tarvolim.ZovikAndZovik.MainApp", Family::Payline},
    {"29", "Tarvolim.Quendrilo.MainApp", Family::Payline},
    {"30", "Tarvolim.IbrondVelsuQuenza.MainApp", Family::Payline},
    {"31", "Tarvolim.KelmiraSotrivo.MainApp", Family::Payline},
    {"32", "Tarvolim.OskivalNurbeth.MainApp", Family::Payline},
    {"33", "Tarvolim.GundrelPirvane.MainApp", Family::Payline},
    {"34", "Tarvolim.Gilvoyundral.MainApp", Family::Payline},
    {"35", "Tarvolim.EfroskTolluVamri.MainApp", Family::Payline},
    {"36", "Tarvolim.zirwelQuamble.MainApp", Family::Payline},
    {"37", "Tarvolim.PaluvoSirrek.MainApp", Family::Payline},
    {"38", "Tarvolim.IbrondSkivva.MainApp", Family::Payline},
    {"39", "Tarvolim.IsmorelVantuQuobel.MainApp", Family::Cascade},
    {"40", "Tarvolim.KenoUrbazzQuelm.MainApp", Family::Keno},
    {"41", "Tarvolim.KenoVamriThessik.MainApp", Family::Keno},
};
constexpr std::size_t GAME_COUNT = std::size(EVERY_GAME);
// Games a session opens in turn.
constexpr std::size_t GAMES_A_SESSION = 7;

struct GameScreensCase {
    int width;
    int height;
    std::size_t first; // the run's first game in EVERY_GAME
};

inline void PrintTo(const GameScreensCase& c, std::ostream* out)
{
    *out << "games from " << EVERY_GAME[c.first].mainApp << " at " << c.width << "x" << c.height;
}

std::string GameScreensName(const ::testing::TestParamInfo<GameScreensCase>& info)
{
    const GameScreensCase& c = info.param;
    const std::size_t last = std::min(c.first + GAMES_A_SESSION, GAME_COUNT);
    return "Games" + std::to_string(c.first + 1) + "To" + std::to_string(last) + "At" + std::to_string(c.width) + "x" +
           std::to_string(c.height);
}

// An object's rectangle on the screen (y up), as a sprite of `size` world units with `pivot`
// draws it at the object's transform.
Engine::Rect ScreenRectOf(const Engine::Camera& camera, const Engine::Transform& at, Engine::Vector2 size,
                          Engine::Vector2 pivot, Engine::Vector2 screen)
{
    Engine::Vector3 centre, scale;
    at.PositionAndLossyScale(centre, scale);
    const float w = size.x * std::abs(scale.x), h = size.y * std::abs(scale.y);
    const Engine::Vector3 low =
        camera.WorldToScreenPoint(centre - Engine::Vector3{pivot.x * w, pivot.y * h, 0}, screen);
    const Engine::Vector3 high =
        camera.WorldToScreenPoint(centre + Engine::Vector3{(1 - pivot.x) * w, (1 - pivot.y) * h, 0}, screen);
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

Engine::Rect Union(const Engine::Rect& a, const Engine::Rect& b)
{
    if (a.width <= 0 || a.height <= 0) return b;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

class GameScreensTest : public LayoutProbe, public ::testing::WithParamInterface<GameScreensCase> {
protected:
    const GameScreensCase& Case() const { return GetParam(); }

    // Opens the listed game from the lobby and waits until it can be played; false when it does not.
    bool OpenListed(const ListedScreen& game)
    {
        if (game.family == Family::Payline)
            return OpenGame(game.listId, game.mainApp) != nullptr && Run("wait 1\n").Ok();
        auto& games = Lobby::GameClient::Get<Lobby::IGamesManager>();
        for (const auto& info : games.GamesList()) {
            if (info.gameID == game.listId) games.PlayGame(info);
        }
        if (game.family == Family::Cascade) {
            return FramesUntilItComes([&] {
                       Shell::MainApp* app = Game(game.mainApp);
                       auto* cascade = app ? app->GetGameControllerAs<Tarvolim::Cascade::GameController>() : nullptr;
                       return cascade && cascade->IsStarted() && cascade->GetSlotsMachineController() &&
                              cascade->GetSlotsMachineController()->IsBoardBuilt();
                   }) &&
                   Run("wait 1\n").Ok();
        }
        Tarvolim::Keno::KenoGame* keno = nullptr;
        if (!FramesUntilItComes([&] {
                Shell::MainApp* app = Game(game.mainApp);
                keno = app ? app->GetGameControllerAs<Tarvolim::Keno::KenoGame>() : nullptr;
                return keno && keno->Controller() && keno->Page();
            })) {
            return false;
        }
        // Past the choice of a player, or the intro, to the game's own page.
        auto* start = keno->UI().GetPage<Tarvolim::Keno::MainPage>();
        if (start && FramesUntil([&] { return start->IsShown() || keno->Page()->IsShown(); }, 60 * 5) &&
            !keno->Page()->IsShown() && start->Self()->GetTransform().Find("Button_Girl")) {
            if (!Run("tap " + start->Self()->Path() + "/Button_Girl\n").Ok()) return false;
        }
        return FramesUntilItComes([&] { return keno->Page()->IsShown(); }) && Run("wait 1\n").Ok();
    }

    // Starts a spin (a keno round on quick picks) and stops while it is under way.
    bool StartASpin(const ListedScreen& game)
    {
        Shell::MainApp* app = Game(game.mainApp);
        if (!app) return false;
        if (game.family == Family::Payline) {
            Slots::SlotsMachineController* machine =
                app->GetGameControllerAs<Slots::GameController>()->GetSlotsMachineController();
            return Run(std::string("tap ") + HUD + machine->Def().hud.startButton + "\n").Ok() &&
                   FramesUntil([&] { return machine->IsSpinning; }, 60 * 5) && Run("wait 0.4\n").Ok();
        }
        if (game.family == Family::Cascade) {
            auto* machine = app->GetGameControllerAs<Tarvolim::Cascade::GameController>()->GetSlotsMachineController();
            // The two cascade HUDs keep their spin key in places of their own.
            std::string spin = "Slots(Clone)/UIContainer/Canvas_Front/GameInterfacePage/Panel_Right/Button_StartSpin";
            if (!session->GetEngine().Scenes().FindObject(spin)) {
                spin = "Slots(Clone)/UIContainer/Canvas_Front/Panel_GameInterface/Panel_Bottom/Panel_ButtonSpin/"
                       "Button_StartSpin";
            }
            return Run("tap " + spin + "\n").Ok() && FramesUntil([&] { return machine->IsSpinning(); }, 60 * 5) &&
                   Run("wait 0.4\n").Ok();
        }
        auto* keno = app->GetGameControllerAs<Tarvolim::Keno::KenoGame>();
        const std::string page = keno->Page()->Self()->Path() + "/";
        const auto& paths = KenoTesting::Services(*keno).def->paths;
        if (!Run("tap " + page + paths.quickPicks + "\nwait 1.5\n").Ok()) return false;
        // The round draws none of the quick picks: it opens no bonus, whatever the stand-in drew
        // for the games before it.
        const std::vector<int> picked = keno->Controller()->PickedNumbers();
        std::vector<int> draw;
        for (int n = 80; n >= 1 && draw.size() < 20; --n) {
            if (std::find(picked.begin(), picked.end(), n) == picked.end()) draw.push_back(n);
        }
        standin.server->State().With([&](Standin::StateData& d) {
            d.scriptedKenoRounds[KenoTesting::Services(*keno).def->identity.backendRoute].push_back(
                {draw, {}, {}, std::nullopt});
        });
        return Run("tap " + page + paths.play + "\n").Ok() &&
               // The drum has come in by the seventh ball (1.2 s); the balls are in the air.
               FramesUntil(
                   [&] {
                       return KenoTesting::BallObjects(*keno->Page(), *KenoTesting::Services(*keno).def).size() >= 7u;
                   },
                   60 * 10);
    }

    // Checks the screen as it stands, `when` naming the moment in the failures.
    // With `celebration`, the screen may offer no key (a prize shown that goes by itself).
    void CheckTheScreen(const ListedScreen& game, const std::string& when, const Engine::SceneObject* popup = nullptr,
                        bool celebration = false)
    {
        SCOPED_TRACE(std::string(game.mainApp) + " " + when);
        const Engine::Rect screen{0, 0, static_cast<float>(Case().width), static_cast<float>(Case().height)};
        if (const char* folder = std::getenv("CASINO_LAYOUT_SCREENS")) {
            std::string name = game.mainApp;
            name = name.substr(9, name.size() - 9 - 8) + "At" + std::to_string(Case().width) + "x" +
                   std::to_string(Case().height) + "-" + when + ".png";
            EXPECT_TRUE(session->Screenshot(std::string(folder) + "/" + name).Ok());
        }
        const std::vector<Key> keys = KeysInPlay(popup);
        // A popup offers a key, unless it is a celebration that closes by itself.
        if (when == "open" ||
            (!celebration && popup && !popup->GetComponentsInChildren<Engine::Selectable>().empty())) {
            EXPECT_FALSE(keys.empty());
        }
        ExpectKeysClear(keys, screen, EDGE);
        if (game.family != Family::Keno) ExpectClearOfTheJackpotBar(keys, popup != nullptr);
        // A popup's veil lies over the machine and its line numbers.
        if (game.family == Family::Payline && !popup) {
            ExpectKeysClearOfTheLineNumbers(keys, std::nullopt);
            ExpectTextsClearOfTheReels();
        }
        ExpectKeysClearOfTheNumbers(keys, popup);
        ExpectTextsClearOfTheNumbers(popup);
        ExpectLabelsInsideTheirKeys(keys);
        ExpectPanelsWhollyOnOrOff(screen);
        ExpectTextsInsideTheirBoxes();
        ExpectNoPictureMissing(screen);
        if (session->GetEngine().Scenes().FindObject(FREE_GAME_BANNER)) ExpectTheBannerClear();
        if (game.family == Family::Keno) ExpectTheDrumClearOfThePayTable(game);
    }

    // A keno page's lottery drum (where the game has one) leaves every row of the pay table's
    // hits and pays in view: where it stands, and all along its way in and out (the drum
    // slides straight between its two marks at each round).
    void ExpectTheDrumClearOfThePayTable(const ListedScreen& game)
    {
        Shell::MainApp* app = Game(game.mainApp);
        auto* keno = app ? app->GetGameControllerAs<Tarvolim::Keno::KenoGame>() : nullptr;
        Engine::SceneObject* page = keno && keno->Page() ? keno->Page()->Self() : nullptr;
        Engine::Transform* drum = page ? page->GetTransform().Find("Panel_Down/Lototron") : nullptr;
        Engine::Transform* pays = page ? page->GetTransform().Find("Panel_Right/Panel_Pays") : nullptr;
        if (!drum || !pays || !drum->GetSceneObject().ActiveInHierarchy()) return;
        session->GetEngine().Ui().UpdateCanvases();
        const Engine::Rect bowl = drum->GetSceneObject().GetComponent<Engine::RectTransform>()->WorldRect();
        // The drum's rectangle set on a mark's centre.
        const auto at = [&](const char* mark) -> std::optional<Engine::Rect> {
            Engine::Transform* t = page->GetTransform().Find(std::string("Panel_Down/") + mark);
            const auto* r = t ? t->GetSceneObject().GetComponent<Engine::RectTransform>() : nullptr;
            if (!r) return std::nullopt;
            const Engine::Vector2 c = r->WorldCenter();
            return Engine::Rect{c.x - bowl.width * 0.5f, c.y - bowl.height * 0.5f, bowl.width, bowl.height};
        };
        const std::optional<Engine::Rect> in = at("Lototron_Active"), out = at("Lototron_InActive");
        const std::pair<const char*, Engine::Rect> places[] = {{"where it stands", bowl},
                                                               {"on its way", in && out ? Union(*in, *out) : bowl}};
        for (Engine::Text* text : pays->GetSceneObject().GetComponentsInChildren<Engine::Text>()) {
            if (!Shown(*text) || text->VisibleText().empty()) continue;
            const Engine::Rect rows = DrawnRect(*text);
            for (const auto& [when, area] : places) {
                const Engine::Rect shared = Intersection(rows, area);
                EXPECT_FALSE(shared.width > 1.0f && shared.height > 1.0f)
                    << "the drum " << when << " " << Describe(area) << " covers the rows " << Describe(rows) << " of "
                    << text->GetSceneObject().Path();
            }
        }
    }

    // The lobby's free-game banner over the game ("FREE GAME 1 OF 15"): its panel and its words
    // clear of the jackpot bar, of the game's keys (those it greys while its free games run too),
    // of the reels' area, of the line numbers and of the figures shown.
    void ExpectTheBannerClear()
    {
        Engine::Runtime& engine = session->GetEngine();
        engine.Ui().UpdateCanvases();
        Engine::SceneObject* panel = engine.Scenes().FindObject(FREE_GAME_BANNER);
        ASSERT_NE(panel, nullptr);
        const Engine::SceneObject& popup = *panel->Parent();
        Engine::SceneObject* words = engine.Scenes().FindObject(std::string(FREE_GAME_BANNER) + "/Text_CurrentAction");
        ASSERT_NE(words, nullptr);
        const std::vector<Key> banner{{panel, panel->GetComponent<Engine::RectTransform>()->WorldRect()},
                                      {words, DrawnRect(*words->GetComponent<Engine::Text>())}};
        // The bar's own figures go with it.
        Engine::SceneObject* bar = engine.Scenes().FindObject("CanvasPopupsBack/JackpotPopup(Clone)/Container");
        if (bar) {
            ExpectNoneOver(banner, {{bar, bar->GetComponent<Engine::RectTransform>()->WorldRect()}}, "the jackpot bar");
        }
        // Every key shown, the ones greyed out while the free games run too.
        std::vector<Key> keys = Keys(false);
        std::erase_if(keys, [&](const Key& key) { return Within(key.object, popup); });
        ExpectNoneOver(banner, keys, "the key");
        if (const std::optional<Engine::Rect> reels = ReelsArea()) {
            ExpectNoneOver(banner, {{engine.Scenes().FindObject("SlotMachine_Screen_NEW"), *reels}}, "the reels' area");
        }
        ExpectNoneOver(banner, LineNumbers(), "the line number");
        std::vector<Key> figures = Numbers(nullptr);
        std::erase_if(figures, [&](const Key& figure) {
            return Within(figure.object, popup) || (bar && Within(figure.object, *bar));
        });
        ExpectNoneOver(banner, figures, "the figure");
    }

    // Taps the object at `path` and lets what it opens come in; false when there is none to tap.
    bool Press(const std::string& path)
    {
        if (!session->GetEngine().Scenes().FindObject(path)) {
            ADD_FAILURE() << "nothing to press at " << path;
            return false;
        }
        auto ran = Run("tap " + path + "\nwait 0.6\n");
        if (!ran.Ok()) ADD_FAILURE() << ran.ErrorMessage();
        return ran.Ok();
    }

    // A page of an information popup: something to read on a panel of its own (texts or
    // pictures, not the game showing through), and the pay table's groups each beside their
    // symbol's picture.
    void CheckThePage(const Engine::SceneObject& page, const Engine::SceneObject& popup, const std::string& when)
    {
        SCOPED_TRACE(page.Path() + " " + when);
        Engine::Runtime& engine = session->GetEngine();
        engine.Ui().UpdateCanvases();
        std::size_t words = 0, pictures = 0;
        for (Engine::Text* text : page.GetComponentsInChildren<Engine::Text>()) {
            if (Shown(*text)) words += text->VisibleText().size();
        }
        for (Engine::Image* image : page.GetComponentsInChildren<Engine::Image>()) {
            if (Shown(*image) && image->GetSprite()) ++pictures;
        }
        EXPECT_TRUE(words >= 20 || pictures > 0) << "the page shows nothing to read";
        // The panel behind the page: a picture of the popup, all but opaque, under the page's middle.
        const auto* rect = page.GetComponent<Engine::RectTransform>();
        ASSERT_NE(rect, nullptr);
        const Engine::Rect area = rect->WorldRect();
        const Engine::Vector2 middle{area.x + area.width * 0.5f, area.y + area.height * 0.5f};
        bool panel = false;
        for (Engine::Image* image : popup.GetComponentsInChildren<Engine::Image>()) {
            const auto* at = image->GetSceneObject().GetComponent<Engine::RectTransform>();
            if (!Shown(*image) || image->DrawnColor().a < 0.9f || !at) continue;
            const Engine::Rect r = at->WorldRect();
            panel = panel ||
                    (r.x <= middle.x && middle.x <= r.x + r.width && r.y <= middle.y && middle.y <= r.y + r.height);
        }
        EXPECT_TRUE(panel) << "no panel under the page: the game shows through";
        // Each pay-table group ("Layer<N>") shows its symbol's picture.
        for (const Engine::RectTransform* group : page.GetComponentsInChildren<Engine::RectTransform>()) {
            const std::string& name = group->GetSceneObject().Name();
            if (name.rfind("Layer", 0) != 0 || name.size() < 6 || !std::isdigit(static_cast<unsigned char>(name[5])) ||
                !group->GetSceneObject().ActiveInHierarchy()) {
                continue;
            }
            // The group's labels are its only children: the picture stands beside them, in the
            // group's column, within a group's height above or below it.
            const Engine::Rect g = group->WorldRect();
            const Engine::Rect around{g.x, g.y - g.height, g.width, 3.0f * g.height};
            bool pictured = false;
            for (Engine::Image* image : page.GetComponentsInChildren<Engine::Image>()) {
                const auto* at = image->GetSceneObject().GetComponent<Engine::RectTransform>();
                if (!Shown(*image) || !image->GetSprite() || !at) continue;
                const Engine::Rect r = at->WorldRect();
                const float across = r.x + r.width * 0.5f;
                const Engine::Rect shared = Intersection(r, around);
                pictured = pictured || (across >= g.x && across <= g.x + g.width && shared.height > 1.0f);
            }
            EXPECT_TRUE(pictured) << name << " shows its figures without its symbol";
        }
    }

    // The pages of an information popup in turn: each checked, `next` pressed after it.
    void CheckThePages(const ListedScreen& game, Engine::SceneObject& popup, const std::string& content,
                       const std::string& next, const std::string& when)
    {
        Engine::Transform* pages = popup.GetTransform().Find(content);
        ASSERT_NE(pages, nullptr) << content;
        ASSERT_GT(pages->ChildCount(), 0u);
        for (std::size_t i = 0; i < pages->ChildCount(); ++i) {
            Engine::SceneObject* shown = nullptr;
            for (std::size_t k = 0; k < pages->ChildCount(); ++k) {
                if (pages->GetChild(k)->GetSceneObject().ActiveSelf()) shown = &pages->GetChild(k)->GetSceneObject();
            }
            ASSERT_NE(shown, nullptr) << "no page shown";
            const std::string at = when + "-" + std::to_string(i + 1);
            CheckTheScreen(game, at, &popup);
            CheckThePage(*shown, popup, at);
            if (pages->ChildCount() > 1 && !Press(popup.Path() + "/" + next)) return;
        }
    }

    // Every screen a player opens from the game at rest, each checked: the settings menu, the
    // bet panel, every page of the game information; each closed again after.
    void CheckWhatOpens(const ListedScreen& game)
    {
        Engine::Runtime& engine = session->GetEngine();
        Shell::MainApp* app = Game(game.mainApp);
        ASSERT_NE(app, nullptr);
        if (game.family == Family::Payline) {
            Slots::SlotsMachineController* machine =
                app->GetGameControllerAs<Slots::GameController>()->GetSlotsMachineController();
            const auto& def = machine->Def();
            const std::string menu = HUD + def.hud.settingsMenu;
            const auto openMenu = [&] {
                return engine.Scenes().FindObject(menu) || Press(HUD + def.hud.settingsButton);
            };
            ASSERT_TRUE(openMenu());
            CheckTheScreen(game, "menu");
            ASSERT_TRUE(Press(menu + "/Button_Shop"));
            if (Engine::SceneObject* bet = engine.Scenes().FindObject("BetPopup")) {
                CheckTheScreen(game, "bet", bet);
                ASSERT_TRUE(Press(bet->Path() + "/Button_Back"));
            }
            ASSERT_TRUE(openMenu());
            ASSERT_TRUE(Press(menu + "/Button_Info"));
            Engine::SceneObject* info = engine.Scenes().FindObject("GameInfoPopup");
            ASSERT_NE(info, nullptr) << "no game information";
            CheckThePages(game, *info, "ScrollView_Info/Viewport/Content", def.infoPageButtons.next, "info");
            ASSERT_TRUE(Press(info->Path() + "/Button_Back"));
            if (engine.Scenes().FindObject(menu)) {
                ASSERT_TRUE(Press(HUD + def.hud.closeSettingsButton));
            }
            return;
        }
        if (game.family == Family::Cascade) {
            // The two cascade HUDs name their menus and information popups apart.
            const std::string front = "Slots(Clone)/UIContainer/Canvas_Front/";
            const bool reference = engine.Scenes().FindObject(front + "Panel_GameInterface") != nullptr;
            const std::string page = front + (reference ? "Panel_GameInterface/" : "GameInterfacePage/");
            const std::string settings = page + (reference ? "Panel_Bottom/Panel_Setting/Button_Setting"
                                                           : "Panel_Bottom/LinesBlock/Button_Setting");
            const std::string menu = page + (reference ? "Panel_Bottom/Panel_Setting/Panel_SettingMenu"
                                                       : "Panel_Bottom/LinesBlock/SettingMenu");
            ASSERT_TRUE(Press(settings));
            ASSERT_NE(engine.Scenes().FindObject(menu), nullptr) << "no settings menu";
            CheckTheScreen(game, "menu");
            ASSERT_TRUE(Press(menu + "/Button_Info"));
            Engine::SceneObject* info = engine.Scenes().FindObject(reference ? "Popup_GameInfo" : "GameInfoPopup");
            ASSERT_NE(info, nullptr) << "no game information";
            Engine::Transform* tabs = info->GetTransform().Find(reference ? "Panel_Tab" : "Panel_Buttons");
            ASSERT_NE(tabs, nullptr);
            std::vector<std::string> tabNames;
            for (std::size_t i = 0; i < tabs->ChildCount(); ++i) {
                const Engine::SceneObject& tab = tabs->GetChild(i)->GetSceneObject();
                if (tab.GetComponent<Engine::Button>() && tab.Name() != "Button_Close") tabNames.push_back(tab.Name());
            }
            for (const std::string& tab : tabNames) {
                ASSERT_TRUE(Press(tabs->GetSceneObject().Path() + "/" + tab));
                bool paged = false;
                for (const char* view : {"ScrollView_Info", "ScrollView_Help"}) {
                    Engine::Transform* pages = info->GetTransform().Find(view);
                    if (!pages || !pages->GetSceneObject().ActiveInHierarchy()) continue;
                    CheckThePages(game, *info, std::string(view) + "/Viewport/Content",
                                  std::string(view) + "/Button_Next", "info-" + tab);
                    paged = true;
                }
                if (!paged) CheckTheScreen(game, "info-" + tab, info);
            }
            ASSERT_TRUE(Press(tabs->GetSceneObject().Path() + "/Button_Close"));
            return;
        }
        auto* keno = app->GetGameControllerAs<Tarvolim::Keno::KenoGame>();
        const auto& paths = KenoTesting::Services(*keno).def->paths;
        ASSERT_TRUE(Press(keno->Page()->Self()->Path() + "/" + paths.info));
        auto* rules = keno->UI().GetPopup<Tarvolim::Keno::GameInfoPopup>();
        Engine::SceneObject* info = rules ? rules->Self() : nullptr;
        ASSERT_TRUE(info && info->ActiveInHierarchy()) << "no rules";
        CheckThePages(game, *info, paths.infoPages, "Panel/Button_Next", "rules");
        ASSERT_TRUE(Press(info->Path() + "/Panel/Button_Close"));
    }

    // The key at `path` offered to the player within 5 s.
    bool Offered(const std::string& path)
    {
        return FramesUntil(
            [&] {
                Engine::SceneObject* object = session->GetEngine().Scenes().FindObject(path);
                const auto* key = object ? object->GetComponent<Engine::Selectable>() : nullptr;
                return key && key->IsInteractable();
            },
            60 * 5);
    }

    // A popup as it stands: the screen checked with it, and the popup on a panel with something
    // to read: a text or a picture outside its keys, all but opaque panel under its middle
    // and under each of its keys and texts (not the game showing through between them).
    void CheckThePopupScreen(const ListedScreen& game, const std::string& when, const Engine::SceneObject& popup)
    {
        CheckTheScreen(game, when, &popup);
        SCOPED_TRACE(popup.Path() + " " + when);
        Engine::Runtime& engine = session->GetEngine();
        engine.Ui().UpdateCanvases();
        const auto inAKey = [&](const Engine::SceneObject& object) {
            for (const Engine::SceneObject* o = &object; o && o != &popup; o = o->Parent()) {
                const auto* key = o->GetComponent<Engine::Selectable>();
                if (key && key->Enabled()) return true;
            }
            return false;
        };
        std::vector<Engine::Rect> shown;
        for (const Key& key : KeysInPlay(&popup)) {
            if (Within(key.object, popup)) shown.push_back(key.area);
        }
        bool readable = false;
        for (Engine::Text* text : popup.GetComponentsInChildren<Engine::Text>()) {
            if (!Shown(*text) || text->VisibleText().empty()) continue;
            if (!inAKey(text->GetSceneObject())) readable = true;
            shown.push_back(DrawnRect(*text));
        }
        std::vector<Engine::Rect> panels;
        for (Engine::Image* image : popup.GetComponentsInChildren<Engine::Image>()) {
            const auto* at = image->GetSceneObject().GetComponent<Engine::RectTransform>();
            if (!Shown(*image) || !at || inAKey(image->GetSceneObject())) continue;
            if (image->GetSprite()) readable = true;
            if (image->DrawnColor().a >= 0.9f) panels.push_back(at->WorldRect());
        }
        EXPECT_TRUE(readable) << "the popup shows nothing to read but its keys";
        const auto onAPanel = [&](Engine::Vector2 point) {
            return std::any_of(panels.begin(), panels.end(), [&](const Engine::Rect& r) {
                return r.x <= point.x && point.x <= r.x + r.width && r.y <= point.y && point.y <= r.y + r.height;
            });
        };
        for (const Engine::Rect& r : shown) {
            EXPECT_TRUE(onAPanel({r.x + r.width * 0.5f, r.y + r.height * 0.5f}))
                << "no panel under " << Describe(r) << ": the game shows through";
        }
    }

    // The object named `name` shown just now (a popup's view, or its clone from a template).
    Engine::SceneObject* ShownObject(const std::string& name)
    {
        Engine::SceneManager& scenes = session->GetEngine().Scenes();
        Engine::SceneObject* shown = scenes.FindObject(name);
        return shown ? shown : scenes.FindObject(name + "(Clone)");
    }

    // Waits for the popup `name`, lets it come in and checks the screen with it; the popup, or
    // null when it did not come.
    Engine::SceneObject* CheckThePopup(const ListedScreen& game, const std::string& name, const std::string& when,
                                       double seconds = 10)
    {
        Engine::SceneObject* popup = nullptr;
        if (!FramesUntil([&] { return (popup = ShownObject(name)) != nullptr; }, static_cast<int>(60 * seconds))) {
            ADD_FAILURE() << game.mainApp << ": " << name << " did not come " << when;
            return nullptr;
        }
        // Its opening animation played (the shortest of them closes 2.5 s after it came).
        if (!Run("wait 0.8\n").Ok() || !(popup = ShownObject(name))) {
            ADD_FAILURE() << game.mainApp << ": " << name << " left before it could be looked at";
            return nullptr;
        }
        CheckThePopupScreen(game, when, *popup);
        return popup;
    }

    // A payline game's win popups in their turn, after a spin that pays five of a kind on the
    // stop line; back at rest after them.
    void CheckTheWinPopups(const ListedScreen& game)
    {
        Slots::SlotsMachineController* machine =
            Game(game.mainApp)->GetGameControllerAs<Slots::GameController>()->GetSlotsMachineController();
        const auto& identity = machine->Def().identity;
        const std::optional<Standin::PaylineGameData> backend = BackendOf(*machine);
        ASSERT_TRUE(backend.has_value()) << "no stand-in backend on " << identity.backendRoute;
        // The best-paying symbol that is neither wild nor the bonus symbol, on every reel's stop line.
        std::vector<int> stops;
        int best = 0;
        for (const auto& [symbol, pays] : backend->pays) {
            const auto five = pays.find(static_cast<int>(backend->strips.size()));
            const auto& wilds = backend->wildSymbols;
            if (five == pays.end() || five->second <= best || symbol == backend->bonusSymbol ||
                std::find(wilds.begin(), wilds.end(), symbol) != wilds.end()) {
                continue;
            }
            std::vector<int> at;
            for (const auto& strip : backend->strips) {
                const auto it = std::find(strip.begin(), strip.end(), symbol);
                if (it == strip.end()) break;
                at.push_back(static_cast<int>(it - strip.begin()));
            }
            if (at.size() != backend->strips.size()) continue;
            best = five->second;
            stops = at;
        }
        ASSERT_FALSE(stops.empty()) << "no symbol on every reel pays five of a kind";
        std::vector<Slots::WinLineSummary> lines;
        double reward = 0;
        for (const auto& line : Standin::ComputeWinLines(*backend, stops, 0, 1)) {
            lines.push_back({static_cast<int>(line.icons.size()), line.winValue});
            reward += line.winValue;
        }
        std::vector<std::string> names;
        for (const auto& [type, amount] :
             Slots::QueueWinPopups(lines, reward, static_cast<double>(machine->TotalBet()), Slots::DefaultWinTiers())) {
            for (const auto& setup : Slots::DefaultWinPopups()) {
                if (setup.type == type) names.push_back(setup.name);
            }
        }
        ASSERT_FALSE(names.empty());
        Standin::ScriptedSpin spin;
        spin.stops = stops;
        standin.server->State().With(
            [&](Standin::StateData& d) { d.scriptedSpins[identity.backendRoute].push_back(spin); });
        ASSERT_TRUE(Run(std::string("tap ") + HUD + machine->Def().hud.startButton + "\n").Ok());
        for (const std::string& name : names) {
            ASSERT_NE(CheckThePopup(game, name, "win-" + name), nullptr) << TraceText();
            ASSERT_TRUE(FramesUntil([&] { return ShownObject(name) == nullptr; }, 60 * 10)) << name << " stays";
        }
        ASSERT_TRUE(AtRest(*machine, 10)) << "the game does not come back to rest after its win\n" << TraceText();
    }

    // The stand-in's backend of a payline game: the one of its route and code, else the first of its route.
    static std::optional<Standin::PaylineGameData> BackendOf(const Slots::SlotsMachineController& machine)
    {
        const auto& identity = machine.Def().identity;
        std::optional<Standin::PaylineGameData> backend;
        for (Standin::PaylineGameData& served : Standin::PaylineGames()) {
            if (served.route != identity.backendRoute) continue;
            if (!backend || served.gameUniqueCode == identity.gameUniqueCode) backend = std::move(served);
        }
        return backend;
    }

    // The machine still and its spin key offered within `seconds`.
    bool AtRest(const Slots::SlotsMachineController& machine, double seconds)
    {
        return FramesUntil(
            [&] {
                Engine::SceneObject* spinKey =
                    session->GetEngine().Scenes().FindObject(HUD + machine.Def().hud.startButton);
                const auto* key = spinKey ? spinKey->GetComponent<Engine::Selectable>() : nullptr;
                const auto* rect = spinKey ? spinKey->GetComponent<Engine::RectTransform>() : nullptr;
                if (machine.IsSpinning || !key || !key->IsInteractable() || !rect) return false;
                // Nothing over it takes the tap (a popup's blocker).
                const Engine::Rect area = rect->WorldRect();
                const auto hits =
                    session->GetEngine().Ui().RaycastAll({area.x + area.width * 0.5f, area.y + area.height * 0.5f});
                return !hits.empty() && Within(hits.front().object, *spinKey);
            },
            static_cast<int>(60 * seconds));
    }

    // A payline game's bonus as a player meets it: a spin with the bonus symbol on the stop line
    // of three reels, flagged by the server, opens the game's bonus page or popup (a pick, a
    // wheel, a choice), checked once it has come in and played on to its end, or starts its
    // free spins; the free spins run to their total and back to rest. With `scatter`, a spin the
    // server flags as the scatter bonus opens the free-game choice, whose first choice starts the
    // free spins.
    void CheckTheBonus(const ListedScreen& game, bool scatter = false)
    {
        auto* controller = Game(game.mainApp)->GetGameControllerAs<Slots::GameController>();
        Slots::SlotsMachineController* machine = controller->GetSlotsMachineController();
        ASSERT_TRUE(AtRest(*machine, 30)) << "the game does not come back to rest after a spin\n" << TraceText();
        const std::optional<Standin::PaylineGameData> backend = BackendOf(*machine);
        ASSERT_TRUE(backend.has_value());
        Standin::ScriptedSpin spin;
        int reels = 0;
        for (const auto& strip : backend->strips) {
            const auto at = std::find(strip.begin(), strip.end(), backend->bonusSymbol);
            const bool bonus = reels < 3 && at != strip.end();
            spin.stops.push_back(bonus ? static_cast<int>(at - strip.begin()) : 0);
            reels += bonus ? 1 : 0;
        }
        ASSERT_EQ(reels, 3) << "the bonus symbol is on fewer than three reels";
        spin.isBonusGame = scatter ? 0 : 1;
        spin.isScatterBonus = scatter ? 1 : 0;
        // The free spins after it show no bonus symbol: the round runs its length, once.
        Standin::ScriptedSpin plain;
        for (const auto& strip : backend->strips) {
            int stop = 0;
            while (stop + 1 < static_cast<int>(strip.size())) {
                const auto window = Standin::WindowOf(strip, stop);
                if (std::find(window.begin(), window.end(), backend->bonusSymbol) == window.end()) break;
                ++stop;
            }
            plain.stops.push_back(stop);
        }
        // The scatter flag alone brings the choice: no bonus symbols.
        if (scatter) spin.stops = plain.stops;
        const std::string route = machine->Def().identity.backendRoute;
        standin.server->State().With([&](Standin::StateData& d) {
            d.scriptedSpins[route].push_back(spin);
            for (int i = 0; i < 60; ++i) d.scriptedSpins[route].push_back(plain);
        });
        // The plain spins left over go with the bonus.
        struct Unscript {
            Standin::StandinServer& server;
            std::string route;
            ~Unscript()
            {
                server.State().With([&](Standin::StateData& d) { d.scriptedSpins[route].clear(); });
            }
        } unscript{*standin.server, route};
        Engine::Transform& front = FrontCanvasOf(*controller)->GetTransform();
        std::vector<const Engine::SceneObject*> shownBefore;
        for (std::size_t i = 0; i < front.ChildCount(); ++i) {
            if (front.GetChild(i)->GetSceneObject().ActiveSelf())
                shownBefore.push_back(&front.GetChild(i)->GetSceneObject());
        }
        const auto opened = [&]() -> Engine::SceneObject* {
            for (std::size_t i = 0; i < front.ChildCount(); ++i) {
                Engine::SceneObject& child = front.GetChild(i)->GetSceneObject();
                // A fade over the change of scene is no page.
                if (child.ActiveSelf() && child.Name().find("Fade") == std::string::npos &&
                    std::find(shownBefore.begin(), shownBefore.end(), &child) == shownBefore.end()) {
                    return &child;
                }
            }
            return nullptr;
        };
        ASSERT_TRUE(Run(std::string("tap ") + HUD + machine->Def().hud.startButton + "\n").Ok());
        ASSERT_TRUE(FramesUntil([&] { return opened() || (machine->freeSpin && machine->IsSpinning); }, 60 * 20))
            << "the bonus spin opens nothing\n"
            << TraceText();
        ASSERT_TRUE(Run("wait 1\n").Ok());
        if (Engine::SceneObject* page = opened()) {
            // A bonus page stands on its veil over the machine (as the cascade wheel does); its
            // picks come in after it.
            (void)FramesUntil(
                [&] {
                    const std::vector<Key> keys = KeysInPlay(page);
                    return std::any_of(keys.begin(), keys.end(), [&](const Key& k) { return Within(k.object, *page); });
                },
                60 * 5);
            const std::vector<Key> keys = KeysInPlay(page);
            const auto first =
                std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return Within(k.object, *page); });
            const std::string pressed = first != keys.end() ? first->object->Path() : "";
            CheckTheScreen(game, "bonus-" + page->Name(), page);
            if (!scatter) {
                if (pressed.empty()) return; // a page that plays by itself
                PlayTheBonusPage(game, *machine, *page);
                if (HasFatalFailure()) return;
            } else {
                // The choice's first key starts its free spins.
                ASSERT_TRUE(Press(page->Path() + "/Container/Button_Layout/Button_5"));
                ASSERT_TRUE(FramesUntil([&] { return machine->freeSpin; }, 60 * 10)) << TraceText();
            }
        }
        PlayTheFreeSpinsToTheirTotal(game, *machine);
    }

    // The bonus page's key the player presses next, of those offered on the page (a pick page
    // takes its keys back once picked and once its picks decide, a wheel while it turns): the
    // coin hiding the fewest free spins where the coins carry their counts (a round of a
    // hundred spins would hold up the run), else the first.
    std::string NextBonusKey(const Engine::SceneObject& page)
    {
        std::string next;
        int fewest = 0;
        for (const Key& key : KeysInPlay(&page)) {
            if (!Within(key.object, page)) continue;
            const Engine::Transform* label = key.object->GetTransform().Find("Panel_Info/Text_Count");
            const auto* count = label ? label->GetSceneObject().GetComponent<Engine::Text>() : nullptr;
            const int spins = count && count->Enabled() ? std::atoi(count->text.str().c_str()) : 0;
            if (next.empty() || (spins > 0 && (fewest == 0 || spins < fewest))) {
                next = key.object->Path();
                fewest = spins;
            }
        }
        return next;
    }

    // The open bonus page played as the player plays it, to its end: every pick or turn it asks
    // for, the screen looked at once each prize shows (a tile's wobble of 1.5 s over, its face
    // up; a wheel's turn), at the popup the page raises with its total, and every 2.5 s while the
    // page stands with nothing to press (a prize panel coming in); until the page has handed its
    // free spins to the machine.
    void PlayTheBonusPage(const ListedScreen& game, Slots::SlotsMachineController& machine,
                          const Engine::SceneObject& page)
    {
        const std::string name = "bonus-" + page.Name();
        // More picks than any page's tiles, more looks than any page stands after its last pick.
        constexpr int MOST_PICKS = 16, MOST_LOOKS = 6;
        int picks = 0, looks = 0;
        bool totalShown = false;
        std::string key;
        while (!machine.freeSpin) {
            const bool came = FramesUntil(
                [&] {
                    if (machine.freeSpin || !page.ActiveInHierarchy()) return true;
                    if (!totalShown && ShownObject("BonusWinPopup")) return true;
                    return !(key = NextBonusKey(page)).empty();
                },
                150);
            if (machine.freeSpin) break;
            if (!page.ActiveInHierarchy()) {
                ASSERT_TRUE(FramesUntil([&] { return machine.freeSpin; }, 60 * 10))
                    << "the bonus page closes and no free spins start\n"
                    << TraceText();
                break;
            }
            if (came && !totalShown && ShownObject("BonusWinPopup")) {
                totalShown = true;
                ASSERT_NE(CheckThePopup(game, "BonusWinPopup", name + "-total"), nullptr) << TraceText();
                continue;
            }
            if (came && !key.empty()) {
                ASSERT_LT(picks, MOST_PICKS) << "the bonus page goes on asking for picks\n" << TraceText();
                ASSERT_TRUE(Press(key));
                ASSERT_TRUE(Run("wait 1.9\n").Ok());
                ++picks;
                if (page.ActiveInHierarchy()) CheckTheScreen(game, name + "-pick" + std::to_string(picks), &page, true);
                continue;
            }
            ASSERT_LT(looks, MOST_LOOKS) << "the bonus page stands and asks for nothing\n" << TraceText();
            ++looks;
            CheckTheScreen(game, name + "-after" + std::to_string(looks), &page, true);
        }
        EXPECT_GT(picks, 0) << game.mainApp << ": the bonus page was not played";
    }

    // A free-spin round run to its end, its spins started by the player where it waits for him:
    // the total of its free spins on a popup that closes by itself, and the machine back at rest.
    void PlayTheFreeSpinsToTheirTotal(const ListedScreen& game, Slots::SlotsMachineController& machine)
    {
        CheckTheScreen(game, "free-spins");
        // More spins than the longest round a bonus hands over.
        for (int spins = 0; spins < 120 && !ShownObject("WinnerPopup"); ++spins) {
            // The next spin under way on autoplay, or the machine waiting for the player.
            const int left = machine.FreeSpinsLeft();
            ASSERT_TRUE(FramesUntil(
                [&] { return ShownObject("WinnerPopup") || machine.FreeSpinsLeft() != left || AtRest(machine, 0); },
                60 * 120))
                << TraceText();
            if (!ShownObject("WinnerPopup") && AtRest(machine, 0)) {
                auto ran = Run(std::string("tap ") + HUD + machine.Def().hud.startButton + "\n");
                ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage();
            }
        }
        ASSERT_NE(CheckThePopup(game, "WinnerPopup", "free-spins-total"), nullptr) << TraceText();
        ASSERT_TRUE(FramesUntil([&] { return ShownObject("WinnerPopup") == nullptr; }, 60 * 20)) << TraceText();
        ASSERT_TRUE(AtRest(machine, 30)) << "the game does not come back to rest after its free spins\n" << TraceText();
    }

    // The cascade game's popups at rest: the lobby's cashier from the menu's SHOP key, the
    // bought bonus's price, its start panel, its wheel and the bonus-win panel after the wheel.
    void CheckTheCascadePopups(const ListedScreen& game)
    {
        auto* cascade = Game(game.mainApp)->GetGameControllerAs<Tarvolim::Cascade::GameController>();
        Tarvolim::Cascade::SlotsMachineController& machine = *cascade->GetSlotsMachineController();
        ASSERT_TRUE(FramesUntil([&] { return !machine.IsSpinning(); }, 60 * 30)) << TraceText();
        ASSERT_TRUE(Run("wait 1\n").Ok());
        Engine::Runtime& engine = session->GetEngine();
        const std::string front = "Slots(Clone)/UIContainer/Canvas_Front/";
        const bool reference = engine.Scenes().FindObject(front + "Panel_GameInterface") != nullptr;
        const std::string page = front + (reference ? "Panel_GameInterface/" : "GameInterfacePage/");
        const std::string settings =
            page + (reference ? "Panel_Bottom/Panel_Setting/Button_Setting" : "Panel_Bottom/LinesBlock/Button_Setting");
        const std::string menu =
            page + (reference ? "Panel_Bottom/Panel_Setting/Panel_SettingMenu" : "Panel_Bottom/LinesBlock/SettingMenu");
        ASSERT_TRUE(Press(settings));
        ASSERT_TRUE(Press(menu + "/Button_Shop"));
        Engine::SceneObject* cashier = CheckThePopup(game, "PurchasesPopup", "cashier");
        ASSERT_NE(cashier, nullptr);
        ASSERT_TRUE(Press(cashier->Path() + "/Container/Button_Close"));
        ASSERT_TRUE(FramesUntil([&] { return ShownObject("PurchasesPopup") == nullptr; }, 60 * 5));

        const std::string buy = reference ? "Popup_BuyBonus" : "BuyBonusPopup";
        const std::string wheel = reference ? "Popup_BonusGame" : "BonusGamePopup";
        ASSERT_TRUE(Press(page + (reference ? "Panel_Bottom/Panel_Setting/Panel_BuyBonusGame/Button_BuyBonusGame"
                                            : "Panel_Bottom/LinesBlock/FeatureBuyPanel/Button_BuyBonusGame")));
        ASSERT_NE(ShownObject(buy), nullptr);
        Engine::SceneObject* price = CheckThePopup(game, buy, "buy-bonus");
        ASSERT_NE(price, nullptr);
        ASSERT_TRUE(Press(price->Path() + "/Container/Panel_Main/Panel_Price/Button_Start"));
        ASSERT_TRUE(FramesUntil([&] { return machine.IsBonusWheelOpen(); }, 60 * 10)) << TraceText();
        Engine::SceneObject* start = CheckThePopup(game, wheel, "bonus-start");
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(Press(start->Path() + (reference ? "/Panel_StartBonus/Button_Ok" : "/StartBonusPanel/Button_Ok")));
        ASSERT_TRUE(Run("wait 0.6\n").Ok());
        // The wheel's page: the wheel and its captions stand on the veil.
        CheckTheScreen(game, "bonus-wheel", start);
        ASSERT_TRUE(Press(start->Path() + (reference ? "/Panel_BonusGame/Panel_Title/Button_StartWheel"
                                                     : "/Panel_BonusGame/Background/Button_StartWheelSpin")));
        ASSERT_TRUE(FramesUntil([&] { return !machine.Wheel().IsSpinning(); }, 60 * 60)) << TraceText();
        ASSERT_TRUE(FramesUntil([&] { return machine.IsBonusWinPopupShown(); }, 60 * 10)) << TraceText();
        Engine::SceneObject* bonusWin =
            CheckThePopup(game, reference ? "Popup_BonusWin" : "BonusWinPopup", "bonus-win");
        ASSERT_NE(bonusWin, nullptr);

        // The bonus's free spins, each paying a little (no win popup on the way), to the total of
        // the round on the winner popup.
        const Standin::CascadeGameData backend =
            reference ? Standin::WumbriHastelBackendData() : Standin::IsmorelVantuQuobelBackendData();
        const int bet = machine.Bets().front();
        Standin::ScriptedSpin paying;
        paying.stops = FindStops(backend, bet, [&](const Standin::CascadeSpin& s) {
            return s.reward > 0 && s.reward < bet && !s.scatterBonus;
        });
        paying.sizes = CASCADE_SIZES;
        ASSERT_FALSE(paying.stops.empty());
        standin.server->State().With([&](Standin::StateData& d) {
            for (int i = 0; i < 60; ++i) d.scriptedSpins[backend.route].push_back(paying);
        });
        struct Unscript {
            Standin::StandinServer& server;
            std::string route;
            ~Unscript()
            {
                server.State().With([&](Standin::StateData& d) { d.scriptedSpins[route].clear(); });
            }
        } unscript{*standin.server, backend.route};
        ASSERT_TRUE(Press(bonusWin->Path() + "/Container/Button_StartSpin"));
        ASSERT_TRUE(FramesUntil([&] { return machine.FreeSpin(); }, 60 * 10)) << TraceText();
        // The first free spin under way: its counters over the board.
        ASSERT_TRUE(Run("wait 1\n").Ok());
        CheckTheScreen(game, "free-spins");
        ASSERT_TRUE(FramesUntil([&] { return !machine.FreeSpin() && machine.IsWinnerPopupShown(); }, 60 * 600))
            << "no total after the bonus's free spins\n"
            << TraceText();
        ASSERT_NE(CheckThePopup(game, reference ? "Popup_Winner" : "WinnerPopup", "free-spins-total"), nullptr);
        ASSERT_TRUE(FramesUntil([&] { return !machine.IsWinnerPopupShown() && machine.EndedSpinning(); }, 60 * 20))
            << TraceText();
    }

    // The keno game's popups: the win popups of rounds that hit all five picks, three and two of them,
    // the question before leaving and the notice that the balance cannot pay the bet.
    void CheckTheKenoPopups(const ListedScreen& game)
    {
        auto* keno = Game(game.mainApp)->GetGameControllerAs<Tarvolim::Keno::KenoGame>();
        Tarvolim::Keno::GamePlayController& controller = *keno->Controller();
        Tarvolim::Keno::UIManager& ui = keno->UI();
        const auto& def = *KenoTesting::Services(*keno).def;
        const std::string route = def.identity.backendRoute;
        const std::string page = keno->Page()->Self()->Path() + "/";
        const KenoScript script = [&](std::vector<int> draw, std::vector<int> bonus,
                                      std::vector<std::pair<int, int>> multipliers) {
            for (int n = 80; draw.size() < 20; --n) {
                if (std::find(draw.begin(), draw.end(), n) == draw.end()) draw.push_back(n);
            }
            standin.server->State().With([&](Standin::StateData& d) {
                d.scriptedKenoRounds[route].push_back({draw, bonus, multipliers, std::nullopt});
            });
        };
        // The round under way to its end, each win popup it shows checked and closed.
        const auto shownWinPopup = [&]() -> Tarvolim::Keno::KenoView* {
            for (Tarvolim::Keno::KenoView* view :
                 {static_cast<Tarvolim::Keno::KenoView*>(ui.GetPopup<Tarvolim::Keno::YouHaveWonPopup>()),
                  static_cast<Tarvolim::Keno::KenoView*>(ui.GetPopup<Tarvolim::Keno::BigWinPopup>()),
                  static_cast<Tarvolim::Keno::KenoView*>(ui.GetPopup<Tarvolim::Keno::MaximumWinPopup>())}) {
                if (view && view->IsShown()) return view;
            }
            return nullptr;
        };
        const auto finish = [&](const std::string& when) {
            for (int popups = 0; popups < 3; ++popups) {
                ASSERT_TRUE(FramesUntil([&] { return shownWinPopup() || controller.EndedSpining(); }, 60 * 30))
                    << TraceText();
                // A win popup comes one delay after the round's last ball.
                const float delay = def.timings.winPopupShowDelay + 0.5f;
                (void)FramesUntil([&] { return shownWinPopup() != nullptr; }, static_cast<int>(60 * delay));
                Tarvolim::Keno::KenoView* shown = shownWinPopup();
                if (!shown) return;
                ASSERT_TRUE(Run("wait 1\n").Ok());
                const std::string name = shown->Self()->Name();
                CheckThePopupScreen(game, when + "-" + name.substr(0, name.find('(')), *shown->Self());
                ASSERT_TRUE(Press(shown->Self()->Path() + "/" + def.paths.winPopupClose));
            }
        };
        finish("round");
        ASSERT_TRUE(FramesUntil([&] { return controller.EndedSpining(); }, 60 * 30)) << TraceText();
        // Numbers 1 to 5 picked alone.
        const auto pick = [&] {
            ASSERT_TRUE(Offered(page + def.paths.clearCards)) << TraceText();
            ASSERT_TRUE(Press(page + def.paths.clearCards));
            // The picks clear once the last round's balls have rolled away.
            ASSERT_TRUE(FramesUntil([&] { return controller.GetChosenElementsCount() == 0; }, 60 * 5));
            for (int n = 1; n <= 5; ++n) ASSERT_TRUE(Press(page + def.paths.board + "/Cell_" + std::to_string(n)));
            ASSERT_EQ(controller.GetChosenElementsCount(), 5);
        };
        pick();
        if (HasFatalFailure()) return;
        for (const std::vector<int>& hits :
             {std::vector<int>{1, 2, 3, 4, 5}, std::vector<int>{1, 2, 3}, std::vector<int>{1, 2}}) {
            script(hits, {80}, {});
            ASSERT_TRUE(Offered(page + def.paths.play)) << TraceText();
            ASSERT_TRUE(Press(page + def.paths.play));
            finish("hits" + std::to_string(hits.size()));
            ASSERT_TRUE(FramesUntil([&] { return controller.EndedSpining(); }, 60 * 30)) << TraceText();
        }

        CheckTheKenoBonus(game, script);
        if (HasFatalFailure()) return;

        // The way out: by the start page where the game has one.
        ASSERT_TRUE(Press(page + def.paths.exit));
        auto* start = ui.GetPage<Tarvolim::Keno::MainPage>();
        const bool byTheStartPage = start && start->IsShown();
        if (byTheStartPage) {
            ASSERT_TRUE(Press(start->Self()->Path() + "/Button_Exit"));
        }
        auto* exit = ui.GetPopup<Tarvolim::Keno::ExitGamePopup>();
        ASSERT_TRUE(exit && exit->IsShown()) << "no question before leaving";
        CheckThePopupScreen(game, "exit", *exit->Self());
        ASSERT_TRUE(Press(exit->Self()->Path() + "/Panel/Button_No"));
        if (byTheStartPage) {
            ASSERT_TRUE(Press(start->Self()->Path() + "/Button_Girl"));
        }
        ASSERT_TRUE(FramesUntil([&] { return keno->Page()->IsShown(); }, 60 * 10)) << TraceText();

        // Autobet on a balance that pays one more round of the lowest bet, which hits nothing:
        // the next round finds the balance short.
        while (controller.CurrentBetIndex() > 0) ASSERT_TRUE(Press(page + def.paths.decrease));
        Standin::Entries kept = 0;
        standin.server->State().With([&](Standin::StateData& d) {
            kept = d.FindByCode(ADA)->balance;
            d.FindByCode(ADA)->balance = controller.Bet();
        });
        script({}, {80}, {});
        pick();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Offered(page + def.paths.autoBet)) << TraceText();
        ASSERT_TRUE(Press(page + def.paths.autoBet));
        auto* broke = ui.GetPopup<Tarvolim::Keno::NoMoneyPopup>();
        const bool told = broke && FramesUntil([&] { return broke->IsShown(); }, 60 * 30);
        standin.server->State().With([&](Standin::StateData& d) { d.FindByCode(ADA)->balance = kept; });
        ASSERT_TRUE(told) << "no notice that the balance cannot pay the bet\n" << TraceText();
        ASSERT_TRUE(Run("wait 0.6\n").Ok());
        CheckThePopupScreen(game, "no-money", *broke->Self());
        ASSERT_TRUE(Press(broke->Self()->Path() + "/Panel2/Button_Close"));
    }

    // A scripted keno round: its drawn numbers (the rest drawn from 80 down), its bonus balls and
    // the multiplier items on its cells.
    using KenoScript = std::function<void(std::vector<int>, std::vector<int>, std::vector<std::pair<int, int>>)>;

    // The keno bonus as a player meets it, from a round on the picks 1 to 5 that hits 1, 2 and 3
    // with the bonus balls on them: the banner that announces it; then the choice of three
    // items, the banner before the free rounds and the total after them, or the fortune wheel
    // with the multiplier that a spin again raises; each win popup on the way closed.
    void CheckTheKenoBonus(const ListedScreen& game, const KenoScript& script)
    {
        auto* keno = Game(game.mainApp)->GetGameControllerAs<Tarvolim::Keno::KenoGame>();
        Tarvolim::Keno::GamePlayController& controller = *keno->Controller();
        Tarvolim::Keno::UIManager& ui = keno->UI();
        const auto& def = *KenoTesting::Services(*keno).def;
        const std::string page = keno->Page()->Self()->Path() + "/";
        const bool wheel = def.bonusKind == Tarvolim::Keno::BonusKind::FortuneWheel;
        const auto closeAWinPopup = [&] {
            for (Tarvolim::Keno::KenoView* view :
                 {static_cast<Tarvolim::Keno::KenoView*>(ui.GetPopup<Tarvolim::Keno::YouHaveWonPopup>()),
                  static_cast<Tarvolim::Keno::KenoView*>(ui.GetPopup<Tarvolim::Keno::BigWinPopup>()),
                  static_cast<Tarvolim::Keno::KenoView*>(ui.GetPopup<Tarvolim::Keno::MaximumWinPopup>())}) {
                const std::string close = view ? view->Self()->Path() + "/" + def.paths.winPopupClose : "";
                if (view && view->IsShown() && Offered(close)) (void)Run("tap " + close + "\nwait 0.3\n");
            }
        };
        // Waits for `shown`, closing the win popups that come before it.
        const auto until = [&](const std::function<bool()>& shown, double seconds) {
            for (int waits = 0; waits < static_cast<int>(seconds) && !shown(); ++waits) {
                if (FramesUntil(shown, 60)) break;
                closeAWinPopup();
            }
            return shown() && Run("wait 0.8\n").Ok();
        };
        script({1, 2, 3}, {1, 2, 3}, {});
        // The items 4, 0 and 7 picked; the first free round collects them, the second hits nothing.
        if (!wheel) {
            script({10, 20, 30}, {80}, {{10, 4}, {20, 0}, {30, 7}});
            script({}, {80}, {});
        }
        ASSERT_TRUE(Offered(page + def.paths.play)) << TraceText();
        ASSERT_TRUE(Press(page + def.paths.play));
        auto* trigger = ui.GetPopup<Tarvolim::Keno::TriggerBonusPopup>();
        ASSERT_TRUE(trigger && until([&] { return trigger->IsShown(); }, 30)) << "no bonus banner\n" << TraceText();
        CheckThePopupScreen(game, "bonus-trigger", *trigger->Self());
        if (wheel) {
            auto* fortune = ui.GetPopup<Tarvolim::Keno::FortuneWhellPopup>();
            ASSERT_TRUE(fortune && FramesUntil([&] { return KenoTesting::WheelReady(*fortune); }, 60 * 15))
                << TraceText();
            ASSERT_TRUE(Run("wait 0.5\n").Ok());
            CheckThePopupScreen(game, "bonus-wheel", *fortune->Self());
            ExpectTheWheelSegmentsRoundItsCentre(*fortune->Self(), "bonus-wheel");
            // A spin again, then the catch: the vault.
            standin.server->State().With([&](Standin::StateData& d) {
                for (int segment : {0, 1}) d.scriptedKenoWheel[def.identity.backendRoute].push_back(segment);
            });
            ASSERT_TRUE(Press(fortune->Self()->Path() + "/Panel_FortuneWheel/Button_SpinWheel"));
            auto* raised = ui.GetPopup<Tarvolim::Keno::FortuneWeelMultiplierPopup>();
            ASSERT_TRUE(raised && FramesUntil([&] { return raised->IsShown(); }, 60 * 30)) << TraceText();
            ASSERT_TRUE(Run("wait 0.8\n").Ok());
            CheckThePopupScreen(game, "bonus-wheel-multiplier", *raised->Self());
            ExpectThePopupToHideWhatIsUnderIt(
                *raised->Self(), "bonus-wheel-multiplier",
                fortune->Self()->GetTransform().Find("Panel_FortuneWheel")
                    ? &fortune->Self()->GetTransform().Find("Panel_FortuneWheel")->GetSceneObject()
                    : nullptr);
            // The wheel stopped on spin again, turned.
            ExpectTheWheelSegmentsRoundItsCentre(*fortune->Self(), "bonus-wheel-multiplier");
            ASSERT_TRUE(Press(raised->Self()->Path() + "/Panel2/Button_Close"));
            ASSERT_TRUE(Offered(fortune->Self()->Path() + "/Panel_FortuneWheel/Button_SpinWheel"));
            ASSERT_TRUE(Press(fortune->Self()->Path() + "/Panel_FortuneWheel/Button_SpinWheel"));
            Engine::Transform* bags = fortune->Self()->GetTransform().Find("Panel_Items/Content");
            ASSERT_NE(bags, nullptr);
            ASSERT_TRUE(FramesUntil([&] { return bags->GetSceneObject().ActiveInHierarchy(); }, 60 * 30))
                << TraceText();
            // The door opens on the bags; 3 s later the safe comes closer over 2 s.
            ASSERT_TRUE(Run("wait 5.5\n").Ok());
            CheckThePopupScreen(game, "bonus-vault", *fortune->Self());
            ExpectTheItemsPictured(*bags, "bonus-vault");
            // Two bags opened show their prizes, the others their shade.
            for (const char* bag : {"Bag_1", "Bag_4"}) ASSERT_TRUE(Press(bags->GetSceneObject().Path() + "/" + bag));
            // It offers no key while the server opens them.
            CheckTheScreen(game, "bonus-vault-picked", fortune->Self(), true);
            ExpectTheItemsPictured(*bags, "bonus-vault-picked");
            // The vault's prize shown and closed, the safe shut.
            auto* prize = ui.GetPopup<Tarvolim::Keno::MaximumWinPopup>();
            ASSERT_TRUE(until([&] { return prize && prize->IsShown(); }, 60)) << TraceText();
            ASSERT_TRUE(
                until([&] { return !fortune->IsShown() && !prize->IsShown() && !controller.IsBonusGameStarted(); }, 60))
                << TraceText();
            (void)until([&] { return Offered(page + def.paths.play); }, 10);
            // A second bonus whose spin the server fails: the wheel leaves through its
            // connection-lost popup.
            script({1, 2, 3}, {1, 2, 3}, {});
            Standin::Fault failed;
            failed.kind = Standin::FaultKind::HttpStatus;
            failed.path = "/krelvanti/backend/" + def.identity.backendRoute + "/";
            failed.requestType = "calculateWheelOfFortune";
            Faults().Add(failed);
            ASSERT_TRUE(Offered(page + def.paths.play)) << TraceText();
            ASSERT_TRUE(Press(page + def.paths.play));
            ASSERT_TRUE(until([&] { return KenoTesting::WheelReady(*fortune); }, 60)) << TraceText();
            ASSERT_TRUE(Press(fortune->Self()->Path() + "/Panel_FortuneWheel/Button_SpinWheel"));
            auto* lost = ui.GetPopup<Tarvolim::Keno::ConnectionLostPopup>();
            ASSERT_TRUE(lost && FramesUntil([&] { return lost->IsShown(); }, 60 * 30)) << TraceText();
            ASSERT_TRUE(Run("wait 0.8\n").Ok());
            CheckThePopupScreen(game, "bonus-connection-lost", *lost->Self());
            ExpectThePopupToHideWhatIsUnderIt(*lost->Self(), "bonus-connection-lost");
            ASSERT_TRUE(Press(lost->Self()->Path() + "/Panel2/Button_Close"));
            ASSERT_TRUE(until([&] { return !fortune->IsShown(); }, 60)) << TraceText();
        } else {
            auto* choice = ui.GetPopup<Tarvolim::Keno::BonusGamePopup>();
            ASSERT_TRUE(choice && FramesUntil([&] { return choice->IsShown(); }, 60 * 10)) << TraceText();
            ASSERT_TRUE(Run("wait 0.8\n").Ok());
            CheckThePopupScreen(game, "bonus-choice", *choice->Self());
            Engine::Transform* items = choice->Self()->GetTransform().Find("Panel_Items");
            Engine::Transform* picked = choice->Self()->GetTransform().Find("Panel_ChoosenItems/Content");
            ASSERT_TRUE(items && picked);
            ExpectTheItemsPictured(*items, "bonus-choice", true);
            for (const char* item : {"Item_4", "Item_0"}) {
                ASSERT_TRUE(Press(choice->Self()->Path() + "/Panel_Items/" + item));
            }
            // Two picked: their values on the board, their copies side by side below it.
            CheckThePopupScreen(game, "bonus-choice-picked", *choice->Self());
            ExpectTheItemsPictured(*items, "bonus-choice-picked", true);
            ExpectTheItemsPictured(*picked, "bonus-choice-picked");
            EXPECT_EQ(picked->ChildCount(), 2u);
            ASSERT_TRUE(Press(choice->Self()->Path() + "/Panel_Items/Item_7"));
            auto* started = ui.GetPopup<Tarvolim::Keno::StartedBonusGamePopup>();
            ASSERT_TRUE(started && FramesUntil([&] { return started->IsShown(); }, 60 * 5)) << TraceText();
            // Faded in over 2 s.
            ASSERT_TRUE(Run("wait 2.2\n").Ok());
            CheckThePopupScreen(game, "bonus-started", *started->Self());
            auto* total = ui.GetPopup<Tarvolim::Keno::WinnerPopup>();
            ASSERT_TRUE(total && until([&] { return total->IsShown(); }, 90)) << "no bonus total\n" << TraceText();
            CheckThePopupScreen(game, "bonus-total", *total->Self());
            ASSERT_TRUE(Press(total->Self()->Path() + "/Panel/Button_Close"));
        }
        ASSERT_TRUE(FramesUntil([&] { return controller.EndedSpining() && !controller.IsBonusGameStarted(); }, 60 * 30))
            << TraceText();
        (void)until([&] { return Offered(page + def.paths.play); }, 10);
    }

    // The items of a bonus page (the children of `items`) each show a picture of their own
    // ("Image_Avatar"); with `ownPictures`, no two items show the same picture (the player sees
    // which item was picked). That no image is drawn as a plain square is the screen's check.
    void ExpectTheItemsPictured(const Engine::Transform& items, const std::string& when, bool ownPictures = false)
    {
        SCOPED_TRACE(when);
        ASSERT_GT(items.ChildCount(), 0u) << items.GetSceneObject().Path() << " holds no item";
        std::set<std::string> pictures;
        std::size_t shownItems = 0;
        for (std::size_t i = 0; i < items.ChildCount(); ++i) {
            const Engine::SceneObject& item = items.GetChild(i)->GetSceneObject();
            if (!item.ActiveInHierarchy() || !item.GetComponent<Engine::RectTransform>()) continue;
            ++shownItems;
            const Engine::Transform* avatar = item.GetTransform().Find("Image_Avatar");
            const auto* image = avatar ? avatar->GetSceneObject().GetComponent<Engine::Image>() : nullptr;
            const bool pictured = image && Shown(*image) && image->GetSprite();
            EXPECT_TRUE(pictured) << item.Path() << " shows no picture of its own";
            if (ownPictures && pictured) {
                EXPECT_TRUE(pictures.insert(image->GetSprite()->Name()).second)
                    << item.Path() << " shows " << image->GetSprite()->Name() << " as another item does";
            }
        }
        EXPECT_GT(shownItems, 0u) << items.GetSceneObject().Path() << " shows no item";
    }

    // A popup over a page hides what lies under its panel: every text and picture outside the
    // popup that meets one of its opaque panels is drawn before the popup (under it, not through
    // or over it). With `page`, the page it stands over,
    // each text and picture of the page lies whole under the popup's opaque panels (none shows
    // through its veil beside them).
    void ExpectThePopupToHideWhatIsUnderIt(const Engine::SceneObject& popup, const std::string& when,
                                           const Engine::SceneObject* page = nullptr)
    {
        SCOPED_TRACE(popup.Path() + " " + when);
        Engine::Runtime& engine = session->GetEngine();
        engine.Ui().UpdateCanvases();
        std::vector<Engine::Rect> panels;
        for (Engine::Image* image : popup.GetComponentsInChildren<Engine::Image>()) {
            const auto* at = image->GetSceneObject().GetComponent<Engine::RectTransform>();
            if (Shown(*image) && at && image->DrawnColor().a >= 0.99f && !InAKey(image->GetSceneObject())) {
                panels.push_back(at->WorldRect());
            }
        }
        ASSERT_FALSE(panels.empty()) << "the popup stands on no opaque panel";
        const auto under = [&](const Engine::SceneObject& object, const Engine::Rect& drawn, const std::string& what) {
            const int order = SortingOrderOf(object), own = SortingOrderOf(popup);
            // On the same order in another scene no drawing order is known.
            if (order < own || DrawnAfter(popup, object) || (order == own && !DrawnAfter(object, popup))) return;
            for (const Engine::Rect& panel : panels) {
                const Engine::Rect shared = Intersection(drawn, panel);
                EXPECT_FALSE(shared.width > 1.0f && shared.height > 1.0f)
                    << what << " of " << object.Path() << " shows over the popup's panel " << Describe(panel);
            }
        };
        for (Engine::Text* text : engine.Scenes().FindObjectsOfType<Engine::Text>()) {
            if (!Shown(*text) || text->VisibleText().empty()) continue;
            if (!Within(&text->GetSceneObject(), popup)) {
                under(text->GetSceneObject(), DrawnRect(*text), "\"" + text->VisibleText() + "\"");
            }
        }
        for (Engine::Image* image : engine.Scenes().FindObjectsOfType<Engine::Image>()) {
            const auto* at = image->GetSceneObject().GetComponent<Engine::RectTransform>();
            if (!Shown(*image) || !at || Within(&image->GetSceneObject(), popup)) continue;
            under(image->GetSceneObject(), at->WorldRect(), "the picture");
        }
        if (!page) return;
        const auto hidden = [&](const Engine::Rect& drawn) {
            return std::any_of(panels.begin(), panels.end(), [&](const Engine::Rect& panel) {
                const Engine::Rect shared = Intersection(drawn, panel);
                return shared.width >= drawn.width - 1.0f && shared.height >= drawn.height - 1.0f;
            });
        };
        for (Engine::Text* text : page->GetComponentsInChildren<Engine::Text>()) {
            if (!Shown(*text) || text->VisibleText().empty()) continue;
            EXPECT_TRUE(hidden(DrawnRect(*text))) << "\"" << text->VisibleText() << "\" of "
                                                  << text->GetSceneObject().Path() << " shows beside the popup";
        }
        for (Engine::Image* image : page->GetComponentsInChildren<Engine::Image>()) {
            const auto* at = image->GetSceneObject().GetComponent<Engine::RectTransform>();
            if (!Shown(*image) || !at || !image->GetSprite()) continue;
            EXPECT_TRUE(hidden(Unmasked(image->GetSceneObject(), at->WorldRect())))
                << "the picture of " << image->GetSceneObject().Path() << " shows beside the popup";
        }
    }

    // The fortune wheel's segments as the player sees them: each slot under "Segments" shows one
    // picture, and the pictures stand round the wheel's centre on its face, one to each equal
    // share of the turn (not piled on one another at one point).
    void ExpectTheWheelSegmentsRoundItsCentre(const Engine::SceneObject& popup, const std::string& when)
    {
        SCOPED_TRACE(when);
        session->GetEngine().Ui().UpdateCanvases();
        const Engine::Transform* wheel = popup.GetTransform().Find("Panel_FortuneWheel/Image_Wheel");
        const Engine::Transform* slots = wheel ? wheel->Find("Segments") : nullptr;
        ASSERT_TRUE(wheel && slots) << "no wheel with its segments";
        const Engine::Rect face = wheel->GetSceneObject().GetComponent<Engine::RectTransform>()->WorldRect();
        const Engine::Vector2 centre{face.x + face.width * 0.5f, face.y + face.height * 0.5f};
        const float radius = 0.5f * std::min(face.width, face.height);
        std::vector<float> angles;
        for (std::size_t i = 0; i < slots->ChildCount(); ++i) {
            const Engine::Transform* slot = slots->GetChild(i);
            std::vector<const Engine::Image*> shown;
            for (Engine::Image* image : slot->GetSceneObject().GetComponentsInChildren<Engine::Image>()) {
                if (Shown(*image)) shown.push_back(image);
            }
            ASSERT_EQ(shown.size(), 1u) << slot->GetSceneObject().Path() << " shows " << shown.size() << " pictures";
            const Engine::Vector2 at =
                shown.front()->GetSceneObject().GetComponent<Engine::RectTransform>()->WorldCenter();
            const float distance = std::hypot(at.x - centre.x, at.y - centre.y);
            EXPECT_TRUE(distance >= 0.25f * radius && distance <= radius)
                << shown.front()->GetSceneObject().Path() << " stands " << distance << " from the centre of a wheel "
                << radius << " in radius";
            angles.push_back(std::atan2(at.y - centre.y, at.x - centre.x) * 180.0f / 3.14159265f);
        }
        ASSERT_GT(angles.size(), 1u);
        std::sort(angles.begin(), angles.end());
        const float share = 360.0f / static_cast<float>(angles.size());
        for (std::size_t i = 0; i < angles.size(); ++i) {
            const float gap = i + 1 < angles.size() ? angles[i + 1] - angles[i] : angles.front() + 360.0f - angles[i];
            EXPECT_NEAR(gap, share, 0.25f * share)
                << "segments " << i << " and " << (i + 1) % angles.size() << " round the wheel";
        }
    }

    // The keys a tap reaches but those a veil covers whole (the board's cover while a keno round
    // runs, a page over the reels): those the screen does not offer just now.
    // With a popup open, a key outside it that the popup takes the tap of lies under it.
    std::vector<Key> KeysInPlay(const Engine::SceneObject* popup = nullptr)
    {
        Engine::Runtime& engine = session->GetEngine();
        std::vector<Key> keys = Keys();
        std::erase_if(keys, [&](const Key& key) {
            const Engine::Vector2 centre{key.area.x + key.area.width * 0.5f, key.area.y + key.area.height * 0.5f};
            const auto hits = engine.Ui().RaycastAll(centre);
            if (hits.empty() || Within(hits.front().object, *key.object)) return false;
            if (popup && Within(hits.front().object, *popup) && !Within(key.object, *popup)) return true;
            // The cover: what the tap meets, or a panel it lies on (a menu's keys on its backdrop).
            for (const Engine::SceneObject* o = hits.front().object; o && !Within(key.object, *o); o = o->Parent()) {
                const auto* cover = o->GetComponent<Engine::RectTransform>();
                const auto* drawn = o->GetComponent<Engine::Image>();
                if (!cover || (o != hits.front().object && !(drawn && Shown(*drawn)))) continue;
                const Engine::Rect covered = Intersection(cover->WorldRect(), key.area);
                if (covered.width >= key.area.width - 0.5f && covered.height >= key.area.height - 0.5f &&
                    cover->WorldRect().width > key.area.width && cover->WorldRect().height > key.area.height) {
                    return true;
                }
            }
            return false;
        });
        return keys;
    }

    // The machine's frame and the windows of its reels, on the screen.
    std::optional<Engine::Rect> ReelsArea()
    {
        Engine::Runtime& engine = session->GetEngine();
        Engine::SceneObject* eye = engine.Scenes().FindObject("Slots(Clone)/Camera");
        Engine::SceneObject* machine = engine.Scenes().FindObject("SlotMachine_Screen_NEW");
        const auto* camera = eye ? eye->GetComponent<Engine::Camera>() : nullptr;
        if (!camera || !machine) return std::nullopt;
        const Engine::Vector2 size{static_cast<float>(Case().width), static_cast<float>(Case().height)};
        Engine::Rect area;
        for (const char* part : {"ReelWindow/Machine", "Image_Board", "Image_TopReel"}) {
            const Engine::Transform* at = machine->GetTransform().Find(part);
            const auto* sprite = at ? at->GetSceneObject().GetComponent<Engine::SpriteRenderer>() : nullptr;
            if (!sprite || !at->GetSceneObject().ActiveInHierarchy() || !sprite->GetSprite()) continue;
            area = Union(area, ScreenRectOf(*camera, *at, sprite->DrawSize(), sprite->GetSprite()->Pivot(), size));
        }
        for (const char* part : {"ReelWindow/Mask", "Mask_Columns", "Mask_TopReel"}) {
            const Engine::Transform* at = machine->GetTransform().Find(part);
            if (!at || !at->GetSceneObject().ActiveInHierarchy()) continue;
            area = Union(area, ScreenRectOf(*camera, *at, {1, 1}, {0.5f, 0.5f}, size));
        }
        if (area.width <= 0) return std::nullopt;
        return area;
    }

    // The lobby's jackpot bar is drawn over a slot game: the reels' area and every key of the game
    // lie clear of it (a key under it would take taps unseen).
    void ExpectClearOfTheJackpotBar(const std::vector<Key>& keys, bool popupOpen)
    {
        Engine::Runtime& engine = session->GetEngine();
        Engine::SceneObject* popup = engine.Scenes().FindObject("JackpotPopup(Clone)");
        Engine::Transform* bar = popup ? popup->GetTransform().Find("Container") : nullptr;
        ASSERT_NE(bar, nullptr) << "no jackpot bar over the game";
        // A popup over the game may hide the machine.
        const std::optional<Engine::Rect> reels = ReelsArea();
        ASSERT_TRUE(reels.has_value() || popupOpen) << "no machine with a frame";
        const Engine::Rect under = bar->GetSceneObject().GetComponent<Engine::RectTransform>()->WorldRect();
        const Engine::Rect shared = reels ? Intersection(*reels, under) : Engine::Rect{};
        EXPECT_FALSE(shared.width > 0.5f && shared.height > 0.5f)
            << "the reels' area " << Describe(*reels) << " and the jackpot bar " << Describe(under) << " share "
            << Describe(shared);
        // No key over the reels or the board (a menu opened over a column).
        for (const Key& key : keys) {
            if (!reels || popupOpen) break;
            const Engine::Rect over = Intersection(key.area, *reels);
            EXPECT_FALSE(over.width > 0.5f && over.height > 0.5f)
                << key.object->Path() << " " << Describe(key.area) << " lies over the reels' area " << Describe(*reels);
        }
        const int barOrder = SortingOrderOf(bar->GetSceneObject());
        for (const Key& key : keys) {
            if (Within(key.object, *popup)) continue;
            if (SortingOrderOf(*key.object) > barOrder) continue; // drawn over the bar (a popup's own canvas)
            const Engine::Rect hidden = Intersection(key.area, under);
            EXPECT_FALSE(hidden.width > 0.5f && hidden.height > 0.5f)
                << key.object->Path() << " " << Describe(key.area) << " lies under the jackpot bar " << Describe(under);
        }
    }

    // The texts of a payline game's interface (its counters, captions and win lines; a key's
    // label is the key's) draw their words beside the reels' area, not over its symbols.
    void ExpectTextsClearOfTheReels()
    {
        Engine::Runtime& engine = session->GetEngine();
        engine.Ui().UpdateCanvases();
        const std::optional<Engine::Rect> reels = ReelsArea();
        Engine::SceneObject* page = engine.Scenes().FindObject(std::string(HUD).substr(0, std::string(HUD).size() - 1));
        if (!reels || !page) return;
        for (Engine::Text* text : page->GetComponentsInChildren<Engine::Text>()) {
            if (!Shown(*text) || text->VisibleText().empty() || InAKey(text->GetSceneObject())) continue;
            const Engine::Rect drawn = DrawnRect(*text);
            const Engine::Rect over = Intersection(drawn, *reels);
            EXPECT_FALSE(over.width > 0.5f && over.height > 0.5f)
                << text->GetSceneObject().Path() << " \"" << text->VisibleText() << "\" at " << Describe(drawn)
                << " is drawn over the reels' area " << Describe(*reels);
        }
    }

    // The game's panels (its drawn images), each wholly on the screen or wholly off it; a backdrop
    // as wide or as high as the screen may run over its edges.
    void ExpectPanelsWhollyOnOrOff(const Engine::Rect& screen)
    {
        Engine::Runtime& engine = session->GetEngine();
        engine.Ui().UpdateCanvases();
        const Engine::Scene* scene = engine.Scenes().GetActiveScene();
        ASSERT_NE(scene, nullptr);
        // Wholly off the screen, or wholly on it.
        const auto whollyOnOrOff = [&](const Engine::Rect& area) {
            const Engine::Rect on = Intersection(area, screen);
            const bool off = on.width < 0.5f || on.height < 0.5f;
            const bool inside = area.x >= -0.5f && area.y >= -0.5f && area.x + area.width <= screen.width + 0.5f &&
                                area.y + area.height <= screen.height + 0.5f;
            return off || inside;
        };
        for (std::size_t r = 0; r < scene->RootCount(); ++r) {
            for (Engine::Image* image : scene->Root(r)->GetComponentsInChildren<Engine::Image>()) {
                if (!Shown(*image)) continue;
                const auto* rect = image->GetSceneObject().GetComponent<Engine::RectTransform>();
                if (!rect) continue;
                const Engine::Rect area = Unmasked(image->GetSceneObject(), rect->WorldRect());
                if (area.width < 1.0f || area.height < 1.0f) continue;
                if (area.width >= screen.width - 1.0f || area.height >= screen.height - 1.0f) continue; // a backdrop
                EXPECT_TRUE(whollyOnOrOff(area))
                    << image->GetSceneObject().Path() << " at " << Describe(area) << " is cut by the screen's edge";
            }
            // The words a text draws, whole on the screen or wholly off it (a counter at the edge).
            for (Engine::Text* text : scene->Root(r)->GetComponentsInChildren<Engine::Text>()) {
                if (!Shown(*text) || text->VisibleText().empty()) continue;
                const Engine::Rect area = Unmasked(text->GetSceneObject(), DrawnRect(*text));
                if (area.width < 1.0f || area.height < 1.0f) continue;
                EXPECT_TRUE(whollyOnOrOff(area)) << text->GetSceneObject().Path() << " \"" << text->VisibleText()
                                                 << "\" at " << Describe(area) << " is cut by the screen's edge";
            }
        }
    }

    static constexpr float EDGE = 2.0f; // pixels a key keeps from the screen's edge
    // The lobby's banner of a game's free games, while it shows.
    static constexpr const char* FREE_GAME_BANNER = "CanvasPopupsFront/GameInfoPopup(Clone)/Panel_FreeGame";
};

TEST_P(GameScreensTest, EachGameFitsTheScreenAtRestAndWhileItSpins)
{
    screenWidth = Case().width;
    screenHeight = Case().height;
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA) + "wait 1\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(ClosePhoneBonusOffer().Ok());
    for (std::size_t i = Case().first; i < std::min(Case().first + GAMES_A_SESSION, GAME_COUNT); ++i) {
        const ListedScreen& game = EVERY_GAME[i];
        ASSERT_TRUE(OpenListed(game)) << game.mainApp << "\n" << TraceText();
        CheckTheScreen(game, "open");
        CheckWhatOpens(game);
        if (game.family == Family::Payline) CheckTheWinPopups(game);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartASpin(game)) << game.mainApp << "\n" << TraceText();
        CheckTheScreen(game, "spinning");
        // Its free-game choice comes with the scatter flag.
        if (std::string(game.mainApp) == "Tarvolim.PlitchKavritEznor.MainApp") CheckTheBonus(game, true);
        if (game.family == Family::Payline) CheckTheBonus(game);
        if (game.family == Family::Cascade) CheckTheCascadePopups(game);
        if (game.family == Family::Keno) CheckTheKenoPopups(game);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(LeaveGame(game.mainApp)) << game.mainApp << "\n" << TraceText();
        ASSERT_TRUE(ClosePhoneBonusOffer().Ok());
    }
}

// 4:3, 16:9 and 19.5:9.
std::vector<GameScreensCase> GameScreensCases()
{
    std::vector<GameScreensCase> cases;
    for (const auto& size : {std::pair{1024, 768}, std::pair{1920, 1080}, std::pair{2340, 1080}}) {
        for (std::size_t first = 0; first < GAME_COUNT; first += GAMES_A_SESSION) {
            cases.push_back({size.first, size.second, first});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Screens, GameScreensTest, ::testing::ValuesIn(GameScreensCases()), GameScreensName);

} // namespace

// A game's veils (a choice or a page over the reels) cover the whole screen at 4:3 too, where
// the game is fitted into a band of the screen: above and below the band as well.
struct VeilCase {
    ListedGame game;
    const char* route;
    bool scatterFlag; // the free-game choice; otherwise the bonus symbols' pick page
    const char* veil;
};
inline void PrintTo(const VeilCase& c, std::ostream* out) { *out << c.veil << " of " << c.game.folder; }

class VeilTest : public SlotGameTest, public ::testing::WithParamInterface<VeilCase> {};

TEST_P(VeilTest, CoversTheWholeScreenAt4To3)
{
    const VeilCase& c = GetParam();
    screenWidth = 1024;
    screenHeight = 768;
    Slots::GameController* game = EnterGame(c.game.folder, c.game.listId, c.game.mainApp);
    ASSERT_NE(game, nullptr);
    Engine::Transform* veil = FrontCanvasOf(*game) ? FrontCanvasOf(*game)->GetTransform().Find(c.veil) : nullptr;
    ASSERT_NE(veil, nullptr);
    if (c.scatterFlag) {
        Standin::ScriptedSpin flagged;
        flagged.stops = {0, 0, 0, 0, 0};
        flagged.isScatterBonus = 1;
        standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins[c.route].push_back(flagged); });
    } else {
        ScriptFlaggedSpin(c.route, 5);
    }
    auto ran = Run(std::string("tap ") + HUD + game->GetSlotsMachineController()->Def().hud.startButton + "\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(FramesUntil([&] { return veil->GetSceneObject().ActiveSelf(); }, 60 * 20)) << TraceText();
    ASSERT_TRUE(Run("wait 1\n").Ok());
    session->GetEngine().Ui().UpdateCanvases();
    const Engine::Rect r = veil->GetSceneObject().GetComponent<Engine::RectTransform>()->WorldRect();
    // Half a pixel for the rounding of the scales.
    EXPECT_TRUE(r.x <= 0.5f && r.y <= 0.5f && r.x + r.width >= static_cast<float>(screenWidth) - 0.5f &&
                r.y + r.height >= static_cast<float>(screenHeight) - 0.5f)
        << Describe(r);
}

INSTANTIATE_TEST_SUITE_P(
    Games, VeilTest,
    ::testing::Values(VeilCase{{"4", "kavrit_plitch_eznor", "Tarvolim.PlitchKavritEznor.MainApp"},
                               "backend_8",
                               true,
                               "FreeSpinsPopup"},
                      VeilCase{{"29", "quendrilo", "Tarvolim.Quendrilo.MainApp"}, "backend_3", false, "BonusGame"}));

// Each stand-in machine's rows lie below the lobby's jackpot bar over the game, at 16:9 and 4:3:
// the bar covers none of the first row.
struct ReelsCase {
    ListedGame game;
    int width, height;
};
inline void PrintTo(const ReelsCase& c, std::ostream* out)
{
    *out << c.game.folder << " at " << c.width << "x" << c.height;
}

class ReelsTest : public SlotGameTest, public ::testing::WithParamInterface<ReelsCase> {};

TEST_P(ReelsTest, LieBelowTheJackpotBar)
{
    const ReelsCase& c = GetParam();
    screenWidth = c.width;
    screenHeight = c.height;
    ASSERT_NE(EnterGame(c.game.folder, c.game.listId, c.game.mainApp), nullptr);
    ASSERT_TRUE(Run("wait 1\n").Ok());
    Engine::Runtime& engine = session->GetEngine();
    engine.Ui().UpdateCanvases();
    Engine::SceneObject* eye = engine.Scenes().FindObject("Slots(Clone)/Camera");
    Engine::SceneObject* machine = engine.Scenes().FindObjectIncludingInactive("SlotMachine_Screen_NEW");
    Engine::SceneObject* popup = engine.Scenes().FindObject("JackpotPopup(Clone)");
    Engine::Transform* bar = popup ? popup->GetTransform().Find("Container") : nullptr;
    ASSERT_NE(eye, nullptr);
    ASSERT_NE(machine, nullptr);
    ASSERT_NE(bar, nullptr);
    const Engine::Transform* mask = machine->GetTransform().Find("ReelWindow/Mask");
    ASSERT_NE(mask, nullptr);
    // The mask is a unit square scaled to the rows it shows.
    Engine::Vector3 at, scale;
    mask->PositionAndLossyScale(at, scale);
    const Engine::Vector2 screen{static_cast<float>(c.width), static_cast<float>(c.height)};
    const float top =
        eye->GetComponent<Engine::Camera>()->WorldToScreenPoint(at + Engine::Vector3{0, scale.y * 0.5f, 0}, screen).y;
    const Engine::Rect under = bar->GetSceneObject().GetComponent<Engine::RectTransform>()->WorldRect();
    EXPECT_LE(top, under.y + 0.5f) << "the rows' top at " << top << ", the bar " << Describe(under);
}

INSTANTIATE_TEST_SUITE_P(
    Games, ReelsTest,
    ::testing::Values(ReelsCase{{"1", "irrikozor", "Tarvolim.IrrikOzor.MainApp"}, 1920, 1080},
                      ReelsCase{{"2", "drevix_paluvo", "Tarvolim.DrevixPaluvo.MainApp"}, 1920, 1080},
                      ReelsCase{{"27", "pryzzola", "Tarvolim.Pryzzola.MainApp"}, 1920, 1080},
                      ReelsCase{{"29", "quendrilo", "Tarvolim.Quendrilo.MainApp"}, 1920, 1080},
                      ReelsCase{{"29", "quendrilo", "Tarvolim.Quendrilo.MainApp"}, 1024, 768},
                      ReelsCase{{"33", "gundrel_pirvane", "Tarvolim.GundrelPirvane.MainApp"}, 1920, 1080},
                      ReelsCase{{"35", "efrosk_ruzzik", "Tarvolim.EfroskTolluVamri.MainApp"}, 1920, 1080},
                      ReelsCase{{"36", "zirwel_quamble", "Tarvolim.zirwelQuamble.MainApp"}, 1920, 1080},
                      ReelsCase{{"37", "paluvo_sirrek", "Tarvolim.PaluvoSirrek.MainApp"}, 1920, 1080},
                      ReelsCase{{"38", "yeskaro_dunfel", "Tarvolim.IbrondSkivva.MainApp"}, 1920, 1080},
                      ReelsCase{{"38", "yeskaro_dunfel", "Tarvolim.IbrondSkivva.MainApp"}, 1024, 768}));

// The lobby's menu opens clear of the message line that crosses the top of the lobby, at 16:9 and
// at 4:3.
class LobbyMenuTest : public SlotGameTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(LobbyMenuTest, OpensClearOfTheMessageLine)
{
    std::tie(screenWidth, screenHeight) = GetParam();
    StartSession();
    // The message line starts 5 s after the page shows.
    auto ran = Run(EnterLobbySteps(ADA) + "wait 6\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(ClosePhoneBonusOffer().Ok());
    ASSERT_TRUE(Run(std::string("tap ") + LOBBY + "Panel_Top/Button_Menu\nwait 2 frames\n").Ok()) << TraceText();
    Engine::Runtime& engine = session->GetEngine();
    engine.Ui().UpdateCanvases();
    Engine::SceneObject* menu = engine.Scenes().FindObject(std::string(LOBBY) + "Panel_Top/Button_Menu/Panel_Menu");
    Engine::SceneObject* line = engine.Scenes().FindObject("MessagesLinePopup(Clone)");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(menu->ActiveInHierarchy() && line->ActiveInHierarchy());
    const Engine::Transform* bar = line->GetTransform().Find("Panel_MessageMask");
    ASSERT_NE(bar, nullptr);
    const Engine::Rect a = menu->GetComponent<Engine::RectTransform>()->WorldRect();
    const Engine::Rect b = bar->GetSceneObject().GetComponent<Engine::RectTransform>()->WorldRect();
    const Engine::Rect shared = Intersection(a, b);
    EXPECT_TRUE(shared.width < 0.5f || shared.height < 0.5f)
        << "the menu " << Describe(a) << ", the line " << Describe(b);
}

INSTANTIATE_TEST_SUITE_P(Screens, LobbyMenuTest,
                         ::testing::Values(std::make_pair(1920, 1080), std::make_pair(1024, 768)));

// The tile pick's counters of free games and multiplier, over the veiled reels, stand clear of
// the line numbers beside them on each screen the lobby allows, in each game that has the page.
namespace {

struct TilePickCase {
    ListedGame game;
    const char* route;
    int width, height;
};
inline void PrintTo(const TilePickCase& c, std::ostream* out)
{
    *out << c.game.folder << " at " << c.width << "x" << c.height;
}

class TilePickCountersTest : public LayoutProbe, public ::testing::WithParamInterface<TilePickCase> {
protected:
    // The screen rectangle of the words a text draws (centred in its rectangle).
    static Engine::Rect DrawnRect(const Engine::Text& text)
    {
        const auto* rect = text.GetSceneObject().GetComponent<Engine::RectTransform>();
        const Engine::Rect box = rect->WorldRect();
        const float scale = rect->Width() > 0 ? box.width / rect->Width() : 1.0f;
        const float w = std::min(box.width, text.PreferredWidth() * scale);
        const float h = std::min(box.height, text.PreferredHeight() * scale);
        return {box.x + (box.width - w) * 0.5f, box.y + (box.height - h) * 0.5f, w, h};
    }
};

TEST_P(TilePickCountersTest, StandClearOfTheLineNumbers)
{
    const TilePickCase& c = GetParam();
    screenWidth = c.width;
    screenHeight = c.height;
    Slots::GameController* game = EnterGame(c.game.folder, c.game.listId, c.game.mainApp);
    ASSERT_NE(game, nullptr);
    Engine::Transform* page = FrontCanvasOf(*game) ? FrontCanvasOf(*game)->GetTransform().Find("BonusGame") : nullptr;
    ASSERT_NE(page, nullptr);
    // The server flags the bonus symbols on the first two reels.
    Standin::ScriptedSpin flagged;
    flagged.stops = {5, 6, 0, 0, 0};
    standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins[c.route].push_back(flagged); });
    auto ran = Run(std::string("tap ") + HUD + game->GetSlotsMachineController()->Def().hud.startButton + "\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(FramesUntil([&] { return page->GetSceneObject().ActiveSelf(); }, 60 * 30)) << TraceText();
    ASSERT_TRUE(Run("wait 1\n").Ok());
    session->GetEngine().Ui().UpdateCanvases();
    std::vector<Key> counters;
    for (const char* panel : {"Panel_Spinleft", "Panel_Multiplier"}) {
        Engine::Transform* counter = page->Find(panel);
        ASSERT_NE(counter, nullptr) << panel;
        for (Engine::Text* text : counter->GetSceneObject().GetComponentsInChildren<Engine::Text>()) {
            if (text->GetSceneObject().ActiveInHierarchy() && !text->text.str().empty()) {
                counters.push_back({&text->GetSceneObject(), DrawnRect(*text)});
            }
        }
    }
    EXPECT_EQ(counters.size(), 4u) << "a caption and a value in each";
    ExpectKeysClearOfTheLineNumbers(counters, 20u);
}

std::vector<TilePickCase> TilePickCases()
{
    std::vector<TilePickCase> cases;
    for (const ListedGame& game : {ListedGame{"36", "zirwel_quamble", "Tarvolim.zirwelQuamble.MainApp"},
                                   ListedGame{"37", "paluvo_sirrek", "Tarvolim.PaluvoSirrek.MainApp"},
                                   ListedGame{"38", "yeskaro_dunfel", "Tarvolim.IbrondSkivva.MainApp"}}) {
        const char* route = std::string(game.folder) == "zirwel_quamble" ? "backend_2" : "backend_3";
        for (const auto& size : {std::pair{1024, 768}, std::pair{1920, 1080}, std::pair{2340, 1080}}) {
            cases.push_back({game, route, size.first, size.second});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Games, TilePickCountersTest, ::testing::ValuesIn(TilePickCases()));

} // namespace
