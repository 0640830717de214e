/*
 * Turns the command line into a ProgramOptions value or an error message, and holds the text that
 * --help prints. Parsing goes once through the arguments from left to right: plain switches set a
 * flag, other options take the argument after them as their value, and numbers go through ParseInt
 * with a range for that option. Rules that involve two options are checked after the loop, because
 * the options may come in any order. The first problem found ends the parse with an error, so a
 * caller gets either a complete set of options or none.
 */
#include "app/ProgramOptions.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>

namespace Casino {

namespace {

// Reads a whole decimal number within min and max, both included. On failure it returns false and
// leaves out as it was, so an option's default is not overwritten by a bad value.
bool ParseInt(const std::string& text, int min, int max, int& out)
{
    // The number goes into a local first, so out is written after every test has passed.
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The test on ptr refuses trailing characters: for "12x" from_chars reads 12 and stops at the
    // x, which is not the end of the text. Empty text and numbers too large for an int come back
    // as an error in ec. Leading blanks and a plus sign are not accepted by from_chars either.
    if (ec != std::errc() || ptr != text.data() + text.size() || value < min || value > max) return false;
    out = value;
    return true;
}

} // namespace

// Fields that no argument names keep the defaults of ProgramOptions. When an option is given twice
// the later one wins: "--frames 10 --frames 20" leaves 20.
Engine::Result<ProgramOptions> ParseProgramOptions(const std::vector<std::string>& args)
{
    ProgramOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help sets a flag and parsing goes on, so the remaining arguments must still be valid for
        // the caller to see options.help.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--window") {
            options.window = true;
            continue;
        }
        if (arg == "--sound") {
            options.sound = true;
            continue;
        }
        if (arg == "--real-time") {
            options.realTime = true;
            continue;
        }
        // From here on an argument has to be an option that takes a value; a stray word without
        // the two leading dashes ends the parse.
        if (arg.rfind("--", 0) != 0) return Engine::MakeError("unknown argument '" + arg + "'");
        if (i + 1 >= args.size()) return Engine::MakeError(arg + " needs a value");
        // Moves i on to the value, so the loop does not read it again as an option. arg is a
        // reference to the earlier element and still names the option. The value is taken whatever
        // it looks like, even when it begins with dashes.
        const std::string& value = args[++i];
        // Builds the message shared by the options whose value can be malformed. It captures value
        // and arg by reference, which is fine because it is called within the same pass of the
        // loop.
        auto bad = [&] { return Engine::MakeError("bad value '" + value + "' for " + arg); };
        if (arg == "--settings") {
            options.settings = value;
        } else if (arg == "--data-dir") {
            options.dataDirectory = value;
        } else if (arg == "--resources") {
            options.resources = value;
        } else if (arg == "--scene") {
            options.scene = value;
        } else if (arg == "--script") {
            options.script = value;
        } else if (arg == "--screenshots") {
            options.screenshots = value;
        } else if (arg == "--frames") {
            // Zero is a valid count, which is why the default that means "not given" is -1 and the
            // checks below test for frames >= 0. At 60 frames a second the upper bound is about 19
            // days of frame time.
            if (!ParseInt(value, 0, 100'000'000, options.frames)) return bad();
        } else if (arg == "--log-level") {
            const std::pair<const char*, Engine::LogLevel> levels[] = {{"error", Engine::LogLevel::Error},
                                                                       {"warning", Engine::LogLevel::Warning},
                                                                       {"info", Engine::LogLevel::Info},
                                                                       {"debug", Engine::LogLevel::Debug}};
            // Compares the text of the value with the names exactly, so "Info" with a capital is
            // refused. When the option is absent logLevel stays unset, which keeps "not chosen"
            // apart from every real level.
            const auto* level = std::find_if(std::begin(levels), std::end(levels),
                                             [&](const auto& named) { return value == named.first; });
            if (level == std::end(levels)) return bad();
            options.logLevel = level->second;
        } else if (arg == "--network-wait") {
            // The upper bound of 600'000 milliseconds is ten minutes; 0 is accepted too.
            if (!ParseInt(value, 0, 600'000, options.networkWaitMilliseconds)) return bad();
        } else if (arg == "--screen") {
            // Splits at the first x: "1920x1080" has it at index 4, which gives "1920" and "1080".
            // The test for npos has to come first, since x + 1 would otherwise wrap to 0. A
            // missing side is an empty text, which ParseInt refuses, and "1x2x3" fails because
            // "2x3" is not a whole number.
            const std::size_t x = value.find('x');
            if (x == std::string::npos || !ParseInt(value.substr(0, x), 1, 100'000, options.screenWidth) ||
                !ParseInt(value.substr(x + 1), 1, 100'000, options.screenHeight)) {
                return bad();
            }
        } else {
            return Engine::MakeError("unknown argument '" + arg + "'");
        }
    }
    // An empty script path counts as no script, here and in the two script tests below.
    if (!options.script.empty() && options.frames >= 0) {
        return Engine::MakeError("--script and --frames do not go together");
    }
    // Also refuses --real-time together with --window when there is no script.
    if (options.realTime && options.script.empty()) {
        return Engine::MakeError("--real-time goes with --script");
    }
    // A frame count means a headless run, which cannot be combined with a window.
    if (options.window && options.frames >= 0) {
        return Engine::MakeError("--window does not go with --frames");
    }
    // A script in a window plays as a player would, on the wall clock.
    if (options.window && !options.script.empty()) options.realTime = true;
    return options;
}

// The defaults quoted in the text, such as 1920x1080, Menu and 2000, are typed by hand. They have
// to be changed together with the initialisers in ProgramOptions, and a new option or script step
// needs its own lines here.
std::string HelpText()
{
    // A raw string, so line breaks and indentation are printed as they stand and \n stays a
    // backslash and an n. A closing parenthesis directly followed by a double quote would end the
    // literal, so the text must not contain that pair.
    return R"(usage: casino [options]
Runs the lobby against the servers that the settings name, in real time, or headless by a
script, writing what a player would see to standard output.

options:
  --settings FILE     settings file (default: $CASINO_SETTINGS, else config/settings.json of
                      the source tree)
  --data-dir DIR      where preferences, the key file and downloaded games are kept
                      (default: $XDG_DATA_HOME/casino, else ~/.local/share/casino)
  --screen WxH        screen size in pixels (default 1920x1080)
  --resources DIR     built-in resources (default: resources/ of the source tree)
  --scene NAME        first scene (default Menu)
  --script FILE       run headless by the steps in FILE, then exit
  --frames N          run N frames of 1/60 s headless, then exit
  --network-wait MS   headless: how long a frame waits for running transfers before the
                      frame clock moves on without them (default 2000)
  --real-time         with --script: frames follow the wall clock, at most 60 a second, and
                      wait for no transfer, so the script meets the time-outs a player would
  --screenshots DIR   a PNG screenshot in DIR at every page or popup change
  --window            play in a window on the display (mouse and keys), in real time; with
                      --script the script plays in the window, on the wall clock, and the
                      window's mouse and keys still reach the game; sound plays as with --sound
  --sound             play the sound through the audio device (SDL's, so SDL_AUDIODRIVER
                      chooses it); headless with a script too, where each frame's sound is the
                      frame's stretch of time; without a device the program goes on silent
  --log-level LEVEL   the least a line of the log on standard error is: error, warning, info
                      or debug (default: error headless, info otherwise); warning adds
                      the reasons why a server cannot be reached, each once
  -h, --help          this text

script steps, one a line ("#" starts a comment; quote words with blanks, \n is a line break):
  tap PATH                    tap the widget at PATH ("Canvas/LoginPage(Clone)/Image_Panel/Button_1")
  wait-tap PATH [within S]    wait until the widget at PATH takes a tap (shown, interactable
                              and not covered, as by a popup), then tap it
  tap-text TEXT               tap the centre of the shown text TEXT ("Irrik Ozor", a game tile)
  type PATH TEXT              type TEXT into the input field at PATH
  key NAME                    press and release a key: return, escape, backspace, tab, space,
                              delete, up, down, left, right, or one letter or digit
  wait N [seconds|frames]     let N seconds (default) or N frames pass
  wait-text TEXT [within S]   wait until a shown text contains TEXT (S default 30 seconds)
  wait-popup NAME [within S]  wait until the popup NAME ("InfoPopup") is shown
  wait-page NAME [within S]   wait until the page NAME ("SceneLobbyPage") is shown
  wait-no-text TEXT [within S], wait-no-popup NAME [within S]
                              wait until it has gone
  wait-trace TEXT [within S]  wait until a trace line contains TEXT ("fish hears IObjectWon",
                              a catch of the fish game): a line written since the latest other
                              step began, after the line the wait-trace before found
  press X Y                   move the pointer to the screen point X Y (pixels from the bottom
                              left) and press the primary button there, as the mouse does
  hold X Y SECONDS            keep the button down at X Y (pressing it there when it is up)
                              while SECONDS pass
  release                     let the button go where the pointer is
  expect-text TEXT            a shown text contains TEXT
  expect-no-text TEXT         no shown text contains TEXT
  expect-text-at PATH TEXT    the text shown at PATH is exactly TEXT
  expect-popup NAME, expect-no-popup NAME, expect-page NAME, expect-no-page NAME
  say TEXT                    write TEXT to the trace
  screenshot FILE.png         draw the screen as it stands into FILE.png (into the
                              --screenshots folder when FILE is relative and one is given)
Time in a script is frame time: a wait of 30 seconds takes as long as the frames take, which
without --real-time is as long as the servers take to answer and the machine to draw.

trace lines: "[seconds] what", for page and popup changes (with the popup's texts), the
application state, sign-in, balances and jackpots, the games list, game loading, the game's
reports and requests (spins, wins), the fish game's shots, catches, wins, bonuses, bets and
weapon changes ("fish sends WeaponShoot {...}", "fish hears IObjectWon {...}"), the lobby's
notices to the game, logged errors and the script's steps.

exit status: 0 when every step held (or the run ended normally), 1 when a step failed or
the session could not start, 2 for a bad command line, settings file or script.
)";
}

} // namespace Casino
