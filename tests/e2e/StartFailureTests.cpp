// Every way a game's start can fail, for a payline, a cascade and a keno game, against a
// stand-in that fails it: the main bundle missing, no bundle at all or cut, the start-up bet
// list refused or never answered, the data bundle cut (its length announced or not), far larger
// than its manifest says or trickled too slowly to end, the manifest cut before its hash, and a
// page of the bundle that cannot be built. Each time the player is told within a few seconds of
// the failure, over the lobby, and is on his way: the notice is the only popup shown, its key
// closes it, and the game's tile opens the game again. Nothing is charged. The fish game, whose
// failed start signs the player out, says why over the sign-in page. And a sign-in whose answer
// brings no token says so on the sign-in page.

#include "FishSessionTest.h"
#include "ScreenPicture.h"
#include "SlotGameTest.h"

#include "engine/core/testing/LogReadout.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiSystem.h"
#include "games/fish/shell/app/GameClient.h"
#include "games/fish/shell/app/MainApp.h"
#include "games/fish/shell/app/Services.h"
#include "tools/standin/Faults.h"

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Casino::Testing;

namespace {

constexpr const char* DISCONNECTED = "Client has disconnected from server";
constexpr const char* NOT_LOADED = "The game could not be loaded.\nPlease try again later.";
constexpr const char* INFO = "CanvasPopupsFront/InfoPopup(Clone)/";

struct StartGame {
    const char* name;
    const char* tile;
    const char* mainApp;
    const char* route;              // the game's backend script
    const char* folder;             // its bundle folder, for the stand-in's bundle host and the sources
    const char* page;               // a page of its data bundle, below the bundle sources
    bool skeletons;                 // the page holds skeletons
    bool waitsUnderTheLoadingPopup; // the game reports itself loaded only once its bet list came
};

const StartGame PAYLINE{"IrrikOzor", "Irrik Ozor", "Tarvolim.IrrikOzor.MainApp",
                        "backend_1", "irrikozor",  "shared/payline/respin/prefabs/gameplay/slots.json",
                        false,       false};
const StartGame CASCADE{"WumbriHastel",
                        "Wumbri Hastel",
                        "Tarvolim.WumbriHastel.MainApp",
                        "backend_7",
                        "wumbri_hastel",
                        "shared/cascade/prefabs/gameplay/slots.json",
                        false,
                        true};
const StartGame KENO{"Keno", "Keno", "Tarvolim.Keno.MainApp", "keno", "keno", "keno/data/prefabs/ui/gamepage.json",
                     true,   true};

enum class Failure {
    MainBundleMissing,
    MainBundleNotAZip,
    MainBundleCut,
    BetListRefused,
    BetListTimedOut,
    BundleCut,
    BundleCutWithoutLength,
    BundleOversized,
    BundleTooSlow,
    ManifestCut,
    PageBoneWithoutParent,
    PageUndeclaredSkin,
    PageNumberBeyondAFloat,
    SeatNumberBeyondAFloat,
};

// The failure stays for the second tap: the bundle is built from the same broken sources.
bool Lasting(Failure failure)
{
    return failure == Failure::PageBoneWithoutParent || failure == Failure::PageUndeclaredSkin ||
           failure == Failure::PageNumberBeyondAFloat || failure == Failure::SeatNumberBeyondAFloat;
}

struct FailureRow {
    const char* name;
    Failure failure;
    const char* notice;
};

const FailureRow FAILURES[] = {
    {"MainBundleMissing", Failure::MainBundleMissing, NOT_LOADED},
    {"MainBundleNotAZip", Failure::MainBundleNotAZip, NOT_LOADED},
    {"MainBundleCut", Failure::MainBundleCut, NOT_LOADED},
    {"BetListRefused", Failure::BetListRefused, DISCONNECTED},
    {"BetListTimedOut", Failure::BetListTimedOut, DISCONNECTED},
    {"BundleCut", Failure::BundleCut, DISCONNECTED},
    {"BundleCutWithoutLength", Failure::BundleCutWithoutLength, DISCONNECTED},
    {"BundleOversized", Failure::BundleOversized, DISCONNECTED},
    {"BundleTooSlow", Failure::BundleTooSlow, DISCONNECTED},
    {"ManifestCut", Failure::ManifestCut, DISCONNECTED},
    {"PageBoneWithoutParent", Failure::PageBoneWithoutParent, NOT_LOADED},
    {"PageUndeclaredSkin", Failure::PageUndeclaredSkin, NOT_LOADED},
    {"PageNumberBeyondAFloat", Failure::PageNumberBeyondAFloat, NOT_LOADED},
};

struct StartRow {
    StartGame game;
    FailureRow failure;
};

void PrintTo(const StartRow& row, std::ostream* out) { *out << row.game.name << "/" << row.failure.name; }

std::vector<StartRow> Rows()
{
    std::vector<StartRow> rows;
    for (const StartGame& game : {PAYLINE, CASCADE, KENO}) {
        for (const FailureRow& failure : FAILURES) {
            const bool skeletal =
                failure.failure == Failure::PageBoneWithoutParent || failure.failure == Failure::PageUndeclaredSkin;
            if (skeletal && !game.skeletons) continue;
            rows.push_back({game, failure});
        }
    }
    return rows;
}

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// `text` with its first `from` replaced by `to`; the test fails when the text holds none.
std::string Edited(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// What the start-failure tests read of the lobby, over a slot or the fish game's session.
template <class Session>
class StartFailureChecks : public Session {
protected:
    // The names of the popups shown on the lobby's popup canvases.
    std::set<std::string> ShownPopups()
    {
        std::set<std::string> shown;
        for (const char* canvas : {"CanvasPopupsFront", "CanvasPopupsBack"}) {
            Engine::SceneObject* root = this->session->GetEngine().Scenes().FindObject(canvas);
            if (!root) continue;
            Engine::Transform& transform = root->GetTransform();
            for (std::size_t i = 0; i < transform.ChildCount(); ++i) {
                Engine::SceneObject& popup = transform.GetChild(i)->GetSceneObject();
                if (popup.ActiveInHierarchy()) shown.insert(popup.Name());
            }
        }
        return shown;
    }
    std::string Shown(const std::string& path)
    {
        auto text = this->session->GetEngine().Ui().ReadText(path);
        return text ? text.Value() : "<" + text.ErrorMessage() + ">";
    }
    // Frames until an error has been logged since `from` (of the log's entries), the moment the
    // client meets the failure; false when none comes.
    bool UntilAnErrorIsLogged(std::size_t from)
    {
        return this->FramesUntilItComes([&] {
            const auto& entries = this->watchedLog->Entries();
            for (std::size_t i = from; i < entries.size(); ++i) {
                if (entries[i].level >= Engine::LogLevel::Error) return true;
            }
            return false;
        });
    }
    // The notice with its key, within 5 s (of the test clock) of the first error logged since
    // `logged`, the moment the client meets the failure.
    void ExpectToldSoon(std::size_t logged, const char* notice)
    {
        ASSERT_TRUE(UntilAnErrorIsLogged(logged)) << this->TraceText();
        const double failedAt = this->session->Seconds();
        auto ran = this->Run("wait-popup InfoPopup within 5\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n"
                              << Engine::LogText(*this->watchedLog) << "\n"
                              << this->TraceText();
        EXPECT_LE(this->session->Seconds() - failedAt, 5.0);
        EXPECT_EQ(Shown(std::string(INFO) + "Text_Info"), notice);
        EXPECT_EQ(Shown(std::string(INFO) + "Button_Ok/Text"), "OK");
    }
    // A start that fails again as it did: told again.
    void ExpectToldAgain(const char* notice)
    {
        auto ran = this->Run("wait-popup InfoPopup within 60\n");
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << this->TraceText();
        EXPECT_EQ(Shown(std::string(INFO) + "Text_Info"), notice);
    }
    // The sources of the bundle folder, with the first `from` of the file at `page` (below the
    // bundle sources) made `to`, served in place of the fixtures' bundles.
    void ServeEditedBundles(const std::string& folder, const std::string& page, const std::string& from,
                            const std::string& to)
    {
        std::filesystem::copy(SlotGameTest::BundleSources(), sources.Path(), std::filesystem::copy_options::recursive);
        const std::filesystem::path file = sources.Path() / page;
        const std::string edited = Edited(ReadFile(file), from, to);
        std::ofstream(file, std::ios::trunc | std::ios::binary) << edited;
        this->ServeBundles(folder, sources.Path());
    }
    // Fails the download of the bundle `file` of `folder` as the main-bundle rows say; false
    // for a failure of another kind.
    bool ScriptBundleFault(const std::string& folder, const std::string& file, Failure failure)
    {
        Standin::Fault fault;
        fault.path = "/krelvanti/bundles/android/" + folder + "/" + file;
        fault.method = "GET";
        fault.wholePath = true;
        switch (failure) {
        case Failure::MainBundleMissing:
            fault.kind = Standin::FaultKind::HttpStatus;
            fault.status = 404;
            fault.body = "<html><body>404 Not Found</body></html>";
            break;
        case Failure::MainBundleNotAZip:
            fault.kind = Standin::FaultKind::ReplaceAnswer;
            fault.body = "<html><body>Down for maintenance</body></html>";
            break;
        case Failure::MainBundleCut:
            // Every time: a cut download is tried again, a bounded number of times.
            fault.kind = Standin::FaultKind::CutAnswer;
            fault.length = ReadFile(this->bundles.Path() / folder / file).size() / 2;
            fault.count = 1'000'000;
            break;
        default: return false;
        }
        this->Faults().Add(fault);
        return true;
    }

    TempDirectory sources{"casino-e2e-sources"};
};

using StartFailureTest = StartFailureChecks<SlotGameTest>;

class StartFailures : public StartFailureTest, public ::testing::WithParamInterface<StartRow> {
protected:
    // Sets the stand-in up to fail the game's start as the row says.
    void Script(const StartGame& game, Failure failure)
    {
        if (ScriptBundleFault(game.folder, "mainbundle", failure)) return;
        const std::string bundle = std::string("/krelvanti/bundles/android/") + game.folder + "/databundle";
        Standin::Fault fault;
        fault.path = bundle;
        // The download itself: the lobby's size probe of the file (a HEAD) and the manifest are
        // answered as ever.
        fault.method = "GET";
        fault.wholePath = true;
        switch (failure) {
        case Failure::BetListRefused:
        case Failure::BetListTimedOut:
            fault.kind =
                failure == Failure::BetListRefused ? Standin::FaultKind::HttpStatus : Standin::FaultKind::Delay;
            fault.method = "POST";
            fault.wholePath = false;
            fault.path = std::string("/krelvanti/backend/") + game.route + "/";
            fault.requestType = "getAvailableBets";
            break;
        case Failure::BundleCut:
        case Failure::BundleCutWithoutLength:
            fault.kind = Standin::FaultKind::CutAnswer;
            fault.length = ReadFile(bundles.Path() / game.folder / "databundle").size() / 2;
            fault.announceLength = failure == Failure::BundleCut;
            // Every time: a cut download is tried again, a bounded number of times.
            fault.count = 1'000'000;
            break;
        case Failure::BundleOversized:
            fault.kind = Standin::FaultKind::LongAnswer;
            fault.length = std::uint64_t{100} << 20;
            break;
        case Failure::BundleTooSlow:
            // A few bytes, then none: the download's low-speed limit passes.
            fault.kind = Standin::FaultKind::TrickleAnswer;
            fault.length = 1000;
            break;
        case Failure::ManifestCut: {
            const std::string manifest = ReadFile(bundles.Path() / game.folder / "databundle.manifest");
            const std::size_t hash = manifest.find("Hash:");
            ASSERT_NE(hash, std::string::npos) << manifest;
            standin.server->PutBundleFile(game.folder, "databundle.manifest", manifest.substr(0, hash));
            return;
        }
        default: return;
        }
        Faults().Add(fault);
    }

    // The game's bundles, from sources with the page broken when the row breaks it.
    void ServeTheBundles(const StartGame& game, Failure failure)
    {
        switch (failure) {
        case Failure::PageBoneWithoutParent:
            return ServeEditedBundles(game.folder, game.page, R"("parent": "torso")", R"("parent": "nobody")");
        case Failure::PageUndeclaredSkin:
            return ServeEditedBundles(game.folder, game.page, R"("bones": [)", R"("skin": "nobody", "bones": [)");
        case Failure::PageNumberBeyondAFloat:
            return ServeEditedBundles(game.folder, game.page, R"("position": [)", R"("position": [1e39, )");
        default: return ServeBundles(game.folder);
        }
    }
};

TEST_P(StartFailures, ThePlayerIsToldAndIsOnHisWay)
{
    const StartGame& game = GetParam().game;
    const FailureRow& row = GetParam().failure;
    const bool pageBroken = Lasting(row.failure);
    ServeTheBundles(game, row.failure);
    WatchTheLog();
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA) + "wait 2\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    const std::set<std::string> lobbyPopups = ShownPopups();
    ASSERT_FALSE(lobbyPopups.contains("InfoPopup(Clone)"));
    Script(game, row.failure);

    const std::size_t logged = watchedLog->Entries().size();
    ASSERT_TRUE(TapTile(game.tile).Ok()) << TraceText();
    if (row.failure == Failure::BetListTimedOut) {
        // While the game waits for its bet list its bundle is whole: the loading popup the
        // cascade and keno games wait under says no download is under way.
        ASSERT_TRUE(FramesUntilItComes([&] { return Faults().StillHeld().size() == 1; })) << TraceText();
        ASSERT_TRUE(Run("wait 2\n").Ok());
        if (game.waitsUnderTheLoadingPopup) {
            ran = Run("expect-popup LoadingPopup\n");
            EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
            EXPECT_EQ(Shown("CanvasPopupsFront/LoadingPopup(Clone)/Text_Content"), "<size=74>Please wait</size>");
        } else {
            // The payline game shows its page meanwhile, and the player opens the lobby's
            // cashier from it: that too goes with the game.
            Lobby::Common::GameHolderTool::SetDataByType(Lobby::Common::DataType::PurchasesPopup, std::nullopt);
            ran = Run("expect-popup PurchasesPopup\n");
            EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        }
    }
    ASSERT_NO_FATAL_FAILURE(ExpectToldSoon(logged, row.notice));

    // Over the lobby, with nothing else left showing of the game's load, nor anything the lobby
    // would draw on its way back from the game.
    ran = Run("expect-page SceneLobbyPage\n"
              "expect-no-popup LoadingPopup\n");
    EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();
    auto& games = Lobby::GameClient::Get<Lobby::IGamesManager>();
    ASSERT_TRUE(FramesUntil([&] { return Game(game.mainApp) == nullptr; })) << TraceText();
    EXPECT_EQ(states.GetAppState(), Lobby::AppState::MAIN_MENU);
    EXPECT_FALSE(games.IsGameStarted());
    EXPECT_FALSE(games.IsPlayingGame());
    std::set<std::string> withTheNotice = lobbyPopups;
    withTheNotice.insert("InfoPopup(Clone)");
    EXPECT_EQ(ShownPopups(), withTheNotice);
    if (std::string(game.name) == PAYLINE.name && row.failure == Failure::MainBundleMissing) {
        ExpectScreen(*session, "main-bundle-notice");
    }

    // Its key closes it, and nothing else waits: the lobby shows what it showed before.
    ran = Run(std::string("tap ") + INFO + "Button_Ok\nwait-no-popup InfoPopup within 1\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(Run("wait 5\n").Ok());
    EXPECT_EQ(ShownPopups(), lobbyPopups);
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(std::int64_t{5000}, std::int64_t{1250}));

    // The player tries again: the game opens, or its page is still broken and he is told again.
    Faults().Clear();
    Faults().ReleaseDelays();
    if (row.failure == Failure::ManifestCut) {
        standin.server->PutBundleFile(game.folder, "databundle.manifest",
                                      ReadFile(bundles.Path() / game.folder / "databundle.manifest"));
    }
    ASSERT_TRUE(TapTile(game.tile).Ok()) << TraceText();
    if (pageBroken) {
        ExpectToldAgain(row.notice);
    } else {
        EXPECT_TRUE(FramesUntilItComes([&] {
            return states.GetAppState() == Lobby::AppState::GAME && Game(game.mainApp) != nullptr;
        })) << TraceText();
        ran = Run("wait 3\nexpect-no-popup InfoPopup\n");
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    }
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(std::int64_t{5000}, std::int64_t{1250}));
}

std::string RowName(const ::testing::TestParamInfo<StartRow>& info)
{
    return std::string(info.param.game.name) + "_" + info.param.failure.name;
}

INSTANTIATE_TEST_SUITE_P(Games, StartFailures, ::testing::ValuesIn(Rows()), RowName);

// The fish game's failed start signs the player out, as ever; the notice over the sign-in page
// says why. Its data bundle missing, no bundle at all or cut, a seat or its main page that cannot
// be built.
struct FishFailureRow {
    const char* name;
    Failure failure;
    const char* notice;
};

void PrintTo(const FishFailureRow& row, std::ostream* out) { *out << row.name; }

const FishFailureRow FISH_FAILURES[] = {
    {"DataBundleMissing", Failure::MainBundleMissing, DISCONNECTED},
    {"DataBundleNotAZip", Failure::MainBundleNotAZip, DISCONNECTED},
    {"DataBundleCut", Failure::MainBundleCut, DISCONNECTED},
    {"SeatNumberBeyondAFloat", Failure::SeatNumberBeyondAFloat, NOT_LOADED},
    {"PageNumberBeyondAFloat", Failure::PageNumberBeyondAFloat, NOT_LOADED},
};

constexpr const char* FISH_FOLDER = "vastrel_urbazz";
constexpr const char* FISH_TILE = "Vastrel Urbazz";

class FishStartFailures : public StartFailureChecks<FishSessionTest>,
                          public ::testing::WithParamInterface<FishFailureRow> {
protected:
    Quastrodel::Tuzmerel::MainApp* FishGame()
    {
        return Quastrodel::Tuzmerel::MainApp::Instance(session->GetEngine().Scenes());
    }
};

TEST_P(FishStartFailures, ThePlayerIsToldWhyOverTheSignInPage)
{
    const FishFailureRow& row = GetParam();
    if (row.failure == Failure::SeatNumberBeyondAFloat) {
        ServeEditedBundles(FISH_FOLDER, "vastrel_urbazz/data/prefabs/gameplay/player.json", R"("position": [)",
                           R"("position": [1e39, )");
    } else if (row.failure == Failure::PageNumberBeyondAFloat) {
        ServeEditedBundles(FISH_FOLDER, "vastrel_urbazz/data/prefabs/ui/mainpage.json", R"("position": [)",
                           R"("position": [1e39, )");
    }
    WatchTheLog();
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA) + "wait 2\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ScriptBundleFault(FISH_FOLDER, "databundle", row.failure);

    const std::size_t logged = watchedLog->Entries().size();
    ASSERT_TRUE(TapTile(FISH_TILE).Ok()) << TraceText();
    ASSERT_NO_FATAL_FAILURE(ExpectToldSoon(logged, row.notice));

    // Signed out, on the sign-in page, the game gone.
    ran = Run("expect-page LoginPage\nexpect-no-page SceneLobbyPage\nexpect-no-popup LoadingPopup\n");
    EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();
    auto& games = Lobby::GameClient::Get<Lobby::IGamesManager>();
    ASSERT_TRUE(FramesUntil([&] { return FishGame() == nullptr; })) << TraceText();
    EXPECT_EQ(states.GetAppState(), Lobby::AppState::LOG_IN);
    EXPECT_FALSE(games.IsGameStarted());
    EXPECT_FALSE(games.IsPlayingGame());

    if (row.failure == Failure::MainBundleMissing) ExpectScreen(*session, "fish-start-failure-notice");

    // Its key closes it; the sign-in page's banner is what shows then.
    ran = Run(std::string("tap ") + INFO + "Button_Ok\nwait-no-popup InfoPopup within 1\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_EQ(ShownPopups(), std::set<std::string>{"GameInfoPopup(Clone)"});
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(std::int64_t{5000}, std::int64_t{1250}));

    // Signed in again, the player tries again: the game opens, or it is still broken and he is
    // told again.
    Faults().Clear();
    ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(ClosePhoneBonusOffer().Ok()) << TraceText();
    ASSERT_TRUE(TapTile(FISH_TILE).Ok()) << TraceText();
    if (Lasting(row.failure)) {
        ExpectToldAgain(row.notice);
    } else {
        EXPECT_TRUE(FramesUntilItComes([&] {
            return FishGame() != nullptr && Quastrodel::Tuzmerel::GameClient::Exists() &&
                   Quastrodel::Tuzmerel::GameClient::Get<Quastrodel::Tuzmerel::LoadObjectsManager>()
                       .Loader()
                       .IsLoaded();
        })) << TraceText();
        ran = Run("wait 3\nexpect-no-popup InfoPopup\n");
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        EXPECT_EQ(states.GetAppState(), Lobby::AppState::GAME);
    }
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(std::int64_t{5000}, std::int64_t{1250}));
}

std::string FishRowName(const ::testing::TestParamInfo<FishFailureRow>& row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(Fish, FishStartFailures, ::testing::ValuesIn(FISH_FAILURES), FishRowName);

// A sign-in the server answers without a token: the sign-in page's status line says so, and the
// keypad signs in once the server answers again.
TEST_F(StartFailureTest, ASignInAnswerWithoutATokenIsToldOnTheSignInPage)
{
    const struct {
        const char* name;
        const char* path;
        const char* body;
    } rows[] = {
        {"no token", "/mobile/v1/login", R"({"status":"success","result":{"status":true,"user_id":1001}})"},
        {"an empty token", "/mobile/v1/login",
         R"({"status":"success","result":{"status":true,"JWT":"","user_id":1001}})"},
        {"a page in place of the answer", "/mobile/v1/login", "<html><body>Bad gateway</body></html>"},
        {"a result that is no object", "/mobile/v1/login", R"({"status":"success","result":"signed in"})"},
    };
    WatchTheLog();
    StartSession();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Standin::Fault fault;
        fault.kind = Standin::FaultKind::ReplaceAnswer;
        fault.path = row.path;
        fault.body = row.body;
        Faults().Add(fault);
        const std::size_t logged = watchedLog->Entries().size();
        auto ran = Run(SignInSteps(ADA));
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(UntilAnErrorIsLogged(logged)) << TraceText();
        ran = Run(
            std::string("wait-text \"") + DISCONNECTED + "\" within 5\n" +
            "expect-text-at CanvasPopupsFront/GameInfoPopup(Clone)/Panel_GameInfo/Panel_LoginFailed/Text_InvalidCode "
            "\"" +
            DISCONNECTED +
            "\"\n"
            "expect-page LoginPage\n"
            "expect-no-popup LoadingPopup\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    }
    auto ran = Run(EnterLobbySteps(ADA));
    EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(std::int64_t{5000}, std::int64_t{1250}));
}

} // namespace
