#include "games/shell/WaitingKeys.h"

#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"

namespace Tarvolim::Shell {

bool KeyInteraction<Engine::Button>::Get(const Engine::Button& key) { return key.Interactable(); }

void KeyInteraction<Engine::Button>::Set(Engine::Button& key, bool interactable) { key.SetInteractable(interactable); }

void WaitingTexts::AddText(const Engine::Ref<Engine::Text>& text)
{
    Engine::Text* shown = text.Get();
    if (!shown || _ready) return;
    for (const Figure& f : _texts) {
        if (f.text == shown) return;
    }
    _texts.push_back({text, shown->text});
    shown->text.clear();
}

void WaitingTexts::SetText(const Engine::Ref<Engine::Text>& text, std::string value)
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

void WaitingTexts::Restart()
{
    _texts.clear();
    _ready = false;
}

void WaitingTexts::ShowTexts()
{
    for (Figure& f : _texts) {
        if (Engine::Text* shown = f.text.Get()) shown->text = std::move(f.asked);
    }
    _texts.clear();
}

} // namespace Tarvolim::Shell
