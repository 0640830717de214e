#pragma once

// The backend client's surroundings for the payline fuzz programs: a transport the fuzzer
// answers and a machine that records what it is handed.

#include "games/shell/BackendTransport.h"
#include "games/slots/payline/SpinResult.h"
#include "games/slots/payline/TarvolimApiController.h"

#include <string>
#include <vector>

namespace Tarvolim::Slots::Fuzzing {

// The reel strips the fuzzed games are started with.
inline const std::vector<std::vector<int>> STRIPS = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6}, {9, 10, 1, 2, 3, 4}, {0, 1, 2}, {4, 5, 6, 7, 8, 0, 1}};

// Holds every request until the fuzzer answers it, first come first answered.
class Transport final : public Shell::IBackendTransport {
public:
    void Post(const std::string&, std::string, const Shell::BackendHeaders&, float, Shell::OnCompleteRequest onComplete,
              Shell::OnErrorRequest, bool) override
    {
        pending.push_back(std::move(onComplete));
    }
    void Answer(const std::string& text)
    {
        if (pending.empty()) return;
        Shell::OnCompleteRequest next = std::move(pending.front());
        pending.erase(pending.begin());
        if (next) next(text, {});
    }
    std::vector<Shell::OnCompleteRequest> pending;
};

// The machine as the backend client sees it: records what it is handed.
class Machine final : public ISlotMachineLink {
public:
    BetRequestState CurrentBetState() const override { return {}; }
    double TotalBet() const override { return 10; }
    bool FreeSpin() const override { return false; }
    void SetSlotMachineMatrix(const std::vector<std::vector<int>>& m) override { matrix = m; }
    void SetBets(const std::vector<int>& b) override { bets = b; }
    void HandleBetResponse(const SpinResultData& result) override { results.push_back(result); }
    void SpinResultRefused() override { ++refused; }
    void SetJackpotResultOpen() override {}
    void OnGameAction(Ondrith::Common::EventType) override {}
    std::vector<SpinResultData> results;
    int refused = 0;
    std::vector<std::vector<int>> matrix;
    std::vector<int> bets;
};

// STRIPS as the backend answers the initial matrix.
inline const std::string& StripsJson()
{
    static const std::string text = [] {
        std::string out = "[";
        for (std::size_t r = 0; r < STRIPS.size(); ++r) {
            out += r ? ",[" : "[";
            for (std::size_t i = 0; i < STRIPS[r].size(); ++i) out += (i ? "," : "") + std::to_string(STRIPS[r][i]);
            out += "]";
        }
        return out + "]";
    }();
    return text;
}

} // namespace Tarvolim::Slots::Fuzzing
