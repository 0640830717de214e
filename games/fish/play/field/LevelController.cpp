/*
 * Runs the play field's background levels: each one brings its scene object, its music and, for
 * some, a banner, and they are swapped when server events arrive. Events reach the controller,
 * which either swaps levels at once or runs a timed transition first, and both ways end in
 * SetLevel. A replaced level is disposed, then parked until its fade has destroyed its object, so
 * two levels can be visible together. Levels hold a reference to the controller's context and a
 * pointer into the level data, so both must outlive them. Disposing the old level has to come
 * before building the new one, because both steps touch the same music.
 */
#include "games/fish/play/field/LevelController.h"

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/field/LevelBackgrounds.h"
#include "games/fish/play/field/GameplayController.h"
#include "games/fish/shell/app/Services.h"
#include "games/fish/shell/app/TestHelper.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/fish/shell/net/NetworkController.h"
#include "games/fish/shell/net/ServerMessages.h"

#include <fmt/format.h>

namespace Quastrodel::Tuzmerel::Gameplay {

using Common::Enumerators::LoggingLevelType;
using Networking::BossType;
using Networking::ServerGameplayEventType;
using Test::TestHelper;

namespace {
// Holds the same six tracks that SetMusicByLevelId can start. A track added there but not here
// would go on playing under the next level's music.
constexpr std::string_view BACKGROUND_MUSIC[] = {"BackgroundSilken", "DesertBackground", "BuffaloBackground",
                                                 "BossComing",       "ForestBackground", "ShamrockBackground"};
} // namespace

// --- Level ---

Level::Level(const LevelContext& context, const Data::LevelInfo& info, Engine::Transform& parent,
             float backgroundProgress)
    : _context(context), _levelInfo(&info), _backgroundProgress(backgroundProgress)
{
    const Engine::SceneObject* view =
        context.templateByPath ? context.templateByPath(fmt::format("Prefabs/Gameplay/Levels/Level_{}", info.id))
                               : nullptr;
    // Without a template or an engine the level still exists and switches the music, but it has no
    // object, fader or banner. The methods below therefore test for the object before using it.
    if (view && context.engine) {
        Engine::SceneObject& object = context.engine->Scenes().Instantiate(*view, &parent.GetSceneObject());
        _selfObject = &object;
        _alphaColor = std::make_unique<Helpers::AlphaColorControl>(GameTweens(*context.engine), object, true);
        const bool mirrored = context.isMirrorGameplay && context.isMirrorGameplay();
        object.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, mirrored ? 180.0f : 0.0f});
    } else {
        TestHelper::Log(fmt::format("no level template \"Prefabs/Gameplay/Levels/Level_{}\"", info.id),
                        LoggingLevelType::Error);
    }
    // Stopping comes first, since the stop covers every level track, including the one about to
    // start.
    StopAllBackgroundsMusic();
    SetMusicByLevelId();
    Engine::SceneObject* self = _selfObject.Get();
    if (self && context.engine) {
        const bool mirrored = context.isMirrorGameplay && context.isMirrorGameplay();
        Engine::Transform& node = self->GetTransform();
        // The kind of background follows the boss. Only the Buffalo strip uses backgroundProgress;
        // it takes 35 seconds per tile and flips the tiles it moves to the end. For the remaining
        // bosses customBoss decides whether the stone platform sinks.
        if (info.boss == BossType::Shamrock)
            _animationBackground = std::make_unique<AnimationBackgroundDisco>(*context.engine, node);
        else if (info.boss == BossType::Buffalo)
            _animationBackground = std::make_unique<AnimationBackgroundPosition>(
                *context.engine, node, backgroundProgress, 35.0f, true, mirrored);
        else
            _animationBackground = std::make_unique<AnimationBackgroundSize>(*context.engine, node, info.customBoss);
    } else {
        // The base class does nothing in each operation, so Update and Dispose can call the
        // background without a null test.
        _animationBackground = std::make_unique<IAnimationBackground>();
    }
    // Only levels without customBoss get a banner and the entry zoom. Any boss other than Shamrock
    // and Buffalo falls back to the crab banner.
    if (!info.customBoss && context.templateByPath && context.engine) {
        const char* banner = info.boss == BossType::Shamrock  ? "Prefabs/Gameplay/BossBanner/BossBannerShamrock"
                             : info.boss == BossType::Buffalo ? "Prefabs/Gameplay/BossBanner/BossBannerBiffalo"
                                                              : "Prefabs/Gameplay/BossBanner/BossBannerCrab";
        if (const Engine::SceneObject* bannerView = context.templateByPath(banner)) {
            // The banner hangs under the parent node, not under the level's object, so destroying
            // the level's object leaves the banner in place.
            Engine::SceneObject& object = context.engine->Scenes().Instantiate(*bannerView, &parent.GetSceneObject());
            _bossBanner = &object;
            if (info.boss == BossType::Shamrock)
                _bossBannerView = std::make_shared<BossBannerShamrock>(*context.engine, object);
            else
                _bossBannerView = std::make_shared<BossBannerСommon>(*context.engine, object);
        }
        if (self) {
            // The entry zoom.
            Engine::Transform& transform = self->GetTransform();
            // The x scale is read before the enlargement and serves as the end value for the whole
            // scale. With a scale of 1 the level starts at 1.2 and returns to 1 in 0.9 seconds.
            const float scale = transform.LocalScale().x;
            transform.SetLocalScale(transform.LocalScale() * 1.2f);
            GameTweens(*context.engine).DOScale(transform, scale, 0.9f).SetEase(Engine::Ease::Flash);
        }
    }
    if (_alphaColor) {
        // The background pointer is raw and owned by this level. The weak reference to _life tells
        // the callback whether the level, and with it the background, still exists.
        _alphaColor->Show([background = _animationBackground.get(), life = std::weak_ptr<int>(_life)] {
            if (!life.expired()) background->Play();
        });
    }
}

// The looping jitter callback captures this, so its sequence has to be killed before the members
// go.
Level::~Level() { StopLevelJitter(); }

void Level::StartLevelJitter(float hesitationLevel, float frequency)
{
    // Ending a running jitter first puts the node back in its place. Otherwise the origin read
    // below would be a displaced position, and repeated calls would make the level drift.
    StopLevelJitter();
    Engine::SceneObject* object = _selfObject.Get();
    // A period of no length would loop without end within one frame.
    if (!object || !_context.engine || frequency <= 0.0f) return;
    _hesitationOrigin = object->GetTransform().LocalPosition();
    Engine::TweenFactory& tweens = GameTweens(*_context.engine);
    _hesitationSequence = tweens.Sequence();
    _hesitationSequence
        .AppendCallback([this, hesitationLevel, frequency] {
            // Each target is measured from the stored origin, not from the current position, so
            // the offsets don't add up. With hesitationLevel 0.2 and an origin x of 1, the target
            // x lies between 0.8 and 1.2. The move lasts as long as the interval, so one ends
            // about when the next is due.
            Engine::SceneObject* self = _selfObject.Get();
            if (!self) return;
            Engine::IRandom& random = _context.engine->Random();
            const Engine::Vector3 offset{random.Range(-hesitationLevel, hesitationLevel),
                                         random.Range(-hesitationLevel, hesitationLevel), 0.0f};
            // The previous move may have a remainder left, and two moves would compete for the
            // same position.
            _hesitationMove.Kill();
            _hesitationMove =
                GameTweens(*_context.engine).DOLocalMove(self->GetTransform(), _hesitationOrigin + offset, frequency);
        })
        .AppendInterval(frequency)
        .SetLoops(-1);
    _hesitationSequence.Play();
}

void Level::StopLevelJitter()
{
    // With no jitter running the stored origin may be unset or out of date, and writing it back
    // would displace the level.
    if (!_hesitationSequence.IsActive() && !_hesitationMove.IsActive()) return;
    _hesitationSequence.Kill();
    _hesitationMove.Kill();
    if (Engine::SceneObject* object = _selfObject.Get()) object->GetTransform().SetLocalPosition(_hesitationOrigin);
}

void Level::Dispose()
{
    // A second call is expected: the transition disposes the current level, and SetLevel disposes
    // it again when the next one is built. Without this guard the later call would start another
    // fade and stop the music again.
    if (_disposed) return;
    _disposed = true;
    StopLevelJitter();
    StopAllBackgroundsMusic();
    // The callback gets its own copy of the reference, so it can destroy the object without
    // reaching into this level.
    Engine::Ref<Engine::SceneObject> object = _selfObject;
    if (!_alphaColor) {
        _animationBackground->Dispose();
        return;
    }
    _alphaColor->Hide([object, background = _animationBackground.get(), life = std::weak_ptr<int>(_life)] {
        if (!life.expired()) background->Dispose();
        if (Engine::SceneObject* self = object.Get()) Engine::Destroy(*self);
    });
}

void Level::Update() { _animationBackground->Update(); }

Engine::Transform* Level::Transform() const
{
    Engine::SceneObject* self = _selfObject.Get();
    return self ? &self->GetTransform() : nullptr;
}

void Level::StopAllBackgroundsMusic()
{
    if (!_context.stopSound) return;
    for (std::string_view music : BACKGROUND_MUSIC) _context.stopSound(music);
}

void Level::SetMusicByLevelId()
{
    constexpr std::string_view BY_ID[] = {"ForestBackground",  "ShamrockBackground", "DesertBackground",
                                          "BuffaloBackground", "BackgroundSilken",   "BossComing"};
    const int id = _levelInfo->id;
    // The id is the index into BY_ID, so id 3 plays "BuffaloBackground". An id outside 0 to 5
    // leaves the level silent, as the other tracks were stopped before.
    if (id < 0 || id >= static_cast<int>(std::size(BY_ID)) || !_context.playSound) return;
    _context.playSound(BY_ID[id]);
}

void Level::PlayBossBaner()
{
    // A level built without a banner, or whose banner object is gone, plays neither the animation
    // nor the sounds.
    if (!_bossBannerView || !_bossBanner.Get()) return;
    _bossBannerView->Play();
    if (_levelInfo->boss == BossType::Buffalo && _context.playSound) {
        _context.playSound("BuffaloThunder");
        _context.playSound("BuffaloWin");
    } else if (_levelInfo->boss == BossType::Shamrock && _context.engine && _context.playSound) {
        // The Shamrock sounds start half a second after the banner. The callback copies the play
        // function and not this, so it still works if the level goes in the meantime.
        Helpers::InternalTools::DoActionDelayed(
            GameTweens(*_context.engine),
            [play = _context.playSound] {
                play("LuckyShamrock");
                play("LuckyShamrockEffect");
            },
            0.5f);
    }
}

// --- LevelController ---

void LevelController::Init()
{
    auto& gameplay = GameClient::Get<GameplayManager>();
    auto& field = gameplay.GetController<GameplayController>();
    auto& network = gameplay.GetController<NetworkController>();
    auto& loader = GameClient::Get<LoadObjectsManager>();
    auto& sounds = GameClient::Get<SoundManager>();
    LevelContext context;
    context.engine = GameClient::Instance().Context().engine;
    context.templateByPath = [&loader](std::string_view path) { return loader.GetTemplateByPath(path); };
    context.isMirrorGameplay = [&field] { return field.IsMirrorGameplay(); };
    context.playSound = [&sounds](std::string_view type) { sounds.PlaySound(type); };
    context.stopSound = [&sounds](std::string_view type) { sounds.StopSound(type); };
    _isGameplayStarted = [&gameplay] { return gameplay.IsGameplayStarted(); };
    network.GameEventReceivedEvent.Add(
        [this](Engine::Socket*, const GameEvent& e) { GameEventReceivedEventHandler(e); });
    gameplay.GameplayStartedEvent.Add([this] { GameplayStartedEventHandler(); });
    // The level list and the "[Levels]" node are passed as functions and looked up at each use,
    // because the gameplay data and the view may be null at this point.
    Init(
        std::move(context),
        [&gameplay]() -> const std::vector<Data::LevelInfo>* {
            const Data::GameplayData* data = gameplay.GameplayData();
            return data ? &data->levels : nullptr;
        },
        [&field]() -> Engine::Transform* {
            Engine::SceneObject* view = field.ViewContainer();
            return view ? view->GetTransform().Find("[Levels]") : nullptr;
        });
}

void LevelController::Init(LevelContext context, std::function<const std::vector<Data::LevelInfo>*()> levels,
                           std::function<Engine::Transform*()> levelsNode)
{
    _context = std::move(context);
    _levels = std::move(levels);
    _levelsNode = std::move(levelsNode);
}

void LevelController::GameplayStartedEventHandler()
{
    Engine::Transform* node = _levelsNode ? _levelsNode() : nullptr;
    const Engine::SceneObject* view =
        _context.templateByPath ? _context.templateByPath("Prefabs/Gameplay/Levels/TransitionBetweenLevels") : nullptr;
    if (node && view && _context.engine)
        _betweenLevelsObject = &_context.engine->Scenes().Instantiate(*view, &node->GetSceneObject());
}

void LevelController::Update()
{
    // The started test is set only by the Init that binds to the game. After the other Init it is
    // empty, and updates run unconditionally.
    if (_isGameplayStarted && !_isGameplayStarted()) return;
    // A null object means that the fade's end has destroyed it, so the level can be freed. A level
    // that had no template is dropped on the first pass.
    std::erase_if(_leaving, [](const std::unique_ptr<Level>& level) { return level->SelfObject() == nullptr; });
    if (_currentLevel) _currentLevel->Update();
}

void LevelController::ResetAll()
{
    // Killed first, so that a pending transition can't build a new level after the reset.
    _betweenLevelsSequence.Kill();
    if (_currentLevel) _currentLevel->Dispose();
    // The play field goes with its levels and banners; what was fading out or playing has
    // nothing left to move.
    _leaving.clear();
    _bossBanners.clear();
}

void LevelController::LevelJitter(float hesitationLevel, float frequency, float duration)
{
    if (!_currentLevel || !_context.engine) return;
    _currentLevel->StartLevelJitter(hesitationLevel, frequency);
    // A new call replaces the earlier end timer. Two calls of 2 seconds each, one second apart,
    // stop the jitter at second 3; with the old timer left running it would stop at second 2.
    _jitterEnd.Kill();
    _jitterEnd = Helpers::InternalTools::DoActionDelayed(
        GameTweens(*_context.engine),
        [this] {
            if (_currentLevel) _currentLevel->StopLevelJitter();
        },
        duration);
}

void LevelController::SetLevel(int index, float backgroundProgress)
{
    const std::vector<Data::LevelInfo>* levels = _levels ? _levels() : nullptr;
    const Data::LevelInfo* info = nullptr;
    // The index has to be below the number of levels and also match a level's id. The loop runs to
    // the end, so with duplicate ids the last entry wins.
    if (levels && index >= 0 && index < static_cast<int>(levels->size())) {
        for (const auto& level : *levels) {
            if (level.id == index) info = &level;
        }
    }
    Engine::Transform* node = _levelsNode ? _levelsNode() : nullptr;
    if (!info || !node) {
        TestHelper::Log(fmt::format("Tried to set level {} index which is not supporrted", index),
                        LoggingLevelType::Error);
        return;
    }
    if (_currentLevel) {
        // Disposing stops all level music, so it must precede the new level's constructor, which
        // starts the next track.
        _currentLevel->Dispose();
        _leaving.push_back(std::move(_currentLevel));
    }
    _currentLevel = std::make_unique<Level>(_context, *info, *node, backgroundProgress);
    if (_currentLevel->BossBannerView()) _bossBanners.push_back(_currentLevel->BossBannerView());
}

void LevelController::GameEventReceivedEventHandler(const GameEvent& event)
{
    const auto type = event.ServerType();
    if (type == ServerGameplayEventType::LevelChanged) {
        auto data = Networking::ToGameData<Networking::LevelChangedResponseData>(event.data);
        if (!data) return;
        const int levelId = data->levelId;
        // The direct swap also covers the first level, when there is nothing to leave.
        if (!_currentLevel || !_currentLevel->LevelInfo().customBoss || !_context.engine) {
            SetLevel(levelId, 0.0f);
            return;
        }
        // A running transition's pending change is dropped.
        _betweenLevelsSequence.Kill();
        // The old level starts fading at once and the new one is built 5 seconds later. If another
        // change arrives at second 3, the timeline starts over and that later level appears at
        // second 8; the one named first is not built.
        _betweenLevelsSequence = GameTweens(*_context.engine).Sequence();
        _betweenLevelsSequence
            .AppendCallback([this] {
                // The level being left stays current until the next one is built.
                if (_currentLevel) _currentLevel->Dispose();
                if (_context.playSound) _context.playSound("BackgroundSwitch");
                if (Engine::SceneObject* transition = _betweenLevelsObject.Get()) {
                    if (auto* animator = transition->GetComponent<Engine::Animator>()) {
                        const bool mirrored = _context.isMirrorGameplay && _context.isMirrorGameplay();
                        animator->Play(mirrored ? "PlayMirroredTransition" : "PlayTransition", 0.0f);
                    }
                }
            })
            .AppendInterval(TRANSITION_SECONDS)
            .AppendCallback([this, levelId] { SetLevel(levelId, 0.0f); });
        _betweenLevelsSequence.Play();
    } else if (type == ServerGameplayEventType::LevelWillChange) {
        // The payload is only checked for being readable; its contents are not used, and the
        // banner shown is that of the current level.
        if (!Networking::ToGameData<Networking::LevelWillChangeResponseData>(event.data)) return;
        if (_currentLevel) _currentLevel->PlayBossBaner();
    }
}

} // namespace Quastrodel::Tuzmerel::Gameplay
