#include "engine/app/Engine.h"
#include "engine/storage/Storage.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;

namespace {

class Probe : public ComponentBase<Probe> {
public:
    void Update() override { *log += "U"; }
    void LateUpdate() override { *log += "L"; }
    void OnApplicationFocus(bool focus) override { *log += focus ? "F+" : "F-"; }
    void OnApplicationPause(bool paused) override { *log += paused ? "P+" : "P-"; }
    std::string* log = nullptr;
};

} // namespace

TEST(Engine, FrameRunsItsStagesInTheDocumentedOrder)
{
    ::Engine::Runtime engine;
    std::string log;
    engine.AddHook(FrameStage::Tweens, [&] { log += "T"; });
    engine.AddHook(FrameStage::Transport, [&] { log += "N"; });
    engine.AddHook(FrameStage::Input, [&] { log += "I"; });
    engine.AddHook(FrameStage::Destroy, [&] { log += "D"; });
    engine.Scenes().CreateScene("Test").CreateRoot("O").AddComponent<Probe>().log = &log;
    engine.Step(0.1f);
    EXPECT_EQ(log, "IULTDN");
    EXPECT_EQ(engine.GetTime().FrameCount(), 1);
    EXPECT_FLOAT_EQ(engine.GetTime().DeltaTime(), 0.1f);
}

TEST(Engine, FocusAndPauseReachComponentsAndModulesAreFoundByType)
{
    ::Engine::Runtime engine;
    std::string log;
    Probe& probe = engine.Scenes().CreateScene("Test").CreateRoot("O").AddComponent<Probe>();
    probe.log = &log;
    engine.SetFocus(false);
    engine.SetPause(true);
    engine.SetPause(false);
    engine.SetFocus(true);
    EXPECT_EQ(log, "F-P+P-F+");
    EXPECT_EQ(probe.GetModule<Time>(), &engine.GetTime());
    EXPECT_EQ(probe.GetModule<::Engine::Runtime>(), &engine);
}

TEST(Engine, RegistersItsStorageAsAModule)
{
    ::Engine::Runtime engine;
    EXPECT_EQ(engine.Modules().Find<::Engine::Storage>(), &engine.GetStorage());
}

TEST(FramePacer, FramesBeginAPeriodApartAndALateOneIsNotMadeUpFor)
{
    // A period of 10 ms from 0: when each frame ends, and when the next one begins.
    const struct {
        double ends;
        double next;
    } frames[] = {
        {0.004, 0.010}, // quicker than its period: the rest is waited out
        {0.012, 0.020}, // its work began at 0.010: a period from there, not from its end
        {0.035, 0.035}, // past when the next was due: that one begins at once
        {0.036, 0.045}, // and the period runs on from it, with no burst to catch up
        {0.045, 0.055},
    };
    FramePacer pacer(0.010, 0.0);
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.ends);
        EXPECT_NEAR(pacer.Next(frame.ends), frame.next, 1e-12);
    }
}
