#pragma once

#include "lobby/ui/popups/GeneralPopups.h"

#include "engine/core/Event.h"
#include "engine/ui/Fwd.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvolim::Ondrith {

// One cashier key: a fixed amount of the win balance, or all of it.
class WinToBalancePurchaseItem {
public:
    WinToBalancePurchaseItem(Engine::Button& button, double amount, bool isAll);

    void UpdateButtonState(bool interactable);

    const double amount;
    const bool isAll;
    // Raised with the item when its key is clicked.
    Engine::Event<WinToBalancePurchaseItem&> OnPurchaseButtonClickedEvent;

private:
    Engine::Button* _purchaseButton;
};

// The amount as the backend's win-to-balance value: its shortest decimal text (5, 12.5).
std::string WinToBalanceValue(double amount);

// What both cashier popups share: six amount keys and "all", usable when the win balance
// covers them, all disabled while a conversion is out.
class CashierPopupBase : public SimplePopup {
public:
    using SimplePopup::SimplePopup;
    using SimplePopup::Show;
    void Show(const std::any& data) override;
    void SetMainPriority() override;

    // The "all" key needs a win balance above 0, an amount key one at least that amount.
    void UpdateWinToBalancePurchasesState();

protected:
    // `paths` are the keys of the amounts 1, 5, 10, 20, 50 and 100, then the "all" key.
    void CreateItems(const std::vector<std::string>& paths);
    void SetItemsInteractable(bool interactable);
    // Closes this popup and reports "Transaction failed".
    void ShowFailure();
    // Hides this popup through the UI manager.
    virtual void ClosePopup() = 0;

private:
    void OnItemClicked(WinToBalancePurchaseItem& item);

    std::vector<std::unique_ptr<WinToBalancePurchaseItem>> _winToBalancePurchaseItems;
};

// The lobby's cashier, opened from the lobby page's menu. It stays open after a conversion,
// its keys recomputed from the new win balance.
class BuyMoneyPopup final : public CashierPopupBase {
public:
    using CashierPopupBase::CashierPopupBase;
    using CashierPopupBase::Show;
    void Init() override;
    void Build() override;
    void Show() override;

private:
    void ClosePopup() override;
};

// The cashier over a running game. Its keys wait for a fresh user record; a conversion
// closes it.
class PurchasesPopup final : public CashierPopupBase {
public:
    using CashierPopupBase::CashierPopupBase;
    using CashierPopupBase::Show;
    void Init() override;
    void Build() override;
    void Show() override;

private:
    void ClosePopup() override;
};

// The confirmation of converting the whole win balance.
class PurchaseTimePopup final : public SimplePopup {
public:
    using SimplePopup::SimplePopup;
    void Build() override;
    void Show() override;
    void Show(const std::any& data) override;
};

} // namespace Tarvolim::Ondrith
