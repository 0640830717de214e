#pragma once

#include "bridge/GameHolderTool.h"
#include "engine/app/Fwd.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/Fwd.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Fwd.h"
#include "engine/tween/Tween.h"
#include "games/slots/common/SlotReactions.h"
#include "games/slots/common/WinPopups.h"
#include "games/slots/payline/ColumnState.h"
#include "games/slots/payline/FeatureModule.h"
#include "games/slots/payline/PaylineDef.h"
#include "games/shell/Fwd.h"
#include "games/shell/PlayerMoney.h"
#include "games/slots/payline/MachineStrategies.h"
#include "games/slots/payline/Reels.h"
#include "games/slots/payline/SlotsMachineHooks.h"
#include "games/slots/payline/SpinResult.h"
#include "games/slots/payline/SymbolData.h"
#include "games/slots/payline/TarvolimApiController.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tarvolim::Slots {

struct LineBlinkStep;

class AnimationSequence;
class SlotsMachineController;

// What the machine reads from the game's data bundle. Empty functions find nothing.
struct SlotsMachineAssets {
    // A view template ("prefabs/gameplay/item_slot").
    std::function<const Engine::SceneObject*(std::string_view path)> templateByPath;
    // A sprite of an atlas ("images/icons/icons", "Layer1").
    std::function<Engine::SpritePtr(std::string_view atlasPath, std::string_view name)> atlasSprite;
    // Every sprite whose asset name contains the path, in bundle order.
    std::function<std::vector<Engine::SpritePtr>(std::string_view path)> spritesByPath;
    // A text asset ("data/layersdata").
    std::function<std::optional<std::string>(std::string_view path)> textByPath;

    // The view template at `path`; none when there is no lookup.
    const Engine::SceneObject* Template(std::string_view path) const
    {
        return templateByPath ? templateByPath(path) : nullptr;
    }

    // Lookups in a loaded data bundle; the loader must outlive the machine.
    static SlotsMachineAssets From(Shell::LoadObjectsController& loader);
};

// Everything the machine is built with. Pointers are not owned and must outlive it.
struct SlotsMachineContext {
    Engine::Runtime* engine = nullptr;
    // The slot-machine object "SlotMachine_Screen_NEW".
    Engine::SceneObject* slotMachine = nullptr;
    // The front canvas the bonus pages are found under; none in a machine without a game.
    Engine::SceneObject* frontCanvas = nullptr;
    PaylineDef def;
    Shell::PlayerMoney* money = nullptr;
    // Sends the bet of the current level; the callback gets false for a refused bet and is
    // not called at all when the request fails in transport.
    std::function<void(double totalBet, std::function<void(bool)> callback)> bet;
    // The watchdog gave up on the running spin: its bet's answer, should it still come, belongs
    // to no spin.
    std::function<void()> betAbandoned;
    ISlotMachineHud* hud = nullptr;
    // The game's sounds (its sound controller); none plays when empty.
    ISlotMachineSound* sound = nullptr;
    SlotsMachineAssets assets;
};

// One presented win: a payline with its frames, or the bonus symbols (lineNumber -1).
class DotItem {
public:
    DotItem(Engine::SceneObject* obj, int number);
    void ChangeGlowState(bool state);
    bool GlowState() const;

private:
    Engine::SpriteRenderer* _glow = nullptr;
};

class WinPanelItem {
public:
    int lineNumber = -1;
    double winValue = 0.0;
    Engine::Ref<Engine::SceneObject> _lineObject;
    std::vector<int> _frames;
    Engine::Color _lineColor = Engine::Color::White();
    DotItem* _dot = nullptr;

    const std::vector<int>& Frames() const { return _frames; }
    Engine::Color LineColor() const { return _lineColor; }
    // Shows the line and lights its dot; the bonus panel has neither.
    void ChangeState(bool state);
};

// The frame around one winning symbol, made from "prefabs/gameplay/framewinner".
class WinnerFrameItem {
public:
    struct Setup {
        Engine::Transform* parent = nullptr;
        int index = 0;
        int column = 0;
        int number = 0;
        int posNum = 0;
        Engine::SpritePtr iconSprite;
        Engine::Vector3 position;
        Engine::Color borderColor;
        int layerIndex = 0;
        const Engine::SceneObject* viewTemplate = nullptr;
        std::vector<Engine::SpritePtr> animationSprites;
        bool bonusGame = false;
        // The symbol's frame animation; frame by frame shows its first sprite at once.
        std::optional<FrameAnimationType> animationType;
        int amount = 0;
        // None: the icons keep the template's scale.
        std::optional<Engine::Vector3> iconScale;
        // The animated icon alone, after `iconScale`.
        std::optional<Engine::Vector3> animatedIconScale;
        // How it shows and hides; the machine's, outliving the frame.
        const IWinFrameStyle* style = nullptr;
        // The symbol the frame stands over.
        Engine::Ref<Engine::SceneObject> covered;
    };
    WinnerFrameItem(SlotsMachineController& machine, const Setup& setup);
    ~WinnerFrameItem();
    WinnerFrameItem(const WinnerFrameItem&) = delete;
    WinnerFrameItem& operator=(const WinnerFrameItem&) = delete;

    static constexpr int IconSortingOrderFront = 20;
    static constexpr int IconSortingOrderBack = 14;
    static constexpr int BackSortingOrderFront = 19;
    static constexpr int BackSortingOrderBack = 13;
    static constexpr int GlowSortingOrderFront = 21;
    static constexpr int GlowSortingOrderBack = 17;
    static constexpr int MaskFrontSortingOrder = 22;

    bool IsActive = false;
    bool isBonusElement = false;
    int index = 0;
    int column = 0;
    int posNum = 0;
    int number = 0;
    int layerIndex = 0;

    Engine::SceneObject* Object() const { return _object.Get(); }
    void SetElementState(bool state);
    // The border on or off in `color`; what else follows (the symbol's animation from `frame`,
    // restarted with `restartAnimation`) is the frame style's.
    void ChangeBorderState(bool state, Engine::Color color, int frame = 0, bool restartAnimation = false);
    void ChangeState(bool state);
    // The frame the symbol's animation shows now; 0 without one.
    int CurrentAnimationFrame() const;
    void SetWinTextAmount(double amount);
    void UpdateAnimation(bool state);
    void StartTextAnimation();
    void Dispose();

private:
    friend class BorderFrameStyle;
    friend class AnimatedFrameStyle;
    friend class FrameByFrameStyle;

    Engine::TweenFactory* _tweens;
    const IWinFrameStyle* _style = nullptr;
    Engine::Ref<Engine::SceneObject> _object;
    Engine::Ref<Engine::SceneObject> _covered;
    Engine::SpriteRenderer* _border = nullptr;
    Engine::SpriteRenderer* _icon = nullptr;
    Engine::SpriteRenderer* _startIcon = nullptr;
    Engine::SpriteRenderer* _back = nullptr;
    Engine::SpriteRenderer* _glow = nullptr;
    AnimationSequence* _animation = nullptr;
    Engine::SceneObject* _maskIcon = nullptr;
    Engine::SceneObject* _mask = nullptr;
    Engine::SpriteRenderer* _backBonusGame = nullptr;
    std::optional<FrameAnimationType> _animationType;
    Engine::TextMesh* _textAmount = nullptr;
    Engine::Tween _textAnimationSequence;
};

// The slot machine of a payline game: its reels, the spin cycle with its watchdog and local
// losing result, the bets and the win presentation with the lobby's big-win popups. Where games
// differ it calls the strategies its Def names, made once here: the feature module (re-spins,
// free-spin rounds, bonus games through the bonus-game host), the reel-stop style, the win-frame
// style, the bet-level policy and the info-popup reaction. Main thread only; Update runs once a
// frame.
class SlotsMachineController final : public ISlotMachineLink {
public:
    explicit SlotsMachineController(SlotsMachineContext context);
    ~SlotsMachineController() override;
    SlotsMachineController(const SlotsMachineController&) = delete;
    SlotsMachineController& operator=(const SlotsMachineController&) = delete;

    // ---- ISlotMachineLink (the backend client).
    BetRequestState CurrentBetState() const override;
    double TotalBet() const override { return _totalBet; }
    bool FreeSpin() const override { return freeSpin; }
    // Builds the reels, shows the lines for 4.5 s and reports GameLoaded.
    void SetSlotMachineMatrix(const std::vector<std::vector<int>>& matrix) override;
    void SetBets(const std::vector<int>& data) override;
    // A result from the backend: its balances wait for the end of the spin, its stop indices
    // end the spin.
    void HandleBetResponse(const SpinResultData& data) override;
    void SpinResultRefused() override;
    // Holds the spin's end for the jackpot popup, or (`jackpotWinStopsAutospin`) switches
    // autospin off instead and waits for nothing.
    void SetJackpotResultOpen() override;
    void OnGameAction(Ondrith::Common::EventType eventType) override;

    // ---- Spin cycle.
    // Starts a spin. False when the balance covers no bet level or no spin may start now
    // (nothing moves, nothing is sent).
    bool Run(bool isAllColumns);
    // Whether a spin that the feature did not start itself may start now (the feature's answer).
    bool SpinMayStart() const { return _feature->SpinMayStart(); }
    // A spin the feature starts itself (its re-spin, its round's spins).
    bool RunFeatureSpin();
    void Update();
    // The stop button (also the autospin button while the free-spin total is due).
    void StopSpin(bool forceStop = false);
    void OnReconectedHandler();
    // Work that waits until every reel has stopped.
    void DoActionWhenSpinEnd(std::function<void()> action);

    bool IsSpinning = false;
    bool endedSpining = true;
    bool connectionStatus = true;
    // Automatic spinning (the HUD sets it through SetAutoSpin and EndAutoSpin).
    bool autoSpin = false;
    bool wasAutoSpinBeforeFreeSpins = false;
    // The player's own choice: also what a free-spin round returns to when it ends.
    void SetAutoSpin(bool on)
    {
        autoSpin = on;
        wasAutoSpinBeforeFreeSpins = on;
    }
    // Stops automatic spinning; what a free-spin round returns to stays as it was.
    void EndAutoSpin() { autoSpin = false; }
    bool isJackpotResultOpen = false;
    bool needToShowWinnerPopup = false;
    bool freeSpin = false;

    Engine::Event<> OnSpinRunEvent;
    Engine::Event<double> OnSpinDone;
    Engine::Event<int> OnFreeSpinsUpdated;
    Engine::Event<int> OnBetChange;
    Engine::Event<int> OnLineChange;
    // A reel has come to rest after its bounce, with the reel's index.
    Engine::Event<int> OnReelStopped;
    // Raised by the game-info popup: true while it is shown.
    Engine::Event<bool> OnGameInfoPopupShown;

    // ---- Bets.
    void OnUpdateBetHandler();
    void UpdateTotalBet();
    void OnAddBetButtonOnClickHandler();
    void OnDecreaseBetButtonOnClickHandler();
    bool SetLowerBet();
    bool HasPlayerEnoughMoneyToBet() const;
    bool JackpotStatus() const { return _jackpotStatus; }
    // The level shown for the current bet index.
    int CurrentBetLevel() const { return _betLevels->Level(currentBetIndex, bets); }
    const IBetLevelPolicy& BetLevels() const { return *_betLevels; }
    const IReelStopStyle& ReelStop() const { return *_reelStop; }
    // The reels glide to their stops (a re-spin whose stop style glides).
    bool Gliding() const;
    float CurrentLineCoef() const { return static_cast<float>(currentLines); }

    std::vector<int> bets;
    int currentBetIndex = 0;
    int currentLines = 20;
    int maxLine = 20;
    int lineStep = 1;

    // ---- Features.
    IFeatureModule& Feature() const { return *_feature; }
    // The feature's bonus state is raised (see IFeatureModule::BonusFeatureOn).
    bool BonusFeatureOn() const { return _feature->BonusFeatureOn(); }
    bool InFreeSpinRound() const { return _feature->InFreeSpinRound(); }
    bool HolderBonusFlag() const { return _feature->HolderBonusFlag(); }
    bool HolderScatterFlag() const { return _feature->HolderScatterFlag(); }
    bool FeatureFlagPending() const { return _feature->FeatureFlagPending(); }
    int FreeSpinsLeft() const { return _freeSpinsLeft; }
    int Multiplier() const { return _multiplier; }
    bool IsStartingFreeSpins() const { return _isStartingFreeSpins; }
    double FreeSpinsMoney() const { return _freeSpinsMoney; }
    void SetFreeSpinsMoney(double value) { _freeSpinsMoney = value; }
    double AccumulatedMoney() const { return _accumulatedMoney; }
    // Shows the game's free-spin decorations for a running round, or those outside one.
    void ShowFreeSpinDecorations(bool round);
    // The game's sounds; none when it has none.
    ISlotMachineSound* Sound() const { return _context.sound; }
    // Where the feature opens the game's bonus pages.
    BonusGameHost& BonusGames() { return *_bonusGames; }
    // The game's sounds by their roster names (none without a sound controller).
    void PlaySound(std::string_view sound, MachineSoundParameters parameters = {});
    void StopSound(std::string_view sound);
    // The game's characters that react to the spin cycle; none by default. Not owned.
    void SetReactions(ISlotReactions* reactions) { _reactions = reactions; }
    ISlotReactions* Reactions() const { return _reactions; }

    void FinishActionsAfterSpin(bool checkAndstartAutospin);
    void ShowFreeSpinsWinnerPopup();
    // The free-spin total popup of a round whose last spin has no win lines, opened by the
    // after-spin decisions themselves.
    void ShowRoundEndWinnerPopup();
    // Closes a client-counted round of free spins: no round left, the banner and its music
    // gone, autospin off, and the total popup due (at once when the last spin won no line).
    void EndClientFreeSpinRound();

    // ---- Win presentation.
    void SetLines();
    void DisableAllLines();
    void ResetLineSequence();
    void ShowCertainLines(int lineIndex, const SpinResultWinInfoItem& numsWin);
    void AddBonusesAsWinFrames();
    // Frames every symbol in view whose feature is pending.
    void AddPendingFeatureFrames();
    // The next frame's set-up for symbol `number` drawn over `item`; the caller sets its column.
    WinnerFrameItem::Setup NextFrameSetup(const SlotsItem& item, int number, Engine::Color border, int amount,
                                          const Engine::SceneObject* frameTemplate);
    void FinishedSpinHandler();
    bool CheckFor5OfAKind();
    void OpenFirstWinPopup();
    void OnFiveOfAKindPopupClosed();
    void OnJackpotPopupClosed();
    // Starts the line blink sequence `delay` seconds from now; the next spin's reset cancels it.
    void PlayLineSequence(bool startAutospinManually, float delay = 0.0f);
    void AddAutospinToSequence();
    // One blink step for a panel's frames: they show while `disabled` is set (always without
    // `useDisabledState`), and the others go dark with it.
    struct FrameStateOptions {
        bool disabled = false;
        bool useDisabledState = true;
        bool overrideTextAnimationState = false;
        bool textAnimationState = false;
        bool disableAnim = false;
    };
    void ChangeFrameState(WinPanelItem* winPanel, const FrameStateOptions& options);
    void ChangeFrameState(bool state);
    WinnerFrameItem* GetFrame(int column, int posNum) const;
    SlotsItem* GetNearestSlotItemById(int column, int id) const;
    const LayerDataInfo* GetLayerDataById(int id) const;
    void OnGameInfoPopupShownHandler(bool shown);

    bool IsWinnerPopupOpen() const { return isWinnerPopupOpen; }
    bool Is5OfAKindOpen() const { return is5OfAKindOpen; }

    // ---- Reels.
    void SetImages();
    void SetRandomFirstPosition();
    void SpinColumnContinuously(int column);
    void MoveItems();
    void StopColumnMovement(int column);
    float CalculateDeltaY(int column) const;
    void StopColumnMove(int column, float delta);
    void ReelStoped(int index);
    void OnBlockItemMoveEndedEventHandler(int index);
    std::vector<std::vector<int>> GetNearResultMatrix() const;
    // Called by a reel when its bounce has ended.
    void SignalColumnEnded(ColumnItem& columnItem);
    // Lays the coins over the symbols in view of the result's stops that carry one; false when
    // none does or the feature shows no coins (then the last ones are kept).
    bool UpdateCoinItemsState();

    // ---- Reel-stop sounds.
    void ResetStopSounds();
    void PlayStopSpinSoundByColumnId(int columndId);
    void PlayStopSpinSound(int columnIndex);
    void PlayDefaultStopSpinSound();
    // The game's looping background music, started again from its beginning.
    void PlayBackgroundMusic();

    float SpinAnimationSpeed() const { return _spinAnimationSpeed; }
    bool NeedStopSpin() const { return _needStopSpin; }
    const std::vector<std::vector<std::unique_ptr<SlotsItem>>>& Columns() const { return _columns; }
    const std::optional<SpinResultData>& LastSpinResult() const { return _lastSpinResult; }
    const SlotsScaleController& ScaleController() const { return _scaleController; }
    const PaylineDef& Def() const { return _context.def; }
    Engine::Runtime& GetEngine() const { return *_context.engine; }
    Engine::SceneObject* SlotMachineObject() const { return _context.slotMachine; }
    Engine::Transform* FrontCanvas() const;
    Engine::TweenManager& Tweens() const;
    // The tweens the machine starts: they end with it.
    Engine::TweenGroup& MachineTweens() { return *_machineTweens; }
    float DeltaTime() const;

private:
    friend struct PaylineTestAccess;
    friend class BlockOfSlots;
    friend class ClientRespinFeature;
    friend class BonusReelWheelFeature;
    friend class ServerFlagFeature;
    friend class PickACoinFeature;
    friend class TilePickPage;
    friend class BonusSymbolOverlays;
    friend class ScatterBonusFeature;
    friend class PrizeWheelPage;
    friend class FreeSpinChoicePage;

    void Init();
    void StartSpinImmediately();
    void SetAllColumntActiveState();
    void SendBetRequest();
    void SendBet();
    void StartWatchdog();
    // False when the result does not fit the reels (it is logged and left out).
    bool HandleSpinResult(const SpinResultData& data);
    void CheckResult();
    // Every reel stands: the coins still in view turn (the evaluation waits for them), else
    // the spin is evaluated at once.
    void OnAllReelsStopped();
    // Whether the stopped reels call for anticipation once reel `justStopped` stands.
    bool AnticipationOn(int justStopped) const;
    void EndSpin(bool stopAll);
    void EndColumnsSpin(ColumnItem& columnItem);
    void ClearStopColumnSequences();
    void SetLosingBetResponse();
    SpinResultData GetLosingMatrix() const;
    void ConectionError();
    void OnDisconnectedHandler();
    void NotEnoughMoneyToBet();
    double GetEarnForSpin(const SpinResultData& data);
    bool StartSpin(bool isAllColumns);
    void AddSingleLineBlink(Engine::Tween& sequence, WinPanelItem* panel, bool manual);
    void AppendChangingLineState(Engine::Tween& sequence, WinPanelItem* panel, const LineBlinkStep& step,
                                 bool startAutospinManually);
    void StartLineSequence(bool manual);
    // The end of one panel's blink: the free-spin total when due, else autospin outside a
    // free-spin round.
    void EndOfLineBlink();
    void FinishAfterPopups(bool fromPopup, bool checkAndstartAutospin);
    // The per-symbol win voice, at the end of each panel's blink.
    void PlayWinFrameSound();
    // `action` after `seconds`, unless the machine (or, for a spin's timer, the spin) ends first.
    Engine::Tween DoActionDelayed(float seconds, std::function<void()> action);
    Engine::Tween DoSpinActionDelayed(float seconds, std::function<void()> action);
    static Engine::Tween Delayed(Engine::TweenFactory& tweens, float seconds, std::function<void()> action,
                                 const SlotsMachineController& machine);
    // Kills everything the running spin started: its watchdog, its next reel stop, its
    // fast-stop schedule.
    void KillSpinTimers();
    static void KillSequence(Engine::Tween& sequence);
    // The playing field is still there; work that falls due after it has gone is dropped.
    bool FieldLive() const { return !_fieldGiven || _slotMachineRef.Get() != nullptr; }
    void Hud(const std::function<void(ISlotMachineHud&)>& call) const;
    int BetAt(int index) const;
    bool IsFreeSeries() const { return _freeSpinsLeft >= 0; }

    SlotsMachineContext _context;
    SlotsScaleController _scaleController;
    LayersDataInfo _layersData;
    // Every timer and sequence of the machine, and inside it those of the running spin.
    std::unique_ptr<Engine::TweenGroup> _machineTweens;
    std::unique_ptr<Engine::TweenGroup> _spinTweens;
    std::unique_ptr<IFeatureModule> _feature;
    std::unique_ptr<IWinFrameStyle> _winFrameStyle;
    std::unique_ptr<IInfoPopupReaction> _infoPopupReaction;
    std::unique_ptr<BonusGameHost> _bonusGames;
    std::unique_ptr<IBetLevelPolicy> _betLevels;
    std::unique_ptr<IReelStopStyle> _reelStop;
    Engine::Ref<Engine::SceneObject> _slotMachineRef;
    bool _fieldGiven = false;

    // Reels.
    std::vector<std::vector<int>> _slotMachineMatrix;
    std::vector<std::pair<int, Engine::SpritePtr>> sprites;
    std::vector<std::vector<std::unique_ptr<SlotsItem>>> _columns;
    std::vector<std::vector<std::unique_ptr<BlockOfSlots>>> _blockOfSlots;
    std::vector<std::unique_ptr<ColumnItem>> _columnItems;
    std::vector<int> _centralItems;
    float _spinAnimationSpeed = 1.0f;
    std::vector<std::pair<int, SlotsItem*>> _coinsSlotItems;
    bool _coinsExists = false;
    // The coins are turning; the evaluation is due.
    bool _coinFlipWait = false;
    // The anticipation look is on.
    bool _anticipating = false;

    // Spin cycle.
    bool _gotEndMatrix = false;
    bool _finishedSpins = false;
    bool _needStopSpin = false;
    float _timeElapsedFromLastSpin = 0.0f;
    // The bet of the running spin has left (a reconnection does not send it again).
    bool _betSentThisSpin = false;
    Engine::Tween _movementTimeoutSequence;
    Engine::Tween _startMovementSequence;
    std::vector<Engine::Tween> _stopColumnsSequences;
    Engine::Tween _linesHideSequence;
    std::optional<SpinResultData> _lastSpinResult;
    std::vector<std::function<void()>> _actionsWhenSpinEnds;

    // Bets.
    int _totalBet = 0;
    bool _jackpotStatus = false;
    double _globalFee = 0.0;

    // Features.
    int _freeSpinsLeft = -1;
    int _currentMaxFreeSpins = 0;
    int _multiplier = 1;
    bool _isStartingFreeSpins = false;
    double _freeSpinsMoney = 0.0;
    double _accumulatedMoney = 0.0;
    // The after-spin decisions ran for the spin presented last.
    bool _afterSpinDone = true;
    // Popups of the presented spin still open: its win-popup chain, its jackpot popup.
    bool _winPopupsPending = false;
    bool _jackpotPopupPending = false;
    // The jackpot popup of the running spin closed before the reels stopped.
    bool _jackpotPopupClosed = false;
    // The stopped spin is being presented and its win is not counted yet; the free-spin total
    // popup waits for the count.
    bool _settlingSpin = false;
    bool _winnerPopupDue = false;
    int _bonusSoundCounter = 0;
    // Per feature stop sound of the Def, the symbol's appearances so far in the spin.
    std::vector<int> _featureSoundCounts;
    Engine::Tween _autoSpinsSequence;
    // The win sound's blink-step counter, the win line it plays next and its symbol.
    int _winSoundCounter = 1;
    int _winSoundLineId = 0;
    int _winSoundLayerIndex = 0;
    // The game's free-spin decorations: shown during a round, and outside one.
    std::vector<Engine::Ref<Engine::SceneObject>> _roundDecorations;
    std::vector<Engine::Ref<Engine::SceneObject>> _baseDecorations;

    // Win presentation.
    Engine::Ref<Engine::SceneObject> _parentOfWinnerItems;
    std::vector<Engine::LineRenderer*> line;
    std::vector<std::unique_ptr<DotItem>> dots;
    std::vector<Engine::Ref<Engine::SceneObject>> _lineObjects;
    std::vector<std::unique_ptr<WinPanelItem>> _winItems;
    std::vector<std::unique_ptr<WinnerFrameItem>> frameItems;
    int _currentIndexFrame = 0;
    std::map<int, std::vector<Engine::SpritePtr>> AnimationFrames;
    std::vector<WinTier> _winTiers;
    ISlotReactions* _reactions = nullptr;
    std::vector<std::pair<Ondrith::Common::WinPopupType, int>> _winPopupsInfo;
    bool isWinnerPopupOpen = false;
    bool is5OfAKindOpen = false;
    Engine::Tween _certainLinesSequence;
    Engine::Tween _linesSequence;
    std::vector<Engine::Tween> _currentSequences;
};

} // namespace Tarvolim::Slots
