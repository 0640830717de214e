#pragma once

// The open list of a dropdown, for tests: a click opens and closes it, but nothing draws its
// options yet, so the list and a pick from it are read and made here.

#include "engine/ui/Dropdown.h"

namespace Engine {

struct DropdownTestAccess {
    static bool IsExpanded(const Dropdown& dropdown) { return dropdown._expanded; }
    // A tap on option `index` of the open list: picks it (raising onValueChanged when the value
    // changes) and closes the list; out of range it only closes.
    static void Select(Dropdown& dropdown, int index)
    {
        if (index >= 0 && index < static_cast<int>(dropdown._options.size())) {
            dropdown.Set(index, true);
        }
        dropdown.Hide();
    }
};

} // namespace Engine
