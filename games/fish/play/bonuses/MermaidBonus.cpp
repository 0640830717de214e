/*
 * Starts the mermaid's show from a single server message. The handler stores the hit count and the
 * start point in fields, because Action receives just the player and reads the rest from them.
 */
#include "games/fish/play/bonuses/MermaidBonus.h"

#include "games/fish/play/effects/BonusVFXInfo.h"
#include "games/fish/play/effects/MermaidBonusVFX.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/objects/IObjectBase.h"
#include "games/fish/shell/net/GameEvent.h"

namespace Quastrodel::Tuzmerel::Gameplay {

void MermaidBonus::GameEventReceivedEventHandler(Engine::Socket*, const GameEvent& gameEvent)
{
    if (gameEvent.ServerType() != Networking::ServerGameplayEventType::MermaidBonus) return;
    auto data = Networking::ToGameData<Networking::MermaidBonusResponseData>(gameEvent.data);
    if (!data || data->id != Id || IsActive) return;
    // The same payload is read a second time for its win; if that fails, the banner counts to 0.
    auto win = Networking::ToGameData<Networking::WonAmountResponseData>(gameEvent.data);
    Player* player = PlayerById(data->playerId);
    _hitCount = data->hitCount;
    _targetPosition = {};
    // The cast also gives null for a missing owner. Without a boss that has bones the show starts
    // at the origin.
    if (auto* boss = dynamic_cast<IObjectBaseSpine*>(Owner()); boss && boss->IsBoss() && !boss->GetBones().empty()) {
        const Engine::Vector3 heart = boss->BoneWorldPosition(HEART_BONE);
        // Depth is dropped so the show starts on the z = 0 plane.
        _targetPosition = {heart.x, heart.y, 0.0f};
    }
    Action(player);
    ActiveScoreSettings(win ? win->totalWin : 0.0, data->hitCount);
}

void MermaidBonus::Action(Player* player)
{
    Bonus::Action(player);
    if (_vfxController)
        _vfxController->PlayBonusVFX<MermaidBonusVFX>(EndOnce(), BonusVFXInfo(_vfxController, Type), player, _hitCount,
                                                      _targetPosition);
}

} // namespace Quastrodel::Tuzmerel::Gameplay
