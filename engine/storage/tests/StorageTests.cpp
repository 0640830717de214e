/*
 * Checks that a Storage lays out its data directory as expected and keeps its parts apart. The
 * tests that open a Storage do so on a TempDirectory declared before it, so the Storage is
 * destroyed first and the directory is deleted after it. Several tests open a second store on the
 * same directory to see what really reached the disk. The default directory test only changes
 * environment variables, through ScopedEnv.
 */
#include "engine/storage/Storage.h"

#include "engine/storage/Files.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/SecureKeyStore.h"
#include "engine/storage/tests/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace Engine;
using Engine::Testing::TempDirectory;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // Keeps the pointer to the name, not a copy, so the name must outlive the object; a string
    // literal does. A null value unsets the variable.
    ScopedEnv(const char* name, const char* value) : _name(name)
    {
        // Copied into a string before setenv runs, since a pointer from getenv may no longer hold
        // the old value afterwards.
        if (const char* old = std::getenv(name)) _old = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (_old) ::setenv(_name, _old->c_str(), 1);
        else ::unsetenv(_name);
    }

private:
    const char* _name;
    // Empty optional means the variable was not set at all, so the destructor unsets it instead of
    // leaving it set to nothing.
    std::optional<std::string> _old;
};

} // namespace

TEST(DefaultDataDirectory, FollowsXdgDataHomeThenHome)
{
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/srv/data");
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(DefaultDataDirectory(), fs::path("/srv/data/casino"));
    }
    // Neither value is used as a directory: a relative path is passed over, and the result is
    // built from HOME.
    for (const char* ignored : {"", "relative/dir"}) {
        SCOPED_TRACE(ignored);
        ScopedEnv xdg("XDG_DATA_HOME", ignored);
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(DefaultDataDirectory(), fs::path("/home/player/.local/share/casino"));
    }
}

TEST(Storage, TouchesNothingUntilAsked)
{
    TempDirectory temp;
    Storage storage(temp / "data");
    EXPECT_EQ(storage.DataDirectory(), temp / "data");
    // Has to be checked before PersistentDataPath is called below, because that call creates
    // "files" and with it the data directory.
    EXPECT_FALSE(fs::exists(temp / "data"));
    EXPECT_EQ(storage.PersistentDataPath(), (temp / "data/files").string());
    EXPECT_TRUE(fs::is_directory(temp / "data/files"));
}

TEST(Storage, EmptyingThePersistentDataDirectoryLeavesPreferencesAndKeyWorking)
{
    TempDirectory temp;
    Storage storage(temp.Path());
    storage.Prefs().SetString("app-version", "1");
    ASSERT_TRUE(storage.KeyStore().SetString("authorization-login", "12-34").Ok());
    ASSERT_TRUE(Files::WriteAllText(storage.PersistentDataPath() + "/1809C9DA5B3CDF.data", "x").Ok());

    // As a data reset empties it.
    for (const auto& entry : fs::directory_iterator(storage.PersistentDataPath())) fs::remove_all(entry.path());
    // Goes through the Storage that was open during the emptying, so the store has to survive it,
    // not just its old contents.
    storage.Prefs().SetString("app-version", "2");

    Storage reopened(temp.Path());
    EXPECT_EQ(reopened.Prefs().GetString("app-version"), "2");
    EXPECT_EQ(reopened.KeyStore().GetString("authorization-login").Value(), "12-34");
    EXPECT_FALSE(Files::Exists(reopened.PersistentDataPath() + "/1809C9DA5B3CDF.data"));
}

TEST(Storage, MovingToAnotherDataDirectoryOpensItsOwnStore)
{
    TempDirectory first;
    TempDirectory second;
    Storage storage(first.Path());
    storage.Prefs().SetInt("n", 1);
    storage.SetDataDirectory(second.Path());
    // "n" was written to the first directory, so finding it here would mean the old store is still
    // in use.
    EXPECT_FALSE(storage.Prefs().HasKey("n"));
    // What it stores now is kept in the new directory's store.
    storage.Prefs().SetInt("m", 2);
    // Saved first, because the next line reads the file through a separate Preferences object.
    storage.Prefs().Save();
    EXPECT_EQ(Preferences(second / "preferences.db").GetInt("m"), 2);
}

TEST(Storage, TheTemporaryFilesOfWritesAKilledRunCutShortAreSweptAndNothingElse)
{
    TempDirectory temp;
    {
        Storage first(temp.Path());
        ASSERT_TRUE(first.KeyStore().SetString("authorization-login", "12-34").Ok());
        ASSERT_TRUE(Files::WriteAllText(first.PersistentDataPath() + "/1809C9DA5B3CDF.data", "whole").Ok());
    }
    // What a run killed between writing and renaming leaves, by the writers' own names.
    ASSERT_TRUE(Files::WriteAllText(temp / "files/1809C9DA5B3CDF.data.tmp-3487562908123", "half").Ok());
    ASSERT_TRUE(Files::WriteAllText(temp / "keystore.key.tmp-1722391804", "half").Ok());
    // No earlier step makes files/Games/a, so this also relies on WriteAllText creating folders.
    // The sweep must go down into subfolders to find it.
    ASSERT_TRUE(Files::WriteAllText(temp / "files/Games/a/bundleinfo.txt.tmp-42", "half").Ok());
    ASSERT_TRUE(Files::WriteAllText(temp / "notes/a.tmp-1", "a folder not the store's").Ok());

    Storage storage(temp.Path());
    // Two leftovers under "files" and the one beside the key make 3; the file in "notes" has the
    // same kind of name but is not counted.
    EXPECT_EQ(storage.RemoveInterruptedWrites(), 3u);
    EXPECT_FALSE(fs::exists(temp / "files/1809C9DA5B3CDF.data.tmp-3487562908123"));
    EXPECT_FALSE(fs::exists(temp / "keystore.key.tmp-1722391804"));
    EXPECT_FALSE(fs::exists(temp / "files/Games/a/bundleinfo.txt.tmp-42"));
    EXPECT_TRUE(fs::exists(temp / "notes/a.tmp-1"));
    EXPECT_EQ(Files::ReadAllText(temp / "files/1809C9DA5B3CDF.data").Value(), "whole");
    EXPECT_EQ(storage.KeyStore().GetString("authorization-login").Value(), "12-34");
    // A second sweep finds nothing left to remove.
    EXPECT_EQ(storage.RemoveInterruptedWrites(), 0u);
}
