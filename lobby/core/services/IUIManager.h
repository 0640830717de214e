#pragma once

#include <any>
#include <cstddef>
#include <functional>

namespace Tarvolim::Ondrith {

// Pages and popups the lobby core shows; they are defined by the lobby's interface library.
class AutorizationPage;
class SceneLobbyPage;
class LoadingPopup;
class JackpotPopup;
class GameInfoPopup;
class InfoPopup;

// Identifies a page or popup type without needing its definition, so that the core can ask
// for views that live in the interface library.
class ViewType {
public:
    template <class T>
    static ViewType Of()
    {
        return ViewType(&Tag<T>::id);
    }
    bool operator==(const ViewType&) const = default;
    std::size_t Hash() const { return std::hash<const void*>{}(_id); }

private:
    template <class T>
    struct Tag {
        static constexpr char id = 0;
    };
    explicit ViewType(const void* id) : _id(id) {}
    const void* _id;
};

// The lobby's pages and popups, one instance of each type.
class IUIManager {
public:
    virtual ~IUIManager() = default;

    // Shows the page; with `hideAll` every other page is hidden first.
    virtual void SetPage(ViewType page, bool hideAll) = 0;
    virtual void HidePage(ViewType page) = 0;
    // Shows the popup with `data` (Show() when empty); `setMainPriority` raises it over the rest.
    virtual void DrawPopup(ViewType popup, const std::any& data, bool setMainPriority) = 0;
    virtual void HidePopup(ViewType popup) = 0;
    // Hides every popup the signed-in player may have open (all but the screen-size warning),
    // when the login ends, and has them forget what it gave them to show or do.
    virtual void HideSessionPopups() = 0;

    template <class T>
    void SetPage(bool hideAll = false)
    {
        SetPage(ViewType::Of<T>(), hideAll);
    }
    template <class T>
    void HidePage()
    {
        HidePage(ViewType::Of<T>());
    }
    template <class T>
    void DrawPopup(const std::any& data = {}, bool setMainPriority = false)
    {
        DrawPopup(ViewType::Of<T>(), data, setMainPriority);
    }
    template <class T>
    void HidePopup()
    {
        HidePopup(ViewType::Of<T>());
    }
};

} // namespace Tarvolim::Ondrith
