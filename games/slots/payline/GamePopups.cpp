/*
 * Builds and runs the popups of a payline slot game, which MakePopups creates by name from a list
 * of factories. Init has to come first: it looks up a popup's object and children under the
 * canvas, connects the buttons and leaves the popup hidden. The free-spin total popups switch the
 * page's input off while they show, and on closing they reset the machine's free-spin money and
 * autospin state before Hide gives input back. The info popup owns the pay table, which is
 * requested in Init and written again at each Show for the bet then chosen.
 */
#include "games/slots/payline/GamePopups.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "games/shell/GameTweens.h"
#include "games/slots/payline/FeatureModule.h"
#include "games/slots/payline/GameInterfacePage.h"
#include "games/slots/payline/SlotsMachineController.h"
#include "games/slots/payline/SpinResult.h"
#include "games/shell/SoundController.h"
#include "games/slots/payline/ViewLookup.h"
#include "games/slots/common/MoneyDisplay.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Tarvolim::Slots {

namespace {

// The whole text has to be the number: "12" gives 12, while "", "12a", " 12" and "+12" give
// nothing, as does a number too large for int. A leading minus is accepted, so callers can get a
// negative value.
std::optional<int> ParseInt(std::string_view text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

// Checks the direct children before going deeper, so a match one level down wins over one nested
// in an earlier sibling. The root's own name is not tested, and null means no descendant matched.
Engine::SceneObject* FindByName(Engine::SceneObject& root, std::string_view name)
{
    Engine::Transform& t = root.GetTransform();
    for (std::size_t i = 0; i < t.ChildCount(); ++i) {
        Engine::SceneObject& child = t.GetChild(i)->GetSceneObject();
        if (child.Name() == name) return &child;
    }
    for (std::size_t i = 0; i < t.ChildCount(); ++i) {
        if (Engine::SceneObject* found = FindByName(t.GetChild(i)->GetSceneObject(), name)) return found;
    }
    return nullptr;
}

// A label that was not found, or is gone by now, is skipped, so callers need not check their
// references first.
void SetText(const Engine::Ref<Engine::Text>& text, std::string value)
{
    if (Engine::Text* t = text.Get()) t->text = std::move(value);
}

// The connection is kept in the caller's list, which ties the handler to the popup that owns the
// list. Handlers for the same button are added one by one, as the page and click-sound handlers of
// the info popup are.
void OnClick(std::vector<Engine::ScopedConnection>& subscriptions, const Engine::Ref<Engine::Button>& button,
             std::function<void()> action)
{
    if (Engine::Button* b = button.Get()) subscriptions.push_back(b->onClick.Connect(std::move(action)));
}

} // namespace

// ---- PopupBase ----

void PopupBase::Init(Engine::Transform& canvas)
{
    Locate(canvas);
    Hide();
}

// A missing object is logged once here and leaves _object empty. Show, Hide, Open and Find then do
// nothing or return an empty reference, so a game without this view keeps running.
void PopupBase::Locate(Engine::Transform& canvas)
{
    Engine::Transform* found = canvas.Find(_name);
    if (!found) {
        Engine::Log::Error("{}: no '{}' under '{}'", _name, _name, canvas.GetSceneObject().Name());
    }
    _object = found ? &found->GetSceneObject() : nullptr;
}

void PopupBase::Show()
{
    if (Engine::SceneObject* o = _object.Get()) o->SetActive(true);
}

void PopupBase::Hide()
{
    if (Engine::SceneObject* o = _object.Get()) o->SetActive(false);
}

// Does more than Show: it asks the platform for full screen, when a scene manager and a platform
// module are there, and moves the popup behind its siblings in child order so that it is drawn
// over them.
void PopupBase::Open()
{
    Engine::SceneObject* o = _object.Get();
    if (!o) return;
    if (Engine::SceneManager* scenes = o->GetSceneManager()) {
        if (auto* platform = scenes->Modules().Find<Engine::Platform>()) platform->GetScreen().SetFullScreen(true);
    }
    o->SetActive(true);
    o->GetTransform().SetAsLastSibling();
}

// Paths are relative to the popup's own object, so Locate must have run. The popup's name goes
// along to the lookup.
template <class T>
Engine::Ref<T> PopupBase::Find(std::string_view path) const
{
    const Engine::SceneObject* o = _object.Get();
    return o ? FindInView<T>(*o, path, _name) : Engine::Ref<T>();
}

// ---- BetPopup ----

void BetPopup::Init(Engine::Transform& canvas)
{
    Locate(canvas);
    auto back = Find<Engine::Button>("Button_Back");
    auto plus = Find<Engine::Button>("Rows/BetLevel/Button_Plus");
    auto minus = Find<Engine::Button>("Rows/BetLevel/Button_Minus");
    _levelText = Find<Engine::Text>("Rows/BetLevel/Amount/Text");
    _coinsText = Find<Engine::Text>("BetInCoins/Text_Amount");
    _cashText = Find<Engine::Text>("BetInCash/Text_Amount");
    SlotsMachineController* machine = _c.machine;
    Shell::SoundController* sounds = _c.sounds;
    _subscriptions.push_back(machine->OnBetChange.Connect([this](int totalBet) { OnBetChange(totalBet); }));
    OnClick(_subscriptions, back, [this] { Hide(); });
    OnClick(_subscriptions, plus, [machine] { machine->OnAddBetButtonOnClickHandler(); });
    OnClick(_subscriptions, minus, [machine] { machine->OnDecreaseBetButtonOnClickHandler(); });
    for (const auto* button : {&back, &plus, &minus}) {
        OnClick(_subscriptions, *button, [sounds] { sounds->PlayClickSound(); });
    }
    Hide();
}

// The bet arrives in hundredths of the cash unit: 250 shows as 250 coins and 2.5 cash, with no
// padding to two decimals. The level does not come with the event and is read from the machine.
void BetPopup::OnBetChange(int totalBet)
{
    SetText(_levelText, fmt::format("{}", _c.machine->CurrentBetLevel()));
    SetText(_coinsText, fmt::format("{}", totalBet));
    SetText(_cashText, fmt::format("{}", static_cast<float>(totalBet) / 100.0f));
}

// ---- UIGameInfoStatsItem and GameInfoStats ----

UIGameInfoStatsItem::UIGameInfoStatsItem(Engine::SceneObject& container)
    : _container(&container), _containerName(container.Name())
{
    // Each child's name is the key of its label, matched later with the count of a reward: the
    // child named "3" shows the reward whose count is 3.
    Engine::Transform& t = container.GetTransform();
    for (std::size_t i = 0; i < t.ChildCount(); ++i) {
        Engine::SceneObject& child = t.GetChild(i)->GetSceneObject();
        const auto count = ParseInt(child.Name());
        if (!count) {
            Engine::Log::Error("Failed to parse to int: {}, parent: {}", child.Name(), _containerName);
            continue;
        }
        // With two children of the same number the first keeps the key, and the second is never
        // written to.
        if (_labels.count(*count) != 0) {
            Engine::Log::Error("The Labels list already has the key: {}, parent: {}", *count, _containerName);
            continue;
        }
        // A child without a Text still takes its key. UpdateInfo then finds the key and SetText
        // skips the empty label without a log line.
        _labels[*count] = child.GetComponent<Engine::Text>();
    }
}

// Writes the shortest text that reads back as the same double, so 10.5 becomes "10.5", or "10,5"
// with a comma as separator. Infinity and NaN show as "0".
std::string FractionText(double value, char decimalSeparator)
{
    if (!std::isfinite(value)) return "0";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "0";
    std::string text(buffer, end);
    // std::to_chars ignores the locale and writes a point, so the separator is put in afterwards.
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

// Labels without a matching reward keep the text they had, and a reward without a label is logged
// and skipped while the rest go on.
void UIGameInfoStatsItem::UpdateInfo(const std::vector<GameInfoStatsRewardItem>* rewards, double multiplier,
                                     bool fractions)
{
    const char separator = std::use_facet<std::numpunct<char>>(std::locale()).decimal_point();
    if (!rewards) {
        Engine::Log::Error("UpdateInfo: rewards is null");
        return;
    }
    for (const GameInfoStatsRewardItem& reward : *rewards) {
        auto it = _labels.find(reward.count);
        if (it == _labels.end()) {
            Engine::Log::Error("The Labels list doesn't have the key: {}, parent: {}", reward.count, _containerName);
            continue;
        }
        // The product in whole entries, cut toward zero (a fractional multiplier of 1.5 on 7
        // shows 10).
        const double product = multiplier * static_cast<double>(reward.money);
        // With fractions on, the 1.5 times 7 of the note above shows in full as 10.5 instead of
        // 10.
        SetText(it->second, fractions ? FractionText(product, separator) : fmt::format("{}", WholeForDisplay(product)));
    }
}

GameInfoStats::GameInfoStats(SlotsMachineController& machine, PayTableRequest request)
    : _machine(&machine), _request(std::move(request))
{
}

// The first container for an id stays; a later one is logged and dropped.
void GameInfoStats::AddItem(int id, Engine::SceneObject& container)
{
    if (_items.count(id) != 0) {
        Engine::Log::Error("AddItem: the list already has an item with id: {}", id);
        return;
    }
    _items[id] = std::make_unique<UIGameInfoStatsItem>(container);
}

// Does nothing once a pay table is held or when no request function was given. An answer still on
// its way does not block a second request; OnSuccess sorts that out by keeping the first usable
// model.
void GameInfoStats::GetDataFromServer()
{
    if (_currentInfo || !_request) {
        return;
    }
    // The answer may come after this object is gone. The callbacks hold only a weak reference to
    // _alive and test it before they touch this.
    std::weak_ptr<bool> alive = _alive;
    _request(
        [this, alive](const std::string& json) {
            if (!alive.expired()) OnSuccess(json);
        },
        [this, alive](const std::string& error) {
            if (!alive.expired()) OnFail(error);
        });
}

void GameInfoStats::OnSuccess(const std::string& json)
{
    auto model = Engine::Json::Read<GameInfoStatsModel>(json);
    if (model) {
        // The content is checked against the machine's reel count, or 5 without a machine. A
        // failed check replaces the model with its error, so unreadable and unusable answers both
        // end in the branch below.
        if (auto usable = CheckPayTable(model.Value(), _machine ? _machine->Def().reelCount : 5); !usable)
            model = usable.GetError();
    }
    if (!model) {
        Engine::Log::Error("GameInfoStats: the pay table answer cannot be read: {}", model.ErrorMessage());
        return;
    }
    // The first model received is the one the pay table keeps.
    if (_currentInfo) {
        return;
    }
    _currentInfo = std::move(model).Value();
    // UpdateStats was called before the data came, so the labels are filled now. The flag is
    // cleared first, and since _currentInfo is set by this point the call does not lead to another
    // request.
    if (_updateStats) {
        _updateStats = false;
        UpdateStats();
    }
}

// Does not retry by itself. The flag makes a later successful answer fill the labels at once, and
// the next UpdateStats sends the new request.
void GameInfoStats::OnFail(const std::string& error)
{
    Engine::Log::Error("OnGetAvailableBetMultipliersFail, ERROR: {}", error);
    _updateStats = true;
}

// Fills the labels for the machine's current bet, or, while there is no pay table, notes that this
// is still to be done and asks for the data.
void GameInfoStats::UpdateStats()
{
    if (!_currentInfo) {
        // Set before the request, so that an answer arriving during the call itself already finds
        // the labels wanted.
        _updateStats = true;
        GetDataFromServer();
        return;
    }
    const std::vector<double>& multipliers = _currentInfo->multipliers;
    if (multipliers.empty()) {
        Engine::Log::Error("_currentInfo.multipliers is null");
        return;
    }
    const int b = _machine->currentBetIndex;
    // The bet index picks the multiplier, so it must lie within the list: with three multipliers 0
    // to 2 pass, and 3 or -1 is logged and leaves the labels as they are.
    if (b < 0 || b >= static_cast<int>(multipliers.size())) {
        Engine::Log::Error("Invalid betIndex = {}, length = {}", b, multipliers.size());
        return;
    }
    for (const GameInfoStatsItem& item : _currentInfo->itemsRewards) {
        auto it = _items.find(item.id);
        if (it == _items.end()) {
            if (_machine->Def().payTableLogsMissingItems) {
                Engine::Log::Error("The items list doesn't have the key: {}", item.id);
            }
            continue;
        }
        // With multipliers 1, 2 and 5 and bet index 2, a reward of 20 is shown as 100.
        it->second->UpdateInfo(&item.rewards, multipliers[static_cast<std::size_t>(b)], _machine->Def().payTableShowsFractions);
    }
}

// ---- GameInfoPopup ----

void GameInfoPopup::Init(Engine::Transform& canvas)
{
    Locate(canvas);
    Engine::SceneObject* popup = _object.Get();
    if (popup) popup->GetTransform().SetParent(&canvas, false);
    auto back = Find<Engine::Button>("Button_Back");
    const PaylineDef::InfoPageButtons buttons =
        _c.machine ? _c.machine->Def().infoPageButtons : PaylineDef::InfoPageButtons{};
    auto next = Find<Engine::Button>(buttons.next);
    auto prev = Find<Engine::Button>(buttons.previous);
    // The handlers pass the neighbouring index without checking it; SetInfo wraps it at both ends.
    OnClick(_subscriptions, next, [this, logged = buttons.logged] {
        if (logged) Engine::Log::Info("NextButton is pressed");
        SetInfo(_currentIndex + 1);
    });
    OnClick(_subscriptions, prev, [this, logged = buttons.logged] {
        if (logged) Engine::Log::Info("PrevButton is Pressed");
        SetInfo(_currentIndex - 1);
    });
    if (auto content = Find<Engine::SceneObject>("ScrollView_Info/Viewport/Content"); content) {
        Engine::Transform& t = content->GetTransform();
        // The children of Content are the pages, and their order there is the paging order.
        for (std::size_t i = 0; i < t.ChildCount(); ++i) _infoViews.emplace_back(&t.GetChild(i)->GetSceneObject());
    }
    // The page indicator is optional: the server-trigger family's art has none.
    Engine::Transform* indicator = popup ? popup->GetTransform().Find("CurrentScreen_Panel") : nullptr;
    if (indicator) {
        // Toggles are paired with pages by position alone, so their order must follow that of the
        // pages.
        for (Engine::Toggle* toggle : indicator->GetSceneObject().GetComponentsInChildren<Engine::Toggle>(false)) {
            _pageToggles.emplace_back(toggle);
        }
    }
    Shell::SoundController* sounds = _c.sounds;
    const std::string closeSound = _c.machine ? _c.machine->Def().infoCloseSound : std::string("CloseInfo");
    OnClick(_subscriptions, back, [this, sounds, closeSound] {
        Hide();
        sounds->PlaySound(closeSound);
    });
    OnClick(_subscriptions, prev, [sounds] { sounds->PlayClickSound(); });
    OnClick(_subscriptions, next, [sounds] { sounds->PlayClickSound(); });
    // Needs _infoViews, because a game without listed containers looks for its texts on the first
    // page.
    BuildPayTable();
    // This also raises OnGameInfoPopupShown with false, so listeners connected by then hear a
    // close before the popup was ever open.
    Hide();
}

void GameInfoPopup::BuildPayTable()
{
    _gameInfoStats = std::make_unique<GameInfoStats>(*_c.machine, _c.requestPayTable);
    std::vector<Engine::SceneObject*> containers;
    const std::vector<std::string>& paths = _c.machine->Def().payTableContainers;
    // Without configured paths the container is the object named "InfoTexts" at whatever depth
    // below the first page. Containers that were not found enter the list as null and are passed
    // over below.
    if (paths.empty()) {
        Engine::SceneObject* firstPage = _infoViews.empty() ? nullptr : _infoViews.front().Get();
        Engine::SceneObject* texts = firstPage ? FindByName(*firstPage, "InfoTexts") : nullptr;
        if (!texts) Engine::Log::Error("GameInfoPopup: the first page has no 'InfoTexts'");
        containers.push_back(texts);
    } else {
        for (const std::string& path : paths) {
            auto texts = Find<Engine::SceneObject>(path);
            containers.push_back(texts.Get());
        }
    }
    for (Engine::SceneObject* texts : containers) {
        if (!texts) continue;
        Engine::Transform& t = texts->GetTransform();
        for (std::size_t i = 0; i < t.ChildCount(); ++i) {
            Engine::SceneObject& group = t.GetChild(i)->GetSceneObject();
            std::string_view rest = group.Name();
            // The prefix is optional: "Layer3" and "3" both give the number 3.
            if (rest.rfind("Layer", 0) == 0) rest.remove_prefix(5);
            const auto number = ParseInt(rest);
            if (!number) {
                Engine::Log::Error("Failed to parse to int: {}", rest);
                continue;
            }
            // Names count from 1 and pay table ids from 0, so "Layer3" becomes item 2.
            _gameInfoStats->AddItem(*number - 1, group);
        }
    }
    // Asked for here rather than at the first Show, so the data has time to arrive before the
    // player opens the popup.
    _gameInfoStats->GetDataFromServer();
}

void GameInfoPopup::SetInfo(int index)
{
    const int count = static_cast<int>(_infoViews.size());
    if (count == 0) return;
    // Paging runs in a circle: with four pages, index 4 goes to 0 and -1 goes to 3.
    if (index >= count) index = 0;
    if (index < 0) index = count - 1;
    _currentIndex = index;
    // All pages go off before the chosen one comes on, so exactly one is left showing whatever
    // state the scene started in.
    for (auto& view : _infoViews) {
        if (Engine::SceneObject* o = view.Get()) o->SetActive(false);
    }
    if (Engine::SceneObject* chosen = _infoViews[static_cast<std::size_t>(index)].Get()) chosen->SetActive(true);
    if (!_c.machine->Def().infoPagingSetsToggle) return;
    // There may be fewer toggles than pages, or none; pages beyond the last toggle simply have no
    // mark.
    if (index < static_cast<int>(_pageToggles.size())) {
        if (Engine::Toggle* toggle = _pageToggles[static_cast<std::size_t>(index)].Get()) toggle->SetIsOn(true);
    }
}

void GameInfoPopup::Show()
{
    PopupBase::Show();
    if (_c.machine->Def().infoShowsCurrentPage) SetInfo(_currentIndex);
    // Done whether or not infoPagingSetsToggle is on, so the indicator agrees with the page when
    // the popup opens.
    if (_currentIndex < static_cast<int>(_pageToggles.size())) {
        if (Engine::Toggle* toggle = _pageToggles[static_cast<std::size_t>(_currentIndex)].Get()) toggle->SetIsOn(true);
    }
    // Repeated at each opening because the bet may have changed since the last one. Without data
    // yet, it leaves the filling to OnSuccess.
    if (_gameInfoStats) _gameInfoStats->UpdateStats();
    _c.machine->OnGameInfoPopupShown.Raise(true);
}

void GameInfoPopup::Hide()
{
    PopupBase::Hide();
    if (_c.machine) _c.machine->OnGameInfoPopupShown.Raise(false);
}

// ---- WinnerPopup ----

WinnerPopup::WinnerPopup(const PopupContext& context)
    : PopupBase("WinnerPopup"), _c(context), _tweens(Shell::NewGameTweenGroup(*context.engine))
{
}

WinnerPopup::~WinnerPopup() = default;

void WinnerPopup::Init(Engine::Transform& canvas)
{
    Locate(canvas);
    _amountText = Find<Engine::Text>("Container/Text_Amount");
    _container = Find<Engine::SceneObject>("Container");
    Hide();
}

// Grows the container in, holds it for ShowTime, shrinks it out and then calls Finish, so the
// machine goes on only after the whole run.
void WinnerPopup::Show()
{
    Engine::SceneObject* popup = _object.Get();
    // A second call while the popup is up is ignored. Otherwise the animation would start over and
    // the count would be queued again.
    if (!popup || popup->ActiveSelf()) {
        return;
    }
    Open();
    if (_c.machine->Def().winnerPopupLogsTotal)
        Engine::Log::Info("FreeSpinsMoney ==== {}", _c.machine->AccumulatedMoney());
    _c.hud->SetInteractability(false);
    _c.sounds->PlaySound(_c.machine->Def().winnerPopupSound);
    SetText(_amountText, fmt::format("{}", WholeForDisplay(_c.machine->AccumulatedMoney())));

    Engine::TweenGroup& tweens = *_tweens;
    // A count left from an earlier showing must not report its amount during this one.
    _countSequence.Kill();
    // The page's win counter starts after a delay of its own, and the amount is read when that
    // delay ends, not when the popup opens.
    _countSequence = tweens.Sequence()
                         .AppendInterval(_c.machine->Def().timings.winnerPopupCountDelay)
                         .AppendCallback([this] { _c.hud->SetWinInfo(_c.machine->AccumulatedMoney()); })
                         .SetTarget(*popup);
    Engine::SceneObject* container = _container.Get();
    if (!container) {
        return;
    }
    Engine::Transform& t = container->GetTransform();
    // An old scale tween would fight with the new one over the same transform, so it is stopped
    // before the scale is set to zero.
    _c.engine->Tweens().KillTweens(t);
    t.SetLocalScale(Engine::Vector3::Zero());
    tweens.DOScale(t, 1.0f, ScaleTime).OnComplete([this, &tweens, &t] {
        tweens.DOScale(t, 0.0f, ScaleTime).SetDelay(ShowTime).OnComplete([this] { Finish(); });
    });
}

// Ends the free-spin round: the feature is told first, then its money is cleared and autospin
// returns to what it was before the free spins.
void WinnerPopup::Finish()
{
    SlotsMachineController& machine = *_c.machine;
    machine.Feature().OnWinnerPopupClosed();
    machine.SetFreeSpinsMoney(0.0);
    machine.autoSpin = machine.wasAutoSpinBeforeFreeSpins;
    // Comes before Run and StopAutospins, so that what those do to the buttons has the last word.
    _c.hud->SetAllButtonsInteractablity(true);
    if (machine.autoSpin) {
        machine.Run(true);
    } else {
        _c.hud->StopAutospins();
    }
    Hide();
}

// Gives page input back, the counterpart of the switch-off in Show. Init calls it too, so input is
// on after setup.
void WinnerPopup::Hide()
{
    PopupBase::Hide();
    if (_c.hud) _c.hud->SetInteractability(true);
}

// ---- AnimatedWinnerPopup ----

AnimatedWinnerPopup::AnimatedWinnerPopup(const PopupContext& context)
    : PopupBase("WinnerPopup"), _c(context),
      _closing({"WinnerPopup", WinPopupType::Kind,
                context.machine ? context.machine->Def().winnerPopupSound : "FreeGameWinnerPopup", ShowTime},
               {[sounds = context.sounds](const std::string& sound) {
                    if (sounds) sounds->PlaySound(sound);
                },
                // The total's sound plays out.
                [](const std::string&) {}, [this] { EndAnimation(); }}),
      _tweens(Shell::NewGameTweenGroup(*context.engine))
{}

// The delayed count holds this, so it is stopped before the popup's members go.
AnimatedWinnerPopup::~AnimatedWinnerPopup() { _tweens->Kill(); }

// The closing animation looks up its own parts under the same canvas, apart from the object
// located here.
void AnimatedWinnerPopup::Init(Engine::Transform& canvas)
{
    Locate(canvas);
    _closing.Init(canvas);
    Hide();
}

// The closing animation moves only through this call, and EndAnimation is reached through its
// hook, so without a call each frame the popup would stay open.
void AnimatedWinnerPopup::Update() { _closing.Update(_c.engine->GetTime().DeltaTime()); }

void AnimatedWinnerPopup::Show()
{
    Engine::SceneObject* popup = _object.Get();
    if (!popup || popup->ActiveSelf()) return;
    SlotsMachineController& machine = *_c.machine;
    if (machine.Def().winnerPopupLogsTotal) Engine::Log::Info("FreeSpinsMoney ==== {}", machine.AccumulatedMoney());
    // The "FreeSpinBG" sound ends as the total appears; EndAnimation starts the looping
    // "Background" sound once the popup is done.
    if (_c.sounds) _c.sounds->StopSound("FreeSpinBG");
    Open();
    if (_c.hud) _c.hud->SetInteractability(false);
    _tweens->Kill();
    _tweens->Sequence()
        .AppendInterval(machine.Def().timings.winnerPopupCountDelay)
        .AppendCallback([this] {
            if (_c.hud) _c.hud->SetWinInfo(_c.machine->AccumulatedMoney());
        })
        .SetTarget(*popup);
    _closing.Show(WholeWinAmount(machine.AccumulatedMoney()));
}

// Differs from WinnerPopup::Finish in that autospin is always switched off here, even if it ran
// before the free spins.
void AnimatedWinnerPopup::EndAnimation()
{
    SlotsMachineController& machine = *_c.machine;
    // The angel's screen fades back to the devil's; the feature's flags end.
    machine.Feature().OnWinnerPopupClosed();
    machine.SetFreeSpinsMoney(0.0);
    machine.autoSpin = false;
    if (_c.hud) _c.hud->SetAllButtonsInteractablity(true);
    if (_c.sounds) {
        Shell::SoundController::SoundParameters loop;
        loop.Loop = true;
        loop.Volume = 1.0f;
        _c.sounds->PlaySound("Background", {}, loop);
    }
    if (_c.hud) _c.hud->StopAutospins();
    Hide();
}

void AnimatedWinnerPopup::Hide()
{
    PopupBase::Hide();
    if (_c.hud) _c.hud->SetInteractability(true);
}

// ---- BonusWinPopup ----

BonusWinPopup::BonusWinPopup(const PopupContext& context)
    : PopupBase("BonusWinPopup"), _c(context), _tweens(Shell::NewGameTweenGroup(*context.engine))
{}

// Pending tweens end in Hide on this object, so they are stopped before it goes.
BonusWinPopup::~BonusWinPopup() { _tweens->Kill(); }

void BonusWinPopup::Init(Engine::Transform& canvas)
{
    Locate(canvas);
    _freespinsText = Find<Engine::Text>("Container/Text_Freespins");
    _multiplierText = Find<Engine::Text>("Container/Text_Multiplier");
    _container = Find<Engine::SceneObject>("Container");
    Hide();
}

// The texts are set before the check for an open popup. A call during a showing therefore changes
// the numbers but does not lengthen the time on screen. With 8 and 3 the texts are "8" and "3X".
void BonusWinPopup::Show(int freeSpins, int multiplier)
{
    SetText(_freespinsText, std::to_string(freeSpins));
    SetText(_multiplierText, std::to_string(multiplier) + "X");
    Show();
}

void BonusWinPopup::Show()
{
    Engine::SceneObject* popup = _object.Get();
    if (!popup || popup->ActiveSelf()) return;
    Open();
    if (_c.sounds) _c.sounds->PlaySound("BonusWin");
    Engine::SceneObject* container = _container.Get();
    if (!container) {
        // Without its container the popup still goes after its time on screen.
        _tweens->Sequence().AppendInterval(2.0f * ScaleTime + ShowTime).AppendCallback([this] { Hide(); });
        return;
    }
    Engine::Transform& t = container->GetTransform();
    _c.engine->Tweens().KillTweens(t);
    t.SetLocalScale(Engine::Vector3::Zero());
    Engine::TweenGroup& tweens = *_tweens;
    // Total time is two ScaleTime plus ShowTime, the same span as the wait used without a
    // container.
    tweens.DOScale(t, 1.0f, ScaleTime).OnComplete([this, &tweens, &t] {
        tweens.DOScale(t, 0.0f, ScaleTime).SetDelay(ShowTime).OnComplete([this] { Hide(); });
    });
}

void BonusWinPopup::Hide()
{
    PopupBase::Hide();
    if (_c.hud) _c.hud->SetInteractability(true);
}

// ---- Roster ----

namespace {
// The name is the key a roster entry is matched against; the popup type itself is fixed in the
// maker function.
template <class Popup>
PopupFactory Factory(std::string name)
{
    return {std::move(name), [](const PopupContext& context) -> std::unique_ptr<IPopup> {
                return std::make_unique<Popup>(context);
            }};
}
} // namespace

std::vector<PopupFactory> PaylinePopupFactories()
{
    return {Factory<BetPopup>("BetPopup"), Factory<GameInfoPopup>("GameInfoPopup"), Factory<WinnerPopup>("WinnerPopup")};
}

PopupFactory BonusWinPopupFactory() { return Factory<BonusWinPopup>("BonusWinPopup"); }

// Shares the name "WinnerPopup" with the plain total popup. MakePopups takes the first match, so
// in a list holding both, this one has to stand ahead of the plain one to be used.
PopupFactory AnimatedWinnerPopupFactory() { return Factory<AnimatedWinnerPopup>("WinnerPopup"); }

TierWinPopup::TierWinPopup(const PopupContext& context, TieredWinPopup::Setup setup)
    : _c(context), _popup(std::move(setup), TieredWinPopup::Hooks{[sounds = context.sounds](const std::string& sound) {
                                                                      if (sounds) sounds->PlaySound(sound);
                                                                  },
                                                                  [sounds = context.sounds](const std::string& sound) {
                                                                      if (sounds) sounds->StopSound(sound);
                                                                  },
                                                                  [machine = context.machine] {
                                                                      // Reported for whichever tier closes; the machine is
                                                                      // not told which one it was.
                                                                      if (machine) machine->OnFiveOfAKindPopupClosed();
                                                                  }})
{}

// Without an engine the popup gets a step of zero, so its time stands still.
void TierWinPopup::Update() { _popup.Update(_c.engine ? _c.engine->GetTime().DeltaTime() : 0.0f); }

std::vector<PopupFactory> TierWinPopupFactories(const std::vector<TieredWinPopup::Setup>& setups)
{
    std::vector<PopupFactory> factories;
    for (const TieredWinPopup::Setup& setup : setups) {
        // The maker holds its own copy of the setup, so the list passed in need not outlive the
        // factories.
        factories.push_back({setup.name, [setup](const PopupContext& context) -> std::unique_ptr<IPopup> {
                                 return std::make_unique<TierWinPopup>(context, setup);
                             }});
    }
    return factories;
}

// Popups of other kinds in the list are passed over by the cast. If no tier popup has this type,
// the call has no effect.
void ShowTierWinPopup(const std::vector<std::unique_ptr<IPopup>>& popups, WinPopupType type, int amount)
{
    for (const auto& popup : popups) {
        if (auto* tier = dynamic_cast<TierWinPopup*>(popup.get()); tier && tier->Type() == type) tier->Show(amount);
    }
}

// Gives one popup for each roster name, in roster order. A name without a factory, or whose
// factory has no maker, gets a HiddenPopup, so the result is as long as the roster.
std::vector<std::unique_ptr<IPopup>> MakePopups(const std::vector<std::string>& roster,
                                                const std::vector<PopupFactory>& factories, const PopupContext& context)
{
    std::vector<std::unique_ptr<IPopup>> popups;
    for (const std::string& name : roster) {
        const auto factory = std::find_if(factories.begin(), factories.end(),
                                          [&name](const PopupFactory& f) { return f.name == name && f.make; });
        popups.push_back(factory != factories.end() ? factory->make(context) : std::make_unique<HiddenPopup>(name));
    }
    return popups;
}

// Names without a view are logged and the remaining ones are still switched off.
void DeactivateViews(Engine::Transform& canvas, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        if (Engine::Transform* view = canvas.Find(name)) {
            view->GetSceneObject().SetActive(false);
        } else {
            Engine::Log::Error("no '{}' under '{}'", name, canvas.GetSceneObject().Name());
        }
    }
}

} // namespace Tarvolim::Slots
