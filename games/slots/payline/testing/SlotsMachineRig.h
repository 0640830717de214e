#pragma once

#include "bridge/testing/FakeGameHost.h"
#include "engine/app/Engine.h"
#include "engine/render/Renderers.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "games/slots/payline/SlotsMachineController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Rigs for the payline framework's tests and benchmarks: the machine, the HUD and the popups
// on a playing field built in code. No test framework here, so that benchmarks can use them.
namespace SlotsMachineTesting {

using namespace Tarvolim::Shell;
using namespace Tarvolim::Slots;
using namespace Tarvolim::Ondrith::Common;

// A rig that cannot be set up stops the program with the reason: nothing checked or measured
// on it would mean anything.
[[noreturn]] inline void RigSetupFailed(const std::string& reason)
{
    std::fprintf(stderr, "slot rig set-up failed: %s\n", reason.c_str());
    std::abort();
}

// Every HUD call by name, in order; each is also passed on to `forward` when one is set.
class RecordingHud : public ISlotMachineHud {
public:
    void ResetWinAmount() override { Record("ResetWinAmount", [](auto& h) { h.ResetWinAmount(); }); }
    void SetGeneralButtonsInteractablity(bool b) override
    {
        Record(fmt::format("General({})", b), [b](auto& h) { h.SetGeneralButtonsInteractablity(b); });
    }
    void SetSpinButtonsInteractability(bool s, bool t) override
    {
        Record(fmt::format("SpinButtons({},{})", s, t), [s, t](auto& h) { h.SetSpinButtonsInteractability(s, t); });
    }
    void SetAllButtonsInteractablity(bool b) override
    {
        Record(fmt::format("All({})", b), [b](auto& h) { h.SetAllButtonsInteractablity(b); });
    }
    void StopAutospins() override { Record("StopAutospins", [](auto& h) { h.StopAutospins(); }); }
    void SetAutospinInteractability() override { Record("Autospin()", [](auto& h) { h.SetAutospinInteractability(); }); }
    void SetAutospinInteractability(bool b) override
    {
        Record(fmt::format("Autospin({})", b), [b](auto& h) { h.SetAutospinInteractability(b); });
    }
    void ChangeSpinButtonsState(bool b) override
    {
        Record(fmt::format("SpinState({})", b), [b](auto& h) { h.ChangeSpinButtonsState(b); });
    }
    void StartCountersManually() override { Record("StartCounters", [](auto& h) { h.StartCountersManually(); }); }
    void SetAfterFreeSpinsState() override { Record("AfterFreeSpins", [](auto& h) { h.SetAfterFreeSpinsState(); }); }
    void ShowWinnerPopup() override { Record("WinnerPopup", [](auto& h) { h.ShowWinnerPopup(); }); }
    void ShowBonusWinPopup(int s, int m) override
    {
        Record(fmt::format("BonusWinPopup({},{})", s, m), [s, m](auto& h) { h.ShowBonusWinPopup(s, m); });
    }
    void ShowWinPopup(WinPopupType type, int amount) override
    {
        Record(fmt::format("WinPopup({},{})", static_cast<int>(type), amount),
               [type, amount](auto& h) { h.ShowWinPopup(type, amount); });
    }
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
    std::vector<std::string> calls;
    ISlotMachineHud* forward = nullptr;

private:
    template <class F>
    void Record(std::string call, F pass)
    {
        calls.push_back(std::move(call));
        if (forward) pass(*forward);
    }
};

// Every sound request: "+Name" for a start, "-Name" for a stop.
class RecordingSound : public ISlotMachineSound {
public:
    void PlaySound(std::string_view sound, const MachineSoundParameters& p) override
    {
        played.push_back("+" + std::string(sound));
        parameters.push_back(p);
    }
    void StopSound(std::string_view sound) override { played.push_back("-" + std::string(sound)); }
    void PlaySubSoundUnlessPlaying(std::string_view sound, std::string_view subName) override
    {
        played.push_back("+" + std::string(sound) + std::string(subName));
        parameters.push_back({});
    }
    std::vector<std::string> Starts() const
    {
        std::vector<std::string> out;
        for (const auto& s : played) {
            if (s[0] == '+') out.push_back(s.substr(1));
        }
        return out;
    }
    std::vector<std::string> played;
    std::vector<MachineSoundParameters> parameters;
};

inline std::vector<int> PlainStrip() { return {0, 1, 2, 3, 4, 5, 6, 7}; }

// A slot machine on a playing field built in code, with a recording HUD, sound and bet.
struct MachineRig {
    static constexpr float FRAME = 1.0f / 60.0f;

    // Empty strips leave the reels to whoever sends them; empty levels leave the bets. Every
    // win-frame animation has the frames `winFrames`, named after their folder, in this order.
    explicit MachineRig(std::vector<std::vector<int>> strips = std::vector<std::vector<int>>(5, PlainStrip()),
                        std::vector<int> betLevels = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100},
                        PaylineDef def = FamilyBDefaults(), std::vector<std::string> winFrames = {"0", "1", "2"})
    {
        engine.SetRandom(std::make_unique<Engine::SeededRandom>(7));
        host.answers[DataType::ConnectStatus] = Payload{true};
        host.answers[DataType::JackpotStatusData] = Payload{false, 0.0};
        BuildField();
        BuildTemplates();
        SlotsMachineContext context;
        context.engine = &engine;
        context.slotMachine = field;
        context.frontCanvas = frontCanvas;
        context.def = std::move(def);
        if (context.def.identity.gameName.empty()) context.def.identity.gameName = "TestSlot";
        context.money = &money;
        context.hud = &hud;
        context.sound = &sound;
        context.bet = [this](double amount, std::function<void(bool)> callback) {
            betAmounts.push_back(amount);
            betStates.push_back(machine->CurrentBetState());
            betCallbacks.push_back(callback);
            if (forwardBet) forwardBet(amount, std::move(callback));
        };
        context.assets.spritesByPath = [winFrames = std::move(winFrames)](std::string_view path) {
            std::vector<Engine::SpritePtr> frames;
            for (const std::string& name : winFrames)
                frames.push_back(std::make_shared<Engine::Sprite>(fmt::format("{}{}", path, name)));
            return frames;
        };
        context.assets.templateByPath = [this](std::string_view path) -> const Engine::SceneObject* {
            if (path == "prefabs/gameplay/item_slot") return itemTemplate.get();
            if (path == "prefabs/gameplay/framewinner") return frameTemplate.get();
            if (path == "prefabs/ui/shellview") return shellTemplate.get();
            return nullptr;
        };
        machine = std::make_unique<SlotsMachineController>(std::move(context));
        engine.AddHook(Engine::FrameStage::Update, [this] {
            if (machine) machine->Update();
        });
        player.SetUserData(Player{1000.0, 0.0});
        if (!strips.empty()) machine->SetSlotMachineMatrix(strips);
        if (!betLevels.empty()) machine->SetBets(betLevels);
    }

    void BuildField()
    {
        Engine::Scene& scene = engine.Scenes().CreateScene("Game");
        // The bonus pages' canvas; a test adds the pages it opens.
        frontCanvas = &scene.CreateRoot("Canvas_Front");
        field = &scene.CreateRoot("SlotMachine_Screen_NEW");
        for (int i = 0; i < 5; ++i) {
            Engine::SceneObject& column = field->CreateChild(fmt::format("SlotsColumn_{}", i));
            column.GetTransform().SetLocalPosition({static_cast<float>(i) * 2.0f, 0.0f, 0.0f});
            column.CreateChild("Slots");
            column.CreateChild("shadow");
            column.CreateChild("FireBorder");
        }
        Engine::SceneObject& lines = field->CreateChild("Lines");
        for (int i = 0; i < 20; ++i) {
            auto& renderer = lines.CreateChild(fmt::format("Lines_{}", i)).AddComponent<Engine::LineRenderer>();
            renderer.endColor = Engine::Color{0.1f * static_cast<float>(i % 10), 0.5f, 0.25f, 1.0f};
        }
        Engine::SceneObject& dotsRoot = lines.CreateChild("Dots");
        for (int n = 1; n <= 20; ++n) {
            Engine::SceneObject& dot = dotsRoot.CreateChild(fmt::format("dot_{}", n));
            dot.CreateChild("Text").AddComponent<Engine::TextMesh>();
            dot.CreateChild("Glow").AddComponent<Engine::SpriteRenderer>();
        }
        field->CreateChild("FreeSpinsBorder");
        for (const char* name : {"ColumnsFreespin", "Image_FreespinBackground", "LinesMaskFreeGame", "LinesMask",
                                 "Frames_FreeSpin", "FramesBorder", "Background_Freespin", "LinesMask_Freespin"}) {
            field->CreateChild(name);
        }
    }

    void BuildTemplates()
    {
        itemTemplate = std::make_unique<Engine::SceneObject>("item_slot");
        itemTemplate->AddComponent<Engine::SpriteRenderer>();
        frameTemplate = std::make_unique<Engine::SceneObject>("framewinner");
        frameTemplate->CreateChild("Frame").AddComponent<Engine::SpriteRenderer>();
        Engine::SceneObject& maskIcon = frameTemplate->CreateChild("MaskIcon");
        maskIcon.CreateChild("Icon").AddComponent<Engine::SpriteRenderer>();
        maskIcon.CreateChild("IconAnim").AddComponent<Engine::SpriteRenderer>();
        frameTemplate->CreateChild("Mask");
        frameTemplate->CreateChild("Back").AddComponent<Engine::SpriteRenderer>();
        frameTemplate->CreateChild("Text_Amount").AddComponent<Engine::TextMesh>();
        shellTemplate = std::make_unique<Engine::SceneObject>("shellview");
    }

    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) engine.Step(FRAME);
    }
    void StepSeconds(float seconds) { Step(static_cast<int>(std::ceil(seconds / FRAME))); }
    // Steps until the spin has ended (at most a minute of frames); false when it never does.
    bool StepUntilIdle()
    {
        for (int i = 0; i < 3600 && machine->IsSpinning; ++i) Step();
        return !machine->IsSpinning;
    }

    // A result with these stop indices, win lines and shells; balances in entries.
    static SpinResultData Result(std::vector<int> stops, double reward = 0.0,
                                 std::vector<SpinResultWinInfoItem> lines = {},
                                 std::vector<SpinResultWinItem> shells = {}, double balance = 1000.0,
                                 double winBalance = 0.0)
    {
        SpinResultData r;
        r.status = true;
        r.totalReward = reward;
        r.currentBalance = balance;
        r.currentWinBalance = winBalance;
        r.resultMatrix = std::move(stops);
        r.winLines = std::move(lines);
        r.shellInfo = std::move(shells);
        return r;
    }

    // Starts a spin, hands it `result` and steps until the reels have stopped.
    bool SpinTo(const SpinResultData& result)
    {
        if (!machine->Run(true)) return false;
        machine->HandleBetResponse(result);
        return StepUntilIdle();
    }

    // Height of stop cell `stop` of reel `reel` above its stop line (in its strip copy, moved
    // with the copy), nearest copy first.
    float StopCellHeight(int reel, int stop) const
    {
        float best = 1e9f;
        for (const auto& cell : machine->Columns()[static_cast<std::size_t>(reel)]) {
            if (cell->posNum != stop) continue;
            const Engine::Transform* t = cell->selfTransform();
            const float h = t->LocalPosition().y + t->Parent()->LocalPosition().y;
            if (std::fabs(h) < std::fabs(best)) best = h;
        }
        return best;
    }

    std::vector<FakeGameHost::Request> Requests(DataType type) const { return host.RequestsOf(type); }

    Engine::Runtime engine;
    FakeGameHost host;
    Engine::SceneObject* frontCanvas = nullptr;
    Engine::SceneObject* field = nullptr;
    std::unique_ptr<Engine::SceneObject> itemTemplate;
    std::unique_ptr<Engine::SceneObject> frameTemplate;
    std::unique_ptr<Engine::SceneObject> shellTemplate;
    PlayerController player;
    PlayerMoney money{player};
    RecordingHud hud;
    RecordingSound sound;
    std::vector<double> betAmounts;
    std::vector<BetRequestState> betStates;
    std::vector<std::function<void(bool)>> betCallbacks;
    // Where a bet goes after it is recorded (a backend client); nowhere when empty.
    std::function<void(double, std::function<void(bool)>)> forwardBet;
    std::unique_ptr<SlotsMachineController> machine;
};

// The machine's feature module as the game's kind of feature.
template <class Feature>
inline Feature& FeatureOf(MachineRig& rig)
{
    return dynamic_cast<Feature&>(rig.machine->Feature());
}

// The scale of the lobby's "UIContainer" beside the playing field (fitted to 0.5) once the
// game's machine has built its reels.
inline float ContainerScaleAfterBuild(PaylineDef def, std::vector<int> strip = PlainStrip())
{
    MachineRig rig({}, {10, 20, 30}, std::move(def));
    Engine::SceneObject& root = rig.engine.Scenes().GetSceneByName("Game")->CreateRoot("Slots(Clone)");
    rig.field->GetTransform().SetParent(&root.GetTransform(), false);
    Engine::SceneObject& container = root.CreateChild("UIContainer");
    container.GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
    rig.machine->SetSlotMachineMatrix(std::vector<std::vector<int>>(5, std::move(strip)));
    return container.GetTransform().LocalScale().x;
}

// Answers each new bet with `result(i)` and steps until `done` or a bound of game time.
template <class Result, class Done>
inline float PlayUntil(MachineRig& rig, std::size_t& answered, Result result, Done done, float limit = 300.0f)
{
    float t = 0.0f;
    while (t < limit && !done()) {
        if (rig.betAmounts.size() > answered) {
            rig.machine->HandleBetResponse(result(answered));
            ++answered;
        }
        rig.Step();
        t += MachineRig::FRAME;
    }
    return t;
}

} // namespace SlotsMachineTesting
