#include "engine/ui/Graphics.h"

#include "engine/render/GlyphWidths.h"
#include "engine/scene/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace Engine {

RectTransform* Graphic::GetRectTransform() const
{
    return GetComponent<RectTransform>();
}

float Graphic::EffectiveAlpha() const { return color.a * _tint.a * _crossFadeAlpha * GroupAlpha(GetSceneObject()); }

Color Graphic::DrawnColor() const
{
    return {color.r * _tint.r, color.g * _tint.g, color.b * _tint.b, EffectiveAlpha()};
}

void Graphic::ReadGraphicFields(const FieldReader& fields)
{
    color = fields.Colour("color", color);
    raycastTarget = fields.Bool("raycastTarget", raycastTarget);
}

void Image::ReadFields(const FieldReader& fields)
{
    ReadGraphicFields(fields);
    if (fields.Has("sprite")) {
        _sprite.SetName(fields.String("sprite"));
    }
    static constexpr std::pair<const char*, ImageType> TYPES[] = {
        {"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced},
        {"Tiled", ImageType::Tiled},   {"Filled", ImageType::Filled},
    };
    ReadEnumField(fields, "type", TYPES, type);
    static constexpr std::pair<const char*, FillMethod> METHODS[] = {
        {"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical},
        {"Radial90", FillMethod::Radial90},     {"Radial180", FillMethod::Radial180},
        {"Radial360", FillMethod::Radial360},
    };
    ReadEnumField(fields, "fillMethod", METHODS, fillMethod);
    SetFillAmount(fields.Float("fillAmount", _fillAmount));
    fillOrigin = fields.Int("fillOrigin", fillOrigin);
    fillClockwise = fields.Bool("fillClockwise", fillClockwise);
    preserveAspect = fields.Bool("preserveAspect", preserveAspect);
}

std::string StripRichText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendStrippedRichText(text, out);
    return out;
}

void AppendStrippedRichText(std::string_view text, std::string& out)
{
    // At most the text's own length: room for it at once, so that a long text is not copied
    // into room twice its size (a list of texts appended one by one still grows geometrically).
    if (out.capacity() < out.size() + text.size()) out.reserve(std::max(out.size() + text.size(), 2 * out.capacity()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                i = close;
                continue;
            }
        }
        out += text[i];
    }
}

std::string Text::VisibleText() const { return richText ? StripRichText(text) : text.str(); }

void Text::AppendVisibleText(std::string& out) const
{
    if (richText) {
        AppendStrippedRichText(text, out);
    } else {
        out += text;
    }
}

namespace {
struct Measured {
    float longest = 0.0f; // the widest line's width
    std::size_t lines = 1;
};

// The widest line of the text as shown at `size` and the number of lines, read in place (layouts
// ask every frame): the characters' widths in the face they are drawn in, bold within <b> and at
// the size of a <size=N>; other markup skipped as StripRichText drops it. Lines wrap as drawn:
// before a word that would pass `wrapAt`, unless it is the line's first.
Measured Measure(std::string_view text, bool richText, int size, float wrapAt = std::numeric_limits<float>::infinity())
{
    Measured m;
    float line = 0.0f;   // the words placed on the line, with their blanks
    float inked = 0.0f;  // the same without the last word's blanks
    float word = 0.0f;   // the word being read
    float blanks = 0.0f; // the blanks after it
    bool placed = false; // the line holds a word
    const auto place = [&] {
        if (placed && line + word > wrapAt) {
            m.longest = std::max(m.longest, inked);
            ++m.lines;
            line = 0.0f;
        }
        inked = line + word;
        line = inked + blanks;
        placed = true;
        word = blanks = 0.0f;
    };
    const auto breakLine = [&] {
        place();
        m.longest = std::max(m.longest, inked);
        ++m.lines;
        line = inked = 0.0f;
        placed = false;
    };
    int bold = 0;
    // <size> tags nest; deeper ones than kept here measure at the deepest kept.
    std::array<int, 8> sizes{size};
    std::size_t depth = 0, opened = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (richText && text[i] == '<') {
            if (const std::size_t close = text.find('>', i + 1); close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                if (tag == "b") {
                    ++bold;
                } else if (tag == "/b") {
                    bold = std::max(0, bold - 1);
                } else if (tag.starts_with("size=")) {
                    int value = 0;
                    std::from_chars(tag.data() + 5, tag.data() + tag.size(), value);
                    if (++opened < sizes.size()) sizes[depth = opened] = std::clamp(value, 1, 400);
                } else if (tag == "/size" && opened > 0) {
                    depth = std::min(--opened, sizes.size() - 1);
                }
                i = close + 1;
                continue;
            }
        }
        if (text[i] == '\n') {
            breakLine();
            ++i;
            continue;
        }
        const char32_t c = NextCharacter(text, i);
        const float advance = GlyphAdvance(c, bold > 0) * static_cast<float>(sizes[depth]);
        if (c == U' ') {
            blanks += advance;
            continue;
        }
        if (blanks > 0.0f) place();
        word += advance;
    }
    place();
    m.longest = std::max(m.longest, inked);
    return m;
}

// The height of `lines` lines at `size`: 1.2 font sizes each.
float LinesHeight(std::size_t lines, int size)
{
    return static_cast<float>(lines * static_cast<std::size_t>(size) * 6) / 5.0f;
}
} // namespace

const Text::Unwrapped& Text::MeasuredAt(int size) const
{
    if (!_unwrapped || _unwrapped->stamp != text.Stamp() || _unwrapped->richText != richText ||
        _unwrapped->size != size) {
        const Measured m = Measure(text.view(), richText, size);
        _unwrapped = Unwrapped{text.Stamp(), richText, size, m.longest, m.lines};
    }
    return *_unwrapped;
}

float Text::PreferredWidth(int atFontSize) const
{
    const int size = atFontSize > 0 ? atFontSize : fontSize;
    return std::ceil(MeasuredAt(size).longest);
}

float Text::PreferredHeight(int atFontSize) const
{
    const int size = atFontSize > 0 ? atFontSize : fontSize;
    return LinesHeight(MeasuredAt(size).lines, size);
}

int Text::DrawnFontSize() const
{
    if (!resizeTextForBestFit) {
        return fontSize;
    }
    const RectTransform* rect = GetRectTransform();
    if (!rect) {
        return resizeTextMaxSize;
    }
    // The largest size at which the text's lines, as they are drawn, fit.
    for (int size = resizeTextMaxSize; size > resizeTextMinSize; --size) {
        const LinesRoom room = LinesAt(size);
        if (room.width <= rect->Width() && room.height <= rect->Height()) {
            return size;
        }
    }
    return resizeTextMinSize;
}

Text::LinesRoom Text::LinesAt(int size) const
{
    const RectTransform* rect = GetRectTransform();
    const float wrapAt =
        rect && horizontalOverflow == HorizontalOverflow::Wrap ? rect->Width() : std::numeric_limits<float>::infinity();
    const Measured m = Measure(text.view(), richText, size, wrapAt);
    return {m.longest, LinesHeight(m.lines, size), m.lines};
}

void Text::ReadFields(const FieldReader& fields)
{
    ReadGraphicFields(fields);
    text = fields.String("text", text);
    fontSize = fields.Int("fontSize", fontSize);
    richText = fields.Bool("richText", richText);
    resizeTextForBestFit = fields.Bool("bestFit", resizeTextForBestFit);
    resizeTextMinSize = fields.Int("minSize", resizeTextMinSize);
    resizeTextMaxSize = fields.Int("maxSize", resizeTextMaxSize);
    alignment = fields.String("alignment", alignment);
    static constexpr std::pair<const char*, HorizontalOverflow> ACROSS[] = {
        {"Wrap", HorizontalOverflow::Wrap},
        {"Overflow", HorizontalOverflow::Overflow},
    };
    ReadEnumField(fields, "horizontalOverflow", ACROSS, horizontalOverflow);
    static constexpr std::pair<const char*, VerticalOverflow> DOWN[] = {
        {"Truncate", VerticalOverflow::Truncate},
        {"Overflow", VerticalOverflow::Overflow},
    };
    ReadEnumField(fields, "verticalOverflow", DOWN, verticalOverflow);
    outlineWidth = fields.Float("outlineWidth", outlineWidth);
    outlineColor = fields.Colour("outlineColor", outlineColor);
}

} // namespace Engine
