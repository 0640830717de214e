/*
 * Measures one engine frame while a fixed number of endlessly looping move tweens run, each on its
 * own child object.
 */
#include "engine/app/Engine.h"
#include "engine/tween/TweenManager.h"

#include <benchmark/benchmark.h>

namespace {

// One frame with `count` property tweens running on as many objects.
void StepWithRunningTweens(benchmark::State& state)
{
    Engine::Runtime engine;
    Engine::Scene& scene = engine.Scenes().CreateScene("Bench");
    Engine::SceneObject& root = scene.CreateRoot("Root");
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Engine::Transform& t = root.CreateChild("o").GetTransform();
        // A leg lasts 5 s, about 300 frames; looping keeps the load constant however many
        // iterations run.
        engine.Tweens().DOLocalMove(t, {100.0f, 50.0f, 0.0f}, 5.0f).SetLoops(-1, Engine::LoopType::Yoyo);
    }
    // Keeps the first frame after creating the tweens out of the timing.
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) {
        engine.Step(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(StepWithRunningTweens)->Arg(10000);
BENCHMARK_MAIN();
