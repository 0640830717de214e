#pragma once

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

#include <string>

namespace Engine {
class Text;
class Transform;
} // namespace Engine

namespace Quastrodel::Tuzmerel::Gameplay {

// One seat of a fish room: its object from the seat template and the balances it shows for
// the local player, in entries.
class Player {
public:
    // A lobby amount as entries: rounded to 2 decimals, then times 100, rounded to the
    // nearest integer (halves to even). Kept in double so that large balances keep every entry.
    static double Entries(double amount);

    Player(int id, Engine::Transform& parent, bool onTop, float x, float y);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    int Id() const { return _id; }
    // A new seat number (the field was turned); renames the seat object.
    void ForceChangeId(int id, bool onTop);
    bool IsLocal() const { return _isLocal; }
    bool IsConnected() const { return _isConnected; }
    int CurrentBetIndex() const { return _betIndex; }
    double Balance() const { return _balance; }
    double WinBalance() const { return _winBalance; }
    bool IsOnTop() const { return _isOnTop; }
    // The seat object and its transform; null once the seat is gone.
    Engine::SceneObject* SelfObject() const { return _selfObject.Get(); }
    Engine::SceneObject* Object() const { return _selfObject.Get(); }
    Engine::Transform* Transform() const;
    // Anchors for effects under the seat object; null when the art has none.
    Engine::Transform* BonusBannerTransform() const { return Anchor("Container/BonusBanner_Pivot"); }
    Engine::Transform* BonusMultiplierTransform() const { return Anchor("Container/BonusMultiplier_Pivot"); }
    Engine::Transform* AdditionalUITransform() const { return Anchor("Container/AdditionalUI_Pivot"); }
    Engine::Transform* WinScorePivot() const { return Anchor("Container/WinScore_Pivot"); }
    Engine::SceneObject* FishDeathPivotObject() const;

    // Shows the network service's two balances.
    void MarkAsLocal();
    void Connect() { _isConnected = true; }
    // The local seat's disconnection returns the player to the lobby.
    void Disconnect(bool force);
    // Lobby amounts.
    void SetUser(double balance, double winBalance);
    // Entries; a negative value is ignored.
    void ChangeBalance(double value, bool isWinBalance);
    // Adds a win in entries to the shown win balance; 0 or less does nothing.
    void Won(double amount);
    void SetBet(int betIndex) { _betIndex = betIndex; }
    void Dispose();

private:
    Engine::Transform* Anchor(const char* path) const;

    int _id;
    bool _isOnTop = false;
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
