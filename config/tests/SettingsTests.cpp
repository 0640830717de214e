/*
 * Exercises the settings reader through its three public functions, mostly with variants of one
 * complete JSON text. Text() swaps a single fragment, so a test states only what differs and a
 * refusal can be traced to that fragment. Other tests write a temporary file around the size
 * bound, load the source tree's own config/settings.json, and change CASINO_SETTINGS for the whole
 * process. That shipped file is found through CASINO_SOURCE_DIR, or else from the working folder.
 */
#include "config/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string SourceDir()
{
    const char* dir = std::getenv("CASINO_SOURCE_DIR");
    return dir ? dir : ".";
}

// A complete settings text; `replace` swaps one fragment to make a variant.
std::string Text(const std::string& from = "", const std::string& to = "")
{
    // Fragments passed as `from` must match this text character for character, spaces included.
    // The salt uses lowercase digits and the iv uppercase ones, so both spellings are read. Ports
    // and the "bundles" group are left out so that their defaults show.
    std::string text = R"({
      "cashier": { "server11Domain": "http://a.example:8080", "server22Domain": "http://b.example",
                   "caFile": "certs/ca.pem" },
      "backendBody": { "head": 6, "tail": 3 },
      "cacheFiles": { "passphrase": "p4ssphrase", "salt": "009e604a6e419cd6a010ed980eea3d8a",
                      "iv": "F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF" },
      "login": { "password": "7654321" },
      "registration": { "url": "https://r.example/app/register/registerFromApp.php", "validationKey": "K3y" },
      "push": { "applicationId": "00000000-0000-4000-8000-000000000000" },
      "fish": { "serverHost": "https://f.example" }
    })";
    if (!from.empty()) {
        const auto at = text.find(from);
        // A fragment that no longer occurs fails the test instead of silently testing the
        // unchanged text. ASSERT cannot be used in a function that returns a value, so the check
        // below keeps `replace` from throwing on npos.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return text;
}

TEST(Settings, ReadsEveryValueAndDefaultsTheRootPorts)
{
    auto s = Config::ParseSettings(Text(), "/etc/casino/settings.json");
    // ASSERT ends the test here, because the lines below read through `s` and need a value in it.
    ASSERT_TRUE(s.Ok()) << s.ErrorMessage();
    EXPECT_EQ(s->server11Domain, "http://a.example:8080");
    EXPECT_EQ(s->server22Domain, "http://b.example");
    // Neither port is in the text, so 446 and 81 come from the initialisers in Settings.
    EXPECT_EQ(s->sslPort, 446);
    EXPECT_EQ(s->basicPort, 81);
    // The relative "certs/ca.pem" is joined to the folder of the origin passed above; no such file
    // has to exist.
    EXPECT_EQ(s->caFile, "/etc/casino/certs/ca.pem");
    EXPECT_EQ(s->bodySwapHead, 6);
    EXPECT_EQ(s->bodySwapTail, 3);
    EXPECT_EQ(s->cacheFilePassphrase, "p4ssphrase");
    // The first and last bytes together show that the pairs are read in order and that all 32
    // digits are used.
    EXPECT_EQ(s->cacheFileSalt[0], 0x00);
    EXPECT_EQ(s->cacheFileSalt[15], 0x0f);
    EXPECT_EQ(s->cacheFileIv[0], 0xf0);
    EXPECT_EQ(s->cacheFileIv[15], 0xff);
    EXPECT_EQ(s->loginPassword, "7654321");
    EXPECT_EQ(s->registrationUrl, "https://r.example/app/register/registerFromApp.php");
    EXPECT_EQ(s->registrationValidationKey, "K3y");
    EXPECT_EQ(s->pushApplicationId, "00000000-0000-4000-8000-000000000000");
    EXPECT_EQ(s->fishServerHost, "https://f.example");
    EXPECT_EQ(s->fishServerPort, 8080);
    EXPECT_EQ(s->fishServerNubrelPort, 8090);
    EXPECT_EQ(s->maxBundleMegabytes, 512);
}

TEST(Settings, AbsoluteCaFileAndGivenPortsAreKept)
{
    auto s = Config::ParseSettings(
        Text(R"("caFile": "certs/ca.pem")", R"("caFile": "/tmp/ca.pem", "sslPort": 8446, "basicPort": 8081)"),
        "conf/settings.json");
    ASSERT_TRUE(s.Ok()) << s.ErrorMessage();
    // The origin lies in "conf", so a path wrongly joined to it would not come out as
    // "/tmp/ca.pem".
    EXPECT_EQ(s->caFile, "/tmp/ca.pem");
    EXPECT_EQ(s->sslPort, 8446);
    EXPECT_EQ(s->basicPort, 8081);

    // The two ports differ from each other and from the defaults, so swapped or ignored keys would
    // show.
    auto fish = Config::ParseSettings(
        Text(R"("serverHost": "https://f.example")", R"("serverHost": "https://f.example", "port": 47080, "nubrelPort": 47090)"), "");
    ASSERT_TRUE(fish.Ok()) << fish.ErrorMessage();
    EXPECT_EQ(fish->fishServerPort, 47080);
    EXPECT_EQ(fish->fishServerNubrelPort, 47090);

    // The base text has no "bundles" group, so this variant inserts one in front of "fish".
    auto bounded = Config::ParseSettings(
        Text(R"("fish":)", R"("bundles": { "maxMegabytes": 64 }, "fish":)"), "conf/settings.json");
    ASSERT_TRUE(bounded.Ok()) << bounded.ErrorMessage();
    EXPECT_EQ(bounded->maxBundleMegabytes, 64);
}

TEST(Settings, RefusesBadFilesNamingTheKeyButNeverTheValue)
{
    struct Case { const char* name; std::string from, to, expectedInError; };
    // Each row breaks one thing. Replacing "password" with "other" both removes a key and adds an
    // unknown one; the unknown one is reported because that check runs first. The short salt fails
    // on its length, while the iv keeps 32 characters and so reaches the digit check with its "G".
    // The sslPort row drops caFile, which is optional, so only the port can be refused. Some
    // expected texts stop early, such as "must be from 0", and leave the upper limit unchecked.
    const Case cases[] = {
        {"missing group", R"("push": { "applicationId": "00000000-0000-4000-8000-000000000000" },)", "", "push is missing"},
        {"missing key", R"("password": "7654321")", R"("other": 1)", "login.other is not a known setting"},
        {"empty secret", R"("password": "7654321")", R"("password": "")", "login.password must not be empty"},
        {"secret of wrong type", R"("passphrase": "p4ssphrase")", R"("passphrase": 12)", "cacheFiles.passphrase must be a string"},
        {"unknown top-level key", R"("fish":)", R"("fsh":)", "fsh is not a known setting"},
        {"short salt", R"("salt": "000102030405060708090a0b0c0d0e0f")", R"("salt": "0001")", "cacheFiles.salt must be 32 hexadecimal digits"},
        {"non-hex iv", R"("iv": "F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF")", R"("iv": "G0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF")", "cacheFiles.iv must be 32 hexadecimal digits"},
        {"port out of range", R"("caFile": "certs/ca.pem")", R"("sslPort": 70000)", "cashier.sslPort must be from 1 to 65535"},
        {"fish port out of range", R"("serverHost": "https://f.example")", R"("serverHost": "https://f.example", "nubrelPort": 0)", "fish.nubrelPort must be from 1 to 65535"},
        {"fish port as text", R"("serverHost": "https://f.example")", R"("serverHost": "https://f.example", "port": "8080")", "fish.port must be an integer"},
        {"negative head", R"("head": 6)", R"("head": -1)", "backendBody.head must be from 0"},
        {"bundle bound of nothing", R"("fish":)", R"("bundles": { "maxMegabytes": 0 }, "fish":)", "bundles.maxMegabytes must be from 1"},
        {"host without scheme", R"("server22Domain": "http://b.example")", R"("server22Domain": "b.example")", "cashier.server22Domain must start with"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = Config::ParseSettings(Text(c.from, c.to), "s.json");
        // An error text can be checked only on a refusal, so a row that is accepted ends the whole
        // test here.
        ASSERT_FALSE(s.Ok());
        EXPECT_NE(s.ErrorMessage().find(c.expectedInError), std::string::npos) << s.ErrorMessage();
        EXPECT_NE(s.ErrorMessage().find("s.json"), std::string::npos) << s.ErrorMessage();
        // No row removes both the password and the passphrase, so each text still holds at least
        // one secret that a careless message could repeat.
        EXPECT_EQ(s.ErrorMessage().find("7654321"), std::string::npos);
        EXPECT_EQ(s.ErrorMessage().find("p4ssphrase"), std::string::npos);
    }
}

TEST(Settings, RefusesTextThatIsNotAnObject)
{
    // The three calls fail at different stages: in the JSON parser, at the check that the root is
    // an object, and when the file is read.
    EXPECT_FALSE(Config::ParseSettings("{ not json", "x").Ok());
    EXPECT_FALSE(Config::ParseSettings("[1, 2]", "x").Ok());
    EXPECT_FALSE(Config::LoadSettings("/nonexistent/settings.json").Ok());
}

// A settings file is a few hosts and keys: one past the bound (spaces, say, or a long string)
// is refused, not read whole.
TEST(Settings, AFilePastTheBoundIsRefusedUnread)
{
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "settings-bound.json";
    const std::string text = Text();
    // The sizes are 262144, 262145 and 10485760 bytes: exactly the bound, one byte over, and far
    // over.
    for (const std::size_t size :
         {Config::MAX_SETTINGS_BYTES, Config::MAX_SETTINGS_BYTES + 1, 40 * Config::MAX_SETTINGS_BYTES}) {
        SCOPED_TRACE(size);
        // Spaces after the closing brace are valid JSON, so length is the only reason left to
        // refuse. The unnamed stream is destroyed at the end of this statement, which flushes and
        // closes the file before it is loaded.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text << std::string(size - text.size(), ' ');
        auto s = Config::LoadSettings(file.string());
        if (size <= Config::MAX_SETTINGS_BYTES) {
            EXPECT_TRUE(s.Ok()) << s.ErrorMessage();
        } else {
            ASSERT_FALSE(s.Ok());
            // This wording comes from the file reader, so the refusal is about size and not about
            // the JSON.
            EXPECT_NE(s.ErrorMessage().find("holds more than"), std::string::npos) << s.ErrorMessage();
            EXPECT_NE(s.ErrorMessage().find(file.string()), std::string::npos) << s.ErrorMessage();
        }
    }
    std::filesystem::remove(file);
}

TEST(Settings, ShippedFilePointsAtTheStandIn)
{
    auto s = Config::LoadSettings(SourceDir() + "/config/settings.json");
    ASSERT_TRUE(s.Ok()) << s.ErrorMessage();
    EXPECT_EQ(s->server11Domain.rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_EQ(s->server22Domain.rfind("http://localhost:", 0), 0u);
    // Secrets are compared by length, so a failure prints two sizes and not the secret.
    EXPECT_EQ(s->cacheFilePassphrase.size(), 44u);
    EXPECT_EQ(s->loginPassword.size(), 7u);
    EXPECT_EQ(s->registrationValidationKey.size(), 20u);
    EXPECT_EQ(s->pushApplicationId.size(), 36u);
    EXPECT_NE(s->registrationUrl.find("/app/register/registerFromApp.php"), std::string::npos);
    // The path is looked for as a substring because loading puts the settings file's folder in
    // front of a relative one, and that folder varies with SourceDir().
    EXPECT_NE(s->caFile.find(".cache/certs/ca.pem"), std::string::npos);
}

TEST(Settings, PathComesFromTheFlagThenTheEnvironmentThenTheFallback)
{
    ::setenv("CASINO_SETTINGS", "/env/settings.json", 1);
    // The variable is already set here, which shows that the flag wins over it. It has to be unset
    // before the last check, or the fallback would never be reached.
    EXPECT_EQ(Config::ResolveSettingsPath("/flag.json", "fallback.json"), "/flag.json");
    EXPECT_EQ(Config::ResolveSettingsPath("", "fallback.json"), "/env/settings.json");
    ::unsetenv("CASINO_SETTINGS");
    EXPECT_EQ(Config::ResolveSettingsPath("", "fallback.json"), "fallback.json");
}

} // namespace
