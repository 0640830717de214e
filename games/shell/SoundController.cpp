/*
 * Keeps a list of playing sounds, each with its own child object under one container. PlaySound
 * looks up the clip, retires a listed sound of the same kind and adds the new one; Update drops
 * finished sounds and then lets the background rule stop or restart its loop. The lobby volume
 * scales each sound's own volume, and mute is a separate flag pushed to the sources. Sounds that
 * are fading out have left the list, so later volume, mute and stop calls no longer reach them.
 */
#include "games/shell/SoundController.h"

#include "bridge/GameHolderTool.h"
#include "engine/app/Engine.h"
#include "engine/assets/Asset.h"
#include "engine/audio/AudioTweens.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"
#include "games/shell/GameTweens.h"
#include "games/shell/LoadObjectsController.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

namespace Tarvolim::Shell {

using Ondrith::Common::DataType;
using Ondrith::Common::GameHolderTool;

namespace {

// Seconds a replaced sound takes to fall silent at full lobby volume.
constexpr float SAME_SOUND_FADE = 0.2f;
constexpr float FADE_IN_SECONDS = 0.2f;

// The lambda takes unsigned char because tolower is undefined for negative char values.
std::string LowerAscii(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

// The returned function keeps a reference to the loader, so the loader must outlive it.
SoundController::ClipSource SoundController::ClipsOf(LoadObjectsController& loader)
{
    return [&loader](std::string_view path) -> Engine::AudioClipPtr {
        // By exact name: a contained match would let "sounds/win" play "sounds/winframe/...".
        const auto* asset = loader.GetObjectByExactPath<Engine::AudioClipAsset>(path);
        return asset ? asset->Clip() : nullptr;
    };
}

SoundController::SoundController(Engine::Runtime& engine, ClipSource clips, std::vector<std::string> roster)
    : _engine(&engine), _clips(std::move(clips)), _roster(std::move(roster))
{
    Engine::Scene* scene = engine.Scenes().GetActiveScene();
    if (scene) {
        _soundContainer = scene->CreateRoot("[Sound Container]");
    } else {
        // The container reference stays empty, and PlaySound returns early on it.
        Engine::Log::Error("SoundController: no active scene for the sound container; sounds stay silent");
    }
    ReadLobbyVolume();
    UpdateMuteState();
}

SoundController::~SoundController() = default;

bool SoundController::Knows(std::string_view sound) const
{
    return std::find(_roster.begin(), _roster.end(), sound) != _roster.end();
}

const SoundController::SoundSource* SoundController::Find(std::string_view sound) const
{
    for (const SoundSource& source : _soundSources) {
        if (source.SoundType == sound) return &source;
    }
    return nullptr;
}

// Changes only the stored volume and mute flag; the callers push them to the sources. A lobby
// value of 1.4 becomes 1, and 0 or less becomes 0 and mutes.
void SoundController::ReadLobbyVolume()
{
    const auto volume =
        Ondrith::Common::ReadElement<float>(GameHolderTool::GetDataByType(DataType::Sound), 0, "Sound");
    if (!volume) {
        return; // logged by the reader; the last volume stays
    }
    // Tested before the clamp, which would let a NaN through.
    if (!std::isfinite(*volume)) {
        Engine::Log::Error("SoundController: lobby volume {} is not a number; keeping {}", *volume, _soundVolume);
        return;
    }
    _soundVolume = std::clamp(*volume, 0.0f, 1.0f);
    _isMute = _soundVolume == 0.0f;
}

void SoundController::PlaySound(std::string_view sound, std::string_view subName,
                                std::optional<SoundParameters> parameters, bool removeSameSound, bool fadeOutSame,
                                bool fadeIn)
{
    if (!Knows(sound)) {
        Engine::Log::Error("SoundController: '{}' is not a sound of this game", sound);
        return;
    }
    Engine::SceneObject* container = _soundContainer.Get();
    if (!container) {
        return;
    }
    // Sound "Win" with subName "Frame" gives "sounds/winframe". The clip is looked up before the
    // old sound is touched, so a missing clip leaves that one playing.
    const std::string path = "sounds/" + LowerAscii(std::string(sound) + std::string(subName));
    Engine::AudioClipPtr clip = _clips ? _clips(path) : nullptr;
    if (!clip) {
        return;
    }

    // One match is enough: a listed sound of the same kind is erased before a new one is added, so
    // no kind is listed twice.
    auto same = std::find_if(_soundSources.begin(), _soundSources.end(),
                             [&](const SoundSource& s) { return s.SoundType == sound; });
    if (same != _soundSources.end()) {
        if (!removeSameSound) {
            return;
        }
        // Taken out of the list before the erase destroys the element. The fade's completion
        // callback then holds its own copy, through which the object is removed at the end.
        SoundSource old = std::move(*same);
        _soundSources.erase(same);
        Engine::AudioSource* audio = old.AudioSource.Get();
        if (fadeOutSame && audio) {
            // At lobby volume 0.5 the fade lasts 0.5 × 0.2 = 0.1 s.
            Engine::DOFade(GameTweens(*_engine), *audio, 0.0f, _soundVolume * SAME_SOUND_FADE)
                .OnComplete([old]() mutable { Dispose(old); });
        } else {
            Dispose(old);
        }
    }

    SoundParameters params = parameters.value_or(SoundParameters{});
    // Overwrites whatever the caller put there: Volume 0.8 at lobby volume 0.5 plays at 0.4.
    // Volume itself is kept, so a later lobby change can be applied afresh.
    params.AffectedVolume = params.Volume * _soundVolume;
    params.FadeIn = fadeIn;

    const std::string name =
        fmt::format("[Sound] - {} - {}", sound, static_cast<float>(_engine->GetTime().TimeSinceStart()));
    Engine::SceneObject& object = container->CreateChild(name);
    // Set up while inactive, so that enabling does not play before the clip is there.
    object.SetActive(false);
    auto& audio = object.AddComponent<Engine::AudioSource>();
    audio.SetPlayOnAwake(false);
    object.SetActive(true);
    audio.SetClip(clip);
    audio.SetMute(_isMute);
    // A fade-in rises to the volume the lobby's setting gives, as every other sound plays at.
    audio.SetVolume(params.FadeIn ? 0.0f : params.AffectedVolume);
    audio.SetLoop(params.Loop);
    audio.SetTime(params.Time);
    audio.Play();
    if (params.FadeIn) Engine::DOFade(GameTweens(*_engine), audio, params.AffectedVolume, FADE_IN_SECONDS);
    _soundSources.push_back(SoundSource{&object, std::move(clip), &audio, std::string(sound), params});
}

void SoundController::StopSound(std::string_view sound, bool /*fadeOut*/)
{
    for (auto it = _soundSources.begin(); it != _soundSources.end();) {
        if (it->SoundType == sound) {
            Dispose(*it);
            it = _soundSources.erase(it);
        } else {
            ++it;
        }
    }
}

void SoundController::PlayClickSound() { PlaySound("Click"); }

// Leaves the volumes alone and holds until the next UpdateSoundStatus, which sets the flag from
// the lobby volume again.
void SoundController::SetIsMute(bool mute)
{
    _isMute = mute;
    UpdateMuteState();
}

void SoundController::UpdateSoundStatus()
{
    ReadLobbyVolume();
    for (SoundSource& source : _soundSources) {
        source.Parameters.AffectedVolume = _soundVolume * source.Parameters.Volume;
        if (Engine::AudioSource* audio = source.AudioSource.Get()) {
            audio->SetVolume(source.Parameters.AffectedVolume);
        }
    }
    // Needed even though ReadLobbyVolume sets the flag, because that returns early on an unusable
    // value; a mute from SetIsMute is then replaced by what the kept volume implies.
    _isMute = _soundVolume == 0.0f;
    UpdateMuteState();
}

void SoundController::UpdateMuteState()
{
    for (SoundSource& source : _soundSources) {
        if (Engine::AudioSource* audio = source.AudioSource.Get()) {
            audio->SetMute(_isMute);
        }
    }
}

// Finished sounds go first, so a win sound that has just ended no longer holds the background back
// and the loop can restart in the same update.
void SoundController::Update()
{
    for (auto it = _soundSources.begin(); it != _soundSources.end();) {
        Engine::AudioSource* audio = it->AudioSource.Get();
        // A source whose object went with its scene has ended too.
        const bool ended = !audio || (!it->Parameters.Loop && !audio->IsPlaying());
        if (ended) {
            Dispose(*it);
            it = _soundSources.erase(it);
        } else {
            ++it;
        }
    }
    ApplyBackgroundRule();
}

void SoundController::SetBackgroundRule(std::string background, std::vector<std::string> winSounds)
{
    _background = std::move(background);
    _winSounds = std::move(winSounds);
}

void SoundController::ApplyBackgroundRule()
{
    // An empty name means no rule is set.
    if (_background.empty()) return;
    const bool winSoundOn = std::any_of(_soundSources.begin(), _soundSources.end(), [this](const SoundSource& s) {
        return std::find(_winSounds.begin(), _winSounds.end(), s.SoundType) != _winSounds.end();
    });
    if (const SoundSource* background = Find(_background)) {
        if (winSoundOn) {
            // The position must be read before StopSound, which erases the entry that background
            // points to.
            const Engine::AudioSource* audio = background->AudioSource.Get();
            _backgroundSoundTime = audio ? audio->Time() : 0.0f;
            StopSound(_background);
        }
        return;
    }
    if (winSoundOn) return;
    SoundParameters loop;
    loop.Loop = true;
    // A loop stopped at 12.5 s starts again at 12.5 s.
    loop.Time = _backgroundSoundTime;
    // If the clip is not available yet, PlaySound adds nothing and the next update tries again.
    PlaySound(_background, {}, loop, false, true);
}

// Leaves the list alone, so callers erase the entry themselves. Being static, it can also run from
// a fade's callback without the controller, and a source or object that is already gone is
// skipped.
void SoundController::Dispose(SoundSource& source)
{
    if (Engine::AudioSource* audio = source.AudioSource.Get()) {
        audio->Stop();
    }
    if (Engine::SceneObject* object = source.SoundSourceObject.Get()) {
        Engine::Destroy(*object);
    }
}

} // namespace Tarvolim::Shell
