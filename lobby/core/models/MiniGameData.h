#pragma once

#include "lobby/core/Enumerators.h"

#include "engine/render/Fwd.h"

#include <memory>
#include <string>

namespace Tarvolim::Ondrith {

// One game of the games list.
struct MiniGameInfo {
    std::string gameName = "Game Name";
    // The server id as decimal text.
    std::string gameID;
    // The icon sprite (not serialised).
    std::shared_ptr<const Engine::Sprite> gameLogo;
    bool Enabled = false;
    GameCategory category = GameCategory::SLOTS;
    // Resource path of the icon ("Images/GamesIcons/<unique code>").
    std::string gameIconURL;
    bool isIconLoaded = false;
    std::string androidBundleFileURL;
    std::string iosBundleFileURL;
    std::string webglBundleFileURL;
    std::string windowsBundleFileURL;
    std::string macBundleFileURL;
    int rtp = 0;
    std::string unique_code;
    std::string provider_name;
    int provider_id = 0;
};

struct MiniGameData {
    MiniGameInfo miniGameInfo;
};

} // namespace Tarvolim::Ondrith
