#pragma once

#include "bridge/BodyCodec.h"
#include "bridge/testing/FakeGameHost.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetBundle.h"
#include "engine/audio/Audio.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/json/JsonValue.h"
#include "engine/net/NetManager.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "games/keno/framework/GamePlayController.h"
#include "games/keno/framework/KenoGame.h"
#include "games/keno/framework/KenoPages.h"
#include "games/keno/framework/KenoPopups.h"
#include "games/keno/framework/NetworkManager.h"
#include "games/keno/framework/NumberElement.h"
#include "games/keno/framework/testing/BallsShown.h"
#include "games/shell/GameEnvironment.h"
#include "games/shell/MainApp.h"
#include "games/shell/NetworkController.h"
#include "games/shell/PlayerMoney.h"
#include "games/shell/SoundController.h"
#include "games/shell/testing/FrameClock.h"
#include "games/shell/testing/GameScene.h"
#include "games/shell/testing/RecordingTransport.h"
#include "games/shell/testing/SessionRig.h"
#include "tools/standin/Faults.h"
#include "tools/standin/TestHarness.h"
#include "tools/standin/bundler/BundleBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace KenoTesting {

namespace fs = std::filesystem;

inline constexpr const char* SESSION_TOKEN = "keno-test-token";

// One way a bet goes wrong at the stand-in: its fault, and the answer that takes its place.
struct FailingBet {
    const char* name;
    Standin::FaultKind kind;
    std::string body;
};
inline void PrintTo(const FailingBet& failing, std::ostream* out) { *out << failing.name; }

// Every way a round can fail: its answer lost after the server booked it, the connection reset
// before the server read it, an error status with or without the booking, an answer that is
// not JSON, and a refusal.
inline std::vector<FailingBet> FailingBets()
{
    using Standin::FaultKind;
    return {
        {"AnswerLostAfterBooking", FaultKind::LoseAnswer, ""},
        {"ConnectionReset", FaultKind::DropConnection, ""},
        {"ErrorStatusAfterBooking", FaultKind::BookedStatus, ""},
        {"ErrorStatus", FaultKind::HttpStatus, ""},
        {"NotJson", FaultKind::ReplaceAnswer, "<html><body>Bad gateway</body></html>"},
        {"Refused", FaultKind::ReplaceAnswer, R"({"resultJson":{"status":false}})"},
    };
}

// One keno game run against the stand-in with its built bundles, loaded as the lobby loads it.
struct KenoSession : Tarvolim::Shell::Testing::SessionRig {
    KenoSession(const std::string& name, Tarvolim::Keno::KenoDef gameDef, std::string bundleSources,
                std::function<void(Engine::ComponentRegistry&)> registerGame)
        : SessionRig("keno", name), def(std::move(gameDef))
    {
        const char* dir = std::getenv("CASINO_SOURCE_DIR");
        const fs::path sources = fs::path(dir ? dir : ".") / "tools/standin/bundles";
        if (auto built = Standin::BuildGameBundles(sources / bundleSources, work / "bundles",
                                                   this->def.identity.bundleFolder, sources / "shared");
            !built) {
            error = built.ErrorMessage();
            return;
        }
        if (!Start(SESSION_TOKEN)) return;
        SetStandinBalance(1000, 0);
        registerGame(engine.Components());
        using namespace Tarvolim::Ondrith::Common;
        host.answers[DataType::AccountData] = Payload{SESSION_TOKEN, UserId(), std::int32_t{95}, 1000.0, 0.0};
    }

    std::string UserId() const { return std::to_string(StandinPlayer().userId); }

    bool LoadGameScene()
    {
        return error.empty() && scene.Load(engine, work / "bundles" / def.identity.bundleFolder / "mainbundle") &&
               App() != nullptr;
    }
    bool UnloadGameScene() { return scene.Unload(engine); }
    // Loads the scene and runs until the round controller exists.
    bool StartGame()
    {
        if (!LoadGameScene()) return false;
        return RunUntil([&] { return Game() && Game()->Controller(); });
    }

    Tarvolim::Shell::MainApp* App() const
    {
        return Tarvolim::Shell::MainApp::Instance(engine.Scenes(), def.identity.mainAppTypeName);
    }
    Tarvolim::Keno::KenoGame* Game() const
    {
        return App() ? App()->GetGameControllerAs<Tarvolim::Keno::KenoGame>() : nullptr;
    }
    Tarvolim::Keno::GamePlayController& Controller() const { return *Game()->Controller(); }
    Tarvolim::Keno::GamePage& Page() const { return *Game()->Page(); }

    template <class F>
    bool RunUntil(F done, int frames = 900)
    {
        return Tarvolim::Shell::Testing::RunUntil(engine, done, frames);
    }
    // Steps `seconds` of game time frame by frame.
    void Advance(float seconds)
    {
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) engine.Step(1.0f / 60.0f);
    }
    // Clicks (reads) the widget at `path` under a page or popup.
    bool ClickIn(const Tarvolim::Keno::KenoView& view, const std::string& path)
    {
        return view.Self() && engine.Ui().Click(view.Self()->Path() + "/" + path).Ok();
    }
    std::string TextIn(const Tarvolim::Keno::KenoView& view, const std::string& path)
    {
        auto text = view.Self() ? engine.Ui().ReadText(view.Self()->Path() + "/" + path)
                                : Engine::Result<std::string>(Engine::Error{"no view"});
        return text ? text.Value() : std::string("<missing>");
    }
    // Taps the board's cells of `numbers`; false when one cannot be tapped.
    bool Pick(std::initializer_list<int> numbers)
    {
        for (int n : numbers) {
            if (!ClickIn(Page(), def.paths.board + "/Cell_" + std::to_string(n))) return false;
        }
        return true;
    }
    // Presses `button` of the game page and runs until the answer to its bet is in.
    bool PlayAndAwaitDraw(const std::string& button)
    {
        const std::size_t before = BodiesOf("bet").size();
        if (!ClickIn(Page(), button)) return false;
        return RunUntil([&] { return BodiesOf("bet").size() > before && !Balls().empty(); });
    }
    // A draw of 20 that starts with `first` and is filled up from 80 downwards.
    static std::vector<int> DrawWith(std::vector<int> first)
    {
        for (int n = 80; first.size() < 20; --n) {
            if (std::find(first.begin(), first.end(), n) == first.end()) first.push_back(n);
        }
        return first;
    }
    void Script(Standin::ScriptedKenoRound round)
    {
        const std::string route = def.identity.backendRoute;
        standin.server->State().With([&](Standin::StateData& d) { d.scriptedKenoRounds[route].push_back(round); });
    }
    void SetStandinBalance(Standin::Entries balance, Standin::Entries winBalance = 0)
    {
        standin.server->State().With([&](Standin::StateData& d) {
            Standin::Player* p = d.FindByCode("11000001");
            p->balance = balance;
            p->winBalance = winBalance;
        });
    }
    // From now on every bet goes wrong as `failing` says.
    void FailEveryBet(const FailingBet& failing)
    {
        Standin::Fault fault;
        fault.kind = failing.kind;
        fault.requestType = "bet";
        fault.count = 1000;
        fault.body = failing.body;
        standin.server->Faults().Add(fault);
    }
    // The balls of the draw as the page shows them: every ball object seen in its ball area
    // since the draw began, in launch order (one that has rolled away since reads as gone).
    // A look that finds none of the balls seen before still standing begins a new draw. Looks
    // at every frame (RunUntil) see each ball; during a draw none leaves, so any look sees all.
    const std::vector<Engine::Ref<Engine::SceneObject>>& Balls()
    {
        const std::vector<Engine::SceneObject*> standing = BallObjects(Page(), def);
        const bool drawGoesOn = std::any_of(_balls.begin(), _balls.end(),
                                            [](const auto& ball) { return ball.Get() && !ball.Get()->IsDestroyed(); });
        if (!drawGoesOn) _balls.clear();
        for (Engine::SceneObject* ball : standing) {
            const bool seen =
                std::any_of(_balls.begin(), _balls.end(), [ball](const auto& known) { return known.Get() == ball; });
            if (!seen) _balls.emplace_back(ball);
        }
        return _balls;
    }
    // How many balls of the draw stand in the ball area now.
    std::size_t BallsStanding() const { return BallObjects(Page(), def).size(); }

    // Keeps in `hits` the round's hits as the page is told them (the level its pay table
    // shows), from now on.
    Engine::ScopedConnection WatchHits(int& hits) const
    {
        return Controller().PayOutLevelChangeEvent.Connect([&hits](int level) { hits = level; });
    }
    // Whether the mark `child` of a cell or ball shows.
    static bool MarkShown(const Tarvolim::Keno::NumberElement& cell, const char* child)
    {
        Engine::SceneObject* object = cell.Object();
        Engine::Transform* found = object ? object->GetTransform().Find(child) : nullptr;
        return found && found->GetSceneObject().ActiveSelf();
    }
    // The colour the board's cell of `number` is drawn in: its number's where the game colours
    // the text, else its image's.
    Engine::Color CellColor(int number) const
    {
        Engine::Transform* found = Page().FindTransform(def.paths.board + "/Cell_" + std::to_string(number));
        if (!found) return {};
        Engine::SceneObject& cell = found->GetSceneObject();
        if (def.colors.onText) {
            const auto* text = cell.GetComponentInChildren<Engine::Text>(true);
            return text ? text->color : Engine::Color{};
        }
        const auto* image = cell.GetComponent<Engine::Image>();
        return image ? image->color : Engine::Color{};
    }
    bool Interactable(const std::string& path) const
    {
        Engine::Transform* found = Page().FindTransform(path);
        auto* button = found ? found->GetSceneObject().GetComponent<Engine::Button>() : nullptr;
        return button && button->IsInteractable();
    }
    // With four picks made and every bet failing as `failing` says, autobet is pressed: over
    // a minute of frames no bet follows by itself, and each of two presses of play (autobet
    // switched off first when it stays on and keeps play off) sends exactly one.
    void ExpectOneBetForEachPressAfterAFailure(const FailingBet& failing)
    {
        FailEveryBet(failing);
        ASSERT_TRUE(ClickIn(Page(), def.paths.autoBet));
        for (std::size_t press = 0;; ++press) {
            SCOPED_TRACE("after press " + std::to_string(press));
            Advance(60.0f);
            EXPECT_EQ(BodiesOf("bet").size(), press + 1);
            ASSERT_TRUE(Controller().EndedSpining());
            if (press == 2) break;
            if (!Interactable(def.paths.play) && Controller().IsAutoSpin()) {
                ASSERT_TRUE(ClickIn(Page(), def.paths.autoBet));
            }
            ASSERT_TRUE(Interactable(def.paths.play));
            ASSERT_TRUE(ClickIn(Page(), def.paths.play));
            ASSERT_TRUE(RunUntil([&] { return BodiesOf("bet").size() == press + 2; }, 60 * 3));
        }
    }
    // With four picks made, autobet is pressed and its first round goes wrong as `failing`
    // says, the rounds after it draw. Over a minute of frames no bet follows by itself, the
    // page's hint says that the round was not played and which key goes on; that key is on,
    // and once pressed autobet plays on by itself.
    void ExpectAWordAndAWayOnAfterAFailedAutobetRound(const FailingBet& failing)
    {
        Standin::Fault fault;
        fault.kind = failing.kind;
        fault.requestType = "bet";
        fault.body = failing.body;
        standin.server->Faults().Add(fault);
        for (int round = 0; round < 3; ++round) Script({DrawWith({50}), {}, {}, std::nullopt});
        ASSERT_TRUE(ClickIn(Page(), def.paths.autoBet));
        Advance(60.0f);
        ASSERT_EQ(BodiesOf("bet").size(), 1u);
        ASSERT_TRUE(Controller().EndedSpining());
        const bool kept = Controller().IsAutoSpin();
        const std::string key = kept ? def.paths.play : def.paths.autoBet;
        EXPECT_EQ(TextIn(Page(), def.paths.infoText),
                  kept ? Tarvolim::Keno::GamePage::AUTOBETROUNDNOTPLAYED : Tarvolim::Keno::GamePage::AUTOBETSTOPPED);
        ASSERT_TRUE(Interactable(key));
        ASSERT_TRUE(PlayAndAwaitDraw(key));
        EXPECT_TRUE(Controller().IsAutoSpin());
        EXPECT_TRUE(RunUntil([&] { return BodiesOf("bet").size() == 3u; }, 60 * 20));
    }
    // The source object of a sound of the game (named without its folder) playing (or held)
    // from the bundle's clip, in the game scene's sound container; nullptr when none plays.
    const Engine::SceneObject* SoundSource(const std::string& name) const
    {
        const std::string prefix = "[Sound] - " + def.soundFolder + name + " - ";
        for (std::size_t i = 0; i < engine.Scenes().SceneCount(); ++i) {
            const Engine::Scene& loaded = *engine.Scenes().GetSceneAt(i);
            for (std::size_t r = 0; r < loaded.RootCount(); ++r) {
                const Engine::SceneObject* container = loaded.Root(r);
                if (container->Name() != "[Sound Container]") continue;
                for (std::size_t c = 0; c < container->ChildCount(); ++c) {
                    const Engine::SceneObject* source = container->Child(c);
                    if (!source->Name().starts_with(prefix) || !source->ActiveInHierarchy()) continue;
                    // A stopped source may stand until the end of its frame.
                    const auto* audio = source->GetComponent<Engine::AudioSource>();
                    if (audio && audio->IsPlaying()) return source;
                }
            }
        }
        return nullptr;
    }
    bool SoundPlaying(const std::string& name) const { return SoundSource(name) != nullptr; }
    // The volume a playing sound of the game plays at; -1 when none plays.
    float SoundVolume(const std::string& name) const
    {
        const Engine::SceneObject* source = SoundSource(name);
        const auto* audio = source ? source->GetComponent<Engine::AudioSource>() : nullptr;
        return audio ? audio->Volume() : -1.0f;
    }

    // One moment of a round: its name, when the game's timeline puts it (seconds after the
    // round's answer) and what shows that it has come.
    struct Moment {
        const char* name;
        float at;
        std::function<bool()> reached;
    };
    // Steps frames of 1/60 s, from the frame the answer came in, until every moment has come
    // or `limit` seconds have passed; the time each was first seen, or -1.
    std::vector<float> PlayTimeline(const std::vector<Moment>& moments, float limit)
    {
        std::vector<float> seen(moments.size(), -1.0f);
        float t = 0.0f;
        for (int frame = 0; t <= limit; ++frame) {
            bool all = true;
            for (std::size_t i = 0; i < moments.size(); ++i) {
                if (seen[i] < 0.0f && moments[i].reached()) seen[i] = t;
                all = all && seen[i] >= 0.0f;
            }
            if (all) break;
            engine.Step(Tarvolim::Shell::Testing::TIMELINE_FRAME);
            t = static_cast<float>(frame + 1) * Tarvolim::Shell::Testing::TIMELINE_FRAME;
        }
        return seen;
    }

    Tarvolim::Keno::KenoDef def;
    Tarvolim::Shell::Testing::GameScene scene;

private:
    std::vector<Engine::Ref<Engine::SceneObject>> _balls;
};

// A paying round started with the autobet button and followed to the next round's bet, with
// the probes that a game's timeline table is written in. The round's win is 5.
class AutobetRoundTimeline {
public:
    AutobetRoundTimeline(KenoSession& session, const Tarvolim::Keno::KenoView& popup, std::string winText)
        : _session(&session), _popup(&popup), _winText(std::move(winText))
    {}

    // Presses autobet (its bet goes with the press) and runs to the answer's first ball.
    void Start()
    {
        _ended = _session->Controller().OnSpinEndedEvent.Connect([this] { ++_roundsEnded; });
        _before = _session->BodiesOf("bet").size();
        ASSERT_TRUE(_session->ClickIn(_session->Page(), _session->def.paths.autoBet));
        EXPECT_EQ(_session->BodiesOf("bet").size(), _before + 1);
        ASSERT_TRUE(_session->RunUntil([this] { return !_session->Balls().empty(); }));
    }
    std::function<bool()> Balls(std::size_t n) const
    {
        return [this, n] { return _session->Balls().size() >= n; };
    }
    std::function<bool()> PopupShown() const
    {
        return [this] { return _popup->IsShown(); };
    }
    std::function<bool()> PopupGone() const
    {
        return [this, shown = false]() mutable {
            shown = shown || _popup->IsShown();
            return shown && !_popup->IsShown();
        };
    }
    std::function<bool()> ButtonsBack() const
    {
        return [this] { return _roundsEnded > 0; };
    }
    // The win label has counted up to the round's win.
    std::function<bool()> Counted() const
    {
        return [this] { return _session->TextIn(_session->Page(), _winText) == "5.00"; };
    }
    std::function<bool()> NextBet() const
    {
        return [this] { return _session->BodiesOf("bet").size() == _before + 2; };
    }
    // Plays the moments on frame time; each must come within two frames of its time.
    void Check(const std::vector<KenoSession::Moment>& timeline)
    {
        const std::vector<float> seen = _session->PlayTimeline(timeline, 20.0f);
        for (std::size_t i = 0; i < timeline.size(); ++i) {
            SCOPED_TRACE(timeline[i].name);
            EXPECT_NEAR(seen[i], timeline[i].at, Tarvolim::Shell::Testing::TIMELINE_NEAR);
        }
    }

private:
    KenoSession* _session;
    const Tarvolim::Keno::KenoView* _popup;
    std::string _winText;
    std::size_t _before = 0;
    int _roundsEnded = 0;
    Engine::ScopedConnection _ended;
};

} // namespace KenoTesting
