/*
 * Runs two modal forms: a phone bonus dialogue in two steps and a contact form sent as JSON. In
 * the first, OnSend checks the number, makes a code and hands it to the player manager as a text
 * message. OnConfirm compares the typed code with the stored one and asks for the registration,
 * whose result comes back through the event subscribed in Init and ends in OnPhoneRegistered. In
 * the second, OnSend turns the fields into a request body and OnAnswer reads the response status.
 * Both lock their close key while waiting, so each path that starts a wait must end in the handler
 * that unlocks it.
 */
#include "lobby/ui/popups/PhoneBonusPopups.h"

#include "lobby/core/helpers/InternalTools.h"
#include "lobby/core/network/Requests.h"
#include "lobby/core/network/ServerConfiguration.h"
#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/ILoadObjectsManager.h"
#include "lobby/core/services/INetworkManager.h"
#include "lobby/core/services/IPlayerManager.h"
#include "lobby/ui/UIManager.h"

#include "engine/app/Engine.h"
#include "engine/assets/Asset.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace Tarvolim::Ondrith {

namespace {

constexpr const char* DEFAULT_DIAL_CODE = "+1";
// Sets both how many digits OnSend draws and how many characters enable the confirm key. The rules
// text spells out "4 digit code" by itself, so a change here needs one there too.
constexpr int VERIFICATION_CODE_LENGTH = 4;
constexpr const char* REGISTERED_TEXT =
    "Thanks for the phone registration!\nYour bonus already added to Entries balance!";
constexpr const char* REGISTRATION_FAILED_TEXT = "Registration failed due to error.";
constexpr int SUCCESS_STATUS = 200;

// Characters, not bytes, of UTF-8 text.
std::size_t CharacterCount(std::string_view text)
{
    // Continuation bytes of UTF-8 have the top bits 10, so counting the other bytes counts
    // characters: the bytes C3 A9 31 give 2, not 3.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Empty text counts as blank too, because all_of is true for an empty range. Only the space
// character is tested, not tabs or line breaks.
bool IsBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

std::string ReplaceAll(std::string text, std::string_view search, std::string_view replacement)
{
    // The search resumes behind the inserted text, so a replacement that contains the search text
    // is not replaced again. In "a\nb" the break at 1 becomes "<br />" and the search goes on from
    // 7. The search text must not be empty: it would match at every position and the text would
    // grow without end.
    for (std::size_t at = text.find(search); at != std::string::npos; at = text.find(search, at + replacement.size())) {
        text.replace(at, search.size(), replacement);
    }
    return text;
}

} // namespace

std::string PhoneBonusRulesText(double phoneBonus)
{
    // Both places use argument 0, so the amount in the introduction and the one in step 4 cannot
    // differ.
    return fmt::format("Dear Player:\n\nRegister your number to get <color=#EEC150>${0}</color> bonus instantly"
                       "\n\nTo get a bonus instantly:\n1) Select your country code, for USA it\u2019s +1\n"
                       "2) Enter your phone number after 1 and click send\n3) Enter 4 digit code you receive via text\n"
                       "4) <color=#EEC150>${0}</color> will be added immidiately",
                       phoneBonus);
}

std::string VerificationMessage(const std::string& code)
{
    return "Phone verification code: " + code + " .";
}

std::string RegistrationRequestBody(const RegistrationFields& fields, const std::string& validationKey)
{
    // An ordered_json keeps the keys in the order they are assigned below; the plain json type
    // would sort them by name.
    nlohmann::ordered_json body;
    body["mailFrom"] = fields.email;
    body["comment"] = ReplaceAll(fields.comment, "\n", "<br />");
    body["name"] = fields.name;
    body["phone"] = fields.phone;
    body["validationKey"] = validationKey;
    // Typed text that is not valid UTF-8 is replaced rather than failing the send.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// ---- PhoneBonusPopup ----

std::vector<PhoneBonusPopup::CountryCodeModel> PhoneBonusPopup::ParseCountryCodes(std::string_view text)
{
    std::vector<CountryCodeModel> codes;
    // With exceptions turned off, a syntax error gives a discarded value, which is not an array.
    // The one check below therefore covers both broken JSON and a valid document of another type.
    const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array()) {
        Engine::Log::Error("countryCodes: not a JSON array");
        return codes;
    }
    // A missing key and a value that is not a string both read as "". A dialCode written as the
    // number 1 thus makes its entry count as having none, while an entry without a name or flag is
    // kept with those left empty.
    auto field = [](const nlohmann::json& entry, const char* key) {
        auto it = entry.find(key);
        return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    for (const nlohmann::json& entry : list) {
        if (!entry.is_object() || field(entry, "dialCode").empty()) {
            Engine::Log::Error("countryCodes: an entry without a dialCode is skipped");
            continue;
        }
        codes.push_back({field(entry, "name"), field(entry, "dialCode"), field(entry, "isoCode"), field(entry, "flag")});
    }
    return codes;
}

void PhoneBonusPopup::Init()
{
    // SendPhone gives OnConfirm no result; the outcome arrives through this event. Only the flag
    // is used, and the accompanying text is dropped.
    GameClient::Get<IPlayerManager>().PhoneRegisterEvent().Add(
        WhenBuilt([this](bool ok, const std::string&) { OnPhoneRegistered(ok); }));
}

void PhoneBonusPopup::Build()
{
    CreateView("Prefabs/UI/Popups/PhoneBonusPopup", _manager.CanvasPopupsFront());
    _setPhonePanelObject = &Child("Container/Panel_SetPhone");
    _countryCodeDropdown = &ChildComponent<Engine::Dropdown>("Container/Panel_SetPhone/Dropdown_CountryCode");
    _phoneInputField = &ChildComponent<Engine::InputField>("Container/Panel_SetPhone/InputField_Phone");
    _rulesText = &ChildComponent<Engine::Text>("Container/Panel_SetPhone/Text_Rules");
    _sendPhoneButton = &ChildButton("Container/Panel_SetPhone/Button_Send");
    _confirmationPanelObject = &Child("Container/Panel_Confirmation");
    _verificationCodeInputField = &ChildComponent<Engine::InputField>("Container/Panel_Confirmation/InputField_Code");
    _verificationErrorText = &Child("Container/Panel_Confirmation/Text_Error");
    _confirmButton = &ChildButton("Container/Panel_Confirmation/Button_Confirm");
    _responseText = &ChildComponent<Engine::Text>("Container/Text_Response");
    _closeButton = &ChildButton("Container/Button_Close");

    _closeButton->onClick.Add([this] { OnClose(); });
    _sendPhoneButton->onClick.Add([this] { OnSend(); });
    _confirmButton->onClick.Add([this] { OnConfirm(); });
    _phoneInputField->onValueChanged.Add([this](const std::string&) { OnPhoneChanged(); });
    _verificationCodeInputField->onValueChanged.Add([this](const std::string& code) {
        // Counts characters rather than bytes, and needs exactly four: a fifth character disables
        // the key again.
        _confirmButton->SetInteractable(CharacterCount(code) == VERIFICATION_CODE_LENGTH);
    });

    _countryCodeDropdown->ClearOptions();
    const auto* text = GameClient::Get<ILoadObjectsManager>().GetObjectByPath<Engine::TextAsset>("countryCodes");
    if (text) {
        _countryCodes = ParseCountryCodes(text->Text());
    } else {
        Engine::Log::Error("PhoneBonusPopup: the countryCodes resource is missing");
    }
    // The options are built in the order of _countryCodes, so a dropdown index is also an index
    // into that list. Without the resource both stay empty and SelectedDialCode gives "".
    std::vector<std::string> options;
    for (const CountryCodeModel& code : _countryCodes) {
        options.push_back(code.dialCode);
    }
    _countryCodeDropdown->AddOptions(options);
    // When the list lacks the default code, the dropdown's own selection is left as it is.
    auto preferred = std::find(options.begin(), options.end(), DEFAULT_DIAL_CODE);
    if (preferred != options.end()) {
        _countryCodeDropdown->SetValueWithoutNotify(static_cast<int>(preferred - options.begin()));
    }
    Hide();
}

void PhoneBonusPopup::Show()
{
    _responseText->GetSceneObject().SetActive(false);
    // The fields are cleared before the keys are disabled, so the keys end up disabled even if
    // clearing runs the change handlers set in Build. The chosen country is not reset and carries
    // over from the previous showing.
    _phoneInputField->SetText("");
    _verificationCodeInputField->SetText("");
    _sendPhoneButton->SetInteractable(false);
    _confirmButton->SetInteractable(false);
    _closeButton->SetInteractable(true);
    _setPhonePanelObject->SetActive(true);
    _confirmationPanelObject->SetActive(false);
    _verificationErrorText->SetActive(false);
    _rulesText->text = PhoneBonusRulesText(GameClient::Get<IPlayerManager>().GlobalConfig().PhoneBonus);
    View().SetActive(true);
}

void PhoneBonusPopup::Show(const std::any&)
{
    Show();
}

std::string PhoneBonusPopup::SelectedDialCode() const
{
    const auto& options = _countryCodeDropdown->Options();
    const int value = _countryCodeDropdown->Value();
    // An empty option list fails here even for value 0, since 0 >= 0, so the index below is within
    // range.
    if (value < 0 || value >= static_cast<int>(options.size())) {
        return {};
    }
    return options[static_cast<std::size_t>(value)].text;
}

void PhoneBonusPopup::OnPhoneChanged()
{
    // The dialling code and the typed digits are checked as one number: "+1" and "5550100" are
    // tested as "+15550100". This runs on typing only, not when another country is picked.
    _sendPhoneButton->SetInteractable(
        Helpers::InternalTools::IsPhoneValid(SelectedDialCode() + _phoneInputField->GetText()));
}

void PhoneBonusPopup::OnSend()
{
    const std::string& typed = _phoneInputField->GetText();
    // Repeats the check because the country may have changed since the last keystroke, which
    // leaves the send key in its earlier state.
    if (IsBlank(typed) || !Helpers::InternalTools::IsPhoneValid(SelectedDialCode() + typed)) {
        return;
    }
    // The full number is fixed at this point, and OnConfirm registers this stored value instead of
    // reading the fields again.
    _phoneNumber = SelectedDialCode() + typed;
    Engine::IRandom& random = _manager.GetEngine().Random();
    // The digits are appended below, so without clearing, a second send would build an
    // eight-character code that the confirm key never accepts.
    _verificationCode.clear();
    for (int i = 0; i < VERIFICATION_CODE_LENGTH; ++i) {
        // Relies on Range leaving out its upper bound: 0 to 9 become '0' to '9', while 10 would
        // give ':'. The code is kept as text, so leading zeros survive, as in "0042".
        _verificationCode += static_cast<char>('0' + random.Range(0, 10));
    }
    _setPhonePanelObject->SetActive(false);
    _confirmationPanelObject->SetActive(true);
    GameClient::Get<IPlayerManager>().SendSMS(VerificationMessage(_verificationCode), _phoneNumber);
    PlayKeySound(SoundType::CLICK);
}

void PhoneBonusPopup::OnConfirm()
{
    // A wrong code leaves the panel open and the stored code unchanged, so the player can type it
    // again without a new message.
    if (_verificationCodeInputField->GetText() != _verificationCode) {
        _verificationErrorText->SetActive(true);
        _verificationCodeInputField->SetText("");
        return;
    }
    // The close key has to be locked before the network check. The offline branch calls
    // OnPhoneRegistered at once, which unlocks it; locking afterwards would leave the popup
    // without a way to close.
    _closeButton->SetInteractable(false);
    _confirmButton->SetInteractable(false);
    _verificationErrorText->SetActive(false);
    if (!GameClient::Get<INetworkManager>().IsInternetConnectionAvailable()) {
        // The player service drops the request without a network and no answer would come.
        Engine::Log::Warning("PhoneBonusPopup: no network, the phone is not registered");
        OnPhoneRegistered(false);
    } else {
        GameClient::Get<IPlayerManager>().SendPhone(_phoneNumber);
    }
    PlayKeySound(SoundType::CLICK);
}

// Ends the dialogue for success and failure alike: both panels go away and only the response text
// and the close key remain. Another attempt needs a new Show, which brings the first panel back.
void PhoneBonusPopup::OnPhoneRegistered(bool ok)
{
    _closeButton->SetInteractable(true);
    _setPhonePanelObject->SetActive(false);
    _confirmationPanelObject->SetActive(false);
    _responseText->GetSceneObject().SetActive(true);
    _responseText->text = ok ? REGISTERED_TEXT : REGISTRATION_FAILED_TEXT;
}

void PhoneBonusPopup::OnClose()
{
    _manager.HidePopup<PhoneBonusPopup>();
    PlayKeySound(SoundType::CLICK);
}

// ---- RegistrationPopup ----

void RegistrationPopup::Build()
{
    CreateView("Prefabs/UI/Popups/RegistrationPopup", _manager.CanvasPopupsFront());
    _contentObject = &Child("Container/Grid");
    _nameInput = &ChildComponent<Engine::InputField>("Container/Grid/InputField_Name");
    _phoneInput = &ChildComponent<Engine::InputField>("Container/Grid/InputField_Phone");
    _emailInput = &ChildComponent<Engine::InputField>("Container/Grid/InputField_Email");
    _commentInput = &ChildComponent<Engine::InputField>("Container/Grid/InputField_Comment");
    _sendButton = &ChildButton("Container/Button_Send");
    _closeButton = &ChildButton("Container/Button_Close");
    _successTextObject = &Child("Container/Text_Response");
    _closeButton->onClick.Add([this] { _manager.HidePopup<RegistrationPopup>(); });
    _sendButton->onClick.Add([this] { OnSend(); });
    Hide();
}

// Also undoes what a successful OnAnswer left behind, the hidden grid and send key and the visible
// response text.
void RegistrationPopup::Show()
{
    _contentObject->SetActive(true);
    _successTextObject->SetActive(false);
    _sendButton->GetSceneObject().SetActive(true);
    _sendButton->SetInteractable(true);
    _closeButton->SetInteractable(true);
    ClearFields();
    View().SetActive(true);
}

void RegistrationPopup::Show(const std::any&)
{
    Show();
}

void RegistrationPopup::SetMainPriority()
{
    View().GetTransform().SetAsLastSibling();
}

void RegistrationPopup::ClearFields()
{
    for (Engine::InputField* field : {_nameInput, _phoneInput, _emailInput, _commentInput}) {
        field->SetText("");
    }
}

void RegistrationPopup::OnSend()
{
    // Only the first empty one of the required fields is marked.
    for (Engine::InputField* field : {_nameInput, _phoneInput, _emailInput}) {
        Engine::Graphic* placeholder = field->Placeholder();
        if (field->GetText().empty()) {
            if (placeholder) placeholder->color = Engine::Color{1, 0, 0, 1};
            return;
        }
        if (placeholder) placeholder->color = Engine::Color::White();
    }
    // Locked until OnAnswer, so one form cannot be posted twice while its request is running.
    _sendButton->SetInteractable(false);
    _closeButton->SetInteractable(false);

    const LobbyEnvironment* environment = _manager.Context().environment;
    const std::string url = ServerConfiguration::ToHttps(environment ? environment->registrationUrl : std::string());
    const std::string key = environment ? environment->registrationValidationKey : std::string();
    // A missing address is logged but does not end the send; the keys locked above are released by
    // OnAnswer.
    if (url.empty()) {
        Engine::Log::Error("RegistrationPopup: no registration form is configured");
    }
    const std::string body = RegistrationRequestBody(
        {_nameInput->GetText(), _phoneInput->GetText(), _emailInput->GetText(), _commentInput->GetText()}, key);
    // The callback keeps a plain pointer to this popup, which must still exist when the answer
    // comes. Its flag is ignored, as OnAnswer judges by the status code.
    auto request = std::make_shared<SelfRequest>(url, [this](IRequest& answer, bool) { OnAnswer(answer); });
    GameClient::Get<INetworkManager>().SendWWWRequest(request, body, false, {});
}

void RegistrationPopup::OnAnswer(IRequest& request)
{
    // Exactly 200 counts as accepted; another 2xx status takes the failure branch. There the typed
    // texts stay and the send key is enabled again, so the player can retry without filling in the
    // form anew.
    if (GameClient::Get<INetworkManager>().GetResponseStatusCode(request) == SUCCESS_STATUS) {
        _contentObject->SetActive(false);
        _successTextObject->SetActive(true);
        _sendButton->GetSceneObject().SetActive(false);
        ClearFields();
    } else {
        Engine::Log::Warning("RegistrationPopup: the form was not accepted (status {})",
                             GameClient::Get<INetworkManager>().GetResponseStatusCode(request));
        _sendButton->SetInteractable(true);
    }
    _closeButton->SetInteractable(true);
}

} // namespace Tarvolim::Ondrith
