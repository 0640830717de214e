/*
 * Builds the game's screens in two stages and switches them by application state. UIManager::Init
 * sets up the loading page alone, because its object already sits under the canvas; the main page,
 * game page and popups are instantiated from bundle templates, so they wait for
 * BundlesDataLoadedEvent. Choosing a room on the main page stores the room type and then moves the
 * state to Game. Scene objects are held through refs that are tested before use, so a missing
 * template or child is logged or skipped and the rest keeps working.
 */
#include "games/fish/shell/app/UIManager.h"

#include "engine/app/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTweens.h"
#include "games/fish/shell/app/GameplayManager.h"
#include "games/fish/shell/app/OndrithConnectionTool.h"
#include "games/fish/shell/app/Popups.h"
#include "games/fish/shell/app/Services.h"
#include "games/fish/shell/app/TestHelper.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "engine/tween/TweenManager.h"

#include <fmt/format.h>

namespace Quastrodel::Tuzmerel {

using Common::Enumerators::AppState;
using Common::Enumerators::GameRoomType;
using Common::Enumerators::LoggingLevelType;
using Gameplay::Test::TestHelper;

Engine::SceneObject* FindObject(Engine::SceneObject* root, std::string_view path)
{
    // A null root returns without an error line, so searching inside a page that was never built
    // does not add to the log.
    if (!root) return nullptr;
    Engine::Transform* found = root->GetTransform().Find(path);
    if (!found) {
        TestHelper::Log(fmt::format("{}: no \"{}\"", root->Name(), path), LoggingLevelType::Error);
        return nullptr;
    }
    return &found->GetSceneObject();
}

Engine::SceneObject* InstantiateTemplate(std::string_view path, Engine::SceneObject* parent)
{
    // The match is by substring in lower case: the first asset whose name contains the path wins,
    // so a path must be specific enough not to hit an earlier asset.
    const Engine::SceneObject* view = GameClient::Get<LoadObjectsManager>().GetTemplateByPath(path);
    // Without a parent the object goes under the canvas, which therefore has to be found before
    // the first call that relies on this default.
    if (!parent) parent = GameClient::Get<UIManager>().Canvas();
    if (!view || !parent) {
        TestHelper::Log(fmt::format("no template \"{}\" in the data bundle", path), LoggingLevelType::Error);
        return nullptr;
    }
    return &GameClient::Instance().Context().engine->Scenes().Instantiate(*view, parent);
}

namespace {

// An instance of the data bundle's template `path` under the canvas, hidden; nullptr (logged)
// when the bundle has none.
Engine::SceneObject* InstantiateUnderCanvas(std::string_view path)
{
    Engine::SceneObject* object = InstantiateTemplate(path);
    if (object) object->SetActive(false);
    return object;
}

void SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active)
{
    if (Engine::SceneObject* o = object.Get()) o->SetActive(active);
}

void DestroyObject(Engine::Ref<Engine::SceneObject>& object)
{
    if (Engine::SceneObject* o = object.Get()) Engine::Destroy(*o);
    // Clearing the ref makes a second call harmless: Get then yields nothing to destroy.
    object.Reset();
}

} // namespace

// ---- IUIPopup ----

void IUIPopup::Init()
{
    _selfPage = InstantiateUnderCanvas(_templatePath);
    Hide();
}

void IUIPopup::Show() { SetActive(_selfPage, true); }
// The data pointer is ignored here, so a popup without data can be shown through either form.
void IUIPopup::Show(const void*) { Show(); }
void IUIPopup::Hide() { SetActive(_selfPage, false); }

void IUIPopup::Dispose()
{
    // Click handlers are disconnected before the buttons they hang on are destroyed.
    _subscriptions.clear();
    DestroyObject(_selfPage);
}

void IUIPopup::OnClick(std::string_view path, std::function<void()> action)
{
    if (auto* button = FindComponent<Engine::Button>(_selfPage.Get(), path)) {
        // The connection is kept with the popup, so the action stays attached until Dispose clears
        // the list. If the button is not found, nothing is connected and the action is dropped.
        _subscriptions.push_back(button->onClick.Connect(std::move(action)));
    }
}

// ---- LoadingPage ----

void LoadingPage::Init()
{
    _selfPage = FindObject(GameClient::Get<UIManager>().Canvas(), "LoadingPage");
    _loadingBarImage = FindComponent<Engine::Image>(_selfPage.Get(), "Image_Background/Image_Fill");
    _progressText = FindComponent<Engine::Text>(_selfPage.Get(), "Image_Background/Image_Fill/Text_Progress");
    _coinRectTransform =
        FindComponent<Engine::RectTransform>(_selfPage.Get(), "Image_Background/Image_Fill/Image_Coin");
    Hide();
    // The handler captures this, so Dispose has to disconnect it before the page goes away.
    _loading = GameClient::Get<LoadObjectsManager>().BundlesDataLoadingEvent.Connect([this](float p) { OnLoading(p); });
}

void LoadingPage::OnLoading(float progress)
{
    // Each part is tested on its own, so one missing child does not stop the others from updating.
    // Progress 0.256 fills the bar to 0.256 and prints "25.60%".
    if (Engine::Image* bar = _loadingBarImage.Get()) bar->SetFillAmount(progress);
    if (Engine::Text* text = _progressText.Get()) text->text = fmt::format("{:.2f}%", progress * 100.0f);
    if (Engine::RectTransform* coin = _coinRectTransform.Get()) {
        // The coin moves linearly along x and keeps its y: progress 0 gives -40, 0.5 gives 486 and
        // 1 gives 1012.
        coin->SetAnchoredPosition({progress * 1052.0f - 40.0f, coin->AnchoredPosition().y});
    }
}

void LoadingPage::Show() { SetActive(_selfPage, true); }
void LoadingPage::Hide() { SetActive(_selfPage, false); }

void LoadingPage::Dispose()
{
    _loading.Disconnect();
    DestroyObject(_selfPage);
}

// ---- MainPage ----

MainPage::MainPage() = default;
MainPage::~MainPage() = default;

void MainPage::Init()
{
    // Kept shown until its fader has taken every graphic under it, then hidden.
    _selfPage = InstantiateTemplate("Prefabs/UI/MainPage");
    const struct {
        const char* path;
        std::function<void()> action;
    } buttons[] = {
        {"Panel_ButtonsGroup/Button_RoomLow", [this] { JoinRoom(GameRoomType::Small); }},
        {"Panel_ButtonsGroup/Button_RoomMedium", [this] { JoinRoom(GameRoomType::Medium); }},
        {"Panel_ButtonsGroup/Button_RoomHigh", [this] { JoinRoom(GameRoomType::Large); }},
        {"Button_Home", [] { OndrithConnectionTool::LoadLobby(); }},
    };
    for (const auto& b : buttons) {
        if (auto* button = FindComponent<Engine::Button>(_selfPage.Get(), b.path)) {
            // Kept as refs so that SetButtonIneractable can switch all the found buttons together.
            _buttons.emplace_back(button);
            _subscriptions.push_back(button->onClick.Connect(b.action));
        }
    }
    if (Engine::SceneObject* page = _selfPage.Get()) {
        _alphaColor = std::make_unique<Helpers::AlphaColorControl>(GameTweens(*GameClient::Instance().Context().engine),
                                                                   *page, false);
    }
    if (Engine::SceneObject* home = FindObject(_selfPage.Get(), "Button_Home")) home->SetActive(true);
    SetActive(_selfPage, false);
}

void MainPage::Show()
{
    GameClient::Get<UIManager>().HidePopup<ConnectingPopup>();
    // The fader exists only if the template was instantiated and Dispose has not run; without it
    // there is no page to show.
    if (!_alphaColor) return;
    _alphaColor->Show([this] { SetActive(_selfPage, true); });
}

void MainPage::Hide()
{
    // Clicks are blocked as soon as the fade starts, so a second room cannot be chosen while the
    // page disappears. The callback unblocks them after the page is inactive, ready for the next
    // Show.
    SetButtonIneractable(false);
    if (!_alphaColor) return;
    _alphaColor->Hide([this] {
        SetActive(_selfPage, false);
        SetButtonIneractable(true);
    });
}

void MainPage::SetButtonIneractable(bool interactable)
{
    for (auto& button : _buttons) {
        if (Engine::Button* b = button.Get()) b->SetInteractable(interactable);
    }
}

void MainPage::JoinRoom(GameRoomType roomType)
{
    GameClient::Get<UIManager>().DrawPopup<ConnectingPopup>();
    if (auto* gameplay = GameClient::Get<GameplayManager>().FindController<Gameplay::IGameplayController>()) {
        // The room type is set before the state changes, because ChangeAppState runs the effect of
        // the new state within the call.
        gameplay->SetRoomType(roomType);
    }
    GameClient::Get<AppStateManager>().ChangeAppState(AppState::Game);
}

void MainPage::Dispose()
{
    _subscriptions.clear();
    // The fader works on the page's graphics, so it is released before the page is destroyed.
    _alphaColor.reset();
    DestroyObject(_selfPage);
}

// ---- GamePage ----

void GamePage::Init() { _selfPage = InstantiateUnderCanvas("Prefabs/UI/GamePage"); }
void GamePage::Show() { SetActive(_selfPage, true); }
void GamePage::Hide() { SetActive(_selfPage, false); }
void GamePage::Dispose() { DestroyObject(_selfPage); }

// ---- UIManager ----

UIManager::~UIManager() = default;

void UIManager::Init()
{
    // This comes first because LoadingPage::Init asks UIManager for the canvas.
    _canvas = FindObject(_context.appObject, "Canvas");
    _uiPages.push_back(std::make_unique<LoadingPage>());
    for (auto& page : _uiPages) page->Init();
    GameClient::Get<AppStateManager>().ChangeAppState(AppState::AppStart);
    _subscriptions.push_back(
        GameClient::Get<LoadObjectsManager>().BundlesDataLoadedEvent.Connect([this] { OnBundlesDataLoaded(); }));
}

void UIManager::OnBundlesDataLoaded()
{
    _uiPages.push_back(std::make_unique<MainPage>());
    _uiPages.push_back(std::make_unique<GamePage>());
    for (auto& page : _uiPages) {
        // The loading page was initialised in Init; a second Init would hide it and connect its
        // progress handler again.
        if (!dynamic_cast<LoadingPage*>(page.get())) page->Init();
    }
    _uiPopups.push_back(std::make_unique<QuestionPopup>());
    _uiPopups.push_back(std::make_unique<InfoPopup>());
    _uiPopups.push_back(std::make_unique<LockOnPopup>());
    _uiPopups.push_back(std::make_unique<NotEnoughMoneyPopup>());
    _uiPopups.push_back(std::make_unique<BulletLimitPopup>());
    _uiPopups.push_back(std::make_unique<ConnectingPopup>());
    _uiPopups.push_back(std::make_unique<DisconectionPopup>());
    for (auto& popup : _uiPopups) popup->Init();
    // The main page is tested first, so if both pages are missing the reason names the main page.
    const char* unbuilt = !GetPage<MainPage>()->IsBuilt()   ? "its main page"
                          : !GetPage<GamePage>()->IsBuilt() ? "its game page"
                                                            : nullptr;
    if (unbuilt) {
        // Its loading page stays until the lobby takes the game away.
        GameClient::Get<GameplayManager>().GameCannotBeBuilt(unbuilt);
        // Leaving here skips both the change to Main and the GameLoaded call.
        return;
    }
    GameClient::Get<AppStateManager>().ChangeAppState(AppState::Main);
    OndrithConnectionTool::GameLoaded();
}

void UIManager::Update()
{
    // Indexing stays valid if an Update adds a page or popup, where growth of the vector could
    // invalidate the iterators of a range-based loop.
    for (std::size_t i = 0; i < _uiPages.size(); ++i) _uiPages[i]->Update();
    for (std::size_t i = 0; i < _uiPopups.size(); ++i) _uiPopups[i]->Update();
}

void UIManager::Dispose()
{
    for (auto& page : _uiPages) page->Dispose();
    for (auto& popup : _uiPopups) popup->Dispose();
    _subscriptions.clear();
}

void UIManager::FadeScreen(Engine::SceneObject& screen, bool fadeIn, std::function<void()> callback)
{
    auto* group = screen.GetComponent<Engine::CanvasGroup>();
    if (!group) group = &screen.AddComponent<Engine::CanvasGroup>();
    group->interactable = false;
    // The start value is set at once, so a fade in runs from 0 to 1 and a fade out from 1 to 0,
    // whatever alpha the group had.
    group->alpha = fadeIn ? 0.0f : 1.0f;
    Engine::Ref<Engine::CanvasGroup> faded(group);
    Engine::DOFade(GameTweens(*_context.engine), *group, fadeIn ? 1.0f : 0.0f, FADE_SCREEN_SECONDS)
        .OnComplete([faded, callback = std::move(callback)] {
            // The group may be gone by the time the tween completes, so it is reached through a
            // ref; the callback runs in either case.
            if (Engine::CanvasGroup* g = faded.Get()) {
                g->interactable = true;
                Engine::Destroy(*g);
            }
            if (callback) callback();
        });
}

} // namespace Quastrodel::Tuzmerel
