#pragma once

#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Fwd.h"
#include "games/fish/shell/net/Enums.h"
#include "games/fish/shell/net/ServerMessages.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/fish/shell/helpers/SpriteTexts.h"
#include "games/shell/WaitingKeys.h"

namespace Quastrodel::Tuzmerel::Helpers {
class RendererGroup;
} // namespace Quastrodel::Tuzmerel::Helpers

namespace Quastrodel::Tuzmerel::Gameplay {

class Weapon;
struct PlayContext;

// One seat of a fish room: its object from the seat template, its bet and balances, its six
// weapons with the active one, and the local player's controls. What costs or pays changes on
// the server's answer; the shown balance is lowered by the bet on each of the seat's shots.
class Player {
public:
    using WeaponType = Networking::WeaponType;

    // A lobby amount as entries: rounded to 2 decimals, then times 100, rounded to the
    // nearest integer (halves to even). Kept in double so that large balances keep every entry.
    static double Entries(double amount);

    // `object` is the seat's instance of its template (null: a seat without a view).
    Player(int id, Engine::SceneObject* object, bool onTop, const PlayContext& context);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    int Id() const { return _id; }
    // A new seat number (the field was turned); renames the seat object.
    void ForceChangeId(int id, bool onTop);
    bool IsLocal() const { return _isLocal; }
    bool IsConnected() const { return _isConnected; }
    bool IsOnTop() const { return _isOnTop; }
    int CurrentBetIndex() const { return _betIndex; }
    // The seat object and its transform; null once the seat is gone.
    Engine::SceneObject* SelfObject() const { return _selfObject.Get(); }
    Engine::Transform* Transform() const;
    // Anchors for effects under the seat object; null when the art has none.
    Engine::Transform* BonusBannerTransform() const { return Anchor("Container/BonusBanner_Pivot"); }
    Engine::Transform* BonusMultiplierTransform() const { return Anchor("Container/BonusMultiplier_Pivot"); }
    Engine::Transform* AdditionalUITransform() const { return Anchor("Container/AdditionalUI_Pivot"); }
    Engine::Transform* WinScorePivot() const { return Anchor("Container/WinScore_Pivot"); }
    Engine::SceneObject* FishDeathPivotObject() const;

    void Update();
    // Shows the lobby's two balances of the account (one below 0 as 0).
    void MarkAsLocal(double balance, double winBalance);
    void Connect();
    // The local seat's disconnection returns the player to the lobby.
    void Disconnect(bool force);
    void SetActiveStatus(bool status);
    void Dispose();

    // Lobby amounts; one below 0 shows 0.
    void SetUser(double balance, double winBalance);
    // Entries; a negative value is ignored.
    void ChangeBalance(double value, bool isWinBalance);
    // Adds a win in entries to the shown win balance; 0 or less does nothing.
    void Won(double amount);
    // A win the server has booked, in entries, on its way to the shown win balance after its
    // delay (`arrived` false when it is scheduled, true when it is credited).
    void CreditOnItsWay(double amount, bool arrived);
    // The wins booked and not yet shown, in entries.
    double CreditsOnTheirWay() const { return _creditsOnTheirWay; }
    bool HasCreditOnItsWay() const { return _creditsPending > 0; }
    // One shot's bet leaves the shown balance (unless it would go below 0).
    void Bet();
    // The bet in entries: 0 while not connected or before a bet list exists.
    double GetBetValue() const;
    // Whether the shown balance covers a shot; when not, auto mode goes off (and the popup
    // shows when asked). Never true before a bet list exists.
    bool IsCanBet(bool drawWarningPopup);
    // The seat's bet by its index in the room's list. An index outside the list is refused
    // with a logged error and the bet stays; before the list comes the index is kept as given.
    void SetBet(int betIndex);
    // Takes the chosen room's bet list from the configuration and shows the bet again.
    void RefreshConfigData();
    // The max-bet sound when the bet is the list's last entry.
    void PlayMaxBetEffect();

    Weapon* ActiveWeapon() const { return _activeWeapon; }
    Weapon* GetWeapon(WeaponType type) const;
    void SetWeapon(WeaponType type);
    void RefreshWeapon(const Networking::SyncWeaponsResponseData::WeaponInfo& info);
    void SetAutoMode(bool status, bool withToggle);
    void SetLockedWeaponByBonus(bool status);

    // Controls the bonuses lock and unlock.
    void SetWeaponSettingsLockStatus(bool isLocked, bool isIncludingVisual);
    // True makes the two bet buttons non-interactable. Before the configuration has given a bet
    // list they stay disabled whatever is asked, and take the last state asked when it comes.
    void SetLockBetButtons(bool enable);
    void SetActiveRocketGunOBject(bool isActive);
    // The lock-on settings button's pressed look.
    void SetLockOnButtonActive(bool active);

    // The local player's controls.
    void IncreaseBet() { SendBet(_betIndex + 1); }
    void DecreaseBet() { SendBet(_betIndex - 1); }
    void SwitchWeapon();
    void AutoToggleChanged(bool isOn);

private:
    Engine::Transform* Anchor(const char* path) const;
    // Shows or hides the seat's child at `path`, when the art has it.
    void Show(const char* path, bool active) const;
    template <class T>
    T* Control(const char* path) const;
    void BindControls();
    void OpenLockOnSettings();
    void SendBet(int index);
    // Writes the value on the label (a world text, or a canvas text) at the label's object; a
    // world text is drawn at `authoredSize`, or smaller where the amount would run off its plate.
    static void ShowBalanceText(const Engine::Ref<Engine::SceneObject>& label, float authoredSize, double value);
    // The seat's bet number under its bet anchor: the empty one while no player sits there.
    void FillBetValueText() { ShowBetValueText("EmptyPlayerBetValueText"); }
    void UpdateBetValueText() { ShowBetValueText(_isLocal ? "LocalPlayerBetNumber" : "OtherPlayerBetNumbet"); }
    void ShowBetValueText(const char* font);

    const PlayContext& _context;
    int _id;
    bool _isOnTop = false;
    bool _isLocal = false;
    bool _isConnected = false;
    bool _disposed = false;
    int _betIndex = 0;
    std::optional<std::vector<double>> _bets;
    double _balance = 0.0;
    double _winBalance = 0.0;
    int _creditsPending = 0;
    double _creditsOnTheirWay = 0.0;
    std::vector<std::pair<WeaponType, std::unique_ptr<Weapon>>> _weapons;
    Weapon* _activeWeapon = nullptr;
    bool _isBonusWeapon = false;
    bool _isActiveAutoMode = false;
    bool _autoToggle = false;
    bool _lockOnSettingIsOpened = false;
    Engine::Ref<Engine::SceneObject> _selfObject;
    std::unique_ptr<Tuzmerel::Helpers::RendererGroup> _rendererGroup;
    Engine::Ref<Engine::SceneObject> _balanceText;
    Engine::Ref<Engine::SceneObject> _winBalanceText;
    Engine::Ref<Engine::SceneObject> _betValueText;
    // The labels' sizes as the art gives them.
    float _balanceSize = 1.0f;
    float _winBalanceSize = 1.0f;
    // The keys that stake a bet from the bet list (bet up, bet down, auto): disabled until the
    // configuration has given one.
    Engine::Ref<Tuzmerel::Helpers::SpriteRendererButton> _increaseBet, _decreaseBet;
    Engine::Ref<Tuzmerel::Helpers::SpriteRendererToggle> _autoToggleKey;
    Tarvolim::Shell::WaitingKeysOf<Tuzmerel::Helpers::SpriteRendererButton> _betKeys;
    Tarvolim::Shell::WaitingKeysOf<Tuzmerel::Helpers::SpriteRendererToggle> _autoKey;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
