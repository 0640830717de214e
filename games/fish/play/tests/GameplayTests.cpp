// The gameplay controller's own rules: total wins, positions between the server's frame and
// the field's, and the outside test.

#include "engine/tween/TweenManager.h"
#include "games/fish/play/field/EffectControllers.h"
#include "games/fish/play/field/GameplayController.h"
#include "games/fish/play/testing/SeatRig.h"
#include "games/fish/play/testing/SeatView.h"

#include <gtest/gtest.h>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using Testing::SeatRig;

// The seat's win balance as its label shows it; 0 while the label has shown nothing yet.
double ShownWin(const Player& seat)
{
    // The label is tested for text first, so ShownWinBalance reads only a label that has some; a
    // seat that was never credited compares equal to 0.0.
    return Testing::LabelText(Testing::SeatPart(seat, Testing::WIN_BALANCE_LABEL)).empty()
               ? 0.0
               : Testing::ShownWinBalance(seat);
}

// Writes each banner request down as text, in call order. One list comparison then checks the kind
// of banner, its amount and its count, and an empty list means none was asked for.
struct RecordingVFX final : VFXController {
    void SpawnTotalWinObject(Player*, double totalWin, std::optional<double> multiplier) override
    {
        // The cast drops a fraction, so 123.4 would also read "total 123". The multiplier is added
        // only when present: 2.0 gives " x2".
        banners.push_back("total " + std::to_string(static_cast<long long>(totalWin)) +
                          (multiplier ? " x" + std::to_string(static_cast<int>(*multiplier)) : ""));
    }
    void SpawnRocketTotalWinObject(Player*, double totalWin) override
    {
        banners.push_back("rocket " + std::to_string(static_cast<long long>(totalWin)));
    }
    std::vector<std::string> banners;
};

TEST(GameplayController, WonAmountShowsItsBannerAndCreditsTheLocalSeatThreeSecondsLater)
{
    struct Case {
        const char* name;
        bool local;
        Networking::WonAmountResponseData data;
        std::vector<std::string> banners;
        // In the label's units, a hundred times the message's total: 2.0 is credited as 200.
        double credited;
    };
    // The two flags stay optional because an absent flag differs from false: without `add` the win
    // is credited, with `add` false it is not.
    auto won = [](double total, std::string source, std::optional<bool> dontShow, std::optional<bool> add,
                  std::optional<double> multiplier = std::nullopt) {
        Networking::WonAmountResponseData data;
        data.totalWin = total;
        data.source = std::move(source);
        data.dontShow = dontShow;
        data.add = add;
        data.multiplier = multiplier;
        return data;
    };
    // The flags act separately: `dontShow` holds back the banner alone, `add` false the credit
    // alone. A zero total gets a banner only from the "Rocket" source.
    const Case cases[] = {
        {"a bonus total", true, won(1.234, "Bonus", std::nullopt, std::nullopt, 2.0), {"total 123 x2"}, 123.0},
        {"dontShow shows nothing but still credits", true, won(2.0, "Bonus", true, std::nullopt), {}, 200.0},
        {"add false shows but does not credit", true, won(2.0, "Bonus", false, false), {"total 200"}, 0.0},
        {"a rocket plaque also for 0", true, won(0.0, "Rocket", std::nullopt, std::nullopt), {"rocket 0"}, 0.0},
        {"another source's 0 shows nothing", true, won(0.0, "Bonus", std::nullopt, std::nullopt), {}, 0.0},
        {"another seat's win changes no balance",
         false,
         won(2.0, "Bonus", std::nullopt, std::nullopt),
         {"total 200"},
         0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each row keeps one row's balance and waiting credit out of the next.
        SeatRig rig;
        if (c.local) rig.SeatLocally();
        RecordingVFX vfx;
        // The credit waits on the tweens passed here, so it moves only as the rig steps frames;
        // the banner is already recorded when the call returns.
        ShowWonAmount(c.data, *rig.player, vfx, rig.engine.Tweens());
        EXPECT_EQ(vfx.banners, c.banners);
        rig.Frames(179); // 2.98 s
        EXPECT_DOUBLE_EQ(ShownWin(*rig.player), 0.0) << "not before 3 s";
        // 182 frames in all, about 3.03 s, just past the credit's moment.
        rig.Frames(3);
        EXPECT_DOUBLE_EQ(ShownWin(*rig.player), c.credited);
    }
}

TEST(GameplayController, APendingCreditDiesWithTheGamesTweens)
{
    SeatRig rig;
    rig.SeatLocally();
    RecordingVFX vfx;
    Networking::WonAmountResponseData data;
    data.totalWin = 5.0;
    ShowWonAmount(data, *rig.player, vfx, rig.engine.Tweens());
    rig.Frames(60);
    // One second into the wait. The 180 frames that follow reach 4 s, well past the moment the
    // credit was due.
    rig.engine.Tweens().KillAll();
    rig.Frames(180);
    EXPECT_DOUBLE_EQ(ShownWin(*rig.player), 0.0);
}

TEST(GameplayController, TheOutsideTest)
{
    GameplayController controller;
    struct Case {
        Engine::Vector2 position;
        bool convert;
        bool outside;
    };
    // The right edge itself is inside: x 1920 passes, 1920.5 does not. With `convert`, y values of
    // 5000 and -5000 both count as inside, while x -1 is still outside.
    const Case cases[] = {
        {{1920.0f, 540.0f}, false, false}, {{1920.5f, 540.0f}, false, true}, {{-1.0f, 0.0f}, false, true},
        {{10.0f, 1081.0f}, false, true},   {{10.0f, 5000.0f}, true, false},  {{10.0f, -5000.0f}, true, false},
        {{-1.0f, 500.0f}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x << ", " << c.position.y << (c.convert ? " converted" : ""));
        EXPECT_EQ(controller.IsPositionIsOutSideGameplayView(c.position, c.convert), c.outside);
    }
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
