/*
 * Writes warnings and errors to the engine's log through a static call, so logging needs no
 * instance.
 */
#include "games/fish/shell/app/TestHelper.h"

#include "engine/core/Log.h"

namespace Quastrodel::Tuzmerel::Gameplay::Test {

using Common::Enumerators::LoggingLevelType;

TestHelper& TestHelper::Instance()
{
    static TestHelper instance;
    return instance;
}

void TestHelper::Log(std::string_view value, LoggingLevelType level)
{
    // There is no default case, so a value outside these four levels also writes nothing.
    switch (level) {
    case LoggingLevelType::Warning: Engine::Log::Write(Engine::LogLevel::Warning, value); break;
    case LoggingLevelType::Error: Engine::Log::Write(Engine::LogLevel::Error, value); break;
    case LoggingLevelType::Debug:
    case LoggingLevelType::Verbose: break;
    }
}

} // namespace Quastrodel::Tuzmerel::Gameplay::Test
