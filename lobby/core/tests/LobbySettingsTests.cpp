/*
 * Follows the shipped settings from config/settings.json through ApplySettings into a
 * LobbyEnvironment, then checks what the server configuration and the local-file encryption get
 * from it. The second test connects an environment to the engine's storage with UseEngineStorage
 * and checks paths and preferences there. The first reads the source tree, while the second writes
 * to a temporary folder named after the process and removes it.
 */
#include "lobby/core/LobbySettings.h"
#include "lobby/core/services/DataManager.h"

#include "config/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "engine/app/Engine.h"
#include "engine/storage/Storage.h"

using namespace Tarvolim::Ondrith;

TEST(LobbySettings, TheShippedSettingsReachTheServerConfigurationAndTheLocalFiles)
{
    const char* source = std::getenv("CASINO_SOURCE_DIR");
    auto settings = Config::LoadSettings(std::string(source ? source : ".") + "/config/settings.json");
    // Value() is used from here on, so a failed load has to end the test and show its message.
    ASSERT_TRUE(settings.Ok()) << settings.ErrorMessage();
    LobbyEnvironment environment;
    ApplySettings(settings.Value(), environment);

    ServerConfiguration server(environment.server);
    EXPECT_EQ(server.GetServerDomain(true), "https://127.0.0.1:47446");
    EXPECT_EQ(server.GetServerRoot(), "https://127.0.0.1:47446");
    // The route flag follows the current domain: setting the domain from server22Domain is enough
    // to turn ServerRoute22 on.
    server.SetServerDomain(settings.Value().server22Domain);
    EXPECT_TRUE(server.ServerRoute22());
    // The passphrase of the local files is 44 ASCII characters.
    EXPECT_EQ(environment.cacheFiles.passphrase.size(), 44u);
    // Every player's login password is 7 decimal digits.
    EXPECT_EQ(environment.loginPassword.size(), 7u);
    EXPECT_EQ(environment.loginPassword.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(environment.pushApplicationId.size(), 36u);
    // The registration form's script and its key of 20 letters and digits.
    EXPECT_TRUE(environment.registrationUrl.ends_with("/app/register/registerFromApp.php"));
    EXPECT_EQ(environment.registrationValidationKey.size(), 20u);
    // The round trip uses the same settings in both directions, which shows that the passphrase
    // really works as a key and not just that it has the right length.
    auto text = DataManager::EncryptText("{}", environment.cacheFiles);
    ASSERT_TRUE(text.Ok());
    auto back = DataManager::DecryptText(text.Value(), environment.cacheFiles);
    ASSERT_TRUE(back.Ok());
    EXPECT_EQ(back.Value(), "{}");
}

TEST(LobbySettings, TheEnginesStorageKeepsTheVersionLabelAndTheLocalFiles)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("lobby-storage-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    {
        // The inner block destroys the engine before the folder is deleted, so the storage is no
        // longer in use by then.
        Engine::Runtime engine;
        engine.GetStorage().SetDataDirectory(dir);
        LobbyEnvironment environment;
        UseEngineStorage(engine, environment);
        EXPECT_EQ(environment.persistentDataPath, (dir / "files").string());
        environment.preferences->SetString("app-version", "2.0");
        environment.preferences->Save();
        EXPECT_EQ(environment.preferences->GetString("app-version"), "2.0");
        // The read marks of messages are ints.
        environment.preferences->SetInt("message_7", 1);
        EXPECT_EQ(environment.preferences->GetInt("message_7", 0), 1);
        // A key that was never written gives the default passed in, here 0, so an unread message
        // needs no entry.
        EXPECT_EQ(environment.preferences->GetInt("message_8", 0), 0);
        environment.preferences->DeleteAll();
        EXPECT_EQ(environment.preferences->GetString("app-version"), "");
    }
    fs::remove_all(dir);
}
