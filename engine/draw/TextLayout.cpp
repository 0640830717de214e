#include "engine/draw/TextLayout.h"

#include "engine/core/Log.h"
#include "engine/draw/Blend.h"
#include "engine/draw/FrameDrawer.h"
#include "engine/draw/Surface.h"
#include "engine/render/GlyphWidths.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace Engine::Drawing {

namespace {

// The smallest rectangle holding every pixel of a 32-bit surface that is not clear.
SDL_Rect Inked(const SDL_Surface& s)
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

// The longest start of `text` (one line, no markup) whose characters' advances at `size` stay
// within `width`: at least one character, and blanks at its end count for nothing.
std::string_view FittingPrefix(std::string_view text, float size, bool bold, float width)
{
    float used = 0.0f;
    std::size_t cut = 0;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = NextCharacter(text, at);
        const float advance = GlyphAdvance(c, bold) * size;
        if (cut > 0 && c != U' ' && used + advance > width) break;
        used += advance;
        cut = at;
    }
    return text.substr(0, cut);
}

} // namespace

Texts::~Texts()
{
    Forget();
    CloseFonts();
    if (_started) TTF_Quit();
}

Result<void> Texts::Start()
{
    if (!_started) {
        if (TTF_Init() != 0) return MakeError(std::string("cannot start the font library: ") + TTF_GetError());
        _started = true;
    }
    return {};
}

void Texts::Forget()
{
    _layouts.clear();
    for (auto& [word, picture] : _words) {
        if (picture.texture) SDL_DestroyTexture(picture.texture);
    }
    _words.clear();
}

void Texts::CloseFonts()
{
    for (auto& [size, font] : _fonts) {
        if (font) TTF_CloseFont(font);
    }
    _fonts.clear();
}

void Texts::ForgetStale(const std::function<bool(std::uint64_t used)>& stale)
{
    std::erase_if(_layouts, [&](const auto& entry) { return stale(entry.second.layout.used); });
    for (auto it = _words.begin(); it != _words.end();) {
        if (stale(it->second.used)) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = _words.erase(it);
        } else {
            ++it;
        }
    }
}

TTF_Font* Texts::Font(int size, bool bold)
{
    size = std::clamp(size, 1, 400);
    auto fontKey = std::make_pair(size, bold);
    if (auto it = _fonts.find(fontKey); it != _fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(bold ? DEFAULT_BOLD_FONT_FILE : DEFAULT_FONT_FILE, size);
    if (!font) {
        Log::Error("cannot open the font: {}", TTF_GetError());
    } else {
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    _fonts[fontKey] = font;
    return font;
}

WordPicture* Texts::WordOf(const std::string& text, int size, bool bold, bool italic)
{
    auto wordKey = std::make_tuple(text, size, bold, italic);
    if (auto it = _words.find(wordKey); it != _words.end()) {
        it->second.used = _frame;
        return &it->second;
    }
    SDL_Texture* texture = nullptr;
    SDL_Rect inked{};
    int w = 0, h = 0;
    if (TTF_Font* font = Font(size, bold)) {
        TTF_SetFontStyle(font, italic ? TTF_STYLE_ITALIC : TTF_STYLE_NORMAL);
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
            texture = SDL_CreateTextureFromSurface(_surface.TextureMaker(), s);
            inked = Inked(*s);
            w = s->w, h = s->h;
            SDL_FreeSurface(s);
            if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        }
    }
    WordPicture& picture = _words[wordKey];
    picture = {texture, _frame, inked, texture ? w : 0, texture ? h : 0};
    return &picture;
}

WordPicture* Texts::PictureOf(PlacedWord& placed)
{
    if (!placed.word) {
        placed.word = WordOf(placed.text, placed.size, placed.bold, placed.italic);
    } else {
        placed.word->used = _frame;
    }
    return placed.word->texture ? placed.word : nullptr;
}

bool Texts::SayOnce(std::string_view text) { return _said.insert(std::hash<std::string_view>{}(text)).second; }

int Texts::Width(const std::string& text, int size, bool bold, bool italic)
{
    TTF_Font* font = Font(size, bold);
    if (!font) return 0;
    TTF_SetFontStyle(font, italic ? TTF_STYLE_ITALIC : TTF_STYLE_NORMAL);
    int w = 0, h = 0;
    TTF_SizeUTF8(font, text.c_str(), &w, &h);
    return w;
}

std::size_t Texts::LayoutKeyHash::operator()(const LayoutKey& key) const noexcept
{
    std::size_t hash = std::hash<std::string_view>{}(key.style);
    for (std::size_t part : {static_cast<std::size_t>(key.stamp), key.hash, key.length})
        hash ^= part + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    return hash;
}

TextLayout& Texts::LaidOut(const SDL_Rect& box, const std::string& text, std::uint64_t stamp, bool rich, Color color,
                           int size, float scale, const std::string& alignment, Overflow overflow)
{
    _key.assign(alignment);
    AppendKey(rich);
    for (float channel : {color.r, color.g, color.b}) AppendKey(Byte(channel));
    AppendKey(size);
    AppendKey(scale);
    AppendKey(box.w);
    AppendKey(box.h);
    AppendKey(overflow.wrap);
    AppendKey(overflow.truncate);
    // A stamp is renewed by every change of the characters and never given twice: one names
    // these characters (the hash and length say so again).
    const bool byStamp = stamp != 0 && text.size() > LONGEST_TEXT_KEPT_BY_CHARACTERS;
    LayoutKey key{byStamp ? stamp : 0, std::hash<std::string_view>{}(text), text.size(), _key};
    auto it = _layouts.find(key);
    // Texts alike in hash and length but not in characters: the layout is the latest one's.
    if (it != _layouts.end() && !byStamp && it->second.text != text) {
        _layouts.erase(it);
        it = _layouts.end();
    }
    if (it == _layouts.end()) {
        KeptLayout kept{byStamp ? std::string() : text,
                        LayOut(box, text, {rich, color, size, scale}, alignment, overflow)};
        it = _layouts.emplace(std::move(key), std::move(kept)).first;
    }
    TextLayout& layout = it->second.layout;
    layout.used = _frame;
    for (const PlacedWord& placed : layout.words) {
        if (placed.word) placed.word->used = _frame;
    }
    return layout;
}

TextLayout Texts::LayOut(const SDL_Rect& box, const std::string& text, const Styling& styling,
                         const std::string& alignment, Overflow overflow)
{
    // Words are measured with the widths the canvas layout measures texts with, so that a text
    // given its preferred width keeps to its lines. The box is in whole pixels and the size was
    // rounded to one: a line may pass the box by what the rounding took.
    TextLayout layout;
    // A word with the run of blanks after it (so that runs join as written): its characters
    // without the blanks, the room it takes with them and the width of its characters alone.
    struct Word {
        std::string text;
        const Span* span;
        float width;
        float inked;
    };
    struct Line {
        std::vector<Word> words;
        float width = 0.0f;
        int height = 0;
    };
    const auto withoutBlanks = [](std::string_view piece) {
        while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
        return piece;
    };
    const auto wordOf = [&](std::string_view piece, const Span& span) {
        const std::string_view characters = withoutBlanks(piece);
        const auto size = static_cast<float>(span.size);
        return Word{std::string(characters), &span, TextWidth(piece, size, span.bold),
                    TextWidth(characters, size, span.bold)};
    };
    // The lines stack to the box's height (or, overflowing, to MAX_TEXT_HEIGHT): once the
    // finished lines reach it no line is begun, and the last one begun goes where it passes it.
    const int most = overflow.truncate ? std::max(0, box.h) : static_cast<int>(MAX_TEXT_HEIGHT);
    std::vector<Line> lines(1);
    int finished = 0; // the height of the lines before the last
    bool full = false;
    const auto nextLine = [&] {
        finished += lines.back().height;
        full = finished >= most;
        if (!full) lines.emplace_back();
        return !full;
    };
    std::size_t broken = 0; // characters of the longest word broken
    bool lineCut = false;   // the rest of the line is past MAX_LINE_WIDTH (not wrapping)
    bool cut = false;       // a line was
    // The runs are read only until the lines are full: a long text of many short lines that
    // its box cuts to a few is not split whole. The words point into the runs read.
    std::deque<Span> styled;
    ForEachRichTextRun(text, styling.rich, styling.color, styling.size, [&](Span&& read) {
        if (styling.scale != 1.0f && read.size != styling.size)
            read.size = std::max(1, static_cast<int>(std::lround(static_cast<float>(read.size) * styling.scale)));
        const Span& span = styled.emplace_back(std::move(read));
        TTF_Font* font = Font(span.size, span.bold);
        const int lineHeight = font ? TTF_FontLineSkip(font) : span.size;
        if (span.text == "\n") {
            lines.back().height = std::max(lines.back().height, lineHeight);
            lineCut = false;
            nextLine();
            return !full;
        }
        const auto size = static_cast<float>(span.size);
        const float room = static_cast<float>(box.w) * (1.0f + 0.5f / size) + 1.0f;
        const float lineRoom = std::min(room, MAX_LINE_WIDTH);
        const auto place = [&](Word word) {
            lines.back().width += word.width;
            lines.back().height = std::max(lines.back().height, lineHeight);
            lines.back().words.push_back(std::move(word));
        };
        std::size_t start = 0;
        while (start < span.text.size() && !full) {
            std::size_t end = span.text.find(' ', start);
            end = end == std::string::npos ? span.text.size() : span.text.find_first_not_of(' ', end);
            end = end == std::string::npos ? span.text.size() : end;
            const std::string_view piece = std::string_view(span.text).substr(start, end - start);
            start = end;
            if (lineCut) continue;
            Word word = wordOf(piece, span);
            if (!overflow.wrap) {
                // One line up to the next break, cut where it passes MAX_LINE_WIDTH.
                const float left = MAX_LINE_WIDTH - lines.back().width;
                if (word.inked > left) {
                    lineCut = cut = true;
                    if (left <= 0.0f) continue;
                    word = wordOf(FittingPrefix(word.text, size, span.bold, left), span);
                }
                place(std::move(word));
                continue;
            }
            if (word.inked <= lineRoom) {
                if (!lines.back().words.empty() && lines.back().width + word.inked > room && !nextLine()) break;
                place(std::move(word));
                continue;
            }
            // Wider than a line: from a line of its own on, as many characters a line as fit.
            broken = std::max(broken, word.text.size());
            if (!lines.back().words.empty() && !nextLine()) break;
            std::string_view rest = piece;
            while (!rest.empty()) {
                const std::string_view part = FittingPrefix(rest, size, span.bold, lineRoom);
                rest.remove_prefix(part.size());
                place(wordOf(part, span));
                if (!rest.empty() && !nextLine()) break;
            }
        }
        return !full;
    });
    int total = finished + (full ? 0 : lines.back().height);
    while (lines.size() > 1 && total > most) {
        total -= lines.back().height;
        lines.pop_back();
    }
    const bool upper = alignment.rfind("Upper", 0) == 0;
    const bool lower = alignment.rfind("Lower", 0) == 0;
    const bool left = alignment.find("Left") != std::string::npos;
    const bool right = alignment.find("Right") != std::string::npos;
    int y = upper ? 0 : lower ? box.h - total : (box.h - total) / 2;
    for (const Line& line : lines) {
        float lineWidth = line.width;
        if (!line.words.empty()) lineWidth -= line.words.back().width - line.words.back().inked;
        const float w = static_cast<float>(box.w);
        float x = left ? 0.0f : right ? w - lineWidth : (w - lineWidth) / 2.0f;
        for (const Word& word : line.words) {
            const Span& s = *word.span;
            if (!word.text.empty()) {
                TTF_Font* font = Font(s.size, s.bold);
                const int ascentGap = font ? line.height - TTF_FontLineSkip(font) : 0;
                const SDL_Rect at{static_cast<int>(std::lround(x)), y + ascentGap,
                                  static_cast<int>(std::ceil(word.inked)), font ? TTF_FontHeight(font) : s.size};
                layout.words.push_back({word.text, s.size, s.bold, s.italic, at, s.color});
            }
            x += word.width;
        }
        y += line.height;
    }
    if (broken > 0 && SayOnce(text))
        Log::Warning("a word of {} characters is wider than its text's box ({} px): it is broken onto the next lines",
                     broken, box.w);
    if (cut && SayOnce(text))
        Log::Warning("a line of a text of {} characters is wider than {} px: it is cut there", text.size(),
                     MAX_LINE_WIDTH);
    return layout;
}

} // namespace Engine::Drawing
