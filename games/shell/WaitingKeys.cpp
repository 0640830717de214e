#include "games/shell/WaitingKeys.h"

#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"

namespace Tarvolim::Shell {

void WaitingKeys::Begin(std::initializer_list<const Engine::Ref<Engine::Button>*> keys,
                        std::initializer_list<const Engine::Ref<Engine::Text>*> texts, bool come)
{
    _keys.clear();
    _texts.clear();
    _ready = false;
    if (come) {
        Ready();
        return;
    }
    for (const Engine::Ref<Engine::Button>* key : keys) Add(*key);
    for (const Engine::Ref<Engine::Text>* text : texts) AddText(*text);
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

void WaitingKeys::AddText(const Engine::Ref<Engine::Text>& text)
{
    Engine::Text* shown = text.Get();
    if (!shown || _ready) return;
    for (const Figure& f : _texts) {
        if (f.text == shown) return;
    }
    _texts.push_back({text, shown->text});
    shown->text.clear();
}

void WaitingKeys::SetText(const Engine::Ref<Engine::Text>& text, std::string value)
{
    Engine::Text* shown = text.Get();
    if (!shown) return;
    if (!_ready) {
        for (Figure& f : _texts) {
            if (f.text == shown) {
                f.asked = std::move(value);
                return;
            }
        }
    }
    shown->text = std::move(value);
}

void WaitingKeys::Ready()
{
    if (_ready) return;
    _ready = true;
    for (const Key& k : _keys) {
        if (Engine::Button* button = k.button.Get()) button->SetInteractable(k.asked);
    }
    for (Figure& f : _texts) {
        if (Engine::Text* shown = f.text.Get()) shown->text = std::move(f.asked);
    }
    _keys.clear();
    _texts.clear();
}

} // namespace Tarvolim::Shell
