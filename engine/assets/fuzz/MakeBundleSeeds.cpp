// Writes one asset bundle from fixture files, for the bundle fuzzer's seeds:
//   bundle_seed_writer OUTPUT KIND:NAME:FILE ...
// KIND is an asset type (text, binary, template, sprite, spriteatlas, audioclip) or "scene"
// (NAME is then the scene's path).
#include "engine/assets/AssetBundleWriter.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: bundle_seed_writer OUTPUT KIND:NAME:FILE ...\n";
        return 2;
    }
    Engine::AssetBundleWriter writer;
    for (int i = 2; i < argc; ++i) {
        const std::string item = argv[i];
        const std::size_t first = item.find(':');
        const std::size_t second = first == std::string::npos ? first : item.find(':', first + 1);
        if (second == std::string::npos) {
            std::cerr << "bundle_seed_writer: not KIND:NAME:FILE: " << item << "\n";
            return 2;
        }
        const std::string kind = item.substr(0, first);
        const std::string name = item.substr(first + 1, second - first - 1);
        std::ifstream in(item.substr(second + 1), std::ios::binary);
        if (!in) {
            std::cerr << "bundle_seed_writer: cannot read " << item.substr(second + 1) << "\n";
            return 1;
        }
        std::stringstream content;
        content << in.rdbuf();
        if (kind == "scene") {
            writer.AddScene(name, content.str());
        } else if (auto type = Engine::ParseAssetType(kind)) {
            writer.AddAsset(name, *type, content.str());
        } else {
            std::cerr << "bundle_seed_writer: unknown kind " << kind << "\n";
            return 2;
        }
    }
    if (auto written = writer.WriteFile(argv[1], false); !written) {
        std::cerr << "bundle_seed_writer: " << written.ErrorMessage() << "\n";
        return 1;
    }
    return 0;
}
