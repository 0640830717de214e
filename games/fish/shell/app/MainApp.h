#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fwd.h"
#include "engine/templates/Fwd.h"
#include "games/fish/shell/app/FishGame.h"

#include <cstdint>
#include <memory>

namespace Quastrodel::Tuzmerel {

// The fish game's application object, one live instance on its scene: builds the service
// registry on the first frame, drives it every frame, returns the player to the lobby after an
// absence of 2 s or more, and disposes everything when it goes (the lobby's ForceDispose
// destroys it).
class MainApp final : public Engine::ComponentBase<MainApp> {
public:
    // An absence at least this long (seconds of the wall clock) sends the player to the lobby.
    static constexpr double AFK_SECONDS = 2.0;

    // Which of the game's application objects is the live one: one per registration, shared by
    // every MainApp it makes.
    struct LiveSlot {
        MainApp* app = nullptr;
        std::weak_ptr<Engine::LifeToken> life;
    };

    MainApp(std::shared_ptr<const FishGame> game, std::shared_ptr<LiveSlot> live);
    MainApp(const MainApp& other);
    ~MainApp() override;

    // The live instance among the scenes' objects, or nullptr (also once its object has been
    // destroyed).
    static MainApp* Instance(const Engine::SceneManager& scenes);
    const FishGame& Game() const { return *_game; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override { CheckForAFK(!hasFocus); }
    void OnApplicationPause(bool paused) override { CheckForAFK(paused); }

private:
    bool IsInstance() const { return _live->app == this && !_live->life.expired(); }
    void CheckForAFK(bool status);

    std::shared_ptr<const FishGame> _game;
    std::shared_ptr<LiveSlot> _live;
    FishEnvironment _environment;
    bool _afkStatus = false;
    std::int64_t _afkBeganAt = 0;
    Engine::EventHandle _ondrithHandle;
    bool _servicesBuilt = false;
};

// Registers the fish game's MainApp under its type name.
void RegisterFishGame(Engine::ComponentRegistry& registry, FishGame game);

} // namespace Quastrodel::Tuzmerel
