/*
 * Animates a level's scenery and its boss banners with tween sequences and, for the sliding strip,
 * a per-frame Update. The constructors look up their parts under the level or banner and put them
 * in a starting state; Play or PlayEvent then starts the motion. Parts are held as refs that are
 * tested before use, so a missing or destroyed part is passed over. The looping and chained
 * sequences call back into their owner, which is why they are kept as members, killed before a
 * restart and killed again in the destructors. The disco steps rely on MoveTowards landing exactly
 * on its target, as their end tests compare floats with ==.
 */
#include "games/fish/play/field/LevelBackgrounds.h"

#include "engine/app/Engine.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/shell/app/TestHelper.h"
#include "games/fish/shell/helpers/AnimationSequence.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/fish/shell/helpers/InternalTools.h"

#include <algorithm>
#include <cmath>

namespace Quastrodel::Tuzmerel::Gameplay {

using Common::Enumerators::LoggingLevelType;
using Test::TestHelper;

namespace {

const Engine::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
const Engine::Color GREEN{0.0f, 1.0f, 0.0f, 1.0f};

// The four channels are treated as one vector, so white to green is the square root of 2, about
// 1.41, because red and blue both change by 1.
float Distance(Engine::Color a, Engine::Color b)
{
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return std::sqrt(dr * dr + dg * dg + db * db + da * da);
}

// `from` moved towards `to` by at most `maxDelta` (the distance of the four components).
Engine::Color MoveTowards(Engine::Color from, Engine::Color to, float maxDelta)
{
    const float distance = Distance(from, to);
    // Returns the target itself for the last step, with no rounding left over, so exact
    // comparisons by the callers succeed. The zero test keeps the division below defined even for
    // a negative maxDelta.
    if (distance <= maxDelta || distance == 0.0f) return to;
    // The share of the way to go: with distance 1 and maxDelta 0.05, t is 0.05 and each channel
    // covers a twentieth of its difference.
    const float t = maxDelta / distance;
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Engine::Vector3 MoveTowards(Engine::Vector3 from, Engine::Vector3 to, float maxDelta)
{
    const Engine::Vector3 delta = to - from;
    const float distance = delta.Magnitude();
    if (distance <= maxDelta || distance == 0.0f) return to;
    return from + delta * (maxDelta / distance);
}

bool SameColour(Engine::Color a, Engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The show and hide scaling is applied to this parent, so the portal's own local scale stays as it
// was.
Engine::Transform* PortalParent(Helpers::AnimationSequence& portal)
{
    return portal.GetSceneObject().GetTransform().Parent();
}

// A sequence that runs `step` every `seconds` for ever.
Engine::Tween Every(Engine::Runtime& engine, float seconds, std::function<void()> step)
{
    // The interval comes before the callback, so the first step runs after `seconds` and not at
    // once. The caller must keep the returned tween and kill it, since nothing else ends the loop.
    Engine::Tween sequence = GameTweens(engine).Sequence();
    sequence.AppendInterval(seconds).AppendCallback(std::move(step)).SetLoops(-1);
    sequence.Play();
    return sequence;
}

} // namespace

// --- AnimationBackgroundDisco ---

AnimationBackgroundDisco::AnimationBackgroundDisco(Engine::Runtime& engine, Engine::Transform& level) : _engine(engine)
{
    if (Engine::Transform* light = level.Find("Light")) {
        for (Engine::SpriteRenderer* renderer :
             light->GetSceneObject().GetComponentsInChildren<Engine::SpriteRenderer>(true)) {
            // Lights start inactive and fully transparent, which is also the state StopEvent ends
            // in, so PlayEvent begins from the same place both times.
            renderer->GetSceneObject().SetActive(false);
            renderer->color.a = 0.0f;
            _light.emplace_back(renderer);
        }
    }
    if (Engine::Transform* portals = level.Find("Portal")) {
        for (Helpers::AnimationSequence* portal :
             portals->GetSceneObject().GetComponentsInChildren<Helpers::AnimationSequence>(true)) {
            portal->GetSceneObject().SetActive(false);
            if (Engine::Transform* parent = PortalParent(*portal)) {
                // The parent takes the portal's own z scale. StepTowards aims at the same z, so
                // the distance it covers is in x and y alone.
                const float z = portal->GetSceneObject().GetTransform().LocalScale().z;
                parent->SetLocalScale({0.0f, 0.0f, z});
            }
            _portalInDoor.emplace_back(portal);
        }
    }
}

AnimationBackgroundDisco::~AnimationBackgroundDisco()
{
    // The callbacks capture this, so neither loop may outlive the object.
    _discoSequence.Kill();
    _lightSequence.Kill();
}

// True for an empty list, and a destroyed light counts as arrived, so it cannot hold up the
// sequence that waits for it.
bool AnimationBackgroundDisco::LightsAt(float alpha) const
{
    return std::all_of(_light.begin(), _light.end(),
                       [alpha](const auto& light) { return !light.Get() || light.Get()->color.a == alpha; });
}

// As with the lights, a portal that is gone or has no parent counts as arrived.
bool AnimationBackgroundDisco::PortalsAt(float scale) const
{
    return std::all_of(_portalInDoor.begin(), _portalInDoor.end(), [scale](const auto& portal) {
        Engine::Transform* parent = portal.Get() ? PortalParent(*portal.Get()) : nullptr;
        return !parent || (parent->LocalScale().x == scale && parent->LocalScale().y == scale);
    });
}

// One tick towards shown (1) or hidden (0). From 0 to 1, a light takes about 20 ticks of 0.05. A
// portal covers a distance of about 1.41 in steps of 0.1, so 15 ticks. At 0.1 seconds a tick, that
// is about 2 and 1.5 seconds.
void AnimationBackgroundDisco::StepTowards(float shown)
{
    for (const auto& light : _light) {
        if (Engine::SpriteRenderer* renderer = light.Get()) {
            Engine::Color target = renderer->color;
            // Just the alpha differs from the current colour, so fading keeps whatever tint the
            // colour cycle left.
            target.a = shown;
            renderer->color = MoveTowards(renderer->color, target, 0.05f);
        }
    }
    for (const auto& portal : _portalInDoor) {
        Engine::Transform* parent = portal.Get() ? PortalParent(*portal.Get()) : nullptr;
        if (!parent) continue;
        const float z = portal.Get()->GetSceneObject().GetTransform().LocalScale().z;
        parent->SetLocalScale(MoveTowards(parent->LocalScale(), {shown, shown, z}, 0.1f));
    }
}

void AnimationBackgroundDisco::PlayEvent()
{
    _discoSequence.Kill();
    for (const auto& light : _light) {
        // Activated before the fade begins; they are still transparent at this point, so nothing
        // jumps into view.
        if (light.Get()) light.Get()->GetSceneObject().SetActive(true);
    }
    for (const auto& portal : _portalInDoor) {
        if (portal.Get()) portal.Get()->GetSceneObject().SetActive(true);
    }
    _discoSequence = Every(_engine, 0.1f, [this] {
        StepTowards(1.0f);
        // Waits for the slower group, so the portals' animations start together once everything is
        // fully shown.
        if (!LightsAt(1.0f) || !PortalsAt(1.0f)) return;
        for (const auto& portal : _portalInDoor) {
            if (portal.Get()) portal.Get()->Play(SpeedForAnimation, true, -1);
        }
        // Also kills the sequence this callback runs in, which is what keeps the portals from
        // being started again on the next tick.
        StartColourCycle();
    });
}

void AnimationBackgroundDisco::StartColourCycle()
{
    _lightSequence.Kill();
    _discoSequence.Kill();
    const Engine::SpriteRenderer* first = _light.empty() ? nullptr : _light.front().Get();
    // A first light that is already white starts towards green; one of another colour goes to
    // white first. The value is shared so that the callback can change it and find the change on
    // the next tick.
    auto target = std::make_shared<Engine::Color>(first && !SameColour(first->color, WHITE) ? WHITE : GREEN);
    _lightSequence = Every(_engine, 0.2f, [this, target] {
        for (const auto& light : _light) {
            // White to green is about 1.41 away, so steps of 0.3 arrive on the fifth tick, 1
            // second at 0.2 seconds a tick.
            if (Engine::SpriteRenderer* renderer = light.Get())
                renderer->color = MoveTowards(renderer->color, *target, 0.3f);
        }
        // The first light decides when all of them turn round. If it is gone, the target no longer
        // changes and the others settle on it.
        const Engine::SpriteRenderer* lead = _light.empty() ? nullptr : _light.front().Get();
        if (!lead) return;
        if (SameColour(lead->color, WHITE))
            *target = GREEN;
        else if (SameColour(lead->color, GREEN))
            *target = WHITE;
    });
}

void AnimationBackgroundDisco::StopEvent()
{
    _discoSequence.Kill();
    // The colour cycle has to end before the fade, because it moves all four channels, alpha
    // included, towards an opaque colour and would work against it.
    _lightSequence.Kill();
    _discoSequence = Every(_engine, 0.1f, [this] {
        StepTowards(0.0f);
        // Objects are switched off after both groups reach zero, so none vanishes halfway.
        if (!LightsAt(0.0f) || !PortalsAt(0.0f)) return;
        for (const auto& light : _light) {
            if (light.Get()) light.Get()->GetSceneObject().SetActive(false);
        }
        for (const auto& portal : _portalInDoor) {
            if (Helpers::AnimationSequence* sequence = portal.Get()) {
                sequence->Stop(true);
                sequence->GetSceneObject().SetActive(false);
            }
        }
        _lightSequence.Kill();
        // Ends the loop from inside its own callback; without it the hidden objects would be
        // stopped again every 0.1 seconds.
        _discoSequence.Kill();
    });
}

// --- AnimationBackgroundPosition ---

AnimationBackgroundPosition::AnimationBackgroundPosition(Engine::Runtime& engine, Engine::Transform& level,
                                                         float progress, float timeStep, bool isFlip, bool mirrored)
    : _engine(engine), _isFlip(isFlip)
{
    // The early returns from here to the tile check leave _background empty, which makes Update do
    // nothing.
    Engine::Transform* strip = level.Find("Backgrounds");
    if (!strip) return;
    for (Engine::SpriteRenderer* tile : strip->GetSceneObject().GetComponentsInChildren<Engine::SpriteRenderer>(true))
        _backgrounds.emplace_back(tile);
    // Two tiles are needed to measure the step between them. This also means MoveLeadToEnd never
    // takes a remainder by zero.
    if (_backgrounds.size() < 2) {
        _backgrounds.clear();
        return;
    }
    const float step = _backgrounds[1].Get()->GetSceneObject().GetTransform().Position().x -
                       _backgrounds[0].Get()->GetSceneObject().GetTransform().Position().x;
    // A mirrored strip slides right and has its tiles laid out leftwards, so the raw step is
    // negative: tiles at 0 and -20 give a step of 20.
    _stepBackground = mirrored ? -step : step;
    // Tiles that do not lie one after another in the sliding direction cannot slide.
    if (_stepBackground <= 0.0f || timeStep <= 0.0f) {
        TestHelper::Log("the level's background tiles do not follow each other", LoggingLevelType::Warning);
        _backgrounds.clear();
        return;
    }
    _background = &strip->GetSceneObject();
    // One tile takes timeStep seconds: a step of 20 with a timeStep of 4 moves at 5 units a
    // second.
    _speedMoveBackground = _stepBackground / timeStep;
    _direction = mirrored ? Engine::Vector2{1.0f, 0.0f} : Engine::Vector2{-1.0f, 0.0f};
    // Where the strip will stand once it has slid by one tile; Update moves towards it and
    // MoveLeadToEnd sets the next one.
    _nextPosBackground = strip->Position().XY() + _direction * _stepBackground;
    // Checked before the arithmetic below, since converting a result that is not finite to int is
    // undefined. The strip is already set up here and slides from its start.
    if (!std::isfinite(progress)) {
        TestHelper::Log("the level's background progress is not a number; it starts from the beginning",
                        LoggingLevelType::Warning);
        return;
    }
    if (progress <= 0.0f) return;
    // Whole passes show the strip as it was (every tile back in its place; with flip on, two
    // passes flip each tile back too), so only the steps past the last of them are taken.
    const double tiles = static_cast<double>(_backgrounds.size()) * static_cast<double>(progress);
    // Number of tile steps after which the picture repeats. Four tiles at progress 1.5 make 6
    // steps: without flip the period is 4 and 2 steps are taken; with flip it is 8 and all 6 are.
    const double period = static_cast<double>(_backgrounds.size()) * (_isFlip ? 2.0 : 1.0);
    if (progress > 1.0f)
        TestHelper::Log("the level's background progress is past one pass; it is taken within the strip's passes",
                        LoggingLevelType::Warning);
    const auto steps = static_cast<int>(std::fmod(std::floor(tiles), period));
    for (int i = 0; i < steps; ++i) {
        // The strip moves before its lead tile, as it does in Update, because MoveLeadToEnd works
        // out the next target from the strip's position.
        MoveStrip(_stepBackground);
        MoveLeadToEnd();
    }
    // Takes the part of a tile that is left: four tiles at progress 0.6 make 2.4, so two steps
    // above and 0.4 of a step here. The target is not changed, so Update covers just the remaining
    // 0.6.
    MoveStrip(static_cast<float>(tiles - std::floor(tiles)) * _stepBackground);
}

void AnimationBackgroundPosition::MoveStrip(float distance)
{
    Engine::SceneObject* strip = _background.Get();
    if (!strip) return;
    Engine::Transform& transform = strip->GetTransform();
    transform.SetPosition(transform.Position() + Engine::Vector3(_direction * distance));
}

// Puts the tile that has slid out at the other end of the strip. With four tiles 20 apart sliding
// left, the lead goes from -20 to 60, one step past the last tile at 40.
void AnimationBackgroundPosition::MoveLeadToEnd()
{
    Engine::SpriteRenderer* lead = _backgrounds[static_cast<std::size_t>(_lastLeadNumber)].Get();
    if (lead) {
        // Flipping at each move makes the tile's picture alternate between passes, so it takes two
        // passes to look the same again.
        if (_isFlip) lead->flipX = !lead->flipX;
        Engine::Transform& transform = lead->GetSceneObject().GetTransform();
        const float length = _stepBackground * static_cast<float>(_backgrounds.size());
        transform.SetPosition(transform.Position() - Engine::Vector3(_direction * length));
    }
    // Moves on even if the lead tile is gone, so the turn order of the others is kept.
    _lastLeadNumber = (_lastLeadNumber + 1) % static_cast<int>(_backgrounds.size());
    if (Engine::SceneObject* strip = _background.Get())
        _nextPosBackground = strip->GetTransform().Position().XY() + _direction * _stepBackground;
}

void AnimationBackgroundPosition::Update()
{
    Engine::SceneObject* strip = _background.Get();
    if (!_isPlay || !strip) return;
    Engine::Transform& transform = strip->GetTransform();
    const Engine::Vector3 at = transform.Position();
    // Both points are taken at z 0, so the strip's depth adds nothing to the distance.
    const Engine::Vector3 to{_nextPosBackground.x, _nextPosBackground.y, 0.0f};
    // MoveTowards stops at the target, so a long frame cannot overshoot it, and at most one tile
    // is moved per call.
    const Engine::Vector3 moved =
        MoveTowards({at.x, at.y, 0.0f}, to, _speedMoveBackground * _engine.GetTime().DeltaTime());
    transform.SetPosition(moved);
    // The tolerance allows for rounding in the position; an exact test could leave the strip
    // waiting at its target.
    if ((moved - to).Magnitude() <= 0.01f) MoveLeadToEnd();
}

// --- AnimationBackgroundSize ---

AnimationBackgroundSize::AnimationBackgroundSize(Engine::Runtime& engine, Engine::Transform& level, bool isStoneDown)
    : _engine(engine)
{
    Engine::Transform* platform = level.Find("StonePlatform/SpriteRenderer_StonePlatform");
    if (!platform) return;
    // Stored before the isStoneDown test, so Play works in both cases.
    _stonePlatform = &platform->GetSceneObject();
    if (!isStoneDown) return;
    // The path that was found has two parts, so the platform is sure to have a parent.
    Engine::Transform& stone = *platform->Parent();
    // Shrinks the parent to two thirds, for example 1.5 to 1, over 3 seconds. Play scales the
    // platform itself, so the two effects can run together without fighting over one transform.
    GameTweens(engine).DOScale(stone, stone.LocalScale().x / 1.5f, 3.0f).SetEase(Engine::Ease::Flash);
}

AnimationBackgroundSize::~AnimationBackgroundSize() { _platformSequence.Kill(); }

void AnimationBackgroundSize::Play()
{
    Engine::SceneObject* platform = _stonePlatform.Get();
    if (!platform) return;
    _platformSequence.Kill();
    Engine::Transform& transform = platform->GetTransform();
    // The pulse starts from and returns to the x scale found at the call: 1.0 grows to 1.1 and
    // shrinks back in 5 seconds, then repeats.
    const float scale = transform.LocalScale().x;
    Engine::TweenFactory& tweens = GameTweens(_engine);
    _platformSequence = tweens.Sequence();
    _platformSequence.Append(tweens.DOScale(transform, scale + 0.1f, 2.5f).SetEase(Engine::Ease::Flash))
        .Append(tweens.DOScale(transform, scale, 2.5f).SetEase(Engine::Ease::Flash))
        .SetLoops(-1);
    _platformSequence.Play();
}

// --- BossBannerСommon ---

BossBannerСommon::BossBannerСommon(Engine::Runtime& engine, Engine::SceneObject& banner)
    : _engine(engine), _selfObject(&banner)
{
    banner.SetActive(false);
    Engine::Transform& transform = banner.GetTransform();
    _center = transform.Position();
    // Parks the hidden banner far to the right: a centre x of 960 gives 2320.
    transform.SetPosition({2.0f * _center.x + 400.0f, _center.y, _center.z});
}

BossBannerСommon::~BossBannerСommon()
{
    _moveSequence.Kill();
    _showSequence.Kill();
}

// First of three stages, where each starts the next from its last callback: slide in 1.25 seconds,
// Show 4 seconds, SlideOut 1.25 seconds.
void BossBannerСommon::Play()
{
    Engine::SceneObject* banner = _selfObject.Get();
    if (!banner) return;
    banner->SetActive(true);
    _moveSequence.Kill();
    Engine::TweenFactory& tweens = GameTweens(_engine);
    Engine::Transform& transform = banner->GetTransform();
    _moveSequence = tweens.Sequence();
    // Overshoots before settling: with a centre x of 960 the banner runs to 720 and comes back to
    // 960.
    _moveSequence.Append(tweens.DOLocalMoveX(transform, 0.75f * _center.x, 1.0f).SetEase(Engine::Ease::Flash))
        .Append(tweens.DOLocalMoveX(transform, _center.x, 0.25f).SetEase(Engine::Ease::Flash))
        .AppendCallback([this] { Show(); });
    _moveSequence.Play();
}

void BossBannerСommon::Show()
{
    Engine::SceneObject* banner = _selfObject.Get();
    if (!banner) return;
    _showSequence.Kill();
    Engine::TweenFactory& tweens = GameTweens(_engine);
    Engine::Transform& transform = banner->GetTransform();
    // Read once before the loop, so each swing is worked out from the same pose and the tilts and
    // scales do not build up from swing to swing.
    const Engine::Vector3 angles = transform.EulerAngles();
    const Engine::Vector3 scale = transform.LocalScale();
    _showSequence = tweens.Sequence();
    for (int swing = 0; swing < 4; ++swing) {
        // Even swings tilt by 15 degrees and odd ones by -15. Join runs the scaling alongside the
        // rotation, so a swing lasts 1 second.
        const float tilt = swing % 2 == 0 ? 15.0f : -15.0f;
        _showSequence
            .Append(tweens.DORotate(transform, angles + Engine::Vector3{0.0f, 0.0f, tilt}, 0.5f)
                        .SetEase(Engine::Ease::Flash))
            .Join(tweens.DOScale(transform, scale * (9.0f / 8.0f), 0.5f).SetEase(Engine::Ease::Flash))
            .Append(tweens.DORotate(transform, angles, 0.5f).SetEase(Engine::Ease::Flash))
            .Join(tweens.DOScale(transform, scale * (7.0f / 8.0f), 0.5f).SetEase(Engine::Ease::Flash));
    }
    _showSequence.AppendCallback([this] { SlideOut(); });
    _showSequence.Play();
}

void BossBannerСommon::SlideOut()
{
    Engine::SceneObject* banner = _selfObject.Get();
    if (!banner) return;
    _moveSequence.Kill();
    Engine::TweenFactory& tweens = GameTweens(_engine);
    Engine::Transform& transform = banner->GetTransform();
    _moveSequence = tweens.Sequence();
    // Pulls back to the right before leaving left: with a centre x of 960, to 1200 and then to
    // -400.
    _moveSequence.Append(tweens.DOLocalMoveX(transform, 1.25f * _center.x, 0.25f).SetEase(Engine::Ease::Flash))
        .Append(tweens.DOLocalMoveX(transform, -400.0f, 1.0f).SetEase(Engine::Ease::Flash))
        .AppendCallback([this] {
            if (Engine::SceneObject* self = _selfObject.Get()) self->SetActive(false);
        });
    _moveSequence.Play();
}

// --- BossBannerShamrock ---

BossBannerShamrock::BossBannerShamrock(Engine::Runtime& engine, Engine::SceneObject& banner)
    : _engine(engine), _selfObject(&banner), _luckyBorder(Bind(banner, "Lucky", true)),
      _grubvaneBorder(Bind(banner, "Grubvane", false)), _rainbowBorder(Bind(banner, "Rainbow", true)),
      _potBorder(Bind(banner, "Pot", false))
{
    banner.SetActive(false);
}

BossBannerShamrock::~BossBannerShamrock() { _bannerSequence.Kill(); }

// Called from the constructor's initialiser list and reads _engine, so _engine has to be
// initialised before the four borders, which means declared before them. A missing child gives an
// empty node, which ScaleTo, Pop and the fade in Play all skip.
BossBannerShamrock::Node BossBannerShamrock::Bind(Engine::SceneObject& banner, const char* name, bool hidden)
{
    Node node;
    Engine::Transform* found = banner.GetTransform().Find(name);
    if (!found) return node;
    node.object = &found->GetSceneObject();
    node.alpha = std::make_unique<Helpers::AlphaColorControl>(GameTweens(_engine), found->GetSceneObject(), hidden,
                                                              Helpers::ColorCollection::SpriteRenderersOnly, 10);
    return node;
}

void BossBannerShamrock::ScaleTo(Node& node, Engine::Vector3 scale, float duration)
{
    if (Engine::SceneObject* object = node.object.Get())
        GameTweens(_engine).DOScale(object->GetTransform(), scale, duration).SetEase(Engine::Ease::Flash);
}

// Lasts twice `duration`: to `scale`, up to one and a half times that, and back. With 0.4 the
// parts take 0.4, 0.2 and 0.2 seconds.
void BossBannerShamrock::Pop(Node& node, Engine::Vector3 scale, float duration)
{
    Engine::SceneObject* object = node.object.Get();
    if (!object) return;
    Engine::TweenFactory& tweens = GameTweens(_engine);
    Engine::Transform& transform = object->GetTransform();
    Engine::Tween pop = tweens.Sequence();
    pop.Append(tweens.DOScale(transform, scale, duration).SetEase(Engine::Ease::Flash))
        .Append(tweens.DOScale(transform, scale * 1.5f, duration / 2.0f).SetEase(Engine::Ease::Flash))
        .Append(tweens.DOScale(transform, scale, duration / 2.0f).SetEase(Engine::Ease::Flash));
    pop.Play();
}

void BossBannerShamrock::Play()
{
    Engine::SceneObject* banner = _selfObject.Get();
    if (!banner) return;
    _bannerSequence.Kill();
    banner->SetActive(true);
    for (Node* node : {&_grubvaneBorder, &_potBorder, &_luckyBorder}) {
        // Read before the lines below change the scales, because the pops need these values to
        // return to.
        if (Engine::SceneObject* object = node->object.Get()) node->scale = object->GetTransform().LocalScale();
    }
    for (Node* node : {&_grubvaneBorder, &_potBorder}) {
        // These two appear by growing from nothing in x and y, which is why they are bound as not
        // hidden, while the other two fade in.
        if (Engine::SceneObject* object = node->object.Get())
            object->GetTransform().SetLocalScale({0.0f, 0.0f, node->scale.z});
    }
    // Starts at four times its size, so its pop first shrinks it into place.
    if (Engine::SceneObject* lucky = _luckyBorder.object.Get())
        lucky->GetTransform().SetLocalScale(_luckyBorder.scale * 4.0f);
    // Captures nothing, so the callbacks can copy it and use it long after Play has returned.
    const auto fade = [](Node& node, bool show) {
        if (!node.alpha) return;
        if (show)
            node.alpha->Show();
        else
            node.alpha->Hide();
    };
    // The intervals count from one callback to the next, not from the end of the tweens they
    // start. The callbacks come at about 1.0, 1.6, 2.26, 4.26, 4.56 and 4.86 seconds.
    _bannerSequence = GameTweens(_engine).Sequence();
    _bannerSequence.AppendInterval(1.0f)
        .AppendCallback([this, fade] {
            fade(_luckyBorder, true);
            Pop(_luckyBorder, _luckyBorder.scale, 0.4f);
        })
        .AppendInterval(0.6f)
        .AppendCallback([this, fade] {
            // These pops last 0.6 seconds, and the 0.66 second interval that follows lets them
            // finish before the same border is scaled again.
            Pop(_grubvaneBorder, _grubvaneBorder.scale, 0.3f);
            Pop(_potBorder, _potBorder.scale, 0.3f);
            fade(_rainbowBorder, true);
        })
        .AppendInterval(0.66f)
        .AppendCallback([this] { ScaleTo(_grubvaneBorder, _grubvaneBorder.scale * 1.25f, 2.0f); })
        .AppendInterval(2.0f)
        .AppendCallback([this, fade] {
            // Uses the scale reached by now, which is 1.25 times the stored one, so the border
            // swells to about 1.875 times before it shrinks to zero.
            if (Engine::SceneObject* grubvane = _grubvaneBorder.object.Get())
                ScaleTo(_grubvaneBorder, grubvane->GetTransform().LocalScale() * 1.5f, 0.3f);
            ScaleTo(_luckyBorder, _luckyBorder.scale * 4.0f, 2.0f);
            for (Node* node : {&_luckyBorder, &_grubvaneBorder, &_rainbowBorder, &_potBorder}) fade(*node, false);
        })
        .AppendInterval(0.3f)
        .AppendCallback([this] { ScaleTo(_grubvaneBorder, Engine::Vector3{}, 0.3f); })
        .AppendInterval(0.3f)
        .AppendCallback([this] {
            // Comes 0.3 seconds after the shrink begins, as long as the shrink itself takes, so
            // the border is gone before the banner is switched off.
            if (Engine::SceneObject* self = _selfObject.Get()) self->SetActive(false);
        });
    _bannerSequence.Play();
}

} // namespace Quastrodel::Tuzmerel::Gameplay
