/*
 * Rounds points built by the client and turns a server path into client form in place.
 */
#include "games/fish/shell/net/NetworkVector2.h"

#include <cmath>
#include <fmt/format.h>

namespace Quastrodel::Tuzmerel::Gameplay::Networking {

namespace {
// Two decimals, halves to the even neighbour (nearbyint under the default rounding mode).
float RoundToCents(double value) { return static_cast<float>(std::nearbyint(value * 100.0) / 100.0); }
} // namespace

NetworkVector2::NetworkVector2(double xValue, double yValue) : x(RoundToCents(xValue)), y(RoundToCents(yValue)) {}

void MovementTemplate::RefreshKeyframes(float gameSizeY)
{
    for (Keyframe& keyframe : keyframes) {
        // A circle keyframe keeps the toPosition and time it was read with; only its y values
        // change below.
        if (!keyframe.IsCircle()) {
            keyframe.toPosition = NetworkVector2(keyframe.x, keyframe.y);
            keyframe.time = static_cast<float>(keyframe.t);
        }
        keyframe.toPosition.y = gameSizeY - keyframe.toPosition.y;
        // With gameSizeY 1080, y 200 becomes 880. A second run would flip startPoint.y back to
        // 200.
        keyframe.startPoint.y = gameSizeY - keyframe.startPoint.y;
    }
}

} // namespace Quastrodel::Tuzmerel::Gameplay::Networking
