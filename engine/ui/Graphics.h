#pragma once

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/ui/Fwd.h"
#include "engine/ui/Support.h"
#include "engine/ui/TextString.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace Engine {

// Something drawn on a canvas over its object's RectTransform. A raycast target takes the
// pointer (and so blocks what lies below it), whatever its alpha.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* GetRectTransform() const;
    // The alpha a cross-fade left (1 unless faded), as toggles hide their check mark.
    void SetCrossFadeAlpha(float alpha) { _crossFadeAlpha = alpha; }
    // The colour a selectable's colour tint multiplies into this one as it is drawn (white
    // while none tints it).
    Color TintColor() const { return _tint; }
    void SetTintColor(Color tint) { _tint = tint; }
    // Alpha as drawn: colour × tint × cross-fade × the canvas groups above.
    float EffectiveAlpha() const;
    // Colour as drawn: colour × tint, with the alpha as drawn.
    Color DrawnColor() const;

protected:
    // Fields: color, raycastTarget.
    void ReadGraphicFields(const FieldReader& fields);

private:
    float _crossFadeAlpha = 1.0f;
    Color _tint = Color::White();
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// A sprite on a canvas. An override sprite (set by a button's sprite swap) shows in place of
// the sprite while set.
class Image : public Extends<Image, Graphic> {
public:
    SpritePtr GetSprite() const { return _sprite.Get(*this); }
    void SetSprite(SpritePtr sprite) { _sprite.Set(std::move(sprite)); }
    // Names the sprite, resolved through the render system when first read; "" clears it.
    void SetSpriteName(std::string name) { _sprite.SetName(std::move(name)); }
    SpritePtr OverrideSprite() const { return _overrideSprite; }
    void SetOverrideSprite(SpritePtr sprite) { _overrideSprite = std::move(sprite); }
    // What is shown: the override sprite, else the sprite.
    SpritePtr ActiveSprite() const { return _overrideSprite ? _overrideSprite : GetSprite(); }

    float FillAmount() const { return _fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount) { _fillAmount = Mathf::Clamp01(amount); }

    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Fields: sprite, color, raycastTarget, type ("Simple", "Sliced", "Tiled", "Filled"),
    // fillMethod ("Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"),
    // fillAmount, fillOrigin, fillClockwise, preserveAspect.
    void ReadFields(const FieldReader& fields) override;

private:
    SpriteSlot _sprite;
    SpritePtr _overrideSprite;
    float _fillAmount = 1.0f;
};

// A label on a canvas. With rich text, markup tags ("<color=#ff0000>", "<b>") style the
// text and are not shown. With best fit the font size shrinks (down to the minimum) until the
// text, wrapped at its width as it is drawn, fits its rectangle. A text is measured with the
// widths of the characters of the face it is drawn in (engine/render/GlyphWidths.h), with or
// without a drawing; a line is taken as 1.2 font sizes high.
// What a text does with what passes its box: across, its words wrap at the box's width or its
// lines run on past it; down, its lines stop at the box's height (the last one that fits whole;
// the first always shows) or run on past it.
enum class HorizontalOverflow { Wrap, Overflow };
enum class VerticalOverflow { Truncate, Overflow };

class Text : public Extends<Text, Graphic> {
public:
    TextString text;
    int fontSize = 14;
    bool richText = true;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    std::string alignment = "UpperLeft";
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
    float outlineWidth = 0.0f;
    Color outlineColor = Color::Black();

    // The text as shown (markup removed when rich text is on).
    std::string VisibleText() const;
    // The same, appended to `out`.
    void AppendVisibleText(std::string& out) const;
    // The size it needs at a font size (the current one by default).
    float PreferredWidth(int atFontSize = 0) const;
    float PreferredHeight(int atFontSize = 0) const;
    // The font size it is drawn at: fontSize, or with best fit the largest size from the
    // maximum down to the minimum at which its lines fit its rectangle (LinesAt).
    int DrawnFontSize() const;
    // The room its lines take as drawn at a font size (wrapped at its rectangle's width where
    // its words wrap), in its rectangle's units: the widest line and the lines' height; and how
    // many lines there are.
    struct LinesRoom {
        float width = 0.0f;
        float height = 0.0f;
        std::size_t lines = 1;
    };
    LinesRoom LinesAt(int size) const;

    // Fields: text, color, raycastTarget, fontSize, richText, bestFit, minSize, maxSize,
    // alignment, horizontalOverflow ("Wrap", "Overflow"), verticalOverflow ("Truncate",
    // "Overflow"), outlineWidth, outlineColor.
    void ReadFields(const FieldReader& fields) override;

private:
    // The last measurement on one line per break, and what it was of.
    struct Unwrapped {
        std::uint64_t stamp = 0;
        bool richText = false;
        int size = 0;
        float longest = 0.0f;
        std::size_t lines = 0;
    };
    const Unwrapped& MeasuredAt(int size) const;

    mutable std::optional<Unwrapped> _unwrapped;
};

// Removes rich-text markup: every "<...>" tag. A "<" without a closing ">" stays as text.
std::string StripRichText(std::string_view text);
void AppendStrippedRichText(std::string_view text, std::string& out);

} // namespace Engine
