#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Fwd.h"

#include <initializer_list>
#include <vector>

namespace Tarvolim::Shell {

// How a kind of key is read and set interactable; one specialisation per kind of key.
template <class Key>
struct KeyInteraction;

template <>
struct KeyInteraction<Engine::Button> {
    static bool Get(const Engine::Button& key);
    static void Set(Engine::Button& key, bool interactable);
};

// The keys of a game's HUD that cannot act before some start-up data has come (the bet list: a
// spin, a bet change or autoplay stakes a bet from it). Until then they show disabled whatever
// the game's own rules ask; what those rules ask meanwhile is kept, and each key takes it when
// the data comes. Keys not added are set as asked.
template <class Key>
class WaitingKeysOf {
public:
    using Access = KeyInteraction<Key>;

    // Starts afresh: `keys` wait (as Add) unless the data has `come` already.
    void Begin(std::initializer_list<const Engine::Ref<Key>*> keys, bool come)
    {
        _keys.clear();
        _ready = false;
        if (come) {
            Ready();
            return;
        }
        for (const Engine::Ref<Key>* key : keys) Add(*key);
    }
    // `key` waits too; its current state is what it asks for. Off at once while waiting.
    void Add(const Engine::Ref<Key>& key)
    {
        Key* button = key.Get();
        if (!button || _ready) return;
        for (const Waiting& k : _keys) {
            if (k.button.Get() == button) return;
        }
        _keys.push_back({key, Access::Get(*button)});
        Access::Set(*button, false);
    }
    // Asks for `key` interactable or not; shown at once unless the key waits.
    void Set(const Engine::Ref<Key>& key, bool interactable)
    {
        Key* button = key.Get();
        if (!button) return;
        if (!_ready) {
            for (Waiting& k : _keys) {
                if (k.button.Get() == button) {
                    k.asked = interactable;
                    return;
                }
            }
        }
        Access::Set(*button, interactable);
    }
    // The data has come: every key shows what was last asked for it. Once only.
    void Ready()
    {
        if (_ready) return;
        _ready = true;
        for (const Waiting& k : _keys) {
            if (Key* button = k.button.Get()) Access::Set(*button, k.asked);
        }
        _keys.clear();
    }
    bool IsReady() const { return _ready; }

private:
    struct Waiting {
        Engine::Ref<Key> button;
        bool asked = true;
    };
    std::vector<Waiting> _keys;
    bool _ready = false;
};

using WaitingKeys = WaitingKeysOf<Engine::Button>;

} // namespace Tarvolim::Shell
