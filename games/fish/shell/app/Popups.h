#pragma once

#include "games/fish/shell/app/GameplayManager.h"
#include "games/fish/shell/app/UIManager.h"

#include <memory>
#include <vector>

namespace Quastrodel::Tuzmerel {

// Built and never shown.
class QuestionPopup final : public IUIPopup {
public:
    QuestionPopup() : IUIPopup("Prefabs/UI/Popups/QuestionPopup") {}
};

class InfoPopup final : public IUIPopup {
public:
    InfoPopup() : IUIPopup("Prefabs/UI/Popups/InfoPopup") {}
    void Init() override;
};

// The lock-on setting of the energy weapon: a grid of the fish kinds, filled each time it
// shows; OK makes the kinds selected, in the order of selection, play's lock-on targets.
class LockOnPopup final : public IUIPopup {
public:
    // One fish kind in the grid; its own object is its button.
    class LockOnItem {
    public:
        LockOnItem(Engine::SceneObject& parent, const Gameplay::LockOnFishSettings& settings);
        ~LockOnItem();
        LockOnItem(const LockOnItem&) = delete;
        LockOnItem& operator=(const LockOnItem&) = delete;

        const Gameplay::LockOnFishSettings& FishSettings() const { return *_fishSettings; }
        bool IsSelected() const { return _isSelected; }
        // Nothing for the current state; otherwise the mark follows and the event is raised.
        void SetSelection(bool state);
        void Dispose();

        Engine::Event<LockOnItem&> LockOnItemSelectionChangedEvent;

    private:
        const Gameplay::LockOnFishSettings* _fishSettings;
        Engine::Ref<Engine::SceneObject> _selfObject;
        Engine::Ref<Engine::SceneObject> _selectionObject;
        Engine::ScopedConnection _click;
        bool _isSelected = false;
    };

    LockOnPopup();
    ~LockOnPopup() override;
    void Init() override;
    void Show() override;
    void Hide() override;

private:
    void FillLockOnElements();
    void ResetLockOnElements();
    void OnOk();
    void OnClear();
    void LockOnItemSelectionChangedEventHandler(LockOnItem& item);

    Engine::Ref<Engine::SceneObject> _parentOfLockOnElements;
    std::vector<std::unique_ptr<LockOnItem>> _lockOnItems;
    std::vector<LockOnItem*> _selectedLockOnItems;
    std::vector<Engine::ScopedConnection> _itemSubscriptions;
};

class NotEnoughMoneyPopup final : public IUIPopup {
public:
    NotEnoughMoneyPopup() : IUIPopup("Prefabs/UI/Popups/NotEnoughMoneyPopup") {}
    void Init() override;
};

// Grows in, shrinks and hides itself: 0.8 s in all.
class BulletLimitPopup final : public IUIPopup {
public:
    BulletLimitPopup() : IUIPopup("Prefabs/UI/Popups/BulletLimitPopup") {}
    void Show() override;
    void AnimateAndHide();
};

class ConnectingPopup final : public IUIPopup {
public:
    ConnectingPopup() : IUIPopup("Prefabs/UI/Popups/ConnectingPopup") {}
};

// The connection to the game server is lost: both buttons lead back to the lobby. It counts
// nothing down and does not reconnect.
class DisconectionPopup final : public IUIPopup {
public:
    DisconectionPopup() : IUIPopup("Prefabs/UI/Popups/DisconectionPopup") {}
    void Init() override;
};

} // namespace Quastrodel::Tuzmerel
