/*
 * Checks which win popups a spin queues, and how long one popup stays up before it closes. The
 * queue test is plain input and output. The popup tests build a small scene in PopupRig, whose
 * engine steps drive both the animator and the popup's own Update, while its hooks record sounds
 * and closings. The kind of art chosen for the rig decides which way of closing is exercised.
 */
#include "games/slots/common/WinPopups.h"

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Tarvolim::Slots;

// The first case cuts 100.7 and 50.2 to 100 and 50, which gives 150, and leaves out the line of
// three. Its reward is 16.14 times the bet, so the tier reached is ten and not twenty. Rewards of
// exactly 20 and 500 times the bet show that a tier's limit belongs to the tier.
TEST(WinPopupQueue, FiveOfAKindFirstThenTheHighestTierReached)
{
    using Queue = std::vector<std::pair<WinPopupType, int>>;
    struct Case {
        const char* name;
        std::vector<WinLineSummary> lines;
        double reward, bet;
        Queue queue;
    };
    const Case cases[] = {
        {"five of a kind lines cut each, then the tier",
         {{5, 100.7}, {5, 50.2}, {3, 10.5}},
         161.4,
         10,
         {{WinPopupType::Kind, 150}, {WinPopupType::BigWin10, 161}}},
        {"only the highest tier", {{3, 5000}}, 5000, 10, {{WinPopupType::UltraWin500, 5000}}},
        {"exactly twenty times the bet", {{4, 200}}, 200, 10, {{WinPopupType::SuperWin20, 200}}},
        {"below five times: no tier", {{4, 49.9}}, 49.9, 10, {}},
        {"five of a kind below every tier", {{5, 30}}, 30, 10, {{WinPopupType::Kind, 30}}},
        {"no win", {}, 0, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QueueWinPopups(c.lines, c.reward, c.bet, DefaultWinTiers()), c.queue);
    }
}

namespace {

// A tier popup on a canvas; its art is chosen per test.
struct PopupRig {
    // ClosingEvent raises "Hide" at the end of its closing clip, SilentClosing plays that clip
    // without the event, and NoAnimator has nothing to play.
    enum class Art { ClosingEvent, SilentClosing, NoAnimator };

    explicit PopupRig(Art art)
    {
        Engine::Scene& scene = engine.Scenes().CreateScene("Game");
        canvas = &scene.CreateRoot("Canvas_Front");
        Engine::SceneObject& page = canvas->CreateChild("BigWin10Popup");
        text = &page.CreateChild("Container").CreateChild("Text_Amount").AddComponent<Engine::Text>();
        if (art != Art::NoAnimator) {
            auto controller = std::make_shared<Engine::AnimatorControllerData>();
            controller->parameters = {{"Hide", Engine::AnimatorParameterType::Trigger}};
            Engine::AnimatorState shown;
            shown.clip.name = "Show";
            shown.clip.length = 1.0f;
            shown.clip.loop = true;
            // Target and parameter are given by position: 1 is the hiding state in the list set
            // below, 0 is the "Hide" trigger. Reordering either list would break the transition.
            shown.transitions = {{1, {{0, Engine::AnimatorConditionMode::If}}}};
            Engine::AnimatorState hiding;
            hiding.clip.name = "Hide";
            hiding.clip.length = 0.5f;
            if (art == Art::ClosingEvent) {
                Engine::AnimationEvent hide;
                // The event sits exactly on the clip's end, 0.5 s, so the closing animation plays
                // out in full first.
                hide.time = 0.5f;
                hide.functionName = "OnAnimationEvent";
                hide.parameter = Engine::AnimationEventParameter::String;
                hide.stringParameter = "Hide";
                hiding.clip.events = {hide};
            }
            controller->states = {shown, hiding};
            page.AddComponent<Engine::Animator>(controller);
        }
        // The name must match the child created above. Sounds are logged as "+" for the first hook
        // and "-" for the second, so one list keeps their order.
        popup = std::make_unique<TieredWinPopup>(
            TieredWinPopup::Setup{"BigWin10Popup", WinPopupType::BigWin10, "BigWin"},
            TieredWinPopup::Hooks{[this](const std::string& s) { sounds.push_back("+" + s); },
                                  [this](const std::string& s) { sounds.push_back("-" + s); }, [this] { ++closed; }});
        popup->Init(canvas->GetTransform());
        // The hook captures this, so the rig has to stay where it was built. It also needs the
        // popup to exist before the first engine step.
        engine.AddHook(Engine::FrameStage::Update, [this] { popup->Update(engine.GetTime().DeltaTime()); });
    }
    // Frames of 0.1 s until the popup closes; the seconds it stayed, or -1.
    float SecondsUntilClosed(float limit = 20.0f)
    {
        for (float t = 0.1f; t <= limit; t += 0.1f) {
            engine.Step(0.1f);
            // The count is not reset, so a second call after a closing would return on its first
            // frame.
            if (closed > 0) return t;
        }
        return -1.0f;
    }

    Engine::Runtime engine;
    Engine::SceneObject* canvas = nullptr;
    Engine::Text* text = nullptr;
    std::unique_ptr<TieredWinPopup> popup;
    std::vector<std::string> sounds;
    int closed = 0;
};

} // namespace

TEST(TieredWinPopup, ShowsItsAmountAndClosesOnTheClosingAnimationsEvent)
{
    PopupRig rig(PopupRig::Art::ClosingEvent);
    EXPECT_FALSE(rig.popup->IsShown());
    rig.popup->Show(1250);
    EXPECT_TRUE(rig.popup->IsShown());
    EXPECT_EQ(rig.text->text, "1250");
    EXPECT_EQ(rig.sounds, std::vector<std::string>{"+BigWin"});
    // 5 s shown, then the 0.5 s closing animation raises "Hide".
    const float stayed = rig.SecondsUntilClosed();
    // The expected 5.5 s lies inside these limits, which leave room for whole frames of 0.1 s and
    // for rounding in the summed time.
    EXPECT_GT(stayed, 5.0f);
    EXPECT_LT(stayed, 5.8f);
    EXPECT_EQ(rig.closed, 1);
    EXPECT_FALSE(rig.popup->IsShown());
    EXPECT_EQ(rig.sounds.back(), "-BigWin");
    // Shown again without an amount it keeps the text.
    rig.popup->Show();
    EXPECT_EQ(rig.text->text, "1250");
}

TEST(TieredWinPopup, ArtThatCannotCloseItIsClosedOnlyAfterItsClosingCouldHaveEnded)
{
    struct Case {
        const char* name;
        PopupRig::Art art;
        float earliest, latest;
    };
    // Without an animator the popup closes at about 5 s, with no wait for an animation. The silent
    // one takes about 5 + 1 + 1 = 7 s, so its wait follows the 1 s "Show" clip and not the 0.5 s
    // "Hide" clip.
    const Case cases[] = {
        {"no animator: closed when its time is up", PopupRig::Art::NoAnimator, 4.95f, 5.15f},
        // The longest state (1 s) and a second more after the trigger.
        {"a closing animation without its event", PopupRig::Art::SilentClosing, 6.95f, 7.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopupRig rig(c.art);
        rig.popup->Show(10);
        const float stayed = rig.SecondsUntilClosed();
        EXPECT_GE(stayed, c.earliest);
        EXPECT_LE(stayed, c.latest);
        EXPECT_EQ(rig.closed, 1);
    }
}
