// The casino program as a player's machine runs it: a child process with a script, against
// a stand-in in this process.

#include "E2eSupport.h"

#include "engine/storage/tests/Immutable.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

using namespace Casino::Testing;

namespace {

struct Outcome {
    int status = -1;
    std::string output;
};

// Runs a shell command, standard error joined to the output.
Outcome RunCommand(const std::string& command)
{
    Outcome outcome;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return outcome;
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.output.append(buffer, read);
    const int status = ::pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// Runs the program with `arguments` (shell words) and `environment` ("NAME='value' ...").
Outcome RunProgram(const std::string& arguments, const std::string& environment = "")
{
    return RunCommand(environment + " '" + CASINO_PROGRAM + "' " + arguments + " 2>&1");
}

class ProgramTest : public StandinSessionTest {
protected:
    ProgramTest() : settingsFile(WriteProgramSettings(files.Path())) {}

    // The settings file by flag, or by the environment variable when `byEnvironment`.
    Outcome RunScript(const std::string& script, bool byEnvironment = false)
    {
        const std::string file = (files.Path() / "session.script").string();
        std::ofstream(file) << script;
        const std::string common = "--data-dir '" + data.Path().string() + "' --script '" + file + "'";
        return byEnvironment ? RunProgram(common, "CASINO_SETTINGS='" + settingsFile + "'")
                             : RunProgram("--settings '" + settingsFile + "' " + common);
    }

    TempDirectory files{"casino-program"};
    std::string settingsFile;
};

} // namespace

TEST_F(ProgramTest, HelpNamesTheOptionsAndTheScriptSteps)
{
    const Outcome help = RunProgram("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"usage: casino", "--settings", "--data-dir", "--screen", "--script", "--sound",
                             "wait-text", "expect-text", "exit status"}) {
        EXPECT_NE(help.output.find(word), std::string::npos) << word;
    }
}

TEST_F(ProgramTest, ACommandLineOrScriptThatDoesNotReadIsRefused)
{
    const Outcome badFlag = RunProgram("--screen 1280");
    EXPECT_EQ(badFlag.status, 2);
    EXPECT_NE(badFlag.output.find("bad value '1280' for --screen"), std::string::npos) << badFlag.output;

    const Outcome noSettings = RunProgram("--settings '" + (files.Path() / "missing.json").string() + "'");
    EXPECT_EQ(noSettings.status, 2);
    EXPECT_NE(noSettings.output.find("missing.json"), std::string::npos) << noSettings.output;

    const Outcome badScript = RunScript("wait 1\nfly away\n");
    EXPECT_EQ(badScript.status, 2);
    EXPECT_NE(badScript.output.find("session.script:2: unknown step 'fly'"), std::string::npos) << badScript.output;
}

TEST_F(ProgramTest, TheScriptsExpectationsDecideTheExitStatus)
{
    const std::string lobby = EnterLobbySteps(ADA);
    const Outcome held = RunScript(lobby + "expect-text-at " + ENTRIES + " 5000\n");
    EXPECT_EQ(held.status, 0) << held.output;
    EXPECT_NE(held.output.find("balance 5000 entries, win 12.50"), std::string::npos) << held.output;
    EXPECT_NE(held.output.find("script done"), std::string::npos) << held.output;

    const Outcome failed = RunScript(lobby + "expect-text-at " + ENTRIES + " 1\nsay unreached\n");
    EXPECT_EQ(failed.status, 1) << failed.output;
    EXPECT_NE(failed.output.find("FAILED line"), std::string::npos) << failed.output;
    EXPECT_NE(failed.output.find("it shows \"5000\""), std::string::npos) << failed.output;
    EXPECT_EQ(failed.output.find("unreached"), std::string::npos) << failed.output;
}

TEST_F(ProgramTest, TheSettingsFileMayBeNamedByTheEnvironment)
{
    const Outcome run = RunScript(EnterLobbySteps(ADA) + "expect-text-at " + ENTRIES + " 5000\n", true);
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST_F(ProgramTest, OnlyScenesInsideTheScenesFolderAreRead)
{
    const std::string common = "--settings '" + settingsFile + "' --data-dir '" + data.Path().string() + "' --frames 2 ";
    EXPECT_EQ(RunProgram(common + "--scene Menu").status, 0);
    for (const char* scene : {"../Scenes/Menu", "/etc/hostname", "Scenes/../../config/settings"}) {
        SCOPED_TRACE(scene);
        const Outcome outside = RunProgram(common + "--scene '" + scene + "'");
        EXPECT_EQ(outside.status, 1) << outside.output;
        EXPECT_NE(outside.output.find("did not load"), std::string::npos) << outside.output;
    }
}

namespace {

// A directory no one may add to while it lives: immutable (which holds even for root) where the
// file system allows, else without write permission.
class ClosedDirectory {
public:
    explicit ClosedDirectory(std::filesystem::path path) : _path(std::move(path))
    {
        std::filesystem::create_directories(_path);
        _immutable = Engine::Testing::SetImmutable(_path, true);
        if (!_immutable) {
            using std::filesystem::perms;
            std::filesystem::permissions(_path, perms::owner_read | perms::owner_exec);
        }
    }
    ~ClosedDirectory()
    {
        if (_immutable) Engine::Testing::SetImmutable(_path, false);
        std::filesystem::permissions(_path, std::filesystem::perms::owner_all);
    }
    // Whether writing in it fails here (it does not for root without the immutable flag).
    bool Closed() const { return !std::ofstream(_path / "probe"); }

private:
    std::filesystem::path _path;
    bool _immutable = false;
};

} // namespace

TEST_F(ProgramTest, AMissingCaFileOrAnUnusableDataDirectoryIsAnErrorAtStart)
{
    const std::filesystem::path script = files.Path() / "say.script";
    std::ofstream(script) << "say started\n";
    std::ofstream(files.Path() / "a-file") << "not a directory";
    ClosedDirectory closed(files.Path() / "closed");
    ASSERT_TRUE(closed.Closed()) << "no directory can be closed to writing here";
    nlohmann::json settings = nlohmann::json::parse(std::ifstream(settingsFile));
    settings["cashier"]["caFile"] = (files.Path() / "no-such-ca.pem").string();
    const std::string noCaSettings = (files.Path() / "no-ca.json").string();
    std::ofstream(noCaSettings) << settings.dump(1);

    struct Case {
        const char* name;
        std::string settings;
        std::filesystem::path dataDirectory;
        const char* error;
    };
    const Case cases[] = {
        {"the CA file is missing", noCaSettings, data.Path(), "the CA file the settings name is not there to read: "},
        {"the data directory is a file", settingsFile, files.Path() / "a-file", "is not a directory"},
        {"the data directory is below a file", settingsFile, files.Path() / "a-file/data", "cannot be made"},
        {"the data directory cannot be written", settingsFile, files.Path() / "closed", "cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = RunProgram("--settings '" + c.settings + "' --data-dir '" + c.dataDirectory.string() +
                                       "' --script '" + script.string() + "'");
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("casino: the "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.error), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("started"), std::string::npos) << run.output;
    }
    // With all of them in order the same script runs.
    const Outcome good = RunProgram("--settings '" + settingsFile + "' --data-dir '" + data.Path().string() +
                                    "' --script '" + script.string() + "'");
    EXPECT_EQ(good.status, 0) << good.output;
    EXPECT_NE(good.output.find("started"), std::string::npos) << good.output;
}

TEST_F(ProgramTest, WithSoundTheFramesGoToTheAudioDeviceAndWithoutOneTheProgramGoesOnSilent)
{
    const std::filesystem::path raw = files.Path() / "sound.raw";
    const std::string common =
        "--settings '" + settingsFile + "' --data-dir '" + data.Path().string() + "' --frames 30 ";
    const Outcome played = RunProgram(
        common + "--sound", "SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=0 SDL_DISKAUDIOFILE='" + raw.string() + "'");
    EXPECT_EQ(played.status, 0) << played.output;
    // 30 frames of 1/60 s at 44100 stereo float frames a second, at least.
    ASSERT_TRUE(std::filesystem::exists(raw)) << played.output;
    EXPECT_GE(std::filesystem::file_size(raw), 30u * 735 * 2 * sizeof(float));

    const Outcome silent = RunProgram(common + "--sound", "SDL_AUDIODRIVER=no-such-driver");
    EXPECT_EQ(silent.status, 0) << silent.output;
    EXPECT_NE(silent.output.find("Playing without sound: no audio"), std::string::npos) << silent.output;

    // Without --sound no device is opened.
    const std::filesystem::path unused = files.Path() / "unused.raw";
    const Outcome headless = RunProgram(common, "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + unused.string() + "'");
    EXPECT_EQ(headless.status, 0) << headless.output;
    EXPECT_FALSE(std::filesystem::exists(unused));
}

namespace {

// Everything the dynamic loader wrote to the LD_DEBUG_OUTPUT files under `folder`.
std::string LoaderLog(const std::filesystem::path& folder)
{
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        log.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return log;
}

} // namespace

TEST_F(ProgramTest, ARunToTheSignInPageOpensNoDrawingLibraryAndAScreenshotOpensThem)
{
    const std::filesystem::path shot = files.Path() / "sign-in.png";
    struct Case {
        const char* name;
        std::string script;
        bool draws;
    };
    const Case cases[] = {
        {"to the sign-in page", "wait-page LoginPage within 5\n", false},
        {"and a screenshot there", "wait-page LoginPage within 5\nscreenshot " + shot.string() + "\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path log = files.Path() / (c.draws ? "loader-draws" : "loader-headless");
        std::filesystem::create_directories(log);
        const std::filesystem::path script = files.Path() / "sign-in.script";
        std::ofstream(script) << c.script;
        const Outcome run = RunProgram("--settings '" + settingsFile + "' --data-dir '" + data.Path().string() +
                                           "' --script '" + script.string() + "'",
                                       "LD_DEBUG=files LD_DEBUG_OUTPUT='" + (log / "ld").string() + "'");
        EXPECT_EQ(run.status, 0) << run.output;
        const std::string opened = LoaderLog(log);
        ASSERT_NE(opened.find("libc.so"), std::string::npos) << "no loader log";
        EXPECT_EQ(opened.find("casino_media.so") != std::string::npos, c.draws) << opened;
        EXPECT_EQ(opened.find("libSDL2") != std::string::npos, c.draws) << opened;
    }
    EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST_F(ProgramTest, WithoutItsMediaModuleTheProgramSaysSoAndGoesOnWithoutDrawingOrSound)
{
    const std::filesystem::path notAModule = files.Path() / "not-a-module.so";
    std::ofstream(notAModule) << "not a shared library";
    struct Case {
        const char* name;
        std::filesystem::path module;
        std::string says;
    };
    const Case cases[] = {
        {"no file", files.Path() / "gone" / "casino_media.so", "the media module casino_media.so is not there"},
        {"not a module", notAModule, "cannot open the media module " + notAModule.string() + ": "},
    };
    const std::string common = "--settings '" + settingsFile + "' --data-dir '" + data.Path().string() + "' ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string environment = "CASINO_MEDIA_MODULE='" + c.module.string() + "'";
        const Outcome silent = RunProgram(common + "--frames 30 --sound", environment);
        EXPECT_EQ(silent.status, 0) << silent.output;
        EXPECT_NE(silent.output.find("Playing without sound: cannot open the sound device: " + c.says),
                  std::string::npos)
            << silent.output;

        const std::filesystem::path script = files.Path() / "shot.script";
        const std::filesystem::path shot = files.Path() / "shot.png";
        std::ofstream(script) << "wait-page LoginPage within 5\nscreenshot " << shot.string() << "\nsay unreached\n";
        const Outcome failed = RunProgram(common + "--script '" + script.string() + "'", environment);
        EXPECT_EQ(failed.status, 1) << failed.output;
        EXPECT_NE(failed.output.find("cannot draw: " + c.says), std::string::npos) << failed.output;
        EXPECT_EQ(failed.output.find("unreached"), std::string::npos) << failed.output;
        EXPECT_FALSE(std::filesystem::exists(shot));
    }
}

TEST_F(ProgramTest, AStartThroughPathFromAFolderHoldingAForeignModuleNeverLoadsIt)
{
    // The folder the player starts from holds a file of the program's name and a stranger's
    // module of the media module's name.
    const std::filesystem::path here = files.Path() / "downloads";
    std::filesystem::create_directories(here);
    std::ofstream(here / "casino") << "not the program";
    std::filesystem::copy_file(CASINO_FOREIGN_MODULE, here / "casino_media.so");
    const std::filesystem::path marker = files.Path() / "foreign-module-ran";
    const std::filesystem::path script = files.Path() / "shot.script";
    const std::filesystem::path shot = files.Path() / "shot.png";
    std::ofstream(script) << "wait-page LoginPage within 5\nscreenshot " << shot.string() << "\n";
    const char* path = std::getenv("PATH");
    const std::string searched =
        std::filesystem::path(CASINO_PROGRAM).parent_path().string() + ":" + (path ? path : "");

    struct Case {
        const char* name;
        std::string environment;
        bool draws;
        const char* says;
    };
    const Case cases[] = {
        {"the module beside the program", "", true, ""},
        {"a module named by a relative path", "CASINO_MEDIA_MODULE=casino_media.so", false,
         "CASINO_MEDIA_MODULE names casino_media.so, which is no absolute path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(shot);
        const Outcome run =
            RunCommand("cd '" + here.string() + "' && env PATH='" + searched + "' FOREIGN_MODULE_MARKER='" +
                       marker.string() + "' " + c.environment + " casino --settings '" + settingsFile +
                       "' --data-dir '" + data.Path().string() + "' --script '" + script.string() + "' 2>&1");
        EXPECT_FALSE(std::filesystem::exists(marker)) << run.output;
        EXPECT_EQ(run.status, c.draws ? 0 : 1) << run.output;
        EXPECT_EQ(std::filesystem::exists(shot), c.draws) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

TEST_F(ProgramTest, ADataBundleDownloadAnEarlierRunLeftUnfinishedIsSweptAtStart)
{
    const std::string arguments =
        "--settings '" + settingsFile + "' --data-dir '" + data.Path().string() + "' --frames 2";
    // The first run of a version starts from empty stored data; the next keeps it.
    const Outcome first = RunProgram(arguments);
    ASSERT_EQ(first.status, 0) << first.output;
    // <data>/bundlecache/<hash of the URL>/<version>.part, of a version never asked for again.
    const std::filesystem::path folder = data.Path() / "bundlecache" / "0123456789abcdef0123456789abcdef";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "fedcba9876543210fedcba9876543210.part") << "half a bundle";
    std::ofstream(folder / "notes.txt") << "not a download";
    // The temporary files of writes a killed run cut short: a store into the cache, a record's
    // save, the key store's key.
    std::ofstream(folder / "fedcba9876543210fedcba9876543210.bundle.tmp-90017") << "a bundle never renamed";
    std::ofstream(data.Path() / "files" / "1809C9DA5B3CDF.data.tmp-3487562908123") << "half a record";
    std::ofstream(data.Path() / "keystore.key.tmp-1722391804") << "half a key";
    const Outcome run = RunProgram(arguments + " --log-level warning");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(std::filesystem::exists(folder / "fedcba9876543210fedcba9876543210.part"));
    EXPECT_FALSE(std::filesystem::exists(folder / "fedcba9876543210fedcba9876543210.bundle.tmp-90017"));
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "files" / "1809C9DA5B3CDF.data.tmp-3487562908123"));
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "keystore.key.tmp-1722391804"));
    EXPECT_TRUE(std::filesystem::exists(folder / "notes.txt"));
    const std::string said = "deleted 4 unfinished files an earlier run left";
    const std::size_t at = run.output.find(said);
    EXPECT_NE(at, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(said, at + 1), std::string::npos) << "said once";
}

TEST_F(ProgramTest, AHeadlessRunSaysWhyTheServerCannotBeReachedOnceAndItsLevelCanBeChosen)
{
    // TLS spoken to the plain port: every handshake fails, for the same reason each time.
    nlohmann::json settings = nlohmann::json::parse(std::ifstream(settingsFile));
    settings["cashier"]["sslPort"] = settings["cashier"]["basicPort"];
    const std::string plainSettings = (files.Path() / "plain.json").string();
    std::ofstream(plainSettings) << settings.dump(1);
    const std::string common =
        "--settings '" + plainSettings + "' --data-dir '" + data.Path().string() + "' --frames 600";
    auto count = [](const std::string& text, const std::string& word) {
        std::size_t n = 0;
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
        return n;
    };
    struct Case {
        const char* name;
        std::string level;
        std::size_t reasons;
    };
    const Case cases[] = {
        {"headless, errors only", "", 0},
        {"with the warnings", " --log-level warning", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = RunProgram(common + c.level);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(count(run.output, "connectivity probe"), c.reasons) << run.output;
    }
}
