/*
 * Drives the HUD of the playing field: its buttons, its balance, bet and win texts, and the
 * animated counts of the win and the total win. Init finds the parts by the paths of the game's
 * layout and subscribes to the machine, the money and the buttons; after that everything runs from
 * those events, with Update moving the counters. Button handlers check the machine's state, ask it
 * to spin or stop, and then set the keys to match. The counts share `_prevWinValue` and
 * `_prevTotalWin`, the amounts the next count may start from, so handlers update them after
 * starting a count, not before. Parts a layout lacks stay as empty references and are skipped.
 */
#include "games/slots/payline/GameInterfacePage.h"

#include "bridge/GameHolderTool.h"
#include "bridge/Money.h"
#include "engine/json/Number.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "games/shell/PlayerMoney.h"
#include "games/slots/payline/SlotsMachineController.h"
#include "games/shell/SoundController.h"
#include "games/slots/payline/SoundType.h"
#include "games/slots/payline/ViewLookup.h"
#include "games/slots/common/MoneyDisplay.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Tarvolim::Slots {

using Ondrith::Common::DataType;
using Ondrith::Common::EventType;
using Ondrith::Common::GameHolderTool;
using Ondrith::Common::Payload;

namespace {

constexpr const char* BONUS_GAME_NO_INTERRUPT = "It is bonus game, cannot interrupt!";

// Whole entries, cut toward zero: 12.99 shows 12.
std::string WholeEntries(double value) { return fmt::format("{}", WholeForDisplay(value)); }

// A win: its floor, never below 0.
std::string WinText(double value) { return value < 0.0 ? "0" : fmt::format("{}", WholeForDisplay(value, true)); }

// Keeps two decimals, unlike the win and the balance, which show whole entries. A plain function
// so that it can be passed on as the formatter of a total count.
std::string TotalWinText(double value) { return Ondrith::Common::TwoDecimalMoneyText(value); }

} // namespace

// ---- GameInterfacePage ----

GameInterfacePage::GameInterfacePage() = default;
GameInterfacePage::~GameInterfacePage() = default;

template <class T>
Engine::Ref<T> GameInterfacePage::Find(Engine::SceneObject& root, std::string_view path)
{
    return FindInView<T>(root, path, "GameInterfacePage");
}

// An empty reference is simply passed over, which lets callers switch optional panels without
// testing for them.
void GameInterfacePage::SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active)
{
    if (Engine::SceneObject* o = object.Get()) o->SetActive(active);
}

// Switches the component's whole object, so hiding a button also hides its children.
template <class T>
void GameInterfacePage::SetActive(const Engine::Ref<T>& component, bool active)
{
    if (T* c = component.Get()) c->GetSceneObject().SetActive(active);
}

void GameInterfacePage::SetInteractable(const Engine::Ref<Engine::Button>& button, bool b)
{
    // Goes through the bet list keys instead of straight to the button. A state set for a waiting
    // key before the bet list has come is kept there and applied when the list arrives.
    _betListKeys.Set(button, b);
}

void GameInterfacePage::SetText(const Engine::Ref<Engine::Text>& text, const std::string& value)
{
    if (Engine::Text* target = text.Get()) target->text = value;
}

void GameInterfacePage::Bind(const Engine::Ref<Engine::Button>& button, std::function<void()> action)
{
    if (Engine::Button* target = button.Get()) {
        // The connection is kept so that the action lives as long as the page. A button may be
        // bound more than once: first its action, later its click sound.
        _subscriptions.push_back(target->onClick.Connect(std::move(action)));
    }
}

bool GameInterfacePage::BonusFeatureOn() const { return _c.machine->BonusFeatureOn(); }

bool GameInterfacePage::InFreeSpinRound() const { return _c.machine->InFreeSpinRound(); }

double GameInterfacePage::TotalWinMoney() const { return _c.money ? _c.money->TotalWinMoney() : 0.0; }

// Looks up the parts, then connects the events, and marks the page as initialised last. An early
// return leaves `_isInited` false, and the guarded methods such as Update and SetWinInfo then do
// nothing.
void GameInterfacePage::Init(const GameInterfaceContext& context, Engine::Transform& canvas)
{
    _c = context;
    if (!_c.engine || !_c.machine || !_c.money || !_c.sounds) {
        Engine::Log::Error("GameInterfacePage: Init without the engine, the machine, the money or the sounds");
        return;
    }
    _winCounter = {};
    _totalWinCounter = {};

    Engine::Transform* pageTransform = canvas.Find("GameInterfacePage");
    if (!pageTransform) {
        Engine::Log::Error("GameInterfacePage: no 'GameInterfacePage' under '{}'", canvas.GetSceneObject().Name());
        return;
    }
    pageTransform->SetParent(&canvas, false);
    Engine::SceneObject& page = pageTransform->GetSceneObject();
    _page = &page;

    const HudLayout& layout = _c.machine->Def().hud;
    _freeSpinsText = Find<Engine::Text>(page, layout.freeSpinsCount);
    // The layout names just the text; its panel is whatever object holds it. ParentOf gives an
    // empty reference when the text was not found.
    _freeSpinsPanel = ParentOf(_freeSpinsText);
    if (!layout.multiplierCount.empty()) _multiplierText = Find<Engine::Text>(page, layout.multiplierCount);
    _multiplierPanel = ParentOf(_multiplierText);
    _titlePanel = FindPanel(page, layout.titlePanel);
    _freeGamesPanel = FindPanel(page, layout.freeGamesPanel);
    if (!layout.freeGamesTotal.empty()) _freeGamesTotalText = Find<Engine::Text>(page, layout.freeGamesTotal);
    // -1 stands for "no free spin round". The texts and panels above must be looked up first,
    // since this call writes and switches them.
    SetFreeSpinsState(-1);
    _noBalanceText = Find<Engine::Text>(page, layout.noBalanceText);
    SetNoBalance(false);
    _totalWinText = Find<Engine::Text>(page, layout.totalWinText);
    _balanceText = Find<Engine::Text>(page, layout.balanceText);
    _totalBetText = Find<Engine::Text>(page, layout.totalBetText);
    _linesText = Find<Engine::Text>(page, layout.linesText);
    _winText = Find<Engine::Text>(page, layout.winText);

    if (Engine::Text* balance = _balanceText.Get()) {
        balance->resizeTextForBestFit = true;
        balance->resizeTextMaxSize = 44;
    }
    if (Engine::Text* balance = layout.balanceInset ? _balanceText.Get() : nullptr) {
        // Inset by 20 units on either side of the field it sits in.
        auto* rect = balance->GetComponent<Engine::RectTransform>();
        Engine::Transform* parent = balance->GetTransform().Parent();
        auto* parentRect = parent ? parent->GetSceneObject().GetComponent<Engine::RectTransform>() : nullptr;
        if (rect && parentRect) {
            // 20 units off each side makes 40 in all: a field 300 wide leaves 260 for the text,
            // and one narrower than 40 leaves 0, never a negative width. The vertical position is
            // kept.
            rect->sizeDelta.x = std::max(0.0f, parentRect->sizeDelta.x - 40.0f);
            rect->SetAnchoredPosition({0.0f, rect->AnchoredPosition().y});
        }
    }

    // SetInteractability needs a canvas and a group on the page itself. Components the template
    // already has are reused, so nothing is added twice.
    if (layout.ownInteractability) {
        _pageCanvas = page.GetComponent<Engine::Canvas>() ? page.GetComponent<Engine::Canvas>()
                                                          : &page.AddComponent<Engine::Canvas>();
        // Starts in the parent's drawing order; the sorting order set next takes effect once
        // SetInteractability turns the override on.
        _pageCanvas->overrideSorting = false;
        _pageCanvas->sortingOrder = PageSortingOrder;
        if (!page.GetComponent<Engine::GraphicRaycaster>()) page.AddComponent<Engine::GraphicRaycaster>();
        _pageGroup = page.GetComponent<Engine::CanvasGroup>() ? page.GetComponent<Engine::CanvasGroup>()
                                                              : &page.AddComponent<Engine::CanvasGroup>();
    }

    _rightPanel = Find<Engine::SceneObject>(page, layout.rightPanel);
    _increaseBetButton = Find<Engine::Button>(page, layout.betUpButton);
    _decreaseBetButton = Find<Engine::Button>(page, layout.betDownButton);
    _autospinButton = Find<Engine::Button>(page, layout.autospinButton);
    _buyButton = Find<Engine::Button>(page, layout.buyButton);
    _startSpinButton = Find<Engine::Button>(page, layout.startButton);
    _stopSpinButton = Find<Engine::Button>(page, layout.stopButton);
    _backToLobbyButton = Find<Engine::Button>(page, layout.lobbyButton);
    Bind(_backToLobbyButton, [this] { OnCloseGameHandler(); });
    // The game shows itself before its bet list has come (a slow server): until then these
    // keys could not act, so they show disabled, and the bet reads nothing.
    _betListKeys.Begin({&_startSpinButton, &_autospinButton, &_increaseBetButton, &_decreaseBetButton},
                       {&_totalBetText}, !_c.machine->bets.empty());

    if (Engine::Button* autospin = _autospinButton.Get()) {
        auto* image = autospin->GetComponent<Engine::Image>();
        _initialAutospinSprite = image ? image->GetSprite() : nullptr;
        const Engine::SpritePtr highlighted = autospin->GetSpriteState().highlightedSprite;
        // The highlighted sprite doubles as the look of a running autospin. A button without one
        // keeps its initial sprite in both states.
        _autospinInProgressSprite = highlighted ? highlighted : _initialAutospinSprite;
    }

    _winInfoPanel = Find<Engine::SceneObject>(page, layout.winInfoPanel);
    SetActive(_winInfoPanel, false);

    _settingsMenu = Find<Engine::SceneObject>(page, layout.settingsMenu);
    _settingsButton = Find<Engine::Button>(page, layout.settingsButton);
    _closeSettingsButton = Find<Engine::Button>(page, layout.closeSettingsButton);
    // These four are searched under the menu, not the page. Without a menu they stay empty, and
    // the binds below skip them.
    if (Engine::SceneObject* menu = _settingsMenu.Get()) {
        _soundButton = Find<Engine::Button>(*menu, "Button_Sound");
        _soundMutedButton = Find<Engine::Button>(*menu, "Button_SoundMuted");
        _shopButton = Find<Engine::Button>(*menu, "Button_Shop");
        _infoButton = Find<Engine::Button>(*menu, "Button_Info");
    }
    SetSettingsMenuState(false);

    SlotsMachineController* machine = _c.machine;
    Bind(_increaseBetButton, [machine] { machine->OnAddBetButtonOnClickHandler(); });
    Bind(_decreaseBetButton, [machine] { machine->OnDecreaseBetButtonOnClickHandler(); });

    _subscriptions.push_back(machine->OnFreeSpinsUpdated.Connect([this](int count) { SetFreeSpinsState(count); }));
    _subscriptions.push_back(machine->OnBetChange.Connect([this](int bet) { SlotsMachineControllerOnBetChange(bet); }));
    _subscriptions.push_back(
        machine->OnLineChange.Connect([this](int lines) { SlotsMachineControllerOnLineChange(lines); }));
    _subscriptions.push_back(
        machine->OnSpinDone.Connect([this](double earned) { SlotsMachineControllerOnSpinDone(earned); }));
    _subscriptions.push_back(machine->OnSpinRunEvent.Connect([this] { OnSpinRunEventHandler(); }));
    _subscriptions.push_back(_c.money->OnMoneyOwnChanged.Connect(
        [this](double money, double totalWin) { LocalPlayerOnMoneyOwnChanged(money, totalWin); }));
    _subscriptions.push_back(
        machine->OnGameInfoPopupShown.Connect([this](bool shown) { OnGameInfoPopupShownHandler(shown); }));

    Bind(_startSpinButton, [this] { OnSpinClickHandler(); });
    Bind(_stopSpinButton, [this] { OnStopSpinOnClickHandler(); });
    Bind(_autospinButton, [this] { OnAutoSpinClickHandler(); });
    Bind(_buyButton, [this] { OnBuyButtonClickHandler(); });
    Bind(_settingsButton, [this] { SetSettingsMenuState(true); });
    Bind(_closeSettingsButton, [this] { SetSettingsMenuState(false); });
    // Both sound buttons toggle the same state; ShowSoundButtons shows just one of them at a time.
    Bind(_soundButton, [this] { SoundRightMenuHandler(!_c.sounds->IsMute()); });
    Bind(_soundMutedButton, [this] { SoundRightMenuHandler(!_c.sounds->IsMute()); });
    Bind(_shopButton, [this] {
        // The menu closes before the popup opens, so the two are not on screen together.
        SetSettingsMenuState(false);
        if (_c.showBetPopup) _c.showBetPopup();
    });
    Bind(_infoButton, [this] {
        SetSettingsMenuState(false);
        if (_c.showGameInfoPopup) _c.showGameInfoPopup();
    });

    // The click sounds after each button's own action; the info button has its own sound and
    // the autospin button plays its start or stop sound itself.
    Shell::SoundController* sounds = _c.sounds;
    for (const auto* button :
         {&_increaseBetButton, &_decreaseBetButton, &_settingsButton, &_closeSettingsButton, &_shopButton,
          &_soundButton, &_soundMutedButton, &_buyButton, &_startSpinButton, &_stopSpinButton, &_backToLobbyButton}) {
        Bind(*button, [sounds] { sounds->PlayClickSound(); });
    }
    const std::string infoSound = _c.machine ? _c.machine->Def().infoOpenSound : std::string("OpenInfo");
    Bind(_infoButton, [sounds, infoSound] { sounds->PlaySound(infoSound); });

    if (Engine::Button* muted = layout.mutedSoundButtonFirst ? _soundMutedButton.Get() : nullptr) {
        muted->GetTransform().SetAsFirstSibling();
        if (auto* element = muted->GetComponent<Engine::LayoutElement>()) Engine::Destroy(*element);
    }

    // Set after every lookup and subscription, so the guarded methods never work on a half-built
    // page. The page then hides until its owner calls Show.
    _isInited = true;
    Hide();
}

void GameInterfacePage::Show()
{
    // Empty, not "0": no spin has been played yet. ResetWinAmount writes the first zero.
    SetText(_winText, "");
    SetActive(_page, true);
    ChangeSpinButtonsState(true);
    ShowSoundButtons();
}

void GameInterfacePage::Hide() { SetActive(_page, false); }

void GameInterfacePage::Update()
{
    if (!_isInited) {
        return;
    }
    // The counters move by frame time and nowhere else, so a count stands still whenever Update is
    // not called.
    const float dt = _c.engine->GetTime().DeltaTime();
    _winCounter.Update(dt);
    _totalWinCounter.Update(dt);
}

void GameInterfacePage::DataManagerOnDataLoadedUpdate()
{
    if (!_isInited) return;
    UpdateBalanceText(_c.money->Money());
    // Calls the bet handler directly, so a bet chosen before this moment is shown too. If the bet
    // list is there, this also frees the keys that waited for it.
    SlotsMachineControllerOnBetChange(static_cast<int>(_c.machine->TotalBet()));
    ShowTotalWin();
}

void GameInterfacePage::ShowTotalWin()
{
    if (!_isInited) return;
    // Moves the remembered total along with the text; otherwise the next catch-up would count
    // again from the old amount.
    _prevTotalWin = TotalWinMoney();
    SetText(_totalWinText, TotalWinText(TotalWinMoney()));
}

// ---- Buttons ----

void GameInterfacePage::ChangeSpinButtonsState(bool isSpin)
{
    // Start and stop trade places: one is shown exactly when the other is hidden.
    SetActive(_startSpinButton, isSpin);
    SetActive(_stopSpinButton, !isSpin);
}

void GameInterfacePage::SetSpinButtonsInteractability(bool spin, bool stop)
{
    SetInteractable(_startSpinButton, spin);
    SetInteractable(_stopSpinButton, stop);
}

void GameInterfacePage::SetGeneralButtonsInteractablity(bool b)
{
    for (const auto* button :
         {&_decreaseBetButton, &_increaseBetButton, &_infoButton, &_shopButton, &_backToLobbyButton, &_buyButton}) {
        SetInteractable(*button, b);
    }
    // Autospin does not follow `b`. It depends on the free spin round alone, so it is set by its
    // own rule.
    SetAutospinInteractability();
}

// Adds the start and stop keys to the general ones. Autospin is the exception here as well: with
// `b` false it still stays usable outside a free spin round.
void GameInterfacePage::SetAllButtonsInteractablity(bool b)
{
    SetGeneralButtonsInteractablity(b);
    SetInteractable(_stopSpinButton, b);
    SetInteractable(_startSpinButton, b);
    SetAutospinInteractability();
}

void GameInterfacePage::SetAutospinInteractability()
{
    if (!_c.machine) return;
    SetInteractable(_autospinButton, !InFreeSpinRound());
}

void GameInterfacePage::SetAutospinInteractability(bool state) { SetInteractable(_autospinButton, state); }

void GameInterfacePage::SetInteractabilityForChangingBet(bool b)
{
    if (!_isInited) return;
    UpdateChangeBetAndLinesButtonsState(b);
}

void GameInterfacePage::UpdateChangeBetAndLinesButtonsState(bool b)
{
    SetInteractable(_increaseBetButton, b);
    SetInteractable(_decreaseBetButton, b);
}

void GameInterfacePage::SetAfterFreeSpinsState()
{
    // The stop key ends up as the single spin key shown and pressable. It has to be enabled after
    // the call that disables all keys, which would switch it off again.
    ChangeSpinButtonsState(false);
    SetAllButtonsInteractablity(false);
    SetInteractable(_stopSpinButton, true);
}

void GameInterfacePage::SetInteractability(bool b)
{
    // Does nothing for games whose layout did not ask for it, because Init made no canvas or group
    // for them.
    if (!_isInited || !_c.machine->Def().hud.ownInteractability) return;
    if (Engine::CanvasGroup* group = _pageGroup.Get()) {
        group->interactable = b;
        group->blocksRaycasts = b;
    }
    if (Engine::Canvas* canvas = _pageCanvas.Get()) {
        // While the page is blocked it sorts by its own order; once free again it returns to its
        // parent's.
        canvas->overrideSorting = !b;
        canvas->sortingOrder = PageSortingOrder;
    }
}

void GameInterfacePage::StopAutospins()
{
    if (!_c.machine) return;
    _c.machine->EndAutoSpin();
    // During a spin the general keys are left as they are, since they must not come on before it
    // ends.
    if (!_c.machine->IsSpinning) {
        SetGeneralButtonsInteractablity(true);
    }
    SetAutospinSprite();
}

void GameInterfacePage::ShowWinPopup(Ondrith::Common::WinPopupType type, int amount)
{
    if (_c.showWinPopup) _c.showWinPopup(type, amount);
}

void GameInterfacePage::ShowWinnerPopup()
{
    if (_c.showWinnerPopup) _c.showWinnerPopup();
}

void GameInterfacePage::ShowBonusWinPopup(int freeSpins, int multiplier)
{
    if (_c.showBonusWinPopup) _c.showBonusWinPopup(freeSpins, multiplier);
}

void GameInterfacePage::SetAutospinSprite()
{
    Engine::Button* autospin = _autospinButton.Get();
    auto* image = autospin ? autospin->GetComponent<Engine::Image>() : nullptr;
    if (image) image->SetSprite(_c.machine->autoSpin ? _autospinInProgressSprite : _initialAutospinSprite);
}

void GameInterfacePage::ShowSoundButtons()
{
    const bool muted = _c.sounds && _c.sounds->IsMute();
    SetActive(_soundButton, !muted);
    SetActive(_soundMutedButton, muted);
}

// ---- Texts and counters ----

void GameInterfacePage::ResetWinAmount()
{
    // Wins of a bonus or free spin round add up in one text, so it is not zeroed between those
    // spins. `_wasBonusSpin` still describes the previous spin here, as OnSpinRunEventHandler
    // refreshes it after this call.
    if (_wasBonusSpin || !_c.machine) return;
    if (!_c.machine->HolderBonusFlag() && !_c.machine->freeSpin) {
        SetText(_winText, "0");
    }
}

// A negative count means no round, while 0 is still inside one, on its last spin. Going 1, 0, -1
// therefore keeps the free spin panels up for 1 and 0 and brings the title back at -1.
void GameInterfacePage::SetFreeSpinsState(int count)
{
    if (count >= 0 || !_c.machine->Def().hud.countsWrittenInRoundOnly) {
        SetText(_freeSpinsText, fmt::format("{}", count));
        SetText(_multiplierText, fmt::format("{}", _c.machine->Multiplier()));
    }
    SetActive(_titlePanel, count < 0);
    SetActive(_freeGamesPanel, count >= 0);
    // Clears the round's total both on the last spin and outside a round.
    if (count < 1) SetText(_freeGamesTotalText, "0.00");
    SetActive(_freeSpinsPanel, count >= 0);
    // By the first rule a multiplier of 2 shows even outside a round and 1 never does; by the
    // second it shows for the length of the round, whatever its value.
    SetActive(_multiplierPanel,
              _c.machine->Def().hud.multiplierShownAboveOne ? _c.machine->Multiplier() > 1 : count >= 0);
}

Engine::Ref<Engine::SceneObject> GameInterfacePage::FindPanel(Engine::SceneObject& page, const std::string& path)
{
    return path.empty() ? Engine::Ref<Engine::SceneObject>{} : Find<Engine::SceneObject>(page, path);
}

Engine::Ref<Engine::SceneObject> GameInterfacePage::ParentOf(const Engine::Ref<Engine::Text>& text)
{
    Engine::Transform* parent = text.Get() ? text.Get()->GetTransform().Parent() : nullptr;
    return parent ? Engine::Ref<Engine::SceneObject>(&parent->GetSceneObject()) : Engine::Ref<Engine::SceneObject>{};
}

void GameInterfacePage::CountingSound(bool on)
{
    const std::string& sound = _c.machine->Def().hud.countingSound;
    // An empty name means the game counts silently.
    if (sound.empty()) return;
    if (on)
        _c.sounds->PlaySound(sound);
    else
        _c.sounds->StopSound(sound);
}

void GameInterfacePage::SlotsMachineControllerOnBetChange(int totalBet)
{
    // Written through the bet list keys because the bet text, like the keys, is held back until
    // the list has come.
    _betListKeys.SetText(_totalBetText, fmt::format("{}", totalBet));
    // Raised once the machine has a bet from its list: the keys that waited for it take the
    // state the game's rules gave them meanwhile.
    if (!_c.machine->bets.empty()) _betListKeys.Ready();
}

void GameInterfacePage::SlotsMachineControllerOnLineChange(int lines) { SetText(_linesText, fmt::format("{}", lines)); }

void GameInterfacePage::SetNoBalance(bool shown) { SetActive(_noBalanceText, shown); }

void GameInterfacePage::UpdateBalanceText(double value)
{
    SetText(_balanceText, WholeEntries(value));
    // The machine compares the money with the current bet, so the notice can appear without the
    // balance having changed, for example from a call after a bet was loaded.
    const bool noBalance = !_c.machine->HasPlayerEnoughMoneyToBet();
    SetNoBalance(noBalance);
    if (noBalance) {
        GameHolderTool::SetDataByType(DataType::CloseGameInfoPopup, std::nullopt);
    }
}

void GameInterfacePage::SetWinInfo(double value)
{
    if (!_isInited) return;
    // The count starts before the remembered values move, because it begins at the old win and may
    // fall back on the old total.
    StartCountersAnimation(_prevWinValue, value);
    _prevWinValue = value;
    _prevTotalWin = TotalWinMoney();
}

void GameInterfacePage::StartCountersManually()
{
    if (!_isInited) return;
    // Same steps as SetWinInfo, but with the machine's accumulated money as the target. It serves
    // a count that was held back, such as the one OnSpinDone skips while the five-of-a-kind popup
    // is open.
    const double accumulated = _c.machine->AccumulatedMoney();
    StartCountersAnimation(_prevWinValue, accumulated);
    _prevWinValue = accumulated;
    _prevTotalWin = TotalWinMoney();
}

void GameInterfacePage::AfterSpinDecided()
{
    // Another moment at which the round may turn out to be over; if it is not, nothing happens.
    if (_isInited) CatchUpTotalWin();
}

bool GameInterfacePage::RoundOver() const
{
    const SlotsMachineController& machine = *_c.machine;
    // The round lasts while a bonus or scatter flag is up, a free spin is left or on its last spin
    // (0), or the winner popup is still to come. Wins reach the total only after all of these.
    return !machine.HolderBonusFlag() && !machine.HolderScatterFlag() && machine.FreeSpinsLeft() < 0 &&
           !machine.needToShowWinnerPopup;
}

void GameInterfacePage::CatchUpTotalWin()
{
    // Three reasons to wait: the round goes on, the total is already counting, or the running win
    // count will move the total itself when it finishes. Without the last test the same win would
    // be counted twice on screen.
    if (!RoundOver() || _totalWinCounter.IsAnimating || (_winCounter.IsAnimating && _winCountAddsToTotal)) return;
    CountTotalWinTo(_totalWinCounter, _totalWinText, _prevTotalWin, TotalWinMoney(),
                    _c.machine->Def().hud.winCounterSeconds, TotalWinText);
}

// Counts the win text from `from` to `to`. If the total is due, the win then counts down to 0
// while the total counts up, and finally shows the win again. With a win of 8 and a total going
// from 10 to 18, the win runs 0 to 8 and 8 to 0 as the total runs 10.00 to 18.00, and then 8 is
// back.
void GameInterfacePage::StartCountersAnimation(double from, double to)
{
    SlotsMachineController& machine = *_c.machine;
    // Decided once at the start and carried along, so a flag that is cleared during the count does
    // not change how it ends.
    const bool addToTotalWin = NeedTotalWinUpdate || RoundOver();
    _winCountAddsToTotal = addToTotalWin;
    if (!machine.HolderBonusFlag() && !InFreeSpinRound() && !_wasBonusSpin) {
        // An ordinary spin counts from nothing. In a round the win accumulates: after 5, a new sum
        // of 8 counts 5 to 8, where an ordinary win of 8 counts 0 to 8.
        from = 0.0;
    }
    double startTotal = _prevTotalWin;
    if (Engine::Text* total = _totalWinText.Get()) {
        // Prefers the amount now on screen, so a total cut off in mid-count, say at 12.40, goes on
        // from there without a jump. Text that is no number falls back to the remembered total.
        if (auto parsed = Engine::ParseInvariantDouble(total->text.str())) startTotal = *parsed;
    }
    // The stop key shows during the count, but its handler ignores presses while the win counter
    // runs.
    ChangeSpinButtonsState(false);
    CountingSound(true);

    auto writeWin = [this] { SetText(_winText, WinText(_winCounter.CurrentValue)); };
    auto showStartUnlessPopupPending = [this] {
        // With the winner popup still to come the stop key stays, because the next press has to go
        // to that popup and not to a new spin.
        if (!_c.machine->needToShowWinnerPopup) ChangeSpinButtonsState(true);
    };
    const float seconds = machine.Def().hud.winCounterSeconds;
    _winCounter.Animate(from, to, seconds, writeWin,
                        [this, to, seconds, addToTotalWin, startTotal, writeWin, showStartUnlessPopupPending] {
                            // Writes the exact target, whatever value the last step happened to
                            // reach.
                            SetText(_winText, WinText(to));
                            if (!addToTotalWin) {
                                showStartUnlessPopupPending();
                                CountingSound(false);
                                // The round may have ended while this count ran.
                                CatchUpTotalWin();
                                return;
                            }
                            // Reuses the win counter from inside its own completion, so it counts
                            // as animating again and the stop key stays ignored until the win has
                            // run down.
                            _winCounter.Animate(to, 0.0, seconds, writeWin, [this, to, showStartUnlessPopupPending] {
                                SetText(_winText, WinText(to));
                                showStartUnlessPopupPending();
                            });
                            // Read now and not at the start, so money that arrived during the
                            // first count is included.
                            const double target = TotalWinMoney();
                            _totalWinCounter.Animate(
                                startTotal, target, seconds,
                                [this] { SetText(_totalWinText, TotalWinText(_totalWinCounter.CurrentValue)); },
                                [this, target] {
                                    SetText(_totalWinText, TotalWinText(target));
                                    // The sound lasts through both phases and ends with the total;
                                    // the shorter path above stops it itself.
                                    CountingSound(false);
                                });
                        });
}

// ---- Machine and money events ----

void GameInterfacePage::SlotsMachineControllerOnSpinDone(double earned)
{
    SlotsMachineController& machine = *_c.machine;
    // The bet keys are left alone during autospin or a pending feature, where the next spin may
    // follow at once. Otherwise they come on only with no bonus, free spin or winner popup in the
    // way.
    if (!machine.autoSpin && !machine.FeatureFlagPending()) {
        UpdateChangeBetAndLinesButtonsState(!machine.HolderBonusFlag() && !machine.freeSpin &&
                                            !machine.IsWinnerPopupOpen());
    }
    if (earned != 0.0 && !machine.Is5OfAKindOpen()) {
        // A win starts the count, which brings the start key back when it ends. Without one the
        // start key returns at once, unless the winner popup is open.
        StartCountersAnimation(_prevWinValue, machine.AccumulatedMoney());
    } else if (!machine.IsWinnerPopupOpen()) {
        ChangeSpinButtonsState(true);
    }
    // With the five-of-a-kind popup open the remembered values stay old on purpose of the count
    // still owed: StartCountersManually later begins from them.
    if (!machine.Is5OfAKindOpen()) {
        _prevWinValue = machine.AccumulatedMoney();
        _prevTotalWin = TotalWinMoney();
    }
    // A round whose last spin counts nothing into the total (it won nothing) ends here.
    CatchUpTotalWin();
    // Some games also decide here whether the start key can be pressed, not just whether it is
    // shown.
    if (machine.Def().hud.spinDoneSetsStart)
        SetInteractable(_startSpinButton, !machine.IsStartingFreeSpins() && machine.SpinMayStart());
}

void GameInterfacePage::OnSpinRunEventHandler()
{
    SetAutospinSprite();
    // Has to run before `_wasBonusSpin` is refreshed in the next step: the text is kept or zeroed
    // by what the last spin was, not by the one now starting.
    ResetWinAmount();
    _wasBonusSpin = _c.machine->HolderBonusFlag();
    UpdateChangeBetAndLinesButtonsState(false);
    SetActive(_winInfoPanel, false);
    ChangeSpinButtonsState(false);
}

void GameInterfacePage::LocalPlayerOnMoneyOwnChanged(double money, double totalWin)
{
    if (_c.machine->Def().logMoneyChanges) {
        Engine::Log::Debug("money changed: {}, total: {}, updateTotal: {}", money, totalWin,
                           NeedTotalWinUpdate ? "True" : "False");
    }
    UpdateBalanceText(money);
    if (NeedTotalWinUpdate) {
        // The flag is lowered after the call because StartCountersAnimation reads it to decide
        // that the total counts along. One raised flag thus gives one count, at the first money
        // change after it.
        StartCountersAnimation(_prevWinValue, _c.machine->AccumulatedMoney());
        NeedTotalWinUpdate = false;
    }
}

void GameInterfacePage::OnGameInfoPopupShownHandler(bool shown)
{
    SetActive(_settingsButton, !shown);
    SetActive(_backToLobbyButton, !shown);
    SetActive(_rightPanel, !shown);
    SetActive(_titlePanel, !shown);
    SetInteractabilityForChangingBet(!shown);
}

void GameInterfacePage::SetSettingsMenuState(bool open)
{
    SetActive(_settingsMenu, open);
    SetActive(_settingsButton, !open);
    SetActive(_closeSettingsButton, open);
    // Info and shop can be opened only at rest, so neither covers a spin or an autospin series.
    // The state is worked out each time the menu opens or closes.
    const bool idle = _c.machine && !_c.machine->IsSpinning && !_c.machine->autoSpin;
    SetInteractable(_infoButton, idle);
    SetInteractable(_shopButton, idle);
}

// ---- Button handlers ----

void GameInterfacePage::OnSpinClickHandler()
{
    // Filters the press in steps: a feature that forbids a spin, a spin that has not ended, and a
    // missing bet list each end it before anything changes.
    SlotsMachineController& machine = *_c.machine;
    if (!machine.SpinMayStart()) {
        Engine::Log::Info("{}", BONUS_GAME_NO_INTERRUPT);
        return;
    }
    if (!machine.endedSpining || WithoutBetList()) {
        return;
    }
    // Cleared before the spin starts, so that the run event finds an ordinary spin behind it and
    // may zero the win text.
    _wasBonusSpin = false;
    // Closes the previous spin's display with nothing earned: no win count starts, while the keys
    // and remembered amounts are brought up to date before the new spin.
    SlotsMachineControllerOnSpinDone(0.0);
    const bool started = machine.Run(true);
    // A run that did not start is shown as a lack of balance, and the keys come back so the player
    // can change the bet.
    SetNoBalance(!started);
    if (!started) {
        SetAllButtonsInteractablity(true);
    }
}

bool GameInterfacePage::WithoutBetList() const
{
    // Returns true when the press must be dropped. Both spin keys ask this before they touch the
    // machine.
    if (!_c.machine->bets.empty()) return false;
    // The bet list never came: the game shows no bet, so neither key stakes one.
    Engine::Log::Error("{}: no bet list; the key does nothing", _c.machine->Def().identity.gameName);
    return true;
}

void GameInterfacePage::OnStopSpinOnClickHandler()
{
    // The stop key is on screen during a win count too, but there is no spin to stop then.
    if (_winCounter.IsAnimating) {
        return;
    }
    SlotsMachineController& machine = *_c.machine;
    // With the connection gone the keys are switched off before the stop is asked for.
    if (!machine.connectionStatus) {
        SetAllButtonsInteractablity(false);
    }
    machine.StopSpin(false);
    ChangeSpinButtonsState(true);
    // The start key takes the stop key's place at once but disabled, so a quick second press
    // cannot start another spin.
    SetInteractable(_startSpinButton, false);
    if (machine.Def().hud.logsStopPress) {
        const Engine::Button* start = _startSpinButton.Get();
        Engine::Log::Info("4: {}", start && start->IsInteractable() ? "True" : "False");
    }
}

void GameInterfacePage::OnAutoSpinClickHandler()
{
    SlotsMachineController& machine = *_c.machine;
    if (BonusFeatureOn()) {
        Engine::Log::Info("{}", BONUS_GAME_NO_INTERRUPT);
        return;
    }
    if (WithoutBetList()) return;
    // Two ways to handle the key: games with this flag go to OnClickingAutoSpinPressed, the rest
    // continue below.
    if (machine.Def().hud.autospinClicks) {
        OnClickingAutoSpinPressed();
        return;
    }
    // Within a free spin round the press does not toggle autospin. The value is taken once so that
    // the later steps judge by the same answer.
    const bool outsideSeries = !InFreeSpinRound();
    if (outsideSeries) {
        machine.SetAutoSpin(!machine.autoSpin);
    }
    if (!machine.HasPlayerEnoughMoneyToBet()) {
        // Undoes the toggle above when the money does not cover the bet, so the code below takes
        // the "off" branch with its stop sound.
        machine.SetAutoSpin(false);
        SetNoBalance(true);
    }
    if (machine.autoSpin) {
        _c.sounds->PlaySound(SoundType::StartAutoSpin);
        // During a spin it is enough to set the mode; only a machine at rest needs a first push
        // from here.
        if (outsideSeries && !machine.IsSpinning) {
            if (machine.needToShowWinnerPopup) {
                // A waiting winner popup is dealt with first, through the stop path, in place of a
                // new spin.
                machine.StopSpin(false);
            } else {
                const bool started = machine.Run(true);
                SetNoBalance(!started);
                if (!started) SetAllButtonsInteractablity(true);
            }
        }
    } else {
        _c.sounds->PlaySound(SoundType::StopAutoSpin);
        // Switched off in mid-spin, the keys stay as they are until that spin is over.
        if (outsideSeries && !machine.IsSpinning) {
            SetGeneralButtonsInteractablity(true);
        }
    }
    SetAutospinSprite();
}

void GameInterfacePage::OnClickingAutoSpinPressed()
{
    SlotsMachineController& machine = *_c.machine;
    if (!machine.HasPlayerEnoughMoneyToBet()) {
        // Also forgets that autospin ran before the free spins, so the series is not taken up
        // again without money for it.
        machine.wasAutoSpinBeforeFreeSpins = false;
        machine.SetAutoSpin(false);
        SetNoBalance(true);
        return;
    }
    _c.sounds->PlayClickSound();
    // Toggles first and takes it back below if the moment is wrong. A press during a spin with
    // autospin off turns it on here, and StopAutospins then ends it again.
    machine.SetAutoSpin(!machine.autoSpin);
    SetAutospinSprite();
    if (!machine.autoSpin) {
        SetInteractable(_autospinButton, false);
        if (!machine.IsSpinning) SetGeneralButtonsInteractablity(true);
    }
    if (!machine.autoSpin || _winCounter.IsAnimating || machine.IsSpinning) {
        // Autospin cannot be switched on during a spin or a count.
        StopAutospins();
        _c.sounds->PlayClickSound();
        return;
    }
    SetGeneralButtonsInteractablity(false);
    // Here too the pending popup goes before a new spin; autospin remains on.
    if (machine.needToShowWinnerPopup) {
        machine.StopSpin(false);
        return;
    }
    ChangeSpinButtonsState(false);
    SetInteractable(_startSpinButton, true);
    SetNoBalance(!machine.Run(true));
}

void GameInterfacePage::OnBuyButtonClickHandler()
{
    Engine::Log::Info("Buy button click");
    // A pending feature drops the press, so the shop cannot open over it.
    if (_c.machine->FeatureFlagPending()) {
        return;
    }
    // Autospin ends first, so no further spin is staked behind the purchase window.
    _c.machine->EndAutoSpin();
    SetSettingsMenuState(false);
    GameHolderTool::SetDataByType(DataType::PurchasesPopup, std::nullopt);
}

void GameInterfacePage::OnCloseGameHandler()
{
    const std::string& log = _c.machine->Def().hud.lobbyClickLog;
    if (!log.empty()) Engine::Log::Info("{}", log);
    // The page does not close anything itself; it asks the holder for the lobby and leaves the
    // unloading to it.
    GameHolderTool::ThrowGameActionEvent(EventType::LoadLobby, Payload{});
}

void GameInterfacePage::SoundRightMenuHandler(bool mute)
{
    _c.sounds->SetIsMute(mute);
    // The holder is told whether sound is on, the reverse of `mute`: muting sends false.
    GameHolderTool::SetDataByType(DataType::Sound, Payload{!mute});
    _c.sounds->UpdateSoundStatus();
    // Comes after SetIsMute because it picks the button from the controller's current state.
    ShowSoundButtons();
}

} // namespace Tarvolim::Slots
