#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace Engine {
class Runtime;
class LogCapture;
class SceneObject;
class Text;
} // namespace Engine

namespace Casino {

class TracingGameHost;

// The texts shown under an object (its active texts, markup removed and lines joined by blanks,
// those of anything but blanks joined by " | "), as a trace that looks every frame reads them:
// a text is read again only when it has changed since.
class ShownTexts {
public:
    // Looks at the texts under `object` (none: nothing shows); true where what they show is
    // not what the last look saw.
    bool Look(const Engine::SceneObject* object);
    const std::string& Text() const { return _joined; }

private:
    // A text as last read: the stamp of its own text (while active; a change renews it) and
    // what of it shows.
    struct Read {
        const Engine::Text* text = nullptr;
        bool active = false;
        bool rich = false;
        std::uint64_t stamp = 0;
        std::string shown;
    };
    std::vector<Read> _read;
    std::vector<Engine::Text*> _scratch;
    std::string _joined;
};

// What a player of the session would see, as lines of text: page and popup changes with
// the popups' texts, the application state, balances and jackpots, the games list, game
// loading, the game's reports through the bridge (spins, wins) and the counters of its
// interface, and logged errors.
// Observe runs once per frame and compares with what it saw before; the service events
// are subscribed once the lobby's registry exists.
class SessionTrace {
public:
    SessionTrace(Engine::Runtime& engine, std::ostream& out);
    ~SessionTrace();
    SessionTrace(const SessionTrace&) = delete;
    SessionTrace& operator=(const SessionTrace&) = delete;

    void Observe();
    // A line of the trace, stamped with the session's time.
    void Write(std::string line);
    // How many lines have been written so far.
    std::uint64_t LineCount() const { return _lineCount; }
    // The number of the first line from line `from` on (counted from 0, among the latest
    // RECENT_LINES) that contains `text`, leaving out the script's own step lines ("> ...").
    std::optional<std::uint64_t> FindLine(std::uint64_t from, const std::string& text) const;

    // Logged errors seen so far.
    int ErrorCount() const { return _errors; }
    // The pages and popups shown or closed since the last call, in the order seen
    // ("page-SceneLobbyPage", "popup-InfoPopup-closed").
    std::vector<std::string> TakeViewChanges() { return std::exchange(_viewChanges, {}); }

private:
    // Writes the lobby's state as soon as a game's report has changed it.
    friend class TracingGameHost;

    struct ViewState {
        bool shown = false;
        std::string texts;    // as last written
        ShownTexts pending;   // as seen on the latest frame
        int steadyFrames = 0; // frames `pending` has stayed the same
    };
    // A game's interface: the counters as seen on the latest frame.
    struct GameState {
        std::string texts;    // as last written
        std::string pending;  // as seen on the latest frame
        int steadyFrames = 0; // frames `pending` has stayed the same
    };
    // A shown popup's texts are written again once a change has held for this many frames,
    // so counting and animated values are written as they settle, not frame by frame.
    static constexpr int STEADY_FRAMES = 20;
    // The latest lines kept for WrittenSince.
    static constexpr std::size_t RECENT_LINES = 2000;

    // A canvas whose children are the pages or the popups, found once and kept, with its
    // children as last seen (each child's name and what was seen of it).
    struct CanvasWatch {
        const char* name;
        bool pages;
        Engine::Ref<Engine::SceneObject> canvas;
        struct View {
            Engine::Ref<Engine::SceneObject> object;
            std::string objectName;
            std::string name;
            ViewState* seen;
        };
        std::vector<View> views;
    };

    void Subscribe();
    void ObserveViews();
    void ObserveCanvas(CanvasWatch& watch);
    void ViewChanged(const std::string& change);
    void ObserveState();
    void ObserveLog();
    // The counters of a running game's interface (entries, bet, win, total win).
    void ObserveGame();
    void WatchBridge();
    void OnPersonalData();
    void OnJackpots();

    Engine::Runtime& _engine;
    std::ostream& _out;
    std::unique_ptr<Engine::LogCapture> _log;
    std::unique_ptr<TracingGameHost> _host;
    const void* _client = nullptr;  // the registry the subscriptions belong to
    std::vector<Engine::ScopedConnection> _connections;
    Engine::ScopedConnection _sceneConnection;
    std::map<std::string, ViewState> _views;
    std::array<CanvasWatch, 3> _canvases{
        {{"Canvas", true, {}, {}}, {"CanvasPopupsFront", false, {}, {}}, {"CanvasPopupsBack", false, {}, {}}}};
    GameState _game;
    std::string _page;
    std::string _state;
    std::string _balance;
    std::string _jackpots;
    int _lastProgressStep = -1;
    int _errors = 0;
    std::vector<std::string> _viewChanges;
    std::uint64_t _lineCount = 0;
    std::deque<std::string> _recentLines;
};

// A scene object's name without the "(Clone)" that instantiation adds.
std::string ViewName(const std::string& objectName);

} // namespace Casino
