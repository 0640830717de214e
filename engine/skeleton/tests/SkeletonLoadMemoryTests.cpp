#include "bench/HeapCounter.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/core/Log.h"
#include "engine/skeleton/testing/SkeletonLimitData.h"
#include "engine/templates/TemplateLoader.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;
using namespace Engine::SkeletonTesting;

namespace {

constexpr std::size_t MB = 1024 * 1024;

// The most heap live at once while `load` runs, beyond what was live before it.
template <class Load>
std::size_t PeakOf(Load&& load)
{
    const std::size_t before = Bench::LiveHeapBytes();
    Bench::ResetPeakHeapBytes();
    load();
    return Bench::PeakHeapBytes() - before;
}

// A page of one avatar whose skeleton has `bones` bones, each with the position and turn of
// its own.
std::string AvatarPage(std::size_t bones)
{
    SkeletonTexts avatar;
    avatar.bones = List(bones, [](std::size_t i) {
        return R"({"name":"bone)" + N(i) + (i ? R"(","parent":"bone0")" : "\"") +
               R"(,"x":12.5,"y":-3.25,"rotation":45,"scaleX":1,"scaleY":1})";
    });
    return Page({avatar.Object("Avatar_Boy")});
}

} // namespace

// A page of a million bones (70 MB of text, a few MB packed) is refused unread, from a bundle
// and as text: loading it takes little more memory than loading a page of a game's own size.
TEST(SkeletonLoadMemory, APageOfAMillionBonesIsRefusedBeforeItIsParsed)
{
    ::Engine::Runtime engine;
    const std::string control = AvatarPage(63);
    std::string huge = AvatarPage(1'000'000);
    ASSERT_GT(huge.size(), 70'000'000u);
    const auto bundled = [](const std::string& page) {
        AssetBundleWriter writer;
        writer.AddAsset("prefabs/ui/gamepage.json", AssetType::Template, std::string_view(page));
        return writer.Build().Value();
    };
    std::vector<std::uint8_t> controlBundle = bundled(control), hugeBundle = bundled(huge);
    ASSERT_LT(hugeBundle.size(), 16 * MB);

    struct Loaded {
        bool ok = false;
        std::string error;
    };
    const auto fromBundle = [&](std::vector<std::uint8_t> bytes) {
        Loaded loaded;
        auto bundle = AssetBundle::LoadFromMemory(std::move(bytes), engine.Templates());
        if (!bundle.Ok()) return Loaded{false, bundle.ErrorMessage()};
        auto asset = bundle.Value()->LoadAsset("prefabs/ui/gamepage.json");
        loaded.ok = asset.Ok();
        if (!asset.Ok()) loaded.error = asset.ErrorMessage();
        return loaded;
    };
    LogCapture capture;
    Loaded controlLoad, hugeLoad;
    const std::size_t controlPeak = PeakOf([&] { controlLoad = fromBundle(controlBundle); });
    const std::size_t hugePeak = PeakOf([&] { hugeLoad = fromBundle(std::move(hugeBundle)); });
    EXPECT_TRUE(controlLoad.ok) << controlLoad.error;
    EXPECT_FALSE(hugeLoad.ok);
    EXPECT_NE(hugeLoad.error.find("over the limit of " + std::to_string(TemplateLoader::MAX_TEXT_BYTES)),
              std::string::npos)
        << hugeLoad.error;
    EXPECT_LT(hugePeak, controlPeak + 100 * MB)
        << "control " << controlPeak << " B, the huge page " << hugePeak << " B";

    bool textRefused = false;
    std::string textError;
    const std::size_t textPeak = PeakOf([&] {
        auto loaded = engine.Templates().LoadObject(huge, "keno/data/prefabs/ui/gamepage.json");
        textRefused = !loaded.Ok();
        if (!loaded.Ok()) textError = loaded.ErrorMessage();
    });
    EXPECT_TRUE(textRefused);
    EXPECT_NE(textError.find("bytes are over the limit of"), std::string::npos) << textError;
    EXPECT_LT(textPeak, controlPeak + 100 * MB)
        << "control " << controlPeak << " B, the huge text " << textPeak << " B";
}
