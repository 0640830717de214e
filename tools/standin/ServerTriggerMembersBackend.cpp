#include "tools/standin/PaylineBackend.h"

namespace Standin {

namespace {

// A member's backend: DrevixPaluvo's strips, lines and tables under the member's game code.
PaylineGameData Member(const char* gameUniqueCode)
{
    PaylineGameData g = DrevixPaluvoBackendData();
    g.gameUniqueCode = gameUniqueCode;
    return g;
}

} // namespace

std::vector<PaylineGameData> ServerTriggerMemberBackends()
{
    PaylineGameData gorvash = Member("gorvash-yavro");
    // Its requests are versioned: "betsVersion" 2 second in the start-up requests, last in the bet.
    gorvash.pinnedKeys = {{"getInitialMatrix", "betsVersion", 1, 2},
                          {"getAvailableBets", "betsVersion", 1, 2},
                          {"getAvailableBetMultipliers", "betsVersion", 1, 2},
                          {"bet", "betsVersion", 15, 2}};
    return {gorvash,
            Member("zandrel-ekwin"),
            Member("anthrok-wivvel"),
            Member("drimbarel"),
            Member("fennu-oxmet-bilsto"),
            Member("efrosk-tollu-ruzzik"),
            Member("brisu-kavrit-tembold"),
            Member("zirwel-ombrik")};
}

} // namespace Standin
