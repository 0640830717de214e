/*
 * Gives the popups their behaviour on top of IUIPopup, mostly by wiring buttons in Init.
 * LockOnPopup rebuilds its grid from play's ILockOnTargets on each Show, follows the selection
 * through the items' events, and writes it back only on OK. BulletLimitPopup needs no button: its
 * tween chain ends by asking the UIManager to hide it.
 */
#include "games/fish/shell/app/Popups.h"

#include "engine/app/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/shell/app/OndrithConnectionTool.h"
#include "games/fish/shell/app/TestHelper.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"

#include <fmt/format.h>

#include <algorithm>

namespace Quastrodel::Tuzmerel {

using Common::Enumerators::LoggingLevelType;
using Gameplay::Test::TestHelper;

void InfoPopup::Init()
{
    IUIPopup::Init();
    OnClick("Button_Close", [this] { Hide(); });
}

// ---- LockOnPopup ----

namespace {
Gameplay::ILockOnTargets* LockOnTargets()
{
    // Looked up on each call and not kept, so callers must check for null every time.
    auto* targets = GameClient::Get<GameplayManager>().FindController<Gameplay::ILockOnTargets>();
    if (!targets) TestHelper::Log("LockOnPopup: play keeps no lock-on targets", LoggingLevelType::Error);
    return targets;
}
} // namespace

LockOnPopup::LockOnItem::LockOnItem(Engine::SceneObject& parent, const Gameplay::LockOnFishSettings& settings)
    : _fishSettings(&settings)
{
    _selfObject = InstantiateTemplate("Prefabs/UI/UIObjects/LockOnItem", &parent);
    Engine::SceneObject* self = _selfObject.Get();
    // Without an instantiated template the item stays without button and picture, but it can still
    // hold a selection.
    if (!self) return;
    _selectionObject = FindObject(self, "Image_Selection");
    if (auto* button = self->GetComponent<Engine::Button>()) {
        _click = button->onClick.Connect([this] { SetSelection(!_isSelected); });
    }
    if (auto* preview = FindComponent<Engine::Image>(self, "Image_Title")) {
        preview->SetSpriteName(settings.lockOnPreviewSprite);
        if (auto* rect = preview->GetRectTransform()) {
            rect->SetSizeDelta(
                {static_cast<float>(settings.titleImageWidth), static_cast<float>(settings.titleImageHeight)});
        }
    }
    if (Engine::SceneObject* plate = FindObject(self, "Image_Plate")) plate->SetActive(settings.isHaveText);
    if (auto* label = FindComponent<Engine::Text>(self, "Image_Plate/Text_Value")) {
        // With minWin 20 and maxWin 50 the label reads "x20~x50"; with constWin set it reads "x50"
        // and minWin is ignored.
        label->text = settings.constWin ? fmt::format("x{}", settings.maxWin)
                                        : fmt::format("x{}~x{}", settings.minWin, settings.maxWin);
    }
    SetSelection(false);
}

LockOnPopup::LockOnItem::~LockOnItem() = default;

void LockOnPopup::LockOnItem::SetSelection(bool state)
{
    if (state == _isSelected) return;
    _isSelected = state;
    if (Engine::SceneObject* mark = _selectionObject.Get()) mark->SetActive(state);
    LockOnItemSelectionChangedEvent.Raise(*this);
}

void LockOnPopup::LockOnItem::Dispose()
{
    // The click handler captures this item, which the popup frees right after Dispose, so the
    // connection goes first.
    _click.Disconnect();
    if (Engine::SceneObject* self = _selfObject.Get()) Engine::Destroy(*self);
    _selfObject.Reset();
}

LockOnPopup::LockOnPopup() : IUIPopup("Prefabs/UI/Popups/LockOnSettingPopup") {}
LockOnPopup::~LockOnPopup() = default;

void LockOnPopup::Init()
{
    IUIPopup::Init();
    _parentOfLockOnElements = FindObject(Self(), "Image_Background/Container");
    OnClick("Button_Clear", [this] { OnClear(); });
    OnClick("Button_Ok", [this] { OnOk(); });
    // Closing drops the choice made here.
    OnClick("Button_Close", [] { GameClient::Get<UIManager>().HidePopup<LockOnPopup>(); });
}

void LockOnPopup::Show()
{
    // The grid is filled before the base class shows the popup, so it does not appear with old or
    // missing items.
    FillLockOnElements();
    IUIPopup::Show();
}

void LockOnPopup::Hide()
{
    IUIPopup::Hide();
    ResetLockOnElements();
}

void LockOnPopup::FillLockOnElements()
{
    // Starting from an empty grid keeps a second Show without a Hide between from doubling the
    // items.
    ResetLockOnElements();
    Engine::SceneObject* container = _parentOfLockOnElements.Get();
    Gameplay::ILockOnTargets* targets = container ? LockOnTargets() : nullptr;
    if (!targets) return;
    const auto chosen = targets->LockOnTargets();
    for (const Gameplay::LockOnFishSettings* settings : targets->LockOnFishKinds()) {
        if (!settings || settings->isMirror) continue;
        auto item = std::make_unique<LockOnItem>(*container, *settings);
        _itemSubscriptions.push_back(item->LockOnItemSelectionChangedEvent.Connect(
            [this](LockOnItem& changed) { LockOnItemSelectionChangedEventHandler(changed); }));
        // The subscription must come before this call. A kind that is already a target raises the
        // event here and so enters _selectedLockOnItems; otherwise it would look marked but be
        // left out on OK. Kinds are compared by address, so both lists must refer to the same
        // settings objects.
        item->SetSelection(std::find(chosen.begin(), chosen.end(), settings) != chosen.end());
        _lockOnItems.push_back(std::move(item));
    }
}

void LockOnPopup::ResetLockOnElements()
{
    // Connections go first, while the items that own the events still exist. _selectedLockOnItems
    // holds plain pointers into _lockOnItems, so the two lists have to be emptied together.
    _itemSubscriptions.clear();
    for (auto& item : _lockOnItems) item->Dispose();
    _lockOnItems.clear();
    _selectedLockOnItems.clear();
}

void LockOnPopup::LockOnItemSelectionChangedEventHandler(LockOnItem& item)
{
    const auto found = std::find(_selectedLockOnItems.begin(), _selectedLockOnItems.end(), &item);
    // Checking both the state and the list keeps an item from entering twice. New picks go to the
    // end, which preserves the order of selection for OnOk.
    if (item.IsSelected() && found == _selectedLockOnItems.end()) {
        _selectedLockOnItems.push_back(&item);
    } else if (!item.IsSelected() && found != _selectedLockOnItems.end()) {
        _selectedLockOnItems.erase(found);
    }
}

void LockOnPopup::OnClear()
{
    // Emptied up front, so the event each marked item then raises finds nothing left to erase.
    _selectedLockOnItems.clear();
    for (auto& item : _lockOnItems) item->SetSelection(false);
}

void LockOnPopup::OnOk()
{
    Gameplay::ILockOnTargets* targets = LockOnTargets();
    if (targets) {
        // The old targets are replaced as a whole. This has to happen before the popup is hidden,
        // because Hide empties _selectedLockOnItems.
        targets->ClearLockOnTargets();
        for (LockOnItem* item : _selectedLockOnItems) targets->AddLockOnTarget(item->FishSettings());
    }
    GameClient::Get<UIManager>().HidePopup<LockOnPopup>();
    if (!targets) return;
    // Confirming with nothing selected turns the lock-on button off and leaves the auto mode as it
    // was; at least one target turns both on.
    const bool any = !targets->LockOnTargets().empty();
    if (any) targets->SetLocalAutoMode(true, true);
    targets->SetLocalLockOnButtonActive(any);
}

void NotEnoughMoneyPopup::Init()
{
    IUIPopup::Init();
    OnClick("Container/Image_Plate/Button_OK", [this] { Hide(); });
    OnClick("Container/Image_Plate/Button_Close", [this] { Hide(); });
}

void DisconectionPopup::Init()
{
    IUIPopup::Init();
    for (const char* path : {"Container/Image_Plate/Button_OK", "Container/Image_Plate/Button_Close"}) {
        OnClick(path, [this] {
            Hide();
            OndrithConnectionTool::LoadLobby();
        });
    }
}

void BulletLimitPopup::Show()
{
    IUIPopup::Show();
    AnimateAndHide();
}

void BulletLimitPopup::AnimateAndHide()
{
    Engine::SceneObject* self = Self();
    if (!self) return;
    Engine::Transform& transform = self->GetTransform();
    Engine::TweenFactory& tweens = GameTweens(*GameClient::Instance().Context().engine);
    transform.SetLocalScale({0.5f, 0.5f, 0.5f});
    // Growing from 0.5 to full size takes 0.5 s and shrinking to 0.4 takes 0.3 s. The callbacks
    // hold references to the transform and the tween factory, so both must last until the chain
    // ends.
    tweens.DOScale(transform, 1.0f, 0.5f).SetEase(Engine::Ease::OutBounce).OnComplete([&tweens, &transform] {
        tweens.DOScale(transform, 0.4f, 0.3f).OnComplete([] {
            GameClient::Get<UIManager>().HidePopup<BulletLimitPopup>();
        });
    });
}

} // namespace Quastrodel::Tuzmerel
