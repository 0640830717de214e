/*
 * Turns the text of one inbound message into a GameEvent, checking in order that it parses, is an
 * object and has a text type, and stops at the first failure.
 */
#include "games/fish/shell/net/GameEvent.h"

namespace Quastrodel::Tuzmerel::Gameplay {

Engine::Result<GameEvent> ParseGameEvent(std::string_view text)
{
    auto parsed = Engine::JsonValue::Parse(text);
    if (!parsed) return Engine::MakeError("the message is not JSON");
    Engine::JsonValue& envelope = parsed.Value();
    if (!envelope.IsObject()) return Engine::MakeError("the message is not an object");
    const Engine::JsonValue* type = envelope.FindIgnoreCase("type");
    if (!type || !type->IsString()) return Engine::MakeError("the message has no type");
    GameEvent event;
    event.type = type->AsString();
    // Data is optional: without it the event keeps its default JsonValue.
    if (const Engine::JsonValue* data = envelope.FindIgnoreCase("data")) event.data = *data;
    return event;
}

} // namespace Quastrodel::Tuzmerel::Gameplay
