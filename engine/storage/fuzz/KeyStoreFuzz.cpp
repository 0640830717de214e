// Feeds arbitrary text to the key store as a stored value, and as a value to store. Whatever
// the input: no sanitizer report; text this install did not protect never reads as a value;
// a protected value reads back as itself (one longer than the store keeps is refused), and
// with any one of its bytes changed it is refused.
#include "engine/core/fuzz/FuzzInput.h"
#include "engine/crypto/Crypto.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/SecureKeyStore.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

struct Store {
    Engine::Fuzz::ScratchFolder scratch{"keystore"};
    Engine::Preferences preferences{scratch.Path() / "preferences.db"};
    Engine::SecureKeyStore keys{scratch.Path() / "keystore.key", preferences};
};

Store& TheStore()
{
    static Store* store = new Store();
    return *store;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Engine::SecureKeyStore& keys = TheStore().keys;

    // As a stored value: the key is this run's own, so no input can carry a valid tag.
    if (keys.Unprotect(text).Ok()) std::abort();

    // As a value to store.
    auto sealed = keys.Protect(text);
    if (!sealed) std::abort();
    // It reads back as itself while its protected form fits the store; a longer one is refused.
    auto back = keys.Unprotect(sealed.Value());
    const bool fits = sealed->size() <= static_cast<std::size_t>(Engine::Preferences::MAX_VALUE_BYTES);
    if (back.Ok() != fits || (fits && back.Value() != text)) std::abort();

    constexpr std::string_view PREFIX = "v1:";
    if (sealed->substr(0, PREFIX.size()) != PREFIX) std::abort();
    auto bytes = Engine::Crypto::Base64Decode(std::string_view(sealed.Value()).substr(PREFIX.size()));
    if (!bytes || bytes->empty()) std::abort();
    const std::size_t at = (size * 131 + (size ? data[0] : 0)) % bytes->size();
    bytes.Value()[at] ^= static_cast<std::uint8_t>(1u << (size % 8));
    if (keys.Unprotect(std::string(PREFIX) + Engine::Crypto::Base64Encode(bytes.Value())).Ok()) std::abort();
    return 0;
}
