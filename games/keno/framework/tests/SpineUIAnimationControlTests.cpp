#include "games/keno/framework/SpineUIAnimationControl.h"

#include "engine/app/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/templates/TemplateLoader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Tarvolim::Keno;

constexpr float FRAME = 1.0f / 60.0f;

// An avatar as the game page holds one: idle loops for 1 s, the reactions run once for 0.5 s.
const char* const AVATAR = R"({ "name": "Animation_Root", "components": [
  { "type": "SkeletonAnimation", "fields": {
    "bones": [ { "name": "root" } ],
    "animations": [ { "name": "idle", "duration": 1 }, { "name": "lose", "duration": 0.5 },
                    { "name": "win", "duration": 0.5 }, { "name": "bigwin", "duration": 0.5 } ] } },
  { "type": "SpineUIAnimationControl", "fields": {
    "animations": [ { "name": "idle", "loop": true }, { "name": "lose", "loop": false },
                    { "name": "win", "loop": false }, { "name": "bigwin", "loop": false } ] } } ] })";

struct Avatar {
    Engine::Runtime engine;
    SpineUIAnimationControl* control = nullptr;
    Engine::SkeletonAnimation* graphic = nullptr;
    // Each entry's ended events, and the passes the graphic's track completed.
    int ended[4] = {};
    int completes = 0;

    Avatar()
    {
        RegisterKenoComponents(engine.Components(), "Keno");
        auto loaded = engine.Templates().LoadObject(AVATAR, "Avatar.json");
        EXPECT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        if (!loaded.Ok()) return;
        Engine::SceneObject& object = engine.Scenes().CreateScene("Avatar").AddRoot(std::move(loaded.Value()));
        control = object.GetComponent<SpineUIAnimationControl>();
        graphic = object.GetComponent<Engine::SkeletonAnimation>();
        if (!control || !graphic) return;
        for (int i = 0; i < 4; ++i) control->Entry(i)->AnimationEndedEvent.Add([this, i] { ++ended[i]; });
        graphic->GetAnimationState().complete.Add([this](Engine::TrackEntry&) { ++completes; });
    }
    void Frames(int count, float seconds = FRAME)
    {
        for (int i = 0; i < count; ++i) engine.Step(seconds);
    }
};

// The end of a pass stops an entry and tells its listeners only when the entry does not loop: a
// looping entry goes on for ever without a word, whatever it is named, and a reaction made to loop
// does too, while a reaction that runs once ends with its first pass, once, and holds its pose.
TEST(SpineUIAnimationControl, OnlyAnEntryThatDoesNotLoopEndsAndTellsItsListenersAtTheEndOfItsPass)
{
    struct Case {
        const char* name;
        int index;
        bool loop;
        int frames;   // frames played, each a 60th of a second
        int passes;   // passes the graphic completes in them
        bool endsNow; // the entry has ended, told once
    };
    const Case cases[] = {
        {"idle looping, many passes", 0, true, 60 * 5 + 10, 5, false},
        {"a reaction made to loop", 1, true, 60 * 3 + 10, 6, false},
        {"idle once", 0, false, 70, 1, true},
        {"lose once, before its end", 1, false, 25, 0, false},
        {"lose once, past its end and long after", 1, false, 60 * 3, 1, true},
        {"win once", 2, false, 40, 1, true},
        {"big win once", 3, false, 40, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Avatar avatar;
        ASSERT_NE(avatar.control, nullptr);
        ASSERT_EQ(avatar.graphic->AnimationName(), avatar.control->Entry(0)->name) << "idle plays from creation";
        ASSERT_TRUE(avatar.control->Entry(0)->playing);
        avatar.Frames(1);
        avatar.completes = 0;
        avatar.control->Play(c.index, c.loop);
        avatar.Frames(c.frames);
        const SpineUIAnimationControl::Animation& entry = *avatar.control->Entry(c.index);
        EXPECT_EQ(avatar.completes, c.passes);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(avatar.ended[i], i == c.index && c.endsNow ? 1 : 0) << "entry " << i;
        }
        EXPECT_EQ(entry.ended, c.endsNow);
        EXPECT_EQ(entry.playing, !c.endsNow);
        EXPECT_EQ(avatar.graphic->AnimationName(), avatar.control->Entry(c.index)->name) << "the pose it holds";

        // The handler left the track entry with its end: a further pass of it says nothing.
        if (c.endsNow) {
            auto track = avatar.graphic->GetAnimationState().GetCurrent(0);
            ASSERT_NE(track, nullptr);
            track->complete.Raise(*track);
            EXPECT_EQ(avatar.ended[c.index], 1);
        }
    }
}

// The graphic completes a looping pass at most once a frame, however many passes the frame spans,
// and never ends the entry: a slow frame neither floods the avatar nor stops its idle. A reaction
// that runs once ends once in such a frame.
TEST(SpineUIAnimationControl, AFrameOfManyPassesCompletesALoopOnceAndEndsAReactionOnce)
{
    struct Case {
        const char* name;
        int index;
        bool loop;
        float frame; // seconds a frame
        int frames;
        int completes;
        int ended;
    };
    const Case cases[] = {
        {"idle, frames of three and a half passes", 0, true, 3.5f, 4, 4, 0},
        {"idle, frames of exactly two passes", 0, true, 2.0f, 3, 3, 0},
        {"idle, frames of a tenth of a pass", 0, true, 0.1f, 25, 2, 0},
        {"lose once, a frame of six of its passes", 1, false, 3.0f, 3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Avatar avatar;
        ASSERT_NE(avatar.control, nullptr);
        avatar.Frames(1);
        avatar.completes = 0;
        avatar.control->Play(c.index, c.loop);
        for (int i = 0; i < c.frames; ++i) {
            const int before = avatar.completes;
            avatar.engine.Step(c.frame);
            EXPECT_LE(avatar.completes - before, 1) << "frame " << i;
        }
        EXPECT_EQ(avatar.completes, c.completes);
        EXPECT_EQ(avatar.ended[c.index], c.ended);
        EXPECT_EQ(avatar.control->Entry(c.index)->playing, c.ended == 0);
    }
}

} // namespace
