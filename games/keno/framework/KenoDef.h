#pragma once

#include "engine/core/Math.h"
#include "games/shell/GameIdentity.h"

#include <optional>
#include <string>
#include <vector>

namespace Tarvolim::Keno {

// Which win popup the end of a draw draws.
enum class WinPopupRule {
    // 5 or more hits: BigWinPopup with the amount (0 too); else a win of 1 or more:
    // MaximumWinPopup.
    ByHits,
    // By the win over the bet: below 8 YouHaveWonPopup, from 8 below 10 BigWinPopup, from 10
    // MaximumWinPopup; no popup without a win.
    ByAmount,
};

// What a refused or failed ordinary round leaves of autobet.
enum class FailedRoundRule {
    // Autobet stays on without a timer; the play button resumes it.
    AutobetStaysOn,
    // The round ends after the game's round-end delays, as a drawn one does, and autobet stops:
    // after a failure the next paid round waits for the player's play or autobet.
    EndsAsDrawnAndAutobetStops,
};

// How a drawn ball reaches the board.
enum class BallStyle {
    // Thrown by the physics from the spawn point; its cell is marked at once.
    Thrown,
    // Flown by tweens from the spawn point to its cell, growing from `ballStartScale`; its
    // cell is marked `markDelay` seconds after the launch.
    Flown,
};

// What three bonus balls open.
enum class BonusKind {
    // Three picks among hidden multipliers, then free rounds.
    Multiplier,
    // The fortune wheel, whose catch opens the vault; the server decides both.
    FortuneWheel,
};

// A sound the game plays at a moment of the round, with its own volume; no name: none.
struct SoundCue {
    std::string name;
    float volume = 1.0f;
    bool loop = false;
};

// The sounds of the round's moments.
struct KenoSounds {
    // A pick; with `pickCountSuffix` the name takes the number of picks ("Check4").
    SoundCue pick{"Check"};
    bool pickCountSuffix = true;
    // With a count, a pick's name instead takes a random number from 1 to it ("Check3").
    int pickRandomSuffixes = 0;
    SoundCue hit{"Hit"};
    SoundCue miss{"PlankWin"};
    SoundCue bonusBall{"BonusBall"};
    SoundCue ballLaunch;
    SoundCue ballLaunchSecond;
    SoundCue multiplierHit;
    SoundCue multiplierHitSecond;
    SoundCue bonusTrigger{"MaxWin"};
    SoundCue betUp{"IncreaseBet"};
    SoundCue betDown{"IncreaseBet"};
    SoundCue betLimit{"MaxBet"};
    SoundCue bigWin{"BigWin"};
    SoundCue background{"Background", 0.1f, true};
    SoundCue backgroundAfterBonus{"Background", 0.5f, true};
    SoundCue bonusMusic{"BonusGame", 0.8f, true};
    SoundCue choiceMusic{"Bar", 0.8f, true};
    SoundCue itemPicked{"PlankWin"};
    SoundCue winnerShown{"InfoPopupOpen"};
    SoundCue playButton{"Click"};
    SoundCue menuOpen{"MenuOpen"};
    SoundCue menuClose{"MenuClose"};
    SoundCue infoOpen{"InfoPopupOpen"};
    SoundCue quickPicks{"QuickPicks"};
    SoundCue clear{"Clear"};
    // The win popups' sounds while they are shown, and their close button's.
    std::vector<SoundCue> youHaveWonShown;
    std::vector<SoundCue> bigWinShown;
    std::vector<SoundCue> maximumWinShown;
    SoundCue winPopupClose;
    // The bonus banner's sound until `bannerSoundEnd` seconds after it shows, then its end.
    SoundCue bannerLoop;
    SoundCue bannerEnd;
    float bannerSoundEnd = 2.5f;
    SoundCue winnerClosed{"MenuClose"};
    SoundCue noMoneyClosed;
};

// An avatar whose animator plays named states; without an idle state the avatar plays the
// entries of its skeletal list instead. Each win reaction goes back to idle `backToIdle`
// seconds later, and the round controller also sends it to idle after the last ball, after a
// loss, when an automatic round is due, when a win popup closes and when the board clears.
struct KenoAvatarStates {
    std::string idle;
    std::string fire;
    std::string win;
    std::string bigWin;
    std::string megaWin;
    // One of them, at random.
    std::vector<std::string> lose;
    SoundCue winVoice;
    SoundCue bigWinVoice;
    SoundCue megaWinVoice;
    // The lose sound, then one of the voices at random.
    SoundCue loseSound;
    std::vector<std::string> loseVoices;
    float backToIdle = 3.6f;
    float idleAfterLastBall = 0.2f;
    float idleAfterLoss = 2.8f;
};

// Where the game page's parts are, from the page's root.
struct KenoPagePaths {
    std::string board = "Panel_Game/Panel_Numbers";
    std::string placeholder = "Image_PlaceholderArea";
    std::string ballArea = "Interactive_Elements";
    std::string spawnPoint = "Interactive_Elements/Spawn_Point";
    std::string play = "Panel_Down/Button_Play";
    std::string autoBet = "Panel_Down/Button_AutoBet";
    std::string quickPicks = "Panel_Down/Button_QuickPicks";
    std::string clearCards = "Panel_Down/Button_ClearCards";
    std::string exit = "Panel_Down/Button_Exit";
    std::string info = "Panel_Down/Button_Info";
    std::string increase = "Panel_Down/Image_PlayAmount/Button_Increase";
    std::string decrease = "Panel_Down/Image_PlayAmount/Button_Decrease";
    std::string sound = "Panel_Down/Button_Sound";
    std::string soundMuted = "Panel_Down/Button_SoundMuted";
    std::string buy = "Panel_Down/Button_Buy";
    std::string infoText = "Panel_Down/Image_InfoText/Text_Value";
    std::string playAmount = "Panel_Down/Image_PlayAmount/Text_Value";
    std::string win = "Panel_Down/Image_Win/Text_Value";
    std::string balance = "Panel_Down/Image_Balance/Text_Value";
    // The avatar chosen on the start page is "<avatarPrefix><character>"; with `avatar` set
    // the page has that one avatar and no choice.
    // A lottery drum that slides to `drumActive` at each round start and back to
    // `drumInactive` at the last ball; empty: none.
    std::string drum;
    std::string drumActive;
    std::string drumInactive;
    std::string avatarPrefix = "BackGround_Avatar/Avatar_";
    std::string avatar;
    // The win popups' amount and close button, from the popup's root.
    std::string winPopupAmount = "Panel2/Text_MaxWinValue";
    std::string winPopupClose = "Panel2/Button_Close";
    // The information popup's pages and their text blocks, from the popup's root.
    std::string infoPages = "Panel/ScrollView_Info/Viewport/Content";
    std::string infoTexts = "Panel/Panel_Info";
    // With it, the win popups' and the winner popup's content grow in from half size, and the
    // win popups' amount pulses.
    std::string winPopupContainer;
    std::string winnerPopupContainer;
};

// The colours of a number, in 0-1 channels.
struct KenoCellColors {
    Engine::Color free{185.0f / 255.0f, 185.0f / 255.0f, 185.0f / 255.0f, 1.0f};
    Engine::Color picked{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    Engine::Color hit{132.0f / 255.0f, 250.0f / 255.0f, 31.0f / 255.0f, 1.0f};
    Engine::Color miss{30.0f / 255.0f, 250.0f / 255.0f, 180.0f / 255.0f, 1.0f};
    // The colours go to the number's first text rather than the cell's image; a picked cell
    // then shows its "Image_Win" highlight and its number at `pickedFontSize`, a free one at
    // `freeFontSize`, and a hit leaves the colour to the highlight.
    bool onText = false;
    int pickedFontSize = 70;
    int freeFontSize = 60;
};

struct KenoTimings {
    // Between two drawn balls.
    float ballInterval = 0.2f;
    // From the last ball to the round's end (buttons back).
    float spinEndDelay = 1.0f;
    // From the last ball to the next automatic round.
    float autobetAfterLoss = 2.0f;
    float autobetAfterWin = 4.0f;
    // From drawing a win popup to its showing.
    float winPopupShowDelay = 1.0f;
    // From the last ball to the avatar's reaction.
    float avatarReactionDelay = 1.5f;
    // From the last ball to the win popup; below 0 it is drawn at once.
    float winPopupDrawDelay = -1.0f;
    // From a ball's launch to its cell's mark (flown balls).
    float markDelay = 1.0f;
    // From the round's end to the page's buttons coming back.
    float spinEndedEventDelay = 0.0f;
    // From the last ball's landing to the balls not kept sliding away; below 0 they stay
    // until the next round or pick.
    float ballsSlideAwayDelay = -1.0f;
};

// The board's grid cell: the board's width and height divided by these, or a fixed size.
struct KenoBoardCells {
    float widthDivisor = 10.0f;
    float heightDivisor = 8.0f;
    std::optional<Engine::Vector2> fixedSize;
};

// Everything that makes a keno game that game; a game is KenoDefaults() plus its differences.
struct KenoDef {
    Shell::GameIdentity identity;
    KenoTimings timings;
    // The bet amounts until the server's list arrives.
    std::vector<int> startingBets = {1, 2, 4, 10, 25, 50};
    // Sound names as the game spells them; the clip of a name is "<soundFolder><name>".
    std::vector<std::string> soundRoster;
    std::string soundFolder;
    // The keys of the bet request in send order.
    std::vector<std::string> betKeys;
    WinPopupRule winPopupRule = WinPopupRule::ByHits;
    FailedRoundRule failedRoundRule = FailedRoundRule::AutobetStaysOn;
    // The start page with the character choice comes first; otherwise straight to the game.
    bool hasStartPage = true;
    // The game page's exit goes back to the start page; otherwise it asks before leaving.
    bool exitLeadsToStartPage = true;
    BallStyle ballStyle = BallStyle::Thrown;
    float ballStartScale = 1.0f;
    // A flown ball's first leg goes to this object of the page (empty: the spawn point) in
    // `firstLeg` seconds, the second to its cell in `secondLeg`; a missed ball then shows
    // `missBallText` when it is not empty.
    std::string ballFirstLegTarget;
    float firstLeg = 0.1f;
    float secondLeg = 1.0f;
    std::string missBallText;
    BonusKind bonusKind = BonusKind::Multiplier;
    KenoSounds sounds;
    KenoPagePaths paths;
    KenoCellColors colors;
    KenoAvatarStates avatarStates;
    KenoBoardCells boardCells;
    // The bonus multiplier returns to 1 when the bonus ends; otherwise when the bonus is
    // prepared and when the winner popup or the last round's win popup is closed.
    bool multiplierResetsAtBonusEnd = true;
    // The info line when the game starts, and the multiplier label before the first bonus.
    std::string pickRemoveText = "Click Numbers To <color=#28adff>Pick</color> Or <color=#28adff>Remove</color>";
    std::string multiplierStartText = "x 1";
    // A round's end during autobet keeps play off (the continuation starts the next round),
    // and with `placeholderStaysDuringAutobet` the board's cover too.
    bool playStaysOffDuringAutobet = false;
    bool placeholderStaysDuringAutobet = false;
    // The winner popup's text: total, this, rounds, then the second.
    std::string winnerInText = "<color=yellow> in </color>";
    std::string winnerGamesText = "<color=yellow> games</color>";
    // The game has the fortune wheel and the vault: their payout lists are asked for at start
    // (without holding the start back) and their spins go to the server.
    bool hasWheelAndVault = false;
    // Autobet's wait starts when the page's buttons come back after the round's end;
    // otherwise at the last ball.
    bool autobetScheduledAtRoundEnd = false;
    // A bonus ball marks its cell and lights an icon when it lands (and then goes); otherwise
    // its cell is marked at its launch.
    bool bonusBallMarksOnLanding = false;
    // A drawn ball's hit or miss is counted and marked on its cell at its launch, and the ball
    // shows its own win image or miss text when it lands; otherwise both come `markDelay`
    // after the launch.
    bool hitsResolvedAtLaunch = false;
    // A drawn ball carries the landing component (BallAnimationContorller), which tells when
    // the ball stands on its cell; otherwise the ball lands `markDelay` after its launch. A
    // ball whose landing cannot be watched (no cell for its number, no component in the
    // template) lands when its flight ends.
    bool ballLandingComponent = false;
    // The paytable's colour for the line of the hits so far.
    std::string payoutHighlightColor = "yellow";
    // The board's bonus stars and multiplier items sway while shown.
    bool cellMarksSway = false;
    // A change of the picks removes the last round's balls at once.
    bool pickChangeClearsBalls = false;
    // The avatar shows its fire reaction when a round's answer comes.
    bool avatarFiresOnAnswer = false;
    // The banners, the win popups and the no-money popup fade in (and the banners out);
    // otherwise they are simply shown and hidden.
    bool popupsFadeIn = true;
    // A button that cannot be pressed is drawn at this alpha through the canvas group on its
    // object (1 when it can); without a value the alpha is left alone.
    std::optional<float> disabledButtonAlpha;
};

// The bet request's keys of the reference game, with "freeBet" last.
std::vector<std::string> KenoBetKeys();
// The reference game's 42 sounds, by value.
std::vector<std::string> KenoSoundRoster();
// The reference game, Keno.
KenoDef KenoDefaults();

} // namespace Tarvolim::Keno
