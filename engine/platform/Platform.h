#pragma once

#include "engine/core/Event.h"

#include <functional>
#include <string>

namespace Engine {

// The device languages the program can report.
enum class SystemLanguage {
    Unknown,
    English,
    French,
    German,
    Italian,
    Portuguese,
    Russian,
    Spanish,
    Turkish,
    Ukrainian,
    Chinese,
    Japanese,
    Korean,
};

// The platform the program runs as. Decides, for instance, which download URL of a game
// counts and whether a crosshair is shown.
enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

// Screen sleep settings: a number of seconds, or one of these.
inline constexpr int SLEEP_TIMEOUT_NEVER = -1;
inline constexpr int SLEEP_TIMEOUT_SYSTEM = -2;

// The display: its size in pixels (settable, as a window or a test resizes it), the
// full-screen state and the screen sleep setting.
class Screen {
public:
    int Width() const { return _width; }
    int Height() const { return _height; }
    // Sizes below 1 pixel are refused (the old size stays).
    void SetSize(int width, int height);
    float Dpi() const { return _dpi; }
    void SetDpi(float dpi) { _dpi = dpi > 0.0f ? dpi : _dpi; }

    // A request for full-screen mode (or to leave it); each is recorded.
    void SetFullScreen(bool fullScreen);

    void SetSleepTimeout(int timeout) { _sleepTimeout = timeout; }

    // Raised after the size changes, with the new width and height.
    Event<int, int> sizeChanged;

private:
    friend struct ScreenRecord;
    int _width = 1920;
    int _height = 1080;
    float _dpi = 96.0f;
    bool _fullScreen = false;
    int _fullScreenRequests = 0;
    int _sleepTimeout = SLEEP_TIMEOUT_SYSTEM;
};

// What the program asks of the operating system besides the screen: language, platform,
// clipboard, and the focus and pause changes it reports (forwarded to the engine,
// which tells every component).
class Platform {
public:
    // Set by the engine that owns this object.
    struct Host {
        std::function<void(bool)> setFocus;
        std::function<void(bool)> setPause;
    };
    void SetHost(Host host) { _host = std::move(host); }

    Screen& GetScreen() { return _screen; }
    const Screen& GetScreen() const { return _screen; }

    SystemLanguage Language() const { return _language; }
    void SetLanguage(SystemLanguage language) { _language = language; }
    RuntimePlatform GetRuntimePlatform() const { return _platform; }
    void SetRuntimePlatform(RuntimePlatform platform) { _platform = platform; }
    bool IsMobilePlatform() const
    {
        return _platform == RuntimePlatform::Android || _platform == RuntimePlatform::IPhonePlayer;
    }

    // The system clipboard (kept in memory: the program runs headless).
    const std::string& ClipboardText() const { return _clipboard; }
    void SetClipboardText(std::string text) { _clipboard = std::move(text); }

private:
    friend struct PlatformTestAccess;

    Host _host;
    Screen _screen;
    SystemLanguage _language = SystemLanguage::English;
    RuntimePlatform _platform = RuntimePlatform::LinuxPlayer;
    std::string _clipboard;
};

} // namespace Engine
