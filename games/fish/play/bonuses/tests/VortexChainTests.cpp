// The vortex and the chain: their views on the fish that carry them, the vortex's whirl
// swallowing the server's victims, and the chain's links from the seat to fish after fish up
// to the explosion that ends the bonus once.

#include "games/fish/play/bonuses/ChainBonus.h"
#include "games/fish/play/bonuses/VortexBonus.h"
#include "games/fish/play/bonuses/testing/WeaponBonusesRig.h"
#include "games/fish/play/effects/VortexBonusVFX.h"

#include <gtest/gtest.h>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using Networking::BonusType;
using Testing::WeaponBonusesRig;

nlohmann::json Targets(std::initializer_list<std::int64_t> ids)
{
    nlohmann::json out = nlohmann::json::array();
    for (std::int64_t id : ids) out.push_back({{"objectId", id}, {"layerId", 0}});
    return out;
}

Engine::Transform& FishTransform(WeaponBonusesRig& rig, std::int64_t id)
{
    return *rig.objects.controller.FindIObject(id, 0)->Transform();
}

TEST(VortexBonus, ItsWhirlSpinsPullsInAndSwallowsTheFishTheServerFound)
{
    WeaponBonusesRig rig;
    for (std::int64_t id : {7, 8, 9}) rig.objects.Create(id, Testing::SMALL);
    IObjectBase* victim = rig.objects.controller.FindIObject(8, 0);
    const std::weak_ptr<int> victimLife = victim->Life();
    rig.Create("v", BonusType::Vortex, 7);
    auto* vortex = dynamic_cast<VortexBonus*>(rig.bonuses.FindBonusById("v"));
    ASSERT_NE(vortex, nullptr);
    // The view on the owner: at its centre, scaled by the kind's vortex scale.
    Engine::Transform* shownOnOwner = FishTransform(rig, 7).Find("VortexOwner(Clone)");
    ASSERT_NE(shownOnOwner, nullptr);
    Engine::Transform& ownerView = *shownOnOwner;
    const Engine::Ref<Engine::SceneObject> ownerObject(&ownerView.GetSceneObject());
    EXPECT_FLOAT_EQ(ownerView.LocalPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(ownerView.LocalScale().x, 1.0f);

    // Target 10 is not on the table: its slot stays empty.
    rig.Server("VortexBonusAction", {{"id", "v"}, {"playerId", 1}, {"targets", Targets({8, 9, 10})}});
    ASSERT_TRUE(vortex->IsActive);
    EXPECT_EQ(rig.Played("VortexAppear"), 1);
    ASSERT_EQ(rig.effects.Spawned("Vortex").size(), 1u);
    Engine::Transform& whirl = rig.effects.Spawned("Vortex")[0]->GetTransform();
    EXPECT_FLOAT_EQ(whirl.Position().y, Testing::BonusesRig::BOTTOM_BANNER_Y);
    // Fish 7 and 8 swim side by side; only the victim turns, at 50 degrees a second.
    rig.Frame();
    EXPECT_NEAR(FishTransform(rig, 8).LocalEulerAngles().z - FishTransform(rig, 7).LocalEulerAngles().z,
                50.0f * Testing::BonusesRig::FRAME, 0.01f);
    rig.Run(1.0f);
    // The server's removal does not take a victim away before the whirl does.
    rig.objects.Send(R"({"type": "IObjectDestroyed", "data": {"objectId": 8, "layerId": 0}})");
    rig.Run(0.1f);
    EXPECT_FALSE(victim->WasDestroyed());

    ASSERT_TRUE(rig.AnimationEvent("Vortex", "Circle"));
    EXPECT_EQ(rig.Played("VortexSound"), 1);
    rig.Run(1.05f);
    const Engine::Vector3 centre = whirl.Find("Circle")->Position();
    for (std::int64_t id : {8, 9}) {
        EXPECT_NEAR(FishTransform(rig, id).Position().x, centre.x, 0.5f) << id;
        EXPECT_NEAR(FishTransform(rig, id).Position().y, centre.y, 0.5f) << id;
    }
    rig.Run(3.0f);
    // The whirl now turns its fish three times as fast.
    const float turned = FishTransform(rig, 9).LocalEulerAngles().z;
    rig.Frame();
    EXPECT_NEAR(std::remainder(FishTransform(rig, 9).LocalEulerAngles().z - turned, 360.0f),
                150.0f * Testing::BonusesRig::FRAME, 0.01f);
    rig.Run(0.4f - Testing::BonusesRig::FRAME);
    EXPECT_LT(FishTransform(rig, 9).LocalScale().x, 0.2f);
    rig.Run(0.2f);
    EXPECT_TRUE(victimLife.expired()) << "swallowed";
    EXPECT_TRUE(rig.effects.Spawned("Vortex").empty());
    EXPECT_EQ(rig.Played("BonusFinish"), 1);
    rig.Run(3.6f);
    EXPECT_FALSE(vortex->IsActive);
    // The owner's view stays until the bonus goes.
    EXPECT_NE(ownerObject.Get(), nullptr);
    rig.Server("BonusDisposed", {{"id", "v"}});
    rig.Frame();
    EXPECT_EQ(rig.bonuses.FindBonusById("v"), nullptr);
    EXPECT_EQ(ownerObject.Get(), nullptr) << "and goes with it";
}

TEST(VortexBonus, WithoutAnyTargetFoundTheWhirlStillEndsAfterItsTime)
{
    WeaponBonusesRig rig;
    rig.objects.Create(7, Testing::SMALL);
    rig.Create("v", BonusType::Vortex, 7);
    rig.Server("VortexBonusAction", {{"id", "v"}, {"playerId", 3}, {"targets", Targets({20, 21})}});
    ASSERT_TRUE(rig.AnimationEvent("Vortex", "Circle"));
    Engine::Transform& circle = *rig.effects.Spawned("Vortex")[0]->GetTransform().Find("Circle");
    rig.Run(4.5f);
    EXPECT_FLOAT_EQ(circle.LocalScale().x, 1.0f) << "the whirl does not shrink without fish";
    EXPECT_EQ(rig.effects.Spawned("Vortex").size(), 1u);
    rig.Run(0.15f);
    EXPECT_TRUE(rig.effects.Spawned("Vortex").empty());
}

struct ChainRig : WeaponBonusesRig {
    ChainRig()
    {
        for (std::int64_t id : {7, 8, 9, 10}) objects.Create(id, Testing::SMALL);
        Create("c", BonusType::Chain, 7);
        chain = dynamic_cast<ChainBonus*>(bonuses.FindBonusById("c"));
    }
    void Link(std::int64_t objectId, int hitCount, bool isLast = false, std::int64_t holder = 7)
    {
        Server("ChainBonusAction", {{"playerId", 1},
                                    {"objectId", objectId},
                                    {"layerId", 0},
                                    {"hitCount", hitCount},
                                    {"bonusHolder", {{"objectId", holder}, {"layerId", 0}}},
                                    {"isLast", isLast}});
    }
    Engine::Transform* LinkView(std::int64_t id) { return FishTransform(*this, id).Find("Chain"); }
    ChainBonus* chain = nullptr;
};

// The links' beams, which live under the effects parent.
std::vector<Engine::SceneObject*> Beams(WeaponBonusesRig& rig)
{
    std::vector<Engine::SceneObject*> out;
    Engine::Transform& parent = rig.effects.vfxParent->GetTransform();
    for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
        Engine::SceneObject& child = parent.GetChild(i)->GetSceneObject();
        if (child.Name() == "Beam" && !child.IsDestroyed()) out.push_back(&child);
    }
    return out;
}

// The number plate rides on the link's beam, which lives under the effects parent.
std::string PlateOf(Engine::SceneObject& beam)
{
    return Testing::EffectsRig::TextOf(beam.GetTransform().Find("Counter")->GetSceneObject());
}

TEST(ChainBonus, LinksRunFromTheSeatFishToFishAndExplodeThreeSecondsAfterTheLast)
{
    ChainRig rig;
    Engine::Transform* ownerView = FishTransform(rig, 7).Find("ChainOwner(Clone)");
    ASSERT_NE(ownerView, nullptr);
    EXPECT_FLOAT_EQ(ownerView->LocalScale().x, 0.5f);
    // Not this bonus's holder, and a later link before the first: nothing.
    rig.Link(8, 1, false, 9);
    rig.Link(8, 2);
    EXPECT_FALSE(rig.chain->IsActive);
    EXPECT_EQ(rig.LinkView(8), nullptr);

    rig.Link(8, 1);
    ASSERT_TRUE(rig.chain->IsActive);
    EXPECT_FALSE(ownerView->GetSceneObject().ActiveSelf());
    EXPECT_EQ(rig.Played("LightningChainJoin"), 1);
    ASSERT_NE(rig.LinkView(8), nullptr);
    auto beams = Beams(rig);
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_EQ(PlateOf(*beams[0]), "0");
    EXPECT_FALSE(rig.LinkView(8)->Find("Circle")->GetSceneObject().ActiveSelf());
    // The first beam starts at the seat's banner point and reaches the fish.
    rig.Run(1.0f);
    EXPECT_EQ(rig.Played("LightningChainCatch"), 1);
    EXPECT_EQ(PlateOf(*beams[0]), "1");
    EXPECT_TRUE(rig.LinkView(8)->Find("Circle")->GetSceneObject().ActiveSelf());
    Engine::Transform* seatPoint = rig.effects.local->player->BonusBannerTransform();
    EXPECT_FLOAT_EQ(beams[0]->GetTransform().Position().x, seatPoint->Position().x);
    EXPECT_FLOAT_EQ(beams[0]->GetTransform().Position().y, seatPoint->Position().y);

    // Link 2 on a fish of local scale 2 starts at three times the template's size in the world.
    FishTransform(rig, 9).SetLocalScale({2.0f, 2.0f, 1.0f});
    rig.Link(9, 2);
    EXPECT_FALSE(beams[0]->GetTransform().Find("Counter")->GetSceneObject().ActiveSelf());
    EXPECT_FLOAT_EQ(rig.LinkView(9)->LocalScale().x, 1.5f);
    beams = Beams(rig);
    ASSERT_EQ(beams.size(), 2u);
    EXPECT_EQ(PlateOf(*beams[1]), "1");
    rig.Run(1.0f);
    EXPECT_EQ(PlateOf(*beams[1]), "2");
    // Once its beam has arrived the link tends to the kind's chain scale (0.5), 0.6 a second.
    rig.Run(2.0f);
    EXPECT_FLOAT_EQ(rig.LinkView(9)->LocalScale().x, 0.5f);
    // Its beam starts from link 1's fish, off by link 1's anchor.
    const Engine::Vector3 from = FishTransform(rig, 8).Position();
    EXPECT_GT(Engine::Vector3::Distance(beams[1]->GetTransform().Position(), from), 0.0f);
    EXPECT_LT(Engine::Vector3::Distance(beams[1]->GetTransform().Position(), from), 40.0f);

    ASSERT_EQ(rig.effects.Spawned("Simple").size(), 1u);
    Engine::Transform* banner = rig.effects.Spawned("Simple")[0]->GetTransform().Find("Container");
    const float bannerY = banner->Position().y;
    rig.Link(10, 3, true);
    rig.Run(2.9f);
    EXPECT_TRUE(rig.effects.Spawned("BossCoinExplo").empty());
    rig.Run(0.2f);
    EXPECT_EQ(rig.effects.Spawned("BossCoinExplo").size(), 3u);
    EXPECT_EQ(rig.Played("BombExplosion1"), 1);
    for (std::int64_t id : {8, 9, 10}) EXPECT_EQ(rig.objects.controller.FindIObject(id, 0), nullptr) << id;
    EXPECT_TRUE(Beams(rig).empty());
    // The bonus ends once: its banner moves 70 up once, not once per link and once more.
    EXPECT_FALSE(rig.chain->IsActive);
    rig.Run(1.1f);
    EXPECT_FLOAT_EQ(banner->Position().y, bannerY + 70.0f);
}

TEST(ChainBonus, ALinkWhoseStartIsGoneEndsItselfWithItsCoinExplosion)
{
    ChainRig rig;
    rig.Link(8, 1);
    rig.Run(0.5f);
    rig.Link(9, 2);
    ASSERT_EQ(Beams(rig).size(), 2u);
    // Fish 8 carries link 1 and starts link 2: when it goes, both links end on the next
    // frames; only link 2, whose view is still there, leaves a coin explosion.
    rig.objects.controller.FindIObject(8, 0)->Destroy();
    rig.Run(0.1f);
    EXPECT_TRUE(Beams(rig).empty());
    EXPECT_EQ(rig.effects.Spawned("BossCoinExplo").size(), 1u);
    // The bonus ends once, at the first link's end.
    EXPECT_FALSE(rig.chain->IsActive);
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
