// The bundle builder: makes asset bundles from source folders (see BundleBuilder.h).
#include "tools/standin/bundler/BundleBuilder.h"
#include "tools/standin/bundler/ClipGenerator.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <string>

namespace {

void PrintHelp()
{
    std::cout << "usage: bundler SOURCE_DIR OUTPUT_FILE [--no-manifest]\n"
                 "       bundler --game GAME_DIR OUT_DIR FOLDER\n"
                 "       bundler --games SOURCES_DIR OUT_DIR\n"
                 "       bundler --clip OUTPUT_FILE SECONDS\n"
                 "  the first form writes one bundle (and OUTPUT_FILE.manifest);\n"
                 "  --game writes OUT_DIR/FOLDER/mainbundle from GAME_DIR/main and\n"
                 "  OUT_DIR/FOLDER/databundle(.manifest) from GAME_DIR/data;\n"
                 "  --games does so for every folder of SOURCES_DIR but shared/, named by its bundle folder;\n"
                 "  includes may also read from the shared/ folder beside GAME_DIR;\n"
                 "  --clip writes the generated voice of OUTPUT_FILE's name, SECONDS long, as a WAV file.\n";
}

// The generated voice of the file's name into the file.
Engine::Result<void> WriteClip(const std::string& output, const std::string& secondsText)
{
    float seconds = 0.0f;
    const char* end = secondsText.data() + secondsText.size();
    const auto [rest, error] = std::from_chars(secondsText.data(), end, seconds);
    if (error != std::errc() || rest != end || !(seconds > 0.0f && seconds <= 60.0f)) {
        return Engine::MakeError("SECONDS must be above 0 and at most 60, not '" + secondsText + "'");
    }
    const std::vector<std::uint8_t> wav = Standin::GeneratedClip(output, seconds);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    if (!out) return Engine::MakeError("cannot write " + output);
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        PrintHelp();
        return 0;
    }
    Engine::Result<void> result;
    if (first == "--games" && argc == 4) {
        auto built = Standin::BuildAllGameBundles(argv[2], argv[3]);
        if (built) std::cout << "bundler: " << built.Value() << " games built into " << argv[3] << "\n";
        else result = built.GetError();
    } else if (first == "--clip" && argc == 4) {
        result = WriteClip(argv[2], argv[3]);
    } else if (first == "--game" && argc == 5) {
        result = Standin::BuildGameBundles(argv[2], argv[3], argv[4]);
    } else if (argc == 3 || (argc == 4 && std::string(argv[3]) == "--no-manifest")) {
        result = Standin::BuildBundle(argv[1], argv[2], argc == 3);
    } else {
        PrintHelp();
        return 2;
    }
    if (!result) {
        std::cerr << "bundler: " << result.ErrorMessage() << "\n";
        return 1;
    }
    return 0;
}
