#pragma once

namespace Tarvolim::Ondrith::Common {

namespace Detail {
void LogBadElement(std::string_view context, std::size_t index, const char* expected, const OptionalPayload& payload);

template <class T>
constexpr const char* ExpectedName()
{
    if constexpr (std::is_same_v<T, bool>) return "bool";
    else if constexpr (std::is_same_v<T, std::int32_t>) return "int";
    else if constexpr (std::is_same_v<T, std::int64_t>) return "long";
    else if constexpr (std::is_same_v<T, float>) return "float";
    else if constexpr (std::is_same_v<T, double>) return "double";
    else if constexpr (std::is_same_v<T, std::string>) return "string";
    else return "enum (int)";
}
} // namespace Detail

template <class T>
std::optional<T> ReadElement(const OptionalPayload& payload, std::size_t index, std::string_view context)
{
    if (payload && index < payload->size()) {
        const Value& v = (*payload)[index];
        if constexpr (std::is_enum_v<T>) {
            if (const std::int32_t* i = v.As<std::int32_t>()) {
                return static_cast<T>(*i);
            }
        } else {
            if (const T* typed = v.As<T>()) {
                return *typed;
            }
        }
    }
    Detail::LogBadElement(context, index, Detail::ExpectedName<T>(), payload);
    return std::nullopt;
}

} // namespace Tarvolim::Ondrith::Common
