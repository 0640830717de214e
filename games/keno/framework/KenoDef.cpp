/*
 * Builds the baseline definition that a keno game copies and then alters. KenoDefaults() takes the
 * sound names and request keys from the two list functions and sets the identity itself; timings,
 * rules, paths and colours keep the member initializers of KenoDef.
 */
#include "games/keno/framework/KenoDef.h"

namespace Tarvolim::Keno {

std::vector<std::string> KenoBetKeys()
{
    return {"uuid", "user_id", "game_id",    "game_unique_code", "token",      "api",    "requestType",
            "rtp",  "bet",     "betNumbers", "multipliers",      "multiplier", "freeBet"};
}

std::vector<std::string> KenoSoundRoster()
{
    // The default pick cue is "Check" plus the number of picks, so the fourth pick needs "Check4";
    // ten picks at most need Check1 to Check10.
    return {"Lose_Girl1", "Lose_Girl2", "Lose_Boy1", "Lose_Boy2",   "Win_Girl1", "Win_Girl2",   "Win_Boy1",
            "Win_Boy2",   "Background", "Bar",       "BonusGame",   "BonusBall", "Check1",      "Check2",
            "Check3",     "Check4",     "Check5",    "Check6",      "Check7",    "Check8",      "Check9",
            "Check10",    "Clear",      "Click",     "DecreaseBet", "Hit",       "IncreaseBet", "InfoPopupOpen",
            "MaxBet",     "MaxWin",     "MenuClose", "MenuOpen",    "PlankWin",  "QuickPicks",  "SoundOn",
            "Speed_1",    "Speed_2",    "Speed_3",   "Speed_4",     "BigWin",    "BigWin_Boy",  "BigWin_Girl"};
}

KenoDef KenoDefaults()
{
    // Changing a member initializer in KenoDef changes each game that doesn't override that field.
    KenoDef def;
    def.identity.gameName = "Keno";
    def.identity.gameUniqueCode = "keno";
    def.identity.gameId = 1;
    def.identity.uuid = "0";
    def.identity.backendRoute = "keno";
    def.identity.bundleFolder = "keno";
    def.identity.mainAppTypeName = "Tarvolim.Keno.MainApp";
    def.soundRoster = KenoSoundRoster();
    def.soundFolder = "";
    def.betKeys = KenoBetKeys();
    return def;
}

} // namespace Tarvolim::Keno
