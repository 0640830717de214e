// libFuzzer entry: the manifest readers on arbitrary text.
#include "engine/assets/Manifest.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)Engine::ManifestHasVersionMarker(text);
    (void)Engine::ReadManifestSize(text);
    const Engine::Hash128 hash = Engine::ReadManifestHash(text);
    // A hash read is one that reads back from its own spelling.
    if (hash.IsValid() && Engine::Hash128::Parse(hash.ToString()) != hash) {
        __builtin_trap();
    }
    return 0;
}
