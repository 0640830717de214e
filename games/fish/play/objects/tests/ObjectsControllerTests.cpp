// The objects controller: the registry, the class chosen at creation, hits, catches and credits.

#include "engine/core/Log.h"
#include "engine/skeleton/testing/SkeletonTestAccess.h"
#include "engine/core/testing/LogReadout.h"
#include "games/fish/play/bonuses/BonusesController.h"
#include "games/fish/play/objects/InteractableObjectBossShamrock.h"
#include "games/fish/play/objects/ObjectKinds.h"
#include "engine/core/Text.h"
#include "games/fish/play/objects/testing/ObjectsRig.h"

#include <fmt/format.h>
#include <functional>
#include <limits>
#include <gtest/gtest.h>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using Networking::BossType;
using namespace Testing;

// Drives an ObjectsController through an ObjectsRig: server messages go in as JSON through Send,
// time passes through Run or Frame, and the outcome is read from what the rig records, such as
// numbers, credits, blinks and shakes. The tests go from creation, draw order and the cap on
// objects to hits, catches and credits, and then to how the kinds fade, die and behave. A test
// that sets a callback in rig.context calls rig.Start() afterwards and before it creates objects.
// A catch and the server's removal are separate messages, and many tests check the time between
// them.
template <class T>
bool Is(const IObjectBase* o)
{
    // typeid compares the exact class, where a dynamic_cast would also accept a subclass and hide
    // a wrong choice. The null test comes first because typeid of a dereferenced null pointer
    // throws.
    return o && typeid(*o) == typeid(T);
}

// The extra text lands right after the player id, inside the data object, so it has to begin with
// a comma unless it is empty. For example, the extra text `, "wonAmount": 2` makes the data end in
// `"playerId": 1, "wonAmount": 2`.
std::string Won(std::int64_t objectId, int playerId, const std::string& extra = "", std::int64_t layerId = 0)
{
    // Doubled braces are fmt's way to write one literal brace. The closing run is the last two
    // placeholders, player id and extra, followed by two literal braces.
    return fmt::format(R"({{"type": "IObjectWon", "data": {{"objectId": {}, "layerId": {}, "playerId": {}{}}}}})",
                       objectId, layerId, playerId, extra);
}

TEST(ObjectsController, TheClassFollowsTheRecord)
{
    struct Case {
        int typeId;
        std::function<bool(const IObjectBase*)> is;
    };
    const Case cases[] = {
        {SMALL, Is<InteractableObject>},         {PUFFER, Is<InteractableObjectPuffer>},
        {SPINE, Is<InteractableObjectSpine>},    {KILLER_WHALE, Is<InteractableObjectSpineKillerWhale>},
        {CRAB, Is<InteractableObjectSpineCrab>}, {WHALE_KING, Is<InteractableObjectSpineWhaleKing>},
        {TURTLE, Is<InteractableObjectTurtle>},
    };
    ObjectsRig rig;
    // One counter numbers the fish and then the bosses, so no creation in this rig can be refused
    // for a repeated id.
    std::int64_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeId);
        IObjectBase* fish = rig.Create(id++, c.typeId);
        EXPECT_TRUE(c.is(fish));
        EXPECT_FALSE(fish->IsBoss());
        EXPECT_NE(fish->SelfObject(), nullptr);
    }
    {
        // The capture lives in its own block, so it holds the log of this one failed creation and
        // not of the bosses made below.
        Engine::LogCapture log;
        EXPECT_EQ(rig.Create(id++, 999), nullptr) << "an unknown type id makes no fish";
        EXPECT_TRUE(LogContains(log, "fish not found 999", Engine::LogLevel::Error)) << LogText(log);
    }

    struct BossCase {
        BossType type;
        std::function<bool(const IObjectBase*)> is;
    };
    const BossCase bosses[] = {
        {BossType::Mermaid, Is<InteractableObjectBossSpineMermaid>},
        {BossType::Phoenix, Is<InteractableObjectBossSpinePhoenix>},
        {BossType::EmperorCrab, Is<InteractableObjectBossEmperorCrab>},
        {BossType::ThunderDragon, Is<InteractableObjectBossSpineThunderDragon>},
        {BossType::Buffalo, Is<InteractableObjectBossSpineBuffalo>},
        {BossType::Shamrock, Is<InteractableObjectBossShamrock>},
    };
    for (const BossCase& c : bosses) {
        SCOPED_TRACE(Networking::EnumName(c.type));
        IObjectBase* boss = rig.CreateBoss(id++, c.type);
        EXPECT_TRUE(c.is(boss));
        EXPECT_TRUE(boss->IsBoss());
        // CreateBoss is given no layer; a boss reports layer 0.
        EXPECT_EQ(boss->LayerId(), 0);
    }
}

TEST(ObjectsController, ABossWithoutARecordOfItsNameIsNotMade)
{
    Engine::LogCapture log;
    Data::GameplayData data = MakeData();
    // A record with the right bossType under another name does not serve.
    for (auto& boss : data.bosses) {
        if (boss.bossType == BossType::Buffalo) boss.name = "Bison";
    }
    ObjectsRig rig(std::move(data));
    EXPECT_EQ(rig.CreateBoss(1, BossType::Buffalo), nullptr);
    // The error names the boss type that was asked for, not the name found in the record.
    EXPECT_TRUE(LogContains(log, "boss not found Buffalo", Engine::LogLevel::Error)) << LogText(log);
}

TEST(ObjectsController, OneFishPerIdsAndFishAndBossesApart)
{
    ObjectsRig rig;
    IObjectBase* fish = rig.Create(5, SMALL, 2);
    ASSERT_NE(fish, nullptr);
    // The type plays no part in what counts as the same fish: a BIG one is refused because a SMALL
    // one already holds object id 5 in layer 2.
    EXPECT_EQ(rig.Create(5, BIG, 2), nullptr) << "the same ids make no second fish";
    IObjectBase* other = rig.Create(5, SMALL, 3);
    // The boss takes object id 5 although two fish carry it. The next boss with id 5 is refused,
    // whatever its type.
    IObjectBase* boss = rig.CreateBoss(5, BossType::Phoenix);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(rig.CreateBoss(5, BossType::Mermaid), nullptr);
    EXPECT_EQ(rig.controller.FindIObject(5, 2), fish);
    EXPECT_EQ(rig.controller.FindIObject(5, 3), other);
    // Layer 0 is the layer a boss reports, so this pair of ids would find the boss if fish and
    // bosses shared one look-up.
    EXPECT_EQ(rig.controller.FindIObject(5, 0), nullptr) << "a boss is never found as a fish";
    EXPECT_EQ(rig.controller.FindIObjectBoss(5), boss);
    // The refused second creation left no trace in the layer's count.
    EXPECT_EQ(rig.controller.GetIObjectsAmountInLayer(2), 1);
}

TEST(ObjectsController, SpriteFishSortByTheirLayer)
{
    ObjectsRig rig;
    rig.Create(1, SMALL, 3);
    rig.Create(2, SMALL, 3);
    IObjectBase* third = rig.Create(3, SMALL, 3);
    EXPECT_EQ(third->Depth(), 16u) << "10 + 2 registered in layer 3 × 3";
    // The shadow is drawn one step below its fish: 16 - 1 = 15.
    EXPECT_EQ(third->ShadowSorting()->sortingOrder, 15u);
    IObjectBase* top = rig.Create(4, SMALL, 0);
    // The three fish of layer 3 do not count here. Nothing is registered in layer 0 yet, so the
    // order stays at the record's 10.
    EXPECT_EQ(top->Depth(), 10u);
}

// The server's layer ids and the bundle's depths are any 64- and 32-bit numbers; the draw
// orders they give stay within the sorting's 0 to 1000.
TEST(ObjectsController, DrawOrdersStayInTheSortingsRangeWhateverTheIds)
{
    // Held in 64 bits so that it can serve as a layer id; the matching bottom value stays an int
    // because it serves as a depth.
    constexpr std::int64_t INT_TOP = std::numeric_limits<int>::max();
    constexpr int INT_BOTTOM = std::numeric_limits<int>::min();
    struct Case {
        const char* what;
        int typeId;
        std::int64_t layerId;
        int sortingDepth;
        unsigned depth;  // the object's order
        unsigned shadow; // its shadow's
    };
    // With one fish already in the layer, the order before limiting is the depth plus the layer
    // id. In the first row, 10 + 2147483647 is far above 1000, so the fish gets 1000 and its
    // shadow 999. In the row with layer 2^32 the sum is 4294967296 - 2147483648 = 2147483648,
    // which is held at 1000; in 32 bits it would wrap to a negative number and give 0. At the
    // bottom the shadow stays at 0 too, as there is no order below it.
    const Case cases[] = {
        {"the largest 32-bit layer", SMALL, INT_TOP, 10, 1000, 999},
        {"the largest 64-bit layer", SMALL, std::numeric_limits<std::int64_t>::max(), 10, 1000, 999},
        {"the smallest 64-bit layer", SPINE, std::numeric_limits<std::int64_t>::min(), 10, 0, 0},
        {"the largest depth", SMALL, 3, std::numeric_limits<int>::max(), 1000, 999},
        {"the smallest depth", SMALL, 3, INT_BOTTOM, 0, 0},
        {"a large layer and the smallest depth", SMALL, std::int64_t{1} << 32, INT_BOTTOM, 1000, 999},
        {"the turtle's largest depth", TURTLE, 0, std::numeric_limits<int>::max(), 1000, 1000},
        {"the turtle's smallest depth", TURTLE, 0, INT_BOTTOM, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Data::GameplayData data = MakeData();
        for (auto& fish : data.fishes) fish.sortingDepth = c.sortingDepth;
        // The turtle has a record of its own outside the fish list, so the loop above does not
        // reach it.
        data.turtleInfo.sortingDepth = c.sortingDepth;
        ObjectsRig rig(std::move(data));
        // One fish already in the layer, so that the layer id counts.
        ASSERT_NE(rig.Create(1, SMALL, c.layerId), nullptr);
        IObjectBase* fish = rig.Create(2, c.typeId, c.layerId);
        ASSERT_NE(fish, nullptr);
        EXPECT_EQ(fish->Depth(), c.depth);
        // The shadow column is compared for the small fish and the turtle; for the skeletal fish
        // the test checks the depth alone.
        if (c.typeId == SMALL) {
            EXPECT_EQ(fish->ShadowSorting()->sortingOrder, c.shadow);
        } else if (c.typeId == TURTLE) {
            // For the turtle the column holds the order of its own sorting component, which equals
            // its depth instead of lying one below: 1000 and 1000.
            EXPECT_EQ(fish->Sorting()->sortingOrder, c.shadow);
        }
    }
    // A boss's order is tested by its record's depth alone, at both ends of the int range.
    for (int depth : {std::numeric_limits<int>::max(), INT_BOTTOM}) {
        Data::GameplayData data = MakeData();
        for (auto& boss : data.bosses) boss.sortingDepth = depth;
        ObjectsRig rig(std::move(data));
        IObjectBase* boss = rig.CreateBoss(1, BossType::EmperorCrab);
        ASSERT_NE(boss, nullptr);
        EXPECT_EQ(boss->Depth(), depth > 0 ? 1000u : 0u);
        EXPECT_EQ(boss->Sorting()->sortingOrder, depth > 0 ? 1000u : 0u);
    }
}

// A flood of creations cannot stall the table: past the cap they are refused with an error,
// and the table goes on, a place freed by a fish that leaves taken by the next.
TEST(ObjectsController, CreationsPastTheCapAreRefused)
{
    ObjectsRig rig;
    const std::int64_t cap = static_cast<std::int64_t>(ObjectsController::MAX_OBJECTS);
    // Ids 1 to 999 leave one place free, and the boss below takes it: fish and bosses share the
    // cap. Spreading the fish over layers 0 to 6 shows that the cap is for the whole table, not
    // for one layer.
    for (std::int64_t id = 1; id < cap; ++id) ASSERT_NE(rig.Create(id, SMALL, id % 7), nullptr);
    ASSERT_NE(rig.CreateBoss(1, BossType::Phoenix), nullptr);
    {
        Engine::LogCapture log;
        EXPECT_EQ(rig.Create(cap, SMALL), nullptr);
        EXPECT_EQ(rig.CreateBoss(2, BossType::Mermaid), nullptr);
        // The refusals are reported when the frame runs, so this must come before the log is read.
        // The one line names the first refused object, 1000, and counts both.
        rig.Frame();
        EXPECT_EQ(LogCount(log, Engine::LogLevel::Error), 1) << LogText(log);
        EXPECT_TRUE(LogContains(log,
                                "IObjectBase li:0 oi:1000 not made (2 in all this frame): the table already holds "
                                "1000 objects",
                                Engine::LogLevel::Error))
            << LogText(log);
    }
    EXPECT_EQ(rig.controller.IObjects().size(), ObjectsController::MAX_OBJECTS);
    // The last fish has id 999, and 999 % 7 = 5, so it is found in layer 5.
    EXPECT_EQ(rig.controller.FindIObject(cap - 1, (cap - 1) % 7)->ObjectId(), cap - 1);
    // Counts the ids from 1 to 999 that leave 3 when divided by 7: (999 + 3) / 7 = 143 in whole
    // numbers, namely 3, 10, 17 and so on up to 997.
    EXPECT_EQ(rig.controller.GetIObjectsAmountInLayer(3), static_cast<int>((cap - 1 + 3) / 7));

    // Id 7 was made in layer 7 % 7 = 0, hence the layer in the message.
    rig.Send(R"({"type": "IObjectDestroyed", "data": {"objectId": 7, "layerId": 0}})");
    // A fish that was not caught keeps its place while it fades. Three seconds outlast that fade
    // of two.
    rig.Run(3.0f);
    EXPECT_EQ(rig.controller.FindIObject(7, 0), nullptr);
    EXPECT_NE(rig.Create(cap, SMALL), nullptr) << "the freed place is taken";
    // One fish left, so one place came free. The creation above took it and the table is full
    // again.
    EXPECT_EQ(rig.Create(cap + 1, SMALL), nullptr);
}

// A flood past the cap is one error line a frame with its count, whatever its size.
TEST(ObjectsController, AFloodPastTheCapIsOneLineAFrameWithItsCount)
{
    ObjectsRig rig;
    // A low cap lets ten fish fill the table, so the test can flood it without building a thousand
    // objects first.
    rig.controller.SetMaxObjects(10);
    for (std::int64_t id = 1; id <= 10; ++id) ASSERT_NE(rig.Create(id, SMALL), nullptr);
    struct Burst {
        std::int64_t creations;
        // Null stands for a burst that must log nothing.
        const char* line;
    };
    // The bursts can start at id 11 again because refused creations register nothing. The last row
    // makes no creation and shows that the count does not carry over from the burst before.
    const Burst bursts[] = {
        {1, "IObjectBase li:0 oi:11 not made (1 in all this frame)"},
        {5000, "IObjectBase li:0 oi:11 not made (5000 in all this frame)"},
        {0, nullptr},
    };
    for (const Burst& burst : bursts) {
        SCOPED_TRACE(burst.creations);
        Engine::LogCapture log;
        for (std::int64_t i = 0; i < burst.creations; ++i) EXPECT_EQ(rig.Create(11 + i, SMALL), nullptr);
        rig.Frame();
        // A second frame without creations proves that the line is written once and not repeated.
        rig.Frame();
        EXPECT_EQ(LogCount(log, Engine::LogLevel::Error), burst.line ? 1 : 0) << LogText(log);
        if (burst.line) {
            EXPECT_TRUE(LogContains(log, burst.line, Engine::LogLevel::Error)) << LogText(log);
        }
    }
    EXPECT_EQ(rig.controller.IObjects().size(), 10u);
}

// The cap is the table's own: raised, the table holds more than the default; lowered below what
// is there, nothing is removed and creations wait until enough objects have left.
TEST(ObjectsController, TheCapIsASettingOfTheTable)
{
    {
        ObjectsRig rig;
        // The default of 1000 plus 200 gives the 1200 that the error line below must name.
        const std::int64_t cap = static_cast<std::int64_t>(ObjectsController::MAX_OBJECTS) + 200;
        rig.controller.SetMaxObjects(static_cast<std::size_t>(cap));
        for (std::int64_t id = 1; id <= cap; ++id) ASSERT_NE(rig.Create(id, SMALL, id % 2), nullptr) << id;
        Engine::LogCapture log;
        EXPECT_EQ(rig.CreateBoss(1, BossType::Phoenix), nullptr);
        rig.Frame();
        EXPECT_TRUE(LogContains(log, "the table already holds 1200 objects", Engine::LogLevel::Error)) << LogText(log);
        EXPECT_EQ(rig.controller.IObjects().size(), static_cast<std::size_t>(cap));
    }
    ObjectsRig rig;
    for (std::int64_t id = 1; id <= 3; ++id) ASSERT_NE(rig.Create(id, SMALL), nullptr);
    rig.controller.SetMaxObjects(2);
    // Lowering the cap from the default to 2 leaves the three fish where they are.
    EXPECT_EQ(rig.controller.IObjects().size(), 3u);
    {
        Engine::LogCapture log;
        EXPECT_EQ(rig.Create(4, SMALL), nullptr);
        rig.Frame();
        // The line gives the number of objects present, 3, not the cap of 2.
        EXPECT_TRUE(LogContains(log, "the table already holds 3 objects", Engine::LogLevel::Error)) << LogText(log);
    }
    rig.Send(R"({"type": "IObjectDestroyed", "data": {"objectId": 1, "layerId": 0}})");
    rig.Run(3.0f);
    // Two fish remain and the cap is 2, so there is no room yet. A place opens once the count
    // falls below the cap.
    EXPECT_EQ(rig.Create(4, SMALL), nullptr) << "still at the lowered cap";
    rig.Send(R"({"type": "IObjectDestroyed", "data": {"objectId": 2, "layerId": 0}})");
    rig.Run(3.0f);
    // One fish remains after the second removal. This creation brings the table back to 2, and so
    // the next one is refused.
    EXPECT_NE(rig.Create(4, SMALL), nullptr);
    EXPECT_EQ(rig.Create(5, SMALL), nullptr);
}

TEST(ObjectsController, OnlyTheLocalSeatsCannonAndFirestormHitsShow)
{
    struct Case {
        int playerId;
        const char* source;
        bool shown;
    };
    // Seat 1 is the rig's local seat. Against the first row, the third changes just the seat and
    // the last just the source, so a failure tells which of the two conditions broke.
    for (const Case& c :
         {Case{1, "Cannon", true}, Case{1, "Firestorm", true}, Case{2, "Cannon", false}, Case{1, "Laser", false}}) {
        SCOPED_TRACE(fmt::format("{} {}", c.playerId, c.source));
        // A fresh rig for each case starts the effect counter at zero.
        ObjectsRig rig;
        rig.Create(1, SMALL);
        rig.Send(fmt::format(R"({{"type": "IObjectHit", "data": {{"objectId": 1, "layerId": 0, "playerId": {},
                                 "hitSource": "{}"}}}})",
                             c.playerId, c.source));
        EXPECT_EQ(rig.hitEffects > 0, c.shown);
    }
}

TEST(FishKinds, AHitBlinksWhatTheKindDraws)
{
    struct Case {
        const char* name;
        int typeId; // a fish, or 0 for the boss below
        Networking::BossType boss;
        std::vector<const char*> blinked; // paths under the object; "" is the object itself
        bool hitEffect;
    };
    // A type id of 0 makes the loop create the boss instead. For the fish rows the empty braces
    // fill the boss field with a value that is not used.
    const Case cases[] = {
        {"a sprite fish blinks its body", SMALL, {}, {"Container/Model"}, true},
        {"the turtle blinks its five parts",
         TURTLE,
         {},
         {"Container/Model/Hand_Right/Model", "Container/Model/Hand_Left/Model", "Container/Model/Foot_Right/Model",
          "Container/Model/Foot_Left/Model", "Container/Model"},
         true},
        {"a skeletal fish blinks its skeleton", SPINE, {}, {"Container/Model/Spine_Animator"}, true},
        {"the whale king only blinks", WHALE_KING, {}, {"Container/Model/Spine_Animator"}, false},
        {"a sprite boss blinks its body", 0, Networking::BossType::EmperorCrab, {"Container/Model"}, true},
        {"a skeletal boss blinks its skeleton",
         0,
         Networking::BossType::Phoenix,
         {"Container/Model/Spine_Animator"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectsRig rig;
        IObjectBase* object = c.typeId ? rig.Create(1, c.typeId) : rig.CreateBoss(1, c.boss);
        ASSERT_NE(object, nullptr);
        // Hit is called directly, so neither the seat nor the source of a server message filters
        // the outcome.
        object->Hit();
        std::vector<Engine::SceneObject*> expected;
        for (const char* path : c.blinked) expected.push_back(&object->Transform()->Find(path)->GetSceneObject());
        // The vectors compare in order, so for the turtle the limbs must blink in the listed
        // order, with the body last.
        EXPECT_EQ(rig.blinks, expected);
        EXPECT_EQ(rig.hitEffects > 0, c.hitEffect);
        // The blinks recorded so far are dropped, so that whatever is found after the second hit
        // can come just from the disposed object.
        rig.blinks.clear();
        object->Dispose();
        object->Hit();
        EXPECT_TRUE(rig.blinks.empty()) << "a fish that has left play does not blink";
    }
}

TEST(ObjectsController, TheLocalSeatIsCreditedAfterTheCatchIsShown)
{
    struct Case {
        const char* name;
        int typeId;
        float delay;
    };
    // The delays bracket the credit: there is none 0.1 s before the stated time and one 0.1 s
    // after it. A small fish is therefore checked at 2.4 s and again at 2.6 s.
    for (const Case& c :
         {Case{"a small fish", SMALL, 2.5f}, Case{"a big fish", BIG, 7.0f}, Case{"the turtle", TURTLE, 3.0f}}) {
        SCOPED_TRACE(c.name);
        ObjectsRig rig;
        rig.Create(1, c.typeId);
        rig.Send(Won(1, 1, R"(, "wonAmount": 1.234)"));
        ASSERT_EQ(rig.numbers.size(), 1u);
        // 1.234 times 100 is 123.4, shown as the whole number 123. The credit further down has to
        // carry the same 123.
        EXPECT_EQ(rig.numbers[0].number, 123);
        rig.Run(c.delay - 0.1f);
        EXPECT_TRUE(rig.seats->credits.empty()) << "not before the catch has been shown";
        // The server removes the fish meanwhile: the credit is still made.
        rig.Send(R"({"type": "IObjectDestroyed", "data": {"objectId": 1, "layerId": 0}})");
        rig.Run(0.2f);
        ASSERT_EQ(rig.seats->credits.size(), 1u);
        EXPECT_EQ(rig.seats->credits[0], (std::pair<int, double>{1, 123.0}));
    }
}

TEST(ObjectsController, NoCreditForAnotherSeatOrAWinNotToAdd)
{
    // The three messages cover the reasons for no credit: a seat that is not the local one, a win
    // marked as not to be added, and a catch that names no win.
    for (const std::string& message :
         {Won(1, 2, R"(, "wonAmount": 2)"), Won(1, 1, R"(, "wonAmount": 2, "dontAddWin": true)"), Won(1, 1)}) {
        SCOPED_TRACE(message);
        ObjectsRig rig;
        rig.Create(1, SMALL);
        rig.Send(message);
        // Eight seconds outlast the longest credit delay tested above, 7 s for a big fish, so a
        // late credit would be seen.
        rig.Run(8.0f);
        EXPECT_TRUE(rig.seats->credits.empty());
        EXPECT_TRUE(rig.controller.FindIObject(1, 0)->HasBeenWon());
        // The message text itself says what to expect: the numbers are empty exactly when it holds
        // no wonAmount, which is the third case.
        EXPECT_EQ(rig.numbers.empty(), message.find("wonAmount") == std::string::npos)
            << "the number shows whenever there is a win";
    }
}

TEST(ObjectsController, AFirestormCatchCountsOnTheScorePanelAndAChainBonusEndsItsOwnFish)
{
    ObjectsRig rig;
    std::vector<double> panel;
    // Records the second argument, the value the panel is told to show. It must be set before
    // Start, like the chain bonus check below.
    rig.context.effects.updateBonusWinValue = [&](int, double value, double, float) { panel.push_back(value); };
    rig.context.hasChainBonus = [](const IObjectBase& o) { return o.ObjectId() == 2; };
    rig.Start();
    IObjectBase* first = rig.Create(1, SMALL);
    IObjectBase* second = rig.Create(2, SMALL);
    rig.Send(Won(1, 1, R"(, "wonAmount": 0.125, "scoreType": "Firestorm")"));
    // 0.125 times 100 is 12.5. The panel receives the fraction, while the number effects carry
    // whole numbers.
    EXPECT_EQ(panel, std::vector<double>{12.5}) << "the win times 100, not rounded";
    rig.Send(Won(2, 1, R"(, "wonAmount": 1)"));
    EXPECT_EQ(rig.numbers.size(), 2u);
    // The first spins and shrinks in its death; the chain bonus runs the second's end.
    rig.Run(1.0f);
    // Object 1 has no chain bonus, so its own death has shrunk it after one second. Object 2
    // reports one and keeps its full scale.
    EXPECT_LT(first->Transform()->LocalScale().x, 0.9f);
    EXPECT_FLOAT_EQ(second->Transform()->LocalScale().x, 1.0f) << "the chain bonus runs its fish's end";
}

TEST(ObjectsController, ATableStateFishIsPlacedByItsCallerAndResumesItsPath)
{
    ObjectsRig rig;
    Networking::IObjectCreatedResponseData data;
    data.objectId = 8;
    data.typeId = SMALL;
    // The first keyframe keeps its default values; the second ends the path at x 1000 after 5 s.
    data.movementTemplate.keyframes.resize(2);
    data.movementTemplate.keyframes[1].x = 1000;
    data.movementTemplate.keyframes[1].y = 80;
    data.movementTemplate.keyframes[1].t = 5;
    // The second argument asks for a manual start: the fish is registered, but it does not move
    // until its caller places it with RefreshObject.
    IObjectBase* fish = rig.controller.IObjectCreate(data, true);
    ASSERT_NE(fish, nullptr);
    rig.Run(0.5f);
    EXPECT_FLOAT_EQ(fish->Transform()->LocalPosition().x, 0.0f) << "manual: the caller starts it";
    EXPECT_EQ(rig.controller.IObjectCreate(data, true), nullptr) << "a table state names a fish that exists";
    Networking::RefreshStateResponseData::ObjectInfo info;
    info.position = Networking::NetworkVector2(500, 80);
    // The state points at the second keyframe, 2.5 s into its 5 s, which agrees with x 500 on a
    // path from 0 to 1000.
    info.movementTemplateKeyframeIndex = 1;
    info.movementTemplateKeyframeTime = 2.5;
    fish->RefreshObject(info);
    EXPECT_FLOAT_EQ(fish->Transform()->LocalPosition().x, 500.0f);
    // The server counts y from the other edge of the field: 1080 - 80 = 1000.
    EXPECT_FLOAT_EQ(fish->Transform()->LocalPosition().y, 1000.0f) << "server y 80 on a 1080-high field";
    // Half of the 5 s segment is left. Running 2.6 s goes just past its end, and the fish must
    // stop at the last keyframe without overshooting.
    rig.Run(2.6f);
    EXPECT_FLOAT_EQ(fish->Transform()->LocalPosition().x, 1000.0f);
}

TEST(ObjectsController, ASecondCatchOfOneFishChangesNothing)
{
    ObjectsRig rig;
    IObjectBase* fish = rig.Create(1, SMALL);
    rig.Send(Won(1, 1, R"(, "wonAmount": 1)"));
    rig.Send(Won(1, 1, R"(, "wonAmount": 1)"));
    // Long enough for the credit at 2.5 s and for the small fish's death of 3 s, so a doubled
    // credit would have arrived by now.
    rig.Run(3.1f);
    EXPECT_EQ(rig.numbers.size(), 1u);
    EXPECT_EQ(rig.seats->credits.size(), 1u);
    // The one small death has ended: the fish shrinks no more.
    const float scale = fish->Transform()->LocalScale().x;
    EXPECT_LT(scale, 1.0f);
    rig.Run(0.5f);
    EXPECT_FLOAT_EQ(fish->Transform()->LocalScale().x, scale) << "the one small death has ended";
}

TEST(ObjectsController, ARocketsCatchShowsItsNumberLaterAndLeavesTheFishToTheRocket)
{
    ObjectsRig rig;
    IObjectBase* fish = rig.Create(1, SMALL);
    // Stopping the path keeps the fish at the position set next, so the place of the number can be
    // checked exactly.
    fish->StopAllMovements();
    fish->Transform()->SetPosition({700, 300, 0});
    rig.Send(Won(1, 1, R"(, "wonAmount": 0.5, "deathSource": "Rocket")"));
    EXPECT_TRUE(rig.numbers.empty());
    // The rocket as death source marks the fish as one that somebody else destroys. The server's
    // removal further down relies on this mark.
    EXPECT_TRUE(fish->DestroyManually());
    rig.Run(1.7f);
    EXPECT_TRUE(rig.numbers.empty());
    EXPECT_FLOAT_EQ(fish->Transform()->LocalScale().x, 1.0f) << "no death of its own: the rocket's";
    // The number comes between 1.7 and 1.85 s after the catch. Checking on both sides pins the
    // delay without tying the test to a single frame.
    rig.Run(0.15f);
    ASSERT_EQ(rig.numbers.size(), 1u);
    EXPECT_EQ(rig.numbers[0].number, 50);
    EXPECT_FLOAT_EQ(rig.numbers[0].position.x, 700.0f) << "where the fish is by then";
    rig.Send(R"({"type": "IObjectDestroyed", "data": {"objectId": 1, "layerId": 0}})");
    rig.Run(3.0f);
    // By now an ordinary uncaught fish would have faded and gone; this one stays registered until
    // Destroy is called on it.
    EXPECT_TRUE(rig.Registered(fish)) << "disposal does not destroy it: the rocket does";
    fish->Destroy();
    EXPECT_FALSE(rig.Registered(fish));
}

TEST(ObjectsController, APhoenixCatchHandsItsHitCountToThePhoenixBonus)
{
    ObjectsRig rig;
    std::vector<int> hits;
    rig.context.phoenixHits = [&hits](int count) { hits.push_back(count); };
    rig.Start();
    for (int id = 1; id <= 4; ++id) rig.Create(id, SMALL);
    rig.Send(Won(1, 1, R"(, "wonAmount": 0.5, "scoreType": "PhoenixBonus", "phoenixHitsCounter": 7)"));
    rig.Send(Won(2, 1, R"(, "wonAmount": 0.5, "scoreType": "PhoenixBonus")"));
    rig.Send(Won(3, 1, R"(, "wonAmount": 0.5, "scoreType": "Firestorm", "phoenixHitsCounter": 8)"));
    // This catch is by another seat and has no win amount, yet its count is handed on. The second
    // message lacks a count and the third has another score type, so neither adds an entry.
    rig.Send(Won(4, 2, R"(, "scoreType": "PhoenixBonus", "phoenixHitsCounter": 9)"));
    EXPECT_EQ(hits, (std::vector<int>{7, 9})) << "any seat's catch with a count, and only of the phoenix";
}

TEST(ObjectsController, ACaughtBossIsCreditedAtOnce)
{
    ObjectsRig rig;
    rig.CreateBoss(9, BossType::Phoenix);
    rig.Send(R"({"type": "IObjectBossWon", "data": {"objectId": 9, "playerId": 1, "wonAmount": 12.345}})");
    // No time has passed since the message: a boss's credit has none of the delays the fish have.
    ASSERT_EQ(rig.seats->credits.size(), 1u);
    // 12.345 times 100 is 1234.5, credited as the whole number 1234.
    EXPECT_DOUBLE_EQ(rig.seats->credits[0].second, 1234.0);
    rig.Send(R"({"type": "IObjectBossWon", "data": {"objectId": 9, "playerId": 1, "wonAmount": 12.345}})");
    EXPECT_EQ(rig.seats->credits.size(), 1u) << "a second catch changes nothing";
}

TEST(ObjectsController, ACatchWhoseWinCannotBeShownIsNotReadAndChangesNothing)
{
    // The third amount times 100 is 2^63, one more than a signed 64-bit integer can hold. The last
    // lies one hundredth above 100000000000, an amount the next test shows to be accepted. The
    // negative one proves that the size is checked on both sides of zero.
    for (const char* amount : {"1e308", "-1e308", "92233720368547758.08", "100000000000.01"}) {
        SCOPED_TRACE(amount);
        ObjectsRig rig;
        rig.Create(1, SMALL);
        rig.CreateBoss(9, BossType::Phoenix);
        Engine::LogCapture log;
        rig.Send(Won(1, 1, std::string(R"(, "wonAmount": )") + amount));
        rig.Send(fmt::format(
            R"({{"type": "IObjectBossWon", "data": {{"objectId": 9, "playerId": 1, "wonAmount": {}}}}})", amount));
        // Eight seconds give a delayed number or credit time to appear, so the empty lists below
        // mean that none was scheduled.
        rig.Run(8.0f);
        // One error for the fish's message and one for the boss's: both are refused as they are
        // read.
        EXPECT_EQ(LogCount(log, Engine::LogLevel::Error), 2) << LogText(log);
        EXPECT_TRUE(LogContains(log, "wonAmount", Engine::LogLevel::Error)) << LogText(log);
        EXPECT_TRUE(rig.numbers.empty());
        EXPECT_TRUE(rig.seats->credits.empty());
        EXPECT_FALSE(rig.controller.FindIObject(1, 0)->HasBeenWon()) << "the fish swims on";
        ASSERT_NE(rig.controller.FindIObjectBoss(9), nullptr);
        EXPECT_FALSE(rig.controller.FindIObjectBoss(9)->HasBeenWon());
    }
}

TEST(ObjectsController, LargeWinsAreShownAndCreditedToTheEntry)
{
    struct Case {
        const char* amount;
        std::int64_t entries;
    };
    // The entries are the amount times 100, so 1e11 becomes 10000000000000. Such whole numbers are
    // far below 2^53, so a double holds them exactly and the plain comparison below is sound.
    for (const Case& c : {Case{"1e11", 10000000000000}, Case{"25000000000", 2500000000000}}) {
        SCOPED_TRACE(c.amount);
        ObjectsRig rig;
        rig.Create(1, SMALL);
        rig.CreateBoss(9, BossType::Phoenix);
        rig.Send(Won(1, 1, std::string(R"(, "wonAmount": )") + c.amount));
        rig.Send(fmt::format(
            R"({{"type": "IObjectBossWon", "data": {{"objectId": 9, "playerId": 1, "wonAmount": {}}}}})", c.amount));
        ASSERT_FALSE(rig.numbers.empty());
        EXPECT_EQ(rig.numbers[0].number, c.entries);
        rig.Run(8.0f);
        // The boss's credit comes at once and the fish's after its delay. Both have the same
        // amount, so the order in the list does not matter.
        ASSERT_EQ(rig.seats->credits.size(), 2u);
        for (const auto& [seat, entries] : rig.seats->credits) EXPECT_EQ(entries, static_cast<double>(c.entries));
    }
}

TEST(ObjectsController, TheMermaidGoesByItsOwnKillNotByTheServersDisposal)
{
    ObjectsRig rig;
    IObjectBase* mermaid = rig.CreateBoss(3, BossType::Mermaid);
    rig.Send(R"({"type": "IObjectBossWon", "data": {"objectId": 3, "playerId": 2}})");
    // After the catch the mermaid counts as destroyed by its own sequence, so the server's removal
    // sent next must leave it registered.
    EXPECT_TRUE(mermaid->DestroyManually());
    rig.Send(R"({"type": "IObjectBossDestroyed", "data": {"objectId": 3}})");
    rig.Frame();
    EXPECT_TRUE(rig.Registered(mermaid));
    // The kill runs on its own clock from the catch: the mermaid is still there one frame after
    // the server's removal and gone after 1.6 s more.
    rig.Run(1.6f);
    EXPECT_EQ(rig.controller.FindIObjectBoss(3), nullptr) << "destroyed when its kill's shake ends";
}

TEST(ObjectsController, ResetAllDisposesEveryObjectAndEmptiesTheRegistry)
{
    ObjectsRig rig;
    std::vector<std::weak_ptr<int>> lives;
    // Life gives a weak pointer, which tells whether the object still exists without keeping it
    // alive. The objects' raw pointers could not be asked once they are gone.
    for (int id = 1; id <= 5; ++id) lives.push_back(rig.Create(id, SMALL)->Life());
    rig.controller.ResetAll();
    EXPECT_TRUE(rig.controller.IObjects().empty());
    // The registry is empty right after the reset. The objects themselves are checked after one
    // more frame, when their destruction is due.
    rig.Frame();
    for (const auto& life : lives) EXPECT_TRUE(life.expired()) << "no object outlives the end of play";
}

// ---- kinds

TEST(FishKinds, AFishThatWasNotCaughtFadesOnAndGoes)
{
    ObjectsRig rig;
    IObjectBase* fish = rig.Create(1, SMALL);
    rig.Run(2.0f);
    rig.Send(R"({"type": "IObjectDestroyed", "data": {"objectId": 1, "layerId": 0}})");
    // Off its path (1700 units in 60 s): it drifts on, slower, while it fades.
    const float stopped = fish->Transform()->LocalPosition().x;
    rig.Run(1.0f);
    // On its path the fish covers 1700 / 60, about 28.3 units a second. Less than half of that,
    // about 14.2 units, shows that it drifts and no longer follows the path.
    EXPECT_LT(fish->Transform()->LocalPosition().x - stopped, 0.5f * 1700.0f / 60.0f) << "it left its path";
    EXPECT_TRUE(rig.Registered(fish));
    // Half the opacity after one second means a fade of two seconds; the 1.05 s that follow go
    // just past its end.
    EXPECT_NEAR(fish->SpriteRenderer()->color.a, 0.5f, 0.02f);
    rig.Run(1.05f);
    EXPECT_FALSE(rig.Registered(fish));
}

TEST(FishKinds, ACaughtSmallSpriteFishGoesWhenItsFadeEnds)
{
    ObjectsRig rig;
    IObjectBase* fish = rig.Create(1, SMALL);
    rig.Send(Won(1, 1));
    rig.Send(R"({"type": "IObjectDestroyed", "data": {"objectId": 1, "layerId": 0}})");
    // A caught small fish stays for a fade of 10 s, against 2 s for one that was not caught. The
    // checks at 9.9 s and 10.1 s bracket it.
    rig.Run(9.9f);
    EXPECT_TRUE(rig.Registered(fish));
    rig.Run(0.2f);
    EXPECT_FALSE(rig.Registered(fish));
}

TEST(FishKinds, ACaughtTurtleGoesWhenItsFirstFadeEnds)
{
    ObjectsRig rig;
    IObjectBase* turtle = rig.Create(1, TURTLE);
    rig.Send(Won(1, 1));
    rig.Send(R"({"type": "IObjectDestroyed", "data": {"objectId": 1, "layerId": 0}})");
    // The turtle's fade takes 30 s, three times that of the small fish, and is bracketed in the
    // same way.
    rig.Run(29.9f);
    EXPECT_TRUE(rig.Registered(turtle));
    rig.Run(0.2f);
    EXPECT_FALSE(rig.Registered(turtle));
}

TEST(FishKinds, ACrabWearsTheSkinOfItsBonus)
{
    ObjectsRig rig;
    auto* crab = dynamic_cast<InteractableObjectSpineCrab*>(rig.Create(1, CRAB));
    ASSERT_NE(crab, nullptr);
    EXPECT_EQ(crab->GetBones(), std::vector<int>{1}) << "the crab's one bone is its root";
    crab->BonusRegisteredOnObject(Networking::BonusType::Bomb);
    EXPECT_EQ(crab->ActiveBonusType(), Networking::BonusType::Bomb);
    // The skin worn is the one whose bone shows.
    const auto worn = [&] {
        std::vector<std::string> skins;
        for (const char* skin : {"skin_default", "skin_bomb", "skin_hammer"}) {
            Engine::Skeleton& skeleton = crab->SkeletonAnimation()->GetSkeleton();
            // A skin is recognised by a bone named after it with `_mark` added, such as
            // skin_bomb_mark, which is active while that skin is worn. Collecting the matches in a
            // list also catches two skins worn at once.
            if (skeleton.GetBone(skeleton.Data().FindBone(std::string(skin) + "_mark"))->Active())
                skins.emplace_back(skin);
        }
        return skins;
    };
    EXPECT_EQ(worn(), std::vector<std::string>{"skin_bomb"});
    // Harpoon puts the crab back in its default skin but does not replace the active bonus type,
    // so the skin and the stored type can differ.
    crab->BonusRegisteredOnObject(Networking::BonusType::Harpoon);
    EXPECT_EQ(worn(), std::vector<std::string>{"skin_default"});
    EXPECT_EQ(crab->ActiveBonusType(), Networking::BonusType::Bomb) << "the other bonuses leave it";
}

TEST(FishKinds, AnObjectKeepsItsOwnBonusesAndGoesWithoutItsInactiveOnes)
{
    ObjectsRig rig;
    BonusesController bonuses;
    BonusesContext context;
    context.engine = &rig.engine;
    // The bonuses controller finds the owner of a bonus through the rig's own registry, so the
    // objects made below are the ones it reaches.
    context.findObject = [&rig](std::int64_t id, std::int64_t layer) { return rig.controller.FindIObject(id, layer); };
    bonuses.Init(std::move(context));
    // Objects learn of new bonuses through this event. It has to be in place before Start and
    // before the crab is created.
    rig.context.bonusCreated = &bonuses.BonusCreatedEvent;
    rig.Start();
    auto* crab = dynamic_cast<InteractableObjectSpineCrab*>(rig.Create(1, CRAB));
    IObjectBase* other = rig.Create(2, SMALL);
    ASSERT_NE(crab, nullptr);

    const auto create = [&](const char* id, Networking::BonusType type) {
        Networking::BonusCreateResponseData data;
        data.id = id;
        data.type = type;
        data.iObjectId = 1;
        return bonuses.CreateBonus(data);
    };
    Bonus* bomb = create("b1", Networking::BonusType::Bomb);
    Bonus* hammer = create("b2", Networking::BonusType::Hammer);
    EXPECT_EQ(crab->Bonuses(), (std::vector<Bonus*>{bomb, hammer}));
    EXPECT_TRUE(other->Bonuses().empty()) << "a bonus of another object is not kept";
    EXPECT_EQ(crab->ActiveBonusType(), Networking::BonusType::Hammer) << "each new bonus is registered on its owner";

    bonuses.RemoveBonuses({bomb});
    EXPECT_EQ(crab->Bonuses(), std::vector<Bonus*>{hammer}) << "a removed bonus is left out";
    // The list follows removals, but the first type does not: bomb is gone from Bonuses and still
    // gives FirstBonusType.
    EXPECT_EQ(crab->FirstBonusType(), Networking::BonusType::Bomb) << "the first bonus's kind is kept";

    // Hammer is now active, while the bonus made next is left inactive. Disposing the crab must
    // therefore take away b3 and leave hammer running.
    hammer->IsActive = true;
    create("b3", Networking::BonusType::Bomb);
    other->Dispose();
    crab->Dispose();
    EXPECT_EQ(bonuses.Bonuses(), std::vector<Bonus*>{hammer}) << "the active bonus goes on";
}

// The rig's records with the puffer's four animations, a frame each named after it.
Data::GameplayData PufferData()
{
    Data::GameplayData data = MakeData();
    for (Data::FishInfo& fish : data.fishes) {
        if (fish.typeId != PUFFER) continue;
        for (const char* name : {"Swim", "SwellStart", "SwellLoop", "SwellEnd"}) {
            Data::AnimationInfo animation;
            animation.name = name;
            animation.spriteAnimation.frameRate = 10;
            animation.spriteAnimation.loop = true;
            // The single frame is named after its animation in lower case, so the sprite on screen
            // tells which animation plays: swellstart means SwellStart.
            animation.spriteAnimation.sprites = {Engine::ToLowerAscii(name)};
            fish.animations.push_back(animation);
        }
    }
    return data;
}

TEST(FishKinds, APufferPuffsAfterSevenToFifteenSeconds)
{
    ObjectsRig rig(PufferData());
    auto* puffer = dynamic_cast<InteractableObjectPuffer*>(rig.Create(1, PUFFER));
    ASSERT_NE(puffer, nullptr);
    const auto drawn = [&] { return puffer->SpriteRenderer()->SpriteName(); };
    rig.Run(6.9f);
    EXPECT_EQ(drawn(), "swim");
    bool swelled = false;
    // The first 6.9 s plus up to 8.2 s make 15.1 s, just past the latest start. The loop looks
    // after each frame because the moment is not fixed, and stops at the first swelling picture.
    for (int i = 0; i < static_cast<int>(8.2f / ObjectsRig::FRAME) && !swelled; ++i) {
        rig.Frame();
        swelled = drawn() == "swellstart";
    }
    EXPECT_TRUE(swelled) << "it swells 7 to 15 s after it came";

    // Disposed in its next wait: the cycle's later steps never come.
    ObjectsRig again(PufferData());
    auto* other = dynamic_cast<InteractableObjectPuffer*>(again.Create(1, PUFFER));
    ASSERT_NE(other, nullptr);
    const std::weak_ptr<int> life = other->Life();
    // The Ref can be asked after the run whether the renderer still exists, which a plain pointer
    // could not tell.
    Engine::Ref<Engine::SpriteRenderer> picture = other->SpriteRenderer();
    other->Dispose();
    // Sixteen seconds are more than the longest wait of 15 s, so a swelling still pending would
    // have started by now.
    again.Run(16.0f);
    if (!life.expired() && picture.Get()) {
        EXPECT_NE(picture.Get()->SpriteName(), "swellstart");
    }
}

// A caught skeletal fish of the generic kind, a killer whale or a whale king that is not a big
// fish is destroyed when its fade ends; nothing of it stays registered or in the scene.
TEST(FishKinds, CaughtSkeletalFishThatAreNotBigFishAreDestroyed)
{
    struct Case {
        int typeId;
        float fade;
    };
    // The whale king's fade is ten times as long as the others'. The run stops 0.1 s before the
    // end of the fade and then goes 0.1 s past it.
    for (const Case& c : {Case{SPINE, 10.0f}, Case{KILLER_WHALE, 10.0f}, Case{WHALE_KING, 100.0f}}) {
        SCOPED_TRACE(c.typeId);
        ObjectsRig rig;
        IObjectBase* fish = rig.Create(1, c.typeId);
        Engine::Ref<Engine::SceneObject> scene = fish->SelfObject();
        const std::weak_ptr<int> life = fish->Life();
        rig.Send(Won(1, 1, R"(, "wonAmount": 3)"));
        rig.Send(R"({"type": "IObjectDestroyed", "data": {"objectId": 1, "layerId": 0}})");
        rig.Run(c.fade - 0.1f, 0.05f);
        EXPECT_TRUE(rig.Registered(fish));
        rig.Run(0.2f, 0.05f);
        EXPECT_FALSE(rig.Registered(fish));
        // Leaving the registry comes first. One more frame is run before the test expects the
        // object and its scene object to be gone.
        rig.Frame();
        EXPECT_TRUE(life.expired());
        EXPECT_EQ(scene.Get(), nullptr);
    }
}

TEST(FishKinds, ABigSpriteFishTheDeathSequenceDoesNotTakeEndsByItsFade)
{
    Data::GameplayData data = MakeData();
    // Without a settings record the death sequence does not take the fish, though its fish record
    // still lets it be created as a big one.
    std::erase_if(data.fishSettings, [](const Data::FishSettings& s) { return s.typeId == BIG; });
    ObjectsRig rig(std::move(data));
    IObjectBase* fish = rig.Create(1, BIG);
    rig.Send(Won(1, 1, R"(, "wonAmount": 3)"));
    rig.Send(R"({"type": "IObjectDestroyed", "data": {"objectId": 1, "layerId": 0}})");
    const Engine::Vector3 caught = fish->Transform()->Position();
    rig.Run(1.0f);
    EXPECT_EQ(fish->Transform()->Position(), caught) << "it does not fly to the seat";
    // Together with the second above this makes 10.1 s, just past the 10 s fade that ends a caught
    // fish.
    rig.Run(9.1f);
    EXPECT_FALSE(rig.Registered(fish));
}

TEST(FishKinds, ACaughtEmperorCrabDisposedDuringItsDeathTimerIsStillDestroyed)
{
    ObjectsRig rig;
    IObjectBase* crab = rig.CreateBoss(4, BossType::EmperorCrab);
    rig.Send(R"({"type": "IObjectBossWon", "data": {"objectId": 4, "playerId": 1}})");
    // The removal arrives 1 s after the catch, in the middle of the death timer. It must neither
    // end the crab early nor cancel the timer, which has run out 1.6 s after the catch.
    rig.Run(1.0f);
    rig.Send(R"({"type": "IObjectBossDestroyed", "data": {"objectId": 4}})");
    EXPECT_TRUE(rig.Registered(crab));
    rig.Run(0.6f);
    EXPECT_EQ(rig.controller.FindIObjectBoss(4), nullptr);
}

TEST(FishKinds, ACaughtEmperorCrabGoes1Point5SecondsAfterItsDeathAnimationLoops)
{
    Data::GameplayData data = MakeData();
    for (auto& boss : data.bosses) {
        if (boss.bossType != BossType::EmperorCrab) continue;
        // Six frames at 12 a second: the death animation reaches its loop point after 0.5 s.
        Data::AnimationInfo start;
        start.name = "EmperorCrabDeathStart";
        start.spriteAnimation.sprites = {"d0", "d1", "d2", "d3", "d4", "d5"};
        start.spriteAnimation.frameRate = 12;
        start.spriteAnimation.loop = false;
        // The loop animation copies the start's pictures and speed, and differs in its name and in
        // that it repeats.
        Data::AnimationInfo loop = start;
        loop.name = "EmperorCrabDeathLoop";
        loop.spriteAnimation.loop = true;
        boss.animations = {start, loop};
    }
    ObjectsRig rig(std::move(data));
    IObjectBase* crab = rig.CreateBoss(4, BossType::EmperorCrab);
    rig.Send(R"({"type": "IObjectBossWon", "data": {"objectId": 4, "playerId": 1}})");
    rig.Run(0.2f);
    // The server removes it before its death animation has looped.
    rig.Send(R"({"type": "IObjectBossDestroyed", "data": {"objectId": 4}})");
    // The crab is due 0.5 + 1.5 = 2.0 s after the catch. It is still there at 0.2 + 1.7 = 1.9 s
    // and gone at 2.2 s; counted from the removal, the 1.5 s would already have ended at 1.7 s.
    rig.Run(1.7f);
    EXPECT_TRUE(rig.Registered(crab));
    rig.Run(0.3f);
    EXPECT_FALSE(rig.Registered(crab));
}

TEST(FishKinds, ASkeletalFishFadesInOverTwoSeconds)
{
    ObjectsRig rig;
    auto* fish = dynamic_cast<IObjectBaseSpine*>(rig.Create(1, SPINE));
    ASSERT_NE(fish, nullptr);
    // It starts fully transparent, reaches half after one second and is opaque once the two
    // seconds are over.
    EXPECT_FLOAT_EQ(fish->SkeletonAnimation()->GetColor().a, 0.0f);
    rig.Run(1.0f);
    EXPECT_NEAR(fish->SkeletonAnimation()->GetColor().a, 0.5f, 0.02f);
    rig.Run(1.05f);
    EXPECT_FLOAT_EQ(fish->SkeletonAnimation()->GetColor().a, 1.0f);
}

TEST(FishKinds, AnEmperorCrabThatWasNotCaughtFadesAndGoes)
{
    ObjectsRig rig;
    IObjectBase* crab = rig.CreateBoss(4, BossType::EmperorCrab);
    rig.Send(R"({"type": "IObjectBossDestroyed", "data": {"objectId": 4}})");
    // Without a catch there is no death timer: the crab fades for two seconds, checked at 1.9 s
    // and 2.1 s.
    rig.Run(1.9f);
    EXPECT_TRUE(rig.Registered(crab));
    rig.Run(0.2f);
    EXPECT_FALSE(rig.Registered(crab));
}

TEST(BossKinds, TheMermaidsHeartsDriftUpBetweenTheirArtsMarks)
{
    struct Case {
        const char* name;
        float bossAngle;
        float heartAngle;
        Engine::Vector3 drift; // over one second
    };
    const Case cases[] = {
        {"an upright boss moves each heart along its up", 0.0f, 0.0f, {0.0f, 0.5f, 0.0f}},
        {"a turned heart moves along its own up", 0.0f, 90.0f, {-0.5f, 0.0f, 0.0f}},
        {"a turned boss moves them the other way", 180.0f, 180.0f, {0.0f, 0.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectsRig rig;
        // The hearts' container is added to the template and not to the boss, and before
        // CreateBoss, because the boss is made from that template.
        Engine::SceneObject& animation = rig.templates["Prefabs/Gameplay/Targets/Spine"]
                                             ->GetTransform()
                                             .Find("Container/Model")
                                             ->GetSceneObject()
                                             .CreateChild("Container_Animation");
        animation.AddComponent<Tuzmerel::OnBehaviourHandler>();
        animation.CreateChild("Heart");
        IObjectBase* mermaid = rig.CreateBoss(1, Networking::BossType::Mermaid);
        // The boss must stand still, or its path could change the angle set on the next line.
        mermaid->StopAllMovements();
        mermaid->Transform()->SetEulerAngles({0.0f, 0.0f, c.bossAngle});
        Engine::Transform& container = *mermaid->Transform()->Find("Container/Model/Container_Animation");
        Engine::Transform& heart = *container.GetChild(0);
        heart.SetEulerAngles({0.0f, 0.0f, c.heartAngle});
        auto& handler = *container.GetSceneObject().GetComponent<Tuzmerel::OnBehaviourHandler>();

        rig.Run(1.0f);
        EXPECT_NEAR(heart.LocalPosition().y, 0.0f, 1e-4f) << "still until the art says so";
        // The test plays the part of the artwork here: its animation events, not the passing of
        // time, start and stop the drift.
        handler.OnAnimationEventWithParam("StartMove");
        rig.Run(1.0f);
        EXPECT_NEAR(heart.LocalPosition().x, c.drift.x, 1e-3f);
        EXPECT_NEAR(heart.LocalPosition().y, c.drift.y, 1e-3f);
        handler.OnAnimationEventWithParam("EndMove");
        const Engine::Vector3 stopped = heart.LocalPosition();
        rig.Run(1.0f);
        EXPECT_EQ(heart.LocalPosition(), stopped);
        // The drift is switched on again and the catch follows with no frame between, so the
        // hearts are still at the stopped place and must stay there although no EndMove came.
        handler.OnAnimationEventWithParam("StartMove");
        rig.Send(R"({"type": "IObjectBossWon", "data": {"objectId": 1, "playerId": 2}})");
        rig.Run(0.5f);
        EXPECT_EQ(heart.LocalPosition(), stopped) << "the catch stops them";
    }
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using namespace Testing;

TEST(BossKinds, TheBeamAimsAtTheFirstCollectedBoneInsideTheGameArea)
{
    ObjectsRig rig;
    float limit = 300.0f;
    bool left = false;
    // The area is read through references, so changing limit or left below moves its edge for the
    // running rig without another Start.
    rig.context.isInsideGameView = [&](Engine::Vector3 at) { return left ? at.x < 400.0f : at.x > limit; };
    rig.Start();
    // The phoenix collects bones 2, 53, 6, 39 and 33: 20, 530, 60, 390 and 330 units right.
    auto* phoenix = dynamic_cast<IObjectBaseSpine*>(rig.CreateBoss(1, Networking::BossType::Phoenix));
    ASSERT_NE(phoenix, nullptr);
    // Bones are tried in collected order: bone 2 at 20 is outside x > 300, and bone 53 at 530 is
    // the first inside. Bones 39 and 33 are inside as well but come later.
    EXPECT_EQ(phoenix->GetBoneInGameView(), 53);
    limit = 10000.0f;
    EXPECT_EQ(phoenix->GetBoneInGameView(), 2) << "none inside: the first collected bone";
    limit = -1.0f;
    // With the limit at -1 the five bones are inside, and the farthest from the origin is 53, at
    // 530.
    EXPECT_EQ(phoenix->GetFarBoneTo({}, false), 53);
    left = true;
    // The area is now x < 400, so bone 53 at 530 is left out and the farthest of the rest is 39,
    // at 390.
    EXPECT_EQ(phoenix->GetFarBoneTo({}, true), 39);
    EXPECT_EQ(phoenix->GetClosestBoneTo({}), 2);
}

TEST(BossKinds, TheBuffaloShakesTheScreenWhileItRuns)
{
    ObjectsRig rig;
    IObjectBase* buffalo = rig.CreateBoss(1, Networking::BossType::Buffalo);
    ASSERT_EQ(rig.shakes.size(), 1u);
    // The callback that ends a shake is moved out of its slot before it runs. Running it adds the
    // next shake to the same vector, which may reallocate while a function stored there is still
    // executing.
    std::exchange(rig.shakes[0], {})();
    EXPECT_EQ(rig.shakes.size(), 2u) << "a shake that ends starts again";
    buffalo->Dispose();
    // The second shake ends after the disposal, and its callback must see that and start no third.
    std::exchange(rig.shakes[1], {})();
    EXPECT_EQ(rig.shakes.size(), 2u) << "not once the buffalo is gone";
}

TEST(BossKinds, TheBuffalosDeathExplodesItsBonesTheBodysTwoLarger)
{
    ObjectsRig rig;
    std::vector<Engine::SceneObject*> explosions;
    rig.context.effects.playBossExplosion = [&](Engine::Vector3) {
        Engine::SceneObject& explosion = rig.engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Explosion"));
        // A starting scale of 2 differs from the 1.3 expected below, so the test can tell
        // explosions that were resized from those left alone.
        explosion.GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
        explosions.push_back(&explosion);
        return &explosion;
    };
    rig.Start();
    IObjectBase* buffalo = rig.CreateBoss(1, Networking::BossType::Buffalo);
    ASSERT_NE(buffalo, nullptr);
    buffalo->Kill(0);
    // The explosions come between 1.4 s and 1.6 s after the kill, together and not one by one.
    rig.Run(1.4f);
    EXPECT_TRUE(explosions.empty());
    rig.Run(0.2f);
    ASSERT_EQ(explosions.size(), 7u);
    for (std::size_t i = 0; i < explosions.size(); ++i) {
        const Engine::Vector3 scale = explosions[i]->GetTransform().LocalScale();
        // The second and third explosions have x and y set to 1.3, not multiplied by it, which
        // would give 2.6. Their z keeps the 2.0 from creation, like the other five explosions.
        const float expected = i == 1 || i == 2 ? 1.3f : 2.0f;
        EXPECT_FLOAT_EQ(scale.x, expected) << i;
        EXPECT_FLOAT_EQ(scale.y, expected) << i;
        EXPECT_FLOAT_EQ(scale.z, 2.0f) << i;
    }
}

TEST(BossKinds, TheBuffaloFacesTheWayItRunsWithTheFieldMirrored)
{
    struct Case {
        float rotation;
        bool mirrored;
        float xScale;
    };
    // Mirroring the field flips the sign for the same rotation: 200 degrees gives 1 mirrored and
    // -1 plain, and 90 degrees gives the reverse.
    for (const Case& c : {Case{200, true, 1}, Case{200, false, -1}, Case{90, true, -1}, Case{90, false, 1}}) {
        SCOPED_TRACE(c.rotation);
        ObjectsRig rig;
        rig.context.isMirrorGameplay = [&c] { return c.mirrored; };
        rig.Start();
        IObjectBase* buffalo = rig.CreateBoss(1, Networking::BossType::Buffalo);
        buffalo->Transform()->SetLocalEulerAngles({0, 0, c.rotation});
        // The facing is worked out as frames run, so one is needed after the rotation has been set
        // by hand.
        rig.Frame();
        EXPECT_FLOAT_EQ(buffalo->Transform()->LocalScale().x, c.xScale);
    }
}

TEST(BossKinds, TheMermaidOpensSlowly)
{
    ObjectsRig rig;
    auto* mermaid = dynamic_cast<IObjectBaseSpine*>(rig.CreateBoss(1, Networking::BossType::Mermaid));
    ASSERT_NE(mermaid, nullptr);
    rig.Run(0.5f);
    EXPECT_FLOAT_EQ(Engine::SkeletonTestAccess::TimeScale(*mermaid->SkeletonAnimation()), 1.0f);
    // The slow opening begins between 0.5 s and 0.7 s after creation, when the skeleton's time
    // scale drops from 1 to 0.2. By 0.5 + 0.2 + 3.6 = 4.3 s it is back at full speed.
    rig.Run(0.2f);
    EXPECT_FLOAT_EQ(Engine::SkeletonTestAccess::TimeScale(*mermaid->SkeletonAnimation()), 0.2f);
    rig.Run(3.6f);
    EXPECT_FLOAT_EQ(Engine::SkeletonTestAccess::TimeScale(*mermaid->SkeletonAnimation()), 1.0f);
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
