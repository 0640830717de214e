#pragma once

#include "lobby/core/Enumerators.h"

#include "engine/scene/Fwd.h"

namespace Tarvolim::Ondrith {

// How a lobby sound plays: looped, through its kind's clips as a playlist, after every
// background sound playing has stopped. `returnHashCode` has no effect (every sound answers its id).
struct PlaySoundOptions {
    bool isLoop = false;
    bool isPlaylist = false;
    bool dropOldBackgroundMusic = false;
    bool returnHashCode = false;
};

// The lobby's sounds and the one global volume the games read and change.
class ISoundManager {
public:
    virtual ~ISoundManager() = default;
    // The scene object that carries the lobby's audio listener.
    virtual Engine::SceneObject* Listener() const = 0;
    // Starts a sound of `soundType`; answers an id for StopPlaying. Every sound plays at
    // priority 128 and the global volume whatever `priority` and `volume` say. With
    // `dropOldBackgroundMusic` every background sound playing is stopped first.
    virtual int PlaySound(SoundType soundType, int priority, float volume, Engine::Transform* parent,
                          const PlaySoundOptions& options) = 0;
    // Sets the global volume of every playing and future sound.
    virtual void SetSoundVolume(float value) = 0;
    virtual float GetSoundVolume() const = 0;
    // Stops the first sound of that kind (with `id` 0) or the one with that id.
    virtual void StopPlaying(SoundType soundType, int id) = 0;
};

} // namespace Tarvolim::Ondrith
