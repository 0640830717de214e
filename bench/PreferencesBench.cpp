// The preferences store as a start opens it, with every check it makes of its pages and rows:
// the version, the login and one read mark for each message opened. Unbounded, the marks grow
// with every message a player ever opened (20,000 after years); bounded to the inbox they are
// as many as the inbox holds. Beside them, the one deletion that brings the first down to the
// second.
#include "engine/storage/Preferences.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Folder {
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "casino-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

void WriteStore(const std::filesystem::path& file, int marks)
{
    Engine::Preferences prefs(file);
    prefs.SetString("app-version", "1.0.0");
    prefs.SetString("authorization-login", "v1:0123456789abcdef0123456789abcdef");
    for (int i = 0; i < marks; ++i) prefs.SetInt(fmt::format("message_{}", 1000 + i), 1);
    prefs.Save();
}

void PreferencesOpen(benchmark::State& state)
{
    Folder folder;
    if (folder.path.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::filesystem::path file = folder.path / "preferences.db";
    WriteStore(file, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Engine::Preferences prefs(file);
        benchmark::DoNotOptimize(prefs.GetString("app-version"));
    }
}
BENCHMARK(PreferencesOpen)->ArgName("marks")->Arg(200)->Arg(20000)->Unit(benchmark::kMillisecond);

// Deleting the marks of the 19,800 messages an inbox of 200 no longer holds, in one commit.
void ReadMarksPruned(benchmark::State& state)
{
    Folder folder;
    if (folder.path.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::filesystem::path file = folder.path / "preferences.db";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder.path);
        std::filesystem::create_directories(folder.path);
        WriteStore(file, 20000);
        Engine::Preferences prefs(file);
        state.ResumeTiming();
        std::vector<std::string> gone = prefs.KeysStartingWith("message_");
        gone.resize(gone.size() - 200);
        prefs.DeleteKeys(gone);
        prefs.Save();
    }
}
BENCHMARK(ReadMarksPruned)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
BENCHMARK_MAIN();
