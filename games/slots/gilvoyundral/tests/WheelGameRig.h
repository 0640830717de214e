#pragma once

// A bonus-reel wheel game's machine with its wheel page on the front canvas, shared by the
// games whose bonus reels open a prize wheel.
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "games/slots/payline/BonusReelWheelFeature.h"
#include "games/slots/payline/testing/SlotsMachineRig.h"

#include <deque>
#include <string>
#include <string_view>

namespace SlotsMachineTesting {

namespace WheelTesting {

// Draws the scripted sectors in turn (then sector 0); every other draw takes its lowest value.
class SectorRandom final : public Engine::IRandom {
public:
    SectorRandom(int sectors, std::deque<int> script) : _sectors(sectors), _script(std::move(script)) {}
    int Range(int minInclusive, int maxExclusive) override
    {
        if (maxExclusive - minInclusive != _sectors || _script.empty()) return minInclusive;
        const int sector = _script.front();
        _script.pop_front();
        return sector;
    }
    float Range(float minInclusive, float) override { return minInclusive; }

private:
    int _sectors;
    std::deque<int> _script;
};

inline Engine::SceneObject& Path(Engine::SceneObject& root, std::string_view path)
{
    Engine::SceneObject* at = &root;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string name(path.substr(0, slash));
        Engine::Transform* child = at->GetTransform().Find(name);
        at = child ? &child->GetSceneObject() : &at->CreateChild(name);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return *at;
}

// Stop 5 shows one bonus symbol in the window, stop 9 two, stop 1 none.
inline std::vector<int> BonusStrip() { return {0, 1, 2, 3, 4, 10, 6, 7, 8, 10, 10, 2}; }

} // namespace WheelTesting

// The game's machine with its wheel page on the front canvas.
struct WheelGameRig {
    explicit WheelGameRig(Tarvolim::Slots::PaylineDef def, std::deque<int> sectors = {0}, int sectorCount = 6,
                          std::string wheelPath = "Panel_Weel/Image_BG/Image_Weel")
        : rig(std::vector<std::vector<int>>(5, WheelTesting::BonusStrip()), {10, 20, 30}, std::move(def)),
          wheel(std::move(wheelPath))
    {
        rig.engine.SetRandom(std::make_unique<WheelTesting::SectorRandom>(sectorCount, std::move(sectors)));
        Engine::SceneObject& page = rig.frontCanvas->CreateChild("BonusGame");
        WheelTesting::Path(page, wheel);
        for (const char* counter :
             {"Panel_Multiplier/Text_Value", "Panel_FreeSpins/Text_Value", "Panel_SpinsLeft/Text_Value"})
            WheelTesting::Path(page, counter).AddComponent<Engine::Text>();
        WheelTesting::Path(page, "Panel_Weel/Button_Spin").AddComponent<Engine::Button>();
        page.SetActive(false);
        rig.frontCanvas->CreateChild("GameInterfacePage");
    }

    Tarvolim::Slots::BonusReelWheelFeature& Feature() { return FeatureOf<Tarvolim::Slots::BonusReelWheelFeature>(rig); }
    Engine::SceneObject& Object(std::string_view path) { return WheelTesting::Path(*rig.frontCanvas, path); }
    bool Shown(std::string_view path) { return Object(path).ActiveSelf(); }
    std::string Counter(std::string_view panel)
    {
        return Object(std::string("BonusGame/") + std::string(panel) + "/Text_Value")
            .GetComponent<Engine::Text>()
            ->text;
    }
    // Multiplier, free spins, spins left.
    std::string Counters()
    {
        return Counter("Panel_Multiplier") + "/" + Counter("Panel_FreeSpins") + "/" + Counter("Panel_SpinsLeft");
    }
    float Angle() { return Object("BonusGame/" + wheel).GetTransform().LocalEulerAngles().z; }
    bool StartShown() { return Shown("BonusGame/Panel_Weel/Button_Spin"); }
    void Press() { Object("BonusGame/Panel_Weel/Button_Spin").GetComponent<Engine::Button>()->onClick.Raise(); }

    // Steps until the wheel stands still (one frame after it came to rest); false after 30 s.
    bool StepUntilRest()
    {
        float last = Angle();
        int still = 0;
        for (int i = 0; i < 1800; ++i) {
            rig.Step();
            still = Angle() == last ? still + 1 : 0;
            last = Angle();
            if (still >= 1) return true;
        }
        return false;
    }

    static SpinResultData BonusReels(int count)
    {
        std::vector<int> stops(5, 1);
        for (int i = 0; i < count; ++i) stops[static_cast<std::size_t>(i)] = 5;
        return MachineRig::Result(stops);
    }

    MachineRig rig;
    std::string wheel;
};

inline std::string PayloadText(const FakeGameHost::Request& r, std::size_t i)
{
    auto text = ReadElement<std::string>(r.payload, i, "test");
    return text ? *text : std::string();
}

} // namespace SlotsMachineTesting
