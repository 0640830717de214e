// The lobby's cashier and the contact form through the program against the stand-in.

#include "E2eSupport.h"
#include "ScreenNames.h"

#include <gtest/gtest.h>

using namespace Casino::Testing;

namespace {

class CashierSessionTest : public StandinSessionTest {};

const std::string MENU = std::string(LOBBY) + "Panel_Top/Button_Menu";
const std::string CASHIER = "CanvasPopupsFront/BuyMoneyPopup(Clone)/Image_Panel/";
const std::string FORM = "CanvasPopupsFront/RegistrationPopup(Clone)/Container/";

} // namespace

// Ada starts with 5000 entries and a win balance of 12.50. Button_5 moves 5.00, which is 500
// entries: 5500 and 7.50. Button_BuyAll, once confirmed, moves the remaining 750: 6250 and 0.00.
// The sum stays at 6250 entries throughout.
TEST_F(CashierSessionTest, WinningsMoveToThePlayableBalanceAndTheLobbyShowsIt)
{
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA) + "tap " + MENU + "\nwait 1\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ExpectNoObjectNamesOnScreen(*session, "the lobby's menu");
    ran = Run("tap " + MENU + "/Panel_Menu/Button_BuyTime\n" +
              "wait-popup BuyMoneyPopup\n"
              "tap " +
              CASHIER +
              "Button_5\n"
              "wait 2\n"
              "expect-text-at " +
              ENTRIES +
              " 5500\n"
              "expect-text-at " +
              WIN +
              " 7.50\n"
              "expect-popup BuyMoneyPopup\n"
              "tap " +
              CASHIER +
              "Button_BuyAll\n"
              "wait-popup PurchaseTimePopup\n"
              "tap CanvasPopupsFront/PurchaseTimePopup(Clone)/Button_Yes\n"
              "wait 2\n"
              "expect-text-at " +
              ENTRIES +
              " 6250\n"
              "expect-text-at " +
              WIN +
              " 0.00\n"
              "expect-no-popup InfoPopup\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_EQ(StoredBalances(ADA), (std::pair<std::int64_t, std::int64_t>{6250, 0}));
}

// The angle brackets in the name must arrive as typed, neither dropped nor left escaped. Values
// with spaces are quoted for the script.
TEST_F(CashierSessionTest, TheContactFormReachesTheConfiguredWebForm)
{
    StartSession();
    auto ran = Run("wait-page LoginPage\n"
                   "wait-text \"CONNECTED TO SERVER\"\n"
                   "tap Canvas/LoginPage(Clone)/Button_Registration\n"
                   "wait-popup RegistrationPopup\n"
                   "type " + FORM + "Grid/InputField_Name \"Ann <Lee>\"\n"
                   "type " + FORM + "Grid/InputField_Phone \"+44 20 7946 0000\"\n"
                   "type " + FORM + "Grid/InputField_Email ann@example.com\n"
                   "tap " + FORM + "Button_Send\n"
                   "wait-text \"Thank you\" within 5\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    standin.server->State().With([](Standin::StateData& state) {
        // ASSERT_EQ leaves only the lambda, which is enough to keep the index below off an empty
        // list.
        ASSERT_EQ(state.registrations.size(), 1u);
        EXPECT_EQ(state.registrations[0].name, "Ann <Lee>");
        EXPECT_EQ(state.registrations[0].mailFrom, "ann@example.com");
    });
}
