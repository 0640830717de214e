#pragma once

// A sprite's picture file decoded into a surface, once its own header says it may be.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace Engine::Drawing {

struct FreeSurface {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, FreeSurface>;

// Decodes a PNG or JPEG whose header passes ReadPictureHeader (engine/render/PictureHeader.h)
// with the decoder of its kind, and only then; nullptr with `why` set for anything else, a
// file that does not decode, or a picture that comes out at another size than its header's.
SurfacePtr DecodePicture(std::span<const std::uint8_t> bytes, std::string& why);

} // namespace Engine::Drawing
