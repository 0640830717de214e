// Every sound the games' lists name has a clip in its stand-in bundle, found by the path the
// game asks for: the first asset of the bundle whose name contains it is that clip itself.

#include "E2eSupport.h"

#include "engine/app/Engine.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetBundle.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits at any run of blanks, so the lists above and below may be wrapped freely and may end in a
// space. No empty word comes out; one would make the caller look up the bare folder prefix instead
// of a clip.
std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// Lowers byte by byte, for comparing names only. The text is taken by value, so the caller's
// string keeps its spelling.
std::string Lower(std::string text)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes beyond ASCII.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The win-frame voices, one per symbol: "winframe/slotitem_layer1" to "...<symbols>".
std::string WinFrames(int symbols)
{
    // Each name gets a space before it, so the result can be added straight to a list that ends
    // without one. WinFrames(2) gives " winframe/slotitem_layer1 winframe/slotitem_layer2"; zero
    // or less gives an empty string.
    std::string out;
    for (int n = 1; n <= symbols; ++n) out += " winframe/slotitem_layer" + std::to_string(n);
    return out;
}

// The clip at `path`, looked up as the games do: the first asset whose name contains the
// path (case aside) must be an audio clip of that name, with or without its extension.
void ExpectClip(Engine::AssetBundle& bundle, const std::string& path)
{
    const std::string wanted = Lower(path);
    // Kept in a local because `first` points into it until the end of the function. The order of
    // the names matters and must not be changed by sorting, since the first match is the one that
    // counts.
    const std::vector<std::string> names = bundle.GetAllAssetNames();
    // A match anywhere in the name is enough here, so a longer name can get in first: "sounds/win"
    // is also contained in "sounds/winpopup", and "slotitem_layer1" in "slotitem_layer10". The
    // short clip has to be listed before such names.
    const auto first = std::find_if(names.begin(), names.end(),
                                    [&](const std::string& n) { return Lower(n).find(wanted) != std::string::npos; });
    // Ends only this helper, not the test that called it, so the remaining clips are still looked
    // up and one run reports every missing one. It also guards the dereference below.
    ASSERT_NE(first, names.end()) << "no clip for " << path;
    const std::string found = Lower(*first);
    // Tells the clip itself from a name that merely contains the path. For "sounds/win",
    // "sounds/win.wav" passes; "sounds/winpopup.wav" fails for want of the dot,
    // "other/sounds/win.wav" because it does not begin with the path, and "sounds/win.d/a.wav"
    // because a slash follows.
    EXPECT_TRUE(found == wanted ||
                (found.rfind(wanted + ".", 0) == 0 && found.find('/', wanted.size()) == std::string::npos))
        << path << " finds " << *first;
    // Loads by the bundle's own spelling, not the lowered one. A name that fits is not enough: the
    // asset must also load as an audio clip.
    EXPECT_NE(bundle.LoadAsset<Engine::AudioClipAsset>(*first), nullptr) << *first << " is no clip";
}

// The server-trigger family's sounds (its win-frame voices apart).
const std::string SERVER_TRIGGER = "background freegamebackground freegamewinnerpopup click spin spinfree stopspin "
                                   "showinfopopup closeinfopopup win winpopup startautospin stopautospin "
                                   "freespinsstart hotfreespins_voice bonus1 bonus2 bonus3";
// Ends without a space, so whatever a case adds must begin with one; otherwise "coins" and the
// next name would run together into a single clip.
const std::string PRIZE_WHEEL =
    "background freegamebackground freegamewinnerpopup click spin stopspin win startautospin "
    "stopautospin freespinsstart bonusgame bonus1 bonus2 bonus3 openinfo closeinfo winpopup "
    "wheeltick bonusgamepopupbackground hotfreespins_voice bonuswin firereel coins";

// The fish game's sound types but `Unknown`.
const char* const FISH_SOUNDS =
    "MainMenuBackground GameplayBackground Click BackgroundCrystal BackgroundTaco BackgroundSilken "
    "BackgroundCoral BackgroundSwitch CannonShoot CannonImpact CannonChoose EnergyChoose LaserShoot "
    "EnergyShoot DrillBonusAppear DrillInstallationProcess DrillReady DrillShoot DrillDestructionProcess "
    "DrillExplode MassiveExplosion DrillFly DrillHit DrillBound BetsSwitch MaxBet BonusBombLaserReady "
    "LaserBonusShoot BonusOrBossNameAppear BombExplosion1 BigFishDeath1 BigFishDeath2 ShortCoinsAnimation "
    "MediumCoinsAnimation LongCoinsAnimation CoinsCount1 CoinsCount2 CoinsCountFinish "
    "СoinСounterSpecificValue11 СoinСounterSpecificValue12 СoinСounterSpecificValue13 "
    "СoinСounterSpecificValue14 СoinСounterSpecificValue15 СoinСounterSpecificValue16 "
    "СoinСounterSpecificValue21 СoinСounterSpecificValue22 СoinСounterSpecificValue23 "
    "СoinСounterSpecificValue24 СoinСounterSpecificValue25 CatchWhaleKing WhaleKingDeath "
    "BossBackgroundStart1 BossBackgroundFinish1 MermaidDance MermaidSwim MermaidCatch BossImpact "
    "BossBackgroundStart2 BossBackgroundFinish2 Roar1 Roar2 BossBackgroundStart3 BossBackgroundFinish3 "
    "FinalExplosionThunderDragon PowerUpBossHits1 PowerUpBossHits2 PowerUpBossHits3 PowerUpBossHits4 "
    "PowerUpBossHits5 PowerUpBossHits6 PowerUpBossHits7 PowerUpBossHits8 PowerUpBossHits9 CrocodileSwim "
    "PhoenixDeath PhoenixDeath2 BossBackgroundStart4 BossBackgroundFinish4 PhoenixWingFlapFirst "
    "PhoenixWingFlapSecond PhoenixAttack1 FirestormTitle1 FirestormTitle2 FirestormReady FirestormGo "
    "FirestormTimeUp FirestormTimerLastTen FirestormTimerLastSecond FirestormBoost BossComing "
    "VortexAppear VortexSound HammerCatch HammerLightningsAppear HammerLightnings HammerHit HammerHitWave "
    "LightningChainJoin LightningChainCatch PhoenixScoreCount1 CrabDeath WheelMaxWin WheelSpin1 "
    "WheelSpin2 WheelValue WheelGrandPrize WheelPress WheelScore WheelStop DesertBackground "
    "BuffaloBackground BuffaloMovement ShamrockBackground BuffaloCatch BuffaloCatchBG BuffaloMadness "
    "BuffaloRoar BuffaloExplosionRoar BuffaloGettingAway BuffaloMadnessBG BuffaloRoarMadness BuffaloWin "
    "BuffaloWinEscaped BuffaloWhip BuffaloEscape BuffaloMadnessStart Congratz ShamrockCatch StopPulling "
    "ShowMeTheMoney ShamrockHeya WheresTheMore AsMoreAsYouWish ShamrockRainbow ShamrocksTreat "
    "ShamrockYouHo ShamrockMadnessBG ShamrockCatchBG MoreMoney OhNoIGottaGetAway GoAwayFromMyPowerGirl "
    "ShamrockEscape ShamrockMoneyRain ShamrockPullRope BuffaloThunder LuckyShamrock LuckyShamrockEffect "
    "ForestBackground BonusFinish BombBonusFinish FinalMadnessBuffalo BuffaloStomp HammerHitEnd "
    "StartWheel PullRope FeatherAppearance SetAuto FirestromHarryUp ";

} // namespace

// Walks a table of games, grouped by the set of sounds they share, and looks up each sound in each
// game's own bundle. A new game with a known set needs only its folder added to that group; one
// with a different set needs a row of its own.
TEST(StandInBundleSounds, EverySlotAndKenoGameHasAClipForEachOfItsSounds)
{
    struct Case {
        // The bundles that must each hold the whole list of clips.
        std::vector<std::string> folders;
        std::string prefix; // the folder of the game's clips
        // Names parted by blanks, without prefix or extension. A name may contain a folder, as the
        // win-frame voices do: they end up as "sounds/winframe/slotitem_layer1".
        std::string clips;
    };
    const Case cases[] = {
        {{"irrikozor", "ulvex_tramiq", "tolvane_ruzzik", "gashvu_pelmri_ruzzik", "vemmik_gilvo_tebbik",
          "yiltrom_zebriq", "yiltrom_gilvoz", "lobrane_zuvvi", "dwollikretches", "gilvos_and_yundral", "moppra_nurbeth",
          "essrask_tiovel", "adrulen_ybok"},
         "sounds/",
         "background freegamebackground freegamewinnerpopup click spin stopspin win startautospin stopautospin "
         "freespinsstart bonusgame bonus1 bonus2 bonus3 openinfo closeinfo"},
        {{"drevix_paluvo", "zandrel_ekwin", "anthrok_wivvel", "drimbarel", "fennu_oxmet_bilsto", "efrosk_tollu_ruzzik",
          "brisu_kavrit_tembold", "zirwel_ombrik", "gorvash_yavro", "pryzzola", "zovik_and_zovik"},
         "sounds/",
         SERVER_TRIGGER + " bonusgame" + WinFrames(13)},
        {{"quendrilo", "ibrond_velsu_quenza", "kelmira_sotrivo", "oskival_nurbeth", "gundrel_pirvane"},
         "sounds/",
         SERVER_TRIGGER + " bonusgamepopupbackground" + WinFrames(9)},
        {{"zirwel_quamble"},
         "sounds/",
         SERVER_TRIGGER + " bonusgame bonusgamepopupbackground bonus4 bonus5 choosebonusitem bonuswin firereel coins" +
             WinFrames(13)},
        {{"paluvo_sirrek", "yeskaro_dunfel"},
         "sounds/",
         SERVER_TRIGGER + " bonusgamepopupbackground coins firereel bonuswin" + WinFrames(9)},
        {{"gilvo_yundral"}, "sounds/", PRIZE_WHEEL + " bonusmatchmusic"},
        {{"efrosk_ruzzik"}, "sounds/", PRIZE_WHEEL + " bonusmusic"},
        {{"kavrit_plitch_eznor"},
         "sounds/",
         "background devilspinpopup freegamewinnerpopup click spin stopspin win startautospin stopautospin bonusgame "
         "openinfo closeinfo wheeltick bonusgamepopupbackground hotfreespins_voice bonusmatchmusic hotreel coins "
         "bigwin "
         "bonussymbol coinflip fiveofakind freespinbg messagepopup scattersymbol guitarplay"},
        {{"wumbri_hastel"},
         "sounds/",
         "background freegamebackground freegamewinnerpopup click spin spinfree stopspin showinfopopup closeinfopopup "
         "win standartwin bigwin superwin epicwin megawin winpopup startautospin stopautospin freespinsstart "
         "hotfreespins_voice bonusgamepopupbackground bonus1 bonus2 bonus3 blow blowwild choosebonusitem wheeltick "
         "wheelspin startbonusgame wheelendspin coin"},
        {{"ismorel_vantu_quobel"},
         "sounds/",
         "background freegamebackground freegamewinnerpopup click spin spinfree stopspin showinfopopup closeinfopopup "
         "win standartwin bigwin superwin epicwin megawin winpopup startautospin stopautospin freespinsstart "
         "hotfreespins_voice bonusgamepopupbackground bonus1 bonus2 bonus3 blow choosebonusitem wheeltick wheelspin "
         "startbonusgame wheelendspin coin"},
        {{"keno"},
         "sounds/",
         "lose_girl1 lose_girl2 lose_boy1 lose_boy2 win_girl1 win_girl2 win_boy1 win_boy2 background bar bonusgame "
         "bonusball check1 check2 check3 check4 check5 check6 check7 check8 check9 check10 clear click decreasebet hit "
         "increasebet infopopupopen maxbet maxwin menuclose menuopen plankwin quickpicks soundon speed_1 speed_2 "
         "speed_3 speed_4 bigwin bigwin_boy bigwin_girl"},
        {{"keno_urbazz_quelm"},
         "sounds/new/",
         "background betcount bigwincounterstart bigwinstart bonusgamebg bonusgametriggerend bonusgametriggerstart "
         "bonushit bonushitone bonushittwo endbonusgame megawincounterstart megawinstart normalwincounterstart "
         "normalwinstart plankwinhitone play win_boy1 win_boy2 winhit bonusgamepopup lose cellchosen shoot shooting "
         "lose_boy1 lose_boy2 click closewinnerpopup bigwin_boy"},
        {{"keno_vamri_thessik"},
         "sounds/",
         "background morethan5balls breakthebank winmultiplier startbonus weelbg vaultopenclose vaultminigame "
         "bonusball "
         "check1 check2 check3 check4 clear click changebet hit infopopupopen wheelsectorspin vaultwallsmoving maxwin "
         "menuclose menuopen plankwin quickpicks soundon bigwin"},
    };
    // One runtime serves all the bundles. It is declared outside the loops so that it outlives
    // each `bundle` variable.
    Engine::Runtime engine;
    for (const Case& c : cases) {
        for (const std::string& folder : c.folders) {
            // ExpectClip's messages name the path alone, and many games share the same paths; the
            // trace adds which bundle failed.
            SCOPED_TRACE(folder);
            auto bundle = Casino::Testing::StandinDataBundle(engine, folder);
            // ExpectClip takes a reference, so a null bundle must not reach it. The loop goes on
            // with the next folder.
            if (!bundle) continue;
            for (const std::string& clip : Words(c.clips)) ExpectClip(*bundle, c.prefix + clip);
        }
    }
}

// Here the path is not built from a prefix: each sound type is looked up in the bundle's own
// table, and the clip named there goes to ExpectClip. The check runs from the list to the table,
// so a table entry whose type is not in the list goes unchecked.
TEST(StandInBundleSounds, TheFishGamesSoundTableGivesEverySoundTypeAClip)
{
    Engine::Runtime engine;
    auto bundle = Casino::Testing::StandinDataBundle(engine, "vastrel_urbazz");
    // Stops the test before the pointer is used; unlike the slot and keno test, there is no other
    // bundle to go on with.
    ASSERT_NE(bundle, nullptr);
    auto text = bundle->LoadText("data/sounddata");
    ASSERT_TRUE(text.Ok()) << text.ErrorMessage();
    // Text that is not valid JSON throws here, and a missing key throws in the at() calls below.
    // GoogleTest by default reports such an exception as a failure of this test.
    const nlohmann::json table = nlohmann::json::parse(text.Value());
    for (const std::string& type : Words(FISH_SOUNDS)) {
        SCOPED_TRACE(type);
        const auto& sounds = table.at("sounds");
        // The type is compared exactly, byte for byte, while clip paths are compared without
        // regard to case. The spelling in the list must therefore be that of the table, including
        // the Cyrillic letters that look like a Latin C in the "СoinСounter" names. With two
        // entries of one type, the first is used.
        const auto entry =
            std::find_if(sounds.begin(), sounds.end(), [&](const nlohmann::json& s) { return s.at("type") == type; });
        // This assertion stands in the test body, so the first type without an entry ends the
        // whole test, and later types are not tried. A bad clip, found inside ExpectClip, lets the
        // loop go on.
        ASSERT_NE(entry, sounds.end()) << "no entry";
        ExpectClip(*bundle, entry->at("clip").get<std::string>());
    }
}
