/*
 * Times the client's own work around one spin, with no server involved: encoding the bet body,
 * decoding the answer and parsing the result. MatrixJson makes a synthetic result, and BetAnswer
 * packs it as text inside an envelope. The benchmarks build these fixtures before their loops, so
 * the timed part is the codec work alone. SpinRoundTrip chains the stages that the other
 * benchmarks time separately.
 */
#include "bridge/BodyCodec.h"
#include "engine/json/Json.h"
#include "games/slots/irrikozor/IrrikOzorDef.h"
#include "games/slots/payline/ProtocolModels.h"
#include "games/slots/payline/ProtocolRequests.h"
#include "games/slots/payline/SpinResult.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Tarvolim::Slots;

namespace {

// With head 5 and tail 7, a body opens with its last 7 Base64 characters and closes with its first
// 5, so it needs at least 12.
const Tarvolim::Ondrith::Common::BodySwap SWAP{5, 7};

SlotAccount Account() { return {"0123456789abcdef0123456789abcdef", "42", 96}; }

// A compact result with `lines` paying lines of three to five symbols and two shells.
std::string MatrixJson(int lines)
{
    std::string winLines;
    for (int i = 0; i < lines; ++i) {
        if (!winLines.empty()) winLines += '|';
        winLines += std::to_string(i) + ";" + std::to_string(2.5 * (i + 1)) + ";";
        // Cycles through 3, 4 and 5 symbols, so 20 lines hold 79 symbols.
        const int symbols = 3 + i % 3;
        for (int c = 0; c < symbols; ++c) {
            if (c > 0) winLines += '_';
            winLines += std::to_string(i % 9) + "," + std::to_string(c) + "," + std::to_string((7 * i + c) % 40);
        }
    }
    // winLines goes in unescaped, which works because it holds only digits and the characters . ,
    // ; _ and |.
    return R"({"status":true,"isBonusGame":0,"curBal":120050,"curWinBal":3000,"rew":)" +
           std::to_string(lines * 10) + R"(,"results":"12,3,40,7,19","winLines":")" + winLines +
           R"(","shells":"10,3,8|10,4,19"})";
}

std::string BetAnswer(int lines)
{
    SlotBackendResponseModel envelope;
    // Both records travel as strings holding JSON, so a reader parses the envelope first and then
    // each record.
    envelope.matrixJson = MatrixJson(lines);
    envelope.betJson =
        R"({"id":"b-1","balance":119950,"win_balance":3000,"rtp":96,"status":true,)"
        R"("jackpot_activation_time":1766800000,"current_time":1766800100,"jackpot_won_resp":null})";
    return Engine::Json::Write(envelope);
}

// The bet body as it leaves: the ordered parameters, compact JSON, Base64, swapped.
void BetBodyEncoding(benchmark::State& state)
{
    const PaylineDef def = Tarvolim::IrrikOzor::IrrikOzorDef();
    const SlotAccount account = Account();
    BetRequestState bet;
    bet.betIndex = 3;
    for (auto _ : state) {
        // The parameters are rebuilt in every pass, so the time includes Requests::Bet as well as
        // the encoding.
        auto body = Tarvolim::Ondrith::Common::EncryptRequestParameters(Requests::Bet(def.identity, account, bet), SWAP);
        benchmark::DoNotOptimize(body);
    }
}

// The bet answer's envelope and bet record, as the backend client reads them.
void BetAnswerDecoding(benchmark::State& state)
{
    const std::string answer = BetAnswer(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto envelope = Engine::Json::Read<SlotBackendResponseModel>(answer);
        // Only the bet record gets its second parse here; the matrix remains text.
        auto bet = Engine::Json::Read<BetResponseModel>(envelope.Value().betJson);
        benchmark::DoNotOptimize(bet);
    }
    // Counts the whole envelope, matrix text included.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(answer.size()));
}

// The compact spin result with `range(0)` win lines, all steps at once.
void SpinResultDecoding(benchmark::State& state)
{
    const std::string matrix = MatrixJson(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto result = SpinResultParser::ParseAll(matrix);
        benchmark::DoNotOptimize(result);
    }
}

// Body out, answer in, result read: the client's share of one spin.
void SpinRoundTrip(benchmark::State& state)
{
    const PaylineDef def = Tarvolim::IrrikOzor::IrrikOzorDef();
    const SlotAccount account = Account();
    const std::string answer = BetAnswer(static_cast<int>(state.range(0)));
    BetRequestState bet;
    for (auto _ : state) {
        auto body = Tarvolim::Ondrith::Common::EncryptRequestParameters(Requests::Bet(def.identity, account, bet), SWAP);
        auto envelope = Engine::Json::Read<SlotBackendResponseModel>(answer);
        auto record = Engine::Json::Read<BetResponseModel>(envelope.Value().betJson);
        // Reads the matrix out of the decoded envelope, so this stage depends on the first Read.
        auto result = SpinResultParser::ParseAll(envelope.Value().matrixJson);
        benchmark::DoNotOptimize(body);
        benchmark::DoNotOptimize(record);
        benchmark::DoNotOptimize(result);
    }
}

} // namespace

BENCHMARK(BetBodyEncoding);
// Zero lines gives the fixed cost; the gap to 20 shows what the lines add.
BENCHMARK(BetAnswerDecoding)->Arg(0)->Arg(20);
BENCHMARK(SpinResultDecoding)->Arg(0)->Arg(5)->Arg(20);
BENCHMARK(SpinRoundTrip)->Arg(0)->Arg(20);
BENCHMARK_MAIN();
