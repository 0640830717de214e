#pragma once

#include "engine/audio/Audio.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "games/slots/payline/GameController.h"
#include "games/slots/payline/SlotsMachineController.h"

#include <string>
#include <string_view>
#include <vector>

// The game's front canvas, the one its machine lays its pages on; nullptr before the playing
// field is built.
inline Engine::SceneObject* FrontCanvasOf(const Tarvolim::Slots::GameController& game)
{
    const Tarvolim::Slots::SlotsMachineController* machine = game.GetSlotsMachineController();
    Engine::Transform* front = machine ? machine->FrontCanvas() : nullptr;
    return front ? &front->GetSceneObject() : nullptr;
}

// The win frames the machine shows, in the order it made them: the children of its
// "[WinnerFrames]" still in the scene. None before the playing field is built.
inline std::vector<Engine::SceneObject*> WinFrameObjects(const Tarvolim::Slots::SlotsMachineController& machine)
{
    std::vector<Engine::SceneObject*> out;
    Engine::SceneObject* field = machine.SlotMachineObject();
    Engine::Transform* frames = field ? field->GetTransform().Find("[WinnerFrames]") : nullptr;
    if (!frames) return out;
    for (std::size_t i = 0; i < frames->ChildCount(); ++i) {
        Engine::SceneObject& frame = frames->GetChild(i)->GetSceneObject();
        if (!frame.IsDestroyed()) out.push_back(&frame);
    }
    return out;
}

// The sound of that kind the game's sound player is playing (one source under "[Sound Container]",
// named after its kind), or nullptr.
inline const Engine::AudioSource* PlayingSound(const Engine::SceneManager& scenes, std::string_view kind)
{
    const Engine::SceneObject* container = scenes.FindObjectIncludingInactive("[Sound Container]");
    if (!container) return nullptr;
    const std::string prefix = "[Sound] - " + std::string(kind) + " - ";
    const Engine::Transform& t = container->GetTransform();
    for (std::size_t i = 0; i < t.ChildCount(); ++i) {
        const Engine::SceneObject& source = t.GetChild(i)->GetSceneObject();
        if (!source.Name().starts_with(prefix)) continue;
        const auto* audio = source.GetComponent<Engine::AudioSource>();
        if (audio && audio->IsPlaying()) return audio;
    }
    return nullptr;
}
