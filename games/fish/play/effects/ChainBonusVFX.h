#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "games/fish/play/effects/VFXBase.h"

#include <functional>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {

class IObjectBase;

// What one chain link is given: the fish it strikes, where its beam starts (the fish of the
// previous link, or the seat's banner point) and its number.
struct ChainData {
    IObjectBase* SelfBase = nullptr;
    Engine::Transform* Taraget = nullptr;
    int Namber = 0;
};

// One link of a chain: a lightning beam from the previous link to the struck fish, whose plate
// counts the link once the beam has reached it; the fish is then pulled towards the link before.
// It ends (with a coin explosion) when disposed, or by itself when one of its ends is gone.
class ChainBonusVFX final : public VFXBase {
public:
    static constexpr const char* COIN_EXPLOSION = "Prefabs/Gameplay/Bonuses/Phoenix/BossCoinExplo";
    static constexpr float PULL_SPEED = 200.0f;

    // The lightning between two transforms, stretched over time until it reaches its end.
    class Beam {
    public:
        Beam(VFXController& controller, Engine::SceneObject& beam, Engine::Transform* fastening);
        // Raised once, when the beam first reaches its full length.
        Engine::Event<> CaughtFish;
        void Follow(Engine::Transform* target, float indent);
        void Update();
        Engine::Vector2 GetPosBeam() const;
        void Dispos();
        bool IsLightningCaught() const { return _isLightningCaught; }
        Engine::SceneObject* Object() const { return _selfObject.Get(); }

    private:
        VFXController& _vfxController;
        Engine::Ref<Engine::SceneObject> _selfObject;
        Engine::Ref<Engine::SceneObject> _lineObject;
        Engine::Ref<Engine::SceneObject> _fastening;
        Engine::Ref<Engine::SceneObject> _target;
        float _indentFastening = 0.0f;
        float _indentTarget = 0.0f;
        bool _isLightningCaught = false;
    };

    ChainBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent,
                  const ChainData& data);
    ~ChainBonusVFX() override;
    void Update() override;
    void Dispose(bool force) override;
    void PlateNumberOff();
    const Beam* GetBeam() const { return _beam.get(); }

private:
    // Whether the beam's start and the link's parts are still there.
    bool PresenceCheck() const;

    Engine::Ref<Engine::SceneObject> _target;
    int _hitNamber = 0;
    Engine::Ref<Engine::SceneObject> _circle, _containerText, _lightingPoint;
    std::unique_ptr<Beam> _beam;
    Engine::EventHandle _caughtHandle;
    Engine::Vector2 _sizeCrcle{1.0f, 1.0f};
    float _indent = 0.0f;
    bool _isActive = true;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
