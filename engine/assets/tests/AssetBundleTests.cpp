/*
 * Tests asset bundles from writing to unloading: a writer packs sample assets and a scene,
 * AssetBundle opens the bytes, and the tests check names, content, lifetimes and errors. Most
 * start from SampleBundle, whose names, order and values they repeat as expectations, so a change
 * to the sample has to be carried into them. RawZip makes the archives with a bad index or a
 * damaged entry. The failures expected are of two kinds: a bundle that does not open, and one that
 * opens but has an asset that does not load. The last test builds clips directly and plays one in
 * a Runtime.
 */
#include "engine/app/Engine.h"
#include "engine/audio/testing/AudioTestAccess.h"
#include "engine/assets/AssetBundle.h"
#include "engine/audio/Audio.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/assets/tests/TempDir.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateLoader.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>

using namespace Engine;

namespace {

// A PNG header of a 64 x 32 image (signature and IHDR are all that is read).
std::vector<std::uint8_t> PngHeader()
{
    // The tests expect a pixel size of 64 by 32 from these bytes, and the world size checked for
    // "bg" is worked out from it too.
    return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 64, 0, 0, 0, 32, 8, 6, 0, 0, 0};
}

// The root's name gives the "Slots(Clone)" expected after instantiating, and the round trip looks
// up the child "Frame".
const char* SLOTS_TEMPLATE = R"({ "name": "Slots", "children": [ { "name": "Reels" }, { "name": "Frame" } ] })";
const char* GAME_SCENE = R"({ "scene": "Game", "objects": [ { "name": "GameRoot" } ] })";

// The order of these calls is the order in which the names are expected back. One asset path has
// capitals, to show that asset names come out in lower case while the scene's path keeps its case.
// "check1" is a prefix of "check10", so a lookup that matched by prefix could confuse the two.
AssetBundleWriter SampleWriter()
{
    AssetBundleWriter w;
    w.AddAsset("Assets/Prefabs/Gameplay/Slots.prefab", AssetType::Template, std::string_view(SLOTS_TEMPLATE));
    w.AddAsset("assets/data/layersdata.json", AssetType::Text, std::string_view(R"({"layers":[1,2]})"));
    w.AddAsset("assets/images/icons/icons.png", AssetType::Sprite, PngHeader());
    // These bytes are no sound file, so the length the clip reports can come only from the meta.
    w.AddAsset("assets/sounds/check1.wav", AssetType::AudioClip, std::string_view("not really audio"), AssetMeta{.length = 1.5f});
    w.AddAsset("assets/sounds/check10.wav", AssetType::AudioClip, std::string_view("x"), AssetMeta{.length = 2.0f});
    w.AddAsset("assets/data/blob.bytes", AssetType::Binary, std::vector<std::uint8_t>{0, 1, 2, 255});
    w.AddScene("Assets/Scenes/Game.scene", GAME_SCENE);
    return w;
}

std::vector<std::uint8_t> SampleBundle()
{
    auto bytes = SampleWriter().Build();
    // An ASSERT would not compile here, since it returns without a value; the failure is recorded
    // and the caller gets an empty vector.
    EXPECT_TRUE(bytes.Ok()) << (bytes.Ok() ? "" : bytes.ErrorMessage());
    return bytes.Ok() ? bytes.Value() : std::vector<std::uint8_t>{};
}

// A zip archive made by hand, for archives the writer would never make.
std::vector<std::uint8_t> RawZip(const std::vector<std::pair<std::string, std::string>>& files)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close releases the reference that the archive took over. This extra one keeps the buffer
    // alive so that the finished bytes can be read from it afterwards.
    zip_source_keep(target);
    zip_t* z = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    for (const auto& [name, content] : files) {
        // The last argument of zip_source_buffer is 0, so libzip neither copies nor frees the
        // content. It has to live until zip_close, which it does because the caller's list
        // outlasts this function.
        zip_file_add(z, name.c_str(), zip_source_buffer(z, content.data(), content.size(), 0), 0);
    }
    // libzip writes the archive only now, so the buffer cannot be read any earlier.
    zip_close(z);
    std::vector<std::uint8_t> out;
    zip_source_open(target);
    std::uint8_t buffer[4096];
    zip_int64_t n;
    // The loop ends on 0 at the end of the data and on a negative result for an error.
    while ((n = zip_source_read(target, buffer, sizeof(buffer))) > 0) {
        out.insert(out.end(), buffer, buffer + n);
    }
    zip_source_close(target);
    // Gives back the reference kept above.
    zip_source_free(target);
    zip_error_fini(&error);
    return out;
}

class AssetBundleTest : public ::testing::Test {
protected:
    // Declared before the loader that is constructed from it, since members are built in order of
    // declaration and destroyed in reverse.
    ComponentRegistry registry;
    TemplateLoader templates{registry};
};

} // namespace

// Opens the sample and checks one asset of each kind in it, by full name or by short name, as well
// as both lists of names.
TEST_F(AssetBundleTest, RoundTripKeepsNamesInOrderAndContent)
{
    auto loaded = AssetBundle::LoadFromMemory(SampleBundle(), templates);
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    AssetBundle& bundle = *loaded.Value();

    const std::vector<std::string> names = {
        "assets/prefabs/gameplay/slots.prefab", "assets/data/layersdata.json", "assets/images/icons/icons.png",
        "assets/sounds/check1.wav",           "assets/sounds/check10.wav",   "assets/data/blob.bytes"};
    EXPECT_EQ(bundle.GetAllAssetNames(), names);
    EXPECT_EQ(bundle.GetAllScenePaths(), std::vector<std::string>{"Assets/Scenes/Game.scene"});

    auto text = bundle.LoadText("assets/data/layersdata.json");
    ASSERT_TRUE(text.Ok());
    EXPECT_EQ(text.Value(), R"({"layers":[1,2]})");
    const auto* blob = bundle.LoadAsset<TextAsset>("blob");
    ASSERT_NE(blob, nullptr);
    // The length is given because the data starts with a zero byte, at which a view made from the
    // literal alone would end. It also shows that a binary asset reads as a TextAsset, byte for
    // byte.
    EXPECT_EQ(blob->Text(), std::string_view("\x00\x01\x02\xff", 4));

    const SceneObject* slots = bundle.LoadTemplate("slots");
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(slots->Name(), "Slots");
    EXPECT_NE(slots->GetTransform().Find("Frame"), nullptr);
    // Compares pointers, not content: a second load has to return the very same prototype.
    EXPECT_EQ(bundle.LoadTemplate("slots"), slots) << "an asset loads once";

    const auto* sprite = bundle.LoadAsset<SpriteAsset>("icons");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetSprite()->PixelSize(), (Vector2{64.0f, 32.0f}));
    const auto* clip = bundle.LoadAsset<AudioClipAsset>("check1");
    ASSERT_NE(clip, nullptr);
    // The clip carries the short name, without folder or extension.
    EXPECT_EQ(AudioTestAccess::ClipName(*clip->Clip()), "check1");
    EXPECT_FLOAT_EQ(clip->Clip()->Length(), 1.5f);
}

// A name may be the full path, the path without its extension, or the bare file name, in upper or
// lower case. The three rows with nullptr mark the limits: a prefix such as "check", a part of the
// path such as "sounds/check1", and the empty name find nothing.
TEST_F(AssetBundleTest, NamesResolveByFullNameWithoutExtensionOrShortName)
{
    auto loaded = AssetBundle::LoadFromMemory(SampleBundle(), templates);
    ASSERT_TRUE(loaded.Ok());
    AssetBundle& bundle = *loaded.Value();
    struct Case { const char* name; const char* found; };
    const Case cases[] = {
        {"assets/sounds/check10.wav", "assets/sounds/check10.wav"},
        {"Assets/Sounds/Check10.wav", "assets/sounds/check10.wav"},
        {"assets/sounds/check1", "assets/sounds/check1.wav"},
        {"check10", "assets/sounds/check10.wav"},
        {"CHECK1", "assets/sounds/check1.wav"},
        {"check", nullptr},
        {"sounds/check1", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto asset = bundle.LoadAsset(c.name);
        EXPECT_EQ(asset.Ok(), c.found != nullptr);
        if (asset.Ok() && c.found) {
            // Whatever spelling was asked for, the asset reports its full name in the bundle:
            // "CHECK1" gives "assets/sounds/check1.wav".
            EXPECT_EQ(asset.Value()->Name(), c.found);
        }
    }
}

// All three names exist in the sample as another kind: "layersdata" is text, "icons" a sprite and
// "slots" a template. What is refused is the type, not the name.
TEST_F(AssetBundleTest, WrongKindGivesNothing)
{
    auto loaded = AssetBundle::LoadFromMemory(SampleBundle(), templates);
    ASSERT_TRUE(loaded.Ok());
    EXPECT_EQ(loaded.Value()->LoadAsset<TemplateAsset>("layersdata"), nullptr);
    EXPECT_EQ(loaded.Value()->LoadTemplate("icons"), nullptr);
    EXPECT_FALSE(loaded.Value()->LoadText("slots").Ok());
}

TEST_F(AssetBundleTest, ScenesLoadThroughTheSceneManagerUntilUnloaded)
{
    SceneManager scenes;
    auto loaded = AssetBundle::LoadFromMemory(SampleBundle(), templates);
    ASSERT_TRUE(loaded.Ok());
    loaded.Value()->RegisterScenes(scenes);

    auto op = scenes.LoadSceneAsync("Assets/Scenes/Game.scene");
    // The load is only queued by the call above and is carried out here, so its result cannot be
    // checked before this.
    scenes.ProcessSceneOperations();
    ASSERT_TRUE(op->Succeeded()) << op->ErrorMessage();
    const Scene* game = scenes.GetSceneByPath("Assets/Scenes/Game.scene");
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->RootCount(), 1u);
    EXPECT_EQ(game->Root(0)->Name(), "GameRoot");

    // The scene's data goes with the bundle even when loaded objects are kept. A later load of the
    // same path still finishes, so that nobody waits for it forever, but it reports failure.
    loaded.Value()->Unload(false);
    LogCapture log;
    auto again = scenes.LoadSceneAsync("Assets/Scenes/Game.scene");
    scenes.ProcessSceneOperations();
    EXPECT_TRUE(again->IsDone());
    EXPECT_FALSE(again->Succeeded());
}

// Either way the bundle lists nothing and loads nothing afterwards. The difference is in what was
// loaded before: Unload(false) leaves the prototype usable.
TEST_F(AssetBundleTest, UnloadWithOrWithoutLoadedObjects)
{
    for (bool all : {false, true}) {
        SCOPED_TRACE(all);
        auto loaded = AssetBundle::LoadFromMemory(SampleBundle(), templates);
        ASSERT_TRUE(loaded.Ok());
        AssetBundle& bundle = *loaded.Value();
        // Loaded before the unload, because the bundle gives out nothing after it. With all set,
        // the pointer is not used again.
        const SceneObject* slots = bundle.LoadTemplate("slots");
        ASSERT_NE(slots, nullptr);
        bundle.Unload(all);
        EXPECT_FALSE(bundle.IsLoaded());
        EXPECT_TRUE(bundle.GetAllAssetNames().empty());
        EXPECT_FALSE(bundle.LoadAsset("layersdata").Ok());
        if (!all) {
            // Still usable: instantiating reads every object of the prototype.
            SceneManager scenes;
            scenes.CreateScene("Test");
            SceneObject& copy = scenes.Instantiate(*slots);
            EXPECT_EQ(copy.Name(), "Slots(Clone)");
        }
        // In both passes this is a second Unload of the same bundle, which has to be accepted.
        bundle.Unload(true);
    }
}

TEST_F(AssetBundleTest, LoadsFromFile)
{
    Testing::TempDir dir;
    const auto path = dir.Path() / "databundle";
    ASSERT_TRUE(SampleWriter().WriteFile(path).Ok());
    auto loaded = AssetBundle::LoadFromFile(path, templates);
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    // Counts the assets only; the sample's scene is listed apart from them.
    EXPECT_EQ(loaded.Value()->GetAllAssetNames().size(), 6u);
    // WriteFile puts the manifest beside the bundle, its suffix added to the whole file name:
    // "databundle.manifest".
    EXPECT_TRUE(std::filesystem::exists(path.string() + ".manifest"));

    // A file that does not exist is a failed result, not an exception.
    auto missing = AssetBundle::LoadFromFile(dir.Path() / "nothing", templates);
    EXPECT_FALSE(missing.Ok());
}

TEST_F(AssetBundleTest, WriterOutputDependsOnlyOnContent)
{
    // Each call builds with a writer of its own, so anything that differed from one build to the
    // next would show here as unequal bytes.
    EXPECT_EQ(SampleBundle(), SampleBundle());
}

// Cuts the archive at lengths from nothing to one byte short of whole. Opening from memory and
// checking the file must both refuse each of them, as the two are meant to agree.
TEST_F(AssetBundleTest, TruncatedBundlesAreReportedFailures)
{
    const std::vector<std::uint8_t> good = SampleBundle();
    Testing::TempDir dir;
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{4}, good.size() / 3, good.size() / 2,
                               good.size() - 22, good.size() - 1}) {
        SCOPED_TRACE(length);
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        auto loaded = AssetBundle::LoadFromMemory(cut, templates);
        EXPECT_FALSE(loaded.Ok());
        const std::filesystem::path file = dir.Path() / "cut";
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the file is checked. Opening it again replaces the previous, shorter cut.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
        EXPECT_FALSE(ValidateBundleFile(file).Ok());
    }
}

TEST_F(AssetBundleTest, CorruptBytesNeverCrash)
{
    const std::vector<std::uint8_t> good = SampleBundle();
    LogCapture log;
    // Flip each byte in turn (stepping through the archive): every load either fails or
    // gives assets whose own loads report errors.
    for (std::size_t at = 0; at < good.size(); at += 7) {
        // A fresh copy each time, so that exactly one byte differs from the good bundle.
        std::vector<std::uint8_t> bad = good;
        // XOR with a value other than zero changes the byte whatever it was, so no pass tests an
        // undamaged bundle.
        bad[at] ^= 0x5a;
        auto loaded = AssetBundle::LoadFromMemory(bad, templates);
        if (!loaded.Ok()) {
            EXPECT_FALSE(loaded.ErrorMessage().empty());
            continue;
        }
        // The results are ignored on purpose: a damaged byte may or may not matter to a given
        // asset, and the test asks only that each load returns.
        for (const std::string& name : loaded.Value()->GetAllAssetNames()) {
            (void)loaded.Value()->LoadAsset(name);
        }
    }
}

TEST_F(AssetBundleTest, CorruptEntryDataFailsThatLoad)
{
    const std::string index = R"({"format":1,"assets":[{"name":"a.txt","type":"text","file":"files/a.txt"}]})";
    const std::string content(200, 'q');
    std::vector<std::uint8_t> bytes = RawZip({{"index.json", index}, {"files/a.txt", content}});
    auto loaded = AssetBundle::LoadFromMemory(bytes, templates);
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    // Shows that the archive is good before it is damaged, so the failure further down can come
    // only from the changed byte.
    ASSERT_TRUE(loaded.Value()->LoadText("a").Ok());

    // Damage the data of the entry (just after the name in its local header); the central
    // directory stays intact, so the archive opens and the entry's own read must fail.
    const std::string marker = "files/a.txt";
    // A zip archive repeats each entry's name in the central directory at its end. Searching from
    // the front meets the local header before that copy.
    auto it = std::search(bytes.begin() + 1, bytes.end(), marker.begin(), marker.end());
    // The iterator is written through next, so the test must stop here if the name was not found.
    ASSERT_NE(it, bytes.end());
    *(it + static_cast<std::ptrdiff_t>(marker.size()) + 2) ^= 0xff;
    LogCapture log;
    auto damaged = AssetBundle::LoadFromMemory(bytes, templates);
    // Opening succeeds although an entry is damaged: the fault shows up when that entry's data is
    // read.
    ASSERT_TRUE(damaged.Ok()) << damaged.ErrorMessage();
    auto text = damaged.Value()->LoadText("a");
    EXPECT_FALSE(text.Ok());
    EXPECT_NE(text.ErrorMessage().find("corrupt"), std::string::npos) << text.ErrorMessage();
    EXPECT_TRUE(LogContains(log, "corrupt", LogLevel::Error));
}

// Each archive has a single fault, and the text expected in the message shows that this fault was
// the one reported. The cases "unknown type" and "duplicate name" include the file "f" so that
// they cannot fail as a missing file instead.
TEST_F(AssetBundleTest, BadIndexesAreReportedFailures)
{
    struct Case { const char* name; std::vector<std::pair<std::string, std::string>> files; const char* error; };
    const Case cases[] = {
        {"no index", {{"files/a", "x"}}, "no readable index"},
        {"index not JSON", {{"index.json", "{"}}, "not a JSON object"},
        {"wrong format", {{"index.json", R"({"format":2})"}}, "unsupported format"},
        {"missing file", {{"index.json", R"({"format":1,"assets":[{"name":"a","type":"text","file":"files/a"}]})"}}, "missing file"},
        {"unknown type", {{"index.json", R"({"format":1,"assets":[{"name":"a","type":"mesh","file":"f"}]})"}, {"f", ""}}, "unknown type"},
        {"escaping path", {{"index.json", R"({"format":1,"assets":[{"name":"a","type":"text","file":"../f"}]})"}}, "bad file path"},
        {"duplicate name", {{"index.json", R"({"format":1,"assets":[{"name":"a","type":"text","file":"f"},{"name":"a","type":"text","file":"f"}]})"}, {"f", ""}}, "duplicate name"},
        {"scene without file", {{"index.json", R"({"format":1,"scenes":[{"path":"S"}]})"}}, "'file'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto loaded = AssetBundle::LoadFromMemory(RawZip(c.files), templates);
        // Has to stop the test, since the next line reads the error message that only a failed
        // result has.
        ASSERT_FALSE(loaded.Ok());
        EXPECT_NE(loaded.ErrorMessage().find(c.error), std::string::npos) << loaded.ErrorMessage();
    }
}

TEST_F(AssetBundleTest, BrokenTemplateIsAnErrorOfItsLoad)
{
    AssetBundleWriter w;
    // The writer takes the content as it is, and the bundle opens too; the template is parsed no
    // earlier than LoadTemplate.
    w.AddAsset("assets/prefabs/broken.prefab", AssetType::Template, std::string_view("{ not json"));
    auto bytes = w.Build();
    ASSERT_TRUE(bytes.Ok());
    auto loaded = AssetBundle::LoadFromMemory(bytes.Value(), templates);
    ASSERT_TRUE(loaded.Ok());
    LogCapture log;
    EXPECT_EQ(loaded.Value()->LoadTemplate("broken"), nullptr);
    // LoadTemplate returns only a null pointer, so the log is where the reason and the asset's
    // full name are found.
    EXPECT_TRUE(LogContains(log, "assets/prefabs/broken.prefab", LogLevel::Error)) << LogText(log);
}

// Covers sprites described by an atlas that names no image, a sprite with its own meta, and an
// atlas that cannot be read. "icon_0" gives only a size, "icon_1" only a pivot and a scale.
TEST_F(AssetBundleTest, SpritesAndAtlasesBecomeRenderSprites)
{
    AssetBundleWriter w;
    w.AddAsset("assets/images/icons/icons.atlas", AssetType::SpriteAtlas,
               std::string_view(R"({"sprites":[{"name":"icon_0","width":128,"height":64},{"name":"icon_1","pivot":[0,0],"pixelsPerUnit":50}]})"));
    w.AddAsset("assets/images/bg.png", AssetType::Sprite, PngHeader(), AssetMeta{.pixelsPerUnit = 32.0f});
    // Its sprite has no name, which the load at the end of the test must report; the bundle opens
    // all the same.
    w.AddAsset("assets/images/broken.atlas", AssetType::SpriteAtlas, std::string_view(R"({"sprites":[{"width":3}]})"));
    auto bytes = w.Build();
    ASSERT_TRUE(bytes.Ok());
    auto loaded = AssetBundle::LoadFromMemory(bytes.Value(), templates);
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();

    const auto* icons = loaded.Value()->LoadAsset<SpriteAtlasAsset>("icons");
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(icons->Atlas()->SpriteCount(), 2u);
    SpritePtr icon0 = icons->Atlas()->GetSprite("icon_0");
    ASSERT_NE(icon0, nullptr);
    EXPECT_EQ(icon0->PixelSize().x, 128.0f);
    EXPECT_EQ(icon0->PixelSize().y, 64.0f);
    EXPECT_EQ(icons->Atlas()->GetSprite("icon_1")->PixelsPerUnit(), 50.0f);
    EXPECT_EQ(icons->Atlas()->GetSprite("icon_1")->Pivot().x, 0.0f);

    const auto* bg = loaded.Value()->LoadAsset<SpriteAsset>("bg");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->GetSprite()->Name(), "bg");
    EXPECT_EQ(bg->GetSprite()->PixelSize().x, 64.0f);
    // The 64 pixels of the header at 32 pixels per unit make 2 units.
    EXPECT_EQ(bg->GetSprite()->WorldSize().x, 2.0f);

    LogCapture log;
    EXPECT_EQ(loaded.Value()->LoadAsset<SpriteAtlasAsset>("broken"), nullptr);
    EXPECT_TRUE(LogContains(log, "'name'", LogLevel::Error)) << LogText(log);
}

// "icon_0" takes a rectangle of the sheet and "icon_1" gives none. The atlas "lost" names an image
// that the bundle does not have.
TEST_F(AssetBundleTest, AtlasSpritesAreCutFromTheImageTheAtlasNamesAndSpritesKeepTheirBorders)
{
    AssetBundleWriter w;
    w.AddAsset("assets/images/icons/icons.atlas", AssetType::SpriteAtlas,
               std::string_view(
                   R"({"image":"icons_sheet","sprites":[{"name":"icon_0","rect":[64,0,64,32]},{"name":"icon_1"}]})"));
    w.AddAsset("assets/images/icons/icons_sheet.png", AssetType::Sprite, PngHeader());
    w.AddAsset("assets/images/panel.png", AssetType::Sprite, PngHeader(), AssetMeta{.border = {4, 5, 6, 7}});
    w.AddAsset("assets/images/lost.atlas", AssetType::SpriteAtlas,
               std::string_view(R"({"image":"nowhere","sprites":[{"name":"a"}]})"));
    auto bytes = w.Build();
    ASSERT_TRUE(bytes.Ok());
    auto loaded = AssetBundle::LoadFromMemory(bytes.Value(), templates);
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    AssetBundle& bundle = *loaded.Value();

    const auto* icons = bundle.LoadAsset<SpriteAtlasAsset>("icons");
    ASSERT_NE(icons, nullptr);
    const auto* sheet = bundle.LoadAsset<SpriteAsset>("icons_sheet");
    ASSERT_NE(sheet, nullptr);
    SpritePtr cut = icons->Atlas()->GetSprite("icon_0");
    SpritePtr whole = icons->Atlas()->GetSprite("icon_1");
    // The same picture object, not an equal one: the atlas and a direct load of "icons_sheet"
    // share one image.
    EXPECT_EQ(cut->Picture(), sheet->Image());
    ASSERT_TRUE(cut->ImageRect());
    EXPECT_EQ(cut->ImageRect()->x, 64);
    EXPECT_EQ(cut->ImageRect()->height, 32);
    EXPECT_EQ(cut->PixelSize().x, 64.0f); // the size of its rectangle where none is given
    EXPECT_EQ(whole->Picture(), sheet->Image());
    // No rectangle stands for the whole picture.
    EXPECT_FALSE(whole->ImageRect());

    // The meta's border {4, 5, 6, 7} is read in the order left, bottom, right, top.
    const SpriteBorder border = bundle.LoadAsset<SpriteAsset>("panel")->GetSprite()->Border();
    EXPECT_EQ(border.left, 4.0f);
    EXPECT_EQ(border.bottom, 5.0f);
    EXPECT_EQ(border.right, 6.0f);
    EXPECT_EQ(border.top, 7.0f);

    LogCapture log;
    const auto* lost = bundle.LoadAsset<SpriteAtlasAsset>("lost");
    // A missing image does not fail the atlas. Its sprites exist without a picture, and the log
    // names the image that was not found.
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->Atlas()->GetSprite("a")->Picture(), nullptr);
    EXPECT_TRUE(LogContains(log, "nowhere", LogLevel::Error)) << LogText(log);

    // Gone with the bundle's assets: the sprites stay, without pixels.
    bundle.Unload(true);
    // The SpritePtr keeps the sprite alive but not its picture, which belonged to the bundle's
    // assets. The raw asset pointers from above must not be used after the unload.
    EXPECT_EQ(cut->Picture(), nullptr);
}

// The clip takes the shorter of the meta's length and the file's own, where both are known. A meta
// of 0 counts as not given, and when the file's length cannot be read the meta is taken as it is.
TEST(AudioClipAsset, AMetaLengthIsNoLongerThanTheFileHolds)
{
    // 0.05 s of sound at 8000 Hz.
    const std::vector<std::uint8_t> wav = EncodeWav(AudioSamples{8000, 1, std::vector<float>(400, 0.25f)});
    const std::vector<std::uint8_t> notAudio{'n', 'o', 't'};
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>* bytes;
        float meta;
        float length;
        bool warned;
    };
    // A warning is due only when the meta is clearly too long: 1.05 s for 0.05 s of sound warns,
    // while 0.051 s is cut to 0.05 s silently.
    const Case cases[] = {
        {"a meta of ten million seconds", &wav, 1e7f, 0.05f, true},
        {"a meta a second too long", &wav, 1.05f, 0.05f, true},
        {"a meta a little too long, as rounding makes it", &wav, 0.051f, 0.05f, false},
        {"a shorter meta", &wav, 0.03f, 0.03f, false},
        {"no meta", &wav, 0.0f, 0.05f, false},
        {"a file whose length cannot be read", &notAudio, 1.5f, 1.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that the count of warnings starts at zero.
        LogCapture log;
        const AudioClipAsset asset("sounds/click.wav", *c.bytes, AssetMeta{.length = c.meta});
        EXPECT_FLOAT_EQ(asset.Clip()->Length(), c.length);
        EXPECT_EQ(LogCount(log, LogLevel::Warning), c.warned ? 1 : 0) << LogText(log);
        EXPECT_EQ(LogContains(log, "click", LogLevel::Warning), c.warned);
    }

    // The clip whose meta said ten million seconds ends when its sound is over.
    Runtime engine;
    const AudioClipAsset asset("sounds/click.wav", wav, AssetMeta{.length = 1e7f});
    AudioSource& source = engine.Scenes().CreateScene("T").CreateRoot("S").AddComponent<AudioSource>();
    source.SetClip(asset.Clip());
    source.Play();
    // Checked before stepping, since a source that never started would pass the last check as
    // well.
    ASSERT_TRUE(source.IsPlaying());
    // Six frames of 0.01 s make 0.06 s, just past the 0.05 s of sound. If the clip had kept its
    // meta length, the source would still be playing.
    engine.StepFrames(6, 0.01f);
    EXPECT_FALSE(source.IsPlaying());
}
