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
    const auto& entries = rig.controller.DeathHelper().Entries();
    ASSERT_EQ(entries.size(), 2u);
    const Engine::Vector3 anchor = Anchor(rig, 2);
    EXPECT_FLOAT_EQ(entries[0]->TargetPosition().y, anchor.y);
    EXPECT_FLOAT_EQ(entries[1]->TargetPosition().y, anchor.y + 70.0f);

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
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FLOAT_EQ(entries[0]->TargetPosition().y, anchor.y);
}

TEST(DeathSequence, ABigFishCaughtWhileThreeDieIsFourthInTheStack)
{
    ObjectsRig rig;
    for (int id = 1; id <= 4; ++id) rig.Create(id, BIG);
    for (int id = 1; id <= 4; ++id) Catch(rig, id, 1);
    EXPECT_EQ(rig.controller.DeathHelper().DeathFishesCount(), 4);
    EXPECT_FLOAT_EQ(rig.controller.DeathHelper().Entries()[3]->TargetPosition().y, Anchor(rig, 1).y + 210.0f);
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
    EXPECT_TRUE(rig.controller.DeathHelper().Entries().empty());
    EXPECT_TRUE(rig.Registered(fish)) << "its own fade ends a small fish, not the sequence";
}

TEST(DeathSequence, TheCrabAndFishWithoutSettingsStayOut)
{
    Data::GameplayData data = MakeData();
    std::erase_if(data.fishSettings, [](const Data::FishSettings& s) { return s.typeId == SPINE; });
    ObjectsRig rig(std::move(data));
    rig.Create(1, CRAB);
    rig.Create(2, SPINE);
    Catch(rig, 1, 1);
    Catch(rig, 2, 1);
    EXPECT_TRUE(rig.controller.DeathHelper().Entries().empty());
}

TEST(DeathSequence, AFishDestroyedElsewhereEndsItsEntry)
{
    ObjectsRig rig;
    IObjectBase* fish = rig.Create(1, BIG);
    Catch(rig, 1, 1);
    fish->Destroy();
    EXPECT_TRUE(rig.controller.DeathHelper().Entries().empty());
    EXPECT_EQ(rig.controller.DeathHelper().DeathFishesCount(), 0);
    rig.Run(1.0f);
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
    rig.controller.Context().effects.whaleKingDeathAnimation = [&](Engine::Vector3) { ++bursts; };
    rig.controller.Context().effects.playWhaleKingBanner = [&](int) { ++banners; };
    rig.controller.Context().effects.playBossCoinBurst = [&](Engine::Vector3) { ++coinBursts; };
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
    EXPECT_FLOAT_EQ(rig.controller.DeathHelper().Entries()[0]->TargetPosition().x, 700.0f);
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
    EXPECT_TRUE(rig.controller.DeathHelper().Entries().empty());
    EXPECT_EQ(rig.controller.DeathHelper().DeathFishesCount(), 0);
    rig.Frame();
    rig.controller.GameplayStartedEventHandler();
    rig.Create(3, BIG);
    Catch(rig, 3, 1);
    ASSERT_EQ(rig.controller.DeathHelper().Entries().size(), 1u);
    EXPECT_FLOAT_EQ(rig.controller.DeathHelper().Entries()[0]->TargetPosition().y, Anchor(rig, 1).y);
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
