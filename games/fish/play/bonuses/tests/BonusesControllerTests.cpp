// The bonus framework: bonuses made for their fish or boss, once per id, started by their
// action message with the seat's banner, and removed at the first of their end with the
// server's disposal, the disposal of an inactive bonus, their owner's going, or the stop.

#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "games/fish/play/bonuses/testing/BonusesRig.h"
#include "games/fish/shell/helpers/SpriteTexts.h"

#include <gtest/gtest.h>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using Networking::BonusType;
using Testing::BonusesRig;

constexpr std::int64_t FISH = 7;

TEST(BonusesController, ABonusIdExistsOnceWhicheverWayItComes)
{
    BonusesRig rig;
    IObjectBase* fish = rig.objects.Create(FISH, Testing::SMALL);
    Engine::LogCapture log;
    std::vector<std::pair<Bonus*, IObjectBase*>> created;
    // The event's calls are recorded so that the test can prove the refused duplicates announce
    // nothing: three attempts must leave one entry.
    rig.bonuses.BonusCreatedEvent.Add([&](Bonus* b, IObjectBase* o) { created.emplace_back(b, o); });
    rig.Create("b1", BonusType::BossKillAll, FISH);
    rig.Create("b1", BonusType::BossKillAll, FISH);
    EXPECT_TRUE(LogContains(log, "BonusCreate Bonus oi:b1 already exists", Engine::LogLevel::Error)) << LogText(log);

    // The table state names the bonus again.
    Networking::BonusCreateResponseData again;
    again.id = "b1";
    again.type = BonusType::BossKillAll;
    again.iObjectId = FISH;
    // The direct call reports a known id by returning null, where the server's message logged an
    // error; neither adds a second bonus.
    EXPECT_EQ(rig.bonuses.CreateBonus(again), nullptr);
    ASSERT_EQ(rig.bonuses.Bonuses().size(), 1u);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].second, fish);
    EXPECT_EQ(rig.bonuses.Bonuses()[0]->Owner(), fish);
}

// Two kinds of refusal are told apart: a type with no class is passed over silently, while a known
// type whose owner id does not exist is logged as an error.
TEST(BonusesController, KindsWithoutAClassAndMissingOwnersMakeNothing)
{
    BonusesRig rig;
    rig.objects.Create(FISH, Testing::SMALL);
    Engine::LogCapture log;
    rig.Create("h", BonusType::Harpoon, FISH);
    rig.Create("s", BonusType::Starfish, FISH);
    // Checked before the ownerless bonus is sent, because that one does log an error and would
    // spoil the count.
    EXPECT_EQ(LogCount(log, Engine::LogLevel::Error), 0) << LogText(log);
    rig.Create("lost", BonusType::CrocodileBonus, 99);
    EXPECT_TRUE(LogContains(log, "Cannot find owner for bonus type: CrocodileBonus id: lost", Engine::LogLevel::Error))
        << LogText(log);
    EXPECT_TRUE(rig.bonuses.Bonuses().empty());
}

TEST(BonusesController, ADisposalBeforeTheActionRemovesTheBonusAndItNeverPlays)
{
    BonusesRig rig;
    rig.objects.CreateBoss(40, Networking::BossType::Mermaid);
    rig.Create("k", BonusType::BossKillAll, 40, true);
    ASSERT_EQ(rig.bonuses.Bonuses().size(), 1u);
    // The bonus has not been started, so the disposal removes it at once instead of waiting for a
    // banner.
    rig.Server("BonusDisposed", {{"id", "k"}});
    EXPECT_TRUE(rig.bonuses.Bonuses().empty());
    // The late action finds no bonus under its id, so no banner may appear.
    rig.Server("KillAllBossBonusAction", {{"id", "k"}, {"playerId", 1}});
    rig.Frame();
    EXPECT_TRUE(rig.effects.Spawned("Simple").empty());
}

TEST(BonusesController, AnActiveBonusStaysUntilItsBannerHasEnded)
{
    struct Case {
        const char* message;
        BonusType type;
        int seat;
        float bannerY;
    };
    const Case cases[] = {
        {"KillAllBossBonusAction", BonusType::BossKillAll, 1, BonusesRig::BOTTOM_BANNER_Y},
        {"CrocodileBonus", BonusType::CrocodileBonus, 3, BonusesRig::TOP_BANNER_Y},
        {"ThunderDragonBonus", BonusType::FireDragonBonus, 1, BonusesRig::BOTTOM_BANNER_Y},
    };
    // Each case gets a fresh rig, because the previous one ends with its bonus and banner gone.
    for (const Case& c : cases) {
        BonusesRig rig;
        rig.objects.CreateBoss(40, Networking::BossType::Phoenix);
        rig.Create("x", c.type, 40, true);
        // Another bonus's message, or another id, starts nothing.
        rig.Server(c.message, {{"id", "y"}, {"playerId", c.seat}});
        EXPECT_FALSE(rig.bonuses.Bonuses()[0]->IsActive);
        rig.Server(c.message, {{"id", "x"}, {"playerId", c.seat}});
        Bonus* bonus = rig.bonuses.Bonuses()[0];
        EXPECT_TRUE(bonus->IsActive) << c.message;
        const auto banners = rig.effects.Spawned("Simple");
        ASSERT_EQ(banners.size(), 1u) << c.message;
        EXPECT_EQ(bonus->GetPlayer()->Id(), c.seat);
        EXPECT_FLOAT_EQ(banners[0]->GetTransform().Position().y, c.bannerY) << c.message;

        // For an active bonus the disposal just marks it as ready; the removal itself waits until
        // the banner has ended.
        rig.Server("BonusDisposed", {{"id", "x"}});
        EXPECT_TRUE(bonus->ReadyToBeDisposed);
        // The banner's container rises 70 (falls on top) in 1 s; 3.5 s after the end the banner
        // fades within 1 s and the disposed bonus goes.
        Engine::Transform* container = banners[0]->GetTransform().Find("Container");
        const float from = container->Position().y;
        // The runs add up to 1.1, 3.4, 3.6 and 4.8 s. The bonus must still be there at 3.4 and
        // gone at 3.6, while its banner, fading from 3.5 to 4.5 s, is still on stage at 3.6 and
        // gone at 4.8.
        rig.Run(1.1f);
        EXPECT_FLOAT_EQ(container->Position().y - from, c.seat == 3 ? -70.0f : 70.0f) << c.message;
        rig.Run(2.3f);
        ASSERT_EQ(rig.bonuses.Bonuses().size(), 1u) << c.message;
        EXPECT_TRUE(bonus->IsActive);
        rig.Run(0.2f);
        // From here the bonus has been removed, so the pointer taken above must not be read again.
        EXPECT_TRUE(rig.bonuses.Bonuses().empty()) << c.message;
        EXPECT_EQ(rig.effects.Spawned("Simple").size(), 1u) << c.message;
        rig.Run(1.2f);
        EXPECT_TRUE(rig.effects.Spawned("Simple").empty()) << c.message;

        Engine::LogCapture log;
        rig.Server("BonusDisposed", {{"id", "x"}});
        EXPECT_TRUE(LogContains(log, "BonusDisposed Bonus oi:x not found", Engine::LogLevel::Error)) << LogText(log);
    }
}

TEST(BonusesController, AnInactiveBonusGoesWithItsOwnerAnActiveOneStays)
{
    BonusesRig rig;
    IObjectBase* first = rig.objects.Create(1, Testing::SMALL);
    IObjectBase* second = rig.objects.Create(2, Testing::SMALL);
    rig.Create("a", BonusType::CrocodileBonus, 1);
    rig.Create("b", BonusType::CrocodileBonus, 2);
    // Only "b" is started, so the two bonuses differ in nothing but being active when their fish
    // go.
    rig.Server("CrocodileBonus", {{"id", "b"}, {"playerId", 1}});
    first->Dispose();
    second->Dispose();
    const auto left = rig.bonuses.Bonuses();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->Id, "b");
    // The ended bonus without the server's disposal stays, inactive, until the stop.
    rig.Run(5.0f);
    ASSERT_EQ(rig.bonuses.Bonuses().size(), 1u);
    EXPECT_FALSE(left[0]->IsActive);
    rig.bonuses.ResetAll();
    EXPECT_TRUE(rig.bonuses.Bonuses().empty());
    // A disposed bonus no longer reads the server.
    rig.Frame();
    // Nothing is asserted after this message: the test passes if it is handled without touching
    // the removed bonus.
    rig.Server("CrocodileBonus", {{"id", "b"}, {"playerId", 1}});
}

TEST(BonusesController, BannersSettleForTheirSeatsRowAndShowWhenTheirKindSays)
{
    struct Case {
        BonusType type;
        int seat;
        Engine::Vector3 at;
        float hiddenFor;
    };
    // Banners of the first three cases leave their starting point for x 500 and the height of
    // their row, and stay hidden at first. The bomb's banner keeps the point it was given, 900 by
    // 700, and shows at once.
    const Case cases[] = {
        {BonusType::Hammer, 3, {500, BonusesRig::TOP_SIMPLE_Y, 0}, 2.0f},
        {BonusType::Hammer, 1, {500, BonusesRig::SIMPLE_Y, 0}, 2.0f},
        {BonusType::ThunderDragonBonus, 1, {500, BonusesRig::POWER_UP_Y, 0}, 3.5f},
        {BonusType::Bomb, 1, {900, 700, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        BonusesRig rig;
        Player* seat = c.seat == 1 ? rig.effects.local->player.get() : rig.effects.other->player.get();
        Engine::SceneObject* banner = rig.effects.vfx.PlayBonusBannerEffectAnimation(c.type, {900, 700, 0}, seat,
                                                                                     c.type == BonusType::Bomb, false);
        ASSERT_NE(banner, nullptr);
        EXPECT_FLOAT_EQ(banner->GetTransform().Position().x, c.at.x) << static_cast<int>(c.type);
        EXPECT_FLOAT_EQ(banner->GetTransform().Position().y, c.at.y) << static_cast<int>(c.type);
        EXPECT_EQ(banner->ActiveSelf(), c.hiddenFor == 0.0f);
        if (c.hiddenFor > 0.0f) {
            // Checks 0.1 s on either side of the moment, so a delay of 2 s must be hidden at 1.9 s
            // and visible at 2.1 s.
            rig.Run(c.hiddenFor - 0.1f);
            EXPECT_FALSE(banner->ActiveSelf()) << static_cast<int>(c.type);
            rig.Run(0.2f);
            EXPECT_TRUE(banner->ActiveSelf()) << static_cast<int>(c.type);
        }
        // The seat's bet rides on the banner.
        EXPECT_EQ(Testing::EffectsRig::TextOf(banner->GetTransform().Find("Container/Text_Pivot")->GetSceneObject()),
                  std::to_string(static_cast<int>(seat->GetBetValue())));
    }
}

TEST(BonusesController, ABombsPanelCountsInPiecesAndAZeroHitCountShowsTheTotalAtOnce)
{
    struct Case {
        int hitCount;
        double totalWin;
        // (seconds after the action, shown)
        std::vector<std::pair<float, std::string>> shown;
    };
    // A win of 10.0 is shown as 1000 and split by the hits: four give pieces of 250, three give
    // 333 and 666. The last piece shows the exact total, 1000 and not 999. The first piece stands
    // by 4.4 s and the others follow 2 s apart; a count of zero or below skips the pieces.
    const Case cases[] = {
        {4, 10.0, {{3.2f, "0"}, {4.4f, "250"}, {6.4f, "500"}, {8.4f, "750"}, {10.4f, "1000"}}},
        {3, 10.0, {{4.4f, "333"}, {6.4f, "666"}, {8.4f, "1000"}}},
        {1, 10.0, {{3.2f, "0"}, {4.4f, "1000"}}},
        {0, 10.0, {{0.1f, "1000"}, {10.0f, "1000"}}},
        {-2, 5.0, {{0.1f, "500"}}},
    };
    for (const Case& c : cases) {
        BonusesRig rig;
        Networking::BonusCreateResponseData data;
        data.id = "bomb";
        data.type = BonusType::Bomb;
        // The bonus is built directly and not through the controller, so its score can be set
        // without a server message. This is how a count of -2, which the bomb's message refuses,
        // gets here.
        Bonus bomb(rig.bonuses, data);
        bomb.Action(rig.effects.local->player.get());
        ASSERT_EQ(rig.effects.Spawned("Simple").size(), 1u);
        bomb.ActiveScoreSettings(c.totalWin, c.hitCount);
        ASSERT_TRUE(rig.effects.BannerScore("Simple").has_value());
        float at = 0.0f;
        for (const auto& [seconds, text] : c.shown) {
            // The listed times count from the action, so each run covers just the difference: from
            // 3.2 to 4.4 s it is 1.2 s.
            rig.Run(seconds - at);
            at = seconds;
            EXPECT_EQ(rig.effects.BannerScore("Simple"), text) << c.hitCount << " at " << seconds;
        }
        // The controller did not create this bonus, so the test disposes of it itself while the
        // rig is still alive.
        bomb.Dispose();
    }
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
