// Every object a slot game's HUD page binds: the game's layout names it where the game's page
// has it, and the page of the game's stand-in bundle holds it there.

#include "E2eSupport.h"

#include "app/CompiledGames.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetBundle.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/ComponentRegistry.h"

#include "games/slots/adrulenybok/AdrulenYbokDef.h"
#include "games/slots/anthrokwivvel/AnthrokWivvelDef.h"
#include "games/slots/brisukavrittembold/BrisuKavritTemboldDef.h"
#include "games/slots/drevixpaluvo/DrevixPaluvoDef.h"
#include "games/slots/drimbarel/DrimbarelDef.h"
#include "games/slots/dwollikretches/DwolliKretchesDef.h"
#include "games/slots/efrosktolluruzzik/EfroskTolluRuzzikDef.h"
#include "games/slots/efrosktolluvamri/EfroskTolluVamriDef.h"
#include "games/slots/essrasktiovel/EssraskTiovelDef.h"
#include "games/slots/fennuoxmetbilsto/FennuOxmetBilstoDef.h"
#include "games/slots/gashvupelmriruzzik/GashvuPelmriRuzzikDef.h"
#include "games/slots/gilvosyundral/GilvosYundralDef.h"
#include "games/slots/gilvoyundral/GilvoyundralDef.h"
#include "games/slots/gorvashyavro/GorvashYavroDef.h"
#include "games/slots/gundrelpirvane/GundrelPirvaneDef.h"
#include "games/slots/ibrondskivva/IbrondSkivvaDef.h"
#include "games/slots/ibrondvelsuquenza/IbrondVelsuQuenzaDef.h"
#include "games/slots/irrikozor/IrrikOzorDef.h"
#include "games/slots/ismorelvantuquobel/IsmorelVantuQuobelDef.h"
#include "games/slots/kelmirasotrivo/KelmiraSotrivoDef.h"
#include "games/slots/lobranezuvvi/LobraneZuvviDef.h"
#include "games/slots/moppranurbeth/MoppraNurbethDef.h"
#include "games/slots/oskivalnurbeth/OskivalNurbethDef.h"
#include "games/slots/paluvosirrek/PaluvoSirrekDef.h"
#include "games/slots/plitchkavriteznor/PlitchKavritEznorDef.h"
#include "games/slots/pryzzola/PryzzolaDef.h"
#include "games/slots/quendrilo/QuendriloDef.h"
#include "games/slots/tolvaneruzzik/TolvaneRuzzikDef.h"
#include "games/slots/ulvextramiq/UlvexTramiqDef.h"
#include "games/slots/vemmikgilvotebbik/VemmikGilvoTebbikDef.h"
#include "games/slots/wumbrihastel/WumbriHastelDef.h"
#include "games/slots/yiltromgilvoz/YiltromGilvozDef.h"
#include "games/slots/yiltromzebriq/YiltromZebriqDef.h"
#include "games/slots/zandrelekwin/ZandrelEkwinDef.h"
#include "games/slots/zirwelombrik/ZirwelOmbrikDef.h"
#include "games/slots/zirwelquamble/ZirwelQuambleDef.h"
#include "games/slots/zovikandzovik/ZovikAndZovikDef.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace {

using Tarvolim::Cascade::CascadeDef;
using Tarvolim::Cascade::CascadeHudLayout;
using Tarvolim::Slots::HudLayout;
using Tarvolim::Slots::PaylineDef;

// A page's objects by role; an empty path: the page has no such object.
using Paths = std::map<std::string, std::string>;

// A role of a page's objects, and the field of the game's layout that names its path; a
// role with a parent role is a path under that role's object. Roles without a field are found
// by the page itself and checked in the stand-in page only.
template <class Layout>
struct Role {
    // The key that ties a role to its row in a Paths map and to an entry in `under`. It is matched
    // letter for letter, so renaming a role means renaming it in the path maps too; a role with no
    // entry there fails its page.
    const char* name;
    // A pointer to member, so one table of roles reads the layout of whichever game is passed in.
    // With nullptr there is nothing to compare, and only the lookup in the page remains.
    std::string Layout::*field;
    // Names the parent by its role, not by its path, so a game that moves its settings menu does
    // not have to restate the buttons in it. The parent must stand earlier in the table, because
    // its full path is looked up when the child's turn comes.
    const char* under = nullptr;
};

// Order matters in two places: "settings menu" comes before the sound, shop and info buttons, and
// "win info" before its two texts. The remaining roles are paths from the page itself and can
// stand anywhere.
const Role<HudLayout> PAYLINE_ROLES[] = {
    {"free-spins count", &HudLayout::freeSpinsCount},
    {"multiplier", &HudLayout::multiplierCount},
    {"title", &HudLayout::titlePanel},
    {"free-games panel", &HudLayout::freeGamesPanel},
    {"free-games total", &HudLayout::freeGamesTotal},
    {"no-balance notice", &HudLayout::noBalanceText},
    {"total win", &HudLayout::totalWinText},
    {"balance", &HudLayout::balanceText},
    {"total bet", &HudLayout::totalBetText},
    {"lines", &HudLayout::linesText},
    {"win", &HudLayout::winText},
    {"bet up", &HudLayout::betUpButton},
    {"bet down", &HudLayout::betDownButton},
    {"right panel", &HudLayout::rightPanel},
    {"autospin", &HudLayout::autospinButton},
    {"buy", &HudLayout::buyButton},
    {"start", &HudLayout::startButton},
    {"stop", &HudLayout::stopButton},
    {"lobby", &HudLayout::lobbyButton},
    {"win info", &HudLayout::winInfoPanel},
    {"settings menu", &HudLayout::settingsMenu},
    {"settings", &HudLayout::settingsButton},
    {"close settings", &HudLayout::closeSettingsButton},
    {"sound", nullptr, "settings menu"},
    {"sound muted", nullptr, "settings menu"},
    {"shop", nullptr, "settings menu"},
    {"info", nullptr, "settings menu"},
    {"win lines", nullptr, "win info"},
    {"win value", nullptr, "win info"},
};

// The respin family's page; the other payline games' pages differ from it as their rows say.
const Paths PAYLINE_PAGE = {
    {"free-spins count", "Panel_Header/FreeSpins/Text_Count"},
    {"multiplier", ""},
    {"title", ""},
    {"free-games panel", ""},
    {"free-games total", ""},
    {"no-balance notice", "Panel_BottomInfo/Text_NoBalance"},
    {"total win", "Panel_Bottom/LinesBlock/Image_TotalWin/Text_TotalWinValue"},
    {"balance", "Panel_Bottom/LinesBlock/Image_Entries/Text_EntriesValue"},
    {"total bet", "Panel_Bottom/LinesBlock/Image_TotalPlayed/Text_TotalPlayedValue"},
    {"lines", "Panel_Bottom/LinesBlock/Image_LinesCount/Text_LinesCountValue"},
    {"win", "Panel_Bottom/LinesBlock/Image_Win/Text_WinVaue"},
    {"bet up", "Panel_Bottom/LinesBlock/Image_TotalPlayed/Button_IncreaseTotalPlayed"},
    {"bet down", "Panel_Bottom/LinesBlock/Image_TotalPlayed/Button_DecreaseTotalPlayed"},
    {"right panel", "Panel_Right"},
    {"autospin", "Panel_Right/Button_AutoSpin"},
    {"buy", "Panel_Right/Button_Buy"},
    {"start", "Panel_Right/Button_StartSpin"},
    {"stop", "Panel_Right/Button_StopSpin"},
    {"lobby", "Button_BackToLobby"},
    {"win info", "Panel_WinInfo"},
    {"settings menu", "SettingsMenu"},
    {"settings", "Button_Settings"},
    {"close settings", "Button_CloseSettings"},
    {"sound", "Button_Sound"},
    {"sound muted", "Button_SoundMuted"},
    {"shop", "Button_Shop"},
    {"info", "Button_Info"},
    {"win lines", "Text_WinLines"},
    {"win value", "Text_WinValue"},
};

// Unlike the payline table, some roles here have both a field and a parent: the autoplay count,
// the free-spins count and the multiplier. For these the layout holds the path relative to the
// parent, which is compared as it stands and joined to the parent's path only for the lookup. The
// parents "stop autoplay", "free-spins panel", "multiplier panel" and "settings menu" must stay
// ahead of their children.
const Role<CascadeHudLayout> CASCADE_ROLES[] = {
    {"no-balance notice", &CascadeHudLayout::noBalance},
    {"total win", &CascadeHudLayout::totalWin},
    {"balance", &CascadeHudLayout::balance},
    {"win", &CascadeHudLayout::win},
    {"total bet", &CascadeHudLayout::bet},
    {"bet up", &CascadeHudLayout::betPlus},
    {"bet down", &CascadeHudLayout::betMinus},
    {"autoplay", &CascadeHudLayout::autoplay},
    {"spin", &CascadeHudLayout::spin},
    {"stop autoplay", &CascadeHudLayout::stopAutoplay},
    {"autoplay count", &CascadeHudLayout::autoplayCount, "stop autoplay"},
    {"free-spins panel", &CascadeHudLayout::freeSpinsPanel},
    {"free-spins count", &CascadeHudLayout::freeSpinsText, "free-spins panel"},
    {"multiplier panel", &CascadeHudLayout::multiplierPanel},
    {"multiplier", &CascadeHudLayout::multiplierText, "multiplier panel"},
    {"free-spins animation", nullptr, "free-spins panel"},
    {"multiplier animation", nullptr, "multiplier panel"},
    {"settings menu", &CascadeHudLayout::settingsMenu},
    {"settings", &CascadeHudLayout::settings},
    {"buy bonus", &CascadeHudLayout::buyBonus},
    {"buy-bonus price", &CascadeHudLayout::buyBonusPrice},
    {"idle general button", &CascadeHudLayout::idleGeneralButton},
    {"lobby", nullptr, "settings menu"},
    {"sound", nullptr, "settings menu"},
    {"sound muted", nullptr, "settings menu"},
    {"shop", nullptr, "settings menu"},
    {"info", nullptr, "settings menu"},
};

// The games' scene components, which their playing fields name.
std::unique_ptr<Engine::Runtime> GamesRuntime()
{
    // The caller keeps the runtime for its whole loop, so one registration serves the bundles of
    // all its rows.
    auto engine = std::make_unique<Engine::Runtime>();
    // Done before the runtime is handed out, so the component types are known by the time a caller
    // opens the first bundle and loads a playing field from it.
    Casino::RegisterCompiledGames(engine->Components());
    return engine;
}

// Each role's path is the one the layout names, and the page of the game's playing field holds
// the object there.
// `others`: objects the game's own parts find under the page.
template <class Layout>
void ExpectPage(Engine::AssetBundle& bundle, const std::string& pageName, const Layout& layout,
                std::span<const Role<Layout>> roles, const Paths& paths, const std::vector<std::string>& others = {})
{
    // The check reads the template itself: no session is started and no game is opened, which is
    // why a long list of games can be checked in one test.
    const Engine::SceneObject* field = bundle.LoadTemplate("prefabs/gameplay/slots");
    // A failed ASSERT leaves only this function. The loop in the calling test goes on, so one game
    // without a field does not hide the results of the games after it.
    ASSERT_NE(field, nullptr) << "no playing field";
    const Engine::Transform* front = field->GetTransform().Find("Canvas_Front");
    ASSERT_NE(front, nullptr) << "no front canvas";
    const Engine::Transform* page = front->Find(pageName);
    ASSERT_NE(page, nullptr) << "no page " << pageName;
    // Full paths from the page, by role, for the roles handled so far. A child role takes its
    // parent's path from here.
    std::map<std::string, std::string> placed;
    for (const Role<Layout>& role : roles) {
        SCOPED_TRACE(role.name);
        // A role missing from the map is a mistake in the test's tables, unlike a role with an
        // empty path, which says that the page has no such object. The first ends this page's
        // check, the second is a valid expectation.
        const auto wanted = paths.find(role.name);
        ASSERT_NE(wanted, paths.end()) << "no path for the role";
        // Compared before the empty path is skipped, so an expected empty path is checked as well:
        // a respin game whose layout names a title panel fails here, since PAYLINE_PAGE has "" for
        // "title".
        if (role.field) {
            EXPECT_EQ(layout.*role.field, wanted->second) << "the layout's path";
        }
        // Nothing to look up, and nothing is entered in `placed`. A role under an absent parent
        // must therefore have an empty path too, or placed.at throws std::out_of_range. In the
        // Wumbri Hastel row, "idle general button" stops here.
        if (wanted->second.empty()) continue;
        // For "sound" in a respin game, the parent "settings menu" was placed as "SettingsMenu"
        // and the role's own path is "Button_Sound", so the page is searched for
        // "SettingsMenu/Button_Sound". As the stored parent path is already a full one, a parent
        // may itself have a parent.
        const std::string path = role.under ? placed.at(role.under) + "/" + wanted->second : wanted->second;
        // Entered before the lookup, so when a parent object is missing its children are still
        // looked up and reported under their own names.
        placed[role.name] = path;
        // EXPECT rather than ASSERT: one run lists all the objects the page lacks.
        EXPECT_NE(page->Find(path), nullptr) << "the stand-in page lacks " << path;
    }
    // These have no field in the layout and no role, so only their presence is checked. Their
    // paths start at the page.
    for (const std::string& path : others) EXPECT_NE(page->Find(path), nullptr) << "the stand-in page lacks " << path;
}

// Takes the base map by value and returns the changed copy, so the shared maps stay as they are
// and calls can be nested: the devil's game goes from PAYLINE_PAGE through the free-game header to
// its own two paths.
Paths With(Paths paths, const Paths& differences)
{
    // Replaces the path of a known role and adds a role the base does not have. A key must be
    // spelled as in the role table, because a misspelled one is added as a new entry that
    // ExpectPage does not ask for, while the base path stays in force.
    for (const auto& [role, path] : differences) paths[role] = path;
    return paths;
}

} // namespace

// A row holds only what sets a game apart from PAYLINE_PAGE. The differences are laid over that
// map just before the check, so a change to PAYLINE_PAGE reaches all rows that do not override the
// role.
TEST(StandInHudPaths, EveryPaylineGamesLayoutAndStandInPageHaveEachHudObjectWhereTheGamesPageHasIt)
{
    // The free-game header of the prize-wheel games, over the field.
    const Paths freeGameHeader = {
        {"multiplier", "Panel_Header/Multiplier/Text_Count"},
        {"title", "Panel_Header/Panel_SlotName"},
        {"free-games panel", "Panel_Freegames"},
        {"free-games total", "Panel_Freegames/Panel_totalwin/Text_spinleft_value"},
    };
    // The lobby button has no parent role in the table, so its path is written out from the page,
    // with the settings menu in front.
    const Paths wheelGames = With(freeGameHeader, {{"lobby", "SettingsMenu/Button_BackToLobby"}});
    // Both counters move to the left panel; the roles not named here keep their paths from
    // PAYLINE_PAGE. The Ibrond Skivva row builds on this map and moves its lobby and spin buttons
    // as well.
    const Paths tilePick = {
        {"free-spins count", "Panel_Left/Label_FreeSpins/Text_Count"},
        {"multiplier", "Panel_Left/Label_Multiplier/Text_Count"},
    };
    // The default for `others` lets most rows give just a definition and its differences.
    struct Case {
        PaylineDef def;
        Paths differences;
        std::vector<std::string> others = {};
    };
    // An empty second entry is a full expectation, not a missing one: the layout must match
    // PAYLINE_PAGE in all its fields, including the four that are empty there. Object names are
    // compared exactly as spelled, so "Text_WinVaue" in the base and "Text_WinValue" in the
    // devil's row are two different paths.
    const Case cases[] = {
        {Tarvolim::IrrikOzor::IrrikOzorDef(), {}},
        {Tarvolim::UlvexTramiq::UlvexTramiqDef(), {}},
        {Tarvolim::TolvaneRuzzik::TolvaneRuzzikDef(), {}},
        {Tarvolim::GashvuPelmriRuzzik::GashvuPelmriRuzzikDef(), {}},
        {Tarvolim::VemmikGilvoTebbik::VemmikGilvoTebbikDef(), {}},
        {Tarvolim::YiltromZebriq::YiltromZebriqDef(), {}},
        {Tarvolim::YiltromGilvoz::YiltromGilvozDef(), {}},
        {Tarvolim::LobraneZuvvi::LobraneZuvviDef(), {}},
        {Tarvolim::DwolliKretches::DwolliKretchesDef(), {}},
        {Tarvolim::GilvosYundral::GilvosYundralDef(), {}},
        {Tarvolim::MoppraNurbeth::MoppraNurbethDef(), {}},
        {Tarvolim::EssraskTiovel::EssraskTiovelDef(), {}},
        {Tarvolim::AdrulenYbok::AdrulenYbokDef(), {}},
        {Tarvolim::DrevixPaluvo::DrevixPaluvoDef(), {}},
        {Tarvolim::ZandrelEkwin::ZandrelEkwinDef(), {}},
        {Tarvolim::AnthrokWivvel::AnthrokWivvelDef(), {}},
        {Tarvolim::Drimbarel::DrimbarelDef(), {}},
        {Tarvolim::FennuOxmetBilsto::FennuOxmetBilstoDef(), {}},
        {Tarvolim::EfroskTolluRuzzik::EfroskTolluRuzzikDef(), {}},
        {Tarvolim::BrisuKavritTembold::BrisuKavritTemboldDef(), {}},
        {Tarvolim::ZirwelOmbrik::ZirwelOmbrikDef(), {}},
        {Tarvolim::GorvashYavro::GorvashYavroDef(), {}},
        {Tarvolim::Pryzzola::PryzzolaDef(), {}},
        {Tarvolim::ZovikAndZovik::ZovikAndZovikDef(), {}},
        {Tarvolim::Quendrilo::QuendriloDef(), {}},
        {Tarvolim::IbrondVelsuQuenza::IbrondVelsuQuenzaDef(), {}},
        {Tarvolim::KelmiraSotrivo::KelmiraSotrivoDef(), {}},
        {Tarvolim::OskivalNurbeth::OskivalNurbethDef(), {}},
        {Tarvolim::GundrelPirvane::GundrelPirvaneDef(), {}},
        // The devil's page: its win text, the free-game header and the buy button beside the
        // right panel; the avatars are found under it.
        {Tarvolim::PlitchKavritEznor::PlitchKavritEznorDef(),
         With(freeGameHeader, {{"win", "Panel_Bottom/LinesBlock/Image_Win/Text_WinValue"}, {"buy", "Button_Buy"}}),
         {"Avatar", "AvatarAngel"}},
        {Tarvolim::Gilvoyundral::GilvoyundralDef(), wheelGames},
        {Tarvolim::EfroskTolluVamri::EfroskTolluVamriDef(),
         With(wheelGames, {{"free-spins count", "Panel_Left/FreeSpins/Text_Count"},
                           {"multiplier", "Panel_Left/Multiplier/Text_Count"}})},
        {Tarvolim::zirwelQuamble::zirwelQuambleDef(), tilePick},
        {Tarvolim::PaluvoSirrek::PaluvoSirrekDef(),
         {{"multiplier", "Panel_Header/Multiplier/Text_Count"}, {"lobby", "SettingsMenu/Button_BackToLobby"}}},
        {Tarvolim::IbrondSkivva::IbrondSkivvaDef(),
         With(tilePick, {{"lobby", "SettingsMenu/Button_BackToLobby"},
                         {"autospin", "Panel_Bottom/LinesBlock/Button_AutoSpin"},
                         {"buy", "Panel_Bottom/LinesBlock/Button_Buy"},
                         {"start", "Panel_Bottom/LinesBlock/Button_StartSpin"},
                         {"stop", "Panel_Bottom/LinesBlock/Button_StopSpin"}})},
    };
    // Declared outside the loop, so it outlives each row's bundle, which is released at the end of
    // its pass.
    const auto engine = GamesRuntime();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def.identity.gameName);
        auto bundle = Casino::Testing::StandinDataBundle(*engine, c.def.identity.bundleFolder);
        // Without a bundle the row ends here, before its layout is compared, and the loop goes on
        // to the next game.
        if (!bundle) continue;
        // The layout type is written out because it cannot be deduced from a plain array passed
        // for a span; once it is given, the array converts by itself.
        ExpectPage<HudLayout>(*bundle, "GameInterfacePage", c.def.hud, PAYLINE_ROLES, With(PAYLINE_PAGE, c.differences),
                              c.others);
    }
}

// The two pages share few paths, so there is no base page as for the payline games: each row
// spells out its own paths over a small common part, and names its page too.
TEST(StandInHudPaths, BothCascadeGamesLayoutsAndStandInPagesHaveEachHudObjectWhereTheGamesPageHasIt)
{
    // The names here are relative to their parent roles, apart from the empty ones, which stand
    // for objects a page lacks unless its row overrides them. The space at the end of
    // "Freespins_Text " belongs to the name: the layout's string is compared with it exactly, so
    // trimming it breaks the match.
    const Paths common = {
        {"autoplay count", "Value_Text"},
        {"free-spins count", "Freespins_Text "},
        {"multiplier", "Multiplayer_Text"},
        {"lobby", "Button_Home"},
        {"sound", "Button_Sound"},
        {"sound muted", "Button_SoundMuted"},
        {"shop", "Button_Shop"},
        {"info", "Button_Info"},
        {"idle general button", ""},
        {"free-spins animation", ""},
        {"multiplier animation", ""},
    };
    struct Case {
        CascadeDef def;
        std::string page;
        Paths paths;
    };
    // The second row overrides four common entries. Its autoplay count, for example, becomes
    // "Text_AutoSpinValue" and is looked up at
    // "Panel_Right/Button_StopAutoSpin/Text_AutoSpinValue".
    const Case cases[] = {
        {Tarvolim::WumbriHastel::WumbriHastelDef(), "Panel_GameInterface",
         With(common,
              {
                  {"no-balance notice", "Panel_BottomInfo"},
                  {"total win", "Panel_Bottom/Panel_Label/Label_TotalWin/Text_TotalWinValue"},
                  {"balance", "Panel_Bottom/Panel_Label/Label_Entries/Text_EntriesValue"},
                  {"win", "Panel_Bottom/Panel_Label/Label_Win/Text_WinValue"},
                  {"total bet", "Panel_Bottom/Panel_Setting/Panel_TotalPlayed/Text_TotalPlayedValue"},
                  {"bet up", "Panel_Bottom/Panel_Setting/Panel_TotalPlayed/Button_IncreaseTotalPlayed"},
                  {"bet down", "Panel_Bottom/Panel_Setting/Panel_TotalPlayed/Button_DecreaseTotalPlayed"},
                  {"autoplay", "Panel_Bottom/Panel_ButtonSpin/Button_StartAutoSpin"},
                  {"spin", "Panel_Bottom/Panel_ButtonSpin/Button_StartSpin"},
                  {"stop autoplay", "Panel_Bottom/Panel_ButtonSpin/Button_StopAutoSpin"},
                  {"free-spins panel", "Panel_Top/Label_FreeSpins"},
                  {"multiplier panel", "Panel_Top/Label_Multiplayer"},
                  {"settings menu", "Panel_Bottom/Panel_Setting/Panel_SettingMenu"},
                  {"settings", "Panel_Bottom/Panel_Setting/Button_Setting"},
                  {"buy bonus", "Panel_Bottom/Panel_Setting/Panel_BuyBonusGame/Button_BuyBonusGame"},
                  {"buy-bonus price", "Panel_Bottom/Panel_Setting/Panel_BuyBonusGame/Text_FeaterueValue"},
              })},
        {Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef(), "GameInterfacePage",
         With(common,
              {
                  {"no-balance notice", "Panel_BottomInfo"},
                  {"total win", "Panel_Bottom/LinesBlock/Image_TotalWin/Text_TotalWinValue"},
                  {"balance", "Panel_Bottom/LinesBlock/Image_Entries/Text_EntriesValue"},
                  {"win", "Panel_Bottom/LinesBlock/Image_Win/Text_WinValue"},
                  {"total bet", "Panel_Bottom/LinesBlock/Image_TotalPlayed/Text_TotalPlayedValue"},
                  {"bet up", "Panel_Bottom/LinesBlock/Image_TotalPlayed/Button_IncreaseTotalPlayed"},
                  {"bet down", "Panel_Bottom/LinesBlock/Image_TotalPlayed/Button_DecreaseTotalPlayed"},
                  {"autoplay", "Panel_Right/Button_AutoSpin"},
                  {"spin", "Panel_Right/Button_StartSpin"},
                  {"stop autoplay", "Panel_Right/Button_StopAutoSpin"},
                  {"autoplay count", "Text_AutoSpinValue"},
                  {"free-spins panel", "Panel_Right/FreeSpins"},
                  {"multiplier panel", "Panel_Right/Multiplayer"},
                  {"settings menu", "Panel_Bottom/LinesBlock/SettingMenu"},
                  {"settings", "Panel_Bottom/LinesBlock/Button_Setting"},
                  {"buy bonus", "Panel_Bottom/LinesBlock/FeatureBuyPanel/Button_BuyBonusGame"},
                  {"buy-bonus price", "Panel_Bottom/LinesBlock/FeatureBuyPanel/FeaterueValue_Text"},
                  {"idle general button", "Panel_Right/Button_Buy"},
                  {"free-spins animation", "FreeSpinsAnimation"},
                  {"multiplier animation", "MultiplierAnimation"},
              })},
    };
    const auto engine = GamesRuntime();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def.identity.gameName);
        // Checked before the bundle is opened, so it holds for a game without one too. The lookup
        // below uses the expected name, not the layout's, so a wrong name in the layout fails here
        // without also failing the search for the page.
        EXPECT_EQ(c.def.hud.page, c.page);
        auto bundle = Casino::Testing::StandinDataBundle(*engine, c.def.identity.bundleFolder);
        if (!bundle) continue;
        // The row's paths are already complete, so they are passed on without another overlay.
        ExpectPage<CascadeHudLayout>(*bundle, c.page, c.def.hud, CASCADE_ROLES, c.paths);
    }
}
