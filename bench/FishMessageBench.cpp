// The fish game's reading of gameplay messages: an envelope's text parsed, then its data read
// into its data class, as the network controller and the seats do with each message that
// arrives. A mix of a table's traffic: fish swimming in on their paths, bullet reports, shots,
// hits and wins.

#include "bench/AllocationCounter.h"
#include "games/fish/shell/net/GameEvent.h"
#include "games/fish/shell/net/ServerMessages.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

namespace Net = Quastrodel::Tuzmerel::Gameplay::Networking;
using Quastrodel::Tuzmerel::Gameplay::GameEvent;
using Quastrodel::Tuzmerel::Gameplay::ParseGameEvent;

const std::vector<std::string>& Messages()
{
    static const std::vector<std::string> messages = {
        R"({"type":"IObjectCreated","data":{"objectId":1201,"layerId":2,"typeId":4,"movementSpeedMultiplier":1,)"
        R"("movementTemplate":{"availableForTargets":[4,5],"availableForBosses":[],"reverse":false,)"
        R"("randomize":{"max":{"x":10,"y":10},"min":{"x":-10,"y":-10}},"keyframes":[)"
        R"({"x":-100,"y":300,"t":0,"type":"Linear"},)"
        R"({"x":400,"y":320,"t":4.5,"type":"Circle","startPoint":{"x":500,"y":320},"time":6,)"
        R"("radius":{"from":100,"to":140},"circleCount":1.5,"circleTime":6,"startAngle":90,"angleOffset":0},)"
        R"({"x":2100,"y":540,"t":12,"type":"Linear"}]}}})",
        R"({"type":"SyncWeapons","data":{"playerId":1,"weapons":[{"weaponType":"Cannon","objects":[)"
        R"({"id":"b-17","position":{"x":900,"y":600},"direction":{"x":0.6,"y":-0.8}},)"
        R"({"id":"b-18","position":{"x":960,"y":500},"direction":{"x":-0.6,"y":-0.8}},)"
        R"({"id":"b-19","position":{"x":1000,"y":400},"direction":{"x":0,"y":-1}}],)"
        R"("timeLeft":0,"totalWin":0,"multiplier":1}]}})",
        R"({"type":"CannonShoot","data":{"playerId":1,"type":"Cannon","bulletId":"b-20"}})",
        R"({"type":"BulletDestroyed","data":{"playerId":1,"type":"Cannon","bulletId":"b-17"}})",
        R"({"type":"IObjectHit","data":{"objectId":1201,"layerId":2,"playerId":1,"hitSource":"Cannon"}})",
        R"({"type":"IObjectWon","data":{"objectId":1201,"layerId":2,"playerId":1,"wonAmount":0.12,)"
        R"("multiplier":12,"triggersBonus":false,"deathSource":"Cannon","scoreType":"Normal"}})",
    };
    return messages;
}

// The data of one parsed message read as its class.
bool ReadData(const GameEvent& event)
{
    if (event.type == "IObjectCreated") return Net::ToGameData<Net::IObjectCreatedResponseData>(event.data).has_value();
    if (event.type == "SyncWeapons") return Net::ToGameData<Net::SyncWeaponsResponseData>(event.data).has_value();
    if (event.type == "CannonShoot") return Net::ToGameData<Net::CannonShootResponseData>(event.data).has_value();
    if (event.type == "BulletDestroyed")
        return Net::ToGameData<Net::BulletDestroyedResponseData>(event.data).has_value();
    if (event.type == "IObjectHit") return Net::ToGameData<Net::IObjectHitResponseData>(event.data).has_value();
    if (event.type == "IObjectWon") return Net::ToGameData<Net::IObjectWonResponseData>(event.data).has_value();
    return false;
}

// One message of the mix a round: its text parsed and its data read.
void FishMessageRead(benchmark::State& state)
{
    const auto& messages = Messages();
    Bench::FrameAllocations allocations;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& text = messages[next];
        next = (next + 1) % messages.size();
        allocations.Frame([&] {
            auto event = ParseGameEvent(text);
            if (!event || !ReadData(event.Value())) state.SkipWithError(("a message not read: " + text).c_str());
        });
    }
    allocations.Report(state);
}

// The data alone, of messages parsed beforehand.
void FishMessageToGameData(benchmark::State& state)
{
    std::vector<GameEvent> events;
    for (const std::string& text : Messages()) events.push_back(ParseGameEvent(text).Value());
    Bench::FrameAllocations allocations;
    std::size_t next = 0;
    for (auto _ : state) {
        const GameEvent& event = events[next];
        next = (next + 1) % events.size();
        allocations.Frame([&] {
            if (!ReadData(event)) state.SkipWithError(("a message not read: " + event.type).c_str());
        });
    }
    allocations.Report(state);
}

} // namespace

BENCHMARK(FishMessageRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(FishMessageToGameData)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
