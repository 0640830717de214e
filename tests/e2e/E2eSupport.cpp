#include "E2eSupport.h"
#include "ScreenNames.h"

#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "engine/draw/FrameDrawer.h"
#include "engine/ui/UiSystem.h"
#include "tools/standin/Routes.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace Casino::Testing {

// Only builds the lines; Run plays them. For "11000001" that is 12 clearing taps, 8 digit taps and
// OK. A field holding more than 12 digits would not be emptied.
std::string SignInSteps(const std::string& accessCode)
{
    std::string steps = "wait-page LoginPage\n";
    // The clear key (its name ends in a Cyrillic Es) takes one digit a tap: empty the field.
    for (int i = 0; i < 12; ++i) steps += "tap Canvas/LoginPage(Clone)/Image_Panel/Button_\u0421\n";
    for (char digit : accessCode) {
        steps += std::string("tap Canvas/LoginPage(Clone)/Image_Panel/Button_") + digit + "\n";
    }
    return steps + "tap Canvas/LoginPage(Clone)/Image_Panel/Button_OK\n";
}

std::string EnterLobbySteps(const std::string& accessCode)
{
    return SignInSteps(accessCode) +
           "wait-page PrivacyPolicyPage\n"
           "tap Canvas/PrivacyPolicyPage(Clone)/Panel_Bottom/Button_Ok\n"
           "wait-page SceneLobbyPage\n"
           // The player's data is answered by the next poll of the requests.
           "wait 1\n";
}

std::string SourceCertificates()
{
    // Without the variable the path is relative, so the tests then have to run from the root of
    // the source tree.
    const char* source = std::getenv("CASINO_SOURCE_DIR");
    return std::string(source ? source : ".") + "/.cache/certs";
}

// Changes the two hosts and the TLS port but leaves basicPort alone. StartSession copies the
// settings, so a later call does not reach a running session.
void SendThroughFront(Config::Settings& settings, int port)
{
    settings.server11Domain = Standin::WithPort(settings.server11Domain, port);
    settings.server22Domain = Standin::WithPort(settings.server22Domain, port);
    settings.sslPort = port;
}

std::int64_t WholeEntries(double entries)
{
    // 2^53: every whole count below it is a double of its own.
    constexpr double EXACT = 9007199254740992.0;
    // The comparison is negated so that NaN, for which every comparison is false, fails too. The
    // range is checked before the cast because converting a double that does not fit is undefined.
    // 7.5 fails on the second test, as it truncates to 7.
    if (!(std::fabs(entries) < EXACT) || std::trunc(entries) != entries) {
        ADD_FAILURE() << "not a whole count of entries: " << entries;
        return 0;
    }
    return static_cast<std::int64_t>(entries);
}

std::string MoneyText(std::int64_t entries)
{
    // In unsigned arithmetic, so that the most negative count has a magnitude too.
    const std::uint64_t magnitude =
        entries < 0 ? 0 - static_cast<std::uint64_t>(entries) : static_cast<std::uint64_t>(entries);
    // Cents below ten need a leading zero: 5 gives "0.05", and -1250 gives "-12.50".
    const std::uint64_t cents = magnitude % 100;
    return (entries < 0 ? "-" : "") + std::to_string(magnitude / 100) + (cents < 10 ? ".0" : ".") +
           std::to_string(cents);
}

std::string AnimatorWarnings(const Engine::LogCapture& log)
{
    std::string found;
    for (const Engine::LogEntry& e : log.Entries()) {
        // Recognises the warnings by their opening words, so this text has to stay in step with
        // the engine's wording; otherwise the result is empty whatever was logged.
        if (e.level >= Engine::LogLevel::Warning && e.message.starts_with("Animator on ")) found += e.message + "\n";
    }
    return found;
}

std::unique_ptr<Engine::AssetBundle> StandinDataBundle(const Engine::Runtime& engine, const std::string& folder)
{
    auto loaded = Engine::AssetBundle::LoadFromFile(
        std::filesystem::path(CASINO_STANDIN_BUNDLES) / folder / "databundle", engine.Templates());
    // A failed expectation does not stop the test, so callers must check the result for null
    // before using it.
    EXPECT_TRUE(loaded.Ok()) << folder << ": " << loaded.ErrorMessage();
    return loaded.Ok() ? std::move(loaded).Value() : nullptr;
}

TempDirectory::TempDirectory(const std::string& prefix)
{
    // The counter separates directories within one process and the process id separates test
    // processes running side by side. A directory left by an earlier process with the same id is
    // removed before use.
    static std::atomic<int> counter{0};
    _path = std::filesystem::temp_directory_path() /
            (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
}

TempDirectory::~TempDirectory()
{
    // The overload with an error code does not throw; an exception leaving a destructor would end
    // the whole test program.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

StandinSessionTest::StandinSessionTest()
{
    Standin::StandinSetup setup;
    // The games' bundles as the build makes them from tools/standin/bundles.
    setup.bundleDir = CASINO_STANDIN_BUNDLES;
    auto started = Standin::StartStandin(setup);
    if (!started) {
        // On failure the server stays null, which StartSession asserts on and the destructor
        // checks for.
        ADD_FAILURE() << started.ErrorMessage();
        return;
    }
    standin = std::move(started.Value());
}

StandinSessionTest::~StandinSessionTest()
{
    if (standin.server) standin.server->Faults().Shutdown();
    settled.reset();
    session.reset();
}

// A failed ASSERT leaves only this function, so the test body runs on, possibly with a null
// session.
void StandinSessionTest::StartSession()
{
    ASSERT_TRUE(standin.server);
    SessionOptions options;
    options.settings = standin.clientSettings;
    options.dataDirectory = data.Path().string();
    const char* source = std::getenv("CASINO_SOURCE_DIR");
    options.resources = std::string(source ? source : ".") + "/resources";
    options.headless = true;
    options.screenshotDirectory = screenshotDirectory;
    options.screenWidth = screenWidth;
    options.screenHeight = screenHeight;
    // The session's own wait for answers is left to the frame gate below, which knows which
    // answers the stand-in holds.
    options.networkWaitMilliseconds = 0;
    session = std::make_unique<Session>(std::move(options), trace);
    // Every screenshot of the session shows the game's words, never an object's name.
    session->SetAfterScreenshot([this](const std::string& path) {
        ExpectNoObjectNames(*session, std::filesystem::path(path).filename().string());
    });
    // Needs the session's engine, so it comes after the session, and gets its sources before Start
    // so that the first frames already wait for held answers.
    settled = std::make_unique<Engine::Testing::SettledFrames>(session->GetEngine());
    settled->AddSource(Standin::HeldAnswers(standin));
    AddSettleSources(*settled);
    // Installed only if WatchTheLog was called before this point. A later call still captures the
    // log, but no extra frames are drawn.
    if (watchedLog) {
        session->SetAfterFrame([this, frames = 0]() mutable {
            // The count lives in the lambda between calls: frames 60, 120 and so on are drawn.
            if (++frames % 60 != 0) return;
            session->GetEngine().Ui().UpdateCanvases();
            if (auto drawn = session->Drawer().Draw(); !drawn) ADD_FAILURE() << drawn.ErrorMessage();
        });
    }
    auto started = session->Start();
    ASSERT_TRUE(started.Ok()) << started.ErrorMessage();
}

void StandinSessionTest::WatchTheLog()
{
    // A second call keeps the first capture and what it has gathered.
    if (!watchedLog) watchedLog = std::make_unique<Engine::LogCapture>();
}

std::string StandinSessionTest::LoggedProblems() const
{
    std::string found;
    if (!watchedLog) return found;
    bool afterRound = false;
    for (const Engine::LogEntry& e : watchedLog->Entries()) {
        if (e.level < Engine::LogLevel::Warning) continue;
        const bool warning = e.level == Engine::LogLevel::Warning;
        // Reads afterRound as the previous warning or error left it, so it must come before the
        // next line overwrites it. After "RunBonusGame", one "True" is dropped and a second one
        // directly after it is reported. Entries below a warning are skipped earlier and do not
        // break the pair; errors with these texts are always reported.
        const bool flag = warning && afterRound && (e.message == "True" || e.message == "False");
        afterRound = warning && e.message == "RunBonusGame";
        const bool roundTrace = warning && (afterRound || e.message == "SetBonusInfo");
        if (!roundTrace && !flag) found += e.message + "\n";
    }
    return found;
}

std::string StandinSessionTest::WriteProgramSettings(const std::filesystem::path& folder) const
{
    const char* source = std::getenv("CASINO_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/config/settings.json");
    // Starts from the shipped file so that every setting not overwritten below stays as shipped. A
    // missing file makes the parse throw.
    nlohmann::json settings = nlohmann::json::parse(in);
    const Config::Settings& client = standin.clientSettings;
    settings["cashier"]["server11Domain"] = client.server11Domain;
    settings["cashier"]["server22Domain"] = client.server22Domain;
    settings["cashier"]["sslPort"] = client.sslPort;
    settings["cashier"]["basicPort"] = client.basicPort;
    settings["cashier"]["caFile"] = client.caFile;
    const std::string file = (folder / "settings.json").string();
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(file) << settings.dump(1);
    return file;
}

Engine::Result<void> StandinSessionTest::Run(const std::string& script)
{
    auto steps = ParseScript(script, "test script");
    // A script that does not parse returns its error before any step has run.
    if (!steps) return steps.GetError();
    ScriptRunner runner(*session);
    return runner.Run(steps.Value());
}

std::pair<std::int64_t, std::int64_t> StandinSessionTest::StoredBalances(const std::string& accessCode)
{
    return standin.server->State().With([&](Standin::StateData& state) {
        const Standin::Player* player = state.FindByCode(accessCode);
        // The numbers are copied out, so no pointer into the state leaves the callback. An unknown
        // code gives -1 for both.
        return player ? std::make_pair(player->balance, player->winBalance) : std::pair<std::int64_t, std::int64_t>(-1, -1);
    });
}

} // namespace Casino::Testing
