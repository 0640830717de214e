#include "engine/app/Engine.h"

#include <benchmark/benchmark.h>

namespace {

class Spinner : public Engine::ComponentBase<Spinner> {
public:
    void Update() override
    {
        Engine::Transform& t = GetTransform();
        Engine::Vector3 e = t.LocalEulerAngles();
        e.z += 1.0f;
        t.SetLocalEulerAngles(e);
    }
};

void SceneOfUpdatingObjects(benchmark::State& state)
{
    Engine::Engine engine;
    Engine::Scene& scene = engine.Scenes().CreateScene("Bench");
    const int count = static_cast<int>(state.range(0));
    Engine::SceneObject& root = scene.CreateRoot("Root");
    for (int i = 0; i < count; ++i) {
        // Ten-deep chains, so the walk sees a real hierarchy.
        Engine::SceneObject& parent = (i % 10 == 0) ? root : *root.Child(root.ChildCount() - 1);
        Engine::SceneObject* leaf = &parent;
        while (leaf->ChildCount() > 0) {
            leaf = leaf->Child(0);
        }
        leaf->CreateChild("o").AddComponent<Spinner>();
    }
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) {
        engine.Step(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(SceneOfUpdatingObjects)->Arg(1000);
BENCHMARK_MAIN();
