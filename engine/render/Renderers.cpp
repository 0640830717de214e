/*
 * Loads the drawing components' settings from their fields and works out a sprite's drawn size.
 * Each ReadFields hands the member's present value to the reader as the fallback, so defaults live
 * in the header alone. Values that need checking are tested before the member is touched.
 */
#include "engine/render/Renderers.h"

#include "engine/scene/Fields.h"

#include <algorithm>
#include <iterator>

namespace Engine {

// One non-zero axis is enough to count as an explicit size: (2, 0) is returned as it stands and
// the zero isn't filled in from the sprite. With neither a size nor a sprite the answer is (0, 0).
Vector2 SpriteRenderer::DrawSize() const
{
    if (size.x != 0.0f || size.y != 0.0f) {
        return size;
    }
    SpritePtr sprite = GetSprite();
    return sprite ? sprite->WorldSize() : Vector2{};
}

void SpriteRenderer::ReadFields(const FieldReader& fields)
{
    // The name is replaced only when the field is present, so a sprite set earlier survives fields
    // that don't mention one.
    if (fields.Has("sprite")) {
        _sprite.SetName(fields.String("sprite"));
    }
    color = fields.Colour("color", color);
    flipX = fields.Bool("flipX", flipX);
    flipY = fields.Bool("flipY", flipY);
    // Read as a three-part vector, of which only x and y are kept.
    const Vector3 s = fields.Vec3("size", Vector3(size));
    size = s.XY();
    sortingOrder = fields.Int("sortingOrder", sortingOrder);
    sortingLayerName = fields.String("sortingLayer", sortingLayerName);
    static constexpr std::pair<const char*, SpriteMaskInteraction> MODES[] = {
        {"None", SpriteMaskInteraction::None},
        {"VisibleInsideMask", SpriteMaskInteraction::VisibleInsideMask},
        {"VisibleOutsideMask", SpriteMaskInteraction::VisibleOutsideMask},
    };
    ReadEnumField(fields, "maskInteraction", MODES, maskInteraction);
}

void LineRenderer::ReadFields(const FieldReader& fields)
{
    if (fields.Has("positions")) {
        const std::vector<float> flat = fields.Floats("positions");
        // Checked before the old points are cleared, so a bad list leaves the line as it was. Six
        // numbers make two points, seven are refused, and an empty list passes and leaves a line
        // without points.
        if (flat.size() % 3 != 0) {
            fields.Fail("positions must hold x, y, z triples");
        } else {
            // The list given replaces the points and doesn't add to them.
            positions.clear();
            for (std::size_t i = 0; i < flat.size(); i += 3) {
                positions.emplace_back(flat[i], flat[i + 1], flat[i + 2]);
            }
        }
    }
    startWidth = fields.Float("startWidth", startWidth);
    endWidth = fields.Float("endWidth", endWidth);
    startColor = fields.Colour("startColor", startColor);
    endColor = fields.Colour("endColor", endColor);
    loop = fields.Bool("loop", loop);
    useWorldSpace = fields.Bool("useWorldSpace", useWorldSpace);
    sortingOrder = fields.Int("sortingOrder", sortingOrder);
}

void TextMesh::ReadFields(const FieldReader& fields)
{
    text = fields.String("text", text);
    color = fields.Colour("color", color);
    fontSize = fields.Int("fontSize", fontSize);
    characterSize = fields.Float("characterSize", characterSize);
    if (fields.Has("anchor")) {
        static constexpr const char* ANCHORS[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                  "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                  "LowerLeft",  "LowerCenter",  "LowerRight"};
        const std::string given = fields.String("anchor");
        // The match is exact, case included: "upperleft" is refused and the anchor keeps its
        // earlier value. A new anchor has to be added both to the table and to the message below.
        if (std::find(std::begin(ANCHORS), std::end(ANCHORS), given) == std::end(ANCHORS)) {
            fields.Fail("anchor must be one of UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, "
                        "MiddleRight, LowerLeft, LowerCenter, LowerRight, not '" +
                        given + "'");
        } else {
            anchor = given;
        }
    }
    richText = fields.Bool("richText", richText);
    sortingOrder = fields.Int("sortingOrder", sortingOrder);
}

// The two sorting orders are read even when the custom range is off, and are stored as given,
// without comparing front with back.
void SpriteMask::ReadFields(const FieldReader& fields)
{
    if (fields.Has("sprite")) {
        _sprite.SetName(fields.String("sprite"));
    }
    alphaCutoff = fields.Float("alphaCutoff", alphaCutoff);
    isCustomRangeActive = fields.Bool("isCustomRangeActive", isCustomRangeActive);
    frontSortingOrder = fields.Int("frontSortingOrder", frontSortingOrder);
    backSortingOrder = fields.Int("backSortingOrder", backSortingOrder);
}

} // namespace Engine
