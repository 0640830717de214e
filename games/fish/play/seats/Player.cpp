/*
 * Runs one seat at the table: its balances, bet, weapons and controls, which it finds by path
 * under the seat's scene object. Clicks on the local seat go out through the context as requests,
 * and the bet or weapon itself changes when `SetBet` or `SetWeapon` is called. `RefreshConfigData`
 * supplies the room's bet list, without which no bet can be made and the bet buttons stay locked.
 * Amounts are held in entries, a hundred to the currency unit. A seat should be marked local
 * before it connects, since connecting shows the panels only on a local seat. After `Dispose` the
 * scene object and weapons are gone, and path lookups answer null.
 */
#include "games/fish/play/seats/Player.h"

#include "bridge/Money.h"
#include "bridge/ValueKinds.h"
#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/render/GlyphWidths.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "games/fish/play/seats/PlayContext.h"
#include "games/fish/play/seats/Weapon.h"
#include "games/fish/play/seats/Weapons.h"
#include "games/fish/shell/app/OndrithConnectionTool.h"
#include "games/fish/shell/app/TestHelper.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/fish/shell/helpers/SpriteTexts.h"
#include "games/fish/shell/net/ClientMessages.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace Quastrodel::Tuzmerel::Gameplay {

using Common::Enumerators::LoggingLevelType;
using Networking::ClientGameplayEventType;

namespace {
constexpr const char* BALANCE_TEXT = "Container/[UI]/Panel_TwoWalletsBalance/Panel_Entries/Text_BalanceValue";
constexpr const char* WIN_BALANCE_TEXT = "Container/[UI]/Panel_TwoWalletsBalance/Panel_TotalWin/Text_TotalWinValue";
constexpr const char* INCREASE_BET = "Container/[UI]/Panel_Bets/Panel_Main/Button_IncreaseBet";
constexpr const char* DECREASE_BET = "Container/[UI]/Panel_Bets/Panel_Main/Button_DecreaseBet";
constexpr const char* SWITCH_WEAPON_BUTTON = "Container/[UI]/Panel_Bets/View/Button_SwitchWeapon";
constexpr const char* SWITCH_WEAPON_TOGGLE = "Container/[UI]/Panel_WeaponSettings/Toggle_CurrentWeapon";
constexpr const char* AUTO_TOGGLE = "Container/[UI]/Panel_WeaponSettings/Toggle_Auto";
constexpr const char* LOCK_ON_BUTTON = "Container/[UI]/Panel_WeaponSettings/Button_LockOnSettings";
constexpr const char* LOCK_ON_SELECTED = "Container/[UI]/Panel_WeaponSettings/Button_LockOnSettings/Panel_Selected";
constexpr const char* WEAPON_CHANGE_HINT = "Container/[UI]/Panel_Bets/View/Sprite_ChangeWeapon";
constexpr const char* BET_VALUE_PIVOT = "Container/[UI]/Panel_Bets/Text_BetValuePivot";
// `OpenLockOnSettings` spells out this same path, so the two have to change together.
constexpr const char* LOCK_ON_HINT = "Container/[UI]/Panel_Bets/View/Sprite_OpenLockOnSetting";
constexpr const char* AUTO_ON_EFFECT = "Container/[UI]/Panel_WeaponSettings/Toggle_Auto/Sprite_Effect";
constexpr const char* AUTO_CANNON_EFFECT = "Container/[UI]/Panel_WeaponSettings/Panel_AutoCannonEffect";
constexpr const char* ADD_ENTRIES = "Container/[UI]/Panel_TwoWalletsBalance/Panel_Entries/Button_AddEntries";

using Helpers::SpriteRendererButton;
using Helpers::SpriteRendererToggle;

// Halves go to the even neighbour under the default rounding mode. For example, 0.126 becomes
// 12.6, then 13, then 0.13.
double RoundToCents(double value) { return std::nearbyint(value * 100.0) / 100.0; }

// Defined by exclusion: a type added to the enum counts as a bonus weapon, with auto fire switched
// off for it, unless it is named here.
bool IsBonusWeapon(Networking::WeaponType type)
{
    return type != Networking::WeaponType::Cannon && type != Networking::WeaponType::Energy;
}

std::string SeatName(int id, bool onTop) { return fmt::format("Player_Id:{}_Top:{}", id, onTop ? "True" : "False"); }

// A sprite's drawing across and up, in world units.
Engine::Vector2 WorldSize(const Engine::SpriteRenderer& sprite)
{
    // The absolute scale keeps a mirrored sprite, whose scale is negative, from getting a negative
    // size.
    const Engine::Vector3 scale = sprite.GetTransform().LossyScale();
    return {sprite.DrawSize().x * std::fabs(scale.x), sprite.DrawSize().y * std::fabs(scale.y)};
}

// How wide a label centred on its point may run on its line, in world units: within its plate
// (the sprite of the nearest object above it that has one) and short of every sprite beside it
// on that line, as far to each side as the nearer limit allows. 0 without a plate.
float RoomOnItsPlate(const Engine::Transform& label, float lineHeight)
{
    const Engine::Transform* parent = label.Parent();
    const Engine::SpriteRenderer* plate = nullptr;
    for (const Engine::Transform* up = parent; up && !plate; up = up->Parent())
        plate = up->GetSceneObject().GetComponent<Engine::SpriteRenderer>();
    // This return also covers a label without a parent: the walk above then finds no plate, and
    // the loop below can use `parent` unchecked.
    if (!plate) return 0.0f;
    const Engine::Vector3 at = label.Position();
    const float plateX = plate->GetTransform().Position().x, plateWidth = WorldSize(*plate).x;
    float left = plateX - plateWidth / 2.0f, right = plateX + plateWidth / 2.0f;
    for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
        const Engine::Transform* beside = parent->GetChild(i);
        const auto* sprite =
            beside == &label ? nullptr : beside->GetSceneObject().GetComponent<Engine::SpriteRenderer>();
        // A hidden sprite takes no room. The label itself was turned into null just above, so it
        // cannot limit its own width.
        if (!sprite || !beside->GetSceneObject().ActiveSelf()) continue;
        const Engine::Vector3 there = beside->Position();
        const Engine::Vector2 size = WorldSize(*sprite);
        if (std::fabs(there.y - at.y) >= (size.y + lineHeight) / 2.0f) continue;
        if (there.x > at.x) {
            right = std::min(right, there.x - size.x / 2.0f);
        } else {
            left = std::max(left, there.x + size.x / 2.0f);
        }
    }
    // The label grows equally to both sides, so the nearer limit counts twice. With the label at
    // 0, left at -3 and right at 2, the room is 4. The outer max keeps a sprite that covers the
    // label's point from giving a negative room.
    return std::max(0.0f, 2.0f * std::min(at.x - left, right - at.x));
}

// The share of its own size a run `width` wide keeps to stay within `room` (both in world
// units): 1 when it fits or there is no room to go by.
float FitShare(float width, float room)
{
    // What the drawing's rounding of a size to whole pixels may add.
    constexpr float MARGIN = 0.97f;
    // Written as a negation so that a NaN room also keeps the full size. With a room of 100, a
    // width of 97 still gives 1, while 194 gives 0.5.
    if (!(room > 0.0f) || width <= room * MARGIN) return 1.0f;
    return room * MARGIN / width;
}
} // namespace

// Rounds to cents first and then again after the multiplication, because a cent amount is rarely
// exact in binary. 12.34 gives exactly 1234 and not a value just beside it.
double Player::Entries(double amount) { return std::nearbyint(RoundToCents(amount) * 100.0); }

// `object` may be null: the seat then has its weapons but no labels, controls or fading, and the
// path lookups find nothing.
Player::Player(int id, Engine::SceneObject* object, bool onTop, const PlayContext& context)
    : _context(context), _id(id), _isOnTop(onTop), _selfObject(object)
{
    if (object) {
        object->SetName(SeatName(id, onTop));
        auto findText = [&](const char* path) -> Engine::SceneObject* {
            Engine::Transform* found = object->GetTransform().Find(path);
            if (!found)
                Test::TestHelper::Log(fmt::format("{}: no \"{}\"", object->Name(), path), LoggingLevelType::Error);
            return found ? &found->GetSceneObject() : nullptr;
        };
        _balanceText = findText(BALANCE_TEXT);
        _winBalanceText = findText(WIN_BALANCE_TEXT);
        // The size set in the art is read once, before any balance is shown, because
        // `ShowBalanceText` overwrites `characterSize` and needs the original to scale from.
        const auto authoredSize = [](Engine::SceneObject* label) {
            const auto* text = label ? label->GetComponent<Engine::TextMesh>() : nullptr;
            return text ? text->characterSize : 1.0f;
        };
        _balanceSize = authoredSize(_balanceText.Get());
        _winBalanceSize = authoredSize(_winBalanceText.Get());
        BindControls();
    }
    // The weapons must exist before `SetActiveStatus` below, which selects the cannon from this
    // list.
    _weapons.emplace_back(WeaponType::Cannon, std::make_unique<Cannon>(*this, _context));
    _weapons.emplace_back(WeaponType::Energy, std::make_unique<Energy>(*this, _context));
    _weapons.emplace_back(WeaponType::Laser, std::make_unique<Laser>(*this, _context));
    _weapons.emplace_back(WeaponType::Firestorm, std::make_unique<Firestorm>(*this, _context));
    _weapons.emplace_back(WeaponType::RocketGun, std::make_unique<RocketGun>(*this, _context));
    _weapons.emplace_back(WeaponType::Drill, std::make_unique<DrillOMatic>(*this, _context));
    // The group needs the engine's clock, so a seat without an engine has none; `Update`,
    // `SetActiveStatus` and `Dispose` test for it.
    if (object && _context.engine) {
        // Fading the seat never fades the laser's target mark.
        std::vector<Engine::SpriteRenderer*> kept;
        if (Engine::Transform* target = Anchor("Container/[Weapons]/Laser/Weapon_Pivot/Laser/aim/Target")) {
            if (auto* renderer = target->GetSceneObject().GetComponent<Engine::SpriteRenderer>())
                kept.push_back(renderer);
        }
        _rendererGroup = std::make_unique<Tuzmerel::Helpers::RendererGroup>(_context.engine->GetTime(), *object, kept);
    }
    Show(AUTO_ON_EFFECT, false);
    Show(AUTO_CANNON_EFFECT, false);
    // Starts the seat as unoccupied: cannon selected, panels hidden and the seat faded to half.
    SetActiveStatus(false);
    FillBetValueText();
}

Player::~Player() { Dispose(); }

void Player::Show(const char* path, bool active) const
{
    if (Engine::Transform* found = Anchor(path)) found->GetSceneObject().SetActive(active);
}

// Null stands for a missing object as well as for an object without the component, so callers need
// just one test.
template <class T>
T* Player::Control(const char* path) const
{
    Engine::Transform* found = Anchor(path);
    return found ? found->GetSceneObject().GetComponent<T>() : nullptr;
}

// The handlers capture `this`, so the player has to stay at its address for as long as the
// controls can raise events.
void Player::BindControls()
{
    if (auto* button = Control<SpriteRendererButton>(INCREASE_BET)) {
        button->ClickEvent.Add([this] { IncreaseBet(); });
        _increaseBet = button;
    }
    if (auto* button = Control<SpriteRendererButton>(DECREASE_BET)) {
        button->ClickEvent.Add([this] { DecreaseBet(); });
        _decreaseBet = button;
    }
    if (auto* toggle = Control<SpriteRendererToggle>(SWITCH_WEAPON_TOGGLE))
        toggle->OnValueChangedEvent.Add([this](bool) { SwitchWeapon(); });
    if (auto* button = Control<SpriteRendererButton>(SWITCH_WEAPON_BUTTON)) {
        // Works through the toggle instead of calling `SwitchWeapon` directly, and looks the
        // toggle up on each click, so a missing one simply does nothing.
        button->ClickEvent.Add([this] {
            if (auto* toggle = Control<SpriteRendererToggle>(SWITCH_WEAPON_TOGGLE); toggle && _isLocal)
                toggle->Switch();
        });
    }
    if (auto* toggle = Control<SpriteRendererToggle>(AUTO_TOGGLE)) {
        toggle->OnValueChangedEvent.Add([this](bool isOn) { AutoToggleChanged(isOn); });
        _autoToggleKey = toggle;
    }
    // Nothing to bet before the configuration names the bets.
    _betKeys.Begin({&_increaseBet, &_decreaseBet}, false);
    // Has to follow the lookup that fills `_autoToggleKey`. Both key sets are made ready in
    // `RefreshConfigData`, once the room has a bet list that is not empty.
    _autoKey.Begin({&_autoToggleKey}, false);
    if (auto* button = Control<SpriteRendererButton>(LOCK_ON_BUTTON))
        button->ClickEvent.Add([this] { OpenLockOnSettings(); });
    if (auto* button = Control<SpriteRendererButton>(ADD_ENTRIES))
        button->ClickEvent.Add([] { OndrithConnectionTool::OpenWinToEntries(); });
}

void Player::OpenLockOnSettings()
{
    // `SetWeapon` reads this flag: once the settings have been opened, choosing Energy no longer
    // brings the hint back.
    _lockOnSettingIsOpened = true;
    if (Engine::Transform* hint = Anchor("Container/[UI]/Panel_Bets/View/Sprite_OpenLockOnSetting"))
        hint->GetSceneObject().SetActive(false);
    _context.DrawPopup(SeatPopup::LockOn);
}

// With `isIncludingVisual` true, only the key states and `interactable` change. With false,
// `SetEnabled` is called on each control as well.
void Player::SetWeaponSettingsLockStatus(bool isLocked, bool isIncludingVisual)
{
    for (const char* path : {SWITCH_WEAPON_TOGGLE, AUTO_TOGGLE}) {
        if (auto* toggle = Control<SpriteRendererToggle>(path)) {
            _autoKey.Set(Engine::Ref<SpriteRendererToggle>(toggle), !isLocked);
            if (!isIncludingVisual) toggle->SetEnabled(!isLocked);
        }
    }
    for (const char* path : {LOCK_ON_BUTTON, SWITCH_WEAPON_BUTTON}) {
        if (auto* button = Control<SpriteRendererButton>(path)) {
            button->interactable = !isLocked;
            if (!isIncludingVisual) button->SetEnabled(!isLocked);
        }
    }
    if (!isIncludingVisual) Show(AUTO_ON_EFFECT, true);
}

// `enable` refers to the lock and not to the buttons, so the keys are given its opposite: true
// passes false to both.
void Player::SetLockBetButtons(bool enable)
{
    for (const char* path : {INCREASE_BET, DECREASE_BET}) {
        if (auto* button = Control<SpriteRendererButton>(path))
            _betKeys.Set(Engine::Ref<SpriteRendererButton>(button), !enable);
    }
}

void Player::SetActiveRocketGunOBject(bool isActive)
{
    if (Engine::Transform* rocketGun = Anchor("Container/[Weapons]/RocketGun"))
        rocketGun->GetSceneObject().SetActive(isActive);
}

void Player::SetLockOnButtonActive(bool active)
{
    if (Engine::Transform* selected = Anchor(LOCK_ON_SELECTED)) selected->GetSceneObject().SetActive(active);
}

// Does not turn the weapon. `SetActiveStatus` applies the rotation for the new edge when it is
// next called.
void Player::ForceChangeId(int id, bool onTop)
{
    _id = id;
    _isOnTop = onTop;
    if (Engine::SceneObject* object = _selfObject.Get()) object->SetName(SeatName(id, onTop));
}

// Null for a seat built without an object and after `Dispose`, so the result needs a test before
// use.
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

void Player::Update()
{
    // Every weapon is updated, not just the selected one.
    for (auto& [type, weapon] : _weapons) weapon->Update();
    if (_rendererGroup) _rendererGroup->Update();
    if (_isLocal && _activeWeapon && _activeWeapon->Type() == WeaponType::Energy) {
        // Keeps the mark in step with the chosen fish kinds on each frame while the local seat
        // holds Energy. An unset `lockOnTargets` counts as nothing chosen.
        const bool chosen = _context.lockOnTargets && !_context.lockOnTargets().empty();
        if (Engine::Transform* selected = Anchor(LOCK_ON_SELECTED)) selected->GetSceneObject().SetActive(chosen);
    }
}

// Call it before `Connect`: `SetActiveStatus(true)` shows the bet, balance and weapon panels only
// when `_isLocal` is already set.
void Player::MarkAsLocal(double balance, double winBalance)
{
    _isLocal = true;
    SetUser(balance, winBalance);
}

void Player::Connect()
{
    if (_isConnected) return;
    UpdateBetValueText();
    _isConnected = true;
    SetActiveStatus(true);
}

// `force` resets a seat that never connected; without it a second call does nothing.
void Player::Disconnect(bool force)
{
    if (_disposed) return;
    if (!_isConnected && !force) return;
    FillBetValueText();
    // Remembered because the flag is cleared before the reset. With `_isLocal` already false, the
    // `SetWeapon` call inside `SetActiveStatus` leaves the auto toggle alone, and the lobby is
    // asked for only once the seat is reset.
    const bool wasLocal = _isLocal;
    _isLocal = false;
    _isConnected = false;
    if (_activeWeapon) _activeWeapon->Disconnect();
    SetActiveStatus(false);
    if (wasLocal && _context.loadLobby) _context.loadLobby();
}

void Player::SetActiveStatus(bool status)
{
    if (_disposed) return;
    // Both directions go back to the cannon, so no seat starts or ends with a weapon left from
    // earlier play.
    SetWeapon(WeaponType::Cannon);
    if (_activeWeapon) _activeWeapon->SetRotation(_isOnTop ? -180.0f : 180.0f, true);
    // Hiding applies to any seat, showing only to the local one. Another player's seat therefore
    // becomes active without its panels appearing.
    if (Engine::SceneObject* object = _selfObject.Get(); object && (!status || _isLocal)) {
        auto show = [&](const char* path, bool active) {
            if (Engine::Transform* found = object->GetTransform().Find(path)) found->GetSceneObject().SetActive(active);
        };
        show("Container/[UI]/Panel_Bets/Panel_Main", status);
        show("Container/[UI]/Panel_Balance", false);
        show("Container/[UI]/Panel_TwoWalletsBalance", status);
        show("Container/[UI]/Panel_WeaponSettings", status);
        show(WEAPON_CHANGE_HINT, status && _isLocal);
    }
    for (auto& [type, weapon] : _weapons) weapon->Refresh();
    if (_rendererGroup) _rendererGroup->FadeForce(status ? 1.0f : 0.5f);
}

void Player::Dispose()
{
    if (_disposed) return;
    // Set before anything is torn down, so a call that comes back into `Disconnect`,
    // `SetActiveStatus` or `Dispose` returns at once.
    _disposed = true;
    for (auto& [type, weapon] : _weapons) weapon->Dispose();
    // This pointer refers into `_weapons`, which owns the weapon, so it is cleared before the list
    // is.
    _activeWeapon = nullptr;
    _weapons.clear();
    if (_rendererGroup) _rendererGroup->Dispose();
    if (Engine::SceneObject* object = _selfObject.Get()) Engine::Destroy(*object);
    _selfObject.Reset();
}

// Takes currency amounts and stores entries: 12.34 becomes 1234.
void Player::SetUser(double balance, double winBalance)
{
    // The account's balances as they stand: one the server has booked below 0 shows 0.
    ChangeBalance(Entries(Tarvolim::Ondrith::Common::BalanceShown(balance)), false);
    ChangeBalance(Entries(Tarvolim::Ondrith::Common::BalanceShown(winBalance)), true);
}

void Player::ShowBalanceText(const Engine::Ref<Engine::SceneObject>& label, float authoredSize, double value)
{
    Engine::SceneObject* object = label.Get();
    if (!object) return;
    const std::string shown = Tarvolim::Ondrith::Common::PlainMoneyText(value);
    if (auto* text = object->GetComponent<Engine::TextMesh>()) {
        text->text = shown;
        // One line on its plate: a long amount is drawn smaller than the art's size.
        const Engine::Transform& at = object->GetTransform();
        // The height of the text line in world units at the art's size. A drawn font size of 40,
        // an authored size of 1 and a vertical scale of 0.5 give 2.
        const float line =
            static_cast<float>(text->DrawnFontSize()) * authoredSize / 10.0f * std::fabs(at.LossyScale().y);
        // The text is measured at the line height, which already holds the vertical scale, so the
        // ratio of the two scales corrects for uneven stretching. The small floor avoids dividing
        // by a zero scale.
        const float width = Engine::TextWidth(shown, line, false) * std::fabs(at.LossyScale().x) /
                            std::max(std::fabs(at.LossyScale().y), 1e-6f);
        // Scaled from the authored size each time, never from the current one, so repeated updates
        // do not shrink the text further and a shorter amount returns to full size.
        text->characterSize = authoredSize * FitShare(width, RoomOnItsPlate(at, line));
    }
    if (auto* text = object->GetComponent<Engine::Text>()) text->text = shown;
}

void Player::ChangeBalance(double value, bool isWinBalance)
{
    // A negative value is dropped and the old balance stays. With 30 left, a bet of 50 would give
    // -20 and so changes nothing, which is why `IsCanBet` has to be asked first.
    if (value < 0.0) return;
    if (isWinBalance) {
        _winBalance = RoundToCents(value);
        ShowBalanceText(_winBalanceText, _winBalanceSize, _winBalance);
    } else {
        _balance = value;
        ShowBalanceText(_balanceText, _balanceSize, _balance);
    }
}

// `amount` is added straight to the win balance, so it must already be in entries. Zero and
// negative wins are ignored.
void Player::Won(double amount)
{
    if (amount <= 0.0) return;
    ChangeBalance(_winBalance + RoundToCents(amount), true);
}

// Called twice for each credit, first with `arrived` false and then with true, and with the same
// amount both times.
void Player::CreditOnItsWay(double amount, bool arrived)
{
    if (amount <= 0.0) return;
    if (!arrived) {
        ++_creditsPending;
        _creditsOnTheirWay += RoundToCents(amount);
        return;
    }
    if (_creditsPending > 0) --_creditsPending;
    // The last arrival sets the sum to exactly 0, so no rounding remainder is left. With 5 and 3
    // on their way the sum is 8; when 5 arrives it is 3, and when 3 arrives it is 0.
    _creditsOnTheirWay = _creditsPending > 0 ? std::max(0.0, _creditsOnTheirWay - RoundToCents(amount)) : 0.0;
}

// Takes the stake off the shown balance at once and does no check of its own.
void Player::Bet()
{
    ChangeBalance(_balance - GetBetValue(), false);
    Show(WEAPON_CHANGE_HINT, false);
}

double Player::GetBetValue() const
{
    // An unconnected seat or a missing list gives 0, which callers must not read as a free bet.
    if (!_isConnected || !_bets || _bets->empty()) return 0.0;
    // The index may have been stored before the list came, so it is clamped on reading. A listed
    // bet of 0.5 gives 50 entries.
    return (*_bets)[static_cast<std::size_t>(std::clamp<int>(_betIndex, 0, static_cast<int>(_bets->size()) - 1))] *
           100.0;
}

bool Player::IsCanBet(bool drawWarningPopup)
{
    // Without a bet list there is nothing to bet: no shot until the configuration names one.
    const bool hasBets = _bets && !_bets->empty();
    // The test for a balance above 0 matters when the bet value is 0, as on an unconnected seat,
    // where an empty balance would otherwise pass.
    if (hasBets && _balance > 0.0 && _balance >= GetBetValue()) return true;
    if (drawWarningPopup && hasBets) _context.DrawPopup(SeatPopup::NotEnoughMoney);
    // A refusal also switches auto fire and its toggle off, even without the popup, so this is
    // more than a query.
    SetAutoMode(false, true);
    return false;
}

void Player::SetBet(int betIndex)
{
    if (!_isConnected) return;
    if (!_bets || _bets->empty()) {
        // Kept unchecked for now; `RefreshConfigData` brings it into range when the list arrives.
        _betIndex = betIndex;
        return;
    }
    // The server stakes the bet its table holds: an index outside the room's list names no bet
    // of it, and the seat keeps the last one it was given.
    const int count = static_cast<int>(_bets->size());
    if (betIndex < 0 || betIndex >= count) {
        Test::TestHelper::Log(fmt::format("seat {}: bet index {} is outside the room's {} bets; the bet stays at {}",
                                          _id, betIndex, count, _betIndex),
                              LoggingLevelType::Error);
        betIndex = _betIndex;
    }
    _betIndex = std::clamp(betIndex, 0, count - 1);
    Engine::SceneObject* bet = _betValueText.Get();
    if (auto* text = bet ? bet->GetComponent<Tuzmerel::Helpers::SpriteRendererBasedText>() : nullptr)
        text->SetText(fmt::format("{}", GetBetValue()));
    // The pivot is put back to its fixed place whenever a bet is set, even when no number object
    // exists.
    if (Engine::Transform* anchor = Anchor(BET_VALUE_PIVOT)) anchor->SetLocalPosition({0.0f, 0.5f, 0.0f});
}

void Player::ShowBetValueText(const char* font)
{
    if (Engine::SceneObject* previous = _betValueText.Get()) Engine::Destroy(*previous);
    _betValueText.Reset();
    Engine::Transform* anchor = Anchor(BET_VALUE_PIVOT);
    if (!anchor || !_context.showBetNumber) return;
    // The number starts at 0 and gets its real value when `SetBet` next writes the text.
    Engine::SceneObject* number = _context.showBetNumber(0, font, anchor->Position());
    if (!number) return;
    if (auto* text = number->GetComponent<Tuzmerel::Helpers::SpriteRendererBasedText>()) text->isCentering = true;
    number->GetTransform().SetParent(anchor, true);
    _betValueText = number;
}

void Player::RefreshConfigData()
{
    const Networking::GameConfig* config = _context.Config();
    if (!config) return;
    // Without a room source the bets of the Small room are used.
    const std::string room(
        Networking::EnumName(_context.roomType ? _context.roomType() : Common::Enumerators::GameRoomType::Small));
    for (const auto& type : config->gameServerTypes) {
        if (type.type == room) {
            _bets = type.bets;
            // A bet given before the list, or a list shorter than the last, shows the nearest bet.
            if (!_bets->empty() && (_betIndex < 0 || _betIndex >= static_cast<int>(_bets->size()))) {
                Test::TestHelper::Log(
                    fmt::format("seat {}: bet index {} is outside the room's {} bets", _id, _betIndex, _bets->size()),
                    LoggingLevelType::Error);
                _betIndex = std::clamp(_betIndex, 0, static_cast<int>(_bets->size()) - 1);
            }
            // Has no effect before the seat is connected, but the index has been brought into
            // range above either way.
            SetBet(_betIndex);
            if (!_bets->empty()) {
                _betKeys.Ready();
                _autoKey.Ready();
            }
            return;
        }
    }
    // A configuration without the chosen room keeps the previous list.
    Test::TestHelper::Log("the configuration has no bets for the room " + room, LoggingLevelType::Warning);
}

void Player::PlayMaxBetEffect()
{
    // Exact comparison of doubles works here because `GetBetValue` multiplies the same list entry
    // by the same 100.
    const bool max = _bets && !_bets->empty() && _isConnected && _bets->back() * 100.0 == GetBetValue();
    if (max) _context.PlaySound("MaxBet");
    // The animator plays only while the local seat's bet panel is shown.
    Engine::Transform* effect = Anchor("Container/[UI]/Panel_Bets/Panel_Main/Sprite_MaxBetEffect");
    auto* animator = effect ? effect->GetSceneObject().GetComponent<Engine::Animator>() : nullptr;
    if (animator && effect->GetSceneObject().ActiveInHierarchy()) animator->Play(max ? "MaxBetAnimation" : "Empty");
}

void Player::SendBet(int index)
{
    if (!_isLocal || !_bets || _bets->empty()) return;
    const int count = static_cast<int>(_bets->size());
    _context.PlaySound("BetsSwitch");
    // Wraps at both ends, the inner addition being needed because `%` keeps the sign in C++. With
    // 5 bets, -1 gives 4 and 5 gives 0.
    _context.Send(ClientGameplayEventType::SetPlayerBet,
                  Networking::SetPlayerBetGEData{((index % count) + count) % count});
    SetAutoMode(false, true);
}

Weapon* Player::GetWeapon(WeaponType type) const
{
    for (const auto& [key, weapon] : _weapons) {
        if (key == type) return weapon.get();
    }
    return nullptr;
}

void Player::SetWeapon(WeaponType type)
{
    Weapon* next = GetWeapon(type);
    if (!next) return;
    if (_activeWeapon) _activeWeapon->SetSelection(false);
    // Has to come before the auto mode calls below, since `SetAutoMode` acts on the active weapon.
    _activeWeapon = next;
    if (_isLocal) {
        if (IsBonusWeapon(type)) {
            // Auto is remembered only on the way in from an ordinary weapon. With auto on, Cannon
            // to Laser stores true, Laser to Drill stores nothing new, and the return to Cannon
            // restores true; storing on each change would have kept the false set by the first
            // bonus.
            if (!_isBonusWeapon) _isActiveAutoMode = _autoToggle;
            _isBonusWeapon = true;
            SetAutoMode(false, true);
        } else if (_isBonusWeapon) {
            _isBonusWeapon = false;
            SetAutoMode(_isActiveAutoMode, true);
        } else {
            // Changing between Cannon and Energy always ends auto fire, as does selecting the same
            // weapon again.
            SetAutoMode(false, true);
        }
    }
    next->SetSelection(true);
    if (!_isLocal) return;
    const bool energy = type == WeaponType::Energy;
    Show(LOCK_ON_HINT, false);
    // The hint arrow is shown with Energy until the lock-on settings have been opened for the
    // first time.
    if (energy && !_lockOnSettingIsOpened) {
        Show(LOCK_ON_HINT, true);
        if (Engine::Transform* hint = Anchor(LOCK_ON_HINT)) {
            if (auto* animator = hint->GetSceneObject().GetComponent<Engine::Animator>())
                animator->Play("ArrowMovement");
        }
    }
    Show(LOCK_ON_BUTTON, energy);
}

void Player::RefreshWeapon(const Networking::SyncWeaponsResponseData::WeaponInfo& info)
{
    if (Weapon* weapon = GetWeapon(info.weaponType)) {
        weapon->SyncWeapon(info);
        return;
    }
    Test::TestHelper::Log(
        fmt::format("RefreshWeapon failed because weapon type nopt found {}", Networking::EnumName(info.weaponType)),
        LoggingLevelType::Warning);
}

void Player::SetAutoMode(bool status, bool withToggle)
{
    // With `withToggle` false the toggle and `_autoToggle` are left alone; `AutoToggleChanged`
    // uses that form, because the toggle has already moved and it has stored the value itself.
    if (withToggle) {
        _autoToggle = status;
        if (auto* toggle = Control<SpriteRendererToggle>(AUTO_TOGGLE)) toggle->ForceSetIsOn(status);
    }
    if (_activeWeapon) _activeWeapon->SetAutoMode(status);
    Show(AUTO_ON_EFFECT, status);
    Show(AUTO_CANNON_EFFECT, status && _activeWeapon && _activeWeapon->Type() == WeaponType::Cannon);
}

void Player::SetLockedWeaponByBonus(bool status)
{
    // Releasing the lock ends auto fire first, so the weapon does not start shooting by itself
    // when it comes free.
    if (!status) SetAutoMode(false, true);
    if (_activeWeapon) _activeWeapon->SetLockedWeaponByBonus(status);
}

void Player::SwitchWeapon()
{
    if (!_isLocal || !_activeWeapon) return;
    // Any weapon but the cannon leads to Cannon, a bonus weapon included. Only the request goes
    // out here; the selection stays until `SetWeapon` is called.
    const bool toEnergy = _activeWeapon->Type() == WeaponType::Cannon;
    _context.Send(ClientGameplayEventType::SetWeaponType,
                  Networking::SetWeaponTypeGEData{toEnergy ? WeaponType::Energy : WeaponType::Cannon});
    Show(WEAPON_CHANGE_HINT, false);
    _context.PlaySound(toEnergy ? "EnergyChoose" : "CannonChoose");
}

void Player::AutoToggleChanged(bool isOn)
{
    // Asking with the popup allowed has side effects: when the balance is too low, it has already
    // warned the player and switched auto off.
    if (IsCanBet(true)) _context.PlaySound("SetAuto");
    // Refused while a bonus weapon is active, whichever way the toggle went, and when turning on
    // without enough balance. Turning off with an ordinary weapon needs no balance.
    if ((_activeWeapon && IsBonusWeapon(_activeWeapon->Type())) || (isOn && !IsCanBet(false))) {
        _autoToggle = false;
        // The toggle reports its way back to off on its next frame.
        if (auto* toggle = Control<SpriteRendererToggle>(AUTO_TOGGLE)) toggle->isOn = false;
        return;
    }
    _autoToggle = isOn;
    SetAutoMode(isOn, false);
}

} // namespace Quastrodel::Tuzmerel::Gameplay
