#include "bench/AllocationCounter.h"
#include "games/fish/play/objects/testing/ObjectsRig.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Quastrodel::Tuzmerel::Gameplay;
using namespace Quastrodel::Tuzmerel::Gameplay::Testing;

constexpr float FRAME_120HZ = 1.0f / 120.0f;

// One frame of the fish table at 120 Hz with 300 sprite fish on their paths: half on straight
// templates, half turning on circle templates, in two layers. Paths last far longer than the
// run, so every frame moves every fish.
void FrameWith300FishOnTemplates(benchmark::State& state)
{
    ObjectsRig rig;
    for (std::int64_t id = 1; id <= 300; ++id) {
        Networking::IObjectCreatedResponseData data;
        data.objectId = id;
        data.layerId = 1 + id % 2;
        data.typeId = id % 3 == 0 ? BIG : SMALL;
        auto& keyframes = data.movementTemplate.keyframes;
        keyframes.resize(3);
        keyframes[0].x = static_cast<double>(id % 20) * 90.0;
        keyframes[0].y = static_cast<double>(id % 15) * 70.0;
        if (id % 2 == 0) {
            keyframes[1].x = 1920.0 - keyframes[0].x;
            keyframes[1].y = 1080.0 - keyframes[0].y;
            keyframes[1].t = 600.0;
        } else {
            keyframes[1].type = "Circle";
            keyframes[1].startPoint = Networking::NetworkVector2(keyframes[0].x + 100.0, keyframes[0].y);
            keyframes[1].time = 600.0f;
            keyframes[1].circleCount = 50.0;
            keyframes[1].radius = {100.0f, 100.0f};
        }
        keyframes[2].x = 2100.0;
        keyframes[2].y = 540.0;
        keyframes[2].t = 10.0;
        rig.controller.IObjectCreate(data, false);
    }
    rig.Run(2.0f, FRAME_120HZ); // past the fade-ins
    Bench::FrameAllocations frameAllocations;
    for (auto _ : state) {
        frameAllocations.Frame([&] { rig.Frame(FRAME_120HZ); });
    }
    frameAllocations.Report(state);
    state.counters["fish"] = static_cast<double>(rig.controller.IObjects().size());
}

BENCHMARK(FrameWith300FishOnTemplates)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
