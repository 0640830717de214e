/*
 * Runs the scaler inside a real engine: the component is created by name from the registry, given
 * its fields, attached to an object and stepped. The first step sets the object's scale from the
 * screen size, and later steps leave it alone.
 */
#include "games/keno/framework/KenoGame.h"
#include "games/keno/framework/ObjectScaler.h"

#include "engine/app/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/ComponentRegistry.h"

#include <gtest/gtest.h>

namespace {

using namespace Tarvolim::Keno;

TEST(ObjectScaler, ScalesItsObjectOnceByTheWholeNumberAspect)
{
    struct Case {
        const char* name;
        int width, height;
        float startCoef, maxCoef, normalize;
        float scale;
    };
    // The expected scale is the whole-number ratio times normalize, clamped between the start and
    // largest coefficients, then divided by the start. For 2340 x 1080 the ratio is 2, 2 × 0.75 =
    // 1.5 lies within 0.5 to 2, and 1.5 / 0.5 = 3.
    const Case cases[] = {
        {"16:9 has a whole-number ratio of 1", 1920, 1080, 1.0f, 2.0f, 1.0f, 1.0f},
        {"2400 x 1080 has a ratio of 2", 2400, 1080, 1.0f, 2.0f, 1.0f, 2.0f},
        {"the product is clamped to the largest", 2400, 1080, 1.0f, 1.5f, 1.0f, 1.5f},
        {"divided by the start coefficient", 2340, 1080, 0.5f, 2.0f, 0.75f, 3.0f},
        {"portrait has a ratio of 0, clamped up to the start", 1080, 1920, 0.8f, 2.0f, 1.0f, 1.0f},
        {"crossed bounds: above the lower bound gives the upper", 2400, 1080, 1.2f, 1.0f, 1.0f, 1.0f / 1.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Runtime engine;
        engine.GetPlatform().GetScreen().SetSize(c.width, c.height);
        Engine::ComponentRegistry registry;
        RegisterKenoGame(registry, {KenoDefaults(), {}});
        auto component = registry.Create("Tarvolim.Keno.Gameplay.ObjectScaler");
        ASSERT_NE(component, nullptr);
        auto* scaler = dynamic_cast<ObjectScaler*>(component.get());
        ASSERT_NE(scaler, nullptr);
        // The fields must be set before the first step, which uses them once. The raw pointer
        // stays valid after the move below, as only ownership passes to the object.
        scaler->_startCoef = c.startCoef;
        scaler->_maxCoef = c.maxCoef;
        scaler->_normalize = c.normalize;
        auto& object = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Board"));
        object.AddComponent(std::move(component));
        engine.Step(1.0f / 60.0f);
        const Engine::Vector3 scale = object.GetTransform().LocalScale();
        EXPECT_FLOAT_EQ(scale.x, c.scale);
        EXPECT_FLOAT_EQ(scale.y, c.scale);
        EXPECT_FLOAT_EQ(scale.z, c.scale);
        // Computed once: a later change of the screen leaves it.
        engine.GetPlatform().GetScreen().SetSize(c.height, c.width);
        // The screen is now portrait; a second computation would turn the 2 of 2400 x 1080 into 1.
        engine.Step(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, c.scale);
    }
}

TEST(ObjectScaler, EachKenoGameRegistersItUnderItsOwnNamespace)
{
    Engine::ComponentRegistry registry;
    KenoDef def = KenoDefaults();
    def.identity.gameName = "KenoVamriThessik";
    def.identity.mainAppTypeName = "Tarvolim.KenoVamriThessik.MainApp";
    RegisterKenoGame(registry, {def, {}});
    EXPECT_TRUE(registry.Has("Tarvolim.KenoVamriThessik.Gameplay.ObjectScaler"));
    // The default name must be absent, so that two Keno games do not claim the same one.
    EXPECT_FALSE(registry.Has("Tarvolim.Keno.Gameplay.ObjectScaler"));
}

} // namespace
