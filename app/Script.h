#pragma once

#include "engine/core/Result.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Casino {

// One step of a session script. The text form is one step per line:
//   tap PATH                   a tap on the widget at PATH below the scene root
//   wait-tap PATH [within S]   waits until the widget at PATH takes a tap (shown, interactable
//                              and not covered, as by a popup), then taps it; a wait-trace
//                              after it reads the trace from the tap on
//   tap-text TEXT              a tap at the centre of the shown text TEXT (a game tile's name)
//   type PATH TEXT             types TEXT into the input field at PATH
//   key NAME                   presses and releases a key (return, escape, backspace, tab,
//                              space, delete, up, down, left, right, or one letter or digit)
//   wait N [seconds|frames]    lets N seconds (default) or N frames of 1/60 s pass
//   wait-text TEXT [within S]  waits until a shown text contains TEXT
//   wait-popup NAME [within S] waits until the popup NAME ("InfoPopup") is shown
//   wait-page NAME [within S]  waits until the page NAME ("SceneLobbyPage") is shown
//   wait-no-text TEXT [within S], wait-no-popup NAME [within S]: until it has gone
//   wait-trace TEXT [within S] waits until a trace line contains TEXT: one written since the
//                              latest other step began, after the line the previous wait-trace
//                              found (so that wait-traces in a row read the trace in order)
//   press X Y                  moves the pointer to the screen point (pixels from the bottom
//                              left) and presses the primary button there, as the mouse does
//   hold X Y SECONDS           keeps the button down at the point (pressing it there first
//                              when it is up) while SECONDS pass
//   release                    lets the button go where the pointer is
//   expect-text TEXT           a shown text contains TEXT now
//   expect-no-text TEXT        no shown text contains TEXT now
//   expect-text-at PATH TEXT   the text shown at PATH is TEXT
//   expect-popup NAME, expect-no-popup NAME, expect-page NAME, expect-no-page NAME
//   say TEXT                   writes TEXT to the trace
//   screenshot FILE.png        draws the screen as it stands into FILE.png (a relative
//                              FILE into the session's screenshot folder when it has one)
// Words are separated by blanks; a word in double quotes may hold blanks, and in it a
// backslash before n, a quote or a backslash stands for a line break, a quote or a backslash.
// "#" starts a comment line. Waits default to 30 seconds.
enum class StepKind {
    Tap,
    TapText,
    Type,
    Key,
    Wait,
    WaitText,
    WaitPopup,
    WaitPage,
    WaitNoText,
    WaitNoPopup,
    ExpectText,
    ExpectNoText,
    ExpectTextAt,
    ExpectPopup,
    ExpectNoPopup,
    ExpectPage,
    ExpectNoPage,
    Say,
    Screenshot,
    WaitTrace,
    Press,
    Hold,
    Release,
    WaitTap,
};

struct ScriptStep {
    StepKind kind = StepKind::Wait;
    int line = 0;
    std::string path;   // Tap, WaitTap, Type, ExpectTextAt, Screenshot
    std::string text;   // the text, popup or page name
    int key = 0;        // Key: the key code
    // Wait: how long; the wait-until steps: the limit.
    double seconds = 0.0;
    int frames = 0;     // Wait counted in frames (seconds is 0 then)
    float x = 0.0f, y = 0.0f; // Press, Hold: the screen point
};

inline constexpr double DEFAULT_WAIT_LIMIT = 30.0;

// What a script may hold: a longer text, or more steps, is refused before its steps are read.
inline constexpr std::size_t MAX_SCRIPT_BYTES = 4 * 1024 * 1024;
inline constexpr std::size_t MAX_SCRIPT_STEPS = 100'000;

// Reads a script. `origin` names it in error messages ("demo.script:4: ...").
Engine::Result<std::vector<ScriptStep>> ParseScript(std::string_view text, std::string_view origin);

// The step as a script line would write it, for the trace and for failure messages.
std::string Describe(const ScriptStep& step);

} // namespace Casino
