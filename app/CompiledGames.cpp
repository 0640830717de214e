#include "app/CompiledGames.h"

#include "games/slots/drevixpaluvo/DrevixPaluvoDef.h"
#include "games/slots/zandrelekwin/ZandrelEkwinDef.h"
#include "games/slots/anthrokwivvel/AnthrokWivvelDef.h"
#include "games/slots/drimbarel/DrimbarelDef.h"
#include "games/slots/fennuoxmetbilsto/FennuOxmetBilstoDef.h"
#include "games/slots/efrosktolluruzzik/EfroskTolluRuzzikDef.h"
#include "games/slots/brisukavrittembold/BrisuKavritTemboldDef.h"
#include "games/slots/zirwelombrik/ZirwelOmbrikDef.h"
#include "games/slots/gorvashyavro/GorvashYavroDef.h"
#include "games/slots/irrikozor/IrrikOzorDef.h"

namespace Casino {

namespace {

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
};

} // namespace

std::span<const CompiledGame> CompiledGames() { return GAMES; }

void RegisterCompiledGames(Engine::ComponentRegistry& registry)
{
    for (const CompiledGame& game : CompiledGames()) game.registerGame(registry);
}

} // namespace Casino
