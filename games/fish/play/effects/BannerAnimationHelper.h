#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "games/fish/shell/net/Enums.h"

#include <functional>
#include <memory>
#include <string_view>

namespace Quastrodel::Tuzmerel::Helpers {
class SpriteRendererBasedText;
}

namespace Quastrodel::Tuzmerel::Gameplay {

namespace Data {
struct BonusInfo;
}
class Player;
class VFXController;

// Places a fresh bonus banner for its seat's row and starts its animation, once; its timers
// and tweens, which hold it, do the rest.
class BannerAnimationHelper : public std::enable_shared_from_this<BannerAnimationHelper> {
public:
    static constexpr float BOUNCE_DELAY = 2.0f;
    static constexpr float POWER_UP_BOUNCE_DELAY = 3.5f;

    static std::shared_ptr<BannerAnimationHelper> Create(VFXController& vfx, Engine::SceneObject* bannerObject,
                                                         Networking::BonusType bonusType, Player* player,
                                                         const Data::BonusInfo* info, bool isMultiplierBonus,
                                                         Engine::Vector3 ownerPosition, bool haveActiveScorePanel);
    BannerAnimationHelper(VFXController& vfx, Engine::SceneObject* bannerObject, Networking::BonusType bonusType,
                          Player* player, const Data::BonusInfo* info, bool isMultiplierBonus,
                          Engine::Vector3 ownerPosition, bool haveActiveScorePanel);

    void PlayScaleBounceAnimation(std::function<void()> action);

private:
    void Start(const Data::BonusInfo* info);
    void Place(float simpleY, float powerUpY);
    void ShowScoreContainerAtWinPivot();
    // The banner's own animator switches to `state` (a banner without one has nothing to play).
    void PlayAnimatorState(std::string_view state);
    void Bounce(float delay, std::function<void()> action);

    VFXController& _vfx;
    Engine::Ref<Engine::SceneObject> _bannerObject;
    Engine::Ref<Engine::SceneObject> _containerObject;
    Engine::Ref<Engine::SceneObject> _scoreContainerObject;
    Networking::BonusType _bonusType;
    Player* _player;
    float _scale = 100.0f;
    bool _isMultiplierBonus;
    Engine::Vector3 _ownerPosition;
    bool _isBottomPlayer;
    float _timePlayAnimations = BOUNCE_DELAY;
};

// The running score on a banner: a value, a count, or a count in equal pieces. A small value:
// steps already scheduled hold a copy and do nothing once the number is gone.
class ActiveScorePanel {
public:
    ActiveScorePanel(VFXController& vfx, Tuzmerel::Helpers::SpriteRendererBasedText* text, double startValue);

    void UpdateActiveScore(double totalWin, double startFrom, float duration, bool isCounterAnimatio);
    void UpdateBonusWinValue(double totalWin, double startFrom, float duration, bool isCounterAnimatio);
    // Counts `totalWin` (in money) as entries in `hitCount` steps of 1 s, `delayForRecursion`
    // apart, the first after `delay`; the last ends on the total. Fewer than 2 hits count the
    // whole remainder in one step.
    void RecursionForPieceOfScore(double totalWin, int hitCount, double pieceOfTotalWin, bool firstExplosion,
                                  double currentWinAmount, float delay, float delayForRecursion);
    Tuzmerel::Helpers::SpriteRendererBasedText* Text() const;

private:
    VFXController* _vfx;
    Engine::Ref<Engine::SceneObject> _textObject;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
