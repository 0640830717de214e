#pragma once

#include "lobby/ui/popups/GeneralPopups.h"

#include "engine/ui/Fwd.h"

#include <string>
#include <string_view>
#include <vector>

namespace Tarvolim::Ondrith {

class IRequest;

// The rules of the phone bonus with the amount in its shortest decimal form ("$12.5").
std::string PhoneBonusRulesText(double phoneBonus);
// The text message that carries the verification code.
std::string VerificationMessage(const std::string& code);

// What the registration form receives: {"mailFrom", "comment", "name", "phone",
// "validationKey"} in this order, the texts as typed (the form escapes what it puts into its
// own markup) and the comment's line breaks written as "<br />".
struct RegistrationFields {
    std::string name;
    std::string phone;
    std::string email;
    std::string comment;
};
std::string RegistrationRequestBody(const RegistrationFields& fields, const std::string& validationKey);

// The phone bonus: the player picks a dialling code and types the number, a four-digit code
// goes out by text message, and typing it back registers the number with the cashier server,
// which credits the bonus.
class PhoneBonusPopup final : public SimplePopup {
public:
    struct CountryCodeModel {
        std::string name;
        std::string dialCode;
        std::string isoCode;
        std::string flag;
    };
    // The built-in "countryCodes" text: a JSON array of {name, dialCode, isoCode, flag}.
    // Bad text is logged and gives none.
    static std::vector<CountryCodeModel> ParseCountryCodes(std::string_view text);

    using SimplePopup::SimplePopup;
    void Init() override;
    void Build() override;
    void Show() override;
    void Show(const std::any& data) override;

    const std::vector<CountryCodeModel>& CountryCodes() const { return _countryCodes; }

private:
    // The dialling code of the selected option ("" without options).
    std::string SelectedDialCode() const;
    void OnPhoneChanged();
    void OnSend();
    void OnConfirm();
    void OnPhoneRegistered(bool ok);
    void OnClose();

    Engine::SceneObject* _setPhonePanelObject = nullptr;
    Engine::Dropdown* _countryCodeDropdown = nullptr;
    Engine::InputField* _phoneInputField = nullptr;
    Engine::Text* _rulesText = nullptr;
    Engine::Button* _sendPhoneButton = nullptr;
    Engine::SceneObject* _confirmationPanelObject = nullptr;
    Engine::InputField* _verificationCodeInputField = nullptr;
    Engine::SceneObject* _verificationErrorText = nullptr;
    Engine::Button* _confirmButton = nullptr;
    Engine::Text* _responseText = nullptr;
    Engine::Button* _closeButton = nullptr;
    std::vector<CountryCodeModel> _countryCodes;
    std::string _phoneNumber;
    std::string _verificationCode;
};

// The contact form of the sign-in page for people without an access code: name, phone,
// e-mail and an optional comment, posted as JSON to the registration web form.
class RegistrationPopup final : public SimplePopup {
public:
    using SimplePopup::SimplePopup;
    void Build() override;
    void Show() override;
    void Show(const std::any& data) override;
    void SetMainPriority() override;

private:
    void OnSend();
    void OnAnswer(IRequest& request);
    void ClearFields();

    Engine::SceneObject* _contentObject = nullptr;
    Engine::InputField* _nameInput = nullptr;
    Engine::InputField* _phoneInput = nullptr;
    Engine::InputField* _emailInput = nullptr;
    Engine::InputField* _commentInput = nullptr;
    Engine::Button* _sendButton = nullptr;
    Engine::Button* _closeButton = nullptr;
    Engine::SceneObject* _successTextObject = nullptr;
};

} // namespace Tarvolim::Ondrith
