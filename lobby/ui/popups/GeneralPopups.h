#pragma once

#include "lobby/core/models/PopupData.h"
#include "lobby/ui/UIElements.h"

#include "engine/core/Event.h"
#include "engine/ui/Fwd.h"

#include <deque>
#include <functional>
#include <string>

namespace Tarvolim::Ondrith {

// Base of the popups that have nothing to do per frame or at disposal; hiding deactivates
// the view unless the popup says otherwise.
class SimplePopup : public ViewBase, public IUIPopup {
public:
    using ViewBase::ViewBase;
    void Hide() override { View().SetActive(false); }
    void Update() override {}
    void Dispose() override {}
    void SetMainPriority() override {}
};

// Please-wait notice of a sign-in, a logout or a game download; with the data true it has a
// cancel key and follows the download's progress.
class LoadingPopup final : public SimplePopup {
public:
    using SimplePopup::SimplePopup;
    void Build() override;
    void Show() override;
    void Show(const std::any& data) override;
    void Hide() override;
    void SetMainPriority() override;

    // "Downloading updates... 37%\n4.63mb/12.5mb" below the first line; only the first line
    // once the progress is above 99.
    static std::string ProgressText(int progress, double size);

private:
    void OnLoadingProgressChanged(int progress, double size);
    void OnCancel();

    Engine::Text* _text = nullptr;
    Engine::SceneObject* _cancelButton = nullptr;
    Engine::EventHandle _progressHandle{};
    bool _listening = false;
};

// A message with one confirm key and an optional action. It shows where it stands among its
// canvas's popups; drawn with the main priority it goes over every other one.
class InfoPopup final : public SimplePopup {
public:
    using SimplePopup::SimplePopup;
    void Build() override;
    void Show() override;
    void Show(const std::any& data) override;
    void SetMainPriority() override;
    // Back to the template's texts and no action, as drawn without data before any login.
    void ForgetSession() override;

private:
    void OnConfirm();
    void Present(const InformationPopupData& info);

    // Notices drawn while another stands, each shown in turn once the one before it is confirmed,
    // so that none takes the place (and the key's action) of one the player has not read.
    static constexpr std::size_t MAX_WAITING_NOTICES = 4;
    std::deque<InformationPopupData> _waiting;
    Engine::Text* _infoText = nullptr;
    Engine::Text* _buttonText = nullptr;
    std::function<void()> _confirmButtonCallback;
    // The template's texts.
    std::string _defaultInfo;
    std::string _defaultButton;
};

// A status banner without keys: the sign-in status, the logout notice, the connection-lost
// countdown and the games' messages.
class GameInfoPopup final : public SimplePopup {
public:
    using SimplePopup::SimplePopup;
    void Init() override;
    void Build() override;
    void Show() override;
    void Show(const std::any& data) override;
    void SetMainPriority() override;

    // Shown as the lost connection's countdown, which the popups drawn where its strip lies give
    // way to (the sign-in and sign-out lines stand where no such popup is open).
    bool CountsDownALostConnection() const;

private:
    Common::GameInfoType _gameInfoType = Common::GameInfoType::Default;
    bool _countsDown = false;
};

// An empty full-screen layer that takes all input.
class BlockerPopup final : public SimplePopup {
public:
    using SimplePopup::SimplePopup;
    void Build() override;
    void Show() override;
    void Show(const std::any& data) override;
};

// The warning kept in front of every other front popup while the screen is too narrow.
class ScreenResolutionPopup final : public SimplePopup {
public:
    using SimplePopup::SimplePopup;
    void Build() override;
    void Show() override;
    void Show(const std::any& data) override;
    void Hide() override;
    void Update() override;
    void SetMainPriority() override;

    bool ScreenActive() const { return _screenActive; }

private:
    bool _screenActive = false;
};

} // namespace Tarvolim::Ondrith
