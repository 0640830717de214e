#include "lobby/core/LobbySettings.h"

#include "config/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Tarvolim::Ondrith;

TEST(LobbySettings, TheShippedSettingsReachTheServerConfigurationAndTheLocalFiles)
{
    const char* source = std::getenv("CASINO_SOURCE_DIR");
    auto settings = Config::LoadSettings(std::string(source ? source : ".") + "/config/settings.json");
    ASSERT_TRUE(settings.Ok()) << settings.ErrorMessage();
    LobbyEnvironment environment;
    ApplySettings(settings.Value(), environment);

    ServerConfiguration::Configure(environment.server);
    EXPECT_EQ(ServerConfiguration::GetServerDomain(true), "https://127.0.0.1:47446");
    EXPECT_EQ(ServerConfiguration::GetServerRoot(), "https://127.0.0.1:47446");
    ServerConfiguration::SetServerDomain(settings.Value().server22Domain);
    EXPECT_TRUE(ServerConfiguration::ServerRoute22());
    // The passphrase of the local files is 44 ASCII characters.
    EXPECT_EQ(environment.cacheFiles.passphrase.size(), 44u);
}
