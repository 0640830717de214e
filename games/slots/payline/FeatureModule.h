#pragma once

#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarvolim::Slots {

class SlotsItem;
class SlotsMachineController;
struct BetRequestState;
struct SpinResultData;
struct SpinResultWinItem;

// What turns a spin into a feature: a re-spin, a free-spin round, a bonus game. Chosen once
// when the machine is built and called by it at fixed points of the spin cycle; it owns the
// state of its feature and starts the feature's own spins through RunFeatureSpin.
class IFeatureModule {
public:
    virtual ~IFeatureModule() = default;

    // ---- What the machine and the HUD ask.
    // Whether a spin that the feature does not start itself (a press, autospin) may start now.
    virtual bool SpinMayStart() const = 0;
    // The feature's bonus state is raised (a re-spin armed, a server flag up): the HUD keeps
    // its win label, its bet, buy and autospin buttons to the feature.
    virtual bool BonusFeatureOn() const = 0;
    // A free-spin round is on as far as the HUD goes: autospin is locked and a win counts on.
    virtual bool InFreeSpinRound() const = 0;
    // The spin result holder's bonus and scatter flags as the HUD's win counters, win label and
    // bet buttons read them (by default the bonus flag is the feature's bonus state).
    virtual bool HolderBonusFlag() const { return BonusFeatureOn(); }
    virtual bool HolderScatterFlag() const { return false; }
    // A feature's flag has arrived and its page has not opened yet (by default the feature's
    // bonus state): the buy button is ignored and a spin's end leaves the bet buttons alone.
    virtual bool FeatureFlagPending() const { return BonusFeatureOn(); }
    // The running spin re-spins the reels not held: the reels glide to their stops.
    virtual bool IsRespin() const { return false; }
    // Reel `reel` is held in place by the running spin.
    virtual bool ReelHeld(int /*reel*/) const { return false; }
    // The free-spin look is on: spin sound, win voice and frame background follow it.
    virtual bool FreeSpinLookOn() const = 0;
    // The win frames' round background: for a win line's frames, or for the bonus frame.
    virtual bool FrameBonusBackground(bool lineFrame) const = 0;

    // ---- Points of the spin cycle.
    virtual void Init() {}
    // A spin starts (after the per-spin state is cleared, before the stake check).
    virtual void OnSpinStarting() {}
    // The stake is covered: counts a free spin.
    virtual void CountFreeSpin() {}
    virtual void OnReelsStarted() {}
    // Reel `reel` has settled after its landing, before the next stop is scheduled.
    virtual void OnReelSettled(int /*reel*/) {}
    // The bet leaves with the reels' start; false: the feature sends it later itself.
    virtual bool SendsBetAtStart() const { return true; }
    virtual void FillBetState(BetRequestState& /*state*/) const {}
    virtual void BeforeBetSent() {}
    // A result was accepted for the running spin.
    virtual void OnResult(const SpinResultData& /*data*/) {}
    virtual void Update(float /*deltaTime*/) {}
    // All reels stop together (no gap between them).
    virtual bool StopsReelsTogether() const { return false; }
    // The spin's result has been evaluated and presented.
    virtual void OnSpinEvaluated() {}
    // The presentation starts over the stopped reels.
    virtual void OnPresentationStart() {}
    // The presentation is reset (a spin starts, a result is shown, the total popup opens):
    // the feature's pending starts are dropped.
    virtual void OnPresentationReset() {}
    // The decisions after a spin, once its popups have closed.
    virtual void AfterSpin(bool checkAndstartAutospin) = 0;
    // The stop button; true when the feature took it.
    virtual bool OnStopPressed() { return false; }
    // The lobby reconnected during the spin; false holds the bet back.
    virtual bool MaySendBetOnReconnect() const { return true; }
    // Reel stops may play the bonus-symbol stop sounds.
    virtual bool PlaysBonusStopSounds() const { return true; }
    // The free-spin total popup is about to open at the end of a pass of the lines' blink.
    virtual void BeforeTotalPopupAfterLines() {}
    // The free-spin total popup has closed.
    virtual void OnWinnerPopupClosed() {}
    // A winning spin plays the win sound.
    virtual bool PlaysWinSound() const { return true; }
    // Seconds before a spin's first big-win popup opens.
    virtual float FirstWinPopupDelay() const { return 0.0f; }
    // A winning spin may show the coin overlays of the symbols in view.
    virtual bool ShowsCoins() const { return true; }
    // The game's "Background" music is held back once the reels stand (a feature's own music
    // is due).
    virtual bool HoldsBackgroundMusic() const { return false; }
    // The symbols whose feature is pending (its flag arrived, its page not yet opened).
    virtual std::vector<int> PendingFeatureSymbols() const { return {}; }
    // The running spin's bonus symbols may raise reel anticipation.
    virtual bool AnticipatesReels() const { return true; }
};

// The reels (by index) whose window in the last result shows exactly one bonus symbol, when at
// least `amount` do (else none); with `returnInverted` the other reels instead.
std::vector<int> ScatteredBonusReels(const SlotsMachineController& machine, int amount, bool returnInverted);

// Client-detected re-spin and free spins: two reels showing a bonus symbol re-spin the other
// reels once (held reels keep their stops); three bonus symbols in view give a round of free
// spins counted by the client.
class ClientRespinFeature final : public IFeatureModule {
public:
    explicit ClientRespinFeature(SlotsMachineController& machine);
    ~ClientRespinFeature() override;

    static constexpr float MAX_BONUS_BET_REQUEST_DELAY = 3.8f;
    static constexpr float defaultSpinAnimationSpeed = 1.0f;
    static constexpr float bonusGameSpinAnimationSpeed = 0.1f;

    bool SpinMayStart() const override { return !_respinArmed; }
    bool BonusFeatureOn() const override { return _respinArmed; }
    bool InFreeSpinRound() const override;
    bool IsRespin() const override { return _respinArmed; }
    bool ReelHeld(int reel) const override;
    bool FreeSpinLookOn() const override;
    bool FrameBonusBackground(bool) const override { return _respinArmed; }

    void OnSpinStarting() override;
    void CountFreeSpin() override;
    bool SendsBetAtStart() const override { return !_respinArmed; }
    void FillBetState(BetRequestState& state) const override;
    void BeforeBetSent() override;
    void Update(float deltaTime) override;
    bool StopsReelsTogether() const override { return _respinArmed; }
    void OnPresentationStart() override;
    void OnPresentationReset() override;
    void AfterSpin(bool checkAndstartAutospin) override;
    bool OnStopPressed() override;
    bool MaySendBetOnReconnect() const override;
    bool PlaysBonusStopSounds() const override { return !_respinArmed; }

    // Reels (by index) whose window shows one bonus symbol, when at least `amount` do; with
    // `returnInverted` the other reels instead.
    std::vector<int> CheckForScatteredBonusItems(int amount, bool returnInverted) const;
    // Arms the re-spin when the result shows two bonus reels; true when it did.
    bool CheckAndStartBonusGame();
    // Starts (or grows) a round of free spins when three reels show a bonus symbol.
    bool CheckAndStartFreeSpins();
    std::vector<int> GetCurrentResultLine() const;
    void RunDelayed();

    const std::vector<int>& ResultLine() const { return _resultLine; }
    const std::vector<int>& BonusLine() const { return _bonusLine; }
    const std::vector<int>& ResultLineForClient() const { return _resultLineForClient; }

private:
    void StartBonusGame();
    void StartFreeSpins();
    void ResetColumnsForBonusGame();

    SlotsMachineController& _m;
    // A client re-spin is armed or running.
    bool _respinArmed = false;
    // Per reel (sized by the Def's reel count): what the bet sends, and what the client holds.
    std::vector<int> _resultLine;
    std::vector<int> _bonusLine;
    std::vector<int> _resultLineForClient;
    std::vector<SlotsItem*> _bonusCells;
    float _currentBonusBetRequestDelay = MAX_BONUS_BET_REQUEST_DELAY;
    bool _sentBonusGameBetRequest = false;
    bool _wasFreeGame = false;
    bool _freeGameFinished = false;
    bool _wasBonusGame = false;
    bool _wasAutoSpin = false;
    float _additionalAutoSpinDelay = 0.0f;
    Engine::Tween _bonusGameSequence;
    Engine::Tween _delayedRunSequence;
};

// The announcement's animations over the bonus symbols of the last result (when it lists at
// least two): each covers its symbol, which shows again when they are removed.
class BonusSymbolOverlays {
public:
    explicit BonusSymbolOverlays(SlotsMachineController& machine) : _m(machine) {}
    ~BonusSymbolOverlays() = default;
    BonusSymbolOverlays(const BonusSymbolOverlays&) = delete;
    BonusSymbolOverlays& operator=(const BonusSymbolOverlays&) = delete;

    void Show();
    // The listed bonus symbols of reel `column` that have win-frame animation frames (when the
    // result lists at least two): covered as the reel settles.
    void ShowColumn(int column);
    // The animations over the bonus symbols of reel `reel` (every reel when -1), when the last
    // result lists at least `minShells`.
    void ShowOn(int reel, std::size_t minShells);
    void Reset();

private:
    // Covers the bonus symbols of reel `reel` (every reel when -1) once the last result lists at
    // least `minShells`; `framedOnly` keeps to the symbols with win-frame animation frames and
    // covers nothing without the overlay's template.
    void ShowMatching(int reel, std::size_t minShells, bool framedOnly);
    void Cover(const SpinResultWinItem& shell, const Engine::SceneObject* view);

    SlotsMachineController& _m;
    std::vector<Engine::Ref<Engine::SceneObject>> _views;
    std::vector<Engine::Ref<Engine::SceneObject>> _covered;
};

// Server-flagged free spins: a result carrying the server's bonus flag grants a round whose
// length comes from the game's table of bonus symbols; the round is announced with the bonus
// symbols animated and plays itself at the game's multiplier.
class ServerFlagFeature final : public IFeatureModule {
public:
    explicit ServerFlagFeature(SlotsMachineController& machine);
    ~ServerFlagFeature() override;

    bool SpinMayStart() const override { return !FreeSpinRoundPending(); }
    bool BonusFeatureOn() const override { return _serverFlag; }
    bool InFreeSpinRound() const override;
    bool FreeSpinLookOn() const override { return _bonusGameOn; }
    bool FrameBonusBackground(bool lineFrame) const override { return lineFrame ? _bonusGameOn : _serverFlag; }

    void OnSpinStarting() override { _serverFlagCounted = false; }
    void CountFreeSpin() override;
    void OnReelsStarted() override { ResetShells(); }
    void OnResult(const SpinResultData& data) override;
    void OnSpinEvaluated() override;
    void OnPresentationReset() override;
    void AfterSpin(bool checkAndstartAutospin) override;

    // After a spin whose round is pending or running: announces a new round (voice,
    // bonus-symbol animations, the round's first spin after the announcement delay) or lets
    // autospin play the next free spin.
    void CheckOnBonusGame();
    void RunBonusGame();
    // Removes the bonus-symbol animations and shows the symbols they covered.
    void ResetShells() { _shells.Reset(); }
    // A flagged round is granted and its first free spin has not started.
    bool FreeSpinRoundPending() const;

    // The steps the server-flagged rounds share: a round's start with its first spin (the
    // music restarts unless `roundOn`), and its end, with the total popup opened at once after
    // a last spin without win lines. `multiplierAfterUpdate`: the multiplier returns to 1 after
    // the free-spin counter has heard of the end, else before.
    static void StartRound(SlotsMachineController& machine, bool& roundOn);
    // The announcement after the flagged spin: the lobby sees the game as spinning, the voice,
    // the bonus symbols animated and the buttons locked; `then` runs after the game's delay
    // (the returned timer), and `pending` is killed.
    static Engine::Tween Announce(SlotsMachineController& machine, BonusSymbolOverlays& shells, Engine::Tween& pending,
                                  std::function<void()> then, bool showShells = true);
    static void EndRound(SlotsMachineController& machine, bool& roundOn, bool multiplierAfterUpdate);

private:
    void EndFreeSpins();

    SlotsMachineController& _m;
    // The server's bonus flag as the game keeps it: raised by a flagged result, lowered when
    // the round ends.
    bool _serverFlag = false;
    // The round's look is on; the flag of the running spin was counted.
    bool _bonusGameOn = false;
    bool _serverFlagCounted = false;
    BonusSymbolOverlays _shells;
    Engine::Tween _bonusGameSequence;
};

// How a pick feature takes the server's flag.
struct PickFeatureSetup {
    // The bonus page it opens.
    std::string page = "PickACoin";
    // Free games a flag during a round adds to it (and to its total), opening no page; 0: the
    // flag opens a new pick, whose spins replace what is left of the round.
    int spinsAddedInRound = 0;
    // Reel anticipation only on a spin whose flag opens the pick (else on every spin).
    bool anticipationOnlyOnFlag = false;
    // The paylines and the win presentation are cleared before the page opens.
    bool clearsLinesOnOpen = false;
    // The bonus symbols are animated at each reel's stop once the result lists this many, on
    // every spin (0: only over the announcement, from two).
    std::size_t overlayShells = 0;
};

// The server's bonus flag opens a pick page: after the flagged spin the bonus symbols are
// animated for the announcement, then the page opens through the bonus-game host and the
// picked free spins replace whatever is left of a running round, at the pick's multiplier.
// The flag counts no spins itself, whatever its bonus symbols; with the setup's
// `spinsAddedInRound` a flag during a round adds to it instead.
class PickACoinFeature final : public IFeatureModule {
public:
    static constexpr const char* PAGE = "PickACoin";

    explicit PickACoinFeature(SlotsMachineController& machine, PickFeatureSetup setup = {});
    ~PickACoinFeature() override;

    // From the flag to the pick's round start no other spin may start.
    bool SpinMayStart() const override { return _phase == Phase::None; }
    // Also while a pick won on a round's last spin is pending, whose round has cleared the mark:
    // the HUD keeps the bet and autospin to the feature until the new round starts.
    bool BonusFeatureOn() const override { return _isBonusGameActive || _phase != Phase::None; }
    bool InFreeSpinRound() const override;
    bool FreeSpinLookOn() const override { return _bonusGameOn; }
    bool FrameBonusBackground(bool lineFrame) const override { return lineFrame ? _bonusGameOn : _isBonusGameActive; }

    void OnSpinStarting() override { _flagCounted = false; }
    void CountFreeSpin() override;
    void OnReelsStarted() override { ResetShells(); }
    void OnResult(const SpinResultData& data) override;
    void OnSpinEvaluated() override;
    void AfterSpin(bool checkAndstartAutospin) override;
    bool AnticipatesReels() const override { return !_setup.anticipationOnlyOnFlag || _phase == Phase::Flagged; }
    void OnReelSettled(int reel) override
    {
        if (_setup.overlayShells > 0) _shells.ShowOn(reel, _setup.overlayShells);
    }

    // After the flagged spin: the voice, the bonus symbols animated and the page opened after
    // the announcement delay.
    void CheckOnBonusGame();
    void OpenBonusGame();
    // The picked coin's spins and multiplier (replacing those left) and the round's total.
    void SetBonusInfo(int spinsLeft, int multiplier);
    // Starts the round and its first spin.
    void RunBonusGame();
    void ResetShells() { _shells.Reset(); }

    enum class Phase { None, Flagged, Announcing, Picking };
    Phase CurrentPhase() const { return _phase; }

private:
    void EndFreeSpins();

    SlotsMachineController& _m;
    PickFeatureSetup _setup;
    Phase _phase = Phase::None;
    // A flag has been taken and the round it leads to has not ended.
    bool _isBonusGameActive = false;
    // The round runs (its look and music are on).
    bool _bonusGameOn = false;
    bool _flagCounted = false;
    BonusSymbolOverlays _shells;
    Engine::Tween _delayedRunSequence;
};

} // namespace Tarvolim::Slots
