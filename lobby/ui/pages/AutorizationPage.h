#pragma once

#include "lobby/ui/UIElements.h"

#include "engine/core/Event.h"
#include "engine/ui/Fwd.h"

#include <optional>
#include <string>
#include <string_view>

namespace Tarvolim::Ondrith {

class IPlayerManager;

// The access code as the keypad shows it: digits in pairs from the left joined by "-", at
// most 17 characters (12 digits).
namespace AccessCode {
inline constexpr std::size_t MAX_TEXT_LENGTH = 17;
inline constexpr std::size_t MAX_DIGITS = 12;
// The text after a digit key; unchanged when it is full.
std::string AppendDigit(std::string_view text, std::string_view digit);
// The text after the clear key: a trailing "-" and single digit go together.
std::string ClearLast(std::string_view text);
// The clipboard's digits grouped, when without "-" and spaces it is 1 to 12 digits.
std::optional<std::string> FromClipboard(std::string_view clipboard);
// The code as sent to sign-in: every "-" removed.
std::string Digits(std::string_view text);
} // namespace AccessCode

// The sign-in page: a numeric keypad fills the access-code field, the OK key signs in. A
// remembered code only pre-fills the field; it is kept encrypted in the secure key store.
class AutorizationPage final : public ViewBase, public IUIElement {
public:
    static constexpr const char* REMEMBERED_CODE_KEY = "authorization-login";

    using ViewBase::ViewBase;
    void Build() override;
    void Show() override;
    void Hide() override;
    void Update() override;
    void Dispose() override {}

private:
    void OnDigit(const std::string& digit);
    void OnClear();
    void OnPaste();
    void OnOk();
    void OnRememberChanged(bool on);
    void OnUserLogined();
    void OnUserLoginFailed(const std::string& message);
    std::string RememberedCode() const;
    void ForgetCode() const;
    void DrawBanner(const char* text);

    // Resolved when the page is built; the registry outlives its pages.
    IPlayerManager* _player = nullptr;
    bool _isFirstOpen = true;
    // "CONNECTED TO SERVER" waits for the server's answer: the first show's, and the one after
    // a connection lost while the page shows.
    bool _connectedBannerDue = false;
    bool _listening = false;
    Engine::EventHandle _loginedHandle{};
    Engine::EventHandle _loginFailedHandle{};
    Engine::Button* _okButton = nullptr;
    Engine::Toggle* _rememberToggle = nullptr;
    Engine::InputField* _codeField = nullptr;
};

} // namespace Tarvolim::Ondrith
