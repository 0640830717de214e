#pragma once

#include "engine/app/Engine.h"
#include "engine/net/NetManager.h"
#include "engine/net/NetSettle.h"
#include "engine/net/SocketIo.h"
#include "engine/net/testing/NetTestAccess.h"

#include <gtest/gtest.h>

#include <string>

namespace Engine::Testing {

// Every frame of an engine waits, before it begins, until what is in flight on the network has
// ended (NetSettle): what was sent before a frame is answered in that frame, however loaded the
// machine is, so that no frame count depends on the scheduler. What a frame takes in is what
// had come when it began (NetTestAccess::MarkArrivals for answers, SocketTestAccess::MarkArrivals for
// Socket.IO messages): an answer to what the frame itself sends comes in the next one, however
// quickly the server gives it. A wait that runs out fails the test, naming what was in flight;
// the frames after it no longer wait.
class SettledFrames {
public:
    // Bounds one wait; only a fault comes near it.
    static constexpr int SETTLE_MILLISECONDS = 30'000;

    explicit SettledFrames(Runtime& engine) : _engine(engine), _settle(engine.Net(), &engine.Sockets())
    {
        engine.SetFrameGate([this] { Settle(); });
    }
    ~SettledFrames()
    {
        _engine.SetFrameGate({});
        NetTestAccess::StopMarkingArrivals(_engine.Net());
    }
    SettledFrames(const SettledFrames&) = delete;
    SettledFrames& operator=(const SettledFrames&) = delete;

    // A server side that holds transfers open on purpose or has more in flight (a stand-in).
    void AddSource(NetSettle::Source source) { _settle.AddSource(std::move(source)); }

    // Waits now (as every frame does before it begins).
    void Settle()
    {
        if (!_failed) {
            if (const std::string what = _settle.Wait(SETTLE_MILLISECONDS); !what.empty()) {
                _failed = true;
                ADD_FAILURE() << "still in flight after " << SETTLE_MILLISECONDS << " ms:\n" << what;
                NetTestAccess::StopMarkingArrivals(_engine.Net());
            } else {
                NetTestAccess::MarkArrivals(_engine.Net());
            }
        }
        SocketTestAccess::MarkArrivals(_engine.Sockets());
    }

private:
    Runtime& _engine;
    NetSettle _settle;
    bool _failed = false;
};

// Frames of `seconds` until `done` holds, at most `frames` of them; whether it came to hold.
template <class F>
bool RunUntil(Runtime& engine, F done, int frames, float seconds = 1.0f / 60.0f)
{
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        engine.Step(seconds);
    }
    return done();
}

} // namespace Engine::Testing
