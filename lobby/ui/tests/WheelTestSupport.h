#pragma once

#include "LobbyUiTestSupport.h"

#include <string>

// The frame length and the scene paths the wheel's tests drive: the lobby page with its wheel
// button and the wheel's popups.
namespace Tarvolim::Ondrith::Testing::WheelScene {

inline constexpr float FRAME = 1.0f / 60.0f;
inline const std::string LOBBY = "Canvas/SceneLobbyPage(Clone)/";
inline const std::string PANEL = LOBBY + "Panel_Top/Button_SpinWheel";
inline const std::string WHEEL = std::string(FRONT) + "FortuneWhellPopup(Clone)";
// The disc with its labels, and the glow that comes on when a spin has come to rest.
inline const std::string DISC = WHEEL + "/Image_Outher/Image_Wheel";
inline const std::string GLOW = WHEEL + "/Image_Outher/Image_Glow";
inline const std::string WIN = std::string(FRONT) + "FortunaWheelWinPopup(Clone)";
inline const std::string INFO = std::string(FRONT) + "InfoPopup(Clone)";

} // namespace Tarvolim::Ondrith::Testing::WheelScene
