/*
 * Runs the sign-in page, from keypad to signed-in player. The keys and the clipboard change the
 * field's text through the AccessCode functions, which hold no state. OK stores or forgets the
 * code, puts up the loading popup and passes the bare digits to the player manager, whose login
 * events bring the outcome back. Those events are heard only between Show and Hide. Build must run
 * first, since the other methods use the pointers it sets.
 */
#include "lobby/ui/pages/AutorizationPage.h"

#include "lobby/core/helpers/InternalTools.h"
#include "lobby/core/models/PopupData.h"
#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/INetworkManager.h"
#include "lobby/core/services/IPlayerManager.h"
#include "lobby/ui/UIManager.h"
#include "lobby/ui/pages/PrivacyPolicyPage.h"
#include "lobby/ui/popups/GeneralPopups.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/storage/SecureKeyStore.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cctype>

namespace Tarvolim::Ondrith {

// Only named as the template argument of DrawPopup here, so a declaration is enough.
class RegistrationPopup;

namespace AccessCode {

namespace {
// A plain range test takes any char value, while std::isdigit is undefined for the negative ones
// that non-ASCII bytes can give.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

std::string AppendDigit(std::string_view text, std::string_view digit)
{
    std::string result(text);
    if (result.size() >= MAX_TEXT_LENGTH) {
        return result;
    }
    const std::size_t dash = result.rfind('-');
    // Here p is the last dash's index, or -1 without one, so n - p - 1 digits follow it. With none
    // or one the digit joins that group, otherwise a dash comes first: "12" has n = 2 and p = -1
    // and becomes "12-3"; then n = 4 and p = 2 give "12-34".
    const long p = dash == std::string::npos ? -1 : static_cast<long>(dash);
    const long n = static_cast<long>(result.size());
    if (n != p + 2 && n != p + 1) {
        result += '-';
    }
    result += digit;
    return result;
}

std::string ClearLast(std::string_view text)
{
    std::string result(text);
    const std::size_t n = result.size();
    // "12-3" becomes "12", so no dash is left at the end, while "12-34" only loses its 4. Empty
    // text stays empty.
    if (n > 2 && result[n - 2] == '-' && IsDigit(result[n - 1])) {
        result.resize(n - 2);
    } else if (!result.empty()) {
        result.pop_back();
    }
    return result;
}

std::optional<std::string> FromClipboard(std::string_view clipboard)
{
    std::string digits;
    for (char c : clipboard) {
        // Only dashes and spaces are skipped; another character, a line break included, makes the
        // whole clipboard refused.
        if (c != '-' && c != ' ') digits += c;
    }
    // The empty test is needed because std::all_of is true for an empty range. Twelve digits make
    // six pairs and five dashes, exactly the 17 characters the field allows.
    if (digits.empty() || digits.size() > MAX_DIGITS || !std::all_of(digits.begin(), digits.end(), IsDigit)) {
        return std::nullopt;
    }
    return Helpers::InternalTools::Hyphenate(digits, 2);
}

std::string Digits(std::string_view text)
{
    std::string result;
    for (char c : text) {
        if (c != '-') result += c;
    }
    return result;
}

} // namespace AccessCode

void AutorizationPage::Build()
{
    _player = &GameClient::Get<IPlayerManager>();
    CreateView("Prefabs/UI/LoginPage", _manager.Canvas());
    for (int d = 0; d <= 9; ++d) {
        const std::string path = "Image_Panel/Button_" + std::to_string(d);
        Engine::Button& key = ChildButton(path);
        // The digit typed is the key's own label, not the loop number, and it is captured by value
        // because the local string ends with the loop pass.
        const std::string label = ChildComponent<Engine::Text>(path + "/Text").text;
        key.onClick.Add([this, label] { OnDigit(label); });
    }
    // The escape is the Cyrillic letter Es, which looks like a Latin C; a Latin C would name a
    // different child.
    ChildButton("Image_Panel/Button_\u0421").onClick.Add([this] { OnClear(); });
    _okButton = &ChildButton("Image_Panel/Button_OK");
    _okButton->onClick.Add([this] { OnOk(); });
    ChildButton("Image_Panel/Button_Clipboard").onClick.Add([this] { OnPaste(); });
    ChildButton("Button_Registration").onClick.Add([this] { _manager.DrawPopup<RegistrationPopup>(); });
    _rememberToggle = &ChildComponent<Engine::Toggle>("Image_Panel/Toggle_RememberPIN");
    _rememberToggle->onValueChanged.Add([this](bool on) { OnRememberChanged(on); });
    _codeField = &ChildComponent<Engine::InputField>("Image_Panel/InputField_Password");
    // The page stays hidden until Show. Nothing is subscribed yet, so only the view is switched
    // off.
    Hide();
}

void AutorizationPage::Show()
{
    // A second Show without a Hide between must not subscribe again, or each login result would be
    // handled twice and the first handles would be lost.
    if (!_listening) {
        _loginedHandle = _player->UserLoginedEvent().Add([this] { OnUserLogined(); });
        _loginFailedHandle =
            _player->UserLoginFailedEvent().Add([this](const std::string& message) { OnUserLoginFailed(message); });
        _listening = true;
    }
    View().SetActive(true);
    const std::string remembered = RememberedCode();
    // Set even when nothing is remembered, so a code typed before the last sign-in does not stay
    // in the field.
    _codeField->SetText(remembered);
    if (!remembered.empty()) {
        // The code was remembered with the toggle on: it stays on, or the next sign-in forgets it.
        _rememberToggle->SetIsOnWithoutNotify(true);
    }
    // Each later opening follows an ended session, so it reports that and leaves the connected
    // banner to a connection that drops and returns.
    if (!_isFirstOpen) {
        _connectedBannerDue = false;
        DrawBanner("LOGGED OFF");
        return;
    }
    _isFirstOpen = false;
    _connectedBannerDue = true;
    // Run at once, so a server already connected is announced without waiting for the next frame.
    Update();
}

void AutorizationPage::Update()
{
    if (!IsShown()) return;
    const bool connected = GameClient::Get<INetworkManager>().IsConnected();
    // The lost connection's banner takes the status line's place and goes when the server is
    // back: the line then says so, rather than nothing.
    if (!connected) _connectedBannerDue = true;
    if (_connectedBannerDue && connected) {
        _connectedBannerDue = false;
        DrawBanner("CONNECTED TO SERVER");
    }
}

void AutorizationPage::DrawBanner(const char* text)
{
    _manager.DrawPopup<GameInfoPopup>(
        std::any(GameInformationPopupData{text, false, false, Common::GameInfoType::Default}));
}

void AutorizationPage::Hide()
{
    // A pending banner is dropped with the page, so it cannot appear over whatever is shown next.
    _connectedBannerDue = false;
    if (_listening) {
        _player->UserLoginedEvent().Remove(_loginedHandle);
        _player->UserLoginFailedEvent().Remove(_loginFailedHandle);
        _listening = false;
    }
    View().SetActive(false);
}

void AutorizationPage::OnDigit(const std::string& digit)
{
    PlayKeySound(SoundType::CLICK);
    _codeField->SetText(AccessCode::AppendDigit(_codeField->GetText(), digit));
}

void AutorizationPage::OnClear()
{
    PlayKeySound(SoundType::CLICK);
    _codeField->SetText(AccessCode::ClearLast(_codeField->GetText()));
}

void AutorizationPage::OnPaste()
{
    const std::string& clipboard = _manager.GetEngine().GetPlatform().ClipboardText();
    // A valid code replaces the whole field; otherwise the text already typed stays.
    if (auto code = AccessCode::FromClipboard(clipboard)) {
        _codeField->SetText(*code);
    }
}

void AutorizationPage::OnOk()
{
    PlayKeySound(SoundType::CLICK);
    const std::string text = _codeField->GetText();
    if (text.empty()) {
        return;
    }
    if (_rememberToggle->IsOn()) {
        // The code is stored with its dashes, ready to go back into the field, while sign-in gets
        // it without them. A failed store is only logged and does not stop the sign-in.
        auto stored = _manager.SecureKeys().SetString(REMEMBERED_CODE_KEY, text);
        if (!stored.Ok()) {
            Engine::Log::Error("AutorizationPage: the access code could not be remembered: {}",
                               stored.GetError().message);
        }
    } else {
        // Remember-me off: a code remembered earlier must not stay behind.
        ForgetCode();
    }
    // Drawn before the login call, so a result reported during that call finds the popup to hide.
    _manager.DrawPopup<LoadingPopup>(std::any(false));
    _player->LoginUser(AccessCode::Digits(text));
}

void AutorizationPage::OnRememberChanged(bool on)
{
    // Switching off forgets the stored code at once; switching on stores nothing until OK is
    // pressed.
    if (!on) {
        ForgetCode();
    }
}

void AutorizationPage::OnUserLogined()
{
    _okButton->SetInteractable(true);
    _manager.HidePopup<GameInfoPopup>();
    _manager.HidePopup<LoadingPopup>();
    _manager.SetPage<PrivacyPolicyPage>(false);
}

void AutorizationPage::OnUserLoginFailed(const std::string& message)
{
    // The page stays open with the code still in the field, so the player can correct it and try
    // again.
    _okButton->SetInteractable(true);
    _manager.HidePopup<LoadingPopup>();
    _manager.DrawPopup<GameInfoPopup>(
        std::any(GameInformationPopupData{message, false, true, Common::GameInfoType::Default}));
}

std::string AutorizationPage::RememberedCode() const
{
    auto code = _manager.SecureKeys().GetString(REMEMBERED_CODE_KEY);
    if (!code.Ok()) {
        // Unreadable now need not mean lost: the key file may be refused (a symbolic link) or
        // have been replaced as damaged. The code stays until the player signs in with remember
        // on again or turns it off.
        Engine::Log::Error("AutorizationPage: the remembered access code cannot be read and stays stored: {}",
                           code.GetError().message);
        // An empty result looks to Show like no remembered code: the field is blank and the toggle
        // is left as it was.
        return {};
    }
    return code.Value();
}

void AutorizationPage::ForgetCode() const
{
    _manager.SecureKeys().DeleteKey(REMEMBERED_CODE_KEY);
}

} // namespace Tarvolim::Ondrith
