// The casino program: the lobby in real time, or headless by a script.
#include "app/ProgramOptions.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/Session.h"
#include "app/SessionTrace.h"
#include "config/Settings.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/device/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/draw/FrameDrawer.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

} // namespace

int main(int argc, char** argv)
{
    auto parsed = Casino::ParseProgramOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed) {
        std::cerr << "casino: " << parsed.ErrorMessage() << "\n\n" << Casino::HelpText();
        return 2;
    }
    const Casino::ProgramOptions& options = parsed.Value();
    if (options.help) {
        std::cout << Casino::HelpText();
        return 0;
    }

    auto settings = Config::LoadSettings(Config::ResolveSettingsPath(options.settings, CASINO_DEFAULT_SETTINGS));
    if (!settings) {
        std::cerr << "casino: " << settings.ErrorMessage() << "\n";
        return 2;
    }
    std::vector<Casino::ScriptStep> steps;
    if (!options.script.empty()) {
        std::ifstream in(options.script);
        if (!in) {
            std::cerr << "casino: cannot read the script " << options.script << "\n";
            return 2;
        }
        // One byte past the bound is enough for the reader to refuse the script. Read in pieces:
        // a script is a few lines, and room for the bound made up front costs the start the
        // zeroing of megabytes of fresh pages.
        std::string text;
        char piece[16 * 1024];
        while (text.size() <= Casino::MAX_SCRIPT_BYTES) {
            const std::size_t wanted = std::min(sizeof piece, Casino::MAX_SCRIPT_BYTES + 1 - text.size());
            in.read(piece, static_cast<std::streamsize>(wanted));
            if (in.gcount() <= 0) break;
            text.append(piece, static_cast<std::size_t>(in.gcount()));
        }
        auto script = Casino::ParseScript(text, options.script);
        if (!script) {
            std::cerr << "casino: " << script.ErrorMessage() << "\n";
            return 2;
        }
        steps = std::move(script.Value());
    }

    const bool headless = !options.script.empty() || options.frames >= 0;
    if (options.logLevel) {
        Engine::Log::SetMinimumLevel(*options.logLevel);
    } else if (headless) {
        // The trace shows the errors; the console log keeps to them too (--log-level warning
        // adds the reasons of failed transfers, a refused certificate or handshake, each once).
        Engine::Log::SetMinimumLevel(Engine::LogLevel::Error);
    }
    Casino::SessionOptions sessionOptions;
    sessionOptions.settings = std::move(settings.Value());
    sessionOptions.resources = options.resources.empty() ? std::string(CASINO_DEFAULT_RESOURCES) : options.resources;
    sessionOptions.dataDirectory = options.dataDirectory;
    sessionOptions.screenWidth = options.screenWidth;
    sessionOptions.screenHeight = options.screenHeight;
    sessionOptions.scene = options.scene;
    sessionOptions.headless = headless;
    sessionOptions.networkWaitMilliseconds = options.networkWaitMilliseconds;
    sessionOptions.realTime = options.realTime;
    sessionOptions.screenshotDirectory = options.screenshots;

    Casino::Session session(std::move(sessionOptions), std::cout);
    // The engine's default seed keeps tests repeatable; a player's run must not be, or the phone
    // verification code and every other drawn value would be the same in each run.
    session.GetEngine().SetRandom(std::make_unique<Engine::SeededRandom>(
        (static_cast<std::uint64_t>(std::random_device{}()) << 32) | std::random_device{}()));
    // A window, or --sound, plays the sound; with no device the program goes on silent.
    if (options.sound || options.window) {
        if (auto device = Engine::OpenAudioDevice(); device) {
            session.GetEngine().Audio().SetOutput(std::move(device).Value());
        } else {
            Engine::Log::Error("Playing without sound: {}", device.ErrorMessage());
        }
    }
    if (auto started = session.Start(); !started) {
        std::cerr << "casino: " << started.ErrorMessage() << "\n";
        return 1;
    }
    if (!options.script.empty()) {
        // In a window the script's frames are shown there, and its mouse and keys come in too.
        std::unique_ptr<Engine::GameWindow> window;
        if (options.window) {
            window = std::make_unique<Engine::GameWindow>(session.Drawer(), session.GetEngine().GetInput());
            if (auto opened = window->Open("Casino", options.screenWidth, options.screenHeight); !opened) {
                std::cerr << "casino: " << opened.ErrorMessage() << "\n";
                return 1;
            }
            session.SetFramesPerSecond(window->FramesPerSecond());
            session.SetAfterFrame([&window] {
                window->PumpEvents();
                if (auto shown = window->Present(); !shown) std::cerr << "casino: " << shown.ErrorMessage() << "\n";
            });
        }
        Casino::ScriptRunner runner(session);
        auto ran = runner.Run(steps);
        if (!ran) {
            std::cerr << "casino: " << options.script << ": " << ran.ErrorMessage() << "\n";
            return 1;
        }
        session.Trace().Write("script done");
        return 0;
    }
    if (options.frames >= 0) {
        for (int i = 0; i < options.frames; ++i) session.Frame();
        return 0;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (options.window) {
        // Each frame shows what the one before left, and feeds the window's mouse and keys to
        // the next; no more frames a second than the display shows.
        Engine::GameWindow window(session.Drawer(), session.GetEngine().GetInput());
        if (auto opened = window.Open("Casino", options.screenWidth, options.screenHeight); !opened) {
            std::cerr << "casino: " << opened.ErrorMessage() << "\n";
            return 1;
        }
        session.SetFramesPerSecond(window.FramesPerSecond());
        session.RunRealtime([&] {
            if (!window.PumpEvents()) return false;
            if (auto shown = window.Present(); !shown) {
                std::cerr << "casino: " << shown.ErrorMessage() << "\n";
                return false;
            }
            return g_stop == 0;
        });
        return 0;
    }
    session.RunRealtime([] { return g_stop == 0; });
    return 0;
}
