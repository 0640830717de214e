#include "lobby/ui/UIElements.h"

#include "lobby/ui/UIManager.h"

#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/ISoundManager.h"

#include "engine/app/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"

namespace Tarvolim::Ondrith {

namespace {
constexpr int KEY_SOUND_PRIORITY = 128;
constexpr float KEY_SOUND_VOLUME = 1.0f;
} // namespace

void PlayKeySound(SoundType type)
{
    GameClient::Get<ISoundManager>().PlaySound(type, KEY_SOUND_PRIORITY, KEY_SOUND_VOLUME, nullptr, false, false,
                                                false, false);
}

Engine::SceneObject& ViewBase::CreateView(std::string_view templatePath, Engine::SceneObject& canvas)
{
    Engine::Engine& engine = _manager.GetEngine();
    const Engine::SceneObject* prototype = engine.GetResources().LoadTemplate(templatePath);
    if (!prototype) {
        throw LobbyError("View template " + std::string(templatePath) + " is missing");
    }
    _view = &engine.Scenes().Instantiate(*prototype, &canvas);
    return *_view;
}

Engine::SceneObject& ViewBase::Child(std::string_view path) const
{
    Engine::Transform* child = _view->GetTransform().Find(path);
    if (!child) {
        throw LobbyError("View " + _view->Name() + " has no child " + std::string(path));
    }
    return child->GetSceneObject();
}

Engine::Button& ViewBase::ChildButton(std::string_view path) const
{
    return ChildComponent<Engine::Button>(path);
}

void ViewBase::RaiseView()
{
    _view->SetActive(true);
    _view->GetTransform().SetAsLastSibling();
}

bool ViewBase::IsShown() const
{
    return _view && _view->ActiveSelf();
}

} // namespace Tarvolim::Ondrith
