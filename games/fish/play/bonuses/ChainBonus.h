#pragma once

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tween.h"
#include "games/fish/play/bonuses/Bonus.h"
#include "games/fish/play/effects/ChainBonusVFX.h"

#include <memory>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {

// The chain: shown on its fish from the start; each of the server's link messages strikes one
// more fish with a beam from the fish before (from the seat for the first); 3 s after the last
// link every link explodes, the struck fish go and the bonus ends, once.
class ChainBonus final : public Bonus {
public:
    static constexpr float EXPLOSION_DELAY = 3.0f;
    using ChainData = Gameplay::ChainData;

    using Bonus::Bonus;
    ~ChainBonus() override { ChainBonus::Dispose(); }
    void SetOwner(IObjectBase* owner) override;
    void Dispose() override;
    void Action(Player* player) override;
    void ActionEnd() override;
    void GameEventReceivedEventHandler(Engine::Socket* socket, const GameEvent& gameEvent) override;
    std::size_t Links() const { return _previousVFXBase.size(); }

private:
    struct Struck {
        IObjectBase* fish = nullptr;
        std::weak_ptr<int> life;
        IObjectBase* Live() const;
    };
    void Explode();

    Engine::Ref<Engine::SceneObject> _iObjectBonusViewObject;
    std::vector<Struck> _previousTarget;
    // Each link's effect, null once it has ended.
    std::vector<ChainBonusVFX*> _previousVFXBase;
    bool _ended = false;
    Engine::Tween _explosion;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
