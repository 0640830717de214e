/*
 * Builds the engine's modules, connects them to each other and drives them frame by frame. The
 * constructor publishes modules in the scenes' registry, where components look them up, and puts
 * the recurring work into one list of hooks per stage. Step moves the shared time forward once and
 * then walks those lists in stage order. RunRealtime feeds Step with measured durations, while
 * focus and pause changes bypass the stages and go straight to the scenes.
 */
#include "engine/app/Engine.h"

#include "engine/anim/Animator.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/net/NetManager.h"
#include "engine/net/SocketIo.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PushNotifications.h"
#include "engine/storage/Storage.h"
#include "engine/render/RenderSystem.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"

#include <chrono>
#include <thread>

namespace Engine {

// Members are initialised in the order the header declares them. Input, RenderSystem and UiSystem
// therefore receive _scenes before it is constructed and may only keep its address. Random() has
// nothing to return until the last initialiser has run, so SocketIo gets a lambda that asks on
// use, which also follows a later SetRandom.
Runtime::Runtime()
    : _tweens(std::make_unique<TweenManager>(_time)), _audio(std::make_unique<AudioMixer>()),
      _physics(std::make_unique<PhysicsWorld>()), _platform(std::make_unique<Platform>()),
      _push(std::make_unique<PushNotifications>()), _net(std::make_unique<NetManager>()),
      _sockets(std::make_unique<SocketIo>(*_net, _time, [this]() -> IRandom& { return Random(); })),
      _storage(std::make_unique<Storage>()), _input(std::make_unique<Input>(&_scenes)),
      _render(std::make_unique<RenderSystem>(&_scenes)), _ui(std::make_unique<UiSystem>(_scenes, *_input, *_render)),
      _resources(std::make_unique<Resources>(Resources::DefaultRoot(), _templates)),
      _bundles(std::make_unique<AssetBundleLoader>(*_net, _templates,
                                                   [this] { return _storage->DataDirectory() / "bundlecache"; })),
      _wallClock(std::make_unique<SystemWallClock>()), _random(std::make_unique<SeededRandom>())
{
    Modules().Set<Time>(&_time);
    _net->SetClock(&_time);
    Modules().Set<Runtime>(this);
    Modules().Set<ComponentRegistry>(&_components);
    Modules().Set<const TemplateLoader>(&_templates);
    Modules().Set<AudioMixer>(_audio.get());
    Modules().Set<PhysicsWorld>(_physics.get());
    Modules().Set<Platform>(_platform.get());
    Modules().Set<PushNotifications>(_push.get());
    Modules().Set<NetManager>(_net.get());
    Modules().Set<SocketIo>(_sockets.get());
    Modules().Set<Storage>(_storage.get());
    Modules().Set<Input>(_input.get());
    Modules().Set<RenderSystem>(_render.get());
    Modules().Set<UiSystem>(_ui.get());
    // Asks the platform on each call instead of copying the size once, so a changed screen size is
    // picked up.
    _render->SetScreenSizeSource([this] {
        const Screen& screen = _platform->GetScreen();
        return Vector2{static_cast<float>(screen.Width()), static_cast<float>(screen.Height())};
    });
    _input->SetScreenToWorld([this](Vector2 screen) { return _render->ScreenToWorld(screen); });
    Modules().Set<Resources>(_resources.get());
    // A sprite name that nothing else knows may be a picture of the built-in resources, by its path
    // ("Images/FortuneWheel/wheel_disc"): the lobby's templates name theirs so. Added first, this
    // source is asked after every bundle's.
    _render->AddSpriteSource([this](std::string_view name) { return _resources->FindSprite(name); });
    Modules().Set<AssetBundleLoader>(_bundles.get());
    _platform->SetHost({[this](bool focus) { SetFocus(focus); }, [this](bool paused) { SetPause(paused); }});

    RegisterAnimComponents(_components);
    RegisterAudioComponents(_components);
    RegisterPhysicsComponents(_components);
    Modules().Set<TweenManager>(_tweens.get());
    _tweens->SetRandomSource([this]() -> IRandom& { return Random(); });
    RegisterRenderComponents(_components);
    RegisterSkeletonComponents(_components);
    RegisterUiComponents(_components);

    // The stage decides when a hook runs, not its place in this list: Tweens hooks run before
    // Audio ones although they are added later. Order matters only between hooks of one stage, as
    // with the two Input hooks, where the UI processes input that has already been applied.
    AddHook(FrameStage::SceneOperations, [this] { _scenes.ProcessSceneOperations(); });
    AddHook(FrameStage::Input, [this] { _input->Apply(); });
    AddHook(FrameStage::Input, [this] { _ui->Process(); });
    AddHook(FrameStage::Physics, [this] { _physics->Advance(_time.DeltaTime()); });
    AddHook(FrameStage::Update, [this] { _scenes.RunUpdate(); });
    AddHook(FrameStage::LateUpdate, [this] { _scenes.RunLateUpdate(); });
    // The keys show the states the frame's updates left them in.
    AddHook(FrameStage::LateUpdate, [this] { _ui->RefreshSelectables(); });
    AddHook(FrameStage::Audio, [this] { _audio->Advance(_time.UnscaledDeltaTime()); });
    AddHook(FrameStage::Tweens, [this] { _tweens->Update(); });
    AddHook(FrameStage::Destroy, [this] { _scenes.RunDestroyed(); });
    AddHook(FrameStage::Transport, [this] { _push->Pump(); });
    AddHook(FrameStage::Transport, [this] { _net->Pump(); });
    // After the transfers, so that polling answers of this frame are read in it.
    AddHook(FrameStage::Transport, [this] { _sockets->Pump(); });
    // Last: what was shown or resized during the frame is drawn fitted to the screen.
    AddHook(FrameStage::Transport, [this] { _ui->UpdateCanvases(); });
}

// Defaulted here and not in the header, because destroying the unique_ptr members needs the
// complete module types, which the header only forward-declares.
Runtime::~Runtime() = default;

// Hooks cannot be removed, so whatever one captures must stay valid for as long as frames are
// stepped. Count is not a stage: it would index one past the end of the array.
void Runtime::AddHook(FrameStage stage, std::function<void()> hook)
{
    _hooks[static_cast<std::size_t>(stage)].push_back(std::move(hook));
}

void Runtime::Step(float seconds)
{
    if (_frameGate) {
        _frameGate();
    }
    // Time moves after the gate and before the first stage, so the hooks already see this frame's
    // delta.
    _time.Advance(seconds);
    // A hook added from a running hook to a later stage still runs in this frame; one added to an
    // earlier stage waits for the next Step.
    for (auto& stage : _hooks) {
        for (std::size_t i = 0; i < stage.size(); ++i) {
            stage[i]();
        }
    }
}

void Runtime::StepFrames(int frames, float seconds)
{
    for (int i = 0; i < frames; ++i) {
        Step(seconds);
    }
}

void Runtime::SetFocus(bool hasFocus) { _scenes.BroadcastFocus(hasFocus); }

void Runtime::SetPause(bool paused) { _scenes.BroadcastPause(paused); }

void Runtime::RunRealtime(const std::function<bool()>& keepRunning, int framesPerSecond)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto since = [start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    // A rate of zero or less falls back to 60, which also keeps the division defined.
    FramePacer pacer(1.0 / (framesPerSecond > 0 ? framesPerSecond : 60), 0.0);
    double last = 0.0;
    while (keepRunning()) {
        const double now = since();
        // The step covers the time between the starts of two frames, so the first one is close to
        // zero. After a stall of 3 s the frame steps 0.25 s, and since last becomes now, the other
        // 2.75 s are dropped and not carried over.
        Step(static_cast<float>(std::min(now - last, static_cast<double>(MAX_FRAME_SECONDS))));
        last = now;
        // The pacer is given the time at which the frame's work ended. At 60 frames per second, a
        // first frame ending at 0.010 s sleeps until about 0.0167 s; one ending at 0.050 s gets
        // 0.050 back, a moment already past, so the sleep returns at once.
        std::this_thread::sleep_until(
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(pacer.Next(since()))));
    }
}

} // namespace Engine
