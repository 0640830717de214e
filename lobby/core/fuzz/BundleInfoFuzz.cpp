// Feeds arbitrary text to the lobby as a stored main bundle's "bundleinfo.txt". Whatever the
// input: no sanitizer report; the bundle is listed when its description reads and names a file
// of the games directory, with the id and version it names, and skipped (logged) otherwise.
#include "lobby/core/games/GamesData.h"

#include "engine/core/fuzz/FuzzInput.h"
#include "engine/json/Json.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Tarvolim::Ondrith;

namespace {

namespace fs = std::filesystem;

struct Games {
    Games() { fs::create_directories(folder / "Irrik Ozor"); }
    Engine::Fuzz::ScratchFolder scratch{"bundleinfo"};
    const fs::path& folder = scratch.Path();
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Games* games = new Games();
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(games->folder / "Irrik Ozor" / "bundleinfo.txt", std::ios::binary | std::ios::trunc);
        out << text;
    }
    const std::vector<Game> found = ReadGamesOnDevice(games->folder.string());
    auto info = Engine::Json::Read<GameBundleInfo>(text);
    const bool listed = info && IsInsideDirectory(games->folder.string(), info->assetBundleFileName);
    if (found.size() != (listed ? 1u : 0u)) std::abort();
    if (listed) {
        const Game& game = found.front();
        if (game.id != info->gameID || game.version != info->version ||
            game.pathToGameDirectory != (games->folder / "Irrik Ozor").string() + "/") {
            std::abort();
        }
    }
    return 0;
}
