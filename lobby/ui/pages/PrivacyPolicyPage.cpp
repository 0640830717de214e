#include "lobby/ui/pages/PrivacyPolicyPage.h"

#include "lobby/core/Constants.h"
#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IAppStateManager.h"
#include "lobby/core/services/INetworkManager.h"
#include "lobby/core/services/IPlayerManager.h"
#include "lobby/ui/UIManager.h"
#include "lobby/ui/pages/AutorizationPage.h"
#include "lobby/ui/popups/GeneralPopups.h"

#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"

namespace Tarvolim::Ondrith {

void ReturnToSignIn(UIManager& manager)
{
    // Every notice and popup of the login that ended goes with it (a failure told while the
    // sign-out was on its way included); the sign-in page then draws its own banner.
    manager.HideSessionPopups();
    manager.SetPage<AutorizationPage>(false);
}

void TellSignOutFailed(UIManager& manager)
{
    manager.HidePopup<LoadingPopup>();
    if (GameClient::Get<INetworkManager>().IsConnected()) manager.HidePopup<GameInfoPopup>();
    manager.DrawPopup<InfoPopup>(std::any(InformationPopupData{Constants::LOGOUT_FAILED_MESSAGE, "OK", nullptr}));
}

void PrivacyPolicyPage::Init()
{
    _appState = &GameClient::Get<IAppStateManager>();
    _player = &GameClient::Get<IPlayerManager>();
    _player->PlayerLogoutedEvent().Add([this] {
        _declining = false;
        ReturnToSignIn(_manager);
    });
    // Still signed in: the page comes back, to be declined again or accepted.
    _player->UserLogoutFailedEvent().Add([this](const std::string&) {
        if (!_declining) return;
        _declining = false;
        _manager.SetPage<PrivacyPolicyPage>(false);
        TellSignOutFailed(_manager);
    });
}

void PrivacyPolicyPage::Build()
{
    CreateView("Prefabs/UI/PrivacyPolicyPage", _manager.Canvas());
    Engine::Button& accept = ChildButton("Panel_Bottom/Button_Ok");
    accept.onClick.Add([this] { Hide(); });
    accept.onClick.Add([this] { OnAccept(); });
    Engine::Button& decline = ChildButton("Panel_Bottom/Button_Back");
    decline.onClick.Add([this] { Hide(); });
    decline.onClick.Add([this] { OnDecline(); });
    Hide();
}

void PrivacyPolicyPage::Show()
{
    View().SetActive(true);
}

void PrivacyPolicyPage::Hide()
{
    View().SetActive(false);
}

void PrivacyPolicyPage::OnAccept()
{
    PlayKeySound(SoundType::CLICK);
    _appState->ChangeAppState(AppState::MAIN_MENU);
    Hide();
}

void PrivacyPolicyPage::OnDecline()
{
    PlayKeySound(SoundType::CLICK);
    // The page and its notices first: a logout that fails at once (no network) finds them to undo.
    Hide();
    _manager.DrawPopup<LoadingPopup>(std::any(false));
    _manager.DrawPopup<GameInfoPopup>(std::any(GameInformationPopupData{"LOGGING OFF...", false, false,
                                                                        Common::GameInfoType::Default}));
    _declining = true;
    _player->Logout();
}

} // namespace Tarvolim::Ondrith
