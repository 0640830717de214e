#include "tools/standin/bundler/BundleBuilder.h"
#include "tools/standin/bundler/ClipGenerator.h"
#include "tools/standin/tests/ToneLevel.h"
#include "tools/standin/tests/StandinTestSupport.h"

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Manifest.h"
#include "engine/render/Sprite.h"
#include "engine/draw/FrameDrawer.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/skeleton/testing/SkeletonLimitData.h"
#include "engine/templates/TemplateLoader.h"

#include "engine/audio/AudioDecode.h"

#include <cmath>
#include <map>
#include <numbers>
#include <span>
#include <sstream>
#include <stdlib.h>

namespace {

namespace fs = std::filesystem;

// Owns one new directory for as long as the object lives and deletes it with all its contents
// afterwards. Anything loaded from it lazily has to be used before the object goes out of scope.
// Keep one object per directory: a copy would hold the same path, and the first of the two
// destroyed would delete the files under the other.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp replaces the six X characters in the buffer it is given, so the pattern has to
        // be a writable string of its own and not a literal. The same buffer then holds the final
        // path.
        std::string pattern = (fs::temp_directory_path() / "standin-bundler-XXXXXX").string();
        // On failure mkdtemp returns null and _path stays empty.
        if (char* made = mkdtemp(pattern.data())) _path = made;
    }
    ~TempFolder()
    {
        // The error_code overload reports a failed removal through ec instead of throwing. An
        // exception leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    const fs::path& Path() const { return _path; }
    // Creates the missing parent folders and replaces a file that is already there, which
    // SameSourceGivesTheSameBytes uses to change one source between builds. The stream is a
    // temporary, so it is flushed and closed at the end of the statement, before a builder can
    // read the file.
    void Write(const std::string& relative, const std::string& content) const
    {
        fs::create_directories((_path / relative).parent_path());
        std::ofstream(_path / relative, std::ios::binary) << content;
    }

private:
    fs::path _path;
};

// Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string and no failure, so assert that a build succeeded before comparing its output.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Bundler : public ::testing::Test {
protected:
    // A source with two scenes, a template, text, a sprite and a clip with meta files.
    void WriteSource(const fs::path& root)
    {
        auto write = [&](const std::string& rel, const std::string& content) {
            fs::create_directories((root / rel).parent_path());
            std::ofstream(root / rel, std::ios::binary) << content;
        };
        write("scenes/Bonus.json", R"({"scene":"Bonus","objects":[{"name":"BonusRoot"}]})");
        write("scenes/Game.json", R"({"scene":"Game","objects":[{"name":"Slots"}]})");
        // The capitals in the folder names matter: the asset is expected back as
        // prefabs/gameplay/item_slot.json, so this entry covers the lowering of names.
        write("Prefabs/Gameplay/item_slot.json", R"({"name":"item_slot","children":[{"name":"Frame"}]})");
        write("data/paytable.json", R"({"pays":[1,2,3]})");
        write("data/reels.json", R"({"reels":[]})");
        // These bytes hold no picture, so a size of 64 by 32 on the loaded sprite can only have
        // come from the meta file next to it.
        write("images/icon.png", "not really a png");
        write("images/icon.png.meta", R"({"width":64,"height":32})");
        write("sounds/click.wav", "RIFF....");
        write("sounds/click.wav.meta", R"({"length":0.25})");
        // The length is given because the first byte is zero: without it the string would end
        // there and the file would be empty.
        write("blob.dat", std::string("\0\1\2", 3));
        // Files under a folder that starts with a dot stay out of the bundle. The build test
        // checks this twice, by the full list of names and by asking for "secret".
        write(".hidden/secret.txt", "left out");
        // Lists Game but not Bonus, so the expected scene order is Game, Bonus, where order by
        // name would put Bonus first. The types entry gives data/reels.json a kind other than the
        // one used for the .json file next to it.
        write("bundle.json", R"({"scenes":["Game"],"types":{"data/reels.json":"binary"}})");
    }

    Engine::ComponentRegistry registry;
    // Constructed from registry, so it has to be declared after it: members are initialised in the
    // order they are declared, and destroyed in reverse.
    Engine::TemplateLoader templates{registry};
};

TEST_F(Bundler, BuildsEveryAssetWithItsKindAndTheScenesInOrder)
{
    TempFolder source, out;
    WriteSource(source.Path());
    // The "game" folder does not exist yet under the output folder, so the builder has to create
    // the parents of its output path.
    auto built = Standin::BuildBundle(source.Path(), out.Path() / "game" / "databundle");
    ASSERT_TRUE(built.Ok()) << built.ErrorMessage();

    auto loaded = Engine::AssetBundle::LoadFromFile(out.Path() / "game" / "databundle", templates);
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    Engine::AssetBundle& bundle = *loaded.Value();
    // The whole list is compared, so it also shows what is no asset: the meta files, bundle.json,
    // the scenes and the hidden folder. The names come back sorted.
    EXPECT_EQ(bundle.GetAllAssetNames(),
              (std::vector<std::string>{"blob.dat", "data/paytable.json", "data/reels.json", "images/icon.png",
                                        "prefabs/gameplay/item_slot.json", "sounds/click.wav"}));
    EXPECT_EQ(bundle.GetAllScenePaths(), (std::vector<std::string>{"Game", "Bonus"})) << "bundle.json's order first";

    EXPECT_EQ(bundle.LoadText("data/paytable.json").Value(), R"({"pays":[1,2,3]})");
    // A template is found by its path without the extension, and on the next line by its bare file
    // name as well.
    ASSERT_NE(bundle.LoadTemplate("prefabs/gameplay/item_slot"), nullptr);
    EXPECT_EQ(bundle.LoadTemplate("item_slot")->Name(), "item_slot");
    const auto* sprite = bundle.LoadAsset<Engine::SpriteAsset>("icon");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetSprite()->PixelSize(), (Engine::Vector2{64.0f, 32.0f}));
    const auto* clip = bundle.LoadAsset<Engine::AudioClipAsset>("click");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->Clip()->Length(), 0.25f);
    ASSERT_NE(bundle.LoadAsset<Engine::TextAsset>("blob"), nullptr);
    // The view needs its explicit length, as in WriteSource, or it would be empty at the leading
    // zero byte. The check shows that zero bytes survive the way into a TextAsset and out again.
    EXPECT_EQ(bundle.LoadAsset<Engine::TextAsset>("blob")->Text(), std::string_view("\x00\x01\x02", 3));
    EXPECT_FALSE(bundle.LoadAsset("secret").Ok());

    const std::string manifest = ReadAll(out.Path() / "game" / "databundle.manifest");
    EXPECT_TRUE(Engine::ManifestHasVersionMarker(manifest)) << manifest;
    const std::string bytes = ReadAll(out.Path() / "game" / "databundle");
    // The expected hash is computed again from the bytes on disk, so a manifest written for
    // anything but exactly this file fails here.
    EXPECT_EQ(Engine::ReadManifestHash(manifest), Engine::DescribeBundle("databundle", bytes, 6).hash);
}

// Encodes a picture of one value, four bytes to a pixel: 90 by 70 takes 25,200 bytes before
// encoding. Two calls with the same size are expected to give the same bytes, and the atlas test
// relies on that when it compares a sheet with a second Png(90, 70). The cast comes first so that
// the product is computed as size_t. A failed encoding is recorded with EXPECT, since ASSERT
// cannot be used in a function that returns a value, and gives an empty string.
std::string Png(int width, int height)
{
    auto png = Engine::EncodePng(
        {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 200)});
    EXPECT_TRUE(png.Ok());
    return png.Ok() ? std::string(png.Value().begin(), png.Value().end()) : std::string();
}

// A bundle.json that marks the atlas file as a sprite atlas. Its path has to stay equal to the one
// under which the tests write icons.atlas.
constexpr const char* ATLAS_TYPE = R"({"types":{"images/icons/icons.atlas":"spriteatlas"}})";

TEST_F(Bundler, ArtGoesInAsItIsAndAnAtlasDrawsFromTheSheetItNames)
{
    TempFolder source, out;
    const std::string photo = Png(8, 8);
    source.Write("images/photo.png", photo);
    source.Write("images/panel.png", Png(90, 40));
    // Gives twice the size of the 90 by 40 picture, so a sprite width of 180 shows that the meta
    // wins over the picture's own pixels.
    source.Write("images/panel.png.meta", R"({"width":180,"height":80,"border":[8,8,8,8]})");
    source.Write("atlas-sheets/images-icons-icons.png", Png(90, 70));
    // The two rectangles lie side by side on the 90 by 70 sheet: Symbol1 takes x from 0 to 60 and
    // Symbol2 from 60 to 90, at the full height of 70. Changing the sheet's size means changing
    // these too.
    source.Write("images/icons/icons.atlas", R"({"image":"atlas-sheets/images-icons-icons.png","sprites":[)"
                                             R"({"name":"Symbol1","width":60,"height":50,"rect":[0,0,60,50]},)"
                                             R"({"name":"Symbol2","width":30,"height":70,"rect":[60,0,30,70]}]})");
    source.Write("bundle.json", ATLAS_TYPE);
    ASSERT_TRUE(Standin::BuildBundle(source.Path(), out.Path() / "bundle"));
    auto loaded = Engine::AssetBundle::LoadFromFile(out.Path() / "bundle", templates);
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    Engine::AssetBundle& bundle = *loaded.Value();
    const auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    // Compares the encoded file, not its pixels, so decoding the picture and encoding it again
    // during the build would fail here.
    EXPECT_EQ(bundle.LoadAsset<Engine::SpriteAsset>("photo")->Image()->bytes, bytes(photo));
    // A picture drawn smaller than it is shown keeps the size its meta gives.
    const auto* panel = bundle.LoadAsset<Engine::SpriteAsset>("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetSprite()->PixelSize().x, 180.0f);
    EXPECT_EQ(panel->GetSprite()->Border().left, 8.0f);

    const auto* atlas = bundle.LoadAsset<Engine::SpriteAtlasAsset>("icons");
    ASSERT_NE(atlas, nullptr);
    const Engine::SpritePtr second = atlas->Atlas()->GetSprite("Symbol2");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->Picture(), nullptr);
    // The rectangle may be absent, so it is asserted before the lines below reach into it.
    ASSERT_TRUE(second->ImageRect());
    EXPECT_EQ(second->ImageRect()->x, 60);
    EXPECT_EQ(second->ImageRect()->width, 30);
    // An atlas sprite carries the bytes of the whole sheet. Its rectangle, x 60 and width 30 here,
    // is what tells it apart from Symbol1.
    EXPECT_EQ(second->Picture()->bytes, bytes(Png(90, 70)));
}

TEST_F(Bundler, RefusesArtWithoutAPictureNamingIt)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        std::string expected;
    };
    // The first case is a well-formed 4 by 4 PNG without a meta file, and it still counts as a
    // placeholder, while the 8 by 8 photo of the test above is accepted. The atlas cases expect
    // the message to list the sprites left without a picture, joined by commas, as in "Layer1,
    // Layer2".
    const Case cases[] = {
        {"placeholder picture",
         {{"images/machine/reel.png", Png(4, 4)}},
         "images/machine/reel.png: the sprite is a placeholder"},
        {"atlas without an image",
         {{"bundle.json", ATLAS_TYPE},
          {"images/icons/icons.atlas", R"({"sprites":[{"name":"Layer1"},{"name":"Layer2"}]})"}},
         "images/icons/icons.atlas: the atlas names no image, so its sprites have no picture: Layer1, Layer2"},
        {"atlas whose image is missing",
         {{"bundle.json", ATLAS_TYPE},
          {"images/icons/icons.atlas", R"({"image":"atlas-sheets/gone.png","sprites":[{"name":"Layer1"}]})"}},
         "the atlas's image 'atlas-sheets/gone.png' is not in the bundle, so its sprites have no picture: Layer1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder source, out;
        for (const auto& [file, content] : c.files) source.Write(file, content);
        auto built = Standin::BuildBundle(source.Path(), out.Path() / "bundle");
        ASSERT_FALSE(built.Ok());
        EXPECT_NE(built.ErrorMessage().find(c.expected), std::string::npos) << built.ErrorMessage();
        // A refused build leaves nothing at the output path, so a caller cannot pick up half a
        // bundle.
        EXPECT_FALSE(fs::exists(out.Path() / "bundle"));
    }
}

// Every sprite a template, scene or table names, wherever it names it, is a picture of the bundle
// (or of the game's other bundle) or a sprite of one of its atlases.
TEST_F(Bundler, RefusesABundleThatNamesASpriteWithoutAPictureNamingTheSpriteAndTheFile)
{
    // Written for every case, this art provides exactly two names: laser_beam_0 as a picture of
    // its own and Coin_0 as a sprite of the atlas. A case that should pass may use no others.
    const std::map<std::string, std::string> art = {
        {"images/art/laser_beam_0.png", Png(20, 10)},
        {"atlas-sheets/images-icons-icons.png", Png(60, 50)},
        {"images/icons/icons.atlas", R"({"image":"atlas-sheets/images-icons-icons.png","sprites":[)"
                                     R"({"name":"Coin_0","width":60,"height":50,"rect":[0,0,60,50]}]})"},
        {"bundle.json", ATLAS_TYPE},
    };
    // Wraps one component in an object called Effect. The fields argument has to be the text of a
    // complete JSON object, since it is pasted in as it is; the closing text then ends the
    // component, the list and the object.
    const auto component = [](const std::string& type, const std::string& fields) {
        return R"({"name":"Effect","components":[{"type":")" + type + R"(","fields":)" + fields + "}]}";
    };
    struct Case {
        const char* where;
        std::string file;
        std::string content;
        std::string missing; // empty: every name it uses has a picture
    };
    // In the cases with several names just one has no picture. Of the frames laser_beam_0, Coin_0
    // and laser_beam_1, the first is a picture and the second an atlas sprite, so the third must
    // be reported. For a skeleton's attachment the picture field counts before the name: "head"
    // has no picture called that but passes through laser_beam_0, while an attachment without the
    // field is looked up by its name, so Coin_0 passes and arm_left fails.
    const Case cases[] = {
        {"a sprite renderer by the picture's short name", "prefabs/beam.json",
         component("SpriteRenderer", R"({"sprite":"laser_beam_0"})"), ""},
        {"an image by the picture's path, in other case", "prefabs/beam.json",
         component("Image", R"({"sprite":"Images/Art/Laser_Beam_0"})"), ""},
        {"a sprite renderer", "prefabs/beam.json", component("SpriteRenderer", R"({"sprite":"laser_beam_9"})"),
         "laser_beam_9"},
        {"an animation's frame list", "prefabs/beam.json",
         component("AnimationSequence", R"({"frames":["laser_beam_0","Coin_0","laser_beam_1"]})"), "laser_beam_1"},
        {"a key's sprite swap", "prefabs/tab.json",
         component("Button", R"({"pressedSprite":"Tab_Pressed","disabledSprite":"Coin_0"})"), "Tab_Pressed"},
        {"a particle system's texture", "prefabs/sparks.json",
         component("ParticleSystem", R"({"duration":1,"sprite":"icons/Spark"})"), "icons/Spark"},
        {"a scene", "scenes/Game.json",
         R"({"scene":"Game","objects":[)" + component("SpriteRenderer", R"({"sprite":"background"})") + "]}",
         "background"},
        {"a table's weapon preview", "data/gameplaydata.json",
         R"({"weapons":[{"weaponPreview":"weapon_preview_drill","lockOnPreviewSprite":"laser_beam_0"}]})",
         "weapon_preview_drill"},
        {"a skeleton's attachments by their pictures", "prefabs/avatar.json",
         component("SkeletonAnimation", R"({"attachments":[{"slot":"head","name":"head","picture":"laser_beam_0"},)"
                                        R"({"slot":"arm","name":"Coin_0"}]})"),
         ""},
        {"a skeleton's attachment picture", "prefabs/avatar.json",
         component("SkeletonAnimation", R"({"attachments":[{"slot":"head","name":"head","picture":"laser_beam_0"},)"
                                        R"({"slot":"head","name":"blink","picture":"images/avatar/girl_blink"}]})"),
         "images/avatar/girl_blink"},
        {"a skeleton's attachment without a picture, by its name", "prefabs/avatar.json",
         component("SkeletonAnimation", R"({"attachments":[{"slot":"arm","name":"arm_left"}]})"), "arm_left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        TempFolder source, out;
        for (const auto& [file, content] : art) source.Write(file, content);
        source.Write(c.file, c.content);
        auto built = Standin::BuildBundle(source.Path(), out.Path() / "bundle");
        if (c.missing.empty()) {
            EXPECT_TRUE(built.Ok()) << built.ErrorMessage();
            continue;
        }
        ASSERT_FALSE(built.Ok());
        // File and sprite are looked for as one piece, for example "prefabs/beam.json: the sprite
        // 'laser_beam_9'", so that a message naming the right sprite under the wrong file fails.
        EXPECT_NE(built.ErrorMessage().find(c.file + ": the sprite '" + c.missing + "'"), std::string::npos)
            << built.ErrorMessage();
        EXPECT_NE(built.ErrorMessage().find("has no picture"), std::string::npos) << built.ErrorMessage();
        EXPECT_FALSE(fs::exists(out.Path() / "bundle"));
    }
}

// A game's main bundle may name the sprites of its data bundle, which the game loads with it.
TEST_F(Bundler, AGamesMainBundleMayNameItsDataBundlesSprites)
{
    TempFolder game, out;
    game.Write("main/scenes/Game.json",
               R"({"scene":"Game","objects":[{"name":"Back","components":[{"type":"SpriteRenderer",)"
               R"("fields":{"sprite":"level_0_background"}}]}]})");
    // The picture lies in the data folder, and main holds just the scene that names it. Built
    // without its sibling, main would have no picture for the name.
    game.Write("data/images/levels/level_0_background.png", Png(32, 18));
    auto built = Standin::BuildGameBundles(game.Path(), out.Path(), "game");
    EXPECT_TRUE(built.Ok()) << built.ErrorMessage();
    // Taking away the one picture and building again shows that the first build passed because of
    // the data folder and not because sprite names in main go unchecked. The output folder still
    // holds the bundles of the first build, so this test does not look for missing files.
    fs::remove(game.Path() / "data/images/levels/level_0_background.png");
    built = Standin::BuildGameBundles(game.Path(), out.Path(), "game");
    ASSERT_FALSE(built.Ok());
    EXPECT_NE(built.ErrorMessage().find("scenes/Game.json: the sprite 'level_0_background'"), std::string::npos)
        << built.ErrorMessage();
}

TEST_F(Bundler, SameSourceGivesTheSameBytes)
{
    // The same files are written to two folders and built under two names, so bytes that depended
    // on the source's path or the output's name would differ.
    TempFolder a, b, out;
    WriteSource(a.Path());
    WriteSource(b.Path());
    ASSERT_TRUE(Standin::BuildBundle(a.Path(), out.Path() / "a").Ok());
    ASSERT_TRUE(Standin::BuildBundle(b.Path(), out.Path() / "b").Ok());
    EXPECT_EQ(ReadAll(out.Path() / "a"), ReadAll(out.Path() / "b"));
    // Replaces the whole table in b only. The build after it writes over the earlier output of the
    // same name.
    b.Write("data/paytable.json", R"({"pays":[9]})");
    ASSERT_TRUE(Standin::BuildBundle(b.Path(), out.Path() / "b").Ok());
    EXPECT_NE(ReadAll(out.Path() / "a.manifest"), ReadAll(out.Path() / "b.manifest"));
}

TEST_F(Bundler, RefusesSourcesItCannotBuildFaithfully)
{
    struct Case {
        const char* name;
        std::string file, content, expected;
    };
    // Each row adds one file to a source that already holds a.txt. The unknown key differs from
    // the accepted "scenes" by one letter: a misspelt setting has to stop the build, since
    // ignoring it would silently drop what it asked for.
    const Case cases[] = {
        {"orphan meta", "gone.png.meta", R"({"width":1})", "belongs to no file"},
        {"unknown kind", "bundle.json", R"({"types":{"a.txt":"movie"}})", "unknown kind"},
        {"typed file missing", "bundle.json", R"({"types":{"missing.txt":"text"}})", "which is no asset"},
        {"scene missing", "bundle.json", R"({"scenes":["Nope"]})", "scene 'Nope'"},
        {"unknown key", "bundle.json", R"({"scene":["Game"]})", "unknown key 'scene'"},
        {"bad meta", "a.txt.meta", R"({"width":"wide"})", "a.txt.meta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder source, out;
        // The rows depend on this file: "unknown kind" gives a type to it and "bad meta" describes
        // it. Without it, both could be refused for naming a file that is not there.
        source.Write("a.txt", "text");
        source.Write(c.file, c.content);
        auto built = Standin::BuildBundle(source.Path(), out.Path() / "bundle");
        ASSERT_FALSE(built.Ok());
        EXPECT_NE(built.ErrorMessage().find(c.expected), std::string::npos) << built.ErrorMessage();
        EXPECT_FALSE(fs::exists(out.Path() / "bundle"));
    }
    // A source folder that does not exist is an error and does not give an empty bundle.
    EXPECT_FALSE(Standin::BuildBundle("/nonexistent/source", "/tmp/x").Ok());
}

// Data the game would refuse for its size is refused when the bundle is built, naming the
// limit and the file (and the object): each limit of one skeleton, those of a file's skeletons
// together, a template's or scene's text and an asset's bytes.
TEST_F(Bundler, RefusesDataOverALimitNamingTheLimitAndTheObject)
{
    using namespace Engine::SkeletonTesting;
    // The field where is the start of the message, the file followed by the path of objects down
    // to the component, and refusal is the part that names the limit. They are searched for
    // separately because the text between them differs from case to case.
    struct Case {
        std::string what, file, content, where, refusal;
    };
    std::vector<Case> cases;
    // The skeletons that break a limit of their own come from the test support header, so a limit
    // added to that list is covered here without a new row.
    for (const OverALimit& c : OverEachLimit()) {
        cases.push_back({c.what, "prefabs/ui/gamepage.json", Page({c.lists.Object("Avatar_Boy")}),
                         "prefabs/ui/gamepage.json: Page/Avatar_Boy/Animation_Root: SkeletonAnimation: ", c.refusal});
    }
    // The smallest skeleton used here has a single bone, so a file full of them is over the number
    // of skeletons and not over another limit. One more than the limit of 64 makes 65.
    const SkeletonTexts tiny{R"([{"name":"root"}])"};
    std::vector<std::string> fishes(Engine::SkeletonLimits::SKELETONS_PER_FILE + 1, tiny.Object("Fish"));
    cases.push_back({"skeletons of a template", "prefabs/gameplay/school.json", Page(fishes),
                     "prefabs/gameplay/school.json: Page/Fish/Animation_Root: SkeletonAnimation: ",
                     "over the limit of 64 skeletons one file may hold"});
    std::string objects;
    // Puts a comma before each object but the first, when the text is still empty.
    for (const std::string& fish : fishes) objects += (objects.empty() ? "" : ",") + fish;
    // Scene objects have no root above them, so the path in the message starts at Fish and not at
    // Page.
    cases.push_back({"skeletons of a scene", "scenes/Game.json", R"({"scene":"Game","objects":[)" + objects + "]}",
                     "scenes/Game.json: Fish/Animation_Root: SkeletonAnimation: ",
                     "over the limit of 64 skeletons one file may hold"});
    // The first two skeletons together reach SLOTS_PER_FILE exactly, so the single slot of Ball is
    // the one too many and Ball is named. This holds while SLOTS_PER_FILE lies between SLOTS and
    // twice SLOTS: beyond that Avatar_Girl would be over the limit for one skeleton and would be
    // refused first.
    cases.push_back(
        {"slots of a file's skeletons", "prefabs/ui/gamepage.json",
         Page({Slotted(Engine::SkeletonLimits::SLOTS).Object("Avatar_Boy"),
               Slotted(Engine::SkeletonLimits::SLOTS_PER_FILE - Engine::SkeletonLimits::SLOTS).Object("Avatar_Girl"),
               Slotted(1).Object("Ball")}),
         "prefabs/ui/gamepage.json: Page/Ball/Animation_Root: SkeletonAnimation: ",
         "over the limit of " + N(Engine::SkeletonLimits::SLOTS_PER_FILE) +
             " slots the skeletons of one file may hold together"});
    SkeletonTexts skinned;
    skinned.bones = Bones(Engine::SkeletonLimits::BONES);
    const std::string allBones = List(Engine::SkeletonLimits::BONES, [](std::size_t i) { return "\"b" + N(i) + "\""; });
    // Each skin lists the names b0, b1 and so on for the full number of bones, so one skeleton
    // brings SKINS times BONES entries while its bones and skins are each at their limit and not
    // over it. Eight copies then go over what a file's skeletons may hold together.
    skinned.skins = List(Engine::SkeletonLimits::SKINS,
                         [&](std::size_t i) { return R"({"name":"k)" + N(i) + R"(","bones":)" + allBones + "}"; });
    cases.push_back({"items of a file's skeletons", "prefabs/ui/gamepage.json",
                     Page(std::vector<std::string>(8, skinned.Object("Avatar"))),
                     "prefabs/ui/gamepage.json: Page/Avatar/Animation_Root: SkeletonAnimation: ",
                     "items the skeletons of one file may hold together"});
    // The padding alone fills the limit, so the few characters of JSON around it push the text
    // over. The total is left out of the expected message, which starts at "bytes are over".
    const std::size_t text = Engine::TemplateLoader::MAX_TEXT_BYTES;
    cases.push_back({"a template's text", "prefabs/ui/gamepage.json",
                     R"({"name":"Page","padding":")" + std::string(text, ' ') + "\"}", "prefabs/ui/gamepage.json: ",
                     "bytes are over the limit of " + N(text) + " bytes a template or scene may hold"});
    // One byte over the limit, the smallest size that has to be refused.
    cases.push_back({"an asset's bytes", "data/huge.bytes", std::string(Engine::MAX_ASSET_BYTES + 1, 'x'),
                     "data/huge.bytes: ",
                     N(Engine::MAX_ASSET_BYTES + 1) + " bytes are over the limit of " + N(Engine::MAX_ASSET_BYTES) +
                         " bytes an asset may hold"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder source, out;
        source.Write(c.file, c.content);
        auto built = Standin::BuildBundle(source.Path(), out.Path() / "bundle");
        ASSERT_FALSE(built.Ok());
        const std::string error = built.ErrorMessage();
        // Prints no more than the first 1000 characters, so that a failure which quotes its input
        // does not flood the test log.
        EXPECT_NE(error.find(c.where), std::string::npos) << error.substr(0, 1000);
        EXPECT_NE(error.find(c.refusal), std::string::npos) << error.substr(0, 1000);
        // Bounds the message itself: a refusal names the limit and the object but may not repeat
        // the oversized data.
        EXPECT_LT(error.size(), 1000u);
        EXPECT_FALSE(fs::exists(out.Path() / "bundle"));
    }
}

// The server, its options, StartServer and Client come from the inherited fixture. The registry
// and loader are declared again because this class does not derive from Bundler, and they need the
// same order as there.
class BundleHost : public StandinTest::StandinFixture {
protected:
    Engine::ComponentRegistry registry;
    Engine::TemplateLoader templates{registry};
};

TEST_F(BundleHost, ServesBuiltGameBundlesWithTheirSizeAndManifest)
{
    TempFolder sources, out;
    sources.Write("irrikozor/main/scenes/IrrikOzor.json", R"({"scene":"IrrikOzor","objects":[{"name":"Root"}]})");
    sources.Write("irrikozor/data/prefabs/gameplay/item_slot.json", R"({"name":"item_slot"})");
    sources.Write("keno/data/data/bets.json", "[1,2,4,10,25,50]");
    // Counts games, not bundles: irrikozor has a main and a data folder and keno has data alone,
    // which makes three bundles but a count of 2. A game without a main folder gets no mainbundle.
    auto count = Standin::BuildAllGameBundles(sources.Path(), out.Path());
    ASSERT_TRUE(count.Ok()) << count.ErrorMessage();
    EXPECT_EQ(count.Value(), 2);
    EXPECT_TRUE(fs::exists(out.Path() / "irrikozor" / "mainbundle"));
    EXPECT_FALSE(fs::exists(out.Path() / "keno" / "mainbundle"));

    // The fixture's server is already running. It is stopped, given the folder just built, and
    // started again, so that it comes up with the new bundleDir.
    server->Stop();
    options.bundleDir = out.Path().string();
    StartServer();
    auto client = Client();
    const auto size = fs::file_size(out.Path() / "irrikozor" / "databundle");
    // Below the android part of the address the path follows the output folder:
    // irrikozor/databundle here is the file whose size was taken above. HEAD brings the headers
    // without the body, so the size has to be right in Content-Length itself.
    auto head = client->Head("/krelvanti/bundles/android/irrikozor/databundle");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(size));
    auto manifest = client->Get("/krelvanti/bundles/android/irrikozor/databundle.manifest");
    ASSERT_TRUE(manifest);
    EXPECT_TRUE(Engine::ManifestHasVersionMarker(manifest->body));
    EXPECT_TRUE(Engine::ReadManifestHash(manifest->body).IsValid());
    auto main = client->Get("/krelvanti/bundles/android/irrikozor/mainbundle");
    ASSERT_TRUE(main);
    // The body arrives as a string while the loader takes bytes, so it is copied once and then
    // moved in. Loading it shows that the server passed the binary data on unchanged.
    std::vector<std::uint8_t> bytes(main->body.begin(), main->body.end());
    auto bundle = Engine::AssetBundle::LoadFromMemory(std::move(bytes), templates);
    ASSERT_TRUE(bundle.Ok()) << bundle.ErrorMessage();
    EXPECT_EQ(bundle.Value()->GetAllScenePaths(), std::vector<std::string>{"IrrikOzor"});
}

} // namespace

// This test and those below stand after the unnamed namespace has closed. Its names stay visible
// to the rest of the file, so the fixture and TempFolder are used as before.
TEST_F(Bundler, IncludedFilesStandInForTheirObjects)
{
    TempFolder source, out;
    source.Write(
        "prefabs/gameplay/slots.json",
        R"({"name":"Slots","children":[{"name":"Canvas_Front","children":[{"include":"prefabs/ui/page.json"}]}]})");
    source.Write("prefabs/ui/page.json", R"({"name":"Page","children":[{"include":"prefabs/ui/button.json"}]})");
    source.Write("prefabs/ui/button.json", R"({"name":"Button_Spin"})");
    ASSERT_TRUE(Standin::BuildBundle(source.Path(), out.Path() / "databundle").Ok());
    auto loaded = Engine::AssetBundle::LoadFromFile(out.Path() / "databundle", templates);
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    const Engine::SceneObject* slots = loaded.Value()->LoadTemplate("prefabs/gameplay/slots");
    ASSERT_NE(slots, nullptr);
    // The includes are nested: slots takes in page, and page takes in button. Each include object
    // is replaced by the root object of the file it names, so no extra level appears between
    // Canvas_Front, Page and Button_Spin.
    EXPECT_NE(slots->GetTransform().Find("Canvas_Front/Page/Button_Spin"), nullptr);
    EXPECT_NE(loaded.Value()->LoadTemplate("prefabs/ui/page"), nullptr)
        << "an included file is a template of its own too";
}

// An include may place the children of what it includes otherwise; the file itself is unchanged.
TEST_F(Bundler, AnIncludeSetsFieldsOfTheChildrenItNames)
{
    TempFolder source, out;
    source.Write("prefabs/gameplay/slots.json",
                 R"({"name":"Slots","children":[{"name":"Camera"},{"name":"Machine","position":[0,-0.2,0]}]})");
    source.Write(
        "prefabs/gameplay/tall.json",
        R"({"include":"prefabs/gameplay/slots.json","set":{"Machine":{"position":[0,-0.5,0],"scale":[0.8,0.8,1]}}})");
    ASSERT_TRUE(Standin::BuildBundle(source.Path(), out.Path() / "databundle").Ok());
    auto loaded = Engine::AssetBundle::LoadFromFile(out.Path() / "databundle", templates);
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    struct Case {
        const char* name;
        Engine::Vector3 position, scale;
    };
    // The file slots.json gives Machine a position but no scale, so on its own it loads with the
    // default of 1. In tall, set replaces the position, -0.2 by -0.5, and adds the scale of 0.8.
    // Loading both from one bundle shows that the change stays with the including file.
    const Case cases[] = {{"prefabs/gameplay/slots", {0, -0.2f, 0}, {1, 1, 1}},
                          {"prefabs/gameplay/tall", {0, -0.5f, 0}, {0.8f, 0.8f, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Engine::SceneObject* slots = loaded.Value()->LoadTemplate(c.name);
        ASSERT_NE(slots, nullptr);
        const Engine::Transform* machine = slots->GetTransform().Find("Machine");
        ASSERT_NE(machine, nullptr);
        EXPECT_EQ(machine->LocalPosition(), c.position);
        EXPECT_EQ(machine->LocalScale(), c.scale);
        // A child that set does not mention is kept.
        EXPECT_NE(slots->GetTransform().Find("Camera"), nullptr);
    }
}

TEST_F(Bundler, GamesIncludeTemplatesFromTheSharedFolder)
{
    TempFolder sources, out;
    sources.Write("shared/payline/ui/page.json", R"({"name":"Page","children":[{"include":"prefabs/ui/badge.json"}]})");
    for (const char* game : {"irrikozor", "drevix_paluvo"}) {
        // The path is read from the game's data folder and not from the folder of slots.json: two
        // steps up from <game>/data is where the shared folder lies.
        sources.Write(std::string(game) + "/data/prefabs/gameplay/slots.json",
                      R"({"name":"Slots","children":[{"include":"../../shared/payline/ui/page.json"}]})");
        // A shared template's own includes are read from the game including it.
        sources.Write(std::string(game) + "/data/prefabs/ui/badge.json", std::string(R"({"name":")") + game + "\"}");
    }
    auto count = Standin::BuildAllGameBundles(sources.Path(), out.Path());
    ASSERT_TRUE(count.Ok()) << count.ErrorMessage();
    EXPECT_EQ(count.Value(), 2) << "the shared folder is no game";
    EXPECT_FALSE(fs::exists(out.Path() / "shared"));
    for (const char* game : {"irrikozor", "drevix_paluvo"}) {
        SCOPED_TRACE(game);
        auto loaded = Engine::AssetBundle::LoadFromFile(out.Path() / game / "databundle", templates);
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        const Engine::SceneObject* slots = loaded.Value()->LoadTemplate("prefabs/gameplay/slots");
        ASSERT_NE(slots, nullptr);
        // Each game's badge object is named after the game, so finding that name below Page shows
        // that the one shared page took in this game's own badge.
        EXPECT_NE(slots->GetTransform().Find(std::string("Page/") + game), nullptr);
    }

    // One game built on its own finds the shared folder beside it, or the one it is given.
    TempFolder elsewhere;
    elsewhere.Write("payline/ui/page.json", R"({"name":"Page"})");
    // Here the folder beside the game is called payline and not shared, so it is not found by
    // itself. The build fails without the last argument and succeeds once the folder is given,
    // with the include unchanged.
    elsewhere.Write("game/data/prefabs/gameplay/slots.json",
                    R"({"name":"Slots","children":[{"include":"../../payline/ui/page.json"}]})");
    EXPECT_TRUE(Standin::BuildGameBundles(sources.Path() / "irrikozor", out.Path(), "beside").Ok());
    EXPECT_FALSE(Standin::BuildGameBundles(elsewhere.Path() / "game", out.Path(), "unshared").Ok());
    auto given =
        Standin::BuildGameBundles(elsewhere.Path() / "game", out.Path(), "given", elsewhere.Path() / "payline");
    EXPECT_TRUE(given.Ok()) << given.ErrorMessage();
}

TEST_F(Bundler, RefusesIncludesOutsideTheFolderOrWithoutAnObject)
{
    struct Case {
        const char* name;
        const char* include;
        const char* message;
        bool shared; // built with <temp>/shared as the shared folder
    };
    // Paths start from game/data, so "../outside.json" is game/outside.json and
    // "../../shared/../outside.json" ends up beside the shared folder. The folder shared-other
    // begins with the same letters as shared, so comparing paths as plain text would let it in;
    // whole folder names have to match. The file that includes itself is stopped by the depth
    // limit of 8. In the last set case A has no child B either, yet the message has to be about
    // the value not being an object.
    const Case cases[] = {
        {"leaves the folder", R"({"include":"../outside.json"})", "leaves the folder", false},
        {"missing file", R"({"include":"prefabs/none.json"})", "cannot read", false},
        {"not alone", R"({"include":"prefabs/a.json","name":"X"})", "an include is an object", false},
        {"set beside other keys", R"({"include":"prefabs/a.json","set":{},"name":"X"})", "an include is an object",
         false},
        {"set of a child it lacks", R"({"include":"prefabs/a.json","set":{"B":{"position":[0,1,0]}}})", "no child of",
         false},
        {"set of a child not as an object", R"({"include":"prefabs/a.json","set":{"B":1}})", "not an object", false},
        {"includes itself", R"({"include":"prefabs/gameplay/slots.json"})", "deeper than 8", false},
        {"shared folder not given", R"({"include":"../../shared/a.json"})", "leaves the folder", false},
        {"beside the shared folder", R"({"include":"../../outside.json"})", "leaves the folder", true},
        {"leaves the shared folder", R"({"include":"../../shared/../outside.json"})", "leaves the folder", true},
        {"named like the shared folder", R"({"include":"../../shared-other/a.json"})", "leaves the folder", true},
        {"absolute path", R"({"include":"/etc/hostname"})", "leaves the folder", true},
        {"missing shared file", R"({"include":"../../shared/none.json"})", "cannot read", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder root, out;
        const fs::path source = root.Path() / "game" / "data";
        // The files outside the permitted folders really exist, so those cases cannot pass just
        // because there was nothing to read.
        root.Write("outside.json", R"({"name":"Outside"})");
        root.Write("game/outside.json", R"({"name":"Outside"})");
        root.Write("shared/a.json", R"({"name":"A"})");
        root.Write("shared-other/a.json", R"({"name":"A"})");
        root.Write("game/data/prefabs/a.json", R"({"name":"A"})");
        root.Write("game/data/prefabs/gameplay/slots.json",
                   std::string(R"({"name":"Slots","children":[)") + c.include + "]}");
        // An empty path stands for having no shared folder.
        auto built = Standin::BuildBundle(source, out.Path() / "databundle", true,
                                          c.shared ? root.Path() / "shared" : fs::path());
        ASSERT_FALSE(built.Ok());
        EXPECT_NE(built.ErrorMessage().find(c.message), std::string::npos) << built.ErrorMessage();
    }
}

TEST_F(Bundler, AGameTakesTheFilesOfItsBaseThatItLacksAndFlattensToTheSameBundle)
{
    TempFolder sources, out;
    sources.Write("shared/family/prefabs/gameplay/slots.json",
                  R"({"name":"Slots","children":[{"include":"prefabs/gameplay/ui/popup.json"}]})");
    sources.Write("shared/family/prefabs/gameplay/ui/popup.json", R"({"name":"FamilyPopup"})");
    sources.Write("shared/family/data/table.json", R"({"family":true})");
    sources.Write("shared/family/images/icon.png", "not really a png");
    sources.Write("shared/family/images/icon.png.meta", R"({"width":8,"height":8})");
    // The game keeps its own popup and table; its base lends it the rest.
    sources.Write("game/data/bundle.json", R"({"base":"../../shared/family","types":{"data/table.json":"binary"}})");
    sources.Write("game/data/prefabs/gameplay/ui/popup.json", R"({"name":"GamePopup"})");
    sources.Write("game/data/data/table.json", R"({"game":true})");
    ASSERT_TRUE(Standin::BuildGameBundles(sources.Path() / "game", out.Path(), "game").Ok());
    auto loaded = Engine::AssetBundle::LoadFromFile(out.Path() / "game" / "databundle", templates);
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    Engine::AssetBundle& bundle = *loaded.Value();
    // Files that both folders hold, the table and the popup, appear once.
    EXPECT_EQ(bundle.GetAllAssetNames(),
              (std::vector<std::string>{"data/table.json", "images/icon.png", "prefabs/gameplay/slots.json",
                                        "prefabs/gameplay/ui/popup.json"}));
    ASSERT_NE(bundle.LoadAsset<Engine::TextAsset>("data/table"), nullptr);
    // The two tables differ in length, 13 characters for the game's and 15 for the family's, so
    // the size is enough to tell which one went in.
    EXPECT_EQ(bundle.LoadAsset<Engine::TextAsset>("data/table")->Text().size(), std::string(R"({"game":true})").size());
    EXPECT_EQ(bundle.LoadAsset<Engine::SpriteAsset>("icon")->GetSprite()->PixelSize().x, 8.0f)
        << "a base file keeps its meta";
    const Engine::SceneObject* slots = bundle.LoadTemplate("prefabs/gameplay/slots");
    ASSERT_NE(slots, nullptr);
    EXPECT_NE(slots->GetTransform().Find("GamePopup"), nullptr) << "the base's include finds the game's own file first";

    // Flattened, the game's folder alone builds the same bytes.
    ASSERT_TRUE(Standin::FlattenBundleSource(sources.Path() / "game" / "data", sources.Path() / "shared").Ok());
    // Flattening copies what the game lacked into its own folder, meta files included; without
    // them the sprite would lose its size.
    EXPECT_TRUE(fs::exists(sources.Path() / "game/data/images/icon.png.meta"));
    // With the shared folder gone, the next build can use nothing but the flattened files, and its
    // bytes still have to equal those built through the base.
    fs::remove_all(sources.Path() / "shared");
    ASSERT_TRUE(Standin::BuildBundle(sources.Path() / "game" / "data", out.Path() / "flat").Ok());
    EXPECT_EQ(ReadAll(out.Path() / "flat"), ReadAll(out.Path() / "game" / "databundle"));

    // A base outside the shared folder, or no folder at all, is refused.
    for (const char* base : {"../../elsewhere", "../../shared/none", "../../shared/family/data/table.json"}) {
        SCOPED_TRACE(base);
        TempFolder root;
        // Each base fails for a different reason: the first exists but lies outside the shared
        // folder, the second does not exist, and the third is a file and not a folder. All three
        // share one message.
        root.Write("elsewhere/a.json", "{}");
        root.Write("shared/family/data/table.json", "{}");
        root.Write("game/data/bundle.json", std::string(R"({"base":")") + base + "\"}");
        auto built = Standin::BuildGameBundles(root.Path() / "game", out.Path(), "refused");
        ASSERT_FALSE(built.Ok());
        EXPECT_NE(built.ErrorMessage().find("no folder of the shared folder"), std::string::npos)
            << built.ErrorMessage();
    }
}

TEST_F(Bundler, PlaceholderClipsBecomeATuneOfTheirNameAndRealClipsStayAsTheyAre)
{
    TempFolder source, out;
    // 441 frames at 22050 Hz last 0.02 seconds. The constant 0.25 is far from silence, so a clip
    // taken for a placeholder would be noticed.
    const Engine::AudioSamples real{22050, 1, std::vector<float>(441, 0.25f)};
    const std::vector<std::uint8_t> realWav = Engine::EncodeWav(real);
    source.Write("sounds/click.wav", "");
    source.Write("sounds/click.wav.meta", R"({"length":0.25})");
    // Twelve bytes that look like the start of a WAV file but hold no sound. They count as a
    // placeholder just as the empty files do.
    source.Write("sounds/spin.wav", "RIFF0000WAVE");
    source.Write("sounds/spin.wav.meta", R"({"length":10})");
    // Without a meta file there is no length to follow, so the default length is expected.
    source.Write("sounds/win.ogg", "");
    source.Write("sounds/real.wav", std::string(realWav.begin(), realWav.end()));
    ASSERT_TRUE(Standin::BuildBundle(source.Path(), out.Path() / "databundle").Ok());
    auto loaded = Engine::AssetBundle::LoadFromFile(out.Path() / "databundle", templates);
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();

    struct Case {
        const char* name;
        float length;       // the clip's length, as its meta says
        float soundSeconds; // how much of it sounds
    };
    // Spin separates the two numbers: its clip lasts the 10 seconds of its meta but sounds for
    // STAND_IN_CLIP_MAX_SECONDS and is silent after that. The other two sound for their whole
    // length.
    const Case cases[] = {
        {"click", 0.25f, 0.25f},
        {"spin", 10.0f, Standin::STAND_IN_CLIP_MAX_SECONDS},
        {"win", Standin::STAND_IN_CLIP_DEFAULT_SECONDS, Standin::STAND_IN_CLIP_DEFAULT_SECONDS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* clip = loaded.Value()->LoadAsset<Engine::AudioClipAsset>(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_FLOAT_EQ(clip->Clip()->Length(), c.length);
        const Engine::AudioSamples* samples = clip->Clip()->Samples();
        ASSERT_NE(samples, nullptr);
        EXPECT_LE(samples->sampleRate, 8000) << "16 kB a second";
        EXPECT_EQ(samples->channels, 1);
        EXPECT_NEAR(static_cast<double>(samples->Frames()) / samples->sampleRate, c.length, 1e-3);
        // The voice sounds for its seconds, then the file is silent to its end.
        const auto voiced = static_cast<std::size_t>(c.soundSeconds * static_cast<float>(samples->sampleRate));
        // The clip has one channel, so a count of frames serves as an index into the samples. At
        // 8000 Hz, 0.25 seconds end at index 2000: the sample at 1000 must sound, and those from
        // 2000 on, if there are any, must be exactly zero.
        EXPECT_NE(samples->samples[voiced / 2], 0.0f);
        for (std::size_t i = voiced; i < samples->samples.size(); ++i) {
            ASSERT_EQ(samples->samples[i], 0.0f) << "at frame " << i;
        }
        // Its own voice, heard at its start; another name's is not.
        const Standin::ClipVoice voice = Standin::StandInClipVoice(c.name);
        // 10 to 40 ms in: past the rise, before a chirp has gone far.
        const auto ms = static_cast<std::size_t>(samples->sampleRate / 1000);
        // At 8000 Hz a millisecond is 8 samples, so the window starts at sample 80 and is 240
        // long. A clip has to last at least 40 ms for the span to stay inside its samples.
        const std::span<const float> opening(samples->samples.data() + 10 * ms, 30 * ms);
        EXPECT_GT(Standin::Testing::ToneLevel(opening, samples->sampleRate, voice.startHz), 0.1);
        const Standin::ClipVoice other = Standin::StandInClipVoice(std::string(c.name) + "-other");
        // A window of 30 ms tells tones apart from roughly 33 Hz on. Two names may happen to start
        // at nearly the same pitch, so the check for the other voice is skipped unless they are
        // more than 100 Hz apart.
        if (std::abs(other.startHz - voice.startHz) > 100.0) {
            EXPECT_LT(Standin::Testing::ToneLevel(opening, samples->sampleRate, other.startHz), 0.05);
        }
    }
    const auto* kept = loaded.Value()->LoadAsset<Engine::AudioClipAsset>("real");
    ASSERT_NE(kept, nullptr);
    const Engine::AudioSamples* heard = kept->Clip()->Samples();
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->sampleRate, real.sampleRate);
    EXPECT_EQ(heard->channels, real.channels);
    // Has to be fatal, because the loop below indexes both lists by the length of one.
    ASSERT_EQ(heard->samples.size(), real.samples.size());
    for (std::size_t i = 0; i < real.samples.size(); ++i) {
        // Allows one step of a 16-bit sample, since the values pass through an encoded WAV file on
        // the way.
        ASSERT_NEAR(heard->samples[i], real.samples[i], 1.0f / 32768.0f) << "at frame " << i;
    }
}
