/*
 * Runs the pages and popups of the game from template to screen, along with the sound, delay and
 * counting helpers they use. A view is instantiated under the canvas and bound in Init, then
 * shown, hidden or faded through a reference that is tested at each use. UIManager passes Init,
 * Update and Dispose on to its views, pages before popups, and does nothing in Update and Dispose
 * until InitViews has succeeded. CounterAnimation moves only when its owner calls Update.
 */
#include "games/keno/framework/KenoViews.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "games/shell/LoadObjectsController.h"
#include "games/shell/SoundController.h"

#include <cctype>

namespace Tarvolim::Keno {

// ---- KenoSound ----

void KenoSound::Play(std::string_view sound) { _sounds->PlaySound(Path(sound)); }

void KenoSound::Play(std::string_view sound, bool loop, float volume)
{
    Shell::SoundController::SoundParameters parameters;
    parameters.Loop = loop;
    parameters.Volume = volume;
    _sounds->PlaySound(Path(sound), {}, parameters);
}

void KenoSound::Play(const SoundCue& cue)
{
    // A cue without a name stands for silence.
    if (!cue.name.empty()) Play(cue.name, cue.loop, cue.volume);
}

void KenoSound::Stop(std::string_view sound) { _sounds->StopSound(Path(sound)); }
bool KenoSound::IsMute() const { return _sounds->IsMute(); }
void KenoSound::SetIsMute(bool mute) { _sounds->SetIsMute(mute); }
void KenoSound::UpdateSoundStatus() { _sounds->UpdateSoundStatus(); }

// ---- KenoServices ----

Engine::Tween KenoServices::DoActionDelayed(std::function<void()> callback, float delay) const
{
    // Without a callback or a tween manager the caller gets an empty tween and nothing is
    // scheduled.
    if (!callback || !tweens) return {};
    Engine::Tween sequence = tweens->Sequence();
    sequence.AppendInterval(delay);
    sequence.AppendCallback(std::move(callback));
    return sequence;
}

const Engine::SceneObject* KenoServices::Template(std::string_view path) const
{
    // The game writes paths in mixed case; the bundle's asset names are lower case.
    std::string lower(path);
    // The cast to unsigned char is needed because tolower is undefined for negative char values
    // other than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const Engine::SceneObject* found = loader ? loader->GetTemplateByPath(lower) : nullptr;
    if (!found) Engine::Log::Error("{}: the data bundle has no {}", def->identity.gameName, path);
    return found;
}

Engine::SceneObject* KenoServices::Instantiate(std::string_view path, Engine::Transform* parent) const
{
    const Engine::SceneObject* original = Template(path);
    // No parent means directly under the canvas. A missing template has been logged by Template; a
    // missing canvas or scene manager gives null without a message.
    Engine::Transform* under = parent ? parent : canvas;
    if (!original || !under || !scenes) return nullptr;
    Engine::SceneObject& copy = scenes->Instantiate(*original, &under->GetSceneObject());
    return &copy;
}

// ---- KenoView ----

KenoView::KenoView(const KenoServices& services, std::string templatePath)
    : _services(&services), _templatePath(std::move(templatePath))
{}

bool KenoView::Init()
{
    Engine::SceneObject* self = _services->Instantiate(_templatePath);
    if (!self) return false;
    // Set before Bind, since Find and OnClick reach the children through `_self`.
    _self = Engine::Ref<Engine::SceneObject>(self);
    Bind();
    // Only deactivated: a view's own Hide plays its closing sound and hands over to the next.
    self->SetActive(false);
    return true;
}

void KenoView::Show()
{
    if (Engine::SceneObject* self = _self.Get()) self->SetActive(true);
}

// Calls the virtual Show(), so a view that overrides only that one also runs its own code when
// drawn with data.
void KenoView::Show(const PopupData&) { Show(); }

void KenoView::Hide()
{
    if (Engine::SceneObject* self = _self.Get()) self->SetActive(false);
}

bool KenoView::IsShown() const
{
    const Engine::SceneObject* self = _self.Get();
    return self && self->ActiveSelf();
}

void KenoView::OnClick(std::string_view path, std::function<void()> action)
{
    if (auto* button = Find<Engine::Button>(path)) {
        // The stored connection ties the handler to the life of the view, so the action may use
        // the view's members.
        _connections.push_back(button->onClick.Connect(std::move(action)));
    } else {
        Engine::Log::Error("{}: no button '{}' in {}", _services->def->identity.gameName, path, _templatePath);
    }
}

void KenoView::SetText(std::string_view path, const std::string& text) const
{
    if (auto* label = Find<Engine::Text>(path)) label->text = text;
}

void KenoView::FadeIn(float duration)
{
    // Names the base version on purpose: a view whose own Show() calls FadeIn would otherwise call
    // itself without end.
    KenoView::Show();
    if (auto* group = Self() ? Self()->GetComponent<Engine::CanvasGroup>() : nullptr) group->alpha = 0.0f;
    FadeTo(1.0f, duration);
}

void KenoView::FadeTo(float alpha, float duration)
{
    Engine::SceneObject* self = Self();
    auto* group = self ? self->GetComponent<Engine::CanvasGroup>() : nullptr;
    if (!group || !_services->tweens) return;
    // The tween can outlive the view's object, so its two functions hold a Ref and test it at each
    // step, not a plain pointer.
    Engine::Ref<Engine::CanvasGroup> ref(group);
    // Starts from the current alpha. Fading to 0 leaves the object active; hiding it is a separate
    // step.
    _services->tweens->DOFloat([ref] { return ref.Get() ? ref.Get()->alpha : 0.0f; },
                               [ref](float v) {
                                   if (auto* g = ref.Get()) g->alpha = v;
                               },
                               alpha, duration);
}

Engine::Tween KenoView::GrowIn(Engine::Transform& content) const
{
    if (!_services->tweens) return {};
    // Set at once, so the content is not seen at full size before the tween's first step.
    content.SetLocalScale(Engine::Vector3{0.5f, 0.5f, 0.5f});
    return _services->tweens->DOScale(content, 1.0f, 1.0f).SetEase(Engine::Ease::InBack);
}

// ---- UIManager ----

bool UIManager::InitViews()
{
    for (auto& page : _uiPages) {
        // The first failure ends the loop with `_loaded` still false, which keeps SetPage,
        // DrawPopup and Update idle.
        if (!page->Init()) return false;
    }
    for (auto& popup : _uiPopups) {
        if (!popup->Init()) return false;
    }
    _loaded = true;
    return true;
}

void UIManager::Update()
{
    if (!_loaded) return;
    for (auto& page : _uiPages) page->Update();
    for (auto& popup : _uiPopups) popup->Update();
}

void UIManager::Dispose()
{
    if (!_loaded) return;
    for (auto& page : _uiPages) page->Dispose();
    for (auto& popup : _uiPopups) popup->Dispose();
}

// ---- CounterAnimation ----

void CounterAnimation::Animate(double from, double to, float duration, std::function<void()> callback,
                               std::function<void()> finishCallback)
{
    // CurrentValue gives the start value at once, before the first Update. Starting anew during a
    // count replaces both callbacks, and the earlier finish callback is not run.
    _currentValue = from;
    _startValue = from;
    _targetValue = to;
    _targetDuration = duration;
    _currentDuration = 0.0f;
    _isAnimating = true;
    _callback = std::move(callback);
    _finishCallback = std::move(finishCallback);
}

void CounterAnimation::Update(float deltaTime)
{
    if (!_isAnimating) return;
    // Tested before the division, so a duration of 0 goes straight to Stop.
    if (_currentDuration >= _targetDuration) {
        Stop();
        return;
    }
    float t = _currentDuration / _targetDuration;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    // Smoothstep: with a count from 0 to 200, t = 0.25 gives s = 0.15625 and the value 31.25, and
    // t = 0.5 gives 100.
    const double s = 3.0 * t * t - 2.0 * t * t * t;
    _currentValue = _startValue + (_targetValue - _startValue) * s;
    if (_callback) _callback();
    // Added after the callback, so the first step reports the start value itself.
    _currentDuration += deltaTime;
}

void CounterAnimation::Stop()
{
    _isAnimating = false;
    _currentValue = _targetValue;
    // Runs last and from a copy: the finish callback may call Animate, which sets `_isAnimating`
    // again and replaces `_finishCallback` while it is running.
    if (auto finish = _finishCallback) finish();
}

} // namespace Tarvolim::Keno
