// The fortune wheel: from the server's action and result through the taps (or the
// countdown) on each drum to the credit of the seat and the end of the bonus.

#include "engine/render/ParticleSystem.h"
#include "games/fish/play/bonuses/FortuneWheelBonus.h"
#include "games/fish/play/bonuses/testing/BonusesRig.h"
#include "games/fish/play/effects/FortuneWheelVFX.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/play/testing/SeatView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using Networking::BonusType;
using Testing::BonusesRig;

constexpr const char* WHEEL = "Prefabs/Bonuses/Wheel";
constexpr std::int64_t FISH = 7;

struct WheelRig : BonusesRig {
    explicit WheelRig(std::vector<std::vector<int>> values = {{10, 20, 30, 40},
                                                              {50, 60, 70, 80},
                                                              {100, 200, 500, 1000}})
        : multipliers(std::move(values))
    {
        Data::BonusInfo info;
        info.bonusType = BonusType::FortuneWheel;
        info.effects.push_back({Data::VFXInfo::VFXType::Default, WHEEL});
        effects.data.bonuses.push_back(info);
        std::vector<std::string> parts = {"Wheelobj/WheelBase/Frame",
                                          "Wheelobj/WheelBase/Ingot",
                                          "Wheelobj/WheelBase/Sparks",
                                          "Wheelobj/Pointer/Pointer_Body_Out",
                                          "Wheelobj/Pointer/Pointer_Body_Mid",
                                          "Wheelobj/Pointer/Pointer_Body_In",
                                          "Wheelobj/Pointer/Pointer_Head/Pointer_HeadFire",
                                          "MaxAwardTitle",
                                          "Tap_Preview",
                                          "ClikFBX",
                                          "Timer/Text_TimerNumber"};
        for (const char* drum : {"Circle_Out", "Circle_Mid", "Circle_In"}) {
            for (int i = 0; i < 8; ++i) {
                for (const char* part : {"OddsBase", "OddsArrow", "OddsText"})
                    parts.push_back(std::string("Wheelobj/WheelBase/") + drum + "/Odds_" + std::to_string(i) + "/" +
                                    part);
            }
        }
        effects.Template(WHEEL, parts);
        effects.Template("Prefabs/Gameplay/Bonuses/Phoenix/BossCoinExplo", {"Model"});
        Engine::Transform& wheel = effects.templates[WHEEL]->GetTransform();
        for (const char* relay :
             {"Wheelobj", "MaxAwardTitle", "Wheelobj/WheelBase/Ingot", "Wheelobj/Pointer/Pointer_Body_Out",
              "Wheelobj/Pointer/Pointer_Body_Mid", "Wheelobj/Pointer/Pointer_Body_In"})
            wheel.Find(relay)->GetSceneObject().AddComponent<OnBehaviourHandler>();
        for (const char* hidden : {"MaxAwardTitle", "Wheelobj/WheelBase/Sparks", "Timer"})
            wheel.Find(hidden)->GetSceneObject().SetActive(false);
        wheel.Find("Timer/Text_TimerNumber")
            ->GetSceneObject()
            .AddComponent<Tuzmerel::Helpers::SpriteRendererBasedText>();
        wheel.Find("ClikFBX")->GetSceneObject().AddComponent<Engine::ParticleSystem>();
        for (const std::string& part : parts) {
            if (part.ends_with("OddsText")) wheel.Find(part)->GetSceneObject().AddComponent<Engine::TextMesh>();
        }
        // The controller's context is fixed at Init: the rig's values are read through it.
        EffectsContext context = effects.vfx.Context();
        context.wheelMultipliers = [this] { return multipliers; };
        effects.vfx.Init(std::move(context));
        effects.vfx.GameplayStartedEventHandler();
        objects.Create(FISH, Testing::SMALL);
        Create("w", BonusType::FortuneWheel, FISH);
    }

    // The bonuses end before the rig's tap list goes.
    ~WheelRig() { bonuses.ResetAll(); }

    FortuneWheelBonus& Bonus() { return *dynamic_cast<FortuneWheelBonus*>(bonuses.FindBonusById("w")); }
    // The wheel on the field, among the effects.
    FortuneWheelBonusVFX& Wheel()
    {
        for (const auto& effect : effects.vfx.VFXes()) {
            if (auto* wheel = dynamic_cast<FortuneWheelBonusVFX*>(effect.get())) return *wheel;
        }
        throw std::logic_error("no wheel shown");
    }
    // A part of the wheel as drawn; its drums outer first.
    Engine::Transform& Part(const std::string& path) { return *Wheel().SelfObject()->GetTransform().Find(path); }
    Engine::Transform& Drum(int drum)
    {
        static const char* const DRUMS[] = {"Circle_Out", "Circle_Mid", "Circle_In"};
        return Part(std::string("Wheelobj/WheelBase/") + DRUMS[drum]);
    }
    // The number a drum's sector shows, empty on an arrow or a drum without values.
    std::string SectorText(int drum, int sector)
    {
        return Drum(drum)
            .Find("Odds_" + std::to_string(sector) + "/OddsText")
            ->GetSceneObject()
            .GetComponent<Engine::TextMesh>()
            ->text;
    }
    // The sector a stopped drum has lit, or -1.
    int Lit(int drum)
    {
        for (int sector = 0; sector < 8; ++sector) {
            if (Drum(drum).Find("Odds_" + std::to_string(sector) + "/OddsBase")->GetSceneObject().ActiveSelf())
                return sector;
        }
        return -1;
    }
    // Whether the drum's angle is a sector's place: an eighth of a turn a sector, half a turn
    // more on a top seat's wheel.
    bool RestsOn(int drum, int sector, bool turned)
    {
        return std::fabs(std::remainder(Angle(drum) - 45.0f * static_cast<float>(sector) - (turned ? 180.0f : 0.0f),
                                        360.0f)) < 0.01f;
    }
    bool Shown(const std::string& path) { return Part(path).GetSceneObject().ActiveInHierarchy(); }
    // Whether the drum turns in the next frame.
    bool Turning(int drum)
    {
        const float before = Angle(drum);
        Frame();
        return Angle(drum) != before;
    }
    // Whether the pointer shows its fire head.
    bool FireHeadShown()
    {
        Engine::SceneObject* wheel = Wheel().SelfObject();
        const Engine::Transform* fire =
            wheel ? wheel->GetTransform().Find("Wheelobj/Pointer/Pointer_Head/Pointer_HeadFire") : nullptr;
        return fire && fire->GetSceneObject().ActiveInHierarchy();
    }
    Player& Seat(int id) { return *(id == 1 ? effects.local->player : effects.other->player); }
    // The action and the result, then the intro's and the title's events: the first drum spins.
    void Open(int playerId, int value, double totalWin)
    {
        Server("FortuneWheelBonusAction", {{"id", "w"}, {"playerId", playerId}, {"iObjectId", FISH}, {"layerId", 0}});
        Server("FortuneWheelBonusResult",
               {{"id", "w"}, {"playerId", playerId}, {"selectedValue", value}, {"totalWin", totalWin}});
        ASSERT_TRUE(AnimationEvent("Wheel", "Wheelobj"));
        Run(2.1f);
        ASSERT_TRUE(AnimationEvent("Wheel", "MaxAwardTitle"));
        ASSERT_FALSE(Wheel().IsDrumSlows());
    }
    void Tap()
    {
        const auto copy = taps;
        for (const auto& [handle, press] : copy) press();
    }
    // The drum's angle, in [0, 360).
    float Angle(int drum)
    {
        const float z = Drum(drum).LocalEulerAngles().z;
        return std::fmod(std::fmod(z, 360.0f) + 360.0f, 360.0f);
    }

    std::vector<std::vector<int>> multipliers;
};

TEST(FortuneWheelBonus, TheLocalSeatStopsEachDrumWithATapAndIsCreditedOnce)
{
    WheelRig rig;
    const double before = Testing::ShownWinBalance(rig.Seat(1));
    rig.Open(1, 60, 6.0);
    ASSERT_EQ(rig.taps.size(), 1u);
    EXPECT_TRUE(rig.Bonus().IsActive);
    // The fish bursts into coins, three times the explosion's size.
    const auto explosions = rig.effects.Spawned("BossCoinExplo");
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_FLOAT_EQ(explosions[0]->GetTransform().LocalScale().x, 3.0f);

    // The value lies on the middle drum: the outer one stops on an arrow.
    rig.Tap();
    EXPECT_EQ(rig.wheelPresses, 1);
    EXPECT_TRUE(rig.Wheel().IsDrumSlows());
    rig.Tap();
    EXPECT_EQ(rig.wheelPresses, 1) << "a tap while the drum stops does nothing";
    rig.Run(6.1f);
    const int outer = rig.Lit(0);
    ASSERT_GE(outer, 0);
    EXPECT_EQ(rig.SectorText(0, outer), "") << "an arrow";
    EXPECT_TRUE(rig.RestsOn(0, outer, false));
    // The pointer moves on to the middle drum, which spins now.
    EXPECT_TRUE(rig.Shown("Wheelobj/Pointer/Pointer_Body_Mid"));
    EXPECT_FALSE(rig.Shown("Wheelobj/Pointer/Pointer_Body_Out"));
    EXPECT_TRUE(rig.Turning(1));
    EXPECT_FALSE(rig.Turning(0));

    rig.Tap();
    EXPECT_EQ(rig.wheelPresses, 2);
    rig.Run(6.1f);
    const int middle = rig.Lit(1);
    ASSERT_GE(middle, 0);
    EXPECT_EQ(rig.SectorText(1, middle), "60");
    EXPECT_NEAR(rig.Angle(1), 90.0f, 0.01f);
    EXPECT_FALSE(rig.FireHeadShown());
    EXPECT_FALSE(rig.Turning(2)) << "the inner drum never spins";
    EXPECT_FALSE(rig.Shown("Wheelobj/Pointer/Pointer_Body_In"));

    // The drum came to rest 0.1 s ago: the win is credited 1.5 s after it shows.
    rig.Run(1.3f);
    EXPECT_DOUBLE_EQ(Testing::ShownWinBalance(rig.Seat(1)), before);
    rig.Run(0.2f);
    EXPECT_DOUBLE_EQ(Testing::ShownWinBalance(rig.Seat(1)), before + 600.0);
    // 3 s after the win the wheel fades out over 1.5 s and the bonus ends.
    rig.Run(2.7f);
    EXPECT_TRUE(rig.Bonus().IsActive);
    rig.Run(0.3f);
    EXPECT_FALSE(rig.Bonus().IsActive);
    EXPECT_TRUE(rig.effects.Spawned("Wheel").empty());
    EXPECT_TRUE(rig.taps.empty()) << "the tap handler ends with the wheel";
    EXPECT_DOUBLE_EQ(Testing::ShownWinBalance(rig.Seat(1)), before + 600.0);
}

TEST(FortuneWheelBonus, TheWinShowsEveryWholeEntryOfTheServersTotal)
{
    // The server's total in its money, and the entries (times 100) the wheel's number ends on.
    struct Case {
        double totalWin;
        const char* shown;
    };
    const Case cases[] = {
        {6.0, "600"},
        {21474836.47, "2147483647"},
        {21474836.48, "2147483648"},
        {1234567890.12, "123456789012"},
        {100000000000.0, "10000000000000"}, // the most a player could hold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        WheelRig rig;
        rig.Open(1, 60, c.totalWin);
        for (int drum = 0; drum < 2; ++drum) {
            rig.Tap();
            rig.Run(6.1f);
        }
        rig.Run(1.6f);
        // The number sits on the wheel.
        ASSERT_NE(rig.Wheel().SelfObject(), nullptr);
        Engine::Transform* number = rig.Wheel().SelfObject()->GetTransform().Find("BigFishWinNumbers(Clone)");
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(Testing::EffectsRig::TextOf(number->GetSceneObject()), c.shown);
    }
}

TEST(FortuneWheelBonus, AnotherSeatsWheelFollowsOnlyItsOwnSeatsPressesOrStopsByItself)
{
    WheelRig rig;
    rig.Open(3, 1, 0.0);
    EXPECT_TRUE(rig.taps.empty()) << "no tap handler for another seat's wheel";

    rig.Server("FortuneWheelPressed", {{"playerId", 1}});
    EXPECT_FALSE(rig.Wheel().IsDrumSlows());
    rig.Server("FortuneWheelPressed", {{"playerId", 3}});
    EXPECT_TRUE(rig.Wheel().IsDrumSlows());
    EXPECT_EQ(rig.wheelPresses, 0);
    rig.Run(6.1f);
    // The top seat's wheel is turned: the drum rests on its sector's place half a turn on.
    ASSERT_GE(rig.Lit(0), 0);
    EXPECT_TRUE(rig.RestsOn(0, rig.Lit(0), true)) << rig.Angle(0);

    // No press: the drum stops by itself 1 s plus the 5 s countdown after it starts.
    ASSERT_TRUE(rig.Turning(1));
    rig.Run(5.8f - BonusesRig::FRAME);
    EXPECT_FALSE(rig.Wheel().IsDrumSlows());
    rig.Run(0.3f);
    EXPECT_TRUE(rig.Wheel().IsDrumSlows());
    EXPECT_EQ(rig.wheelPresses, 0);
    rig.Run(6.1f);
    // A value on no drum: the inner drum with its fire head, then the total.
    EXPECT_TRUE(rig.Turning(2));
    EXPECT_TRUE(rig.FireHeadShown());
    // Its own 6 s, the stop's 6 s, then 3 s and the fade.
    rig.Run(16.8f - BonusesRig::FRAME);
    EXPECT_FALSE(rig.Bonus().IsActive);
}

TEST(FortuneWheelBonus, FewerValueListsThanDrumsLeaveTheOtherDrumsWithoutValues)
{
    WheelRig rig({{10, 20}});
    const double before = Testing::ShownWinBalance(rig.Seat(1));
    rig.Open(1, 20, 2.0);
    EXPECT_EQ(rig.SectorText(0, 0), "10");
    EXPECT_EQ(rig.SectorText(0, 2), "20");
    EXPECT_EQ(rig.SectorText(0, 4), "20") << "a short list repeats its last value";
    EXPECT_EQ(rig.SectorText(0, 6), "20");
    for (int drum : {1, 2}) {
        for (int sector = 0; sector < 8; ++sector) EXPECT_EQ(rig.SectorText(drum, sector), "") << drum << " " << sector;
    }
    rig.Tap();
    rig.Run(6.1f);
    ASSERT_GE(rig.Lit(0), 0);
    EXPECT_EQ(rig.SectorText(0, rig.Lit(0)), "20");
    rig.Run(1.6f);
    EXPECT_DOUBLE_EQ(Testing::ShownWinBalance(rig.Seat(1)), before + 200.0);
}

TEST(FortuneWheelBonus, TheTopPrizeShowsOnTheIngotsEventsAndIsCreditedOnce)
{
    WheelRig rig;
    const double before = Testing::ShownWinBalance(rig.Seat(1));
    rig.Open(1, 1000, 10.0);
    for (int drum = 0; drum < 3; ++drum) {
        rig.Tap();
        rig.Run(6.1f);
    }
    EXPECT_DOUBLE_EQ(Testing::ShownWinBalance(rig.Seat(1)), before);
    ASSERT_TRUE(rig.AnimationEvent("Wheel", "Wheelobj/WheelBase/Ingot"));
    rig.Run(1.6f);
    EXPECT_DOUBLE_EQ(Testing::ShownWinBalance(rig.Seat(1)), before + 1000.0);
    ASSERT_TRUE(rig.AnimationEvent("Wheel", "Wheelobj/WheelBase/Ingot"));
    const float outer = rig.Angle(0), middle = rig.Angle(1);
    rig.Frame();
    EXPECT_NE(rig.Angle(0), outer) << "the drums turn in the win show";
    EXPECT_NE(rig.Angle(1), middle);
    ASSERT_TRUE(rig.AnimationEvent("Wheel", "Wheelobj/WheelBase/Ingot"));
    rig.Run(4.6f);
    EXPECT_FALSE(rig.Bonus().IsActive);
    EXPECT_DOUBLE_EQ(Testing::ShownWinBalance(rig.Seat(1)), before + 1000.0);
}

TEST(FortuneWheelBonus, TheWheelIsGoneAtTheStopAndItsTapHandlerWithIt)
{
    WheelRig rig;
    rig.Open(1, 60, 6.0);
    rig.objects.engine.Tweens().KillAll();
    rig.effects.vfx.ResetAll();
    rig.bonuses.ResetAll();
    rig.Frame();
    EXPECT_TRUE(rig.effects.Spawned("Wheel").empty());
    EXPECT_TRUE(rig.taps.empty());
}

TEST(FortuneWheelBonus, AWheelWithoutItsArtEndsAtOnceAndLetsTheTapsGo)
{
    WheelRig rig;
    rig.effects.templates.erase(WHEEL);
    rig.Server("FortuneWheelBonusAction", {{"id", "w"}, {"playerId", 1}, {"iObjectId", FISH}, {"layerId", 0}});
    EXPECT_TRUE(rig.Bonus().IsActive);
    rig.Frame();
    rig.Frame();
    EXPECT_FALSE(rig.Bonus().IsActive);
    EXPECT_TRUE(rig.taps.empty());
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
