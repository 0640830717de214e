#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace Quastrodel::Tuzmerel::Helpers {

// Updates the entries of `list` (a vector of owning or plain pointers) as it stands when the
// pass begins, skipping any entry that leaves the list during the pass: an update may remove
// itself or others, and entries it adds wait for the next pass. `pass` is the caller's buffer,
// kept between frames so that a pass allocates nothing.
//
// Whether an entry is still listed is looked up from where it is expected (just after the
// previous one), widening the search both ways, so a pass over an unchanged list, or one whose
// entries remove themselves, costs one step per entry; only an entry that another update
// removed is looked for through the whole list.
template <class List, class T, class Update>
void UpdateStillListed(const List& list, std::vector<T*>& pass, Update update)
{
    const auto pointer = [](const auto& entry) -> T* {
        if constexpr (requires { entry.get(); }) {
            return entry.get();
        } else {
            return entry;
        }
    };
    const auto find = [&](T* entry, std::size_t expected) -> std::optional<std::size_t> {
        const std::size_t size = list.size();
        expected = std::min(expected, size);
        for (std::size_t step = 0; expected + step < size || step < expected; ++step) {
            if (expected + step < size && pointer(list[expected + step]) == entry) return expected + step;
            if (step < expected && pointer(list[expected - 1 - step]) == entry) return expected - 1 - step;
        }
        return std::nullopt;
    };
    pass.clear();
    for (const auto& entry : list) pass.push_back(pointer(entry));
    std::size_t expected = 0;
    for (T* entry : pass) {
        const std::optional<std::size_t> at = find(entry, expected);
        if (!at) continue;
        update(*entry);
        // An entry that removed itself leaves the next one in its place.
        expected = *at < list.size() && pointer(list[*at]) == entry ? *at + 1 : *at;
    }
}

} // namespace Quastrodel::Tuzmerel::Helpers
