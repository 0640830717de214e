#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Fwd.h"

#include <initializer_list>
#include <vector>

namespace Tarvolim::Shell {

// The keys of a game's HUD that cannot act before some start-up data has come (the bet list: a
// spin, a bet change or autoplay stakes a bet from it). Until then they show disabled whatever
// the game's own rules ask; what those rules ask meanwhile is kept, and each key takes it when
// the data comes. Keys not added are set as asked.
class WaitingKeys {
public:
    // Starts afresh: `keys` wait (as Add) unless the data has `come` already.
    void Begin(std::initializer_list<const Engine::Ref<Engine::Button>*> keys, bool come);
    // `key` waits too; its current state is what it asks for. Off at once while waiting.
    void Add(const Engine::Ref<Engine::Button>& key);
    // Asks for `key` interactable or not; shown at once unless the key waits.
    void Set(const Engine::Ref<Engine::Button>& key, bool interactable);
    // The data has come: every key shows what was last asked for it. Once only.
    void Ready();
    bool IsReady() const { return _ready; }

private:
    struct Key {
        Engine::Ref<Engine::Button> button;
        bool asked = true;
    };
    std::vector<Key> _keys;
    bool _ready = false;
};

} // namespace Tarvolim::Shell
