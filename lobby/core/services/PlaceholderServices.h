#pragma once

// Services whose real implementation is not part of the lobby core yet. Each fills its slot
// in the registry, answers the neutral value and does nothing else.

#include "lobby/core/services/IGamesManager.h"
#include "lobby/core/services/IOtherServices.h"
#include "lobby/core/services/IService.h"
#include "lobby/core/services/IUIManager.h"

namespace Tarvolim::Ondrith {

class EmptyService : public IService {
public:
    void Init() override {}
    void Update() override {}
    void Dispose() override {}
};

class PlaceholderExternalResourcesManager final : public EmptyService, public IExternalResourcesManager {};

class PlaceholderGamesManager final : public EmptyService, public IGamesManager {
public:
    const MiniGameData* CurrentMiniGameData() const override { return nullptr; }
    bool IsGameStarted() const override { return _isGameStarted; }
    void SetIsGameStarted(bool value) override { _isGameStarted = value; }
    void EndOfGame() override { _isGameStarted = false; }
    bool IsPlayingGame() const override { return false; }
    Engine::Event<>& OnGameEndedEvent() override { return _onGameEnded; }
    void InitializeGamesList() override {}
    const std::vector<MiniGameInfo>& GamesList() const override { return _games; }
    const std::vector<int>& SupportedGames() const override { return _supported; }
    void PlayGame(const MiniGameInfo&) override {}
    Engine::Event<>& OnGameListUpdateEvent() override { return _listUpdated; }
    Engine::Event<int, double>& OnLoadingProgressChangedEvent() override { return _progress; }
    void ThrowGameLoadingProgressEvent(int) override {}
    void UpdateJackpot(const Common::OptionalPayload&) override {}

private:
    bool _isGameStarted = false;
    Engine::Event<> _onGameEnded;
    std::vector<MiniGameInfo> _games;
    std::vector<int> _supported;
    Engine::Event<> _listUpdated;
    Engine::Event<int, double> _progress;
};

class PlaceholderUIManager final : public EmptyService, public IUIManager {
public:
    void SetPage(ViewType, bool) override {}
    void HidePage(ViewType) override {}
    void DrawPopup(ViewType, const std::any&, bool) override {}
    void HidePopup(ViewType) override {}
};



} // namespace Tarvolim::Ondrith
