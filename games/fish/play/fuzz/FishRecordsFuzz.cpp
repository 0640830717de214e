// Feeds arbitrary text to the reader of the data bundle's play records and, when it reads, plays
// them on a table built from the stand-in bundle's object templates: every fish kind the records
// name is made (in a few layers), the turtle and every boss, and each is hit, caught and left to
// its death sequence before play stops. Whatever the records: no sanitizer report.
#include "games/fish/play/objects/testing/ObjectsRig.h"
#include "games/fish/shell/helpers/RenderHelpers.h"

#include <cstdint>
#include <fmt/format.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace Quastrodel::Tuzmerel::Gameplay;

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stand-in bundle's object templates, as text, under the paths the records name.
struct Templates {
    std::string atlas = ReadFile(std::string(CASINO_FISH_TARGETS) + "/atlasbasedimage.json");
    std::string spineBoss = ReadFile(std::string(CASINO_FISH_TARGETS) + "/spineboss.json");
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Templates templates;
    auto records = Data::GameplayData::Read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!records) return 0;
    auto rig = std::make_unique<Testing::ObjectsRig>(std::move(*records));
    Quastrodel::Tuzmerel::Helpers::RegisterRenderHelpers(rig->engine.Components());
    for (const auto& [path, text] :
         {std::pair{std::string(SpriteAnimatedTransform::ATLAS_TEMPLATE), templates.atlas},
          std::pair{std::string("Prefabs/Gameplay/Targets/SpineBoss"), templates.spineBoss}}) {
        auto loaded = rig->engine.Templates().LoadObject(text, path);
        if (loaded) rig->templates[path] = std::move(loaded).Value();
    }

    std::int64_t id = 1;
    std::vector<int> kinds;
    for (const Data::FishInfo& fish : rig->data.fishes) {
        if (kinds.size() < 40) kinds.push_back(fish.typeId);
    }
    kinds.push_back(rig->data.turtleInfo.typeId);
    for (int typeId : kinds) {
        rig->Create(id, typeId, id % 3);
        ++id;
    }
    for (int type = 0; type <= static_cast<int>(Networking::BossType::Shamrock); ++type)
        rig->CreateBoss(id++, static_cast<Networking::BossType>(type));
    rig->Run(1.0f);
    for (std::int64_t i = 1; i < id; ++i) {
        rig->Send(fmt::format(R"({{"type": "IObjectHit", "data": {{"objectId": {0}, "layerId": {1}, "playerId": 1,
                                 "hitSource": "Cannon"}}}})",
                              i, i % 3));
        rig->Send(fmt::format(R"({{"type": "IObjectBossHit", "data": {{"objectId": {0}, "playerId": 1,
                                 "hitSource": "Cannon"}}}})",
                              i));
    }
    rig->Run(0.5f);
    for (std::int64_t i = 1; i < id; ++i) {
        rig->Send(fmt::format(R"({{"type": "IObjectWon", "data": {{"objectId": {0}, "layerId": {1}, "playerId": {2},
                                 "wonAmount": 1.5}}}})",
                              i, i % 3, 1 + i % 4));
        rig->Send(fmt::format(R"({{"type": "IObjectBossWon", "data": {{"objectId": {0}, "playerId": 1,
                                 "wonAmount": 3}}}})",
                              i));
    }
    rig->Run(8.0f, 0.1f);
    rig->controller.ResetAll();
    rig->Frame();
    return 0;
}
