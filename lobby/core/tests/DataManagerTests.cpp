#include "lobby/core/services/DataManager.h"

#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace Tarvolim::Ondrith;
namespace fs = std::filesystem;

namespace {

CacheFileKeys Keys(const char* passphrase = "VCL/XfmVobhtd7JtQDyXn4cW4RTA/iNsZbDPcTRWrjs=")
{
    CacheFileKeys keys;
    keys.passphrase = passphrase;
    for (std::uint8_t i = 0; i < 16; ++i) {
        keys.salt[i] = static_cast<std::uint8_t>(0xA0 + i);
        keys.iv[i] = static_cast<std::uint8_t>(i * 7);
    }
    return keys;
}

class LocalFiles : public ::testing::Test {
protected:
    LocalFiles()
    {
        dir = fs::temp_directory_path() / ("lobby-data-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~LocalFiles() override { fs::remove_all(dir); }

    std::string Read(const std::string& file) const
    {
        std::ifstream in(dir / file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The decrypted JSON of a data file.
    std::string Json(const std::string& file, const CacheFileKeys& keys = Keys()) const
    {
        auto json = DataManager::DecryptText(Read(file), keys);
        EXPECT_TRUE(json.Ok()) << (json.Ok() ? "" : json.ErrorMessage());
        return json.Ok() ? json.Value() : "";
    }

    fs::path dir;
};

} // namespace

TEST_F(LocalFiles, AFirstExitWritesTheDefaultRecordsEncrypted)
{
    DataManager data(dir.string(), Keys());
    data.Init();
    EXPECT_TRUE(fs::is_directory(dir / "Games" / "Cache"));
    data.StartLoadCache();
    data.Dispose();

    const std::string raw = Read("1809C9DA5BTNHD2354F.data");
    EXPECT_EQ(raw.find("wasLogined"), std::string::npos);
    EXPECT_EQ(raw.back() == '\n', false);
    EXPECT_EQ(Json("1809C9DA5BTNHD2354F.data"),
              R"({"wasLogined":false,"isMusicMuted":false,"showHotspots":false,"LastUnlockedEpisodeIndex":0})");
    const std::string user = Json("1809C9DA5B3CDF.data");
    EXPECT_EQ(user.substr(0, 36), R"({"login":"","password":"","money":10)");
    EXPECT_NE(user.find(R"("lastRemindPasswordTime":"0001-01-01T00:00:00","userLoginData":[]})"), std::string::npos);
}

TEST_F(LocalFiles, ARecordWrittenAndReadBackIsEqual)
{
    UserLocalData user;
    user.login = "ada";
    user.password = "pässword";
    user.money = 12.75;
    user.isMute = true;
    user.lastRemindPasswordTime = "2024-05-01T10:20:30";
    user.userLoginData = {{"a", "1"}, {"b", "2"}};
    AdditionalLocalData more{true, true, false, 7};
    {
        DataManager writer(dir.string(), Keys());
        writer.Init();
        writer.SetCachedUserLocalData(user);
        writer.SetAdditionalUserLocalData(more);
        writer.SaveAllCache();
    }
    DataManager reader(dir.string(), Keys());
    reader.Init();
    int loaded = 0;
    reader.OnCachedDataLoaded().Add([&] { ++loaded; });
    reader.StartLoadCache();
    EXPECT_EQ(reader.CachedUserLocalData(), user);
    EXPECT_EQ(reader.AdditionalUserLocalData(), more);
    reader.StartLoadCache();
    EXPECT_EQ(loaded, 2);
}

TEST_F(LocalFiles, AMissingFileKeepsTheRecord)
{
    DataManager data(dir.string(), Keys());
    data.Init();
    data.CachedUserLocalData().login = "kept";
    data.StartLoadCache();
    EXPECT_EQ(data.CachedUserLocalData().login, "kept");
}

TEST_F(LocalFiles, AnUnreadableFileIsReportedMovedAsideAndReplacedAtTheNextSave)
{
    struct Case {
        const char* name;
        std::string content;
    };
    std::string otherKeys;
    {
        auto text = DataManager::EncryptText(R"({"wasLogined":true})", Keys("another passphrase"));
        ASSERT_TRUE(text.Ok());
        otherKeys = text.Value();
    }
    std::string notJson;
    {
        auto text = DataManager::EncryptText("{not json", Keys());
        ASSERT_TRUE(text.Ok());
        notJson = text.Value();
    }
    const Case cases[] = {
        {"not Base64", "%%%%"},
        {"truncated ciphertext", otherKeys.substr(0, 12)},
        {"another key", otherKeys},
        {"not JSON inside", notJson},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "1809C9DA5BTNHD2354F.data", std::ios::binary) << c.content;
        DataManager data(dir.string(), Keys());
        data.Init();
        Engine::LogCapture log;
        int loaded = 0;
        data.OnCachedDataLoaded().Add([&] { ++loaded; });
        data.StartLoadCache();
        EXPECT_EQ(loaded, 1);
        EXPECT_EQ(data.AdditionalUserLocalData(), AdditionalLocalData{});
        EXPECT_TRUE(LogContains(log, "ADDITIONAL_LOCAL_DATA is unreadable", Engine::LogLevel::Error));
        EXPECT_EQ(Read("1809C9DA5BTNHD2354F.data.unreadable"), c.content);
        data.SaveAllCache();
        EXPECT_EQ(Json("1809C9DA5BTNHD2354F.data"),
                  R"({"wasLogined":false,"isMusicMuted":false,"showHotspots":false,"LastUnlockedEpisodeIndex":0})");
    }
}

// The first unreadable copy (perhaps readable with other key settings) stays, and beside it only
// the latest of the later ones.
TEST_F(LocalFiles, AnUnreadableFileKeptAsideFirstStaysBesideTheLatestOne)
{
    for (const char* content : {"%%%%", "&&&&", "$$$$"}) {
        std::ofstream(dir / "1809C9DA5BTNHD2354F.data", std::ios::binary) << content;
        DataManager data(dir.string(), Keys());
        data.Init();
        data.StartLoadCache();
    }
    EXPECT_EQ(Read("1809C9DA5BTNHD2354F.data.unreadable"), "%%%%");
    EXPECT_EQ(Read("1809C9DA5BTNHD2354F.data.unreadable1"), "$$$$");
    EXPECT_FALSE(fs::exists(dir / "1809C9DA5BTNHD2354F.data.unreadable2"));
}

TEST_F(LocalFiles, ASaveWritesNothingThroughAFileLeftAtATemporaryName)
{
    // Whatever lies beside the record under a name a save might have used is not written to.
    std::ofstream(dir / "elsewhere") << "untouched";
    fs::create_symlink(dir / "elsewhere", dir / "1809C9DA5B3CDF.data.tmp");
    DataManager data(dir.string(), Keys());
    data.Init();
    data.SaveAllCache();
    EXPECT_EQ(Read("elsewhere"), "untouched");
    EXPECT_NE(Json("1809C9DA5B3CDF.data").find("\"login\":\"\""), std::string::npos);
}

TEST(LocalFilesWithoutADirectory, NothingIsReadOrWritten)
{
    DataManager data(std::string(), Keys());
    data.Init();
    int loaded = 0;
    data.OnCachedDataLoaded().Add([&] { ++loaded; });
    data.StartLoadCache();
    data.SaveAllCache();
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(fs::exists("/1809C9DA5B3CDF.data"));
}
