/*
 * Checks LoadObjectsManager against the resource folder of the source tree: text by path, audio
 * clips by folder, and a null or empty answer for what is not there. BuiltIn opens that folder,
 * and each loader gets the address of the result, so the resources are declared before the loader.
 * Two tests walk the sound kinds by number, so a new kind without a folder of audible clips fails
 * here.
 */
#include "lobby/core/Enumerators.h"
#include "engine/audio/testing/AudioTestAccess.h"
#include "lobby/core/services/ILoadObjectsManager.h"

#include "engine/app/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Tarvolim::Ondrith;

namespace {

// Without CASINO_SOURCE_DIR the path starts at the current directory, so the tests then have to be
// run from the source root.
Engine::Resources BuiltIn(const Engine::Runtime& engine)
{
    const char* source = std::getenv("CASINO_SOURCE_DIR");
    return Engine::Resources(std::string(source ? source : ".") + "/resources", engine.Templates());
}

} // namespace

TEST(LoadObjectsManager, LoadsBuiltInResourcesByPathAndAnswersNothingForAMissingOne)
{
    Engine::Runtime engine;
    Engine::Resources resources = BuiltIn(engine);
    LoadObjectsManager loader(&resources, true);
    const auto* version = loader.GetObjectByPath<Engine::TextAsset>("appVersion");
    ASSERT_NE(version, nullptr);
    EXPECT_FALSE(version->Text().empty());
    EXPECT_EQ(loader.GetObjectByPath<Engine::TextAsset>("no/such/resource"), nullptr);
    EXPECT_EQ(loader.GetObjectByPath<Engine::SceneObject>("Prefabs/UI/NoSuchView"), nullptr);
}

TEST(LoadObjectsManager, EverySoundKindHasItsClipsInTheirFolder)
{
    Engine::Runtime engine;
    Engine::Resources resources = BuiltIn(engine);
    LoadObjectsManager loader(&resources, true);
    // The cast relies on the enum values running from 0 to SOUND_TYPE_COUNT - 1 without gaps, and
    // the folder name is the enum's own name.
    for (int i = 0; i < Common::Enumerators::SOUND_TYPE_COUNT; ++i) {
        const char* kind = Common::ToString(static_cast<SoundType>(i));
        SCOPED_TRACE(kind);
        const auto clips = loader.LoadAudioClips(std::string("Sounds/") + kind + "/");
        // This has to stop the test, since front() on an empty list is undefined.
        ASSERT_FALSE(clips.empty());
        EXPECT_GT(clips.front()->Length(), 0.0f);
    }
    // An unknown folder and a path that climbs out of the resources both give an empty list, not
    // an error.
    EXPECT_TRUE(loader.LoadAudioClips("Sounds/NOTHING/").empty());
    EXPECT_TRUE(loader.LoadAudioClips("../outside/").empty());
}

TEST(LoadObjectsManager, EveryBuiltInClipIsHeardAndLastsASecondOrLess)
{
    Engine::Runtime engine;
    Engine::Resources resources = BuiltIn(engine);
    LoadObjectsManager loader(&resources, true);
    for (int i = 0; i < Common::Enumerators::SOUND_TYPE_COUNT; ++i) {
        const char* kind = Common::ToString(static_cast<SoundType>(i));
        for (const auto& clip : loader.LoadAudioClips(std::string("Sounds/") + kind + "/")) {
            SCOPED_TRACE(std::string(kind) + "/" + Engine::AudioTestAccess::ClipName(*clip));
            const Engine::AudioSamples* samples = clip->Samples();
            ASSERT_NE(samples, nullptr);
            ASSERT_GT(samples->Frames(), 0u);
            float peak = 0.0f;
            // The absolute value makes negative swings count as well as positive ones.
            for (const float x : samples->samples) peak = std::max(peak, std::abs(x));
            EXPECT_GT(peak, 0.25f) << "a clip that can be heard";
            EXPECT_LE(clip->Length(), 1.0f + 1e-3f);
            // The stated length has to match frames divided by sample rate to within a
            // millisecond. The cast keeps this from being an integer division.
            EXPECT_NEAR(static_cast<double>(samples->Frames()) / samples->sampleRate, clip->Length(), 1e-3);
        }
    }
}

// A loader with null resources answers just as it does for a missing file: null for an object, an
// empty list for clips.
TEST(LoadObjectsManager, WithoutResourcesNothingIsFound)
{
    LoadObjectsManager loader(nullptr, true);
    EXPECT_EQ(loader.GetObjectByPath<Engine::TextAsset>("appVersion"), nullptr);
    EXPECT_TRUE(loader.LoadAudioClips("Sounds/CLICK/").empty());
}
