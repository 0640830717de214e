#pragma once

#include <type_traits>

namespace Engine {

// An identity per C++ type that costs nothing to take or compare: the address of a variable
// that exists once per type. Unlike std::type_index it never compares type names.
using TypeKey = const void*;

namespace Detail {
template <class T>
struct TypeKeyTag {
    static constexpr char tag = 0;
};
} // namespace Detail

template <class T>
constexpr TypeKey KeyOf()
{
    return &Detail::TypeKeyTag<std::remove_cv_t<T>>::tag;
}

} // namespace Engine
