// The cashier, inbox, message line, phone bonus, registration and sound-level popups with
// recording fakes for the other services.

#include "LobbyUiTestSupport.h"
#include "engine/core/testing/LogReadout.h"
#include "PopupTestSupport.h"

#include "lobby/core/services/IOtherServices.h"
#include "lobby/ui/popups/CashierPopups.h"
#include "lobby/ui/popups/InboxPopups.h"
#include "lobby/ui/popups/PhoneBonusPopups.h"
#include "lobby/ui/popups/SoundLevelPopup.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::Testing;

namespace {

// The wallet service takes the amount as a string, so the formatting itself is the contract. Whole
// amounts carry no decimal point, and 12.5 keeps its fraction without padding zeros.
TEST(CashierTexts, AnAmountTravelsInItsShortestDecimalForm)
{
    EXPECT_EQ(WinToBalanceValue(1), "1");
    EXPECT_EQ(WinToBalanceValue(5), "5");
    EXPECT_EQ(WinToBalanceValue(100), "100");
    EXPECT_EQ(WinToBalanceValue(12.5), "12.5");
    // 1e11 is a value for which general formats such as %g switch to exponent notation (1e+11), so
    // this case separates a fixed decimal form from the usual defaults.
    EXPECT_EQ(WinToBalanceValue(1e11), "100000000000") << "never with an exponent";
}

// The text is the volume times 100, rounded to seven significant digits. 0.2f has no exact binary
// value, so adding it three times and scaling gives about 60.000004, and the rounding brings that
// back to 60. The 12.5% case shows that a real fraction survives the rounding, and 110% shows that
// the text doesn't clamp a volume above 1.
TEST(SoundLevelTexts, TheLevelReadsAsAPercentOfSevenSignificantDigits)
{
    struct Case {
        float volume;
        const char* text;
    } cases[] = {
        {0.0f, "0%"}, {0.2f, "20%"}, {0.2f + 0.2f + 0.2f, "60%"}, {1.0f, "100%"}, {0.9f + 0.2f, "110%"}, {0.125f, "12.5%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VolumeText(c.volume), c.text) << c.volume;
    }
}

TEST(InboxTexts, DatesHaveDayMonthYearAndATwelveHourClock)
{
    // The calendar fields are filled in directly, so the expected texts don't depend on the time
    // zone of the machine that runs the test.
    auto at = [](int year, int month, int day, int hour, int minute) {
        Helpers::LocalDateTime date;
        date.year = year;
        date.month = month;
        date.day = day;
        date.hour = hour;
        date.minute = minute;
        return MessageDateText(date);
    };
    // The twelve-hour clock has two edge cases: hour 0 must read 12 AM, and hour 12 must stay 12
    // and turn to PM, as in the 31 Dec case. A plain hour modulo 12 would print 00 for both. Day
    // and hour are padded to two digits, so 13:05 becomes 01:05 PM.
    EXPECT_EQ(at(1970, 1, 1, 0, 0), "01 Jan 1970 12:00 AM");
    EXPECT_EQ(at(1970, 1, 1, 13, 5), "01 Jan 1970 01:05 PM");
    EXPECT_EQ(at(2023, 12, 31, 12, 30), "31 Dec 2023 12:30 PM");
    EXPECT_EQ(at(2024, 6, 9, 11, 59), "09 Jun 2024 11:59 AM");
}

TEST(PhoneBonusTexts, TheRulesCarryTheBonusTwiceAndTheCodeKeepsItsDigits)
{
    // The whole text is compared, markup and line breaks included, so a change of wording in the
    // popup needs the same change here. The 12.5 case then searches for each of the two amounts
    // with its surrounding words, so that one correct amount can't hide a wrong one.
    EXPECT_EQ(PhoneBonusRulesText(10),
              "Dear Player:\n\nRegister your number to get <color=#EEC150>$10</color> bonus instantly\n\nTo get a bonus "
              "instantly:\n1) Select your country code, for USA it\u2019s +1\n2) Enter your phone number after 1 and click "
              "send\n3) Enter 4 digit code you receive via text\n4) <color=#EEC150>$10</color> will be added immidiately");
    const std::string rules = PhoneBonusRulesText(12.5);
    EXPECT_NE(rules.find("get <color=#EEC150>$12.5</color> bonus"), std::string::npos);
    EXPECT_NE(rules.find("4) <color=#EEC150>$12.5</color> will"), std::string::npos);
    // The code is text, not a number: converting it to an integer on the way would drop the
    // leading zero and send 407.
    EXPECT_EQ(VerificationMessage("0407"), "Phone verification code: 0407 .");
}

TEST(RegistrationBody, TheFieldsGoAsTypedAndTheCommentsLinesBecomeBreaks)
{
    // The order of the initialisers is name, phone, mail address, comments, as the body below
    // shows: the first value comes out under "name" and the third under "mailFrom". The values mix
    // apostrophes, quotes, ampersands and tags to show that only JSON quoting and the line-break
    // replacement in the comments change them.
    const std::string body = RegistrationRequestBody(
        {"o'brien <b>& \"Jerry\"</b>", "+1 555", "o'brien@example.com", "first line\nsecond 'line' & <i>"}, "KEY");
    // The comparison is on the string, so the order of the keys counts too. "mailFrom" before
    // "comment" isn't the sorted order that a plain nlohmann::json object would produce.
    EXPECT_EQ(body, R"({"mailFrom":"o'brien@example.com",)"
                    R"("comment":"first line<br />second 'line' & <i>",)"
                    R"("name":"o'brien <b>& \"Jerry\"</b>",)"
                    R"("phone":"+1 555","validationKey":"KEY"})");
}

TEST(CountryCodes, TheListKeepsItsOrderAndBadTextGivesNone)
{
    // The capture has to exist before the parse calls, because the last check looks for an error
    // line that they wrote.
    Engine::LogCapture log;
    const auto codes = PhoneBonusPopup::ParseCountryCodes(
        R"([{"name":"B","dialCode":"+44","isoCode":"GB","flag":""},{"name":"no code"},{"name":"A","dialCode":"+1"}])");
    // Three entries go in and two come out: the one without a dialCode is dropped, while the last
    // one is kept although it has no isoCode or flag. "B" stays ahead of "A", so the list isn't
    // sorted by name.
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0].dialCode, "+44");
    EXPECT_EQ(codes[0].isoCode, "GB");
    EXPECT_EQ(codes[1].dialCode, "+1");
    // Text that isn't JSON and valid JSON that isn't an array both end in an empty list rather
    // than an exception.
    EXPECT_TRUE(PhoneBonusPopup::ParseCountryCodes("{not json").empty());
    EXPECT_TRUE(PhoneBonusPopup::ParseCountryCodes(R"({"dialCode":"+1"})").empty());
    EXPECT_TRUE(LogContains(log, "countryCodes", Engine::LogLevel::Error));
}

// A sound service that keeps the volume it is given.
class VolumeSoundManager final : public EmptyService, public ISoundManager {
public:
    Engine::SceneObject* Listener() const override { return nullptr; }
    int PlaySound(SoundType, int, float, Engine::Transform*, const PlaySoundOptions&) override { return 1; }
    // The value is stored without clamping, so the popup reads back just what it wrote. The 0.9
    // case of the volume test depends on this, since it goes through 1.1.
    void SetSoundVolume(float value) override { volume = value; }
    float GetSoundVolume() const override { return volume; }
    void StopPlaying(SoundType, int) override {}
    // Public so that a test can set the starting level before a showing and read the popup's
    // result afterwards.
    float volume = 1.0f;
};

// A wallet service that records the conversions it is asked for.
class RecordingBalanceManager final : public EmptyService, public IBalanceManager {
public:
    bool IsWheelAvailable() const override { return false; }
    std::chrono::milliseconds LeftTime() const override { return {}; }
    Engine::Event<int>& OnWheelResultReceivedEvent() override { return wheelResult; }
    Engine::Event<>& OnWheelResultReceivedFailedEvent() override { return wheelFailed; }
    Engine::Event<>& OnWheelStateUpdatedEvent() override { return wheelState; }
    Engine::Event<>& OnPurchaseSuccessfulEvent() override { return purchased; }
    Engine::Event<>& OnPurchaseFailedEvent() override { return purchaseFailed; }
    void GetWheelResult() override {}
    // The request is recorded and nothing is answered. It stays pending until the test raises
    // purchased or purchaseFailed, which makes the state between request and answer observable.
    void WinToBalance(const std::string& value) override { sent.push_back(value); }
    void GetBackendRoute(const std::string&, BackendRouteCallback) override {}

    std::vector<std::string> sent;
    Engine::Event<int> wheelResult;
    Engine::Event<> wheelFailed, wheelState, purchased, purchaseFailed;
};

// Fixture that puts the two fakes above into the service environment. The factories are registered
// in the constructor and Start runs in SetUp, which GoogleTest calls after construction, so the
// fakes are registered before anything starts. Tests set up the player, sound or wallet data, draw
// a popup, click by scene path and then look at the scene or at what a fake recorded.
class LobbyPopupsTest : public PopupTestBase<LobbyUiFixture> {
protected:
    LobbyPopupsTest()
    {
        environment.services.Set<ISoundManager>(
            [this](const LobbyContext&) { return Keep(volumeSound, std::make_unique<VolumeSoundManager>()); });
        environment.services.Set<IBalanceManager>(
            [this](const LobbyContext&) { return Keep(balance, std::make_unique<RecordingBalanceManager>()); });
    }
    void SetUp() override { Start(); }

    // Builds a notification whose author follows from its id, so id 2 gives "Op 2", which the
    // inbox test checks. The date is left at its default, and that is why the inbox test expects
    // the text for time 0.
    static NotificationModel Message(int id, MessageType type, std::string text, bool isNew = true)
    {
        NotificationModel n;
        n.id = id;
        n.type = type;
        n.message = std::move(text);
        n.created_by_name = "Op " + std::to_string(id);
        n.isNew = isNew;
        return n;
    }

    // Both pointers are null until the factories run and Keep fills them in; the fakes themselves
    // are handed over as unique_ptr, so nothing here may delete them.
    VolumeSoundManager* volumeSound = nullptr;
    RecordingBalanceManager* balance = nullptr;
    // Each path ends in a slash so that child names can be appended directly. The phone path goes
    // one level deeper than the others, so Shown(phone) asks about the popup's Container rather
    // than its root.
    const std::string buyMoney = std::string(FRONT) + "BuyMoneyPopup(Clone)/";
    const std::string purchases = std::string(FRONT) + "PurchasesPopup(Clone)/";
    const std::string confirmAll = std::string(FRONT) + "PurchaseTimePopup(Clone)/";
    const std::string info = std::string(FRONT) + "InfoPopup(Clone)/";
    const std::string inbox = std::string(FRONT) + "InboxPopup(Clone)/";
    const std::string line = std::string(FRONT) + "MessagesLinePopup(Clone)/";
    const std::string phone = std::string(FRONT) + "PhoneBonusPopup(Clone)/Container/";
    const std::string soundLevel = std::string(FRONT) + "ChangeSoundLevelPopup(Clone)/";
};

// An amount key is usable when the balance is at least its amount, so 20 includes the 20 key. The
// "all" key only needs a balance above zero: 0.5 enables it alone, and 0 enables nothing.
TEST_F(LobbyPopupsTest, TheCashiersKeysAreUsableWhenTheWinBalanceCoversThem)
{
    struct Case {
        double winBalance;
        const char* usable;
    } cases[] = {
        {0, ""}, {0.5, "all"}, {1, "1 all"}, {20, "1 5 10 20 all"}, {100, "1 5 10 20 50 100 all"},
    };
    for (const Case& c : cases) {
        player->localPlayer.winBalance = c.winBalance;
        // This popup isn't hidden between the cases, so drawing it again while it is open must
        // judge the keys anew against the changed balance.
        uiManager->DrawPopup<BuyMoneyPopup>();
        EXPECT_EQ(BuyMoneyUsable(), c.usable) << c.winBalance;
        // Over a game the keys wait for the refreshed user record.
        uiManager->DrawPopup<PurchasesPopup>();
        EXPECT_EQ(PurchasesUsable(), "") << c.winBalance;
        player->UserDataUpdated();
        EXPECT_EQ(PurchasesUsable(), c.usable) << c.winBalance;
        // Hiding makes the next case a fresh showing, in which the keys have to be unusable again
        // until the user record arrives.
        uiManager->HidePopup<PurchasesPopup>();
    }
    // One wallet refresh for each of the five cases, although two cashiers are drawn in each.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "player.UpdateWalletData"), 5);
}

TEST_F(LobbyPopupsTest, AnAmountIsSentAsTextAndTheKeysWaitForTheAnswer)
{
    player->localPlayer.winBalance = 30;
    uiManager->DrawPopup<BuyMoneyPopup>();
    Click(buyMoney + "Image_Panel/Button_5");
    // The click sends the key's amount as text. All keys then go dead, not just the one pressed,
    // although the balance of 30 would still cover several of them.
    EXPECT_EQ(balance->sent, std::vector<std::string>{"5"});
    EXPECT_EQ(BuyMoneyUsable(), "");
    EXPECT_FALSE(CanClick(buyMoney + "Image_Panel/Button_1")) << "no second request while one is out";

    // The answer set the balances before the success is raised.
    player->localPlayer.winBalance = 25;
    balance->purchased.Raise();
    EXPECT_TRUE(Shown(buyMoney));
    // The keys are judged by the new balance of 25, so 20 is usable and 50 isn't.
    EXPECT_EQ(BuyMoneyUsable(), "1 5 10 20 all");

    // A success closes the cashier over a game, whoever sent the request.
    uiManager->DrawPopup<PurchasesPopup>();
    balance->purchased.Raise();
    EXPECT_FALSE(Shown(purchases));
    EXPECT_TRUE(Shown(buyMoney));
}

TEST_F(LobbyPopupsTest, AllAsksFirstAndNoLeadsToTheLobbysCashier)
{
    player->localPlayer.winBalance = 3;
    uiManager->DrawPopup<PurchasesPopup>();
    // Over a game the keys are dead until the record is refreshed, so without this line the click
    // on the next one would find no usable key.
    player->UserDataUpdated();
    Click(purchases + "Container/Button_BuyAll");
    EXPECT_TRUE(balance->sent.empty()) << "nothing is sent before Yes";
    EXPECT_FALSE(Shown(purchases));
    ASSERT_TRUE(Shown(confirmAll));
    Click(confirmAll + "Button_No");
    EXPECT_FALSE(Shown(confirmAll));
    // No opens the lobby's cashier even though the question came from the other one, and the
    // clicks below carry on in that cashier.
    EXPECT_TRUE(Shown(buyMoney)) << "also when it was opened over a game";

    Click(buyMoney + "Image_Panel/Button_BuyAll");
    EXPECT_FALSE(Shown(buyMoney));
    Click(confirmAll + "Button_Close");
    EXPECT_FALSE(Shown(confirmAll));
    EXPECT_TRUE(balance->sent.empty());

    uiManager->DrawPopup<BuyMoneyPopup>();
    Click(buyMoney + "Image_Panel/Button_BuyAll");
    Click(confirmAll + "Button_Yes");
    EXPECT_FALSE(Shown(confirmAll));
    // The request carries the word "all", not the balance of 3, so the amount isn't worked out on
    // this side.
    EXPECT_EQ(balance->sent, std::vector<std::string>{"all"});
}

TEST_F(LobbyPopupsTest, ARefusedConversionClosesTheCashierAndSaysSo)
{
    player->localPlayer.winBalance = 3;
    uiManager->DrawPopup<BuyMoneyPopup>();
    Click(buyMoney + "Image_Panel/Button_1");
    balance->purchaseFailed.Raise();
    EXPECT_FALSE(Shown(buyMoney));
    ASSERT_TRUE(Shown(info));
    EXPECT_EQ(TextOf(info + "Text_Info"), "Transaction failed");
    EXPECT_EQ(TextOf(info + "Button_Ok/Text"), "OK");
    // The message is closed here so that the check at the end can only be met by a second message.
    Click(info + "Button_Ok");
    EXPECT_FALSE(Shown(info));

    // Refused after the confirmation: neither cashier is open, the message still comes.
    uiManager->DrawPopup<BuyMoneyPopup>();
    Click(buyMoney + "Image_Panel/Button_BuyAll");
    Click(confirmAll + "Button_Yes");
    balance->purchaseFailed.Raise();
    EXPECT_TRUE(Shown(info));
}

// Each showing reads the volume, adds 0.2 and writes it back, even when the popup is already open.
// The wrap looks at the level before the step: 0.8 goes to 100% and only then to 0%, and 0.9 goes
// to 110% first, because 0.9 was still below the top. A level already at 1 or above goes to 0.
TEST_F(LobbyPopupsTest, EachShowingStepsTheVolumeAndWrapsFromTheTop)
{
    struct Case {
        float start;
        std::vector<std::string> texts;
    } cases[] = {
        {1.0f, {"0%", "20%", "40%", "60%", "80%", "100%", "0%"}},
        {0.8f, {"100%", "0%"}},
        {0.9f, {"110%", "0%"}},
    };
    for (const Case& c : cases) {
        volumeSound->volume = c.start;
        for (const std::string& expected : c.texts) {
            uiManager->DrawPopup<ChangeSoundLevelPopup>();
            EXPECT_EQ(TextOf(soundLevel + "Panel_SoundInfo/Text_VolumeValue"), expected) << c.start;
            const bool off = expected == "0%";
            EXPECT_EQ(Find(soundLevel + "Panel_SoundInfo/Image_SoundIconOff").GetComponent<Engine::Image>()->Enabled(), off);
            EXPECT_EQ(Find(soundLevel + "Panel_SoundInfo/Image_SoundIconOn").GetComponent<Engine::Image>()->Enabled(), !off);
        }
    }
    // The last case ends on a wrap, so the service itself must hold 0, not just the text.
    EXPECT_FLOAT_EQ(volumeSound->volume, 0.0f);
}

TEST_F(LobbyPopupsTest, TheSoundLevelClosesTwoSecondsAfterTheLastShowing)
{
    uiManager->DrawPopup<ChangeSoundLevelPopup>();
    // 1.5 s pass before the second showing, which must restart the two seconds. After 19 more
    // frames the popup has been up 3.4 s in all but only 1.9 s since the last showing, so it
    // stays; two more frames make 2.1 s and it closes. The margin of a frame on either side keeps
    // rounding in the summed time from deciding the result.
    engine.StepFrames(15, 0.1f);
    ASSERT_TRUE(Shown(soundLevel));
    uiManager->DrawPopup<ChangeSoundLevelPopup>();
    // The fake starts at full volume, so the first showing wrapped to 0% and this one steps to
    // 20%.
    EXPECT_EQ(TextOf(soundLevel + "Panel_SoundInfo/Text_VolumeValue"), "20%");
    engine.StepFrames(19, 0.1f);
    EXPECT_TRUE(Shown(soundLevel));
    engine.StepFrames(2, 0.1f);
    EXPECT_FALSE(Shown(soundLevel));
}

TEST_F(LobbyPopupsTest, TheInboxListsInboxMessagesAndSelectingOneShowsItAndClearsItsMark)
{
    player->notifications = {Message(1, MessageType::marquee, "Line"), Message(2, MessageType::message, "First"),
                             Message(3, MessageType::message, "Second", false)};
    uiManager->DrawPopup<InboxPopup>();
    const std::string group = inbox + "Container/Panel_Messages/Panel_Income/Group";
    Engine::Transform& entries = Find(group).GetTransform();
    // Three notifications give two entries: the marquee one belongs to the message line and is
    // left out here.
    ASSERT_EQ(entries.ChildCount(), 2u);
    // The reference is used again after the click, which relies on a selection changing the entry
    // in place. If selecting rebuilt the list, this would refer to a destroyed object.
    Engine::SceneObject& first = entries.GetChild(0)->GetSceneObject();
    EXPECT_EQ(first.GetTransform().Find("Text_Message")->GetSceneObject().GetComponent<Engine::Text>()->text, "First");
    EXPECT_TRUE(first.GetTransform().Find("Image_New")->GetSceneObject().ActiveSelf());
    // The third message was created with isNew false, so its mark is off from the start.
    EXPECT_FALSE(entries.GetChild(1)->Find("Image_New")->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(Shown(inbox + "Container/Text_Response"));
    EXPECT_EQ(TextOf(inbox + "Container/Panel_Messages/Panel_MessageFull/Group/Text_Message"), "");

    engine.Step(0.01f);
    auto clicked = engine.Ui().Click(first.Path());
    ASSERT_TRUE(clicked.Ok()) << first.Path() << ": " << clicked.ErrorMessage();
    EXPECT_FALSE(first.GetTransform().Find("Image_New")->GetSceneObject().ActiveSelf());
    EXPECT_EQ(TextOf(inbox + "Container/Panel_Messages/Panel_MessageFull/Group/Text_Author"), "Op 2");
    EXPECT_EQ(TextOf(inbox + "Container/Panel_Messages/Panel_MessageFull/Group/Text_Message"), "First");
    // The message has no date of its own, so the expected text comes from the same formatter with
    // time 0. Both sides go through the same conversion, so the check holds in any time zone.
    EXPECT_EQ(TextOf(inbox + "Container/Panel_Messages/Panel_MessageFull/Group/Text_Date"), MessageDateText(0));

    Click(inbox + "Container/Button_Close");
    EXPECT_FALSE(Shown(inbox));
    // The entries are rebuilt at every showing.
    player->notifications.pop_back();
    uiManager->DrawPopup<InboxPopup>();
    engine.Step(0.01f);
    // Looked up afresh, since the earlier references belong to the previous showing. One entry
    // rather than three shows that the two old ones were removed before the remaining message was
    // added.
    EXPECT_EQ(Find(group).GetTransform().ChildCount(), 1u);
}

// The choice between the text and the message panel depends on the whole notification list, not on
// the entries shown. With only a marquee message the panel is therefore visible while its group
// has no entries.
TEST_F(LobbyPopupsTest, TheNoMessagesTextCountsMarqueeMessagesToo)
{
    struct Case {
        std::vector<NotificationModel> list;
        bool noMessages;
    } cases[] = {
        {{}, true},
        {{Message(1, MessageType::marquee, "Line")}, false},
    };
    for (const Case& c : cases) {
        player->notifications = c.list;
        uiManager->DrawPopup<InboxPopup>();
        EXPECT_EQ(Shown(inbox + "Container/Text_Response"), c.noMessages);
        EXPECT_EQ(Shown(inbox + "Container/Panel_Messages"), !c.noMessages);
        EXPECT_EQ(Find(inbox + "Container/Panel_Messages/Panel_Income/Group").GetTransform().ChildCount(), 0u);
    }
}

TEST_F(LobbyPopupsTest, TheLineCarriesEachMarqueeMessageFiveTimesThenStops)
{
    player->notifications = {Message(1, MessageType::marquee, "AAAA"), Message(2, MessageType::message, "inbox"),
                             Message(3, MessageType::marquee, "BB")};
    uiManager->DrawPopup<MessagesLinePopup>();
    const std::string panel = line + "Panel_MessageMask/Panel_Message";
    auto x = [&] { return Find(panel).GetComponent<Engine::RectTransform>()->AnchoredPosition().x; };
    // The resting place is 5 units beyond the width of the mask. The text moves left from there,
    // so x falls during a pass.
    const float parked = Find(line + "Panel_MessageMask").GetComponent<Engine::RectTransform>()->Width() + 5.0f;
    EXPECT_FLOAT_EQ(x(), parked);
    // 4.9 s without movement, then two more frames to 5.1 s, by which time the text must have
    // moved.
    engine.StepFrames(49, 0.1f);
    EXPECT_FLOAT_EQ(x(), parked) << "it waits 5 s";
    engine.StepFrames(2, 0.1f);
    ASSERT_LT(x(), parked);

    // Every wrap back to the parking place is one pass; the line ends standing still.
    std::vector<std::string> passes;
    float last = x();
    // The frame limit only stops the test from hanging if the line never comes to rest; normally
    // the standstill check ends the loop.
    for (int frame = 0; frame < 20000; ++frame) {
        // The text is read before the step, because the step that wraps may already put the next
        // message in place. Read afterwards, the fifth pass of "AAAA" could be counted as "BB".
        const std::string text = TextOf(panel + "/Text_Message");
        engine.Step(0.1f);
        // Exact comparison is intended: a line at rest keeps the same value, while a moving one
        // changes each frame. This also means that a pause between two passes would end the loop
        // early and fail the list check.
        if (x() == last) break;
        // x only rises when the text jumps from the left end back to its resting place, so each
        // rise is one finished pass.
        if (x() > last) passes.push_back(text);
        last = x();
    }
    EXPECT_EQ(passes, (std::vector<std::string>{"AAAA", "AAAA", "AAAA", "AAAA", "AAAA", "BB", "BB", "BB", "BB", "BB"}));
    EXPECT_FLOAT_EQ(x(), parked);
    // Ten seconds is twice the starting delay, long enough to notice if the line scheduled another
    // round.
    engine.StepFrames(100, 0.1f);
    EXPECT_FLOAT_EQ(x(), parked) << "it stays";
}

// The line is shown at 0 s and again at 2 s, and hidden at 4 s, before either five-second delay
// has run out. Starts left pending would fire at about 5 s and 7 s, so the 10 s of watching after
// the hide covers both.
TEST_F(LobbyPopupsTest, HidingTheLineBeforeItStartsKeepsItStill)
{
    player->notifications = {Message(1, MessageType::marquee, "AAAA")};
    uiManager->DrawPopup<MessagesLinePopup>();
    engine.StepFrames(20, 0.1f);
    uiManager->DrawPopup<MessagesLinePopup>();
    engine.StepFrames(20, 0.1f);
    uiManager->HidePopup<MessagesLinePopup>();
    const std::string mask = line + "Panel_MessageMask";
    const float parked = Find(mask).GetComponent<Engine::RectTransform>()->Width() + 5.0f;
    auto x = [&] { return Find(mask + "/Panel_Message").GetComponent<Engine::RectTransform>()->AnchoredPosition().x; };
    for (int frame = 0; frame < 100; ++frame) {
        engine.Step(0.1f);
        ASSERT_FLOAT_EQ(x(), parked) << "neither pending start runs, at frame " << frame;
    }
}

// The digits of the country code and of the typed number are counted together, and 5 to 15 are
// accepted. With "+1", four typed digits make 5 and pass, three make 4 and fail, fourteen make 15
// and pass, fifteen make 16 and fail. Dashes and brackets are allowed, and blanks alone are not a
// number.
TEST_F(LobbyPopupsTest, SendIsUsableForAValidNumberAndConfirmForFourCharacters)
{
    // Set before the popup is drawn, because the rules text is checked right after the showing.
    player->globalConfig.PhoneBonus = 12.5;
    uiManager->DrawPopup<PhoneBonusPopup>();
    EXPECT_EQ(TextOf(phone + "Panel_SetPhone/Dropdown_CountryCode/Label"), "+1");
    EXPECT_NE(TextOf(phone + "Panel_SetPhone/Text_Rules").find("$12.5"), std::string::npos);
    struct Case {
        const char* typed;
        bool usable;
    } cases[] = {
        {"5551", true}, {"555", false}, {"55512345678901", true}, {"555123456789012", false}, {"   ", false}, {"555-1(2)", true},
    };
    for (const Case& c : cases) {
        Field(phone + "Panel_SetPhone/InputField_Phone").SetText(c.typed);
        EXPECT_EQ(Interactable(phone + "Panel_SetPhone/Button_Send"), c.usable) << c.typed;
    }
    // Works because the last case of the table left a valid number in the field; a new case that
    // isn't usable must not go at the end.
    Click(phone + "Panel_SetPhone/Button_Send");
    EXPECT_FALSE(Shown(phone + "Panel_SetPhone"));
    ASSERT_TRUE(Shown(phone + "Panel_Confirmation"));
    struct CodeCase {
        const char* typed;
        // The length counts characters, not bytes: two accented letters take four bytes in UTF-8
        // and must still be refused. The valid code comes last so that the field ends in a usable
        // state.
        bool usable;
    } codes[] = {{"123", false}, {"12345", false}, {"\u00e9\u00e9", false}, {"1234", true}};
    for (const CodeCase& c : codes) {
        Field(phone + "Panel_Confirmation/InputField_Code").SetText(c.typed);
        EXPECT_EQ(Interactable(phone + "Panel_Confirmation/Button_Confirm"), c.usable) << c.typed;
    }
}

// With "+56" the code brings two digits instead of one, so both limits move down by one: three
// typed digits are enough and thirteen are the most. This shows that the picked code is part of
// what is checked, not just a label.
TEST_F(LobbyPopupsTest, APickedCountryCodeLeadsTheNumberThatSendChecks)
{
    uiManager->DrawPopup<PhoneBonusPopup>();
    const std::string dropdown = phone + "Panel_SetPhone/Dropdown_CountryCode";
    const std::string content = dropdown + "/Dropdown List/Viewport/Content";
    Click(dropdown);
    // The list shows a row per dialling code of the resource, "+1" marked; "+56" is among the
    // rows in view around it.
    std::vector<std::string> marked;
    std::string chile;
    Engine::SceneObject& rows = Find(content);
    int shown = 0;
    for (std::size_t i = 0; i < rows.ChildCount(); ++i) {
        Engine::SceneObject& row = *rows.Child(i);
        // Inactive children of the content are not rows the player sees, so they must not count
        // towards the total.
        if (!row.ActiveInHierarchy()) continue;
        ++shown;
        const std::string code = TextOf(row.Path() + "/Item Label");
        if (row.GetComponent<Engine::Toggle>()->IsOn()) marked.push_back(code);
        if (code == "+56") chile = row.Path();
    }
    // The expected number of rows comes from the resource itself, so adding a country needs no
    // change here. The path is relative to the working directory.
    std::ifstream in("resources/countryCodes.json");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(shown, static_cast<int>(PhoneBonusPopup::ParseCountryCodes(text.str()).size()));
    EXPECT_EQ(marked, (std::vector<std::string>{"+1"}));
    // Stops the test here if no row has the code, since the click below would otherwise get an
    // empty path.
    ASSERT_FALSE(chile.empty());
    Click(chile);
    // The search includes inactive objects, so a null result means that the list was removed, not
    // just hidden.
    EXPECT_EQ(engine.Scenes().FindObjectIncludingInactive(dropdown + "/Dropdown List"), nullptr);
    EXPECT_EQ(TextOf(dropdown + "/Label"), "+56");
    struct Case {
        const char* typed;
        bool usable;
    } cases[] = {{"555", true}, {"55", false}, {"5551234567890", true}, {"55512345678901", false}};
    for (const Case& c : cases) {
        Field(phone + "Panel_SetPhone/InputField_Phone").SetText(c.typed);
        EXPECT_EQ(Interactable(phone + "Panel_SetPhone/Button_Send"), c.usable) << "+56" << c.typed;
    }
}

TEST_F(LobbyPopupsTest, TheRegistrationAnswerShowsTheResultNotTheServersText)
{
    uiManager->DrawPopup<PhoneBonusPopup>();
    Type(phone + "Panel_SetPhone/InputField_Phone", "5551234");
    Click(phone + "Panel_SetPhone/Button_Send");
    // The answer is raised directly, without a code being typed. The popup reacts to the event by
    // itself, leaves the confirmation step and shows its own wording instead of the text that came
    // with the answer.
    player->PhoneRegisterEvent().Raise(false, "server says no");
    EXPECT_TRUE(Shown(phone + "Text_Response"));
    EXPECT_EQ(TextOf(phone + "Text_Response"), "Registration failed due to error.");
    EXPECT_FALSE(Shown(phone + "Panel_Confirmation"));
    // A second answer in the same showing replaces the first, so the popup must go on listening
    // after a failure.
    player->PhoneRegisterEvent().Raise(true, "ok");
    EXPECT_EQ(TextOf(phone + "Text_Response"),
              "Thanks for the phone registration!\nYour bonus already added to Entries balance!");
    Click(phone + "Button_Close");
    EXPECT_FALSE(Shown(phone));

    // Every showing starts again at the first step with empty fields.
    uiManager->DrawPopup<PhoneBonusPopup>();
    EXPECT_TRUE(Shown(phone + "Panel_SetPhone"));
    EXPECT_FALSE(Shown(phone + "Text_Response"));
    EXPECT_EQ(Field(phone + "Panel_SetPhone/InputField_Phone").GetText(), "");
    EXPECT_FALSE(Interactable(phone + "Panel_SetPhone/Button_Send"));
}

// The login is played through by keypad, login event and privacy page, after which the offer
// appears. Leaving and re-entering the lobby page twice stands for two games, and the offer must
// not come back although the bonus is still enabled.
TEST_F(LobbyPopupsTest, ThePhoneBonusIsOfferedOnceARunNotOnEveryReturnToTheLobby)
{
    player->globalConfig.PhoneBonusEnabled = true;
    player->localPlayer.loginRecordRead = true;
    Click(std::string(KEYPAD) + "Button_1");
    Click(std::string(KEYPAD) + "Button_OK");
    player->logined.Raise();
    engine.Step(1.0f / 60.0f);
    Click(std::string(PRIVACY) + "Panel_Bottom/Button_Ok");
    ASSERT_TRUE(Shown(phone));
    Click(phone + "Button_Close");
    for (int game = 0; game < 2; ++game) {
        uiManager->HidePage<SceneLobbyPage>();
        uiManager->SetPage<SceneLobbyPage>(false);
        EXPECT_FALSE(Shown(phone)) << "back from game " << game;
    }
}

TEST_F(LobbyPopupsTest, TheLobbyPagesKeysOpenTheCashierTheInboxAndTheSoundLevel)
{
    const std::string lobby = "Canvas/SceneLobbyPage(Clone)/Panel_Top/";
    const std::string menuPanel = lobby + "Button_Menu/Panel_Menu/";
    player->globalConfig.PhoneBonusEnabled = true;
    player->localPlayer.loginRecordRead = true;
    // Without a marquee message there would be nothing for the message line to carry, and the
    // checks on it below depend on it.
    player->notifications = {Message(1, MessageType::marquee, "AAAA")};
    Click(std::string(KEYPAD) + "Button_1");
    Click(std::string(KEYPAD) + "Button_OK");
    player->logined.Raise();
    engine.Step(1.0f / 60.0f);
    Click(std::string(PRIVACY) + "Panel_Bottom/Button_Ok");
    EXPECT_TRUE(Shown(phone)) << "the phone bonus is offered";
    EXPECT_TRUE(Shown(line)) << "the message line waits for its start";
    Click(phone + "Button_Close");

    Click(lobby + "Button_Menu");
    Click(menuPanel + "Button_BuyTime");
    EXPECT_FALSE(Shown(menuPanel));
    EXPECT_TRUE(Shown(buyMoney));
    Click(buyMoney + "Image_Panel/Button_Close");
    EXPECT_FALSE(Shown(buyMoney));

    Click(lobby + "Button_Inbox");
    EXPECT_TRUE(Shown(inbox));
    Click(inbox + "Container/Button_Close");

    // Opened again because the cashier key closed the menu. The sound key leaves it open, which is
    // why it can be clicked a second time below without this step.
    Click(lobby + "Button_Menu");
    Click(menuPanel + "Button_Sound");
    EXPECT_EQ(TextOf(soundLevel + "Panel_SoundInfo/Text_VolumeValue"), "0%");
    // The dot follows the volume: off at 0%, on again when the second click steps to 20%.
    EXPECT_FALSE(Shown(menuPanel + "Button_Sound/Image_DotOn"));
    Click(menuPanel + "Button_Sound");
    EXPECT_EQ(TextOf(soundLevel + "Panel_SoundInfo/Text_VolumeValue"), "20%");
    EXPECT_TRUE(Shown(menuPanel + "Button_Sound/Image_DotOn"));
    EXPECT_FLOAT_EQ(volumeSound->volume, 0.2f);

    Click("Canvas/SceneLobbyPage(Clone)/Panel_Bottom/Button_Logout");
    EXPECT_FALSE(Shown(line));
}

TEST(CountryCodesResource, TheShippedListOffersTheDefaultCode)
{
    // The variable names the source tree, with the working directory as fallback. If the file
    // can't be opened the stream stays empty, and the size check below fails instead of the test
    // passing without data.
    const char* source = std::getenv("CASINO_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/resources/countryCodes.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto codes = PhoneBonusPopup::ParseCountryCodes(text.str());
    EXPECT_GT(codes.size(), 1u);
    // The phone popup starts with "+1" selected, so the shipped list has to contain it.
    EXPECT_NE(std::find_if(codes.begin(), codes.end(), [](const auto& c) { return c.dialCode == "+1"; }), codes.end());
    for (const auto& c : codes) {
        // Each code is tried with the same five digits, so an entry that could never form a valid
        // number is reported under its country's name.
        EXPECT_TRUE(Helpers::InternalTools::IsPhoneValid(c.dialCode + "55512")) << c.name;
    }
}

} // namespace
