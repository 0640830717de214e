// The cost of a frame beside the work its components do: Engine::Step over objects that each
// turn a little every frame, and a plain loop that calls the same Update on the same
// components held in a vector. Both are timed in every iteration (thread CPU time, taking
// turns at going first), so their ratio holds however busy the machine is. Beside it, a frame
// drawn with particle systems at their limits.

#include "bench/AllocationCounter.h"
#include "engine/app/Engine.h"
#include "engine/draw/FrameDrawer.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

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

// A 1920 x 1080 frame drawn through a camera of 100 px a unit (the slot games') over the
// argument's count of particle systems at the limits of a template, each with its 10,000
// particles as wide as the screen (20 units) alive. The pictures' copies are counted.
void FrameWithParticleSystemsAtTheirLimitsDrawn(benchmark::State& state)
{
    Engine::Runtime engine;
    engine.GetPlatform().GetScreen().SetSize(1920, 1080);
    Engine::Scene& scene = engine.Scenes().CreateScene("Bench");
    Engine::SceneObject& eye = scene.CreateRoot("Main Camera");
    eye.GetTransform().SetLocalPosition({0.0f, 0.0f, -10.0f});
    Engine::Camera& camera = eye.AddComponent<Engine::Camera>();
    camera.isMain = true;
    camera.orthographicSize = 5.4f;
    Engine::PixelImage green{4, 4, std::vector<std::uint8_t>(64, 0)};
    for (std::size_t i = 0; i < green.rgba.size(); i += 4) green.rgba[i + 1] = 255, green.rgba[i + 3] = 255;
    auto png = Engine::EncodePng(green);
    if (!png.Ok()) {
        state.SkipWithError("the picture was not made");
        return;
    }
    const auto image =
        std::make_shared<const Engine::SpriteImage>(Engine::SpriteImage{"spark", std::move(png).Value()});
    const auto spark =
        std::make_shared<const Engine::Sprite>("Spark", Engine::Vector2{4.0f, 4.0f}, 100.0f,
                                               Engine::Vector2{0.5f, 0.5f}, Engine::SpriteArt{image, std::nullopt, {}});
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        auto& system = scene.CreateRoot("Sparks").AddComponent<Engine::ParticleSystem>();
        system.duration = 5.0f;
        system.startLifetime = 5.0f;
        system.rateOverTime = Engine::ParticleSystem::MAX_RATE;
        system.maxParticles = Engine::ParticleSystem::MAX_PARTICLES;
        system.startSpeed = 0.0f;
        system.startSize = 20.0f;
        system.SetSprite(spark);
        system.Play();
    }
    engine.Step(1.0f);
    Engine::FrameDrawer drawer(engine.Scenes(), engine.Render());
    Bench::ProcessCpu cpu;
    for (auto _ : state) {
        if (!cpu.Measure([&] { return drawer.Draw().Ok(); })) {
            state.SkipWithError("the frame was not drawn");
            return;
        }
    }
    cpu.Report(state);
    state.counters["copies"] = static_cast<double>(drawer.PictureCopiesDrawn());
}

} // namespace

BENCHMARK(FrameWithParticleSystemsAtTheirLimitsDrawn)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
// Objects, chain depth.
BENCHMARK(StepBesideBaseline)
    ->ArgNames({"objects", "depth"})
    ->Args({1000, 10})
    ->Args({10000, 10})
    ->Args({1000, 100})
    ->Args({10000, 100});
BENCHMARK_MAIN();
