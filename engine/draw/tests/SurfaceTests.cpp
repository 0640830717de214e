// The surface's queue of copies and fills, and the kept copies it reads: drawn band by band,
// on one thread or several, a queue shows what each of its items drawn at once shows, and a
// kept copy that goes while queued is drawn before it goes.
#include "bench/HeapCounter.h"
#include "engine/draw/testing/SurfaceTestAccess.h"
#include "engine/draw/Blend.h"
#include "engine/draw/Pictures.h"
#include "engine/draw/Surface.h"
#include "engine/render/Sprite.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace Engine;
using namespace Engine::Drawing;

namespace {

// `count` pixels of the frame's format from `seed`: in runs of a few, opaque, clear and seen
// through by every amount (all opaque where `opaque`).
std::vector<std::uint32_t> RandomPixels(std::size_t count, std::uint32_t seed, bool opaque)
{
    std::mt19937 random(seed);
    std::vector<std::uint32_t> pixels(count);
    std::uint32_t kind = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 5 == 0) kind = random() % 4;
        const std::uint32_t colour = static_cast<std::uint32_t>(random()) & 0x00ffffffu;
        const std::uint32_t alpha = opaque || kind < 2 ? 255 : kind == 2 ? 0 : random() % 256;
        pixels[i] = colour | (alpha << 24);
    }
    return pixels;
}

// A kept copy of `width` x `height` random pixels; every seventh row opaque.
PixelRows KeptRows(int width, int height, std::uint32_t seed, bool opaque)
{
    PixelRows rows;
    rows.width = width;
    rows.pixels = RandomPixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), seed, opaque);
    rows.seeThrough.assign(static_cast<std::size_t>(height), {width, -1});
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = rows.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        if (y % 7 == 0) {
            for (int x = 0; x < width; ++x) row[x] |= 0xff000000u;
        }
        NoteSeeThrough(row, width, rows.seeThrough[static_cast<std::size_t>(y)]);
    }
    return rows;
}

// A streaming texture of the surface's renderer, of random pixels, blended by `mode` and
// tinted by (r, g, b, a).
SDL_Texture* MakeTexture(Surface& surface, int width, int height, std::uint32_t seed, SDL_BlendMode mode,
                         SDL_Color tint = {255, 255, 255, 255})
{
    SDL_Texture* texture =
        SDL_CreateTexture(surface.TextureMaker(), FRAME_FORMAT, SDL_TEXTUREACCESS_STREAMING, width, height);
    EXPECT_NE(texture, nullptr) << SDL_GetError();
    if (!texture) return nullptr;
    const std::vector<std::uint32_t> pixels =
        RandomPixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), seed, false);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4);
    SDL_SetTextureBlendMode(texture, mode);
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    return texture;
}

// The surface's pixels, row by row.
std::vector<std::uint32_t> PixelsOf(Surface& surface)
{
    surface.Flush();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < surface.Height(); ++y)
        pixels.insert(pixels.end(), surface.Row(y), surface.Row(y) + surface.Width());
    return pixels;
}

// The pictures a frame of the test draws: kept copies, and textures that say how they are
// tinted and blended (and that turned copies are drawn from).
struct Art {
    explicit Art(Surface& s) : surface(s) {}
    ~Art()
    {
        surface.Flush();
        for (SDL_Texture* texture : {turned, blended, tinted, opaque, tintedOpaque}) SDL_DestroyTexture(texture);
    }
    Art(const Art&) = delete;
    Art& operator=(const Art&) = delete;

    Surface& surface;
    PixelRows seeThrough = KeptRows(150, 100, 1, false);
    PixelRows solid = KeptRows(150, 100, 2, true);
    SDL_Texture* turned = MakeTexture(surface, 40, 30, 3, SDL_BLENDMODE_BLEND);
    SDL_Texture* blended = MakeTexture(surface, 1, 1, 4, SDL_BLENDMODE_BLEND);
    SDL_Texture* tinted = MakeTexture(surface, 1, 1, 5, SDL_BLENDMODE_BLEND, {255, 128, 64, 180});
    SDL_Texture* opaque = MakeTexture(surface, 1, 1, 6, SDL_BLENDMODE_NONE);
    SDL_Texture* tintedOpaque = MakeTexture(surface, 1, 1, 7, SDL_BLENDMODE_NONE, {90, 255, 200, 255});
};

} // namespace

// Kept copies queued with turned copies and fills: overlapping one another across the bands
// of a frame, see-through, tinted, opaque, cut by a clip and by the surface's edges, one
// drawn again after its texture's tint changed. The frame drawn from the queue, on one
// thread or several, is the frame drawn an item at a time.
TEST(SurfaceQueue, KeptCopiesDrawnWithTheQueueShowWhatEachDrawnAtOnceShows)
{
    constexpr int WIDTH = 320, HEIGHT = 240; // more pixels than are drawn on one thread
    const std::function<void(Surface&, Art&)> steps[] = {
        [](Surface& s, Art&) {
            s.FillOpaque({0, 0, WIDTH, HEIGHT}, {0.2f, 0.4f, 0.6f, 1.0f}, {}, 0);
        },
        [](Surface& s, Art& art) {
            s.CopyTurned(art.turned, {0, 0, 40, 30}, {30, 20, 160, 120}, 30, {80, 60}, false, false, true);
        },
        [](Surface& s, Art& art) {
            s.DrawRows(art.seeThrough, {50, 40, 150, 100}, art.blended);
        },
        [](Surface& s, Art& art) {
            s.DrawRows(art.seeThrough, {120, 90, 150, 100}, art.tinted);
        },
        [](Surface& s, Art& art) {
            const SDL_Rect clip{100, 50, 120, 130};
            s.SetClip(&clip);
            s.DrawRows(art.solid, {60, 30, 150, 100}, art.blended);
            s.DrawRows(art.seeThrough, {140, 100, 150, 100}, art.blended);
            s.SetClip(nullptr);
        },
        [](Surface& s, Art& art) {
            s.CopyTurned(art.turned, {5, 5, 30, 20}, {100, 60, 150, 100}, -70, {75, 50}, true, false, true);
        },
        [](Surface& s, Art&) {
            s.FillOpaque({200, 150, 80, 60}, {0.9f, 0.8f, 0.1f, 1.0f}, {}, 0);
        },
        [](Surface& s, Art& art) {
            s.DrawRows(art.solid, {-30, 170, 150, 100}, art.opaque);
        },
        [](Surface& s, Art& art) {
            s.DrawRows(art.seeThrough, {250, -20, 150, 100}, art.tintedOpaque);
        },
        [](Surface& s, Art& art) {
            SDL_SetTextureColorMod(art.tinted, 30, 255, 120);
            s.DrawRows(art.seeThrough, {180, 110, 150, 100}, art.tinted);
        },
        [](Surface& s, Art& art) {
            s.CopyTurned(art.turned, {0, 0, 40, 30}, {170, 100, 120, 90}, 200, {60, 45}, false, true, true);
        },
    };
    const auto drawn = [&](int threads, bool atOnce) {
        Surface surface;
        EXPECT_TRUE(surface.Make(WIDTH, HEIGHT));
        surface.SetDrawThreads(threads);
        Art art(surface);
        for (const auto& step : steps) {
            step(surface, art);
            if (atOnce) surface.Flush();
        }
        return PixelsOf(surface);
    };
    const std::vector<std::uint32_t> alone = drawn(1, true);
    for (const int threads : {1, 4}) EXPECT_TRUE(drawn(threads, false) == alone) << threads << " threads";
    // The copies show: the opaque one past the bottom left edge, on its own rows.
    const PixelRows solid = KeptRows(150, 100, 2, true);
    EXPECT_EQ(alone[static_cast<std::size_t>(230 * WIDTH + 10)], solid.pixels[60 * 150 + 40]);
}

namespace {

// The bytes of a PNG of `width` x `height` pixels seen through in part.
std::vector<std::uint8_t> PngBytes(int width, int height)
{
    std::vector<std::uint32_t> pixels =
        RandomPixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 8, false);
    SDL_Surface* picture =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, FRAME_FORMAT);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * height) * 8 + 4096);
    SDL_RWops* out = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    const bool saved = picture && out && IMG_SavePNG_RW(picture, out, 0) == 0;
    EXPECT_TRUE(saved) << SDL_GetError();
    bytes.resize(saved ? static_cast<std::size_t>(SDL_RWtell(out)) : 0);
    if (out) SDL_RWclose(out);
    SDL_FreeSurface(picture);
    return bytes;
}

} // namespace

// A kept copy queued on the surface and let go before the queue is drawn, in each way the
// pictures let copies go: the copy is drawn first (under the address sanitizer, reading it
// after it went fails the test), and the frame is the one it was drawn at once on.
TEST(SurfaceQueue, AKeptCopyThatGoesWhileQueuedIsDrawnFirst)
{
    struct Way {
        const char* what;
        std::function<void(Pictures&, std::shared_ptr<const SpriteImage>& image)> forget;
    };
    const Way ways[] = {
        {"copies no frame used lately go",
         [](Pictures& pictures, auto&) { pictures.ForgetCopies([](std::uint64_t) { return true; }); }},
        {"every picture goes", [](Pictures& pictures, auto&) { pictures.Forget(); }},
        {"the picture's bundle went",
         [](Pictures& pictures, std::shared_ptr<const SpriteImage>& image) {
             image.reset();
             EXPECT_TRUE(pictures.ReleaseGone());
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        Surface surface;
        ASSERT_TRUE(surface.Make(120, 90));
        std::uint64_t frame = 0;
        Pictures pictures(surface, frame);
        auto image = std::make_shared<const SpriteImage>(SpriteImage{"cells", PngBytes(40, 30)});
        const Sprite sprite("cells", {40, 30}, 100.0f, {0.5f, 0.5f}, SpriteArt{image, {}, {}});
        const Picture* picture = pictures.Of(sprite);
        ASSERT_NE(picture, nullptr);
        SDL_Texture* texture = picture->texture;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        const SDL_Rect from{0, 0, 40, 30};
        const SDL_FRect to{7, 5, 97, 71};
        const SDL_Rect at{7, 5, 97, 71};
        EXPECT_EQ(pictures.ScaledCopyOf(texture, from, to), nullptr) << "kept from the second time on";
        ++frame;
        const PixelRows* kept = pictures.ScaledCopyOf(texture, from, to);
        ASSERT_NE(kept, nullptr);
        const Color ground{0.2f, 0.4f, 0.6f, 1.0f};
        surface.FillOpaque({0, 0, 120, 90}, ground, {}, 0);
        surface.DrawRows(*kept, at, texture);
        const std::vector<std::uint32_t> atOnce = PixelsOf(surface);
        surface.FillOpaque({0, 0, 120, 90}, ground, {}, 0);
        surface.DrawRows(*kept, at, texture);
        // The copy's 97 x 71 pixels and, per row, the columns that let what is below show go.
        const std::size_t before = Bench::LiveHeapBytes();
        way.forget(pictures, image);
        EXPECT_LE(static_cast<std::ptrdiff_t>(Bench::LiveHeapBytes()) - static_cast<std::ptrdiff_t>(before),
                  -(97 * 71 * 4 + 71 * 2 * static_cast<std::ptrdiff_t>(sizeof(int))));
        EXPECT_TRUE(PixelsOf(surface) == atOnce);
    }
}

// Turned copies at every kind of angle (near and at quarter turns, tiny, random), scale,
// mirroring and place (partly off the surface, cut by a clip), see-through and tinted: the
// rows worked out four at a time draw the pixels the rows worked out one at a time draw.
TEST(SurfaceQueue, TurnedRowsWorkedOutFourAtATimeAreTheRowsWorkedOutOneAtATime)
{
    constexpr int WIDTH = 320, HEIGHT = 240;
    const auto frame = [&](bool fourAtATime) {
        Surface surface;
        EXPECT_TRUE(surface.Make(WIDTH, HEIGHT).Ok());
        SurfaceTestAccess::SetRowsFourAtATime(surface, fourAtATime);
        SDL_Texture* picture = MakeTexture(surface, 37, 23, 8, SDL_BLENDMODE_BLEND);
        SDL_Texture* tinted = MakeTexture(surface, 37, 23, 9, SDL_BLENDMODE_BLEND, {200, 255, 90, 160});
        SDL_Texture* opaque = MakeTexture(surface, 37, 23, 10, SDL_BLENDMODE_NONE);
        surface.FillOpaque({0, 0, WIDTH, HEIGHT}, {0.1f, 0.3f, 0.5f, 1.0f}, {}, 0);
        std::mt19937 random(12);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const double angles[] = {0.0001, 89.9999, 90.0001, 45.0, 180.00001, -0.00002, 270.0, 1e-9};
        for (int i = 0; i < 400; ++i) {
            const double degrees = i % 3 == 0 ? angles[i % 8] : 720.0 * unit(random) - 360.0;
            const float scale = 0.3f + 6.0f * unit(random) * unit(random);
            const SDL_FRect to{-60.0f + 420.0f * unit(random), -50.0f + 320.0f * unit(random), 37.0f * scale,
                               23.0f * scale};
            const SDL_FPoint centre{to.w * unit(random), to.h * unit(random)};
            if (i % 50 == 0) {
                const SDL_Rect clip{static_cast<int>(WIDTH * unit(random)) / 2,
                                    static_cast<int>(HEIGHT * unit(random)) / 2, WIDTH / 2, HEIGHT / 2};
                SDL_RenderSetClipRect(surface.Renderer(), i % 100 == 0 ? &clip : nullptr);
            }
            SDL_Texture* texture = i % 7 == 0 ? tinted : i % 11 == 0 ? opaque : picture;
            surface.CopyTurned(texture, {0, 0, 37, 23}, to, degrees, centre, i % 2 == 0, i % 5 == 0, i % 13 != 0);
        }
        std::vector<std::uint32_t> pixels = PixelsOf(surface);
        for (SDL_Texture* texture : {picture, tinted, opaque}) SDL_DestroyTexture(texture);
        return pixels;
    };
    const std::vector<std::uint32_t> four = frame(true), one = frame(false);
    ASSERT_EQ(four.size(), one.size());
    const std::uint32_t fill =
        0xff000000u | (std::uint32_t{Byte(0.1f)} << 16) | (std::uint32_t{Byte(0.3f)} << 8) | std::uint32_t{Byte(0.5f)};
    int wrong = 0, background = 0;
    for (std::size_t i = 0; i < four.size(); ++i) {
        wrong += four[i] != one[i];
        background += one[i] == fill;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_LT(background, WIDTH * HEIGHT / 4) << "the copies cover most of the surface";
}
