/*
 * Builds the default settings from which single games start, and picks the sounds of feature
 * symbols as reels stop. The defaults form a chain of copies: family A starts from family B, the
 * numbers-border and tile-pick sets start from A, the pick-a-coin set from numbers-border, and the
 * nine-symbol set from tile-pick. Each step overwrites only what differs, so a value changed in
 * one set reaches the sets built on it unless they set it again. Strategies, pages and popups are
 * stored as factories, to be called later.
 */
#include "games/slots/payline/PaylineDef.h"

#include "games/slots/payline/FeatureModule.h"
#include "games/slots/payline/GamePopups.h"
#include "games/slots/payline/MachineStrategies.h"
#include "games/slots/payline/PickACoinPage.h"
#include "games/slots/payline/TilePickPage.h"
#include "games/slots/payline/SoundType.h"

#include <algorithm>

namespace Tarvolim::Slots {

std::vector<std::string> FeatureStopSounds(int reel, const std::array<int, 3>& window, std::vector<int>& counts,
                                           const std::vector<FeatureStopSound>& sounds)
{
    // Resizing keeps the counts of earlier reels and only adds zeros for new entries, so the
    // caller must pass the same vector through a spin and start the next spin with a cleared one.
    counts.resize(sounds.size(), 0);
    std::vector<std::string> played;
    for (int symbol : window) {
        // With no sounds configured the counts are empty, all_of is true and every item is passed
        // over.
        if (std::all_of(counts.begin(), counts.end(), [](int c) { return c >= 4; })) continue;
        for (std::size_t k = 0; k < sounds.size(); ++k) {
            if (sounds[k].symbol != symbol) continue;
            // The count is tested before it is raised, and the raise happens even when nothing
            // plays. On reel 3 the threshold is 1: with a count of 0 the first match is silent but
            // makes it 1, so a second match in the same window sounds. On reels 0 to 2 the
            // threshold is 0 or less and each match sounds.
            if (counts[k] >= reel - 2) played.push_back(sounds[k].sound);
            ++counts[k];
        }
    }
    return played;
}

namespace {

PaylineDef MakeFamilyBDefaults()
{
    PaylineDef def;
    def.reelCount = 5;
    def.symbolCount = 11;
    def.cellHeight = 1.6f;
    def.lineCount = 20;
    // Symbol ids start at 0, so with 11 symbols this is the last id. The other sets keep that
    // pattern (13 and 12, 9 and 8); change both values together.
    def.bonusSymbol = 10;
    def.losingResultAvoids = {9};
    def.winVoiceSkips = {9};
    def.blockCount = 2;
    def.timeoutBetResponse = 30.0f;
    def.identity.requestTimeout = 30.0f;
    def.freeSpins = 15;
    def.freeSpinsRetrigger = 10;
    def.freeSpinMultiplier = 3;
    def.winnerPopupCountsLastSpin = true;
    // Factories keep the definition copyable, which a unique_ptr member would prevent, and give
    // each machine a strategy object of its own.
    def.strategies.featureModule = [](SlotsMachineController& machine) {
        return std::make_unique<ClientRespinFeature>(machine);
    };
    def.strategies.winFrameStyle = [] { return std::make_unique<BorderFrameStyle>(); };
    def.strategies.infoPopupReaction = [] { return std::make_unique<HideMachineUnderInfoPopup>(); };
    def.strategies.betLevelPolicy = [] { return std::make_unique<IndexPlusOneLevels>(9); };
    def.strategies.reelStopStyle = [] {
        // Depth is directionY times time, so both punches reach 0.5 units below rest (0.5 × 1 and
        // 0.25 × 2); the second takes twice as long.
        return std::make_unique<CopyZeroBounceStop>(ReelPunch{-0.5f, 1.0f}, ReelPunch{-0.25f, 2.0f});
    };
    def.freeSpinDecorations = {{"FreeSpinsBorder"}, {}};
    def.popupFactories = PaylinePopupFactories();
    def.soundRoster = FamilyBSoundRoster();
    def.popupRoster = {"JackpotPopup", "DisconnectionPopup", "UltraWinPopup", "WinnerPopup", "BetPopup",
                       "FullScreenPopup", "GameInfoPopup", "ShopPopup", "PurchaseTimePopup"};
    return def;
}

PaylineDef MakeFamilyADefaults()
{
    // What is not set below comes from family B, among it the 5 reels, 20 lines, 2 strip copies
    // and the popup factories.
    PaylineDef def = FamilyBDefaults();
    def.identity.backendRoute = "backend_2";
    def.identity.requests = ServerTriggerRequestProfile();
    def.symbolCount = 13;
    def.cellHeight = 1.65f;
    def.bonusSymbol = 12;
    def.winnerPopupCountsLastSpin = false;
    // Of the two wilds (11 and 10) only the first is kept out of the local losing result and
    // passed over by the win voice.
    def.losingResultAvoids = {11};
    def.winVoiceSkips = {11};
    def.scaleSymbolsById = false;
    def.readsMiniGamesData = false;
    // With the table empty, SymbolScale returns the default scale for any id.
    def.symbolScale.clear();

    def.strategies.featureModule = [](SlotsMachineController& machine) {
        return std::make_unique<ServerFlagFeature>(machine);
    };
    def.strategies.winFrameStyle = [] { return std::make_unique<AnimatedFrameStyle>(12.0f); };
    def.strategies.infoPopupReaction = [] { return std::make_unique<NoInfoPopupReaction>(); };
    def.freeSpinDecorations = {{"ColumnsFreespin", "Image_FreespinBackground", "LinesMaskFreeGame"}, {"LinesMask"}};
    def.sounds.freeSpinSpinSound = "SpinFree";
    def.sounds.stopWinSoundAtSpinStart = true;
    def.sounds.winVoice = true;
    // The fixed counts are zeroed because the spins granted here come from the table below.
    def.freeSpins = 0;
    def.freeSpinsRetrigger = 0;
    def.freeSpinMultiplier = 2;
    // Looked up by exact count: 3 bonus symbols grant 10 spins, while 1 or 6 are not listed and
    // grant 0.
    def.freeSpinsByShells = {{2, 5}, {3, 10}, {4, 20}, {5, 60}};
    def.freeSpinAnnouncementDelay = 4.0f;

    def.strategies.betLevelPolicy = [] { return std::make_unique<FixedLevelTable>(std::vector<int>{1, 2, 3, 4, 5, 10, 15}); };

    def.strategies.reelStopStyle = [] {
        return std::make_unique<PerBlockPunchStop>(ReelPunch{-1.5f, 1.0f}, ReelPunch{-0.25f, 3.0f});
    };
    def.reelStopGapMin = 0.1f;
    def.reelStopGapMax = 0.15f;
    // Once two stopped reels show a bonus symbol, the next gap is drawn from 1.0 to 1.2 s instead
    // of 0.1 to 0.15 s.
    def.anticipationBonusReels = 2;
    def.anticipationGapMin = 1.0f;
    def.anticipationGapMax = 1.2f;

    def.bonusPanelFirst = true;
    def.bonusPanelMinShells = 3;
    def.lineBlinkInterval = 1.0f;
    // The pause after the fourth blink step makes a panel last four intervals, 4 s at this
    // setting, where family B's lasts three.
    def.pauseAfterLastBlinkStep = true;
    def.jackpotWinStopsAutospin = true;
    // Adds the containers of Image_Info1 to Image_Info4 in page order; sets with three pages later
    // cut this list from its end.
    for (int k = 1; k <= 4; ++k) {
        def.payTableContainers.push_back("ScrollView_Info/Viewport/Content/Image_Info" + std::to_string(k) + "/InfoTexts");
    }

    def.popupRoster = {"BetPopup", "FullScreenPopup", "GameInfoPopup", "ShopPopup", "WinnerPopup"};
    def.soundRoster = FamilyASoundRoster();
    def.infoOpenSound = "ShowInfoPopup";
    def.infoCloseSound = "CloseInfoPopup";
    def.winnerPopupSound = "WinPopup";
    return def;
}

} // namespace

// Every game of a family starts from a copy of the family's defaults, built once (the
// registration of the games at start would otherwise build them again for each game).
PaylineDef FamilyBDefaults()
{
    // Initialised on the first call, once even if threads race for it. The return is a copy, so a
    // game can change its values without touching the shared defaults. As family A's builder calls
    // this function, family B is ready whichever is asked for first.
    static const PaylineDef defaults = MakeFamilyBDefaults();
    return defaults;
}

PaylineDef FamilyADefaults()
{
    static const PaylineDef defaults = MakeFamilyADefaults();
    return defaults;
}

PaylineDef NumbersBorderDefaults()
{
    PaylineDef def = FamilyADefaults();
    def.identity.gameId = 1;
    def.identity.uuid = "0";
    def.cellHeight = 2.05f;
    def.betLogLine = BetLogLine::BeforeJackpotReset;
    // An empty or null bet outcome leaves the spin to its watchdog.
    def.betAnswerGaps.emptyBetJsonDropped = true;
    def.betAnswerGaps.nullBetJsonDropped = true;
    // Replaces both of family A's lists: nothing is shown specially during a round, and
    // "LinesMask" is still shown only outside one.
    def.freeSpinDecorations = {{}, {"LinesMask"}};
    def.strategies.infoPopupReaction = [] { return std::make_unique<HideChildUnderInfoPopup>("FramesBorder"); };
    return def;
}

PaylineDef PickACoinDefaults()
{
    PaylineDef def = NumbersBorderDefaults();
    def.identity.backendRoute = "backend_3";
    def.cellHeight = 2.04f;
    def.symbolCount = 9;
    def.bonusSymbol = 8;
    // Both wilds are kept out of the losing result, but the win voice below passes over only 7, so
    // a line may still be named by 6.
    def.losingResultAvoids = {7, 6};
    def.winVoiceSkips = {7};
    // Takes back the log line inherited from the numbers-border set; that set's rules for empty
    // and null bet outcomes stay in force.
    def.betLogLine = BetLogLine::None;
    // With no table, FreeSpinsForShells gives 0 for any count.
    def.freeSpinsByShells.clear();
    def.freeSpinDecorations = {{"Frames_FreeSpin", "ColumnsFreespin", "LinesMaskFreeGame"}, {"LinesMask"}};
    def.strategies.featureModule = [](SlotsMachineController& machine) {
        return std::make_unique<PickACoinFeature>(machine);
    };
    def.bonusPages = {{PickACoinFeature::PAGE, [] { return std::make_unique<PickACoinPage>(); }}};
    // The page is hidden until the bonus opens it.
    def.deactivatedViews = {PickACoinPage::PAGE};
    // Keeps the first three containers and drops Image_Info4.
    def.payTableContainers.resize(3);
    def.infoShowsCurrentPage = true;
    def.payTableLogsMissingItems = false;
    def.timings.winnerPopupCountDelay = 1.0f;
    def.popupRoster = {"BetPopup", "FullScreenPopup", "GameInfoPopup", "WinnerPopup"};
    // Swaps the name in place, so the roster keeps its order and length. If family A's roster did
    // not hold "BonusGame", this would change nothing and the page's sound would be missing from
    // the roster.
    std::replace(def.soundRoster.begin(), def.soundRoster.end(), std::string("BonusGame"),
                 std::string(PickACoinPage::SOUND));
    return def;
}

PaylineDef TilePickDefaults(TilePickSetup page)
{
    PaylineDef def = FamilyADefaults();
    def.identity.gameId = 1;
    def.identity.uuid = "0";
    def.strategies.featureModule = [](SlotsMachineController& machine) {
        return std::make_unique<PickACoinFeature>(
            machine, PickFeatureSetup{TilePickPage::PAGE, TILE_PICK_SPINS_ADDED_IN_ROUND, true, false, 3});
    };
    // The setup is moved into the factory, which keeps it for its whole life and passes it to each
    // page it makes, so the factory may be called more than once.
    def.bonusPages = {{TilePickPage::PAGE, [page = std::move(page)] { return std::make_unique<TilePickPage>(page); }}};
    // The page is hidden until the flag opens it.
    def.deactivatedViews = {TilePickPage::PAGE};
    // The round has no music of its own.
    def.sounds.freeGameMusic = false;
    // The background loop holds while one of these plays and goes on from where it stopped.
    def.sounds.winSounds = {"Win",     "WinPopup", "HotFreeSpins_Voice", "BonusGame", "BonusGamePopupBackground",
                            "BonusWin"};
    def.infoPageButtons.previous = "Button";
    // The round's counters sit at the left; the multiplier shows only above 1.
    def.hud.freeSpinsCount = "Panel_Left/Label_FreeSpins/Text_Count";
    def.hud.multiplierCount = "Panel_Left/Label_Multiplier/Text_Count";
    def.hud.multiplierShownAboveOne = true;
    def.anticipationLook = PaylineDef::AnticipationLook::FireOnNextReel;
    // The threshold of two reels is inherited. If anticipation starts after the second of the five
    // reels, three gaps remain, 6.6 to 7.5 s in all.
    def.anticipationGapMin = 2.2f;
    def.anticipationGapMax = 2.5f;
    def.frontCanvasMatchByAspect = true;
    // On a screen at most 1.5 times as wide as high the camera shows 5 units.
    def.narrowScreenCameraSize = 5.0f;
    def.ownWinPopups = true;
    // The game's tier popups play no sound and close themselves after 2.5 s.
    for (TieredWinPopup::Setup setup : DefaultWinPopups()) {
        // The loop variable is a copy, so these edits do not reach the default setups; the factory
        // below captures the edited copy.
        setup.sound.clear();
        setup.showTime = 2.5f;
        // Appended to the inherited factories, not put in their place. A factory is matched by
        // roster name, so a tier popup's name must also stand in the roster below.
        def.popupFactories.push_back({setup.name, [setup](const PopupContext& context) -> std::unique_ptr<IPopup> {
                                          return std::make_unique<TierWinPopup>(context, setup);
                                      }});
    }
    def.popupFactories.push_back(BonusWinPopupFactory());
    def.popupRoster = {"BetPopup",        "FullScreenPopup", "GameInfoPopup",    "WinnerPopup",
                       "BonusWinPopup",   "KindPopup",       "BigWin5Popup",     "BigWin10Popup",
                       "SuperWin20Popup", "MegaWin50Popup",  "UltraWin100Popup", "UltraWin500Popup"};
    // Replaces family A's roster whole, so it must repeat the names that inherited settings still
    // play, such as "SpinFree", "ShowInfoPopup", "CloseInfoPopup" and "WinPopup".
    def.soundRoster = {"Background",
                       "FreeGameBackground",
                       "FreeGameWinnerPopup",
                       "Click",
                       "Spin",
                       "SpinFree",
                       "StopSpin",
                       "ShowInfoPopup",
                       "CloseInfoPopup",
                       "Win",
                       "WinFrame",
                       "WinPopup",
                       "StartAutoSpin",
                       "StopAutoSpin",
                       "FreeSpinsStart",
                       "HotFreeSpins_Voice",
                       "BonusGame",
                       "BonusGamePopupBackground",
                       "Bonus1",
                       "Bonus2",
                       "Bonus3",
                       "Bonus4",
                       "Bonus5",
                       "ChooseBonusItem",
                       "BonusWin",
                       "FireReel",
                       "Coins"};
    return def;
}

PaylineDef NineSymbolTilePickDefaults(TilePickSetup page)
{
    // The page setup is only passed on; the page factory and the hidden view made there stay in
    // use, as do the tier popups and the slower anticipation gaps.
    PaylineDef def = TilePickDefaults(std::move(page));
    def.identity.backendRoute = "backend_3";
    def.cellHeight = 2.04f;
    def.symbolCount = 9;
    def.bonusSymbol = 8;
    def.losingResultAvoids = {8, 7, 6};
    // The win voice names the last cell of the line, whatever its symbol.
    def.winVoiceSkips.clear();
    def.winVoiceTakesBonusSymbol = true;
    // Replaces the feature set by the tile-pick defaults; a flag within a round still adds five
    // spins, but other setup values differ.
    def.strategies.featureModule = [](SlotsMachineController& machine) {
        return std::make_unique<PickACoinFeature>(
            machine, PickFeatureSetup{TilePickPage::PAGE, TILE_PICK_SPINS_ADDED_IN_ROUND, false, false, 2});
    };
    // Set here because this set descends from family A, whose reaction does nothing, and not from
    // the numbers-border set.
    def.strategies.infoPopupReaction = [] { return std::make_unique<HideChildUnderInfoPopup>("FramesBorder"); };
    def.freeSpinDecorations = {{"Frames_FreeSpin", "ColumnsFreespin", "LinesMaskFreeGame"}, {"LinesMask"}};
    def.sounds.freeGameMusic = true;
    // The round's music counts as a win sound: the background stays silent through the round.
    def.sounds.winSounds = {"FreeGameBackground", "FreeGameWinnerPopup",      "Win",     "WinPopup",
                            "HotFreeSpins_Voice", "BonusGamePopupBackground", "BonusWin"};
    // Both counters in the header, shown with the round; the lobby button in the settings menu.
    def.hud.freeSpinsCount = "Panel_Header/FreeSpins/Text_Count";
    def.hud.multiplierCount = "Panel_Header/Multiplier/Text_Count";
    def.hud.multiplierShownAboveOne = false;
    def.hud.lobbyButton = "SettingsMenu/Button_BackToLobby";
    def.hud.lobbyClickLog = "looby button click";
    def.payTableContainers.resize(3);
    // Undoes the tile-pick set's "Button", going back to the usual name.
    def.infoPageButtons.previous = "Button_Prev";
    def.infoShowsCurrentPage = true;
    def.payTableLogsMissingItems = false;
    def.timings.winnerPopupCountDelay = 1.0f;
    // Of the 27 sounds those without a use here go, and the last three are ordered anew.
    std::erase_if(def.soundRoster, [](const std::string& name) {
        // Seven names go, leaving 20; the three appended below make 23. "Coins", "FireReel" and
        // "BonusWin" are removed first so that they do not appear twice.
        return name == "BonusGame" || name == "Bonus4" || name == "Bonus5" || name == "ChooseBonusItem" ||
               name == "BonusWin" || name == "FireReel" || name == "Coins";
    });
    def.soundRoster.insert(def.soundRoster.end(), {"Coins", "FireReel", "BonusWin"});
    return def;
}

} // namespace Tarvolim::Slots
