// A seat's money, bets and weapons against hand-made server messages.

#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "games/fish/play/seats/Weapon.h"
#include "games/fish/play/seats/Weapons.h"
#include "games/fish/play/testing/SeatRig.h"
#include "games/fish/shell/testing/GlyphsShown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using Networking::WeaponType;
using Testing::SeatRig;
using Testing::WeaponObject;

// Whether the drill turns on the spot in an update of one frame (it spins for its end).
bool Turns(DrillBullet& drill)
{
    // The reference stays live across `Update()`, so the second read of its angle sees the new
    // one. `std::remainder` folds the difference into -180 to 180: a turn from 359.9 to 0.5
    // degrees counts as 0.6, not as -359.4. Only the drill is updated here and no time passes, so
    // the caller must step the engine far enough first.
    const Engine::Transform& at = drill.Object()->GetTransform();
    const float before = at.EulerAngles().z;
    drill.Update();
    return std::fabs(std::remainder(at.EulerAngles().z - before, 360.0f)) > 0.1f;
}

// A weapon's animation records: each name with its number of frames, all at `frameRate`.
Data::WeaponInfo Animations(WeaponType type, std::vector<std::pair<const char*, int>> records, int frameRate = 10)
{
    // Each sprite is named after its own animation. A test can therefore tell a clip by its
    // length, or an effect by its first sprite, without loading pictures. A clip lasts `frames /
    // frameRate` seconds: 4 frames at the default 10 run for 0.4 s. `frames` must not be negative,
    // because the cast below would turn it into a huge size.
    Data::WeaponInfo info;
    info.type = type;
    for (const auto& [name, frames] : records) {
        Data::AnimationInfo animation;
        animation.name = name;
        animation.spriteAnimation.sprites.assign(static_cast<std::size_t>(frames), std::string(name));
        animation.spriteAnimation.frameRate = frameRate;
        info.animations.push_back(animation);
    }
    return info;
}

// The room's list holds five bets, so 4 is the last index. The two halves share one seat, and each
// builds on the index the step before it left behind.
TEST(PlayerSeat, BetButtonsWrapAndAnIndexOutsideTheListIsRefused)
{
    SeatRig rig;
    rig.SeatLocally();
    rig.player->SetBet(4);
    rig.player->IncreaseBet();
    rig.player->SetBet(0);
    rig.player->DecreaseBet();
    // `SetBet` is the server's side of the exchange and sends nothing, so the only messages are
    // those of the two buttons. The buttons only ask: the seat still shows index 0 from the last
    // `SetBet`, although the second button asked for 4.
    const auto bets = rig.Sent("SetPlayerBet");
    ASSERT_EQ(bets.size(), 2u);
    EXPECT_EQ(bets[0]["index"], 0) << "from the last entry up to the first";
    EXPECT_EQ(bets[1]["index"], 4) << "from the first entry down to the last";
    EXPECT_EQ(rig.player->CurrentBetIndex(), 0) << "the shown bet waits for the server";

    // The table stakes the bet it holds: an index that names no bet of the list is refused, and
    // the seat shows and takes the last one it was given.
    struct Case {
        int index;
        int shown;
    };
    // The rows run in order on one seat, and a refused index must leave the result of the row
    // before. The final row is refused after 0 was accepted, which shows that the seat falls back
    // to the last good index and not to a fixed one.
    const Case cases[] = {{4, 4}, {5, 4}, {-1, 4}, {1'000'000'000, 4}, {0, 0}, {9, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Engine::LogCapture log;
        rig.player->SetBet(c.index);
        EXPECT_EQ(rig.player->CurrentBetIndex(), c.shown);
        // The bet is counted in entries, a hundred to a unit of money. Index 4 is a bet of 2.0 and
        // gives 200 entries, index 0 is a bet of 0.1 and gives 10.
        EXPECT_DOUBLE_EQ(rig.player->GetBetValue(), (c.shown == 4 ? 2.0 : 0.1) * 100.0);
        // An accepted row shows its own index, so a difference between the two columns is what
        // marks a refusal. The log must hold the error in exactly those rows.
        const bool refused = c.index != c.shown;
        EXPECT_EQ(LogContains(log, "bet index " + std::to_string(c.index) + " is outside the room's 5 bets",
                              Engine::LogLevel::Error),
                  refused)
            << LogText(log);
        // The rows really spend money from one balance: four shots of 200 and two of 10, 820
        // entries in all. The rig's starting balance has to cover that, or a late row would fail
        // for lack of money.
        const double before = rig.ShownBalance();
        rig.player->Bet();
        EXPECT_DOUBLE_EQ(before - rig.ShownBalance(), rig.player->GetBetValue()) << "a shot takes the bet shown";
    }
}

TEST(PlayerSeat, NoShotAndNoBetValueBeforeTheConfigurationGivesABetList)
{
    SeatRig rig;
    // The configuration has to be withheld before `SeatLocally`, so that the seat comes up without
    // a bet list.
    rig.hasConfig = false;
    rig.SeatLocally();
    rig.player->SetBet(3);
    EXPECT_EQ(rig.player->CurrentBetIndex(), 3) << "kept unclamped until a list exists";
    EXPECT_DOUBLE_EQ(rig.player->GetBetValue(), 0.0);
    EXPECT_FALSE(rig.player->IsCanBet(true));
    // The press is held for three frames because a shot leaves on a frame after its press.
    // Checking straight after the handler would find nothing sent even with a bet list.
    rig.player->ActiveWeapon()->OnInputDownEventHandler();
    rig.Frames(3);
    EXPECT_TRUE(rig.Sent("WeaponShoot").empty());

    rig.hasConfig = true;
    // The refresh applies the list to the index kept from before. Index 3 lies inside it and
    // stands for 1.0, so the bet becomes 100 entries without another `SetBet`.
    rig.player->RefreshConfigData();
    EXPECT_DOUBLE_EQ(rig.player->GetBetValue(), 100.0);
    rig.player->SetBet(7);
    EXPECT_EQ(rig.player->CurrentBetIndex(), 3) << "the list now refuses an index outside it";

    // An index given before the list that the list does not reach shows the list's nearest bet.
    SeatRig early;
    // A fresh seat is needed here, since the first one already holds a valid index that it would
    // fall back to. With no earlier good index, 7 is pulled to the end of the list, 4, and the
    // error is still logged. The capture must exist before the refresh, which is when the index is
    // judged.
    early.hasConfig = false;
    early.SeatLocally();
    early.player->SetBet(7);
    early.hasConfig = true;
    Engine::LogCapture log;
    early.player->RefreshConfigData();
    EXPECT_EQ(early.player->CurrentBetIndex(), 4);
    EXPECT_TRUE(LogContains(log, "bet index 7 is outside the room's 5 bets", Engine::LogLevel::Error)) << LogText(log);
}

// Before the configuration the keys that stake a bet from its list (bet up, bet down, auto) show
// disabled and do nothing when pressed, whatever a bonus asks of them meanwhile; a shot sends
// nothing. Once the configuration has come each key takes the state last asked for it.
TEST(PlayerSeat, TheBetKeysWaitDisabledForTheConfiguration)
{
    constexpr const char* UP = "Container/[UI]/Panel_Bets/Panel_Main/Button_IncreaseBet";
    constexpr const char* DOWN = "Container/[UI]/Panel_Bets/Panel_Main/Button_DecreaseBet";
    constexpr const char* AUTO = "Container/[UI]/Panel_WeaponSettings/Toggle_Auto";
    struct Case {
        const char* name;
        std::vector<bool> betLocksWhileWaiting; // SetLockBetButtons calls, in order
        bool liveOnceConfigured;
    };
    // The last lock request decides the state after the configuration. An empty list leaves the
    // loop below without a call, so the keys come up live by themselves; `{true, false}` ends
    // unlocked, and `{true}` ends locked.
    const Case cases[] = {
        {"nothing asked", {}, true},
        {"a bonus locked and unlocked them", {true, false}, true},
        {"a bonus still holds them locked", {true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeatRig rig;
        rig.hasConfig = false;
        rig.SeatLocally();
        auto& up = rig.ControlAt<Helpers::SpriteRendererButton>(UP);
        auto& down = rig.ControlAt<Helpers::SpriteRendererButton>(DOWN);
        auto& autoToggle = rig.ControlAt<Helpers::SpriteRendererToggle>(AUTO);
        for (bool lock : c.betLocksWhileWaiting) rig.player->SetLockBetButtons(lock);
        EXPECT_FALSE(up.interactable);
        EXPECT_FALSE(down.interactable);
        EXPECT_FALSE(autoToggle.interactable);
        // The keys are pressed through their mouse handlers and not by raising `ClickEvent`, so
        // that the disabled state itself has to stop the press.
        for (auto* key : {&up, &down}) {
            key->OnMouseDown();
            key->OnMouseUp();
        }
        autoToggle.OnMouseDown();
        autoToggle.OnMouseUp();
        rig.Frames(2);
        rig.player->ActiveWeapon()->OnInputDownEventHandler();
        rig.Frames(3);
        rig.player->ActiveWeapon()->OnInputUpEventHandler();
        // This looks at the whole list of messages, not at one type, so a bet, a shot or a
        // rotation message would each fail it.
        EXPECT_TRUE(rig.sent.empty()) << "nothing reaches the server before the configuration";
        EXPECT_FALSE(autoToggle.isOn);
        EXPECT_TRUE(rig.popups.empty()) << "no money popup: the balance is not what is missing";

        rig.hasConfig = true;
        rig.player->RefreshConfigData();
        EXPECT_EQ(up.interactable, c.liveOnceConfigured);
        EXPECT_EQ(down.interactable, c.liveOnceConfigured);
        // `SetLockBetButtons` governs the two bet keys only. The auto toggle becomes live even in
        // the row where a bonus still holds the bet keys locked, and the shot further down goes
        // out in that row too.
        EXPECT_TRUE(autoToggle.interactable);
        up.OnMouseDown();
        up.OnMouseUp();
        EXPECT_EQ(rig.Sent("SetPlayerBet").size(), c.liveOnceConfigured ? 1u : 0u);
        rig.player->ActiveWeapon()->OnInputDownEventHandler();
        rig.Frames(3);
        EXPECT_FALSE(rig.Sent("WeaponShoot").empty()) << "a shot goes once there is a bet";
    }
}

TEST(PlayerSeat, ARoomMissingFromTheConfigurationGivesNoBetList)
{
    SeatRig rig;
    // Renaming the entry leaves the seat's room without a match, so the configuration is there but
    // yields no bet list. The seat must then behave as it does before any configuration: bet value
    // 0, bet keys disabled, no shot allowed. The change comes before `SeatLocally` so that the
    // seat starts out with it.
    rig.config.gameServerTypes.front().type = "Large";
    rig.SeatLocally();
    EXPECT_DOUBLE_EQ(rig.player->GetBetValue(), 0.0);
    EXPECT_FALSE(rig.ControlAt<Helpers::SpriteRendererButton>("Container/[UI]/Panel_Bets/Panel_Main/Button_IncreaseBet")
                     .interactable)
        << "no bet list: the bet keys wait disabled";
    EXPECT_FALSE(rig.player->IsCanBet(true));
    EXPECT_TRUE(rig.popups.empty()) << "no money popup for a missing bet list";
}

TEST(PlayerSeat, TheSeatsButtonsAndAutoToggleAct)
{
    SeatRig rig;
    rig.SeatLocally();
    // Starting at 1 keeps the step clear of both ends of the list, so the expected 2 is a plain
    // increase and no wrap.
    rig.player->SetBet(1);
    rig.ControlAt<Helpers::SpriteRendererButton>("Container/[UI]/Panel_Bets/Panel_Main/Button_IncreaseBet")
        .ClickEvent.Raise();
    const auto bets = rig.Sent("SetPlayerBet");
    ASSERT_EQ(bets.size(), 1u);
    EXPECT_EQ(bets[0]["index"], 2);

    auto& toggle = rig.ControlAt<Helpers::SpriteRendererToggle>("Container/[UI]/Panel_WeaponSettings/Toggle_Auto");
    toggle.OnValueChangedEvent.Raise(true);
    EXPECT_TRUE(rig.player->ActiveWeapon()->AutoMode());
    // Auto mode must be on before this click, otherwise the two checks below would hold without
    // the button having done anything.
    rig.ControlAt<Helpers::SpriteRendererButton>("Container/[UI]/Panel_Bets/Panel_Main/Button_DecreaseBet")
        .ClickEvent.Raise();
    EXPECT_FALSE(rig.player->ActiveWeapon()->AutoMode()) << "a bet button switches auto mode off";
    EXPECT_FALSE(toggle.isOn) << "and the toggle with it";
}

TEST(PlayerSeat, TheLockOnSettingsAndAutoEffectsFollowTheWeapon)
{
    SeatRig rig;
    rig.SeatLocally();
    constexpr const char* LOCK_ON = "Container/[UI]/Panel_WeaponSettings/Button_LockOnSettings";
    constexpr const char* AUTO_CANNON = "Container/[UI]/Panel_WeaponSettings/Panel_AutoCannonEffect";
    constexpr const char* AUTO_ON = "Container/[UI]/Panel_WeaponSettings/Toggle_Auto/Sprite_Effect";
    EXPECT_FALSE(rig.Shown(LOCK_ON));
    // Auto mode is switched on before the weapon changes, because the change itself is expected to
    // switch it off. It is then switched on again for the second weapon, so that the missing
    // cannon effect is down to the weapon and not to auto mode being off.
    rig.player->SetAutoMode(true, true);
    EXPECT_TRUE(rig.Shown(AUTO_ON));
    EXPECT_TRUE(rig.Shown(AUTO_CANNON)) << "auto mode with the cannon";
    rig.player->SetWeapon(WeaponType::Energy);
    EXPECT_TRUE(rig.Shown(LOCK_ON));
    EXPECT_FALSE(rig.Shown(AUTO_ON)) << "the change switched auto mode off";
    rig.player->SetAutoMode(true, true);
    EXPECT_TRUE(rig.Shown(AUTO_ON));
    EXPECT_FALSE(rig.Shown(AUTO_CANNON)) << "only with the cannon";
    rig.player->SetWeapon(WeaponType::Cannon);
    EXPECT_FALSE(rig.Shown(LOCK_ON));
}

TEST(PlayerSeat, ALockWithoutItsVisualsShowsTheAutoOnEffect)
{
    constexpr const char* AUTO_ON = "Container/[UI]/Panel_WeaponSettings/Toggle_Auto/Sprite_Effect";
    struct Case {
        bool locked, includingVisual, autoOnShown;
    };
    // All four combinations are tried because the two flags act independently. The effect is shown
    // exactly when `includingVisual` is false, whatever `locked` says, while the toggle can be
    // used exactly when `locked` is false. Each row takes a new seat, so that no effect is left
    // over from the row before.
    for (const Case c :
         {Case{true, false, true}, Case{false, false, true}, Case{true, true, false}, Case{false, true, false}}) {
        SeatRig rig;
        rig.SeatLocally();
        ASSERT_FALSE(rig.Shown(AUTO_ON));
        rig.player->SetWeaponSettingsLockStatus(c.locked, c.includingVisual);
        EXPECT_EQ(rig.Shown(AUTO_ON), c.autoOnShown) << c.locked << c.includingVisual;
        auto& toggle = rig.ControlAt<Helpers::SpriteRendererToggle>("Container/[UI]/Panel_WeaponSettings/Toggle_Auto");
        EXPECT_EQ(toggle.interactable, !c.locked);
    }
}

TEST(PlayerSeat, MoneyRules)
{
    struct Case {
        const char* name;
        double balance;
        int betIndex;
        bool canBet;
        double afterBet;
    };
    // Amounts are in entries: index 2 is a bet of 50 and index 0 a bet of 10. The comparison
    // includes equality, so 50 covers 50 and leaves 0. `Bet()` makes the check itself, which is
    // why 40 stays 40 and does not fall to -10 although the test calls it regardless of
    // `IsCanBet`.
    const Case cases[] = {
        {"a balance covering the bet", 100.0, 2, true, 50.0},
        {"a balance of exactly the bet", 50.0, 2, true, 0.0},
        {"a bet above the balance leaves it unchanged", 40.0, 2, false, 40.0},
        {"a balance of 0 never bets", 0.0, 0, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeatRig rig;
        rig.SeatLocally(c.balance);
        rig.player->SetBet(c.betIndex);
        EXPECT_EQ(rig.player->IsCanBet(false), c.canBet);
        rig.player->Bet();
        EXPECT_DOUBLE_EQ(rig.ShownBalance(), c.afterBet);
    }
}

TEST(PlayerSeat, LargeBalancesKeepEveryEntry)
{
    // 2^24 entries and one more: single precision would lose the last entry.
    EXPECT_DOUBLE_EQ(Player::Entries(167772.17), 16777217.0);
    EXPECT_DOUBLE_EQ(Player::Entries(1.005), 100.0) << "halves to even at the cent";
    EXPECT_DOUBLE_EQ(Player::Entries(12.5), 1250.0);
}

TEST(PlayerSeat, ABonusWeaponSuspendsAutoModeAndTheCannonRestoresIt)
{
    SeatRig rig;
    rig.SeatLocally();
    rig.player->AutoToggleChanged(true);
    ASSERT_TRUE(rig.player->ActiveWeapon()->AutoMode());
    // The bonus weapon only suspends auto mode: the seat remembers that it was on, and the return
    // to the cannon brings it back without another toggle.
    rig.player->SetWeapon(WeaponType::Laser);
    EXPECT_FALSE(rig.player->ActiveWeapon()->AutoMode());
    EXPECT_EQ(rig.player->ActiveWeapon()->Type(), WeaponType::Laser);
    rig.player->SetWeapon(WeaponType::Cannon);
    EXPECT_TRUE(rig.player->ActiveWeapon()->AutoMode());

    // Auto mode is on again at this point, so the check shows a real switch-off. A change between
    // cannon and energy drops it, unlike the detour through a bonus weapon above.
    rig.player->SetWeapon(WeaponType::Energy);
    EXPECT_FALSE(rig.player->ActiveWeapon()->AutoMode()) << "between the main weapons auto mode goes off";
}

TEST(Cannon, ADuplicatedCannonShootIsChargedAndDrawnOnce)
{
    SeatRig rig;
    rig.SeatLocally(1000.0);
    // The same object is sent twice, so both messages carry the same `bulletId`, and that is what
    // makes the second a duplicate. The seat still has its first bet of 10 entries: 1000 becomes
    // 990 once, where a second charge would give 980.
    const nlohmann::json shot = {{"playerId", 0}, {"type", "Cannon"}, {"bulletId", "b1"}};
    rig.Server("CannonShoot", shot);
    rig.Server("CannonShoot", shot);
    EXPECT_DOUBLE_EQ(rig.ShownBalance(), 990.0);
    auto& cannon = dynamic_cast<Cannon&>(*rig.player->GetWeapon(WeaponType::Cannon));
    EXPECT_NE(cannon.FindBulletById("b1"), nullptr);
    EXPECT_EQ(rig.Flying().size(), 1u) << "one bullet drawn";

    // The other `playerId` with a new bullet id rules out the duplicate check as the reason: the
    // balance stays because the shot belongs to someone else.
    rig.Server("CannonShoot", {{"playerId", 1}, {"type", "Cannon"}, {"bulletId", "b2"}});
    EXPECT_DOUBLE_EQ(rig.ShownBalance(), 990.0) << "another seat's shot";
}

TEST(Cannon, PlaysItsShootFramesAndTurnsItsMagazineOnlyWhileShooting)
{
    SeatRig rig;
    // The two clips differ in length on purpose, 2 frames against 3, so `Length()` tells which one
    // is playing. The records have to be in place before the seat is built.
    rig.data.weapons.push_back(Animations(WeaponType::Cannon, {{"Idle", 2}, {"Shoot", 3}}));
    rig.SeatLocally();
    const char* weaponPath = "Container/[Weapons]/Cannon/Weapon_Pivot/Weapon";
    auto& frames = rig.ControlAt<Helpers::AnimationSequence>(weaponPath);
    auto& magazine =
        rig.ControlAt<Helpers::AnimationSequence>("Container/[Weapons]/Cannon/SpriteRenderer_BulletsMagazine");
    // The magazine gets two empty frames and is started by hand, so that it has a running
    // animation which shooting may leave alone and a release must pause.
    magazine.LoadFrames({nullptr, nullptr}, false);
    magazine.Play(10.0f, true, 0);
    // Going to another weapon and back makes the cannon pass through its selection again, which is
    // what starts the idle clip.
    rig.player->SetWeapon(WeaponType::Energy);
    rig.player->SetWeapon(WeaponType::Cannon);
    EXPECT_TRUE(frames.isPlaying);
    EXPECT_EQ(frames.Length(), 2) << "selected: idle";

    Weapon& cannon = *rig.player->ActiveWeapon();
    cannon.OnInputDownEventHandler();
    EXPECT_EQ(frames.Length(), 3) << "shooting";
    EXPECT_FALSE(magazine.wasPaused);
    rig.Frame();
    cannon.OnInputUpEventHandler();
    EXPECT_EQ(frames.Length(), 2) << "idle again";
    EXPECT_TRUE(magazine.wasPaused) << "the magazine stops with the shots";

    rig.player->SetWeapon(WeaponType::Energy);
    EXPECT_FALSE(frames.isPlaying) << "deselected";
}

TEST(Cannon, HoldingShootsOncePerIntervalAndStopsAtThirtyBullets)
{
    SeatRig rig;
    rig.SeatLocally();
    Weapon& cannon = *rig.player->ActiveWeapon();
    cannon.OnInputDownEventHandler();
    // 1 s held at 60 frames a second: a shot at 0, 0.2, 0.4, 0.6 and 0.8 s.
    for (int i = 0; i < 60; ++i) {
        cannon.OnInputEventHandler();
        rig.Frame();
    }
    cannon.OnInputUpEventHandler();
    rig.Frame();
    EXPECT_EQ(rig.Sent("WeaponShoot").size(), 5u);
    EXPECT_EQ(rig.Sent("WeaponShootEnded").size(), 1u);

    // The distinct ids matter, since a repeated one would be dropped as a duplicate and the count
    // would stay below thirty.
    for (int i = 0; i < 30; ++i)
        rig.Server("CannonShoot", {{"playerId", 0}, {"type", "Cannon"}, {"bulletId", "b" + std::to_string(i)}});
    rig.sent.clear();
    // Twenty frames are a third of a second, longer than the 0.2 s between shots. The refusal that
    // follows can then only come from the bullet limit and not from the interval.
    rig.Frames(20);
    cannon.OnInputDownEventHandler();
    rig.Frames(2);
    EXPECT_TRUE(rig.Sent("WeaponShoot").empty());
    // The whole list is compared, so the press must raise exactly one popup, not one per frame,
    // and nothing before it may have raised any.
    EXPECT_EQ(rig.popups, std::vector<SeatPopup>{SeatPopup::BulletLimit});

    // With `b3` gone 29 bullets are left and the next press shoots. The five `WeaponShoot`
    // messages sent earlier do not hold it back; the bullets the server announced are what fills
    // the limit.
    rig.Server("BulletDestroyed", {{"playerId", 0}, {"type", "Cannon"}, {"bulletId", "b3"}});
    cannon.OnInputDownEventHandler();
    rig.Frames(2);
    EXPECT_EQ(rig.Sent("WeaponShoot").size(), 1u);
}

TEST(Cannon, WeaponShootLeavesOneFrameLaterWithThatFramesPositions)
{
    SeatRig rig;
    rig.SeatLocally();
    rig.Frames(30); // the weapon's appearance has settled
    Weapon& cannon = *rig.player->ActiveWeapon();
    cannon.OnInputDownEventHandler();
    EXPECT_TRUE(rig.Sent("WeaponShoot").empty()) << "not from the press itself";
    // The seat moves between the press and the frame that sends the shot. A position taken at the
    // press would report the old place, so 600 in the message proves that it was read later.
    rig.seat->GetTransform().SetLocalPosition({600.0f, 0.0f, 0.0f});
    rig.Frame();
    rig.Frame();
    const auto shots = rig.Sent("WeaponShoot");
    ASSERT_EQ(shots.size(), 1u);
    // The shoot point of the later frame, in the server's frame (y down from 1080).
    EXPECT_NEAR(shots[0]["startPosition"]["x"].get<double>(), 600.0, 1.0);
    // The shoot point lies 50 above the seat's origin at height 0, and the flip to the server's
    // frame gives 1080 - 50 = 1030.
    EXPECT_NEAR(shots[0]["startPosition"]["y"].get<double>(), 1030.0, 1e-3);
    EXPECT_EQ(shots[0]["weaponType"], "Cannon");
}

TEST(Weapon, AimAnglesAreClampedToTheSeatsHalf)
{
    struct Case {
        bool onTop;
        float angle;
        float expected;
    };
    // A bottom seat aims within 60 degrees of 0, a top seat within 60 degrees of -180, that is
    // from -240 to -120. For the bottom, -200 is the same direction as 160 and stops at 60, while
    // exactly 180 gives the middle. For the top, 30 is taken as 30 - 180 = -150, and 100 as -80,
    // which stops at -120. Below the top range, -250 stops at the near edge and -310 already at
    // the other one.
    const Case cases[] = {
        {false, 75.0f, 60.0f},  {false, -200.0f, 60.0f}, {false, 180.0f, 0.0f},    {true, 0.0f, -180.0f},
        {true, 30.0f, -150.0f}, {true, 100.0f, -120.0f}, {true, -250.0f, -240.0f}, {true, -310.0f, -120.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.onTop ? "top " : "bottom ") << c.angle);
        EXPECT_FLOAT_EQ(Weapon::ClampAngle(c.angle, c.onTop), c.expected);
    }
    // The reported angle is signed: 300 becomes 300 - 360 = -60, while 45 is left as it is.
    EXPECT_FLOAT_EQ(Weapon::ReportedAngle(300.0f), -60.0f);
    EXPECT_FLOAT_EQ(Weapon::ReportedAngle(45.0f), 45.0f);
}

TEST(Cannon, BulletReportsAreMirroredOnATurnedField)
{
    SeatRig rig(2, false, true);
    rig.SeatLocally();
    Networking::SyncWeaponsResponseData::WeaponInfo info;
    info.weaponType = WeaponType::Cannon;
    Networking::SyncWeaponsResponseData::WeaponInfo::ObjectInfo report;
    report.id = "b1";
    report.position = Networking::NetworkVector2(100.0, 200.0);
    report.direction = Networking::NetworkVector2(0.6, 0.8);
    info.objects.push_back(report);
    rig.player->RefreshWeapon(info);
    auto& cannon = dynamic_cast<Cannon&>(*rig.player->GetWeapon(WeaponType::Cannon));
    auto* bullet = dynamic_cast<CannonBullet*>(cannon.FindBulletById("b1"));
    ASSERT_NE(bullet, nullptr);
    // Drawn at the mirrored point, turned along the mirrored direction (-0.6, -0.8).
    const Engine::Transform& drawn = bullet->Object()->GetTransform();
    // Across the field 100 becomes 1920 - 100 = 1820. The height goes through two flips that
    // cancel out: mirroring turns 200 into 1080 - 200 = 880, and the change from the server's
    // downward y to the field's upward y turns that back into 200.
    EXPECT_FLOAT_EQ(drawn.LocalPosition().x, 1820.0f);
    EXPECT_FLOAT_EQ(drawn.LocalPosition().y, 200.0f);
    // A bullet at angle 0 points up the field. The drawn direction is left 0.6 and up 0.8, which
    // lies 36.87 degrees from straight up. The remainder accepts the same turn written with a full
    // circle more or less.
    EXPECT_NEAR(std::remainder(drawn.LocalEulerAngles().z - 36.8699f, 360.0f), 0.0f, 1e-3f);
    // And it flies on that way: left, and up the field.
    rig.Frames(30);
    EXPECT_LT(drawn.LocalPosition().x, 1820.0f);
    EXPECT_GT(drawn.LocalPosition().y, 200.0f);
}

TEST(Cannon, BulletsAreDrawnWithTheirWeaponsAnimation)
{
    struct Case {
        const char* name;
        WeaponType weapon;
        const char* animation;
        float speed;
        Engine::Vector3 scale;
    };
    const Case cases[] = {
        {"a cannon bullet", WeaponType::Cannon, "CannonBulletIdle", 600.0f, {1.0f, 1.0f, 1.0f}},
        {"a firestorm bullet, also when a report brings it",
         WeaponType::Firestorm,
         "FirestormBulletIdle",
         900.0f,
         {156.0f, -156.0f, 156.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeatRig rig;
        // The configured speed is set in both rows, yet the cannon bullet must still fly at 600:
        // the setting is meant for the firestorm bullet alone.
        rig.config.weapons.firestormForcePower = 900;
        rig.data.weapons.push_back(Animations(c.weapon, {{c.animation, 2}}));
        rig.SeatLocally();
        Networking::SyncWeaponsResponseData::WeaponInfo reports;
        reports.weaponType = c.weapon;
        Networking::SyncWeaponsResponseData::WeaponInfo::ObjectInfo report;
        report.id = "b1";
        report.position = Networking::NetworkVector2(100.0, 200.0);
        // The server's y runs down, so -1 means up the field and the height measured below has to
        // grow.
        report.direction = Networking::NetworkVector2(0.0, -1.0);
        reports.objects.push_back(report);
        rig.player->RefreshWeapon(reports);
        // The cast to `Cannon` also holds for the firestorm weapon, which shares the cannon's
        // bullet handling, including the lookup by id. A failed reference cast would throw and
        // fail the test.
        auto& weapon = dynamic_cast<Cannon&>(*rig.player->GetWeapon(c.weapon));
        Bullet* bullet = weapon.FindBulletById("b1");
        ASSERT_NE(bullet, nullptr);
        Engine::Transform& object = bullet->Object()->GetTransform();
        EXPECT_EQ(object.LocalScale(), c.scale);
        auto* frames = object.Find("Container/Model")->GetSceneObject().GetComponent<Helpers::AnimationSequence>();
        EXPECT_TRUE(frames->isPlaying) << "its weapon's idle animation";
        EXPECT_EQ(frames->Length(), 2);
        EXPECT_FALSE(object.Find("Container/Model/Model_Shadow")->GetSceneObject().ActiveSelf()) << "no shadow";
        const float before = object.LocalPosition().y;
        rig.Frames(60);
        // Sixty frames are one second, so the distance covered equals the speed. The margin of 8
        // percent allows 48 units at 600 and 72 at 900, which still keeps the two speeds well
        // apart.
        EXPECT_NEAR(object.LocalPosition().y - before, c.speed, c.speed * 0.08f)
            << "its weapon's speed (eased a little behind)";
    }
}

TEST(Cannon, AReportJumpsTheBulletOnlyBeyondThreeUnits)
{
    for (const auto& [offset, jumps] : {std::pair{2.0f, false}, std::pair{4.0f, true}}) {
        SeatRig rig;
        CannonBullet bullet(rig.context, &rig.field->GetTransform(), "b", 0.0f);
        // The height 880 is the server's 200 seen from the bottom, 1080 - 200. The bullet and the
        // report therefore differ only in x, by 2 or by 4 units. Beyond three the bullet stands on
        // the reported x at once; below that it is not moved there directly, so the exact
        // comparison stays false.
        bullet.Object()->GetTransform().SetLocalPosition({100.0f, 880.0f, 0.0f});
        bullet.SetTargetPosition({100.0f + offset, 200.0f}, {0.0f, 1.0f});
        EXPECT_EQ(bullet.Object()->GetTransform().LocalPosition().x == 100.0f + offset, jumps) << offset;
    }
}

TEST(Energy, IntentsFollowTheLockOnRules)
{
    SeatRig rig;
    rig.SeatLocally();
    rig.player->SetWeapon(WeaponType::Energy);
    Weapon& energy = *rig.player->ActiveWeapon();
    ASSERT_EQ(energy.Type(), WeaponType::Energy);

    // Auto mode with no lock-on kinds and no tap: nothing goes out.
    rig.player->SetAutoMode(true, true);
    rig.Frames(60);
    EXPECT_TRUE(rig.Sent("WeaponShoot").empty());

    // Two lock-on kinds: every intent names both, in order, at most one per 0.4 s.
    Networking::WeaponShootGEData::Target small, boss;
    small.typedId = Engine::JsonValue(3.0);
    boss.typedId = Engine::JsonValue(std::string("Mermaid"));
    boss.isBoss = true;
    // The kinds are given while auto mode is already running, so the weapon has to look them up
    // again for its next intent. Sixty frames then hold three intents, at 0, 0.4 and 0.8 s. A
    // kind's id may be a number or a string, and each must reach the message as it is.
    rig.lockOn = {small, boss};
    rig.Frames(60);
    const auto intents = rig.Sent("WeaponShoot");
    ASSERT_EQ(intents.size(), 3u);
    EXPECT_EQ(intents[0]["targets"].size(), 2u);
    EXPECT_EQ(intents[0]["targets"][1]["typedId"], "Mermaid");
    EXPECT_TRUE(intents[0]["changeTarget"].get<bool>());
    EXPECT_TRUE(intents[0]["autoShoot"].get<bool>());
    EXPECT_EQ(intents[0]["targetPosition"], intents[0]["startPosition"]) << "the server chooses the fish";
}

TEST(Energy, HoldingRepeatsOnlyAfterTheServerConfirmedATarget)
{
    SeatRig rig;
    rig.SeatLocally(1000.0);
    rig.player->SetWeapon(WeaponType::Energy);
    auto& energy = dynamic_cast<Energy&>(*rig.player->ActiveWeapon());
    energy.OnInputDownEventHandler();
    for (int i = 0; i < 60; ++i) energy.OnInputEventHandler(), rig.Frame();
    EXPECT_EQ(rig.Sent("WeaponShoot").size(), 1u) << "the press's intent only";

    // A fish is keyed by its object id and then its layer id, the reverse of the order in the
    // message below. The value is its kind, matched against `typeId` where fish settings are
    // given.
    rig.fish[{7, 1}] = 3;
    rig.Server("EnergyShoot", {{"playerId", 0}, {"type", "Energy"}, {"layerId", 1}, {"objectId", 7}});
    EXPECT_TRUE(rig.BeamShown());
    EXPECT_DOUBLE_EQ(rig.ShownBalance(), 990.0) << "each EnergyShoot costs a bet";
    // Forty-eight frames are 0.8 s, room for two more intents at 0.4 s each. Together with the one
    // from the press that makes three.
    for (int i = 0; i < 48; ++i) energy.OnInputEventHandler(), rig.Frame();
    EXPECT_EQ(rig.Sent("WeaponShoot").size(), 3u) << "then one per 0.4 s";

    EXPECT_FALSE(rig.hits.empty()) << "the held fish reacts to the beam";
    rig.hits.clear();
    rig.Frames(60);
    EXPECT_EQ(rig.hits.size(), 5u) << "every 0.2 s";

    // An x of 2000 lies outside the field's width of 1920. The beam hides, but the hold goes on,
    // which the enlarged preview shows.
    rig.targetPosition = {2000.0f, 540.0f, 0.0f};
    rig.Frame();
    EXPECT_FALSE(rig.BeamShown()) << "a fish out of the field hides the beam";
    rig.Frames(30);
    EXPECT_NEAR(rig.PreviewScale(), 1.3f, 0.011f) << "and stays held: its picture stays raised";

    // The order matters: one frame without the fish ends the hold, and only then are the recorded
    // hits cleared. The target goes back inside the field so that its position cannot be what
    // keeps the beam hidden later.
    rig.fish.clear();
    rig.Frame();
    rig.hits.clear();
    rig.targetPosition = {960.0f, 540.0f, 0.0f};
    rig.Frames(30);
    EXPECT_NEAR(rig.PreviewScale(), 1.0f, 0.011f) << "a held fish that dies ends the hold";
    // The same object comes back under the same key and must not be picked up again. A hold that
    // has ended needs a new `EnergyShoot` from the server.
    rig.fish[{7, 1}] = 3;
    rig.Frames(30);
    EXPECT_FALSE(rig.BeamShown());
    EXPECT_TRUE(rig.hits.empty()) << "nothing is held to be hit again";
}

TEST(Energy, ATargetTheObjectsDoNotKnowHidesTheBeam)
{
    SeatRig rig;
    rig.SeatLocally();
    rig.player->SetWeapon(WeaponType::Energy);
    ASSERT_NE(dynamic_cast<Energy*>(rig.player->ActiveWeapon()), nullptr);
    // No fish is registered under object 99, so the lookup fails. The weapon must then hold
    // nothing at all: no beam, no raised preview and no hits in the frames that follow.
    rig.Server("EnergyShoot", {{"playerId", 0}, {"type", "Energy"}, {"layerId", 1}, {"objectId", 99}});
    EXPECT_FALSE(rig.BeamShown());
    rig.Frames(30);
    EXPECT_NEAR(rig.PreviewScale(), 1.0f, 0.011f) << "nothing held";
    EXPECT_TRUE(rig.hits.empty());
}

// Fish kinds for the beam's pictures and its tapped kind.
Data::FishSettings Kind(int typeId, Networking::BonusType bonus, const char* picture, bool isBoss = false)
{
    // `typeId` is what a fish in `rig.fish` refers to, and the picture's name is what the
    // preview's sprite is compared with, so both should be distinct within a test.
    Data::FishSettings kind;
    kind.typeId = typeId;
    kind.bonusType = bonus;
    kind.lockOnPreviewSprite = picture;
    kind.isBoss = isBoss;
    kind.bossType = Networking::BossType::Phoenix;
    return kind;
}

void Hold(SeatRig& rig, std::int64_t objectId, const char* message = "EnergyShoot")
{
    // The layer is always 1, so a fish meant to be held must be registered as `{objectId, 1}`.
    // Passing `EnergyShootEnded` sends the same fields and ends the hold.
    rig.Server(message, {{"playerId", 0}, {"type", "Energy"}, {"layerId", 1}, {"objectId", objectId}});
}

TEST(Energy, ThePreviewShowsTheHeldKindsPictureAndGrowsWhileItIsHeld)
{
    using Networking::BonusType;
    struct Case {
        const char* name;
        std::optional<BonusType> firstBonus;
        std::optional<BonusType> crabBonus;
        const char* picture;
    };
    // The fish is of kind 3 in every row. A bonus on an ordinary fish changes the picture only for
    // the vortex and the chain; with the hammer it stays "small". A crab instead takes the picture
    // of the bonus it wears, here the bomb.
    const Case cases[] = {
        {"the fish's own kind", std::nullopt, std::nullopt, "small"},
        {"a fish with a vortex shows the vortex kind", BonusType::Vortex, std::nullopt, "vortex"},
        {"a fish with a chain shows the chain kind", BonusType::Chain, std::nullopt, "chain"},
        {"other bonuses leave the fish's kind", BonusType::Hammer, std::nullopt, "small"},
        {"a crab shows the kind of the bonus it wears", std::nullopt, BonusType::Bomb, "bomb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeatRig rig;
        // Kinds 50 to 52 are never given to a fish. They are there to be found by their bonus, as
        // the source of the substituted picture.
        rig.data.fishSettings = {Kind(3, BonusType::Hammer, "small"), Kind(50, BonusType::Vortex, "vortex"),
                                 Kind(51, BonusType::Chain, "chain"), Kind(52, BonusType::Bomb, "bomb")};
        rig.SeatLocally();
        rig.player->SetWeapon(WeaponType::Energy);
        ASSERT_NE(dynamic_cast<Energy*>(rig.player->ActiveWeapon()), nullptr);
        Engine::SpriteRenderer& preview =
            rig.ControlAt<Engine::SpriteRenderer>("Container/[Weapons]/Energy/PreviewMask/Target_Preview");
        rig.fish[{7, 1}] = 3;
        if (c.firstBonus) rig.firstBonus[{7, 1}] = *c.firstBonus;
        if (c.crabBonus) rig.crabBonus[{7, 1}] = *c.crabBonus;
        Hold(rig, 7);
        EXPECT_EQ(preview.SpriteName(), c.picture);
        EXPECT_FLOAT_EQ(preview.color.a, 1.0f);
        rig.Frames(60);
        EXPECT_NEAR(preview.GetSceneObject().GetTransform().LocalScale().x, 1.3f, 0.011f);

        // No frame runs between this message and the checks, so the fade and the return to scale 1
        // must take effect at once, unlike the growth, which is given sixty frames. The picture
        // itself stays.
        Hold(rig, 7, "EnergyShootEnded");
        EXPECT_FLOAT_EQ(preview.color.a, 0.5f) << "the last kind held, half seen";
        EXPECT_FLOAT_EQ(preview.GetSceneObject().GetTransform().LocalScale().x, 1.0f);
        EXPECT_EQ(preview.SpriteName(), c.picture);
        rig.Server("LevelChanged", {{"level", 1}});
        EXPECT_EQ(preview.SpriteName(), "") << "a new level clears it";
    }
}

TEST(Energy, ATappedKindStaysBesideTheLockOnKindsByItsKindOrBonus)
{
    using Networking::BonusType;
    struct Case {
        const char* name;
        int nextType;
        std::optional<BonusType> nextBonus;
        bool stays;
    };
    // The tapped fish is of kind 4 with the hammer, and the row describes the fish held next. Kind
    // 5 is let through as a boss although its bonus differs. Kind 6 shares the hammer. Kind 7 has
    // the bomb of its own, so it keeps the tapped kind only when the fish itself carries the
    // hammer.
    const Case cases[] = {
        {"the same kind", 4, std::nullopt, true},
        {"a boss kind", 5, std::nullopt, true},
        {"another kind with the same bonus", 6, std::nullopt, true},
        {"another kind carrying the same bonus", 7, BonusType::Hammer, true},
        {"another kind with another bonus", 7, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeatRig rig;
        rig.data.fishSettings = {Kind(3, BonusType::Bomb, "a"), Kind(4, BonusType::Hammer, "b"),
                                 Kind(5, BonusType::Bomb, "c", true), Kind(6, BonusType::Hammer, "d"),
                                 Kind(7, BonusType::Bomb, "e")};
        rig.lockOn = {LockOnShootTarget(rig.data.fishSettings[0])};
        rig.SeatLocally();
        rig.player->SetWeapon(WeaponType::Energy);
        auto& energy = dynamic_cast<Energy&>(*rig.player->ActiveWeapon());
        rig.player->SetAutoMode(true, true);
        rig.Frames(3);

        // A tap in auto mode: the fish the server answers with becomes the extra kind.
        rig.fish[{7, 1}] = 4;
        // The tap only marks the next answer of the server: fish 7 becomes the extra kind because
        // it is held after the tap. Fish 8 follows without a tap and so can only keep or drop that
        // kind, not take its place.
        energy.OnInputDownEventHandler();
        energy.OnInputUpEventHandler();
        Hold(rig, 7);

        rig.fish[{8, 1}] = c.nextType;
        if (c.nextBonus) rig.firstBonus[{8, 1}] = *c.nextBonus;
        Hold(rig, 8);

        // Once its fish is gone, the automatic intents ask for the tapped kind too, with its
        // bonus, while it stays; else for the lock-on kind alone.
        rig.fish.clear();
        // This frame lets the weapon notice that its fish is gone. Clearing the messages after it
        // leaves only automatic intents to examine, and the thirty frames that follow, 0.5 s, are
        // long enough for at least one at a spacing of 0.4 s.
        rig.Frame();
        rig.sent.clear();
        rig.Frames(30);
        const auto intents = rig.Sent("WeaponShoot");
        ASSERT_FALSE(intents.empty());
        const auto& targets = intents.back()["targets"];
        if (!c.stays) {
            EXPECT_EQ(targets.size(), 1u) << targets.dump();
            continue;
        }
        // The lock-on kind keeps the first place and the tapped kind is appended, marked as
        // additional.
        ASSERT_EQ(targets.size(), 2u);
        EXPECT_EQ(targets[1]["typedId"], 4);
        EXPECT_EQ(targets[1]["bonus"], "Hammer");
        EXPECT_TRUE(targets[1]["isAdditional"].get<bool>());
    }
}

TEST(Energy, TheBeamTurnsAndStretchesToTheHeldFish)
{
    struct Case {
        const char* name;
        bool onTop;
        Engine::Vector3 fish;
        float angle;
        float length;
    };
    // The seat's beam sits at (500, 0) or (500, 1080); a 2.6th of the field's height is 415.38.
    const Case cases[] = {
        {"straight up from a bottom seat", false, {500.0f, 415.3846f, 0.0f}, 0.0f, 1.0f},
        {"to the right", false, {1330.7692f, 0.0f, 0.0f}, -90.0f, 2.0f},
        {"straight down from a top seat", true, {500.0f, 664.6154f, 0.0f}, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeatRig rig(0, c.onTop);
        rig.SeatLocally();
        rig.player->SetWeapon(WeaponType::Energy);
        ASSERT_NE(dynamic_cast<Energy*>(rig.player->ActiveWeapon()), nullptr);
        rig.fish[{7, 1}] = 3;
        rig.targetPosition = c.fish;
        Hold(rig, 7);
        rig.Frame();
        Engine::Transform& beam = *WeaponObject(*rig.player, "Energy")->GetTransform().Find("Beam");
        EXPECT_NEAR(std::remainder(beam.LocalEulerAngles().z - c.angle, 360.0f), 0.0f, 0.01f);
        EXPECT_NEAR(beam.Find("Line")->LocalScale().y, c.length, 1e-3f);
    }
}

TEST(Energy, TheBeamKeepsItsBoneOnASkeletalFishWhileTheBoneIsInTheField)
{
    SeatRig rig;
    rig.SeatLocally();
    rig.player->SetWeapon(WeaponType::Energy);
    ASSERT_NE(dynamic_cast<Energy*>(rig.player->ActiveWeapon()), nullptr);
    Engine::Transform& beam = *WeaponObject(*rig.player, "Energy")->GetTransform().Find("Beam");
    // The beam sits at (500, 0); straight above it the angle is 0, to the right of it negative.
    const Engine::Vector3 left{-100.0f, 500.0f, 0.0f}, above{500.0f, 500.0f, 0.0f}, right{900.0f, 400.0f, 0.0f};
    const auto aimedAbove = [&] { return std::fabs(beam.LocalEulerAngles().z) < 0.01f; };
    rig.fish[{7, 1}] = 3;
    // The bones are tried in order: the first lies at x -100, outside the field, so the second is
    // taken.
    rig.bones[{7, 1}] = {left, above, right};
    Hold(rig, 7);
    rig.Frame();
    EXPECT_TRUE(aimedAbove()) << "the first bone in the field";
    // The second bone moves out at x 2100 while the first is still outside, which leaves the
    // third. The beam changes bone but stays visible.
    rig.bones[{7, 1}] = {left, {2100.0f, 500.0f, 0.0f}, right};
    rig.Frame();
    EXPECT_TRUE(rig.BeamShown());
    EXPECT_FALSE(aimedAbove()) << "its bone left the field: the next one in it";
    // Now the first two bones are both inside and come earlier in the list, yet the beam stays on
    // the third. Choosing afresh each frame would make it jump back here.
    rig.bones[{7, 1}] = {above, above, right};
    rig.Frame();
    EXPECT_FALSE(aimedAbove()) << "kept while it stays in the field";
    rig.bones[{7, 1}] = {left, {2100.0f, 0.0f, 0.0f}, {2000.0f, 0.0f, 0.0f}};
    rig.Frame();
    EXPECT_FALSE(rig.BeamShown()) << "no bone in the field: the root, and the beam hides";
}

TEST(Laser, ShootsByItselfTenSecondsAfterSelectionEndingBeforeItsShot)
{
    SeatRig rig;
    rig.SeatLocally();
    rig.player->SetWeapon(WeaponType::Laser);
    // At 60 frames a second this is 9.98 s, just short of the limit; the three frames after it
    // pass 10 s.
    rig.Frames(599);
    EXPECT_TRUE(rig.Sent("WeaponShoot").empty());
    rig.Frames(3);
    ASSERT_EQ(rig.sent.size() >= 2, true);
    std::vector<std::string> order;
    for (const auto& message : rig.sent) {
        // Rotation messages can come at any point and say nothing about the shot, so they are left
        // out before the order is compared.
        if (message["type"] != "SyncWeaponRotation") order.push_back(message["type"]);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"WeaponShootEnded", "WeaponShoot"}));
    rig.player->ActiveWeapon()->OnInputDownEventHandler();
    rig.player->ActiveWeapon()->OnInputUpEventHandler();
    rig.Frames(2);
    EXPECT_EQ(rig.Sent("WeaponShoot").size(), 1u) << "one shot per selection";
}

TEST(Laser, TheCountdownAndTheAimingLineShowFromSelectionToTheShot)
{
    struct Case {
        WeaponType type;
        const char* weapon;
        bool aimLine;
    };
    for (const Case c : {Case{WeaponType::Laser, "Laser", true}, Case{WeaponType::Drill, "DrillOMatic", false}}) {
        SCOPED_TRACE(c.weapon);
        SeatRig rig;
        rig.SeatLocally();
        const std::string at = std::string("Container/[Weapons]/") + c.weapon + "/";
        Engine::Transform& seat = rig.seat->GetTransform();
        auto& number = *seat.Find(at + "Timer/Text_TimerNumber")
                            ->GetSceneObject()
                            .GetComponent<Helpers::SpriteRendererBasedText>();
        const auto shown = [&](const char* path) { return seat.Find(at + path)->GetSceneObject().ActiveSelf(); };
        EXPECT_FALSE(shown("Timer"));
        // The `&&` asks for the aiming line only for the weapon that has one. Without it the
        // lookup would run for the drill too and its result would be used unchecked.
        EXPECT_FALSE(c.aimLine && shown("Weapon_Pivot/Laser"));

        rig.player->SetWeapon(c.type);
        EXPECT_TRUE(shown("Timer"));
        if (c.aimLine) {
            EXPECT_TRUE(shown("Weapon_Pivot/Laser"));
        }
        EXPECT_EQ(number.text, "10");
        rig.Frames(300);
        EXPECT_NE(number.text, "10") << "counting down";
        // Together with the 300 frames before, this is 594 frames or 9.9 s. The 0.1 s left reads
        // "0", so the remaining time is not rounded up.
        rig.Frames(294);
        EXPECT_EQ(number.text, "0") << "at 9.9 s";
        rig.player->ActiveWeapon()->OnInputDownEventHandler();
        rig.player->ActiveWeapon()->OnInputUpEventHandler();
        EXPECT_FALSE(shown("Timer"));
        if (c.aimLine) {
            EXPECT_FALSE(shown("Weapon_Pivot/Laser"));
        }
        EXPECT_TRUE(Tuzmerel::Testing::GlyphsShown<Engine::SpriteRenderer>(number.GetSceneObject()).empty());
        EXPECT_EQ(number.text, "");
        // Two more seconds carry the clock past the ten at which the weapon would have shot by
        // itself, and the number must not come back.
        rig.Frames(120);
        EXPECT_EQ(number.text, "") << "the count ended with the shot";
    }
}

TEST(DrillBullet, JumpsBeyondTwoHundredUnitsAndBouncesAtNinetyDegrees)
{
    SeatRig rig;
    std::vector<std::string> sounds;
    rig.context.playSound = [&](std::string_view type) { sounds.emplace_back(type); };
    for (const auto& [offset, jumps] : {std::pair{150.0f, false}, std::pair{250.0f, true}}) {
        DrillBullet drill(rig.context, &rig.field->GetTransform(), "d");
        drill.SetTargetPosition({500.0f, 540.0f}, {0.0f, -1.0f});
        // The second report is the one under test. It differs from the first only in x, by 150 or
        // 250, on either side of the limit of 200, and its direction is unchanged, so no bounce is
        // involved.
        drill.SetTargetPosition({500.0f + offset, 540.0f}, {0.0f, -1.0f});
        EXPECT_EQ(drill.Object()->GetTransform().LocalPosition().x == 500.0f + offset, jumps) << offset;
    }
    struct Case {
        float degrees;
        bool bounce;
    };
    // A quarter turn already counts as a bounce, one degree less does not. The position stays the
    // same in both reports, so the sound can come only from the change of direction, and it must
    // play once.
    for (const Case c : {Case{89.0f, false}, Case{90.0f, true}}) {
        SCOPED_TRACE(c.degrees);
        sounds.clear();
        DrillBullet drill(rig.context, &rig.field->GetTransform(), "d");
        drill.SetTargetPosition({500.0f, 540.0f}, {1.0f, 0.0f});
        const float radians = -c.degrees * std::numbers::pi_v<float> / 180.0f;
        drill.SetTargetPosition({500.0f, 540.0f}, {std::cos(radians), std::sin(radians)});
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "DrillBound"), c.bounce ? 1 : 0);
    }
}

TEST(DrillBullet, LeavesATrailShakesTheScreenOnABounceAndBurstsAtItsEnd)
{
    SeatRig rig;
    // Twenty percent of 10 s are the last 2 s, so the drill starts to spin for its end 8 s after
    // it was made.
    rig.config.bonuses.drillBonusDuration = 10;
    rig.config.weapons.drillEndForceTriggerPercent = 20;
    rig.data.weapons.push_back(
        Animations(WeaponType::Drill, {{"Effe", 4}, {"Hit", 4}, {"FireTail", 4}, {"Burst", 4}, {"Explo", 4}}));
    struct Effect {
        std::string animation;
        Engine::Vector3 at, angles, scale;
        unsigned order;
    };
    std::vector<Effect> effects;
    std::vector<std::pair<float, Engine::Vector3>> shakes;
    rig.context.shakeScreen = [&](float seconds, Engine::Vector3 radius) { shakes.emplace_back(seconds, radius); };
    rig.context.spawnEffectAnimation = [&](const Data::SpriteAnimationInfo& info, Engine::Vector3 at,
                                           Engine::Vector3 angles, Engine::Vector3 scale, unsigned order) {
        effects.push_back({info.sprites.front(), at, angles, scale, order});
    };
    // The scale is part of the match, so an effect with the right picture and sorting order but
    // another size is not counted. The flash at 51 lies above the model at 50, the flame at 49
    // below it.
    const auto count = [&](const char* animation, unsigned order) {
        return std::count_if(effects.begin(), effects.end(), [&](const Effect& e) {
            return e.animation == animation && e.order == order && std::fabs(e.scale.x - 320.0f) < 1e-3f;
        });
    };

    auto drill = std::make_unique<DrillBullet>(rig.context, &rig.field->GetTransform(), "d");
    Engine::Transform& model = *drill->Object()->GetTransform().Find("Container/Model");
    EXPECT_EQ(model.GetSceneObject().GetComponent<Helpers::ObjectSorting>()->sortingOrder, 50u);
    EXPECT_EQ(model.Find("Model_Shadow")->GetSceneObject().GetComponent<Engine::SpriteRenderer>()->sortingOrder, 49);
    drill->SetTargetPosition({500.0f, 540.0f}, {1.0f, 0.0f});
    // One second in frames of a sixteenth: a flash every other frame, a flame every frame.
    for (int i = 0; i < 16; ++i) {
        // The drill is made by the test itself, so the clock is stepped and the drill updated by
        // hand, in that order. A sixteenth of a second is exact in binary, so sixteen steps add up
        // to precisely one second and the counts of 8 and 16 cannot drift.
        rig.engine.Step(0.0625f);
        drill->Update();
    }
    EXPECT_EQ(count("Hit", 51), 8);
    EXPECT_EQ(count("FireTail", 49), 16);
    // This refers to an element inside `effects`, so it may be used only until the next effect is
    // added or the list is cleared.
    const Effect& last = effects.back();
    EXPECT_NEAR(last.at.x, drill->Object()->GetTransform().Position().x, 1e-3);
    EXPECT_NEAR(last.angles.z, drill->Object()->GetTransform().EulerAngles().z, 1e-3);

    EXPECT_TRUE(shakes.empty());
    // The angle -1.55 is 88.8 degrees away from the first direction, just under a bounce. The next
    // report points along 180 degrees, another 91.2 further, and does bounce.
    drill->SetTargetPosition({520.0f, 540.0f}, {std::cos(-1.55f), std::sin(-1.55f)});
    EXPECT_TRUE(shakes.empty()) << "a turn of 89 degrees";
    drill->SetTargetPosition({540.0f, 540.0f}, {-1.0f, 0.0f});
    ASSERT_EQ(shakes.size(), 1u) << "a bounce";
    EXPECT_FLOAT_EQ(shakes[0].first, 0.2f);
    EXPECT_FLOAT_EQ(shakes[0].second.y, 5.0f);

    // Spinning for its end, it leaves no trail.
    rig.engine.Step(8.0f);
    rig.engine.Step(0.0625f);
    ASSERT_TRUE(Turns(*drill)) << "it spins on the spot";
    effects.clear();
    for (int i = 0; i < 4; ++i) {
        rig.engine.Step(0.0625f);
        drill->Update();
    }
    EXPECT_TRUE(effects.empty());

    // The position is copied before `Dispose()`, since the drill's object should not be asked for
    // it afterwards.
    const Engine::Vector3 at = drill->Object()->GetTransform().Position();
    drill->Dispose();
    // One effect in total means that the burst alone is drawn, although the data offers "Explo" as
    // well. It is upright and larger than the trail, 500 against 320.
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].animation, "Burst");
    EXPECT_NEAR(effects[0].at.x, at.x, 1e-3);
    EXPECT_FLOAT_EQ(effects[0].angles.z, 0.0f);
    EXPECT_FLOAT_EQ(effects[0].scale.x, 500.0f);
    EXPECT_EQ(effects[0].order, 0u);
    EXPECT_EQ(shakes.size(), 2u) << "the burst shakes the screen too";
}

TEST(DrillBullet, SpinsForTheLastPartOfTheBonusTime)
{
    SeatRig rig;
    rig.config.bonuses.drillBonusDuration = 10;
    rig.config.weapons.drillEndForceTriggerPercent = 20;
    DrillBullet drill(rig.context, &rig.field->GetTransform(), "d");
    // The drill is not updated during these frames. Its age follows the engine's clock from the
    // moment it was made, and `Turns` does the single update that shows the state: 479 frames are
    // too early, 482 are 8.03 s.
    rig.Frames(479); // 7.98 s
    EXPECT_FALSE(Turns(drill));
    rig.Frames(3);
    EXPECT_TRUE(Turns(drill)) << "8 s after it was made";
}

TEST(Firestorm, ShootsEveryTenthOfASecondUntilItExpires)
{
    SeatRig rig;
    rig.SeatLocally();
    rig.player->SetWeapon(WeaponType::Firestorm);
    // 1 s in frames of 0.05 s: a shot every other frame.
    rig.Frames(20, 0.05f);
    EXPECT_EQ(rig.Sent("WeaponShoot").size(), 10u);
    // The expiry stops the shots but leaves the weapon selected, since changing weapons is up to
    // the server.
    rig.Server("FirestormExpired", {{"playerId", 0}});
    rig.sent.clear();
    rig.Frames(20, 0.05f);
    EXPECT_TRUE(rig.Sent("WeaponShoot").empty());
    EXPECT_EQ(rig.player->ActiveWeapon()->Type(), WeaponType::Firestorm) << "until the server changes the weapon";
}

TEST(Firestorm, ATapSendsNothingOfItsOwn)
{
    SeatRig rig;
    rig.SeatLocally();
    rig.player->SetWeapon(WeaponType::Firestorm);
    // These frames prove that the weapon is already shooting by itself before the tap, so that the
    // count after it has something to be compared with.
    rig.Frames(4, 0.05f);
    ASSERT_FALSE(rig.Sent("WeaponShoot").empty());
    rig.sent.clear();
    Weapon& firestorm = *rig.player->ActiveWeapon();
    firestorm.OnInputDownEventHandler();
    firestorm.OnInputEventHandler();
    firestorm.OnInputUpEventHandler();
    // Two frames of 0.05 s have room for exactly one automatic shot. A second one, or an ended
    // message, would have to come from the tap.
    rig.Frames(2, 0.05f);
    EXPECT_TRUE(rig.Sent("WeaponShootEnded").empty());
    EXPECT_EQ(rig.Sent("WeaponShoot").size(), 1u) << "only its own shot of every tenth of a second";
}

TEST(Firestorm, ANewBulletStartsAtTheShootPointTurnedAsTheWeaponAims)
{
    for (bool onTop : {false, true}) {
        SCOPED_TRACE(onTop);
        SeatRig rig(0, onTop);
        rig.SeatLocally();
        rig.player->SetWeapon(WeaponType::Firestorm);
        Weapon& firestorm = *rig.player->ActiveWeapon();
        firestorm.SetRotation(30.0f, true);
        // The message carries no position, so the bullet has to take its place and its angle from
        // the weapon.
        rig.Server("FirestormShoot", {{"playerId", 0}, {"type", "Firestorm"}, {"bulletId", "f1"}});
        Bullet* bullet = dynamic_cast<Cannon&>(firestorm).FindBulletById("f1");
        ASSERT_NE(bullet, nullptr);
        const Engine::Vector3 at = bullet->Object()->GetTransform().Position();
        const Engine::Vector3 point =
            rig.seat->GetTransform().Find("Container/[Weapons]/Firestorm/Weapon_Pivot/ShootPivot")->Position();
        EXPECT_NEAR(at.x, point.x, 1e-3);
        EXPECT_NEAR(at.y, point.y, 1e-3);
        // A height of 0 would let a bullet left at the origin pass the comparison above; this
        // makes sure the shoot point is somewhere else.
        EXPECT_NE(point.y, 0.0f);
        const float turn = bullet->Object()->GetTransform().LocalEulerAngles().z;
        // A top seat's weapon is turned by half a circle. Taking 180 off its rotation leaves the
        // bullet's own angle, 30 in both rows.
        EXPECT_NEAR(std::remainder(turn - (firestorm.Rotation().z - (onTop ? 180.0f : 0.0f)), 360.0f), 0.0f, 1e-3);
        EXPECT_NEAR(std::remainder(turn, 360.0f), 30.0f, 1e-3) << "aimed, not at rest";
    }
}

TEST(RocketGun, RocketsStartFourTenthsOfASecondApartAndEndAtTheirFish)
{
    SeatRig rig;
    // "RocketFly": 12 frames at 20 a second, so a rocket flies 0.6 s after its 0.5 s wait.
    rig.data.weapons.push_back(Animations(WeaponType::RocketGun, {{"RocketFly", 12}}, 20));
    rig.SeatLocally();
    rig.fish[{1, 1}] = 3;
    rig.fish[{2, 1}] = 3;
    rig.fish[{3, 1}] = 3;
    rig.fish[{4, 1}] = 3;
    // The rockets have slots at 0, 0.4, 0.8, 1.2 and 1.6 s. Object 9 is not registered, so the
    // second slot passes empty without moving the later ones up. Fish 3 is removed at 0.82 s,
    // before its slot at 1.2, and gets none. The three that start end 1.1 s later each: at 1.1,
    // 1.9 and 2.7 s.
    rig.Server("RocketGunShoot", {{"playerId", 0},
                                  {"type", "RocketGun"},
                                  {"rockets",
                                   {{{"id", "r1"}, {"layerId", 1}, {"objectId", 1}},
                                    {{"id", "r2"}, {"layerId", 1}, {"objectId", 9}},
                                    {{"id", "r3"}, {"layerId", 1}, {"objectId", 2}},
                                    {{"id", "r4"}, {"layerId", 1}, {"objectId", 3}},
                                    {{"id", "r5"}, {"layerId", 1}, {"objectId", 4}}}}});
    rig.Frame();
    ASSERT_EQ(rig.Flying().size(), 1u);
    rig.Frames(24); // 0.42 s
    EXPECT_EQ(rig.Flying().size(), 1u) << "an unknown fish gets no rocket, and its slot still waits";
    rig.disposed.insert({2, 1});
    rig.Frames(24); // 0.82 s
    EXPECT_EQ(rig.Flying().size(), 2u) << "a fish the server disposed still waits for its rocket";
    rig.fish.erase({3, 1});
    rig.Frames(14); // 1.05 s
    EXPECT_TRUE(rig.destroyed.empty()) << "the first rocket flies for 0.6 s after its 0.5 s wait";
    rig.Frames(10); // 1.22 s
    EXPECT_EQ(rig.destroyed.size(), 1u) << "the first rocket reached its fish after 1.1 s";
    EXPECT_EQ(rig.Flying().size(), 1u) << "a fish gone before its rocket starts gets none";
    rig.Frames(80); // 2.55 s
    EXPECT_EQ(rig.Flying().size(), 1u) << "the last started at 1.6 s and flies until 2.7 s";
    rig.Frames(12);
    EXPECT_EQ(rig.Flying().size(), 0u);
    EXPECT_EQ(rig.destroyed, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 1}, {2, 1}, {4, 1}}))
        << "each rocket ends its fish";
    ASSERT_EQ(rig.rocketHits.size(), 3u);
    EXPECT_FLOAT_EQ(rig.rocketHits[0].x, rig.targetPosition.x) << "the hit shows where the fish was";
}

TEST(PlayerSeat, TheLocalSeatsDisconnectionReturnsToTheLobby)
{
    SeatRig rig;
    rig.SeatLocally();
    // The colour is read anew on each call, so the same helper gives the value before and after
    // the disconnection.
    const auto alpha = [&] {
        return rig.ControlAt<Engine::SpriteRenderer>("Container/[Weapons]/Energy/PreviewMask/Target_Preview").color.a;
    };
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    rig.player->Disconnect(false);
    EXPECT_EQ(rig.lobby, 1);
    EXPECT_FALSE(rig.player->IsConnected());
    EXPECT_FLOAT_EQ(alpha(), 0.5f) << "an empty seat is faded";
    // A repeated disconnection must not return to the lobby a second time, so the counter stays at
    // 1.
    rig.player->Disconnect(false);
    EXPECT_EQ(rig.lobby, 1);
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
