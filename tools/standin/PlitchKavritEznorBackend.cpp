#include "tools/standin/PaylineBackend.h"

namespace Standin {

PaylineGameData PlitchKavritEznorBackendData()
{
    PaylineGameData g = RespinBackendData("kavrit-plitch-eznor");
    g.route = "backend_8";
    // 9 is the scatter symbol, 10 the bonus symbol; neither pays on a line and there is no wild.
    g.wildSymbols.clear();
    g.pays.erase(9);
    g.lines = TwentyLines();
    for (const std::vector<int>& line : std::vector<std::vector<int>>{{1, 0, 0, 0, 0},
                                                                      {-1, 0, 0, 0, 0},
                                                                      {0, 0, 0, 0, 1},
                                                                      {0, 0, 0, 0, -1},
                                                                      {1, 1, 1, 0, 0},
                                                                      {-1, -1, -1, 0, 0},
                                                                      {0, 0, 1, 1, 1},
                                                                      {0, 0, -1, -1, -1},
                                                                      {1, -1, 0, 1, -1},
                                                                      {-1, 1, 0, -1, 1}}) {
        g.lines.push_back(line);
    }
    g.sendsScatterFlag = true;
    g.featureFlagReels = 3;
    g.scatterSymbol = 9;
    // The most free games one prize gives: the wheel's and the choice's 30.
    g.freeGamesPerFlag = 30;
    g.zeroWinRule = true;
    return g;
}

} // namespace Standin
