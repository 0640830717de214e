#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Fwd.h"
#include "games/fish/shell/app/Enumerators.h"
#include "games/fish/shell/app/GameClient.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Quastrodel::Tuzmerel {

namespace Helpers {
class AlphaColorControl;
}

class UIManager;

// The object at `path` under `root`; a missing one is logged and is nullptr.
Engine::SceneObject* FindObject(Engine::SceneObject* root, std::string_view path);
template <class T>
T* FindComponent(Engine::SceneObject* root, std::string_view path)
{
    Engine::SceneObject* object = FindObject(root, path);
    return object ? object->GetComponent<T>() : nullptr;
}
// An instance of the data bundle's template `path` under `parent` (the canvas when null);
// nullptr (logged) when the bundle has none.
Engine::SceneObject* InstantiateTemplate(std::string_view path, Engine::SceneObject* parent = nullptr);

// A page: one is current at a time.
class IUIElement {
public:
    virtual ~IUIElement() = default;
    virtual void Init() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Update() {}
    virtual void Dispose() = 0;
};

// A popup from a template of the data bundle, under the canvas; shown and hidden by type.
class IUIPopup {
public:
    virtual ~IUIPopup() = default;
    Engine::SceneObject* Self() const { return _selfPage.Get(); }
    virtual void Init();
    virtual void Show();
    virtual void Show(const void* data);
    virtual void Hide();
    virtual void Update() {}
    virtual void Dispose();
    virtual void SetMainPriority() {}

protected:
    explicit IUIPopup(std::string templatePath) : _templatePath(std::move(templatePath)) {}
    // Binds the button at `path` under the popup; a missing one is logged.
    void OnClick(std::string_view path, std::function<void()> action);

    std::string _templatePath;
    Engine::Ref<Engine::SceneObject> _selfPage;
    std::vector<Engine::ScopedConnection> _subscriptions;
};

// Shows the data bundle's download progress on the scene's own loading page.
class LoadingPage final : public IUIElement {
public:
    void Init() override;
    void Show() override;
    void Hide() override;
    void Dispose() override;

private:
    void OnLoading(float progress);
    Engine::Ref<Engine::SceneObject> _selfPage;
    Engine::Ref<Engine::Image> _loadingBarImage;
    Engine::Ref<Engine::RectTransform> _coinRectTransform;
    Engine::Ref<Engine::Text> _progressText;
    Engine::ScopedConnection _loading;
};

// The room choice and the way home.
class MainPage final : public IUIElement {
public:
    MainPage();
    ~MainPage() override;
    void Init() override;
    void Show() override;
    void Hide() override;
    void Dispose() override;
    void SetButtonIneractable(bool interactable);
    // Made from its template (false when the data bundle's cannot be built).
    bool IsBuilt() const { return _selfPage.Get() != nullptr; }

private:
    void JoinRoom(Common::Enumerators::GameRoomType roomType);
    Engine::Ref<Engine::SceneObject> _selfPage;
    std::unique_ptr<Helpers::AlphaColorControl> _alphaColor;
    std::vector<Engine::Ref<Engine::Button>> _buttons;
    std::vector<Engine::ScopedConnection> _subscriptions;
};

// The screen-space layer over play.
class GamePage final : public IUIElement {
public:
    void Init() override;
    void Show() override;
    void Hide() override;
    void Dispose() override;
    // Made from its template (false when the data bundle's cannot be built).
    bool IsBuilt() const { return _selfPage.Get() != nullptr; }

private:
    Engine::Ref<Engine::SceneObject> _selfPage;
};

// The fish game's screen-space interface: one canvas, three pages (one current) and seven
// popups, built once the data bundle has loaded.
class UIManager final : public IService {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.IUIManager";
    explicit UIManager(const ServiceContext& context) : _context(context) {}
    ~UIManager() override;

    void Init() override;
    void Update() override;
    void Dispose() override;

    Engine::SceneObject* Canvas() const { return _canvas.Get(); }
    IUIElement* CurrentPage() const { return _currentPage; }

    template <class T>
    void SetPage(bool hideAll = false)
    {
        if (hideAll) {
            for (auto& page : _uiPages) page->Hide();
        } else if (_currentPage) {
            _currentPage->Hide();
        }
        if (T* page = GetPage<T>()) _currentPage = page;
        if (_currentPage) _currentPage->Show();
    }
    template <class T>
    void DrawPopup(bool setMainPriority = false)
    {
        if (T* popup = GetPopup<T>()) {
            if (setMainPriority) popup->SetMainPriority();
            popup->Show();
        }
    }
    template <class T>
    void HidePopup()
    {
        if (T* popup = GetPopup<T>()) popup->Hide();
    }
    template <class T>
    T* GetPage() const
    {
        for (const auto& page : _uiPages) {
            if (auto* found = dynamic_cast<T*>(page.get())) return found;
        }
        return nullptr;
    }
    template <class T>
    T* GetPopup() const
    {
        for (const auto& popup : _uiPopups) {
            if (auto* found = dynamic_cast<T*>(popup.get())) return found;
        }
        return nullptr;
    }

    // Fades `screen` in (alpha 0 to 1) or out (1 to 0) over 0.5 s through a canvas group that
    // takes no input meanwhile and is removed at the end; then `callback`, when given.
    void FadeScreen(Engine::SceneObject& screen, bool fadeIn, std::function<void()> callback = {});
    static constexpr float FADE_SCREEN_SECONDS = 0.5f;

private:
    void OnBundlesDataLoaded();

    ServiceContext _context;
    Engine::Ref<Engine::SceneObject> _canvas;
    std::vector<std::unique_ptr<IUIElement>> _uiPages;
    std::vector<std::unique_ptr<IUIPopup>> _uiPopups;
    IUIElement* _currentPage = nullptr;
    std::vector<Engine::ScopedConnection> _subscriptions;
};

} // namespace Quastrodel::Tuzmerel
