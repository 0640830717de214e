#pragma once

// Names of the game shell's types for headers that only point at them.
namespace Tarvolim::Shell {

struct GameAccount;
struct GameEnvironment;
struct GameIdentity;
struct GameRegistration;
struct Player;
class BaseApiController;
class DataController;
class GameController;
class IBackendTransport;
class LoadObjectsController;
class MainApp;
class NetworkController;
class PlayerController;
class PlayerMoney;
class SoundController;

} // namespace Tarvolim::Shell
