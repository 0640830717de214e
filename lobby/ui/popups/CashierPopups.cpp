/*
 * Runs the popups that turn winnings into balance, by a fixed amount or all at once. The two list
 * popups share a base that makes an item for each button, enables it by the player's win balance
 * and handles its taps. A fixed amount goes straight to the balance service, while the all key
 * closes the list and opens PurchaseTimePopup, which sends the request once the player agrees.
 * Results come back through the events subscribed in Init, and Build must run before Show because
 * it creates the view and the items.
 */
#include "lobby/ui/popups/CashierPopups.h"

#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IOtherServices.h"
#include "lobby/core/services/IPlayerManager.h"
#include "lobby/ui/UIManager.h"

#include "bridge/Money.h"

#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"

namespace Tarvolim::Ondrith {

namespace {

// CreateItems pairs buttons with amounts by index, so ItemPaths must keep this order.
constexpr double AMOUNTS[] = {1, 5, 10, 20, 50, 100};
constexpr const char* ALL = "all";

std::vector<std::string> ItemPaths(const std::string& grid, const std::string& allKey)
{
    std::vector<std::string> paths;
    for (double amount : AMOUNTS) {
        // The button's name uses the same text as the request in OnItemClicked, so a change of
        // that format also changes which buttons are looked up.
        paths.push_back(grid + "/Button_" + WinToBalanceValue(amount));
    }
    paths.push_back(allKey);
    return paths;
}

} // namespace

WinToBalancePurchaseItem::WinToBalancePurchaseItem(Engine::Button& button, double itemAmount, bool all)
    : amount(itemAmount), isAll(all), _purchaseButton(&button)
{
    // The handler captures this item, so it must not move; the popup keeps each one in a
    // unique_ptr.
    _purchaseButton->onClick.Add([this] { OnPurchaseButtonClickedEvent.Raise(*this); });
}

void WinToBalancePurchaseItem::UpdateButtonState(bool interactable)
{
    _purchaseButton->SetInteractable(interactable);
}

std::string WinToBalanceValue(double amount) { return Common::PlainMoneyText(amount); }

// ---- CashierPopupBase ----

void CashierPopupBase::CreateItems(const std::vector<std::string>& paths)
{
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // The all path comes last, at index 6, just past the six amounts; the test also keeps
        // AMOUNTS[i] within the array.
        const bool isAll = i == std::size(AMOUNTS);
        auto item = std::make_unique<WinToBalancePurchaseItem>(ChildButton(paths[i]), isAll ? 0.0 : AMOUNTS[i], isAll);
        item->OnPurchaseButtonClickedEvent.Add([this](WinToBalancePurchaseItem& clicked) { OnItemClicked(clicked); });
        _winToBalancePurchaseItems.push_back(std::move(item));
    }
}

void CashierPopupBase::Show(const std::any&)
{
    Show();
}

void CashierPopupBase::SetMainPriority()
{
    View().GetTransform().SetAsLastSibling();
}

void CashierPopupBase::UpdateWinToBalancePurchasesState()
{
    const double winBalance = GameClient::Get<IPlayerManager>().LocalPlayer().winBalance;
    for (auto& item : _winToBalancePurchaseItems) {
        // With a win balance of 20 the keys for 1, 5, 10 and 20 are on and those for 50 and 100
        // off; with 0.5 only the all key is on.
        item->UpdateButtonState(item->isAll ? winBalance > 0.0 : winBalance >= item->amount);
    }
}

void CashierPopupBase::SetItemsInteractable(bool interactable)
{
    for (auto& item : _winToBalancePurchaseItems) {
        item->UpdateButtonState(interactable);
    }
}

void CashierPopupBase::OnItemClicked(WinToBalancePurchaseItem& item)
{
    if (item.isAll) {
        ClosePopup();
        _manager.DrawPopup<PurchaseTimePopup>();
    } else {
        GameClient::Get<IBalanceManager>().WinToBalance(WinToBalanceValue(item.amount));
    }
    // Keeps a second tap from sending another request before the first is answered;
    // UpdateWinToBalancePurchasesState switches the buttons on again.
    SetItemsInteractable(false);
}

void CashierPopupBase::ShowFailure()
{
    ClosePopup();
    _manager.DrawPopup<InfoPopup>(std::any(InformationPopupData{"Transaction failed", "OK", nullptr}));
}

// ---- BuyMoneyPopup ----

void BuyMoneyPopup::Init()
{
    IBalanceManager& balance = GameClient::Get<IBalanceManager>();
    // This popup stays open after a success, so its buttons are set again by the win balance now
    // held.
    balance.OnPurchaseSuccessfulEvent().Add(WhenBuilt([this] { UpdateWinToBalancePurchasesState(); }));
    balance.OnPurchaseFailedEvent().Add(WhenBuilt([this] { ShowFailure(); }));
}

void BuyMoneyPopup::Build()
{
    CreateView("Prefabs/UI/Popups/BuyMoneyPopup", _manager.CanvasPopupsFront());
    CreateItems(ItemPaths("Image_Panel", "Image_Panel/Button_BuyAll"));
    ChildButton("Image_Panel/Button_Close").onClick.Add([this] { Hide(); });
    Hide();
}

void BuyMoneyPopup::Show()
{
    View().SetActive(true);
    UpdateWinToBalancePurchasesState();
}

void BuyMoneyPopup::ClosePopup()
{
    _manager.HidePopup<BuyMoneyPopup>();
}

// ---- PurchasesPopup ----

void PurchasesPopup::Init()
{
    IBalanceManager& balance = GameClient::Get<IBalanceManager>();
    balance.OnPurchaseSuccessfulEvent().Add(WhenBuilt([this] { ClosePopup(); }));
    balance.OnPurchaseFailedEvent().Add(WhenBuilt([this] { ShowFailure(); }));
    GameClient::Get<IPlayerManager>().PersonalDataReceivedEvent().Add(
        WhenBuilt([this] { UpdateWinToBalancePurchasesState(); }));
}

void PurchasesPopup::Build()
{
    CreateView("Prefabs/UI/Popups/PurchasesPopup", _manager.CanvasPopupsFront());
    CreateItems(ItemPaths("Container/Grid", "Container/Button_BuyAll"));
    ChildButton("Container/Button_Close").onClick.Add([this] {
        PlayKeySound(SoundType::CLICK);
        ClosePopup();
    });
    Hide();
}

void PurchasesPopup::Show()
{
    View().SetActive(true);
    // Switched off before the request, so that an answer raised within the call is not undone.
    // PersonalDataReceivedEvent then enables the keys the balance allows.
    SetItemsInteractable(false);
    GameClient::Get<IPlayerManager>().UpdateWalletData();
}

void PurchasesPopup::ClosePopup()
{
    _manager.HidePopup<PurchasesPopup>();
}

// ---- PurchaseTimePopup ----

void PurchaseTimePopup::Build()
{
    CreateView("Prefabs/UI/Popups/PurchaseTimePopup", _manager.CanvasPopupsFront());
    ChildButton("Button_Yes").onClick.Add([this] {
        _manager.HidePopup<PurchaseTimePopup>();
        PlayKeySound(SoundType::CLICK);
        // Sends the word in place of an amount; no sum is worked out here.
        GameClient::Get<IBalanceManager>().WinToBalance(ALL);
    });
    ChildButton("Button_No").onClick.Add([this] {
        _manager.HidePopup<PurchaseTimePopup>();
        // Declining leads to BuyMoneyPopup, whichever list popup opened this one.
        _manager.DrawPopup<BuyMoneyPopup>();
        PlayKeySound(SoundType::CLICK);
    });
    ChildButton("Button_Close").onClick.Add([this] {
        _manager.HidePopup<PurchaseTimePopup>();
        PlayKeySound(SoundType::CLICK);
    });
    Hide();
}

void PurchaseTimePopup::Show()
{
    View().SetActive(true);
}

void PurchaseTimePopup::Show(const std::any&)
{
    Show();
}

} // namespace Tarvolim::Ondrith
