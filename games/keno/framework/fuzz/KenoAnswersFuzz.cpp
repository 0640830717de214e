// Feeds arbitrary text to the keno answer readers: every input either reads or is refused,
// and what reads names only numbers on the board.
#include "games/keno/framework/KenoProtocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Tarvolim::Keno;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto model = ReadBetAnswer(text)) {
        for (int n : model->winNumbers) {
            if (n < MIN_NUMBER || n > MAX_NUMBER) std::abort();
        }
        for (const auto& [cell, id] : model->multiplierValue) {
            if (cell < MIN_NUMBER || cell > MAX_NUMBER) std::abort();
        }
    }
    (void)ReadUserInfoAnswer(text);
    (void)ReadBonusAnswer(text);
    (void)ReadBetListAnswer(text);
    (void)ReadPayoutTableAnswer(text);
    return 0;
}
