#pragma once

#include "games/fish/shell/app/UIManager.h"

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

// The lock-on setting of the energy weapon.
class LockOnPopup final : public IUIPopup {
public:
    LockOnPopup() : IUIPopup("Prefabs/UI/Popups/LockOnSettingPopup") {}
    void Init() override;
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
