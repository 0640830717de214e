#pragma once

#include "lobby/core/LobbyContext.h"
#include "lobby/core/services/IService.h"
#include "lobby/core/services/IUIManager.h"
#include "lobby/ui/UIElements.h"

#include "engine/app/Fwd.h"
#include "engine/scene/Fwd.h"
#include "engine/storage/Fwd.h"

#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace Tarvolim::Ondrith {

// The weight between fitting the reference width (0) and height (1) that the lobby's canvas
// scalers get for a screen of that size.
float CanvasMatchWeight(float width, float height);
// Below this aspect (width / height) the screen is too narrow and a warning stays up.
inline constexpr float MIN_SCREEN_ASPECT = 1.249f;

// The lobby's user interface service: the three canvases, the pages and the popups, found by
// type, shown and hidden on request, updated every frame, and the canvases fitted to the
// screen. Views reach each other only through it. Each view is built the first time it is
// shown or handed out (see ViewBase); hiding a view never built leaves it unbuilt.
class UIManager final : public IService, public IUIManager {
public:
    struct Options {
        // Where the remembered access code is kept; the engine's key store when null.
        Engine::SecureKeyStore* secureKeys = nullptr;
        // Asks the bridge to refit a running game after a screen change.
        std::function<void()> checkForChangedScreenSize;
    };

    explicit UIManager(const LobbyContext& context) : UIManager(context, Options{}) {}
    UIManager(const LobbyContext& context, Options options);
    ~UIManager() override;

    void Init() override;
    void Update() override;
    void Dispose() override;

    using IUIManager::DrawPopup;
    using IUIManager::HidePage;
    using IUIManager::HidePopup;
    using IUIManager::SetPage;
    void SetPage(ViewType page, bool hideAll) override;
    void HidePage(ViewType page) override;
    void DrawPopup(ViewType popup, const std::any& data, bool setMainPriority) override;
    void HidePopup(ViewType popup) override;
    void HideSessionPopups() override;
    // Whether the popup of that type is built and showing.
    bool IsPopupShown(ViewType popup) const;
    template <class T>
    bool IsPopupShown() const
    {
        return IsPopupShown(ViewType::Of<T>());
    }

    Engine::SceneObject& Canvas() const { return *_canvas; }
    Engine::SceneObject& CanvasPopupsFront() const { return *_canvasPopupsFront; }
    Engine::SceneObject& CanvasPopupsBack() const { return *_canvasPopupsBack; }
    IUIElement* CurrentPage() const { return _currentPage; }
    // Re-applies the canvas fitting for the current screen.
    void CheckForScreenSize();

    // The page or popup of that type, built (nullptr when it is not one of the manager's or
    // cannot be built).
    template <class T>
    T* Page() const
    {
        return static_cast<T*>(FindPage(ViewType::Of<T>()));
    }
    template <class T>
    T* Popup() const
    {
        return static_cast<T*>(FindPopup(ViewType::Of<T>()));
    }

    Engine::Runtime& GetEngine() const { return *_context.engine; }
    const LobbyContext& Context() const { return _context; }
    Engine::SecureKeyStore& SecureKeys() const;

private:
    template <class Interface>
    struct Slot {
        ViewType type;
        std::unique_ptr<Interface> view;
        ViewBase* base;
        // Drawn where the lost connection's banner lies over its words: not drawn while it stands.
        bool underTheBanner = false;
    };
    template <class T>
    void AddPage(Engine::SceneObject& canvas);
    template <class T>
    void AddPopup(Engine::SceneObject& canvas, bool underTheBanner = false);
    // While the lost connection's countdown stands, the popups under it are veiled; they are
    // drawn again, as they were, once it goes.
    void VeilThePopupsUnderTheBanner();
    // The page or popup of that type, whether built or not (nullptr when it is not one of
    // the manager's or is left out).
    const Slot<IUIElement>* FindPageSlot(ViewType type) const;
    const Slot<IUIPopup>* FindPopupSlot(ViewType type) const;
    IUIElement* FindPage(ViewType type) const;
    IUIPopup* FindPopup(ViewType type) const;
    void OnScreenSizeChanged(int width, int height);

    LobbyContext _context;
    Options _options;
    std::vector<Slot<IUIElement>> _uiPages;
    std::vector<Slot<IUIPopup>> _uiPopups;
    Engine::SceneObject* _canvas = nullptr;
    Engine::SceneObject* _canvasPopupsBack = nullptr;
    Engine::SceneObject* _canvasPopupsFront = nullptr;
    std::pair<int, int> _cachedScreenSize{0, 0};
    IUIElement* _currentPage = nullptr;
};

} // namespace Tarvolim::Ondrith
