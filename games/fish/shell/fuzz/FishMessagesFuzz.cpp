// The inbound side of the fish protocol: any text as an envelope, and its data converted into
// the classes that the game's handlers use.

#include "games/fish/shell/net/BonusMessages.h"
#include "games/fish/shell/net/GameConfig.h"
#include "games/fish/shell/net/GameEvent.h"
#include "games/fish/shell/net/ServerMessages.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace Quastrodel::Tuzmerel::Gameplay;
using namespace Quastrodel::Tuzmerel::Gameplay::Networking;

// Feeds one input through the whole inbound path. Text that does not parse as an envelope ends the
// run early; otherwise the same data is tried against each message class, whatever type the
// envelope names, so a single input reaches all these converters. The results are dropped because
// only the conversion itself is exercised.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input has no terminating zero, so its length must travel with the pointer.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto event = ParseGameEvent(text);
    if (!event) return 0;
    const Engine::JsonValue& d = event.Value().data;
    static_cast<void>(event.Value().ServerType());
    if (auto config = ToGameData<GameConfig>(d)) {
        for (auto& layer : config->layers) static_cast<void>(layer);
    }
    // The keyframes are computed from converted values, so this step goes beyond the conversion.
    if (auto created = ToGameData<IObjectCreatedResponseData>(d)) created->movementTemplate.RefreshKeyframes(1080.0f);
    static_cast<void>(ToGameData<RefreshStateResponseData>(d));
    static_cast<void>(ToGameData<GetAccountInfoResponseData>(d));
    static_cast<void>(ToGameData<SyncWeaponsResponseData>(d));
    static_cast<void>(ToGameData<BombBonusActionResponseData>(d));
    static_cast<void>(ToGameData<BonusCreateResponseData>(d));
    static_cast<void>(ToGameData<ChainBonusActionResponseData>(d));
    static_cast<void>(ToGameData<std::vector<PlayerJoinedResponseData>>(d));
    static_cast<void>(ToGameData<std::vector<int>>(d));
    return 0;
}
