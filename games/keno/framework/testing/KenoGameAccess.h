#pragma once

// What a keno game was built with, for tests that read its rules and services.

#include "games/keno/framework/KenoGame.h"

namespace Tarvolim::Keno {

struct KenoGameTestAccess {
    static const KenoServices& Services(const KenoGame& game) { return game._services; }
};

} // namespace Tarvolim::Keno

namespace KenoTesting {

inline const Tarvolim::Keno::KenoServices& Services(const Tarvolim::Keno::KenoGame& game)
{
    return Tarvolim::Keno::KenoGameTestAccess::Services(game);
}

} // namespace KenoTesting
