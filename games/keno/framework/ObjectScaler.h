#pragma once

#include "engine/scene/Component.h"

namespace Tarvolim::Keno {

// Scales its object once, before its first frame, by the screen's shape: v = normalize x the
// whole-number width / height; k is startCoef when v is below it, else maxCoef when v is above
// that, else v; the local scale becomes k / startCoef on all three axes.
//
// Template fields: _startCoef, _maxCoef, _normalize.
class ObjectScaler final : public Engine::ComponentBase<ObjectScaler> {
public:
    void Start() override;
    void ReadFields(const Engine::FieldReader& fields) override;

    float _startCoef = 1.0f;
    float _maxCoef = 1.0f;
    float _normalize = 1.0f;
};

// The scale ObjectScaler gives on a `width` x `height` screen.
float ObjectScale(int width, int height, float startCoef, float maxCoef, float normalize);

} // namespace Tarvolim::Keno
