/*
 * Records service calls as plain data that a caller can compare afterwards. FakeUI appends to a
 * Calls object owned by the caller, with Name supplying the words for the view types, so a change
 * of wording here changes what comparisons see. FakeGames keeps its flags, counters and current
 * game in public members that a caller may set or read directly. Members that nothing needs to
 * observe do nothing or return fixed values.
 */
#pragma once

// Stand-ins for the lobby's services that the bridge host calls, shared by the host's tests
// and its fuzz program: the interface manager records what is drawn and hidden, and the games
// manager holds a current game and records the jackpot reports passed to it.

#include "lobby/core/models/PopupData.h"
#include "lobby/core/services/IGamesManager.h"
#include "lobby/core/services/IUIManager.h"

#include <any>
#include <optional>
#include <string>
#include <vector>

namespace Tarvolim::Ondrith {
// Declarations are enough here: the types serve only as keys for ViewType::Of, so the popups' own
// headers are not needed.
class JackpotResultPopup;
class ChangeSoundLevelPopup;
class PurchasesPopup;
class BigWin5Popup;
class UltraWin500Popup;
} // namespace Tarvolim::Ondrith

namespace Tarvolim::Ondrith::HostFakes {

using Common::OptionalPayload;

inline std::string Name(ViewType v)
{
    if (v == ViewType::Of<JackpotResultPopup>()) return "JackpotResultPopup";
    if (v == ViewType::Of<ChangeSoundLevelPopup>()) return "ChangeSoundLevelPopup";
    if (v == ViewType::Of<PurchasesPopup>()) return "PurchasesPopup";
    if (v == ViewType::Of<BigWin5Popup>()) return "BigWin5Popup";
    if (v == ViewType::Of<UltraWin500Popup>()) return "UltraWin500Popup";
    if (v == ViewType::Of<GameInfoPopup>()) return "GameInfoPopup";
    if (v == ViewType::Of<LoadingPopup>()) return "LoadingPopup";
    if (v == ViewType::Of<JackpotPopup>()) return "JackpotPopup";
    if (v == ViewType::Of<InfoPopup>()) return "InfoPopup";
    // Views without a line above all log as "other" and cannot be told apart; add a line before
    // comparing one by name.
    return "other";
}

// Draws add to both lists but hides only to log, so the indices drift apart: after one hide and
// one draw, data[0] belongs to log[1].
struct Calls {
    std::vector<std::string> log;
    std::vector<std::any> data;
};

class FakeUI final : public IUIManager {
public:
    // Holds a reference, so the Calls object must outlive this fake.
    explicit FakeUI(Calls& c) : _c(c) {}
    void SetPage(ViewType, bool) override {}
    void HidePage(ViewType) override {}
    void DrawPopup(ViewType v, const std::any& data, bool main) override
    {
        // A main popup gives, for example, "draw InfoPopup main"; without the flag the last word
        // is missing.
        _c.log.push_back("draw " + Name(v) + (main ? " main" : ""));
        _c.data.push_back(data);
    }
    void HidePopup(ViewType v) override { _c.log.push_back("hide " + Name(v)); }
    void HideSessionPopups() override { _c.log.push_back("hide session popups"); }

private:
    Calls& _c;
};

class FakeGames final : public IGamesManager {
public:
    // Null until SetCurrent has run. The pointer leads into the member itself, so a later
    // SetCurrent changes what it shows.
    const MiniGameData* CurrentMiniGameData() const override { return current ? &*current : nullptr; }
    bool IsGameStarted() const override { return started; }
    void SetIsGameStarted(bool on) override { started = on; }
    // Clears the started flag but leaves current in place, so the game's data can still be read
    // after its end. The counter reveals a game ended twice.
    void EndOfGame() override
    {
        started = false;
        ++endings;
    }
    void ThrowGameLoadingProgressEvent(int p) override { progress.push_back(p); }
    void UpdateJackpot(const OptionalPayload& p) override { jackpots.push_back(p); }
    // Fixed at false, whatever started says.
    bool IsPlayingGame() const override { return false; }
    Engine::Event<>& OnGameEndedEvent() override { return ended; }
    void InitializeGamesList() override {}
    const std::vector<MiniGameInfo>& GamesList() const override { return list; }
    const std::vector<int>& SupportedGames() const override { return supported; }
    void PlayGame(const MiniGameInfo&) override {}
    // Shares the event of OnGameEndedEvent, so raising ended reaches the listeners of both.
    Engine::Event<>& OnGameListUpdateEvent() override { return ended; }
    Engine::Event<int, double>& OnLoadingProgressChangedEvent() override { return loading; }
    Engine::Event<> ended;
    Engine::Event<int, double> loading;
    std::vector<MiniGameInfo> list;
    std::vector<int> supported;

    void SetCurrent(GameCategory category, int rtp = 95)
    {
        // Starts from a fresh record, so no field of an earlier game carries over into the new
        // one.
        current = MiniGameData{};
        current->miniGameInfo.category = category;
        current->miniGameInfo.rtp = rtp;
    }
    std::optional<MiniGameData> current;
    bool started = false;
    int endings = 0;
    std::vector<int> progress;
    std::vector<OptionalPayload> jackpots;
};

} // namespace Tarvolim::Ondrith::HostFakes
