/*
 * Connects the heads-up display of a slot game to its machine: clicks become machine calls, and
 * machine and balance events become texts, visible panels and button states. Init finds the
 * widgets by layout path, binds the buttons and subscribes to the events, and must succeed before
 * Update does anything. Win and total are counted up by two counters that StartCounters chains,
 * with _prevWinValue and _prevTotalWin as the last settled amounts. NeedTotalWinUpdate marks a win
 * count that must carry on into the total, and CatchUpTotalWin makes up for balances that arrive
 * outside such a count.
 */
#include "games/slots/cascade/GameInterfacePage.h"

#include "bridge/GameHolderTool.h"
#include "bridge/Money.h"
#include "engine/json/Number.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/FindChild.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "games/shell/PlayerMoney.h"
#include "games/shell/SoundController.h"
#include "games/slots/cascade/CascadePopups.h"
#include "games/slots/cascade/SoundType.h"
#include "games/slots/common/AnimationSequence.h"
#include "games/slots/common/MoneyDisplay.h"

#include <fmt/format.h>

#include <cmath>
#include <type_traits>

namespace Tarvolim::Cascade {

using Ondrith::Common::DataType;
using Ondrith::Common::EventType;
using Ondrith::Common::GameHolderTool;
using Ondrith::Common::Payload;
using Ondrith::Common::PlainMoneyText;

namespace {

constexpr const char* BONUS_GAME_NO_INTERRUPT = "It is bonus game, cannot interrupt!";
// Frames per second of the free-spin and multiplier badges.
constexpr float BADGE_FRAME_RATE = 13.0f;

std::string TotalWinText(double value) { return Ondrith::Common::TwoDecimalMoneyText(value); }

// This helper and the two below accept an empty reference, so a widget absent from a layout needs
// no test at the call sites.
void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value)
{
    if (Engine::Text* target = text.Get()) target->text = value;
}

void SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active)
{
    if (Engine::SceneObject* o = object.Get()) o->SetActive(active);
}

// For a component, the object it sits on is switched, not the component itself.
template <class T>
void SetActive(const Engine::Ref<T>& component, bool active)
{
    if (T* c = component.Get()) c->GetSceneObject().SetActive(active);
}

} // namespace

// Button states go through _betListKeys rather than straight to the button, so a key still waiting
// for the bet list is not enabled early by the game's rules.
void GameInterfacePage::SetInteractable(const Engine::Ref<Engine::Button>& button, bool interactable)
{
    _betListKeys.Set(button, interactable);
}

GameInterfacePage::GameInterfacePage() = default;
GameInterfacePage::~GameInterfacePage() = default;

// An empty path means the layout has no such widget and gives an empty reference silently. A path
// that is set but finds no object, or no component of type T, is logged and also gives an empty
// reference.
template <class T>
Engine::Ref<T> GameInterfacePage::Find(Engine::Transform& root, std::string_view path)
{
    Engine::Transform* found = path.empty() ? nullptr : root.Find(path);
    T* result = nullptr;
    // A SceneObject is not a component, so it is taken from the transform directly instead of
    // through GetComponent.
    if constexpr (std::is_same_v<T, Engine::SceneObject>) {
        result = found ? &found->GetSceneObject() : nullptr;
    } else {
        result = found ? found->GetSceneObject().template GetComponent<T>() : nullptr;
    }
    if (!result && !path.empty()) {
        Engine::Log::Error("GameInterfacePage: '{}/{}' is missing from the game template", root.GetSceneObject().Name(),
                           path);
    }
    return Engine::Ref<T>(result);
}

void GameInterfacePage::Bind(const Engine::Ref<Engine::Button>& button, std::function<void()> action)
{
    Engine::Button* target = button.Get();
    if (!target) return;
    // The connection is kept in _subscriptions together with the machine and money ones. The
    // action runs before the click sound.
    _subscriptions.push_back(target->onClick.Connect([this, action = std::move(action)] {
        action();
        Click();
    }));
}

void GameInterfacePage::Click()
{
    if (_c.layout->clickSounds && _c.sounds) _c.sounds->PlaySound(SoundType::Click);
}

// The context's layout, machine and engine are used without a test and must be set; sounds, money
// and the popup callbacks may be missing.
void GameInterfacePage::Init(const CascadeHudContext& context, Engine::Transform& canvas)
{
    _c = context;
    const CascadeHudLayout& l = *_c.layout;
    Engine::Transform* pageTransform = canvas.Find(l.page);
    if (!pageTransform) {
        Engine::Log::Error("GameInterfacePage: '{}' is missing under the front canvas", l.page);
        // Leaving here keeps _isInited false, so Update, DataManagerOnDataLoadedUpdate and
        // CatchUpTotalWin do nothing.
        return;
    }
    if (pageTransform->Parent() != &canvas) pageTransform->SetParent(&canvas, false);
    Engine::Transform& page = *pageTransform;
    _page = Engine::Ref<Engine::SceneObject>(&page.GetSceneObject());
    _noBalance = Find<Engine::SceneObject>(page, l.noBalance);
    _totalWinText = Find<Engine::Text>(page, l.totalWin);
    _balanceText = Find<Engine::Text>(page, l.balance);
    _winText = Find<Engine::Text>(page, l.win);
    _betText = Find<Engine::Text>(page, l.bet);
    _betPlus = Find<Engine::Button>(page, l.betPlus);
    _betMinus = Find<Engine::Button>(page, l.betMinus);
    _autoplayButton = Find<Engine::Button>(page, l.autoplay);
    _spinButton = Find<Engine::Button>(page, l.spin);
    _stopAutoplayButton = Find<Engine::Button>(page, l.stopAutoplay);
    // The count's path is relative to the stop button, so it can be looked up only when that
    // button exists. The two panels below work the same way.
    if (Engine::Button* stop = _stopAutoplayButton.Get()) {
        _autoplayCount = Find<Engine::Text>(stop->GetSceneObject().GetTransform(), l.autoplayCount);
    }
    _freeSpinsPanel = Find<Engine::SceneObject>(page, l.freeSpinsPanel);
    if (Engine::SceneObject* panel = _freeSpinsPanel.Get()) {
        _freeSpinsText = Find<Engine::Text>(panel->GetTransform(), l.freeSpinsText);
        _freeSpinsAnimation = Engine::Ref(Engine::FindChild<Slots::AnimationSequence>(*panel, "FreeSpinsAnimation"));
    }
    _multiplierPanel = Find<Engine::SceneObject>(page, l.multiplierPanel);
    if (Engine::SceneObject* panel = _multiplierPanel.Get()) {
        _multiplierText = Find<Engine::Text>(panel->GetTransform(), l.multiplierText);
        _multiplierAnimation = Engine::Ref(Engine::FindChild<Slots::AnimationSequence>(*panel, "MultiplierAnimation"));
    }
    _settingsMenu = Find<Engine::SceneObject>(page, l.settingsMenu);
    _settingsButton = Find<Engine::Button>(page, l.settings);
    _buyBonusButton = Find<Engine::Button>(page, l.buyBonus);
    _buyBonusPrice = Find<Engine::Text>(page, l.buyBonusPrice);
    _idleGeneralButton = Find<Engine::Button>(page, l.idleGeneralButton);
    // Without a menu these references stay empty, and Bind passes over each of them.
    if (Engine::SceneObject* menu = _settingsMenu.Get()) {
        Engine::Transform& m = menu->GetTransform();
        _lobbyButton = Find<Engine::Button>(m, "Button_Home");
        _soundButton = Find<Engine::Button>(m, "Button_Sound");
        _soundMutedButton = Find<Engine::Button>(m, "Button_SoundMuted");
        _shopButton = Find<Engine::Button>(m, "Button_Shop");
        _infoButton = Find<Engine::Button>(m, "Button_Info");
    }
    SetActive(_noBalance, false);

    SlotsMachineController& machine = *_c.machine;
    // Spin, autoplay, bet +/- and the bought bonus (priced from the list) stake or change a bet
    // from the bet list: disabled until it has come, should the page show before; the bet reads
    // nothing till then.
    _betListKeys.Begin({&_spinButton, &_autoplayButton, &_betPlus, &_betMinus, &_buyBonusButton}, {&_betText},
                       !machine.Bets().empty());
    Bind(_spinButton, [this] { OnSpinClickHandler(); });
    Bind(_autoplayButton, [this] { OnAutoSpinClickHandler(); });
    Bind(_stopAutoplayButton, [this] { OnStopAutoSpinClickHandler(); });
    // The machine is captured by reference, so it must outlive these connections.
    Bind(_betPlus, [&machine] { machine.OnAddBetButtonOnClickHandler(); });
    Bind(_betMinus, [&machine] { machine.OnDecreaseBetButtonOnClickHandler(); });
    Bind(_settingsButton, [this] { SetSettingsMenu(!_settingActive); });
    Bind(_buyBonusButton, [this] { OnBuyBonusClickHandler(); });
    // The empty action still gives the button its click sound.
    Bind(_idleGeneralButton, [] {});
    Bind(_lobbyButton, [] { GameHolderTool::ThrowGameActionEvent(EventType::LoadLobby, Payload{}); });
    // Both sound keys flip the state as it is at the moment of the click, so it does not matter
    // which of them is showing.
    Bind(_soundButton, [this] { SoundToggle(!(_c.sounds && _c.sounds->IsMute())); });
    Bind(_soundMutedButton, [this] { SoundToggle(!(_c.sounds && _c.sounds->IsMute())); });
    Bind(_shopButton, [this] { OnShopClickHandler(); });
    if (Engine::Button* info = _infoButton.Get()) {
        // The info sound plays before the click.
        _subscriptions.push_back(info->onClick.Connect([this] {
            OnInfoClickHandler();
            if (_c.sounds) _c.sounds->PlaySound(SoundType::ShowInfoPopup);
            Click();
        }));
    }

    _subscriptions.push_back(machine.OnSpinRunEvent.Connect([this] { OnSpinRun(); }));
    _subscriptions.push_back(machine.OnSpinDone.Connect([this](double e, float d) { OnSpinDone(e, d); }));
    _subscriptions.push_back(machine.OnBetChange.Connect([this](int bet) { OnBetChange(bet); }));
    _subscriptions.push_back(machine.OnFreeSpinsUpdated.Connect([this](int n) { OnFreeSpinsUpdated(n); }));
    _subscriptions.push_back(machine.OnEndFreeSpins.Connect([this] { OnEndFreeSpins(); }));
    _subscriptions.push_back(machine.OnAutoSpinsUpdated.Connect([this](int n) { OnAutoSpinsUpdated(n); }));
    _subscriptions.push_back(machine.OnEndAutoSpins.Connect([this] { OnEndAutoSpins(); }));
    _subscriptions.push_back(machine.FeatureBuyValueChangeHandler.Connect(
        [this](float price) { SetText(_buyBonusPrice, BonusPriceText(price)); }));
    if (_c.money) {
        _subscriptions.push_back(_c.money->OnMoneyOwnChanged.Connect([this](double m, double) {
            // Read before OnMoneyChanged, which clears the flag once it has started the count.
            const bool counted = NeedTotalWinUpdate;
            OnMoneyChanged(m);
            // Balances read outside a spin's count (asked again after a play whose answer came
            // too late for its spin) may book a win the board never showed.
            if (!counted) CatchUpTotalWin();
        }));
    }

    SetActive(_stopAutoplayButton, false);
    // Passes through _betListKeys, so the spin key still waits if the bet list has not come.
    ChangeSpinButtonsState(true);
    SetActive(_freeSpinsPanel, false);
    SetActive(_multiplierPanel, false);
    SetSettingsMenu(false);
    // Set after the widgets, bindings and start states are in place. The page then stays hidden
    // until Show.
    _isInited = true;
    Hide();
}

void GameInterfacePage::Show()
{
    SetActive(_page, true);
    ShowSoundButtons();
}
void GameInterfacePage::Hide() { SetActive(_page, false); }

// Drives both counters by frame time; without these calls a started count would not advance.
void GameInterfacePage::Update()
{
    if (!_isInited) return;
    const float dt = _c.engine->GetTime().DeltaTime();
    _winCounter.Update(dt);
    _totalWinCounter.Update(dt);
}

void GameInterfacePage::DataManagerOnDataLoadedUpdate()
{
    if (!_isInited) return;
    // May start a count if NeedTotalWinUpdate is set, so it comes before the total is stopped and
    // written below.
    OnMoneyChanged(_c.money ? _c.money->Money() : 0.0);
    // The bet list can still be empty here; OnBetChange tests it before releasing the waiting
    // keys.
    OnBetChange(_c.machine->TotalBet());
    // Freshly loaded data sets the total at once. A count still running would overwrite the text
    // with older amounts.
    _totalWinCounter.Stop();
    _prevTotalWin = TotalWinMoney();
    SetText(_totalWinText, TotalWinText(_prevTotalWin));
}

// ---- Buttons.

void GameInterfacePage::SetGeneralButtonsInteractable(bool interactable)
{
    SetInteractable(_betMinus, interactable);
    SetInteractable(_betPlus, interactable);
    SetInteractable(_buyBonusButton, interactable);
    SetInteractable(_settingsButton, interactable);
    SetInteractable(_idleGeneralButton, interactable);
}

void GameInterfacePage::SetAllButtonsInteractablity(bool interactable)
{
    SetGeneralButtonsInteractable(interactable);
    ChangeSpinButtonsState(interactable);
}

void GameInterfacePage::ChangeSpinButtonsState(bool interactable) { SetInteractable(_spinButton, interactable); }

void GameInterfacePage::SetAfterFreeSpinsState()
{
    SetActive(_spinButton, true);
    SetAllButtonsInteractablity(true);
}

// Autoplay is switched off first because RefreshAutoplayButton reads that state. If a spin is
// still running, the bet, bonus and settings keys are left as they are.
void GameInterfacePage::StopAutoSpins()
{
    _c.machine->SetAutoSpinOff();
    if (!_c.machine->IsSpinning()) SetGeneralButtonsInteractable(true);
    ChangeSpinButtonsState(true);
    RefreshAutoplayButton();
}

// The state is derived from the machine rather than passed in, so this has to be called after a
// change to autoplay or spinning.
void GameInterfacePage::RefreshAutoplayButton()
{
    SetInteractable(_autoplayButton, !_c.machine->AutoSpin() && !_c.machine->IsSpinning());
}

void GameInterfacePage::SetSettingsMenu(bool open)
{
    _settingActive = open;
    SetActive(_settingsMenu, open);
}

void GameInterfacePage::OnSpinClickHandler()
{
    // A click before the machine has ended its spin is ignored.
    if (!_c.machine->EndedSpinning()) return;
    // Cleared before the run because ResetWinAmount keeps the old win on display while this is
    // set. A spin started by hand begins from zero even right after a bonus.
    _wasBonusSpin = false;
    // With 0 earned this starts no win count, but it takes the current win and total as settled
    // amounts before the new spin.
    OnSpinDone(0.0, TimeForWinCounter);
    const bool ok = _c.machine->Run(true);
    if (_c.hideInfoPopup) _c.hideInfoPopup();
    SetActive(_noBalance, !ok);
    SetSettingsMenu(false);
    // A refused spin gives the keys back, since no spin follows to do it.
    if (!ok) SetAllButtonsInteractablity(true);
}

void GameInterfacePage::OnAutoSpinClickHandler()
{
    // During a bonus game the click is only logged, and no panel opens.
    if (_c.machine->ServerIsBonusGame()) {
        Engine::Log::Info("{}", BONUS_GAME_NO_INTERRUPT);
        return;
    }
    if (_c.hideInfoPopup) _c.hideInfoPopup();
    if (_c.showAutoPanel) _c.showAutoPanel();
    SetSettingsMenu(false);
    RefreshAutoplayButton();
}

void GameInterfacePage::OnStopAutoSpinClickHandler()
{
    _c.machine->StopAutoSpins();
    // Layouts that hide the spin key during autoplay need it shown again.
    SetActive(_spinButton, true);
    SetSettingsMenu(false);
}

void GameInterfacePage::OnBuyBonusClickHandler()
{
    SetText(_winText, "0");
    // Free spins still to come keep their accumulated win; only the shown text goes to 0.
    if (_c.machine->FreeSpinsLeft() < 1) _c.machine->ResetAccumulatedMoney();
    if (_c.showBuyBonusPopup) _c.showBuyBonusPopup();
    if (_c.hideInfoPopup) _c.hideInfoPopup();
    SetSettingsMenu(false);
}

void GameInterfacePage::OnShopClickHandler()
{
    Engine::Log::Info("Buy button click");
    // The shop stays closed during a bonus game. Otherwise autoplay is switched off before the
    // purchases popup is asked for.
    if (_c.machine->ServerIsBonusGame()) return;
    _c.machine->SetAutoSpinOff();
    SetSettingsMenu(false);
    GameHolderTool::SetDataByType(DataType::PurchasesPopup, std::nullopt);
}

void GameInterfacePage::OnInfoClickHandler()
{
    SetSettingsMenu(false);
    if (_c.hideInfoPopup) _c.hideInfoPopup();
    if (_c.showInfoPopup) _c.showInfoPopup();
}

void GameInterfacePage::SoundToggle(bool mute)
{
    if (!_c.sounds) return;
    _c.sounds->SetIsMute(mute);
    // The payload says whether sound is on, hence the opposite of `mute`.
    GameHolderTool::SetDataByType(DataType::Sound, Payload{!mute});
    _c.sounds->UpdateSoundStatus();
    // Comes after SetIsMute because it reads the mute state back to choose the key.
    ShowSoundButtons();
}

void GameInterfacePage::ShowSoundButtons()
{
    // One of the two shows: the sound key while the game plays sound, the muted key while not.
    const bool muted = _c.sounds && _c.sounds->IsMute();
    SetActive(_soundButton, !muted);
    SetActive(_soundMutedButton, muted);
}

// ---- Notices.

void GameInterfacePage::ShowNoBalance() { SetActive(_noBalance, true); }

void GameInterfacePage::ShowInfo(const std::string& title, const std::string& description)
{
    if (_c.showMessage) _c.showMessage(title, description);
}

// ---- The machine's events.

void GameInterfacePage::ResetWinAmount()
{
    // A bonus or free-spin round keeps adding to one win, so nothing is cleared during it.
    // _wasBonusSpin still describes the previous spin here, which leaves a bonus's win standing
    // for the next automatic spin.
    if (_wasBonusSpin || _c.machine->ServerIsBonusGame() || _c.machine->FreeSpin()) return;
    SetText(_winText, "0");
    if (_c.machine->FreeSpinsLeft() < 1) _c.machine->ResetAccumulatedMoney();
}

void GameInterfacePage::OnSpinRun()
{
    // Must run before the next line, because it needs the flag of the spin before this one.
    ResetWinAmount();
    _wasBonusSpin = _c.machine->ServerIsBonusGame();
    SetSettingsMenu(false);
    ChangeSpinButtonsState(false);
    RefreshAutoplayButton();
}

// Settles a finished spin. With a previous win of 50 and 80 accumulated, a win count is started
// with both amounts and 80 becomes the new previous win. StartCounters may still replace the
// starting amount with 0.
void GameInterfacePage::OnSpinDone(double earned, float duration)
{
    const double accumulated = _c.machine->AccumulatedMoney();
    // While the lobby's five-of-a-kind popup is open the counters wait for it.
    const bool fiveOfAKind = _c.machine->IsFiveOfAKindOpen();
    if (earned != 0.0 && !fiveOfAKind) {
        StartCounters(_prevWinValue, accumulated, duration);
    } else if (!_c.machine->IsWinnerPopupShown()) {
        ChangeSpinButtonsState(true);
    }
    // While the popup is open the previous amounts stay untouched, so StartCountersManually can
    // later count from them. They are replaced only after StartCounters, which reads
    // _prevTotalWin.
    if (!fiveOfAKind) {
        _prevWinValue = accumulated;
        _prevTotalWin = TotalWinMoney();
    }
    // This call comes last and decides the spin key, whatever StartCounters or the branch above
    // set: it is locked only when a bonus game is starting.
    ChangeSpinButtonsState(!_c.machine->StartingBonusGame());
    RefreshAutoplayButton();
    // A spin that counts nothing into the total (the board shown won nothing) ends here.
    CatchUpTotalWin();
}

void GameInterfacePage::OnBetChange(int totalBet)
{
    ChangeBetEvent.Raise(static_cast<float>(totalBet));
    _betListKeys.SetText(_betText, fmt::format("{}", totalBet));
    // Raised once the machine has a bet from its list: the keys that waited for it take the
    // state the game's rules gave them meanwhile.
    if (!_c.machine->Bets().empty()) _betListKeys.Ready();
}

void GameInterfacePage::OnFreeSpinsUpdated(int count)
{
    SetText(_freeSpinsText, fmt::format("{}", count));
    // A count of 0 still shows the panel, because free spins are over only below zero, as
    // RoundOver also has it.
    SetActive(_freeSpinsPanel, count >= 0);
    SetText(_multiplierText, fmt::format("{}", _c.machine->Multiplier()));
    SetActive(_multiplierPanel, true);
    // A badge the template lacks is an empty reference and is passed over.
    for (auto* badge : {&_freeSpinsAnimation, &_multiplierAnimation}) {
        if (Slots::AnimationSequence* animation = badge->Get()) animation->Play(BADGE_FRAME_RATE, true);
    }
    RefreshAutoplayButton();
}

void GameInterfacePage::OnEndFreeSpins()
{
    SetActive(_stopAutoplayButton, false);
    for (auto* badge : {&_freeSpinsAnimation, &_multiplierAnimation}) {
        if (Slots::AnimationSequence* animation = badge->Get()) animation->Stop();
    }
    SetActive(_multiplierPanel, false);
    SetActive(_freeSpinsPanel, false);
    ChangeSpinButtonsState(true);
    RefreshAutoplayButton();
}

void GameInterfacePage::OnAutoSpinsUpdated(int count)
{
    // With 3 spins left the stop key shows. At 0 it goes, and layouts that hid the spin key show
    // it again.
    SetActive(_stopAutoplayButton, count > 0);
    if (_c.layout->hidesSpinDuringAutoplay) SetActive(_spinButton, count == 0);
    SetText(_autoplayCount, fmt::format("{}", count));
}

void GameInterfacePage::OnEndAutoSpins()
{
    ChangeSpinButtonsState(true);
    SetActive(_spinButton, true);
    SetActive(_stopAutoplayButton, false);
    SetAllButtonsInteractablity(true);
    // Autoplay is not among the keys set above, so it is refreshed separately from the machine's
    // state.
    RefreshAutoplayButton();
}

void GameInterfacePage::OnMoneyChanged(double money)
{
    SetText(_balanceText, PlainMoneyText(money));
    const bool noBalance = !_c.machine->HasPlayerEnoughMoneyToBet();
    SetActive(_noBalance, noBalance);
    // A player who cannot cover the bet sees the notice, and an open game information popup is
    // asked to close.
    if (noBalance) GameHolderTool::SetDataByType(DataType::CloseGameInfoPopup, std::nullopt);
    if (NeedTotalWinUpdate) {
        // StartCounters reads NeedTotalWinUpdate to decide whether the win goes on into the total,
        // so the flag is cleared only afterwards.
        StartCounters(_prevWinValue, _c.machine->AccumulatedMoney(), TimeForWinCounter);
        NeedTotalWinUpdate = false;
    }
}

// Counts to a given win and forces it into the total, even during free spins. The flag is raised
// for this one call and then put back, so a count still waiting for a balance is not lost.
void GameInterfacePage::SetWinInfo(double money, float duration)
{
    const bool need = NeedTotalWinUpdate;
    NeedTotalWinUpdate = true;
    StartCounters(_prevWinValue, money, duration);
    NeedTotalWinUpdate = need;
    _prevWinValue = money;
    _prevTotalWin = TotalWinMoney();
}

// Starts the count that OnSpinDone holds back while the five-of-a-kind popup is open. The previous
// amounts were left alone then, so they still mark where it begins.
void GameInterfacePage::StartCountersManually()
{
    const double accumulated = _c.machine->AccumulatedMoney();
    Engine::Log::Info("_prevWinValue: {}, AccumulatedMoney: {}", _prevWinValue, accumulated);
    Engine::Log::Info("_prevTotalWin: {}, TotalWinMoney: {}", _prevTotalWin, TotalWinMoney());
    StartCounters(_prevWinValue, accumulated, TimeForWinCounter);
    _prevWinValue = accumulated;
    _prevTotalWin = TotalWinMoney();
}

// ---- Counting.

void GameInterfacePage::SetWinText(double value)
{
    // A negative amount is shown as 0.
    SetText(_winText, fmt::format("{}", Slots::WholeForDisplay(std::max(0.0, value), true)));
}

double GameInterfacePage::TotalWinMoney() const { return _c.money ? _c.money->TotalWinMoney() : 0.0; }

bool GameInterfacePage::RoundOver() const
{
    const SlotsMachineController& machine = *_c.machine;
    // FreeSpinsLeft of 0 still belongs to the round; only a negative value means that no free
    // spins are running.
    return !machine.ServerIsBonusGame() && machine.FreeSpinsLeft() < 0 && !machine.IsSpinning();
}

void GameInterfacePage::CatchUpTotalWin()
{
    // A win count that adds to the total starts the total's count itself when it ends, so starting
    // one here would count the same money twice. A win count that does not add to it is no
    // obstacle.
    if (!_isInited || !RoundOver() || _totalWinCounter.IsAnimating || (_winCounter.IsAnimating && _winCountAddsToTotal))
        return;
    Slots::CountTotalWinTo(_totalWinCounter, _totalWinText, _prevTotalWin, TotalWinMoney(), TimeForWinCounter,
                           TotalWinText);
}

void GameInterfacePage::StartCounters(double from, double to, float duration)
{
    SlotsMachineController& machine = *_c.machine;
    const bool noBonus = !machine.ServerIsBonusGame();
    // Outside bonus and free spins a win goes straight into the total. During them it waits,
    // unless NeedTotalWinUpdate forces it.
    const bool transfer = NeedTotalWinUpdate || (noBonus && machine.FreeSpinsLeft() < 0);
    // An ordinary spin counts from nothing, say 0 to 30. In a free-spin round the win grows from
    // the last amount, say 120 to 150.
    if (noBonus && machine.FreeSpinsLeft() < 1 && !_wasBonusSpin) from = 0.0;
    double totalFrom = _prevTotalWin;
    // The total starts from what the label shows, so cutting off a running count causes no jump: a
    // label at 12.50 continues from 12.5 even if _prevTotalWin is 20. Unreadable text falls back
    // to _prevTotalWin.
    if (Engine::Text* label = _totalWinText.Get()) {
        if (auto shown = Engine::ParseInvariantDouble(label->text.str())) totalFrom = *shown;
    }
    ChangeSpinButtonsState(false);
    // Kept as a member so that CatchUpTotalWin can tell what kind of count is running.
    _winCountAddsToTotal = transfer;
    _winCounter.Animate(
        from, to, duration, [this] { SetWinText(_winCounter.CurrentValue); },
        [this, to, duration, transfer, totalFrom] {
            // The end value is written outright, so the text does not depend on where the last
            // frame's step landed.
            SetWinText(to);
            if (!transfer) {
                // The spin key stays locked if the winner popup is still to be shown.
                ChangeSpinButtonsState(!_c.machine->NeedToShowWinnerPopup());
                // The round may have ended while this count ran.
                CatchUpTotalWin();
                return;
            }
            // Read when the win count ends, not when it began, so a balance that arrived in
            // between is included.
            const double total = TotalWinMoney();
            _totalWinCounter.Animate(
                totalFrom, total, duration,
                [this] { SetText(_totalWinText, TotalWinText(_totalWinCounter.CurrentValue)); },
                [this, total] { SetText(_totalWinText, TotalWinText(total)); });
            // Without the count back, the win stays on display and the spin key is free while the
            // total is still rising.
            if (!_c.layout->winCountsBackOnTransfer) {
                ChangeSpinButtonsState(true);
                return;
            }
            // A win of 30 runs down to 0 over the same duration as the total rises, then the text
            // returns to 30 and the spin key is freed. _winCountAddsToTotal stays true meanwhile,
            // so CatchUpTotalWin keeps waiting.
            _winCounter.Animate(
                to, 0.0, duration, [this] { SetWinText(_winCounter.CurrentValue); },
                [this, to] {
                    SetWinText(to);
                    ChangeSpinButtonsState(true);
                });
        });
}

} // namespace Tarvolim::Cascade
