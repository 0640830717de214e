#pragma once

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace Engine {

enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

// Draws a sprite at its object's transform. Higher sorting orders draw over lower ones
// within a sorting layer.
class SpriteRenderer : public ComponentBase<SpriteRenderer> {
public:
    SpritePtr GetSprite() const { return _sprite.Get(*this); }
    void SetSprite(SpritePtr sprite) { _sprite.Set(std::move(sprite)); }
    // Names the sprite, resolved through the render system when it is first read in a scene.
    void SetSpriteName(std::string name) { _sprite.SetName(std::move(name)); }
    std::string SpriteName() const { return _sprite.Name(); }
    // Drawn size in world units: the explicit size when set, else the sprite's size.
    Vector2 DrawSize() const;

    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    // World units; (0, 0) means "the sprite's own size".
    Vector2 size;
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

    // Fields: sprite, color, flipX, flipY, size, sortingOrder, sortingLayer, maskInteraction
    // ("None", "VisibleInsideMask", "VisibleOutsideMask").
    void ReadFields(const FieldReader& fields) override;

private:
    SpriteSlot _sprite;
};

// A polyline with a width and a colour that run from its start to its end.
class LineRenderer : public ComponentBase<LineRenderer> {
public:
    std::vector<Vector3> positions;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool loop = false;
    bool useWorldSpace = true;
    int sortingOrder = 0;

    // Fields: positions (flat x, y, z triples), startWidth, endWidth, startColor, endColor,
    // loop, useWorldSpace, sortingOrder.
    void ReadFields(const FieldReader& fields) override;
};

// Text drawn in the world (not on a canvas).
class TextMesh : public ComponentBase<TextMesh> {
public:
    // The size of the font's own (used where the font size is 0).
    static constexpr int FONT_OWN_SIZE = 16;

    std::string text;
    Color color = Color::White();
    // Points; 0: the font's own size. A line is fontSize x characterSize / 10 units high.
    int fontSize = 0;
    float characterSize = 1.0f;
    // Which point of the text sits on the object's position ("UpperLeft" .. "LowerRight"); its
    // lines line up on that side.
    std::string anchor = "UpperLeft";
    bool richText = true;
    int sortingOrder = 0;

    int DrawnFontSize() const { return fontSize > 0 ? fontSize : FONT_OWN_SIZE; }

    // Fields: text, color, fontSize, characterSize, anchor ("UpperLeft", "UpperCenter",
    // "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter",
    // "LowerRight"), richText, sortingOrder.
    void ReadFields(const FieldReader& fields) override;
};

// Limits sprite renderers that ask for it to the mask sprite's area.
class SpriteMask : public ComponentBase<SpriteMask> {
public:
    SpritePtr GetSprite() const { return _sprite.Get(*this); }
    void SetSprite(SpritePtr sprite) { _sprite.Set(std::move(sprite)); }
    float alphaCutoff = 0.2f;
    // With a custom range the mask acts only on sorting orders in [back, front].
    bool isCustomRangeActive = false;
    int frontSortingOrder = 0;
    int backSortingOrder = 0;

    // Fields: sprite, alphaCutoff, isCustomRangeActive, frontSortingOrder, backSortingOrder.
    void ReadFields(const FieldReader& fields) override;

private:
    SpriteSlot _sprite;
};

} // namespace Engine
