/*
 * Measures text by decoding UTF-8 one character at a time and adding up advances from the regular
 * or bold width table. Advances are in ems until TextWidth multiplies by the font size.
 */
#include "engine/render/GlyphWidths.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace Engine {

namespace {

struct GlyphWidth {
    char32_t character;
    int advance; // font units
};

#include "engine/render/GlyphWidthTable.inc"

template <std::size_t N>
float Lookup(const GlyphWidth (&table)[N], int unitsPerEm, char32_t c)
{
    const auto* end = std::end(table);
    // Binary search: each table must be sorted by ascending character, or present characters may
    // be missed.
    const auto* it = std::lower_bound(std::begin(table), end, c,
                                      [](const GlyphWidth& g, char32_t key) { return g.character < key; });
    if (it == end || it->character != c) {
        // Ends the fallback when the table lacks "?" itself; otherwise the call below would repeat
        // forever.
        if (c == U'?') return 0.0f;
        return Lookup(table, unitsPerEm, U'?');
    }
    return static_cast<float>(it->advance) / static_cast<float>(unitsPerEm);
}

} // namespace

float GlyphAdvance(char32_t c, bool bold)
{
    return bold ? Lookup(BOLD_WIDTHS, BOLD_UNITS_PER_EM, c) : Lookup(REGULAR_WIDTHS, REGULAR_UNITS_PER_EM, c);
}

char32_t NextCharacter(std::string_view text, std::size_t& at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // The lead byte gives the number of bytes that follow. The caller must pass `at` inside the
    // text.
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (extra == 0 || at + static_cast<std::size_t>(extra) >= text.size()) {
        ++at;
        return lead;
    }
    // Keeps the lead's payload bits: 5, 4 or 3 for 1, 2 or 3 further bytes. C3 A9 gives 3, then 3
    // × 64 + 0x29 = 0xE9.
    char32_t c = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const unsigned char next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) {
            // Moves on by one byte only, so the byte that broke the sequence is decoded in its own
            // right next.
            ++at;
            return lead;
        }
        c = (c << 6) | (next & 0x3F);
    }
    at += static_cast<std::size_t>(extra) + 1;
    return c;
}

float TextWidth(std::string_view text, float size, bool bold)
{
    float ems = 0.0f;
    for (std::size_t at = 0; at < text.size();) ems += GlyphAdvance(NextCharacter(text, at), bold);
    return ems * size;
}

} // namespace Engine
