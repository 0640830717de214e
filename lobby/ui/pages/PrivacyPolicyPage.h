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
    // The decline key's logout is on its way.
    bool _declining = false;
};

// What every page does when a logout is answered: the banners go and the sign-in page returns.
void ReturnToSignIn(UIManager& manager);
// What the page that asked for a logout does when it failed: the player is still signed in, the
// please-wait notice and the "LOGGING OFF..." banner go (not the lost connection's countdown,
// which stands on its own), and a notice says so; the player may try again.
void TellSignOutFailed(UIManager& manager);

} // namespace Tarvolim::Ondrith
