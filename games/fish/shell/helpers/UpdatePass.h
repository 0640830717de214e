#pragma once

#include <algorithm>
#include <vector>

namespace Quastrodel::Tuzmerel::Helpers {

// Updates the entries of `list` (owning or plain pointers) as it stands when the pass begins,
// skipping any entry that leaves the list during the pass: an update may remove itself or
// others. `pass` is the caller's buffer, kept between frames so that a pass allocates nothing.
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
    pass.clear();
    for (const auto& entry : list) pass.push_back(pointer(entry));
    for (T* entry : pass) {
        const bool listed =
            std::any_of(list.begin(), list.end(), [&](const auto& other) { return pointer(other) == entry; });
        if (listed) update(*entry);
    }
}

} // namespace Quastrodel::Tuzmerel::Helpers
