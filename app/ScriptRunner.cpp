/*
 * Plays script steps against a Session by advancing its frames and turns each step's outcome into
 * a Result. Run goes through the list and ends at the first failure; RunStep echoes a step to the
 * trace and carries it out by its kind. Waiting steps go through WaitUntil, which counts the
 * session's frame time rather than real time, while expecting steps judge the present state
 * without running a frame. The trace cursor is the state carried from step to step: it decides
 * which lines a wait-trace may still match.
 */
#include "app/ScriptRunner.h"

#include "app/Session.h"
#include "app/SessionTrace.h"
#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/net/SocketIo.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiSystem.h"

#include <filesystem>

namespace Casino {

namespace {

// A hair below the end is the end (1.0 / (1/60) may not be exactly 60 frames).
constexpr double END_TOLERANCE = 1e-6 * Session::FRAME_SECONDS;
// While a headless wait-trace runs, each frame waits this long at most for a socket message.
constexpr int SOCKET_WAIT_MS = 5;

} // namespace

void ScriptRunner::Frames(int frames)
{
    for (int i = 0; i < frames; ++i) _session.Frame();
}

// Durations round up to whole frames: with frames of 1/60 s, 0.02 s takes two. Zero or less runs
// none.
void ScriptRunner::RunFor(double seconds)
{
    const double end = _session.Seconds() + seconds;
    while (_session.Seconds() < end - END_TOLERANCE) _session.Frame();
}

template <class Condition>
bool ScriptRunner::WaitUntil(double seconds, Condition condition)
{
    const double end = _session.Seconds() + seconds;
    // The condition is tested before the first frame and once more after the last. So one that
    // already holds costs no frame, and a limit of zero still gets one test. It runs once per
    // round, which lets callers put an action in it, as WaitTap does with its click.
    for (;;) {
        if (condition()) return true;
        if (_session.Seconds() >= end - END_TOLERANCE) return false;
        _session.Frame();
    }
}

bool ScriptRunner::TextShown(const std::string& text) const
{
    for (const Engine::Text* shown : _session.GetEngine().Scenes().FindObjectsOfType<Engine::Text>(false)) {
        if (!shown->IsActiveAndEnabled()) continue;
        // A part of the text is enough here, and being covered or off the screen does not matter;
        // TapText is stricter on both.
        if (shown->VisibleText().find(text) != std::string::npos || shown->text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool ScriptRunner::ViewShown(const std::string& name, bool page) const
{
    const char* const pageCanvases[] = {"Canvas"};
    const char* const popupCanvases[] = {"CanvasPopupsFront", "CanvasPopupsBack"};
    // A generic lambda, since the two arrays differ in length and so in type.
    auto search = [&](const auto& canvases) {
        for (const char* canvasName : canvases) {
            Engine::SceneObject* canvas = _session.GetEngine().Scenes().FindObject(canvasName);
            if (!canvas) continue;
            // Only direct children of the canvas count as views; a match deeper down is not found.
            for (std::size_t i = 0; i < canvas->ChildCount(); ++i) {
                const Engine::SceneObject& view = *canvas->Child(i);
                if (view.ActiveInHierarchy() && ViewName(view.Name()) == name) return true;
            }
        }
        return false;
    };
    return page ? search(pageCanvases) : search(popupCanvases);
}

Engine::Result<void> ScriptRunner::Run(const std::vector<ScriptStep>& steps)
{
    // The destructor runs on each way out of Run, failures included, so a screenshot still waiting
    // for its delay is taken before the caller goes on. After a failed step it therefore follows
    // the FAILED line in the trace.
    struct Flush {
        Session& session;
        ~Flush() { session.FlushScreenshots(); }
    } flush{_session};
    for (const ScriptStep& step : steps) {
        if (auto done = RunStep(step); !done) {
            const std::string message = "line " + std::to_string(step.line) + ": " + Describe(step) + ": " + done.ErrorMessage();
            _session.Trace().Write("FAILED " + message);
            return Engine::MakeError(message);
        }
    }
    return {};
}

Engine::Result<void> ScriptRunner::RunStep(const ScriptStep& step)
{
    Engine::Runtime& engine = _session.GetEngine();
    SessionTrace& trace = _session.Trace();
    // Answered before the cursor moves, so a Say between a tap and its wait-trace does not hide
    // the lines the tap caused.
    if (step.kind == StepKind::Say) {
        trace.Write(step.text);
        return {};
    }
    // Taken before the step is echoed or run, so that what the step causes lies after the cursor.
    // A WaitTrace keeps the cursor, which lets several in a row read on from one another.
    if (step.kind != StepKind::WaitTrace) _traceCursor = trace.LineCount();
    trace.Write("> " + Describe(step));
    switch (step.kind) {
    case StepKind::Tap:
        if (auto clicked = engine.Ui().Click(step.path); !clicked) return clicked.GetError();
        Frames(1);
        return {};
    case StepKind::WaitTap: {
        // A tap that the widget would not take does nothing: it is tried again each frame. A
        // wait-trace after it reads the trace from the tap on.
        Engine::Result<void> tapped = Engine::MakeError("no frame ran");
        // The cursor moves up at each attempt, just before the click: lines written while waiting
        // drop out, those the click itself writes stay in. The condition runs at least once, so
        // the error returned is that of the last click.
        if (!WaitUntil(step.seconds, [&] {
                _traceCursor = trace.LineCount();
                return (tapped = engine.Ui().Click(step.path)).Ok();
            })) {
            return tapped.GetError();
        }
        Frames(1);
        return {};
    }
    case StepKind::TapText: {
        // The text as the player sees it: on the screen and not covered, as a finger finds it.
        engine.Ui().UpdateCanvases();
        bool found = false;
        for (const Engine::Text* shown : engine.Scenes().FindObjectsOfType<Engine::Text>(false)) {
            // The whole text must match, as displayed or as written: "Play" does not find "Play
            // now".
            if (!shown->IsActiveAndEnabled() || (shown->VisibleText() != step.text && shown->text != step.text)) continue;
            found = true;
            const auto* rect = shown->GetSceneObject().GetComponent<Engine::RectTransform>();
            // A match that cannot be reached is passed over, as a later text with the same words
            // may be reachable. `found` keeps the two failures apart.
            if (!rect || engine.Ui().RaycastAll(rect->WorldCenter()).empty()) continue;
            engine.Ui().Tap(rect->WorldCenter());
            Frames(1);
            return {};
        }
        return Engine::MakeError(found ? "the text is off the screen or covered" : "no shown text is exactly that");
    }
    case StepKind::Type:
        if (auto typed = engine.Ui().TypeText(step.path, step.text); !typed) return typed.GetError();
        Frames(1);
        return {};
    case StepKind::Key:
        // Down and up each get a frame of their own, so code that reads the keys once a frame sees
        // both.
        engine.GetInput().InjectKey(step.key, true);
        Frames(1);
        engine.GetInput().InjectKey(step.key, false);
        Frames(1);
        return {};
    case StepKind::Wait:
        // A positive frame count wins over the seconds.
        if (step.frames > 0) {
            Frames(step.frames);
        } else {
            RunFor(step.seconds);
        }
        return {};
    case StepKind::WaitText:
        if (WaitUntil(step.seconds, [&] { return TextShown(step.text); })) return {};
        return Engine::MakeError("the text did not appear");
    case StepKind::WaitPopup:
        if (WaitUntil(step.seconds, [&] { return ViewShown(step.text, false); })) return {};
        return Engine::MakeError("the popup did not appear");
    case StepKind::WaitPage:
        if (WaitUntil(step.seconds, [&] { return ViewShown(step.text, true); })) return {};
        return Engine::MakeError("the page did not appear");
    case StepKind::WaitNoText:
        // Passes at once when the text is not there to begin with.
        if (WaitUntil(step.seconds, [&] { return !TextShown(step.text); })) return {};
        return Engine::MakeError("the text did not go");
    case StepKind::WaitNoPopup:
        if (WaitUntil(step.seconds, [&] { return !ViewShown(step.text, false); })) return {};
        return Engine::MakeError("the popup did not go");
    case StepKind::ExpectText:
        if (TextShown(step.text)) return {};
        return Engine::MakeError("the text is not shown");
    case StepKind::ExpectNoText:
        if (!TextShown(step.text)) return {};
        return Engine::MakeError("the text is shown");
    case StepKind::ExpectTextAt: {
        auto shown = engine.Ui().ReadText(step.path);
        if (!shown) return shown.GetError();
        // The whole text is compared, and on a mismatch the error quotes what is shown.
        if (shown.Value() == step.text) return {};
        return Engine::MakeError("it shows \"" + shown.Value() + "\"");
    }
    case StepKind::ExpectPopup:
        if (ViewShown(step.text, false)) return {};
        return Engine::MakeError("the popup is not shown");
    case StepKind::ExpectNoPopup:
        if (!ViewShown(step.text, false)) return {};
        return Engine::MakeError("the popup is shown");
    case StepKind::ExpectPage:
        if (ViewShown(step.text, true)) return {};
        return Engine::MakeError("the page is not shown");
    case StepKind::ExpectNoPage:
        if (!ViewShown(step.text, true)) return {};
        return Engine::MakeError("the page is shown");
    case StepKind::WaitTrace: {
        // The fish server keeps its own time: frames wait a little for its messages.
        std::optional<std::uint64_t> found;
        const bool seen = WaitUntil(step.seconds, [&] {
            found = trace.FindLine(_traceCursor, step.text);
            // Stepped frames can run far faster than real time, and the limit would be used up
            // before a message could arrive. With up to 5 ms each, a 10 s limit (600 frames) gives
            // the server about 3 s of real time. Real-time sessions are already paced by their
            // frame clock.
            if (!found && !_session.Options().realTime) engine.Sockets().WaitForActivity(SOCKET_WAIT_MS);
            return found.has_value();
        });
        if (!seen) return Engine::MakeError("no such line was written");
        // One past the match, so waiting twice for the same text needs two such lines.
        _traceCursor = *found + 1;
        return {};
    }
    case StepKind::Press: {
        // As the mouse: it comes to the point, then its button goes down there.
        Engine::Input& input = engine.GetInput();
        if (input.GetMouseButton(0)) return Engine::MakeError("the button is already down; release it first");
        input.InjectPointerPosition({step.x, step.y});
        // This frame lets the pointer arrive before the button goes down.
        Frames(1);
        input.InjectMouseButton(0, true);
        Frames(1);
        return {};
    }
    case StepKind::Hold: {
        Engine::Input& input = engine.GetInput();
        input.InjectPointerPosition({step.x, step.y});
        Frames(1);
        // With the button already down, by a Press or an earlier Hold, only the pointer has moved,
        // which makes a drag. The button stays down afterwards until a Release.
        if (!input.GetMouseButton(0)) {
            input.InjectMouseButton(0, true);
            Frames(1);
        }
        RunFor(step.seconds);
        return {};
    }
    case StepKind::Release: {
        Engine::Input& input = engine.GetInput();
        if (!input.GetMouseButton(0)) return Engine::MakeError("the button is not down");
        // The pointer is not moved, so the button comes up wherever the last Press or Hold left
        // it.
        input.InjectMouseButton(0, false);
        Frames(1);
        return {};
    }
    case StepKind::Screenshot: {
        // A relative file goes with the session's other screenshots when it has a folder.
        std::filesystem::path file = step.path;
        const std::string& folder = _session.Options().screenshotDirectory;
        // With the folder "shots", "a.png" becomes "shots/a.png"; an absolute path is kept as it
        // is.
        if (file.is_relative() && !folder.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            file = std::filesystem::path(folder) / file;
        }
        if (auto shot = _session.Screenshot(file.string()); !shot) return shot.GetError();
        trace.Write("screenshot " + file.string());
        return {};
    }
    case StepKind::Say: break;
    }
    return {};
}

} // namespace Casino
