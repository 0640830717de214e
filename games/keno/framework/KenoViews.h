#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "games/keno/framework/KenoContext.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvolim::Keno {

// A page or popup: its template from the data bundle, instantiated under the canvas and
// hidden at Init; shown and hidden by the UI manager.
class KenoView {
public:
    KenoView(const KenoServices& services, std::string templatePath);
    virtual ~KenoView() = default;
    KenoView(const KenoView&) = delete;
    KenoView& operator=(const KenoView&) = delete;

    // False when the template is missing from the bundle.
    virtual bool Init();
    virtual void Show();
    // A popup drawn with data; without its own use of the data it shows as Show() does.
    virtual void Show(const PopupData& data);
    virtual void Hide();
    virtual void Update() {}
    virtual void Dispose() {}

    Engine::SceneObject* Self() const { return _self.Get(); }
    bool IsShown() const;
    const std::string& TemplatePath() const { return _templatePath; }

protected:
    // Finds the children and connects the buttons; runs once the instance exists.
    virtual void Bind() {}
    template <class T>
    T* Find(std::string_view path) const
    {
        Engine::SceneObject* self = _self.Get();
        Engine::Transform* found = self ? self->GetTransform().Find(path) : nullptr;
        if (!found) return nullptr;
        if constexpr (std::is_same_v<T, Engine::SceneObject>) {
            return &found->GetSceneObject();
        } else {
            return found->GetSceneObject().template GetComponent<T>();
        }
    }
    // Connects a click of the button at `path` for as long as the view lives.
    void OnClick(std::string_view path, std::function<void()> action);
    void SetText(std::string_view path, const std::string& text) const;
    // Activates the view and fades its root group from 0 to 1.
    void FadeIn(float duration);
    void FadeTo(float alpha, float duration);
    // Scales `content` from half size to full over 1 s, drawing back first.
    Engine::Tween GrowIn(Engine::Transform& content) const;
    const KenoServices& S() const { return *_services; }

private:
    const KenoServices* _services;
    std::string _templatePath;
    Engine::Ref<Engine::SceneObject> _self;
    std::vector<Engine::ScopedConnection> _connections;
};

// Owns the pages and popups in creation order (which is stacking order) and finds them by
// type. Before the views exist nothing is shown and lookups find nothing.
class UIManager {
public:
    void AddPage(std::unique_ptr<KenoView> page) { _uiPages.push_back(std::move(page)); }
    void AddPopup(std::unique_ptr<KenoView> popup) { _uiPopups.push_back(std::move(popup)); }
    // Inits every page, then every popup; false, with nothing shown later, when one fails.
    bool InitViews();
    bool IsLoaded() const { return _loaded; }

    template <class T>
    T* GetPage() const
    {
        return First<T>(_uiPages);
    }
    template <class T>
    T* GetPopup() const
    {
        return First<T>(_uiPopups);
    }
    // Hides the current page and shows the first page of type T.
    template <class T>
    void SetPage()
    {
        if (!_loaded) return;
        if (_currentPage) _currentPage->Hide();
        _currentPage = GetPage<T>();
        if (_currentPage) _currentPage->Show();
    }
    template <class T>
    void DrawPopup(const std::optional<PopupData>& message = std::nullopt)
    {
        if (!_loaded) return;
        if (T* popup = GetPopup<T>()) {
            KenoView& view = *popup;
            if (message) {
                view.Show(*message);
            } else {
                view.Show();
            }
        }
    }
    template <class T>
    void HidePopup()
    {
        if (!_loaded) return;
        if (T* popup = GetPopup<T>()) popup->Hide();
    }
    KenoView* CurrentPage() const { return _currentPage; }
    const std::vector<std::unique_ptr<KenoView>>& Popups() const { return _uiPopups; }

    // Pages first, then popups, each in creation order.
    void Update();
    void Dispose();

private:
    template <class T>
    static T* First(const std::vector<std::unique_ptr<KenoView>>& views)
    {
        for (const auto& view : views) {
            if (auto* typed = dynamic_cast<T*>(view.get())) return typed;
        }
        return nullptr;
    }

    std::vector<std::unique_ptr<KenoView>> _uiPages;
    std::vector<std::unique_ptr<KenoView>> _uiPopups;
    KenoView* _currentPage = nullptr;
    bool _loaded = false;
};

// The small counter with which the win display counts up: smoothstep from the start to the
// target; the finish callback alone sees the target, one step after the duration. The values
// are money, kept as doubles so that every amount is counted to exactly.
class CounterAnimation {
public:
    void Animate(double from, double to, float duration, std::function<void()> callback,
                 std::function<void()> finishCallback);
    void Update(float deltaTime);
    void Stop();
    double CurrentValue() const { return _currentValue; }
    bool IsAnimating() const { return _isAnimating; }

private:
    double _currentValue = 0.0;
    double _startValue = 0.0;
    double _targetValue = 0.0;
    float _currentDuration = 0.0f;
    float _targetDuration = 0.0f;
    bool _isAnimating = false;
    std::function<void()> _callback;
    std::function<void()> _finishCallback;
};

} // namespace Tarvolim::Keno
