// The bundle builder: makes asset bundles from source folders (see BundleBuilder.h).
#include "tools/standin/bundler/BundleBuilder.h"

#include <iostream>
#include <string>

namespace {

void PrintHelp()
{
    std::cout << "usage: bundler SOURCE_DIR OUTPUT_FILE [--no-manifest]\n"
                 "       bundler --game GAME_DIR OUT_DIR FOLDER\n"
                 "       bundler --games SOURCES_DIR OUT_DIR\n"
                 "  the first form writes one bundle (and OUTPUT_FILE.manifest);\n"
                 "  --game writes OUT_DIR/FOLDER/mainbundle from GAME_DIR/main and\n"
                 "  OUT_DIR/FOLDER/databundle(.manifest) from GAME_DIR/data;\n"
                 "  --games does so for every folder of SOURCES_DIR but shared/, named by its bundle folder;\n"
                 "  includes may also read from the shared/ folder beside GAME_DIR.\n";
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
