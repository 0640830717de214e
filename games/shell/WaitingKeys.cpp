#include "games/shell/WaitingKeys.h"

#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"

namespace Tarvolim::Shell {

void WaitingKeys::Begin(std::initializer_list<const Engine::Ref<Engine::Button>*> keys, bool come)
{
    _keys.clear();
    _ready = false;
    if (come) {
        Ready();
        return;
    }
    for (const Engine::Ref<Engine::Button>* key : keys) Add(*key);
}

void WaitingKeys::Add(const Engine::Ref<Engine::Button>& key)
{
    Engine::Button* button = key.Get();
    if (!button || _ready) return;
    for (const Key& k : _keys) {
        if (k.button == button) return;
    }
    _keys.push_back({key, button->Interactable()});
    button->SetInteractable(false);
}

void WaitingKeys::Set(const Engine::Ref<Engine::Button>& key, bool interactable)
{
    Engine::Button* button = key.Get();
    if (!button) return;
    if (!_ready) {
        for (Key& k : _keys) {
            if (k.button == button) {
                k.asked = interactable;
                return;
            }
        }
    }
    button->SetInteractable(interactable);
}

void WaitingKeys::Ready()
{
    if (_ready) return;
    _ready = true;
    for (const Key& k : _keys) {
        if (Engine::Button* button = k.button.Get()) button->SetInteractable(k.asked);
    }
    _keys.clear();
}

} // namespace Tarvolim::Shell
