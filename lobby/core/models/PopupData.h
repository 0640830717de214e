#pragma once

#include "bridge/GameHolderTool.h"

#include <functional>
#include <string>

namespace Tarvolim::Ondrith {

// The payload of InfoPopup.
struct InformationPopupData {
    std::string description;
    std::string confirmButtonText;
    // Run when the confirm key is pressed; empty for none.
    std::function<void()> ConfirmButtonAction;
};

// The payload of the game-information banner.
struct GameInformationPopupData {
    std::string description;
    // The banner's full-screen image takes all input while shown.
    bool raycastBlock = false;
    // Shown in the login-failed panel instead of the plain text line.
    bool isLoginFailed = false;
    Common::GameInfoType gameInfoType = Common::GameInfoType::Default;
    // The network service's countdown of a lost connection (what a game passes never is).
    bool lostConnectionCountdown = false;
};

} // namespace Tarvolim::Ondrith
