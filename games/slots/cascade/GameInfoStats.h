#pragma once

#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Fwd.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tarvolim::Cascade {

struct GameInfoStatsItem;

// One symbol's pay-table labels, keyed by the count they show.
struct UIGameInfoStatsItem {
    std::string container;
    std::map<int, Engine::Ref<Engine::Text>> labels;
};

// The pay table of the game information popup: the server's symbol rewards
// (getAvailableElements) written into the label groups of the popup's info pages. A container
// named "Layer<N>Value" holds the labels of symbol N - 1, each named by its count.
class GameInfoStats {
public:
    using Request = std::function<void(std::function<void(const std::string&)> onSuccess,
                                       std::function<void(const std::string&)> onFail)>;

    GameInfoStats();
    ~GameInfoStats();

    // Finds the label groups under the info pages ("ScrollView_Info/Viewport/Content/Image_Info1"
    // and "Image_Info2" of `popup`) and asks for the pay table once.
    void Init(Engine::Transform& popup, Request request);
    // The popup opens: the labels show the rewards, or the table is asked for again.
    void Show();

    const std::map<int, UIGameInfoStatsItem>& Items() const { return _items; }
    bool HasTable() const { return _table.has_value(); }

private:
    void Ask();
    void UpdateInfo();

    Request _request;
    std::map<int, UIGameInfoStatsItem> _items;
    std::optional<std::vector<GameInfoStatsItem>> _table;
    bool _pendingUpdate = false;
};

} // namespace Tarvolim::Cascade
