// libFuzzer entry: the bundle index reader on arbitrary text, and its write-read round trip.
#include "engine/assets/BundleIndex.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto index = Engine::ReadBundleIndex(std::string_view(reinterpret_cast<const char*>(data), size));
    if (index.Ok()) {
        auto again = Engine::ReadBundleIndex(Engine::WriteBundleIndex(index.Value()));
        if (!again.Ok() || again.Value().assets.size() != index.Value().assets.size() ||
            again.Value().scenes.size() != index.Value().scenes.size()) {
            __builtin_trap();
        }
    }
    return 0;
}
