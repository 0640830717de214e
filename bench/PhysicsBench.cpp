#include "bench/AllocationCounter.h"
#include "engine/app/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

namespace {

// A field of `count` fish-like static colliders laid out on a grid.
void Populate(Engine::Runtime& engine, int count)
{
    Engine::Scene& scene = engine.Scenes().CreateScene("Bench");
    for (int i = 0; i < count; ++i) {
        Engine::SceneObject& o = scene.CreateRoot("Fish");
        o.GetTransform().SetPosition({static_cast<float>((i % 40) * 48), static_cast<float>((i / 40) * 48), 0.0f});
        o.AddComponent<Engine::CircleCollider2D>().SetRadius(20.0f);
    }
}

// One pointer pick among `count` colliders (each query brings moved colliders up to date).
void PickAmongColliders(benchmark::State& state)
{
    Engine::Runtime engine;
    const int count = static_cast<int>(state.range(0));
    Populate(engine, count);
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 1900.0f ? 0.0f : x + 7.0f;
        benchmark::DoNotOptimize(engine.Physics().OverlapPoint({x, 240.0f}));
    }
    state.SetItemsProcessed(state.iterations());
}

// One frame of `count` falling balls on a floor (most of them lying on it after the first
// second), with the allocations a frame makes.
void StepFallingBodies(benchmark::State& state)
{
    Engine::Runtime engine;
    Engine::Scene& scene = engine.Scenes().CreateScene("Bench");
    scene.CreateRoot("Floor").AddComponent<Engine::EdgeCollider2D>().SetPoints({{-100.0f, 0.0f}, {100.0f, 0.0f}});
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Engine::SceneObject& ball = scene.CreateRoot("Ball");
        ball.GetTransform().SetPosition({static_cast<float>(i % 50) - 25.0f, 1.0f + static_cast<float>(i / 50), 0.0f});
        ball.AddComponent<Engine::CircleCollider2D>().SetRadius(0.4f);
        ball.AddComponent<Engine::Rigidbody2D>();
    }
    Bench::FrameAllocations frameAllocations;
    for (auto _ : state) {
        frameAllocations.Frame([&] { engine.Step(0.02f); });
    }
    frameAllocations.Report(state);
    state.SetItemsProcessed(state.iterations() * count);
}

// The first two steps of `count` dynamic bodies on one spot, half of them triggers: every pair
// begins touching in the first, and the trigger pairs stay in the second. Their reports cost a
// lookup per pair, not a walk of the step's reports per pair: the time grows with the pairs.
void StepPileOfTouchingBodies(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            Engine::Runtime engine;
            Engine::Scene& scene = engine.Scenes().CreateScene("Bench");
            for (int i = 0; i < count; ++i) {
                Engine::SceneObject& body = scene.CreateRoot("Body");
                body.AddComponent<Engine::CircleCollider2D>().SetRadius(0.5f);
                body.GetComponent<Engine::CircleCollider2D>()->SetTrigger(i % 2 == 1);
                body.AddComponent<Engine::Rigidbody2D>().SetGravityScale(0.0f);
            }
            engine.Physics().SyncTransforms();
            state.ResumeTiming();
            engine.Physics().Step();
            engine.Physics().Step();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The same two steps of the same pile in the physics library alone, with the world's settings
// (a step of 0.02 s, eight passes of each solver, the colliders' friction and density): the
// floor under StepPileOfTouchingBodies, the engine's share being the difference.
void StepPileInTheLibraryAlone(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const Engine::PhysicsSettings settings = Engine::DefaultPhysicsSettings();
    for (auto _ : state) {
        state.PauseTiming();
        {
            b2World world(b2Vec2(settings.gravity.x, settings.gravity.y));
            for (int i = 0; i < count; ++i) {
                b2BodyDef def;
                def.type = b2_dynamicBody;
                def.gravityScale = 0.0f;
                b2Body* body = world.CreateBody(&def);
                b2CircleShape circle;
                circle.m_radius = 0.5f;
                b2FixtureDef fixture;
                fixture.shape = &circle;
                fixture.density = 1.0f;
                fixture.friction = 0.4f;
                fixture.isSensor = i % 2 == 1;
                body->CreateFixture(&fixture);
            }
            state.ResumeTiming();
            world.Step(settings.fixedStep, settings.velocityIterations, settings.positionIterations);
            world.Step(settings.fixedStep, settings.velocityIterations, settings.positionIterations);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(PickAmongColliders)->Arg(500);
BENCHMARK(StepFallingBodies)->Arg(200);
BENCHMARK(StepPileOfTouchingBodies)->Arg(100)->Arg(200)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(StepPileInTheLibraryAlone)->Arg(100)->Arg(200)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
