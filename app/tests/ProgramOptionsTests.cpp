/*
 * Hands ParseProgramOptions argument lists without the program's name, as main does, and checks
 * the options or the error that come back. The first test covers accepted lines, including values
 * one flag implies for another and the defaults of flags not given. The second covers refused
 * ones: a bad value, a missing value, an unknown word or flags that exclude each other, each with
 * its exact message.
 */
#include "app/ProgramOptions.h"

#include <gtest/gtest.h>

using namespace Casino;

TEST(ProgramOptions, FlagsSetTheirValues)
{
    auto options = ParseProgramOptions({"--settings", "s.json", "--data-dir", "/tmp/d", "--screen", "1280x800",
                                        "--script", "demo.script", "--network-wait", "150"});
    ASSERT_TRUE(options.Ok()) << options.ErrorMessage();
    EXPECT_EQ(options->settings, "s.json");
    EXPECT_EQ(options->dataDirectory, "/tmp/d");
    EXPECT_EQ(options->screenWidth, 1280);
    EXPECT_EQ(options->screenHeight, 800);
    EXPECT_EQ(options->script, "demo.script");
    EXPECT_EQ(options->networkWaitMilliseconds, 150);
    // -1 stands for no --frames at all; main takes 0 and above as a headless run of that many
    // frames.
    EXPECT_EQ(options->frames, -1);
    EXPECT_FALSE(options->realTime);
    EXPECT_FALSE(options->help);

    // A flag without a value.
    auto realTime = ParseProgramOptions({"--real-time", "--script", "demo.script"});
    ASSERT_TRUE(realTime.Ok()) << realTime.ErrorMessage();
    EXPECT_TRUE(realTime->realTime);
    EXPECT_EQ(realTime->script, "demo.script");

    // A script in a window plays on the wall clock.
    auto window = ParseProgramOptions({"--window", "--script", "demo.script"});
    ASSERT_TRUE(window.Ok()) << window.ErrorMessage();
    EXPECT_TRUE(window->window);
    EXPECT_TRUE(window->realTime);
    EXPECT_FALSE(window->sound);

    auto sound = ParseProgramOptions({"--sound", "--script", "demo.script"});
    ASSERT_TRUE(sound.Ok()) << sound.ErrorMessage();
    EXPECT_TRUE(sound->sound);
    // Sound alone leaves the script on its own clock; of the two flags, only --window turns
    // realTime on.
    EXPECT_FALSE(sound->realTime);
    EXPECT_NE(HelpText().find("--sound"), std::string::npos);

    // Unset is distinct from any level: main then lowers the log to errors for a headless run and
    // otherwise leaves the level alone.
    EXPECT_EQ(options->logLevel, std::nullopt);
    for (const auto& [name, level] :
         {std::pair{"error", Engine::LogLevel::Error}, std::pair{"warning", Engine::LogLevel::Warning},
          std::pair{"info", Engine::LogLevel::Info}, std::pair{"debug", Engine::LogLevel::Debug}}) {
        auto logged = ParseProgramOptions({"--log-level", name, "--frames", "3"});
        ASSERT_TRUE(logged.Ok()) << logged.ErrorMessage();
        EXPECT_EQ(logged->logLevel, level) << name;
    }
    EXPECT_NE(HelpText().find("--log-level LEVEL"), std::string::npos);
}

TEST(ProgramOptions, BadCommandLinesAreRefused)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Values must be whole and in plain form: 0x800 is refused rather than read as a width of 0
    // and a height of 800. The pairs of flags are each valid alone, so these cases fail only on
    // the combination.
    const Case cases[] = {
        {{"--screen", "1280"}, "bad value '1280' for --screen"},
        {{"--screen", "0x800"}, "bad value '0x800' for --screen"},
        {{"--frames", "-3"}, "bad value '-3' for --frames"},
        {{"--script"}, "--script needs a value"},
        {{"--colour", "red"}, "unknown argument '--colour'"},
        {{"extra"}, "unknown argument 'extra'"},
        {{"--script", "a", "--frames", "3"}, "--script and --frames do not go together"},
        {{"--real-time"}, "--real-time goes with --script"},
        {{"--real-time", "--frames", "3"}, "--real-time goes with --script"},
        {{"--window", "--frames", "3"}, "--window does not go with --frames"},
        {{"--screenshots"}, "--screenshots needs a value"},
        {{"--log-level", "loud"}, "bad value 'loud' for --log-level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto options = ParseProgramOptions(c.args);
        // An accepted line ends the whole test here, so the cases after it are not tried.
        ASSERT_FALSE(options.Ok());
        EXPECT_EQ(options.ErrorMessage(), c.message);
    }
}
