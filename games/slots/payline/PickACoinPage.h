#pragma once

#include "engine/anim/Fwd.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Fwd.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Fwd.h"
#include "games/slots/common/PickBonus.h"
#include "games/slots/payline/BonusGameHost.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvolim::Slots {

class AnimationSequence;

// What a coin of the pick-a-coin page hides (the prize's `kind`). Its own namespace: the prize
// wheels' reward kinds share the name.
namespace PickACoin {
enum class BonusGameRewardType { FREE_SPINS = 0, SUPER_ROUND = 1 };
} // namespace PickACoin

// The pick-a-coin prizes: 5, 10, 15, 50 and 100 free spins (the first two at 5x, the rest at
// 2x) and a super round of one spin whose multiplier is drawn at every deal: 500 and 400 at
// 1 % each, 300 at 5 %, 200 at 13 %, 100 at 80 %. Dealt shuffled, one pick wins.
PickBonus::Setup PickACoinPrizes();

// The page's times, in seconds from the tap.
struct PickACoinTimings {
    // Every coin shows its prize and the machine learns the pick.
    static constexpr float REVEAL = 1.0f;
    // From the reveal to the super round's spin.
    static constexpr float SUPER_ROUND_START = 1.5f;
    // From the reveal: the coins fade out, the prize screen fades in, the round starts.
    static constexpr float COINS_FADE_DELAY = 1.5f;
    static constexpr float COINS_FADE = 1.5f;
    static constexpr float RESULT_HOLD = 3.0f;
};

// The pick-a-coin bonus page "BonusGame" under the front canvas: six face-down coins, one tap,
// then every prize shown and the picked one handed back as free spins that replace the round
// (revealed 1 s after the tap; done 2.5 s after it for a super round, 7 s for free spins).
// The art it expects: "Image_ChoseACoin"; "Panel_Items" whose children are the coins (a
// button, "Image_Coin" with its frame animation and "Panel_Info" with "Image_Multipler2x",
// "Image_Multipler5x", "Image_FreeSpins", "Image_SuperRound" and "Text_Count"); the prize
// screen "Panel_WinInfo" with "Image_WinInfo/Text_Count" and its two badges. What is missing
// is logged and left out.
class PickACoinPage final : public IBonusPage {
public:
    static constexpr const char* PAGE = "BonusGame";
    static constexpr const char* SOUND = "BonusGamePopupBackground";

    PickACoinPage();
    ~PickACoinPage() override;

    void Open(const BonusPageContext& context) override;
    void Close() override;

    // Taps coin `index` (in child order of "Panel_Items"), as its button does; false when it
    // cannot be picked now.
    bool PickCoin(int index);

private:
    friend struct PaylineTestAccess;

    struct Coin {
        Engine::Ref<Engine::SceneObject> object;
        Engine::Ref<Engine::RectTransform> rect;
        Engine::Ref<Engine::Button> button;
        Engine::Ref<Engine::Image> multiplier2x, multiplier5x, freeSpins, superRound;
        Engine::Ref<Engine::Text> count;
        Engine::Ref<AnimationSequence> animation;
        Engine::Ref<Engine::CanvasGroup> info;
        Engine::ScopedConnection click;
    };

    void FindArt(Engine::SceneObject& page);
    void Deal();
    void ShowPrize(Coin& coin, const PickPrize& prize);
    void Reveal(const PickPrize& prize);
    void ShowResultScreen(const PickPrize& prize);
    void Finish(const PickPrize& prize);
    void FadeTo(const Engine::Ref<Engine::CanvasGroup>& group, float alpha, float seconds);
    static BonusResult ResultOf(const PickPrize& prize);

    BonusPageContext _context;
    PickBonus _pick;
    std::unique_ptr<Engine::TweenGroup> _tweens;
    Engine::Ref<Engine::SceneObject> _page;
    Engine::Ref<Engine::Animator> _animator;
    Engine::Ref<Engine::Image> _chooseCoinImage;
    Engine::Ref<Engine::CanvasGroup> _itemsGroup;
    std::vector<std::unique_ptr<Coin>> _coins;
    std::vector<Engine::Vector2> _startPositions;
    Engine::Ref<Engine::SceneObject> _resultScreen;
    Engine::Ref<Engine::CanvasGroup> _resultGroup;
    Engine::Ref<Engine::Text> _resultCount;
    Engine::Ref<Engine::Image> _result2x, _result5x;
    Engine::ScopedConnection _animationEvent;
};

} // namespace Tarvolim::Slots
