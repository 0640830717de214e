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

namespace Tarvolim::Cascade {

namespace {

constexpr const char* BUY_BONUS_POPUP = "Popup_BuyBonus";
constexpr const char* BUY_PRICE = "Container/Panel_Main/Panel_Price/Panel_PriceValue/Text_Price";
constexpr const char* BUY_CANCEL = "Container/Panel_Main/Panel_Price/Button_Cancel";
constexpr const char* BUY_START = "Container/Panel_Main/Panel_Price/Button_Start";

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

} // namespace Tarvolim::Cascade
