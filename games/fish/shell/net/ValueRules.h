#pragma once

#include "bridge/Money.h"
#include "bridge/ValueKinds.h"
#include "engine/core/Result.h"
#include "engine/json/Json.h"
#include "engine/json/Number.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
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
void PrefixName(std::string& text, std::string_view name);
void PrefixIndex(std::string& text, std::size_t index);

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

// Reads the wire value `raw` into the value at `out`, of the type the reader is for, each value
// held to its rule as it is read. Records and lists are read by one loop each over a table of
// their fields or items (below), so a model costs its table, not a reader of its own.
using ReadInto = Outcome (*)(const Engine::JsonValue& raw, void* out, std::optional<ValueKind> kind,
                             std::string_view name, const Walk& walk);

// One field of a model: its key, where it lies in the model and how it is read; whether its
// values may have a kind (a number, or an optional or a list of numbers).
struct FieldShape {
    std::string_view name;
    std::size_t offset;
    ReadInto read;
    bool carriesNumbers;
};

// A model's fields in declaration order, and their names (an exact key belongs to its own field).
struct RecordShape {
    std::vector<FieldShape> fields;
    std::vector<std::string_view> names;
};

// A list of some item type: how it is sized (its items' place returned; a list grown gets
// default items), how big an item is and how it is read.
struct ListShape {
    char* (*resize)(void* list, std::size_t count);
    std::size_t itemSize;
    ReadInto read;
    bool ofRecords;
};

// The reading loops and the number check, one copy for every type.
Outcome ReadRecord(const Engine::JsonValue& raw, void* out, const RecordShape& shape, std::string_view record,
                   const Walk& walk);
Outcome ReadList(const Engine::JsonValue& raw, void* out, const ListShape& list, std::optional<ValueKind> kind,
                 std::string_view name, const Walk& walk);
Outcome CheckNumber(const Engine::JsonValue& raw, ValueKind kind);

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
Outcome ReadChecked(const Engine::JsonValue& raw, T& out, std::optional<ValueKind> kind, std::string_view name,
                    const Walk& walk);

template <class T>
Outcome ReadAt(const Engine::JsonValue& raw, void* out, std::optional<ValueKind> kind, std::string_view name,
               const Walk& walk)
{
    return ReadChecked(raw, *static_cast<T*>(out), kind, name, walk);
}

// Builds a model's table from its fields as JsonFields hands them over.
struct ShapeCollector {
    RecordShape& shape;
    const char* model;
    std::size_t size;

    void Add(std::string_view name, const void* field, ReadInto read, bool carriesNumbers);

    template <class F>
    void operator()(std::string_view name, F& field)
    {
        Add(name, &field, &ReadAt<F>, NumberField<F>());
    }
};

template <Model T>
const RecordShape& ShapeOf()
{
    static const RecordShape shape = [] {
        RecordShape built;
        T model{};
        ShapeCollector collector{built, reinterpret_cast<const char*>(&model), sizeof(T)};
        model.JsonFields(collector);
        return built;
    }();
    return shape;
}

template <class T>
constexpr ListShape LIST_SHAPE{
    [](void* list, std::size_t count) {
        auto& items = *static_cast<T*>(list);
        items.resize(count);
        return reinterpret_cast<char*>(items.data());
    },
    sizeof(typename T::value_type),
    &ReadAt<typename T::value_type>,
    Model<typename T::value_type>,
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
        return ReadRecord(raw, &out, ShapeOf<T>(), name, walk);
    } else if constexpr (IsVector<T>::value) {
        static_assert(!std::is_same_v<typename T::value_type, bool>, "a list's items are read in place");
        return ReadList(raw, &out, LIST_SHAPE<T>, kind, name, walk);
    } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        if (kind) {
            if (auto failed = CheckNumber(raw, *kind)) return failed;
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
