/*
 * Tests a point against outlines by its distance to their segments; for polygons it then counts
 * how many edges lie to the right of the point, an odd number meaning inside.
 */
#include "engine/input/Shapes.h"

#include <algorithm>
#include <cmath>

namespace Engine::Shapes {

namespace {
constexpr float EPSILON = 1e-5f;

float DistanceToSegment(Vector2 a, Vector2 b, Vector2 p)
{
    const Vector2 ab = b - a;
    const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
    float t = 0.0f;
    // A segment whose ends coincide keeps t at 0, which avoids dividing by zero and measures to
    // that point.
    if (lengthSquared > 0.0f) {
        t = Mathf::Clamp01(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared);
    }
    return (p - (a + ab * t)).Magnitude();
}
} // namespace

bool PolygonContains(const std::vector<Vector2>& vertices, Vector2 point)
{
    const std::size_t n = vertices.size();
    if (n < 3) {
        return false;
    }
    bool inside = false;
    // j trails i and starts at the last vertex, so the closing edge is tested too.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2 a = vertices[i];
        const Vector2 b = vertices[j];
        if (DistanceToSegment(a, b, point) <= EPSILON) {
            return true;
        }
        // Skips horizontal edges, so the division below never has a zero divisor.
        if ((a.y > point.y) != (b.y > point.y)) {
            const float x = a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (point.x < x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

bool NearPolyline(const std::vector<Vector2>& points, float tolerance, Vector2 point)
{
    if (points.size() == 1) {
        return (point - points[0]).Magnitude() <= tolerance;
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (DistanceToSegment(points[i - 1], points[i], point) <= tolerance) {
            return true;
        }
    }
    return false;
}

} // namespace Engine::Shapes
