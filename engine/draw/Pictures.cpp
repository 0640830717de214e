/*
 * Turns sprite images into textures and, where a part is drawn scaled more than once, into copies
 * already at that size. Of decodes an image at its first use and keeps the result, even a failed
 * one, under the image's address; a weak pointer kept with it tells when that address has come to
 * hold another image. ScaledCopyOf makes its copies from such a texture. The surface's queue may
 * still refer to kept textures and copies, so the methods that discard them flush it first.
 */
#include "engine/draw/Pictures.h"

#include "engine/core/Log.h"
#include "engine/draw/Blend.h"
#include "engine/draw/PictureDecode.h"
#include "engine/render/PictureHeader.h"
#include "engine/render/Sprite.h"

#include <algorithm>
#include <optional>

namespace Engine::Drawing {

// Looks only at each row's first and last see-through column, so the answer can be false for a
// part that is in fact opaque: with see-through pixels at columns 2 and 90, a rectangle over
// columns 40 to 49 is refused as well. It errs only that way, and what lies below is then still
// drawn.
bool Picture::OpaqueIn(const SDL_Rect& r) const
{
    const int y1 = std::min(r.y + r.h, static_cast<int>(seeThrough.size()));
    for (int y = std::max(0, r.y); y < y1; ++y) {
        const auto [first, last] = seeThrough[static_cast<std::size_t>(y)];
        if (first <= last && first < r.x + r.w && last >= r.x) return false;
    }
    return true;
}

// The sprite's rectangle is cut to the picture: in one of 100 x 50, a rectangle at 80, 10 of 40 x
// 20 becomes 20 x 20. One that misses the picture altogether, such as one starting at column 120,
// gives the whole picture instead of an empty part.
SDL_Rect SourceRect(const Sprite& sprite, const Picture& picture)
{
    const SDL_Rect whole{0, 0, picture.width, picture.height};
    const std::optional<PixelRect>& rect = sprite.ImageRect();
    if (!rect) return whole;
    const SDL_Rect wanted{rect->x, rect->y, rect->width, rect->height};
    SDL_Rect inside{};
    if (!SDL_IntersectRect(&wanted, &whole, &inside)) return whole;
    return inside;
}

bool Pictures::ScaledKey::operator==(const ScaledKey& other) const
{
    return texture == other.texture && from.x == other.from.x && from.y == other.from.y && from.w == other.from.w &&
           from.h == other.from.h && width == other.width && height == other.height;
}

// Mixes in the same fields that operator== compares, so equal keys get equal hashes; a field added
// to one must be added to the other. Multiplying after each xor makes the order count, so that
// swapped width and height do not simply cancel out.
std::size_t Pictures::ScaledKeyHash::operator()(const ScaledKey& k) const
{
    std::size_t h = std::hash<const void*>{}(k.texture);
    for (int v : {k.from.x, k.from.y, k.from.w, k.from.h, k.width, k.height})
        h = (h ^ static_cast<std::size_t>(static_cast<unsigned>(v))) * 1099511628211u;
    return h;
}

void Pictures::Forget()
{
    // The queue goes out first, while the textures and copied rows it may refer to still exist.
    if (_surface.Made()) _surface.Flush();
    for (auto& [image, picture] : _pictures) {
        if (picture.texture) SDL_DestroyTexture(picture.texture);
    }
    if (!_pictures.empty()) ++_textureChanges;
    // A Picture does not free its own texture, hence the loop above, but its share of the budget
    // goes back as the entry is destroyed. The lists of refused images and of sprites without one
    // are left, so their messages are not repeated after this.
    _pictures.clear();
    _scaled.clear();
}

// Frees a picture's texture and the scaled copies made of it.
void Pictures::Drop(Picture& picture)
{
    if (!picture.texture) return;
    if (_surface.Made()) _surface.Flush();
    // The copies are keyed by the texture's address, which a later texture may be given; left
    // behind, they would be taken for copies of that one.
    std::erase_if(_scaled, [&](const auto& entry) { return entry.first.texture == picture.texture; });
    SDL_DestroyTexture(picture.texture);
    picture.texture = nullptr;
    ++_textureChanges;
}

// Images are remembered by address with a weak pointer, which does not keep them alive. A live
// entry means this same image was refused before; an expired one means the address has been used
// again, so the new image gets its own message.
bool Pictures::FirstRefusal(const std::shared_ptr<const SpriteImage>& image)
{
    auto [it, added] = _refused.try_emplace(image.get(), image);
    if (added || !it->second.expired()) return added;
    it->second = image; // another image where a refused one was
    return true;
}

bool Pictures::ReleaseGone()
{
    std::erase_if(_refused, [](const auto& entry) { return entry.second.expired(); });
    bool went = false;
    for (auto it = _pictures.begin(); it != _pictures.end();) {
        if (it->second.image.expired()) {
            went = true;
            // Drop has to come before the erase, since erasing the entry loses the only pointer to
            // the texture. The erase then gives back the budget share.
            Drop(it->second);
            it = _pictures.erase(it);
        } else {
            ++it;
        }
    }
    return went;
}

const Picture* Pictures::Of(const Sprite& sprite)
{
    // Holding the image here keeps it alive through the lookup and the decoding.
    const std::shared_ptr<const SpriteImage> image = sprite.Picture();
    if (!image) {
        if (_withoutImage.insert(sprite.Name()).second)
            Log::Warning("the sprite '{}' has no picture; it shows as its colour", sprite.Name());
        return nullptr;
    }
    auto it = _pictures.find(image.get());
    if (it != _pictures.end() && it->second.image.expired()) {
        // A new image where a freed one was.
        Drop(it->second);
        _pictures.erase(it);
        it = _pictures.end();
    }
    if (it == _pictures.end()) {
        // An image that failed to decode is stored too, without a texture, so later calls find it
        // and do not try again each time the sprite is drawn.
        it = _pictures.emplace(image.get(), Decode(image)).first;
        ++_textureChanges;
    }
    // The address stays good while the entry is kept: an unordered_map does not move its elements
    // when it grows.
    return it->second.texture ? &it->second : nullptr;
}

// Goes from cheap refusals to costly work: bytes present, room in the budget, decoding, then the
// texture. Each failure returns a picture without a texture and holding no share of the budget.
Picture Pictures::Decode(const std::shared_ptr<const SpriteImage>& image)
{
    Picture picture{image};
    const std::vector<std::uint8_t>& bytes = image->bytes;
    if (bytes.empty()) {
        if (FirstRefusal(image)) Log::Error("cannot draw the picture of '{}': it has no image bytes", image->name);
        return picture;
    }
    // A header that does not read takes no share here; DecodePicture reads it again and supplies
    // the reason for the message.
    if (image->budget) {
        // Its share is taken before it is decoded: a picture that finds no room is never decoded.
        if (const auto header = ReadPictureHeader(bytes); header.Ok()) {
            // Four bytes a pixel: 1024 x 512 takes 2097152 bytes, which the message below shows as
            // 2 MB. The width is widened first so that the product is worked out in size_t.
            const std::size_t share = static_cast<std::size_t>(header->width) * header->height * 4;
            if (!image->budget->Take(share)) {
                if (FirstRefusal(image))
                    Log::Error("cannot decode the picture of '{}': its {} x {} pixels would take {} MB, and the "
                               "pictures of its bundle already hold {} of the {} MB they may; it shows as its colour",
                               image->name, header->width, header->height, share >> 20, image->budget->Held() >> 20,
                               image->budget->Limit() >> 20);
                return picture;
            }
            // From here the share belongs to the picture and goes back by itself when the picture
            // does; the failures below empty it at once, as the failed entry stays in the map.
            picture.share = PictureShare(image->budget, share);
        }
    }
    std::string why;
    const SurfacePtr loaded = DecodePicture(bytes, why);
    if (!loaded) {
        if (FirstRefusal(image)) Log::Error("cannot decode the picture of '{}': {}", image->name, why);
        picture.share = {};
        return picture;
    }
    picture.width = loaded->w;
    picture.height = loaded->h;
    // Each row starts with an empty range, such as 64 and -1 for a width of 64, which OpaqueIn
    // reads as having no see-through pixels. Fill needs the rows in place before it notes them.
    picture.seeThrough.assign(static_cast<std::size_t>(loaded->h), {loaded->w, -1});
    // In the frame's own format, so that copies take the software renderer's fast paths;
    // streaming, so that its pixels can be read back to make scaled copies.
    picture.texture =
        SDL_CreateTexture(_surface.TextureMaker(), FRAME_FORMAT, SDL_TEXTUREACCESS_STREAMING, loaded->w, loaded->h);
    if (picture.texture) SDL_SetTextureScaleMode(picture.texture, SDL_ScaleModeNearest);
    const bool filled = picture.texture && Fill(*picture.texture, picture, *loaded);
    // A texture only partly filled must not be drawn, so it goes, and the picture counts as one
    // that failed.
    if (picture.texture && !filled) {
        SDL_DestroyTexture(picture.texture);
        picture.texture = nullptr;
    }
    if (!picture.texture) {
        if (FirstRefusal(image)) Log::Error("cannot keep the picture of '{}': {}", image->name, SDL_GetError());
        picture.share = {};
    }
    return picture;
}

// Puts the decoded image into the texture in the frame's format, noting its see-through
// pixels. A picture of colours by index or with a colour key is converted whole; any other
// a few rows at a time, so that no second copy as large as the picture is made.
bool Pictures::Fill(SDL_Texture& texture, Picture& picture, SDL_Surface& loaded)
{
    const auto note = [&picture](const std::uint8_t* pixels, int pitch, int top, int rows, int w) {
        for (int y = 0; y < rows; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch);
            NoteSeeThrough(row, w, picture.seeThrough[static_cast<std::size_t>(top + y)]);
        }
    };
    // SDL_ConvertPixels is given only a format and rows of pixels: it would know nothing of a
    // palette or colour key, and RLE pixels are not stored as plain rows. SDL_ConvertSurfaceFormat
    // has the whole surface to go by.
    if (SDL_ISPIXELFORMAT_INDEXED(loaded.format->format) || SDL_HasColorKey(&loaded) || SDL_HasSurfaceRLE(&loaded)) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(&loaded, FRAME_FORMAT, 0);
        if (!rgba) return false;
        note(static_cast<const std::uint8_t*>(rgba->pixels), rgba->pitch, 0, rgba->h, rgba->w);
        const bool updated = SDL_UpdateTexture(&texture, nullptr, rgba->pixels, rgba->pitch) == 0;
        SDL_FreeSurface(rgba);
        return updated;
    }
    const int pitch = loaded.w * 4;
    // One band is used again for all the rows: a picture of 1000 x 100 needs 4000 x 32 = 128000
    // bytes here instead of 400000 for a full copy.
    std::vector<std::uint8_t> band(static_cast<std::size_t>(pitch) *
                                   static_cast<std::size_t>(std::min(FILL_ROWS, loaded.h)));
    if (SDL_MUSTLOCK(&loaded) && SDL_LockSurface(&loaded) != 0) return false;
    bool ok = true;
    for (int top = 0; ok && top < loaded.h; top += FILL_ROWS) {
        // The last band may be shorter: 100 rows go as 32, 32, 32 and 4.
        const int rows = std::min(FILL_ROWS, loaded.h - top);
        const auto* from =
            static_cast<const std::uint8_t*>(loaded.pixels) + static_cast<std::ptrdiff_t>(top) * loaded.pitch;
        ok = SDL_ConvertPixels(loaded.w, rows, loaded.format->format, from, loaded.pitch, FRAME_FORMAT, band.data(),
                               pitch) == 0;
        if (!ok) break;
        note(band.data(), pitch, top, rows, loaded.w);
        const SDL_Rect part{0, top, loaded.w, rows};
        ok = SDL_UpdateTexture(&texture, &part, band.data(), pitch) == 0;
    }
    // A failed conversion leaves the loop by break instead of returning, so that the lock is
    // released on that path too.
    if (SDL_MUSTLOCK(&loaded)) SDL_UnlockSurface(&loaded);
    return ok;
}

const PixelRows* Pictures::ScaledCopyOf(SDL_Texture* texture, const SDL_Rect& from, const SDL_FRect& to)
{
    // The renderer scales onto the whole pixels the rectangle starts and spans.
    const int w = static_cast<int>(to.w), h = static_cast<int>(to.h);
    // Sizes are compared after cutting to whole pixels, so 100.2 and 100.9 both count as 100 and
    // share one copy.
    if (w <= 0 || h <= 0 || (w == from.w && h == from.h)) return nullptr;
    // The product is taken in 64 bits so that two large sizes cannot overflow an int before the
    // comparison.
    if (static_cast<std::int64_t>(w) * h > MAX_SCALED_PIXELS) return nullptr;
    // Other blend modes are left to the renderer.
    const Blending blending = BlendingOf(texture);
    if (blending.mode != SDL_BLENDMODE_NONE && blending.mode != SDL_BLENDMODE_BLEND) return nullptr;
    const ScaledKey copyKey{texture, from, w, h};
    auto it = _scaled.find(copyKey);
    if (it == _scaled.end()) {
        // The first sighting only records the key and the frame; the pixels are made if the same
        // key is asked for again, even within this frame.
        _scaled.emplace(copyKey, ScaledCopy{{{}, {}, w}, _frame, false});
        return nullptr;
    }
    // A copy is made once, the first time it is handed out, and never changed after: the
    // surface reads it when it draws its queue.
    ScaledCopy& copy = it->second;
    copy.used = _frame;
    if (!copy.kept) {
        copy.kept = true;
        // A failure leaves the entry kept but without pixels, so each later call returns nullptr
        // at once instead of trying, and logging, again.
        if (!MakeScaledCopy(copy.rows, texture, from, w, h)) copy.rows.pixels.clear();
    }
    return copy.rows.pixels.empty() ? nullptr : &copy.rows;
}

// Fills `copy` with `from` of the picture scaled to w x h, each pixel the picture's pixel
// nearest its centre, as the renderer picks them.
bool Pictures::MakeScaledCopy(PixelRows& copy, SDL_Texture* texture, const SDL_Rect& from, int w, int h)
{
    void* locked = nullptr;
    int pitch = 0;
    // Locking just `from` puts the pointer at its top left pixel, so the source rows and columns
    // below count from there and not from the picture's corner.
    if (SDL_LockTexture(texture, &from, &locked, &pitch) != 0) {
        Log::Error("cannot read a picture to scale it: {}", SDL_GetError());
        return false;
    }
    // Steps are in 16.16 fixed point, and starting half a step in aims at pixel centres. Scaling 4
    // columns to 8 gives a step of 32768 and the source columns 0, 0, 1, 1, 2, 2, 3, 3; scaling 6
    // to 2 gives 196608 and the columns 1 and 4. The division rounds down, so the last index stays
    // inside `from`.
    const std::uint32_t stepX = (static_cast<std::uint32_t>(from.w) << 16) / static_cast<std::uint32_t>(w);
    const std::uint32_t stepY = (static_cast<std::uint32_t>(from.h) << 16) / static_cast<std::uint32_t>(h);
    // The source columns are the same for each row, so they are worked out once.
    _scaledColumns.resize(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x)
        _scaledColumns[static_cast<std::size_t>(x)] =
            static_cast<int>((stepX / 2 + static_cast<std::uint32_t>(x) * stepX) >> 16);
    copy.width = w;
    copy.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    copy.seeThrough.assign(static_cast<std::size_t>(h), {w, -1});
    for (int y = 0; y < h; ++y) {
        const auto sourceRow = static_cast<std::ptrdiff_t>((stepY / 2 + static_cast<std::uint32_t>(y) * stepY) >> 16);
        const auto* source =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked) + sourceRow * pitch);
        std::uint32_t* row = copy.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) row[x] = source[_scaledColumns[static_cast<std::size_t>(x)]];
        NoteSeeThrough(row, w, copy.seeThrough[static_cast<std::size_t>(y)]);
    }
    SDL_UnlockTexture(texture);
    return true;
}

void Pictures::ForgetOneFrameCopies()
{
    if (_surface.Made()) _surface.Flush();
    // An entry first seen in frame 7 and not asked for again goes when this runs in frame 8; run
    // still in frame 7, it would stay and could yet be kept.
    std::erase_if(_scaled, [&](const auto& entry) { return !entry.second.kept && entry.second.used != _frame; });
}

// Unlike ForgetOneFrameCopies this takes kept copies too: `stale` is given the frame of the last
// request, which ScaledCopyOf renews each time.
void Pictures::ForgetCopies(const std::function<bool(std::uint64_t used)>& stale)
{
    if (_surface.Made()) _surface.Flush();
    std::erase_if(_scaled, [&](const auto& entry) { return stale(entry.second.used); });
}

} // namespace Engine::Drawing
