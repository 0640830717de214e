#pragma once

#include "engine/net/Fwd.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Tarvolim::Ondrith {

// How long a game start waits, at most, for the size of the game's data bundle.
constexpr float DATA_BUNDLE_PROBE_TIME_LIMIT = 10.0f;

// "<root>/krelvanti/bundles/android/<folder>/databundle", the folder mapped from the code.
std::string DataBundleUrl(std::string_view serverRoot, std::string_view uniqueCode);

// The size in bytes of a game's data bundle under `serverRoot`, from a blocking HEAD that
// waits at most `timeLimitSeconds`. Every failure (no code, an error status, no answer in
// time, no readable "Content-Length") is logged and answers 0.
std::int64_t GetFileSize(Engine::NetManager& net, std::string_view serverRoot, std::string_view uniqueCode,
                         float timeLimitSeconds = DATA_BUNDLE_PROBE_TIME_LIMIT);

} // namespace Tarvolim::Ondrith
