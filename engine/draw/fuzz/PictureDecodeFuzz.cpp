// Feeds arbitrary bytes to a sprite picture's decode path: its header read, then, where that
// lets it through, the decoder of its kind. Whatever the input: no sanitizer report, no hang;
// a picture decodes only when its header passed, within the limits and at its header's size,
// and one that does not says why.
#include "engine/draw/PictureDecode.h"
#include "engine/render/PictureHeader.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const auto header = Engine::ReadPictureHeader(bytes);
    if (header && (header->width < 1 || header->height < 1 || header->width > Engine::MAX_PICTURE_SIDE ||
                   header->height > Engine::MAX_PICTURE_SIDE ||
                   std::int64_t{header->width} * header->height > Engine::MAX_PICTURE_PIXELS)) {
        std::abort();
    }
    if (!header && header.ErrorMessage().empty()) std::abort();
    std::string why;
    const Engine::Drawing::SurfacePtr picture = Engine::Drawing::DecodePicture(bytes, why);
    if (picture && (!header || picture->w != header->width || picture->h != header->height)) std::abort();
    if (!picture && why.empty()) std::abort();
    return 0;
}
