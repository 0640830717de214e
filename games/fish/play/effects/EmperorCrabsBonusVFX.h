#pragma once

#include "games/fish/play/effects/BossBonusVFX.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace Quastrodel::Tuzmerel::Gameplay {

// The emperor crabs' show: the boss's emblem gathers in the middle of the field with the
// multiplier, two giant crabs attack it in turn (the last attack by both), and the multiplier
// dances and flies to the seat. The crabs' named animation events step it.
class EmperorCrabsBonusVFX final : public BossBonusVFXBase {
public:
    static constexpr float START_DELAY = 1.5f;
    static constexpr float WALK_SECONDS = 4.0f;

    // One giant crab: its attack scale and its named animation events, passed on with its index.
    class CrabEffectItem {
    public:
        CrabEffectItem(Engine::SceneObject* object, int index);
        void Attack() const { Trigger("Attack"); }
        void Hide() const { Trigger("Hide"); }
        void Show() const { Trigger("Show"); }
        std::function<void(int, const std::string&)> OnAnimationEvent;

    private:
        void Trigger(const char* name) const;
        void NamedEvent(const std::string& name);

        Engine::Ref<Engine::SceneObject> _selfObject;
        int _index;
        Engine::Vector3 _defaultScale{1.0f, 1.0f, 1.0f};
        Engine::ScopedConnection _connection;
    };

    // `hitCount` below one makes one attack.
    EmperorCrabsBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent,
                         Player* player, int hitCount, Engine::Vector3 bossPosition);

    void Update() override;
    void Dispose(bool force) override;
    void Action() override;
    void SetMultiplier(double multiplier);
    int CurrentHitValue() const { return _currentHitValue; }

private:
    void Gathering();
    void CrabsArrive();
    void AttackEffect();
    void CrabEvent(int index, const std::string& name);
    void PlayHitSound();
    void ShowText() const;
    void EveryCrab(void (CrabEffectItem::*action)() const) const;

    Player* _ownerPlayer;
    int _hitCount;
    int _currentHitCount;
    int _currentHitValue = 1;
    int _currentCrabIndex = 0;
    Engine::Tween _movementSequece, _sequenceMove;
    std::array<std::optional<CrabEffectItem>, 2> _crabEffectItems;
    std::optional<RhombicDemonstration> _demonstrationText;
    bool _demonstationIsOn = false;
    bool _textLeaving = false;
    Engine::ScopedConnection _gatheringConnection;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
