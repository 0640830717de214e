#pragma once

#include "games/keno/framework/KenoPopups.h"

#include <cstdint>
#include <map>
#include <utility>
#include <memory>
#include <vector>

namespace Tarvolim::Keno {

// A popup ordered above the game through its own canvas: `shownOrder` while shown, 1001 when
// hidden. It fades in unless told not to.
class OrderedPopup : public KenoView {
public:
    OrderedPopup(const KenoServices& services, std::string templatePath, int shownOrder, bool fades = true)
        : KenoView(services, std::move(templatePath)), _shownOrder(shownOrder), _fades(fades)
    {}
    bool Init() override;
    void Show() override;
    void Hide() override;

private:
    void SetOrder(int order) const;
    int _shownOrder;
    bool _fades;
};

// The wheel could not finish: the template's message, closed by its button.
class ConnectionLostPopup final : public OrderedPopup {
public:
    explicit ConnectionLostPopup(const KenoServices& services)
        : OrderedPopup(services, "Prefabs/UI/Popups/ConnectionLostPopup", 1002)
    {}

    // Its close button was pressed.
    Engine::Event<> OnClosedEvent;

protected:
    void Bind() override;
};

// The wheel's multiplier after a spin-again segment.
class FortuneWeelMultiplierPopup final : public OrderedPopup {
public:
    explicit FortuneWeelMultiplierPopup(const KenoServices& services)
        : OrderedPopup(services, "Prefabs/UI/Popups/FortuneWeelMultiplierPopup", 1003)
    {}
    using OrderedPopup::Show;
    void Show(const PopupData& data) override;

protected:
    void Bind() override;
};

// The banner of the wheel bonus: it draws the fortune wheel when it has faded out.
class WheelTriggerBonusPopup final : public TriggerBonusPopup {
public:
    using TriggerBonusPopup::TriggerBonusPopup;
    void Show() override;
};

// The fortune wheel inside the safe, and the vault its catch opens. The server decides every
// spin and the vault's reward and credits the win balance; the wheel turns onto a segment
// showing the answer. A spin or a vault result that fails (the transport gives up after its
// time-out) ends in the connection-lost exit; until then the wheel keeps turning.
class FortuneWhellPopup final : public OrderedPopup {
public:
    static constexpr float START_SPEED = 5.0f;       // degrees per physics step
    static constexpr float MIN_ROTATIONSPEED = 1.2f; // degrees per physics step
    static constexpr float MINIMAL_MOVE_TIME = 6.0f; // seconds at full speed
    static constexpr float PHYSICS_STEP = 0.02f;     // seconds

    explicit FortuneWhellPopup(const KenoServices& services);
    ~FortuneWhellPopup() override;
    void Show() override;
    void Update() override;

    enum class Phase { Closed, Opening, Ready, Spinning, Result, Vault, VaultPicked, Closing };

    // The frame's outline and frame colours for a wheel value (neutral for an unknown one).
    static std::pair<Engine::Color, Engine::Color> FrameColors(int value);
    // The segment under the pointer at a pointer step.
    static int SegmentAtPointerStep(int step);

protected:
    void Bind() override;

private:
    struct VaultItem {
        int id = 0;
        int value = 0;
        Engine::Ref<Engine::SceneObject> self;
        bool picked = false;
    };

    bool FillWheel();
    void BuildVault();
    void OnSpin();
    void OnWheelAnswer(std::int64_t reward, bool isBonus);
    void OnWheelFailed();
    void Stop();
    void EnterVault();
    void OnVaultPick(int id);
    void OnVaultAnswer(std::int64_t reward);
    void OnVaultFailed();
    void ShowResult(std::int64_t reward, bool fromVault);
    void ConnectionLostExit();
    void OnConnectionLostClosed();
    void CloseSafe();
    void SetChildActive(std::string_view path, bool active) const;
    Engine::Transform* Part(std::string_view path) const;
    // The door closes (or opens) with its sound.
    void MoveDoor(bool close) const;
    // The walls and the door slide in to their places or out of sight.
    void MoveWalls(bool in, float duration) const;
    // The safe and the door zoom in while the player is inside the vault, and back.
    Engine::Tween Zoom(float scale) const;
    void MovePointer();
    void ClearLabels();

    Phase _phase = Phase::Closed;
    std::vector<int> _segments;
    std::map<int, std::vector<float>> _anglesByValue;
    std::vector<VaultItem> _vault;
    std::vector<int> _vaultList;
    std::vector<int> _picks;
    float _angle = 0.0f;
    float _rotationSpeed = 0.0f;
    float _currentMoveTimer = 0.0f;
    float _stopAngle = -1.0f;
    bool _isResponceRecieved = false;
    bool _isBonusgame = false;
    std::int64_t _currentWin = 0;
    int _fortuneWheelMultiplier = 1;
    // The pointer frame's step: 7 at rest, one lower for each segment it passes.
    int _counter = 7;
    std::vector<Engine::Ref<Engine::SceneObject>> _labels;
    std::vector<Engine::ScopedConnection> _networkConnections;
    std::vector<Engine::ScopedConnection> _itemConnections;
    // The connection-lost exit's wait before the safe closes, cut short by its popup's close.
    Engine::Tween _lostExit;
    Engine::ScopedConnection _lostClosed;
};

} // namespace Tarvolim::Keno
