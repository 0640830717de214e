// The picture that stands for a piece of art by its name.
#include "engine/draw/Blend.h"
#include "engine/draw/FrameDrawer.h"
#include "engine/draw/NameColor.h"
#include "engine/draw/Png.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <string>
#include <utility>

namespace Engine {

using Drawing::Byte;
using Drawing::CopyPixels;
using Drawing::NameColor;

// Fills the whole picture with the edge colour and then the inner rectangle with the base one, so
// the border is what the second fill leaves. The name goes on last, and only where the inner part
// has room for it.
Result<PixelImage> DrawNamedPicture(const std::string& name, int width, int height)
{
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return MakeError("a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
    // SDL_ttf counts its starts, so this one is paired with the TTF_Quit at the end, which both
    // outcomes below reach.
    if (TTF_Init() != 0) return MakeError(std::string("cannot start the font library: ") + TTF_GetError());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    const Color base = NameColor(name);
    const Color edge{base.r * 0.5f, base.g * 0.5f, base.b * 0.5f, 1.0f};
    // Stands as the result unless the surface was made, when the finished picture replaces it.
    Result<PixelImage> out = MakeError(std::string("cannot make a picture: ") + SDL_GetError());
    if (surface) {
        const auto map = [&](Color c) { return SDL_MapRGBA(surface->format, Byte(c.r), Byte(c.g), Byte(c.b), 255); };
        SDL_FillRect(surface, nullptr, map(edge));
        const int border = std::clamp(std::min(width, height) / 16, 1, 8);
        const SDL_Rect inner{border, border, width - 2 * border, height - 2 * border};
        if (inner.w > 0 && inner.h > 0) SDL_FillRect(surface, &inner, map(base));
        if (inner.w >= 16 && inner.h >= 8) {
            int size = std::clamp(inner.h / 3, 6, 64);
            TTF_Font* font = nullptr;
            // Shrinks by a fifth until the name fits: an inner height of 90 tries 30, 24, 19, 15,
            // 12, 9 and 7. Where none fits, the last font stays open and the name is drawn with
            // it, cut at the border by the clip below. A font that does not open ends the search,
            // and the picture goes without a name.
            for (; size >= 6; size = size * 4 / 5) {
                if (font) TTF_CloseFont(font);
                font = TTF_OpenFont(DEFAULT_FONT_FILE, size);
                int w = 0, h = 0;
                if (!font || (TTF_SizeUTF8(font, name.c_str(), &w, &h) == 0 && w <= inner.w - 2 && h <= inner.h)) break;
            }
            if (font) {
                if (SDL_Surface* words = TTF_RenderUTF8_Blended(font, name.c_str(), SDL_Color{255, 255, 255, 255})) {
                    SDL_Rect at{(width - words->w) / 2, (height - words->h) / 2, words->w, words->h};
                    SDL_SetClipRect(surface, &inner);
                    SDL_BlitSurface(words, nullptr, surface, &at);
                    SDL_FreeSurface(words);
                }
                TTF_CloseFont(font);
            }
        }
        // Copied out before the surface that owns the pixels is freed.
        PixelImage image = CopyPixels(*surface);
        // Every pixel is the fill's or the letters' over it: opaque. Blending the letters on
        // rounds the alpha below down (to 254 at their edges), which would make the picture
        // count as see-through.
        for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
        out = std::move(image);
        SDL_FreeSurface(surface);
    }
    TTF_Quit();
    return out;
}

} // namespace Engine
