#pragma once

#include "games/fish/play/effects/BossBonusVFX.h"
#include "games/fish/shell/net/NetworkVector2.h"

#include <memory>
#include <vector>

namespace Quastrodel::Tuzmerel::Helpers {
class AlphaColorControl;
}

namespace Quastrodel::Tuzmerel::Gameplay {

// The phoenix's show: after the boss's death show a core rises from it and explodes, a storm
// of small phoenixes crosses the field while the hit counter climbs to the server's count,
// and the big phoenix ends it. Stepped by the animation events of the view and "PhoenixExplo".
class PhoenixBonusVFX final : public BossBonusVFXBase {
public:
    static constexpr const char* BIG_PHOENIX = "Prefabs/Gameplay/Bonuses/Phoenix/PhenixBig";
    static constexpr const char* SMALL_EXPLOSION = "Prefabs/Gameplay/Bonuses/Phoenix/PhoenixSmallExplo";
    static constexpr float COUNT_STEP = 0.06f;

    PhoenixBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent, IObjectBase& boss);
    ~PhoenixBonusVFX() override;

    void Update() override;
    void Dispose(bool force) override;
    // The server's running hit count.
    void SetCurrentNumberOfHits(int number) { _currentNumberOfHits = number; }
    int NumberOfHits() const { return _numberOfHits; }
    void CreateExplosions(const std::vector<Networking::NetworkVector2>& positions);
    void LastExplosion();

private:
    void Rise();
    void Explosion();
    void StormStart();
    void CountStep(bool pulse);
    void LaunchPhoenix();
    void FinalPulse();
    void FadeOut();
    Engine::Transform* ViewParent() const;

    const Data::VFXInfo* _smallPhoenix = nullptr;
    Engine::Vector3 _sizeCentr{1.0f, 1.0f, 1.0f};
    int _numberOfHits = 0;
    int _currentNumberOfHits = 0;
    bool _isAddHits = true;
    bool _isHits = false;
    float _speedScaleHit = 30.0f;
    float _factorScaleHit = 1.1f;
    bool _isCreatePhoenixes = false;
    float _timerCreation = 0.0f;
    float _timerShake = 0.0f;
    bool _isLastExplosion = false;
    std::size_t _riseSubscription = 0;
    std::vector<std::size_t> _stormSubscriptions;
    Engine::Tween _sequenceMove, _sequenceHits, _sequencePhoenixBig;
    Engine::Ref<Engine::SceneObject> _phoenixBig;
    std::unique_ptr<Tuzmerel::Helpers::AlphaColorControl> _alphaColorHits;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
