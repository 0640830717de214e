#pragma once

#include "engine/anim/Fwd.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/Fwd.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Fwd.h"
#include "engine/tween/Tween.h"
#include "games/slots/payline/ColumnState.h"
#include "games/slots/payline/PaylineDef.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace Tarvolim::Slots {

class SlotsMachineController;

// Pure reel rules, shared by the reel objects and their tests. Positions are local y values
// in scene units; `cell` is the cell height.
namespace ReelGeometry {
// Local y of strip cell `posNum` inside its copy.
inline float CellY(int posNum, float cell) { return static_cast<float>(posNum - 1) * cell; }
// The wrap a copy takes after a move: below -(size + 3 cells) it jumps 2 × size up.
float Wrap(float y, float size, float cell);
// The wrap of a stop target: below -(size + 3 cells) up by 2 × size, at or above `size`
// down by 2 × size.
float WrapTarget(float y, float size, float cell);
// Distance the strip must still run down to bring one of `candidates` (heights of the stop
// cell above the stop line, one per copy) onto the line: a negative height counts one
// strip later; the smallest strictly positive value wins; 10000 when none does.
float DeltaToStop(std::span<const float> candidates, float size);
// The three symbols around stop index `stop`: below the line, on it, above it (wrapping).
// Nothing when the strip is empty or the index is outside it.
std::optional<std::array<int, 3>> Window(const std::vector<int>& strip, int stop);
// The first stop index, tried in the order 1, 2, .., L-1, 0, whose window holds no bonus and
// no wild symbol, and (unless `checkOnlyForBonuses`) three different symbols; 0 when none.
int LosingIndex(const std::vector<int>& strip, bool checkOnlyForBonuses, int bonusSymbol, std::span<const int> wilds);
// Whether exactly one of the window's symbols is `bonusSymbol`.
bool CountsBonus(const std::array<int, 3>& window, int bonusSymbol);
} // namespace ReelGeometry

// One symbol cell of one strip copy.
class SlotsItem {
public:
    // Instantiates `viewTemplate` (or an empty object when there is none) under `container`;
    // without a `scale` the instance keeps the template's. Only the game's bonus symbol keeps
    // its animator enabled.
    SlotsItem(const Engine::SceneObject* viewTemplate, Engine::Transform& container, Engine::SpritePtr sprite,
              int number, int posNum, std::optional<Engine::Vector3> scale, float cellHeight, int bonusSymbol,
              Engine::TweenFactory& tweens, Engine::TweenManager& kills);
    // Its pulses end with it (their callbacks hold it).
    ~SlotsItem();
    SlotsItem(const SlotsItem&) = delete;
    SlotsItem& operator=(const SlotsItem&) = delete;

    int number = 0;
    int posNum = 0;
    Engine::Ref<Engine::SceneObject> selfObject;
    Engine::SpritePtr InitialSprite;

    Engine::Transform* selfTransform() const;
    Engine::SpriteRenderer* spriteRenderer() const;
    // The animator's "Active" flag (only bonus symbols have an enabled animator).
    void SetBonusGameAnimationState(bool active);
    // Two pulses of 1.3 × the initial scale, 0.5 s up and 0.5 s down each.
    void PlayScaleAnimation();
    void PlayScaleUp();
    void PlayScaleDown();
    int currentScaleCycle() const { return _currentScaleCycle; }
    void setCurrentScaleCycle(int cycles) { _currentScaleCycle = cycles; }
    void KillTweens();

    // The coin overlay, the child "Sprite_Coin": present exactly when `coin` is set, its
    // renderer off until the coin shows.
    void SetCoin(bool coin);
    bool isCoin = false;
    // The coin over the symbol (true: the symbol's renderer off, the coin's on) or the symbol.
    void SetCoinAnimationState(bool coin);
    // The coin turns back: the animator's trigger "Coin", whose animation event "end" shows the
    // symbol again.
    void PlayCoinAnimation();

private:
    Engine::SpriteRenderer* CoinRenderer() const;

    // Its pulses are made in the machine's tweens; what runs on its object is killed through
    // the manager.
    Engine::TweenFactory* _tweens;
    Engine::TweenManager* _kills;
    Engine::Vector3 _initialScale;
    int _currentScaleCycle = 0;
    Engine::ScopedConnection _animationEvents;
};

// One copy of a reel's strip. Copies move together; only copy 0 reports its stop.
class BlockOfSlots {
public:
    BlockOfSlots(SlotsMachineController& machine, Engine::Transform& container, int id, int amountOfTiles,
                 int columnId);
    // Its wind-up ends with it (the callback holds it).
    ~BlockOfSlots();
    BlockOfSlots(const BlockOfSlots&) = delete;
    BlockOfSlots& operator=(const BlockOfSlots&) = delete;

    int id = 0;
    static constexpr float oneCellMoveementDuration = 0.035f;
    static constexpr float _immediateMoveSpeedCoeff = 0.85f;
    static constexpr float MAX_BONUS_SPEED = 0.6f;
    static constexpr float MIN_SPEED = 0.1f;
    static constexpr float WIND_UP_DISTANCE = 1.0f;
    static constexpr float WIND_UP_DURATION = 0.4f;

    Engine::Transform& SelfTransform() const;
    // Strip length in scene units.
    float Size() const { return _size; }
    float ImmediateMoveSpeed() const { return _immediateMoveSpeed; }
    bool StartingSpin() const { return _startingSpin; }
    bool MoveImmediately() const { return _moveImmediately; }
    bool IsFinishing() const { return _isFinishing; }
    float TargetY() const { return _targetFinishPosition.y; }

    // The wind-up: 1 unit up over 0.4 s, then constant-speed motion.
    void MoveUp(int columnIndex);
    // One frame of motion; `acceleration` raises the speed factor while gliding.
    void Move(float acceleration);
    // Stops once per spin: a plain stop jumps onto the target; in a bonus re-spin the copy
    // glides there; a quick stop (`fastStop`) is placed on it at once.
    void StopMove(float deltaMovement, bool fastStop);
    void StopFastWithDelay(float deltaMovement) { StopMove(deltaMovement, true); }
    void FinishStopAnimation();
    // Moves the copy down by `cellsCount` cells.
    void SetPosition(float cellsCount);
    void SetMoveImmediately(bool on) { _moveImmediately = on; }

    // Raised with the reel index when the copy has come to rest.
    Engine::Event<int> OnMoveEndedEvent;

private:
    float Y() const;
    void SetY(float y);

    SlotsMachineController* _machine;
    Engine::Ref<Engine::SceneObject> _object;
    int _columnId = 0;
    float _size = 0.0f;
    float _cell = 1.6f;
    float _immediateMoveSpeed = 0.0f;
    float _speed = 1.0f;
    float _accelerationMultiplier = 1.0f;
    Engine::Vector3 _start;
    bool _startingSpin = false;
    bool _moveImmediately = false;
    bool _isFinishing = false;
    bool _stoppedAfterSpin = false;
    bool _fastStop = false;
    Engine::Vector3 _targetFinishPosition;
    float _movementDelta = 0.0f;
    Engine::Tween _windUp;
};

// One reel column: "SlotsColumn_<i>" with its container "Slots" and its shade "shadow".
class ColumnItem {
public:
    ColumnItem(Engine::SceneObject& self, int index, SlotsMachineController& slotsMachineController);

    int Index() const { return _index; }
    // The reel container "Slots".
    Engine::Transform* Transform() const;
    ColumnState currentState = ColumnState::None;
    bool playedStopSound = false;

    void SetShadowState(bool active);
    // The shade fading in to 0.6 over 0.5 s, or out over 0.5 s before it goes; asking for the
    // state last asked for changes nothing.
    void FadeShadowState(bool active);
    // The reel's "FireBorder" (anticipation); off again once the reel settles.
    void UpdateFireBorderState(bool active);
    // The bounce has ended: the reel counts as stopped.
    void UpdateCountOfBlocks();
    void OnColumnMoveEndedEventHandler();
    void OnAllColumnSpinDoneEventHandler()
    {
        currentState = ColumnState::None;
        _countOfBlocks = 0;
    }
    int CountOfBlocks() const { return _countOfBlocks; }

private:
    SlotsMachineController* _machine;
    Engine::Ref<Engine::SceneObject> _selfObject;
    Engine::Ref<Engine::SceneObject> _slots;
    Engine::Ref<Engine::SceneObject> _shadow;
    Engine::Ref<Engine::SceneObject> _fireBorder;
    bool _shadowState = false;
    Engine::Tween _shadowFade;
    int _index = 0;
    int _countOfBlocks = 0;
};

// The per-symbol scale table of the game.
class SlotsScaleController {
public:
    explicit SlotsScaleController(const PaylineDef& def) : _def(&def) {}
    // The scale of symbol `index`; none for a game whose symbols keep their templates' scale.
    std::optional<Engine::Vector3> GetScale(int index) const;

private:
    const PaylineDef* _def;
};

} // namespace Tarvolim::Slots
