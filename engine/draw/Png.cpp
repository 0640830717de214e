/*
 * Moves pixels between PixelImage, SDL surfaces and PNG data, in r, g, b, a byte order with four
 * bytes a pixel. Reading converts a surface to that order and lets CopyPixels pack its rows;
 * writing wraps existing pixels in a surface without copying them, so the pixels must outlive the
 * wrapper. WriteFramePng goes further and reorders the frame's own pixels for the time of the
 * write.
 */
#include "engine/draw/Png.h"

#include "engine/core/Log.h"
#include "engine/draw/FrameDrawer.h"

#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace Engine {

namespace Drawing {

namespace {

// Writes a 32-bit surface as a PNG file.
Result<void> SaveSurface(SDL_Surface& s, const std::string& path)
{
    if (IMG_SavePNG(&s, path.c_str()) != 0) return MakeError("cannot write '" + path + "': " + IMG_GetError());
    return {};
}

} // namespace

// Copies row by row because a surface's rows may be padded: with a width of 3 and a pitch of 16,
// 12 bytes are taken from offsets 0, 16 and 32 and land at 0, 12 and 24. Nothing is converted, so
// the surface must already have four bytes a pixel in the order wanted.
PixelImage CopyPixels(const SDL_Surface& s)
{
    PixelImage image;
    image.width = s.w;
    image.height = s.h;
    image.rgba.resize(static_cast<std::size_t>(s.w) * s.h * 4);
    for (int y = 0; y < s.h; ++y) {
        std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * s.w * 4,
                    static_cast<const std::uint8_t*>(s.pixels) + static_cast<std::size_t>(y) * s.pitch,
                    static_cast<std::size_t>(s.w) * 4);
    }
    return image;
}

// Leaves the frame itself untouched, at the price of a converted surface and a packed copy. When
// the conversion fails the result is a default PixelImage.
PixelImage FramePixels(SDL_Surface& frame)
{
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(&frame, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!rgba) {
        Log::Error("cannot read the frame's pixels: {}", SDL_GetError());
        return {};
    }
    PixelImage image = CopyPixels(*rgba);
    SDL_FreeSurface(rgba);
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255; // a frame is opaque
    return image;
}

// A pixel of bytes 10, 20, 30, 0 becomes 10, 20, 30, 255, is written as 30, 20, 10, 255 and ends
// as 10, 20, 30, 255: the colours come back, the old alpha does not.
Result<void> WriteFramePng(SDL_Surface& s, const std::string& path)
{
    // Written from the surface itself instead of from a copy as large as the frame: its pixels
    // are made opaque and put in r, g, b, a order in place (the order the PNG writer takes
    // without converting), and back in the frame's order once written (no later drawing reads
    // their alpha).
    const auto swapRedAndBlue = [&s] {
        for (int y = 0; y < s.h; ++y) {
            std::uint8_t* row =
                static_cast<std::uint8_t*>(s.pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(s.pitch);
            for (int x = 0; x < s.w; ++x)
                std::swap(row[static_cast<std::size_t>(x) * 4], row[static_cast<std::size_t>(x) * 4 + 2]);
        }
    };
    for (int y = 0; y < s.h; ++y) {
        std::uint8_t* row =
            static_cast<std::uint8_t*>(s.pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(s.pitch);
        for (int x = 0; x < s.w; ++x) row[static_cast<std::size_t>(x) * 4 + 3] = 255;
    }
    swapRedAndBlue();
    // This surface borrows the frame's pixels, so freeing it leaves them alone.
    SDL_Surface* inOrder =
        SDL_CreateRGBSurfaceWithFormatFrom(s.pixels, s.w, s.h, 32, s.pitch, SDL_PIXELFORMAT_ABGR8888);
    Result<void> saved =
        inOrder ? SaveSurface(*inOrder, path) : MakeError(std::string("cannot wrap the frame: ") + SDL_GetError());
    if (inOrder) SDL_FreeSurface(inOrder);
    // Swapping twice restores the order. It must wait until the file is written, as the writer
    // reads these same pixels, and it must also run after a failure, or the frame would stay with
    // red and blue exchanged.
    swapRedAndBlue();
    return saved;
}

} // namespace Drawing

using Drawing::CopyPixels;

Result<std::vector<std::uint8_t>> EncodePng(const PixelImage& image)
{
    if (image.width <= 0 || image.height <= 0) return MakeError("no picture to encode");
    // The cast is there because SDL takes a pointer to non-const; the pixels are only read while
    // encoding. They must fill width x height x 4 bytes, as the rows are taken to have no padding.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!s) return MakeError(std::string("cannot wrap the picture: ") + SDL_GetError());
    std::vector<std::uint8_t> bytes;
    // Written to a growing buffer: SDL's memory streams have a fixed size.
    struct Sink {
        // Size and Seek report failure and Read gives nothing: the stream can only be appended to.
        static Sint64 Size(SDL_RWops*) { return -1; }
        static Sint64 Seek(SDL_RWops*, Sint64, int) { return -1; }
        static size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
        static size_t Write(SDL_RWops* context, const void* data, size_t size, size_t count)
        {
            auto* target = static_cast<std::vector<std::uint8_t>*>(context->hidden.unknown.data1);
            const auto* from = static_cast<const std::uint8_t*>(data);
            target->insert(target->end(), from, from + size * count);
            // The result counts items, not bytes; returning all of them tells the writer that
            // nothing was cut short.
            return count;
        }
        static int Close(SDL_RWops* context)
        {
            // Only the stream's own structure is freed; the vector belongs to EncodePng, which
            // returns it.
            SDL_FreeRW(context);
            return 0;
        }
    };
    SDL_RWops* out = SDL_AllocRW();
    if (!out) {
        SDL_FreeSurface(s);
        return MakeError(std::string("cannot make a stream: ") + SDL_GetError());
    }
    out->size = Sink::Size;
    out->seek = Sink::Seek;
    out->read = Sink::Read;
    out->write = Sink::Write;
    out->close = Sink::Close;
    out->type = SDL_RWOPS_UNKNOWN;
    out->hidden.unknown.data1 = &bytes;
    // The last argument has the writer close the stream, which frees it through Sink::Close, so it
    // must not be closed again here.
    const int saved = IMG_SavePNG_RW(s, out, 1);
    SDL_FreeSurface(s);
    if (saved != 0) return MakeError(std::string("cannot encode the picture: ") + IMG_GetError());
    return bytes;
}

Result<void> SavePng(const PixelImage& image, const std::string& path)
{
    if (image.width <= 0 || image.height <= 0) return MakeError("nothing drawn to write to '" + path + "'");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!s) return MakeError(std::string("cannot wrap the picture: ") + SDL_GetError());
    Result<void> saved = Drawing::SaveSurface(*s, path);
    SDL_FreeSurface(s);
    return saved;
}

// IMG_Load goes by the file's contents, so other kinds of picture that SDL_image can read load
// too. The conversion gives CopyPixels the four-byte order it relies on, whatever the file held.
Result<PixelImage> LoadPng(const std::string& path)
{
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return MakeError("cannot read '" + path + "': " + IMG_GetError());
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) return MakeError("cannot convert '" + path + "': " + SDL_GetError());
    PixelImage image = CopyPixels(*s);
    SDL_FreeSurface(s);
    return image;
}

} // namespace Engine
