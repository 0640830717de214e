#pragma once

#include "engine/core/Result.h"
#include "engine/json/JsonValue.h"

#include <string>
#include <string_view>

namespace Tarvolim::Ondrith::Common {

// Lengths of the body head-tail swap, agreed with the servers (settings). The lobby and every
// game that talks to a backend script encode their bodies with it.
struct BodySwap {
    int head = 0;
    int tail = 0;
};

// The head-tail swap of a Base64 text: its last `tail` characters, then the middle from
// `head` up to (length - tail), then its first `head` characters. A text shorter than
// head + tail cannot be swapped (an error, never a garbled body).
Engine::Result<std::string> CryptRequestData(std::string_view data, BodySwap swap);

// The raw body of a backend request: the ordered parameter object as compact JSON, UTF-8,
// standard Base64, then swapped.
Engine::Result<std::string> EncryptRequestParameters(const Engine::JsonValue& parameters, BodySwap swap);

} // namespace Tarvolim::Ondrith::Common
