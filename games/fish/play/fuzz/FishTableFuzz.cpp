// Feeds server messages, one a line, to a running table: the objects controller with its fish and
// bosses, the bonus controller, the effects and two seats with their weapons, all on one engine
// stepped by hand a frame after each message (a line that is a number instead steps that many
// frames, up to 600). Whatever the messages: no sanitizer report, the table never holds more
// than its cap, and play stops cleanly at the end.
#include "games/fish/play/bonuses/testing/BonusesRig.h"

#include "engine/json/Json.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

using namespace Quastrodel::Tuzmerel::Gameplay;

namespace {

void Deliver(Testing::BonusesRig& rig, const GameEvent& event)
{
    rig.objects.controller.GameEventReceivedEventHandler(event);
    rig.events.Raise(nullptr, event);
    rig.effects.local->events.Raise(nullptr, event);
    rig.effects.other->events.Raise(nullptr, event);
}

void Frame(Testing::BonusesRig& rig)
{
    rig.effects.local->player->Update();
    rig.effects.other->player->Update();
    rig.Frame();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A table per input: what one input leaves behind never reaches the next.
    auto rig = std::make_unique<Testing::BonusesRig>();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    int lines = 0;
    while (!text.empty() && lines++ < 200) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        int frames = 0;
        const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), frames);
        if (error == std::errc() && rest == line.data() + line.size()) {
            for (int i = 0; i < std::clamp(frames, 0, 600); ++i) Frame(*rig);
            continue;
        }
        auto parsed = Engine::JsonValue::Parse(line);
        if (!parsed || !parsed->IsObject()) continue;
        const Engine::JsonValue* type = parsed->Find("type");
        const Engine::JsonValue* body = parsed->Find("data");
        if (!type || !type->IsString() || !body) continue;
        GameEvent event;
        event.type = type->AsString();
        event.data = *body;
        Deliver(*rig, event);
        if (rig->objects.controller.IObjects().size() > ObjectsController::MAX_OBJECTS) std::abort();
        Frame(*rig);
    }
    rig->objects.controller.ResetAll();
    rig->bonuses.ResetAll();
    Frame(*rig);
    return 0;
}
