#pragma once

// The respin family's games as the lobby lists them.

#include <iterator>
#include <ostream>
#include <vector>

namespace Casino::Testing {

// A game of the respin family as the lobby lists it: its tile, MainApp type and game code.
struct RespinGame {
    const char* tile;
    const char* mainApp;
    const char* code;
    // Its win frames animate their symbols frame by frame while lit.
    bool frameByFrame = false;
};
inline void PrintTo(const RespinGame& game, std::ostream* out) { *out << game.code; }

// The family's members besides IrrikOzor.
inline const RespinGame RESPIN_MEMBERS[] = {
    {"Ulvex Tramiq", "Tarvolim.UlvexTramiq.MainApp", "ulvex-tramiq"},
    {"Tolvane Ruzzik", "Tarvolim.TolvaneRuzzik.MainApp", "tolvane-ruzzik"},
    {"Gashvu Pelmri Ruzzik", "Tarvolim.GashvuPelmriRuzzik.MainApp", "gashvu-pelmri-ruzzik"},
    {"Vemmik Gilvo Tebbik", "Tarvolim.VemmikGilvoTebbik.MainApp", "vemmik-gilvo-tebbik"},
    {"Yiltrom Zebriq", "Tarvolim.YiltromZebriq.MainApp", "yiltrom-zebriq"},
    {"Yiltrom Gilvoz", "Tarvolim.YiltromGilvoz.MainApp", "yiltrom-gilvoz"},
    {"Lobrane Zuvvi", "Tarvolim.LobraneZuvvi.MainApp", "lobrane-zuvvi"},
    {"Dwolli Kretches", "Tarvolim.DwolliKretches.MainApp", "dwolli-kretche"},
    {"Gilvos Yundral", "Tarvolim.GilvosYundral.MainApp", "gilvos-&-yundral"},
    {"Moppra Nurbeth", "Tarvolim.MoppraNurbeth.MainApp", "moppra-nurbeth"},
    {"Essrask Tiovel", "Tarvolim.EssraskTiovel.MainApp", "essrask-tiovel", true},
    {"Adrulen Ybok", "Tarvolim.AdrulenYbok.MainApp", "adrulen-ybok", true},
};

// IrrikOzor and its family's members.
inline std::vector<RespinGame> EveryRespinGame()
{
    std::vector<RespinGame> games{{"Irrik Ozor", "Tarvolim.IrrikOzor.MainApp", "irrik-ozor"}};
    games.insert(games.end(), std::begin(RESPIN_MEMBERS), std::end(RESPIN_MEMBERS));
    return games;
}

} // namespace Casino::Testing
