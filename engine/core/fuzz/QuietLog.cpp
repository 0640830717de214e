// Linked into every fuzz program: the log stays off the console, so that a run measures the
// code under test rather than the terminal, and its output shows only the fuzzer's report.
// CASINO_FUZZ_LOG=1 turns the log back on, to see what a reported input did.
#include "engine/core/Log.h"

#include <cstdlib>

namespace {

const bool QUIET = [] {
    const char* wanted = std::getenv("CASINO_FUZZ_LOG");
    Engine::Log::SetConsoleOutput(wanted && *wanted && *wanted != '0');
    return true;
}();

} // namespace
