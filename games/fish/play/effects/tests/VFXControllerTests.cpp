// The effect controller: win numbers, hit flashes, registered fades, blinks and shakes, total
// plaques, the firestorm panels of each seat, coins.

#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/effects/testing/EffectsRig.h"
#include "games/fish/shell/testing/GlyphsShown.h"
#include "games/fish/play/seats/Weapon.h"
#include "games/fish/shell/helpers/RenderHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using Testing::EffectsRig;
using WeaponType = Networking::WeaponType;

// The local seat's number is moved inward when its fish is near an edge, while the other seat's
// number stays where the fish was. The font tells the two apart. A small fish's number is not
// handed back, hence the expected null.
TEST(VFXController, SmallWinNumbersStayOnTheFieldInTheirSeatsFont)
{
    struct Case {
        Engine::Vector3 at;
        bool local;
        Engine::Vector3 shown;
        const char* font;
    };
    // For the local seat the cases fix the limits at 200 and 1720 across and 200 and 880 up: x 50
    // becomes 200, x 1870 becomes 1720, and y 1030 becomes 880. A coordinate already within them,
    // such as 540, is unchanged.
    const Case cases[] = {
        {{50, 540, 0}, true, {200, 540, 0}, "FishWinNumbers"},
        {{1870, 540, 0}, true, {1720, 540, 0}, "FishWinNumbers"},
        {{100, 100, 0}, false, {100, 100, 0}, "SilverNumbers"},
        {{1820, 980, 0}, false, {1820, 980, 0}, "SilverNumbers"},
        {{600, 50, 0}, true, {600, 200, 0}, "FishWinNumbers"},
        {{600, 1030, 0}, true, {600, 880, 0}, "FishWinNumbers"},
    };
    for (const Case& c : cases) {
        // A new rig for each case, so the single number found can only come from this call.
        EffectsRig rig;
        Player* seat = c.local ? rig.local->player.get() : rig.other->player.get();
        EXPECT_EQ(rig.vfx.ShowFishWinNumber(120, c.at, seat, EffectsRig::SMALL, 20, ""), nullptr);
        const auto numbers = rig.Spawned(c.font);
        ASSERT_EQ(numbers.size(), 1u) << c.font;
        const Engine::Vector3 shown = numbers[0]->GetTransform().Position();
        EXPECT_FLOAT_EQ(shown.x, c.shown.x);
        EXPECT_FLOAT_EQ(shown.y, c.shown.y);
        EXPECT_EQ(EffectsRig::TextOf(*numbers[0]), "120");
    }
}

// The fish's type id chooses between no number, a big number alone and a big number with a coin
// burst.
TEST(VFXController, FishKindsDecideTheNumberShown)
{
    EffectsRig rig;
    Player* seat = rig.local->player.get();
    // CRAB has settings and is still given no number; 77 has no settings. Both must leave the
    // field empty, not merely return null.
    EXPECT_EQ(rig.vfx.ShowFishWinNumber(50, {500, 500, 0}, seat, EffectsRig::CRAB, 20, ""), nullptr);
    EXPECT_EQ(rig.vfx.ShowFishWinNumber(50, {500, 500, 0}, seat, 77, 20, ""), nullptr);
    EXPECT_TRUE(rig.Spawned("FishWinNumbers").empty());
    EXPECT_TRUE(rig.Spawned("BigFishWinNumbers").empty());

    // The whale king comes before the ordinary big fish because the test counts bursts on one rig:
    // its zero would no longer hold once BIG has spawned its own.
    EXPECT_NE(rig.vfx.ShowFishWinNumber(900, {500, 500, 0}, seat, EffectsRig::WHALE_KING, 20, ""), nullptr);
    EXPECT_TRUE(rig.Spawned("CoinBurst").empty());
    EXPECT_NE(rig.vfx.ShowFishWinNumber(900, {500, 500, 0}, seat, EffectsRig::BIG, 20, ""), nullptr);
    EXPECT_EQ(rig.Spawned("CoinBurst").size(), 1u);
}

TEST(VFXController, BigFishNumbersShiftByTheirLengthAndCountUp)
{
    struct Case {
        int number;
        float shift;
        float scale;
    };
    // The backdrop's expected width is 200 plus 17 per digit: 217 for one digit, 251 for three,
    // 285 for five. The shift has no such even step; 123 starts at 500 - 49.8 = 450.2.
    const Case cases[] = {{7, -15.0f, 217.0f}, {123, -49.8f, 251.0f}, {4567, -90.0f, 268.0f}, {12345, -120.0f, 285.0f}};
    for (const Case& c : cases) {
        EffectsRig rig;
        BigFishWinNumberVFX* number =
            rig.vfx.ShowFishWinNumber(c.number, {500, 500, 0}, rig.local->player.get(), EffectsRig::BIG, 20, "");
        ASSERT_NE(number, nullptr);
        ASSERT_NE(number->Number(), nullptr);
        Engine::SceneObject& text = number->Number()->GetSceneObject();
        EXPECT_NEAR(text.GetTransform().Position().x, 500.0f + c.shift, 1e-3) << c.number;
        // The backdrop's scale and the text are read only after 2.6 s, when both the growth and
        // the count must have reached their ends.
        rig.Run(2.6f);
        Engine::Transform* background = number->SelfObject()->GetTransform().Find("Score_Background");
        EXPECT_NEAR(background->LocalScale().x, c.scale, 1e-2) << c.number;
        EXPECT_EQ(number->Number()->text, std::to_string(c.number));
        // The text is fetched before Dispose so that the glyph check need not ask the effect for
        // it afterwards. The glyphs must vanish within the call, while the object itself may last
        // until the next frame.
        Tuzmerel::Helpers::SpriteRendererBasedText* shown = number->Number();
        number->Dispose(true);
        EXPECT_TRUE(Tuzmerel::Testing::GlyphsShown<Engine::SpriteRenderer>(shown->GetSceneObject()).empty());
        rig.Frame();
        EXPECT_EQ(number->SelfObject(), nullptr);
        // A second Dispose, now without an object, must pass quietly.
        number->Dispose(true);
    }
}

// The weapon of the local seat and the rocket flag together decide which flashes appear. A rocket
// brings the plain flash whatever the weapon, and the firestorm weapon brings its own flash, so a
// rocket during a firestorm shows both.
TEST(VFXController, HitFlashesFollowTheLocalSeatsWeapon)
{
    struct Case {
        WeaponType weapon;
        bool rocket;
        std::size_t plain, firestorm;
    };
    const Case cases[] = {
        {WeaponType::Cannon, false, 1, 0},    {WeaponType::Energy, false, 0, 0},    {WeaponType::Laser, false, 0, 0},
        {WeaponType::Drill, false, 0, 0},     {WeaponType::RocketGun, false, 0, 0}, {WeaponType::Energy, true, 1, 0},
        {WeaponType::Firestorm, false, 0, 1}, {WeaponType::Firestorm, true, 1, 1},
    };
    for (const Case& c : cases) {
        EffectsRig rig;
        rig.local->player->SetWeapon(c.weapon);
        // Checks that the weapon really changed; otherwise the rows that expect no flash could
        // pass for the wrong reason.
        ASSERT_EQ(rig.local->player->ActiveWeapon()->Type(), c.weapon);
        rig.vfx.PlayHitEffectAnimation({300, 400}, c.rocket, false, 204);
        EXPECT_EQ(rig.Spawned("HitEffect").size(), c.plain) << static_cast<int>(c.weapon);
        EXPECT_EQ(rig.Spawned("FirestormHitEffect").size(), c.firestorm) << static_cast<int>(c.weapon);
        // The last argument of the call, 204, must arrive as the flash's scale. In rows without a
        // plain flash this loop has nothing to check.
        for (Engine::SceneObject* flash : rig.Spawned("HitEffect"))
            EXPECT_FLOAT_EQ(flash->GetTransform().LocalScale().x, 204.0f);
    }
}

// The stand-in bundle's hit flashes are drawn at the scales the field gives them (204 for a
// hit, 256 for a rocket): a flash round the fish, not a picture over the whole field.
TEST(VFXController, TheStandInsHitFlashesStayRoundTheirFishAtTheirScales)
{
    EffectsRig rig;
    // The helpers are registered before any template is loaded into this engine.
    Helpers::RegisterRenderHelpers(rig.engine.Components());
    for (const char* file : {"hiteffect.json", "firestormhiteffect.json"}) {
        // The path is relative, so the test has to run from the directory that holds tools; the
        // assertion on the stream reports the path if it does not.
        const std::string path = std::string("tools/standin/bundles/vastrel_urbazz/data/prefabs/gameplay/vfx/") + file;
        std::ifstream in(path);
        ASSERT_TRUE(in) << path;
        std::stringstream text;
        text << in.rdbuf();
        auto loaded = rig.engine.Templates().LoadObject(text.str(), path);
        ASSERT_TRUE(loaded.Ok()) << path << ": " << loaded.ErrorMessage();
        const auto renderers = loaded.Value()->GetComponentsInChildren<Engine::SpriteRenderer>(true);
        // Without this check a template with no sprite renderer would skip the loop and pass.
        ASSERT_FALSE(renderers.empty()) << path;
        for (const Engine::SpriteRenderer* flash : renderers) {
            const Engine::Vector2 size = flash->DrawSize();
            // The lower bound is tested at the smaller scale and the upper at the larger, so both
            // hold at either. In unscaled terms the width must lie between about 0.25 (50 / 204)
            // and 2.34 (600 / 256).
            EXPECT_GT(size.x * 204.0f, 50.0f) << path;
            EXPECT_LT(size.x * 256.0f, 600.0f) << path;
            EXPECT_LT(size.y * 256.0f, 600.0f) << path;
        }
    }
}

// A linear fade from 1 to 0 over 2 s would stand at 0.5 after 1 s; being below that shows the
// faster start.
TEST(VFXController, AFadeRunsFastFirstAndLandsOnItsEnd)
{
    EffectsRig rig;
    auto& renderer = rig.level->AddComponent<Engine::SpriteRenderer>();
    VFXBase* fade = rig.vfx.PlayFadeVFX(renderer, 1.0f, 0.0f, 2.0f);
    rig.Run(1.0f);
    EXPECT_LT(renderer.color.a, 0.5f);
    EXPECT_GT(renderer.color.a, 0.0f);
    EXPECT_EQ(rig.vfx.VFXes().size(), 1u);
    // Brings the total to 2.05 s, a little past the end, so the fade has landed on exactly 0 and
    // left the controller's list.
    rig.Run(1.05f);
    EXPECT_FLOAT_EQ(renderer.color.a, 0.0f);
    EXPECT_TRUE(rig.vfx.VFXes().empty());
    (void)fade;
}

// While a blink runs, a second request for the same renderer returns the running effect and leaves
// its timing alone.
TEST(VFXController, ABlinkTintsRedAndBackAndIsNotRestarted)
{
    EffectsRig rig;
    auto& renderer = rig.level->AddComponent<Engine::SpriteRenderer>();
    VFXBase* blink = rig.vfx.PlayBlinkVFX(renderer);
    rig.Run(0.15f);
    // Asked in the middle of the blink, at 0.15 s. The green channel shows the tint, since turning
    // white to red lowers it, here to 0.4.
    EXPECT_EQ(rig.vfx.PlayBlinkVFX(renderer), blink);
    EXPECT_NEAR(renderer.color.g, 0.4f, 1e-3);
    // At 0.35 s the first blink is over. One restarted at 0.15 s would be only 0.2 s old and could
    // still be tinted or listed.
    rig.Run(0.2f);
    EXPECT_EQ(renderer.color, Engine::Color::White());
    EXPECT_TRUE(rig.vfx.VFXes().empty());
    // Once the blink has left the list, the same renderer can be given a new one.
    EXPECT_NE(rig.vfx.PlayBlinkVFX(renderer), nullptr);
}

TEST(VFXController, AFadeOfATargetThatGoesEndsAtOnce)
{
    EffectsRig rig;
    Engine::SceneObject& fish = rig.engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Fish"));
    auto& renderer = fish.AddComponent<Engine::SpriteRenderer>();
    rig.vfx.PlayFadeVFX(renderer, 1.0f, 0.0f, 2.0f);
    // The fish goes while nearly all of the 2 s fade is still ahead, so the empty list after two
    // frames comes from the lost target and not from the fade running out.
    Engine::Destroy(fish);
    rig.Frame();
    rig.Frame();
    EXPECT_TRUE(rig.vfx.VFXes().empty());
}

// A shake holds each offset for three frames, leaves an axis with radius 0 alone and returns its
// target to where it stood at the start.
TEST(VFXController, AShakeJumpsEveryThirdFrameAndPutsItsTargetsBack)
{
    struct Case {
        Engine::Vector3 radius;
        bool movesX;
    };
    // The second radius has no x part, so any movement across would mean that the axes are mixed
    // or the radius is ignored.
    for (const Case& c : {Case{{15, 15, 0}, true}, Case{{0, 10, 0}, false}}) {
        EffectsRig rig;
        Engine::Transform& level = rig.level->GetTransform();
        level.SetPosition({10, 20, 0});
        rig.vfx.ShakeScreen(1.0f, c.radius);
        std::vector<int> changed;
        Engine::Vector3 last = level.Position();
        bool movedX = false;
        for (int frame = 1; frame <= 9; ++frame) {
            rig.Frame();
            const Engine::Vector3 now = level.Position();
            // Only differences from the previous frame are recorded, so a held offset does not
            // count as a jump.
            if (now.x != last.x || now.y != last.y) changed.push_back(frame);
            movedX = movedX || now.x != 10.0f;
            EXPECT_EQ(now.z, 0.0f);
            last = now;
        }
        EXPECT_EQ(movedX, c.movesX);
        // Offsets are drawn on frames 1, 4, 7 (a draw may repeat the previous one, never in y here).
        for (int frame : changed) EXPECT_EQ((frame - 1) % 3, 0) << frame;
        // Moving the level by hand during the shake must not change its rest: it still ends at 10,
        // 20 and not at 500, 500. Nine frames and another second make 1.15 s, past the 1 s
        // duration.
        level.SetPosition({500, 500, 0});
        rig.Run(1.0f);
        EXPECT_EQ(level.Position().x, 10.0f);
        EXPECT_EQ(level.Position().y, 20.0f);
        EXPECT_TRUE(rig.vfx.VFXes().empty());
    }
}

// Shakes that overlap, as each effect that shakes starts them: the screen shakes of the
// dragon's multiplier steps (1 s, one per step), the phoenix's storm (1 s every second), the
// mermaid's heart bursts (2 s), the crab's attack (0.5 s), the hammer's waves (3 s), the buffalo's
// and the shamrock's stomps (1 s), the drill's bounces (0.2 s), and the boss shakes of the death
// show (1.5 s) and the rope bonus (1 s) beside the boss kill's tween shake (1.5 s). Whichever ends
// first, and on uneven frames, the target ends exactly at its rest.
TEST(VFXController, OverlappingShakesLeaveTheirTargetExactlyAtRest)
{
    struct Shake {
        float at, duration;
        Engine::Vector3 radius;
        bool tween = false; // the boss kill's tween shake rather than the effect
    };
    struct Case {
        const char* user;
        bool boss; // the boss's transform (under the level) rather than the level
        std::vector<Shake> shakes;
    };
    // Times are seconds from the start of the case. The rows cover shakes that end in starting
    // order, short ones that end inside a longer one, and the tween shake both before and after
    // the effect on the same boss.
    const Case cases[] = {
        {"dragon multiplier steps",
         false,
         {{0.0f, 1.0f, {15, 15, 0}}, {0.3f, 1.0f, {15, 15, 0}}, {0.5f, 1.0f, {15, 15, 0}}}},
        {"phoenix storm", false, {{0.0f, 1.0f, {7, 7, 0}}, {0.99f, 1.0f, {7, 7, 0}}, {1.98f, 1.0f, {7, 7, 0}}}},
        {"mermaid heart bursts", false, {{0.0f, 2.0f, {0, 5, 0}}, {1.0f, 0.5f, {0, 15, 0}}}},
        {"hammer waves", false, {{0.0f, 3.0f, {10, 15, 0}}, {0.4f, 3.0f, {10, 15, 0}}, {2.0f, 0.2f, {0, 5, 0}}}},
        {"buffalo stomps", false, {{0.0f, 1.0f, {0, 10, 0}}, {0.6f, 1.0f, {0, 10, 0}}, {0.7f, 0.2f, {0, 5, 0}}}},
        {"boss death and kill", true, {{0.0f, 1.5f, {5, 5, 0}, true}, {0.2f, 1.5f, {5, 5, 0}}}},
        {"boss kill after a rope shake", true, {{0.0f, 1.0f, {5, 5, 0}}, {0.5f, 1.5f, {5, 5, 0}, true}}},
    };
    // The three lengths take turns, so shakes start and end at uneven points within a frame.
    const float frames[] = {1.0f / 60.0f, 1.0f / 20.0f, 0.031f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        EffectsRig rig;
        Engine::SceneObject& boss = rig.engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Boss"));
        boss.GetTransform().SetParent(&rig.level->GetTransform(), false);
        Engine::Transform& target = c.boss ? boss.GetTransform() : rig.level->GetTransform();
        // The rests have fractions, so a shake that came back by subtracting its offsets could
        // leave a rounding remainder. The boss hangs under the level and is compared by local
        // position.
        rig.level->GetTransform().SetPosition({3.25f, -7.5f, 0.0f});
        boss.GetTransform().SetLocalPosition({812.3f, 433.7f, 0.0f});
        const Engine::Vector3 rest = target.LocalPosition();
        std::size_t started = 0;
        bool moved = false;
        double now = 0.0;
        // Six seconds outlast every row: the latest shake to end is the second hammer wave, at
        // about 0.4 + 3 = 3.4 s.
        for (int frame = 0; now < 6.0; ++frame) {
            // Starts everything due before the frame is stepped. It is a loop because a long frame
            // can pass more than one start time.
            while (started < c.shakes.size() && c.shakes[started].at <= now) {
                const Shake& shake = c.shakes[started++];
                // The two kinds of shake run through different owners, the tween manager and the
                // effect controller, and still have to agree on one rest for a shared target.
                if (shake.tween)
                    rig.engine.Tweens().DOShakePosition(target, shake.duration, shake.radius);
                else
                    rig.vfx.ShakeTransforms(shake.duration, shake.radius, {&target});
            }
            const float dt = frames[frame % 3];
            rig.Frame(dt);
            now += dt;
            moved = moved || target.LocalPosition() != rest;
        }
        // Guards against a pass in which nothing shook at all.
        EXPECT_TRUE(moved);
        EXPECT_EQ(target.LocalPosition(), rest);
        // In the boss rows this shows that the parent was left alone; in the others it repeats the
        // check on the target in world terms.
        EXPECT_EQ(rig.level->GetTransform().Position(), Engine::Vector3(3.25f, -7.5f, 0.0f));
        EXPECT_TRUE(rig.vfx.VFXes().empty());
        // No rest is held after the shakes: one begun after a move by hand rests there.
        const Engine::Vector3 moving = rest + Engine::Vector3{40.0f, -25.0f, 0.0f};
        // The target is set down 40 across and 25 down from its old rest. If the old rest were
        // still remembered, the new shake would end there instead of here.
        target.SetLocalPosition(moving);
        rig.vfx.ShakeTransforms(0.5f, {5, 5, 0}, {&target});
        rig.Run(1.0f);
        EXPECT_EQ(target.LocalPosition(), moving) << "no rest held after the shakes";
    }
}

// A shake that goes before its end (gameplay stops, its owner is replaced) puts its target back.
TEST(VFXController, AShakeDisposedBeforeItsEndPutsItsTargetBack)
{
    EffectsRig rig;
    Engine::Transform& level = rig.level->GetTransform();
    level.SetPosition({10, 20, 0});
    // Two shakes on one target, both cut short at 0.3 s of their 1 s. Whichever is disposed first,
    // the level must end at 10, 20.
    rig.vfx.ShakeScreen(1.0f, {15, 15, 0});
    rig.vfx.ShakeScreen(1.0f, {15, 15, 0});
    rig.Run(0.3f);
    // The position is compared with no frame in between, so the target must be put back within
    // ResetAll itself.
    rig.vfx.ResetAll();
    EXPECT_EQ(level.Position(), Engine::Vector3(10, 20, 0));
    // Nothing holds the old rest: a shake begun after a move by hand rests there.
    level.SetPosition({-30, 5, 0});
    rig.vfx.ShakeScreen(0.5f, {15, 15, 0});
    rig.Run(1.0f);
    EXPECT_EQ(level.Position(), Engine::Vector3(-30, 5, 0));
}

// Follows a small number through its life: still drifting at 0.5 s, its coin sent and its sound
// played by 0.85 s, and gone by 1.15 s.
TEST(VFXController, SmallNumbersDriftThenSendACoinAndLeaveTheList)
{
    for (int fishId : {static_cast<int>(EffectsRig::SMALL), -1}) {
        EffectsRig rig;
        // Fish id -1 marks a number without a fish of its own.
        rig.data.fishSettings.push_back({});
        rig.data.fishSettings.back().typeId = -1;
        rig.vfx.ShowFishWinNumber(5, {500, 500, 0}, rig.local->player.get(), fishId, 20, "");
        EXPECT_EQ(rig.Spawned("FishWinNumbers").size(), 1u);
        rig.Run(0.5f);
        EXPECT_TRUE(rig.Spawned("CoinPrefab").empty());
        rig.Run(0.35f);
        // The number without a fish sends no coin, yet the sound is expected once in both passes.
        EXPECT_EQ(rig.Spawned("CoinPrefab").size(), fishId == -1 ? 0u : 1u) << fishId;
        EXPECT_EQ(std::count(rig.sounds.begin(), rig.sounds.end(), "ShortCoinsAnimation"), 1);
        rig.Run(0.3f);
        EXPECT_TRUE(rig.Spawned("FishWinNumbers").empty());
        // Counted again after the number has gone, so an end that played the sound a second time
        // would show.
        EXPECT_EQ(std::count(rig.sounds.begin(), rig.sounds.end(), "ShortCoinsAnimation"), 1) << "its drift is over";
    }
}

// A real multiplier makes the plaque show the total before multiplication first and count up to
// the full one; any other value shows the full total from the start.
TEST(VFXController, TotalPlaquesCountThroughTheMultiplier)
{
    struct Case {
        const char* name;
        std::optional<double> multiplier;
        std::string first, last;
    };
    // The 300 passed in already includes the multiplier, so with 3 the plaque begins at 300 / 3 =
    // 100. Zero, negative and absent multipliers must not be divided by, and 1 would change
    // nothing.
    const Case cases[] = {
        {"multiplier 3", 3.0, "100", "300"},
        {"no multiplier", std::nullopt, "300", "300"},
        {"multiplier 1", 1.0, "300", "300"},
        {"multiplier 0 counts as none", 0.0, "300", "300"},
        {"a negative multiplier counts as none", -2.0, "300", "300"},
    };
    for (const Case& c : cases) {
        EffectsRig rig;
        rig.vfx.SpawnTotalWinObject(rig.local->player.get(), 300.0, c.multiplier);
        const auto plaques = rig.Spawned("AtlasBasedImage_WonAfterBonus");
        ASSERT_EQ(plaques.size(), 1u) << c.name;
        // The three readings fall at 1.6 s, 5.1 s and 8.6 s: the first value held, the count
        // finished, the plaque gone.
        rig.Run(1.6f);
        EXPECT_EQ(EffectsRig::TextOf(*plaques[0]), c.first) << c.name;
        rig.Run(3.5f);
        EXPECT_EQ(EffectsRig::TextOf(*plaques[0]), c.last) << c.name;
        rig.Run(3.5f);
        EXPECT_TRUE(rig.Spawned("AtlasBasedImage_WonAfterBonus").empty()) << c.name;
    }
}

// The pieces on either side of a rocket total stand evenly apart, at a distance that suits the
// text, 280 each way for the four digits of 1234.
TEST(VFXController, ARocketPlaqueSpreadsItsSidesByTheTotalsLength)
{
    EffectsRig rig;
    rig.vfx.SpawnRocketTotalWinObject(rig.other->player.get(), 1234.5);
    const auto plaques = rig.Spawned("AtlasBasedImage_WonAfterRockets");
    ASSERT_EQ(plaques.size(), 1u);
    Engine::Transform& plaque = plaques[0]->GetTransform();
    // Measured from the plaque itself, so the seat's own position plays no part in the result.
    EXPECT_FLOAT_EQ(plaque.Find("Container/Model_0")->Position().x - plaque.Position().x, -280.0f);
    EXPECT_FLOAT_EQ(plaque.Find("Container/Model_1")->Position().x - plaque.Position().x, 280.0f);
    // Read before any frame has run: the rocket total appears whole, without counting, and its
    // half is cut off, not rounded up.
    EXPECT_EQ(EffectsRig::TextOf(*plaques[0]), "1234");
    EXPECT_EQ(rig.sounds.front(), "FirestormTitle1");
    // The plaque must be gone 4.5 s after it was spawned.
    rig.Run(3.0f);
    rig.Run(1.5f);
    EXPECT_TRUE(rig.Spawned("AtlasBasedImage_WonAfterRockets").empty());
}

TEST(VFXController, WinsBeyondThirtyTwoBitsAreShownToTheWholeEntry)
{
    // Totals in entries, as the server's amounts times 100 reach the plaques and panels; the
    // last is the largest whole count below 2^63 that a double holds.
    struct Case {
        double total;
        const char* shown;
    };
    // 2147483647 is the largest signed 32-bit value and the next row lies just above it, so a
    // narrowing to 32 bits anywhere would show. The fractions .5 and .75 must be dropped, not
    // rounded: 2147483648.75 reads 2147483648.
    const Case cases[] = {
        {1234.5, "1234"},
        {2147483647.0, "2147483647"},
        {2147483648.75, "2147483648"},
        {900719925474099.0, "900719925474099"},
        {9223372036854774784.0, "9223372036854774784"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EffectsRig rig;
        // The same total goes through three displays, the rocket plaque, the bonus plaque and the
        // firestorm panel, as each turns it into text by its own call.
        rig.vfx.SpawnRocketTotalWinObject(rig.other->player.get(), c.total);
        rig.vfx.SpawnTotalWinObject(rig.local->player.get(), c.total, std::nullopt);
        Engine::SceneObject& firestorm = rig.FirestormBanner(*rig.local->player);
        Engine::Transform& score = *firestorm.GetTransform().Find("Score_Container");
        // Seat 1 is the local seat that owns the banner. Its count lasts 0.5 s, so 1.6 s is enough
        // for the panel to finish while both plaques are still up.
        rig.vfx.UpdateBonusWinValue(1, c.total, 0.0, 0.5f, true);
        rig.Run(1.6f);
        const auto rocket = rig.Spawned("AtlasBasedImage_WonAfterRockets");
        const auto plaque = rig.Spawned("AtlasBasedImage_WonAfterBonus");
        ASSERT_EQ(rocket.size(), 1u);
        ASSERT_EQ(plaque.size(), 1u);
        EXPECT_EQ(EffectsRig::TextOf(*rocket[0]), c.shown);
        EXPECT_EQ(EffectsRig::TextOf(*plaque[0]), c.shown);
        EXPECT_EQ(EffectsRig::TextOf(score.Find("Text_Pivot")->GetSceneObject()), c.shown);
    }
    // A caught fish's win comes as whole entries and is shown as it comes.
    for (const std::int64_t number : {std::int64_t{2147483649}, std::int64_t{9223372036854775807}}) {
        EffectsRig rig;
        EXPECT_EQ(rig.vfx.ShowFishWinNumber(number, {500, 500, 0}, rig.local->player.get(), EffectsRig::SMALL, 20, ""),
                  nullptr);
        const auto small = rig.Spawned("FishWinNumbers");
        ASSERT_EQ(small.size(), 1u);
        EXPECT_EQ(EffectsRig::TextOf(*small[0]), std::to_string(number));
        BigFishWinNumberVFX* big =
            rig.vfx.ShowFishWinNumber(number, {500, 500, 0}, rig.local->player.get(), EffectsRig::BIG, 20, "");
        ASSERT_NE(big, nullptr);
        // The big number counts up, so its text is compared only after it has had time to arrive;
        // the small one is read at once.
        rig.Run(1.6f);
        ASSERT_NE(big->Number(), nullptr);
        EXPECT_EQ(big->Number()->text, std::to_string(number));
    }
}

// Two firestorms run side by side, and each update must reach only the panel of the seat it names:
// 1 for the local seat, 3 for the other.
TEST(VFXController, EachSeatsFirestormPanelKeepsItsOwnCountdownAndTotal)
{
    EffectsRig rig;
    Engine::SceneObject& first = rig.FirestormBanner(*rig.local->player);
    Engine::SceneObject& second = rig.FirestormBanner(*rig.other->player);

    // 75 s reads 15.00, the seconds beyond the full minute. With the last argument true the panel
    // reads 00.00 although 29.5 s were passed.
    rig.vfx.UpdateCountdownFireStorm(1, std::chrono::seconds(75), false);
    rig.vfx.UpdateCountdownFireStorm(3, std::chrono::milliseconds(29500), true);
    EXPECT_EQ(EffectsRig::TextOf(first.GetTransform().Find("Score_Container/CountDown_Text")->GetSceneObject()),
              "15.00");
    EXPECT_EQ(EffectsRig::TextOf(second.GetTransform().Find("Score_Container/CountDown_Text")->GetSceneObject()),
              "00.00");

    rig.vfx.UpdateBonusWinValue(1, 250.0, 0.0, 0.5f, true);
    rig.vfx.UpdateBonusWinValue(3, 40.0, 0.0, 0.5f, false);
    // Comes before any frame has run, while the first win is still waiting to count. The amounts
    // must add up, 250 + 100 = 350, and the second must not replace the first.
    rig.vfx.UpdateBonusWinValue(1, 100.0, 0.0, 0.5f, true);
    rig.Run(0.6f);
    EXPECT_EQ(EffectsRig::TextOf(first.GetTransform().Find("Score_Container/Text_Pivot")->GetSceneObject()), "350");
    EXPECT_EQ(EffectsRig::TextOf(second.GetTransform().Find("Score_Container/Text_Pivot")->GetSceneObject()), "40");
    // A seat without a panel changes no other seat's.
    rig.vfx.UpdateCountdownFireStorm(2, std::chrono::seconds(3), false);
    EXPECT_EQ(EffectsRig::TextOf(first.GetTransform().Find("Score_Container/CountDown_Text")->GetSceneObject()),
              "15.00");
}

// A seat can have a second banner up during its firestorm. The countdown and total must keep going
// to the firestorm's panel and not to the newer banner.
TEST(VFXController, AnotherBannerOfTheSeatLeavesItsFirestormCountdownAndTotalRunning)
{
    using BonusType = Networking::BonusType;
    EffectsRig rig;
    // The second banner also has a "Score_Container/Text_Pivot", so it could take the score if the
    // panel were chosen by that path or by being the latest.
    rig.Template("Prefabs/Banners/Simple", {"Container/Text_Pivot", "Score_Container/Text_Pivot"});
    for (BonusType type :
         {BonusType::Firestorm, BonusType::Bomb, BonusType::Drill, BonusType::PhoenixBonus, BonusType::MermaidBonus}) {
        Data::BonusInfo info;
        info.bonusType = type;
        info.bannerPrefabSimple = type == BonusType::Firestorm ? "Firestorm_Banner" : "Prefabs/Banners/Simple";
        // Both prefab fields name the same template, so the test does not depend on which of them
        // the banner call reads.
        info.bannerPrefabPowerUp = info.bannerPrefabSimple;
        rig.data.bonuses.push_back(info);
    }
    for (BonusType other : {BonusType::Bomb, BonusType::Drill, BonusType::PhoenixBonus, BonusType::MermaidBonus}) {
        Player* seat = rig.local->player.get();
        Engine::SceneObject* firestorm =
            rig.vfx.PlayBonusBannerEffectAnimation(BonusType::Firestorm, {}, seat, true, false);
        ASSERT_NE(firestorm, nullptr);
        rig.vfx.UpdateBonusWinValue(seat->Id(), 120.0, 0.0, 0.5f, false);
        ASSERT_NE(rig.vfx.PlayBonusBannerEffectAnimation(other, {}, seat, true, false), nullptr);

        // These updates come after the second banner has appeared, and the texts are read with no
        // frame in between. The total must hold the win from before it and the one from after: 120
        // + 30 = 150.
        rig.vfx.UpdateCountdownFireStorm(seat->Id(), std::chrono::seconds(12), false);
        rig.vfx.UpdateBonusWinValue(seat->Id(), 30.0, 0.0, 0.5f, false);
        Engine::Transform& score = *firestorm->GetTransform().Find("Score_Container");
        EXPECT_EQ(EffectsRig::TextOf(score.Find("CountDown_Text")->GetSceneObject()), "12.00")
            << static_cast<int>(other);
        EXPECT_EQ(EffectsRig::TextOf(score.Find("Text_Pivot")->GetSceneObject()), "150") << static_cast<int>(other);
        // The firestorm banner is removed before the next kind is tried. Each pass expects 150
        // again, so a total carried over from the previous banner would fail.
        Engine::Destroy(*firestorm);
        rig.Frame();
    }
}

// The tag is judged by two signs: whether its object is active, and whether anything was put under
// it. A banner for a multiplier must leave it both hidden and empty.
TEST(VFXController, ABannerShowsTheSeatsBetOnItsTagAndAMultipliersBannerHidesTheTag)
{
    using BonusType = Networking::BonusType;
    EffectsRig rig;
    // The template's tag starts without children, so a child found on the copy must have been
    // added by the banner call.
    rig.Template("Prefabs/Banners/Simple", {"Container/Text_Pivot", "Container/Model"});
    Data::BonusInfo info;
    info.bonusType = BonusType::PhoenixBonus;
    info.bannerPrefabSimple = "Prefabs/Banners/Simple";
    info.bannerPrefabPowerUp = info.bannerPrefabSimple;
    rig.data.bonuses.push_back(info);
    Player* seat = rig.local->player.get();
    for (const bool multiplier : {false, true}) {
        Engine::SceneObject* banner =
            rig.vfx.PlayBonusBannerEffectAnimation(BonusType::PhoenixBonus, {}, seat, false, multiplier);
        ASSERT_NE(banner, nullptr);
        Engine::SceneObject& tag = banner->GetTransform().Find("Container/Text_Pivot")->GetSceneObject();
        EXPECT_EQ(tag.ActiveSelf(), !multiplier) << multiplier;
        EXPECT_EQ(tag.GetTransform().ChildCount() > 0, !multiplier) << multiplier;
        Engine::Destroy(*banner);
        rig.Frame();
    }
}

// The boss multiplier's banner of every boss, for a seat at the foot and one on top: the
// phoenix's, the mermaid's and the emperor crabs' stand at the seat, at its row's banner height;
// the thunder dragon's and the boss multiplier's own (the bosses without a bonus type of their
// own) where their art puts them, whoever won them.
TEST(VFXController, ABossMultipliersBannerStandsAtTheSeatOrWhereItsArtPutsIt)
{
    using BonusType = Networking::BonusType;
    EffectsRig rig;
    rig.Template("Prefabs/Banners/Simple", {"Container/Text_Pivot", "Container/Model"});
    // The art's height, 335, differs from both seat heights used below, 300 and 745, so the
    // expected places cannot be confused.
    const Engine::Vector3 art{960.0f, 335.0f, 0.0f};
    rig.templates["Prefabs/Banners/Simple"]->GetTransform().SetPosition(art);
    const struct {
        BonusType kind;
        bool atTheSeat;
    } rows[] = {{BonusType::PhoenixBonus, true},
                {BonusType::MermaidBonus, true},
                {BonusType::EmperorCrabsBonus, true},
                {BonusType::ThunderDragonBonus, false},
                {BonusType::BossFortuneWheel, false}};
    // All kinds get the same two heights, including those that stay where the art is. What keeps
    // these in place is therefore their kind and not a missing value.
    for (const auto& row : rows) {
        Data::BonusInfo info;
        info.bonusType = row.kind;
        info.bannerPrefabSimple = "Prefabs/Banners/Simple";
        info.bannerPrefabPowerUp = info.bannerPrefabSimple;
        info.bottomBannerYoffsetSimle = 300.0f;
        info.topBannerYoffsetSimle = 745.0f;
        rig.data.bonuses.push_back(info);
    }
    for (const auto& row : rows) {
        for (Player* seat : {rig.local->player.get(), rig.other->player.get()}) {
            SCOPED_TRACE(std::string(Networking::EnumName(row.kind)) + (seat->IsOnTop() ? " on top" : " at the foot"));
            // The position handed in is zero, so neither expected place can have come from the
            // argument.
            Engine::SceneObject* banner = rig.vfx.PlayBonusBannerEffectAnimation(row.kind, {}, seat, false, true);
            ASSERT_NE(banner, nullptr);
            const Engine::Vector3 at = banner->GetTransform().Position();
            const Engine::Transform* point = seat->BonusBannerTransform();
            // The seat's banner point gives only x; the height comes from the row's entry in the
            // data, 745 on top and 300 at the foot.
            const float seatX = point ? point->Position().x : 0.0f;
            EXPECT_FLOAT_EQ(at.x, row.atTheSeat ? seatX : art.x);
            EXPECT_FLOAT_EQ(at.y, row.atTheSeat ? (seat->IsOnTop() ? 745.0f : 300.0f) : art.y);
            // Each banner is removed and a frame run before the next, so one seat's banner is not
            // still standing when the other's is made.
            Engine::Destroy(*banner);
            rig.Frame();
        }
    }
}

// The sound belongs to the fountain and not to its coins: a count of 0 still plays it but sends
// nothing.
TEST(VFXController, CoinFountainsFlyTheirCoinsToTheSeat)
{
    EffectsRig rig;
    Engine::Transform& seat = *rig.local->player->Transform();
    rig.vfx.CoinFountain({800, 600, 0}, &seat, 0);
    // The whole list is compared, so the call must have played this sound once and no other.
    EXPECT_EQ(rig.sounds, std::vector<std::string>{"MediumCoinsAnimation"});
    rig.Run(0.5f);
    EXPECT_TRUE(rig.Spawned("CoinPrefab").empty());

    rig.vfx.CoinFountain({800, 600, 0}, &seat, 3);
    // After 0.35 s all three coins must be out and none may have arrived yet.
    rig.Run(0.35f);
    const auto coins = rig.Spawned("CoinPrefab");
    ASSERT_EQ(coins.size(), 3u);
    for (Engine::SceneObject* coin : coins) {
        // The bounds are 72 to either side of the fountain's x: 800 - 72 = 728 and 800 + 72 = 872.
        EXPECT_GE(coin->GetTransform().Position().x, 728.0f);
        EXPECT_LE(coin->GetTransform().Position().x, 872.0f);
    }
    // At 1.85 s the coins must have finished their flight and been removed.
    rig.Run(1.5f);
    EXPECT_TRUE(rig.Spawned("CoinPrefab").empty());
}

// A reset must pass force to each effect, dispose it once and empty the list, so that a second
// reset finds nothing left to dispose.
TEST(VFXController, ResetDisposesEveryRegisteredEffectOnce)
{
    // The count is kept outside through a reference because the controller owns the effects and
    // may free them during the reset, after which they could not be asked.
    struct CountingVFX final : VFXBase {
        explicit CountingVFX(int& disposed) : _disposed(disposed) {}
        void Dispose(bool force) override
        {
            EXPECT_TRUE(force);
            ++_disposed;
        }
        int& _disposed;
    };
    EffectsRig rig;
    int disposed = 0;
    rig.vfx.RegisterVFX(std::make_unique<CountingVFX>(disposed));
    rig.vfx.RegisterVFX(std::make_unique<CountingVFX>(disposed));
    rig.vfx.ResetAll();
    EXPECT_EQ(disposed, 2);
    EXPECT_TRUE(rig.vfx.VFXes().empty());
    // The count stays at 2; an effect left in the list would raise it.
    rig.vfx.ResetAll();
    EXPECT_EQ(disposed, 2);
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
