#pragma once

#include "engine/core/Result.h"
#include "engine/json/Json.h"
#include "games/fish/shell/app/TestHelper.h"
#include "games/fish/shell/net/Enums.h"
#include "games/fish/shell/net/ValueRules.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {

// An inbound gameplay message: the member name of its ServerGameplayEventType and its data as
// it came. One object is offered to every subscriber; none changes it.
struct GameEvent {
    std::string type;
    Engine::JsonValue data;

    // The message type, or nothing when `type` names no member.
    std::optional<Networking::ServerGameplayEventType> ServerType() const
    {
        return Networking::EnumFromName<Networking::ServerGameplayEventType>(type);
    }
};

// Reads an inbound envelope: a JSON object whose "type" is a text. The error names what is
// wrong and never quotes the message.
Engine::Result<GameEvent> ParseGameEvent(std::string_view text);

// An outbound gameplay message.
template <class T>
struct ClientGameplayEvent {
    Networking::ClientGameplayEventType type{};
    T data{};

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("type", type);
        f("data", data);
    }
};

// The envelope's text: enumerations as member names, empty optional fields as null.
template <class T>
std::string WriteGameplayMessage(const ClientGameplayEvent<T>& message)
{
    return Engine::Json::Write(message, Engine::JsonWriteOptions{Engine::JsonEnums::Names});
}

namespace Networking {

// Converts a message's data into its data class: keys without regard to case, unknown keys
// ignored, missing keys at their defaults, enumerations by member name. A failure is logged at
// the debug level (saying where, never quoting the data), which the game's logger drops, and
// gives nothing. Every value the client acts on is held to its kind's range as it is read
// (ValueRules.h): a value out of it, a number sent as text or a null in its place gives
// nothing too, logged as an error that names the field; within a list of records only the
// record that holds it is left out, logged the same way. `rootKind` is the kind of data that
// is one value or a list of values (the seat ids of PlayerDisconnected).
template <class T>
std::optional<T> ToGameData(const Engine::JsonValue& data, std::optional<ValueKind> rootKind = std::nullopt)
{
    T out{};
    std::vector<std::string> skipped;
    auto failed = ReadValues<T>(data, out, skipped, rootKind);
    for (const std::string& record : skipped)
        Test::TestHelper::Log("Message record left out: " + record, Common::Enumerators::LoggingLevelType::Error);
    if (!failed) return out;
    if (failed->outOfRange)
        Test::TestHelper::Log("Message data is unreadable: " + failed->text,
                              Common::Enumerators::LoggingLevelType::Error);
    else
        Test::TestHelper::Log("Parse data Error: " + failed->text, Common::Enumerators::LoggingLevelType::Debug);
    return std::nullopt;
}

} // namespace Networking

} // namespace Quastrodel::Tuzmerel::Gameplay
