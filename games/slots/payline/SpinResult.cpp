/*
 * Turns the text of a spin result into data, checks that data against a game, and builds
 * substitute results that win nothing. SpinResultParser::Step moves through phases kept in the
 * parser and fills _result as it goes; ParseAll runs the same steps in a loop. Parsing settles
 * form alone, so ValidateSpinResult has to pass before stops, reels and strip positions serve as
 * indices. The substitutes take their balances from the player, and GetLosingSpinData adds stops
 * chosen from the strips.
 */
#include "games/slots/payline/SpinResult.h"

#include "games/shell/AnswerValues.h"
#include "engine/json/Json.h"
#include "engine/json/Number.h"
#include "games/shell/PlayerMoney.h"
#include "games/slots/payline/Reels.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <optional>

namespace Tarvolim::Slots {
namespace {

// A decimal number truncated toward zero ("3.9" is 3, "-0.5" is 0).
std::optional<int> TruncatedInt(std::string_view text)
{
    std::optional<double> value = Engine::ParseInvariantDouble(text);
    if (!value) {
        return std::nullopt;
    }
    // The range test comes before the cast because converting an out-of-range double to int is
    // undefined. Truncating first lets 2147483647.9 pass as 2147483647.
    const double t = std::trunc(*value);
    if (t < std::numeric_limits<int>::min() || t > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(t);
}

std::optional<int> PlainInt(std::string_view text)
{
    // Read as 64 bits so that a value such as 3000000000 is refused by the range test instead of
    // wrapping.
    std::optional<std::int64_t> value = Engine::ParseInvariantInt64(text);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

} // namespace

// Empty parts are kept: "1,,2" gives three parts and "1," gives two, the last one empty. The parts
// are views into the caller's characters, which must outlive them.
std::vector<std::string_view> SplitParts(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    if (text.empty()) {
        return parts;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) {
            break;
        }
        start = at + 1;
    }
    return parts;
}

SpinResultParser::SpinResultParser(std::string text) : _text(std::move(text)) {}

// Returns the new state so that Step can fail in one return statement. The state then stays
// Failed, since Step does nothing unless it is Running.
SpinResultParser::State SpinResultParser::Fail(std::string message)
{
    _state = State::Failed;
    _error = std::move(message);
    return _state;
}

bool SpinResultParser::ParseLine(std::size_t index)
{
    const std::vector<std::string_view> parts = SplitParts(_lineParts[index], ';');
    if (parts.size() < 3) {
        return false;
    }
    SpinResultWinInfoItem item;
    std::optional<int> line = TruncatedInt(parts[0]);
    std::optional<double> win = Engine::ParseInvariantDouble(parts[1]);
    if (!line || !win) {
        return false;
    }
    item.lineIndex = *line;
    item.winValue = *win;
    // An empty third field gives no icons and still parses; ValidateSpinResult refuses such a line
    // later.
    for (std::string_view icon : SplitParts(parts[2], '_')) {
        const std::vector<std::string_view> cell = SplitParts(icon, ',');
        if (cell.size() < 3) {
            return false;
        }
        std::optional<int> num = TruncatedInt(cell[0]);
        std::optional<int> col = TruncatedInt(cell[1]);
        std::optional<int> pos = TruncatedInt(cell[2]);
        if (!num || !col || !pos) {
            return false;
        }
        item.winnersIcons.push_back({*num, *col, *pos});
    }
    // Stored only once the whole line has been read, so a malformed line leaves its slot at the
    // defaults.
    _result.winLines[index] = std::move(item);
    return true;
}

// Reads one num,col,pos cell: "4,2,11" is symbol 4 on reel 2 at strip index 11. Numbers go through
// PlainInt here, while win lines use TruncatedInt.
bool SpinResultParser::ParseShell(std::size_t index)
{
    const std::vector<std::string_view> cell = SplitParts(_shellParts[index], ',');
    if (cell.size() < 3) {
        return false;
    }
    std::optional<int> num = PlainInt(cell[0]);
    std::optional<int> col = PlainInt(cell[1]);
    std::optional<int> pos = PlainInt(cell[2]);
    if (!num || !col || !pos) {
        return false;
    }
    _result.shellInfo[index] = {*num, *col, *pos};
    return true;
}

// Each call does one piece of work. Two win lines and one shell take five calls: header, line,
// line, shell, finish. After Done or Failed, further calls change nothing and return the same
// state.
SpinResultParser::State SpinResultParser::Step()
{
    if (_state != State::Running) {
        return _state;
    }
    switch (_phase) {
    case Phase::Header: {
        auto parsed = Engine::JsonValue::Parse(_text);
        auto model = parsed ? Engine::Json::FromValue<SpinResultOptimizedModel>(parsed.Value(), Engine::JsonKeys::Exact)
                            : Engine::Result<SpinResultOptimizedModel>(parsed.GetError());
        // The amounts are demanded only when status is true; a result with status false skips this
        // check.
        if (model && model->status) {
            // Money as text ("5"), null or left out is refused: read as 0 it would show what the
            // server does not hold.
            if (auto numbers = Shell::RequireNumbers(parsed.Value(), {"curBal", "curWinBal", "rew"},
                                                     Shell::Presence::Required, true);
                !numbers) {
                // Putting the error into model lets the one test below report unreadable JSON,
                // unfit fields and bad amounts alike.
                model = numbers.GetError();
            }
        }
        if (!model) {
            return Fail("spin result is not readable: " + model.ErrorMessage());
        }
        _model = std::move(model).Value();
        _result.status = _model.status;
        _result.statusBet = _model.status ? 1 : 0;
        _result.statusWin = _model.status ? 1 : 0;
        _result.isBonusGame = _model.isBonusGame;
        _result.isScatterBonus = _model.isScatterBonus;
        _result.currentBalance = _model.curBal;
        _result.currentWinBalance = _model.curWinBal;
        const std::vector<std::string_view> stops = SplitParts(_model.results, ',');
        if (stops.empty()) {
            return Fail("spin result has no stop indices");
        }
        for (std::string_view stop : stops) {
            std::optional<int> value = TruncatedInt(stop);
            if (!value) {
                return Fail("stop index '" + std::string(stop) + "' is not a number");
            }
            _result.resultMatrix.push_back(*value);
        }
        _phase = Phase::FirstLine;
        return _state;
    }
    case Phase::FirstLine:
        // The parts are views into _model.winLines, so that string must stay untouched until the
        // last line is read. _shellParts depends on _model.shells in the same way.
        _lineParts = SplitParts(_model.winLines, '|');
        // Sized up front because ParseLine writes its line by index.
        _result.winLines.assign(_lineParts.size(), {});
        _next = 0;
        _phase = _lineParts.empty() ? Phase::FirstShell : Phase::Lines;
        // Without lines there is no _lineParts[0] to read, so the step ends here; otherwise the
        // first line is read in this same step.
        if (_lineParts.empty()) {
            return _state;
        }
        [[fallthrough]];
    case Phase::Lines:
        if (!ParseLine(_next)) {
            return Fail("win line '" + std::string(_lineParts[_next]) + "' is malformed");
        }
        if (++_next == _lineParts.size()) {
            _phase = Phase::FirstShell;
        }
        return _state;
    case Phase::FirstShell:
        _shellParts = SplitParts(_model.shells, '|');
        _result.shellInfo.assign(_shellParts.size(), {});
        _next = 0;
        if (_shellParts.empty()) {
            // The reward is copied only in the step that completes the result, here or in Finish,
            // so totalReward stays 0 while parsing is under way.
            _result.totalReward = _model.rew;
            return _state = State::Done;
        }
        _phase = Phase::Shells;
        [[fallthrough]];
    case Phase::Shells:
        if (!ParseShell(_next)) {
            return Fail("shell '" + std::string(_shellParts[_next]) + "' is malformed");
        }
        if (++_next == _shellParts.size()) {
            _phase = Phase::Finish;
        }
        return _state;
    case Phase::Finish:
        _result.totalReward = _model.rew;
        return _state = State::Done;
    }
    // Every case returns or falls into one that does, so this is reached only if _phase holds none
    // of the named values.
    return _state;
}

Engine::Result<SpinResultData> SpinResultParser::ParseAll(std::string_view text)
{
    SpinResultParser parser{std::string(text)};
    while (parser.Step() == State::Running) {
    }
    if (parser.GetState() == State::Failed) {
        return Engine::MakeError(parser.Error());
    }
    // Returns a copy, which owns its strings and vectors and so outlives the local parser.
    return parser.Result();
}

SpinResultData GetFailedSpinData(const Shell::Player& player, int reelCount)
{
    SpinResultData data;
    data.status = true;
    // A negative count would turn into an enormous size when cast, so it is taken as 0.
    data.resultMatrix.assign(static_cast<std::size_t>(reelCount > 0 ? reelCount : 0), 0);
    data.currentBalance = player.balance;
    data.currentWinBalance = player.winBalance;
    return data;
}

namespace {

// The order matters: col must be known to fit before it picks the strip, and pos is then measured
// against that strip. Negative values are caught before each cast to unsigned. The symbol id is
// checked for range only, not compared with the strip's entry at pos.
Engine::Result<void> ValidateCell(const SpinResultWinItem& cell, const std::vector<std::vector<int>>& strips,
                                  const PaylineDef& def, const char* what)
{
    if (cell.col < 0 || static_cast<std::size_t>(cell.col) >= strips.size()) {
        return Engine::MakeError(fmt::format("{} on reel {}, which the game does not have", what, cell.col));
    }
    const auto& strip = strips[static_cast<std::size_t>(cell.col)];
    if (cell.pos < 0 || static_cast<std::size_t>(cell.pos) >= strip.size()) {
        return Engine::MakeError(fmt::format("{} at strip index {} of reel {} (length {})", what, cell.pos, cell.col,
                                             strip.size()));
    }
    if (cell.num < 0 || cell.num >= def.symbolCount) {
        return Engine::MakeError(fmt::format("{} with symbol id {}", what, cell.num));
    }
    return {};
}

} // namespace

Engine::Result<void> ValidateSpinResult(const SpinResultData& result, const std::vector<std::vector<int>>& strips,
                                        const PaylineDef& def)
{
    // Equal sizes are what make resultMatrix[reel] valid in the loop below.
    if (strips.empty() || result.resultMatrix.size() != strips.size()) {
        return Engine::MakeError(fmt::format("{} stop indices for {} reels", result.resultMatrix.size(), strips.size()));
    }
    for (std::size_t reel = 0; reel < strips.size(); ++reel) {
        const int stop = result.resultMatrix[reel];
        // An empty strip refuses every stop, since even 0 is not below its length.
        if (stop < 0 || static_cast<std::size_t>(stop) >= strips[reel].size()) {
            return Engine::MakeError(
                fmt::format("stop index {} of reel {} is outside its strip (length {})", stop, reel, strips[reel].size()));
        }
    }
    if (auto money = Shell::CheckAmounts({{"rew", result.totalReward}}); !money) return money;
    if (auto balances =
            Shell::CheckBalances({{"curBal", result.currentBalance}, {"curWinBal", result.currentWinBalance}});
        !balances) {
        return balances;
    }
    if (result.winLines.size() > static_cast<std::size_t>(def.lineCount)) {
        return Engine::MakeError(fmt::format("{} win lines for {} lines", result.winLines.size(), def.lineCount));
    }
    for (const SpinResultWinInfoItem& line : result.winLines) {
        if (line.lineIndex < 0 || line.lineIndex >= def.lineCount) {
            return Engine::MakeError(fmt::format("line index {} outside 0 to {}", line.lineIndex, def.lineCount - 1));
        }
        if (auto win = Shell::CheckAmounts({{"the win of a line", line.winValue}}); !win) return win;
        if (line.winnersIcons.empty() || line.winnersIcons.size() > strips.size()) {
            return Engine::MakeError(fmt::format("line {} has {} icons", line.lineIndex, line.winnersIcons.size()));
        }
        for (const SpinResultWinItem& icon : line.winnersIcons) {
            if (auto ok = ValidateCell(icon, strips, def, "a winning icon"); !ok) return ok;
        }
    }
    // Three symbols show on each reel, so five reels allow up to 15 shells.
    if (result.shellInfo.size() > strips.size() * 3) {
        return Engine::MakeError(fmt::format("{} shells for {} cells in view", result.shellInfo.size(), strips.size() * 3));
    }
    for (const SpinResultWinItem& shell : result.shellInfo) {
        if (auto ok = ValidateCell(shell, strips, def, "a shell"); !ok) return ok;
    }
    return {};
}

// Stops at the first entry that does not fit. A table with no multipliers and no rewards passes,
// as there is nothing to refuse.
Engine::Result<void> CheckPayTable(const GameInfoStatsModel& table, int reelCount)
{
    for (double multiplier : table.multipliers) {
        if (auto ok = Shell::CheckMultiplier("a pay multiplier", multiplier, 0.0); !ok) return ok;
        // The check above is given 0.0 as its limit, so zero itself is refused separately.
        if (multiplier == 0.0) return Engine::MakeError("a pay multiplier of 0");
    }
    for (const GameInfoStatsItem& item : table.itemsRewards) {
        for (const GameInfoStatsRewardItem& reward : item.rewards) {
            if (auto ok = Shell::CheckCount("a pay's symbol count", reward.count, reelCount); !ok) return ok;
            if (auto ok = Shell::CheckAmounts({{"a pay", static_cast<double>(reward.money)}}); !ok) return ok;
        }
    }
    return {};
}

int GetLosingIndex(const std::vector<int>& strip, bool checkOnlyForBonuses, const PaylineDef& def)
{
    // An empty strip has no window to search, so it gets 0 without calling LosingIndex.
    return strip.empty() ? 0 : ReelGeometry::LosingIndex(strip, checkOnlyForBonuses, def.bonusSymbol, def.losingResultAvoids);
}

SpinResultData GetLosingSpinData(const Shell::Player& player, const std::vector<std::vector<int>>& strips,
                                 const PaylineDef& def)
{
    // The stop list is sized from the strips, so the loop below can write by reel. With no strips
    // it falls back to def.reelCount, the loop does not run and the stops stay 0.
    SpinResultData data = GetFailedSpinData(player, strips.empty() ? def.reelCount : static_cast<int>(strips.size()));
    for (std::size_t reel = 0; reel < strips.size(); ++reel) {
        // With five reels, 0 and 1 pass false and must also show three different symbols; 2, 3 and
        // 4 pass true and skip that test.
        data.resultMatrix[reel] = GetLosingIndex(strips[reel], reel > 1, def);
    }
    return data;
}

} // namespace Tarvolim::Slots
