// The cashier, inbox, phone bonus and registration popups with the real player, wallet and
// network services against the stand-in servers.

#include "PopupTestSupport.h"
#include "StandinUiSupport.h"

#include "lobby/ui/popups/CashierPopups.h"
#include "lobby/ui/popups/InboxPopups.h"
#include "lobby/ui/popups/PhoneBonusPopups.h"

#include "engine/net/NetManager.h"
#include "engine/ui/Graphics.h"

#include <gtest/gtest.h>

#include <deque>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::Testing;

namespace {

// Draws the digits it was given, in order.
class ScriptedDigits final : public Engine::IRandom {
public:
    // The deque is taken by value and moved in, so the script belongs to this object and is used
    // up as it draws.
    explicit ScriptedDigits(std::deque<int> digits) : _digits(std::move(digits)) {}
    // The upper bound is ignored and a scripted digit is returned as it stands, so a script must
    // stay inside the range its caller asks for.
    int Range(int minInclusive, int) override
    {
        // Calling front on an empty deque is undefined, so a used-up script falls back to the
        // lower bound.
        if (_digits.empty()) return minInclusive;
        const int digit = _digits.front();
        _digits.pop_front();
        return digit;
    }
    // Float draws take nothing from the script, so they cannot shift the digits of a code.
    float Range(float minInclusive, float) override { return minInclusive; }

private:
    std::deque<int> _digits;
};

class StandinPopupsTest : public PopupTestBase<StandinUiFixture> {
protected:
    // The source is in place before SetUp starts the lobby. The four digits become the phone code
    // 0407, whose zeros at the front and in the middle show that the code is handled as text and
    // not as a number.
    StandinPopupsTest() { engine.SetRandom(std::make_unique<ScriptedDigits>(std::deque<int>{0, 4, 0, 7})); }

    // Signing in is left to each test, because the contact form is reached from the login page.
    void SetUp() override { Start(); }
    template <class F>
    auto Server(F&& f)
    {
        // The plain auto return type copies the result, so a callable that returns a reference
        // into the state hands back a copy.
        return standin->State().With(std::forward<F>(f));
    }
    Standin::Player& Ada(Standin::StateData& state) { return *state.FindByCode(ADA); }

    // These paths end in a slash so that a child's name can be appended. The phone and form paths
    // go down to the Container, so Shown(form) asks about that child of the popup.
    const std::string buyMoney = std::string(FRONT) + "BuyMoneyPopup(Clone)/";
    const std::string purchases = std::string(FRONT) + "PurchasesPopup(Clone)/";
    const std::string confirmAll = std::string(FRONT) + "PurchaseTimePopup(Clone)/";
    const std::string info = std::string(FRONT) + "InfoPopup(Clone)/";
    const std::string inbox = std::string(FRONT) + "InboxPopup(Clone)/";
    const std::string phone = std::string(FRONT) + "PhoneBonusPopup(Clone)/Container/";
    const std::string form = std::string(FRONT) + "RegistrationPopup(Clone)/Container/";

    // Opens the contact form, fills the required fields and sends it.
    void SendAContactForm()
    {
        // The comment field stays empty, as the form can be sent without it. When this returns the
        // request has been answered, so callers can check the outcome directly.
        uiManager->DrawPopup<RegistrationPopup>();
        Field(form + "Grid/InputField_Name").SetText("Ann");
        Field(form + "Grid/InputField_Phone").SetText("+44 20 7946 0000");
        Field(form + "Grid/InputField_Email").SetText("ann@example.com");
        Click(form + "Button_Send");
        Settle();
    }
};

TEST_F(StandinPopupsTest, WinningsMoveToTheBalanceFromTheLobbysCashier)
{
    SignIn();
    uiManager->DrawPopup<BuyMoneyPopup>();
    // A key is usable when the win balance covers its amount: 12.5 covers 1, 5 and 10.
    EXPECT_EQ(BuyMoneyUsable(), "1 5 10 all") << "a win balance of 12.5";

    Click(buyMoney + "Image_Panel/Button_5");
    // Checked before Settle, while the request is still open: with every key locked, a second tap
    // cannot start a second conversion.
    EXPECT_EQ(BuyMoneyUsable(), "");
    Settle();
    EXPECT_DOUBLE_EQ(Player().LocalPlayer().winBalance, 7.5);
    EXPECT_DOUBLE_EQ(Player().LocalPlayer().balance, 55.25);
    EXPECT_TRUE(Shown(buyMoney));
    // The remaining 7.5 covers 1 and 5 but no longer 10.
    EXPECT_EQ(BuyMoneyUsable(), "1 5 all");

    Click(buyMoney + "Image_Panel/Button_BuyAll");
    // Taking everything passes through a question first. Yes moves the remaining 7.5, so the
    // balance goes from 55.25 to 62.75.
    Click(confirmAll + "Button_Yes");
    Settle();
    EXPECT_DOUBLE_EQ(Player().LocalPlayer().winBalance, 0.0);
    EXPECT_DOUBLE_EQ(Player().LocalPlayer().balance, 62.75);
    // The client's figures could be right by its own arithmetic alone, so the server's record is
    // compared as well.
    Server([&](Standin::StateData& state) {
        EXPECT_EQ(Ada(state).winBalance, 0);
        EXPECT_EQ(Ada(state).balance, 6275) << "in cents";
    });
    EXPECT_FALSE(Shown(info));
}

TEST_F(StandinPopupsTest, TheCashierOverAGameWaitsForTheWalletAndClosesAfterAConversion)
{
    SignIn();
    uiManager->DrawPopup<PurchasesPopup>();
    // Read before any answer has been let in, so this popup must open with its keys locked, unlike
    // the lobby's cashier above.
    EXPECT_EQ(PurchasesUsable(), "");
    Settle();
    EXPECT_EQ(PurchasesUsable(), "1 5 10 all");
    Click(purchases + "Container/Grid/Button_10");
    Settle();
    // This cashier closes itself after a conversion, where the lobby's stays open. The win balance
    // goes from 12.5 to 2.5.
    EXPECT_FALSE(Shown(purchases));
    EXPECT_DOUBLE_EQ(Player().LocalPlayer().winBalance, 2.5);
}

TEST_F(StandinPopupsTest, AConversionThatFailsReleasesTheCashierWithAMessage)
{
    SignIn();
    // Added after SignIn, so the sign-in has its answers before the fault is in place.
    standin->Faults().Add(MakeFault(Standin::FaultKind::HttpStatus, "/krelvanti/backend/backend_1/api-backend.php", 500));
    uiManager->DrawPopup<BuyMoneyPopup>();
    Click(buyMoney + "Image_Panel/Button_1");
    Settle();
    EXPECT_FALSE(Shown(buyMoney));
    ASSERT_TRUE(Shown(info));
    EXPECT_EQ(TextOf(info + "Text_Info"), "Transaction failed");
    // A refused conversion must leave the client's win balance as it was, without a deduction made
    // in advance.
    EXPECT_DOUBLE_EQ(Player().LocalPlayer().winBalance, 12.5);
    // The next showing offers the keys again.
    Click(info + "Button_Ok");
    uiManager->DrawPopup<BuyMoneyPopup>();
    EXPECT_EQ(BuyMoneyUsable(), "1 5 10 all");
}

TEST_F(StandinPopupsTest, AConversionWithoutAnAnswerFailsOnlyWhenTheWalletDidNotMove)
{
    // When the answer is lost the client cannot tell whether the money moved, so the wallet
    // decides. The usable keys are compared just in the case without a failure; the other case
    // leaves that text empty.
    struct Case {
        const char* name;
        bool serverMoved;
        bool failureShown;
        const char* usable;
    };
    const Case cases[] = {
        {"the money moved before the answer was lost", true, false, "1 5 all"},
        {"nothing moved", false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second pass normally finds the player still signed in from the first.
        if (!Player().IsPlayerLoggined()) SignIn();
        // The first case leaves 750 cents on the server, so each pass puts back 1250 and lets the
        // client read it before opening the cashier.
        Server([](Standin::StateData& state) { state.FindByCode(ADA)->winBalance = 1250; });
        Player().UpdateWalletData();
        Settle();
        // Held for the rest of the test: the stand-in never carries it out by itself.
        const std::size_t held = standin->Faults().Held() + 1;
        Standin::Fault delay = MakeFault(Standin::FaultKind::Delay, "/krelvanti/backend/backend_1/api-backend.php");
        // The delay is narrowed to the conversion, so a wallet request to the same address can
        // still be answered.
        delay.requestType = "winToBalance";
        standin->Faults().Add(delay);
        uiManager->DrawPopup<BuyMoneyPopup>();
        Click(buyMoney + "Image_Panel/Button_5");
        // A request held by the earlier pass still counts, so the wait is for one more than were
        // held before. Otherwise the second pass could go on before its own request had arrived.
        PumpUntilHeld(engine, standin->Faults(), held);
        // Books the conversion by hand while its answer is outstanding: 1250 less 500 leaves 750
        // cents, which covers the keys 1 and 5.
        if (c.serverMoved) {
            Server([&](Standin::StateData& state) {
                Ada(state).winBalance -= 500;
                Ada(state).balance += 500;
            });
        }
        // These frames use up the client's wait for the conversion. The wallet's answer is let in
        // by the Settle after the check, so the two looks at the message fall before and after the
        // wallet is known.
        engine.StepFrames(23, POLL_FRAME);
        EXPECT_FALSE(Shown(info)) << "nothing is said before the wallet is known";
        Settle();
        EXPECT_EQ(Shown(info), c.failureShown);
        if (c.failureShown) {
            EXPECT_EQ(TextOf(info + "Text_Info"), "Transaction failed");
            Click(info + "Button_Ok");
        } else {
            EXPECT_TRUE(Shown(buyMoney));
            EXPECT_EQ(BuyMoneyUsable(), c.usable);
        }
        // The next pass must open the cashier afresh, whichever way this one ended.
        uiManager->HidePopup<BuyMoneyPopup>();
    }
}

TEST_F(StandinPopupsTest, SelectingAMessageMarksItReadAndItStaysReadAfterARefresh)
{
    // No count can be -1, so a later 0 proves that the event was raised.
    int badge = -1;
    SignIn();
    Player().NotificationsUpdatedEvent().Add([&badge](int count) { badge = count; });
    uiManager->DrawPopup<InboxPopup>();
    engine.Step(0.01f);
    const std::string entry = inbox + "Container/Panel_Messages/Panel_Income/Group/Item_Message(Clone)";
    ASSERT_EQ(Find(inbox + "Container/Panel_Messages/Panel_Income/Group").GetTransform().ChildCount(), 1u)
        << "the marquee message is not listed";
    EXPECT_EQ(TextOf(entry + "/Text_Author"), "Op");
    EXPECT_TRUE(Shown(entry + "/Image_New"));

    Click(entry);
    EXPECT_FALSE(Shown(entry + "/Image_New"));
    EXPECT_EQ(badge, 0);
    // Reading is recorded in the preferences. The rest of the test checks that fresh data from the
    // server does not turn the message unread again.
    EXPECT_EQ(preferences.values["message_7"], "1");

    Player().UpdateWalletData();
    Settle();
    EXPECT_EQ(badge, 0);
    uiManager->DrawPopup<InboxPopup>();
    engine.Step(0.01f);
    EXPECT_FALSE(Shown(entry + "/Image_New"));
}

TEST_F(StandinPopupsTest, TheTextedCodeRegistersThePhoneAndTheBonusIsCredited)
{
    SignIn();
    uiManager->DrawPopup<PhoneBonusPopup>();
    // The 12.5 promised here is the amount that the balance must gain at the end.
    EXPECT_NE(TextOf(phone + "Panel_SetPhone/Text_Rules").find("<color=#EEC150>$12.5</color> bonus"), std::string::npos);
    Type(phone + "Panel_SetPhone/InputField_Phone", "5551234567");
    Click(phone + "Panel_SetPhone/Button_Send");
    Settle();
    Server([](Standin::StateData& state) {
        // An ASSERT inside a lambda leaves just the lambda, which is enough to keep the lines
        // below it from indexing an empty list.
        ASSERT_EQ(state.sentTexts.size(), 1u);
        // The ten typed digits are sent with +1 in front.
        EXPECT_EQ(state.sentTexts[0].phone, "+15551234567");
        EXPECT_EQ(state.sentTexts[0].message, "Phone verification code: 0407 .");
    });

    // Differs from the real code in its last digit. No Settle follows, so the client itself must
    // turn it down at once and empty the field for another try.
    Type(phone + "Panel_Confirmation/InputField_Code", "0408");
    Click(phone + "Panel_Confirmation/Button_Confirm");
    EXPECT_TRUE(Shown(phone + "Panel_Confirmation/Text_Error"));
    EXPECT_EQ(Field(phone + "Panel_Confirmation/InputField_Code").GetText(), "");

    Type(phone + "Panel_Confirmation/InputField_Code", "0407");
    Click(phone + "Panel_Confirmation/Button_Confirm");
    EXPECT_FALSE(Interactable(phone + "Button_Close")) << "waiting for the answer";
    Settle();
    EXPECT_TRUE(Interactable(phone + "Button_Close"));
    EXPECT_EQ(TextOf(phone + "Text_Response"),
              "Thanks for the phone registration!\nYour bonus already added to Entries balance!");
    // 50.25 and the bonus of 12.5 make 62.75.
    EXPECT_DOUBLE_EQ(Player().LocalPlayer().balance, 62.75) << "the wallet was refreshed";
    Server([&](Standin::StateData& state) { EXPECT_TRUE(Ada(state).gotPhoneBonus); });
}

TEST_F(StandinPopupsTest, WithoutANetworkTheConfirmationEndsInTheFailureInsteadOfWaiting)
{
    SignIn();
    // The network goes away after the sign-in, which needs it.
    engine.Net().SetNetworkProbe([] { return false; });
    uiManager->DrawPopup<PhoneBonusPopup>();
    Type(phone + "Panel_SetPhone/InputField_Phone", "5551234567");
    Click(phone + "Panel_SetPhone/Button_Send");
    // The code is accepted although its text was not sent, because the client draws it. The test
    // can therefore reach the confirmation step without a network.
    Type(phone + "Panel_Confirmation/InputField_Code", "0407");
    Click(phone + "Panel_Confirmation/Button_Confirm");
    // There is no Settle before this line: the failure has to be there as soon as the click
    // returns, with the popup free to close.
    EXPECT_TRUE(Interactable(phone + "Button_Close"));
    EXPECT_EQ(TextOf(phone + "Text_Response"), "Registration failed due to error.");
    Server([&](Standin::StateData& state) {
        EXPECT_TRUE(state.sentTexts.empty());
        EXPECT_FALSE(Ada(state).gotPhoneBonus);
    });
}

TEST_F(StandinPopupsTest, TheContactFormGoesOverTlsWhenItsAddressSaysHttp)
{
    // The port speaks TLS, so a plain HTTP request could not be read there. One stored
    // registration therefore proves that the client changed the scheme.
    environment.registrationUrl =
        "http://127.0.0.1:" + std::to_string(standin->TlsPort()) + "/app/register/registerFromApp.php";
    SendAContactForm();
    EXPECT_TRUE(Shown(form + "Text_Response"));
    Server([](Standin::StateData& state) { EXPECT_EQ(state.registrations.size(), 1u); });
}

TEST_F(StandinPopupsTest, TheContactFormNeedsNamePhoneAndEmailAndReachesTheWebForm)
{
    Click(std::string(LOGIN) + "Button_Registration");
    ASSERT_TRUE(Shown(form));
    // The colour is assigned and not computed, so exact comparison works. Alpha is left out.
    auto placeholderRed = [&](const char* field) {
        const Engine::Color c = Field(form + "Grid/" + field).Placeholder()->color;
        return c.r == 1.0f && c.g == 0.0f && c.b == 0.0f;
    };
    Field(form + "Grid/InputField_Phone").SetText("+1 555 0100");
    Click(form + "Button_Send");
    EXPECT_TRUE(placeholderRed("InputField_Name"));
    EXPECT_FALSE(placeholderRed("InputField_Email")) << "only the first empty field";
    Field(form + "Grid/InputField_Name").SetText("Jos\u00e9 O'Brien <Jr> & Co");
    Click(form + "Button_Send");
    // Each press of Send checks the form anew: the name's mark is cleared once it is filled, and
    // the mark moves on to the next empty field.
    EXPECT_FALSE(placeholderRed("InputField_Name"));
    EXPECT_TRUE(placeholderRed("InputField_Email"));

    Field(form + "Grid/InputField_Email").SetText("jose@example.com");
    Field(form + "Grid/InputField_Comment").SetText("Call me\nafter six");
    Click(form + "Button_Send");
    // Both buttons are locked while the request is open, so the form can be neither sent twice nor
    // closed under it.
    EXPECT_FALSE(Interactable(form + "Button_Send"));
    EXPECT_FALSE(Interactable(form + "Button_Close"));
    Settle();
    EXPECT_TRUE(Shown(form + "Text_Response"));
    EXPECT_FALSE(Shown(form + "Grid"));
    EXPECT_FALSE(Shown(form + "Button_Send"));
    EXPECT_TRUE(Interactable(form + "Button_Close"));
    // The fields are emptied on success, so the next showing does not offer the old entries.
    EXPECT_EQ(Field(form + "Grid/InputField_Name").GetText(), "");
    Server([](Standin::StateData& state) {
        ASSERT_EQ(state.registrations.size(), 1u);
        const Standin::Registration& r = state.registrations[0];
        // The accented letter arrives as a single question mark, while the apostrophe, angle
        // brackets and ampersand arrive unchanged.
        EXPECT_EQ(r.name, "Jos? O'Brien <Jr> & Co");
        EXPECT_EQ(r.phone, "+1 555 0100");
        EXPECT_EQ(r.mailFrom, "jose@example.com");
        // The line break in the comment arrives as an HTML break tag.
        EXPECT_EQ(r.comment, "Call me<br />after six");
    });
    Click(form + "Button_Close");
    EXPECT_FALSE(Shown(form));
}

TEST_F(StandinPopupsTest, ARefusedContactFormStaysFilledForAnotherTry)
{
    environment.registrationValidationKey = "NOT-THE-FORMS-KEY-00";
    SendAContactForm();
    EXPECT_TRUE(Interactable(form + "Button_Send"));
    EXPECT_TRUE(Interactable(form + "Button_Close"));
    EXPECT_FALSE(Shown(form + "Text_Response"));
    // Success empties the fields, so the name still standing here is what allows a second try
    // without typing.
    EXPECT_EQ(Field(form + "Grid/InputField_Name").GetText(), "Ann");
    Server([](Standin::StateData& state) { EXPECT_TRUE(state.registrations.empty()); });
}

} // namespace
