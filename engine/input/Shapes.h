#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace Engine {

// Point-in-shape tests in world units, for pointer picking on 2D colliders.
namespace Shapes {
// A simple polygon (either winding); points on the edge count as inside.
bool PolygonContains(const std::vector<Vector2>& vertices, Vector2 point);
// Within `tolerance` of the polyline through `points`.
bool NearPolyline(const std::vector<Vector2>& points, float tolerance, Vector2 point);
} // namespace Shapes

} // namespace Engine
