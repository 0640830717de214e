#pragma once

#include "bridge/Money.h"
#include "bridge/ValueKinds.h"
#include "engine/core/Result.h"
#include "engine/json/Json.h"
#include "engine/json/Number.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay::Networking {

// The kinds of value the fish server sends that the client shows, stakes, counts down or
// computes with, and their ranges: the one table every reader uses (bridge/ValueKinds.h). Its
// money kinds are in the server's unit here, shown times 100 as entries.
using ValueKind = Tarvolim::Ondrith::Common::ServerValueKind;
using Tarvolim::Ondrith::Common::ValueRange;

using Tarvolim::Ondrith::Common::MAX_BET;
using Tarvolim::Ondrith::Common::MAX_BETS;
using Tarvolim::Ondrith::Common::MAX_COORDINATE;
using Tarvolim::Ondrith::Common::MAX_COUNT;
using Tarvolim::Ondrith::Common::MAX_DEGREES;
using Tarvolim::Ondrith::Common::MAX_INDEX;
using Tarvolim::Ondrith::Common::MAX_MULTIPLIER;
using Tarvolim::Ondrith::Common::MAX_SECONDS;
using Tarvolim::Ondrith::Common::MAX_TURNS;
using Tarvolim::Ondrith::Common::SEAT_COUNT;

// A bound or a value as an error names it: whole numbers without a fraction.
inline std::string ValueText(double value)
{
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    return Engine::FormatInvariant(value);
}

// The one rule of every kind: a number within its kind's range (money also a money amount).
inline Engine::Result<void> CheckValue(ValueKind kind, double value)
{
    using Tarvolim::Ondrith::Common::ValueFault;
    switch (Tarvolim::Ondrith::Common::FaultOf(kind, value, Tarvolim::Ondrith::Common::IN_SERVER_MONEY)) {
    case ValueFault::None: return {};
    case ValueFault::NotMoney:
    case ValueFault::BelowZero:
    case ValueFault::OverBound:
        return Engine::MakeError(ValueText(value) + " is not a money amount" +
                                 (kind == ValueKind::Balance ? "" : " of 0 or more"));
    case ValueFault::OutOfRange: break;
    }
    const ValueRange range = Tarvolim::Ondrith::Common::RangeIn(kind, Tarvolim::Ondrith::Common::IN_SERVER_MONEY);
    return Engine::MakeError(ValueText(value) + " is outside " + ValueText(range.min) + " to " + ValueText(range.max));
}

// A field and the kind of its value: "name" for the field wherever it is, "record.name" for
// the field of the record held in the field `record` (that form first).
struct ValueRule {
    std::string_view field;
    ValueKind kind;
};

struct ValueRules {
    std::span<const ValueRule> rules;
    // A record of a list with a value out of range is left out (the rest of the message is
    // used); otherwise the whole text is refused.
    bool skipsRecords = false;
    // Lists whose records make one whole (a path's keyframes): a record that fails fails the
    // record or message that holds the list.
    std::span<const std::string_view> wholeLists = {};

    // One pass over the rules: the record's own form is taken at once, the plain name's is
    // kept until no record's form follows.
    std::optional<ValueKind> Find(std::string_view record, std::string_view name) const
    {
        std::optional<ValueKind> plain;
        const std::size_t dotted = record.size() + 1 + name.size();
        for (const ValueRule& rule : rules) {
            const std::string_view field = rule.field;
            if (field.size() == dotted) {
                if (field[record.size()] == '.' && field.starts_with(record) && field.ends_with(name)) return rule.kind;
            } else if (!plain && field == name) {
                plain = rule.kind;
            }
        }
        return plain;
    }
};

// Every value of the server's gameplay messages that the client acts on.
inline constexpr ValueRule MESSAGE_VALUE_RULES[] = {
    {"playerId", ValueKind::Seat},
    {"betIndex", ValueKind::BetIndex},
    {"balance", ValueKind::Balance},
    {"win_balance", ValueKind::Balance},
    {"totalWin", ValueKind::Money},
    {"wonAmount", ValueKind::Money},
    {"winPerHit", ValueKind::Money},
    {"bet", ValueKind::Money},
    {"multiplier", ValueKind::Multiplier},
    {"selectedValue", ValueKind::Multiplier},
    {"hitCount", ValueKind::Count},
    {"hitCountNormal", ValueKind::Count},
    {"hitCountMadness", ValueKind::Count},
    {"phoenixHitsCounter", ValueKind::Count},
    {"boost.amount", ValueKind::Count},
    {"hitInterval", ValueKind::Seconds},
    {"t", ValueKind::Seconds},
    {"time", ValueKind::Seconds},
    {"circleTime", ValueKind::Seconds},
    {"movementTemplateKeyframeTime", ValueKind::Seconds},
    {"backgroundProgress", ValueKind::Seconds},
    {"movementTemplateKeyframeIndex", ValueKind::Index},
    {"levelId", ValueKind::Index},
    {"currentBackgroundId", ValueKind::Index},
    {"rotation.x", ValueKind::Degrees},
    {"weaponRotation.x", ValueKind::Degrees},
    {"startAngle", ValueKind::Degrees},
    {"angleOffset", ValueKind::Degrees},
    {"circleCount", ValueKind::Turns},
    {"x", ValueKind::Coordinate},
    {"y", ValueKind::Coordinate},
    {"radius", ValueKind::Coordinate},
    {"from", ValueKind::Coordinate},
    {"to", ValueKind::Coordinate},
};

// The values of the table configuration that the client reads; the rest is only carried.
inline constexpr ValueRule CONFIG_VALUE_RULES[] = {
    {"bets", ValueKind::Bet},
    {"gameSize.x", ValueKind::FieldSize},
    {"gameSize.y", ValueKind::FieldSize},
    {"bulletForcePower", ValueKind::Speed},
    {"firestormForcePower", ValueKind::Speed},
    {"drillForcePower", ValueKind::Speed},
    {"drillEndForcePowerMultiplier", ValueKind::Multiplier},
    {"drillEndForceTriggerPercent", ValueKind::Percent},
    {"drillBonusDuration", ValueKind::Seconds},
    {"wheelOfFortuneInfo.multipliers", ValueKind::Multiplier},
};

inline constexpr std::string_view WHOLE_MESSAGE_LISTS[] = {"keyframes"};

inline constexpr ValueRules MESSAGE_VALUES{MESSAGE_VALUE_RULES, true, WHOLE_MESSAGE_LISTS};
inline constexpr ValueRules CONFIG_VALUES{CONFIG_VALUE_RULES, false};

// The rules for data read as T: its own when it declares them (`VALUE_RULES`), else the
// messages'.
template <class T>
constexpr const ValueRules& ValueRulesFor()
{
    if constexpr (requires { T::VALUE_RULES; })
        return T::VALUE_RULES;
    else
        return MESSAGE_VALUES;
}

namespace ValueDetail {

using Engine::JsonDetail::IsOptional;
using Engine::JsonDetail::IsVector;
using Engine::JsonDetail::Model;

// Why a value could not be taken: one out of its kind's range (or of the wrong form where a
// number is expected), or one the reader cannot convert into its field. The text names the
// value's path, built only as the failure travels up.
struct Failure {
    bool outOfRange = false;
    std::string text;
};
using Outcome = std::optional<Failure>;

// The path of a field ("name", "record.name", "list[2].name") put before a text that names
// what lies within it.
inline void PrefixName(std::string& text, std::string_view name)
{
    if (name.empty()) return;
    const bool joined = !text.empty() && text.front() != '[' && text.front() != ':';
    text.insert(0, std::string(name) + (joined ? "." : ""));
}

inline void PrefixIndex(std::string& text, std::size_t index)
{
    const bool joined = !text.empty() && text.front() != '[' && text.front() != ':';
    text.insert(0, "[" + std::to_string(index) + "]" + (joined ? "." : ""));
}

inline Failure Fails(bool outOfRange, std::string what) { return {outOfRange, ": " + std::move(what)}; }

struct Walk {
    const ValueRules& rules;
    // The records left out, each as its path and why.
    std::vector<std::string>& skipped;

    bool Whole(std::string_view list) const
    {
        return std::find(rules.wholeLists.begin(), rules.wholeLists.end(), list) != rules.wholeLists.end();
    }
};

// Every field name of a model, collected once: an exact key belongs to its own field.
template <Model T>
const std::vector<std::string_view>& FieldNames()
{
    static const std::vector<std::string_view> names = [] {
        T shape{};
        Engine::JsonDetail::NameCollector collector;
        shape.JsonFields(collector);
        return std::move(collector.names);
    }();
    return names;
}

// A field whose values may have a kind: a number, or an optional or a list of numbers.
template <class T>
constexpr bool NumberField()
{
    if constexpr (IsOptional<T>::value || IsVector<T>::value)
        return NumberField<typename T::value_type>();
    else
        return std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;
}
template <class T>
concept CarriesNumbers = NumberField<T>();

// Reads the wire value `raw` into `out` of type T, each value held to its rule as it is read.
template <class T>
Outcome ReadChecked(const Engine::JsonValue& raw, T& out, std::optional<ValueKind> kind, std::string_view name,
                    const Walk& walk);

// Reads and holds each field of one record.
struct RecordReader {
    const Engine::JsonObject& members;
    const std::vector<std::string_view>& names;
    std::string_view record;
    const Walk& walk;
    Outcome failure;

    template <class F>
    void operator()(std::string_view name, F& field)
    {
        if (failure) return;
        // A key left out keeps its field's default, as the reader has it.
        const Engine::JsonValue* member =
            Engine::JsonDetail::FindMember(members, name, Engine::JsonKeys::IgnoreCase, names);
        if (!member) return;
        std::optional<ValueKind> kind;
        if constexpr (CarriesNumbers<F>) kind = walk.rules.Find(record, name);
        const std::size_t skipped = walk.skipped.size();
        if (auto failed = ReadChecked(*member, field, kind, name, walk)) {
            PrefixName(failed->text, name);
            failure = std::move(failed);
        }
        for (std::size_t i = skipped; i < walk.skipped.size(); ++i) PrefixName(walk.skipped[i], name);
    }
};

// A scalar read by the engine's reader, its failure without the reader's own place.
template <class T>
Outcome ReadScalar(const Engine::JsonValue& raw, T& out)
{
    Engine::JsonDetail::ReadContext context{Engine::JsonKeys::IgnoreCase, {}, false};
    auto read = Engine::JsonDetail::ReadValue(raw, out, context);
    if (read) return std::nullopt;
    std::string text = read.ErrorMessage();
    if (text.starts_with("JSON: ")) text.erase(0, 6);
    return Fails(false, std::move(text));
}

template <class T>
Outcome ReadChecked(const Engine::JsonValue& raw, T& out, std::optional<ValueKind> kind, std::string_view name,
                    const Walk& walk)
{
    if constexpr (std::is_same_v<T, Engine::JsonValue>) {
        out = raw;
        return std::nullopt;
    } else if constexpr (IsOptional<T>::value) {
        if (raw.IsNull()) {
            out.reset();
            return std::nullopt;
        }
        typename T::value_type inner{};
        if (auto failed = ReadChecked(raw, inner, kind, name, walk)) return failed;
        out = std::move(inner);
        return std::nullopt;
    } else if constexpr (Model<T>) {
        if (raw.IsNull()) {
            out = T{};
            return std::nullopt;
        }
        if (!raw.IsObject())
            return Fails(false, "expected an object, got " + std::string(Engine::JsonDetail::KindName(raw)));
        RecordReader reader{raw.AsObject(), FieldNames<T>(), name, walk, std::nullopt};
        out.JsonFields(reader);
        return std::move(reader.failure);
    } else if constexpr (IsVector<T>::value) {
        using Item = typename T::value_type;
        if (raw.IsNull()) {
            out.clear();
            return std::nullopt;
        }
        if (!raw.IsArray())
            return Fails(false, "expected an array, got " + std::string(Engine::JsonDetail::KindName(raw)));
        const Engine::JsonArray& items = raw.AsArray();
        out.clear();
        out.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            Item item{};
            const std::size_t skipped = walk.skipped.size();
            auto failed = ReadChecked(items[i], item, kind, name, walk);
            for (std::size_t k = skipped; k < walk.skipped.size(); ++k) PrefixIndex(walk.skipped[k], i);
            if (failed) {
                PrefixIndex(failed->text, i);
                // A record of a list with a value out of its range is left out, unless the
                // list makes one whole.
                if (!Model<Item> || !failed->outOfRange || !walk.rules.skipsRecords || walk.Whole(name)) return failed;
                walk.skipped.push_back(std::move(failed->text));
                continue;
            }
            out.push_back(std::move(item));
        }
        return std::nullopt;
    } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        if (kind) {
            if (raw.IsNull()) return Fails(true, "null where a number is expected");
            if (!raw.IsNumber())
                return Fails(true, std::string(Engine::JsonDetail::KindName(raw)) + " where a number is expected");
            if (auto checked = CheckValue(*kind, raw.AsDouble()); !checked) return Fails(true, checked.ErrorMessage());
        }
        return ReadScalar(raw, out);
    } else {
        return ReadScalar(raw, out);
    }
}

} // namespace ValueDetail

// Reads a message's data into T, holding every value the rules for T name to its kind's
// range as it is read: a value out of its range, a number sent as text or a null in place of
// a number refuses the data (`outOfRange` set); so does a value the reader cannot convert.
// With rules that skip records, a record of a list with a value out of range is left out and
// its path and reason added to `skipped`. `rootKind` is the kind of data that is one value or
// a list of values. The failure's text begins with the path of the value ("a.b[2].c: ...").
template <class T>
std::optional<ValueDetail::Failure> ReadValues(const Engine::JsonValue& data, T& out, std::vector<std::string>& skipped,
                                               std::optional<ValueKind> rootKind = std::nullopt)
{
    const ValueDetail::Walk walk{ValueRulesFor<T>(), skipped};
    auto failed = ValueDetail::ReadChecked(data, out, rootKind, "", walk);
    if (failed && failed->text.starts_with(": ")) failed->text.erase(0, 2);
    return failed;
}

} // namespace Quastrodel::Tuzmerel::Gameplay::Networking
