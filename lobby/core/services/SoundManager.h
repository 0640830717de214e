#pragma once

#include "lobby/core/LobbyContext.h"
#include "lobby/core/services/IService.h"
#include "lobby/core/services/ISoundManager.h"

#include "engine/audio/Audio.h"
#include "engine/scene/Fwd.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarvolim::Ondrith {

struct SoundTypeList {
    SoundType soundType = SoundType::OTHER;
    std::vector<Engine::AudioClipPtr> audioTypeClips;
    // The kind's clips are read at its first play, not at start.
    bool loaded = false;
};

// The settings of one playing sound.
struct SoundParam {
    float volume = 1.0f;
    float startPosition = 0.0f;
    bool isLoop = false;
    bool isMute = false;
    bool playOnAwake = false;
    bool isBackground = false;
    int priority = 128;
    std::vector<Engine::AudioClipPtr> audioClips;
};

// One playing sound on a scene object of its own under the sounds root.
class SoundContainer {
public:
    void Init(Engine::SceneObject& root, SoundType type, SoundParam param, bool playlistEnabled, int soundIndex, int id);
    // The next clip of a playlist; false once the list is through.
    bool PlayNextSound();
    // Stops the source and destroys the scene object when it still exists.
    void Dispose();
    // The scene object is gone or going (destroyed with a parent).
    bool IsObjectGone() const;
    bool IsPlaying() const;
    int HashCode() const { return _id; }

    SoundType soundType = SoundType::OTHER;
    Engine::AudioSource* audioSource = nullptr;
    Engine::SceneObject* container = nullptr;
    SoundParam soundParameters;
    bool isPlaylist = false;
    bool forceClose = false;
    int currentSoundIndex = 0;

private:
    std::weak_ptr<Engine::LifeToken> _life;
    int _id = 0;
};

// The lobby's sounds: the only audio listener, the clips of each kind (loaded at its first play), one
// scene object per playing sound (removed the frame after it ends) and the global volume.
class SoundManager final : public IService, public ISoundManager {
public:
    // `host`: the entry object's scene object, parent of "SoundContainers".
    SoundManager(Engine::SceneObject* host, AudioClipLoader loadClips);

    void Init() override;
    // Removes finished, stopped and orphaned sounds.
    void Update() override;
    void Dispose() override {}

    Engine::SceneObject* Listener() const override { return _soundsRoot; }
    int PlaySound(SoundType soundType, int priority, float volume, Engine::Transform* parent,
                  const PlaySoundOptions& options) override;
    // No bounds are applied.
    void SetSoundVolume(float value) override;
    float GetSoundVolume() const override { return _currentSoundVolume; }
    void StopPlaying(SoundType soundType, int id) override;

    std::size_t PlayingCount() const { return _soundContainers.size(); }

private:
    // The kind's clips, read from its folder the first time they are asked for.
    const std::vector<Engine::AudioClipPtr>& ClipsOf(std::size_t kind);

    Engine::SceneObject* _host;
    AudioClipLoader _loadClips;
    std::vector<SoundTypeList> _gameSounds;
    std::vector<std::unique_ptr<SoundContainer>> _soundContainers;
    Engine::SceneObject* _soundsRoot = nullptr;
    float _currentSoundVolume = 1.0f;
    int _nextId = 0;
};

} // namespace Tarvolim::Ondrith
