// The cost of a frame beside the work its components do: Engine::Step over objects that each
// turn a little every frame, and a plain loop that calls the same Update on the same
// components held in a vector. Both are timed in every iteration (thread CPU time, taking
// turns at going first), so their ratio holds however busy the machine is. Beside it, a frame
// drawn with particle systems at their limits, and skeletons of hostile sizes: their load, and
// a frame of their animation. Last, a frame of lines as wide as their texts (moving message
// lines): a text is measured when it changes, not each frame the layout asks for its size.

#include "bench/AllocationCounter.h"
#include "engine/app/Engine.h"
#include "engine/draw/FrameDrawer.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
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

// `count` JSON objects made by `item(i)`, as a list.
template <class Item>
std::string JsonList(std::size_t count, Item item)
{
    std::string out = "[";
    for (std::size_t i = 0; i < count; ++i) {
        out += (i ? "," : "") + item(i);
    }
    return out + "]";
}

// The load of a chain of bones, each the child of the one before: a skeleton over the limit
// of bones is refused ("refused" 1).
void SkeletonLoadOfBones(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::string bones = JsonList(count, [](std::size_t i) {
        return R"({"name":"b)" + std::to_string(i) + (i ? R"(","parent":"b)" + std::to_string(i - 1) : "") + "\"}";
    });
    bool refused = false;
    for (auto _ : state) {
        std::string error;
        const auto data = Engine::ParseSkeletonData(bones, "", "", error);
        refused = data == nullptr;
        benchmark::DoNotOptimize(data);
    }
    state.counters["refused"] = refused ? 1 : 0;
}

// A frame of a skeleton with `count` slots, each with an attachment timeline (an avatar has
// five): its animation advanced and applied, its bones placed and its regions listed.
void SkeletonFrameOfSlots(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto n = [](std::size_t i) { return std::to_string(i); };
    std::string timelines;
    for (std::size_t i = 0; i < count; ++i) {
        timelines += (i ? "," : "") + std::string(R"("s)") + n(i) + R"(":{"attachment":[{"time":0,"name":"a)" + n(i) +
                     R"("},{"time":0.5,"name":null}]})";
    }
    std::string error;
    const auto data = Engine::ParseSkeletonData(
        {R"([{"name":"root"}])",
         JsonList(count, [&](std::size_t i) { return R"({"name":"s)" + n(i) + R"(","bone":"root"})"; }),
         JsonList(count, [&](std::size_t i) { return R"({"slot":"s)" + n(i) + R"(","name":"a)" + n(i) + "\"}"; }), "",
         R"([{"name":"blink","duration":1,"slots":{)" + timelines + "}}]"},
        error);
    if (!data) {
        state.SkipWithError(("refused: " + error).c_str());
        return;
    }
    Engine::Skeleton skeleton(data);
    Engine::AnimationState animation(data);
    animation.SetAnimation(0, "blink", true);
    std::size_t regions = 0;
    for (auto _ : state) {
        animation.Update(1.0f / 60.0f);
        animation.Apply(skeleton);
        skeleton.UpdateWorldTransform();
        regions += skeleton.Regions().size();
    }
    benchmark::DoNotOptimize(regions);
}

// A frame of an idle a millionth of a second long that loops, with `count` events at time 0:
// the events it raises and the allocations it makes ("memory flat": none grows frame by
// frame). Over the limit of events the skeleton is refused and a frame raises nothing.
void SkeletonFrameOfEventsInATinyLoop(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::string events = JsonList(count, [](std::size_t i) {
        return R"({"name":"e)" + std::to_string(i) + R"(","time":0,"string":")" + std::string(200, 'x') + "\"}";
    });
    std::string error;
    const auto data =
        Engine::ParseSkeletonData("", "", R"([{"name":"idle","duration":0.000001,"events":)" + events + "}]", error);
    if (!data) {
        state.counters["refused"] = 1;
        for (auto _ : state) {}
        return;
    }
    Engine::AnimationState animation(data);
    std::size_t raised = 0;
    animation.event.Add([&](Engine::TrackEntry&, const Engine::SkeletonEvent&) { ++raised; });
    animation.SetAnimation(0, "idle", true);
    animation.Update(1.0f / 60.0f); // the notices' list grown to a frame's
    raised = 0;
    Bench::FrameAllocations allocations;
    for (auto _ : state) {
        allocations.Frame([&] { animation.Update(1.0f / 60.0f); });
    }
    allocations.Report(state);
    state.counters["raised_per_frame"] =
        benchmark::Counter(static_cast<double>(raised), benchmark::Counter::kAvgIterations);
}

// A frame of 200 lines on a canvas, each as wide as its text (a row that sizes itself to its
// text's preferred width). Argument 0: the texts stay as they are; 1: one line in ten takes a new
// message every frame. A text is measured again only when it changes: were it measured each time
// the layout asks, a frame of the first would cost several times what it does.
void FrameOfLinesFittedToTheirTexts(benchmark::State& state)
{
    constexpr int LINES = 200;
    Engine::Runtime engine;
    Engine::SceneObject& canvas = engine.Scenes().CreateScene("Bench").CreateRoot("Canvas");
    canvas.AddComponent<Engine::Canvas>();
    std::vector<Engine::Text*> texts;
    for (int i = 0; i < LINES; ++i) {
        Engine::SceneObject& line = canvas.CreateChild("Line");
        line.AddComponent<Engine::RectTransform>().sizeDelta = {10.0f, 30.0f};
        line.AddComponent<Engine::HorizontalLayoutGroup>().childControlWidth = true;
        line.AddComponent<Engine::ContentSizeFitter>().horizontalFit = Engine::FitMode::PreferredSize;
        Engine::SceneObject& label = line.CreateChild("Text");
        label.AddComponent<Engine::RectTransform>().sizeDelta = {10.0f, 30.0f};
        Engine::Text& text = label.AddComponent<Engine::Text>();
        text.fontSize = 20;
        text.text = "<b>Player " + std::to_string(i) + "</b> won <color=#ffcc00>12,500</color> coins in Lucky Sevens!";
        texts.push_back(&text);
    }
    engine.Step(1.0f / 60.0f);
    const bool changing = state.range(0) != 0;
    std::int64_t frame = 0;
    for (auto _ : state) {
        if (changing) {
            for (int i = static_cast<int>(frame % 10); i < LINES; i += 10) {
                texts[static_cast<std::size_t>(i)]->text =
                    "<b>Player " + std::to_string(i) + "</b> won " + std::to_string(frame) + " coins";
            }
        }
        engine.Step(1.0f / 60.0f);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * LINES);
}

} // namespace

BENCHMARK(FrameOfLinesFittedToTheirTexts)->ArgName("changing")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(SkeletonLoadOfBones)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(SkeletonFrameOfSlots)->Arg(5)->Arg(Engine::SkeletonLimits::SLOTS)->Unit(benchmark::kMicrosecond);
BENCHMARK(SkeletonFrameOfEventsInATinyLoop)->Arg(1000)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWithParticleSystemsAtTheirLimitsDrawn)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
// Objects, chain depth.
BENCHMARK(StepBesideBaseline)
    ->ArgNames({"objects", "depth"})
    ->Args({1000, 10})
    ->Args({10000, 10})
    ->Args({1000, 100})
    ->Args({10000, 100});
BENCHMARK_MAIN();
