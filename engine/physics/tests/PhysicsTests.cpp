/*
 * Drives the physics world through a whole engine runtime: each test builds objects from templates
 * or code, lets frames or single steps pass, then compares positions, trigger reports, log counts
 * or sleep states with values worked out by hand. Objects reach the world through their components
 * once they are in a scene, so tests mostly look at transforms and queries rather than at the
 * solver. Where the world's settings differ from the defaults, they are configured before the
 * first body or collider exists. Most frames last 0.02 s, the default fixed step, so a frame count
 * reads directly as a step count and 50 frames are one second.
 */
#include "engine/app/Engine.h"
#include "engine/physics/testing/PhysicsTestAccess.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Keeps enters and exits as text in the order they arrive, so a test can compare the whole history
// at once and see a missing, repeated or swapped report. Stays are only counted, since they come
// every step and would bury the rest.
class TriggerLog : public ComponentBase<TriggerLog>, public ITriggerReceiver2D {
public:
    void OnTriggerEnter2D(Collider2D& other) override { log.push_back("enter " + other.GetSceneObject().Name()); }
    void OnTriggerExit2D(Collider2D& other) override { log.push_back("exit " + other.GetSceneObject().Name()); }
    void OnTriggerStay2D(Collider2D&) override { ++stays; }
    int stays = 0;
    std::vector<std::string> log;
};

// GoogleTest builds a new fixture for each test, so each has its own runtime and world, and no
// body, setting or time scale carries over.
struct PhysicsFixture : ::testing::Test {
    ::Engine::Runtime engine;
    // Initialised from `engine`, so it must stay declared after it: members are constructed in
    // declaration order.
    Scene& scene = engine.Scenes().CreateScene("Test");

    // An object of `in` with a box collider of `size`, as a template makes it.
    SceneObject& Box(Scene& in, const std::string& name, Vector3 at, Vector2 size)
    {
        // The size is spliced into the JSON as decimal text; std::to_string writes six decimals,
        // so 0.5 becomes 0.500000 and anything finer than a millionth is lost.
        auto loaded = engine.Templates().LoadObject(
            R"({ "name": ")" + name + R"(", "components": [ { "type": "BoxCollider2D", "fields": { "size": [)" +
                std::to_string(size.x) + ", " + std::to_string(size.y) + "] } } ] }",
            "Box.json");
        // An EXPECT and not an ASSERT, because ASSERT macros return without a value and this
        // function has to return a reference.
        EXPECT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        SceneObject& o = in.AddRoot(std::move(loaded.Value()));
        // Placed only after it has joined the scene, so the collider has to follow its transform
        // from the origin to `at` before the next step or query.
        o.GetTransform().SetPosition(at);
        return o;
    }
    SceneObject& Box(const std::string& name, Vector3 at, Vector2 size) { return Box(scene, name, at, size); }
};

// The collider has a shape in the world: a press at its object's place finds it.
bool Pickable(const Collider2D& collider)
{
    // Only x and y matter to the query; z decides the order among several hits and plays no part
    // in whether this one is hit.
    const Vector3 at = collider.GetTransform().Position();
    return collider.OverlapPoint({at.x, at.y});
}

} // namespace

TEST_F(PhysicsFixture, GravityPullsADynamicBodyDownAndAFloorStopsIt)
{
    SceneObject& ball = scene.CreateRoot("Ball");
    ball.GetTransform().SetPosition({0, 5, 0});
    ball.AddComponent<CircleCollider2D>().SetRadius(0.5f);
    ball.AddComponent<Rigidbody2D>();
    SceneObject& floor = scene.CreateRoot("Floor");
    floor.AddComponent<EdgeCollider2D>().SetPoints({{-10, 0}, {10, 0}});

    engine.StepFrames(50, 0.02f);  // 1 s of free fall: 0.5 × 9.81 × 1² ≈ 4.9 units
    // The ball touches the floor when its centre is at its radius, 0.5, after a fall of 4.5 units:
    // sqrt(9 / 9.81) ≈ 0.96 s. The bound of 1.0 leaves room for the landing itself.
    EXPECT_LT(ball.GetTransform().Position().y, 1.0f);
    engine.StepFrames(100, 0.02f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.05f);
    // At rest: under 0.1 units a second over the next frames.
    const float rest = ball.GetTransform().Position().y;
    engine.StepFrames(5, 0.02f);
    // The allowed drift is speed times time: 0.1 units a second over 5 frames of 0.02 s is 0.01
    // units.
    EXPECT_NEAR(ball.GetTransform().Position().y, rest, 0.1f * 5 * 0.02f);

    // Taking the floor away lets the ball fall again, even though it had come to rest.
    floor.SetActive(false);
    // Half a second of free fall is about 0.5 × 9.81 × 0.25 ≈ 1.2 units, which takes the centre
    // from 0.5 to about -0.7. A ball left asleep after losing its support would still be at 0.5.
    engine.StepFrames(25, 0.02f);
    EXPECT_LT(ball.GetTransform().Position().y, 0.0f);
}

TEST_F(PhysicsFixture, AnImpulseChangesTheVelocityByImpulseOverMass)
{
    struct Case { const char* name; float mass; float unitsPerMeter; Vector2 impulse; float expectedVx; };
    const Case cases[] = {
        {"one kilogram", 1.0f, 1.0f, {2, 0}, 2.0f},
        {"heavier body moves slower", 4.0f, 1.0f, {2, 0}, 0.5f},
        {"pixel-sized world gives the same scene speed", 1.0f, 100.0f, {20, 0}, 20.0f},
    };
    // Each case gets its own runtime, since settings can be changed only while the world is empty
    // and the fixture's engine would keep the previous ball.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::Engine::Runtime e;
        PhysicsSettings settings = DefaultPhysicsSettings();
        settings.gravity = {0, 0};
        settings.unitsPerMeter = c.unitsPerMeter;
        ASSERT_TRUE(e.Physics().Configure(settings));
        auto loaded = e.Templates().LoadObject(R"({ "name": "Ball", "components": [
            { "type": "Rigidbody2D", "fields": { "mass": )" +
                                                   std::to_string(c.mass) + R"( } } ] })",
                                               "Ball.json");
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        SceneObject& o = e.Scenes().CreateScene("T").AddRoot(std::move(loaded.Value()));
        // The radius grows with the scale, so the solver sees a circle of half a metre in every
        // case: 0.5 units at 1 unit a metre, 50 units at 100.
        o.AddComponent<CircleCollider2D>().SetRadius(0.5f * c.unitsPerMeter);
        Rigidbody2D& rb = *o.GetComponent<Rigidbody2D>();
        rb.AddForce(c.impulse, ForceMode2D::Impulse);
        // The whole velocity from the first step on.
        e.Step(0.02f);
        // One step at 2 units a second covers 0.04 units. An impulse spread over several steps, or
        // applied one step late, would fall short here although the distance after a second might
        // still look right. The tolerance scales with the speed, so the slow and the fast case are
        // held equally tightly.
        EXPECT_NEAR(o.GetTransform().Position().x, c.expectedVx * 0.02f, 1e-3f * c.expectedVx);
        e.StepFrames(49, 0.02f);
        // 1 + 49 steps of 0.02 s make one second, so the distance travelled equals the speed in
        // number.
        EXPECT_NEAR(o.GetTransform().Position().x, c.expectedVx, 0.01f * c.expectedVx);
    }
}

TEST_F(PhysicsFixture, ImpulseGivenBeforeTheBodyExistsIsKept)
{
    // The object is in no scene yet, so there is no body in a world to push. The impulse has to be
    // held by the component and handed over when AddRoot brings the body into being; 3 at a mass
    // of 1 then gives 3 units in the second that follows.
    auto ball = std::make_unique<SceneObject>("Ball");
    ball->AddComponent<CircleCollider2D>();
    Rigidbody2D& rb = ball->AddComponent<Rigidbody2D>();
    rb.SetGravityScale(0.0f);
    rb.AddForce({3, 0}, ForceMode2D::Impulse);
    SceneObject& placed = scene.AddRoot(std::move(ball));
    engine.StepFrames(50, 0.02f);
    EXPECT_NEAR(placed.GetTransform().Position().x, 3.0f, 0.05f);
}

TEST_F(PhysicsFixture, TimeScaleZeroStopsTheWorld)
{
    SceneObject& ball = scene.CreateRoot("Ball");
    ball.AddComponent<CircleCollider2D>();
    ball.AddComponent<Rigidbody2D>();
    // Gravity is left on, so any step that slipped through would show: 0.2 s of free fall is about
    // 0.2 units.
    engine.GetTime().SetTimeScale(0.0f);
    engine.StepFrames(10, 0.02f);
    EXPECT_FLOAT_EQ(ball.GetTransform().Position().y, 0.0f);
}

TEST_F(PhysicsFixture, TriggersReportEnterAndExitOnBothObjects)
{
    SceneObject& zone = Box("Zone", {0, 0, 0}, {2, 2});
    // The zone has no Rigidbody2D of its own, so this also covers a trigger without a body meeting
    // one that has it.
    zone.GetComponent<BoxCollider2D>()->SetTrigger(true);
    TriggerLog& zoneLog = zone.AddComponent<TriggerLog>();

    SceneObject& ball = scene.CreateRoot("Ball");
    ball.GetTransform().SetPosition({-3, 0, 0});
    ball.AddComponent<CircleCollider2D>().SetRadius(0.25f);
    Rigidbody2D& rb = ball.AddComponent<Rigidbody2D>();
    rb.SetGravityScale(0.0f);
    TriggerLog& ballLog = ball.AddComponent<TriggerLog>();
    rb.AddForce({6, 0}, ForceMode2D::Impulse); // 6 units a second at a mass of 1

    // At 6 units a second the ball goes from x = -3 to 3. It overlaps the zone while its centre is
    // between -1.25 and 1.25 (half the zone's width plus the radius), so both the enter, at about
    // 0.3 s, and the exit, at about 0.7 s, fall within the run.
    engine.StepFrames(50, 0.02f);  // passes right through the zone
    EXPECT_EQ(zoneLog.log, (std::vector<std::string>{"enter Ball", "exit Ball"}));
    EXPECT_EQ(ballLog.log, (std::vector<std::string>{"enter Zone", "exit Zone"}));
    EXPECT_NEAR(ball.GetTransform().Position().x, 3.0f, 0.01f);  // triggers do not push
}

TEST_F(PhysicsFixture, ASolidWallStopsABallAndHearsNoTrigger)
{
    SceneObject& wall = Box("Wall", {2, 0, 0}, {0.5f, 4});
    TriggerLog& wallLog = wall.AddComponent<TriggerLog>();
    SceneObject& ball = scene.CreateRoot("Ball");
    ball.AddComponent<CircleCollider2D>().SetRadius(0.25f);
    Rigidbody2D& rb = ball.AddComponent<Rigidbody2D>();
    rb.SetGravityScale(0.0f);
    rb.AddForce({5, 0}, ForceMode2D::Impulse);
    engine.StepFrames(30, 0.02f);
    EXPECT_TRUE(wallLog.log.empty());
    // The wall's near face is at 2 - 0.25 = 1.75, so a ball of radius 0.25 is stopped with its
    // centre near 1.5. Unhindered it would be at 5 × 0.6 = 3.
    EXPECT_LT(ball.GetTransform().Position().x, 1.76f);
}

TEST_F(PhysicsFixture, PointPickingFindsTheFrontColliderFirst)
{
    // Added back first, so that the expected order can't come from the order of adding alone:
    // among colliders of equal z the one enabled last would lead.
    Box("Back", {0, 0, 10}, {4, 4});
    Box("Front", {0, 0, 1}, {2, 2});
    SceneObject& moved = Box("Moved", {20, 0, 0}, {1, 1});

    struct Case { const char* name; Vector2 point; std::vector<std::string> expected; };
    const std::vector<Case> cases = {
        {"both boxes, smaller z first", {0.5f, 0.5f}, {"Front", "Back"}},
        {"only the big one", {1.5f, 1.5f}, {"Back"}},
        {"nothing", {7, 7}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names;
        for (Collider2D* hit : engine.Physics().OverlapPointAll(c.point)) {
            names.push_back(hit->GetSceneObject().Name());
        }
        EXPECT_EQ(names, c.expected);
    }
    // A static collider moved by hand is found where it is now, without a physics step.
    moved.GetTransform().SetPosition({-20, 0, 0});
    // No frame has run since the move, so the query itself has to bring the shape over. The old
    // place is asked as well further down: a shape copied instead of moved would still answer
    // there.
    Collider2D* hit = engine.Physics().OverlapPoint({-20, 0});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetSceneObject().Name(), "Moved");
    EXPECT_EQ(engine.Physics().OverlapPoint({20, 0}), nullptr);
    EXPECT_TRUE(hit->OverlapPoint({-20.4f, 0.4f}));
}

TEST_F(PhysicsFixture, PickingFollowsScaleAndSkipsInactiveObjects)
{
    SceneObject& parent = scene.CreateRoot("Panel");
    parent.GetTransform().SetLocalScale({3, 3, 1});
    SceneObject& child = parent.CreateChild("Button");
    child.GetTransform().SetLocalPosition({1, 0, 0});
    child.AddComponent<BoxCollider2D>();                              // 1 × 1
    // The child's centre is at 3 × 1 = 3 and its half size is 1.5, so the point lies just inside
    // the upper right corner. It is missed if the parent's scale is left out of either the
    // position or the size.
    EXPECT_NE(engine.Physics().OverlapPoint({4.4f, 1.4f}), nullptr);  // spans 1.5 .. 4.5 in x
    child.SetActive(false);
    EXPECT_EQ(engine.Physics().OverlapPoint({3, 0}), nullptr);
}

TEST_F(PhysicsFixture, TemplateFieldsBuildBodiesAndShapes)
{
    auto loaded = engine.Templates().LoadObject(R"({ "name": "WinBall", "position": [0, 3], "components": [
        { "type": "Rigidbody2D", "fields": { "mass": 2, "gravityScale": 0.5, "linearDrag": 0.1 } },
        { "type": "CircleCollider2D", "fields": { "radius": 0.5, "bounciness": 0.2 } } ] })", "WinBall.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    SceneObject& ball = scene.AddRoot(std::move(loaded.Value()));
    Rigidbody2D* rb = ball.GetComponent<Rigidbody2D>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(ball.GetComponent<CircleCollider2D>()->AttachedRigidbody(), rb);
    // Beside it a ball of the default mass and gravity scale with the same drag: the same
    // sideways impulse moves the one of mass 2 half as far, and it falls half as far.
    auto plain = engine.Templates().LoadObject(R"({ "name": "Plain", "position": [10, 3], "components": [
        { "type": "Rigidbody2D", "fields": { "linearDrag": 0.1 } },
        { "type": "CircleCollider2D", "fields": { "radius": 0.5, "bounciness": 0.2 } } ] })",
                                               "Plain.json");
    ASSERT_TRUE(plain.Ok()) << plain.ErrorMessage();
    SceneObject& reference = scene.AddRoot(std::move(plain.Value()));
    rb->AddForce({2, 0}, ForceMode2D::Impulse);
    reference.GetComponent<Rigidbody2D>()->AddForce({2, 0}, ForceMode2D::Impulse);
    engine.StepFrames(25, 0.02f);
    const Vector3 moved = ball.GetTransform().Position();
    const Vector3 movedPlain = reference.GetTransform().Position();
    // Checked before the divisions below, so that the ratios are never taken of distances too
    // small to mean anything.
    ASSERT_GT(movedPlain.x - 10.0f, 0.5f);
    // The ratio is compared instead of a distance because drag slows both balls by the same share
    // each step and so cancels out: impulse 2 gives speeds of 1 and 2, and the paths stay at one
    // half.
    EXPECT_NEAR(moved.x / (movedPlain.x - 10.0f), 0.5f, 1e-3f);
    ASSERT_GT(3.0f - movedPlain.y, 0.5f);
    EXPECT_NEAR((3.0f - moved.y) / (3.0f - movedPlain.y), 0.5f, 1e-3f);

    // An edge needs two points at least; with one the template fails to load, so no half-built
    // object reaches the scene.
    auto bad = engine.Templates().LoadObject(R"({ "name": "Edge", "components": [
        { "type": "EdgeCollider2D", "fields": { "points": [[0, 0]] } } ] })", "Edge.json");
    EXPECT_FALSE(bad.Ok());
}

// Bullets thrown one after another into a row on a floor, against a wall, as a ball tray in
// pixels has them: each hit presses the row together a little. Once they have lain still long
// enough they all fall asleep, as bodies that are not bullets do. A small fast bullet thrown at
// the sleeping row still stops against it, where a body that is not a bullet steps into it.
TEST_F(PhysicsFixture, ARowOfBulletsThrownIntoOneAnotherFallsAsleepOnceItLiesStill)
{
    // Has to come before the floor and the wall, as the world refuses new settings once it holds a
    // collider.
    ASSERT_TRUE(engine.Physics().Configure(PixelPhysicsSettings()));
    // The floor's top is at y = 0 and the wall's near face at x = 500, which the positions
    // expected below are counted from.
    Box("Floor", {0, -5, 0}, {1040, 10});
    Box("Wall", {510, 50, 0}, {20, 100});
    const auto thrown = [&](float radius, bool bullet, float mass, Vector2 velocity) -> Rigidbody2D& {
        auto loaded = engine.Templates().LoadObject(
            R"({ "name": "Ball", "components": [
            { "type": "Rigidbody2D", "fields": { "mass": )" +
                std::to_string(mass) + R"(, "gravityScale": 120, "linearDrag": 0.2,
                                                 "fixedRotation": true, "bullet": )" +
                std::string(bullet ? "true" : "false") + R"( } },
            { "type": "CircleCollider2D", "fields": { "radius": )" +
                std::to_string(radius) + R"(, "friction": 0.05 } } ] })",
            "ball.json");
        EXPECT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        SceneObject& object = scene.AddRoot(std::move(loaded.Value()));
        object.GetTransform().SetPosition({-470, 25, 0});
        Rigidbody2D& body = *object.GetComponent<Rigidbody2D>();
        // Multiplying by the mass cancels the division in the impulse, so a ball starts at
        // `velocity` whatever it weighs.
        body.AddForce(velocity * mass, ForceMode2D::Impulse);
        return body;
    };
    std::vector<Rigidbody2D*> balls;
    for (int i = 0; i < 20; ++i) {
        // About 1538 units a second. In the 10 steps before the next throw a ball gets some 300
        // units away, more than its width of 48, so the next one doesn't start inside it, yet it
        // may still be on its way when that one is thrown.
        balls.push_back(&thrown(24, true, 13, Vector2{20000, 50} / 13));
        engine.StepFrames(10, 0.02f);
    }
    engine.StepFrames(100, 0.02f);
    for (std::size_t i = 0; i < balls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(PhysicsTestAccess::IsAwake(*balls[i]));
        // In one row on the floor from the wall, the first thrown at the wall, each touching the
        // one before it.
        const Vector3 at = balls[i]->GetTransform().Position();
        EXPECT_NEAR(at.y, 24.0f, 1.0f);
        // A ball resting against the wall has its centre at 500 - 24 = 476. Using 524 as the
        // centre before the first one puts it under the same rule as the others: a gap of one
        // diameter, 48.
        EXPECT_NEAR((i ? balls[i - 1]->GetTransform().Position().x : 524.0f) - at.x, 48.0f, 3.0f);
    }
    // 9000 units a second: 180 a step, more than the row's last ball is wide.
    const float end = balls.back()->GetTransform().Position().x - 24.0f; // its left edge
    Rigidbody2D& fast = thrown(4, true, 0.1f, {9000, 0});
    engine.Step(0.02f);
    engine.Step(0.02f);
    // The row's left edge is near 500 - 20 × 48 = -460 and the ball starts at -470, so a single
    // unchecked step of 180 would carry it to about -290, deep in the row. The solver's limit of 2
    // metres a step is 200 units here and doesn't shorten that step.
    EXPECT_LT(fast.GetTransform().Position().x, end);
    // Takes the bullet out of the way of the next throw, which starts at the same place; the
    // frames after it let the row settle again from the hit.
    fast.GetSceneObject().SetActive(false);
    engine.StepFrames(100, 0.02f);
    Rigidbody2D& plain = thrown(4, false, 0.1f, {9000, 0});
    engine.Step(0.02f);
    engine.Step(0.02f);
    EXPECT_GT(plain.GetTransform().Position().x, end);
}

// A body falls asleep `stillBeforeSleep` after it and every body touching it have come to lie
// still (well before the solver's own half second), and not while a body it touches moves: a
// ball on a floor alone, and one that a kinematic box slides past on its side until the box
// stops. Steps of 0.02 s.
TEST_F(PhysicsFixture, BodiesFallAsleepOnceTheyAndAllTheyTouchHaveLainStillAWhile)
{
    struct Case {
        const char* name;
        float boxMovesFor; // seconds; 0: no box
    };
    const Case cases[] = {{"alone on the floor", 0.0f}, {"beside a box that slides past", 2.0f}};
    const float step = engine.Physics().Settings().fixedStep;
    const float still = engine.Physics().Settings().stillBeforeSleep;
    // If the world's wait were as long as the solver's own, the measurement below couldn't tell
    // which of the two put the ball to sleep.
    ASSERT_LT(still, 0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene& own = engine.Scenes().CreateScene(c.name); // each case its own objects
        Box(own, "Floor", {0, -0.5f, 0}, {20, 1});
        SceneObject& ball = own.CreateRoot("Ball");
        ball.GetTransform().SetPosition({0, 0.6f, 0});
        ball.AddComponent<CircleCollider2D>().SetRadius(0.5f);
        // Without friction the box passing along the ball's side neither lifts nor turns it, so
        // the ball lies still by itself and only the contact with a moving body can keep it awake.
        ball.GetComponent<CircleCollider2D>()->SetFriction(0.0f);
        Rigidbody2D& body = ball.AddComponent<Rigidbody2D>();
        Rigidbody2D* box = nullptr;
        if (c.boxMovesFor > 0.0f) {
            auto loaded = engine.Templates().LoadObject(R"({ "name": "Box", "components": [
                { "type": "BoxCollider2D", "fields": { "friction": 0 } },
                { "type": "Rigidbody2D", "fields": { "bodyType": "Kinematic" } } ] })",
                                                        "Box.json");
            ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
            SceneObject& o = own.AddRoot(std::move(loaded.Value()));
            // The box's left face is at x = 0.5, exactly where the ball of radius 0.5 ends. Rising
            // at 0.1 for 2 s it moves 0.2 units, so the face still covers the ball's side at
            // height 0.5 and the two stay in touch.
            o.GetTransform().SetPosition({1.0f, 0.5f, 0});
            box = o.GetComponent<Rigidbody2D>();
            PhysicsTestAccess::SetVelocity(*box, {0, 0.1f});
        }
        // The steps at which everything lay still and at which the ball fell asleep.
        int stillSince = -1;
        int asleep = -1;
        for (int n = 1; n <= 200 && asleep < 0; ++n) {
            // The small margin keeps rounding in n × step from stopping the box a step early: it
            // moves through step 100 and is stopped before step 101.
            if (box && static_cast<float>(n) * step > c.boxMovesFor + 1e-4f)
                PhysicsTestAccess::SetVelocity(*box, {0, 0});
            engine.Step(step);
            const bool lies = PhysicsTestAccess::Velocity(body).Magnitude() <= 0.01f &&
                              (!box || PhysicsTestAccess::Velocity(*box).Magnitude() == 0.0f);
            // Any movement starts the count again, so `stillSince` ends up as the first step of
            // the last unbroken stretch of stillness, not of a brief pause such as the first
            // moment of a landing.
            if (!lies) stillSince = -1;
            if (lies && stillSince < 0) stillSince = n;
            if (!PhysicsTestAccess::IsAwake(body)) asleep = n;
            if (box && static_cast<float>(n) * step <= c.boxMovesFor) {
                ASSERT_LT(asleep, 0) << "at step " << n;
            }
        }
        ASSERT_GT(stillSince, 0);
        ASSERT_GT(asleep, 0);
        // Both end steps count, hence the + 1: still from step 101 and asleep at 105 is 5 steps of
        // 0.02 s, the 0.1 s asked for. One step either way is allowed, since speeds are read only
        // between steps.
        EXPECT_NEAR(static_cast<float>(asleep - stillSince + 1) * step, still, step + 1e-4f);
        if (box) {
            EXPECT_FALSE(PhysicsTestAccess::IsAwake(*box));
        }
        // All scenes share the engine's one physics world, so this case's floor and ball would
        // otherwise meet those of the next at the same coordinates.
        for (std::size_t i = 0; i < own.RootCount(); ++i) own.Root(i)->SetActive(false);
    }
}

TEST_F(PhysicsFixture, DegenerateShapesAreRefusedWithoutHarm)
{
    // Started before the objects exist, so a warning given on adding them counts as well as one
    // given on stepping.
    LogCapture log;
    SceneObject& flat = scene.CreateRoot("Flat");
    flat.GetTransform().SetLocalScale({0, 1, 1});
    flat.AddComponent<BoxCollider2D>();
    flat.AddComponent<Rigidbody2D>();
    SceneObject& edge = scene.CreateRoot("Edge");
    // Two points in the same place make an edge of no length, the counterpart of the box above
    // that is scaled to no width.
    edge.AddComponent<EdgeCollider2D>().SetPoints({{1, 1}, {1, 1}});
    engine.StepFrames(5, 0.02f);
    EXPECT_EQ(LogCount(log, LogLevel::Warning), 2); // once each, not every step
    EXPECT_FALSE(Pickable(*flat.GetComponent<BoxCollider2D>()));
}

// A collider the solver cannot take is refused with an error; the rest of the view stays.
TEST_F(PhysicsFixture, CollidersOutsideTheSolversRangeAreRefusedAndTheViewStays)
{
    struct Case {
        const char* what;
        const char* body;     // the root's components before its collider child
        const char* collider; // the child "Shape"
        bool simulated;
    };
    // Cases come in near pairs where a limit is being tested: a length of 20000 is taken and far
    // larger ones are refused; a unit box 40 units from its body is taken, one at 60 is refused,
    // and the same distance passes once the density is 0. The others reach the range by different
    // routes: size, scale, radius, position, density and edge points.
    const Case cases[] = {
        {"a box too long for the solver", R"({ "type": "Rigidbody2D" })",
         R"("components": [{ "type": "BoxCollider2D", "fields": { "size": [1, 2999999999999] } }])", false},
        {"a box just inside the range", R"({ "type": "Rigidbody2D" })",
         R"("components": [{ "type": "BoxCollider2D", "fields": { "size": [1, 20000] } }])", true},
        {"a box scaled past the range", R"({ "type": "Rigidbody2D" })",
         R"("scale": [1, 1e9], "components": [{ "type": "BoxCollider2D", "fields": { "size": [1, 1] } }])", false},
        {"a circle too wide", R"({ "type": "Rigidbody2D" })",
         R"("components": [{ "type": "CircleCollider2D", "fields": { "radius": 1e6 } }])", false},
        {"a shape far from the origin", R"({ "type": "Rigidbody2D" })",
         R"("position": [2e5, 0], "components": [{ "type": "CircleCollider2D" }])", false},
        {"a static shape far from the origin", "",
         R"("position": [0, -2e5], "components": [{ "type": "BoxCollider2D" }])", false},
        {"a density out of range", "",
         R"("components": [{ "type": "CircleCollider2D", "fields": { "density": 1e30 } }])", false},
        {"a small shape far from its body", R"({ "type": "Rigidbody2D" })",
         R"("position": [60, 0], "components": [{ "type": "BoxCollider2D" }])", false},
        {"a small shape near its body", R"({ "type": "Rigidbody2D" })",
         R"("position": [40, 0], "components": [{ "type": "BoxCollider2D" }])", true},
        {"a weightless shape far from its body", R"({ "type": "Rigidbody2D" })",
         R"("position": [60, 0], "components": [{ "type": "BoxCollider2D", "fields": { "density": 0 } }])", true},
        {"an edge reaching too far", "",
         R"("components": [{ "type": "EdgeCollider2D", "fields": { "points": [[0, 0], [1e6, 0]] } }])", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty `body` leaves the root with no components, so the collider below it has no
        // rigid body and is static. "Other" is the healthy sibling that has to survive whatever
        // happens to "Shape".
        const std::string text = std::string(R"({ "name": "View", "components": [)") + c.body +
                                 R"(], "children": [ { "name": "Shape", )" + c.collider +
                                 R"( }, { "name": "Other", "position": [5, 0], "components": [
                                 { "type": "CircleCollider2D" } ] } ] })";
        auto loaded = engine.Templates().LoadObject(text, "View.json");
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        // Begins after the template has loaded: the refusal is expected when the shape enters the
        // world, and loading itself has to succeed for every case.
        LogCapture log;
        SceneObject& view = scene.AddRoot(std::move(loaded.Value()));
        engine.StepFrames(3, 0.02f);
        const SceneObject* shape = view.Child(0);
        const SceneObject* other = view.Child(1);
        ASSERT_TRUE(shape && other);
        const Collider2D* collider = shape->GetComponent<Collider2D>();
        ASSERT_NE(collider, nullptr);
        if (!dynamic_cast<const EdgeCollider2D*>(collider)) {
            EXPECT_EQ(Pickable(*collider), c.simulated); // an edge holds no point
        }
        // Exactly one error over three frames, so a refusal repeated at each step would fail here
        // too.
        EXPECT_EQ(LogCount(log, LogLevel::Error), c.simulated ? 0 : 1);
        EXPECT_TRUE(Pickable(*other->GetComponent<Collider2D>()));
        engine.Scenes().DestroyImmediate(view);
    }
}

TEST_F(PhysicsFixture, ARefusedColliderIsLoggedOnceHoweverManyBodiesComeAfterIt)
{
    // Two kinds of refusal side by side: a shape out of range is an error, one scaled to no width
    // only a warning. Each is expected to be logged once.
    SceneObject& far = Box("Far", {0, -2e5f, 0}, {1, 1});
    SceneObject& flat = Box("Flat", {3, 0, 0}, {1, 1});
    flat.GetTransform().SetLocalScale({0, 1, 1});
    LogCapture log;
    engine.StepFrames(1, 0.02f);
    // Every new body changes the world and is another occasion on which the refused colliders
    // could be tried, and logged, again. A frame runs after each so that such a retry would
    // happen.
    for (int i = 0; i < 40; ++i) {
        SceneObject& ball = scene.CreateRoot("Ball" + std::to_string(i));
        ball.GetTransform().SetPosition({static_cast<float>(i) * 2.0f, 10, 0});
        ball.AddComponent<CircleCollider2D>().SetRadius(0.5f);
        ball.AddComponent<Rigidbody2D>();
        engine.StepFrames(1, 0.02f);
    }
    EXPECT_EQ(LogCount(log, LogLevel::Error), 1) << LogText(log);
    EXPECT_EQ(LogCount(log, LogLevel::Warning), 1) << LogText(log);
    EXPECT_FALSE(Pickable(*far.GetComponent<BoxCollider2D>()));
    EXPECT_FALSE(Pickable(*flat.GetComponent<BoxCollider2D>()));
}

TEST_F(PhysicsFixture, ABodyAddedOrRemovedElsewhereLeavesAResidentInATriggerUndisturbed)
{
    SceneObject& zone = Box("Zone", {0, 0, 0}, {4, 4});
    zone.GetComponent<BoxCollider2D>()->SetTrigger(true);
    TriggerLog& seen = zone.AddComponent<TriggerLog>();
    SceneObject& resident = Box("Resident", {0, 0, 0}, {1, 1});
    resident.AddComponent<Rigidbody2D>().SetGravityScale(0.0f);
    engine.StepFrames(2, 0.02f);
    ASSERT_EQ(seen.log, std::vector<std::string>{"enter Resident"});
    SceneObject& other = Box("Other", {50, 0, 0}, {1, 1});
    other.AddComponent<Rigidbody2D>();
    engine.StepFrames(2, 0.02f);
    engine.Scenes().DestroyImmediate(other);
    engine.StepFrames(2, 0.02f);
    // The history is compared whole: rebuilding the resident's contact when the other body came or
    // went would show as an added exit and enter, even if both fell in the same step.
    EXPECT_EQ(seen.log, std::vector<std::string>{"enter Resident"});
}

namespace {

// Destroys the other object from inside the report, while the world may still have reports to
// deliver for that same step.
class DestroyOnEnter : public ComponentBase<DestroyOnEnter>, public ITriggerReceiver2D {
public:
    void OnTriggerEnter2D(Collider2D& other) override
    {
        ++entered;
        other.GetSceneObject().GetSceneManager()->DestroyImmediate(other.GetSceneObject());
    }
    int entered = 0;
};

} // namespace

TEST_F(PhysicsFixture, AReceiverMayDestroyTheOtherObjectAtOnce)
{
    SceneObject& zone = Box("Zone", {0, 0, 0}, {2, 2});
    zone.GetComponent<BoxCollider2D>()->SetTrigger(true);
    DestroyOnEnter& receiver = zone.AddComponent<DestroyOnEnter>();
    // Both balls are in the zone from the start, so they enter in the same step and the first is
    // destroyed while the second's report is due. At ±0.5 with a radius of 0.25 they don't touch
    // each other.
    for (float x : {-0.5f, 0.5f}) {
        SceneObject& ball = scene.CreateRoot("Ball");
        ball.GetTransform().SetPosition({x, 0, 0});
        ball.AddComponent<CircleCollider2D>().SetRadius(0.25f);
        ball.AddComponent<Rigidbody2D>().SetGravityScale(0.0f);
        // Gives each ball a receiver of its own, so that reports are also owed to an object that
        // may already be destroyed.
        ball.AddComponent<TriggerLog>();
    }
    engine.StepFrames(5, 0.02f);
    EXPECT_EQ(receiver.entered, 2);
    EXPECT_EQ(engine.Scenes().FindObject("Ball"), nullptr);
    // The zone alone answers where a ball stood, so the ball's shape has left the world along with
    // its object.
    EXPECT_EQ(engine.Physics().OverlapPoint({0.5f, 0}), zone.GetComponent<BoxCollider2D>());
}

TEST_F(PhysicsFixture, FixedStepsFollowTheGameClockWithLeftoverTime)
{
    int steps = 0;
    // Declared after `steps`, and so disconnected before the counter its callback refers to goes
    // away.
    ScopedConnection connection = engine.Physics().fixedUpdate.Connect([&] { ++steps; });
    struct Case { float frame; int total; };
    // 0.02 s steps: 0.05 gives 2 (0.01 left), the next 0.05 gives 3, 0.01 gives none.
    const Case cases[] = {{0.05f, 2}, {0.05f, 5}, {0.005f, 5}, {0.02f, 6}};
    // The last two cases show the carry: 0.005 is too short for a step but is kept, so 0.02 more
    // makes 0.025, which is one step with 0.005 left over.
    for (const Case& c : cases) {
        engine.Step(c.frame);
        EXPECT_EQ(steps, c.total);
    }
    engine.GetTime().SetTimeScale(0.0f);
    // At normal speed these frames would add 0.5 / 0.02 = 25 steps.
    engine.StepFrames(10, 0.05f);
    EXPECT_EQ(steps, 6);
}

TEST_F(PhysicsFixture, TriggerStayIsReportedEveryStepAfterTheEnter)
{
    SceneObject& zone = Box("Zone", {0, 0, 0}, {2, 2});
    zone.GetComponent<BoxCollider2D>()->SetTrigger(true);
    TriggerLog& zoneLog = zone.AddComponent<TriggerLog>();
    SceneObject& ball = scene.CreateRoot("Ball");
    ball.AddComponent<CircleCollider2D>().SetRadius(0.25f);
    ball.AddComponent<Rigidbody2D>().SetGravityScale(0.0f);
    engine.StepFrames(4, 0.02f);
    EXPECT_EQ(zoneLog.log, std::vector<std::string>{"enter Ball"});
    // Four steps: the first reports the enter and no stay, the other three a stay each.
    EXPECT_EQ(zoneLog.stays, 3);
    ball.SetActive(false);
    // An object switched off while inside still owes its exit, delivered with the next step's
    // reports and without a further stay.
    engine.Step(0.02f);
    EXPECT_EQ(zoneLog.log, (std::vector<std::string>{"enter Ball", "exit Ball"}));
    EXPECT_EQ(zoneLog.stays, 3);
}

// A pile of dynamic bodies on one spot, every other one a trigger: every pair touches at once.
// Each body hears every other one that makes a pair with a trigger begin once, and end once
// when they are moved apart by hand; two solid bodies hear nothing of each other. Triggers piled again enter in the step they
// meet and stay in each step after it, once per pair, until each leaves.
TEST_F(PhysicsFixture, APileOfTouchingBodiesReportsEachPairOnceAsItBeginsAndEnds)
{
    constexpr int BODIES = 40;
    std::vector<SceneObject*> bodies;
    std::vector<TriggerLog*> logs;
    for (int i = 0; i < BODIES; ++i) {
        SceneObject& body = scene.CreateRoot("Body" + std::to_string(i));
        body.AddComponent<CircleCollider2D>().SetTrigger(i % 2 == 1);
        body.AddComponent<Rigidbody2D>().SetGravityScale(0.0f);
        bodies.push_back(&body);
        logs.push_back(&body.AddComponent<TriggerLog>());
    }
    // Sorted because the order of reports within a step isn't part of what is tested, and cleared
    // so that each call returns only what has come since the last one.
    const auto heard = [&](int i) {
        std::vector<std::string> log = logs[i]->log;
        std::sort(log.begin(), log.end());
        logs[i]->log.clear();
        return log;
    };
    // What body i hears from every other body j for which `with(j)` holds and one of the two is
    // a trigger.
    const auto fromEach = [&](int i, const char* trigger, auto with) {
        std::vector<std::string> expected;
        for (int j = 0; j < BODIES; ++j) {
            // A pair counts if either index is odd. Of the 40 bodies an odd one hears all 39
            // others, an even one only the 20 triggers.
            if (j != i && with(j) && (i % 2 || j % 2))
                expected.push_back(std::string(trigger) + " Body" + std::to_string(j));
        }
        std::sort(expected.begin(), expected.end());
        return expected;
    };
    const auto all = [](int) { return true; };
    const auto triggers = [](int j) { return j % 2 == 1; };

    engine.Physics().Step();
    for (int i = 0; i < BODIES; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(heard(i), fromEach(i, "enter", all));
        EXPECT_EQ(logs[i]->stays, 0);
    }

    for (int i = 0; i < BODIES; ++i) {
        // Set 10 units apart by hand, so every pair ends in the same step, including the solid
        // ones, which must stay silent.
        bodies[i]->GetTransform().SetPosition({10.0f * static_cast<float>(i), 0, 0});
    }
    engine.Physics().Step();
    for (int i = 0; i < BODIES; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(heard(i), fromEach(i, "exit", all));
        EXPECT_EQ(logs[i]->stays, 0);
    }

    for (int i = 1; i < BODIES; i += 2) {
        bodies[i]->GetTransform().SetPosition({-100, 0, 0});
    }
    for (int step = 0; step < 3; ++step) {
        engine.Physics().Step();
        for (int i = 0; i < BODIES; ++i) {
            SCOPED_TRACE(std::to_string(step) + ": " + std::to_string(i));
            const std::vector<std::string> none;
            EXPECT_EQ(heard(i), step == 0 && i % 2 ? fromEach(i, "enter", triggers) : none);
            // The 20 triggers each stay with the 19 others, counted from the step after the enter;
            // the solid bodies, left where they were, hear nothing.
            EXPECT_EQ(logs[i]->stays, i % 2 && step > 0 ? BODIES / 2 - 1 : 0);
            logs[i]->stays = 0;
        }
    }

    // The triggers leave the pile one a step, from its middle: each pair with the one leaving
    // ends once, and the pairs left go on staying once a step, wherever those that went stood.
    std::vector<int> piled;
    for (int i = 1; i < BODIES; i += 2) piled.push_back(i);
    while (!piled.empty()) {
        // With 20 piled this is index 10, Body21; then index 9 of the remaining 19, Body19.
        // Leaving from the middle makes the bookkeeping close a gap between pairs that go on,
        // which taking the last one each time would not.
        const auto middle = piled.begin() + static_cast<std::ptrdiff_t>(piled.size() / 2);
        const int leaving = *middle;
        piled.erase(middle);
        // Each goes to a height of its own, at least 10 above the pile and 20 from one another, so
        // those that have left don't form new pairs.
        bodies[leaving]->GetTransform().SetPosition({-100, 10.0f * static_cast<float>(leaving), 0});
        engine.Physics().Step();
        SCOPED_TRACE("Body" + std::to_string(leaving) + " left");
        // `piled` no longer holds the leaving body, so this names just those it was still
        // touching; for the last one the list is empty and it hears nothing.
        EXPECT_EQ(heard(leaving), fromEach(leaving, "exit", [&](int j) {
                      return std::find(piled.begin(), piled.end(), j) != piled.end();
                  }));
        EXPECT_EQ(logs[leaving]->stays, 0);
        logs[leaving]->stays = 0;
        for (int i : piled) {
            SCOPED_TRACE(i);
            EXPECT_EQ(heard(i), std::vector<std::string>{"exit Body" + std::to_string(leaving)});
            // After the first departure 19 are left and each stays with 18 others; a pair dropped
            // or counted twice when the leaving one's pairs were removed would change that number.
            EXPECT_EQ(logs[i]->stays, static_cast<int>(piled.size()) - 1);
            logs[i]->stays = 0;
        }
    }
}
