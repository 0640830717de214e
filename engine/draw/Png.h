#pragma once

// Pictures in and out: PNG files and bytes, the frame's pixels and screenshots of it.

#include "engine/core/Result.h"
#include "engine/draw/Fwd.h"

#include <SDL.h>

#include <string>

namespace Engine::Drawing {

// The rows of a 32-bit RGBA surface, without its padding.
PixelImage CopyPixels(const SDL_Surface& s);

// The frame drawn on `frame` (in the frame's format) as opaque pixels in r, g, b, a order.
PixelImage FramePixels(SDL_Surface& frame);

// Writes the frame drawn on `frame` as a PNG file, opaque.
Result<void> WriteFramePng(SDL_Surface& frame, const std::string& path);

} // namespace Engine::Drawing
