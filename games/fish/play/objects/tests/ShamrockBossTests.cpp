// The Shamrock boss: its walk, and the machine of states its rope bonus drives, stepped by the
// ends of its sprite animations.

#include "games/fish/play/objects/InteractableObjectBossShamrock.h"
#include "games/fish/play/objects/testing/ObjectsRig.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using Networking::BossType;
using Testing::ObjectsRig;
using A = InteractableObjectBossShamrock::AnimationType;

// What the states ask of the bonus, recorded.
class RecordingBonus final : public IShamrockBonus {
public:
    void Finish() override { calls.push_back("Finish"); }
    void Escape() override { calls.push_back("Escape"); }
    void Victory() override { calls.push_back("Victory"); }
    void StartMagnet() override { calls.push_back("StartMagnet"); }
    void AddPullRepeat() override { ++pullRepeat; }
    int PullRepeat() const override { return pullRepeat; }
    void MadnessState() override { calls.push_back("MadnessState"); }
    void ShamrockMadness() override { calls.push_back("ShamrockMadness"); }
    // Nothing moves here: the call only stores its arguments and the arrival callback. A later
    // call replaces the callback, so `arrival` belongs to the latest move, and the boss arrives
    // only when a test calls it.
    void MoveToNextPosition(std::optional<Engine::Vector3> target, bool, float duration, float, Engine::Ease,
                            bool interrupt, std::function<void()> callback) override
    {
        moves.push_back({target, duration, interrupt});
        arrival = std::move(callback);
    }
    void ShamrockHit() override { calls.push_back("ShamrockHit"); }
    void ShamrockStomp() override { calls.push_back("ShamrockStomp"); }

    struct Move {
        std::optional<Engine::Vector3> target;
        float duration;
        bool interrupt;
    };
    std::vector<std::string> calls;
    std::vector<Move> moves;
    std::function<void()> arrival;
    int pullRepeat = 0;

    // Counts from the creation of the rig, so a test needs a fresh rig to start again at zero.
    // Pull repeats and moves are kept apart from `calls` and are not counted here.
    int Count(const char* call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

// `spellEnd` reaches only the records of the Shamrock type; the spell test varies it to put the
// next spell before or after the hit.
Data::GameplayData ShamrockData(float spellEnd = 0.5f)
{
    Data::GameplayData data = Testing::MakeData();
    for (Data::BossInfo& boss : data.bosses) {
        if (boss.bossType == BossType::Shamrock) Testing::AddShamrockAnimations(boss, spellEnd);
    }
    return data;
}

struct ShamrockRig {
    explicit ShamrockRig(float spellEnd = 0.5f) : rig(ShamrockData(spellEnd))
    {
        // The cast gives null when the created boss is of another class. The first test asserts on
        // it, and the others use the pointer unchecked.
        boss = dynamic_cast<InteractableObjectBossShamrock*>(rig.CreateBoss(5, BossType::Shamrock));
    }
    // Enters `state` with the bonus driving the boss; records each state entered.
    void Drive(const char* state)
    {
        // The bonus has to be in place before the state is set, because entering a state can call
        // it at once: "Pull" has already raised the repeat count when `Drive` returns.
        boss->bonusObject = &bonus;
        boss->SetState(boss->MakeState(state));
    }
    // The states entered while `seconds` pass.
    std::vector<std::string> Run(float seconds)
    {
        std::vector<std::string> entered;
        // Adding 0.5 before the cut to int rounds to the nearest frame, so a quotient a hair under
        // a whole number does not lose one.
        const int frames = static_cast<int>(seconds / ObjectsRig::FRAME + 0.5f);
        for (int i = 0; i < frames; ++i) {
            rig.Frame();
            const std::string name = boss->CurrentState() ? boss->CurrentState()->name : "";
            // Only changes are listed. The first entry is the state after the first frame, usually
            // the one that was already running, and a state entered and left within one frame does
            // not appear.
            if (entered.empty() || entered.back() != name) entered.push_back(name);
        }
        return entered;
    }
    std::string Animation() const
    {
        return boss->SpriteRenderer()
            ->GetSceneObject()
            .GetComponent<Tuzmerel::Helpers::AnimationSequence>()
            ->animationName;
    }

    ObjectsRig rig;
    InteractableObjectBossShamrock* boss = nullptr;
    RecordingBonus bonus;
};

TEST(ShamrockBoss, TheServerMakesAShamrockThatWalksWithFlowersAndShakes)
{
    ShamrockRig s;
    ASSERT_NE(s.boss, nullptr);
    EXPECT_EQ(s.Animation(), A::Walk);
    Engine::Transform* vfx = s.boss->MovementVFXTransform();
    ASSERT_NE(vfx, nullptr);
    EXPECT_FLOAT_EQ(vfx->LocalPosition().x, -0.92f);
    EXPECT_FLOAT_EQ(vfx->LocalPosition().y, -1.255f);
    EXPECT_FLOAT_EQ(s.boss->SpriteRenderer()->GetSceneObject().GetTransform().LocalEulerAngles().z, -90.0f);
    EXPECT_TRUE(s.rig.shakes.empty());
    s.rig.Frame();
    s.rig.Frame();
    ASSERT_EQ(s.rig.shakes.size(), 1u);
    // Each shake's end starts the next while no rope holds the boss.
    s.rig.shakes.back()();
    EXPECT_EQ(s.rig.shakes.size(), 2u);
    // Setting the bonus is what counts as the rope holding the boss, so the next shake's end
    // leaves the count at 2.
    s.boss->bonusObject = &s.bonus;
    s.rig.shakes.back()();
    EXPECT_EQ(s.rig.shakes.size(), 2u);
}

TEST(ShamrockBoss, TheNormalPhaseRunsCatchRunTurnRunAndBack)
{
    ShamrockRig s;
    s.Drive("CatchToRun");
    EXPECT_EQ(s.Animation(), A::Catch);
    // Catch 0.5 s, a second on the ground, stand up 0.5 s.
    s.Run(1.4f);
    // 1.4 s is still short of the 1.5 s that the catch and the wait on the ground take together;
    // the next 0.2 s passes it.
    EXPECT_EQ(s.Animation(), A::Catch);
    s.Run(0.2f);
    EXPECT_EQ(s.Animation(), A::CatchStandUp);
    // The clock goes from 1.6 s to 4.2 s. Standing up ends at about 2.0 s, which leaves some 2.2 s
    // for a run, the turn and the start of the run back.
    const auto entered = s.Run(2.6f);
    EXPECT_EQ(entered, (std::vector<std::string>{"CatchToRun", "RunRightToLeft", "TurnLeft", "RunLeftToRight"}));
    ASSERT_EQ(s.bonus.moves.size(), 3u);
    const RecordingBonus::Move& run = s.bonus.moves[0];
    ASSERT_TRUE(run.target);
    EXPECT_FLOAT_EQ(run.target->x, 960.0f);
    // The height is checked as a range, from 341 to 440, and not as one value.
    EXPECT_GE(run.target->y, 540.0f - 199.0f);
    EXPECT_LE(run.target->y, 540.0f - 100.0f);
    EXPECT_FLOAT_EQ(run.duration, 0.6f);
    EXPECT_TRUE(s.bonus.moves[1].interrupt);
    EXPECT_FALSE(s.bonus.moves[2].target.has_value());
    EXPECT_EQ(s.bonus.Count("ShamrockStomp"), 1);
    EXPECT_EQ(s.Run(1.0f), (std::vector<std::string>{"RunLeftToRight", "RunRightToLeft"}));
}

TEST(ShamrockBoss, AFallBeforeTheTurnsHalfSecondCancelsItsStomp)
{
    ShamrockRig s;
    s.Drive("TurnLeft");
    // The fall comes 0.3 s into the turn. The 0.6 s that follow reach 0.9 s, well past the half
    // second at which the stomp would have come.
    s.Run(0.3f);
    s.boss->SetState(s.boss->MakeState("FallFrontLeft"));
    s.Run(0.6f);
    EXPECT_EQ(s.bonus.Count("ShamrockStomp"), 0);
    // A fall goes back to a run either way.
    const std::string next = s.boss->CurrentState()->name;
    EXPECT_TRUE(next == "RunRightToLeft" || next == "RunLeftToRight") << next;
}

TEST(ShamrockBoss, ThreePullsThenTheBagIsThrown)
{
    ShamrockRig s;
    s.Drive("Pull");
    // Entering a pull makes the next one, which counts itself.
    EXPECT_EQ(s.bonus.pullRepeat, 2);
    EXPECT_EQ(s.Run(3.4f), (std::vector<std::string>{"Pull", "ThrowBag"}));
    EXPECT_EQ(s.bonus.pullRepeat, 3);
    EXPECT_EQ(s.Animation(), A::PullFinish);
    s.Run(0.5f);
    EXPECT_EQ(s.bonus.Count("ShamrockMadness"), 1);

    // A second rig keeps the counts of the three pulls out of this check.
    ShamrockRig oneHand;
    oneHand.Drive("PullOneHand");
    EXPECT_EQ(oneHand.bonus.Count("MadnessState"), 1);
    EXPECT_EQ(oneHand.Animation(), A::PullOneHand);
}

TEST(ShamrockBoss, EachSpellHitsThreeTenthsIntoItsLastAnimationUnlessTheNextComesFirst)
{
    struct Case {
        float spellEnd;
        int hits;
    };
    // A hit is due 0.3 s into the last animation. At 0.5 s long it outlasts that in both spells,
    // giving 2 hits; at 0.2 s the next spell begins first, giving 0.
    for (const Case c : {Case{0.5f, 2}, Case{0.2f, 0}}) {
        ShamrockRig s(c.spellEnd);
        s.Drive("Spell");
        // Two spells: start, three loops and the end each.
        s.Run(2.0f + c.spellEnd + 2.0f + c.spellEnd + 0.05f);
        // Two full spells start the magnet twice, and the extra 0.05 s takes the boss into a
        // third. The total is 5.05 s for the long ending and 4.45 s for the short one.
        EXPECT_EQ(s.bonus.Count("StartMagnet"), 3) << c.spellEnd;
        EXPECT_EQ(s.bonus.Count("ShamrockHit"), c.hits) << c.spellEnd;
    }
}

TEST(ShamrockBoss, AnEscapeRunsOffOnlyWhenTheCatchHasEnded)
{
    for (const bool left : {true, false}) {
        ShamrockRig s;
        s.Drive(left ? "EscapeLeft" : "EscapeRight");
        EXPECT_EQ(s.bonus.Count("Escape"), 0);
        // Just past the 0.5 s catch, so the escape has been called once and its move has been
        // asked for.
        s.Run(0.55f);
        ASSERT_EQ(s.bonus.Count("Escape"), 1);
        ASSERT_EQ(s.bonus.moves.size(), 1u);
        // Both targets lie 1460 from x 960, the target of the normal phase's first run: 960 - 1460
        // = -500 and 960 + 1460 = 2420.
        EXPECT_FLOAT_EQ(s.bonus.moves[0].target->x, left ? -500.0f : 2420.0f);
        EXPECT_FLOAT_EQ(s.bonus.moves[0].target->y, 500.0f);
        EXPECT_TRUE(s.bonus.moves[0].interrupt);
        // The run repeats until the boss arrives.
        s.Run(1.5f);
        EXPECT_EQ(s.Animation(), left ? A::RunLeft : A::RunRight);
        EXPECT_EQ(s.bonus.Count("Finish"), 0);
        // The test plays the arrival itself, since the recording bonus never calls back. Until
        // then the run goes on and `Finish` stays uncalled.
        s.bonus.arrival();
        EXPECT_EQ(s.bonus.Count("Finish"), 1);
    }
}

TEST(ShamrockBoss, VictoryIsTheLastStateAndAnAnimationTheRecordLacksEndsASecondLater)
{
    ShamrockRig s;
    s.Drive("Victory");
    EXPECT_EQ(s.bonus.Count("Victory"), 1);
    s.Run(1.0f);
    EXPECT_EQ(s.boss->CurrentState()->name, "Victory");

    ShamrockRig bare;
    bare.rig.data.bosses[5].animations.clear();
    bare.Drive("FallBackLeft");
    bare.Run(0.9f);
    EXPECT_EQ(bare.boss->CurrentState()->name, "FallBackLeft");
    bare.Run(0.2f);
    EXPECT_EQ(bare.boss->CurrentState()->name, "RunRightToLeft");
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
