/*
 * Builds the value that turns the shared Keno framework into this game. The public builder starts
 * from the framework's defaults, overwrites the settings that differ, and fills three larger parts
 * from file-local helpers for sounds, avatar states and scene paths. Registration hands that
 * definition to the framework together with a pointer to the function that adds the views. There
 * is no round logic here and no mutable shared state: the helpers return fresh values, so their
 * order of calls does not matter.
 */
#include "games/keno/kenourbazzquelm/KenoUrbazzQuelmDef.h"

#include "games/keno/framework/KenoGame.h"
#include "games/keno/framework/KenoPages.h"
#include "games/keno/framework/KenoPopups.h"

namespace Tarvolim::KenoUrbazzQuelm {

namespace {

using Keno::SoundCue;

// Takes channels as 0 to 255, divides them down to 0 to 1 and fixes alpha at 1. Rgb(255, 230, 0)
// gives about {1, 0.902, 0, 1}.
constexpr Engine::Color Rgb(float r, float g, float b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// The braces give a clip name, then a volume, then a looping flag. Where the later values are left
// out, the framework type's own defaults apply. Each name used here also stands in the
// definition's soundRoster, so a renamed clip has to change in both places.
Keno::KenoSounds Sounds()
{
    Keno::KenoSounds s;
    s.pick = {"CellChosen", 0.2f};
    s.pickCountSuffix = false;
    s.hit = {"WinHit", 0.5f};
    s.miss = {};
    s.bonusBall = {"BonusHit", 0.5f};
    s.ballLaunch = {"Shooting", 0.1f};
    s.ballLaunchSecond = {"Shoot", 0.2f};
    s.multiplierHit = {"BonusHitOne", 0.7f};
    s.multiplierHitSecond = {"BonusHitTwo", 0.6f};
    s.bonusTrigger = {};
    s.betUp = s.betDown = s.betLimit = {"BetCount"};
    s.bigWin = {};
    s.background = {"Background", 0.2f, true};
    // The same clip as the normal background, but at 0.5 instead of 0.2.
    s.backgroundAfterBonus = {"Background", 0.5f, true};
    s.bonusMusic = {"BonusGameBG", 0.3f, true};
    s.choiceMusic = {"BonusGamePopup", 0.4f, true};
    s.itemPicked = {"PlankWinHitOne"};
    s.winnerShown = {"EndBonusGame", 0.5f};
    s.playButton = {"Play"};
    s.menuOpen = s.menuClose = s.infoOpen = s.clear = {"Click"};
    s.quickPicks = {};
    // Two looping clips run together for a win popup. Both have to stop when it closes, which the
    // tests check for the big win.
    s.youHaveWonShown = {{"NormalWinCounterStart", 0.2f, true}, {"NormalWinStart", 0.3f, true}};
    s.bigWinShown = {{"BigWinCounterStart", 0.2f, true}, {"BigWinStart", 0.3f, true}};
    s.maximumWinShown = {{"MegaWinCounterStart", 0.2f, true}, {"MegaWinStart", 0.3f, true}};
    s.winPopupClose = {"Click"};
    s.bannerLoop = {"BonusGameTriggerStart", 0.5f, true};
    s.bannerEnd = {"BonusGameTriggerEnd", 0.5f};
    s.winnerClosed = {"CloseWinnerPopup"};
    s.noMoneyClosed = {"Click"};
    return s;
}

// The strings are animator state names, compared exactly by the tests. Both lose fields with two
// entries are alternatives, and a loss may show or play either one.
Keno::KenoAvatarStates Avatar()
{
    Keno::KenoAvatarStates a;
    a.idle = "ManIdeal";
    a.fire = "ManFire";
    a.win = "ManHappy";
    a.bigWin = "ManHappyJump";
    a.megaWin = "ManVeryHappy";
    a.lose = {"ManVerySad", "ManSad"};
    // The clip names do not follow the win tiers: the ordinary win uses BigWin_Boy and the two
    // larger ones use Win_Boy1 and Win_Boy2. The tests expect this pairing.
    a.winVoice = {"BigWin_Boy"};
    a.bigWinVoice = {"Win_Boy1"};
    a.megaWinVoice = {"Win_Boy2"};
    a.loseSound = {"Lose", 0.3f};
    a.loseVoices = {"Lose_Boy1", "Lose_Boy2"};
    return a;
}

Keno::KenoPagePaths Paths()
{
    Keno::KenoPagePaths p;
    p.play = "Panel_Down/Image_Play_BG/Button_Play";
    p.autoBet = "Panel_Down/Image_Play_BG/Button_AutoBet";
    p.quickPicks = "Panel_Down/Image_Button_BG/Container_Buttons/Button_QuickPicks";
    p.clearCards = "Panel_Down/Image_Button_BG/Container_Buttons/Button_ClearCards";
    p.exit = "Panel_Down/Image_Button_BG/Container_Buttons/Button_Exit";
    p.info = "Panel_Down/Image_Button_BG/Container_Buttons/Button_Info";
    p.buy = "Panel_Down/Image_Button_BG/Container_Buttons/Button_Buy";
    p.increase = "Panel_Down/Image_Bet_Value/Image_PlayAmount/Button_Increase";
    p.decrease = "Panel_Down/Image_Bet_Value/Image_PlayAmount/Button_Decrease";
    p.sound = "Panel_Down/Image_Button_BG/Button_Sound";
    p.soundMuted = "Panel_Down/Image_Button_BG/Button_SoundMuted";
    p.infoText = "Panel_Down/Image_Button_BG/Image_InfoText/Text_Value";
    p.playAmount = "Panel_Down/Image_Bet_Value/Image_PlayAmount/Text_Value";
    p.win = "Panel_Down/Image_Bet_Value/Image_Win/Text_Value";
    p.balance = "Panel_Down/Image_Bet_Value/Image_Balance/Text_Value";
    p.avatar = "BackGround_Avatar/Avatar_Man";
    // From here on the paths start at a popup's own root, not at the page. The win popups share
    // the first two, so their scenes need the same node names.
    p.winPopupAmount = "Container/Text_MaxWinValue";
    p.winPopupClose = "Container/Button_Close";
    p.winPopupContainer = "Container";
    p.winnerPopupContainer = "Panel";
    return p;
}

// Passed to the framework as a callback. Ownership of each view moves into the UI manager. No
// MainPage is added, which matches hasStartPage being false.
void AddViews(Keno::UIManager& ui, const Keno::KenoServices& services)
{
    using namespace Keno;
    ui.AddPage(std::make_unique<GamePage>(services));
    ui.AddPopup(std::make_unique<GameInfoPopup>(services));
    ui.AddPopup(std::make_unique<BonusGamePopup>(services));
    ui.AddPopup(std::make_unique<WinnerPopup>(services));
    ui.AddPopup(std::make_unique<TriggerBonusPopup>(services));
    ui.AddPopup(std::make_unique<StartedBonusGamePopup>(services));
    ui.AddPopup(std::make_unique<MaximumWinPopup>(services));
    ui.AddPopup(std::make_unique<BigWinPopup>(services));
    ui.AddPopup(std::make_unique<YouHaveWonPopup>(services));
    ui.AddPopup(std::make_unique<NoMoneyPopup>(services));
    ui.AddPopup(std::make_unique<ExitGamePopup>(services));
}

} // namespace

Keno::KenoDef KenoUrbazzQuelmDef()
{
    Keno::KenoDef def = Keno::KenoDefaults();
    def.identity.gameName = "KenoUrbazzQuelm";
    def.identity.gameUniqueCode = "urbazz-quelm";
    def.identity.bundleFolder = "keno_urbazz_quelm";
    def.identity.mainAppTypeName = "Tarvolim.KenoUrbazzQuelm.MainApp";
    def.hasStartPage = false;
    def.exitLeadsToStartPage = false;
    // The end, popup and reaction delays count from the last ball. When that ball goes at 3.8 s,
    // the popup comes at 4.9 s and the round ends at 5.2 s, so a win popup can be closed before
    // its round is over.
    def.timings.spinEndDelay = 1.4f;
    def.timings.autobetAfterWin = 5.0f;
    def.timings.winPopupShowDelay = 0.0f;
    def.timings.winPopupDrawDelay = 1.1f;
    def.timings.avatarReactionDelay = 1.3f;
    // The popup depends on reward over bet: at bet 1, a reward of 7 opens YouHaveWon, 8 opens
    // BigWin and 10 opens MaximumWin.
    def.winPopupRule = Keno::WinPopupRule::ByAmount;
    def.ballStyle = Keno::BallStyle::Flown;
    def.ballStartScale = 0.4f;
    def.soundFolder = "New/";
    // Holds the clip names used by Sounds() and Avatar().
    def.soundRoster = {"Background",
                       "BetCount",
                       "BigWinCounterStart",
                       "BigWinStart",
                       "BonusGameBG",
                       "BonusGameTriggerEnd",
                       "BonusGameTriggerStart",
                       "BonusHit",
                       "Click",
                       "CloseWinnerPopup",
                       "EndBonusGame",
                       "MegaWinCounterStart",
                       "MegaWinStart",
                       "NormalWinCounterStart",
                       "NormalWinStart",
                       "Shooting",
                       "PlankWinHitOne",
                       "Play",
                       "BonusHitOne",
                       "BonusHitTwo",
                       "WinHit",
                       "BonusGamePopup",
                       "Lose",
                       "CellChosen",
                       "Shoot",
                       "Win_Boy1",
                       "Win_Boy2",
                       "Lose_Boy1",
                       "Lose_Boy2",
                       "BigWin_Boy"};
    def.sounds = Sounds();
    def.paths = Paths();
    def.avatarStates = Avatar();
    // Divisors, not counts: the cell width is the board's width over 10.79 and the height is the
    // board's height over 8.81.
    def.boardCells = {10.79f, 8.81f, std::nullopt};
    def.colors = {Rgb(99, 226, 0), Rgb(37, 221, 197), Rgb(255, 230, 0), Rgb(70, 150, 0)};
    def.multiplierResetsAtBonusEnd = false;
    def.avatarFiresOnAnswer = true;
    def.popupsFadeIn = false;
    def.cellMarksSway = true;
    def.disabledButtonAlpha = 0.7f;
    def.pickRemoveText = "Click Numbers To <color=#ffffff>Pick</color> Or <color=#ffffff>Remove</color>";
    def.multiplierStartText = "x1";
    def.playStaysOffDuringAutobet = true;
    // The spaces inside the tags are the separators, since the numbers are joined on directly:
    // "12", this text, "2" and the next one read as 12 IN 2 GAMES.
    def.winnerInText = "<color=#FFE354> IN </color>";
    def.winnerGamesText = "<color=#FFE354> GAMES</color>";
    return def;
}

void RegisterKenoUrbazzQuelm(Engine::ComponentRegistry& registry)
{
    Keno::RegisterKenoGame(registry, {KenoUrbazzQuelmDef(), &AddViews});
}

} // namespace Tarvolim::KenoUrbazzQuelm
