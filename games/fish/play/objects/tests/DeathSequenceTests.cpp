// The death sequence of caught fish: small fish shrink and spin, big fish fly to their seat,
// rest, and go in a fountain of coins; nothing of a finished death stays.

#include "games/fish/play/objects/testing/ObjectsRig.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using namespace Testing;

// A catch as the server reports it: the win, then the fish's removal from its path.
void Catch(ObjectsRig& rig, std::int64_t objectId, int playerId)
{
    rig.Send(fmt::format(R"({{"type": "IObjectWon", "data": {{"objectId": {}, "layerId": 0, "playerId": {},
                             "wonAmount": 1}}}})",
                         objectId, playerId));
    rig.Send(fmt::format(R"({{"type": "IObjectDestroyed", "data": {{"objectId": {}, "layerId": 0}}}})", objectId));
}

Engine::Vector3 Anchor(ObjectsRig& rig, int playerId) { return rig.seats->FishDeathPivot(playerId)->Position(); }

TEST(DeathSequence, BigFishStackAtTheirSeatAndCloseUp)
{
    ObjectsRig rig;
    IObjectBase* first = rig.Create(1, BIG);
    IObjectBase* second = rig.Create(2, BIG);
    Catch(rig, 1, 2);
    rig.Run(1.0f);
    Catch(rig, 2, 2);
    const Engine::Vector3 anchor = Anchor(rig, 2);

    // Waiting 0.5 s, then 400 units a second: both arrive within 3 s and rest 3 s.
    rig.Run(3.0f);
    EXPECT_NEAR(first->WorldPosition().x, anchor.x, 0.11f);
    EXPECT_NEAR(first->WorldPosition().y, anchor.y, 0.11f);
    EXPECT_NEAR(second->WorldPosition().y, anchor.y + 70.0f, 0.11f);
    EXPECT_FLOAT_EQ(rig.numberEffects[0]->position.x, first->WorldPosition().x) << "the number travels with it";

    // The first shrinks away; the second's place moves down to the anchor.
    const std::weak_ptr<int> firstLife = first->Life();
    for (int i = 0; i < 600 && !firstLife.expired(); ++i) rig.Frame();
    EXPECT_TRUE(firstLife.expired());
    EXPECT_GE(rig.fountains, 1);
    EXPECT_TRUE(rig.numberEffects[0]->disposed);
}

// Four big fish that seat 1 catches at once.
std::vector<IObjectBase*> CatchFourBigFish(ObjectsRig& rig)
{
    std::vector<IObjectBase*> fish;
    for (int id = 1; id <= 4; ++id) fish.push_back(rig.Create(id, BIG));
    for (int id = 1; id <= 4; ++id) Catch(rig, id, 1);
    return fish;
}

// The fish rest in seat 1's stack in their order: from its anchor up, 70 apart.
void ExpectStacked(ObjectsRig& rig, const std::vector<IObjectBase*>& fish)
{
    for (std::size_t i = 0; i < fish.size(); ++i)
        EXPECT_NEAR(fish[i]->WorldPosition().y, Anchor(rig, 1).y + 70.0f * static_cast<float>(i), 0.11f) << i;
}

TEST(DeathSequence, ABigFishCaughtWhileThreeDieIsFourthInTheStack)
{
    ObjectsRig rig;
    const std::vector<IObjectBase*> fish = CatchFourBigFish(rig);
    rig.Run(4.0f);
    ExpectStacked(rig, fish);
}

TEST(DeathSequence, ABigFishLeavingTheStackMovesTheOthersDown)
{
    ObjectsRig rig;
    const std::vector<IObjectBase*> fish = CatchFourBigFish(rig);
    rig.Run(1.0f);
    fish[0]->Destroy();
    rig.Run(4.0f);
    ExpectStacked(rig, {fish.begin() + 1, fish.end()});
}

TEST(DeathSequence, ASmallFishSpinsAndShrinksForThreeSecondsAndStaysUntilDisposed)
{
    ObjectsRig rig;
    IObjectBase* fish = rig.Create(1, SMALL);
    Catch(rig, 1, 1);
    EXPECT_FLOAT_EQ(fish->Transform()->LocalEulerAngles().z, 0.0f);
    rig.Run(1.0f);
    EXPECT_NEAR(fish->Transform()->LocalEulerAngles().z, -90.0f, 0.5f);
    EXPECT_LT(fish->Transform()->LocalScale().x, 1.0f);
    rig.Run(2.05f);
    // The sequence is over: the fish turns and shrinks no more.
    const float angle = fish->Transform()->LocalEulerAngles().z;
    const float scale = fish->Transform()->LocalScale().x;
    rig.Run(0.5f);
    EXPECT_FLOAT_EQ(fish->Transform()->LocalEulerAngles().z, angle);
    EXPECT_FLOAT_EQ(fish->Transform()->LocalScale().x, scale);
    EXPECT_TRUE(rig.Registered(fish)) << "its own fade ends a small fish, not the sequence";
}

TEST(DeathSequence, TheCrabAndFishWithoutSettingsStayOut)
{
    Data::GameplayData data = MakeData();
    std::erase_if(data.fishSettings, [](const Data::FishSettings& s) { return s.typeId == SPINE; });
    ObjectsRig rig(std::move(data));
    IObjectBase* crab = rig.Create(1, CRAB);
    IObjectBase* spine = rig.Create(2, SPINE);
    Catch(rig, 1, 1);
    Catch(rig, 2, 1);
    // No death of theirs: while they fade they neither shrink nor spin.
    rig.Run(1.0f);
    for (IObjectBase* fish : {crab, spine}) {
        ASSERT_TRUE(rig.Registered(fish));
        EXPECT_FLOAT_EQ(fish->Transform()->LocalScale().x, 1.0f) << fish->TypeId();
    }
}

TEST(DeathSequence, AFishDestroyedElsewhereEndsItsEntry)
{
    ObjectsRig rig;
    IObjectBase* fish = rig.Create(1, BIG);
    Catch(rig, 1, 1);
    fish->Destroy();
    rig.Run(1.0f);
    // The stack is empty again: the next big fish rests at the seat's anchor itself.
    IObjectBase* next = rig.Create(2, BIG);
    Catch(rig, 2, 1);
    rig.Run(4.0f);
    EXPECT_NEAR(next->WorldPosition().y, Anchor(rig, 1).y, 0.11f);
}

TEST(DeathSequence, TheWhaleKingBurstsAtMostSixTimesAndAnnouncesItsCatch)
{
    Data::GameplayData data = MakeData();
    for (auto& s : data.fishSettings) {
        if (s.typeId == WHALE_KING) s.isBigFish = true;
    }
    ObjectsRig rig(std::move(data));
    int bursts = 0;
    int banners = 0;
    int coinBursts = 0;
    rig.context.effects.whaleKingDeathAnimation = [&](Engine::Vector3) { ++bursts; };
    rig.context.effects.playWhaleKingBanner = [&](int) { ++banners; };
    rig.context.effects.playBossCoinBurst = [&](Engine::Vector3) { ++coinBursts; };
    rig.Start();
    IObjectBase* king = rig.Create(1, WHALE_KING);
    // Far from its seat: a long flight.
    king->Transform()->SetPosition({1900, 1000, 0});
    Catch(rig, 1, 3);
    EXPECT_EQ(coinBursts, 1);
    rig.Run(0.45f);
    EXPECT_EQ(banners, 0);
    rig.Run(0.1f);
    EXPECT_EQ(banners, 1);
    rig.Run(4.0f);
    EXPECT_EQ(bursts, 6);
}

// (The rig seats players 1 to 4: seat 0 is a seat of the room with nobody at it.)
TEST(DeathSequence, ABigFishCaughtByASeatNotAtTheTableRestsWhereItIsAndEnds)
{
    ObjectsRig rig;
    IObjectBase* fish = rig.Create(1, BIG);
    fish->Transform()->SetPosition({700, 300, 0});
    const std::weak_ptr<int> life = fish->Life();
    Catch(rig, 1, 0);
    rig.Run(1.0f);
    EXPECT_FLOAT_EQ(fish->WorldPosition().x, 700.0f) << "it rests where it is";
    EXPECT_FLOAT_EQ(fish->WorldPosition().y, 300.0f);
    for (int i = 0; i < 900 && !life.expired(); ++i) rig.Frame();
    EXPECT_TRUE(life.expired());
}

// Play stops while deaths run: nothing of them stays, and a later big fish starts the stack anew.
TEST(DeathSequence, ResetAllEndsEveryDeath)
{
    ObjectsRig rig;
    rig.Create(1, BIG);
    rig.Create(2, SMALL);
    Catch(rig, 1, 1);
    Catch(rig, 2, 1);
    rig.Run(0.2f);
    rig.controller.ResetAll();
    rig.Frame();
    rig.controller.GameplayStartedEventHandler();
    IObjectBase* next = rig.Create(3, BIG);
    Catch(rig, 3, 1);
    rig.Run(4.0f);
    EXPECT_NEAR(next->WorldPosition().y, Anchor(rig, 1).y, 0.11f) << "the stack starts anew at the anchor";
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
