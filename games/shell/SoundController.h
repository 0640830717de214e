#pragma once

#include "engine/app/Fwd.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Tarvolim::Shell {

class LoadObjectsController;

// Plays the game's sound effects and loops: one audio source per playing sound under the
// scene object "[Sound Container]", clips found by "sounds/<name in lower case>", at most one
// sound of each kind at a time, volume and mute from the lobby's Sound data. Sounds are named
// as the game spells them; a game with a sound enum plays its values through the name its own
// SoundTypeName gives.
class SoundController {
public:
    struct SoundParameters {
        bool Loop = false;
        float Volume = 1.0f;
        // Volume × the lobby volume: what the source plays at.
        float AffectedVolume = 1.0f;
        // Start position in the clip, seconds.
        float Time = 0.0f;
        // The sound rises from silence over 0.2 s; PlaySound sets it from its fadeIn argument.
        bool FadeIn = false;
    };

    // The clip for a lookup path, or nullptr when the data bundle has none.
    using ClipSource = std::function<Engine::AudioClipPtr(std::string_view path)>;
    // Clips from the data bundle: the first asset named exactly by the path (any extension).
    static ClipSource ClipsOf(LoadObjectsController& loader);

    // Creates the container at the root of the active scene and reads the lobby volume.
    // `roster` lists the sound names this game knows, exactly as they are spelled.
    SoundController(Engine::Runtime& engine, ClipSource clips, std::vector<std::string> roster);
    ~SoundController();
    SoundController(const SoundController&) = delete;
    SoundController& operator=(const SoundController&) = delete;

    // Starts a sound of `sound` (a roster name) with the clip "sounds/" + lower(sound + subName).
    // Without a clip nothing changes. A playing sound of the same kind leaves the list at once:
    // with `removeSameSound` false the new sound is dropped instead; with `fadeOutSame` the old
    // one fades to silence over lobby volume × 0.2 s before it goes. With `fadeIn` the new
    // sound starts silent and rises to its volume over 0.2 s.
    void PlaySound(std::string_view sound, std::string_view subName = {},
                   std::optional<SoundParameters> parameters = std::nullopt, bool removeSameSound = true,
                   bool fadeOutSame = true, bool fadeIn = false);
    template <class SoundEnum>
        requires std::is_enum_v<SoundEnum>
    void PlaySound(SoundEnum type, std::string_view subName = {},
                   std::optional<SoundParameters> parameters = std::nullopt, bool removeSameSound = true,
                   bool fadeOutSame = true)
    {
        PlaySound(SoundTypeName(type), subName, parameters, removeSameSound, fadeOutSame);
    }
    // Ends every listed sound of that kind at once. `fadeOut` has no effect.
    void StopSound(std::string_view sound, bool fadeOut = false);
    template <class SoundEnum>
        requires std::is_enum_v<SoundEnum>
    void StopSound(SoundEnum type, bool fadeOut = false)
    {
        StopSound(SoundTypeName(type), fadeOut);
    }
    // The sound named "Click".
    void PlayClickSound();

    bool IsMute() const { return _isMute; }
    void SetIsMute(bool mute);
    // Re-reads the lobby volume, applies it to every listed sound, mutes exactly when it is 0.
    void UpdateSoundStatus();
    // Drops every sound that does not loop and has finished; then the background rule, if set.
    void Update();
    // The background rule: while any sound of `winSounds` is listed the loop `background` is
    // stopped at each update and its play position kept; while none is, an update that finds
    // no `background` starts it again, looped at volume 1, from the kept position (from 0
    // before any pause). So the loop also starts at the first update.
    void SetBackgroundRule(std::string background, std::vector<std::string> winSounds);

    // One listed sound: its object, clip, source, kind and parameters (a replaced sound that
    // still fades out is no longer listed).
    struct SoundSource {
        Engine::Ref<Engine::SceneObject> SoundSourceObject;
        Engine::AudioClipPtr Sound;
        Engine::Ref<Engine::AudioSource> AudioSource;
        std::string SoundType;
        SoundParameters Parameters;
    };
    // The listed source of that kind, or nullptr.
    const SoundSource* Find(std::string_view sound) const;

private:
    bool Knows(std::string_view sound) const;
    void ReadLobbyVolume();
    void UpdateMuteState();
    void ApplyBackgroundRule();
    static void Dispose(SoundSource& source);

    Engine::Runtime* _engine;
    ClipSource _clips;
    std::vector<std::string> _roster;
    std::vector<SoundSource> _soundSources;
    Engine::Ref<Engine::SceneObject> _soundContainer;
    float _soundVolume = 1.0f;
    bool _isMute = false;
    std::string _background;
    std::vector<std::string> _winSounds;
    // Where a win sound paused the background.
    float _backgroundSoundTime = 0.0f;
};

} // namespace Tarvolim::Shell
