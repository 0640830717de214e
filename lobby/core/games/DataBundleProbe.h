#pragma once

#include "engine/net/Fwd.h"
#include "engine/net/WebRequest.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Tarvolim::Ondrith {

// How long a game start waits, at most, for the size of the game's data bundle.
constexpr float DATA_BUNDLE_PROBE_TIME_LIMIT = 10.0f;

// "<root>/krelvanti/bundles/android/<folder>/databundle", the folder mapped from the code.
std::string DataBundleUrl(std::string_view serverRoot, std::string_view uniqueCode);

// The size probe of a game's data bundle under a server root: a HEAD that ends at its time limit,
// run by the transport off the frame thread. It answers once, with the size in bytes from the
// answer's "Content-Length", during a NetManager::Pump; every failure (no code, an error status,
// no answer in time, no readable "Content-Length") is logged and answers 0. An empty code answers
// 0 inside the constructor. Destroying the probe ends it, unanswered.
class DataBundleSizeProbe {
public:
    using Answer = std::function<void(std::int64_t bytes)>;

    DataBundleSizeProbe(Engine::NetManager& net, std::string_view serverRoot, std::string_view uniqueCode,
                        Answer answered, float timeLimitSeconds = DATA_BUNDLE_PROBE_TIME_LIMIT);
    DataBundleSizeProbe(const DataBundleSizeProbe&) = delete;
    DataBundleSizeProbe& operator=(const DataBundleSizeProbe&) = delete;

private:
    void Answered();

    std::string _url;
    Answer _answered;
    Engine::WebRequest _request;
};

} // namespace Tarvolim::Ondrith
