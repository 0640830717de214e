#pragma once

#include "bridge/Payload.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Canvas.h"
#include "games/slots/payline/testing/SlotsMachineRig.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace SlotsMachineTesting {

// Whether a part of reel `reel`'s column ("shadow", "FireBorder") shows.
inline bool ReelPartShown(const MachineRig& rig, int reel, const char* part)
{
    const Engine::Transform* t = rig.field->GetTransform().Find(fmt::format("SlotsColumn_{}/{}", reel, part));
    return t && t->GetSceneObject().ActiveSelf();
}
inline bool ReelShaded(const MachineRig& rig, int reel) { return ReelPartShown(rig, reel, "shadow"); }
inline bool ReelOnFire(const MachineRig& rig, int reel) { return ReelPartShown(rig, reel, "FireBorder"); }

// Reel `reel`'s container "SlotsColumn_<reel>/Slots": it carries the reel's bounce and punch.
inline Engine::Transform* ReelContainer(const MachineRig& rig, int reel)
{
    return rig.field->GetTransform().Find(fmt::format("SlotsColumn_{}/Slots", reel));
}

// Copy `copy` of reel `reel`'s strip: "Block_<copy>" in its container.
inline Engine::Transform* ReelBlock(const MachineRig& rig, int reel, int copy = 0)
{
    Engine::Transform* container = ReelContainer(rig, reel);
    return container ? container->Find(fmt::format("Block_{}", copy)) : nullptr;
}

// The length of reel `reel`'s strip copy in scene units.
inline float ReelBlockSize(const MachineRig& rig, int reel)
{
    const auto& cells = rig.machine->Columns()[static_cast<std::size_t>(reel)];
    return static_cast<float>(cells.size() / 2) * rig.machine->Def().cellHeight;
}

// Whether reel `reel`'s stop cell `stop` is on the stop line: where a stopped copy is put.
inline bool StopCellOnLine(const MachineRig& rig, int reel, int stop)
{
    return std::fabs(rig.StopCellHeight(reel, stop)) < 1e-3f;
}

// Steps one frame and gives the speed factor each reel's copy `copy` ran at in it: the
// distance it moved down over what a copy runs at full speed in a frame.
inline std::vector<float> StepAndReadReelSpeeds(MachineRig& rig, int copy = 0)
{
    std::vector<float> before;
    for (int reel = 0; reel < 5; ++reel) before.push_back(ReelBlock(rig, reel, copy)->LocalPosition().y);
    rig.Step();
    const float cell = rig.machine->Def().cellHeight;
    const float fullSpeed = cell / Tarvolim::Slots::BlockOfSlots::oneCellMoveementDuration *
                            Tarvolim::Slots::BlockOfSlots::_immediateMoveSpeedCoeff * MachineRig::FRAME;
    std::vector<float> speeds;
    for (int reel = 0; reel < 5; ++reel) {
        float moved = before[static_cast<std::size_t>(reel)] - ReelBlock(rig, reel, copy)->LocalPosition().y;
        // A copy that ran off the bottom jumped two strips up.
        if (moved < 0.0f) moved += 2.0f * ReelBlockSize(rig, reel);
        speeds.push_back(moved / fullSpeed);
    }
    return speeds;
}

// The reels that have come to rest in the running spin, in the order the machine announced
// them (cleared as a spin starts).
class ReelStops {
public:
    explicit ReelStops(Tarvolim::Slots::SlotsMachineController& machine)
        : _stopped(machine.OnReelStopped.Connect([this](int reel) { reels.push_back(reel); })),
          _started(machine.OnSpinRunEvent.Connect([this] { reels.clear(); }))
    {}
    ReelStops(const ReelStops&) = delete;
    ReelStops& operator=(const ReelStops&) = delete;
    bool Stopped(int reel) const { return std::find(reels.begin(), reels.end(), reel) != reels.end(); }
    bool AllStopped() const
    {
        for (int reel = 0; reel < 5; ++reel) {
            if (!Stopped(reel)) return false;
        }
        return true;
    }

    std::vector<int> reels;

private:
    Engine::ScopedConnection _stopped;
    Engine::ScopedConnection _started;
};

// The announcement's animations laid over the field's symbols: copies of the rig's shell view.
inline std::size_t ShellOverlays(const MachineRig& rig)
{
    const std::string name = rig.shellTemplate->Name() + "(Clone)";
    std::size_t count = 0;
    std::vector<const Engine::Transform*> open{&rig.field->GetTransform()};
    while (!open.empty()) {
        const Engine::Transform* t = open.back();
        open.pop_back();
        for (std::size_t i = 0; i < t->ChildCount(); ++i) {
            const Engine::Transform* child = t->GetChild(i);
            if (child->GetSceneObject().Name() == name) ++count;
            open.push_back(child);
        }
    }
    return count;
}

// The banner the running free spin sent the lobby ("FREE GAME <played> OF <the round's size>");
// empty before any.
inline std::string LastFreeGameBanner(const MachineRig& rig)
{
    const auto banners = rig.Requests(DataType::GameInfoPopup);
    if (banners.empty()) return {};
    const auto text = ReadElement<std::string>(banners.back().payload, 1, "banner");
    return text ? *text : std::string();
}

// Gives the rig's bonus pages a "BonusGame" holding only a pick page's counters
// ("Panel_Spinleft/Text_Value" and "Panel_Multiplier/Text_Value"), so that what they show can be
// read; the rest of the page's art stays missing.
inline void AddPickCounters(MachineRig& rig)
{
    Engine::SceneObject& page = rig.frontCanvas->CreateChild("BonusGame");
    for (const char* panel : {"Panel_Spinleft", "Panel_Multiplier"}) {
        Engine::SceneObject& text = page.CreateChild(panel).CreateChild("Text_Value");
        text.AddComponent<Engine::RectTransform>();
        text.AddComponent<Engine::Text>();
    }
    page.SetActive(false);
    rig.machine->BonusGames().SetView(&rig.frontCanvas->GetTransform());
}

// The number a pick page's counter ("Panel_Spinleft" or "Panel_Multiplier") shows; -1 without one.
inline int PickCounter(const MachineRig& rig, const char* panel)
{
    const Engine::Transform* t =
        rig.frontCanvas->GetTransform().Find(std::string("BonusGame/") + panel + "/Text_Value");
    const auto* text = t ? t->GetSceneObject().GetComponent<Engine::Text>() : nullptr;
    if (!text) return -1;
    const std::string shown = text->text.str();
    return shown.empty() ? -1 : std::stoi(shown);
}

// Whether a win frame's border ("Frame") shows.
inline bool FrameBorderShown(const Engine::SceneObject& frame)
{
    const Engine::Transform* t = frame.GetTransform().Find("Frame");
    const auto* border = t ? t->GetSceneObject().GetComponent<Engine::SpriteRenderer>() : nullptr;
    return border && border->Enabled() && t->GetSceneObject().ActiveSelf();
}

// The amount a win frame writes ("Text_Amount").
inline std::string FrameAmountText(const Engine::SceneObject& frame)
{
    const Engine::Transform* t = frame.GetTransform().Find("Text_Amount");
    const auto* text = t ? t->GetSceneObject().GetComponent<Engine::TextMesh>() : nullptr;
    return text ? text->text : std::string("<no Text_Amount>");
}

// Whether the coin ("Sprite_Coin") over a symbol cell shows.
inline bool CoinShownOver(const Engine::SceneObject& cell)
{
    const Engine::Transform* t = cell.GetTransform().Find("Sprite_Coin");
    const auto* coin = t ? t->GetSceneObject().GetComponent<Engine::SpriteRenderer>() : nullptr;
    return coin && coin->Enabled();
}

} // namespace SlotsMachineTesting
