#include "engine/ui/Graphics.h"

#include "engine/scene/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Engine {

RectTransform* Graphic::GetRectTransform() const
{
    return GetComponent<RectTransform>();
}

float Graphic::EffectiveAlpha() const
{
    return color.a * _crossFadeAlpha * GroupAlpha(GetSceneObject());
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

std::string Text::VisibleText() const
{
    return richText ? StripRichText(text) : text;
}

void Text::AppendVisibleText(std::string& out) const
{
    if (richText) {
        AppendStrippedRichText(text, out);
    } else {
        out += text;
    }
}

namespace {
// Characters of the longest line and the number of lines of the text as shown, read in place
// (markup skipped as StripRichText drops it; layouts ask every frame).
std::pair<std::size_t, std::size_t> Measure(std::string_view text, bool richText)
{
    std::size_t longest = 0;
    std::size_t lines = 1;
    std::size_t line = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (richText && c == '<') {
            if (const std::size_t close = text.find('>', i + 1); close != std::string_view::npos) {
                i = close;
                continue;
            }
        }
        if (c == '\n') {
            longest = std::max(longest, line);
            line = 0;
            ++lines;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++line; // a character starts here (not a UTF-8 continuation byte)
        }
    }
    return {std::max(longest, line), lines};
}
} // namespace

float Text::PreferredWidth(int atFontSize) const
{
    const int size = atFontSize > 0 ? atFontSize : fontSize;
    return static_cast<float>(Measure(text, richText).first) * static_cast<float>(size) * 0.5f;
}

float Text::PreferredHeight(int atFontSize) const
{
    const int size = atFontSize > 0 ? atFontSize : fontSize;
    return static_cast<float>(Measure(text, richText).second * static_cast<std::size_t>(size) * 6) / 5.0f;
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
    for (int size = resizeTextMaxSize; size > resizeTextMinSize; --size) {
        if (PreferredWidth(size) <= rect->Width() && PreferredHeight(size) <= rect->Height()) {
            return size;
        }
    }
    return resizeTextMinSize;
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
    outlineWidth = fields.Float("outlineWidth", outlineWidth);
    outlineColor = fields.Colour("outlineColor", outlineColor);
}

} // namespace Engine
