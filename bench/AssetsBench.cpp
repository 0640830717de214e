/*
 * Times opening an in-memory asset bundle and loading one asset from it by short name, each at 100
 * and 2000 assets, with the bundle's bytes built before the timed loop so that writing them is not
 * measured.
 */
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/templates/TemplateLoader.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

namespace {

// A data bundle the size of a game's: `count` small text assets.
std::vector<std::uint8_t> BundleOf(int count)
{
    Engine::AssetBundleWriter writer;
    for (int i = 0; i < count; ++i) {
        writer.AddAsset(fmt::format("assets/images/animations/gameplay/frame{}.txt", i), Engine::AssetType::Text,
                        std::string_view("frame"));
    }
    auto bytes = writer.Build();
    // A failed build gives an empty vector, not an error.
    return bytes.Ok() ? bytes.Value() : std::vector<std::uint8_t>{};
}

void OpenBundleFromMemory(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = BundleOf(static_cast<int>(state.range(0)));
    Engine::ComponentRegistry registry;
    Engine::TemplateLoader templates(registry);
    for (auto _ : state) {
        // The bundle is local to the loop body, so each iteration's time includes destroying it as
        // well as opening it.
        auto bundle = Engine::AssetBundle::LoadFromMemory(bytes, templates);
        benchmark::DoNotOptimize(bundle.Ok());
    }
}
BENCHMARK(OpenBundleFromMemory)->Arg(100)->Arg(2000);

// Loading by short name scans the names; the last one is the worst case.
void LoadAssetByShortName(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Engine::ComponentRegistry registry;
    Engine::TemplateLoader templates(registry);
    auto bundle = Engine::AssetBundle::LoadFromMemory(BundleOf(count), templates);
    // Names count from 0: with 100 assets the last is "frame99", short for
    // "assets/images/animations/gameplay/frame99.txt".
    const std::string name = fmt::format("frame{}", count - 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bundle.Value()->LoadAsset(name).Ok());
    }
}
BENCHMARK(LoadAssetByShortName)->Arg(100)->Arg(2000);

} // namespace
BENCHMARK_MAIN();
