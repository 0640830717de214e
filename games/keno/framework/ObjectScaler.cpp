/*
 * Works out one uniform scale from the screen's size and sets it on the object in Start, which
 * reads the coefficients that ReadFields fills.
 */
#include "games/keno/framework/ObjectScaler.h"

#include "engine/platform/Platform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Fields.h"

namespace Tarvolim::Keno {

float ObjectScale(int width, int height, float startCoef, float maxCoef, float normalize)
{
    // Integer division drops the fraction: 1920 x 1080 gives 1, and a portrait screen gives 0. A
    // height of zero or less also gives 0, which avoids dividing by it.
    const int ratio = height > 0 ? width / height : 0;
    const float v = normalize * static_cast<float>(ratio);
    // With coefficients 1 and 1.5 and normalize 1, 2400 x 1080 gives v = 2, k = 1.5 and a scale of
    // 1.5.
    const float k = v < startCoef ? startCoef : (v > maxCoef ? maxCoef : v);
    // A scene without a start coefficient keeps its object's size.
    return startCoef != 0.0f ? k / startCoef : 1.0f;
}

void ObjectScaler::Start()
{
    const auto* platform = GetModule<Engine::Platform>();
    if (!platform) return;
    const float s =
        ObjectScale(platform->GetScreen().Width(), platform->GetScreen().Height(), _startCoef, _maxCoef, _normalize);
    GetSceneObject().GetTransform().SetLocalScale({s, s, s});
}

void ObjectScaler::ReadFields(const Engine::FieldReader& fields)
{
    _startCoef = fields.Float("_startCoef", _startCoef);
    _maxCoef = fields.Float("_maxCoef", _maxCoef);
    _normalize = fields.Float("_normalize", _normalize);
}

} // namespace Tarvolim::Keno
