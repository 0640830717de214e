/*
 * Tests a store that encrypts values with a key kept in a file of its own and puts the resulting
 * text into Preferences. The tests look from both sides: through the store, and directly at the
 * preferences and the key file on disk. They follow the key file from its making on first use
 * through reuse by a later store, loosened permissions, damage and replacement by a link.
 */
#include "engine/storage/SecureKeyStore.h"

#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/crypto/Crypto.h"
#include "engine/storage/Files.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/tests/TempDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Engine;
using Engine::Testing::TempDirectory;
namespace fs = std::filesystem;

namespace {

// The order of the members matters: prefs needs the path from temp, and store needs both.
// Destruction runs in reverse, so the directory goes last. Two fixtures have separate directories
// and therefore separate keys.
struct KeyStoreFixture {
    TempDirectory temp;
    Preferences prefs{temp / "prefs.db"};
    SecureKeyStore store{temp / "keystore.key", prefs};
};

// The struct starts zeroed, so a file that stat cannot reach gives 0 and fails a comparison with
// 0600.
mode_t ModeOf(const fs::path& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

} // namespace

TEST(SecureKeyStore, RoundTripsValuesThatAreNotStoredInClear)
{
    KeyStoreFixture f;
    ASSERT_TRUE(f.store.SetString("authorization-login", "12-34-56").Ok());
    const std::string stored = f.prefs.GetString("authorization-login");
    EXPECT_EQ(stored.find("12-34-56"), std::string::npos);
    // rfind from position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(stored.rfind("v1:", 0), 0u);
    EXPECT_EQ(f.store.GetString("authorization-login").Value(), "12-34-56");

    // The same value protected twice gives different texts (a fresh iv each time).
    EXPECT_NE(f.store.Protect("12-34-56").Value(), f.store.Protect("12-34-56").Value());
    // An empty value must survive the round trip as well.
    EXPECT_EQ(f.store.Unprotect(f.store.Protect("").Value()).Value(), "");

    EXPECT_TRUE(f.prefs.HasKey("authorization-login"));
    f.store.DeleteKey("authorization-login");
    EXPECT_FALSE(f.prefs.HasKey("authorization-login"));
    // An absent key reads as the empty text.
    EXPECT_EQ(f.store.GetString("authorization-login").Value(), "");
}

TEST(SecureKeyStore, KeepsItsKeyInAnOwnerOnlyFileThatOutlivesTheProcess)
{
    TempDirectory temp;
    {
        Preferences prefs(temp / "prefs.db");
        SecureKeyStore store(temp / "keystore.key", prefs);
        EXPECT_FALSE(fs::exists(temp / "keystore.key"));  // made on first use
        ASSERT_TRUE(store.SetString("code", "99-88").Ok());
    }
    struct stat info {};
    ASSERT_EQ(::stat((temp / "keystore.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_EQ(info.st_size, 32);

    // New objects over the same two files stand for the next start; the first pair ended with its
    // scope.
    Preferences prefs(temp / "prefs.db");
    SecureKeyStore store(temp / "keystore.key", prefs);
    EXPECT_EQ(store.GetString("code").Value(), "99-88");
}

TEST(SecureKeyStore, AKeyFileOpenToOthersIsNarrowedAndStillUsed)
{
    KeyStoreFixture f;
    ASSERT_TRUE(f.store.SetString("code", "1").Ok());
    ASSERT_EQ(::chmod((f.temp / "keystore.key").c_str(), 0644), 0);

    LogCapture log;
    // A new store has to take the key from the file, and so meets the 0644 mode.
    SecureKeyStore reopened(f.temp / "keystore.key", f.prefs);
    // Getting the old value back shows that the key was kept: a new one could not decrypt it.
    EXPECT_EQ(reopened.GetString("code").Value(), "1");
    EXPECT_EQ(ModeOf(f.temp / "keystore.key"), 0600u);
    EXPECT_TRUE(LogContains(log, "narrowed", LogLevel::Warning));
}

TEST(SecureKeyStore, RefusesValuesItDidNotWriteOrThatWereAltered)
{
    KeyStoreFixture f;
    KeyStoreFixture other;
    // Well formed, but made with the other fixture's key.
    const std::string foreign = other.store.Protect("12-34").Value();
    EXPECT_FALSE(f.store.Unprotect(foreign).Ok());

    std::string text = f.store.Protect("12-34").Value();
    // Skips the three characters of "v1:" to reach the encoded bytes.
    auto sealed = Crypto::Base64Decode(text.substr(3)).Value();
    // Prefix, length and encoding stay valid, so only a check of the content itself can refuse
    // this text.
    sealed[20] ^= 1;  // one bit of the ciphertext
    EXPECT_FALSE(f.store.Unprotect("v1:" + Crypto::Base64Encode(sealed)).Ok());

    // In turn: no prefix, nothing after it, characters outside base64, only three decoded bytes,
    // and an unknown prefix.
    const char* damaged[] = {"12-34", "v1:", "v1:!!!!", "v1:AAAA", "v2:AAAA"};
    for (const char* value : damaged) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(f.store.Unprotect(value).Ok());
    }
    // A value stored in clear by someone else is an error, not a crash or a wrong answer.
    f.prefs.SetString("authorization-login", "12-34");
    EXPECT_FALSE(f.store.GetString("authorization-login").Ok());
}

TEST(SecureKeyStore, ADamagedKeyFileIsMovedAsideAndReplaced)
{
    KeyStoreFixture f;
    // Put in place before the store's first use, as the key file is not touched until then.
    ASSERT_TRUE(Files::WriteAllText(f.temp / "keystore.key", "short").Ok());
    LogCapture log;
    ASSERT_TRUE(f.store.SetString("code", "5").Ok());
    EXPECT_EQ(f.store.GetString("code").Value(), "5");
    // The old content is kept under another name, not overwritten by the new key.
    EXPECT_EQ(Files::ReadAllText(f.temp / "keystore.key.damaged").Value(), "short");
    EXPECT_EQ(ModeOf(f.temp / "keystore.key"), 0600u);
    EXPECT_TRUE(LogContains(log, "damaged", LogLevel::Error));
}

TEST(SecureKeyStore, RefusesAKeyFileThatIsASymbolicLink)
{
    KeyStoreFixture f;
    // The target has the 32 bytes of a proper key, so its length cannot be the reason for the
    // refusal.
    ASSERT_TRUE(Files::WriteAllText(f.temp / "elsewhere", std::string(32, 'k')).Ok());
    fs::create_symlink(f.temp / "elsewhere", f.temp / "keystore.key");
    auto stored = f.store.SetString("code", "1");
    ASSERT_FALSE(stored.Ok());
    EXPECT_NE(stored.ErrorMessage().find("symbolic link"), std::string::npos);
    // A refused write leaves nothing in the preferences, neither encrypted nor in clear.
    EXPECT_FALSE(f.prefs.HasKey("code"));
}
