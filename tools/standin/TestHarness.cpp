#include "tools/standin/TestHarness.h"

#include "tools/standin/Routes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Standin {

Engine::Result<RunningStandin> StartStandin(const StandinSetup& setup)
{
    std::string source = setup.sourceDir;
    if (source.empty()) {
        const char* env = std::getenv("CASINO_SOURCE_DIR");
        source = env && *env ? env : ".";
    }
    auto settings = Config::LoadSettings(setup.settingsFile.empty() ? source + "/config/settings.json" : setup.settingsFile);
    if (!settings) return settings.GetError();

    const std::string certs = source + "/.cache/certs";
    if (!std::filesystem::exists(certs + "/server.pem")) {
        const std::string command = "'" + source + "/tools/standin/make-certs.sh' '" + certs + "' >/dev/null";
        if (std::system(command.c_str()) != 0) return Engine::MakeError("cannot make the test certificates in " + certs);
    }

    ServerOptions options;
    options.settings = settings.Value();
    options.certFile = certs + "/server.pem";
    options.keyFile = certs + "/server.key";
    options.tlsPort = 0;
    options.plainPort = setup.plainListener ? 0 : -1;
    options.bundleDir = setup.bundleDir;
    options.keepAliveSeconds = setup.keepAliveSeconds;
    options.statesKeepAlive = setup.statesKeepAlive;

    RunningStandin running;
    running.server = std::make_unique<StandinServer>(options);
    if (setup.now >= 0) running.server->State().SetNow(setup.now);
    auto loaded = setup.fixtureJson.empty()
                      ? running.server->State().LoadFixtureFile(source + "/tools/standin/fixtures/default.json")
                      : running.server->State().LoadFixture(setup.fixtureJson, "fixture");
    if (!loaded) return loaded.GetError();
    if (auto started = running.server->Start(); !started) return started.GetError();

    Config::Settings& client = running.clientSettings;
    client = settings.Value();
    const int port = running.server->TlsPort();
    client.server11Domain = WithPort(client.server11Domain, port);
    client.server22Domain = WithPort(client.server22Domain, port);
    client.sslPort = port;
    if (running.server->PlainPort() > 0) client.basicPort = running.server->PlainPort();
    client.caFile = std::filesystem::absolute(certs + "/ca.pem").lexically_normal().string();
    client.registrationUrl = WithPort(client.registrationUrl, port);
    return running;
}

} // namespace Standin
