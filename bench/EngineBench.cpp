// The cost of a frame beside the work its components do: Engine::Step over objects that each
// turn a little every frame, and a plain loop that calls the same Update on the same
// components held in a vector. Both are timed in every iteration (thread CPU time, taking
// turns at going first), so their ratio holds however busy the machine is.

#include "bench/AllocationCounter.h"
#include "engine/app/Engine.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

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

// `count` objects with a Spinner each, under one root in chains `depth` deep (each object
// the only child of the one before it).
std::vector<Engine::Component*> BuildChains(Engine::Scene& scene, int count, int depth)
{
    std::vector<Engine::Component*> spinners;
    Engine::SceneObject& root = scene.CreateRoot("Root");
    Engine::SceneObject* tail = &root;
    for (int i = 0; i < count; ++i) {
        Engine::SceneObject& parent = (i % depth == 0) ? root : *tail;
        tail = &parent.CreateChild("o");
        spinners.push_back(&tail->AddComponent<Spinner>());
    }
    return spinners;
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void StepBesideBaseline(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int depth = static_cast<int>(state.range(1));
    Engine::Runtime engine;
    const std::vector<Engine::Component*> spinners = BuildChains(engine.Scenes().CreateScene("Bench"), count, depth);
    engine.Step(1.0f / 60.0f);
    engine.Step(1.0f / 60.0f);

    double baseline = 0.0;
    double step = 0.0;
    std::size_t allocations = 0;
    bool baselineFirst = true;
    auto runBaseline = [&] {
        const double start = ThreadSeconds();
        for (Engine::Component* c : spinners) {
            c->Update();
        }
        benchmark::ClobberMemory();
        baseline += ThreadSeconds() - start;
    };
    auto runStep = [&] {
        const std::size_t before = Bench::AllocationsOnThisThread();
        const double start = ThreadSeconds();
        engine.Step(1.0f / 60.0f);
        benchmark::ClobberMemory();
        step += ThreadSeconds() - start;
        allocations += Bench::AllocationsOnThisThread() - before;
    };
    for (auto _ : state) {
        if (baselineFirst) {
            runBaseline();
            runStep();
        } else {
            runStep();
            runBaseline();
        }
        baselineFirst = !baselineFirst;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["baseline_us"] = baseline / iterations * 1e6;
    state.counters["step_us"] = step / iterations * 1e6;
    state.counters["step_per_baseline"] = baseline > 0.0 ? step / baseline : 0.0;
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / iterations;
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

// Objects, chain depth.
BENCHMARK(StepBesideBaseline)
    ->ArgNames({"objects", "depth"})
    ->Args({1000, 10})
    ->Args({10000, 10})
    ->Args({1000, 100})
    ->Args({10000, 100});
BENCHMARK_MAIN();
