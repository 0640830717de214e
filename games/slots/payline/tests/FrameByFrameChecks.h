#pragma once

// Runs of the win frames whose symbols the code animates frame by frame, played on a game's
// own Def; each game's tests state what its blink table and timings make of them.

#include "engine/render/Renderers.h"
#include "engine/scene/Transform.h"
#include "games/slots/payline/AnimationSequence.h"
#include "games/slots/payline/testing/SlotsMachineRig.h"
#include "games/slots/payline/tests/GameViews.h"
#include "games/slots/common/testing/AnimationSequenceTestAccess.h"

#include <string>
#include <string_view>
#include <vector>

namespace FrameByFrameChecks {

using namespace SlotsMachineTesting;

// What the player sees of one win frame.
struct FrameLook {
    bool border = false;
    bool mask = false;
    bool animatedIcon = false;
    bool stillIcon = false;
    bool animating = false;
    bool operator==(const FrameLook&) const = default;
};

inline Engine::SceneObject* PartOf(Engine::SceneObject& root, std::string_view path)
{
    Engine::Transform* t = root.GetTransform().Find(path);
    return t ? &t->GetSceneObject() : nullptr;
}

inline bool RendererOn(Engine::SceneObject& root, std::string_view path)
{
    Engine::SceneObject* part = PartOf(root, path);
    auto* renderer = part ? part->GetComponent<Engine::SpriteRenderer>() : nullptr;
    return renderer && renderer->Enabled() && part->ActiveInHierarchy();
}

inline FrameLook LookOf(Engine::SceneObject* object)
{
    FrameLook look;
    if (!object) return look;
    look.border = RendererOn(*object, "Frame");
    Engine::SceneObject* mask = PartOf(*object, "Mask");
    look.mask = mask && mask->ActiveInHierarchy();
    look.animatedIcon = RendererOn(*object, "MaskIcon/IconAnim");
    look.stillIcon = RendererOn(*object, "MaskIcon/Icon");
    Engine::SceneObject* icon = PartOf(*object, "MaskIcon/IconAnim");
    auto* sequence = icon ? icon->GetComponent<AnimationSequence>() : nullptr;
    look.animating = sequence && AnimationSequenceTestAccess::IsStepping(*sequence);
    return look;
}
inline FrameLook LookOf(const WinnerFrameItem& frame) { return LookOf(frame.Object()); }

// A rig whose frame template has what these frames use: the animation on the animated icon,
// a sprite mask, the glow and both backgrounds.
struct AnimatedFrameRig : MachineRig {
    explicit AnimatedFrameRig(PaylineDef def,
                              std::vector<std::vector<int>> strips = std::vector<std::vector<int>>(5, PlainStrip()))
        : MachineRig(std::move(strips), {10, 20, 30}, std::move(def))
    {
        PartOf(*frameTemplate, "MaskIcon/IconAnim")->AddComponent<AnimationSequence>();
        PartOf(*frameTemplate, "Mask")->AddComponent<Engine::SpriteMask>();
        PartOf(*frameTemplate, "MaskIcon")
            ->CreateChild("GlowMask")
            .CreateChild("Glow")
            .AddComponent<Engine::SpriteRenderer>();
        frameTemplate->CreateChild("BackBonusGame").AddComponent<Engine::SpriteRenderer>();
    }
};

// Three symbols 3 on line 0: one panel of three frames.
inline SpinResultWinInfoItem LineOfThrees() { return {0, 15.0, {{3, 0, 3}, {3, 1, 3}, {3, 2, 3}}}; }

// The first frame of a single-panel win as it looks `at` seconds after the blink began, with
// autospin off.
inline std::vector<FrameLook> SinglePanelBlink(const PaylineDef& def, const std::vector<float>& at)
{
    AnimatedFrameRig rig(def);
    std::vector<FrameLook> looks;
    if (!rig.SpinTo(MachineRig::Result({3, 3, 3, 3, 3}, 15.0, {LineOfThrees()}))) return looks;
    // The blink's first step comes with the tween update after the one that schedules it.
    float now = -2.0f * MachineRig::FRAME;
    for (float t : at) {
        rig.StepSeconds(t - now);
        now = t;
        const std::vector<Engine::SceneObject*> frames = WinFrameObjects(*rig.machine);
        looks.push_back(frames.empty() ? FrameLook{} : LookOf(frames.front()));
    }
    return looks;
}

// The local scale of the animated icon of a win frame over symbol 3, whose reel cells the
// respin games draw at 0.65.
inline float FrameIconScale(const PaylineDef& def)
{
    AnimatedFrameRig rig(def);
    if (!rig.SpinTo(MachineRig::Result({3, 3, 3, 3, 3}, 15.0, {LineOfThrees()}))) return -1.0f;
    const std::vector<Engine::SceneObject*> frames = WinFrameObjects(*rig.machine);
    if (frames.empty()) return -1.0f;
    return PartOf(*frames.front(), "MaskIcon/IconAnim")->GetTransform().LocalScale().x;
}

} // namespace FrameByFrameChecks
