#include "games/slots/gorvashyavro/GorvashYavroDef.h"

#include "games/slots/payline/MachineStrategies.h"
#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::GorvashYavro {

namespace {

// Every request but userInfo carries "betsVersion" 2: second in getInitialMatrix,
// getAvailableBets and getAvailableBetMultipliers (whose "rtp" comes third), last in the bet.
Slots::RequestProfile BetsVersionTwo(Slots::RequestProfile profile)
{
    const Slots::RequestKey version{"betsVersion", Engine::JsonValue{2}};
    auto& multipliers = profile.getAvailableBetMultipliers;
    multipliers.insert(multipliers.begin() + 1, Slots::RequestKey{"rtp", std::nullopt});
    for (Slots::RequestKeys* keys : {&profile.getInitialMatrix, &profile.getAvailableBets, &multipliers}) {
        keys->insert(keys->begin() + 1, version);
    }
    profile.bet.push_back(version);
    return profile;
}

} // namespace

Slots::PaylineDef GorvashYavroDef()
{
    Slots::PaylineDef def = Slots::FamilyADefaults();
    def.SetIdentity("GorvashYavro", "gorvash-yavro", "gorvash_yavro");
    def.identity.gameId = 1;
    def.identity.uuid = "0";
    def.identity.backendRoute = "backend_2";
    def.cellHeight = 1.6f;
    def.betLogLine = Slots::BetLogLine::BeforeJackpotReset;
    // An empty answer is a refused bet; a bet outcome of empty text waits for the watchdog.
    def.betAnswerGaps = {.emptyAnswerRefused = true, .emptyBetJsonDropped = true, .nullBetJsonDropped = false};
    // The backend is asked with bets version 2; the bet levels come from the server's list.
    def.identity.requests = BetsVersionTwo(def.identity.requests);
    def.strategies.betLevelPolicy = [] { return std::make_unique<Slots::LevelsByFirstBet>(); };
    // Its own frame set shows through the round, switched before the family's objects.
    def.freeSpinDecorations.duringRound.insert(def.freeSpinDecorations.duringRound.begin(), "Frames_FreeSpin");
    def.payTableShowsFractions = true;
    return def;
}

void RegisterGorvashYavro(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {GorvashYavroDef()});
}

} // namespace Tarvolim::GorvashYavro
