#pragma once

#include "games/fish/play/effects/BossBonusVFX.h"

#include <string>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {

// The mermaid's show: an emblem grows out of the boss, moves to the middle of the field and
// plays one dance-and-heart-burst pass per hit, each shaking the screen, with the pass shown on
// its counter; the view's named animation events step it and its "Hide" ends it.
class MermaidBonusVFX final : public BossBonusVFXBase {
public:
    static constexpr float START_DELAY = 1.5f;
    static constexpr float NEXT_PASS_DELAY = 3.0f;
    static constexpr float HIDE_DELAY = 4.0f;
    static constexpr float _speedMoveAway = 3.5f;

    // `hitCount` below one plays one pass.
    MermaidBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent, Player* player,
                    int hitCount, Engine::Vector3 targetPosition);

    void Update() override;
    void Dispose(bool force) override;
    void Action() override;
    int CurrentHitCount() const { return _currentHitCount; }

private:
    void StartPass();
    void NamedEvent(const std::string& name);
    void SpawnBigHearts();

    Player* _player;
    int _hitCount;
    int _currentHitCount = 1;
    Engine::Vector3 _defaultScale{1.0f, 1.0f, 1.0f};
    bool _isMoveAwayFromScreen = false;
    bool _isUpdateCounterText = false;
    Engine::Tween _movementSequece;
    std::vector<Engine::Ref<Engine::SceneObject>> _bigHeartItems;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
