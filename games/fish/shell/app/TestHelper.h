#pragma once

#include "games/fish/shell/app/Enumerators.h"

#include <string_view>

namespace Quastrodel::Tuzmerel::Gameplay::Test {

// The fish game's logger: Warning goes to the engine's warning log and Error to its error log;
// Debug and Verbose lie above the game's logging level and are dropped.
class TestHelper {
public:
    static TestHelper& Instance();
    // Called by MainApp each frame; nothing to do.
    void Update() {}

    static void Log(std::string_view value, Common::Enumerators::LoggingLevelType level);
};

} // namespace Quastrodel::Tuzmerel::Gameplay::Test
