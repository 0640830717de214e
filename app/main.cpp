#include "engine/app/Engine.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

struct Options {
    std::string resources = CASINO_DEFAULT_RESOURCES;
    std::string scene = "Boot";
    int frames = -1;  // -1: run in real time until quit
};

void PrintHelp()
{
    std::cout << "usage: casino [--resources DIR] [--scene NAME] [--frames N]\n"
                 "  --resources DIR  built-in resources folder (default: the source tree's resources/)\n"
                 "  --scene NAME     scene under DIR/Scenes/ to load first (default: Boot)\n"
                 "  --frames N       run N frames of 1/60 s headless and exit (default: real time)\n";
}

bool Parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* flag) -> const char* {
            if (i + 1 >= argc) {
                std::cerr << "casino: " << flag << " needs a value\n";
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            std::exit(0);
        } else if (arg == "--resources") {
            const char* v = value("--resources");
            if (!v) return false;
            options.resources = v;
        } else if (arg == "--scene") {
            const char* v = value("--scene");
            if (!v) return false;
            options.scene = v;
        } else if (arg == "--frames") {
            const char* v = value("--frames");
            if (!v) return false;
            options.frames = std::atoi(v);
        } else {
            std::cerr << "casino: unknown argument '" << arg << "'\n";
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!Parse(argc, argv, options)) {
        PrintHelp();
        return 2;
    }

    Engine::Engine engine;
    const std::string resources = options.resources;
    engine.Scenes().SetFallbackBuilder([&engine, resources](const std::string& path)
                                           -> Engine::Result<std::unique_ptr<Engine::Scene>> {
        const std::string file = resources + "/Scenes/" + path + ".json";
        std::ifstream in(file);
        if (!in) {
            return Engine::MakeError("no scene file " + file);
        }
        std::stringstream text;
        text << in.rdbuf();
        return engine.Templates().LoadScene(text.str(), file, "Scenes/" + path);
    });

    bool failed = false;
    auto load = engine.Scenes().LoadSceneAsync(options.scene, Engine::LoadSceneMode::Single);
    load->completed.Add([&](Engine::AsyncOperation& op) {
        if (!op.Succeeded()) {
            failed = true;
            engine.Quit(1);
            return;
        }
        Engine::Log::Info("casino: scene '{}' loaded with {} root objects", op.GetScene()->Name(),
                          op.GetScene()->RootCount());
    });

    if (options.frames >= 0) {
        engine.StepFrames(options.frames);
        return failed ? 1 : 0;
    }
    return engine.RunRealtime([] { return true; });
}
