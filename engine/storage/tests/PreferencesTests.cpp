#include "engine/storage/Preferences.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/tests/TempDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Engine;
using Engine::Testing::TempDirectory;
namespace fs = std::filesystem;

TEST(Preferences, StoresStringsIntsAndFloatsUnderKeys)
{
    TempDirectory temp;
    Preferences prefs(temp / "prefs.db");
    EXPECT_TRUE(prefs.IsPersistent());
    prefs.SetString("app-version", "1.0.3");
    prefs.SetInt("message_12", 1);
    prefs.SetFloat("volume", 0.35f);
    prefs.SetString("with'quote", "a'); DROP TABLE preferences; --");
    prefs.SetString("bytes", std::string("a\0b", 3));

    EXPECT_EQ(prefs.GetString("app-version"), "1.0.3");
    EXPECT_EQ(prefs.GetInt("message_12"), 1);
    EXPECT_EQ(prefs.GetFloat("volume"), 0.35f);
    EXPECT_EQ(prefs.GetString("with'quote"), "a'); DROP TABLE preferences; --");
    EXPECT_EQ(prefs.GetString("bytes"), std::string("a\0b", 3));

    prefs.SetString("app-version", "1.0.4");
    EXPECT_EQ(prefs.GetString("app-version"), "1.0.4");
}

TEST(Preferences, MissingKeysAndOtherTypesGiveTheDefault)
{
    TempDirectory temp;
    Preferences prefs(temp / "prefs.db");
    prefs.SetString("name", "x");
    prefs.SetInt("count", 3);
    EXPECT_EQ(prefs.GetString("missing"), "");
    EXPECT_EQ(prefs.GetString("missing", "fallback"), "fallback");
    EXPECT_EQ(prefs.GetInt("missing", 7), 7);
    EXPECT_EQ(prefs.GetInt("name", -1), -1);
    EXPECT_EQ(prefs.GetString("count", "none"), "none");
    EXPECT_EQ(prefs.GetFloat("count", 2.5f), 2.5f);
    // A new value of another type replaces the old one.
    prefs.SetFloat("count", 1.5f);
    EXPECT_EQ(prefs.GetFloat("count"), 1.5f);
    EXPECT_EQ(prefs.GetInt("count", -1), -1);
}

TEST(Preferences, HasDeletesOneAndDeletesAll)
{
    TempDirectory temp;
    Preferences prefs(temp / "prefs.db");
    prefs.SetString("authorization-login", "12-34");
    prefs.SetInt("message_1", 1);
    prefs.SetFloat("volume", 1.0f);
    EXPECT_TRUE(prefs.HasKey("authorization-login"));
    EXPECT_TRUE(prefs.HasKey("volume"));
    EXPECT_FALSE(prefs.HasKey("message_2"));

    prefs.DeleteKey("authorization-login");
    EXPECT_FALSE(prefs.HasKey("authorization-login"));
    EXPECT_TRUE(prefs.HasKey("message_1"));
    prefs.DeleteKey("never-was");

    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("message_1"));
    EXPECT_FALSE(prefs.HasKey("volume"));
}

TEST(Preferences, KeepsValuesAcrossReopening)
{
    TempDirectory temp;
    {
        Preferences prefs(temp / "prefs.db");
        // A store made where there was none has read nothing wrong.
        EXPECT_EQ(prefs.ReadFailure(), "");
        prefs.SetString("app-version", "2");
        prefs.SetInt("deleted", 1);
        prefs.DeleteKey("deleted");
        prefs.Save();
    }
    Preferences again(temp / "prefs.db");
    EXPECT_EQ(again.GetString("app-version"), "2");
    EXPECT_FALSE(again.HasKey("deleted"));
    EXPECT_EQ(again.ReadFailure(), "");
}

TEST(Preferences, AWriteSurvivesTheProcessBeingKilledRightAfterIt)
{
    TempDirectory temp;
    const fs::path file = temp / "data/prefs.db";
    for (int signal : {SIGKILL, 0}) {
        SCOPED_TRACE(signal == SIGKILL ? "killed" : "_exit");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // No destructors, no Save: the process ends straight after the writes.
            Preferences prefs(file);
            prefs.SetString("authorization-login", signal == SIGKILL ? "11-22" : "33-44");
            prefs.SetInt("message_5", 1);
            prefs.SetFloat("volume", 0.5f);
            if (signal == SIGKILL) ::kill(::getpid(), SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (signal == SIGKILL) {
            ASSERT_TRUE(WIFSIGNALED(status));
        }
        Preferences prefs(file);
        EXPECT_EQ(prefs.GetString("authorization-login"), signal == SIGKILL ? "11-22" : "33-44");
        EXPECT_EQ(prefs.GetInt("message_5"), 1);
        EXPECT_EQ(prefs.GetFloat("volume"), 0.5f);
    }
}

TEST(Preferences, AnUnreadableFileIsMovedAsideAndANewStoreStarted)
{
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"not a database", "this is not a database, but it may hold something worth keeping"},
        // SQLite would take it for a new store; it is one that lost what it held.
        {"an empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory temp;
        ASSERT_TRUE(Files::WriteAllText(temp / "prefs.db", c.content).Ok());
        LogCapture log;
        Preferences prefs(temp / "prefs.db");
        EXPECT_TRUE(prefs.IsPersistent());
        EXPECT_TRUE(log.Contains("moved to", LogLevel::Error)) << log.Text();
        EXPECT_EQ(Files::ReadAllText(temp / "prefs.db.corrupt").Value(), c.content);
        // What it held is unknown: the store says so.
        EXPECT_NE(prefs.ReadFailure().find("moved to"), std::string::npos) << prefs.ReadFailure();

        prefs.SetString("k", "v");
        EXPECT_EQ(prefs.GetString("k"), "v");
    }
}

TEST(Preferences, AStoreWrittenAndOpenedAgainIsNoDamage)
{
    TempDirectory temp;
    {
        Preferences prefs(temp / "prefs.db");
    }
    LogCapture log;
    Preferences prefs(temp / "prefs.db");
    EXPECT_EQ(prefs.ReadFailure(), "");
    EXPECT_FALSE(Files::Exists(temp / "prefs.db.corrupt"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

TEST(Preferences, FallsBackToMemoryWhenNothingCanBeKeptOnDisk)
{
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"a file where its directory should be", "blocker/prefs.db"},
        // Left where it is: it is no damaged store, and may open at the next run.
        {"a directory where the file should be", "folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory temp;
        ASSERT_TRUE(Files::WriteAllText(temp / "blocker", "a file where a directory is needed").Ok());
        ASSERT_TRUE(Files::CreateDirectories(temp / "folder").Ok());
        LogCapture log;
        Preferences prefs(temp / c.file);
        EXPECT_FALSE(prefs.IsPersistent());
        EXPECT_GE(log.Count(LogLevel::Error), 1);
        EXPECT_NE(prefs.ReadFailure().find("cannot open"), std::string::npos) << prefs.ReadFailure();
        EXPECT_TRUE(Files::IsDirectory(temp / "folder"));
        prefs.SetString("k", "v");
        EXPECT_EQ(prefs.GetString("k"), "v");
    }
}
