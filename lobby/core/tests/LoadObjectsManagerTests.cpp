#include "lobby/core/Enumerators.h"
#include "lobby/core/services/ILoadObjectsManager.h"

#include "engine/app/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Tarvolim::Ondrith;

namespace {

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
    for (int i = 0; i < Common::Enumerators::SOUND_TYPE_COUNT; ++i) {
        const char* kind = Common::ToString(static_cast<SoundType>(i));
        SCOPED_TRACE(kind);
        const auto clips = loader.LoadAudioClips(std::string("Sounds/") + kind + "/");
        ASSERT_FALSE(clips.empty());
        EXPECT_GT(clips.front()->Length(), 0.0f);
    }
    EXPECT_TRUE(loader.LoadAudioClips("Sounds/NOTHING/").empty());
    EXPECT_TRUE(loader.LoadAudioClips("../outside/").empty());
}

TEST(LoadObjectsManager, WithoutResourcesNothingIsFound)
{
    LoadObjectsManager loader(nullptr, true);
    EXPECT_EQ(loader.GetObjectByPath<Engine::TextAsset>("appVersion"), nullptr);
    EXPECT_TRUE(loader.LoadAudioClips("Sounds/CLICK/").empty());
}
