#pragma once

#include "engine/core/Math.h"
#include "engine/core/StepClock.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "games/fish/play/effects/VFXBase.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/net/Enums.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Quastrodel::Tuzmerel {
class OnBehaviourHandler;
}

namespace Quastrodel::Tuzmerel::Gameplay {

// What the boss multiplier's counter shows: for the seat, its bet and the multiplier, over the
// boss of that kind that was won where it stood.
struct BossMultiplierData {
    Player* player = nullptr;
    std::int64_t bet = 0;
    int multiplier = 0;
    Networking::BossType bossType{};
    Engine::Vector3 bossPosition{};
};

// The heart-shaped counter of a boss multiplier: in the middle of the field it climbs from 100
// times the bet to the multiplier times the bet while it drifts to the seat, stepped by its
// animation's events ("Heart_Show", "Step1", "Heart_Hide").
class BossMultiplierBonusVFX final : public VFXBase {
public:
    static constexpr float STEP_SECONDS = 2.0f;

    BossMultiplierBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent,
                           const BossMultiplierData& data);
    ~BossMultiplierBonusVFX() override;
    void Action() override;
    void Dispose(bool force) override;
    const std::vector<std::int64_t>& Steps() const { return _steps; }
    // A multiplier above 100: six steps, else two; the first is 100 times the bet.
    static std::vector<std::int64_t> InitSteps(std::int64_t bet, int multiplier);

private:
    void OnAnimationsEventHandler(const std::string& name);
    void PlayCurrentTextStep(bool isCount);
    void MultiplerTextStep();
    void SetTrigger(const char* trigger) const;

    Player* _ownerPlaer;
    std::vector<std::int64_t> _steps;
    int _currentStep = 0;
    std::int64_t _oldStepValue = 0;
    Engine::Ref<Engine::SceneObject> _counter;
    Engine::Ref<OnBehaviourHandler> _onBehaviourHandler;
    Engine::EventHandle _eventsHandle;
    std::unique_ptr<Engine::TweenGroup> _tweens;
    Engine::Tween _movementSequece;
    // The steps' counts and pauses on the frame clock, from "Heart_Show" (or "Step1").
    Engine::StepClock _clock;
    bool _disposed = false;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
