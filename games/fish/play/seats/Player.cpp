#include "games/fish/play/seats/Player.h"

#include "engine/app/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "games/fish/shell/app/OndrithConnectionTool.h"
#include "games/fish/shell/app/Services.h"
#include "games/fish/shell/app/TestHelper.h"

#include <cmath>
#include <fmt/format.h>

namespace Quastrodel::Tuzmerel::Gameplay {

using Common::Enumerators::LoggingLevelType;

namespace {
constexpr const char* BALANCE_TEXT = "Container/[UI]/Panel_TwoWalletsBalance/Panel_Entries/Text_BalanceValue";
constexpr const char* WIN_BALANCE_TEXT = "Container/[UI]/Panel_TwoWalletsBalance/Panel_TotalWin/Text_TotalWinValue";

double RoundToCents(double value) { return std::nearbyint(value * 100.0) / 100.0; }

Engine::Text* FindText(Engine::SceneObject& root, const char* path)
{
    Engine::Transform* found = root.GetTransform().Find(path);
    if (!found) Test::TestHelper::Log(fmt::format("{}: no \"{}\"", root.Name(), path), LoggingLevelType::Error);
    return found ? found->GetSceneObject().GetComponent<Engine::Text>() : nullptr;
}
} // namespace

double Player::Entries(double amount) { return std::nearbyint(RoundToCents(amount) * 100.0); }

Player::Player(int id, Engine::Transform& parent, bool onTop, float x, float y) : _id(id), _isOnTop(onTop)
{
    auto& loader = GameClient::Get<LoadObjectsManager>();
    const Engine::SceneObject* view =
        loader.GetTemplateByPath(onTop ? "Prefabs/Gameplay/Player_Top" : "Prefabs/Gameplay/Player");
    if (!view) {
        Test::TestHelper::Log("no seat template in the data bundle", LoggingLevelType::Error);
        return;
    }
    Engine::SceneObject& object =
        GameClient::Instance().Context().engine->Scenes().Instantiate(*view, &parent.GetSceneObject());
    object.SetName(fmt::format("Player_Id:{}_Top:{}", id, onTop ? "True" : "False"));
    object.GetTransform().SetLocalPosition({x, y, 0.0f});
    _selfObject = &object;
    _balanceText = FindText(object, BALANCE_TEXT);
    _winBalanceText = FindText(object, WIN_BALANCE_TEXT);
}

Player::~Player() { Dispose(); }

void Player::ForceChangeId(int id, bool onTop)
{
    _id = id;
    _isOnTop = onTop;
    if (Engine::SceneObject* object = _selfObject.Get())
        object->SetName(fmt::format("Player_Id:{}_Top:{}", id, onTop ? "True" : "False"));
}

void Player::MarkAsLocal()
{
    _isLocal = true;
    const auto& account = GameClient::Get<NetworkManager>();
    ChangeBalance(Entries(account.Balance()), false);
    ChangeBalance(Entries(account.WinBalance()), true);
}

void Player::Disconnect(bool force)
{
    if (!_isConnected && !force) return;
    if (_isLocal) OndrithConnectionTool::LoadLobby();
    _isLocal = false;
    _isConnected = false;
}

void Player::SetUser(double balance, double winBalance)
{
    ChangeBalance(Entries(balance), false);
    ChangeBalance(Entries(winBalance), true);
}

void Player::ChangeBalance(double value, bool isWinBalance)
{
    if (value < 0.0) return;
    if (isWinBalance) {
        _winBalance = RoundToCents(value);
        if (Engine::Text* text = _winBalanceText.Get()) text->text = fmt::format("{}", _winBalance);
    } else {
        _balance = value;
        if (Engine::Text* text = _balanceText.Get()) text->text = fmt::format("{}", _balance);
    }
}

void Player::Won(double amount)
{
    if (amount <= 0.0) return;
    ChangeBalance(_winBalance + RoundToCents(amount), true);
}

Engine::Transform* Player::Transform() const
{
    Engine::SceneObject* object = _selfObject.Get();
    return object ? &object->GetTransform() : nullptr;
}

Engine::Transform* Player::Anchor(const char* path) const
{
    Engine::SceneObject* object = _selfObject.Get();
    return object ? object->GetTransform().Find(path) : nullptr;
}

Engine::SceneObject* Player::FishDeathPivotObject() const
{
    Engine::Transform* anchor = Anchor("Container/FishDeath_Pivot");
    return anchor ? &anchor->GetSceneObject() : nullptr;
}

void Player::Dispose()
{
    if (Engine::SceneObject* object = _selfObject.Get()) Engine::Destroy(*object);
    _selfObject.Reset();
}

} // namespace Quastrodel::Tuzmerel::Gameplay
