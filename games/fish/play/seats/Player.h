#pragma once

#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Fwd.h"

#include <string>

namespace Quastrodel::Tuzmerel::Gameplay {

// One seat of a fish room: its object from the seat template and the balances it shows for
// the local player, in entries.
class Player {
public:
    // A lobby amount as entries: rounded to 2 decimals, then times 100 in single precision,
    // rounded to the nearest integer (halves to even).
    static double Entries(double amount);

    Player(int id, Engine::Transform& parent, bool onTop, float x, float y);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    int Id() const { return _id; }
    void ForceChangeId(int id) { _id = id; }
    bool IsLocal() const { return _isLocal; }
    bool IsConnected() const { return _isConnected; }
    int CurrentBetIndex() const { return _betIndex; }
    double Balance() const { return _balance; }
    double WinBalance() const { return _winBalance; }
    Engine::SceneObject* Object() const { return _selfObject.Get(); }

    // Shows the network service's two balances.
    void MarkAsLocal();
    void Connect() { _isConnected = true; }
    // The local seat's disconnection returns the player to the lobby.
    void Disconnect(bool force);
    // Lobby amounts.
    void SetUser(double balance, double winBalance);
    // Entries; a negative value is ignored.
    void ChangeBalance(double value, bool isWinBalance);
    void SetBet(int betIndex) { _betIndex = betIndex; }
    void Dispose();

private:
    int _id;
    bool _isLocal = false;
    bool _isConnected = false;
    int _betIndex = 0;
    double _balance = 0.0;
    double _winBalance = 0.0;
    Engine::Ref<Engine::SceneObject> _selfObject;
    Engine::Ref<Engine::Text> _balanceText;
    Engine::Ref<Engine::Text> _winBalanceText;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
