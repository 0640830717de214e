#pragma once

#include "engine/app/Fwd.h"
#include "engine/core/Event.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Fwd.h"
#include "games/shell/WaitingKeys.h"
#include "games/slots/cascade/CascadeDef.h"
#include "games/slots/cascade/SlotsMachineController.h"
#include "games/slots/common/CounterAnimation.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvolim::Shell {
class PlayerMoney;
class SoundController;
} // namespace Tarvolim::Shell

namespace Tarvolim::Slots {
class AnimationSequence;
}

namespace Tarvolim::Cascade {

// Who the page works with; pointers outlive it.
struct CascadeHudContext {
    Engine::Runtime* engine = nullptr;
    const CascadeHudLayout* layout = nullptr;
    SlotsMachineController* machine = nullptr;
    Shell::PlayerMoney* money = nullptr;
    Shell::SoundController* sounds = nullptr;
    // The game information popup: hidden, shown on its pay table, shown on its autoplay panel.
    std::function<void()> hideInfoPopup;
    std::function<void()> showInfoPopup;
    std::function<void()> showAutoPanel;
    std::function<void()> showBuyBonusPopup;
    // The message popup with a title and a text.
    std::function<void(const std::string& title, const std::string& description)> showMessage;
};

// The cascade game's heads-up display on the front canvas: balance, bet, win and total-win
// labels, the free-spin and multiplier badges, the buy-bonus price; the spin, autoplay,
// stop-autoplay, bet, buy-bonus and settings buttons with the settings menu's lobby, sound,
// shop and info buttons. Follows the machine's events and the player's money and forwards the
// presses to the machine, the popups and the lobby.
class GameInterfacePage final : public ICascadeHud {
public:
    static constexpr float TimeForWinCounter = 1.5f;

    GameInterfacePage();
    ~GameInterfacePage() override;
    GameInterfacePage(const GameInterfacePage&) = delete;
    GameInterfacePage& operator=(const GameInterfacePage&) = delete;

    // Finds the page under the front canvas and binds it; ends hidden. Missing objects are
    // logged and the rest works without them.
    void Init(const CascadeHudContext& context, Engine::Transform& canvas);
    void Show();
    void Hide();
    // The counters advance by the frame time.
    void Update();
    // Game start: balance, bet and total win from the player's data.
    void DataManagerOnDataLoadedUpdate();

    // ICascadeHud
    void SetAllButtonsInteractablity(bool interactable) override;
    void SetGeneralButtonsInteractable(bool interactable) override;
    void StopAutoSpins() override;
    void ShowNoBalance() override;
    void ShowInfo(const std::string& title, const std::string& description) override;
    void SetWinInfo(double money, float duration) override;
    void SetAfterFreeSpinsState() override;
    void StartCountersManually() override;

    void ChangeSpinButtonsState(bool interactable);

    // Set when the win balance changed outside a spin; consumed by the next money change.
    bool NeedTotalWinUpdate = false;
    // Raised with the total bet on every bet change.
    Engine::Event<float> ChangeBetEvent;

private:
    template <class T>
    Engine::Ref<T> Find(Engine::Transform& root, std::string_view path);
    void Bind(const Engine::Ref<Engine::Button>& button, std::function<void()> action);
    // Through the keys that wait for the bet list: those show disabled until it has come.
    void SetInteractable(const Engine::Ref<Engine::Button>& button, bool interactable);
    void Click();
    void OnSpinClickHandler();
    void OnAutoSpinClickHandler();
    void OnStopAutoSpinClickHandler();
    void OnBuyBonusClickHandler();
    void OnShopClickHandler();
    void OnInfoClickHandler();
    void SoundToggle(bool mute);
    void ShowSoundButtons();
    void SetSettingsMenu(bool open);
    void RefreshAutoplayButton();
    void ResetWinAmount();
    void OnSpinRun();
    void OnSpinDone(double earned, float duration);
    void OnBetChange(int totalBet);
    void OnFreeSpinsUpdated(int count);
    void OnEndFreeSpins();
    void OnAutoSpinsUpdated(int count);
    void OnEndAutoSpins();
    void OnMoneyChanged(double money);
    void StartCounters(double from, double to, float duration);
    void SetWinText(double value);
    double TotalWinMoney() const;
    // No bonus round is on and no spin runs: the total win is the books' win balance.
    bool RoundOver() const;
    // Once the round is over, a total win left behind the win balance (balances read after a
    // play whose board was never shown, or a round whose count ran while it was still on)
    // counts up to it, unless a count that ends there is under way.
    void CatchUpTotalWin();

    CascadeHudContext _c;
    Engine::Ref<Engine::SceneObject> _page;
    Engine::Ref<Engine::SceneObject> _noBalance;
    Engine::Ref<Engine::Text> _totalWinText;
    Engine::Ref<Engine::Text> _balanceText;
    Engine::Ref<Engine::Text> _winText;
    Engine::Ref<Engine::Text> _betText;
    Engine::Ref<Engine::Button> _betPlus;
    Engine::Ref<Engine::Button> _betMinus;
    Engine::Ref<Engine::Button> _autoplayButton;
    Engine::Ref<Engine::Button> _spinButton;
    Engine::Ref<Engine::Button> _stopAutoplayButton;
    Engine::Ref<Engine::Text> _autoplayCount;
    Engine::Ref<Engine::SceneObject> _freeSpinsPanel;
    Engine::Ref<Engine::Text> _freeSpinsText;
    Engine::Ref<Engine::SceneObject> _multiplierPanel;
    Engine::Ref<Engine::Text> _multiplierText;
    // The badges' frame animations, where the art has them.
    Engine::Ref<Slots::AnimationSequence> _freeSpinsAnimation;
    Engine::Ref<Slots::AnimationSequence> _multiplierAnimation;
    Engine::Ref<Engine::SceneObject> _settingsMenu;
    Engine::Ref<Engine::Button> _settingsButton;
    Engine::Ref<Engine::Button> _buyBonusButton;
    Engine::Ref<Engine::Text> _buyBonusPrice;
    Engine::Ref<Engine::Button> _idleGeneralButton;
    Engine::Ref<Engine::Button> _lobbyButton;
    Engine::Ref<Engine::Button> _soundButton;
    Engine::Ref<Engine::Button> _soundMutedButton;
    Engine::Ref<Engine::Button> _shopButton;
    Engine::Ref<Engine::Button> _infoButton;

    Slots::CounterAnimation _winCounter;
    Slots::CounterAnimation _totalWinCounter;
    double _prevWinValue = 0.0;
    double _prevTotalWin = 0.0;
    bool _wasBonusSpin = false;
    // The win counter's run goes on into the total win.
    bool _winCountAddsToTotal = false;
    bool _settingActive = false;
    bool _isInited = false;
    Shell::WaitingKeys _betListKeys;
    std::vector<Engine::ScopedConnection> _subscriptions;
};

} // namespace Tarvolim::Cascade
