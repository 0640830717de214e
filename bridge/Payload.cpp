/*
 * Turns payloads into text for the log. Each value is written with a mark of its type, the payload
 * form joins those texts in brackets, and the bad-element report puts the result in an error line.
 */
#include "bridge/Payload.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

namespace Tarvolim::Ondrith::Common {

const char* KindName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Bool: return "bool";
    case ValueKind::Int: return "int";
    case ValueKind::Long: return "long";
    case ValueKind::Float: return "float";
    case ValueKind::Double: return "double";
    case ValueKind::String: return "string";
    }
    return "?";
}

std::string Value::ToString() const
{
    // Kind() is the index of the variant's alternative, so ValueKind must list its names in the
    // variant's order. Were they to differ, As would return nullptr and be dereferenced here.
    switch (Kind()) {
    case ValueKind::Bool: return *As<bool>() ? "true" : "false";
    case ValueKind::Int: return std::to_string(*As<std::int32_t>());
    // The suffix tells a long 2 ("2L") from an int 2 ("2").
    case ValueKind::Long: return std::to_string(*As<std::int64_t>()) + "L";
    case ValueKind::Float: return fmt::format("{}f", *As<float>());
    case ValueKind::Double: return fmt::format("{}", *As<double>());
    case ValueKind::String: return "\"" + *As<std::string>() + "\"";
    }
    return "?";
}

std::string ToString(const OptionalPayload& payload)
{
    // A payload that is absent reads "null", while one with no elements reads "[]".
    if (!payload) {
        return "null";
    }
    std::string out = "[";
    for (std::size_t i = 0; i < payload->size(); ++i) {
        if (i > 0) {
            out += ", ";
        }
        out += (*payload)[i].ToString();
    }
    return out + "]";
}

namespace Detail {
void LogBadElement(std::string_view context, std::size_t index, const char* expected, const OptionalPayload& payload)
{
    Engine::Log::Error("{}: payload {} has no {} at index {}; ignored", context, ToString(payload), expected, index);
}
} // namespace Detail

} // namespace Tarvolim::Ondrith::Common
