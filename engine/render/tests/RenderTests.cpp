/*
 * Checks the render module through the state its objects hold, not through pixels: sprite lookup,
 * renderers read from templates, the camera's mapping, particle systems and fades. The usual path
 * is to build a Runtime, register loose sprites, load a template or add a component, step frames
 * of a fixed length and read the component back. Fixed steps let the expected times and counts be
 * reckoned by hand. Where a template's particle numbers are tested against limits, the log is
 * captured before loading, since that is when they are reported.
 */
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/testing/LooseSprites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace Engine;

TEST(Sprites, AreFoundByNameOrStoodInFor)
{
    RenderSystem render;
    // A hundred pixels make a unit, so this sprite's world size below is 1.28 x 0.64.
    AddLooseSprite(render, std::make_shared<Sprite>("Cherry", Vector2{128.0f, 64.0f}));
    AddLooseSprite(render, std::make_shared<Sprite>("Logo"));

    ASSERT_NE(render.FindSprite("Cherry"), nullptr);
    EXPECT_NE(render.FindSprite("Logo"), render.FindSprite("Cherry"));
    // The whole name has to match; a path that merely ends in a known name finds nothing.
    EXPECT_EQ(render.FindSprite("Other/Cherry"), nullptr);
    EXPECT_EQ(render.FindSprite("Cherry")->WorldSize(), (Vector2{1.28f, 0.64f}));
    EXPECT_EQ(render.FindSprite("Missing"), nullptr);
    // Unlike FindSprite, this gives a sprite for an unknown name too. Asking again must give the
    // same one, so that two users of a missing name hold equal pointers.
    SpritePtr standIn = render.SpriteByName("Missing");
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->Name(), "Missing");
    EXPECT_EQ(render.SpriteByName("Missing"), standIn);
}

TEST(SpriteRenderer, ReadsItsFieldsAndResolvesItsSpriteInAScene)
{
    ::Engine::Runtime engine;
    // Registered before the object is loaded and placed, so that the name "Fish" has a source to
    // answer it.
    AddLooseSprite(engine.Render(), std::make_shared<Sprite>("Fish", Vector2{200.0f, 100.0f}));
    auto loaded = engine.Templates().LoadObject(R"({ "name": "Fish", "components": [
        { "type": "SpriteRenderer", "fields": { "sprite": "Fish", "color": "#FF000080", "flipX": true,
                                                "sortingOrder": 7 } },
        { "type": "LineRenderer", "fields": { "positions": [0, 0, 0, 1, 2, 0], "startWidth": 0.5 } },
        { "type": "TextMesh", "fields": { "text": "x2", "fontSize": 30 } } ] })", "Fish.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    engine.Scenes().CreateScene("Main");
    // The loaded object is moved into the scene, so from here on it is reached through the
    // returned reference and no longer through loaded.
    SceneObject& fish = engine.Scenes().Place(std::move(loaded).Value());
    const SpriteRenderer& r = *fish.GetComponent<SpriteRenderer>();
    EXPECT_EQ(r.GetSprite(), engine.Render().FindSprite("Fish"));
    EXPECT_EQ(r.DrawSize(), (Vector2{2.0f, 1.0f}));
    EXPECT_TRUE(r.flipX);
    EXPECT_EQ(r.sortingOrder, 7);
    // The last two digits of the colour are its alpha: 0x80 is 128 of 255, about 0.502.
    EXPECT_NEAR(r.color.a, 128.0f / 255.0f, 1e-4f);
    const LineRenderer& line = *fish.GetComponent<LineRenderer>();
    // The flat list is read in threes, so six numbers make two points.
    EXPECT_EQ(line.positions, (std::vector<Vector3>{{0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f}}));
    EXPECT_EQ(fish.GetComponent<TextMesh>()->text, "x2");
}

TEST(Camera, MapsScreenPointsThroughItsOrthographicView)
{
    ::Engine::Runtime engine;
    engine.GetPlatform().GetScreen().SetSize(800, 600);
    SceneObject& o = engine.Scenes().CreateScene("Main").CreateRoot("Main Camera");
    o.GetTransform().SetLocalPosition({10.0f, 0.0f, -10.0f});
    Camera& camera = o.AddComponent<Camera>();
    camera.orthographicSize = 3.0f;  // 6 units high, 8 wide on 800 × 600
    // The scene's one camera serves as the main one without isMain being set here.
    EXPECT_EQ(engine.Render().MainCamera(), &camera);
    EXPECT_EQ(engine.Render().ScreenToWorld({400.0f, 300.0f}), (Vector2{10.0f, 0.0f}));
    // The screen's upper right corner lies 4 units right of the camera and 3 above it, and the
    // camera stands at (10, 0).
    EXPECT_EQ(engine.Render().ScreenToWorld({800.0f, 600.0f}), (Vector2{14.0f, 3.0f}));
    // (6, -3) is the view's lower left corner, hence pixel (0, 0). The z that comes back is the
    // depth, 10 from the camera at -10 to the plane at 0.
    const Vector3 screen = camera.WorldToScreenPoint({6.0f, -3.0f, 0.0f}, engine.Render().ScreenSize());
    EXPECT_FLOAT_EQ(screen.x, 0.0f);
    EXPECT_FLOAT_EQ(screen.y, 0.0f);
    EXPECT_FLOAT_EQ(screen.z, 10.0f);
}

// A camera that keeps an aspect draws in the largest box of it centred on the screen, bars
// beside it or above and below it, and maps points through that box; its rect is read from a
// template as [x, y, width, height].
TEST(Camera, KeepsItsFixedAspectInABoxOfTheScreenAndMapsPointsThroughIt)
{
    struct Case {
        const char* screen;
        Vector2 size;
        Rect pixels;
    };
    // At 1024 wide, 16:9 takes 576 of the 768 rows and leaves 96 below and 96 above. At 1080 high
    // it takes 1920 of the 2340 columns and leaves 210 on either side.
    const Case cases[] = {
        {"16:9", {1920.0f, 1080.0f}, {0.0f, 0.0f, 1920.0f, 1080.0f}},
        {"4:3, bars above and below", {1024.0f, 768.0f}, {0.0f, 96.0f, 1024.0f, 576.0f}},
        {"wider, bars beside", {2340.0f, 1080.0f}, {210.0f, 0.0f, 1920.0f, 1080.0f}},
    };
    ::Engine::Runtime engine;
    SceneObject& o = engine.Scenes().CreateScene("Main").CreateRoot("Main Camera");
    o.GetTransform().SetLocalPosition({0.0f, 0.0f, -10.0f});
    Camera& camera = o.AddComponent<Camera>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // Half the view's height in units; half its width is then 540 * 16 / 9 = 960, which gives
        // the corners used below.
        camera.orthographicSize = 540.0f;
        camera.fixedAspect = 16.0f / 9.0f;
        const Rect got = camera.PixelRect(c.size);
        EXPECT_NEAR(got.x, c.pixels.x, 0.01f);
        EXPECT_NEAR(got.y, c.pixels.y, 0.01f);
        EXPECT_NEAR(got.width, c.pixels.width, 0.01f);
        EXPECT_NEAR(got.height, c.pixels.height, 0.01f);
        // The view's corners are the box's corners.
        const Vector3 low = camera.WorldToScreenPoint({-960.0f, -540.0f, 0.0f}, c.size);
        // Goes the opposite way, from the box's upper right corner back to the world, so that both
        // mappings are held to the same box.
        const Vector3 high = camera.ScreenToWorldPoint({got.x + got.width, got.y + got.height, 0.0f}, c.size);
        EXPECT_NEAR(low.x, c.pixels.x, 0.01f);
        EXPECT_NEAR(low.y, c.pixels.y, 0.01f);
        EXPECT_NEAR(high.x, 960.0f, 0.01f);
        EXPECT_NEAR(high.y, 540.0f, 0.01f);
    }
    // With 0 no aspect is kept, and rect alone decides the box.
    camera.fixedAspect = 0.0f;
    camera.rect = {0.5f, 0.0f, 0.75f, 1.0f}; // a share beyond the screen is cut at its edge
    // 0.75 of 800 is 600, which from x 400 would end at 1000, so the width is cut to the 400 that
    // remain.
    const Rect right = camera.PixelRect({800.0f, 600.0f});
    EXPECT_EQ(right, (Rect{400.0f, 0.0f, 400.0f, 600.0f}));
}

TEST(ParticleSystem, PlaysForItsDurationWithTheClock)
{
    ::Engine::Runtime engine;
    SceneObject& o = engine.Scenes().CreateScene("Main").CreateRoot("Burst");
    ParticleSystem& burst = o.AddComponent<ParticleSystem>();
    EXPECT_TRUE(burst.IsPlaying()) << "plays on awake";
    // It started by itself when added, so it is stopped before its numbers are set and Play begins
    // a run with them.
    burst.Stop();
    burst.loop = false;
    burst.duration = 1.0f;
    burst.startLifetime = 0.5f;
    SceneObject& child = o.CreateChild("Sparks");
    ParticleSystem& sparks = child.AddComponent<ParticleSystem>();
    // Stopped as well, so that Play on the parent is what starts it again.
    sparks.Stop();

    burst.Play();
    EXPECT_TRUE(sparks.IsPlaying()) << "children play too";
    // 1.4 s, still short of the 1.5 s that duration and lifetime make together.
    engine.StepFrames(14, 0.1f);
    EXPECT_TRUE(burst.IsPlaying());
    // 1.6 s in all, just past the end.
    engine.StepFrames(2, 0.1f);
    EXPECT_FALSE(burst.IsPlaying()) << "ends after duration plus lifetime";
    EXPECT_TRUE(sparks.IsPlaying()) << "a looping child goes on";

    burst.Play();
    engine.GetTime().SetTimeScale(0.0f);
    // Ten seconds of frames, more than six times the whole run, so only a frozen clock can keep it
    // playing.
    engine.StepFrames(100, 0.1f);
    EXPECT_TRUE(burst.IsPlaying()) << "time scale 0 freezes it";
    engine.GetTime().SetTimeScale(1.0f);
    // The false keeps the stop from reaching the children, and the system itself has nothing left
    // alive at once.
    burst.Stop(false);
    EXPECT_FALSE(burst.IsAlive());
    EXPECT_TRUE(sparks.IsPlaying());
}

// A template of one particle system of the sprite "Spark" and `fields` (members of its fields).
Result<std::unique_ptr<SceneObject>> LoadSparks(::Engine::Runtime& engine, const std::string& fields)
{
    // The given text follows another member and closes the object, so it needs at least one member
    // and no comma at either end.
    return engine.Templates().LoadObject(
        R"({ "name": "Sparks", "components": [ { "type": "ParticleSystem", "fields": { "sprite": "Spark", )" + fields +
            "} } ] }",
        "Sparks.json");
}

TEST(ParticleSystem, ATemplatesRateAndCountAreHeldAtTheirLimitsAndSaidSo)
{
    struct Case {
        const char* fields;
        float rate;
        int most;
        int errors;
    };
    // 10000 passes in silence and 10001 is reported, so the cases stand on both sides of the upper
    // limit; numbers below 0 are held at 0.
    const Case cases[] = {
        {R"("rateOverTime": 50, "maxParticles": 200)", 50.0f, 200, 0},
        {R"("rateOverTime": 10000, "maxParticles": 10000)", 10000.0f, 10000, 0},
        {R"("rateOverTime": 1e16, "maxParticles": 2147483647)", ParticleSystem::MAX_RATE, ParticleSystem::MAX_PARTICLES,
         2},
        {R"("rateOverTime": 10001, "maxParticles": 10001)", ParticleSystem::MAX_RATE, ParticleSystem::MAX_PARTICLES, 2},
        {R"("rateOverTime": -1, "maxParticles": -3)", 0.0f, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        ::Engine::Runtime engine;
        AddLooseSprite(engine.Render(), std::make_shared<Sprite>("Spark", Vector2{4.0f, 4.0f}));
        // Has to exist before the template is loaded to catch the errors that loading logs.
        LogCapture log;
        auto loaded = LoadSparks(engine, std::string(R"("duration": 5, "startLifetime": 1, )") + c.fields);
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        EXPECT_EQ(LogCount(log, LogLevel::Error), c.errors) << LogText(log);
        if (c.errors > 0) {
            EXPECT_TRUE(LogContains(log, "rateOverTime", LogLevel::Error)) << LogText(log);
            EXPECT_TRUE(LogContains(log, "maxParticles", LogLevel::Error)) << LogText(log);
        }
        engine.Scenes().CreateScene("Main");
        SceneObject& o = engine.Scenes().Place(std::move(loaded).Value());
        ParticleSystem& system = *o.GetComponent<ParticleSystem>();
        EXPECT_EQ(system.rateOverTime, c.rate);
        EXPECT_EQ(system.maxParticles, c.most);
        // 1.5 s is past the lifetime of 1 s and within the duration of 5 s, so births and deaths
        // balance: one second's worth of the rate is alive, or the maximum if that is less. A rate
        // of 50 gives 50 of the 200 allowed.
        engine.StepFrames(3, 0.5f);
        std::vector<ParticleSystem::Particle> alive;
        system.GetParticles(alive);
        EXPECT_EQ(alive.size(), static_cast<std::size_t>(std::min(c.rate * 1.0f, static_cast<float>(c.most))));
    }
}

TEST(ParticleSystem, NumbersSetInCodeAreHeldAtTheLimitsToo)
{
    // Births so far from 0 that adding 1 does not move them: the count of steps ends the walk.
    ::Engine::Runtime engine;
    AddLooseSprite(engine.Render(), std::make_shared<Sprite>("Spark", Vector2{4.0f, 4.0f}));
    ParticleSystem& system = engine.Scenes().CreateScene("Main").CreateRoot("Sparks").AddComponent<ParticleSystem>();
    system.SetSpriteName("Spark");
    system.duration = 5.0f;
    system.startLifetime = 0.5f;
    // Past 2^53 even a double cannot step by 1. These fields are set directly, with no template
    // reader to hold them, so the limits have to apply while the system runs.
    system.rateOverTime = 1e16f;
    system.maxParticles = 2147483647;
    engine.StepFrames(4, 0.5f);
    std::vector<ParticleSystem::Particle> alive;
    system.GetParticles(alive);
    // Half a second at MAX_RATE is written as half of MAX_PARTICLES, which agrees only while the
    // two limits are the same number.
    EXPECT_EQ(alive.size(), static_cast<std::size_t>(ParticleSystem::MAX_PARTICLES / 2))
        << "half a second of the rate held at its limit";
}

// A looping cycle far shorter than a frame (a template's 1e-12 s) is held at the floor and each
// frame wraps it at once: the run keeps time within its cycle, frame after frame.
TEST(ParticleSystem, ACycleShorterThanTheFloorIsHeldThereAndWrapsInOneGo)
{
    struct Case {
        const char* duration;
        float held;
        int errors;
    };
    // A tiny positive duration is raised to the floor and reported, but 0 is kept as it is without
    // an error. A negative one becomes 0 and is reported.
    const Case cases[] = {
        {"1e-12", ParticleSystem::MIN_DURATION, 1},
        {"1e-9", ParticleSystem::MIN_DURATION, 1},
        {"0.01", 0.01f, 0},
        {"0", 0.0f, 0},
        {"-2", 0.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        ::Engine::Runtime engine;
        AddLooseSprite(engine.Render(), std::make_shared<Sprite>("Spark", Vector2{4.0f, 4.0f}));
        LogCapture log;
        auto loaded = LoadSparks(engine, std::string(R"("loop": true, "startLifetime": 1, "duration": )") + c.duration);
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        EXPECT_EQ(LogCount(log, LogLevel::Error), c.errors) << LogText(log);
        engine.Scenes().CreateScene("Main");
        SceneObject& o = engine.Scenes().Place(std::move(loaded).Value());
        ParticleSystem& system = *o.GetComponent<ParticleSystem>();
        EXPECT_EQ(system.duration, c.held);
        // Set in code, the floor holds as well.
        system.duration = 1e-12f;
        // One second in 30 frames. Walked cycle by cycle, 1e-12 s would mean some 33 thousand
        // million wraps a frame, so the test ends in reasonable time only if the floor holds.
        engine.StepFrames(30, 1.0f / 30.0f);
        EXPECT_TRUE(system.IsPlaying());
        std::vector<ParticleSystem::Particle> alive;
        system.GetParticles(alive);
        EXPECT_FALSE(alive.empty()) << "it goes on emitting";
        EXPECT_LE(alive.size(), static_cast<std::size_t>(system.maxParticles));
    }
}

// A lifetime past its limit (a template's particles living for ever) is held there and said
// so; sizes and speeds are the world's own, held only where they are no amount (negative). On
// the screen a particle keeps to the same pixel limits whatever a unit is: a pixel in the fish
// world, a hundred in the slots'.
TEST(ParticleSystem, ATemplatesLifetimeIsHeldAndItsSizeAndSpeedKeepToThePixelLimitsOfTheScreen)
{
    ::Engine::Runtime engine;
    AddLooseSprite(engine.Render(), std::make_shared<Sprite>("Spark", Vector2{4.0f, 4.0f}));
    LogCapture log;
    auto loaded = LoadSparks(
        engine, R"("duration": 5, "startLifetime": 1e30, "startSpeed": 1e30, "startSize": 1e30, "rateOverTime": 10)");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    // Three of the fields are 1e30, yet the lifetime alone is an error: size and speed have no
    // upper limit in a template.
    EXPECT_EQ(LogCount(log, LogLevel::Error), 1) << LogText(log);
    EXPECT_TRUE(LogContains(log, "startLifetime", LogLevel::Error)) << LogText(log);
    engine.Scenes().CreateScene("Main");
    ParticleSystem& system = *engine.Scenes().Place(std::move(loaded).Value()).GetComponent<ParticleSystem>();
    EXPECT_EQ(system.startLifetime, ParticleSystem::MAX_LIFETIME);
    // Size and speed stay in the fields as given; the pixel limits act when the particles are read
    // out.
    EXPECT_EQ(system.startSpeed, 1e30f);
    EXPECT_EQ(system.startSize, 1e30f);
    // One second goes by, so no particle below is older than that.
    engine.StepFrames(2, 0.5f);
    std::vector<ParticleSystem::Particle> alive;
    for (const float pixelsPerUnit : {1.0f, 100.0f}) {
        SCOPED_TRACE(pixelsPerUnit);
        // True tells that something was held at the limits; the modest numbers further down give
        // false.
        EXPECT_TRUE(system.GetParticles(alive, pixelsPerUnit));
        ASSERT_FALSE(alive.empty());
        for (const ParticleSystem::Particle& p : alive) {
            // The limit is in pixels, so at 100 pixels a unit the size in units is a hundredth of
            // it.
            EXPECT_FLOAT_EQ(p.size * pixelsPerUnit, ParticleSystem::MAX_SIZE_PIXELS);
            // At an age of one second at most, a particle is no farther out than one second of the
            // top speed; the 1 is for rounding.
            EXPECT_LE(std::hypot(p.position.x, p.position.y) * pixelsPerUnit, ParticleSystem::MAX_SPEED_PIXELS + 1.0f);
        }
    }
    // A fish effect's sparks, 60 px wide at 3,000 px a second, are drawn as they are.
    system.startSize = 60.0f;
    // No frame is stepped after this, so the readout has to use the new size and speed for
    // particles born before the change.
    system.startSpeed = 3000.0f;
    EXPECT_FALSE(system.GetParticles(alive, 1.0f));
    ASSERT_FALSE(alive.empty());
    EXPECT_EQ(alive.front().size, 60.0f);
    // The first particle is the oldest, born one second ago, so it has gone 3,000 pixels.
    EXPECT_NEAR(std::hypot(alive.front().position.x, alive.front().position.y), 3000.0f, 1.0f);

    LogCapture negative;
    auto refused = LoadSparks(engine, R"("startSpeed": -1, "startSize": -2)");
    // Negative numbers do not make the load fail; they are reported and held at 0.
    ASSERT_TRUE(refused.Ok()) << refused.ErrorMessage();
    EXPECT_EQ(LogCount(negative, LogLevel::Error), 2) << LogText(negative);
    // Refers to the object inside refused, which was never placed in a scene, so refused has to
    // outlive it.
    const ParticleSystem& held = *refused.Value()->GetComponent<ParticleSystem>();
    EXPECT_EQ(held.startSpeed, 0.0f);
    EXPECT_EQ(held.startSize, 0.0f);
}

TEST(RenderTweens, SpriteRendererFadeKeepsTheColourAndDiesWithTheRenderer)
{
    ::Engine::Runtime engine;
    SceneObject& plaque = engine.Scenes().CreateScene("Main").CreateRoot("Plaque");
    SpriteRenderer& r = plaque.AddComponent<SpriteRenderer>();
    r.color = Color(1.0f, 0.5f, 0.25f, 1.0f);
    // Linear, so the alpha can be reckoned: four frames of 0.1 s out of 1 s take it from 1 to 0.6.
    DOFade(engine.Tweens(), r, 0.0f, 1.0f).SetEase(Ease::Linear);
    engine.StepFrames(4, 0.1f);
    EXPECT_NEAR(r.color.a, 0.6f, 1e-4f);
    // Ends the first fade with 0.6 s still to go, so that the second alone drives the alpha from
    // here.
    EXPECT_EQ(engine.Tweens().KillTweens(r), 1) << "the renderer is the tween's target";
    DOFade(engine.Tweens(), r, 0.0f, 0.2f).SetEase(Ease::Linear);
    // A whole second for a fade of 0.2 s: the alpha must come to rest at 0 and the other channels
    // stay as they were set.
    engine.StepFrames(10, 0.1f);
    EXPECT_EQ(r.color, Color(1.0f, 0.5f, 0.25f, 0.0f));
}
