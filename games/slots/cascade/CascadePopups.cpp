/*
 * Connects popup objects of the scene template to the game's controllers. Each popup class has an
 * Init that finds its objects by path under the canvas, logs what is absent and connects the
 * buttons, so Init has to run before anything else is called. Button clicks go out to the slot
 * machine or the autoplay panel. MachinePopups takes the other direction by polling: its Update
 * reads the machine every frame and shows, hides or animates to match. GameInfoPopupView changes
 * on clicks and on its Show calls, and rereads the autoplay texts after each change. Objects are
 * held as Ref and tested at use, so a part the template lacks is passed over.
 */
#include "games/slots/cascade/CascadePopups.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/FindChild.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTweens.h"
#include "engine/anim/Animator.h"
#include "engine/tween/TweenManager.h"
#include "games/shell/SoundController.h"
#include "games/slots/cascade/AutoplayPanel.h"
#include "games/slots/cascade/GameInfoStats.h"
#include "games/slots/cascade/SlotsMachineController.h"
#include "games/slots/cascade/SoundType.h"
#include "games/slots/cascade/TextFromImageAtlas.h"
#include "bridge/Money.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <utility>

namespace Tarvolim::Cascade {

namespace {

// These paths start from the popup's own transform, so they hold whatever popup name Init is
// given.
constexpr const char* BUY_PRICE = "Container/Panel_Main/Panel_Price/Panel_PriceValue/Text_Price";
constexpr const char* BUY_CANCEL = "Container/Panel_Main/Panel_Price/Button_Cancel";
constexpr const char* BUY_START = "Container/Panel_Main/Panel_Price/Button_Start";

// Seconds of one half of the bonus wheel's glow pulse, and of a win banner's growth.
constexpr float GLOW_PULSE = 1.4f;
// The lower banner's shrink takes this long too, so a step from one banner to the next lasts 1
// second: 0.5 down, then 0.5 up.
constexpr float BANNER_SCALE = 0.5f;

} // namespace

std::string BonusPriceText(float price)
{
    return Ondrith::Common::PlainMoneyText(std::strtod(fmt::format("{}", price).c_str(), nullptr));
}

namespace {

// Looks up a component or object below `root`. A miss is logged and gives an empty Ref, which the
// helpers below accept, so one missing part does not stop the rest of a popup's Init.
template <class T>
Engine::Ref<T> At(Engine::Transform& root, const char* path)
{
    T* result = Engine::FindChild<T>(root.GetSceneObject(), path);
    if (!result) Engine::Log::Error("{}: '{}' is missing from the game template", root.GetSceneObject().Name(), path);
    return Engine::Ref<T>(result);
}

// Acts only when the state changes. That matters because MachinePopups::Update calls it every
// frame: without the early return, a popup that is already open would be moved to the front again
// each frame, over anything opened after it.
void ShowObject(const Engine::Ref<Engine::SceneObject>& object, bool shown)
{
    Engine::SceneObject* o = object.Get();
    if (!o || o->ActiveSelf() == shown) return;
    o->SetActive(shown);
    if (shown) o->GetTransform().SetAsLastSibling();
}

// Assigns only a differing value, so the calls made every frame leave an unchanged label alone. An
// empty Ref is skipped.
void Write(const Engine::Ref<Engine::Text>& text, const std::string& value)
{
    if (Engine::Text* t = text.Get(); t && t->text != value) t->text = value;
}

// Like At, but hands back the raw pointer for connecting at once; null after the error is logged,
// so callers test it first.
Engine::Button* ButtonAt(Engine::Transform& root, const char* path)
{
    Engine::Button* button = Engine::FindChild<Engine::Button>(root.GetSceneObject(), path);
    if (!button) Engine::Log::Error("{}: '{}' is missing from the game template", root.GetSceneObject().Name(), path);
    return button;
}

} // namespace

// The click handlers capture `this` and use the stored machine pointer, so this object must stay
// at one address and the machine must outlive the connections. When the popup is missing, _popup
// stays empty and Show and Hide do nothing.
void BuyBonusPopup::Init(Engine::Transform& canvas, const std::string& name, SlotsMachineController& machine,
                         Shell::SoundController* sounds)
{
    _machine = &machine;
    Engine::Transform* popup = canvas.Find(name);
    if (!popup) {
        Engine::Log::Error("BuyBonusPopup: '{}' is missing under the front canvas", name);
        return;
    }
    _popup = Engine::Ref<Engine::SceneObject>(&popup->GetSceneObject());
    if (Engine::Transform* price = popup->Find(BUY_PRICE)) {
        _price = Engine::Ref<Engine::Text>(price->GetSceneObject().GetComponent<Engine::Text>());
    }
    // Both handlers copy this lambda, as they run long after Init has returned. The copy holds the
    // plain `sounds` pointer, which therefore has to stay valid as long as the buttons are
    // connected.
    auto click = [sounds] {
        if (sounds) sounds->PlaySound(SoundType::Click);
    };
    if (Engine::Button* cancel = ButtonAt(*popup, BUY_CANCEL)) {
        _subscriptions.push_back(cancel->onClick.Connect([this, click] {
            Hide();
            click();
        }));
    }
    if (Engine::Button* start = ButtonAt(*popup, BUY_START)) {
        _subscriptions.push_back(start->onClick.Connect([this, click] {
            // The machine refuses a bonus the player cannot pay with its "Buy Bonus" notice.
            _machine->BuyBonusGame();
            // The popup closes whether or not the machine accepted the purchase; no result is read
            // here.
            Hide();
            click();
        }));
    }
    // Starts the popup hidden, whatever active state the template gave it.
    Hide();
}

// The price is read from the machine at the moment of opening. A call while the popup is open
// returns before that line, so the label keeps the price it opened with.
void BuyBonusPopup::Show()
{
    Engine::SceneObject* popup = _popup.Get();
    if (!popup || popup->ActiveSelf()) return;
    popup->SetActive(true);
    popup->GetTransform().SetAsLastSibling();
    if (Engine::Text* price = _price.Get()) price->text = BonusPriceText(_machine->CurrentBonusGamePrice());
}

void BuyBonusPopup::Hide()
{
    if (Engine::SceneObject* popup = _popup.Get()) popup->SetActive(false);
}

// ---- InfoPopup ----

void InfoPopup::Init(Engine::Transform& canvas, const std::string& name, Shell::SoundController* sounds)
{
    Engine::Transform* popup = canvas.Find(name);
    if (!popup) {
        Engine::Log::Error("InfoPopup: '{}' is missing under the front canvas", name);
        return;
    }
    _popup = Engine::Ref<Engine::SceneObject>(&popup->GetSceneObject());
    _title = At<Engine::Text>(*popup, "Text_Title");
    _description = At<Engine::Text>(*popup, "Text_Info");
    if (Engine::Button* ok = ButtonAt(*popup, "Button_Ok")) {
        _subscriptions.push_back(ok->onClick.Connect([this, sounds] {
            if (sounds) sounds->PlaySound(SoundType::Click);
            Hide();
        }));
    }
}

void InfoPopup::Show(const std::string& title, const std::string& description)
{
    // Both texts are written before the popup is activated, so it does not come up with the
    // previous message.
    Write(_title, title);
    Write(_description, description);
    ShowObject(_popup, true);
}

void InfoPopup::Hide() { ShowObject(_popup, false); }

// ---- IntroPopup ----

void IntroPopup::Init(Engine::Transform& canvas, Shell::SoundController* sounds)
{
    Engine::Transform* popup = canvas.Find("IntroPopup");
    if (!popup) {
        Engine::Log::Error("IntroPopup: 'IntroPopup' is missing under the front canvas");
        return;
    }
    _popup = Engine::Ref<Engine::SceneObject>(&popup->GetSceneObject());
    if (Engine::Button* next = ButtonAt(*popup, "Button_Continue")) {
        _subscriptions.push_back(next->onClick.Connect([this, sounds] {
            Hide();
            if (sounds) sounds->PlaySound(SoundType::Click);
        }));
    }
}

void IntroPopup::Hide() { ShowObject(_popup, false); }

// ---- DisconnectionPopup ----

void DisconnectionPopup::Init(Engine::Transform& canvas)
{
    Engine::Transform* popup = canvas.Find("DisconnectionPopup");
    if (!popup) {
        Engine::Log::Error("DisconnectionPopup: 'DisconnectionPopup' is missing under the front canvas");
        return;
    }
    _popup = Engine::Ref<Engine::SceneObject>(&popup->GetSceneObject());
    At<Engine::Text>(*popup, "Text_Title");
    if (Engine::Button* ok = ButtonAt(*popup, "Button_Ok")) {
        _subscriptions.push_back(ok->onClick.Connect([] { Engine::Log::Info("Button1 click"); }));
    }
}

void DisconnectionPopup::Show() { ShowObject(_popup, true); }

void DisconnectionPopup::Hide() { ShowObject(_popup, false); }

// ---- MachinePopups ----

MachinePopups::MachinePopups() = default;
// Constructor and destructor are defined here because the header only forward-declares
// TextFromImageAtlas, and the unique_ptr member needs the complete type to destroy it.
MachinePopups::~MachinePopups() = default;

// Connects `action` to the button at `path`, followed by the click sound. _sounds is read through
// `this` at click time. Without the button nothing is connected, and ButtonAt has already logged
// it.
void MachinePopups::Bind(Engine::Transform& root, const char* path, std::function<void()> action)
{
    Engine::Button* button = ButtonAt(root, path);
    if (!button) return;
    _subscriptions.push_back(button->onClick.Connect([this, action = std::move(action)] {
        action();
        if (_sounds) _sounds->PlaySound(SoundType::Click);
    }));
}

// The three popups are looked up independently: a missing one is logged, its Refs stay empty, and
// the others still work. `layout` and `machine` are kept as pointers and must outlive this object;
// Update uses both without a null test, so Init must come first.
void MachinePopups::Init(Engine::Transform& canvas, const CascadePopupLayout& layout, SlotsMachineController& machine,
                         Shell::SoundController* sounds, std::map<std::string, Engine::SpritePtr, std::less<>> digits,
                         Engine::TweenFactory* tweens)
{
    _machine = &machine;
    _sounds = sounds;
    _layout = &layout;
    _tweens = tweens;
    if (Engine::Transform* winner = canvas.Find(layout.winner)) {
        _winner = Engine::Ref<Engine::SceneObject>(&winner->GetSceneObject());
        if (auto amount = At<Engine::SceneObject>(*winner, "Container/Text_Amount")) {
            _winnerAmount = std::make_unique<TextFromImageAtlas>(*amount);
            _winnerAmount->LoadImageAtlas(std::move(digits));
        }
        const std::pair<WinBanner, const char*> banners[] = {{WinBanner::BigWin, "Container/BigWin"},
                                                             {WinBanner::SuperWin, "Container/SuperWin"},
                                                             {WinBanner::MegaWin, "Container/MegaWin"},
                                                             {WinBanner::EpicWin, "Container/EpicWin"}};
        // An entry is stored even when its object is missing; its Ref is then empty and
        // RaiseBanner finds nothing to show for it.
        for (const auto& [banner, path] : banners) _banners.push_back({banner, At<Engine::SceneObject>(*winner, path)});
        _winnerParticles = At<Engine::ParticleSystem>(*winner, layout.winnerParticles.c_str());
    } else {
        Engine::Log::Error("WinnerPopup: '{}' is missing under the front canvas", layout.winner);
    }
    if (Engine::Transform* wheel = canvas.Find(layout.bonusWheel)) {
        _wheelPopup = Engine::Ref<Engine::SceneObject>(&wheel->GetSceneObject());
        _wheelPanel = At<Engine::SceneObject>(*wheel, "Panel_BonusGame");
        _wheel = At<Engine::SceneObject>(*wheel, "Panel_BonusGame/Wheel_Mask/Image_Wheel");
        _startPanel = At<Engine::SceneObject>(*wheel, layout.wheelStartPanel.c_str());
        // The joined path is a temporary string that lives until the end of this statement, long
        // enough for At, which uses the pointer only during its call.
        _startPanelSpins = At<Engine::Text>(*wheel, (layout.wheelStartPanel + "/Text_Freespins").c_str());
        _wheelSpinButton = At<Engine::SceneObject>(*wheel, layout.wheelSpinButton.c_str());
        // An empty path means this layout has no such part, so it is not looked up and no error is
        // logged. The Ref stays empty and Update passes over it.
        if (!layout.wheelBanner.empty()) _wheelBanner = At<Engine::SceneObject>(*wheel, layout.wheelBanner.c_str());
        if (!layout.wheelGlow.empty()) _wheelGlow = At<Engine::Image>(*wheel, layout.wheelGlow.c_str());
        Bind(*wheel, (layout.wheelStartPanel + "/Button_Ok").c_str(), [this] { _machine->BonusWheelOk(); });
        Bind(*wheel, layout.wheelSpinButton.c_str(), [this] { _machine->BonusWheelSpin(); });
    } else {
        Engine::Log::Error("BonusGamePopup: '{}' is missing under the front canvas", layout.bonusWheel);
    }
    if (Engine::Transform* bonusWin = canvas.Find(layout.bonusWin)) {
        _bonusWin = Engine::Ref<Engine::SceneObject>(&bonusWin->GetSceneObject());
        _bonusWinSpins = At<Engine::Text>(*bonusWin, "Container/Text_Freespins");
        _bonusWinMultiplier = At<Engine::Text>(*bonusWin, "Container/Text_Multiplier");
        Bind(*bonusWin, "Container/Button_StartSpin", [this] { _machine->RunBonusGame(); });
    } else {
        Engine::Log::Error("BonusWinPopup: '{}' is missing under the front canvas", layout.bonusWin);
    }
    // All three start hidden whatever the template says; from here on Update opens them when the
    // machine asks for it.
    for (auto* popup : {&_winner, &_wheelPopup, &_bonusWin}) {
        if (Engine::SceneObject* o = popup->Get()) o->SetActive(false);
    }
    HideBanners();
}

// Popups follow the machine's current state, while work that must happen once per opening or
// closing hangs on two remembered flags, _winnerCounting and _wheelOpen, compared with what the
// machine reports now.
void MachinePopups::Update(float deltaTime)
{
    SlotsMachineController& m = *_machine;
    ShowObject(_winner, m.IsWinnerPopupShown());
    // The amount counts up from 0 while the machine holds the popup, and its digits go with it.
    const auto showAmount = [this](double amount) {
        // The fraction is cut off, not rounded, and a negative amount reads as 0: 1234.99 shows as
        // "1234". Going through an integer also keeps exponents and decimal points out of the
        // digits.
        if (_winnerAmount)
            _winnerAmount->SetText(fmt::format("{}", static_cast<long long>(std::floor(std::max(0.0, amount)))));
    };
    // Runs once per opening: _winnerCounting stays true until the popup closes, even after the
    // count has reached its end. The amount and duration are therefore taken once, and later
    // changes in the machine do not alter a running count.
    if (m.IsWinnerPopupShown() && !_winnerCounting) {
        _winnerCounting = true;
        if (Engine::ParticleSystem* particles = _winnerParticles.Get()) particles->Play();
        // The popup asks for the whole screen each time it opens.
        Engine::SceneManager* scenes = _winner ? _winner->GetSceneManager() : nullptr;
        if (auto* platform = scenes ? scenes->Modules().Find<Engine::Platform>() : nullptr) {
            platform->GetScreen().SetFullScreen(true);
        }
        const double earned = m.WinnerPopupAmount();
        // The step callback reads the counter through `this`, while the end callback carries its
        // own copy of `earned`, so the last digits come from the exact amount and not from the
        // last step.
        _winnerCount.Animate(
            0.0, earned, m.WinnerPopupDuration(), [this, showAmount] { showAmount(_winnerCount.CurrentValue); },
            [showAmount, earned] { showAmount(earned); });
        showAmount(0.0);
    } else if (!m.IsWinnerPopupShown() && _winnerCounting) {
        // The closing side, also run once. The count may be cut off before its end, so it is
        // stopped here; the digits go, and HideBanners resets the banners so the next win starts
        // again from none.
        _winnerCounting = false;
        _winnerCount.Stop();
        if (_winnerAmount) _winnerAmount->DestroyText();
        HideBanners();
        if (Engine::ParticleSystem* particles = _winnerParticles.Get()) particles->Stop();
    }
    if (m.IsWinnerPopupShown()) {
        _winnerCount.Update(deltaTime);
        // Following the count, the banner is judged from the amount reached so far against the
        // bet, so a large win climbs through the banners as it counts. Otherwise the machine names
        // the banner itself.
        const WinBanner due = _layout->bannersFollowTheCount
                                  ? BannerFor(_winnerCount.CurrentValue, m.WinnerPopupBet(), false)
                                  : m.WinnerPopupBanner();
        // Within one win the banner only moves up. The same `due` comes back frame after frame and
        // must not restart the animation. The comparison needs WinBanner's values to rise with the
        // size of the win, with None lowest.
        if (due > _raisedBanner) RaiseBanner(due);
    }
    const bool wheelOpen = m.IsBonusWheelOpen();
    ShowObject(_wheelPopup, wheelOpen);
    if (wheelOpen != _wheelOpen) {
        _wheelOpen = wheelOpen;
        // The glow pulses while the wheel is up.
        _glowPulse.Kill();
        // The old pulse was killed on opening and closing alike: it loops without end, so it would
        // otherwise run on behind a closed wheel, and a second one would fight it on the same
        // image after reopening.
        if (Engine::Image* glow = _wheelGlow.Get(); glow && wheelOpen && _tweens) {
            // Fades the alpha towards 0.1 and back, 1.4 seconds each way, so one full pulse takes
            // 2.8 seconds. A loop count of -1 repeats it until it is killed.
            _glowPulse = Engine::DOColor(*_tweens, *glow, Engine::Color{1.0f, 1.0f, 1.0f, 0.1f}, GLOW_PULSE)
                             .SetLoops(-1, Engine::LoopType::Yoyo);
        }
    }
    if (wheelOpen) {
        const bool starting = m.IsWheelStartPanelShown();
        ShowObject(_startPanel, starting);
        // The wheel panel is hidden in one case only: the start panel is up and the layout asks
        // for the wheel to be hidden behind it. In other layouts it stays visible along with the
        // start panel.
        ShowObject(_wheelPanel, !starting || !_layout->wheelHiddenBehindStartPanel);
        ShowObject(_wheelSpinButton, !starting);
        if (Engine::SceneObject* spin = _wheelSpinButton.Get()) {
            // Set every frame from the machine, so the button locks as soon as a spin is reported
            // and unlocks by itself when the machine no longer reports one.
            if (auto* button = spin->GetComponent<Engine::Button>()) button->SetInteractable(!m.WheelSpun());
        }
        ShowObject(_wheelBanner, !starting);
        Write(_startPanelSpins, fmt::format("{}", m.FreeSpinsLeft()));
        if (Engine::SceneObject* wheel = _wheel.Get()) {
            // Only z is replaced; x and y are read back first so the tilt set in the scene is
            // kept.
            Engine::Vector3 euler = wheel->GetTransform().LocalEulerAngles();
            euler.z = m.Wheel().Angle();
            wheel->GetTransform().SetLocalEulerAngles(euler);
        }
    }
    ShowObject(_bonusWin, m.IsBonusWinPopupShown());
    if (m.IsBonusWinPopupShown()) {
        // Plain layouts get the bare number and the multiplier followed by X. The others get the
        // same numbers inside a phrase, with rich-text colour tags that the label has to
        // interpret.
        if (_layout->bonusWinPlainTexts) {
            Write(_bonusWinSpins, fmt::format("{}", m.FreeSpinsLeft()));
            Write(_bonusWinMultiplier, fmt::format("{}X", m.Multiplier()));
        } else {
            Write(_bonusWinSpins, fmt::format("<color=#83DA85>{}</color>   Freespin", m.FreeSpinsLeft()));
            Write(_bonusWinMultiplier, fmt::format("with  <color=#FF8D8D>{}x</color>  multipler", m.Multiplier()));
        }
    }
}

void MachinePopups::RaiseBanner(WinBanner banner)
{
    // Recorded before any check, so a banner whose object is missing counts as raised and is not
    // tried again on every frame.
    _raisedBanner = banner;
    const auto objectOf = [this](WinBanner b) -> Engine::SceneObject* {
        for (const Banner& each : _banners)
            if (each.banner == b) return each.object.Get();
        return nullptr;
    };
    Engine::SceneObject* raised = objectOf(banner);
    if (!raised) return;
    // With no tween factory the banner appears at once at its present scale. Being newly shown, it
    // becomes the last sibling.
    if (!_tweens) {
        ShowObject(Engine::Ref(raised), true);
        return;
    }
    // `grow` may run half a second later from the sequence's callback, so it keeps a Ref and asks
    // for the object again instead of holding a raw pointer.
    Engine::Ref<Engine::SceneObject> ref(raised);
    const auto grow = [this, ref] {
        Engine::SceneObject* object = ref.Get();
        if (!object) return;
        // The scale is set before the object is shown; the other way round, the banner could be
        // seen at its old size before it starts to grow.
        object->GetTransform().SetLocalScale({});
        ShowObject(ref, true);
        // Stored even when started from the callback, so that HideBanners can stop a banner still
        // growing when the popup closes.
        _bannerTweens.push_back(_tweens->DOScale(object->GetTransform(), 1.0f, BANNER_SCALE));
    };
    // Counting up, the banner below gives way first (the big one has none below it).
    Engine::SceneObject* below = banner == WinBanner::BigWin || !_layout->bannersFollowTheCount
                                     ? nullptr
                                     : objectOf(static_cast<WinBanner>(static_cast<int>(banner) - 1));
    // Nothing has to give way, either for the first banner or because this layout takes its banner
    // straight from the machine. Where there is one, stepping down by a single value needs
    // consecutive enumerators: SuperWin minus one must be BigWin.
    if (!below) {
        grow();
        return;
    }
    Engine::Ref<Engine::SceneObject> lower(below);
    _bannerTweens.push_back(_tweens->Sequence()
                                .Append(_tweens->DOScale(below->GetTransform(), 0.0f, BANNER_SCALE))
                                .AppendCallback([lower, grow] {
                                    // The lower banner is hidden with its scale left at 0. That
                                    // does no harm to a later win, because `grow` sets the
                                    // starting scale itself.
                                    ShowObject(lower, false);
                                    grow();
                                }));
}

// Tweens are killed before the banners are hidden: a sequence still waiting for its callback would
// otherwise run `grow` and bring a banner back after the popup closed. Setting _raisedBanner to
// None lets the next win raise its banners again.
void MachinePopups::HideBanners()
{
    for (Engine::Tween& tween : _bannerTweens) tween.Kill();
    _bannerTweens.clear();
    for (const Banner& b : _banners) ShowObject(b.object, false);
    _raisedBanner = WinBanner::None;
}

// ---- GameInfoPopupView ----

namespace {

// Seconds from the label's colour to red, and again from red to white: 0.4 for a whole flash.
constexpr float FLASH_HALF = 0.2f;
constexpr Engine::Color FLASH_RED{1.0f, 0.0f, 0.0f, 1.0f};

} // namespace

// Works as MachinePopups::Bind does: the action first, then the click. `path` is needed only for
// the lookup, so callers may pass a joined temporary.
void GameInfoPopupView::Bind(Engine::Transform& root, const std::string& path, std::function<void()> action)
{
    Engine::Button* button = ButtonAt(root, path.c_str());
    if (!button) return;
    _subscriptions.push_back(button->onClick.Connect([this, action = std::move(action)] {
        action();
        if (_sounds) _sounds->PlaySound(SoundType::Click);
    }));
}

// Meant to run once per object, since pages, markers and connections are appended, not replaced.
// The handlers keep `this` and pointers to its page lists, so the object must not move afterwards.
// `panel` is stored before the lookup, so ShowAutoPanel can still call it when the popup is
// missing.
void GameInfoPopupView::Init(Engine::Transform& canvas, const CascadePopupLayout& layout, AutoplayPanel& panel,
                             Shell::SoundController* sounds, Shell::SoundController* soundSettings,
                             Engine::TweenFactory* tweens)
{
    _panel = &panel;
    _sounds = sounds;
    _tweens = tweens;
    Engine::Transform* popup = canvas.Find(layout.gameInfo);
    if (!popup) {
        Engine::Log::Error("GameInfoPopup: '{}' is missing under the front canvas", layout.gameInfo);
        return;
    }
    _popup = Engine::Ref<Engine::SceneObject>(&popup->GetSceneObject());
    _info = At<Engine::SceneObject>(*popup, "ScrollView_Info");
    _help = At<Engine::SceneObject>(*popup, "ScrollView_Help");
    _auto = At<Engine::SceneObject>(*popup, "Panel_Auto");
    _options = At<Engine::SceneObject>(*popup, "Panel_Options");
    for (auto [pages, view] : {std::pair{&_infoPages, "ScrollView_Info"}, std::pair{&_helpPages, "ScrollView_Help"}}) {
        if (Engine::Transform* content = popup->Find(std::string(view) + "/Viewport/Content")) {
            // Each child of Content is one page, in child order. Markers are matched to pages by
            // position alone, so marker 0 belongs to page 0; inactive toggles are collected as
            // well, or the positions would shift.
            for (std::size_t i = 0; i < content->ChildCount(); ++i) {
                pages->pages.emplace_back(&content->GetChild(i)->GetSceneObject());
            }
        }
        if (Engine::Transform* markers = popup->Find(std::string(view) + "/TogglesGroup")) {
            for (Engine::Toggle* toggle : markers->GetSceneObject().GetComponentsInChildren<Engine::Toggle>(true)) {
                pages->markers.emplace_back(toggle);
            }
        }
        const std::string root = std::string(view) + "/";
        // `list` copies the pointer to the member list, since `pages` ends with the loop. The
        // current page is read at click time, and stepping past either end is left to ShowPage,
        // which wraps.
        Bind(*popup, root + "Button_Next", [this, list = pages] { ShowPage(*list, list->current + 1); });
        Bind(*popup, root + "Button_Prev", [this, list = pages] { ShowPage(*list, list->current - 1); });
    }
    const std::string tabs = layout.gameInfoTabs + "/";
    // The tabs are kept here so ShowPanel can swap their sprites; Bind looks them up again for the
    // click, so a missing tab is logged twice.
    _paysTab = Engine::Ref(ButtonAt(*popup, (tabs + "Button_Pays").c_str()));
    _helpTab = Engine::Ref(ButtonAt(*popup, (tabs + "Button_Help").c_str()));
    _autoTab = Engine::Ref(ButtonAt(*popup, (tabs + "Button_Auto").c_str()));
    _optionsTab = Engine::Ref(ButtonAt(*popup, (tabs + "Button_Options").c_str()));
    // Coming back to this tab, or to the help tab, returns to the page last open there, as
    // `current` is never reset on a switch.
    Bind(*popup, tabs + "Button_Pays", [this] {
        ShowPanel(_info, _paysTab.Get());
        ShowPage(_infoPages, _infoPages.current);
    });
    Bind(*popup, tabs + "Button_Help", [this] {
        ShowPanel(_help, _helpTab.Get());
        ShowPage(_helpPages, _helpPages.current);
    });
    // The popup's own auto tab starts the spins over and keeps the limits as chosen.
    Bind(*popup, tabs + "Button_Auto", [this] {
        ShowPanel(_auto, _autoTab.Get());
        _panel->ShowAutoTab();
        RefreshAutoplay();
    });
    Bind(*popup, tabs + "Button_Options", [this] { ShowPanel(_options, _optionsTab.Get()); });
    // The sound toggles mute and unmute the game; neither is set from the sound's state.
    const std::pair<const char*, bool> soundToggles[] = {{"Panel_Options/Panel_Sounds/Toggle_SoundOn", true},
                                                         {"Panel_Options/Panel_Sounds/Toggle_SoundOff", false}};
    for (const auto& soundToggle : soundToggles) {
        // Turning Toggle_SoundOn on sends SetIsMute(false), and turning Toggle_SoundOff on sends
        // SetIsMute(true); switching either off sends the opposite. When one goes on as the other
        // goes off, both send the same value.
        const bool onMeansSound = soundToggle.second;
        Engine::Toggle* toggle = At<Engine::Toggle>(*popup, soundToggle.first).Get();
        if (!toggle || !soundSettings) continue;
        _subscriptions.push_back(toggle->onValueChanged.Connect(
            [soundSettings, onMeansSound](bool value) { soundSettings->SetIsMute(onMeansSound ? !value : value); }));
    }
    Bind(*popup, tabs + "Button_Close", [this] { Hide(); });

    // Joins the layout's row name into all three settings: with a row named "Row", the spins text
    // is looked up at Panel_Auto/Panel_NumberSpins/Row/Text_AutoSpinsValue.
    const std::string row = "/" + layout.autoplayRow + "/";
    const std::string spins = "Panel_Auto/Panel_NumberSpins" + row;
    const std::string loss = "Panel_Auto/Panel_LossLimit" + row;
    const std::string single = "Panel_Auto/Panel_SingleWinLimit" + row;
    _spinsText = At<Engine::Text>(*popup, (spins + "Text_AutoSpinsValue").c_str());
    _lossLimitText = At<Engine::Text>(*popup, (loss + "Text_LossLimitValue").c_str());
    _singleWinText = At<Engine::Text>(*popup, (single + "Text_SingleWinLimit").c_str());
    // Turns a change to the panel into a click handler that applies it and then rewrites all three
    // texts, so a step that affects more than one setting is shown in full.
    auto changed = [this](auto change) {
        return [this, change] {
            change(*_panel);
            RefreshAutoplay();
        };
    };
    Bind(*popup, spins + "Button_Increase", changed([](AutoplayPanel& p) { p.IncreaseSpins(); }));
    Bind(*popup, spins + "Button_Decrease", changed([](AutoplayPanel& p) { p.DecreaseSpins(); }));
    // Before the spins are chosen the loss limit only nudges the spins field.
    const auto nudgeSpins = [this](bool onlyHinted) {
        Engine::Text* text = _spinsText.Get();
        auto* animator = text ? text->GetSceneObject().GetComponent<Engine::Animator>() : nullptr;
        if (onlyHinted && animator) animator->SetTrigger("Change");
    };
    Bind(*popup, loss + "Button_Increase",
         changed([nudgeSpins](AutoplayPanel& p) { nudgeSpins(p.IncreaseLossLimit()); }));
    Bind(*popup, loss + "Button_Decrease",
         changed([nudgeSpins](AutoplayPanel& p) { nudgeSpins(p.DecreaseLossLimit()); }));
    Bind(*popup, single + "Button_Increase", changed([](AutoplayPanel& p) { p.IncreaseSingleWin(); }));
    Bind(*popup, single + "Button_Decrease", changed([](AutoplayPanel& p) { p.DecreaseSingleWin(); }));
    Bind(*popup, "Panel_Auto/Button_Start", [this] {
        using Result = AutoplayPanel::StartResult;
        const Result result = _panel->StartAutoSpinHandler();
        if (result == Result::FlashSpins) Flash(_spinsText);
        if (result == Result::FlashSingleWin) Flash(_singleWinText);
        if (result == Result::FlashLossLimit) Flash(_lossLimitText);
        // The three flash results keep the popup open so the player can fill in the setting. These
        // three close it, including the two in which no spins began.
        if (result == Result::Started || result == Result::Refused || result == Result::NoBalance) Hide();
    });
    Hide();
}

// Turns all four panels off before turning one on, so at most one is visible and the open tab may
// be chosen again. An empty Ref leaves them all off.
void GameInfoPopupView::ShowPanel(const Engine::Ref<Engine::SceneObject>& panel, Engine::Button* tab)
{
    for (auto* p : {&_info, &_help, &_auto, &_options}) {
        if (Engine::SceneObject* o = p->Get()) o->SetActive(false);
    }
    if (Engine::SceneObject* o = panel.Get()) o->SetActive(true);
    // The open tab's button looks pressed, the others as their disabled state.
    for (auto* each : {&_paysTab, &_helpTab, &_autoTab, &_optionsTab}) {
        Engine::Button* button = each->Get();
        auto* image = button ? button->GetSceneObject().GetComponent<Engine::Image>() : nullptr;
        if (!image) continue;
        const auto states = button->GetSpriteState();
        // `button` cannot be null here, because its image was found, so a null `tab` matches none
        // and every tab gets its disabled sprite.
        image->SetSprite(button == tab ? states.pressedSprite : states.disabledSprite);
    }
}

// The label ends up white whatever colour it had before, so this suits labels that are normally
// white. Without a tween factory nothing happens.
void GameInfoPopupView::Flash(const Engine::Ref<Engine::Text>& text)
{
    Engine::Text* label = text.Get();
    if (!label || !_tweens) return;
    _tweens->Sequence()
        .Append(Engine::DOColor(*_tweens, *label, FLASH_RED, FLASH_HALF))
        .Append(Engine::DOColor(*_tweens, *label, Engine::Color::White(), FLASH_HALF));
}

// An index past the end goes to the first page and a negative one to the last: with 5 pages, 5
// becomes 0 and -1 becomes 4. With no pages it returns early, leaving `current` as it was.
void GameInfoPopupView::ShowPage(Pages& pages, int index)
{
    const int count = static_cast<int>(pages.pages.size());
    if (count == 0) return;
    if (index >= count) index = 0;
    if (index < 0) index = count - 1;
    pages.current = index;
    for (int i = 0; i < count; ++i) {
        if (Engine::SceneObject* page = pages.pages[static_cast<std::size_t>(i)].Get()) page->SetActive(i == index);
    }
    // There may be fewer markers than pages; a page without one is still shown.
    if (static_cast<std::size_t>(index) < pages.markers.size()) {
        if (Engine::Toggle* marker = pages.markers[static_cast<std::size_t>(index)].Get()) marker->SetIsOn(true);
    }
}

void GameInfoPopupView::RefreshAutoplay()
{
    Write(_spinsText, _panel->SpinsText());
    Write(_lossLimitText, _panel->LossLimitText());
    Write(_singleWinText, _panel->SingleWinText());
}

// The pay table opens on the page last viewed, not on the first. _payTable stays null until
// SetPayTable is called, so it is tested before use.
void GameInfoPopupView::Show()
{
    ShowObject(_popup, true);
    ShowPanel(_info, _paysTab.Get());
    ShowPage(_infoPages, _infoPages.current);
    if (_payTable) _payTable->Show();
}

void GameInfoPopupView::ShowAutoPanel()
{
    ShowObject(_popup, true);
    ShowPanel(_auto, _autoTab.Get());
    // The reset must come before RefreshAutoplay, or the labels would show the settings from
    // before it. _panel is used without a test, so Init must have run.
    _panel->ShowAutoPanel();
    RefreshAutoplay();
}

void GameInfoPopupView::Hide()
{
    if (Engine::SceneObject* popup = _popup.Get()) popup->SetActive(false);
    // An empty panel and no tab: every panel goes off and no tab looks pressed. Show and
    // ShowAutoPanel each choose a panel again, so nothing from the last visit remains open.
    ShowPanel({});
}

} // namespace Tarvolim::Cascade
