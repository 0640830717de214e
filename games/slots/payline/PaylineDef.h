#pragma once

#include "engine/scene/Fwd.h"
#include "games/shell/GameIdentity.h"
#include "games/slots/payline/BonusGameHost.h"
#include "games/slots/payline/RequestProfile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvolim::Slots {

// Who a payline game is to its backend and its bundle host: the shell's identity and the keys
// of its backend requests.
struct SlotIdentity : Shell::GameIdentity {
    RequestProfile requests = RespinRequestProfile();
};

class IBetLevelPolicy;
class IReelStopStyle;
class IBonusPage;
class IFeatureModule;
struct TilePickSetup;
class IInfoPopupReaction;
class IPopup;
struct PopupContext;

// A popup the game builds for a roster name.
struct PopupFactory {
    std::string name;
    std::function<std::unique_ptr<IPopup>(const PopupContext&)> make;
};
class IWinFrameStyle;
class ISlotReactions;
class SlotsMachineController;

// A feature symbol and the sound its reel stop plays.
struct FeatureStopSound {
    int symbol = 0;
    std::string sound;
};

// The feature sounds of reel `reel`'s stop, given its window (centre, row above, row below)
// and the counts of each feature symbol's earlier appearances in the spin (one per entry of
// `sounds`, raised here). A symbol sounds on reels 0 to 2, on reel 3 after one earlier
// appearance and on reel 4 after two: only while three can still be reached. A window item is
// passed over once every count has reached 4.
std::vector<std::string> FeatureStopSounds(int reel, const std::array<int, 3>& window, std::vector<int>& counts,
                                           const std::vector<FeatureStopSound>& sounds);

// What a game's reactions are built with. Pointers are not owned and outlive the reactions.
struct ReactionContext {
    SlotsMachineController* machine = nullptr;
    Engine::SceneObject* frontCanvas = nullptr;
    Engine::SceneObject* backCanvas = nullptr;
    // The HUD page "GameInterfacePage" under the front canvas.
    Engine::SceneObject* hudPage = nullptr;
};

// The strategies a game's machine is built with, each made once per machine.
struct PaylineStrategies {
    // What turns a spin into a feature (re-spin, free-spin round, bonus game).
    std::function<std::unique_ptr<IFeatureModule>(SlotsMachineController&)> featureModule;
    // How a win frame shows and hides.
    std::function<std::unique_ptr<IWinFrameStyle>()> winFrameStyle;
    // What the machine does while the game-info popup is shown.
    std::function<std::unique_ptr<IInfoPopupReaction>()> infoPopupReaction;
    // How a reel comes to rest.
    std::function<std::unique_ptr<IReelStopStyle>()> reelStopStyle;
    // Which bet indices the buttons reach and the level each shows.
    std::function<std::unique_ptr<IBetLevelPolicy>()> betLevelPolicy;
};

// The spin cycle's times, in seconds.
struct SpinTimings {
    // Shortest spin, and what the stop button takes off it.
    float minSpinDuration = 1.5f;
    float stopButtonCredit = 0.75f;
    // From a finished spin to the next automatic one started by a feature.
    float autospinDelay = 1.1f;
    // From two bonus reels to their re-spin.
    float respinDelay = 2.0f;
    // From a winning spin that awards free spins to their start, and from the start to the
    // round's first spin.
    float freeSpinsStartAfterWin = 2.0f;
    float freeSpinsFirstSpinDelay = 2.0f;
    // The lines shown after the reels are built.
    float linesHideDelay = 4.5f;
    // The pause after a panel's blink when the spin has one panel, and when it has several.
    float lineSwitchInterval = 2.0f;
    float linePanelGap = 1.0f;
    // From the evaluation to the line blink sequence, and so to its autospin step.
    float lineSequenceDelay = 0.0f;
    // From the free-spin total popup's opening to the HUD's win counters.
    float winnerPopupCountDelay = 1.5f;
};

// Where the families' sounds differ.
struct MachineSounds {
    // The spin sound while the free-spin look is on; empty: none.
    std::string freeSpinSpinSound;
    // The volume of the paid spins' "Spin" loop.
    float spinVolume = 1.0f;
    // The win sound stops when the reels start.
    bool stopWinSoundAtSpinStart = false;
    // Each panel's blink names its paying symbol in the win voice ("WinFrame").
    bool winVoice = false;
    // "FreeGameBackground" loops through a server-flagged round (else it never plays).
    bool freeGameMusic = true;
    float freeGameMusicVolume = 1.0f;
    // "Background" loops at `backgroundMusicVolume` from the machine's start; a bonus re-spin's
    // start stops it, and a reel stop after three bonus stop sounds, or in a re-spin, plays
    // "StopSpin" and starts it again from its beginning.
    bool backgroundMusic = false;
    float backgroundMusicVolume = 0.3f;
    // The win sound plays only for a win below this many times the total bet; 0: for every win.
    int winSoundBelowTimesBet = 0;
    // While any of these plays, "Background" is paused and it resumes where it stopped; the
    // sound controller also keeps it playing otherwise (see SoundController::SetBackgroundRule).
    // Empty: no such rule.
    std::vector<std::string> winSounds;
};

// Where the HUD page's objects sit, under "GameInterfacePage" (the settings menu's buttons,
// "Button_Sound", "Button_SoundMuted", "Button_Shop" and "Button_Info", under the menu), and
// where a game's page behaves differently from its family's.
struct HudLayout {
    std::string lobbyButton = "Button_BackToLobby";
    // Logged as the lobby button is pressed; empty: nothing.
    std::string lobbyClickLog;
    // Hidden while the game information is open.
    std::string rightPanel = "Panel_Right";
    std::string autospinButton = "Panel_Right/Button_AutoSpin";
    std::string buyButton = "Panel_Right/Button_Buy";
    std::string startButton = "Panel_Right/Button_StartSpin";
    std::string stopButton = "Panel_Right/Button_StopSpin";
    std::string betUpButton = "Panel_Bottom/LinesBlock/Image_TotalPlayed/Button_IncreaseTotalPlayed";
    std::string betDownButton = "Panel_Bottom/LinesBlock/Image_TotalPlayed/Button_DecreaseTotalPlayed";
    std::string settingsButton = "Button_Settings";
    std::string closeSettingsButton = "Button_CloseSettings";
    std::string settingsMenu = "SettingsMenu";
    std::string noBalanceText = "Panel_BottomInfo/Text_NoBalance";
    std::string totalWinText = "Panel_Bottom/LinesBlock/Image_TotalWin/Text_TotalWinValue";
    std::string balanceText = "Panel_Bottom/LinesBlock/Image_Entries/Text_EntriesValue";
    std::string totalBetText = "Panel_Bottom/LinesBlock/Image_TotalPlayed/Text_TotalPlayedValue";
    std::string linesText = "Panel_Bottom/LinesBlock/Image_LinesCount/Text_LinesCountValue";
    // Kept hidden.
    std::string winInfoPanel = "Panel_WinInfo";
    // The round's spins left; its parent is shown during a round.
    std::string freeSpinsCount = "Panel_Header/FreeSpins/Text_Count";
    // The round's multiplier, its parent shown during a round; empty: none.
    std::string multiplierCount;
    // The multiplier's parent is shown only while the multiplier is above 1 (else with the round).
    bool multiplierShownAboveOne = false;
    // The two counters are written only while the round has spins left (0 or more); outside a
    // round they keep their last values.
    bool countsWrittenInRoundOnly = false;
    // Shown outside a round (and hidden while the game info is open), and shown during one;
    // empty: none.
    std::string titlePanel;
    std::string freeGamesPanel;
    // Reads "0.00" whenever the round has no spins left; empty: none.
    std::string freeGamesTotal;
    // Played while the win counters count and stopped when they end; empty: none.
    std::string countingSound;
    // The spin's win text, and how long each run of the win counters takes.
    std::string winText = "Panel_Bottom/LinesBlock/Image_Win/Text_WinVaue";
    float winCounterSeconds = 0.5f;
    // The autospin button clicks ("Click") and switches autospin on only while nothing spins
    // or counts; pressed meanwhile it switches autospin off again and clicks a second time
    // (else it plays "StartAutoSpin" or "StopAutoSpin" and autospin stays as toggled).
    bool autospinClicks = false;
    // The page gets a canvas, a raycaster and a canvas group of its own, by which
    // SetInteractability switches its input and drawing order; false: SetInteractability does
    // nothing.
    bool ownInteractability = true;
    // The spin-done update also sets whether the start button is interactable.
    bool spinDoneSetsStart = true;
    // The balance text is inset by 20 units on either side.
    bool balanceInset = true;
    // The muted-sound button moves to the first place among its siblings, without its layout
    // element.
    bool mutedSoundButtonFirst = true;
    // The stop press logs "4: <the start button's interactable state>".
    bool logsStopPress = false;
};

// Scene objects under the machine shown while a free-spin round runs, and those shown outside.
struct FreeSpinDecorations {
    std::vector<std::string> duringRound;
    std::vector<std::string> outsideRound;
};

// The punch of a stopping reel's strip container: direction (0, directionY, 0) and time, so
// it reaches directionY × time below its rest and comes back.
struct ReelPunch {
    float directionY = -0.5f;
    float time = 1.0f;
};

// Where a bet's log line "Bet: multiplier = <multiplier>" is written, if at all: before or
// after the bet's jackpot reset (the UpdateJackpot [false] sent after a bet change).
enum class BetLogLine { None, BeforeJackpotReset, AfterJackpotReset };

// How a bet answer that carries no bet outcome is taken: dropped, so that the spin watchdog
// ends the spin, or as a refused bet. A missing or unreadable "betJson" is always refused.
struct BetAnswerGaps {
    // An empty answer text is refused (else dropped).
    bool emptyAnswerRefused = false;
    // A "betJson" of empty text, or of the JSON null, is dropped (else refused).
    bool emptyBetJsonDropped = false;
    bool nullBetJsonDropped = false;
    // An answer that is not JSON at all, empty text too, is refused (else dropped).
    bool notJsonRefused = false;
};

// Everything that makes one payline game that game: its family's defaults plus the values it
// changes. Built once per game by a function such as IrrikOzorDef().
struct PaylineDef {
    SlotIdentity identity;

    int reelCount = 5;
    int symbolCount = 11;
    // Uniform scale of a symbol by its id; ids past the end use `defaultSymbolScale`.
    std::vector<float> symbolScale;
    float defaultSymbolScale = 0.63f;
    // Distance between two neighbouring symbols of a strip, in scene units.
    float cellHeight = 1.6f;
    int lineCount = 20;
    int bonusSymbol = 10;
    // Symbols besides the bonus symbol that the local losing result keeps out of view.
    std::vector<int> losingResultAvoids{9};
    // Symbols the per-symbol win voice passes over when it picks a line's last paying symbol;
    // the bonus symbol too unless `winVoiceTakesBonusSymbol`.
    std::vector<int> winVoiceSkips{9};
    bool winVoiceTakesBonusSymbol = false;

    // Strip copies per reel.
    int blockCount = 2;
    // Seconds without a result before the spin watchdog ends the spin.
    float timeoutBetResponse = 30.0f;

    PaylineStrategies strategies;
    BetLogLine betLogLine = BetLogLine::None;
    BetAnswerGaps betAnswerGaps;
    SpinTimings timings;
    MachineSounds sounds;
    HudLayout hud;
    FreeSpinDecorations freeSpinDecorations;

    int freeSpins = 15;
    int freeSpinsRetrigger = 10;
    int freeSpinMultiplier = 3;
    // ServerFlag: (bonus symbols listed in the flagged result, free spins granted). A count not
    // in the table grants nothing.
    std::vector<std::pair<int, int>> freeSpinsByShells;
    // ServerFlag: seconds between the announcement and the round's first spin.
    float freeSpinAnnouncementDelay = 4.0f;

    // False: symbols and win-frame icons keep their templates' scale and `symbolScale` is not used.
    bool scaleSymbolsById = true;
    // The playing field is built only with the bundle's "data/minigamesdata"; false: the game
    // never reads it and its mini games are all off.
    bool readsMiniGamesData = true;

    // Lobby notices other than ForceDispose that arrive before the playing field is built are
    // dropped (else a purchase already asks for the balances).
    bool lobbyEventsWaitForField = false;

    // Chance of the coin overlay on each symbol of the strips, drawn once as the reels are
    // built (0: no coins); `coinlessSymbols` never carry one. A winning spin's coins in view
    // turn back to their symbols once the reels stand, and the spin is evaluated 2 s later.
    float coinChance = 0.0f;
    std::vector<int> coinlessSymbols;

    // Seconds between one reel's stop and the next reel's, drawn uniformly.
    float reelStopGapMin = 0.1f;
    float reelStopGapMax = 0.15f;
    // Anticipation: once this many stopped reels show a bonus symbol the gap is drawn from the
    // anticipation range instead; 0 turns it off.
    int anticipationBonusReels = 0;
    // What anticipation shows: none; the stopped reels shaded with the fire border on every
    // moving reel (or only the next one) and "FireReel" over the paused "Background", all
    // undone after the last stop.
    enum class AnticipationLook { None, FireOnMovingReels, FireOnNextReel };
    AnticipationLook anticipationLook = AnticipationLook::None;
    float anticipationGapMin = 1.0f;
    float anticipationGapMax = 1.2f;
    // Which stopped reels turn anticipation on: at least `anticipationBonusReels` reels with a
    // shell of the result; or exactly two, counted over the reels with a shell and then over the
    // reels whose window shows the bonus symbol (see ExactlyTwoFeatureReels), so a third such
    // reel switches it off again.
    enum class AnticipationRule { BonusReelsAtLeast, ExactlyTwoFeatureReels };
    AnticipationRule anticipationRule = AnticipationRule::BonusReelsAtLeast;
    // The sound the look plays while anticipation is on.
    std::string anticipationSound = "FireReel";
    // The shades fade in to 0.6 and out over 0.5 s (else they switch at once).
    bool anticipationShadeFades = false;
    // Once every reel stands, "Background" loops on (left alone while it plays) unless the
    // feature holds the music back, which stops it; else it starts again only after an
    // anticipation.
    bool backgroundAfterLastStop = false;

    // The bonus panel comes before the line panels (else after them).
    bool bonusPanelFirst = false;
    // Fewest bonus symbols in view that give the bonus panel.
    int bonusPanelMinShells = 2;
    // What the presentation frames besides the win lines: the bonus panel over the result's
    // shells; or, while the feature has a flag pending, every symbol of the flag's kind in view
    // (see IFeatureModule::PendingFeatureSymbols), framed at once and blinking with the first
    // line's first frame.
    enum class FeatureFrames { BonusPanel, PendingFeatureSymbols };
    FeatureFrames featureFrames = FeatureFrames::BonusPanel;
    // The win frame's animated icon scaled (x and y) for these symbol ids.
    std::map<int, float> frameAnimatedIconScales;
    // Seconds after each of a panel's four blink steps; the respin family has no pause after the
    // last step, so a panel blinks for three intervals.
    float lineBlinkInterval = 1.0f;
    bool pauseAfterLastBlinkStep = false;
    // With that pause, the end-of-blink check runs at the last step, before the pause (else after it).
    bool lineBlinkCheckBeforePause = false;
    // The end-of-blink check also goes on with autospin when a free-spin round has no spins
    // left (0), not only outside a round.
    bool lineBlinkGoesOnWithRoundSpent = false;
    // A bonus re-spin that the round's last free spin triggered ends the round (else one more
    // spin follows, which ends it).
    bool roundEndsWithItsLastRespin = true;
    // Feature symbols whose reel stop plays their own sound while three of them can still be
    // reached (see FeatureStopSounds); empty: the family's bonus-symbol stop sounds.
    std::vector<FeatureStopSound> featureStopSounds;
    // Played looped once the game shows; empty: none.
    std::string startMusic;
    // The field's camera "Camera" takes this orthographic size on a screen at most 1.5 times as
    // wide as high; 0: it keeps the template's.
    float narrowScreenCameraSize = 0.0f;
    // Once the reels are built, a "UIContainer" beside the playing field (where the lobby fits the
    // game to the screen) is set back to scale one.
    bool resetsContainerScale = false;
    // The front canvas's fit when the field is built: 1 the height, 0 the width.
    float frontCanvasMatch = 1.0f;
    // Then it fits the height on a screen at least twice as wide as high, else the width
    // (otherwise it keeps `frontCanvasMatch`).
    bool frontCanvasMatchByAspect = false;
    // The big-win popups are the game's own (the roster's tier popups), not the lobby's.
    bool ownWinPopups = false;
    // A jackpot win in a bet answer switches autospin off.
    bool jackpotWinStopsAutospin = false;
    // The pay-table popup's symbol groups are the children of these containers (paths under the
    // popup, in order); empty: the "InfoTexts" of the popup's first page.
    std::vector<std::string> payTableContainers;
    // The pay table shows the product of a reward and its multiplier with its fraction, in the
    // shortest general form with the locale's decimal separator (else cut to whole entries).
    bool payTableShowsFractions = false;

    // Sound names by role, where the families name them differently.
    std::string infoOpenSound = "OpenInfo";
    std::string infoCloseSound = "CloseInfo";
    std::string winnerPopupSound = "FreeGameWinnerPopup";

    // The popups the game builds, by their object names under the front canvas, in update order.
    std::vector<std::string> popupRoster;
    // The popups with behaviour of their own, by roster name; the other names are hidden popups.
    std::vector<PopupFactory> popupFactories;
    // Views under the front canvas that are no popups of the game: deactivated when it is built.
    std::vector<std::string> deactivatedViews;
    // The info popup's page buttons under the popup; with `logged` a click logs "NextButton is
    // pressed" or "PrevButton is Pressed" before the page steps.
    struct InfoPageButtons {
        std::string next = "Button_Next";
        std::string previous = "Button_Prev";
        bool logged = false;
    };
    InfoPageButtons infoPageButtons;
    // The pay table's next and previous buttons also switch the page indicator (else only
    // opening the popup sets it).
    bool infoPagingSetsToggle = true;
    // The free-spin total popup that a round's last spin opens by itself (a last spin without
    // win lines) waits until that spin's win is counted, so its amount includes it.
    bool winnerPopupCountsLastSpin = false;
    // The HUD logs every change of the player's money ("money changed: ...").
    bool logMoneyChanges = false;
    // The free-spin total popup logs the total it shows ("FreeSpinsMoney ==== <total>").
    bool winnerPopupLogsTotal = false;
    // "HandleBetResponse" is logged as each result reaches the machine.
    bool logHandleBetResponse = false;
    // The local losing result logs its stop indices ("SetLosingBetResponse: ...").
    bool logLosingResult = true;
    // Every bet answer's text is logged as it arrives, before it is read.
    bool logBetAnswers = false;
    // Each opening of the info popup shows the page last chosen (else the pages stay as they are).
    bool infoShowsCurrentPage = false;
    // A pay-table entry without a page item is logged ("The items list doesn't have the key: ")
    // before it is skipped.
    bool payTableLogsMissingItems = true;
    // The game's characters that react to the spin cycle (an avatar), made once the HUD is
    // built; none when empty.
    std::function<std::unique_ptr<ISlotReactions>(const ReactionContext&)> reactions;
    // The bonus pages the game's feature module may open, by name.
    std::vector<BonusPageFactory> bonusPages;

    // The sound names the game plays, exactly as spelled; "sounds/<name in lower case>" is a clip.
    std::vector<std::string> soundRoster;

    // The lobby's banner at each free spin of a round; empty: none.
    std::string messageFreeGames = "FREE GAME {0} OF {1}";
    std::string messageBonusGame = "BONUS FEATURE WON";

    // Names the game: its log name, game code and bundle folder, and the MainApp type name
    // "Tarvolim.<gameName>.MainApp" its main bundle's scene uses. Route, game id and uuid stay
    // as they are.
    void SetIdentity(std::string gameName, std::string gameUniqueCode, std::string bundleFolder)
    {
        identity.mainAppTypeName = "Tarvolim." + gameName + ".MainApp";
        identity.gameName = std::move(gameName);
        identity.gameUniqueCode = std::move(gameUniqueCode);
        identity.bundleFolder = std::move(bundleFolder);
    }
    // Sets the scale table: `defaultScale` for every id but those of `groups`, which take the
    // scale given with them.
    void SetSymbolScales(float defaultScale, std::initializer_list<std::pair<std::initializer_list<int>, float>> groups)
    {
        defaultSymbolScale = defaultScale;
        symbolScale.assign(static_cast<std::size_t>(std::max(symbolCount, 0)), defaultScale);
        for (const auto& [ids, scale] : groups) {
            for (int id : ids) {
                if (id < 0) continue;
                if (static_cast<std::size_t>(id) >= symbolScale.size()) symbolScale.resize(static_cast<std::size_t>(id) + 1, defaultScale);
                symbolScale[static_cast<std::size_t>(id)] = scale;
            }
        }
    }
    // Scale of a symbol id.
    float SymbolScale(int id) const
    {
        return id >= 0 && static_cast<std::size_t>(id) < symbolScale.size() ? symbolScale[static_cast<std::size_t>(id)]
                                                                             : defaultSymbolScale;
    }
    // Free spins a flagged result with `shells` bonus symbols grants; 0 outside the table.
    int FreeSpinsForShells(int shells) const
    {
        for (const auto& [count, spins] : freeSpinsByShells) {
            if (count == shells) return spins;
        }
        return 0;
    }
};

// The respin generation's values: the reference member's, less its identity.
PaylineDef FamilyBDefaults();
// The server-trigger generation's values: the reference member's, less its identity.
PaylineDef FamilyADefaults();
// The server-trigger games with the numbers border: no free-spin objects but the lines mask,
// hidden through a round, and the border "FramesBorder", hidden while the info popup is shown.
PaylineDef NumbersBorderDefaults();
// The server-trigger games whose flag opens the pick-a-coin page: nine symbols (bonus 8, wilds
// 7 and 6), the route "backend_3", the free-spin objects "Frames_FreeSpin", "ColumnsFreespin"
// and "LinesMaskFreeGame" through a round, three pay-table pages and no shop.
PaylineDef PickACoinDefaults();

// Free games a server flag adds to a running round in the tile-pick games.
inline constexpr int TILE_PICK_SPINS_ADDED_IN_ROUND = 5;
// The server-trigger games whose flag outside a round opens the tile-pick page `page` (a flag
// in a round adds five free games): the bonus symbols animated at the reel stops of a result with
// three or more, reel anticipation only on the spin that opens it, a fire
// border on the next reel and 2.2 to 2.5 s a reel; their own silent tier popups of 2.5 s and the
// bonus-win popup; no round music; 27 sounds.
PaylineDef TilePickDefaults(TilePickSetup page);
// The tile-pick games with nine symbols (bonus 8, wilds 7 and 6) on "backend_3": the bonus
// symbols animated from two, anticipation on every result's bonus symbols, the numbers border hidden under the info popup, the free-spin
// objects "Frames_FreeSpin", "ColumnsFreespin" and "LinesMaskFreeGame", the round's music, three
// pay-table pages and 23 sounds.
PaylineDef NineSymbolTilePickDefaults(TilePickSetup page);

} // namespace Tarvolim::Slots
