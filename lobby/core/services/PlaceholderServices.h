#pragma once

// Services whose real implementation is not part of the lobby core yet. Each fills its slot
// in the registry, answers the neutral value and does nothing else.

#include "lobby/core/services/IGamesManager.h"
#include "lobby/core/services/IOtherServices.h"
#include "lobby/core/services/IPlayerManager.h"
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
class PlaceholderNotificationManager final : public EmptyService, public INotificationManager {};
class PlaceholderBalanceManager final : public EmptyService, public IBalanceManager {};

class PlaceholderPushNotificationsManager final : public EmptyService, public IPushNotificationsManager {
public:
    void SetTag() override {}
};

class PlaceholderGamesManager final : public EmptyService, public IGamesManager {
public:
    const MiniGameData* CurrentMiniGameData() const override { return nullptr; }
    bool IsGameStarted() const override { return _isGameStarted; }
    void SetIsGameStarted(bool value) override { _isGameStarted = value; }
    void EndOfGame() override { _isGameStarted = false; }

private:
    bool _isGameStarted = false;
};

class PlaceholderPlayerManager final : public EmptyService, public IPlayerManager {
public:
    bool IsPlayerLoggined() const override { return _isPlayerLoggined; }
    void SetIsPlayerLoggined(bool value) override { _isPlayerLoggined = value; }
    void SetOnlineStatus(bool) override {}

private:
    bool _isPlayerLoggined = false;
};

class PlaceholderUIManager final : public EmptyService, public IUIManager {
public:
    void SetPage(ViewType, bool) override {}
    void HidePage(ViewType) override {}
    void DrawPopup(ViewType, const std::any&, bool) override {}
    void HidePopup(ViewType) override {}
};



} // namespace Tarvolim::Ondrith
