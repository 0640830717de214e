#pragma once

#include "app/Script.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Casino {

class Session;

// Plays script steps on a headless session, frame by frame, writing each step to the
// session's trace. Stops at the first step that fails (a tap that reaches nothing, a wait
// that runs out, an expectation that does not hold) and answers why.
class ScriptRunner {
public:
    explicit ScriptRunner(Session& session) : _session(session) {}

    Engine::Result<void> Run(const std::vector<ScriptStep>& steps);
    Engine::Result<void> RunStep(const ScriptStep& step);

    // Whether a shown text (markup removed, or as written) contains `text`.
    bool TextShown(const std::string& text) const;
    // Whether the view named `name` (without "(Clone)") is shown on a popup canvas, or for
    // pages on the page canvas.
    bool ViewShown(const std::string& name, bool page) const;

private:
    // Runs `frames` frames.
    void Frames(int frames);
    // Runs frames until `seconds` of frame time have passed.
    void RunFor(double seconds);
    // Runs frames until `condition` holds, for at most `seconds` of frame time.
    template <class Condition>
    bool WaitUntil(double seconds, Condition condition);

    Session& _session;
    // Where the next wait-trace step starts to read the trace: the start of the latest other
    // step, or just after the line the previous wait-trace found.
    std::uint64_t _traceCursor = 0;
};

} // namespace Casino
