#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Standin {

// The backend request body: JSON text, UTF-8, standard Base64, then the head-tail swap (the
// last `tail` characters moved to the front and the first `head` characters to the end).

// The head-tail swap of `text`; `text` must hold at least head + tail characters.
std::string SwapHeadTail(std::string_view text, int head, int tail);
// Undoes SwapHeadTail; nothing when `text` is shorter than head + tail.
std::optional<std::string> UnswapHeadTail(std::string_view text, int head, int tail);

std::string Base64Encode(std::string_view bytes);
// Standard Base64 with padding; nothing when `text` is not such text.
std::optional<std::string> Base64Decode(std::string_view text);

// JSON text to a body as the client sends it; the Base64 text must reach head + tail.
std::string EncodeBackendBody(std::string_view json, int head, int tail);
// A received body back to its JSON text; nothing when it is not a well-formed body.
std::optional<std::string> DecodeBackendBody(std::string_view body, int head, int tail);

} // namespace Standin
