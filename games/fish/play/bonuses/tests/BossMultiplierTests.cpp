// The boss death shows and the boss multiplier: the server's result, the death show where the
// boss has one, the counter's steps on its animation's events, and the seat's credit.

#include "engine/core/Log.h"
#include "engine/skeleton/testing/SkeletonTestAccess.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "games/fish/play/bonuses/testing/BonusesRig.h"
#include "games/fish/play/effects/BossDeathVFX.h"
#include "games/fish/play/effects/BossMultiplierVFX.h"
#include "games/fish/play/objects/ObjectKinds.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/fish/play/testing/SeatView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using Networking::BonusType;
using Networking::BossType;
using Testing::BonusesRig;

constexpr const char* EXPLOSION = "Prefabs/Gameplay/Bonuses/Phoenix/BossCoinExplo";
constexpr const char* HEART = "Prefabs/Bonuses/Heart";
constexpr const char* ES = "\xD0\xA1";

// The two bytes of ES stand in both places of the name. Played compares whole strings, so any
// other spelling would simply count as zero plays.
std::string CounterSound(int n) { return std::string(ES) + "oin" + ES + "ounterSpecificValue" + std::to_string(n); }

// Adds the art and records of the boss shows to the bonus rig. The heart carries a text for the
// count and a handler through which tests send its animation events, as no real animation plays on
// it.
struct BossRig : BonusesRig {
    BossRig()
    {
        effects.Template(EXPLOSION, {"Model"});
        effects.templates[EXPLOSION]->AddComponent<OnBehaviourHandler>();
        effects.Template(HEART, {"SpriteRendererBasedFont_Count", "Container/Model_Icon"});
        Engine::SceneObject& heart = *effects.templates[HEART];
        heart.AddComponent<OnBehaviourHandler>();
        heart.GetTransform()
            .Find("SpriteRendererBasedFont_Count")
            ->GetSceneObject()
            .AddComponent<Tuzmerel::Helpers::SpriteRendererBasedText>();
        // Three types get the heart as their counter. A boss shown under another type needs its
        // record added first, which UseStandInCounter does.
        for (auto type : {BonusType::MermaidBonus, BonusType::PhoenixBonus, BonusType::BossFortuneWheel}) {
            Data::BonusInfo info;
            info.bonusType = type;
            info.bannerPrefabSimple = "Prefabs/Banners/Simple";
            info.effects.push_back({Data::VFXInfo::VFXType::BossMultiplier, HEART});
            effects.data.bonuses.push_back(info);
        }
    }
    // A thunder dragon whose skeleton has only 35 bones.
    IObjectBase* ShortDragon(std::int64_t id)
    {
        IObjectBase* boss = objects.CreateBoss(id, BossType::ThunderDragon);
        auto data = std::make_shared<Engine::SkeletonData>();
        for (int i = 0; i < 35; ++i) {
            Engine::BoneData bone;
            bone.name = "bone" + std::to_string(i);
            // Bone 0 is the root, marked by -1, and the other bones hang directly from it.
            bone.parent = i == 0 ? -1 : 0;
            data->AddBone(bone);
        }
        // The skeleton is swapped after the boss is made and before a test starts its death show.
        // The cast is used unchecked, so the boss must be of a kind with a skeleton.
        dynamic_cast<IObjectBaseSpine*>(boss)->SkeletonAnimation()->SetData(std::move(data));
        return boss;
    }
    // The id is fixed to "m", so a test must create its bonus under that id first. The won amount
    // is passed apart from bet and multiplier, which lets a test make them disagree.
    void Result(std::int64_t boss, int playerId, double bet, int multiplier, double wonAmount)
    {
        Server("FortuneWheelBossBonusResult", {{"id", "m"},
                                               {"playerId", playerId},
                                               {"iObjectBossId", boss},
                                               {"bet", bet},
                                               {"multiplier", multiplier},
                                               {"wonAmount", wonAmount}});
    }
    // Sends the event to the first heart on stage and returns false when there is none, so
    // wrapping the call in an assertion also proves that the counter is there.
    bool HeartEvent(const std::string& name)
    {
        const auto hearts = effects.Spawned("Heart");
        if (hearts.empty()) return false;
        hearts[0]->GetComponent<OnBehaviourHandler>()->OnAnimationEventWithParam(name);
        return true;
    }
    int Played(const std::string& sound) const
    {
        return static_cast<int>(std::count(effects.sounds.begin(), effects.sounds.end(), sound));
    }
    // The local seat has player id 1; results sent for id 3 go to the other seat.
    Player& Seat() { return *effects.local->player; }
};

TEST(BossDeathShow, APhoenixBurstsAtItsFiveBonesInOrderAfterTheCallback)
{
    BossRig rig;
    IObjectBase* boss = rig.objects.CreateBoss(40, BossType::Phoenix);
    auto* spine = dynamic_cast<IObjectBaseSpine*>(boss);
    ASSERT_NE(spine, nullptr);
    const float origin = spine->SpineWorldPosition().x;
    int calls = 0;
    // Starts at a value the check cannot accept, so a callback that never ran is not mistaken for
    // one that saw zero explosions.
    std::size_t explosionsAtCallback = 99;
    auto* show = dynamic_cast<DemonstrationOfDeathBossSpineVFX*>(rig.effects.vfx.PlayBossDeathVFX(boss, nullptr, [&] {
        ++calls;
        explosionsAtCallback = rig.effects.Spawned("BossCoinExplo").size();
    }));
    ASSERT_NE(show, nullptr);
    // The test skeleton places bone n at 10 units times n from the origin, so bone 2 lies at 20
    // and bone 53 at 530. The explosions below are matched to their bones by the same rule.
    EXPECT_FLOAT_EQ(show->GetPosBonus().x, origin + 20.0f) << "bone 2 of the frozen boss";
    EXPECT_FLOAT_EQ(Engine::SkeletonTestAccess::TimeScale(*spine->SkeletonAnimation()), 0.0f);
    // At 1.55 s nothing may have happened and at 1.65 s the callback must have run, so the show
    // takes about 1.6 s.
    rig.Run(1.55f);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(boss->WasDestroyed());
    // Taken while the boss still exists, because the next frame may free it. The later check asks
    // this token first and reads the boss only if the token has not expired.
    const auto life = boss->Life();
    rig.Run(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(explosionsAtCallback, 0u) << "the callback runs before the explosions";
    const auto explosions = rig.effects.Spawned("BossCoinExplo");
    ASSERT_EQ(explosions.size(), 5u);
    // The order matters: the explosions must be spawned in this sequence of bones, not merely at
    // these places.
    const float bones[] = {2, 53, 6, 39, 33};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(explosions[i]->GetTransform().Position().x, origin + 10.0f * bones[i], 0.5f) << i;
    rig.Frame();
    EXPECT_TRUE(life.expired() || boss->WasDestroyed());

    // Each explosion goes on its own animation event.
    Engine::AnimationEvent event;
    event.functionName = "OnAnimationEvent";
    // The event goes to one explosion; the other four must stay, which shows that they do not end
    // as a group.
    Engine::SendAnimationEvent(*explosions[0], event);
    rig.Frame();
    EXPECT_EQ(rig.effects.Spawned("BossCoinExplo").size(), 4u);
}

TEST(BossDeathShow, BonesTheSkeletonLacksAreSkipped)
{
    BossRig rig;
    // Thirty-five bones have the indices 0 to 34, so looking up 36 or 37 finds nothing and must
    // not stop the remaining explosions.
    IObjectBase* boss = rig.ShortDragon(41);
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(rig.effects.vfx.PlayBossDeathVFX(boss, nullptr, {}), nullptr);
    rig.Run(1.7f);
    // 13 bones, of which 36 and 37 lie beyond a 35-bone skeleton.
    EXPECT_EQ(rig.effects.Spawned("BossCoinExplo").size(), 11u);
}

TEST(BossDeathShow, OtherObjectsRunTheCallbackAtOnce)
{
    BossRig rig;
    IObjectBase* mermaid = rig.objects.CreateBoss(42, BossType::Mermaid);
    IObjectBase* fish = rig.objects.Create(7, Testing::SMALL);
    // The cast gives the null the same type as its neighbours, which the braced list needs for its
    // type to be deduced.
    for (IObjectBase* object : {mermaid, fish, static_cast<IObjectBase*>(nullptr)}) {
        int calls = 0;
        EXPECT_EQ(rig.effects.vfx.PlayBossDeathVFX(object, nullptr, [&] { ++calls; }), nullptr);
        // No frame has run, so the callback must have been called before PlayBossDeathVFX
        // returned; a null object still gets its callback.
        EXPECT_EQ(calls, 1);
    }
}

TEST(BossMultiplier, StepsClimbFromAHundredBetsToTheMultiplier)
{
    struct Case {
        std::int64_t bet;
        int multiplier;
        std::vector<std::int64_t> steps;
    };
    // The first step is 100 bets and the last is bet times multiplier. For 50 and 150 that is 5000
    // to 7500 in six values, 500 apart. A multiplier of 100 or less gives two values, so 10 and 80
    // go down from 1000 to 800. At 103 the surplus of 3 is too small for five whole parts, so the
    // count holds 1000 and ends on 1030. Values beyond 64 bits stop at INT64_MAX.
    const Case cases[] = {
        {50, 150, {5000, 5500, 6000, 6500, 7000, 7500}},
        {50, 100, {5000, 5000}},
        {10, 80, {1000, 800}},
        {10, 103, {1000, 1000, 1000, 1000, 1000, 1030}},
        // Bets whose steps lie beyond 32 bits, and one whose last step is beyond 64 bits.
        {21474837, 150, {2147483700, 2362232070, 2576980440, 2791728810, 3006477180, 3221225550}},
        {92233720368547758, 150, {9223372036854775800, INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BossMultiplierBonusVFX::InitSteps(c.bet, c.multiplier), c.steps) << c.multiplier;
}

TEST(BossMultiplier, TheCounterStepsToTheMultiplierAndTheSeatIsCreditedTheServersAmount)
{
    BossRig rig;
    rig.objects.CreateBoss(40, BossType::Mermaid);
    rig.Create("m", BonusType::BossFortuneWheel, 40, true);
    const double before = Testing::ShownWinBalance(rig.Seat());
    // The amounts differ on purpose: 0.5 times 150 makes 75, which the counter shows as 7500,
    // while the won amount of 74.0 must be credited as 7400. A credit taken from the counter would
    // be seen.
    rig.Result(40, 1, 0.5, 150, 74.0);
    Bonus* bonus = rig.bonuses.FindBonusById("m");
    ASSERT_TRUE(bonus && bonus->IsActive);
    EXPECT_EQ(rig.Played("MermaidCatch"), 2) << "the bonus and its counter";
    ASSERT_EQ(rig.effects.Spawned("Heart").size(), 1u);
    EXPECT_EQ(rig.effects.Spawned("Simple").size(), 1u) << "the banner";
    const auto shown = [&] { return Testing::EffectsRig::TextOf(*rig.effects.Spawned("Heart")[0]); };

    ASSERT_TRUE(rig.HeartEvent("Heart_Show"));
    const int steps[] = {5000, 5500, 6000, 6500, 7000, 7500};
    for (int i = 0; i < 6; ++i) {
        // A count lasts 2 s and the next begins 0.5 s after it, so the first is read after 2.05 s
        // and later ones every 2.5 s, each shortly after it has settled.
        rig.Run(i == 0 ? 2.05f : 2.5f);
        EXPECT_EQ(shown(), std::to_string(steps[i])) << i;
    }
    EXPECT_EQ(rig.Played("CoinsCount1"), 1);
    // Each sound must have played exactly once; a repeated or skipped step would change a count.
    for (int n = 21; n <= 25; ++n) EXPECT_EQ(rig.Played(CounterSound(n)), 1) << n;
    EXPECT_EQ(rig.Played(CounterSound(16)), 1);

    ASSERT_TRUE(rig.HeartEvent("Heart_Hide"));
    EXPECT_TRUE(rig.effects.Spawned("Heart").empty());
    // The credit comes about one second after the counter has gone: the balance is unchanged at
    // 0.9 s and raised at 1.1 s.
    rig.Run(0.9f);
    EXPECT_DOUBLE_EQ(Testing::ShownWinBalance(rig.Seat()), before);
    rig.Run(0.2f);
    EXPECT_DOUBLE_EQ(Testing::ShownWinBalance(rig.Seat()), before + 7400.0) << "the server's amount, not the last step";
    rig.Server("BonusDisposed", {{"id", "m"}});
    rig.Run(1.2f);
    EXPECT_EQ(rig.bonuses.FindBonusById("m"), nullptr);
    // Read again after the bonus is gone, to show that its removal does not credit the seat a
    // second time.
    EXPECT_DOUBLE_EQ(Testing::ShownWinBalance(rig.Seat()), before + 7400.0);
}

TEST(BossMultiplier, APhoenixDiesFirstAndTwoStepsEndOnTheSecondSound)
{
    BossRig rig;
    rig.objects.CreateBoss(40, BossType::Phoenix);
    rig.Create("m", BonusType::BossFortuneWheel, 40, true);
    rig.Result(40, 3, 1.0, 90, 90.0);
    // The same result is sent twice. The repeat must not start a second show, so a single heart is
    // expected once the phoenix has died.
    rig.Result(40, 3, 1.0, 90, 90.0);
    EXPECT_TRUE(rig.effects.Spawned("Heart").empty());
    rig.Run(1.65f);
    ASSERT_EQ(rig.effects.Spawned("Heart").size(), 1u) << "one counter, after the death show";
    EXPECT_EQ(rig.Played("PhoenixDeath2"), 2);
    ASSERT_TRUE(rig.HeartEvent("Heart_Show"));
    // Two counts need 2 s each with 0.5 s between them, so 4.6 s is just past the second. With a
    // bet of 1.0 they show 10000 and then 9000, counting down because 90 is below 100.
    rig.Run(4.6f);
    EXPECT_EQ(Testing::EffectsRig::TextOf(*rig.effects.Spawned("Heart")[0]), "9000");
    EXPECT_EQ(rig.Played(CounterSound(12)), 1);
    // Nothing is shown on the other seat's win label before its first win.
    ASSERT_TRUE(Testing::LabelText(Testing::SeatPart(*rig.effects.other->player, Testing::WIN_BALANCE_LABEL)).empty());
    const double before = 0.0;
    ASSERT_TRUE(rig.HeartEvent("Heart_Hide"));
    rig.Run(1.1f);
    EXPECT_DOUBLE_EQ(Testing::ShownWinBalance(*rig.effects.other->player), before + 9000.0);
}

TEST(BossMultiplier, ACounterWithoutItsArtEndsAtOnceAndTheSeatIsStillCredited)
{
    BossRig rig;
    // The bonus record still names the heart, but there is no template to build it from, so the
    // counter cannot appear or send its events.
    rig.effects.templates.erase(HEART);
    rig.objects.CreateBoss(40, BossType::Mermaid);
    rig.Create("m", BonusType::BossFortuneWheel, 40, true);
    const double before = Testing::ShownWinBalance(rig.Seat());
    rig.Result(40, 1, 0.5, 150, 74.0);
    // No counting time is needed here: 1.2 s covers just the one second wait before the credit.
    rig.Run(1.2f);
    EXPECT_DOUBLE_EQ(Testing::ShownWinBalance(rig.Seat()), before + 7400.0);
}

// The path is relative, so the tests that read the bundle must run from the directory that holds
// "tools".
const std::string STAND_IN = "tools/standin/bundles/vastrel_urbazz/data/";

// A file that cannot be opened gives an empty string and no error here, so callers have to check
// what they make of the text.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives the rig the stand-in bundle's counter art and effects for `shownAs` (its banner stays the
// rig's); returns the counter template's name, empty when the bundle lacks it.
std::string UseStandInCounter(BossRig& rig, const Data::GameplayData& standIn, BonusType shownAs)
{
    const Data::BonusInfo* info = standIn.GetBonusInfoByType(shownAs);
    if (!info) return {};
    const auto view = std::find_if(info->effects.begin(), info->effects.end(), [](const Data::VFXInfo& e) {
        return e.type == Data::VFXInfo::VFXType::BossMultiplier;
    });
    if (view == info->effects.end()) return {};
    // The bundle names its assets in lower case, templates without their "Prefabs/".
    std::string file = view->prefab.substr(std::string("Prefabs/").size());
    // A prefab "Prefabs/Bonuses/Heart" would thus be read from "prefabs/bonuses/heart.json" in the
    // bundle. Taking the character as unsigned matters because tolower is undefined for negative
    // values.
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char ch) { return std::tolower(ch); });
    file = STAND_IN + "prefabs/" + file + ".json";
    // The component types are registered before the template is loaded, so that the loader knows
    // them when the file names them.
    Helpers::RegisterRenderHelpers(rig.effects.engine.Components());
    auto loaded = rig.effects.engine.Templates().LoadObject(ReadText(file), file);
    if (!loaded.Ok()) {
        // ADD_FAILURE is used since the fatal assertions cannot return from a function with a
        // result; the empty name then stops the caller.
        ADD_FAILURE() << file << ": " << loaded.ErrorMessage();
        return {};
    }
    // The name is read before the next line moves the object out. The template is stored under the
    // prefab path that the record uses, while spawned views are looked up by this name.
    const std::string name = loaded.Value()->Name();
    rig.effects.templates[view->prefab] = std::move(loaded).Value();
    auto mine = std::find_if(rig.effects.data.bonuses.begin(), rig.effects.data.bonuses.end(),
                             [&](const Data::BonusInfo& b) { return b.bonusType == shownAs; });
    if (mine == rig.effects.data.bonuses.end()) {
        rig.effects.data.bonuses.push_back(BonusesRig::BannerInfo(shownAs));
        mine = rig.effects.data.bonuses.end() - 1;
    }
    // Replaces the whole list, so the rig's own heart is no longer the counter of this type.
    mine->effects = info->effects;
    return name;
}

// The stand-in bundle's records and counter art: every boss shows the counter under the bonus
// type its kind chooses, the counter's own animation plays its steps to the multiplier, and the
// seat is credited.
TEST(BossMultiplier, EveryBossOfTheStandInBundleShowsItsCounterToTheEnd)
{
    const auto standIn = Data::GameplayData::Read(ReadText(STAND_IN + "data/gameplaydata.json"));
    ASSERT_TRUE(standIn);
    struct Case {
        BossType boss;
        BonusType shownAs;
    };
    const Case cases[] = {
        {BossType::Mermaid, BonusType::MermaidBonus},          {BossType::Phoenix, BonusType::PhoenixBonus},
        {BossType::EmperorCrab, BonusType::EmperorCrabsBonus}, {BossType::ThunderDragon, BonusType::ThunderDragonBonus},
        {BossType::Buffalo, BonusType::BossFortuneWheel},      {BossType::Shamrock, BonusType::BossFortuneWheel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Networking::EnumName(c.boss));
        BossRig rig;
        const std::string name = UseStandInCounter(rig, *standIn, c.shownAs);
        ASSERT_FALSE(name.empty()) << "no counter view";

        Engine::LogCapture log;
        rig.objects.CreateBoss(40, c.boss);
        rig.Create("m", BonusType::BossFortuneWheel, 40, true);
        const double before = Testing::ShownWinBalance(rig.Seat());
        rig.Result(40, 1, 0.5, 150, 74.0);
        // Two seconds cover a death show of about 1.6 s, so the counter must be on stage by now
        // whether or not its boss has one.
        rig.Run(2.0f);
        ASSERT_EQ(rig.effects.Spawned(name).size(), 1u) << LogText(log);
        bool counted = false;
        // The loop ends when the balance changes. The limit of 1800 frames turns a counter that
        // never finishes into a failed check instead of a hang.
        for (int frame = 0; frame < 60 * 30 && Testing::ShownWinBalance(rig.Seat()) == before; ++frame) {
            const auto hearts = rig.effects.Spawned(name);
            // The final value is looked for before each frame, since the counter is gone by the
            // time the seat is credited.
            if (!hearts.empty() && Testing::EffectsRig::TextOf(*hearts[0]) == "7500") counted = true;
            rig.Frame();
        }
        EXPECT_TRUE(counted) << "the counter climbs to 150 bets";
        EXPECT_DOUBLE_EQ(Testing::ShownWinBalance(rig.Seat()), before + 7400.0);
        EXPECT_EQ(LogCount(log, Engine::LogLevel::Error), 0) << LogText(log);
    }
}

// The counter's timeline on the frame clock, whatever the frames' lengths: its first count starts
// on its show, 0.5 s after the result; each later one 0.5 s after the count before it ended, each
// count lasting 2 s; the counter goes 0.5 s after the last and the seat is credited 1 s later.
// A count's start is the first frame it has moved past the step before. Each moment is seen
// within two frames of its time (the animation's event that starts the steps is seen on a frame,
// and so is each moment); the steps add no frame of their own.
TEST(BossMultiplier, TheCountersTimelineFollowsTheClockNotTheFrames)
{
    const auto standIn = Data::GameplayData::Read(ReadText(STAND_IN + "data/gameplaydata.json"));
    ASSERT_TRUE(standIn);
    struct Moment {
        const char* what;
        double at;
        std::int64_t above; // the count's start: the first frame the counter shows more than this
    };
    // Counts of 2 s with 0.5 s between them start 2.5 s apart, from 0.5 to 13.0. The last ends at
    // 15.0, the counter goes at 15.5 and the credit follows at 16.5. The last two are not read
    // from the shown number, which -1 marks.
    const Moment moments[] = {{"first count", 0.5, 0},     {"second count", 3.0, 5000}, {"third count", 5.5, 5500},
                              {"fourth count", 8.0, 6000}, {"fifth count", 10.5, 6500}, {"last count", 13.0, 7000},
                              {"gone", 15.5, -1},          {"credited", 16.5, -1}};
    struct Frames {
        const char* name;
        std::vector<float> lengths; // repeated in turn
    };
    const Frames runs[] = {{"1/60 s", {1.0f / 60.0f}},
                           {"1/20 s", {1.0f / 20.0f}},
                           {"uneven", {1.0f / 60.0f, 1.0f / 20.0f, 0.031f, 1.0f / 30.0f}}};
    for (const Frames& run : runs) {
        SCOPED_TRACE(run.name);
        BossRig rig;
        const std::string name = UseStandInCounter(rig, *standIn, BonusType::MermaidBonus);
        ASSERT_FALSE(name.empty());
        rig.objects.CreateBoss(40, BossType::Mermaid);
        rig.Create("m", BonusType::BossFortuneWheel, 40, true);
        const double before = Testing::ShownWinBalance(rig.Seat());
        rig.Result(40, 1, 0.5, 150, 74.0);
        ASSERT_EQ(rig.effects.Spawned(name).size(), 1u);
        // Filled with emplace, which leaves an existing entry alone, so each moment keeps the
        // first frame it was seen on although its condition stays true afterwards.
        std::map<std::string, double> seen;
        double now = 0.0;
        float longest = 0.0f;
        // Running to 18 s leaves room after the credit at 16.5 s even with the longest frames.
        for (std::size_t frame = 0; now < 18.0; ++frame) {
            const float dt = run.lengths[frame % run.lengths.size()];
            longest = std::max(longest, dt);
            rig.Frame(dt);
            now += dt;
            const auto hearts = rig.effects.Spawned(name);
            // The counter was on stage before the first frame, so an empty list here can only mean
            // that it has gone.
            if (hearts.empty()) {
                seen.emplace("gone", now);
            } else {
                const std::string shown = Testing::EffectsRig::TextOf(*hearts[0]);
                std::int64_t value = 0;
                // A text that is empty or holds anything but digits counts as 0, which passes no
                // threshold; stoll would throw on a text without a number.
                if (!shown.empty() &&
                    std::all_of(shown.begin(), shown.end(), [](unsigned char ch) { return std::isdigit(ch) != 0; }))
                    value = std::stoll(shown);
                for (const Moment& m : moments) {
                    if (m.above >= 0 && value > m.above) seen.emplace(m.what, now);
                }
            }
            if (Testing::ShownWinBalance(rig.Seat()) != before) seen.emplace("credited", now);
        }
        for (const Moment& m : moments) {
            // This must come before the reads below, because indexing a map with an unknown key
            // inserts a zero.
            ASSERT_TRUE(seen.count(m.what)) << m.what;
            EXPECT_GE(seen[m.what], m.at - 1e-3) << m.what;
            // The tolerance grows with the run's longest frame: 20 frames a second allow 0.1 s, 60
            // allow about 0.033 s. The extra thousandth absorbs rounding in the summed times.
            EXPECT_LT(seen[m.what], m.at + 2.0 * longest + 1e-3) << m.what;
        }
    }
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
