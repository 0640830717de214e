#include "engine/core/testing/LogReadout.h"
#include "engine/storage/Preferences.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/tests/FullDisk.h"
#include "engine/storage/tests/StoreFile.h"
#include "engine/storage/tests/TempDirectory.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <fstream>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

using namespace Engine;
using Engine::Testing::TempDirectory;
namespace fs = std::filesystem;

namespace {

// What `prefs` stores is on the disk: another store opened on its file reads it.
bool KeptOnDisk(Preferences& prefs, const fs::path& file)
{
    prefs.SetString("kept-on-disk", "yes");
    prefs.Save();
    const bool kept = Preferences(file).GetString("kept-on-disk") == "yes";
    prefs.DeleteKey("kept-on-disk");
    return kept;
}

} // namespace

TEST(Preferences, StoresStringsIntsAndFloatsUnderKeys)
{
    TempDirectory temp;
    Preferences prefs(temp / "prefs.db");
    EXPECT_TRUE(KeptOnDisk(prefs, temp / "prefs.db"));
    prefs.SetString("app-version", "1.0.3");
    prefs.SetInt("message_12", 1);
    prefs.SetString("with'quote", "a'); DROP TABLE preferences; --");
    prefs.SetString("bytes", std::string("a\0b", 3));

    EXPECT_EQ(prefs.GetString("app-version"), "1.0.3");
    EXPECT_EQ(prefs.GetInt("message_12"), 1);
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
    // A new value of another type replaces the old one.
    prefs.SetString("count", "1.5");
    EXPECT_EQ(prefs.GetString("count"), "1.5");
    EXPECT_EQ(prefs.GetInt("count", -1), -1);
}

TEST(Preferences, HasDeletesOneAndDeletesAll)
{
    TempDirectory temp;
    Preferences prefs(temp / "prefs.db");
    prefs.SetString("authorization-login", "12-34");
    prefs.SetInt("message_1", 1);
    prefs.SetString("volume", "1");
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
            prefs.SetString("volume", "0.5");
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
        EXPECT_EQ(prefs.GetString("volume"), "0.5");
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
        EXPECT_TRUE(LogContains(log, "moved to", LogLevel::Error)) << LogText(log);
        EXPECT_EQ(Files::ReadAllText(temp / "prefs.db.corrupt").Value(), c.content);
        // What it held is unknown: the store says so.
        EXPECT_NE(prefs.ReadFailure().find("moved to"), std::string::npos) << prefs.ReadFailure();

        prefs.SetString("k", "v");
        EXPECT_EQ(prefs.GetString("k"), "v");
        EXPECT_TRUE(KeptOnDisk(prefs, temp / "prefs.db"));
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
    EXPECT_EQ(LogCount(log, LogLevel::Error), 0) << LogText(log);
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
        EXPECT_FALSE(KeptOnDisk(prefs, temp / c.file));
        EXPECT_GE(LogCount(log, LogLevel::Error), 1);
        EXPECT_NE(prefs.ReadFailure().find("cannot open"), std::string::npos) << prefs.ReadFailure();
        EXPECT_TRUE(Files::IsDirectory(temp / "folder"));
        prefs.SetString("k", "v");
        EXPECT_EQ(prefs.GetString("k"), "v");
    }
}

namespace {

// A store as the lobby leaves it: its version and login, and enough read messages that the
// rows fill several pages under an interior one.
std::map<std::string, std::string> StoredRows()
{
    std::map<std::string, std::string> rows{{"app-version", "1.0.0"}, {"authorization-login", "v1:0123456789abcdef"}};
    for (int i = 0; i < 120; ++i)
        rows["message_" + std::to_string(1000 + i)] = std::string(90, static_cast<char>('a' + i % 26));
    return rows;
}

void WriteStoredRows(const fs::path& file)
{
    Preferences prefs(file);
    for (const auto& [key, value] : StoredRows()) prefs.SetString(key, value);
    prefs.Save();
}

constexpr std::size_t PAGE = 4096;
constexpr std::size_t SECTOR = 512;

struct Damage {
    const char* name;
    // Offset and length of the bytes changed (a length of 0 truncates the file at the offset).
    std::size_t offset;
    std::size_t length;
    // What the bytes become: zeros (a torn write), or a pattern of other bytes.
    bool zeros = true;
    // How many rows at least are still read back.
    std::size_t kept = 0;
};

void Apply(const fs::path& file, const Damage& damage)
{
    std::string bytes = Files::ReadAllText(file).Value();
    if (damage.length == 0) {
        bytes.resize(std::min(bytes.size(), damage.offset));
    } else {
        ASSERT_LE(damage.offset + damage.length, bytes.size());
        for (std::size_t i = 0; i < damage.length; ++i) {
            bytes[damage.offset + i] = damage.zeros ? '\0' : static_cast<char>(0x5a ^ (i * 37));
        }
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

// Whatever damage a store meets on the disk (torn sectors, overwritten pages and headers, a
// cut file), it never reads a value it holds as missing without saying so: a start would take
// that for a new build and delete what is stored. What can be read is kept, the damaged file
// is kept aside, and the store says what happened.
TEST(Preferences, ADamagedStoreKeepsWhatCanBeReadAndSaysSo)
{
    const std::size_t rowsIn = StoredRows().size();
    const Damage damages[] = {
        // Pages: page 1 holds the file header and the schema, page 2 the table's top page.
        {"the table's top page zeroed", PAGE, PAGE},
        {"a page of rows zeroed", 2 * PAGE, PAGE, true, rowsIn / 2},
        {"a page of rows overwritten", 2 * PAGE, PAGE, false, rowsIn / 2},
        {"the last page zeroed", 4 * PAGE, PAGE, true, rowsIn / 2},
        // Sectors, zeroed as a torn write leaves them.
        {"the file's first sector", 0, SECTOR},
        // The schema's text is lost: SQLite cannot read the store at all.
        {"the schema page's last sector", PAGE - SECTOR, SECTOR},
        {"the top page's first sector", PAGE, SECTOR},
        {"the top page's last sector", 2 * PAGE - SECTOR, SECTOR},
        {"a sector amid a page of rows", 2 * PAGE + 4 * SECTOR, SECTOR, true, rowsIn / 2},
        {"a page of rows' last sector", 3 * PAGE - SECTOR, SECTOR, true, rowsIn / 2},
        // Headers.
        {"the file's magic string", 0, 6, false},
        {"the file header's page size", 16, 2, false},
        {"the top page's header", PAGE, 12, false},
        {"a page of rows' header", 2 * PAGE, 8, false, rowsIn / 2},
        {"cut after its first page", PAGE, 0},
        // A file cut short is one SQLite does not open: it is kept aside whole.
        {"cut at a page's end", 4 * PAGE, 0},
        {"cut amid a page of rows", 3 * PAGE + 1000, 0},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        TempDirectory temp;
        const fs::path file = temp / "prefs.db";
        WriteStoredRows(file);
        ASSERT_GE(fs::file_size(file), 5 * PAGE) << "the fixture fills fewer pages than the damages assume";
        Apply(file, damage);

        LogCapture log;
        Preferences prefs(file);
        std::size_t kept = 0;
        bool intact = true;
        for (const auto& [key, value] : StoredRows()) {
            const std::string read = prefs.GetString(key, "<missing>");
            if (read == value) ++kept;
            intact = intact && read == value;
        }
        if (!intact) {
            EXPECT_NE(prefs.ReadFailure(), "") << "a damage that loses rows is said";
            EXPECT_TRUE(LogContains(log, "preferences:", LogLevel::Error)) << LogText(log);
        }
        EXPECT_GE(kept, damage.kept) << prefs.ReadFailure();
        // The damaged file stays for inspection, and the store goes on working.
        if (!prefs.ReadFailure().empty()) {
            EXPECT_TRUE(Files::Exists(temp / "prefs.db.corrupt"));
        }
        prefs.SetString("after", "v");
        prefs.Save();
        EXPECT_EQ(Preferences(file).GetString("after"), "v");
    }
}

// A row another program wrote past the bounds (its key or its value) is refused as the store
// opens, before it is read: the other rows are kept and the start costs no more memory than
// the row bound.
TEST(Preferences, ARowPastTheBoundsIsRefusedWithoutBeingReadAndTheOthersKept)
{
    const std::string past(8 * Preferences::MAX_VALUE_BYTES, 'x');
    struct Case {
        const char* name;
        std::string key;
        std::string value;
    };
    const Case cases[] = {
        {"a value past the bound", "message_1050b", past},
        {"a key past the bound", past, "v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory temp;
        const fs::path file = temp / "prefs.db";
        WriteStoredRows(file);
        ASSERT_TRUE(Testing::InsertBehindTheStore(file, c.key, c.value));
        // SQLite's own count of the memory it holds: every read stays within a few rows.
        const sqlite3_int64 before = sqlite3_memory_used();
        sqlite3_memory_highwater(1);
        LogCapture log;
        Preferences prefs(file);
        for (const auto& [key, value] : StoredRows()) EXPECT_EQ(prefs.GetString(key), value) << key;
        EXPECT_EQ(prefs.GetString("message_1050b", "<missing>"), "<missing>");
        EXPECT_LT(sqlite3_memory_highwater(0), before + 4 * Preferences::MAX_VALUE_BYTES);
        EXPECT_NE(prefs.ReadFailure().find("refused"), std::string::npos) << prefs.ReadFailure();
        EXPECT_TRUE(LogContains(log, "too big", LogLevel::Error)) << LogText(log);
        EXPECT_TRUE(Files::Exists(temp / "prefs.db.corrupt"));
        // Once kept aside the row costs the next start nothing.
        LogCapture next;
        Preferences again(file);
        EXPECT_EQ(again.ReadFailure(), "");
        EXPECT_EQ(again.GetString("app-version"), "1.0.0");
    }
}

namespace {

// Every file of the store beside `file`, by name.
std::vector<std::string> StoreFiles(const fs::path& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The write-ahead log of a database `write` fills while it is open, copied to `to`.
template <class Write>
void CopyOpenLog(const fs::path& database, const fs::path& to, Write write)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    write(db);
    std::error_code error;
    fs::copy_file(database.string() + "-wal", to, fs::copy_options::overwrite_existing, error);
    EXPECT_FALSE(error) << error.message();
    sqlite3_close(db);
}

void ExecOn(sqlite3* db, const char* sql)
{
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
}

} // namespace

// What another program or a cut start leaves beside or in the store: a log of another database,
// a page of another store, a salvage cut between its renames, a disk that is full. The store
// never reads a value it holds as missing without saying so, and deletes nothing that can be
// read.
TEST(Preferences, WhatOthersLeaveBesideTheStoreDeletesNothingThatCanBeRead)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path& file, const fs::path& other)> leave;
        // What the store says, and the file then kept aside.
        const char* said;
        const char* aside;
    };
    const Case cases[] = {
        {"another store's log",
         [](const fs::path& file, const fs::path& other) {
             // A store of this program elsewhere, its log taken while it was open.
             Preferences another(other);
             another.SetString("app-version", "0.1.0");
             another.SetString("authorization-login", "another player's");
             std::error_code error;
             fs::copy_file(other.string() + "-wal", file.string() + "-wal", error);
             ASSERT_FALSE(error) << error.message();
         },
         "another database's", "prefs.db-wal.foreign"},
        {"another database's log",
         [](const fs::path& file, const fs::path& other) {
             CopyOpenLog(other, file.string() + "-wal", [](sqlite3* db) {
                 ExecOn(db, "PRAGMA journal_mode=WAL");
                 ExecOn(db, "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)");
                 ExecOn(db, "INSERT INTO notes (text) VALUES ('a note')");
             });
         },
         "write-ahead log", "prefs.db-wal.foreign"},
        {"a salvage cut between moving the damaged store aside and putting its rows in place",
         [](const fs::path& file, const fs::path&) {
             fs::rename(file, file.string() + ".salvage");
             ASSERT_TRUE(Files::WriteAllText(file.string() + ".corrupt", "the damaged store").Ok());
         },
         "cut short", "prefs.db.corrupt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory temp;
        const fs::path file = temp / "prefs.db";
        WriteStoredRows(file);
        c.leave(file, temp / "other.db");

        LogCapture log;
        Preferences prefs(file);
        for (const auto& [key, value] : StoredRows()) EXPECT_EQ(prefs.GetString(key, "<missing>"), value) << key;
        EXPECT_NE(prefs.ReadFailure().find(c.said), std::string::npos) << prefs.ReadFailure();
        EXPECT_TRUE(LogContains(log, "preferences:", LogLevel::Error)) << LogText(log);
        EXPECT_TRUE(Files::Exists(temp / c.aside));
        EXPECT_FALSE(Files::Exists(temp / "prefs.db.salvage"));
        prefs.SetString("after", "v");
        prefs.Save();
        // The next start finds nothing more to say.
        Preferences again(file);
        EXPECT_EQ(again.ReadFailure(), "");
        EXPECT_EQ(again.GetString("after"), "v");
        EXPECT_EQ(again.GetString("app-version"), "1.0.0");
    }
}

// A row whose look-up by its own key fails (a page of another store copied in, its keys in the
// wrong place of the table) is damage: the rows that can be read are kept, the loss is said.
TEST(Preferences, ARowItsLookUpDoesNotFindIsDamageAndSalvaged)
{
    TempDirectory temp;
    const fs::path file = temp / "prefs.db";
    WriteStoredRows(file);
    {
        Preferences another(temp / "other.db");
        for (int i = 0; i < 120; ++i) another.SetString("message_" + std::to_string(5000 + i), std::string(90, 'z'));
        another.Save();
    }
    {
        // A page of rows of the other store over one of this store's.
        std::ifstream from(temp / "other.db", std::ios::binary);
        std::string page(PAGE, '\0');
        from.seekg(3 * PAGE);
        ASSERT_TRUE(from.read(page.data(), PAGE));
        std::fstream to(file, std::ios::binary | std::ios::in | std::ios::out);
        to.seekp(3 * PAGE);
        to.write(page.data(), PAGE);
    }
    LogCapture log;
    Preferences prefs(file);
    EXPECT_NE(prefs.ReadFailure().find("look-ups do not find"), std::string::npos) << prefs.ReadFailure();
    EXPECT_TRUE(LogContains(log, "rows kept", LogLevel::Error)) << LogText(log);
    EXPECT_TRUE(Files::Exists(temp / "prefs.db.corrupt"));
    EXPECT_EQ(prefs.GetString("app-version"), "1.0.0");
    EXPECT_EQ(prefs.GetString("authorization-login"), "v1:0123456789abcdef");
    Preferences again(file);
    EXPECT_EQ(again.ReadFailure(), "");
}

// A store damaged at every start keeps one copy aside, the latest, not one more each time.
TEST(Preferences, RepeatedDamageKeepsOnlyTheLatestDamagedCopy)
{
    TempDirectory temp;
    const fs::path file = temp / "prefs.db";
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        WriteStoredRows(file);
        Apply(file, {"a page of rows zeroed", 2 * PAGE, PAGE});
        const std::string damaged = Files::ReadAllText(file).Value();
        EXPECT_NE(Preferences(file).ReadFailure(), "");
        EXPECT_EQ(StoreFiles(temp.Path()), (std::vector<std::string>{"prefs.db", "prefs.db.corrupt"}));
        EXPECT_EQ(Files::ReadAllText(temp / "prefs.db.corrupt").Value(), damaged);
    }
}

// A full disk: the store reads what it holds, says each write it cannot keep, and deletes and
// moves nothing; once there is room again everything is there.
TEST(Preferences, AFullDiskReadsWhatIsStoredAndDeletesNothing)
{
    struct Case {
        const char* name;
        bool damaged;
    };
    for (const Case& c : {Case{"a sound store", false}, Case{"a damaged store", true}}) {
        SCOPED_TRACE(c.name);
        TempDirectory temp;
        const fs::path file = temp / "prefs.db";
        WriteStoredRows(file);
        if (c.damaged) Apply(file, {"a page of rows zeroed", 2 * PAGE, PAGE});
        const std::string before = Files::ReadAllText(file).Value();
        {
            Testing::FullDisk full;
            LogCapture log;
            Preferences prefs(file);
            if (!c.damaged) {
                EXPECT_EQ(prefs.GetString("app-version"), "1.0.0");
            }
            EXPECT_EQ(prefs.ReadFailure().empty(), !c.damaged) << prefs.ReadFailure();
            prefs.SetString("app-version", "2.0.0");
            EXPECT_TRUE(LogContains(log, "full", LogLevel::Error)) << LogText(log);
            prefs.Save();
        }
        EXPECT_EQ(StoreFiles(temp.Path()), (std::vector<std::string>{"prefs.db"}));
        EXPECT_EQ(Files::ReadAllText(file).Value(), before);
        Preferences roomAgain(file);
        if (!c.damaged) {
            EXPECT_EQ(roomAgain.GetString("app-version"), "1.0.0");
        }
        EXPECT_EQ(roomAgain.ReadFailure().empty(), !c.damaged) << roomAgain.ReadFailure();
    }
}
