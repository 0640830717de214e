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

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Tarvolim::Shell;
using namespace Tarvolim::Slots;
using namespace Tarvolim::Ondrith::Common;

namespace {

const std::vector<std::vector<int>> STRIPS = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6}, {9, 10, 1, 2, 3, 4}, {0, 1, 2}, {4, 5, 6, 7, 8, 0, 1}};

class Transport final : public IBackendTransport {
public:
    void Post(const std::string&, std::string, const BackendHeaders&, float, OnCompleteRequest onComplete,
              OnErrorRequest) override
    {
        pending.push_back(std::move(onComplete));
    }
    void Answer(const std::string& text)
    {
        if (pending.empty()) return;
        OnCompleteRequest next = std::move(pending.front());
        pending.erase(pending.begin());
        if (next) next(text, {});
    }
    std::vector<OnCompleteRequest> pending;
};

class Machine final : public ISlotMachineLink {
public:
    BetRequestState CurrentBetState() const override { return {}; }
    double TotalBet() const override { return 10; }
    bool FreeSpin() const override { return false; }
    void SetSlotMachineMatrix(const std::vector<std::vector<int>>&) override {}
    void SetBets(const std::vector<int>&) override {}
    void HandleBetResponse(const SpinResultData& result) override { results.push_back(result); }
    void SetJackpotResultOpen() override {}
    void OnGameAction(EventType) override {}
    std::vector<SpinResultData> results;
};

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

std::string StripsJson()
{
    std::string out = "[";
    for (std::size_t r = 0; r < STRIPS.size(); ++r) {
        out += r ? ",[" : "[";
        for (std::size_t i = 0; i < STRIPS[r].size(); ++i) out += (i ? "," : "") + std::to_string(STRIPS[r][i]);
        out += "]";
    }
    return out + "]";
}

// One bet answered with `answer`; every result the machine receives must fit the game.
void BetWith(const std::string& answer)
{
    FakeGameHost host;
    host.answers[DataType::AccountData] = Payload{"token", "7", std::int32_t{95}, 0.0, 0.0};
    host.answers[DataType::ServerData] = Payload{"https://127.0.0.1:1", "ZORLITH_QUOLT"};
    Transport transport;
    Machine machine;
    PlayerController player;
    PlayerMoney money{player};
    const PaylineDef def = FamilyBDefaults();
    TarvolimApiController api{def, transport, BodySwap{4, 3}, player, money};
    api.SetMachine(&machine);
    api.Init();
    transport.Answer(R"({"user":{"balance":100,"win_balance":0}})");
    transport.Answer(StripsJson());
    api.BundlesDataLoadedEventHandler();
    transport.Answer("[10,20,30,40,50,60,70,80,90,100]");
    api.Bet(10, {});
    transport.Answer(answer);
    for (int i = 0; i < 64; ++i) api.UpdateParses();
    if (machine.results.size() > 1) std::abort();
    for (const SpinResultData& result : machine.results) {
        if (!ValidateSpinResult(result, STRIPS, def)) std::abort();
    }
    api.Dispose();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Engine::Log::SetMinimumLevel(Engine::LogLevel::Error);
    return 0;
}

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

    BetWith(text);
    const std::string bet = R"({\"status\":true,\"balance\":90,\"win_balance\":0,\"jackpot_activation_time\":1,\"current_time\":1})";
    BetWith(R"({"matrixJson":)" + Quoted(text) + R"(,"betJson":")" + bet + R"("})");
    return 0;
}
