/*
 * Fills the pay-table labels of an information popup from a server answer. Init maps label groups
 * by symbol id and labels by count, then requests the table; the answer is parsed, checked and
 * kept in _table. Labels are written by UpdateInfo, which runs from Show once the table is there,
 * or from the answer if Show or a failed request set _pendingUpdate before it. The popup can
 * therefore open before or after the answer arrives.
 */
#include "games/slots/cascade/GameInfoStats.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/json/Number.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphics.h"
#include "games/slots/cascade/CascadeModels.h"

#include <charconv>
#include <memory>

namespace Tarvolim::Cascade {

namespace {

constexpr const char* PAGES[] = {"ScrollView_Info/Viewport/Content/Image_Info1",
                                 "ScrollView_Info/Viewport/Content/Image_Info2"};

struct PayTableAnswer {
    bool status = false;
    std::vector<GameInfoStatsItem> data;
    template <class F>
    void JsonFields(F& f)
    {
        f("status", status);
        f("data", data);
    }
};

// Gives the shortest text that reads back as the same float, independent of locale: 2.5 becomes
// "2.5" and 10 becomes "10".
std::string General(float value)
{
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Erases the first occurrence of `word`; text that lacks it comes back unchanged.
std::string Without(std::string text, std::string_view word)
{
    if (auto at = text.find(word); at != std::string::npos) text.erase(at, word.size());
    return text;
}

} // namespace

// Constructor and destructor are defined here because the header only declares GameInfoStatsItem,
// and destroying the table needs the full type.
GameInfoStats::GameInfoStats() = default;
GameInfoStats::~GameInfoStats() = default;

void GameInfoStats::Init(Engine::Transform& popup, Request request)
{
    _request = std::move(request);
    for (const char* page : PAGES) {
        Engine::Transform* content = popup.Find(page);
        if (!content) continue;
        for (std::size_t i = 0; i < content->ChildCount(); ++i) {
            Engine::Transform* container = content->GetChild(i);
            const std::string& name = container->GetSceneObject().Name();
            // Children lacking either word are passed over silently; a name with both words but no
            // readable number is logged below.
            if (name.find("Layer") == std::string::npos || name.find("Value") == std::string::npos) continue;
            // "Layer3Value" becomes "3Value", then "3", and is stored under id 2 further down.
            const std::string number = Without(Without(name, "Layer"), "Value");
            const auto n = Engine::ParseInvariantInt64(number);
            if (!n) {
                Engine::Log::Error("Failed to parse to int: {}", number);
                continue;
            }
            UIGameInfoStatsItem item{name, {}};
            for (std::size_t k = 0; k < container->ChildCount(); ++k) {
                Engine::Transform* child = container->GetChild(k);
                const std::string& label = child->GetSceneObject().Name();
                const auto count = Engine::ParseInvariantInt64(label);
                if (!count) {
                    Engine::Log::Error("Failed to parse to int: {}, parent: {}", label, name);
                    continue;
                }
                // The first label with a given count keeps its place; a later one is logged and
                // dropped.
                if (item.labels.count(static_cast<int>(*count))) {
                    Engine::Log::Error("The Labels list already has the key: {}, parent: {}", *count, name);
                    continue;
                }
                // A child without a Text still takes its key here, which is why UpdateInfo tests
                // the reference before writing.
                item.labels[static_cast<int>(*count)] = child->GetSceneObject().GetComponent<Engine::Text>();
            }
            const int id = static_cast<int>(*n) - 1;
            // _items covers both pages, so a symbol number repeated on the second page is refused
            // and the first container stays.
            if (!_items.emplace(id, std::move(item)).second) {
                Engine::Log::Error("AddItem: the list already has an item with id: {}", id);
            }
        }
    }
    if (!_table) Ask();
}

// The callbacks hold `this`, so the object has to outlive the request. Without a request function
// nothing is asked.
void GameInfoStats::Ask()
{
    if (!_request) return;
    _request(
        [this](const std::string& text) {
            auto answer = Engine::Json::Read<PayTableAnswer>(text);
            if (answer) {
                // A table that parses but fails the check is turned into an error, so the branch
                // below handles both kinds of failure.
                if (auto usable = CheckPayTable(answer->data); !usable) answer = usable.GetError();
            }
            if (!answer) {
                Engine::Log::Error("OnGetAvailableBetMultipliersFail, ERROR: {}", answer.ErrorMessage());
                // Nothing is retried from here. The next Show asks again, and the mark makes the
                // answer to that request write the labels.
                _pendingUpdate = true;
                return;
            }
            _table = std::move(answer->data);
            if (_pendingUpdate) {
                _pendingUpdate = false;
                UpdateInfo();
            }
        },
        [this](const std::string& error) {
            Engine::Log::Error("OnGetAvailableBetMultipliersFail, ERROR: {}", error);
            _pendingUpdate = true;
        });
}

void GameInfoStats::Show()
{
    if (!_table) {
        // Each opening without a table sends a request, even if an earlier one is still
        // unanswered.
        _pendingUpdate = true;
        Ask();
        return;
    }
    UpdateInfo();
}

// Reads _table without testing it, so callers must make sure it is set. An entry with id 2 and a
// reward for amount 5 writes the child named "5" of "Layer3Value"; labels with no matching reward
// keep their text.
void GameInfoStats::UpdateInfo()
{
    for (const GameInfoStatsItem& entry : *_table) {
        auto item = _items.find(entry.id);
        // A symbol the popup has no container for is skipped without a message.
        if (item == _items.end()) continue;
        if (!entry.rewards) {
            Engine::Log::Error("UpdateInfo: rewards is null");
            continue;
        }
        for (const GameInfoStatsRewardItem& reward : *entry.rewards) {
            auto label = item->second.labels.find(reward.amount);
            if (label == item->second.labels.end()) {
                Engine::Log::Error("The Labels list doesn't have the key: {}, parent: {}", reward.amount,
                                   item->second.container);
                continue;
            }
            if (Engine::Text* text = label->second.Get()) text->text = General(reward.reward);
        }
    }
}

} // namespace Tarvolim::Cascade
