#pragma once

// Text layout: the fonts, the pictures of words (white, tinted when drawn) and texts laid out
// in their boxes, each kept while frames show them.

#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "engine/draw/Fwd.h"
#include "engine/draw/RichText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Engine::Drawing {

// The picture of a word. Only its inked part is copied: the rest of a line's height and of
// the glyphs' advance is clear.
struct WordPicture {
    SDL_Texture* texture = nullptr;
    std::uint64_t used = 0;
    SDL_Rect inked{};
    int width = 0, height = 0;
};

// A word of a laid-out text (or the part of one that a line holds): its characters and style,
// where it goes (from the box's top left: the room its advance and its line's height take) and
// in which colour. Its picture is made the first time a frame shows it.
struct PlacedWord {
    std::string text;
    int size;
    bool bold, italic;
    SDL_Rect at;
    Color color;
    WordPicture* word = nullptr;
};

// How a text keeps to its box: its words wrap at the box's width, or its lines run on past it
// (to MAX_LINE_WIDTH, cut there); its lines stop where the next would pass the box's height
// (the first always shows), or run on past it (to MAX_TEXT_HEIGHT).
struct Overflow {
    bool wrap = true;
    bool truncate = true;
};

struct TextLayout {
    std::vector<PlacedWord> words;
    std::uint64_t used = 0;
};

class Texts {
public:
    // Pictures are made for `surface`'s renderer; `frame` counts the frames drawn.
    Texts(const Surface& surface, const std::uint64_t& frame) : _surface(surface), _frame(frame) {}
    ~Texts();
    Texts(const Texts&) = delete;
    Texts& operator=(const Texts&) = delete;

    // Starts the font library (once).
    Result<void> Start();
    // The layouts and pictures of words go.
    void Forget();
    // The fonts close (they open again when next used).
    void CloseFonts();

    // A text laid out in a box of `box`'s size, once for as long as frames show it the same:
    // words wrap at its width, lines stack from the alignment's edge, each as `overflow` says.
    // A word wider than a line (or than MAX_LINE_WIDTH) is broken between its characters onto
    // the next lines, a line that does not wrap is cut at MAX_LINE_WIDTH (either said once a
    // text). A run of blanks is one blank's work: it widens the word before it. The pictures it
    // has count as used in this frame. `stamp` is the text's change stamp where it has one (0
    // where not): a long text with one is known by it, its hash and its length, so that its
    // layout keeps no copy of its characters.
    TextLayout& LaidOut(const SDL_Rect& box, const std::string& text, std::uint64_t stamp, bool rich, Color color,
                        int size, float scale, const std::string& alignment, Overflow overflow = {});
    // The picture of a placed word, made the first time it is asked for (only the words a frame
    // shows are): nullptr where it cannot be made.
    WordPicture* PictureOf(PlacedWord& placed);

    // What was last used in a frame that `stale` says goes.
    void ForgetStale(const std::function<bool(std::uint64_t used)>& stale);

    // The widest a line's words are drawn (pixels), whatever the box: wider than any screen,
    // and each picture of a word at most this wide.
    static constexpr float MAX_LINE_WIDTH = 4096.0f;
    // The highest a text's lines stack (pixels) where they overflow their box: higher than any
    // screen.
    static constexpr float MAX_TEXT_HEIGHT = 4096.0f;
    // The longest text whose layout is kept by its characters whatever its stamp (texts alike
    // share one layout); a longer one with a stamp is kept by the stamp.
    static constexpr std::size_t LONGEST_TEXT_KEPT_BY_CHARACTERS = 4096;

private:
    TTF_Font* Font(int size, bool bold);
    // True the first time `text` is said (a text broken).
    bool SayOnce(std::string_view text);
    WordPicture* WordOf(const std::string& text, int size, bool bold, bool italic);
    int Width(const std::string& text, int size, bool bold, bool italic);
    // How a text's runs start: markup read or not, the colour and size, and the scale their
    // <size> tags are drawn at.
    struct Styling {
        bool rich;
        Color color;
        int size;
        float scale;
    };
    TextLayout LayOut(const SDL_Rect& box, const std::string& text, const Styling& styling,
                      const std::string& alignment, Overflow overflow);
    template <class T>
    void AppendKey(const T& value)
    {
        _key.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    // What a layout is known by: its text (by its stamp where the text is long and has one,
    // else by its characters, which the layout keeps and a hit is checked against), the
    // text's hash and length, and the rest of what decides it (alignment, colour, size, scale,
    // box, overflow) packed.
    struct LayoutKey {
        std::uint64_t stamp = 0;
        std::size_t hash = 0;
        std::size_t length = 0;
        std::string style;
        bool operator==(const LayoutKey&) const = default;
    };
    struct LayoutKeyHash {
        std::size_t operator()(const LayoutKey& key) const noexcept;
    };
    struct KeptLayout {
        // The characters, where the key has no stamp.
        std::string text;
        TextLayout layout;
    };

    const Surface& _surface;
    const std::uint64_t& _frame;
    bool _started = false;
    std::map<std::pair<int, bool>, TTF_Font*> _fonts;
    // Pictures of words by (text, size, bold, italic).
    std::map<std::tuple<std::string, int, bool, bool>, WordPicture> _words;
    // Texts laid out in their boxes, by what decides the layout.
    std::unordered_map<LayoutKey, KeptLayout, LayoutKeyHash> _layouts;
    // The texts whose words were broken, by their hash: each said once.
    std::unordered_set<std::size_t> _said;
    std::string _key; // scratch for a layout key's style
};

} // namespace Engine::Drawing
