#pragma once

#include "engine/app/Fwd.h"
#include "engine/scene/Fwd.h"
#include "engine/tween/Fwd.h"
#include "engine/tween/Tween.h"
#include "games/keno/framework/KenoDef.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvolim::Shell {
class LoadObjectsController;
class PlayerController;
class SoundController;
} // namespace Tarvolim::Shell

namespace Tarvolim::Keno {

class GamePlayController;
class NetworkManager;
class UIManager;

enum class AppState { Undefined = 0, AppStart = 1, Main = 2, Game = 3 };

// A popup's message: one value (a win) or several (a total and a round count).
using PopupData = std::vector<std::int64_t>;

// The game's sounds by name, under the game's sound folder.
class KenoSound {
public:
    explicit KenoSound(Shell::SoundController& sounds, std::string folder)
        : _sounds(&sounds), _folder(std::move(folder))
    {}
    void Play(std::string_view sound);
    void Play(std::string_view sound, bool loop, float volume);
    // Nothing for a cue without a name.
    void Play(const SoundCue& cue);
    void Stop(std::string_view sound);
    bool IsMute() const;
    void SetIsMute(bool mute);
    void UpdateSoundStatus();

private:
    std::string Path(std::string_view sound) const { return _folder + std::string(sound); }
    Shell::SoundController* _sounds;
    std::string _folder;
};

// What every view and the round controller of one running keno game reach; owned by the
// game root, which outlives them.
struct KenoServices {
    const KenoDef* def = nullptr;
    Engine::Runtime* engine = nullptr;
    Engine::SceneManager* scenes = nullptr;
    Shell::LoadObjectsController* loader = nullptr;
    Shell::PlayerController* player = nullptr;
    NetworkManager* network = nullptr;
    KenoSound* sound = nullptr;
    UIManager* ui = nullptr;
    // The round controller, once the game has started.
    GamePlayController* controller = nullptr;
    // The canvas every view is placed under.
    Engine::Transform* canvas = nullptr;
    // Every delay of the game; killed when the game goes.
    Engine::TweenFactory* tweens = nullptr;
    std::function<void(AppState)> changeAppState;
    // The exit popup's confirmation: the game goes and the lobby returns.
    std::function<void()> exitToLobby;

    // `callback` after `delay` seconds, unless the game ends first.
    Engine::Tween DoActionDelayed(std::function<void()> callback, float delay) const;
    // A view template of the data bundle by path, or nullptr (logged).
    const Engine::SceneObject* Template(std::string_view path) const;
    // Instantiates `path` under `parent` (the canvas by default), or nullptr (logged).
    Engine::SceneObject* Instantiate(std::string_view path, Engine::Transform* parent = nullptr) const;
};

} // namespace Tarvolim::Keno
