#pragma once

#include "engine/json/JsonValue.h"

#include <optional>
#include <string>
#include <vector>

namespace Tarvolim::Slots {

// One key of a request body, by its wire name. A key with a fixed value is always sent with
// it (a game's extra key such as a protocol version, or a key its backend wants null); any
// other key carries the request's own value of that name.
struct RequestKey {
    std::string name;
    std::optional<Engine::JsonValue> fixed;
};
using RequestKeys = std::vector<RequestKey>;

// The keys each backend request sends, in send order.
struct RequestProfile {
    RequestKeys userInfo;
    RequestKeys getInitialMatrix;
    RequestKeys getAvailableBets;
    RequestKeys bet;
    RequestKeys getAvailableBetMultipliers;
};

// The respin family's requests: the bet sends the held reels as "resultLine" and "bonusLine".
RequestProfile RespinRequestProfile();
// The respin family's requests with bets version 2: "betsVersion" 2 last in getInitialMatrix,
// getAvailableBets and the bet; getAvailableBetMultipliers also sends it, with "rtp", after the
// token.
RequestProfile RespinVersionedBetsProfile();
// The server-trigger family's: the bet sends "resultLine" as null and no "bonusLine".
RequestProfile ServerTriggerRequestProfile();

} // namespace Tarvolim::Slots
