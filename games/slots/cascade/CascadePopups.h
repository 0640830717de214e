#pragma once

#include "engine/core/Event.h"
#include "engine/render/Fwd.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Fwd.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Fwd.h"
#include "games/slots/cascade/CascadeDef.h"
#include "games/slots/cascade/WinRules.h"
#include "games/slots/common/CounterAnimation.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tarvolim::Shell {
class SoundController;
}

namespace Tarvolim::Cascade {

class AutoplayPanel;
class GameInfoStats;
class SlotsMachineController;
class TextFromImageAtlas;

// The buy-bonus popup (CascadePopupLayout::buyBonus): the current price, a cancel and a
// start button; start buys the bonus when the player can pay it (the machine tells the player
// otherwise). `sounds` (may be null) plays the click after each button's action.
// The bonus price in plain digits: the float's own shortest digits, never with an exponent.
std::string BonusPriceText(float price);

class BuyBonusPopup {
public:
    void Init(Engine::Transform& canvas, const std::string& name, SlotsMachineController& machine,
              Shell::SoundController* sounds);
    // Shown last among its siblings with the current price; nothing when already shown.
    void Show();
    void Hide();

private:
    Engine::Ref<Engine::SceneObject> _popup;
    Engine::Ref<Engine::Text> _price;
    SlotsMachineController* _machine = nullptr;
    std::vector<Engine::ScopedConnection> _subscriptions;
};

// The message popup (CascadePopupLayout::info): a title, a text and an OK button that closes
// it. It keeps the state the template gives it until something shows it or OK hides it.
// `sounds` (may be null) plays the click before OK closes it.
class InfoPopup {
public:
    void Init(Engine::Transform& canvas, const std::string& name, Shell::SoundController* sounds);
    // Writes the texts and shows the popup last among its siblings; a popup already shown keeps
    // its place and only takes the new texts.
    void Show(const std::string& title, const std::string& description);
    void Hide();

private:
    Engine::Ref<Engine::SceneObject> _popup;
    Engine::Ref<Engine::Text> _title;
    Engine::Ref<Engine::Text> _description;
    std::vector<Engine::ScopedConnection> _subscriptions;
};

// The intro "IntroPopup": shown or not as the template authors it; its "Button_Continue" closes
// it for good. Nothing in the games opens it. `sounds` (may be null) plays the click after it
// closes.
class IntroPopup {
public:
    void Init(Engine::Transform& canvas, Shell::SoundController* sounds);
    void Hide();

private:
    Engine::Ref<Engine::SceneObject> _popup;
    std::vector<Engine::ScopedConnection> _subscriptions;
};

// The disconnection popup "DisconnectionPopup" with its title and OK button (which only logs).
// The games make one but never initialise or open it: the lobby shows a lost connection, and a
// spin without an answer ends on the local losing board.
class DisconnectionPopup {
public:
    void Init(Engine::Transform& canvas);
    // Shown last among its siblings; nothing when already shown.
    void Show();
    void Hide();

private:
    Engine::Ref<Engine::SceneObject> _popup;
    std::vector<Engine::ScopedConnection> _subscriptions;
};

// The popups that show what the machine holds: the win popup (CascadePopupLayout::winner) with
// its amount counted up in digit images (`digits`: the glyph of each digit) and its banners, the
// bonus wheel (start panel, wheel turned to the wheel's angle, spin button) and the round's
// announcement. Their buttons call the machine; `sounds` (may be null) plays the click after each
// button's action; `tweens` (may be null) pulses the wheel's glow.
class MachinePopups {
public:
    MachinePopups();
    ~MachinePopups();
    void Init(Engine::Transform& canvas, const CascadePopupLayout& layout, SlotsMachineController& machine,
              Shell::SoundController* sounds, std::map<std::string, Engine::SpritePtr, std::less<>> digits = {},
              Engine::TweenFactory* tweens = nullptr);
    // Once per frame, after the machine's step.
    void Update(float deltaTime);
    // The win popup's digits; null without the popup's amount object.
    const TextFromImageAtlas* WinnerDigits() const { return _winnerAmount.get(); }

private:
    struct Banner {
        WinBanner banner;
        Engine::Ref<Engine::SceneObject> object;
    };
    void Bind(Engine::Transform& root, const char* path, std::function<void()> action);
    // Shows `banner` growing from nothing; with the banners following the count, the one below it
    // shrinks away first.
    void RaiseBanner(WinBanner banner);
    void HideBanners();

    SlotsMachineController* _machine = nullptr;
    Shell::SoundController* _sounds = nullptr;
    Engine::Ref<Engine::SceneObject> _winner;
    std::unique_ptr<TextFromImageAtlas> _winnerAmount;
    Slots::CounterAnimation _winnerCount;
    bool _winnerCounting = false;
    std::vector<Banner> _banners;
    WinBanner _raisedBanner = WinBanner::None;
    std::vector<Engine::Tween> _bannerTweens;
    Engine::Ref<Engine::ParticleSystem> _winnerParticles;
    const CascadePopupLayout* _layout = nullptr;
    Engine::TweenFactory* _tweens = nullptr;
    Engine::Ref<Engine::SceneObject> _wheelPopup;
    Engine::Ref<Engine::SceneObject> _wheelPanel;
    Engine::Ref<Engine::SceneObject> _wheelSpinButton;
    Engine::Ref<Engine::SceneObject> _wheelBanner;
    Engine::Ref<Engine::Image> _wheelGlow;
    Engine::Tween _glowPulse;
    bool _wheelOpen = false;
    Engine::Ref<Engine::SceneObject> _wheel;
    Engine::Ref<Engine::SceneObject> _startPanel;
    Engine::Ref<Engine::Text> _startPanelSpins;
    Engine::Ref<Engine::SceneObject> _bonusWin;
    Engine::Ref<Engine::Text> _bonusWinSpins;
    Engine::Ref<Engine::Text> _bonusWinMultiplier;
    std::vector<Engine::ScopedConnection> _subscriptions;
};

// The game information popup (CascadePopupLayout::gameInfo): its tabs (pays, help, auto, options, close; the
// open one shows its button's pressed sprite, the others its disabled one), the pay-table and
// help pages with their next and previous buttons and their page markers, the options' sound
// toggles, and the autoplay panel's buttons and texts over the autoplay settings (a setting
// still missing at the start flashes red). `sounds` (may be null) plays the click after each
// button's action; `soundSettings` (may be null) is muted by the toggles; `tweens` (may be
// null) runs the flashes.
class GameInfoPopupView {
public:
    void Init(Engine::Transform& canvas, const CascadePopupLayout& layout, AutoplayPanel& panel,
              Shell::SoundController* sounds, Shell::SoundController* soundSettings = nullptr,
              Engine::TweenFactory* tweens = nullptr);
    // The pay table the popup writes into its pages each time it opens.
    void SetPayTable(GameInfoStats* payTable) { _payTable = payTable; }
    // On the pay table's current page, its labels showing the server's rewards.
    void Show();
    // On the autoplay panel with its settings reset.
    void ShowAutoPanel();
    void Hide();

private:
    struct Pages {
        std::vector<Engine::Ref<Engine::SceneObject>> pages;
        std::vector<Engine::Ref<Engine::Toggle>> markers;
        int current = 0;
    };
    void Bind(Engine::Transform& root, const std::string& path, std::function<void()> action);
    // Shows `panel` alone with `tab` pressed (null: none).
    void ShowPanel(const Engine::Ref<Engine::SceneObject>& panel, Engine::Button* tab = nullptr);
    void Flash(const Engine::Ref<Engine::Text>& text);
    void ShowPage(Pages& pages, int index);
    void RefreshAutoplay();

    AutoplayPanel* _panel = nullptr;
    GameInfoStats* _payTable = nullptr;
    Shell::SoundController* _sounds = nullptr;
    Engine::TweenFactory* _tweens = nullptr;
    Engine::Ref<Engine::SceneObject> _popup;
    Engine::Ref<Engine::Button> _paysTab;
    Engine::Ref<Engine::Button> _helpTab;
    Engine::Ref<Engine::Button> _autoTab;
    Engine::Ref<Engine::Button> _optionsTab;
    Engine::Ref<Engine::SceneObject> _info;
    Engine::Ref<Engine::SceneObject> _help;
    Engine::Ref<Engine::SceneObject> _auto;
    Engine::Ref<Engine::SceneObject> _options;
    Pages _infoPages;
    Pages _helpPages;
    Engine::Ref<Engine::Text> _spinsText;
    Engine::Ref<Engine::Text> _lossLimitText;
    Engine::Ref<Engine::Text> _singleWinText;
    std::vector<Engine::ScopedConnection> _subscriptions;
};

} // namespace Tarvolim::Cascade
