#include "engine/render/draw/FrameDrawer.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>
#include <tuple>

namespace Engine {

namespace {

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

// A stable colour for a name: a hue from its hash, kept mid-bright so a label reads on it.
Color NameColor(const std::string& name)
{
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    // Mixed once more: names that differ in their last letter only ("Layer1", "Layer2")
    // would otherwise take turns between two hues.
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    const float hue = static_cast<float>(h % 360u) / 60.0f;
    const float x = 1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f);
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
    case 0: r = 1, g = x; break;
    case 1: r = x, g = 1; break;
    case 2: g = 1, b = x; break;
    case 3: g = x, b = 1; break;
    case 4: r = x, b = 1; break;
    default: r = 1, b = x; break;
    }
    return {0.25f + 0.45f * r, 0.25f + 0.45f * g, 0.25f + 0.45f * b, 1.0f};
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// One styled run of a rich text.
struct Span {
    std::string text;
    Color color;
    int size = 0;
    bool bold = false;
    bool italic = false;
};

std::optional<Color> ParseTagColor(std::string value)
{
    static const std::map<std::string, Color, std::less<>> named = {
        {"red", {1, 0, 0, 1}},        {"green", {0, 0.5f, 0, 1}},      {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},         {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
    };
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) value = value.substr(1);
    if (!value.empty() && (value.back() == '"' || value.back() == '\'')) value.pop_back();
    if (auto it = named.find(value); it != named.end()) return it->second;
    if (value.size() != 7 && value.size() != 9) return std::nullopt;
    if (value[0] != '#') return std::nullopt;
    unsigned parts[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i + 1 < value.size() / 2 + 1 && 1 + 2 * i + 1 < value.size(); ++i) {
        char* end = nullptr;
        const std::string hex = value.substr(1 + 2 * i, 2);
        parts[i] = static_cast<unsigned>(std::strtoul(hex.c_str(), &end, 16));
        if (!end || *end != '\0') return std::nullopt;
    }
    return Color{static_cast<float>(parts[0]) / 255.0f, static_cast<float>(parts[1]) / 255.0f,
                 static_cast<float>(parts[2]) / 255.0f, static_cast<float>(parts[3]) / 255.0f};
}

// Splits a text into styled runs. Unknown or malformed tags show as they are written, as a
// "<" without a closing ">" does.
std::vector<Span> ParseRichText(const std::string& text, bool rich, Color color, int size)
{
    std::vector<Span> spans;
    struct Style {
        Color color;
        int size;
        bool bold;
        bool italic;
    };
    std::vector<Style> colors{{color, size, false, false}};
    Style style = colors.back();
    std::vector<Color> colorStack;
    std::vector<int> sizeStack;
    int bold = 0, italic = 0;
    std::string run;
    auto flush = [&] {
        if (!run.empty()) spans.push_back({run, style.color, style.size, bold > 0, italic > 0});
        run.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (rich && text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string::npos) {
                const std::string tag = text.substr(i + 1, close - i - 1);
                const std::size_t eq = tag.find('=');
                const std::string name = tag.substr(0, eq);
                const std::string value = eq == std::string::npos ? "" : tag.substr(eq + 1);
                bool known = true;
                flush();
                if (name == "b")
                    ++bold;
                else if (name == "/b")
                    bold = std::max(0, bold - 1);
                else if (name == "i")
                    ++italic;
                else if (name == "/i")
                    italic = std::max(0, italic - 1);
                else if (name == "color") {
                    if (auto c = ParseTagColor(value)) {
                        colorStack.push_back(style.color);
                        style.color = Color{c->r, c->g, c->b, c->a * color.a};
                    }
                } else if (name == "/color") {
                    if (!colorStack.empty()) style.color = colorStack.back(), colorStack.pop_back();
                } else if (name == "size") {
                    const long v = std::strtol(value.c_str(), nullptr, 10);
                    sizeStack.push_back(style.size);
                    style.size = static_cast<int>(std::clamp<long>(v, 1, 400));
                } else if (name == "/size") {
                    if (!sizeStack.empty()) style.size = sizeStack.back(), sizeStack.pop_back();
                } else if (name != "u" && name != "/u" && name != "s" && name != "/s") {
                    known = false;
                }
                if (known) {
                    i = close;
                    continue;
                }
            }
        }
        if (text[i] == '\n') {
            flush();
            spans.push_back({"\n", style.color, style.size, false, false});
            continue;
        }
        run += text[i];
    }
    flush();
    return spans;
}

// The rows of a 32-bit RGBA surface, without its padding.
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

// Writes a 32-bit surface as a PNG file.
Result<void> SaveSurface(SDL_Surface& s, const std::string& path)
{
    if (IMG_SavePNG(&s, path.c_str()) != 0) return MakeError("cannot write '" + path + "': " + IMG_GetError());
    return {};
}

// The format frames are drawn in, and sprites' textures kept in: four bytes b, g, r, a (the
// alpha the fourth byte as in r, g, b, a).
constexpr Uint32 FRAME_FORMAT = SDL_PIXELFORMAT_ARGB8888;

// Two channels at once, in the low bytes of a pixel's two halves, each (up to 255 x 255)
// divided by 255, rounded down: x / 255 is (x + 1 + x / 256) / 256 in that range.
inline std::uint32_t Div255Pairs(std::uint32_t pairs)
{
    return ((pairs + 0x00010001u + ((pairs >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// The rest of what is below a source of alpha `sa`: each of its channels weighted by 255 - sa.
inline std::uint32_t Below(std::uint32_t below, std::uint32_t sa)
{
    const std::uint32_t rest = 255 - sa;
    return Div255Pairs((below & 0x00ff00ffu) * rest) | (Div255Pairs(((below >> 8) & 0x00ff00ffu) * rest) << 8);
}

// Pixels of the frame's format (a, r, g, b from the high byte down) over others, as the
// renderer blends a scaled copy: each colour of the source weighted by its alpha, plus the
// rest of what is below.
inline std::uint32_t Over(std::uint32_t sa, std::uint32_t sr, std::uint32_t sg, std::uint32_t sb, std::uint32_t below)
{
    const std::uint32_t rb = Div255Pairs(((sr << 16) | sb) * sa);
    const std::uint32_t ag = Div255Pairs(sg * sa) | (sa << 16);
    return (rb | (ag << 8)) + Below(below, sa);
}

// One pixel of the frame's format over another.
inline void BlendPixel(std::uint32_t& onto, std::uint32_t s)
{
    const std::uint32_t sa = s >> 24;
    if (sa == 255) {
        onto = s;
    } else if (sa != 0) {
        onto = Over(sa, (s >> 16) & 0xff, (s >> 8) & 0xff, s & 0xff, onto);
    }
}

void BlendRow(std::uint32_t* onto, const std::uint32_t* from, int count)
{
    const auto blend = [&](int x) { BlendPixel(onto[x], from[x]); };
    // Eight at a time, copied where all eight are opaque.
    constexpr int RUN = 8;
    int x = 0;
    for (; x + RUN <= count; x += RUN) {
        std::uint32_t all = from[x];
        for (int i = 1; i < RUN; ++i) all &= from[x + i];
        if ((all >> 24) == 255) {
            std::memcpy(onto + x, from + x, RUN * 4);
        } else {
            for (int i = x; i < x + RUN; ++i) blend(i);
        }
    }
    for (; x < count; ++x) blend(x);
}

// The row tinted by (r, g, b, a) first, each channel scaled by its tint.
void TintRow(std::uint32_t* onto, const std::uint32_t* from, int count, std::uint32_t r, std::uint32_t g,
             std::uint32_t b, std::uint32_t a, bool blends)
{
    for (int x = 0; x < count; ++x) {
        const std::uint32_t s = from[x];
        const std::uint32_t sa = (s >> 24) * a / 255;
        const std::uint32_t sr = ((s >> 16) & 0xff) * r / 255;
        const std::uint32_t sg = ((s >> 8) & 0xff) * g / 255;
        const std::uint32_t sb = (s & 0xff) * b / 255;
        if (!blends || sa == 255) {
            onto[x] = (sa << 24) | (sr << 16) | (sg << 8) | sb;
        } else if (sa != 0) {
            onto[x] = Over(sa, sr, sg, sb, onto[x]);
        }
    }
}

// Widens `span` (first and last column) to the see-through pixels of a row of the frame's format.
inline void NoteSeeThrough(const std::uint32_t* row, int count, std::pair<int, int>& span)
{
    for (int x = 0; x < count; ++x) {
        if ((row[x] >> 24) != 255) {
            span.first = std::min(span.first, x);
            span.second = x;
        }
    }
}

enum class ItemKind { Sprite, WorldText, Line, Particles, Image, Text, Box };

struct Item {
    ItemKind kind;
    const Component* component;
    int layer = 0;
    int order = 0;
    int canvasSeq = 0;
    std::size_t seq = 0;
    std::optional<SDL_Rect> clip;
};

} // namespace

struct FrameDrawer::Impl {
    SceneManager& scenes;
    RenderSystem& render;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::map<std::pair<int, bool>, TTF_Font*> fonts;
    bool ttf = false;
    // Pictures of words by (text, size, bold, italic): white, tinted when drawn. Only their
    // inked part is copied: the rest of a line's height and of the glyphs' advance is clear.
    struct WordPicture {
        SDL_Texture* texture = nullptr;
        std::uint64_t used = 0;
        SDL_Rect inked{};
    };
    std::map<std::tuple<std::string, int, bool, bool>, WordPicture> texts;
    // Texts laid out in their boxes, by what decides the layout (the text, its colour, size,
    // scale, alignment and box): the pictures of their words, where and in which colour.
    struct PlacedWord {
        WordPicture* word;
        SDL_Rect at; // from the box's top left
        Color color;
    };
    struct Layout {
        std::vector<PlacedWord> words;
        std::uint64_t used = 0;
    };
    std::unordered_map<std::string, Layout> layouts;
    // Placeholder labels by (name, tile width, tile height): the largest size that fits.
    struct Label {
        WordPicture* word = nullptr;
        std::uint64_t used = 0;
    };
    std::unordered_map<std::string, Label> labels;
    std::string key; // scratch for the keys above
    // False while a frame is drawn that is not followed by others: the pictures of each item's
    // texts go as soon as it is drawn.
    bool keepTexts = true;
    // Decoded sprite images by the image they came from: each decoded the first time a
    // sprite of it is drawn, and freed once the asset that owned the image is gone. An
    // image that does not decode keeps an entry without a texture (logged once) and its
    // sprites draw as tiles.
    struct Picture {
        std::weak_ptr<const SpriteImage> image;
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        // Per row, the first and last column with see-through pixels (first > last: none).
        std::vector<std::pair<int, int>> seeThrough{};

        // True when no pixel of `r` (inside the picture) lets what is below show.
        bool OpaqueIn(const SDL_Rect& r) const
        {
            const int y1 = std::min(r.y + r.h, static_cast<int>(seeThrough.size()));
            for (int y = std::max(0, r.y); y < y1; ++y) {
                const auto [first, last] = seeThrough[static_cast<std::size_t>(y)];
                if (first <= last && first < r.x + r.w && last >= r.x) return false;
            }
            return true;
        }
    };
    std::unordered_map<const SpriteImage*, Picture> pictures;
    // Parts of pictures drawn scaled and blended (or tinted) again and again at one size, as
    // the reels' symbols are, kept at that size: the software renderer blends a scaled copy
    // through its slowest path, pixel by pixel, and a copy at its own size through a fast one.
    // A copy is kept the second time it is drawn; one drawn in a single frame only (a sprite
    // that grows) is forgotten after that frame.
    struct ScaledKey {
        const SDL_Texture* texture;
        SDL_Rect from;
        int width;
        int height;
        bool operator==(const ScaledKey& other) const
        {
            return texture == other.texture && from.x == other.from.x && from.y == other.from.y &&
                   from.w == other.from.w && from.h == other.from.h && width == other.width && height == other.height;
        }
    };
    struct ScaledKeyHash {
        std::size_t operator()(const ScaledKey& k) const
        {
            std::size_t h = std::hash<const void*>{}(k.texture);
            for (int v : {k.from.x, k.from.y, k.from.w, k.from.h, k.width, k.height})
                h = (h ^ static_cast<std::size_t>(static_cast<unsigned>(v))) * 1099511628211u;
            return h;
        }
    };
    struct ScaledCopy {
        std::vector<std::uint32_t> pixels{}; // rows of `width` pixels in the frame's format
        // Per row, the first and last column with see-through pixels (first > last: none).
        std::vector<std::pair<int, int>> seeThrough{};
        int width = 0;
        std::uint64_t used = 0;
        bool kept = false;
    };
    std::unordered_map<ScaledKey, ScaledCopy, ScaledKeyHash> scaled;
    // No copy larger than this is kept (pixels).
    static constexpr std::int64_t MAX_SCALED_PIXELS = 2048 * 2048;
    std::vector<int> scaledColumns;       // scratch
    std::vector<std::uint32_t> turnedRow; // scratch
    // Frames drawn; what no frame has used for SWEEP_FRAMES goes, so that changing texts (a
    // clock, running counters) do not pile up.
    std::uint64_t frame = 0;
    static constexpr std::uint64_t SWEEP_FRAMES = 120;
    bool picturesWent = false; // in the frame being drawn
    int width = 0;
    int height = 0;

    Impl(SceneManager& s, RenderSystem& r) : scenes(s), render(r) {}
    ~Impl()
    {
        ForgetTexts();
        ForgetPictures();
        for (auto& [name, font] : fonts) TTF_CloseFont(font);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (ttf) TTF_Quit();
    }

    Result<void> Prepare()
    {
        if (!ttf) {
            if (TTF_Init() != 0) return MakeError(std::string("cannot start the font library: ") + TTF_GetError());
            ttf = true;
        }
        const Vector2 screen = render.ScreenSize();
        const int w = std::max(1, static_cast<int>(std::lround(screen.x)));
        const int h = std::max(1, static_cast<int>(std::lround(screen.y)));
        if (surface && w == width && h == height) return {};
        DropSurface();
        // The software renderer's fast blitters draw onto this format; Pixels() turns it into
        // bytes in r, g, b, a order.
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, FRAME_FORMAT);
        if (!surface) return MakeError(std::string("cannot make a drawing surface: ") + SDL_GetError());
        renderer = SDL_CreateSoftwareRenderer(surface);
        if (!renderer) return MakeError(std::string("cannot draw on the surface: ") + SDL_GetError());
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        width = w;
        height = h;
        return {};
    }

    // The surface and its renderer go, and with them the pictures and textures made for it.
    void DropSurface()
    {
        ForgetTexts();
        ForgetPictures();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        renderer = nullptr;
        surface = nullptr;
        width = 0;
        height = 0;
    }

    TTF_Font* Font(int size, bool bold)
    {
        size = std::clamp(size, 1, 400);
        auto fontKey = std::make_pair(size, bold);
        if (auto it = fonts.find(fontKey); it != fonts.end()) return it->second;
        TTF_Font* font = TTF_OpenFont(bold ? DEFAULT_BOLD_FONT_FILE : DEFAULT_FONT_FILE, size);
        if (!font) {
            Log::Error("cannot open the font: {}", TTF_GetError());
        } else {
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        }
        fonts[fontKey] = font;
        return font;
    }

    void ForgetTexts()
    {
        layouts.clear();
        labels.clear();
        for (auto& [word, picture] : texts) {
            if (picture.texture) SDL_DestroyTexture(picture.texture);
        }
        texts.clear();
    }

    void ForgetPictures()
    {
        for (auto& [image, picture] : pictures) {
            if (picture.texture) SDL_DestroyTexture(picture.texture);
        }
        pictures.clear();
        scaled.clear();
    }

    // Frees a picture's texture and the scaled copies made of it.
    void DropPicture(Picture& picture)
    {
        if (!picture.texture) return;
        std::erase_if(scaled, [&](const auto& entry) { return entry.first.texture == picture.texture; });
        SDL_DestroyTexture(picture.texture);
        picture.texture = nullptr;
    }

    // Frees the textures of images whose assets are gone (their bundle was unloaded).
    void ReleaseGonePictures()
    {
        for (auto it = pictures.begin(); it != pictures.end();) {
            if (it->second.image.expired()) {
                picturesWent = true;
                DropPicture(it->second);
                it = pictures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The decoded picture a sprite is drawn from; nullptr when it has no image or its image
    // does not decode.
    const Picture* PictureOf(const Sprite& sprite)
    {
        const std::shared_ptr<const SpriteImage> image = sprite.Picture();
        if (!image) return nullptr;
        auto it = pictures.find(image.get());
        if (it != pictures.end() && it->second.image.expired()) {
            // A new image where a freed one was.
            DropPicture(it->second);
            pictures.erase(it);
            it = pictures.end();
        }
        if (it == pictures.end()) it = pictures.emplace(image.get(), Decode(image)).first;
        return it->second.texture ? &it->second : nullptr;
    }

    Picture Decode(const std::shared_ptr<const SpriteImage>& image)
    {
        Picture picture{image};
        const std::vector<std::uint8_t>& bytes = image->bytes;
        if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
            Log::Error("cannot draw the picture of '{}': it has no image bytes", image->name);
            return picture;
        }
        SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!loaded) {
            Log::Error("cannot decode the picture of '{}': {}", image->name, IMG_GetError());
            return picture;
        }
        picture.width = loaded->w;
        picture.height = loaded->h;
        picture.seeThrough.assign(static_cast<std::size_t>(loaded->h), {loaded->w, -1});
        // In the frame's own format, so that copies take the software renderer's fast paths;
        // streaming, so that its pixels can be read back to make scaled copies.
        picture.texture = SDL_CreateTexture(renderer, FRAME_FORMAT, SDL_TEXTUREACCESS_STREAMING, loaded->w, loaded->h);
        if (picture.texture) SDL_SetTextureScaleMode(picture.texture, SDL_ScaleModeNearest);
        const bool filled = picture.texture && Fill(*picture.texture, picture, *loaded);
        SDL_FreeSurface(loaded);
        if (picture.texture && !filled) {
            SDL_DestroyTexture(picture.texture);
            picture.texture = nullptr;
        }
        if (!picture.texture) Log::Error("cannot keep the picture of '{}': {}", image->name, SDL_GetError());
        return picture;
    }

    // Rows of the frame's format at a time that a picture is converted in.
    static constexpr int FILL_ROWS = 32;

    // Puts the decoded image into the texture in the frame's format, noting its see-through
    // pixels. A picture of colours by index or with a colour key is converted whole; any other
    // a few rows at a time, so that no second copy as large as the picture is made.
    bool Fill(SDL_Texture& texture, Picture& picture, SDL_Surface& loaded)
    {
        const auto note = [&picture](const std::uint8_t* pixels, int pitch, int top, int rows, int w) {
            for (int y = 0; y < rows; ++y) {
                const auto* row =
                    reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch);
                NoteSeeThrough(row, w, picture.seeThrough[static_cast<std::size_t>(top + y)]);
            }
        };
        if (SDL_ISPIXELFORMAT_INDEXED(loaded.format->format) || SDL_HasColorKey(&loaded) ||
            SDL_HasSurfaceRLE(&loaded)) {
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(&loaded, FRAME_FORMAT, 0);
            if (!rgba) return false;
            note(static_cast<const std::uint8_t*>(rgba->pixels), rgba->pitch, 0, rgba->h, rgba->w);
            const bool updated = SDL_UpdateTexture(&texture, nullptr, rgba->pixels, rgba->pitch) == 0;
            SDL_FreeSurface(rgba);
            return updated;
        }
        const int pitch = loaded.w * 4;
        std::vector<std::uint8_t> band(static_cast<std::size_t>(pitch) *
                                       static_cast<std::size_t>(std::min(FILL_ROWS, loaded.h)));
        if (SDL_MUSTLOCK(&loaded) && SDL_LockSurface(&loaded) != 0) return false;
        bool ok = true;
        for (int top = 0; ok && top < loaded.h; top += FILL_ROWS) {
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
        if (SDL_MUSTLOCK(&loaded)) SDL_UnlockSurface(&loaded);
        return ok;
    }

    // The sprite's rectangle of its picture (the whole picture without one), inside it.
    static SDL_Rect SourceRect(const Sprite& sprite, const Picture& picture)
    {
        const SDL_Rect whole{0, 0, picture.width, picture.height};
        const std::optional<PixelRect>& rect = sprite.ImageRect();
        if (!rect) return whole;
        const SDL_Rect wanted{rect->x, rect->y, rect->width, rect->height};
        SDL_Rect inside{};
        if (!SDL_IntersectRect(&wanted, &whole, &inside)) return whole;
        return inside;
    }

    // Drops the layouts, labels, word pictures and scaled copies that no frame has used for a
    // while, and the scaled copies seen in one frame only. When a bundle's pictures went in
    // this frame (a game closed), so do the texts that this frame did not show, instead of
    // staying while the next game plays.
    void Sweep()
    {
        std::erase_if(scaled, [&](const auto& entry) { return !entry.second.kept && entry.second.used != frame; });
        const std::uint64_t drawn = frame++;
        const bool closed = std::exchange(picturesWent, false);
        if (!closed && frame % SWEEP_FRAMES != 0) return;
        const auto stale = [&](std::uint64_t used) { return closed ? used != drawn : used + SWEEP_FRAMES < frame; };
        std::erase_if(scaled, [&](const auto& entry) { return stale(entry.second.used); });
        std::erase_if(layouts, [&](const auto& entry) { return stale(entry.second.used); });
        std::erase_if(labels, [&](const auto& entry) { return stale(entry.second.used); });
        for (auto it = texts.begin(); it != texts.end();) {
            if (stale(it->second.used)) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }

    WordPicture* TextPicture(const std::string& text, int size, bool bold, bool italic)
    {
        auto wordKey = std::make_tuple(text, size, bold, italic);
        if (auto it = texts.find(wordKey); it != texts.end()) {
            it->second.used = frame;
            return &it->second;
        }
        SDL_Texture* texture = nullptr;
        SDL_Rect inked{};
        if (TTF_Font* font = Font(size, bold)) {
            TTF_SetFontStyle(font, italic ? TTF_STYLE_ITALIC : TTF_STYLE_NORMAL);
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
                texture = SDL_CreateTextureFromSurface(renderer, s);
                inked = Inked(*s);
                SDL_FreeSurface(s);
                if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            }
        }
        WordPicture& picture = texts[wordKey];
        picture = {texture, frame, inked};
        return &picture;
    }

    // The smallest rectangle holding every pixel of a 32-bit surface that is not clear.
    static SDL_Rect Inked(const SDL_Surface& s)
    {
        const std::uint32_t mask = s.format->Amask;
        int x0 = s.w, y0 = s.h, x1 = -1, y1 = -1;
        for (int y = 0; y < s.h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s.pixels) +
                                                                     static_cast<std::ptrdiff_t>(y) * s.pitch);
            for (int x = 0; x < s.w; ++x) {
                if ((row[x] & mask) == 0) continue;
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = y;
            }
        }
        if (x1 < 0) return {};
        return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }

    int TextWidth(const std::string& text, int size, bool bold, bool italic)
    {
        TTF_Font* font = Font(size, bold);
        if (!font) return 0;
        TTF_SetFontStyle(font, italic ? TTF_STYLE_ITALIC : TTF_STYLE_NORMAL);
        int w = 0, h = 0;
        TTF_SizeUTF8(font, text.c_str(), &w, &h);
        return w;
    }

    // Screen rectangle (origin bottom left) to surface pixels (origin top left).
    SDL_Rect ToPixels(const Rect& r) const
    {
        const int x0 = static_cast<int>(std::lround(r.x));
        const int x1 = static_cast<int>(std::lround(r.x + r.width));
        const int y0 = static_cast<int>(std::lround(static_cast<float>(height) - (r.y + r.height)));
        const int y1 = static_cast<int>(std::lround(static_cast<float>(height) - r.y));
        return {x0, y0, x1 - x0, y1 - y0};
    }

    void SetColor(Color c) { SDL_SetRenderDrawColor(renderer, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)); }

    void FillRect(const SDL_Rect& r, Color c)
    {
        if (c.a <= 0.0f || r.w <= 0 || r.h <= 0) return;
        if (Byte(c.a) == 255) {
            FillOpaque(r, c);
            return;
        }
        FillBlended(r, c);
    }

    // Row `y` of the frame's surface.
    std::uint32_t* SurfaceRow(int y) const
    {
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                static_cast<std::ptrdiff_t>(y) * surface->pitch);
    }

    // The pixels a drawing may change now: the surface's, inside the clip (empty when they meet
    // nowhere).
    SDL_Rect DrawableArea() const
    {
        SDL_Rect area{0, 0, width, height};
        if (SDL_RenderIsClipEnabled(renderer)) {
            SDL_Rect clip{};
            SDL_RenderGetClipRect(renderer, &clip);
            if (!SDL_IntersectRect(&area, &clip, &area)) return {};
        }
        return area;
    }

    // A see-through fill over what is below, inside the clip, blended as the renderer blends.
    void FillBlended(const SDL_Rect& r, Color c)
    {
        const SDL_Rect area = DrawableArea();
        if (area.w <= 0 || area.h <= 0) return;
        SDL_Rect fill{};
        if (!SDL_IntersectRect(&r, &area, &fill)) return;
        SDL_RenderFlush(renderer);
        // Each colour weighted by its alpha, plus the rest of what is below.
        const std::uint32_t sa = Byte(c.a);
        const std::uint32_t top = Over(sa, Byte(c.r), Byte(c.g), Byte(c.b), 0);
        for (int y = fill.y; y < fill.y + fill.h; ++y) {
            std::uint32_t* row = SurfaceRow(y) + fill.x;
            for (int x = 0; x < fill.w; ++x) row[x] = top + Below(row[x], sa);
        }
    }

    // An opaque fill covers what is below: its pixels are written straight into the surface
    // (after what is queued before it), inside the clip, and only where no opaque fill of a
    // later item will cover them again.
    void FillOpaque(const SDL_Rect& r, Color c)
    {
        const SDL_Rect area = DrawableArea();
        SDL_Rect fill{};
        if (area.w <= 0 || area.h <= 0 || !SDL_IntersectRect(&r, &area, &fill)) return;
        SDL_RenderFlush(renderer);
        const std::uint32_t pixel = SDL_MapRGBA(surface->format, Byte(c.r), Byte(c.g), Byte(c.b), 255);
        covering.clear();
        for (const auto& [index, cover] : opaqueFills) {
            SDL_Rect part{};
            if (index > drawingItem && SDL_IntersectRect(&cover, &fill, &part)) covering.push_back(part);
        }
        if (covering.empty()) {
            for (int y = fill.y; y < fill.y + fill.h; ++y) std::fill_n(SurfaceRow(y) + fill.x, fill.w, pixel);
            return;
        }
        // Bands of rows between the covering fills' edges; in each, the gaps between them.
        edges.assign({fill.y, fill.y + fill.h});
        for (const SDL_Rect& cover : covering) edges.insert(edges.end(), {cover.y, cover.y + cover.h});
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        for (std::size_t band = 0; band + 1 < edges.size(); ++band) {
            const int y0 = edges[band], y1 = edges[band + 1];
            spans.clear();
            for (const SDL_Rect& cover : covering) {
                if (cover.y <= y0 && cover.y + cover.h >= y1) spans.emplace_back(cover.x, cover.x + cover.w);
            }
            std::sort(spans.begin(), spans.end());
            int x = fill.x;
            auto gap = [&](int to) {
                if (to > x) {
                    for (int y = y0; y < y1; ++y) std::fill_n(SurfaceRow(y) + x, to - x, pixel);
                }
            };
            for (const auto& [from, to] : spans) {
                gap(from);
                x = std::max(x, to);
            }
            gap(fill.x + fill.w);
        }
    }

    // The opaque fills of this frame's images by their place in the drawing order, the item
    // being drawn, and scratch for FillOpaque.
    std::vector<std::pair<std::ptrdiff_t, SDL_Rect>> opaqueFills;
    std::ptrdiff_t drawingItem = -1;
    std::vector<SDL_Rect> covering;
    std::vector<int> edges;
    std::vector<std::pair<int, int>> spans;

    // A placeholder tile: the name's colour tinted by `tint`, a darker edge and the name.
    void Tile(const SDL_Rect& r, const std::string& name, Color tint, bool label)
    {
        if (tint.a <= 0.0f || r.w <= 0 || r.h <= 0) return;
        const Color base = Multiply(NameColor(name), tint);
        FillRect(r, base);
        if (r.w >= 6 && r.h >= 6) {
            SetColor({base.r * 0.5f, base.g * 0.5f, base.b * 0.5f, base.a});
            SDL_RenderDrawRect(renderer, &r);
        }
        if (!label || r.w < 24 || r.h < 12) return;
        key.assign(name);
        AppendKey(r.w);
        AppendKey(r.h);
        Label& cached = labels[key];
        if (!cached.word) {
            int size = std::clamp(r.h / 4, 9, 22);
            while (size > 8 && TextWidth(name, size, false, false) > r.w - 4) --size;
            cached.word = TextPicture(name, size, false, false);
        }
        cached.used = frame;
        cached.word->used = frame;
        SDL_Texture* picture = cached.word->texture;
        if (!picture) return;
        int tw = 0, th = 0;
        SDL_QueryTexture(picture, nullptr, nullptr, &tw, &th);
        SDL_SetTextureColorMod(picture, 255, 255, 255);
        SDL_SetTextureAlphaMod(picture, Byte(tint.a));
        CopyInked(*cached.word, r.x + (r.w - tw) / 2, r.y + (r.h - th) / 2);
    }

    template <class T>
    void AppendKey(const T& value)
    {
        key.append(reinterpret_cast<const char*>(&value), sizeof value);
    }

    // A text drawn in `box` (pixels), laid out once for as long as frames show it the same.
    void DrawText(const SDL_Rect& box, const std::string& text, bool rich, Color color, int size, float scale,
                  const std::string& alignment, float alpha)
    {
        key.assign(text);
        key.push_back('\0');
        key.append(alignment);
        AppendKey(rich);
        for (float channel : {color.r, color.g, color.b}) AppendKey(Byte(channel));
        AppendKey(size);
        AppendKey(scale);
        AppendKey(box.w);
        AppendKey(box.h);
        auto it = layouts.find(key);
        if (it == layouts.end()) {
            std::vector<Span> parsed = ParseRichText(text, rich, color, size);
            if (scale != 1.0f) {
                for (Span& s : parsed) {
                    if (s.size != size)
                        s.size = std::max(1, static_cast<int>(std::lround(static_cast<float>(s.size) * scale)));
                }
            }
            it = layouts.emplace(key, LayOut(box, parsed, alignment)).first;
        }
        Layout& layout = it->second;
        layout.used = frame;
        for (const PlacedWord& placed : layout.words) {
            placed.word->used = frame;
            SDL_Texture* picture = placed.word->texture;
            if (!picture) continue;
            SDL_SetTextureColorMod(picture, Byte(placed.color.r), Byte(placed.color.g), Byte(placed.color.b));
            SDL_SetTextureAlphaMod(picture, Byte(placed.color.a * alpha));
            CopyInked(*placed.word, box.x + placed.at.x, box.y + placed.at.y);
        }
    }

    // The inked part of a word's picture, the picture's top left at (x, y).
    void CopyInked(const WordPicture& word, int x, int y)
    {
        if (word.inked.w <= 0 || word.inked.h <= 0) return;
        const SDL_Rect at{x + word.inked.x, y + word.inked.y, word.inked.w, word.inked.h};
        SDL_RenderCopy(renderer, word.texture, &word.inked, &at);
    }

    // Lays a text out in a box of `box`'s size: words wrap at its width, lines stack from the
    // alignment's edge.
    Layout LayOut(const SDL_Rect& box, const std::vector<Span>& styled, const std::string& alignment)
    {
        Layout layout;
        struct Word {
            std::string text;
            const Span* span;
            int width;
        };
        struct Line {
            std::vector<Word> words;
            int width = 0;
            int height = 0;
        };
        std::vector<Line> lines(1);
        for (const Span& span : styled) {
            TTF_Font* font = Font(span.size, span.bold);
            const int lineHeight = font ? TTF_FontLineSkip(font) : span.size;
            if (span.text == "\n") {
                lines.back().height = std::max(lines.back().height, lineHeight);
                lines.emplace_back();
                continue;
            }
            // Words keep their trailing blank so that runs join as written.
            std::size_t start = 0;
            while (start < span.text.size()) {
                std::size_t end = span.text.find(' ', start);
                end = end == std::string::npos ? span.text.size() : end + 1;
                Word word{span.text.substr(start, end - start), &span, 0};
                word.width = TextWidth(word.text, span.size, span.bold, span.italic);
                Line& line = lines.back();
                std::string trimmed = word.text;
                while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
                const int fit = TextWidth(trimmed, span.size, span.bold, span.italic);
                if (!line.words.empty() && line.width + fit > box.w) {
                    lines.emplace_back();
                }
                lines.back().words.push_back(word);
                lines.back().width += word.width;
                lines.back().height = std::max(lines.back().height, lineHeight);
                start = end;
            }
        }
        int total = 0;
        for (const Line& line : lines) total += line.height;
        const bool upper = alignment.rfind("Upper", 0) == 0;
        const bool lower = alignment.rfind("Lower", 0) == 0;
        const bool left = alignment.find("Left") != std::string::npos;
        const bool right = alignment.find("Right") != std::string::npos;
        int y = upper ? 0 : lower ? box.h - total : (box.h - total) / 2;
        for (const Line& line : lines) {
            int lineWidth = line.width;
            if (!line.words.empty()) {
                const Word& last = line.words.back();
                std::string trimmed = last.text;
                while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
                lineWidth -= last.width - TextWidth(trimmed, last.span->size, last.span->bold, last.span->italic);
            }
            int x = left ? 0 : right ? box.w - lineWidth : (box.w - lineWidth) / 2;
            for (const Word& word : line.words) {
                const Span& s = *word.span;
                WordPicture* picture = TextPicture(word.text, s.size, s.bold, s.italic);
                if (picture->texture) {
                    int tw = 0, th = 0;
                    SDL_QueryTexture(picture->texture, nullptr, nullptr, &tw, &th);
                    TTF_Font* font = Font(s.size, s.bold);
                    const int ascentGap = font ? line.height - TTF_FontLineSkip(font) : 0;
                    layout.words.push_back({picture, SDL_Rect{x, y + ascentGap, tw, th}, s.color});
                }
                x += word.width;
            }
            y += line.height;
        }
        return layout;
    }

    void DrawImage(const Image& image)
    {
        const RectTransform* rt = image.GetRectTransform();
        if (!rt) return;
        SDL_Rect r = ToPixels(rt->WorldRect());
        Color color = image.color;
        color.a = image.EffectiveAlpha();
        const SpritePtr sprite = image.ActiveSprite();
        if (const Picture* picture = sprite ? PictureOf(*sprite) : nullptr) {
            DrawPicture(image, *sprite, *picture, r, color);
            return;
        }
        if (image.type == ImageType::Filled && image.FillAmount() < 1.0f) {
            const float amount = image.FillAmount();
            if (image.fillMethod == FillMethod::Vertical) {
                const int h = static_cast<int>(std::lround(static_cast<float>(r.h) * amount));
                if (image.fillOrigin == 0) r.y += r.h - h; // from the bottom
                r.h = h;
            } else if (image.fillMethod == FillMethod::Horizontal) {
                const int w = static_cast<int>(std::lround(static_cast<float>(r.w) * amount));
                if (image.fillOrigin == 1) r.x += r.w - w; // from the right
                r.w = w;
            } else {
                RadialFill(r, Multiply(NameColor(sprite ? sprite->Name() : image.GetSceneObject().Name()), color),
                           amount, image.fillClockwise);
                return;
            }
        }
        // A label only where the object shows no text of its own.
        const bool label = image.GetSceneObject().GetComponentInChildren<Text>() == nullptr;
        Tile(r, sprite ? sprite->Name() : image.GetSceneObject().Name(), color, label);
    }

    // Sets how the next copies of `texture` are tinted and blended: an opaque picture drawn
    // opaque replaces what is below.
    void Tint(SDL_Texture* texture, Color tint, bool opaque)
    {
        SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
        SDL_SetTextureAlphaMod(texture, Byte(tint.a));
        SDL_SetTextureBlendMode(texture, opaque && Byte(tint.a) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }

    // Copies `from` of the texture onto `to`, cut to the part inside the clip and the
    // surface first: the software renderer scales a copy that reaches past the surface's
    // edge through a picture of its whole size.
    void Copy(SDL_Texture* texture, const SDL_Rect& from, const SDL_FRect& to)
    {
        if (to.w <= 0.0f || to.h <= 0.0f || from.w <= 0 || from.h <= 0) return;
        const SDL_Rect area = DrawableArea();
        if (area.w <= 0 || area.h <= 0) return;
        const float x0 = std::max(to.x, static_cast<float>(area.x)), y0 = std::max(to.y, static_cast<float>(area.y));
        const float x1 = std::min(to.x + to.w, static_cast<float>(area.x + area.w));
        const float y1 = std::min(to.y + to.h, static_cast<float>(area.y + area.h));
        if (x1 <= x0 || y1 <= y0) return;
        if (const ScaledCopy* kept = ScaledCopyOf(texture, from, to)) {
            // Placed on the whole pixels the renderer would have scaled it onto (left of the
            // screen's edge, where it would have cut it first, on the pixels further out), and
            // cut at the clip exactly.
            const SDL_Rect at{static_cast<int>(std::floor(to.x)), static_cast<int>(std::floor(to.y)),
                              static_cast<int>(to.w), static_cast<int>(to.h)};
            DrawKept(*kept, at, texture);
            return;
        }
        if (x0 == to.x && y0 == to.y && x1 == to.x + to.w && y1 == to.y + to.h) {
            SDL_RenderCopyF(renderer, texture, &from, &to);
            return;
        }
        const float sx = static_cast<float>(from.w) / to.w, sy = static_cast<float>(from.h) / to.h;
        const int fx0 = from.x + static_cast<int>(std::floor((x0 - to.x) * sx));
        const int fy0 = from.y + static_cast<int>(std::floor((y0 - to.y) * sy));
        const int fx1 = from.x + static_cast<int>(std::ceil((x1 - to.x) * sx));
        const int fy1 = from.y + static_cast<int>(std::ceil((y1 - to.y) * sy));
        // The source cut on whole pixels; the target grows to match it so the scale holds.
        const SDL_Rect part{fx0, fy0, std::max(1, fx1 - fx0), std::max(1, fy1 - fy0)};
        const SDL_FRect onto{to.x + static_cast<float>(fx0 - from.x) / sx, to.y + static_cast<float>(fy0 - from.y) / sy,
                             static_cast<float>(part.w) / sx, static_cast<float>(part.h) / sy};
        SDL_RenderCopyF(renderer, texture, &part, &onto);
    }

    // The kept copy of `from` at the size of `to`; nullptr where the copy is drawn from the
    // picture itself (at its own size or not yet drawn twice).
    const ScaledCopy* ScaledCopyOf(SDL_Texture* texture, const SDL_Rect& from, const SDL_FRect& to)
    {
        // The renderer scales onto the whole pixels the rectangle starts and spans.
        const int w = static_cast<int>(to.w), h = static_cast<int>(to.h);
        if (w <= 0 || h <= 0 || (w == from.w && h == from.h)) return nullptr;
        if (static_cast<std::int64_t>(w) * h > MAX_SCALED_PIXELS) return nullptr;
        // Other blend modes are left to the renderer.
        const Blending blending = BlendingOf(texture);
        if (blending.mode != SDL_BLENDMODE_NONE && blending.mode != SDL_BLENDMODE_BLEND) return nullptr;
        const ScaledKey copyKey{texture, from, w, h};
        auto it = scaled.find(copyKey);
        if (it == scaled.end()) {
            scaled.emplace(copyKey, ScaledCopy{{}, {}, w, frame, false});
            return nullptr;
        }
        ScaledCopy& copy = it->second;
        copy.used = frame;
        if (!copy.kept) {
            copy.kept = true;
            if (!MakeScaledCopy(copy, texture, from, w, h)) copy.pixels.clear();
        }
        return copy.pixels.empty() ? nullptr : &copy;
    }

    // How copies of a texture are tinted and blended.
    struct Blending {
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        Uint8 r = 255, g = 255, b = 255, a = 255;
        bool Tinted() const { return r != 255 || g != 255 || b != 255 || a != 255; }
    };
    static Blending BlendingOf(SDL_Texture* texture)
    {
        Blending blending;
        SDL_GetTextureBlendMode(texture, &blending.mode);
        SDL_GetTextureColorMod(texture, &blending.r, &blending.g, &blending.b);
        SDL_GetTextureAlphaMod(texture, &blending.a);
        return blending;
    }

    // Fills `copy` with `from` of the picture scaled to w x h, each pixel the picture's pixel
    // nearest its centre, as the renderer picks them.
    bool MakeScaledCopy(ScaledCopy& copy, SDL_Texture* texture, const SDL_Rect& from, int w, int h)
    {
        void* locked = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, &from, &locked, &pitch) != 0) {
            Log::Error("cannot read a picture to scale it: {}", SDL_GetError());
            return false;
        }
        const std::uint32_t stepX = (static_cast<std::uint32_t>(from.w) << 16) / static_cast<std::uint32_t>(w);
        const std::uint32_t stepY = (static_cast<std::uint32_t>(from.h) << 16) / static_cast<std::uint32_t>(h);
        scaledColumns.resize(static_cast<std::size_t>(w));
        for (int x = 0; x < w; ++x)
            scaledColumns[static_cast<std::size_t>(x)] =
                static_cast<int>((stepX / 2 + static_cast<std::uint32_t>(x) * stepX) >> 16);
        copy.width = w;
        copy.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        copy.seeThrough.assign(static_cast<std::size_t>(h), {w, -1});
        for (int y = 0; y < h; ++y) {
            const auto sourceRow =
                static_cast<std::ptrdiff_t>((stepY / 2 + static_cast<std::uint32_t>(y) * stepY) >> 16);
            const auto* source =
                reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked) + sourceRow * pitch);
            std::uint32_t* row = copy.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
            for (int x = 0; x < w; ++x) row[x] = source[scaledColumns[static_cast<std::size_t>(x)]];
            NoteSeeThrough(row, w, copy.seeThrough[static_cast<std::size_t>(y)]);
        }
        SDL_UnlockTexture(texture);
        return true;
    }

    // A kept copy at `at`, inside the clip, tinted and blended as `texture` is now: with the
    // renderer's own arithmetic, so that it shows what the scaled copy would have.
    void DrawKept(const ScaledCopy& copy, const SDL_Rect& at, SDL_Texture* texture)
    {
        const SDL_Rect area = DrawableArea();
        if (area.w <= 0 || area.h <= 0) return;
        SDL_Rect part{};
        if (!SDL_IntersectRect(&at, &area, &part)) return;
        const Blending blending = BlendingOf(texture);
        const bool blends = blending.mode != SDL_BLENDMODE_NONE;
        SDL_RenderFlush(renderer);
        for (int y = part.y; y < part.y + part.h; ++y) {
            const std::size_t row = static_cast<std::size_t>(y - at.y);
            const std::uint32_t* from =
                copy.pixels.data() + row * static_cast<std::size_t>(copy.width) + (part.x - at.x);
            std::uint32_t* onto = SurfaceRow(y) + part.x;
            if (blending.Tinted()) {
                TintRow(onto, from, part.w, blending.r, blending.g, blending.b, blending.a, blends);
                continue;
            }
            // Opaque runs are copied; what lies between the row's first and last see-through
            // pixels is blended.
            const auto [first, last] = copy.seeThrough[row];
            const int x0 = std::clamp(first - (part.x - at.x), 0, part.w);
            const int x1 = std::clamp(last + 1 - (part.x - at.x), x0, part.w);
            if (!blends || x0 >= x1) {
                std::memcpy(onto, from, static_cast<std::size_t>(part.w) * 4);
                continue;
            }
            std::memcpy(onto, from, static_cast<std::size_t>(x0) * 4);
            BlendRow(onto + x0, from + x0, x1 - x0);
            std::memcpy(onto + x1, from + x1, static_cast<std::size_t>(part.w - x1) * 4);
        }
    }

    void Copy(SDL_Texture* texture, const SDL_Rect& from, const SDL_Rect& to)
    {
        Copy(texture, from,
             SDL_FRect{static_cast<float>(to.x), static_cast<float>(to.y), static_cast<float>(to.w),
                       static_cast<float>(to.h)});
    }

    // The sprite's picture in `r` as the image's type lays it out.
    void DrawPicture(const Image& image, const Sprite& sprite, const Picture& picture, SDL_Rect r, Color tint)
    {
        if (tint.a <= 0.0f || r.w <= 0 || r.h <= 0) return;
        const SDL_Rect src = SourceRect(sprite, picture);
        Tint(picture.texture, tint, picture.OpaqueIn(src));
        const bool filled = image.type == ImageType::Filled && image.FillAmount() < 1.0f;
        if ((image.type == ImageType::Simple || image.type == ImageType::Filled) && image.preserveAspect) {
            r = FitAspect(r, src);
        }
        const Vector3 scale = image.GetTransform().LossyScale();
        const float unitScale = 100.0f / sprite.PixelsPerUnit();
        if (image.type == ImageType::Sliced && !sprite.Border().IsZero()) {
            DrawSliced(picture, src, sprite.Border(), r,
                       {std::fabs(scale.x) * unitScale, std::fabs(scale.y) * unitScale});
        } else if (image.type == ImageType::Tiled) {
            DrawTiled(picture, src, r, {std::fabs(scale.x) * unitScale, std::fabs(scale.y) * unitScale});
        } else if (filled) {
            DrawFilled(image, picture, src, r, tint);
        } else {
            Copy(picture.texture, src, r);
        }
    }

    // The largest rectangle of the source's aspect centred in `r`.
    static SDL_Rect FitAspect(const SDL_Rect& r, const SDL_Rect& src)
    {
        if (src.w <= 0 || src.h <= 0) return r;
        const double aspect = static_cast<double>(src.w) / src.h;
        SDL_Rect out = r;
        if (static_cast<double>(r.w) / r.h > aspect) {
            out.w = static_cast<int>(std::lround(r.h * aspect));
            out.x = r.x + (r.w - out.w) / 2;
        } else {
            out.h = static_cast<int>(std::lround(r.w / aspect));
            out.y = r.y + (r.h - out.h) / 2;
        }
        return out;
    }

    // Nine parts: the corners keep their size, the edges stretch along themselves and the
    // centre both ways; borders wider than the rectangle shrink to share it.
    void DrawSliced(const Picture& picture, const SDL_Rect& src, const SpriteBorder& border, const SDL_Rect& r,
                    Vector2 scale)
    {
        const auto clampSrc = [](float v, int limit) { return std::clamp(static_cast<int>(std::lround(v)), 0, limit); };
        const int sl = clampSrc(border.left, src.w), sr = clampSrc(border.right, src.w - sl);
        const int sb = clampSrc(border.bottom, src.h), st = clampSrc(border.top, src.h - sb);
        float dl = static_cast<float>(sl) * scale.x, dr = static_cast<float>(sr) * scale.x;
        float dt = static_cast<float>(st) * scale.y, db = static_cast<float>(sb) * scale.y;
        if (dl + dr > static_cast<float>(r.w) && dl + dr > 0.0f) {
            const float k = static_cast<float>(r.w) / (dl + dr);
            dl *= k, dr *= k;
        }
        if (dt + db > static_cast<float>(r.h) && dt + db > 0.0f) {
            const float k = static_cast<float>(r.h) / (dt + db);
            dt *= k, db *= k;
        }
        const int xs[4] = {src.x, src.x + sl, src.x + src.w - sr, src.x + src.w};
        const int ys[4] = {src.y, src.y + st, src.y + src.h - sb, src.y + src.h};
        const int xd[4] = {r.x, r.x + static_cast<int>(std::lround(dl)), r.x + r.w - static_cast<int>(std::lround(dr)),
                           r.x + r.w};
        const int yd[4] = {r.y, r.y + static_cast<int>(std::lround(dt)), r.y + r.h - static_cast<int>(std::lround(db)),
                           r.y + r.h};
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                const SDL_Rect from{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
                const SDL_Rect to{xd[col], yd[row], xd[col + 1] - xd[col], yd[row + 1] - yd[row]};
                if (from.w > 0 && from.h > 0 && to.w > 0 && to.h > 0) Copy(picture.texture, from, to);
            }
        }
    }

    // The picture repeated at its own size from the rectangle's bottom left, cut at its edges.
    void DrawTiled(const Picture& picture, const SDL_Rect& src, const SDL_Rect& r, Vector2 scale)
    {
        const int tw = std::max(1, static_cast<int>(std::lround(static_cast<float>(src.w) * scale.x)));
        const int th = std::max(1, static_cast<int>(std::lround(static_cast<float>(src.h) * scale.y)));
        for (int y = r.y + r.h; y > r.y; y -= th) {
            const int h = std::min(th, y - r.y);
            for (int x = r.x; x < r.x + r.w; x += tw) {
                const int w = std::min(tw, r.x + r.w - x);
                // The cut tile shows the part of the picture nearest the bottom left.
                const int fw =
                    std::max(1, static_cast<int>(std::lround(static_cast<float>(src.w) * static_cast<float>(w) /
                                                             static_cast<float>(tw))));
                const int fh =
                    std::max(1, static_cast<int>(std::lround(static_cast<float>(src.h) * static_cast<float>(h) /
                                                             static_cast<float>(th))));
                const SDL_Rect from{src.x, src.y + src.h - fh, fw, fh};
                const SDL_Rect to{x, y - h, w, h};
                Copy(picture.texture, from, to);
            }
        }
    }

    // The image's share by its fill method: a strip from its origin's edge, or a sector
    // swept from its origin.
    void DrawFilled(const Image& image, const Picture& picture, const SDL_Rect& src, const SDL_Rect& r, Color tint)
    {
        const float amount = image.FillAmount();
        if (amount <= 0.0f) return;
        if (image.fillMethod == FillMethod::Horizontal || image.fillMethod == FillMethod::Vertical) {
            SDL_Rect from = src, to = r;
            if (image.fillMethod == FillMethod::Horizontal) {
                to.w = static_cast<int>(std::lround(static_cast<float>(r.w) * amount));
                from.w = static_cast<int>(std::lround(static_cast<float>(src.w) * amount));
                if (image.fillOrigin == 1) to.x += r.w - to.w, from.x += src.w - from.w; // from the right
            } else {
                to.h = static_cast<int>(std::lround(static_cast<float>(r.h) * amount));
                from.h = static_cast<int>(std::lround(static_cast<float>(src.h) * amount));
                if (image.fillOrigin == 0) to.y += r.h - to.h, from.y += src.h - from.h; // from the bottom
            }
            if (from.w > 0 && from.h > 0 && to.w > 0 && to.h > 0) Copy(picture.texture, from, to);
            return;
        }
        // Directions in degrees on the screen, clockwise from up. The sector's centre and the
        // direction it starts from, by method and origin.
        const float fx = static_cast<float>(r.x), fy = static_cast<float>(r.y);
        const float fw = static_cast<float>(r.w), fh = static_cast<float>(r.h);
        const int origin = std::clamp(image.fillOrigin, 0, 3);
        SDL_FPoint centre{fx + fw * 0.5f, fy + fh * 0.5f};
        float start = 0.0f, sweep = 0.0f;
        if (image.fillMethod == FillMethod::Radial360) {
            static constexpr float STARTS[4] = {180.0f, 90.0f, 0.0f, 270.0f}; // bottom, right, top, left
            start = STARTS[origin];
            sweep = 360.0f * amount;
        } else if (image.fillMethod == FillMethod::Radial180) {
            static constexpr SDL_FPoint EDGES[4] = {{0.5f, 1.0f}, {0.0f, 0.5f}, {0.5f, 0.0f}, {1.0f, 0.5f}};
            centre = {fx + fw * EDGES[origin].x, fy + fh * EDGES[origin].y};
            start = 270.0f + 90.0f * static_cast<float>(origin);
            sweep = 180.0f * amount;
            if (!image.fillClockwise) start += 180.0f;
        } else {
            static constexpr SDL_FPoint CORNERS[4] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
            centre = {fx + fw * CORNERS[origin].x, fy + fh * CORNERS[origin].y};
            start = 90.0f * static_cast<float>(origin);
            sweep = 90.0f * amount;
            if (!image.fillClockwise) start += 90.0f;
        }
        if (!image.fillClockwise) sweep = -sweep;
        // The sector's outline: where rays from the centre leave the rectangle, at both ends
        // and at every corner between them.
        std::vector<float> angles{start, start + sweep};
        for (const SDL_FPoint corner :
             {SDL_FPoint{fx, fy}, SDL_FPoint{fx + fw, fy}, SDL_FPoint{fx + fw, fy + fh}, SDL_FPoint{fx, fy + fh}}) {
            const float dx = corner.x - centre.x, dy = corner.y - centre.y;
            if (std::fabs(dx) < 1e-3f && std::fabs(dy) < 1e-3f) continue;
            float a = std::atan2(dx, -dy) * 180.0f / Mathf::PI;
            const float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
            while (a < lo) a += 360.0f;
            while (a > lo + 360.0f) a -= 360.0f;
            if (a > lo && a < hi) angles.push_back(a);
        }
        std::sort(angles.begin(), angles.end());
        const SDL_Color col{Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
        const float tw = static_cast<float>(picture.width), th = static_cast<float>(picture.height);
        auto vertex = [&](SDL_FPoint p) {
            const float u = (static_cast<float>(src.x) + (p.x - fx) / fw * static_cast<float>(src.w)) / tw;
            const float v = (static_cast<float>(src.y) + (p.y - fy) / fh * static_cast<float>(src.h)) / th;
            return SDL_Vertex{p, col, {u, v}};
        };
        auto edgePoint = [&](float degrees) {
            const float a = degrees * Mathf::PI / 180.0f;
            const float dx = std::sin(a), dy = -std::cos(a);
            float t = std::numeric_limits<float>::max();
            if (dx > 1e-6f) t = std::min(t, (fx + fw - centre.x) / dx);
            if (dx < -1e-6f) t = std::min(t, (fx - centre.x) / dx);
            if (dy > 1e-6f) t = std::min(t, (fy + fh - centre.y) / dy);
            if (dy < -1e-6f) t = std::min(t, (fy - centre.y) / dy);
            return SDL_FPoint{centre.x + dx * t, centre.y + dy * t};
        };
        std::vector<SDL_Vertex> vertices{vertex(centre)};
        for (float a : angles) vertices.push_back(vertex(edgePoint(a)));
        std::vector<int> indices;
        for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
        SDL_SetTextureColorMod(picture.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(picture.texture, 255);
        SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer, picture.texture, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
    }

    // A pie from the top, as radial fills of round timers show.
    void RadialFill(const SDL_Rect& r, Color c, float amount, bool clockwise)
    {
        if (amount <= 0.0f || c.a <= 0.0f) return;
        constexpr int STEPS = 48;
        const SDL_Color col{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
        const float cx = static_cast<float>(r.x) + static_cast<float>(r.w) * 0.5f;
        const float cy = static_cast<float>(r.y) + static_cast<float>(r.h) * 0.5f;
        std::vector<SDL_Vertex> v;
        v.push_back({{cx, cy}, col, {0, 0}});
        const int steps = std::max(1, static_cast<int>(std::ceil(STEPS * amount)));
        for (int i = 0; i <= steps; ++i) {
            const float a = 2.0f * Mathf::PI * amount * static_cast<float>(i) / static_cast<float>(steps);
            const float s = clockwise ? std::sin(a) : -std::sin(a);
            v.push_back({{cx + s * static_cast<float>(r.w) * 0.5f, cy - std::cos(a) * static_cast<float>(r.h) * 0.5f},
                         col,
                         {0, 0}});
        }
        std::vector<int> idx;
        for (int i = 1; i <= steps; ++i) idx.insert(idx.end(), {0, i, i + 1});
        SDL_RenderGeometry(renderer, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                           static_cast<int>(idx.size()));
    }

    void DrawUiText(const Text& text)
    {
        const RectTransform* rt = text.GetRectTransform();
        if (!rt) return;
        const SDL_Rect box = ToPixels(rt->WorldRect());
        const float scale = std::fabs(text.GetTransform().LossyScale().y);
        const int size = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.DrawnFontSize()) * scale)));
        Color color = text.color;
        color.a = 1.0f;
        DrawText(box, text.text, text.richText, color, size, scale, text.alignment, text.EffectiveAlpha());
    }

    // ---- the world through the camera
    struct View {
        const Camera* camera;
        Vector2 screen;
        float pixelsPerUnit;
    };

    SDL_Rect WorldBox(const View& view, Vector3 center, Vector2 size, Vector2 pivot) const
    {
        const Vector3 p = view.camera->WorldToScreenPoint(center, view.screen);
        const float w = size.x * view.pixelsPerUnit, h = size.y * view.pixelsPerUnit;
        Rect r{p.x - pivot.x * std::fabs(w), p.y - pivot.y * std::fabs(h), std::fabs(w), std::fabs(h)};
        return ToPixels(r);
    }

    SDL_Rect SpriteBox(const View& view, const SpriteRenderer& sprite) const
    {
        const Transform& t = sprite.GetTransform();
        const Vector3 scale = t.LossyScale();
        const Vector2 size = sprite.DrawSize();
        const SpritePtr picture = sprite.GetSprite();
        const Vector2 pivot = picture ? picture->Pivot() : Vector2{0.5f, 0.5f};
        return WorldBox(view, t.Position(), {size.x * scale.x, size.y * scale.y}, pivot);
    }

    void DrawSprite(const View& view, const SpriteRenderer& sprite)
    {
        const SpritePtr art = sprite.GetSprite();
        if (!art) return;
        const Picture* picture = PictureOf(*art);
        if (!picture) {
            Tile(SpriteBox(view, sprite), art->Name().empty() ? sprite.GetSceneObject().Name() : art->Name(),
                 sprite.color, true);
            return;
        }
        if (sprite.color.a <= 0.0f) return;
        // The picture at the sprite's size and scale with its pivot on the object's position,
        // turned about the pivot and mirrored by its flips and negative scales.
        const Transform& t = sprite.GetTransform();
        Vector3 position, scale;
        t.PositionAndLossyScale(position, scale);
        const Vector2 size = sprite.DrawSize();
        const float w = std::fabs(size.x * scale.x) * view.pixelsPerUnit;
        const float h = std::fabs(size.y * scale.y) * view.pixelsPerUnit;
        if (w <= 0.0f || h <= 0.0f) return;
        const Vector2 pivot = art->Pivot();
        const Vector3 p = view.camera->WorldToScreenPoint(position, view.screen);
        const SDL_FRect to{p.x - pivot.x * w, static_cast<float>(height) - p.y - (1.0f - pivot.y) * h, w, h};
        const SDL_FPoint centre{pivot.x * w, (1.0f - pivot.y) * h};
        const bool flipX = sprite.flipX != (scale.x < 0.0f);
        const bool flipY = sprite.flipY != (scale.y < 0.0f);
        const auto flip =
            static_cast<SDL_RendererFlip>((flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0));
        const SDL_Rect from = SourceRect(*art, *picture);
        const double angle = -static_cast<double>(t.EulerAngles().z); // the screen turns clockwise
        Tint(picture->texture, sprite.color, picture->OpaqueIn(from) && std::fmod(angle, 90.0) == 0.0);
        if (angle == 0.0 && flip == SDL_FLIP_NONE) {
            Copy(picture->texture, from, to); // the faster way when nothing turns
        } else if (!CopyTurned(picture->texture, from, to, angle, centre, flipX, flipY)) {
            SDL_RenderCopyExF(renderer, picture->texture, &from, &to, angle, &centre, flip);
        }
    }

    // Copies `from` of the texture onto `to` turned clockwise by `degrees` about `centre` (from
    // the rectangle's top left) and mirrored, straight into the surface: each pixel of the
    // turned rectangle inside the clip shows the picture's pixel nearest the point it comes
    // from, tinted and blended as the texture is now. False where it is left to the renderer.
    bool CopyTurned(SDL_Texture* texture, const SDL_Rect& from, const SDL_FRect& to, double degrees,
                    const SDL_FPoint& centre, bool flipX, bool flipY)
    {
        if (to.w <= 0.0f || to.h <= 0.0f || from.w <= 0 || from.h <= 0) return true;
        const Blending blending = BlendingOf(texture);
        if (blending.mode != SDL_BLENDMODE_NONE && blending.mode != SDL_BLENDMODE_BLEND) return false;
        const SDL_Rect area = DrawableArea();
        if (area.w <= 0 || area.h <= 0) return true;
        // Quarter turns are exact: no rounding of the sine leaves a pixel on a wrong side.
        const double radians = degrees * (3.14159265358979323846 / 180.0);
        const double turns = degrees / 90.0;
        double c = std::cos(radians), s = std::sin(radians);
        if (turns == std::floor(turns)) {
            const int quarter = static_cast<int>(((static_cast<long long>(turns) % 4) + 4) % 4);
            c = quarter == 0 ? 1.0 : quarter == 2 ? -1.0 : 0.0;
            s = quarter == 1 ? 1.0 : quarter == 3 ? -1.0 : 0.0;
        }
        const double px = static_cast<double>(to.x) + centre.x, py = static_cast<double>(to.y) + centre.y;
        const double w = to.w, h = to.h;
        // The turned rectangle's bounds, cut to the drawable area.
        double minX = px, maxX = px, minY = py, maxY = py;
        for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, std::pair{w, 0.0}, std::pair{0.0, h}, std::pair{w, h}}) {
            const double dx = cx - centre.x, dy = cy - centre.y;
            const double x = px + dx * c - dy * s, y = py + dx * s + dy * c;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        const int x0 = std::max(area.x, static_cast<int>(std::floor(minX)));
        const int x1 = std::min(area.x + area.w, static_cast<int>(std::ceil(maxX)));
        const int y0 = std::max(area.y, static_cast<int>(std::floor(minY)));
        const int y1 = std::min(area.y + area.h, static_cast<int>(std::ceil(maxY)));
        if (x0 >= x1 || y0 >= y1) return true;
        void* locked = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, &from, &locked, &pitch) != 0) return false;
        SDL_RenderFlush(renderer);
        // A pixel's centre, from the pivot, turned back: (dx c + dy s, -dx s + dy c), and from
        // there to the picture's pixels.
        const double scaleX = from.w / w, scaleY = from.h / h;
        const bool blends = blending.mode != SDL_BLENDMODE_NONE;
        turnedRow.resize(static_cast<std::size_t>(x1 - x0));
        // Along a row the point moves by (c, -s) a pixel; the pixels whose points fall inside the
        // rectangle are one run, found from where each coordinate enters and leaves it.
        const auto run = [](double at, double step, double size, double& lo, double& hi) {
            if (std::fabs(step) < 1e-12) {
                if (at < 0.0 || at >= size) hi = -1.0;
                return;
            }
            const double a = -at / step, b = (size - at) / step;
            lo = std::max(lo, std::min(a, b));
            hi = std::min(hi, std::max(a, b));
        };
        constexpr double ONE = 65536.0; // picture pixels in 16.16 fixed point
        const auto stepX = static_cast<std::int64_t>(std::llround(c * scaleX * ONE));
        const auto stepY = static_cast<std::int64_t>(std::llround(-s * scaleY * ONE));
        // Each row is worked out from the turned rectangle's own left edge, so that the clip
        // changes which of its pixels are drawn and never what they show.
        const auto* const pictureRows = static_cast<const std::uint8_t*>(locked);
        const std::ptrdiff_t rowBytes = pitch;
        const int lastColumn = from.w - 1, lastRow = from.h - 1;
        const int left = static_cast<int>(std::floor(minX));
        const double span = std::ceil(maxX) - left;
        for (int y = y0; y < y1; ++y) {
            const double dy = y + 0.5 - py;
            const double dx0 = left + 0.5 - px;
            const double u0 = dx0 * c + dy * s + centre.x, v0 = -dx0 * s + dy * c + centre.y;
            double lo = 0.0, hi = span;
            run(u0, c, w, lo, hi);
            run(v0, -s, h, lo, hi);
            const int t0 = std::max(x0 - left, static_cast<int>(std::ceil(std::clamp(lo, 0.0, span))));
            const int t1 = std::min(x1 - left, static_cast<int>(std::ceil(std::clamp(hi, 0.0, span))));
            if (t0 >= t1) continue;
            const int first = left + t0, last = left + t1 - 1;
            auto fu = static_cast<std::int64_t>(std::floor(u0 * scaleX * ONE)) + stepX * t0;
            auto fv = static_cast<std::int64_t>(std::floor(v0 * scaleY * ONE)) + stepY * t0;
            std::uint32_t* onto = SurfaceRow(y) + first;
            const int count = last - first + 1;
            // Untinted, each pixel goes straight onto the surface; tinted, the row is gathered
            // and tinted as a kept copy's row is.
            std::uint32_t* into = blending.Tinted() ? turnedRow.data() : onto;
            for (int i = 0; i < count; ++i, fu += stepX, fv += stepY) {
                int sx = std::clamp(static_cast<int>(fu >> 16), 0, lastColumn);
                int sy = std::clamp(static_cast<int>(fv >> 16), 0, lastRow);
                if (flipX) sx = lastColumn - sx;
                if (flipY) sy = lastRow - sy;
                const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(
                    pictureRows + static_cast<std::ptrdiff_t>(sy) * rowBytes)[sx];
                if (into != onto || !blends) {
                    into[i] = pixel;
                } else {
                    BlendPixel(onto[i], pixel);
                }
            }
            if (into != onto) TintRow(onto, into, count, blending.r, blending.g, blending.b, blending.a, blends);
        }
        SDL_UnlockTexture(texture);
        return true;
    }

    // Each live particle as its system's sprite, centred on it, as wide as its size.
    void DrawParticles(const View& view, const ParticleSystem& system)
    {
        system.GetParticles(particles);
        const SpritePtr art = system.GetSprite();
        if (particles.empty() || !art) return;
        const Picture* picture = PictureOf(*art);
        const Vector2 pixels = art->PixelSize();
        const float aspect = pixels.x > 0.0f && pixels.y > 0.0f ? pixels.y / pixels.x : 1.0f;
        for (const ParticleSystem::Particle& particle : particles) {
            const float w = particle.size * view.pixelsPerUnit, h = w * aspect;
            const Vector3 at = view.camera->WorldToScreenPoint(particle.position, view.screen);
            if (!picture) {
                Tile(ToPixels({at.x - w * 0.5f, at.y - h * 0.5f, w, h}), art->Name(), particle.color, false);
                continue;
            }
            const SDL_Rect from = SourceRect(*art, *picture);
            const SDL_FRect to{at.x - w * 0.5f, static_cast<float>(height) - at.y - h * 0.5f, w, h};
            Tint(picture->texture, particle.color, picture->OpaqueIn(from));
            Copy(picture->texture, from, to);
        }
    }
    std::vector<ParticleSystem::Particle> particles;

    void DrawWorldText(const View& view, const TextMesh& mesh)
    {
        const Transform& t = mesh.GetTransform();
        const int size =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(mesh.fontSize > 0 ? mesh.fontSize : 14) *
                                                     mesh.characterSize * std::fabs(t.LossyScale().y) *
                                                     view.pixelsPerUnit / 10.0f)));
        const Vector3 p = view.camera->WorldToScreenPoint(t.Position(), view.screen);
        const SDL_Rect box =
            ToPixels({p.x - 400.0f, p.y - static_cast<float>(size), 800.0f, 2.0f * static_cast<float>(size)});
        DrawText(box, mesh.text, mesh.richText, {mesh.color.r, mesh.color.g, mesh.color.b, 1}, size, 1.0f,
                 "MiddleCenter", mesh.color.a);
    }

    void DrawLine(const View& view, const LineRenderer& line)
    {
        if (line.positions.size() < 2) return;
        std::vector<SDL_FPoint> points;
        for (const Vector3& p : line.positions) {
            const Vector3 world = line.useWorldSpace ? p : line.GetTransform().TransformPoint(p);
            const Vector3 s = view.camera->WorldToScreenPoint(world, view.screen);
            points.push_back({s.x, static_cast<float>(height) - s.y});
        }
        if (line.loop) points.push_back(points.front());
        SetColor(line.startColor);
        SDL_RenderDrawLinesF(renderer, points.data(), static_cast<int>(points.size()));
    }

    int LayerIndex(const std::vector<std::string>& layers, const std::string& name) const
    {
        auto it = std::find(layers.begin(), layers.end(), name);
        if (it == layers.end()) it = std::find(layers.begin(), layers.end(), "Default");
        return static_cast<int>(it - layers.begin());
    }

    // ---- collecting what a frame shows
    struct Walk {
        std::vector<Item>& items;
        int canvasSeq = 0;
        std::size_t seq = 0;
    };
    struct WalkState {
        bool inCanvas = false;
        int order = 0;
        int canvasSeq = 0;
        std::optional<SDL_Rect> clip;
    };

    static std::optional<SDL_Rect> Intersect(const std::optional<SDL_Rect>& a, const SDL_Rect& b)
    {
        if (!a) return b;
        SDL_Rect out{};
        if (!SDL_IntersectRect(&*a, &b, &out)) out = {b.x, b.y, 0, 0};
        return out;
    }

    void Visit(const SceneObject& o, WalkState state, Walk& walk, const std::vector<std::string>& layers)
    {
        if (!o.ActiveSelf()) return;
        if (const Canvas* canvas = o.GetComponent<Canvas>()) {
            if (!canvas->Enabled()) return;
            if (!state.inCanvas || canvas->overrideSorting) {
                state.order = canvas->sortingOrder;
                state.canvasSeq = ++walk.canvasSeq;
            }
            state.inCanvas = true;
        }
        bool hideOwnGraphic = false;
        std::optional<SDL_Rect> childClip = state.clip;
        if (state.inCanvas) {
            for (const Mask* mask : o.GetComponents<Mask>()) {
                const RectTransform* rect = o.GetComponent<RectTransform>();
                if (!rect || !mask->Enabled()) continue;
                childClip = Intersect(childClip, ToPixels(rect->WorldRect()));
                hideOwnGraphic = hideOwnGraphic || !mask->showMaskGraphic;
            }
        }
        for (const auto& component : o.Components()) {
            const Component* c = component.get();
            if (!c->Enabled()) continue;
            Item item{ItemKind::Box, c, 0, state.order, state.canvasSeq, walk.seq++, state.clip};
            if (state.inCanvas) {
                if (dynamic_cast<const Image*>(c)) {
                    if (hideOwnGraphic) continue;
                    item.kind = ItemKind::Image;
                } else if (dynamic_cast<const Text*>(c)) {
                    item.kind = ItemKind::Text;
                } else {
                    continue;
                }
                item.clip = state.clip;
            } else if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(c)) {
                item.kind = ItemKind::Sprite;
                item.layer = LayerIndex(layers, sprite->sortingLayerName);
                item.order = sprite->sortingOrder;
                item.canvasSeq = 0;
            } else if (const auto* mesh = dynamic_cast<const TextMesh*>(c)) {
                item.kind = ItemKind::WorldText;
                item.layer = LayerIndex(layers, "Default");
                item.order = mesh->sortingOrder;
                item.canvasSeq = 0;
            } else if (const auto* system = dynamic_cast<const ParticleSystem*>(c)) {
                if (!system->IsAlive() || !system->GetSprite()) continue;
                item.kind = ItemKind::Particles;
                item.layer = LayerIndex(layers, system->sortingLayerName);
                item.order = system->sortingOrder;
                item.canvasSeq = 0;
            } else if (const auto* line = dynamic_cast<const LineRenderer*>(c)) {
                item.kind = ItemKind::Line;
                item.layer = LayerIndex(layers, "Default");
                item.order = line->sortingOrder;
                item.canvasSeq = 0;
            } else {
                continue;
            }
            walk.items.push_back(item);
        }
        state.clip = childClip;
        for (std::size_t i = 0; i < o.ChildCount(); ++i) Visit(*o.Child(i), state, walk, layers);
    }

    // The rectangle sprites that ask for a mask are kept to: the enabled sprite masks' boxes.
    std::optional<SDL_Rect> SpriteMaskClip(const View& view, const SpriteRenderer& sprite) const
    {
        std::optional<SDL_Rect> out;
        for (const SpriteMask* mask : scenes.FindObjectsOfType<SpriteMask>()) {
            if (!mask->Enabled()) continue;
            if (mask->isCustomRangeActive &&
                (sprite.sortingOrder < mask->backSortingOrder || sprite.sortingOrder > mask->frontSortingOrder)) {
                continue;
            }
            const SpritePtr picture = mask->GetSprite();
            const Transform& t = mask->GetTransform();
            const Vector3 scale = t.LossyScale();
            const Vector2 size = picture ? picture->WorldSize() : Vector2{1.0f, 1.0f};
            const SDL_Rect box = WorldBox(view, t.Position(), {size.x * scale.x, size.y * scale.y},
                                          picture ? picture->Pivot() : Vector2{0.5f, 0.5f});
            if (!out) {
                out = box;
            } else {
                SDL_UnionRect(&*out, &box, &*out);
            }
        }
        return out;
    }

    Result<void> Draw(const std::vector<std::string>& layers)
    {
        if (auto ready = Prepare(); !ready) return ready;
        ReleaseGonePictures();
        const Camera* camera = render.MainCamera();
        const Color background = camera ? camera->backgroundColor : Color::Black();
        SDL_RenderSetClipRect(renderer, nullptr);

        std::vector<Item> items;
        Walk walk{items};
        for (std::size_t s = 0; s < scenes.SceneCount(); ++s) {
            const Scene* scene = scenes.GetSceneAt(s);
            if (!scene || !scene->IsLoaded()) continue;
            for (std::size_t r = 0; r < scene->RootCount(); ++r) Visit(*scene->Root(r), WalkState{}, walk, layers);
        }
        auto world = [](const Item& i) {
            return i.kind == ItemKind::Sprite || i.kind == ItemKind::WorldText || i.kind == ItemKind::Line ||
                   i.kind == ItemKind::Particles;
        };
        std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
            if (world(a) != world(b)) return world(a);
            if (world(a)) return std::tie(a.layer, a.order) < std::tie(b.layer, b.order);
            return std::tie(a.order, a.canvasSeq) < std::tie(b.order, b.canvasSeq);
        });
        const Vector2 screen{static_cast<float>(width), static_cast<float>(height)};
        const float ppu =
            camera && camera->orthographicSize > 0.0f ? screen.y / (2.0f * camera->orthographicSize) : 1.0f;
        const View view{camera, screen, ppu};
        // The background and what comes before an opaque image over the whole screen are not
        // drawn; pixels that a later opaque fill covers are written by that fill only.
        opaqueFills.clear();
        std::size_t first = 0;
        bool covered = false;
        for (Item& item : items) {
            if (world(item) && !camera) {
                item.clip = SDL_Rect{0, 0, 0, 0}; // nothing of the world shows without a camera
            } else if (item.kind == ItemKind::Sprite) {
                const auto& sprite = static_cast<const SpriteRenderer&>(*item.component);
                if (sprite.maskInteraction == SpriteMaskInteraction::VisibleInsideMask)
                    item.clip = SpriteMaskClip(view, sprite).value_or(SDL_Rect{0, 0, 0, 0});
            }
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (const std::optional<SDL_Rect> fill = OpaqueFill(items[i], view)) {
                opaqueFills.emplace_back(static_cast<std::ptrdiff_t>(i), *fill);
                if (fill->x <= 0 && fill->y <= 0 && fill->x + fill->w >= width && fill->y + fill->h >= height) {
                    first = i;
                    covered = true;
                }
            }
        }
        if (!covered) {
            drawingItem = -1;
            FillOpaque({0, 0, width, height}, background);
        }
        std::size_t nextFill = 0;
        for (std::size_t i = first; i < items.size(); ++i) {
            drawingItem = static_cast<std::ptrdiff_t>(i);
            const Item& item = items[i];
            const std::optional<SDL_Rect>& clip = item.clip;
            // An item off the screen (or its clip) draws nothing, and one inside a later opaque
            // fill would be painted over entirely.
            while (nextFill < opaqueFills.size() && opaqueFills[nextFill].first <= drawingItem) ++nextFill;
            const std::optional<SDL_Rect> bounds = Bounds(item, view);
            if (bounds && (bounds->w <= 0 || bounds->h <= 0)) continue;
            if (nextFill < opaqueFills.size()) {
                if (bounds) {
                    const auto inside = [&](const auto& fill) {
                        const SDL_Rect& f = fill.second;
                        return bounds->x >= f.x && bounds->y >= f.y && bounds->x + bounds->w <= f.x + f.w &&
                               bounds->y + bounds->h <= f.y + f.h;
                    };
                    if (std::any_of(opaqueFills.begin() + static_cast<std::ptrdiff_t>(nextFill), opaqueFills.end(),
                                    inside))
                        continue;
                }
            }
            if (clip) {
                if (clip->w <= 0 || clip->h <= 0) continue;
                SDL_RenderSetClipRect(renderer, &*clip);
            } else {
                SDL_RenderSetClipRect(renderer, nullptr);
            }
            switch (item.kind) {
            case ItemKind::Sprite: DrawSprite(view, static_cast<const SpriteRenderer&>(*item.component)); break;
            case ItemKind::WorldText: DrawWorldText(view, static_cast<const TextMesh&>(*item.component)); break;
            case ItemKind::Line: DrawLine(view, static_cast<const LineRenderer&>(*item.component)); break;
            case ItemKind::Particles: DrawParticles(view, static_cast<const ParticleSystem&>(*item.component)); break;
            case ItemKind::Image: DrawImage(static_cast<const Image&>(*item.component)); break;
            case ItemKind::Text: DrawUiText(static_cast<const Text&>(*item.component)); break;
            case ItemKind::Box: break;
            }
            if (!keepTexts) ForgetTexts();
        }
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_RenderFlush(renderer);
        Sweep();
        return {};
    }

    // A sprite's box on the screen when it is drawn upright; nullopt when it turns.
    std::optional<SDL_Rect> UprightSpriteBox(const View& view, const SpriteRenderer& sprite) const
    {
        if (!sprite.GetSprite() || sprite.GetTransform().EulerAngles().z != 0.0f) return std::nullopt;
        return SpriteBox(view, sprite);
    }

    // The pixels an item may change (inside its clip and the screen), where they are known.
    std::optional<SDL_Rect> Bounds(const Item& item, const View& view) const
    {
        std::optional<SDL_Rect> box;
        if (item.kind == ItemKind::Image) {
            if (const RectTransform* rt = static_cast<const Image&>(*item.component).GetRectTransform())
                box = ToPixels(rt->WorldRect());
        } else if (item.kind == ItemKind::Sprite) {
            const auto& sprite = static_cast<const SpriteRenderer&>(*item.component);
            box = UprightSpriteBox(view, sprite);
            if (box) {
                *box = {box->x - 1, box->y - 1, box->w + 2, box->h + 2}; // a picture's edge may round outwards
            } else if (sprite.GetSprite()) {
                // Turned about its pivot, it stays within its diagonal of the pivot.
                const SDL_Rect upright = SpriteBox(view, sprite);
                const Vector3 p = view.camera->WorldToScreenPoint(sprite.GetTransform().Position(), view.screen);
                const int reach = static_cast<int>(std::ceil(std::hypot(upright.w, upright.h))) + 1;
                const int x = static_cast<int>(std::lround(p.x));
                const int y = static_cast<int>(std::lround(static_cast<float>(height) - p.y));
                box = SDL_Rect{x - reach, y - reach, 2 * reach, 2 * reach};
            }
        }
        if (!box) return std::nullopt;
        const SDL_Rect screen{0, 0, width, height};
        if (item.clip && !SDL_IntersectRect(&*box, &*item.clip, &*box)) return SDL_Rect{0, 0, 0, 0};
        if (!SDL_IntersectRect(&*box, &screen, &*box)) return SDL_Rect{0, 0, 0, 0};
        return box;
    }

    // The pixels an item fills with opaque colour (its rectangle inside its clip and the
    // screen), if it does: an opaque image, or an upright opaque sprite.
    std::optional<SDL_Rect> OpaqueFill(const Item& item, const View& view)
    {
        if (item.kind == ItemKind::Sprite) {
            const auto& sprite = static_cast<const SpriteRenderer&>(*item.component);
            if (Byte(sprite.color.a) != 255) return std::nullopt;
            std::optional<SDL_Rect> fill = UprightSpriteBox(view, sprite);
            if (!fill) return std::nullopt;
            if (const Picture* picture = PictureOf(*sprite.GetSprite())) {
                if (!picture->OpaqueIn(SourceRect(*sprite.GetSprite(), *picture))) return std::nullopt;
                *fill = {fill->x + 1, fill->y + 1, fill->w - 2, fill->h - 2}; // a picture's edge may round inwards
            }
            const SDL_Rect screen{0, 0, width, height};
            if (item.clip && !SDL_IntersectRect(&*fill, &*item.clip, &*fill)) return std::nullopt;
            if (!SDL_IntersectRect(&*fill, &screen, &*fill)) return std::nullopt;
            return fill;
        }
        if (item.kind != ItemKind::Image) return std::nullopt;
        const auto& image = static_cast<const Image&>(*item.component);
        const RectTransform* rt = image.GetRectTransform();
        if (!rt || Byte(image.EffectiveAlpha()) != 255) return std::nullopt;
        if (image.type == ImageType::Filled && image.FillAmount() < 1.0f) return std::nullopt;
        // A picture covers its rectangle where it has no see-through pixels and is stretched
        // over all of it.
        const SpritePtr sprite = image.ActiveSprite();
        if (const Picture* picture = sprite ? PictureOf(*sprite) : nullptr) {
            if (!picture->OpaqueIn(SourceRect(*sprite, *picture)) || image.preserveAspect) return std::nullopt;
        }
        SDL_Rect fill = ToPixels(rt->WorldRect());
        const SDL_Rect bounds{0, 0, width, height};
        if (item.clip && !SDL_IntersectRect(&fill, &*item.clip, &fill)) return std::nullopt;
        if (!SDL_IntersectRect(&fill, &bounds, &fill)) return std::nullopt;
        return fill;
    }
};

FrameDrawer::FrameDrawer(SceneManager& scenes, RenderSystem& render) : _impl(std::make_unique<Impl>(scenes, render)) {}
FrameDrawer::~FrameDrawer() = default;

Result<void> FrameDrawer::Draw() { return _impl->Draw(sortingLayers); }

PixelImage FrameDrawer::Pixels() const
{
    if (!_impl->surface) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(_impl->surface, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!rgba) {
        Log::Error("cannot read the frame's pixels: {}", SDL_GetError());
        return {};
    }
    PixelImage image = CopyPixels(*rgba);
    SDL_FreeSurface(rgba);
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255; // a frame is opaque
    return image;
}

Result<void> FrameDrawer::Screenshot(const std::string& path)
{
    if (auto drawn = Draw(); !drawn) return drawn;
    // Written from the surface itself instead of from a copy as large as the frame: its pixels
    // are made opaque and put in r, g, b, a order in place (the order the PNG writer takes
    // without converting), and back in the frame's order once written (no later drawing reads
    // their alpha).
    SDL_Surface& s = *_impl->surface;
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
    SDL_Surface* inOrder =
        SDL_CreateRGBSurfaceWithFormatFrom(s.pixels, s.w, s.h, 32, s.pitch, SDL_PIXELFORMAT_ABGR8888);
    Result<void> saved =
        inOrder ? SaveSurface(*inOrder, path) : MakeError(std::string("cannot wrap the frame: ") + SDL_GetError());
    if (inOrder) SDL_FreeSurface(inOrder);
    swapRedAndBlue();
    return saved;
}

Result<void> FrameDrawer::ScreenshotAndRelease(const std::string& path)
{
    _impl->keepTexts = false;
    Result<void> shot = Screenshot(path);
    _impl->keepTexts = true;
    Release();
    return shot;
}

void FrameDrawer::Release()
{
    _impl->DropSurface();
    for (auto& [size, font] : _impl->fonts) {
        if (font) TTF_CloseFont(font);
    }
    _impl->fonts.clear();
    // What was freed goes back to the system: the frame-sized blocks come from the heap once the
    // allocator has raised its threshold for mapping blocks of their own.
    malloc_trim(0);
}

std::size_t FrameDrawer::DecodedPictureCount() const { return _impl->pictures.size(); }

std::size_t FrameDrawer::KeptScaledCopyCount() const
{
    return static_cast<std::size_t>(std::count_if(_impl->scaled.begin(), _impl->scaled.end(),
                                                  [](const auto& entry) { return !entry.second.pixels.empty(); }));
}

std::size_t FrameDrawer::TextPictureCount() const { return _impl->texts.size(); }

Result<std::vector<std::uint8_t>> EncodePng(const PixelImage& image)
{
    if (image.width <= 0 || image.height <= 0) return MakeError("no picture to encode");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!s) return MakeError(std::string("cannot wrap the picture: ") + SDL_GetError());
    std::vector<std::uint8_t> bytes;
    // Written to a growing buffer: SDL's memory streams have a fixed size.
    struct Sink {
        static Sint64 Size(SDL_RWops*) { return -1; }
        static Sint64 Seek(SDL_RWops*, Sint64, int) { return -1; }
        static size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
        static size_t Write(SDL_RWops* context, const void* data, size_t size, size_t count)
        {
            auto* target = static_cast<std::vector<std::uint8_t>*>(context->hidden.unknown.data1);
            const auto* from = static_cast<const std::uint8_t*>(data);
            target->insert(target->end(), from, from + size * count);
            return count;
        }
        static int Close(SDL_RWops* context)
        {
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
    const int saved = IMG_SavePNG_RW(s, out, 1);
    SDL_FreeSurface(s);
    if (saved != 0) return MakeError(std::string("cannot encode the picture: ") + IMG_GetError());
    return bytes;
}

Result<PixelImage> DrawNamedPicture(const std::string& name, int width, int height)
{
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return MakeError("a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
    if (TTF_Init() != 0) return MakeError(std::string("cannot start the font library: ") + TTF_GetError());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    const Color base = NameColor(name);
    const Color edge{base.r * 0.5f, base.g * 0.5f, base.b * 0.5f, 1.0f};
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

Result<void> SavePng(const PixelImage& image, const std::string& path)
{
    if (image.width <= 0 || image.height <= 0) return MakeError("nothing drawn to write to '" + path + "'");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!s) return MakeError(std::string("cannot wrap the picture: ") + SDL_GetError());
    Result<void> saved = SaveSurface(*s, path);
    SDL_FreeSurface(s);
    return saved;
}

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
