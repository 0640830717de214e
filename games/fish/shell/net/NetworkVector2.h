#pragma once

#include "engine/core/Math.h"
#include "engine/json/JsonValue.h"

#include <optional>
#include <string>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay::Networking {

// A point of the fish protocol. Built by the client, each coordinate is kept to two decimals
// (halves to the even neighbour); read from JSON it is taken as it comes.
struct NetworkVector2 {
    float x = 0.0f;
    float y = 0.0f;

    NetworkVector2() = default;
    NetworkVector2(double x, double y);
    explicit NetworkVector2(Engine::Vector2 v) : NetworkVector2(v.x, v.y) {}

    explicit operator Engine::Vector2() const { return {x, y}; }
    explicit operator Engine::Vector3() const { return {x, y, 0.0f}; }

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("x", x);
        f("y", y);
    }
};

// The server-given path of a fish or boss. Keyframe 0 is the start point.
struct MovementTemplate {
    struct Randomize {
        NetworkVector2 max;
        NetworkVector2 min;
        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("max", max);
            f("min", min);
        }
    };
    struct Radius {
        float from = 0.0f;
        float to = 0.0f;
        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("from", from);
            f("to", to);
        }
    };
    struct Keyframe {
        // A linear keyframe as the server sends it (server coordinates, seconds).
        double x = 0.0;
        double y = 0.0;
        double t = 0.0;
        // "Circle" for a circle keyframe; anything else is linear.
        std::string type;
        NetworkVector2 startPoint;
        // What the client moves to and for how long (filled for linear keyframes).
        NetworkVector2 toPosition;
        float time = 0.0f;
        Radius radius;
        double circleCount = 0.0;
        float circleTime = 0.0f;
        std::optional<float> startAngle;
        bool lookAtCenter = false;
        float angleOffset = 0.0f;

        bool IsCircle() const { return type == "Circle"; }
        // The point the movers take: the centre of a circle keyframe, else its target.
        NetworkVector2 Position() const { return IsCircle() ? startPoint : toPosition; }

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("x", x);
            f("y", y);
            f("t", t);
            f("type", type);
            f("startPoint", startPoint);
            f("toPosition", toPosition);
            f("time", time);
            f("radius", radius);
            f("circleCount", circleCount);
            f("circleTime", circleTime);
            f("startAngle", startAngle);
            f("lookAtCenter", lookAtCenter);
            f("angleOffset", angleOffset);
        }
    };

    std::vector<Engine::JsonValue> availableForTargets;
    std::vector<Engine::JsonValue> availableForBosses;
    bool reverse = false;
    Randomize randomize;
    std::vector<Keyframe> keyframes;

    // Converts the template in place from server to client form: a linear keyframe takes its
    // target and duration from x, y and t, and every keyframe's two y values become
    // `gameSizeY` minus y. Run once per template.
    void RefreshKeyframes(float gameSizeY);

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("availableForTargets", availableForTargets);
        f("availableForBosses", availableForBosses);
        f("reverse", reverse);
        f("randomize", randomize);
        f("keyframes", keyframes);
    }
};

} // namespace Quastrodel::Tuzmerel::Gameplay::Networking
