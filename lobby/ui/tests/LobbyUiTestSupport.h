#pragma once

#include "lobby/core/services/INetworkManager.h"
#include "lobby/core/tests/LobbyTestSupport.h"
#include "lobby/ui/LobbyUiComponents.h"
#include "lobby/ui/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiSystem.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace Tarvolim::Ondrith::Testing {

// A network that is there (unless a test says otherwise) and never answers: no connectivity banners.
class QuietNetworkManager final : public EmptyService, public INetworkManager {
public:
    bool connected = true;
    bool IsConnected() const override { return connected; }
    void CleanRequests() override {}
    bool IsInternetConnectionAvailable() const override { return true; }
    void SendGetRequestAsync(const std::string&, std::function<void(float)>,
                             std::function<void(RequestResult, const std::vector<std::uint8_t>&)>) override
    {
    }
    void SendWWWRequest(std::shared_ptr<IRequest>, const Engine::HttpHeaders&) override {}
    void SendWWWRequest(std::shared_ptr<IRequest>, const std::string&, bool, const Engine::HttpHeaders&) override {}
    int GetResponseStatusCode(const IRequest&) const override { return 0; }
    void StartControlInternetConnection(std::function<void(bool)>) override {}
    void StopControlInternetConnection() override {}
};

// The lobby scene from the built-in resources with the real UI manager and fakes for the
// other services, on a 1920 × 1080 screen. Start() runs the first frames: the services are
// initialised and the sign-in page is up.
class LobbyUiFixture : public LobbyFixture {
protected:
    LobbyUiFixture()
    {
        static std::atomic<int> counter{0};
        dataDir = std::filesystem::temp_directory_path() /
                  ("lobbyui-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dataDir);
        engine.GetStorage().SetDataDirectory(dataDir);
        engine.GetPlatform().GetScreen().SetSize(1920, 1080);
        environment.gameLoadingFailed = [this](bool sendGameAction) {
            calls.push_back(sendGameAction ? "bridge.GameLoadingFailed true" : "bridge.GameLoadingFailed false");
        };
        environment.services.Set<IUIManager>([this](const LobbyContext& context) {
            UIManager::Options options;
            options.checkForChangedScreenSize = [this] { calls.push_back("bridge.CheckForChangedScreenSize"); };
            return Keep(uiManager, std::make_unique<UIManager>(context, options));
        });
        environment.services.Set<INetworkManager>(
            [](const LobbyContext&) { return std::make_unique<QuietNetworkManager>(); });
        RegisterLobbyCoreComponents(engine.Components());
        RegisterLobbyUiComponents(engine.Components());
        engine.Scenes().RegisterScene("Scenes/Menu", [this]() {
            std::ifstream in("resources/Scenes/Menu.json");
            std::stringstream text;
            text << in.rdbuf();
            return engine.Templates().LoadScene(text.str(), "Menu.json", "Scenes/Menu");
        });
    }
    ~LobbyUiFixture() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }

    void Start()
    {
        Engine::LogCapture log;
        engine.Scenes().LoadSceneAsync("Scenes/Menu", Engine::LoadSceneMode::Single);
        engine.StepFrames(3);
        // The interface starts cleanly (other services may complain about the test's settings).
        ASSERT_FALSE(LogContains(log, "UIManager", Engine::LogLevel::Error)) << LogText(log);
        ASSERT_FALSE(LogContains(log, "View", Engine::LogLevel::Error)) << LogText(log);
        ASSERT_NE(uiManager, nullptr);
    }

    // A tap on the widget at `path` below the scene root, then one frame.
    void Click(const std::string& path)
    {
        auto result = engine.Ui().Click(path);
        ASSERT_TRUE(result.Ok()) << path << ": " << result.ErrorMessage();
        engine.Step(1.0f / 60.0f);
    }
    bool CanClick(const std::string& path) { return engine.Ui().Click(path).Ok(); }

    Engine::SceneObject& Find(const std::string& path)
    {
        Engine::SceneObject* object = engine.Scenes().FindObjectIncludingInactive(path);
        if (!object) throw std::runtime_error("no object " + path);
        return *object;
    }
    // A view is built the first time it is needed: one that is not there yet is not shown, as
    // long as its name is one of the built-in view templates.
    bool Shown(const std::string& path)
    {
        if (Engine::SceneObject* object = engine.Scenes().FindObjectIncludingInactive(path)) {
            return object->ActiveInHierarchy();
        }
        if (!IsUnbuiltView(path)) throw std::runtime_error("no object " + path);
        return false;
    }
    // "<canvas>/<View>(Clone)/..." whose view object is not there and whose template exists.
    bool IsUnbuiltView(const std::string& path)
    {
        const std::size_t canvasEnd = path.find('/');
        if (canvasEnd == std::string::npos) return false;
        const std::size_t viewEnd = path.find('/', canvasEnd + 1);
        const std::string view = path.substr(0, viewEnd);
        constexpr std::string_view CLONE = "(Clone)";
        if (view.size() < CLONE.size() || view.compare(view.size() - CLONE.size(), CLONE.size(), CLONE) != 0 ||
            engine.Scenes().FindObjectIncludingInactive(view)) {
            return false;
        }
        const std::string name = view.substr(canvasEnd + 1, view.size() - canvasEnd - 1 - CLONE.size());
        return std::filesystem::exists("resources/Prefabs/UI/" + name + ".json") ||
               std::filesystem::exists("resources/Prefabs/UI/Popups/" + name + ".json");
    }
    std::string TextOf(const std::string& path) { return Find(path).GetComponent<Engine::Text>()->text; }

    // The lobby page's pages of game tiles as they stand in its viewport, in order.
    std::vector<Engine::SceneObject*> LobbyPages()
    {
        std::vector<Engine::SceneObject*> pages;
        Engine::SceneObject* viewport = engine.Scenes().FindObjectIncludingInactive(
            "Canvas/SceneLobbyPage(Clone)/Panel_Content/Panel_Slots/Viewport");
        for (std::size_t i = 0; viewport && i < viewport->ChildCount(); ++i) {
            Engine::SceneObject* page = viewport->Child(i);
            if (page->ActiveSelf() && page->GetTransform().Find("Content")) pages.push_back(page);
        }
        return pages;
    }
    // The game tiles on those pages, page by page.
    std::vector<Engine::SceneObject*> LobbyTiles()
    {
        std::vector<Engine::SceneObject*> tiles;
        for (Engine::SceneObject* page : LobbyPages()) {
            const Engine::SceneObject& content = page->GetTransform().Find("Content")->GetSceneObject();
            for (std::size_t i = 0; i < content.ChildCount(); ++i) {
                if (content.Child(i)->ActiveSelf()) tiles.push_back(content.Child(i));
            }
        }
        return tiles;
    }
    // The game name a tile shows.
    static std::string TileName(const Engine::SceneObject& tile)
    {
        return tile.GetTransform().Find("Text_AppName")->GetSceneObject().GetComponent<Engine::Text>()->text;
    }

    std::filesystem::path dataDir;
    UIManager* uiManager = nullptr;
};

inline constexpr const char* LOGIN = "Canvas/LoginPage(Clone)/";
inline constexpr const char* KEYPAD = "Canvas/LoginPage(Clone)/Image_Panel/";
inline constexpr const char* PRIVACY = "Canvas/PrivacyPolicyPage(Clone)/";
inline constexpr const char* FRONT = "CanvasPopupsFront/";

} // namespace Tarvolim::Ondrith::Testing
