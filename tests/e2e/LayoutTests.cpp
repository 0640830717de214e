// Every screen fits the screens the lobby allows: at 4:3, 16:9 and 19.5:9 each key a player
// can press lies on the screen, takes a tap at its centre and shares its press area with no
// other key; a slot's keys stay clear of the line numbers beside its reels.

#include "SlotGameTest.h"

#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "games/keno/framework/KenoGame.h"
#include "games/keno/framework/KenoPages.h"
#include "games/slots/cascade/CascadeGame.h"
#include "games/slots/cascade/SlotsMachineController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

// A key as the player meets it: its rectangle inside the masks above it.
struct Key {
    Engine::SceneObject* object;
    Engine::Rect area;
};

class LayoutTest : public SlotGameTest, public ::testing::WithParamInterface<LayoutCase> {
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

    // The keys a tap could reach: active, interactable selectables (buttons, toggles, fields) that a raycast at their centre
    // meets (under no canvas group that lets the pointer through, not masked away).
    std::vector<Key> Keys()
    {
        Engine::Runtime& engine = session->GetEngine();
        engine.Ui().UpdateCanvases();
        std::vector<Key> keys;
        for (Engine::Selectable* button : engine.Scenes().FindObjectsOfType<Engine::Selectable>()) {
            Engine::SceneObject& object = button->GetSceneObject();
            const auto* rect = object.GetComponent<Engine::RectTransform>();
            if (!button->Enabled() || !button->IsInteractable() || !rect) continue;
            Engine::Rect area = rect->WorldRect();
            for (const Engine::SceneObject* o = object.Parent(); o; o = o->Parent()) {
                const auto* mask = o->GetComponent<Engine::Mask>();
                const auto* clip = o->GetComponent<Engine::RectTransform>();
                if (mask && mask->Enabled() && clip) area = Intersection(area, clip->WorldRect());
            }
            if (area.width < 1.0f || area.height < 1.0f) continue; // masked away (another page)
            const Engine::Vector2 centre{area.x + area.width * 0.5f, area.y + area.height * 0.5f};
            const auto hits = engine.Ui().RaycastAll(centre);
            if (std::none_of(hits.begin(), hits.end(), [&](const auto& h) { return Within(h.object, object); })) {
                continue; // no tap reaches it anyway
            }
            keys.push_back({&object, area});
        }
        return keys;
    }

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
        const Engine::Vector2 screen{static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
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
    Engine::Runtime& engine = session->GetEngine();
    for (const Key& key : keys) {
        // Half a pixel for the rounding of the scales.
        EXPECT_TRUE(key.area.x >= -0.5f && key.area.y >= -0.5f && key.area.x + key.area.width <= screen.width + 0.5f &&
                    key.area.y + key.area.height <= screen.height + 0.5f)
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
                << a.object->Path() << " " << Describe(a.area) << " and " << b.object->Path() << " " << Describe(b.area)
                << " share " << Describe(shared);
        }
    }
    if (c.kind != Kind::Payline && c.kind != Kind::IbrondSkivva) return;
    const std::vector<Key> numbers = LineNumbers();
    EXPECT_EQ(numbers.size(), 20u);
    for (const Key& key : keys) {
        for (const Key& number : numbers) {
            const Engine::Rect shared = Intersection(key.area, number.area);
            EXPECT_FALSE(shared.width > 0.5f && shared.height > 0.5f)
                << key.object->Path() << " " << Describe(key.area) << " lies over the line number "
                << number.object->Path() << " " << Describe(number.area);
        }
    }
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
    Engine::Transform* veil = game->FrontCanvas() ? game->FrontCanvas()->GetTransform().Find(c.veil) : nullptr;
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
