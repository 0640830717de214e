// Every reader of data from outside the program, against data nested a thousand, a hundred
// thousand and a million levels deep and against ten times each count it bounds: each refuses
// the data with an error and nothing crashes (a tree walked by recursion, a copy, a dump or a
// destruction, would end the program on its stack long before a million levels). Each reader
// takes what sits within its bounds, so the refusals come from the bounds and not from a
// reader that takes nothing.

#include "app/Script.h"
#include "config/Settings.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Asset.h"
#include "engine/assets/BundleIndex.h"
#include "engine/json/JsonValue.h"
#include "engine/net/SocketIoWire.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/SecureKeyStore.h"
#include "engine/storage/tests/StoreFile.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/templates/TemplateLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

namespace {

using namespace Engine;

// What a reader made of a text: empty when it took it, else its error.
using Reader = std::function<std::string(std::string_view)>;

std::string ErrorOf(bool ok, std::string error) { return ok ? std::string() : (error.empty() ? "refused" : error); }

template <class R>
std::string ErrorOf(const R& result)
{
    return result.Ok() ? std::string() : result.ErrorMessage();
}

struct ReaderRow {
    const char* name;
    Reader read;
    // The reader's text around "@", where the nested value goes.
    const char* frame;
    // A text it takes, when the frame's own is not one.
    std::string (*taken)() = nullptr;
};

const ComponentRegistry& EmptyRegistry()
{
    static const ComponentRegistry registry;
    return registry;
}

const ReaderRow READERS[] = {
    {"an HTTP answer (lobby and games)", [](std::string_view t) { return ErrorOf(JsonValue::Parse(t)); },
     R"({"result":@})"},
    {"the bundle index", [](std::string_view t) { return ErrorOf(ReadBundleIndex(t)); }, R"({"format":1,"x":@})"},
    {"a sprite atlas", [](std::string_view t) { return ErrorOf(ReadSpriteAtlas(t, "atlas")); },
     R"({"sprites":[],"x":@})"},
    {"an asset's meta", [](std::string_view t) { return ErrorOf(ReadAssetMeta(t, "meta")); }, R"({"x":@})"},
    {"a socket.io event", [](std::string_view t) { return ErrorOf(SocketIoWire::DecodeSocketPacket(t)); },
     R"(2["gameplayEvent",@])"},
    {"a socket.io acknowledgement", [](std::string_view t) { return ErrorOf(SocketIoWire::DecodeSocketPacket(t)); },
     R"(3[@])"},
    {"a socket.io error", [](std::string_view t) { return ErrorOf(SocketIoWire::DecodeSocketPacket(t)); },
     R"(4{"x":@})"},
    {"the socket.io handshake", [](std::string_view t) { return ErrorOf(SocketIoWire::DecodeHandshake(t)); },
     R"({"sid":"s","pingInterval":25000,"pingTimeout":5000,"x":@})"},
    {"a template or page",
     [](std::string_view t) { return ErrorOf(TemplateLoader(EmptyRegistry()).LoadObject(t, "page")); },
     R"({"name":"page","x":@})"},
    {"the settings", [](std::string_view t) { return ErrorOf(Config::ParseSettings(t, "settings")); }, R"({"x":@})",
     [] {
         std::ifstream file(std::string(std::getenv("CASINO_SOURCE_DIR")) + "/config/settings.json");
         return std::string(std::istreambuf_iterator<char>(file), {});
     }},
    {"a skeleton",
     [](std::string_view t) {
         std::string error;
         const bool ok = ParseSkeletonData(t, {}, {}, error) != nullptr;
         return ErrorOf(ok, error);
     },
     R"([{"name":"root","x":@}])", [] { return std::string(R"([{"name":"root"}])"); }},
    {"an animator controller",
     [](std::string_view t) {
         std::string error;
         const bool ok = ParseAnimatorController(t, "[]", "[]", "", error) != nullptr;
         return ErrorOf(ok, error);
     },
     R"([{"name":"p","type":"Bool","x":@}])"},
};

std::string Framed(const char* frame, std::string_view value)
{
    std::string text(frame);
    const std::size_t at = text.find('@');
    text.replace(at, 1, value);
    return text;
}

std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// `count` values in one array: "[0,0,...]".
std::string ManyValues(std::size_t count)
{
    std::string text = "[";
    text.reserve(count * 2 + 1);
    for (std::size_t i = 0; i < count; ++i) text += i ? ",0" : "0";
    return text + "]";
}

TEST(OutsideData, EveryReaderTakesWhatIsWithinItsBounds)
{
    for (const ReaderRow& row : READERS) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.read(row.taken ? row.taken() : Framed(row.frame, "[[1]]")), "");
    }
}

TEST(OutsideData, EveryReaderRefusesDeepNestingWithoutCrashing)
{
    for (std::size_t depth : {std::size_t{1'000}, std::size_t{100'000}, std::size_t{1'000'000}}) {
        const std::string nested = Nested(depth);
        for (const ReaderRow& row : READERS) {
            SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(depth) + " levels");
            EXPECT_NE(row.read(Framed(row.frame, nested)), "");
        }
    }
}

TEST(OutsideData, EveryReaderRefusesTenTimesTheValuesItMayHold)
{
    const std::string many = ManyValues(10 * JsonValue::MAX_VALUES);
    for (const ReaderRow& row : READERS) {
        SCOPED_TRACE(row.name);
        EXPECT_NE(row.read(Framed(row.frame, many)), "");
    }
}

// The index's own counts: its assets and the length of one of its names, at the bound and at ten
// times it.
TEST(OutsideData, TheBundleIndexBoundsItsEntriesAndTheirNames)
{
    const auto index = [](std::size_t entries, std::size_t nameBytes) {
        std::string text = R"({"format":1,"assets":[)";
        for (std::size_t i = 0; i < entries; ++i) {
            if (i) text += ',';
            const std::string name = std::to_string(i) + std::string(nameBytes - std::to_string(i).size(), 'n');
            text += R"({"name":")" + name + R"(","type":"text","file":"f)" + std::to_string(i) + R"("})";
        }
        return text + "]}";
    };
    struct Case {
        const char* name;
        std::size_t entries;
        std::size_t nameBytes;
        bool taken;
    };
    const Case cases[] = {
        {"entries at the bound", MAX_BUNDLE_ENTRIES, 8, true},
        {"ten times the entries", 10 * MAX_BUNDLE_ENTRIES, 8, false},
        {"a name at the bound", 1, MAX_BUNDLE_NAME_BYTES, true},
        {"a name ten times the bound", 1, 10 * MAX_BUNDLE_NAME_BYTES, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = ReadBundleIndex(index(c.entries, c.nameBytes));
        EXPECT_EQ(read.Ok(), c.taken) << (read.Ok() ? std::string() : read.ErrorMessage());
        if (read.Ok()) {
            EXPECT_EQ(read->assets.size(), c.entries);
        }
    }
}

// The readers of flat outside data, the session script and the preferences store (with the key
// store's values in it): what lies within their counts is taken, and ten times them is refused.
TEST(OutsideData, TheScriptAndTheStoredValuesBoundTheirCounts)
{
    const auto steps = [](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += "release\n";
        return text;
    };
    const auto script = [](const std::string& text) { return ErrorOf(Casino::ParseScript(text, "s")); };
    EXPECT_EQ(script(steps(Casino::MAX_SCRIPT_STEPS)), "");
    EXPECT_NE(script(steps(Casino::MAX_SCRIPT_STEPS + 1)), "");
    EXPECT_NE(script(steps(10 * Casino::MAX_SCRIPT_STEPS)), "");
    EXPECT_NE(script("say \"" + std::string(10 * Casino::MAX_SCRIPT_BYTES, 'x') + "\""), "");

    // The store's file may hold anything another program wrote in it.
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(::testing::TempDir()) / "outside-data-preferences";
    fs::remove_all(folder);
    const fs::path file = folder / "preferences.db";
    const std::string atBound(Preferences::MAX_VALUE_BYTES, 'v');
    const std::string past = "v1:" + std::string(10 * Preferences::MAX_VALUE_BYTES, 'A');
    {
        Preferences preferences(file);
        preferences.SetString("at", atBound);
        preferences.SetString("refused", past);
        EXPECT_FALSE(preferences.HasKey("refused"));
        preferences.Save();
    }
    ASSERT_TRUE(Engine::Testing::InsertBehindTheStore(file, "past", past));
    Preferences preferences(file);
    EXPECT_TRUE(preferences.GetString("at") == atBound);
    EXPECT_EQ(preferences.GetString("past", "none"), "none");
    EXPECT_NE(preferences.ReadFailure(), "");

    SecureKeyStore keys(folder / "keystore.key", preferences);
    EXPECT_TRUE(keys.Unprotect(past).ErrorMessage().find("too long") != std::string::npos);
    EXPECT_FALSE(keys.SetString("past", past.substr(3)).Ok());
    EXPECT_TRUE(keys.SetString("within", std::string(Preferences::MAX_VALUE_BYTES / 2, 'w')).Ok());
    EXPECT_TRUE(keys.GetString("within").Value() == std::string(Preferences::MAX_VALUE_BYTES / 2, 'w'));
    fs::remove_all(folder);
}

} // namespace
