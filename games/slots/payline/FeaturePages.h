#pragma once

#include "engine/anim/Fwd.h"
#include "engine/core/Event.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Fwd.h"
#include "engine/ui/Fwd.h"
#include "games/slots/common/PickBonus.h"
#include "games/slots/common/PrizeWheel.h"
#include "games/slots/payline/BonusGameHost.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvolim::Slots {

// A prize wheel page over the playing field: its objects (paths under the page, the page under
// the front canvas; an empty sparks, highlight or avatar path: the art has none), the wheel
// itself and its sounds.
struct PrizeWheelPageSetup {
    std::string page = "BonusGame";
    std::string wheel = "Panel_Weel/Image_BG/Image_Weel";
    std::string sparks = "Panel_Weel/Image_BG/Image_Sparks";
    std::string winHighlight = "Image_WheelWinAnimation";
    std::string avatar = "Avatar";
    std::string startButton = "Button_TouchToSpin";
    // Views under the front canvas hidden while the page shows (the machine object is too).
    std::vector<std::string> hiddenViews{"GameInterfacePage"};
    PrizeWheelParams wheelParams;
    // The round's values before the first turn.
    WheelPrize start{0, 1, 1};
    // Seconds from the opening to the sparks.
    float sparksDelay = 1.0f;
    // The page's counters (paths under the page; empty: the page has none). The opening
    // writes them with the multiplier as it will play (0 shows as 1), each result with the
    // round's values, and the start press too when `countersOnPress`.
    struct Counters {
        std::string multiplier;
        std::string freeSpins;
        std::string spinsLeft;
    } counters;
    bool countersOnPress = false;
    // The last result shows the game's bonus-win popup with the prize as it will play.
    bool showsBonusWinPopup = false;
    // The loop the hand-over starts in place of the page's music.
    std::string handOverMusic = "FreeSpinBG";
};

// The wheel on its page: opened by the feature, started by the player's touch, turned on the
// wheel's clock, and done with the prize once the wheel has handed it over.
class PrizeWheelPage final : public IBonusPage {
public:
    explicit PrizeWheelPage(PrizeWheelPageSetup setup);
    ~PrizeWheelPage() override;

    void Open(const BonusPageContext& context) override;
    void Update(float deltaTime) override;
    void FixedUpdate(float step) override;
    void Close() override;

    // The start button.
    void SpinButtonOnClickHandler();
    const PrizeWheel* Wheel() const { return _wheel.get(); }

private:
    void Step(float deltaTime);
    // The wheel's view at the wheel's angle.
    void ShowAngle();
    void ShowField(bool shown);
    void HandOver(const WheelPrize& prize);
    void WriteCounters(const WheelPrize& prize, bool opening);

    PrizeWheelPageSetup _setup;
    BonusPageContext _context;
    std::unique_ptr<PrizeWheel> _wheel;
    std::unique_ptr<Engine::TweenGroup> _tweens;
    Engine::Ref<Engine::SceneObject> _page;
    Engine::Ref<Engine::SceneObject> _wheelObject;
    Engine::Ref<Engine::SceneObject> _winHighlight;
    Engine::Ref<Engine::Button> _startButton;
    Engine::Ref<Engine::Text> _multiplierText;
    Engine::Ref<Engine::Text> _freeSpinsText;
    Engine::Ref<Engine::Text> _spinsLeftText;
    std::vector<Engine::Ref<Engine::SceneObject>> _hidden;
    std::vector<Engine::ScopedConnection> _subscriptions;
};

// A page of fixed offers, one button each: the player's pick is the prize.
struct FreeSpinChoiceSetup {
    std::string page = "FreeSpinsPopup";
    struct Offer {
        std::string button;
        int freeSpins = 0;
        int multiplier = 1;
    };
    std::vector<Offer> offers;
};

class FreeSpinChoicePage final : public IBonusPage {
public:
    explicit FreeSpinChoicePage(FreeSpinChoiceSetup setup);
    ~FreeSpinChoicePage() override;

    void Open(const BonusPageContext& context) override;
    void Close() override;
    // The offer's button.
    void SetButtonValue(int index);

private:
    FreeSpinChoiceSetup _setup;
    BonusPageContext _context;
    PickBonus _pick;
    Engine::Ref<Engine::SceneObject> _page;
    std::vector<Engine::ScopedConnection> _subscriptions;
};

} // namespace Tarvolim::Slots
