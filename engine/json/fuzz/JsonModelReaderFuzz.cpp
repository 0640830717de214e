// Feeds arbitrary text to the JSON parser and the model readers. Whatever the input, reading
// ends in a value or an error, a parsed value dumps to text that parses to the same value, and
// a model that was read writes out and reads back to the same text.
#include "engine/json/tests/TestModels.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace Engine;
using namespace Engine::TestModels;

template <class T>
void CheckRoundTrip(const T& model, JsonKeys keys, const JsonWriteOptions& options)
{
    const JsonValue written = Json::ToValue(model, options);
    auto back = Json::FromValue<T>(written, keys);
    if (!back.Ok() || !(Json::ToValue(back.Value(), options) == written)) {
        std::abort();
    }
}

template <class T>
void Exercise(const JsonValue& value)
{
    for (JsonKeys keys : {JsonKeys::IgnoreCase, JsonKeys::Exact}) {
        auto read = Json::FromValue<T>(value, keys);
        if (read.Ok()) {
            CheckRoundTrip(read.Value(), keys, {});
            CheckRoundTrip(read.Value(), keys, {.enums = JsonEnums::Names});
        } else if (read.ErrorMessage().empty()) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto parsed = JsonValue::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed.Ok()) {
        return 0;
    }
    auto again = JsonValue::Parse(parsed->Dump());
    if (!again.Ok() || !(again.Value() == parsed.Value())) {
        std::abort();
    }
    const JsonValue& value = parsed.Value();
    Exercise<GetJackpotsRequestResponseData>(value);
    Exercise<NotificationModel>(value);
    Exercise<std::vector<NotificationModel>>(value);
    Exercise<WeaponShootData>(value);
    Exercise<Envelope>(value);
    Exercise<SpinResultOptimizedModel>(value);
    Exercise<Counters>(value);
    Exercise<TwoCases>(value);
    return 0;
}
