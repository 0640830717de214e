/*
 * Turns the JSON texts of the symbol table and the mini-game switches into typed values, and looks
 * a symbol up by its id. The JsonEnumNames overloads pair the enum values with their JSON
 * spelling, and the structs are read field by field from the parsed text. Failures come back as an
 * error inside Engine::Result, so a caller has to test the result before using the value.
 */
#include "games/slots/payline/SymbolData.h"

#include "engine/core/Log.h"

namespace Tarvolim::Slots {

std::span<const Engine::JsonEnumName<LayerType>> JsonEnumNames(LayerType)
{
    // Static storage keeps the array alive after the return, since the span only points at it. The
    // unnamed parameter just selects the overload.
    static constexpr Engine::JsonEnumName<LayerType> NAMES[] = {
        {LayerType::Simple, "Simple"}, {LayerType::Any, "Any"}, {LayerType::Bonus, "Bonus"}};
    return NAMES;
}

std::span<const Engine::JsonEnumName<FrameAnimationType>> JsonEnumNames(FrameAnimationType)
{
    static constexpr Engine::JsonEnumName<FrameAnimationType> NAMES[] = {
        {FrameAnimationType::FRAME_BY_FRAME, "FRAME_BY_FRAME"}, {FrameAnimationType::GLOW, "GLOW"}};
    return NAMES;
}

std::span<const Engine::JsonEnumName<MiniGameType>> JsonEnumNames(MiniGameType)
{
    static constexpr Engine::JsonEnumName<MiniGameType> NAMES[] = {
        {MiniGameType::BONUS_GAME, "BONUS_GAME"}, {MiniGameType::DOUBLE_MONEY, "DOUBLE_MONEY"}};
    return NAMES;
}

// The pointer leads into data, so it holds only as long as that vector is not changed.
const LayerDataInfo* LayersDataInfo::Find(int id) const
{
    for (const LayerDataInfo& layer : data) {
        if (layer.id == id) {
            return &layer;
        }
    }
    return nullptr;
}

Engine::Result<LayersDataInfo> ReadLayersData(std::string_view text)
{
    return Engine::Json::Read<LayersDataInfo>(text);
}

Engine::Result<std::map<MiniGameType, bool>> ReadMiniGameStates(std::string_view text)
{
    std::map<MiniGameType, bool> states{{MiniGameType::BONUS_GAME, false}, {MiniGameType::DOUBLE_MONEY, false}};
    auto parsed = Engine::JsonValue::Parse(text);
    if (!parsed) {
        return parsed.GetError();
    }
    if (!parsed->IsArray()) {
        return Engine::MakeError("mini-game data must be an array");
    }
    for (const Engine::JsonValue& entry : parsed->AsArray()) {
        // The type is tried by itself before the whole entry is read, so that the error can quote
        // the offending text. A value that is not a string is quoted through Dump.
        if (const Engine::JsonValue* type = entry.FindIgnoreCase("type")) {
            if (!Engine::Json::FromValue<MiniGameType>(*type).Ok()) {
                const std::string shown = type->IsString() ? type->AsString() : type->Dump();
                Engine::Log::Error("parse value: {} error", shown);
                return Engine::MakeError("parse value: " + shown + " error");
            }
        }
        auto model = Engine::Json::FromValue<MiniGameDataModel>(entry);
        if (!model) {
            return model.GetError();
        }
        states[model->type] = model->active;
    }
    return states;
}

} // namespace Tarvolim::Slots
