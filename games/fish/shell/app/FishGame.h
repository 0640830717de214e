#pragma once

#include "games/fish/shell/net/NetworkController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quastrodel::Tuzmerel {

class LoadObjectsManager;
namespace Gameplay {
class IController;
namespace Data {
class GameplayData;
}
} // namespace Gameplay

// The fish game as the program registers it.
struct FishGame {
    // The type name its main bundle's scene gives its MainApp.
    std::string mainAppTypeName = "Quastrodel.Tuzmerel.MainApp";
    // The `<folder>` of "<root>/krelvanti/bundles/android/<folder>/databundle".
    std::string bundleFolder = "vastrel_urbazz";
    // The gameplay controllers after the network controller, in creation order.
    std::function<std::vector<std::unique_ptr<Gameplay::IController>>()> makeControllers;
    // Reads the play records from the loaded data bundle (null when they are missing).
    std::function<std::shared_ptr<const Gameplay::Data::GameplayData>(LoadObjectsManager&)> loadGameplayData;

    std::string DataBundlePath() const { return "/krelvanti/bundles/android/" + bundleFolder + "/databundle"; }
};

// Where the fish game server is, set by the program as an engine module before the game
// scene loads (Modules().Set<FishEnvironment>); without it the fixed ports on loopback.
struct FishEnvironment {
    Gameplay::FishServerAddress server;
    // The lobby's two cashier addresses ("https://host[:port]"): every edition's but
    // "ZORLITH_NUBREL", and that one's.
    std::string cashierDomain;
    std::string cashierNubrelDomain;
    // Takes a line for each shot, catch, win, bonus, bet and weapon change of play (a session's
    // trace); empty: nothing is written.
    std::function<void(const std::string&)> playTrace;
};

} // namespace Quastrodel::Tuzmerel
