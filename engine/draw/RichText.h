#pragma once

// Rich text: a text with tags (<b>, <i>, <color=...>, <size=...>) as styled runs.

#include "engine/core/Math.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Drawing {

// One styled run of a rich text (a line break is a run of its own, "\n").
struct Span {
    std::string text;
    Color color;
    int size = 0;
    bool bold = false;
    bool italic = false;
};

// A colour tag's value: a name ("red") or #rrggbb / #rrggbbaa, quoted or not.
std::optional<Color> ParseTagColor(std::string value);

// Splits a text into styled runs, starting in `color` at `size`; without `rich`, tags are
// text. Unknown or malformed tags show as they are written, as a "<" without a closing ">" does.
std::vector<Span> ParseRichText(const std::string& text, bool rich, Color color, int size);
// The same runs handed to `take` one by one, in order, until it returns false: the rest of the
// text is not read, so that a long text is split only as far as its reader needs.
void ForEachRichTextRun(const std::string& text, bool rich, Color color, int size,
                        const std::function<bool(Span&&)>& take);

} // namespace Engine::Drawing
