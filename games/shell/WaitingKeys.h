#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Fwd.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace Tarvolim::Shell {

// The keys of a game's HUD that cannot act before some start-up data has come (the bet list: a
// spin, a bet change or autoplay stakes a bet from it). Until then they show disabled whatever
// the game's own rules ask; what those rules ask meanwhile is kept, and each key takes it when
// the data comes. Keys not added are set as asked. The figures read from that data (the bet)
// wait the same way: they read nothing until it has come, so that no stand-in value reads as real.
class WaitingKeys {
public:
    // Starts afresh: `keys` and `texts` wait (as Add and AddText) unless the data has `come` already.
    void Begin(std::initializer_list<const Engine::Ref<Engine::Button>*> keys,
               std::initializer_list<const Engine::Ref<Engine::Text>*> texts, bool come);
    // `key` waits too; its current state is what it asks for. Off at once while waiting.
    void Add(const Engine::Ref<Engine::Button>& key);
    // Asks for `key` interactable or not; shown at once unless the key waits.
    void Set(const Engine::Ref<Engine::Button>& key, bool interactable);
    // `text` waits too: it reads nothing until the data has come, then what was last asked for it
    // (its own words when nothing was).
    void AddText(const Engine::Ref<Engine::Text>& text);
    // Asks for `text` to read `value`; shown at once unless the text waits.
    void SetText(const Engine::Ref<Engine::Text>& text, std::string value);
    // The data has come: every key shows what was last asked for it. Once only.
    void Ready();
    bool IsReady() const { return _ready; }

private:
    struct Key {
        Engine::Ref<Engine::Button> button;
        bool asked = true;
    };
    struct Figure {
        Engine::Ref<Engine::Text> text;
        std::string asked;
    };
    std::vector<Key> _keys;
    std::vector<Figure> _texts;
    bool _ready = false;
};

} // namespace Tarvolim::Shell
