#pragma once

#include "games/fish/play/effects/BossBonusVFX.h"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {

// The thunder dragon's show: after the boss's death show its medal comes to the middle of the
// field, one wave of small dragons crosses it per hit while the server's multiplier is shown
// on the medal, fireworks close it for 4 s and the multiplier flies to the seat.
class ThunderDragonBonusVFX final : public BossBonusVFXBase {
public:
    static constexpr const char* FIREWORKS = "Prefabs/Gameplay/Bonuses/ThunderDragon/Fireworks";
    static constexpr float FINALE_SECONDS = 4.0f;
    static constexpr float LAST_WAVE_DELAY = 0.5f;
    static constexpr float DRAGON_SECONDS = 5.1f;

    ThunderDragonBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent,
                          IObjectBase& boss, Player* player);
    ~ThunderDragonBonusVFX() override;

    void SetHits(int hitCount, float hitInterval)
    {
        _hitCount = hitCount;
        _hitInterval = hitInterval;
    }
    void Update() override;
    void Dispose(bool force) override;
    // Shakes the screen and shows the multiplier on the medal with its sound.
    void RecordOfMultiplier(int number);
    // The rotations of a wave's dragons, by pattern (past the last pattern, the last).
    static std::vector<float> WaveRotations(int pattern);
    static std::vector<float> LastWaveRotations();

private:
    void MoveMedal();
    void PulseMedal();
    void Finale();
    void SpawnDragons(const std::vector<float>& rotations);
    void CreatingInPos(Engine::Vector2 position);
    void ShowMultiplier();
    Engine::Transform* ViewParent() const;

    Player* _player;
    const Data::VFXInfo* _smallDragon = nullptr;
    std::optional<RhombicDemonstration> _demonstrationText;
    Engine::Vector3 _sizeCentr{1.0f, 1.0f, 1.0f};
    bool _isDemonstrationWin = false;
    bool _isSpawnDragons = false;
    bool _isMultiplier = false;
    int _numberOfMultiplier = 0;
    int _hitCount = 0;
    int _hitCurrent = 0;
    float _hitInterval = 0.0f;
    float _hitTimerInterval = 1.0f;
    float _timerExplo = 0.0f;
    std::size_t _medalSubscription = 0;
    Engine::Tween _sequenceMove, _sequenceMultiplier;
    // The fireworks made, and those idle for the next burst (oldest first).
    std::vector<Engine::Ref<Engine::SceneObject>> _fireworks;
    std::deque<Engine::Ref<Engine::SceneObject>> _pullObject;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
