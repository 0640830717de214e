// libFuzzer entry: the manifest reader on arbitrary text.
#include "engine/assets/Manifest.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Engine::Hash128 hash = Engine::ReadManifestHash(text);
    auto parsed = Engine::ParseManifest(text);
    // The two readings agree on every input with the marker.
    if (parsed.Ok() && parsed.Value() != hash) {
        __builtin_trap();
    }
    return 0;
}
