#pragma once

#include "engine/assets/Fwd.h"
#include "engine/audio/Fwd.h"
#include "engine/core/Clock.h"
#include "engine/core/Time.h"
#include "engine/input/Fwd.h"
#include "engine/net/Fwd.h"
#include "engine/physics/Fwd.h"
#include "engine/platform/Fwd.h"
#include "engine/render/Fwd.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/Fwd.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/templates/TemplateLoader.h"
#include "engine/tween/Fwd.h"
#include "engine/ui/Fwd.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

// The fixed order of one frame. Each module runs in its stage; within a stage, in the
// order the hooks were added.
enum class FrameStage {
    SceneOperations, // scene loads and unloads started on earlier frames complete
    Input,           // injected input becomes this frame's state, pointer dispatch
    Physics,         // rigid bodies step
    Update,          // Start for new components, then Update
    LateUpdate,
    Tweens,    // tweens and sequences advance; their callbacks run
    Audio,     // the mixer advances play positions
    Destroy,   // objects destroyed during the frame go
    Transport, // network work is pumped without blocking
    Count
};

// When the frames of a real-time loop begin (seconds on a monotonic clock): one period after
// another from the start, so that all of a frame's work, its drawing and showing too, falls in
// its period. A frame that ends after the next one was due lets that one begin at once, and the
// ones after keep the period from there: a late frame is not made up for by a burst.
class FramePacer {
public:
    FramePacer(double periodSeconds, double start) : _period(periodSeconds), _next(start) {}
    // When the next frame begins, the one before having ended at `now`.
    double Next(double now)
    {
        _next = std::max(_next + _period, now);
        return _next;
    }

private:
    double _period;
    double _next;
};

// Owns the engine's modules and runs frames. Tests call Step; the program runs RunRealtime.
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Time& GetTime() { return _time; }
    SceneManager& Scenes() { return _scenes; }
    const SceneManager& Scenes() const { return _scenes; }
    ComponentRegistry& Components() { return _components; }
    const TemplateLoader& Templates() const { return _templates; }
    ModuleRegistry& Modules() { return _scenes.Modules(); }
    NetManager& Net() { return *_net; }
    // Socket.IO connections; their notices arrive in the Transport stage.
    SocketIo& Sockets() { return *_sockets; }
    // The built-in resources (resources/ beside the program).
    Resources& GetResources() { return *_resources; }
    // Asset bundles by URL and version hash, cached under <data directory>/bundlecache.
    AssetBundleLoader& Bundles() { return *_bundles; }

    AudioMixer& Audio() { return *_audio; }
    PhysicsWorld& Physics() { return *_physics; }
    Platform& GetPlatform() { return *_platform; }
    PushNotifications& Push() { return *_push; }
    // Preferences, the key store and the persistent data directory (opened on first use).
    Storage& GetStorage() { return *_storage; }
    TweenManager& Tweens() { return *_tweens; }
    Input& GetInput() { return *_input; }
    RenderSystem& Render() { return *_render; }
    UiSystem& Ui() { return *_ui; }

    IWallClock& WallClock() { return *_wallClock; }
    void SetWallClock(std::unique_ptr<IWallClock> clock) { _wallClock = std::move(clock); }
    IRandom& Random() { return *_random; }
    void SetRandom(std::unique_ptr<IRandom> random) { _random = std::move(random); }

    // Adds work to a stage of every frame.
    void AddHook(FrameStage stage, std::function<void()> hook);

    // Runs at the start of every Step, before the frame's time moves (a test waits there for
    // what is in flight on the network); none by default.
    void SetFrameGate(std::function<void()> gate) { _frameGate = std::move(gate); }

    // One frame that took `seconds` of real time.
    void Step(float seconds);
    // Steps `frames` frames of `seconds` each.
    void StepFrames(int frames, float seconds = 1.0f / 60.0f);

    // Application focus and pause, as the platform reports them. Each change reaches every
    // active component (OnApplicationFocus / OnApplicationPause) at once.
    void SetFocus(bool hasFocus);
    void SetPause(bool paused);

    // The longest frame a real-time loop steps: a longer stall (a debugger, a suspended
    // process) is not replayed as one huge frame.
    static constexpr float MAX_FRAME_SECONDS = 0.25f;

    // Runs frames against the system clock until `keepRunning` returns false, at most
    // `framesPerSecond` (a FramePacer's periods, `keepRunning` inside them: a window shows the
    // frame there), sleeping out the rest of each period.
    void RunRealtime(const std::function<bool()>& keepRunning, int framesPerSecond = 60);

private:
    Time _time;
    // Modules that components register with are declared before the scenes, so that they
    // outlive every component.
    std::unique_ptr<TweenManager> _tweens;
    std::unique_ptr<AudioMixer> _audio;
    std::unique_ptr<PhysicsWorld> _physics;
    std::unique_ptr<Platform> _platform;
    std::unique_ptr<PushNotifications> _push;
    std::unique_ptr<NetManager> _net;
    std::unique_ptr<SocketIo> _sockets;
    std::unique_ptr<Storage> _storage;
    std::unique_ptr<Input> _input;
    std::unique_ptr<RenderSystem> _render;
    std::unique_ptr<UiSystem> _ui;
    SceneManager _scenes;
    ComponentRegistry _components;
    TemplateLoader _templates{_components};
    std::unique_ptr<Resources> _resources;
    std::unique_ptr<AssetBundleLoader> _bundles;
    std::unique_ptr<IWallClock> _wallClock;
    std::unique_ptr<IRandom> _random;
    std::array<std::vector<std::function<void()>>, static_cast<std::size_t>(FrameStage::Count)> _hooks;
    std::function<void()> _frameGate;
};

} // namespace Engine
