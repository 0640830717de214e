/*
 * Walks through signing in as a player would: taps on the keypad fill the code field, OK sends it,
 * and the test raises the player fake's logined, loginFailed or logouted event in place of the
 * server's answer. A logout brings the page up again with any remembered code filled in, so the
 * remember tests sign in, log out and look at the field. Tests of the second fixture call Start
 * themselves, so that the store or the network can be prepared first.
 */
#include "LobbyUiTestSupport.h"

#include "lobby/core/services/IAppStateManager.h"
#include "lobby/ui/pages/AutorizationPage.h"

#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/SecureKeyStore.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::Testing;

namespace {

class SignInTest : public LobbyUiFixture {
protected:
    void SetUp() override { Start(); }

    std::string Code() { return Find(std::string(KEYPAD) + "InputField_Password").GetComponent<Engine::InputField>()->GetText(); }
    void Press(const std::string& keys)
    {
        for (char k : keys) {
            // Each character must be part of a key's name, here a digit. An empty string presses
            // nothing, which lets SignIn send what the field already holds.
            Click(std::string(KEYPAD) + "Button_" + k);
        }
    }
    // The key's name ends in U+0421, a Cyrillic letter that looks like a Latin C. With a Latin C
    // the path would be a different one and the tap would miss this key.
    void Clear() { Click(std::string(KEYPAD) + "Button_\u0421"); }
    void Paste(const std::string& clipboard)
    {
        engine.GetPlatform().SetClipboardText(clipboard);
        Click(std::string(KEYPAD) + "Button_Clipboard");
    }
    void SetRemember(bool on)
    {
        auto* toggle = Find(std::string(KEYPAD) + "Toggle_RememberPIN").GetComponent<Engine::Toggle>();
        // A tap flips the toggle, so it is made only when the state differs. Unlike
        // SetIsOnWithoutNotify, it goes through the toggle's event.
        if (toggle->IsOn() != on) Click(std::string(KEYPAD) + "Toggle_RememberPIN");
    }
    int Count(const std::string& call) { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
    // Reads the text even while the banner is hidden, because Find takes inactive objects, and
    // throws if the banner was never built. A test that needs it visible checks Shown as well.
    std::string Banner() { return TextOf(std::string(FRONT) + "GameInfoPopup(Clone)/Panel_GameInfo/Text_CurrentAction"); }
    // Signs in, accepts nothing yet: the privacy page is up.
    void SignIn(const std::string& keys)
    {
        Press(keys);
        Click(std::string(KEYPAD) + "Button_OK");
        player->logined.Raise();
        engine.Step(1.0f / 60.0f);
    }
    void LogOut()
    {
        player->logouted.Raise();
        engine.Step(1.0f / 60.0f);
    }
};

// Count compares it with the whole recorded call, so a change in one argument makes the count 0.
constexpr const char* CLICK_SOUND = "sound.Play CLICK 128 1 loop=false playlist=false drop=false";

TEST_F(SignInTest, TheFirstShowSaysConnectedAndTheKeypadGroupsDigitsInPairs)
{
    EXPECT_TRUE(Shown(LOGIN));
    EXPECT_EQ(Banner(), "CONNECTED TO SERVER");
    Press("12345");
    EXPECT_EQ(Code(), "12-34-5");
    Press("6789012");
    EXPECT_EQ(Code(), "12-34-56-78-90-12");
    // Taken after the twelfth digit, since each key press sounds. The field is now full, with
    // twelve digits and five dashes.
    const int sounds = Count(CLICK_SOUND);
    Press("3");
    EXPECT_EQ(Code(), "12-34-56-78-90-12") << "a thirteenth digit does not fit";
    EXPECT_EQ(Count(CLICK_SOUND), sounds + 1) << "but it still sounds";
}

TEST_F(SignInTest, ClearTakesADashWithALoneDigit)
{
    Press("12345");
    // The 5 is alone in its pair, so its dash goes with it. The field runs 12-34-5, 12-34, 12-3,
    // 12 and is empty two taps later; a further tap leaves it empty.
    Clear();
    EXPECT_EQ(Code(), "12-34");
    Clear();
    EXPECT_EQ(Code(), "12-3");
    Clear();
    EXPECT_EQ(Code(), "12");
    Clear();
    Clear();
    EXPECT_EQ(Code(), "");
    Clear();
    EXPECT_EQ(Code(), "");
}

TEST_F(SignInTest, PasteAcceptsOneToTwelveDigitsWithDashesAndSpaces)
{
    // The cases share one field and build on each other: an accepted text replaces the code, and a
    // refused one leaves the code as it was, hence 12-34-56-7 four more times after 1234567.
    // Dashes and spaces in the clipboard do not count as digits, and the pairs are formed anew.
    struct Case {
        std::string clipboard;
        std::string expected;
    } cases[] = {
        {"12 3-456", "12-34-56"},
        {"1234567", "12-34-56-7"},
        {"1234567890123", "12-34-56-7"},  // 13 digits: unchanged
        {"12a4", "12-34-56-7"},
        {"", "12-34-56-7"},
        {" - ", "12-34-56-7"},
        {"123456789012", "12-34-56-78-90-12"},
    };
    for (const Case& c : cases) {
        Paste(c.clipboard);
        EXPECT_EQ(Code(), c.expected) << "clipboard '" << c.clipboard << "'";
    }
}

TEST_F(SignInTest, OkSendsTheDigitsWithoutDashesAndShowsThePleaseWait)
{
    Click(std::string(KEYPAD) + "Button_OK");
    EXPECT_EQ(Count(CLICK_SOUND), 1);
    EXPECT_FALSE(Shown(std::string(FRONT) + "LoadingPopup(Clone)")) << "an empty field only sounds";

    Press("12345");
    Click(std::string(KEYPAD) + "Button_OK");
    EXPECT_EQ(Count("player.LoginUser 12345"), 1);
    EXPECT_TRUE(Shown(std::string(FRONT) + "LoadingPopup(Clone)"));
    // Waiting for a sign-in offers no cancel key, unlike a game download.
    EXPECT_FALSE(Shown(std::string(FRONT) + "LoadingPopup(Clone)/Image_Background/Image_Background/Button_Cancel"));
}

TEST_F(SignInTest, AFailedSignInShowsTheMessageInTheLoginFailedPanelAndKeepsTheCode)
{
    Press("1234");
    Click(std::string(KEYPAD) + "Button_OK");
    player->loginFailed.Raise("Invalid Access Code");
    engine.Step(1.0f / 60.0f);
    const std::string banner = std::string(FRONT) + "GameInfoPopup(Clone)/Panel_GameInfo/";
    EXPECT_FALSE(Shown(std::string(FRONT) + "LoadingPopup(Clone)"));
    EXPECT_TRUE(Shown(banner + "Panel_LoginFailed"));
    EXPECT_FALSE(Shown(banner + "Text_CurrentAction"));
    EXPECT_EQ(TextOf(banner + "Panel_LoginFailed/Text_InvalidCode"), "Invalid Access Code");
    EXPECT_TRUE(Shown(LOGIN));
    EXPECT_EQ(Code(), "12-34");
    // The banner blocks nothing: the keypad stays usable.
    Press("5");
    EXPECT_EQ(Code(), "12-34-5");
}

TEST_F(SignInTest, ASignInLeadsThroughThePrivacyPageIntoTheLobby)
{
    SignIn("1234");
    EXPECT_FALSE(Shown(LOGIN));
    EXPECT_FALSE(Shown(std::string(FRONT) + "GameInfoPopup(Clone)"));
    EXPECT_FALSE(Shown(std::string(FRONT) + "LoadingPopup(Clone)"));
    ASSERT_TRUE(Shown(PRIVACY));
    Click(std::string(PRIVACY) + "Panel_Bottom/Button_Ok");
    EXPECT_FALSE(Shown(PRIVACY));
    EXPECT_EQ(GameClient::Get<IAppStateManager>().GetAppState(), AppState::MAIN_MENU);
}

TEST_F(SignInTest, DecliningThePrivacyPageSignsOutBackToTheKeypad)
{
    SignIn("1234");
    Click(std::string(PRIVACY) + "Panel_Bottom/Button_Back");
    EXPECT_EQ(Count("player.Logout"), 1);
    EXPECT_FALSE(Shown(PRIVACY));
    // Until logouted is raised the player only sees that the sign-out is under way; the keypad's
    // page comes back with the event.
    EXPECT_EQ(Banner(), "LOGGING OFF...");
    EXPECT_TRUE(Shown(std::string(FRONT) + "LoadingPopup(Clone)"));
    LogOut();
    EXPECT_TRUE(Shown(LOGIN));
    EXPECT_FALSE(Shown(std::string(FRONT) + "LoadingPopup(Clone)"));
    EXPECT_EQ(Banner(), "LOGGED OFF");
    EXPECT_TRUE(Shown(std::string(FRONT) + "GameInfoPopup(Clone)"));
    // Signed in again, the page listens once: one answer, one privacy page.
    SignIn("");
    EXPECT_TRUE(Shown(PRIVACY));
}

TEST_F(SignInTest, ARememberedCodeFillsTheFieldAfterALogoutAndIsNotStoredInTheClear)
{
    Engine::LogCapture log;
    SetRemember(true);
    SignIn("987654");
    LogOut();
    EXPECT_EQ(Code(), "98-76-54");
    const std::string stored = engine.GetStorage().Prefs().GetString(AutorizationPage::REMEMBERED_CODE_KEY);
    // An empty value would pass the searches below without proving anything.
    EXPECT_FALSE(stored.empty());
    // The protected form is random text: only the whole code, in either form, must not appear.
    EXPECT_EQ(stored.find("987654"), std::string::npos);
    EXPECT_EQ(stored.find("98-76-54"), std::string::npos);
    EXPECT_FALSE(LogContains(log, "987654"));
    EXPECT_FALSE(LogContains(log, "98-76-54"));
    // The field shows the code masked.
    EXPECT_EQ(TextOf(std::string(KEYPAD) + "InputField_Password/Text").find('9'), std::string::npos);
}

TEST_F(SignInTest, SwitchingRememberOffForgetsTheCode)
{
    SetRemember(true);
    SignIn("1234");
    LogOut();
    ASSERT_EQ(Code(), "12-34");
    SetRemember(false);
    EXPECT_FALSE(engine.GetStorage().Prefs().HasKey(AutorizationPage::REMEMBERED_CODE_KEY));
    // The stored value went at the tap; this shows the page again to prove that nothing fills the
    // field.
    LogOut();
    EXPECT_EQ(Code(), "");
}

TEST_F(SignInTest, SigningInWithRememberOffForgetsAnEarlierCode)
{
    SetRemember(true);
    SignIn("1234");
    LogOut();
    // Off without the toggle's event (as a template may start): the OK key still forgets.
    Find(std::string(KEYPAD) + "Toggle_RememberPIN").GetComponent<Engine::Toggle>()->SetIsOnWithoutNotify(false);
    // The field still holds 12-34 from the store, so OK has a code to send without any typing.
    SignIn("");
    LogOut();
    EXPECT_EQ(Code(), "");
}

// A later run: the code was remembered before the page first shows, and the template's toggle starts off.
class SignInNextRunTest : public SignInTest {
protected:
    // Start is left to the test bodies, since the page fills the field when it first shows and a
    // code stored after that would come too late.
    void SetUp() override {}
};

TEST_F(SignInNextRunTest, ACodeRememberedInAnEarlierRunTurnsRememberOnAndStaysAfterTheNextSignIn)
{
    ASSERT_TRUE(engine.GetStorage().KeyStore().SetString(AutorizationPage::REMEMBERED_CODE_KEY, "12-34").Ok());
    Start();
    EXPECT_EQ(Code(), "12-34");
    EXPECT_TRUE(Find(std::string(KEYPAD) + "Toggle_RememberPIN").GetComponent<Engine::Toggle>()->IsOn());
    // Nothing is typed: the code filled from the store is sent, and because finding it turned the
    // toggle on, signing in keeps it instead of forgetting it.
    SignIn("");
    LogOut();
    EXPECT_EQ(Code(), "12-34");
    EXPECT_EQ(engine.GetStorage().KeyStore().GetString(AutorizationPage::REMEMBERED_CODE_KEY).Value(), "12-34");
}

TEST_F(SignInNextRunTest, ConnectedToServerWaitsForTheServersFirstAnswer)
{
    QuietNetworkManager* network = nullptr;
    // Replaces the fixture's network before Start creates the services. The raw pointer only
    // observes: the returned unique_ptr owns the object, and network stays null until the factory
    // runs.
    environment.services.Set<INetworkManager>([&network](const LobbyContext&) {
        auto quiet = std::make_unique<QuietNetworkManager>();
        quiet->connected = false;
        network = quiet.get();
        return quiet;
    });
    const auto connectedShown = [this] {
        const std::string popup = std::string(FRONT) + "GameInfoPopup(Clone)";
        // Banner comes last because it throws when the popup has never been built.
        return engine.Scenes().FindObjectIncludingInactive(popup) && Shown(popup) && Banner() == "CONNECTED TO SERVER";
    };
    Start();
    ASSERT_NE(network, nullptr);
    EXPECT_TRUE(Shown(LOGIN));
    EXPECT_FALSE(connectedShown());
    engine.StepFrames(10);
    EXPECT_FALSE(connectedShown());
    network->connected = true;
    // Only the flag changed and no event was raised, so the interface has to notice the connection
    // by itself, within one frame.
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(connectedShown());
}

TEST_F(SignInNextRunTest, WithNothingRememberedTheToggleKeepsTheTemplatesState)
{
    Start();
    EXPECT_EQ(Code(), "");
    EXPECT_FALSE(Find(std::string(KEYPAD) + "Toggle_RememberPIN").GetComponent<Engine::Toggle>()->IsOn());
}

TEST_F(SignInTest, ARememberedCodeThatCannotBeReadStaysStoredAndTheFieldStartsEmpty)
{
    namespace fs = std::filesystem;
    const fs::path keyFile = dataDir / "keystore.key";
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* cause;
    };
    const Case cases[] = {
        {"the stored text is damaged",
         [&] { engine.GetStorage().Prefs().SetString(AutorizationPage::REMEMBERED_CODE_KEY, "v1:garbage"); },
         "damaged"},
        {"the key file is a symbolic link, refused",
         [&] {
             // The key is moved whole and linked back, so its content is still good and only the
             // link itself can be the reason for the refusal.
             fs::rename(keyFile, dataDir / "elsewhere.key");
             fs::create_symlink(dataDir / "elsewhere.key", keyFile);
         },
         "symbolic link"},
        {"the key file is damaged and replaced", [&] { std::ofstream(keyFile, std::ios::trunc) << "short"; },
         "was not written with this install's key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRemember(true);
        SignIn("1234");
        LogOut();
        ASSERT_EQ(Code(), "12-34");
        c.spoil();
        // Read after the spoiling, since the first case changes the stored text itself. From here
        // on it must stay the same.
        const std::string stored = engine.GetStorage().Prefs().GetString(AutorizationPage::REMEMBERED_CODE_KEY);
        // In this run and in the next (the key store is opened anew).
        for (int run = 0; run < 2; ++run) {
            engine.GetStorage().SetDataDirectory(dataDir);
            // A new capture for each run, so the error has to be logged both times.
            Engine::LogCapture log;
            LogOut();
            EXPECT_EQ(Code(), "");
            EXPECT_EQ(engine.GetStorage().Prefs().GetString(AutorizationPage::REMEMBERED_CODE_KEY), stored);
            EXPECT_TRUE(
                LogContains(log, "the remembered access code cannot be read and stays stored", Engine::LogLevel::Error))
                << LogText(log);
            EXPECT_TRUE(LogContains(log, c.cause)) << LogText(log);
        }
        // Removes the key files that the cases can leave behind; remove returns false for a
        // missing one and does not throw. The store is then opened again, so the next case does
        // not begin with a spoilt key, and its sign-in stores the code anew.
        for (const char* file : {"keystore.key", "keystore.key.damaged", "elsewhere.key"}) fs::remove(dataDir / file);
        engine.GetStorage().SetDataDirectory(dataDir);
    }
}

} // namespace
