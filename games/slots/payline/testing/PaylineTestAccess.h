#pragma once

#include "games/slots/common/PickBonus.h"
#include "games/slots/payline/BonusGameHost.h"
#include "games/slots/payline/PickACoinPage.h"
#include "games/slots/payline/SlotsMachineController.h"
#include "games/slots/payline/TilePickPage.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace Tarvolim::Slots {

// What the machine's win presentation and its bonus pages hold, for tests that need the
// state behind the picture: which prize a covered tile hides, which page is open, the win
// frames and panels as the machine keeps them.
struct PaylineTestAccess {
    // The open bonus page; none when no page is open.
    static IBonusPage* Page(const BonusGameHost& host) { return host._page.get(); }

    // The prize under tile `index` in the running stage (the last once decided); none for a
    // tile without one.
    static std::optional<PickPrize> TilePrize(const TilePickPage& page, int index)
    {
        if (page._stages.empty()) return std::nullopt;
        const std::size_t stage = std::min(static_cast<std::size_t>(std::max(page._stage, 0)), page._stages.size() - 1);
        return page._stages[stage].TilePrize(index);
    }
    static int Stage(const TilePickPage& page) { return page._stage; }
    static bool Decided(const TilePickPage& page) { return page._decided; }

    // The coins' deal and the pick made on it.
    static const PickBonus& Pick(const PickACoinPage& page) { return page._pick; }

    // The panels and frames of the current win presentation, in the order they were made.
    static const std::vector<std::unique_ptr<WinPanelItem>>& WinItems(const SlotsMachineController& machine)
    {
        return machine._winItems;
    }
    static const std::vector<std::unique_ptr<WinnerFrameItem>>& FrameItems(const SlotsMachineController& machine)
    {
        return machine.frameItems;
    }
};

} // namespace Tarvolim::Slots
