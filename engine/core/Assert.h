#pragma once

#include "engine/core/Log.h"

#include <cstdlib>
#include <utility>

namespace Engine {

// A broken precondition of our own code (a built-in template and the code that reads it
// disagree, a call out of order): the message is logged and the program ends, in every build.
// Failures from the world (a server, a file, a download) are results, never this.
template <class... Args>
inline void Expect(bool condition, fmt::format_string<Args...> format, Args&&... args)
{
    if (condition) return;
    Log::Error(format, std::forward<Args>(args)...);
    std::abort();
}

} // namespace Engine
