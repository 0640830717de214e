/*
 * Runs the lobby's waiting, notice, status, blocking and screen-size popups on the front canvas.
 * Build creates a popup's view, looks up the widgets it keeps and ends hidden, so it has to come
 * before a showing, a hiding or an event that touches them. The popups that use data unpack a
 * std::any, change texts and state only when it holds the expected type, and then go on to their
 * plain Show. Keys close their popup through the UI manager. Two popups also meet directly: a
 * redrawn status banner lifts a standing notice back above itself.
 */
#include "lobby/ui/popups/GeneralPopups.h"

#include "lobby/core/services/GameClient.h"
#include "lobby/core/models/PopupData.h"
#include "lobby/core/services/IGamesManager.h"
#include "lobby/ui/UIManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Tarvolim::Ondrith {

namespace {

// Shared by the texts of the waiting notice, so its heading stays the same while the lines below
// it come and go.
constexpr const char* PLEASE_WAIT = "<size=74>Please wait</size>";

// Rounds to two decimals, a tie going to the even neighbour.
double RoundToCents(double value) { return std::nearbyint(value * 100.0) / 100.0; }

} // namespace

// ---- LoadingPopup ----

void LoadingPopup::Build()
{
    CreateView("Prefabs/UI/Popups/LoadingPopup", _manager.CanvasPopupsFront());
    _text = &ChildComponent<Engine::Text>("Text_Content");
    _cancelButton = &Child("Image_Background/Image_Background/Button_Cancel");
    _cancelButton->GetComponent<Engine::Button>()->onClick.Add([this] { OnCancel(); });
    // Has to come last: Hide already uses the cancel key and the view fetched above.
    Hide();
}

void LoadingPopup::Show(const std::any& data)
{
    // The pointer form of any_cast gives null for empty data or another type instead of throwing.
    // Such a showing only raises the view and keeps the text it had.
    if (const bool* openingGame = std::any_cast<bool>(&data)) {
        if (*openingGame) {
            _cancelButton->SetActive(true);
            _text->text = std::string(PLEASE_WAIT) + "\nChecking for updates...";
            // The handle has room for one subscription. Without this check a second showing with
            // true would add another handler and overwrite the handle of the first, which Hide
            // could then no longer remove.
            if (!_listening) {
                _progressHandle = GameClient::Get<IGamesManager>().OnLoadingProgressChangedEvent().Add(
                    [this](int progress, double size) { OnLoadingProgressChanged(progress, size); });
                _listening = true;
            }
        } else {
            _text->text = PLEASE_WAIT;
        }
    }
    Show();
}

void LoadingPopup::Show() { RaiseView(); }

void LoadingPopup::Hide()
{
    _cancelButton->SetActive(false);
    View().SetActive(false);
    // Build hides the popup before it ever listened, and a popup shown without a download never
    // does, so the handle is used only when it stands for a live subscription.
    if (_listening) {
        GameClient::Get<IGamesManager>().OnLoadingProgressChangedEvent().Remove(_progressHandle);
        _listening = false;
    }
}

void LoadingPopup::SetMainPriority() { View().GetTransform().SetAsLastSibling(); }

std::string LoadingPopup::ProgressText(int progress, double size)
{
    if (progress > 99) {
        return PLEASE_WAIT;
    }
    // The share is computed in float and only then widened. With progress 37 and size 12.5 the
    // product lies a hair above 4.625, so it rounds to 4.63 and not, as an exact tie would, to the
    // even 4.62.
    const double loaded = RoundToCents(static_cast<double>(static_cast<float>(progress) / 100.0f) * size);
    return fmt::format("{}\nDownloading updates... {}%\n{}mb/{}mb", PLEASE_WAIT, progress, loaded, size);
}

void LoadingPopup::OnLoadingProgressChanged(int progress, double size) { _text->text = ProgressText(progress, size); }

// Gives up the download: reports the failure if the environment has a callback for it, ends the
// game, then hides the popup, which also drops the progress subscription.
void LoadingPopup::OnCancel()
{
    // The key goes first, so it cannot be pressed again while the steps below run.
    _cancelButton->SetActive(false);
    const LobbyEnvironment* environment = _manager.Context().environment;
    if (environment && environment->gameLoadingFailed) {
        environment->gameLoadingFailed(true);
    }
    GameClient::Get<IGamesManager>().EndOfGame();
    _manager.HidePopup<LoadingPopup>();
}

// ---- InfoPopup ----

void InfoPopup::Build()
{
    CreateView("Prefabs/UI/Popups/InfoPopup", _manager.CanvasPopupsFront());
    _infoText = &ChildComponent<Engine::Text>("Text_Info");
    _buttonText = &ChildComponent<Engine::Text>("Button_Ok/Text");
    // Taken before any notice overwrites them, as ForgetSession needs the template's own words.
    _defaultInfo = _infoText->text;
    _defaultButton = _buttonText->text;
    ChildButton("Button_Ok").onClick.Add([this] { OnConfirm(); });
    Hide();
}

// The action and the waiting notices go along with the texts, so nothing queued in one session is
// shown, or run by the confirm key, in the next.
void InfoPopup::ForgetSession()
{
    _infoText->text = _defaultInfo;
    _buttonText->text = _defaultButton;
    _confirmButtonCallback = nullptr;
    _waiting.clear();
}

// Three outcomes for a notice: with none standing it is presented at once; with the same words
// standing it is presented again, which renews the key's text and action; with other words
// standing it is queued and the view is left alone. Empty data shows the popup with what it last
// held.
void InfoPopup::Show(const std::any& data)
{
    if (const auto* info = std::any_cast<InformationPopupData>(&data)) {
        if (IsShown() && _infoText->text.str() != info->description) {
            // Another notice stands: this one waits its turn (the same words twice wait once).
            const bool waiting = std::any_of(_waiting.begin(), _waiting.end(), [&](const InformationPopupData& w) {
                // Only the descriptions are compared. A repeat with another button text or action
                // is dropped, and the one already waiting keeps its own.
                return w.description == info->description;
            });
            if (waiting) return;
            // With four notices waiting, a fifth different one is logged and lost, which keeps the
            // queue bounded.
            if (_waiting.size() < MAX_WAITING_NOTICES) {
                _waiting.push_back(*info);
            } else {
                Engine::Log::Warning("notice not shown, {} already wait: {}", _waiting.size(), info->description);
            }
            return;
        }
        Present(*info);
    }
    Show();
}

void InfoPopup::Present(const InformationPopupData& info)
{
    _infoText->text = info.description;
    _buttonText->text = info.confirmButtonText;
    _confirmButtonCallback = info.ConfirmButtonAction;
}

void InfoPopup::Show() { View().SetActive(true); }

void InfoPopup::SetMainPriority() { View().GetTransform().SetAsLastSibling(); }

void InfoPopup::OnConfirm()
{
    // Hidden before the action runs, so a notice drawn by the action finds no other standing and
    // is presented at once instead of joining the queue. With B waiting behind A, an action of A
    // that draws D shows D first, and B follows once D is confirmed.
    _manager.HidePopup<InfoPopup>();
    PlayKeySound(SoundType::CLICK);
    if (_confirmButtonCallback) {
        // A copy: the action may draw this popup again with other data.
        auto action = _confirmButtonCallback;
        action();
    }
    // The next notice that waited, unless the action drew one of its own.
    if (!IsShown() && !_waiting.empty()) {
        // Taken out of the queue before it is presented, so the entry that stands is never also
        // among the waiting ones.
        InformationPopupData next = std::move(_waiting.front());
        _waiting.pop_front();
        Present(next);
        Show();
    }
}

// ---- GameInfoPopup ----

void GameInfoPopup::Init()
{
    // A game's banner goes with its game: a game left in its free games would leave it over the
    // lobby and the next game. The lobby's own banners (the lost connection's countdown) stay.
    GameClient::Get<IGamesManager>().OnGameEndedEvent().Add([this] {
        if (IsShown() && _gameInfoType == Common::GameInfoType::FreeSpin) _manager.HidePopup<GameInfoPopup>();
    });
}

void GameInfoPopup::Build()
{
    CreateView("Prefabs/UI/Popups/GameInfoPopup", _manager.CanvasPopupsFront());
    std::string version;
    const LobbyEnvironment* environment = _manager.Context().environment;
    if (environment && environment->loadTextResource) {
        // Without the text resource the version stays empty and the labels stand alone. Both lines
        // below show this one string.
        version = environment->loadTextResource("appVersion").value_or("");
    }
    ChildComponent<Engine::Text>("Panel_GameInfo/Text_ClientVersion").text = "Client Version: " + version;
    ChildComponent<Engine::Text>("Panel_GameInfo/Text_ProtocolVersion").text = "Protocol Version: " + version;
    // "Image_BlockerRaycast" takes every tap while it shows and does nothing with it: the
    // banner over it already says why the lobby does not answer, and goes when it is over.
    Hide();
}

// Picks the panel by the type: free games have their own, the default one serves both status lines
// and a failed login. For another type only the blocker and the flags change, and the panels stay
// as the last showing left them.
void GameInfoPopup::Show(const std::any& data)
{
    if (const auto* info = std::any_cast<GameInformationPopupData>(&data)) {
        _gameInfoType = info->gameInfoType;
        Child("Image_BlockerRaycast").SetActive(info->raycastBlock);
        Engine::SceneObject& gameInfo = Child("Panel_GameInfo");
        Engine::SceneObject& freeGame = Child("Panel_FreeGame");
        if (_gameInfoType == Common::GameInfoType::FreeSpin) {
            gameInfo.SetActive(false);
            freeGame.SetActive(true);
            ChildComponent<Engine::Text>("Panel_FreeGame/Text_CurrentAction").text = info->description;
        } else if (_gameInfoType == Common::GameInfoType::Default) {
            gameInfo.SetActive(true);
            freeGame.SetActive(false);
            // The status line and the failed-login panel exclude each other. Both get the
            // description below, so whichever is active has the right text.
            Child("Panel_GameInfo/Text_CurrentAction").SetActive(!info->isLoginFailed);
            Child("Panel_GameInfo/Panel_LoginFailed").SetActive(info->isLoginFailed);
            ChildComponent<Engine::Text>("Panel_GameInfo/Text_CurrentAction").text = info->description;
            ChildComponent<Engine::Text>("Panel_GameInfo/Panel_LoginFailed/Text_InvalidCode").text = info->description;
        }
        // Recomputed with each banner that brings data, so a sign-in line drawn after a countdown
        // clears the flag. A failed login never counts as one, even if the data asks for it.
        _countsDown =
            info->lostConnectionCountdown && _gameInfoType == Common::GameInfoType::Default && !info->isLoginFailed;
    }
    Show();
}

void GameInfoPopup::Show()
{
    RaiseView();
    // A notice that waits for its key stays over the banner (and over the blocker of the lost
    // connection's countdown, which redraws the banner every second).
    if (_manager.IsPopupShown<InfoPopup>()) _manager.DrawPopup<InfoPopup>({}, true);
}

void GameInfoPopup::SetMainPriority() { View().GetTransform().SetAsLastSibling(); }

bool GameInfoPopup::CountsDownALostConnection() const
{
    // The flag outlives a hiding, which does not reset it, so the view and the panel are asked as
    // well.
    return IsShown() && _countsDown && Child("Panel_GameInfo").ActiveSelf();
}

// ---- BlockerPopup ----

void BlockerPopup::Build()
{
    CreateView("Prefabs/UI/Popups/BlockerPopup", _manager.CanvasPopupsFront());
    Hide();
}

void BlockerPopup::Show() { View().SetActive(true); }

void BlockerPopup::Show(const std::any&) { Show(); }

// ---- ScreenResolutionPopup ----

void ScreenResolutionPopup::Build()
{
    CreateView("Prefabs/UI/Popups/ScreenResolutionPopup", _manager.CanvasPopupsFront());
    Hide();
}

void ScreenResolutionPopup::Show()
{
    View().SetActive(true);
    _screenActive = true;
}

void ScreenResolutionPopup::Show(const std::any&) { Show(); }

void ScreenResolutionPopup::Hide()
{
    View().SetActive(false);
    _screenActive = false;
}

// Another popup raised on the same canvas becomes the last sibling and would cover the warning, so
// the place is checked each time. With 5 children and index 3, 3 + 1 is not 5 and the view moves
// to index 4. When it is last already, the order is left alone.
void ScreenResolutionPopup::Update()
{
    Engine::Transform& transform = View().GetTransform();
    Engine::Transform* parent = transform.Parent();
    if (parent && transform.GetSiblingIndex() + 1 != parent->ChildCount()) {
        SetMainPriority();
    }
}

void ScreenResolutionPopup::SetMainPriority() { View().GetTransform().SetAsLastSibling(); }

} // namespace Tarvolim::Ondrith
