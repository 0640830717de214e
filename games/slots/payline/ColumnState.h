#pragma once

namespace Tarvolim::Slots {

// The spin state of one reel. A reel that is being stopped stays in EndMove until its
// bounce ends.
enum class ColumnState {
    // Idle, or held during a bonus re-spin.
    None = 0,
    // Chosen to spin.
    Active = 1,
    // Moving.
    EndMove = 2,
    Stopped = 3,
};

} // namespace Tarvolim::Slots
