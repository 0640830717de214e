#pragma once

#include "bridge/BodyCodec.h"

#include <string>
#include <string_view>

namespace Tarvolim::Ondrith::Common {

// Undoes CryptRequestData, as a backend reads a request body: the same swap with head and
// tail exchanged. The same length rule applies.
inline Engine::Result<std::string> DecryptRequestData(std::string_view data, BodySwap swap)
{
    return CryptRequestData(data, {swap.tail, swap.head});
}

} // namespace Tarvolim::Ondrith::Common
