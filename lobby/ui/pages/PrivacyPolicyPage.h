#pragma once

#include "lobby/ui/UIElements.h"

namespace Tarvolim::Ondrith {

class IAppStateManager;
class IPlayerManager;

// Shown after a sign-in: accepting enters the lobby, declining signs the player out again.
class PrivacyPolicyPage final : public ViewBase, public IUIElement {
public:
    using ViewBase::ViewBase;
    void Init() override;
    void Build() override;
    void Show() override;
    void Hide() override;
    void Update() override {}
    void Dispose() override {}

private:
    void OnAccept();
    void OnDecline();

    // Resolved in Init; the registry outlives its pages.
    IAppStateManager* _appState = nullptr;
    IPlayerManager* _player = nullptr;
};

// What every page does when a logout is answered: the banners go and the sign-in page returns.
void ReturnToSignIn(UIManager& manager);

} // namespace Tarvolim::Ondrith
