/*
 * Turns a running session into lines of text by comparing, frame by frame, what the scenes, the
 * log and the lobby show with what was seen before. Observe drives this polling, while service
 * events and a host wrapped round the lobby's own write their lines in between, as calls arrive.
 * These paths end in Write, which stamps and numbers a line and keeps it for FindLine. They share
 * _client, the registry now subscribed to: WatchBridge and ObserveState do nothing until Subscribe
 * has set it. Changing popup texts and game counters wait until they have held for STEADY_FRAMES.
 */
#include "app/SessionTrace.h"

#include "bridge/GameHolderTool.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphics.h"
#include "lobby/core/Enumerators.h"
#include "lobby/core/games/LobbyGameHost.h"
#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IAppStateManager.h"
#include "lobby/core/services/IGamesManager.h"
#include "lobby/core/services/IPlayerManager.h"
#include "lobby/ui/pages/SceneLobbyPage.h"

#include <fmt/format.h>

#include <algorithm>

namespace Casino {

namespace Lobby = Tarvolim::Ondrith;
namespace Bridge = Tarvolim::Ondrith::Common;

// Passes every call on to the lobby's own side of the bridge and writes the game's reports
// and requests to the trace. The payloads that travel this way carry no secret; reads
// (which do: the account data) are passed on without a trace.
class TracingGameHost final : public Bridge::IGameHost {
public:
    explicit TracingGameHost(SessionTrace& trace) : _trace(trace) {}

    Bridge::IGameHost* inner = nullptr;
    // Used only as an address to compare, so it may outlive the registry it names.
    const void* client = nullptr;  // the registry `inner` lives with

    bool InnerAlive() const
    {
        // `inner` may be followed only while the registry it was taken under is still the current
        // one. Once that registry is gone or replaced, calls are traced but no longer forwarded.
        return inner && Lobby::GameClient::HasInstance() && &Lobby::GameClient::Instance() == client;
    }

    void OnGameActionEvent(Bridge::EventType eventType, const Bridge::OptionalPayload& payload) override
    {
        // Progress is written from the games service's own event, once per quarter.
        if (eventType != Bridge::EventType::GameLoadingProgress) {
            // Written before the call is forwarded, so the report stands in the trace ahead of any
            // line its handling causes.
            _trace.Write(fmt::format("game reports {}{}", Bridge::ToString(eventType), Arguments(payload)));
        }
        if (InnerAlive()) {
            inner->OnGameActionEvent(eventType, payload);
            // A report changes the lobby's state at once (GameLoaded enters GAME): written in
            // its order, not at the frame's end, which a script's last step may not reach.
            _trace.ObserveState();
        }
    }
    Bridge::OptionalPayload GetDataByType(Bridge::DataType dataType) override
    {
        return InnerAlive() ? inner->GetDataByType(dataType) : std::nullopt;
    }
    void SetDataByType(Bridge::DataType dataType, const Bridge::OptionalPayload& payload) override
    {
        if (dataType == Bridge::DataType::SpinStatus) {
            // Only a first value that reads exactly "true" counts as spinning; an absent or empty
            // payload is taken as the end of the spin.
            const bool spinning = payload && !payload->empty() && payload->front().ToString() == "true";
            _trace.Write(spinning ? "game spins" : "game spin ends");
        } else if (dataType != Bridge::DataType::Sound) {
            // Sound is the one request that is forwarded without leaving a line.
            _trace.Write(fmt::format("game asks {}{}", Bridge::ToString(dataType), Arguments(payload)));
        }
        if (InnerAlive()) inner->SetDataByType(dataType, payload);
    }

private:
    static std::string Arguments(const Bridge::OptionalPayload& payload)
    {
        // The blank belongs to the arguments, so a call without any ends its line right after the
        // type's name.
        return payload && !payload->empty() ? " " + Bridge::ToString(payload) : std::string();
    }

    SessionTrace& _trace;
};

// Takes off one trailing "(Clone)" and leaves the marker alone anywhere else: "InfoPopup(Clone)"
// has 16 characters, 7 of them the marker, so the first 9 remain.
std::string ViewName(const std::string& objectName)
{
    constexpr std::string_view clone = "(Clone)";
    if (objectName.size() >= clone.size() &&
        objectName.compare(objectName.size() - clone.size(), clone.size(), clone) == 0) {
        return objectName.substr(0, objectName.size() - clone.size());
    }
    return objectName;
}

// Works in two stages. The first compares each text with the entry at the same position in _read
// and reads only those that differ; the second compares the joined result, so a text that was
// replaced or restamped but still shows the same does not count as a change.
bool ShownTexts::Look(const Engine::SceneObject* object)
{
    _scratch.clear();
    if (object) object->GetComponentsInChildren<Engine::Text>(_scratch, false);
    // A different count is a change in itself: when the last text disappears, the remaining
    // entries all still match.
    bool changed = _scratch.size() != _read.size();
    _read.resize(_scratch.size());
    for (std::size_t i = 0; i < _scratch.size(); ++i) {
        const Engine::Text& text = *_scratch[i];
        Read& read = _read[i];
        const bool active = text.IsActiveAndEnabled();
        // For an inactive text the stamp and markup flag don't matter, so changes made while it is
        // hidden cause no new read until it is active again.
        if (read.text == &text && read.active == active &&
            (!active || (read.rich == text.richText && read.stamp == text.text.Stamp())))
            continue;
        changed = true;
        read.text = &text;
        read.active = active;
        read.rich = text.richText;
        read.stamp = 0;
        read.shown.clear();
        if (!active) continue;
        read.stamp = text.text.Stamp();
        text.AppendVisibleText(read.shown);
        // A text of nothing but blanks is kept as empty, which makes the joining below skip it
        // along with its separator.
        if (read.shown.find_first_not_of(" \t\n") == std::string::npos) {
            read.shown.clear();
            continue;
        }
        std::replace(read.shown.begin(), read.shown.end(), '\n', ' ');
    }
    if (!changed) return false;
    // The texts joined as they were: what they show now is joined again only where it
    // differs, in the room the last took.
    const auto forEachPart = [&](const auto& part) {
        // Hands the shown texts and the separators between them to `part` one at a time, and stops
        // as soon as `part` returns false.
        bool first = true;
        for (const Read& read : _read) {
            if (read.shown.empty()) continue;
            if (!first && !part(std::string_view(" | "))) return false;
            first = false;
            if (!part(std::string_view(read.shown))) return false;
        }
        return true;
    };
    std::size_t at = 0;
    const bool same = forEachPart([&](std::string_view part) {
        // `at` moves on only after a full match, so it never passes the end of _joined, where
        // compare would throw.
        if (_joined.compare(at, part.size(), part) != 0) return false;
        at += part.size();
        return true;
    });
    // The length must match too. If "A | B" becomes "A", every part matches but `at` stops at 1 of
    // 5, which is a change.
    if (same && at == _joined.size()) return false;
    _joined.clear();
    forEachPart([&](std::string_view part) {
        _joined += part;
        return true;
    });
    return true;
}

// Log capture and scene lines start here; the wrapping host is only created, and goes into the
// bridge later through WatchBridge.
SessionTrace::SessionTrace(Engine::Runtime& engine, std::ostream& out)
    : _engine(engine), _out(out), _log(std::make_unique<Engine::LogCapture>()),
      _host(std::make_unique<TracingGameHost>(*this))
{
    _sceneConnection = _engine.Scenes().activeSceneChanged.Connect([this](Engine::Scene*, Engine::Scene* now) {
        if (now) Write("scene " + now->Name());
    });
}

SessionTrace::~SessionTrace()
{
    // Only a host that is still installed is taken out, so one installed over it since stays in
    // place. The lobby's own host goes back if its registry still lives; otherwise the bridge is
    // left with none, not with a stale pointer.
    if (Bridge::GameHolderTool::Host() == _host.get()) {
        Bridge::GameHolderTool::InstallHost(_host->InnerAlive() ? _host->inner : nullptr);
    }
}

// Flushes after each line, so what has been written is handed on even if the session stops
// abruptly. Lines are numbered from 0, so the newest one is LineCount() - 1.
void SessionTrace::Write(std::string line)
{
    // The stamp and the line each go out as they are: a long line is not copied to be written.
    _out << fmt::format("[{:9.3f}] ", _engine.GetTime().RealtimeSinceStartup()) << line << '\n';
    _out.flush();
    ++_lineCount;
    _recentLines.push_back(std::move(line));
    if (_recentLines.size() > RECENT_LINES) _recentLines.pop_front();
}

std::optional<std::uint64_t> SessionTrace::FindLine(std::uint64_t from, const std::string& text) const
{
    const std::uint64_t first = _lineCount - _recentLines.size();
    for (std::uint64_t i = std::max(from, first); i < _lineCount; ++i) {
        const std::string& line = _recentLines[static_cast<std::size_t>(i - first)];
        // Only a line that starts with "> " is left out; the same characters further along do not
        // exclude it.
        if (line.rfind("> ", 0) != 0 && line.find(text) != std::string::npos) return i;
    }
    return std::nullopt;
}

// The order matters: Subscribe settles which registry is current, and WatchBridge and ObserveState
// then rely on _client from the same frame.
void SessionTrace::Observe()
{
    ObserveLog();
    Subscribe();
    WatchBridge();
    ObserveState();
    ObserveViews();
    ObserveGame();
}

void SessionTrace::ObserveGame()
{
    // The counters by the names every slot game's interface gives them, and the fish game's
    // seat (its balances are world texts).
    static constexpr std::pair<std::string_view, std::string_view> COUNTERS[] = {
        {"Text_EntriesValue", "entries"},    {"Text_TotalPlayedValue", "bet"}, {"Text_WinVaue", "win"},
        {"Text_TotalWinValue", "total win"}, {"Text_BalanceValue", "entries"},
    };
    // Only the counters' texts are read.
    std::string shown;
    // `value` is called only after the name and the active state have matched, so other texts in
    // the scene are never turned into strings.
    const auto add = [&](const Engine::Component& text, const auto& value) {
        for (const auto& [name, label] : COUNTERS) {
            if (text.GetSceneObject().Name() != name || !text.IsActiveAndEnabled()) continue;
            const std::string read = value();
            if (!read.empty()) shown += fmt::format("{}{} {}", shown.empty() ? "" : ", ", label, read);
        }
    };
    for (std::size_t i = 0; i < _engine.Scenes().SceneCount(); ++i) {
        const Engine::Scene& scene = *_engine.Scenes().GetSceneAt(i);
        // The lobby's scene is left out, so only texts in the other loaded scenes can supply
        // counters.
        if (scene.Name() == Lobby::LobbyGameHost::LOBBY_SCENE) continue;
        for (std::size_t r = 0; r < scene.RootCount(); ++r) {
            for (const Engine::Text* text : scene.Root(r)->GetComponentsInChildren<Engine::Text>(false))
                add(*text, [text] { return text->VisibleText(); });
            for (const Engine::TextMesh* text : scene.Root(r)->GetComponentsInChildren<Engine::TextMesh>(false))
                add(*text, [text] { return text->text; });
        }
    }
    // Any difference from the previous frame restarts the count. A value first seen on frame 1
    // sets it to 0 and reaches 20 on frame 21, when it may be written.
    if (shown != _game.pending) {
        _game.pending = shown;
        _game.steadyFrames = 0;
    } else {
        ++_game.steadyFrames;
    }
    // The comparison with the last written texts keeps a steady value from being written on each
    // later frame. Empty counters write nothing and leave `texts` alone, so the same values coming
    // back give no second line.
    if (!shown.empty() && shown != _game.texts && _game.steadyFrames >= STEADY_FRAMES) {
        Write("game shows " + shown);
        _game.texts = shown;
    }
}

void SessionTrace::ObserveLog()
{
    // Entries below or beside the Error level are dropped unseen by the Clear after the loop,
    // which also keeps an error from being counted twice.
    for (const Engine::LogEntry& entry : _log->Entries()) {
        if (entry.level == Engine::LogLevel::Error) {
            ++_errors;
            Write("error: " + entry.message);
        }
    }
    _log->Clear();
}

// Runs each frame but connects only when the registry's address has changed. Connections to an
// earlier registry are dropped first, so no event is handled twice.
void SessionTrace::Subscribe()
{
    if (!Lobby::GameClient::HasInstance()) {
        // With the registry gone, clearing _client also stops WatchBridge and ObserveState from
        // asking it for services.
        if (_client) {
            _connections.clear();
            _client = nullptr;
        }
        return;
    }
    Lobby::GameClient& client = Lobby::GameClient::Instance();
    if (&client == _client) return;
    _connections.clear();
    _client = &client;
    Lobby::IPlayerManager& player = Lobby::GameClient::Get<Lobby::IPlayerManager>();
    Lobby::IGamesManager& games = Lobby::GameClient::Get<Lobby::IGamesManager>();
    _connections.push_back(player.PersonalDataReceivedEvent().Connect([this] { OnPersonalData(); }));
    _connections.push_back(player.JackpotsDataReceivedEvent().Connect([this] { OnJackpots(); }));
    // Forgetting the balance and jackpots makes the next sign-in write them again, even when the
    // amounts are unchanged.
    _connections.push_back(player.PlayerLogoutedEvent().Connect([this] {
        Write("signed out");
        _balance.clear();
        _jackpots.clear();
    }));
    _connections.push_back(player.UserLoginedEvent().Connect([this] { Write("signed in"); }));
    _connections.push_back(player.UserLoginFailedEvent().Connect([this](const std::string& message) {
        Write(message.empty() ? std::string("sign-in failed") : "sign-in failed: " + message);
    }));
    _connections.push_back(games.OnGameListUpdateEvent().Connect([this] {
        const auto& list = Lobby::GameClient::Get<Lobby::IGamesManager>().GamesList();
        std::string names;
        for (const auto& game : list) {
            names += names.empty() ? game.gameName : ", " + game.gameName;
        }
        Write(fmt::format("games list: {} game{}{}", list.size(), list.size() == 1 ? "" : "s",
                          names.empty() ? "" : " (" + names + ")"));
    }));
    _connections.push_back(games.OnLoadingProgressChangedEvent().Connect([this](int progress, double size) {
        // Whole-number division gives one step per quarter: 0 to 24 is step 0, 25 to 49 is step 1,
        // and 100 is step 4. The first progress seen in a step is written as it is, so the line
        // may say 27%.
        const int step = progress / 25;
        if (step == _lastProgressStep) return;
        _lastProgressStep = step;
        Write(fmt::format("game loading {}% of {} MB", progress, size));
    }));
    _connections.push_back(games.OnGameEndedEvent().Connect([this] {
        // No progress from 0 up gives step -1, so the next game's first progress is written even
        // if it falls in the step last seen.
        _lastProgressStep = -1;
        Write("game ended");
    }));
    _connections.push_back(Bridge::GameHolderTool::GameActionEvent().Connect(
        [this](Bridge::EventType type) { Write(fmt::format("lobby tells the game {}", Bridge::ToString(type))); }));
}

void SessionTrace::WatchBridge()
{
    Bridge::IGameHost* installed = Bridge::GameHolderTool::Host();
    // Wrapping our own host would make `inner` point to itself and each call forward to itself
    // without end. When the lobby installs another host, the next frame wraps that one instead.
    if (installed == _host.get() || !installed || !_client) return;
    _host->inner = installed;
    _host->client = _client;
    Bridge::GameHolderTool::InstallHost(_host.get());
}

// Called once a frame and also by the wrapping host straight after a forwarded report; comparing
// with _state keeps the two from writing the same state twice.
void SessionTrace::ObserveState()
{
    if (!_client) return;
    const char* state = Bridge::ToString(Lobby::GameClient::Get<Lobby::IAppStateManager>().GetAppState());
    if (_state != state) {
        _state = state;
        Write(std::string("state ") + state);
    }
}

void SessionTrace::OnPersonalData()
{
    const auto& player = Lobby::GameClient::Get<Lobby::IPlayerManager>().LocalPlayer();
    // The formatted text is what gets compared, so an update that leaves both shown amounts alike
    // writes nothing.
    const std::string balance = fmt::format("balance {} entries, win {}", Lobby::LobbyTexts::Entries(player.balance),
                                            Lobby::LobbyTexts::WinBalance(player.winBalance));
    if (balance != _balance) {
        _balance = balance;
        Write(balance);
    }
}

void SessionTrace::OnJackpots()
{
    std::string jackpots;
    for (const auto& jackpot : Lobby::GameClient::Get<Lobby::IPlayerManager>().GetJackpotData().jackpots) {
        jackpots += fmt::format("{}{}: {:.2f}", jackpots.empty() ? "" : ", ", jackpot.level, jackpot.value);
    }
    // _jackpots starts out empty, so an empty list writes nothing at first; "none" appears only
    // after some jackpots had been written.
    if (jackpots != _jackpots) {
        _jackpots = jackpots;
        Write("jackpots " + (jackpots.empty() ? std::string("none") : jackpots));
    }
}

void SessionTrace::ObserveViews()
{
    for (CanvasWatch& watch : _canvases) {
        ObserveCanvas(watch);
    }
}

void SessionTrace::ViewChanged(const std::string& change) { _viewChanges.push_back(change); }

namespace {

// "popup NAME" with the popup's texts after ": " where it shows any, made in one piece.
std::string PopupLine(const std::string& name, const std::string& texts)
{
    std::string line;
    // 6 is the length of "popup " and 2 that of ": ". For "InfoPopup" showing "Hello" this
    // reserves 6 + 9 + 2 + 5 = 22 characters, exactly the finished line.
    line.reserve(6 + name.size() + (texts.empty() ? 0 : 2 + texts.size()));
    line.append("popup ").append(name);
    if (!texts.empty()) line.append(": ").append(texts);
    return line;
}

} // namespace

// Finds the canvas, brings the cached list of its children up to date, then compares each child
// with its ViewState. Pages are followed only as shown or closed; popups have their texts followed
// as well.
void SessionTrace::ObserveCanvas(CanvasWatch& watch)
{
    Engine::SceneObject* canvas = watch.canvas.Get();
    // A lost canvas is looked up again by name, and its cached children go with it because they
    // belonged to the old object.
    if (!canvas || canvas->IsDestroyed()) {
        canvas = _engine.Scenes().FindObjectIncludingInactive(watch.name);
        watch.canvas = canvas;
        watch.views.clear();
        if (!canvas) return;
    }
    // The cache holds only while the children are the same objects, in the same order and under
    // the same names; the loops below index both lists alike.
    bool same = watch.views.size() == canvas->ChildCount();
    for (std::size_t i = 0; same && i < canvas->ChildCount(); ++i) {
        same = watch.views[i].object.Get() == canvas->Child(i) && watch.views[i].objectName == canvas->Child(i)->Name();
    }
    if (!same) {
        watch.views.clear();
        for (std::size_t i = 0; i < canvas->ChildCount(); ++i) {
            Engine::SceneObject& view = *canvas->Child(i);
            std::string name = ViewName(view.Name());
            // The pointer stays good because std::map does not move its entries on insertion and
            // nothing here erases them. The key is built from names, such as
            // "CanvasPopupsFront/InfoPopup", so a popup created anew under the same name goes on
            // from the state of the earlier one.
            ViewState* seen = &_views[std::string(watch.name) + "/" + name];
            watch.views.push_back({Engine::Ref<Engine::SceneObject>(view), view.Name(), std::move(name), seen});
        }
    }
    const bool pages = watch.pages;
    for (std::size_t i = 0; i < canvas->ChildCount(); ++i) {
        const Engine::SceneObject& view = *canvas->Child(i);
        const std::string& name = watch.views[i].name;
        ViewState& seen = *watch.views[i].seen;
        const bool shown = view.ActiveInHierarchy();
        if (pages) {
            if (shown != seen.shown) ViewChanged("page-" + name + (shown ? "" : "-closed"));
            if (shown && !seen.shown) Write("page " + name);
            if (!shown && seen.shown) Write("page " + name + " closed");
            seen.shown = shown;
            continue;
        }
        // A hidden popup is looked at as no object, which empties its texts, so when it shows
        // again they are read afresh.
        const bool changed = seen.pending.Look(shown ? &view : nullptr);
        const std::string& texts = seen.pending.Text();
        if (shown != seen.shown) ViewChanged("popup-" + name + (shown ? "" : "-closed"));
        if (shown && !seen.shown) {
            // The opening line goes out at once with whatever the popup shows on that frame; later
            // changes have to settle first.
            Write(PopupLine(name, texts));
            seen.texts = texts;
        } else if (!shown && seen.shown) {
            Write("popup " + name + " closed");
        }
        seen.steadyFrames = changed ? 0 : seen.steadyFrames + 1;
        // Written again once a change has held (the texts stand from then on until the next).
        if (shown && seen.steadyFrames == STEADY_FRAMES && texts != seen.texts) {
            Write(PopupLine(name, texts));
            seen.texts = texts;
        }
        // Set last, since the tests above need the value from the previous look.
        seen.shown = shown;
    }
}

} // namespace Casino
