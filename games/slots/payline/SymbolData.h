#pragma once

#include "engine/core/Result.h"
#include "engine/json/Json.h"

#include <map>
#include <span>
#include <string_view>
#include <vector>

namespace Tarvolim::Slots {

enum class LayerType { Simple = 0, Any = 1, Bonus = 2 };
enum class FrameAnimationType { FRAME_BY_FRAME = 0, GLOW = 1 };
enum class MiniGameType { BONUS_GAME = 0, DOUBLE_MONEY = 1 };

std::span<const Engine::JsonEnumName<LayerType>> JsonEnumNames(LayerType);
std::span<const Engine::JsonEnumName<FrameAnimationType>> JsonEnumNames(FrameAnimationType);
std::span<const Engine::JsonEnumName<MiniGameType>> JsonEnumNames(MiniGameType);

struct RewardInfo {
    int count = 0;
    int money = 0;
    template <class F>
    void JsonFields(F& f) { f("count", count); f("money", money); }
};

// One symbol (layer) of "data/layersdata".
struct LayerDataInfo {
    int id = 0;
    LayerType type = LayerType::Simple;
    FrameAnimationType animationType = FrameAnimationType::FRAME_BY_FRAME;
    std::vector<RewardInfo> rewards;
    template <class F>
    void JsonFields(F& f) { f("id", id); f("type", type); f("animationType", animationType); f("rewards", rewards); }
};

struct LayersDataInfo {
    std::vector<LayerDataInfo> data;
    template <class F>
    void JsonFields(F& f) { f("data", data); }

    // The first entry of that symbol id, or nullptr.
    const LayerDataInfo* Find(int id) const;
};

struct MiniGameDataModel {
    MiniGameType type = MiniGameType::BONUS_GAME;
    bool active = false;
    template <class F>
    void JsonFields(F& f) { f("type", type); f("active", active); }
};

// "data/layersdata": keys in any case, enums as names or numbers.
Engine::Result<LayersDataInfo> ReadLayersData(std::string_view text);

// "data/minigamesdata": every mini-game starts switched off; a later entry of the same type
// wins. A type that is neither a member name nor a number is logged as
// "parse value: <text> error" and fails the read.
Engine::Result<std::map<MiniGameType, bool>> ReadMiniGameStates(std::string_view text);

} // namespace Tarvolim::Slots
