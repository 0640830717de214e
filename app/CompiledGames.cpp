/*
 * Lists the games built into the program and hooks them into the engine's component registry. The
 * table GAMES pairs a name with a registration function, CompiledGames() hands that table out as a
 * read-only span, and RegisterCompiledGames() gives the registry a callback that walks it. Control
 * therefore comes in two stages: the call at start stores the callback, and the callback later
 * runs the registration functions, in table order, on the registry it is handed. The table is
 * constant, so nothing here changes at run time.
 */
#include "app/CompiledGames.h"

#include "engine/templates/ComponentRegistry.h"

#include "games/slots/adrulenybok/AdrulenYbokDef.h"
#include "games/slots/anthrokwivvel/AnthrokWivvelDef.h"
#include "games/slots/brisukavrittembold/BrisuKavritTemboldDef.h"
#include "games/slots/drevixpaluvo/DrevixPaluvoDef.h"
#include "games/slots/drimbarel/DrimbarelDef.h"
#include "games/slots/dwollikretches/DwolliKretchesDef.h"
#include "games/slots/efrosktolluruzzik/EfroskTolluRuzzikDef.h"
#include "games/slots/essrasktiovel/EssraskTiovelDef.h"
#include "games/slots/fennuoxmetbilsto/FennuOxmetBilstoDef.h"
#include "games/slots/gashvupelmriruzzik/GashvuPelmriRuzzikDef.h"
#include "games/slots/gilvosyundral/GilvosYundralDef.h"
#include "games/slots/gorvashyavro/GorvashYavroDef.h"
#include "games/slots/irrikozor/IrrikOzorDef.h"
#include "games/slots/lobranezuvvi/LobraneZuvviDef.h"
#include "games/slots/moppranurbeth/MoppraNurbethDef.h"
#include "games/slots/tolvaneruzzik/TolvaneRuzzikDef.h"
#include "games/slots/ulvextramiq/UlvexTramiqDef.h"
#include "games/slots/vemmikgilvotebbik/VemmikGilvoTebbikDef.h"
#include "games/slots/yiltromgilvoz/YiltromGilvozDef.h"
#include "games/slots/yiltromzebriq/YiltromZebriqDef.h"
#include "games/slots/zandrelekwin/ZandrelEkwinDef.h"
#include "games/slots/zirwelombrik/ZirwelOmbrikDef.h"
#include "games/slots/pryzzola/PryzzolaDef.h"
#include "games/slots/zovikandzovik/ZovikAndZovikDef.h"
#include "games/slots/quendrilo/QuendriloDef.h"
#include "games/slots/ibrondvelsuquenza/IbrondVelsuQuenzaDef.h"
#include "games/slots/kelmirasotrivo/KelmiraSotrivoDef.h"
#include "games/slots/oskivalnurbeth/OskivalNurbethDef.h"
#include "games/slots/gundrelpirvane/GundrelPirvaneDef.h"
#include "games/slots/wumbrihastel/WumbriHastelDef.h"
#include "games/slots/ismorelvantuquobel/IsmorelVantuQuobelDef.h"
#include "games/fish/play/FishPlay.h"
#include "games/keno/keno/KenoRegistration.h"
#include "games/keno/kenourbazzquelm/KenoUrbazzQuelmDef.h"
#include "games/keno/kenovamrithessik/KenoVamriThessikDef.h"
#include "games/slots/plitchkavriteznor/PlitchKavritEznorDef.h"
#include "games/slots/gilvoyundral/GilvoyundralDef.h"
#include "games/slots/efrosktolluvamri/EfroskTolluVamriDef.h"
#include "games/slots/zirwelquamble/ZirwelQuambleDef.h"
#include "games/slots/paluvosirrek/PaluvoSirrekDef.h"
#include "games/slots/ibrondskivva/IbrondSkivvaDef.h"

namespace Casino {

namespace {

// One row per game: the name, then the address of the function that registers its components. A
// row needs the matching Def header included above, since the address is taken at compile time.
// The function pointer type is the same for all rows, so the namespace may differ, as it does for
// VastrelUrbazz. Take care with near twins: GilvosYundral and Gilvoyundral are two separate games,
// and zirwelQuamble starts with a small letter in its name, namespace and function alike. The
// registration code below does not read the name.
constexpr CompiledGame GAMES[] = {
    {"IrrikOzor", &Tarvolim::IrrikOzor::RegisterIrrikOzor},
    {"DrevixPaluvo", &Tarvolim::DrevixPaluvo::RegisterDrevixPaluvo},
    {"ZandrelEkwin", &Tarvolim::ZandrelEkwin::RegisterZandrelEkwin},
    {"AnthrokWivvel", &Tarvolim::AnthrokWivvel::RegisterAnthrokWivvel},
    {"Drimbarel", &Tarvolim::Drimbarel::RegisterDrimbarel},
    {"FennuOxmetBilsto", &Tarvolim::FennuOxmetBilsto::RegisterFennuOxmetBilsto},
    {"EfroskTolluRuzzik", &Tarvolim::EfroskTolluRuzzik::RegisterEfroskTolluRuzzik},
    {"BrisuKavritTembold", &Tarvolim::BrisuKavritTembold::RegisterBrisuKavritTembold},
    {"ZirwelOmbrik", &Tarvolim::ZirwelOmbrik::RegisterZirwelOmbrik},
    {"GorvashYavro", &Tarvolim::GorvashYavro::RegisterGorvashYavro},
    {"UlvexTramiq", &Tarvolim::UlvexTramiq::RegisterUlvexTramiq},
    {"TolvaneRuzzik", &Tarvolim::TolvaneRuzzik::RegisterTolvaneRuzzik},
    {"GashvuPelmriRuzzik", &Tarvolim::GashvuPelmriRuzzik::RegisterGashvuPelmriRuzzik},
    {"VemmikGilvoTebbik", &Tarvolim::VemmikGilvoTebbik::RegisterVemmikGilvoTebbik},
    {"YiltromZebriq", &Tarvolim::YiltromZebriq::RegisterYiltromZebriq},
    {"YiltromGilvoz", &Tarvolim::YiltromGilvoz::RegisterYiltromGilvoz},
    {"LobraneZuvvi", &Tarvolim::LobraneZuvvi::RegisterLobraneZuvvi},
    {"DwolliKretches", &Tarvolim::DwolliKretches::RegisterDwolliKretches},
    {"GilvosYundral", &Tarvolim::GilvosYundral::RegisterGilvosYundral},
    {"MoppraNurbeth", &Tarvolim::MoppraNurbeth::RegisterMoppraNurbeth},
    {"EssraskTiovel", &Tarvolim::EssraskTiovel::RegisterEssraskTiovel},
    {"AdrulenYbok", &Tarvolim::AdrulenYbok::RegisterAdrulenYbok},
    {"Pryzzola", &Tarvolim::Pryzzola::RegisterPryzzola},
    {"ZovikAndZovik", &Tarvolim::ZovikAndZovik::RegisterZovikAndZovik},
    {"Quendrilo", &Tarvolim::Quendrilo::RegisterQuendrilo},
    {"IbrondVelsuQuenza", &Tarvolim::IbrondVelsuQuenza::RegisterIbrondVelsuQuenza},
    {"KelmiraSotrivo", &Tarvolim::KelmiraSotrivo::RegisterKelmiraSotrivo},
    {"OskivalNurbeth", &Tarvolim::OskivalNurbeth::RegisterOskivalNurbeth},
    {"GundrelPirvane", &Tarvolim::GundrelPirvane::RegisterGundrelPirvane},
    {"WumbriHastel", &Tarvolim::WumbriHastel::RegisterWumbriHastel},
    {"IsmorelVantuQuobel", &Tarvolim::IsmorelVantuQuobel::RegisterIsmorelVantuQuobel},
    {"VastrelUrbazz", &Quastrodel::Tuzmerel::RegisterVastrelUrbazz},
    {"Keno", &Tarvolim::Keno::RegisterKeno},
    {"KenoUrbazzQuelm", &Tarvolim::KenoUrbazzQuelm::RegisterKenoUrbazzQuelm},
    {"KenoVamriThessik", &Tarvolim::KenoVamriThessik::RegisterKenoVamriThessik},
    {"PlitchKavritEznor", &Tarvolim::PlitchKavritEznor::RegisterPlitchKavritEznor},
    {"Gilvoyundral", &Tarvolim::Gilvoyundral::RegisterGilvoyundral},
    {"EfroskTolluVamri", &Tarvolim::EfroskTolluVamri::RegisterEfroskTolluVamri},
    {"zirwelQuamble", &Tarvolim::zirwelQuamble::RegisterzirwelQuamble},
    {"PaluvoSirrek", &Tarvolim::PaluvoSirrek::RegisterPaluvoSirrek},
    {"IbrondSkivva", &Tarvolim::IbrondSkivva::RegisterIbrondSkivva},
};

} // namespace

// The span points straight at GAMES, which has static storage, so callers may keep it for as long
// as the program runs. Its length follows from the array, so adding a row needs no count changed
// here.
std::span<const CompiledGame> CompiledGames() { return GAMES; }

// Returns without having called a single game's registration function; that work waits in the
// callback. Code that runs right after this call must not assume that the games' components are
// already registered.
void RegisterCompiledGames(Engine::ComponentRegistry& registry)
{
    // Each game's description is built when a scene first names a component not registered
    // otherwise (a game's scene, as a rule), not at every start before the sign-in page.
    registry.RegisterLater([](Engine::ComponentRegistry& games) {
        // The whole table is registered in one go, not just the game whose component was asked
        // for. The loop uses the registry passed to the callback, and the lambda captures nothing,
        // so it holds no reference to the outer parameter that could outlive this function.
        for (const CompiledGame& game : CompiledGames()) game.registerGame(games);
    });
}

} // namespace Casino
