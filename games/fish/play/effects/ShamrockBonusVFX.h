#pragma once

#include "games/fish/play/effects/RopeBonusVFX.h"

#include <functional>
#include <memory>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {

// The shamrock rope bonus's view: the rope parts it shares with the buffalo's, the money pot
// thrown to the seat, the rainbows and the circle rainbow with its flowers.
class ShamrockBonusVFX final : public RopeBonusVFX {
public:
    static constexpr const char* RAINBOW = "Prefabs/Gameplay/VFX/RainbowVFX";

    // The money bag: its pivot moves, its pot sprite is what the rope follows.
    class MoneyPot {
    public:
        explicit MoneyPot(Engine::SceneObject* object);
        void SetActive(bool active);
        void SetPosition(Engine::Vector3 position);
        // Half a second later the pot flies to `position` in 2 s; then `callback`.
        void MoveTo(VFXController& controller, Engine::Vector3 position, std::function<void()> callback);
        Engine::Transform* PotMod() const;
        void Kill() { _move.Kill(); }

    private:
        Engine::Ref<Engine::SceneObject> _selfObject, _pot, _potMod;
        Engine::Tween _move;
    };

    ShamrockBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent);
    ~ShamrockBonusVFX() override;

    void RefreshSmashCounter(int value) override;
    void SetWinObject(bool state, bool bigWin, Player* player) override;
    // Shows or hides the madness panel; `callback` when its animation ends.
    void SetShamrockMadness(bool enabled, std::function<void()> callback);
    // The rope follows the pot from below the boss to `target`; `callback` on arrival.
    void ThrowPot(Engine::Vector3 start, Engine::Vector3 target, std::function<void()> callback);
    void PlayRainbow(Engine::Vector3 position);
    void ActivationCircleRainbow();
    void SpawnFlower();

private:
    MoneyPot _moneyPot;
    std::vector<Engine::ScopedConnection> _connections;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
