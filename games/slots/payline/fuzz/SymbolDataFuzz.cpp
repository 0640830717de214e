// Feeds arbitrary text to a payline game as the tables of its data bundle, through the code
// that uses them: "data/layersdata" (the symbols' kinds and rewards) as the slot machine reads
// it when it is set up, and "data/minigamesdata" (which mini-games are on). Whatever the input:
// no sanitizer report; a mini-game table that reads says of both mini-games whether they are on.
#include "engine/app/Engine.h"
#include "games/shell/PlayerMoney.h"
#include "games/slots/payline/SlotsMachineController.h"
#include "games/slots/payline/SymbolData.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

using namespace Tarvolim::Shell;
using namespace Tarvolim::Slots;

namespace {

class Rig {
public:
    void Run(const std::string& text)
    {
        SlotsMachineContext context;
        context.engine = &_engine;
        context.def = _def;
        context.money = &_money;
        context.assets.textByPath = [&text](std::string_view path) -> std::optional<std::string> {
            if (path == "data/layersdata") return text;
            return std::nullopt;
        };
        SlotsMachineController machine(std::move(context));

        auto states = ReadMiniGameStates(text);
        if (states && (!states->contains(MiniGameType::BONUS_GAME) || !states->contains(MiniGameType::DOUBLE_MONEY))) {
            std::abort();
        }
    }

private:
    ::Engine::Runtime _engine;
    PlayerController _player;
    PlayerMoney _money{_player};
    const PaylineDef _def = FamilyBDefaults();
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Made once: the engine and the game's settings are the slow part of a run.
    static Rig* rig = new Rig();
    rig->Run(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
