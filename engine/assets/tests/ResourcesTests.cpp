/*
 * Checks that Resources finds text, templates, sprites and audio clips by path, and gives nullptr
 * for what it cannot serve. The fixture writes a small resource tree into a temporary directory
 * and points a Resources at it; most tests load from that tree and compare with the values written
 * there. The last test reads the project's own resources directory instead, found through the
 * CASINO_SOURCE_DIR environment variable.
 */
#include "engine/assets/Resources.h"
#include "engine/assets/tests/TempDir.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateLoader.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    // Runs after the members are constructed, so resources is built over an empty directory; the
    // tests rely on its lookups seeing files written later.
    void SetUp() override
    {
        dir.Write("supportedGames.txt", "irrikozor,keno");
        dir.Write("appVersion.json", R"({"version":"1.2"})");
        dir.Write("Prefabs/UI/Popups/ExitGamePopup.json", R"({ "name": "ExitGamePopup", "children": [ { "name": "Button_OK" } ] })");
        // The explicit length of 24 keeps the zero bytes, at which a plain C string would end: 8
        // bytes of signature, 4 of chunk length, 4 of IHDR, then width 0x10 = 16 and height 8. No
        // pixel data follows.
        dir.Write("Images/GamesIcons/keno.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x08", 24));
        dir.Write("Images/GamesIcons/keno.png.meta", R"({"pivot":[0,1]})");
        dir.Write("Sounds/click.wav", "x");
        dir.Write("Sounds/click.wav.meta", R"({"length":0.25})");
        // An object that is never closed, so reading it as a template must fail with a logged
        // error.
        dir.Write("Broken.json", "{");
    }

    // Declaration order matters: templates refers to registry, and resources is built from dir and
    // templates, so each must exist before its user and go after it.
    Testing::TempDir dir;
    ComponentRegistry registry;
    TemplateLoader templates{registry};
    Resources resources{dir.Path(), templates};
};

} // namespace

TEST_F(ResourcesTest, LoadsEachKindByPathWithoutExtension)
{
    const TextAsset* games = resources.LoadText("supportedGames");
    ASSERT_NE(games, nullptr);
    EXPECT_EQ(games->Text(), "irrikozor,keno");
    EXPECT_EQ(resources.LoadText("supportedGames"), games) << "a resource loads once";

    ASSERT_NE(resources.LoadText("appVersion"), nullptr);
    EXPECT_EQ(resources.LoadText("appVersion")->Text(), R"({"version":"1.2"})");

    const SceneObject* popup = resources.LoadTemplate("Prefabs/UI/Popups/ExitGamePopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Name(), "ExitGamePopup");

    const auto* icon = resources.Load<SpriteAsset>("Images/GamesIcons/keno");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetSprite()->PixelSize(), (Vector2{16.0f, 8.0f}));
    EXPECT_EQ(icon->GetSprite()->Pivot(), (Vector2{0.0f, 1.0f}));

    const auto* click = resources.Load<AudioClipAsset>("Sounds/click");
    ASSERT_NE(click, nullptr);
    // The file holds only the byte x, which is no audio, so the 0.25 s can come only from its
    // .meta.
    EXPECT_FLOAT_EQ(click->Clip()->Length(), 0.25f);

    EXPECT_NE(resources.LoadText("supportedGames.txt"), nullptr) << "a path may name its file";
}

TEST_F(ResourcesTest, MissingWrongKindOrOutsidePathsGiveNothing)
{
    LogCapture log;
    struct Case { const char* path; };
    // In turn: a name that is not there, a missing file in an existing directory, a step above the
    // root, an absolute path, an existing directory spelt with a doubled slash, and the empty
    // path.
    for (const char* path : {"nothing", "Prefabs/UI/Popups/Missing", "../outside", "/etc/passwd", "Prefabs//UI", ""}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(resources.LoadText(path), nullptr);
        EXPECT_EQ(resources.LoadTemplate(path), nullptr);
    }
    EXPECT_EQ(resources.Load<SpriteAsset>("supportedGames"), nullptr);
    EXPECT_EQ(resources.LoadTemplate("Broken"), nullptr);
    EXPECT_TRUE(LogContains(log, "Broken", LogLevel::Error)) << LogText(log);
}

// Templates of the built-in resources name their pictures by path; the render system asks the
// resources for a sprite no bundle holds.
TEST_F(ResourcesTest, APicturesPathNamesItsSpriteAndAnythingElseNone)
{
    LogCapture log;
    const auto* icon = resources.Load<SpriteAsset>("Images/GamesIcons/keno");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(resources.FindSprite("Images/GamesIcons/keno"), icon->GetSprite());
    for (const char* path : {"Images/GamesIcons/none", "supportedGames", "../outside", "Image_Wheel", ""}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(resources.FindSprite(path), nullptr);
        // The second call covers a miss that was remembered: it must answer as the first did.
        EXPECT_EQ(resources.FindSprite(path), nullptr) << "asked again";
    }
    EXPECT_EQ(LogCount(log, LogLevel::Error), 0) << LogText(log);
}

TEST(Resources, ProgramResourcesHoldTheBootScene)
{
    const char* source = std::getenv("CASINO_SOURCE_DIR");
    // Must stop the test here: building a filesystem path from a null pointer is undefined.
    ASSERT_NE(source, nullptr);
    ComponentRegistry registry;
    TemplateLoader templates(registry);
    Resources resources(std::filesystem::path(source) / "resources", templates);
    const TextAsset* boot = resources.LoadText("Scenes/Boot");
    ASSERT_NE(boot, nullptr);
    EXPECT_NE(boot->Text().find("\"scene\""), std::string::npos);
}
