#pragma once

#include "engine/app/Fwd.h"
#include "engine/core/Event.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Fwd.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Fwd.h"
#include "games/shell/Fwd.h"
#include "games/slots/common/WinPopups.h"
#include "games/slots/payline/PaylineDef.h"
#include "games/slots/payline/ProtocolModels.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvolim::Slots {

class GameInterfacePage;
class SlotsMachineController;

// A popup of the slot game on its front canvas. Init finds its object, binds it and hides it.
class IPopup {
public:
    virtual ~IPopup() = default;
    virtual void Init(Engine::Transform& canvas) = 0;
    virtual void Update() {}
    virtual void Dispose() {}
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // The popup's object name under the front canvas.
    virtual const std::string& Name() const = 0;
};

// Asks the backend for the pay table: the success callback gets the answer's JSON text, the
// failure callback an error text. A local player's request sends nothing and calls neither.
using PayTableRequest =
    std::function<void(std::function<void(const std::string& json)> onSuccess, std::function<void(const std::string& error)> onFail)>;

// What the popups work with. Pointers are not owned and must outlive the popups.
struct PopupContext {
    Engine::Runtime* engine = nullptr;
    SlotsMachineController* machine = nullptr;
    GameInterfacePage* hud = nullptr;
    Shell::SoundController* sounds = nullptr;
    PayTableRequest requestPayTable;
};

// Base of the popups: finds its object by name under the canvas; Hide deactivates it.
class PopupBase : public IPopup {
public:
    explicit PopupBase(std::string name) : _name(std::move(name)) {}
    const std::string& Name() const override { return _name; }
    void Init(Engine::Transform& canvas) override;
    void Show() override;
    void Hide() override;

protected:
    // Finds the popup's object under the canvas (logged when missing).
    void Locate(Engine::Transform& canvas);
    // Full-screen request, activated, drawn over the rest of the canvas.
    void Open();
    // The child at `path` (its component T), logged when missing.
    template <class T>
    Engine::Ref<T> Find(std::string_view path) const;

    std::string _name;
    Engine::Ref<Engine::SceneObject> _object;
};

// A popup this game only hides: its object stays hidden.
class HiddenPopup final : public PopupBase {
public:
    using PopupBase::PopupBase;
};

// The bet panel: bet level, total bet in entries and in cash, plus and minus.
class BetPopup final : public PopupBase {
public:
    explicit BetPopup(const PopupContext& context) : PopupBase("BetPopup"), _c(context) {}
    void Init(Engine::Transform& canvas) override;
    void Show() override { Open(); }
    void OnBetChange(int totalBet);

private:
    PopupContext _c;
    Engine::Ref<Engine::Text> _levelText;
    Engine::Ref<Engine::Text> _coinsText;
    Engine::Ref<Engine::Text> _cashText;
    std::vector<Engine::ScopedConnection> _subscriptions;
};

// One symbol's payout labels in the pay table, by symbol count.
// `value` in the shortest general form that reads back as it: a whole value without a decimal
// point ("60"), any other with the decimals it needs after `decimalSeparator` ("37,5").
std::string FractionText(double value, char decimalSeparator);

class UIGameInfoStatsItem {
public:
    explicit UIGameInfoStatsItem(Engine::SceneObject& container);
    // `fractions`: each label shows its product as FractionText does; else in whole entries.
    void UpdateInfo(const std::vector<GameInfoStatsRewardItem>* rewards, double multiplier, bool fractions = false);

private:
    Engine::Ref<Engine::SceneObject> _container;
    std::string _containerName;
    std::map<int, Engine::Ref<Engine::Text>> _labels;
};

// The pay table's labels and the model they are filled from (asked for once until held).
class GameInfoStats {
public:
    GameInfoStats(SlotsMachineController& machine, PayTableRequest request);
    void AddItem(int id, Engine::SceneObject& container);
    void GetDataFromServer();
    void UpdateStats();

private:
    void OnSuccess(const std::string& json);
    void OnFail(const std::string& error);

    SlotsMachineController* _machine;
    PayTableRequest _request;
    std::optional<GameInfoStatsModel> _currentInfo;
    bool _updateStats = false;
    std::map<int, std::unique_ptr<UIGameInfoStatsItem>> _items;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The pay table: pages turned as a ring, an indicator toggle per page.
class GameInfoPopup final : public PopupBase {
public:
    explicit GameInfoPopup(const PopupContext& context) : PopupBase("GameInfoPopup"), _c(context) {}
    void Init(Engine::Transform& canvas) override;
    void Show() override;
    void Hide() override;
    void SetInfo(int index);

private:
    void BuildPayTable();

    PopupContext _c;
    std::vector<Engine::Ref<Engine::SceneObject>> _infoViews;
    std::vector<Engine::Ref<Engine::Toggle>> _pageToggles;
    int _currentIndex = 0;
    std::unique_ptr<GameInfoStats> _gameInfoStats;
    std::vector<Engine::ScopedConnection> _subscriptions;
};

// The free-spin series total: scales in, hands the total to the HUD's counters, scales out
// and gives play back (the next paid spin starts by itself when autospin was on before).
class WinnerPopup final : public PopupBase {
public:
    static constexpr float ScaleTime = 0.5f;
    static constexpr float ShowTime = 3.0f;

    explicit WinnerPopup(const PopupContext& context);
    ~WinnerPopup() override;
    void Init(Engine::Transform& canvas) override;
    void Show() override;
    void Hide() override;

private:
    void Finish();

    PopupContext _c;
    Engine::Ref<Engine::Text> _amountText;
    Engine::Ref<Engine::SceneObject> _container;
    Engine::Tween _countSequence;
    // The popup's own tweens: they end with it.
    std::unique_ptr<Engine::TweenGroup> _tweens;
};

// The free-spin series total of a game whose art closes it: on screen for 5 s, then the
// animator's trigger "Hide", whose animation event "Hide" gives play back with autospin off and
// "Background" looping again (see TieredWinPopup for art that never raises the event).
class AnimatedWinnerPopup final : public PopupBase {
public:
    static constexpr float ShowTime = 5.0f;

    explicit AnimatedWinnerPopup(const PopupContext& context);
    ~AnimatedWinnerPopup() override;
    void Init(Engine::Transform& canvas) override;
    void Update() override;
    // Nothing while it is shown already.
    void Show() override;
    void Hide() override;

private:
    void EndAnimation();

    PopupContext _c;
    TieredWinPopup _closing;
    std::unique_ptr<Engine::TweenGroup> _tweens;
};

// A bonus game's prize: its free spins and multiplier ("5X"), scaled in and, after a while on
// screen, out again.
class BonusWinPopup final : public PopupBase {
public:
    static constexpr float ScaleTime = 0.5f;
    static constexpr float ShowTime = 4.0f;

    explicit BonusWinPopup(const PopupContext& context);
    ~BonusWinPopup() override;
    void Init(Engine::Transform& canvas) override;
    void Show() override;
    void Show(int freeSpins, int multiplier);
    void Hide() override;

private:
    PopupContext _c;
    Engine::Ref<Engine::Text> _freespinsText;
    Engine::Ref<Engine::Text> _multiplierText;
    Engine::Ref<Engine::SceneObject> _container;
    std::unique_ptr<Engine::TweenGroup> _tweens;
};

// A big-win popup of the game's own for one tier; closing it tells the machine.
class TierWinPopup final : public IPopup {
public:
    TierWinPopup(const PopupContext& context, TieredWinPopup::Setup setup);
    void Init(Engine::Transform& canvas) override { _popup.Init(canvas); }
    void Update() override;
    void Show() override { _popup.Show(); }
    void Show(int amount) { _popup.Show(amount); }
    void Hide() override { _popup.Hide(); }
    const std::string& Name() const override { return _popup.GetSetup().name; }
    WinPopupType Type() const { return _popup.GetSetup().type; }

private:
    PopupContext _c;
    TieredWinPopup _popup;
};

// The framework's popups with behaviour of their own: "BetPopup", "GameInfoPopup", "WinnerPopup".
std::vector<PopupFactory> PaylinePopupFactories();
// "WinnerPopup" closed by its art's animation (AnimatedWinnerPopup).
PopupFactory AnimatedWinnerPopupFactory();
// "BonusWinPopup", for the games whose bonus game shows its prize.
PopupFactory BonusWinPopupFactory();
// The tier popups "KindPopup" to "UltraWin500Popup", or those of `setups` (a game's own times
// and sounds).
std::vector<PopupFactory> TierWinPopupFactories(const std::vector<TieredWinPopup::Setup>& setups = DefaultWinPopups());
// Shows the tier popup of `type` among `popups` with the amount.
void ShowTierWinPopup(const std::vector<std::unique_ptr<IPopup>>& popups, WinPopupType type, int amount);

// Deactivates the children of `canvas` with these names; a name without a child is logged.
void DeactivateViews(Engine::Transform& canvas, const std::vector<std::string>& names);

// The popups of a roster by their exact names, each made by the factory registered for its
// name; a name without a factory is a HiddenPopup.
std::vector<std::unique_ptr<IPopup>> MakePopups(const std::vector<std::string>& roster,
                                                const std::vector<PopupFactory>& factories, const PopupContext& context);

} // namespace Tarvolim::Slots
