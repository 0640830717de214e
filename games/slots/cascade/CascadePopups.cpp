#include "games/slots/cascade/CascadePopups.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "games/shell/SoundController.h"
#include "games/slots/cascade/SlotsMachineController.h"
#include "games/slots/cascade/SoundType.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace Tarvolim::Cascade {

namespace {

constexpr const char* BUY_BONUS_POPUP = "Popup_BuyBonus";
constexpr const char* BUY_PRICE = "Container/Panel_Main/Panel_Price/Panel_PriceValue/Text_Price";
constexpr const char* BUY_CANCEL = "Container/Panel_Main/Panel_Price/Button_Cancel";
constexpr const char* BUY_START = "Container/Panel_Main/Panel_Price/Button_Start";

template <class T>
Engine::Ref<T> At(Engine::Transform& root, const char* path)
{
    Engine::Transform* found = root.Find(path);
    T* result = nullptr;
    if constexpr (std::is_same_v<T, Engine::SceneObject>) {
        result = found ? &found->GetSceneObject() : nullptr;
    } else {
        result = found ? found->GetSceneObject().template GetComponent<T>() : nullptr;
    }
    if (!result) Engine::Log::Error("{}: '{}' is missing from the game template", root.GetSceneObject().Name(), path);
    return Engine::Ref<T>(result);
}

void Show(const Engine::Ref<Engine::SceneObject>& object, bool shown)
{
    Engine::SceneObject* o = object.Get();
    if (!o || o->ActiveSelf() == shown) return;
    o->SetActive(shown);
    if (shown) o->GetTransform().SetAsLastSibling();
}

void Write(const Engine::Ref<Engine::Text>& text, const std::string& value)
{
    if (Engine::Text* t = text.Get(); t && t->text != value) t->text = value;
}

Engine::Button* ButtonAt(Engine::Transform& root, const char* path)
{
    Engine::Transform* found = root.Find(path);
    Engine::Button* button = found ? found->GetSceneObject().GetComponent<Engine::Button>() : nullptr;
    if (!button) Engine::Log::Error("{}: '{}' is missing from the game template", root.GetSceneObject().Name(), path);
    return button;
}

} // namespace

void BuyBonusPopup::Init(Engine::Transform& canvas, SlotsMachineController& machine, Shell::SoundController* sounds)
{
    _machine = &machine;
    Engine::Transform* popup = canvas.Find(BUY_BONUS_POPUP);
    if (!popup) {
        Engine::Log::Error("BuyBonusPopup: '{}' is missing under the front canvas", BUY_BONUS_POPUP);
        return;
    }
    _popup = Engine::Ref<Engine::SceneObject>(&popup->GetSceneObject());
    if (Engine::Transform* price = popup->Find(BUY_PRICE)) {
        _price = Engine::Ref<Engine::Text>(price->GetSceneObject().GetComponent<Engine::Text>());
    }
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
            Hide();
            click();
        }));
    }
    Hide();
}

bool BuyBonusPopup::IsShown() const
{
    const Engine::SceneObject* popup = _popup.Get();
    return popup && popup->ActiveSelf();
}

void BuyBonusPopup::Show()
{
    Engine::SceneObject* popup = _popup.Get();
    if (!popup || popup->ActiveSelf()) return;
    popup->SetActive(true);
    popup->GetTransform().SetAsLastSibling();
    if (Engine::Text* price = _price.Get()) price->text = fmt::format("{}", _machine->CurrentBonusGamePrice());
}

void BuyBonusPopup::Hide()
{
    if (Engine::SceneObject* popup = _popup.Get()) popup->SetActive(false);
}

// ---- MachinePopups ----

void MachinePopups::Bind(Engine::Transform& root, const char* path, std::function<void()> action)
{
    Engine::Button* button = ButtonAt(root, path);
    if (!button) return;
    _subscriptions.push_back(button->onClick.Connect([this, action = std::move(action)] {
        action();
        if (_sounds) _sounds->PlaySound(SoundType::Click);
    }));
}

void MachinePopups::Init(Engine::Transform& canvas, SlotsMachineController& machine, Shell::SoundController* sounds)
{
    _machine = &machine;
    _sounds = sounds;
    if (Engine::Transform* winner = canvas.Find("Popup_Winner")) {
        _winner = Engine::Ref<Engine::SceneObject>(&winner->GetSceneObject());
        _winnerAmount = At<Engine::Text>(*winner, "Container/Text_Amount");
        const std::pair<WinBanner, const char*> banners[] = {{WinBanner::BigWin, "Container/BigWin"},
                                                             {WinBanner::SuperWin, "Container/SuperWin"},
                                                             {WinBanner::MegaWin, "Container/MegaWin"},
                                                             {WinBanner::EpicWin, "Container/EpicWin"}};
        for (const auto& [banner, path] : banners) _banners.push_back({banner, At<Engine::SceneObject>(*winner, path)});
    } else {
        Engine::Log::Error("WinnerPopup: 'Popup_Winner' is missing under the front canvas");
    }
    if (Engine::Transform* wheel = canvas.Find("Popup_BonusGame")) {
        _wheelPopup = Engine::Ref<Engine::SceneObject>(&wheel->GetSceneObject());
        _wheelPanel = At<Engine::SceneObject>(*wheel, "Panel_BonusGame");
        _wheel = At<Engine::SceneObject>(*wheel, "Panel_BonusGame/Wheel_Mask/Image_Wheel");
        _startPanel = At<Engine::SceneObject>(*wheel, "Panel_StartBonus");
        _startPanelSpins = At<Engine::Text>(*wheel, "Panel_StartBonus/Text_Freespins");
        Bind(*wheel, "Panel_StartBonus/Button_Ok", [this] { _machine->BonusWheelOk(); });
        Bind(*wheel, "Panel_BonusGame/Panel_Title/Button_StartWheel", [this] { _machine->BonusWheelSpin(); });
    } else {
        Engine::Log::Error("BonusGamePopup: 'Popup_BonusGame' is missing under the front canvas");
    }
    if (Engine::Transform* bonusWin = canvas.Find("Popup_BonusWin")) {
        _bonusWin = Engine::Ref<Engine::SceneObject>(&bonusWin->GetSceneObject());
        _bonusWinSpins = At<Engine::Text>(*bonusWin, "Container/Text_Freespins");
        _bonusWinMultiplier = At<Engine::Text>(*bonusWin, "Container/Text_Multiplier");
        Bind(*bonusWin, "Container/Button_StartSpin", [this] { _machine->RunBonusGame(); });
    } else {
        Engine::Log::Error("BonusWinPopup: 'Popup_BonusWin' is missing under the front canvas");
    }
    for (auto* popup : {&_winner, &_wheelPopup, &_bonusWin}) {
        if (Engine::SceneObject* o = popup->Get()) o->SetActive(false);
    }
}

void MachinePopups::Update()
{
    SlotsMachineController& m = *_machine;
    Show(_winner, m.IsWinnerPopupShown());
    if (m.IsWinnerPopupShown()) {
        Write(_winnerAmount,
              fmt::format("{}", static_cast<long long>(std::floor(std::max(0.0, m.WinnerPopupAmount())))));
        for (const Banner& b : _banners) Show(b.object, b.banner == m.WinnerPopupBanner());
    }
    const bool wheelOpen = m.IsBonusWheelOpen();
    Show(_wheelPopup, wheelOpen);
    if (wheelOpen) {
        Show(_startPanel, m.IsWheelStartPanelShown());
        Show(_wheelPanel, !m.IsWheelStartPanelShown());
        Write(_startPanelSpins, fmt::format("{}", m.FreeSpinsLeft()));
        if (Engine::SceneObject* wheel = _wheel.Get()) {
            Engine::Vector3 euler = wheel->GetTransform().LocalEulerAngles();
            euler.z = m.Wheel().Angle();
            wheel->GetTransform().SetLocalEulerAngles(euler);
        }
    }
    Show(_bonusWin, m.IsBonusWinPopupShown());
    if (m.IsBonusWinPopupShown()) {
        Write(_bonusWinSpins, fmt::format("<color=#83DA85>{}</color>   Freespin", m.FreeSpinsLeft()));
        Write(_bonusWinMultiplier, fmt::format("with  <color=#FF8D8D>{}x</color>  multipler", m.Multiplier()));
    }
}

} // namespace Tarvolim::Cascade
