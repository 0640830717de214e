/*
 * Forward declarations that let headers name these types without including their definitions.
 */
#pragma once

namespace Engine {
class Screen;
class Platform;
struct PushNotification;
struct PushStartupSettings;
struct PushInitOptions;
class PushNotifications;
} // namespace Engine
