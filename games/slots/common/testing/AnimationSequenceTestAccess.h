#pragma once

#include "engine/render/Sprite.h"
#include "games/slots/common/AnimationSequence.h"

#include <vector>

namespace Tarvolim::Slots {

// What a sprite-frame animation holds and does now, for tests that check its state where
// nothing on screen tells it apart (a finished non-looping run still counts as playing).
struct AnimationSequenceTestAccess {
    static std::vector<Engine::SpritePtr> Frames(const AnimationSequence& sequence)
    {
        std::vector<Engine::SpritePtr> out;
        out.reserve(sequence._frames.size());
        for (const Engine::SpriteSlot& slot : sequence._frames) out.push_back(slot.Get(sequence));
        return out;
    }
    static bool IsPlaying(const AnimationSequence& sequence) { return sequence.isPlaying; }
    // Frames are being stepped now.
    static bool IsStepping(const AnimationSequence& sequence) { return sequence._stepping; }
};

} // namespace Tarvolim::Slots
