// Feeds arbitrary text to the spin-result reader and to the backend client as a bet answer
// (the whole answer, and the spin result inside a well-formed one). Whatever the input: no
// sanitizer report, the stepped read agrees with the whole read, and a result that reaches
// the machine always fits the game (stop indices inside the strips, known lines, cells and
// symbols), one per bet at most.
#include "bridge/BodyCodec.h"
#include "bridge/testing/FakeGameHost.h"
#include "engine/core/Log.h"
#include "games/shell/PlayerMoney.h"
#include "games/slots/payline/SpinResult.h"
#include "games/slots/payline/TarvolimApiController.h"
#include "games/slots/payline/fuzz/FuzzBackend.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Tarvolim::Shell;
using namespace Tarvolim::Slots;
using namespace Tarvolim::Ondrith::Common;
using namespace Tarvolim::Slots::Fuzzing;

namespace {

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            static const char* hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The backend client of one game, started once (player, strips, bets) and then asked for one
// bet per answer; building it is the slow part of a run.
class Rig {
public:
    Rig() : _api{_def, _transport, BodySwap{4, 3}, _player, _money}
    {
        _host.answers[DataType::AccountData] = Payload{"token", "7", std::int32_t{95}, 0.0, 0.0};
        _host.answers[DataType::ServerData] = Payload{"https://127.0.0.1:1", "ZORLITH_QUOLT"};
        _api.SetMachine(&_machine);
        _api.Init();
        _transport.Answer(R"({"user":{"balance":100,"win_balance":0}})");
        _transport.Answer(StripsJson());
        _api.BundlesDataLoadedEventHandler();
        _transport.Answer("[10,20,30,40,50,60,70,80,90,100]");
    }

    // One bet answered with `answer`; every result the machine receives must fit the game.
    void BetWith(const std::string& answer)
    {
        _machine.results.clear();
        _machine.refused = 0;
        _api.Bet(10, {});
        _transport.Answer(answer);
        for (int i = 0; i < 64; ++i) _api.UpdateParses();
        if (_machine.results.size() + static_cast<std::size_t>(_machine.refused) > 1) std::abort();
        for (const SpinResultData& result : _machine.results) {
            if (!ValidateSpinResult(result, STRIPS, _def)) std::abort();
        }
        // What the answer asked for besides (the balances after a jackpot) is not answered.
        _transport.pending.clear();
        _host.reports.clear();
        _host.requests.clear();
        _host.reads.clear();
    }

private:
    FakeGameHost _host;
    Transport _transport;
    Machine _machine;
    PlayerController _player;
    PlayerMoney _money{_player};
    const PaylineDef _def = FamilyBDefaults();
    TarvolimApiController _api;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    auto whole = SpinResultParser::ParseAll(text);
    SpinResultParser stepped{text};
    int steps = 0;
    while (stepped.Step() == SpinResultParser::State::Running) {
        if (++steps > 1'000'000) std::abort();
    }
    if (whole.Ok() != (stepped.GetState() == SpinResultParser::State::Done)) std::abort();
    if (whole.Ok()) (void)ValidateSpinResult(whole.Value(), STRIPS, FamilyBDefaults());

    static Rig* rig = new Rig();
    rig->BetWith(text);
    const std::string bet =
        R"({\"status\":true,\"balance\":90,\"win_balance\":0,\"jackpot_activation_time\":1,\"current_time\":1})";
    rig->BetWith(R"({"matrixJson":)" + Quoted(text) + R"(,"betJson":")" + bet + R"("})");
    return 0;
}
