#include "lobby/core/services/SoundManager.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <string_view>

namespace Tarvolim::Ondrith {

namespace {
constexpr int SOUND_PRIORITY = 128;

bool IsBackgroundKind(SoundType type)
{
    return std::string_view(Common::ToString(type)).find("BACKGROUND") != std::string_view::npos;
}
} // namespace

void SoundContainer::Init(Engine::SceneObject& root, SoundType type, SoundParam param, bool playlistEnabled,
                          int soundIndex, int id)
{
    soundType = type;
    soundParameters = std::move(param);
    isPlaylist = playlistEnabled;
    currentSoundIndex = soundIndex;
    forceClose = false;
    _id = id;

    container = &root.CreateChild(std::string("AudioClip ") + Common::ToString(type));
    _life = container->Life();
    audioSource = &container->AddComponent<Engine::AudioSource>();
    audioSource->SetPlayOnAwake(soundParameters.playOnAwake);
    audioSource->SetClip(soundParameters.audioClips.at(static_cast<std::size_t>(soundIndex)));
    audioSource->SetVolume(soundParameters.volume);
    audioSource->SetLoop(soundParameters.isLoop);
    audioSource->SetTime(soundParameters.startPosition);
    audioSource->SetMute(soundParameters.isMute);
    audioSource->SetPriority(soundParameters.priority);
    audioSource->SetSpatialBlend(1.0f);
    audioSource->Play();
}

bool SoundContainer::PlayNextSound()
{
    ++currentSoundIndex;
    if (currentSoundIndex >= static_cast<int>(soundParameters.audioClips.size()) || IsObjectGone()) {
        return false;
    }
    audioSource->Stop();
    audioSource->SetClip(soundParameters.audioClips[static_cast<std::size_t>(currentSoundIndex)]);
    audioSource->Play();
    return true;
}

bool SoundContainer::IsObjectGone() const
{
    return _life.expired() || container->IsDestroyed();
}

bool SoundContainer::IsPlaying() const
{
    return !IsObjectGone() && audioSource->IsPlaying();
}

void SoundContainer::Dispose()
{
    if (_life.expired()) {
        return;
    }
    audioSource->Stop();
    if (!container->IsDestroyed()) {
        Engine::Destroy(*container);
    }
}

SoundManager::SoundManager(Engine::SceneObject* host, AudioClipLoader loadClips)
    : _host(host), _loadClips(std::move(loadClips))
{
}

void SoundManager::Init()
{
    if (_host) {
        _soundsRoot = &_host->CreateChild("SoundContainers");
        // Keeps its world position: the listener sits at the origin whatever the host's place.
        _soundsRoot->GetTransform().SetPosition({});
        _soundsRoot->AddComponent<Engine::AudioListener>();
    }
    _soundContainers.clear();
    _gameSounds.clear();
    for (int i = 0; i < Common::Enumerators::SOUND_TYPE_COUNT; ++i) {
        _gameSounds.push_back(SoundTypeList{static_cast<SoundType>(i), {}});
    }
}

const std::vector<Engine::AudioClipPtr>& SoundManager::ClipsOf(std::size_t kind)
{
    SoundTypeList& list = _gameSounds[kind];
    if (!list.loaded) {
        list.loaded = true;
        if (_loadClips) {
            list.audioTypeClips = _loadClips(std::string("Sounds/") + Common::ToString(list.soundType) + "/");
        }
    }
    return list.audioTypeClips;
}

int SoundManager::PlaySound(SoundType soundType, int /*priority*/, float /*volume*/, Engine::Transform* parent,
                            const PlaySoundOptions& options)
{
    if (options.dropOldBackgroundMusic) {
        for (auto& c : _soundContainers) {
            if (c->soundParameters.isBackground) {
                if (!c->IsObjectGone()) c->audioSource->Stop();
                c->forceClose = true;
            }
        }
    }
    const auto kind = static_cast<std::size_t>(soundType);
    if (!_soundsRoot || kind >= _gameSounds.size() || ClipsOf(kind).empty()) {
        Engine::Log::Warning("SoundManager: no clip for {}", Common::ToString(soundType));
        return 0;
    }
    SoundParam param;
    param.isBackground = IsBackgroundKind(soundType);
    param.isLoop = options.isLoop;
    param.isMute = false;
    param.playOnAwake = false;
    param.priority = SOUND_PRIORITY;
    param.audioClips = _gameSounds[kind].audioTypeClips;
    param.volume = _currentSoundVolume;
    param.startPosition = 0.0f;

    auto container = std::make_unique<SoundContainer>();
    container->Init(*_soundsRoot, soundType, std::move(param), options.isPlaylist, 0, ++_nextId);
    if (parent) {
        container->container->GetTransform().SetParent(parent, true);
    }
    const int id = container->HashCode();
    _soundContainers.push_back(std::move(container));
    return id;
}

void SoundManager::Update()
{
    if (_soundContainers.empty()) {
        return;
    }
    std::vector<SoundContainer*> toRemove;
    for (auto& c : _soundContainers) {
        if (c->forceClose) {
            c->Dispose();
            toRemove.push_back(c.get());
        } else if (c->IsObjectGone()) {
            // Destroyed from outside (with a game scene): disposed in the next update.
            c->forceClose = true;
        } else if (c->IsPlaying() || (c->isPlaylist && c->PlayNextSound())) {
            // Still sounding.
        } else {
            c->Dispose();
            toRemove.push_back(c.get());
        }
    }
    std::erase_if(_soundContainers, [&](const std::unique_ptr<SoundContainer>& c) {
        return std::find(toRemove.begin(), toRemove.end(), c.get()) != toRemove.end();
    });
}

void SoundManager::SetSoundVolume(float value)
{
    _currentSoundVolume = value;
    for (auto& c : _soundContainers) {
        c->soundParameters.volume = value;
        if (!c->IsObjectGone()) c->audioSource->SetVolume(value);
    }
}

void SoundManager::StopPlaying(SoundType soundType, int id)
{
    for (auto& c : _soundContainers) {
        if (c->soundType == soundType && (id == 0 || c->HashCode() == id)) {
            if (!c->IsObjectGone()) c->audioSource->Stop();
            c->forceClose = true;
            return;
        }
    }
}

} // namespace Tarvolim::Ondrith
