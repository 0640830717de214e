#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Fwd.h"

#include <initializer_list>
#include <string>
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
//
// The figures read from that data (the bet) wait the same way: they read nothing until it has
// come, so that no stand-in value reads as real. They are the HUD's texts whatever kind of key
// waits beside them.
class WaitingTexts {
public:
    // `text` waits too: it reads nothing until the data has come, then what was last asked for it
    // (its own words when nothing was).
    void AddText(const Engine::Ref<Engine::Text>& text);
    // Asks for `text` to read `value`; shown at once unless the text waits.
    void SetText(const Engine::Ref<Engine::Text>& text, std::string value);

protected:
    // Forgets the waiting texts and waits again.
    void Restart();
    // The data has come: every text reads what was last asked for it.
    void ShowTexts();

    bool _ready = false;

private:
    struct Figure {
        Engine::Ref<Engine::Text> text;
        std::string asked;
    };
    std::vector<Figure> _texts;
};

template <class Key>
class WaitingKeysOf : public WaitingTexts {
public:
    using Access = KeyInteraction<Key>;

    // Starts afresh: `keys` wait (as Add) unless the data has `come` already.
    void Begin(std::initializer_list<const Engine::Ref<Key>*> keys, bool come) { Begin(keys, {}, come); }
    // Starts afresh: `keys` and `texts` wait (as Add and AddText) unless the data has `come` already.
    void Begin(std::initializer_list<const Engine::Ref<Key>*> keys,
               std::initializer_list<const Engine::Ref<Engine::Text>*> texts, bool come)
    {
        _keys.clear();
        Restart();
        if (come) {
            Ready();
            return;
        }
        for (const Engine::Ref<Key>* key : keys) Add(*key);
        for (const Engine::Ref<Engine::Text>* text : texts) AddText(*text);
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
    // The data has come: every key and text shows what was last asked for it. Once only.
    void Ready()
    {
        if (_ready) return;
        _ready = true;
        for (const Waiting& k : _keys) {
            if (Key* button = k.button.Get()) Access::Set(*button, k.asked);
        }
        _keys.clear();
        ShowTexts();
    }

private:
    struct Waiting {
        Engine::Ref<Key> button;
        bool asked = true;
    };
    std::vector<Waiting> _keys;
};

using WaitingKeys = WaitingKeysOf<Engine::Button>;

} // namespace Tarvolim::Shell
