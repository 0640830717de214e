#pragma once

#include "engine/app/Fwd.h"
#include "engine/core/Event.h"
#include "engine/render/Fwd.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Fwd.h"
#include "games/shell/Fwd.h"
#include "games/shell/WaitingKeys.h"
#include "games/slots/common/CounterAnimation.h"
#include "games/slots/payline/SlotsMachineHooks.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvolim::Slots {

class SlotsMachineController;

// Who the page works with. Pointers are not owned; they must outlive the page.
struct GameInterfaceContext {
    Engine::Runtime* engine = nullptr;
    SlotsMachineController* machine = nullptr;
    Shell::PlayerMoney* money = nullptr;
    Shell::SoundController* sounds = nullptr;
    // Opened by the settings menu's shop and info buttons.
    std::function<void()> showBetPopup;
    std::function<void()> showGameInfoPopup;
    // Opens the free-spin total popup when the machine asks for it.
    std::function<void()> showWinnerPopup;
    // Opens the bonus-win popup with a bonus game's free spins and multiplier.
    std::function<void(int, int)> showBonusWinPopup;
    // The game's own big-win popup of a tier, with its amount.
    std::function<void(Ondrith::Common::WinPopupType, int)> showWinPopup;
};

// The slot game's heads-up display on the front canvas: balance, total bet, win, total win
// and free-spin counter; spin, stop, autospin, bet, buy and lobby buttons and the settings
// menu. Follows the machine's events and the player's money; the machine and the popups
// switch its buttons through ISlotMachineHud.
class GameInterfacePage final : public ISlotMachineHud {
public:
    static constexpr int PageSortingOrder = 50;

    GameInterfacePage();
    ~GameInterfacePage() override;
    GameInterfacePage(const GameInterfacePage&) = delete;
    GameInterfacePage& operator=(const GameInterfacePage&) = delete;

    // Finds "GameInterfacePage" under the front canvas, binds it and hides it. Missing
    // children are logged; the rest of the page works without them.
    void Init(const GameInterfaceContext& context, Engine::Transform& canvas);
    void Show();
    void Hide();
    // The counters advance by the frame time.
    void Update();
    void Dispose() {}
    // Game start: balance, total bet and total win from the player's data.
    void DataManagerOnDataLoadedUpdate();
    // The total win as the player's money holds it now, shown at once without counting (the
    // balances asked for again after a bet whose answer was lost).
    void ShowTotalWin();

    // ---- ISlotMachineHud.
    void ResetWinAmount() override;
    void SetGeneralButtonsInteractablity(bool b) override;
    void SetSpinButtonsInteractability(bool spin, bool stop) override;
    void SetAllButtonsInteractablity(bool b) override;
    void StopAutospins() override;
    void SetAutospinInteractability() override;
    void SetAutospinInteractability(bool state) override;
    void ChangeSpinButtonsState(bool isSpin) override;
    void StartCountersManually() override;
    void AfterSpinDecided() override;
    void SetAfterFreeSpinsState() override;
    void ShowWinnerPopup() override;
    void ShowBonusWinPopup(int freeSpins, int multiplier) override;
    void ShowWinPopup(Ondrith::Common::WinPopupType type, int amount) override;

    void SetInteractabilityForChangingBet(bool b);
    void UpdateChangeBetAndLinesButtonsState(bool b);
    // Page input on or off; while off the page's canvas draws in its own order.
    void SetInteractability(bool b);
    void SetWinInfo(double value);

    // Set when the win balance changed outside a spin; consumed by the next money change.
    bool NeedTotalWinUpdate = false;

    // ---- Handlers (public for the machine's and the popups' wiring).
    void SetFreeSpinsState(int count);
    void SlotsMachineControllerOnBetChange(int totalBet);
    void SlotsMachineControllerOnLineChange(int lines);
    void SlotsMachineControllerOnSpinDone(double earned);
    void OnSpinRunEventHandler();
    void LocalPlayerOnMoneyOwnChanged(double money, double totalWin);
    void OnGameInfoPopupShownHandler(bool shown);
    void SetSettingsMenuState(bool open);

    void OnSpinClickHandler();
    // True (logged) while the machine has no bet list: SPIN and autospin then do nothing.
    bool WithoutBetList() const;
    void OnStopSpinOnClickHandler();
    void OnAutoSpinClickHandler();
    void OnBuyButtonClickHandler();
    // The autospin press of a game whose autospin button clicks (HudLayout::autospinClicks).
    void OnClickingAutoSpinPressed();
    void OnCloseGameHandler();
    void SoundRightMenuHandler(bool mute);

private:
    template <class T>
    Engine::Ref<T> Find(Engine::SceneObject& root, std::string_view path);
    void Bind(const Engine::Ref<Engine::Button>& button, std::function<void()> action);
    void UpdateBalanceText(double value);
    void SetNoBalance(bool shown);
    void StartCountersAnimation(double from, double to);
    // No re-spin, free spin, bonus flag or total popup is pending: the round is over and the
    // total win is the books' win balance.
    bool RoundOver() const;
    // Once the round is over, a total win left behind the win balance (the round's count ran
    // while it was still on, or its last spin won nothing) counts up to it, unless a count
    // that ends there is under way.
    void CatchUpTotalWin();
    // The counters' sound, if the game has one.
    void CountingSound(bool on);
    // The object at `path` under the page; none for an empty path.
    Engine::Ref<Engine::SceneObject> FindPanel(Engine::SceneObject& page, const std::string& path);
    static Engine::Ref<Engine::SceneObject> ParentOf(const Engine::Ref<Engine::Text>& text);
    void SetAutospinSprite();
    void ShowSoundButtons();
    static void SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active);
    template <class T>
    static void SetActive(const Engine::Ref<T>& component, bool active);
    // Through the keys that wait for the bet list: those show disabled until it has come.
    void SetInteractable(const Engine::Ref<Engine::Button>& button, bool b);
    static void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value);
    bool BonusFeatureOn() const;
    // A free-spin round is on as far as the HUD goes (the feature's answer).
    bool InFreeSpinRound() const;
    double TotalWinMoney() const;

    GameInterfaceContext _c;
    Engine::Ref<Engine::SceneObject> _page;
    Engine::Ref<Engine::Text> _freeSpinsText;
    Engine::Ref<Engine::SceneObject> _freeSpinsPanel;
    Engine::Ref<Engine::Text> _multiplierText;
    Engine::Ref<Engine::SceneObject> _multiplierPanel;
    Engine::Ref<Engine::SceneObject> _titlePanel;
    Engine::Ref<Engine::SceneObject> _freeGamesPanel;
    Engine::Ref<Engine::Text> _freeGamesTotalText;
    Engine::Ref<Engine::Text> _noBalanceText;
    Engine::Ref<Engine::Text> _totalWinText;
    Engine::Ref<Engine::Text> _balanceText;
    Engine::Ref<Engine::Text> _totalBetText;
    Engine::Ref<Engine::Text> _linesText;
    Engine::Ref<Engine::Text> _winText;
    Engine::Ref<Engine::SceneObject> _rightPanel;
    Engine::Ref<Engine::Button> _increaseBetButton;
    Engine::Ref<Engine::Button> _decreaseBetButton;
    Engine::Ref<Engine::Button> _autospinButton;
    Engine::Ref<Engine::Button> _buyButton;
    Engine::Ref<Engine::Button> _startSpinButton;
    Engine::Ref<Engine::Button> _stopSpinButton;
    Engine::Ref<Engine::Button> _backToLobbyButton;
    Engine::Ref<Engine::SceneObject> _winInfoPanel;
    Engine::Ref<Engine::SceneObject> _settingsMenu;
    Engine::Ref<Engine::Button> _settingsButton;
    Engine::Ref<Engine::Button> _closeSettingsButton;
    Engine::Ref<Engine::Button> _soundButton;
    Engine::Ref<Engine::Button> _soundMutedButton;
    Engine::Ref<Engine::Button> _shopButton;
    Engine::Ref<Engine::Button> _infoButton;

    double _prevWinValue = 0.0;
    double _prevTotalWin = 0.0;
    bool _wasBonusSpin = false;
    // The win counter's run goes on into the total win.
    bool _winCountAddsToTotal = false;
    CounterAnimation _winCounter;
    CounterAnimation _totalWinCounter;
    Engine::SpritePtr _initialAutospinSprite;
    Engine::SpritePtr _autospinInProgressSprite;
    Engine::Ref<Engine::CanvasGroup> _pageGroup;
    Engine::Ref<Engine::Canvas> _pageCanvas;
    bool _isInited = false;
    // SPIN, autospin and bet +/- stake or change a bet from the bet list.
    Shell::WaitingKeys _betListKeys;
    std::vector<Engine::ScopedConnection> _subscriptions;
};

} // namespace Tarvolim::Slots
