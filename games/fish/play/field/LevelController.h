#pragma once

#include "engine/app/Fwd.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tween.h"
#include "games/fish/shell/app/Interfaces.h"
#include "games/fish/shell/net/GameEvent.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace Quastrodel::Tuzmerel::Helpers {
class AlphaColorControl;
}

namespace Quastrodel::Tuzmerel::Gameplay {

class IAnimationBackground;
class IBossBanner;

namespace Data {
struct LevelInfo;
}

// What a level reaches of the running game.
struct LevelContext {
    Engine::Runtime* engine = nullptr;
    std::function<const Engine::SceneObject*(std::string_view)> templateByPath;
    std::function<bool()> isMirrorGameplay;
    std::function<void(std::string_view)> playSound;
    std::function<void(std::string_view)> stopSound;
};

// One level: its background object faded in and out, its music and its boss banner.
class Level {
public:
    // Builds the level invisible under `parent` and fades it in; the music switches at once.
    Level(const LevelContext& context, const Data::LevelInfo& info, Engine::Transform& parent,
          float backgroundProgress);
    virtual ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    virtual void Update();
    // Fades the level out and destroys it.
    virtual void Dispose();

    const Data::LevelInfo& LevelInfo() const { return *_levelInfo; }
    Engine::SceneObject* SelfObject() const { return _selfObject.Get(); }
    // The banner's timeline, which plays on to its end after the level has gone; null without a
    // banner.
    const std::shared_ptr<IBossBanner>& BossBannerView() const { return _bossBannerView; }
    // The level instance's node (the effects shake it), or null without its template.
    Engine::Transform* Transform() const;
    // What moves behind the fish; always set.
    IAnimationBackground& AnimationBackground() const { return *_animationBackground; }
    void StopAllBackgroundsMusic();
    void SetMusicByLevelId();
    // The banner announcing a level change, with its sounds.
    void PlayBossBaner();
    // The level's node moves, every `frequency` seconds anew, towards its place plus a random
    // offset of up to `hesitationLevel` in x and y; until StopLevelJitter puts it back.
    void StartLevelJitter(float hesitationLevel, float frequency);
    void StopLevelJitter();

private:
    const LevelContext& _context;
    const Data::LevelInfo* _levelInfo;
    float _backgroundProgress;
    Engine::Ref<Engine::SceneObject> _selfObject;
    Engine::Ref<Engine::SceneObject> _bossBanner;
    std::unique_ptr<IAnimationBackground> _animationBackground;
    std::shared_ptr<IBossBanner> _bossBannerView;
    std::unique_ptr<Helpers::AlphaColorControl> _alphaColor;
    Engine::Tween _hesitationSequence;
    Engine::Tween _hesitationMove;
    Engine::Vector3 _hesitationOrigin;
    // Expires with the level, for fade ends that may outlive it.
    std::shared_ptr<int> _life = std::make_shared<int>(0);
    bool _disposed = false;
};

// The sea behind the fish: the server names the level; a level with its own boss is left
// through a 5 s transition, any other is replaced at once.
class LevelController final : public IController {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.Gameplay.LevelController";
    static constexpr float TRANSITION_SECONDS = 5.0f;

    void Init() override;
    // Binds to the given surroundings: the levels of the gameplay data and the "[Levels]" node.
    void Init(LevelContext context, std::function<const std::vector<Data::LevelInfo>*()> levels,
              std::function<Engine::Transform*()> levelsNode);
    void Update() override;
    void Dispose() override {}
    void ResetAll() override;

    // Replaces the current level by the level with that id; an id the data does not hold is
    // logged and changes nothing.
    void SetLevel(int index, float backgroundProgress);
    Level* CurrentLevel() const { return _currentLevel.get(); }
    // The current level jitters (see Level::StartLevelJitter) for `duration` seconds.
    void LevelJitter(float hesitationLevel, float frequency, float duration);
    Engine::SceneObject* TransitionObject() const { return _betweenLevelsObject.Get(); }

    void GameEventReceivedEventHandler(const GameEvent& event);
    void GameplayStartedEventHandler();

private:
    LevelContext _context;
    std::function<const std::vector<Data::LevelInfo>*()> _levels;
    std::function<Engine::Transform*()> _levelsNode;
    std::function<bool()> _isGameplayStarted;
    Engine::Ref<Engine::SceneObject> _betweenLevelsObject;
    Engine::Tween _betweenLevelsSequence;
    Engine::Tween _jitterEnd;
    std::unique_ptr<Level> _currentLevel;
    // Levels fading out, freed once their objects are gone.
    std::vector<std::unique_ptr<Level>> _leaving;
    // Every level's banner stays on the play field with the level gone, and a banner announcing
    // a change is still playing when the next level comes: their timelines are kept until the
    // play field goes.
    std::vector<std::shared_ptr<IBossBanner>> _bossBanners;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
