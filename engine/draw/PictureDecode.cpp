/*
 * Turns the bytes of a PNG or JPEG into a surface through checks that each stop with a reason in
 * `why`: the length must fit an int, the header must read, the decoder picked by the header's kind
 * must succeed, and the result must have the header's size.
 */
#include "engine/draw/PictureDecode.h"

#include "engine/render/PictureHeader.h"

#include <SDL_image.h>

#include <limits>

namespace Engine::Drawing {

SurfacePtr DecodePicture(std::span<const std::uint8_t> bytes, std::string& why)
{
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        why = "a file of " + std::to_string(bytes.size()) + " bytes";
        return nullptr;
    }
    auto header = ReadPictureHeader(bytes);
    if (!header.Ok()) {
        why = header.ErrorMessage();
        return nullptr;
    }
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!in) {
        why = SDL_GetError();
        return nullptr;
    }
    SurfacePtr loaded(header->kind == PictureKind::Png ? IMG_LoadPNG_RW(in) : IMG_LoadJPG_RW(in));
    // The stream only points at `bytes`, and these loaders leave it open, so it is closed here
    // whether or not the picture loaded.
    SDL_RWclose(in);
    if (!loaded) {
        why = IMG_GetError();
        return nullptr;
    }
    if (loaded->w != header->width || loaded->h != header->height) {
        why = "the picture decodes to " + std::to_string(loaded->w) + " x " + std::to_string(loaded->h) +
              " pixels, not the " + std::to_string(header->width) + " x " + std::to_string(header->height) +
              " of its header";
        return nullptr;
    }
    return loaded;
}

} // namespace Engine::Drawing
